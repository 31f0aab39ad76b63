/*
 * Checks and stores programmes, scoring profiles and passages. A save first collects the refusal
 * lines of its rule table and returns them without writing; otherwise it writes one row through
 * writeProgrammeRow and commits. The programme and profile rules read only the values given, while
 * a passage is also checked against the other stored passages of its programme, so its checks run
 * inside the transaction. The number texts are parsed once to judge them and again to store them,
 * so the writes rely on the rules having passed.
 */
#include "services/ProgrammeServices.h"

#include "app/Converters.h"
#include "app/Numbers.h"

#include <cmath>
#include <limits>

namespace programmes {

using rules::countValue;
using rules::isBlankText;
using rules::longValue;
using rules::numberValue;
using rules::wholeValue;

namespace {

// The compulsory-results profile a new programme links its section categories to.
const QString kPflichtProfil = QStringLiteral("Concours des sociétés Règl. 2008");
// Used by a detail rule and by a result rule. A passage is one or the other, so the line cannot
// appear twice in one refusal.
const QString kShotRange = QStringLiteral("Zone de valeur nombre de coups 1-32767!");
// The same range for the shots the criterion evaluates, naming that box.
const QString kBestRange = QStringLiteral("Zone de valeur nombre de coups à évaluer 1-32767!");

// Inserts a row of these columns, or updates the row `id` (-1: insert); returns the row's id. A
// stored row that is gone throws db::DbError(kRecordGone).
qint64 writeProgrammeRow(db::Connection& c, const QString& table, const QString& key, const QStringList& columns,
                db::Params values, qint64 id)
{
    // The id decides between insert and update. Table, key and column names go into the SQL text
    // and must come from code; the values are bound, in the order of the columns.
    if (id < 0) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  values);
        return c.lastInsertId();
    }
    // The id is bound last because the key's mark stands after all column marks. The list is a
    // copy, so the caller's values stay as they were.
    values.emplace_back(id);
    // The join puts " = ?, " between the names and the pattern adds the last " = ?": columns a and
    // b give "SET a = ?, b = ? WHERE key = ?". No row changed means that the id is no longer
    // stored.
    if (c.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, columns.join(QStringLiteral(" = ?, ")), key),
                  values)
        == 0)
        throw db::DbError(table, db::kRecordGone);
    return id;
}

// The rows a new programme is created with: its categories (the shooter types or the weapon
// categories), its section rows and its crown limits.
void addProgrammeRows(db::Connection& c, qint64 id, bool shooterTypes, const QDateTime& now)
{
    const db::Value stamp(now);
    // Looked up by its text, the lowest rowid winning among equal descriptions. When no row bears
    // the text, the links fall back to id 1.
    const db::Value pflicht = c.scalar(
        QStringLiteral("SELECT pflichtid FROM profilPflicht WHERE description = ? ORDER BY rowid LIMIT 1"), {kPflichtProfil});
    const db::Value pflichtid = pflicht.isNull() ? db::Value(1) : pflicht;
    // Bound as 1 or 0 because (schtyp <> 0) yields 1 or 0 in SQL. A category whose schtyp is Null
    // matches neither and gets no row.
    const db::Value types(shooterTypes ? 1 : 0);
    c.execute(QStringLiteral("INSERT INTO durch (progID, kategorieID, zwingend, Edit) "
                             "SELECT ?, KategorieID, 0, ? FROM kategorie WHERE (schtyp <> 0) = ? ORDER BY rowid"),
              {id, stamp, types});
    c.execute(QStringLiteral("INSERT INTO minpflicht (progID, ligaID, anzahl, Edit) "
                             "SELECT ?, ligaID, CASE WHEN ligaID = 5 THEN 1000 ELSE 1 END, ? FROM liga ORDER BY rowid"),
              {id, stamp});
    c.execute(QStringLiteral("INSERT INTO linkPflicht (progID, ligaID, pflichtid, Edit) "
                             "SELECT ?, ligaID, ?, ? FROM liga ORDER BY rowid"),
              {id, pflichtid, stamp});
    // One row for each pairing of a category of the chosen kind with an age row: 4 categories and
    // 3 age rows give 12 rows, with all three crown columns at 0.
    c.execute(QStringLiteral("INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte, Edit) "
                             "SELECT ?, k.KategorieID, a.alterID, 0, 0, 0, ? FROM kategorie k CROSS JOIN altersstufen a "
                             "WHERE (k.schtyp <> 0) = ? ORDER BY k.rowid, a.rowid"),
              {id, stamp, types});
}

