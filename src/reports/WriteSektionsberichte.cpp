/*
 * Writes one HTML file per section, with a table of its shooters for each exercise and, where the
 * profile asks for it, the section's average beneath. The same code serves the full evaluation and
 * the day list; a non-null day parameter narrows the rows and switches off several profile
 * options. Sections, options, exercises and result rows are read up front into maps keyed by
 * section and exercise, and the section loop then renders from them. The averages are the
 * exception: they are computed section by section inside the loop, on a copy of the run context
 * whose section is changed each time. The files are saved one by one and the last one is shown at
 * the end.
 */
#include "reports/WriteSektionsberichte.h"

#include "app/Converters.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/SectionAverage.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ReportCommands.h"
#include "platform/browser/ReportPane.h"
#include "platform/ui/UiServices.h"
#include "mainwindow/WindowRunHost.h"
#include "mainwindow/frmmirel.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"
#include "reports/WriteEinzelrangliste.h"

#include <map>

namespace reports {

// A section without a league is left out by the inner join, while a missing secondary league
// merely leaves ligaSek empty. With selectedOnly a section needs a shooter marked with zufall 1200
// in rangierung, otherwise one with a result. Each variant also supplies the bracket that closes
// the subquery.
std::vector<SectionReportEntry> sectionsWithResults(db::Connection& conn, bool selectedOnly)
{
    std::vector<SectionReportEntry> out;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT s.sektionID, s.description, s.verein, l.description, l2.description"
                            " FROM sektion s INNER JOIN liga l ON l.ligaID = s.ligaID"
                            " LEFT JOIN liga l2 ON l2.ligaID = s.ligaSekID"
                            " WHERE s.sektionID IN (SELECT sc.sektionID FROM schuetzen sc")
             + (selectedOnly ? QStringLiteral("  INNER JOIN rangierung r ON r.UserID = sc.UserID WHERE r.zufall = 1200)")
                             : QStringLiteral("  INNER JOIN resultat_auswertung ra ON ra.userID = sc.UserID)"))
             + QStringLiteral(" ORDER BY s.description, s.sektionID"))) {
        SectionReportEntry e;
        e.sektionID = r.at(0).toInt();
        e.description = r.at(1).toString();
        e.verein = r.at(2).toString();
        e.liga = r.at(3).toString();
        e.ligaSek = r.at(4).toString();
        // Counts from 1 in the sorted order. It becomes the end of the file name, so two sections
        // whose names clean to the same text still get different files; sektionID in the sort
        // settles equal names.
        e.number = int(out.size()) + 1;
        out.push_back(e);
    }
    return out;
}

QString sectionReportBase(const QString& verein, const QString& description, int number, bool statistics)
{
    // mid(7, 2) takes the eighth and ninth characters of verein and gives less or nothing when the
    // text is shorter. With verein "1234567AB", description "Berg" and number 3 the name is
    // "ABBerg3", or "ABBergStat3" for the statistics, provided CleanFileName leaves the parts as
    // they are.
    return CleanFileName(verein.mid(7, 2)) + CleanFileName(description)
           + (statistics ? QStringLiteral("Stat") : QString()) + QString::number(number);
}

