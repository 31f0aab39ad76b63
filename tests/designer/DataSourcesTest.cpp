/*
 * Tests the functions that list ODBC data sources, record set fields and OLE DB providers by
 * appending strings to a pointer array. The caller owns those strings, so a test copies the names
 * out for comparison and then frees them. ODBC lists come from ini files the fixture writes, and
 * one environment is kept between calls until FreeOdbcEnvironment. Record sets and the OLE DB
 * enumerator are fakes; the enumerator is reached through a class factory registered for the
 * length of its test. The fakes keep reference counts and call arguments, so the tests can also
 * check what was released.
 */
#include "PageFakes.h"
#include "ServerFixture.h"

#include "designer/framework/FPtrArray.h"
#include "designer/server/DataSources.h"
#include "designer/server/OdbcBinding.h"
#include "designer/server/QnDesign.h"
#include "platform/com/Activation.h"
#include "designer/server/Server.h"
#include "platform/com/Interfaces.h"
#include "platform/com/OleDb.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace sarvik2 {

namespace {

// Copies the texts only; the strings stay in the array and still have to be freed.
QStringList names(const FPtrArray& array)
{
    QStringList out;
    for (int i = 0; i < array.GetSize(); ++i)
        out << bstrToQString(array.PtrAt<OLECHAR>(i));
    return out;
}

// The strings are freed before the size is set to zero, because afterwards the loop would find no
// entries and the pointers would be lost. The array can be filled again at once.
void freeNames(FPtrArray& array)
{
    for (int i = 0; i < array.GetSize(); ++i)
        SysFreeString(array.PtrAt<OLECHAR>(i));
    array.SetSize(0);
}

// The driver manager reads the data sources from ini files the test writes: the user's file
// (ODBCINI) and the system folder's odbc.ini (ODBCSYSINI).
class DataSourcesTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        const QString dir = testenv::freshDir(QStringLiteral("odbc"));
        userIni = dir + QStringLiteral("/user.ini");
        // Empty system files keep the machine's own data sources out of the lists. The test that
        // expects no sources at all depends on this.
        write(dir + QStringLiteral("/odbc.ini"), QByteArray());
        write(dir + QStringLiteral("/odbcinst.ini"), QByteArray());
        write(userIni, QByteArray());
        qputenv("ODBCSYSINI", QFile::encodeName(dir));
        qputenv("ODBCINI", QFile::encodeName(userIni));
    }
    void TearDown() override
    {
        // One test swaps in a library name that yields no driver manager; the swap must not
        // outlast that test.
        odbc::setLibraryForTests(nullptr);
        ServerTest::TearDown();
        qunsetenv("ODBCSYSINI");
        qunsetenv("ODBCINI");
    }
    // Replaces the whole content. The file is closed when f goes out of scope, so the text is on
    // disk before a listing reads it.
    static void write(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QString userIni;
};

TEST_F(DataSourcesTest, ListsTheDataSourcesOfTheIniFileInTheDriverManagersOrderWithOneEnvironment)
{
    write(userIni, "[Shooters]\nDriver = SQLite3\nDatabase = /tmp/a.db\n\n[Archive]\nDriver = SQLite3\n");
    FPtrArray array;
    ASSERT_EQ(ListOdbcDataSources(&array), S_OK);
    EXPECT_EQ(names(array), (QStringList{"Shooters", "Archive"}));
    void* environment = odbcEnvironment();
    // Without this check the comparison further down would also pass for two null environments.
    ASSERT_NE(environment, nullptr);
    // A second listing appends again and keeps the environment.
    ASSERT_EQ(ListOdbcDataSources(&array), S_OK);
    EXPECT_EQ(names(array), (QStringList{"Shooters", "Archive", "Shooters", "Archive"}));
    EXPECT_EQ(odbcEnvironment(), environment);
    EXPECT_TRUE(odbc::isBound(1) && odbc::isBound(33)) << "SQLAllocEnv and SQLDataSources were bound";
    EXPECT_FALSE(odbc::isBound(0)) << "SQLAllocConnect is bound only when called";
    freeNames(array);
    FreeOdbcEnvironment();
    EXPECT_EQ(odbcEnvironment(), nullptr);
}

TEST_F(DataSourcesTest, NoDataSourcesIsSuccessWithNothingAndNoDriverManagerIsFailureWithNothing)
{
    FPtrArray array;
    EXPECT_EQ(ListOdbcDataSources(&array), S_OK);
    EXPECT_EQ(array.GetSize(), 0);

    // A listing keeps its environment, so it is freed before the library is swapped. Otherwise the
    // null check at the end could meet the old one.
    FreeOdbcEnvironment();
    odbc::setLibraryForTests("libsarvik2-no-odbc.so");
    EXPECT_EQ(ListOdbcDataSources(&array), E_FAIL);
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(odbcEnvironment(), nullptr);
}

