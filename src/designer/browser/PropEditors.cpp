/*
 * Builds the editing tools of the property window's rows and carries values between tool, row,
 * objects and owner. editorOf makes a row's tools when they are first asked for and stores the row
 * as their user data, by which onToolEvent finds it again. An edit goes into the row and through
 * writeProperty to the objects, and the owner then hears of it through afterChange; typed text and
 * True/False choices are offered to the owner beforehand. A refused write brings back the value
 * the objects hold. Since a write or an owner call may rebuild the list, the row is held by
 * reference meanwhile.
 */
#include "designer/browser/PropEditors.h"

#include <QWidget> // before the tools, whose drop-downs hold a QPointer<QWidget>

#include "designer/browser/ZkPropertyBrowser.h"
#include "designer/controls/Buttons.h"
#include "designer/controls/Combobox2.h"
#include "designer/controls/Textbox.h"
#include "designer/framework/FFileDialog.h"
#include "designer/framework/FFontDialog.h"
#include "designer/framework/TextConvert.h"
#include "designer/pages/DesignerSettings.h"
#include "platform/com/Color.h"
#include "platform/com/StdFont.h"
#include "platform/com/StdPicture.h"
#include "platform/ui/UiServices.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImageReader>

#include <optional>

namespace sarvik2 {

namespace {

constexpr UINT kPictureFilterId = 57687;
constexpr UINT kPictureTitleId = 57688;
constexpr const char* kPictureExtensions = "*.bmp;*.ico;*.cur,*.gif;*.jpg";

// Holds a row across a call that may remove it from the list.
using RowHold = ComPtr<CPropNode>;

// Leaves text untouched when the value has no text form, so a caller can set a fallback first and
// ignore the result.
bool textOf(const VARIANT& value, QString* text)
{
    VARIANT converted;
    if (FAILED(VariantChangeType(&converted, &value, 0, VT_BSTR)) || converted.vt != VT_BSTR)
        return false;
    *text = bstrToQString(converted.bstrVal);
    return true;
}

// A tool without text gives a null pointer, which becomes an empty string here.
QString toolText(ILightTool* tool)
{
    const char* text = tool->GetText();
    return text ? fromToolText(text) : QString();
}

void setToolText(ILightTool* tool, const QString& text)
{
    tool->SetText(toToolText(text).constData());
}

// Only -1, the number a true VARIANT_BOOL converts to, counts as true. A stored 1 is therefore
// shown as False, as is a value that cannot be converted to a number.
bool isTrue(const VARIANT& value)
{
    VARIANT number;
    return SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4)) && number.vt == VT_I4 && number.lVal == -1;
}

// The value as a colour: an OLE system colour becomes the colour it stands for.
bool colorOf(const VARIANT& value, COLORREF* color)
{
    VARIANT number;
    if (FAILED(VariantChangeType(&number, &value, 0, VT_I4)) || number.vt != VT_I4)
        return false;
    // A value that OleTranslateColor rejects is used as it stands, so the function fails only when
    // the value is no number at all. In that case color keeps what the caller put there.
    const OLE_COLOR ole = OLE_COLOR(number.lVal);
    if (FAILED(OleTranslateColor(ole, nullptr, color)))
        *color = COLORREF(ole);
    return true;
}

// The text the owner shows for a value, given the one the list would show.
QString displayText(IPropEditorSite& site, CPropNode* row, const VARIANT& value, const QString& text)
{
    IPropSheetTarget* owner = site.editorOwner();
    if (!owner)
        return text;
    // The owner gets a copy of the value, so it cannot change the row through this call. It may
    // replace the string in out; whatever is there afterwards is freed here, and a null string
    // falls back to the list's own text.
    VARIANT shown = value;
    BSTR out = bstrFromQString(text);
    owner->GetDisplayText(row, &shown, &out);
    QString result = out ? bstrToQString(out) : text;
    SysFreeString(out);
    return result;
}

void loseFocus(IPropEditorSite& site)
{
    site.editorHost()->SetFocusTool(nullptr, nullptr, -1);
}

