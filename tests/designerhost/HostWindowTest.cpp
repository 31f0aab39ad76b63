// The host program: the library registered and its designer made through the registry, the
// sample report on its design surface, printing, and the designer's entries.
#include "designer/server/QnDesign.h"
#include "designerhost/DesignSurface.h"
#include "designerhost/HostWindow.h"
#include "designerhost/LibraryLoader.h"
#include "designerhost/SampleReport.h"
#include "platform/settings/Registry.h"
#include "reportengine/Report.h"
#include "support/PdfTools.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace designerhost;

namespace {

class HostTest : public testenv::PrinterTest {
protected:
    void SetUp() override
    {
        PrinterTest::SetUp();
        registry::setFilePath(testenv::freshDir(QStringLiteral("registry")) + QStringLiteral("/registry.json"));
    }
    void TearDown() override
    {
        registry::setFilePath(QString());
        PrinterTest::TearDown();
    }

    // The designer as the host program gets it: the library registered, the object made by its
    // programmatic id.
    sarvik2::IQnDesign* designer()
    {
        QString failure;
        EXPECT_TRUE(registerLibrary(libraryPath(), &failure)) << failure.toStdString();
        sarvik2::IQnDesign* d = nullptr;
        EXPECT_EQ(createDesigner(&d, &failure), com::S_OK) << failure.toStdString();
        return d;
    }

    void click(HostWindow& w, const reportengine::Control& c, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(w.surface(), Qt::LeftButton, modifiers, w.surface()->controlRect(c).center());
    }
};

} // namespace

TEST_F(HostTest, TheSampleReportOnItsDesignSurface)
{
    sarvik2::IQnDesign* d = designer();
    ASSERT_NE(d, nullptr);
    HostWindow window(makeSampleReport(), d);
    d->Release();
    window.show();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Designer ready"));

    reportengine::Report& report = window.report();
    click(window, report.control<reportengine::Label>(QStringLiteral("lblTitle")));
    ASSERT_EQ(window.surface()->selection().size(), 1u);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Selected: lblTitle"));
    click(window, report.control<reportengine::TextField>(QStringLiteral("txtName")), Qt::ShiftModifier);
    click(window, report.control<reportengine::Barcode>(QStringLiteral("bcdNumber")), Qt::ShiftModifier);
    EXPECT_EQ(window.surface()->selection().size(), 3u);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("3 controls selected"));
    testenv::keepShot(window, QStringLiteral("sarvik2host"));
    click(window, report.control<reportengine::TextField>(QStringLiteral("txtPoints")));
    ASSERT_EQ(window.surface()->selection().size(), 1u);
    EXPECT_EQ(window.surface()->selection().front()->Name, QStringLiteral("txtPoints"));
    QTest::mouseClick(window.surface(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(window.surface()->selection().empty());
}

TEST_F(HostTest, DesignerEntriesShowWhatTheDesignerAnswered)
{
    sarvik2::IQnDesign* d = designer();
    ASSERT_NE(d, nullptr);
    HostWindow window(makeSampleReport(), d);
    d->Release();
    const struct {
        const char* action;
        const char* status;
    } cases[] = {
        {"actPropertyBrowser", "Property Browser: done."},
        {"actToolbars", "Toolbars is not available yet (E_NOTIMPL)."},
        {"actPageSetup", "Page Setup... is not available yet (E_NOTIMPL)."},
        {"actFont", "Font...: done."},
        {"actDataSources", "Data Sources...: ODBC: none; OLE DB: none; fields: name, section, points, paid, number, weapon"},
    };
    // The font sheet is left at once; no data source of the machine reaches the test.
    ui.onModal([](QDialog&) { return 0; });
    const QString odbc = testenv::freshDir(QStringLiteral("odbc"));
    qputenv("ODBCSYSINI", QFile::encodeName(odbc));
    qputenv("ODBCINI", QFile::encodeName(odbc + QStringLiteral("/odbc.ini")));
    for (const auto& c : cases) {
        QAction* a = window.action(QString::fromLatin1(c.action));
        ASSERT_NE(a, nullptr) << c.action;
        a->trigger();
        EXPECT_EQ(window.statusBar()->currentMessage(), QString::fromLatin1(c.status));
    }
    qunsetenv("ODBCSYSINI");
    qunsetenv("ODBCINI");
}

TEST_F(HostTest, PrintGivesTheSamplePagesThroughTheEngine)
{
    HostWindow window(makeSampleReport(), nullptr);
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    window.action(QStringLiteral("actPrint"))->trigger();
    const auto words = testenv::pdfWords(lastPdf());
    ASSERT_EQ(testenv::pdfPageCount(words), 1);
    const QString page = testenv::pdfPageText(words, 1);
    for (const char* text : {"Sample report", "Anna Keller", "Elena Bianchi", "Locarno", "94", "Printed by the Sarvik2 host"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(text))) << text << " in " << page.toStdString();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Printed 1 page(s)"));
    const QString code = testenv::decodeBarcodes(testenv::pdfPages(lastPdf(), 200).front()).value(0);
    EXPECT_TRUE(QStringList({"100234", "100235", "100236", "100237", "100238"}).contains(code)) << code.toStdString();
}

TEST_F(HostTest, ALibraryThatCannotBeLoadedIsNamed)
{
    const QString missing = testenv::freshDir() + QStringLiteral("/libsarvik2.so");
    QString failure;
    EXPECT_FALSE(registerLibrary(missing, &failure));
    EXPECT_TRUE(failure.contains(missing)) << failure.toStdString();
}
