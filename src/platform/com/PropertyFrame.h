#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/Geometry.h"
#include "platform/com/Handles.h"

#include <QDialog>
#include <vector>

class QPushButton;
class QTabWidget;

// Property pages and the frame that shows them. A page (IPropertyPage, IPropertyPage2 when it can
// go to one property) is made by class id (CoCreateInstance), given a page site, the objects it
// edits, and a parent window to build its controls in. `PropertyFrame` is the frame: a dialog
// with one tab per page class, OK, Cancel and Apply; OK and Apply apply every page in its order,
// up to one that refuses its values; Cancel applies nothing. It runs modally through
// UiServices::execModal, so tests drive it. It opens at the place asked for, moved onto the
// screen where it would reach beyond it; only a frame taller than the screen is made smaller
// (ui::fitToScreen). It offers no help button and does not pass keys on to the pages
// (TranslateAccelerator).
namespace com {

inline constexpr IID IID_IPropertyPage2 = makeGuid(0x01E44665, 0x24AC, 0x101B, 0x84, 0xED, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13);

inline constexpr DWORD PROPPAGESTATUS_DIRTY = 0x1;
inline constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x2;
inline constexpr DWORD PROPPAGESTATUS_CLEAN = 0x4;

inline constexpr UINT SW_HIDE = 0;
inline constexpr UINT SW_SHOW = 5;

// Texts in task memory; the frame frees them.
struct PROPPAGEINFO {
    ULONG cb = sizeof(PROPPAGEINFO);
    LPOLESTR pszTitle = nullptr;
    SIZE size;
    LPOLESTR pszDocString = nullptr;
    LPOLESTR pszHelpFile = nullptr;
    DWORD dwHelpContext = 0;
};

// Slots: IUnknown, OnStatusChange, GetLocaleID, GetPageContainer, TranslateAccelerator.
class IPropertyPageSite : public IUnknown {
public:
    virtual HRESULT OnStatusChange(DWORD dwFlags) = 0;
    virtual HRESULT GetLocaleID(LCID* pLocaleID) = 0;
    virtual HRESULT GetPageContainer(IUnknown** ppUnk) = 0;
    virtual HRESULT TranslateAccelerator(void* pMsg) = 0;
};

// Slots: IUnknown, SetPageSite, Activate, Deactivate, GetPageInfo, SetObjects, Show, Move,
// IsPageDirty, Apply, Help, TranslateAccelerator.
class IPropertyPage : public IUnknown {
public:
    virtual HRESULT SetPageSite(IPropertyPageSite* pPageSite) = 0;
    virtual HRESULT Activate(HWND hWndParent, const RECT* pRect, BOOL bModal) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* pPageInfo) = 0;
    virtual HRESULT SetObjects(ULONG cObjects, IUnknown** ppUnk) = 0;
    virtual HRESULT Show(UINT nCmdShow) = 0;
    virtual HRESULT Move(const RECT* pRect) = 0;
    // S_OK when dirty, S_FALSE when not.
    virtual HRESULT IsPageDirty() = 0;
    virtual HRESULT Apply() = 0;
    virtual HRESULT Help(LPCOLESTR pszHelpDir) = 0;
    virtual HRESULT TranslateAccelerator(void* pMsg) = 0;
};

// Slots: IPropertyPage, EditProperty.
class IPropertyPage2 : public IPropertyPage {
public:
    virtual HRESULT EditProperty(DISPID dispID) = 0;
};

struct OCPFIPARAMS {
    ULONG cbStructSize = sizeof(OCPFIPARAMS);
    HWND hWndOwner = nullptr;
    int x = 0; // relative to the owner window
    int y = 0;
    LPCOLESTR lpszCaption = nullptr;
    ULONG cObjects = 0;
    IUnknown** lplpUnk = nullptr;
    ULONG cPages = 0;
    const CLSID* lpPages = nullptr;
    LCID lcid = 0;
    DISPID dispidInitialProperty = DISPID_UNKNOWN;
};

class PropertyFrame : public QDialog {
    Q_OBJECT
public:
    // Makes the pages (a class that cannot be made gets no tab) and lays out the dialog.
    explicit PropertyFrame(const OCPFIPARAMS& params);
    ~PropertyFrame() override;

    // S_OK, or the failure of the first page that could not be made.
    HRESULT status() const { return m_status; }
    // The place asked for, relative to the owner window.
    QPoint origin() const { return m_origin; }
    int pageCount() const { return int(m_pages.size()); }
    IPropertyPage* page(int index) const { return m_pages.at(size_t(index)).page; }
    QTabWidget* tabs() const { return m_tabs; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* applyButton() const { return m_apply; }

    // Applies the pages in their order until one refuses its values: its failure is the answer, its
    // page comes to the front, and the pages after it are not applied (Cancel then leaves them
    // unwritten). A page that says it is not dirty is applied too: what it shows is confirmed as it
    // is now (a data control runs its query again); a page that must write nothing untouched
    // keeps to that itself.
    HRESULT applyPages();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Site;
    struct Page {
        IPropertyPage* page;
        QWidget* host;
    };
    void statusChanged(DWORD flags);
    void okClicked();
    void showRefusingPage(QWidget* host);

    HRESULT m_status = S_OK;
    QPoint m_origin;
    LCID m_lcid;
    Site* m_site = nullptr;
    std::vector<Page> m_pages;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
};

// Shows the frame modally (UiServices::execModal). S_OK after OK or Cancel; E_INVALIDARG without
// parameters; the failure of making the pages when not one page could be made.
HRESULT OleCreatePropertyFrameIndirect(const OCPFIPARAMS* params);
HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG cObjects, IUnknown** objects,
                               ULONG cPages, const CLSID* pages, LCID lcid, DWORD reserved, void* reserved2);

} // namespace com