bool holdsRow(IPropEditorSite& site, CPropNode* row)
{
    // Compares pointers only and never looks into the row, so the answer is right for a row that
    // has already left the list.
    const int n = site.rowCount();
    for (int i = 0; i < n; ++i)
        if (site.rowAt(i) == row)
            return true;
    return false;
}

bool readProperty(CPropNode* row, VARIANT* value)
{
    // Fails for a row without a property behind it, that is, one whose value lives in the row
    // alone.
    CZkPropertyValue* property = row->propertyValue();
    return property && SUCCEEDED(property->get_Value(value));
}

void afterChange(IPropEditorSite& site, CPropNode* row)
{
    if (IPropSheetTarget* owner = site.editorOwner())
        owner->AfterChange(row);
}

// True means the owner cancelled the change. The owner may also alter the value in place, so
// callers must go on with what value holds afterwards. Without an owner nothing is cancelled.
BOOL beforeChange(IPropEditorSite& site, CPropNode* row, VARIANT* value)
{
    VARIANT_BOOL cancel = VARIANT_FALSE;
    if (IPropSheetTarget* owner = site.editorOwner())
        owner->BeforeChange(row, value, &cancel);
    return cancel == VARIANT_TRUE;
}

// The object refused the value: the row shows what the object holds and the person is told why.
void refused(IPropEditorSite& site, CPropNode* row)
{
    // The property is used unchecked: writeProperty, the caller, has already returned for rows
    // without one.
    CZkPropertyValue* property = row->propertyValue();
    QString message;
    ComPtr<IZkErrorInfo> error;
    if (SUCCEEDED(property->GetErrorInfo(&error)) && error) {
        BStr description;
        error->get_Description(&description);
        message = description.toQString();
    }
    // The row and its tool are set back before the message box opens, so the person reads the
    // message with the valid value in view. If the objects cannot be read either, the row keeps
    // the value that was tried.
    VARIANT held;
    if (readProperty(row, &held))
        row->setValue(held);
    PropEditors::showValue(site, row);
    if (message.isEmpty())
        message = QStringLiteral("The value was not accepted.");
    ui::Ui().msgBox(message, ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None, kRefusedValueTitle);
}

// Writes the value to the objects; a refusal is shown and told. True when the objects took it.
bool writeProperty(IPropEditorSite& site, CPropNode* row, const VARIANT& value)
{
    CZkPropertyValue* property = row->propertyValue();
    // A row without a property has nothing to write to and counts as accepted, so callers need no
    // case of their own for it.
    if (!property)
        return true;
    if (SUCCEEDED(property->put_Value(value)))
        return true;
    refused(site, row);
    return false;
}

// After an accepted write: the row takes what the objects now hold when that differs.
void readBack(CPropNode* row)
{
    // An object may take a value and store it in another form, for example rounded or limited. The
    // row is then set to that form, while an equal value leaves it alone.
    VARIANT held;
    if (readProperty(row, &held) && !samePropValue(held, row->value()))
        row->setValue(held);
}

void setComboItems(ZkCombobox2* combo, CPropNode* row)
{
    combo->ResetContent();
    for (int i = 0; i < row->listCount(); ++i) {
        // A missing list text still adds an empty item. Skipping it would shift the later items,
        // and the index chosen in the combo box would no longer match the row's list index.
        const BSTR text = row->listText(i);
        combo->AddString(text ? text : u"", i);
    }
}

// The current value's text in a list row.
QString listText(CPropNode* row)
{
    const BSTR text = row->listTextOf(row->value());
    return text ? bstrToQString(text) : QString();
}

void showPicture(CPropNode* row)
{
    // The editor is looked up anew because the write before this call may have taken it away.
    if (UIProxy* editor = row->editor())
        setToolText(editor->valueTool(), PropEditors::pictureText(row->value()));
}

// The tool's text offered to the owner, who may change or refuse it; false (and the tool showing
// the row's value again) when refused or no longer a text.
bool offerText(IPropEditorSite& site, CPropNode* row, ILightTool* tool, VARIANT* v, QString* text)
{
    *v = Variant::fromText(toolText(tool));
    // The owner may turn the text into another type, such as a number. textOf brings it back to
    // text, and v is rebuilt from that, so on success v and text agree and v is a text value.
    const BOOL cancel = beforeChange(site, row, v);
    if (cancel || !textOf(*v, text)) {
        QString current;
        if (textOf(row->value(), &current))
            setToolText(tool, current);
        return false;
    }
    *v = Variant::fromText(*text);
    return true;
}

