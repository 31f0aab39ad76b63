/*
 * Checks and writes the age categories in altersstufen and the schemes copied from them in
 * schemas. A category comes in as typed texts, passes through ageCategoryFailures and is then
 * written together with its zero crown rows in kranz. Deleting a category or loading a scheme also
 * recounts the shooters, because their stored category ids may then name deleted rows. The writing
 * functions ask the database inside their own transaction and return before the first write when a
 * check refuses.
 */
#include "services/AgeCategories.h"

#include "app/Numbers.h"
#include "services/AgeRecount.h"
#include "services/ExerciseService.h"

#include <optional>

namespace ages {

namespace {

// A box bound to a number column: empty is Null.
db::Value numberOrNull(const QString& text)
{
    // The Null branch is not reached from saveAgeCategory: ageCategoryFailures has refused a von
    // or bis without a number by then.
    const std::optional<double> n = numberOrNone(text);
    return n ? db::Value(*n) : db::Value();
}

// Zero crown rows of one or all categories for every programme and every `kategorie` row (course
// types too: the award check by course type reads them).
void addCrownRows(db::Connection& conn, std::optional<qint64> alterID)
{
    // The cross join gives one row per combination: one new category with 3 programmes and 4
    // kategorie rows gets 12. If one of the tables is empty, no row is written.
    QString sql = QStringLiteral(
        "INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) "
        "SELECT p.progID, k.KategorieID, a.alterID, 0, 0, 0 FROM programme p CROSS JOIN kategorie k "
        "CROSS JOIN altersstufen a");
    db::Params params;
    // Clause and parameter are added together, so marks and bound values agree in both cases.
    if (alterID) {
        sql += QStringLiteral(" WHERE a.alterID = ?");
        params.emplace_back(*alterID);
    }
    sql += QStringLiteral(" ORDER BY p.progID, k.KategorieID, a.alterID");
    conn.execute(sql, params);
}

// The rows that keep a category: profiles, point-wise prizes kept per age category, fields,
// double-stake amounts.
bool categoryReferenced(db::Connection& conn, qint64 id)
{
    // A profile can name the category in either of two columns, so the id is bound twice. In the
    // prize tables gewehrID is read as an age category only where akatid is not 0; without that
    // condition an equal number of another meaning would block the deletion.
    return exists(conn, QStringLiteral("SELECT 1 FROM auswertung WHERE alterid = ? OR alteridUnd = ? LIMIT 1"), {id, id})
        || exists(conn,
                  QStringLiteral("SELECT 1 FROM bargaben b INNER JOIN subpunktweise s ON b.bargabenID = s.bargabenID "
                                 "WHERE b.akatid <> 0 AND s.gewehrID = ? LIMIT 1"),
                  {id})
        || exists(conn, QStringLiteral("SELECT 1 FROM feld WHERE alterid = ? LIMIT 1"), {id})
        || exists(conn, QStringLiteral("SELECT 1 FROM doppelgeld WHERE alterid = ? LIMIT 1"), {id});
}

} // namespace

const std::vector<qint64>& sortValues()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<qint64> values = [] {
        std::vector<qint64> v;
        for (qint64 k = 0; k < 90; ++k)
            v.push_back(100000000 + k * 10000000);
        return v;
    }();
    return values;
}

qint64 sortAbsolute(qint64 sortierwert, qint64 sortiertyp)
{
    // 110000000 stays as it is for type 0 and becomes 111000000 otherwise, still below the next
    // list value 120000000. Categories of equal sort value are thus split by type without passing
    // a neighbour in the list.
    return sortiertyp == 0 ? sortierwert : sortierwert + 1000000;
}

