/*
 * Checks the import of shooters from a file of fixed-width records: reading and refusing files,
 * mapping the file's weapons and ammunition to those of the database, and finding, updating or
 * adding shooters. A file is first read as a whole by readShooterFile, then written by
 * importShooterFile with the chosen mapping; the window frmImportSchuetzen drives both and is
 * followed by a recount of the age categories. Tests call the two functions directly or open the
 * window through its menu function, with the answers queued on ui in the order the boxes appear.
 */
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/ExchangeState.h"
#include "exchange/ImportMapping.h"
#include "exchange/ImportSchuetzen.h"
#include "exchange/ShooterImport.h"
#include "platform/db/Connection.h"
#include "platform/db/StationList.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "platform/widgets/CellGrid.h"
#include "records/ExerciseState.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// What the golden shooter file was written from (the export tests' database, its shooters part).
const char* kSource = R"sql(
DELETE FROM munition; DELETE FROM gewehr; DELETE FROM sektion; DELETE FROM schuetzen;
INSERT INTO munition (munID, description, kaliber, preis) VALUES (1, 'GP 11', 7.5, 0.45), (2, 'GP 90', 5.56, 0.5),
    (3, 'Pistole 9mm', 9, 0.3);
INSERT INTO gewehr (gewehrID, description, kategorieID, munID, faktor) VALUES (1, 'Karabiner 31', 4, 1, 100),
    (2, 'Fass 90', 1, 2, 100), (3, 'Pistole 75', 1, 3, 100), (4, 'Standardgewehr', 1, 1, 95);
INSERT INTO sektion (sektionID, description, verein, ligaID, ligaSekID, durchschnitt, JahrA, JahrB, JahrC, ssv)
    VALUES (1, 'Müller & Söhne', '1.23.4567', 1, 5, 91.5, 20, 21, 19, -1), (2, 'Tell Altdorf', '1.04.0001', 2, 5, NULL, 8, 9, 10, 0);
INSERT INTO schuetzen (UserID, lizenzNo, namen, vorname, adresse, Ort, geb, mann, lizenz, club, aktiv, gewehrID, sektionID,
    typ, AHVA, AHVB, AHVC, AHVD, einteilung, offen) VALUES
    (1, '111111', 'Muster', 'Hans', NULL, 'Zürich', '1970-03-05 00:00:00', -1, -1, -1, -1, 1, 1, 'E', '756', '1234', '5678', '97', 'Zug 3', -1),
    (2, '222222', 'Keller', 'Anna', 'Dorfstr. 2', 'Uster', '1985-11-20 00:00:00', 0, 0, -1, 0, 2, 1, 'V', NULL, NULL, NULL, NULL, NULL, 0),
    (3, '333333', 'Tell', 'Walter', 'Platz 1', 'Altdorf', NULL, -1, -1, 0, -1, 2, 2, NULL, NULL, NULL, NULL, NULL, NULL, 0),
    (4, '444444', 'Ohne', 'Resultat', 'Weg 4', 'Altdorf', '2001-01-01 00:00:00', -1, 0, 0, 0, 2, 2, NULL, NULL, NULL, NULL, NULL, NULL, 0);
)sql";

// These four queries compare two databases by content. They select no row ids and show references
// by description or club number, because an import may number its rows differently from the
// source.
const char* kSections = "SELECT description, verein, ligaID, ssv, JahrA, JahrB, JahrC, ligaSekID FROM sektion ORDER BY verein";
const char* kAmmunition = "SELECT description, kaliber, preis FROM munition ORDER BY description";
// The LEFT JOIN keeps a weapon without ammunition in the result, so a lost reference shows as NULL
// and not as a missing line.
const char* kWeapons = "SELECT g.description, g.kategorieID, g.faktor, m.description FROM gewehr g LEFT JOIN munition m "
                       "ON m.munID = g.munID ORDER BY g.description";
// Ordered by licence and club number, since one licence may occur in two sections.
const char* kShooters
    = "SELECT s.lizenzNo, namen, vorname, adresse, Ort, geb, mann, frau, lizenz, club, jung, aktiv, passiv, k.verein, "
      "g.description, s.ssv, b, typ, AHVA, AHVB, AHVC, AHVD, einteilung, grade, pflichtig300m, beitragop300m, "
      "beitragfs300m, pflichtig25m, beitragop25m, beitragfs25m, subof, beitragop50m, beitragfs50m, offen "
      "FROM schuetzen s LEFT JOIN sektion k ON k.sektionID = s.sektionID LEFT JOIN gewehr g ON g.gewehrID = s.gewehrID "
      "ORDER BY s.lizenzNo, k.verein";

// Fixture with two databases: path receives the imports through gConnection, source can be filled
// with the data a file was written from. The program folder with the mapping files is separate
// from the folder of the import files.
class ShooterImportTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        path = testenv::emptyDatabase();
        gConnection = std::make_shared<db::Connection>(path);
        // Clears the tables an import deals with, so that the counts and rows in the tests come
        // from what they insert themselves.
        gConnection->executeScript(QStringLiteral(
            "DELETE FROM munition; DELETE FROM gewehr; DELETE FROM sektion; DELETE FROM schuetzen; DELETE FROM meldungen;"));
        source = testenv::emptyDatabase();
        folder = testenv::freshDir(QStringLiteral("import"));
        // The mapping files of the tests lie in a program folder of their own.
        programDir = testenv::freshDir(QStringLiteral("program"));
        // Points the program at the test's own folder before a window looks for its mapping files
        // there. Both files have to exist, even if empty: a missing one makes the window close
        // with a message.
        qputenv("VANTREL_PROGRAM_DIR", programDir.toUtf8());
        mapping(exchange::kMapMunition, {});
        mapping(exchange::kMapWaffen, {});
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so the variable would otherwise reach the
        // tests that run afterwards.
        qunsetenv("VANTREL_PROGRAM_DIR");
        testenv::UiTest::TearDown();
    }
    void mapping(const QString& name, const QStringList& lines)
    {
        shell::writeLines(QDir(programDir).filePath(name), lines);
    }
    QString write(const QString& name, const QStringList& lines)
    {
        const QString p = QDir(folder).filePath(name);
        shell::writeLines(p, lines);
        return p;
    }
    QStringList rows(const char* sql) { return testenv::queryRows(path, QString::fromLatin1(sql)); }
    // The rows of the five tables in one list. Equal dumps before and after show that a refused
    // import has left no section, ammunition, weapon or shooter behind.
    QStringList dump()
    {
        QStringList out;
        for (const char* t : {"sektion", "meldungen", "munition", "gewehr", "schuetzen"})
            out << testenv::queryRows(path, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromLatin1(t)));
        return out;
    }
    // Imports through the window's road, every row assigned "create" where the prefill left it empty.
    int importAll(const QString& file)
    {
        ui.answerFile(file);
        ui.onModal([](QDialog& d) {
            auto& f = static_cast<frmImportSchuetzen&>(d);
            // Row 0 is the heading. Column 5 shows the assigned entry and column 4 holds its
            // database id, with 0 for a new one; both are set together, as a choice in the list
            // does. Rows the prefill has already assigned keep their entry.
            for (ui::CellGrid* g : {f.flexMun, f.flexWaffen})
                for (int r = 1; r < g->rowCount(); ++r)
                    if (g->textMatrix(r, 5).isEmpty()) {
                        g->setTextMatrix(r, 4, QStringLiteral("0"));
                        g->setTextMatrix(r, 5, exchange::kCreateNew);
                    }
            f.cmdImport_Click();
            return 1;
        });
        mnuExtImpSchuetzen_Click();
        // Set by the import that ran inside the modal window; it is the number of shooters taken
        // from the file.
        return gAnzDatensaetze;
    }
    QString path, source, folder, programDir;
};

