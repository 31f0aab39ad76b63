/*
 * Checks the VVA export from the pieces of a single line up to the written files and the closing
 * message. The first test calls the exchange functions directly; the others share a fixture that
 * fills a database, sets the storage folder and works the export dialog through a scripted modal
 * handler. Data runs from the inserted rows through the dialog into one CSV file per section with
 * results, which the tests read back and compare. A test that needs other data changes the rows
 * after SetUp and before it opens the dialog.
 */
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "exchange/VvaExport.h"
#include "exchange/VvaWindow.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Section "Tir Nord": a 6-character licence; AHV parts of 13 and of 14 characters; a shooter with two
// weapons; ages 19 and 20 in 2025; no birth date; a weapon without description. "Tir Nord." cleans
// to the same file name; "Zug" has no results. The programme's one passage counts every row.
const char* kVvaRows = R"sql(
DELETE FROM gewehr; DELETE FROM sektion; DELETE FROM schuetzen; DELETE FROM punkte; DELETE FROM uebungen;
DELETE FROM altersstufen;
INSERT INTO altersstufen (alterID, description, kurz, von, bis) VALUES (1, 'Junior', 'J', 0, 19), (2, 'Senior', 'S', 20, 150);
INSERT INTO programme (progID, description) VALUES (1, 'Feld');
INSERT INTO subprogramme (subID, progID, description, res, detail, total) VALUES (1, 1, 'Total', -1, 0, 100);
INSERT INTO uebungen (uebungID, progID, description) VALUES (1, 1, 'Feldschiessen 300m'), (2, 1, 'Feldschiessen 2025 300m'),
    (3, 1, 'Vide 25m');
INSERT INTO gewehr (gewehrID, description, kategorieID, faktor) VALUES (1, 'Stgw 57', 1, 100), (2, 'Stgw 90', 1, 100),
    (3, 'Karabiner 31', 1, 100), (4, NULL, 1, 100), (5, 'Pistole 75', 1, 100);
INSERT INTO sektion (sektionID, description, verein, ligaID) VALUES (1, 'Tir Nord', '1', 1), (2, 'Tir Nord.', '2', 1),
    (3, 'Zug', '3', 1);
INSERT INTO schuetzen (UserID, namen, vorname, Ort, geb, lizenzNo, AHVA, AHVB, AHVC, AHVD, alterskatid, sektionID) VALUES
    (1, 'Muster', 'Hans', 'Bern', '2005-12-31 00:00:00', '123456', '756', '1234', '5678', '97', 2, 1),
    (2, 'Abt', 'Eva', 'Thun', '2006-01-01 00:00:00', '12345', '756', '1234', '5678', '97', 1, 1),
    (3, 'Zeller', 'Urs', NULL, NULL, '1234567', '756', '1234', '5678', '978', 2, 1),
    (4, 'Keller', 'Max', 'Olten', '1980-05-05 00:00:00', NULL, NULL, NULL, NULL, NULL, 2, 2),
    (5, 'Ohne', 'Resultat', 'Zug', '1980-05-05 00:00:00', NULL, NULL, NULL, NULL, NULL, 2, 3),
    (6, 'Berg', 'Ida', 'Biel', '1990-02-02 00:00:00', NULL, NULL, NULL, NULL, NULL, 2, 1);
INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte) VALUES
    (1, 1, 1, 1, 1, 44), (1, 1, 1, 1, 2, 43), (1, 1, 1, 3, 1, 80), (2, 1, 1, 3, 1, 40), (2, 1, 1, 3, 2, 45),
    (3, 1, 1, 4, 1, 70), (4, 1, 1, 2, 1, 60), (6, 1, 1, 5, 1, 90), (5, 2, 1, 1, 1, 10);
)sql";

