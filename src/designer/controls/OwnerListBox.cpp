/*
 * Keeps the entries in a vector and mirrors them row for row in a Qt list widget, which exists
 * only between Create and DestroyWindow. Changes go to the vector first and then to the widget at
 * the same index, with m_filling raised so that they are not reported as the user's selection.
 * Painting runs from the widget to paintItems, which offers each row in the exposed area to the
 * parent as WM_DRAWITEM and falls back to DrawItem and DrawEntry. Mouse and keyboard end in
 * notify, which sends WM_COMMAND to the parent; the handler there may destroy the window, so code
 * after a notification checks again.
 */
#include "designer/controls/OwnerListBox.h"

#include "designer/controls/LightTool.h"

#include <QApplication>
#include <QStyle>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace sarvik2 {

namespace {

// The list window: its rows are drawn by the owner (or by the list itself when the owner does
// not take WM_DRAWITEM), and its button-up reaches the list object.
class OwnerListWidget : public QListWidget {
public:
    OwnerListWidget(ZkOwnerListBox* owner, QWidget* parent)
        : QListWidget(parent)
        , m_owner(owner)
    {
        // Rows share one height, so Qt may measure one of them and reuse the result.
        setUniformItemSizes(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setMouseTracking(false);
    }
    ZkOwnerListBox* m_owner;

protected:
    // The base paintEvent is not called, so Qt's own item drawing doesn't appear. m_owner is null
    // once DestroyWindow has let go of the widget, which then paints nothing until it is deleted.
    void paintEvent(QPaintEvent* e) override
    {
        if (m_owner)
            m_owner->paintItems(viewport(), e->rect());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The owner hears of the button-up first and may delete this widget while handling it. The
        // QPointer turns null in that case, and the base handler must then be skipped.
        QPointer<OwnerListWidget> self(this);
        if (m_owner && e->button() == Qt::LeftButton)
            m_owner->onButtonUp(e->position().toPoint());
        if (self)
            QListWidget::mouseReleaseEvent(e);
    }
};

// Compares by UTF-16 code unit, without locale or case folding, so "B" (0x42) comes before "a"
// (0x61). When one text is the start of the other the shorter is less: "ab" and "abc" agree for
// two units, then 2 < 3 gives -1. A null text is greater than every real one, and two nulls are
// equal.
int compareTexts(BSTR a, BSTR b)
{
    if (!a || !b)
        return a ? -1 : (b ? 1 : 0);
    const UINT na = SysStringLen(a), nb = SysStringLen(b);
    for (UINT i = 0; i < std::min(na, nb); ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return na < nb ? -1 : (na > nb ? 1 : 0);
}

} // namespace

bool AnswerQuery(FMessageEvent* m)
{
    if (m->message != WM_ZKQUERY)
        return false;
    // The answer travels through lParam, which may be null; the message result itself is 0.
    if (m->lParam)
        *reinterpret_cast<int*>(m->lParam) = 1;
    m->result = 0;
    m->accept();
    return true;
}

ZkOwnerListBox::ZkOwnerListBox() = default;

ZkOwnerListBox::~ZkOwnerListBox()
{
    // Entry has no destructor, so whoever removes an entry from the vector has to free its text.
    for (Entry& e : m_entries)
        SysFreeString(e.text);
    m_entries.clear();
    // This also clears the widget's pointer back to this object; the widget outlives it until the
    // event loop deletes it.
    DestroyWindow();
}

QListWidget* ZkOwnerListBox::listWidget() const
{
    // Null when there is no window, which is how the other methods tell whether there is a widget
    // to keep in step.
    return qobject_cast<QListWidget*>(hWnd());
}

BOOL ZkOwnerListBox::Create(DWORD style, const RECT* r, QWidget* parent, UINT id)
{
    // A second Create replaces the window; the new one is filled from the entries, which don't
    // depend on it.
    DestroyWindow();
    m_id = id;
    auto* list = new OwnerListWidget(this, parent);
    list->setObjectName(QString::number(id));
    list->setGeometry(toQRect(*r));
    list->setVerticalScrollBarPolicy(style & WS_VSCROLL ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The extended style wins when both selection bits are set.
    list->setSelectionMode(style & LBS_EXTENDEDSEL   ? QAbstractItemView::ExtendedSelection
                           : style & LBS_MULTIPLESEL ? QAbstractItemView::MultiSelection
                                                     : QAbstractItemView::SingleSelection);
    if (m_font)
        list->setFont(*m_font);
    Subclass(list);
    // A fixed owner-drawn list asks its owner once for the height of its items.
    MEASUREITEMSTRUCT mis{ODT_LISTBOX, id, 0, UINT(r->right - r->left), 0, 0};
    bool handled = false;
    SendWndMessage(parent, WM_MEASUREITEM, id, LPARAM(&mis), &handled);
    // An owner that doesn't take the message leaves the height at 0, so the list measures itself.
    if (!handled)
        MeasureItem(&mis);
    m_itemHeight = int(mis.itemHeight);
    m_filling = true;
    for (const Entry& e : m_entries) {
        auto* item = new QListWidgetItem(list);
        item->setSizeHint(QSize(1, m_itemHeight));
        item->setData(Qt::AccessibleTextRole, QString::fromUtf16(e.text ? e.text : u""));
    }
    m_filling = false;
    // Connected after the rows are in. The m_filling test keeps selection changes made by
    // SetCurSel, SetSel or a row's insertion and removal from reaching the owner.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] {
        if (!m_filling)
            notify(LBN_SELCHANGE);
    });
    // The index may have been set before the window existed. If it lies beyond the last row,
    // SetCurSel selects nothing.
    if (m_selection >= 0)
        SetCurSel(m_selection);
    if (style & WS_VISIBLE)
        list->show();
    return 1;
}

void ZkOwnerListBox::DestroyWindow()
{
    QWidget* w = hWnd();
    if (!w)
        return;
    // OwnerListWidget has no Q_OBJECT of its own, so qobject_cast could not tell it from a plain
    // QListWidget. Clearing m_owner stops later paint and mouse events from calling into this
    // object.
    if (auto* list = dynamic_cast<OwnerListWidget*>(w))
        list->m_owner = nullptr;
    Unsubclass();
    w->hide();
    // The window may be inside one of its own handlers: it goes when they have returned.
    w->deleteLater();
}

BOOL ZkOwnerListBox::AddString(const OLECHAR* text, int data, int* index)
{
    Entry e;
    e.text = text ? SysAllocString(text) : nullptr;
    e.data = data;
    // A failed copy leaves before the vector changes, so the list stays as it was.
    if (text && !e.text) {
        if (index)
            *index = -1;
        return 0;
    }
    int at = int(m_entries.size());
    // Inserting before the first greater text puts equal texts in the order they were added. With
    // "a" and "c" present, "b" is not less than "a" but is less than "c", so it lands at 1. The
    // search relies on the entries being in order already; turning sorting on later does not
    // rearrange them.
    if (m_sorted) {
        for (int i = 0; i < int(m_entries.size()); ++i)
            if (compareTexts(m_entries[size_t(i)].text, e.text) > 0) {
                at = i;
                break;
            }
    }
    m_entries.insert(m_entries.begin() + at, e);
    // The row goes in at the same index as the entry, because paintItems uses the widget's row to
    // index the vector.
    if (QListWidget* list = listWidget()) {
        m_filling = true;
        auto* item = new QListWidgetItem;
        item->setSizeHint(QSize(1, GetItemHeight()));
        item->setData(Qt::AccessibleTextRole, QString::fromUtf16(text ? text : u""));
        list->insertItem(at, item);
        m_filling = false;
    }
    if (index)
        *index = at;
    return 1;
}

BOOL ZkOwnerListBox::DeleteString(int index)
{
    // An index out of range changes nothing and still returns 1.
    if (index < 0 || index >= GetCount())
        return 1;
    SysFreeString(m_entries[size_t(index)].text);
    m_entries.erase(m_entries.begin() + index);
    if (QListWidget* list = listWidget()) {
        m_filling = true;
        // takeItem hands the item over to the caller, who must delete it.
        delete list->takeItem(index);
        m_filling = false;
    }
    return 1;
}

void ZkOwnerListBox::ResetContent()
{
    for (Entry& e : m_entries)
        SysFreeString(e.text);
    m_entries.clear();
    if (QListWidget* list = listWidget()) {
        m_filling = true;
        list->clear();
        m_filling = false;
    }
}

// With a window the widget decides: the current row if it is selected, otherwise the first
// selected item, otherwise -1. In a multiple selection the current row may itself be unselected.
// The result is stored, so it remains the answer after the window has gone.
int ZkOwnerListBox::GetCurSel()
{
    if (QListWidget* list = listWidget()) {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        int row = -1;
        if (list->currentItem() && list->currentItem()->isSelected())
            row = list->currentRow();
        else if (!selected.isEmpty())
            row = list->row(selected.first());
        m_selection = row;
    }
    return m_selection;
}

void ZkOwnerListBox::SetCurSel(int index)
{
    if (QListWidget* list = listWidget()) {
        m_filling = true;
        if (index < 0 || index >= list->count()) {
            // The current row is reset along with the selection, since it is what carries the
            // focus state in paintItems.
            list->clearSelection();
            list->setCurrentRow(-1);
        } else {
            list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            list->scrollToItem(list->item(index));
        }
        m_filling = false;
    }
    // Stored even without a window, for Create to apply.
    m_selection = index;
}

// Index -1 addresses every row. Without a window nothing happens, as only the single selection is
// remembered.
void ZkOwnerListBox::SetSel(int index, BOOL select)
{
    QListWidget* list = listWidget();
    if (!list)
        return;
    m_filling = true;
    for (int i = 0; i < list->count(); ++i)
        if (index == -1 || i == index)
            list->item(i)->setSelected(select != FALSE);
    m_filling = false;
}

void ZkOwnerListBox::SetBitmaps(UINT stripId, UINT maskId)
{
    m_strip = LoadBitmapResource(stripId);
    m_mask = LoadBitmapResource(maskId);
    // A strip raises the smallest row height to 16, so the height is marked unknown and measured
    // again when next asked for.
    m_itemHeight = -1;
}

// The structure is thrown away; the height arrives through m_itemHeight, which MeasureItem sets.
// An override therefore has to call the base method, the member being private.
void ZkOwnerListBox::measure()
{
    MEASUREITEMSTRUCT mis{ODT_LISTBOX, m_id, 0, 0, 0, 0};
    MeasureItem(&mis);
}

int ZkOwnerListBox::GetItemHeight()
{
    if (m_itemHeight < 0)
        measure();
    return m_itemHeight;
}

void ZkOwnerListBox::SetFont(HFONT font)
{
    m_font = std::move(font);
    m_itemHeight = -1;
    if (QListWidget* list = listWidget()) {
        if (m_font)
            list->setFont(*m_font);
        const int h = GetItemHeight();
        // Each row carries its own size hint, so existing rows must be given the new height.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSizeHint(QSize(1, h));
    }
}

// The pointer goes into the vector and is good only until entries are next added or removed.
const ZkOwnerListBox::Entry* ZkOwnerListBox::entry(int index) const
{
    return index >= 0 && index < GetCount() ? &m_entries[size_t(index)] : nullptr;
}

QString ZkOwnerListBox::entryText(int index) const
{
    const Entry* e = entry(index);
    return e && e->text ? QString::fromUtf16(e->text, SysStringLen(e->text)) : QString();
}

BOOL ZkOwnerListBox::ReflectOwnerDraw(unsigned message, WPARAM, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        if (result)
            *result = 1;
        return TRUE;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_COMPAREITEM: {
        const int order = CompareItem(reinterpret_cast<COMPAREITEMSTRUCT*>(lParam));
        if (result)
            *result = order;
        return TRUE;
    }
    // Nothing to free here: the texts belong to the entries and go when those are removed.
    case WM_DELETEITEM:
        return TRUE;
    default:
        return FALSE;
    }
}

