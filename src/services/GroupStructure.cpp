/*
 * Maintains the tree that hangs on an exercise: fields (feld), their admitted weapons
 * (felddefinition), their groups (gruppen) and the groups' members (gruppendefinition). The
 * queries answer whether a change is allowed, and several changes repeat such a check inside their
 * own transaction, returning without a commit when it fails. Deletes go from the leaves upwards
 * because the lower rows are found through the upper ones. Copies go from the top down because a
 * new child row needs the id its new parent has just received. The helpers for the tree view
 * translate a node into ids, build its text and search the node texts.
 */
#include "services/GroupStructure.h"

#include "app/Converters.h"
#include "evaluation/groups/GroupResults.h"

namespace groups {

namespace {

// A birth date as the tree shows it; "" when there is none.
QString memberDate(const db::Value& v)
{
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? ShortDate(dt.date()) : QString();
}

} // namespace

QString memberText(const db::Value& namen, const db::Value& vorname, const db::Value& geb)
{
    // Both separators are always added, so a member without a birth date gets a text that ends in
    // a space.
    return NullToText(namen) + QLatin1Char(' ') + NullToText(vorname) + QLatin1Char(' ') + memberDate(geb);
}

bool deleteFieldTree(db::Connection& c, qint64 feldID)
{
    db::Transaction t(c);
    // A field named by a row of subauswertung is kept whole; the test comes before the first
    // delete and returns false.
    if (c.queryOne(QStringLiteral("SELECT subID FROM subauswertung WHERE feldID = ? LIMIT 1"), {feldID}))
        return false;
    const db::Params id{feldID};
    // The members are found through the field's groups, so they must go before the groups do. With
    // the order reversed, the subquery would find no group and the member rows would stay behind.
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
    // The column flags choose the statement once, before the loops. A column left out of the list
    // is not copied, and the new row gets that column's default.
    db::Statement insertField = c.prepare(
        columns.fieldAgeCategory
            ? QStringLiteral("INSERT INTO feld (uebungid, Feldname, anzahl, alterid) SELECT ?, Feldname, anzahl, alterid FROM feld WHERE feldID = ?")
            : QStringLiteral("INSERT INTO feld (uebungid, Feldname, anzahl) SELECT ?, Feldname, anzahl FROM feld WHERE feldID = ?"));
    db::Statement insertWeapons = c.prepare(QStringLiteral(
        "INSERT INTO felddefinition (feldid, gewehrid) SELECT ?, gewehrid FROM felddefinition WHERE feldid = ? ORDER BY felddefid"));
    db::Statement insertGroup = c.prepare(
        columns.groupSortKeys
            ? QStringLiteral("INSERT INTO gruppen (feldid, gruppenname, kanton, stringsort1, stringsort2, stringsort3, stringsort4) "
                             "SELECT ?, NAMETEXT(gruppenname), kanton, stringsort1, stringsort2, stringsort3, "
                             "stringsort4 FROM gruppen WHERE gruppenid = ?")
            : QStringLiteral("INSERT INTO gruppen (feldid, gruppenname, kanton) "
                             "SELECT ?, NAMETEXT(gruppenname), kanton FROM gruppen WHERE gruppenid = ?"));
    db::Statement insertMembers = c.prepare(QStringLiteral(
        "INSERT INTO gruppendefinition (gruppenid, userid) SELECT ?, userid FROM gruppendefinition WHERE gruppenid = ? "
        "ORDER BY gruppendefid"));
    // The ids are read in ascending order, here and for the fields, so the copies are created in
    // the same order as their originals.
    db::Statement groupsOf = c.prepare(QStringLiteral("SELECT gruppenid FROM gruppen WHERE feldid = ? ORDER BY gruppenid"));

    const std::vector<db::Row> fields
        = c.query(QStringLiteral("SELECT feldID FROM feld WHERE uebungid = ? ORDER BY feldID"), {fromUebungID});
    for (const db::Row& f : fields) {
        const qint64 oldField = f.at(0).toInt();
        insertField.execute({toUebungID, oldField});
        // The new id must be taken right after the field is inserted, because the weapon and group
        // inserts that follow change what lastInsertId returns.
        const qint64 newField = c.lastInsertId();
        insertWeapons.execute({newField, oldField});
        // The old group ids are collected before the first copy is written. The loop below inserts
        // into gruppen, the very table this statement is stepping through, and so never writes
        // while the read is still under way.
        std::vector<qint64> oldGroups;
        groupsOf.reset();
        groupsOf.bindAll({oldField});
        while (groupsOf.step())
            oldGroups.push_back(groupsOf.column(0).toInt());
        for (qint64 oldGroup : oldGroups) {
            insertGroup.execute({newField, oldGroup});
            // The argument is evaluated before the statement runs, so lastInsertId still gives the
            // group inserted on the line above, not a member row.
            insertMembers.execute({c.lastInsertId(), oldGroup});
        }
    }
    t.commit();
}

// Gives the field id and the group id a tree node belongs to, with 0 for the group when the node
// lies above group level. The kind decides how far up to look: a "SubG" node with parent 7 and
// grandparent 3 gives {3, 7}, and a "SubF" node with parent 3 gives {3, 0}. An unknown kind gives
// the empty context.
NodeContext nodeContext(const QString& kind, qint64 tag, qint64 parentTag, qint64 grandParentTag)
{
    if (kind == QLatin1String("Feld"))
        return {tag, 0};
    if (kind == QLatin1String("SubF"))
        return {parentTag, 0};
    if (kind == QLatin1String("Grup"))
        return {parentTag, tag};
    if (kind == QLatin1String("SubG"))
        return {grandParentTag, parentTag};
    return {};
}

// A weapon counts as in use when a member of one of this field's groups has a result with it in
// the field's own exercise. Results of shooters outside the field's groups, or from another
// exercise, do not hold it.
bool weaponInUse(db::Connection& c, qint64 felddefid)
{
    return c.queryOne(QStringLiteral(
                          "SELECT felddefinition.felddefid FROM ((feld INNER JOIN (gruppendefinition INNER JOIN punkte "
                          "ON gruppendefinition.userid = punkte.userID) ON feld.uebungid = punkte.uebungID) "
                          "INNER JOIN gruppen ON (gruppen.gruppenid = gruppendefinition.gruppenid) AND (feld.feldID = gruppen.feldid)) "
                          "INNER JOIN felddefinition ON (felddefinition.gewehrid = punkte.gewehrID) AND (feld.feldID = felddefinition.feldid) "
                          "WHERE felddefinition.felddefid = ? LIMIT 1"),
                      {felddefid})
        .has_value();
}

bool deleteWeapon(db::Connection& c, qint64 felddefid)
{
    db::Transaction t(c);
    // Asked again inside the transaction, so the answer and the delete belong together whatever
    // the caller checked earlier.
    if (weaponInUse(c, felddefid))
        return false;
    c.execute(QStringLiteral("DELETE FROM felddefinition WHERE felddefid = ?"), {felddefid});
    t.commit();
    return true;
}

void deleteGroup(db::Connection& c, qint64 gruppenid)
{
    db::Transaction t(c);
    // Members first, so that no member row is left pointing at a deleted group. Results are not
    // looked at: the shooters' rows in punkte stay as they are.
    c.execute(QStringLiteral("DELETE FROM gruppendefinition WHERE gruppenid = ?"), {gruppenid});
    c.execute(QStringLiteral("DELETE FROM gruppen WHERE gruppenid = ?"), {gruppenid});
    t.commit();
}

void deleteMember(db::Connection& c, qint64 gruppendefid)
{
    db::Transaction t(c);
    c.execute(QStringLiteral("DELETE FROM gruppendefinition WHERE gruppendefid = ?"), {gruppendefid});
    t.commit();
}

int removeEmptyGroups(db::Connection& c, qint64 uebungID)
{
    db::Transaction t(c);
    // Covers the groups in all fields of the exercise. NOT EXISTS is tested per group, so one
    // member row is enough to keep a group; the fields themselves stay even when their last group
    // goes.
    const int n = c.execute(QStringLiteral(
                                "DELETE FROM gruppen WHERE feldid IN (SELECT feldID FROM feld WHERE uebungid = ?) "
                                "AND NOT EXISTS (SELECT 1 FROM gruppendefinition WHERE gruppendefinition.gruppenid = gruppen.gruppenid)"),
                            {uebungID});
    t.commit();
    return n;
}

namespace {

struct GroupFill {
    qint64 members = 0;
    // A field that is gone or has no size admits nobody.
    double size = 0;
};

// Both queries ask for the field together with its exercise. A field id paired with the wrong
// exercise therefore gives 0 members and size 0, just like a field that is gone.
GroupFill groupFill(db::Connection& c, qint64 uebungID, qint64 feldID, qint64 gruppenid)
{
    const std::optional<db::Row> field
        = c.queryOne(QStringLiteral("SELECT anzahl FROM feld WHERE feldID = ? AND uebungid = ?"), {feldID, uebungID});
    const qint64 members = c.scalar(QStringLiteral("SELECT count(gruppendefinition.userid) FROM (feld INNER JOIN gruppen ON feld.feldID = gruppen.feldid) "
                                                   "INNER JOIN gruppendefinition ON gruppen.gruppenid = gruppendefinition.gruppenid "
                                                   "WHERE feld.feldID = ? AND feld.uebungid = ? AND gruppen.gruppenid = ?"),
                                    {feldID, uebungID, gruppenid})
                               .toInt();
    return {members, field ? field->at(0).toDouble() : 0.0};
}

} // namespace

// Tells whether there is no room for one more member. With size 5, a group of 5 is full. A missing
// field has 0 members and size 0, and 0 >= 0 makes it full, so nobody is admitted.
bool groupIsFull(db::Connection& c, qint64 uebungID, qint64 feldID, qint64 gruppenid)
{
    const GroupFill fill = groupFill(c, uebungID, feldID, gruppenid);
    return double(fill.members) >= fill.size;
}

// Tells whether the limit is already exceeded, which suits a check after a member was added. With
// size 5, a group of 5 passes and one of 6 does not. Unlike groupIsFull, a missing field gives
// false here, as 0 > 0 does not hold.
bool groupOverFull(db::Connection& c, qint64 uebungID, qint64 feldID, qint64 gruppenid)
{
    const GroupFill fill = groupFill(c, uebungID, feldID, gruppenid);
    return double(fill.members) > fill.size;
}

// Tests a size against the groups as they stand, without reading the size stored in the field.
// With anzahl 5, a group of 6 gives true and one of 5 does not. Groups without members drop out of
// the inner join and so never count.
bool fieldHasGroupAbove(db::Connection& c, qint64 feldID, qint64 anzahl)
{
    return c.queryOne(QStringLiteral("SELECT gruppen.gruppenid FROM gruppen INNER JOIN gruppendefinition ON gruppen.gruppenid = gruppendefinition.gruppenid "
                                     "WHERE gruppen.feldid = ? GROUP BY gruppen.gruppenid HAVING count(gruppendefinition.userid) > ? LIMIT 1"),
                      {feldID, anzahl})
        .has_value();
}

bool fieldHasMembers(db::Connection& c, qint64 feldID)
{
    return c.queryOne(QStringLiteral("SELECT gruppendefinition.userid FROM gruppen INNER JOIN gruppendefinition "
                                     "ON gruppen.gruppenid = gruppendefinition.gruppenid WHERE gruppen.feldid = ? LIMIT 1"),
                      {feldID})
        .has_value();
}

bool weaponInField(db::Connection& c, qint64 feldID, qint64 gewehrID, qint64 ownId)
{
    // The row ownId is left out, so an entry that is being edited does not collide with itself.
    return c.queryOne(QStringLiteral("SELECT felddefid FROM felddefinition WHERE feldid = ? AND gewehrid = ? AND felddefid <> ? LIMIT 1"),
                      {feldID, gewehrID, ownId})
        .has_value();
}

bool groupNameTaken(db::Connection& c, qint64 uebungID, const QString& name, qint64 ownGroup)
{
    // The name is brought into its read form here and the column is converted by groupNameSql in
    // the query, so both sides are compared in the same form. Comparing the raw texts could miss a
    // match. The search covers all fields of the exercise, not just one.
    const QString read = evaluation::groupName(name);
    // A group without a name is not found by one.
    if (read.isEmpty())
        return false;
    return c.queryOne(QStringLiteral("SELECT gruppen.gruppenid FROM feld INNER JOIN gruppen ON feld.feldID = gruppen.feldid "
                                     "WHERE feld.uebungid = ? AND ")
                          + evaluation::groupNameSql(QStringLiteral("gruppen.gruppenname"))
                          + QStringLiteral(" = ? AND gruppen.gruppenid <> ? LIMIT 1"),
                      {uebungID, read, ownGroup})
        .has_value();
}

// Finds the field in which the shooter is already a group member in this exercise; if there are
// several, the oldest member row by id decides. No value means he is in no group. A field without
// a name still yields a value, so callers must test for presence, not for empty text.
std::optional<QString> memberFieldName(db::Connection& c, qint64 uebungID, qint64 userID)
{
    const std::optional<db::Row> r = c.queryOne(
        QStringLiteral("SELECT feld.Feldname FROM (feld INNER JOIN gruppen ON feld.feldID = gruppen.feldid) "
                       "INNER JOIN gruppendefinition ON gruppen.gruppenid = gruppendefinition.gruppenid "
                       "WHERE gruppendefinition.userid = ? AND feld.uebungid = ? ORDER BY gruppendefinition.gruppendefid LIMIT 1"),
        {userID, uebungID});
    if (!r)
        return std::nullopt;
    return NullToText(r->at(0));
}

bool resultWeaponsAdmitted(db::Connection& c, qint64 uebungID, qint64 feldID, qint64 userID)
{
    // Every weapon of his results counts, not one picked by chance.
    return !c.queryOne(QStringLiteral("SELECT punkte.gewehrID FROM punkte WHERE punkte.uebungID = ? AND punkte.userID = ? "
                                      "AND NOT EXISTS (SELECT 1 FROM felddefinition WHERE felddefinition.feldid = ? "
                                      "AND felddefinition.gewehrid = punkte.gewehrID) LIMIT 1"),
                       {uebungID, userID, feldID})
                .has_value();
}

// Collects all the reasons against a move instead of stopping at the first, so the user sees them
// together. An empty list means that the group may go to the target field.
QStringList moveProblems(db::Connection& c, qint64 uebungID, qint64 gruppenid, qint64 targetFeld)
{
    QStringList problems;
    // The grouping leaves one row per shooter and weapon however many results he has, so each
    // weapon that does not fit is reported once for him.
    const std::vector<db::Row> weapons = c.query(
        QStringLiteral("SELECT punkte.gewehrID, schuetzen.namen, schuetzen.vorname, schuetzen.geb "
                       "FROM ((feld INNER JOIN gruppen ON feld.feldID = gruppen.feldid) "
                       "INNER JOIN (punkte INNER JOIN gruppendefinition ON punkte.userID = gruppendefinition.userid) "
                       "ON gruppen.gruppenid = gruppendefinition.gruppenid) INNER JOIN schuetzen ON punkte.userID = schuetzen.UserID "
                       "WHERE feld.uebungid = ? AND gruppen.gruppenid = ? "
                       "GROUP BY gruppendefinition.userid, punkte.gewehrID, schuetzen.namen, schuetzen.vorname, schuetzen.geb "
                       "ORDER BY schuetzen.namen COLLATE VANTREL_SORT, schuetzen.vorname COLLATE VANTREL_SORT, schuetzen.geb, punkte.gewehrID"),
        {uebungID, gruppenid});
    for (const db::Row& r : weapons)
        if (!c.queryOne(QStringLiteral("SELECT felddefid FROM felddefinition WHERE feldid = ? AND gewehrid = ? LIMIT 1"),
                        {targetFeld, r.at(0)}))
            problems << QStringLiteral("Tireur  ") + memberText(r.at(1), r.at(2), r.at(3))
                            + QStringLiteral(" ne doit pas dans ce champ. Type d'arme dans la feuille de stand!");
    const qint64 members
        = c.scalar(QStringLiteral("SELECT count(userid) FROM gruppendefinition WHERE gruppenid = ?"), {gruppenid}).toInt();
    const std::optional<db::Row> target
        = c.queryOne(QStringLiteral("SELECT anzahl, alterid FROM feld WHERE feldID = ?"), {targetFeld});
    // A target that is gone counts as size 0: a group with members is then too big for it, while
    // an empty one passes this test because 0 < 0 is false.
    const double size = target ? target->at(0).toDouble() : 0.0;
    if (size < double(members))
        problems << QStringLiteral("Ce groupe est trop grand pour ce champ!");
    // Age category 0 stands for a field open to all ages, so the members are not compared with it.
    const qint64 age = target ? target->at(1).toInt() : 0;
    if (age != 0
        && c.queryOne(QStringLiteral("SELECT schuetzen.UserID FROM gruppendefinition INNER JOIN schuetzen ON gruppendefinition.userid = schuetzen.UserID "
                                     "WHERE gruppendefinition.gruppenid = ? AND schuetzen.alterskatid <> ? LIMIT 1"),
                      {gruppenid, age}))
        problems << QStringLiteral("On ne pas permet une partie celui contacteurs dans ce champ (catégorie d'âges).");
    return problems;
}

QStringList moveGroup(db::Connection& c, qint64 uebungID, qint64 gruppenid, qint64 targetFeld)
{
    db::Transaction t(c);
    // Checked inside the transaction, so the move rests on the state it is about to change. The
    // member rows need no update: they refer to the group's id, which stays the same.
    const QStringList problems = moveProblems(c, uebungID, gruppenid, targetFeld);
    if (!problems.isEmpty())
        return problems;
    // The group keeps its name as the user reads it.
    c.execute(QStringLiteral("UPDATE gruppen SET feldid = ?, gruppenname = NAMETEXT(gruppenname) WHERE gruppenid = ?"),
              {targetFeld, gruppenid});
    t.commit();
    return {};
}

QString copyExerciseGroups(db::Connection& c, qint64 fromUebungID, qint64 toUebungID)
{
    db::Transaction t(c);
    // Another station may have made a field since the command looked.
    if (c.queryOne(QStringLiteral("SELECT feldID FROM feld WHERE uebungid = ? LIMIT 1"), {toUebungID}))
        return kTargetHasFields;
    // The age category of the fields is copied, the sort keys of the groups are not. The inner
    // transaction of the copy lies within this one, so the emptiness check and the copy are kept
    // together.
    copyExerciseStructure(c, fromUebungID, toUebungID, StructureColumns{true, false});
    t.commit();
    return {};
}

QString copyField(db::Connection& c, qint64 sourceFeld, qint64 targetFeld)
{
    // Must come before the deletes: clearing the target would otherwise empty the source as well,
    // leaving nothing to copy.
    if (sourceFeld == targetFeld)
        return kCopyOntoItself;
    db::Transaction t(c);
    const std::optional<db::Row> target = c.queryOne(QStringLiteral("SELECT uebungid FROM feld WHERE feldID = ?"), {targetFeld});
    const std::optional<db::Row> source
        = c.queryOne(QStringLiteral("SELECT Feldname, anzahl, alterid FROM feld WHERE feldID = ?"), {sourceFeld});
    if (!target || !source)
        return QStringLiteral("Le champ n'existe plus!");
    const qint64 uebungID = target->at(0).toInt();
    // The target is emptied before the checks, so its old groups and members cannot count as
    // conflicts with those about to replace them. The refusals below return without a commit,
    // which gives the target its old content back.
    c.execute(QStringLiteral("DELETE FROM felddefinition WHERE feldid = ?"), {targetFeld});
    c.execute(QStringLiteral("DELETE FROM gruppendefinition WHERE gruppenid IN (SELECT gruppenid FROM gruppen WHERE feldid = ?)"),
              {targetFeld});
    c.execute(QStringLiteral("DELETE FROM gruppen WHERE feldid = ?"), {targetFeld});

    // What the target's exercise holds besides the target must not meet the copied groups.
    const std::vector<db::Row> groups = c.query(
        QStringLiteral("SELECT gruppenid, gruppenname FROM gruppen WHERE feldid = ? ORDER BY gruppenid"), {sourceFeld});
    // When source and target lie in the same exercise, the source's own groups are still there and
    // are found too. A named group, or a member in the second check, then refuses the copy, so a
    // shooter never ends up in two groups of the exercise this way.
    for (const db::Row& g : groups)
        if (groupNameTaken(c, uebungID, NullToText(g.at(1))))
            return QStringLiteral("Copie impossible: le groupe « %1 » existe déjà dans ce programme de tir!")
                .arg(evaluation::groupName(g.at(1)));
    const std::vector<db::Row> members = c.query(
        QStringLiteral("SELECT schuetzen.UserID, schuetzen.namen, schuetzen.vorname, schuetzen.geb FROM (gruppen INNER JOIN gruppendefinition "
                       "ON gruppen.gruppenid = gruppendefinition.gruppenid) INNER JOIN schuetzen ON gruppendefinition.userid = schuetzen.UserID "
                       "WHERE gruppen.feldid = ? ORDER BY gruppendefinition.gruppendefid"),
        {sourceFeld});
    for (const db::Row& m : members)
        if (memberFieldName(c, uebungID, m.at(0).toInt()))
            return QStringLiteral("Copie impossible: le tireur %1 se trouve déjà dans un groupe de ce programme de tir!")
                .arg(memberText(m.at(1), m.at(2), m.at(3)));

    c.execute(QStringLiteral("UPDATE feld SET Feldname = ?, anzahl = ?, alterid = ? WHERE feldID = ?"),
              {source->at(0), source->at(1), source->at(2), targetFeld});
    c.execute(QStringLiteral("INSERT INTO felddefinition (feldid, gewehrid) SELECT ?, gewehrid FROM felddefinition WHERE feldid = ? "
                             "ORDER BY felddefid"),
              {targetFeld, sourceFeld});
    db::Statement insertGroup = c.prepare(QStringLiteral(
        "INSERT INTO gruppen (feldid, gruppenname, kanton) SELECT ?, NAMETEXT(gruppenname), kanton FROM gruppen "
        "WHERE gruppenid = ?"));
    db::Statement insertMembers = c.prepare(QStringLiteral(
        "INSERT INTO gruppendefinition (gruppenid, userid) SELECT ?, userid FROM gruppendefinition WHERE gruppenid = ? ORDER BY gruppendefid"));
    // The groups come from the list read before the first insert. Each new id goes straight into
    // the member copy, before another insert can replace it.
    for (const db::Row& g : groups) {
        insertGroup.execute({targetFeld, g.at(0)});
        insertMembers.execute({c.lastInsertId(), g.at(0)});
    }
    t.commit();
    return {};
}

int searchNodes(const QStringList& texts, int selected, const QString& term)
{
    const int n = int(texts.size());
    if (n == 0 || term.isEmpty())
        return -1;
    // Without a valid selection the start is the last node, so the first step wraps round to node
    // 0.
    const int start = selected < 0 || selected >= n ? n - 1 : selected;
    // Goes once round the list and reaches the selected node last. With 5 nodes and node 3
    // selected the order is 4, 0, 1, 2, 3, so repeating a search moves on to the next match, and a
    // sole match is found again.
    for (int step = 1; step <= n; ++step) {
        const int i = (start + step) % n;
        if (texts.at(i).contains(term, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

} // namespace groups