// SetUp runs again before each test, so the tests may change rows, move the clock or leave files
// behind without depending on their order. The helpers hide how the dialog is driven, which leaves
// the tests to compare files and messages.
class VvaExportTest : public testenv::UiTest {
protected:
    // The order matters: the base fixture comes first, the connection must be open before the
    // script runs, and the base folder must be known before the setting and exportDir are derived
    // from it.
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        // The fixed clock keeps the ages repeatable. The inserted exercises set no Datum and the
        // tests count in 2025, so a birth year of 2005 gives 20 and 2006 gives 19.
        ui.setNow(QDateTime(QDate(2025, 6, 7), QTime(8, 0)));
        path = testenv::emptyDatabase();
        // ShowFrmVVA takes no arguments, so the database reaches it through this global. Later
        // updates by the tests go through the same connection.
        gConnection = std::make_shared<db::Connection>(path);
        // Rows of punkte are single shots that add up per shooter and weapon: Muster's 44 and 43
        // with weapon 1 make 87, while his 80 with weapon 3 is a second result. Ohne's 10 belongs
        // to exercise 2, so his section Zug gets no file when exercise 1 is exported.
        gConnection->executeScript(QString::fromUtf8(kVvaRows));
        base = testenv::freshDir(QStringLiteral("base"));
        settings::set(setting::Ablageverzeichnis, base);
        // The path is put together by hand and has to match the one the export builds below the
        // configured folder. The directory is not created here; a test that needs files in it
        // beforehand makes it itself.
        exportDir = base + QStringLiteral("/Vantrel Ablage/Export");
    }
    // Reads without text mode, so line ends and encoding count in the comparison with the golden
    // files. A file that cannot be opened gives an empty array.
    static QByteArray bytes(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs one whole export of "Feldschiessen 300m" and returns the names of the files then in the
    // export folder, sorted. The distance is the index in cboDistanz: 0 for 300 m, 1 for 50 m, 2
    // for 25 m.
    QStringList exportWith(int distance, bool adults)
    {
        // Both the answer to the message box and the modal handler must be in place before
        // ShowFrmVVA, because the dialog is worked from inside that call.
        ui.answer(ui::Answer::OK);
        ui.onModal([distance, adults](QDialog& d) {
            // The cast is unchecked, so the handler relies on frmVVA being the dialog that opens.
            auto& f = static_cast<frmVVA&>(d);
            f.cboSchiessprofil->setCurrentIndex(f.cboSchiessprofil->findText(QStringLiteral("Feldschiessen 300m")));
            f.cboSchiessprofil_Click();
            // Set after cboSchiessprofil_Click, which itself picks the distance named in the
            // exercise. In the other order a wanted 1 or 2 would fall back to 0, as the exercise
            // chosen here says 300m.
            f.cboDistanz->setCurrentIndex(distance);
            f.cboSchuetzen->setCurrentIndex(adults ? 1 : 0);
            f.cmdExport_Click();
            return 0;
        });
        ShowFrmVVA();
        // Subfolders are not listed, so a folder such as "sub" does not show in the expected
        // names.
        return QDir(exportDir).entryList(QDir::Files, QDir::Name);
    }
    // exportDir lies below base; path is the database file that gConnection opens.
    QString path, base, exportDir;
};

} // namespace

TEST(VvaExport, LinePiecesAsTables)
{
    // The expected value is an index of the distance list, with -1 where the name gives no single
    // distance.
    struct Dist {
        const char* name;
        int expected;
    };
    // A number counts as a distance only with an "m" after it, with or without a space. So the 25
    // of "25e" and the end of 2025 are passed over, 3000 is not read as 300, and a name with both
    // 300 m and 50 m decides nothing.
    for (const Dist& c : std::vector<Dist>{{"Feldschiessen 300m", 0},
                                           {"Feldschiessen 50 m", 1},
                                           {"OP 25m", 2},
                                           {"Feldschiessen 2025 300m", 0},
                                           {"25e tir en campagne 300 m", 0},
                                           {"Tir 300 m et 50 m", -1},
                                           {"Feldschiessen 3000", -1},
                                           {"Programme", -1}})
        EXPECT_EQ(exchange::vvaDistanceOf(QString::fromUtf8(c.name)), c.expected) << c.name;

    // A licence number and the four AHV parts, with the one address number that should come out of
    // them.
    struct Addr {
        const char* lizenz;
        const char* a;
        const char* b;
        const char* c;
        const char* d;
        const char* expected;
    };
    // A licence of exactly 6 characters wins even when the AHV parts are complete. With 5
    // characters the parts are used, 3+4+4+2 = 13, joined by dots. With 7 characters and parts of
    // 14 neither fits, and the field stays empty.
    for (const Addr& c : std::vector<Addr>{{"123456", "756", "1234", "5678", "97", "123456"},
                                           {"12345", "756", "1234", "5678", "97", "756.1234.5678.97"},
                                           {"1234567", "756", "1234", "5678", "978", ""},
                                           {"", "", "", "", "", ""}})
        EXPECT_EQ(exchange::vvaAddressNumber(c.lizenz, c.a, c.b, c.c, c.d), QString::fromLatin1(c.expected)) << c.lizenz;

    // A ";" in a value does not move the later fields.
    EXPECT_EQ(exchange::vvaLine(0, 1, {}, QStringLiteral("A;B"), QStringLiteral("C"), {}, QStringLiteral("1990"),
                                QStringLiteral("12"), QStringLiteral("Stgw 90")),
              QStringLiteral("1;;A,B;C;;1990;;;;;12;1;"));
}

