/*
 * Checks the export of shooters and of shooting programmes at three levels: the lines built in
 * memory, the files written from them, and the windows and menu commands that start an export.
 * Before each test the fixture script is loaded into a database behind gConnection, and a folder
 * is prepared for the files. Tests of the lines pick records by their three-character tag and cut
 * fields out by column. Tests of the windows queue the answers to dialogs first and only then run
 * the command, because the command does not return before its dialogs are answered.
 */
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "exchange/ExchangeExport.h"
#include "exchange/ExchangeState.h"
#include "exchange/ExportWindows.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "records/ExerciseState.h"
#include "support/TestEnv.h"
#include "ExchangeFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Prepares the database and the export folder, and holds the helpers that read records back. The
// menu commands and windows are given no connection, which is why the database is put behind the
// global gConnection.
class ExportTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        path = testenv::emptyDatabase();
        gConnection = std::make_shared<db::Connection>(path);
        // The text holds many statements, hence executeScript; fromUtf8 keeps names such as Müller
        // and Zürich whole.
        gConnection->executeScript(QString::fromUtf8(kExchangeFixture));
        folder = testenv::freshDir(QStringLiteral("export"));
    }
    QString file(const QString& name) const { return QDir(folder).filePath(name); }
    // Returns the records that start with the tag, in file order. The bytes are decoded from
    // Windows-1252 before they are split; that encoding has one byte per character, so a position
    // in the string equals a position in the record.
    QStringList tags(const shell::EncodedLines& lines, const QString& tag)
    {
        QStringList out;
        for (const QString& l : shell::fromWindows1252(lines.bytes()).split(QStringLiteral("\r\n")))
            if (l.startsWith(tag))
                out << l;
        return out;
    }
    // The licence numbers of the shooter records, in order.
    QStringList licences(const exchange::ExportLines& e)
    {
        QStringList out;
        // The licence number stands in columns 4-23, right after the tag; trimming removes the
        // padding, so the field for 111111 gives just "111111".
        for (const QString& l : tags(e.lines, QStringLiteral("12+")))
            out << l.mid(3, 20).trimmed();
        return out;
    }
    QString path;
    // Export target of the test; file() builds the paths inside it.
    QString folder;
};

} // namespace

TEST_F(ExportTest, FilesMatchTheirGoldenCopies)
{
    // An empty choice sets no limit. Shooter 5 is the one left out of the five, having neither a
    // weapon nor results, which gives 4.
    EXPECT_EQ(exchange::exportShooters(*gConnection, {}, file("tireurs.qxs")), 4);
    expectGolden(file("tireurs.qxs"), QStringLiteral("tireurs.qxs"));
    // The programme choice is exercise first, then section, the reverse of the shooter choice; 0
    // as section means all of them. The 4 equals the number of results of exercise 1.
    EXPECT_EQ(exchange::exportProgramme(*gConnection, {1, 0}, file("programme.qxp")), 4);
    expectGolden(file("programme.qxp"), QStringLiteral("programme.qxp"));
}

TEST_F(ExportTest, ShootersAreChosenBySectionExerciseAndBoxes)
{
    struct Case {
        const char* what;
        // Section, exercise, then the boxes for club, active and licensed. A 0 or an unset box
        // does not restrict. The boxes do not keep out 444444, who belongs to a group and has no
        // results: he is in every row of the table, even those whose section, exercise or boxes he
        // does not meet.
        exchange::ShooterExportChoice choice;
        QStringList licences;  // the shooter records: chosen shooters, then members without results
        int sectionRecords;
    };
    // 444444 is a member without results: written once, by the choices when he passes them.
    const std::vector<Case> cases = {
        {"everything", {}, {"111111", "222222", "333333", "444444"}, 3},
        {"one section", {2, 0}, {"333333", "444444"}, 2},
        {"one exercise", {0, 1}, {"111111", "222222", "333333", "444444"}, 3},
        {"section and exercise", {1, 1}, {"111111", "222222", "444444"}, 2},
        {"club members", {0, 0, true}, {"111111", "222222", "444444"}, 2},
        {"club, active, licensed", {0, 0, true, true, true}, {"111111", "444444"}, 2},
        {"an exercise nobody shot", {0, 3}, {"444444"}, 1},
    };
    for (const Case& c : cases) {
        // The lines are built in memory, so the cases need no file.
        const exchange::ExportLines e = exchange::shooterFileLines(*gConnection, c.choice);
        EXPECT_EQ(licences(e), c.licences) << c.what;
        EXPECT_EQ(e.mainRecords, c.licences.size()) << c.what;
        // The expected number is one record for each section of the chosen shooters plus one for
        // the group member's section. With section 2 alone this makes 1 + 1 = 2, although both are
        // the same section.
        EXPECT_EQ(tags(e.lines, QStringLiteral("10+")).size(), c.sectionRecords) << c.what;
        // Ammunition and weapons do not depend on the choice: all 3 and all 4 rows of the fixture
        // are written in each case.
        EXPECT_EQ(tags(e.lines, QStringLiteral("13+")).size(), 3) << c.what;
        EXPECT_EQ(tags(e.lines, QStringLiteral("11+")).size(), 4) << c.what;
    }
}

