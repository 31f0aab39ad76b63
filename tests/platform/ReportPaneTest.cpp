/*
 * Exercises the report pane through its public calls and judges the results mostly from the PDFs
 * it prints, read back with the pdftotext and pdfinfo programs. A typical test writes a small HTML
 * report into a fresh directory, loads it with the fixture's show(), prints it and checks text,
 * page count or page size. Dialogs are answered by handlers queued on the fixture's ui object
 * before the call that opens them. The two tests at the end use processes of their own, because
 * what they check depends on what a process has loaded and on its environment.
 */
#include "platform/browser/PageSetupDialog.h"
#include "platform/browser/PaneEngine.h"
#include "platform/browser/ReportPane.h"
#include "support/TestEnv.h"

#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <memory>

#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// A report as the writers produce it: windows-1252, CR LF, with or without the charset line.
QString writeReport(const QString& dir, const QString& name, bool declareCharset,
                    const QByteArray& extraBody = QByteArray())
{
    // The page is built as raw bytes and written unconverted, so the file holds exactly the
    // windows-1252 codes given here.
    QByteArray html = "<html>\r\n<head>\r\n";
    if (declareCharset)
        html += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n";
    html += "<title>Rangliste</title>\r\n</head>\r\n<body topmargin=\"10\">\r\n";
    // windows-1252 bytes: \xFC u-umlaut, \xE4 a-umlaut, \xE9 e-acute, \x96 en dash, \x80 euro.
    html += "<p>Sch\xFC" "tzenfest Z\xFC" "rich</p>\r\n";
    // A hex escape takes in every hex digit that follows it, so the literal is split after \xE9:
    // unsplit, the next "e" would make it \xE9e, which does not fit in one byte.
    html += "<p>M\xFC" "ller B\xE4" "rtschi \x96 Ren\xE9" "e</p>\r\n";
    html += "<p>Gabe 12 \x80</p>\r\n";
    html += extraBody;
    html += "</body>\r\n</html>\r\n";
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    // ADD_FAILURE marks the test failed but does not stop it, as a fatal ASSERT cannot be used in
    // a function that returns a value. The caller gets the path even if the write failed. The file
    // is flushed and closed when f goes out of scope, before the pane reads it.
    if (!f.open(QIODevice::WriteOnly) || f.write(html) != html.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// Returns the program's standard output. A failure to start, a timeout or a nonzero exit code
// records a test failure and gives an empty string, so callers go on with nothing to parse.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(testenv::kHangMs) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& pdf)
{
    // The "-" makes pdftotext write to standard output, where run() collects it, instead of to a
    // file beside the PDF.
    return run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
}

// Width and height in points of the PDF's first page, and its page count.
struct PdfInfo {
    // Zeros remain when pdfinfo fails or a line is not found. They also fail the orientation
    // checks, since 0 is neither less nor greater than 0.
    double width = 0;
    double height = 0;
    int pages = 0;
};

PdfInfo pdfInfo(const QString& pdf)
{
    const QString out = run(QStringLiteral("pdfinfo"), {pdf});
    PdfInfo info;
    // A line such as "Page size: 595 x 842 pts (A4)" gives width 595 and height 842, a portrait
    // page.
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
    if (size.hasMatch()) {
        info.width = size.captured(1).toDouble();
        info.height = size.captured(2).toDouble();
    }
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    return info;
}

// Gives each test an empty directory and a new pane. Tests that need a pane in another starting
// state replace it with pane.reset(), which builds the new pane before it destroys the old one.
class ReportPaneTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        dir = testenv::freshDir(QStringLiteral("pane"));
        pane.reset(browser::createReportPane());
        pane->resize(800, 600);
    }

    // Navigates and waits for the pane's own document-complete signal.
    void show(const QString& address)
    {
        // The spy must exist before navigate() is called, so that a signal sent early is counted
        // too.
        QSignalSpy complete(pane.get(), &browser::ReportPane::documentComplete);
        // A failed ASSERT here leaves show() but not the calling test, which carries on with
        // whatever the pane holds.
        ASSERT_TRUE(pane->navigate(address)) << pane->lastError().toStdString();
        // wait() sees only signals that arrive while it runs. The pane therefore has to report
        // completion from the event loop, after navigate() has returned; a signal sent inside
        // navigate() would end in a timeout here, even for the blank page.
        ASSERT_TRUE(complete.wait(testenv::kHangMs)) << "no document-complete for " << address.toStdString();
        ASSERT_EQ(complete.count(), 1);
        EXPECT_EQ(complete.at(0).at(0).toString(), pane->address());
        EXPECT_TRUE(pane->lastLoadSucceeded()) << pane->lastError().toStdString();
    }

    QString dir;
    std::unique_ptr<browser::ReportPane> pane;
};

