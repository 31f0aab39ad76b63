#include "app/SchemaUpgrade.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/DatabaseConnection.h"
#include "app/FieldShooting.h"
#include "app/FigureTarget.h"
#include "app/GroupNames.h"
#include "platform/db/SchemaText.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using db::Connection;
using db::Value;

namespace {

enum class Kind { YesNo, Long, Integer, Double, Text, Counter, Date };

QString declaration(Kind kind)
{
    switch (kind) {
    case Kind::YesNo:
        return QStringLiteral("INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0");
    case Kind::Long:
    case Kind::Integer:
        return QStringLiteral("INTEGER");
    case Kind::Double:
        return QStringLiteral("REAL");
    case Kind::Text:
        return QStringLiteral("TEXT COLLATE VANTREL_NOCASE");
    case Kind::Counter:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case Kind::Date:
        return QStringLiteral("DATETEXT");
    }
    return QString();
}

struct Field {
    const char* name;
    Kind kind;
};

using Action = std::function<void(Connection&)>;

// One step: whether it is needed, what it creates, and what runs after.
struct Step {
    int number;
    std::function<bool(Connection&)> needed;
    Action apply;
    // In place of apply, for a step whose work the person is told of: it gives what to tell.
    std::function<QString(Connection&)> applyTelling = {};
};

// The type a field is declared with ("REAL", "VARCHAR(2)"); empty when the table has no such field.
QString declaredType(Connection& conn, const QString& table, const QString& field)
{
    return conn.scalar(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"), {table, field})
        .toString();
}

bool hasField(Connection& conn, const QString& table, const QString& field)
{
    // The engine's names ignore case, so the test does too.
    return conn.columnNames(table).contains(field, Qt::CaseInsensitive);
}

// The index's row of the table's index list, when the table has it.
std::optional<db::Row> indexRow(Connection& conn, const QString& table, const QString& index)
{
    for (const db::Row& r : conn.query(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?)"), {table}))
        if (r.at(0).toString().compare(index, Qt::CaseInsensitive) == 0)
            return r;
    return std::nullopt;
}

bool hasUniqueIndex(Connection& conn, const QString& table, const QString& index)
{
    const auto r = indexRow(conn, table, index);
    return r && r->at(1).toInt() != 0;
}

bool hasIndex(Connection& conn, const QString& table, const QString& index)
{
    return indexRow(conn, table, index).has_value();
}

Step addField(int number, const char* table, Field field, Action then = {})
{
    const QString t = QString::fromLatin1(table);
    const QString f = QString::fromLatin1(field.name);
    return {number, [t, f](Connection& c) { return !hasField(c, t, f); },
            [t, f, kind = field.kind, then](Connection& c) {
                c.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t, f, declaration(kind)));
                if (then)
                    then(c);
            }};
}

Step addTable(int number, const char* table, std::vector<Field> fields, Action then = {})
{
    const QString t = QString::fromLatin1(table);
    return {number, [t](Connection& c) { return !c.tableExists(t); },
            [t, fields, then](Connection& c) {
                QStringList items;
                for (const Field& f : fields)
                    items << QString::fromLatin1(f.name) + QLatin1Char(' ') + declaration(f.kind);
                c.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(t, items.join(QStringLiteral(", "))));
                if (then)
                    then(c);
            }};
}

Step whenNoRow(int number, QString query, db::Params params, Action apply)
{
    return {number, [query, params](Connection& c) { return !c.queryOne(query, params).has_value(); }, apply};
}

Step always(int number, Action apply)
{
    return {number, [](Connection&) { return true; }, apply};
}

Action run(QString sql, db::Params params = {})
{
    return [sql, params](Connection& c) { c.execute(sql, params); };
}

// A compulsory-results profile with its two rules for the steps.
void addComplianceProfile(Connection& c, const QString& description, int art)
{
    c.execute(QStringLiteral("INSERT INTO profilPflicht (description, art) VALUES (?, ?)"), {description, art});
    const qint64 id = c.lastInsertId();
    for (bool flag : {true, false})
        c.execute(QStringLiteral("INSERT INTO settingPflicht (pflichtid, startschritt, zusatz, schritt, flag)"
                                 " VALUES (?, 1, 1, 2, ?)"),
                  {id, Value(flag)});
}

