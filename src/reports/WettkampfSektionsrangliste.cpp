/*
 * Writes the section ranking of one sub-competition as HTML table blocks into a report file that
 * the caller has already opened. The entry function reads the profile's options, then the
 * exercises, and then loads all ranking rows once. Each block is a filter over that one sorted
 * vector, so the blocks per exercise, strength class and category keep the same order. Ranks and
 * prizes are shown as stored in the work table; nothing is ranked or paid here. The exercise query
 * also sets the context's detail flag, so it has to run before the decision on the group blocks.
 */
#include "reports/WettkampfSektionsrangliste.h"

#include "evaluation/SectionRanking.h"
#include "platform/ui/UiServices.h"
#include "reports/ReportFormat.h"
#include "reports/WriteEinzelrangliste.h"
#include "reports/WriteSektionsrangliste.h"

#include <functional>
#include <optional>
#include <vector>

namespace reports {

namespace {

// One section's row of the evaluation's section ranking with what the blocks show and select by.
struct CompetitionLine {
    qint64 uebungID = 0;
    db::Value rang; // the rank the payout gave the row; Null for a row it did not rank
    // sektion holds the section's average, not a section id; sk is the strength class shown
    // instead of the registered shooters.
    db::Value sektion, anzschuetzen, anzmin, anzPflicht, sumPflicht, sumNoPflicht, sk, auszahlung;
    bool tableAk = false;   // the work table's hors-concours flag
    bool sectionAk = false; // the section's own flag
    QString description;
    // Left empty without a category row. An empty optional equals no ligaID, so such a section
    // appears in no category block.
    std::optional<qint64> primary, secondary; // the categories that have a liga row
    QString primaryText, secondaryText;
    db::Value anzahl; // registered shooters; Null without a registration row
};

// Null and empty are tested before the conversion, so a missing head count or average counts as
// not positive.
bool isPositive(const db::Value& v)
{
    return !v.isNullOrEmpty() && v.toDouble() > 0;
}

// Every row of the evaluation in the lists' order: average, then the tie-break keys, each
// descending; equal sections by id. A section without registration row or category row stays,
// with that cell empty.
std::vector<CompetitionLine> loadCompetitionLines(db::Connection& conn, qint64 subWettID)
{
    // The columns are read by position: a change to the select list has to be carried through to
    // the indexes below. The rank was put last, at index 17, although it is the first figure
    // shown.
    std::vector<CompetitionLine> out;
    // The subselect on meldungen takes the lowest meldeID, so a section registered twice for an
    // exercise still gives one row and not two. The order clause is built for the alias sr and has
    // to match the alias in FROM.
    for (const db::Row& r : conn.query(
             QStringLiteral(
                 "SELECT sr.uebungid, sr.sektion, sr.anzschuetzen, sr.anzmin, sr.anzPflicht, sr.sumPflicht,"
                 " sr.sumNoPflicht, sr.sk, sr.auszahlung, sr.ak, s.ak, s.description, lp.ligaID, lp.description,"
                 " ls.ligaID, ls.description, m.anzahl, sr.rang"
                 " FROM sektionsrangliste_bschiessen sr INNER JOIN sektion s ON s.sektionID = sr.sektionID"
                 " LEFT JOIN liga lp ON lp.ligaID = s.ligaID LEFT JOIN liga ls ON ls.ligaID = s.ligaSekID"
                 " LEFT JOIN meldungen m ON m.meldeID = (SELECT Min(meldeID) FROM meldungen"
                 "  WHERE uebungID = sr.uebungid AND sektionID = sr.sektionID)"
                 " WHERE sr.subWettID = ? ORDER BY ")
                 + evaluation::sectionRankingOrder(QStringLiteral("sr")),
             {subWettID})) {
        CompetitionLine l;
        l.uebungID = r.at(0).toInt();
        l.sektion = r.at(1);
        l.anzschuetzen = r.at(2);
        l.anzmin = r.at(3);
        l.anzPflicht = r.at(4);
        l.sumPflicht = r.at(5);
        l.sumNoPflicht = r.at(6);
        l.sk = r.at(7);
        l.auszahlung = r.at(8);
        l.tableAk = IsTrue(r.at(9));
        l.sectionAk = IsTrue(r.at(10));
        l.description = r.at(11).toString();
        // The id comes from the joined liga row and not from the section, so a section pointing to
        // a category that does not exist counts as having none.
        if (!r.at(12).isNull()) {
            l.primary = r.at(12).toInt();
            l.primaryText = r.at(13).toString();
        }
        if (!r.at(14).isNull()) {
            l.secondary = r.at(14).toInt();
            l.secondaryText = r.at(15).toString();
        }
        l.anzahl = r.at(16);
        l.rang = r.at(17);
        out.push_back(std::move(l));
    }
    return out;
}

// Describes one block: its heading, which lines belong to it and which flag puts a section hors
// concours. The defaults are those of the plain block per exercise, so that caller sets only the
// heading and the category column.
struct CompetitionBlock {
    QString heading;
    std::function<bool(const CompetitionLine&)> member = [](const CompetitionLine&) { return true; };
    bool sectionAk = false;               // hors concours by the section's flag, not the work table's
    bool horsConcoursNeedsAverage = true; // hors-concours rows only with an average above 0
    bool secondaryCategory = false;       // the category cell by ligaSekID
};

QString competitionCell50(const QString& content)
{
    return QStringLiteral("<td class=\"Normal\" width=\"50\"><div align=\"center\">") + content
           + QStringLiteral("</div></td>");
}

// The span covers the eleven columns of the block: rank, section and nine cells of width 50. The
// widths add up to the table's: 40 + 190 + 9 * 50 = 680.
const QString kCompetitionRule = QStringLiteral("<tr><td class=\"Normal\" colspan=\"11\"><hr size=\"1\"></td></tr>");

// Writes the column headings, sorts the matching lines into competing and hors concours, then
// writes both groups. The strength flag switches the fourth column between strength class and
// registered shooters, in the heading and in the rows alike.
void writeCompetitionBlock(ReportFile& file, const CompetitionBlock& b, qint64 uebungID, const std::vector<CompetitionLine>& lines, bool strength)
{
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td>"),
        QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#FFFFFF\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td class=\"NormalFett\" width=\"680\" colspan=\"11\">") + b.heading + QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        kCompetitionRule,
        QStringLiteral("<tr>"),
        QStringLiteral("<td class=\"Normal\" width=\"40\">Rang</td>"),
        QStringLiteral("<td class=\"Normal\" width=\"190\">Section</td>"),
        competitionCell50(QStringLiteral("Cat. de section")),
        competitionCell50(strength ? QStringLiteral("Classe de force") : QStringLiteral("Tireurs inscrits")),
        competitionCell50(QStringLiteral("Tireurs effectifs")),
        competitionCell50(QStringLiteral("Nombre min. de résultats obligat.")),
        competitionCell50(QStringLiteral("Nombre de résultats obligat.")),
        competitionCell50(QStringLiteral("Somme des résultats obligat.")),
        competitionCell50(QStringLiteral("Somme des résultats facultatifs")),
        competitionCell50(QStringLiteral("Moyenne de section")),
        competitionCell50(QStringLiteral("Prix")),
        QStringLiteral("</tr>"),
        kCompetitionRule,
    });

