/*
 * Builds HTML ranking tables for one evaluation run, with a column per pairing of exercise and
 * scaling factor and a row block per shooter. Both entry points drive the same Writer and differ
 * in the Layout they pass. The columns are read first, because their count sets the table width
 * and their keys decide where a result lands; the heading flags and the shooters follow, and the
 * shooter rows are then written from memory. The shared runZufall and currentAuswID select the
 * rows in the database, so both must still denote the run being reported when the list is written.
 */
#include "reports/WriteRangliste.h"

#include "app/Converters.h"
#include "evaluation/EvaluationState.h"
#include "platform/ui/UiServices.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"

#include <functional>
#include <map>
#include <vector>

namespace reports {

namespace {

// Ready-made markup, so it is joined to text that has already been through Html() rather than
// passed through Html() itself.
const QString kNbsp4 = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");

// What sets the simple multi-column list (type 6) apart from the multi-programme list (type 1).
struct Layout {
    // Five leading cells, the three totals if switched on, and RESULTAT: 5 + 3 + 1 = 9, or 5 + 1 =
    // 6 without totals. It has to change together with totals, because the full-width colspans are
    // computed from it.
    int fixedColumns = 9;  // the columns besides the exercises
    bool totals = true;    // the three total columns before the result
    // The column-header texts by wohnort and schtyp: neither, wohnort, both, schtyp.
    QString headings[4];
    // Keeps its own spaces at both ends, since headingRow joins it directly between the
    // description and the date.
    QString dateText;      // between an exercise's description and its date
    int sectionCut = 35;   // the section name in the third cell
    int typeSectionCut = 55; // shooter type and section in the third cell
    // A result is listed only where the shooter's section has a registration row for the
    // exercise and the shooter has an age category.
    bool registeredOnly = false;
};

// Initialised by position, so the values must follow the field order of Layout. The two cut
// lengths are neighbouring ints, and swapping them would compile without complaint.
const Layout kMultiProgramme = {
    9,
    true,
    {QStringLiteral("Rang / Tireur / Section / année de naissance / catégorie d'âge"),
     QStringLiteral("Rang / Tireur / Localité / année de naissance / catégorie d'âge"),
     QStringLiteral("Rang / Tireur / Cours / Wohnort / année de naissance / catégorie d'âge"),
     QStringLiteral("Rang / Tireur / Cours / Section / année de naissance / catégorie d'âge")},
    QStringLiteral(" Date du tir "),
    35,
    55,
    false,
};

// registeredOnly filters the results but not the shooters or the columns: a ranked shooter whose
// section is not registered for an exercise keeps the row and the overall result, with an empty
// cell in that column.
const Layout kSimple = {
    6,
    false,
    {QStringLiteral("Rang / Tireur  / Section  / Année de naissance / Catégorie d'âge"),
     QStringLiteral("Rang / Tireur  / Localité / Année de naissance / Catégorie d'âge"),
     QStringLiteral("Rang / Tireur  / Cours / Localité / Année de naissance / Catégorie d'âge"),
     QStringLiteral("Rang / Tireur  / Cours / Section / Année de naissance / Catégorie d'âge")},
    QStringLiteral(" Date de tir "),
    30,
    50,
    true,
};

// An exercise column of the list.
struct Column {
    int uebungID = 0;
    db::Value datum;
    QString description;
    // Part of the column's identity: the same exercise evaluated with two factors gives two
    // columns.
    db::Value faktorP;
    // Figures of the section average, the exercise's own.
    db::Value sektion, anzschuetzen, anzPflicht, sumPflicht, anzmin, sumNoPflicht, proNoPflicht;
};

// The key by which a result finds its column: exercise and scaling factor.
QString columnKey(const db::Value& uebungID, const db::Value& faktorP)
{
    // A null factor gets its own mark, so exercise 12 without a factor becomes "12|-". The column
    // read and the result read both build their keys here; if the two forms differed, results
    // would find no column and drop out of the list.
    return uebungID.toString() + QLatin1Char('|') + (faktorP.isNull() ? QStringLiteral("-") : faktorP.toString());
}

// One result row of a listed shooter.
struct Result {
    // resultat is shown in the third row of the detailed layout, while resultatber is the figure
    // printed with the award marks and the one that orders several results within a cell.
    db::Value resultat, resultatber, faktorP, progewehr, kategorie, faktorkranz;
    bool streich = false, sektionadd = false, kranz = false, karte = false, akarte = false;
    bool gewehr = false, setkranz = false;
};

// A listed shooter with the results per column.
struct Listed {
    int userID = 0;
    db::Value rang, total, subTotal, streichTotal, resultat;
    QString namen, vorname, ort, typ, kurz, sektion;
    db::Value geb, sektionID;
    // Holds entries just for columns in which the shooter has a result; columnCells fills the gaps
    // with empty cells.
    std::map<int, std::vector<Result>> cells; // column index -> results (one per weapon)
};

// Wraps the calculated result and its award marks in markup: struck through for streich, italic
// for sektionadd, both when both are set. The marks are added before wrapping, so a dropped result
// has its marks struck through as well.
QString resultText(const Result& r, const QString& sFormat, bool detailed)
{
    QString marks = AwardMarks(r.kranz, r.karte, r.akarte);
    // The factor is printed in the detailed layout alone, and there just for exercises whose
    // sub-evaluation has setkranz on.
    if (detailed && r.setkranz)
        marks += QStringLiteral(" Facteur=") + Fmt(r.faktorkranz, QStringLiteral("0.000"));
    const QString value = Fmt(r.resultatber, sFormat) + marks;
    // The combined case has to be tested first; after either single test it would be unreachable
    // and one of the two styles would be lost.
    if (r.streich && r.sektionadd)
        return QStringLiteral("<strike><i>") + value + QStringLiteral("</i></strike>");
    if (r.streich)
        return QStringLiteral("<strike>") + value + QStringLiteral("</strike>");
    if (r.sektionadd)
        return QStringLiteral("<i>") + value + QStringLiteral("</i>");
    return value;
}

// The percentage depends on the gewehr flag of the sub-evaluation, not on progewehr being filled:
// category A with progewehr 95 gives "Cat.A 95%" when the flag is set and "Cat.A --- %" when it is
// not.
QString categoryText(const Result& r)
{
    return QStringLiteral("Cat.") + Html(r.kategorie.toString())
           + (r.gewehr ? QLatin1Char(' ') + Fmt(r.progewehr, QStringLiteral("0")) + QStringLiteral("%")
                       : QStringLiteral(" --- %"));
}

// Holds the state of one list while it is written. The connection, context and layout are kept as
// references and must outlive the object. Columns and shooters are appended without clearing, so
// an instance serves a single write() call.
class Writer {
public:
    Writer(db::Connection& conn, const evaluation::AuswertungContext& ctx, const Layout& layout)
        : m_conn(conn)
        , m_ctx(ctx)
        , m_layout(layout)
    {
    }