// Every shooter whose results the programme file carries is in the shooter file: one without a
// registered weapon, and one whose weapon is gone, with the weapon of their results.
TEST_F(ExportTest, AShooterWithResultsButNoWeaponOfHisOwnIsWrittenWithTheWeaponOfHisResults)
{
    // Shooter 3 now points to weapon 9, which has no row. Shooter 5 still has no weapon but gets
    // two results, at position 1 with weapon 4 and at position 2 with weapon 2, so that the order
    // of the results decides which one is written.
    gConnection->executeScript(QStringLiteral("UPDATE schuetzen SET gewehrID = 9 WHERE UserID = 3;"
                                              "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte) VALUES "
                                              "(5, 1, 1, 4, 1, 3), (5, 1, 1, 2, 2, 4);"));
    const exchange::ExportLines programme = exchange::programmeFileLines(*gConnection, {1, 0});
    QStringList shot;
    // In a result record the licence number stands in columns 28-47, not directly after the tag.
    for (const QString& l : tags(programme.lines, QStringLiteral("25+")))
        shot << l.mid(27, 20).trimmed();
    // A shooter with several results can come up several times, as 111111 has two in exercise 1.
    shot.removeDuplicates();
    // Both ways of reaching these shooters are tried: through exercise 1 and without any limit.
    for (const exchange::ShooterExportChoice& choice : {exchange::ShooterExportChoice{0, 1}, exchange::ShooterExportChoice{}}) {
        const exchange::ExportLines e = exchange::shooterFileLines(*gConnection, choice);
        for (const QString& licence : shot)
            EXPECT_TRUE(licences(e).contains(licence)) << licence.toStdString() << " " << choice.uebungID;
        EXPECT_EQ(e.mainRecords, licences(e).size());
        // The weapon written (columns 182-193): his own where it exists, else that of his first result.
        QStringList weapons;
        for (const QString& l : tags(e.lines, QStringLiteral("12+")))
            weapons << l.mid(3, 20).trimmed() + "=" + QString::number(l.mid(181, 12).toInt());
        // The pattern keeps the two altered shooters, whose licences start with 3 and 5. Shooter 3
        // falls back on weapon 2 of his only result, shooter 5 on weapon 4 of his first.
        EXPECT_EQ(weapons.filter(QRegularExpression("^[35]")), QStringList({"333333=2", "555555=4"})) << choice.uebungID;
    }
    // Without results and without a weapon he is left out, as before.
    gConnection->execute(QStringLiteral("DELETE FROM punkte WHERE userID = 5"));
    EXPECT_FALSE(licences(exchange::shooterFileLines(*gConnection, {})).contains("555555"));
}

