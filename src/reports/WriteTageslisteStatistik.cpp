/*
 * Writes the day's statistics, either one page over all sections or one page per section. Both
 * writers first run the same checks, which refuse with a message before anything is marked, and
 * then mark the chosen day. A scope carrying the mark condition then goes to the shared statistics
 * blocks, so the counts here are not computed by code of their own. The data is loaded once per
 * run, after the marks are set, since the condition tests them.
 */
#include "reports/WriteTageslisteStatistik.h"

#include "evaluation/EvaluationState.h"
#include "platform/ui/UiServices.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"
#include "reports/WriteSektionsberichte.h"
#include "reports/WriteSektionsstatistik.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ReportCommands.h"
#include "mainwindow/frmmirel.h"
#include "platform/browser/ReportPane.h"

namespace reports {

// Starts from the statistics report's texts and overrides some of them, so a text that is not set
// here keeps its default.
StatisticsTexts dayStatisticsTexts()
{
    StatisticsTexts t;
    t.crowns = QStringLiteral("Distinctions (couronnes)");
    t.cards = QStringLiteral("Distinctions (Cartes)");
    t.crownQuota = QStringLiteral(" Quote de Distinction: ");
    t.cardQuota = QStringLiteral(" Quote de distinction: ");
    t.with = QStringLiteral("avec");
    return t;
}

namespace {

// Returns false so that a check can show its message and leave in one statement.
bool refuse(const QString& text)
{
    ui::Ui().msgBox(text, ui::Icon::Information, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    return false;
}

// Every check before the marks and the file; the profile is the run's. Then the day's marks.
bool checkAndMark(db::Connection& conn, const DayListChoice& choice, const QString& noRows)
{
    // The work table is counted without an evaluation id, so any row in it passes; the second
    // check is tied to currentAuswID.
    if (conn.scalar(QStringLiteral("SELECT Count(*) FROM resultat_auswertung")).toInt() == 0)
        return refuse(noRows);
    if (conn.scalar(QStringLiteral("SELECT Count(*) FROM subauswertung WHERE auswID = ?"), {currentAuswID}).toInt() == 0)
        return refuse(QStringLiteral("Pas de programme attaché!"));
    markDay(conn, choice.day, currentAuswID, true);
    return true;
}

// The blocks of the day lists over the marked rows.
StatisticsScope dayScope(db::Connection& conn, const evaluation::AuswertungContext& ctx, const StatisticsTexts& texts)
{
    StatisticsScope scope = statisticsScope(conn, ctx);
    scope.texts = texts;
    // The condition has one placeholder and rowValues one value. They are bound in order, so a
    // change to one needs the same change to the other.
    scope.rowCondition = QStringLiteral("ra.zufall = ?");
    scope.rowValues = {1200};
    scope.closeExerciseTables = true;
    scope.specialCards = false;
    scope.splitExerciseHeading = true;
    return scope;
}

} // namespace

bool WriteTageslisteSektionsstatistik(db::Connection& conn, const evaluation::AuswertungContext& ctx,
                                      const DayListChoice& choice)
{
    if (!checkAndMark(conn, choice, QStringLiteral("Pas de résultats existant!")))
        return false;
    const std::vector<SectionReportEntry> sections = sectionsWithResults(conn, true);
    // The marks are already set at this point and stay, although no page is written.
    if (sections.empty()) {
        ShowNoReport();
        return false;
    }
    const StatisticsScope scope = dayScope(conn, ctx, sectionStatisticsTexts());
    // Read once with the sections kept; the loop hands the same data to every page instead of
    // querying per section.
    const StatisticsData data = loadStatisticsData(conn, scope, true);
    const ReportLogo logo = GetReportLogo();
    QString last;
    for (const SectionReportEntry& s : sections) {
        ReportFile file = OpenReportFile(sectionReportBase(s.verein, s.description, s.number, true));
        WriteReportHead(file, {styles::Normal, styles::Normal10, styles::NormalFett, styles::NormalFett10,
                               styles::GrossFett, styles::kursivNormal});
        // The heading cell spans two lines of the file.
        Write680Header(file, logo,
                       QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\"><br> ")
                           + Html(ctx.auswDescription) + QStringLiteral(" &nbsp;&nbsp;&nbsp;<BR>Liste de jour date: ")
                           + Html(choice.day.text) + QStringLiteral(" &nbsp;&nbsp;&nbsp;<br>\r\n<span class=\"NormalFett10\">Section: ")
                           + Html(s.description) + QStringLiteral("</span> &nbsp;&nbsp;&nbsp;</td>"));
        contentStart(file, ctx.auswDescription);
        // A copy per page: the shared scope stays without a section, and the copy's section is
        // what narrows the counts.
        StatisticsScope section = scope;
        section.sektionID = s.sektionID;
        writeDistinctions(file, section, data);
        writeParticipation(file, conn, section, data);
        file.lines({QStringLiteral("</table>"), QStringLiteral("</body>"), QStringLiteral("</html>")});
        file.save();
        last = file.path();
    }
    ui::Ui().processEvents();
    // Every page is saved inside the loop, but the pane shows just the last one written.
    ShowReport(last, true);
    return true;
}

bool WriteTageslisteStatistik(db::Connection& conn, const evaluation::AuswertungContext& ctx,
                              const DayListChoice& choice)
{
    if (!checkAndMark(conn, choice, QStringLiteral("Keine Resultate vorhanden!")))
        return false;
    const StatisticsScope scope = dayScope(conn, ctx, dayStatisticsTexts());

    const ReportLogo logo = GetReportLogo();
    ReportFile file = OpenReportFile(ctx.auswDescription);
    // The heading keeps the text for all sections when the evaluation's section id matches no row.
    QString section = scope.texts.allSections;
    if (const auto s = conn.queryOne(QStringLiteral("SELECT description FROM sektion WHERE sektionID = ?"),
                                     {ctx.auswSektion}))
        section = s->at(0).toString();
    WriteReportHead(file, standardClasses() << styles::kursivNormal);
    Write680Header(file, logo,
                   QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\"><br> ")
                       + Html(ctx.auswDescription) + QStringLiteral(" &nbsp;&nbsp;&nbsp;<br>Liste de jour date: ")
                       + Html(choice.day.text) + QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;<br>Section(s): ")
                       + Html(section) + QStringLiteral(" &nbsp;&nbsp;&nbsp;</td>"));
    contentStart(file, ctx.auswDescription);
    const StatisticsData data = loadStatisticsData(conn, scope, false);
    writeDistinctions(file, scope, data);
    writeParticipation(file, conn, scope, data);
    file.line(QStringLiteral("</table>"));
    FinishReport(file);
    return true;
}

} // namespace reports
