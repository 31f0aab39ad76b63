/*
 * Writes the ranking list with a points column for each passage as an HTML report, with an
 * optional block of the best three per kind of passage. The function first finds the profile's
 * first exercise and its passages, then the column heads, whose number fixes the table's width and
 * colspans. One set of counted rows feeds both the passage cells and the detailed block, so both
 * rest on the same scores. The database supplies ranks, results and names, while groups and points
 * are held in maps keyed by shooter. The small helpers for layout, kinds and runs are free of
 * database and file access.
 */
#include "reports/WriteRanglistePassen.h"

#include "evaluation/EvaluationState.h"
#include "evaluation/ExerciseCount.h"
#include "evaluation/WeighedWeapons.h"
#include "platform/db/Functions.h"
#include "platform/ui/UiServices.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"
#include "reports/WriteEinzelrangliste.h"

#include <algorithm>
#include <map>


namespace reports {

// The 3 in this text goes with the size check in WriteRanglistePassen and the offset in
// passageKind; the three have to change together.
const QString kShortPassageMessage = QStringLiteral(
    "La description longtemps des profil de programme sub au moins 3 signes doivent être, pour pouvoir indiquer "
    "l'information en détail!");

// The fixed columns are 40 + 130 + 50 + 100 before the passages and 30 + 50 + 10 after them, which
// gives 410 pixels in seven columns. Six passages therefore make a table 680 wide with 13 columns.
// A fixed column that is added or resized in the rows must be changed here too.
PassenLayout passenLayout(int passages)
{
    return {45 * passages + 410, passages + 7};
}

// A description of three characters or fewer gives an empty kind, as mid() past the end returns an
// empty string.
QString passageKind(const QString& description)
{
    return description.mid(3);
}

// Expects the passages already in passage order, since only neighbours are compared. Kinds A, A,
// B, A give three runs: two passages of A, one of B, one of A. No passages give no runs.
std::vector<PassageRun> passageRuns(const std::vector<Passage>& passages)
{
    std::vector<PassageRun> runs;
    for (const Passage& p : passages) {
        const QString kind = passageKind(p.description);
        // The empty test has to come first, because back() on an empty vector is undefined.
        if (runs.empty() || runs.back().kind != kind)
            runs.push_back({kind, {}});
        runs.back().subIDs.push_back(p.subID);
    }
    return runs;
}

namespace {

// A passage column head: the passage of one exercise of the profile.
struct Head {
    int subID = 0;
    // Needed beside subID because two exercises of the profile can share a programme and then have
    // the same passages.
    int uebungID = 0;
    QString description;
};

// The content goes into the markup unchanged, so a caller with free text must escape it first, as
// the head row does with Html(). The width is the 45 per passage that passenLayout counts.
QString cell45(const QString& content)
{
    return QStringLiteral("<td class=\"Normal\" width=\"45\"><div align=\"center\">") + content
           + QStringLiteral("</div></td>");
}

} // namespace

// The only return of false comes before the report file is opened. From there on, each table row
// must fill the same number of columns, because the rules and the detailed block span that count.
bool WriteRanglistePassen(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    const int auswID = currentAuswID;

    // The exercise of the list: the profile's first exercise row.
    const std::optional<db::Row> ex = conn.queryOne(
        QStringLiteral("SELECT u.uebungID, u.description, u.Datum, u.progID FROM uebungen u"
                       " INNER JOIN subauswertung sa ON sa.uebungID = u.uebungID"
                       " WHERE sa.auswID = ? ORDER BY sa.subID LIMIT 1"),
        {auswID});
    // A profile without an exercise row does not stop the report: the ID becomes 0, the title cell
    // stays blank, and there are no passage heads, which leaves the seven fixed columns.
    const db::Value uebungID = ex ? ex->at(0) : db::Value(0);

    // Its programme's passages name the kinds of the detailed block; a description too short to
    // hold a kind stops the list before anything is written.
    std::vector<Passage> passages;
    if (ex)
        for (const db::Row& r : conn.query(QStringLiteral("SELECT subID, description FROM subprogramme"
                                                          " WHERE progID = ? ORDER BY subID"),
                                           {ex->at(3)}))
            passages.push_back({int(r.at(0).toInt()), r.at(1).toString()});
    // Checked only for the detailed option, the sole user of the kinds. A description of exactly
    // three characters passes and later gives a block with an empty heading.
    if (ctx.auswDetail)
        for (const Passage& p : passages)
            if (p.description.size() < 3) {
                ui::Ui().msgBox(kShortPassageMessage, ui::Icon::Information, ui::Buttons::OK, ui::Answer::None,
                                ui::kAppTitle);
                return false;
            }

    // One head per passage of every exercise of the profile, in passage order.
    std::vector<Head> heads;
    // Sorting by passage before exercise puts the columns of exercises that share a programme side
    // by side: exercises 1 and 2 with passages 10 and 11 give 10/1, 10/2, 11/1, 11/2.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sp.subID, sp.description, sa.uebungID FROM subauswertung sa"
                            " INNER JOIN uebungen u ON u.uebungID = sa.uebungID"
                            " INNER JOIN programme p ON p.progID = u.progID"
                            " INNER JOIN subprogramme sp ON sp.progID = p.progID"
                            " WHERE sa.auswID = ? ORDER BY sp.subID, sa.subID"),
             {auswID}))
        heads.push_back({int(r.at(0).toInt()), int(r.at(2).toInt()), r.at(1).toString()});
    // Counts the heads of all the profile's exercises, not just the passages of the listed one, as
    // every head gets a column.
    const PassenLayout layout = passenLayout(int(heads.size()));
    const QString width = QString::number(layout.width);
    const QString columns = QString::number(layout.columns);

    // This text stays when the query finds no section with a league for auswSektion.
    QString sectionText = QStringLiteral("(Tous)");
    if (const auto s = conn.queryOne(QStringLiteral("SELECT s.description FROM liga l INNER JOIN sektion s"
                                                    " ON l.ligaID = s.ligaID WHERE s.sektionID = ?"),
                                     {ctx.auswSektion}))
        sectionText = s->at(0).toString();

    ReportFile file = OpenReportFile(ctx.auswDescription);
    const ReportLogo logo = GetReportLogo();
    WriteReportHead(file);
    WriteWideHeader(file, logo, layout.width,
                    QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\">&nbsp;&nbsp; ")
                        + Html(ctx.auswDescription) + QStringLiteral(" &nbsp;&nbsp;&nbsp;<br>Section(s): ")
                        + Html(sectionText) + QStringLiteral(" &nbsp;&nbsp;&nbsp;</td>"));

    auto rule = [&] {
        file.lines({QStringLiteral("<tr>"), QStringLiteral("<td colspan=\"") + columns + QStringLiteral("\">"),
                    QStringLiteral("<hr size=\"1\">"), QStringLiteral("</td>"), QStringLiteral("</tr>")});
    };
    // The inner table opened here, and the row and cell around it, stay open through the whole
    // list and the detailed block; the tags written just before FinishReport close them.
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td>"),
        QStringLiteral("<table width=\"") + width
            + QStringLiteral("\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#FFFFFF\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"") + columns + QStringLiteral("\" class=\"Normal10\">")
            + (ex ? Html(ex->at(1).toString()) : QString()) + QLatin1Char(' ') + (ex ? DateText(ex->at(2)) : QString())
            + QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
    });
    rule();
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td class=\"Normal\" width=\"40\">Rang</td>"),
        QStringLiteral("<td class=\"Normal\" width=\"130\">Tireur</td>"),
        QStringLiteral("<td class=\"Normal\" width=\"50\"><div align=\"left\">Année de naissance</div></td>"),
        QStringLiteral("<td class=\"Normal\" width=\"100\"><div align=\"left\">Groupe</div></td>"),
    });
    for (const Head& h : heads)
        file.line(cell45(Html(h.description)));
    file.lines({
        QStringLiteral("<td class=\"Normal\" width=\"30\"><div align=\"center\">Distinction</div></td>"),
        QStringLiteral("<td class=\"NormalFett\" width=\"50\"><div align=\"right\">Résultat</div></td>"),
        QStringLiteral("<td class=\"Normal\" width=\"10\"><div align=\"left\"></div></td>"),
        QStringLiteral("</tr>"),
    });
    rule();

    // Has to run before the row query below, which reads ra.oldwert for the result column.
    CopyOldwert(conn);

    // The group of each member of the exercise's fields (his first group when he has several), and
    // every shooter's points per passage of the exercise: two reads for the whole list.
    std::map<qint64, QString> groupOf;
    // emplace keeps an entry that is already there, so the ORDER BY decides which group is shown:
    // the one with the lowest feldID, then the lowest gruppenid.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT gd.userid, NAMETEXT(g.gruppenname) FROM feld f"
                            " INNER JOIN gruppen g ON f.feldID = g.feldid"
                            " INNER JOIN gruppendefinition gd ON g.gruppenid = gd.gruppenid"
                            " WHERE f.uebungid = ? ORDER BY f.feldID, g.gruppenid"),
             {uebungID}))
        groupOf.emplace(r.at(0).toInt(), r.at(1).toString());
    // The points are those that count, as the ranking counts them (the best shots of a passage that
    // counts only those; none under a weapon it cannot weigh); a passage without rows of the shooter
    // has no cell.
    const evaluation::ExerciseCount counted(conn, int(uebungID.toInt()), nullptr, ctx.auswKat);
    const std::unordered_set<int> weighed = evaluation::weighedWeapons(conn);
    // The key holds no weapon, so a shooter's rows under several weighed weapons add up in one
    // cell. An entered passage worth 0 points still gets an entry, which keeps it apart from a
    // passage without rows.
    std::map<std::pair<qint64, int>, double> points;
    for (const evaluation::CountedRow& r : counted.rows())
        if (counted.entered(r.userID, r.subID) && weighed.count(r.gewehrID))
            points[{r.userID, r.subID}] += r.punkte;

    // With this option the list leaves out results of 0 or less, and null ones too, since a
    // comparison with null is not true.
    const QString nullwert = ctx.auswNullwert ? QStringLiteral(" AND r.resultat > 0") : QString();
    // The joins to altersstufen, gewehr and sektion supply no column but act as filters: a row
    // without a match in one of them is not listed. The loop below reads the columns by position,
    // so the order of the SELECT matters.
    db::Statement rows = conn.prepare(
        QStringLiteral("SELECT r.rang, s.namen, s.vorname, r.resultat, s.geb, ra.kranz, ra.karte, ra.akarte,"
                       " ra.oldwert, s.UserID"
                       " FROM resultat_auswertung ra INNER JOIN rangierung r ON r.UserID = ra.userID"
                       " INNER JOIN schuetzen s ON s.UserID = ra.userID"
                       " INNER JOIN altersstufen a ON a.alterID = s.alterskatid"
                       " INNER JOIN gewehr g ON g.gewehrID = ra.gewehrID"
                       " INNER JOIN sektion k ON k.sektionID = s.sektionID"
                       " WHERE ra.uebungID = ?")
        + nullwert + QStringLiteral(" ORDER BY r.rang, ra.gewehrID LIMIT ?"));
    // A negative auswAbbrechen becomes 0, and LIMIT 0 lists nobody. The limit counts rows rather
    // than shooters, so someone listed with two weapons uses up two.
    rows.bindAll({uebungID, std::max(0, ctx.auswAbbrechen)});
    RowColours colour(kRowGrey);
    while (rows.step()) {
        const db::Row r = rows.row();
        const qint64 user = r.at(9).toInt();
        const auto group = groupOf.find(user);
        file.lines({
            QStringLiteral("<tr bgcolor=\"") + colour.current() + QStringLiteral("\">"),
            QStringLiteral("<td class=\"Normal\" width=\"40\">") + Stored(r.at(0)) + QStringLiteral("</td>"),
            QStringLiteral("<td class=\"Normal\" width=\"130\">")
                + ShortHtml(r.at(1).toString() + QLatin1Char(' ') + r.at(2).toString(), 20) + QStringLiteral("</td>"),
            QStringLiteral("<td class=\"Normal\" width=\"50\"><div align=\"center\">") + Year(r.at(4))
                + QStringLiteral("</div></td>"),
            QStringLiteral("<td class=\"Normal\" width=\"100\"><div align=\"left\">")
                + (group == groupOf.end() ? QString() : Html(group->second)) + QStringLiteral("</div></td>"),
        });
        // A value only under the heads of the list's exercise, each under its own passage.
        for (const Head& h : heads) {
            QString value;
            if (h.uebungID == uebungID.toInt()) {
                const auto p = points.find({user, h.subID});
                if (p != points.end())
                    value = NumberText(db::pointSum(p->second));
            }
            // Written even when the value is empty; otherwise the distinction and the result would
            // slide left under the passage heads.
            file.line(cell45(value));
        }
        file.lines({
            QStringLiteral("<td class=\"Normal\" width=\"30\"><div align=\"center\">")
                + AwardMarks(IsTrue(r.at(5)), IsTrue(r.at(6)), IsTrue(r.at(7))) + QStringLiteral("</div></td>"),
            QStringLiteral("<td class=\"NormalFett\" width=\"50\"><div align=\"right\">")
                + ResultWithOldwert(r.at(3), r.at(8), ctx.sFormat) + QStringLiteral("</div></td>"),
            QStringLiteral("<td class=\"Normal\" width=\"10\"><div align=\"left\"></div></td>"),
            QStringLiteral("</tr>"),
        });
        colour.next();
    }

    // The best three of each run of passages of one kind, over every ranked shooter.
    if (ctx.auswDetail) {
        // The block is a table of its own inside one row that spans the list. Its width of 365 is
        // the sum of its five columns: 40 + 130 + 50 + 100 + 45.
        file.lines({
            QStringLiteral("<tr bgcolor=\"#FFFFFF\"><td class=\"Normal\" colspan=\"") + columns
                + QStringLiteral("\" height=\"50\">&nbsp;</td></tr>"),
            QStringLiteral("<tr bgcolor=\"#FFFFFF\">"),
            QStringLiteral("<td class=\"Normal\" colspan=\"") + columns + QStringLiteral("\">"),
            QStringLiteral("<table width=\"365\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
        });
        // Taken straight from rangierung, without the zero filter or the row limit of the list, so
        // a shooter cut from the list above can still be among the best three.
        std::map<qint64, qint64> rankOf;
        for (const db::Row& r : conn.query(QStringLiteral("SELECT UserID, rang FROM rangierung")))
            rankOf.emplace(r.at(0).toInt(), r.at(1).toInt());
        for (const PassageRun& run : passageRuns(passages)) {
            // The counted points of the run's passages of every ranked shooter with rows in them.
            std::map<qint64, std::pair<double, bool>> sums; // shooter: points, rows entered
            for (const evaluation::CountedRow& r : counted.rows())
                if (weighed.count(r.gewehrID)
                    && std::find(run.subIDs.begin(), run.subIDs.end(), r.subID) != run.subIDs.end()) {
                    auto& [total, entered] = sums[r.userID];
                    total += r.punkte;
                    // One entered passage of the run is enough to take part. The flag is kept
                    // apart from the total so that a shooter with entered rows and 0 points stays
                    // in, while one with nothing entered is dropped below.
                    entered = entered || counted.entered(r.userID, r.subID);
                }
            // Most points first, equal sums by overall rank; ranked shooters only.
            struct Best {
                qint64 userID;
                double total;
                qint64 rang;
            };
            std::vector<Best> best;
            for (const auto& [user, sum] : sums) {
                const auto rank = rankOf.find(user);
                if (sum.second && rank != rankOf.end())
                    best.push_back({user, db::pointSum(sum.first), rank->second});
            }
            // partial_sort needs a middle position within the vector, so the count is capped at
            // the number of candidates; with none, the range is empty and only the heading is
            // written.
            const size_t shown = std::min<size_t>(3, best.size());
            // Totals of 48 (rank 5), 50 (rank 9) and 48 (rank 2) come out as 50, 48 (rank 2), 48
            // (rank 5). The order is not defined when total and rank are both equal. The compared
            // total has already been through pointSum, so ties are judged on the value that is
            // printed.
            std::partial_sort(best.begin(), best.begin() + qsizetype(shown), best.end(), [](const Best& a, const Best& b) {
                return a.total != b.total ? a.total > b.total : a.rang < b.rang;
            });
            best.resize(shown);
            file.line(QStringLiteral("<tr class=\"Normal\"><td colspan=\"5\" height=\"25\" class=\"NormalFett\">")
                      + Html(run.kind) + QStringLiteral("</td></tr>"));
            RowColours runColour(kRowGrey);
            // Counts places within this run, so equal sums still get different numbers; the
            // overall rank only settles their order.
            int position = 0;
            for (const Best& b : best) {
                const auto group = groupOf.find(b.userID);
                // One query for each printed shooter, which means three at most per run.
                const std::optional<db::Row> who = conn.queryOne(
                    QStringLiteral("SELECT namen, vorname, geb FROM schuetzen WHERE UserID = ?"), {b.userID});
                // Gives an empty value when the shooter has no row in schuetzen, so his line keeps
                // all its cells.
                auto field = [&](int i) { return who ? who->at(i) : db::Value(); };
                file.lines({
                    QStringLiteral("<tr class=\"Normal\" bgcolor=\"") + runColour.current() + QStringLiteral("\">"),
                    QStringLiteral("<td width=\"40\">") + QString::number(++position) + QStringLiteral("</td>"),
                    QStringLiteral("<td width=\"130\">")
                        + ShortHtml(field(0).toString() + QLatin1Char(' ') + field(1).toString(), 20)
                        + QStringLiteral("</td>"),
                    QStringLiteral("<td width=\"50\"><div align=\"center\">") + Year(field(2))
                        + QStringLiteral("</div></td>"),
                    group == groupOf.end()
                        ? QStringLiteral("<td width=\"100\"></td>")
                        : QStringLiteral("<td width=\"100\"><div align=\"left\">") + Html(group->second)
                              + QStringLiteral("</div></td>"),
                    QStringLiteral("<td width=\"45\" class=\"NormalFett\"><div align=\"center\">") + NumberText(b.total)
                        + QStringLiteral("</div></td>"),
                    QStringLiteral("</tr>"),
                });
                runColour.next();
            }
        }
        file.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>")});
    }

    file.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>"), QStringLiteral("</table>")});
    FinishReport(file);
    // Also reached when no shooter was listed; the report then holds just the heads and any
    // detailed block.
    return true;
}

} // namespace reports
