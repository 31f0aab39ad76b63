/*
 * Shows the toolbar control with Qt: a main window for the bands and a widget that stands for one
 * tool. The window passes moved bands, resizes and the reset menu on to the control, the first two
 * only after Qt has finished its own work. A ToolFace measures and paints its tool, either through
 * the custom face or as caption text, and turns mouse clicks into calls on the Tool, which fires
 * the events. customSize has to run before a custom face draws, because it attaches the face to
 * the tool at hand.
 */
#include "toolbarctl/ToolWidgets.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace toolbarctl {

namespace {

constexpr int kPadding = 3;
// Taken off the right edge. sizeHint, paintEvent and inArrow all rely on it, so that a press lands
// on the arrow that was drawn.
constexpr int kArrowWidth = 11;

} // namespace

ControlWindow::ControlWindow(ToolbarControl* control)
    : QMainWindow(nullptr, Qt::Widget)
    , m_control(control)
{
    setObjectName(QStringLiteral("ToolbarControl"));
    // A band let go of stands where it is dropped at once, so its place can be read then.
    setAnimated(false);
}

// Watches without holding the release back, as the bar needs it to finish its move. m_control is
// tested inside the timer call because it may be gone by the time that runs.
bool ControlWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The bar places itself once it has the release; its place is read after that.
    if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QToolBar*>(watched))
        QTimer::singleShot(0, this, [this] {
            if (m_control)
                m_control->keepMovedBands();
        });
    return QMainWindow::eventFilter(watched, event);
}

QMenu* ControlWindow::createPopupMenu()
{
    // Bands the person may not change offer nothing to reset.
    if (m_control) {
        // One docked band that may be customized is enough for the menu. Returning null makes Qt
        // show none.
        bool any = false;
        for (Band* b : m_control->bands())
            any = any || (b->docked() && b->allowsCustomize());
        if (!any)
            return nullptr;
    }
    auto* menu = new QMenu(this);
    QAction* reset = menu->addAction(QStringLiteral("Reset Toolbars"));
    reset->setObjectName(QStringLiteral("actResetToolbars"));
    // The control may go away while the menu is open, hence the second test.
    connect(reset, &QAction::triggered, this, [this] {
        if (m_control)
            m_control->requestReset();
    });
    return menu;
}

QSize ControlWindow::minimumSizeHint() const
{
    QSize least = QMainWindow::minimumSizeHint();
    if (m_control) {
        // The control's figures can only lower Qt's hint: with a hint of 600 and a narrowest width
        // of 200 the result is 200.
        least.setWidth(std::min(least.width(), m_control->narrowestWidth()));
        least.setHeight(std::min(least.height(), m_control->lowestHeight()));
    }
    // Shown, the window is never made larger by its bands (a layout just loaded, whose tools have
    // no faces yet, shows wide captions for a moment): they wrap within it.
    if (isVisible())
        least = least.boundedTo(size());
    return least;
}

void ControlWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // One wrap serves a whole burst of resizes, so nothing more is queued while one is waiting.
    if (!m_control || event->size() == event->oldSize() || m_wrapPending)
        return;
    // Once the resize is over: placing the bands may resize the window again.
    m_wrapPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the wrap, so that a resize it causes can queue the next one.
        m_wrapPending = false;
        if (m_control)
            m_control->wrapBands();
    });
}

// Returns the size to draw the custom face in, or an invalid QSize when there is no face or it
// fails to give one. A width or height above 0 in the record replaces that side alone: a 16 by 16
// face with a width of 40 becomes 40 by 16.
QSize customSize(Tool* tool)
{
    ICustomTool2* face = tool->custom();
    if (!face)
        return QSize();
    // put_Custom on a master gives the same face to several tools, so the face is pointed at this
    // one each time before it is measured or drawn.
    face->Attach(static_cast<ITool*>(tool));
    LONG w = 0, h = 0;
    if (FAILED(face->GetSize(&w, &h)))
        return QSize();
    if (tool->record().width > 0)
        w = tool->record().width;
    if (tool->record().height > 0)
        h = tool->record().height;
    return QSize(w, h);
}

QImage customPicture(Tool* tool)
{
    // A size that is not empty also tells that custom() below is not null.
    const QSize size = customSize(tool);
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the device context before the image is handed out.
        DeviceContext dc(&image);
        tool->custom()->Draw(&dc, 0, 0, size.width(), size.height());
    }
    return image;
}

