/*
 * Runs the property grid window: an object selector, a view toolbar, a list of property rows and a
 * description pane. A selection container handed in is not read at once; a posted command brings
 * the window procedure to read it, which fills the selector and passes the selected objects on to
 * be shown. Showing them binds the property browser to the objects and turns its values into rows.
 * The list reports edits and clicks back here, and the grid forwards them to its target if it has
 * one. The layout computed on resizing or on new options is kept and used again by painting, so it
 * must be renewed before a repaint.
 */
#include "designer/browser/PropGrid.h"

#include <QWidget> // before the tools, whose drop-downs hold a QPointer<QWidget>

#include "designer/browser/PropEditors.h"
#include "designer/browser/ZkPropertyBrowser.h"
#include "designer/controls/Combobox2.h"
#include "designer/framework/WndMessage.h"
#include "designer/server/Design.h"
#include "designer/server/Module.h"
#include "designer/toolbars/ToolBar.h"
#include "platform/com/PropertyFrame.h"
#include "platform/ui/Faces.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <new>

namespace sarvik2 {

namespace {

constexpr const char* kGridClass = "ZkQnDPropListBox-3B7E414A-655C-4E33-BB46-A121A1958812";
constexpr UINT kViewToolbarId = 7235;
constexpr int kDescriptionHeight = 48;
// Label and mark at once: ShowSelection gives the row this name and ButtonClick recognises it by
// the same text.
const QString kCustomRow = QStringLiteral("(Custom)");
// ObjectName reads this id when an object has no string property called Name.
constexpr DISPID DISPID_NAME_PROPERTY = DISPID(0x80010000);

// The grid's font: 8-point Tahoma, or 9-point MS P Gothic (an installed Japanese face standing
// in for it) under a Japanese interface.
HFONT gridFont()
{
    const int dpi = screenPixelsPerInchY();
    QFont font;
    int points = 8;
    if (japaneseInterface()) {
        points = 9;
        const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
        if (!japanese.isEmpty())
            font.setFamily(japanese.front());
    } else {
        font.setFamily(ui::resolvedFamily(QStringLiteral("Tahoma")));
    }
    // Points become pixels at 72 to the inch; adding 36, half of 72, rounds to the nearest. At 96
    // pixels per inch 8 points give (768 + 36) / 72 = 11, and 9 points give 900 / 72 = 12. The
    // lower bound of 1 is there because Qt accepts only sizes above zero.
    font.setPixelSize(std::max(1, (points * dpi + 36) / 72));
    return std::make_shared<QFont>(font);
}

void fillGrid(QPainter* p, const RECT& r, COLORREF color)
{
    if (p && !IsRectEmpty(r))
        p->fillRect(toQRect(r), fromColorRef(color));
}

void gridFrame(QPainter* p, const RECT& r, COLORREF color)
{
    if (!p || IsRectEmpty(r))
        return;
    const QColor c = fromColorRef(color);
    const QRect q = toQRect(r);
    // QRect's right() and bottom() name the last pixel inside, so the four one-pixel strips lie
    // within the rectangle and not around it.
    p->fillRect(QRect(q.left(), q.top(), q.width(), 1), c);
    p->fillRect(QRect(q.left(), q.bottom(), q.width(), 1), c);
    p->fillRect(QRect(q.left(), q.top(), 1, q.height()), c);
    p->fillRect(QRect(q.right(), q.top(), 1, q.height()), c);
}

} // namespace

// Stacks the parts from the top: selector, toolbar, list, with the description at the bottom. For
// a client of 200 by 300 with every option on and a toolbar 24 high, the border leaves 2,2 to
// 198,298. The selector takes 4 to 24, the toolbar 24 to 48 and the description 250 to 298. The
// list frame gets 50 to 246, and the list one pixel less on each side. Parts switched off keep an
// empty rectangle.
GridLayout LayoutGrid(const RECT& client, bool selector, bool toolbar, bool description, bool border,
                      int toolbarHeight)
{
    GridLayout l{};
    RECT c = client;
    if (border)
        InflateRect(&c, -2, -2);
    LONG contentTop = c.top;
    if (toolbar) {
        const LONG top = c.top + (selector ? 20 : 0) + (border ? 2 : 0);
        l.toolbar = makeRect(c.left, top, c.right, top + toolbarHeight);
        contentTop = l.toolbar.bottom;
    }
    if (selector) {
        // Measured from 0 and not from the client's top, so the client rectangle must start at the
        // origin, as a widget's own rect() does.
        const LONG top = border ? 4 : 0;
        l.selector = makeRect(c.left + 2, top, c.right - 2, top + 20);
        contentTop = std::max(contentTop, l.selector.bottom);
    }
    LONG paneTop = c.bottom;
    if (description) {
        paneTop = c.bottom - kDescriptionHeight;
        // Too little height for the description: its rectangle becomes empty at the bottom edge,
        // and Paint then leaves it out.
        if (paneTop < contentTop)
            paneTop = c.bottom;
        l.description = makeRect(c.left, paneTop, c.right, c.bottom);
    }
    l.listFrame = makeRect(c.left, contentTop + 2, c.right, description ? paneTop - 4 : c.bottom);
    // In a very short window the frame's bottom ends up above its top; Relayout then hides the
    // list window and Paint leaves out the frame.
    l.listShown = l.listFrame.bottom >= l.listFrame.top;
    if (l.listShown) {
        l.list = l.listFrame;
        InflateRect(&l.list, -1, -1);
    }
    return l;
}

// ---- life

CPropGrid::CPropGrid(IPropGridTarget* target)
    : m_target(target)
{
    // Balanced by releaseObject at the end of the destructor.
    addObject();
}

CPropGrid::~CPropGrid()
{
    // Comes first because it ends editing and empties the list, which needs the list and the
    // browser still alive.
    clear();
    if (m_browser)
        m_browser->Release();
    if (m_selector)
        m_selector->Release();
    if (m_toolbar)
        m_toolbar->Release();
    if (m_list)
        m_list->ReleaseList();
    SysFreeString(m_descriptionTitle);
    SysFreeString(m_descriptionText);
    // Must come before the window is deleted: otherwise its destroyed signal would call Release on
    // an object already being destroyed.
    QObject::disconnect(m_windowHold);
    if (QWidget* w = hWnd()) {
        Unsubclass();
        delete w;
    }
    releaseObject();
}

// Makes the grid without a window; Create adds that later and calls the list maker kept here. With
// an empty maker the grid has no list, and the methods that need one fail or do nothing. Null when
// the grid cannot be allocated; a missing browser shows only later, as E_OUTOFMEMORY from
// ShowSelection.
CPropGrid* CPropGrid::create(IPropGridTarget* target, PropListMaker makeList)
{
    auto* grid = new (std::nothrow) CPropGrid(target);
    if (!grid)
        return nullptr;
    grid->m_makeList = std::move(makeList);
    grid->m_browser = CZkPropertyBrowser::create();
    return grid;
}

HRESULT CPropGrid::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = hWnd();
    return S_OK;
}

