/*
 * Drives frmImportProgramme from a chosen exchange file to its filled grids and mapping choices,
 * and checks passageRuleFailures on its own with a table of cases. The fixture seeds a database
 * with known ids and writes the mapping files into a folder named by an environment variable, so
 * both must exist before a form's Form_Load. Answers for the file dialog and message boxes are
 * queued in ui beforehand, and the messages shown are read back from it. Some tests alter the
 * lines of the golden file and load the copy, so their expectations depend on its exact line order
 * and column positions.
 */
#include "app/AppState.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/ExchangeState.h"
#include "exchange/ImportMapping.h"
#include "exchange/ImportProgramme.h"
#include "exchange/ProgrammeImport.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "platform/widgets/CellGrid.h"
#include "records/ExerciseState.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The ids are fixed because the grid expectations quote them. Programme 1 has two limited
// passages, programme 2 has three, and programme 3 has two of which one is unlimited, which gives
// the programme list one case to offer and two to leave out. The two "Cible B4" profiles differ in
// value, 4 against 5, so that one can be accepted and the other refused for the same file row.
const char* kDatabase = R"sql(
DELETE FROM munition; DELETE FROM gewehr; DELETE FROM wertung; DELETE FROM programme; DELETE FROM subprogramme;
INSERT INTO munition (munID, description) VALUES (1, 'GP 11'), (2, 'gp 90');
INSERT INTO gewehr (gewehrID, description) VALUES (1, 'Fass 90');
INSERT INTO wertung (wertungID, description, wertung) VALUES (1, 'Cible B4', 4), (2, 'A10 Scheibe', 10), (3, 'Cible B4 faux', 5);
INSERT INTO programme (progID, description) VALUES (1, 'Feld 300'), (2, 'Programme fédéral en campagne 300m'), (3, 'Mit Stich');
INSERT INTO subprogramme (subID, progID, description, res, total, schuesse, wertungID, unbegrenzt) VALUES
    (1, 1, 'Serie', 0, 0, 5, 2, 0), (2, 1, 'Coups 1-6', 0, 0, 6, 1, 0),
    (3, 2, 'a', 0, 0, 1, 1, 0), (4, 2, 'b', 0, 0, 1, 1, 0), (5, 2, 'c', 0, 0, 1, 1, 0),
    (6, 3, 'd', 0, 0, 1, 1, 0), (7, 3, 'e', 0, 0, 1, 1, -1);
)sql";

class ProgrammeImportTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        path = testenv::emptyDatabase();
        gConnection = std::make_shared<db::Connection>(path);
        // The script holds accented descriptions in UTF-8, so it is decoded as such; otherwise the
        // programme name would not equal the one in the file.
        gConnection->executeScript(QString::fromUtf8(kDatabase));
        folder = testenv::freshDir(QStringLiteral("import"));
        programDir = testenv::freshDir(QStringLiteral("program"));
        // The variable belongs to the whole process, so TearDown has to remove it or later tests
        // would look for their mapping files in this test's folder.
        qputenv("VANTREL_PROGRAM_DIR", programDir.toUtf8());
        // Each line pairs the name used in the file with a description in the database. With "GP
        // 90;gp 90" the file's GP 90 row is prefilled with munID 2.
        mapping(exchange::kMapVorlage, {QStringLiteral("Programme fédéral en campagne 300m;Feld 300")});
        mapping(exchange::kMapMunition, {QStringLiteral("GP 90;gp 90")});
        // K31 is not among the seeded weapons, so this pair leads nowhere and the Karabiner 31 row
        // is expected to stay without an id or name.
        mapping(exchange::kMapWaffen, {QStringLiteral("Karabiner 31;K31")});
        mapping(exchange::kMapWertung, {QStringLiteral("Cible A10;A10 Scheibe")});
        mapping(exchange::kMapVorlageSub, {QStringLiteral("Série;Serie")});
    }
    void TearDown() override
    {
        qunsetenv("VANTREL_PROGRAM_DIR");
        testenv::UiTest::TearDown();
    }
    void mapping(const QString& name, const QStringList& lines) { shell::writeLines(QDir(programDir).filePath(name), lines); }
    QString write(const QString& name, const QStringList& lines)
    {
        // The returned path goes straight to ui.answerFile, which makes the form load the altered
        // copy as if the user had picked it.
        const QString p = QDir(folder).filePath(name);
        shell::writeLines(p, lines);
        return p;
    }
    QStringList goldenLines()
    {
        // The encoding is named because accented letters are single bytes in Windows-1252 and
        // would not survive being read as UTF-8.
        return shell::readLines(testenv::sourcePath(QStringLiteral("exchange/golden/programme.qxp")),
                                shell::Encoding::Windows1252);
    }
    // Exchange files go to folder and mapping files to programDir, so a test can remove a mapping
    // file without touching its input.
    QString path, folder, programDir;
};