namespace {

// The options of the profile's row of an exercise (its first row when it has several).
struct ExerciseOptions {
    bool auswsektion = false, sk = false, auswSekundar = false;
    bool effektiv = false, flagSport = false, sumFlag = false, divmin = false;
};

// The protocol list of the main window; lines are only counted without one (benchmarks).
class ProtocolOfWindow : public evaluation::Protocol {
public:
    // Does nothing on purpose of the list: averages are computed for many sections in one run, and
    // a clear request must not remove the lines collected so far.
    void clearProtocol() override {}
    void addProtocolLine(const QString& line) override
    {
        if (gfrmmirel)
            mainwindow::addProtocolLine(*gfrmmirel, line);
    }
};

// One opening tag per column, in the order of the headings and the row cells. The first two have
// no inner div, and sectionCell relies on that when it closes a cell, so reordering them means
// adapting its test too.
const char* const kOpen[9] = {
    "<td class=\"Normal\" width=\"40\">",
    "<td class=\"Normal\">",
    "<td class=\"Normal\" width=\"50\"><div align=\"center\">",
    "<td class=\"Normal\" width=\"70\"><div align=\"center\">",
    "<td class=\"Normal\" width=\"50\"><div align=\"center\">",
    "<td class=\"Normal\" width=\"100\"><div align=\"center\">",
    "<td class=\"Normal\" width=\"50\"><div align=\"center\">",
    "<td class=\"Normal\"><div align=\"left\">",
    "<td class=\"Normal\" width=\"10\"><div align=\"right\">",
};

// The column must lie between 0 and 8, since it indexes the table above unchecked. The content is
// taken as markup.
QString sectionCell(int column, const QString& content)
{
    return QString::fromLatin1(kOpen[column]) + content
           + (column < 2 ? QStringLiteral("</td>") : QStringLiteral("</div></td>"));
}

// The span equals the nine columns of kOpen.
void rule9(ReportFile& file)
{
    file.lines({QStringLiteral("<tr>"), QStringLiteral("<td colspan=\"9\">"), QStringLiteral("<hr size=\"1\">"),
                QStringLiteral("</td>"), QStringLiteral("</tr>")});
}

} // namespace

bool WriteSektionsberichte(db::Connection& conn, const evaluation::AuswertungContext& runContext)
{
    // A null day parameter selects the full evaluation.
    return WriteSectionReports(conn, runContext, nullptr);
}

namespace {

// The day list's distinction: crown, card or both; nothing otherwise.
QString sectionDayDistinction(const db::Value& kranz, const db::Value& karte)
{
    // Unlike AwardMarks in the full report, this looks at two flags and leaves akarte out.
    const bool co = IsTrue(kranz), ca = IsTrue(karte);
    if (co && ca)
        return QStringLiteral("CO+CA");
    if (co)
        return QStringLiteral("CO");
    if (ca)
        return QStringLiteral("CA");
    return QString();
}

} // namespace

