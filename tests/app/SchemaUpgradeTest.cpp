#include "app/AppState.h"
#include "app/DatabaseConnection.h"
#include "app/SchemaUpgrade.h"
#include "platform/db/SchemaText.h"
#include "support/TestEnv.h"

#include <QFile>
#include <map>

using db::Connection;
using db::Value;

namespace {

// A database in the shape of an older version, with rows for the migrations to work on.
QString olderDatabase(const QString& version = QStringLiteral("1.009"))
{
    const QString path = testenv::emptyDatabase();
    Connection c(path);
    db::Transaction t(c);
    // Only the rows below: the older file had none of the seed rows later versions added.
    for (const QString& table : c.tableNames())
        c.execute(QStringLiteral("DELETE FROM ") + db::quoteIdentifier(table));
    c.execute(QStringLiteral("DELETE FROM sqlite_sequence"));
    testenv::shapeAsEarlierVersion(c);
    // The field test ignores case: a field spelled otherwise is there.
    c.execute(QStringLiteral("ALTER TABLE subauswertung RENAME COLUMN nokill TO NOKILL"));
    c.executeScript(QStringLiteral(
        "INSERT INTO version (Version, dbTemplate) VALUES ('%1', '');"
        "INSERT INTO schuetzen (UserID, namen, lizenzNo) VALUES (1, 'Sechs', '123456'), (2, 'Buchstabe', 'A12345'),"
        " (3, 'Kurz', '12345'), (4, 'Ohne', NULL), (5, 'Lang', '1234567');"
        "INSERT INTO subauswertung (subID, auswID) VALUES (1, 1), (2, 1);"
        "INSERT INTO auswertung (auswID, description) VALUES (1, 'Stich');"
        "INSERT INTO gewehr (gewehrID, description) VALUES (1, 'carabine'), (2, 'Fass 90');"
        "INSERT INTO uebungen (uebungID, description, sorta) VALUES (1, 'Feld', 970093), (2, 'Stand', NULL);"
        "INSERT INTO sektionsrangliste (sektionID, sorta) VALUES (1, 969594);"
        "INSERT INTO sektionsrangliste_bschiessen (sektionID, sorta) VALUES (1, 9.6959493e11);"
        "INSERT INTO altersstufen (alterID, description, von, bis) VALUES (1, 'E', 21, 45), (2, 'J', 17, 20),"
        " (3, 'U', 0, 16), (4, 'S', 46, 59), (5, 'V', 60, 150);"
        "INSERT INTO rangprofil (auswID, typ1, typ2) VALUES (1, 'Resultat', 'AD-J-SV-V-A');"
        "INSERT INTO profilPflicht (pflichtid, description) VALUES (1, 'alt'), (2, 'zwei'), (3, 'drei');"
        "INSERT INTO skprofil (skprofilID, description) VALUES (1, 'sk');"
        "INSERT INTO spezprofil (spezprofilID, description) VALUES (1, 'spez');"
        "INSERT INTO kategorie (KategorieID, kategorie) VALUES (1, 'A');"
        "INSERT INTO feld (feldID, Feldname) VALUES (1, 'F');"
        "INSERT INTO liga (ligaID, description) VALUES (1, '1ère'), (2, '2ème');"
        "INSERT INTO sektion (sektionID, description) VALUES (1, 'Alpha'), (2, 'Beta');"
        "INSERT INTO programme (progID, description) VALUES (10, 'mit Pflicht'), (11, 'ohne'), (12, 'ohne Stiche');"
        "INSERT INTO linkPflicht (progID, ligaID, pflichtid) VALUES (10, 1, 1), (10, 2, 3);"
        "INSERT INTO wertung (wertungID, description, wertung) VALUES (1, 'A10', 10);"
        "INSERT INTO subprogramme (progID, res, total, schuesse, wertungID) VALUES (10, -1, 50, 5, 1), (10, 0, 0, 6, 1),"
        " (11, 0, 0, 2, 1);"
        "INSERT INTO kranz (kranzID, progID) VALUES (1, 10), (2, 11), (3, 12);"
        "INSERT INTO subwettkampf (subwettID) VALUES (1);"
        "INSERT INTO settingKranz (namen) VALUES ('K');"
        "INSERT INTO wettkampf (wettkampfID, description) VALUES (1, 'Fest');"
        "INSERT INTO checknetwork (userid, uebungid) VALUES (1, 1), (1, 2), (1, 1), (2, 1);")
                        .arg(version));
    t.commit();
    return path;
}

// Each table's columns, by name without regard to case, with their declarations.
std::map<QString, std::map<QString, QString>> shape(const QString& path)
{
    Connection c(path, Connection::Mode::ReadOnly);
    std::map<QString, std::map<QString, QString>> tables;
    for (const db::Row& r : c.query(QStringLiteral(
             "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite~_%' ESCAPE '~'"))) {
        const QString key = r.at(0).toString() + QLatin1Char(' ') + r.at(1).toString().toLower();
        auto& columns = tables[key];
        if (r.at(0).toString() == QLatin1String("index"))
            columns[QStringLiteral("unique")] = r.at(2).toString().startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive)
                                                    ? QStringLiteral("yes")
                                                    : QStringLiteral("no");
        if (r.at(0).toString() != QLatin1String("table"))
            continue;
        for (const QString& item : db::parseCreateTable(r.at(2).toString()).items)
            columns[db::TableText::itemName(item).toLower()] = db::TableText::itemDefinition(item);
    }
    return tables;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

struct Upgrade : testenv::UiTest {
    bool upgrade(const QString& path)
    {
        gDBPath = path;
        gConnection = Connection::open(path);
        const bool done = UpgradeSchema();
        gConnection.reset();
        return done;
    }
    QStringList rows(const QString& path, const QString& sql) { return testenv::queryRows(path, sql); }
};

} // namespace