HRESULT CPropGrid::Create(HWND parent)
{
    if (hWnd())
        return E_FAIL;
    // Made before the children, since createChildren hands the same font to the list.
    m_font = gridFont();
    RegisterClass(kGridClass);
    QWidget* w = FWnd::Create(QString(), QRect(), parent);
    if (!w)
        return E_FAIL;
    // A tab stop: a click on the grid's own parts (the object selector, the description) leaves
    // the focus where it is instead of passing it on to the list.
    w->setFocusPolicy(Qt::TabFocus);
    // Paint fills the whole client area first, so Qt need not clear the background before it.
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    w->setFont(*m_font);
    // The window holds the grid: the last Release cannot pull the object from under it.
    AddRef();
    m_windowHold = QObject::connect(w, &QObject::destroyed, [this] { Release(); });
    if (!createChildren()) {
        Unsubclass();
        delete w; // releases the window's reference
        return E_FAIL;
    }
    w->show();
    // The toolbar was created with an empty rectangle and the selector with a provisional one;
    // this call gives them their real places.
    Relayout();
    return S_OK;
}

// False when a tool, the toolbar window or the list cannot be made. What was made by then stays in
// the members for the destructor to release. Having no list maker is not a failure.
bool CPropGrid::createChildren()
{
    QWidget* w = hWnd();
    m_toolbar = new (std::nothrow) FToolBar();
    m_selector = new (std::nothrow) ZkCombobox2(kGridSelectorId, this);
    if (!m_toolbar || !m_selector)
        return false;
    m_selector->layoutRect() = makeRect(0, 0, 120, 20);
    if (!m_toolbar->CreateToolBar(w, QRect(), kGridToolbarId))
        return false;
    // Clicks on the view buttons come back to this window as commands, where WindowProc turns them
    // into setView calls.
    m_toolbar->setNotifyWindow(w);
    m_toolbar->LoadToolBar(kViewToolbarId);
    // Matches the starting view; from here on setView keeps exactly one of the two view buttons
    // checked.
    m_toolbar->SetToolChecked(kViewAlphabetic, true);
    m_toolbar->setFrameStyle(0);
    m_toolbar->hWnd()->show();

    if (m_makeList) {
        m_list = m_makeList(w, kGridListId);
        if (!m_list)
            return false;
        // The list reports to the grid and not to the target directly, so the grid can act on a
        // change or a button click before passing it on.
        m_list->SetOwner(this);
        m_list->SetListFont(m_font);
    }
    return true;
}

