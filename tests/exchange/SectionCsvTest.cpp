/*
 * Checks the exchange of section data as CSV: the import of categories, the import of participant
 * averages, the export of those averages, and the decoding of a CSV file into lines. The fixture
 * gives a test a new database with eight sections, opened as gConnection, and a folder for its
 * files. Some tests call the exchange functions directly and compare rows and protocol; others go
 * through the menu functions. For those, the file to choose, the box answers and the code to run
 * inside the modal window are queued on ui before the menu function is called.
 */
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "exchange/CsvText.h"
#include "exchange/ExchangeState.h"
#include "exchange/SectionCsv.h"
#include "exchange/SectionWindows.h"
#include "mainwindow/MainState.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Eight sections: 600 twice; 300 missing from the file, 400 with an empty field, 500 on a short
// line, 700 on two lines.
const char* kSectionRows = R"sql(
DELETE FROM sektion;
INSERT INTO sektion (sektionID, description, verein, ligaID, ligaSekID, ssv, JahrA, JahrB, JahrC, durchschnitt) VALUES
    (1, 'Alpha', '100', 1, 5, 0, 10, 11, 12, 11),
    (2, 'Beta', '200', 2, 3, -1, 20, 21, 22, 21.5),
    (3, 'Gamma', '300', 3, 5, -1, 30, 31, 32, 12.5),
    (4, 'Delta', '400', 1, 5, -1, NULL, NULL, NULL, NULL),
    (5, 'Epsilon', '500', 2, 5, -1, 50, 50, 50, 50),
    (6, 'Zeta', '600', 3, 5, -1, 60, 60, 60, 60),
    (7, 'Zeta bis', '600', 3, 5, -1, 61, 61, 61, 61),
    (8, 'Eta', '700', 1, 5, -1, 70, 70, 70, 70);
)sql";

// Fixture for the tests that need sections in a database. Its helpers query by path and not
// through gConnection, so they see what has reached the database file.
class SectionCsvTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        // The path is needed twice: the menu functions and imports work on the globals gDBPath and
        // gConnection, the helpers below on path. The sections go in last, once the connection is
        // open.
        path = testenv::emptyDatabase();
        gDBPath = path;
        gConnection = std::make_shared<db::Connection>(path);
        gConnection->executeScript(QString::fromUtf8(kSectionRows));
        folder = testenv::freshDir(QStringLiteral("csv"));
    }
    QString write(const QString& name, const QStringList& lines)
    {
        const QString p = QDir(folder).filePath(name);
        shell::writeLines(p, lines);
        return p;
    }
    QStringList rows(const char* sql) { return testenv::queryRows(path, QString::fromUtf8(sql)); }
    // The whole section table in rowid order, taken before and after a refused import to show that
    // no column of any row has moved.
    QStringList dump() { return rows("SELECT * FROM sektion ORDER BY rowid"); }
    QString path, folder;
};

// A line of the category file: the club number and, from field 8 on, the categories given.
QString categoryLine(const QString& club, const QStringList& fromField8)
{
    // The filler digits 4 to 7 equal their own field positions, so the first entry of fromField8
    // lands in field 8: with {"2.5", "1"}, field 8 is 2.5 and field 9 is 1. The same digits are
    // valid whole numbers for the average import, which reads fields 4 to 7.
    return club + QStringLiteral(";Kt;Name;4;5;6;7;") + fromField8.join(QLatin1Char(';'));
}

} // namespace

