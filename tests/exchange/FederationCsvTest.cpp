/*
 * Runs the exchange of shooters with the federation's CSV files against a fresh test database,
 * from the text helpers up to the import and export windows. The window tests queue their answers
 * and a handler for the modal dialog first, then call the menu function, which works on the global
 * gConnection. Results are read back by database path and compared as rows joined with "|". Tests
 * of the import rules alone skip the window and pass the options straight to the import function.
 * Cases that refuse a file compare the tables before and after, so a half-written import would
 * show.
 */
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "exchange/CsvText.h"
#include "exchange/CsvWindows.h"
#include "exchange/ExchangeState.h"
#include "exchange/FederationCsv.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "records/ExerciseState.h"
#include "records/ShooterState.h"
#include "records/clsGewehr.h"
#include "services/AgeRecount.h"
#include "support/RowHook.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <random>

namespace {

// Four sections, three in canton 01; shooters with umlauts, without birth date, unlicensed, with a
// ";" in a name, and one without section.
const char* kFederationRows = R"sql(
DELETE FROM gewehr; DELETE FROM sektion; DELETE FROM schuetzen; DELETE FROM meldungen; DELETE FROM uebungen;
INSERT INTO gewehr (gewehrID, description, kategorieID, munID, faktor) VALUES (1, 'Fass 90', 1, NULL, 100), (2, 'Karabiner', 1, NULL, 100);
INSERT INTO sektion (sektionID, description, verein, ligaID, ligaSekID, ssv) VALUES
    (1, 'Müller & Söhne', '1.01.2.03.004', 1, 5, 0),
    (2, 'Tell; Altdorf', '1.01.1.05.010', 2, 5, 0),
    (3, 'Zug', '1.01.3.03.100', 3, 5, -1),
    (4, 'Bern', '1.02.1.01.001', 4, 5, 0);
INSERT INTO schuetzen (UserID, lizenzNo, namen, vorname, adresse, Ort, geb, mann, frau, lizenz, sektionID, gewehrID, club, typ) VALUES
    (1, '111111', 'Müller', 'Jürg', 'Dorfstr. 1', '8000 Zürich', '1970-03-05 00:00:00', -1, 0, -1, 1, 2, 0, 'Typ C'),
    (2, '222222', 'Keller', 'Anna', NULL, 'Uster', NULL, 0, -1, -1, 1, 2, 0, NULL),
    (3, '33333', 'Tell', 'Walter', 'Platz 1', 'Altdorf', '1980-07-01 00:00:00', -1, 0, 0, 2, 2, 0, NULL),
    (4, '4444444', 'Abächerli', 'Rös;li', NULL, NULL, '1999-12-31 00:00:00', 0, -1, -1, 3, 2, 0, NULL),
    (5, '555555', 'Ohne', 'Sektion', NULL, 'Bern', '1960-01-01 00:00:00', -1, 0, -1, NULL, 2, 0, NULL),
    (6, '666666', 'Aebi', 'Hans', NULL, '3000 Bern', '1975-06-15 00:00:00', -1, 0, -1, 1, 2, 0, NULL),
    (7, '777777', 'Bär', 'Urs', NULL, 'Bern', '1965-02-02 00:00:00', -1, 0, -1, 4, 2, 0, NULL);
)sql";

// The LEFT JOINs keep a shooter whose section or weapon row is missing, so a failed link shows as
// NULL instead of dropping the row. lizenzNo sorts as text: '4444444' comes before '666666'.
const char* kFederationShooters = "SELECT k.verein, s.lizenzNo, namen, vorname, adresse, Ort, geb, mann, frau, lizenz, club, aktiv, typ, "
                        "s.ssv, g.description FROM schuetzen s LEFT JOIN sektion k ON k.sektionID = s.sektionID "
                        "LEFT JOIN gewehr g ON g.gewehrID = s.gewehrID ORDER BY k.verein, s.lizenzNo";

// Holds the database path and a scratch folder for one test. The helpers share both, so a file
// written by one test isn't seen by the next. The menu functions take no connection argument,
// hence the global one is replaced for each test.
class FederationCsvTest : public testenv::UiTest {
protected:
    // The base set-up runs first, then the database is made, and gConnection is opened on it
    // before the script can run. The script leaves one weapon, 'Fass 90' with ID 1. The window
    // helper looks it up by name and the direct imports use gewehrID 1, so both depend on this
    // row.
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        path = testenv::emptyDatabase();
        gConnection = std::make_shared<db::Connection>(path);
        gConnection->executeScript(QStringLiteral(
            "DELETE FROM gewehr; DELETE FROM sektion; DELETE FROM schuetzen; DELETE FROM meldungen; DELETE FROM uebungen;"
            "INSERT INTO gewehr (gewehrID, description, kategorieID, faktor) VALUES (1, 'Fass 90', 1, 100);"));
        folder = testenv::freshDir(QStringLiteral("csv"));
    }
    // Writes the lines in Windows-1252 unless told otherwise, the encoding the import expects. The
    // UTF-8 test passes the other encoding to get a file that must be refused.
    QString write(const QString& name, const QStringList& lines, shell::Encoding enc = shell::Encoding::Windows1252)
    {
        const QString p = QDir(folder).filePath(name);
        shell::writeLines(p, lines, enc);
        return p;
    }
    QStringList rows(const char* sql) { return testenv::queryRows(path, QString::fromUtf8(sql)); }
    // A snapshot of the three tables the import writes, with all columns in rowid order. Equal
    // dumps before and after mean no row was added, removed or changed there; other tables aren't
    // covered.
    QStringList dump()
    {
        QStringList out;
        for (const char* t : {"sektion", "meldungen", "schuetzen"})
            out << testenv::queryRows(path, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromLatin1(t)));
        return out;
    }
    // The import through its window: the weapon "Fass 90", the canton filter "01" unless `fill`
    // says otherwise.
    void importFile(const QString& file, const std::function<void(frmImportCSV&)>& fill = {})
    {
        // The file answer and the modal handler must be queued before the menu function is called,
        // because that call runs the whole dialog and returns after it has closed.
        ui.answerFile(file);
        ui.onModal([fill](QDialog& d) {
            // The handler gets a plain QDialog and the cast is unchecked, so the next modal dialog
            // has to be the import window. `fill` runs after the defaults are set and can
            // therefore override them, as the repeat import does with the club box.
            auto& f = static_cast<frmImportCSV&>(d);
            f.cboGewehr->setCurrentIndex(f.cboGewehr->findText(QStringLiteral("Fass 90")));
            f.txtKanton->setText(QStringLiteral("01"));
            if (fill)
                fill(f);
            f.cmdImport_Click();
            return 1;
        });
        mnuDatImportCSV_Click();
    }
    // Runs the import without its window, so no message appears and the caller reads the report,
    // the counts and the replaced values from the result. The callback stands in for the person's
    // answer to a question: true gives the import up, false goes on.
    exchange::FederationImportResult importDirect(const QString& file, const exchange::FederationImportOptions& o,
                                                  bool abandon = false)
    {
        return exchange::importFederationFile(*gConnection, file, o, [abandon](const QString&) { return abandon; });
    }
    // Exports through the window and returns the target path. An empty canton sets no filter. If
    // the target exists already, the caller must queue an answer to the overwrite question
    // beforehand, as the golden file test does.
    QString exportFile(const QString& name, const QString& kanton = {})
    {
        const QString target = QDir(folder).filePath(name);
        ui.answerFile(target);
        ui.onModal([kanton](QDialog& d) {
            auto& f = static_cast<frmExportCSV&>(d);
            f.txtKanton->setText(kanton);
            f.cmdImport_Click();
            return 1;
        });
        mnuDatExpCSV_Click();
        return target;
    }
    // Reads the raw bytes, so a comparison also covers encoding and line ends. A file that can't
    // be opened gives an empty array, the same as an empty file.
    static QByteArray bytes(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString path, folder;
};

