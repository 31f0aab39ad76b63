// The pages of the designer on the host's objects: the DAO page over the engine's data control,
// the font page over the selected controls, and the lists of data sources and fields.
#include "HostFixture.h"

#include "designer/pages/FontPage.h"
#include "designer/server/QnDesign.h"
#include "designerhost/DesignSurface.h"
#include "designerhost/HostDataControls.h"
#include "designerhost/HostObjects.h"
#include "designerhost/HostWindow.h"
#include "designerhost/LibraryLoader.h"
#include "designerhost/SampleReport.h"
#include "platform/com/BStr.h"
#include "platform/com/PropertyFrame.h"
#include "platform/db/Connection.h"
#include "platform/settings/Registry.h"
#include "reportengine/Report.h"
#include "support/PdfTools.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace designerhost {

namespace {

// A host window with the sample report, the designer and the sample's kept data controls, over a
// test printer whose PDF can be read back. A test edits a page through runFrame or runPage, then
// prints and compares the words on the page with the rows expected.
class HostDataTest : public testenv::PrinterTest {
protected:
    void SetUp() override
    {
        PrinterTest::SetUp();
        registry::setFilePath(testenv::freshDir(QStringLiteral("registry")) + QStringLiteral("/registry.json"));
        // No data source of the machine reaches the test.
        const QString odbc = testenv::freshDir(QStringLiteral("odbc"));
        // Opening the file for writing creates it empty. ODBCSYSINI names the folder of the system
        // files and ODBCINI the user's own file, so both lists of data sources come up empty, as
        // "ODBC: none" in the status texts expects.
        QFile(odbc + QStringLiteral("/odbc.ini")).open(QIODevice::WriteOnly);
        qputenv("ODBCSYSINI", QFile::encodeName(odbc));
        qputenv("ODBCINI", QFile::encodeName(odbc + QStringLiteral("/odbc.ini")));
        QString failure;
        ASSERT_TRUE(registerLibrary(libraryPath(), &failure)) << failure.toStdString();
        sarvik2::IQnDesign* d = nullptr;
        ASSERT_EQ(createDesigner(&d, &failure), com::S_OK) << failure.toStdString();
        window = std::make_unique<HostWindow>(makeSampleReport(), d);
        d->Release();
        // Kept controls are added to a finished window. Tests fetch them again by name with
        // kept(), and the same name is the action that opens the control's page.
        for (HostKeptControl* kept : makeSampleKeptControls())
            window->addKeptControl(kept);
    }
    void TearDown() override
    {
        // The window is destroyed while the environment and the registry file of the test still
        // hold.
        window.reset();
        qunsetenv("ODBCSYSINI");
        qunsetenv("ODBCINI");
        registry::setFilePath(QString());
        PrinterTest::TearDown();
    }
    // Runs a designer entry whose property frame the handler drives; OK closes it.
    void runFrame(const QString& action, const std::function<void(QWidget& page)>& edit)
    {
        // `shown` tells whether the handler really drove a page. A trigger that opens no dialog,
        // or a frame with another number of pages, leaves it false and fails the test at the end.
        bool shown = false;
        ui.onModal([&](QDialog& dialog) {
            auto* frame = qobject_cast<com::PropertyFrame*>(&dialog);
            EXPECT_NE(frame, nullptr);
            if (!frame || frame->pageCount() != 1)
                return 0;
            shown = true;
            edit(*frame->tabs()->widget(0));
            frame->okButton()->click();
            // Accepted is returned whatever OK did, so a refusal does not show here. Tests that
            // must see the frame stay open install their own handler and return frame->result().
            return int(QDialog::Accepted);
        });
        QAction* entry = window->action(action);
        // ASSERT leaves only this helper; the calling test goes on after it.
        ASSERT_NE(entry, nullptr) << action.toStdString();
        entry->trigger();
        EXPECT_TRUE(shown) << action.toStdString();
    }
    // Runs a designer entry whose property frame has several pages; the handler drives the page of
    // that title, and OK closes the frame.
    void runPage(const QString& action, const QString& title, const std::function<void(QWidget& page)>& edit)
    {
        bool shown = false;
        ui.onModal([&](QDialog& dialog) {
            auto* frame = qobject_cast<com::PropertyFrame*>(&dialog);
            EXPECT_NE(frame, nullptr);
            // The page is looked up by its title, since its place depends on the pages in front of
            // it. When no title fits, OK is still pressed so that the frame closes, and `shown`
            // stays false.
            for (int i = 0; frame && i < frame->tabs()->count(); ++i)
                if (frame->tabs()->tabText(i) == title) {
                    shown = true;
                    frame->tabs()->setCurrentIndex(i);
                    edit(*frame->tabs()->widget(i));
                }
            if (frame)
                frame->okButton()->click();
            return int(QDialog::Accepted);
        });
        window->action(action)->trigger();
        EXPECT_TRUE(shown) << title.toStdString();
    }
    static void setEdit(QWidget& page, int id, const QString& text)
    {
        // The control's number is its object name. The lookup takes a plain QWidget because the
        // same number may belong to a line edit, a text box or a combo box. A missing control
        // gives null, fails all three casts and ends in the failure branch, as does a combo box
        // that cannot be edited.
        QWidget* control = page.findChild<QWidget*>(QString::number(id));
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(text);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
            plain->setPlainText(text);
        else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
            combo->setEditText(text);
        else
            ADD_FAILURE() << "no edit " << id;
    }
    static QString editText(QWidget& page, int id)
    {
        QWidget* control = page.findChild<QWidget*>(QString::number(id));
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            return edit->text();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
            return plain->toPlainText();
        // Reading works on a combo box with a fixed list as well, unlike setEdit, which needs an
        // editable one.
        if (auto* combo = qobject_cast<QComboBox*>(control))
            return combo->currentText();
        ADD_FAILURE() << "no edit " << id;
        return {};
    }
    HostKeptControl* kept(const QString& name) const
    {
        // The search goes by the name in place(). After a failure the caller gets null, so tests
        // that go on to use the control check it first.
        for (HostKeptControl* k : window->keptControls())
            if (k->place().name == name)
                return k;
        ADD_FAILURE() << "no kept control " << name.toStdString();
        return nullptr;
    }
    QString printedPage()
    {
        // The choice of printer is prepared before filePrint, which asks for it. Each call prints
        // anew, so the text always belongs to the present state of the data; only page 1 is
        // returned.
        ui.answerPrintDialog(QStringLiteral("Bureau"));
        window->filePrint();
        return testenv::pdfPageText(testenv::pdfWords(lastPdf()), 1);
    }

