/*
 * Writes a one-exercise federation report as a series of blocks added to one enclosing page table:
 * title, participation, best sections, best shooters and remarks. The profile's first exercise row
 * steers it, giving the exercise id, the merged exercise if there is one, and the way sections are
 * grouped. Results of the merged exercise are read under that same exercise id and told apart by
 * oldwert, so the counts and the best lists must keep using the same split. The helpers emit
 * complete rows or cells and close the nested tables they open, which leaves the page table ready
 * for the next block.
 */
#include "reports/WriteRapportFST.h"

#include "evaluation/EvaluationState.h"
#include "evaluation/SectionRanking.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"
#include "reports/ReportState.h"
#include "services/ExerciseService.h"

namespace reports {

namespace {

// An opening tag without its end; whoever writes it has to write the closing table tag as well.
const QString kTable600 = QStringLiteral("<table width=\"600\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">");

// A block title in the 600 table, aligned as given.
void title(ReportFile& file, const QString& text, const char* align)
{
    // The text is inserted as markup. Exercise names arrive here already passed through Html, so
    // escaping them again would show the entities in the page.
    file.lines({
        QStringLiteral("<tr align=\"center\">"),
        QStringLiteral("<td>"),
        kTable600,
        QStringLiteral("<tr>"),
        QStringLiteral("<td class=\"NormalFett\"><div align=\"") + QLatin1String(align) + QStringLiteral("\">") + text
            + QStringLiteral("</div></td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
    });
}

// The argument is a complete cell, not just its content. The callers use it for blank rows, for a
// higher gap and for a horizontal rule.
void fstSpacer(ReportFile& file, const char* cell = "<td>&nbsp;</td>")
{
    file.lines({QStringLiteral("<tr>"), QString::fromLatin1(cell), QStringLiteral("</tr>")});
}

// The width is a bare number in text form, and the content must already be escaped.
QString fstCentred(const char* width, const QString& content)
{
    return QStringLiteral("<td width=\"") + QLatin1String(width) + QStringLiteral("\"><div align=\"center\">") + content
           + QStringLiteral("</div></td>");
}

// The best shooters of an exercise: those whose result counted for the choice equals the best
// one, in rank order, each with the result shown.
void bestShooters(ReportFile& file, db::Connection& conn, const QString& name, const QString& condition,
                  const db::Value& uebungID, bool showOldwert)
{
    // The heading is written before the query runs, so an exercise without matching results still
    // shows its title and column heads above an empty table.
    title(file, name, "center");
    fstSpacer(file);
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td>"),
        QStringLiteral("<div align=\"center\">"),
        kTable600,
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"4\"><hr size=\"1\"></td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr class=\"Normal10\">"),
        fstCentred("80", QStringLiteral("Résultat")),
        QStringLiteral("<td width=\"220\">Nom, Prénom</td>"),
        fstCentred("70", QStringLiteral("Année de naissance")),
        QStringLiteral("<td width=\"230\">Localité</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"4\"><hr size=\"1\"></td>"),
        QStringLiteral("</tr>"),
    });
    // Both the maximum and the listed rows come from c, so the condition applies to both. Results
    // of 70, 72 and 72 list the two rows with 72. If c is empty, Max gives NULL, which equals
    // nothing, and no row comes back. The condition is joined into the SQL text and uses the alias
    // ra, so it must be a fixed fragment from the code; the exercise id is bound.
    const std::vector<db::Row> rows = conn.query(
        QStringLiteral("WITH c AS (SELECT ra.resultatber, ra.oldwert, ra.gewehrID, r.rang, s.namen, s.vorname, s.geb,"
                       "  s.Ort FROM resultat_auswertung ra INNER JOIN schuetzen s ON s.UserID = ra.userID"
                       "  INNER JOIN rangierung r ON r.UserID = s.UserID WHERE ra.uebungID = ? AND ")
            + condition
            + QStringLiteral(") SELECT resultatber, oldwert, namen, vorname, geb, Ort FROM c"
                             " WHERE resultatber = (SELECT Max(resultatber) FROM c) ORDER BY rang, gewehrID"),
        {uebungID});
    // Each block starts again with the white row, independent of how many rows the block before it
    // had.
    RowColours colour(kRowWhite);
    for (const db::Row& r : rows) {
        // The choice was made on resultatber even when oldwert is shown. Two shooters who tie
        // after translation may therefore appear with different figures.
        file.lines({
            QStringLiteral("<tr class=\"Normal10\" bgcolor=\"") + colour.current() + QStringLiteral("\">"),
            fstCentred("80", Stored(showOldwert ? r.at(1) : r.at(0))),
            QStringLiteral("<td width=\"220\">") + Html(r.at(2).toString() + QLatin1Char(' ') + r.at(3).toString())
                + QStringLiteral("</td>"),
            fstCentred("70", Year(r.at(4))),
            QStringLiteral("<td width=\"230\">") + Html(r.at(5).toString()) + QStringLiteral("</td>"),
            QStringLiteral("</tr>"),
        });
        colour.next();
    }
    file.lines({QStringLiteral("</table>"), QStringLiteral("</div>"), QStringLiteral("</td>"), QStringLiteral("</tr>")});
}

} // namespace