    // Pointers into the caller's vector, which stays unchanged during the call. Both lists keep
    // its order, so no sorting is needed here.
    std::vector<const CompetitionLine*> ranked, horsConcours;
    for (const CompetitionLine& l : lines) {
        // A section without effective shooters is left out of both lists, whatever its flags say.
        if (l.uebungID != uebungID || !isPositive(l.anzschuetzen) || !b.member(l))
            continue;
        // Which flag counts depends on the block. A section flagged in the work table with an
        // average of 0 appears nowhere in the exercise block, because it is neither ranked nor has
        // the average required for the second list. A strength class block drops that requirement
        // and judges by the section's own flag.
        if (!(b.sectionAk ? l.sectionAk : l.tableAk))
            ranked.push_back(&l);
        else if (!b.horsConcoursNeedsAverage || isPositive(l.sektion))
            horsConcours.push_back(&l);
    }

    // Writes the cells after the rank and closes the row. The caller has to have opened the row
    // and written its rank cell first, otherwise the columns shift.
    auto figures = [&](const CompetitionLine& l, bool competing) {
        // The empty argument stands in the place of the optional results' percentage, which has no
        // column here; the heading carries it.
        const SectionFigureTexts t = sectionFigureTexts(l.anzschuetzen, l.anzmin, l.anzPflicht, l.sumPflicht,
                                                        l.sumNoPflicht, {}, l.sektion);
        const QString category = b.secondaryCategory ? l.secondaryText : l.primaryText;
        // A prize is shown only for a competing section with a payout other than 0. A
        // hors-concours row stays blank even if the work table holds an amount for it.
        const bool paid = competing && !l.auszahlung.isNullOrEmpty() && l.auszahlung.toDouble() != 0;
        file.lines({
            QStringLiteral("<td class=\"Normal\" width=\"190\">") + ShortHtml(l.description, 35) + QStringLiteral("</td>"),
            competitionCell50(Html(category.left(1))),
            competitionCell50(strength ? Stored(l.sk) : Stored(l.anzahl)),
            competitionCell50(t.anzschuetzen),
            competitionCell50(t.anzmin),
            competitionCell50(t.anzPflicht),
            competitionCell50(t.sumPflicht),
            competitionCell50(t.sumNoPflicht),
            competitionCell50(competing ? t.rankedAverage : t.average),
            competitionCell50(paid ? Fmt(l.auszahlung, QStringLiteral("0.00")) : QStringLiteral("&nbsp;")),
            QStringLiteral("</tr>"),
        });
    };

