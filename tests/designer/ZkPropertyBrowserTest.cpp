// The property browser over hand-built objects: shared properties of a selection, values read
// with mixed-value detection and written to every object, errors, predefined strings, events
// and property pages.
#include "HandBuiltTypes.h"

#include "designer/browser/ZkPropertyBrowser.h"
#include "platform/com/Activation.h"
#include "platform/com/PropertyFrame.h"
#include "platform/com/StdFont.h"
#include "support/TestEnv.h"

#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace sarvik2 {

using handbuilt::FakeObject;
using handbuilt::RecordingSink;
using handbuilt::addProperty;
using handbuilt::dispatchType;
using handbuilt::kBstr;
using handbuilt::kI2;
using handbuilt::kI4;
using handbuilt::namedType;
using handbuilt::pointerTo;
using handbuilt::typeOf;
using handbuilt::value;
using handbuilt::valueNames;

namespace {

const GUID kLabelGuid = makeGuid(0xB0000001, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
const GUID kFieldGuid = makeGuid(0xB0000002, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);

// Index 0 the type, 1 "Font".
ComPtr<ITypeInfo> type(const GUID& guid, std::vector<FuncEntry> funcs)
{
    TypeLibEntry lib{GUID_NULL, "Hand", 1, 0, 0, nullptr, nullptr, {}};
    // The order matters: pointerTo(1) in labelType refers to the second entry, so "Font" must be
    // pushed after the dispatch type.
    lib.types.push_back(dispatchType(guid, "IHand", std::move(funcs)));
    lib.types.push_back(namedType("Font"));
    return typeOf(std::move(lib));
}

// Caption (1, text), Width (5), Font (10), Tag (11, read-only in the sense of failing reads later).
ComPtr<ITypeInfo> labelType()
{
    std::vector<FuncEntry> f;
    addProperty(f, 1, "Caption", kBstr);
    addProperty(f, 5, "Width", kI4);
    addProperty(f, 10, "Font", *pointerTo(1));
    // Id 12 is the one that the tests for failing reads and for property pages refer to.
    addProperty(f, 12, "Style", kI2);
    return type(kLabelGuid, f);
}

// Caption with the label's id and type, Width under another id, DataField of its own.
ComPtr<ITypeInfo> fieldType()
{
    std::vector<FuncEntry> f;
    addProperty(f, 1, "Caption", kBstr);
    // The label has its Width under id 5. Equal names with different ids are what the test of a
    // mixed selection needs.
    addProperty(f, 6, "Width", kI4);
    addProperty(f, 20, "DataField", kBstr);
    return type(kFieldGuid, f);
}

using Objects = std::vector<ComPtr<FakeObject>>;

// Makes n objects whose Caption, Style and empty Font agree while Width differs: 100, 200, 300 and
// so on. A selection of two or more therefore has both shared and mixed values. The ids are the
// label's; objects of the field type get no values for their own ids 6 and 20.
Objects objects(const ComPtr<ITypeInfo>& t, int n)
{
    Objects out;
    for (int i = 0; i < n; ++i) {
        out.push_back(ComPtr<FakeObject>::attach(FakeObject::create(t)));
        // The names count from 1, so the object at index 1 is "Object2" in error texts.
        out.back()->name = QStringLiteral("Object%1").arg(i + 1);
        out.back()->values[1] = Variant::fromText(QStringLiteral("Same"));
        out.back()->values[5] = Variant::fromI4(100 * (i + 1));
        out.back()->values[12] = Variant::fromI2(3);
        out.back()->values[10] = Variant::fromDispatch(nullptr); // no font yet
    }
    return out;
}

// The pointers are borrowed without a reference, so the objects must outlive the returned vector.
std::vector<IDispatch*> raw(const Objects& objects)
{
    std::vector<IDispatch*> out;
    for (const auto& o : objects)
        out.push_back(o.get());
    return out;
}

ComPtr<CZkPropertyBrowser> browser()
{
    return ComPtr<CZkPropertyBrowser>::attach(CZkPropertyBrowser::create());
}

} // namespace

TEST(ZkPropertyBrowser, ObjectsOfOneTypeShareItsListReadOnce)
{
    const auto t = labelType();
    Objects selected = objects(t, 2);
    auto b = browser();
    auto all = raw(selected);
    ASSERT_EQ(b->SetObjects(all.data(), SHORT(all.size()), nullptr), S_OK);
    EXPECT_EQ(b->cachedTypes(), 1);
    // Kept only to compare addresses after the next selection.
    CZkTypeInfo* list = b->current();
    // Sorted by name within "Misc".
    EXPECT_EQ(valueNames(b.get()), (QStringList{QStringLiteral("Caption"), QStringLiteral("Font"), QStringLiteral("Style"),
                                                QStringLiteral("Width")}));
    // The same type again, alone: the cached list, not a new reading.
    ASSERT_EQ(b->SetObjects(all.data(), 1, nullptr), S_OK);
    EXPECT_EQ(b->current(), list);
    EXPECT_EQ(b->cachedTypes(), 1);

    CZkPropertyValue* caption = value(b.get(), QStringLiteral("Caption"));
    ASSERT_TRUE(caption);
    LONG mixed = -1;
    Variant v;
    // Goes back to both objects, because a single object cannot have a mixed value.
    ASSERT_EQ(b->SetObjects(all.data(), 2, nullptr), S_OK);
    CZkPropertyValue* width = value(b.get(), QStringLiteral("Width"));
    ASSERT_EQ(width->get_Value(&v), S_OK);
    width->get_Mixed(&mixed);
    EXPECT_EQ(mixed, 1) << "100 and 200";
    // Differing values are no failure: the call succeeds, reports the mix and hands out an empty
    // variant.
    EXPECT_EQ(v.vt, VT_EMPTY);
    // Looked up again because SetObjects has run since the first lookup.
    caption = value(b.get(), QStringLiteral("Caption"));
    ASSERT_EQ(caption->get_Value(&v), S_OK);
    caption->get_Mixed(&mixed);
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(bstrToQString(v.bstrVal), QStringLiteral("Same"));

    // Lookups outside the collection find nothing.
    IZkPropertyValue* none = nullptr;
    // There are four values, at positions 0 to 3, so 4 is the first one past the end. The text key
    // below fails on its case.
    EXPECT_EQ(b->values()->Item(Variant::fromI2(4), &none), E_FAIL);
    EXPECT_EQ(b->values()->Item(Variant::fromI2(-1), &none), E_FAIL);
    EXPECT_EQ(b->values()->Item(Variant::fromText(QStringLiteral("caption")), &none), E_FAIL);
}

TEST(ZkPropertyBrowser, AMixedSelectionKeepsWhatAllTypesShare)
{
    Objects labels = objects(labelType(), 1);
    Objects fields = objects(fieldType(), 1);
    auto b = browser();
    // One object of each type. Caption has id 1 and type text in both, so it alone passes the
    // comparison.
    std::vector<IDispatch*> all{labels[0].get(), fields[0].get()};
    ASSERT_EQ(b->SetObjects(all.data(), 2, nullptr), S_OK);
    // Width has another id in the field's type; Font, Style and DataField are not shared.
    EXPECT_EQ(valueNames(b.get()), QStringList{QStringLiteral("Caption")});
    EXPECT_EQ(b->cachedTypes(), 2);
    // The merge leaves the cached lists whole.
    std::vector<IDispatch*> one{labels[0].get()};
    ASSERT_EQ(b->SetObjects(one.data(), 1, nullptr), S_OK);
    // Had the merge removed entries from the label's own list, this would read 1.
    EXPECT_EQ(b->current()->count(), 4);
}

TEST(ZkPropertyBrowser, ObjectsWithoutTypeInformationAndNullEntriesAreIgnored)
{
    Objects labels = objects(labelType(), 1);
    // An empty type pointer makes an object that can give no type information.
    auto blind = ComPtr<FakeObject>::attach(FakeObject::create({}));
    auto b = browser();
    // The unusable entries come first, so the list must be taken from the first object that has a
    // type and not simply from the first entry.
    std::vector<IDispatch*> all{blind.get(), nullptr, labels[0].get()};
    ASSERT_EQ(b->SetObjects(all.data(), 3, nullptr), S_OK);
    EXPECT_EQ(b->values()->count(), 4);
    EXPECT_EQ(b->values()->objectCount(), 1) << "the null entry and the object without a type are not kept";

    std::vector<IDispatch*> nothing{blind.get(), nullptr};
    // A selection with entries but no usable one fails, while the empty selection further down
    // succeeds. In the failing case the earlier values are dropped as well.
    EXPECT_EQ(b->SetObjects(nothing.data(), 2, nullptr), E_FAIL);
    // Starts with a made-up address so that a null result must have been written by the getter.
    IZkPropertyValues* values = reinterpret_cast<IZkPropertyValues*>(0x10);
    EXPECT_EQ(b->get_Values(&values), S_OK);
    EXPECT_EQ(values, nullptr) << "nothing is shown";
    EXPECT_EQ(b->SetObjects(nullptr, 0, nullptr), S_OK);
}

TEST(ZkPropertyBrowser, FontsCompareByTheirAttributes)
{
    const auto t = labelType();
    Objects selected = objects(t, 2);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(10);
    // Two separate objects with the same attributes: their pointers differ, so only a comparison
    // of the attributes can call them equal.
    auto fontA = ComPtr<StdFont>::attach(StdFont::create(arial));
    auto fontB = ComPtr<StdFont>::attach(StdFont::create(arial));
    // The cast picks which of the font's interfaces is stored as the IDispatch pointer.
    selected[0]->values[10] = Variant::fromDispatch(static_cast<IFontDisp*>(fontA.get()));
    selected[1]->values[10] = Variant::fromDispatch(static_cast<IFontDisp*>(fontB.get()));
    auto b = browser();
    auto all = raw(selected);
    ASSERT_EQ(b->SetObjects(all.data(), 2, nullptr), S_OK);
    CZkPropertyValue* font = value(b.get(), QStringLiteral("Font"));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->info()->kind(), ZkKindFont);
    Variant v;
    LONG mixed = -1;
    ASSERT_EQ(font->get_Value(&v), S_OK);
    font->get_Mixed(&mixed);
    EXPECT_EQ(mixed, 0) << "two equal fonts are one value";
    EXPECT_EQ(v.vt, VT_DISPATCH);

