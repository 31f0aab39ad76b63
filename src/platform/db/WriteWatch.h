#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_file;

namespace db {

// A connection's writes into its database file pass through a thin layer over SQLite's own file
// layer (a VFS of ours that hands every call on), so that a write transaction knows the file it
// writes is still the one it judged, at each page it writes and not only before its COMMIT: a file
// copied over the database in place (as `cp` does: the same file, truncated and written anew) keeps
// the file the connection has open. While a judged write transaction is open its watch is armed
// with the header the file must have: the one judged under the lock, then the one this transaction
// last wrote. Before each page is written the header in the file is read past every cache; once it
// is not that header, the file is disturbed: nothing more of the transaction goes into it (nor the
// pages a rollback would play back), and the connection refuses the save.
//
// Two files can have one header: a copy of the very state judged, or a copy that went on by as many
// writes elsewhere. So every write transaction of a file with an id leaves a mark of its own in the
// header (the upper half of the user version, kept by SQLite like any header field): drawn when the
// transaction is judged, other than the one the judged header carries, and set through SQLite before
// the transaction changes anything. Its first page into the file is always a header with that mark
// (the header judged, with the mark, when the first page SQLite writes is another): from then on
// no file copied over it has the header the watch expects, and a copy of the state judged put there
// before that first page holds exactly what was judged. And the journal of such a transaction names
// the file it belongs to (the header judged and the mark, in its first header's unused bytes): a
// journal found beside a file that is neither (another file renamed into the database's place while
// a save's journal stood beside it) is not played into it, but dropped.
//
// So nothing of a marked transaction may reach the file before a header with its mark, whatever its
// first statement is. The watch holds that itself: while the mark is pending (markPending), every
// page SQLite would write into the file is refused with an I/O error, which fails the statement and
// leaves the file as judged. The connection keeps SQLite from trying: it raises the page cache's
// spill threshold while the mark is pending (the only form of that setting SQLite applies inside an
// open transaction), so the cache grows during a first statement too large for it instead.
//
// A copy written over the file in place takes its time: `cp` truncates the file and writes it from
// its first bytes on, over hundreds of milliseconds for a festival's file. Its header may already
// stand when a page is looked at, the rest of it not yet: so the file must also be no shorter than
// the transaction found it (or made it), or it is disturbed too. And a copy may land between the
// look and the page written after it: that page goes into the copy. So the watch keeps where each
// page of the transaction went and a hash of what it wrote there (written), for the connection to
// tell whether the file put in place holds a page of the save (pagesLanded). A page SQLite writes
// back as the file held it before the save (a row set to its own values, say) is none of the save's
// in a copy of that state: the watch keeps what the file held at each page the save changes too, as
// SQLite takes it into the journal before the page is first changed (before), so that only the pages
// whose bytes differ from it count there. A page an earlier save left free SQLite reuses without
// taking it into the journal: the watch reads what the file holds there right before the save first
// writes it, and keeps those bytes itself.

// Where a page of a write transaction went into the file, and what it wrote there.
struct PageWritten {
    std::int64_t offset = 0;
    int size = 0;
    std::uint64_t hash = 0;
    // Written by the COMMIT, not before it.
    bool inCommit = false;
};

// What the file held at a page before the transaction changed it: where the journal keeps those
// bytes, or, for a page SQLite wrote without taking it into the journal, none (-1) and the bytes
// themselves.
struct PageJournaled {
    PageWritten page;
    std::int64_t journalAt = -1;
    std::vector<unsigned char> bytes;
};

// A hash of a page's bytes, the same on every machine (the note of a refused save is read by every
// station).
std::uint64_t pageHash(const void* data, int size);

// When the test support's hook runs, at the page write it waits for: before the look at the file,
// between the look and the page (a copy landing there takes the page), or before the journal is
// synced ahead of the page.
enum class PageMoment { BeforeLook, AfterLook, JournalSync };

struct WriteWatch {
    using Header = std::array<unsigned char, 100>;