// A shot count: numeric text, a whole number from 1 to 32767 (a fraction, a negative number or
// one too large to convert is out of range).
enum class Count { NotNumeric, OutOfRange, Valid };
// Tells text that is no number from a number out of range, because the rules have a message for
// each. "abc" is NotNumeric; "0", "10.5" and "32768" are OutOfRange.
Count shotCount(const QString& text)
{
    if (!IsNumeric(text))
        return Count::NotNumeric;
    return countValue(text, 1, 32767) ? Count::Valid : Count::OutOfRange;
}

// A numeric text as a whole number for comparing; a number beyond the whole numbers keeps its size.
double whole(const QString& text)
{
    // Uses the same conversion as rules::wholeValue, so the comparison sees the numbers that would
    // be stored. Callers test IsNumeric first; a text that still cannot be parsed counts as
    // infinitely large instead of letting the exception leave the rule.
    try {
        const double d = ParseNumber(text);
        try {
            return CLng(d);
        } catch (const ConversionError&) {
            return d;
        }
    } catch (const ConversionError&) {
        return std::numeric_limits<double>::infinity();
    }
}

using P = const SubProgrammValues&;

bool limited(P v)
{
    return !v.unbegrenzt;
}
// The criterion's boxes matter only here: a detail passage that evaluates all its shots is not
// refused for what they hold.
bool byCriterion(P v)
{
    return v.detail && !v.alle;
}

} // namespace

// ---- programme

const std::vector<rules::Rule<ProgrammeValues>>& programmeRules()
{
    using V = const ProgrammeValues&;
    // The order of the entries is the order of the refusal lines. refusals() does not look at the
    // ownBox flag of the first rule, so a refused save lists that line like the others.
    static const std::vector<rules::Rule<ProgrammeValues>> table = {
        {QStringLiteral("Veuillez entrer une description!"), [](V v) { return isBlankText(v.description); }, true},
        {QStringLiteral("Le pourcentage doit se situer entre 0-100!"),
         [](V v) {
             // Text that is no number passes here and is left to the next rule, so one wrong entry
             // does not give two lines.
             if (!IsNumeric(v.nopflicht))
                 return false;
             try {
                 const double p = ParseNumber(v.nopflicht);
                 // Both ends are allowed: 0 and 100 pass, 100.5 fails.
                 return p < 0 || p > 100;
             } catch (const ConversionError&) {
                 // Numeric text that cannot be converted is refused as out of range, so the later
                 // numberValue call does not meet it.
                 return true;
             }
         }},
        {QStringLiteral("Entrer le pourcentage!"), [](V v) { return !IsNumeric(v.nopflicht); }},
        // Trial shots are a count: a whole number from 0.
        {QStringLiteral("Le nombre de coups d'essai doit être numérique!"), [](V v) { return !countValue(v.probe); }},
    };
    return table;
}

SaveResult saveProgramme(db::Connection& c, const ProgrammeValues& v, qint64 id, const QDateTime& now)
{
    // These rules need no database, so a refusal returns before a transaction is opened.
    if (const QStringList lines = rules::refusals(programmeRules(), v); !lines.isEmpty())
        return SaveResult::refused(lines);
    db::Transaction t(c);
    // Must be taken before the write: afterwards id holds the new row's id and no longer tells an
    // insert from an update.
    const bool isNew = id < 0;
    id = writeProgrammeRow(c, QStringLiteral("programme"), QStringLiteral("progID"),
                  {QStringLiteral("Description"), QStringLiteral("nopflicht"), QStringLiteral("skID"), QStringLiteral("probe"),
                   QStringLiteral("auszeich"), QStringLiteral("Edit")},
                  {v.description, numberValue(v.nopflicht), v.skID == 0 ? db::Value() : db::Value(v.skID),
                   numberValue(v.probe), db::Value(v.shooterTypes), db::Value(now)},
                  id);
    // Needs the id just assigned, since every added row carries it as progID. It runs before the
    // commit, so the programme and its rows are stored together.
    if (isNew)
        addProgrammeRows(c, id, v.shooterTypes, now);
    t.commit();
    return SaveResult::written(id);
}