    // Changes one font without going through the browser. The next get_Value has to read the
    // objects again to notice it.
    fontB->put_Bold(TRUE);
    ASSERT_EQ(font->get_Value(&v), S_OK);
    font->get_Mixed(&mixed);
    EXPECT_EQ(mixed, 1);
    EXPECT_EQ(v.vt, VT_EMPTY);

    // An empty value clears the object property of every object.
    ASSERT_EQ(font->put_Value(Variant()), S_OK);
    for (const auto& o : selected) {
        ASSERT_FALSE(o->writes.empty());
        EXPECT_EQ(o->writes.back().first, 10);
        EXPECT_EQ(o->writes.back().second.vt, VT_DISPATCH);
        EXPECT_EQ(o->writes.back().second.pdispVal, nullptr);
    }
}

TEST(ZkPropertyBrowser, AFailedWriteIsTheFirstFailureAndEveryObjectIsWritten)
{
    const auto t = labelType();
    Objects selected = objects(t, 3);
    // Two objects refuse Width, so the test can tell the first failure from the last: the texts
    // must name "Object2" and not "Object3".
    selected[1]->failWrite = {5};
    selected[2]->failWrite = {5};
    auto b = browser();
    auto all = raw(selected);
    ASSERT_EQ(b->SetObjects(all.data(), 3, nullptr), S_OK);
    CZkPropertyValue* width = value(b.get(), QStringLiteral("Width"));
    ASSERT_TRUE(width);
    // The result is a failure although the first object accepted the value.
    EXPECT_EQ(width->put_Value(Variant::fromI4(250)), E_INVALIDARG);
    // One write for each object shows that the loop goes on after a failure and does not try
    // again.
    for (const auto& o : selected)
        EXPECT_EQ(o->writes.size(), 1u) << o->name.toStdString();
    // The accepted value stays; nothing is rolled back when a later object refuses.
    EXPECT_EQ(selected[0]->values[5].lVal, 250);
    IZkErrorInfo* error = nullptr;
    ASSERT_EQ(width->GetErrorInfo(&error), S_OK);
    BStr source, text;
    error->get_Source(&source);
    error->get_Description(&text);
    error->Release();
    EXPECT_EQ(source.toQString(), QStringLiteral("Object2")) << "the first failure's texts";
    EXPECT_EQ(text.toQString(), QStringLiteral("Invalid value for 5"));

    // A write that succeeds everywhere answers S_OK and leaves no error texts.
    CZkPropertyValue* caption = value(b.get(), QStringLiteral("Caption"));
    // A successful write must clear the texts the failed one left, or an old message would be
    // shown for a good value.
    EXPECT_EQ(caption->put_Value(Variant::fromText(QStringLiteral("New"))), S_OK);
    ASSERT_EQ(caption->GetErrorInfo(&error), S_OK);
    error->get_Source(&source);
    error->Release();
    EXPECT_TRUE(source.isNull());
}

