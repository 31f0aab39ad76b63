/*
 * Starts the program's main window: checks the decimal separator, creates and loads the window,
 * restores its placement, enables it and shows it. A refused separator stops everything before the
 * window exists, so there is nothing to undo. The two screen functions work only on the rectangles
 * passed to them and keep no state.
 */
#include "mainwindow/SubMain.h"

#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "app/Version.h"
#include "mainwindow/frmmirel.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiServices.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QToolBar>
#include <algorithm>
#include <clocale>
#include <string>

QString userDecimalSeparator()
{
    // A null locale only asks for the current one. The answer is copied because a later setlocale
    // call may overwrite the returned string.
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = current ? current : "C";
    QString separator;
    // The empty name selects the environment's locale for the whole process, which is why the
    // saved one is put back before returning.
    if (std::setlocale(LC_NUMERIC, "")) {
        if (const std::lconv* lc = std::localeconv(); lc && lc->decimal_point)
            separator = QString::fromLocal8Bit(lc->decimal_point);
    } else {
        // An environment naming a locale the system lacks falls back to the C library's default.
        separator = QStringLiteral(".");
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    return separator;
}

bool CheckDecimalSeparator(const QString& separator)
{
    // The comparison is exact: "," is refused, and so is an empty separator.
    if (separator == QLatin1String("."))
        return true;
    ui::Ui().msgBox(QStringLiteral("Veuillez établir le séparateur décimal . plus de!"), ui::Icon::Information,
                    ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    return false;
}

bool CheckDecimalSeparator()
{
    return CheckDecimalSeparator(userDecimalSeparator());
}

void EnableMainWindow(frmmirel& w, bool enable)
{
    w.fraMirel->setEnabled(enable);
    for (const char* name : {"tolStandblatt", "tolAuswertung", "tolProgramme", "tolSchuetzen", "tolVorlagen",
                             "tolWaffen", "tolWertung", "tolGruppe"})
        if (auto* tb = w.findChild<QToolBar*>(QString::fromLatin1(name)))
            tb->setEnabled(enable);
    for (const char* name : {"mnuAuswertung", "mnuGewehr", "mnuProgramm", "mnuUebung", "mnuUser", "mnuWertung",
                             "mnuDatei", "mnuGruppe", "mnuBargaben"})
        if (QMenu* m = w.menu(QString::fromLatin1(name)))
            m->menuAction()->setEnabled(enable);
}

Placement readPlacement()
{
    Placement p;
    // A value that is not a number (edited by hand) counts as missing.
    auto read = [&p](const QString& key, double& value) {
        bool ok = false;
        // " 500 " reads as 500, while "abc" or a missing value leaves the default from the struct.
        // One readable value of the four is enough to set stored.
        const double v = settings::get(key, QString()).trimmed().toFloat(&ok);
        if (ok) {
            value = v;
            p.stored = true;
        }
    };
    read(setting::Left, p.left);
    read(setting::Top, p.top);
    read(setting::Height, p.height);
    read(setting::Width, p.width);
    p.maximised = settings::get(setting::WindowState).trimmed() == QLatin1String("2");
    return p;
}

QRect screenAreaOf(const QRect& frame, const QList<QRect>& availableAreas)
{
    for (const QRect& a : availableAreas)
        if (a.contains(frame.center()))
            return a;
    return availableAreas.isEmpty() ? QRect() : availableAreas.front();
}

QRect placeOnScreens(const QRect& frame, const QList<QRect>& availableAreas, int titleBarHeight)
{
    // Without areas or with an invalid frame there is nothing to measure against, so the frame
    // goes back unchanged.
    if (availableAreas.isEmpty() || !frame.isValid())
        return frame;
    const QRect titleBar(frame.topLeft(), QSize(frame.width(), std::max(1, titleBarHeight)));
    for (const QRect& a : availableAreas)
        if (a.intersects(titleBar))
            return frame;
    const QRect area = screenAreaOf(frame, availableAreas);
    // The size is limited first; a frame wider than the area would give clamp an upper bound below
    // its lower one, which is undefined.
    QRect placed(frame.topLeft(), frame.size().boundedTo(area.size()));
    // right() is left + width - 1, hence the + 1. On an area from 0 to 1919 a frame 800 wide can
    // start at 1920 - 800 = 1120 at most, so one stored at 3000 moves to 1120.
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() + 1 - placed.height()));
    return placed;
}

bool SubMain(const std::function<void(frmmirel&)>& registerCommands)
{
    gShowSplash = true;
    if (!CheckDecimalSeparator())
        return false;

    auto* w = new frmmirel;
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (registerCommands)
        registerCommands(*w);
    w->Form_Load();
    // Stays disabled through EnableMainWindow below, which switches the work area, bars and top
    // menus but not this single command.
    w->action(QStringLiteral("mnuProgAdd"))->setEnabled(false);
    const Placement p = readPlacement();
    w->setPlacementTwips(QRectF(p.left, p.top, p.width, p.height), p.maximised);
    // With this computer's fonts the menu bar, bands and status panels may need more on the
    // first start than the default gives them.
    if (!p.stored)
        w->widenToContents();
    w->setWindowTitle(version::kCaptionNoDB);
    EnableMainWindow(*w);
    w->show();
    return true;
}