    // Returns false when the run has no exercise columns, after telling the user. A run with
    // columns but no listed shooter still yields a finished report, with the headings alone, and
    // returns true.
    bool write()
    {
        ReportFile file = OpenReportFile(m_ctx.auswDescription);
        loadColumns();
        if (m_columns.empty()) {
            ui::Ui().msgBox(QStringLiteral("Pas de données pour évaluation!"), ui::Icon::Information, ui::Buttons::OK,
                            ui::Answer::None, ui::kAppTitle);
            // Saved before it is shown, because ShowReport gets the path and not the open file
            // object.
            file.save();
            ShowReport(file.path(), false);
            return false;
        }
        // The full table width, used by the colspans of the header, the rules and the average
        // block, so it must be set before any of them is written. Four exercises give 13 columns
        // in the multi-programme list and 10 in the simple one.
        m_n = int(m_columns.size()) + m_layout.fixedColumns;
        const ReportLogo logo = GetReportLogo();
        WriteReportHead(file);

        // Stays in place when auswSektion matches no row in sektion.
        QString sectionName = QStringLiteral("(Tous)");
        if (const auto s = m_conn.queryOne(QStringLiteral("SELECT description FROM sektion WHERE sektionID = ?"),
                                           {m_ctx.auswSektion}))
            sectionName = s->at(0).toString();
        // These two flags choose both the heading text and the content of the third cell, so they
        // are read before headingRow and the shooter rows. Without an evaluation row both stay
        // false and the section name is shown.
        if (const auto p = m_conn.queryOne(QStringLiteral("SELECT wohnort, schtyp FROM auswertung WHERE auswID = ?"),
                                           {currentAuswID})) {
            m_wohnort = IsTrue(p->at(0));
            m_schtyp = IsTrue(p->at(1));
        }

        WriteRankingHeader(file, logo, m_n,
                           Html(m_ctx.auswDescription) + QStringLiteral("<br>Section(s): ") + Html(sectionName));
        headingRow(file);
        loadShooters();
        RowColours colour(kRowGrey);
        for (const Listed& s : m_listed) {
            if (m_ctx.auswDetail)
                detailedBlock(file, s, colour.current());
            else
                simpleBlock(file, s, colour.current());
            // Advanced once per shooter, not per table row, so the three rows of a detailed block
            // share one background.
            colour.next();
        }
        // An existence test: one sub-evaluation of this evaluation with a non-zero auswsektion is
        // enough to add the average block for all columns.
        const bool sectionAverage = m_conn
                                         .queryOne(QStringLiteral("SELECT 1 FROM auswertung a INNER JOIN subauswertung sa"
                                                                  " ON a.auswID = sa.auswID WHERE a.auswID = ?"
                                                                  " AND sa.auswsektion <> 0 LIMIT 1"),
                                                   {currentAuswID})
                                         .has_value();
        // The block takes the registrations of the last listed shooter's section; without a
        // listed shooter there is nothing to take them from.
        if (sectionAverage && !m_listed.empty())
            sectionAverageBlock(file);
        file.line(QStringLiteral("</table>"));
        FinishReport(file);
        return true;
    }

private:
    void loadColumns()
    {
        // Grouping reduces the run's many result rows to one row per exercise and factor: fifty
        // shooters on one exercise with factors 1 and 1.2 give two columns. The sort by date and
        // then exercise sets the order from left to right.
        const std::vector<db::Row> rows = m_conn.query(
            QStringLiteral("SELECT u.Datum, ra.uebungID, u.description, ra.faktorP, u.sektion, u.anzschuetzen,"
                           " u.anzPflicht, u.sumPflicht, u.anzmin, u.sumNoPflicht, u.proNoPflicht"
                           " FROM uebungen u INNER JOIN resultat_auswertung ra ON u.uebungID = ra.uebungID"
                           " WHERE ra.zufall = ?"
                           " GROUP BY u.Datum, ra.uebungID, ra.zufall, u.description, ra.faktorP"
                           " ORDER BY u.Datum, ra.uebungID"),
            {runZufall});
        for (const db::Row& r : rows) {
            Column c;
            c.datum = r.at(0);
            c.uebungID = int(r.at(1).toInt());
            c.description = r.at(2).toString();
            c.faktorP = r.at(3);
            c.sektion = r.at(4);
            c.anzschuetzen = r.at(5);
            c.anzPflicht = r.at(6);
            c.sumPflicht = r.at(7);
            c.anzmin = r.at(8);
            c.sumNoPflicht = r.at(9);
            c.proNoPflicht = r.at(10);
            // Taken before the push_back, so the current size is the index the new column is about
            // to get. Listed::cells uses the same index.
            m_columnOf[columnKey(r.at(1), r.at(3))] = int(m_columns.size());
            m_columns.push_back(c);
        }
    }

