/*
 * Lets the user pick a colour in a dialog with two tab pages: a grid of fixed colours, and a
 * spectrum with a luminosity bar and six linked number fields. Both pages write the user's choice
 * into one shared sample box, and OK reads the result back from it, so neither page knows what the
 * other shows. Setting a colour on the dialog runs the other way, out to both pages and the
 * sample. The page windows are made when the dialog initialises, and the colour held until then is
 * pushed into them once they exist.
 */
#include "designer/controls/DlgColors.h"

#include "designer/controls/LightTool.h"
#include "designer/framework/TextConvert.h"
#include "designer/framework/WndMessage.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

namespace sarvik2 {

namespace {

// The first two travel as the low and high words of the WM_COMMAND that Enter sends from the grid.
// The last is the object name given to all six labels, so a lookup by it cannot tell them apart.
enum : int { kEnterCommandId = 108, kEnterNotification = 8, kLabelId = 100 };

// A numeric field with its up-down arrows: at most three digits; a value above the top is shown
// as the top, and no digits read as 0.
class ColorSpin : public QSpinBox {
public:
    ColorSpin(int top, QWidget* parent)
        : QSpinBox(parent)
    {
        setRange(0, top);
        setAlignment(Qt::AlignLeft);
        lineEdit()->setMaxLength(3);
    }

protected:
    // Accepts digit strings of any value, and the empty string, so that typing is not blocked half
    // way. The top is enforced later, by valueFromText and by the handler that CreatePage connects
    // to the text.
    QValidator::State validate(QString& input, int&) const override
    {
        for (QChar c : input)
            if (!c.isDigit())
                return QValidator::Invalid;
        return QValidator::Acceptable;
    }
    // With a top of 200, the text 250 gives 200 and an empty text gives 0.
    int valueFromText(const QString& text) const override
    {
        bool ok = false;
        const int v = text.toInt(&ok);
        return ok ? std::min(v, maximum()) : 0;
    }
    // Does nothing because validate answers either Acceptable or Invalid, which leaves no
    // intermediate text to repair.
    void fixup(QString&) const override {}
};

// Finds the typing part as a child widget, since QSpinBox keeps lineEdit() protected. A null box
// gives null.
QLineEdit* editOf(const QSpinBox* box)
{
    return box ? box->findChild<QLineEdit*>() : nullptr;
}

// Reads the text rather than value(), so the result is what the field shows while its change
// signal is still being handled. The box must exist; text that is empty or not a number reads as
// 0.
int readField(const QSpinBox* box)
{
    bool ok = false;
    const int v = editOf(box)->text().toInt(&ok);
    return ok ? v : 0;
}

void colorsFrame(QPainter* p, const RECT& r, const QColor& color)
{
    p->setPen(color);
    p->setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel more than the rectangle's width and height, so the
    // rectangle is shrunk by one to keep the outline inside r.
    p->drawRect(toQRect(r).adjusted(0, 0, -1, -1));
}

// A press, a move with the button down or a release inside the window: its point.
bool pointerInside(const QWidget* w, QEvent* event, QPoint* at)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseMove && !(mouse->buttons() & Qt::LeftButton))
            return false;
        *at = mouse->position().toPoint();
        // The callers divide by the width and the height, so an empty window must not count as
        // hit.
        return w->rect().contains(*at) && w->width() > 0 && w->height() > 0;
    }
    default:
        return false;
    }
}

// Lets the pointer windows consume all three kinds of mouse event, including those pointerInside
// turns down, such as a move with no button held or a drag that has left the window.
bool isMouse(const QEvent* event)
{
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
           || event->type() == QEvent::MouseButtonRelease;
}

QString loaded(UINT id)
{
    FString s;
    s.LoadString(id);
    return fromToolText(s);
}

} // namespace

// ---- CColorDisplay ------------------------------------------------------------------------

CColorDisplay::CColorDisplay()
{
    RegisterClass("ZkQnDColorDisplay");
}

