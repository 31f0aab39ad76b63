#include "reports/WriteTageslisteStatistik.h"

#include "evaluation/EvaluationState.h"
#include "platform/ui/UiServices.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"

namespace reports {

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

bool WriteTageslisteStatistik(db::Connection& conn, const evaluation::AuswertungContext& ctx,
                              const DayListChoice& choice)
{
    auto refuse = [](const QString& text) {
        ui::Ui().msgBox(text, ui::Icon::Information, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
        return false;
    };
    // Every check before the marks and the file; the profile is the run's.
    if (conn.scalar(QStringLiteral("SELECT Count(*) FROM resultat_auswertung")).toInt() == 0)
        return refuse(QStringLiteral("Keine Resultate vorhanden!"));
    if (conn.scalar(QStringLiteral("SELECT Count(*) FROM subauswertung WHERE auswID = ?"), {currentAuswID}).toInt() == 0)
        return refuse(QStringLiteral("Pas de programme attaché!"));

    markDayResults(conn, choice.day, currentAuswID);

    StatisticsScope scope = statisticsScope(conn, ctx);
    scope.texts = dayStatisticsTexts();
    scope.rowCondition = QStringLiteral("ra.zufall = ?");
    scope.rowValues = {1200};
    scope.closeExerciseTables = true;
    scope.specialCards = false;
    scope.splitExerciseHeading = true;

    const ReportLogo logo = GetReportLogo();
    ReportFile file = OpenReportFile(ctx.auswDescription);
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
    file.lines({
        QStringLiteral("<tr>"),
        QStringLiteral("<td>"),
        QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#FFFFFF\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"11\" class=\"Normal10\">") + Html(ctx.auswDescription) + QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"9\">"),
        QStringLiteral("<hr size=\"1\">"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td colspan=\"9\">&nbsp;</td>"),
        QStringLiteral("</tr>"),
    });
    const StatisticsData data = loadStatisticsData(conn, scope, false);
    writeDistinctions(file, scope, data);
    writeParticipation(file, conn, scope, data);
    file.line(QStringLiteral("</table>"));
    FinishReport(file);
    return true;
}

} // namespace reports
