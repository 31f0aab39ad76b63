#pragma once

#include <QByteArray>
#include <QString>

// A small stand-in for the Windows registry: keys under the predefined roots, each with named
// values of a type (REG_SZ, REG_DWORD ...) and their bytes, kept in a JSON file of our own in the
// XDG config folder. Key names compare without regard to case, as in the registry. Results are
// Windows error codes (0 = success). No cache: every call reads or writes the file.
namespace registry {

using Root = quint32;
inline constexpr Root HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr Root HKEY_CURRENT_USER = 0x80000001u;
inline constexpr Root HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr Root HKEY_USERS = 0x80000003u;
inline constexpr Root HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr Root HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr Root HKEY_DYN_DATA = 0x80000006u;

inline constexpr quint32 REG_SZ = 1;
inline constexpr quint32 REG_EXPAND_SZ = 2;
inline constexpr quint32 REG_DWORD = 4;

inline constexpr qint32 ERROR_SUCCESS = 0;
inline constexpr qint32 ERROR_FILE_NOT_FOUND = 2;
inline constexpr qint32 ERROR_ACCESS_DENIED = 5;
inline constexpr qint32 ERROR_INVALID_HANDLE = 6;
inline constexpr qint32 ERROR_INVALID_PARAMETER = 87;
inline constexpr qint32 ERROR_NO_MORE_ITEMS = 259;
inline constexpr qint32 ERROR_BADDB = 1009;

// An open key: its root and its path below the root ("" = the root itself).
struct Key {
    Root root = 0;
    QString path;
};

// The root's name ("HKEY_LOCAL_MACHINE"); "" for a handle that is no root.
QString rootName(Root root);

// Creates the key (and the keys above it) when it does not exist, and opens it.
qint32 createKey(Root root, const QString& subKey, Key* key);
// Opens an existing key; ERROR_FILE_NOT_FOUND when there is none.
qint32 openKey(Root root, const QString& subKey, Key* key);
// Writes one value of the open key.
qint32 setValue(const Key& key, const QString& name, quint32 type, const QByteArray& data);
// Reads one value; ERROR_FILE_NOT_FOUND when the key or the value does not exist.
qint32 queryValue(const Key& key, const QString& name, quint32* type, QByteArray* data);
// Removes one value; ERROR_FILE_NOT_FOUND when the key or the value does not exist.
qint32 deleteValue(const Key& key, const QString& name);
// The name of the key's subkey number `index` (in order of their names without regard to case);
// ERROR_NO_MORE_ITEMS past the last one.
qint32 enumKey(const Key& key, quint32 index, QString* name);
// The name of the key's value number `index` (in order of their names without regard to case; the
// default value is ""); ERROR_NO_MORE_ITEMS past the last one.
qint32 enumValue(const Key& key, quint32 index, QString* name);
// Removes a subkey of the key that has no subkeys of its own (ERROR_ACCESS_DENIED when it has, as
// in Windows); ERROR_FILE_NOT_FOUND when it does not exist.
qint32 deleteKey(const Key& key, const QString& subKey);
// Removes a subkey of the key with everything below it.
qint32 deleteTree(const Key& key, const QString& subKey);

// The file in use; tests point it into a temporary folder.
QString filePath();
void setFilePath(const QString& path);

} // namespace registry
