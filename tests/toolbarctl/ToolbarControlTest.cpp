// The stand-in for the separate toolbar control, loaded from its own library as its clients load it.
#include "support/TestEnv.h"
#include "toolbarctl/ToolbarInterfaces.h"

#include "platform/com/Connection.h"
#include "platform/com/Interfaces.h"
#include "platform/com/Stream.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <sys/resource.h>

namespace toolbarctl {

namespace {

// A read-only stream over bytes.
class BytesStream final : public IStream {
public:
    // The stream starts with a count of 1, which stands for whoever declares it, and with the read
    // position at the first byte.
    explicit BytesStream(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    // The three ids share one pointer. An unknown id leaves null in *ppv together with
    // E_NOINTERFACE; a known one adds a reference that the caller has to release.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = riid == IID_IUnknown || riid == IID_IStream || riid == IID_ISequentialStream ? this : nullptr;
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    // Releasing counts down but deletes nothing, so the stream can be a local variable, as in
    // load(). Its scope ends its life, not its count.
    ULONG Release() override { return --m_refs; }
    // Reads run forward from m_pos, and the end shows in the count, not in the result. Ten bytes
    // read in blocks of eight give 8, then 2, then 0, each with S_OK.
    HRESULT Read(void* pv, ULONG cb, ULONG* read) override
    {
        // m_pos grows by n alone, and n is capped by what is left, so m_pos stays at or below the
        // size and this unsigned subtraction cannot wrap around.
        const ULONG n = std::min<ULONG>(cb, ULONG(m_bytes.size()) - m_pos);
        std::memcpy(pv, m_bytes.constData() + m_pos, n);
        m_pos += n;
        *read = n;
        return S_OK;
    }
    // Read is the one call that hands out data. Seek, Stat and Clone are refused, so a load that
    // succeeds over this stream has managed without rewinding and without asking for the size
    // first.
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    ULONG m_refs = 1;
    QByteArray m_bytes;
    ULONG m_pos = 0;
};

// One call of the sink as a test sees it afterwards. toolId stays 0 and band stays empty when the
// first argument is not of that kind, so a test can compare either field without first asking what
// the event carried.
struct Event {
    DISPID id = 0;
    LONG toolId = 0;  // a tool argument's id
    QString band;     // a band argument's name
    int args = 0;
};

// Records every event; may cancel a band that opens.
class RecordingEvents final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_ToolbarEvents ? this : nullptr;
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // The count does not delete the sink, because tests declare it as a local. It is public so
    // that a test can check that the control gave its reference back: 1 again after Unadvise.
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Notes the event id, the number of arguments and what the first argument names, then answers
    // a band's request to open if the test wants it cancelled. It reports S_OK for events it does
    // not know too, and they are recorded as well.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override
    {
        Event e;
        e.id = id;
        e.args = int(p->cArgs);
        if (p->cArgs > 0) {
            // Automation passes arguments in reverse, so the first one sits at the highest index.
            // For a band that opens with two arguments, rgvarg[1] is the band and rgvarg[0] the
            // flag that can cancel it.
            const VARIANT& first = p->rgvarg[p->cArgs - 1];
            ComPtr<ITool> tool;
            ComPtr<IBand> band;
            // What the first argument is gets found by asking it for each interface in turn. Both
            // smart pointers end with this block, so the recorder keeps the id or the name but no
            // reference to the control's objects.
            if (first.vt == VT_DISPATCH && SUCCEEDED(first.pdispVal->QueryInterface(IID_ITool, reinterpret_cast<void**>(&tool))))
                tool->get_ToolID(&e.toolId);
            if (first.vt == VT_DISPATCH && SUCCEEDED(first.pdispVal->QueryInterface(IID_IBand, reinterpret_cast<void**>(&band)))) {
                BStr name;
                band->get_Name(&name);
                e.band = name.toQString();
            }
        }
        // The cancel flag comes by reference and is the last argument, hence index 0. Its type and
        // the argument count are checked before writing through the pointer, so an event of
        // another shape is recorded but left unanswered.
        if (id == DISPID_BandOpen && cancelOpen && p->cArgs == 2 && p->rgvarg[0].vt == (VT_BYREF | VT_BOOL))
            *p->rgvarg[0].pboolVal = VARIANT_TRUE;
        // Recording comes after the cancel answer and does not depend on it, so a cancelled
        // opening still shows up as one BandOpen.
        seen.push_back(e);
        return S_OK;
    }
    ULONG refs = 1;
    bool cancelOpen = false;
    std::vector<Event> seen;
};

// A face that fills itself with one colour and remembers the tool it was attached to.
class SolidFace final : public ICustomTool2 {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ICustomTool2 ? this : nullptr;
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // As with the sink, the count is for the tests to read and does not free the face. A test has
    // to take the face off its tool before the local variable ends.
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    // The tool is asked for its id and let go again on return, so the face keeps no reference to
    // the tool that holds it and no cycle arises. With a null tool the id noted earlier stays, and
    // the call still succeeds.
    HRESULT Attach(IUnknown* tool) override
    {
        ComPtr<ITool> t;
        if (tool && SUCCEEDED(tool->QueryInterface(IID_ITool, reinterpret_cast<void**>(&t))))
            t->get_ToolID(&attachedId);
        return S_OK;
    }
    HRESULT get_Style(LONG* s) override
    {
        *s = 1;
        return S_OK;
    }
    // Fills exactly the rectangle it is handed, so pixels that are not red afterwards lie outside
    // what the control gave the face. Calls are counted even if the device context has no painter.
    HRESULT Draw(HDC dc, LONG x, LONG y, LONG w, LONG h) override
    {
        if (QPainter* p = dc->painter())
            p->fillRect(x, y, w, h, QColor(Qt::red));
        ++draws;
        return S_OK;
    }
    // A fixed size that the custom face test relies on: it expects the tool's widget to ask for 36
    // by 16, which is 6 more each way than the face itself.
    HRESULT GetSize(LONG* w, LONG* h) override
    {
        *w = 30;
        *h = 10;
        return S_OK;
    }
    HRESULT OnMouseDown() override { return E_NOTIMPL; }
    HRESULT OnMouseUp() override { return E_NOTIMPL; }
    HRESULT OnMouseMove() override { return E_NOTIMPL; }
    HRESULT OnKeyDown() override { return E_NOTIMPL; }
    HRESULT OnKeyUp() override { return E_NOTIMPL; }
    ULONG refs = 1;
    LONG attachedId = 0;
    int draws = 0;
};

// The small layout most tests start from. Id 7 stands in all three bands, which lets tests tell a
// change to the whole id from a change to one band's tool. It comes first in each band, so index 0
// finds it. "Two" holds three entries, the one with id 0 included, and "Menu" starts hidden. Tests
// count on these positions, names and rows, so a change here moves many expectations.
const char* kSmall = "CV2LAYOUT 1\n"
                     "BAND \"One\" Caption=\"One\" Type=0 Visible=-1 Row=0\n"
                     "TOOL 7 \"Seven\" Caption=\"Seven\" Type=0\n"
                     "TOOL 8 \"Eight\" Caption=\"Eight\" Type=4\n"
                     "BAND \"Two\" Caption=\"Two\" Type=0 Visible=-1 Row=1\n"
                     "TOOL 7 \"Seven\" Caption=\"Seven\" Type=0\n"
                     "TOOL 0 \"\" Type=5\n"
                     "TOOL 9 \"Nine\" Caption=\"Nine\" Type=0\n"
                     "BAND \"Menu\" Caption=\"Menu\" Type=4 Visible=0\n"
                     "TOOL 7 \"Seven\" Caption=\"Seven\"\n"
                     "END\n";

// Gives each test a fresh control made through the library's class factory, plus short ways to its
// bands, tools, window and events. The helpers work on the member `control`, so they follow along
// when a test replaces it with a second one.
class ToolbarControlTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        // The base class sets up first, since the control is made on top of it. If an assertion in
        // createControl() fails, the test framework skips the test body, so tests need not check
        // `control` themselves.
        UiTest::SetUp();
        createControl();
    }
    // A control of its own, as a client that starts makes one.
    void createControl()
    {
        // The path starts from the program's own directory, not from the working directory, so the
        // tests find the library wherever they are started from.
        const QString path = QDir(QCoreApplication::applicationDirPath())
                                 .absoluteFilePath(QStringLiteral("../lib/") + QLatin1String(kToolbarControlFile));
        // RTLD_NOW resolves every symbol here, so a library with an unresolved function fails at
        // this line with a message from dlerror() instead of in the middle of a test. RTLD_LOCAL
        // keeps its symbols from serving libraries loaded later.
        m_module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(m_module) << dlerror();
        // dlsym returns an untyped pointer, so the compiler cannot check this signature. It has to
        // match the exported function by hand.
        auto get = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(dlsym(m_module, "DllGetClassObject"));
        ASSERT_TRUE(get);
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(get(CLSID_ToolbarControl, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        // The null outer object asks for a control that stands alone, not aggregated into another.
        // A test that calls createControl() again releases the old control first.
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IToolbarControl, reinterpret_cast<void**>(&control)), S_OK);
    }
    void TearDown() override
    {
        // The control goes before the base class takes its environment down, the reverse of the
        // order in SetUp().
        control.reset();
        UiTest::TearDown();
    }

