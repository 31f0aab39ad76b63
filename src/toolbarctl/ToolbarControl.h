#pragma once

#include "platform/com/Connection.h"
#include "toolbarctl/Layout.h"
#include "toolbarctl/ToolbarInterfaces.h"

#include <QPointer>
#include <QWidget>
#include <QStringList>

#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;
class QWidgetAction;

// The library's one export, through which the designer creates the control (looked up by name).
extern "C" __attribute__((visibility("default"))) com::HRESULT DllGetClassObject(const com::CLSID& rclsid,
                                                                                 const com::IID& riid, void** ppv);

// The control's objects: the control with its window and event point, its bands, their tools.
// Bands and tools keep a plain pointer to the control, cleared when the control goes, so that a
// band or tool a client still holds answers E_FAIL instead of reaching a control that is gone.
namespace toolbarctl {

class Band;
class Tool;
class ToolbarControl;
class ControlWindow;

// A flag as a VARIANT_BOOL.
inline VARIANT_BOOL vb(bool v)
{
    return v ? VARIANT_TRUE : VARIANT_FALSE;
}

// What every object of the control shares: a plain reference count, QueryInterface for IUnknown,
// IDispatch and the object's own interface (`own`, when it has one), and no type information.
template <class I>
class ControlObject : public I {
public:
    explicit ControlObject(const IID* own = nullptr) : m_own(own) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = riid == IID_IUnknown || riid == IID_IDispatch || (m_own && riid == *m_own) ? static_cast<I*>(this) : nullptr;
        if (!*ppv)
            return E_NOINTERFACE;
        this->AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG r = --m_refs;
        if (r == 0)
            delete this;
        return r;
    }
    HRESULT GetTypeInfoCount(UINT* n) override
    {
        if (n)
            *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

protected:
    virtual ~ControlObject() = default;

private:
    ULONG m_refs = 1;
    const IID* m_own;
};

// The event point: dispatch sinks, each held with one reference.
class EventPoint final : public IConnectionPoint {
public:
    explicit EventPoint(ToolbarControl* control) : m_control(control) {}
    ~EventPoint() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetConnectionInterface(IID* pIID) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    HRESULT Unadvise(DWORD dwCookie) override;
    HRESULT EnumConnections(IUnknown** ppEnum) override;

    // Arguments in the order of the event; they are handed to the sinks reversed.
    void fire(DISPID id, std::vector<Variant> args);

private:
    struct Sink {
        DWORD cookie;
        IDispatch* sink;
    };
    ToolbarControl* m_control;
    std::vector<Sink> m_sinks;
    DWORD m_nextCookie = 1;
};

class ToolList final : public ControlObject<IToolList> {
public:
    explicit ToolList(Tool* tool);
    ~ToolList() override;
    HRESULT AddItem(BSTR text) override;
    HRESULT Clear() override;

private:
    Tool* m_tool;
};

class Tool final : public ControlObject<ITool> {
public:
    // A tool of a band (band set) or the control's tool of that id (band null).
    Tool(ToolbarControl* control, Band* band, const ToolRecord& record);


    HRESULT get_ToolID(LONG* id) override;
    HRESULT put_Description(const OLECHAR* text) override;
    HRESULT get_Enabled(VARIANT_BOOL* enabled) override;
    HRESULT put_Enabled(VARIANT_BOOL enabled) override;
    HRESULT get_Checked(VARIANT_BOOL* checked) override;
    HRESULT put_Checked(VARIANT_BOOL checked) override;
    HRESULT put_Caption(BSTR caption) override;
    HRESULT put_Style(LONG style) override;
    HRESULT get_ControlType(LONG* kind) override;
    HRESULT put_ControlType(LONG kind) override;
    HRESULT put_Custom(IUnknown* custom) override;
    HRESULT put_Width(LONG pixels) override;
    HRESULT put_Height(LONG pixels) override;
    HRESULT put_SubBand(BSTR band) override;
    HRESULT get_Text(BSTR* text) override;
    HRESULT put_Text(BSTR text) override;
    HRESULT get_ListIndex(SHORT* index) override;
    HRESULT put_ListIndex(SHORT index) override;
    HRESULT get_List(IToolList** list) override;
    HRESULT get_Visible(VARIANT_BOOL* visible) override;
    HRESULT put_Visible(VARIANT_BOOL visible) override;
    HRESULT put_hWndHosted(HWND window) override;
    HRESULT get_TagVariant(VARIANT* tag) override;
    HRESULT put_TagVariant(VARIANT tag) override;