// The caller needs a reference of its own: deleting the window releases the one it held, and
// m_font is still touched afterwards.
HRESULT CPropGrid::Destroy()
{
    clear();
    if (m_browser) {
        m_browser->Release();
        m_browser = nullptr;
    }
    if (QWidget* w = hWnd()) {
        // The window's own reference goes with it.
        delete w;
    }
    m_font.reset();
    return S_OK;
}

// m_objects, m_objectNames and the selector's entries run in parallel, one index meaning the same
// object in each, so they are emptied together.
void CPropGrid::releaseObjects()
{
    for (IDispatch* o : m_objects)
        o->Release();
    m_objects.clear();
    m_objectNames.clear();
    if (m_selector)
        m_selector->ResetContent();
}

// Ends editing while the rows and their objects still exist, then drops rows, container and
// objects. Released pointers are nulled and the vectors emptied, so the destructor's call after
// Destroy finds nothing left to release.
void CPropGrid::clear()
{
    EndEdit();
    if (m_list)
        m_list->Clear();
    if (m_container) {
        m_container->Release();
        m_container = nullptr;
    }
    for (IDispatch* o : m_selected)
        o->Release();
    m_selected.clear();
    releaseObjects();
    SelectionChanged(nullptr, nullptr);
    m_hasSelection = false;
}

// ---- the selection

HRESULT CPropGrid::SetSelectionContainer(IUnknown* container)
{
    if (!container)
        return E_FAIL;
    // The selector empties at once, while the rows of the previous selection stay until the posted
    // refresh.
    releaseObjects();
    ISelectionContainer* taken = nullptr;
    const HRESULT hr = container->QueryInterface(IID_ISelectionContainer, reinterpret_cast<void**>(&taken));
    // The caller hands its reference over with the call.
    container->Release();
    if (m_container)
        m_container->Release();
    // A container without the interface leaves the grid with none; the refresh still posted then
    // ends in RefreshFromContainer's E_FAIL.
    m_container = SUCCEEDED(hr) ? taken : nullptr;
    // The container is read only when the message arrives, not inside the caller's call. Several
    // calls before that lead to one refresh: the first message clears the flag and the later ones
    // find it cleared.
    m_refreshPending = true;
    PostWndMessage(hWnd(), WM_COMMAND, kGridRefreshCommand);
    return hr;
}