    std::unique_ptr<HostWindow> window;
};

// The aliases are the field names the data control offers to the report. The table has no columns
// for paid and number, so two constants fill them in. The order of the aliases is also the order
// in which the status text lists the fields.
const char* const kQuery = "SELECT description AS name, kurz AS section, alterID AS points, 0 AS paid, "
                           "'4711' AS number FROM altersstufen ORDER BY alterID";

TEST_F(HostDataTest, DaoPageOnADatabaseMakesTheReportPrintTheRowsOfItsQuery)
{
    const QString path = testenv::emptyDatabase();
    // The expected rows are read straight from the database, in the same order as kQuery. The test
    // therefore compares the two paths and does not depend on the table's wording.
    const QStringList expected = testenv::queryRows(path, QStringLiteral("SELECT description FROM altersstufen ORDER BY alterID LIMIT 3"));
    ASSERT_EQ(expected.size(), 3);
    runFrame(QStringLiteral("actDataControl"), [&](QWidget& page) {
        // On this page 1070 is the database, 1071 the record source, 1072 the user name and 1073
        // the password.
        setEdit(page, 1070, path);
        setEdit(page, 1071, QString::fromLatin1(kQuery));
        setEdit(page, 1073, QStringLiteral("geheim"));
        testenv::keepShot(*page.window(), QStringLiteral("sarvik2host-dao-page"));
    });
    const QString printed = printedPage();
    for (const QString& row : expected)
        EXPECT_TRUE(printed.contains(row)) << row.toStdString() << " in " << printed.toStdString();
    // "Anna Keller" is in the rows the sample report prints without a database. Her absence shows
    // that the query's rows replaced the sample's and were not added to them.
    EXPECT_FALSE(printed.contains(QStringLiteral("Anna Keller")));

    // The record set's fields are the query's columns.
    window->action(QStringLiteral("actDataSources"))->trigger();
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("Data Sources...: ODBC: none; OLE DB: none; fields: name, section, points, paid, number"));

    // The password stays in memory: nothing of it reaches the settings or the registry.
    QFile store(registry::filePath());
    // The file must open, or the search for the password would look through nothing and pass.
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_FALSE(store.readAll().contains("geheim"));
}

