/*
 * Carries out the logo choice and the merging of shooters by licence number, and wraps tools so
 * that they refuse to run without a database. The merge works on the global window and connection:
 * it asks first, leaves the pairs it could not merge in the protocol list and then reloads the
 * shooters.
 */
#include "mainwindow/SpecialTools.h"

#include "app/Ablage.h"
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ToolBars.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/WindowRunHost.h"
#include "mainwindow/frmmirel.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiServices.h"
#include "services/ShooterDuplicates.h"

#include <QApplication>
#include <QTreeWidget>

void ChooseLogo()
{
    // The last used folder wins; the storage folder serves only while none has been kept.
    QString folder = settings::get(setting::LastPath);
    if (folder.isEmpty())
        folder = AblagePath(settings::get(setting::Ablageverzeichnis));
    const QString file = ui::Ui().openFile(QStringLiteral("Fichiers images"), folder,
                                           QStringLiteral("Bilddateien (*.bmp *.jpg *.jpeg *.gif)"));
    if (!file.isEmpty())
        settings::set(setting::Logo, file);
}

void MergeByLicence()
{
    if (!gfrmmirel || !gConnection)
        return;
    frmmirel& w = *gfrmmirel;
    if (ui::Ui().msgBox(QStringLiteral("RESPECT : On réunit toute la tireurs avec un FST-Numéro de licence identique!\r\n"
                                       "Réunir vraiment?"),
                        ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No)
        != ui::Answer::Yes)
        return;
    // Page 5 holds lstProtokoll, so the refusals are in view as they arrive.
    w.showPage(5);
    w.lstProtokoll->clear();
    {
        // The block ends the wait cursor before the shooter list is reloaded.
        mainwindow::WaitCursor wait;
        ui::Ui().processEvents();
        db::Connection& conn = *gConnection;
        // The first database error ends the whole loop, so later duplicates are not tried; the
        // reload below still runs and shows the merges already done.
        try {
            // The checks of the duplicates window: a result counted twice in a group, or typed on
            // another station for a shooter who is gone, keeps the duplicate apart.
            for (const duplicates::LicenceDuplicate& d : duplicates::licenceDuplicates(conn)) {
                const QString line = duplicates::refusalLine(
                    duplicates::mergeDuplicate(conn, d.kept, d.duplicate, duplicates::kEveryCheck),
                    QStringLiteral("Numéro de licence: "), d.lizenzNo, d.keptNamen, d.keptVorname);
                if (!line.isEmpty())
                    mainwindow::addProtocolLine(w, line);
            }
        } catch (const db::DbError& e) {
            // The shooter at hand stays as he was; those merged before stay merged.
            ui::Ui().msgBox(QStringLiteral("La réunion des tireurs a échoué!\r\n") + e.message(), ui::Icon::Critical);
        }
    }
    // The shooter list with its current filter.
    cboSchutze_Click();
}

std::function<void()> specialTool(std::function<void()> tool)
{
    // The path is tested at each run, not when the tool is wrapped, so wrapping may happen before
    // a database is open.
    return [tool = std::move(tool)] {
        if (gDBPath.isEmpty()) {
            ui::Ui().msgBox(QStringLiteral("Pas de base de données ouvert!"), ui::Icon::Information);
            return;
        }
        tool();
    };
}