// Tries the property called Name, which counts only if it is a string, then the fixed id with its
// value converted to a string, then falls back on "Object". A numeric Name, for example, is passed
// over in favour of the second step.
QString CPropGrid::ObjectName(IDispatch* object)
{
    if (!object)
        return QStringLiteral("Object");
    // A writable array, because GetIDsOfNames takes pointers to non-const characters.
    OLECHAR name[] = u"Name";
    LPOLESTR names[] = {name};
    DISPID id = DISPID_UNKNOWN;
    DISPPARAMS none;
    Variant result;
    if (SUCCEEDED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))
        && SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                                    nullptr))
        && result.vt == VT_BSTR)
        return bstrToQString(result.bstrVal);
    // Drops a non-string value that the first call may have left before the variant is used for
    // the second.
    result = Variant();
    if (SUCCEEDED(object->Invoke(DISPID_NAME_PROPERTY, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                 &result, nullptr, nullptr))) {
        Variant text;
        if (SUCCEEDED(VariantChangeType(&text, &result, 0, VT_BSTR)))
            return bstrToQString(text.bstrVal);
    }
    return QStringLiteral("Object");
}

namespace {

// The objects of the container that `flags` selects, with one reference each.
HRESULT containerObjects(ISelectionContainer* container, DWORD flags, std::vector<IUnknown*>* out)
{
    ULONG count = 0;
    HRESULT hr = container->CountObjects(flags, &count);
    if (FAILED(hr))
        return E_FAIL;
    // Starting from nulls lets the callers skip entries the container did not fill in.
    out->assign(count, nullptr);
    // With a count of zero GetObjects is not called, and the result is success with an empty
    // vector.
    if (count && FAILED(container->GetObjects(flags, count, out->data())))
        return E_FAIL;
    return S_OK;
}

} // namespace

// Reads the container twice: every object for the selector, then the selected ones for the rows.
// If the first reading fails, the old object list stays; if the second fails, the selector is
// already new while the rows are not. Objects without IDispatch are left out of both.
HRESULT CPropGrid::RefreshFromContainer()
{
    if (!m_container)
        return E_FAIL;
    std::vector<IUnknown*> all;
    if (FAILED(containerObjects(m_container, GETOBJS_ALL, &all)))
        return E_FAIL;
    releaseObjects();
    for (IUnknown* u : all) {
        IDispatch* object = nullptr;
        if (u && SUCCEEDED(u->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object))) && object) {
            const QString name = ObjectName(object);
            // The size before the push_back is the index this object is about to get in m_objects,
            // which chooseObject later looks up.
            m_selector->AddString(reinterpret_cast<const OLECHAR*>(name.utf16()), int(m_objects.size()));
            m_objects.push_back(object);
            m_objectNames.push_back(name);
        }
        if (u)
            u->Release();
    }
    std::vector<IUnknown*> selected;
    if (FAILED(containerObjects(m_container, GETOBJS_SELECTED, &selected)))
        return E_FAIL;
    std::vector<IDispatch*> shown;
    for (IUnknown* u : selected) {
        IDispatch* object = nullptr;
        if (u && SUCCEEDED(u->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object))) && object)
            shown.push_back(object);
        if (u)
            u->Release();
    }
    // ShowSelection takes its own references, so those gathered here are released whatever it
    // returns.
    const HRESULT hr = ShowSelection(shown.data(), int(shown.size()));
    for (IDispatch* o : shown)
        o->Release();
    return hr;
}

