// The main window's load step, its status bar and its splash timer.
#include "WindowFixture.h"

#include "app/Ablage.h"
#include "app/DatabaseConnection.h"
#include "mainwindow/CoolBar.h"
#include "mainwindow/StatusBar.h"
#include "mainwindow/ToolBars.h"
#include "mainwindow/frmSplash.h"
#include "platform/settings/Settings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QLineEdit>
#include <QLabel>
#include <QTimer>
#include <QToolBar>

// Runs the main window's load step against prepared settings and globals, then reads back the menu
// entries, tool bar bands, folders, labels and splash behaviour it leaves behind. Form_Load takes
// the stored settings at the moment it runs, so the tests write them first and call it again after
// a change. The other tests look at what the window has without a load: its timer, its status
// panels and its filter boxes.
class LoadStep : public WindowTest {};

TEST_F(LoadStep, LastDatabaseEntryAppearsOnlyWithAStoredFile)
{
    frmmirel& w = window();
    // Nothing has been stored yet, so the entry and its separator must both be hidden. The second
    // load on the same window then has to bring them back.
    w.Form_Load();
    EXPECT_FALSE(w.action("mnuFile_Datei(0)")->isVisible());
    EXPECT_FALSE(w.action("mnuFile_leer1")->isVisible());

    settings::set("File1", "verein.mdb");
    settings::set("Path1", "/daten/verein.mdb");
    w.Form_Load();
    EXPECT_TRUE(w.action("mnuFile_Datei(0)")->isVisible());
    EXPECT_TRUE(w.action("mnuFile_leer1")->isVisible());
    EXPECT_EQ(w.action("mnuFile_Datei(0)")->text(), "verein.mdb");
    // The first slot of gMRU holds the file name at index 0 and the full path at index 1, taken
    // from File1 and Path1.
    EXPECT_EQ(gMRU[0][0], "verein.mdb");
    EXPECT_EQ(gMRU[0][1], "/daten/verein.mdb");
}

TEST_F(LoadStep, BandSettingsShowOrHideTheirBands)
{
    frmmirel& w = window();
    struct Case {
        const char* setting;
        // Band numbers do not follow the setting's number: Leiste4 governs band 5, because band 4
        // has no setting.
        int band;
        const char* toolbar;
        const char* value; // nullptr: never written
        bool shown;
    };
    const Case cases[] = {
        {"Leiste2", 2, "tolSchuetzen", nullptr, true}, {"Leiste3", 3, "tolWaffen", "", true},
        {"Leiste4", 5, "tolWertung", "Nein", false},   {"Leiste5", 6, "tolVorlagen", "ja", false},
        {"Leiste6", 8, "tolAuswertung", "Ja", true},   {"Leiste7", 9, "tolProgramme", "JA", false},
        {"Leiste8", 10, "tolGruppe", "Nein", false},
    };
    for (const Case& c : cases) {
        // Puts the band into the opposite state first, so that a pass proves Form_Load changed it.
        // Leiste4 with "Nein", for example, starts with band 5 shown and must end with it hidden.
        w.colmirel->setBandVisible(c.band, !c.shown);
        // A setting that was never written and one written as an empty text are separate cases,
        // and both must leave the band shown.
        if (c.value)
            settings::set(QString::fromUtf8(c.setting), QString::fromUtf8(c.value));
    }
    w.Form_Load();
    for (const Case& c : cases) {
        EXPECT_EQ(w.colmirel->isBandVisible(c.band), c.shown) << c.setting;
        EXPECT_EQ(w.colmirel->bandChild(c.band), w.toolBars->toolBar(QString::fromUtf8(c.toolbar)));
    }
    // The bands no setting governs stay.
    for (int band : {1, 4, 7, 11})
        EXPECT_TRUE(w.colmirel->isBandVisible(band)) << band;
}

TEST_F(LoadStep, StorageTreeOnTheDesktopWhateverBaseIsChosen)
{
    const QString chosen = testenv::freshDir("base");
    settings::set("Ablageverzeichnis", chosen);
    const QString desktop = AblagePath(GetSpecialFolder(CSIDL_DESKTOP));
    // Folders left from an earlier run would satisfy the checks below, so the tree is removed
    // before the load.
    QDir(desktop).removeRecursively();
    window().Form_Load();
    // The empty name makes the loop check the root folder itself along with its five subfolders.
    for (const QString& sub : {QString(), QString("Archiv"), QString("Export"), QString("Import"),
                               QString("Reports"), QString("Richtext")})
        EXPECT_TRUE(QDir(desktop + "/" + sub).exists()) << sub.toStdString();
    // The chosen base is the Open command's business, not the load step's.
    EXPECT_FALSE(QDir(AblagePath(chosen)).exists());
    EXPECT_EQ(settings::get("Ablageverzeichnis"), chosen);
}

// Empty or exactly "Ja" means shown, and other texts mean hidden: neither case nor a trailing
// space is forgiven.
TEST_F(LoadStep, BandSettingVisible)
{
    EXPECT_TRUE(frmmirel::BandSettingVisible(""));
    EXPECT_TRUE(frmmirel::BandSettingVisible("Ja"));
    EXPECT_FALSE(frmmirel::BandSettingVisible("Nein"));
    EXPECT_FALSE(frmmirel::BandSettingVisible("ja"));
    EXPECT_FALSE(frmmirel::BandSettingVisible("Ja "));
}