// Reads the whole row, so a comparison also fails when a column is added, removed or shifted.
QStringList rowOf(const ui::CellGrid* g, int row)
{
    QStringList out;
    for (int c = 0; c < g->columnCount(); ++c)
        out << g->textMatrix(row, c);
    return out;
}

QStringList entries(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

} // namespace

TEST_F(ProgrammeImportTest, TheGoldenFileFillsEveryGridAndThePrefillUsesTheFiveMappingFiles)
{
    ui.answerFile(testenv::sourcePath(QStringLiteral("exchange/golden/programme.qxp")));
    frmImportProgramme f;
    f.Form_Load();
    ASSERT_TRUE(f.loaded());
    EXPECT_TRUE(f.cmdImport->isEnabled());
    // Row 0 is the header: three kinds of ammunition give four rows, and data starts at row 1.
    EXPECT_EQ(f.flexMun->rowCount(), 4);
    // The last two cells are the mapping. GP 11 finds its id by equal description, GP 90 through
    // the mapping file, and Pistole 9mm by neither, so its cells stay empty for the user to fill.
    EXPECT_EQ(rowOf(f.flexMun, 1), QStringList({"1", "GP 11", "7.5", "0.45", "1", "GP 11"}));
    EXPECT_EQ(rowOf(f.flexMun, 2), QStringList({"2", "GP 90", "5.56", "0.5", "2", "gp 90"}));
    EXPECT_EQ(rowOf(f.flexMun, 3), QStringList({"3", "Pistole 9mm", "9", "0.3", "", ""}));
    EXPECT_EQ(rowOf(f.flexWaffen, 1), QStringList({"1", "4", "100", "Karabiner 31", "", "", "1"}));
    EXPECT_EQ(rowOf(f.flexWaffen, 2), QStringList({"2", "1", "100", "Fass 90", "1", "Fass 90", "2"}));
    EXPECT_EQ(rowOf(f.flexWaffen, 3), QStringList({"3", "1", "100", "Pistole 75", "", "", "3"}));
    EXPECT_EQ(rowOf(f.flexWertung, 1), QStringList({"1", "Cible B4", "4", "B4", "1", "Cible B4", "3"}));
    EXPECT_EQ(rowOf(f.flexWertung, 2), QStringList({"2", "Cible A10", "10", "", "2", "A10 Scheibe", "0"}));
    // Cells 13 and 14 hold the mapped passage's id and name. "Coups 1-6" matches subID 2 directly,
    // while "Série" in the next row reaches subID 1 through the pair "Série;Serie".
    EXPECT_EQ(rowOf(f.flexVorlage, 1), QStringList({"1", "1", "1", "Nein", "0", "Ja", "6", "Nein", "Ja", "Nein", "", "",
                                                    "Coups 1-6", "2", "Coups 1-6", "000000000000"}));
    EXPECT_EQ(rowOf(f.flexVorlage, 2), QStringList({"2", "1", "2", "Nein", "0", "Ja", "5", "Nein", "Nein", "Ja", "3",
                                                    "Meilleurs coups", "Série", "1", "Serie", "000000000000"}));
    // Unlike the other grids, this one has its data in row 0. The two -1 cells are the links that
    // the next test replaces.
    EXPECT_EQ(rowOf(f.flexSchiess, 0),
              QStringList({"1", "12.05.2024", "1", "Ja", "Nein", "-1", "-1", "", "Tir en campagne", "91.5", "14", "0", "0",
                           "0", "0", "0", "Stand Ost", ""}));
    EXPECT_EQ(f.lblVorlage->text(), QStringLiteral("Programme fédéral en campagne 300m"));
    EXPECT_EQ(f.lblSchiess->text(), QStringLiteral("Tir en campagne"));
    EXPECT_EQ(f.lblProgId->text(), QStringLiteral("1"));
    EXPECT_EQ(f.lblNoPflicht->text(), QStringLiteral("50"));
    EXPECT_EQ(f.lblProbe->text(), QStringLiteral("2"));
    // Exactly two limited passages: three, or two beside an unlimited one, are not offered; the
    // programme of the file's own name has three and so is not chosen, the mapping pair's is.
    EXPECT_EQ(entries(f.cboVorlage), QStringList({exchange::kCreateNew, "Feld 300"}));
    EXPECT_EQ(f.cboVorlage->currentText(), QStringLiteral("Feld 300"));
    EXPECT_EQ(entries(f.cboSub), QStringList({"Coups 1-6", "Serie"}));
    EXPECT_TRUE(f.fraVorlage->isEnabled());
    EXPECT_EQ(f.txtResultat->text(), QStringLiteral("0"));
    EXPECT_EQ(gImportDatei, f.comImportFileName);
    EXPECT_EQ(f.faIndexVorlage(2, 3), 35);
}

