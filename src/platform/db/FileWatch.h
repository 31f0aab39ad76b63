#pragma once

#include "platform/db/FileIdentity.h"
#include "platform/db/WriteWatch.h"

#include <QElapsedTimer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_file;
struct sqlite3_stmt;

namespace db {

class Connection;

// Runs statements without parameters on a handle; throws DbError with SQLite's code and text.
void runScript(sqlite3* handle, const QString& sql);
// Whether a failure to read a file is its definite answer: it is no database, or it is damaged.
bool definiteFailure(int code);

// Where a file lies on this machine: only to see that another file lies under a path now.
struct FileId {
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

// What the file under a path shows of the last write into it: where it lies, its size, and when its
// content and its entry last changed (nanoseconds).
struct FileStamp {
    FileId id;
    qint64 size = 0;
    qint64 modified = 0;
    qint64 changed = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// A station's watch over the database file its connection works on: which file that is, whether
// the file under the path is still it, the write watch of each write transaction with the record of
// the pages it writes, and the refusal of a save with the note that a refused save leaves. The
// connection (statements and transactions) asks it at each step; every verdict on the file, and
// every step of the note's life, is decided here.
//
// Another station's compaction puts a new file in the place of the one the connection opened (one
// rename), while the connection would go on with the old, deleted one: after a station was
// suspended for minutes, say. And a person may copy another file over the database, or rename one
// into its place, or put back a backup. The watch keeps what the station last saw of the file's
// identity (FileIdentity: the database's id, its compactions, its change counter and the newest
// write mark, read from the file itself) and judges the file under the path by it (judgeFile),
// only on a definite answer:
// - outside a transaction every statement first looks whether another file than the one opened
//   lies under the path and, when the file is this database compacted since, opens it in place of
//   the old one; a write does so before it begins, with the busy timeout (a read does not wait for
//   another station's lock: it goes on from the file it has);
// - every write transaction (a write outside a transaction is one of its own), once it holds the
//   write lock, reads the identity of the file it is about to write through a handle of its own
//   whose cache is emptied first (FileLook): a copy over the file keeps the file the connection has
//   open, with another content, and SQLite keeps its page cache while the change counter is as it
//   was. When the connection's cache does not hold the file's newest mark, the cache is dropped
//   before anything is written. A lock waited out while another station's compaction put its file
//   in place is taken again on that file. The transaction leaves a new mark when it changed the
//   file (leaveWriteMark). A deferred transaction that changed the file is judged so before it
//   commits, under the write lock its first write took;
// - while the transaction writes pages into the file (a transaction too large for its cache spills
//   some before COMMIT, COMMIT writes the rest), the header in the file must be the one judged, or
//   the one this transaction last wrote, and the file no shorter than it was judged or grown since:
//   a copy written over the file in place, finished or under way, stops every further write of the
//   transaction into it (WriteWatch);
// - just before COMMIT the file under the path must still be the one judged: the same file on this
//   machine, with exactly the header judged or last written by this transaction, read past the page
//   cache. A file renamed, moved or copied over it in the meantime (while the station was suspended
//   in a save, or a long run held its transaction) is judged as above, the transaction rolled back,
//   and nothing is written into it;
// - right after COMMIT, still under a read lock so that no other station's write comes between,
//   the same look once more: COMMIT syncs the journal, writes the pages and syncs the file, and a
//   file renamed over the database or deleted in that stretch took the rows into a file no longer
//   under the path. Where the path no longer names the file written, or its header is not the one
//   this commit wrote, or it no longer holds a page the transaction wrote before its COMMIT (a copy
//   landed between the look and the COMMIT's first page), the save is refused with the path as
//   above;
// - a refusal once pages of the transaction went out looks whether the file in place (a copy written
//   over it) holds one of them, as written, that may have landed in it (pagesLanded): a copy that
//   landed between the look at the file and a page takes that page. Before the refused save lets go
//   of its lock (before its rollback, or, once COMMIT has run through, before COMMIT lets go of its
//   journal), a copy of the state judged gets back from the journal what it held at such pages and is
//   cut back to its size, so that it is the copy as it was put there, and the refusal says that the
//   save is to be made again (kFileReplacedDuringSave); such pages in any other copy (another state,
//   another database, or a header the save wrote over the copy's), where the station cannot tell
//   whether the copy held those bytes already and so counts them as the save's, are noted beside the
//   file (RefusedSave), so that a save that waited for the lock, and every station after a station
//   killed in the middle of the refusal, finds them. Then SQLite's integrity check says what that
//   file is, and the note keeps every connection from opening, reading or writing it until a copy is
//   put in place again, the file is repaired or the person keeps it as it is (never because a later
//   save wrote over a page: none does): damaged (kFileHoldsRefusedSave), or whole, told as what it is
//   where the station can say it, and that part of the save may be there (kMayHoldRefusedSave,
//   kFileMayHoldRefusedSave); not checked (another station's lock, or a copy still under way that
//   wrote the file meanwhile), the note stays without verdict (kFileNotCheckedYet), and the next
//   station that meets it checks the file;
// - a read outside a transaction looks for such a note every time; at the file it looks the same
//   way as a write, without waiting for a lock, and takes the newest mark it finds as seen; it looks
//   again once the file's header changed (any write, any file copied over it), or a second after
//   its last look.
// Another database, an older copy of this one, a copy that went on without what this station saw,
// or a file that is no database is never followed nor written: reads and writes fail with a DbError
// that says what happened (needsReopen()), and nothing is written. A look that gets no definite
// answer (busy, locked, an I/O error) judges nothing: a write fails with that error and the next one
// looks again; a read goes on.
class FileWatch {
public:
    explicit FileWatch(Connection& conn);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // The connection opened its file (none for a database in memory): what the file is at the start;
    // a file that gives no answer now is seen at its first write.
    void opened(std::optional<FileId> id);
    // Whether a handle just opened on `path` to be written lies on a file that a refused save left
    // damaged, or that holds pages of one and could not be checked within `busyTimeout` (such a file
    // is not opened for work): the refusal that tells it, 0 when none.
    static int refusedSaveHeldAtOpening(const QString& path, sqlite3* handle, int busyTimeout);
    // The connection closes: nothing may hold its handle.
    void closing() noexcept;

