/*
 * Writes the section ranking as one HTML file of nested tables. After the check of the leading
 * exercise, the rows of sektionsrangliste are read once into Line records, already in ranking
 * order. Each table is then described by a Block, and writeBlock filters the shared records for
 * one exercise and one group, numbers the matches and sets the hors-concours rows below them. The
 * two flags taken from the leading exercise, strength classes and secondary category, steer
 * headings, cells and grouping alike, so they have to reach each step unchanged.
 */
#include "reports/WriteSektionsrangliste.h"

#include "evaluation/EvaluationState.h"
#include "evaluation/SectionRanking.h"
#include "platform/ui/UiServices.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"
#include "reports/WriteEinzelrangliste.h"

#include <functional>

namespace reports {

namespace {

// One row of the section ranking table with what the blocks show and select by.
struct Line {
    // The exercise of the row. The records of all exercises sit in one vector, and writeBlock
    // picks out its own by this id.
    int uebungID = 0;
    // Kept as database values rather than numbers so that null stays distinct from 0: the
    // formatting and the tests for a positive figure treat the two differently. sektion is the
    // section's average.
    db::Value sektion, anzschuetzen, anzmin, anzPflicht, sumPflicht, sumNoPflicht, proNoPflicht, sk;
    bool tableAk = false;   // sektionsrangliste.ak, as the build copied it
    bool sectionAk = false; // sektion.ak now
    QString description;
    std::optional<int> primary; // the primary category, when it has a liga row
    QString primaryText;
    std::optional<int> secondary; // the secondary category, when it has a liga row
    QString secondaryText;
    bool registered = false; // the section has a registration row for the exercise
    db::Value anzahl;
};

// Reads the rows of all exercises in one query; the order it returns is the ranking itself, as
// nothing sorts them again later. The inner join drops rows whose section no longer exists, while
// the left joins keep sections without a category or registration and leave those columns null.
// The subquery takes the lowest meldeID, so a section registered twice for an exercise still
// yields one row and one rank.
std::vector<Line> loadLines(db::Connection& conn)
{
    // In the lists' order: average, then the tie-break keys, each descending; equal sections by id.
    const std::vector<db::Row> rows = conn.query(QStringLiteral(
        "SELECT sr.uebungid, sr.sektion, sr.anzschuetzen, sr.anzmin, sr.anzPflicht, sr.sumPflicht, sr.sumNoPflicht,"
        " sr.proNoPflicht, sr.sk, sr.ak, s.ak, s.description, lp.ligaID, lp.description, ls.ligaID, ls.description,"
        " m.meldeID, m.anzahl"
        " FROM sektionsrangliste sr INNER JOIN sektion s ON s.sektionID = sr.sektionID"
        " LEFT JOIN liga lp ON lp.ligaID = s.ligaID LEFT JOIN liga ls ON ls.ligaID = s.ligaSekID"
        " LEFT JOIN meldungen m ON m.meldeID = (SELECT Min(meldeID) FROM meldungen"
        "  WHERE uebungID = sr.uebungid AND sektionID = sr.sektionID)"
        " ORDER BY ") + evaluation::sectionRankingOrder(QStringLiteral("sr")));
    std::vector<Line> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) {
        Line l;
        // The positions follow the SELECT list, 0 for uebungid up to 17 for anzahl. A column added
        // in the middle of the query shifts each index after it.
        l.uebungID = int(r.at(0).toInt());
        l.sektion = r.at(1);
        l.anzschuetzen = r.at(2);
        l.anzmin = r.at(3);
        l.anzPflicht = r.at(4);
        l.sumPflicht = r.at(5);
        l.sumNoPflicht = r.at(6);
        l.proNoPflicht = r.at(7);
        l.sk = r.at(8);
        // Both flags are kept because they can disagree: when sektion.ak is set after the table
        // was built, the section is still ranked in the main block but moves to the hors-concours
        // part of the detailed blocks.
        l.tableAk = IsTrue(r.at(9));
        l.sectionAk = IsTrue(r.at(10));
        l.description = r.at(11).toString();
        // The test is on the joined liga id, not on the section's own ligaID, so an id pointing to
        // a deleted category also leaves the optional empty.
        if (!r.at(12).isNull()) {
            l.primary = int(r.at(12).toInt());
            l.primaryText = r.at(13).toString();
        }
        if (!r.at(14).isNull()) {
            l.secondary = int(r.at(14).toInt());
            l.secondaryText = r.at(15).toString();
        }
        // meldeID, not anzahl, tells whether a registration exists; a registration with a null
        // anzahl still counts.
        l.registered = !r.at(16).isNull();
        l.anzahl = r.at(17);
        out.push_back(std::move(l));
    }
    return out;
}

// True for a stored figure above 0. Null and empty are caught before the conversion and count as
// not positive, the same as 0.
bool positive(const db::Value& v)
{
    return !v.isNullOrEmpty() && v.toDouble() > 0;
}

// What makes one block: its caption line, which rows it lists and how.
struct Block {
    QString caption;
    // Must be set before writeBlock runs, since calling an empty std::function throws. It is asked
    // last, after the exercise, registration, category and shooter tests have passed.
    std::function<bool(const Line&)> member; // the group's condition
    bool sectionAk = false;                  // hors concours by sektion.ak, not by the table's copy
    bool horsConcoursNeedsAverage = true;    // hors-concours rows only with an average above 0
    bool secondaryCategory = false;          // the category column (and the join) by ligaSekID
};

// The colspan of 11 matches the columns of headingRow: rank, section, category, seven figures and
// the average. A column added there has to be counted here and in the captions too.
const QString kRuleLine = QStringLiteral("<tr><td class=\"Normal\" colspan=\"11\"><hr size=\"1\"></td></tr>");

// Writes the column heads. strengthClasses changes just the fourth column, and figureCells must
// get the same value or the head and the figures below it would not match.
void headingRow(ReportFile& file, bool strengthClasses)
{
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td class=\"Normal\" width=\"40\">Rang</td>"),
        QStringLiteral("<td class=\"Normal\" width=\"190\">Section</td>"),
        QStringLiteral("<td class=\"Normal\" width=\"50\"><div align=\"center\">Catégorie de section</div></td>"),
    });
    const QString heads[] = {
        strengthClasses ? QStringLiteral("Classe de force") : QStringLiteral("Tireurs inscrits"),
        QStringLiteral("Tireurs effectifs"),
        QStringLiteral("Nombre de min. de résultats obligat."),
        QStringLiteral("Nombre de résultats obligat."),
        QStringLiteral("Somme des résultats obligat."),
        QStringLiteral("Somme des résultats facultatifs"),
        QStringLiteral("Pourcen- tage des résultats facultatifs"),
    };
    for (const QString& h : heads)
        file.lines({QStringLiteral("<td class=\"Normal\" width=\"50\">"),
                    QStringLiteral("<div align=\"center\">") + h + QStringLiteral("</div>"), QStringLiteral("</td>")});
    file.lines({QStringLiteral("<td class=\"NormalFett\" width=\"50\">"),
                QStringLiteral("<div align=\"center\">Moyenne de section</div>"), QStringLiteral("</td>"),
                QStringLiteral("</tr>")});
}

