/*
 * Runs the property page on which a user builds a border from presets, line styles, a colour
 * toolbar and a clickable preview. The page edits a CBorder of its own: load fills it from the
 * first selected object, and apply writes it to each selected object that yields a border. Input
 * reaches PageDialogProc as messages, except the toolbar's, which comes through NotifyTool. A
 * picked colour or line style waits in m_color or m_lineStyle and touches a side only when that
 * side is next set. The helper objects belong to the dialog, while the toolbar host, swatch and
 * border are counted references that the page releases.
 */
#include "designer/pages/BorderPage.h"

#include "designer/controls/ColorTables.h"
#include "designer/controls/LightTool.h"
#include "designer/framework/TextConvert.h"
#include "designer/pages/DesignerSettings.h"
#include "designer/server/EngineInterfaces.h"
#include "designer/toolbars/CorvelHost2.h"
#include "designer/toolbars/CustomTools.h"
#include "platform/com/Color.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <new>

namespace sarvik2 {

using toolbarctl::IBand;
using toolbarctl::IBands;
using toolbarctl::ICustomTool2;
using toolbarctl::IID_IToolbarWindow;
using toolbarctl::ITool;
using toolbarctl::IToolbarControl;
using toolbarctl::IToolbarWindow;
using toolbarctl::ITools;
using toolbarctl::kDockPopup;
using toolbarctl::kToolDropButton;
using toolbarctl::kToolMenuButton;
using toolbarctl::kToolStyleCaption;

// Each row holds a button id, its picture's place in the strip, and the styles in the order of
// CBorder::Side: top, left, right, bottom. The ids must stay ascending and without gaps, since
// PageDialogProc takes the first and last as the range of preset buttons.
const BorderPreset kBorderPresets[kBorderPresetCount] = {
    {1500, 0, {0, 0, 0, 0}},  {1501, 1, {0, 0, 0, 1}},     {1502, 2, {0, 1, 0, 0}},      {1503, 3, {0, 0, 1, 0}},
    {1504, 4, {1, 0, 0, 0}},  {1505, 5, {1, 1, 1, 1}},     {1506, 6, {0, 0, 0, 6}},      {1507, 7, {0, 0, 0, 13}},
    {1508, 8, {1, 0, 0, 1}},  {1509, 9, {1, 0, 0, 6}},     {1510, 10, {1, 0, 0, 13}},    {1511, 11, {13, 13, 13, 13}},
};

namespace {

enum : unsigned { WM_PAINT = 0x000F, WM_SYSCOLORCHANGE = 0x0015 };

constexpr int kLineStyleList = 1016;
constexpr int kPreviewFrame = 1019;
constexpr int kBarPlaceholder = 1026;
constexpr int kShadowBox = 1027;
constexpr int kPreviewId = 20000;
constexpr int kHolderId = 20001;
constexpr UINT kPresetBitmap = 115;
constexpr UINT kLineStyleBitmap = 135;
// Tool ids 500 to 553 stand for the 54 entries of kPalette, in order; buildColorBands adds the
// first id to an index and NotifyTool subtracts it again.
constexpr int kFirstBorderPaletteTool = 500;
constexpr int kLastBorderPaletteTool = 553;
constexpr int kCellWidth = 32;
constexpr int kCellHeight = 6;
constexpr int kItemHeight = 18;

// A one-pixel edge: the first colour on the top and left, the second on the bottom and right.
void edge(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // The order settles the shared corners: the later bottom and right fills take the bottom-left
    // and top-right pixels.
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

void focusRect(QPainter& p, const QRect& r)
{
    QPen pen(sysColor(COLOR_WINDOWTEXT), 1, Qt::DotLine);
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines just past the rectangle's size, so it is
    // made one smaller to stay inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

// The preset pictures with their 3-D greys in the system's colours, as a bitmap loaded to follow
// them.
QImage loadPresetImages()
{
    // The 32-bit format is what allows each scan line to be read as QRgb values below.
    QImage image = LoadBitmapResource(kPresetBitmap).convertToFormat(QImage::Format_RGB32);
    const std::pair<QRgb, int> map[] = {{qRgb(0xC0, 0xC0, 0xC0), COLOR_3DFACE},
                                        {qRgb(0x80, 0x80, 0x80), COLOR_3DSHADOW},
                                        {qRgb(0xDF, 0xDF, 0xDF), COLOR_3DLIGHT}};
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            for (const auto& [from, to] : map)
                if ((line[x] & 0xFFFFFF) == (from & 0xFFFFFF)) {
                    line[x] = sysColor(to).rgb();
                    // Stops at the first match, so a replaced pixel is not mapped again when the
                    // system's face colour happens to equal a later source grey.
                    break;
                }
    }
    return image;
}

QString text(UINT id)
{
    return fromAnsi(LoadText(id));
}

// The control's border object: DISPID -2009 read as a property get; null when it yields none.
ComPtr<IBorder> borderOf(IDispatch* control)
{
    IUnknown* object = nullptr;
    if (!control || !GetDispatchProperty(control, DISPID_BORDER, VT_DISPATCH, &object) || !object)
        return {};
    ComPtr<IBorder> border;
    if (FAILED(object->QueryInterface(IID_IBorder, reinterpret_cast<void**>(&border))))
        border = nullptr;
    // The reference that the property read handed over is dropped whether or not the object has
    // IBorder; the returned pointer holds its own.
    object->Release();
    return border;
}

ComPtr<IDispatch> dispatchOf(IUnknown* object)
{
    ComPtr<IDispatch> dispatch;
    if (!object || FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        return {};
    return dispatch;
}

// Styles, colours and shadow from one border interface into another.
void copyBorder(IBorder* from, IBorder* to)
{
    using Get = HRESULT (IBorder::*)(LONG*);
    using Put = HRESULT (IBorder::*)(LONG);
    using GetColor = HRESULT (IBorder::*)(OLE_COLOR*);
    using PutColor = HRESULT (IBorder::*)(OLE_COLOR);
    const std::pair<Get, Put> styles[] = {{&IBorder::get_TopStyle, &IBorder::put_TopStyle},
                                          {&IBorder::get_LeftStyle, &IBorder::put_LeftStyle},
                                          {&IBorder::get_RightStyle, &IBorder::put_RightStyle},
                                          {&IBorder::get_BottomStyle, &IBorder::put_BottomStyle}};
    const std::pair<GetColor, PutColor> colors[] = {{&IBorder::get_TopColor, &IBorder::put_TopColor},
                                                    {&IBorder::get_LeftColor, &IBorder::put_LeftColor},
                                                    {&IBorder::get_RightColor, &IBorder::put_RightColor},
                                                    {&IBorder::get_BottomColor, &IBorder::put_BottomColor}};
    for (const auto& [get, put] : styles) {
        LONG style = 0;
        if (SUCCEEDED((from->*get)(&style)))
            (to->*put)(style);
    }
    for (const auto& [get, put] : colors) {
        OLE_COLOR color = 0;
        if (SUCCEEDED((from->*get)(&color)))
            (to->*put)(color);
    }
    SHORT shadow = 0;
    if (SUCCEEDED(from->get_Shadow(&shadow)))
        to->put_Shadow(shadow);
}

// The line-style list's items: the style strip's cell, or "None" for style 0.
class LineStyleDelegate final : public QStyledItemDelegate {
public:
    explicit LineStyleDelegate(CLineStyleList* list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {kCellWidth, kItemHeight}; }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        p->fillRect(r, sysColor(COLOR_WINDOW));
        const QColor ink = fromColorRef(m_list->drawingColor());
        // The row number is the style number, so the list's order must follow the styles'.
        const int item = index.row();
        if (item == 0) {
            p->setPen(ink);
            p->setFont(m_list->list()->font());
            p->drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text(301));
        } else if (!m_list->strip().isNull()) {
            const QImage& strip = m_list->strip();
            const int x0 = r.left() + (r.width() - kCellWidth) / 2;
            const int y0 = r.top() + (r.height() - kCellHeight) / 2;
            // The strip has no cell for style 0, so style 3 starts at row 12 and covers rows 12 to
            // 17.
            const int top = (item - 1) * kCellHeight;
            for (int y = 0; y < kCellHeight && top + y < strip.height(); ++y)
                for (int x = 0; x < kCellWidth && x < strip.width(); ++x)
                    if (qGray(strip.pixel(x, top + y)) < 128)
                        p->fillRect(QRect(x0 + x, y0 + y, 1, 1), ink);
        }
        // The chosen style keeps its frame when the list has lost the focus: the next edge clicked
        // takes it.
        if (option.state & (QStyle::State_HasFocus | QStyle::State_Selected))
            focusRect(*p, r.adjusted(2, 2, -2, -2));
    }

private:
    CLineStyleList* m_list;
};

} // namespace

// ---- CLineStyleList

CLineStyleList::CLineStyleList(QListWidget* list, QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_strip(LoadBitmapResource(kLineStyleBitmap))
{
    // A view does not own its delegate; this one is a child of the CLineStyleList and goes with
    // it.
    list->setItemDelegate(new LineStyleDelegate(this));
    // Two columns, the items filling each from the top.
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Half the viewport's width gives two columns, and the minimum of 1 keeps the grid valid while
    // the list has no width. Seven rows of 18 pixels, 126 in all, let the fourteen styles fit
    // without the scroll bars switched off above.
    list->setGridSize(QSize(std::max(1, list->viewport()->width() / 2), kItemHeight));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The items are blank because the delegate draws from the row number alone.
    for (int style = 0; style < kBorderStyleCount; ++style)
        list->addItem(QString());
    list->setCurrentRow(-1);
    list->clearSelection();
}

// ---- CBitmapButton

CBitmapButton::CBitmapButton(QAbstractButton* button, int image, const QImage* strip, QObject* parent)
    : QObject(parent)
    , m_button(button)
    , m_image(image)
    , m_strip(strip)
{
    // The button is painted by filtering its events, so its class need not change. The strip is
    // held by pointer: it must outlive this object, and an image assigned to it later appears at
    // the next paint.
    button->installEventFilter(this);
    button->update();
}

bool CBitmapButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_button || event->type() != QEvent::Paint)
        return false;
    QPainter p(m_button);
    const QRect r = m_button->rect();
    if (m_button->isDown())
        edge(p, r, sysColor(COLOR_BTNSHADOW), sysColor(COLOR_BTNHIGHLIGHT));
    else
        edge(p, r, sysColor(COLOR_BTNHIGHLIGHT), sysColor(COLOR_BTNSHADOW));
    p.fillRect(r.adjusted(1, 1, -1, -1), sysColor(COLOR_BTNFACE));
    if (m_strip && !m_strip->isNull()) {
        // Centres the 16-pixel picture, an odd leftover pixel going to the left or top: a 25-pixel
        // button puts it at 5. Picture 3 is cut from x = 48 of the strip.
        const int x = (r.width() - 16 + 1) / 2;
        const int y = (r.height() - 16 + 1) / 2;
        p.drawImage(QPoint(x, y), *m_strip, QRect(m_image * 16, 0, 16, 16));
    }
    if (m_button->hasFocus())
        focusRect(p, r.adjusted(2, 2, -2, -2));
    // Returning true keeps the button's own painting from running over this one.
    return true;
}

