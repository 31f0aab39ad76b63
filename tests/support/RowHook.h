#pragma once

#include "platform/db/WriteWatch.h"

#include <QString>
#include <functional>
#include <memory>

namespace db {
class Connection;
}

namespace testenv {

// Runs `act` once, in the middle of the connection's first write of a row into `table` (an insert,
// an update or a delete), before the statement goes on: whatever `act` does to the file falls
// between the start of that write and its commit. The hook goes with the object.
class OnFirstRowWritten {
public:
    OnFirstRowWritten(const std::shared_ptr<db::Connection>& conn, const QString& table, std::function<void()> act);
    ~OnFirstRowWritten();
    OnFirstRowWritten(const OnFirstRowWritten&) = delete;
    OnFirstRowWritten& operator=(const OnFirstRowWritten&) = delete;

    bool fired() const { return m_fired; }

private:
    static void onRow(void* self, int operation, const char* database, const char* table, long long rowid);

    std::weak_ptr<db::Connection> m_conn;
    void* m_handle = nullptr;
    QByteArray m_table;
    std::function<void()> m_act;
    bool m_fired = false;
};

// Runs `act` once, when the connection is about to run a statement whose text is `sql` (compared
// without regard to case), before that statement takes any lock: whatever `act` does to the file
// (another station's save committed, say) comes right before it. With "BEGIN IMMEDIATE" that is the
// moment a write transaction of the connection asks for the write lock. The hook goes with the
// object.
class BeforeStatement {
public:
    BeforeStatement(const std::shared_ptr<db::Connection>& conn, const QString& sql, std::function<void()> act);
    ~BeforeStatement();
    BeforeStatement(const BeforeStatement&) = delete;
    BeforeStatement& operator=(const BeforeStatement&) = delete;

    bool fired() const { return m_fired; }

private:
    static int onTrace(unsigned type, void* self, void* statement, void* text);

    std::weak_ptr<db::Connection> m_conn;
    void* m_handle = nullptr;
    QByteArray m_sql;
    std::function<void()> m_act;
    bool m_fired = false;
};

// Runs `act` once, in the middle of the connection's next statements: once they have run `steps` steps
// of SQLite's virtual machine (a statement that reads a table row by row takes a few steps a row), so
// that whatever `act` does to the file falls while a statement reads it; on the handle of a file the
// connection follows meanwhile too (this database compacted). The hook goes with the object.
class MidStatement {
public:
    MidStatement(const std::shared_ptr<db::Connection>& conn, int steps, std::function<void()> act);
    ~MidStatement();
    MidStatement(const MidStatement&) = delete;
    MidStatement& operator=(const MidStatement&) = delete;

    bool fired() const { return m_fired; }

private:
    static int onProgress(void* self);

    std::weak_ptr<db::Connection> m_conn;
    void* m_handle = nullptr;
    std::function<void()> m_act;
    bool m_fired = false;
};

// Runs `act` once, when a statement of the connection whose text is `sql` (compared without regard to
// case) has run to its end, before the call that ran it returns: with "COMMIT", once COMMIT has written
// the file, let go of its journal and of its write lock. The hook goes with the object.
class AfterStatement {
public:
    AfterStatement(const std::shared_ptr<db::Connection>& conn, const QString& sql, std::function<void()> act);
    ~AfterStatement();
    AfterStatement(const AfterStatement&) = delete;
    AfterStatement& operator=(const AfterStatement&) = delete;

    bool fired() const { return m_fired; }

private:
    static int onProfile(unsigned type, void* self, void* statement, void* nanoseconds);

    std::weak_ptr<db::Connection> m_conn;
    void* m_handle = nullptr;
    QByteArray m_sql;
    std::function<void()> m_act;
    bool m_fired = false;
};

// Runs `act` once, right before the connection writes its first page into the database file in
// its next judged write transaction: the first page its COMMIT writes (COMMIT has synced the journal
// by then, and the pages and the file's sync follow), or with atCommitOnly false the first page a
// transaction too large for its cache spills before COMMIT; with afterPages, the first such page
// once the transaction has written that many. At `moment`: before the look at the file ahead of that
// page; after that look, so that the page goes into whatever `act` put in place; or right before the
// journal is synced ahead of that page (COMMIT syncs it before its first page). The hook goes with
// the object.
class OnFirstPageWritten {
public:
    OnFirstPageWritten(const std::shared_ptr<db::Connection>& conn, std::function<void()> act, bool atCommitOnly = true,
                       int afterPages = 0, db::PageMoment moment = db::PageMoment::BeforeLook);
    ~OnFirstPageWritten();
    OnFirstPageWritten(const OnFirstPageWritten&) = delete;
    OnFirstPageWritten& operator=(const OnFirstPageWritten&) = delete;

    bool fired() const { return *m_fired; }

private:
    std::weak_ptr<db::Connection> m_conn;
    std::shared_ptr<bool> m_fired = std::make_shared<bool>(false);
};

} // namespace testenv