QString cell(const QString& value)
{
    return QStringLiteral("<td class=\"Normal\" width=\"50\"><div align=\"center\">") + value
           + QStringLiteral("</div></td>");
}

// The cells of the columns 2 to 10.
void figureCells(ReportFile& file, const Line& l, const QString& category, bool strengthClasses)
{
    const SectionFigureTexts t = sectionFigureTexts(l.anzschuetzen, l.anzmin, l.anzPflicht, l.sumPflicht,
                                                    l.sumNoPflicht, l.proNoPflicht, l.sektion);
    // The category is cut to its first character before escaping, so the cut cannot split an
    // entity: "A&B" gives "A".
    file.lines({
        QStringLiteral("<td width=\"190\" class=\"Normal\">") + ShortHtml(l.description, 35) + QStringLiteral("</td>"),
        QStringLiteral("<td width=\"50\" class=\"Normal\"><div align=\"center\">") + Html(category.left(1))
            + QStringLiteral("</div></td>"),
        cell(strengthClasses ? Stored(l.sk) : Stored(l.anzahl)),
        cell(t.anzschuetzen),
        cell(t.anzmin),
        cell(t.anzPflicht),
        cell(t.sumPflicht),
        cell(t.sumNoPflicht),
        cell(t.proNoPflicht),
    });
}