// A text row (typed text committed in its text box).
void commitText(IPropEditorSite& site, CPropNode* row, ILightTool* tool)
{
    VARIANT v;
    QString text;
    if (!offerText(site, row, tool, &v, &text))
        return;
    // A row without a property just keeps the text; the owner is told and nothing else is written.
    if (!row->propertyValue()) {
        row->setValue(v);
        afterChange(site, row);
        return;
    }
    // put_Value can make the object rebuild the property list. The hold keeps the row alive for
    // the calls after it, even if the list has dropped it.
    RowHold hold(row);
    if (!writeProperty(site, row, v)) {
        afterChange(site, row);
        return;
    }
    // The tool belongs to the row's editor and may be gone once the row has left the list, so it
    // is touched only while the row is still there. If the object stored another form of the text,
    // both v and the tool take that form.
    if (holdsRow(site, row)) {
        VARIANT held;
        QString heldText;
        if (readProperty(row, &held) && !samePropValue(held, v) && textOf(held, &heldText))
            v = Variant::fromText(heldText);
        if (textOf(v, &text) && text != toolText(tool))
            setToolText(tool, text);
    }
    row->setValue(v);
    afterChange(site, row);
}

// A True/False row: item 0 is True.
void chooseBool(IPropEditorSite& site, CPropNode* row, ZkCombobox2* combo, int index)
{
    // Any index other than 0 means False, including -1 for no selection.
    VARIANT v = Variant::fromBool(index == 0);
    // The row still holds its old value here, so a cancelled choice can be undone by selecting the
    // item that belongs to that value.
    if (beforeChange(site, row, &v)) {
        combo->SetCurSel(isTrue(row->value()) ? 0 : 1);
        return;
    }
    row->setValue(v);
    RowHold hold(row);
    writeProperty(site, row, v);
    afterChange(site, row);
}

void chooseListItem(IPropEditorSite& site, CPropNode* row, int index)
{
    // A combo box without a selection reports an index outside the list; the row then stays as it
    // is.
    if (index < 0 || index >= row->listCount())
        return;
    row->setValue(row->listValue(index));
    RowHold hold(row);
    // The row already shows the chosen value. On success it takes the form the objects stored; on
    // a refusal writeProperty has put their value back.
    if (writeProperty(site, row, row->value()))
        readBack(row);
    afterChange(site, row);
}

void dropDown(IPropEditorSite& site, CPropNode* row, ZkCombobox2* combo)
{
    // The shown text is read before the list is rebuilt, because it is needed below to find the
    // current item.
    const QString comboText = toolText(combo);
    // The list is filled afresh at each drop-down, and the owner may then change the row's items
    // in BeforeDropDown. The combo box is loaded only after both, so it shows the owner's version.
    PropEditors::fillList(row);
    if (IPropSheetTarget* owner = site.editorOwner())
        owner->BeforeDropDown(row);
    setComboItems(combo, row);
    QString valueText;
    textOf(row->value(), &valueText);
    for (int i = 0; i < row->listCount(); ++i) {
        const QString item = bstrToQString(row->listText(i));
        // Either text may match. For an enumeration holding 2 the value's text is "2" while the
        // items carry names, so the match comes from the text in the combo box; a predefined
        // string can match by its value directly. The first match wins.
        if (item == valueText || item == comboText) {
            combo->SetCurSel(i);
            break;
        }
    }
}

// Typed text committed in a predefined-strings row.
void commitTyped(IPropEditorSite& site, CPropNode* row, ILightTool* tool)
{
    loseFocus(site);
    VARIANT v;
    QString text;
    if (!offerText(site, row, tool, &v, &text))
        return;
    // The owner may have changed the text in offerText, and the tool must then show the changed
    // one.
    if (text != toolText(tool))
        setToolText(tool, text);
    row->setValue(v);
    if (!site.editorOwner())
        return;
    RowHold hold(row);
    if (writeProperty(site, row, v))
        readBack(row);
    afterChange(site, row);
}