TEST_F(DataSourcesTest, EveryBindingSlotResolvesByNameInTheDriverManager)
{
    // Slots run from 0 to 37. Pinning the first and last name guards the numbering, which other
    // code here uses directly, such as slots 1 and 33.
    ASSERT_EQ(odbc::slotCount(), 38);
    EXPECT_STREQ(odbc::slotName(0), "SQLAllocConnect");
    EXPECT_STREQ(odbc::slotName(37), "SQLColumns");
    for (int slot = 0; slot < odbc::slotCount(); ++slot)
        EXPECT_TRUE(odbc::bindSlot(slot)) << odbc::slotName(slot);
}

TEST_F(DataSourcesTest, DesignerListsThroughTheCallersHeaderAndFreeLeavesItReusable)
{
    write(userIni, "[Shooters]\nDriver = SQLite3\n[Archive]\nDriver = SQLite3\n");
    IQnDesign* design = nullptr;
    IClassFactory* factory = nullptr;
    // Takes the way a COM client takes: class object, then instance. The factory can go right
    // after that, since the instance has a reference of its own.
    ASSERT_EQ(DllGetClassObject(CLSID_Sarvik2, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IQnDesign, reinterpret_cast<void**>(&design)), S_OK);
    factory->Release();

    // The caller's header: storage, count, capacity, grow step.
    struct Header {
        void* data = nullptr;
        int count = 0;
        int capacity = 0;
        int growBy = 0;
    } header;
    // The methods get the header without its type, so its size has to match FPtrArray. This checks
    // the size alone; the field order is borne out by the reads of count and data below.
    static_assert(sizeof(Header) == sizeof(FPtrArray));
    ASSERT_EQ(design->ZkGetODBCDataSourceList(&header), S_OK);
    EXPECT_EQ(header.count, 2);
    ASSERT_EQ(design->FreeBSTRArray(&header), S_OK);
    EXPECT_EQ(header.data, nullptr);
    EXPECT_EQ(header.count, 0);
    // The header is used again just as FreeBSTRArray left it, with no new initialization.
    ASSERT_EQ(design->GetOLEDBDataSourceNames(nullptr, &header), S_OK);
    ASSERT_EQ(header.count, 2);
    // Archive comes second, as in the ini file, so the sorted order seen on the OLE DB page is not
    // made here.
    EXPECT_EQ(bstrToQString(static_cast<BSTR*>(header.data)[1]), QStringLiteral("Archive"));
    design->FreeBSTRArray(&header);

    // There is no OLE DB here: the enumerator cannot be made and nothing is listed.
    const HRESULT hr = design->GetOLEDBProviderList(&header);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(header.count, 0);
    design->Release();
}

// A record set of three fields.
class Field final : public pagefakes::Object<ADOField> {
public:
    explicit Field(QString n)
        : Object(IID_IDispatch)
        , name(std::move(n))
    {
    }
    HRESULT get_Name(BSTR* out) override
    {
        *out = bstrFromQString(name);
        return S_OK;
    }
    QString name;
};

class Fields final : public pagefakes::Object<ADOFields> {
public:
    Fields()
        : Object(IID_IDispatch)
    {
    }
    HRESULT get_Count(LONG* count) override
    {
        *count = LONG(names.size());
        return S_OK;
    }
    // Accepts only a VT_I4 index from 0 to the size minus one, and fails for the broken one as it
    // does out of range. The new Field carries its first reference, which the caller has to
    // release.
    HRESULT get_Item(VARIANT index, ADOField** field) override
    {
        if (index.vt != VT_I4 || index.lVal < 0 || index.lVal >= LONG(names.size()) || index.lVal == broken)
            return E_INVALIDARG;
        *field = new Field(names[size_t(index.lVal)]);
        return S_OK;
    }
    std::vector<QString> names;
    // The default breaks nothing, since negative indexes are refused anyway.
    LONG broken = -1;
};

class Recordset final : public pagefakes::Object<ADORecordset> {
public:
    Recordset()
        : Object(IID_IDispatch)
    {
    }
    HRESULT get_Fields(ADOFields** out) override
    {
        // The caller releases what it gets, so it needs a reference besides the one the record set
        // gives up in its destructor.
        fields->AddRef();
        *out = fields;
        return S_OK;
    }
    ~Recordset() override { fields->Release(); }
    Fields* fields = new Fields;
};

