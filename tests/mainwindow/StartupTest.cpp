// Start-up: the decimal-separator check, the splash, the placement and the caption.
#include "app/AppState.h"
#include "mainwindow/CoolBar.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StatusBar.h"
#include "mainwindow/SubMain.h"
#include "mainwindow/frmSplash.h"
#include "mainwindow/frmmirel.h"
#include "platform/settings/Settings.h"
#include "support/TestEnv.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <clocale>
#include <gnu/libc-version.h>

namespace {

const QString kRefusal = QStringLiteral("Veuillez établir le séparateur décimal . plus de!");

// A folder holding a locale whose decimal separator is ",", compiled once for the build (beside
// build/bin) and shared by the test processes, read-only; empty when it could not be made.
QString commaLocaleFolder()
{
    static const QString folder = [] {
        const QString cache = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../test-locale"));
        // Keyed by the C library's version, whose locale files another version may not read.
        const QString folder = cache + QStringLiteral("/comma-") + QString::fromLatin1(gnu_get_libc_version());
        if (QFile::exists(folder + QStringLiteral("/de_DE.UTF-8/LC_NUMERIC")))
            return folder;
        // Made aside and renamed into place, so that a process running beside never sees half of it.
        QDir().mkpath(cache);
        QTemporaryDir aside(cache + QStringLiteral("/making-XXXXXX"));
        const QString out = aside.path() + QStringLiteral("/de_DE.UTF-8");
        const int rc = QProcess::execute(QStringLiteral("localedef"),
                                         {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                          QStringLiteral("UTF-8"), out});
        if (rc > 1 || !QFile::exists(out + QStringLiteral("/LC_NUMERIC"))) // 1 = warnings only
            return QString();
        if (QDir().rename(aside.path(), folder))
            aside.setAutoRemove(false);
        return QFile::exists(folder + QStringLiteral("/de_DE.UTF-8/LC_NUMERIC")) ? folder : QString();
    }();
    return folder;
}

// Points the C library at that locale; the environment is restored afterwards.
class CommaLocale {
public:
    CommaLocale()
        : m_folder(commaLocaleFolder())
        , m_oldLocpath(qgetenv("LOCPATH"))
        , m_oldAll(qgetenv("LC_ALL"))
    {
        qputenv("LOCPATH", m_folder.toLocal8Bit());
        qputenv("LC_ALL", "de_DE.UTF-8");
    }
    ~CommaLocale()
    {
        restore("LOCPATH", m_oldLocpath);
        restore("LC_ALL", m_oldAll);
    }
    bool ok() const { return !m_folder.isEmpty(); }

private:
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QString m_folder;
    QByteArray m_oldLocpath;
    QByteArray m_oldAll;
};

} // namespace

class Startup : public testenv::UiTest {
protected:
    void TearDown() override
    {
        if (gfrmmirel) {
            gfrmmirel->close(); // deletes itself
            QApplication::processEvents();
        }
        testenv::UiTest::TearDown();
    }
    // Starts the program; the splash is closed by the main window's timer as it would be.
    bool start()
    {
        ui.onModal([this](QDialog& splash) {
            m_splashSeen = true;
            m_visibleDuringSplash = gfrmmirel && gfrmmirel->isVisible();
            QTimer::singleShot(0, gfrmmirel, [] { gfrmmirel->timMirel_Timer(); });
            return splash.exec();
        });
        return SubMain();
    }
    bool m_splashSeen = false;
    bool m_visibleDuringSplash = true;
};

TEST_F(Startup, DecimalSeparatorMustBeExactlyAPoint)
{
    const std::pair<const char*, bool> cases[] = {
        {".", true}, {",", false}, {"..", false}, {". ", false}, {"", false}, {"'", false},
    };
    for (const auto& [sep, ok] : cases) {
        ui.clear();
        EXPECT_EQ(CheckDecimalSeparator(QString::fromUtf8(sep)), ok) << "'" << sep << "'";
        if (ok) {
            EXPECT_TRUE(ui.messages().empty());
        } else {
            ASSERT_EQ(ui.messages().size(), 1u);
            const ui::UiCall& m = ui.messages()[0];
            EXPECT_EQ(m.text, kRefusal);
            EXPECT_EQ(m.icon, ui::Icon::Information);
            EXPECT_EQ(m.buttons, ui::Buttons::OK);
            EXPECT_EQ(m.title, "Vantrel");
        }
    }
    ui.clear();
}