// The colour is stored even when there is no window, so it can be set before the dialog opens and
// read after it has closed.
void CColorDisplay::setNewColor(COLORREF color)
{
    m_new = color;
    if (QWidget* w = hWnd())
        w->update();
}

void CColorDisplay::setCurrentColor(COLORREF color)
{
    m_current = color;
    if (QWidget* w = hWnd())
        w->update();
}

bool CColorDisplay::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (w && target == w && event->type() == QEvent::Paint) {
        QPainter p(w);
        const QRect r = w->rect();
        // An odd height gives its spare row to the current colour: 21 rows split into 10 and 11,
        // with no gap between the halves.
        const int half = r.height() / 2;
        p.fillRect(QRect(r.left(), r.top(), r.width(), half), fromColorRef(m_new));
        p.fillRect(QRect(r.left(), r.top() + half, r.width(), r.height() - half), fromColorRef(m_current));
        return true;
    }
    return FWnd::WindowProc(target, event);
}

// ---- CWebSafeColors -----------------------------------------------------------------------

CWebSafeColors::CWebSafeColors(CColorDisplay* display)
    : m_display(display)
{
    RegisterClass("ZkQnDWebSafeColors");
}

QWidget* CWebSafeColors::CreatePage(QWidget* parent, const RECT& place)
{
    QWidget* w = Create(QString(), toQRect(place), parent);
    if (!w)
        return nullptr;
    // Strong focus lets the page be reached by Tab as well as by click, which the arrow keys in
    // WindowProc depend on.
    w->setFocusPolicy(Qt::StrongFocus);
    w->setCursor(Qt::ArrowCursor);
    if (parent)
        w->setFont(parent->font());
    // Sets the cell size at once, so CellRect and EntryAt work before the first resize event
    // arrives.
    layout();
    return w;
}

void CWebSafeColors::layout()
{
    QWidget* w = hWnd();
    if (!w)
        return;
    // Takes the largest square cell that fits both ways and centres the grid in what is left over.
    // In a window of 250 x 380, min(250 / 12, 380 / 18) gives cells of 20, and the origin is (5,
    // 10).
    m_cell = std::min(w->width() / kWebSafeColumns, w->height() / kWebSafeRows);
    m_origin = POINT{(w->width() - m_cell * kWebSafeColumns) / 2, (w->height() - m_cell * kWebSafeRows) / 2};
}

// Entries run row by row. With cells of 20 and the origin at (5, 10), entry 14 is column 2 of row
// 1 and starts at (45, 30). The right and bottom edges are the start of the next cell.
RECT CWebSafeColors::CellRect(int entry) const
{
    const int col = entry % kWebSafeColumns, row = entry / kWebSafeColumns;
    const RECT r{m_origin.x + col * m_cell, m_origin.y + row * m_cell, 0, 0};
    return RECT{r.left, r.top, r.left + m_cell, r.top + m_cell};
}

// Tests the same rectangles that are painted, so a hit matches what is on screen. The cell size is
// 0 before the first layout and in a window too small for the grid, and then nothing is hit.
int CWebSafeColors::EntryAt(const POINT& pt) const
{
    if (m_cell <= 0)
        return -1;
    for (int i = 0; i < kWebSafeCount; ++i)
        if (PtInRect(CellRect(i), pt))
            return i;
    return -1;
}

// Moves the outline without touching the sample, unlike select(): the dialog sets the sample
// itself and may pass a colour that has no cell.
void CWebSafeColors::SelectColor(COLORREF color)
{
    m_selection = WebSafeIndex(color);
    if (QWidget* w = hWnd())
        w->update();
}

// The path for choices made by the user: the outline moves and the sample takes the colour.
void CWebSafeColors::select(int entry)
{
    m_selection = entry;
    if (entry >= 0 && m_display)
        m_display->setNewColor(WebSafeColor(entry));
    if (QWidget* w = hWnd())
        w->update();
}