// A result whose weapon has no row any more would make the import refuse the whole file: the export
// names it instead, and writes no file.
TEST_F(ExportTest, AResultWhoseWeaponIsGoneIsNamedByTheExportWhichWritesNoFile)
{
    // Two results are altered: a new one for shooter 2 with weapon 0, and the second one of
    // shooter 1, now with weapon 7. Neither weapon has a row, but the message expected below names
    // only weapon 7, so a 0 is not reported as a missing weapon.
    gConnection->executeScript(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte) VALUES "
                                              "(2, 1, 1, 0, 5, 3);"
                                              "UPDATE punkte SET gewehrID = 7 WHERE punktID = 2;"));
    ui.answer(ui::Answer::OK);
    // exportAndTell runs the export passed to it, turns its failure into a message box and returns
    // 0. The box needs the OK queued before this call.
    EXPECT_EQ(exchange::exportAndTell(
                  [this](exchange::RoundedValues* r) { return exchange::exportProgramme(*gConnection, {1, 0}, file("p.qxp"), r); },
                  file("p.qxp")),
              0);
    EXPECT_FALSE(QFile::exists(file("p.qxp")));
    EXPECT_EQ(ui.messageTexts(),
              QStringList{"L'export dans p.qxp a échoué:\nCes résultats ont été tirés avec une arme qui n'existe plus dans la "
                          "banque de données; l'importation refuserait le fichier entier. Donnez-leur une arme, puis "
                          "exportez à nouveau:\n    Muster Hans (licence 111111), passage « Coups 1-6 », position 2: arme 7"});
    // For a section whose results all have their weapon, the file is written.
    EXPECT_EQ(exchange::exportProgramme(*gConnection, {1, 2}, file("p.qxp")), 1);
}

TEST_F(ExportTest, ProgrammeFileForOneSectionLeavesTheGroupsOutButKeepsTheirWeapons)
{
    const exchange::ExportLines e = exchange::programmeFileLines(*gConnection, {1, 2});
    EXPECT_EQ(e.mainRecords, 1);
    for (const char* tag : {"27+", "28+", "29+", "30+"})
        EXPECT_TRUE(tags(e.lines, QString::fromLatin1(tag)).isEmpty()) << tag;
    // The result's weapon 2, then the field's weapon 3 once; their ammunition likewise.
    QStringList weapons;
    // The weapon number is the twelve-digit, zero-filled field after the tag, compared here as
    // text.
    for (const QString& l : tags(e.lines, QStringLiteral("11+")))
        weapons << l.mid(3, 12);
    EXPECT_EQ(weapons, QStringList({"000000000002", "000000000003"}));
    // Weapons 2 and 3 use ammunition 2 and 3. Unlike the shooter file, this one carries just what
    // its results and fields need.
    EXPECT_EQ(tags(e.lines, QStringLiteral("13+")).size(), 2);
    EXPECT_EQ(tags(e.lines, QStringLiteral("26+")).size(), 1);
}