TEST_F(VvaExportTest, TheThreeDistancesWriteTheGoldenFiles)
{
    // Earlier output goes; what other exports leave there stays.
    QDir().mkpath(exportDir + QStringLiteral("/sub"));
    // old.csv stands for earlier output and must vanish. The two other extensions and the CSV one
    // folder down must survive, so the clearing has to go by extension and must not descend.
    for (const char* name : {"old.csv", "keep.qxp", "keep.qxs", "sub/x.csv"})
        shell::writeLines(exportDir + QLatin1Char('/') + QString::fromLatin1(name), {QStringLiteral("x")});

    // The exercise stays the same in each round; only the chosen distance changes, so the golden
    // files show one set of results in three layouts.
    const std::vector<std::pair<int, const char*>> distances = {{0, "vva_300m.csv"}, {1, "vva_50m.csv"}, {2, "vva_25m.csv"}};
    for (const auto& [distance, golden] : distances) {
        // Drops the messages of the round before, so that the check below sees exactly one text.
        ui.clear();
        // Section 2 is called "Tir Nord." and cleans to the same name as section 1, so its file
        // gets the suffix _2 instead of overwriting the first.
        EXPECT_EQ(exportWith(distance, false),
                  QStringList({"TirNord.csv", "TirNord_2.csv", "keep.qxp", "keep.qxs"}));
        EXPECT_EQ(bytes(exportDir + QStringLiteral("/TirNord.csv")),
                  bytes(testenv::sourcePath(QStringLiteral("exchange/golden/") + QString::fromLatin1(golden))))
            << golden;
        EXPECT_EQ(ui.messageTexts(),
                  QStringList({QStringLiteral("Les données se trouvent dessous ") + QDir::toNativeSeparators(exportDir)}));
    }
    EXPECT_TRUE(QFileInfo::exists(exportDir + QStringLiteral("/sub/x.csv")));
    // The last round was 25 m, so this line has that layout: Keller's 60 stands in the tenth
    // field, where the 300 m lines have their result in the eleventh. Index 1 is the first line
    // after the heading.
    EXPECT_EQ(shell::readLines(exportDir + QStringLiteral("/TirNord_2.csv"), shell::Encoding::Windows1252).at(1),
              QStringLiteral("1;;Keller;Max;Olten;1980;;;;60;;1"));
}

TEST_F(VvaExportTest, AdultsOnlyCountsWithoutGaps)
{
    exportWith(0, true);
    // Age is the shooting year less the birth year: Muster, born on 31 December 2005, counts as 20
    // in June 2025. Abt is 19 and Zeller has no birth date, so both drop out before the numbers
    // are given and the lines still run 1, 2, 3. The last two fields tell the weapons apart: Stgw
    // 57 puts its 1 in the first, Karabiner 31 in the second.
    EXPECT_EQ(shell::readLines(exportDir + QStringLiteral("/TirNord.csv"), shell::Encoding::Windows1252).mid(1),
              QStringList({"1;;Berg;Ida;Biel;1990;;;;;90;;1", "2;123456;Muster;Hans;Bern;2005;;;;;80;;1",
                           "3;123456;Muster;Hans;Bern;2005;;;;;87;1;"}));

    // The age is that of the shooting year (the earliest exercise's), not of the clock: in December
    // 2025 for a festival of 2026, Eva Abt (2006) is 20.
    gConnection->execute(QStringLiteral("UPDATE uebungen SET Datum = '2026-05-16 00:00:00'"));
    ui.setNow(QDateTime(QDate(2025, 12, 20), QTime(8, 0)));
    exportWith(0, true);
    // 2026 less 2006 is 20, so Abt now comes first with 40 + 45 = 85 and the others move down by
    // one.
    EXPECT_EQ(shell::readLines(exportDir + QStringLiteral("/TirNord.csv"), shell::Encoding::Windows1252).mid(1),
              QStringList({"1;756.1234.5678.97;Abt;Eva;Thun;2006;;;;;85;;1", "2;;Berg;Ida;Biel;1990;;;;;90;;1",
                           "3;123456;Muster;Hans;Bern;2005;;;;;80;;1", "4;123456;Muster;Hans;Bern;2005;;;;;87;1;"}));
}

