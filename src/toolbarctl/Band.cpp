/*
 * Turns a band record and its tools into a Qt tool bar or a drop-down menu, behind COM-style
 * interfaces. Setters store the new value and then take one of two paths: rebuild() refills the
 * bar's contents, while changed() asks the control to lay out its bands again. Rebuilding is put
 * off to the next turn of the event loop, because a tool's click may be what set it off. Windows
 * hosted by a tool are only lent to the bar and must be taken out before its widgets are deleted.
 * Event handlers may drop a band or cut it off from its control, hence the references held around
 * calls and the repeated tests of m_control.
 */
#include "toolbarctl/ToolWidgets.h"

#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

#include <memory>

namespace toolbarctl {

namespace {

// A whole number from an optional VARIANT argument; nothing when it was left out.
bool optionalNumber(const VARIANT& v, LONG* out)
{
    // An argument left out of an automation call arrives as VT_ERROR, an uninitialised one as
    // VT_EMPTY. On a false return, here or after a failed conversion, the output is left
    // untouched.
    if (v.vt == VT_ERROR || v.vt == VT_EMPTY)
        return false;
    Variant n;
    if (FAILED(VariantChangeType(&n, &v, 0, VT_I4)))
        return false;
    *out = n.lVal;
    return true;
}

// Lies across the direction of the band: tools stacked in a vertical band are parted by a
// horizontal line.
QWidget* separatorWidget(bool vertical)
{
    auto* line = new QFrame;
    line->setFrameShape(vertical ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Makes the widget that stands for one tool in the bar. New widgets have no parent yet; the grid
// in rebuildNow takes them over. Null comes back only for a window tool that hosts nothing, and
// the caller then leaves it out of the grid.
QWidget* toolWidget(Tool* tool, bool vertical)
{
    const ToolRecord& r = tool->record();
    switch (r.type) {
    case kToolSeparator:
        return separatorWidget(vertical);
    case kToolComboWindow:
    case kToolWindow:
        // A hosted window keeps the width its tool gives it, else the size it came with.
        if (QWidget* w = tool->hosted()) {
            // A plain widget without a layout has no valid size hint and could be squeezed to
            // nothing in the grid, so its present size becomes the minimum. The height below is
            // treated the same way, whatever the tool says about the width.
            if (r.width > 0)
                w->setFixedWidth(r.width);
            else if (!w->sizeHint().isValid())
                w->setMinimumWidth(w->width());
            if (!w->sizeHint().isValid())
                w->setMinimumHeight(w->height());
            return w;
        }
        return nullptr;
    case kToolCombo: {
        auto* box = new QComboBox;
        box->setEditable(true);
        box->addItems(r.list);
        box->setCurrentIndex(tool->listIndex());
        // Must follow setCurrentIndex, which puts the chosen item's text into the edit field; the
        // text of the record is the one to show.
        box->setEditText(r.text);
        box->setEnabled(r.enabled);
        box->setObjectName(QStringLiteral("tool%1").arg(r.id));
        if (r.width > 0)
            box->setFixedWidth(r.width);
        // The handlers below hold a bare pointer to the tool, so the box keeps a reference until
        // it is destroyed. Without it, a tool removed while its box still exists would leave them
        // dangling.
        tool->AddRef();
        QObject::connect(box, &QObject::destroyed, [tool] { tool->Release(); });
        // activated comes only from a person's choice, so filling the box above does not report
        // one, and choosing the same item again still does.
        QObject::connect(box, &QComboBox::activated, box,
                         [tool, box](int index) { tool->listChosen(index, box->itemText(index)); });
        // editingFinished also comes when the field merely loses the focus; the comparison keeps
        // an unchanged text from being committed.
        QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box, [tool, box] {
            if (box->currentText() != tool->record().text)
                tool->textCommitted(box->currentText());
        });
        return box;
    }
    case kToolEdit: {
        auto* edit = new QLineEdit(r.text);
        edit->setEnabled(r.enabled);
        edit->setObjectName(QStringLiteral("tool%1").arg(r.id));
        if (r.width > 0)
            edit->setFixedWidth(r.width);
        // As with the combo box, the reference lasts as long as the widget whose handlers use the
        // tool.
        tool->AddRef();
        QObject::connect(edit, &QObject::destroyed, [tool] { tool->Release(); });
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [tool, edit] {
            if (edit->text() != tool->record().text)
                tool->textCommitted(edit->text());
        });
        return edit;
    }
    default:
        return new ToolFace(tool);
    }
}

} // namespace

// Builds the grid of buttons that replaces the list entries in a drop-down. The result belongs to
// the menu, but `picked` belongs to the caller and must outlive the time the menu is open, since a
// click writes through it.
QWidgetAction* Band::faceGrid(QMenu& menu, const std::vector<std::pair<QAction*, Tool*>>& entries, Tool** picked) const
{
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    std::vector<std::pair<QAction*, Tool*>> shown;
    for (const auto& entry : entries)
        if (entry.second->record().visible)
            shown.push_back(entry);
    // As wide as the band floats (15 twips a pixel), else in the rows it has docked.
    QSize face;
    for (const auto& [action, tool] : shown)
        face = face.expandedTo(customSize(tool));
    const int count = int(shown.size());
    int columns = 0;
    // Twips come first: a floatWidth of 1500 is 100 pixels, and faces 16 wide take 16 + 2 + 1 = 19
    // each, which gives 5 columns. Otherwise the rows decide, rounded up: 10 faces in 3 rows need
    // (10 + 2) / 3 = 4 columns. With neither, the grid is roughly square.
    if (m_record.floatWidth > 0)
        columns = int(m_record.floatWidth / 15) / std::max(1, face.width() + 2 + layout->spacing());
    else if (m_record.rows > 1)
        columns = (count + int(m_record.rows) - 1) / int(m_record.rows);
    else
        columns = int(std::ceil(std::sqrt(double(count))));
    // At least one column keeps the division and remainder below valid, and the inner maximum
    // keeps the upper bound from falling below the lower one when no face is shown.
    columns = std::clamp(columns, 1, std::max(1, count));
    for (int i = 0; i < count; ++i) {
        QAction* action = shown[std::size_t(i)].first;
        Tool* tool = shown[std::size_t(i)].second;
        auto* button = new QToolButton(grid);
        button->setObjectName(action->objectName());
        button->setAutoRaise(true);
        button->setIcon(action->icon());
        button->setIconSize(customSize(tool));
        button->setToolTip(action->toolTip());
        button->setEnabled(tool->record().enabled);
        button->setCheckable(action->isCheckable());
        button->setChecked(action->isChecked());
        // The button now stands for the entry, so its line in the menu is hidden; the action
        // itself stays in the caller's list.
        action->setVisible(false);
        // A button inside a widget action does not make the menu return an action, so the tool is
        // noted separately. It is set before the menu closes, because closing lets the waiting
        // caller go on.
        QObject::connect(button, &QToolButton::clicked, &menu, [&menu, picked, tool] {
            *picked = tool;
            menu.close();
        });
        layout->addWidget(button, i / columns, i % columns);
    }
    auto* action = new QWidgetAction(&menu);
    // The action takes ownership of the grid and is itself a child of the menu, so both go with
    // it.
    action->setDefaultWidget(grid);
    return action;
}

Band::Band(ToolbarControl* control, const BandRecord& record)
    : ControlObject(&IID_IBand)
    , m_control(control)
    , m_record(record)
{
    // The tool records live on in the Tool objects from here; saved() collects them again. Keeping
    // the copies would leave two states that drift apart.
    m_record.tools.clear();
    for (const ToolRecord& t : record.tools) {
        m_tools.push_back(new Tool(control, this, t));
        if (t.type != kToolSeparator)
            control->masterFor(t);
    }
}

Band::~Band()
{
    // The hosted windows are found through the tools: they go back before the tools go.
    releaseHosted();
    // Combo and edit widgets go with the bar and give back the references they took on their
    // tools; the band's own references follow below.
    delete m_bar;
    for (Tool* t : m_tools) {
        // Someone else may hold a reference and keep the tool alive beyond the band, so it is told
        // before it is released.
        t->forget();
        t->Release();
    }
}

// Cuts the band off from its control while others may still hold references to it. The hosted
// windows must go back first, since releaseHosted needs m_control to find their new parent.
// Afterwards get_Tools and PopupMenu answer E_FAIL, and changed() does nothing.
void Band::forget()
{
    releaseHosted();
    delete m_bar;
    m_control = nullptr;
}

void Band::changed()
{
    if (m_control)
        m_control->RecalcLayout();
}

HRESULT Band::put_Caption(BSTR caption)
{
    m_record.caption = bstrToQString(caption);
    if (m_bar)
        m_bar->setWindowTitle(m_record.caption);
    // The caption can also be the bar's tool tip, which rebuildNow sets.
    rebuild();
    return S_OK;
}

HRESULT Band::put_DockingArea(LONG area)
{
    // Kept outside m_record, so the record from saved() does not carry it; the same holds for the
    // grab handle style and the customize switch.
    m_dockingArea = area;
    changed();
    return S_OK;
}

HRESULT Band::put_GrabHandleStyle(LONG style)
{
    m_grabHandleStyle = style;
    if (m_bar)
        m_bar->setMovable(movable());
    return S_OK;
}

HRESULT Band::put_AllowCustomize(VARIANT_BOOL allow)
{
    m_allowCustomize = allow != 0;
    if (m_bar)
        m_bar->setMovable(movable());
    return S_OK;
}

// A band can be a popup by its type or by its docking area; either one keeps it out of the docked
// rows.
bool Band::docked() const
{
    return m_record.type != kBandPopup && m_dockingArea != kDockPopup && m_record.visible;
}

bool Band::movable() const
{
    return m_grabHandleStyle != 0 && m_allowCustomize && m_record.type != kBandPopup && m_dockingArea != kDockPopup;
}

HRESULT Band::get_Flags(LONG* flags)
{
    if (!flags)
        return E_POINTER;
    *flags = m_record.flags;
    return S_OK;
}

HRESULT Band::put_Flags(LONG flags)
{
    m_record.flags = flags;
    rebuild();
    return S_OK;
}

HRESULT Band::get_Audience(LONG* audience)
{
    if (!audience)
        return E_POINTER;
    *audience = m_record.audience;
    return S_OK;
}

HRESULT Band::put_DockWidth(LONG twips)
{
    m_record.dockWidth = twips;
    rebuild();
    return S_OK;
}

HRESULT Band::get_Type(LONG* kind)
{
    if (!kind)
        return E_POINTER;
    *kind = m_record.type;
    return S_OK;
}

HRESULT Band::put_Type(LONG kind)
{
    m_record.type = kind;
    changed();
    return S_OK;
}

HRESULT Band::get_Visible(VARIANT_BOOL* visible)
{
    if (!visible)
        return E_POINTER;
    *visible = vb(m_record.visible);
    return S_OK;
}

HRESULT Band::put_Visible(VARIANT_BOOL visible)
{
    m_record.visible = visible != 0;
    changed();
    return S_OK;
}

HRESULT Band::put_FloatWidth(LONG twips)
{
    // Needs neither a rebuild nor a new layout here: PopupMenu and faceGrid read it afresh each
    // time the band drops down.
    m_record.floatWidth = twips;
    return S_OK;
}

HRESULT Band::put_Vertical(VARIANT_BOOL vertical)
{
    m_record.vertical = vertical != 0;
    changed();
    return S_OK;
}

HRESULT Band::get_Tools(ITools** tools)
{
    if (!tools)
        return E_POINTER;
    *tools = nullptr;
    if (!m_control)
        return E_FAIL;
    *tools = new Tools(m_control, this);
    return S_OK;
}

HRESULT Band::put_Rows(LONG rows)
{
    m_record.rows = std::max<LONG>(1, rows);
    rebuild();
    return S_OK;
}

HRESULT Band::get_Name(BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = bstrFromQString(m_record.name.isNull() ? QStringLiteral("") : m_record.name);
    return S_OK;
}

// Announces the band, shows its tools as a list or a face grid, waits for the choice, passes it to
// the tool and announces the close. The first argument is not used.
HRESULT Band::PopupMenu(VARIANT, VARIANT x, VARIANT y)
{
    if (!m_control)
        return E_FAIL;
    // Handlers of the events and of the chosen tool may let go of the band; this reference keeps
    // it until the last line. The early return below must release it too.
    AddRef();
    VARIANT_BOOL cancel = VARIANT_FALSE;
    Variant cancelArg;
    // Passed by reference, so a handler of the open event can set it and stop the menu. No close
    // event follows in that case.
    cancelArg.vt = VT_BYREF | VT_BOOL;
    cancelArg.pboolVal = &cancel;
    m_control->events().fire(DISPID_BandOpen, {Variant::fromDispatch(this), cancelArg});
    if (cancel || !m_control) {
        Release();
        return S_OK;
    }
    QMenu menu(m_control->owner() ? m_control->owner() : static_cast<QWidget*>(m_control->window()));
    menu.setObjectName(m_record.name);
    menu.setTitle(m_record.caption);
    std::vector<std::pair<QAction*, Tool*>> entries;
    bool onlyFaces = true;
    for (Tool* t : m_tools) {
        const ToolRecord& r = t->record();
        QAction* a = nullptr;
        if (r.type == kToolSeparator) {
            a = menu.addSeparator();
        } else {
            a = menu.addAction(r.caption.isEmpty() ? r.name : r.caption);
            const QImage face = customPicture(t);
            if (!face.isNull())
                a->setIcon(QIcon(QPixmap::fromImage(face)));
            // One tool without a picture is enough to rule out the grid, even a hidden one;
            // separators do not count.
            onlyFaces = onlyFaces && !face.isNull();
            // Only a checked tool is made checkable, so the others show no empty check mark.
            a->setCheckable(r.checked);
            a->setChecked(r.checked);
            a->setEnabled(r.enabled);
            a->setToolTip(r.description.isEmpty() ? r.caption : r.description);
            a->setObjectName(QStringLiteral("tool%1").arg(r.id));
            entries.emplace_back(a, t);
            // Held until the loop after the menu, as a handler may remove tools meanwhile.
            // Separators are not in the list and need no reference.
            t->AddRef();
        }
        a->setVisible(r.visible);
    }
    // A band of faces only that is laid out in rows or to a width (swatches, line samples) drops
    // down as such a grid, each face named by its tip and taken by one click; others as a list.
    Tool* picked = nullptr;
    if (onlyFaces && !entries.empty() && (m_record.floatWidth > 0 || m_record.rows > 1))
        menu.addAction(faceGrid(menu, entries, &picked));
    LONG px = 0, py = 0;
    QPoint at = QCursor::pos();
    // Both coordinates must be given; with only one of them the menu opens at the mouse pointer.
    if (optionalNumber(x, &px) && optionalNumber(y, &py))
        at = QPoint(px, py);
    QAction* chosen = ui::Ui().popupMenu(menu, at);
    // (A face's entry hidden behind the grid counts as disabled: the tool says whether it is.)
    for (const auto& [action, tool] : entries) {
        // A dismissed menu leaves both `chosen` and `picked` null, so no tool matches. The enabled
        // state is read again here, after the menu has closed.
        if ((action == chosen || tool == picked) && tool->record().enabled)
            tool->clicked();
        tool->Release();
    }
    // The click may have cut the band off from its control, so the pointer is tested again.
    if (m_control)
        m_control->events().fire(DISPID_BandClose, {Variant::fromDispatch(this)});
    Release();
    return S_OK;
}

HRESULT Band::Refresh()
{
    rebuild();
    return S_OK;
}

HRESULT Band::put_FitWindow(VARIANT_BOOL fit)
{
    m_record.fitWindow = fit != 0;
    rebuild();
    return S_OK;
}

// Makes the bar at the first call and returns the same one later. A new bar comes back still
// empty, because rebuild() fills it only when the event loop runs again.
QToolBar* Band::toolBar()
{
    if (!m_bar && m_control) {
        m_bar = new QToolBar(m_record.caption.isEmpty() ? m_record.name : m_record.caption);
        m_bar->setObjectName(m_record.name);
        // A person moves a band by its grab handle along the rows at the top or down the side it
        // docks at; it never floats.
        m_bar->setMovable(movable());
        m_bar->setFloatable(false);
        m_bar->installEventFilter(m_control->window());
        rebuild();
    }
    return m_bar;
}

// Takes the hosted windows out of the bar, so deleting its widgets does not delete them too.
// Windows that sit elsewhere are left alone. They wait hidden under the control's window, or
// without a parent once the control is gone.
void Band::releaseHosted()
{
    for (Tool* t : m_tools)
        if (QWidget* w = t->hosted(); w && m_bar && m_bar->isAncestorOf(w)) {
            w->hide();
            w->setParent(m_control ? static_cast<QWidget*>(m_control->window()) : nullptr);
        }
}

void Band::rebuild()
{
    // Without a bar nothing is lost: toolBar() builds from the current record when it is first
    // asked.
    if (!m_bar)
        return;
    // Built once the current event is over: a tool's own click may have led here.
    if (m_bar->property("rebuildPending").toBool())
        return;
    // Several setters called in one go share a single rebuild: the first one plans it, and the
    // others return above until rebuildNow clears the mark.
    m_bar->setProperty("rebuildPending", true);
    // The band is held until the call is made, or dropped with a tool bar that goes before it.
    AddRef();
    const std::shared_ptr<Band> hold(this, [](Band* band) { band->Release(); });
    QTimer::singleShot(0, m_bar, [this, hold] {
        if (m_bar)
            rebuildNow();
    });
}

void Band::rebuildNow()
{
    // Cleared before the work starts, so a change made during the build can plan another one.
    m_bar->setProperty("rebuildPending", false);
    // Must come before the loop that deletes the body's children, or the hosted windows would be
    // deleted with them.
    releaseHosted();
    auto* body = m_bar->findChild<QWidget*>(QStringLiteral("body"));
    if (!body) {
        body = new QWidget;
        body->setObjectName(QStringLiteral("body"));
        m_bar->addWidget(body);
    }
    // A widget holds only one layout, so the old one must go before the new grid is set. Deleting
    // a layout leaves its widgets alive, which is why the children are deleted separately.
    delete body->layout();
    for (QWidget* old : body->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    const bool vertical = m_record.vertical;
    std::vector<QWidget*> shown;
    for (Tool* t : m_tools)
        if (t->record().visible)
            if (QWidget* w = toolWidget(t, vertical))
                shown.push_back(w);
    const int count = int(shown.size());
    // A vertical band fills its columns from the top down, a horizontal one its rows.
    const int rows = vertical ? std::max(1, (count + m_columns - 1) / m_columns) : std::max<int>(1, m_record.rows);
    // Seven tools in a horizontal band of 2 rows give (7 + 1) / 2 = 4 columns: four tools above,
    // three below. In a vertical band with m_columns 2 they give 4 rows and 2 columns, and the
    // tool at index 5 lands in row 1, column 1, counted from 0.
    const int columns = std::max(1, (count + rows - 1) / rows);
    for (int i = 0; i < count; ++i) {
        const int row = vertical ? i % rows : i / columns;
        const int column = vertical ? i / rows : i % columns;
        grid->addWidget(shown[std::size_t(i)], row, column);
        // Needed for hosted windows above all: releaseHosted hid them explicitly, and they would
        // stay hidden when their parent is shown.
        shown[std::size_t(i)]->show();
    }
    if (m_record.dockWidth > 0)
        m_bar->setMinimumWidth(int(m_record.dockWidth / 15));
    m_bar->setToolTip(m_record.flags & kBandFlagTitle ? m_record.caption : QString());
}

// Unlike the setters it builds at once, so the grid already has the new columns on return. An
// unchanged count returns early and costs no rebuild.
void Band::setColumns(int columns)
{
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    if (m_bar)
        rebuildNow();
}

// Estimates the height for a number of columns without rebuilding. Each row counts as the tallest
// tool face plus 1 for the grid spacing. With 7 visible tools, a tallest face of 22 and 2 columns,
// 4 rows give 4 * 23 = 92. A bar now 170 high in one column has a frame of 170 - 7 * 23 = 9, so
// the result is 101.
int Band::heightInColumns(int columns)
{
    int count = 0, tool = 0;
    for (Tool* t : m_tools)
        if (t->record().visible) {
            ++count;
            tool = std::max(tool, ToolFace(t).sizeHint().height());
        }
    const int rows = (count + std::max(1, columns) - 1) / std::max(1, columns);
    // The band's frame around its tools, as it stands with its present columns.
    const int present = (count + m_columns - 1) / std::max(1, m_columns);
    const int frame = m_bar ? std::max(0, m_bar->sizeHint().height() - present * (tool + 1)) : 0;
    return rows * (tool + 1) + frame;
}

// The reverse of the constructor: the tools' present records go back into a copy of the band's
// record, in their order.
BandRecord Band::saved() const
{
    BandRecord r = m_record;
    r.tools.clear();
    for (Tool* t : m_tools)
        r.tools.push_back(t->saved());
    return r;
}

// ---- Bands

Bands::Bands(ToolbarControl* control)
    : m_control(control)
{
    // The collection keeps its control alive, so its methods use m_control without testing it.
    m_control->AddRef();
}

Bands::~Bands()
{
    m_control->Release();
}





HRESULT Bands::get_Item(VARIANT* index, IBand** band)
{
    if (!band)
        return E_POINTER;
    *band = nullptr;
    if (!index)
        return E_INVALIDARG;
    Variant key;
    // Resolves an argument passed by reference, so the type test below sees the value itself.
    if (FAILED(VariantCopyInd(&key, index)))
        return E_INVALIDARG;
    Band* found = nullptr;
    std::vector<Band*>& all = m_control->bands();
    // A text is taken as a name and never as a number, so "2" looks for a band called "2". Case is
    // ignored and the first match wins. Other types are converted to an index that counts from 0.
    if (key.vt == VT_BSTR) {
        const QString name = bstrToQString(key.bstrVal);
        for (Band* b : all)
            if (b->record().name.compare(name, Qt::CaseInsensitive) == 0) {
                found = b;
                break;
            }
    } else {
        Variant n;
        if (FAILED(VariantChangeType(&n, &key, 0, VT_I4)))
            return E_INVALIDARG;
        if (n.lVal >= 0 && n.lVal < LONG(all.size()))
            found = all[std::size_t(n.lVal)];
    }
    if (!found)
        return DISP_E_BADINDEX;
    *band = found;
    found->AddRef();
    return S_OK;
}

HRESULT Bands::Add(const OLECHAR* name, IBand** band)
{
    if (!band)
        return E_POINTER;
    *band = nullptr;
    BandRecord record;
    record.name = name ? QString::fromUtf16(name) : QString();
    record.caption = record.name;
    auto* made = new Band(m_control, record);
    m_control->bands().push_back(made);
    m_control->RecalcLayout();
    // The first reference belongs to the control's list, this one to the caller.
    made->AddRef();
    *band = made;
    return S_OK;
}

HRESULT Bands::get_Count(SHORT* count)
{
    if (!count)
        return E_POINTER;
    *count = SHORT(m_control->bands().size());
    return S_OK;
}

} // namespace toolbarctl