// ---- CBorderPreview

CBorderPreview::CBorderPreview(CBorderPropPage* page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
{
    setObjectName(QString::number(kPreviewId));
    setCursor(Qt::ArrowCursor);
    // Holds because paintEvent covers every pixel itself: two one-pixel edges, then a fill of all
    // that lies inside them.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CBorderPreview::sideAt(const QRect& client, const QPoint& pt)
{
    // RECT edges: right and bottom lie just outside.
    const int left = client.left() + 8, top = client.top() + 8;
    const int right = client.left() + client.width() - 8, bottom = client.top() + client.height() - 8;
    const auto in = [&](int l, int t, int r, int b) { return pt.x() >= l && pt.x() < r && pt.y() >= t && pt.y() < b; };
    if (in(left, top - 12, right, top + 12))
        return 0;
    if (in(left - 12, top, left + 12, bottom))
        return 1;
    if (in(right - 12, top, right + 12, bottom))
        return 2;
    if (in(left, bottom - 12, right, bottom + 12))
        return 3;
    return -1;
}

void CBorderPreview::paintEvent(QPaintEvent*)
{
    const QRect client = rect();
    {
        // The inner block ends this painter before a DeviceContext is made for the same widget, as
        // Qt allows one active painter on a device at a time.
        QPainter p(this);
        // A sunken edge, the window colour inside.
        edge(p, client, sysColor(COLOR_BTNSHADOW), sysColor(COLOR_BTNHIGHLIGHT));
        edge(p, client.adjusted(1, 1, -1, -1), sysColor(COLOR_3DDKSHADOW), sysColor(COLOR_3DLIGHT));
        p.fillRect(client.adjusted(2, 2, -2, -2), sysColor(COLOR_WINDOW));
        const QRect draw = client.adjusted(10, 10, -10, -10);
        const int l = draw.left(), t = draw.top(), r = draw.left() + draw.width(), b = draw.top() + draw.height();
        // Marks the corners of the drawing area with small crosses, each arm 3 pixels long.
        for (const QPoint& c : {QPoint(l, t), QPoint(r - 1, t), QPoint(l, b), QPoint(r - 1, b)}) {
            p.fillRect(QRect(c.x() - 3, c.y(), 7, 1), sysColor(COLOR_BTNSHADOW));
            p.fillRect(QRect(c.x(), c.y() - 3, 1, 7), sysColor(COLOR_BTNSHADOW));
        }
        p.setPen(sysColor(COLOR_WINDOWTEXT));
        p.setFont(parentWidget() ? parentWidget()->font() : font());
        p.drawText(draw, Qt::AlignCenter | Qt::TextSingleLine, text(248));
    }
    const CBorder* border = m_page->border();
    if (!border)
        return;
    RECT insets;
    // Shrinks the box by the border's own widths so that its outer edge stays 10 pixels from the
    // preview's. In a width of 100 with style 6 and a shadow on the right, the inset is 6 and
    // box.right 84: the strokes lie in columns 84 and 86 and the shadow in 87 to 89.
    border->GetInsets(&insets);
    RECT box;
    box.left = 10 + insets.left;
    box.top = 10 + insets.top;
    box.right = client.width() - 10 - insets.right;
    box.bottom = client.height() - 10 - insets.bottom;
    DeviceContext dc(this);
    border->Draw(&dc, &box);
}

void CBorderPreview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int side = sideAt(rect(), event->position().toPoint());
    // Sent like a control's notification, with the side where the code would be; PageDialogProc
    // sets the side, so the preview changes nothing itself. A click outside the bands sends
    // nothing.
    if (side >= 0)
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(kPreviewId, unsigned(side)), LPARAM(this));
}

