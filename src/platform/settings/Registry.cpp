/*
 * Keeps a registry in one JSON object whose members are full key paths, each holding an object of
 * named values. Nothing stays in memory between calls: an operation loads the store, finds a key's
 * stored spelling by a scan that ignores case, and a change ends by saving the whole store again.
 * A key can also exist without an entry of its own, implied by a longer path below it, and lookups
 * tell the two cases apart. A Key is only a root and a path, so it needs no closing, and the key
 * it names may have been deleted since.
 */
#include "platform/settings/Registry.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

// File layout: { "<ROOT NAME>\\<key path>": { "<value name>": { "type": n, "data": "<base64>" } } }
// Key paths are stored as first written; lookups ignore case.
namespace registry {

namespace {

// Constructed at first use, so it does not depend on the order in which static objects are
// initialised. Empty means no override.
QString& registryOverridePath()
{
    static QString path;
    return path;
}

// Drops empty parts, so "\A\\B\" becomes "A\B"; otherwise one key could be stored under several
// names. Case is left as given.
QString normalizedPath(const QString& subKey)
{
    QStringList parts = subKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

// The bare root gets no trailing backslash, since searches below a name append that separator
// themselves.
QString fullName(const Key& key)
{
    return key.path.isEmpty() ? rootName(key.root) : rootName(key.root) + QLatin1Char('\\') + key.path;
}

// Reads the store; false (with the error) when the file exists but cannot be read as ours.
bool load(QJsonObject* store, qint32* error)
{
    QFile f(filePath());
    // A missing file is an empty store, so the first key needs no setup.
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
    // QSaveFile writes to a temporary file that replaces the old one only in commit(), and
    // commit() fails if an earlier write did. So write() needs no check of its own, and a failed
    // save leaves the previous store in place.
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
        // With only "HKEY_CURRENT_USER\A\B" stored, looking up "HKEY_CURRENT_USER\A" returns the
        // name as asked, with exact false. The backslash keeps "A" from matching "AB". The scan
        // goes on after such a hit because an exact entry in another case may still follow.
        if (it.key().startsWith(name + QLatin1Char('\\'), Qt::CaseInsensitive))
            below = name;
    }
    return below;
}

// Fills *key only on success; a null key merely tests or creates.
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
    // A root needs no entry: its own name stands in for a hit, so it opens even in an empty store
    // and is never inserted.
    const QString found = k.path.isEmpty() ? name : findKey(store, name, &exact);
    // The keys every system has below HKEY_CLASSES_ROOT exist in a new store too: registration
    // opens them and never makes them.
    static const QStringList kStandard = {QStringLiteral("HKEY_CLASSES_ROOT\\CLSID"),
                                          QStringLiteral("HKEY_CLASSES_ROOT\\Interface"),
                                          QStringLiteral("HKEY_CLASSES_ROOT\\TypeLib")};
    if (found.isEmpty() && !create && kStandard.contains(name, Qt::CaseInsensitive)) {
        if (key)
            *key = k;
        return ERROR_SUCCESS;
    }
    // One insert is enough for a deep path, as the keys above it are then implied. Creating a key
    // that is already implied adds no entry; setValue does that when it needs one.
    if (found.isEmpty()) {
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        store.insert(name, QJsonObject());
        if (const qint32 rc = save(store))
            return rc;
    } else if (exact) {
        // Takes the stored spelling without the root name: "HKEY_CURRENT_USER\Software\X" gives
        // "Software\X", whatever case the caller used.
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

// Does not ask whether the key still exists: setting a value on a deleted key stores it anew.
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
    // JSON names are case-sensitive, so inserting "path" beside "Path" would leave two entries for
    // one value. The old one goes first, and the new spelling replaces it. The loop must stop
    // there, since erase() invalidates the iterator.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            values.erase(it);
            break;
        }
    }
    // The bytes are arbitrary and JSON holds only text, hence base64; qint64 holds the full range
    // of the unsigned type.
    values.insert(name, QJsonObject{{QStringLiteral("type"), qint64(type)},
                                    {QStringLiteral("data"), QString::fromLatin1(data.toBase64())}});
    // values is a copy, so it has to be put back into the store before saving.
    store.insert(stored, values);
    return save(store);
}

