#include "forms/FormBuilder.h"

#include "platform/ui/Faces.h"
#include "platform/widgets/Placement.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <type_traits>

namespace records {

namespace {

// Selects a text box's whole text when it gets the focus; after the event, so that the click
// that gave the focus does not undo the selection.
class SelectOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        return false;
    }
};

// A drawn line within its place; the widget is at least one pixel across so that it shows.
class LineWidget : public QWidget {
public:
    LineWidget(bool dashed, QWidget* parent)
        : QWidget(parent)
        , m_dashed(dashed)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, m_dashed ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(0, 0, width() - 1, height() - 1);
    }

private:
    bool m_dashed;
};

// A tick box or option placed in twips: where its place is too narrow for the caption on one
// line, the caption wraps within the place's height, and a click anywhere in the place ticks it.
template <class Button>
class PlacedButton : public Button {
public:
    static constexpr bool kCheck = std::is_same_v<Button, QCheckBox>;

    PlacedButton(const QString& text, QWidget* parent)
        : Button(text, parent)
    {
    }

    // Where the caption goes beside the tick or the circle.
    QRect captionRect() const
    {
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        return this->style()->subElementRect(kCheck ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                             &opt, this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        const QString text = opt.text;
        opt.text.clear();
        p.drawControl(kCheck ? QStyle::CE_CheckBox : QStyle::CE_RadioButton, opt);
        p.drawItemText(captionRect(), kCaptionFlags, opt.palette, this->isEnabled(), text, QPalette::WindowText);
    }
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

private:
    static constexpr int kCaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
};

QWidget* makeControl(const ControlDef& c, QWidget* parent, bool placed)
{
    switch (c.kind) {
    case Ctl::Frame:
        return new QGroupBox(c.caption, parent);
    case Ctl::Label:
        return new QLabel(c.caption, parent);
    case Ctl::Text: {
        auto* t = new QLineEdit(parent);
        if (c.maxLength > 0)
            t->setMaxLength(c.maxLength);
        t->installEventFilter(new SelectOnFocus(t));
        return t;
    }
    case Ctl::DropList:
    case Ctl::ComboText: {
        auto* cbo = new QComboBox(parent);
        cbo->setEditable(c.kind == Ctl::ComboText);
        if (cbo->isEditable()) {
            cbo->setInsertPolicy(QComboBox::NoInsert);
            if (c.maxLength > 0)
                cbo->lineEdit()->setMaxLength(c.maxLength);
        }
        cbo->addItems(c.items);
        cbo->setCurrentIndex(-1);
        return cbo;
    }
    case Ctl::Check:
        if (placed)
            return new PlacedButton<QCheckBox>(c.caption, parent);
        return new QCheckBox(c.caption, parent);
    case Ctl::MultiText:
        return new QPlainTextEdit(parent);
    case Ctl::Line:
    case Ctl::DashedLine:
        return new LineWidget(c.kind == Ctl::DashedLine, parent);
    case Ctl::Option:
        if (placed)
            return new PlacedButton<QRadioButton>(c.caption, parent);
        return new QRadioButton(c.caption, parent);
    case Ctl::Button:
    case Ctl::ExitButton:
    case Ctl::CancelButton: {
        auto* b = new QPushButton(c.caption, parent);
        b->setAutoDefault(false);
        b->setDefault(c.kind == Ctl::ExitButton);
        return b;
    }
    }
    return nullptr;
}

bool hasLabel(const ControlDef& c)
{
    return c.kind == Ctl::Text || c.kind == Ctl::MultiText || c.kind == Ctl::DropList || c.kind == Ctl::ComboText;
}

} // namespace