// A shooter record from named values (the rest empty), cut to `length` characters when given.
QString shooterLine(const std::map<QString, db::Value>& values, int length = -1)
{
    // The values are put in the order of the layout of record 12, because writeRecord takes them
    // by position. A key that matches no field of the layout is silently ignored, so a misspelt
    // name yields an empty field and no error.
    const exchange::Layout& l = *exchange::layoutOf(12);
    std::vector<db::Value> v;
    for (const exchange::Field& f : l.fields) {
        const auto it = values.find(f.name);
        v.push_back(it == values.end() ? db::Value() : it->second);
    }
    const QString line = exchange::writeRecord(12, v);
    return length < 0 ? line : line.left(length);
}

QString sectionLine(qint64 id, const QString& name, const QString& club)
{
    // The values stand in the field order of record 10; name and club are the two that the tests
    // vary.
    return exchange::writeRecord(10, {id, 1, name, club, 0, 0, 0, 0, 0, 5});
}

// A weapon record and the ammunition record it refers to. The weapon's number starts at column 4
// and its munID at column 73; that munID 1 is the number of the ammunition within the file, not a
// database id. The columns are fixed, so tests that alter these lines replace text by text of the
// same length, such as Fass 90 by Fass 57.
const QString kWeapon = QStringLiteral("11+00000000000100000000000100100                                 Fass 90000000000001");
const QString kAmmo = QStringLiteral("13+000000000001        5.56         0.5                         GP 90");

} // namespace