bool CWebSafeColors::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (!w || target != w)
        return FWnd::WindowProc(target, event);
    switch (event->type()) {
    case QEvent::Resize:
        layout();
        return false;
    case QEvent::Paint: {
        QPainter p(w);
        p.fillRect(w->rect(), fromColorRef(GetSysColor(COLOR_BTNFACE)));
        for (int i = 0; i < kWebSafeCount; ++i) {
            RECT cell = CellRect(i);
            if (i == m_selection)
                colorsFrame(&p, cell, Qt::white);
            InflateRect(&cell, -1, -1);
            colorsFrame(&p, cell, Qt::black);
            RECT swatch{cell.left + 1, cell.top + 1, cell.right, cell.bottom};
            InflateRect(&swatch, -1, -1);
            // The swatch is five pixels narrower than its cell, 15 for a cell of 20. In cells of
            // five pixels or less the rectangle is empty or inverted and must not be filled.
            if (!IsRectEmpty(swatch))
                p.fillRect(toQRect(swatch), fromColorRef(WebSafeColor(i)));
        }
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        w->setFocus(Qt::MouseFocusReason);
        const int entry = EntryAt(fromQPoint(mouse->position().toPoint()));
        // Set even when the press misses the cells, so a drag that starts in the margin begins
        // choosing once it reaches the grid.
        m_tracking = true;
        if (entry < 0) {
            // A press beside the cells removes the outline but leaves the sample's new colour as
            // it was.
            m_selection = -1;
            w->update();
        } else {
            select(entry);
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_tracking && (mouse->buttons() & Qt::LeftButton)) {
            const int entry = EntryAt(fromQPoint(mouse->position().toPoint()));
            // Skips moves within the same cell. Dragging off the grid keeps the last cell chosen.
            if (entry >= 0 && entry != m_selection)
                select(entry);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_tracking = false;
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        int next = m_selection;
        switch (key) {
        // During a drag Escape just ends the drag, keeping the colour chosen so far. Otherwise it
        // is left unhandled here.
        case Qt::Key_Escape:
            if (!m_tracking)
                return false;
            m_tracking = false;
            return true;
        // Left and Right run on across row ends: Left from entry 12 goes to 11, the end of the row
        // above. With nothing selected (-1), Right gives 0 and Down gives 11, while Left and Up
        // fall below 0 and are dropped by the range check.
        case Qt::Key_Left: next = m_selection - 1; break;
        case Qt::Key_Right: next = m_selection + 1; break;
        case Qt::Key_Up: next = m_selection - kWebSafeColumns; break;
        case Qt::Key_Down: next = m_selection + kWebSafeColumns; break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            SendWndMessage(w->parentWidget(), WM_COMMAND, MAKEWPARAM(kEnterCommandId, kEnterNotification),
                           LPARAM(m_selection >= 0 ? WebSafeColor(m_selection) : 0));
            // The tab control does nothing with the command: the key goes on to the dialog, whose
            // default button takes the colour the keys outlined, as Enter does in any dialog.
            return false;
        default:
            return false;
        }
        // The keys choose what they outline, as a click does: the sample shows it and OK returns it.
        if (next >= 0 && next < kWebSafeCount)
            select(next);
        w->update();
        return true;
    }
    default:
        return FWnd::WindowProc(target, event);
    }
}

// ---- CColorSpectrum and CLuminosity -------------------------------------------------------

