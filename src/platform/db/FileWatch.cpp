#include "platform/db/FileWatch.h"
#include "platform/db/Connection.h"
#include "platform/db/Functions.h"
#include "platform/db/RefusedSave.h"
#include "platform/ui/UiServices.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>

namespace db {

void runScript(sqlite3* handle, const QString& sql)
{
    char* err = nullptr;
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_exec(handle, text.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        throw DbError(msg, rc);
    }
}

bool definiteFailure(int code)
{
    const int primary = DbError::sqlitePrimaryOf(code);
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

namespace {

// Where the file under a path lies on this machine; none when there is no file.
bool statPath(const QString& path, quint64& device, quint64& inode)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    device = quint64(st.st_dev);
    inode = quint64(st.st_ino);
    return true;
}

// The stamp of the file under a path; none when there is no file.
std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    constexpr qint64 kNs = 1000000000;
    return FileStamp{{quint64(st.st_dev), quint64(st.st_ino)},
                     qint64(st.st_size),
                     qint64(st.st_mtim.tv_sec) * kNs + st.st_mtim.tv_nsec,
                     qint64(st.st_ctim.tv_sec) * kNs + st.st_ctim.tv_nsec};
}

// The first bytes of the file a handle has open, as the file holds them now (not as the handle's
// page cache holds them): read through SQLite's own descriptor, as another descriptor of this
// process would drop the process's locks on the file when closed. A file shorter than the header
// reads as zeros after its end. False when the file gives no answer.
bool readHeaderPastCache(sqlite3* db, std::array<unsigned char, 100>& header)
{
    header.fill(0);
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return true;
    const int rc = file->pMethods->xRead(file, header.data(), int(header.size()), 0);
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
}

// The first bytes of a database file as it holds them now, read through SQLite's own descriptor;
// zeros after the end of a file shorter than the header. False when the file gives no answer.
bool readHeader(sqlite3_file* file, std::array<unsigned char, 100>& header)
{
    header.fill(0);
    if (!file || !file->pMethods)
        return false;
    const int rc = file->pMethods->xRead(file, header.data(), int(header.size()), 0);
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
}

// The pages a handle has written into its database files since it was opened.
int pagesWritten(sqlite3* db)
{
    int current = 0;
    int highest = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &current, &highest, 0);
    return current;
}

// The refusal a verdict gives; 0 when the file may be written.
int refusalFor(FileVerdict verdict)
{
    switch (verdict) {
    case FileVerdict::Same:
    case FileVerdict::Compacted:
        return 0;
    case FileVerdict::OtherDatabase:
        return kFileOtherDatabase;
    case FileVerdict::OlderCopy:
        return kFileOlderCopy;
    case FileVerdict::OtherCopy:
        return kFileOtherCopy;
    }
    return kFileReplaced;
}

// The refusal of a file whose identity gave a definite failure.
int refusalForFailure(int code)
{
    return (code & 0xff) == SQLITE_NOTADB ? kFileNoDatabase : (code & 0xff);
}

// The identity of the file under a path, read on a handle of its own that changes nothing in it
// (another database's file is not ours to touch): read-only, or, when a station killed in the
// middle of a write left its journal, read-write, so that SQLite rolls the file back as it does for
// any reader (a journal of another file is not played into it: WriteWatch).
FileIdentity identityUnderPath(const QString& path, int busyTimeout, std::optional<qint64> askedMark)
{
    for (const int access : {SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE}) {
        sqlite3* look = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &look, access | SQLITE_OPEN_NOMUTEX, watchedVfsName());
        struct Close {
            sqlite3* handle;
            ~Close() { sqlite3_close_v2(handle); }
        } close{look};
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
        sqlite3_extended_result_codes(look, 1);
        sqlite3_busy_timeout(look, busyTimeout);
        registerFunctions(look);
        try {
            return readFileIdentity(look, askedMark);
        } catch (const DbError& e) {
            if (access != SQLITE_OPEN_READONLY || e.code() != SQLITE_READONLY_ROLLBACK)
                throw;
        }
    }
    throw DbError(QStringLiteral("unable to read the database header"), SQLITE_CANTOPEN);
}

// Shows that a file is being checked while SQLite's check reads it, which takes seconds over a large
// file, or waits for another station's lock: a wait cursor and a line that says so (the services'
// progress shows it once the check takes its time), and the windows painted meanwhile, each time
// another hundredth of the file is read, and between the tries for the lock.
class CheckShown {
public:
    explicit CheckShown(const QString& path)
    {
        if (!ui::hasUi())
            return;
        m_step = std::max<qint64>(QFileInfo(path).size() / 100, 1);
        m_next = m_step;
        const QString text = QStringLiteral("Vérification du fichier de la banque de données en cours...");
        m_progress = ui::Ui().progress(text, 0, 0);
        m_progress->setText(text);
        // The check runs to its end: its verdict is what every station tells of the file.
        m_progress->endCancel();
    }
    CheckShown(const CheckShown&) = delete;
    CheckShown& operator=(const CheckShown&) = delete;

