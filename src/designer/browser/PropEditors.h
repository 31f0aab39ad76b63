#pragma once

#include "designer/browser/PropGridTarget.h"
#include "designer/browser/PropNode.h"
#include "designer/browser/UIProxy.h"
#include "platform/com/LogFont.h"

#include <QString>

// The in-place editors of the property list: which tools a row gets, how its value shows in them,
// and how the tools' events become new property values (the owner may veto, the property is
// written to every selected object and read back, the owner is told). The list hosts the tools
// and passes their events here.
namespace sarvik2 {

// What the editors need of the list that hosts them.
class IPropEditorSite {
public:
    // The host of the editors' tools: the list itself.
    virtual IToolHost* editorHost() = 0;
    // The owner told of every change; may be null.
    virtual IPropSheetTarget* editorOwner() = 0;
    // Every row of the flattened tree, in display order.
    virtual int rowCount() = 0;
    virtual CPropNode* rowAt(int index) = 0;
    // A navigation key pressed in an editor, handled as a key of the list (`shift`: with Shift).
    virtual void listKey(int virtualKey, bool shift) = 0;
    // The rows are rebuilt keeping their expansion and `row` is selected again.
    virtual void rebuildSelecting(CPropNode* row) = 0;

protected:
    ~IPropEditorSite() = default;
};

// The title of the message that tells of a refused value.
inline const QString kRefusedValueTitle = QStringLiteral("Quillon");
// The property whose True/False value is read anew each time its editor is built.
inline constexpr DISPID DISPID_REREAD_BOOL = DISPID(0x80010007);

class PropEditors {
public:
    // The row's editor, built on the first request for a row at `index` of the list's rows; null
    // for a row elsewhere, for a heading and when a tool cannot be made.
    static UIProxy* editorOf(IPropEditorSite& site, CPropNode* row, int index);
    // Shows the row's value in its editor (when it has one).
    static void showValue(IPropEditorSite& site, CPropNode* row);
    // The list's tool events.
    static void onToolEvent(IPropEditorSite& site, ILightTool* tool, int code, int value, int extra);
    // The Delete key on the row: clears a picture or font; other rows keep their value.
    static void deleteValue(IPropEditorSite& site, CPropNode* row);
    // The objects changed property `dispId` (DISPID_UNKNOWN: any): the rows that show it read it again.
    static void propertyChanged(IPropEditorSite& site, DISPID dispId);
    // The row type for a property's editing kind (colour, font, picture, True/False, enumeration,
    // predefined strings; numbers, texts and variants are typed; unknown kinds are read-only).
    static LONG rowTypeOfKind(LONG kind);
    // Fills the row's list from its property's predefined strings or its enumeration.
    static void fillList(CPropNode* row);

    // "(None)", "(Bitmap)", "(Icon)" or "(MetaFile)" after the picture a value holds.
    static QString pictureText(const VARIANT& value);
    // The face name of the font a value holds; empty when it holds none.
    static QString fontName(const VARIANT& value);
    // A font height of a LOGFONT as a size in 1/10000 point at `dpiY` pixels per inch: a negative
    // height is a character height in pixels, a positive one is taken as points.
    static LONGLONG fontSizeOfHeight(LONG height, int dpiY);
    // The font the font dialog's choice describes, as an IDispatch (one reference); null on failure.
    // Its size is the point size chosen (tenths) when given, else that of the height.
    // The face is the LOGFONTA's unless `faceName` gives it whole.
    static IDispatch* fontFromLogFont(const LOGFONTA& logFont, int dpiY, INT pointSize = 0,
                                      const QString& faceName = QString());
    // The character set a face is made for (ANSI_CHARSET for Latin faces).
    static BYTE charsetOfFace(const QString& face);
    // A picture from a file; null when the file cannot be read as one.
    static IDispatch* loadPictureFile(const QString& path);
};

} // namespace sarvik2