TEST(ImportMapping, PrefillTakesTheExactEntryElseTheLastPairThatNamesOne)
{
    // The expected results are indexes into this list, with the create entry at 0 and GP 90 at 3;
    // -1 means that nothing fits.
    const QStringList entries = {exchange::kCreateNew, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("GP 90")};
    using P = std::vector<exchange::MappingPair>;
    struct Case {
        const char* what;
        QString file;
        P pairs;
        int expected;
    };
    // An exact entry beats a pair, so GP 90 gives 3 although a pair leads to A. Otherwise the
    // pairs are searched for the last one whose target exists: X;A and X;B give 2, but X;A and X;C
    // give 1, because C is no entry. The comparison respects case and blanks.
    const std::vector<Case> cases = {
        {"exact", "GP 90", {{"GP 90", "A"}}, 3},
        {"no blank", "GP90", {}, -1},
        {"case counts", "gp 90", {}, -1},
        {"a pair bridges", "GP90", {{"GP90", "GP 90"}}, 3},
        {"X;A then X;B, both exist", "X", {{"X", "A"}, {"X", "B"}}, 2},
        {"X;A then X;B, only A exists", "X", {{"X", "A"}, {"X", "C"}}, 1},
        {"a pair naming no entry", "X", {{"X", "Z"}}, -1},
        {"a line without ';'", "X", {{"X", ""}}, -1},
        {"the create entry", "(Etablir à nouveau)", {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exchange::prefillEntry(c.file, entries, c.pairs), c.expected) << c.what;
    // Fields are counted from 1, and a field the line does not have comes back empty.
    EXPECT_EQ(exchange::mappingField(QStringLiteral("X"), 2), QString());
    EXPECT_EQ(exchange::mappingField(QStringLiteral("X;B"), 2), QStringLiteral("B"));
}

TEST_F(ShooterImportTest, TheGoldenFileGivesBackItsSectionsAmmunitionWeaponsAndShooters)
{
    const QString golden = testenv::sourcePath(QStringLiteral("exchange/golden/tireurs.qxs"));
    {
        // The block closes this connection before the file is imported and the source is queried.
        db::Connection c(source);
        c.executeScript(QString::fromUtf8(kSource));
    }
    // Walter Tell has no birth date: the recount after the import says so.
    ui.answer(ui::Answer::OK);
    // Nothing in the database matches yet, so importAll assigns the create entry to each weapon
    // and ammunition.
    EXPECT_EQ(importAll(golden), 4);
    // The same query runs on both databases, so the expected rows come from the source data and
    // need not be repeated here.
    for (const char* sql : {kSections, kAmmunition, kWeapons, kShooters})
        EXPECT_EQ(rows(sql), testenv::queryRows(source, QString::fromLatin1(sql))) << sql;
    // The file carries the participant average with its fraction, and none as none.
    EXPECT_EQ(rows("SELECT durchschnitt FROM sektion ORDER BY verein"), QStringList({"NULL", "91.5"}));
    // Every new section is registered for every exercise: none here.
    EXPECT_EQ(settings::get(setting::LastPath), QFileInfo(golden).absolutePath() + QStringLiteral("/"));

    // Again: every entry is found by its name now, and nothing changes.
    const QStringList before = dump();
    // This time the test assigns nothing in the grids: the names created by the first import must
    // be enough for the prefill, or the mapping check would stop the import.
    ui.answerFile(golden);
    ui.answer(ui::Answer::OK);
    ui.onModal([](QDialog& d) {
        static_cast<frmImportSchuetzen&>(d).cmdImport_Click();
        return 1;
    });
    mnuExtImpSchuetzen_Click();
    EXPECT_EQ(gAnzDatensaetze, 4);
    EXPECT_EQ(dump(), before);
}

TEST_F(ShooterImportTest, TheMappingCheckNamesEveryUnassignedRowInOneBoxAndWritesNothing)
{
    // Gives the prefill a match for weapon row 1. Rows 2 and 3 and the ammunition have none and
    // must be named.
    gConnection->execute(QStringLiteral("INSERT INTO gewehr (description) VALUES ('Fass 90')"));
    const QString file = write(QStringLiteral("t.qxs"),
                               {sectionLine(1, "Club", "1.1"), kAmmo, kWeapon,
                                QStringLiteral("11+00000000000200000000000100100                                 Fass 57000000000001"),
                                QStringLiteral("11+00000000000300000000000100100                                 Fass 58000000000001"),
                                shooterLine({{"lizenzNo", "1"}, {"namen", "A"}, {"verein", "1.1"}, {"gewehrID", 1}})});
    const QStringList before = dump();
    ui.answerFile(file);
    ui.onModal([](QDialog& d) {
        auto& f = static_cast<frmImportSchuetzen&>(d);
        EXPECT_EQ(f.flexWaffen->textMatrix(1, 5), QStringLiteral("Fass 90"));
        // The refused import leaves the window open so that the mapping can be completed; the test
        // then leaves through Cancel.
        f.cmdImport_Click();
        EXPECT_FALSE(f.closed());
        f.cmdCancel_Click();
        return 0;
    });
    ui.answer(ui::Answer::OK);
    mnuExtImpSchuetzen_Click();
    // The weapons come before the ammunition, and the line numbers are rows of the respective
    // grid, not lines of the file: the ammunition is row 1 of its own grid.
    EXPECT_EQ(ui.messageTexts(), QStringList({"Ligne 2: Attribution des armes pas définie!\r\n"
                                              "Ligne 3: Attribution des armes pas définie!\r\n"
                                              "Ligne 1: Attribution des munitions pas définie!\r\n"}));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(gAnzDatensaetze, 0);
}

// On a template opened as a database the import is refused once, with the read-only message; the
// window's Cancel then closes it without a second word, and the file stays as it was.
TEST_F(ShooterImportTest, OnATemplateTheRefusalIsToldOnce)
{
    const QString file = write(QStringLiteral("t.qxs"), {sectionLine(1, "Club", "1.1"),
                                                         shooterLine({{"lizenzNo", "1"}, {"namen", "A"}, {"verein", "1.1"}})});
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (namen) VALUES ('Sans code')"));
    // The connection is closed before the database file is copied, so that the copy holds the row
    // just inserted.
    gConnection.reset();
    const QString templ = QDir(folder).filePath(QStringLiteral("modele.qxm"));
    ASSERT_TRUE(QFile::copy(path, templ));
    const QByteArray before = testenv::fileHash(templ);
    // The menu function works on gConnection, so exchanging it for a read-only one is all the test
    // needs to bring about the refusal.
    gConnection = db::Connection::open(templ, db::Connection::Mode::ReadOnly);
    ui.answerFile(file);
    // After the refusal the window is still open. Cancel must close it without a further box,
    // which the count of one message below confirms.
    ui.onModal([](QDialog& d) {
        auto& f = static_cast<frmImportSchuetzen&>(d);
        f.cmdImport_Click();
        EXPECT_FALSE(f.closed());
        f.cmdCancel_Click();
        return 0;
    });
    ui.answer(ui::Answer::OK);
    mnuExtImpSchuetzen_Click();
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts().front().contains(QStringLiteral("elle est ouverte en lecture seule")))
        << ui.messageTexts().front().toStdString();
    // Closes the template before its bytes are compared.
    gConnection.reset();
    EXPECT_EQ(testenv::fileHash(templ), before);
}

TEST_F(ShooterImportTest, ShootersAreUpdatedByLicenceAndSectionAndAddedOtherwise)
{
    // Both stored shooters belong to section 1. Licence 500 occurs in the file for both clubs,
    // which shows that licence and section together identify a shooter.
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO sektion (sektionID, description, verein) VALUES (1, 'Eins', '1.1'), (2, 'Zwei', '2.2');"
        "INSERT INTO schuetzen (UserID, lizenzNo, namen, sektionID, barcode, alterskatid, Edit, adresse, AHVA, einteilung, offen)"
        " VALUES (10, '500', 'Alt', 1, 4711, 3, '2020-01-01 10:00:00', 'Weg 1', '756', 'Zug 1', -1),"
        " (20, '600', 'Kurz', 1, 4712, 2, '2020-01-02 10:00:00', 'Weg 2', '756', 'Zug 2', -1);"));
    // The line carries no address, and its AHVA, einteilung and offen differ from the stored
    // values. With a length given it is cut there, which removes the later fields altogether
    // instead of leaving them empty.
    const auto line = [](const char* licence, const char* club, const char* name, int length = -1) {
        return shooterLine({{"lizenzNo", licence}, {"namen", name}, {"verein", club}, {"gewehrID", 1}, {"mann", -1},
                            {"AHVA", "111"}, {"einteilung", "Zug 9"}, {"offen", 0}},
                           length);
    };
    const QString p = write(QStringLiteral("u.qxs"),
                            {kAmmo, kWeapon, line("500", "2.2", "Andere Sektion"), line("500", "1.1", "Erst"),
                             line("600", "1.1", "Kurz neu", 254)});
    const exchange::ShooterFile file = exchange::readShooterFile(*gConnection, p);
    // The mapping lists weapons first and ammunition second, one id per record of the file; 0
    // creates a new row. The call does without the window and its recount, so the new shooter
    // still has no alterskatid. The time passed in ends up in the Edit column of the new weapon.
    const auto result = exchange::importShooterFile(*gConnection, file, {{0}, {0}}, QDateTime({2024, 5, 1}, {8, 30}));
    EXPECT_EQ(result.shooters, 3);
    // The database chooses this id, so it is inserted into the expected rows instead of being
    // written as a fixed number.
    const qint64 weapon = result.weaponIds.at(0);
    // The other section's licence gives a new shooter; ours keep id, barcode, age category and stamp;
    // an empty address keeps the stored one; a line of 254 characters leaves AHV ... offen as they
    // were.
    EXPECT_EQ(rows("SELECT UserID, namen, sektionID, gewehrID, barcode, alterskatid, Edit, adresse, AHVA, einteilung, offen, mann "
                   "FROM schuetzen ORDER BY UserID"),
              QStringList({QStringLiteral("10|Erst|1|%1|4711|3|2020-01-01 10:00:00|Weg 1|111|Zug 9|0|-1").arg(weapon),
                           QStringLiteral("20|Kurz neu|1|%1|4712|2|2020-01-02 10:00:00|Weg 2|756|Zug 2|-1|-1").arg(weapon),
                           QStringLiteral("21|Andere Sektion|2|%1|NULL|NULL|NULL|NULL|111|Zug 9|0|-1").arg(weapon)}));
    // Each typed value replaced is named (a flag that was not set counts as none).
    EXPECT_EQ(result.replaced,
              QStringList({"Erst (licence 500): Nom « Alt » remplacé par « Erst »; Numéro AVS 1 « 756 » remplacé par « 111 »; "
                           "Incorporation « Zug 1 » remplacé par « Zug 9 »; Catégorie ouverte « Oui » remplacé par « Non ».",
                           "Kurz neu (licence 600): Nom « Kurz » remplacé par « Kurz neu »."}));
    // The new weapon points at the ammunition created with it and carries the time of the import.
    EXPECT_EQ(rows("SELECT g.description, m.description, g.Edit FROM gewehr g JOIN munition m ON m.munID = g.munID"),
              QStringList({"Fass 90|GP 90|2024-05-01 08:30:00"}));
}

