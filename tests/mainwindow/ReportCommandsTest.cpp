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

constexpr int kLoadMs = 30000;

class ReportCommands : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dir = testenv::freshDir(QStringLiteral("reports"));
    }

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
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItem(QStringLiteral("about:blank"));
        list->addItems(reports);
        list->setCurrentIndex(-1);
    }

    browser::ReportPane& pane() { return *reportPane(window()); }

    void waitComplete(QSignalSpy& spy)
    {
        while (spy.isEmpty() || pane().isLoading())
            if (!spy.wait(kLoadMs))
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
    ui.answer(ui::Answer::OK);
    w.cbobrowse->setCurrentIndex(1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Le fichier est introuvable: ") + gone);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Vantrel"));
    EXPECT_EQ(pane().address(), QStringLiteral("about:blank"));
}

TEST_F(ReportCommands, NoWithNothingShownSaysSoAndPrintsNothing)
{
    frmmirel& w = window();
    ASSERT_EQ(pane().address(), QStringLiteral("about:blank"));
    gPrintAll = true;
    ui.answer(ui::Answer::No);
    ui.answer(ui::Answer::OK);
    mainwindow::mnuDatDruck_Click(w);
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("Tous les documents impriment?"),
                                              QStringLiteral("Aucun document n'est affiché: il n'y a rien à imprimer.")}));
    EXPECT_EQ(ui.messages()[1].icon, ui::Icon::Information);
    EXPECT_FALSE(gPrintAll);
}

TEST_F(ReportCommands, NoPrintsTheShownDocumentThroughThePrinterDialog)
{
    frmmirel& w = window();
    fillList({report("a.html")});
    QSignalSpy complete(&pane(), &browser::ReportPane::documentComplete);
    w.cbobrowse->setCurrentIndex(1);
    waitComplete(complete);
    gPrintAll = true;
    ui.answer(ui::Answer::No);
    bool dialogShown = false;
    ui.onModal([&dialogShown](QDialog& d) {
        dialogShown = qobject_cast<QPrintDialog*>(&d) != nullptr;
        return int(QDialog::Rejected); // cancelling is no failure: no message
    });
    mainwindow::mnuDatDruck_Click(w);
    ASSERT_EQ(ui.messages().size(), 1u);
    const ui::UiCall& ask = ui.messages()[0];
    EXPECT_EQ(ask.text, QStringLiteral("Tous les documents impriment?"));
    EXPECT_EQ(ask.icon, ui::Icon::Question);
    EXPECT_EQ(ask.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(ask.title, QStringLiteral("Vantrel"));
    EXPECT_FALSE(gPrintAll);
    EXPECT_EQ(w.flexMenue->row(), 8);
    EXPECT_TRUE(dialogShown);
}

TEST_F(ReportCommands, YesWithoutReportsIsRefusedAndChangesNothing)
{
    frmmirel& w = window();
    fillList({});
    gPrintIndex = 7;
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK);
    mainwindow::mnuDatDruck_Click(w);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].text, QStringLiteral("Aucun document n'imprime existant!"));
    EXPECT_EQ(ui.messages()[1].icon, ui::Icon::Information);
    EXPECT_FALSE(gPrintAll);
    EXPECT_EQ(gPrintIndex, 7);
}

TEST_F(ReportCommands, YesStartsTheBatchAtTheFirstReportEvenWhenItIsShown)
{
    frmmirel& w = window();
    const QStringList reports = {report("1.html"), report("2.html"), report("3.html")};
    fillList(reports);
    QSignalSpy complete(&pane(), &browser::ReportPane::documentComplete);
    w.cbobrowse->setCurrentIndex(1);
    waitComplete(complete);
    ASSERT_EQ(pane().address(), reports[0]);

    QSignalSpy chosen(w.cbobrowse, &QComboBox::currentIndexChanged);
    complete.clear();
    ui.answer(ui::Answer::Yes);
    mainwindow::mnuDatDruck_Click(w);
    EXPECT_TRUE(gPrintAll);
    EXPECT_EQ(gPrintIndex, 1);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 0);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), 1);
    // The pane loads the first report again, which its document-complete handler then prints.
    waitComplete(complete);
    ASSERT_FALSE(complete.isEmpty());
    EXPECT_EQ(complete.last().at(0).toString(), reports[0]);
    EXPECT_EQ(pane().address(), reports[0]);
}

TEST_F(ReportCommands, SetUpAndPreviewShowTheReportPageFirst)
{
    frmmirel& w = window();
    w.showPage(1);
    ui.onModal([](QDialog& d) {
        auto& setup = dynamic_cast<browser::PageSetupDialog&>(d);
        setup.optPaysage->setChecked(true);
        setup.accept();
        return setup.result();
    });
    mainwindow::mnuDatEinrichten_Click(w);
    EXPECT_EQ(w.flexMenue->row(), 8);
    EXPECT_EQ(pane().pageLayout().orientation(), QPageLayout::Landscape);

    w.showPage(1);
    ui.onModal([](QDialog&) { return int(QDialog::Rejected); });
    mainwindow::mnuDatVorschau_Click(w);
    EXPECT_EQ(w.flexMenue->row(), 8);
    EXPECT_TRUE(w.WebReport->isVisibleTo(&w));
    EXPECT_TRUE(ui.messages().empty());
}

} // namespace