// A licensed line of society 1.01.2.03.004 with its fields replaced where given (1-based).
QString line(const std::map<int, QString>& replace = {})
{
    // Twelve fields in file order: society number, canton, society name, section category, licence
    // number, name, first name, postal code, place, birth date, sex and licensed. The licence
    // stands last, so cutting a few characters off the end of a line hits that field first.
    QStringList f = {QStringLiteral("1.01.2.03.004"), QStringLiteral("Zürich"), QStringLiteral("Schützengesellschaft"),
                     QStringLiteral("2"), QStringLiteral("123456"), QStringLiteral("Muster"), QStringLiteral("Hans"),
                     QStringLiteral("8000"), QStringLiteral("Zürich"), QStringLiteral("05.03.1980"),
                     QStringLiteral("männlich"), QStringLiteral("ja")};
    // Keys must lie between 1 and 12, since n - 1 indexes the list directly. line({{5, "100001"}})
    // changes f[4] and leaves the other eleven fields alone. Values are joined as given, so a ";"
    // inside one would shift the fields after it.
    for (const auto& [n, v] : replace)
        f[n - 1] = v;
    return f.join(QLatin1Char(';'));
}

} // namespace

TEST(CsvText, FieldsLinesAndNumbersAsTheFilesHoldThem)
{
    // "a;;c" splits into three fields, and the empty one in the middle is kept so that later
    // fields hold their numbers. Fields count from 1; number 0 and numbers past the end give an
    // empty string instead of failing, which lets a short line be read like a full one.
    const QStringList f = exchange::csvSplit(QStringLiteral("a;;c"));
    EXPECT_EQ(exchange::csvField(f, 1), QStringLiteral("a"));
    EXPECT_EQ(exchange::csvField(f, 2), QString());
    EXPECT_EQ(exchange::csvField(f, 3), QStringLiteral("c"));
    EXPECT_EQ(exchange::csvField(f, 4), QString()) << "beyond the end of the line";
    EXPECT_EQ(exchange::csvField(f, 0), QString());
    // The format has no quoting, so the writer replaces what would break a line: ";" becomes ",",
    // and carriage return and line feed become a space each, which is why "x\r\ny" comes out with
    // two spaces.
    EXPECT_EQ(exchange::csvLine({QStringLiteral("Tell; Altdorf"), QString(), QStringLiteral("x\r\ny")}),
              QStringLiteral("Tell, Altdorf;;x  y"));

    struct Num {
        const char* text;
        std::optional<qint32> expected;
    };
    // Halves round to the even neighbour: 2.5 gives 2 and 12.5 gives 12, but 3.5 gives 4. Blanks
    // around the number are ignored. A decimal comma, a letter, an empty text or a value past
    // 2147483647 gives no number at all, so 2147483648 can't wrap to a negative one.
    for (const Num& c : std::vector<Num>{{"3", 3},
                                         {" 3 ", 3},
                                         {"2.5", 2},
                                         {"3.5", 4},
                                         {"12.5", 12},
                                         {"-1", -1},
                                         {"2147483647", 2147483647},
                                         {"2147483648", std::nullopt},
                                         {"A", std::nullopt},
                                         {"3,5", std::nullopt},
                                         {"", std::nullopt}})
        EXPECT_EQ(exchange::csvWholeNumber(QString::fromLatin1(c.text)), c.expected) << c.text;

    struct Date {
        const char* text;
        bool valid;
    };
    // The form must be exactly two digits, two digits and four digits, and the day must exist:
    // 29.02.1980 passes because 1980 is a leap year, while 29.02.1981 fails.
    for (const Date& c : std::vector<Date>{{"05.03.1980", true},
                                           {"29.02.1980", true},
                                           {"31.02.1980", false},
                                           {"29.02.1981", false},
                                           {"5.3.1980", false},
                                           {"05.03.80", false},
                                           {"1980-03-05", false},
                                           {"", false}})
        EXPECT_EQ(exchange::csvDate(QString::fromLatin1(c.text)).has_value(), c.valid) << c.text;
    EXPECT_EQ(exchange::csvDate(QStringLiteral("05.03.1980")), QDate(1980, 3, 5));

    // The literal is split because a hex escape in C++ takes all hex digits that follow; written
    // in one piece, "\xBFabc" would be read as a single escape.
    EXPECT_TRUE(exchange::looksLikeUtf8(QByteArray("\xEF\xBB\xBF" "abc")));
    EXPECT_TRUE(exchange::looksLikeUtf8(QByteArray("m\xC3\xA4nnlich")));
    // The "ä" is the one byte E4 in Windows-1252 and the pair C3 A4 in UTF-8. E4 followed by "n"
    // isn't valid UTF-8, so this text must not count as such. Plain ASCII below has the same bytes
    // in both encodings and gives no ground to refuse a file.
    EXPECT_FALSE(exchange::looksLikeUtf8(QByteArray("m\xE4nnlich")));
    EXPECT_FALSE(exchange::looksLikeUtf8(QByteArray("plain")));
}

