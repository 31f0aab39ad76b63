#include "platform/widgets/CaptionFit.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>
#include <optional>

namespace ui {

namespace {

constexpr int kPlacedCaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

// Space kept between a caption that grows and its neighbours.
constexpr int kCaptionGap = 2;
// How far a caption is condensed at most where neither free room nor wrapping keeps it whole.
constexpr int kNarrowestStretch = 75;

// The caption a placed control shows, the part of the control it may fill, and how it is drawn.
struct Caption {
    QString text;
    QRect room;
    int flags = 0;
    bool wraps = true;
};

std::optional<Caption> captionOf(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        // A label with an access key shows its mark as an underline, not as a character.
        return Caption{label->text(), label->contentsRect(),
                       int(label->alignment()) | (label->buddy() ? int(Qt::TextShowMnemonic) : 0)};
    if (const auto* box = dynamic_cast<const PlacedCheckBox*>(w))
        return Caption{box->text(), box->captionRect(), Qt::TextShowMnemonic};
    if (const auto* option = dynamic_cast<const PlacedRadioButton*>(w))
        return Caption{option->text(), option->captionRect(), Qt::TextShowMnemonic};
    if (const auto* frame = qobject_cast<const QGroupBox*>(w)) {
        // A frame's title begins where the style puts it and may reach the frame's right edge.
        QStyleOptionGroupBox opt;
        opt.initFrom(frame);
        opt.text = frame->title();
        opt.textAlignment = frame->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title = frame->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, frame);
        const int slack = title.width() - frame->fontMetrics().horizontalAdvance(frame->title());
        return Caption{frame->title(), QRect(title.left(), 0, frame->width() - title.left() - slack, title.height()),
                       Qt::TextShowMnemonic, false};
    }
    return std::nullopt;
}

// The part of a container that its controls may take: below a frame's title, inside its border.
QRect innerRect(const QWidget& container)
{
    if (qobject_cast<const QGroupBox*>(&container))
        return container.rect().adjusted(kCaptionGap, container.fontMetrics().height(), -kCaptionGap, -kCaptionGap);
    return container.rect();
}

int oneLineWidth(const QFontMetrics& fm, const Caption& caption)
{
    return fm.boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, fm.height()), caption.flags, caption.text).width();
}