void chooseColor(IPropEditorSite& site, CPropNode* row, COLORREF color)
{
    const VARIANT v = Variant::fromI4(LONG(color));
    row->setValue(v);
    RowHold hold(row);
    writeProperty(site, row, v);
    afterChange(site, row);
}

// False when the chosen file could not be read: the person was told, and nothing was written.
bool pictureDialog(IPropEditorSite& site, CPropNode* row)
{
    FFileDialog dialog(TRUE, kPictureTitleId, kPictureExtensions, nullptr, OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                       LoadText(kPictureFilterId), site.editorHost()->GetHwnd());
    // A cancelled dialog also returns true, so the caller still reports the button click to the
    // owner. Only an unreadable file suppresses that report.
    if (!dialog.DoModal())
        return true;
    ComPtr<IDispatch> picture = ComPtr<IDispatch>::attach(PropEditors::loadPictureFile(dialog.FileName()));
    if (!picture) {
        // The filter offers metafiles, as the designer always did, but nothing here reads them.
        ui::Ui().msgBox(QStringLiteral("%1\n\nThis file cannot be read as a picture. Bitmaps, icons, cursors, "
                                       "JPEG, GIF and PNG pictures can be read; metafiles (*.wmf) cannot.")
                            .arg(QDir::toNativeSeparators(dialog.FileName())),
                        ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None, QStringLiteral("Picture"));
        return false;
    }
    const VARIANT v = Variant::fromDispatch(picture.get());
    row->setValue(v);
    RowHold hold(row);
    writeProperty(site, row, v);
    afterChange(site, row);
    // Shows the row's value, not the picture just chosen: after a refusal the row has been set
    // back to what the objects hold.
    showPicture(row);
    return true;
}

void fontDialog(IPropEditorSite& site, CPropNode* row)
{
    HFONT initial;
    const VARIANT& value = row->value();
    if ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal) {
        ComPtr<IFont> font;
        if (SUCCEEDED(value.punkVal->QueryInterface(IID_IFont, reinterpret_cast<void**>(&font))) && font)
            font->get_hFont(&initial);
    }
    IPropSheetTarget* owner = site.editorOwner();
    // The owner hands over the device context it creates; it is deleted at the end of this
    // function, also when the dialog is cancelled.
    HDC printer = nullptr;
    if (owner)
        owner->GetPrinterDC(&printer);
    // Faces are the screen's: the font is measured against the screen, whatever the printer offers.
    QWidget* window = site.editorHost()->GetHwnd();
    std::optional<DeviceContext> screen;
    if (window)
        screen.emplace(window);
    FFontDialog dialog(initial, FALSE, screen ? &*screen : nullptr);
    if (dialog.DoModal(window)) {
        LOGFONTA chosen = dialog.LogFont();
        // The character set is worked out from the chosen face and replaces the one the dialog put
        // into the LOGFONT.
        chosen.lfCharSet = PropEditors::charsetOfFace(dialog.FaceName());
        ComPtr<IDispatch> font = ComPtr<IDispatch>::attach(PropEditors::fontFromLogFont(
            chosen, screen ? screen->dpiY() : 96, dialog.PointSize(), dialog.FaceName()));
        // The click is reported to the owner here, and only when a font was really made.
        // onToolEvent therefore does not report it again for font rows.
        if (font) {
            const VARIANT v = Variant::fromDispatch(font.get());
            row->setValue(v);
            RowHold hold(row);
            writeProperty(site, row, v);
            if (UIProxy* editor = row->editor())
                setToolText(editor->valueTool(), PropEditors::fontName(row->value()));
            if (owner)
                owner->ButtonClick(row);
        }
    }
    delete printer;
}

} // namespace

// ---- building and showing

