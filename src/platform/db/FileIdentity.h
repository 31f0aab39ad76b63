#pragma once

#include <QtGlobal>
#include <map>
#include <optional>

struct sqlite3;

namespace db {

class Connection;

// What a database file says of the database it holds, so that a station can tell whether the file
// under the path is still the one it works on, without asking the file system (inode numbers differ
// between the machines of a network folder, and a copy over the file keeps the inode):
// - id: the database's own number (the header's application_id), drawn when the database is made or
//   first opened by this version; every copy and every compaction keeps it, another database has
//   another one; 0 for a file without identity (a template, a file of an older version);
// - compactions: how many compactions (and repairs) made a new file of it since (user_version);
// - changeCounter: SQLite's file change counter (header offset 24), which every write transaction
//   raises and which never goes back while the same file lives (a compaction's new file starts
//   low again);
// - madeFrom: the compaction history (table `compactions`): for each compaction, the change counter
//   of the file it was made from, read under that file's write lock.
struct FileIdentity {
    quint32 id = 0;
    quint32 compactions = 0;
    quint32 changeCounter = 0;
    std::map<quint32, quint32> madeFrom;

    // The change counter the given compaction started from, when the history has its row.
    std::optional<quint32> madeAt(quint32 compaction) const;
};

// The table of the compaction history; ours (no part of the system's schema).
inline constexpr const char* kCompactionTable = "compactions";

// How the file now under the path relates to the file a station last saw there.
enum class FileVerdict {
    Same,          // the same file, or a copy of it holding at least what the station saw
    Compacted,     // compacted once or more since, from a file holding what the station saw
    OtherDatabase, // another database's file
    OlderCopy,     // a copy of the same database that lacks what the station saw (its change counter
                   // or compaction count went back, or its history is not the one that led here)
};

// The rule. A station that saw a file without identity (an older file before its upgrade) cannot
// tell databases apart: it follows the counter and the history only.
FileVerdict judgeFile(const FileIdentity& seen, const FileIdentity& now);

// Reads the identity of the file a handle has open, under a read lock taken with the handle's busy
// timeout; the history only when the file was compacted. Throws DbError with SQLite's code when
// there is no definite answer (busy, locked, an I/O error) or the file is no database (NOTADB) or
// damaged; a missing history table reads as an empty history.
FileIdentity readFileIdentity(sqlite3* handle);

// Whether the database has its identity (its id and the history table); and gives it one, inside
// the caller's write transaction: the history table, and, for a file without id, a new id and no
// compaction. A file that has its id keeps it.
bool hasIdentity(Connection& conn);
void giveIdentity(Connection& conn);

// Inside the caller's write transaction on a new file made from another (compaction, repair): the
// other file's id (a new one when it had none), one compaction more, and the history row that says
// from which change counter it was made.
void stampRewrite(Connection& copy, const FileIdentity& from);

} // namespace db