TEST_F(HostDataTest, AFileThatIsNoDatabaseLeavesTheReportAsItWasWithTheMessage)
{
    // The file exists but holds plain text, so this is a different failure from a missing
    // database: the path is good and the contents are not.
    const QString path = testenv::freshDir() + QStringLiteral("/notes.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("These are no tables, only words.\n");
    f.close();
    ui.answer(ui::Answer::OK);
    runFrame(QStringLiteral("actDataControl"), [&](QWidget& page) {
        setEdit(page, 1070, path);
        setEdit(page, 1071, QString::fromLatin1(kQuery));
    });
    const auto& calls = ui.calls();
    // The recorded calls can be of several kinds, so the first message box is picked out. Its text
    // is only required not to be empty, while the icon is fixed.
    const auto box = std::find_if(calls.begin(), calls.end(), [](const ui::UiCall& c) { return c.kind == "msgBox"; });
    ASSERT_NE(box, calls.end());
    EXPECT_FALSE(box->text.isEmpty());
    EXPECT_EQ(box->icon, ui::Icon::Critical);
    // The sample's rows are printed as before, so the failed change did not clear them on its way.
    EXPECT_TRUE(printedPage().contains(QStringLiteral("Anna Keller")));
}

// A query typed before its database is kept as typed, shown again when the page opens and run
// once the database is given; the report has no rows until then.
TEST_F(HostDataTest, AQueryTypedBeforeItsDatabaseIsKeptAndRunsWithTheDatabase)
{
    runFrame(QStringLiteral("actDataControl"), [&](QWidget& page) {
        EXPECT_EQ(editText(page, 1070), QString());
        auto* source = page.findChild<QPlainTextEdit*>(QStringLiteral("1071"));
        ASSERT_NE(source, nullptr);
        source->setFocus(Qt::MouseFocusReason);
        // The query is typed key by key into the focused box instead of being set, so the page has
        // to notice it as real input.
        QTest::keyClicks(source, QString::fromLatin1(kQuery));
    });
    // A query without a database is an unfinished setting and no error, so OK passes without a
    // message.
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(QLatin1Char('\n')).toStdString();
    const QString without = printedPage();
    EXPECT_FALSE(without.contains(QStringLiteral("Anna Keller"))) << "a query without its database gives no rows";
    // Neither the sample's rows nor the table's are printed: the kept query has already displaced
    // the first and cannot yet fetch the second.
    EXPECT_FALSE(without.contains(QStringLiteral("Juniors")));

    const QString path = testenv::emptyDatabase();
    runFrame(QStringLiteral("actDataControl"), [&](QWidget& page) {
        // Only the database is filled in this time. The query that runs is the one the page loaded
        // from the first visit.
        EXPECT_EQ(editText(page, 1071), QString::fromLatin1(kQuery)) << "the query as typed";
        setEdit(page, 1070, path);
    });
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(QLatin1Char('\n')).toStdString();
    const QString printed = printedPage();
    EXPECT_FALSE(printed.contains(QStringLiteral("Anna Keller")));
    for (const QString& row : testenv::queryRows(path, QStringLiteral("SELECT description FROM altersstufen LIMIT 2")))
        EXPECT_TRUE(printed.contains(row)) << row.toStdString();
}

// A record source the host refuses (its database does not exist) is said, and the frame stays on
// the page with the typed query and the focus in it; with the database mended, OK runs it.
TEST_F(HostDataTest, ARefusedRecordSourceKeepsTheFrameOpenWithTheTypedQuery)
{
    // The folder is new and the file is never created, so the path is valid but leads to nothing.
    const QString missing = testenv::freshDir() + QStringLiteral("/missing.db");
    const QString path = testenv::emptyDatabase();
    bool stayed = false;
    ui.onModal([&](QDialog& dialog) {
        com::PropertyFrame* frame = shownFrame(dialog);
        if (!frame)
            return 0;
        QWidget& page = *frame->tabs()->widget(0);
        setEdit(page, 1070, missing);
        auto* source = page.findChild<QPlainTextEdit*>(QStringLiteral("1071"));
        // The focus is placed in the record source on purpose; after the refusal it is expected
        // there again.
        source->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(source, QString::fromLatin1(kQuery));
        // Only one answer is prepared. The second OK is expected to raise no message, and the
        // count after the trigger checks that.
        ui.answer(ui::Answer::OK);
        frame->okButton()->click();
        stayed = frame->isVisible();
        EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("The database \"%1\" does not exist.").arg(missing)});
        EXPECT_EQ(editText(page, 1071), QString::fromLatin1(kQuery)) << "the typed query stays";
        EXPECT_EQ(QApplication::focusWidget(), source);
        // Just the database is mended. The typed query is left alone, so the second OK proves that
        // the refusal did not drop it.
        setEdit(page, 1070, path);
        frame->okButton()->click();
        return frame->result();
    });
    window->action(QStringLiteral("actDataControl"))->trigger();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(ui.messageTexts().size(), 1);
    EXPECT_FALSE(printedPage().contains(QStringLiteral("Anna Keller"))) << "the query ran on the database given";
}