// ---- CBorderPropPage

IUnknown* CBorderPropPage::create(IUnknown*)
{
    return static_cast<IPropertyPage2*>(new (std::nothrow) CBorderPropPage);
}

// The face and text colours are noted so that the first paint has something to compare with. The
// border may be null when memory runs out, which is why its users test it.
CBorderPropPage::CBorderPropPage()
    : CPropertyPage(pageClassEntry("BorderPage"))
    , m_host(CCorvelHost2::create())
    , m_presetImages(loadPresetImages())
    , m_border(new (std::nothrow) CBorder)
    , m_faceColor(GetSysColor(COLOR_BTNFACE))
    , m_textColor(GetSysColor(COLOR_BTNTEXT))
{
}

CBorderPropPage::~CBorderPropPage()
{
    // The toolbar is taken down first, while the host is still held; after that come the
    // references that the page counts by hand.
    destroyColorBar();
    if (m_swatch)
        m_swatch->Release();
    if (m_border)
        m_border->Release();
    if (m_host)
        m_host->Release();
}

// This and the two methods below forward to CPropertyPage, so the page's interfaces share one
// identity and one reference count.
HRESULT CBorderPropPage::QueryInterface(REFIID riid, void** ppv)
{
    return CPropertyPage::QueryInterface(riid, ppv);
}