    // Hands the text to the control as a stream inside a variant. The result is passed on
    // unchecked because some tests expect a failure. The variant is declared after the stream and
    // so is destroyed before it, which lets it drop a reference while the stream still exists.
    HRESULT load(const QByteArray& text)
    {
        BytesStream stream(text);
        Variant v = Variant::fromUnknown(&stream);
        return control->LoadLayoutChanges(0, &v, 8);
    }
    // Looks a band up by name; the text type of the key selects that, where a number would select
    // a position. The result code is dropped, so a caller that chains a call onto the returned
    // pointer must name a band that is there.
    ComPtr<IBand> band(const QString& name)
    {
        ComPtr<IBands> bands;
        control->get_Bands(&bands);
        Variant key = Variant::fromText(name);
        ComPtr<IBand> b;
        bands->get_Item(&key, &b);
        return b;
    }
    // The index counts from 0 within the band, so bandTool("One", 0) is tool 7 of the small
    // layout. The tool returned is the band's own, not the one that the control keeps for the id.
    ComPtr<ITool> bandTool(const QString& name, int index)
    {
        ComPtr<ITools> tools;
        band(name)->get_Tools(&tools);
        Variant i = Variant::fromI2(SHORT(index));
        ComPtr<ITool> t;
        tools->get_Item(&i, &t);
        return t;
    }
    // Lists the names by position from 0 to count - 1. Hidden and pop-up bands are included, so
    // this shows what the control holds and not what its window displays.
    QStringList bandNames()
    {
        ComPtr<IBands> bands;
        control->get_Bands(&bands);
        SHORT n = 0;
        bands->get_Count(&n);
        QStringList out;
        for (SHORT i = 0; i < n; ++i) {
            Variant key = Variant::fromI2(i);
            ComPtr<IBand> b;
            bands->get_Item(&key, &b);
            BStr name;
            b->get_Name(&name);
            out << name.toQString();
        }
        return out;
    }
    // The window handle is a Qt object here, and the cast yields null if it is not a main window.
    // The caller gets a plain pointer and does not own the window; after DestroyWindow() it must
    // not be used.
    QMainWindow* window()
    {
        ComPtr<IToolbarWindow> w;
        control.queryTo(IID_IToolbarWindow, &w);
        HWND h = nullptr;
        w->get_hWnd(&h);
        return qobject_cast<QMainWindow*>(h);
    }
    // Connects the sink and returns the cookie that Unadvise needs later. These checks are EXPECT
    // because the asserting macros cannot be used in a function that returns a value.
    DWORD advise(RecordingEvents* sink)
    {
        ComPtr<IConnectionPointContainer> container;
        control.queryTo(IID_IConnectionPointContainer, &container);
        ComPtr<IConnectionPoint> point;
        EXPECT_EQ(container->FindConnectionPoint(DIID_ToolbarEvents, &point), S_OK);
        DWORD cookie = 0;
        EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
        return cookie;
    }
    static void settle()
    {
        // Two rounds, because handling the first can queue further work, such as a layout followed
        // by a repaint, that the checks depend on.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // No test closes this handle, so the library's code stays loaded after the control is
    // released.
    void* m_module = nullptr;
    ComPtr<IToolbarControl> control;
};

// If the file cannot be opened this returns no bytes. Loading empty text fails, so a test that
// uses it stops at its first load.
QByteArray defaultLayout()
{
    QFile f(testenv::sourcePath(QStringLiteral("../src/designer/resources/RCDATA/2")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

TEST_F(ToolbarControlTest, TheDefaultLayoutLoadsAndSavesByteForByte)
{
    const QByteArray text = defaultLayout();
    ASSERT_EQ(load(text), S_OK);
    EXPECT_EQ(bandNames(), QStringList({"Standard", "Format", "Toolbox", "BackColor", "TextColor", "LineColor",
                                        "LineStyle", "popupEdit"}));
    const QString file = testenv::freshDir() + QStringLiteral("/layout.txt");
    // utf16() points into `file` itself, so the string has to stay alive and unchanged during the
    // call.
    ASSERT_EQ(control->SaveLayoutChanges(0, reinterpret_cast<const OLECHAR*>(file.utf16()), 1, 0), S_OK);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Comparing bytes and not meaning pins down the order of keys, the spacing and the line ends
    // as well. It works because the default layout is already in the form that the control writes.
    EXPECT_EQ(saved.readAll(), text);

    // Every tool of the colour bands, once per band; the control's tools hold each id once.
    ComPtr<ITools> all;
    control->get_Tools(&all);
    for (LONG id : {7000L, 7053L, 7500L, 7504L, 1000L, 1001L, 60048L, 1010L}) {
        ComPtr<ITool> t;
        EXPECT_EQ(all->get_ItemById(id, &t), S_OK) << id;
    }
}

TEST_F(ToolbarControlTest, EveryTypedTextSurvivesASaveAndALoad)
{
    // As the file writes a text: in double quotes, with \" \\ and \n inside.
    auto quoted = [](QString text) {
        // Backslashes are doubled before quotes are escaped. The other way round, the backslash
        // put before a quote would be doubled too, and a lone " would become \\" instead of \".
        // Line breaks come last for the same reason.
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + text.replace(QLatin1Char('\n'), QStringLiteral("\\n")) + QLatin1Char('"');
    };
    // Each sample aims at a different slip. Percent signs with digits would be replaced by a
    // writer that chains QString::arg, "Caption=..." looks like a key of the format, outer spaces
    // could be trimmed, tab and carriage return are expected unescaped, and the last one needs
    // UTF-8.
    const QString texts[] = {
        QStringLiteral("%1"),           QStringLiteral("%2 %1 %3"),         QStringLiteral("100%"),
        QStringLiteral("%9%8"),         QStringLiteral("\"quoted\""),       QStringLiteral("back\\slash\\"),
        QStringLiteral("two\nlines"),   QStringLiteral("\\n and \\\""),     QStringLiteral("Caption=\"x\" Type=4"),
        QStringLiteral("  spaced  "),   QStringLiteral("tab\there\r"),      QStringLiteral("Zürich 日本 €"),
    };
    const QString file = testenv::freshDir() + QStringLiteral("/typed.txt");
    for (const QString& typed : texts) {
        SCOPED_TRACE(typed.toStdString());
        // Reloading the small layout clears the band that the previous sample added, so each round
        // adds to the same three bands.
        ASSERT_EQ(load(kSmall), S_OK);
        BStr text(typed);
        ComPtr<IBands> bands;
        control->get_Bands(&bands);
        ComPtr<IBand> b;
        ASSERT_EQ(bands->Add(reinterpret_cast<const OLECHAR*>(typed.utf16()), &b), S_OK);
        b->put_Caption(text.get());
        ComPtr<ITools> tools;
        b->get_Tools(&tools);
        ComPtr<ITool> t;
        // Id 70 does not occur in the small layout, so a line that starts with "TOOL 70" can come
        // from this tool alone.
        ASSERT_EQ(tools->Add(70, reinterpret_cast<const OLECHAR*>(typed.utf16()), &t), S_OK);
        t->put_Caption(text.get());
        t->put_Description(reinterpret_cast<const OLECHAR*>(typed.utf16()));
        t->put_Text(text.get());
        ComPtr<IToolList> list;
        t->get_List(&list);
        list->AddItem(text.get());
        ASSERT_EQ(control->SaveLayoutChanges(0, reinterpret_cast<const OLECHAR*>(file.utf16()), 1, 0), S_OK);

        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        const QString written = QString::fromUtf8(bytes);
        const QString q = quoted(typed);
        // The leading line break ties the match to the start of a line. The pieces are joined with
        // + because the sample may itself contain %1, which arg() would take for a place to fill.
        EXPECT_TRUE(written.contains(QStringLiteral("\nBAND ") + q + QStringLiteral(" Caption=") + q + QStringLiteral(" Type=0 ")));
        EXPECT_TRUE(written.contains(QStringLiteral("\nTOOL 70 ") + q + QStringLiteral(" Caption=") + q + QStringLiteral(" Type=0 ")));
        // The closing line break makes the item the last entry of its line, so nothing may follow
        // the list's texts.
        EXPECT_TRUE(written.contains(QStringLiteral(" Description=") + q + QStringLiteral(" Text=") + q + QStringLiteral(" Item=")
                                     + q + QLatin1Char('\n')));

        // The small layout in between removes the typed band, so what is found after the next load
        // must have come from the saved bytes.
        ASSERT_EQ(load(kSmall), S_OK);
        ASSERT_EQ(load(bytes), S_OK) << "the saved layout is read again";
        // The band was added last, so finding it last checks both that its name came through and
        // that the order held.
        EXPECT_EQ(bandNames().last(), typed);
        ComPtr<ITool> back = bandTool(typed, 0);
        ASSERT_TRUE(back);
        BStr backText;
        back->get_Text(&backText);
        EXPECT_EQ(backText.toQString(), typed);
    }
}

TEST_F(ToolbarControlTest, AnUnreadableLayoutFailsAndChangesNothing)
{
    // A good layout goes in first, so that there is something a failed load could damage.
    ASSERT_EQ(load(kSmall), S_OK);
    const QByteArray bad[] = {
        "",
        "<?xml version=\"1.0\"?><toolbars/>",
        "CV2LAYOUT 2\nEND\n",
        "CV2LAYOUT 1\nBAND \"A\" Caption=\"A\"\n",                 // no END
        "CV2LAYOUT 1\nTOOL 1 \"x\"\nEND\n",                          // a tool before any band
        "CV2LAYOUT 1\nBAND \"A\" Colour=3\nEND\n",                   // unknown key
        "CV2LAYOUT 1\nBAND \"A\" Visible=1\nEND\n",                  // a flag is -1 or 0
        "CV2LAYOUT 1\nBAND \"A Caption=\"A\"\nEND\n",                // quote left open
        "CV2LAYOUT 1\nBAND \"A\"\nTOOL x \"y\"\nEND\n",              // id not a number
        "CV2LAYOUT 1\nBAND \"A\"\nEND\nBAND \"B\"\n",                // text after END
    };
    for (const QByteArray& text : bad) {
        SCOPED_TRACE(text.constData());
        EXPECT_TRUE(FAILED(load(text)));
        // Some samples begin with a valid band "A" and go wrong later. A loader that applied lines
        // while reading them would have left "A" behind, so this holds only if the whole text is
        // judged before the old bands are given up.
        EXPECT_EQ(bandNames(), QStringList({"One", "Two", "Menu"}));
    }
}

TEST_F(ToolbarControlTest, TheToolOfAnIdChangesEveryBandToolOfIt)
{
    ASSERT_EQ(load(kSmall), S_OK);
    ComPtr<ITools> all;
    control->get_Tools(&all);
    ComPtr<ITool> seven;
    ASSERT_EQ(all->get_ItemById(7, &seven), S_OK);
    // This is the control's tool for id 7, not one of a band. What is set on it has to reach the
    // tool of that id in each band.
    seven->put_Enabled(VARIANT_FALSE);
    seven->put_TagVariant(Variant::fromI4(77));
    for (const char* b : {"One", "Two", "Menu"}) {
        ComPtr<ITool> t = bandTool(QString::fromLatin1(b), 0);
        // Starts as "true", so a getter that wrote nothing would not pass for a disabled tool.
        VARIANT_BOOL enabled = -1;
        t->get_Enabled(&enabled);
        EXPECT_EQ(enabled, VARIANT_FALSE) << b;
        Variant tag;
        t->get_TagVariant(&tag);
        EXPECT_EQ(tag.vt, VT_I4);
        EXPECT_EQ(tag.lVal, 77);
    }
    // A band's own tool changes alone.
    bandTool(QStringLiteral("Two"), 0)->put_Checked(VARIANT_TRUE);
    VARIANT_BOOL checked = 0;
    bandTool(QStringLiteral("One"), 0)->get_Checked(&checked);
    EXPECT_EQ(checked, VARIANT_FALSE);

    // Adding to a band makes the id known to the control; removing takes one tool by index.
    ComPtr<ITools> two;
    band(QStringLiteral("Two"))->get_Tools(&two);
    ComPtr<ITool> added;
    ASSERT_EQ(two->Add(42, u"Answer", &added), S_OK);
    ComPtr<ITool> byId;
    // `all` was fetched before id 42 existed, so it has to show the control's current tools and
    // not a copy from the time of the call.
    EXPECT_EQ(all->get_ItemById(42, &byId), S_OK);
    SHORT count = 0;
    two->get_Count(&count);
    // Three entries from the layout, the one with id 0 among them, plus the added one make 4.
    // Removing by index takes this to 3.
    EXPECT_EQ(count, 4);
    Variant first = Variant::fromI2(0);
    EXPECT_EQ(two->Remove(&first), S_OK);
    two->get_Count(&count);
    EXPECT_EQ(count, 3);
    ComPtr<ITool> gone;
    EXPECT_TRUE(FAILED(all->get_ItemById(4711, &gone)));
    // Remove takes a position. A text key must be refused, not read as some number.
    Variant text = Variant::fromText(QStringLiteral("x"));
    EXPECT_TRUE(FAILED(two->Remove(&text)));
    EXPECT_EQ(two->RemoveAll(), S_OK);
    two->get_Count(&count);
    EXPECT_EQ(count, 0);

    // A list tool keeps its texts and the chosen one.
    ComPtr<IToolList> list;
    // The list is filled through the control's tool and read back through the one in band "One".
    // Indexes count from 0, so 1 picks "Courier", and the chosen text has to arrive at the band's
    // tool.
    ASSERT_EQ(seven->get_List(&list), S_OK);
    BStr a(QStringLiteral("Arial")), b(QStringLiteral("Courier"));
    list->AddItem(a.get());
    list->AddItem(b.get());
    seven->put_ListIndex(1);
    BStr now;
    bandTool(QStringLiteral("One"), 0)->get_Text(&now);
    EXPECT_EQ(now.toQString(), QStringLiteral("Courier"));
}

TEST_F(ToolbarControlTest, ClicksPopUpsAndResetReachTheSinks)
{
    ASSERT_EQ(load(kSmall), S_OK);
    // The sink is a local while the control lives until TearDown(), so it has to be disconnected
    // before the test ends.
    RecordingEvents events;
    const DWORD cookie = advise(&events);
    QMainWindow* w = window();
    w->resize(400, 200);
    w->show();
    settle();

    auto* one = w->findChild<QToolBar*>(QStringLiteral("One"));
    ASSERT_TRUE(one);
    // Tool widgets are named "tool" plus the id. The search starts at the bar and not at the
    // window, because tool 7 exists in "Two" as well.
    QWidget* seven = one->findChild<QWidget*>(QStringLiteral("tool7"));
    QWidget* eight = one->findChild<QWidget*>(QStringLiteral("tool8"));
    ASSERT_TRUE(seven && eight);
    QTest::mouseClick(seven, Qt::LeftButton, {}, QPoint(3, 3));
    // Three pixels from the right edge hits the arrow. The check for exactly two events also shows
    // that the arrow raises a drop-down and no additional click.
    QTest::mouseClick(eight, Qt::LeftButton, {}, QPoint(eight->width() - 3, 3)); // the arrow part
    ASSERT_EQ(events.seen.size(), 2u);
    EXPECT_EQ(events.seen[0].id, DISPID_ToolClick);
    EXPECT_EQ(events.seen[0].toolId, 7);
    EXPECT_EQ(events.seen[1].id, DISPID_ToolDropDown);
    EXPECT_EQ(events.seen[1].toolId, 8);

    // A pop-up band: opened (with a place to cancel), chosen from, closed.
    events.seen.clear();
    // The choice is prepared beforehand because PopupMenu returns after the menu has closed; by
    // then opening, click and closing have all been recorded.
    ui.onPopup([](QMenu& menu) { return menu.findChild<QAction*>(QStringLiteral("tool7")); });
    // This is how automation marks an optional argument that was left out; a plain empty variant
    // would mean something else.
    Variant missing;
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    ASSERT_EQ(band(QStringLiteral("Menu"))->PopupMenu(Variant::fromI2(0), missing, missing), S_OK);
    ASSERT_EQ(events.seen.size(), 3u);
    EXPECT_EQ(events.seen[0].id, DISPID_BandOpen);
    EXPECT_EQ(events.seen[0].band, QStringLiteral("Menu"));
    EXPECT_EQ(events.seen[0].args, 2);
    EXPECT_EQ(events.seen[1].id, DISPID_ToolClick);
    EXPECT_EQ(events.seen[1].toolId, 7);
    EXPECT_EQ(events.seen[2].id, DISPID_BandClose);
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].text, QStringLiteral("Menu")) << "the band pops up as a menu under its caption";

    events.seen.clear();
    // Cancelling is not an error: the call still returns S_OK, but neither a click nor a BandClose
    // follows the BandOpen.
    events.cancelOpen = true;
    ASSERT_EQ(band(QStringLiteral("Menu"))->PopupMenu(Variant::fromI2(0), missing, missing), S_OK);
    ASSERT_EQ(events.seen.size(), 1u) << "a cancelled band never opens";

    // The bands' context menu asks for the default toolbars.
    events.seen.clear();
    // createPopupMenu() hands a new menu to its caller, so the test owns and deletes it.
    std::unique_ptr<QMenu> menu(w->createPopupMenu());
    menu->findChild<QAction*>(QStringLiteral("actResetToolbars"))->trigger();
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0].id, DISPID_ResetToolbars);

