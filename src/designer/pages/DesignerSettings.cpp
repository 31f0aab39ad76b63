/*
 * Keeps the designer's persistent settings in one registry key and supplies the text, size and
 * lookup helpers its dialogs share. The key exists from initDesignerSettings to
 * closeDesignerSettings; window rectangles and suppressed confirmations go into its subkeys
 * "Windows" and "Confirm". ConfirmAction asks that key first and shows ConfirmDlg only when the
 * question is not suppressed, and the dialog writes the answer back through the same key.
 * LoadText, ToWide and ToNarrow return pointers into static buffers, so a caller copies a result
 * it needs beyond the next such call, and they must not run on two threads at once.
 */
#include "designer/pages/DesignerSettings.h"

#include "designer/framework/FPtrArray.h"
#include "designer/framework/FRegKey.h"
#include "designer/framework/Wnd.h"
#include "designer/server/Module.h"
#include "designer/framework/TextConvert.h"
#include "designer/framework/Utilities.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace sarvik2 {

namespace {

std::unique_ptr<FRegKey>& key()
{
    static std::unique_ptr<FRegKey> k;
    return k;
}

char g_textBuffer[255];
// Shared by ToWide, as 255 UTF-16 units and a terminator, and by ToNarrow, as bytes; a call to
// either overwrites the other's result.
char16_t g_conversion[256];

QByteArray dword(DWORD value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), 4);
}

QString ansiName(const char* format, int number)
{
    return QString::fromLatin1(format).arg(number);
}

// A window placed by its stored rectangle must show on some screen; one that lies off every
// screen (a screen since removed) comes onto the primary screen.
QRect ontoScreen(const QRect& rect)
{
    for (const QScreen* s : QGuiApplication::screens())
        if (s->geometry().intersects(rect))
            return rect;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return rect;
    QRect r = rect;
    // Centring alone would push the corner of an oversized window off the screen: 2000 wide on a
    // 1920 screen at 0 gives left -40, which the next line moves back to 0.
    r.moveCenter(primary->geometry().center());
    r.moveTopLeft(QPoint(std::max(r.left(), primary->geometry().left()), std::max(r.top(), primary->geometry().top())));
    return r;
}

} // namespace

BOOL FRegKey::OpenSettings(const char* maker, const char* product)
{
    FRegKey software, makerKey;
    if (!software.Open(registry::HKEY_CURRENT_USER, QStringLiteral("Software"), TRUE)) {
        // The error is copied out of the local key, as it would be lost with it on return.
        m_lastError = software.LastError();
        return FALSE;
    }
    if (!makerKey.Open(software.Key(), QString::fromLatin1(maker), TRUE)) {
        m_lastError = makerKey.LastError();
        return FALSE;
    }
    return Open(makerKey.Key(), QString::fromLatin1(product), TRUE);
}

// Writes *value only on success. A value of the wrong type or size returns FALSE although
// LastError still says success.
BOOL FRegKey::ReadDword(const QString& name, DWORD* value)
{
    if (!m_open)
        return FALSE;
    quint32 type = 0;
    QByteArray data;
    m_lastError = registry::queryValue(m_key, name, &type, &data);
    // A value of another type or size is no DWORD: its bytes are never taken for one.
    if (m_lastError != registry::ERROR_SUCCESS || type != registry::REG_DWORD || data.size() != 4)
        return FALSE;
    std::memcpy(value, data.constData(), 4);
    return TRUE;
}

BOOL FRegKey::WriteDword(const QString& name, DWORD value)
{
    if (!m_open)
        return FALSE;
    m_lastError = registry::setValue(m_key, name, registry::REG_DWORD, dword(value));
    return m_lastError == registry::ERROR_SUCCESS;
}

// Stores edges rather than sizes, with right and bottom one past the last pixel: left 10 and width
// 100 give 110, where QRect::right() would give 109. Negative coordinates wrap into the DWORD and
// come back through the int casts in LoadWindowPlacement. The window is asked only for its state
// and may be null.
void FRegKey::SaveWindowPlacement(int windowId, QWidget* window, const QRect& rect)
{
    FRegKey windows;
    if (!m_open || !windows.Open(m_key, QStringLiteral("Windows"), TRUE))
        return;
    DWORD show = 1; // SW_SHOWNORMAL
    if (window && window->isMaximized())
        show = 3;
    else if (window && window->isMinimized())
        show = 2;
    windows.WriteDword(ansiName("%1Plc", windowId), show);
    windows.WriteDword(ansiName("%1Left", windowId), DWORD(rect.left()));
    windows.WriteDword(ansiName("%1Top", windowId), DWORD(rect.top()));
    windows.WriteDword(ansiName("%1Right", windowId), DWORD(rect.left() + rect.width()));
    windows.WriteDword(ansiName("%1Bottom", windowId), DWORD(rect.top() + rect.height()));
}