    // Whether writes on the connection are judged and marked: a database file opened to be written.
    bool judgesFile() const;

    // Whether another file than the one opened lies under the path.
    bool fileReplacedOnDisk() const;
    // Opens the file under the path in place of the old one when it is this database compacted since
    // and no transaction is open; true when it did. Never throws.
    bool followReplacedFile();
    // Takes the file under the path in place of the one opened when it is another file and the
    // verdict lets it; true when it did. A refusal throws; a look without a definite answer throws
    // before a write (forWrite), otherwise the connection just stays on the file it has.
    bool followFile(bool forWrite);

    // Before a read outside a transaction: follows a compacted file, and throws the refusal of a file
    // under the path that is not the database the connection works on.
    void lookBeforeRead();
    // Before a write transaction takes its lock: the file under the path is followed when it is this
    // database compacted, and refused when it cannot take the write.
    void lookBeforeWrite();
    // Why BEGIN failed on the file, when the file says it: 0 when it does not.
    int causeOfFailedBegin(int code) const;
    // Judges the file the connection has open, under the write lock just taken: throws (the
    // transaction rolled back) when it is not the database the connection works on or its identity
    // cannot be read; false when the connection's page cache is not the file's.
    bool judgeUnderLock();
    // After a write that was not judged under the write lock (a script outside a transaction, a
    // deferred transaction): what the file holds now is what the connection saw last, when it is
    // still judged the same. Taken only when it can be read at once.
    void noteOwnWrite();

    // Sets the judged transaction's mark in the header through SQLite (into the page 1 it holds),
    // once the transaction has changed the file and before any page goes into it. Throws DbError.
    void markOnFirstChange();
    // Before the judged transaction's COMMIT: throws the refusal (the transaction rolled back) when
    // the file under the path is no longer the one judged under the lock.
    void confirmJudgedFile();
    // A deferred transaction begins: what its reads find is judged against the file as it is now.
    void beganDeferred();
    // A statement failed on pages that do not read as the database (SQLITE_CORRUPT, SQLITE_NOTADB):
    // when something else than the connection wrote the file since it looked at it before the
    // statement (or judged it for the write, or began the deferred transaction), such as a copy
    // written over it in place, throws the refusal of the file in place, as the look before a write
    // would give it, after rolling back the judged transaction open. Otherwise it is the file's own
    // damage, which the caller tells.
    void explainFailedRead();