TEST(ZkPropertyBrowser, APropertyThatCannotBeReadIsLeftOut)
{
    const auto t = labelType();
    Objects selected = objects(t, 2);
    // Only the second object fails to read Style. One failure is enough to leave the property out
    // for the whole selection, and this is decided while SetObjects builds the values.
    selected[1]->failRead = {12};
    auto b = browser();
    auto all = raw(selected);
    ASSERT_EQ(b->SetObjects(all.data(), 2, nullptr), S_OK);
    EXPECT_EQ(valueNames(b.get()), (QStringList{QStringLiteral("Caption"), QStringLiteral("Font"), QStringLiteral("Width")}));

    // A value read after the object began to fail keeps the exception's texts.
    selected[1]->failRead = {1};
    CZkPropertyValue* caption = value(b.get(), QStringLiteral("Caption"));
    Variant v;
    EXPECT_EQ(caption->get_Value(&v), E_ACCESSDENIED);
    IZkErrorInfo* error = nullptr;
    ASSERT_EQ(caption->GetErrorInfo(&error), S_OK);
    BStr text;
    error->get_Description(&text);
    error->Release();
    EXPECT_EQ(text.toQString(), QStringLiteral("Cannot read 1"));
}

TEST(ZkPropertyBrowser, PredefinedStringsMakeTheirOwnKind)
{
    const auto t = labelType();
    Objects selected = objects(t, 1);
    selected[0]->browsing = true;
    // Caption, id 1, gets two pairs of a shown name and the text to be written. Width gets none,
    // and so serves as the counterexample below.
    selected[0]->predefined[1] = {{QStringLiteral("(None)"), Variant::fromText(QString())},
                                  {QStringLiteral("Page number"), Variant::fromText(QStringLiteral("=Page"))}};
    auto b = browser();
    auto all = raw(selected);
    ASSERT_EQ(b->SetObjects(all.data(), 1, nullptr), S_OK);
    CZkPropertyValue* caption = value(b.get(), QStringLiteral("Caption"));
    // The strings change the kind even though the property's type is plain text; Width keeps the
    // kind that follows from its own type.
    EXPECT_EQ(caption->info()->kind(), ZkKindPredefined);
    EXPECT_EQ(value(b.get(), QStringLiteral("Width"))->info()->kind(), ZkKindInteger);
    IZkEnum* strings = nullptr;
    ASSERT_EQ(caption->GetPredefinedStrings(&strings), S_OK);
    // The cast to the class gives access to C++ members that the interface does not offer.
    auto* e = static_cast<CZkEnum*>(strings);
    ASSERT_EQ(e->items()->count(), 2);
    CZkEnumItem* page = e->items()->at(1);
    EXPECT_EQ(page->name(), QStringLiteral("Page number"));
    // An entry keeps three things apart: the shown name, the number that identifies it, here 101
    // for the second entry, and in its data the text that belongs in the property.
    EXPECT_EQ(page->value(), 101);
    EXPECT_EQ(bstrToQString(page->data().bstrVal), QStringLiteral("=Page"));
    strings->Release();
    EXPECT_EQ(value(b.get(), QStringLiteral("Width"))->GetPredefinedStrings(&strings), E_FAIL);
}