TEST_F(Startup, ReadsTheUsersNumericLocaleAndKeepsTheProcessLocale)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    {
        CommaLocale comma;
        ASSERT_TRUE(comma.ok()) << "localedef could not build de_DE";
        EXPECT_EQ(userDecimalSeparator(), ",");
    }
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), before);
    qputenv("LC_ALL", "C");
    EXPECT_EQ(userDecimalSeparator(), ".");
    qunsetenv("LC_ALL");
}

TEST_F(Startup, CommaLocaleStopsBeforeAnyWindowAndWritesNothing)
{
    CommaLocale comma;
    ASSERT_TRUE(comma.ok());
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(SubMain());
    EXPECT_EQ(gfrmmirel, nullptr);
    EXPECT_EQ(ui.messageTexts(), QStringList{kRefusal});
    EXPECT_FALSE(QFile::exists(settings::filePath()));
}

TEST_F(Startup, FirstStartShowsSplashThenTheWindowAtTheDefaultPlace)
{
    ASSERT_TRUE(start());
    ASSERT_NE(gfrmmirel, nullptr);
    frmmirel& w = *gfrmmirel;
    QApplication::processEvents();
    EXPECT_TRUE(m_splashSeen);
    EXPECT_FALSE(m_visibleDuringSplash);
    EXPECT_FALSE(gShowSplash);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Vantrel 1.0 - [Version Access]");
    // 500, 500 twips; 9800 × 7300 twips outside, wider only where the menu bar, the bands or the
    // status panels need it, within the screen.
    const QRect g = w.frameGeometry();
    const int screenWidth = w.screen()->availableGeometry().width();
    const int needed = std::max({653, w.menuBar()->sizeHint().width(), w.stamirel->sizeHint().width(),
                                 w.colmirel->sizeHint().width()});
    EXPECT_EQ(g.width(), std::min(needed, screenWidth)) << needed;
    EXPECT_EQ(g.height(), 487);
    // The position stays unless the wider window would leave the screen.
    EXPECT_EQ(g.topLeft(), QPoint(std::min(33, screenWidth - g.width()), 33));
    EXPECT_FALSE(w.action("mnuProgAdd")->isEnabled());
    EXPECT_TRUE(w.fraMirel->isEnabled());
    for (const char* m : {"mnuDatei", "mnuUser", "mnuGewehr", "mnuWertung", "mnuProgramm", "mnuAuswertung",
                          "mnuUebung", "mnuGruppe", "mnuBargaben", "mnuExtras", "mnuHelp"})
        EXPECT_TRUE(w.menu(m)->menuAction()->isEnabled()) << m;
}

TEST_F(Startup, StoredPlacementIsUsedWhereItLiesOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* left;
        const char* top;
        const char* height;
        const char* width;
        QRect expected;
    };
    const Case cases[] = {
        {"120", "0", "6000", "9000", QRect(8, 0, 600, 400)},
        // Below the screen: brought up onto it, as close to where it was as the screen allows.
        {"3000", "90000", "6000", "9000", QRect(200, screen.bottom() + 1 - 400, 600, 400)},
        // Not a number (edited by hand): the default.
        {"abc", "500", "7300", "9800", QRect(33, 33, 653, 487)},
    };
    for (const Case& c : cases) {
        settings::set("Left", c.left);
        settings::set("Top", c.top);
        settings::set("Height", c.height);
        settings::set("Width", c.width);
        ASSERT_TRUE(start());
        QApplication::processEvents();
        EXPECT_EQ(gfrmmirel->frameGeometry(), c.expected) << c.left;
        gfrmmirel->setWindowState(Qt::WindowMinimized); // closing keeps the settings of this case
        gfrmmirel->close();
        QApplication::processEvents();
        EXPECT_EQ(gfrmmirel, nullptr);
        EXPECT_EQ(settings::get("Left"), c.left);
    }
}