    // The listed shooters in rank order with their results: two ordered reads for the whole list.
    void loadShooters()
    {
        // With auswNullwert set, shooters whose overall result is zero, negative or null are left
        // out of the list. The fragment is fixed text without parameters, so the bound values keep
        // their positions.
        const QString nullwert = m_ctx.auswNullwert ? QStringLiteral(" AND r.resultat > 0") : QString();
        // The inner join leaves out ranking rows without a shooter record, while the left joins
        // keep shooters who lack an age category or section, with those texts empty. A limit of
        // zero or less is bound as 0 and gives an empty list.
        const std::vector<db::Row> rows = m_conn.query(
            QStringLiteral("SELECT r.UserID, r.rang, r.total, r.subTotal, r.streichTotal, r.resultat, s.namen,"
                           " s.vorname, s.geb, s.Ort, s.typ, s.sektionID, a.kurz, k.description"
                           " FROM rangierung r INNER JOIN schuetzen s ON r.UserID = s.UserID"
                           " LEFT JOIN altersstufen a ON a.alterID = s.alterskatid"
                           " LEFT JOIN sektion k ON k.sektionID = s.sektionID"
                           " WHERE r.zufall = ?")
                + nullwert + QStringLiteral(" ORDER BY r.rang LIMIT ?"),
            {runZufall, std::max(0, m_ctx.auswAbbrechen)});
        std::map<int, size_t> index;
        for (const db::Row& r : rows) {
            Listed s;
            s.userID = int(r.at(0).toInt());
            s.rang = r.at(1);
            s.total = r.at(2);
            s.subTotal = r.at(3);
            s.streichTotal = r.at(4);
            s.resultat = r.at(5);
            s.namen = r.at(6).toString();
            s.vorname = r.at(7).toString();
            s.geb = r.at(8);
            s.ort = r.at(9).toString();
            s.typ = r.at(10).toString();
            s.sektionID = r.at(11);
            s.kurz = r.at(12).toString();
            s.sektion = r.at(13).toString();
            // Maps the shooter to a position in m_listed, so the second read can attach results
            // without searching. Positions stay valid while the vector grows, which pointers to
            // its elements would not.
            index[s.userID] = m_listed.size();
            m_listed.push_back(std::move(s));
        }
        // The next read binds the rank of the last listed shooter, and back() on an empty vector
        // is undefined.
        if (m_listed.empty())
            return;

        // Reads the results of the whole list in one pass. The grouping folds identical rows that
        // arise when the joins match more than once, and the final sort key puts a shooter's best
        // result first within a cell. The EXISTS test applies when the fourth parameter is 1; with
        // 0 the condition before it is already true.
        db::Statement st = m_conn.prepare(QStringLiteral(
            "SELECT ra.userID, ra.uebungID, ra.faktorP, ra.resultat, ra.resultatber, ra.progewehr, ra.kategorie,"
            " ra.streich, ra.kranz, ra.karte, ra.akarte, ra.sektionadd, ra.faktorkranz, sa.gewehr, sa.setkranz"
            " FROM resultat_auswertung ra"
            " INNER JOIN rangierung r ON r.zufall = ra.zufall AND r.UserID = ra.userID"
            " INNER JOIN uebungen u ON u.uebungID = ra.uebungID"
            " INNER JOIN subauswertung sa ON sa.uebungID = u.uebungID AND sa.auswID = ?"
            " WHERE ra.zufall = ? AND r.rang <= ?"
            " AND (? = 0 OR EXISTS (SELECT 1 FROM schuetzen s INNER JOIN meldungen m ON m.sektionID = s.sektionID"
            "  INNER JOIN altersstufen a ON a.alterID = s.alterskatid"
            "  WHERE s.UserID = ra.userID AND m.uebungID = ra.uebungID))"
            " GROUP BY r.rang, u.Datum, ra.userID, ra.uebungID, ra.faktorP, ra.resultat, ra.resultatber, ra.progewehr,"
            " ra.kategorie, ra.streich, ra.kranz, ra.karte, ra.akarte, ra.sektionadd, ra.faktorkranz, sa.gewehr,"
            " sa.setkranz"
            " ORDER BY r.rang, u.Datum, ra.uebungID, ra.resultatber DESC"));
        // The values follow the order of the question marks: evaluation for the sub-evaluation
        // join, run, highest listed rank, then the registration switch.
        st.bindAll({currentAuswID, runZufall, m_listed.back().rang, m_layout.registeredOnly ? 1 : 0});
        while (st.step()) {
            // The rank bound can admit more shooters than the row limit did. With a limit of 3 and
            // ranks 1, 2, 2, 2, the last listed rank is 2, so the fourth shooter's results arrive
            // here as well and are skipped.
            const auto it = index.find(int(st.column(0).toInt()));
            if (it == index.end())
                continue;
            const auto col = m_columnOf.find(columnKey(st.column(1), st.column(2)));
            if (col == m_columnOf.end())
                continue;
            Result r;
            r.faktorP = st.column(2);
            r.resultat = st.column(3);
            r.resultatber = st.column(4);
            r.progewehr = st.column(5);
            r.kategorie = st.column(6);
            r.streich = IsTrue(st.column(7));
            r.kranz = IsTrue(st.column(8));
            r.karte = IsTrue(st.column(9));
            r.akarte = IsTrue(st.column(10));
            r.sektionadd = IsTrue(st.column(11));
            r.faktorkranz = st.column(12);
            r.gewehr = IsTrue(st.column(13));
            r.setkranz = IsTrue(st.column(14));
            m_listed[it->second].cells[col->second].push_back(r);
        }
    }