bool CColorSpectrum::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (!w || target != w)
        return FWnd::WindowProc(target, event);
    switch (event->type()) {
    case QEvent::Paint: {
        const int width = w->width(), height = w->height();
        // The picture depends on the window's size alone, because the luminosity is fixed at half
        // the maximum. It is computed pixel by pixel once for each new size and merely copied on
        // later paints.
        if (m_image.size() != w->size()) {
            m_image = QImage(w->size(), QImage::Format_RGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // Hue grows from left to right and saturation from bottom to top. In a window
                    // 100 high the top row has full saturation and the bottom row a hundredth of
                    // it.
                    const int hue = kHlsMax * x / width, sat = kHlsMax * (height - y) / height;
                    m_image.setPixel(x, y, fromColorRef(HLStoRGB(hue, kHlsMax / 2, sat)).rgb());
                }
        }
        QPainter p(w);
        p.drawImage(0, 0, m_image);
        return true;
    }
    default:
        // Turns the point back into hue and saturation by the inverse of the painted mapping.
        // pointerInside has made sure that the divisors are not zero.
        if (QPoint at; pointerInside(w, event, &at))
            m_page->setHueSaturation(at.x() * kHlsMax / w->width(), kHlsMax - at.y() * kHlsMax / w->height());
        return isMouse(event) || FWnd::WindowProc(target, event);
    }
}

bool CLuminosity::WindowProc(QObject* target, QEvent* event)
{
    QWidget* w = hWnd();
    if (!w || target != w)
        return FWnd::WindowProc(target, event);
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter p(w);
        const int height = w->height();
        // Paints in bands of three rows, each with the luminosity of its top row. Hue and
        // saturation come from the page, so the page has to repaint this bar whenever either
        // changes.
        for (int y = 0; y < height; y += 3) {
            const int lum = kHlsMax * (height - y) / std::max(height, 1);
            p.fillRect(QRect(0, y, w->width(), 3),
                       fromColorRef(HLStoRGB(m_page->m_values[CCustomColors::Hue], lum,
                                             m_page->m_values[CCustomColors::Sat])));
        }
        return true;
    }
    default:
        if (QPoint at; pointerInside(w, event, &at))
            m_page->setLuminosity(kHlsMax - at.y() * kHlsMax / w->height());
        return isMouse(event) || FWnd::WindowProc(target, event);
    }
}

// ---- CCustomColors ------------------------------------------------------------------------

CCustomColors::CCustomColors(CColorDisplay* display)
    : m_display(display)
    , m_spectrum(this)
    , m_luminosity(this)
{
    RegisterClass("ZkQnDCustomColors");
}

QSpinBox* CCustomColors::field(Field f) const
{
    return m_fields[size_t(f)];
}

QLineEdit* CCustomColors::edit(Field f) const
{
    return editOf(m_fields[size_t(f)]);
}

namespace {

struct FieldRow {
    CCustomColors::Field field;
    UINT text;
    int column;
    int row;
};
// Drives both the creation and the placing of the fields. Qt takes its default tab order from the
// order of creation, so reordering the rows also changes how Tab moves through the fields.
const FieldRow kColorRows[] = {{CCustomColors::Hue, 57703, 0, 0}, {CCustomColors::Sat, 57704, 0, 1},
                          {CCustomColors::Lum, 57705, 0, 2}, {CCustomColors::Red, 57706, 1, 0},
                          {CCustomColors::Green, 57707, 1, 1}, {CCustomColors::Blue, 57708, 1, 2}};

} // namespace

QWidget* CCustomColors::CreatePage(QWidget* parent, const RECT& place)
{
    QWidget* page = Create(QString(), toQRect(place), parent);
    if (!page)
        return nullptr;
    page->setFocusPolicy(Qt::StrongFocus);
    if (parent)
        page->setFont(parent->font());
    // The spectrum and the bar start with empty rectangles; layoutChildren gives them their places
    // below.
    m_spectrum.Create(QString(), QRect(), page);
    m_luminosity.Create(QString(), QRect(), page);
    for (const FieldRow& row : kColorRows) {
        auto* label = new QLabel(loaded(row.text), page);
        label->setObjectName(QString::number(kLabelId));
        m_labels[size_t(row.field)] = label;
        // Relies on Hue, Lum and Sat following the three RGB fields in the enum. Another order
        // would give fields the wrong top.
        const int top = row.field >= Hue ? kHlsMax : kRgbMax;
        auto* box = new ColorSpin(top, page);
        box->setObjectName(QString::number(kEditIds[row.field]));
        m_fields[size_t(row.field)] = box;
        const Field f = row.field;
        QObject::connect(editOf(box), &QLineEdit::textChanged, page, [this, box, top, f](const QString& text) {
            // EN_UPDATE: a value above the top shows as the top.
            bool ok = false;
            if (text.toInt(&ok) > top && ok) {
                // Setting the text fires this signal again, and that nested call passes the new
                // value on, so the outer one stops here. With a top of 200, typing 999 ends as one
                // change to 200.
                editOf(box)->setText(QString::number(top));
                return;
            }
            onFieldChanged(f);
        });
    }
    layoutChildren();
    showValues();
    return page;
}