// A passage that counts the best shot only: each line sends the counted result, and a weapon none of
// whose shots count has no line.
TEST_F(VvaExportTest, ABestShotPassageSendsTheCountedResult)
{
    gConnection->execute(QStringLiteral(
        "UPDATE subprogramme SET res = 0, detail = -1, auswerten_alle = 0, kriterum_Schuss = 1 WHERE subID = 1"));
    exportWith(0, false);
    // The best shot is taken across the weapons of a shooter, not for each weapon. Muster's 80
    // with weapon 3 beats his 44 and 43 with weapon 1, so weapon 1 has no line; Abt's 40 and 45
    // give 45.
    EXPECT_EQ(shell::readLines(exportDir + QStringLiteral("/TirNord.csv"), shell::Encoding::Windows1252).mid(1),
              QStringList({"1;756.1234.5678.97;Abt;Eva;Thun;2006;;;;;45;;1", "2;;Berg;Ida;Biel;1990;;;;;90;;1",
                           "3;123456;Muster;Hans;Bern;2005;;;;;80;;1", "4;;Zeller;Urs;;;;;;;70;;1"}));
}

// Every shooter with a result that the export leaves out is named in its closing message, with why,
// and is in no line of any file: a sheet a weapon of which is gone, with its passages under a weapon
// that exists (no result of their own: Berg's 90 and Abt's 85), a shooter of no section or of a
// section that is gone, and, in the adults' export, one without a birth date (Zeller). Whom the
// adults' filter leaves out as too young is not named (Abt, Jung).
TEST_F(VvaExportTest, EveryShooterLeftOutIsNamedWithWhyAndIsInNoLine)
{
    // Weapon 9 and section 8 do not exist, and Jung's section 0 is to be treated like Leer's and
    // Frei's NULL. Leer has a result in exercise 2 only, so he must be neither exported nor named.
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte) VALUES (6, 1, 1, 9, 2, 77), (2, 1, 1, 9, 3, 50);"
        "INSERT INTO schuetzen (UserID, namen, vorname, Ort, geb, alterskatid, sektionID) VALUES"
        " (7, 'Frei', 'Otto', 'Aarau', '1980-01-01 00:00:00', 2, NULL), (8, 'Weg', 'Paul', 'Baden', '1970-01-01 00:00:00', 2, 8),"
        " (9, 'Jung', 'Lea', 'Chur', '2010-01-01 00:00:00', 1, 0), (10, 'Leer', 'Tom', 'Chur', NULL, 2, NULL);"
        "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte) VALUES"
        " (7, 1, 1, 1, 1, 81), (8, 1, 1, 2, 1, 82), (9, 1, 1, 1, 1, 83), (10, 2, 1, 1, 1, 84);"));
    const QString done = QStringLiteral("Les données se trouvent dessous ") + QDir::toNativeSeparators(exportDir);
    // The order of the names is part of the check: first the shooters of an existing section, then
    // those without one, each group by name. That is why Zeller stands before Frei in the adults'
    // case.
    const struct {
        bool adults;
        QStringList named;
        QStringList lines; // of Tir Nord
    } cases[] = {
        {false,
         {"Résultat non exporté: tireur Abt Eva, section Tir Nord: son arme (n° 9) n'existe plus!",
          "Résultat non exporté: tireur Berg Ida, section Tir Nord: son arme (n° 9) n'existe plus!",
          "Résultat non exporté: tireur Frei Otto: sans section!", "Résultat non exporté: tireur Jung Lea: sans section!",
          "Résultat non exporté: tireur Weg Paul: sa section (n° 8) n'existe plus!"},
         {"1;123456;Muster;Hans;Bern;2005;;;;;80;;1", "2;123456;Muster;Hans;Bern;2005;;;;;87;1;",
          "3;;Zeller;Urs;;;;;;;70;;1"}},
        {true,
         {"Résultat non exporté: tireur Berg Ida, section Tir Nord: son arme (n° 9) n'existe plus!",
          "Résultat non exporté: tireur Zeller Urs, section Tir Nord: sans date de naissance!",
          "Résultat non exporté: tireur Frei Otto: sans section!",
          "Résultat non exporté: tireur Weg Paul: sa section (n° 8) n'existe plus!"},
         {"1;123456;Muster;Hans;Bern;2005;;;;;80;;1", "2;123456;Muster;Hans;Bern;2005;;;;;87;1;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adults);
        ui.clear();
        const QStringList files = exportWith(0, c.adults);
        // Stops the test here if the count is wrong, since the lines below read message 0.
        ASSERT_EQ(ui.messages().size(), 1u);
        // The message has the usual closing text, an empty line, then one line per shooter. Both
        // sides are joined with plain line feeds so that a failure prints as readable text.
        EXPECT_EQ(ui.messages()[0].text.split(QStringLiteral("\r\n")).join(u'\n').toStdString(),
                  (QStringList{done} << QString() << c.named).join(u'\n').toStdString());
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Exclamation);
        EXPECT_EQ(shell::readLines(exportDir + QStringLiteral("/TirNord.csv"), shell::Encoding::Windows1252).mid(1), c.lines);
        // Looks through each file in the folder, not just that of Tir Nord, so a shooter left out
        // of one section cannot turn up in another.
        for (const QString& file : files)
            for (const char* name : {"Berg", "Abt", "Frei", "Weg", "Jung", "Leer"})
                EXPECT_TRUE(shell::readLines(exportDir + QLatin1Char('/') + file, shell::Encoding::Windows1252)
                                .filter(QLatin1String(name))
                                .isEmpty())
                    << name << " in " << file.toStdString();
    }
}

