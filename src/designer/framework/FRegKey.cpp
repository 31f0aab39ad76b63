/*
 * Opens, writes and deletes registry keys, each named by a root and a path below it. Open drops
 * the key held so far, joins parent and subkey into one path and keeps the new key only on
 * success; SetString needs that open key and refuses without one. Both leave their result code in
 * m_lastError, where LastError finds it.
 */
#include "designer/framework/FRegKey.h"

#include "designer/framework/TextConvert.h"

namespace sarvik2 {

namespace {

// An empty side adds no backslash, so Open with a bare root passes the subkey through: "" and "A"
// give "A".
QString childPath(const registry::Key& parent, const QString& subKey)
{
    if (parent.path.isEmpty())
        return subKey;
    if (subKey.isEmpty())
        return parent.path;
    return parent.path + QLatin1Char('\\') + subKey;
}

} // namespace

BOOL FRegKey::Open(const registry::Key& parent, const QString& subKey, BOOL create)
{
    Close();
    registry::Key key;
    const QString path = childPath(parent, subKey);
    m_lastError = create ? registry::createKey(parent.root, path, &key) : registry::openKey(parent.root, path, &key);
    if (m_lastError == registry::ERROR_SUCCESS) {
        m_key = key;
        m_open = true;
    }
    return m_lastError == registry::ERROR_SUCCESS;
}

BOOL FRegKey::Open(registry::Root root, const QString& subKey, BOOL create)
{
    return Open(registry::Key{root, QString()}, subKey, create);
}

void FRegKey::Close()
{
    if (m_open) {
        m_lastError = registry::ERROR_SUCCESS;
        m_open = false;
        m_key = registry::Key();
    }
}

BOOL FRegKey::SetString(const char* valueName, const QString& text)
{
    if (!m_open) {
        m_lastError = registry::ERROR_INVALID_HANDLE;
        return FALSE;
    }
    QByteArray bytes = toAnsi(text);
    // The zero is part of the stored data: "ab" is written as 3 bytes.
    bytes.append('\0');
    m_lastError = registry::setValue(m_key, valueName ? fromAnsi(valueName) : QString(), registry::REG_SZ, bytes);
    return m_lastError == registry::ERROR_SUCCESS;
}

BOOL FRegKey::SetSubKeyDefault(const QString& subKey, const QString& text)
{
    FRegKey sub;
    if (sub.Open(m_key, subKey, TRUE))
        sub.SetString(nullptr, text);
    return TRUE;
}

BOOL FRegKey::DeleteSubKey(const QString& subKey)
{
    return RegDeleteKeyTree(m_key, subKey);
}

BOOL RegDeleteKeyTree(const registry::Key& key, const QString& subKey)
{
    FRegKey sub;
    if (!sub.Open(key, subKey, FALSE))
        return FALSE;
    QString child;
    // The index stays 0 because the next child moves up once one is deleted. A child that cannot
    // be deleted must end the loop, or index 0 would return it again without end.
    while (registry::enumKey(sub.Key(), 0, &child) == registry::ERROR_SUCCESS) {
        if (!RegDeleteKeyTree(sub.Key(), child))
            break;
    }
    sub.Close();
    return registry::deleteKey(key, subKey) == registry::ERROR_SUCCESS;
}

} // namespace sarvik2