// A record without licence number names its shooter by name, first name and birth date within his
// section: four people without a licence stay four, the member typed by hand among them keeps his
// row, a record with a licence number none has finds the same person typed without one, and a
// field the file leaves empty keeps what was typed.
TEST_F(ShooterImportTest, ShootersWithoutLicenceAreFoundByNameFirstNameAndBirthDate)
{
    // Row 12 is the same person as row 10 but in section 2. The file names club 1.1, so row 12
    // must come out unchanged.
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO sektion (sektionID, description, verein) VALUES (1, 'Eins', '1.1'), (2, 'Zwei', '2.2');"
        "INSERT INTO schuetzen (UserID, lizenzNo, namen, vorname, geb, sektionID, adresse, Ort, barcode) VALUES"
        " (10, '', 'Hand', 'Typed', '1980-01-02 00:00:00', 1, 'Weg 1', 'Bern', 4711),"
        " (11, NULL, 'Noch', 'Einer', NULL, 1, NULL, 'Thun', 4712),"
        " (12, NULL, 'Hand', 'Typed', '1980-01-02 00:00:00', 2, NULL, NULL, 4713);"));
    auto person = [](const char* licence, const char* namen, const char* vorname, const db::Value& geb, const char* ort) {
        return shooterLine({{"lizenzNo", licence}, {"namen", namen}, {"vorname", vorname}, {"geb", geb}, {"Ort", ort},
                            {"verein", "1.1"}, {"gewehrID", 1}});
    };
    // The first three records differ from each other in first name or birth date alone and become
    // rows 13 to 15. The fourth finds row 10 in spite of its different case, and its empty place
    // leaves Bern. The fifth, which has a licence but no birth date, finds row 11 and gives it
    // licence 777.
    const QString p = write(QStringLiteral("ohne.qxs"),
                            {kAmmo, kWeapon, person("", "Anders", "Anna", QDate(1990, 5, 6), "Uster"),
                             person("", "Anders", "Berta", QDate(1990, 5, 6), "Uster"),
                             person("", "Anders", "Anna", QDate(1991, 5, 6), "Uster"),
                             person("", "HAND", "typed", QDate(1980, 1, 2), ""),
                             person("777", "Noch", "Einer", {}, "Spiez")});
    const auto result =
        exchange::importShooterFile(*gConnection, exchange::readShooterFile(*gConnection, p), {{0}, {0}}, {});
    EXPECT_EQ(result.shooters, 5);
    EXPECT_EQ(rows("SELECT UserID, lizenzNo, namen, vorname, substr(geb, 1, 10), adresse, Ort, sektionID, barcode "
                   "FROM schuetzen ORDER BY UserID"),
              QStringList({"10||HAND|typed|1980-01-02|Weg 1|Bern|1|4711", "11|777|Noch|Einer|NULL|NULL|Spiez|1|4712",
                           "12|NULL|Hand|Typed|1980-01-02|NULL|NULL|2|4713", "13||Anders|Anna|1990-05-06|NULL|Uster|1|NULL",
                           "14||Anders|Berta|1990-05-06|NULL|Uster|1|NULL", "15||Anders|Anna|1991-05-06|NULL|Uster|1|NULL"}));
    // A change of case counts as a replaced value and is named. The licence that row 11 received
    // is not listed, since it replaced nothing typed.
    EXPECT_EQ(result.replaced, QStringList({"HAND typed (sans licence): Nom « Hand » remplacé par « HAND »; Prénom « Typed » "
                                            "remplacé par « typed ».",
                                            "Noch Einer (licence 777): Localité « Thun » remplacé par « Spiez »."}));

    // Through the window the person is told, and may print the list.
    ui.answerFile(p);
    ui.onModal([](QDialog& d) {
        static_cast<frmImportSchuetzen&>(d).cmdImport_Click();
        return 1;
    });
    ui.answer(ui::Answer::No);
    ui.answer(ui::Answer::OK); // the recount: shooters without birth date
    // Puts one value back to what was typed. The other fields already equal the file after the
    // first import, so the message names just this replacement.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET Ort = 'Thun' WHERE UserID = 11"));
    mnuExtImpSchuetzen_Click();
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Le fichier a remplacé des valeurs saisies de ces tireurs:\r\n"
                                                    "Noch Einer (licence 777): Localité « Thun » remplacé par « Spiez »."
                                                    "\r\n\r\nImprimer la liste?"));
    // Three stored shooters and three added by the first import; the second import finds the same
    // people and adds none.
    EXPECT_EQ(rows("SELECT count(*) FROM schuetzen"), QStringList{"6"});
}