TEST(CsvText, TheSocietyFilterComparesItsCharactersOfTheNumber)
{
    struct Case {
        const char* what;
        exchange::SocietyFilter filter;
        const char* text;
        bool expected;
    };
    // The filter's parts are canton, region, sector and section in that order, and an empty part
    // sets no condition. In "1.01.2.03.004" the canton is characters 3 and 4, the region character
    // 6, the sector 8 and 9, the section 11 to 13. A part is compared whole: region "2." can't
    // equal one character, and section "04" isn't "004". An empty line has no such characters and
    // fails a canton filter.
    const std::vector<Case> cases = {
        {"no filter", {}, "anything", true},
        {"canton", {"01"}, "1.01.2.03.004;x", true},
        {"other canton", {"02"}, "1.01.2.03.004;x", false},
        {"region of one", {"01", "2"}, "1.01.2.03.004;x", true},
        {"other region", {"01", "1"}, "1.01.2.03.004;x", false},
        {"region of two matches nothing", {"01", "2."}, "1.01.2.03.004;x", false},
        {"sector", {{}, {}, "03"}, "1.01.2.03.004;x", true},
        {"other sector", {{}, {}, "05"}, "1.01.2.03.004;x", false},
        {"section", {{}, {}, {}, "004"}, "1.01.2.03.004;x", true},
        {"section of two digits", {{}, {}, {}, "04"}, "1.01.2.03.004;x", false},
        {"case counts", {"ab"}, "1.AB.2.03.004", false},
        {"an empty line", {"01"}, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.filter.matches(QString::fromLatin1(c.text)), c.expected) << c.what;
}

TEST(CsvText, TheImportChecksRefuseInTheirOrder)
{
    const QString noLimit = QStringLiteral("Veuillez délimiter l'Export, p. ex. canton, secteur ou section!");
    const QString both = QStringLiteral("Avec l'année, les deux champs doivent être placés!");
    const QString four = QStringLiteral("Les années doit être numérique et à 4 positions!");
    struct Case {
        const char* what;
        qint64 weapon;
        exchange::SocietyFilter filter;
        const char* von;
        const char* bis;
        QString expected;
        std::optional<std::pair<int, int>> years;
    };
    // The weapon is checked first, then the limit, then the years. Canton, sector or section
    // counts as a limit; region or years alone don't. The years must be both given or both empty,
    // and each needs four digits. In the second case a missing weapon, a missing limit and a lone
    // year come together, and the weapon's message wins.
    const std::vector<Case> cases = {
        {"no weapon", 0, {"01"}, "", "", QStringLiteral("Veuillez entrer arme par défaut!"), {}},
        {"no weapon comes first", 0, {}, "80", "", QStringLiteral("Veuillez entrer arme par défaut!"), {}},
        {"nothing limits", 1, {}, "", "", noLimit, {}},
        {"region alone", 1, {{}, "1"}, "", "", noLimit, {}},
        {"years alone", 1, {}, "1980", "1980", noLimit, {}},
        {"canton", 1, {"01"}, "", "", QString(), {}},
        {"sector", 1, {{}, {}, "03"}, "", "", QString(), {}},
        {"section", 1, {{}, {}, {}, "004"}, "", "", QString(), {}},
        {"1980 to 1980", 1, {"01"}, "1980", "1980", QString(), std::make_pair(1980, 1980)},
        {"80 to 99", 1, {"01"}, "80", "99", four, {}},
        {"one year alone", 1, {"01"}, "1980", "", both, {}},
        {"the other alone", 1, {"01"}, "", "1980", both, {}},
        {"not numeric", 1, {"01"}, "19a0", "1990", four, {}},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that the years 1980 to 1980 accepted in one case can't
        // remain for the next, where a refusal has to leave them empty.
        std::optional<std::pair<int, int>> years;
        EXPECT_EQ(exchange::checkFederationImport(c.weapon, c.filter, QString::fromLatin1(c.von),
                                                  QString::fromLatin1(c.bis), years),
                  c.expected)
            << c.what;
        EXPECT_EQ(years, c.years) << c.what;
    }
}

TEST_F(FederationCsvTest, TheExportWritesTheGoldenFile)
{
    gConnection->executeScript(QString::fromUtf8(kFederationRows));
    const QString all = exportFile(QStringLiteral("tireurs.csv"));
    // Compared byte for byte, so Windows-1252 umlauts, line ends and row order count as much as
    // the values.
    EXPECT_EQ(bytes(all), bytes(testenv::sourcePath(QStringLiteral("exchange/golden/tireurs_fst.csv"))));
    EXPECT_EQ(settings::get(setting::LastPath), QDir(folder).absolutePath() + QStringLiteral("/"));

    // Canton 02: one society. The file is replaced only when the user says so.
    ui.answer(ui::Answer::Yes);
    exportFile(QStringLiteral("tireurs.csv"), QStringLiteral("02"));
    // Shooter 7 is the one in canton 02. His section's ligaID 4 becomes field 4, the stored -1
    // flags become "männlich" and "ja", and the date loses its time. Postal code stays empty
    // because the stored place goes out whole in field 9.
    EXPECT_EQ(shell::readLines(all, shell::Encoding::Windows1252),
              QStringList({exchange::kFederationHeader,
                           QStringLiteral("1.02.1.01.001;;Bern;4;777777;Bär;Urs;;Bern;02.02.1965;männlich;ja")}));
    // One message after two exports: the first wrote a new file and asked nothing, the second
    // found that file and asked before replacing it.
    EXPECT_TRUE(ui.messages().size() == 1 && ui.messages()[0].text.contains(QStringLiteral("existe déjà")));
}

TEST_F(FederationCsvTest, AnEmptyDatabaseGivesTheHeaderAloneAndAFailureLeavesNoFile)
{
    // The fixture holds a weapon but no shooters, so the export succeeds with the header and its
    // line end instead of reporting an error.
    const QString empty = exportFile(QStringLiteral("leer.csv"));
    EXPECT_EQ(bytes(empty), exchange::kFederationHeader.toLatin1() + "\r\n");

    gConnection->executeScript(QString::fromUtf8(kFederationRows));
    // The folder "fehlt" doesn't exist, so the target can't be created and the export has to
    // report it. An OK is queued because this message waits for an answer.
    const QString missing = QDir(folder).filePath(QStringLiteral("fehlt/tireurs.csv"));
    ui.answerFile(missing);
    ui.answer(ui::Answer::OK);
    ui.onModal([](QDialog& d) {
        static_cast<frmExportCSV&>(d).cmdImport_Click();
        return 1;
    });
    mnuDatExpCSV_Click();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("Erreur avec l'exportation!\r\n")));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::None);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(FederationCsvTest, TheExportReadBackGivesEveryLicensedShooterWithTheKnownDifferences)
{
    gConnection->executeScript(QString::fromUtf8(kFederationRows));
    // The source rows use weapon 2, 'Karabiner'. The file has no field for the weapon, so after
    // the import below the shooters hold the one chosen in the window, 'Fass 90'.
    const QString file = exportFile(QStringLiteral("tireurs.csv"));
    // A fresh database with the weapon alone.
    gConnection->executeScript(
        QStringLiteral("DELETE FROM sektion; DELETE FROM schuetzen; DELETE FROM meldungen;"
                       "INSERT INTO uebungen (uebungID, progID, description) VALUES (1, 1, 'A'), (2, 1, 'B');"));
    // Anna Keller has no birth date.
    ui.answer(ui::Answer::OK);
    importFile(file);
    ASSERT_EQ(ui.messageTexts(),
              QStringList({QStringLiteral("Tireur Keller Anna: Date de naissance erronée! Date de naissance, manque. Pas "
                                          "importé!\r\n")}));
    // Known differences: the export turned "Tell; Altdorf" into "Tell, Altdorf" and the import
    // drops the comma; ssv comes back as -1 for each section, though two of them had 0. The
    // section of the unlicensed Walter Tell is created even though he isn't.
    EXPECT_EQ(rows("SELECT verein, description, ligaID, ligaSekID, ssv FROM sektion ORDER BY verein"),
              QStringList({"1.01.1.05.010|Tell Altdorf|2|5|-1", "1.01.2.03.004|Müller & Söhne|1|5|-1",
                           "1.01.3.03.100|Zug|3|5|-1"}));
    // Three new sections times two exercises makes six rows.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM meldungen"), QStringList({"6"})) << "each new section, each exercise";
    // Walter Tell is unlicensed; the place comes back from field 9 alone; a new shooter has no address.
    EXPECT_EQ(rows(kFederationShooters),
              QStringList({"1.01.2.03.004|111111|Müller|Jürg|NULL|8000 Zürich|1970-03-05 00:00:00|-1|0|-1|-1|-1|Typ A|-1|Fass 90",
                           "1.01.2.03.004|666666|Aebi|Hans|NULL|3000 Bern|1975-06-15 00:00:00|-1|0|-1|-1|-1|Typ A|-1|Fass 90",
                           "1.01.3.03.100|4444444|Abächerli|Rös,li|NULL|NULL|1999-12-31 00:00:00|0|-1|-1|-1|-1|Typ A|0|Fass 90"}));
    // A licence of six digits becomes the barcode; the seven-digit 4444444 gets the shooter's own
    // UserID instead. That ID is assigned on insert, so the test looks it up. The order is by
    // text, which puts 4444444 in the middle.
    EXPECT_EQ(rows("SELECT barcode FROM schuetzen ORDER BY lizenzNo"),
              QStringList({"111111", rows("SELECT UserID FROM schuetzen WHERE lizenzNo = '4444444'")[0], "666666"}));
    EXPECT_TRUE(gForceRecount);
    EXPECT_EQ(settings::get(setting::LastPath), QDir(folder).absolutePath() + QStringLiteral("/"));

    // Again, after the club typed an address and changed the weapon: nothing added, both kept; the
    // place the file gives replaces the one typed, and the person is told.
    gConnection->executeScript(QStringLiteral(
        "UPDATE schuetzen SET adresse = 'Bahnhofstr. 3', gewehrID = 99, typ = 'Typ C', Ort = 'x' WHERE lizenzNo = '111111';"));
    // Clears the messages of the first import so the count below covers the second alone. The two
    // answers follow the order of the messages: OK for Anna Keller's missing birth date, then No
    // to printing the list of replaced values.
    ui.clear();
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::No);
    // The club box is unticked here, yet the stored club flag is expected to stay -1: for a
    // shooter who exists already the import leaves club, weapon, typ and address as they are.
    // Weapon 99 has no row in gewehr, so a value put there by the import would be noticed.
    importFile(file, [](frmImportCSV& f) { f.chkClub->setChecked(false); });
    ASSERT_EQ(ui.messageTexts().size(), 2);
    EXPECT_EQ(ui.messageTexts()[1], QStringLiteral("Le fichier a remplacé des valeurs saisies de ces tireurs:\r\n"
                                                   "Tireur Müller Jürg (licence 111111): Localité « x » remplacé par "
                                                   "« 8000 Zürich ».\r\n\r\nImprimer la liste?"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM schuetzen"), QStringList({"3"}));
    EXPECT_EQ(rows("SELECT adresse, Ort, gewehrID, typ, club FROM schuetzen WHERE lizenzNo = '111111'"),
              QStringList({"Bahnhofstr. 3|8000 Zürich|99|Typ C|-1"}));
    // Still six: the sections were found again by their society number, so no entries for the
    // exercises were added.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM meldungen"), QStringList({"6"}));
}

// A licence number is the person's: a shooter who changed society is found in his old section and
// moves to his new one, his results with him. An empty place in the file keeps the stored one;
// each typed value the file replaces is named.
TEST_F(FederationCsvTest, AShooterWhoChangedSocietyMovesAndReplacedValuesAreNamed)
{
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO sektion (sektionID, description, verein, ligaID, ligaSekID, ssv) VALUES"
        " (1, 'Alt', '1.01.2.03.004', 2, 5, -1), (2, 'Neu', '1.01.2.03.005', 2, 5, -1);"
        "INSERT INTO schuetzen (UserID, lizenzNo, namen, vorname, Ort, geb, mann, frau, lizenz, sektionID, gewehrID, barcode)"
        " VALUES (10, '123456', 'Muster', 'Hans', 'Thun', '1980-03-05 00:00:00', -1, 0, -1, 1, 1, 4711),"
        " (11, '654321', 'Keller', 'Anna', 'Uster', '1985-01-01 00:00:00', 0, -1, -1, 1, 1, 4712);"
        "INSERT INTO punkte (userID, uebungID, subID, pos, punkte) VALUES (10, 1, 1, 1, 9);"));
    // The first line moves licence 123456 from society 004 to 005 and leaves postal code and place
    // empty. The second keeps licence 654321 in 004 and gives her place as 8610 and Uster.
    const QString file = write(QStringLiteral("wechsel.csv"),
                               {line({{1, "1.01.2.03.005"}, {2, "Bern"}, {3, "Neu"}, {8, ""}, {9, ""}}),
                                line({{5, "654321"}, {6, "Keller"}, {7, "Anna"}, {8, "8610"}, {9, "Uster"},
                                      {10, "01.01.1985"}, {11, "weiblich"}})});
    exchange::FederationImportOptions o;
    o.filter.kanton = QStringLiteral("01");
    o.gewehrID = 1;
    const auto r = importDirect(file, o);
    EXPECT_EQ(r.shooters, 2);
    // The UserID stays 10, and the row in punkte hangs on that ID, so his results follow him
    // without being touched. His barcode and the place Thun stay too, while Uster becomes "8610
    // Uster" from fields 8 and 9.
    EXPECT_EQ(rows("SELECT UserID, lizenzNo, sektionID, Ort, barcode FROM schuetzen ORDER BY UserID"),
              QStringList({"10|123456|2|Thun|4711", "11|654321|1|8610 Uster|4712"}));
    EXPECT_EQ(rows("SELECT userID FROM punkte"), QStringList{"10"});
    // The old section is called "Zürich SG", not the stored 'Alt'. The second line of the file
    // renames that section, so section names have to be brought up to date before a move is
    // worded, whatever the order of the lines.
    EXPECT_EQ(r.replaced.join("\n").toStdString(),
              "Tireur Muster Hans (licence 123456): Section « Zürich SG » remplacé par « Bern Neu ».\n"
              "Tireur Keller Anna (licence 654321): Localité « Uster » remplacé par « 8610 Uster ».");
    // Once more: he is found in his new section, and nothing is replaced.
    EXPECT_TRUE(importDirect(file, o).replaced.isEmpty());
    EXPECT_EQ(rows("SELECT count(*) FROM schuetzen"), QStringList{"2"});
}