// After OK the report prints the rows of the settings the page shows: the new query's on the
// database, none where the database or the query is left empty; the rows of the query before it
// never outlive it.
TEST_F(HostDataTest, OkLeavesTheReportWithTheRowsOfTheSettingsShown)
{
    const QString path = testenv::emptyDatabase();
    // The condition leaves out "Juniors" and "Elite" and keeps "Vétérans", so the printed page
    // shows which of the two queries ran last.
    const QString above = QStringLiteral("SELECT description AS name, kurz AS section, alterID AS points FROM altersstufen "
                                         "WHERE alterID > 3 ORDER BY alterID");
    // `database` and `query` are what the second visit writes over a working setting, and
    // `printed` is what must be on paper afterwards. Rows are expected in just one case, the one
    // that still has both a database and a query.
    const struct {
        const char* change;
        QString database;
        QString query;
        QStringList printed;
    } cases[] = {
        {"database emptied", QString(), QString::fromLatin1(kQuery), {}},
        {"query emptied", path, QString(), {}},
        {"query changed", path, above, {QStringLiteral("Vétérans")}},
        {"database emptied, query changed", QString(), above, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Every case starts by writing both fields in full, so it does not depend on what the case
        // before it left behind.
        runFrame(QStringLiteral("actDataControl"), [&](QWidget& page) {
            setEdit(page, 1070, path);
            setEdit(page, 1071, QString::fromLatin1(kQuery));
        });
        // Without this check a first query that never ran would make the later test for vanished
        // rows pass for the wrong reason.
        ASSERT_TRUE(printedPage().contains(QStringLiteral("Juniors"))) << "the first query runs";
        runFrame(QStringLiteral("actDataControl"), [&](QWidget& page) {
            setEdit(page, 1070, c.database);
            setEdit(page, 1071, c.query);
        });
        EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Data Control...: done."));
        // The page is opened a third time to read its fields, and OK is pressed there too. The
        // print that follows therefore also covers an OK without a change.
        runFrame(QStringLiteral("actDataControl"), [&](QWidget& page) {
            EXPECT_EQ(editText(page, 1070), c.database);
            EXPECT_EQ(editText(page, 1071), c.query);
        });
        const QString printed = printedPage();
        // All three names are searched in every case: two come from the first query and the third
        // from the sample, so neither an old result nor a return to the sample's rows goes
        // unnoticed.
        for (const char* gone : {"Juniors", "Elite", "Anna Keller"})
            EXPECT_FALSE(printed.contains(QString::fromUtf8(gone))) << gone << " in " << printed.toStdString();
        for (const QString& row : c.printed)
            EXPECT_TRUE(printed.contains(row)) << row.toStdString() << " in " << printed.toStdString();
    }
}

// OK refused for a database that does not exist, then Cancel: every field of the data control is
// as it was before the page opened, the page opened again shows it so, and the report prints the
// rows it printed.
TEST_F(HostDataTest, CancelAfterARefusedOkLeavesTheDataControlAsItWas)
{
    const QString path = testenv::emptyDatabase();
    // A complete setting is stored first, so that each of the three fields has a value that can be
    // told from the refused one.
    runFrame(QStringLiteral("actDataControl"), [&](QWidget& page) {
        setEdit(page, 1070, path);
        setEdit(page, 1071, QString::fromLatin1(kQuery));
        setEdit(page, 1072, QStringLiteral("reader"));
    });
    const QString missing = testenv::freshDir() + QStringLiteral("/missing.db");
    bool stayed = false;
    // The handler is installed directly because the frame has to be left with Cancel after the
    // refusal, and runFrame always ends with OK.
    ui.onModal([&](QDialog& dialog) {
        auto* frame = qobject_cast<com::PropertyFrame*>(&dialog);
        if (!frame)
            return 0;
        QWidget& page = *frame->tabs()->widget(0);
        setEdit(page, 1070, missing);
        setEdit(page, 1071, QStringLiteral("SELECT description AS name FROM altersstufen WHERE alterID > 3"));
        setEdit(page, 1072, QStringLiteral("admin"));
        ui.answer(ui::Answer::OK);
        frame->okButton()->click();
        // Cancel sets a result of its own, so the outcome of OK is noted before Cancel is pressed.
        stayed = frame->result() != QDialog::Accepted;
        frame->cancelButton()->click();
        return frame->result();
    });
    window->action(QStringLiteral("actDataControl"))->trigger();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("The database \"%1\" does not exist.").arg(missing)});

    HostDaoControl* dao = window->daoControl();
    ASSERT_NE(dao, nullptr);
    // The getters share one signature, so pointers to them stand in a table and one loop compares
    // each field with the value stored at the start.
    const struct {
        HRESULT (HostDaoControl::*get)(BSTR*);
        QString was;
    } fields[] = {
        {&HostDaoControl::get_DatabaseName, path},
        {&HostDaoControl::get_RecordSource, QString::fromLatin1(kQuery)},
        {&HostDaoControl::get_UserName, QStringLiteral("reader")},
    };
    for (const auto& f : fields) {
        // A new BStr for each getter receives the returned string and frees it at the end of the
        // turn.
        BStr value;
        ASSERT_EQ((dao->*f.get)(&value), S_OK);
        EXPECT_EQ(value.toQString(), f.was);
    }
    runFrame(QStringLiteral("actDataControl"), [&](QWidget& page) {
        EXPECT_EQ(editText(page, 1070), path);
        EXPECT_EQ(editText(page, 1071), QString::fromLatin1(kQuery));
        EXPECT_EQ(editText(page, 1072), QStringLiteral("reader"));
    });
    const QString printed = printedPage();
    // The refused query takes only rows with alterID above 3 and would not print "Juniors". The
    // word on the page therefore proves that the first query is still the one in force.
    EXPECT_TRUE(printed.contains(QStringLiteral("Juniors"))) << printed.toStdString();
}