// A member typed by hand without a birth date is found by his section, name and first name when
// the file brings his birth date, which is named; where two such members bear the name, the record
// is added and named. A stored licence the record does not bear is another person.
TEST_F(ShooterImportTest, AMemberTypedWithoutBirthDateIsFoundByHisNameUnlessANamesakeSharesIt)
{
    // One member without a namesake, two namesakes, and one with a licence of his own; apart from
    // that they are alike in having no birth date.
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO sektion (sektionID, description, verein) VALUES (1, 'Eins', '1.1');"
        "INSERT INTO schuetzen (UserID, lizenzNo, namen, vorname, geb, sektionID, barcode) VALUES"
        " (10, NULL, 'Muster', 'Hans', NULL, 1, 4711), (11, '', 'Keller', 'Anna', NULL, 1, 4712),"
        " (12, NULL, 'Keller', 'Anna', NULL, 1, 4713), (13, '999', 'Tell', 'Walter', NULL, 1, 4714);"));
    auto person = [](const char* licence, const char* namen, const char* vorname, const QDate& geb) {
        return shooterLine({{"lizenzNo", licence}, {"namen", namen}, {"vorname", vorname}, {"geb", geb}, {"verein", "1.1"},
                            {"gewehrID", 1}});
    };
    // Muster is found by name although his record brings a licence, because row 10 has none.
    // Keller fits both row 11 and row 12 and is therefore added as row 14. Tell bears licence
    // 333333 while row 13 stores 999, so he becomes row 15.
    const QString p = write(QStringLiteral("hand.qxs"),
                            {kAmmo, kWeapon, person("111111", "Muster", "Hans", QDate(1970, 3, 5)),
                             person("", "Keller", "Anna", QDate(1985, 11, 20)),
                             person("333333", "Tell", "Walter", QDate(1980, 1, 1))});
    // The answers are consumed in the order the boxes appear: the question about printing, the
    // list of namesakes, then the recount.
    ui.answer(ui::Answer::No); // the replaced values: not printed
    ui.answer(ui::Answer::OK); // the namesakes
    ui.answer(ui::Answer::OK); // the recount: shooters without birth date
    EXPECT_EQ(importAll(p), 3);
    EXPECT_EQ(rows("SELECT UserID, lizenzNo, namen, substr(geb, 1, 10) FROM schuetzen ORDER BY UserID"),
              QStringList({"10|111111|Muster|1970-03-05", "11||Keller|NULL", "12|NULL|Keller|NULL", "13|999|Tell|NULL",
                           "14||Keller|1985-11-20", "15|333333|Tell|1980-01-01"}));
    // Guards the two indexes below; the message of the recount may follow them.
    ASSERT_GE(ui.messageTexts().size(), 2);
    // A birth date filled in where there was none is listed as well, because it was matched by
    // name alone. The new licence appears just as part of the shooter's designation.
    EXPECT_EQ(ui.messageTexts()[0], QStringLiteral("Le fichier a remplacé des valeurs saisies de ces tireurs:\r\n"
                                                   "Muster Hans (licence 111111): Date de naissance (aucune) remplacé par "
                                                   "« 05.03.1970 ».\r\n\r\nImprimer la liste?"));
    EXPECT_EQ(ui.messageTexts()[1], QStringLiteral("Ces tireurs n'ont pu être distingués de tireurs de même nom saisis sans "
                                                   "date de naissance:\r\nKeller Anna (sans licence): ajouté comme nouveau "
                                                   "tireur; 2 tireurs de ce nom, sans date de naissance, se trouvent déjà dans "
                                                   "sa section."));
}

TEST_F(ShooterImportTest, ASectionRemovedAfterTheReadingRefusesTheWholeImport)
{
    gConnection->execute(QStringLiteral("INSERT INTO sektion (description, verein) VALUES ('Eins', '1.1')"));
    const QString p = write(QStringLiteral("weg.qxs"), {kAmmo, kWeapon, shooterLine({{"lizenzNo", "1"}, {"verein", "1.1"}})});
    // The section still exists here, so the reading accepts the club number. It disappears before
    // the writing, which has to notice this itself and not rely on what was read.
    const exchange::ShooterFile file = exchange::readShooterFile(*gConnection, p);
    gConnection->execute(QStringLiteral("DELETE FROM sektion"));
    const QStringList before = dump();
    EXPECT_THROW(exchange::importShooterFile(*gConnection, file, {}, {}), exchange::ImportFailure);
    EXPECT_EQ(dump(), before);
}

// Ammunition the import creates has a price as the editor has it: one below 0 is named and refuses
// the whole import; a record mapped to ammunition of the database leaves its price unused.
TEST_F(ShooterImportTest, AnAmmunitionPriceBelowZeroRefusesTheImport)
{
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO sektion (description, verein) VALUES ('Eins', '1.1');"
        "INSERT INTO munition (munID, description, kaliber, preis) VALUES (5, 'GP 11', '7.5', 0.6);"));
    // The search text and its replacement both have five characters, so the description after the
    // price stays in its columns.
    const QString ammo = QString(kAmmo).replace(QStringLiteral("  0.5"), QStringLiteral(" -0.4"));
    // If the wording of kAmmo changed and the replacement found nothing, the test would go on with
    // a valid price; this stops it.
    ASSERT_NE(ammo, kAmmo);
    const QString p = write(QStringLiteral("prix.qxs"), {ammo, kWeapon, shooterLine({{"lizenzNo", "1"}, {"verein", "1.1"}})});
    const exchange::ShooterFile file = exchange::readShooterFile(*gConnection, p);
    const QStringList before = dump();
    // Caught by hand in order to compare the detail, which names the ammunition and the refused
    // price.
    try {
        exchange::importShooterFile(*gConnection, file, {{0}, {0}}, {});
        ADD_FAILURE() << "imported";
    } catch (const exchange::ImportFailure& e) {
        EXPECT_EQ(e.detail(), QStringLiteral("Munition « GP 90 »: le prix ne doit pas être négatif (-0.4)."));
    }
    EXPECT_EQ(dump(), before);
    // The same file as read before, now with its ammunition mapped to munID 5. The price below 0
    // is not used, so the import goes through and the stored price stays 0.6.
    EXPECT_EQ(exchange::importShooterFile(*gConnection, file, {{0}, {5}}, {}).shooters, 1);
    EXPECT_EQ(rows("SELECT munID, preis FROM munition"), QStringList{"5|0.6"});
}

TEST_F(ShooterImportTest, TheLaterAhvPlacesWinOnALongLine)
{
    gConnection->execute(QStringLiteral("INSERT INTO sektion (description, verein) VALUES ('Eins', '1.1')"));
    // This record carries the number in the later places, as shooterLine writes it. The older
    // places are filled below by hand with a different number, so the result tells which of them
    // was read.
    QString older = shooterLine({{"lizenzNo", "9"}, {"verein", "1.1"}, {"AHVA", "756"}, {"AHVB", "1234"}});
    // The older places 254-264 hold another number; a line of 355 characters stops before the later ones.
    older.replace(253, 11, QStringLiteral("1112233344 "));
    // The first record keeps both places, the second ends before the later ones and gets another
    // licence in columns 4 to 23. The older text splits into 111, 22, 333 and 44. In the full
    // record the later places win as a group: AHVC and AHVD stay NULL and are not filled up from
    // the older ones.
    const QString file = write(QStringLiteral("a.qxs"), {older, older.left(355).replace(3, 20, QStringLiteral("                   8"))});
    ASSERT_EQ(exchange::importShooterFile(*gConnection, exchange::readShooterFile(*gConnection, file), {}, {}).shooters, 2);
    EXPECT_EQ(rows("SELECT lizenzNo, AHVA, AHVB, AHVC, AHVD FROM schuetzen ORDER BY lizenzNo"),
              QStringList({"8|111|22|333|44", "9|756|1234|NULL|NULL"}));
}