TEST_F(ProgrammeImportTest, AnExerciseWithAForeignLinkIsReadAtItsOwnWidths)
{
    QStringList lines = goldenLines();
    for (QString& l : lines)
        if (l.startsWith(QStringLiteral("24+")))
            l.replace(45, 26, QStringLiteral("000000000005000000000007"));
    ui.answerFile(write(QStringLiteral("fremd.qxp"), lines));
    frmImportProgramme f;
    f.Form_Load();
    ASSERT_TRUE(f.loaded());
    EXPECT_EQ(rowOf(f.flexSchiess, 0),
              QStringList({"1", "12.05.2024", "1", "Ja", "Nein", "5", "7", "", "Tir en campagne", "91.5", "14", "0", "0",
                           "0", "0", "0", "Stand Ost", ""}));
}

TEST_F(ProgrammeImportTest, AFileWithoutMasterLinesOffersOnlyCreationAndDisablesItsFrames)
{
    QStringList lines;
    // toInt gives 0 for a prefix that is not a number, so such lines are dropped together with
    // those below 25. The exercise line, which starts with 24, goes too.
    for (const QString& l : goldenLines())
        if (l.left(2).toInt() >= 25)
            lines << l;
    ui.answerFile(write(QStringLiteral("nur.qxp"), lines));
    frmImportProgramme f;
    f.Form_Load();
    EXPECT_TRUE(f.cmdImport->isEnabled());
    // One row means the header alone; without data rows the matching frames are disabled, yet the
    // import itself stays possible.
    EXPECT_EQ(f.flexMun->rowCount(), 1);
    EXPECT_EQ(f.flexVorlage->rowCount(), 1);
    EXPECT_FALSE(f.fraWaffe->isEnabled());
    EXPECT_FALSE(f.fraWertung->isEnabled());
    EXPECT_FALSE(f.fraMunition->isEnabled());
    EXPECT_EQ(entries(f.cboVorlage), QStringList({exchange::kCreateNew}));
    // Creation is offered but not preselected, so the user still has to choose it.
    EXPECT_EQ(f.cboVorlage->currentIndex(), -1);
}

