/*
 * Drives the folder dialog through its widgets and click handlers, then checks the path it shows,
 * the settings it stores and the folder tree it creates. The dialog reads the stored base and
 * option while it is constructed, so a test writes both settings before it builds the dialog.
 * Messages go through the scripted ui object, which needs its answer queued before the step that
 * raises the message. Besides the settings, the dialogs share the program-wide flag
 * gAblageordnerCancelled, which carries over from one dialog to the next.
 */
#include "app/Ablage.h"
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "mainwindow/frmAblageordner.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Folders.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

namespace {

class AblageordnerTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        desktop = testenv::homeDir() + QStringLiteral("/Desktop");
        // The desktop option resolves to this folder, so it has to exist before a dialog is built.
        QDir().mkpath(desktop);
    }
    void TearDown() override
    {
        QDir(desktop).removeRecursively();
        // Confirming an option that points at home creates the tree directly in the home folder,
        // outside any fresh folder, so it is removed by name.
        QDir(testenv::homeDir() + QStringLiteral("/Vantrel Ablage")).removeRecursively();
        UiTest::TearDown();
    }
    QString desktop;
};

} // namespace

TEST_F(AblageordnerTest, WithoutBaseOpensOnTheProgramFolderAndCannotBeCancelled)
{
    frmAblageordner dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Des fichiers de fichier organisent "));
    EXPECT_EQ(dlg.lblAblage->text(), shell::programFolder());
    EXPECT_TRUE(dlg.optAuswahl->isChecked());
    // Cancel is off as long as no base is stored, since there would be no folder to fall back on;
    // with a stored base it is usable, as the next test shows.
    EXPECT_FALSE(dlg.cmdCancel->isEnabled());
    EXPECT_TRUE(dlg.dirAblage->isEnabled());
    EXPECT_EQ(dlg.drvAblage->currentText(), shell::driveOf(shell::programFolder()));
}

TEST_F(AblageordnerTest, StoredDesktopOptionWinsOverTheStoredFolder)
{
    const QString other = testenv::freshDir(QStringLiteral("other"));
    // Folder and option disagree on purpose: option 4 works the path out anew as the desktop, so
    // the stored folder is not shown.
    settings::set(setting::Ablageverzeichnis, other);
    settings::set(setting::Ablageoption, QStringLiteral("4"));
    frmAblageordner dlg;
    EXPECT_TRUE(dlg.optDesktop->isChecked());
    EXPECT_FALSE(dlg.drvAblage->isEnabled());
    EXPECT_FALSE(dlg.dirAblage->isEnabled());
    EXPECT_EQ(dlg.lblAblage->text(), desktop);
    EXPECT_TRUE(dlg.cmdCancel->isEnabled());
}

TEST_F(AblageordnerTest, PickingAFolderAndOkStoresItAndCreatesTheTree)
{
    const QString start = testenv::freshDir(QStringLiteral("start"));
    const QString chosen = testenv::freshDir(QStringLiteral("chosen"));
    settings::set(setting::Ablageverzeichnis, start);
    settings::set(setting::Ablageoption, QStringLiteral("1"));
    frmAblageordner dlg;
    EXPECT_EQ(dlg.lblAblage->text(), start);
    // The user picks a folder in the tree.
    auto* model = dlg.dirAblage->model();
    // The dialog opens on the start folder, and the chosen folder is looked up among its siblings.
    // This relies on freshDir() placing both side by side.
    const QModelIndex parent = dlg.dirAblage->currentIndex().parent();
    ASSERT_TRUE(parent.isValid());
    QModelIndex target;
    const QString chosenName = QFileInfo(chosen).fileName();
    // The model lists the folder's children in a background thread.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Runs again on each poll, because qWaitFor handles events in between and the rows may
            // arrive late. The target stays invalid until a row with the right name exists.
            for (int r = 0; r < model->rowCount(parent); ++r)
                if (model->index(r, 0, parent).data().toString() == chosenName)
                    target = model->index(r, 0, parent);
            return target.isValid();
        },
        testenv::kHangMs));
    dlg.dirAblage->setCurrentIndex(target);
    EXPECT_EQ(dlg.lblAblage->text(), chosen);
    dlg.cmdOK_Click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), chosen);
    EXPECT_EQ(settings::get(setting::Ablageoption), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo(chosen + QStringLiteral("/Vantrel Ablage/Richtext")).isDir());
    // Only the confirmed folder gets the tree; merely opening on a folder creates nothing there.
    EXPECT_FALSE(QFileInfo::exists(start + QStringLiteral("/Vantrel Ablage")));
}

TEST_F(AblageordnerTest, OptionsPointAtTheirFolders)
{
    const QString start = testenv::freshDir(QStringLiteral("start"));
    settings::set(setting::Ablageverzeichnis, start);
    settings::set(setting::Ablageoption, QStringLiteral("1"));
    frmAblageordner dlg;
    // The stored digit only labels a failure in the loop; what OK writes is checked once at the
    // end, for option 3.
    struct Case {
        QRadioButton* option;
        QString folder;
        const char* stored;
    } cases[] = {
        {dlg.optMyDocumens, testenv::homeDir(), "2"}, // no documents folder: home
        {dlg.optUserProfile, testenv::homeDir(), "3"},
        {dlg.optDesktop, desktop, "4"},
    };
    for (const Case& c : cases) {
        c.option->click();
        EXPECT_EQ(dlg.lblAblage->text(), c.folder) << c.stored;
        EXPECT_EQ(dlg.drvAblage->currentText(), shell::driveOf(c.folder));
        EXPECT_FALSE(dlg.dirAblage->isEnabled());
    }
    // Returning to the free choice unlocks both lists but does not bring back the start folder.
    dlg.optAuswahl->click();
    EXPECT_TRUE(dlg.dirAblage->isEnabled());
    EXPECT_TRUE(dlg.drvAblage->isEnabled());
    EXPECT_EQ(dlg.lblAblage->text(), desktop); // the folder stays where the last option put it
    dlg.optUserProfile->click();
    dlg.cmdOK_Click();
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), testenv::homeDir());
    EXPECT_EQ(settings::get(setting::Ablageoption), QStringLiteral("3"));
}