void ZkOwnerListBox::MeasureItem(MEASUREITEMSTRUCT* mis)
{
    const QFontMetrics metrics(m_font ? *m_font : QApplication::font());
    m_fontHeight = metrics.height();
    // DrawEntry starts the text 3 pixels down, which leaves 1 below it. A font height of 11 gives
    // 15, raised to 16 when there is a strip.
    m_itemHeight = m_fontHeight + 4;
    if (!m_strip.isNull() && m_itemHeight < 16)
        m_itemHeight = 16;
    if (mis)
        mis->itemHeight = UINT(m_itemHeight);
}

// A widest text of 50 gives 4 + 50 + 2 + 2 = 58 without a strip and 74 with one, before any scroll
// bar. The left offsets 4 and 20 must match those in DrawEntry.
int ZkOwnerListBox::ContentWidth(bool scrolls) const
{
    const QFontMetrics metrics(m_font ? *m_font : QApplication::font());
    int widest = 0;
    for (int i = 0; i < GetCount(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(entryText(i)));
    // As DrawEntry places the text, with as much room after it, and a frame.
    const int textLeft = m_strip.isNull() ? 4 : 20;
    return textLeft + widest + 2 + 2 + (scrolls ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
}

void ZkOwnerListBox::DrawItem(DRAWITEMSTRUCT* dis)
{
    if (!dis || !dis->hDC)
        return;
    if (m_itemHeight < 0)
        measure();
    const HFONT old = dis->hDC->selectFont(m_font ? m_font : std::make_shared<QFont>(QApplication::font()));
    // An itemID of UINT(-1) becomes -1 here, finds no entry and draws nothing.
    const Entry* e = entry(int(dis->itemID));
    if (e && (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)))
        DrawEntry(dis->hDC, e, &dis->rcItem, (dis->itemState & ODS_DISABLED) != 0, (dis->itemState & ODS_FOCUS) != 0,
                  (dis->itemState & ODS_SELECTED) != 0);
    dis->hDC->selectFont(old);
}

int ZkOwnerListBox::CompareItem(COMPAREITEMSTRUCT*)
{
    // Sorting does not come through here; AddString orders the entries with compareTexts.
    return 0;
}

void ZkOwnerListBox::DrawEntry(HDC dc, const Entry* e, const RECT* r, BOOL disabled, BOOL, BOOL selected)
{
    QPainter* p = dc ? dc->painter() : nullptr;
    if (!p || !e || !r)
        return;
    const QRect area = toQRect(*r);
    COLORREF text = disabled ? RGB(0x80, 0x80, 0x80) : GetSysColor(COLOR_WINDOWTEXT);
    p->fillRect(area, fromColorRef(GetSysColor(COLOR_WINDOW)));
    // Selection is applied after the disabled grey, so a selected row in a disabled list still has
    // highlight colours. The focus flag is ignored and no focus mark is drawn.
    if (selected) {
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        p->fillRect(area, fromColorRef(GetSysColor(COLOR_HIGHLIGHT)));
    }
    int textLeft = r->left + 4;
    if (!m_strip.isNull()) {
        const int h = m_itemHeight > 0 ? m_itemHeight : r->bottom - r->top;
        // The entry's data value picks the 16-pixel cell: 3 starts at x = 48. In a row 20 high the
        // image sits (20 - 16) / 2 = 2 pixels down.
        const QPoint at(r->left + 1, r->top + (h - 16) / 2);
        const QRect cell(e->data * 16, 0, 16, 16);
        p->save();
        // The mask clears where the image goes (AND), the image is then laid in (OR).
        if (!m_mask.isNull()) {
            p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            p->drawImage(at, m_mask.convertToFormat(QImage::Format_RGB32), cell);
        }
        // Where the mask is white the background survived the AND, so the strip has to be black
        // there for the OR to keep it. Without a mask the whole cell is painted over the
        // background.
        p->setCompositionMode(m_mask.isNull() ? QPainter::CompositionMode_SourceOver
                                              : QPainter::RasterOp_SourceOrDestination);
        p->drawImage(at, m_strip.convertToFormat(QImage::Format_RGB32), cell);
        p->restore();
        textLeft = r->left + 20;
    }
    p->save();
    p->setPen(fromColorRef(text));
    if (dc->font())
        p->setFont(*dc->font());
    const QFontMetrics metrics(p->font());
    // The text's top at top + 3, as the text-out cell is placed.
    p->drawText(QPoint(textLeft, r->top + 3 + metrics.ascent()),
                QString::fromUtf16(e->text ? e->text : u""));
    p->restore();
}

// The window is looked up again after the send, because the owner may have destroyed it in its
// handler. This object itself must still exist at that point.
bool ZkOwnerListBox::notify(UINT code)
{
    QWidget* list = hWnd();
    if (!list)
        return false;
    SendWndMessage(list->parentWidget(), WM_COMMAND, MAKEWPARAM(m_id, code), LPARAM(list));
    return hWnd() != nullptr;
}

bool ZkOwnerListBox::WindowProc(QObject* target, QEvent* event)
{
    // Library messages end here whether or not they are the query; they don't go on to
    // FWnd::WindowProc.
    if (event->type() == FMessageEvent::eventType()) {
        return AnswerQuery(static_cast<FMessageEvent*>(event));
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            // A list that stays after its owner heard the key leaves Escape to the window around
            // it: in a dialog page it cancels the dialog.
            return !notify(LBN_CANCEL);
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // If accepting closed the list, the key is used up. Otherwise it goes on, so
            // Ctrl+Enter both accepts and selects all.
            if (!notify(LBN_ACCEPT))
                return true;
        }
        const bool selectAll = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_A)
                               && (key->modifiers() & Qt::ControlModifier);
        if (selectAll) {
            if (QListWidget* list = listWidget())
                if (list->selectionMode() != QAbstractItemView::SingleSelection)
                    SetSel(-1, TRUE);
        }
        // Other keys, such as the arrows, are left to the widget's own handling.
        return false;
    }
    return FWnd::WindowProc(target, event);
}