namespace {

// The store and the stored name of an existing key; ERROR_FILE_NOT_FOUND when there is no such key.
qint32 loadKey(const Key& key, QJsonObject* store, QString* stored)
{
    qint32 error = ERROR_SUCCESS;
    if (!load(store, &error))
        return error;
    bool exact = false;
    *stored = findKey(*store, fullName(key), &exact);
    // An implied key has no entry and therefore no values to read, so it is reported like a
    // missing one.
    return exact ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

} // namespace

// type and data may each be null; with both null the call only tells whether the value exists.
qint32 queryValue(const Key& key, const QString& name, quint32* type, QByteArray* data)
{
    QJsonObject store;
    QString stored;
    if (const qint32 rc = loadKey(key, &store, &stored))
        return rc;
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

qint32 deleteValue(const Key& key, const QString& name)
{
    QJsonObject store;
    QString stored;
    if (const qint32 rc = loadKey(key, &store, &stored))
        return rc;
    QJsonObject values = store.value(stored).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            values.erase(it);
            store.insert(stored, values);
            return save(store);
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

namespace {

// The names of the key's immediate subkeys, each once, in order without regard to case.
QStringList subKeys(const QJsonObject& store, const QString& name)
{
    QStringList found;
    const QString prefix = name + QLatin1Char('\\');
    for (auto it = store.begin(); it != store.end(); ++it) {
        if (!it.key().startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // Takes the first part below the key: under "A", both "A\B\C" and "A\B\D" yield "B", which
        // is listed once.
        const QString child = it.key().mid(prefix.size()).section(QLatin1Char('\\'), 0, 0);
        if (!found.contains(child, Qt::CaseInsensitive))
            found << child;
    }
    std::sort(found.begin(), found.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return found;
}

// An empty subKey is rejected, so neither the key itself nor a root can be removed through here.
qint32 removeKey(const Key& key, const QString& subKey, bool tree)
{
    if (rootName(key.root).isEmpty())
        return ERROR_INVALID_HANDLE;
    const QString path = normalizedPath(subKey);
    if (path.isEmpty())
        return ERROR_INVALID_PARAMETER;
    QJsonObject store;
    qint32 error = ERROR_SUCCESS;
    if (!load(&store, &error))
        return error;
    const QString name = fullName(key) + QLatin1Char('\\') + path;
    bool exact = false;
    if (findKey(store, name, &exact).isEmpty())
        return ERROR_FILE_NOT_FOUND;
    const QString prefix = name + QLatin1Char('\\');
    QStringList doomed;
    // Names are collected first and removed afterwards, because removing from the object would
    // invalidate the iterator.
    for (auto it = store.begin(); it != store.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            doomed << it.key();
        else if (it.key().startsWith(prefix, Qt::CaseInsensitive))
            doomed << it.key();
    }
    // The key's own entry accounts for one name, if it has one; anything more lies below it. With
    // "A\B" and "A\B\C" stored, deleting "A\B" finds 2 > 1 and is refused; with "A\B\C" alone it
    // finds 1 > 0 and is refused too.
    if (!tree && doomed.size() > (exact ? 1 : 0))
        return ERROR_ACCESS_DENIED;
    for (const QString& k : doomed)
        store.remove(k);
    // A key made as part of a longer path is stored only through that path; deleting the path's
    // last key must not make the keys above it vanish, as they would not in Windows.
    const QString parent = name.section(QLatin1Char('\\'), 0, -2);
    // If "A\B\C" was the only entry, deleting it adds an empty "A\B", which in turn implies "A". A
    // root is left out, as it opens without an entry.
    if (parent != rootName(key.root) && findKey(store, parent, &exact).isEmpty())
        store.insert(parent, QJsonObject());
    return save(store);
}

} // namespace

// The list is rebuilt on each call, so indexes shift when subkeys change: after deleting number 0
// of B, C, D, number 0 is C. Roots and implied keys can be enumerated too, as no entry of their
// own is required.
qint32 enumKey(const Key& key, quint32 index, QString* name)
{
    if (rootName(key.root).isEmpty())
        return ERROR_INVALID_HANDLE;
    QJsonObject store;
    qint32 error = ERROR_SUCCESS;
    if (!load(&store, &error))
        return error;
    const QStringList children = subKeys(store, fullName(key));
    if (index >= quint32(children.size()))
        return ERROR_NO_MORE_ITEMS;
    if (name)
        *name = children.at(qsizetype(index));
    return ERROR_SUCCESS;
}

qint32 enumValue(const Key& key, quint32 index, QString* name)
{
    QJsonObject store;
    QString stored;
    if (const qint32 rc = loadKey(key, &store, &stored))
        return rc;
    QStringList names = store.value(stored).toObject().keys();
    // Uses the same caseless order as subKeys, where the default value's empty name sorts first.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (index >= quint32(names.size()))
        return ERROR_NO_MORE_ITEMS;
    if (name)
        *name = names.at(qsizetype(index));
    return ERROR_SUCCESS;
}

qint32 deleteKey(const Key& key, const QString& subKey)
{
    return removeKey(key, subKey, false);
}

qint32 deleteTree(const Key& key, const QString& subKey)
{
    return removeKey(key, subKey, true);
}

// Read anew by load and save, so a changed override applies from the next call. An empty override
// restores the default.
QString filePath()
{
    if (!registryOverridePath().isEmpty())
        return registryOverridePath();
    return settings::configFolder() + QStringLiteral("/registry.json");
}

void setFilePath(const QString& path)
{
    registryOverridePath() = path;
}

} // namespace registry