// For a page of 300 x 220 the inner rectangle is (10, 10, 290, 210) and split is 120. The spectrum
// then spans x 10 to 260, the bar 270 to 290, and the rows start at y 135, 160 and 185 in columns
// at x 10 and 150. Each label is half the inner width and runs beneath its box, which lies on top
// because it was created later.
void CCustomColors::layoutChildren()
{
    QWidget* page = hWnd();
    if (!page)
        return;
    RECT r = fromQRect(page->rect());
    InflateRect(&r, -10, -10);
    const int split = (r.bottom - r.top) * 3 / 5;
    if (QWidget* w = m_spectrum.hWnd())
        w->setGeometry(toQRect(RECT{r.left, r.top, r.right - 30, split}));
    if (QWidget* w = m_luminosity.hWnd())
        w->setGeometry(toQRect(RECT{r.right - 20, r.top, r.right, split}));
    const int half = (r.right - r.left) / 2;
    for (const FieldRow& row : kColorRows) {
        const int left = row.column == 0 ? r.left : r.right - half;
        const int top = split + 15 + 25 * row.row;
        if (QWidget* label = m_labels[size_t(row.field)])
            label->setGeometry(left, top, half, 20);
        if (QWidget* box = m_fields[size_t(row.field)])
            box->setGeometry(left + 35, top, 50, 20);
    }
}

bool CCustomColors::WindowProc(QObject* target, QEvent* event)
{
    if (target == hWnd() && event->type() == QEvent::Resize)
        layoutChildren();
    return FWnd::WindowProc(target, event);
}

// Each setText fires the change handler, so m_updating must be set: otherwise the first one would
// read the old text of the other fields back into m_values. The earlier flag is restored rather
// than cleared, because onFieldChanged calls this with the flag already set and still needs it.
void CCustomColors::showValues()
{
    const bool was = m_updating;
    m_updating = true;
    for (int f = 0; f < FieldCount; ++f)
        if (QSpinBox* box = m_fields[size_t(f)])
            editOf(box)->setText(QString::number(m_values[size_t(f)]));
    m_updating = was;
}

// The bar is drawn from the hue and saturation and must follow them; the spectrum looks the same
// for every colour.
void CCustomColors::colourChanged()
{
    if (m_display)
        m_display->setNewColor(color());
    if (QWidget* bar = m_luminosity.hWnd())
        bar->update();
}

// Recomputes red, green and blue and leaves the other three as they are. At luminosity 0 the
// colour is black, yet the hue and saturation survive and return when the luminosity is raised.
void CCustomColors::takeHls()
{
    const COLORREF c = HLStoRGB(m_values[Hue], m_values[Lum], m_values[Sat]);
    m_values[Red] = GetRValue(c);
    m_values[Green] = GetGValue(c);
    m_values[Blue] = GetBValue(c);
}

// Leaves red, green and blue untouched, since converting to whole-number hue, luminosity and
// saturation and back may not give the same colour.
void CCustomColors::takeRgb()
{
    const HLS hls = RGBtoHLS(color());
    m_values[Hue] = hls.hue;
    m_values[Lum] = hls.luminosity;
    m_values[Sat] = hls.saturation;
}

