#include "mainwindow/frmmirel.h"

#include "app/Ablage.h"
#include "app/AppState.h"
#include "app/DatabaseConnection.h"
#include "app/Pictures.h"
#include "app/SettingsKeys.h"
#include "app/Version.h"
#include "mainwindow/BandSettings.h"
#include "mainwindow/CoolBar.h"
#include "mainwindow/FlexGrid.h"
#include "mainwindow/HelpWindow.h"
#include "mainwindow/ListHandling.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/MainToolBars.h"
#include "mainwindow/MenuTable.h"
#include "mainwindow/OpenDatabase.h"
#include "mainwindow/PageTable.h"
#include "mainwindow/ReportCommands.h"
#include "mainwindow/SpecialTools.h"
#include "mainwindow/StatusBar.h"
#include "mainwindow/SubMain.h"
#include "mainwindow/ToolBars.h"
#include "mainwindow/TreeHandling.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmSplash.h"
#include "platform/browser/ReportPane.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Folders.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiServices.h"

#include <QAction>
#include <QWindow>
#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QGuiApplication>
#include <QTimer>
#include <QTreeWidget>

using mainwindow::ControlKind;
using mainwindow::EnabledWithoutDB;
using mainwindow::HiddenAtStart;
using mainwindow::LayoutInput;
using mainwindow::ListColumns;
using mainwindow::MenuEntry;
using mainwindow::NavRow;
using mainwindow::PageControl;
using mainwindow::PageLabel;
using mainwindow::TopMenu;
using mainwindow::TwipsRect;
using mainwindow::applyBandSettings;
using mainwindow::columnsOf;
using mainwindow::connectLoaders;
using mainwindow::connectReportPane;
using mainwindow::designLayout;
using mainwindow::findMenuEntry;
using mainwindow::installListHandling;
using mainwindow::installToolBars;
using mainwindow::installTreeHandling;
using mainwindow::kFirstPage;
using mainwindow::kLastPage;
using mainwindow::layoutMainWindow;
using mainwindow::menuEntries;
using mainwindow::navRows;
using mainwindow::pageControls;
using mainwindow::pageLabels;
using mainwindow::registerMainCommands;
using mainwindow::reportPane;
using mainwindow::runChoice;
using mainwindow::shooterCategories;
using mainwindow::topMenus;

