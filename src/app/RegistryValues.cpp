/*
 * Stores a value under a key path, making the key on the way if it cannot be opened. SetRegValue
 * starts setRegValue, which strips the root name, opens the key and hands it to WriteRegValue;
 * after a failed open it calls CreateRegKey and runs itself once more. WriteRegValue returns the
 * store's plain code, and its caller adds kRegErrorBase.
 */
#include "app/RegistryValues.h"

#include "app/Numbers.h"
#include "platform/shell/TextFile.h"

#include <QtEndian>

void StripRootName(QString& keyPath)
{
    if (keyPath.size() > 1 && keyPath.startsWith(QLatin1Char('\\')))
        keyPath.remove(0, 1);
    static const char* const roots[] = {"HKEY_CURRENT_USER\\", "HKEY_CLASSES_ROOT\\", "HKEY_LOCAL_MACHINE\\",
                                        "HKEY_USERS\\", "HKEY_CURRENT_CONFIG\\", "HKEY_DYN_DATA\\",
                                        "HKEY_PERFORMANCE_DATA\\"};
    const qsizetype slash = keyPath.indexOf(QLatin1Char('\\'));
    if (slash < 0)
        return;
    // The backslash is part of the comparison, so "HKEY_USERS" alone stays as it is, while
    // "HKEY_USERS\X" becomes "X".
    const QString head = keyPath.left(slash + 1);
    for (const char* root : roots) {
        if (head == QLatin1String(root)) {
            keyPath.remove(0, slash + 1);
            return;
        }
    }
}

qint32 CreateRegKey(QString keyPath, registry::Root root)
{
    StripRootName(keyPath);
    registry::Key key;
    const qint32 rc = registry::createKey(root, keyPath, &key);
    return rc == registry::ERROR_SUCCESS ? 0 : rc + kRegErrorBase;
}

qint32 WriteRegValue(const registry::Key& key, const QString& valueName, qint32 type, const QVariant& value)
{
    if (type == qint32(registry::REG_SZ)) {
        QByteArray data = shell::toWindows1252(value.toString(), shell::Unmappable::QuestionMark);
        data.append('\0');
        return registry::setValue(key, valueName, registry::REG_SZ, data);
    }
    if (type == qint32(registry::REG_DWORD)) {
        qint32 number = 0;
        try {
            // Text must pass ParseNumber, other types convert through QVariant; "2.5" is stored as
            // 2. A number outside 32 bits ends in the catch, before anything is written.
            number = value.typeId() == QMetaType::QString ? CLng(ParseNumber(value.toString()))
                                                          : CLng(value.toDouble());
        } catch (const ConversionError&) {
            return registry::ERROR_INVALID_PARAMETER;
        }
        QByteArray data(4, '\0');
        qToLittleEndian<qint32>(number, data.data());
        return registry::setValue(key, valueName, registry::REG_DWORD, data);
    }
    return 0;
}

namespace {

qint32 setRegValue(const QVariant& value, qint32 type, QString keyPath, const QString& valueName,
                   registry::Root root, bool secondAttempt)
{
    StripRootName(keyPath);
    registry::Key key;
    const qint32 openRc = registry::openKey(root, keyPath, &key);
    if (openRc == registry::ERROR_SUCCESS) {
        const qint32 rc = WriteRegValue(key, valueName, type, value);
        // 0 must stay 0 to mean success; code 5 becomes 30066.
        return rc == 0 ? 0 : rc + kRegErrorBase;
    }
    // A failed open of whatever cause leads here. The flag ends the recursion after the second
    // open, and when creating fails the caller gets the code of the open, not of the creation.
    if (secondAttempt || CreateRegKey(keyPath, root) != 0)
        return openRc + kRegErrorBase;
    return setRegValue(value, type, keyPath, valueName, root, true);
}

} // namespace

qint32 SetRegValue(const QVariant& value, qint32 type, QString keyPath, const QString& valueName,
                   registry::Root root)
{
    return setRegValue(value, type, std::move(keyPath), valueName, root, false);
}