// Category 0 and category 7, which has no row in altersstufen, must give the same reason. Zeller
// is named in the adults' export only, because a missing birth date matters just for the age
// filter.
TEST_F(VvaExportTest, AShooterWithoutAnAgeCategoryIsNamedNotExported)
{
    // Berg has none, Abt one that is gone; Abt is no adult, so the adults' export leaves her out unnamed.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET alterskatid = CASE UserID WHEN 6 THEN 0 ELSE 7 END"
                                        " WHERE UserID IN (2, 6)"));
    const QString done = QStringLiteral("Les données se trouvent dessous ") + QDir::toNativeSeparators(exportDir);
    const struct {
        bool adults;
        QStringList named;
    } cases[] = {
        {false,
         {"Résultat non exporté: tireur Abt Eva, section Tir Nord: sans catégorie d'âge!",
          "Résultat non exporté: tireur Berg Ida, section Tir Nord: sans catégorie d'âge!"}},
        {true,
         {"Résultat non exporté: tireur Berg Ida, section Tir Nord: sans catégorie d'âge!",
          "Résultat non exporté: tireur Zeller Urs, section Tir Nord: sans date de naissance!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adults);
        ui.clear();
        exportWith(0, c.adults);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text.split(QStringLiteral("\r\n")), QStringList{done} << QString() << c.named);
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Exclamation);
        const QStringList lines
            = shell::readLines(exportDir + QStringLiteral("/TirNord.csv"), shell::Encoding::Windows1252).mid(1);
        EXPECT_TRUE(lines.filter(QStringLiteral("Berg")).isEmpty());
        EXPECT_TRUE(lines.filter(QStringLiteral("Abt")).isEmpty());
        // Muster must still be there; otherwise an empty file would satisfy the two checks above.
        EXPECT_FALSE(lines.filter(QStringLiteral("Muster")).isEmpty());
    }
}

TEST_F(VvaExportTest, IncompleteChoicesAndANameThatCleansToNothing)
{
    // The year in the name does not hide the distance; a distance taken away again is missing.
    ui.answer(ui::Answer::OK);
    // Has its own handler because exportWith always sets a distance, and this case needs it
    // removed again before the export is started.
    ui.onModal([](QDialog& d) {
        auto& f = static_cast<frmVVA&>(d);
        f.cboSchiessprofil->setCurrentIndex(f.cboSchiessprofil->findText(QStringLiteral("Feldschiessen 2025 300m")));
        f.cboSchiessprofil_Click();
        EXPECT_EQ(f.cboDistanz->currentIndex(), 0);
        f.cboDistanz->setCurrentIndex(-1);
        f.cmdExport_Click();
        return 0;
    });
    ShowFrmVVA();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Entrées incomplètes!"));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Exclamation);

    QDir().mkpath(exportDir);
    shell::writeLines(exportDir + QStringLiteral("/old.csv"), {QStringLiteral("x")});
    // Section 2 holds Keller, who has a result in the exercise, so the export needs a file name
    // for it and '. /' leaves none.
    gConnection->execute(QStringLiteral("UPDATE sektion SET description = '. /' WHERE sektionID = 2"));
    ui.clear();
    // That old.csv is still there and no TirNord.csv has appeared shows that the names are settled
    // before anything is deleted or written: one unusable name stops the whole export.
    EXPECT_EQ(exportWith(0, false), QStringList({"old.csv"}));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("« . / »")));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Critical);
}
