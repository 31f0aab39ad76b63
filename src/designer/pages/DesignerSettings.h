#pragma once

#include "designer/framework/Base.h"
#include "designer/framework/Dialog.h"
#include "platform/com/BStr.h"
#include "platform/com/Variant.h"

#include <QStringList>

class QWidget;

// The designer's settings under HKEY_CURRENT_USER\Software\Zekkar\Quillon (window placements under
// "Windows", confirmations not to be asked again under "Confirm", folders as "P<n>"), the
// confirmation dialog, and the library's small text routines.
namespace sarvik2 {

class FRegKey;
class FPtrArray;

// Window and confirmation ids in use.
inline constexpr int kGroupOrderWindow = 7;
inline constexpr int kReportSettingsWindow = 10;
inline constexpr int kConfirmDeleteStyle = 11;

// The settings key, open from attach to detach; null while it does not exist.
FRegKey* settingsKey();
void initDesignerSettings();
void closeDesignerSettings();

// Asks the question (a string id) unless the person asked not to be asked again; TRUE for "&Yes"
// (and when the question is suppressed).
BOOL ConfirmAction(QWidget* parent, int confirmId, int questionId);

class ConfirmDlg : public FDialog {
public:
    ConfirmDlg(int confirmId, int questionId);
    LRESULT DialogProc(unsigned message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    int m_confirmId;
    int m_questionId;
};

// A string of the library (the satellite's first) in the shared text buffer of 255 bytes (ANSI,
// overwritten by the next call); empty when neither has it.
const char* LoadText(UINT id);
// The strings from first on, one after the other, up to the terminator "@" (or the first missing
// one), as the lists of the pages are filled.
QStringList LoadTextRun(UINT first);
// The same string as a new BSTR; an empty one for an unknown id.
BSTR LoadTextBstr(UINT id);
// ANSI text as UTF-16 in the shared conversion buffer; null when nothing results.
const OLECHAR* ToWide(const char* text);
// UTF-16 text as ANSI in the shared conversion buffer (at most 254 bytes); "" for null.
const char* ToNarrow(const OLECHAR* text);
// Appends text to *bstr (a null BSTR becomes a copy of the text).
void AppendBstr(BSTR* bstr, const OLECHAR* text);
// A font size as the size box shows it: "10", "10.5".
void SizeToText(CY size, BSTR* text);
void TextToSize(const OLECHAR* text, CY* size);
// The first record (whose first field is its name BSTR) named exactly so; null when none.
void* FindNamedItem(const FPtrArray* items, const OLECHAR* name);

} // namespace sarvik2