    const ToolRecord& record() const { return m_record; }
    ToolRecord& record() { return m_record; }
    ICustomTool2* custom() const { return m_custom; }
    QWidget* hosted() const { return m_hosted; }
    SHORT listIndex() const { return m_listIndex; }
    Band* band() const { return m_band; }
    ToolbarControl* control() const { return m_control; }
    LONG style() const { return m_style; }
    const QString& subBand() const { return m_subBand; }
    // Drops the sub-band down at a screen point, the tool's bottom left corner.
    void dropSubBand(const QPoint& at);
    // The record as a layout keeps it (the tag only when it is a whole number).
    ToolRecord saved() const;
    void forget();
    // What a person did: a click, the arrow part, a list choice, committed text.
    void clicked();
    void arrowPressed();
    void listChosen(int index, const QString& text);
    void textCommitted(const QString& text);

private:
    ~Tool() override;
    // Applies a change to this tool and, for the control's tool of an id, to every band tool of it.
    template <class F>
    void change(F f);

    ToolbarControl* m_control;
    Band* m_band;
    ToolRecord m_record;
    ICustomTool2* m_custom = nullptr;
    QPointer<QWidget> m_hosted;
    SHORT m_listIndex = -1;
    Variant m_tag;
    LONG m_style = 0;
    QString m_subBand;
    friend class ToolList;
};

// A tool collection: a band's, or the control's tools by id.
class Tools final : public ControlObject<ITools> {
public:
    Tools(ToolbarControl* control, Band* band);

    HRESULT get_Item(VARIANT* index, ITool** tool) override;
    HRESULT get_Count(SHORT* count) override;
    HRESULT Add(LONG id, const OLECHAR* name, ITool** tool) override;
    HRESULT Remove(VARIANT* index) override;
    HRESULT RemoveAll() override;
    HRESULT get_ItemById(LONG id, ITool** tool) override;

private:
    ~Tools() override;
    std::vector<Tool*>* list() const;

    ToolbarControl* m_control; // one reference
    Band* m_band;              // one reference, or null
};

class Band final : public ControlObject<IBand> {
public:
    Band(ToolbarControl* control, const BandRecord& record);


    HRESULT put_Caption(BSTR caption) override;
    HRESULT get_Flags(LONG* flags) override;
    HRESULT put_Flags(LONG flags) override;
    HRESULT get_Audience(LONG* audience) override;
    HRESULT put_DockingArea(LONG area) override;
    HRESULT put_DockWidth(LONG twips) override;
    HRESULT get_Type(LONG* kind) override;
    HRESULT put_Type(LONG kind) override;
    HRESULT get_Visible(VARIANT_BOOL* visible) override;
    HRESULT put_Visible(VARIANT_BOOL visible) override;
    HRESULT put_FloatWidth(LONG twips) override;
    HRESULT put_Vertical(VARIANT_BOOL vertical) override;
    HRESULT get_Tools(ITools** tools) override;
    HRESULT put_Rows(LONG rows) override;
    HRESULT put_GrabHandleStyle(LONG style) override;
    HRESULT get_Name(BSTR* name) override;
    HRESULT PopupMenu(VARIANT flags, VARIANT x, VARIANT y) override;
    HRESULT Refresh() override;
    HRESULT put_FitWindow(VARIANT_BOOL fit) override;
    HRESULT put_AllowCustomize(VARIANT_BOOL allow) override;

    const BandRecord& record() const { return m_record; }
    // Shown docked in the control window: visible, and neither a pop-up band nor one that only
    // drops down.
    bool docked() const;
    // A person may move it by its grab handle: it has one, allows changes and docks.
    bool movable() const;
    // The row of the layout the band stands in (at the left: its column).
    void setRow(LONG row) { m_record.row = row; }
    bool allowsCustomize() const { return m_allowCustomize; }
    std::vector<Tool*>& tools() { return m_tools; }
    ToolbarControl* control() const { return m_control; }
    // The band's tool bar in the control window; made on first use.
    QToolBar* toolBar();
    // Rebuilds the tool bar's contents from the tools.
    void rebuild();
    void rebuildNow();
    // Takes the hosted windows out of the tool bar, so that they outlive it.
    void releaseHosted();
    // A vertical band's columns of tools (1 at first); the control sets them to fit its height.
    int columns() const { return m_columns; }
    void setColumns(int columns);
    // The height of the band with its tools in that many columns.
    int heightInColumns(int columns);
    BandRecord saved() const;
    void forget();

private:
    ~Band() override;
    void changed();
    // The drop-down's grid of the band's faces: a click on one sets *picked to its tool and
    // closes the menu. The faces' own entries of the menu are hidden.
    QWidgetAction* faceGrid(QMenu& menu, const std::vector<std::pair<QAction*, Tool*>>& entries, Tool** picked) const;