    // While it stands, the reads of `check`'s file count, and `check` waits for another station's
    // lock as long as `busyTimeout` asks (as SQLite's own wait does: the sleeps asked for add up to
    // it), in short sleeps.
    class Watch {
    public:
        Watch(CheckShown& shown, sqlite3* check, int busyTimeout)
            : m_shown(shown)
            , m_check(check)
            , m_left(busyTimeout)
        {
            if (shown.m_progress)
                observeReads(check, &CheckShown::read, &shown);
            sqlite3_busy_handler(check, &Watch::busy, this);
        }
        ~Watch()
        {
            observeReads(m_check, nullptr, nullptr);
            sqlite3_busy_handler(m_check, nullptr, nullptr);
        }
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        static int busy(void* self, int tries)
        {
            auto& watch = *static_cast<Watch*>(self);
            if (watch.m_left <= 0)
                return 0;
            // Short at first, for a lock that goes at once; never so long that the window does not
            // answer between two tries.
            const int step = std::min({1 << std::min(tries, 7), 100, watch.m_left});
            sqlite3_sleep(step);
            watch.m_left -= step;
            if (watch.m_shown.m_progress)
                ui::Ui().processEvents();
            return 1;
        }

        CheckShown& m_shown;
        sqlite3* m_check;
        int m_left;
    };

private:
    static void read(void* self, int amount)
    {
        auto& shown = *static_cast<CheckShown*>(self);
        shown.m_read += amount;
        if (shown.m_read < shown.m_next)
            return;
        shown.m_next = shown.m_read + shown.m_step;
        ui::Ui().processEvents();
    }

    std::unique_ptr<ui::Progress> m_progress;
    qint64 m_step = 1;
    qint64 m_next = 1;
    qint64 m_read = 0;
};

// SQLite's integrity check (which counts every index's entries against its table) on `check`, run to
// its end, however long the file takes, as its answer is what every station tells of the file; the
// failure that kept it from an answer in `failure`.
RefusedSaveVerdict integrityVerdict(sqlite3* check, int& failure)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(check, "PRAGMA integrity_check(1)", -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        failure = sqlite3_extended_errcode(check);
        // A file whose schema does not read is damaged; one that is busy is not known.
        return definiteFailure(failure) ? RefusedSaveVerdict::Damaged : RefusedSaveVerdict::Unknown;
    }
    const int stepped = sqlite3_step(statement);
    RefusedSaveVerdict verdict = RefusedSaveVerdict::Unknown;
    if (stepped == SQLITE_ROW)
        verdict = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok"
                      ? RefusedSaveVerdict::Whole
                      : RefusedSaveVerdict::Damaged;
    else if (definiteFailure(stepped))
        verdict = RefusedSaveVerdict::Damaged;
    failure = stepped;
    sqlite3_finalize(statement);
    return verdict;
}

// What SQLite's integrity check finds the file under a path to be, on a handle of its own that
// changes nothing in it. A station killed in the middle of a write has left its journal beside the
// file, past which a handle that may not write cannot read: the file is then opened to be written,
// so that SQLite plays back a journal of the file in place (the state that station judged, put back
// as it was) or drops one of another file (WriteWatch), as any station that writes the file would,
// and checked as it is then. Not known when another station's lock keeps the check out beyond
// `busyTimeout`, nor when something wrote the file since `since` (the file as its refusal found it;
// none: as the check begins) or while it was checked (a copy still under way, which a copy over a
// large file is for a while after it landed): what the check found is not what the file will be.
RefusedSaveVerdict checkFileInPlace(const QString& path, int busyTimeout, const std::optional<FileStamp>& since = {})
{
    CheckShown shown(path);
    for (const int access : {SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE}) {
        sqlite3* check = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &check, access | SQLITE_OPEN_NOMUTEX,
                                       watchedVfsName());
        struct Close {
            sqlite3* handle;
            ~Close() { sqlite3_close_v2(handle); }
        } close{check};
        if (rc != SQLITE_OK)
            return RefusedSaveVerdict::Unknown;
        sqlite3_extended_result_codes(check, 1);
        // The indexes are ordered by the program's collations.
        registerFunctions(check);
        const CheckShown::Watch watch(shown, check, busyTimeout);
        // The file as the check begins, a journal played back first (where the handle may write).
        sqlite3_exec(check, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        const std::optional<FileStamp> before = since ? since : stampOf(path);
        int failure = 0;
        const RefusedSaveVerdict verdict = integrityVerdict(check, failure);
        if (verdict != RefusedSaveVerdict::Unknown && stampOf(path) != before)
            return RefusedSaveVerdict::Unknown;
        if (verdict != RefusedSaveVerdict::Unknown || failure != SQLITE_READONLY_ROLLBACK)
            return verdict;
    }
    return RefusedSaveVerdict::Unknown;
}

// The refusal that tells what SQLite's check found the file in place to be, which holds pages of a
// refused save (`held`, those its station found; none for a note met), noted so that no station works
// on it: damaged, or whole but holding what may be part of the save; not checked, its note waits,
// without verdict, for the check of the next station that meets it.
int refusalOfVerdict(const QString& path, sqlite3_file* file, const std::vector<PageWritten>& held,
                     RefusedSaveVerdict verdict)
{
    switch (verdict) {
    case RefusedSaveVerdict::Damaged:
        noteRefusedSave(path, file, held, RefusedSaveVerdict::Damaged);
        return kFileHoldsRefusedSave;
    case RefusedSaveVerdict::Whole:
        noteRefusedSave(path, file, held, RefusedSaveVerdict::Whole);
        return kFileMayHoldRefusedSave;
    case RefusedSaveVerdict::Unknown:
        break;
    }
    if (!held.empty())
        noteRefusedSave(path, file, held, RefusedSaveVerdict::Unknown);
    return kFileNotCheckedYet;
}

