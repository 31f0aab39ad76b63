// The pages of the designer on the host's objects: the DAO page over the engine's data control,
// the font page over the selected controls, and the lists of data sources and fields.
#include "designer/server/QnDesign.h"
#include "designerhost/DesignSurface.h"
#include "designerhost/HostWindow.h"
#include "designerhost/LibraryLoader.h"
#include "designerhost/SampleReport.h"
#include "platform/com/PropertyFrame.h"
#include "platform/settings/Registry.h"
#include "reportengine/Report.h"
#include "support/PdfTools.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace designerhost;

namespace {

class HostDataTest : public testenv::PrinterTest {
protected:
    void SetUp() override
    {
        PrinterTest::SetUp();
        registry::setFilePath(testenv::freshDir(QStringLiteral("registry")) + QStringLiteral("/registry.json"));
        // No data source of the machine reaches the test.
        const QString odbc = testenv::freshDir(QStringLiteral("odbc"));
        QFile(odbc + QStringLiteral("/odbc.ini")).open(QIODevice::WriteOnly);
        qputenv("ODBCSYSINI", QFile::encodeName(odbc));
        qputenv("ODBCINI", QFile::encodeName(odbc + QStringLiteral("/odbc.ini")));
        QString failure;
        ASSERT_TRUE(registerLibrary(libraryPath(), &failure)) << failure.toStdString();
        sarvik2::IQnDesign* d = nullptr;
        ASSERT_EQ(createDesigner(&d, &failure), com::S_OK) << failure.toStdString();
        window = std::make_unique<HostWindow>(makeSampleReport(), d);
        d->Release();
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("ODBCSYSINI");
        qunsetenv("ODBCINI");
        registry::setFilePath(QString());
        PrinterTest::TearDown();
    }
    // Runs a designer entry whose property frame the handler drives; OK closes it.
    void runFrame(const char* action, const std::function<void(QWidget& page)>& edit)
    {
        bool shown = false;
        ui.onModal([&](QDialog& dialog) {
            auto* frame = qobject_cast<com::PropertyFrame*>(&dialog);
            EXPECT_NE(frame, nullptr);
            if (!frame || frame->pageCount() != 1)
                return 0;
            shown = true;
            edit(*frame->tabs()->widget(0));
            frame->okButton()->click();
            return int(QDialog::Accepted);
        });
        window->action(QString::fromLatin1(action))->trigger();
        EXPECT_TRUE(shown) << action;
    }
    static void setEdit(QWidget& page, int id, const QString& text)
    {
        QWidget* control = page.findChild<QWidget*>(QString::number(id));
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(text);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
            plain->setPlainText(text);
        else
            ADD_FAILURE() << "no edit " << id;
    }
    QString printedPage()
    {
        ui.answerPrintDialog(QStringLiteral("Bureau"));
        window->filePrint();
        return testenv::pdfPageText(testenv::pdfWords(lastPdf()), 1);
    }

    std::unique_ptr<HostWindow> window;
};

const char* const kQuery = "SELECT description AS name, kurz AS section, alterID AS points, 0 AS paid, "
                           "'4711' AS number FROM altersstufen ORDER BY alterID";

TEST_F(HostDataTest, DaoPageOnADatabaseMakesTheReportPrintTheRowsOfItsQuery)
{
    const QString path = testenv::emptyDatabase();
    const QStringList expected = testenv::queryRows(path, QStringLiteral("SELECT description FROM altersstufen ORDER BY alterID LIMIT 3"));
    ASSERT_EQ(expected.size(), 3);
    runFrame("actDataControl", [&](QWidget& page) {
        setEdit(page, 1070, path);
        setEdit(page, 1071, QString::fromLatin1(kQuery));
        setEdit(page, 1073, QStringLiteral("geheim"));
        testenv::keepShot(*page.window(), QStringLiteral("sarvik2host-dao-page"));
    });
    const QString printed = printedPage();
    for (const QString& row : expected)
        EXPECT_TRUE(printed.contains(row)) << row.toStdString() << " in " << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("Anna Keller")));

    // The record set's fields are the query's columns.
    window->action(QStringLiteral("actDataSources"))->trigger();
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Data Sources...: ODBC: none; OLE DB: none; fields: name, section, points, paid, number"));

    // The password stays in memory: nothing of it reaches the settings or the registry.
    QFile store(registry::filePath());
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_FALSE(store.readAll().contains("geheim"));
}

TEST_F(HostDataTest, AFileThatIsNoDatabaseLeavesTheReportAsItWasWithTheMessage)
{
    const QString path = testenv::freshDir() + QStringLiteral("/notes.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("These are no tables, only words.\n");
    f.close();
    ui.answer(ui::Answer::OK);
    runFrame("actDataControl", [&](QWidget& page) {
        setEdit(page, 1070, path);
        setEdit(page, 1071, QString::fromLatin1(kQuery));
    });
    const auto& calls = ui.calls();
    const auto box = std::find_if(calls.begin(), calls.end(), [](const ui::UiCall& c) { return c.kind == "msgBox"; });
    ASSERT_NE(box, calls.end());
    EXPECT_FALSE(box->text.isEmpty());
    EXPECT_EQ(box->icon, ui::Icon::Critical);
    EXPECT_TRUE(printedPage().contains(QStringLiteral("Anna Keller")));
}

// The longest run of dark pixels along one row of the image inside the rectangle.
int longestDarkRun(const QImage& image, const QRect& area)
{
    int longest = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        int run = 0;
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

TEST_F(HostDataTest, UnderlineOnTheFontPageReachesTheEngineAndThePrintedPage)
{
    auto& title = window->report().control<reportengine::Label>(QStringLiteral("lblTitle"));
    auto titleRun = [&] {
        printedPage();
        const auto words = testenv::pdfWords(lastPdf());
        const testenv::PdfWord* first = testenv::findWord(words, QStringLiteral("Sample"), 1);
        const testenv::PdfWord* last = testenv::findWord(words, QStringLiteral("report"), 1);
        if (!first || !last)
            return -1;
        const double px = 200.0 / 1440.0;
        const QImage page = testenv::pdfPages(lastPdf(), 200).front();
        return longestDarkRun(page, QRect(QPoint(int(first->left * px), int(first->top * px)),
                                          QPoint(int(last->right * px), int((last->bottom + 120) * px))));
    };
    const int before = titleRun();
    ASSERT_GT(before, 0);

    window->show();
    QTest::mouseClick(window->surface(), Qt::LeftButton, {}, window->surface()->controlRect(title).center());
    ASSERT_EQ(window->surface()->selection().size(), 1u);
    runFrame("actFont", [](QWidget& page) {
        auto* underline = page.findChild<QCheckBox*>(QStringLiteral("1005"));
        ASSERT_NE(underline, nullptr);
        EXPECT_FALSE(underline->isChecked());
        underline->click();
    });
    EXPECT_TRUE(title.font.underline);
    EXPECT_FALSE(title.font.strikeout);
    EXPECT_EQ(title.font.size, 16.0f) << "what the page did not change stays";
    EXPECT_TRUE(title.font.bold);
    const int after = titleRun();
    EXPECT_GT(after, before * 3) << "a line under the whole title: " << before << " then " << after;
    testenv::keepPreview(lastPdf(), QStringLiteral("sarvik2host-underlined-title"));
}

} // namespace
