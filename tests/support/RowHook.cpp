#include "support/RowHook.h"

#include "platform/db/Connection.h"

#include <sqlite3.h>

namespace testenv {

OnFirstRowWritten::OnFirstRowWritten(const std::shared_ptr<db::Connection>& conn, const QString& table,
                                     std::function<void()> act)
    : m_conn(conn)
    , m_handle(conn->handle())
    , m_table(table.toUtf8())
    , m_act(std::move(act))
{
    sqlite3_update_hook(conn->handle(), &OnFirstRowWritten::onRow, this);
}

OnFirstRowWritten::~OnFirstRowWritten()
{
    // A connection that followed another file has a handle of its own, without the hook.
    if (const std::shared_ptr<db::Connection> conn = m_conn.lock(); conn && conn->handle() == m_handle)
        sqlite3_update_hook(conn->handle(), nullptr, nullptr);
}

void OnFirstRowWritten::onRow(void* self, int, const char*, const char* table, long long)
{
    auto* hook = static_cast<OnFirstRowWritten*>(self);
    if (hook->m_fired || qstricmp(table, hook->m_table.constData()) != 0)
        return;
    hook->m_fired = true;
    hook->m_act();
}

OnFirstPageWritten::OnFirstPageWritten(const std::shared_ptr<db::Connection>& conn, std::function<void()> act,
                                       bool atCommitOnly)
    : m_conn(conn)
{
    conn->beforeNextPageWrite(
        [fired = m_fired, act = std::move(act)] {
            *fired = true;
            act();
        },
        atCommitOnly);
}

OnFirstPageWritten::~OnFirstPageWritten()
{
    if (const std::shared_ptr<db::Connection> conn = m_conn.lock())
        conn->beforeNextPageWrite({});
}

} // namespace testenv
