/*
 * Reads database records and turns them into the display rows of the main window's lists and
 * trees. Most functions pair a fixed Select with a small function that makes one row, and collect
 * runs the two; shooters and exercises instead run a Query that shooterQuery or exerciseQuery has
 * built from the user's filter. The same code serves a full load and the reload of one record, so
 * a refreshed row looks the same as a freshly loaded one. Tree rows name their parent by key, so a
 * parent's prefix and id must agree with what its children pass to nodeKey.
 */
#include "mainwindow/ListRows.h"

#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/TreeKeys.h"

#include <array>

namespace mainwindow {

namespace {

// The field is looked up by name, so it has to match a column or an alias of the statement that
// made the row.
QString text(const db::Row& r, QStringView field)
{
    return NullToText(r.value(field));
}

qint64 id(const db::Row& r, QStringView field)
{
    return r.value(field).toInt();
}

// An amount with two decimals; nothing for Null.
QString amount(const db::Value& v)
{
    // Zero counts as an amount and is formatted; only Null or an empty value leaves the cell
    // blank.
    return v.isNullOrEmpty() ? QString() : FormatNumber(v.toDouble(), QStringLiteral("0.00"));
}

// A date as 14.05.1970; nothing for Null.
QString shortDate(const db::Value& v)
{
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? ShortDate(dt.date()) : QString();
}

// A whole number of a field; nothing for Null.
QString listWholeNumber(const db::Value& v)
{
    return v.isNullOrEmpty() ? QString() : QString::number(CLng(v.toDouble()));
}

// The sortable twin of a date cell. Exercises and scoring profiles carry it as an extra text, and
// sortKeyOf sends a click on their date column to it. A value that is no date gives an empty text.
QString dayNumberText(const db::Value& v)
{
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? QString::number(dayNumber(dt)) : QString();
}

// One list or tree part: its statement up to the conditions, whether that already holds a WHERE,
// the column that names one record, and its order.
struct Select {
    // Read as UTF-8, while idColumn and order are read as Latin-1, so those two should stay plain
    // ASCII.
    const char* sql;
    // Has to agree with the outermost level of sql: it decides whether the record condition is
    // joined with AND or opens a WHERE, and a wrong value makes the statement invalid as soon as
    // one record is asked for.
    bool hasWhere;
    // Pasted into the statement as text, so it must be a constant, and it needs its table name
    // wherever two joined tables share the column name.
    const char* idColumn;
    const char* order;
};

// Runs a part's statement for all its rows or, with `one`, for that record's row only.
template <typename Make>
auto collect(db::Connection& conn, const Select& s, db::Params params, rows::One one, Make make)
{
    // Puts the statement together in the order SQL demands: sql, record condition, order. For
    // fields with exercise 12 and record 5 it ends in "WHERE uebungid = ? AND feldID = ? ORDER BY
    // Feldname ..." and binds 12, then 5.
    QString sql = QString::fromUtf8(s.sql);
    if (one) {
        sql += QLatin1String(s.hasWhere ? " AND " : " WHERE ") + QLatin1String(s.idColumn) + QStringLiteral(" = ?");
        // Goes last because its placeholder stands behind those already in sql. params is a copy,
        // so the caller's list does not grow.
        params.push_back(db::Value(*one));
    }
    sql += QLatin1Char(' ') + QLatin1String(s.order);
    db::Statement st = conn.prepare(sql);
    st.bindAll(params);
    std::vector<decltype(make(std::declval<const db::Row&>()))> out;
    while (st.step())
        out.push_back(make(st.row()));
    // Empty when nothing matched. With a single record this also happens when the record exists
    // but an inner join finds no partner for it.
    return out;
}

// An empty parentKey makes a root. Children find their parent through nodeKey(prefix, recordId),
// so changing the prefix or id column of a parent means changing its children's functions too.
rows::TreeRow node(QString parentKey, const QString& prefix, qint64 recordId, QString nodeText, int image)
{
    return {std::move(parentKey), prefix, recordId, std::move(nodeText), image};
}

// Roots of a tree: description as text.
std::vector<rows::TreeRow> roots(db::Connection& conn, const Select& s, rows::One one, const QString& prefix,
                                 QStringView idField, QStringView textField, int image)
{
    return collect(conn, s, {}, one, [&](const db::Row& r) {
        return node({}, prefix, id(r, idField), text(r, textField), image);
    });
}

// The inner join leaves out a shooter whose weapon is not found, while the left join keeps one
// without a section. The section's description gets the alias sektion because shooterRows reads by
// name, and the bare name description has to mean the weapon. No WHERE here: shooterQuery and
// rows::shooter append their own.
const char* const kShooterSelect =
    "SELECT schuetzen.UserID, schuetzen.namen, schuetzen.vorname, schuetzen.geb, schuetzen.mann, "
    "schuetzen.frau, schuetzen.lizenz, schuetzen.club, schuetzen.Edit, gewehr.description, "
    "schuetzen.Ort, schuetzen.jung, schuetzen.sektionID, schuetzen.lizenzNo, schuetzen.b, "
    "sektion.description AS sektion "
    "FROM gewehr INNER JOIN schuetzen ON gewehr.gewehrID = schuetzen.gewehrID "
    "LEFT JOIN sektion ON sektion.sektionID = schuetzen.sektionID";
// Starts with a blank because shooterQuery appends it directly; the order of a Select needs none,
// since collect adds one. The connection has to know the collation, or the statement fails.
const char* const kShooterOrder =
    " ORDER BY schuetzen.namen COLLATE VANTREL_SORT, schuetzen.vorname COLLATE VANTREL_SORT";

// An exercise whose programme is not found does not appear, because of the inner join. The
// programme's description is renamed so that it does not clash with that of the exercise.
const char* const kExerciseSelect =
    "SELECT uebungen.uebungID, uebungen.Datum, uebungen.progID, uebungen.description, uebungen.Edit, "
    "programme.description AS programm "
    "FROM programme INNER JOIN uebungen ON programme.progID = uebungen.progID";
const char* const kExerciseOrder = " ORDER BY uebungen.description COLLATE VANTREL_SORT, uebungen.Datum";

// The entry is compared with the chosen category letter for letter, so a text changed here must
// change wherever it is offered. The condition goes into the statement as it stands and must be a
// constant. Null meets neither "<> 0" nor "= 0": a shooter with a Null lizenz shows up under
// neither licence entry.
struct CategoryFilter {
    const char* entry;
    const char* condition; // "" = every shooter
};
const CategoryFilter kCategoryFilters[] = {
    {"(Tous les tireurs)", ""},
    {"Jeunes tireurs", "schuetzen.jung <> 0"},
    {"Tireurs licenciés", "schuetzen.lizenz <> 0"},
    {"Tireurs non licenciés", "schuetzen.lizenz = 0"},
    {"Non membres de société", "schuetzen.club = 0"},
    {"Membres de société", "schuetzen.club <> 0"},
};

// Shared by the full list and the single shooter, so it relies on column names and not on how the
// statement was put together, beyond its being based on kShooterSelect.
std::vector<rows::ListRow> shooterRows(db::Connection& conn, const QString& sql, const db::Params& params)
{
    db::Statement st = conn.prepare(sql);
    st.bindAll(params);
    std::vector<rows::ListRow> out;
    // The columns are found by name once; the rows of a list of thousands are read by position.
    enum { Namen, Vorname, Ort, Geb, Description, Lizenz, LizenzNo, Sektion, B, UserID, Columns };
    // Must stay in the same order as the enum above, which supplies the indexes; a swap would put
    // texts under the wrong heading without any error.
    static const char16_t* const names[Columns] = {u"namen", u"vorname", u"Ort", u"geb", u"description",
                                                   u"lizenz", u"lizenzNo", u"sektion", u"b", u"UserID"};
    std::array<int, Columns> at{};
    bool located = false;
    while (st.step()) {
        const db::Row r = st.row();
        // Positions can be looked up only once there is a row, hence inside the loop. They hold
        // for all further rows, because these come from the same statement.
        if (!located) {
            for (int i = 0; i < Columns; ++i)
                at[size_t(i)] = r.indexOf(QStringView(names[i]));
            located = true;
        }
        // A column the statement does not have gives a default value instead of a read at a
        // negative position.
        auto field = [&](int i) { return at[size_t(i)] < 0 ? db::Value() : r.at(at[size_t(i)]); };
        const db::Value geb = field(Geb);
        // The order of the texts is the order of the list's columns. sortKeyOf counts on index 2
        // being the birth date and index 7 its sort key, so a text inserted before them requires a
        // change there.
        out.push_back({field(UserID).toInt(),
                       {NullToText(field(Namen)) + QLatin1Char(' ') + NullToText(field(Vorname)),
                        NullToText(field(Ort)), shortDate(geb), NullToText(field(Description)),
                        BoolToOuiNon(field(Lizenz)), NullToText(field(LizenzNo)), NullToText(field(Sektion)),
                        birthSortKey(geb), FlagToB(field(B))}});
    }
    return out;
}

std::vector<rows::ListRow> exerciseRows(db::Connection& conn, const QString& sql, const db::Params& params)
{
    db::Statement st = conn.prepare(sql);
    st.bindAll(params);
    std::vector<rows::ListRow> out;
    while (st.step()) {
        const db::Row r = st.row();
        // Index 1 is the date as shown and index 3 its day number; sortKeyOf maps a click on the
        // date column (2, counted from 1) to that 3.
        out.push_back({id(r, u"uebungID"),
                       {text(r, u"description"), text(r, u"Datum"), text(r, u"programm"),
                        dayNumberText(r.value(u"Datum"))}});
    }
    return out;
}

// A class-table child: its profile's key, its own prefix and the text the row makes.
template <typename TextOf>
std::vector<rows::TreeRow> profileChildren(db::Connection& conn, const Select& s, rows::One one,
                                           const QString& parentPrefix, QStringView parentField,
                                           const QString& prefix, QStringView idField, TextOf textOf)
{
    // Takes no parameters, so without a single record it reads the children of all profiles at
    // once; the parent key built from parentField sorts them under their own profile.
    return collect(conn, s, {}, one, [&](const db::Row& r) {
        return node(nodeKey(parentPrefix, id(r, parentField)), prefix, id(r, idField), textOf(r), 21);
    });
}

// Category 0 stands for none; 2 gives "Catégorie 2".
QString sectionCategoryLabel(qint64 kategorieID)
{
    return kategorieID == 0 ? QStringLiteral("Pas de catégorie") : QStringLiteral("Catégorie %1").arg(kategorieID);
}

} // namespace

// Counts days from 30.12.1899, the zero day of OLE Automation dates, so 01.01.1970 gives 25569 and
// 14.05.1970 gives 25702. The time of day enters as a fraction, 18:00 as 0.75, before CLng makes
// the result whole. An invalid date would count as zero days, so the callers here test isValid
// first.
qint64 dayNumber(const QDateTime& value)
{
    static const QDate base(1899, 12, 30);
    const double days = double(base.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
    return CLng(days);
}

// The number is padded to 15 places and then gets a leading 1, so the key has 16 characters: for
// 14.05.1970 a 1, ten blanks and 25702. The padding lines the digits up, so that a shorter number
// ranks before a longer one although texts are compared.
QString birthSortKey(const db::Value& birthDate)
{
    const QDateTime dt = birthDate.toDateTime();
    // Without a birth date the key holds blanks, so such shooters come first.
    return QStringLiteral("1") + (dt.isValid() ? QString::number(dayNumber(dt)) : QString()).rightJustified(15, u' ');
}

// Builds the statement for the shooter list from the category entry and the section. "Tireurs
// licenciés" with section 7 gives "WHERE schuetzen.lizenz <> 0 AND schuetzen.sektionID = ?" and
// binds 7; "(Tous les tireurs)" with section 0 gives no WHERE at all.
Query shooterQuery(const QString& category, qint64 sektionID)
{
    const CategoryFilter* filter = nullptr;
    for (const CategoryFilter& f : kCategoryFilters)
        if (category == QString::fromUtf8(f.entry))
            filter = &f;
    // An entry that is not in the table yields a default Query without a statement, so the caller
    // has to tell this case apart before running it.
    if (!filter)
        return {};
    Query q;
    q.sql = QString::fromUtf8(kShooterSelect);
    QStringList conditions;
    if (*filter->condition)
        conditions << QString::fromUtf8(filter->condition);
    // 0 means all sections, so it must not become a condition. The section is bound as a
    // parameter; the category text above is a constant.
    if (sektionID != 0) {
        conditions << QStringLiteral("schuetzen.sektionID = ?");
        q.params = {db::Value(sektionID)};
    }
    if (!conditions.isEmpty())
        q.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    q.sql += QLatin1String(kShooterOrder);
    return q;
}

// Builds the statement for the exercise list from the chosen year entry; kAllYears and an empty
// entry leave out the condition and so list the exercises of all years.
Query exerciseQuery(const QString& yearEntry)
{
    Query q;
    q.sql = QString::fromUtf8(kExerciseSelect);
    if (yearEntry != kAllYears && !yearEntry.isEmpty()) {
        bool ok = false;
        // Only the last four characters count, so an entry may carry text before its year: one
        // that ends in 2019 binds 2019.
        const int year = yearEntry.right(4).toInt(&ok);
        q.sql += QStringLiteral(" WHERE YEAR(uebungen.Datum) = ?");
        // An entry without a readable year binds a default value instead of a number. Null equals
        // no year, so the list stays empty rather than showing every exercise.
        q.params = {ok ? db::Value(year) : db::Value()};
    }
    q.sql += QLatin1String(kExerciseOrder);
    return q;
}

// flag chooses between sport and ordnance weapons, bereich between a range and a gradation. An
// ordnance range rule from 10 to 20 with anzahl 3 reads "Armes d'ordonnance: domaine -> 10 / 20 /
// 3".
QString pflichtRuleText(const db::Row& r)
{
    const bool sport = r.value(u"flag").toBool();
    const bool range = r.value(u"bereich").toBool();
    QString s = sport ? (range ? QStringLiteral("Armes de sport : domaine -> ") : QStringLiteral("Armes de sport : gradation -> "))
                      : (range ? QStringLiteral("Armes d'ordonnance: domaine -> ")
                               : QStringLiteral("Armes d'ordonnance: gradation -> "));
    // A range rule fills start, ende, anzahl; a gradation rule startschritt, schritt, zusatz.
    s += text(r, u"start") + text(r, u"startschritt") + QStringLiteral(" / ") + text(r, u"ende") + text(r, u"schritt")
         + QStringLiteral(" / ") + text(r, u"anzahl") + text(r, u"zusatz");
    return s;
}

namespace rows {

// ---- page 1: shooters

std::vector<ListRow> shooters(db::Connection& conn, const Query& query)
{
    // The query has to come from shooterQuery or at least deliver the same column names.
    return shooterRows(conn, query.sql, query.params);
}

std::vector<ListRow> shooter(db::Connection& conn, qint64 userID)
{
    // Uses the same select and row maker as the full list, so the texts fit its columns. No order
    // is needed for one shooter; an unknown id gives an empty vector.
    return shooterRows(conn, QLatin1String(kShooterSelect) + QStringLiteral(" WHERE schuetzen.UserID = ?"), {userID});
}

// ---- page 2: weapons and ammunition

std::vector<ListRow> weapons(db::Connection& conn, One one)
{
    // Both joins are inner, so a weapon appears only if its category and its ammunition exist. The
    // ammunition's description is renamed because the weapon has a column of that name too.
    static const Select s{"SELECT gewehr.gewehrID, gewehr.description, gewehr.faktor, gewehr.Edit, gewehr.kategorieID, "
                          "kategorie.kategorie, munition.description AS munition "
                          "FROM munition INNER JOIN (kategorie INNER JOIN gewehr ON kategorie.KategorieID = gewehr.kategorieID) "
                          "ON munition.munID = gewehr.munID",
                          false, "gewehr.gewehrID", "ORDER BY gewehr.description COLLATE VANTREL_SORT"};
    return collect(conn, s, {}, one, [](const db::Row& r) {
        // The percent sign is appended in any case, even after an empty factor.
        return ListRow{id(r, u"gewehrID"),
                       {text(r, u"description"), text(r, u"kategorie"), text(r, u"faktor") + QStringLiteral(" %"),
                        text(r, u"munition")}};
    });
}

std::vector<ListRow> ammunition(db::Connection& conn, One one)
{
    static const Select s{"SELECT munID, description, kaliber, preis FROM munition", false, "munID",
                          "ORDER BY description COLLATE VANTREL_SORT"};
    return collect(conn, s, {}, one, [](const db::Row& r) {
        // The price goes through amount, so a missing one leaves the cell blank, unlike a price of
        // zero.
        return ListRow{id(r, u"munID"), {text(r, u"description"), text(r, u"kaliber"), amount(r.value(u"preis"))}};
    });
}

// ---- page 3: scoring profiles

std::vector<ListRow> scoringProfiles(db::Connection& conn, One one)
{
    static const Select s{"SELECT wertungID, description, Edit, wertung, scheibe, figur FROM wertung", false,
                          "wertungID", "ORDER BY description COLLATE VANTREL_SORT"};
    return collect(conn, s, {}, one, [](const db::Row& r) {
        // The date appears twice, as text at index 4 and as day number at index 5; sortKeyOf sends
        // a click on column 5, counted from 1, to index 5.
        return ListRow{id(r, u"wertungID"),
                       {text(r, u"description"), text(r, u"scheibe"), text(r, u"wertung"),
                        listWholeNumber(r.value(u"figur")), text(r, u"Edit"), dayNumberText(r.value(u"Edit"))}};
    });
}

// ---- page 4: programmes, passages, weapon categories, crown limits, compulsory results

std::vector<TreeRow> programmes(db::Connection& conn, One one)
{
    static const Select s{"SELECT progID, description, Edit FROM programme", false, "progID",
                          "ORDER BY description COLLATE VANTREL_SORT"};
    // The keys built here from Prog and progID are the parents of the rows from passages and
    // weaponCategories.
    return roots(conn, s, one, keys::Prog, u"progID", u"description", 20);
}

std::vector<TreeRow> passages(db::Connection& conn, One one)
{
    // In the table's order.
    static const Select s{"SELECT subID, progID, description FROM subprogramme", false, "subID", "ORDER BY subID"};
    // Image 21 marks a passage under its programme; the node's id is subID, so passages of the
    // same name stay apart.
    return collect(conn, s, {}, one, [](const db::Row& r) {
        return node(nodeKey(keys::Prog, id(r, u"progID")), keys::Subp, id(r, u"subID"), text(r, u"description"), 21);
    });
}

std::vector<TreeRow> weaponCategories(db::Connection& conn, qint64 progID, One one)
{
    // The weapon categories first, then the shooter-type categories, each by name.
    static const Select s{"SELECT durch.durchID, durch.progID, durch.kategorieID, durch.zwingend, kategorie.kategorie, "
                          "kategorie.schtyp FROM kategorie INNER JOIN durch ON kategorie.KategorieID = durch.kategorieID "
                          "WHERE (? = 0 OR durch.progID = ?)",
                          true, "durch.durchID",
                          "ORDER BY kategorie.schtyp <> 0, kategorie.kategorie COLLATE VANTREL_SORT"};
    return collect(conn, s, {progID, progID}, one, [](const db::Row& r) {
        const QString name = text(r, u"kategorie");
        // The node carries durchID, not kategorieID, so one category used by two programmes makes
        // two separate nodes. A weapon category named A shows as "Catégorie d'armes A", a
        // shooter-type category by its bare name.
        return node(nodeKey(keys::Prog, id(r, u"progID")), keys::Kate, id(r, u"durchID"),
                    r.value(u"schtyp").toBool() ? name : QStringLiteral("Catégorie d'armes ") + name, 3);
    });
}

std::vector<TreeRow> crownLimits(db::Connection& conn, qint64 progID, One one)
{
    // A crown row shows only where its programme uses its weapon category.
    static const Select s{"SELECT kranz.kranzID, kranz.progID, kranz.kategorieID, kranz.alterID, altersstufen.von, "
                          "altersstufen.kurz, durch.durchID "
                          "FROM (altersstufen INNER JOIN kranz ON altersstufen.alterID = kranz.alterID) "
                          "INNER JOIN durch ON kranz.kategorieID = durch.kategorieID AND kranz.progID = durch.progID "
                          "WHERE (? = 0 OR kranz.progID = ?)",
                          true, "kranz.kranzID", "ORDER BY altersstufen.von"};
    return collect(conn, s, {progID, progID}, one, [](const db::Row& r) {
        // Sits under the weapon category, not directly under the programme, so the category nodes
        // have to be in the tree for the key to find its parent.
        return node(nodeKey(keys::Kate, id(r, u"durchID")), keys::Kran, id(r, u"kranzID"),
                    QStringLiteral("Distinction catégorie d'âge ") + text(r, u"kurz"), 16);
    });
}

std::vector<ListRow> compulsoryLeagues(db::Connection& conn, qint64 progID, One one)
{
    // Here progID has no special value: 0 is compared like any other id. The single condition
    // needs no brackets before an appended AND. Both descriptions get an alias, since they would
    // otherwise share one name in the row.
    static const Select s{"SELECT linkPflicht.linkID, linkPflicht.progID, linkPflicht.ligaID, linkPflicht.pflichtid, "
                          "liga.description AS liga, profilPflicht.description AS profil "
                          "FROM profilPflicht INNER JOIN (liga INNER JOIN linkPflicht ON liga.ligaID = linkPflicht.ligaID) "
                          "ON profilPflicht.pflichtid = linkPflicht.pflichtid WHERE linkPflicht.progID = ?",
                          true, "linkPflicht.linkID", "ORDER BY liga.description COLLATE VANTREL_SORT"};
    return collect(conn, s, {progID}, one, [](const db::Row& r) {
        return ListRow{id(r, u"linkID"), {text(r, u"liga"), text(r, u"profil")}};
    });
}

std::vector<ListRow> minimumLeagues(db::Connection& conn, qint64 progID, One one)
{
    // Only the league contributes a description here, so it is read without an alias. The row's id
    // is minID, the link record, not the league.
    static const Select s{"SELECT minpflicht.minID, minpflicht.progID, minpflicht.ligaID, minpflicht.anzahl, liga.description "
                          "FROM liga INNER JOIN minpflicht ON liga.ligaID = minpflicht.ligaID WHERE minpflicht.progID = ?",
                          true, "minpflicht.minID", "ORDER BY liga.description COLLATE VANTREL_SORT"};
    return collect(conn, s, {progID}, one, [](const db::Row& r) {
        return ListRow{id(r, u"minID"), {text(r, u"description"), text(r, u"anzahl")}};
    });
}

// ---- page 5: evaluation profiles and payments

std::vector<TreeRow> evaluations(db::Connection& conn, One one)
{
    static const Select s{"SELECT auswID, description, Edit, report FROM auswertung", false, "auswID",
                          "ORDER BY description COLLATE VANTREL_SORT"};
    // Does not go through roots because the image is not fixed: auswImage picks it from the report
    // number of each record.
    return collect(conn, s, {}, one, [](const db::Row& r) {
        return node({}, keys::Ausw, id(r, u"auswID"), text(r, u"description"), auswImage(r.value(u"report").toInt()));
    });
}

std::vector<TreeRow> evaluationExercises(db::Connection& conn, One one)
{
    static const Select s{"SELECT subauswertung.subID, subauswertung.auswID, subauswertung.uebungID, uebungen.description, "
                          "uebungen.Datum FROM uebungen INNER JOIN subauswertung ON uebungen.uebungID = subauswertung.uebungID",
                          false, "subauswertung.subID", "ORDER BY uebungen.description COLLATE VANTREL_SORT"};
    return collect(conn, s, {}, one, [](const db::Row& r) {
        // The id is that of the link record, so the same exercise can stand under several
        // evaluations. An exercise without a date keeps the label with nothing after "Date du
        // tir:".
        return node(nodeKey(keys::Ausw, id(r, u"auswID")), keys::Suba, id(r, u"subID"),
                    text(r, u"description") + QStringLiteral(" (Date du tir: ") + shortDate(r.value(u"Datum"))
                        + QLatin1Char(')'),
                    21);
    });
}

std::vector<TreeRow> stakeTypes(db::Connection& conn, One one)
{
    // Stake types of the same name follow each other by price, although the price itself is not
    // shown at this level.
    static const Select s{"SELECT doppelID, typ, preis FROM doppel", false, "doppelID",
                          "ORDER BY typ COLLATE VANTREL_SORT, preis"};
    return roots(conn, s, one, keys::Eins, u"doppelID", u"typ", 1);
}

std::vector<TreeRow> stakeAmounts(db::Connection& conn, One one)
{
    static const Select s{"SELECT doppelgeld.geldid, doppelgeld.doppelid, doppelgeld.alterid, doppelgeld.betrag, "
                          "altersstufen.kurz, altersstufen.description "
                          "FROM doppelgeld INNER JOIN altersstufen ON doppelgeld.alterid = altersstufen.alterID",
                          false, "doppelgeld.geldid", "ORDER BY altersstufen.kurz COLLATE VANTREL_SORT"};
    return collect(conn, s, {}, one, [](const db::Row& r) {
        // Shows the short name of the age category and the amount, for example "J - 12.50"; the
        // inner join drops an amount whose age category does not exist.
        return node(nodeKey(keys::Eins, id(r, u"doppelid")), keys::Dopp, id(r, u"geldid"),
                    text(r, u"kurz") + QStringLiteral(" - ") + amount(r.value(u"betrag")), 3);
    });
}

std::vector<TreeRow> prizeTables(db::Connection& conn, One one)
{
    static const Select s{"SELECT bargabenID, description, katweise FROM bargaben", false, "bargabenID",
                          "ORDER BY description COLLATE VANTREL_SORT"};
    // These roots have two kinds of children, from rankPrizes and from pointPrizes. Both build the
    // parent key from Barg and bargabenID and differ in their own prefix.
    return roots(conn, s, one, keys::Barg, u"bargabenID", u"description", 2);
}

std::vector<TreeRow> rankPrizes(db::Connection& conn, One one)
{
    // Ordered by table, category and rank, so the children of one prize table arrive together and
    // in rank order.
    static const Select s{"SELECT subbargabenID, bargabenID, kategorieID, rang, preisgeld, apply FROM subbargaben", false,
                          "subbargabenID", "ORDER BY bargabenID, kategorieID, rang, preisgeld"};
    return collect(conn, s, {}, one, [](const db::Row& r) {
        // Category 2, rank 1 and 50 give "Catégorie 2 - Rang 1 - 50.00"; with category 0 the label
        // starts with "Pas de catégorie".
        return node(nodeKey(keys::Barg, id(r, u"bargabenID")), keys::SBar, id(r, u"subbargabenID"),
                    sectionCategoryLabel(id(r, u"kategorieID")) + QStringLiteral(" - Rang ") + text(r, u"rang")
                        + QStringLiteral(" - ") + amount(r.value(u"preisgeld")),
                    3);
    });
}

std::vector<TreeRow> pointPrizes(db::Connection& conn, One one)
{
    // Tables by points and for the special card name weapons, one by age category names age
    // categories (its gewehrID column holds an alterID): first the one kind, then the other.
    static const Select s{
        "SELECT * FROM ("
        "SELECT 0 AS art, subpunktweise.punktwID, subpunktweise.bargabenID, subpunktweise.punkte, "
        "subpunktweise.bis, gewehr.description, subpunktweise.preis "
        "FROM (subpunktweise INNER JOIN gewehr ON subpunktweise.gewehrID = gewehr.gewehrID) "
        "INNER JOIN bargaben ON subpunktweise.bargabenID = bargaben.bargabenID WHERE (bargaben.punktweise <> 0 OR bargaben.akarte <> 0) "
        "UNION ALL "
        "SELECT 1 AS art, subpunktweise.punktwID, subpunktweise.bargabenID, subpunktweise.punkte, "
        "subpunktweise.bis, altersstufen.description, subpunktweise.preis "
        "FROM (subpunktweise INNER JOIN bargaben ON subpunktweise.bargabenID = bargaben.bargabenID) "
        "INNER JOIN altersstufen ON subpunktweise.gewehrID = altersstufen.alterID WHERE bargaben.punktweise = 0 AND bargaben.akarte = 0"
        ")",
        false, "punktwID", "ORDER BY art, punkte DESC, description COLLATE VANTREL_SORT, preis DESC"};
    return collect(conn, s, {}, one, [](const db::Row& r) {
        // For punkte 90, bis 94 and a price of 20 the label begins "Points 90-94" and ends in
        // "20.00". Higher points come first within each kind.
        return node(nodeKey(keys::Barg, id(r, u"bargabenID")), keys::SPun, id(r, u"punktwID"),
                    QStringLiteral("Points ") + text(r, u"punkte") + QLatin1Char('-') + text(r, u"bis")
                        + QStringLiteral(" - ") + text(r, u"description") + QStringLiteral(" - ")
                        + amount(r.value(u"preis")),
                    3);
    });
}

std::vector<TreeRow> competitions(db::Connection& conn, One one)
{
    static const Select s{"SELECT wettkampfID, description FROM wettkampf", false, "wettkampfID",
                          "ORDER BY description COLLATE VANTREL_SORT"};
    // Parents of the rows from competitionEvaluations, which build the same key from Wett and the
    // competition's id.
    return roots(conn, s, one, keys::Wett, u"wettkampfID", u"description", 4);
}

std::vector<TreeRow> competitionEvaluations(db::Connection& conn, One one)
{
    static const Select s{"SELECT subwettkampf.subwettID, subwettkampf.auswID, auswertung.description, subwettkampf.wettkampfid "
                          "FROM subwettkampf INNER JOIN auswertung ON subwettkampf.auswID = auswertung.auswID",
                          false, "subwettkampf.subwettID", "ORDER BY auswertung.description COLLATE VANTREL_SORT"};
    return collect(conn, s, {}, one, [](const db::Row& r) {
        // Identified by subwettID, the link record, so one evaluation can belong to several
        // competitions without two nodes sharing a key.
        return node(nodeKey(keys::Wett, id(r, u"wettkampfid")), keys::SWet, id(r, u"subwettID"),
                    text(r, u"description"), 5);
    });
}

// ---- page 6: exercises and the groups tree

std::vector<ListRow> exercises(db::Connection& conn, const Query& query)
{
    // The query normally comes from exerciseQuery; exerciseRows needs the column names of
    // kExerciseSelect.
    return exerciseRows(conn, query.sql, query.params);
}

std::vector<ListRow> exercise(db::Connection& conn, qint64 uebungID)
{
    // Appends its own condition to the shared select, which therefore must not contain a WHERE.
    return exerciseRows(conn, QLatin1String(kExerciseSelect) + QStringLiteral(" WHERE uebungen.uebungID = ?"),
                        {uebungID});
}

std::vector<TreeRow> fields(db::Connection& conn, qint64 uebungID, One one)
{
    static const Select s{"SELECT feldID, uebungid, Feldname FROM feld WHERE uebungid = ?", true, "feldID",
                          "ORDER BY Feldname COLLATE VANTREL_SORT"};
    return collect(conn, s, {uebungID}, one, [](const db::Row& r) {
        // The parent key is the bare Prof prefix without an id: the rows belong to one exercise,
        // so they all hang under a single root, which must already carry exactly that key.
        return node(keys::Prof, keys::Feld, id(r, u"feldID"), text(r, u"Feldname"), 20);
    });
}

std::vector<TreeRow> fieldWeapons(db::Connection& conn, qint64 uebungID, One one)
{
    // The exercise is known only to feld here, so the weapons are reached through it. The weapon's
    // name is shown, but the id is that of the link record felddefid.
    static const Select s{"SELECT feld.uebungid, felddefinition.feldid, felddefinition.felddefid, gewehr.description "
                          "FROM (feld INNER JOIN felddefinition ON feld.feldID = felddefinition.feldid) "
                          "INNER JOIN gewehr ON felddefinition.gewehrid = gewehr.gewehrID WHERE feld.uebungid = ?",
                          true, "felddefinition.felddefid", "ORDER BY gewehr.description COLLATE VANTREL_SORT"};
    return collect(conn, s, {uebungID}, one, [](const db::Row& r) {
        // Weapons and groups share the Feld node as parent; the prefixes SubF and Grup keep their
        // keys apart even when the ids are equal.
        return node(nodeKey(keys::Feld, id(r, u"feldid")), keys::SubF, id(r, u"felddefid"), text(r, u"description"), 3);
    });
}

std::vector<TreeRow> groups(db::Connection& conn, qint64 uebungID, One one)
{
    // A group as the user reads its name (groupName).
    static const Select s{"SELECT feld.uebungid, gruppen.gruppenid, gruppen.feldid,"
                          " NAMETEXT(gruppen.gruppenname) AS gruppenname"
                          " FROM feld INNER JOIN gruppen ON feld.feldID = gruppen.feldid WHERE feld.uebungid = ?",
                          true, "gruppen.gruppenid", "ORDER BY NAMETEXT(gruppen.gruppenname) COLLATE VANTREL_SORT"};
    return collect(conn, s, {uebungID}, one, [](const db::Row& r) {
        return node(nodeKey(keys::Feld, id(r, u"feldid")), keys::Grup, id(r, u"gruppenid"), text(r, u"gruppenname"), 8);
    });
}

std::vector<TreeRow> groupMembers(db::Connection& conn, qint64 uebungID, One one)
{
    // A member is tied to the exercise through three steps: its group, the group's field and that
    // field's exercise. A member whose shooter record is missing is left out by the inner join.
    static const Select s{"SELECT feld.uebungid, gruppen.gruppenid, gruppendefinition.gruppendefid, schuetzen.namen, "
                          "schuetzen.vorname, schuetzen.geb "
                          "FROM ((feld INNER JOIN gruppen ON feld.feldID = gruppen.feldid) "
                          "INNER JOIN gruppendefinition ON gruppen.gruppenid = gruppendefinition.gruppenid) "
                          "INNER JOIN schuetzen ON gruppendefinition.userid = schuetzen.UserID WHERE feld.uebungid = ?",
                          true, "gruppendefinition.gruppendefid",
                          "ORDER BY schuetzen.namen COLLATE VANTREL_SORT, schuetzen.vorname COLLATE VANTREL_SORT, "
                          "schuetzen.geb"};
    return collect(conn, s, {uebungID}, one, [](const db::Row& r) {
        // The birth date tells members of the same name apart, as it also does in the order.
        // Without a date the label ends after the first name and a blank.
        return node(nodeKey(keys::Grup, id(r, u"gruppenid")), keys::SubG, id(r, u"gruppendefid"),
                    text(r, u"namen") + QLatin1Char(' ') + text(r, u"vorname") + QLatin1Char(' ')
                        + shortDate(r.value(u"geb")),
                    6);
    });
}

// ---- page 7: sections, age categories, class tables

std::vector<ListRow> sections(db::Connection& conn, One one)
{
    // A section whose league is not found does not appear. The league's description is renamed to
    // Liga, since the section has a description as well.
    static const Select s{"SELECT sektion.sektionID, sektion.description, sektion.verein, sektion.ak, liga.description AS Liga "
                          "FROM liga INNER JOIN sektion ON liga.ligaID = sektion.ligaID",
                          false, "sektion.sektionID", "ORDER BY sektion.description COLLATE VANTREL_SORT"};
    return collect(conn, s, {}, one, [](const db::Row& r) {
        // The category shows by its first character, the digit of "2ème catégorie".
        return ListRow{id(r, u"sektionID"),
                       {text(r, u"description"), text(r, u"Liga").left(1), text(r, u"verein"),
                        BoolToOuiNon(r.value(u"ak"))}};
    });
}

std::vector<ListRow> ageCategories(db::Connection& conn, One one)
{
    static const Select s{"SELECT alterID, description, kurz, von, bis, sortierwert, sortiertyp, pflicht, offen, Edit "
                          "FROM altersstufen",
                          false, "alterID", "ORDER BY von"};
    // The texts follow the order of the list's columns; the categories come by their lower age
    // limit von, not by name.
    return collect(conn, s, {}, one, [](const db::Row& r) {
        const db::Value typ = r.value(u"sortiertyp");
        return ListRow{id(r, u"alterID"),
                       {text(r, u"description"), text(r, u"kurz"), text(r, u"von"), text(r, u"bis"),
                        text(r, u"sortierwert"),
                        !typ.isNullOrEmpty() && typ.toInt() == 0 ? QStringLiteral("montant") : QStringLiteral("descendant"),
                        BoolToJaNein(r.value(u"pflicht")), BoolToJaNein(r.value(u"offen"))}};
    });
}

std::vector<TreeRow> compulsoryProfiles(db::Connection& conn, One one)
{
    static const Select s{"SELECT pflichtid, description FROM profilPflicht", false, "pflichtid",
                          "ORDER BY description COLLATE VANTREL_SORT"};
    // Gives the parents for compulsoryRules, which builds the same key from Prof and pflichtid.
    return roots(conn, s, one, keys::Prof, u"pflichtid", u"description", 20);
}

std::vector<TreeRow> compulsoryRules(db::Connection& conn, One one)
{
    // Groups the rules by weapon kind and rule kind before their start values. start orders the
    // range rules and startschritt the gradation rules, as each kind fills its own columns.
    static const Select s{"SELECT settingID, pflichtid, bereich, start, ende, anzahl, startschritt, zusatz, schritt, "
                          "flag FROM settingPflicht",
                          false, "settingID", "ORDER BY flag, bereich, start, startschritt"};
    // The label comes from pflichtRuleText, so the columns that function reads have to stay in
    // this select.
    return profileChildren(conn, s, one, keys::Prof, u"pflichtid", keys::Defi, u"settingID", pflichtRuleText);
}

std::vector<TreeRow> strengthProfiles(db::Connection& conn, One one)
{
    static const Select s{"SELECT skprofilID, description FROM skprofil", false, "skprofilID",
                          "ORDER BY description COLLATE VANTREL_SORT"};
    // Parents for strengthClasses, joined through Skpr and skprofilID.
    return roots(conn, s, one, keys::Skpr, u"skprofilID", u"description", 20);
}

std::vector<TreeRow> strengthClasses(db::Connection& conn, One one)
{
    static const Select s{"SELECT sk, skdefID, skprofilID FROM skdef", false, "skdefID", "ORDER BY sk"};
    // A record with sk 3 shows as "Classe 3"; the order follows the stored value, not this label.
    return profileChildren(conn, s, one, keys::Skpr, u"skprofilID", keys::Sksu, u"skdefID",
                           [](const db::Row& r) { return QStringLiteral("Classe ") + text(r, u"sk"); });
}

std::vector<TreeRow> participantProfiles(db::Connection& conn, One one)
{
    static const Select s{"SELECT spezprofilID, description FROM spezprofil", false, "spezprofilID",
                          "ORDER BY description COLLATE VANTREL_SORT"};
    // Parents for participantClasses, joined through Bepr and spezprofilID.
    return roots(conn, s, one, keys::Bepr, u"spezprofilID", u"description", 20);
}

std::vector<TreeRow> participantClasses(db::Connection& conn, One one)
{
    static const Select s{"SELECT spezdefID, spezprofilID, teilnehmer FROM spezdef", false, "spezdefID",
                          "ORDER BY teilnehmer"};
    // A class is named by its number of participants, which is also what orders it.
    return profileChildren(conn, s, one, keys::Bepr, u"spezprofilID", keys::Besu, u"spezdefID",
                           [](const db::Row& r) { return QStringLiteral("Participants ") + text(r, u"teilnehmer"); });
}

std::vector<TreeRow> factorProfiles(db::Connection& conn, One one)
{
    static const Select s{"SELECT faktorID, description FROM faktorprofil", false, "faktorID",
                          "ORDER BY description COLLATE VANTREL_SORT"};
    // Parents for factorEntries, joined through Fapr and faktorID.
    return roots(conn, s, one, keys::Fapr, u"faktorID", u"description", 20);
}

std::vector<TreeRow> factorEntries(db::Connection& conn, One one)
{
    static const Select s{"SELECT subfaktorID, faktorID, alt, neu FROM SubFaktor", false, "subfaktorID", "ORDER BY alt"};
    // Each entry maps an old value to a new one: alt 60 and neu 58 read "Donnée d'âge: 60 -
    // Nouvelle donnée: 58". Entries are ordered by the old value.
    return profileChildren(conn, s, one, keys::Fapr, u"faktorID", keys::Fasu, u"subfaktorID", [](const db::Row& r) {
        return QStringLiteral("Donnée d'âge: ") + text(r, u"alt") + QStringLiteral(" - Nouvelle donnée: ")
               + text(r, u"neu");
    });
}

} // namespace rows
} // namespace mainwindow