// Replaces the rows with the properties of the given objects. The references passed in stay the
// caller's. A count of zero only empties the list and the description, and still succeeds.
HRESULT CPropGrid::ShowSelection(IDispatch* const* objects, int count)
{
    if (!m_list)
        return E_OUTOFMEMORY;
    m_list->Clear();
    // No row is selected any more, so no property is described.
    SelectionChanged(nullptr, nullptr);
    if (count <= 0)
        return S_OK;
    if (!m_browser)
        return E_OUTOFMEMORY;
    m_hasSelection = true;

    // Stays -1 for several objects or for one not in the selector. The match compares IDispatch
    // pointers, so it relies on an object handing out the same pointer each time.
    int item = -1;
    if (count == 1)
        for (std::size_t i = 0; i < m_objects.size(); ++i)
            if (m_objects[i] == objects[0])
                item = int(i);
    m_selector->SetCurSel(item);

    // The new references come before the old ones go: an object in both selections could otherwise
    // be destroyed in between.
    for (int i = 0; i < count; ++i)
        objects[i]->AddRef();
    for (IDispatch* o : m_selected)
        o->Release();
    m_selected.assign(objects, objects + count);

    // Changes the browser notices go to the list's sink, the same one PropertyChanged uses.
    HRESULT hr = m_browser->SetObjects(m_selected.data(), SHORT(count), m_list->NotifySink());
    if (FAILED(hr))
        return hr;
    CZkPropertyValues* values = m_browser->values();
    const int n = values ? values->count() : 0;
    CPropNodes* root = m_list->Root();

    // Gives up the creation reference after appending, so the row lives on through the root's
    // collection.
    auto addRow = [root](CPropNode* row) {
        root->append(row);
        row->Release();
    };
    // A single object that offers at least one property page gets an extra row ahead of its
    // properties. No property value is attached to it, which is how ButtonClick tells it from a
    // real property.
    if (n > 0 && count == 1) {
        ComPtr<ISpecifyPropertyPages> pages;
        CAUUID ids;
        if (SUCCEEDED(objects[0]->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages))) && pages
            && SUCCEEDED(pages->GetPages(&ids))) {
            const bool any = ids.cElems > 0;
            // Only the number of pages matters here; the array belongs to the caller and is freed
            // even when the count is zero.
            CoTaskMemFree(ids.pElems);
            if (any) {
                if (CPropNode* custom = CPropNode::create()) {
                    BStr name(kCustomRow);
                    custom->put_Name(name.get());
                    custom->put_Type(PNT_READONLY | PNT_BUTTON);
                    addRow(custom);
                }
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        CZkPropertyValue* value = values->at(i);
        CZkPropertyInfo* info = value->info();
        CPropNode* row = CPropNode::create();
        if (!row || !info)
            break;
        // Both id and name must match: a property with this id but another name keeps its own
        // name.
        if (info->dispId() == DISPID_NAME_PROPERTY && info->name() == QLatin1String("Name")) {
            BStr name(QStringLiteral("(Name)"));
            row->put_Name(name.get());
        } else {
            row->put_Name(info->nameKey());
        }
        row->put_Category(info->categoryKey());
        row->setValue(value->cachedValue());
        // The button is added to whatever editor the kind calls for, so a property with its own
        // page can still be edited in the row.
        row->put_Type(PropEditors::rowTypeOfKind(info->kind()) | (value->HasPropertyPage() ? PNT_BUTTON : 0));
        BStr description(info->description());
        row->put_Description(description.get());
        // ButtonClick later reaches the property's page through this link.
        row->setPropertyValue(value);
        addRow(row);
    }
    // One rebuild for the whole selection.
    m_list->RowsChanged();
    return S_OK;
}

// The rows change first, then the container learns of the choice, and the target last. An index
// outside the list, such as -1, is ignored.
void CPropGrid::chooseObject(int index)
{
    if (index < 0 || index >= int(m_objects.size()))
        return;
    IDispatch* object = m_objects[std::size_t(index)];
    object->AddRef(); // the selection shown is replaced while the object is in use
    ShowSelection(&object, 1);
    if (m_container) {
        IUnknown* one = object;
        m_container->SelectObjects(1, &one, 0);
    }
    if (m_target)
        m_target->ObjectSelected(object);
    object->Release();
}

// ---- IZkPropBrowser

HRESULT CPropGrid::IsEditing(BOOL* editing)
{
    if (!editing)
        return E_POINTER;
    *editing = m_list && m_list->Editing() ? TRUE : FALSE;
    return S_OK;
}

HRESULT CPropGrid::EndEdit()
{
    if (m_list)
        m_list->EndEdit();
    return S_OK;
}

// Each call sets all four options: a part whose bit is missing is switched off, not left as it
// was.
HRESULT CPropGrid::SetOptions(LONG flags)
{
    m_showSelector = flags & PGO_SELECTOR;
    if (m_selector)
        m_selector->SetVisible(m_showSelector);
    m_showToolbar = flags & PGO_TOOLBAR;
    if (m_toolbar && m_toolbar->hWnd())
        m_toolbar->hWnd()->setVisible(m_showToolbar);
    m_showDescription = flags & PGO_DESCRIPTION;
    m_border = flags & PGO_BORDER;
    Relayout();
    if (QWidget* w = hWnd())
        w->update();
    return S_OK;
}