ULONG CBorderPropPage::AddRef()
{
    return CPropertyPage::AddRef();
}

ULONG CBorderPropPage::Release()
{
    return CPropertyPage::Release();
}

// Takes a click on a palette colour; other tools are ignored. Tool 512 picks kPalette[12]. The new
// colour shows in the swatch at once, but the border's sides keep theirs until they are set again.
HRESULT CBorderPropPage::NotifyTool(int id, int)
{
    if (id < kFirstBorderPaletteTool || id > kLastBorderPaletteTool)
        return S_OK;
    m_color = kPalette[id - kFirstBorderPaletteTool];
    if (m_swatch) {
        m_swatch->setColor(m_color);
        if (m_host && m_host->control()) {
            ComPtr<IToolbarWindow> window;
            if (SUCCEEDED(m_host->control()->QueryInterface(IID_IToolbarWindow, reinterpret_cast<void**>(&window))))
                window->Update();
        }
    }
    return S_OK;
}

// Runs on WM_DESTROY and again from the destructor, so one host can get Teardown twice.
void CBorderPropPage::destroyColorBar()
{
    if (m_host)
        m_host->Teardown();
}

// Builds a visible band, with a caption and a drop-down swatch, and a popup band holding the
// palette. The caller must have made sure that the host has a control. A failure part of the way
// leaves the bands built so far in place.
void CBorderPropPage::buildColorBands()
{
    IToolbarControl* control = m_host->control();
    ComPtr<IBands> bands;
    if (FAILED(control->get_Bands(&bands)) || !bands)
        return;
    ComPtr<IBand> color;
    if (SUCCEEDED(bands->Add(u"Color", &color)) && color) {
        color->put_Flags(769);
        color->put_GrabHandleStyle(0);
        color->put_AllowCustomize(VARIANT_FALSE);
        ComPtr<ITools> tools;
        if (SUCCEEDED(color->get_Tools(&tools)) && tools) {
            ComPtr<ITool> label;
            if (SUCCEEDED(tools->Add(100, u"Color", &label)) && label) {
                label->put_Style(kToolStyleCaption);
                BStr caption(text(249));
                label->put_Caption(caption.get());
                label->put_ControlType(kToolDropButton);
            }
            ComPtr<ITool> drop;
            if (SUCCEEDED(tools->Add(200, u"CDROP", &drop)) && drop) {
                drop->put_ControlType(kToolMenuButton);
                // This name ties the drop-down to the popup band, so it must match the name given
                // to bands->Add below.
                BStr palette(QStringLiteral("ColorPalette"));
                drop->put_SubBand(palette.get());
                // The page keeps a reference to this swatch because NotifyTool recolours it later;
                // one from an earlier build is released first.
                if (m_swatch)
                    m_swatch->Release();
                m_swatch = new (std::nothrow) CColorItem(m_color);
                if (m_swatch)
                    drop->put_Custom(static_cast<ICustomTool2*>(m_swatch));
            }
        }
    }
    ComPtr<IBand> palette;
    if (FAILED(bands->Add(u"ColorPalette", &palette)) || !palette)
        return;
    palette->put_Flags(16);
    BStr caption(text(250));
    palette->put_Caption(caption.get());
    palette->put_DockingArea(kDockPopup);
    palette->put_FloatWidth(2000);
    palette->put_AllowCustomize(VARIANT_FALSE);
    ComPtr<ITools> tools;
    if (FAILED(palette->get_Tools(&tools)) || !tools)
        return;
    for (int i = 0; i <= kLastBorderPaletteTool - kFirstBorderPaletteTool; ++i) {
        ComPtr<ITool> tool;
        // A tool that cannot be added costs only its own colour, as the other ids come from the
        // index and do not shift.
        if (FAILED(tools->Add(kFirstBorderPaletteTool + i, u"", &tool)) || !tool)
            continue;
        if (auto* swatch = new (std::nothrow) CColorItem(kPalette[i])) {
            tool->put_Custom(static_cast<ICustomTool2*>(swatch));
            // The page does not touch the palette's swatches again, so it gives up its reference
            // to each one at once.
            swatch->Release();
        }
    }
}