    // Each section shows the rank its prize was paid by: the competition ranks the whole
    // sub-competition (by category where it pays so), not each block on its own.
    RowColours colour(kRowWhite);
    // Because the rank belongs to the whole sub-competition, a category block may read 2, 5, 9.
    // Renumbering the rows would separate them from the prizes beside them.
    for (const CompetitionLine* l : ranked) {
        file.lines({QStringLiteral("<tr bgcolor=\"") + colour.current() + QStringLiteral("\">"),
                    QStringLiteral("<td class=\"Normal\" width=\"40\">")
                        + (l->rang.isNullOrEmpty() ? QStringLiteral("&nbsp;") : Stored(l->rang)) + QStringLiteral("</td>")});
        figures(*l, true);
        colour.next();
    }
    // The subheading is written only when a section follows it.
    if (!horsConcours.empty()) {
        file.lines({
            QStringLiteral("<tr>"),
            QStringLiteral("<td width=\"680\" colspan=\"11\">&nbsp;</td>"),
            QStringLiteral("</tr>"),
            QStringLiteral("<tr>"),
            QStringLiteral("<td width=\"40\">&nbsp;</td>"),
            QStringLiteral("<td class=\"NormalFett\" width=\"640\" colspan=\"10\">Hors concours (organisateur ou prix des"
                           " passes pas payés)</td>"),
            QStringLiteral("</tr>"),
        });
        // The rank cell stays blank here, even for a row that has a stored rank.
        for (const CompetitionLine* l : horsConcours) {
            file.lines({QStringLiteral("<tr>"), QStringLiteral("<td class=\"Normal\" width=\"40\">&nbsp;</td>")});
            figures(*l, false);
        }
    }
    // Closes the block's own table and adds a spacer row. The page table around it stays open for
    // the next block.
    file.lines({
        QStringLiteral("</table>"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td>&nbsp;</td>"),
        QStringLiteral("</tr>"),
    });
}

} // namespace

