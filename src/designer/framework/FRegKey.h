#pragma once

#include "designer/framework/Base.h"
#include "platform/settings/Registry.h"

#include <QString>

class QRect;
class QWidget;

namespace sarvik2 {

// An open key of the registry stand-in and the Windows error code of the last call on it.
class FRegKey {
public:
    FRegKey() = default;
    FRegKey(const FRegKey&) = delete;
    FRegKey& operator=(const FRegKey&) = delete;
    ~FRegKey() { Close(); }

    // Opens (with create: opens or creates) the subkey of parent; TRUE when that worked.
    BOOL Open(const registry::Key& parent, const QString& subKey, BOOL create);
    BOOL Open(registry::Root root, const QString& subKey, BOOL create);
    void Close();
    bool IsOpen() const { return m_open; }
    const registry::Key& Key() const { return m_key; }
    LONG LastError() const { return m_lastError; }

    // A REG_SZ value (ANSI with its terminating zero); a null name is the default value.
    BOOL SetString(const char* valueName, const QString& text);
    // Writes the default value of a subkey, opening or creating it; failures are not reported.
    BOOL SetSubKeyDefault(const QString& subKey, const QString& text);
    BOOL DeleteSubKey(const QString& subKey);

    // The designer's settings key, HKEY_CURRENT_USER\Software\<maker>\<product>, each level made
    // when missing.
    BOOL OpenSettings(const char* maker, const char* product);
    // A window's placement under "Windows": its show command and its rectangle (screen
    // coordinates). Loading answers FALSE without a stored left edge; an edge that is missing stays
    // as the caller's rectangle has it.
    void SaveWindowPlacement(int windowId, QWidget* window, const QRect& rect);
    BOOL LoadWindowPlacement(int windowId, QRect* rect, int* showCommand);
    // A confirmation not to be asked again: the "Confirm" value of its id is a DWORD of 1.
    BOOL IsConfirmSuppressed(int confirmId);
    void SetConfirmSuppressed(int confirmId, DWORD value);
    // A DWORD value of this key: FALSE for a value of another type or size.
    BOOL ReadDword(const QString& name, DWORD* value);
    BOOL WriteDword(const QString& name, DWORD value);
    // The folder "P<index>" of this key; the text is read whatever its type, TRUE only for
    // REG_EXPAND_SZ.
    BOOL ReadPathValue(int index, QString* path);

private:
    registry::Key m_key;
    bool m_open = false;
    LONG m_lastError = -1;
};

// Deletes the subkey with everything below it, deepest first; FALSE when it cannot be opened or a
// deletion fails.
BOOL RegDeleteKeyTree(const registry::Key& key, const QString& subKey);

} // namespace sarvik2