TEST_F(ShooterImportTest, ABadLineStopsTheLoadingWithItsFileAndLineAndWritesNothing)
{
    gConnection->execute(QStringLiteral("INSERT INTO sektion (description, verein) VALUES ('Eins', '1.1')"));
    QStringList lines = {sectionLine(2, "Neu", "3.3"), kAmmo, kWeapon};
    for (int i = 0; i < 3; ++i)
        lines << shooterLine({{"lizenzNo", QString::number(i)}, {"verein", "1.1"}, {"gewehrID", 1}});
    QString bad = shooterLine({{"lizenzNo", "7"}, {"verein", "1.1"}, {"gewehrID", 1}});
    // Index 143 is column 144, where the birth date begins. The replacement has the form of a
    // date, but February has no 31st day.
    bad.replace(143, 10, QStringLiteral("31.02.1990"));
    lines << bad;
    const QString dateFile = write(QStringLiteral("datum.qxs"), lines);
    // A bad file and the text its message must have after the common heading. The text may stop
    // early, as the check compares the beginning.
    struct Case {
        QString file;
        QString where;
    };
    QStringList emptyLine = lines.mid(0, 4);
    emptyLine << QString() << lines.mid(4);
    QStringList letters = lines.mid(0, 2);
    letters << QStringLiteral("xy+") << lines.mid(2);
    QStringList shortWeapon = lines.mid(0, 2);
    // Cuts the weapon at 70 characters, so its last field, munID at column 73, is gone.
    shortWeapon << kWeapon.left(70) << lines.mid(3);
    QStringList badNumber = lines.mid(0, 2);
    // Puts letters inside the weapon's number, in columns 6 to 8; the message gives column 4,
    // where the field begins.
    badNumber << QString(kWeapon).replace(5, 3, QStringLiteral("abc")) << lines.mid(3);
    // Two records of one shooter that disagree: the same licence in the same section, or without a
    // licence the same name, first name and birth date in the same section.
    const QStringList good = lines.mid(0, 6);
    // Different addresses make two records that name the same person but do not agree; the first
    // name makes them different people.
    const auto unlicensed = [](const char* vorname, const char* adresse = "Weg 1") {
        return shooterLine({{"namen", "Ohne"}, {"vorname", vorname}, {"geb", QDate(1990, 5, 6)}, {"verein", "1.1"},
                            {"gewehrID", 1}, {"adresse", adresse}});
    };
    // Cut at column 300 of a shooter record, and inside the tag of a record, the file ending there.
    const auto unended = [this](const QString& name, const QStringList& lines) {
        const QString p = QDir(folder).filePath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(shell::toWindows1252(lines.join(QStringLiteral("\r\n")), shell::Unmappable::QuestionMark));
        return p;
    };
    // Keeps number 1 and changes the description, so two different weapons claim the same number.
    QString otherWeapon = kWeapon;
    otherWeapon.replace(QStringLiteral("Fass 90"), QStringLiteral("Fass 57"));
    // Saved as UTF-16, with its byte-order mark; as UTF-8 with its mark, and without it, a shooter
    // named with an umlaut.
    const auto encoded = [this](const QString& name, const QByteArray& bytes) {
        const QString p = QDir(folder).filePath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    };
    const auto utf16 = [&encoded](const QString& name, const QStringList& lines) {
        return encoded(name, QStringEncoder(QStringEncoder::Utf16LE,
                                            QStringEncoder::Flag::WriteBom)(lines.join(QStringLiteral("\r\n"))));
    };
    // The other lines are plain ASCII and have the same bytes in UTF-8 and windows-1252. Without
    // the ü, the file without a mark would give nothing by which its encoding could be recognised.
    QStringList zurcher = lines;
    zurcher << shooterLine({{"lizenzNo", "8"}, {"verein", "1.1"}, {"gewehrID", 1}, {"namen", "Zürcher"}});
    const QByteArray zurcherUtf8 = zurcher.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    const QString utf8 = QStringLiteral(": le fichier est codé en UTF-8, un codage que l'import ne lit pas. Veuillez l'enregistrer "
                                        "en ANSI (windows-1252). Rien n'a été importé.");
    const std::vector<Case> cases = {
        {unended("coupe.qxs", lines.mid(0, 4) << lines.at(4).left(300)),
         "Fichier coupe.qxs, ligne 5: l'enregistrement « tireur » (12+) s'arrête à la colonne 300 sur 368, sans fin de "
         "ligne: le fichier a été coupé pendant son écriture ou sa copie. Rien n'a été importé."},
        {unended("coupetag.qxs", lines.mid(0, 4) << QStringLiteral("1")),
         "Fichier coupetag.qxs, ligne 5: le fichier s'arrête au début de cette ligne, sans fin de ligne: le fichier a été "
         "coupé pendant son écriture ou sa copie."},
        {unended("vide.qxs", {}), "Fichier vide.qxs: le fichier est vide, il ne contient aucun enregistrement."},
        {utf16("utf16.qxs", lines),
         "Fichier utf16.qxs: le fichier est codé en UTF-16, un codage que l'import ne lit pas. Veuillez l'enregistrer "
         "en ANSI (windows-1252). Rien n'a été importé."},
        {encoded("utf8.qxs", zurcherUtf8), "Fichier utf8.qxs" + utf8},
        {encoded("utf8bom.qxs", "\xEF\xBB\xBF" + zurcherUtf8), "Fichier utf8bom.qxs" + utf8},
        {write("armes.qxs", QStringList{kAmmo, kWeapon, otherWeapon} + lines.mid(3, 1)),
         "Fichier armes.qxs, ligne 3: cet enregistrement « arme » (11+, numéro 1) répète celui de la ligne 2: il serait "
         "importé deux fois."},
        {write("double.qxs", good + QStringList{shooterLine({{"lizenzNo", "0"}, {"verein", "1.1"}, {"gewehrID", 1}, {"namen", "Anders"}})}),
         "Fichier double.qxs, ligne 7: ce tireur (licence 0, section 1.1) répète celui de la ligne 4: il serait importé "
         "deux fois."},
        {write("sans.qxs", {kAmmo, kWeapon, unlicensed("Anna"), unlicensed("Berta"), unlicensed("Anna", "Weg 2")}),
         "Fichier sans.qxs, ligne 5: ce tireur (Ohne Anna, sans licence, né le 06.05.1990, section 1.1) répète celui de "
         "la ligne 3: il serait importé deux fois."},
        {dateFile, "Fichier datum.qxs, ligne 7: Enregistrement 12+, colonne 144"},
        {write("videligne.qxs", emptyLine), "Fichier videligne.qxs, ligne 5: la ligne est vide."},
        {write("lettres.qxs", letters), "Fichier lettres.qxs, ligne 3: « xy » n'est pas"},
        {write("court.qxs", shortWeapon), "Fichier court.qxs, ligne 3: Enregistrement 11+, colonne 73 (munID)"},
        {write("nombre.qxs", badNumber), "Fichier nombre.qxs, ligne 3: Enregistrement 11+, colonne 4"},
    };
    const QStringList before = dump();
    // Each case goes through the window and shares the dump taken before the loop, so a change
    // made by one file would also show in the cases after it.
    for (const Case& c : cases) {
        ui.clear();
        ui.answerFile(c.file);
        ui.answer(ui::Answer::OK);
        ui.onModal([](QDialog& d) {
            auto& f = static_cast<frmImportSchuetzen&>(d);
            // A file that was refused leaves the import button disabled. The click is called
            // directly all the same and must neither write anything nor open another box.
            EXPECT_FALSE(f.cmdImport->isEnabled());
            f.cmdImport_Click();
            f.cmdCancel_Click();
            return 0;
        });
        mnuExtImpSchuetzen_Click();
        // One box for each file: the refusal itself, with nothing added by the click or by Cancel.
        ASSERT_EQ(ui.messageTexts().size(), 1) << c.where.toStdString();
        const QString text = ui.messageTexts().front();
        EXPECT_TRUE(text.startsWith(exchange::kImportFailed + QStringLiteral("\r\n") + c.where)) << text.toStdString();
        EXPECT_EQ(dump(), before) << c.where.toStdString();
    }
}

