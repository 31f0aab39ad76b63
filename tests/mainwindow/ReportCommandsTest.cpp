// The report page: the report list, the pane, print, preview and page set-up.
#include "WindowFixture.h"

#include "mainwindow/FlexGrid.h"
#include "mainwindow/ReportCommands.h"
#include "platform/browser/PageSetupDialog.h"
#include "platform/browser/ReportPane.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSignalSpy>

using mainwindow::reportPane;

namespace {

// Drives the report page through its combo box and menu commands, with real files in a fresh
// folder and scripted answers for dialogs. A test fills the list quietly and then picks an index,
// which makes the pane load that entry. Loading ends later, so a spy on documentComplete has to
// exist before the pick, and waitComplete then waits for it.
class ReportCommands : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dir = testenv::freshDir(QStringLiteral("reports"));
    }

    // The file is closed when f goes out of scope, so the content is on disk before the path is
    // used.
    QString report(const QString& name)
    {
        const QString path = QDir(dir).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p>Rangliste " + name.toLatin1() + "</p></body></html>\r\n");
        return path;
    }

    // The report list as the loader leaves it: "about:blank" and the reports, nothing chosen.
    void fillList(const QStringList& reports)
    {
        QComboBox* list = window().cbobrowse;
        // Filling an empty combo box makes its first item current; without the blocker that change
        // would reach the window as a choice.
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItem(QStringLiteral("about:blank"));
        list->addItems(reports);
        list->setCurrentIndex(-1);
    }

    browser::ReportPane& pane() { return *reportPane(window()); }

    // One signal is not enough while the pane still loads. If none arrives within kHangMs the loop
    // ends, and the checks after it fail instead of the test hanging.
    void waitComplete(QSignalSpy& spy)
    {
        while (spy.isEmpty() || pane().isLoading())
            if (!spy.wait(testenv::kHangMs))
                break;
    }

    QString dir;
};

TEST_F(ReportCommands, ThePaneIsWebReportOnPageEightAndBlankAfterEveryLoad)
{
    frmmirel& w = window();
    ASSERT_NE(reportPane(w), nullptr);
    EXPECT_EQ(w.WebReport->objectName(), QStringLiteral("WebReport"));
    const QString r = report("a.html");
    fillList({r});
    QSignalSpy complete(&pane(), &browser::ReportPane::documentComplete);
    // Index 0 is "about:blank", so the first report is 1.
    w.cbobrowse->setCurrentIndex(1);
    waitComplete(complete);
    EXPECT_EQ(pane().address(), r);

    w.Form_Load();
    EXPECT_EQ(pane().address(), QStringLiteral("about:blank"));
}

TEST_F(ReportCommands, AReportThatCannotBeShownIsTold)
{
    frmmirel& w = window();
    const QString gone = dir + "/gone.html";
    fillList({gone});
    // The answer has to be queued first, because the message comes up during the index change.
    ui.answer(ui::Answer::OK);
    w.cbobrowse->setCurrentIndex(1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Le fichier est introuvable: ") + gone);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Vantrel"));
    EXPECT_EQ(pane().address(), QStringLiteral("about:blank"));
}

TEST_F(ReportCommands, SetUpAndPreviewShowTheReportPageFirst)
{
    frmmirel& w = window();
    w.showPage(1);
    ui.onModal([](QDialog& d) {
        // A cast to a reference throws if another kind of dialog opens, so the test also pins the
        // dialog's type.
        auto& setup = dynamic_cast<browser::PageSetupDialog&>(d);
        setup.optPaysage->setChecked(true);
        setup.accept();
        return setup.result();
    });
    mainwindow::mnuDatEinrichten_Click(w);
    EXPECT_EQ(w.flexMenue->row(), 8);
    EXPECT_EQ(pane().pageLayout().orientation(), QPageLayout::Landscape);

    w.showPage(1);
    // Even a preview that is dismissed leaves the report page in front.
    ui.onModal([](QDialog&) { return int(QDialog::Rejected); });
    mainwindow::mnuDatVorschau_Click(w);
    EXPECT_EQ(w.flexMenue->row(), 8);
    // isVisibleTo asks whether the pane would be seen if the window were shown.
    EXPECT_TRUE(w.WebReport->isVisibleTo(&w));
    EXPECT_TRUE(ui.messages().empty());
}

} // namespace