    ToolbarControl* m_control;
    BandRecord m_record;
    std::vector<Tool*> m_tools;
    QPointer<QToolBar> m_bar;
    LONG m_dockingArea = 0;
    LONG m_grabHandleStyle = 1;
    bool m_allowCustomize = true;
    int m_columns = 1;
};

class Bands final : public ControlObject<IBands> {
public:
    explicit Bands(ToolbarControl* control);
    HRESULT get_Item(VARIANT* index, IBand** band) override;
    HRESULT get_Count(SHORT* count) override;
    HRESULT Add(const OLECHAR* name, IBand** band) override;

private:
    ~Bands() override;
    ToolbarControl* m_control;
};

class ToolbarControl final : public IToolbarControl, public IToolbarWindow, public IConnectionPointContainer {
public:
    static ToolbarControl* create();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* n) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    HRESULT get_Bands(IBands** bands) override;
    HRESULT get_Tools(ITools** tools) override;
    HRESULT get_Font(IUnknown** font) override;
    HRESULT RecalcLayout() override;
    HRESULT CommitEdit() override;
    HRESULT SaveLayoutChanges(LONG reserved, const OLECHAR* path, LONG what, LONG options) override;
    HRESULT LoadLayoutChanges(LONG reserved, VARIANT* source, LONG options) override;
    HRESULT OnSysColorChanged() override;
    HRESULT put_UseOwner(VARIANT_BOOL use) override;
    HRESULT put_AutoSize(LONG mode) override;
    HRESULT put_ClientWindow(HWND client) override;

    HRESULT put_Owner(HWND owner) override;
    HRESULT Update() override;
    HRESULT DestroyWindow() override;
    HRESULT get_hWnd(HWND* window) override;

    HRESULT EnumConnectionPoints(IUnknown** ppEnum) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

    std::vector<Band*>& bands() { return m_bands; }
    std::vector<Tool*>& masters() { return m_masters; }
    QMainWindow* window();
    QWidget* owner() const { return m_owner; }
    EventPoint& events() { return m_events; }
    // The control's tool of an id, made from the record when there is none yet.
    Tool* masterFor(const ToolRecord& record);
    Tool* findMaster(LONG id) const;
    // The band tools of an id, every band.
    std::vector<Tool*> toolsWithId(LONG id) const;
    // Asks the clients for the default toolbars.
    void requestReset();
    // After a person let go of a band: where the docked bands now stand (their rows, their order
    // in a row, their order down the side) becomes the layout's, which a save keeps.
    void keepMovedBands();
    // The rows of docked bands wrap anew at the window's width.
    void wrapBands();
    // The least width of the window with its bands wrapped as far as they go: its widest docked
    // band beside the bands docked at its left.
    int narrowestWidth() const;
    // The least height of the window with its rows as they stand and the bands at its left in as
    // many columns as they may take.
    int lowestHeight() const;

private:
    ToolbarControl();
    ~ToolbarControl() override;
    void clear();
    // The bands shown docked, by their rows.
    std::vector<Band*> dockedBands() const;
    // The width the rows of bands may take.
    int bandRoom() const;
    // Per docked band, whether it starts a row of its own: at a row of the layout, or where the
    // row would grow wider than `room`.
    std::vector<bool> rowBreaks(const std::vector<Band*>& docked, int room) const;
    void placeBands(const std::vector<Band*>& docked, const std::vector<bool>& breaks);
    // The height the rows of docked bands take, broken as given.
    int topRowsHeight(const std::vector<Band*>& docked, const std::vector<bool>& breaks) const;
    // The height left to the bands at the window's left side below those rows.
    int leftHeight(const std::vector<Band*>& docked, const std::vector<bool>& breaks) const;
    // Sets the columns of the bands at the left side so that they fit that height.
    void fitColumns(const std::vector<Band*>& docked, int height);

    ULONG m_refs = 1;
    std::vector<Band*> m_bands;
    std::vector<Tool*> m_masters;
    EventPoint m_events{this};
    QPointer<ControlWindow> m_window;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_client;
    bool m_useOwner = false;
    LONG m_autoSize = 0;
    // Where the docked bands' rows were broken last.
    std::vector<bool> m_breaks;
};

} // namespace toolbarctl