HRESULT CPropGrid::GetNodes(IPropNodes** nodes)
{
    if (!nodes)
        return E_POINTER;
    *nodes = nullptr;
    if (!m_list)
        return E_FAIL;
    CPropNodes* root = m_list->Root();
    // The caller gets a reference of its own and must release it.
    root->AddRef();
    *nodes = root;
    return S_OK;
}

HRESULT CPropGrid::CreateNode(IPropNode** node)
{
    if (!node)
        return E_POINTER;
    *node = CPropNode::create();
    return *node ? S_OK : E_OUTOFMEMORY;
}

HRESULT CPropGrid::AddNode(IPropNode* node)
{
    if (!m_list)
        return E_FAIL;
    return m_list->Root()->Add(node);
}

HRESULT CPropGrid::Refresh(LONG)
{
    if (m_list) {
        // repaint() draws at once, unlike update(), so the rows are drawn before the editor is
        // activated.
        if (QWidget* w = m_list->ListWindow())
            w->repaint();
        m_list->ActivateEditor();
    }
    return S_OK;
}

HRESULT CPropGrid::SetSorted(BOOL sorted)
{
    if (m_list)
        m_list->SetSorted(sorted != FALSE);
    return S_OK;
}

HRESULT CPropGrid::PropertyChanged(DISPID dispId)
{
    if (m_list)
        m_list->NotifySink()->OnChanged(dispId);
    return S_OK;
}

HRESULT CPropGrid::TranslateAccelerator(QKeyEvent* message)
{
    return m_list ? m_list->TranslateAccelerator(message) : E_FAIL;
}

// ---- IPropSheetTarget

HRESULT CPropGrid::BeforeChange(IPropNode* node, VARIANT* newValue, VARIANT_BOOL* cancel)
{
    // Without a target the answer is 0, which is S_OK, and `cancel` keeps the value the caller
    // gave it.
    return m_target ? m_target->BeforeChange(node, newValue, cancel) : 0;
}

HRESULT CPropGrid::AfterChange(IPropNode* node)
{
    // Runs before the target hears of the change, so the selector already shows a new name by
    // then.
    refreshObjectNames();
    return m_target ? m_target->AfterChange(node) : 0;
}

void CPropGrid::refreshObjectNames()
{
    // A change may have renamed an object: the selector shows the names as they are now.
    if (!m_selector)
        return;
    std::vector<QString> names;
    for (IDispatch* o : m_objects)
        names.push_back(ObjectName(o));
    // Equal names leave the selector untouched, without a reset.
    if (names == m_objectNames)
        return;
    // The objects and their order are the same, so the index taken before the reset still points
    // to the same object after it.
    const int current = m_selector->GetCurSel();
    m_selector->ResetContent();
    for (std::size_t i = 0; i < names.size(); ++i)
        m_selector->AddString(reinterpret_cast<const OLECHAR*>(names[i].utf16()), int(i));
    m_selector->SetCurSel(current);
    m_objectNames = std::move(names);
}

// Opens the page that belongs to the row, then tells the target in either case. While nothing is
// selected no page opens, and the click only goes to the target.
HRESULT CPropGrid::ButtonClick(IPropNode* node)
{
    CPropNode* row = CPropNode::from(node);
    if (m_hasSelection && row) {
        if (row->name() == kCustomRow && !row->propertyValue()) {
            if (m_selected.size() == 1)
                showCustomPages();
        } else if (CZkPropertyValue* value = row->propertyValue(); value && value->HasPropertyPage()) {
            value->ShowPropertyPage(hWnd());
        }
    }
    return m_target ? m_target->ButtonClick(node) : 0;
}