    // Writes the heading for the five leading cells as one cell with colspan 5, then the
    // exercises, the optional totals and RESULTAT. This order must match leadingCells, columnCells
    // and totalCells, or headings and values stand in different columns.
    void headingRow(ReportFile& file)
    {
        file.line(QStringLiteral("<tr>"));
        // The third test needs m_wohnort alone, because the case without m_schtyp has already been
        // taken; there it means both flags are set. The choice has to agree with thirdCell, which
        // fills the column being described.
        const QString& first = m_layout.headings[!m_wohnort && !m_schtyp ? 0 : m_wohnort && !m_schtyp ? 1 : m_wohnort ? 2 : 3];
        file.line(QStringLiteral("<td class=\"Normal\" colspan=\"5\" valign=\"bottom\">") + first + QStringLiteral("</td>"));
        for (const Column& c : m_columns)
            file.line(QStringLiteral("<td class=\"Normal\" valign=\"bottom\"><p align=\"center\">") + Html(c.description)
                      + m_layout.dateText + Stored(c.datum) + QStringLiteral("<BR>Faktor = ")
                      + Fmt(c.faktorP, QStringLiteral("0.000")) + QStringLiteral("</td>"));
        if (m_layout.totals)
            file.lines({
                QStringLiteral("<td class=\"Normal\" valign=\"bottom\"><p align=\"center\">Total de tous les programmes de tir</td>"),
                QStringLiteral("<td class=\"Normal\" valign=\"bottom\"><p align=\"center\">Total sans les résultats tracés</td>"),
                QStringLiteral("<td class=\"Normal\" valign=\"bottom\"><p align=\"center\">Total des résultats tracés</td>"),
            });
        file.lines({
            QStringLiteral("<td class=\"NormalFett\" valign=\"bottom\"><p align=\"center\"><b>RESULTAT</b></td>"),
            QStringLiteral("</tr>"),
            rule(),
        });
    }

