/*
 * Builds an HTML ranking list whose shape depends on the profile: one column per programme passage
 * inside a nested exercise table, and one per summary group to the right of it. Passage heads and
 * groups are read first, because their counts fix the widths and spans that the heading is written
 * with. The shooters come next, and an index from user id to list position decides which rows of
 * the later reads are kept. Exercise lines, passage points and group values are gathered in memory
 * before rendering, which then runs no queries. The order of the heads and groups vectors is the
 * column order, so heading and body must both loop over them.
 */
#include "reports/WriteRanglisteSummen.h"

#include "evaluation/EvaluationState.h"
#include "evaluation/ExerciseCount.h"
#include "evaluation/WeighedWeapons.h"
#include "platform/db/Functions.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"

#include <map>
#include <tuple>

namespace reports {

// The spans count real cells. The inner table has exercise, distinction and total beside its
// passages, hence passages + 3. The list adds five leading cells, the groups and the result to
// that, hence passages + groups + 9. With 4 passages and 2 groups the layout is width 770, inner
// width 350, rule span 15 and inner span 7. Adding a column means changing these numbers too.
SummenLayout summenLayout(int passages, int groups)
{
    return {50 * passages + 50 * groups + 470, 50 * passages + 150, passages + groups + 9, passages + 3};
}

namespace {

// subID is the key under which a line's points are looked up; progID decides whether a passage
// without points shows "0" or stays blank.
struct SumHead {
    int subID = 0;
    qint64 progID = 0;
    QString description;
};

// A summary group: its name and the first exercise row that carries it, which also orders the
// groups.
struct SumGroup {
    QString name;
    qint64 first = 0;
};

// A listed shooter's exercise line.
struct SumLine {
    qint64 uebungID = 0;
    qint64 progID = 0;
    QString description;
    db::Value resultatber;
    // A struck line still appears in the shooter's table, with its total in brackets, but the
    // group sums leave it out.
    bool streich = false, kranz = false, karte = false, akarte = false;
};

// The content goes in as markup, so text from the database has to pass through Html first, as the
// callers do with descriptions and group names.
QString cell50(const QString& content)
{
    return QStringLiteral("<td width=\"50\" class=\"Normal\"><div align=\"center\">") + content
           + QStringLiteral("</div></td>");
}

QString rightCell50(const QString& content)
{
    return QStringLiteral("<td class=\"Normal\" width=\"50\"><div align=\"right\">") + content
           + QStringLiteral("</div></td>");
}

} // namespace

bool WriteRanglisteSummen(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    // Copied once, so that the heads, the groups and the group sums refer to the same profile.
    const int auswID = currentAuswID;

    // The passage heads: every passage of the programmes of the profile's exercises, once.
    std::vector<SumHead> heads;
    // Two exercises of the profile may share a programme and would then deliver its passages
    // twice; grouping by subID leaves one head per passage.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sp.subID, sp.progID, sp.description FROM subauswertung sa"
                            " INNER JOIN uebungen u ON u.uebungID = sa.uebungID"
                            " INNER JOIN programme p ON p.progID = u.progID"
                            " INNER JOIN subprogramme sp ON sp.progID = p.progID"
                            " WHERE sa.auswID = ? GROUP BY sp.subID ORDER BY sp.subID"),
             {auswID}))
        heads.push_back({int(r.at(0).toInt()), r.at(1).toInt(), r.at(2).toString()});
    // The summary groups, in the order of their first exercise row.
    std::vector<SumGroup> groups;
    // Keyed by the group's smallest subID instead of its name. The sum query further down returns
    // the same number as g.first, so a group without a name is found like the others.
    std::map<qint64, size_t> groupIndex;
    for (const db::Row& r : conn.query(QStringLiteral("SELECT namesumme, Min(subID) FROM subauswertung WHERE auswID = ?"
                                                      " GROUP BY namesumme ORDER BY Min(subID)"),
                                       {auswID})) {
        // The size is taken before the push, so it is the index the group is about to get.
        groupIndex[r.at(1).toInt()] = groups.size();
        groups.push_back({r.at(0).toString(), r.at(1).toInt()});
    }
    const SummenLayout layout = summenLayout(int(heads.size()), int(groups.size()));
    const QString width = QString::number(layout.width);
    const QString innerWidth = QString::number(layout.innerWidth);
    const QString innerSpan = QString::number(layout.innerSpan);
    // A full-width line, written above and below the heading row. Its span has to cover the cells
    // of the whole list row, nested table included.
    const QString rule = QStringLiteral("<tr><td colspan=\"") + QString::number(layout.ruleSpan)
                         + QStringLiteral("\"><hr size=\"1\"></td></tr>");

    // The default stays when no section with a league matches ctx.auswSektion.
    QString sectionText = QStringLiteral("(Tous)");
    if (const auto s = conn.queryOne(QStringLiteral("SELECT s.description FROM liga l INNER JOIN sektion s"
                                                    " ON l.ligaID = s.ligaID WHERE s.sektionID = ?"),
                                     {ctx.auswSektion}))
        sectionText = s->at(0).toString();

    ReportFile file = OpenReportFile(ctx.auswDescription);
    const ReportLogo logo = GetReportLogo();
    WriteReportHead(file);
    // The same opening tag serves three tables: the outer frame, the logo header and the list
    // itself.
    const QString table = QStringLiteral("<table width=\"") + width
                          + QStringLiteral("\" border=\"0\" cellspacing=\"0\" cellpadding=\"1\">");
    // This block stops inside the nested heading table, with its row still open, so that the
    // passage heads can follow. The line after those heads closes the nested row, table and cell,
    // and the group names then continue the outer heading row.
    file.lines({
        table,
        QStringLiteral("<tr><td>") + table,
        QStringLiteral("<tr>") + logoCell680(logo),
        QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\">") + Html(ctx.auswDescription)
            + QStringLiteral("<br>Section(s): ") + Html(sectionText) + QStringLiteral("</td>"),
        QStringLiteral("</tr></table></td></tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td>&nbsp;</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td>") + table,
        rule,
        QStringLiteral("<tr>"),
        QStringLiteral("<td width=\"40\" class=\"Normal\">Rang</td>"),
        QStringLiteral("<td class=\"Normal\" width=\"100\">Tireur</td>"),
        QStringLiteral("<td class=\"Normal\" width=\"100\">Section</td>"),
        QStringLiteral("<td class=\"Normal\" width=\"40\"><div align=\"center\">Année de naissance</div></td>"),
        QStringLiteral("<td class=\"Normal\" width=\"30\"><div align=\"center\">Cat.</div></td>"),
        QStringLiteral("<td class=\"Normal\" colspan=\"") + innerSpan + QStringLiteral("\">"),
        QStringLiteral("<table width=\"") + innerWidth
            + QStringLiteral("\" border=\"0\" cellspacing=\"0\" cellpadding=\"1\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td width=\"60\" class=\"Normal\">Programm</td>"),
        QStringLiteral("<td width=\"40\" class=\"Normal\"><div align=\"center\">Distinction</div></td>"),
    });
    for (const SumHead& h : heads)
        file.line(cell50(Html(h.description)));
    file.lines({cell50(QStringLiteral("Total")), QStringLiteral("</tr></table></td>")});
    for (const SumGroup& g : groups)
        file.line(rightCell50(Html(g.name)));
    file.lines({rightCell50(QStringLiteral("Résultat")), QStringLiteral("</tr>"), rule});

    // The listed shooters: ranked, with a section, an age category and a work row.
    struct Listed {
        qint64 userID = 0;
        // The cells follow the SELECT below: 0 rank, 1 name, 2 first name, 3 section, 4 birth, 5
        // age category, 6 result, 7 user id. Rendering addresses them by these positions.
        db::Row row;
        std::vector<SumLine> lines;
        std::map<size_t, db::Value> summary; // group index -> value
    };
    std::vector<Listed> listed;
    std::map<qint64, size_t> listedIndex;
    // With the option set, a ranking row without a result drops out as well as one with 0, since a
    // comparison with NULL is not true.
    const QString nullwert = ctx.auswNullwert ? QStringLiteral(" AND r.resultat > 0") : QString();
    // The limit is cut off after sorting by rank, so the best ranks remain. A negative
    // auswAbbrechen is raised to 0 and gives an empty list. The loop variable is not const because
    // the row is moved into the list.
    for (db::Row& r : conn.query(
             QStringLiteral("SELECT r.rang, s.namen, s.vorname, k.description, s.geb, a.kurz, r.resultat, s.UserID"
                            " FROM rangierung r INNER JOIN schuetzen s ON s.UserID = r.UserID"
                            " INNER JOIN sektion k ON k.sektionID = s.sektionID"
                            " INNER JOIN altersstufen a ON a.alterID = s.alterskatid"
                            " WHERE r.UserID IN (SELECT userID FROM resultat_auswertung)")
                 + nullwert + QStringLiteral(" ORDER BY r.rang LIMIT ?"),
             {std::max(0, ctx.auswAbbrechen)})) {
        // The id is read before the row is moved away below; afterwards r must not be used.
        const qint64 user = r.at(7).toInt();
        listedIndex[user] = listed.size();
        listed.push_back({user, std::move(r), {}, {}});
    }

    // Without listed shooters the reads are skipped, and the report still gets its heading and its
    // closing tags.
    if (!listed.empty()) {
        // Every exercise line, every passage sum and every summary value of the list: three reads.
        for (const db::Row& r : conn.query(
                 QStringLiteral("SELECT ra.userID, ra.uebungID, u.progID, u.description, ra.resultatber, ra.streich,"
                                " ra.kranz, ra.karte, ra.akarte FROM resultat_auswertung ra"
                                " INNER JOIN uebungen u ON u.uebungID = ra.uebungID"
                                " ORDER BY ra.userID, ra.uebungID, ra.gewehrID"))) {
            // The query covers the whole result table, so rows of shooters who were cut off by the
            // limit or the filter are passed over here.
            const auto it = listedIndex.find(r.at(0).toInt());
            if (it == listedIndex.end())
                continue;
            listed[it->second].lines.push_back({r.at(1).toInt(), r.at(2).toInt(), r.at(3).toString(), r.at(4),
                                                IsTrue(r.at(5)), IsTrue(r.at(6)), IsTrue(r.at(7)), IsTrue(r.at(8))});
        }
        // The points that count in each passage, as the ranking counts them (the best shots of a
        // passage that counts only those; none under a weapon it cannot weigh).
        const std::unordered_set<int> weighed = evaluation::weighedWeapons(conn);
        std::map<std::tuple<qint64, qint64, int>, double> points; // exercise, shooter, passage
        std::vector<int> shooters;
        // The count is asked for the listed shooters' ids alone. The vector is handed over by
        // address and outlives the counter objects made in the loop below.
        for (const auto& [user, at] : listedIndex)
            shooters.push_back(int(user));
        for (const db::Row& e : conn.query(QStringLiteral("SELECT DISTINCT uebungID FROM resultat_auswertung"))) {
            const evaluation::ExerciseCount counted(conn, int(e.at(0).toInt()), &shooters, ctx.auswKat);
            // The first access creates the entry with 0.0, so a passage whose counted points add
            // up to zero still has an entry.
            for (const evaluation::CountedRow& r : counted.rows())
                if (weighed.count(r.gewehrID))
                    points[{e.at(0).toInt(), r.userID, r.subID}] += r.punkte;
        }
        // An exercise that two rows of one group name counts once in it.
        for (const db::Row& r : conn.query(
                 QStringLiteral("SELECT g.first, ra.userID, POINTSUM(Sum(ra.resultatber)), Count(ra.resultatber)"
                                " FROM (SELECT namesumme, Min(subID) AS first FROM subauswertung WHERE auswID = ?"
                                "  GROUP BY namesumme) g"
                                " INNER JOIN (SELECT DISTINCT namesumme, uebungID FROM subauswertung WHERE auswID = ?) sa"
                                "  ON sa.namesumme IS g.namesumme"
                                " INNER JOIN resultat_auswertung ra ON ra.uebungID = sa.uebungID"
                                " WHERE ra.streich = 0 GROUP BY g.first, ra.userID"),
                 {auswID, auswID})) {
            const auto shooter = listedIndex.find(r.at(1).toInt());
            const auto group = groupIndex.find(r.at(0).toInt());
            if (shooter == listedIndex.end() || group == groupIndex.end())
                continue;
            // Count skips NULL results, so n can be 0; the branch below then stores an empty value
            // and avoids dividing by zero.
            const qint64 n = r.at(3).toInt();
            // Results of 90 and 87 give 177 with auswShowsum off and 177 / 2 = 88.5 with it on.
            listed[shooter->second].summary[group->second] =
                !ctx.auswShowsum ? r.at(2) : n > 0 ? db::Value(r.at(2).toDouble() / double(n)) : db::Value();
        }

        // The colour changes once per shooter, not per exercise line, so the lines of one shooter
        // share a background.
        RowColours colour(kRowGrey);
        for (const Listed& s : listed) {
            const db::Row& r = s.row;
            file.lines({
                QStringLiteral("<tr bgcolor=\"") + colour.current() + QStringLiteral("\">"),
                QStringLiteral("<td width=\"40\" class=\"Normal\">") + Stored(r.at(0)) + QStringLiteral("</td>"),
                QStringLiteral("<td class=\"Normal\" width=\"100\">")
                    + ShortHtml(r.at(1).toString() + QLatin1Char(' ') + r.at(2).toString(), 20) + QStringLiteral("</td>"),
                QStringLiteral("<td class=\"Normal\" width=\"100\">") + ShortHtml(r.at(3).toString(), 30)
                    + QStringLiteral("</td>"),
                QStringLiteral("<td class=\"Normal\" width=\"40\"><div align=\"center\">") + Year(r.at(4))
                    + QStringLiteral("</div></td>"),
                QStringLiteral("<td class=\"Normal\" width=\"30\"><div align=\"center\">") + Html(r.at(5).toString())
                    + QStringLiteral("</div></td>"),
                QStringLiteral("<td class=\"Normal\" colspan=\"") + innerSpan + QStringLiteral("\" width=\"") + innerWidth
                    + QStringLiteral("\">"),
                QStringLiteral("<table width=\"") + innerWidth
                    + QStringLiteral("\" border=\"0\" cellspacing=\"0\" cellpadding=\"1\">"),
            });
            for (const SumLine& l : s.lines) {
                file.lines({
                    QStringLiteral("<tr>"),
                    QStringLiteral("<td width=\"60\" class=\"Normal\">") + Html(l.description) + QStringLiteral("</td>"),
                    QStringLiteral("<td width=\"40\" class=\"Normal\"><div align=\"center\">")
                        + AwardMarks(l.kranz, l.karte, l.akarte) + QStringLiteral("</div></td>"),
                });
                // Each sum under its own passage: "0" under a passage of the line's programme
                // without points, nothing under another programme's.
                for (const SumHead& h : heads) {
                    // Looked up with find, since a missing entry has a meaning of its own here: it
                    // leads to "0" or to a blank cell.
                    const auto p = points.find({l.uebungID, s.userID, h.subID});
                    file.line(cell50(p != points.end()       ? NumberText(db::pointSum(p->second))
                                     : h.progID == l.progID ? QStringLiteral("0")
                                                            : QString()));
                }
                // The total is the stored result of the line, not a sum of the passage cells
                // beside it.
                const QString total = Fmt(l.resultatber, ctx.sFormat);
                file.lines({cell50(l.streich ? QLatin1Char('(') + total + QLatin1Char(')') : total),
                            QStringLiteral("</tr>")});
            }
            file.line(QStringLiteral("</table></td>"));
            // One cell per summary group; empty where the shooter has no counted result in it.
            for (size_t g = 0; g < groups.size(); ++g) {
                const auto v = s.summary.find(g);
                file.line(rightCell50(v == s.summary.end() ? QString() : Fmt(v->second, ctx.sFormat)));
            }
            file.lines({rightCell50(Fmt(r.at(6), ctx.sFormat)), QStringLiteral("</tr>")});
            colour.next();
        }
    }

    // Closes the list table, the cell and row around it, and the outer frame, in that order.
    file.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>"), QStringLiteral("</table>")});
    FinishReport(file);
    return true;
}

} // namespace reports