// Writes one complete table, nested in a row of the page's outer table, followed by a spacer row.
// Caption and headings are written even when no record matches, so a group without sections in an
// exercise shows an empty table.
void writeBlock(ReportFile& file, const Block& b, int uebungID, const std::vector<Line>& lines, bool strengthClasses)
{
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td>"),
        QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#FFFFFF\">"),
        QStringLiteral("<tr>"),
        b.caption,
        QStringLiteral("</tr>"),
        kRuleLine,
    });
    headingRow(file, strengthClasses);
    file.line(kRuleLine);

    // The rows a block lists: registered, with a category row, and with shooters that count.
    std::vector<const Line*> ranked, horsConcours;
    // The records are split into two lists without changing their order, so the position in ranked
    // is the rank. The pointers refer into lines, which stays unchanged while the block is
    // written.
    for (const Line& l : lines) {
        // The category decides about membership as well as the text: with secondaryCategory set, a
        // section that has just a primary category does not appear in the block.
        const std::optional<int>& category = b.secondaryCategory ? l.secondary : l.primary;
        if (l.uebungID != uebungID || !l.registered || !category || !positive(l.anzschuetzen) || !b.member(l))
            continue;
        // A hors-concours section with an average of 0 or null is left out of both lists when the
        // block asks for an average; a competing section with 0 stays in the ranking and gets the
        // " n.r." mark.
        if (!(b.sectionAk ? l.sectionAk : l.tableAk))
            ranked.push_back(&l);
        else if (!b.horsConcoursNeedsAverage || positive(l.sektion))
            horsConcours.push_back(&l);
    }

    RowColours colours(kRowWhite);
    // Starts again at 1 in each block, so a section that is 5th overall can be 1st in its
    // category. The number rises with each row, also when two averages are equal.
    int rank = 0;
    for (const Line* l : ranked) {
        file.line(QStringLiteral("<tr bgcolor=\"") + colours.current() + QStringLiteral("\">"));
        file.line(QStringLiteral("<td width=\"40\" class=\"Normal\">") + QString::number(++rank)
                  + QStringLiteral("</td>"));
        figureCells(file, *l, b.secondaryCategory ? l->secondaryText : l->primaryText, strengthClasses);
        // Just the average is passed, as rankedAverage depends on nothing else; the texts made
        // from the empty arguments are dropped. A stored 0 gives "0.000 n.r.".
        file.line(QStringLiteral("<td class=\"NormalFett\" width=\"50\"><div align=\"center\">")
                  + sectionFigureTexts({}, {}, {}, {}, {}, {}, l->sektion).rankedAverage + QStringLiteral("</div></td>"));
        file.line(QStringLiteral("</tr>"));
        colours.next();
    }
    if (!horsConcours.empty()) {
        file.lines({
            QStringLiteral("<tr>"),
            QStringLiteral("<td width=\"680\" colspan=\"11\" class=\"Normal\">&nbsp;</td>"),
            QStringLiteral("</tr>"),
            QStringLiteral("<tr>"),
            QStringLiteral("<td width=\"40\" class=\"Normal\">&nbsp;</td>"),
            QStringLiteral("<td width=\"640\" colspan=\"10\" class=\"NormalFett\">Hors concours (organisateur ou prix des"
                           " passes non payés)</td>"),
            QStringLiteral("</tr>"),
        });
        for (const Line* l : horsConcours) {
            file.lines({QStringLiteral("<tr>"), QStringLiteral("<td width=\"40\" class=\"Normal\">&nbsp;</td>")});
            figureCells(file, *l, b.secondaryCategory ? l->secondaryText : l->primaryText, strengthClasses);
            // Formatted directly, without the " n.r." mark, which belongs to ranked rows. The
            // strength-class blocks also list averages of 0 here, shown as a plain "0.000".
            file.line(cell(Fmt(l->sektion, QStringLiteral("0.000"))));
            file.line(QStringLiteral("</tr>"));
        }
    }
    file.lines({
        QStringLiteral("</table>"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr height=\"50\">"),
        QStringLiteral("<td>&nbsp;</td>"),
        QStringLiteral("</tr>"),
    });
}

} // namespace