TEST_F(ShooterImportTest, ARecordRepeatedCharacterForCharacterIsTakenOnce)
{
    // As other installations' exports write a group member without results, and as a file appended
    // to itself repeats every record.
    gConnection->execute(QStringLiteral("INSERT INTO sektion (description, verein) VALUES ('Eins', '1.1')"));
    // Both shooters have a birth date, so the recount has no message and no answer is queued. One
    // has a licence and the other does not, which covers both ways of identifying a shooter.
    const QStringList once = {kAmmo, kWeapon, shooterLine({{"lizenzNo", "1"}, {"verein", "1.1"}, {"namen", "Eins"}, {"geb", QDate(1980, 1, 2)}}),
                              shooterLine({{"namen", "Ohne"}, {"vorname", "Anna"}, {"verein", "1.1"}, {"geb", QDate(1990, 5, 6)}})};
    EXPECT_EQ(importAll(write(QStringLiteral("zweimal.qxs"), once + once)), 2);
    EXPECT_EQ(rows("SELECT namen FROM schuetzen ORDER BY namen"), QStringList({"Eins", "Ohne"}));
    // The weapon and its ammunition are mapped, and created, once.
    EXPECT_EQ(rows("SELECT g.description, m.description FROM gewehr g JOIN munition m ON m.munID = g.munID"),
              QStringList{"Fass 90|GP 90"});
    EXPECT_EQ(rows("SELECT count(*) FROM munition"), QStringList{"1"});
}

// A whole last record without its line end is taken: only a record cut short of its end is refused.
TEST_F(ShooterImportTest, AWholeLastRecordWithoutItsLineEndIsTaken)
{
    gConnection->execute(QStringLiteral("INSERT INTO sektion (description, verein) VALUES ('Eins', '1.1')"));
    const QString p = QDir(folder).filePath(QStringLiteral("sansfin.qxs"));
    {
        // The block closes the file before the import reads it. The lines are joined by CR LF with
        // none after the last, so the second shooter ends exactly where the file ends.
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(shell::toWindows1252(
            QStringList{kAmmo, kWeapon,
                        shooterLine({{"lizenzNo", "1"}, {"verein", "1.1"}, {"namen", "Eins"}, {"geb", QDate(1980, 1, 2)}}),
                        shooterLine({{"lizenzNo", "2"}, {"verein", "1.1"}, {"namen", "Zwei"}, {"geb", QDate(1981, 1, 2)}})}
                .join(QStringLiteral("\r\n")),
            shell::Unmappable::QuestionMark));
    }
    EXPECT_EQ(importAll(p), 2);
    EXPECT_EQ(rows("SELECT namen FROM schuetzen ORDER BY namen"), QStringList({"Eins", "Zwei"}));
}

TEST_F(ShooterImportTest, TheGridsAssignByHandAndThroughTheMappingFile)
{
    gConnection->executeScript(QStringLiteral("INSERT INTO munition (description) VALUES ('GP 90'), ('GP 11');"
                                              "INSERT INTO gewehr (description) VALUES ('Sturmgewehr 90');"));
    // The second pair would be the later match, but its target does not exist; the first one must
    // be used.
    mapping(exchange::kMapWaffen, {QStringLiteral("Fass 90;Sturmgewehr 90"), QStringLiteral("Fass 90;Nirgends")});
    const QString file = write(QStringLiteral("g.qxs"), {kAmmo, kWeapon});
    ui.answerFile(file);
    ui.onModal([](QDialog& d) {
        auto& f = static_cast<frmImportSchuetzen&>(d);
        EXPECT_EQ(f.flexWaffen->textMatrix(1, 5), QStringLiteral("Sturmgewehr 90"));
        EXPECT_EQ(f.flexMun->textMatrix(1, 5), QStringLiteral("GP 90"));
        // findID gives, for the weapon number 1 of the file, the database id that stands in column
        // 4; for a number the file does not contain it gives 0.
        EXPECT_EQ(f.findID(QStringLiteral("1")), f.flexWaffen->textMatrix(1, 4).toLong());
        EXPECT_EQ(f.findID(QStringLiteral("2")), 0);
        // A cell outside the mapping column hides the list; the mapping cell shows it on its entry.
        f.flexMun->enterCell(1, 5);
        EXPECT_TRUE(f.cboMun->isVisibleTo(&f));
        EXPECT_EQ(f.cboMun->currentText(), QStringLiteral("GP 90"));
        f.flexMun->enterCell(1, 1);
        EXPECT_FALSE(f.cboMun->isVisibleTo(&f));
        f.flexMun->enterCell(1, 5);
        // Choosing in the list replaces the prefilled entry. Text and id must change together,
        // because the check below takes the id from the item data of the list.
        f.flexMun->chooseInList(f.cboMun->findText(QStringLiteral("GP 11")));
        EXPECT_EQ(f.flexMun->textMatrix(1, 5), QStringLiteral("GP 11"));
        EXPECT_EQ(f.flexMun->textMatrix(1, 4), f.cboMun->itemData(f.cboMun->findText(QStringLiteral("GP 11"))).toString());
        f.cmdImport_Click();
        return 1;
    });
    mnuExtImpSchuetzen_Click();
    // Both rows were mapped to existing ammunition, so the import creates none.
    EXPECT_EQ(rows("SELECT description FROM munition ORDER BY munID"), QStringList({"GP 90", "GP 11"}));
}