// Does not write to the sample, which the caller sets. It works without a page window too, as
// showValues skips fields that do not exist.
void CCustomColors::SetColor(COLORREF c)
{
    m_values[Red] = GetRValue(c);
    m_values[Green] = GetGValue(c);
    m_values[Blue] = GetBValue(c);
    takeRgb();
    showValues();
    if (QWidget* bar = m_luminosity.hWnd())
        bar->update();
}

// The edited field decides which three values lead and which three are recomputed. All six are
// then written back, the edited one included, so a field the user empties reads as 0 and shows 0
// at once.
void CCustomColors::onFieldChanged(Field f)
{
    if (m_updating)
        return;
    m_updating = true;
    for (int k = 0; k < FieldCount; ++k)
        if (QSpinBox* box = m_fields[size_t(k)])
            m_values[size_t(k)] = readField(box);
    if (f == Hue || f == Lum || f == Sat)
        takeHls();
    else
        takeRgb();
    showValues();
    colourChanged();
    m_updating = false;
}

// Keeps the luminosity, so a point picked while it is 0 still gives black.
void CCustomColors::setHueSaturation(int hue, int saturation)
{
    m_values[Hue] = std::clamp(hue, 0, kHlsMax);
    m_values[Sat] = std::clamp(saturation, 0, kHlsMax);
    takeHls();
    showValues();
    colourChanged();
}

void CCustomColors::setLuminosity(int luminosity)
{
    m_values[Lum] = std::clamp(luminosity, 0, kHlsMax);
    takeHls();
    showValues();
    // The bar needs no repaint here, because the hue and saturation it is drawn from have not
    // changed.
    if (m_display)
        m_display->setNewColor(color());
}

// ---- CDlgColors ---------------------------------------------------------------------------

CDlgColors::CDlgColors()
    : FDialog(kDialogId)
    , m_webSafe(&m_display)
    , m_custom(&m_display)
{
}

CDlgColors::~CDlgColors() = default;

// Neither page writes to the sample in these calls, so both of its halves are set here and start
// out equal.
void CDlgColors::SetColor(COLORREF c)
{
    m_color = c;
    m_webSafe.SelectColor(c);
    m_custom.SetColor(c);
    m_display.setNewColor(c);
    m_display.setCurrentColor(c);
}

void CDlgColors::OnOK()
{
    // The choice reaches m_color just here, so a dialog that ends without OK still returns the
    // colour it was given.
    m_color = m_display.newColor();
    EndDialog(IDOK);
}

void CDlgColors::selectTab(int tab)
{
    if (QWidget* page = m_webSafe.hWnd())
        page->setVisible(tab == 0);
    if (QWidget* page = m_custom.hWnd())
        page->setVisible(tab == 1);
}

LRESULT CDlgColors::DialogProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        if (auto* tabs = qobject_cast<QTabWidget*>(item(kTabId))) {
            // The pages fill the tab control's page area; the tab widget places them there.
            const RECT place = fromQRect(tabs->contentsRect());
            if (QWidget* web = m_webSafe.CreatePage(tabs, place))
                tabs->addTab(web, loaded(57701));
            if (QWidget* custom = m_custom.CreatePage(tabs, place))
                tabs->addTab(custom, loaded(57702));
            tabs->setCurrentIndex(0);
            QObject::connect(tabs, &QTabWidget::currentChanged, hWnd(), [this](int tab) { selectTab(tab); });
        }
        // The sample is the dialog's own control; subclassing it lets m_display do its painting.
        if (QWidget* sample = item(kSampleId))
            m_display.Subclass(sample);
        // Has to follow the creation of the pages, as it fills their fields and outlines the
        // matching cell.
        SetColor(m_color);
    } else if (message == WM_DESTROY) {
        // Lets go of the sample before the dialog destroys the control.
        m_display.Unsubclass();
    }
    return FDialog::DialogProc(message, wParam, lParam);
}

} // namespace sarvik2