void ageCategorySorting(Connection& c)
{
    // alterID, sortiertyp, sortierwert, sortabsolut
    const qint64 rows[][4] = {{1, 0, 500000000, 500000000},
                              {5, 1, 300000000, 301000000},
                              {2, 0, 400000000, 400000000},
                              {4, 1, 200000000, 201000000},
                              {3, 1, 100000000, 101000000}};
    for (const auto& r : rows)
        c.execute(QStringLiteral("UPDATE altersstufen SET sortiertyp = ?, sortierwert = ?, sortabsolut = ?, pflicht = ?"
                                 " WHERE alterID = ?"),
                  {r[1], r[2], r[3], Value(true), r[0]});
    for (const char* column : {"typ1", "typ2", "typ3", "typ4"})
        c.execute(QStringLiteral("UPDATE rangprofil SET %1 = ? WHERE %1 = ?").arg(QLatin1String(column)),
                  {QStringLiteral("Catégorie d'âge"), QStringLiteral("AD-J-SV-V-A")});
}

void complianceProfileArt(Connection& c)
{
    c.execute(QStringLiteral("UPDATE profilPflicht SET art = 1"));
    c.execute(QStringLiteral("UPDATE profilPflicht SET description = ? WHERE pflichtid = 1"),
              {QStringLiteral("Concours des sociétés Règl. 2003")});
    c.execute(QStringLiteral("UPDATE skprofil SET description = ? WHERE skprofilID = 1"),
              {QStringLiteral("Tir en campagne Règl. 2005")});
    c.execute(QStringLiteral("UPDATE spezprofil SET description = ? WHERE spezprofilID = 1"),
              {QStringLiteral("Tir en campagne Règl. 2005 classe 4")});
    // The rules belong to the id the new profile received.
    addComplianceProfile(c, QStringLiteral("Concours des sociétés Règl. 2007"), 2);
}

void newLeague(Connection& c)
{
    c.execute(QStringLiteral("INSERT INTO liga (description) VALUES (?)"), {QStringLiteral("5ère catégorie non définie")});
    const qint64 liga = c.lastInsertId();
    c.execute(QStringLiteral("UPDATE sektion SET ligaSekID = ?"), {liga});
    // Every programme with a compulsory-results link: no minimum (1000) for the new league, and the
    // programme's last linked profile for it.
    const QString linked = QStringLiteral(
        " FROM programme p WHERE EXISTS (SELECT 1 FROM linkPflicht l WHERE l.progID = p.progID) ORDER BY p.progID");
    c.execute(QStringLiteral("INSERT INTO minpflicht (progID, ligaID, anzahl) SELECT p.progID, ?, 1000") + linked, {liga});
    c.execute(QStringLiteral("INSERT INTO linkPflicht (progID, ligaID, pflichtid) SELECT p.progID, ?,"
                             " (SELECT l.pflichtid FROM linkPflicht l WHERE l.progID = p.progID ORDER BY l.rowid DESC LIMIT 1)")
                  + linked,
              {liga});
}

void specialCardLimits(Connection& c)
{
    // One point above the highest result a programme allows: per passage its fixed total, or its
    // shots times the highest value of its value profile.
    c.execute(QStringLiteral(
        "UPDATE kranz SET akarte = (SELECT SUM(CASE WHEN s.res <> 0 THEN s.total ELSE s.schuesse * w.wertung END) + 1"
        " FROM subprogramme s LEFT JOIN wertung w ON s.wertungID = w.wertungID WHERE s.progID = kranz.progID)"
        " WHERE progID IN (SELECT p.progID FROM programme p INNER JOIN subprogramme s ON p.progID = s.progID)"));
}

void standSheetPrintRows(Connection& c)
{
    for (int k = 1001; k <= 1010; ++k)
        c.execute(QStringLiteral("INSERT INTO print (distanz, verein, kartentyp) VALUES (?, ?, ?)"),
                  {QStringLiteral("Für Standblattdruck"), k <= 1006 ? QStringLiteral("1") : QStringLiteral("0"), k});
}