// Shows the object's own pages in a modal frame. Needs a non-empty m_selected; ButtonClick calls
// it only for exactly one object.
void CPropGrid::showCustomPages()
{
    IDispatch* object = m_selected.front();
    ComPtr<ISpecifyPropertyPages> pages;
    if (FAILED(object->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages))) || !pages)
        return;
    CAUUID ids;
    if (FAILED(pages->GetPages(&ids)))
        return;
    // Used when there is no primary screen. The frame is placed at half the screen's width and
    // height: 512, 384 with these figures.
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen())
        screen = s->geometry();
    if (m_target)
        m_target->ModalState(TRUE);
    IUnknown* one = object;
    // Returns only when the frame is closed. Its result is not looked at, so the target is always
    // told that the modal state has ended.
    OleCreatePropertyFrame(hWnd(), UINT(screen.width() / 2), UINT(screen.height() / 2), u"Properties", 1, &one,
                           ids.cElems, ids.pElems, LOCALE_SYSTEM_DEFAULT, 0, nullptr);
    if (m_target)
        m_target->ModalState(FALSE);
    // The frame reads the page ids while it is open, so they are freed only now.
    CoTaskMemFree(ids.pElems);
}

HRESULT CPropGrid::GetDisplayText(IPropNode* node, VARIANT* value, BSTR* text)
{
    // The target's result is dropped and 0 returned; without a target `text` stays as the caller
    // passed it.
    if (m_target)
        m_target->GetDisplayText(node, value, text);
    return 0;
}

HRESULT CPropGrid::BeforeDropDown(IPropNode* node)
{
    if (m_target)
        m_target->BeforeDropDown(node);
    return 0;
}

// Keeps the strings for the next Paint, which draws neither of them while the title is null. Only
// the description's area is repainted.
HRESULT CPropGrid::SelectionChanged(BSTR name, BSTR description)
{
    zkStore(&m_descriptionTitle, name);
    zkStore(&m_descriptionText, description);
    if (m_showDescription)
        if (QWidget* w = hWnd())
            w->update(toQRect(m_layout.description));
    return 0;
}

HRESULT CPropGrid::Activate(BOOL active)
{
    return m_target ? m_target->Activate(active) : 0;
}

HRESULT CPropGrid::GetPrinterDC(HDC* dc)
{
    return m_target ? m_target->GetPrinterDC(dc) : 0;
}

// ---- window

BOOL CPropGrid::InvalidateRect(const RECT* r, BOOL)
{
    QWidget* w = hWnd();
    if (!w)
        return 0;
    if (r)
        w->update(toQRect(*r));
    else
        w->update();
    return 1;
}

// Recomputes m_layout and moves the parts to it. The toolbar and the list are windows and get a
// geometry; the selector gets only a rectangle, in which Paint draws it.
void CPropGrid::Relayout()
{
    QWidget* w = hWnd();
    if (!w)
        return;
    const int toolbarHeight = m_toolbar ? int(m_toolbar->GetPreferredSize().cy) : 0;
    m_layout = LayoutGrid(fromQRect(w->rect()), m_showSelector, m_showToolbar, m_showDescription, m_border,
                          toolbarHeight);
    if (m_toolbar && m_toolbar->hWnd())
        m_toolbar->hWnd()->setGeometry(toQRect(m_layout.toolbar));
    if (m_selector)
        m_selector->layoutRect() = m_layout.selector;
    if (m_list && m_list->ListWindow()) {
        m_list->ListWindow()->setVisible(m_layout.listShown);
        if (m_layout.listShown)
            m_list->ListWindow()->setGeometry(toQRect(m_layout.list));
    }
}

void CPropGrid::setView(bool categorised)
{
    // The two buttons act as a pair: checking one unchecks the other, in step with the list's
    // grouping.
    if (m_toolbar) {
        m_toolbar->SetToolChecked(kViewCategorised, categorised);
        m_toolbar->SetToolChecked(kViewAlphabetic, !categorised);
    }
    if (m_list)
        m_list->SetCategorised(categorised);
}

void CPropGrid::OnToolEvent(ILightTool* tool, int code, int value, int)
{
    if (tool == m_selector && code == TOOL_SELCHANGE)
        chooseObject(value);
}

