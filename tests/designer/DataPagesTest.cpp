/*
 * Drives the property pages of the DAO, RDO, OLE DB and XML data controls, with fake controls that
 * keep their texts in a map. A test seeds a fake through its put methods and passes it to open(),
 * which loads it into a page. It then edits and clicks items by their numeric dialog id, and after
 * Apply() reads the results back from the map. The fixture holds the current page, the widget it
 * was activated in and its site. Chooser answers and ini files have to be in place before the
 * click or drop-down that uses them.
 */
#include "PageFakes.h"
#include "ServerFixture.h"

#include "designer/pages/DataPages.h"
#include "designer/server/OdbcBinding.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <map>
#include <memory>

namespace sarvik2 {

namespace {

// A data control that keeps its text properties by name and remembers a null write.
template <class I>
class TextControl : public pagefakes::Object<I> {
public:
    explicit TextControl(const IID& iid)
        : pagefakes::Object<I>(iid)
    {
    }
    // A name that was never put reads as a null string with S_OK, which is how a page meets an
    // unset property. Otherwise the caller gets a fresh copy and has to free it.
    HRESULT get(const char* name, BSTR* v)
    {
        auto it = values.find(name);
        *v = it == values.end() ? nullptr : SysAllocString(it->second.get());
        return S_OK;
    }
    // The refusal is tested first, so a refused write changes neither the map nor the count. With
    // refused left empty no property matches and all writes are accepted.
    HRESULT put(const char* name, BSTR v)
    {
        if (refused == name)
            return E_FAIL;
        values[name] = BStr(v);
        ++writes;
        return S_OK;
    }
    // A missing name gives a null QString, which compares equal to an empty one. Tests that must
    // tell null from empty look into values instead.
    QString value(const char* name) const
    {
        auto it = values.find(name);
        return it == values.end() ? QString() : it->second.toQString();
    }
    std::map<std::string, BStr> values;
    // Counts accepted writes only, and that includes the ones a test makes itself while seeding.
    int writes = 0;
    // The property whose writes the control refuses.
    std::string refused;
};

// The property name is turned into the map key, so getter and setter cannot drift apart, and
// override makes the compiler reject a name the interface lacks.
#define TEXT(name)                                                                                                     \
    HRESULT get_##name(BSTR* v) override { return get(#name, v); }                                                   \
    HRESULT put_##name(BSTR v) override { return put(#name, v); }

class Dao final : public TextControl<IQnDaoControl> {
public:
    Dao() : TextControl(IID_IQnDaoControl) {}
    TEXT(Connect) TEXT(DatabaseName) TEXT(RecordSource) TEXT(SystemDB) TEXT(UserName) TEXT(Password)
};
class Rdo final : public TextControl<IQnRdoControl> {
public:
    Rdo() : TextControl(IID_IQnRdoControl) {}
    TEXT(DataSourceName) TEXT(SQL) TEXT(Connect) TEXT(UserName) TEXT(Password)
};
class Oledb final : public TextControl<IQnOledbControl> {
public:
    Oledb() : TextControl(IID_IQnOledbControl) {}
    TEXT(ConnectionString) TEXT(Source) TEXT(Provider) TEXT(DataSourceName) TEXT(UserID) TEXT(Password)
};
class Xml final : public TextControl<IQnXmlControl> {
public:
    Xml() : TextControl(IID_IQnXmlControl) {}
    TEXT(FileName) TEXT(RecordsetPattern)
};
#undef TEXT

class DataPagesTest : public ServerTest {
protected:
    // The page goes first, while the widget it was activated in still exists. The variables are
    // removed so that a later test in this process does not read this test's ini files.
    void TearDown() override
    {
        pagefakes::dropPage(page);
        host.reset();
        odbc::setLibraryForTests(nullptr);
        qunsetenv("ODBCINI");
        qunsetenv("ODBCSYSINI");
        ServerTest::TearDown();
    }
    // Neither cast is checked at run time: create has to return the IUnknown that belongs to the
    // page's IPropertyPage2 base. The object stays the test's to release.
    CPropertyPage* open(IUnknown* (*create)(IUnknown*), IUnknown* object)
    {
        page = static_cast<CPropertyPage*>(static_cast<IPropertyPage2*>(create(nullptr)));
        // COM expects the site before the objects and both before Activate, so the fields can be
        // filled from the object when the window appears.
        page->SetPageSite(&site);
        IUnknown* objects[] = {object};
        page->SetObjects(1, objects);
        host = std::make_unique<QWidget>();
        host->resize(480, 320);
        const com::RECT r{0, 0, 470, 300};
        page->Activate(host.get(), &r, TRUE);
        return page;
    }
    QString text(int id) const { return dialogItemText(page->hWnd(), id); }
    void setText(int id, const QString& t) const { setDialogItemText(page->hWnd(), id, t); }
    // The id must be that of a push button, since the cast result is used unchecked. Qt ignores
    // click() on a disabled button.
    void click(int id) const { qobject_cast<QPushButton*>(page->item(id))->click(); }
    QComboBox* combo(int id) const { return qobject_cast<QComboBox*>(page->item(id)); }
    // Sends the notification a combo box gives when its list opens, without opening a popup: id in
    // the low word, CBN_DROPDOWN in the high word, the control itself as LPARAM.
    void dropDown(int id) const
    {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(unsigned(id), CBN_DROPDOWN), LPARAM(page->item(id)));
    }
    // Two data sources in the user's ini file for the driver manager.
    void twoDataSources()
    {
        // Shooters stands before Archive on purpose, so file order and sorted order differ and a
        // test can tell which one a list uses. A failed ASSERT here ends only this helper, not the
        // calling test.
        const QString dir = testenv::freshDir(QStringLiteral("odbc"));
        QFile f(dir + QStringLiteral("/user.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Shooters]\nDriver = SQLite3\n[Archive]\nDriver = SQLite3\n");
        f.close();
        // Opening the temporary for writing creates an empty file, closed at the end of the
        // statement. As the system list it adds nothing to the user's two sources.
        QFile(dir + QStringLiteral("/odbc.ini")).open(QIODevice::WriteOnly);
        qputenv("ODBCSYSINI", QFile::encodeName(dir));
        qputenv("ODBCINI", QFile::encodeName(dir + QStringLiteral("/user.ini")));
    }

    // Holds one page at a time: open() overwrites it, so a test that opens a second page has to
    // drop the first one itself.
    CPropertyPage* page = nullptr;
    std::unique_ptr<QWidget> host;
    // Handed to the page by address. As a member it is destroyed only after TearDown has dropped
    // the page.
    pagefakes::Site site;
};

TEST_F(DataPagesTest, DaoPageLoadsAppliesEveryPropertyAndWritesAnEmptyPasswordAsEmptyText)
{
    auto* dao = new Dao;
    dao->put_Connect(BStr(QStringLiteral("Access")).get());
    dao->put_DatabaseName(BStr(QStringLiteral("/data/club.mdb")).get());
    dao->put_RecordSource(BStr(QStringLiteral("SELECT name FROM schuetzen")).get());
    dao->put_Password(BStr(QStringLiteral("secret")).get());
    // Seeding took four writes; starting again from zero makes the count below that of Apply
    // alone.
    dao->writes = 0;
    open(&CDaoPage::create, dao);
    EXPECT_EQ(text(1069), QStringLiteral("Access"));
    EXPECT_EQ(text(1070), QStringLiteral("/data/club.mdb"));
    EXPECT_EQ(text(1071), QStringLiteral("SELECT name FROM schuetzen"));
    EXPECT_EQ(text(1073), QStringLiteral("secret"));
    EXPECT_EQ(combo(1069)->count(), 19) << "the nineteen connect types";
    // Filling the fields from the object must not pass for an edit by the user.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);

    // Applied even while clean: every property is written.
    ASSERT_EQ(page->Apply(), S_OK);
    // One write for each of the six DAO properties, although only four were seeded: SystemDB and
    // UserName are written too.
    EXPECT_EQ(dao->writes, 6);
    setText(1073, QString());
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    ASSERT_EQ(page->Apply(), S_OK);
    // Checked before the lookups below, because operator[] would itself add an entry for a missing
    // name.
    ASSERT_TRUE(dao->values.count("Password"));
    EXPECT_FALSE(dao->values["Password"].isNull()) << "an empty edit writes an empty text, not a null";
    EXPECT_EQ(dao->values["Password"].length(), 0u);
    // UserName was null when loaded and nobody typed in it, yet after Apply it holds an empty
    // text. The comparison here accepts both, so the isNull check decides.
    EXPECT_EQ(dao->value("UserName"), QString());
    EXPECT_FALSE(dao->values["UserName"].isNull());
    testenv::keepShot(*page->hWnd(), QStringLiteral("designer-dao-page"));
    dao->Release();
}

// A write the control refuses fails the Apply and leaves the control as it was before it: the
// properties written before the refused one get their values back, the ones after it are not
// written. The page keeps every text as typed, with the focus in the refused field.
TEST_F(DataPagesTest, ARefusedWriteLeavesTheControlAsItWasAndThePageAsTyped)
{
    auto* dao = new Dao;
    // All six properties get a known value, SystemDB an empty one, so a wrong restore shows up on
    // any of them.
    const std::pair<const char*, const char*> before[] = {
        {"Connect", "Access"}, {"DatabaseName", "/data/club.mdb"}, {"RecordSource", "SELECT name FROM schuetzen"},
        {"SystemDB", ""},      {"UserName", "reader"},             {"Password", "secret"},
    };
    for (const auto& [name, value] : before)
        dao->put(name, BStr(QString::fromLatin1(value)).get());
    // Set only after seeding, since put would have refused the seed value as well. RecordSource is
    // third of six, so there are properties on both sides of it.
    dao->refused = "RecordSource";
    open(&CDaoPage::create, dao);
    // The ids stand in the same order as the names in before: 1069 is Connect, 1070 DatabaseName,
    // 1071 RecordSource, 1067 SystemDB, 1072 UserName and 1073 Password.
    const std::pair<int, const char*> typed[] = {
        {1069, "dBASE IV;"}, {1070, "/data/missing"}, {1071, "SELECT * FROM t"}, {1067, "/data/system.mdw"},
        {1072, "admin"},     {1073, ""},
    };
    for (const auto& [id, value] : typed)
        setText(id, QString::fromLatin1(value));
    host->show();
    EXPECT_EQ(page->Apply(), E_FAIL);
    // Compares values, not the write count: putting an old value back is an accepted write too, so
    // the count would not show whether the control was restored.
    for (const auto& [name, value] : before)
        EXPECT_EQ(dao->value(name), QString::fromLatin1(value)) << name;
    for (const auto& [id, value] : typed)
        EXPECT_EQ(text(id), QString::fromLatin1(value)) << id;
    EXPECT_EQ(page->hWnd()->focusWidget(), page->item(1071));
    EXPECT_EQ(page->IsPageDirty(), S_OK) << "still to be applied";

    // Once the control takes it, every text is written.
    dao->refused.clear();
    // Nothing is typed again before this second Apply; it works from the texts the page kept after
    // the failure.
    ASSERT_EQ(page->Apply(), S_OK);
    for (const auto& [id, value] : typed)
        EXPECT_EQ(text(id), QString::fromLatin1(value)) << id;
    EXPECT_EQ(dao->value("DatabaseName"), QStringLiteral("/data/missing"));
    EXPECT_EQ(dao->value("UserName"), QStringLiteral("admin"));
    dao->Release();
}

// Every field is written back at Apply: texts outside windows-1252 (a connection string, SQL text,
// path or password) show and come back whole, on the OLE DB and the XML page alike.
TEST_F(DataPagesTest, TextsBeyondTheWesternCodePageComeBackWhole)
{
    // The OLE DB texts mix characters windows-1252 has, such as the euro sign, with ones it lacks,
    // such as the omega. A detour through that code page would therefore damage only part of a
    // text, which a comparison of the whole still catches.
    const QString connection = QStringLiteral("Provider=SQLOLEDB;Data Source=\u6771\u4EAC;Password=\u03A9\u20AC");
    const QString sql = QStringLiteral("SELECT * FROM \u0428\u04AF\u0442\u0446\u044D\u043D WHERE city = '\u0141\u00F3d\u017A'");
    auto* oledb = new Oledb;
    oledb->put_ConnectionString(BStr(connection).get());
    oledb->put_Source(BStr(sql).get());
    oledb->put_Password(BStr(QStringLiteral("p\u00E4ss\u2603")).get());
    open(&COledbPage::create, oledb);
    EXPECT_EQ(text(1064), connection);
    EXPECT_EQ(text(1074), sql);
    // Only this field is edited. The other texts go out as they were loaded, so a loss on the way
    // in would show after Apply as well.
    setText(1072, QStringLiteral("\u00C5sa \u674E"));
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(oledb->value("ConnectionString"), connection);
    EXPECT_EQ(oledb->value("Source"), sql);
    EXPECT_EQ(oledb->value("Password"), QStringLiteral("p\u00E4ss\u2603"));
    EXPECT_EQ(oledb->value("UserID"), QStringLiteral("\u00C5sa \u674E"));
    oledb->Release();

    auto* xml = new Xml;
    const QString path = QStringLiteral("/daten/\u0417\u0430\u043F\u0438\u0441\u0438.xml");
    xml->put_FileName(BStr(path).get());
    // open() replaces both page and host, so the OLE DB page has to go while its own host is still
    // there.
    pagefakes::dropPage(page);
    open(&CXMLPage::create, xml);
    EXPECT_EQ(text(5003), path);
    setText(5004, QStringLiteral("//\u6210\u7EE9"));
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(xml->value("FileName"), path);
    EXPECT_EQ(xml->value("RecordsetPattern"), QStringLiteral("//\u6210\u7EE9"));
    xml->Release();
}

TEST_F(DataPagesTest, DaoDatabaseChooserFollowsTheConnectType)
{
    auto* dao = new Dao;
    open(&CDaoPage::create, dao);
    // For Access or no type the chosen path goes whole into the database name and the record
    // source stays. For the other types it is split: /data/db/t.dbf gives the folder /data/db as
    // database name and t.dbf as record source.
    const struct {
        const char* connect;
        const char* chosen;
        const char* databaseName;
        const char* recordSource;
        const char* filter;
    } rows[] = {
        {"Access", "/data/db/a.mdb", "/data/db/a.mdb", "kept", "Databases(*.Mdb);;All Files (*.*)"},
        {"dBASE IV;", "/data/db/t.dbf", "/data/db", "t.dbf", "Databases(*.Dbf);;All Files (*.*)"},
        {"Lotus WK3;", "/data/sheets/x.wk3", "/data/sheets", "x.wk3", "Databases(*.Wk1;*.Wks) (*.Wk1 *.Wks);;All Files (*.*)"},
        {"Oracle;", "/data/o.ora", "/data", "o.ora", "All Files (*.*)"},
        // No type: a database file of the engine's own kind, whole.
        {"", "/data/db/club.sqlite", "/data/db/club.sqlite", "kept", "All Files (*.*)"},
    };
    for (const auto& row : rows) {
        // The rows share one page, so the fields are reset on each pass. Otherwise a path left by
        // the row before could pass for this row's result.
        setText(1069, QString::fromLatin1(row.connect));
        setText(1070, QString());
        setText(1071, QStringLiteral("kept"));
        // Queued before the click, because the chooser asks for its answer while the click is
        // being handled.
        ui.answerFile(QString::fromLatin1(row.chosen));
        click(1066);
        EXPECT_EQ(text(1070), QString::fromLatin1(row.databaseName)) << row.connect;
        EXPECT_EQ(text(1071), QString::fromLatin1(row.recordSource)) << row.connect;
        // Guards the back() calls below, which are undefined on an empty list. Calls pile up over
        // the rows, so the last one belongs to this click.
        ASSERT_FALSE(ui.calls().empty());
        EXPECT_EQ(ui.calls().back().kind, QStringLiteral("openFile"));
        EXPECT_EQ(ui.calls().back().title, QStringLiteral("Select Database"));
        EXPECT_EQ(ui.calls().back().filter, QString::fromLatin1(row.filter)) << row.connect;
    }
    // A cancelled chooser changes nothing; the security file goes to SystemDB.
    ui.answerFile(QString());
    click(1066);
    EXPECT_EQ(text(1070), QStringLiteral("/data/db/club.sqlite"));
    ui.answerFile(QStringLiteral("/data/system.mdw"));
    click(1068);
    EXPECT_EQ(text(1067), QStringLiteral("/data/system.mdw"));
    EXPECT_EQ(ui.calls().back().title, QStringLiteral("Select Security File"));
    dao->Release();
}

TEST_F(DataPagesTest, RdoDataSourceListIsFilledOnceOnItsFirstDropDown)
{
    twoDataSources();
    auto* rdo = new Rdo;
    // Club is not among the two sources in the ini file, so the edit can show it after the list is
    // filled only if filling leaves the text alone.
    rdo->put_DataSourceName(BStr(QStringLiteral("Club")).get());
    open(&CRdoPage::create, rdo);
    EXPECT_EQ(combo(1065)->count(), 0);
    dropDown(1065);
    ASSERT_EQ(combo(1065)->count(), 2);
    EXPECT_EQ(combo(1065)->itemText(0), QStringLiteral("Shooters"));
    EXPECT_EQ(text(1065), QStringLiteral("Club")) << "the loaded name stays in the edit";
    // A second fill that appended would give four entries here.
    dropDown(1065);
    EXPECT_EQ(combo(1065)->count(), 2);
    // Opening a list is no edit: the page stays clean until a text changes.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    setText(1074, QStringLiteral("SELECT 1"));
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(rdo->value("SQL"), QStringLiteral("SELECT 1"));
    EXPECT_EQ(rdo->value("DataSourceName"), QStringLiteral("Club"));
    rdo->Release();
}

TEST_F(DataPagesTest, OledbBuildDisablesItselfWithoutDataLinksAndListsFillOnce)
{
    twoDataSources();
    auto* oledb = new Oledb;
    oledb->put_Provider(BStr(QStringLiteral("SQLOLEDB")).get());
    open(&COledbPage::create, oledb);
    EXPECT_EQ(text(1058), QStringLiteral("SQLOLEDB"));
    click(1066);
    // The failed build also leaves the connection string as it was, here empty.
    EXPECT_FALSE(page->item(1066)->isEnabled());
    EXPECT_EQ(text(1064), QString());
    dropDown(1058);
    EXPECT_EQ(combo(1058)->count(), 0) << "no OLE DB enumerator here";
    dropDown(1065);
    dropDown(1065);
    ASSERT_EQ(combo(1065)->count(), 2);
    // The same ini file lists Shooters first on the RDO page.
    EXPECT_EQ(combo(1065)->itemText(0), QStringLiteral("Archive")) << "a sorted list";
    setText(1072, QStringLiteral("admin"));
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(oledb->value("UserID"), QStringLiteral("admin"));
    // One write from seeding the provider and six from Apply; the count is not reset in this test.
    EXPECT_EQ(oledb->writes, 7);
    testenv::keepShot(*page->hWnd(), QStringLiteral("designer-oledb-page"));
    oledb->Release();
}

TEST_F(DataPagesTest, XmlChooserFillsTheUrlAndMakesThePageDirty)
{
    auto* xml = new Xml;
    xml->put_RecordsetPattern(BStr(QStringLiteral("//row")).get());
    open(&CXMLPage::create, xml);
    EXPECT_EQ(text(5004), QStringLiteral("//row"));
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    ui.answerFile(QStringLiteral("/data/results.xml"));
    click(5008);
    EXPECT_EQ(text(5003), QStringLiteral("/data/results.xml"));
    // A path from the chooser counts as an edit, just like typed text.
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    EXPECT_EQ(ui.calls().back().title, QStringLiteral("Open File"));
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(xml->value("FileName"), QStringLiteral("/data/results.xml"));
    testenv::keepShot(*page->hWnd(), QStringLiteral("designer-xml-page"));

    // An object that is no XML data control leaves the page loading: edits make nothing dirty.
    auto* other = new pagefakes::Object<IDispatch>(IID_IDispatch);
    IUnknown* objects[] = {other};
    page->SetObjects(1, objects);
    setText(5004, QStringLiteral("//other"));
    // The Apply above left the page clean, so this shows that the edit after the unsuitable object
    // was not counted.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    // Takes the object away from the page before the test gives up its own reference.
    page->SetObjects(0, nullptr);
    other->Release();
    xml->Release();
}

} // namespace

} // namespace sarvik2