// Started and closed again without being touched, the window keeps its placement: the settings
// come back as they were, and its state with them. A window closed maximised comes back maximised;
// one sized by hand to nearly fill the screen, or to fill it whole, comes back as it was, not
// maximised. A window closed maximised that a person then unmaximises stores its new frame, no
// longer maximised.
TEST_F(Startup, ClosingStoresThePlacementItStartedWith)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto twips = [](int pixels) { return QString::number(pixels * 15); };
    struct Case {
        const char* what;
        QRect frame;
        const char* state; // "WindowState" as stored; nullptr: none stored (an older installation)
        bool maximised;
    };
    const Case cases[] = {
        {"placed", QRect(40, 30, 620, 450), "0", false},
        {"at the screen's corner", QRect(screen.topLeft(), QSize(500, 300)), nullptr, false},
        {"maximised", screen, "2", true},
        {"sized by hand nearly to the screen", screen.adjusted(2, 2, -3, -4), "0", false},
        {"sized by hand to the whole screen", screen, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings::set("Left", twips(c.frame.left()));
        settings::set("Top", twips(c.frame.top()));
        settings::set("Height", twips(c.frame.height()));
        settings::set("Width", twips(c.frame.width()));
        if (c.state)
            settings::set("WindowState", c.state);
        else
            settings::remove("WindowState");
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(start());
            QApplication::processEvents();
            EXPECT_EQ(gfrmmirel->isMaximized(), c.maximised);
            EXPECT_EQ(gfrmmirel->frameGeometry(), c.frame);
            gfrmmirel->close();
            QApplication::processEvents();
            ASSERT_EQ(gfrmmirel, nullptr);
            EXPECT_EQ(settings::get("Left"), twips(c.frame.left())) << round;
            EXPECT_EQ(settings::get("Top"), twips(c.frame.top())) << round;
            EXPECT_EQ(settings::get("Height"), twips(c.frame.height())) << round;
            EXPECT_EQ(settings::get("Width"), twips(c.frame.width())) << round;
            EXPECT_EQ(settings::get("WindowState"), c.maximised ? "2" : "0") << round;
        }
    }
    // Maximised, then unmaximised by the person before closing.
    settings::set("WindowState", "2");
    ASSERT_TRUE(start());
    QApplication::processEvents();
    ASSERT_TRUE(gfrmmirel->isMaximized());
    gfrmmirel->showNormal();
    QApplication::processEvents();
    const QRect normal = gfrmmirel->frameGeometry();
    gfrmmirel->close();
    QApplication::processEvents();
    EXPECT_EQ(settings::get("WindowState"), "0");
    EXPECT_EQ(settings::get("Width"), twips(normal.width()));
}

