#include "mainwindow/StandblattGuard.h"

#include "app/AppState.h"
#include "app/DatabaseConnection.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/StationList.h"
#include "platform/ui/UiServices.h"
#include "services/Shooters.h"

#include <QTreeWidget>
#include <optional>

namespace {

constexpr int kSqliteConstraint = 19;

const QString kInsert = QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES (?, ?, ?)");

// The exercise of the sheet: the selected item of lstUebung.
std::optional<qint64> selectedExercise(const frmmirel& w)
{
    if (const QTreeWidgetItem* item = mainwindow::selectedItem(w.lstUebung))
        return mainwindow::itemTag(item);
    return std::nullopt;
}

// The shooter of the sheet: the member of the selected "SubG" node, or the selected shooter.
std::optional<qint64> guardSelectedShooter(const frmmirel& w)
{
    if (gEingabeGruppe) {
        const QTreeWidgetItem* node = mainwindow::selectedItem(w.treGruppen);
        if (mainwindow::nodeKind(node) != QLatin1String("SubG"))
            return std::nullopt;
        const db::Value user = gConnection->scalar(
            QStringLiteral("SELECT userid FROM gruppendefinition WHERE gruppendefid = ?"), {mainwindow::itemTag(node)});
        if (user.isNull())
            return std::nullopt;
        return user.toInt();
    }
    if (const QTreeWidgetItem* item = mainwindow::selectedItem(w.lstSchuetzen))
        return mainwindow::itemTag(item);
    return std::nullopt;
}

bool isConflict(const db::DbError& e)
{
    return e.sqlitePrimary() == kSqliteConstraint;
}

// One insert takes the sheet; it fails when a row for the sheet exists.
bool takeSheet(db::Connection& conn, qint64 user, qint64 exercise)
{
    try {
        conn.execute(kInsert, {user, exercise, db::StationList::localName()});
        return true;
    } catch (const db::DbError& e) {
        if (!isConflict(e))
            throw;
        return false;
    }
}

// The sheet is held by a row that may be stale: the rows of stations that are gone (and rows
// without a station, from older versions) are released, and so is this station's own row of the
// sheet when no other run of this station lives: one station has one sheet open at a time, so that
// row was left by a run that ended without closing its entry form. Then the sheet is tried again,
// all in one transaction.
bool takeStaleSheet(db::Connection& conn, qint64 user, qint64 exercise)
{
    db::StationList stations(conn, [] { return ui::Ui().now(); });
    if (!stations.available())
        return false;
    db::Transaction t(conn);
    ReleaseStandSheets(conn, true);
    const QString self = db::StationList::localName();
    if (!stations.othersLive(db::StationList::self()).contains(self, Qt::CaseInsensitive))
        conn.execute(QStringLiteral("DELETE FROM checknetwork WHERE userid = ? AND uebungid = ? AND station = ?"),
                     {user, exercise, self});
    if (!takeSheet(conn, user, exercise))
        return false;
    t.commit();
    return true;
}

// The refusal of a sheet held by another station, naming that station as the station list knows
// it, so that the person knows where it is open.
QString sheetHeldText(db::Connection& conn, qint64 user, qint64 exercise)
{
    const QString holder = TrimStationName(
        conn.scalar(QStringLiteral("SELECT coalesce((SELECT s.station FROM stations s WHERE s.station = c.station"
                                   " ORDER BY s.lastSeen DESC LIMIT 1), c.station)"
                                   " FROM checknetwork c WHERE c.userid = ? AND c.uebungid = ?"),
                    {user, exercise})
            .toString());
    if (holder.isEmpty())
        return shooters::kSheetOpen;
    return shooters::kSheetOpen + QStringLiteral("\r\nElle est ouverte sur la station ") + holder + QLatin1Char('.');
}

} // namespace

std::optional<QString> takeSheetGuard(qint64 user, qint64 exercise)
{
    db::Connection& conn = *gConnection;
    if (!takeSheet(conn, user, exercise) && !takeStaleSheet(conn, user, exercise))
        return sheetHeldText(conn, user, exercise);
    gHeldSheets.insert({user, exercise});
    return std::nullopt;
}

void releaseSheetGuard(qint64 user, qint64 exercise)
{
    gHeldSheets.erase({user, exercise});
    if (gConnection)
        gConnection->execute(QStringLiteral("DELETE FROM checknetwork WHERE userid = ? AND uebungid = ? AND station = ?"),
                             {user, exercise, db::StationList::localName()});
}

void LockStandblatt()
{
    gStandblattGesperrt = true;
    if (!gfrmmirel || !gConnection)
        return;
    const std::optional<qint64> user = guardSelectedShooter(*gfrmmirel);
    gUserID = user.value_or(0);
    const std::optional<qint64> exercise = selectedExercise(*gfrmmirel);
    if (!user || !exercise)
        return;
    try {
        if (const std::optional<QString> held = takeSheetGuard(*user, *exercise)) {
            ui::Ui().msgBox(*held, ui::Icon::Information);
            return;
        }
        gStandblattGesperrt = false;
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(QStringLiteral("La feuille de stand ne peut pas être ouverte!\r\n") + e.message(),
                        ui::Icon::Critical);
    }
}

void ReleaseStandblatt()
{
    if (!gfrmmirel || !gConnection)
        return;
    const std::optional<qint64> exercise = selectedExercise(*gfrmmirel);
    if (!exercise)
        return;
    releaseSheetGuard(gUserID, *exercise);
}

void StartEingabe()
{
    if (!gfrmmirel || !gConnection)
        return;
    frmmirel& w = *gfrmmirel;
    QString message;
    w.lstProtokoll->clear();
    if (mainwindow::itemCount(w.lstSchuetzen) == 0)
        message += QStringLiteral("Pas de tireur présent!\r\n");
    const std::optional<qint64> exercise = selectedExercise(w);
    if (exercise) {
        const qint64 passages = gConnection
                                    ->scalar(QStringLiteral("SELECT count(subprogramme.subID) FROM (programme INNER JOIN"
                                                            " subprogramme ON programme.progID = subprogramme.progID)"
                                                            " INNER JOIN uebungen ON programme.progID = uebungen.progID"
                                                            " WHERE uebungen.uebungID = ?"),
                                             {*exercise})
                                    .toInt();
        if (passages == 0)
            message += QStringLiteral("Le profil de programme n'a pas de profil de valeur!\r\n");
    } else {
        message += QStringLiteral("Pas de programme de tir disponible!\r\n");
    }
    if (!message.isEmpty()) {
        ui::Ui().msgBox(message, ui::Icon::Information);
        ReleaseStandblatt();
        return;
    }

    // All passages of a programme are limited, or it has one unlimited passage: the first tells.
    const bool unlimited = gConnection
                               ->scalar(QStringLiteral("SELECT subprogramme.unbegrenzt FROM (programme INNER JOIN"
                                                       " uebungen ON programme.progID = uebungen.progID) INNER JOIN"
                                                       " subprogramme ON programme.progID = subprogramme.progID"
                                                       " WHERE uebungen.uebungID = ? ORDER BY subprogramme.subID LIMIT 1"),
                                        {*exercise})
                               .toBool();
    if (gSheetEntryForms && unlimited)
        gSheetEntryForms->showEingabeB();
    else if (gSheetEntryForms)
        gSheetEntryForms->showEingabe();
    else
        // No entry form to release the sheet when it closes.
        ReleaseStandblatt();
}