TEST_F(FederationCsvTest, FiltersYearsAndTheRejectedLines)
{
    // The licence numbers tell the lines apart in the cases below. Society numbers vary in one or
    // two parts so that each filter picks a different set. The header repeated in the middle and
    // the empty line must be passed over without a report. "Ja" with a capital and a line of
    // eleven fields both count as unlicensed.
    const QString file = write(
        QStringLiteral("f.csv"),
        {exchange::kFederationHeader,
         line({{5, "100001"}, {10, "01.01.1979"}}),
         line({{5, "100002"}, {10, "31.12.1980"}}),
         line({{1, "1.01.1.03.005"}, {5, "100003"}, {10, "15.06.1980"}}),
         line({{1, "1.02.2.03.004"}, {5, "100004"}, {10, "15.06.1980"}}),
         exchange::kFederationHeader,
         line({{1, "1.01.2.04.006"}, {5, "100005"}, {10, "15.06.1980"}}),
         line({{1, "1.01.2.03.007"}, {5, "100006"}, {10, "15.06.1980"}}),
         QString(),
         // Rejected: Muster without first name and sex; without first name and with a wrong date.
         line({{5, "100007"}, {7, ""}, {11, ""}}),
         line({{5, "100008"}, {7, ""}, {10, "31.02.1980"}}),
         line({{5, ""}, {6, ""}, {10, ""}}),
         // Not licensed: no trace, whatever is missing.
         line({{5, "100009"}, {7, ""}, {12, "nein"}}),
         line({{5, "100010"}, {12, "Ja"}}),
         line({{5, "100011"}}).chopped(3)});
    struct Case {
        const char* what;
        exchange::SocietyFilter filter;
        std::optional<std::pair<int, int>> years;
        QStringList licences;
    };
    // The years are inclusive and compare the birth year: with 1980 to 1980, 31.12.1980 is kept
    // and 01.01.1979 is left out. Region "21" and section "04" have the wrong length and match no
    // line.
    const std::vector<Case> cases = {
        {"canton", {"01"}, {}, {"100001", "100002", "100003", "100005", "100006"}},
        {"canton and region 2", {"01", "2"}, {}, {"100001", "100002", "100005", "100006"}},
        {"region of two", {"01", "21"}, {}, {}},
        {"sector", {{}, {}, "03"}, {}, {"100001", "100002", "100003", "100004", "100006"}},
        {"section", {{}, {}, {}, "004"}, {}, {"100001", "100002", "100004"}},
        {"section of two", {{}, {}, {}, "04"}, {}, {}},
        {"canton, 1980 to 1980", {"01"}, std::make_pair(1980, 1980), {"100002", "100003", "100005", "100006"}},
    };
    for (const Case& c : cases) {
        // Emptied before each case, otherwise shooters from an earlier filter would still be in
        // the table and count for the next one.
        gConnection->executeScript(QStringLiteral("DELETE FROM sektion; DELETE FROM schuetzen;"));
        exchange::FederationImportOptions o;
        o.filter = c.filter;
        o.years = c.years;
        o.gewehrID = 1;
        const auto r = importDirect(file, o);
        QStringList got = rows("SELECT lizenzNo FROM schuetzen WHERE lizenzNo <> '' ORDER BY lizenzNo");
        EXPECT_EQ(got, c.licences) << c.what;
        EXPECT_EQ(r.shooters, c.licences.size()) << c.what;
    }
    gConnection->executeScript(QStringLiteral("DELETE FROM sektion; DELETE FROM schuetzen;"));
    exchange::FederationImportOptions o;
    o.filter.sektion = QStringLiteral("004");
    o.gewehrID = 1;
    // A date that is present but impossible, 31.02.1980, is called wrong; an empty one is called
    // wrong and also listed as missing. The name is built as name, blank, first name, hence the
    // blank before the colon in "Muster :" and the two blanks before "Hans".
    EXPECT_EQ(importDirect(file, o).report,
              QStringLiteral("Tireur Muster : Prénom, Sexe, manque. Pas importé!\r\n"
                             "Tireur Muster : Date de naissance erronée! Prénom, manque. Pas importé!\r\n"
                             "Tireur  Hans: Date de naissance erronée! Numéro de license, Nom, Date de naissance, manque. "
                             "Pas importé!\r\n"));
}