BOOL FRegKey::LoadWindowPlacement(int windowId, QRect* rect, int* showCommand)
{
    FRegKey windows;
    if (!m_open || !windows.Open(m_key, QStringLiteral("Windows"), TRUE)) {
        *showCommand = 5;
        return FALSE;
    }
    DWORD v = 0;
    *showCommand = windows.ReadDword(ansiName("%1Plc", windowId), &v) ? int(v) : 5;
    // The left edge decides whether a placement is stored at all: without it *rect stays
    // untouched, though *showCommand is already set.
    if (!windows.ReadDword(ansiName("%1Left", windowId), &v))
        return FALSE;
    // Windows rectangles end one past their last pixel.
    int left = int(v), top = rect->top(), right = rect->left() + rect->width(), bottom = rect->top() + rect->height();
    // An edge that is not stored keeps the one from the caller's rectangle, so *rect must hold a
    // usable default on entry.
    if (windows.ReadDword(ansiName("%1Top", windowId), &v))
        top = int(v);
    if (windows.ReadDword(ansiName("%1Right", windowId), &v))
        right = int(v);
    if (windows.ReadDword(ansiName("%1Bottom", windowId), &v))
        bottom = int(v);
    *rect = ontoScreen(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    return TRUE;
}

// Only a stored 1 suppresses the question; a missing value, another type or any other number means
// ask.
BOOL FRegKey::IsConfirmSuppressed(int confirmId)
{
    FRegKey confirm;
    DWORD v = 0;
    return m_open && confirm.Open(m_key, QStringLiteral("Confirm"), TRUE)
           && confirm.ReadDword(QString::number(confirmId), &v) && v == 1;
}

void FRegKey::SetConfirmSuppressed(int confirmId, DWORD value)
{
    FRegKey confirm;
    if (m_open && confirm.Open(m_key, QStringLiteral("Confirm"), TRUE))
        confirm.WriteDword(QString::number(confirmId), value);
}

// The answer tells the value's type, not whether it was read: a plain string also fills *path but
// returns FALSE. *path is untouched only when the read fails.
BOOL FRegKey::ReadPathValue(int index, QString* path)
{
    if (!m_open)
        return FALSE;
    quint32 type = 0;
    QByteArray data;
    m_lastError = registry::queryValue(m_key, QStringLiteral("P%1").arg(index), &type, &data);
    if (m_lastError != registry::ERROR_SUCCESS)
        return FALSE;
    // Registry strings may carry their terminator in the data, so the text ends at the first NUL,
    // or at the data's end without one.
    const qsizetype end = data.indexOf('\0');
    *path = fromAnsi(data.constData(), end >= 0 ? end : data.size());
    return type == registry::REG_EXPAND_SZ;
}

// Null before initDesignerSettings and after closeDesignerSettings, so callers test it. A non-null
// key may still have failed to open; its methods check that themselves.
FRegKey* settingsKey()
{
    return key().get();
}

void initDesignerSettings()
{
    key() = std::make_unique<FRegKey>();
    key()->OpenSettings("Zekkar", "Quillon");
}

void closeDesignerSettings()
{
    key().reset();
}

ConfirmDlg::ConfirmDlg(int confirmId, int questionId)
    : FDialog(134)
    , m_confirmId(confirmId)
    , m_questionId(questionId)
{
}

LRESULT ConfirmDlg::DialogProc(unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        CenterWindow(hWnd()->parentWidget(), hWnd());
        if (auto* question = qobject_cast<QLabel*>(item(4008)))
            question->setText(fromAnsi(LoadText(UINT(m_questionId))));
    }
    return FDialog::DialogProc(message, wParam, lParam);
}

void ConfirmDlg::OnOK()
{
    // "Don't show this dialog again" holds only for an action that was confirmed: after "No"
    // the next attempt asks again.
    auto* box = qobject_cast<QAbstractButton*>(item(1035));
    if (settingsKey() && box)
        settingsKey()->SetConfirmSuppressed(m_confirmId, box->isChecked() ? 1 : 0);
    FDialog::OnOK();
}