// ---- scoring profile

const std::vector<rules::Rule<WertungValues>>& wertungRules()
{
    using V = const WertungValues&;
    static const std::vector<rules::Rule<WertungValues>> table = {
        {QStringLiteral("Veuillez ne pas entrer de descriptif!"), [](V v) { return isBlankText(v.description); }},
        {QStringLiteral("Veuillez ne pas entrer de type de cible!"), [](V v) { return isBlankText(v.scheibe); }},
        // The value must fit its whole-number column.
        {QStringLiteral("Veuillez entrer un nombre de valeur max. correct!"), [](V v) { return !longValue(v.wertung); }},
        // The hit-figure threshold counts targets: a whole number from 0.
        {QStringLiteral("Veuillez entre un nombre correct de manequins touchés!"), [](V v) { return !countValue(v.figur); }},
        {QStringLiteral("Manequins touchés doit être <= valeur!"),
         [](V v) {
             // Compares only when both texts are valid; otherwise the two rules above report the
             // bad one alone. A value of 5 with a threshold of 6 is refused, 5 with 5 passes.
             const auto value = longValue(v.wertung);
             const auto figur = countValue(v.figur);
             return value && figur && *value < double(*figur);
         }},
    };
    return table;
}

SaveResult saveWertung(db::Connection& c, const WertungValues& v, qint64 id, const QDateTime& now)
{
    if (const QStringList lines = rules::refusals(wertungRules(), v); !lines.isEmpty())
        return SaveResult::refused(lines);
    db::Transaction t(c);
    id = writeProgrammeRow(c, QStringLiteral("wertung"), QStringLiteral("wertungID"),
                  {QStringLiteral("Description"), QStringLiteral("Scheibe"), QStringLiteral("Wertung"), QStringLiteral("figur"),
                   QStringLiteral("Edit")},
                  {v.description, v.scheibe, numberValue(v.wertung), numberValue(v.figur), db::Value(now)}, id);
    t.commit();
    return SaveResult::written(id);
}

// ---- passage

const QStringList& criterionEntries()
{
    static const QStringList entries{QStringLiteral("Meilleurs coups")};
    return entries;
}

// Apart from the description, each rule tests the passage's kind first, so boxes of the other kind
// cannot cause a refusal. An unlimited passage also skips the rules on its number of shots.
const std::vector<rules::Rule<SubProgrammValues>>& passageRules()
{
    static const std::vector<rules::Rule<SubProgrammValues>> table = {
        {QStringLiteral("Descriptif pas saisi!"), [](P v) { return isBlankText(v.description); }},
        // A detail passage.
        {QStringLiteral("Veuillez sélectionner un profil de valeur!"), [](P v) { return v.detail && v.wertungID == 0; }},
        {QStringLiteral("Le nombre de coups doit être numérique!"),
         [](P v) { return v.detail && limited(v) && shotCount(v.schuesse) == Count::NotNumeric; }},
        {kShotRange, [](P v) { return v.detail && limited(v) && shotCount(v.schuesse) == Count::OutOfRange; }},
        {kBestRange, [](P v) { return byCriterion(v) && shotCount(v.kriteriumSchuss) == Count::OutOfRange; }},
        {QStringLiteral("Evaluer le max de coups doit être numérique!"),
         [](P v) { return byCriterion(v) && !IsNumeric(v.kriteriumSchuss); }},
        {QStringLiteral("Clé de critère pas entrée!"), [](P v) { return byCriterion(v) && v.kriteriumTyp.isEmpty(); }},
        {QStringLiteral("Le nombre de coups à évaluer est plus grand que le nombre de coups!"),
         [](P v) {
             // Both texts must be numeric before whole() may compare them. 10 shots with 12 to
             // evaluate is refused; 10 with 10 passes.
             return byCriterion(v) && limited(v) && IsNumeric(v.schuesse) && IsNumeric(v.kriteriumSchuss)
                    && whole(v.schuesse) < whole(v.kriteriumSchuss);
         }},
        // A result passage.
        {QStringLiteral("Le nombre max. de points obligés doit être numérique!"),
         [](P v) { return !v.detail && !IsNumeric(v.total); }},
        {kShotRange, [](P v) { return !v.detail && shotCount(v.resSchuesse) == Count::OutOfRange; }},
        {QStringLiteral("Nombre de coups doit être numérisé!"), [](P v) { return !v.detail && !IsNumeric(v.resSchuesse); }},
    };
    return table;
}