// Turns the stored figures into cell texts without reading or changing anything else.
SectionFigureTexts sectionFigureTexts(const db::Value& anzschuetzen, const db::Value& anzmin,
                                      const db::Value& anzPflicht, const db::Value& sumPflicht,
                                      const db::Value& sumNoPflicht, const db::Value& proNoPflicht,
                                      const db::Value& sektion)
{
    const QString thousandths = QStringLiteral("0.000");
    SectionFigureTexts t;
    t.anzschuetzen = Stored(anzschuetzen);
    t.anzmin = Stored(anzmin);
    t.anzPflicht = Stored(anzPflicht);
    t.sumPflicht = Fmt(sumPflicht, thousandths);
    t.sumNoPflicht = Fmt(sumNoPflicht, thousandths);
    t.proNoPflicht = Stored(proNoPflicht) + QLatin1Char('%');
    t.average = Fmt(sektion, thousandths);
    t.rankedAverage = t.average;
    // The null test comes first so that a missing average is not taken for a 0 and marked.
    if (!sektion.isNullOrEmpty() && sektion.toDouble() == 0)
        t.rankedAverage += QStringLiteral(" n.r.");
    return t;
}

bool WriteSektionsrangliste(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    // Read once into a local, so that the check and the calculation line refer to the same run.
    const int auswID = currentAuswID;
    const std::optional<evaluation::LeadingExercise> lead = evaluation::leadingExercise(conn, auswID);
    // Every check before the file: a refused list leaves no file behind.
    if (!lead || !lead->auswsektion) {
        ui::Ui().msgBox(QStringLiteral("Pas d'évaluation! Bouton Evaluation de la moyenne de section pas activé!"),
                        ui::Icon::Information, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
        return false;
    }
    // The flags of the leading exercise hold for the whole list, including the blocks of the other
    // exercises.
    const bool strengthClasses = lead->sk;
    const bool secondary = lead->auswSekundar;

    ReportFile file = OpenReportFile(ctx.auswDescription);
    const ReportLogo logo = GetReportLogo();
    const QString calcul = calculationLine(conn, auswID, strengthClasses);
    WriteReportHead(file);
    Write680Header(file, logo,
                   QStringLiteral("<td class=\"Normal10\" align=\"Right\" valign=\"bottom\">") + Html(ctx.auswDescription)
                       + QStringLiteral("&nbsp;&nbsp;<BR>")
                       + (strengthClasses ? QStringLiteral("Evaluation des classes de force")
                                          : QStringLiteral("Evaluation des catégories de sections"))
                       + QStringLiteral("&nbsp;&nbsp;<BR>") + Html(calcul) + QStringLiteral("&nbsp;&nbsp;</td>"));

    // Loaded once and passed to each writeBlock call, so the detailed blocks need no further
    // queries for their rows.
    const std::vector<Line> lines = loadLines(conn);
    struct Exercise {
        int uebungID;
        QString title; // description and date, escaped
    };
    std::vector<Exercise> exercises;
    // Sorting by description and then id gives the blocks a fixed order and keeps two exercises
    // with the same name apart. The title is escaped here, so the captions insert it as it is; a
    // second Html call would show the entities as text.
    for (const db::Row& r : conn.query(QStringLiteral("SELECT DISTINCT sr.uebungid, u.description, u.Datum"
                                                      " FROM sektionsrangliste sr INNER JOIN uebungen u"
                                                      " ON u.uebungID = sr.uebungid ORDER BY u.description, sr.uebungid")))
        exercises.push_back({int(r.at(0).toInt()), Html(r.at(1).toString()) + QLatin1Char(' ') + DateText(r.at(2))});

    for (const Exercise& e : exercises) {
        Block b;
        b.caption = QStringLiteral("<td width=\"680\" colspan=\"11\" class=\"Normal10\">") + e.title
                    + QStringLiteral("</td>");
        // Accepts each row, so the main block holds the exercise's whole ranking. The other Block
        // defaults apply: hors concours by the table's copy, and then just with an average above
        // 0.
        b.member = [](const Line&) { return true; };
        b.secondaryCategory = secondary;
        writeBlock(file, b, e.uebungID, lines, strengthClasses);
    }

    if (ctx.auswDetail) {
        const QString groupCaption = QStringLiteral("<td colspan=\"11\" class=\"Normal10\" width=\"680\">Groupés par ");
        if (strengthClasses) {
            // The inner join on the primary category fits secondaryCategory = false below:
            // writeBlock would drop sections without one anyway. Classes whose rows all have 0 or
            // null shooters produce no group.
            for (const db::Row& g : conn.query(QStringLiteral(
                     "SELECT DISTINCT sr.sk FROM sektionsrangliste sr INNER JOIN sektion s ON s.sektionID = sr.sektionID"
                     " INNER JOIN liga l ON l.ligaID = s.ligaID WHERE sr.anzschuetzen <> 0 ORDER BY sr.sk"))) {
                const db::Value sk = g.at(0);
                for (const Exercise& e : exercises) {
                    Block b;
                    b.caption = groupCaption + QStringLiteral("classe de force ") + Stored(sk) + QStringLiteral(": ")
                                + e.title + QStringLiteral("</td>");
                    b.member = [sk](const Line& l) {
                        // Null matches nothing, not even another null, so rows without a strength
                        // class stay out of these blocks. The rest compare as numbers.
                        return !sk.isNull() && !l.sk.isNull() && l.sk.toDouble() == sk.toDouble();
                    };
                    b.sectionAk = true;
                    b.horsConcoursNeedsAverage = false;
                    b.secondaryCategory = false;
                    writeBlock(file, b, e.uebungID, lines, strengthClasses);
                }
            }
        } else {
            // The flag chooses the category column here, in the member test and in the block's
            // category column. All three must agree, or a group would be filled by one category
            // and labelled with the other.
            for (const db::Row& g : conn.query(
                     secondary ? QStringLiteral("SELECT DISTINCT l.ligaID, l.description FROM sektionsrangliste sr"
                                                " INNER JOIN sektion s ON s.sektionID = sr.sektionID INNER JOIN liga l"
                                                " ON l.ligaID = s.ligaSekID WHERE sr.anzschuetzen <> 0"
                                                " ORDER BY l.description, l.ligaID")
                               : QStringLiteral("SELECT DISTINCT l.ligaID, l.description FROM sektionsrangliste sr"
                                                " INNER JOIN sektion s ON s.sektionID = sr.sektionID INNER JOIN liga l"
                                                " ON l.ligaID = s.ligaID WHERE sr.anzschuetzen <> 0"
                                                " ORDER BY l.description, l.ligaID"))) {
                const int ligaID = int(g.at(0).toInt());
                for (const Exercise& e : exercises) {
                    Block b;
                    b.caption = groupCaption + Html(g.at(1).toString()) + QStringLiteral(": ") + e.title
                                + QStringLiteral("</td>");
                    b.member = [ligaID, secondary](const Line& l) {
                        // An empty optional never equals an int, so a section without the category
                        // falls out. For ligaID 3, a section with category 3 is listed, one with 4
                        // or none is not.
                        return (secondary ? l.secondary : l.primary) == ligaID;
                    };
                    b.sectionAk = true;
                    b.secondaryCategory = secondary;
                    writeBlock(file, b, e.uebungID, lines, strengthClasses);
                }
            }
        }
    }

    // Closes the outer table whose rows the blocks are, so it has to come after the last
    // writeBlock call.
    file.lines({QStringLiteral("</table>"), QStringLiteral("<p>&nbsp;</p>")});
    FinishReport(file);
    return true;
}

} // namespace reports
