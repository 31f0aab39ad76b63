// The window side of the complete export and import: the host the main window lends them, and
// their menu commands.
#include "app/AppState.h"
#include "exchange/ExchangeState.h"
#include "exchange/ImportProgramme.h"
#include "exchange/ImportSchuetzen.h"
#include "exchange/KomplettExchange.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/OpenDatabase.h"
#include "mainwindow/StatusBar.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/ExerciseState.h"
#include "records/frmZusammen.h"

#include <QComboBox>
#include <QTreeWidget>

namespace exchange {

namespace {

// The import windows in complete mode, the main window's lists.
class KomplettWindowHost : public KomplettHost {
public:
    HandImport importByHand(ExchangeFileKind kind, const QString& path) override
    {
        // The window takes its file from the run and shows no file dialog.
        gKomplettMode = true;
        gImportDatei = path;
        gAnzDatensaetze = 0;
        HandImport done;
        if (kind == ExchangeFileKind::Shooters)
            showImportSchuetzen(&done);
        else
            showImportProgramme(&done);
        gImportDatei.clear();
        gKomplettMode = false;
        return done;
    }
    // Each programme's run took the year it left; the run recounts the categories once at its end.
    void showImported(qint64 uebungID) override { showImportedExercise(uebungID, YearMove()); }
    bool mayMerge(qint64 sourceID, qint64 targetID) override
    {
        gZielUebungID = long(targetID);
        return gfrmmirel && mainwindow::findItemByTag(gfrmmirel->lstUebung, sourceID);
    }
    QString newGroupName(const QString& oldName) override { return askNewGroupName(oldName); }
    void refresh() override
    {
        frmmirel* w = gfrmmirel;
        if (!w)
            return;
        try {
            reloadAfterMerge(*w);
            if (w->lstUebung->topLevelItemCount() == 0) {
                if (StatusPanel* panel = w->stamirel->panel(QStringLiteral("uebung")))
                    panel->setText(QStringLiteral("(Pas de programme de tir)"));
            } else if (const QTreeWidgetItem* selected = mainwindow::selectedItem(w->lstUebung)) {
                LoadGruppen(mainwindow::itemTag(selected));
            }
            MenuStateGruppen();
            ReloadListen();
            // The merges may have moved the shooting year; they recounted for it.
            mainwindow::refreshShootingYear();
        } catch (const db::DbError& e) {
            ui::Ui().msgBox(e.message(), ui::Icon::Information, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
        }
    }
    QWidget* owner() override { return gfrmmirel; }
};

} // namespace

KomplettProtocol runKomplettExport()
{
    KomplettWindowHost host;
    return runKomplettExport(*gConnection, host);
}

KomplettProtocol runKomplettImport()
{
    KomplettWindowHost host;
    if (gfrmmirel)
        gfrmmirel->showPage(6);
    return runKomplettImport(*gConnection, host);
}

} // namespace exchange

void mnuDatExpKomplett_Click()
{
    if (gConnection)
        exchange::runKomplettExport();
}

void mnuDatImpKomplett_Click()
{
    if (gConnection)
        exchange::runKomplettImport();
}
