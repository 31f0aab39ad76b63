#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>

struct sqlite3;
struct sqlite3_file;
struct sqlite3_stmt;

namespace db {

class Connection;

// What a database file says of the database it holds, so that a station can tell whether the file
// under the path is still the one it works on, without asking the file system (inode numbers differ
// between the machines of a network folder, and a copy over the file keeps the inode):
// - id: the database's own number (the header's application_id), drawn when the database is made or
//   first opened by this version; every copy and every compaction keeps it, another database has
//   another one; 0 for a file without identity (a template, a file of an older version);
// - compactions: how many compactions (and repairs) made a new file of it since (the lower half of
//   user_version; the upper half is the mark of the write transaction that last wrote the file,
//   WriteWatch);
// - changeCounter: SQLite's file change counter (header offset 24), which every write transaction
//   raises and which never goes back while the same file lives (a compaction's new file starts
//   low again);
// - madeFrom: the compaction history (table `compactions`): for each compaction, the change counter
//   of the file it was made from, read under that file's write lock;
// - the write marks (table `writemarks`): every write transaction of the program leaves a random
//   mark under the next number, and the file keeps the last few thousand. Two files that hold the
//   same mark under the same number hold the same writes up to it; the change counter cannot tell
//   that (a copy put back over the file and written once more has the counter a station saw).
struct WriteMark {
    qint64 number = 0;
    qint64 value = 0;
    friend bool operator==(const WriteMark&, const WriteMark&) = default;
};

struct FileIdentity {
    quint32 id = 0;
    quint32 compactions = 0;
    quint32 changeCounter = 0;
    std::map<quint32, quint32> madeFrom;
    // The newest mark in the file (for what a station saw: the newest it has seen); none in a file
    // without marks.
    std::optional<WriteMark> newest = std::nullopt;
    // The number of the oldest mark the file still keeps.
    qint64 oldestMark = 0;
    // The mark the file holds under the number the reader asked about (the newest a station has
    // seen); none when it holds none under that number.
    std::optional<WriteMark> asked = std::nullopt;

    // The change counter the given compaction started from, when the history has its row.
    std::optional<quint32> madeAt(quint32 compaction) const;
};

// The part of the user version that counts the compactions.
inline constexpr quint32 kCompactionsMask = 0xFFFF;

// The table of the compaction history and the table of the write marks; ours (no part of the
// system's schema).
inline constexpr const char* kCompactionTable = "compactions";
inline constexpr const char* kWriteMarkTable = "writemarks";
// How many marks a file keeps at least; older ones go in batches.
inline constexpr qint64 kWriteMarksKept = 4096;

// How the file now under the path relates to the file a station last saw there.
enum class FileVerdict {
    Same,          // the same file, or a copy of it holding at least what the station saw
    Compacted,     // compacted once or more since, from a file holding what the station saw
    OtherDatabase, // another database's file
    OlderCopy,     // a copy of the same database that lacks what the station saw (its change counter
                   // or compaction count went back, or its history is not the one that led here)
    OtherCopy,     // a copy of the same database that went on by itself: not behind by its counter,
                   // yet without the newest mark the station saw (another mark under its number, or
                   // none that far)
};

// What the first 100 bytes of a database file say of its identity: the id, the compactions and the
// change counter (no history, no marks).
FileIdentity headerIdentity(const unsigned char* header);

// The size of the database a header describes, in bytes, when it is a database's header that says
// it validly (the change counter it was written with is the file's); 0 otherwise.
qint64 headerDatabaseSize(const unsigned char* header);

// Whether the file is a copy caught while it is written (`cp` truncates the file, then writes it
// from its first bytes on): shorter than a header, or than the database its header describes. Read
// through `file`, SQLite's own descriptor of it.
bool fileUnderWay(sqlite3_file* file);

// The rule. A station that saw a file without identity (an older file before its upgrade) cannot
// tell databases apart: it follows the counter and the history only. `now` is read asking for the
// number of the newest mark in `seen`. A file must hold that mark; when the mark is older than the
// oldest the file keeps, the counter and the history decide alone.
FileVerdict judgeFile(const FileIdentity& seen, const FileIdentity& now);

// Reads the identity of the file a handle has open, under a read lock taken with the handle's busy
// timeout; the history only when the file was compacted; the newest and the oldest mark, and the
// mark under the number asked for. Throws DbError with SQLite's code when there is no definite
// answer (busy, locked, an I/O error) or the file is no database (NOTADB) or damaged; a missing
// history or mark table reads as none.
FileIdentity readFileIdentity(sqlite3* handle, std::optional<qint64> askedMark = std::nullopt);

// A handle of its own on a database file, for reading its identity as the file holds it: its page
// cache is emptied before every look, so that a connection's cache, which SQLite keeps while the
// file's change counter stays as it was, never stands in for the file. Statements are kept prepared.
class FileLook {
public:
    // Opens the file under the path (read-write, so that a station killed in the middle of a write
    // is rolled back as any reader does; nothing is written). Throws DbError.
    explicit FileLook(const QString& path);
    ~FileLook();
    FileLook(const FileLook&) = delete;
    FileLook& operator=(const FileLook&) = delete;

    // expectedId: the database's id, when known; a file with another one is read no further than
    // its header (its schema may carry the cookie of the one read before, with other tables).
    FileIdentity read(std::optional<qint64> askedMark, int busyTimeout, quint32 expectedId = 0);
    sqlite3* handle() const { return m_handle; }

private:
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_lock = nullptr;
    sqlite3_stmt* m_marks = nullptr;
};

// Whether the database has its identity (its id, the history and the mark table); and gives it one,
// inside the caller's write transaction: the history and the mark table, and, for a file without
// id, a new id and no compaction. A file that has its id keeps it.
bool hasIdentity(Connection& conn);
void giveIdentity(Connection& conn);
// Inside the caller's write transaction on a copy that becomes a database of its own (a shooting
// place's): a new id, no compaction, no history and no marks, so that no station takes it for the
// database it was copied from.
void giveNewIdentity(Connection& conn);

// Inside the caller's write transaction, on the connection's own handle: leaves a new mark with a
// random value under the next number, and lets the oldest go once the file keeps kWriteMarksKept
// and a batch more (oldestMark: the oldest the file keeps, 0 when unknown). None when the file has
// no mark table. Throws DbError.
std::optional<WriteMark> leaveWriteMark(sqlite3* handle, qint64 oldestMark);
// The newest mark as a handle reads it, through its own page cache (the mark that cache reflects).
std::optional<WriteMark> newestWriteMark(sqlite3* handle);

// Inside the caller's write transaction on a new file made from another (compaction, repair): the
// other file's id (a new one when it had none), one compaction more, and the history row that says
// from which change counter it was made.
void stampRewrite(Connection& copy, const FileIdentity& from);

} // namespace db
