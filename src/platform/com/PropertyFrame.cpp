/*
 * Builds a modal dialog of property pages and carries their values back to the edited objects. The
 * constructor takes each class id through creation, site, objects, page info and activation, and
 * the destructor undoes this in turn. Pages report changes through one shared Site, which enables
 * Apply; OK and Apply both run applyPages(). The two free functions fill in the parameters, run
 * the dialog and turn its page count and status into a result.
 */
#include "platform/com/PropertyFrame.h"

#include "platform/com/Activation.h"
#include "platform/com/BStr.h"
#include "platform/ui/UiServices.h"
#include "platform/widgets/ScreenFit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace com {

// The frame's side of each page: status changes enable Apply; the locale is the frame's.
class PropertyFrame::Site final : public ComObject<IPropertyPageSite, IID_IPropertyPageSite> {
public:
    explicit Site(PropertyFrame* frame)
        : m_frame(frame)
    {
    }
    HRESULT OnStatusChange(DWORD flags) override
    {
        // After detach() the call still succeeds but does nothing, so a page may report a change
        // late.
        if (m_frame)
            m_frame->statusChanged(flags);
        return S_OK;
    }
    HRESULT GetLocaleID(LCID* lcid) override
    {
        if (!lcid)
            return E_POINTER;
        *lcid = m_frame ? m_frame->m_lcid : 0;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown** unk) override
    {
        if (unk)
            *unk = nullptr;
        return E_NOTIMPL;
    }
    HRESULT TranslateAccelerator(void*) override { return S_FALSE; }
    // A page that keeps the site past the frame reaches nothing.
    void detach() { m_frame = nullptr; }

private:
    ~Site() override = default;
    PropertyFrame* m_frame;
};

PropertyFrame::PropertyFrame(const OCPFIPARAMS& params)
    : QDialog(params.hWndOwner)
    , m_origin(params.x, params.y)
    , m_lcid(params.lcid)
    , m_site(new Site(this))
{
    setWindowTitle(params.lpszCaption ? QString::fromUtf16(params.lpszCaption) : QString());
    m_tabs = new QTabWidget(this);
    m_ok = new QPushButton(tr("OK"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_apply = new QPushButton(tr("Apply"), this);
    m_ok->setDefault(true);
    // Apply waits for a page to report itself dirty; OK works without that.
    m_apply->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &PropertyFrame::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, [this] {
        applyPages();
    });

    // A count without a page array makes no pages.
    for (ULONG i = 0; i < params.cPages && params.lpPages; ++i) {
        IPropertyPage* page = nullptr;
        const HRESULT hr = CoCreateInstance(params.lpPages[i], nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&page));
        if (FAILED(hr) || !page) {
            // Only the first failure is remembered; a class that succeeds without giving a page
            // counts as E_FAIL.
            if (SUCCEEDED(m_status))
                m_status = FAILED(hr) ? hr : E_FAIL;
            continue;
        }
        // Site and objects come before GetPageInfo and Activate, so a page can already use both
        // when it names itself and builds its controls.
        page->SetPageSite(m_site);
        page->SetObjects(params.cObjects, params.lplpUnk);
        PROPPAGEINFO info;
        page->GetPageInfo(&info);
        // The title is copied into a QString before its task memory is freed below.
        const QString title = info.pszTitle ? QString::fromUtf16(info.pszTitle) : QString();
        CoTaskMemFree(info.pszTitle);
        CoTaskMemFree(info.pszDocString);
        CoTaskMemFree(info.pszHelpFile);
        auto* host = new QWidget;
        host->setMinimumSize(info.size.cx, info.size.cy);
        m_tabs->addTab(host, title);
        const RECT rect{0, 0, info.size.cx, info.size.cy};
        page->Activate(host, &rect, TRUE);
        page->Show(SW_SHOW);
        m_pages.push_back({page, host});
    }
    // One page is enough: if the first of two classes fails and the second is made, the status
    // goes back to S_OK.
    if (!m_pages.empty())
        m_status = S_OK;
    // Only the first page that was made is asked to go to the property, and only if it answers
    // IPropertyPage2.
    if (params.dispidInitialProperty != DISPID_UNKNOWN && !m_pages.empty()) {
        IPropertyPage2* page2 = nullptr;
        if (SUCCEEDED(m_pages.front().page->QueryInterface(IID_IPropertyPage2, reinterpret_cast<void**>(&page2)))) {
            page2->EditProperty(params.dispidInitialProperty);
            page2->Release();
        }
    }
    if (params.hWndOwner)
        move(params.hWndOwner->mapToGlobal(m_origin));
    else
        move(m_origin);
}

