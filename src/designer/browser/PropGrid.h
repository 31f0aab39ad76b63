#pragma once

#include "designer/browser/IZkPropBrowser.h"
#include "designer/browser/PropGridTarget.h"
#include "designer/browser/PropNode.h"
#include "designer/controls/LightTool.h"
#include "designer/framework/Wnd.h"
#include "platform/com/Connection.h"
#include "platform/com/PropertyBrowsing.h"

#include <QMetaObject>
#include <functional>
#include <vector>

// The property window the designer embeds: an object selector, the view toolbar, the property
// list and a description pane, over the properties the selected objects share. The designer gets
// it as IZkPropBrowser, gives it a selection container and hears of edits through its
// IPropGridTarget.
namespace sarvik2 {

// Child ids and commands of the grid window.
enum : int {
    kGridToolbarId = 200,
    kGridListId = 201,
    kGridSelectorId = 203,
    kGridRefreshCommand = 204,
    kViewCategorised = 40004,
    kViewAlphabetic = 40005,
};

// Where the parts of the grid lie in its client rectangle; an empty rectangle for a part not shown.
struct GridLayout {
    RECT toolbar;
    RECT selector;
    RECT description;
    RECT listFrame;
    RECT list; // the frame inset by 1; empty when the list is hidden
    bool listShown;
};
GridLayout LayoutGrid(const RECT& client, bool selector, bool toolbar, bool description, bool border,
                      int toolbarHeight);

class CZkPropertyBrowser;
class FToolBar;
class ZkCombobox2;

// What the grid asks of its property list window (child 201).
class IPropList {
public:
    virtual QWidget* ListWindow() = 0;
    virtual void SetOwner(IPropSheetTarget* owner) = 0;
    virtual void SetListFont(HFONT font) = 0;
    virtual void SetCategorised(bool categorised) = 0;
    virtual bool Categorised() = 0;
    // Ends editing, empties the rows and releases their editors.
    virtual void Clear() = 0;
    // The sink the property values are advised to.
    virtual IPropertyNotifySink* NotifySink() = 0;
    virtual CPropNodes* Root() = 0;
    // The root collection changed: the rows are made again, collapsed.
    virtual void RowsChanged() = 0;
    virtual void ActivateEditor() = 0;
    virtual void SetSorted(bool sorted) = 0;
    virtual HRESULT TranslateAccelerator(QKeyEvent* message) = 0;
    // Whether an editor of the list has the focus; ending that.
    virtual bool Editing() = 0;
    virtual void EndEdit() = 0;
    // The grid is done with the list.
    virtual void ReleaseList() = 0;

protected:
    ~IPropList() = default;
};
// Makes the list window as child `id` of the grid window; null when it cannot be made.
using PropListMaker = std::function<IPropList*(QWidget* parent, int id)>;
// The library's property list window (CPropSheet) as the grid's list.
IPropList* MakePropSheetList(QWidget* parent, int id);

class CPropGrid final : public IToolHost,
                        public FWnd,
                        public IPropSheetTarget,
                        public ComObject<IZkPropBrowser, IID_IZkPropBrowser> {
public:
    // Null when out of memory. The target is not counted; the list comes from `makeList`.
    static CPropGrid* create(IPropGridTarget* target, PropListMaker makeList = {});

    HRESULT GetWindow(HWND* window) override;
    HRESULT Create(HWND parent) override;
    HRESULT Destroy() override;
    // Takes over the caller's reference to the container, which it hands over with the call.
    HRESULT SetSelectionContainer(IUnknown* container) override;
    HRESULT IsEditing(BOOL* editing) override;
    HRESULT EndEdit() override;
    HRESULT SetOptions(LONG flags) override;
    HRESULT GetNodes(IPropNodes** nodes) override;
    HRESULT CreateNode(IPropNode** node) override;
    HRESULT AddNode(IPropNode* node) override;
    HRESULT Refresh(LONG ignored) override;
    HRESULT SetSorted(BOOL sorted) override;
    HRESULT PropertyChanged(DISPID dispId) override;
    HRESULT TranslateAccelerator(QKeyEvent* message) override;

    // IPropSheetTarget: forwarded to the target, except the selection's name and description.
    HRESULT BeforeChange(IPropNode* node, VARIANT* newValue, VARIANT_BOOL* cancel) override;
    HRESULT AfterChange(IPropNode* node) override;
    HRESULT ButtonClick(IPropNode* node) override;
    HRESULT GetDisplayText(IPropNode* node, VARIANT* value, BSTR* text) override;
    HRESULT BeforeDropDown(IPropNode* node) override;
    HRESULT SelectionChanged(BSTR name, BSTR description) override;
    HRESULT Activate(BOOL active) override;
    HRESULT GetPrinterDC(HDC* dc) override;

    // IToolHost, for the object selector.
    BOOL InvalidateRect(const RECT* r, BOOL erase) override;
    void Relayout() override;
    QWidget* GetHwnd() override { return hWnd(); }
    void OnToolEvent(ILightTool* tool, int code, int value, int extra) override;
    void DrawImage(HDC, const RECT*, int, int) override {}
    void GetImageSize(SIZE* size, int) override { *size = SIZE{0, 0}; }

    bool WindowProc(QObject* target, QEvent* event) override;

    // The selection container's objects read again and the shared properties shown.
    HRESULT RefreshFromContainer();
    // Shows the properties of these objects.
    HRESULT ShowSelection(IDispatch* const* objects, int count);
    // Paints the grid (not the list, which paints itself).
    void Paint(HDC dc);

    IPropList* list() const { return m_list; }
    FToolBar* toolbar() const { return m_toolbar; }
    ZkCombobox2* selector() const { return m_selector; }
    const GridLayout& layout() const { return m_layout; }
    int objectCount() const { return int(m_objects.size()); }
    int selectedCount() const { return int(m_selected.size()); }
    QString descriptionTitle() const { return bstrToQString(m_descriptionTitle); }
    QString descriptionText() const { return bstrToQString(m_descriptionText); }
    bool refreshPending() const { return m_refreshPending; }
    ISelectionContainer* container() const { return m_container; }
    // The name the selector shows for an object.
    static QString ObjectName(IDispatch* object);

private:
    explicit CPropGrid(IPropGridTarget* target);
    ~CPropGrid() override;
    bool createChildren();
    void clear();
    void releaseObjects();
    // Shows each object under its name as it is now, when one of them changed.
    void refreshObjectNames();
    void setView(bool categorised);
    void chooseObject(int index);
    void showCustomPages();

    IPropGridTarget* m_target;
    ISelectionContainer* m_container = nullptr;
    FToolBar* m_toolbar = nullptr;
    ZkCombobox2* m_selector = nullptr;
    IPropList* m_list = nullptr;
    PropListMaker m_makeList;
    CZkPropertyBrowser* m_browser = nullptr;
    HFONT m_font;
    bool m_border = true;
    bool m_showDescription = true;
    bool m_showToolbar = true;
    bool m_showSelector = true;
    bool m_refreshPending = false;
    bool m_forwardingKey = false;
    bool m_hasSelection = false;
    BSTR m_descriptionTitle = nullptr;
    BSTR m_descriptionText = nullptr;
    std::vector<IDispatch*> m_objects;  // every object of the container, one reference each
    std::vector<QString> m_objectNames; // their names as the selector shows them
    std::vector<IDispatch*> m_selected; // the objects shown, one reference each
    GridLayout m_layout{};
    QMetaObject::Connection m_windowHold;
};

} // namespace sarvik2