UIProxy* PropEditors::editorOf(IPropEditorSite& site, CPropNode* row, int index)
{
    if (!row)
        return nullptr;
    // A row keeps its tools until its editor is released, so repeated calls return the same ones.
    if (row->editor())
        return row->editor();
    // The index becomes the tool's id, so it must really be this row's place in the list; a stale
    // index builds nothing.
    if (index < 0 || index >= site.rowCount() || site.rowAt(index) != row)
        return nullptr;
    IToolHost* host = site.editorHost();
    const LONG type = row->baseType();
    const WORD id = WORD(index);
    // A property with this dispatch id is read again just before its editor is built, so the combo
    // box starts from the object's present value and not from the one stored in the row.
    if (type == PNT_BOOL && row->propertyValue() && row->propertyValue()->info()
        && row->propertyValue()->info()->dispId() == DISPID_REREAD_BOOL) {
        VARIANT now;
        if (readProperty(row, &now))
            row->setValue(now);
    }
    ILightTool* tool = nullptr;
    switch (type) {
    case PNT_TEXT:
    case PNT_READONLY:
    case PNT_PICTURE:
    case PNT_FONT: {
        auto* box = new ZkTextbox(id, host);
        // Only text rows can be typed into. Pictures and fonts use the same box to show a
        // description, and their values are changed through a dialog.
        box->m_readOnly = type == PNT_TEXT ? 0 : 1;
        tool = box;
        break;
    }
    case PNT_COLOR: {
        auto* button = new ZkColorDropDownButton(id, host, 0);
        button->setComboLook(1);
        tool = button;
        break;
    }
    case PNT_BOOL: {
        auto* combo = new ZkCombobox2(id, host);
        // True must be added first, since chooseBool and the selection code take item 0 for True.
        // The owner can reword both items without affecting this.
        for (const bool item : {true, false}) {
            const QString text = displayText(site, row, Variant::fromBool(item),
                                             item ? QStringLiteral("True") : QStringLiteral("False"));
            combo->AddString(reinterpret_cast<const OLECHAR*>(text.utf16()), item ? -1 : 0);
        }
        tool = combo;
        break;
    }
    case PNT_ENUM:
    case PNT_PREDEFINED: {
        auto* combo = new ZkCombobox2(id, host);
        combo->setEditable(type == PNT_PREDEFINED);
        tool = combo;
        break;
    }
    default:
        return nullptr;
    }
    // onToolEvent finds the row only through this user data; without it the tool's events are
    // ignored.
    tool->setUserData(row);
    ZkButton* button = nullptr;
    if (row->hasButton()) {
        // The extra bit gives the button an id different from that of the value tool in the same
        // row. This holds as long as row indexes stay below that bit.
        button = new ZkButton(WORD(index | kEditorButtonBit), host, 0);
        button->SetText("...");
        button->setUserData(row);
    }
    row->setEditor(new UIProxy(tool, button));

    // The first content, with the owner's say on the texts of the lists.
    switch (type) {
    case PNT_BOOL:
        static_cast<ZkCombobox2*>(tool)->SetCurSel(isTrue(row->value()) ? 0 : 1);
        break;
    case PNT_ENUM: {
        fillList(row);
        auto* combo = static_cast<ZkCombobox2*>(tool);
        setComboItems(combo, row);
        QString text = listText(row);
        // A value that matches no list item is shown as its own text: 7 without an item named for
        // it appears as "7".
        if (!row->listTextOf(row->value()))
            textOf(row->value(), &text);
        setToolText(combo, displayText(site, row, row->value(), text));
        break;
    }
    case PNT_PREDEFINED: {
        fillList(row);
        auto* combo = static_cast<ZkCombobox2*>(tool);
        setComboItems(combo, row);
        QString text;
        textOf(row->value(), &text);
        setToolText(combo, displayText(site, row, row->value(), text));
        break;
    }
    case PNT_COLOR: {
        // A value that is no number leaves this white in place.
        COLORREF color = 0xFFFFFF;
        colorOf(row->value(), &color);
        static_cast<ZkColorDropDownButton*>(tool)->SetColor(color);
        break;
    }
    default:
        showValue(site, row);
        break;
    }
    return row->editor();
}