PropertyFrame::~PropertyFrame()
{
    // The host widgets are children of the dialog and are deleted after this body, so the pages
    // take down their controls while their parents still exist.
    for (const Page& p : m_pages) {
        p.page->Deactivate();
        p.page->SetObjects(0, nullptr);
        p.page->SetPageSite(nullptr);
        p.page->Release();
    }
    // A page may still hold a reference to the site, so the site forgets the frame before the
    // frame gives up its own reference.
    m_site->detach();
    m_site->Release();
}

void PropertyFrame::showEvent(QShowEvent* event)
{
    // Asked for at the middle of the screen, or beside an owner at its edge, the frame would put
    // its buttons out of reach.
    ui::fitToScreen(*this);
    QDialog::showEvent(event);
}

HRESULT PropertyFrame::applyPages()
{
    for (const Page& p : m_pages)
        if (const HRESULT hr = p.page->Apply(); FAILED(hr)) {
            showRefusingPage(p.host);
            return hr;
        }
    // Reached only when every page was applied; after a refusal the button keeps its state.
    m_apply->setEnabled(false);
    return S_OK;
}

void PropertyFrame::showRefusingPage(QWidget* host)
{
    // The page that refused its values is brought to the front with the focus where it put it
    // (the field to mend), instead of in a page that is hidden behind another one.
    m_tabs->setCurrentWidget(host);
    // focusWidget() is the child of the host that last asked for the focus, even while its tab was
    // hidden.
    if (QWidget* field = host->focusWidget(); field && !field->hasFocus())
        field->setFocus(Qt::OtherFocusReason);
}

void PropertyFrame::statusChanged(DWORD flags)
{
    // Other flags leave the button as it is.
    if (flags & PROPPAGESTATUS_DIRTY)
        m_apply->setEnabled(true);
}

void PropertyFrame::okClicked()
{
    // A page that refuses its values keeps the frame open.
    if (SUCCEEDED(applyPages()))
        accept();
}

HRESULT OleCreatePropertyFrameIndirect(const OCPFIPARAMS* params)
{
    if (!params)
        return E_INVALIDARG;
    PropertyFrame frame(*params);
    // Without any page the dialog is not shown. If no creation failed, no page was asked for,
    // which is answered with E_INVALIDARG.
    if (frame.pageCount() == 0)
        return FAILED(frame.status()) ? frame.status() : E_INVALIDARG;
    ui::Ui().execModal(frame);
    return S_OK;
}

HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG cObjects, IUnknown** objects,
                               ULONG cPages, const CLSID* pages, LCID lcid, DWORD, void*)
{
    // The initial property keeps its default DISPID_UNKNOWN, so no page is sent to a property.
    OCPFIPARAMS p;
    p.hWndOwner = owner;
    // The cast brings back negative offsets: 0xFFFFFFF6 becomes -10.
    p.x = int(x);
    p.y = int(y);
    p.lpszCaption = caption;
    p.cObjects = cObjects;
    p.lplpUnk = objects;
    p.cPages = cPages;
    p.lpPages = pages;
    p.lcid = lcid;
    return OleCreatePropertyFrameIndirect(&p);
}

} // namespace com