BOOL ConfirmAction(QWidget* parent, int confirmId, int questionId)
{
    if (settingsKey() && settingsKey()->IsConfirmSuppressed(confirmId))
        return TRUE;
    ConfirmDlg dialog(confirmId, questionId);
    return dialog.DoModal(parent) == IDOK ? TRUE : FALSE;
}

const char* LoadText(UINT id)
{
    QByteArray ansi;
    g_textBuffer[0] = '\0';
    if (LoadAnsiString(id, int(sizeof g_textBuffer), &ansi)) {
        std::memcpy(g_textBuffer, ansi.constData(), size_t(ansi.size()));
        g_textBuffer[ansi.size()] = '\0';
    }
    return g_textBuffer;
}

// Reads consecutive ids up to the first missing string or "@", which is not included. The order
// matters: connectPattern picks a file pattern by position in the run from 200, so an inserted
// string shifts those after it.
QStringList LoadTextRun(UINT first)
{
    QStringList texts;
    for (UINT id = first;; ++id) {
        QByteArray ansi;
        if (!LoadAnsiString(id, 255, &ansi) || ansi == "@")
            break;
        texts << fromAnsi(ansi.constData(), ansi.size());
    }
    return texts;
}

BSTR LoadTextBstr(UINT id)
{
    return bstrFromQString(fromAnsi(LoadText(id)));
}

// Null and empty text both give null; longer text is cut to 255 units.
const OLECHAR* ToWide(const char* text)
{
    if (!text || !*text)
        return nullptr;
    const QString wide = fromAnsi(text).left(255);
    std::memcpy(g_conversion, wide.utf16(), size_t(wide.size()) * 2);
    g_conversion[wide.size()] = 0;
    return g_conversion;
}

const char* ToNarrow(const OLECHAR* text)
{
    // The text may be what ToWide left in this same buffer: it is read before the buffer is
    // written.
    const QByteArray ansi = text ? toAnsi(text).left(254) : QByteArray();
    auto* narrow = reinterpret_cast<char*>(g_conversion);
    std::memcpy(narrow, ansi.constData(), size_t(ansi.size()));
    narrow[ansi.size()] = '\0';
    return narrow;
}

void AppendBstr(BSTR* bstr, const OLECHAR* text)
{
    if (!bstr || !text)
        return;
    if (!*bstr) {
        *bstr = SysAllocString(text);
        return;
    }
    const QString joined = bstrToQString(*bstr) + QString::fromUtf16(text);
    // The joined text is complete before the old one is freed, so a failed allocation leaves *bstr
    // as it was.
    BSTR both = bstrFromQString(joined);
    if (!both)
        return;
    SysFreeString(*bstr);
    *bstr = both;
}

void SizeToText(CY size, BSTR* text)
{
    if (!text)
        return;
    // Sizes count in 1/10000, so 5000 is a half point and adding 2500 rounds to the nearest: 83000
    // gives 17, shown as "8.5", and 120000 gives 24, shown as "12".
    const quint32 halfPoints = (quint32(size.s.Lo) + 2500u) / 5000u;
    const QString shown = (halfPoints % 2) ? QString::number(halfPoints / 2.0, 'f', 1) : QString::number(halfPoints / 2);
    *text = bstrFromQString(shown);
}

void TextToSize(const OLECHAR* text, CY* size)
{
    if (!size)
        return;
    // A number beyond what 32 bits hold becomes the nearest they hold; not a number is 0.
    const double units = std::atof(ToNarrow(text)) * 10000.0;
    const double held = std::isnan(units) ? 0.0 : std::clamp(units, double(INT32_MIN), double(INT32_MAX));
    // The step through a signed integer keeps a negative size's bit pattern; converting a negative
    // double straight to an unsigned type is undefined.
    size->s.Lo = ULONG(std::int32_t(held));
    size->s.Hi = 0;
}

// Each item must point to a record that begins with its BSTR name, as the record is read through
// that first field. The comparison is case-sensitive, the first of several equal names wins, and
// the returned record is the array's own, not a copy.
void* FindNamedItem(const FPtrArray* items, const OLECHAR* name)
{
    if (!items || !name)
        return nullptr;
    const QString wanted = QString::fromUtf16(name);
    for (int i = 0; i < items->GetSize(); ++i) {
        auto* record = items->PtrAt<BSTR>(i);
        if (!record || !*record)
            continue;
        if (bstrToQString(*record) == wanted)
            return record;
    }
    return nullptr;
}

} // namespace sarvik2
