/*
 * Each class hangs a callback on one point of SQLite's work on a connection and runs the test's
 * action the first time that point is reached. The constructor registers the hook, the callback
 * sets the fired flag before it calls the action, and the destructor takes the hook out again. The
 * connection is held weakly, so it may go before the object.
 */
#include "support/RowHook.h"

#include "platform/db/Connection.h"

#include <sqlite3.h>

namespace testenv {

// SQLite keeps one update hook per handle, so a second object on the same connection would replace
// this one. It also keeps the bare `this`, so the object must stay at its address while the hook
// is in.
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
    // Set before the action runs, so a write the action itself makes to this table cannot start it
    // again.
    hook->m_fired = true;
    hook->m_act();
}

BeforeStatement::BeforeStatement(const std::shared_ptr<db::Connection>& conn, const QString& sql, std::function<void()> act)
    : m_conn(conn)
    , m_handle(conn->handle())
    , m_sql(sql.toUtf8())
    , m_act(std::move(act))
{
    // A handle has one trace callback, shared with AfterStatement: the later registration on a
    // connection replaces the earlier.
    sqlite3_trace_v2(conn->handle(), SQLITE_TRACE_STMT, &BeforeStatement::onTrace, this);
}

BeforeStatement::~BeforeStatement()
{
    if (const std::shared_ptr<db::Connection> conn = m_conn.lock(); conn && conn->handle() == m_handle)
        sqlite3_trace_v2(conn->handle(), 0, nullptr, nullptr);
}

// For this event SQLite passes the statement's text as the last argument. The whole text must
// match: "begin immediate" fits "BEGIN IMMEDIATE", a text with a trailing semicolon does not.
int BeforeStatement::onTrace(unsigned type, void* self, void*, void* text)
{
    auto* hook = static_cast<BeforeStatement*>(self);
    // The statement has not stepped yet: its locks come after.
    if (type != SQLITE_TRACE_STMT || hook->m_fired || qstricmp(static_cast<const char*>(text), hook->m_sql.constData()) != 0)
        return 0;
    hook->m_fired = true;
    hook->m_act();
    return 0;
}

MidStatement::MidStatement(const std::shared_ptr<db::Connection>& conn, int steps, std::function<void()> act)
    : m_conn(conn)
    , m_act(std::move(act))
{
    // A progress handler belongs to a handle, so it is registered now and once more on the new
    // handle whenever the connection follows another file; m_handle keeps up with it.
    const auto bind = [this, steps] {
        if (const std::shared_ptr<db::Connection> c = m_conn.lock()) {
            m_handle = c->handle();
            sqlite3_progress_handler(c->handle(), steps, &MidStatement::onProgress, this);
        }
    };
    bind();
    conn->afterFollow(bind);
}

MidStatement::~MidStatement()
{
    if (const std::shared_ptr<db::Connection> conn = m_conn.lock()) {
        // The stored callback captures `this`, so it has to go whichever handle is open now.
        conn->afterFollow({});
        if (conn->handle() == m_handle)
            sqlite3_progress_handler(conn->handle(), 0, nullptr, nullptr);
    }
}

int MidStatement::onProgress(void* self)
{
    auto* hook = static_cast<MidStatement*>(self);
    if (!hook->m_fired) {
        hook->m_fired = true;
        hook->m_act();
    }
    // A result other than 0 would make SQLite interrupt the running statement.
    return 0;
}

AfterStatement::AfterStatement(const std::shared_ptr<db::Connection>& conn, const QString& sql, std::function<void()> act)
    : m_conn(conn)
    , m_handle(conn->handle())
    , m_sql(sql.toUtf8())
    , m_act(std::move(act))
{
    sqlite3_trace_v2(conn->handle(), SQLITE_TRACE_PROFILE, &AfterStatement::onProfile, this);
}

AfterStatement::~AfterStatement()
{
    if (const std::shared_ptr<db::Connection> conn = m_conn.lock(); conn && conn->handle() == m_handle)
        sqlite3_trace_v2(conn->handle(), 0, nullptr, nullptr);
}

// The profile event passes the prepared statement, not its text, so the text is asked of the
// statement.
int AfterStatement::onProfile(unsigned type, void* self, void* statement, void*)
{
    auto* hook = static_cast<AfterStatement*>(self);
    if (type != SQLITE_TRACE_PROFILE || hook->m_fired
        || qstricmp(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)), hook->m_sql.constData()) != 0)
        return 0;
    hook->m_fired = true;
    hook->m_act();
    return 0;
}

OnFirstPageWritten::OnFirstPageWritten(const std::shared_ptr<db::Connection>& conn, std::function<void()> act,
                                       bool atCommitOnly, int afterPages, db::PageMoment moment)
    : m_conn(conn)
{
    // The callback shares the flag and owns the action instead of pointing at this object.
    conn->beforeNextPageWrite(
        [fired = m_fired, act = std::move(act)] {
            *fired = true;
            act();
        },
        atCommitOnly, afterPages, moment);
}

OnFirstPageWritten::~OnFirstPageWritten()
{
    if (const std::shared_ptr<db::Connection> conn = m_conn.lock())
        conn->beforeNextPageWrite({});
}

} // namespace testenv