QStringList ageCategoryFailures(db::Connection& conn, const AgeCategoryValues& v, qint64 ownId)
{
    // The rules do not stop at the first failure, so the person sees them together. Only reads,
    // and opens no transaction: saveAgeCategory runs it under its own.
    QStringList lines;
    if (v.description.isEmpty())
        lines << QStringLiteral("Descriptif pas saisi!");
    if (v.kurz.isEmpty())
        lines << QStringLiteral("Forme abrégée pas saisie!");
    // Kept as optionals so that a box without a number gives its own line and is left out of the
    // comparison of the two bounds.
    const std::optional<double> von = numberOrNone(v.von);
    const std::optional<double> bis = numberOrNone(v.bis);
    if (!von)
        lines << QStringLiteral("Dès l'âge de doit être numérique!");
    if (!bis)
        lines << QStringLiteral("Jusqu'à l'âge de doit être numérique!");
    // Compared as whole numbers: equal bounds pass.
    if (von && bis && Round(*bis) < Round(*von))
        lines << QStringLiteral("Jusqu'à l'âge de doit être plus grand ou de même grandeur que lâge effectif!");
    // Stops the -1 of an unchosen type, which sortAbsolute would otherwise treat like 1.
    if (v.sortiertyp != 0 && v.sortiertyp != 1)
        lines << QStringLiteral("choisir le type de types!");
    // Asked only when this category is to be the open one; leaving out ownId lets the present open
    // category be saved again.
    if (v.offen
        && exists(conn, QStringLiteral("SELECT 1 FROM altersstufen WHERE offen <> 0 AND alterID <> ? LIMIT 1"), {ownId}))
        lines << QStringLiteral("Seulement une catégorie ouverte peut être placée!");
    return lines;
}

