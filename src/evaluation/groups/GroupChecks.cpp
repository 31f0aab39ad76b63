#include "evaluation/groups/GroupChecks.h"

#include "evaluation/TieBreak.h"
#include "platform/ui/UiServices.h"

#include <unordered_map>
#include <unordered_set>

namespace evaluation {

namespace {

void line(Protocol& protocol, const QString& text, int& added)
{
    protocol.addProtocolLine(text);
    ++added;
    // The list repaints while the check runs.
    ui::runEvents();
}

// The rows of gruppendefinition as the checks join them (group, shooter), in the table's order.
struct Definitions {
    std::vector<std::pair<std::optional<qint64>, std::optional<qint64>>> rows;
    bool plain = true; // every id a whole number or empty
};

Definitions readDefinitions(db::Connection& conn)
{
    Definitions d;
    db::Statement st = conn.prepare(QStringLiteral("SELECT gruppenid, userid FROM gruppendefinition"));
    while (st.step())
        d.rows.emplace_back(joinId(st.stored(0), d.plain), joinId(st.stored(1), d.plain));
    return d;
}

// Whether a member (with a shooter row) of a group in the field of an exercise of the profile has
// no result row in that exercise: each table read once in its own order and joined here, and each
// exercise's shooters read from the exercise's index. The database's join looks every member's
// rows up one by one, through the shots of his other exercises too. None when an id is stored as
// anything but a whole number: the database's comparison decides then.
std::optional<bool> memberWithoutResult(db::Connection& conn, int auswID, const Definitions& definitions)
{
    bool plain = definitions.plain;
    std::vector<qint64> exercises;
    std::unordered_set<qint64> profile;
    {
        db::Statement st = conn.prepare(QStringLiteral("SELECT sa.uebungID FROM subauswertung sa INNER JOIN uebungen u"
                                                       " ON u.uebungID = sa.uebungID WHERE sa.auswID = ?"));
        st.bindAll({auswID});
        while (st.step())
            if (const std::optional<qint64> exercise = joinId(st.stored(0), plain);
                exercise && profile.insert(*exercise).second)
                exercises.push_back(*exercise);
    }
    std::unordered_map<qint64, qint64> exerciseOfField;
    {
        db::Statement st = conn.prepare(QStringLiteral("SELECT feldID, uebungid FROM feld"));
        while (st.step())
            if (const std::optional<qint64> exercise = joinId(st.stored(1), plain); exercise && profile.count(*exercise))
                exerciseOfField.emplace(st.stored(0).whole, *exercise);
    }
    std::unordered_map<qint64, qint64> exerciseOfGroup;
    {
        db::Statement st = conn.prepare(QStringLiteral("SELECT gruppenid, feldid FROM gruppen"));
        while (st.step())
            if (const std::optional<qint64> field = joinId(st.stored(1), plain))
                if (const auto at = exerciseOfField.find(*field); at != exerciseOfField.end())
                    exerciseOfGroup.emplace(st.stored(0).whole, at->second);
    }
    std::unordered_set<qint64> shooters;
    {
        db::Statement st = conn.prepare(QStringLiteral("SELECT UserID FROM schuetzen"));
        while (st.step())
            shooters.insert(st.stored(0).whole);
    }
    // The members each exercise needs a result of.
    std::unordered_map<qint64, std::unordered_set<qint64>> members;
    for (const auto& [group, user] : definitions.rows) {
        if (!group || !user)
            continue;
        if (const auto at = exerciseOfGroup.find(*group); at != exerciseOfGroup.end() && shooters.count(*user))
            members[at->second].insert(*user);
    }
    if (!plain)
        return std::nullopt;
    db::Statement st = conn.prepare(QStringLiteral("SELECT userID FROM punkte WHERE uebungID = ?"));
    for (qint64 exercise : exercises) {
        const auto needed = members.find(exercise);
        if (needed == members.end())
            continue;
        st.rewind();
        st.bindInt(1, exercise);
        while (!needed->second.empty() && st.step())
            if (const std::optional<qint64> user = joinId(st.stored(0), plain))
                needed->second.erase(*user);
        if (!plain)
            return std::nullopt;
        if (!needed->second.empty())
            return true;
    }
    return false;
}

} // namespace

int CheckGruppen(db::Connection& conn, int auswID, Protocol& protocol)
{
    int added = 0;

    // Each group's members counted from one read of the memberships, which the member check below
    // reads too: a group id stored as anything but a whole number equals no group.
    const Definitions definitions = readDefinitions(conn);
    std::unordered_map<qint64, qint64> memberCount;
    for (const auto& [group, user] : definitions.rows)
        if (group)
            ++memberCount[*group];

    // Fields and group sizes: one row per exercise row of the profile, field and group. An
    // exercise the profile names twice is looked at twice.
    const std::vector<db::Row> rows = conn.query(
        QStringLiteral("SELECT sa.subID, u.description, f.feldID, f.anzahl, g.gruppenid, NAMETEXT(g.gruppenname)"
                       " FROM subauswertung sa INNER JOIN uebungen u ON u.uebungID = sa.uebungID"
                       " LEFT JOIN feld f ON f.uebungid = sa.uebungID"
                       " LEFT JOIN gruppen g ON g.feldid = f.feldID"
                       " WHERE sa.auswID = ? ORDER BY sa.subID, f.feldID, g.gruppenid"),
        {auswID});
    for (const db::Row& r : rows) {
        const QString prefix = QStringLiteral("Programme de tir ") + r.at(1).toString();
        if (r.at(2).isNull()) {
            line(protocol, prefix + QStringLiteral(": n'a pas de champs!"), added);
            continue;
        }
        // A field without groups, or without a prescribed size, gives no line.
        if (r.at(4).isNull() || r.at(3).isNullOrEmpty())
            continue;
        const auto members = memberCount.find(r.at(4).toInt());
        const double count = members == memberCount.end() ? 0 : double(members->second);
        // A group with more members than its field takes is told as such.
        if (count != r.at(3).toDouble())
            line(protocol,
                 prefix + QStringLiteral(": Groupe ") + r.at(5).toString()
                     + (count > r.at(3).toDouble() ? QStringLiteral(" a trop de tireurs!")
                                                   : QStringLiteral(" n'a pas assez de tireurs!")),
                 added);
    }

    // The members' results: any member (with a shooter row) of a group in the field of an
    // exercise of the profile who has no result row in that exercise. Joined in memory; when an id
    // is no whole number the database answers, searching the member's own few rows ("+" keeps the
    // planner off the exercise index, which would scan every result of the exercise for each
    // member).
    const qint64 exercises = conn.scalar(QStringLiteral("SELECT Count(*) FROM subauswertung sa INNER JOIN uebungen u"
                                                        " ON u.uebungID = sa.uebungID WHERE sa.auswID = ?"),
                                         {auswID})
                                 .toInt();
    if (exercises == 0) {
        line(protocol, QStringLiteral("Le profil d'évaluation ne détient pas de programmes de tir!"), added);
        return added;
    }
    std::optional<bool> missing = memberWithoutResult(conn, auswID, definitions);
    if (!missing)
        missing = conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM subauswertung sa"
                                             " INNER JOIN uebungen u ON u.uebungID = sa.uebungID"
                                             " INNER JOIN feld f ON f.uebungid = sa.uebungID"
                                             " INNER JOIN gruppen g ON g.feldid = f.feldID"
                                             " INNER JOIN gruppendefinition gd ON gd.gruppenid = g.gruppenid"
                                             " INNER JOIN schuetzen s ON s.UserID = gd.userid"
                                             " WHERE sa.auswID = ? AND NOT EXISTS (SELECT 1 FROM punkte p"
                                             " WHERE p.userID = gd.userid AND +p.uebungID = sa.uebungID))"),
                              {auswID})
                      .toBool();
    if (*missing)
        ui::Ui().msgBox(QStringLiteral("Le classement n'est pas complet car dans certains groupes tous les tireurs n'ont "
                                       "pas tiré!\r\nLe classement sera tout de même établi!"),
                        ui::Icon::Information, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    return added;
}

} // namespace evaluation
