/*
 * Provides COM objects for a property page to talk to in tests, and two helpers that make and drop
 * such a page. The Object template carries the counting and the empty IDispatch part; the fakes
 * built on it add getters and setters over public fields, which a test fills beforehand or
 * inspects afterwards. Collections are made anew on request and read their parent's vector
 * directly, so they show its present content. Site is counted too but does not delete itself,
 * since it lives inside a test. A page gets its site right after it is made, and dropPage
 * deactivates it before taking the site away and releasing it.
 */
#pragma once

#include "designer/framework/Geometry.h"
#include "designer/server/EngineInterfaces.h"
#include "designer/server/Server.h"
#include "platform/com/PropertyFrame.h"
#include "platform/com/Variant.h"

#include <QString>
#include <vector>

// The library's rectangle, which the page tests tell from com's by this name.
using SRect = sarvik2::RECT;

// Small stand-ins of the engine's objects and of a property frame's site for the page tests.
namespace pagefakes {

using namespace com;

// Counting and an IDispatch that knows no members, under any interface derived from IDispatch;
// QueryInterface answers IUnknown, IDispatch and the one interface id given.
template <class Interface>
class Object : public Interface {
public:
    // With IID_IDispatch given here the object answers nothing beyond the two basic interfaces.
    explicit Object(const IID& iid)
        : m_iid(iid)
    {
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_iid) {
            *ppv = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        // The count is copied first because the member is gone once the object has deleted itself.
        const ULONG r = --refs;
        if (r == 0)
            delete this;
        return r;
    }
    HRESULT GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
    // Starts at one for whoever called new; that reference must be released or handed on.
    ULONG refs = 1;

protected:
    // Virtual so that the delete in Release runs the concrete fake's destructor, such as Frame's,
    // which lets go of its panes.
    virtual ~Object() = default;

private:
    IID m_iid;
};

class Pane final : public Object<sarvik2::IQnPane> {
public:
    Pane(QString n, VARIANT_BOOL close)
        : Object(IID_IDispatch)
        , name(std::move(n))
        , closeBorder(close)
    {
    }
    HRESULT get_CloseBorder(VARIANT_BOOL* v) override
    {
        // Makes only the getter fail, without touching the output; writing still works and is
        // counted.
        if (unreadable)
            return E_FAIL;
        *v = closeBorder;
        return S_OK;
    }
    HRESULT put_CloseBorder(VARIANT_BOOL v) override
    {
        closeBorder = v;
        // Counts each put, also one that stores the value already there, so a test can tell a
        // needless write from none.
        ++writes;
        return S_OK;
    }
    HRESULT get_Name(BSTR* n) override
    {
        *n = bstrFromQString(name);
        return S_OK;
    }
    QString name;
    VARIANT_BOOL closeBorder;
    int writes = 0;
    bool unreadable = false;
};

// A frame control whose panes are its own collection.
class Frame final : public Object<sarvik2::IQnFrameControl> {
public:
    class Panes final : public Object<sarvik2::IQnPanes> {
    public:
        // Keeps a plain pointer without a reference, so the frame must outlive the collection.
        explicit Panes(Frame* f)
            : Object(IID_IDispatch)
            , frame(f)
        {
        }
        HRESULT get_Item(VARIANT* index, sarvik2::IQnPane** pane) override
        {
            // The index counts from 0 and must be a VT_I4; the paper sizes below want VT_I2
            // instead. Anything else is refused and leaves the output as it was.
            if (!index || index->vt != VT_I4 || index->lVal < 0 || size_t(index->lVal) >= frame->panes.size())
                return E_INVALIDARG;
            *pane = frame->panes[size_t(index->lVal)];
            (*pane)->AddRef();
            return S_OK;
        }
        HRESULT get_Count(SHORT* count) override
        {
            *count = SHORT(frame->panes.size());
            return S_OK;
        }
        Frame* frame;
    };

    Frame()
        : Object(sarvik2::IID_IQnFrameControl)
    {
    }
    ~Frame() override
    {
        // Gives up the frame's own reference; a pane somebody else still holds lives on.
        for (Pane* p : panes)
            p->Release();
    }
    Frame* add(const QString& name, VARIANT_BOOL close)
    {
        // The pane's first reference passes to the vector. Returning the frame lets calls be
        // chained.
        panes.push_back(new Pane(name, close));
        return this;
    }
    HRESULT get_Panes(sarvik2::IQnPanes** out) override
    {
        *out = new Panes(this);
        return S_OK;
    }
    std::vector<Pane*> panes;
};

struct Paper {
    SHORT code;
    QString name;
    float width, height; // portrait
};

// The report's printer: the paper sizes and bins it offers, the paper set on it (each code set
// is recorded).
class FakePrinter final : public Object<sarvik2::IQnPrinter> {
public:
    // A view of the printer's papers that holds a reference to the printer. A collection the page
    // forgets to release therefore shows up as a printer count above one at the end of a test.
    class Sizes final : public Object<sarvik2::IQnPaperSizes> {
    public:
        explicit Sizes(FakePrinter* p)
            : Object(IID_IDispatch)
            , printer(p)
        {
            printer->AddRef();
        }
        ~Sizes() override { printer->Release(); }
        const Paper* at(const VARIANT& index) const
        {
            // Null for an index that is not a VT_I2 or lies outside the list; the getters turn
            // that into E_INVALIDARG.
            if (index.vt != VT_I2 || index.iVal < 0 || size_t(index.iVal) >= printer->papers.size())
                return nullptr;
            return &printer->papers[size_t(index.iVal)];
        }
        HRESULT get_Code(VARIANT index, SHORT* code) override
        {
            const Paper* p = at(index);
            if (!p)
                return E_INVALIDARG;
            *code = p->code;
            return S_OK;
        }
        HRESULT get_Count(SHORT* count) override
        {
            *count = SHORT(printer->papers.size());
            return S_OK;
        }
        HRESULT get_Name(VARIANT index, BSTR* name) override
        {
            const Paper* p = at(index);
            if (!p)
                return E_INVALIDARG;
            *name = bstrFromQString(p->name);
            return S_OK;
        }
        FakePrinter* printer;
    };

