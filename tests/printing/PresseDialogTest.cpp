// The press dialog: its start states, the option clicks, the checks, composing into the box, the
// grouped run with one file per section, saving and opening RTF files, and the way from the
// evaluation commands to it.
#include "mainwindow/LoaderFixture.h"

#include "app/SettingsKeys.h"
#include "evaluation/EvaluationState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "platform/settings/Settings.h"
#include "platform/shell/RichText.h"
#include "platform/shell/TextFile.h"
#include "printing/frmPresse.h"
#include "reports/ReportState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>

using printing::frmPresse;

namespace {

// Folder of the section files below the base folder. A grouped run writes there, and opening a
// file starts there while no last path is set.
const QString kRich = QStringLiteral("/Vantrel Ablage/Richtext");

// Three sections with ranked shooters (Aarau, Bern, St. Gallen-Ost with two) and one without
// results; profiles of the report types 2 (1), 3 (2), 5 (3), 0 (4) and 4 (5); two own exercises and
// a foreign one.
const char* kData = R"sql(
INSERT INTO programme (progID, description) VALUES (1, 'P');
INSERT INTO uebungen (uebungID, progID, description, fremd) VALUES (5, 1, 'Tir B', 0), (6, 1, 'Tir A', 0),
    (7, 1, 'Autre société', -1);
INSERT INTO sektion (sektionID, description, verein, ligaID) VALUES (1, 'St. Gallen-Ost', '0100000310', 1),
    (2, 'Bern', NULL, 1), (3, 'Aarau', '1234567', 1), (4, 'Sans résultats', '0100000499', 1);
INSERT INTO schuetzen (UserID, namen, vorname, Ort, sektionID) VALUES (1, 'Muster', 'Hans', '3000 Bern', 2),
    (2, 'Beispiel', 'Eva', NULL, 3), (3, 'Zaugg', 'Urs', '9000 St. Gallen', 1), (4, 'Keller', 'Ida', 'Gossau', 1),
    (5, 'Vide', 'Paul', NULL, 4);
INSERT INTO rangierung (zufall, UserID, rang, resultat, sort2) VALUES (1200, 1, 1, 98, 50), (1200, 2, 2, 97, 49),
    (1200, 3, 3, 95, 48), (1200, 4, 4, 90.5, 47);
INSERT INTO resultat_auswertung (zufall, uebungID, userID, kranz, karte) VALUES (1200, 5, 1, -1, -1),
    (1200, 5, 2, 0, -1), (1200, 5, 3, -1, 0), (1200, 5, 4, 0, 0);
INSERT INTO sektionsrangliste (sektionID, sektion, sorta) VALUES (1, 92.75, 10), (2, 98, 9);
INSERT INTO auswertung (auswID, description, report, stellen) VALUES (1, 'Tir 2026', 2, 2),
    (2, 'Sections 2026', 3, 0), (3, 'Rapport FST', 5, 0), (4, 'Groupes 2026', 0, 0), (5, 'Groupes multiples', 4, 0);
INSERT INTO subauswertung (subID, auswID, uebungID, feldID) VALUES (1, 1, 5, 0), (2, 2, 5, 0), (3, 3, 5, 0),
    (4, 4, 5, 0), (5, 5, 5, 0);
)sql";