ToolFace::ToolFace(Tool* tool, QWidget* parent)
    : QWidget(parent)
    , m_tool(tool)
{
    // Keeps the tool alive as long as its widget stands, even after it has been removed from its
    // band.
    m_tool->AddRef();
    setObjectName(QStringLiteral("tool%1").arg(tool->record().id));
    setToolTip(tool->record().description.isEmpty() ? tool->record().caption : tool->record().description);
    // Read once, like the tooltip above, whereas paintEvent looks up the caption and the checked
    // state at each paint.
    setEnabled(tool->record().enabled);
    setAttribute(Qt::WA_Hover);
    // A face never shrinks below what it draws: a band too long for its place loses whole tools.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ToolFace::~ToolFace()
{
    m_tool->Release();
}

// A 16 by 16 face gives 22 by 22 with the padding and 33 by 22 with an arrow. Without a usable
// custom face the caption is measured, or the name if the caption is empty.
QSize ToolFace::sizeHint() const
{
    QSize face = customSize(m_tool);
    if (face.isEmpty()) {
        const QString caption = m_tool->record().caption.isEmpty() ? m_tool->record().name : m_tool->record().caption;
        face = QSize(fontMetrics().horizontalAdvance(caption) + 4, fontMetrics().height());
    }
    QSize size = face + QSize(2 * kPadding, 2 * kPadding);
    if (hasArrow())
        size.rwidth() += kArrowWidth;
    return size;
}

bool ToolFace::hasArrow() const
{
    const LONG type = m_tool->record().type;
    return m_tool->style() != kToolStyleCaption && (type == kToolDropButton || type == kToolMenuButton);
}

// Narrower than hasArrow: a kToolMenuButton shows the arrow too, but a press there counts as one
// on the button. At a width of 33 the arrow begins at x = 22.
bool ToolFace::inArrow(const QPoint& p) const
{
    return m_tool->record().type == kToolDropButton && m_tool->style() != kToolStyleCaption
           && p.x() >= width() - kArrowWidth;
}

void ToolFace::paintEvent(QPaintEvent*)
{
    const ToolRecord& r = m_tool->record();
    const bool drop = hasArrow();
    const QRect button = drop ? rect().adjusted(0, 0, -kArrowWidth, 0) : rect();
    if (m_tool->style() == kToolStyleCaption) {
        QPainter p(this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(rect(), Qt::AlignCenter, r.caption.isEmpty() ? r.name : r.caption);
        return;
    }
    {
        // Lives in this block only, so that it is finished before the device context below opens
        // on the same widget; Qt allows one active painter per device.
        QPainter p(this);
        QStyleOptionToolButton option;
        option.initFrom(this);
        option.rect = button;
        option.state |= QStyle::State_AutoRaise;
        if (m_hover && isEnabled())
            option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
        if (r.checked || m_pressed)
            option.state |= QStyle::State_Sunken | QStyle::State_On;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &p, this);
        if (drop) {
            QStyleOption arrow;
            arrow.initFrom(this);
            arrow.rect = QRect(width() - kArrowWidth, 0, kArrowWidth, height()).adjusted(2, 0, -2, 0);
            style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
        }
        if (!m_tool->custom()) {
            p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
            p.drawText(button, Qt::AlignCenter, r.caption.isEmpty() ? r.name : r.caption);
            return;
        }
    }
    // Needed for more than the size: the call attaches the face to this tool before Draw.
    const QSize face = customSize(m_tool);
    if (face.isEmpty())
        return;
    DeviceContext dc(this);
    // Centred in the part left of the arrow, and one pixel further right and down while sunken. A
    // face of 16 in a button of 22 starts at 3, or at 4 when pressed.
    const int x = (button.width() - face.width()) / 2 + (r.checked || m_pressed ? 1 : 0);
    const int y = (button.height() - face.height()) / 2 + (r.checked || m_pressed ? 1 : 0);
    m_tool->custom()->Draw(&dc, x, y, face.width(), face.height());
}

void ToolFace::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_tool->style() == kToolStyleCaption)
        return QWidget::mousePressEvent(event);
    // The arrow acts on the press itself and leaves m_pressed false, so the release that follows
    // is not a click.
    if (inArrow(event->position().toPoint())) {
        m_tool->arrowPressed();
        return;
    }
    m_pressed = true;
    update();
}

void ToolFace::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    // Reset and repaint come before the tool is told, so no member is touched after a handler has
    // run, whatever it did to the bands.
    m_pressed = false;
    update();
    // Letting go outside the face takes the click back.
    if (!rect().contains(event->position().toPoint()))
        return;
    // A tool with a sub-band opens it at the face's lower left corner, in screen coordinates, and
    // does not report a click.
    if (!m_tool->subBand().isEmpty())
        m_tool->dropSubBand(mapToGlobal(rect().bottomLeft()));
    else
        m_tool->clicked();
}

void ToolFace::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void ToolFace::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

} // namespace toolbarctl
