#include "platform/db/WriteWatch.h"

#include <sqlite3.h>

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace db {

namespace {

// An open file of the VFS: SQLite's file as the system's VFS made it lies right behind it.
struct WatchedFile {
    sqlite3_file base;
    sqlite3_file* real;
    WriteWatch watch;
    // For a rollback journal: the database file it is the journal of, opened through this VFS. For a
    // database file: its journal while that is open.
    WatchedFile* database;
    WatchedFile* journal;
    // A database file opened to be read only.
    bool readOnly;
    // A journal that belongs to another file than the one now under the database's path: it reads
    // as empty, so SQLite plays nothing of it back (and drops it, when it may write).
    bool foreign;
    // Told of each read of a database file (observeReads).
    void (*readObserver)(void* owner, int amount);
    void* readOwner;
};

sqlite3_vfs* s_system = nullptr;

sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<WatchedFile*>(file)->real;
}

// Where a journal names its file: in the first journal header, past the 28 bytes SQLite uses (it
// writes zeros there and never reads them): a magic, the transaction's mark, the header judged.
constexpr sqlite3_int64 kJournalTagOffset = 32;
constexpr unsigned char kJournalTagMagic[8] = {'V', 'a', 'n', 't', 'r', 'e', 'l', 'J'};
constexpr int kJournalTagMarkAt = 8;
constexpr int kJournalTagHeaderAt = 10;
constexpr int kJournalTagEnd = int(kJournalTagOffset) + kJournalTagHeaderAt + int(sizeof(WriteWatch::Header));
// The database's id in a header (the application id).
constexpr int kHeaderIdOffset = 68;

// Whether a journal that names its file was written for another file than the database file now
// open: one whose header is neither the one the transaction judged nor one it wrote (with its mark,
// under the database's id). A journal without a name, or a file that gives no answer, is SQLite's
// to judge as always.
bool journalOfAnotherFile(sqlite3_file* journal, sqlite3_file* database)
{
    unsigned char tag[kJournalTagEnd] = {};
    if (journal->pMethods->xRead(journal, tag, kJournalTagEnd, 0) != SQLITE_OK
        || std::memcmp(tag + kJournalTagOffset, kJournalTagMagic, sizeof kJournalTagMagic) != 0)
        return false;
    const unsigned char* named = tag + kJournalTagOffset;
    const auto mark = std::uint16_t((named[kJournalTagMarkAt] << 8) | named[kJournalTagMarkAt + 1]);
    const unsigned char* judged = named + kJournalTagHeaderAt;
    WriteWatch::Header now{};
    if (database->pMethods->xRead(database, now.data(), int(now.size()), 0) != SQLITE_OK)
        return false;
    if (std::memcmp(now.data(), judged, now.size()) == 0)
        return false;
    const bool written = mark != 0 && headerMark(now.data()) == mark
                         && std::memcmp(now.data() + kHeaderIdOffset, judged + kHeaderIdOffset, 4) == 0;
    return !written;
}

// The first header of a journal, with the name of the file it belongs to.
int writeJournalHeader(sqlite3_file* real, const WriteWatch& w, const void* buffer, int amount)
{
    std::vector<unsigned char> named(static_cast<const unsigned char*>(buffer), static_cast<const unsigned char*>(buffer) + amount);
    unsigned char* tag = named.data() + kJournalTagOffset;
    std::memcpy(tag, kJournalTagMagic, sizeof kJournalTagMagic);
    tag[kJournalTagMarkAt] = static_cast<unsigned char>(w.mark >> 8);
    tag[kJournalTagMarkAt + 1] = static_cast<unsigned char>(w.mark & 0xff);
    std::memcpy(tag + kJournalTagHeaderAt, w.expected.data(), w.expected.size());
    return real->pMethods->xWrite(real, named.data(), amount, 0);
}

// The journal's own header, which opens each of its segments.
constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

// A write into the journal of a watched transaction: the page number of a record, then the page as
// the file held it.
void noteJournalWrite(WriteWatch& w, const void* buffer, int amount, sqlite3_int64 offset)
{
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    if (amount == 4) {
        w.journalNumberAt = offset;
        w.journalNumber = qFromBigEndian<std::uint32_t>(bytes);
        return;
    }
    if (amount == w.pageSize && offset == w.journalNumberAt + 4 && w.journalNumber > 0
        && std::memcmp(bytes, kJournalMagic, sizeof kJournalMagic) != 0) {
        const std::int64_t page = std::int64_t(w.journalNumber - 1) * w.pageSize;
        if (w.beforeAt.insert(page).second)
            w.before.push_back({{page, amount, pageHash(buffer, amount)}, offset, {}});
    }
    w.journalNumberAt = -1;
}

// How many bytes of pages SQLite writes without taking them into the journal a watch keeps at most: a
// large transaction that reuses many free pages keeps no more memory than its page cache would.
constexpr std::int64_t kKeptBytesMax = std::int64_t(8) << 20;

// Before the transaction first writes a page that SQLite did not take into the journal (one an earlier
// save left free, which SQLite reuses without reading it), what the file holds there is kept: a copy of
// the state judged that takes the page gets it back (putBackAsJudged).
void keepUnjournaled(WriteWatch& w, sqlite3_file* real, sqlite3_int64 offset, int amount)
{
    if (offset >= w.judgedSize || amount != w.pageSize || w.beforeAt.count(offset)
        || w.keptBytes + amount > kKeptBytesMax)
        return;
    std::vector<unsigned char> bytes(std::size_t(amount), 0);
    if (real->pMethods->xRead(real, bytes.data(), amount, offset) != SQLITE_OK)
        return;
    w.keptBytes += amount;
    w.beforeAt.insert(offset);
    w.before.push_back({{offset, amount, pageHash(bytes.data(), amount)}, -1, std::move(bytes)});
}

int watchClose(sqlite3_file* file)
{
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    if (WatchedFile* database = watched->database) {
        WriteWatch& w = database->watch;
        if (w.armed && w.noteRefusal && (w.disturbed || (w.committing && !w.rollingBack)))
            w.noteRefusal(w.refusalOwner, w, &database->base);
        if (database->journal == watched)
            database->journal = nullptr;
    }
    sqlite3_file* real = watched->real;
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}

int watchRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    if (watched->foreign) {
        std::memset(buffer, 0, size_t(amount));
        return SQLITE_IOERR_SHORT_READ;
    }
    sqlite3_file* real = watched->real;
    if (watched->readObserver)
        watched->readObserver(watched->readOwner, amount);
    return real->pMethods->xRead(real, buffer, amount, offset);
}