TEST_F(DataSourcesTest, RecordsetFieldsAreListedInFieldOrderAndAppendedOnEachCall)
{
    auto* recordset = new Recordset;
    recordset->fields->names = {"name", "section", "points"};
    FPtrArray array;
    ASSERT_EQ(ListRecordsetFields(recordset, &array), S_OK);
    ASSERT_EQ(ListRecordsetFields(recordset, &array), S_OK);
    EXPECT_EQ(names(array), (QStringList{"name", "section", "points", "name", "section", "points"}));
    freeNames(array);
    // A failing item is skipped; the answer is that of the last item asked for.
    recordset->fields->broken = 1;
    EXPECT_EQ(ListRecordsetFields(recordset, &array), S_OK);
    EXPECT_EQ(names(array), (QStringList{"name", "points"}));
    freeNames(array);
    recordset->fields->broken = 2;
    // With item 1 broken, item 2 still succeeds and the answer is S_OK. With item 2 broken the
    // last answer is a failure although two names were added, so the array needs freeing after a
    // failure too.
    EXPECT_EQ(ListRecordsetFields(recordset, &array), E_INVALIDARG);
    EXPECT_EQ(names(array), (QStringList{"name", "section"}));
    freeNames(array);
    recordset->fields->names.clear();
    EXPECT_EQ(ListRecordsetFields(recordset, &array), S_OK);
    EXPECT_EQ(array.GetSize(), 0);
    // Five listings each took a reference through get_Fields; only the record set's own is left.
    EXPECT_EQ(recordset->fields->refs, 1u) << "the collection was let go";
    recordset->Release();
}

// An OLE DB root enumerator as a program could register it: its sources rowset of rows
// (name, parse name, source type).
class Enumerator final : public ISourcesRowset, public IRowset, public IAccessor {
public:
    struct Source {
        QByteArray name;
        DWORD type;
    };
    // One object plays all the roles. IParseDisplayName is answered with the ISourcesRowset
    // pointer, so it shows only that the interface is there; no method of it may be called through
    // that pointer.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_ISourcesRowset)
            *ppv = static_cast<ISourcesRowset*>(this);
        else if (riid == IID_IRowset)
            *ppv = static_cast<IRowset*>(this);
        else if (riid == IID_IAccessor)
            *ppv = static_cast<IAccessor*>(this);
        else if (riid == IID_IParseDisplayName && parses)
            *ppv = static_cast<ISourcesRowset*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // Never deletes, because the test keeps the object on the stack. A reference that was not
    // returned shows as a count above one.
    ULONG Release() override { return --refs; }
    HRESULT GetSourcesRowset(IUnknown*, REFIID riid, ULONG, DBPROPSET*, IUnknown** rowset) override
    {
        return QueryInterface(riid, reinterpret_cast<void**>(rowset));
    }
    HRESULT AddRefRows(DBCOUNTITEM, const HROW[], DBREFCOUNT[], DBROWSTATUS[]) override { return S_OK; }
    // Row handles count from 1, so handle 1 is sources[0]. Name and type go to the fixed offsets 8
    // and 216 instead of those in the recorded bindings, so a change of row layout has to be made
    // here too. A name is cut to 63 bytes plus the terminator and fills at most bytes 8 to 71,
    // just below the next column at 72.
    HRESULT GetData(HROW row, HACCESSOR, void* data) override
    {
        const Source& s = sources.at(row - 1);
        auto* bytes = static_cast<unsigned char*>(data);
        std::memcpy(bytes + 8, s.name.constData(), size_t(std::min<qsizetype>(s.name.size(), 63)));
        bytes[8 + std::min<qsizetype>(s.name.size(), 63)] = 0;
        std::memcpy(bytes + 216, &s.type, 4);
        return S_OK;
    }
    // Writes into the caller's array, which needs room for cRows handles. No position is kept:
    // another call would return the same rows.
    HRESULT GetNextRows(HCHAPTER, DBROWOFFSET, DBROWCOUNT cRows, DBCOUNTITEM* obtained, HROW** rows) override
    {
        asked = cRows;
        *obtained = std::min<DBCOUNTITEM>(DBCOUNTITEM(cRows), sources.size());
        for (DBCOUNTITEM i = 0; i < *obtained; ++i)
            (*rows)[i] = i + 1;
        return S_OK;
    }
    HRESULT ReleaseRows(DBCOUNTITEM count, const HROW[], DBROWOPTIONS[], DBREFCOUNT[], DBROWSTATUS[]) override
    {
        released = count;
        return S_OK;
    }
    HRESULT RestartPosition(HCHAPTER) override { return S_OK; }
    HRESULT AddRefAccessor(HACCESSOR, DBREFCOUNT*) override { return S_OK; }
    HRESULT CreateAccessor(DBACCESSORFLAGS, DBCOUNTITEM count, const DBBINDING b[], DBLENGTH rowSize,
                           HACCESSOR* accessor, DBBINDSTATUS[]) override
    {
        // Bindings are appended, never cleared, so layout matches the expected one only after a
        // single accessor has been made.
        for (DBCOUNTITEM i = 0; i < count; ++i)
            layout.push_back({b[i].iOrdinal, b[i].obLength, b[i].obStatus, b[i].obValue, b[i].wType});
        size = rowSize;
        *accessor = 7;
        return S_OK;
    }
    HRESULT GetBindings(HACCESSOR, DBACCESSORFLAGS*, DBCOUNTITEM*, DBBINDING**) override { return E_NOTIMPL; }
    HRESULT ReleaseAccessor(HACCESSOR accessor, DBREFCOUNT*) override
    {
        // True only if the handle given out by CreateAccessor comes back.
        accessorReleased = accessor == 7;
        return S_OK;
    }

