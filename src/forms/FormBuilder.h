#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <map>
#include <vector>

class QWidget;

// Windows given as a table of controls are built from that table. Without positions the controls
// go into a form layout in the table's order: a text box or list with its label before it, a tick
// box or option on a row of its own, a frame as a box holding the controls that name it as parent,
// and the buttons in a row at the bottom.
namespace records {

enum class Ctl {
    Frame,
    Label,     // a text of its own, e.g. before or after a box placed beside it
    Text,      // one-line text box
    DropList,  // drop-down list, no typing
    ComboText, // drop-down list with an editable text
    Check,
    Option,
    Button,
    ExitButton,   // "&Exit": the default button
    CancelButton, // "&Cancel"
    MultiText,    // multi-line text box
    Line,         // a line from the place's top left to its bottom right corner (a zero width or height
                  // makes it upright or level)
    DashedLine,
};

struct ControlDef {
    QString name;       // the control's name, e.g. "txtField(0)"
    Ctl kind;
    QString caption = {}; // frame title, label text, label before a box, text of a tick box, option or button
    QString parent = {};  // the frame it lies in; "" for the window itself
    int maxLength = 0;    // text boxes: 0 = no limit
    QString toolTip = {};
    QStringList items = {}; // fixed entries of a list
    bool beside = false; // on the row of the control before it
    // Place in twips within its parent (left, top, width, height). A table whose controls carry
    // places is built by them instead of by a layout.
    QRectF twips = {};
};

using ControlTable = std::vector<ControlDef>;

// A control placed in twips within its parent ("" for the window).
ControlDef placed(const QString& name, Ctl kind, const QString& caption, const QString& parent, QRectF twips,
                  int maxLength = 0);

// Builds the controls of the table into `window` (which gets the layout) and returns them by name.
// Text boxes select their whole text when they get the focus.
std::map<QString, QWidget*> buildControls(QWidget& window, const ControlTable& table);

// The font of windows placed in twips: the 8 pt screen font their places were measured in.
QFont placedFont();

// A control built by buildControls, as its type (nullptr when it has another type).
template <typename T>
T* child(const std::map<QString, QWidget*>& controls, const QString& name)
{
    return qobject_cast<T*>(controls.at(name));
}
template <typename T>
T* child(const std::map<QString, QWidget*>& controls, const char* name)
{
    return child<T>(controls, QString::fromLatin1(name));
}

// A fixed dialog without minimise and maximise boxes, by its name and caption.
void initFixedDialog(QDialog& dialog, const QString& name, const QString& caption);
// A dialog of fixed size with a title and a close button only.
inline void fixedDialog(QDialog& d)
{
    d.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                     | Qt::CustomizeWindowHint);
}
// The item data of a list's current entry as an id; 0 without a current entry.
inline qint64 chosenData(const QComboBox* c)
{
    return c->currentIndex() < 0 ? 0 : c->currentData().toLongLong();
}

} // namespace records