    ComPtr<IConnectionPointContainer> container;
    control.queryTo(IID_IConnectionPointContainer, &container);
    ComPtr<IConnectionPoint> point;
    container->FindConnectionPoint(DIID_ToolbarEvents, &point);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    // Back to the 1 of the local variable: the connection has released its reference, and the sink
    // may go out of scope.
    EXPECT_EQ(events.refs, 1u);
}

TEST_F(ToolbarControlTest, ACustomFaceMeasuresAndDrawsTheTool)
{
    ASSERT_EQ(load(kSmall), S_OK);
    SolidFace face;
    ComPtr<ITools> all;
    control->get_Tools(&all);
    ComPtr<ITool> nine;
    ASSERT_EQ(all->get_ItemById(9, &nine), S_OK);
    ASSERT_EQ(nine->put_Custom(&face), S_OK);
    // One reference is the local's own, one the control's tool for id 9, and one the tool in
    // "Two", the single band with that id: 3 in all.
    EXPECT_EQ(face.refs, 3u) << "the control's tool and the band tool hold the face";
    QMainWindow* w = window();
    w->resize(400, 200);
    w->show();
    control->RecalcLayout();
    settle();
    QWidget* tool = w->findChild<QToolBar*>(QStringLiteral("Two"))->findChild<QWidget*>(QStringLiteral("tool9"));
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->sizeHint(), QSize(36, 16));
    // grab() renders the widget into an image at once, so Draw has run by the time the image is
    // examined.
    const QImage shot = tool->grab().toImage();
    EXPECT_GT(face.draws, 0);
    EXPECT_EQ(face.attachedId, 9);
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(0, 0), QColor(Qt::red)) << "the face keeps the tool's margin";
    // Passing null has to reach both tools. It must happen before `face` ends, since they would
    // otherwise keep a pointer to a destroyed object.
    ASSERT_EQ(nine->put_Custom(nullptr), S_OK);
    EXPECT_EQ(face.refs, 1u);
}