// The tables that hold a section's tie-break key sorta.
const char* const kTieBreakKeyTables[] = {"uebungen", "sektionsrangliste", "sektionsrangliste_bschiessen"};

bool hasNumberTieBreakKey(Connection& c, const QString& table)
{
    return hasField(c, table, QStringLiteral("sorta"))
           && declaredType(c, table, QStringLiteral("sorta")).compare(QLatin1String("TEXT"), Qt::CaseInsensitive) != 0;
}

void textTieBreakKeys(Connection& c)
{
    for (const char* t : kTieBreakKeyTables) {
        const QString table = QString::fromLatin1(t);
        if (!hasNumberTieBreakKey(c, table))
            continue;
        // A stored number cannot say how many leading zeros it lost: the key is a working value
        // that the next evaluation writes again for every section it ranks.
        c.execute(QStringLiteral("UPDATE %1 SET sorta = NULL WHERE typeof(sorta) <> 'text'").arg(table));
        RetypeToText(c, table, QStringLiteral("sorta"));
    }
}

bool countedByAnEarlierReading(Connection& c)
{
    if (!hasField(c, QStringLiteral("version"), QStringLiteral("distanzLesung")))
        return true;
    const Value reading = c.scalar(QStringLiteral("SELECT distanzLesung FROM version LIMIT 1"));
    return reading.isNull() || reading.toInt() < fieldshooting::kReading;
}

QString recountByThisReading(Connection& c)
{
    if (!hasField(c, QStringLiteral("version"), QStringLiteral("distanzLesung")))
        c.execute(QStringLiteral("ALTER TABLE version ADD COLUMN distanzLesung ") + declaration(Kind::Long));
    QStringList changed;
    int sheets = 0;
    if (fieldshooting::isFile(c))
        for (const db::Row& r : c.query(QStringLiteral("SELECT uebungID, description FROM uebungen ORDER BY uebungID"))) {
            figures::FlagChanges changes;
            figures::recountFlags(c, r.at(0).toInt(), true, &changes);
            if (changes.granted + changes.withdrawn == 0)
                continue;
            sheets += changes.granted + changes.withdrawn;
            changed << QStringLiteral("Programme de tir « %1 »: mention accordée à %2 feuille(s), retirée à %3 feuille(s)")
                           .arg(NullToText(r.at(1)))
                           .arg(changes.granted)
                           .arg(changes.withdrawn);
        }
    c.execute(QStringLiteral("UPDATE version SET distanzLesung = ?"), {fieldshooting::kReading});
    if (changed.isEmpty())
        return {};
    return QStringLiteral("La distance que nomme la description d'un programme de tir se lit désormais autrement. "
                          "La mention « Tous les mannequins touchés » des feuilles de stand a été recomptée selon "
                          "cette lecture; %1 feuille(s) de stand ont changé:")
               .arg(sheets)
           + kCrLf + changed.join(kCrLf);
}

