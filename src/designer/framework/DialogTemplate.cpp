#include "designer/framework/DialogTemplate.h"

#include "designer/framework/TextConvert.h"
#include "designer/framework/UpDown.h"
#include "platform/ui/Faces.h"
#include "platform/widgets/CaptionFit.h"
#include "platform/widgets/Placement.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QRadioButton>
#include <QTabWidget>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace sarvik2 {

namespace {

// Splits a line into words; a quoted word keeps its blanks, "" inside it is one quote.
QStringList words(const QString& line)
{
    QStringList out;
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n)
            break;
        QString w;
        if (line[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        w += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                w += line[i++];
            }
            out << w;
            continue;
        }
        while (i < n && !line[i].isSpace())
            w += line[i++];
        out << w;
    }
    return out;
}

bool toInts(const QStringList& w, int from, int count, int* values)
{
    for (int k = 0; k < count; ++k) {
        bool ok = false;
        values[k] = w.value(from + k).toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// A template's places and sizes are 16-bit numbers, as in the system's own templates; beyond them
// a text is no template.
bool placesFit(const int* values, int count)
{
    return std::all_of(values, values + count, [](int v) { return v >= -32768 && v <= 32767; });
}

// A static text shows its mnemonic mark underlined, as the system does ("&Top" shows "Top" with
// the T underlined, "&&" one ampersand), and its access key moves the focus to the control after
// it: the first one after the label in the template's order that is shown, enabled and takes the
// focus (a dialog skips a disabled control the same way). That control is looked up when the key
// is pressed, as a page may replace a template's control with one of its own, put in its place in
// that order.
class MnemonicLabel final : public QLabel {
public:
    MnemonicLabel(const QString& text, QWidget* parent)
        : QLabel(text, parent)
    {
        // The label takes the access key only with a buddy; the control is found at the key.
        if (text.contains(QLatin1Char('&')))
            setBuddy(this);
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::Shortcut)
            return QLabel::event(e);
        if (QWidget* target = controlAfter()) {
            target->setFocus(Qt::ShortcutFocusReason);
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
            // A field reached by its access key is selected whole, even where the focus already
            // was, so that what is typed next replaces it, as a dialog does.
            selectWhole(target);
        }
        return true;
    }

private:
    static void selectWhole(QWidget* target)
    {
        if (auto* edit = qobject_cast<QLineEdit*>(target))
            edit->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(target))
            spin->selectAll();
    }

    static QWidget* takesFocus(QWidget* w, const QWidget* dialog)
    {
        if (!w || !w->isEnabled() || !w->isVisibleTo(dialog))
            return nullptr;
        QWidget* target = w;
        while (target->focusProxy())
            target = target->focusProxy();
        if (target->isEnabled() && target->isVisibleTo(dialog) && (target->focusPolicy() & Qt::TabFocus))
            return target;
        // A control made of parts (an edit with its arrows) takes the focus in its first part that does.
        for (QWidget* part : w->findChildren<QWidget*>())
            if (part->isEnabled() && part->isVisibleTo(dialog) && (part->focusPolicy() & Qt::TabFocus)
                && !part->isWindow())
                return part;
        return nullptr;
    }

    QWidget* controlAfter() const
    {
        QWidget* dialog = parentWidget();
        if (!dialog)
            return nullptr;
        QList<QWidget*> siblings;
        for (QObject* o : dialog->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
                siblings << w;
        const qsizetype at = siblings.indexOf(const_cast<MnemonicLabel*>(this));
        // After the label, and on from the first control, as the system goes round its dialog.
        for (qsizetype step = 1; step < siblings.size(); ++step)
            if (QWidget* target = takesFocus(siblings[(at + step) % siblings.size()], dialog))
                return target;
        return nullptr;
    }
};

// A push button that draws a focus frame inside its face while it has the focus: the style draws
// the default button and the focused one alike, so Tab onto OK would show nothing.
class FocusFramedButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        // Shown however the focus came, as the system draws it.
        frame.state |= QStyle::State_KeyboardFocusChange;
        frame.rect = rect().adjusted(4, 4, -4, -4);
        frame.backgroundColor = palette().color(QPalette::Button);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
};

QWidget* makeControl(const DialogControl& c, QWidget* parent)
{
    const QString& k = c.kind;
    if (k == QLatin1String("DEFPUSHBUTTON") || k == QLatin1String("PUSHBUTTON")) {
        auto* b = new FocusFramedButton(c.text, parent);
        b->setAutoDefault(false);
        b->setDefault(k == QLatin1String("DEFPUSHBUTTON"));
        return b;
    }
    if (k == QLatin1String("AUTOCHECKBOX"))
        return new ui::PlacedCheckBox(c.text, parent);
    if (k == QLatin1String("AUTORADIOBUTTON"))
        return new ui::PlacedRadioButton(c.text, parent);
    if (k == QLatin1String("GROUPBOX"))
        return new QGroupBox(c.text, parent);
    if (k == QLatin1String("COMBOBOX")) {
        auto* box = new QComboBox(parent);
        box->setEditable(!c.dropDownList);
        return box;
    }
    if (k == QLatin1String("EDITTEXT")) {
        if (c.multiLine)
            return new QPlainTextEdit(c.text, parent);
        auto* edit = new QLineEdit(c.text, parent);
        if (c.password)
            edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    if (k == QLatin1String("LISTBOX"))
        return new QListWidget(parent);
    if (k == QLatin1String("TABCONTROL"))
        return new QTabWidget(parent); // the dialog inserts its tabs and pages
    if (k == QLatin1String("UPDOWN"))
        return new FUpDown(parent);

    auto* label = new MnemonicLabel(c.text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop
                        | (k == QLatin1String("RTEXT")   ? Qt::AlignRight
                           : k == QLatin1String("CTEXT") ? Qt::AlignHCenter
                                                         : Qt::AlignLeft));
    return label;
}

} // namespace