// The test support's hook, when its moment has come.
void runHook(WriteWatch& w, PageMoment moment)
{
    if (w.beforeWrite && *w.beforeWrite && w.beforeWriteAt == moment
        && (w.committing || !w.beforeWriteAtCommitOnly) && w.pagesWritten >= w.beforeWriteAfterPages) {
        const std::function<void()> act = std::exchange(*w.beforeWrite, {});
        w.beforeWrite = nullptr;
        act();
    }
}

int watchWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    sqlite3_file* real = watched->real;
    if (watched->database) {
        WriteWatch& owner = watched->database->watch;
        if (offset == 0 && amount >= kJournalTagEnd && owner.armed && owner.mark != 0)
            return writeJournalHeader(real, owner, buffer, amount);
        if (owner.armed)
            noteJournalWrite(owner, buffer, amount, offset);
        return real->pMethods->xWrite(real, buffer, amount, offset);
    }
    WriteWatch& w = watched->watch;
    if (!w.armed)
        return real->pMethods->xWrite(real, buffer, amount, offset);
    // A page under the header judged, unmarked: a copy of the state judged put over the file next
    // would take it and the rest of the save.
    if (w.markPending() && !w.rollingBack) {
        w.refusedBeforeMark = true;
        return SQLITE_IOERR_WRITE;
    }
    runHook(w, PageMoment::BeforeLook);
    if (!w.disturbed) {
        WriteWatch::Header now{};
        const int rc = real->pMethods->xRead(real, now.data(), int(now.size()), 0);
        // A file truncated by a copy reads short; one that gives no answer is not judged here.
        if ((rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) && now != w.expected)
            w.disturbed = true;
        // A copy that has written its header, not yet the rest.
        sqlite3_int64 size = 0;
        if (!w.disturbed && real->pMethods->xFileSize(real, &size) == SQLITE_OK && size < w.leastSize)
            w.disturbed = true;
        // What of the transaction the file holds by now is noted while the lock is held.
        if (w.disturbed && !w.rollingBack && w.noteRefusal)
            w.noteRefusal(w.refusalOwner, w, file);
    }
    // The file is another writer's now: the page would land among its pages.
    if (w.disturbed)
        return SQLITE_OK;
    if (!w.rollingBack)
        keepUnjournaled(w, real, offset, amount);
    w.writtenAtLook = w.written.size();
    runHook(w, PageMoment::AfterLook);
    // Nothing of the transaction is in the file before a header with its mark. The page 1 SQLite
    // holds carries the mark already, and the journal holds page 1 as judged: a rollback, or the
    // next station after a crash, puts the header judged back.
    if (w.markSet && !w.markWritten && !w.rollingBack && offset != 0) {
        WriteWatch::Header first = w.expected;
        first[kHeaderMarkOffset] = static_cast<unsigned char>(w.mark >> 8);
        first[kHeaderMarkOffset + 1] = static_cast<unsigned char>(w.mark & 0xff);
        keepUnjournaled(w, real, 0, w.pageSize);
        const int rc = real->pMethods->xWrite(real, first.data(), int(first.size()), 0);
        if (rc != SQLITE_OK)
            return rc;
        w.expected = first;
        w.markWritten = true;
    }
    const int rc = real->pMethods->xWrite(real, buffer, amount, offset);
    if (rc != SQLITE_OK)
        return rc;
    ++w.pagesWritten;
    w.leastSize = std::max<std::int64_t>(w.leastSize, offset + amount);
    if (!w.rollingBack)
        w.written.push_back({offset, amount, pageHash(buffer, amount), w.committing});
    if (offset == 0 && amount >= int(w.expected.size())) {
        std::memcpy(w.expected.data(), buffer, w.expected.size());
        if (w.mark != 0 && headerMark(w.expected.data()) == w.mark)
            w.markWritten = true;
    }
    return rc;
}

int watchTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    WriteWatch& w = watched->watch;
    if (w.armed && w.disturbed)
        return SQLITE_OK;
    const int rc = watched->real->pMethods->xTruncate(watched->real, size);
    if (rc == SQLITE_OK && w.armed && size < w.leastSize)
        w.leastSize = size;
    return rc;
}

int watchSync(sqlite3_file* file, int flags)
{
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    if (watched->database && watched->database->watch.armed)
        runHook(watched->database->watch, PageMoment::JournalSync);
    sqlite3_file* real = watched->real;
    return real->pMethods->xSync(real, flags);
}

int watchFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    if (watched->foreign) {
        *size = 0;
        return SQLITE_OK;
    }
    sqlite3_file* real = watched->real;
    return real->pMethods->xFileSize(real, size);
}

int watchLock(sqlite3_file* file, int lock)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xLock(real, lock);
}

int watchUnlock(sqlite3_file* file, int lock)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xUnlock(real, lock);
}

int watchCheckReservedLock(sqlite3_file* file, int* out)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, out);
}

int watchFileControl(sqlite3_file* file, int op, void* arg)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xFileControl(real, op, arg);
}

int watchSectorSize(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xSectorSize(real);
}

int watchDeviceCharacteristics(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

int watchShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmMap(real, region, size, extend, out) : SQLITE_IOERR;
}

int watchShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmLock(real, offset, n, flags) : SQLITE_IOERR;
}

void watchShmBarrier(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    if (real->pMethods->iVersion >= 2)
        real->pMethods->xShmBarrier(real);
}

int watchShmUnmap(sqlite3_file* file, int deleteFlag)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmUnmap(real, deleteFlag) : SQLITE_OK;
}

int watchFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out)
{
    sqlite3_file* real = realOf(file);
    if (real->pMethods->iVersion >= 3)
        return real->pMethods->xFetch(real, offset, amount, out);
    *out = nullptr;
    return SQLITE_OK;
}

int watchUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    sqlite3_file* real = realOf(file);
    return real->pMethods->iVersion >= 3 ? real->pMethods->xUnfetch(real, offset, page) : SQLITE_OK;
}

const sqlite3_io_methods kWatchMethods = {
    3,
    watchClose,
    watchRead,
    watchWrite,
    watchTruncate,
    watchSync,
    watchFileSize,
    watchLock,
    watchUnlock,
    watchCheckReservedLock,
    watchFileControl,
    watchSectorSize,
    watchDeviceCharacteristics,
    watchShmMap,
    watchShmLock,
    watchShmBarrier,
    watchShmUnmap,
    watchFetch,
    watchUnfetch,
};

int watchOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* watched = new (file) WatchedFile{};
    watched->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(WatchedFile));
    watched->readOnly = (flags & SQLITE_OPEN_READONLY) != 0;
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && name) {
        sqlite3_file* database = sqlite3_database_file_object(name);
        if (database && database->pMethods == &kWatchMethods)
            watched->database = reinterpret_cast<WatchedFile*>(database);
    }
    const int rc = s_system->xOpen(s_system, name, watched->real, flags, outFlags);
    if (!watched->real->pMethods)
        return rc;
    watched->base.pMethods = &kWatchMethods;
    if (rc == SQLITE_OK && watched->database && (flags & SQLITE_OPEN_CREATE) && watched->database->watch.armed)
        watched->database->watch.journalOpened = true;
    if (rc == SQLITE_OK && watched->database)
        watched->database->journal = watched;
    // A journal that stands beside the file already is one SQLite may play back: under the write
    // lock, to roll the file back; or, for a connection that only reads, to see whether it must.
    const bool existing = !(flags & SQLITE_OPEN_CREATE);
    if (rc == SQLITE_OK && watched->database && existing && (!watched->readOnly || watched->database->readOnly))
        watched->foreign = journalOfAnotherFile(watched->real, watched->database->real);
    return rc;
}

// The rest of the VFS is the system's.
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    const int rc = s_system->xDelete(s_system, name, syncDir);
    // A journal gone already is deleted: another station dropped it as the journal of another file
    // (the one now under the path), while this connection's COMMIT wrote the file it belongs to.
    return rc == SQLITE_IOERR_DELETE_NOENT ? SQLITE_OK : rc;
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return s_system->xAccess(s_system, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return s_system->xFullPathname(s_system, name, n, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name)
{
    return s_system->xDlOpen(s_system, name);
}
void vfsDlError(sqlite3_vfs*, int n, char* out)
{
    s_system->xDlError(s_system, n, out);
}
void (*vfsDlSym(sqlite3_vfs*, void* library, const char* symbol))(void)
{
    return s_system->xDlSym(s_system, library, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* library)
{
    s_system->xDlClose(s_system, library);
}
int vfsRandomness(sqlite3_vfs*, int n, char* out)
{
    return s_system->xRandomness(s_system, n, out);
}
int vfsSleep(sqlite3_vfs*, int microseconds)
{
    return s_system->xSleep(s_system, microseconds);
}
int vfsCurrentTime(sqlite3_vfs*, double* out)
{
    return s_system->xCurrentTime(s_system, out);
}
int vfsGetLastError(sqlite3_vfs*, int n, char* out)
{
    return s_system->xGetLastError(s_system, n, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return s_system->xCurrentTimeInt64(s_system, out);
}

constexpr const char* kVfsName = "vantrel-watch";

sqlite3_vfs s_watchVfs;

} // namespace

std::uint64_t pageHash(const void* data, int size)
{
    // Four lanes of eight bytes at a time, each word mixed in by a multiplication (the lanes run side
    // by side: a page of 4 KB takes a fraction of a microsecond), then the lanes, the rest and a final
    // mix of all bits; the words read as little-endian on every machine.
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t lanes[4] = {1, 2, 3, 4};
    int i = 0;
    for (; i + 32 <= size; i += 32)
        for (int l = 0; l < 4; ++l) {
            std::uint64_t word = 0;
            std::memcpy(&word, p + i + 8 * l, sizeof word);
            lanes[l] = (lanes[l] ^ qFromLittleEndian(word)) * kMultiplier;
            lanes[l] ^= lanes[l] >> 29;
        }
    std::uint64_t h = std::uint64_t(size) * kMultiplier;
    for (const std::uint64_t lane : lanes) {
        h = (h ^ lane) * kMultiplier;
        h ^= h >> 29;
    }
    for (; i < size; ++i)
        h = (h ^ p[i]) * kMultiplier;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

namespace {

// The pages written from `first` on; with `changedOnly`, those whose bytes differ from what the file
// held before the transaction.
std::vector<PageWritten> pagesWrittenFrom(const WriteWatch& w, std::size_t first, bool changedOnly)
{
    // A page goes into the journal once, before its first change.
    std::unordered_map<std::int64_t, std::uint64_t> held;
    held.reserve(w.before.size());
    for (const PageJournaled& kept : w.before)
        held.emplace(kept.page.offset, kept.page.hash);
    std::vector<PageWritten> pages;
    for (std::size_t i = first; i < w.written.size(); ++i) {
        const PageWritten& page = w.written[i];
        const auto was = held.find(page.offset);
        if (!changedOnly || was == held.end() || was->second != page.hash)
            pages.push_back(page);
    }
    return pages;
}

} // namespace

LandedPages pagesLanded(const WriteWatch& w, sqlite3_file* inPlace)
{
    WriteWatch::Header header{};
    const bool read = inPlace && inPlace->pMethods
                      && inPlace->pMethods->xRead(inPlace, header.data(), int(header.size()), 0) == SQLITE_OK;
    if (read && header == w.judged)
        return {pagesWrittenFrom(w, 0, true), true};
    if (!read || header == w.expected)
        return {pagesWrittenFrom(w, 0, false), false};
    return {pagesWrittenFrom(w, std::min(w.writtenAtLook, w.written.size()), false), false};
}

bool putBackAsJudged(const WriteWatch& w, sqlite3_file* database, const std::vector<PageWritten>& pages)
{
    if (!database || database->pMethods != &kWatchMethods)
        return false;
    auto* watched = reinterpret_cast<WatchedFile*>(database);
    sqlite3_file* const real = watched->real;
    // The journal takes a page once, before its first change: what the file held before the save (kept
    // by the watch where SQLite wrote the page without it).
    std::unordered_map<std::int64_t, const PageJournaled*> kept;
    kept.reserve(w.before.size());
    for (const PageJournaled& page : w.before)
        kept.emplace(page.page.offset, &page);
    std::vector<unsigned char> bytes;
    for (const PageWritten& page : pages) {
        // Past the file as judged: cut off below.
        if (page.offset >= w.judgedSize)
            continue;
        const auto found = kept.find(page.offset);
        if (found == kept.end())
            return false;
        const PageJournaled& was = *found->second;
        if (was.journalAt < 0) {
            bytes = was.bytes;
        } else {
            if (!watched->journal)
                return false;
            sqlite3_file* const journal = watched->journal->real;
            bytes.resize(std::size_t(was.page.size));
            if (journal->pMethods->xRead(journal, bytes.data(), was.page.size, was.journalAt) != SQLITE_OK)
                return false;
        }
        if (bytes.size() != std::size_t(was.page.size) || pageHash(bytes.data(), was.page.size) != was.page.hash
            || real->pMethods->xWrite(real, bytes.data(), was.page.size, was.page.offset) != SQLITE_OK)
            return false;
    }
    sqlite3_int64 size = 0;
    if (real->pMethods->xFileSize(real, &size) != SQLITE_OK
        || (size > w.judgedSize && real->pMethods->xTruncate(real, w.judgedSize) != SQLITE_OK))
        return false;
    return real->pMethods->xSync(real, SQLITE_SYNC_NORMAL) == SQLITE_OK;
}

const char* watchedVfsName()
{
    static const bool registered = [] {
        s_system = sqlite3_vfs_find(nullptr);
        if (!s_system)
            return false;
        s_watchVfs = sqlite3_vfs{};
        // Version 2: the system calls of the VFS underneath are not ours to swap.
        s_watchVfs.iVersion = 2;
        s_watchVfs.szOsFile = int(sizeof(WatchedFile)) + s_system->szOsFile;
        s_watchVfs.mxPathname = s_system->mxPathname;
        s_watchVfs.zName = kVfsName;
        s_watchVfs.xOpen = watchOpen;
        s_watchVfs.xDelete = vfsDelete;
        s_watchVfs.xAccess = vfsAccess;
        s_watchVfs.xFullPathname = vfsFullPathname;
        s_watchVfs.xDlOpen = vfsDlOpen;
        s_watchVfs.xDlError = vfsDlError;
        s_watchVfs.xDlSym = vfsDlSym;
        s_watchVfs.xDlClose = vfsDlClose;
        s_watchVfs.xRandomness = vfsRandomness;
        s_watchVfs.xSleep = vfsSleep;
        s_watchVfs.xCurrentTime = vfsCurrentTime;
        s_watchVfs.xGetLastError = vfsGetLastError;
        s_watchVfs.xCurrentTimeInt64 = s_system->iVersion >= 2 && s_system->xCurrentTimeInt64 ? vfsCurrentTimeInt64 : nullptr;
        return sqlite3_vfs_register(&s_watchVfs, 0) == SQLITE_OK;
    }();
    return registered ? kVfsName : nullptr;
}

void observeReads(sqlite3* handle, void (*observer)(void* owner, int amount), void* owner)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || file->pMethods != &kWatchMethods)
        return;
    auto* watched = reinterpret_cast<WatchedFile*>(file);
    watched->readObserver = observer;
    watched->readOwner = owner;
}

WriteWatch* writeWatchOf(sqlite3* handle)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || file->pMethods != &kWatchMethods)
        return nullptr;
    return &reinterpret_cast<WatchedFile*>(file)->watch;
}

} // namespace db