TEST_F(Upgrade, AnOlderFileGetsTheCurrentSchema)
{
    const QString path = olderDatabase();
    ASSERT_NE(shape(path), shape(testenv::emptyDatabase()));
    ASSERT_TRUE(upgrade(path));
    EXPECT_EQ(shape(path), shape(testenv::emptyDatabase()));
}

TEST_F(Upgrade, TheMigrationsFillTheNewFields)
{
    const QString path = olderDatabase();
    ASSERT_TRUE(upgrade(path));
    const struct {
        const char* sql;
        QStringList expected;
    } cases[] = {
        // Only six digits make a barcode; every other shooter gets his id.
        {"SELECT UserID, barcode FROM schuetzen ORDER BY UserID", {"1|123456", "2|2", "3|3", "4|4", "5|5"}},
        {"SELECT namesumme FROM subauswertung", {"Default", "Default"}},
        {"SELECT alteridUnd FROM auswertung", {"0"}},
        {"SELECT description FROM gewehr ORDER BY gewehrID", {"Mousqueton", "Fass 90"}},
        {"SELECT alterID, sortiertyp, sortierwert, sortabsolut, pflicht FROM altersstufen ORDER BY alterID",
         {"1|0|500000000|500000000|-1", "2|0|400000000|400000000|-1", "3|1|100000000|101000000|-1",
          "4|1|200000000|201000000|-1", "5|1|300000000|301000000|-1"}},
        {"SELECT typ1, typ2 FROM rangprofil", {"Resultat|Catégorie d'âge"}},
        {"SELECT pflichtid, description, art FROM profilPflicht ORDER BY pflichtid",
         {"1|Concours des sociétés Règl. 2003|1", "2|zwei|1", "3|drei|1", "4|Concours des sociétés Règl. 2007|2",
          "5|Concours des sociétés Règl. 2008|3"}},
        // The rules belong to the ids the new profiles received (not to 2).
        {"SELECT pflichtid, startschritt, zusatz, schritt, flag FROM settingPflicht ORDER BY settingID",
         {"4|1|1|2|-1", "4|1|1|2|0", "5|1|1|2|-1", "5|1|1|2|0"}},
        {"SELECT description FROM skprofil", {"Tir en campagne Règl. 2005"}},
        {"SELECT description FROM spezprofil", {"Tir en campagne Règl. 2005 classe 4"}},
        {"SELECT kategorie, schtyp FROM kategorie ORDER BY KategorieID",
         {"A|0", "Cours 0|-1", "Cours 1|-1", "Cours 2|-1", "Cours 3|-1", "Cours 4|-1"}},
        {"SELECT alterid FROM feld", {"0"}},
        {"SELECT ligaID, description FROM liga ORDER BY ligaID", {"1|1ère", "2|2ème", "3|5ère catégorie non définie"}},
        {"SELECT ligaSekID FROM sektion", {"3", "3"}},
        {"SELECT progID, ligaID, anzahl FROM minpflicht", {"10|3|1000"}},
        {"SELECT progID, ligaID, pflichtid FROM linkPflicht ORDER BY linkID", {"10|1|1", "10|2|3", "10|3|3"}},
        // One point above the highest result; a programme without passages keeps its rows as they were.
        {"SELECT kranzID, akarte FROM kranz ORDER BY kranzID", {"1|111", "2|21", "3|NULL"}},
        {"SELECT zaehlen FROM subwettkampf", {"-1"}},
        {"SELECT akarte FROM settingKranz", {"0"}},
        {"SELECT AuszeichnungMehrfach FROM wettkampf", {"3"}},
        {"SELECT kartentyp, distanz, verein FROM print ORDER BY kartentyp",
         {"1000|Für Standblattdruck|Anlass", "1001|Für Standblattdruck|1", "1002|Für Standblattdruck|1",
          "1003|Für Standblattdruck|1", "1004|Für Standblattdruck|1", "1005|Für Standblattdruck|1",
          "1006|Für Standblattdruck|1", "1007|Für Standblattdruck|0", "1008|Für Standblattdruck|0",
          "1009|Für Standblattdruck|0", "1010|Für Standblattdruck|0"}},
        {"SELECT uebungID, gewehrID FROM ZugelasseneWaffen ORDER BY ZgWaffenid", {"1|1", "1|2", "2|1", "2|2"}},
        {"SELECT printbarcode FROM version", {"0"}},
        // A number cannot say how many leading zeros its key lost: the next evaluation writes it anew.
        {"SELECT typeof(sorta) FROM uebungen UNION ALL SELECT typeof(sorta) FROM sektionsrangliste"
         " UNION ALL SELECT typeof(sorta) FROM sektionsrangliste_bschiessen",
         {"null", "null", "null", "null"}},
        {"SELECT uebungID, description FROM uebungen ORDER BY uebungID", {"1|Feld", "2|Stand"}},
        // A sheet marked twice keeps one mark, and from now on can be marked once only.
        {"SELECT userid, uebungid FROM checknetwork ORDER BY rowid", {"1|1", "1|2", "2|1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(path, QString::fromUtf8(c.sql)), c.expected) << c.sql;
}

TEST_F(Upgrade, ASecondRunChangesNothing)
{
    const QString path = olderDatabase();
    ASSERT_TRUE(upgrade(path));
    const QByteArray once = testenv::fileHash(path);
    ASSERT_TRUE(upgrade(path));
    EXPECT_EQ(testenv::fileHash(path), once);

    // A database made from a current template gets its identity and nothing else: its pages are as
    // they were but for the header fields that hold the identity and count the writes, and the
    // mark that write left.
    const QString current = testenv::emptyDatabase();
    const QByteArray before = fileBytes(current);
    ASSERT_TRUE(upgrade(current));
    const QByteArray after = fileBytes(current);
    ASSERT_EQ(after.size(), before.size());
    const QStringList markPages = rows(current, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE tbl_name = 'writemarks'"));
    ASSERT_EQ(markPages.size(), 2) << "the table and its index, one page each";
    const auto blank = [&markPages](QByteArray bytes) {
        for (const int offset : {24, 60, 68, 92}) // change counter, user version, application id, version-valid-for
            bytes.replace(offset, 4, QByteArray(4, '\0'));
        for (const QString& page : markPages)
            bytes.replace((page.toInt() - 1) * 4096, 4096, QByteArray(4096, '\0'));
        return bytes;
    };
    EXPECT_TRUE(blank(after) == blank(before));
    EXPECT_EQ(rows(current, QStringLiteral("SELECT count(*) FROM writemarks")), QStringList{"1"});
    EXPECT_NE(after.mid(68, 4), QByteArray(4, '\0'));
}

// Each database gets an id of its own once, when it is made or first opened; copies and later runs
// keep it. A number an older version left in the user version counts no compaction.
TEST_F(Upgrade, EachDatabaseGetsAnIdentityOfItsOwnOnce)
{
    const QString first = olderDatabase();
    {
        Connection c(first);
        c.executeScript(QStringLiteral("PRAGMA user_version = 123456"));
    }
    const QString second = testenv::emptyDatabase();
    ASSERT_TRUE(upgrade(first));
    ASSERT_TRUE(upgrade(second));
    const auto identity = [](const QString& path) {
        Connection c(path, Connection::Mode::ReadOnly);
        return c.fileIdentity();
    };
    const db::FileIdentity one = identity(first);
    EXPECT_NE(one.id, 0u);
    EXPECT_EQ(one.compactions, 0u);
    EXPECT_NE(identity(second).id, 0u);
    EXPECT_NE(identity(second).id, one.id);
    ASSERT_TRUE(upgrade(first));
    EXPECT_EQ(identity(first).id, one.id);
}

TEST_F(Upgrade, AFileOfAnotherVersionIsNotTouched)
{
    for (const QString& version : {QStringLiteral("1.008"), QStringLiteral("2.0"), QString()}) {
        const QString path = olderDatabase(version);
        const QByteArray before = testenv::fileHash(path);
        gDBPath = path;
        OpenConnection();
        ASSERT_TRUE(gConnection);
        EXPECT_FALSE(UpgradeSchema());
        CloseConnection();
        EXPECT_EQ(testenv::fileHash(path), before) << version.toStdString();
    }
}

TEST_F(Upgrade, AFailingStepLeavesNothingOfItselfAndALaterRunResumes)
{
    const QString path = olderDatabase();
    {
        Connection c(path);
        // Step 47 adds sektion.ligaSekID and then needs the leagues.
        c.execute(QStringLiteral("ALTER TABLE liga RENAME TO liga_weg"));
    }
    EXPECT_THROW(upgrade(path), db::DbError);
    {
        Connection c(path);
        EXPECT_TRUE(c.tableExists(QStringLiteral("doppelgeld")));                                      // step 46
        EXPECT_FALSE(c.columnNames(QStringLiteral("sektion")).contains(QStringLiteral("ligaSekID"))); // step 47
        EXPECT_FALSE(c.columnNames(QStringLiteral("subauswertung")).contains(QStringLiteral("auswSekundar")));
        c.execute(QStringLiteral("ALTER TABLE liga_weg RENAME TO liga"));
    }
    ASSERT_TRUE(upgrade(path));
    EXPECT_EQ(rows(path, QStringLiteral("SELECT ligaSekID FROM sektion")), (QStringList{"3", "3"}));
    EXPECT_EQ(shape(path), shape(testenv::emptyDatabase()));
}

TEST_F(Upgrade, RetypeTextFieldWidensInPlace)
{
    const QString path = testenv::freshDir(QStringLiteral("retype")) + QStringLiteral("/r.mdb");
    {
        Connection c(path, Connection::Mode::ReadWriteCreate);
        c.executeScript(QStringLiteral(
            "CREATE TABLE leute (UserID INTEGER PRIMARY KEY AUTOINCREMENT, AHVA VARCHAR(3), AHVB VARCHAR(2) NOT NULL DEFAULT '',"
            " AHVC VARCHAR(8), namen TEXT COLLATE VANTREL_NOCASE);"
            "CREATE INDEX leute_ahvb ON leute (AHVB);"
            "CREATE VIEW ahv AS SELECT AHVA || AHVB AS nr FROM leute;"
            "INSERT INTO leute (AHVA, AHVB, AHVC, namen) VALUES ('756', '12', 'x', 'Muster'), ('757', 'ab', NULL, 'Meier');"
            "DELETE FROM leute WHERE UserID = 2; INSERT INTO leute (AHVA, AHVB, namen) VALUES ('758', 'Cd', 'Zoller');"));
    }
    gConnection = Connection::open(path);
    RetypeTextField(*gConnection, QStringLiteral("LEUTE"), QStringLiteral("ahvb"), 4);
    RetypeTextField(*gConnection, QStringLiteral("leute"), QStringLiteral("AHVC"), 4);
    Connection& c = *gConnection;
    EXPECT_EQ(c.columnNames(QStringLiteral("leute")),
              (QStringList{"UserID", "AHVA", "AHVB", "AHVC", "namen"}));
    const auto items = db::parseCreateTable(
        c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'leute'")).toString()).items;
    EXPECT_EQ(items.at(2), QStringLiteral("\"AHVB\" TEXT COLLATE VANTREL_NOCASE NOT NULL DEFAULT ''"));
    EXPECT_EQ(items.at(3), QStringLiteral("AHVC VARCHAR(8)")); // only ever widened
    EXPECT_EQ(rows(path, QStringLiteral("SELECT UserID, AHVA, AHVB, AHVC, namen FROM leute ORDER BY UserID")),
              (QStringList{"1|756|12|x|Muster", "3|758|Cd|NULL|Zoller"}));
    EXPECT_EQ(rows(path, QStringLiteral("SELECT nr FROM ahv ORDER BY nr")), (QStringList{"75612", "758Cd"}));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM leute WHERE AHVB = 'cd'")).toInt(), 1);
    EXPECT_FALSE(c.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'leute_ahvb'")).isNull());
    c.execute(QStringLiteral("INSERT INTO leute (namen) VALUES ('neu')"));
    EXPECT_EQ(c.lastInsertId(), 4);
}

TEST_F(Upgrade, FillBarcodesTakesOnlySixDigits)
{
    const QString path = testenv::emptyDatabase();
    gConnection = Connection::open(path);
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO schuetzen (UserID, lizenzNo, barcode) VALUES (1, '654321', NULL), (2, '12 456', NULL),"
        " (3, '', NULL), (4, '000123', NULL), (5, '999999', 77), (6, '１２３４５６', NULL);"));
    FillBarcodes(*gConnection);
    EXPECT_EQ(rows(path, QStringLiteral("SELECT UserID, barcode FROM schuetzen ORDER BY UserID")),
              (QStringList{"1|654321", "2|2", "3|3", "4|123", "5|77", "6|6"}));
}

// Sheets saved on a value profile without a figure target kept the all-figures flag, which granted
// every crown and card wished for. The first open of an older file takes it from the sheets whose
// flag the program computes and leaves every flag that can hold; later opens do not look again.
TEST_F(Upgrade, AFlagThatNoFigureTargetCanGiveIsClearedOnceInTheLifeOfTheFile)
{
    const QString path = testenv::emptyDatabase();
    {
        Connection c(path);
        c.executeScript(QStringLiteral(
            "ALTER TABLE version DROP COLUMN aFigurBereinigt;"
            "INSERT INTO wertung (wertungID, description, wertung, figur) VALUES (1, 'Ring', 10, 0), (2, 'Figure', 10, 8),"
            " (3, 'Vide', 10, NULL);"
            // Exercise 1: shot by shot on the ring only; 2: on the figure target; 3: with a result passage,
            // where the person ticks the flag; 4: on a profile without a value; 5: ring and figure.
            "INSERT INTO programme (progID, description) VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd'), (5, 'e');"
            "INSERT INTO subprogramme (subID, progID, description, res, detail, wertungID, schuesse) VALUES"
            " (1, 1, 'p', 0, -1, 1, 2), (2, 2, 'p', 0, -1, 2, 2), (3, 3, 'p', 0, -1, 1, 2), (4, 3, 'r', -1, 0, 1, 1),"
            " (5, 4, 'p', 0, -1, 3, 2), (6, 5, 'p', 0, -1, 1, 2), (7, 5, 'q', 0, -1, 2, 2);"
            "INSERT INTO uebungen (uebungID, progID, description) VALUES (1, 1, 'a'), (2, 2, 'b'), (3, 3, 'c'),"
            " (4, 4, 'd'), (5, 5, 'e');"
            "INSERT INTO punkte (uebungID, subID, userID, pos, punkte, kranz, aFigur) VALUES"
            " (1, 1, 1, 1, 5, -1, -1), (1, 1, 1, 2, 6, -1, -1), (1, 1, 2, 1, 5, -1, 0), (2, 2, 1, 1, 9, -1, -1),"
            " (3, 3, 1, 1, 5, -1, -1), (4, 5, 1, 1, 5, -1, -1), (5, 7, 1, 1, 9, -1, -1);"));
    }
    ASSERT_TRUE(upgrade(path));
    EXPECT_EQ(rows(path, QStringLiteral("SELECT uebungID, userID, aFigur, punkte, kranz FROM punkte ORDER BY punktID")),
              (QStringList{"1|1|0|5|-1", "1|1|0|6|-1", "1|2|0|5|-1", "2|1|-1|9|-1", "3|1|-1|5|-1", "4|1|0|5|-1",
                           "5|1|-1|9|-1"}));
    EXPECT_EQ(shape(path), shape(testenv::emptyDatabase()));

    // The file records the step: a later open reads no result row, so it finds nothing to do even
    // where a flag stands that the rule would take (the paths that bring rows in apply it).
    Connection(path).execute(QStringLiteral("UPDATE punkte SET aFigur = -1 WHERE uebungID = 1 AND userID = 2"));
    const QByteArray once = testenv::fileHash(path);
    ASSERT_TRUE(upgrade(path));
    EXPECT_EQ(testenv::fileHash(path), once);
}

// Sheets saved before the entry windows and the scoring system took one rule for the all-figures
// flag: the first open of such a file takes every sheet's flag by that rule, once. A shot hits its
// figure only when its points reach it; a flag a person ticks stays; in a field-shooting file the
// flag holds only in the 300 m exercise from a total of 54.
TEST_F(Upgrade, EverySheetTakesTheOneFigureRuleOnceInTheLifeOfTheFile)
{
    const struct {
        const char* dbTemplate;
        QStringList flags; // uebungID|userID|aFigur, one row per sheet
    } cases[] = {
        {"", {"1|1|0", "1|2|-1", "2|1|-1", "2|2|-1", "2|3|-1", "3|1|-1"}},
        {"FS", {"1|1|0", "1|2|0", "2|1|-1", "2|2|0", "2|3|-1", "3|1|-1"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.dbTemplate);
        const QString path = testenv::emptyDatabase();
        {
            Connection c(path);
            c.execute(QStringLiteral("UPDATE version SET dbTemplate = ?"), {QString::fromLatin1(k.dbTemplate)});
            c.executeScript(QStringLiteral(
                "ALTER TABLE version DROP COLUMN aFigurRegel;"
                "INSERT INTO wertung (wertungID, description, wertung, figur) VALUES (1, 'Figure', 20, 3);"
                // Programme 1 is shot by shot, so the program computes the flag; programme 2 has a result
                // passage, so a person ticks it.
                "INSERT INTO programme (progID, description) VALUES (1, 'a'), (2, 'b');"
                "INSERT INTO subprogramme (subID, progID, description, res, detail, wertungID, schuesse) VALUES"
                " (1, 1, 'p', 0, -1, 1, 3), (2, 2, 'p', 0, -1, 1, 3), (3, 2, 'r', -1, 0, 1, 1);"
                "INSERT INTO uebungen (uebungID, progID, description) VALUES (1, 1, 'Tir en campagne 50 m'),"
                " (2, 1, 'Tir en campagne 300 m'), (3, 2, 'Cible 50 m');"
                "INSERT INTO punkte (uebungID, subID, userID, pos, punkte, kranz, aFigur) VALUES"
                // A decimal 2.6 under the figure of 3, and three hits; both flagged.
                " (1, 1, 1, 1, 3, -1, -1), (1, 1, 1, 2, 3, -1, -1), (1, 1, 1, 3, 2.6, -1, -1),"
                " (1, 1, 2, 1, 3, -1, -1), (1, 1, 2, 2, 3, -1, -1), (1, 1, 2, 3, 3, -1, -1),"
                // At 300 m: 54 and 53 points flagged, 60 points without the flag.
                " (2, 1, 1, 1, 18, -1, -1), (2, 1, 1, 2, 18, -1, -1), (2, 1, 1, 3, 18, -1, -1),"
                " (2, 1, 2, 1, 18, -1, -1), (2, 1, 2, 2, 18, -1, -1), (2, 1, 2, 3, 17, -1, -1),"
                " (2, 1, 3, 1, 20, -1, 0), (2, 1, 3, 2, 20, -1, 0), (2, 1, 3, 3, 20, -1, 0),"
                // Ticked on a sheet with a result passage.
                " (3, 2, 1, 1, 3, -1, -1), (3, 2, 1, 2, 3, -1, -1), (3, 2, 1, 3, 3, -1, -1), (3, 3, 1, 4, 9, -1, -1);"));
        }
        ASSERT_TRUE(upgrade(path));
        EXPECT_EQ(rows(path, QStringLiteral("SELECT DISTINCT uebungID, userID, aFigur FROM punkte ORDER BY uebungID, userID")),
                  k.flags);
        EXPECT_EQ(rows(path, QStringLiteral("SELECT Count(*) FROM punkte")), QStringList{"19"});
        EXPECT_EQ(shape(path), shape(testenv::emptyDatabase()));

        // Once: a later open finds the step recorded and reads no result row.
        Connection(path).execute(QStringLiteral("UPDATE punkte SET aFigur = -1 WHERE uebungID = 1 AND userID = 1"));
        const QByteArray once = testenv::fileHash(path);
        ASSERT_TRUE(upgrade(path));
        EXPECT_EQ(testenv::fileHash(path), once);
    }
}

// On a programme with a result passage a person ticks the flag, and the rows of one sheet may
// disagree. The ranking judges a sheet with its least row (wishes, then flag): the first open of an
// older file writes that row's flag onto every row of the sheet, so no sheet earns a distinction by
// the upgrade. Shooter 1 wished crown and card with the result passage, no flag, and the crown alone
// with the shots, flagged: 30 points, no flag. Shooter 2 the other way round keeps it, and so does
// shooter 3, flagged on every row.
TEST_F(Upgrade, ASheetAPersonTickedKeepsTheFlagTheRankingJudgedItWith)
{
    const QString path = olderDatabase();
    {
        Connection c(path);
        c.executeScript(QStringLiteral(
            // Programme 10: passage 1 a result passage, passage 2 shot by shot.
            "INSERT INTO uebungen (uebungID, progID, description) VALUES (3, 10, 'Cible Section');"
            "INSERT INTO punkte (uebungID, subID, userID, pos, punkte, kranz, karte, aFigur) VALUES"
            " (3, 1, 1, 1, 10, -1, -1, 0), (3, 2, 1, 2, 4, -1, 0, -1), (3, 2, 1, 3, 4, -1, 0, -1),"
            " (3, 2, 1, 4, 4, -1, 0, -1), (3, 2, 1, 5, 4, -1, 0, -1), (3, 2, 1, 6, 4, -1, 0, -1),"
            " (3, 1, 2, 1, 10, -1, -1, -1), (3, 2, 2, 2, 4, -1, 0, 0), (3, 2, 2, 3, 4, -1, 0, 0),"
            " (3, 1, 3, 1, 10, -1, -1, -1), (3, 2, 3, 2, 4, -1, -1, -1), (3, 2, 3, 3, 4, -1, -1, -1);"));
    }
    ASSERT_TRUE(upgrade(path));
    EXPECT_EQ(rows(path, QStringLiteral("SELECT DISTINCT userID, aFigur FROM punkte ORDER BY userID")),
              (QStringList{"1|0", "2|-1", "3|-1"}));
    // Nothing else of the rows changed.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT Count(*), Sum(punkte), Sum(kranz), Sum(karte) FROM punkte")),
              QStringList{"12|66|-12|-5"});
}

// Group names as an earlier version kept what was typed or pasted: white space around a name or
// inside it, characters without width, letters of another case. Each is stored as the user reads
// it, team by team: the groups of one stored name over the exercises are one team, which keeps one
// name in all of them; teams whose names read as one stay apart with their members and cantons, the
// later ones named apart by no name any group bears, in every exercise alike, and the person is told
// once. Where one exercise holds two groups of one stored name, a group of another exercise goes with
// the one of its members, and is a team of its own where none has them. Groups of no exercise's
// field and without a name are not renamed. What the rankings computed of such names goes; a file as
// the user reads it is left alone.
TEST_F(Upgrade, TeamsWhoseNamesReadAsOneAreNamedApartInEveryExercise)
{
    const QString path = olderDatabase();
    {
        Connection c(path);
        c.executeScript(QStringLiteral(
            "UPDATE feld SET uebungid = 1 WHERE feldID = 1;"
            "INSERT INTO feld (feldID, uebungid, Feldname) VALUES (2, 1, 'G'), (3, 2, 'H'), (4, NULL, 'sans');"));
        const struct {
            int id, field;
            const char16_t* name;
            const char* canton;
        } groups[] = {
            {1, 1, u"Thun 50", "BE"},          {2, 1, u"Thun 50\u00A0", "ZH"},  {3, 2, u"\tTHUN 50 ", "VD"},
            {4, 3, u"Thun 50", "FR"},          {5, 1, u"", ""},                  {6, 1, u"\u00A0", ""},
            {7, 2, u"Alpha  Team", "BE"},      {8, 1, u"Alpha\u00A0Team", "BE"}, {9, 1, u"Thun 50 (2)", "SO"},
            {10, 4, u"Bern\u200B 1 ", "BE"},   {11, 3, u"Zürich", "ZH"},         {12, 3, u"Z\u00ADÜRICH", "ZH"},
            {13, 3, u"Thun 50\u00A0", "ZH"},   {14, 1, u"Bern 2", "BE"},         {15, 2, u"Bern 2", "BE"},
            {16, 3, u"Bern 2", "BE"},          {17, 3, u"BERN 2", "BE"},
        };
        for (const auto& g : groups)
            c.execute(QStringLiteral("INSERT INTO gruppen (gruppenid, feldid, gruppenname, kanton, resultatgrp, sort1,"
                                     " stringsort1) VALUES (?, ?, ?, ?, 95.5, 3, '0095')"),
                      {g.id, g.field, QString::fromUtf16(g.name), g.canton});
        c.executeScript(QStringLiteral(
            "INSERT INTO gruppendefinition (gruppenid, userid) VALUES (1, 1), (2, 2), (3, 3), (4, 1), (7, 4), (8, 5),"
            " (9, 5), (11, 1), (12, 2), (13, 2), (14, 1), (15, 3), (16, 3), (17, 4);"
            "INSERT INTO gruppen_bschiessen (gruppenid, resultat, rang, subWettID) VALUES (1, 95.5, 1, 1), (4, 40, 2, 1),"
            " (9, 30, 3, 1);"
            "INSERT INTO gruppenrang (gruppenname, total, rang) VALUES ('Thun 50', 135.5, 1), ('Bern 1', 80, 2);"
            "INSERT INTO gruppen_ausgewertet (uebungID, gruppenname, resultatber) VALUES (1, 'Thun 50', 95.5),"
            " (2, 'Thun 50', 40), (1, 'Bern 1', 80);"));
    }
    QStringList told;
    gDBPath = path;
    gConnection = Connection::open(path);
    ASSERT_TRUE(UpgradeSchema(&told));
    gConnection.reset();
    EXPECT_EQ(rows(path, QStringLiteral("SELECT gruppenid, feldid, gruppenname, kanton, resultatgrp, sort1, stringsort1"
                                        " FROM gruppen ORDER BY gruppenid")),
              (QStringList{"1|1|Thun 50|BE|0|0|0", "2|1|Thun 50 (3)|ZH|0|0|0", "3|2|THUN 50 (4)|VD|0|0|0",
                           "4|3|Thun 50|FR|0|0|0", "5|1|||95.5|3|0095", "6|1|||95.5|3|0095",
                           "7|2|Alpha Team|BE|0|0|0", "8|1|Alpha Team (2)|BE|0|0|0", "9|1|Thun 50 (2)|SO|95.5|3|0095",
                           "10|4|Bern 1|BE|95.5|3|0095", "11|3|Zürich|ZH|0|0|0", "12|3|ZÜRICH (2)|ZH|0|0|0",
                           "13|3|Thun 50 (3)|ZH|0|0|0", "14|1|Bern 2|BE|0|0|0", "15|2|Bern 2 (2)|BE|0|0|0",
                           "16|3|Bern 2 (2)|BE|0|0|0", "17|3|BERN 2 (3)|BE|0|0|0"}));
    EXPECT_EQ(rows(path, QStringLiteral("SELECT gruppenid, userid FROM gruppendefinition ORDER BY gruppenid")),
              (QStringList{"1|1", "2|2", "3|3", "4|1", "7|4", "8|5", "9|5", "11|1", "12|2", "13|2", "14|1", "15|3",
                           "16|3", "17|4"}));
    EXPECT_EQ(rows(path, QStringLiteral("SELECT gruppenid FROM gruppen_bschiessen")), QStringList{"9"});
    EXPECT_EQ(rows(path, QStringLiteral("SELECT gruppenname FROM gruppenrang")), QStringList{"Bern 1"});
    EXPECT_EQ(rows(path, QStringLiteral("SELECT gruppenname FROM gruppen_ausgewertet")), QStringList{"Bern 1"});
    EXPECT_EQ(told, QStringList{QString::fromUtf8(
                        "Plusieurs équipes portaient un nom qui se lit de la même façon. Chaque équipe garde ses tireurs "
                        "et son nom est le même dans chaque programme de tir; la première saisie garde son nom, les "
                        "suivantes ont reçu un nom qu'aucun autre groupe ne porte:\r\n"
                        "Programme de tir « Feld », champ « F »: « Thun 50 » (Buchstabe) devient « Thun 50 (3) »\r\n"
                        "Programme de tir « Feld », champ « G »: « THUN 50 » (Kurz) devient « THUN 50 (4) »\r\n"
                        "Programme de tir « Feld », champ « F »: « Alpha Team » (Lang) devient « Alpha Team (2) »\r\n"
                        "Programme de tir « Stand », champ « H »: « ZÜRICH » (Buchstabe) devient « ZÜRICH (2) »\r\n"
                        "Programme de tir « Stand », champ « H »: « Thun 50 » (Buchstabe) devient « Thun 50 (3) »\r\n"
                        "Programme de tir « Feld », champ « G »: « Bern 2 » (Kurz) devient « Bern 2 (2) »\r\n"
                        "Programme de tir « Stand », champ « H »: « Bern 2 » (Kurz) devient « Bern 2 (2) »\r\n"
                        "Programme de tir « Stand », champ « H »: « BERN 2 » (Ohne) devient « BERN 2 (3) »\r\n\r\n"
                        "Leurs résultats de groupe seront établis à la prochaine évaluation. Le nom d'un groupe se "
                        "change dans son éditeur.")});
    // A file as the user reads it is left alone, and nothing more is told.
    const QByteArray upgraded = testenv::fileHash(path);
    told.clear();
    gConnection = Connection::open(path);
    ASSERT_TRUE(UpgradeSchema(&told));
    gConnection.reset();
    EXPECT_EQ(testenv::fileHash(path), upgraded);
    EXPECT_TRUE(told.isEmpty());
}