bool WriteRapportFST(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    const int auswID = currentAuswID;

    // The profile's first exercise row: the exercise, its merged exercise and the grouping of the
    // best sections.
    const std::optional<db::Row> ex = conn.queryOne(
        QStringLiteral("SELECT sa.uebungID, u.description, sa.mUebungID, m.description, sa.sk"
                       " FROM subauswertung sa INNER JOIN uebungen u ON u.uebungID = sa.uebungID"
                       " LEFT JOIN uebungen m ON m.uebungID = sa.mUebungID"
                       " WHERE sa.auswID = ? ORDER BY sa.subID LIMIT 1"),
        {auswID});
    // Without a profile row the id becomes 0 and the names stay empty; the later queries then run
    // with that id.
    const db::Value uebungID = ex ? ex->at(0) : db::Value(0);
    const QString exercise = ex ? Html(ex->at(1).toString()) : QString();
    // Both NULL and 0 stand for no merged exercise. This flag decides on the extra title line, the
    // extra column, the second count and the second best list, so these appear or disappear
    // together.
    const bool merged = ex && !ex->at(2).isNullOrEmpty() && ex->at(2).toInt() != 0;
    // Escaped once here and for the exercise above, then used as markup in the title, the column
    // heads and the block titles.
    const QString mergedExercise = merged ? Html(ex->at(3).toString()) : QString();
    // Nothing but the stored value -1 selects strength classes; NULL, 0 or another number groups
    // the sections by category.
    const bool strengthClasses = ex && !ex->at(4).isNullOrEmpty() && ex->at(4).toInt() == -1;
    // The file's year as the run's transaction reads it, with the figures: another station may have
    // moved it since this one opened the file.
    const QString year = QString::number(exercise::shootingYearNow(conn));

    ReportFile file = OpenReportFile(ctx.auswDescription);
    const ReportLogo logo = GetReportLogo();
    // The classes used in the rows below have to be among the styles named here.
    WriteReportHead(file, {styles::Normal, styles::Normal10At8, styles::NormalFett, styles::GrossFett});
    Write680Header(file, logo,
                   QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\"><p class=\"NormalFett\">"
                                  "Schweizer Schiesssportverband <br>F&eacute;d&eacute;ration sportive suisse de tir "
                                  "<br>Federazione sportiva svizzera di tiro <br>Federaziun svizra dal sport da tir "
                                  "</p></td>"));
    fstSpacer(file, "<td><hr size=\"1\"></td>");
    fstSpacer(file);
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td height=\"100\"><div align=\"center\" class=\"GrossFett\">Rapport et classement tir en campagne ")
            + year + QStringLiteral(" Canton ") + Html(ssvKanton) + QStringLiteral("<BR>") + exercise
            + (merged ? QStringLiteral("<BR>") + mergedExercise : QString()) + QStringLiteral("</div></td>"),
        QStringLiteral("</tr>"),
    });

    // Participation: result rows of the exercise itself (no value before translation) and of the
    // merged exercise (a value before translation).
    title(file, QStringLiteral("Participation"), "left");
    file.lines({
        QStringLiteral("<tr><td>&nbsp;</td></tr>"),
        QStringLiteral("<tr align=\"center\">"),
        QStringLiteral("<td>"),
        QStringLiteral("<table width=\"600\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" align=\"center\">"),
    });
    // The table has a column for the label, the exercise and the total, plus one for the merged
    // exercise, so the rule spans 4 or 3 cells.
    const QString rule = merged ? QStringLiteral("<tr class=\"Normal10\"><td colspan=\"4\"><hr size=\"1\"></td></tr>")
                                : QStringLiteral("<tr class=\"Normal10\"><td colspan=\"3\"><hr size=\"1\"></td></tr>");
    file.lines({rule, QStringLiteral("<tr class=\"Normal10\">"), fstCentred("150", QStringLiteral("Participation")),
                fstCentred("150", exercise)});
    if (merged)
        file.line(fstCentred("150", mergedExercise));
    file.lines({fstCentred("150", QStringLiteral("Total")), QStringLiteral("</tr>"), rule,
                QStringLiteral("<tr class=\"Normal10\" bgcolor=\"#EFEDED\">"), fstCentred("150", year)});
    // NULL and 0 in oldwert both mean that the result was not translated. A result of 0 is not
    // counted as participation here.
    const qint64 own = conn.scalar(QStringLiteral("SELECT Count(userID) FROM resultat_auswertung WHERE uebungID = ?"
                                                  " AND resultatber > 0 AND Coalesce(oldwert, 0) = 0"),
                                   {uebungID})
                           .toInt();
    file.line(fstCentred("150", QString::number(own)));
    // The total is added up from the figures shown: 120 own and 30 merged results give 150, and
    // without a merged exercise it equals the own count.
    qint64 total = own;
    if (merged) {
        // The merged results are searched under the first exercise's id, not under mUebungID. The
        // conditions on oldwert exclude each other, so a row cannot enter both counts.
        const qint64 other = conn.scalar(QStringLiteral("SELECT Count(userID) FROM resultat_auswertung"
                                                        " WHERE uebungID = ? AND oldwert > 0"),
                                         {uebungID})
                                 .toInt();
        file.line(fstCentred("150", QString::number(other)));
        total += other;
    }
    file.lines({fstCentred("150", QString::number(total)), QStringLiteral("</tr>"), QStringLiteral("</table>"),
                QStringLiteral("</td>"), QStringLiteral("</tr>")});
    fstSpacer(file, "<td height=\"25\">&nbsp;</td>");

    // The best section of each strength class (sections without one form a group of their own)
    // or of each section category.
    title(file, QStringLiteral("Le meilleur résultat de section"), "left");
    fstSpacer(file);
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td>"),
        QStringLiteral("<div align=\"center\">"),
        kTable600,
        QStringLiteral("<tr class=\"Normal10\">"),
        QStringLiteral("<td colspan=\"3\">"),
        QStringLiteral("<hr size=\"1\">"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr class=\"Normal10\">"),
        fstCentred("100", strengthClasses ? QStringLiteral("Classes de force") : QStringLiteral("Catégorie")),
        fstCentred("100", QStringLiteral("Résultat")),
        QStringLiteral("<td width=\"400\">Section</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr class=\"NormalFett\">"),
        QStringLiteral("<td colspan=\"3\"><hr size=\"1\"></td>"),
        QStringLiteral("</tr>"),
    });
    // The ranking order is supplied by sectionRankingOrder for the alias sr, which the query text
    // below must therefore keep. With the limit, the first section in that order is the best one.
    const QString order = QStringLiteral(" ORDER BY ") + evaluation::sectionRankingOrder(QStringLiteral("sr"))
                          + QStringLiteral(" LIMIT 1");
    // Ends in an open WHERE; the condition for the group and then the order text are appended to
    // it.
    const QString best = QStringLiteral("SELECT sr.sektion, s.description FROM sektion s INNER JOIN sektionsrangliste sr"
                                        " ON s.sektionID = sr.sektionID WHERE ");
    // The lines are collected for either kind of grouping first, so that one loop can write them
    // both.
    struct GroupLine {
        QString label;
        std::optional<db::Row> best;
    };
    std::vector<GroupLine> groups;
    if (strengthClasses) {
        // The class is compared with IS, so that the group of sections with a NULL class finds its
        // own rows; "=" would match none of them.
        for (const db::Row& g : conn.query(QStringLiteral("SELECT sk FROM sektionsrangliste GROUP BY sk ORDER BY sk")))
            groups.push_back({Html(Stored(g.at(0))), conn.queryOne(best + QStringLiteral("sr.sk IS ?") + order, {g.at(0)})});
    } else {
        // Grouping by ligaID as well as by name keeps two categories of the same name apart. The
        // joins leave out categories without a ranked section.
        for (const db::Row& g : conn.query(
                 QStringLiteral("SELECT l.description, l.ligaID FROM liga l INNER JOIN sektion s ON l.ligaID = s.ligaID"
                                " INNER JOIN sektionsrangliste sr ON s.sektionID = sr.sektionID"
                                " GROUP BY l.description, l.ligaID ORDER BY l.description")))
            groups.push_back(
                {Html(g.at(0).toString()), conn.queryOne(best + QStringLiteral("s.ligaID = ?") + order, {g.at(1)})});
    }
    RowColours colour(kRowWhite);
    for (const GroupLine& g : groups) {
        // A strength class is read from the ranking table alone, while its best section also needs
        // a row in sektion, so a class can end up without one. Skipping it before colour.next()
        // keeps the row colours alternating.
        if (!g.best)
            continue;
        file.lines({
            QStringLiteral("<tr class=\"Normal10\" bgcolor=\"") + colour.current() + QStringLiteral("\">"),
            fstCentred("100", g.label),
            fstCentred("100", Fmt(g.best->at(0), QStringLiteral("0.000"))),
            QStringLiteral("<td width=\"400\">") + Html(g.best->at(1).toString()) + QStringLiteral("</td>"),
            QStringLiteral("</tr>"),
        });
        colour.next();
    }
    file.lines({QStringLiteral("</table>"), QStringLiteral("</div>"), QStringLiteral("</td>"), QStringLiteral("</tr>")});
    fstSpacer(file, "<td height=\"25\">&nbsp;</td>");

    // The best individual results: the exercise's own, and the merged exercise's chosen by their
    // translated result and shown with the result before translation.
    title(file, QStringLiteral("Les meilleurs résultats individuel"), "left");
    fstSpacer(file);
    // The condition repeats that of the own participation count, so the best are sought among the
    // same rows that were counted.
    bestShooters(file, conn, exercise, QStringLiteral("ra.resultatber > 0 AND Coalesce(ra.oldwert, 0) = 0"), uebungID,
                 false);
    if (merged) {
        fstSpacer(file);
        // Again the first exercise's id, with oldwert marking the merged results; the last
        // argument makes the value before translation visible.
        bestShooters(file, conn, mergedExercise, QStringLiteral("ra.oldwert > 0"), uebungID, true);
    }

    fstSpacer(file);
    title(file, QStringLiteral("Remarques"), "left");
    fstSpacer(file);
    // The first closing table tag ends the nested table, the last one the page table that the
    // blocks have been filling. No further rows may follow it.
    file.lines({
        QStringLiteral("<tr align=\"center\">"),
        QStringLiteral("<td>"),
        kTable600,
        QStringLiteral("<tr>"),
        QStringLiteral("<td class=\"Normal10\"><div align=\"left\">") + ssvBemerkung + QStringLiteral("</div></td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
    });
    FinishReport(file);
    return true;
}

} // namespace reports