    bool armed = false;
    // The header the file must have: judged under the lock, then as this transaction last wrote it.
    Header expected{};
    // The header as judged under the lock, before this transaction wrote anything.
    Header judged{};
    // This transaction's mark; 0 for a file without id, which gets none.
    std::uint16_t mark = 0;
    // The transaction has opened its journal: it changes the file.
    bool journalOpened = false;
    // The mark stands in the page 1 SQLite holds (and the journal holds page 1 as judged).
    bool markSet = false;
    // A header with the mark has gone into the file.
    bool markWritten = false;
    // Another writer was found in the file: no page of this connection is written any more.
    bool disturbed = false;
    // A page was refused while the mark was pending: the failed transaction's journal is left.
    bool refusedBeforeMark = false;
    // The connection runs its COMMIT.
    bool committing = false;
    // The connection rolls the transaction back: pages go back as the journal holds them.
    bool rollingBack = false;
    // The pages SQLite has written in this transaction.
    int pagesWritten = 0;
    // Each page SQLite has written in this transaction (not those a rollback puts back).
    std::vector<PageWritten> written;
    // How many of them were written when the file last looked as this transaction left it: a copy
    // put over it after that look took none written before, and may hold those written since.
    std::size_t writtenAtLook = 0;
    // What the file held before this transaction at each page SQLite took into the journal, and at
    // each page below the file's size as judged that SQLite wrote without (their bytes kept up to a
    // bound, keptBytes); and where those pages lie.
    std::vector<PageJournaled> before;
    std::unordered_set<std::int64_t> beforeAt;
    std::int64_t keptBytes = 0;
    // The database's page size, as the header judged gives it; and the page number the journal was
    // last given, and where: SQLite writes a page's record into the journal as its number, the page
    // as it was, and a checksum.
    int pageSize = 0;
    std::int64_t journalNumberAt = -1;
    std::uint32_t journalNumber = 0;
    // The file may not be shorter while the transaction writes: its size when judged, as the pages
    // of this transaction made it grow, or as it truncated it.
    std::int64_t leastSize = 0;
    // The file's size when judged.
    std::int64_t judgedSize = 0;
    // Runs once at a page write (the COMMIT's when atCommitOnly), once at least `afterPages` pages
    // were written, at the moment `beforeWriteAt`: for the test support, which puts another file in
    // place then. Owned by the connection.
    std::function<void()>* beforeWrite = nullptr;
    bool beforeWriteAtCommitOnly = true;
    int beforeWriteAfterPages = 0;
    PageMoment beforeWriteAt = PageMoment::BeforeLook;
    // Runs as soon as a look finds the file disturbed, and right before the transaction's journal is
    // closed (and then deleted) once it found it so or its COMMIT ran through: from then on the file
    // alone holds what the save did to it, and the transaction still holds its lock. Given the
    // database file as SQLite has it open. Set by the connection's watch over its file, which notes
    // there the pages of a refused save that the file in place holds.
    void (*noteRefusal)(void* owner, WriteWatch& watch, sqlite3_file* database) = nullptr;
    void* refusalOwner = nullptr;

    // The transaction has a mark that is not yet in the page 1 SQLite holds: no page may go into
    // the file.
    bool markPending() const { return armed && mark != 0 && !markSet; }

    void arm(const Header& header, std::int64_t size, std::uint16_t transactionMark)
    {
        *this = WriteWatch();
        armed = true;
        expected = header;
        judged = header;
        leastSize = size;
        judgedSize = size;
        mark = transactionMark;
        pageSize = header[16] == 0 && header[17] == 1 ? 65536 : (header[16] << 8) | header[17];
    }
    void disarm() { *this = WriteWatch(); }
};

// The pages of the transaction that may have landed in the file in place (read through `inPlace`), a
// copy put over the file while the transaction wrote: a page written after the copy landed went into
// it, and one written before went into the file the copy overwrote, so that the copy holds there only
// what it held already.
// - In a copy of the state the transaction began on (its header is the one judged), those whose bytes
//   differ from what that state held (a page written twice counts once for each time; a page beyond
//   the file as it was always does): such a copy that holds one holds part of the save, and the
//   journal holds what the copy held there (inJudgedState).
// - In a file whose header is one the transaction wrote, that header went into a copy of a state the
//   station cannot tell: every page written, as any of them may have landed over what the copy held.
// - In a copy of another state, which the look at the next page would have found, those written
//   since the last look that found the file as the transaction left it: such a copy may hold one as
//   its own already.
struct LandedPages {
    std::vector<PageWritten> pages;
    bool inJudgedState = false;
};
LandedPages pagesLanded(const WriteWatch& w, sqlite3_file* inPlace);

// Writes back into the database file (`database`, as SQLite has it open through this VFS) what it held
// before the transaction at each of `pages`, as the transaction's journal keeps it (or the watch, for a
// page SQLite wrote without it), and cuts the file back to its size as judged: a copy of the state
// judged that took pages of a refused save is then the copy as it was put there. Written past the
// watch, and synced. False when neither keeps one of the pages as the transaction found it (the
// journal gone, say), or the file refuses a write.
bool putBackAsJudged(const WriteWatch& w, sqlite3_file* database, const std::vector<PageWritten>& pages);

// Where the mark lies in the header: the upper half of the user version (big-endian, bytes 60 and
// 61); the lower half counts the compactions.
inline constexpr int kHeaderMarkOffset = 60;
inline std::uint16_t headerMark(const unsigned char* header)
{
    return std::uint16_t((header[kHeaderMarkOffset] << 8) | header[kHeaderMarkOffset + 1]);
}

// The name of the VFS the connections open their files through; registered at the first call.
const char* watchedVfsName();

// The watch of the database file a handle has open through that VFS; none for another handle.
WriteWatch* writeWatchOf(sqlite3* handle);

// Tells `observer` of every read of the database file a handle has open through that VFS (how many
// bytes), until called with none: a long look at a file shows how far it has come.
void observeReads(sqlite3* handle, void (*observer)(void* owner, int amount), void* owner);

} // namespace db