// A stored frame stays where it is as long as its title bar lies on some screen's available area,
// at least in part: under a top panel, across two screens, larger than its screen. Only a frame
// whose title bar lies on no area is brought onto a screen. Whether a frame fills the screen says
// nothing here: maximised is a setting of its own.
TEST(ScreenPlacement, OnlyAFrameWhoseTitleBarIsOutOfReachIsMoved)
{
    const QRect laptop(0, 0, 1366, 768);
    const QRect underPanel(0, 27, 1366, 741); // a top panel of 27 pixels
    const QRect second(1366, 0, 1920, 1080);
    constexpr int kTitle = 30;
    struct Case {
        const char* what;
        QRect frame;
        QList<QRect> areas;
        QRect placed;
    };
    const Case cases[] = {
        {"on the screen", QRect(100, 50, 800, 600), {laptop}, QRect(100, 50, 800, 600)},
        {"top 0 under a top panel", QRect(8, 0, 800, 600), {underPanel}, QRect(8, 0, 800, 600)},
        {"across two screens", QRect(1000, 100, 800, 600), {laptop, second}, QRect(1000, 100, 800, 600)},
        {"beyond the right and bottom edges", QRect(900, 500, 800, 600), {laptop}, QRect(900, 500, 800, 600)},
        {"taller than the screen", QRect(10, -20, 800, 1000), {laptop}, QRect(10, -20, 800, 1000)},
        {"the size of the screen", laptop, {laptop}, laptop},
        {"on the second screen", QRect(1500, 100, 800, 600), {laptop, second}, QRect(1500, 100, 800, 600)},
        {"only the title bar's left end on the screen", QRect(-780, 100, 800, 600), {laptop}, QRect(-780, 100, 800, 600)},
        {"title bar above the top edge", QRect(100, -40, 800, 600), {laptop}, QRect(100, 0, 800, 600)},
        {"title bar under the top panel", QRect(100, -10, 800, 600), {underPanel}, QRect(100, 27, 800, 600)},
        {"below the screen", QRect(200, 6000, 600, 400), {laptop}, QRect(200, 368, 600, 400)},
        {"on a screen no longer there", QRect(2000, 100, 800, 600), {laptop}, QRect(566, 100, 800, 600)},
        {"out of reach and larger than the screen", QRect(5000, 5000, 2000, 1000), {laptop}, laptop},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeOnScreens(c.frame, c.areas, kTitle), c.placed) << c.what;
    EXPECT_EQ(screenAreaOf(QRect(1500, 100, 800, 600), {laptop, second}), second);
    EXPECT_EQ(screenAreaOf(QRect(9000, 100, 800, 600), {laptop, second}), laptop);
}

// Placed before the window manager framed it, by a title bar of 40 pixels, a frame stored 30 pixels
// above the screen stays; framed with a title bar of 24 pixels, that bar would lie wholly above the
// screen, and the frame comes down onto it. A real bar of 40 leaves it where it is.
TEST_F(Startup, TheRealTitleBarDecidesWhetherAStoredFrameComesOntoTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect stored(screen.left() + 100, screen.top() - 30, 600, 400);
    for (const int title : {24, 40}) {
        SCOPED_TRACE(title);
        frmmirel w;
        w.setPlacementTwips(QRectF(stored.left() * 15, stored.top() * 15, stored.width() * 15, stored.height() * 15));
        EXPECT_EQ(w.geometry(), stored);
        w.placeByFrame(QMargins(1, title, 1, 1));
        EXPECT_EQ(w.geometry(), title == 24 ? stored.translated(0, 30) : stored);
    }
}

TEST_F(Startup, SplashClosesOnACharacterKeyOrAClickButNotOnAShiftKey)
{
    struct Case {
        const char* what;
        std::function<void(frmSplash&)> act;
        bool closes;
    };
    const Case cases[] = {
        {"letter",
         [](frmSplash& s) {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
             QApplication::sendEvent(&s, &e);
         },
         true},
        {"escape",
         [](frmSplash& s) {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
             QApplication::sendEvent(&s, &e);
         },
         true},
        {"enter",
         [](frmSplash& s) {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
             QApplication::sendEvent(&s, &e);
         },
         true},
        {"shift",
         [](frmSplash& s) {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
             QApplication::sendEvent(&s, &e);
         },
         false},
        {"click on the frame",
         [](frmSplash& s) {
             const QPointF p(10, 10);
             QMouseEvent e(QEvent::MouseButtonPress, p, s.Frame1->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
             QApplication::sendEvent(s.Frame1, &e);
         },
         true},
    };
    for (const Case& c : cases) {
        frmSplash s;
        s.show();
        c.act(s);
        EXPECT_EQ(!s.isVisible(), c.closes) << c.what;
    }
    frmSplash s;
    EXPECT_EQ(s.lblVersion->text(), "Version 1.0.771");
    EXPECT_EQ(s.lblProductName->text(), "Vantrel");
    EXPECT_EQ(s.size(), QSize(422, 264));
}
