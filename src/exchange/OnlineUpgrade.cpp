#include "exchange/OnlineImport.h"
#include "exchange/OnlineLedger.h"
#include "exchange/OnlineLines.h"
#include "exchange/OnlineParts.h"

#include "platform/db/Connection.h"
#include "platform/db/Functions.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

namespace online {

namespace {

class Upgrade {
public:
    explicit Upgrade(db::Connection& onlineDb)
        : m_db(onlineDb)
    {
    }
    bool hasColumn(const QString& table, const char* column)
    {
        return m_db.columnNames(table).contains(QLatin1String(column), Qt::CaseInsensitive);
    }
    void addColumn(const QString& table, const char* column, const char* type)
    {
        if (!hasColumn(table, column))
            m_db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, QLatin1String(column), QLatin1String(type)));
    }
    bool hasTable(const char* name)
    {
        return db::exists(m_db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
                          {name});
    }
    void tablesOfParts();
    void evidenceOfLines();
    void seriesNamedOneByOne();
    void partsOfTheStation(db::Connection& main);
    void repeatsAndReadings(bool readingsKnown);
    void linesAndLookOfFiles();
    void indexes();

private:
    db::Connection& m_db;
};

// The tables and columns that keep each database's part apart.
void Upgrade::tablesOfParts()
{
    m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ungelesen (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                " stichID TEXT, zeile TEXT, fingerabdruck INTEGER, datenbank INTEGER)"));
    m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS datenbanken (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                " schluessel TEXT NOT NULL UNIQUE, pfad TEXT, protokoll TEXT)"));
    m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS stichzuordnung (datenbank INTEGER NOT NULL, UebungID INTEGER NOT NULL,"
                                " stichID TEXT, vonSchuss TEXT, bisSchuss TEXT, tiefVon TEXT, tiefBis TEXT,"
                                " PRIMARY KEY (datenbank, UebungID))"));
    m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS geschrieben (datenbank INTEGER NOT NULL, zeile INTEGER NOT NULL,"
                                " anzahl INTEGER NOT NULL, PRIMARY KEY (datenbank, zeile))"));
    // The byte ranges an earlier version kept of what it read (gelesen) stay until the shot-data file
    // is known: then they become lines (convertEarlierReading).
    m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS altgelesen (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                " datenbank INTEGER NOT NULL, barcodeID TEXT, stichID TEXT, zeile TEXT, fingerabdruck INTEGER)"));
    addColumn(QStringLiteral("online"), "zeile", "INTEGER");
    addColumn(QStringLiteral("online"), "datenbank", "INTEGER");
    addColumn(QStringLiteral("ungelesen"), "datenbank", "INTEGER");
    addColumn(QStringLiteral("wartend"), "grund", "TEXT");
    addColumn(QStringLiteral("datenbanken"), "protokoll", "TEXT");
    addColumn(QStringLiteral("parameter"), "Spalten", "TEXT");
    addColumn(QStringLiteral("stichzuordnung"), "Coupe", "TEXT");
}

// A line's own evidence: its file, its place there and the chain there; and the series a shot belongs to.
void Upgrade::evidenceOfLines()
{
    m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS dateien (id INTEGER PRIMARY KEY AUTOINCREMENT, laenge INTEGER NOT NULL,"
                                " kette INTEGER NOT NULL, pfad TEXT)"));
    for (const char* table : {"online", "ungelesen", "altgelesen"}) {
        addColumn(QLatin1String(table), "datei", "INTEGER");
        addColumn(QLatin1String(table), "stelle", "INTEGER");
        addColumn(QLatin1String(table), "kette", "INTEGER");
    }
    addColumn(QStringLiteral("online"), "serie", "INTEGER");
    addColumn(QStringLiteral("ungelesen"), "serie", "INTEGER");
    // The reading that brought a shot or kept line, and the files each database read.
    addColumn(QStringLiteral("online"), "lesung", "INTEGER");
    addColumn(QStringLiteral("ungelesen"), "lesung", "INTEGER");
}