TEST(SectionCsv, EachDistanceReadsItsField)
{
    const QStringList entries = exchange::distanceEntries();
    ASSERT_EQ(entries.size(), 8);
    // Entries are looked up by name because the list order differs from the field order: Armbrust
    // 30m stands at index 0 but reads field 14. An index outside 0 to 7 gives field 0.
    const std::vector<std::pair<QString, int>> expected = {
        {"Gewehr 300m", 8}, {"Gewehr 50m", 9},  {"Gewehr 10m", 10},   {"Pistole 50m", 11},
        {"Pistole 25m", 12}, {"Pistole 10m", 13}, {"Armbrust 30m", 14}, {"Armbrust 10m", 15}};
    for (const auto& [name, field] : expected)
        EXPECT_EQ(exchange::categoryField(int(entries.indexOf(name))), field) << name.toStdString();
    EXPECT_EQ(entries.indexOf(QStringLiteral("Armbrust 30m")), 0);
    EXPECT_EQ(exchange::categoryField(-1), 0);
    EXPECT_EQ(exchange::categoryField(8), 0);
}

TEST_F(SectionCsvTest, PrimaryAndSecondaryCategoriesWithTheirProtocols)
{
    const int g300 = int(exchange::distanceEntries().indexOf(QStringLiteral("Gewehr 300m")));
    // Each line tries one rule: blanks around a number, an empty field, a short line, a club
    // number given twice, a club number the database lacks (999), and a heading line both at the
    // top and at the end. The lines for 2.5 and 3.5 show the rounding of halves to the even
    // number, to 2 and 4.
    const QString file = write(QStringLiteral("kat.csv"),
                               {QStringLiteral("verein;kt;name"),
                                categoryLine(QStringLiteral("100"), {"2.5", "1"}),
                                categoryLine(QStringLiteral("200"), {" 3 "}),
                                categoryLine(QStringLiteral("400"), {"", "2"}),
                                QStringLiteral("500;short"),
                                categoryLine(QStringLiteral("600"), {"3.5"}),
                                categoryLine(QStringLiteral("700"), {"2"}),
                                categoryLine(QStringLiteral("700"), {"4"}),
                                categoryLine(QStringLiteral("999"), {"1"}),
                                QStringLiteral("Vereinsnr;Kt;Verein;Jahr-3;Jahr-2;Jahr-1;Durchschnitt;A")});
    const auto primary = exchange::importSectionCategories(*gConnection, file, g300, false);
    EXPECT_FALSE(primary.noSections);
    // A section for which the file yields no number falls to category 5 with ssv 0, whether its
    // line is missing (300), empty in field 8 (400) or too short (500). Of the two lines for 700
    // the later one wins, so 2 gives way to 4. Of the two sections numbered 600 the first takes
    // the category and the second counts as missing.
    EXPECT_EQ(rows("SELECT verein, ligaID, ligaSekID, ssv FROM sektion ORDER BY sektionID"),
              QStringList({"100|2|5|-1", "200|3|3|-1", "300|5|5|0", "400|5|5|0", "500|5|5|0", "600|4|5|-1", "600|5|5|0",
                           "700|4|5|-1"}));
    EXPECT_EQ(primary.protocol,
              QStringLiteral("Import réussi\r\n********************\r\n\r\n"
                             "Les sections suivantes n'ont pas pu être actualisées car elle manquent au fichier CSV:\r\n\r\n"
                             "300  Gamma\r\n400  Delta\r\n500  Epsilon\r\n600  Zeta bis\r\n\r\n"));

    // Secondary: the primary category stays, ssv is only set.
    const auto secondary = exchange::importSectionCategories(*gConnection, file, g300, true);
    // This run starts from the result of the first one. The file's numbers now go to ligaSekID:
    // Alpha gets 2 there and keeps ligaID 2 from before. Sections without a number, such as 300,
    // keep the values they had, ssv 0 included.
    EXPECT_EQ(rows("SELECT verein, ligaID, ligaSekID, ssv FROM sektion ORDER BY sektionID"),
              QStringList({"100|2|2|-1", "200|3|3|-1", "300|5|5|0", "400|5|5|0", "500|5|5|0", "600|4|4|-1", "600|5|5|0",
                           "700|4|4|-1"}));
    EXPECT_EQ(secondary.protocol, QStringLiteral("Import réussi\r\n********************\r\n\r\n"
                                                 "Sections avec la catégorie secondaire:\r\n\r\n"
                                                 "100  Alpha\r\n200  Beta\r\n600  Zeta\r\n700  Eta\r\n\r\n"));
}