bool WriteSectionReports(db::Connection& conn, const evaluation::AuswertungContext& runContext,
                         const SectionDayParams* day)
{
    const int auswID = currentAuswID;
    // A copy, because the section is replaced for each average and the caller's context must stay
    // as it was.
    evaluation::AuswertungContext ctx = runContext;

    // These values stay in force when the profile row is not found.
    QString profile;
    bool wohnort = false, schtyp = false, tiefschuss = false;
    qint64 stellen = 0;
    if (const auto p = conn.queryOne(
            QStringLiteral("SELECT description, wohnort, schtyp, tiefschuss, stellen FROM auswertung WHERE auswID = ?"),
            {auswID})) {
        profile = p->at(0).toString();
        wohnort = IsTrue(p->at(1));
        schtyp = IsTrue(p->at(2));
        tiefschuss = IsTrue(p->at(3));
        stellen = p->at(4).toInt();
    }
    // The day list shows the weapon instead of the course and has no low-shot column. This has to
    // come before the copying below and before the headings, which both test these flags.
    if (day)
        schtyp = tiefschuss = false;
    // Results are formatted with the decimals stored in the profile, not with the format carried
    // by the context.
    const QString sFormat = evaluation::formatForDecimals(stellen);

    const std::vector<SectionReportEntry> sections = sectionsWithResults(conn, day != nullptr);
    // Leaves before a file is opened or a value is changed; false tells the caller that there was
    // nothing to report.
    if (sections.empty()) {
        ShowNoReport();
        return false;
    }
    // Stands ahead of the query that reads ra.tiefschuss, and must stay there, because the rows
    // are held in memory from then on.
    if (tiefschuss)
        CopyTiefschuss(conn, auswID);

    std::map<qint64, ExerciseOptions> options;
    // Read from the highest subID down, so that a later assignment overwrites an earlier one and
    // the lowest row wins. With rows 11 and 14 for one exercise, 14 is stored first and then
    // replaced by 11.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT uebungID, auswsektion, sk, auswSekundar, effektiv, flagSport, sumFlag, divmin"
                            " FROM subauswertung WHERE auswID = ? ORDER BY subID DESC"),
             {auswID}))
        options[r.at(0).toInt()] = {IsTrue(r.at(1)), IsTrue(r.at(2)), IsTrue(r.at(3)), IsTrue(r.at(4)),
                                    IsTrue(r.at(5)), IsTrue(r.at(6)), IsTrue(r.at(7))};
    bool anyAverage = false;
    bool anyStrength = false;
    // Strength classes matter only together with an average, so sk alone does not cause the second
    // calculation line to be read.
    for (const auto& [id, o] : options) {
        anyAverage = anyAverage || o.auswsektion;
        anyStrength = anyStrength || (o.auswsektion && o.sk);
    }
    // These texts are the same for the whole profile and are fetched once instead of per section.
    // The day list prints none.
    const QString calculation = anyAverage && !day ? calculationLine(conn, auswID, false) : QString();
    const QString strengthCalculation = anyStrength && !day ? calculationLine(conn, auswID, true) : QString();

    // The exercises of every section and every listed row: two reads for the whole run.
    struct Exercise {
        qint64 uebungID;
        db::Value datum;
        QString description;
        qint64 rows;
    };
    std::map<qint64, std::vector<Exercise>> exercisesOf;
    // The count is the number of result rows, so a shooter with two weapons in an exercise counts
    // twice. Sorting by name here fixes the order of the tables within a report.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT sc.sektionID, ra.uebungID, u.Datum, u.description, Count(ra.userID)"
                            " FROM uebungen u INNER JOIN resultat_auswertung ra ON u.uebungID = ra.uebungID"
                            " INNER JOIN schuetzen sc ON sc.UserID = ra.userID"
                            " GROUP BY sc.sektionID, ra.uebungID, u.Datum, u.description"
                            " ORDER BY sc.sektionID, u.description, ra.uebungID")))
        exercisesOf[r.at(0).toInt()].push_back({r.at(1).toInt(), r.at(2), r.at(3).toString(), r.at(4).toInt()});
    std::map<std::pair<qint64, qint64>, std::vector<db::Row>> rowsOf; // section, exercise
    // The sort order of the query is the row order in the report, since rows are appended to their
    // section and exercise as they come. The day list always has the zufall condition, so its own
    // filter can be added with AND, and its values are bound in the same call. Rendering reads the
    // cells by position, so a new column belongs at the end.
    for (db::Row& r : conn.query(
             QStringLiteral("SELECT sc.sektionID, ra.uebungID, r.rang, sc.namen, sc.vorname, ra.resultatber, sc.geb,"
                            " a.kurz, g.description, ra.kranz, ra.karte, ra.akarte, k.description, sc.b, sc.ssv,"
                            " ra.oldwert, sc.Ort, sc.typ, ra.tiefschuss"
                            " FROM resultat_auswertung ra INNER JOIN gewehr g ON g.gewehrID = ra.gewehrID"
                            " INNER JOIN schuetzen sc ON sc.UserID = ra.userID"
                            " INNER JOIN sektion k ON k.sektionID = sc.sektionID"
                            " INNER JOIN altersstufen a ON a.alterID = sc.alterskatid"
                            " INNER JOIN rangierung r ON r.UserID = ra.userID")
             + (!day ? QStringLiteral(" ORDER BY sc.sektionID, ra.uebungID, r.rang, ra.gewehrID")
                    : QStringLiteral(" WHERE r.zufall = 1200")
                          + (day->rows.sql.isEmpty() ? QString() : QStringLiteral(" AND ") + day->rows.sql)
                          + (day->rankOrder
                                 ? QStringLiteral(" ORDER BY sc.sektionID, ra.uebungID, r.rang, ra.userID, ra.gewehrID")
                                 : QStringLiteral(" ORDER BY sc.sektionID, ra.uebungID, sc.namen COLLATE VANTREL_SORT,"
                                                  " sc.vorname COLLATE VANTREL_SORT, ra.userID, ra.gewehrID"))),
             day ? day->rows.values : db::Params{}))
        rowsOf[{r.at(0).toInt(), r.at(1).toInt()}].push_back(std::move(r));

    ProtocolOfWindow protocol;
    const ReportLogo logo = GetReportLogo();
    QString last;
    // The order and the numbers come from sectionsWithResults, so the section with the last name
    // is the one shown at the end.
    for (const SectionReportEntry& s : sections) {
        ReportFile file = OpenReportFile(sectionReportBase(s.verein, s.description, s.number, false));
        WriteReportHead(file, {styles::Normal, styles::Normal10, styles::NormalFettAt10, styles::GrossFett});
        Write680Header(file, logo,
                       QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\">&nbsp;&nbsp;")
                           + Html(profile)
                           + (day ? QStringLiteral("&nbsp;&nbsp;&nbsp;<br>Liste de jour date: ") + Html(day->dayText)
                                  : QString())
                           + QStringLiteral("&nbsp;&nbsp;&nbsp;<br>Evaluation groupée&nbsp;&nbsp;&nbsp;<br>"
                                            "<span class=\"NormalFett\">Section: ")
                           + Html(s.description) + QStringLiteral("</span>&nbsp;&nbsp;&nbsp;</td>"));
        for (const Exercise& e : exercisesOf[s.sektionID]) {
            file.lines({
                QStringLiteral("<tr>"),
                QStringLiteral("<td>"),
                QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#FFFFFF\">"),
                QStringLiteral("<tr>"),
                QStringLiteral("<td colspan=\"9\" class=\"Normal10\">") + Html(e.description) + QLatin1Char(' ')
                    + DateText(e.datum) + QStringLiteral("</td>"),
                QStringLiteral("</tr>"),
            });
            rule9(file);
            file.line(QStringLiteral("<tr>"));
            // The texts follow the same conditions as the cells below; a changed condition has to
            // be changed in both places. The rank head is blank for a day list sorted by name.
            const QString heads[9] = {
                !day || day->rankOrder ? QStringLiteral("Rang") : QStringLiteral("&nbsp;"),
                day ? QStringLiteral("Sch&uuml;tze") : QStringLiteral("Tireur"),
                QStringLiteral("Points"),
                QStringLiteral("Année de naissance"),
                QStringLiteral("Catégorie d'âge"),
                schtyp ? QStringLiteral("Cours") : QStringLiteral("Arme"),
                QStringLiteral("Distinc- tion"),
                wohnort ? QStringLiteral("Localité") : QStringLiteral("Section"),
                tiefschuss ? QStringLiteral("&nbsp;T") : QStringLiteral("&nbsp;"),
            };
            for (int c = 0; c < 9; ++c)
                file.line(sectionCell(c, heads[c]));
            file.line(QStringLiteral("</tr>"));
            rule9(file);

            // The section's average in the exercise, computed for it where the exercise asks.
            const auto o = options.find(e.uebungID);
            const bool average = o != options.end() && o->second.auswsektion;
            if (average) {
                // Narrows the calculation to the section being written.
                ctx.auswSektion = int(s.sektionID);
                // Stores the section's number of result rows for this exercise, for example 14,
                // ahead of the calculation. Day lists and field shooting leave the column
                // untouched.
                if (o->second.sk && !ctx.fieldShooting && !day)
                    conn.execute(QStringLiteral("UPDATE sektion SET durchschnitt = ? WHERE sektionID = ?"),
                                 {e.rows, s.sektionID});
                // Made anew for each exercise, so that no flag from the one before carries over.
                evaluation::SectionAverageCall call;
                call.Auswerten = true;
                call.uebungID = int(e.uebungID);
                call.effektiv = o->second.effektiv;
                call.flagSport = o->second.flagSport;
                call.sumFlag = o->second.sumFlag;
                call.divmin = o->second.divmin;
                call.sKlasse = o->second.sk;
                call.bSekundaer = o->second.auswSekundar;
                evaluation::CreateSektionsdurchschnitt(conn, ctx, protocol, call);
            }

            RowColours colour(kRowWhite);
            // A running number within the section, not the overall rank, which merely sorts the
            // rows. Overall ranks 4, 9 and 9 therefore appear as 1, 2 and 3.
            int position = 0;
            for (const db::Row& r : rowsOf[{s.sektionID, e.uebungID}]) {
                QString last9;
                // The last column has two uses: the low shot when the profile asks for it, blank
                // for NULL or 0, and otherwise a "B" for shooters with both b and ssv set.
                if (tiefschuss) {
                    if (!r.at(18).isNullOrEmpty() && r.at(18).toDouble() != 0)
                        last9 = Stored(r.at(18));
                } else if (IsTrue(r.at(13)) && IsTrue(r.at(14))) {
                    last9 = QStringLiteral("B");
                }
                file.line(QStringLiteral("<tr bgcolor=\"") + colour.current() + QStringLiteral("\">"));
                // The position is increased inside this expression, so it does not advance in a
                // day list sorted by name, where the cell stays blank.
                file.lines({
                    sectionCell(0, !day || day->rankOrder ? QString::number(++position) : QStringLiteral("&nbsp;")),
                    sectionCell(1, ShortHtml(r.at(3).toString() + QLatin1Char(' ') + r.at(4).toString(), 40)),
                    sectionCell(2, ResultWithOldwert(r.at(5), r.at(15), sFormat)),
                    sectionCell(3, Year(r.at(6))),
                    sectionCell(4, Html(r.at(7).toString())),
                    sectionCell(5, Html((schtyp ? r.at(17) : r.at(8)).toString())),
                    sectionCell(6, day ? sectionDayDistinction(r.at(9), r.at(10))
                                : AwardMarks(IsTrue(r.at(9)), IsTrue(r.at(10)), IsTrue(r.at(11)))),
                    sectionCell(7, wohnort ? Html(r.at(16).toString()) : ShortHtml(r.at(12).toString(), 28)),
                    sectionCell(8, last9),
                    QStringLiteral("</tr>"),
                });
                colour.next();
            }
            file.lines({QStringLiteral("</table>"), QStringLiteral("</td>"), QStringLiteral("</tr>")});

            // Written after the shooters' table has been closed, using the average computed above
            // for the same section and exercise.
            if (average) {
                const bool sk = o->second.sk;
                // With auswSekundar the section is shown under its secondary league; the day list
                // keeps to the primary one.
                const QString league = o->second.auswSekundar && !day ? s.ligaSek : s.liga;
                // The indent is added outside Html, because escaping would turn the non-breaking
                // spaces into visible text. The line matches the kind of average, with or without
                // strength classes.
                WriteSectionReportAverage(file, conn, s.sektionID, e.uebungID, sk, league,
                                          day ? QString()
                                              : QStringLiteral("&nbsp;").repeated(22)
                                                    + Html(sk ? strengthCalculation : calculation));
            }
            file.lines({QStringLiteral("<tr>"), QStringLiteral("<td height=\"25\" class=\"NormalFett\">&nbsp;</td>"),
                        QStringLiteral("</tr>")});
        }
        // The page is completed and saved inside the loop, since the next section opens a file of
        // its own.
        file.lines({QStringLiteral("</table>"), QStringLiteral("</body>"), QStringLiteral("</html>")});
        file.save();
        last = file.path();
    }
    ui::Ui().processEvents();
    // The path is not empty at this point, because a run without sections has returned earlier.
    ShowReport(last, true);
    return true;
}

} // namespace reports