const std::vector<Step>& steps()
{
    using K = Kind;
    static const std::vector<Step> all = {
        addField(1, "subauswertung", {"nokill", K::YesNo}),
        addField(2, "subauswertung", {"namesumme", K::Text}, run(QStringLiteral("UPDATE subauswertung SET namesumme = 'Default'"))),
        addField(3, "auswertung", {"showsum", K::YesNo}),
        addField(4, "auswertung", {"alteridUnd", K::Long}, run(QStringLiteral("UPDATE auswertung SET alteridUnd = 0"))),
        addField(5, "auswertung", {"wohnort", K::YesNo}),
        addField(6, "schuetzen", {"AHVA", K::Text}),
        addField(7, "schuetzen", {"AHVB", K::Text}),
        addField(8, "schuetzen", {"AHVC", K::Text}),
        addField(9, "schuetzen", {"AHVD", K::Text}),
        addField(10, "schuetzen", {"einteilung", K::Text}),
        addField(11, "schuetzen", {"grade", K::Text}),
        addField(12, "schuetzen", {"pflichtig300m", K::YesNo}),
        addField(13, "schuetzen", {"beitragop300m", K::YesNo}),
        addField(14, "schuetzen", {"beitragfs300m", K::YesNo}),
        addField(15, "schuetzen", {"pflichtig25m", K::YesNo}),
        addField(16, "schuetzen", {"beitragop25m", K::YesNo}),
        addField(17, "schuetzen", {"beitragfs25m", K::YesNo}),
        addField(18, "schuetzen", {"subof", K::YesNo}),
        addField(19, "schuetzen", {"beitragop50m", K::YesNo}),
        addField(20, "schuetzen", {"beitragfs50m", K::YesNo}),
        addField(21, "auswertung", {"weiblich", K::YesNo}),
        addField(22, "auswertung", {"maennlich", K::YesNo}),
        addField(23, "schuetzen", {"barcode", K::Long}, [](Connection& c) { FillBarcodes(c); }),
        addField(24, "version", {"printbarcode", K::YesNo}),
        addField(25, "schuetzen", {"ka", K::YesNo}),
        addField(26, "schuetzen", {"kk", K::YesNo}),
        addField(27, "subprogramme", {"lcount", K::YesNo}),
        addField(28, "subprogramme", {"lbest", K::YesNo}),
        addField(29, "bargaben", {"akatid", K::YesNo}),
        addField(30, "subpunktweise", {"mann", K::YesNo}),
        addField(31, "subpunktweise", {"frau", K::YesNo}),
        always(32, run(QStringLiteral("UPDATE gewehr SET description = 'Mousqueton' WHERE description = 'carabine'"))),
        addTable(33, "schemas",
                 {{"schemaname", K::Text}, {"description", K::Text}, {"kurz", K::Text}, {"von", K::Integer},
                  {"bis", K::Integer}, {"sortierwert", K::Long}, {"sortiertyp", K::Long}, {"sortabsolut", K::Long},
                  {"pflicht", K::YesNo}, {"offen", K::YesNo}}),
        addField(34, "settingKranz", {"kurz", K::Text}),
        addField(35, "altersstufen", {"sortiertyp", K::Long}),
        addField(36, "altersstufen", {"sortierwert", K::Long}),
        addField(37, "altersstufen", {"pflicht", K::YesNo}),
        addField(38, "altersstufen", {"offen", K::YesNo}),
        addField(39, "altersstufen", {"sortabsolut", K::Long}, ageCategorySorting),
        addField(40, "schuetzen", {"offen", K::YesNo}),
        addField(41, "profilPflicht", {"art", K::Long}, complianceProfileArt),
        addField(42, "auswertung", {"schtyp", K::YesNo}),
        addField(43, "kategorie", {"schtyp", K::YesNo},
                 [](Connection& c) {
                     for (int n = 0; n <= 4; ++n)
                         c.execute(QStringLiteral("INSERT INTO kategorie (kategorie, schtyp) VALUES (?, ?)"),
                                   {QStringLiteral("Cours %1").arg(n), Value(true)});
                 }),
        addField(44, "programme", {"auszeich", K::YesNo}),
        addField(45, "feld", {"alterid", K::Long}, run(QStringLiteral("UPDATE feld SET alterid = 0"))),
        addTable(46, "doppelgeld", {{"geldid", K::Counter}, {"doppelid", K::Long}, {"alterid", K::Long}, {"betrag", K::Double}}),
        addField(47, "sektion", {"ligaSekID", K::Long}, newLeague),
        addField(48, "subauswertung", {"auswSekundar", K::YesNo}),
        addField(49, "schuetzen", {"ak", K::YesNo}),
        addField(50, "kranz", {"akarte", K::Long}, specialCardLimits),
        addField(51, "resultat_auswertung", {"akarte", K::YesNo}),
        addField(52, "resultat_bschiessen", {"akarte", K::YesNo}),
        addField(53, "bargaben", {"akarte", K::YesNo}),
        addField(54, "subwettkampf", {"zaehlen", K::YesNo}, run(QStringLiteral("UPDATE subwettkampf SET zaehlen = -1"))),
        addField(55, "settingKranz", {"akarte", K::Long}, run(QStringLiteral("UPDATE settingKranz SET akarte = 0"))),
        whenNoRow(56, QStringLiteral("SELECT kartentyp FROM print WHERE kartentyp = 1000"), {},
                  run(QStringLiteral("INSERT INTO print (distanz, verein, kartentyp) VALUES (?, ?, 1000)"),
                      {QStringLiteral("Für Standblattdruck"), QStringLiteral("Anlass")})),
        whenNoRow(57, QStringLiteral("SELECT kartentyp FROM print WHERE kartentyp = 1001"), {}, standSheetPrintRows),
        addField(58, "auswertung", {"tiefschuss", K::YesNo}),
        addField(59, "resultat_auswertung", {"tiefschuss", K::Integer}),
        addField(60, "wettkampf", {"AuszeichnungMehrfach", K::Integer},
                 run(QStringLiteral("UPDATE wettkampf SET AuszeichnungMehrfach = 3"))),
        addTable(61, "ZugelasseneWaffen", {{"ZgWaffenid", K::Counter}, {"uebungID", K::Long}, {"gewehrID", K::Long}},
                 // Every weapon is admitted to every exercise.
                 run(QStringLiteral("INSERT INTO ZugelasseneWaffen (gewehrID, uebungID) SELECT gewehr.gewehrID,"
                                    " uebungen.uebungID FROM gewehr, uebungen ORDER BY uebungen.uebungID, gewehr.gewehrID"))),
        whenNoRow(62, QStringLiteral("SELECT pflichtid FROM profilPflicht WHERE description = ?"),
                  {QStringLiteral("Concours des sociétés Règl. 2008")},
                  [](Connection& c) { addComplianceProfile(c, QStringLiteral("Concours des sociétés Règl. 2008"), 3); }),
        always(63,
               [](Connection& c) {
                   RetypeTextField(c, QStringLiteral("schuetzen"), QStringLiteral("AHVB"), 4);
                   RetypeTextField(c, QStringLiteral("schuetzen"), QStringLiteral("AHVC"), 4);
               }),
        // The station list and the station of a stand-sheet mark.
        addField(64, "checknetwork", {"station", K::Text}),
        addTable(65, "stations", {{"station", K::Text}, {"pid", K::Long}, {"opened", K::Date}, {"lastSeen", K::Date}}),
        // One row per stand sheet, so that two stations cannot both take one.
        {66, [](Connection& c) { return !hasUniqueIndex(c, QStringLiteral("checknetwork"), QStringLiteral("checknetwork_sheet")); },
         [](Connection& c) {
             c.execute(QStringLiteral("DELETE FROM checknetwork WHERE rowid NOT IN"
                                      " (SELECT min(rowid) FROM checknetwork GROUP BY userid, uebungid)"));
             c.execute(QStringLiteral("DROP INDEX IF EXISTS checknetwork_sheet"));
             c.execute(QStringLiteral("CREATE UNIQUE INDEX checknetwork_sheet ON checknetwork (userid, uebungid)"));
         }},
        // The weapons of an exercise's results are found without reading every result row.
        {67, [](Connection& c) { return !hasIndex(c, QStringLiteral("punkte"), QStringLiteral("punkte_gewehr_uebung")); },
         run(QStringLiteral("CREATE INDEX punkte_gewehr_uebung ON punkte (gewehrID, uebungID)"))},
        // Sheets saved on a value profile without a figure target kept the all-figures flag, which
        // granted every crown and card wished for: such a flag cannot hold, so it goes, once in the
        // life of the file. What brings result rows in later (an import, a copy, a merge, a
        // conversion) applies the rule itself.
        addField(68, "version", {"aFigurBereinigt", K::YesNo}, [](Connection& c) { figures::clearFlagsWithoutTarget(c); }),
        // The database's identity in the file itself, which a station judges the file under the
        // path by before it writes: once per database, when it is made or first opened.
        {69, [](Connection& c) { return !db::hasIdentity(c); }, db::giveIdentity},
        // The sections' tie-break key is a text of four-digit results, compared as text: as a
        // number it lost its leading zeros, ranked a longer key first and dropped digits from the
        // fifth result on.
        {70, [](Connection& c) { return std::ranges::any_of(kTieBreakKeyTables, [&c](const char* t) {
             return hasNumberTieBreakKey(c, QString::fromLatin1(t)); }); },
         textTieBreakKeys},
        // The computer of each station's row: a process number tells whether a run has ended only
        // on its own computer, and two computers may share a station name.
        addField(71, "stations", {"machine", K::Text}),
        // Sheets saved before both entry windows and the scoring system took one rule for the
        // all-figures flag may hold it where the rule does not (a decimal shot under its figure, a
        // field-shooting sheet outside the 300 m exercise or under 54): the same sheet would earn
        // crown and card or nothing by when it was saved. Once in the life of the file every sheet
        // takes the rule; a flag a person ticked stands, as the recount command leaves it.
        addField(72, "version", {"aFigurRegel", K::YesNo},
                 [](Connection& c) {
                     for (const db::Row& r : c.query(QStringLiteral("SELECT uebungID FROM uebungen ORDER BY uebungID")))
                         figures::recountFlags(c, r.at(0).toInt(), false);
                 }),
        // Group names stored before a name was what the user reads of it, and groups of one
        // exercise whose names read as one, which the rankings took for one team: each group keeps
        // its members and the later ones are named apart, and the person is told. Whenever a file
        // holds such names.
        {73, groupnames::unsettled, {}, groupnames::settle},
        // The sheets of a field-shooting file hold the all-figures flag as the reading of the exercise's
        // description that counted them gave it: a 56 of "Jubiläum 50, 300 m" without it where an
        // earlier reading named no distance there. At the first open by a build whose reading is later,
        // every sheet whose flag the program computes is counted again by this one, and the person is
        // told what changed; a flag a person ticked stands. The file keeps the reading. A file a later
        // reading counted is left as it is, untold: two builds opening one file in turn would otherwise
        // turn every flag their readings part on at each opening.
        {74, countedByAnEarlierReading, {}, recountByThisReading},
    };
    return all;
}

