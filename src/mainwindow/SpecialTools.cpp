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

#include <QApplication>
#include <QTreeWidget>
#include <vector>

namespace {

// A shooter to merge into the kept shooter of his licence number.
struct Duplicate {
    qint64 kept = 0;
    qint64 duplicate = 0;
    QString licence;
    QString name;
    QString firstName;
};

// Shooters of a licence number that is not blank, with an existing section; the shooter with the
// lowest id of each number is kept. One statement gives every other shooter of each number, by the
// kept shooter's name and first name, then by id.
std::vector<Duplicate> duplicatesByLicence(db::Connection& conn)
{
    std::vector<Duplicate> duplicates;
    for (const db::Row& r : conn.query(QStringLiteral(
             "SELECT g.kept, d.UserID, g.lizenzNo, k.namen, k.vorname FROM"
             " (SELECT min(schuetzen.UserID) AS kept, schuetzen.lizenzNo AS lizenzNo"
             "  FROM sektion INNER JOIN schuetzen ON sektion.sektionID = schuetzen.sektionID"
             "  WHERE trim(schuetzen.lizenzNo) <> ''"
             "  GROUP BY schuetzen.lizenzNo HAVING count(*) > 1) AS g"
             " INNER JOIN schuetzen AS k ON k.UserID = g.kept"
             " INNER JOIN schuetzen AS d ON d.lizenzNo = g.lizenzNo AND d.UserID <> g.kept"
             " INNER JOIN sektion ON sektion.sektionID = d.sektionID"
             " ORDER BY k.namen COLLATE VANTREL_SORT, k.vorname COLLATE VANTREL_SORT, g.kept, d.UserID")))
        duplicates.push_back({r.at(0).toInt(), r.at(1).toInt(), r.at(2).toString(), r.at(3).toString(), r.at(4).toString()});
    return duplicates;
}

// Moves the duplicate into the kept shooter, in one transaction; false (nothing written) when both
// have results in one exercise.
bool mergeShooter(db::Connection& conn, qint64 kept, qint64 duplicate)
{
    db::Transaction t(conn);
    // "+" keeps the inner look-up on the kept shooter's own rows, not every row of the exercise.
    const bool common = !conn.scalar(QStringLiteral("SELECT 1 FROM punkte AS d WHERE d.userID = ? AND EXISTS"
                                                    " (SELECT 1 FROM punkte AS k WHERE k.userID = ? AND +k.uebungID = d.uebungID)"
                                                    " LIMIT 1"),
                                     {duplicate, kept})
                              .isNull();
    if (common)
        return false;
    conn.execute(QStringLiteral("UPDATE punkte SET userID = ? WHERE userID = ?"), {kept, duplicate});
    conn.execute(QStringLiteral("UPDATE gruppendefinition SET userid = ? WHERE userid = ?"), {kept, duplicate});
    conn.execute(QStringLiteral("DELETE FROM schuetzen WHERE UserID = ?"), {duplicate});
    t.commit();
    return true;
}

} // namespace

void ChooseLogo()
{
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
    w.showPage(5);
    w.lstProtokoll->clear();
    {
        mainwindow::WaitCursor wait;
        ui::Ui().processEvents();
        db::Connection& conn = *gConnection;
        try {
            for (const Duplicate& d : duplicatesByLicence(conn))
                if (!mergeShooter(conn, d.kept, d.duplicate))
                    mainwindow::addProtocolLine(w, QStringLiteral("Numéro de licence: ") + d.licence + QLatin1Char(' ') + d.name
                                                       + QLatin1Char(' ') + d.firstName
                                                       + QStringLiteral(" des résultats différents ont. Ne pas réunir possible!"));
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
    return [tool = std::move(tool)] {
        if (gDBPath.isEmpty()) {
            ui::Ui().msgBox(QStringLiteral("Pas de base de données ouvert!"), ui::Icon::Information);
            return;
        }
        tool();
    };
}

void installSpecialTools(frmmirel& w)
{
    w.toolBars->setTool(QStringLiteral("Logo"), ChooseLogo);
    w.toolBars->setTool(QStringLiteral("sMerge"), specialTool(MergeByLicence));
}