// The report reads the data control's rows when it prints, from the database as it is then: a row
// added from outside between two prints is in the second; OK on the page without a change reads
// the database again. A database moved away is said at Print, which prints nothing, and at OK,
// which keeps the page open with the focus in the record source, as for a changed source; the
// field list of Data Sources says it too.
TEST_F(HostDataTest, TheReportPrintsTheRowsTheDatabaseHoldsWhenItPrints)
{
    const QString path = testenv::freshDir() + QStringLiteral("/mini.db");
    db::Connection::open(path, db::Connection::Mode::ReadWriteCreate)
        ->execute(QStringLiteral("CREATE TABLE s(name TEXT, points INTEGER)"));
    // Each row goes in through a connection opened for it alone, apart from the data control, as
    // another program would add it.
    const auto add = [&path](const char* name, int points) {
        db::Connection::open(path)->execute(QStringLiteral("INSERT INTO s VALUES(?, ?)"),
                                            {db::Value(QString::fromLatin1(name)), db::Value(points)});
    };
    // The result follows the order of this list and not that of the page. Comparing it with "Ada"
    // alone also says that the other three names, the sample's among them, are not printed.
    const auto names = [](const QString& page) {
        QStringList found;
        for (const char* name : {"Ada", "Bea", "Cleo", "Anna Keller"})
            if (page.contains(QLatin1String(name)))
                found << QLatin1String(name);
        return found;
    };
    const auto status = [this] { return window->statusBar()->currentMessage(); };
    add("Ada", 70);
    runFrame(QStringLiteral("actDataControl"), [&](QWidget& page) {
        setEdit(page, 1070, path);
        setEdit(page, 1071, QStringLiteral("SELECT name, points FROM s ORDER BY name"));
    });
    EXPECT_EQ(names(printedPage()), QStringList{QStringLiteral("Ada")});
    add("Bea", 80);
    // No page was opened between the two prints, so the new row can only come from reading the
    // database again at print time.
    EXPECT_EQ(names(printedPage()), (QStringList{QStringLiteral("Ada"), QStringLiteral("Bea")}));

    add("Cleo", 75);
    runFrame(QStringLiteral("actDataControl"), [](QWidget&) {});
    EXPECT_EQ(status(), QStringLiteral("Data Control...: done."));
    // This is checked before the next print. The last print saw two rows, so a count of three
    // comes from OK alone.
    EXPECT_EQ(window->daoControl()->control().recordset().RecordCount(), 3) << "OK without a change reads the database";

    const QString away = path + QStringLiteral(".away");
    // Renaming makes the stored path lead nowhere but keeps the rows, so the same database can
    // come back at the end of the test.
    ASSERT_TRUE(QFile::rename(path, away));
    const QString missing = QStringLiteral("The database \"%1\" does not exist.").arg(path);
    // The number of jobs is noted first, since the earlier prints have left jobs of their own.
    const size_t jobs = printers->jobs().size();
    ui.answer(ui::Answer::OK);
    window->filePrint();
    EXPECT_EQ(printers->jobs().size(), jobs) << "nothing printed";
    EXPECT_EQ(ui.messageTexts(), QStringList{missing});
    EXPECT_EQ(status(), QStringLiteral("Not printed: the data control's rows cannot be read."));

    bool stayed = false;
    ui.onModal([&](QDialog& dialog) {
        com::PropertyFrame* frame = shownFrame(dialog);
        if (!frame)
            return 0;
        ui.answer(ui::Answer::OK);
        frame->okButton()->click();
        stayed = frame->isVisible() && frame->result() != QDialog::Accepted;
        // Nothing was typed or focused here; the refusal itself has to put the focus into the
        // record source.
        EXPECT_EQ(QApplication::focusWidget(), frame->tabs()->widget(0)->findChild<QPlainTextEdit*>(QStringLiteral("1071")));
        frame->cancelButton()->click();
        return frame->result();
    });
    window->action(QStringLiteral("actDataControl"))->trigger();
    EXPECT_TRUE(stayed) << "OK without a change is refused as for a changed source";
    // The texts collect over the whole test, so the list grows by one with each refusal: one from
    // Print, two after OK, three after Data Sources.
    EXPECT_EQ(ui.messageTexts(), (QStringList{missing, missing}));

    ui.answer(ui::Answer::OK);
    window->action(QStringLiteral("actDataSources"))->trigger();
    EXPECT_EQ(ui.messageTexts(), (QStringList{missing, missing, missing}));
    EXPECT_EQ(status(), QStringLiteral("Data Sources...: ODBC: none; OLE DB: none; fields: none"));

    ASSERT_TRUE(QFile::rename(away, path));
    // The path works again and all three rows are printed without a visit to the page, so the
    // failures did not spoil the stored settings.
    EXPECT_EQ(names(printedPage()), (QStringList{QStringLiteral("Ada"), QStringLiteral("Bea"), QStringLiteral("Cleo")}));
}