    struct Binding {
        std::uintptr_t ordinal, length, status, value;
        DBTYPE type;
        // Compares all five fields, so the test can check a whole layout with one vector
        // comparison.
        bool operator==(const Binding&) const = default;
    };
    std::vector<Source> sources;
    std::vector<Binding> layout;
    DBLENGTH size = 0;
    DBROWCOUNT asked = 0;
    DBCOUNTITEM released = 0;
    bool accessorReleased = false;
    bool parses = true;
    ULONG refs = 1;
};

class EnumeratorFactory final : public IClassFactory {
public:
    explicit EnumeratorFactory(Enumerator* e)
        : enumerator(e)
    {
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = riid == IID_IUnknown || riid == IID_IClassFactory ? this : nullptr;
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    // Hands out the one shared enumerator each time, so the test can look at what the listing did
    // to it.
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override { return enumerator->QueryInterface(riid, ppv); }
    HRESULT LockServer(BOOL) override { return S_OK; }
    Enumerator* enumerator;
    ULONG refs = 1;
};

TEST_F(DataSourcesTest, ProvidersComeFromTheFirstSixteenRowsOfTheEnumeratorWhenItParsesNames)
{
    FPtrArray array;
    // Has to run before the factory is registered, while the class is still unknown.
    EXPECT_TRUE(FAILED(ListOleDbProviders(&array))) << "no enumerator on this platform";
    EXPECT_EQ(array.GetSize(), 0);

    Enumerator enumerator;
    const QByteArray longName(70, 'L');
    enumerator.sources = {{"SQLOLEDB", 1}, {"MSDASQL Enumerator", 2}, {longName, 1}};
    // Makes 18 rows in all, two more than are fetched. Rows 0 to 15 end with Provider15, so
    // Provider16 and Provider17 must not appear.
    for (int i = 3; i < 18; ++i)
        enumerator.sources.push_back({"Provider" + QByteArray::number(i), 1});
    EnumeratorFactory factory(&enumerator);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_OLEDB_ENUMERATOR, &factory, &cookie), S_OK);

    ASSERT_EQ(ListOleDbProviders(&array), S_OK);
    // The second row has type 2 and is left out. The name of 70 letters comes back with 63, which
    // is what fits in 64 bytes with the terminator.
    QStringList expected{"SQLOLEDB", QString(63, QLatin1Char('L'))};
    for (int i = 3; i < 16; ++i)
        expected << QStringLiteral("Provider%1").arg(i);
    EXPECT_EQ(names(array), expected);
    EXPECT_EQ(enumerator.asked, 16);
    EXPECT_EQ(enumerator.released, 16u);
    EXPECT_TRUE(enumerator.accessorReleased);
    EXPECT_EQ(enumerator.size, 224u);
    // Each entry is ordinal, length, status and value offset, then type. The first name has 72 - 8
    // = 64 bytes, the second 208 - 80 = 128 bytes, or 64 two-byte characters. The type ends at 216
    // + 4 = 220, and the row size is rounded up to 224.
    const std::vector<Enumerator::Binding> layout{
        {1, 0, 4, 8, DBTYPE_STR}, {2, 72, 76, 80, DBTYPE_WSTR}, {4, 208, 212, 216, DBTYPE_UI4}};
    EXPECT_EQ(enumerator.layout, layout);
    freeNames(array);

    // An enumerator that cannot parse display names lists nothing.
    enumerator.parses = false;
    EXPECT_EQ(ListOleDbProviders(&array), E_NOINTERFACE);
    EXPECT_EQ(array.GetSize(), 0);
    // The factory is a local, so its registration has to end before the test returns.
    CoRevokeClassObject(cookie);
    EXPECT_EQ(enumerator.refs, 1u);
}

} // namespace

} // namespace sarvik2