TEST(ProgrammeImportRules, APassageMapsOnlyToOneOfItsKindTotalShotsAndValue)
{
    using DB = exchange::DbPassage;
    // A default-constructed value stands for a database field without content.
    const db::Value none;
    // Both sides are written in the order kind, total, shots, value; "Ja" in the file corresponds
    // to true in the database.
    struct Case {
        const char* what;
        exchange::FilePassage file;
        DB db;
        QStringList failures;
    };
    const QString kind = QStringLiteral("Type de document Sub pas identique!");
    const QString total = QStringLiteral("Max. total de points profil de résultat pas identique!");
    const QString shots = QStringLiteral("Nombre de coups pas identique!");
    const QString value = QStringLiteral("Evaluation du profil détaillé pas identique!");
    // The database's kind decides whether total or value is compared; kind and shots are checked
    // either way. With true, 100 against 90 reports the total and 9 against 4 is ignored; with
    // false, the same totals pass and 4 against 10 reports the value. A missing field is not zero:
    // "0" against none is a failure. Failures are expected in the order kind, then shots, then
    // value, and the comparison is sensitive to it.
    const std::vector<Case> cases = {
        {"all equal, detail", {"Nein", "0", "6", "4"}, {false, 0.0, 6.0, 4.0}, {}},
        {"kind and shots", {"Nein", "0", "6", "4"}, {true, 0.0, 5.0, 4.0}, {kind, shots}},
        {"result kind compares the total, not the value", {"Ja", "100", "6", "9"}, {true, 90.0, 6.0, 4.0}, {total}},
        {"detail kind compares the value, not the total", {"Nein", "100", "6", "4"}, {false, 90.0, 6.0, 10.0}, {value}},
        {"a file passage of the other kind is measured by the database's", {"Ja", "100", "6", "0"}, {false, none, 6.0, none},
         {kind, value}},
        {"missing values compare as empty", {"Nein", "0", "6", "0"}, {false, none, none, none}, {shots, value}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exchange::passageRuleFailures(c.file, c.db), c.failures) << c.what;
}

TEST_F(ProgrammeImportTest, ChoicesInTheGridsFollowTheirRules)
{
    ui.answerFile(testenv::sourcePath(QStringLiteral("exchange/golden/programme.qxp")));
    frmImportProgramme f;
    f.Form_Load();
    ASSERT_TRUE(f.loaded());

    // Scoring profiles: the same value is taken, another refused and emptied, creation taken.
    struct WCase {
        const char* entry;
        QString id, name;
        QStringList messages;
    };
    // The refused entry comes first on purpose: it empties the prefilled id 1, so the "1" expected
    // in the second case can come from nothing but the new choice.
    const std::vector<WCase> wcases = {
        {"Cible B4 faux", "", "", {exchange::kWertungDiffers}},
        {"Cible B4", "1", "Cible B4", {}},
        {"(Etablir à nouveau)", "0", "(Etablir à nouveau)", {}},
    };
    for (const WCase& c : wcases) {
        ui.clear();
        // An answer is queued just for the case that shows a message box.
        if (!c.messages.isEmpty())
            ui.answer(ui::Answer::OK);
        f.flexWertung->enterCell(1, 5);
        EXPECT_TRUE(f.cboWertung->isVisibleTo(&f));
        f.flexWertung->chooseInList(f.cboWertung->findText(QString::fromUtf8(c.entry)));
        EXPECT_EQ(f.flexWertung->textMatrix(1, 4), c.id) << c.entry;
        EXPECT_EQ(f.flexWertung->textMatrix(1, 5), c.name) << c.entry;
        EXPECT_EQ(ui.messageTexts(), c.messages) << c.entry;
        EXPECT_FALSE(f.cboWertung->isVisibleTo(&f));
    }

    // A passage of other shots: the collected message, the row emptied.
    ui.clear();
    ui.answer(ui::Answer::OK);
    f.flexVorlage->enterCell(1, 14);
    // Entering the cell preselects the passage already mapped to the row.
    EXPECT_EQ(f.cboSub->currentText(), QStringLiteral("Coups 1-6"));
    f.flexVorlage->chooseInList(f.cboSub->findText(QStringLiteral("Serie")));
    // Serie has 5 shots and a profile of value 10, while the file's passage has 6 shots and value
    // 4. Both failures arrive in one message, each ended by a line break.
    EXPECT_EQ(ui.messageTexts(), QStringList({"Nombre de coups pas identique!\r\nEvaluation du profil détaillé pas identique!\r\n"}));
    // A refusal also discards the earlier valid mapping to subID 2, so the passage has to be
    // picked again below.
    EXPECT_EQ(f.flexVorlage->textMatrix(1, 13), QString());
    EXPECT_EQ(f.flexVorlage->textMatrix(1, 14), QString());
    ui.clear();
    f.flexVorlage->enterCell(1, 14);
    f.flexVorlage->chooseInList(f.cboSub->findText(QStringLiteral("Coups 1-6")));
    EXPECT_EQ(f.flexVorlage->textMatrix(1, 13), QStringLiteral("2"));

    // Ammunition has no rule; a cell outside the mapping column hides the list.
    f.flexMun->enterCell(3, 5);
    // Entry 0 is creation, which is stored as id "0" and so differs from the empty id of an
    // unmapped row.
    f.flexMun->chooseInList(0);
    EXPECT_EQ(rowOf(f.flexMun, 3).mid(4), QStringList({"0", "(Etablir à nouveau)"}));
    f.flexMun->enterCell(3, 5);
    f.flexMun->enterCell(3, 1);
    EXPECT_FALSE(f.cboMun->isVisibleTo(&f));

    // The document: creation fills every passage row and locks them; a programme empties them.
    f.cboVorlage->setCurrentIndex(0);
    // The handler is called directly after the index is set and works from the box's current
    // entry; index 1 below is Feld 300.
    f.cboVorlage_Click();
    EXPECT_EQ(rowOf(f.flexVorlage, 1).mid(13, 2), QStringList({"0", "(Etablir à nouveau)"}));
    EXPECT_EQ(rowOf(f.flexVorlage, 2).mid(13, 2), QStringList({"0", "(Etablir à nouveau)"}));
    EXPECT_FALSE(f.fraVorlage->isEnabled());
    f.cboVorlage->setCurrentIndex(1);
    f.cboVorlage_Click();
    // The passages are emptied rather than prefilled again, even though Feld 300 has the names
    // that matched on loading.
    EXPECT_EQ(rowOf(f.flexVorlage, 1).mid(13, 2), QStringList({"", ""}));
    EXPECT_EQ(rowOf(f.flexVorlage, 2).mid(13, 2), QStringList({"", ""}));
    EXPECT_TRUE(f.fraVorlage->isEnabled());
    EXPECT_EQ(entries(f.cboSub), QStringList({"Coups 1-6", "Serie"}));

    // Cancel imports nothing; the minimum result is kept as typed.
    f.txtResultat->setText(QStringLiteral("abc"));
    // A value other than zero is set first, so the 0 expected below proves that closing the form
    // resets the count.
    gAnzDatensaetze = 7;
    f.cmdCancel_Click();
    f.Form_Unload();
    EXPECT_TRUE(f.closed());
    EXPECT_EQ(gAnzDatensaetze, 0);
    // Text that is not a number is stored unchanged; no conversion takes place on the way to the
    // settings.
    EXPECT_EQ(settings::get(QStringLiteral("Resultat")), QStringLiteral("abc"));
}

TEST_F(ProgrammeImportTest, ABadLineOrAMissingMappingFileEndsTheLoadingWithAMessage)
{
    QStringList lines = goldenLines();
    lines.insert(3, QString());
    ui.answerFile(write(QStringLiteral("leer.qxp"), lines));
    // The scope below ends the first form's life before the second one is created.
    ui.answer(ui::Answer::OK);
    {
        frmImportProgramme f;
        f.Form_Load();
        EXPECT_FALSE(f.cmdImport->isEnabled());
        // After a bad line Form_Activate still returns true and just the import button is
        // disabled; with a missing mapping file it returns false.
        EXPECT_TRUE(f.Form_Activate());
    }
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_EQ(ui.messageTexts().front(), exchange::kImportFailed + QStringLiteral("\r\nFichier leer.qxp, ligne 4: la ligne est vide."));

    ui.clear();
    // SetUp writes the mapping files anew for each test, so removing one here does not affect the
    // others.
    QFile::remove(QDir(programDir).filePath(exchange::kMapWertung));
    ui.answer(ui::Answer::OK);
    frmImportProgramme f;
    f.Form_Load();
    EXPECT_FALSE(f.Form_Activate());
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts().front().contains(exchange::kMapWertung));
}