TEST_F(FederationCsvTest, ShooterColumnsFromTheLine)
{
    gConnection->executeScript(
        QStringLiteral("INSERT INTO sektionkonv (Description, kurz) VALUES ('Société de tir Nord', 'STN');"));
    const QString file = write(
        QStringLiteral("s.csv"),
        {line({{5, "12345"}, {8, ""}, {9, ""}, {11, "weiblich"}}),
         line({{1, "1.01.2.03.005"}, {2, "Bern"}, {3, "Société de tir (Nord)"}, {5, "1234567"}, {8, ""}, {9, "  Bern"},
               {11, "Männlich"}}),
         line({{1, "1.01.2.03.006"}, {2, "Genève"}, {3, "Tir/Club"}, {5, "123456"}, {9, ""}})});
    exchange::FederationImportOptions o;
    o.filter.kanton = QStringLiteral("01");
    o.gewehrID = 1;
    EXPECT_EQ(importDirect(file, o).shooters, 3);
    // Postal code and place both empty give NULL, a postal code alone keeps the joining blank
    // ("8000 "), and a place alone is trimmed. Just the exact word "männlich" makes a man, so
    // "Männlich" is stored as a woman. ssv is -1 for the licence of six digits and 0 for those of
    // five and seven.
    EXPECT_EQ(rows("SELECT lizenzNo, Ort, mann, frau, ssv FROM schuetzen ORDER BY lizenzNo"),
              QStringList({"12345|NULL|0|-1|0", "123456|8000 |-1|0|-1", "1234567|Bern|0|-1|0"}));
    // Brackets and slashes are removed before the name is looked up in sektionkonv, so "Société de
    // tir (Nord)" finds the row without brackets and becomes STN. "Tir/Club" has no short form and
    // is kept as "TirClub". The canton from field 2 goes in front.
    EXPECT_EQ(rows("SELECT verein, description FROM sektion ORDER BY verein"),
              QStringList({"1.01.2.03.004|Zürich SG", "1.01.2.03.005|Bern STN", "1.01.2.03.006|Genève TirClub"}));

    // Unticked: always the full name.
    gConnection->executeScript(QStringLiteral("DELETE FROM sektion; DELETE FROM schuetzen;"));
    o.kurz = false;
    importDirect(file, o);
    EXPECT_EQ(rows("SELECT description FROM sektion ORDER BY verein"),
              QStringList({"Zürich Schützengesellschaft", "Bern Société de tir Nord", "Genève TirClub"}));
}

