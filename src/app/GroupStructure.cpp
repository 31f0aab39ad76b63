/*
 * Removes a field together with the rows that depend on it, and duplicates the fields of one
 * exercise into another. Deletion works from the dependent rows up to the field, copying from the
 * field down, because each copied child needs the id its new parent was just given. Both do their
 * writes inside one transaction that counts only once commit is reached.
 */
#include "app/GroupStructure.h"

namespace groups {

bool deleteFieldTree(db::Connection& c, qint64 feldID)
{
    db::Transaction t(c);
    if (c.queryOne(QStringLiteral("SELECT subID FROM subauswertung WHERE feldID = ? LIMIT 1"), {feldID}))
        return false;
    const db::Params id{feldID};
    // Members are found through their group's row, so they go first: with the groups already
    // deleted, the subquery would match nothing and the members would stay behind.
    c.execute(QStringLiteral("DELETE FROM gruppendefinition WHERE gruppenid IN (SELECT gruppenid FROM gruppen WHERE feldid = ?)"),
              id);
    c.execute(QStringLiteral("DELETE FROM gruppen WHERE feldid = ?"), id);
    c.execute(QStringLiteral("DELETE FROM felddefinition WHERE feldid = ?"), id);
    c.execute(QStringLiteral("DELETE FROM feld WHERE feldID = ?"), id);
    t.commit();
    return true;
}

void copyExerciseStructure(db::Connection& c, qint64 fromUebungID, qint64 toUebungID, StructureColumns columns)
{
    db::Transaction t(c);
    // A column not asked for is left out of the insert, so the copy gets that column's default,
    // not the source's value.
    db::Statement insertField = c.prepare(
        columns.fieldAgeCategory
            ? QStringLiteral("INSERT INTO feld (uebungid, Feldname, anzahl, alterid) SELECT ?, Feldname, anzahl, alterid FROM feld WHERE feldID = ?")
            : QStringLiteral("INSERT INTO feld (uebungid, Feldname, anzahl) SELECT ?, Feldname, anzahl FROM feld WHERE feldID = ?"));
    db::Statement insertWeapons = c.prepare(QStringLiteral(
        "INSERT INTO felddefinition (feldid, gewehrid) SELECT ?, gewehrid FROM felddefinition WHERE feldid = ? ORDER BY felddefid"));
    db::Statement insertGroup = c.prepare(
        columns.groupSortKeys
            ? QStringLiteral("INSERT INTO gruppen (feldid, gruppenname, kanton, stringsort1, stringsort2, stringsort3, stringsort4) "
                             "SELECT ?, gruppenname, kanton, stringsort1, stringsort2, stringsort3, stringsort4 FROM gruppen WHERE gruppenid = ?")
            : QStringLiteral("INSERT INTO gruppen (feldid, gruppenname, kanton) SELECT ?, gruppenname, kanton FROM gruppen WHERE gruppenid = ?"));
    db::Statement insertMembers = c.prepare(QStringLiteral(
        "INSERT INTO gruppendefinition (gruppenid, userid) SELECT ?, userid FROM gruppendefinition WHERE gruppenid = ? "
        "ORDER BY gruppendefid"));
    db::Statement groupsOf = c.prepare(QStringLiteral("SELECT gruppenid FROM gruppen WHERE feldid = ? ORDER BY gruppenid"));

    // Read in full before the first insert, so even a copy within one exercise doesn't pick up its
    // own new fields.
    const std::vector<db::Row> fields
        = c.query(QStringLiteral("SELECT feldID FROM feld WHERE uebungid = ? ORDER BY feldID"), {fromUebungID});
    for (const db::Row& f : fields) {
        const qint64 oldField = f.at(0).toInt();
        insertField.execute({toUebungID, oldField});
        // Taken before the weapons are inserted, as those inserts move the last id on.
        const qint64 newField = c.lastInsertId();
        insertWeapons.execute({newField, oldField});
        std::vector<qint64> oldGroups;
        groupsOf.reset();
        groupsOf.bindAll({oldField});
        while (groupsOf.step())
            oldGroups.push_back(groupsOf.column(0).toInt());
        for (qint64 oldGroup : oldGroups) {
            insertGroup.execute({newField, oldGroup});
            // Here the last id is that of the group just inserted.
            insertMembers.execute({c.lastInsertId(), oldGroup});
        }
    }
    t.commit();
}

} // namespace groups