TEST_F(ShooterImportTest, TheCompleteImportReadsItsFileAndImportsOnActivation)
{
    gConnection->executeScript(QStringLiteral("INSERT INTO munition (description) VALUES ('GP 90');"
                                              "INSERT INTO gewehr (description) VALUES ('Fass 90');"
                                              "INSERT INTO sektion (description, verein) VALUES ('Eins', '1.1');"));
    // In this mode the window takes its path from gImportDatei and shows no file dialog, which is
    // why no file answer is queued in this test.
    gKomplettMode = true;
    gImportDatei = write(QStringLiteral("k.qxs"),
                         {kAmmo, kWeapon, shooterLine({{"lizenzNo", "1"}, {"verein", "1.1"}, {"gewehrID", 1}})});
    // Fully prefilled: no dialog, no box, no modal window.
    EXPECT_EQ(showImportSchuetzen(), 1);
    // Looks at calls and not at messages alone, so a file dialog or modal window would be noticed
    // too.
    EXPECT_TRUE(ui.calls().empty());

    // A row left unassigned: the check's box, then the person completes the mapping.
    gImportDatei = write(QStringLiteral("k2.qxs"),
                         {kAmmo, QString(kWeapon).replace(QStringLiteral("Fass 90"), QStringLiteral("Fass 57")),
                          shooterLine({{"lizenzNo", "2"}, {"verein", "1.1"}, {"gewehrID", 1}})});
    ui.answer(ui::Answer::OK);
    // Stands for the person: assigns the open row through the list and starts the import again.
    ui.onModal([](QDialog& d) {
        auto& f = static_cast<frmImportSchuetzen&>(d);
        f.flexWaffen->enterCell(1, 5);
        f.flexWaffen->chooseInList(f.cboWaffe->findText(QStringLiteral("Fass 90")));
        f.cmdImport_Click();
        return 1;
    });
    EXPECT_EQ(showImportSchuetzen(), 1);
    // The shooter of the first run is still there, so both are expected, the second one with the
    // weapon assigned by hand.
    EXPECT_EQ(rows("SELECT lizenzNo, g.description FROM schuetzen s JOIN gewehr g ON g.gewehrID = s.gewehrID "
                   "ORDER BY lizenzNo"),
              QStringList({"1|Fass 90", "2|Fass 90"}));

    // A file that cannot be read closes after its message, without an import.
    gImportDatei = write(QStringLiteral("k3.qxs"), {QStringLiteral("zz")});
    ui.answer(ui::Answer::OK);
    // The return value 0 tells the caller that nothing was imported, whereas both runs above
    // returned 1.
    EXPECT_EQ(showImportSchuetzen(), 0);
    EXPECT_EQ(gAnzDatensaetze, 0);
}

// The recount after the import counts the ages for the shooting year (the earliest exercise's), as
// the editor and the recount at opening do, not for the clock's year; a shooter saved into the open
// category keeps it.
TEST_F(ShooterImportTest, TheRecountAfterTheImportTakesTheShootingYearAndKeepsTheOpenCategory)
{
    // The exercise sets the shooting year to 2027, and SV is marked as an open category so that
    // the third shooter has one to go to.
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO sektion (description, verein) VALUES ('Eins', '1.1');"
        "INSERT INTO uebungen (description, Datum) VALUES ('Fest', '2027-05-01 00:00:00');"
        "UPDATE altersstufen SET offen = -1 WHERE kurz = 'SV';"));
    // The clock stands in 2026, one year before the exercise, so the two years give different
    // ages.
    ui.setNow(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    const auto shooter = [](const char* licence, const char* namen, const QDate& geb, bool open) {
        return shooterLine({{"lizenzNo", licence}, {"namen", namen}, {"verein", "1.1"}, {"gewehrID", 1}, {"geb", geb},
                            {"offen", open}});
    };
    // In 2027 Jung is 21 and Alt is 60; by the clock they would be 20 and 59, each a year younger.
    // Offen is saved with the open flag and must come out in SV, whatever his age of 47 would
    // give.
    importAll(write(QStringLiteral("y.qxs"), {kAmmo, kWeapon, shooter("1", "Jung", QDate(2006, 12, 31), false),
                                              shooter("2", "Alt", QDate(1967, 6, 15), false),
                                              shooter("3", "Offen", QDate(1980, 1, 1), true)}));
    EXPECT_EQ(rows("SELECT s.namen, a.kurz FROM schuetzen s JOIN altersstufen a ON a.alterID = s.alterskatid "
                   "ORDER BY s.lizenzNo"),
              (QStringList{"Jung|E", "Alt|V", "Offen|SV"}));
}

// A shooter brought in while another station is connected gets his category all the same: a
// shooter without one would be in no ranking.
TEST_F(ShooterImportTest, ANewShooterGetsHisCategoryWhileAnotherStationIsConnected)
{
    gConnection->executeScript(QStringLiteral("INSERT INTO sektion (description, verein) VALUES ('Eins', '1.1');"
                                              "INSERT INTO uebungen (description, Datum) VALUES ('Fest', '2027-05-01 00:00:00');"));
    // Set before the station joins, since the station list takes its time from ui.now().
    ui.setNow(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    // A second connection to the same file plays the other computer. It joins the station list
    // before the import and stays open until the end of the test, so the recount runs with another
    // station registered.
    db::Connection other(path);
    db::StationList(other, [this] { return ui.now(); }).join({QStringLiteral("PC2"), 4242});
    importAll(write(QStringLiteral("y.qxs"), {kAmmo, kWeapon,
                                              shooterLine({{"lizenzNo", "1"}, {"namen", "Jung"}, {"verein", "1.1"},
                                                           {"gewehrID", 1}, {"geb", QDate(2006, 12, 31)}})}));
    EXPECT_EQ(rows("SELECT s.namen, a.kurz FROM schuetzen s JOIN altersstufen a ON a.alterID = s.alterskatid"),
              QStringList{"Jung|E"});
}

TEST_F(ShooterImportTest, AMissingMappingFileIsNamedAndTheWindowClosesWithoutAsking)
{
    // Removes one of the two files SetUp has written; the other stays, so the message must name
    // exactly this one.
    QFile::remove(QDir(programDir).filePath(exchange::kMapWaffen));
    ui.answer(ui::Answer::OK);
    // No file answer is queued: the mapping files are checked first, and the window closes before
    // it would ask for an import file.
    mnuExtImpSchuetzen_Click();
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts().front().contains(exchange::kMapWaffen));
}