TEST_F(ToolbarControlTest, ASaveThatFailsHalfWayLeavesTheOldFileWhole)
{
    ASSERT_EQ(load(defaultLayout()), S_OK);
    const QString dir = testenv::freshDir();
    const QString file = dir + QStringLiteral("/layout.txt");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the layout before");
    }
    // Files may grow to 1000 bytes only: the write stops half-way.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write fails
    // with an error instead, which the control then has to report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Just the soft limit is lowered. The hard limit stays as it was, so the process can raise the
    // soft one again without special rights.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const HRESULT hr = control->SaveLayoutChanges(0, reinterpret_cast<const OLECHAR*>(file.utf16()), 1, 0);
    // The limit and the signal handler apply to the whole process, so both are restored before any
    // check that could write output or leave the test.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(FAILED(hr));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the layout before"));
    // The old file must be alone in its directory: a partly written file left beside it would
    // count as a failure too.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({"layout.txt"}));
}

TEST_F(ToolbarControlTest, TheWindowHoldsTheClientAndFillsItsParent)
{
    ASSERT_EQ(load(kSmall), S_OK);
    QWidget parent;
    parent.resize(500, 300);
    QMainWindow* w = window();
    w->setParent(&parent);
    // With this setting the window takes its parent's size, here 500 by 300, which is compared
    // once the parent is shown.
    ASSERT_EQ(control->put_AutoSize(2), S_OK);
    QWidget* client = new QWidget;
    ASSERT_EQ(control->put_ClientWindow(client), S_OK);
    EXPECT_EQ(w->centralWidget(), client);
    parent.show();
    settle();
    EXPECT_EQ(w->size(), parent.size());
    auto* two = w->findChild<QToolBar*>(QStringLiteral("Two"));
    auto* one = w->findChild<QToolBar*>(QStringLiteral("One"));
    EXPECT_GT(two->geometry().top(), one->geometry().top()) << "a band of a later row stands below";

    // A hidden band leaves the window; the pop-up band never docks.
    band(QStringLiteral("One"))->put_Visible(VARIANT_FALSE);
    settle();
    EXPECT_FALSE(one->isVisible());
    EXPECT_FALSE(w->findChild<QToolBar*>(QStringLiteral("Menu")) && w->findChild<QToolBar*>(QStringLiteral("Menu"))->isVisible());

    // Destroying the window hands the client back whole.
    ComPtr<IToolbarWindow> win;
    control.queryTo(IID_IToolbarWindow, &win);
    // A QPointer turns null when its widget is deleted, so it shows whether destroying the window
    // took the client along. Afterwards the client belongs to the test again, which deletes it.
    QPointer<QWidget> alive = client;
    ASSERT_EQ(win->DestroyWindow(), S_OK);
    ASSERT_TRUE(alive);
    delete client;
}