// The declared length of a text field ("VARCHAR(2)" gives 2), or -1 when it has none.
int declaredLength(const QString& definition)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_ ]+?\\s*\\(\\s*(\\d+)\\s*\\)"));
    const auto m = re.match(definition);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

bool hasCurrentSchemaVersion(Connection& conn)
{
    if (!conn.tableExists(QStringLiteral("version")))
        return false;
    return conn.scalar(QStringLiteral("SELECT Version FROM version ORDER BY rowid LIMIT 1")).toString() == kSchemaVersion;
}

bool UpgradeSchema(QStringList* told)
{
    if (!gConnection)
        throw db::DbError(QStringLiteral("Aucune banque de données n'est ouverte"));
    Connection& c = *gConnection;
    // Nothing is written before the version is known to be ours; a template is never written.
    if (isTemplateFile(c.path()) || !hasCurrentSchemaVersion(c))
        return false;
    for (const Step& step : steps()) {
        // The test inside the transaction: two stations upgrading at once do not both add a field.
        db::Transaction t(c);
        QString tell;
        if (step.needed(c)) {
            if (step.apply)
                step.apply(c);
            if (step.applyTelling)
                tell = step.applyTelling(c);
        }
        t.commit();
        if (told && !tell.isEmpty())
            told->append(tell);
    }
    return true;
}