// Refreshes a row's existing tools from its value. A row without an editor needs nothing, as
// editorOf fills the tools when it builds them. Unlike there, the owner is not asked for another
// display text.
void PropEditors::showValue(IPropEditorSite&, CPropNode* row)
{
    UIProxy* editor = row ? row->editor() : nullptr;
    if (!editor)
        return;
    ILightTool* tool = editor->valueTool();
    const VARIANT& value = row->value();
    switch (row->baseType()) {
    case PNT_TEXT:
    case PNT_READONLY: {
        QString text;
        if (textOf(value, &text))
            setToolText(tool, text);
        break;
    }
    case PNT_BOOL:
        static_cast<ZkCombobox2*>(tool)->SetCurSel(isTrue(value) ? 0 : 1);
        break;
    case PNT_COLOR: {
        COLORREF color = 0;
        if (colorOf(value, &color))
            static_cast<ZkColorDropDownButton*>(tool)->SetColor(color);
        break;
    }
    case PNT_PICTURE:
        setToolText(tool, pictureText(value));
        break;
    case PNT_FONT:
        setToolText(tool, fontName(value));
        break;
    case PNT_ENUM:
    case PNT_PREDEFINED:
        setToolText(tool, listText(row));
        break;
    default:
        break;
    }
}

// Kinds without a case of their own are split by number: those above ZkKindPredefined can only be
// read, the others are edited as text.
LONG PropEditors::rowTypeOfKind(LONG kind)
{
    switch (kind) {
    case ZkKindColor:
        return PNT_COLOR;
    case ZkKindFont:
        return PNT_FONT;
    case ZkKindPicture:
        return PNT_PICTURE;
    case ZkKindBoolean:
        return PNT_BOOL;
    case ZkKindEnum:
        return PNT_ENUM;
    case ZkKindPredefined:
        return PNT_PREDEFINED;
    default:
        return kind > ZkKindPredefined ? PNT_READONLY : PNT_TEXT;
    }
}

void PropEditors::fillList(CPropNode* row)
{
    CZkPropertyValue* property = row->propertyValue();
    if (!property)
        return;
    ComPtr<IZkEnum> strings;
    // Predefined strings take precedence over the enumeration in the property's type information.
    // The cast relies on GetPredefinedStrings handing out CZkEnum objects; another implementation
    // of IZkEnum would break it.
    bool predefined = SUCCEEDED(property->GetPredefinedStrings(&strings)) && strings;
    CZkEnum* enumeration = predefined ? static_cast<CZkEnum*>(strings.get())
                                      : (property->info() ? property->info()->enumeration() : nullptr);
    // With no source of items the row's list is left alone, so items that were put there by other
    // means survive. The list is cleared only once there is something to replace it.
    if (!enumeration)
        return;
    row->ClearList();
    CZkEnumItems* items = enumeration->items();
    for (int i = 0; items && i < items->count(); ++i) {
        CZkEnumItem* item = items->at(i);
        // This is the value chooseListItem later writes to the objects: the item's own data for a
        // predefined string, the item's number for an enumeration. The name is only what the
        // person sees.
        const VARIANT value = predefined ? item->data() : Variant::fromI4(item->value());
        row->AddListItem(value, Variant::fromText(item->name()));
    }
}

// ---- events

void PropEditors::onToolEvent(IPropEditorSite& site, ILightTool* tool, int code, int value, int extra)
{
    // Tools without a row, or whose row has lost its editor, are ignored.
    auto* row = static_cast<CPropNode*>(tool ? tool->userData() : nullptr);
    UIProxy* editor = row ? row->editor() : nullptr;
    if (!editor)
        return;
    const bool fromButton = tool == editor->buttonTool();
    const LONG type = row->baseType();
    switch (code) {
    case TOOL_CLICKED:
        loseFocus(site);
        if (fromButton) {
            // The dialogs and the owner's ButtonClick can change the list, so the row is held
            // until this branch is done.
            RowHold hold(row);
            if (type == PNT_PICTURE) {
                if (pictureDialog(site, row))
                    if (IPropSheetTarget* owner = site.editorOwner())
                        owner->ButtonClick(row);
            } else if (type == PNT_FONT) {
                fontDialog(site, row);
            } else if (IPropSheetTarget* owner = site.editorOwner()) {
                owner->ButtonClick(row);
            }
        } else if (type == PNT_TEXT) {
            // A text box reports its committed text as a click, while an editable combo box sends
            // TOOL_TEXTCOMMIT.
            commitText(site, row, tool);
        }
        break;
    case TOOL_SELCHANGE:
        if (type == PNT_BOOL)
            chooseBool(site, row, static_cast<ZkCombobox2*>(tool), value);
        else if (type == PNT_ENUM || type == PNT_PREDEFINED)
            chooseListItem(site, row, value);
        break;
    case TOOL_DROPDOWN:
        if (type == PNT_ENUM || type == PNT_PREDEFINED)
            dropDown(site, row, static_cast<ZkCombobox2*>(tool));
        break;
    case TOOL_TEXTCOMMIT:
        if (type == PNT_PREDEFINED)
            commitTyped(site, row, tool);
        break;
    case TOOL_COLORCHOSEN:
        if (type == PNT_COLOR)
            chooseColor(site, row, COLORREF(value));
        break;
    case TOOL_TAB:
        site.listKey(value, extra != 0);
        break;
    default:
        break;
    }
}