// A caption longer than its place on one line takes the free room to its right; where that is not
// enough it wraps within all of that room, growing up and down into the free room there; where
// that is not enough either, its letters are set narrower.
void keepCaptionWhole(QWidget& w, const QWidget& window, const QRect& windowArea)
{
    const auto caption = captionOf(&w);
    if (!caption || caption->text.isEmpty() || !w.isVisibleTo(w.parentWidget()))
        return;
    const QFontMetrics fm = w.fontMetrics();
    const QSize frame = w.size() - caption->room.size();
    const int oneLine = oneLineWidth(fm, *caption);
    if (oneLine <= caption->room.width())
        return;
    // A label that wraps by itself and whose lines fit its place stands as it is.
    if (const auto* label = qobject_cast<const QLabel*>(&w); label && label->wordWrap()
        && fm.boundingRect(caption->room, caption->flags | Qt::TextWordWrap, caption->text).height() <= caption->room.height())
        return;

    const QWidget& container = *w.parentWidget();
    QRect inner = &container == &window ? windowArea : innerRect(container);
    const QRect place = w.geometry();
    std::vector<QRect> others;
    for (const QObject* o : container.children()) {
        const auto* sibling = qobject_cast<const QWidget*>(o);
        if (!sibling || sibling == &w || sibling->isWindow() || !sibling->isVisibleTo(&container))
            continue;
        // A frame drawn around the control beside it (as dialog templates place them) holds it.
        if (qobject_cast<const QGroupBox*>(sibling) && sibling->geometry().contains(place)) {
            inner &= innerRect(*sibling).translated(sibling->pos());
            continue;
        }
        others.push_back(sibling->geometry());
    }

    int right = inner.left() + inner.width();
    for (const QRect& g : others)
        if (g.top() <= place.bottom() && g.bottom() >= place.top() && g.left() > place.left())
            right = std::min(right, g.left() - kCaptionGap);
    const int width = std::max(place.width(), right - place.left());

    int above = inner.top();
    int below = inner.top() + inner.height();
    for (const QRect& g : others) {
        if (g.left() >= place.left() + width || g.right() < place.left())
            continue;
        if (g.top() > place.bottom())
            below = std::min(below, g.top() - kCaptionGap / 2);
        else if (g.bottom() < place.top())
            above = std::max(above, g.bottom() + 1 + kCaptionGap / 2);
    }
    const int freeBelow = std::max(0, below - place.bottom() - 1);
    const int freeAbove = std::max(0, place.top() - above);

    // On one line in the free room, else wrapped in it; with narrower letters only where the
    // caption's own letters do not fit.
    QFont font = w.font();
    for (int stretch = 100; stretch >= kNarrowestStretch; --stretch) {
        font.setStretch(stretch);
        const QFontMetrics m(font);
        const int line = oneLineWidth(m, *caption);
        if (line + frame.width() <= width) {
            w.resize(std::max(place.width(), line + frame.width()), place.height());
            break;
        }
        if (!caption->wraps)
            continue;
        const int needed = m.boundingRect(QRect(0, 0, width - frame.width(), QWIDGETSIZE_MAX),
                                          caption->flags | Qt::TextWordWrap, caption->text)
                               .height()
            + frame.height();
        if (needed <= place.height() + freeAbove + freeBelow || stretch == kNarrowestStretch) {
            // Grows about its middle, so that it stays level with a box beside it.
            const int extra = std::max(0, needed - place.height());
            int down = std::min((extra + 1) / 2, freeBelow);
            const int up = std::min(extra - down, freeAbove);
            down = std::min(extra - up, freeBelow);
            w.setGeometry(place.left(), place.top() - up, width, place.height() + up + down);
            if (auto* label = qobject_cast<QLabel*>(&w))
                label->setWordWrap(true);
            break;
        }
    }
    if (font.stretch() == 100)
        return;
    w.setFont(font);
    // A frame's controls keep the window's letters.
    if (qobject_cast<QGroupBox*>(&w))
        for (QObject* o : w.children())
            if (auto* inside = qobject_cast<QWidget*>(o)) {
                QFont own = inside->font();
                own.setStretch(QFont::Unstretched);
                inside->setFont(own);
            }
}

} // namespace

template <class Button>
QRect PlacedButton<Button>::captionRect() const
{
    QStyleOptionButton opt;
    this->initStyleOption(&opt);
    return this->style()->subElementRect(kCheck ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt,
                                         this);
}

template <class Button>
void PlacedButton<Button>::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    this->initStyleOption(&opt);
    const QString text = opt.text;
    opt.text.clear();
    p.drawControl(kCheck ? QStyle::CE_CheckBox : QStyle::CE_RadioButton, opt);
    p.drawItemText(captionRect(), kPlacedCaptionFlags, opt.palette, this->isEnabled(), text, QPalette::WindowText);
    // The focused control shows it, as the style does around a caption.
    if (this->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = this->style()->itemTextRect(this->fontMetrics(), captionRect(), kPlacedCaptionFlags,
                                                 this->isEnabled(), text)
                         .adjusted(-1, 0, 1, 0);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

template class PlacedButton<QCheckBox>;
template class PlacedButton<QRadioButton>;

void keepCaptionsWhole(QWidget& window, const std::vector<QWidget*>& controls, QRect windowArea)
{
    if (windowArea.isNull())
        for (QWidget* w : controls)
            if (w->parentWidget() == &window)
                windowArea |= w->geometry();
    for (QWidget* w : controls)
        keepCaptionWhole(*w, window, windowArea);
}

} // namespace ui