SaveResult saveAgeCategory(db::Connection& conn, const AgeCategoryValues& v, const QDateTime& now, qint64 id)
{
    db::Transaction tx(conn);
    // Again inside the write: another station may have made its category the open one meanwhile.
    const QStringList failures = ageCategoryFailures(conn, v, id);
    if (!failures.isEmpty())
        return SaveResult::refused(failures);
    // Converted once, so sortierwert and the sortabsolut derived from it rest on the same number.
    const qint64 wert = CLng(ParseNumber(v.sortierwert));
    // The order is that of the columns in both statements below; a new column has to be added at
    // the same place in all three lists.
    const db::Params values{v.description,
                            v.kurz,
                            numberOrNull(v.von),
                            numberOrNull(v.bis),
                            wert,
                            v.sortiertyp,
                            sortAbsolute(wert, v.sortiertyp),
                            db::Value(now),
                            db::Value(v.pflicht),
                            db::Value(v.offen)};
    if (id < 0) {
        conn.execute(QStringLiteral("INSERT INTO altersstufen (description, kurz, von, bis, sortierwert, sortiertyp, "
                                    "sortabsolut, Edit, pflicht, offen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     values);
        // Read before addCrownRows, whose own inserts would replace the last inserted id.
        id = conn.lastInsertId();
        addCrownRows(conn, id);
    } else {
        // The id fills the mark of the WHERE clause, after the ten column values.
        db::Params p = values;
        p.push_back(id);
        if (conn.execute(QStringLiteral("UPDATE altersstufen SET description = ?, kurz = ?, von = ?, bis = ?, "
                                        "sortierwert = ?, sortiertyp = ?, sortabsolut = ?, Edit = ?, pflicht = ?, "
                                        "offen = ? WHERE alterID = ?"),
                         p)
            == 0)
            throw db::DbError(QStringLiteral("altersstufen"), db::kRecordGone);
    }
    tx.commit();
    return SaveResult::written(id);
}

DeleteOutcome deleteAgeCategory(db::Connection& conn, qint64 id)
{
    db::Transaction tx(conn);
    // A missing row is told first, so the count below includes this category and a count of 1
    // means it is the last.
    if (!exists(conn, QStringLiteral("SELECT 1 FROM altersstufen WHERE alterID = ?"), {id}))
        return DeleteOutcome::Gone;
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM altersstufen")).toInt() < 2)
        return DeleteOutcome::LastCategory;
    if (categoryReferenced(conn, id))
        return DeleteOutcome::Referenced;
    conn.execute(QStringLiteral("DELETE FROM kranz WHERE alterID = ?"), {id});
    conn.execute(QStringLiteral("DELETE FROM altersstufen WHERE alterID = ?"), {id});
    // Here and not only at the re-open, which skips it while another station is connected: no
    // shooter may keep the id of a category that is gone. For the year as the file gives it under
    // this write's lock, whatever another station moved it to before.
    recountAgeCategories(conn, exercise::shootingYearNow(conn));
    // The recount's own transaction lies within this one, so the deletions and the shooters' new
    // categories take effect together. Its protocol lines are not passed on.
    tx.commit();
    return DeleteOutcome::Deleted;
}

// ---- schemes -------------------------------------------------------------------------------------

QStringList schemeNames(db::Connection& conn)
{
    // The table holds one row per category, so a scheme of 5 categories has its name there 5
    // times; the grouping reduces it to one.
    QStringList names;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT schemaname FROM schemas GROUP BY schemaname ORDER BY schemaname COLLATE VANTREL_SORT")))
        names << r.at(0).toString();
    return names;
}

SchemeSave saveScheme(db::Connection& conn, const QString& name)
{
    if (name.isEmpty())
        return SchemeSave::EmptyName;
    // Opened before the lookup, so that no other station can take the name between the check and
    // the insert.
    db::Transaction tx(conn);
    // The name column compares without regard to case, as the names are looked up.
    if (exists(conn, QStringLiteral("SELECT 1 FROM schemas WHERE schemaname = ? LIMIT 1"), {name}))
        return SchemeSave::NameTaken;
    // Rows go in by alterID and loadScheme reads them back by rowid, so the new ids keep the old
    // order. The recount relies on that where two categories have the same von: the higher id
    // wins. offen and Edit are not copied, so a scheme carries neither.
    conn.execute(QStringLiteral("INSERT INTO schemas (description, schemaname, kurz, von, bis, sortierwert, sortiertyp, "
                                "sortabsolut, pflicht) SELECT description, ?, kurz, von, bis, sortierwert, sortiertyp, "
                                "sortabsolut, pflicht FROM altersstufen ORDER BY alterID"),
                 {name});
    tx.commit();
    return SchemeSave::Saved;
}

SchemeLoadRefusal schemeLoadRefusal(db::Connection& conn)
{
    // Null and 0 both count as no link, since a comparison with Null is not true. Unlike
    // categoryReferenced, which asks for one id, a link to whichever category is enough here, as
    // loadScheme deletes them all.
    if (exists(conn, QStringLiteral("SELECT 1 FROM auswertung WHERE alterid <> 0 OR alteridUnd <> 0 LIMIT 1"))
        || exists(conn, QStringLiteral("SELECT 1 FROM bargaben b INNER JOIN subpunktweise s ON b.bargabenID = s.bargabenID "
                                       "WHERE b.akatid <> 0 AND s.gewehrID <> 0 LIMIT 1"))
        || exists(conn, QStringLiteral("SELECT 1 FROM feld WHERE alterid <> 0 LIMIT 1")))
        return SchemeLoadRefusal::Linked;
    // A double-stake amount would keep the id of a deleted category.
    if (exists(conn, QStringLiteral("SELECT 1 FROM doppelgeld WHERE alterid <> 0 LIMIT 1")))
        return SchemeLoadRefusal::DoubleStake;
    return SchemeLoadRefusal::None;
}

SchemeLoadRefusal loadScheme(db::Connection& conn, const QString& name)
{
    db::Transaction tx(conn);
    // Asked here even if a caller has asked before: a link may have been added since, and the
    // deletions below would leave it naming a deleted id.
    const SchemeLoadRefusal refusal = schemeLoadRefusal(conn);
    if (refusal != SchemeLoadRefusal::None)
        return refusal;
    conn.execute(QStringLiteral("DELETE FROM kranz"));
    conn.execute(QStringLiteral("DELETE FROM altersstufen"));
    conn.execute(QStringLiteral("INSERT INTO altersstufen (description, kurz, von, bis, sortierwert, sortiertyp, "
                                "sortabsolut, pflicht) SELECT description, kurz, von, bis, sortierwert, sortiertyp, "
                                "sortabsolut, pflicht FROM schemas WHERE schemaname = ? ORDER BY rowid"),
                 {name});
    // Has to follow the insert, because it reads the categories from the table; no id means all of
    // them.
    addCrownRows(conn, std::nullopt);
    // Until here the shooters hold ids from the deleted set; afterwards each has the new category
    // that fits his age, or 0.
    recountAgeCategories(conn, exercise::shootingYearNow(conn));
    tx.commit();
    return SchemeLoadRefusal::None;
}

} // namespace ages