void Upgrade::seriesNamedOneByOne()
{
    if (!hasColumn(QStringLiteral("wartend"), "serie")) {
        // Its key takes the database and the series: a new table in its place. What was named before
        // names the shots of a start number, code and exercise as a whole (the empty series) until the
        // tick names their series one by one: meanwhile other festivals' Starts still see why they wait.
        m_db.execute(
            QStringLiteral("CREATE TABLE wartend_neu (datenbank INTEGER NOT NULL, barcodeID NUMERIC NOT NULL,"
                           " stichID INTEGER NOT NULL, UebungID INTEGER NOT NULL, serie TEXT NOT NULL DEFAULT '',"
                           " grund TEXT, PRIMARY KEY (datenbank, barcodeID, stichID, UebungID, serie))"));
        m_db.execute(QStringLiteral("INSERT INTO wartend_neu (datenbank, barcodeID, stichID, UebungID, grund)"
                                    " SELECT %1, barcodeID, stichID, UebungID, grund FROM wartend")
                         .arg(hasColumn(QStringLiteral("wartend"), "datenbank") ? QStringLiteral("datenbank")
                                                                                : QStringLiteral("0")));
        m_db.execute(QStringLiteral("DROP TABLE wartend"));
        m_db.execute(QStringLiteral("ALTER TABLE wartend_neu RENAME TO wartend"));
    }
    // A run of more shots than a series, which the version before named and wrote nowhere, is cut into
    // series now: its reason stands for nothing, and another festival's Start would count it as written
    // nowhere. Its festival's next tick names what of it still waits.
    static const QRegularExpression tooMany(QStringLiteral(": la série du .+ a \\d+ coups pour \\d+ \\("));
    for (const db::Row& r : m_db.query(QStringLiteral("SELECT rowid, grund FROM wartend WHERE grund IS NOT NULL")))
        if (writtenNowhere(r.at(1).toString()) && tooMany.match(r.at(1).toString()).hasMatch())
            m_db.execute(QStringLiteral("DELETE FROM wartend WHERE rowid = ?"), {r.at(0)});
}

// What names no database was read by an earlier version for the database open at the station: the series
// in progress go on there, and those waiting are taken once their cause is gone.
void Upgrade::partsOfTheStation(db::Connection& main)
{
    const bool stationPlace = !hasColumn(QStringLiteral("parameter"), "datenbank");
    if (stationPlace)
        m_db.execute(QStringLiteral("ALTER TABLE parameter ADD COLUMN datenbank INTEGER"));
    const qint64 number = databaseNumber(m_db, main);
    m_db.execute(QStringLiteral("UPDATE online SET datenbank = ? WHERE datenbank IS NULL"), {number});
    m_db.execute(QStringLiteral("UPDATE ungelesen SET datenbank = ? WHERE datenbank IS NULL"), {number});
    m_db.execute(QStringLiteral("UPDATE OR REPLACE wartend SET datenbank = ? WHERE datenbank = 0"), {number});
    if (stationPlace) {
        // The station's one place in the file and its log were that database's too.
        m_db.execute(QStringLiteral("DELETE FROM parameter WHERE rowid <> (SELECT Min(rowid) FROM parameter)"));
        m_db.execute(QStringLiteral("UPDATE parameter SET datenbank = ?"), {number});
        m_db.execute(QStringLiteral("UPDATE datenbanken SET protokoll = ? WHERE id = ? AND protokoll IS NULL"),
                     {kLogFile, number});
    }
    m_db.execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS parameter_datenbank ON parameter (datenbank)"));
}

void Upgrade::repeatsAndReadings(bool readingsKnown)
{
    m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS wiederholt (datenbank INTEGER NOT NULL, datei INTEGER NOT NULL,"
                                " stelle INTEGER NOT NULL, kette INTEGER NOT NULL, frueher INTEGER NOT NULL DEFAULT 0,"
                                " PRIMARY KEY (datenbank, datei, stelle))"));
    // An earlier version took every line with the bytes of a line before it for that shot sent again: what
    // each database read with it, up to its place now, is judged at its next tick as a line read now is.
    if (!hasTable("altwiederholt")) {
        m_db.execute(QStringLiteral("CREATE TABLE altwiederholt (datenbank INTEGER PRIMARY KEY, laenge INTEGER NOT NULL,"
                                    " kette INTEGER NOT NULL)"));
        m_db.execute(QStringLiteral("INSERT OR IGNORE INTO altwiederholt (datenbank, laenge, kette) SELECT datenbank,"
                                    " Versatz, Kette FROM parameter WHERE datenbank IS NOT NULL AND Versatz > 0"
                                    " AND Kette IS NOT NULL"));
    }
    // A previous version kept no readings: a database read the files it holds lines of, in their order.
    if (!readingsKnown)
        m_db.execute(QStringLiteral(
            "INSERT INTO lesungen (datenbank, datei) SELECT datenbank, datei FROM (SELECT datenbank, datei FROM online"
            " UNION SELECT datenbank, datei FROM ungelesen UNION SELECT datenbank, datei FROM altgelesen)"
            " WHERE datenbank IS NOT NULL AND datei IS NOT NULL ORDER BY datei, datenbank"));
}

