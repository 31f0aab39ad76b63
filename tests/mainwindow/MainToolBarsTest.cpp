// The tool bars in the main window: their commands, their enabling and the band choice.
#include "WindowFixture.h"

#include "mainwindow/CoolBar.h"
#include "mainwindow/SubMain.h"
#include "mainwindow/ToolBars.h"
#include "mainwindow/frmAblageordner.h"
#include "mainwindow/frmAnsicht.h"
#include "platform/settings/Settings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QToolBar>
#include <QToolButton>

// Each test builds a main window, fetches a tool-bar action by bar name and key, and checks its
// state or the effect of running it. Dialogs and messages are answered by scripted replies, which
// have to be queued before the action that opens them. The bars start disabled, so tests that
// press buttons call EnableMainWindow first. The last test goes through a menu entry instead and
// compares the layout before and after bands are hidden.
class MainToolBars : public WindowTest {
protected:
    // Callers dereference the result at once, so bar and key must name an existing button.
    QAction* button(const char* bar, const char* key)
    {
        return window().toolBars->button(QString::fromUtf8(bar), QString::fromUtf8(key));
    }
};

TEST_F(MainToolBars, ToolBarsWaitForTheStartUpAndTheirCommands)
{
    frmmirel& w = window();
    for (const char* name : {"tolStandblatt", "tolSchuetzen", "tolWaffen", "tolWertung", "tolVorlagen",
                             "tolAuswertung", "tolProgramme", "tolGruppe"}) {
        QToolBar* bar = w.toolBars->toolBar(QString::fromUtf8(name));
        ASSERT_NE(bar, nullptr) << name;
        EXPECT_EQ(w.findChild<QToolBar*>(QString::fromUtf8(name)), bar);
        // This has to be checked before EnableMainWindow, which lifts the disabled state.
        EXPECT_FALSE(bar->isEnabled()) << name;
    }
    EnableMainWindow(w);
    EXPECT_TRUE(w.toolBars->toolBar("tolGruppe")->isEnabled());

    // The report commands, the storage folder, the shooter commands, results entry and the group
    // commands are built.
    EXPECT_TRUE(button("tolStandblatt", "Print")->isEnabled());
    EXPECT_TRUE(button("tolStandblatt", "Vorschau")->isEnabled());
    EXPECT_TRUE(button("tolStandblatt", "Ablageordner")->isEnabled());
    EXPECT_TRUE(button("tolSchuetzen", "Edit")->isEnabled());
    EXPECT_TRUE(button("tolSchuetzen", "Detail")->isEnabled());
    // Menu entry and button keep separate enabled states: results entry is greyed in the menu
    // here.
    EXPECT_FALSE(w.action("mnuStandblatt")->isEnabled()) << "no database";
    EXPECT_TRUE(button("tolGruppe", "FeldAdd")->isEnabled());

    // A command connected later makes its button usable, and the button runs it even where the
    // menu entry is disabled (no database).
    int runs = 0;
    w.setCommand("mnuGruppeFeldAdd", [&runs] { ++runs; });
    EXPECT_FALSE(w.action("mnuGruppeFeldAdd")->isEnabled());
    QAction* add = button("tolGruppe", "FeldAdd");
    EXPECT_TRUE(add->isEnabled());
    // click() does nothing on a disabled QToolButton, so the count of 1 also proves the widget was
    // usable.
    qobject_cast<QToolButton*>(w.toolBars->toolBar("tolGruppe")->widgetForAction(add))->click();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainToolBars, PrintAndPreviewButtonsRunTheMenuCommands)
{
    frmmirel& w = window();
    EnableMainWindow(w);
    // Yes goes to the question whether to print all, OK to the notice that nothing can be printed.
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK);
    button("tolStandblatt", "Print")->trigger();
    EXPECT_EQ(ui.messageTexts(), (QStringList{"Tous les documents impriment?", "Aucun document n'imprime existant!"}));

    bool previewed = false;
    ui.onModal([&previewed](QDialog& d) {
        // The class name is compared exactly, so the flag stays false for a different dialog or
        // when none opens.
        previewed = QString::fromLatin1(d.metaObject()->className()) == QLatin1String("QPrintPreviewDialog");
        return int(QDialog::Rejected);
    });
    button("tolStandblatt", "Vorschau")->trigger();
    EXPECT_TRUE(previewed);
}

TEST_F(MainToolBars, AblageordnerShowsTheStorageFolderDialog)
{
    frmmirel& w = window();
    EnableMainWindow(w);
    QString shown;
    ui.onModal([&shown](QDialog& d) {
        shown = d.objectName();
        return int(dynamic_cast<frmAblageordner*>(&d) ? QDialog::Rejected : -1);
    });
    button("tolStandblatt", "Ablageordner")->trigger();
    EXPECT_FALSE(shown.isEmpty());
    // A single recorded call rules out a further message or dialog around this one.
    EXPECT_EQ(ui.calls().size(), 1u);
}

TEST_F(MainToolBars, ViewCommandChoosesTheBandsAndTheWorkAreaFollows)
{
    frmmirel& w = window();
    w.resize(900, 600);
    w.show();
    QApplication::processEvents();
    // The bands span the window.
    EXPECT_EQ(w.colmirel->width(), w.width() - 2 * w.colmirel->x());
    const double before = w.measuredLayoutInput().coolBarHeight;
    // The position is taken in window coordinates, so it can be compared with the later one
    // whatever the frame's parent is.
    const int frameTop = w.fraMirel->mapTo(&w, QPoint(0, 0)).y();

    ui.onModal([](QDialog& d) {
        // The reference cast throws if another dialog opens, so the boxes are never touched on the
        // wrong form.
        auto& f = dynamic_cast<frmAnsicht&>(d);
        for (QCheckBox* box : {f.chkWertungsprofile, f.chkVorlagen, f.chkAuswertung, f.chkProgramme,
                               f.chkGruppen})
            box->setChecked(false);
        f.cmdAnwenden_Click();
        return d.result();
    });
    ASSERT_TRUE(w.action("mnuAnsicht")->isEnabled());
    w.action("mnuAnsicht")->trigger();
    // Pending layout events must run before the new positions are read.
    QApplication::processEvents();

    // Two rows of bands fewer: the work area moves up by their height.
    EXPECT_FALSE(w.colmirel->isBandVisible(5));
    EXPECT_FALSE(w.colmirel->isBandVisible(10));
    EXPECT_EQ(settings::get("Leiste8"), "Nein");
    const double after = w.measuredLayoutInput().coolBarHeight;
    EXPECT_LT(after, before);
    // The measured height counts 15 units to the pixel: a drop of 900 units must move the frame up
    // by 60 pixels.
    EXPECT_EQ(frameTop - w.fraMirel->mapTo(&w, QPoint(0, 0)).y(), int((before - after) / 15));
}
