#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <vector>

class QDialog;
class QFont;
class QWidget;

// Dialog templates: a dialog's controls as a table in dialog units, read from the library's
// resources ("dialogs/<id>.dlg") and built into a QDialog. One line a control:
//
//   DIALOG 134 250 63 "Quillon" "MS Sans Serif" 8
//   DEFPUSHBUTTON 1 137 42 50 14 "&Yes"
//   AUTOCHECKBOX 1035 7 41 115 15 "&Don't show this dialog again" HIDDEN
//
// kind, id, x, y, width, height, text, then flags (HIDDEN, DISABLED, DROPDOWNLIST, CHILD, SORTED,
// PASSWORD, MULTILINE, SIMPLE). Each control is named by its id; controls of id -1 stay unnamed. A
// multi-line text box is a QPlainTextEdit; a sorted list or combo box carries the property
// "sorted" for the code that fills it.
namespace sarvik2 {

struct DialogControl {
    QString kind; // DEFPUSHBUTTON, PUSHBUTTON, AUTOCHECKBOX, AUTORADIOBUTTON, LTEXT, RTEXT, CTEXT,
                  // STATIC, GROUPBOX, COMBOBOX, EDITTEXT, LISTBOX, TABCONTROL, UPDOWN
    int id = -1;
    QRect units;  // dialog units
    QString text;
    bool hidden = false;
    bool disabled = false;
    bool dropDownList = false;
    bool sorted = false;
    bool password = false;
    bool multiLine = false;
    bool simple = false; // a combo box that always shows its list
};

struct DialogTemplate {
    int id = 0;
    QSize units;
    QString caption;
    QString face = QStringLiteral("MS Sans Serif");
    int points = 8;
    bool child = false;
    std::vector<DialogControl> controls;
};

// Reads a template; false for text that is no template.
bool parseDialogTemplate(const QByteArray& text, DialogTemplate* out);

// The dialog font's base units in pixels (average character width, character height), as the
// system measures them.
QSize dialogBaseUnits(const QFont& font);
// A rectangle in dialog units as pixels of that font.
QRect dialogUnitsToPixels(const QRect& units, const QSize& baseUnits);

// Builds the controls into `dialog` (font, size and caption included).
void buildDialog(QDialog& dialog, const DialogTemplate& tpl);

// A control of a built dialog by its id; null when there is none.
QWidget* dialogItem(const QWidget* dialog, int id);

// Fills a dialog's list and combo boxes from its list records ("dlginit/<id>"): control id (16
// bits), message (16 bits), length (32 bits), then a zero-terminated text; a control id of 0 ends
// them. False when an entry could not be added (a control that is no list), which ends the filling.
bool fillDialogLists(QWidget* dialog, const QByteArray& records);

} // namespace sarvik2
