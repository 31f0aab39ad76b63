// The Print command and the batch printing of the report list: every report printed once, in list
// order, with a pause between two and none after; a reload, a failing print and a finished batch.
#include "mainwindow/WindowFixture.h"

#include "mainwindow/FlexGrid.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ReportCommands.h"
#include "platform/browser/ReportPane.h"
#include "reports/BatchPrint.h"
#include "reports/ReportState.h"
#include "reportengine/Printers.h"
#include "reports/frmTagesliste.h"
#include "support/PdfTools.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using mainwindow::reportPane;

namespace {

TEST(BatchStep, DecidesFromFlagIndexListAndLoadedAddress)
{
    const QStringList list = {QStringLiteral("about:blank"), QStringLiteral("/r/a.html"), QStringLiteral("/r/b.html"),
                              QStringLiteral("/r/c.html")};
    const struct {
        bool printAll;
        long index;
        const char* completed;
        bool print;
        long next;
        bool end;
        long index2;
    } cases[] = {
        {false, 1, "/r/a.html", false, -1, false, 1}, // no batch
        {true, 1, "about:blank", false, -1, false, 1}, // the blank page before the first report skips nothing
        {true, 1, "/r/a.html", true, 2, false, 2},
        {true, 2, "/r/b.html", true, 3, false, 3},
        {true, 3, "/r/c.html", true, -1, true, 4},     // the last: no pause after it
        {true, 4, "/r/c.html", false, -1, true, 4},    // past the end
        {true, 2, "/r/a.html", true, 2, false, 2},     // goes on from the entry actually loaded
        {true, 2, "/elsewhere.html", false, -1, true, 2},
        {true, 0, "/r/a.html", false, -1, true, 0},
    };
    for (const auto& c : cases) {
        const reports::BatchStep s = reports::decideBatchStep(c.printAll, c.index, list, QString::fromUtf8(c.completed));
        EXPECT_EQ(s.print, c.print) << c.index << ' ' << c.completed;
        EXPECT_EQ(s.next, c.next) << c.index << ' ' << c.completed;
        EXPECT_EQ(s.end, c.end) << c.index << ' ' << c.completed;
        EXPECT_EQ(s.index, c.index2) << c.index << ' ' << c.completed;
    }
    // Only the blank page: the batch ends at once.
    EXPECT_TRUE(reports::decideBatchStep(true, 1, {QStringLiteral("about:blank")}, QStringLiteral("about:blank")).end);
}

class BatchPrint : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A machine with a default printer; each test chooses how its reports reach it.
        printers = std::make_unique<reportengine::TestPrinters>(testenv::freshDir(QStringLiteral("jobs")),
                                                                QStringList{QStringLiteral("Bureau"), QStringLiteral("PDF")},
                                                                QStringLiteral("PDF"));
        reportengine::setPrinters(printers.get());
        dir = testenv::freshDir(QStringLiteral("reports"));
        pdfs = testenv::freshDir(QStringLiteral("pdfs"));
        clock.start();
        // The pane renders only at a size (the window itself is never shown here).
        window().WebReport->resize(800, 600);
        gBatchPrint.pauseMs = 300;
        // Every print goes into a PDF of its own, numbered in the order of printing.
        gBatchPrint.print = [this](browser::ReportPane& pane, QString& error) {
            printedAt.push_back(clock.elapsed());
            printedAddresses << pane.address();
            if (onPrint)
                onPrint(int(printedAt.size()));
            if (failAt == int(printedAt.size())) {
                error = QStringLiteral("Imprimante hors ligne");
                return false;
            }
            if (pane.printToPdf(QDir(pdfs).filePath(QString::number(printedAt.size()) + QStringLiteral(".pdf"))))
                return true;
            error = pane.lastError();
            return false;
        };
    }
    void TearDown() override
    {
        reportengine::setPrinters(nullptr);
        WindowTest::TearDown();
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
            if (!spy.wait(testenv::kHangMs))
                break;
    }
    // Lets events run until the batch is over, and a while after, should it go on wrongly: long
    // enough for one more pause and load.
    void waitBatchEnd()
    {
        EXPECT_TRUE(QTest::qWaitFor([] { return !gPrintAll; }, testenv::kHangMs)) << "the batch did not end";
        QTest::qWait(3 * gBatchPrint.pauseMs);
    }
    QString pdfText(int n) const
    {
        return testenv::pdfPageText(testenv::pdfWords(QDir(pdfs).filePath(QString::number(n) + QStringLiteral(".pdf"))), 1);
    }

    QString dir, pdfs;
    QElapsedTimer clock;
    std::vector<qint64> printedAt;
    QStringList printedAddresses;
    std::function<void(int)> onPrint;
    int failAt = 0;
    std::unique_ptr<reportengine::TestPrinters> printers;
};