    // The outermost transaction commits: before COMMIT, a deferred transaction that changed the file
    // is judged, the mark set and the write mark left, and the file confirmed; the connection's read
    // lock is held across COMMIT. Throws the refusal. `changes` is the changed rows of the caller's
    // own last statement, when the write mark counted rows of its own.
    struct Commit {
        std::optional<WriteMark> mine;
        bool judged = false;
        bool identityChanged = false;
        std::optional<int> changes;
    };
    Commit beforeCommit();
    // Right after COMMIT, under the read lock: throws the refusal when the file under the path is not
    // the file written; otherwise what the file holds now is what the connection saw.
    void afterCommit(const Commit& commit);
    // COMMIT ran through or failed: the read lock goes, and the watch once the transaction is over.
    void commitEnded() noexcept;
    // A rollback begins: in a disturbed file it plays nothing back; and it has ended.
    void rollBackBegins();
    void rollBackEnded() noexcept;

    // Why the file under the path cannot take what failed with `code`; 0 when it is not the file's
    // doing (SQLite's code and text then stand).
    int causeOf(int code) const;
    // Why the file under the path cannot take a write; 0 when nothing the file system tells stops it.
    int fileProblem() const;
    // The DbError of a file problem: the sentence of the code, and the path.
    [[noreturn]] void throwFileProblem(int code) const;

    // For the test support: see Connection::beforeNextPageWrite and Connection::afterFollow.
    void beforeNextPageWrite(std::function<void()> act, bool atCommitOnly, int afterPages, PageMoment moment);
    void afterFollow(std::function<void()> act);

private:
    sqlite3* handle() const;
    // The write watch of the open file; none for a file not opened through it.
    WriteWatch* watch() const;
    // SQLite's descriptor of the database file the connection has open; none for a database in
    // memory.
    sqlite3_file* mainFile() const;
    // The identity of the file the connection has open, through the handle of its own, asking for
    // the newest mark seen.
    FileIdentity lookAtOpenFile(int busyTimeout);
    // The number of the newest mark the connection has seen, to ask a file for.
    std::optional<qint64> askedMark() const;
    // Whether the file under the path is the one judged under the lock, as its header says now.
    bool stillJudgedFile() const;
    // The judged transaction is refused: the pages of it the file in place holds are noted before the
    // rollback lets go of the lock, then the file in place is judged and the refusal thrown.
    [[noreturn]] void refuseJudgedTransaction();
    // Takes the file's stamp as the connection works on it now.
    void stampFile();
    // Whether something else than the connection wrote the file under the path since its stamp was
    // taken: the same file, changed. Not known once the connection wrote pages into it itself.
    bool writtenByAnother() const;
    // Whether a read that found pages that do not hold together caught a copy while it writes the
    // file: the file is under way (fileUnderWay), or something else wrote it since its stamp.
    bool copyCaughtReading() const;
    // Right after the judged transaction's COMMIT, under a read lock: throws the refusal when the
    // file under the path is not the file written (holdsWhatItWrote).
    void confirmCommittedFile();
    // Whether the file under the path is the file the watched transaction wrote, and holds what it
    // wrote: the same file on this machine, not disturbed, with the header the transaction last
    // wrote, and every page it wrote before its COMMIT as written. Read through `file`, SQLite's own
    // descriptor of it.
    bool holdsWhatItWrote(const WriteWatch& w, sqlite3_file* file) const;
    // Of the pages of the refused transaction `w` that may have `landed` in the file under the path
    // (read through `file`), those it holds: a copy of the state judged gets back from the journal
    // what it held there (putBackAsJudged), and is cut back to its size, which m_putBack keeps; those
    // left, or held by a copy of another state, are noted beside the file (RefusedSave), without
    // verdict. None in a file renamed into place.
    void settleLandedPages(const WriteWatch& w, const LandedPages& landed, sqlite3_file* file);
    // The watched transaction found its file disturbed, or its journal is about to go
    // (WriteWatch::noteRefusal): a save that is refused settles the pages the file in place holds of
    // it, as soon as it knows and before it lets go of its lock.
    static void noteRefusal(void* self, WriteWatch& w, sqlite3_file* database);
    // The pages of the open judged transaction that may have landed in the file in place
    // (pagesLanded), taken from its watch before its rollback disarms it.
    LandedPages pagesLandedInPlace();
    // Throws the refusal of the file now under the path, judged as the file a write begins on; when
    // it is the file the transaction wrote into and holds one of the pages that may have `landed`
    // there, it is noted and SQLite's check of it says how (refusalOfVerdict), and the refusal tells
    // it; a copy of the state judged that got back what it held there is told so.
    [[noreturn]] void refuseFileInPlace(const LandedPages& landed);
    // Throws the refusal when the file the connection has open is one a refused save left damaged, or
    // holds pages of one and could not be checked (RefusedSave), after rolling back the transaction
    // open.
    void refuseHeldRefusedSave();
    // Arms the watch with the header the file has now, for the write transaction just judged, and
    // draws the transaction's mark.
    void armWatch();
    // Sets the mark (markOnFirstChange), and before COMMIT.
    void markHeader();
    // SQLite may write pages before COMMIT again.
    void releaseSpill() noexcept;
    // Holds a read lock across COMMIT and the look after it: a statement that has given its row.
    void holdReadLock();
    void releaseReadLock() noexcept;