namespace {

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
        return Caption{label->text(), label->contentsRect(), int(label->alignment())};
    if (const auto* box = dynamic_cast<const PlacedButton<QCheckBox>*>(w))
        return Caption{box->text(), box->captionRect(), Qt::TextShowMnemonic};
    if (const auto* option = dynamic_cast<const PlacedButton<QRadioButton>*>(w))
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
// that is not enough either, its letters are set narrower. The window itself gets its size after
// its controls: `windowArea` is the room they span.
void keepCaptionWhole(QWidget& w, const QWidget& window, const QRect& windowArea)
{
    const auto caption = captionOf(&w);
    if (!caption || caption->text.isEmpty())
        return;
    const QFontMetrics fm = w.fontMetrics();
    const QSize frame = w.size() - caption->room.size();
    const int oneLine = oneLineWidth(fm, *caption);
    if (oneLine <= caption->room.width())
        return;

    const QWidget& container = *w.parentWidget();
    const QRect inner = &container == &window ? windowArea : innerRect(container);
    const QRect place = w.geometry();
    std::vector<QRect> others;
    for (const QObject* o : container.children()) {
        const auto* sibling = qobject_cast<const QWidget*>(o);
        if (sibling && sibling != &w && !sibling->isWindow())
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

// A table that gives places: every control at its place within its parent, no layout.
std::map<QString, QWidget*> placeControls(QWidget& window, const ControlTable& table)
{
    window.setFont(placedFont());
    std::map<QString, QWidget*> controls;
    for (const ControlDef& c : table) {
        QWidget* container = c.parent.isEmpty() ? &window : controls.at(c.parent);
        QWidget* w = makeControl(c, container, true);
        w->setObjectName(c.name);
        if (!c.toolTip.isEmpty())
            w->setToolTip(c.toolTip);
        ui::placeWidget(*w, ui::twipsToPixels(c.twips), c.kind == Ctl::Line || c.kind == Ctl::DashedLine);
        controls[c.name] = w;
    }
    QRect windowArea;
    for (const ControlDef& c : table)
        if (c.parent.isEmpty())
            windowArea |= controls.at(c.name)->geometry();
    for (const ControlDef& c : table)
        keepCaptionWhole(*controls.at(c.name), window, windowArea);
    return controls;
}

} // namespace

// Places in twips were measured with the 8 pt "MS Sans Serif" of a screen of 96 dots per inch; the
// desktop's default font is wider and would cut the captions at their fixed widths. The size
// follows the twips (15 to a pixel) whatever the screen's dots per inch, and the letters keep their
// drawn widths instead of widths rounded up to whole pixels.
QFont placedFont()
{
    QFont f = ui::placedFont(QStringLiteral("MS Sans Serif"), 11);
    const QScreen* screen = QGuiApplication::primaryScreen();
    f.setPointSizeF(8.0 * 96.0 / (screen ? screen->logicalDotsPerInchY() : 96.0));
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return f;
}

std::map<QString, QWidget*> buildControls(QWidget& window, const ControlTable& table)
{
    for (const ControlDef& c : table)
        if (!c.twips.isNull())
            return placeControls(window, table);

    std::map<QString, QWidget*> controls;
    std::map<QWidget*, QFormLayout*> forms;
    // The row of the control last placed in each container, for controls placed beside it.
    std::map<QWidget*, QHBoxLayout*> lastRow;

    auto* outer = new QVBoxLayout(&window);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* top = new QFormLayout;
    outer->addLayout(top);
    forms[&window] = top;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);

    for (const ControlDef& c : table) {
        QWidget* container = c.parent.isEmpty() ? &window : controls.at(c.parent);
        QWidget* w = makeControl(c, container, false);
        w->setObjectName(c.name);
        if (!c.toolTip.isEmpty())
            w->setToolTip(c.toolTip);
        controls[c.name] = w;

        if (c.kind == Ctl::Button || c.kind == Ctl::ExitButton || c.kind == Ctl::CancelButton) {
            if (c.parent.isEmpty()) {
                buttons->addWidget(w);
                continue;
            }
        }
        QFormLayout* form = forms.at(container);
        QHBoxLayout* row = nullptr;
        if (c.beside && lastRow.count(container)) {
            row = lastRow[container];
        } else {
            row = new QHBoxLayout;
            if (hasLabel(c) && !c.caption.isEmpty()) {
                auto* label = new QLabel(c.caption, container);
                label->setBuddy(w);
                form->addRow(label, row);
            } else {
                form->addRow(row);
            }
            lastRow[container] = row;
        }
        if (c.beside && hasLabel(c) && !c.caption.isEmpty())
            row->addWidget(new QLabel(c.caption, container));
        row->addWidget(w, c.kind == Ctl::Label ? 0 : 1);
        if (c.kind == Ctl::Frame)
            forms[w] = new QFormLayout(w);
    }
    outer->addLayout(buttons);
    return controls;
}

ControlDef placed(const QString& name, Ctl kind, const QString& caption, const QString& parent, QRectF twips,
                  int maxLength)
{
    ControlDef c{name, kind, caption};
    c.parent = parent;
    c.twips = twips;
    c.maxLength = maxLength;
    return c;
}

void initFixedDialog(QDialog& d, const QString& name, const QString& caption)
{
    d.setObjectName(name);
    d.setWindowTitle(caption);
    d.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                     | Qt::CustomizeWindowHint);
}

} // namespace records