// No prints what the pane shows through the printer dialog, the blank page too: one empty page.
TEST_F(BatchPrint, NoWithNothingShownPrintsTheBlankPage)
{
    frmmirel& w = window();
    ASSERT_EQ(pane().address(), QStringLiteral("about:blank"));
    gPrintAll = true;
    ui.answer(ui::Answer::No);
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    reports::mnuDatDruck_Click(w);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Tous les documents impriment?")});
    EXPECT_FALSE(gPrintAll);
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_EQ(printers->jobs()[0].printerName, QStringLiteral("Bureau"));
    EXPECT_EQ(testenv::pdfPageSizes(printers->jobs()[0].pdfPath).size(), 1u);
    EXPECT_TRUE(testenv::pdfWords(printers->jobs()[0].pdfPath).empty());
}

TEST_F(BatchPrint, NoPrintsTheShownDocumentThroughThePrinterDialog)
{
    frmmirel& w = window();
    fillList({report("a.html")});
    QSignalSpy complete(&pane(), &browser::ReportPane::documentComplete);
    w.cbobrowse->setCurrentIndex(1);
    waitComplete(complete);
    gPrintAll = true;
    ui.answer(ui::Answer::No);
    ui.cancelPrintDialog(); // cancelling is no failure: no message
    reports::mnuDatDruck_Click(w);
    bool dialogShown = false;
    for (const ui::UiCall& c : ui.calls())
        dialogShown = dialogShown || c.kind == QStringLiteral("printDialog");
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

TEST_F(BatchPrint, OnlyTheBlankPageIsRefusedAndChangesNothing)
{
    frmmirel& w = window();
    fillList({});
    gPrintIndex = 7;
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK);
    reports::mnuDatDruck_Click(w);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].text, QStringLiteral("Aucun document n'imprime existant!"));
    EXPECT_EQ(ui.messages()[1].icon, ui::Icon::Information);
    EXPECT_EQ(ui.messages()[1].title, QStringLiteral("Vantrel"));
    EXPECT_FALSE(gPrintAll);
    EXPECT_EQ(gPrintIndex, 7);

    // The day-list window's button likewise, without the question.
    frmTagesliste days(w);
    ui.answer(ui::Answer::OK);
    days.cmdDrucken_Click();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("Aucun document n'imprime existant!"));
    EXPECT_FALSE(gPrintAll);
    EXPECT_TRUE(printedAt.empty());
}

TEST_F(BatchPrint, YesStartsTheBatchAtTheFirstReportEvenWhenItIsShown)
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
    reports::mnuDatDruck_Click(w);
    EXPECT_TRUE(gPrintAll);
    EXPECT_EQ(gPrintIndex, 1);
    ASSERT_GE(chosen.count(), 2);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 0);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), 1);
    waitBatchEnd();
    EXPECT_EQ(printedAddresses, reports);
}

// Both starters print the three reports in list order, each with its own text, with a pause
// between two prints and none after the last.
TEST_F(BatchPrint, ThreeReportsArePrintedInListOrderWithPausesBetween)
{
    frmmirel& w = window();
    const QStringList reports = {report("a.html"), report("b.html"), report("c.html")};
    for (int starter = 0; starter < 2; ++starter) {
        fillList(reports);
        printedAt.clear();
        printedAddresses.clear();
        pdfs = testenv::freshDir(QStringLiteral("pdfs%1").arg(starter));
        if (starter == 0) {
            ui.answer(ui::Answer::Yes);
            reports::mnuDatDruck_Click(w);
        } else {
            frmTagesliste days(w);
            days.cmdDrucken_Click();
            EXPECT_EQ(w.flexMenue->row(), 8);
        }
        waitBatchEnd();
        ASSERT_EQ(printedAddresses, reports) << starter;
        for (int n = 1; n <= 3; ++n)
            EXPECT_TRUE(pdfText(n).contains(QStringLiteral("Rangliste ") + QFileInfo(reports[n - 1]).fileName()))
                << pdfText(n).toStdString();
        EXPECT_GE(printedAt[1] - printedAt[0], gBatchPrint.pauseMs);
        EXPECT_GE(printedAt[2] - printedAt[1], gBatchPrint.pauseMs);
        EXPECT_FALSE(gPrintAll);
        EXPECT_FALSE(gBatchPrint.pausePending);
    }
    EXPECT_TRUE(ui.messages().size() == 1u); // the Print command's question only

    // After the batch, choosing a report shows it and prints nothing.
    QSignalSpy complete(&pane(), &browser::ReportPane::documentComplete);
    w.cbobrowse->setCurrentIndex(2);
    waitComplete(complete);
    EXPECT_EQ(pane().address(), reports[1]);
    EXPECT_EQ(printedAddresses.size(), 3);
}

TEST_F(BatchPrint, AReloadDuringThePauseEndsTheBatch)
{
    frmmirel& w = window();
    fillList({report("a.html"), report("b.html"), report("c.html")});
    onPrint = [](int n) {
        if (n == 1)
            LoadReportList();
    };
    ui.answer(ui::Answer::Yes);
    reports::mnuDatDruck_Click(w);
    waitBatchEnd();
    EXPECT_EQ(printedAddresses.size(), 1);
    EXPECT_FALSE(gPrintAll);
}