TEST_F(FederationCsvTest, TheCategoryQuestion)
{
    gConnection->executeScript(QStringLiteral("INSERT INTO uebungen (uebungID, progID, description) VALUES (1, 1, 'A');"));
    // Field 4, the section category, is empty in the two Olten lines, which is what raises the
    // question. The first line is complete, so it shows whether giving up also undoes a good line
    // read earlier.
    const QString file = write(QStringLiteral("k.csv"),
                               {line({{5, "100001"}}), line({{1, "1.01.2.03.009"}, {2, "Olten"}, {4, ""}, {5, "100002"}}),
                                line({{1, "1.01.2.03.009"}, {2, "Olten"}, {4, ""}, {5, "100003"}})});
    const QStringList before = dump();
    // Yes at the first question: nothing at all is written.
    ui.answer(ui::Answer::Yes);
    importFile(file);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Olten aucune catégorie de sections n'a. N'importe pas des "
                                                    "contacteurs. voudriez-vous interrompre?"));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Question);
    EXPECT_EQ(ui.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(ui.messages()[0].defaultButton, ui::Answer::Yes);
    // Line one could have been imported, but the Yes came while the file was still being worked
    // through, so it must not remain either.
    EXPECT_EQ(dump(), before);

    // No, twice: those lines are skipped, the first is imported.
    ui.clear();
    ui.answer(ui::Answer::No);
    ui.answer(ui::Answer::No);
    importFile(file);
    // The question comes once for each line, not once for each society: both lines belong to
    // 1.01.2.03.009 and two answers are used up.
    EXPECT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(rows("SELECT lizenzNo FROM schuetzen"), QStringList({"100001"}));
    EXPECT_EQ(rows("SELECT verein FROM sektion"), QStringList({"1.01.2.03.004"}));
}

TEST_F(FederationCsvTest, ABadLineChangesNothingAndIsNamed)
{
    gConnection->executeScript(QString::fromUtf8(kFederationRows));
    // Every shooter with a birth date and his category counted: the recount on closing changes nothing.
    gConnection->executeScript(QStringLiteral("UPDATE schuetzen SET geb = '1990-01-01 00:00:00' WHERE geb IS NULL;"));
    // Closing the import window recounts the age categories, which would change schuetzen and make
    // the dumps differ even if nothing was imported. Counting them beforehand for the same year,
    // with no birth date missing, makes that later recount a no-op.
    RecountAltersstufen(*gConnection, ui::Ui().now().date().year());
    struct Case {
        const char* what;
        QString category;
        QString detail;
    };
    // 4294967296 is 2 to the power of 32; cut down to 32 bits it would become 0, so it has to be
    // refused as a number. 7 is a proper number but has no category row, which gives a different
    // message.
    const std::vector<Case> cases = {
        {"a letter", QStringLiteral("A"), QStringLiteral("la catégorie « A » n'est pas un nombre entier.")},
        {"beyond 32 bits", QStringLiteral("4294967296"),
         QStringLiteral("la catégorie « 4294967296 » n'est pas un nombre entier.")},
        {"no such category", QStringLiteral("7"), QStringLiteral("aucune catégorie de section n'a le numéro 7.")},
    };
    for (const Case& c : cases) {
        const QString file = write(QStringLiteral("bad.csv"),
                                   {exchange::kFederationHeader, line({{5, "900001"}}), line({{5, "900002"}}),
                                    line({{1, "1.01.9.09.999"}, {5, "900003"}}), line({{4, c.category}})});
        const QStringList before = dump();
        ui.clear();
        ui.answer(ui::Answer::OK);
        importFile(file);
        EXPECT_EQ(ui.messageTexts(),
                  QStringList({QStringLiteral("Fichier Import pas lisible!\r\nFichier bad.csv, ligne 5: ") + c.detail}))
            << c.what;
        EXPECT_EQ(dump(), before) << c.what;
    }
}