    Connection& m_conn;
    // The file opened, as this machine names it.
    std::optional<FileId> m_fileId;
    // What the connection last saw of the database's identity, on a definite answer: none before.
    std::optional<FileIdentity> m_seen;
    // The handle that reads the open file past the connection's page cache; opened at the first
    // look, on the file the connection has open.
    std::unique_ptr<FileLook> m_look;
    // The open write transaction was judged when it began: m_seen is the file it writes.
    bool m_judged = false;
    // The copy of the state judged put in place while the transaction wrote got back from its journal
    // what it held at the pages the transaction wrote into it (settleLandedPages).
    bool m_putBack = false;
    // The pages the connection had written into database files when the transaction was judged: a
    // transaction too large for its cache writes some before COMMIT, the header's change counter
    // with them.
    int m_pagesWrittenAtJudgement = 0;
    // The file's header as the last look before a read found it, and when: reads look again once
    // it changed, or a second later.
    using FileHeader = std::array<unsigned char, 100>;
    static constexpr qint64 kLookEveryMs = 1000;
    std::optional<FileHeader> m_lookedHeader;
    QElapsedTimer m_lookedAt;
    // The file last found under the path in place of the one opened and refused, and why: reads do
    // not look at it again (a write does).
    std::optional<FileId> m_refusedFile;
    int m_refusedAs = 0;
    // The test support's hook once another file's handle is taken in place (afterFollow).
    std::function<void()> m_afterFollow;
    // The test support's hook before a page write (beforeNextPageWrite).
    std::function<void()> m_beforePageWrite;
    bool m_beforePageWriteAtCommitOnly = true;
    int m_beforePageWriteAfterPages = 0;
    PageMoment m_beforePageWriteAt = PageMoment::BeforeLook;
    // The watch of the open judged transaction while its mark is not set yet, and whether SQLite's
    // spill threshold is raised meanwhile (WriteWatch).
    WriteWatch* m_markPending = nullptr;
    bool m_spillHeld = false;
    // The statement that holds the read lock across COMMIT, prepared on the connection's handle.
    sqlite3_stmt* m_hold = nullptr;
    // The watch of the transaction whose COMMIT runs (commitEnded disarms it).
    WriteWatch* m_committing = nullptr;
    // The file under the path as the connection last looked at it before a read outside a
    // transaction, judged it for a write or began a deferred transaction on it, and the pages the
    // connection had written into database files then (writtenByAnother).
    std::optional<FileStamp> m_stamp;
    int m_pagesAtStamp = 0;
};

} // namespace db