namespace {

// SQLite changes a declared type only by building the table anew: a new table beside the old one
// with the changed field, the rows copied with their rowids, the old table dropped and the new one
// renamed; the indexes, triggers and views that went with the old table are made again.
void rebuildTable(Connection& conn, const QString& tableName, db::TableText text)
{
    db::Transaction t(conn);
    const std::vector<db::Row> dependents = conn.query(
        QStringLiteral("SELECT type, sql FROM sqlite_master WHERE sql IS NOT NULL AND"
                       " ((type IN ('index', 'trigger') AND tbl_name = ? COLLATE NOCASE) OR type = 'view') ORDER BY rowid"),
        {tableName});
    const Value counter = conn.tableExists(QStringLiteral("sqlite_sequence"))
                              ? conn.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {tableName})
                              : Value();
    QString buildName = tableName + QStringLiteral("_neu");
    while (conn.tableExists(buildName))
        buildName += QLatin1Char('_');
    text.head = QStringLiteral("CREATE TABLE ") + db::quoteIdentifier(buildName);
    conn.execute(text.toSql());

    QStringList columns;
    for (const QString& col : conn.columnNames(tableName))
        columns << db::quoteIdentifier(col);
    const QString list = columns.join(QStringLiteral(", "));
    conn.execute(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3")
                     .arg(db::quoteIdentifier(buildName), list, db::quoteIdentifier(tableName)));
    for (const db::Row& d : conn.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")))
        conn.execute(QStringLiteral("DROP VIEW ") + db::quoteIdentifier(d.at(0).toString()));
    conn.execute(QStringLiteral("DROP TABLE ") + db::quoteIdentifier(tableName));
    conn.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(db::quoteIdentifier(buildName), db::quoteIdentifier(tableName)));
    for (const db::Row& d : dependents)
        conn.executeScript(d.at(1).toString());
    if (!counter.isNull())
        conn.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), {counter, tableName});
    t.commit();
}