    // Relies on m_n, so it gives the right width just after write() has computed it.
    QString rule() const
    {
        return QStringLiteral("<tr><td colspan=\"") + QString::number(m_n) + QStringLiteral("\"><hr size=\"1\"></td></tr>");
    }

    // Shows the section, the place, the type with the place, or the type with the section, in step
    // with the four heading texts. The variants that contain the section are shortened to the
    // layout's limits; those with the place are written in full.
    QString thirdCell(const Listed& s) const
    {
        if (!m_wohnort && !m_schtyp)
            return ShortHtml(s.sektion, m_layout.sectionCut);
        if (m_wohnort && !m_schtyp)
            return Html(s.ort);
        if (m_wohnort)
            return Html(s.typ) + kNbsp4 + Html(s.ort);
        return ShortHtml({{s.typ}, {kNbsp4, true}, {s.sektion}}, m_layout.typeSectionCut);
    }

    // Writes the five cells before the exercise columns. In the detailed layout they span three
    // rows, so they belong to the first row of a block and must not be repeated in the other two.
    void leadingCells(ReportFile& file, const Listed& s, const QString& colour, bool detailed) const
    {
        const QString span = detailed ? QStringLiteral(" rowspan=\"3\"") : QString();
        // Ends inside the bgcolor attribute with its quote still open, so the caller closes it and
        // can add a further attribute such as nowrap before the bracket.
        auto open = [&](const char* width) {
            return QStringLiteral("<td class=\"Normal\"") + span + QStringLiteral(" width=\"") + QLatin1String(width)
                   + QStringLiteral("\" bgcolor=\"") + colour;
        };
        file.lines({
            open("40") + QStringLiteral("\">") + Stored(s.rang) + QStringLiteral("&nbsp;&nbsp;&nbsp;</td>"),
            open("120") + QStringLiteral("\" nowrap>") + ShortHtml(s.namen + QLatin1Char(' ') + s.vorname, 18)
                + QStringLiteral(" </td>"),
            open("200") + QStringLiteral("\" nowrap>") + thirdCell(s) + QStringLiteral(" </td>"),
            open("70") + QStringLiteral("\">") + Year(s.geb) + QStringLiteral(" </td>"),
            open("50") + QStringLiteral("\">&nbsp;&nbsp;") + Html(s.kurz) + QStringLiteral("&nbsp;&nbsp;</td>"),
        });
    }