TEST_F(SectionCsvTest, TheWindowShowsTheProtocolAndReloadsTheSectionList)
{
    frmmirel window;
    const QString file = write(QStringLiteral("kat.csv"), {categoryLine(QStringLiteral("100"), {"2"})});
    ui.answerFile(file);
    ui.answer(ui::Answer::OK);
    // Runs while the window is open, called from inside the menu function below; it therefore has
    // to be registered before that call.
    ui.onModal([](QDialog& d) {
        auto& f = static_cast<frmImportSektion&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Import section"));
        EXPECT_FALSE(f.Frame1->isEnabled());
        f.cmdImport_Click(); // no distance chosen
        // Entry 2 reads field 8, the one field categoryLine fills here; the bad-line test relies
        // on the same index.
        f.cboKategorie->setCurrentIndex(2);
        f.cmdImport_Click();
        EXPECT_TRUE(f.Frame1->isEnabled());
        // The protocol separates its lines with CR LF, but a QPlainTextEdit hands its text back
        // with a bare LF, so the expected strings here use LF.
        EXPECT_TRUE(f.txtMeldung->toPlainText().startsWith(QStringLiteral("Import réussi\n")));
        EXPECT_TRUE(f.txtMeldung->toPlainText().contains(QStringLiteral("\n700  Eta\n")));
        return 1;
    });
    mnuDatSektionskat_Click();
    // The single box belongs to the click without a distance. A successful category import reports
    // in txtMeldung and opens no box.
    EXPECT_EQ(ui.messageTexts(), QStringList({QStringLiteral("Veuillez sélectionner une catégorie!")}));
    EXPECT_EQ(settings::get(setting::LastPath), QDir(folder).absolutePath() + QStringLiteral("/"));
    // Every section keeps a category with a row: the list shows all eight.
    EXPECT_EQ(window.lstSektion->topLevelItemCount(), 8);
}

TEST_F(SectionCsvTest, ABadLineFiveChangesNothing)
{
    // One refused file: averages selects which of the two imports runs, line5 is the bad line, and
    // detail is the message text after the line number. The value 2147483648 is one more than the
    // largest signed 32-bit number.
    struct Case {
        const char* what;
        bool averages;
        QString line5;
        QString detail;
    };
    const std::vector<Case> cases = {
        {"category letter", false, categoryLine(QStringLiteral("100"), {"A"}),
         QStringLiteral("la catégorie « A » n'est pas un nombre entier.")},
        {"category beyond 32 bits", false, categoryLine(QStringLiteral("100"), {"2147483648"}),
         QStringLiteral("la catégorie « 2147483648 » n'est pas un nombre entier.")},
        {"category without row", false, categoryLine(QStringLiteral("100"), {"7"}),
         QStringLiteral("aucune catégorie de section n'a le numéro 7.")},
        {"count letter", true, QStringLiteral("100;;Alpha;1;x;3;4;"),
         QStringLiteral("le nombre « x » du champ 5 n'est pas un nombre entier.")},
    };
    for (const Case& c : cases) {
        const QString file = write(QStringLiteral("bad.csv"),
                                   {categoryLine(QStringLiteral("200"), {"1"}), QStringLiteral("200;;Beta;1;2;3;4;"),
                                    QStringLiteral("verein"), categoryLine(QStringLiteral("700"), {"2"}), c.line5});
        const QStringList before = dump();
        // Drops the messages of the previous case; without it the comparison below would find them
        // as well.
        ui.clear();
        ui.answerFile(file);
        ui.answer(ui::Answer::OK);
        if (c.averages) {
            ui.onModal([](QDialog& d) {
                static_cast<frmImportSK&>(d).cmdImport_Click();
                return 1;
            });
            mnuDatTeilnhemer_Click();
        } else {
            ui.onModal([](QDialog& d) {
                auto& f = static_cast<frmImportSektion&>(d);
                f.cboKategorie->setCurrentIndex(2);
                f.cmdImport_Click();
                EXPECT_FALSE(f.Frame1->isEnabled());
                return 1;
            });
            mnuDatSektionskat_Click();
        }
        EXPECT_EQ(ui.messageTexts(),
                  QStringList({QStringLiteral("Le fichier Import ne peut pas être traité!\r\nFichier bad.csv, ligne 5: ")
                               + c.detail}))
            << c.what;
        EXPECT_EQ(dump(), before) << c.what;
        // The folder is remembered after a successful import, so here the setting must still be
        // empty.
        EXPECT_EQ(settings::get(setting::LastPath), QString()) << c.what;
    }
}