TEST(ZkPropertyBrowser, TheSinkIsAdvisedOnEveryObjectAndWithdrawn)
{
    const auto t = labelType();
    Objects selected = objects(t, 2);
    // Lives on the stack and is declared before the browser, so the browser is destroyed first and
    // can still release its references to the sink.
    RecordingSink sink;
    auto b = browser();
    auto all = raw(selected);
    ASSERT_EQ(b->SetObjects(all.data(), 2, &sink), S_OK);
    for (const auto& o : selected)
        EXPECT_EQ(o->notify.sinkCount(), 1);
    // One cookie for each object; a cookie other than 0 means that the connection was made.
    EXPECT_EQ(b->values()->cookies().size(), 2u);
    EXPECT_NE(b->values()->cookies()[0], 0u);
    ASSERT_EQ(value(b.get(), QStringLiteral("Caption"))->put_Value(Variant::fromText(QStringLiteral("X"))), S_OK);
    // A single put_Value writes to both objects, and each reports id 1 by itself.
    EXPECT_EQ(sink.changed, (std::vector<DISPID>{1, 1}));

    // A new selection withdraws the sink from the old objects.
    std::vector<IDispatch*> one{selected[0].get()};
    // The first object is in both selections. Its count must stay at 1: a sink advised again
    // without being withdrawn would make it 2.
    ASSERT_EQ(b->SetObjects(one.data(), 1, &sink), S_OK);
    EXPECT_EQ(selected[0]->notify.sinkCount(), 1);
    EXPECT_EQ(selected[1]->notify.sinkCount(), 0);
    // Destroying the browser has to withdraw the sink just as a new selection does. Afterwards the
    // sink is back to the one reference it started with.
    b.reset();
    EXPECT_EQ(selected[0]->notify.sinkCount(), 0);
    EXPECT_EQ(sink.refs, 1u);
}