bool parseDialogTemplate(const QByteArray& text, DialogTemplate* out)
{
    DialogTemplate tpl;
    bool header = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList w = words(line);
        if (!header) {
            int v[3];
            if (w.size() < 5 || w[0] != QLatin1String("DIALOG") || !toInts(w, 1, 3, v) || !placesFit(v + 1, 2))
                return false;
            tpl.id = v[0];
            tpl.units = QSize(v[1], v[2]);
            tpl.caption = w[4];
            if (w.size() >= 7) {
                tpl.face = w[5];
                bool ok = false;
                tpl.points = w[6].toInt(&ok);
                if (ok && (tpl.points < 0 || tpl.points > 0xFFFF))
                    return false;
            }
            tpl.child = w.contains(QLatin1String("CHILD"));
            header = true;
            continue;
        }
        int v[5];
        if (w.size() < 7 || !toInts(w, 1, 5, v) || !placesFit(v + 1, 4))
            return false;
        DialogControl c;
        c.kind = w[0];
        c.id = v[0];
        c.units = QRect(v[1], v[2], v[3], v[4]);
        c.text = w[6];
        for (int k = 7; k < w.size(); ++k) {
            c.hidden |= w[k] == QLatin1String("HIDDEN");
            c.disabled |= w[k] == QLatin1String("DISABLED");
            c.dropDownList |= w[k] == QLatin1String("DROPDOWNLIST");
            c.sorted |= w[k] == QLatin1String("SORTED");
            c.password |= w[k] == QLatin1String("PASSWORD");
            c.multiLine |= w[k] == QLatin1String("MULTILINE");
            c.simple |= w[k] == QLatin1String("SIMPLE");
        }
        tpl.controls.push_back(c);
    }
    if (!header)
        return false;
    *out = tpl;
    return true;
}

QSize dialogBaseUnits(const QFont& font)
{
    const QFontMetrics m(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int width = (m.horizontalAdvance(alphabet) / 26 + 1) / 2;
    return QSize(width, m.height());
}

QRect dialogUnitsToPixels(const QRect& units, const QSize& base)
{
    auto x = [&](int v) { return int(std::lround(double(v) * base.width() / 4.0)); };
    auto y = [&](int v) { return int(std::lround(double(v) * base.height() / 8.0)); };
    const int left = x(units.left()), top = y(units.top());
    return QRect(left, top, x(units.left() + units.width()) - left, y(units.top() + units.height()) - top);
}

void buildDialog(QDialog& dialog, const DialogTemplate& tpl)
{
    // Points at 96 dots an inch, as the screen font was measured.
    const QFont font = ui::placedFont(tpl.face, int(std::lround(tpl.points * 96.0 / 72.0)));
    dialog.setFont(font);
    dialog.setWindowTitle(tpl.caption);
    const QSize base = dialogBaseUnits(font);
    dialog.setFixedSize(dialogUnitsToPixels(QRect(QPoint(0, 0), tpl.units), base).size());
    std::vector<QWidget*> controls;
    for (const DialogControl& c : tpl.controls) {
        QWidget* w = makeControl(c, &dialog);
        if (c.id != -1)
            w->setObjectName(QString::number(c.id));
        QRect place = dialogUnitsToPixels(c.units, base);
        // A drop-down combo box's height in the template includes its list.
        if (auto* box = qobject_cast<QComboBox*>(w); box && !c.simple)
            place.setHeight(std::min(place.height(), box->sizeHint().height()));
        ui::placeWidget(*w, place);
        w->setHidden(c.hidden);
        w->setEnabled(!c.disabled);
        if (c.sorted)
            w->setProperty("sorted", true);
        controls.push_back(w);
    }
    // The stand-in of the template's face is wider than the face its places were measured in.
    ui::keepCaptionsWhole(dialog, controls, dialog.rect());
    // Group boxes were drawn first in the table but must not cover the controls inside them.
    for (QGroupBox* g : dialog.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        g->lower();
}

QWidget* dialogItem(const QWidget* dialog, int id)
{
    return dialog ? dialog->findChild<QWidget*>(QString::number(id)) : nullptr;
}

bool fillDialogLists(QWidget* dialog, const QByteArray& records)
{
    constexpr quint16 kComboAdd = 0x0143, kComboAddOld = 0x0403, kListAdd = 0x0180, kListAddOld = 0x0401;
    qsizetype pos = 0;
    while (pos + 8 <= records.size()) {
        const uchar* p = reinterpret_cast<const uchar*>(records.constData()) + pos;
        const quint16 id = qFromLittleEndian<quint16>(p);
        if (id == 0)
            break;
        const quint16 message = qFromLittleEndian<quint16>(p + 2);
        const quint32 length = qFromLittleEndian<quint32>(p + 4);
        pos += 8;
        if (length > quint32(records.size() - pos))
            return false; // a record cut short
        QByteArray data = records.mid(pos, qsizetype(length));
        pos += qsizetype(length);
        const qsizetype end = data.indexOf('\0');
        if (end >= 0)
            data.truncate(end);
        const QString text = fromAnsi(data.constData(), data.size());
        QWidget* control = dialogItem(dialog, id);
        if (message == kComboAdd || message == kComboAddOld) {
            auto* box = qobject_cast<QComboBox*>(control);
            if (!box)
                return false;
            box->addItem(text);
        } else if (message == kListAdd || message == kListAddOld) {
            auto* list = qobject_cast<QListWidget*>(control);
            if (!list)
                return false;
            list->addItem(text);
        }
    }
    return true;
}

} // namespace sarvik2