// The "..." chooser of the DAO page gives the host's database file whole to DatabaseName; a folder
// given as the database is named as one.
TEST_F(HostDataTest, TheChosenDatabaseFileIsTheDatabaseAndAFolderIsNamedAsOne)
{
    const QString path = testenv::emptyDatabase();
    // The file is named before the button is pressed, because the file dialog runs inside click().
    ui.answerFile(path);
    runFrame(QStringLiteral("actDataControl"), [&](QWidget& page) {
        auto* chooser = page.findChild<QPushButton*>(QStringLiteral("1066"));
        ASSERT_NE(chooser, nullptr);
        chooser->click();
        EXPECT_EQ(editText(page, 1070), path);
        EXPECT_EQ(editText(page, 1071), QString()) << "the record source stays as it was";
        setEdit(page, 1071, QString::fromLatin1(kQuery));
    });
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(printedPage().contains(QStringLiteral("Anna Keller"))) << "the rows of the query are printed";

    // The folder holding the database surely exists, so the message must be the one about folders
    // and not the one about a missing database.
    const QString folder = QFileInfo(path).absolutePath();
    ui.answer(ui::Answer::OK);
    runFrame(QStringLiteral("actDataControl"), [&](QWidget& page) { setEdit(page, 1070, folder); });
    // ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_EQ(ui.messageTexts().front(), QStringLiteral("The database \"%1\" is a folder; the database is a file.").arg(folder));
}

// The longest run of dark pixels along one row of the image inside the rectangle.
int longestDarkRun(const QImage& image, const QRect& area)
{
    int longest = 0;
    // The area is cut to the image, since pixel() must not be asked for points outside it. The run
    // starts at 0 in every row and again after each light pixel: dark, dark, light, dark counts 1,
    // 2, 0, 1 and gives 2. An area outside the image gives 0.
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
    // Prints the report and measures the longest dark line in the strip from the first word of the
    // title to the last. -1 means that one of the two words was not found on page 1.
    auto titleRun = [&] {
        printedPage();
        const auto words = testenv::pdfWords(lastPdf());
        const testenv::PdfWord* first = testenv::findWord(words, QStringLiteral("Sample"), 1);
        const testenv::PdfWord* last = testenv::findWord(words, QStringLiteral("report"), 1);
        if (!first || !last)
            return -1;
        // The word positions are in 1/1440 inch and the picture has 200 pixels to the inch, so 720
        // becomes 100. The 120 added below the words makes about 16 pixels of room, enough for an
        // underline beneath the letters.
        const double px = 200.0 / 1440.0;
        const QImage page = testenv::pdfPages(lastPdf(), 200).front();
        return longestDarkRun(page, QRect(QPoint(int(first->left * px), int(first->top * px)),
                                          QPoint(int(last->right * px), int((last->bottom + 120) * px))));
    };
    const int before = titleRun();
    // Plain letters already give short dark runs, so the value is above 0. The check also stops
    // the test at -1.
    ASSERT_GT(before, 0);

    window->show();
    // The font page works on the selected controls, so the title is selected first with a click in
    // its middle.
    QTest::mouseClick(window->surface(), Qt::LeftButton, {}, window->surface()->controlRect(title).center());
    ASSERT_EQ(window->surface()->selection().size(), 1u);
    runFrame(QStringLiteral("actFont"), [](QWidget& page) {
        // The page opens on the title's font under its own face name.
        const auto shown = [&page](const char* id) {
            auto* combo = page.findChild<sarvik2::SpecialCombo*>(QLatin1String(id));
            // A missing combo box reads as "(none)", so the comparison fails with a clear text and
            // no null pointer is used.
            return combo ? combo->editText() : QStringLiteral("(none)");
        };
        EXPECT_EQ(shown("1136"), QStringLiteral("Arial"));
        EXPECT_EQ(shown("1137"), QStringLiteral("Bold"));
        EXPECT_EQ(shown("1026"), QStringLiteral("16"));
        auto* underline = page.findChild<QCheckBox*>(QStringLiteral("1005"));
        ASSERT_NE(underline, nullptr);
        // The box has to start unchecked, since the click below only flips it.
        EXPECT_FALSE(underline->isChecked());
        underline->click();
    });
    EXPECT_TRUE(title.font.underline);
    EXPECT_FALSE(title.font.strikeout);
    EXPECT_EQ(title.font.size, 16.0f) << "what the page did not change stays";
    EXPECT_TRUE(title.font.bold);
    EXPECT_EQ(title.font.name, QStringLiteral("Arial"));
    const int after = titleRun();
    // Strokes of letters end at the gaps between them, while an underline runs through gaps and
    // spaces. Three times the old length separates the two without relying on an exact width.
    EXPECT_GT(after, before * 3) << "a line under the whole title: " << before << " then " << after;
    testenv::keepPreview(lastPdf(), QStringLiteral("sarvik2host-underlined-title"));
}

