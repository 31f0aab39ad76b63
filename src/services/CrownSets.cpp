/*
 * Copies a programme's crown limits into rows sharing a name and later writes them over the limits
 * of a programme. A set has no record of its own: it exists while settingKranz holds rows with its
 * name, which is why the names come from a grouping. saveSet stores kurz beside the ids, and
 * loadSet finds its target rows by kurz and kategorieID.
 */
#include "services/CrownSets.h"

namespace crownsets {

QStringList setNames(db::Connection& conn)
{
    QStringList names;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT namen FROM settingKranz GROUP BY namen ORDER BY namen COLLATE VANTREL_SORT")))
        names << r.at(0).toString();
    return names;
}

SaveOutcome saveSet(db::Connection& conn, qint64 progID, const QString& name, int* stored)
{
    // Cleared before any check, so a refusal leaves the caller with 0 and not an old count.
    if (stored)
        *stored = 0;
    if (name.isEmpty())
        return SaveOutcome::EmptyName;
    // Tested and stored in one transaction, so two stations cannot store one name twice.
    db::Transaction tx(conn);
    if (conn.queryOne(QStringLiteral("SELECT 1 FROM settingKranz WHERE namen = ? LIMIT 1"), {name}))
        return SaveOutcome::NameTaken;
    // Inserting in kranzID order lets loadSet, which reads by rowid, replay the rows in the
    // programme's order.
    const int n = conn.execute(
        QStringLiteral("INSERT INTO settingKranz (namen, kategorieID, alterID, kranz, karte, akarte, edit, kurz) "
                       "SELECT ?, k.kategorieID, k.alterID, k.kranz, k.karte, k.akarte, k.Edit, a.kurz "
                       "FROM altersstufen a INNER JOIN kranz k ON a.alterID = k.alterID WHERE k.progID = ? "
                       "ORDER BY k.kranzID"),
        {name, progID});
    tx.commit();
    if (stored)
        *stored = n;
    return SaveOutcome::Saved;
}

int loadSet(db::Connection& conn, qint64 progID, const QString& name)
{
    db::Transaction tx(conn);
    const std::vector<db::Row> set = conn.query(
        QStringLiteral("SELECT kategorieID, kurz, kranz, karte, akarte FROM settingKranz WHERE namen = ? ORDER BY rowid"),
        {name});
    // The first match of two categories with one short name: the lowest kranzID.
    db::Statement apply = conn.prepare(QStringLiteral(
        "UPDATE kranz SET kranz = ?, karte = ?, akarte = ? WHERE kranzID = (SELECT k.kranzID FROM altersstufen a "
        "INNER JOIN kranz k ON a.alterID = k.alterID WHERE k.progID = ? AND k.kategorieID = ? AND a.kurz = ? "
        "ORDER BY k.kranzID LIMIT 1)"));
    int changed = 0;
    // Set rows with equal kategorieID and kurz hit the same target row: the later one wins, and
    // each adds to the count.
    for (const db::Row& r : set)
        changed += apply.execute({r.at(2), r.at(3), r.at(4), progID, r.at(0), r.at(1)});
    tx.commit();
    return changed;
}

int deleteSet(db::Connection& conn, const QString& name)
{
    db::Transaction tx(conn);
    const int n = conn.execute(QStringLiteral("DELETE FROM settingKranz WHERE namen = ?"), {name});
    tx.commit();
    return n;
}

} // namespace crownsets