// What a CSV file reads as: windows-1252 or UTF-8 (its mark dropped), the Ctrl+Z bytes at its end
// dropped with the line ends after or between them; a UTF-8 file with a byte outside its sequences
// is refused.
TEST(CsvText, ReadsWindows1252AndUtf8AndDropsTheMarkAndAnEndingCtrlZ)
{
    const QString folder = testenv::freshDir(QStringLiteral("csvtext"));
    // In UTF-8 the second bytes of Á, Í, Ï, Ð and Ý are 81, 8D, 8F, 90 and 9D, the five values
    // windows-1252 leaves unassigned. These letters thus test the telling apart of the two
    // encodings harder than ü or é would.
    const QString names = QStringLiteral("100;ÁÍÏÐÝ;Zürich");
    const QByteArray utf8 = names.toUtf8() + "\r\n200;Société\r\n";
    const QByteArray ansi = shell::toWindows1252(names + QStringLiteral("\r\n200;Société\r\n"), shell::Unmappable::QuestionMark);
    const QStringList both = {names, QStringLiteral("200;Société")};
    // Raw bytes and what they must read as. In "Ctrl+Z inside" text follows the 1A byte, so it is
    // no end mark and is refused; the literal is split there because the digits of 300 would
    // otherwise be taken into the hex escape. In the last case C3 opens a two-byte sequence, but
    // the next byte, an opening bracket, cannot continue it.
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList lines; // empty: refused with `refused`
        QString refused;
    } cases[] = {
        {"ansi", ansi, both, {}},
        {"utf8", utf8, both, {}},
        {"utf8 with its mark", "\xEF\xBB\xBF" + utf8, both, {}},
        {"Ctrl+Z", ansi + "\x1a", both, {}},
        {"Ctrl+Z CR LF", "\xEF\xBB\xBF" + utf8 + "\x1a\r\n", both, {}},
        {"Ctrl+Z LF", ansi + "\x1a\n", both, {}},
        {"Ctrl+Z twice", ansi + "\x1a\x1a", both, {}},
        {"Ctrl+Z, line ends and Ctrl+Z", ansi + "\x1a\r\n\x1a\r\n", both, {}},
        {"Ctrl+Z inside", ansi + "\x1a" + "300;x\r\n", {},
         QStringLiteral("Fichier f.csv, ligne 3: l'octet 1A n'est pas un caractère de texte. Ce fichier n'est pas un "
                        "fichier CSV.")},
        {"utf8 mark with a stray byte", "\xEF\xBB\xBF" + utf8 + "300;\xC3(\r\n", {},
         QStringLiteral("Fichier f.csv, ligne 3: l'octet C3 n'est pas un caractère de texte. Ce fichier n'est pas un "
                        "fichier CSV.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QDir(folder).filePath(QStringLiteral("f.csv"));
        // The bytes are written with QFile and without text mode, so that marks, line ends and
        // Ctrl+Z reach the disk unchanged. Truncate matters because the cases share one file name.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        if (c.lines.isEmpty()) {
            // Caught by hand and not with EXPECT_THROW, because the text of the exception is
            // compared too.
            try {
                exchange::readCsvFile(file, false);
                ADD_FAILURE() << "read";
            } catch (const exchange::CsvFileError& e) {
                EXPECT_EQ(e.detail(), c.refused);
            }
            continue;
        }
        EXPECT_EQ(exchange::readCsvFile(file, false), c.lines);
    }
}