// One text box of a page: `id` finds it on the page and `property` names the same text on the kept
// control. `first` and `second` are the values written in the first and the second visit.
struct KeptText {
    int id;
    const char* property;
    const char* first;
    const char* second;
};

// `control` serves twice, as the name of the kept control and as the action that opens its page.
// `status` is what the status bar says after OK.
struct KeptCase {
    const char* control;
    const char* status;
    std::vector<KeptText> texts;
};

// Every data page the host keeps an object for: Apply writes each text to it, the page opened
// again shows what it holds, and a second Apply writes the changes over it.
TEST_F(HostDataTest, KeptDataControlsLoadIntoTheirPagesAndTakeWhatApplyWrites)
{
    // The numbers belong to a page and not to a property: 1074 is "SQL" on one page and "Source"
    // on another. Each id must therefore be read together with its control.
    const KeptCase cases[] = {
        {"rdoClubs", "RDO Data Control...: done.",
         {{1069, "Connect", "ODBC;", "ODBC;DSN=Clubs"},
          {1065, "DataSourceName", "Clubs", "Archive"},
          {1074, "SQL", "SELECT name FROM clubs", "SELECT name, place FROM clubs"},
          {1072, "UserName", "schuetze", "admin"},
          {1073, "Password", "geheim", ""}}},
        {"oleResults", "OLE DB Data Control...: done.",
         {{1058, "Provider", "SQLOLEDB", "MSDASQL"},
          {1065, "DataSourceName", "Results", "Archive"},
          {1072, "UserID", "sa", "reader"},
          {1073, "Password", "", "geheim"},
          {1064, "ConnectionString", "Provider=SQLOLEDB;Data Source=Results", "Provider=MSDASQL"},
          {1074, "Source", "SELECT * FROM results", "results"}}},
        {"xmlRanking", "XML Data Control...: done.",
         {{5003, "FileName", "file:///srv/ranking.xml", "file:///srv/archive.xml"},
          {5004, "RecordsetPattern", "//shooter", "/ranking/row"}}},
    };
    // The kept controls drawn dashed in the page header, for a person to look at.
    testenv::keepShot(*window->surface(), QStringLiteral("sarvik2host-kept-controls"));
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.control);
        const QString name = QString::fromLatin1(c.control);
        HostKeptControl* control = kept(name);
        ASSERT_NE(control, nullptr);
        runFrame(name, [&](QWidget& page) {
            for (const KeptText& t : c.texts) {
                // Empty boxes at the first visit show that the values seen later were written by
                // this test and were not there from the start.
                EXPECT_EQ(editText(page, t.id), QString()) << t.property << " before anything was written";
                setEdit(page, t.id, QString::fromLatin1(t.first));
            }
        });
        for (const KeptText& t : c.texts)
            EXPECT_EQ(control->text(QString::fromLatin1(t.property)), QString::fromLatin1(t.first)) << t.property;
        // The second visit checks each box before overwriting it, so it proves both that the page
        // loads from the control and that OK replaces older values.
        runFrame(name, [&](QWidget& page) {
            for (const KeptText& t : c.texts) {
                EXPECT_EQ(editText(page, t.id), QString::fromLatin1(t.first)) << t.property << " loaded";
                setEdit(page, t.id, QString::fromLatin1(t.second));
            }
        });
        for (const KeptText& t : c.texts)
            EXPECT_EQ(control->text(QString::fromLatin1(t.property)), QString::fromLatin1(t.second)) << t.property;
        EXPECT_EQ(window->statusBar()->currentMessage(), QString::fromLatin1(c.status));
    }
    // Nothing a page wrote to a kept control reaches the registry, passwords included.
    QFile store(registry::filePath());
    // If the store cannot be opened, no file is there to search, so the check is skipped; this
    // test demands no registry file, unlike the one on the DAO page.
    if (store.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(store.readAll().contains("geheim"));
    }
}

