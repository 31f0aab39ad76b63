/*
 * Lays out tool-bar bands in rows, in the manner of a rebar control. The constructor makes one
 * frame per entry of coolBands(), and relayout spreads the visible frames over the rows; changes
 * to visibility or width come back to it. Callers number bands from 1 and give widths in twips,
 * which are converted to pixels just before they reach Qt. When the bar's height changes,
 * heightChanged reports the new height in twips.
 */
#include "mainwindow/CoolBar.h"

#include "mainwindow/ToolbarTable.h"

#include <algorithm>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace mainwindow {

namespace {

// A band asks for its given width, or more when its tool bar needs more to show every button, but,
// like a rebar band, gives way down to its minimum when the row is narrower than the bands
// together; its tool bar then folds the buttons that no longer fit behind its extension button.
// A band that stood on its full width as a minimum would be drawn over by its neighbours instead.
class BandFrame : public QFrame {
public:
    using QFrame::QFrame;
    // In pixels; 0 states no wish, so the frame's own size hint decides.
    int preferredWidth = 0;
    QSize sizeHint() const override
    {
        const QSize own = QFrame::sizeHint();
        return QSize(std::max(preferredWidth, own.width()), own.height());
    }
};

} // namespace

CoolBar::CoolBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("colmirel"));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(1);
    for (const BandDef& def : coolBands()) {
        Band b;
        b.frame = new BandFrame(this);
        b.frame->setObjectName(QStringLiteral("band%1").arg(def.band));
        b.frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        auto* box = new QHBoxLayout(b.frame);
        box->setContentsMargins(4, 1, 2, 1);
        box->setSpacing(4);
        if (!def.caption.isEmpty()) {
            b.caption = new QLabel(def.caption, b.frame);
            box->addWidget(b.caption);
        }
        // This stretch must stay the last item of the box, because setBandChild inserts the tool
        // bar at count() - 1, directly in front of it.
        box->addStretch(1);
        b.widthTwips = def.widthTwips;
        b.minWidthTwips = def.minWidthTwips;
        b.heightTwips = def.heightTwips;
        b.newRow = def.newRow;
        b.frame->setMinimumHeight(pixels(b.heightTwips));
        m_bands.push_back(b);
        applyWidth(m_bands.back());
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    relayout();
}

// Maps the 1-based band number to the vector and gives null outside 1 to the band count. The
// public methods turn that null into a no-op or a neutral result such as 0, -1 or an empty string.
const CoolBar::Band* CoolBar::at(int index) const
{
    if (index < 1 || index > int(m_bands.size()))
        return nullptr;
    return &m_bands[size_t(index - 1)];
}

QFrame* CoolBar::band(int index) const
{
    const Band* b = at(index);
    return b ? b->frame : nullptr;
}

QString CoolBar::bandCaption(int index) const
{
    const Band* b = at(index);
    return b && b->caption ? b->caption->text() : QString();
}

// The band owns its child: the previous one is deleted and the new one is reparented to the frame.
// A null child leaves the band empty.
void CoolBar::setBandChild(int index, QWidget* child)
{
    Band* b = const_cast<Band*>(at(index));
    if (!b)
        return;
    auto* box = static_cast<QHBoxLayout*>(b->frame->layout());
    if (b->child) {
        box->removeWidget(b->child);
        delete b->child;
    }
    b->child = child;
    if (child) {
        child->setParent(b->frame);
        // Before the stretch, so the tool bar sits next to the caption.
        box->insertWidget(box->count() - 1, child);
    }
}

QWidget* CoolBar::bandChild(int index) const
{
    const Band* b = at(index);
    return b ? b->child : nullptr;
}

void CoolBar::setBandVisible(int index, bool visible)
{
    Band* b = const_cast<Band*>(at(index));
    if (!b || b->visible == visible)
        return;
    b->visible = visible;
    relayout();
}

bool CoolBar::isBandVisible(int index) const
{
    const Band* b = at(index);
    return b && b->visible;
}

