#pragma once

#include "platform/settings/Registry.h"

#include <QVariant>

// Writing registry values (on our own store, platform/settings/Registry.h). Failures come back as
// the Windows error code plus 30061; nothing is shown.
inline constexpr qint32 kRegErrorBase = 30061;

// Drops a leading "\" and then a leading root name ("HKEY_LOCAL_MACHINE\" and the like, exact
// case) from the key path. The root handle passed alongside is what counts.
void StripRootName(QString& keyPath);
// Creates the key when it does not exist: 0, or the error code plus 30061.
qint32 CreateRegKey(QString keyPath, registry::Root root);
// Writes one value (type 1 = text, 4 = 32-bit number) and creates the key when needed: 0, or the
// error code plus 30061.
qint32 SetRegValue(const QVariant& value, qint32 type, QString keyPath, const QString& valueName,
                   registry::Root root);
// Writes one value of an open key: type 1 as windows-1252 text with its closing NUL, type 4 as four
// bytes; any other type writes nothing. The error code, 0 on success.
qint32 WriteRegValue(const registry::Key& key, const QString& valueName, qint32 type, const QVariant& value);