    // One cell per exercise column; a column without a result stays empty, one with a result per
    // weapon holds them one below the other, the best first.
    template <typename F>
    void columnCells(ReportFile& file, const Listed& s, const QString& colour, F text) const
    {
        // Walks the columns rather than the shooter's results, so a missing result still produces
        // a cell and later results do not shift to the left.
        for (size_t c = 0; c < m_columns.size(); ++c) {
            QStringList parts;
            const auto it = s.cells.find(int(c));
            if (it != s.cells.end())
                for (const Result& r : it->second)
                    parts << text(r);
            file.line(QStringLiteral("<td align=\"center\" bgcolor=\"") + colour + QStringLiteral("\" class=\"Normal\">")
                      + parts.join(QStringLiteral("<br>")) + QStringLiteral("</td>"));
        }
    }

    // Closes the row with the optional totals and the overall result. As in leadingCells, the
    // detailed form spans three rows and is written once per block.
    void totalCells(ReportFile& file, const Listed& s, const QString& colour, bool detailed) const
    {
        // The bgcolor quote is left open here too; each cell below closes it before adding its
        // class.
        const QString open = (detailed ? QStringLiteral("<td align=\"center\" rowspan=\"3\" bgcolor=\"")
                                       : QStringLiteral("<td align=\"center\" bgcolor=\""))
                             + colour;
        const QString& f = m_ctx.sFormat;
        if (m_layout.totals)
            file.lines({
                open + QStringLiteral("\" class=\"Normal\">") + Fmt(s.total, f) + QStringLiteral("</td>"),
                open + QStringLiteral("\" class=\"Normal\">") + Fmt(s.subTotal, f) + QStringLiteral("</td>"),
                open + QStringLiteral("\" class=\"Normal\">") + Fmt(s.streichTotal, f) + QStringLiteral("</td>"),
            });
        file.line(open + QStringLiteral("\" class=\"NormalFett\">") + Fmt(s.resultat, f) + QStringLiteral("</td>"));
    }

    void simpleBlock(ReportFile& file, const Listed& s, const QString& colour) const
    {
        file.line(QStringLiteral("<tr>"));
        leadingCells(file, s, colour, false);
        columnCells(file, s, colour, [this](const Result& r) { return resultText(r, m_ctx.sFormat, false); });
        totalCells(file, s, colour, false);
        file.line(QStringLiteral("</tr>"));
    }

    // Three table rows per shooter: category and percentage, calculated result with marks, and the
    // unscaled resultat. Rows two and three hold exercise cells alone, because the leading and
    // total cells of the first row reach down over them.
    void detailedBlock(ReportFile& file, const Listed& s, const QString& colour) const
    {
        file.line(QStringLiteral("<tr>"));
        leadingCells(file, s, colour, true);
        columnCells(file, s, colour, categoryText);
        totalCells(file, s, colour, true);
        file.lines({QStringLiteral("</tr>"), QStringLiteral("<tr>")});
        columnCells(file, s, colour, [this](const Result& r) { return resultText(r, m_ctx.sFormat, true); });
        file.lines({QStringLiteral("</tr>"), QStringLiteral("<tr>")});
        columnCells(file, s, colour, [](const Result& r) { return Fmt(r.resultat, QStringLiteral("0")); });
        file.line(QStringLiteral("</tr>"));
    }

