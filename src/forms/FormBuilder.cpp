#include "forms/FormBuilder.h"

#include "platform/ui/Faces.h"
#include "platform/widgets/CaptionFit.h"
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
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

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
            return new ui::PlacedCheckBox(c.caption, parent);
        return new QCheckBox(c.caption, parent);
    case Ctl::MultiText:
        return new QPlainTextEdit(parent);
    case Ctl::Line:
    case Ctl::DashedLine:
        return new LineWidget(c.kind == Ctl::DashedLine, parent);
    case Ctl::Option:
        if (placed)
            return new ui::PlacedRadioButton(c.caption, parent);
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
    std::vector<QWidget*> inOrder;
    for (const ControlDef& c : table)
        inOrder.push_back(controls.at(c.name));
    // The window gets its size after its controls.
    ui::keepCaptionsWhole(window, inOrder);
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