TEST_F(ToolbarControlTest, BandsAClientAddsDropDownFromTheirToolInsideTheOwnerWindow)
{
    QWidget owner;
    owner.resize(200, 40);
    ComPtr<IToolbarWindow> place;
    ASSERT_EQ(control.queryTo(IID_IToolbarWindow, &place), S_OK);
    // The owner is a local, and the control's window becomes its child. The test therefore
    // destroys that window at the end, while the owner still exists.
    ASSERT_EQ(place->put_Owner(&owner), S_OK);
    EXPECT_EQ(window()->parentWidget(), &owner) << "without UseOwner the window goes inside its owner";

    ComPtr<IBands> bands;
    control->get_Bands(&bands);
    ComPtr<IBand> bar, palette;
    ASSERT_EQ(bands->Add(u"Color", &bar), S_OK);
    ASSERT_EQ(bands->Add(u"ColorPalette", &palette), S_OK);
    EXPECT_EQ(bandNames(), QStringList({"Color", "ColorPalette"}));
    bar->put_AllowCustomize(VARIANT_FALSE);
    palette->put_DockingArea(kDockPopup);
    ComPtr<ITools> tools, swatches;
    bar->get_Tools(&tools);
    palette->get_Tools(&swatches);
    ComPtr<ITool> label, drop, red, blue;
    tools->Add(100, u"Color", &label);
    tools->Add(200, u"CDROP", &drop);
    swatches->Add(500, u"", &red);
    swatches->Add(501, u"", &blue);
    label->put_Style(kToolStyleCaption);
    BStr caption(QStringLiteral("Color:")), sub(QStringLiteral("ColorPalette"));
    label->put_Caption(caption.get());
    drop->put_ControlType(kToolMenuButton);
    // The drop tool refers to its band by name, so this text has to equal the name "ColorPalette"
    // given to Add.
    drop->put_SubBand(sub.get());
    RecordingEvents events;
    const DWORD cookie = advise(&events);
    owner.show();
    control->RecalcLayout();
    settle();

    QMainWindow* w = window();
    auto* shown = w->findChild<QToolBar*>(QStringLiteral("Color"));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    auto* dropsDown = w->findChild<QToolBar*>(QStringLiteral("ColorPalette"));
    EXPECT_TRUE(!dropsDown || !dropsDown->isVisible()) << "a band that only drops down is not docked";
    EXPECT_EQ(w->createPopupMenu(), nullptr) << "no band the person may change: no menu to reset them";

    // The caption takes no clicks; the drop tool drops its band down, whose tool is the click.
    QWidget* text = shown->findChild<QWidget*>(QStringLiteral("tool100"));
    QWidget* arrow = shown->findChild<QWidget*>(QStringLiteral("tool200"));
    ASSERT_TRUE(text && arrow);
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(events.seen.empty());
    QStringList offered;
    // The handler runs inside the click below, so capturing `offered` by reference is enough. It
    // notes what the menu offers and then picks the second swatch.
    ui.onPopup([&offered](QMenu& menu) {
        for (QAction* a : menu.actions())
            offered << a->objectName();
        return menu.findChild<QAction*>(QStringLiteral("tool501"));
    });
    QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(offered, QStringList({"tool500", "tool501"}));
    // With a band of its own to drop, the tool raises no ToolDropDown; the three events are the
    // band's opening, the click on swatch 501 and the closing. Tool 8 of the small layout, which
    // names no band, raises ToolDropDown instead.
    ASSERT_EQ(events.seen.size(), 3u);
    EXPECT_EQ(events.seen[0].id, DISPID_BandOpen);
    EXPECT_EQ(events.seen[0].band, QStringLiteral("ColorPalette"));
    EXPECT_EQ(events.seen[1].id, DISPID_ToolClick);
    EXPECT_EQ(events.seen[1].toolId, 501);
    EXPECT_EQ(events.seen[2].id, DISPID_BandClose);

    ComPtr<IConnectionPointContainer> container;
    control.queryTo(IID_IConnectionPointContainer, &container);
    ComPtr<IConnectionPoint> point;
    container->FindConnectionPoint(DIID_ToolbarEvents, &point);
    point->Unadvise(cookie);
    place->DestroyWindow();
}