// The frame's page lists the three panes sorted by name, each showing its own close-border flag,
// and Apply writes the flag of the pane it was set for.
TEST_F(HostDataTest, FramePageShowsThePanesSortedAndApplyWritesTheFlagOfThePaneSet)
{
    // kept() returns the general type. The cast gives null if the control under this name is no
    // frame, and panes() is needed for the checks at the end.
    auto* frame = dynamic_cast<HostFrameControl*>(kept(QStringLiteral("fraRanges")));
    ASSERT_NE(frame, nullptr);
    runFrame(QStringLiteral("fraRanges"), [&](QWidget& page) {
        auto* list = page.findChild<QComboBox*>(QStringLiteral("1058"));
        auto* box = page.findChild<QCheckBox*>(QStringLiteral("3001"));
        ASSERT_TRUE(list && box);
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        EXPECT_EQ(names, QStringList({QStringLiteral("Air"), QStringLiteral("Pistol"), QStringLiteral("Rifle")}));
        // setCurrentIndex alone does not send activated, which Qt keeps for a choice made by the
        // user, so the signal is sent by hand for the page to switch to the pane.
        auto choose = [&](const char* pane) {
            const int row = list->findText(QString::fromLatin1(pane));
            list->setCurrentIndex(row);
            emit list->activated(row);
        };
        const struct {
            const char* pane;
            bool shown;
        } flags[] = {{"Air", true}, {"Pistol", false}, {"Rifle", true}};
        // The three flags are not all alike, so a page that showed one pane's flag for all of them
        // would fail at "Pistol".
        for (const auto& f : flags) {
            choose(f.pane);
            EXPECT_EQ(box->isChecked(), f.shown) << f.pane;
        }
        // "Pistol" gets its border closed, "Rifle" (pane 0) loses it.
        for (const char* pane : {"Pistol", "Rifle"}) {
            choose(pane);
            // The click flips the flag of the pane chosen just before. The change to "Pistol" has
            // to survive the switch to "Rifle", since both are written together at OK.
            box->click();
        }
        testenv::keepShot(*page.window(), QStringLiteral("sarvik2host-frame-page"));
    });
    ASSERT_EQ(frame->panes().size(), 3u);
    // panes() keeps its own order, Rifle, Pistol, Air, while the page's list is sorted. "Rifle" is
    // row 2 in the list and pane 0 here, so a flag written by list row would land on the wrong
    // pane.
    EXPECT_FALSE(frame->panes()[0].closeBorder) << "Rifle";
    EXPECT_TRUE(frame->panes()[1].closeBorder) << "Pistol";
    EXPECT_TRUE(frame->panes()[2].closeBorder) << "Air, left as it was";
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Frame...: done."));
}

// A format built on the output format page of a selected text field is stored on the field, and
// the page opened again reads it back into its category and options.
TEST_F(HostDataTest, OutputFormatBuiltOnThePageIsStoredOnTheSelectedField)
{
    auto& points = window->report().control<reportengine::TextField>(QStringLiteral("txtPoints"));
    auto* face = qobject_cast<TextFieldObject*>(window->faces().find(QStringLiteral("txtPoints")));
    ASSERT_NE(face, nullptr);
    window->show();
    QTest::mouseClick(window->surface(), Qt::LeftButton, {}, window->surface()->controlRect(points).center());
    ASSERT_EQ(window->surface()->selection().size(), 1u);
    // The frame of a selected text field has several pages, so runPage picks this one by its
    // title.
    const QString title = QStringLiteral("OutputFormat");
    runPage(QStringLiteral("actProperties"), title, [](QWidget& page) {
        auto* categories = page.findChild<QListWidget*>(QStringLiteral("1001"));
        ASSERT_NE(categories, nullptr);
        EXPECT_EQ(categories->currentRow(), 0) << "a field without a format shows General";
        categories->setCurrentRow(2);
        auto* symbols = page.findChild<QComboBox*>(QStringLiteral("1009"));
        ASSERT_NE(symbols, nullptr);
        // As with the frame's list, the choice in the combo box is followed by its activated
        // signal, which Qt does not send for a change made in code. Entry 16 is the one read back
        // below as "SFr. (Switzerland)".
        symbols->setCurrentIndex(16);
        emit symbols->activated(16);
        page.findChild<QListWidget*>(QStringLiteral("1007"))->setCurrentRow(1);
        testenv::keepShot(*page.window(), QStringLiteral("sarvik2host-output-format-page"));
    });
    // Each doubled backslash is a single one in the stored text, where it makes the next character
    // literal. The part after the semicolon is for negative values and puts them in brackets.
    EXPECT_EQ(face->outputFormat(), QStringLiteral("\\SFr\\. #,##0.00;(\\SFr\\. #,##0.00)"));
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Properties...: done."));

    // The stored text is all the page has to go by now. It must find the category, the symbol and
    // the chosen row from it, and the "2" matches the two zeros behind the decimal point.
    runPage(QStringLiteral("actProperties"), title, [](QWidget& page) {
        EXPECT_EQ(page.findChild<QListWidget*>(QStringLiteral("1001"))->currentRow(), 2);
        EXPECT_EQ(page.findChild<QComboBox*>(QStringLiteral("1009"))->currentText(), QStringLiteral("SFr. (Switzerland)"));
        EXPECT_EQ(page.findChild<QListWidget*>(QStringLiteral("1007"))->currentRow(), 1);
        EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("1003"))->text(), QStringLiteral("2"));
    });
    // OK on the untouched page writes the same text again or nothing at all, so reading a format
    // back and storing it does not alter it.
    EXPECT_EQ(face->outputFormat(), QStringLiteral("\\SFr\\. #,##0.00;(\\SFr\\. #,##0.00)")) << "OK without an edit";
}

} // namespace

} // namespace designerhost