// The refusal of the file under `path` (read through `file`, SQLite's descriptor of it) that the note
// beside it gives; 0 when it is no file that holds pages of a refused save. A note without its verdict
// (its station was killed before it checked the file, or the file could not be checked then) has the
// file checked by the station that meets it, and the verdict noted: no station tells the file damaged
// unless SQLite's check finds it so, and every station tells it alike.
int refusalOfHeldNote(const QString& path, sqlite3_file* file, int busyTimeout)
{
    const std::optional<RefusedSaveVerdict> held = heldRefusedSave(path, file);
    if (!held)
        return 0;
    if (*held == RefusedSaveVerdict::Damaged)
        return kFileHoldsRefusedSave;
    if (*held == RefusedSaveVerdict::Whole)
        return kFileMayHoldRefusedSave;
    const RefusedSaveVerdict verdict = checkFileInPlace(path, busyTimeout);
    // The check may have played a killed station's journal back into the file: a note of what the
    // file held before goes.
    if (!heldRefusedSave(path, file))
        return 0;
    return refusalOfVerdict(path, file, {}, verdict);
}

} // namespace

bool FileWatch::fileReplacedOnDisk() const
{
    if (!m_fileId)
        return false;
    // A path without a file has nothing to follow (a moment in the middle of a rename, or a file
    // moved away): the connection stays on the file it has.
    quint64 device = 0, inode = 0;
    if (!statPath(m_conn.m_path, device, inode))
        return false;
    return device != m_fileId->device || inode != m_fileId->inode;
}

bool FileWatch::followReplacedFile()
{
    try {
        return followFile(false);
    } catch (const DbError&) {
        return false;
    }
}