void WriteWettkampfSektionsrangliste(db::Connection& conn, evaluation::AuswertungContext& ctx, qint64 subWettID,
                                     qint64 /*wettkampfID*/, ReportFile& file, int auswID)
{
    // The options of the profile's first exercise row (lowest subID).
    const auto options = conn.queryOne(
        QStringLiteral("SELECT sa.sk, sa.auswsektion, sa.auswSekundar FROM subauswertung sa"
                       " INNER JOIN auswertung a ON a.auswID = sa.auswID WHERE sa.auswID = ? ORDER BY sa.subID LIMIT 1"),
        {auswID});
    // A profile without any exercise row takes the same way out as one with the option switched
    // off. The context's detail flag is then left as it was.
    if (!options || !IsTrue(options->at(1))) {
        // Told after the run's transaction by the command that holds it; the report goes on.
        ui::Ui().msgBox(QStringLiteral("Pas d'évaluation! Bouton Evaluation de la moyenne de section pas activé!"),
                        ui::Icon::Information, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
        return;
    }
    const bool strength = IsTrue(options->at(0));
    const bool secondary = IsTrue(options->at(2));
    const QString calcul = Html(calculationLine(conn, auswID, strength));

    struct Exercise {
        qint64 uebungID;
        // Kept apart from the heading because the group blocks put their own prefix before it and
        // leave out the calculation line.
        QString title; // description and date
        QString heading;
    };
    std::vector<Exercise> exercises;
    // The work table has a row per section; the grouping folds these into one entry per exercise
    // and percentage of optional results.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sr.uebungid, u.description, u.Datum, sr.proNoPflicht, a.detail"
                            " FROM sektionsrangliste_bschiessen sr INNER JOIN uebungen u ON u.uebungID = sr.uebungid"
                            " INNER JOIN subwettkampf sw ON sw.subwettID = sr.subWettID"
                            " INNER JOIN auswertung a ON a.auswID = sw.auswID WHERE sr.subWettID = ?"
                            " GROUP BY sr.uebungid, u.description, u.Datum, sr.proNoPflicht, a.detail"
                            " ORDER BY u.description, sr.uebungid, sr.proNoPflicht"),
             {subWettID})) {
        // Comes from the profile of the sub-competition and is set as a side effect of reading the
        // exercises. Without any exercise the flag keeps its old value.
        ctx.auswDetail = IsTrue(r.at(4));
        const QString title = Html(r.at(1).toString()) + QLatin1Char(' ') + DateText(r.at(2));
        exercises.push_back({r.at(0).toInt(), title,
                             title + QStringLiteral("&nbsp;").repeated(10) + QLatin1Char(' ') + calcul
                                 + QStringLiteral("&nbsp;").repeated(7)
                                 + QStringLiteral("(Pourcentage des résultats facultatifs: ") + Stored(r.at(3))
                                 + QStringLiteral(" %)")});
    }
    if (exercises.empty())
        return;

    // Loaded once for all exercises; each block picks its own rows by uebungID.
    const std::vector<CompetitionLine> lines = loadCompetitionLines(conn, subWettID);
    for (const Exercise& e : exercises) {
        CompetitionBlock b;
        b.heading = e.heading;
        b.secondaryCategory = secondary;
        writeCompetitionBlock(file, b, e.uebungID, lines, strength);
    }
    if (!ctx.auswDetail)
        return;

    // Strength classes and categories exclude each other: with strength classes on, the detail
    // part ends here.
    if (strength) {
        // The condition on anzschuetzen also drops rows where it is Null, since a comparison with
        // Null is not true in SQL.
        for (const db::Row& g : conn.query(
                 QStringLiteral("SELECT DISTINCT sr.sk FROM sektionsrangliste_bschiessen sr"
                                " INNER JOIN sektion s ON s.sektionID = sr.sektionID INNER JOIN liga l ON l.ligaID = s.ligaID"
                                " WHERE sr.subWettID = ? AND sr.anzschuetzen <> 0 ORDER BY sr.sk"),
                 {subWettID})) {
            const db::Value sk = g.at(0);
            for (const Exercise& e : exercises) {
                CompetitionBlock b;
                b.heading = QStringLiteral("Groupés par classes de force ") + Stored(sk) + QStringLiteral(": ") + e.title;
                // Compared as numbers, so 2 and 2.0 are the same class. A Null class matches no
                // line, not even another Null.
                b.member = [sk](const CompetitionLine& l) {
                    return !sk.isNullOrEmpty() && !l.sk.isNullOrEmpty() && l.sk.toDouble() == sk.toDouble();
                };
                b.sectionAk = true;
                b.horsConcoursNeedsAverage = false;
                writeCompetitionBlock(file, b, e.uebungID, lines, strength);
            }
        }
        return;
    }
    // The join goes by the same category, primary or secondary, that the member test below
    // compares. Grouping by id keeps two categories of the same name in separate blocks.
    for (const db::Row& g : conn.query(
             secondary ? QStringLiteral("SELECT DISTINCT l.ligaID, l.description FROM sektionsrangliste_bschiessen sr"
                                        " INNER JOIN sektion s ON s.sektionID = sr.sektionID"
                                        " INNER JOIN liga l ON l.ligaID = s.ligaSekID"
                                        " WHERE sr.subWettID = ? AND sr.anzschuetzen <> 0 ORDER BY l.description, l.ligaID")
                       : QStringLiteral("SELECT DISTINCT l.ligaID, l.description FROM sektionsrangliste_bschiessen sr"
                                        " INNER JOIN sektion s ON s.sektionID = sr.sektionID"
                                        " INNER JOIN liga l ON l.ligaID = s.ligaID"
                                        " WHERE sr.subWettID = ? AND sr.anzschuetzen <> 0 ORDER BY l.description, l.ligaID"),
             {subWettID})) {
        const qint64 ligaID = g.at(0).toInt();
        for (const Exercise& e : exercises) {
            CompetitionBlock b;
            b.heading = QStringLiteral("Groupés par ") + Html(g.at(1).toString()) + QStringLiteral(": ") + e.title;
            b.member = [ligaID, secondary](const CompetitionLine& l) { return (secondary ? l.secondary : l.primary) == ligaID; };
            // Unlike in the strength class blocks, hors-concours sections still need an average
            // above 0 here, as that default is not changed.
            b.sectionAk = true;
            b.secondaryCategory = secondary;
            writeCompetitionBlock(file, b, e.uebungID, lines, strength);
        }
    }
}

} // namespace reports