    FakePrinter()
        : Object(IID_IDispatch)
    {
    }
    // Null when the code set belongs to no paper in the list; width and height then report 0 with
    // E_FAIL.
    const Paper* current() const
    {
        for (const Paper& p : papers)
            if (p.code == currentCode)
                return &p;
        return nullptr;
    }
    // The paper as printed: exchanged in landscape.
    HRESULT get_PaperWidth(float* twips) override
    {
        // Turning tellsSize off makes only the width fail, the height can still be read, so a page
        // has to cope with half an answer. In orientation 2 Legal has width 20160 and height
        // 12240.
        const Paper* p = tellsSize ? current() : nullptr;
        *twips = p ? (orientation == 2 ? p->height : p->width) : 0;
        return p ? S_OK : E_FAIL;
    }
    HRESULT get_PaperHeight(float* twips) override
    {
        const Paper* p = current();
        *twips = p ? (orientation == 2 ? p->width : p->height) : 0;
        return p ? S_OK : E_FAIL;
    }
    HRESULT get_Orientation(LONG* o) override
    {
        *o = orientation;
        return S_OK;
    }
    HRESULT get_PaperSize(LONG* code) override
    {
        *code = currentCode;
        return S_OK;
    }
    HRESULT put_PaperSize(LONG code) override
    {
        // Every code set is noted, offered or not, so an empty list proves the printer was left
        // alone.
        paperSizesSet.push_back(code);
        currentCode = SHORT(code);
        return S_OK;
    }
    HRESULT get_PaperSizes(sarvik2::IQnPaperSizes** sizes) override
    {
        *sizes = new Sizes(this);
        return S_OK;
    }
    // Builds an array whose lower bound is 1, so item i goes to index i + 1. SafeArrayPutElement
    // copies the variants, which lets the vector go afterwards; the array itself passes to the
    // output variant.
    static void putArray(VARIANT* out, const std::vector<Variant>& items)
    {
        SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 1, ULONG(items.size()));
        for (LONG i = 0; i < LONG(items.size()); ++i) {
            const LONG at = i + 1;
            SafeArrayPutElement(a, &at, &items[size_t(i)]);
        }
        out->vt = VT_ARRAY | VT_VARIANT;
        out->parray = a;
    }
    HRESULT get_BinNames(VARIANT* names) override
    {
        // With the flag off the names come as a plain text while the numbers are still an array,
        // which gives the page a mismatched pair.
        if (!binsAsArrays) {
            *names = Variant::fromText(QStringLiteral("Upper tray"));
            return S_OK;
        }
        std::vector<Variant> items;
        for (const auto& bin : bins)
            items.push_back(Variant::fromText(bin.first));
        putArray(names, items);
        return S_OK;
    }
    HRESULT get_BinNumbers(VARIANT* numbers) override
    {
        std::vector<Variant> items;
        for (const auto& bin : bins)
            items.push_back(Variant::fromI4(bin.second));
        putArray(numbers, items);
        return S_OK;
    }

    // Sizes in twips, 1440 to the inch: Letter's 8.5 inches make 12240.
    std::vector<Paper> papers{{1, "Letter", 12240, 15840}, {5, "Legal", 12240, 20160}, {9, "A4", 11906, 16838}};
    std::vector<std::pair<QString, LONG>> bins{{"Upper tray", 1}, {"Manual feed", 4}};
    bool binsAsArrays = true;
    bool tellsSize = true; // false: the width of the paper set cannot be read
    SHORT currentCode = 1;
    LONG orientation = 1;
    std::vector<LONG> paperSizesSet;
};

// A frame's side of a page: records the status changes and the keys offered to it.
class Site final : public IPropertyPageSite {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IPropertyPageSite) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Deletes nothing at zero, because the site is a member or local of a test.
    ULONG Release() override { return --refs; }
    HRESULT OnStatusChange(DWORD flags) override
    {
        statuses.push_back(flags);
        return S_OK;
    }
    HRESULT GetLocaleID(LCID* lcid) override
    {
        *lcid = 0x0409;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(void*) override
    {
        ++keysOffered;
        // The test sets this answer to decide what the page learns about a key it offered.
        return keyAnswer;
    }
    ULONG refs = 1;
    std::vector<DWORD> statuses;
    int keysOffered = 0;
    HRESULT keyAnswer = S_OK;
};

// A page of the library made by its class through the server, given the site; null when the class
// makes none.
inline IPropertyPage2* makePage(const CLSID& clsid, IPropertyPageSite* site)
{
    IClassFactory* factory = nullptr;
    if (FAILED(::DllGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
        return nullptr;
    IPropertyPage2* page = nullptr;
    // The factory is released whether or not this succeeds, and a failure leaves the page null, so
    // no site is set on it.
    if (FAILED(factory->CreateInstance(nullptr, IID_IPropertyPage2, reinterpret_cast<void**>(&page))))
        page = nullptr;
    factory->Release();
    if (page)
        page->SetPageSite(site);
    return page;
}

// Lets go of a test's page: its dialog and objects, its site, the test's reference.
template <class Page>
void dropPage(Page*& page)
{
    if (!page)
        return;
    // Deactivating comes first, while the site is still set; clearing the pointer at the end makes
    // a second call harmless.
    page->Deactivate();
    page->SetPageSite(nullptr);
    page->Release();
    page = nullptr;
}

} // namespace pagefakes