bool FileWatch::followFile(bool forWrite)
{
    // A transaction stays on the file it began on; BEGIN itself runs through this check.
    if (!m_fileId || m_conn.inTransaction())
        return false;
    quint64 device = 0, inode = 0;
    if (!statPath(m_conn.m_path, device, inode))
        return false;
    if (device == m_fileId->device && inode == m_fileId->inode)
        return false;
    if (!forWrite && m_refusedFile && m_refusedFile->device == device && m_refusedFile->inode == inode)
        throwFileProblem(m_refusedAs);
    // A look at the file under the path: before a write with this connection's busy timeout; before
    // a read without waiting for another station's lock (the read goes on from the file it has).
    int refusal = 0;
    try {
        const FileIdentity now = identityUnderPath(m_conn.m_path, forWrite ? m_conn.m_busyTimeout : 0, askedMark());
        refusal = m_seen ? refusalFor(judgeFile(*m_seen, now)) : 0;
        if (refusal == 0) {
            std::optional<FileId> candidateId;
            sqlite3* candidate = m_conn.openHandle(false, candidateId);
            // Replaced again since the look: judged at the next statement.
            if (!candidateId || candidateId->device != device || candidateId->inode != inode) {
                sqlite3_close_v2(candidate);
                return false;
            }
            try {
                // SQLite opens lazily; reading the schema shows a file that cannot be read.
                runScript(candidate, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            } catch (const DbError&) {
                sqlite3_close_v2(candidate);
                throw;
            }
            // Statements still open on the old handle keep it alive until they are finalized.
            m_look.reset();
            m_lookedHeader.reset();
            releaseSpill();
            sqlite3_finalize(std::exchange(m_hold, nullptr));
            sqlite3_close_v2(std::exchange(m_conn.m_db, candidate));
            m_fileId = candidateId;
            m_seen = now;
            m_refusedFile.reset();
            if (m_afterFollow)
                m_afterFollow();
            return true;
        }
    } catch (const DbError& e) {
        // Busy, locked, an I/O error: no verdict; the next statement looks again.
        if (!definiteFailure(e.code())) {
            if (forWrite)
                throwFileProblem(e.code());
            return false;
        }
        refusal = refusalForFailure(e.code());
    }
    m_refusedFile = FileId{device, inode};
    m_refusedAs = refusal;
    throwFileProblem(refusal);
}

std::optional<qint64> FileWatch::askedMark() const
{
    return m_seen && m_seen->newest ? std::optional<qint64>(m_seen->newest->number) : std::nullopt;
}

FileIdentity FileWatch::lookAtOpenFile(int busyTimeout)
{
    if (!m_look) {
        auto look = std::make_unique<FileLook>(m_conn.m_path);
        // The handle must have the file this connection has: another one under the path is judged
        // by followFile.
        quint64 device = 0, inode = 0;
        if (!statPath(m_conn.m_path, device, inode) || device != m_fileId->device || inode != m_fileId->inode)
            throw DbError(QStringLiteral("the file under the path changed"), SQLITE_BUSY);
        m_look = std::move(look);
    }
    return m_look->read(askedMark(), busyTimeout, m_seen ? m_seen->id : 0);
}

void FileWatch::lookBeforeRead()
{
    if (!judgesFile())
        return;
    const std::optional<FileStamp> stamp = stampOf(m_conn.m_path);
    // No file under the path (a moment in a rename, or moved away): the read goes on from the file
    // the connection has.
    if (!stamp)
        return;
    m_stamp = stamp;
    m_pagesAtStamp = pagesWritten(handle());
    if (stamp->id != *m_fileId) {
        // Another file: followed when it is this database compacted, refused when it is not; a
        // look without an answer leaves the read on the file the connection has. A file followed is
        // stamped as the read finds it, with the pages its new handle has written.
        if (followFile(false))
            stampFile();
        return;
    }
    // Before anything is read of it, at every read (without a note it costs one look at the folder):
    // such a file may read well where its damage is not, and a copy of the state this station saw
    // that a refused save left damaged has the very header the last look found.
    if (const int held = refusalOfHeldNote(m_conn.m_path, mainFile(), m_conn.m_busyTimeout)) {
        m_lookedHeader.reset();
        throwFileProblem(held);
    }
    // The whole look costs a few dozen microseconds, too much for every statement of a list. The
    // file's header changes with every write of any station and with any other file copied over
    // it: while it is as the last look found it, a look at least every second is enough (a copy
    // whose header is the very one this station saw is refused at the next write anyway).
    FileHeader header{};
    if (!readHeaderPastCache(handle(), header))
        return;
    if (m_lookedHeader == header && m_lookedAt.isValid() && !m_lookedAt.hasExpired(kLookEveryMs))
        return;
    m_lookedHeader.reset();
    FileIdentity now;
    try {
        now = lookAtOpenFile(0);
    } catch (const DbError& e) {
        // A file that is no database any more is named; busy, a damaged page or an I/O error leave
        // the read to find what it finds.
        if (e.sqlitePrimary() == SQLITE_NOTADB)
            throwFileProblem(kFileNoDatabase);
        return;
    }
    if (m_seen)
        if (const int refusal = refusalFor(judgeFile(*m_seen, now)))
            throwFileProblem(refusal);
    m_seen = now;
    m_lookedHeader = header;
    m_lookedAt.start();
}

void FileWatch::noteOwnWrite()
{
    if (!judgesFile() || !m_seen)
        return;
    // Another station may hold the lock now: this look does not wait for it.
    try {
        const FileIdentity now = lookAtOpenFile(0);
        if (refusalFor(judgeFile(*m_seen, now)) == 0)
            m_seen = now;
    } catch (const DbError&) {
        // What was seen before the write stays; the next write judges the file anew.
    }
}

bool FileWatch::judgeUnderLock()
{
    m_judged = false;
    if (!judgesFile())
        return true;
    // A save refused while this one waited for the lock has noted pages of it beside the file before
    // it let go of the lock.
    refuseHeldRefusedSave();
    const auto refuse = [this](const DbError& e) {
        m_conn.rollBackQuietly();
        if (const int problem = fileProblem())
            throwFileProblem(problem);
        // Pages or a schema that did not read as the database's: a copy caught while it writes the
        // file, when something else wrote it since the write looked at it before its lock. A file
        // whose header is no database's is told as what it is.
        const int primary = e.sqlitePrimary();
        if ((primary == SQLITE_CORRUPT || primary == SQLITE_ERROR) && copyCaughtReading())
            throwFileProblem(kFileReplaced);
        throwFileProblem(definiteFailure(e.code()) ? refusalForFailure(e.code()) : e.code());
    };
    FileIdentity now;
    try {
        now = lookAtOpenFile(m_conn.m_busyTimeout);
    } catch (const DbError& e) {
        refuse(e);
    }
    if (m_seen)
        if (const int refusal = refusalFor(judgeFile(*m_seen, now))) {
            m_conn.rollBackQuietly();
            throwFileProblem(refusal);
        }
    // SQLite keeps this connection's pages while the file's change counter is the one it read them
    // under, which a copy put back over the file and written once more can have: pages that do not
    // hold the file's newest mark are not the file's, and nothing is written from them.
    std::optional<WriteMark> cached;
    try {
        cached = newestWriteMark(handle());
    } catch (const DbError& e) {
        if (!definiteFailure(e.code()))
            refuse(e);
        // Pages that do not read as a database are not the file's either.
        return false;
    }
    if (cached != now.newest)
        return false;
    now.asked.reset();
    m_seen = now;
    m_judged = true;
    m_pagesWrittenAtJudgement = pagesWritten(handle());
    stampFile();
    armWatch();
    return true;
}

WriteWatch* FileWatch::watch() const
{
    return handle() ? writeWatchOf(handle()) : nullptr;
}

sqlite3_file* FileWatch::mainFile() const
{
    sqlite3_file* file = nullptr;
    if (!handle() || sqlite3_file_control(handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return nullptr;
    return file;
}

void FileWatch::refuseHeldRefusedSave()
{
    const int held = refusalOfHeldNote(m_conn.m_path, mainFile(), m_conn.m_busyTimeout);
    if (held == 0)
        return;
    m_conn.rollBackQuietly();
    throwFileProblem(held);
}

void FileWatch::armWatch()
{
    releaseSpill();
    WriteWatch* w = watch();
    if (!w)
        return;
    FileHeader header{};
    sqlite3_file* const file = mainFile();
    sqlite3_int64 size = 0;
    // A file that gives no answer now is judged by its header before COMMIT, as without the watch.
    if (!readHeaderPastCache(handle(), header) || !file || file->pMethods->xFileSize(file, &size) != SQLITE_OK) {
        w->disarm();
        return;
    }
    // A file without id may keep another number of an older version in its user version.
    std::uint16_t mark = 0;
    if (m_seen && m_seen->id != 0)
        while (mark == 0 || mark == headerMark(header.data()))
            mark = std::uint16_t(QRandomGenerator::global()->generate());
    w->arm(header, size, mark);
    w->beforeWrite = &m_beforePageWrite;
    w->beforeWriteAtCommitOnly = m_beforePageWriteAtCommitOnly;
    w->beforeWriteAfterPages = m_beforePageWriteAfterPages;
    w->beforeWriteAt = m_beforePageWriteAt;
    w->noteRefusal = &FileWatch::noteRefusal;
    w->refusalOwner = this;
    m_putBack = false;
    if (mark == 0)
        return;
    // The watch refuses any page before the mark stands in the page 1 SQLite holds; SQLite must not
    // try, so a statement too large for the cache lets the cache grow until then. Inside the open
    // transaction SQLite applies only the threshold form of the setting: its ON/OFF form is read
    // back as set but takes effect at the next BEGIN.
    static constexpr const char* kHold = "PRAGMA cache_spill = 2147483647";
    m_markPending = w;
    if (sqlite3_exec(handle(), kHold, nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    m_spillHeld = true;
}

void FileWatch::markOnFirstChange()
{
    if (m_markPending && m_markPending->markPending() && m_markPending->journalOpened)
        markHeader();
}

void FileWatch::markHeader()
{
    WriteWatch* const w = watch();
    if (!m_judged || !w || !w->armed || w->mark == 0)
        return;
    sqlite3_stmt* read = nullptr;
    int rc = sqlite3_prepare_v2(handle(), "PRAGMA user_version", -1, &read, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(read);
    const auto version = quint32(rc == SQLITE_ROW ? sqlite3_column_int64(read, 0) : 0);
    sqlite3_finalize(read);
    if (rc != SQLITE_ROW)
        m_conn.throwError(QStringLiteral("mark"), rc);
    const quint32 marked = (quint32(w->mark) << 16) | (version & kCompactionsMask);
    // Written even when it stands there: SQLite then holds page 1 in the journal as judged.
    if (marked != version || !w->markSet) {
        // A number of our own, never outside text: the pragma takes no parameter.
        rc = sqlite3_exec(handle(), QByteArray("PRAGMA user_version = " + QByteArray::number(qint32(marked))).constData(), nullptr,
                          nullptr, nullptr);
        if (rc != SQLITE_OK)
            m_conn.throwError(QStringLiteral("mark"), rc);
    }
    w->markSet = true;
    releaseSpill();
}

void FileWatch::releaseSpill() noexcept
{
    m_markPending = nullptr;
    // SQLite's own setting, under which the cache's size alone decides when pages spill.
    if (std::exchange(m_spillHeld, false))
        sqlite3_exec(handle(), "PRAGMA cache_spill = 1", nullptr, nullptr, nullptr);
}

void FileWatch::beforeNextPageWrite(std::function<void()> act, bool atCommitOnly, int afterPages, PageMoment moment)
{
    m_beforePageWrite = std::move(act);
    m_beforePageWriteAtCommitOnly = atCommitOnly;
    m_beforePageWriteAfterPages = afterPages;
    m_beforePageWriteAt = moment;
    if (WriteWatch* w = watch(); w && w->armed) {
        w->beforeWrite = &m_beforePageWrite;
        w->beforeWriteAtCommitOnly = atCommitOnly;
        w->beforeWriteAfterPages = afterPages;
        w->beforeWriteAt = moment;
    }
}

void FileWatch::afterFollow(std::function<void()> act)
{
    m_afterFollow = std::move(act);
}

void FileWatch::holdReadLock()
{
    if (!m_hold && sqlite3_prepare_v2(handle(), "PRAGMA user_version", -1, &m_hold, nullptr) != SQLITE_OK) {
        sqlite3_finalize(std::exchange(m_hold, nullptr));
        return;
    }
    // Inside the write transaction the row is read at once; the statement, not yet reset, keeps
    // the connection's read lock once COMMIT has let the write lock go.
    if (sqlite3_step(m_hold) != SQLITE_ROW)
        sqlite3_reset(m_hold);
}

void FileWatch::releaseReadLock() noexcept
{
    if (m_hold)
        sqlite3_reset(m_hold);
}

bool FileWatch::stillJudgedFile() const
{
    quint64 device = 0, inode = 0;
    if (!statPath(m_conn.m_path, device, inode) || device != m_fileId->device || inode != m_fileId->inode)
        return false;
    FileHeader header{};
    // A file that gives no answer now gives its error to the COMMIT.
    if (!readHeaderPastCache(handle(), header))
        return true;
    // The header judged, or the one this transaction last wrote (a page of a transaction too large
    // for its cache carries its change counter): exactly, as a copy of the same database that went
    // on has a counter above it.
    if (const WriteWatch* w = watch(); w && w->armed)
        return !w->disturbed && header == w->expected;
    const FileIdentity now = headerIdentity(header.data());
    // Pages this transaction had to write before COMMIT carried its own change counter.
    const bool ownPagesWritten = pagesWritten(handle()) != m_pagesWrittenAtJudgement;
    return now.id == m_seen->id && now.compactions == m_seen->compactions
           && (ownPagesWritten ? now.changeCounter >= m_seen->changeCounter : now.changeCounter == m_seen->changeCounter);
}

void FileWatch::confirmJudgedFile()
{
    if (!m_judged || stillJudgedFile())
        return;
    refuseJudgedTransaction();
}

void FileWatch::refuseJudgedTransaction()
{
    // The file is judged as the file a write begins on is, once this transaction's journal is
    // gone: the file now under the path would take the journal for its own and play it back. (In
    // a file the watch found disturbed, the rollback writes nothing either.)
    const LandedPages landed = pagesLandedInPlace();
    // Settled before the rollback lets go of the lock: a save that waited for it finds the note.
    if (const WriteWatch* w = watch(); w && w->armed)
        settleLandedPages(*w, landed, mainFile());
    m_conn.rollBackQuietly();
    refuseFileInPlace(landed);
}

LandedPages FileWatch::pagesLandedInPlace()
{
    WriteWatch* w = watch();
    if (!w || !w->armed)
        return {};
    LandedPages landed = pagesLanded(*w, mainFile());
    w->written.clear();
    return landed;
}

bool FileWatch::holdsWhatItWrote(const WriteWatch& w, sqlite3_file* file) const
{
    quint64 device = 0, inode = 0;
    if (w.disturbed || !statPath(m_conn.m_path, device, inode) || device != m_fileId->device || inode != m_fileId->inode)
        return false;
    FileHeader header{};
    // A file that gives no answer now is looked at by the next statement.
    if (readHeader(file, header) && header != w.expected)
        return false;
    // A copy that landed between the look and the COMMIT's first page took that page, and every
    // page after it, but none the transaction wrote before its COMMIT: those are looked at once
    // more (a save that wrote none before its COMMIT costs nothing here).
    if (w.written.empty() || w.written.front().inCommit)
        return true;
    std::unordered_set<std::int64_t> inCommit;
    for (const PageWritten& page : w.written)
        if (page.inCommit)
            inCommit.insert(page.offset);
    std::vector<PageWritten> before;
    for (const PageWritten& page : w.written)
        if (!page.inCommit && !inCommit.count(page.offset))
            before.push_back(page);
    return holdsAsWritten(file, before);
}

void FileWatch::settleLandedPages(const WriteWatch& w, const LandedPages& landed, sqlite3_file* file)
{
    if (!file || !file->pMethods)
        return;
    // A file renamed into place holds none of them.
    quint64 device = 0, inode = 0;
    if (!statPath(m_conn.m_path, device, inode) || device != m_fileId->device || inode != m_fileId->inode)
        return;
    std::vector<PageWritten> held = pagesHeld(file, landed.pages);
    if (!landed.inJudgedState) {
        if (!held.empty())
            noteRefusedSave(m_conn.m_path, file, held);
        return;
    }
    // A copy of the state judged: the journal holds what it held at those pages, and what the save
    // added past its end is none of it.
    sqlite3_int64 size = 0;
    const bool grown = file->pMethods->xFileSize(file, &size) == SQLITE_OK && size > w.judgedSize;
    if (held.empty() && !grown)
        return;
    // Noted first: a station killed while it writes them back leaves the note, and the journal, which
    // the next station plays back into the copy.
    if (!held.empty())
        noteRefusedSave(m_conn.m_path, file, held);
    const bool putBack = putBackAsJudged(w, file, held);
    held = pagesHeld(file, landed.pages);
    if (!held.empty()) {
        noteRefusedSave(m_conn.m_path, file, held);
        return;
    }
    m_putBack = m_putBack || putBack;
    // The note of those pages goes: the file no longer holds them.
    heldRefusedSave(m_conn.m_path, file);
}

void FileWatch::noteRefusal(void* self, WriteWatch& w, sqlite3_file* database)
{
    // Inside SQLite's write of a page, its COMMIT or its rollback: nothing here calls SQLite on the
    // connection.
    FileWatch& watch = *static_cast<FileWatch*>(self);
    try {
        if (!watch.holdsWhatItWrote(w, database))
            watch.settleLandedPages(w, pagesLanded(w, database), database);
    } catch (...) {
        // The refusal after COMMIT looks again.
    }
}

void FileWatch::confirmCommittedFile()
{
    const WriteWatch* w = watch();
    if (!w || !w->armed || holdsWhatItWrote(*w, mainFile()))
        return;
    // SQLite keeps its pages while the change counter in the file is the one it wrote: they are not
    // the file's (refuseFileInPlace drops them).
    refuseFileInPlace(pagesLandedInPlace());
}

void FileWatch::beganDeferred()
{
    if (judgesFile())
        stampFile();
}

void FileWatch::stampFile()
{
    m_stamp = stampOf(m_conn.m_path);
    m_pagesAtStamp = pagesWritten(handle());
}

bool FileWatch::writtenByAnother() const
{
    if (!m_stamp || pagesWritten(handle()) != m_pagesAtStamp)
        return false;
    const std::optional<FileStamp> now = stampOf(m_conn.m_path);
    return now && now->id == m_stamp->id && *now != *m_stamp;
}

void FileWatch::explainFailedRead()
{
    if (!judgesFile())
        return;
    if (m_judged) {
        if (!stillJudgedFile() || copyCaughtReading())
            refuseJudgedTransaction();
        return;
    }
    if (copyCaughtReading())
        refuseFileInPlace({});
}

void FileWatch::refuseFileInPlace(const LandedPages& landed)
{
    // The copy of the state judged got back what it held at the pages of the save it took.
    const bool putBack = std::exchange(m_putBack, false);
    // The file as the refusal finds it: a copy still under way writes it on meanwhile.
    const std::optional<FileStamp> found = stampOf(m_conn.m_path);
    // What the connection's cache holds of the file is not the file's: pages read while a copy wrote
    // it, or written into a file no longer under the path.
    sqlite3_db_release_memory(handle());
    m_lookedHeader.reset();
    quint64 device = 0, inode = 0;
    if (!statPath(m_conn.m_path, device, inode))
        throwFileProblem(kFileGone);
    const bool otherFile = device != m_fileId->device || inode != m_fileId->inode;
    int refusal = kFileReplaced;
    // Something else writes the file in place, as a copy does from its first bytes to its last: a
    // file shorter than a header, or one whose pages do not hold together yet, is told as replaced
    // rather than judged by what it holds so far (a file renamed into place is there whole).
    struct stat st {};
    const bool beingWritten = !otherFile && ::stat(QFile::encodeName(m_conn.m_path).constData(), &st) == 0
                              && st.st_size < qint64(sizeof(FileHeader));
    try {
        if (!beingWritten) {
            const FileIdentity now = otherFile ? identityUnderPath(m_conn.m_path, 0, askedMark()) : lookAtOpenFile(0);
            if (const int verdict = m_seen ? refusalFor(judgeFile(*m_seen, now)) : 0)
                refusal = verdict;
        }
    } catch (const DbError& e) {
        if (definiteFailure(e.code()) && (otherFile || e.sqlitePrimary() != SQLITE_CORRUPT))
            refusal = refusalForFailure(e.code());
    }
    // Pages of this transaction that went into the file put in place (a copy written over it in
    // place), or that the station cannot tell from what the copy held there, keep every station from
    // the file; SQLite's check says whether they left it damaged. A file renamed into place holds none
    // of them.
    if (!otherFile) {
        if (const std::vector<PageWritten> held = pagesHeld(mainFile(), landed.pages); !held.empty()) {
            const RefusedSaveVerdict verdict = checkFileInPlace(m_conn.m_path, m_conn.m_busyTimeout, found);
            const int told = refusalOfVerdict(m_conn.m_path, mainFile(), held, verdict);
            // Whole, the file is told as what it is where the station can say it (another database,
            // an older copy …).
            refusal = told == kFileMayHoldRefusedSave && refusal != kFileReplaced ? refusal | kMayHoldRefusedSave : told;
        } else if (putBack && refusal == kFileReplaced) {
            refusal = kFileReplacedDuringSave;
        }
    }
    // Reads do not look at a refused file again; a file that is this database is followed later.
    if (otherFile && refusal != kFileReplaced) {
        m_refusedFile = FileId{device, inode};
        m_refusedAs = refusal;
    }
    throwFileProblem(refusal);
}

int FileWatch::fileProblem() const
{
    if (!m_fileId)
        return 0;
    const QByteArray file = QFile::encodeName(m_conn.m_path);
    struct stat st {};
    if (::stat(file.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? kFileGone : 0;
    if (quint64(st.st_dev) != m_fileId->device || quint64(st.st_ino) != m_fileId->inode) {
        const bool judged = m_refusedFile && quint64(st.st_dev) == m_refusedFile->device
                            && quint64(st.st_ino) == m_refusedFile->inode;
        return judged ? m_refusedAs : kFileReplaced;
    }
    if (m_conn.readOnly())
        return 0;
    if (!(st.st_mode & S_IWUSR) || ::access(file.constData(), W_OK) != 0)
        return kFileWriteProtected;
    const QByteArray folder = QFile::encodeName(QFileInfo(m_conn.m_path).absolutePath());
    struct stat dir {};
    if (::stat(folder.constData(), &dir) == 0 && (!(dir.st_mode & S_IWUSR) || ::access(folder.constData(), W_OK) != 0))
        return kFolderWriteProtected;
    return 0;
}

void FileWatch::throwFileProblem(int code) const
{
    throw DbError(QDir::toNativeSeparators(m_conn.m_path), code);
}

FileWatch::FileWatch(Connection& conn)
    : m_conn(conn)
{
}

FileWatch::~FileWatch()
{
    closing();
}

sqlite3* FileWatch::handle() const
{
    return m_conn.m_db;
}

void FileWatch::opened(std::optional<FileId> id)
{
    m_fileId = id;
    if (!m_fileId)
        return;
    try {
        m_seen = readFileIdentity(handle());
    } catch (const DbError&) {
    }
}

int FileWatch::refusedSaveHeldAtOpening(const QString& path, sqlite3* handle, int busyTimeout)
{
    sqlite3_file* opened = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &opened) != SQLITE_OK || !opened || !opened->pMethods)
        return 0;
    return refusalOfHeldNote(path, opened, busyTimeout);
}

void FileWatch::closing() noexcept
{
    sqlite3_finalize(std::exchange(m_hold, nullptr));
}

bool FileWatch::judgesFile() const
{
    return m_fileId.has_value() && !m_conn.readOnly();
}

void FileWatch::lookBeforeWrite()
{
    followFile(true);
    if (const int problem = fileProblem())
        throwFileProblem(problem);
    if (!judgesFile())
        return;
    // Before SQLite reads anything of it: such a file may be damaged where BEGIN looks.
    refuseHeldRefusedSave();
    // The file as the write finds it before it waits for the lock (copyCaughtReading).
    stampFile();
}

int FileWatch::causeOfFailedBegin(int code) const
{
    return judgesFile() && definiteFailure(code) && copyCaughtReading() ? kFileReplaced : 0;
}

bool FileWatch::copyCaughtReading() const
{
    return fileUnderWay(mainFile()) || writtenByAnother();
}

FileWatch::Commit FileWatch::beforeCommit()
{
    Commit commit;
    sqlite3* const db = handle();
    // The journal is open once the transaction changed a page: only then does it leave a mark.
    sqlite3_file* journal = nullptr;
    if (judgesFile() && sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK
        && journal && journal->pMethods) {
        // A deferred transaction took the write lock with its first write and has written nothing
        // into the file yet: it is judged now, as a write transaction is when it begins. Pages that
        // are not the file's cannot be read again in the caller's transaction: it is refused.
        // A transaction whose pages spilled into a file it found disturbed is refused as such: the
        // note it left there is judged once its lock is gone, which SQLite's check of the file needs.
        if (const WriteWatch* w = watch(); m_judged && w && w->armed && w->disturbed)
            refuseJudgedTransaction();
        // A save refused while this transaction waited for the lock, or since it was judged, has
        // noted beside the file the pages of it the file holds: nothing is written into it.
        refuseHeldRefusedSave();
        if (!m_judged && !judgeUnderLock()) {
            m_conn.rollBackQuietly();
            sqlite3_db_release_memory(db);
            throwFileProblem(kFileOtherCopy);
        }
        const sqlite3_int64 lastId = sqlite3_last_insert_rowid(db);
        const int changed = sqlite3_changes(db);
        // The page 1 COMMIT writes first carries the transaction's mark (set at its first change, and
        // by a deferred transaction now); a header field written since keeps it (writeHeaderFields).
        markHeader();
        try {
            commit.mine = leaveWriteMark(db, m_judged ? m_seen->oldestMark : 0);
        } catch (const DbError& e) {
            m_conn.throwFailure(e.detail(), e.code());
        }
        // The caller's row id and count stay those of its own statement.
        sqlite3_set_last_insert_rowid(db, lastId);
        commit.changes = changed;
    }
    // Whether the transaction gave the file another identity (made it a database of its own, say).
    commit.judged = m_judged;
    if (commit.judged && commit.mine) {
        sqlite3_stmt* header = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT (SELECT * FROM pragma_application_id), (SELECT * FROM pragma_user_version)", -1,
                               &header, nullptr)
                == SQLITE_OK
            && sqlite3_step(header) == SQLITE_ROW) {
            const auto id = quint32(sqlite3_column_int64(header, 0));
            const quint32 compactions = id == 0 ? 0 : quint32(sqlite3_column_int64(header, 1)) & kCompactionsMask;
            commit.identityChanged = id != m_seen->id || compactions != m_seen->compactions;
        }
        sqlite3_finalize(header);
    }
    confirmJudgedFile();
    WriteWatch* const w = commit.judged ? watch() : nullptr;
    if (w && w->armed) {
        w->committing = true;
        m_committing = w;
        holdReadLock();
    }
    return commit;
}

void FileWatch::commitEnded() noexcept
{
    releaseReadLock();
    if (!m_conn.inTransaction())
        releaseSpill();
    // A COMMIT that failed leaves the transaction to its rollback, still watched.
    if (WriteWatch* w = std::exchange(m_committing, nullptr); w && !m_conn.inTransaction())
        w->disarm();
}

void FileWatch::afterCommit(const Commit& commit)
{
    m_judged = false;
    confirmCommittedFile();
    if (!commit.mine)
        return;
    if (commit.judged && !commit.identityChanged) {
        // The file holds what the connection saw under the lock, and the write on top of it.
        m_seen->newest = commit.mine;
        m_seen->changeCounter += 1;
        return;
    }
    if (commit.judged) {
        // What the connection made of the file is what it saw last.
        try {
            m_seen = readFileIdentity(handle());
        } catch (const DbError&) {
            m_seen.reset();
        }
        return;
    }
    noteOwnWrite();
}

void FileWatch::rollBackBegins()
{
    m_judged = false;
    if (!m_conn.inTransaction())
        return;
    if (WriteWatch* w = watch(); w && w->armed)
        w->rollingBack = true;
}

void FileWatch::rollBackEnded() noexcept
{
    // Disarmed once the rollback has run: in a disturbed file it plays nothing back either.
    releaseSpill();
    WriteWatch* w = watch();
    if (!w)
        return;
    const bool journalLeft = w->refusedBeforeMark;
    w->disarm();
    // SQLite leaves the journal of a write that failed in the file layer, for the next reader to play
    // back; it holds the pages as the file has them, and readers that may not write could not open
    // the file meanwhile.
    if (journalLeft && !m_conn.inTransaction())
        sqlite3_exec(handle(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

int FileWatch::causeOf(int code) const
{
    // What SQLite says of a write the file system refused names the symptom ("readonly",
    // "unable to open"); the file under the path names the cause.
    switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
        if (const int problem = fileProblem())
            return problem;
        // Not the file's doing: the connection was opened to read only.
        if (m_conn.readOnly() && (code & 0xff) == SQLITE_READONLY)
            return kOpenedReadOnly;
        // Nor the disk's: the watch held a page back before the save's mark stood.
        if (const WriteWatch* w = watch(); (code & 0xff) == SQLITE_IOERR && w && w->armed && w->refusedBeforeMark)
            return kWriteHeldBack;
        break;
    default:
        break;
    }
    const int primary = code & 0xff;
    // The file was a database when the connection saw it.
    if (primary == SQLITE_NOTADB && m_seen)
        return kFileNoDatabase;
    // A full disk, a failing one, or another station's lock: which file could not be written.
    if ((primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        && m_fileId)
        return code;
    return 0;
}

} // namespace db
