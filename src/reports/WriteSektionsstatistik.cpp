/*
 * Writes one statistics page per section with results and then shows the last one. The labels, the
 * settings and the figures are prepared once for the whole run; the loop copies the shared scope,
 * sets the section's id in it and passes it with the same data to the writers. Both checks come
 * before the first file is opened, so a run without results or sections creates none.
 */
#include "reports/WriteSektionsstatistik.h"

#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ReportCommands.h"
#include "mainwindow/frmmirel.h"
#include "platform/browser/ReportPane.h"
#include "platform/ui/UiServices.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"
#include "reports/WriteSektionsberichte.h"

namespace reports {

// Supplies the French labels for the statistics. The quota labels begin with a space because it is
// part of the text.
StatisticsTexts sectionStatisticsTexts()
{
    StatisticsTexts t;
    t.crowns = QStringLiteral("Distinctions (couronnes)");
    t.cards = QStringLiteral("Distinctions (Cartes)");
    t.specialCards = QStringLiteral("Distinctions (Cartes spécial)");
    t.crownQuota = QStringLiteral(" Quote de distinction: ");
    t.cardQuota = QStringLiteral(" Quote de distinction: ");
    t.with = QStringLiteral("avec");
    t.shooters = QStringLiteral("Total des tireurs");
    t.programmeCartridges = QStringLiteral("Total des munitions utilisées par programme");
    t.trialCartridges = QStringLiteral("Total des munitions, coups d'essai");
    t.allCartridges = QStringLiteral("Total des munisions untilisées");
    return t;
}

bool WriteSektionsstatistik(db::Connection& conn, const evaluation::AuswertungContext& ctx)
{
    // Every check before the first file.
    if (conn.scalar(QStringLiteral("SELECT Count(*) FROM resultat_auswertung")).toInt() == 0) {
        ui::Ui().msgBox(QStringLiteral("Pas de résultats disponibles!"), ui::Icon::Information, ui::Buttons::OK,
                        ui::Answer::None, ui::kAppTitle);
        return false;
    }
    const std::vector<SectionReportEntry> sections = sectionsWithResults(conn);
    if (sections.empty()) {
        // Results can exist without a listed section, for example when their sections have no
        // existing league; then the pane is blanked instead of a message being shown.
        ShowNoReport();
        return false;
    }

    StatisticsScope scope = statisticsScope(conn, ctx);
    // Set on the shared scope before the loop, so that each section's copy carries the texts and
    // the flag.
    scope.texts = sectionStatisticsTexts();
    scope.closeExerciseTables = true;
    const StatisticsData data = loadStatisticsData(conn, scope, true);

    const ReportLogo logo = GetReportLogo();
    QString last;
    for (const SectionReportEntry& s : sections) {
        // The running number in the name keeps two sections of the same club number and name from
        // writing to the same file.
        ReportFile file = OpenReportFile(sectionReportBase(s.verein, s.description, s.number, true));
        WriteReportHead(file, {styles::Normal, styles::Normal10, styles::NormalFett, styles::NormalFett10,
                               styles::GrossFett, styles::kursivNormal});
        // The heading cell spans two lines of the file.
        Write680Header(file, logo,
                       QStringLiteral("<td class=\"Normal10\" valign=\"bottom\" align=\"right\"><br> ")
                           + Html(ctx.auswDescription)
                           + QStringLiteral(" &nbsp;&nbsp;&nbsp;<br>\r\n<span class=\"NormalFett10\">Section: ")
                           + Html(s.description) + QStringLiteral("</span> &nbsp;&nbsp;&nbsp;</td>"));
        contentStart(file, ctx.auswDescription);
        // A fresh copy per section leaves the shared scope without a section id, so nothing
        // carries over to the next page.
        StatisticsScope section = scope;
        section.sektionID = s.sektionID;
        writeDistinctions(file, section, data);
        writeParticipation(file, conn, section, data);
        file.lines({QStringLiteral("</table>"), QStringLiteral("</body>"), QStringLiteral("</html>")});
        // Saved inside the loop, so each page is complete before the next file is opened.
        file.save();
        last = file.path();
    }
    ui::Ui().processEvents();
    // last is set by now, as an empty section list has already returned.
    ShowReport(last, true);
    return true;
}

} // namespace reports