// One of the two flags is enough to count. The passage's own row is left out, so the one that
// holds the parameters can be saved again.
bool interfaceTaken(db::Connection& c, qint64 progID, qint64 ownId)
{
    return c.queryOne(QStringLiteral("SELECT subID FROM subprogramme WHERE progID = ? AND subID <> ? "
                                     "AND (lcount <> 0 OR lbest <> 0) LIMIT 1"),
                      {progID, ownId})
        .has_value();
}

// Looks for a stored passage of the opposite kind. A programme without passages has none, so its
// first passage may be of either kind.
bool breaksStandSheetType(db::Connection& c, qint64 progID, bool unbegrenzt)
{
    const QString sql = unbegrenzt
                            ? QStringLiteral("SELECT progID FROM subprogramme WHERE progID = ? AND unbegrenzt = 0 LIMIT 1")
                            : QStringLiteral("SELECT progID FROM subprogramme WHERE progID = ? AND unbegrenzt <> 0 LIMIT 1");
    return c.queryOne(sql, {progID}).has_value();
}

QStringList passageRefusals(db::Connection& c, const SubProgrammValues& v, qint64 ownId)
{
    QStringList lines = rules::refusals(passageRules(), v);
    // The database is asked only when this passage wants a flag itself; one without flags cannot
    // conflict.
    if ((v.lCount || v.lBest) && interfaceTaken(c, v.progID, ownId))
        lines << kInterfaceTaken;
    return lines;
}

SaveResult savePassage(db::Connection& c, const SubProgrammValues& v, qint64 id, const QDateTime& now)
{
    db::Transaction t(c);
    // Checked first and returned alone, so its message is not mixed with the lines of the other
    // rules. Both refusals leave before the commit, with nothing written.
    if (breaksStandSheetType(c, v.progID, v.unbegrenzt))
        return SaveResult::refused({kStandSheetType});
    if (const QStringList lines = passageRefusals(c, v, id); !lines.isEmpty())
        return SaveResult::refused(lines);
    // Columns and values are matched by position. Anything added later must go through add, which
    // extends both lists together.
    QStringList columns{QStringLiteral("Description"), QStringLiteral("res"),   QStringLiteral("Detail"),
                        QStringLiteral("lCount"),      QStringLiteral("lbest"), QStringLiteral("progId")};
    db::Params values{v.description, db::Value(!v.detail), db::Value(v.detail), db::Value(v.lCount), db::Value(v.lBest), v.progID};
    auto add = [&](const char* column, const db::Value& value) {
        columns << QString::fromLatin1(column);
        values.push_back(value);
    };
    if (v.detail) {
        add("wertungID", v.wertungID == 0 ? db::Value() : db::Value(v.wertungID));
        add("unbegrenzt", db::Value(v.unbegrenzt));
        // An empty text is stored as Null. That can happen for an unlimited passage, whose shots
        // the rules do not check.
        add("schuesse", wholeValue(v.schuesse));
        add("auswerten_alle", db::Value(v.alle));
        add("auswerten_kriterien", db::Value(!v.alle));
        add("kriterum_schuss", wholeValue(v.kriteriumSchuss));
        add("kriterium_typ", v.kriteriumTyp);
        // Clears the result counts, which a stored row may still hold from having been a result
        // passage. The other branch clears schuesse for the same reason.
        add("resschuesse", 0);
        add("total", 0);
    } else {
        add("total", numberValue(v.total));
        add("resschuesse", wholeValue(v.resSchuesse));
        add("schuesse", 0);
    }
    add("Edit", db::Value(now));
    id = writeProgrammeRow(c, QStringLiteral("subprogramme"), QStringLiteral("subID"), columns, values, id);
    t.commit();
    return SaveResult::written(id);
}

} // namespace programmes