TEST_F(ToolbarControlTest, BandsThatGoHandTheirHostedWindowsBackAndTakeTheirToolsWithThem)
{
    ASSERT_EQ(load(kSmall), S_OK);
    QMainWindow* w = window();
    w->resize(400, 200);
    w->show();
    QPointer<QWidget> hosted = new QWidget;
    hosted->resize(60, 20);
    {
        // The inner scope lets this reference go, so that the test does not keep the tool alive
        // when the next load drops its band.
        ComPtr<ITool> seven = bandTool(QStringLiteral("One"), 0);
        seven->put_ControlType(kToolWindow);
        seven->put_hWndHosted(hosted);
    }
    control->RecalcLayout();
    settle();
    auto* one = w->findChild<QToolBar*>(QStringLiteral("One"));
    ASSERT_TRUE(one);
    // Hosting moves the window into the toolbar's widget tree. From then on Qt would delete it
    // along with the bar, so the control has to take it out before the bar goes.
    ASSERT_TRUE(one->isAncestorOf(hosted));

    // A new layout lets every band go, and the bands their tools: the window stays the client's.
    ASSERT_EQ(load(kSmall), S_OK);
    settle();
    ASSERT_TRUE(hosted);
    EXPECT_FALSE(hosted->isVisible());
    EXPECT_FALSE(w->findChild<QToolBar*>(QStringLiteral("One")) && w->findChild<QToolBar*>(QStringLiteral("One"))->isAncestorOf(hosted));
    EXPECT_EQ(bandNames(), QStringList({"One", "Two", "Menu"}));

    // The control goes the same way with a window hosted again.
    bandTool(QStringLiteral("Two"), 0)->put_ControlType(kToolWindow);
    bandTool(QStringLiteral("Two"), 0)->put_hWndHosted(hosted);
    control->RecalcLayout();
    settle();
    control.reset();
    settle();
    EXPECT_FALSE(hosted && hosted->isVisible());
    delete hosted;
}

