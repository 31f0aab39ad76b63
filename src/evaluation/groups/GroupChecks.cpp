#include "evaluation/groups/GroupChecks.h"

#include "platform/ui/UiServices.h"

namespace evaluation {

namespace {

void line(Protocol& protocol, const QString& text, int& added)
{
    protocol.addProtocolLine(text);
    ++added;
    // The list repaints while the check runs.
    ui::Ui().processEvents();
}

} // namespace

int CheckGruppen(db::Connection& conn, int auswID, Protocol& protocol)
{
    int added = 0;

    // Fields and group sizes: one row per exercise row of the profile, field and group, with the
    // group's member count. An exercise the profile names twice is looked at twice.
    const std::vector<db::Row> rows = conn.query(
        QStringLiteral("SELECT sa.subID, u.description, f.feldID, f.anzahl, g.gruppenid, g.gruppenname,"
                       " Coalesce(m.n, 0)"
                       " FROM subauswertung sa INNER JOIN uebungen u ON u.uebungID = sa.uebungID"
                       " LEFT JOIN feld f ON f.uebungid = sa.uebungID"
                       " LEFT JOIN gruppen g ON g.feldid = f.feldID"
                       " LEFT JOIN (SELECT gruppenid, Count(*) AS n FROM gruppendefinition GROUP BY gruppenid) m"
                       " ON m.gruppenid = g.gruppenid"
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
        if (double(r.at(6).toInt()) != r.at(3).toDouble())
            line(protocol,
                 prefix + QStringLiteral(": Groupe ") + r.at(5).toString() + QStringLiteral(" n'a pas assez de tireurs!"),
                 added);
    }

    // The members' results: any member (with a shooter row) of a group in the field of an
    // exercise of the profile who has no result row in that exercise. The member's own few rows
    // are searched ("+" keeps the planner off the exercise index, which would scan every result
    // of the exercise for each member).
    const qint64 exercises = conn.scalar(QStringLiteral("SELECT Count(*) FROM subauswertung sa INNER JOIN uebungen u"
                                                        " ON u.uebungID = sa.uebungID WHERE sa.auswID = ?"),
                                         {auswID})
                                 .toInt();
    if (exercises == 0) {
        line(protocol, QStringLiteral("Le profil d'évaluation ne détient pas de programmes de tir!"), added);
        return added;
    }
    const bool missing = conn.scalar(QStringLiteral(
                                         "SELECT EXISTS (SELECT 1 FROM subauswertung sa"
                                         " INNER JOIN uebungen u ON u.uebungID = sa.uebungID"
                                         " INNER JOIN feld f ON f.uebungid = sa.uebungID"
                                         " INNER JOIN gruppen g ON g.feldid = f.feldID"
                                         " INNER JOIN gruppendefinition gd ON gd.gruppenid = g.gruppenid"
                                         " INNER JOIN schuetzen s ON s.UserID = gd.userid"
                                         " WHERE sa.auswID = ? AND NOT EXISTS (SELECT 1 FROM punkte p"
                                         " WHERE p.userID = gd.userid AND +p.uebungID = sa.uebungID))"),
                                     {auswID})
                             .toBool();
    if (missing)
        ui::Ui().msgBox(QStringLiteral("Le classement n'est pas complet car dans certains groupes tous les tireurs n'ont "
                                       "pas tiré!\r\nLe classement sera tout de même établi!"),
                        ui::Icon::Information, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    return added;
}

} // namespace evaluation