// Dresses the dialog's plain controls, then adds the toolbar. Each control is looked up and
// checked by itself, so one that is missing loses only its own feature, and the toolbar comes last
// because its failure ends the method.
void CBorderPropPage::initialize()
{
    QDialog* dialog = hWnd();
    if (auto* list = qobject_cast<QListWidget*>(item(kLineStyleList)))
        m_lineStyles = new CLineStyleList(list, dialog);
    for (const BorderPreset& preset : kBorderPresets)
        if (auto* button = qobject_cast<QAbstractButton*>(item(preset.button)))
            new CBitmapButton(button, preset.image, &m_presetImages, dialog);

    if (QWidget* frame = item(kPreviewFrame)) {
        // The preview takes the frame's place and is raised, since both are in the same spot.
        m_preview = new CBorderPreview(this, dialog);
        m_preview->setGeometry(frame->geometry());
        m_preview->show();
        m_preview->raise();
    }
    if (QWidget* placeholder = item(kBarPlaceholder)) {
        // The geometry must be read before the placeholder is deleted; the holder then takes over
        // its place as the toolbar's owner window.
        const QRect place = placeholder->geometry();
        delete placeholder;
        auto* holder = new QWidget(dialog);
        holder->setObjectName(QString::number(kHolderId));
        holder->setGeometry(place);
        holder->setAutoFillBackground(true);
        QPalette pal = holder->palette();
        pal.setColor(QPalette::Window, sysColor(COLOR_BTNFACE));
        holder->setPalette(pal);
        holder->show();
        m_holder = holder;
    }
    // The page notices when the system's colours change under it.
    auto* watcher = new QObject(dialog);
    // Passes the dialog's paint events on as WM_PAINT, where the colours are compared. It returns
    // false so that the dialog still paints itself.
    struct PaintWatch : QObject {
        CBorderPropPage* page;
        explicit PaintWatch(CBorderPropPage* p, QObject* parent) : QObject(parent), page(p) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                page->SendMessage(WM_PAINT);
            return false;
        }
    };
    dialog->installEventFilter(new PaintWatch(this, watcher));

    // Without a toolbar the page still works: presets, styles, preview and shadow do not depend on
    // it, and the drawing colour just stays as it is.
    if (!m_host || FAILED(m_host->CreateControl()) || !m_host->control())
        return;
    buildColorBands();
    ComPtr<IToolbarWindow> window;
    if (FAILED(m_host->control()->QueryInterface(IID_IToolbarWindow, reinterpret_cast<void**>(&window))) || !window
        || !m_holder || FAILED(window->put_Owner(m_holder)))
        return;
    // Connected last, so the page is notified only once the bands are built and the toolbar has
    // its owner.
    m_host->Connect(this);
}