void PropEditors::deleteValue(IPropEditorSite& site, CPropNode* row)
{
    UIProxy* editor = row ? row->editor() : nullptr;
    const LONG type = row ? row->baseType() : -1;
    // Only a picture or a font can be taken away; other values have nothing to clear.
    if (!editor || (type != PNT_PICTURE && type != PNT_FONT))
        return;
    // A disabled value tool means the value may not be cleared.
    if (!(editor->valueTool()->state() & TS_ENABLED))
        return;
    RowHold hold(row);
    row->setValue(Variant::fromDispatch(nullptr));
    showValue(site, row);
    // The objects receive an empty variant, while the row holds a null object so that it shows as
    // having no value. If they refuse, writeProperty has already shown their own value again.
    writeProperty(site, row, Variant());
    afterChange(site, row);
    // The focus is taken away before the tools are released, so that it does not stay on a tool
    // that is going. The list is then rebuilt with this row selected.
    loseFocus(site);
    row->releaseEditor();
    site.rebuildSelecting(row);
}

// Takes over changes made to the objects from outside the window. DISPID_UNKNOWN refreshes every
// row that has a property; any other id refreshes the first row that carries it. No owner is told,
// and a row whose property cannot be read keeps its value.
void PropEditors::propertyChanged(IPropEditorSite& site, DISPID dispId)
{
    const int n = site.rowCount();
    for (int i = 0; i < n; ++i) {
        CPropNode* row = site.rowAt(i);
        CZkPropertyValue* property = row ? row->propertyValue() : nullptr;
        if (!property || !property->info())
            continue;
        if (dispId != DISPID_UNKNOWN && property->info()->dispId() != dispId)
            continue;
        VARIANT now;
        if (SUCCEEDED(property->get_Value(&now))) {
            row->setValue(now);
            showValue(site, row);
        }
        if (dispId != DISPID_UNKNOWN)
            break;
    }
}

// ---- pictures and fonts

QString PropEditors::pictureText(const VARIANT& value)
{
    const QString none = QStringLiteral("(None)");
    if ((value.vt != VT_DISPATCH && value.vt != VT_UNKNOWN) || !value.punkVal)
        return none;
    ComPtr<IPicture> picture;
    if (FAILED(value.punkVal->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&picture))) || !picture)
        return none;
    SHORT type = PICTYPE_NONE;
    picture->get_Type(&type);
    // These are the OLE picture types: 1 is a bitmap, 2 a metafile, 3 an icon and 4 an enhanced
    // metafile.
    switch (type) {
    case 1:
        return QStringLiteral("(Bitmap)");
    case 3:
        return QStringLiteral("(Icon)");
    case 2:
    case 4:
        return QStringLiteral("(MetaFile)");
    default:
        return none;
    }
}

QString PropEditors::fontName(const VARIANT& value)
{
    if ((value.vt != VT_DISPATCH && value.vt != VT_UNKNOWN) || !value.punkVal)
        return QString();
    ComPtr<IFont> font;
    if (FAILED(value.punkVal->QueryInterface(IID_IFont, reinterpret_cast<void**>(&font))) || !font)
        return QString();
    BStr name;
    font->get_Name(&name);
    return name.toQString();
}