TEST_F(BatchPrint, AFailingPrintIsToldOnceAndTheNextIsPrinted)
{
    frmmirel& w = window();
    const QStringList reports = {report("a.html"), report("b.html"), report("c.html")};
    fillList(reports);
    failAt = 2;
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK);
    reports::mnuDatDruck_Click(w);
    waitBatchEnd();
    EXPECT_EQ(printedAddresses, reports);
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("Tous les documents impriment?"),
                                              QStringLiteral("Imprimante hors ligne")}));
    EXPECT_TRUE(pdfText(3).contains(QStringLiteral("Rangliste c.html")));
}

// The batch as the program runs it: every report reaches the default printer as a job named after
// the report; where jobs are files, each gets a new PDF with its text.
TEST_F(BatchPrint, EveryReportBecomesAJobOfTheDefaultPrinterWithItsText)
{
    frmmirel& w = window();
    gBatchPrint.print = nullptr;
    const QStringList reports = {report("Liste de contrôle.html"), report("b.html")};
    fillList(reports);
    for (int round = 1; round <= 2; ++round) {
        frmTagesliste days(w);
        days.cmdDrucken_Click();
        waitBatchEnd();
    }
    ASSERT_EQ(printers->jobs().size(), 4u);
    const QStringList names = {QStringLiteral("Liste de contrôle - PDF.pdf"), QStringLiteral("b - PDF.pdf"),
                               QStringLiteral("Liste de contrôle - PDF (2).pdf"), QStringLiteral("b - PDF (2).pdf")};
    for (size_t i = 0; i < 4; ++i) {
        const auto& job = printers->jobs()[i];
        EXPECT_EQ(job.printerName, QStringLiteral("PDF"));
        EXPECT_EQ(QFileInfo(job.pdfPath).fileName(), names[int(i)]);
        const QString text = testenv::pdfPageText(testenv::pdfWords(job.pdfPath), 1);
        EXPECT_TRUE(text.contains(QStringLiteral("Rangliste ") + QFileInfo(reports[int(i % 2)]).fileName()))
            << text.toStdString();
    }
    EXPECT_TRUE(ui.messages().empty()) << ui.messageTexts().join(u'|').toStdString();
}

// Without a printer the batch says so once and prints nothing, from either starter; a printer
// that goes away during the batch is told once too and ends it.
TEST_F(BatchPrint, NoPrinterIsToldOnceAndNoBatchRuns)
{
    frmmirel& w = window();
    gBatchPrint.print = nullptr;
    fillList({report("a.html"), report("b.html"), report("c.html")});
    printers->setNames({}, QString());
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK);
    reports::mnuDatDruck_Click(w);
    waitBatchEnd();
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("Tous les documents impriment?"),
                                              QStringLiteral("Aucune imprimante n'est installée.")}));
    EXPECT_FALSE(gPrintAll);

    ui.clear();
    printers->setNames({QStringLiteral("PDF")}, QStringLiteral("PDF"));
    onPrint = [this](int n) {
        if (n == 1)
            printers->setNames({QStringLiteral("Bureau")}, QString());
    };
    gBatchPrint.print = [this](browser::ReportPane& pane, QString&) {
        printedAddresses << pane.address();
        onPrint(int(printedAddresses.size()));
        return true;
    };
    frmTagesliste days(w);
    ui.answer(ui::Answer::OK);
    days.cmdDrucken_Click();
    waitBatchEnd();
    EXPECT_EQ(printedAddresses.size(), 1);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Aucune imprimante par défaut n'est définie.")});
    EXPECT_FALSE(gPrintAll);
}

// "Non" prints the shown report after the printer dialog, which shows the file it will be; the
// file holds the report's text.
TEST_F(BatchPrint, NoWritesTheShownReportWhereTheDialogSaid)
{
    frmmirel& w = window();
    fillList({report("Rangliste 300 m.html")});
    QSignalSpy complete(&pane(), &browser::ReportPane::documentComplete);
    w.cbobrowse->setCurrentIndex(1);
    waitComplete(complete);
    for (int n = 1; n <= 2; ++n) {
        ui.answer(ui::Answer::No);
        ui.answerPrintDialog(QStringLiteral("Bureau"));
        reports::mnuDatDruck_Click(w);
    }
    ASSERT_EQ(printers->jobs().size(), 2u);
    std::vector<ui::UiCall> dialogs;
    for (const ui::UiCall& c : ui.calls())
        if (c.kind == QStringLiteral("printDialog"))
            dialogs.push_back(c);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].text, QStringLiteral("PDF")) << "the default printer first";
    EXPECT_EQ(QFileInfo(dialogs[0].file).fileName(), QStringLiteral("Rangliste 300 m - Bureau.pdf"));
    EXPECT_EQ(QFileInfo(dialogs[1].file).fileName(), QStringLiteral("Rangliste 300 m - Bureau (2).pdf"));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(printers->jobs()[i].pdfPath, dialogs[i].file);
        EXPECT_TRUE(testenv::pdfPageText(testenv::pdfWords(dialogs[i].file), 1).contains(QStringLiteral("Rangliste 300 m.html")));
    }
    EXPECT_EQ(ui.messages().size(), 2u); // the two questions only
}

} // namespace