TEST_F(LoadStep, ResetsTheCurrentProgrammeAndGreysTheLabels)
{
    frmmirel& w = window();
    gAktProgID = 17;
    w.Form_Load();
    EXPECT_EQ(gAktProgID, 0);
    QLabel* l = w.label("lblReport");
    // A child label does not paint its palette's Window colour unless this flag is set, so the
    // grey would stay invisible without it.
    EXPECT_TRUE(l->autoFillBackground());
    EXPECT_EQ(l->palette().color(QPalette::Window), QColor(128, 128, 128));
    EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(LoadStep, SplashOnlyAtTheFirstLoadAndTheTimerClosesIt)
{
    frmmirel& w = window();
    EXPECT_EQ(w.timMirel->interval(), 2000);
    EXPECT_TRUE(w.timMirel->isActive());
    gShowSplash = true;
    bool closedByTimer = false;
    // The callback runs the dialog itself. The zero-delay call is queued and runs once exec() has
    // started its event loop, so timMirel_Timer finds the splash open and closes it without the
    // 2000 ms wait.
    ui.onModal([&](QDialog& d) {
        EXPECT_STREQ(d.metaObject()->className(), "frmSplash");
        // The timer's tick, as it comes while the splash waits.
        QTimer::singleShot(0, &w, [&] { w.timMirel_Timer(); });
        d.exec();
        closedByTimer = !d.isVisible();
        return d.result();
    });
    w.Form_Load();
    EXPECT_TRUE(closedByTimer);
    EXPECT_FALSE(gShowSplash);
    // One tick is enough: closing the splash also stops the timer.
    EXPECT_FALSE(w.timMirel->isActive());
    // The next load (after a database was opened) shows no splash.
    w.Form_Load();
    // The first load cleared gShowSplash, so the count stays at the one splash shown before.
    EXPECT_EQ(ui.calls().size(), 1u);
}

TEST_F(LoadStep, StatusBarPanels)
{
    frmmirel& w = window();
    struct Panel {
        const char* key;
        const char* text;
        const char* toolTip;
    };
    const Panel panels[] = {
        {"ausw", "(Pas de profil d'evaluation)", "Aktives Auswertungsprofil"},
        {"uebung", "(Pas de programme de tir)", "Aktives Schiessprogramm"},
        {"user", "(Pas de tireur)", "Aktiver Schütze"},
        {"date", "14.03.2026", "Datum"},
        {"", "NUM", ""},
        {"", "FEST", ""},
        {"", "EINFG", ""},
        {"", "0 Connection", ""},
    };
    ASSERT_EQ(w.stamirel->panelCount(), 8);
    for (int i = 0; i < 8; ++i) {
        // Panels are numbered from 1, while the table is indexed from 0.
        StatusPanel* p = w.stamirel->panel(i + 1);
        EXPECT_EQ(p->key(), QString::fromUtf8(panels[i].key));
        EXPECT_EQ(p->text(), QString::fromUtf8(panels[i].text));
        EXPECT_EQ(p->toolTip(), QString::fromUtf8(panels[i].toolTip));
    }
    // A panel can be fetched by key or by number, and both must lead to the same object. The last
    // four panels have an empty key and are reached here by number.
    EXPECT_EQ(w.stamirel->panel("user"), w.stamirel->panel(3));
    EXPECT_EQ(w.statusBar()->objectName(), "stamirel");
}

TEST_F(LoadStep, ConnectionCountShowsInTheLastPanel)
{
    frmmirel& w = window();
    // The path has to be set first, because OpenConnection takes no argument and works from the
    // globals.
    gDBPath = testenv::emptyDatabase();
    OpenConnection();
    ASSERT_TRUE(gConnection);
    EXPECT_EQ(CountConnections(), 1);
    EXPECT_EQ(w.stamirel->panel(8)->text(), "1 Connection(s)");
    EXPECT_FALSE(w.stamirel->panel(8)->toolTip().isEmpty());
    // The connection is global, so it is closed here to keep it from staying open after this test.
    CloseConnection();
}

TEST_F(LoadStep, FiltersStartDisabledWithTheirFixedEntries)
{
    frmmirel& w = window();
    // The casts give the braced list one common element type, which the compiler needs to loop
    // over different widget classes.
    for (QWidget* c : {static_cast<QWidget*>(w.cboSchutze), static_cast<QWidget*>(w.cboSektion),
                       static_cast<QWidget*>(w.cboJahr), static_cast<QWidget*>(w.cbobrowse),
                       static_cast<QWidget*>(w.txtSearchGruppe)})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    QStringList categories;
    for (int i = 0; i < w.cboSchutze->count(); ++i)
        categories << w.cboSchutze->itemText(i);
    EXPECT_EQ(categories, QStringList({"(Tous les tireurs)", "Jeunes tireurs", "Tireurs licenciés",
                                       "Tireurs non licenciés", "Non membres de société", "Membres de société"}));
    // The box holds six entries but none is chosen at the start, so code reading the filter must
    // expect index -1.
    EXPECT_EQ(w.cboSchutze->currentIndex(), -1);
    ASSERT_EQ(w.cbobrowse->count(), 1);
    EXPECT_EQ(w.cbobrowse->itemText(0), "about:blank");
    EXPECT_EQ(w.txtSearchGruppe->toolTip(), "Suchbegriff in Gruppendefinition");
    EXPECT_EQ(w.WebReport->objectName(), "WebReport");
}