// The lines read of each file and the look over them, kept from the first tick that reads the file again.
void Upgrade::linesAndLookOfFiles()
{
    addColumn(QStringLiteral("dateien"), "zeilen", "INTEGER NOT NULL DEFAULT 0");
    addColumn(QStringLiteral("dateien"), "blick", "INTEGER");
    addColumn(QStringLiteral("dateien"), "blickspalten", "TEXT");
    m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS dateizeilen (datei INTEGER NOT NULL, von INTEGER NOT NULL,"
                                " zeilen TEXT NOT NULL, PRIMARY KEY (datei, von))"));
    m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS blick (datei INTEGER NOT NULL, stichID TEXT NOT NULL, paare INTEGER"
                                " NOT NULL, gleich INTEGER NOT NULL, felder TEXT, PRIMARY KEY (datei, stichID))"));
    m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS blickletzte (datei INTEGER NOT NULL, stichID TEXT NOT NULL,"
                                " barcodeID TEXT NOT NULL, stelle INTEGER NOT NULL, PRIMARY KEY (datei, stichID, barcodeID))"));
    m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ausstehend (datei INTEGER PRIMARY KEY, stelle INTEGER NOT NULL,"
                                " kette INTEGER NOT NULL, bei INTEGER NOT NULL, fingerabdruck INTEGER NOT NULL)"));
}

void Upgrade::indexes()
{
    m_db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS lesungen_datenbank ON lesungen (datenbank, datei)"));
    // Each database's shots by their state: a tick finds what another keeps, and what waits, without
    // walking every shot.
    m_db.execute(QStringLiteral("DROP INDEX IF EXISTS online_serie"));
    m_db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS online_teil ON online (datenbank, transferiert, UebungID, stichID,"
                                " barcodeID)"));
    // Whose a line is: by its file and place, and where it has none by its content.
    m_db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS online_datei ON online (datei, stelle, zeile)"));
    m_db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS online_schuetze ON online (barcodeID, stichID, transferiert)"));
    m_db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS geschrieben_zeile ON geschrieben (zeile)"));
}

} // namespace

void upgradeParameterDatabase(db::Connection& onlineDb, db::Connection& main)
{
    Upgrade up(onlineDb);
    db::Transaction t(onlineDb);
    up.tablesOfParts();
    up.evidenceOfLines();
    const bool readingsKnown = up.hasTable("lesungen");
    onlineDb.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS lesungen (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                    " datenbank INTEGER NOT NULL, datei INTEGER NOT NULL)"));
    onlineDb.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS wiedergelesen (datenbank INTEGER NOT NULL, datei INTEGER NOT NULL,"
                                    " stelle INTEGER NOT NULL, kette INTEGER, lesung INTEGER, PRIMARY KEY (datenbank, datei, stelle))"));
    up.addColumn(QStringLiteral("parameter"), "Kette", "INTEGER");
    up.seriesNamedOneByOne();
    up.partsOfTheStation(main);
    up.repeatsAndReadings(readingsKnown);
    up.linesAndLookOfFiles();
    up.indexes();
    t.commit();
}

void convertEarlierReading(db::Connection& onlineDb, const QString& shotFile, const ColumnMap& columns)
{
    if (!db::exists(onlineDb, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'gelesen'")))
        return;
    QFile in(shotFile);
    if (!in.open(QIODevice::ReadOnly))
        return; // the parts wait for a file that can be read
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return;
    const ShotFile file = ShotFile::of(bytes, shotFile);
    db::Transaction t(onlineDb);
    const qint64 datei = fileRecord(onlineDb, file);
    db::Statement line(onlineDb, QStringLiteral("INSERT INTO altgelesen (datenbank, barcodeID, stichID, zeile, fingerabdruck, datei,"
                                                " stelle, kette) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const db::Row& r : onlineDb.query(QStringLiteral("SELECT id, datenbank, von, bis, summe FROM gelesen ORDER BY datenbank, von"))) {
        const qint64 from = r.at(2).toInt();
        const qint64 to = r.at(3).toInt();
        if (from < 0 || to <= from || to > bytes.size())
            continue;
        const QByteArrayView part = QByteArrayView(bytes).sliced(from, to - from);
        if (QCryptographicHash::hash(part, QCryptographicHash::Md5).toHex() != r.at(4).toString().toLatin1())
            continue;
        // Its complete lines: the rest of a line begun before it is none of them.
        for (size_t i = 0; i < file.size(); ++i) {
            const FileLine& l = file.lines()[i];
            if (l.place < from || l.end > to)
                continue;
            const QString text = file.text(i);
            line.execute({r.at(1), startNumber(shotField(text, columns.startnr)), shotField(text, columns.practice), text, file.print(i),
                          datei, l.place, l.chain});
        }
        onlineDb.execute(QStringLiteral("DELETE FROM gelesen WHERE id = ?"), {r.at(0)});
    }
    if (!db::exists(onlineDb, QStringLiteral("SELECT 1 FROM gelesen")))
        onlineDb.execute(QStringLiteral("DROP TABLE gelesen"));
    t.commit();
}

} // namespace online