TEST_F(ExportTest, NoMainRecordLeavesNoFile)
{
    // A file from an earlier export is put in place first, so the test shows that an export
    // without main records also removes what was there.
    QFile old(file("vide.qxp"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_EQ(exchange::exportProgramme(*gConnection, {3, 0}, file("vide.qxp")), 0);
    EXPECT_FALSE(QFile::exists(file("vide.qxp")));
    // Without this, member 444444 would still be written for exercise 3 and the count would be 1,
    // as in the table of choices above.
    gConnection->execute(QStringLiteral("DELETE FROM gruppendefinition"));
    EXPECT_EQ(exchange::exportShooters(*gConnection, {0, 3}, file("vide.qxs")), 0);
    EXPECT_FALSE(QFile::exists(file("vide.qxs")));
}

TEST_F(ExportTest, AValueTheFileCannotCarryStopsTheExportWithAMessageAndNoFile)
{
    // The number has 21 characters, one more than the 20 columns of the licence field.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET lizenzNo = '123456789012345678901' WHERE UserID = 2"));
    ui.answerFile(file("tireurs.qxs"));
    // The handler acts for the user once the window is open. The cast relies on the menu command
    // below opening exactly this window.
    ui.onModal([](QDialog& d) {
        static_cast<frmExportSchuetzen&>(d).cmdExport_Click();
        return 1;
    });
    ui.answer(ui::Answer::OK);
    mnuExtExportSchuetzen_Click();
    EXPECT_FALSE(QFile::exists(file("tireurs.qxs")));
    EXPECT_EQ(gAnzDatensaetze, 0);
    // Stops the test when no dialog was recorded, because back() on an empty list is undefined.
    ASSERT_FALSE(ui.calls().empty());
    const auto& box = ui.calls().back();
    // The message must name both the record tag and the database field, so that the user can find
    // the value.
    EXPECT_TRUE(box.text.contains(QStringLiteral("12+"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("lizenzNo"))) << box.text.toStdString();
    EXPECT_EQ(box.title, "Vantrel");
}

TEST_F(ExportTest, TheMenuCommandAsksForTheFileAndWritesTheChoice)
{
    ui.answerFile(file("s.qxs"));
    ui.onModal([](QDialog& d) {
        auto& f = static_cast<frmExportSchuetzen&>(d);
        EXPECT_EQ(f.cboSektion->itemText(0), "(Toutes les sections)");
        EXPECT_EQ(f.cboSektion->itemText(1), "Müller & Söhne");
        // No foreign exercise; description, a blank and the date.
        QStringList exercises;
        for (int i = 0; i < f.cboUebung->count(); ++i)
            exercises << f.cboUebung->itemText(i);
        EXPECT_EQ(exercises, QStringList({"(Tous les programmes de tir)", "Tir en campagne 12.05.2024",
                                          "Tir vide 14.05.2024"}));
        f.chkClub->setChecked(true);
        f.cmdExport_Click();
        return 1;
    });
    mnuExtExportSchuetzen_Click();
    // The club box passes 111111 and 222222; the group member 444444 is added to them, which makes
    // 3.
    EXPECT_EQ(gAnzDatensaetze, 3);
    EXPECT_TRUE(QFile::exists(file("s.qxs")));
    // The folder of the chosen file is remembered with a slash at its end.
    EXPECT_EQ(settings::get(setting::LastPath), folder + QLatin1Char('/'));

    // A cancelled file dialog: the window closes before it is seen.
    ui.answerFile(QString());
    mnuDatExpSchiess_Click();
}

TEST_F(ExportTest, TheProgrammeWindowChecksItsChoicesAndTellsWhenGroupsAreLeftOut)
{
    ui.answerFile(file("p.qxp"));
    // This OK is for the message about the missing section, raised by the first click in the
    // handler.
    ui.answer(ui::Answer::OK);
    ui.onModal([this](QDialog& d) {
        auto& f = static_cast<frmExportProgramme&>(d);
        f.cmdExport_Click(); // neither list chosen: only the section is asked for
        EXPECT_EQ(ui.calls().back().text, "Veuillez sélectionner une section!");
        f.cboSektion->setCurrentIndex(2);
        // The handler is called by hand after the index is set. Label3, the hint about the groups,
        // shows for a single section and goes again for entry 0, all sections. isHidden reads the
        // label's own state, whether or not its window is on screen.
        f.cboSektion_Click();
        EXPECT_FALSE(f.Label3->isHidden());
        f.cboSektion->setCurrentIndex(0);
        f.cboSektion_Click();
        EXPECT_TRUE(f.Label3->isHidden());
        f.cboProgramm->setCurrentIndex(0);
        f.cmdExport_Click();
        return 1;
    });
    mnuDatExpSchiess_Click();
    // The 4 are the results in the fixture, all of them in exercise 1.
    EXPECT_EQ(gAnzDatensaetze, 4);
    EXPECT_TRUE(QFile::exists(file("p.qxp")));
}

TEST_F(ExportTest, TheCompleteExportDrivesBothWindowsWithoutAWord)
{
    // In this mode the windows take the file name from comExportFileName, so no answers are
    // queued; a dialog would show up in ui.calls() at the end.
    gKomplettMode = true;
    {
        frmExportSchuetzen f;
        // The window is not shown, so Form_Load is called directly; it has to come before
        // findData, which searches the lists it fills.
        f.Form_Load();
        // The entry is found by the exercise id kept as its data, so the order of the list does
        // not matter.
        f.cboUebung->setCurrentIndex(f.cboUebung->findData(qint64(1)));
        f.comExportFileName = file("k.qxs");
        f.cmdExport_Click();
    }
    // Three shooters with results in exercise 1 and the group member without any.
    EXPECT_EQ(gAnzDatensaetze, 4);
    {
        frmExportProgramme f;
        f.Form_Load();
        f.cboProgramm->setCurrentIndex(f.cboProgramm->findData(qint64(1)));
        f.cboSektion->setCurrentIndex(0);
        f.comExportFileName = file("k.qxp");
        f.cmdExport_Click();
    }
    // The same number for another reason: here the main records are the four results, not
    // shooters.
    EXPECT_EQ(gAnzDatensaetze, 4);
    EXPECT_TRUE(ui.calls().empty());
    EXPECT_TRUE(QFile::exists(file("k.qxs")));
    EXPECT_TRUE(QFile::exists(file("k.qxp")));
}
