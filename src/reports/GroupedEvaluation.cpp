#include "reports/GroupedEvaluation.h"

#include "app/AppState.h"
#include "evaluation/EvaluationRun.h"
#include "evaluation/EvaluationState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WindowRunHost.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/ui/UiServices.h"
#include "reports/EvaluateCommand.h"
#include "reports/ReportFrame.h"
#include "reports/ReportState.h"

#include <QTreeWidget>

namespace reports {

namespace {

constexpr int kSingleProgramme = 2;

QString groupedFailureText(const std::exception& e)
{
    if (const auto* r = dynamic_cast<const ReportError*>(&e))
        return r->message();
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

} // namespace

bool EvaluateGrouped(frmmirel& w)
{
    if (!gConnection) {
        ui::tellTitled(QStringLiteral("Pas de base de données ouvert!"));
        return false;
    }
    if (gEvaluationRunning) {
        ui::tellTitled(QStringLiteral("Une évaluation est déjà en cours!"));
        return false;
    }
    db::Connection& conn = *gConnection;
    mainwindow::WindowRunHost host(w);
    host.clearProtocol();
    host.setHourglass();

    // The profile, and the writer it needs, before anything is touched.
    if (mainwindow::itemCount(w.treAuswertung) == 0) {
        host.restoreCursor();
        ui::tellTitled(QStringLiteral("Pas de profiles d'évaluation disponibles!"));
        return false;
    }
    QTreeWidgetItem* node = mainwindow::selectedItem(w.treAuswertung);
    if (node && !mainwindow::itemKey(node).startsWith(mainwindow::keys::Ausw))
        node = node->parent();
    if (!node) {
        host.restoreCursor();
        ui::tellTitled(QStringLiteral("Choisissez d'abord un profil d'évaluation!"));
        return false;
    }
    const int auswID = int(mainwindow::itemTag(node));
    const bool statistik =
        conn.scalar(QStringLiteral("SELECT statistik FROM auswertung WHERE auswID = ?"), {auswID}).toBool();
    SectionReportWriters* const writers = gSectionReportWriters;
    if (!writers) {
        host.restoreCursor();
        ui::tellTitled(statistik ? QStringLiteral("La statistique par section ne peut pas encore être établie!")
                          : QStringLiteral("Les rapports par section ne peuvent pas encore être établis!"));
        return false;
    }

    // The previous reports go to Archiv first and stay in Reports until the new ones are written; a
    // report that could not be archived stays in Reports.
    QString failure = ArchiveReports();
    const std::vector<HeldReport> previous = failure.isEmpty() ? HoldReports() : std::vector<HeldReport>();
    if (!failure.isEmpty()) {
        LoadReportList();
        host.restoreCursor();
        ui::tellTitled(failure, ui::Icon::Critical);
        return false;
    }
    currentAuswID = auswID;

    bool done = false;
    // The run the press text is asked for, as its transaction leaves the work tables.
    std::optional<evaluation::WorkTablesMark> pressRun;
    {
        GroupedMode grouped;
        ui::Ui().processEvents();
        // The run and its reports in one write transaction: a failure leaves the work tables as
        // they were.
        try {
            const ui::LockedRun locked(evaluation::kRunningText);
            // Another station's lock is waited for with the run's window up and its Cancel heard.
            db::Transaction tx(conn, ui::runEvents);
            if (evaluation::CreateRangierung(conn, kSingleProgramme, w.auswContext, host)) {
                // The last moment a Cancel takes the run back: once its reports are written the
                // run goes through.
                ui::lastCancelPoint();
                done = statistik ? writers->writeSektionsstatistik(conn, w.auswContext)
                                 : writers->writeSektionsberichte(conn, w.auswContext);
                if (done && host.protocolCount() == 0 && !w.auswContext.auswStatistik && gPressDialog)
                    pressRun = evaluation::WorkTablesMark::take(conn);
                tx.commit();
            }
        } catch (const std::exception& e) {
            done = false;
            host.restoreCursor();
            ui::tellTitled(QStringLiteral("Le rapport n'a pas pu être établi: ") + groupedFailureText(e), ui::Icon::Critical);
        }
        host.restoreCursor();
        ui::Ui().processEvents();

        // Success only for written reports and a run that logged nothing; the press file is
        // written per section while the mode is on.
        if (done && host.protocolCount() == 0) {
            mainwindow::addProtocolLine(w, QStringLiteral("Evaluation terminée avec succès!"),
                                        mainwindow::kProtocolSuccess);
            ui::Ui().processEvents();
            if (pressRun && gPressDialog
                && ui::Ui().msgBox(QStringLiteral("Voulez-vous créer un fichier Presse?"), ui::Icon::Information,
                                   ui::Buttons::YesNo, ui::Answer::No, ui::kAppTitle)
                       == ui::Answer::Yes)
                gPressDialog->showPresse(*pressRun);
        } else {
            done = false;
        }
    }

    // The new reports take the place of the previous ones, go to Archiv as well and stay in Reports
    // until the next evaluation.
    failure = done ? DropHeldReports(previous) : QString();
    if (failure.isEmpty())
        failure = ArchiveReports();
    if (done)
        reloadReportList(w);
    if (!failure.isEmpty())
        ui::tellTitled(failure, ui::Icon::Critical);
    return done;
}

void mnuAuswGruppiert_Click(frmmirel& w)
{
    EvaluateGrouped(w);
}

} // namespace reports