namespace {

const CLSID kPageClass = makeGuid(0xC0000001, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);

// A page that records what the frame does with it.
struct PageLog {
    ULONG objects = 0;
    // Starts as an id that no property here uses, so a missing EditProperty call would be noticed.
    DISPID edited = DISPID_UNKNOWN;
    bool activated = false;
    int applied = 0;
};

// The smallest page the frame can work with. It is created by PageFactory with one reference and
// counts its own lifetime. The frame gives it a site and the objects, EditProperty makes it dirty
// and tells the site, and Apply makes it clean again; the log records the steps the test asks
// about.
class FakePage final : public IPropertyPage2 {
public:
    explicit FakePage(PageLog* log)
        : m_log(log)
    {
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IPropertyPage || riid == IID_IPropertyPage2) {
            *ppv = static_cast<IPropertyPage2*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The count is copied first, because the member is gone once the object has been deleted.
        const ULONG r = --m_refs;
        if (r == 0)
            delete this;
        return r;
    }
    HRESULT SetPageSite(IPropertyPageSite* site) override
    {
        // Kept without a reference, so the page does not prolong the site's life. Passing null
        // makes EditProperty skip the notification.
        m_site = site;
        return S_OK;
    }
    HRESULT Activate(HWND, const com::RECT*, BOOL) override
    {
        m_log->activated = true;
        return S_OK;
    }
    HRESULT Deactivate() override { return S_OK; }
    HRESULT GetPageInfo(PROPPAGEINFO* info) override
    {
        // The title is allocated as task memory because under the COM contract the caller of
        // GetPageInfo frees it.
        info->pszTitle = taskString(QStringLiteral("Border"));
        info->size = {200, 120};
        return S_OK;
    }
    HRESULT SetObjects(ULONG count, IUnknown**) override
    {
        // A count of 0 is how a frame takes the objects back. Recording it would wipe out the
        // number the test wants to see.
        if (count)
            m_log->objects = count;
        return S_OK;
    }
    HRESULT Show(UINT) override { return S_OK; }
    HRESULT Move(const com::RECT*) override { return S_OK; }
    HRESULT IsPageDirty() override { return m_dirty ? S_OK : S_FALSE; }
    HRESULT Apply() override
    {
        ++m_log->applied;
        // From here on IsPageDirty answers S_FALSE, so a caller that asks first has no reason to
        // apply a second time.
        m_dirty = false;
        return S_OK;
    }
    HRESULT Help(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(void*) override { return S_FALSE; }
    HRESULT EditProperty(DISPID id) override
    {
        m_log->edited = id;
        // The page changes something at once, as a page that selects the property's field would not.
        m_dirty = true;
        // The site has to be set before EditProperty for the change to be reported; without one
        // the page just becomes dirty.
        if (m_site)
            m_site->OnStatusChange(PROPPAGESTATUS_DIRTY);
        return S_OK;
    }

private:
    // Private, so the object cannot be put on the stack or deleted from outside; Release is the
    // one way to end it.
    ~FakePage() = default;
    ULONG m_refs = 1;
    PageLog* m_log;
    IPropertyPageSite* m_site = nullptr;
    bool m_dirty = false;
};

// Unlike the page, the factory is a local variable of the test, so Release only counts and does
// not delete. The count is public so that the test can check that all references came back.
class PageFactory final : public IClassFactory {
public:
    explicit PageFactory(PageLog* log)
        : m_log(log)
    {
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override
    {
        // The page starts with one reference, the query adds the caller's, and the Release below
        // drops the first. If the interface is not supported, that Release deletes the page and
        // nothing is left behind.
        auto* page = new FakePage(m_log);
        const HRESULT hr = page->QueryInterface(riid, ppv);
        page->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
    ULONG refs = 1;

private:
    PageLog* m_log;
};

} // namespace

class ZkPropertyPages : public testenv::UiTest {};

TEST_F(ZkPropertyPages, ThePropertyPageOpensInTheFrameOnTheMappedPage)
{
    PageLog log;
    PageFactory factory(&log);
    DWORD cookie = 0;
    // The registration keeps a pointer to a local variable, so it has to be revoked before this
    // test returns.
    ASSERT_EQ(CoRegisterClassObject(kPageClass, &factory, &cookie), S_OK);

    const auto t = labelType();
    Objects selected = objects(t, 2);
    for (const auto& o : selected) {
        o->browsing = true;
        // Both objects map Style, id 12, to the same page class, which should give one tab for the
        // two of them. Width stays without a mapping.
        o->pages[12] = kPageClass;
    }
    auto b = browser();
    auto all = raw(selected);
    ASSERT_EQ(b->SetObjects(all.data(), 2, nullptr), S_OK);
    CZkPropertyValue* style = value(b.get(), QStringLiteral("Style"));
    CZkPropertyValue* width = value(b.get(), QStringLiteral("Width"));
    EXPECT_TRUE(style->HasPropertyPage());
    EXPECT_FALSE(width->HasPropertyPage());

    QWidget owner;
    owner.move(300, 200);
    // These are filled while the frame is open, because its widgets are not there to be asked
    // after ShowPropertyPage returns.
    QPoint origin;
    QString title, tab;
    bool applyEnabled = false;
    ui.onModal([&](QDialog& dialog) {
        auto* frame = qobject_cast<PropertyFrame*>(&dialog);
        // Any other dialog is turned away. The variables then keep their start values and the
        // checks below fail instead of the test hanging.
        if (!frame)
            return int(QDialog::Rejected);
        origin = frame->origin();
        title = frame->windowTitle();
        // The tab's text is taken only if there is exactly one, so a wrong number of pages shows
        // up as an empty title.
        tab = frame->tabs()->count() == 1 ? frame->tabs()->tabText(0) : QString();
        // Must be read before the click, as OK applies the page and the page is then no longer
        // dirty.
        applyEnabled = frame->applyButton()->isEnabled();
        frame->okButton()->click();
        return frame->result();
    });
    // Returns once the handler above has closed the frame.
    EXPECT_EQ(style->ShowPropertyPage(&owner), S_OK);
    // The owner's own position, (300, 200), is not added to the origin.
    EXPECT_EQ(origin, QPoint(16, 25));
    EXPECT_EQ(title, QStringLiteral("Style"));
    EXPECT_EQ(tab, QStringLiteral("Border"));
    EXPECT_TRUE(applyEnabled) << "the page said it is dirty";
    EXPECT_TRUE(log.activated);
    EXPECT_EQ(log.objects, 2u);
    // The frame passes on the property's id, so the page knows which property it was opened for.
    EXPECT_EQ(log.edited, 12);
    EXPECT_EQ(log.applied, 1) << "OK applies the dirty page";

    // No page for the property: the mapping's failure is the answer and no frame opens.
    EXPECT_EQ(width->ShowPropertyPage(&owner), E_FAIL);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // Back to the initial reference: neither the registration nor the frame still holds the
    // factory.
    EXPECT_EQ(factory.refs, 1u);
    // A cookie is good for one revocation.
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
}

} // namespace sarvik2