// Called after edits made by the user; load repaints the preview itself, because showing an
// object's values must not make the page dirty.
void CBorderPropPage::changed()
{
    SetDirty();
    if (m_preview)
        m_preview->update();
}

// Style and current drawing colour are set together, so setting a side to style 0 also replaces
// its colour. A side outside 0 to 3 is ignored.
void CBorderPropPage::setSide(int side, LONG style)
{
    if (!m_border)
        return;
    switch (side) {
    case CBorder::Top:
        m_border->put_TopStyle(style);
        m_border->put_TopColor(m_color);
        break;
    case CBorder::Left:
        m_border->put_LeftStyle(style);
        m_border->put_LeftColor(m_color);
        break;
    case CBorder::Right:
        m_border->put_RightStyle(style);
        m_border->put_RightColor(m_color);
        break;
    case CBorder::Bottom:
        m_border->put_BottomStyle(style);
        m_border->put_BottomColor(m_color);
        break;
    default:
        break;
    }
}

void CBorderPropPage::applyPreset(int button)
{
    for (const BorderPreset& preset : kBorderPresets) {
        if (preset.button != button)
            continue;
        // A 0 in a preset means "leave this side alone", so presets add up: 1501 and then 1502
        // give a bottom and a left line. Only the preset of four zeros is read as "no border" and
        // clears each side.
        const bool clear = preset.sides[0] == 0 && preset.sides[1] == 0 && preset.sides[2] == 0 && preset.sides[3] == 0;
        for (int side = 0; side < 4; ++side)
            if (clear || preset.sides[side] != 0)
                setSide(side, preset.sides[side]);
        changed();
        return;
    }
}

