/*
 * Carries out the two buttons of the multiple-entry window. For the distinctions it saves and
 * reloads the sheet, has each exercise with mfach set judged for the current shooter, and hands
 * the totals to a dialog. The totals, the result text and the go-ahead flag are globals shared
 * with the judging code, so they are reset before a count and read after it. Database errors of
 * either command end as a message box.
 */
#include "printing/AuszeichnungCommands.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "entry/Auszeichnung.h"
#include "entry/EntryState.h"
#include "entry/frmMStandblatt.h"
#include "evaluation/competition/AwardThreshold.h"
#include "mainwindow/MainState.h"
#include "platform/ui/UiServices.h"
#include "printing/PrintingState.h"
#include "printing/StandblattCommands.h"
#include "printing/StandblattDialog.h"
#include "printing/StandblattOptions.h"
#include "printing/frmAuszeichnung.h"
#include "reportengine/Printers.h"

#include <QLineEdit>

namespace printing {

namespace {

void distinction(db::Connection& conn, entry::frmMStandblatt& w)
{
    // These totals are read again after the loop, so a count that began without clearing them
    // could carry over an earlier shooter's figures.
    gAnzKranz = 0;
    gAnzKarte = 0;
    gAnzAKarte = 0;
    gAuszeichnungResultat.clear();
    const qint32 threshold = evaluation::competition::multipleAwardThreshold(conn);
    w.SaveStandblatt();
    // A sheet that was not saved ends the command here, before anything is judged.
    if (!w.bSaveOK)
        return;
    w.LoadStandblatt();

    const qint64 shooter = qint64(gUserID);
    entry::CardDistance distance;
    for (const db::Row& e : conn.query(QStringLiteral(
             "SELECT uebungID FROM uebungen WHERE mfach <> 0 ORDER BY description COLLATE VANTREL_SORT, uebungID"))) {
        gAuszeichnungOK = true;
        distance.add(entry::CheckAuszeichnung(conn, e[0].toInt(), shooter, false));
    }
    const QString distanz = distance.text();
    // The check told of the missing age category (of the last exercise judged).
    if (!gAuszeichnungOK)
        return;
    if (gAnzKranz <= 0 && gAnzKarte <= 0 && gAnzAKarte <= 0) {
        ui::Ui().msgBox(QStringLiteral("Aucune distinction obtenue!"), ui::Icon::Information);
        // The distance found is kept as the dialog keeps it when it closes.
        if (!distanz.isEmpty()) {
            // The dialog is built but not shown. close() sets off the storing, so the text has to
            // be set before it.
            frmAuszeichnung unseen(&w);
            unseen.txtDistanz->setText(distanz);
            unseen.close();
        }
        return;
    }

    const std::optional<db::Row> row = conn.queryOne(
        QStringLiteral("SELECT namen, vorname, geb, printkarte FROM schuetzen WHERE UserID = ?"), {shooter});
    // Index 3 is printkarte by its place in the SELECT, so the column order matters. Without a
    // shooter row it counts as false, and name and year keep their defaults.
    AuszeichnungState state = auszeichnungState(gAnzKranz, gAnzKarte, gAnzAKarte, threshold, gAuszeichnungResultat,
                                                row && (*row)[3].toBool());
    if (row) {
        state.schuetze = NullToText((*row)[0]) + QStringLiteral(" ") + NullToText((*row)[1]);
        state.jahrgang = FormatDate((*row)[2], QStringLiteral("yyyy"));
    }
    state.distanz = distanz;
    frmAuszeichnung dialog(&w);
    dialog.apply(state);
    ui::Ui().execModal(dialog);
}

} // namespace

void cmdKarte_Click(entry::frmMStandblatt& w)
{
    if (!gConnection)
        return;
    // The catches keep database and report errors from leaving the button's handler.
    try {
        distinction(*gConnection, w);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
    } catch (const reportengine::EngineError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
    }
}

void cmdEtikette_Click(frmmirel& main, entry::frmMStandblatt& w)
{
    // Opened from multiple entry: a field-shooting sheet is chosen by this window's exercise.
    gStandblattAusMenue = false;
    try {
        showStandblattEinzel(main, {w.exerciseCount() == 0, w.currentExerciseText()}, &w);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
    }
}

void registerAuszeichnungCommands(frmmirel& main)
{
    auto& commands = gMultipleEntryCommands;
    commands[QStringLiteral("cmdKarte")] = [](entry::frmMStandblatt& w) { cmdKarte_Click(w); };
    // The map keeps a reference to main, so main must outlive every call made through this entry.
    commands[QStringLiteral("cmdEtikette")] = [&main](entry::frmMStandblatt& w) { cmdEtikette_Click(main, w); };
}

} // namespace printing