// Both imports take a UTF-8 file with its byte-order mark, names beyond Latin-1's lower half and
// a Ctrl+Z and line end at its end: the club number of the first line is found.
TEST_F(SectionCsvTest, BothImportsReadAUtf8File)
{
    const int g300 = int(exchange::distanceEntries().indexOf(QStringLiteral("Gewehr 300m")));
    // The QFile is closed when the lambda returns, so the bytes are on disk before an import opens
    // the path.
    const auto utf8File = [this](const QString& name, const QStringList& lines) {
        const QString p = QDir(folder).filePath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n\x1a\r\n");
        return p;
    };
    const QString categories = utf8File(QStringLiteral("kat.csv"),
                                        {QStringLiteral("100;VD;Tir Á Í Ï Ð Ý;4;5;6;7;2"),
                                         QStringLiteral("700;VD;Zürich;4;5;6;7;3")});
    exchange::importSectionCategories(*gConnection, categories, g300, false);
    EXPECT_EQ(rows("SELECT verein, ligaID, ssv FROM sektion WHERE sektionID IN (1, 8) ORDER BY sektionID"),
              QStringList({"100|2|-1", "700|3|-1"}));

    // Fields 4 to 6 hold the three years and field 7 the average.
    const QString averages = utf8File(QStringLiteral("moyenne.csv"), {QStringLiteral("100;;Tir Á Í Ï Ð Ý;1;2;3;4"),
                                                                      QStringLiteral("700;;Zürich;5;6;7;8")});
    exchange::importParticipantAverages(*gConnection, averages);
    EXPECT_EQ(rows("SELECT verein, JahrA, JahrB, JahrC, durchschnitt FROM sektion WHERE sektionID IN (1, 8)"
                   " ORDER BY sektionID"),
              QStringList({"100|1|2|3|4", "700|5|6|7|8"}));
}

TEST_F(SectionCsvTest, TheAverageExportReadBackRestoresTheValues)
{
    // With club number 20 the expected order 100, 20, 300 differs from the numeric one, where 20
    // would come first.
    gConnection->executeScript(QStringLiteral("UPDATE sektion SET verein = '20' WHERE sektionID = 2;"));
    const QString file = QDir(folder).filePath(QStringLiteral("moyenne.csv"));
    ui.answerFile(file);
    mnuDatExpTeilnehmer_Click();
    EXPECT_TRUE(ui.messages().empty());
    const QStringList lines = shell::readLines(file, shell::Encoding::Windows1252);
    // NULL is exported as an empty field, as the line of Delta shows, and each data line ends with
    // a semicolon.
    EXPECT_EQ(lines, QStringList({exchange::kAverageHeader, "100;;Alpha;10;11;12;11;", "20;;Beta;20;21;22;21.5;",
                                  "300;;Gamma;30;31;32;12.5;", "400;;Delta;;;;;", "500;;Epsilon;50;50;50;50;",
                                  "600;;Zeta;60;60;60;60;", "600;;Zeta bis;61;61;61;61;", "700;;Eta;70;70;70;70;"}));
    EXPECT_EQ(settings::get(setting::LastPath), QDir(folder).absolutePath() + QStringLiteral("/"));

    // Sets values that differ from the exported ones. The average 5 makes it visible that a
    // section the file does not reach ends at 0: Zeta bis goes from 5 to 0.
    gConnection->executeScript(QStringLiteral("UPDATE sektion SET JahrA = 0, JahrB = 0, JahrC = 0, durchschnitt = 5 "
                                              "WHERE sektionID <> 4;"));
    const auto r = exchange::importParticipantAverages(*gConnection, file);
    // 21.5 and 12.5 come back half to even; both lines of 600 go to its first section, the second
    // keeps average 0.
    EXPECT_EQ(rows("SELECT verein, JahrA, JahrB, JahrC, durchschnitt FROM sektion ORDER BY sektionID"),
              QStringList({"100|10|11|12|11", "20|20|21|22|22", "300|30|31|32|12", "400|NULL|NULL|NULL|0",
                           "500|50|50|50|50", "600|61|61|61|61", "600|0|0|0|0", "700|70|70|70|70"}));
    EXPECT_EQ(r.protocol, QStringLiteral("Les sections suivantes ont la moyenne de participants=0:\r\n\r\n"
                                         "400  Delta\r\n600  Zeta bis\r\n"));
}