// Another station holds the write lock: the file is fine, so the message says the database is
// busy and that nothing was imported, and nothing was.
TEST_F(FederationCsvTest, ABusyDatabaseIsNotCalledAnUnreadableFile)
{
    const QString file = write(QStringLiteral("fine.csv"), {exchange::kFederationHeader, line()});
    const QStringList before = dump();
    db::Connection other(path);
    // The update makes the second connection hold SQLite's write lock until the rollback further
    // down. The timeout of 50 milliseconds keeps the import from waiting long for a lock that
    // won't be released in the meantime.
    db::Transaction held(other);
    other.execute(QStringLiteral("UPDATE version SET bemerkung = 'busy'"));
    gConnection->setBusyTimeout(50);
    ui.answer(ui::Answer::OK);
    importFile(file);
    ASSERT_EQ(ui.messageTexts().size(), 1);
    const QString text = ui.messageTexts().front();
    EXPECT_TRUE(text.startsWith(QStringLiteral("La base de données est occupée par une autre station."))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nAucun tireur et aucune section n'ont été importés."))) << text.toStdString();
    EXPECT_FALSE(text.contains(exchange::kFederationReadFailed));
    // The lock is given up before the second dump, so the tables are read in the state the refused
    // import left them.
    held.rollback();
    EXPECT_EQ(dump(), before);
}

// A save refused because a copy (a backup taken before the database's last change) was put over the
// database while it wrote left a page in the file in place, which the note beside it names: opening
// the import says what every window says of such a database, and blames no import file; nothing is
// imported.
TEST_F(FederationCsvTest, ADatabaseThatHoldsAPageOfARefusedSaveIsNotCalledAnUnreadableFile)
{
    // Copied before 'Avant' is inserted, so the backup is older than the database it later
    // overwrites.
    const QString backup = QDir(folder).filePath(QStringLiteral("Sicherung.mdb"));
    ASSERT_TRUE(QFile::copy(path, backup));
    gConnection->execute(QStringLiteral("INSERT INTO sektion (description) VALUES ('Avant')"));
    QString refusal;
    {
        // The hook lives in this block alone: it puts the backup over the database during the
        // commit below and is gone before the import window is opened. The commit has to throw,
        // and a normal return is counted as a failure.
        testenv::OnFirstPageWritten hook(gConnection, [&] { testenv::copyOver(backup, path); }, true, 1,
                                         db::PageMoment::AfterLook);
        try {
            db::Transaction t(*gConnection);
            gConnection->execute(QStringLiteral("INSERT INTO sektion (description) VALUES ('Refusée')"));
            t.commit();
            ADD_FAILURE() << "told saved";
        } catch (const db::DbError& e) {
            refusal = e.message();
        }
    }
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-refused"))) << refusal.toStdString();
    ui.answer(ui::Answer::OK);
    // No file answer and no dialog handler are queued, because the refusal must come before a file
    // is asked for. Its text has to equal the one the failed commit gave.
    mnuDatImportCSV_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{refusal});
    // NOT INDEXED makes SQLite count the rows of the table itself instead of going through an
    // index.
    EXPECT_EQ(rows("SELECT count(*) FROM schuetzen NOT INDEXED"), QStringList{"0"});
}

TEST_F(FederationCsvTest, AUtf8FileIsRefusedTheSameFileInWindows1252ImportsMenAsMen)
{
    const QStringList lines = {exchange::kFederationHeader, line()};
    const QStringList before = dump();
    ui.answer(ui::Answer::OK);
    // Read as Windows-1252, the two UTF-8 bytes of "ä" would turn "männlich" into another word,
    // and a sex other than that exact word is stored as a woman. Refusing the whole file prevents
    // this; the same lines in Windows-1252 then give a man.
    importFile(write(QStringLiteral("utf8.csv"), lines, shell::Encoding::Utf8));
    EXPECT_EQ(ui.messageTexts(),
              QStringList({QStringLiteral("Fichier Import pas lisible!\r\nLe fichier utf8.csv est codé en UTF-8. Veuillez "
                                          "l'enregistrer en ANSI (windows-1252).")}));
    EXPECT_EQ(dump(), before);

    ui.clear();
    importFile(write(QStringLiteral("ansi.csv"), lines));
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(rows("SELECT namen, mann, frau FROM schuetzen"), QStringList({"Muster|-1|0"}));
}