// The table's statement taken apart, with its name as the file spells it and the field's item.
struct FieldOfTable {
    QString tableName;
    db::TableText text;
    int item = -1;
};

FieldOfTable fieldOfTable(Connection& conn, const QString& table, const QString& field)
{
    const auto row = conn.queryOne(
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table});
    if (!row)
        throw db::DbError(QStringLiteral("no such table: ") + table);
    FieldOfTable f{row->at(0).toString(), db::parseCreateTable(row->at(1).toString())};
    f.item = f.text.columnItem(field);
    if (f.item < 0)
        throw db::DbError(QStringLiteral("no such column: ") + field);
    return f;
}

// The item as the program's text field: its type (the first typeLength characters of its
// definition) and its collation give way; its other constraints stay.
QString textItem(const QString& item, qsizetype typeLength)
{
    static const QRegularExpression collation(QStringLiteral("\\s*COLLATE\\s+\\S+"), QRegularExpression::CaseInsensitiveOption);
    const QString rest = db::TableText::itemDefinition(item).mid(typeLength).remove(collation).trimmed();
    return db::quoteIdentifier(db::TableText::itemName(item)) + QLatin1Char(' ') + declaration(Kind::Text)
           + (rest.isEmpty() ? QString() : QLatin1Char(' ') + rest);
}

} // namespace

void RetypeTextField(Connection& conn, const QString& table, const QString& field, int size)
{
    FieldOfTable f = fieldOfTable(conn, table, field);
    const QString definition = db::TableText::itemDefinition(f.text.items[f.item]);
    const int length = declaredLength(definition);
    if (length < 0 || length >= size)
        return;
    static const QRegularExpression typePart(QStringLiteral("^[A-Za-z_ ]+?\\s*\\(\\s*\\d+\\s*\\)"));
    f.text.items[f.item] = textItem(f.text.items[f.item], typePart.match(definition).capturedLength());
    rebuildTable(conn, f.tableName, std::move(f.text));
}

void RetypeToText(Connection& conn, const QString& table, const QString& field)
{
    const QString type = declaredType(conn, table, field);
    if (type.compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0)
        return;
    FieldOfTable f = fieldOfTable(conn, table, field);
    const QString definition = db::TableText::itemDefinition(f.text.items[f.item]);
    f.text.items[f.item] = textItem(f.text.items[f.item], definition.startsWith(type, Qt::CaseInsensitive) ? type.size() : 0);
    rebuildTable(conn, f.tableName, std::move(f.text));
}

void FillBarcodes(Connection& c)
{
    // Nothing to fill writes nothing: a file opened to read only (a template) is not written to.
    if (!db::exists(c, QStringLiteral("SELECT 1 FROM schuetzen WHERE barcode IS NULL LIMIT 1")))
        return;
    db::Transaction t(c);
    // Only a licence number of six digits can stand in a numeric barcode.
    c.execute(QStringLiteral("UPDATE schuetzen SET barcode = CAST(lizenzNo AS INTEGER)"
                             " WHERE barcode IS NULL AND length(lizenzNo) = 6 AND lizenzNo NOT GLOB '*[^0-9]*'"));
    c.execute(QStringLiteral("UPDATE schuetzen SET barcode = UserID WHERE barcode IS NULL"));
    t.commit();
}