namespace {

const QColor kLabelGrey(128, 128, 128);

// A click on the empty part of a list or tree keeps its selected item, as the views of the
// original did: the commands act on the selected item and must not lose it to a stray click.
class KeepSelection : public QObject {
public:
    explicit KeepSelection(QTreeWidget* view)
        : QObject(view)
        , m_view(view)
    {
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto* press = static_cast<QMouseEvent*>(event);
            m_swallowed = press->button() == Qt::LeftButton && !m_view->itemAt(press->position().toPoint());
            if (m_swallowed)
                return true;
            break;
        }
        case QEvent::MouseMove:
            // The drag of a swallowed press would draw a selection rectangle.
            if (m_swallowed && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)
                return true;
            break;
        case QEvent::MouseButtonRelease:
            if (m_swallowed) {
                m_swallowed = false;
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeWidget* m_view;
    bool m_swallowed = false;
};

QTreeWidget* makeListView(const QString& name, QWidget* parent)
{
    auto* v = new QTreeWidget(parent);
    new KeepSelection(v);
    v->setRootIsDecorated(false);
    v->setUniformRowHeights(true);
    v->setAllColumnsShowFocus(true);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The shooters and the sections are deleted as a selection of several.
    const bool several = name == QLatin1String("lstSchuetzen") || name == QLatin1String("lstSektion");
    v->setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    if (const ListColumns* cols = columnsOf(name)) {
        v->setColumnCount(int(cols->captions.size()));
        v->setHeaderLabels(cols->captions);
        v->header()->setStretchLastSection(false);
        v->header()->setSectionsClickable(true);
        v->header()->setMinimumSectionSize(0);
        for (int i = 0; i < cols->captions.size(); ++i)
            if (cols->captions[i].isEmpty())
                v->setColumnHidden(i, true);
    }
    return v;
}

QTreeWidget* makeTreeView(QWidget* parent)
{
    auto* v = new QTreeWidget(parent);
    new KeepSelection(v);
    v->setColumnCount(1);
    v->setHeaderHidden(true);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    return v;
}

// Runs one load or unload step; a failing step is skipped and the next one runs.
template <typename F>
bool step(F&& f)
{
    try {
        f();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

frmmirel::frmmirel(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmmirel"));
    gfrmmirel = this;
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    fraMirel = new QFrame(m_client);
    fraMirel->setObjectName(QStringLiteral("fraMirel"));
    // The work area waits for the start procedure to enable it.
    fraMirel->setEnabled(false);

    stamirel = new StatusBar(this);
    setStatusBar(stamirel);

    m_layout = designLayout();
    buildGrid();
    buildPages();
    buildMenus();
    installListHandling(*this);
    installTreeHandling(*this);
    installToolBars(*this);
    connectReportPane(*this);
    connectLoaders(*this);
    registerMainCommands(*this);

    timMirel = new QTimer(this);
    timMirel->setObjectName(QStringLiteral("timMirel"));
    timMirel->setInterval(2000);
    connect(timMirel, &QTimer::timeout, this, &frmmirel::timMirel_Timer);
    timMirel->start();
    m_placing = new QTimer(this);
    m_placing->setInterval(25);
    connect(m_placing, &QTimer::timeout, this, &frmmirel::placing_Timer);

    setWindowTitle(version::kCaptionNoDB);
    setWindowIcon(QIcon(pictures::logo(64)));
    resize(ui::twipsToPixels(13080, 7560 + 300));

    // The connection count of the application core shows in the last panel; repair, compaction and
    // the commands that change what many lists show open gDBPath again through the Open command.
    gDatabaseWindow = this;

    // Initialise step: page 1.
    flexMenue->setRow(1);
    flexMenue_EnterCell();
}

frmmirel::~frmmirel()
{
    if (gfrmmirel == this)
        gfrmmirel = nullptr;
    if (gDatabaseWindow == this)
        gDatabaseWindow = nullptr;
}

void frmmirel::reopenDatabase()
{
    gReopen = true;
    mnuÖffnen_Click(*this);
}

void frmmirel::showConnections(const QString& text, const QString& toolTip)
{
    stamirel->panel(8)->setText(text);
    stamirel->panel(8)->setToolTip(toolTip);
}

void frmmirel::buildGrid()
{
    flexMenue = new FlexGrid(fraMirel);
    flexMenue->setObjectName(QStringLiteral("flexMenue"));
    flexMenue->setRowHeight(0, ui::twipsToPixels(630));
    const QSize headerSize = ui::twipsToPixels(1600, 630);
    flexMenue->setCellPicture(0, pictures::header(headerSize - QSize(4, 6)));
    for (const NavRow& r : navRows()) {
        flexMenue->setRowHeight(r.row, ui::twipsToPixels(800));
        flexMenue->setCellPicture(r.row, QPixmap(r.icon));
        flexMenue->setCellCaption(r.row, r.caption);
    }
    connect(flexMenue, &FlexGrid::enterCell, this, &frmmirel::flexMenue_EnterCell);
}

void frmmirel::buildPages()
{
    QFont labelFont(QStringLiteral("Verdana"));
    labelFont.setPointSize(12);
    labelFont.setBold(true);
    for (const PageLabel& l : pageLabels()) {
        auto* lbl = new QLabel(l.caption, fraMirel);
        lbl->setObjectName(l.name);
        lbl->setFont(labelFont);
        lbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette pal = lbl->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        lbl->setPalette(pal);
        m_labels[l.name] = lbl;
    }

    for (const PageControl& c : pageControls()) {
        QWidget* w = nullptr;
        switch (c.kind) {
        case ControlKind::ListView:
            w = makeListView(c.name, fraMirel);
            break;
        case ControlKind::TreeView:
            w = makeTreeView(fraMirel);
            break;
        case ControlKind::DropDown:
        case ControlKind::SortedDropDown: {
            auto* cbo = new QComboBox(fraMirel);
            // The sorted year list keeps its order through its loader; mark it for that.
            cbo->setProperty("sorted", c.kind == ControlKind::SortedDropDown);
            cbo->setEnabled(false);
            w = cbo;
            break;
        }
        case ControlKind::TextBox: {
            auto* txt = new QLineEdit(fraMirel);
            txt->setEnabled(false);
            w = txt;
            break;
        }
        case ControlKind::Browser:
            w = browser::createReportPane(fraMirel);
            break;
        }
        w->setObjectName(c.name);
        if (!c.toolTip.isEmpty())
            w->setToolTip(c.toolTip);
        m_controls[c.name] = w;
    }

    auto list = [this](const char* n) { return static_cast<QTreeWidget*>(control(QString::fromUtf8(n))); };
    auto combo = [this](const char* n) { return static_cast<QComboBox*>(control(QString::fromUtf8(n))); };
    lstSchuetzen = list("lstSchuetzen");
    cboSchutze = combo("cboSchutze");
    cboSektion = combo("cboSektion");
    lstGewehr = list("lstGewehr");
    lstMunition = list("lstMunition");
    lstwertung = list("lstwertung");
    treProgramm = list("treProgramm");
    lstPflicht = list("lstPflicht");
    lstLiga = list("lstLiga");
    treAuswertung = list("treAuswertung");
    lstProtokoll = list("lstProtokoll");
    treZahlung = list("treZahlung");
    lstUebung = list("lstUebung");
    treGruppen = list("treGruppen");
    cboJahr = combo("cboJahr");
    txtSearchGruppe = static_cast<QLineEdit*>(control(QStringLiteral("txtSearchGruppe")));
    lstSektion = list("lstSektion");
    lstAlter = list("lstAlter");
    trePflicht = list("trePflicht");
    treSK = list("treSK");
    treSKSpez = list("treSKSpez");
    treFaktor = list("treFaktor");
    cbobrowse = combo("cbobrowse");
    WebReport = control(QStringLiteral("WebReport"));

    cboSchutze->addItems(shooterCategories());
    cboSchutze->setCurrentIndex(-1);
    cbobrowse->addItem(QStringLiteral("about:blank"));
    cbobrowse->setCurrentIndex(-1);

    // The drop-down lists and the search box take the height they need; the layout reads it.
    for (const char* n : {"cboSchutze", "cboSektion", "cboJahr", "cbobrowse", "txtSearchGruppe"}) {
        const QString name = QString::fromUtf8(n);
        m_layout[name].height = std::max(315.0, ui::pixelsToTwips(control(name)->sizeHint().height()));
    }
}

void frmmirel::buildMenus()
{
    QMenuBar* bar = menuBar();
    for (const TopMenu& t : topMenus()) {
        if (t.isCommand) {
            QAction* a = bar->addAction(t.caption);
            a->setObjectName(t.name);
            a->setEnabled(false);
            runCommandOn(a);
            m_actions[t.name] = a;
            continue;
        }
        QMenu* m = bar->addMenu(t.caption);
        m->setObjectName(t.name);
        m->menuAction()->setObjectName(t.name);
        m->menuAction()->setEnabled(t.enabledAtStart);
        m_menus[t.name] = m;
    }
    for (const MenuEntry& e : menuEntries()) {
        QMenu* m = m_menus.at(e.menu);
        QAction* a = e.isSeparator() ? m->addSeparator() : m->addAction(e.caption);
        a->setObjectName(e.name);
        if (!e.shortcut.isEmpty())
            a->setShortcut(QKeySequence(e.shortcut));
        a->setVisible(!(e.flags & HiddenAtStart));
        if (!e.isSeparator()) {
            a->setEnabled(false);
            runCommandOn(a);
        }
        m_actions[e.name] = a;
    }
}

void frmmirel::runCommandOn(QAction* a)
{
    connect(a, &QAction::triggered, this, [this, name = a->objectName()] { runCommand(name); });
}

QWidget* frmmirel::control(const QString& name) const
{
    auto it = m_controls.find(name);
    return it == m_controls.end() ? nullptr : it->second;
}

QLabel* frmmirel::label(const QString& name) const
{
    auto it = m_labels.find(name);
    return it == m_labels.end() ? nullptr : it->second;
}

QAction* frmmirel::action(const QString& name) const
{
    auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

QMenu* frmmirel::menu(const QString& name) const
{
    auto it = m_menus.find(name);
    return it == m_menus.end() ? nullptr : it->second;
}

void frmmirel::setCommand(const QString& name, std::function<void()> command)
{
    QAction* a = action(name);
    if (!a) {
        qWarning("setCommand: no menu entry named \"%s\"", qUtf8Printable(name));
        m_unknownCommands.append(name);
        return;
    }
    m_commands[name] = std::move(command);
    bool enabled = false;
    if (const MenuEntry* e = findMenuEntry(name))
        enabled = e->flags & EnabledWithoutDB;
    else
        for (const TopMenu& t : topMenus())
            if (t.name == name)
                enabled = t.enabledAtStart;
    a->setEnabled(enabled && m_commands[name]);
    // Its tool-bar button, if any, becomes usable too.
    if (toolBars)
        toolBars->refreshAvailability();
}

void frmmirel::setTool(const QString& name, std::function<void()> tool)
{
    if (!toolBars)
        return;
    if (!toolBars->knowsTool(name)) {
        qWarning("setTool: no tool-bar button or special tool runs \"%s\"", qUtf8Printable(name));
        m_unknownCommands.append(name);
        return;
    }
    toolBars->setTool(name, std::move(tool));
}

bool frmmirel::runCommand(const QString& name)
{
    auto it = m_commands.find(name);
    if (it == m_commands.end() || !it->second)
        return false;
    runChoice(it->second);
    return true;
}

bool frmmirel::hasCommand(const QString& name) const
{
    auto it = m_commands.find(name);
    return it != m_commands.end() && it->second;
}

void frmmirel::HidePageLabels()
{
    for (const PageLabel& l : pageLabels())
        m_labels.at(l.name)->hide();
}

void frmmirel::flexMenue_EnterCell()
{
    const int r = flexMenue->row();
    for (int i = kFirstPage; i <= kLastPage; ++i)
        flexMenue->setCellBold(i, i == r);
    flexMenue->setRow(r);
    if (r < kFirstPage || r > kLastPage)
        return;
    HidePageLabels();
    for (const PageLabel& l : pageLabels())
        if (l.page == r)
            m_labels.at(l.name)->show();
    for (const PageControl& c : pageControls())
        m_controls.at(c.name)->setVisible(c.page == r);
}

void frmmirel::showPage(int row)
{
    flexMenue->setRow(row);
    flexMenue_EnterCell();
}

bool frmmirel::BandSettingVisible(const QString& setting)
{
    return setting.isEmpty() || setting == QLatin1String("Ja");
}

void frmmirel::Form_Load()
{
    // 1. The splash window, at the first load only.
    step([this] {
        if (!gShowSplash)
            return;
        frmSplash splash(this);
        // The window itself is placed only after its load: until then the splash takes the
        // middle of the screen.
        if (!isVisible())
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                QRect r = splash.frameGeometry();
                r.moveCenter(screen->availableGeometry().center());
                splash.move(r.topLeft());
            }
        m_splash = &splash;
        ui::Ui().execModal(splash);
        m_splash = nullptr;
        ui::Ui().processEvents();
        gShowSplash = false;
    });
    // 2. The storage folder tree on the desktop, whatever base is chosen.
    step([] { CreateAblage(GetSpecialFolder(CSIDL_DESKTOP)); });
    // 3. The help is part of the program: there is no help file to register.
    // 4. The report pane shows a blank page again.
    step([this] { reportPane(*this)->blank(); });
    // 5. The compulsory-results lists are reloaded by the next programme selection.
    step([] { gAktProgID = 0; });
    // 6. The last database in the File menu.
    step([this] {
        gMRU[0][0] = settings::get(setting::File1);
        gMRU[0][1] = settings::get(setting::Path1);
        if (gMRU[0][0].isEmpty())
            return;
        action(QStringLiteral("mnuFile_leer1"))->setVisible(true);
        QAction* entry = action(QStringLiteral("mnuFile_Datei(0)"));
        entry->setVisible(true);
        entry->setText(gMRU[0][0]);
    });
    // 7. The toolbar bands follow their settings.
    step([this] { applyBandSettings(*colmirel); });
    // 8. The page labels' background.
    for (const PageLabel& l : pageLabels())
        step([this, &l] {
            QLabel* lbl = m_labels.at(l.name);
            QPalette pal = lbl->palette();
            pal.setColor(QPalette::Window, kLabelGrey);
            lbl->setPalette(pal);
            lbl->setAutoFillBackground(true);
        });
}

void frmmirel::timMirel_Timer()
{
    if (m_splash)
        m_splash->close();
    timMirel->stop();
}

void frmmirel::mnu_FileExit_Click()
{
    close();
}

void frmmirel::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // 3. The storage folder (the folder alone) exists, whatever happens to the database.
    step([] {
        const QString folder = AblageFolder();
        if (!QFileInfo::exists(folder))
            shell::makeFolder(folder);
    });
    // 2., 4. and 5. The stand-sheet marks of this station go, the connection closes, and the
    // database is compacted when no other station uses it.
    step([] { CompactAtShutdown(); });
    // 6. The placement, unless minimised; a maximised window keeps its maximised bounds, and its
    // state beside them.
    step([this] {
        if (isMinimized())
            return;
        const QRectF p = placementTwips();
        settings::set(setting::Left, QString::number(p.left()));
        settings::set(setting::Top, QString::number(p.top()));
        settings::set(setting::Height, QString::number(p.height()));
        settings::set(setting::Width, QString::number(p.width()));
        settings::set(setting::WindowState, isMaximized() ? QStringLiteral("2") : QStringLiteral("0"));
    });
    // 7. Every other window closes.
    step([this] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && w->isWindow())
                w->close();
    });
}

QRectF frmmirel::placementTwips() const
{
    const QRect f = frameGeometry();
    return QRectF(ui::pixelsToTwips(f.x()), ui::pixelsToTwips(f.y()), ui::pixelsToTwips(f.width()),
                  ui::pixelsToTwips(f.height()));
}

namespace {

// The available areas of the screens, the primary one first.
QList<QRect> availableAreas()
{
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (const QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen())
            areas << s->availableGeometry();
    return areas;
}

// What the window manager puts round the window: title bar and borders; none before it framed it.
QMargins frameMarginsOf(const QWidget& w)
{
    const QWindow* handle = w.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// How long after showing the window its frame is awaited: a window manager frames a window a
// moment after it is shown; where none frames it, the window stays as placed.
constexpr int kPlacingMs = 2000;

// The height of the title bar, as tall as window managers draw it at the most: the window is placed
// before it is framed, and a stored top of 0 under a top panel stays where it is. Once framed, the
// real title bar decides (placeByFrame).
constexpr int kTitleBar = 40;

} // namespace

void frmmirel::setPlacementTwips(const QRectF& twips, bool maximised)
{
    // Position and size each to whole pixels, as they are saved.
    const QRect frame(QPoint(ui::twipsToPixels(twips.left()), ui::twipsToPixels(twips.top())),
                      ui::twipsToPixels(twips.width(), twips.height()));
    if (maximised) {
        // Unmaximised it takes the first start's size, in the middle of its screen.
        const QRect area = screenAreaOf(frame, availableAreas());
        QRect normal(QPoint(), ui::twipsToPixels(Placement().width, Placement().height).boundedTo(area.size()));
        normal.moveCenter(area.center());
        m_wantedFrame = QRect();
        setGeometry(normal);
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    setWindowState(windowState() & ~Qt::WindowMaximized);
    m_wantedFrame = placeOnScreens(frame, availableAreas(), kTitleBar);
    applyWantedFrame();
}

void frmmirel::widenToContents()
{
    if (!m_wantedFrame.isValid())
        return;
    const QMargins frame = frameMarginsOf(*this);
    const int needed
        = std::max({menuBar()->sizeHint().width(), colmirel->sizeHint().width(), stamirel->sizeHint().width()})
          + frame.left() + frame.right();
    if (m_wantedFrame.width() >= needed)
        return;
    const QRect screenArea = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    m_wantedFrame.setWidth(std::min(needed, screenArea.width()));
    // Keep the position unless the wider window would leave the screen.
    if (m_wantedFrame.right() > screenArea.right())
        m_wantedFrame.moveLeft(std::max(screenArea.left(), screenArea.right() + 1 - m_wantedFrame.width()));
    applyWantedFrame();
}

void frmmirel::applyWantedFrame()
{
    if (!m_wantedFrame.isValid() || isMaximized() || isMinimized())
        return;
    // The settings hold the frame; the window is placed by its inner area, which lies within the
    // frame by what the window manager puts round it.
    const QRect inner = m_wantedFrame.marginsRemoved(frameMarginsOf(*this));
    if (inner != geometry())
        setGeometry(inner);
}

void frmmirel::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_wantedFrame.isValid())
        return;
    applyWantedFrame();
    // Placed by its inner area until now, the window is placed by its frame once it has one.
    m_placingSince.start();
    m_placing->start();
}

void frmmirel::placeByFrame(const QMargins& frame)
{
    m_wantedFrame = placeOnScreens(m_wantedFrame, availableAreas(), frame.top());
    applyWantedFrame();
}

void frmmirel::placing_Timer()
{
    const QMargins frame = frameMarginsOf(*this);
    const bool framed = !frame.isNull();
    if (framed)
        placeByFrame(frame);
    if (framed || m_placingSince.elapsed() >= kPlacingMs) {
        m_placing->stop();
        m_wantedFrame = QRect();
    }
}

void frmmirel::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void frmmirel::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

bool frmmirel::eventFilter(QObject* watched, QEvent* event)
{
    // The client area changes with the window and with the height of the toolbar bands.
    if (watched == m_client && event->type() == QEvent::Resize)
        Form_Resize();
    return QMainWindow::eventFilter(watched, event);
}

LayoutInput frmmirel::measuredLayoutInput() const
{
    const QMenuBar* bar = menuBar();
    const int clientTop = bar && bar->isVisible() && !bar->isNativeMenuBar() ? bar->geometry().bottom() + 1 : 0;
    LayoutInput in;
    in.minimized = isMinimized();
    in.innerWidth = ui::pixelsToTwips(width());
    in.innerHeight = ui::pixelsToTwips(height() - clientTop);
    // The client area lies between the toolbar bands and the status bar; its geometry is current
    // while the other bars may still be on their way.
    const int coolBar = std::max(0, m_client->y() - clientTop);
    in.coolBarHeight = ui::pixelsToTwips(coolBar);
    in.statusBarHeight = ui::pixelsToTwips(std::max(0, height() - clientTop - coolBar - m_client->height()));
    return in;
}

void frmmirel::Form_Resize()
{
    if (!m_client)
        return;
    const LayoutInput in = measuredLayoutInput();
    if (layoutMainWindow(m_layout, in))
        applyLayout(in.coolBarHeight);
}

void frmmirel::applyLayout(double coolBarHeight)
{
    auto rect = [this](const QString& name, double dy = 0) {
        const TwipsRect& r = m_layout.controls.at(name);
        return ui::twipsToPixels(QRectF(r.left, r.top - dy, r.width, r.height));
    };
    // The frame lies in the client area, which starts below the toolbar bands.
    fraMirel->setGeometry(rect(QStringLiteral("fraMirel"), coolBarHeight));
    flexMenue->setGeometry(rect(QStringLiteral("flexMenue")));
    for (const auto& [name, lbl] : m_labels)
        lbl->setGeometry(rect(name));
    for (const auto& [name, w] : m_controls)
        w->setGeometry(rect(name));
    for (const auto& [list, widths] : m_layout.columns) {
        auto* view = static_cast<QTreeWidget*>(control(list));
        for (int i = 0; i < int(widths.size()) && i < view->columnCount(); ++i)
            if (!view->isColumnHidden(i))
                view->setColumnWidth(i, std::max(0, ui::twipsToPixels(widths[i])));
    }
}