void CPropGrid::Paint(HDC dc)
{
    QPainter* p = dc->painter();
    QWidget* w = hWnd();
    if (!p || !w)
        return;
    RECT client = fromQRect(w->rect());
    // The background goes first, since everything after it is drawn on top.
    fillGrid(p, client, GetSysColor(COLOR_BTNFACE));
    if (m_border) {
        Draw3DFrame(dc, &client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        InflateRect(&client, -1, -1);
    }
    if (m_selector && m_showSelector) {
        const RECT r = m_layout.selector;
        m_selector->Draw(dc, &r);
    }
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    if (m_showDescription && !IsRectEmpty(m_layout.description)) {
        gridFrame(p, m_layout.description, shadow);
        if (m_descriptionTitle) {
            RECT inner = m_layout.description;
            InflateRect(&inner, -2, -2);
            // A copy, because m_font is shared with the list and must not turn bold itself.
            QFont bold = m_font ? *m_font : w->font();
            bold.setBold(true);
            p->setPen(fromColorRef(GetSysColor(COLOR_BTNTEXT)));
            p->setFont(bold);
            const QRect titleArea = toQRect(inner);
            const QString title = descriptionTitle();
            // The wrapped title is measured to find where the text may start. bottom() is the
            // title's last row, so if that is 264 the text starts at 267, leaving two rows free.
            const QRect titleBox = p->boundingRect(titleArea, Qt::TextWordWrap, title);
            p->drawText(titleArea, Qt::TextWordWrap, title);
            p->setFont(m_font ? *m_font : w->font());
            const QRect textArea(QPoint(inner.left + 4, titleBox.bottom() + 1 + 2), QPoint(inner.right - 2 - 1, inner.bottom - 2 - 1));
            p->drawText(textArea, Qt::TextWordWrap, descriptionText());
        }
    }
    if (m_layout.listShown)
        gridFrame(p, m_layout.listFrame, shadow);
}

// True means the event ends here, false lets it go on to its normal handling; Resize returns false
// so that the widget still sees it.
bool CPropGrid::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (!w || target != w)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        Relayout();
        return false;
    case QEvent::Paint: {
        DeviceContext dc(w);
        Paint(&dc);
        return true;
    }
    case QEvent::FocusIn:
        if (m_list && m_list->ListWindow())
            m_list->ListWindow()->setFocus();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A key the list leaves unused comes back up to its parent, this window: it goes on upwards
        // then, instead of back down to the list.
        if (m_list && m_list->ListWindow() && !m_forwardingKey) {
            // sendEvent runs to its end before returning, so the flag covers exactly the time in
            // which an unused key can come back.
            m_forwardingKey = true;
            QCoreApplication::sendEvent(m_list->ListWindow(), event);
            m_forwardingKey = false;
            return event->isAccepted();
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The selector's rectangle is in this window's coordinates, so the position needs no
        // conversion.
        const POINT pt = fromQPoint(mouse->position().toPoint());
        if (!m_selector || !m_showSelector || !PtInRect(m_selector->rect(), pt))
            return false;
        // A click the selector's own window had first and left unused comes up here: it is not
        // passed to the selector a second time.
        if (QWidget* own = m_selector->hWnd(); own && own->isVisible() && w->childAt(mouse->position().toPoint()) == own)
            return true;
        if (event->type() == QEvent::MouseButtonPress) {
            SetFocusTool(m_selector, nullptr, -1);
            m_selector->OnLButtonDown(mouseKeys(*mouse), &pt);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            m_selector->OnLButtonDblClk(mouseKeys(*mouse), &pt);
        } else {
            m_selector->OnLButtonUp(mouseKeys(*mouse), &pt);
        }
        return true;
    }
    default:
        break;
    }
    if (event->type() == FMessageEvent::eventType()) {
        auto* m = static_cast<FMessageEvent*>(event);
        if (m->message != WM_COMMAND)
            return false;
        // The command id is the low 16 bits; a wParam of 0x00011234 would give 0x1234.
        switch (int(m->wParam & 0xFFFF)) {
        case kViewCategorised:
            setView(true);
            break;
        case kViewAlphabetic:
            setView(false);
            break;
        case kGridRefreshCommand:
            if (m_refreshPending) {
                // Cleared before the refresh: a container set while it runs raises the flag again,
                // and its own message is then honoured.
                m_refreshPending = false;
                RefreshFromContainer();
            }
            break;
        default:
            break;
        }
        // Commands with other ids also end here.
        return true;
    }
    return false;
}

} // namespace sarvik2