TEST_F(AblageordnerTest, CloseBoxSavesUnlessCancelClosedTheDialogLastTime)
{
    const QString start = testenv::freshDir(QStringLiteral("start"));
    settings::set(setting::Ablageverzeichnis, start);
    settings::set(setting::Ablageoption, QStringLiteral("1"));
    {
        frmAblageordner dlg;
        dlg.optDesktop->click();
        dlg.cmdCancel_Click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), start);
    // Cancel sets the flag, and it outlives the dialog, so it decides what the close box of the
    // next dialog does.
    EXPECT_TRUE(gAblageordnerCancelled);
    {
        frmAblageordner dlg;
        // QDialog's own close handling rejects only a visible dialog, so the dialog is shown
        // before close().
        dlg.show();
        dlg.optDesktop->click();
        dlg.close(); // the close box
    }
    // The desktop was picked, yet the close box dropped it because the dialog before had been
    // cancelled.
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), start);
    EXPECT_EQ(settings::get(setting::Ablageoption), QStringLiteral("1"));
    {
        frmAblageordner dlg;
        dlg.optDesktop->click();
        // OK clears the flag as well as storing the choice, which prepares the last step.
        dlg.cmdOK_Click();
    }
    EXPECT_FALSE(gAblageordnerCancelled);
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), desktop);
    {
        frmAblageordner dlg;
        dlg.show();
        dlg.optUserProfile->click();
        dlg.close();
    }
    // The same close box now saves like OK: folder, option and tree.
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), testenv::homeDir());
    EXPECT_EQ(settings::get(setting::Ablageoption), QStringLiteral("3"));
    EXPECT_TRUE(QFileInfo(testenv::homeDir() + QStringLiteral("/Vantrel Ablage/Archiv")).isDir());
}

TEST_F(AblageordnerTest, AVanishedBaseIsReportedOnOpening)
{
    // The parent exists but the last part is never created, so the path is well formed and only
    // missing.
    const QString gone = testenv::freshDir(QStringLiteral("gone")) + QStringLiteral("/weg");
    settings::set(setting::Ablageverzeichnis, gone);
    settings::set(setting::Ablageoption, QStringLiteral("1"));
    // Queued before the constructor runs, as the message already appears there.
    ui.answer(ui::Answer::OK);
    frmAblageordner dlg;
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_EQ(ui.messageTexts()[0], QStringLiteral("Chemin d'accès introuvable: ") + gone);
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Exclamation);
    // The folder list stays where it was: the program folder.
    EXPECT_EQ(dlg.lblAblage->text(), shell::programFolder());
}

TEST_F(AblageordnerTest, AnUnreadableDriveIsReportedAndTheDriveSetBack)
{
    const QString start = testenv::freshDir(QStringLiteral("start"));
    settings::set(setting::Ablageverzeichnis, start);
    settings::set(setting::Ablageoption, QStringLiteral("1"));
    frmAblageordner dlg;
    const QString drive = shell::driveOf(start);
    // Adding an entry to a filled list leaves the current one selected, so nothing is reported
    // until the next selection.
    dlg.drvAblage->addItem(QStringLiteral("/media/kein-medium"));
    ui.answer(ui::Answer::OK);
    dlg.drvAblage->setCurrentIndex(dlg.drvAblage->count() - 1);
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_EQ(ui.messageTexts()[0], QStringLiteral("Le périphérique n'est pas prêt: /media/kein-medium"));
    // Back on the drive of the folder shown, the folder list moved to that drive's root.
    EXPECT_EQ(dlg.drvAblage->currentText(), drive);
    // Setting the drive back does not restore the start folder: the list ends at the drive's root.
    EXPECT_EQ(dlg.lblAblage->text(), drive);

    // A readable drive chosen by the user moves the folder list to it.
    dlg.drvAblage->setCurrentIndex(dlg.drvAblage->findText(QStringLiteral("/")));
    EXPECT_EQ(dlg.lblAblage->text(), QStringLiteral("/"));
}

TEST_F(AblageordnerTest, ShownModallyThroughTheUiServices)
{
    settings::set(setting::Ablageverzeichnis, testenv::freshDir(QStringLiteral("start")));
    settings::set(setting::Ablageoption, QStringLiteral("1"));
    // The handler takes the place of the modal loop. The cast to a reference throws if another
    // kind of dialog is opened.
    ui.onModal([](QDialog& d) {
        auto& dlg = dynamic_cast<frmAblageordner&>(d);
        dlg.optDesktop->click();
        // Clicks the real button, so the connection to its handler is covered too.
        dlg.cmdOK->click();
        return dlg.result();
    });
    ShowAblageordner(nullptr);
    EXPECT_EQ(settings::get(setting::Ablageverzeichnis), desktop);
    EXPECT_EQ(settings::get(setting::Ablageoption), QStringLiteral("4"));
}
