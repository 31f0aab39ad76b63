/*
 * Starts result entry from the main window. mnuStandblatt_Click runs its refusals from the
 * cheapest to the last, the sheet's guard, and then hands over to StartEingabe. The forms are
 * reached through EntryForms, an object lent to the main window by lendEntryForms, whose two
 * methods run showForm for their form type. The commands share the global connection and guard
 * flags, and they return without a word when there is no connection.
 */
#include "entry/SheetCommands.h"

#include "app/AppState.h"
#include "app/FieldShooting.h"
#include "entry/frmEingabe.h"
#include "mainwindow/Lend.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StandblattGuard.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"

#include <QTreeWidget>

namespace entry {

namespace {

// Shows an entry form modally; a sheet that cannot be built is told and its guard released.
template <typename Form>
void showForm()
{
    if (!gfrmmirel)
        return;
    try {
        // Constructor and modal run sit in one try block, so a database error that escapes from
        // either ends here with a message and the guard given back.
        Form form(*gfrmmirel, gfrmmirel);
        ui::Ui().execModal(form);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(QStringLiteral("La feuille de stand ne peut pas être ouverte!\r\n") + e.message(),
                        ui::Icon::Critical);
        try {
            ReleaseStandblatt();
        } catch (const db::DbError&) {
        }
    }
}

} // namespace

void mnuStandblatt_Click(frmmirel& w)
{
    const QTreeWidgetItem* exerciseItem = mainwindow::selectedItem(w.lstUebung);
    if (mainwindow::itemCount(w.lstUebung) == 0 || !exerciseItem) {
        ui::tell(QStringLiteral("Pas de programme de tir disponible!"));
        return;
    }
    const QTreeWidgetItem* shooterItem = mainwindow::selectedItem(w.lstSchuetzen);
    if (!gConnection)
        return;
    if (!shooterItem) {
        ui::tell(QStringLiteral("Pas de tireur présent!"));
        return;
    }
    const qint64 exercise = mainwindow::itemTag(exerciseItem);
    const qint64 shooter = mainwindow::itemTag(shooterItem);
    db::Connection& conn = *gConnection;

    // In field shooting a shooter shoots one exercise: the one he first got results in.
    if (fieldshooting::isKind(gDBTemplate)) {
        // Min(punktID) orders the exercises by their earliest result row, so LIMIT 1 gives the
        // first one shot. With rows 40 and 52 in exercise 3 and row 45 in exercise 7, exercise 3
        // wins and entry in 7 is refused.
        const std::optional<db::Row> first = conn.queryOne(
            QStringLiteral("SELECT punkte.uebungID, uebungen.description FROM uebungen INNER JOIN punkte"
                           " ON uebungen.uebungID = punkte.uebungID WHERE punkte.userID = ?"
                           " GROUP BY punkte.uebungID, uebungen.description ORDER BY Min(punkte.punktID) LIMIT 1"),
            {shooter});
        if (first && (*first)[0].toInt() != exercise) {
            ui::tell(QStringLiteral("Le programme ") + (*first)[1].toString() + QStringLiteral(" a déjà tiré de tireur!!"));
            return;
        }
    }
    const db::Value age = conn.scalar(QStringLiteral("SELECT alterskatid FROM schuetzen WHERE UserID = ?"), {shooter});
    // Only a stored 0 refuses entry; a null category passes this check.
    if (!age.isNull() && age.toInt() == 0) {
        ui::tell(QStringLiteral("Saisie de résultat pas possible, puisque les contacteurs aucune catégorie d'âges n'a."
                            " Examiner date de naissance!"));
        return;
    }
    if (conn.scalar(QStringLiteral("SELECT verweigern FROM uebungen WHERE uebungID = ?"), {exercise}).toBool()) {
        ui::tell(QStringLiteral("Aucune saisie n'est possible dans ce programme de tir!"));
        return;
    }
    // Tells the sheet to take its shooter from the shooters list and not from the group tree; see
    // SheetWindow::buildSheet.
    gEingabeGruppe = false;
    // The guard is asked for last, so none of the refusals above has to give it back. A set
    // gStandblattGesperrt afterwards means it was not obtained.
    LockStandblatt();
    if (gStandblattGesperrt)
        return;
    // A refused start releases the guard itself; an opened form releases it when it closes.
    StartEingabe();
}

void mnuDatMStandblatt_Click(frmmirel&, const std::function<void()>& show)
{
    if (!gConnection)
        return;
    // One qualifying exercise is enough, so the query stops at the first; null means that no row
    // matched.
    const db::Value any = gConnection->scalar(
        QStringLiteral("SELECT 1 FROM uebungen INNER JOIN subprogramme ON uebungen.progID = subprogramme.progID"
                       " WHERE uebungen.mfach <> 0 AND uebungen.verweigern = 0 AND subprogramme.unbegrenzt = 0 LIMIT 1"));
    if (any.isNull()) {
        ui::tell(QStringLiteral("Veuillez sélectionner d'abord les programmes de tir!"));
        return;
    }
    if (show)
        show();
}

namespace {

// The two entry forms, lent to the main window's start of an entry.
class EntryForms : public SheetEntryForms {
public:
    void showEingabe() override { showForm<frmEingabe>(); }
    void showEingabeB() override { showForm<frmEingabeB>(); }
};

} // namespace

void lendEntryForms(frmmirel& w)
{
    mainwindow::lendWhileWindowLives<EntryForms>(w, gSheetEntryForms);
}

} // namespace entry