// Gives each test a filled database, its own base folder and a selected profile. The dialog takes
// its profile from the tree, so a test selects the node first and builds the dialog afterwards.
class Presse : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        base = testenv::freshDir(QStringLiteral("base"));
        // Set to a fresh folder so that the files a test writes land there and not in a real
        // storage folder.
        settings::set(setting::Ablageverzeichnis, base);
        openEmpty();
        exec(QString::fromUtf8(kData));
        // Must follow the inserts: it fills the main window's lists from the tables, and select()
        // needs the tree nodes made from them.
        LadenListen();
        // Profile 1 with report type 2, the individuals. Tests of other report types select
        // another node.
        select(QStringLiteral("Ausw1"));
    }
    // Keys are "Ausw" with a profile id or "Suba" with a sub-profile id. A failed ASSERT leaves
    // this helper but not the calling test, which then goes on with the previous selection.
    void select(const QString& key)
    {
        QTreeWidgetItem* node = mainwindow::findNode(window().treAuswertung, key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        window().treAuswertung->setCurrentItem(node);
    }
    // A new dialog on each call, owned by the caller. Since the start states are set at
    // construction, selection, gruppiertMode and gDBTemplate must be set before this call.
    std::unique_ptr<frmPresse> dialog() { return std::make_unique<frmPresse>(window()); }
    // Sorted by name and including hidden files, so a leftover of either kind shows up in a
    // comparison. A folder that doesn't exist gives an empty list.
    static QStringList files(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QString base;
};

// Profile 1 is selected by SetUp, and no grouped run is active.
TEST_F(Presse, OpensInItsStartStates)
{
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Fichier presse"));
    EXPECT_EQ(d->profile().auswID, 1);
    EXPECT_EQ(d->profile().report, 2);
    EXPECT_EQ(d->profile().description, QStringLiteral("Tir 2026"));
    EXPECT_EQ(d->profile().stellen, 2);
    // Option6 selects the crowned shooters and Option4 prints the domicile; its counterpart
    // Option3 prints the section. With Option6 chosen and no exercise, composing at once would
    // stop with a message, so most tests below click another selection first.
    EXPECT_TRUE(d->Option6->isChecked());
    EXPECT_TRUE(d->Option4->isChecked());
    // The rank limit is used by Option2 alone, so the box is enabled by clicking that option.
    EXPECT_FALSE(d->cboRang->isEnabled());
    EXPECT_EQ(d->cboRang->currentText(), QStringLiteral("1"));
    EXPECT_EQ(d->cboRang->count(), 50);
    // In effect no wrapping: the text becomes a single long line unless the user enters a real
    // column width.
    EXPECT_EQ(d->txtAnzahl->text(), QStringLiteral("9999999"));
    EXPECT_EQ(d->txtAnzahl->maxLength(), 9);
    EXPECT_TRUE(d->chkPLZ->isChecked());
    EXPECT_TRUE(d->chkVorname->isChecked());
    EXPECT_FALSE(d->chkPrio->isChecked() || d->chkRang->isChecked() || d->chkZeile->isChecked());
    EXPECT_TRUE(d->fraOptionen->isEnabled());
    EXPECT_TRUE(d->Command3->isDefault());
    EXPECT_FALSE(d->Command4->isEnabled()); // only during a grouped evaluation
    // Own exercises only, by name, none chosen.
    EXPECT_EQ(render(d->cboProgramm), (QStringList{QStringLiteral(" Tir A =6"), QStringLiteral(" Tir B =5")}));
    EXPECT_EQ(d->txtRich->font().family(), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(d->txtRich->font().pointSizeF(), 8.25);
    EXPECT_TRUE(d->richText().isEmpty());

    // A sub-profile node stands for its profile.
    select(QStringLiteral("Suba2"));
    EXPECT_EQ(dialog()->profile().auswID, 2);
}

// Report types 0, 3 and 4 list groups or sections, for which crowns, exercise, names and domicile
// have no meaning. Types 2 and 5 keep these controls.
TEST_F(Presse, GroupAndSectionRankingsDisableTheShootersOptions)
{
    for (const auto& [key, disabled] : std::vector<std::pair<const char*, bool>>{
             {"Ausw4", true}, {"Ausw2", true}, {"Ausw5", true}, {"Ausw1", false}, {"Ausw3", false}}) {
        // The dialog is built anew for each key, because the controls are set from the profile at
        // construction.
        select(QString::fromLatin1(key));
        auto d = dialog();
        EXPECT_EQ(d->fraOptionen->isEnabled(), !disabled) << key;
        EXPECT_EQ(d->Option6->isEnabled(), !disabled) << key;
        EXPECT_EQ(d->Option7->isEnabled(), !disabled) << key;
        EXPECT_EQ(d->cboProgramm->isEnabled(), !disabled) << key;
        // The crown option of the start state is disabled for these types, so the selection of
        // everything takes its place. Otherwise a disabled option would remain chosen.
        EXPECT_EQ(d->Option1->isChecked(), disabled) << key;
        // Limiting by rank or by points works for groups and sections as well, so these two stay
        // available for every type.
        EXPECT_TRUE(d->Option2->isEnabled() && d->Option5->isEnabled()) << key;
    }
}

TEST_F(Presse, OptionClicksAdjustTheRankAndClearTheExercise)
{
    // Has to be set before the dialog is built, since the preselection happens there.
    gDBTemplate = QStringLiteral("FS");
    auto d = dialog();
    // A field-shooting database preselects the first exercise.
    EXPECT_EQ(d->cboProgramm->currentIndex(), 0);

    // click() emits the clicked signal, which setChecked() doesn't. The adjustments checked below
    // hang on a click by the user.
    d->Option2->click();
    EXPECT_TRUE(d->Option2->isChecked());
    EXPECT_TRUE(d->cboRang->isEnabled());
    // The last of the 50 entries, so choosing the option starts with the widest limit of the list.
    EXPECT_EQ(d->cboRang->currentText(), QStringLiteral("50"));
    EXPECT_EQ(d->cboProgramm->currentIndex(), -1);

    // Chosen again because the previous click cleared it; without this the next check for -1 would
    // pass even if the click did nothing.
    d->cboProgramm->setCurrentIndex(1);
    d->Option1->click();
    EXPECT_FALSE(d->cboRang->isEnabled());
    // Leaving the rank selection puts the disabled box back to its start value.
    EXPECT_EQ(d->cboRang->currentText(), QStringLiteral("1"));
    EXPECT_EQ(d->cboProgramm->currentIndex(), -1);

    d->cboProgramm->setCurrentIndex(1);
    d->Option5->click();
    EXPECT_EQ(d->cboProgramm->currentIndex(), -1);

    // The crown options change nothing else.
    d->cboProgramm->setCurrentIndex(1);
    d->Option6->click();
    d->Option7->click();
    EXPECT_EQ(d->cboProgramm->currentIndex(), 1);
}

// One filling of the dialog and the message it must lead to. The checks stop at the first failure,
// so a case names one message even when two fields are wrong.
struct CheckCase {
    const char* name;
    // Runs on a dialog in its start state, where the crown option is chosen and no exercise is.
    std::function<void(frmPresse&)> fill;
    const char* message; // "" when the settings pass
    friend void PrintTo(const CheckCase& c, std::ostream* os)
    {
        *os << c.name;
    }
};

// Uses WithParamInterface and not TestWithParam, because the fixture already derives from the test
// class and a second copy of that base would be ambiguous.
class PresseChecks : public Presse, public ::testing::WithParamInterface<CheckCase> {
};

TEST_P(PresseChecks, InTheirOrder)
{
    const CheckCase& c = GetParam();
    auto d = dialog();
    // A known text that no composition yields. If a check fails, it must still be there
    // afterwards.
    d->setRichText(QStringLiteral("avant\r\n"));
    c.fill(*d);
    // The answer is queued before the run, since the message box asks for it while
    // Command3_Click() is still executing. Cases that pass expect no message and queue none.
    if (*c.message)
        ui.answer(ui::Answer::OK);
    d->Command3_Click();
    const QString expected = QString::fromUtf8(c.message);
    if (expected.isEmpty()) {
        // On success the box begins with the heading on its own line, whatever column width was
        // entered.
        EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(u'|').toStdString();
        EXPECT_TRUE(d->richText().startsWith(QStringLiteral("Tir 2026\r\n"))) << d->richText().toStdString();
    } else {
        EXPECT_EQ(ui.messageTexts(), QStringList{expected});
        // Ends the test before the indexing below if no message was recorded.
        ASSERT_FALSE(ui.messages().empty());
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Information);
        EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Vantrel"));
        EXPECT_EQ(d->richText(), QStringLiteral("avant\r\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, PresseChecks,
    ::testing::Values(
        CheckCase{"RankNotANumber",
                  [](frmPresse& d) {
                      // Chosen so that the rank is checked; under the start selection the rank
                      // isn't looked at.
                      d.Option2->click();
                      d.cboRang->setCurrentText(QStringLiteral("dix"));
                      d.txtAnzahl->setText(QStringLiteral("x")); // checked later
                  },
                  "Le nombre de rangs doit être numérique!"},
        CheckCase{"RankBeyond32Bits",
                  [](frmPresse& d) {
                      d.Option2->click();
                      // Numeric, but above 2147483647. It gets the same message as a text that
                      // isn't a number.
                      d.cboRang->setCurrentText(QStringLiteral("99999999999"));
                  },
                  "Le nombre de rangs doit être numérique!"},
        CheckCase{"RankHalfRoundsToEvenZero",
                  [](frmPresse& d) {
                      d.Option2->click();
                      // Numeric, but rounding half to even makes it 0, which is below the smallest
                      // limit of 1.
                      d.cboRang->setCurrentText(QStringLiteral("0.5"));
                  },
                  "Le nombre de rangs doit être plus grand!"},
        CheckCase{"RankOneAndAHalfPasses",
                  [](frmPresse& d) {
                      d.Option2->click();
                      // The counterpart of the case above: 1.5 rounds to 2 and is accepted.
                      d.cboRang->setCurrentText(QStringLiteral("1.5"));
                  },
                  ""},
        CheckCase{"PointsEmpty", [](frmPresse& d) { d.Option5->click(); }, "Le nombre d points doit être numérique!"},
        CheckCase{"PointsHalf",
                  [](frmPresse& d) {
                      d.Option5->click();
                      // Passes the numeric check but is too small, so the second message about
                      // points appears and not the first.
                      d.txtPunkt->setText(QStringLiteral("0.5"));
                  },
                  "Le nombre de points doit être plus grand!"},
        CheckCase{"CrownWithoutExercise", [](frmPresse&) {}, "Sélectionner le programme de tir!"},
        CheckCase{"DistinctionWithoutExercise", [](frmPresse& d) { d.Option7->click(); },
                  "Sélectionner le programme de tir!"},
        CheckCase{"WidthNotANumber",
                  [](frmPresse& d) {
                      // Option1 needs neither rank, points nor exercise, so the run gets as far as
                      // the width.
                      d.Option1->click();
                      d.txtAnzahl->setText(QStringLiteral("large"));
                  },
                  "Le nombre de signes doit être numérique!"},
        CheckCase{"WidthRoundsToZero",
                  [](frmPresse& d) {
                      d.Option1->click();
                      // Rounds to 0, the one width that is refused as too small; the next case
                      // shows that a negative one isn't.
                      d.txtAnzahl->setText(QStringLiteral("0.4"));
                  },
                  "Le nombre de signes doit être plus grand!"},
        CheckCase{"NegativeWidthPasses",
                  [](frmPresse& d) {
                      d.Option1->click();
                      // Accepted, and the heading still stands whole on the first line even with
                      // such a width, so the cutting concerns the entries behind it.
                      d.txtAnzahl->setText(QStringLiteral("-5"));
                  },
                  ""},
        CheckCase{"WidthUncheckedWithLinePerRank",
                  [](frmPresse& d) {
                      d.Option1->click();
                      // With one entry per line the text isn't wrapped, so the width isn't checked
                      // and "large" does no harm.
                      d.chkZeile->setChecked(true);
                      d.txtAnzahl->setText(QStringLiteral("large"));
                  },
                  ""}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// Composes three times in one dialog. Each run replaces the text of the box, and settings such as
// the rank numbers stay in force from one run to the next.
TEST_F(Presse, EtablirComposesTheSettingsIntoTheBox)
{
    auto d = dialog();
    d->Option2->click();
    d->cboRang->setCurrentText(QStringLiteral("3"));
    d->chkRang->setChecked(true);
    // The first line "1.Hans Muster (Bern)" has exactly 20 characters, and the blank behind it is
    // dropped. The last line "(St. Gallen) 95.00. " also has 20 with its closing blank, which is
    // why the text ends in a line end.
    d->txtAnzahl->setText(QStringLiteral("20"));
    d->Command3_Click();
    // Running text "1.Hans Muster (Bern) 98.00. 2.Eva Beispiel 97.00. 3.Urs Zaugg (St. Gallen) 95.00. ".
    EXPECT_EQ(d->richText(), QStringLiteral("Tir 2026\r\n1.Hans Muster (Bern)\r\n98.00. 2.Eva Beispie\r\nl 97.00. 3.Urs Zaugg\r\n"
                                            "(St. Gallen) 95.00. \r\n"));

    // From 95 points, the bound included, each entry on a line; the crowned shooters of Tir B.
    d->Option5->click();
    // Urs Zaugg with exactly 95 is included, Ida Keller with 90.5 isn't.
    d->txtPunkt->setText(QStringLiteral("95"));
    d->chkZeile->setChecked(true);
    // Prints the section in place of the domicile, so Eva Beispiel, who has no domicile, now gets
    // "(Aarau)".
    d->Option3->setChecked(true);
    d->Command3_Click();
    EXPECT_EQ(d->richText(), QStringLiteral("Tir 2026\r\n1.Hans Muster (Bern) 98.00\r\n2.Eva Beispiel (Aarau) 97.00\r\n"
                                            "3.Urs Zaugg (St. Gallen-Ost) 95.00\r\n"));
    d->Option6->click();
    // The click on Option5 cleared the exercise, so one must be chosen again. Index 1 is Tir B
    // with id 5, since the list is sorted by name. Eva Beispiel has a card but no crown there and
    // drops out, and the others keep ranks 1 and 3.
    d->cboProgramm->setCurrentIndex(1);
    d->Command3_Click();
    EXPECT_EQ(d->richText(), QStringLiteral("Tir 2026\r\n1.Hans Muster (Bern) 98.00\r\n3.Urs Zaugg (St. Gallen-Ost) 95.00\r\n"));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Presse, ReportTypeFiveLeavesTheBoxAsItWas)
{
    select(QStringLiteral("Ausw3"));
    auto d = dialog();
    d->setRichText(QStringLiteral("avant\r\n"));
    // Without this the start selection would ask for an exercise, and the run would end at that
    // message before reaching the report type.
    d->Option1->click();
    d->Command3_Click();
    EXPECT_EQ(d->richText(), QStringLiteral("avant\r\n"));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// A grouped run composes the text once per section that has ranked shooters and saves each as an
// RTF file. Sans résultats has a shooter but no ranking row, so it gets no file.
TEST_F(Presse, AGroupedRunWritesOneFilePerSection)
{
    const QString rich = base + kRich;
    ASSERT_TRUE(QDir().mkpath(rich));
    // Both old files must be gone afterwards, whatever their extension: the run empties the folder
    // before it writes.
    shell::writeTextFile(rich + QStringLiteral("/ancien.rtf"), QStringLiteral("x"));
    shell::writeTextFile(rich + QStringLiteral("/notes.txt"), QStringLiteral("x"));
    // A value the run would never set itself, so that the later check shows the last path was left
    // alone.
    settings::set(setting::LastPath, QStringLiteral("/ailleurs/"));
    // Must precede dialog(), which enables the open button Command4 for a grouped evaluation.
    gruppiertMode = true;
    auto d = dialog();
    EXPECT_TRUE(d->Command4->isEnabled());
    d->Option1->click();
    d->chkZeile->setChecked(true);
    d->chkRang->setChecked(true);
    // One answer for the closing message; no question is asked before the old files are removed.
    ui.answer(ui::Answer::OK);
    d->Command3_Click();

    // The name comes from the section without blanks and full stops, so "St. Gallen-Ost" becomes
    // "StGallen-Ost". Its verein 0100000310 puts 31 in front, while Bern with no verein and Aarau
    // with 1234567 get no number.
    EXPECT_EQ(files(rich), (QStringList{QStringLiteral("31StGallen-Ost.rtf"), QStringLiteral("Aarau.rtf"),
                                        QStringLiteral("Bern.rtf")}));
    EXPECT_EQ(settings::get(setting::LastPath), QStringLiteral("/ailleurs/"));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Les fichiers Presse ont été classés dans le dossier ") + rich
                                             + QStringLiteral(" classés!\r\nAvec la fonction Ouvrir RTF, vous pouvez "
                                                              "consulter les fichiers.")});
    // The box ends up with the text of the last section. That is St. Gallen-Ost by name, although
    // its id is the lowest. The shooters keep their overall ranks 3 and 4.
    const QString last = QStringLiteral("Tir 2026\r\n3.Urs Zaugg (St. Gallen) 95.00\r\n4.Ida Keller (Gossau) 90.50\r\n");
    EXPECT_EQ(d->richText(), last);
    const shell::RtfRead stGallen = shell::readRtfFile(rich + QStringLiteral("/31StGallen-Ost.rtf"));
    // The file read back must equal the box, so the saved text loses no line end on its way
    // through RTF.
    EXPECT_EQ(stGallen.text, last);
    EXPECT_EQ(shell::readRtfFile(rich + QStringLiteral("/Aarau.rtf")).text,
              QStringLiteral("Tir 2026\r\n2.Eva Beispiel 97.00\r\n"));

    // Sentences: the heading carries the section's name.
    ui.clear();
    // The second run uses the same dialog and folder and replaces the files of the first.
    d->chkZeile->setChecked(false);
    ui.answer(ui::Answer::OK);
    d->Command3_Click();
    EXPECT_EQ(shell::readRtfFile(rich + QStringLiteral("/Bern.rtf")).text,
              QStringLiteral("Tir 2026 Bern\r\n1.Hans Muster (Bern) 98.00. "));
}

TEST_F(Presse, AGroupedRunOfASectionRankingComposesOneTextAndWritesNoFile)
{
    // Report type 3 covers all sections in one ranking, so there is nothing to divide by section
    // even while gruppiertMode is set.
    select(QStringLiteral("Ausw2"));
    gruppiertMode = true;
    auto d = dialog();
    d->Command3_Click();
    // Numbered by position and with three decimals, although the profile has stellen 0. No
    // selection is clicked, as this report type already starts with Option1.
    EXPECT_EQ(d->richText(), QStringLiteral("Sections 2026\r\n1.Bern 98.000. 2.St. Gallen-Ost 92.750. "));
    EXPECT_TRUE(files(base + kRich).isEmpty());
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Presse, AFolderThatCannotBeMadeIsToldAndTheTextStays)
{
    // A base folder that does not exist: the storage folder cannot be made in it.
    settings::set(setting::Ablageverzeichnis, base + QStringLiteral("/absent"));
    // Needed to reach the folder at all: a run that isn't grouped writes no files.
    gruppiertMode = true;
    auto d = dialog();
    d->setRichText(QStringLiteral("avant\r\n"));
    d->Option1->click();
    ui.answer(ui::Answer::OK);
    d->Command3_Click();
    ASSERT_EQ(ui.messages().size(), 1u);
    // The message must name the folder that couldn't be made, so the user can tell which setting
    // to correct.
    EXPECT_TRUE(ui.messages()[0].text.contains(base + QStringLiteral("/absent/Vantrel Ablage")))
        << ui.messages()[0].text.toStdString();
    // Told as an error, unlike the messages of the checks, which use the information icon.
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(d->richText(), QStringLiteral("avant\r\n"));
}

// Goes through a cancelled save, a first save, a refused replacement and an accepted one in the
// same dialog, so each part relies on the file and the LastPath left by the one before.
TEST_F(Presse, SaveWritesTheBoxAsRtfAndRemembersTheFolder)
{
    const QString dir = testenv::freshDir(QStringLiteral("save"));
    // Without extension, as a user may type it. The file written must be the one with ".rtf".
    const QString typed = dir + QStringLiteral("/presse");
    const QString file = typed + QStringLiteral(".rtf");
    auto d = dialog();
    // Holds a letter outside ASCII, which must come back unchanged from the RTF file.
    d->setRichText(QStringLiteral("Tir 2026\r\n1.Hans Müller 98.00\r\n"));

    // Cancelled: nothing.
    ui.answerFile(QString());
    d->Command1_Click();
    EXPECT_TRUE(files(dir).isEmpty());
    ASSERT_EQ(ui.calls().back().kind, QStringLiteral("saveFile"));
    EXPECT_EQ(ui.calls().back().text, QStringLiteral("Fichier Presse"));
    // With no last path stored yet, the dialog starts in the storage folder.
    EXPECT_EQ(ui.calls().back().folder, base + QStringLiteral("/Vantrel Ablage"));
    EXPECT_EQ(ui.calls().back().filter, QStringLiteral("Fichier Presse RTF (*.rtf)"));

    // A name typed without extension gets the filter's.
    ui.answerFile(typed);
    d->Command1_Click();
    EXPECT_EQ(files(dir), QStringList{QStringLiteral("presse.rtf")});
    EXPECT_EQ(shell::readRtfFile(file).text, d->richText());
    // Stored as a folder with a closing slash and without the file name.
    EXPECT_EQ(settings::get(setting::LastPath), dir + QStringLiteral("/"));

    // An existing file is replaced only on Yes; the dialog starts in LastPath.
    d->setRichText(QStringLiteral("autre"));
    // Typed without extension again: the question about replacing must be asked for the completed
    // name, since no file is called just "presse".
    ui.answerFile(typed);
    ui.answer(ui::Answer::No);
    d->Command1_Click();
    // The last recorded call is the question about replacing, so the file dialog is the one before
    // it.
    EXPECT_EQ(ui.calls().at(ui.calls().size() - 2).folder, dir + QStringLiteral("/"));
    EXPECT_EQ(shell::readRtfFile(file).text, QStringLiteral("Tir 2026\r\n1.Hans Müller 98.00\r\n"));
    // This time with the extension, which must not be added a second time.
    ui.answerFile(file);
    ui.answer(ui::Answer::Yes);
    d->Command1_Click();
    EXPECT_EQ(shell::readRtfFile(file).text, QStringLiteral("autre"));
}

TEST_F(Presse, OpenLoadsAnRtfFileIntoTheBox)
{
    const QString dir = testenv::freshDir(QStringLiteral("open"));
    shell::writeRtfFile(dir + QStringLiteral("/Bern.rtf"), QStringLiteral("Tir 2026 Bern\r\n1.Hans 98. "));
    // Has the right extension but plain text inside, so it must be refused by its content.
    shell::writeTextFile(dir + QStringLiteral("/faux.rtf"), QStringLiteral("pas du RTF"));
    gruppiertMode = true;
    auto d = dialog();
    d->setRichText(QStringLiteral("avant"));

    ui.answerFile(QString());
    d->Command4_Click();
    // Starts in the folder of the section files, not in the storage folder above it as saving
    // does.
    EXPECT_EQ(ui.calls().back().folder, base + kRich);
    EXPECT_EQ(d->richText(), QStringLiteral("avant"));

    ui.answerFile(dir + QStringLiteral("/faux.rtf"));
    ui.answer(ui::Answer::OK);
    d->Command4_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Le fichier « faux.rtf » n'est pas un fichier RTF!")});
    // A refused file changes neither the box nor, as checked next, the last path. Both are set
    // after a successful read.
    EXPECT_EQ(d->richText(), QStringLiteral("avant"));
    EXPECT_TRUE(settings::get(setting::LastPath).isEmpty());

    ui.answerFile(dir + QStringLiteral("/Bern.rtf"));
    d->Command4_Click();
    EXPECT_EQ(d->richText(), QStringLiteral("Tir 2026 Bern\r\n1.Hans 98. "));
    EXPECT_EQ(settings::get(setting::LastPath), dir + QStringLiteral("/"));
}

// Checks the whole way through the installed gPressDialog, where the other tests build frmPresse
// themselves.
TEST_F(Presse, TheEvaluationCommandsOpenTheDialog)
{
    // The program installs the dialog when it connects the commands.
    ASSERT_NE(gPressDialog, nullptr);
    QString shownTitle;
    // Starts at 0, which is no profile id here, so the check at the end fails if the dialog never
    // appeared.
    qint64 shownProfile = 0;
    bool cancelled = false;
    // Runs in place of the user while the dialog is shown. It captures locals by reference, which
    // works because showPresse() is called within this test. Its return value stands for the
    // dialog's result.
    ui.onModal([&](QDialog& dlg) {
        auto* d = dynamic_cast<frmPresse*>(&dlg);
        EXPECT_NE(d, nullptr);
        // EXPECT_NE doesn't leave the function, so the null pointer must be caught here before it
        // is used. The value 0 equals QDialog::Rejected.
        if (!d)
            return 0;
        shownTitle = d->windowTitle();
        shownProfile = d->profile().auswID;
        // The cancel button. The result is read straight afterwards, while the dialog still
        // exists; after showPresse() returns, d must not be used.
        d->Command2_Click();
        cancelled = d->result() == QDialog::Rejected;
        return d->result();
    });
    // The mark is taken from the current connection at the time of the call. The profile comes
    // from the tree, where SetUp selected Ausw1, hence the expected id 1.
    gPressDialog->showPresse(evaluation::WorkTablesMark::take(*gConnection));
    EXPECT_EQ(shownTitle, QStringLiteral("Fichier presse"));
    EXPECT_EQ(shownProfile, 1);
    EXPECT_TRUE(cancelled);
}

} // namespace