    // Appends the section figures under the list, one row per figure and one cell per exercise
    // column. The caller must make sure m_listed is not empty, since the section is taken from its
    // last entry.
    void sectionAverageBlock(ReportFile& file)
    {
        // Registered shooters of the last listed shooter's section, per exercise.
        std::map<int, db::Value> registered;
        // Later rows overwrite earlier ones, and the ids come in descending order, so the lowest
        // meldeID wins: with id 9 holding 12 and id 4 holding 10 for the same exercise, 10 is
        // shown.
        for (const db::Row& r : m_conn.query(QStringLiteral("SELECT uebungID, anzahl FROM meldungen WHERE sektionID = ?"
                                                            " ORDER BY meldeID DESC"),
                                             {m_listed.back().sektionID}))
            registered[int(r.at(0).toInt())] = r.at(1);
        const QString n = QString::number(m_n);
        file.lines({
            QStringLiteral("<tr>"),
            QStringLiteral("<td colspan=\"") + n + QStringLiteral("\">&nbsp;</td>"),
            QStringLiteral("</tr>"),
            QStringLiteral("<tr><td colspan=\"") + n + QStringLiteral("\" height=\"16\" class=\"Normal10\">Sektionsdurchschnitt</td></tr>"),
            QStringLiteral("<tr><td colspan=\"") + n + QStringLiteral("\" height=\"16\"><hr size=\"1\"></td></tr>"),
        });
        const QString f3 = QStringLiteral("0.000");
        // Each entry pairs a label with the function that renders its figure for a column. The
        // lambdas capture locals by reference, which holds because they are called before this
        // method returns.
        const struct {
            const char* label;
            std::function<QString(const Column&)> value;
        } rows[] = {
            {"Moyenne de section", [&](const Column& c) { return Fmt(c.sektion, f3); }},
            {"Nombre de tireurs inscrits",
             [&](const Column& c) {
                 // Looked up by exercise alone, so two columns that differ just in their factor
                 // show the same count. An exercise without a registration gives a blank cell
                 // instead of a zero.
                 const auto it = registered.find(c.uebungID);
                 return it == registered.end() ? QString() : Stored(it->second);
             }},
            {"Nombre de tireuts", [](const Column& c) { return Stored(c.anzschuetzen); }},
            {"Nombre de résultats obligatoires", [](const Column& c) { return Stored(c.anzPflicht); }},
            {"Somme des résultats obligatoires", [&](const Column& c) { return Fmt(c.sumPflicht, f3); }},
            {"Nombre de résultats obligatoires minimum", [](const Column& c) { return Stored(c.anzmin); }},
            {"Somme des résultats facultatifs", [&](const Column& c) { return Fmt(c.sumNoPflicht, f3); }},
            {"Pourcentage des résultats facultatifs", [](const Column& c) { return Stored(c.proNoPflicht); }},
        };
        bool first = true;
        for (const auto& row : rows) {
            file.line(QStringLiteral("<tr>"));
            // Spans the five leading columns, which puts the figures below their exercises. The
            // labels are plain char literals with accents, so they are decoded explicitly as
            // UTF-8.
            file.line(QStringLiteral("<td colspan=\"5\" height=\"16\" class=\"Normal\">") + QString::fromUtf8(row.label)
                      + QStringLiteral("</td>"));
            for (const Column& c : m_columns)
                file.line(QStringLiteral("<td align=\"center\" height=\"16\" class=\"Normal\">") + row.value(c)
                          + QStringLiteral("</td>"));
            // A filler beside the figures, written with the first row because its rowspan covers
            // all eight. Adding or removing an entry in rows means changing that rowspan too.
            if (first)
                file.line(QStringLiteral("<td align=\"center\" colspan=\"4\" rowspan=\"8\" height=\"16\" class=\"Normal\">&nbsp;</td>"));
            first = false;
            file.line(QStringLiteral("</tr>"));
        }
    }

    db::Connection& m_conn;
    const evaluation::AuswertungContext& m_ctx;
    // A reference to one of the two constant layouts above, which last as long as the program.
    const Layout& m_layout;
    std::vector<Column> m_columns;
    std::map<QString, int> m_columnOf;
    std::vector<Listed> m_listed;
    int m_n = 0;
    bool m_wohnort = false;
    bool m_schtyp = false;
};

} // namespace

// The list with the three total columns, showing results whether or not the section is registered.
// The return value is false when the run has no exercise columns.
bool WriteRangliste(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    return Writer(conn, ctx, kMultiProgramme).write();
}

// The narrower list without totals. The detailed or simple row form still comes from the context,
// so both forms exist here as well.
bool WriteRanglisteEinfach(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    return Writer(conn, ctx, kSimple).write();
}

} // namespace reports
