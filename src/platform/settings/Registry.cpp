#include "platform/settings/Registry.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

// File layout: { "<ROOT NAME>\\<key path>": { "<value name>": { "type": n, "data": "<base64>" } } }
// Key paths are stored as first written; lookups ignore case.
namespace registry {

namespace {

QString& overridePath()
{
    static QString path;
    return path;
}

QString normalizedPath(const QString& subKey)
{
    QStringList parts = subKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

QString fullName(const Key& key)
{
    return key.path.isEmpty() ? rootName(key.root) : rootName(key.root) + QLatin1Char('\\') + key.path;
}

// Reads the store; false (with the error) when the file exists but cannot be read as ours.
bool load(QJsonObject* store, qint32* error)
{
    QFile f(filePath());
    if (!f.exists()) {
        *store = QJsonObject();
        return true;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *error = ERROR_ACCESS_DENIED;
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        // Never write over a store we cannot read: the values in it would be lost.
        *error = ERROR_BADDB;
        return false;
    }
    *store = doc.object();
    return true;
}

qint32 save(const QJsonObject& store)
{
    QDir().mkpath(QFileInfo(filePath()).absolutePath());
    QSaveFile f(filePath());
    if (!f.open(QIODevice::WriteOnly))
        return ERROR_ACCESS_DENIED;
    f.write(QJsonDocument(store).toJson());
    return f.commit() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// The stored name of the key (case as first written), or "" when neither it nor a key below it
// exists.
QString findKey(const QJsonObject& store, const QString& name, bool* exact)
{
    *exact = false;
    QString below;
    for (auto it = store.begin(); it != store.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            *exact = true;
            return it.key();
        }
        if (it.key().startsWith(name + QLatin1Char('\\'), Qt::CaseInsensitive))
            below = name;
    }
    return below;
}

qint32 open(Root root, const QString& subKey, Key* key, bool create)
{
    if (rootName(root).isEmpty())
        return ERROR_INVALID_HANDLE;
    QJsonObject store;
    qint32 error = ERROR_SUCCESS;
    if (!load(&store, &error))
        return error;
    Key k{root, normalizedPath(subKey)};
    const QString name = fullName(k);
    bool exact = false;
    const QString found = k.path.isEmpty() ? name : findKey(store, name, &exact);
    if (found.isEmpty()) {
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        store.insert(name, QJsonObject());
        if (const qint32 rc = save(store))
            return rc;
    } else if (exact) {
        k.path = found.section(QLatin1Char('\\'), 1);
    }
    if (key)
        *key = k;
    return ERROR_SUCCESS;
}

} // namespace

QString rootName(Root root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS:
        return QStringLiteral("HKEY_USERS");
    case HKEY_PERFORMANCE_DATA:
        return QStringLiteral("HKEY_PERFORMANCE_DATA");
    case HKEY_CURRENT_CONFIG:
        return QStringLiteral("HKEY_CURRENT_CONFIG");
    case HKEY_DYN_DATA:
        return QStringLiteral("HKEY_DYN_DATA");
    default:
        return QString();
    }
}

qint32 createKey(Root root, const QString& subKey, Key* key)
{
    return open(root, subKey, key, true);
}

qint32 openKey(Root root, const QString& subKey, Key* key)
{
    return open(root, subKey, key, false);
}

qint32 setValue(const Key& key, const QString& name, quint32 type, const QByteArray& data)
{
    if (rootName(key.root).isEmpty())
        return ERROR_INVALID_HANDLE;
    QJsonObject store;
    qint32 error = ERROR_SUCCESS;
    if (!load(&store, &error))
        return error;
    bool exact = false;
    QString stored = findKey(store, fullName(key), &exact);
    if (!exact)
        stored = fullName(key); // a key implied by one below it gets its own entry now
    QJsonObject values = store.value(stored).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            values.erase(it);
            break;
        }
    }
    values.insert(name, QJsonObject{{QStringLiteral("type"), qint64(type)},
                                    {QStringLiteral("data"), QString::fromLatin1(data.toBase64())}});
    store.insert(stored, values);
    return save(store);
}

qint32 queryValue(const Key& key, const QString& name, quint32* type, QByteArray* data)
{
    QJsonObject store;
    qint32 error = ERROR_SUCCESS;
    if (!load(&store, &error))
        return error;
    bool exact = false;
    const QString stored = findKey(store, fullName(key), &exact);
    if (!exact)
        return ERROR_FILE_NOT_FOUND;
    const QJsonObject values = store.value(stored).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            const QJsonObject v = it.value().toObject();
            if (type)
                *type = quint32(v.value(QStringLiteral("type")).toInteger());
            if (data)
                *data = QByteArray::fromBase64(v.value(QStringLiteral("data")).toString().toLatin1());
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

QString filePath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return settings::configFolder() + QStringLiteral("/registry.json");
}

void setFilePath(const QString& path)
{
    overridePath() = path;
}

} // namespace registry