// Gives the size in ten-thousandths of a point, the scale of the CY type that IFont uses. A
// negative height is a character height in pixels: -16 at 96 dpi gives 16 × 720000 / 96 = 120000,
// which is 12 points.
LONGLONG PropEditors::fontSizeOfHeight(LONG height, int dpiY)
{
    if (height >= 0)
        return LONGLONG(height) * 10000;
    // -height × 100 × 7200 / dpi, rounded to the nearest as a multiply-divide does.
    const LONGLONG product = LONGLONG(-height) * 100 * 7200;
    // A resolution of zero or less falls back to 96 dpi, which also prevents a division by zero.
    const LONGLONG divisor = dpiY > 0 ? dpiY : 96;
    return (product + divisor / 2) / divisor;
}

IDispatch* PropEditors::fontFromLogFont(const LOGFONTA& logFont, int dpiY, INT pointSize, const QString& faceName)
{
    // The separate face name is preferred because the one in a LOGFONTA is limited to 31 ANSI
    // characters.
    const QString face = faceName.isEmpty() ? fromAnsi(logFont.lfFaceName) : faceName;
    FONTDESC desc;
    // The descriptor only points into face, so that string must live until the font has been
    // created.
    desc.lpstrName = const_cast<LPOLESTR>(reinterpret_cast<const OLECHAR*>(face.utf16()));
    // The point size comes in tenths of a point: 120 × 1000 = 120000 is 12 points. Without one the
    // size is derived from the height.
    desc.cySize.int64 = pointSize > 0 ? LONGLONG(pointSize) * 1000 : fontSizeOfHeight(logFont.lfHeight, dpiY);
    desc.sWeight = SHORT(logFont.lfWeight);
    desc.sCharset = SHORT(logFont.lfCharSet);
    desc.fItalic = logFont.lfItalic ? TRUE : FALSE;
    desc.fUnderline = logFont.lfUnderline ? TRUE : FALSE;
    desc.fStrikethrough = logFont.lfStrikeOut ? TRUE : FALSE;
    IDispatch* font = nullptr;
    if (FAILED(OleCreateFontIndirect(&desc, IID_IDispatch, reinterpret_cast<void**>(&font))))
        return nullptr;
    return font;
}

BYTE PropEditors::charsetOfFace(const QString& face)
{
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(face);
    // Latin wins over other scripts, so a face with both Latin and Cyrillic gets ANSI_CHARSET, as
    // does a face the font database does not know.
    if (systems.isEmpty() || systems.contains(QFontDatabase::Latin))
        return ANSI_CHARSET;
    // The Windows character set of the face's first script that has one.
    const std::pair<QFontDatabase::WritingSystem, BYTE> table[] = {
        {QFontDatabase::Symbol, 2},           {QFontDatabase::Japanese, 128},   {QFontDatabase::Korean, 129},
        {QFontDatabase::SimplifiedChinese, 134}, {QFontDatabase::TraditionalChinese, 136},
        {QFontDatabase::Greek, 161},          {QFontDatabase::Hebrew, 177},     {QFontDatabase::Arabic, 178},
        {QFontDatabase::Cyrillic, 204},       {QFontDatabase::Thai, 222},
    };
    // The table's order decides for a face with several scripts: Japanese and Korean without Latin
    // gives 128.
    for (const auto& [system, charset] : table)
        if (systems.contains(system))
            return charset;
    return DEFAULT_CHARSET;
}

IDispatch* PropEditors::loadPictureFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader sees only a buffer and no file name, so the format is judged from the content: an
    // icon saved with the extension .bmp still becomes an icon picture.
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    const SHORT type = format == "ico" || format == "cur" ? PICTYPE_ICON : PICTYPE_BITMAP;
    StdPicture* picture = StdPicture::create(image, type);
    if (!picture)
        return nullptr;
    // The caller receives the reference and must release it; pictureDialog does so by attaching it
    // to a ComPtr.
    IDispatch* out = static_cast<IPictureDisp*>(picture);
    return out;
}

} // namespace sarvik2