// A person drags a band by its grab handle into another row: the control keeps it there, a save
// writes its row and order, and the layout loaded again (the next start) places it where it was
// dropped. A band without a grab handle cannot be moved.
TEST_F(ToolbarControlTest, ABandMovedByItsHandleComesBackWhereItWasDroppedAfterASaveAndALoad)
{
    // "One" and "Two" share a row and "Three" stands in the next, so a move can change both row
    // and order. "Side" is vertical and belongs to the left edge.
    const QByteArray layout = "CV2LAYOUT 1\n"
                              "BAND \"One\" Caption=\"One\" Type=0 Visible=-1 Row=0\n"
                              "TOOL 1 \"A\" Caption=\"Alpha\" Type=0\n"
                              "BAND \"Two\" Caption=\"Two\" Type=0 Visible=-1 Row=0\n"
                              "TOOL 2 \"B\" Caption=\"Beta\" Type=0\n"
                              "BAND \"Three\" Caption=\"Three\" Type=0 Visible=-1 Row=1\n"
                              "TOOL 3 \"C\" Caption=\"Gamma\" Type=0\n"
                              "BAND \"Side\" Caption=\"Side\" Type=0 Visible=-1 Row=0 Vertical=-1\n"
                              "TOOL 4 \"D\" Caption=\"Delta\" Type=0\n"
                              "END\n";
    // The bands in the window: each row at the top left to right, then the side; "|" starts a row.
    const auto arrangement = [](QMainWindow* w) {
        std::vector<std::pair<QPoint, QString>> bars;
        for (QToolBar* bar : w->findChildren<QToolBar*>())
            if (bar->isVisible() && w->toolBarArea(bar) == Qt::TopToolBarArea)
                bars.emplace_back(QPoint(bar->geometry().x(), bar->geometry().y()), bar->objectName());
        // Sorting by y and then x gives reading order. The join below starts a new row wherever y
        // differs from the bar before, so this layout reads "One Two|Three"; "Side" is left out
        // because it is not in the top area.
        std::sort(bars.begin(), bars.end(), [](const auto& a, const auto& b) {
            return std::make_pair(a.first.y(), a.first.x()) < std::make_pair(b.first.y(), b.first.x());
        });
        QString out;
        for (std::size_t i = 0; i < bars.size(); ++i)
            out += (i == 0 ? QString() : bars[i].first.y() != bars[i - 1].first.y() ? QStringLiteral("|") : QStringLiteral(" "))
                 + bars[i].second;
        return out.toStdString();
    };
    // The layout loaded and the control's window filling a parent of 600 by 300 that is shown.
    const auto showIn = [this](const QByteArray& text, QWidget& parent) -> QMainWindow* {
        // A lambda that returns a value cannot use the asserting macros, so a failed load comes
        // back as null for the caller to assert on.
        if (load(text) != S_OK)
            return nullptr;
        parent.resize(600, 300);
        QMainWindow* w = window();
        w->setParent(&parent);
        control->put_AutoSize(2);
        parent.show();
        settle();
        return w;
    };
    const QString file = testenv::freshDir() + QStringLiteral("/layout.txt");
    {
        QWidget parent;
        QMainWindow* w = showIn(layout, parent);
        ASSERT_TRUE(w);
        ASSERT_EQ(arrangement(w), "One Two|Three");
        auto* one = w->findChild<QToolBar*>(QStringLiteral("One"));
        auto* three = w->findChild<QToolBar*>(QStringLiteral("Three"));
        ASSERT_TRUE(one && three && one->isMovable());
        EXPECT_FALSE(one->isFloatable());
        EXPECT_EQ(w->findChild<QToolBar*>(QStringLiteral("Side"))->allowedAreas(), Qt::LeftToolBarArea);

        // "One" taken by its grab handle, off its row and dropped behind "Three".
        testenv::dragToolBar(*one, one->mapToGlobal(QPoint(8, one->height() + 10)),
                             three->mapToGlobal(QPoint(three->sizeHint().width() + 30, three->height() / 2)));
        settle();
        EXPECT_EQ(arrangement(w), "Two|Three One");

        // A band that has no grab handle stays put.
        band(QStringLiteral("Two"))->put_GrabHandleStyle(0);
        EXPECT_FALSE(w->findChild<QToolBar*>(QStringLiteral("Two"))->isMovable());
        ASSERT_EQ(control->SaveLayoutChanges(0, reinterpret_cast<const OLECHAR*>(file.utf16()), 1, 0), S_OK);
        ComPtr<IToolbarWindow> win;
        control.queryTo(IID_IToolbarWindow, &win);
        // The window is a child of the local `parent`, so it is destroyed through the control
        // before that scope ends.
        win->DestroyWindow();
    }
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    // Audience and Flags were not in the loaded text, so the writer puts them out with 0 by
    // itself. For "One" the row has changed from 0 to 1.
    EXPECT_TRUE(text.contains("BAND \"Three\" Caption=\"Three\" Type=0 Visible=-1 Audience=0 Flags=0 Row=1"));
    EXPECT_TRUE(text.contains("BAND \"One\" Caption=\"One\" Type=0 Visible=-1 Audience=0 Flags=0 Row=1"));
    // Both bands now say Row=1, so the order of their lines is what tells which comes first. The
    // loaded text had "One" ahead of "Three"; the save has to turn that round.
    EXPECT_LT(text.indexOf("BAND \"Three\""), text.indexOf("BAND \"One\"")) << "in the order of its row";

    // The next start: a control of its own reads the file.
    control.reset();
    createControl();
    QWidget parent;
    QMainWindow* w = showIn(text, parent);
    ASSERT_TRUE(w);
    EXPECT_EQ(arrangement(w), "Two|Three One");
}

} // namespace toolbarctl