TEST_F(SectionCsvTest, AverageImportLinesAndMessages)
{
    frmmirel window;
    // An empty year leaves the stored one, an empty average becomes 0, and a later line of the
    // same club overrides: 700 first gets 12.5, then year 7 and 13.5, which rounds to 14. The last
    // line must be recognised as a heading, since its letters would be refused as numbers.
    const QString file = write(QStringLiteral("m.csv"), {QStringLiteral("100;;Alpha;1;2;3;"),
                                                         QStringLiteral("700;;Eta;;;;12.5"),
                                                         QStringLiteral("700;;Eta;7;;;13.5"),
                                                         QStringLiteral("vereinsnr;x;y;a;b;c;d")});
    ui.answerFile(file);
    // One answer for each click on Import, as each ends with its own closing message.
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::OK);
    ui.onModal([](QDialog& d) {
        auto& f = static_cast<frmImportSK&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Import moyenne des participants sur 3 ans"));
        f.cmdImport_Click();
        f.cmdImport_Click(); // again: a second protocol below the first
        EXPECT_TRUE(f.Frame1->isEnabled());
        EXPECT_EQ(f.txtMeldung->toPlainText().count(QStringLiteral("Les sections suivantes")), 2);
        return 1;
    });
    mnuDatTeilnhemer_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList({QStringLiteral("Saisie de la moyenne de participants terminée!"),
                                              QStringLiteral("Saisie de la moyenne de participants terminée!")}));
    EXPECT_EQ(rows("SELECT verein, JahrA, JahrB, JahrC, durchschnitt FROM sektion WHERE sektionID IN (1, 8)"),
              QStringList({"100|1|2|3|0", "700|7|70|70|14"}));
    EXPECT_EQ(window.lstSektion->topLevelItemCount(), 8);

    // No section at all: told, then the closing message; nothing changes.
    gConnection->executeScript(QStringLiteral("DELETE FROM sektion;"));
    ui.clear();
    ui.answerFile(file);
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::OK);
    ui.onModal([](QDialog& d) {
        static_cast<frmImportSK&>(d).cmdImport_Click();
        return 1;
    });
    mnuDatTeilnhemer_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList({QStringLiteral("Pas de sections disponibles. Veuillez d'abord saisir les tireurs!"),
                                              QStringLiteral("Saisie de la moyenne de participants terminée!")}));
}

TEST_F(SectionCsvTest, AFailingAverageExportIsToldOnceAndLeavesNoFile)
{
    // A file in a folder that does not exist cannot be written.
    const QString target = QDir(folder).filePath(QStringLiteral("fehlt/moyenne.csv"));
    ui.answerFile(target);
    ui.answer(ui::Answer::OK);
    mnuDatExpTeilnehmer_Click();
    // An ASSERT, because the lines below index the first message.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("Erreur avec l'exportation!\r\n")));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::None);
    EXPECT_EQ(ui.messages()[0].buttons, ui::Buttons::OK);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(settings::get(setting::LastPath), QString());

    // Cancelled: nothing at all.
    ui.clear();
    // An empty path stands for a file dialog that was cancelled.
    ui.answerFile(QString());
    mnuDatExpTeilnehmer_Click();
    EXPECT_TRUE(ui.messages().empty());
}