// The categories after the import are those of the shooting year (the earliest exercise's, 2027),
// as everywhere else, not of the clock's (December 2026).
TEST_F(FederationCsvTest, TheRecountAfterTheImportTakesTheShootingYear)
{
    // The fixture deleted all exercises, so this one is the earliest and sets the shooting year to
    // 2027.
    gConnection->execute(QStringLiteral("INSERT INTO uebungen (description, Datum) VALUES ('Fest', '2027-05-01 00:00:00')"));
    ui.setNow(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    // The birth years are chosen so that the two years give different ages: born in 2006 makes 21
    // in 2027 but 20 in 2026, and born in 1967 makes 60 instead of 59.
    importFile(write(QStringLiteral("y.csv"), {exchange::kFederationHeader, line({{5, "100001"}, {10, "31.12.2006"}}),
                                               line({{5, "100002"}, {10, "15.06.1967"}})}));
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(rows("SELECT s.lizenzNo, a.kurz FROM schuetzen s JOIN altersstufen a ON a.alterID = s.alterskatid "
                   "ORDER BY s.lizenzNo"),
              (QStringList{"100001|E", "100002|V"}));
}

// A file that is no CSV text is refused aloud, and nothing of it is stored: random bytes, a UTF-16
// file, NUL bytes in a line, a file cut inside its last line (its last shooter short of his
// fields, or inside his licence, which would read as none), an empty file. A Ctrl+Z that older programs put at the end is no part of the text, and a last line
// whole but without its line end is read.
TEST_F(FederationCsvTest, AFileThatIsNoCsvTextOrIsCutIsRefusedAloudAndNothingIsStored)
{
    const QByteArray good = shell::toWindows1252(exchange::kFederationHeader + "\r\n" + line() + "\r\n"
                                                     + line({{5, "654321"}, {6, "Meier"}}) + "\r\n",
                                                 shell::Unmappable::QuestionMark);
    QByteArray random(20 * 1024, '\0');
    // The seed is fixed, and the standard defines the sequence of mt19937, so each run gets the
    // same bytes.
    std::mt19937 rng(93);
    for (char& c : random)
        c = char(rng() & 0xff);
    QByteArray utf16le("\xFF\xFE", 2), utf16be("\xFE\xFF", 2), bare16;
    for (const QChar c : exchange::kFederationHeader + "\r\n" + line() + "\r\n") {
        utf16le += char(c.unicode() & 0xff);
        utf16le += char(c.unicode() >> 8);
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xff);
    }
    bare16 = utf16le.mid(2);
    QByteArray nulLine = good;
    nulLine.insert(good.indexOf("\r\n") + 2, QByteArray(500, '\0') + "\r\n");
    QByteArray nulInName = good;
    nulInName.replace("Muster", QByteArray("Mus\0ter", 7));
    QByteArray control = good;
    control.replace("Meier", "Me\x01ier");
    // Cut after the place of residence, inside the licence ("j"), before it (""), then without the
    // line end alone.
    const QByteArray cut = good.chopped(25), cutJ = good.chopped(3), cutLicence = good.chopped(4), unended = good.chopped(2);
    const QString refused = exchange::kFederationReadFailed + QStringLiteral("\r\nFichier %1, ligne %2: l'octet %3 n'est pas un "
                                                                              "caractère de texte. Ce fichier n'est pas un fichier CSV.");
    const QString utf16 = exchange::kFederationReadFailed
                          + QStringLiteral("\r\nLe fichier %1 est codé en UTF-16. Veuillez l'enregistrer en ANSI (windows-1252).");
    const struct {
        const char* name;
        QByteArray bytes;
        QString message; // "": imported
    } cases[] = {
        {"random.csv", random, refused.arg("random.csv", "*", "*")},
        {"utf16le.csv", utf16le, utf16.arg("utf16le.csv")},
        {"utf16be.csv", utf16be, utf16.arg("utf16be.csv")},
        {"utf16sansmarque.csv", bare16, refused.arg("utf16sansmarque.csv", "1", "00")},
        {"nul.csv", nulLine, refused.arg("nul.csv", "2", "00")},
        {"nulnom.csv", nulInName, refused.arg("nulnom.csv", "2", "00")},
        {"controle.csv", control, refused.arg("controle.csv", "3", "01")},
        {"ctrlz.csv", good + "\x1a", QString()},
        {"coupe.csv", cut,
         exchange::kFederationReadFailed + "\r\nFichier coupe.csv, ligne 3: le fichier s'arrête au milieu de cette ligne, "
                                           "après 9 champ(s) sur 12: il a été coupé. Rien n'a été importé."},
        {"coupej.csv", cutJ,
         exchange::kFederationReadFailed + "\r\nFichier coupej.csv, ligne 3: le fichier s'arrête au milieu de cette ligne, "
                                           "dans son 12e champ, la licence (« j »): il a été coupé. Rien n'a été importé."},
        {"coupelicence.csv", cutLicence,
         exchange::kFederationReadFailed + "\r\nFichier coupelicence.csv, ligne 3: le fichier s'arrête au milieu de cette "
                                           "ligne, au début de son 12e champ, la licence: il a été coupé. Rien n'a été importé."},
        {"vide.csv", QByteArray(),
         exchange::kFederationReadFailed + "\r\nFichier vide.csv: le fichier est vide, il ne contient aucune ligne. Rien "
                                           "n'a été importé."},
        {"sansfin.csv", unended, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QDir(folder).filePath(QString::fromLatin1(c.name));
        {
            // The inner block closes the file, and so flushes it, before the import opens it. It
            // is opened without text mode, so the bytes reach the disk unchanged on each platform.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        // Taken anew for each case, because the good file with Ctrl+Z stores two shooters partway
        // through the list. The last case imports the same two licences and must still end with
        // two rows.
        const QStringList before = dump();
        ui.clear();
        if (!c.message.isEmpty())
            ui.answer(ui::Answer::OK);
        importFile(file);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(ui.messages().empty()) << ui.messageTexts().join(u'|').toStdString();
            EXPECT_EQ(rows("SELECT namen, vorname, lizenz FROM schuetzen ORDER BY namen"),
                      QStringList({"Meier|Hans|-1", "Muster|Hans|-1"}));
            continue;
        }
        ASSERT_EQ(ui.messageTexts().size(), 1);
        // Random bytes: the line and the byte depend on the draw.
        const QString shown = ui.messageTexts().front();
        if (c.message.contains('*')) {
            // The "*" in the expected text stands for a part that isn't checked. The text before
            // the first and after the last one must match, and the line number and byte between
            // them are left open.
            const QStringList parts = c.message.split('*');
            EXPECT_TRUE(shown.startsWith(parts.front()) && shown.endsWith(parts.back())) << shown.toStdString();
        } else {
            EXPECT_EQ(shown, c.message);
        }
        EXPECT_EQ(dump(), before);
    }
}

TEST_F(FederationCsvTest, ASocietyWithoutNumberOrNameIsReported)
{
    const QString file = write(QStringLiteral("n.csv"), {line({{1, "1.01.2.03.0"}, {2, ""}, {3, ""}}),
                                                         line({{1, "1.01.2.03.0"}, {2, ""}, {3, ""}, {12, "nein"}})});
    exchange::FederationImportOptions o;
    o.filter.kanton = QStringLiteral("01");
    o.gewehrID = 1;
    const auto r = importDirect(file, o);
    // One report for two lines: the second has the same gaps but isn't licensed, so it is passed
    // over silently. Without a name no section is created either.
    EXPECT_EQ(r.report, QStringLiteral("Tireur Muster Hans: Nom de société, manque. Pas importé!\r\n"));
    EXPECT_EQ(r.sections, 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM sektion"), QStringList({"0"}));
}

TEST_F(FederationCsvTest, TheNewWeaponButtonChoosesTheWeaponJustSaved)
{
    gConnection->executeScript(QStringLiteral(
        "DELETE FROM munition; INSERT INTO munition (munID, description) VALUES (1, 'GP 90'); INSERT INTO gewehr (gewehrID, description, "
        "kategorieID, munID, faktor) VALUES (2, 'Karabiner', 1, 1, 100);"));
    // The main window is created and the weapons loaded after the script, so that the list holds
    // both rows. The import window is driven by direct calls here, without its modal loop, which
    // lets the test look at the weapon list between the clicks.
    frmmirel window;
    LoadGewehr();
    const QString file = write(QStringLiteral("w.csv"), {line()});
    ui.answerFile(file);
    frmImportCSV f(&window);
    f.Form_Load();
    ASSERT_TRUE(f.Form_Activate());
    // With two weapons to choose from, none is preselected, so a weapon has to be picked before
    // the import check accepts it.
    EXPECT_EQ(f.cboGewehr->currentIndex(), -1);
    EXPECT_EQ(f.cboGewehr->count(), 2);

    // Saved: the new weapon is chosen.
    ui.onModal([](QDialog& d) {
        // The cast to a reference throws if another dialog than the weapon window opens, so a
        // wrong window can't go unnoticed.
        auto& g = dynamic_cast<frmGewehr&>(d);
        g.txtDescription->setText(QStringLiteral("Arbalète"));
        g.txtfaktor->setText(QStringLiteral("100"));
        g.cboKategorie->setCurrentIndex(0);
        g.cboMun->setCurrentIndex(g.cboMun->findText(QStringLiteral("GP 90")));
        g.cmdUebernehmen->click();
        return 1;
    });
    f.cmdAdd_Click();
    EXPECT_EQ(f.cboGewehr->count(), 3);
    EXPECT_EQ(f.cboGewehr->currentText(), QStringLiteral("Arbalète"));

    // Left without saving: the weapon chosen before stays chosen.
    f.cboGewehr->setCurrentIndex(f.cboGewehr->findText(QStringLiteral("Karabiner")));
    ui.onModal([](QDialog& d) {
        dynamic_cast<frmGewehr&>(d).cmdVerwerfen->click();
        return 0;
    });
    f.cmdAdd_Click();
    EXPECT_EQ(f.cboGewehr->currentText(), QStringLiteral("Karabiner"));
    EXPECT_EQ(f.cboGewehr->count(), 3);
}