TEST_F(ReportPaneTest, ShowsWindows1252ReportWithItsUmlauts)
{
    // Without the charset line the pane still reads the file as windows-1252.
    for (bool declared : {true, false}) {
        // Names the variant in each failure message, as both rounds run the same checks on the
        // same pane.
        SCOPED_TRACE(declared ? "charset declared" : "no charset line");
        const QString report = writeReport(dir, declared ? "a.html" : "b.html", declared);
        show(report);
        EXPECT_EQ(pane->address(), report);
        const QString pdf = dir + (declared ? "/a.pdf" : "/b.pdf");
        ASSERT_TRUE(pane->printToPdf(pdf)) << pane->lastError().toStdString();
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Schützenfest Zürich"))) << text.toStdString();
        // The en dash here and the euro sign below tell windows-1252 from ISO-8859-1: bytes 0x96
        // and 0x80 are control codes in the latter, while the umlauts have the same codes in both.
        EXPECT_TRUE(text.contains(QStringLiteral("Müller Bärtschi – Renée"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Gabe 12 €"))) << text.toStdString();
    }
}

TEST_F(ReportPaneTest, BlankPageCompletesToo)
{
    // A report is loaded first so that the empty text below shows that the blank page really
    // replaced it.
    show(writeReport(dir, "r.html", true));
    show(QStringLiteral("about:blank"));
    EXPECT_EQ(pane->address(), QStringLiteral("about:blank"));
    const QString pdf = dir + "/blank.pdf";
    ASSERT_TRUE(pane->printToPdf(pdf)) << pane->lastError().toStdString();
    // pdftotext ends each page with a form feed, which trimmed() removes along with other white
    // space.
    EXPECT_EQ(pdfText(pdf).trimmed(), QString());
}

// A pane that has shown nothing yet (the program's start) completes its blank page as well, and
// prints it as an empty page, on its own and on a printer.
TEST_F(ReportPaneTest, AFreshPaneCompletesAndPrintsItsBlankPage)
{
    show(QStringLiteral("about:blank"));
    EXPECT_EQ(pane->address(), QStringLiteral("about:blank"));
    EXPECT_FALSE(pane->isLoading());
    const QString pdf = dir + "/blank.pdf";
    ASSERT_TRUE(pane->printToPdf(pdf)) << pane->lastError().toStdString();
    EXPECT_EQ(pdfText(pdf).trimmed(), QString());
    // Empty text alone would also result from a PDF that could not be read, so the page count
    // confirms that one page exists.
    EXPECT_EQ(pdfInfo(pdf).pages, 1);

    // A second new pane, so that printing on a printer is also tried on one that has neither
    // loaded a report nor printed before.
    pane.reset(browser::createReportPane());
    pane->resize(800, 600);
    show(QStringLiteral("about:blank"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir + "/printed.pdf");
    ASSERT_TRUE(pane->print(printer)) << pane->lastError().toStdString();
    EXPECT_EQ(pdfInfo(dir + "/printed.pdf").pages, 1);
}

TEST_F(ReportPaneTest, RefusesWhatIsNotALocalFile)
{
    struct Case {
        QString address;
        QString message;
    };
    // A web address gets its own message. A missing file, an existing directory and an empty
    // address all count as a file not found, with the address appended as it was given.
    const Case cases[] = {
        {QStringLiteral("http://example.com/report.html"),
         QStringLiteral("Seuls les fichiers locaux peuvent être affichés: http://example.com/report.html")},
        {dir + "/missing.html", QStringLiteral("Le fichier est introuvable: ") + dir + "/missing.html"},
        {dir, QStringLiteral("Le fichier est introuvable: ") + dir},
        {QString(), QStringLiteral("Le fichier est introuvable: ")},
    };
    // With a report on show, the loop can check that a refused address leaves the current one in
    // place.
    show(writeReport(dir, "shown.html", true));
    const QString shown = pane->address();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        QSignalSpy complete(pane.get(), &browser::ReportPane::documentComplete);
        EXPECT_FALSE(pane->navigate(c.address));
        EXPECT_EQ(pane->lastError(), c.message);
        EXPECT_EQ(pane->address(), shown);
        EXPECT_FALSE(pane->isLoading());
        // Waits a moment for a late signal: a refused navigation must not report completion even
        // from the event loop.
        EXPECT_FALSE(complete.wait(100));
    }
}

TEST_F(ReportPaneTest, NeitherRunsScriptsNorFetchesFromTheNetwork)
{
    QTcpServer server;
    // No port is given, so the system picks a free one; the address for the page is built from it
    // afterwards.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    const QByteArray extra = "<script>document.write('SCRIPT RAN');</script>\r\n"
                             "<img src=\"" + url + "/logo.gif\">\r\n"
                             "<link rel=\"stylesheet\" href=\"" + url + "/style.css\">\r\n";
    show(writeReport(dir, "r.html", true, extra));
    const QString pdf = dir + "/r.pdf";
    ASSERT_TRUE(pane->printToPdf(pdf));
    const QString text = pdfText(pdf);
    // Shows that the page was rendered and its text extracted; without this, an empty result would
    // satisfy the script check below.
    EXPECT_TRUE(text.contains(QStringLiteral("Schützenfest"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SCRIPT RAN")));
    EXPECT_FALSE(server.waitForNewConnection(200));
    // A connection accepted while the event loop ran during loading is already queued and may
    // escape the wait above, which looks for new ones, so the queue is checked as well.
    EXPECT_FALSE(server.hasPendingConnections());
}

TEST_F(ReportPaneTest, PrintsWithoutDialogOnAPdfPrinter)
{
    show(writeReport(dir, "r.html", true));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir + "/printed.pdf");
    ASSERT_TRUE(pane->print(printer)) << pane->lastError().toStdString();
    const PdfInfo info = pdfInfo(dir + "/printed.pdf");
    EXPECT_EQ(info.pages, 1);
    // Nothing has changed the page set-up, so the page is expected in portrait.
    EXPECT_LT(info.width, info.height);
    EXPECT_TRUE(ui.calls().empty());
}

TEST_F(ReportPaneTest, PrintOnAPrinterThatDoesNotExistFailsWithItsName)
{
    show(writeReport(dir, "r.html", true));
    // This overload takes a printer name. The lookup has to fail with an error naming the printer,
    // not fall back to another one.
    EXPECT_FALSE(pane->print(QStringLiteral("No Such Printer 42")));
    EXPECT_EQ(pane->lastError(), QStringLiteral("L'imprimante est introuvable: No Such Printer 42"));
}

TEST_F(ReportPaneTest, PrintsThroughThePrinterDialog)
{
    show(writeReport(dir, "r.html", true));
    // Cancelled is no failure and prints nothing.
    ui.onModal([](QDialog& d) {
        EXPECT_NE(qobject_cast<QPrintDialog*>(&d), nullptr);
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(pane->printWithDialog());
    // The empty error is what lets a caller tell a cancelled dialog from a failed print, since
    // both return false.
    EXPECT_EQ(pane->lastError(), QString());

    // The person sends it to a PDF file.
    const QString pdf = dir + "/chosen.pdf";
    // Stands in for the user: it changes the dialog's own printer before accepting, and the PDF
    // then appears at the chosen path only if the pane prints with that same printer. The
    // reference cast throws if another kind of dialog opens.
    ui.onModal([&pdf](QDialog& d) {
        auto& dialog = dynamic_cast<QPrintDialog&>(d);
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(pdf);
        dialog.printer()->setResolution(96);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(pane->printWithDialog()) << pane->lastError().toStdString();
    EXPECT_EQ(pdfInfo(pdf).pages, 1);
}

TEST_F(ReportPaneTest, ANewerNavigationReplacesOneStillLoading)
{
    const QString first = writeReport(dir, "first.html", true);
    const QString second = writeReport(dir, "second.html", true);
    QSignalSpy complete(pane.get(), &browser::ReportPane::documentComplete);
    ASSERT_TRUE(pane->navigate(first));
    // No event loop runs between the two calls, so the first load cannot have been reported
    // complete when the second replaces it.
    ASSERT_TRUE(pane->navigate(second));
    ASSERT_TRUE(complete.wait(testenv::kHangMs));
    // Gives the replaced load time to send a late signal; the count below must still be one, and
    // for the second file.
    EXPECT_FALSE(complete.wait(300));
    ASSERT_EQ(complete.count(), 1);
    EXPECT_EQ(complete.at(0).at(0).toString(), second);
    EXPECT_EQ(pane->address(), second);
    EXPECT_FALSE(pane->isLoading());
}

TEST_F(ReportPaneTest, LandscapeSetUpAppliesToTheNextPrint)
{
    show(writeReport(dir, "r.html", true));
    // A cancelled set-up changes nothing.
    ui.onModal([](QDialog& d) {
        auto& setup = dynamic_cast<browser::PageSetupDialog&>(d);
        // Changes the control and then rejects, so the pane must take over values on acceptance
        // and not as the controls change.
        setup.optPaysage->setChecked(true);
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(pane->pageSetup());
    EXPECT_EQ(pane->pageLayout().orientation(), QPageLayout::Portrait);

    // The person picks landscape and wider margins and confirms.
    ui.onModal([](QDialog& d) {
        auto& setup = dynamic_cast<browser::PageSetupDialog&>(d);
        EXPECT_EQ(setup.windowTitle(), QStringLiteral("Mise en page"));
        // Portrait is still checked although the cancelled dialog had landscape selected, so each
        // opening starts from the pane's layout.
        EXPECT_TRUE(setup.optPortrait->isChecked());
        setup.optPaysage->setChecked(true);
        setup.txtGauche->setValue(25.0);
        // Goes through the dialog's own accept(), which checks the margins, and returns the result
        // it arrived at. Returning Accepted directly would hide a refusal.
        setup.accept();
        return setup.result();
    });
    ASSERT_TRUE(pane->pageSetup());
    EXPECT_EQ(pane->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_DOUBLE_EQ(pane->pageLayout().margins(QPageLayout::Millimeter).left(), 25.0);

    ASSERT_TRUE(pane->printToPdf(dir + "/text.pdf")) << pane->lastError().toStdString();
    const PdfInfo text = pdfInfo(dir + "/text.pdf");
    EXPECT_GT(text.width, text.height);

    // A new QPrinter starts in portrait, so a wide page shows that print() applied the pane's
    // layout to the printer it was given.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir + "/printed.pdf");
    ASSERT_TRUE(pane->print(printer)) << pane->lastError().toStdString();
    const PdfInfo printed = pdfInfo(dir + "/printed.pdf");
    EXPECT_GT(printed.width, printed.height);
}

TEST_F(ReportPaneTest, SetUpRefusesMarginsThatLeaveNoRoom)
{
    // The answer to the message box is queued beforehand, because accept() raises that message
    // while the dialog's handler is still running.
    ui.answer(ui::Answer::OK);
    ui.onModal([](QDialog& d) {
        auto& setup = dynamic_cast<browser::PageSetupDialog&>(d);
        // 150 + 140 leaves 7 mm of the page height, which the dialog must refuse as too little.
        setup.txtHaut->setValue(150.0);
        setup.txtBas->setValue(140.0); // 290 of A4's 297 mm
        setup.accept();
        EXPECT_EQ(setup.result(), int(QDialog::Rejected)); // still open
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(pane->pageSetup());
    EXPECT_EQ(ui.messageTexts(),
              QStringList{QStringLiteral("Les marges sont trop grandes pour ce format de papier.")});
    // The top margin is still the 10 mm the pane started with, not the 150 typed into the refused
    // dialog.
    EXPECT_DOUBLE_EQ(pane->pageLayout().margins(QPageLayout::Millimeter).top(), 10.0);
}

TEST_F(ReportPaneTest, PreviewRendersThePage)
{
    show(writeReport(dir, "r.html", true));
    // Stays -1 if the handler does not run or finds no preview widget, which keeps those cases
    // apart from a preview of zero pages.
    int pages = -1;
    ui.onModal([&pages](QDialog& d) {
        EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(&d), nullptr);
        auto* preview = d.findChild<QPrintPreviewWidget*>();
        EXPECT_NE(preview, nullptr);
        // EXPECT_NE does not stop the handler, so the pointer is tested again before use.
        if (preview) {
            // Has the preview drawn now, so that the page count read next belongs to this report.
            preview->updatePreview();
            pages = preview->pageCount();
        }
        return int(QDialog::Rejected);
    });
    // Closing the preview counts as success even though the dialog ends as rejected, unlike
    // printWithDialog(), where rejection returns false.
    EXPECT_TRUE(pane->printPreview()) << pane->lastError().toStdString();
    EXPECT_EQ(pages, 1);
}

// Without its engine's library the pane shows nothing and every operation that needs the engine
// fails with the loader's reason; the blank page still completes, as it needs no engine.
TEST_F(ReportPaneTest, WithoutItsEngineLibraryFailsWithTheLoadersReason)
{
    // The destructor runs on every way out of the test, a failed ASSERT included, so the library
    // set below does not carry over into later tests.
    struct Restore {
        ~Restore() { browser::setEngineLibraryForTests(QString()); }
    } restore;
    // A library that lacks the engine's entry point: the pane's own.
    Dl_info info{};
    // dladdr finds the loaded file that contains this function's address and returns 0 if there is
    // none. That file loads properly, so the failure comes later, when the entry point is looked
    // up.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&browser::createReportPane), &info), 0);
    const QString notAnEngine = QString::fromLocal8Bit(info.dli_fname);
    const QString notALibrary = dir + "/libnotalibrary.so";
    QFile junk(notALibrary);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly) && junk.write("no ELF here") > 0);
    junk.close();
    const QString report = writeReport(dir, "r.html", true);
    const QString prefix = QStringLiteral("Le navigateur des rapports ne peut pas être chargé: ");

    // Three stages of failure: a file that does not exist, a file that is no library, and a
    // library without the entry point. Each round sets the path first and then creates a new pane,
    // so no state from the previous round is reused.
    for (const QString& library : {dir + "/missing/libvantrel_webengine.so", notALibrary, notAnEngine}) {
        SCOPED_TRACE(library.toStdString());
        browser::setEngineLibraryForTests(library);
        pane.reset(browser::createReportPane());
        QSignalSpy complete(pane.get(), &browser::ReportPane::documentComplete);
        EXPECT_FALSE(pane->navigate(report));
        EXPECT_TRUE(pane->lastError().startsWith(prefix)) << pane->lastError().toStdString();
        // The reason has to name the library that was tried, which tells the three rounds'
        // messages apart.
        EXPECT_TRUE(pane->lastError().contains(library)) << pane->lastError().toStdString();
        EXPECT_EQ(pane->address(), QStringLiteral("about:blank"));
        EXPECT_FALSE(pane->isLoading());

        show(QStringLiteral("about:blank"));
        // This spy has been listening since before the failed navigation, so a count of one means
        // that the blank page completed and the report did not.
        ASSERT_EQ(complete.count(), 1);
        EXPECT_FALSE(pane->printToPdf(dir + "/r.pdf"));
        EXPECT_TRUE(pane->lastError().startsWith(prefix)) << pane->lastError().toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir + "/r.pdf"));
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir + "/printed.pdf");
        // Leaves the message about local files in lastError(), so the check after print() cannot
        // pass on the loader message from an earlier call.
        EXPECT_FALSE(pane->navigate(QStringLiteral("http://example.com/")));  // another error first
        EXPECT_FALSE(pane->print(printer));
        EXPECT_TRUE(pane->lastError().startsWith(prefix)) << pane->lastError().toStdString();
        // Neither the printer dialog nor an empty preview is shown for a print that cannot happen.
        EXPECT_FALSE(pane->printWithDialog());
        EXPECT_TRUE(pane->lastError().startsWith(prefix)) << pane->lastError().toStdString();
        EXPECT_FALSE(pane->printPreview());
        EXPECT_TRUE(pane->lastError().startsWith(prefix)) << pane->lastError().toStdString();
        EXPECT_TRUE(ui.calls().empty());
        pane->show();
        // No child widgets means that no browser view or part of one was left in the pane after
        // the failed loads.
        EXPECT_TRUE(pane->findChildren<QWidget*>().isEmpty());
    }
}

// A process loads Qt WebEngine only when a pane first needs its engine: a fresh process (a death
// test's own) creates a pane and shows the blank page without it, and loads it for a report.
TEST(ReportPaneStart, LoadsNoBrowserUntilAReportIsShown)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the death test starts the test program anew instead of only forking, so
    // libraries that earlier tests loaded are not already mapped in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto webEngineLoaded = [] {
        // Linux lists the files mapped into the calling process here, so when called in the death
        // test it reports on the child.
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
    };
    // The child's exit code names the step that failed: 3 the blank page did not complete, 1
    // WebEngine was loaded too early, 2 the report was refused or did not load it. WebEngine is
    // looked for as soon as navigate() returns, so the pane has to load it within that call.
    // _exit() ends the child without running exit handlers or static destructors.
    EXPECT_EXIT(
        {
            const QString dir = testenv::freshDir(QStringLiteral("pane"));
            const QString report = writeReport(dir, "r.html", true);
            std::unique_ptr<browser::ReportPane> pane(browser::createReportPane());
            QSignalSpy complete(pane.get(), &browser::ReportPane::documentComplete);
            int code = 0;
            if (!pane->navigate(QStringLiteral("about:blank")) || !complete.wait(testenv::kHangMs))
                code = 3;
            else if (webEngineLoaded())
                code = 1;
            else if (!pane->navigate(report) || !webEngineLoaded())
                code = 2;
            std::fprintf(stderr, "exit %d\n", code);
            std::fflush(stderr);
            ::_exit(code);
        },
        ::testing::ExitedWithCode(0), "exit 0");
    // The flag is global to the test program, so the saved style is put back for the tests that
    // follow.
    GTEST_FLAG_SET(death_test_style, style);
}

// The program sets its WebEngine flags itself: started without any, as this machine's user
// (root in the build containers), the pane still loads and prints.
TEST(ReportPaneStart, StartsWithoutSandboxErrorFromAPlainEnvironment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The environment running the tests may set these itself, which would hide a pane that fails
    // to set its own flags.
    env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    QProcess child;
    child.setProcessEnvironment(env);
    // Runs this same test program again for a single test that loads and prints reports, so the
    // pane starts in a process with the reduced environment.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ReportPaneTest.ShowsWindows1252ReportWithItsUmlauts")});
    ASSERT_TRUE(child.waitForFinished(testenv::kHangMs));
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << err.toStdString();
    // A filter that matches no test also exits with 0, so the summary must say that one test
    // passed. Renaming the test named in the filter makes this check fail.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    // Chromium's refusal: "Running as root without --no-sandbox is not supported".
    EXPECT_FALSE(err.contains(QStringLiteral("without --no-sandbox"))) << err.toStdString();
}

} // namespace