void CoolBar::setBandWidth(int index, int twips)
{
    Band* b = const_cast<Band*>(at(index));
    if (!b)
        return;
    b->widthTwips = twips;
    applyWidth(*b);
    // A width crossing zero changes whether the band fills its row, and that stretch factor is
    // assigned in relayout.
    relayout();
}

int CoolBar::bandWidth(int index) const
{
    const Band* b = at(index);
    return b ? b->widthTwips : 0;
}

void CoolBar::setBandMinWidth(int index, int twips)
{
    Band* b = const_cast<Band*>(at(index));
    if (!b)
        return;
    b->minWidthTwips = twips;
    // No relayout here: the minimum affects neither the row nor the stretch, and applyWidth
    // already announces the new geometry.
    applyWidth(*b);
}

int CoolBar::bandMinWidth(int index) const
{
    const Band* b = at(index);
    return b ? b->minWidthTwips : 0;
}

int CoolBar::bandRow(int index) const
{
    const Band* b = at(index);
    return b && b->visible ? b->row : -1;
}

void CoolBar::refresh()
{
    relayout();
    update();
}

// A positive width becomes the preferred width, never below the minimum: 1500 twips with a minimum
// of 600 give 100 and 40 pixels at 96 dpi. Zero or less marks a band that expands to fill its row.
void CoolBar::applyWidth(Band& b)
{
    auto* frame = static_cast<BandFrame*>(b.frame);
    frame->setMinimumWidth(pixels(b.minWidthTwips));
    if (b.widthTwips > 0) {
        frame->preferredWidth = pixels(std::max(b.widthTwips, b.minWidthTwips));
        frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    } else {
        frame->preferredWidth = 0;
        frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    frame->updateGeometry();
}

void CoolBar::relayout()
{
    // Take every band out of the rows and put the shown ones back in their order.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        // A row is its own layout item, so deleting item below frees the row as well. Deleting the
        // inner items does not delete the frames, which belong to the cool bar and are used again.
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* inner = row->takeAt(0))
                delete inner;
        }
        delete item;
    }
    QHBoxLayout* row = nullptr;
    int rowIndex = -1;
    bool rowFilled = false;
    // A row without a filling band gets a stretch at its end, which keeps its bands together on
    // the left.
    auto closeRow = [&] {
        if (row && !rowFilled)
            row->addStretch(1);
    };
    for (Band& b : m_bands) {
        b.frame->setVisible(b.visible);
        if (!b.visible) {
            b.row = -1;
            continue;
        }
        // Hidden bands were skipped above, so their newRow has no effect: if the second of three
        // bands starts a row but is hidden, the third joins the first unless it has newRow itself.
        if (!row || (b.newRow && row->count() > 0)) {
            closeRow();
            row = new QHBoxLayout;
            row->setSpacing(1);
            m_rows->addLayout(row);
            ++rowIndex;
            rowFilled = false;
        }
        const bool fills = b.widthTwips <= 0;
        row->addWidget(b.frame, fills ? 1 : 0);
        rowFilled = rowFilled || fills;
        b.row = rowIndex;
    }
    closeRow();
    m_rows->invalidate();
    updateGeometry();
}

QSize CoolBar::sizeHint() const
{
    return QSize(pixels(1500), QWidget::sizeHint().height());
}

// Width 0 lets a parent layout make the bar narrower than its bands together.
QSize CoolBar::minimumSizeHint() const
{
    return QSize(0, QWidget::sizeHint().height());
}

int CoolBar::pixels(int twips) const
{
    // A twip is 1/1440 inch; the integer division drops fractions of a pixel.
    return twips * logicalDpiX() / 1440;
}

void CoolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Changes of width alone send no signal. A new height of 48 pixels at 96 dpi is reported as
    // 720 twips.
    if (event->size().height() != m_lastHeight) {
        m_lastHeight = event->size().height();
        emit heightChanged(m_lastHeight * 1440 / logicalDpiY());
    }
}

} // namespace mainwindow