// Shows the first selected object only; differences among the others are not shown. With no
// object, or none of its border to be had, the page's border keeps its values.
void CBorderPropPage::load()
{
    int position = 0;
    IUnknown* first = FirstObject(&position);
    if (!first)
        return;
    if (const ComPtr<IBorder> border = borderOf(dispatchOf(first).get()); border && m_border)
        copyBorder(border.get(), m_border);
    if (auto* box = qobject_cast<QCheckBox*>(item(kShadowBox)))
        box->setChecked(m_border && m_border->shadow() != 0);
    if (m_preview)
        m_preview->update();
}

void CBorderPropPage::apply()
{
    // A page without changes writes nothing, which keeps the first object's values from spreading
    // over the rest of a selection.
    if (IsPageDirty() != S_OK || !m_border)
        return;
    int position = 0;
    // FirstObject and NextObject share the position, so it must not be altered between the calls.
    for (IUnknown* object = FirstObject(&position); object; object = NextObject(&position)) {
        const ComPtr<IDispatch> control = dispatchOf(object);
        const ComPtr<IBorder> border = borderOf(control.get());
        if (!border)
            continue;
        ComPtr<IQnBorderChange> change;
        if (FAILED(control->QueryInterface(IID_IQnBorderChange, reinterpret_cast<void**>(&change))))
            change = nullptr;
        // An object with IQnBorderChange gets the same call before and after its border is
        // written; one without it is just written to.
        if (change)
            change->BorderChanging();
        copyBorder(m_border, border.get());
        border->put_Shadow(m_border->shadow());
        if (change)
            change->BorderChanging();
    }
}

// The page's one entry for messages, from the dialog and from its own helpers. Initialising,
// loading and applying return 1, all else 0.
LRESULT CBorderPropPage::PageDialogProc(HWND, unsigned message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        initialize();
        return 1;
    case WM_COMMAND: {
        const int id = int(wParam & 0xFFFF);
        const unsigned code = unsigned(wParam >> 16) & 0xFFFF;
        if (id >= kBorderPresets[0].button && id <= kBorderPresets[kBorderPresetCount - 1].button) {
            applyPreset(id);
        } else if (id == kPreviewId) {
            // For the preview the code is the side that was clicked, 0 to 3, and it takes the line
            // style chosen last.
            if (code <= 3)
                setSide(int(code), m_lineStyle);
            changed();
        } else if (id == kLineStyleList && code == LBN_SELCHANGE) {
            // A row of -1 means that nothing is chosen, and the earlier style stays. Picking a
            // style alone changes no side and does not make the page dirty.
            if (m_lineStyles && m_lineStyles->list()->currentRow() >= 0)
                m_lineStyle = m_lineStyles->list()->currentRow();
        } else if (id == kShadowBox) {
            auto* box = qobject_cast<QCheckBox*>(item(kShadowBox));
            // Stores -1, the automation form of true; readers here only test for nonzero.
            if (m_border && box)
                m_border->put_Shadow(box->isChecked() ? -1 : 0);
            changed();
        }
        return 0;
    }
    case WM_PAINT: {
        const COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_BTNTEXT);
        if (face != m_faceColor || text != m_textColor) {
            // The new colours are stored before the message is queued, so further paints do not
            // queue it again. The timer puts the work off until the current paint is over, and
            // having the dialog as its context drops it if the dialog goes first.
            m_faceColor = face;
            m_textColor = text;
            QTimer::singleShot(0, hWnd(), [this] { SendMessage(WM_SYSCOLORCHANGE); });
        }
        return 0;
    }
    case WM_SYSCOLORCHANGE:
        if (m_host && m_host->control())
            m_host->control()->OnSysColorChanged();
        // The greys were mapped to the old colours, so the pictures are loaded afresh. Assigning
        // to the same member keeps the pointers held by the preset buttons valid.
        m_presetImages = loadPresetImages();
        if (QDialog* dialog = hWnd())
            dialog->update();
        return 0;
    case WM_DESTROY:
        destroyColorBar();
        // The list helper is a child of the dialog and dies with it, while the page object can
        // live on.
        m_lineStyles = nullptr;
        return 0;
    case PPM_LOAD:
        load();
        return 1;
    case PPM_APPLY:
        apply();
        return 1;
    default:
        return 0;
    }
}

} // namespace sarvik2
