/*
 * Writes the ranking of a competition's groups as rows of a report whose outer table the caller
 * has already opened. It reads the profile for title, decimals and the detail flag, then collects
 * the sections and, with detail, the members' results in maps keyed by gruppenid. A last query
 * runs over the groups in rank order and takes each group's entries from these maps, so there is
 * no query per group. At the end the list's own table is closed, while the outer one is left open
 * for the caller.
 */
#include "reports/WettkampfGruppenrangliste.h"

#include "evaluation/groups/GroupResults.h"
#include "reports/ReportFormat.h"

#include <map>
#include <set>
#include <vector>

namespace reports {

void WriteWettkampfGruppenrangliste(db::Connection& conn, evaluation::AuswertungContext& ctx, qint64 subWettID,
                                    qint64 /*wettkampfID*/, ReportFile& file, int auswID, int /*rangliste*/)
{
    // The profile with its first exercise (by subID, so that the same one heads every run); a
    // profile without exercises keeps the title's exercise part empty.
    QString exercise, profile;
    // Stays false when the profile is not found: the list then shows groups only, under an empty
    // title.
    bool detail = false;
    if (const auto p = conn.queryOne(
            QStringLiteral("SELECT a.description, a.detail, a.stellen, u.description, u.Datum FROM auswertung a"
                           " LEFT JOIN subauswertung sa ON sa.subID = (SELECT Min(subID) FROM subauswertung s2"
                           "  INNER JOIN uebungen u2 ON u2.uebungID = s2.uebungID WHERE s2.auswID = a.auswID)"
                           " LEFT JOIN uebungen u ON u.uebungID = sa.uebungID WHERE a.auswID = ?"),
            {auswID})) {
        profile = p->at(0).toString();
        detail = IsTrue(p->at(1));
        // Set in the caller's context, so it still holds after this call. Without a profile the
        // format already in the context is used.
        ctx.sFormat = evaluation::formatForDecimals(p->at(2).toInt());
        exercise = Html(p->at(3).toString()) + QLatin1Char(' ') + DateText(p->at(4));
    }
    const QString& sFormat = ctx.sFormat;
    // With detail the group's line is bold, to stand out from the member lines below it.
    const QString groupClass = detail ? QStringLiteral("NormalFett") : QStringLiteral("Normal");

    // Begins with a row and a cell of the caller's table; the 680-pixel table opened inside them
    // holds the whole list.
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td>"),
        QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#FFFFFF\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"9\" class=\"NormalFett\">") + exercise + QStringLiteral("&nbsp;").repeated(9)
            + Html(profile) + QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
    });
    const QString rule = QStringLiteral("<tr><td class=\"Normal\" colspan=\"7\"><hr size=\"1\"></td></tr>");
    file.line(rule);
    // The widths 60 + 90 + 200 + 60 + 80 + 120 + 70 add up to the table's 680; the group and
    // member rows below repeat them, so a change here has to be made there too. Without detail the
    // last two columns before the prize keep their width but carry no title.
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td width=\"60\" class=\"Normal\">Rang</td>"),
        detail ? QStringLiteral("<td width=\"90\" class=\"Normal\"><p>Resultat Gruppe<br>Résultat individuel</p></td>")
               : QStringLiteral("<td width=\"90\" class=\"Normal\"><p>Résultat groupe</p></td>"),
        detail ? QStringLiteral("<td width=\"200\" class=\"Normal\"><div align=\"left\">Groupe / tireur</div></td>")
               : QStringLiteral("<td width=\"200\" class=\"Normal\"><div align=\"left\">Groupe</div></td>"),
        detail ? QStringLiteral("<td width=\"60\" class=\"Normal\"><div align=\"center\">Section / coup de bas</div></td>")
               : QStringLiteral("<td width=\"60\" class=\"Normal\"><div align=\"left\">Section</div></td>"),
        detail ? QStringLiteral("<td width=\"80\" class=\"Normal\"><div align=\"center\">Année de naissance</div></td>")
               : QStringLiteral("<td width=\"80\" class=\"Normal\"><div align=\"center\"></div></td>"),
        detail ? QStringLiteral("<td width=\"120\" class=\"Normal\"><div align=\"left\">Arme</div></td>")
               : QStringLiteral("<td width=\"120\" class=\"Normal\"><div align=\"left\"></div></td>"),
        QStringLiteral("<td width=\"70\" class=\"Normal\"><div align=\"right\">Prix</div></td>"),
        QStringLiteral("</tr>"),
    });
    file.line(rule);

    // The sections of every group's members, in name order.
    std::map<qint64, QStringList> sectionsOf;
    // The grouping leaves a section once per group, however many of its members belong to it. The
    // names are kept raw here and escaped when the row is written.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT gb.gruppenid, k.description FROM gruppen_bschiessen gb"
                            " INNER JOIN gruppendefinition gd ON gd.gruppenid = gb.gruppenid"
                            " INNER JOIN schuetzen s ON s.UserID = gd.userid"
                            " INNER JOIN sektion k ON k.sektionID = s.sektionID WHERE gb.subWettID = ?"
                            " GROUP BY gb.gruppenid, k.description ORDER BY gb.gruppenid, k.description"),
             {subWettID}))
        sectionsOf[r.at(0).toInt()] << r.at(1).toString();

    // Every group's members with the detail option: one line per distinct result that the group
    // counts (a member's result of an exercise whose field holds him in a group of its name, so
    // that its lines add up to its result), best first, equal results by the first low shot stored
    // with the member's results, higher first. Read once in that order and handed to the groups.
    std::map<qint64, std::vector<db::Row>> membersOf;
    if (detail) {
        // The counted results are asked for by profile, so this set holds them to the groups that
        // are ranked in this competition.
        std::set<qint64> ranked;
        for (const db::Row& r : conn.query(QStringLiteral("SELECT gruppenid FROM gruppen_bschiessen WHERE subWettID = ?"),
                                           {subWettID}))
            ranked.insert(r.at(0).toInt());
        // Turns the results around, from group to results into result to groups, so that one pass
        // over the query below can hand out its rows. Example: when the result of person 7 in
        // exercise 3 counts for the groups 12 and 15, its key leads to both, and the row is added
        // to each.
        std::map<qint64, std::vector<qint64>> countedBy; // countedKey: the groups
        for (const auto& [gruppenid, results] : evaluation::countedResults(conn, auswID))
            if (ranked.count(gruppenid))
                for (const evaluation::CountedResult& c : results)
                    countedBy[evaluation::countedKey(c.uebungID, c.userID)].push_back(gruppenid);
        // The join with punkte yields a row per stored entry, and the grouping brings them back to
        // one per result. Column 6, the lowest punktID, is not read below; it is there to tie the
        // ungrouped tiefschuss to the first entry. A person without entries in the profile's
        // exercises gets no line. Rows are appended in query order, so each group's list is
        // already sorted, and a row whose key no group counts is dropped.
        for (const db::Row& r : conn.query(
                 QStringLiteral(
                     "SELECT rb.userID, s.namen, s.vorname, rb.resultatber, g.description, s.geb, Min(p.punktID),"
                     " p.tiefschuss AS ersterWert, rb.uebungID FROM resultat_bschiessen rb"
                     " INNER JOIN subwettkampf sw ON sw.subwettID = rb.subWettID"
                     " INNER JOIN auswertung a ON a.auswID = sw.auswID"
                     " INNER JOIN schuetzen s ON s.UserID = rb.userID"
                     " INNER JOIN gewehr g ON g.gewehrID = rb.gewehrID"
                     " INNER JOIN subauswertung sa ON sa.auswID = a.auswID"
                     " INNER JOIN punkte p ON p.uebungID = sa.uebungID AND p.userID = s.UserID"
                     " WHERE rb.subWettID = ? AND a.auswID = ?"
                     " GROUP BY rb.userID, rb.uebungID, s.namen, s.vorname, rb.resultatber, g.description, s.geb"
                     " ORDER BY rb.resultatber DESC, ersterWert DESC, s.namen, s.vorname"),
                 {subWettID, auswID}))
            if (const auto by = countedBy.find(evaluation::countedKey(r.at(8).toInt(), r.at(0).toInt()));
                by != countedBy.end())
                for (qint64 gruppenid : by->second)
                    membersOf[gruppenid].push_back(r);
    }

    // The first group is white; the colour changes per group, not per line.
    RowColours colour(kRowWhite);
    // Groups of equal rank follow by gruppenid, so that repeated runs list them in the same order.
    for (const db::Row& g : conn.query(
             QStringLiteral("SELECT gb.gruppenid, gb.resultat, gb.rang, NAMETEXT(gr.gruppenname), gb.auszahlung"
                            " FROM gruppen_bschiessen gb INNER JOIN gruppen gr ON gr.gruppenid = gb.gruppenid"
                            " WHERE gb.subWettID = ? ORDER BY gb.rang, gb.gruppenid"),
             {subWettID})) {
        const qint64 id = g.at(0).toInt();
        QStringList sections;
        // Each name is escaped on its own before the joining. A group without an entry in the map
        // gets an empty list here and so an empty cell.
        for (const QString& s : sectionsOf[id])
            sections << Html(s);
        // A payout that is missing or 0 leaves the prize cell empty; 25 is shown as "25.00".
        const bool paid = !g.at(4).isNullOrEmpty() && g.at(4).toDouble() != 0;
        // Used for the outer row, the group's line and its member lines, so that the whole block
        // has one colour.
        const QString bg = QStringLiteral("<tr bgcolor=\"") + colour.current() + QStringLiteral("\">");
        // The rank stands in a cell of its own, and the rest of the block in a table of 620, which
        // is 680 less the 60 of the rank. The sections' cell spans three columns, 60 + 80 + 120 =
        // 260, leaving 70 for the prize. The nested table stays open for the members.
        file.lines({
            bg,
            QStringLiteral("<td width=\"60\" class=\"Normal\">") + Stored(g.at(2)) + QStringLiteral("</td>"),
            QStringLiteral("<td colspan=\"6\" class=\"Normal\">"),
            QStringLiteral("<table width=\"620\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
            bg,
            QStringLiteral("<td width=\"90\" class=\"") + groupClass + QStringLiteral("\"><div align=\"center\">")
                + Fmt(g.at(1), sFormat) + QStringLiteral("</div></td>"),
            QStringLiteral("<td width=\"200\" class=\"") + groupClass + QStringLiteral("\">") + Html(g.at(3).toString())
                + QStringLiteral("</td>"),
            QStringLiteral("<td colspan=\"3\" width=\"260\" class=\"") + groupClass + QStringLiteral("\">")
                + sections.join(QStringLiteral(", ")) + QStringLiteral("</td>"),
            QStringLiteral("<td class=\"Normal\"><div align=\"right\">")
                + (paid ? Fmt(g.at(4), QStringLiteral("0.00")) : QString()) + QStringLiteral("</div></td>"),
            QStringLiteral("</tr>"),
        });
        // Without detail the map is empty, so the lookup gives an empty list and no line is
        // written.
        for (const db::Row& m : membersOf[id])
            file.lines({
                bg,
                QStringLiteral("<td width=\"90\" class=\"Normal\"><div align=\"center\">") + Fmt(m.at(3), sFormat)
                    + QStringLiteral("</div></td>"),
                QStringLiteral("<td width=\"200\" class=\"Normal\">") + Html(m.at(1).toString()) + QLatin1Char(' ')
                    + Html(m.at(2).toString()) + QStringLiteral("</td>"),
                QStringLiteral("<td width=\"60\" class=\"Normal\"><div align=\"center\">") + Stored(m.at(7))
                    + QStringLiteral("</div></td>"),
                QStringLiteral("<td width=\"80\" class=\"Normal\"><div align=\"center\">") + Year(m.at(5))
                    + QStringLiteral("</div></td>"),
                QStringLiteral("<td width=\"120\" class=\"Normal\">") + Html(m.at(4).toString()) + QStringLiteral("</td>"),
                QStringLiteral("<td width=\"70\" class=\"Normal\">&nbsp;</td>"),
                QStringLiteral("</tr>"),
            });
        // Closes the nested table, its cell and the group's outer row; this must come after the
        // members, whose lines belong inside.
        file.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>")});
        colour.next();
    }

    // Closes the 680-pixel table with the cell and row that were opened at the start, then adds an
    // empty row as a gap. With no groups the list consists of the title and column heads alone.
    file.lines({
        QStringLiteral("</table>"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td>&nbsp;</td>"),
        QStringLiteral("</tr>"),
    });
}

} // namespace reports