void ZkOwnerListBox::onButtonUp(const QPoint& at)
{
    QWidget* list = hWnd();
    if (!list)
        return;
    auto* view = listWidget();
    const QRect client = view ? view->viewport()->rect() : list->rect();
    // Only the viewport counts as inside. A release below the last row still accepts, while one
    // after dragging out of the list cancels.
    notify(client.contains(at) ? LBN_ACCEPT : LBN_CANCEL);
}

void ZkOwnerListBox::paintItems(QWidget* viewport, const QRect& area)
{
    QListWidget* list = listWidget();
    if (!list)
        return;
    DeviceContext dc(viewport);
    QPainter* p = dc.painter();
    if (!p)
        return;
    // Fills the whole exposed area, including any part below the last row that no item will paint.
    p->fillRect(area, fromColorRef(GetSysColor(COLOR_WINDOW)));
    const bool disabled = !list->isEnabled();
    const bool focused = list->hasFocus();
    for (int row = 0; row < list->count(); ++row) {
        const QRect itemRect = list->visualItemRect(list->item(row)).adjusted(0, 0, 0, 0);
        // Position and height come from the widget, so scrolling is accounted for; the width is
        // stretched to the full viewport.
        const QRect rect(0, itemRect.top(), viewport->width(), itemRect.height());
        if (!rect.intersects(area))
            continue;
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = m_id;
        dis.itemID = UINT(row);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (list->item(row)->isSelected() ? UINT(ODS_SELECTED) : 0u) | (disabled ? UINT(ODS_DISABLED) : 0u)
                        | (focused && list->currentRow() == row ? UINT(ODS_FOCUS) : 0u);
        dis.hwndItem = list;
        // The context lives on this stack frame, so the owner may use it only while handling the
        // message.
        dis.hDC = &dc;
        dis.rcItem = fromQRect(rect);
        dis.itemData = std::uintptr_t(m_entries[size_t(row)].data);
        bool handled = false;
        SendWndMessage(list->parentWidget(), WM_DRAWITEM, m_id, LPARAM(&dis), &handled);
        // A list whose owner does not reflect its drawing draws itself.
        if (!handled)
            DrawItem(&dis);
    }
}

} // namespace sarvik2
