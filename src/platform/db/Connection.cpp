#include "platform/db/Connection.h"
#include "platform/db/Functions.h"
#include "platform/db/RefusedSave.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>

namespace db {

DbError::DbError(const QString& message, int code)
    : std::runtime_error(message.toStdString())
    , m_detail(message)
    , m_code(code)
{
}

bool DbError::needsReopen() const
{
    return m_code == kFileGone || m_code == kFileReplaced || m_code == kFileOtherDatabase || m_code == kFileOlderCopy
           || m_code == kFileNoDatabase || m_code == kFileOtherCopy || m_code == kFileHoldsRefusedSave
           || m_code == SQLITE_READONLY_DBMOVED;
}

QString DbError::sentenceFor(int code)
{
    switch (code) {
    case kRecordGone:
        return QStringLiteral("Cet enregistrement n'existe plus: une autre station l'a supprimé.");
    // SQLite's own code: the file it has open is no longer under its path.
    case SQLITE_READONLY_DBMOVED:
    case kFileGone:
        return QStringLiteral("Le fichier de la banque de données a été supprimé ou déplacé: la banque de données doit être rouverte.");
    case kFileReplaced:
        return QStringLiteral("Le fichier de la banque de données a été remplacé par un autre fichier: la banque de données doit être rouverte.");
    case kFileOtherDatabase:
        return QStringLiteral("Le fichier de la banque de données contient maintenant une autre banque de données, copiée ou"
                              " déplacée à sa place: rien n'y est écrit tant que la banque de données n'est pas rouverte.");
    case kFileOlderCopy:
        return QStringLiteral("Le fichier de la banque de données contient maintenant une copie plus ancienne de la même"
                              " banque de données, copiée ou déplacée à sa place (ce qui a été enregistré depuis cette copie"
                              " n'y est pas): rien n'y est écrit tant que la banque de données n'est pas rouverte.");
    case kFileOtherCopy:
        return QStringLiteral("Le fichier de la banque de données contient maintenant une autre copie de la même banque de"
                              " données, modifiée ailleurs et copiée ou déplacée à sa place (ce que cette station y a vu"
                              " ou enregistré n'y est pas): rien n'y est écrit tant que la banque de données n'est pas"
                              " rouverte.");
    case kFileNoDatabase:
        return QStringLiteral("Le fichier de la banque de données a été remplacé par un fichier qui n'est pas une banque de"
                              " données: rien n'y est écrit tant que la banque de données n'est pas rouverte.");
    case kFileWriteProtected:
        return QStringLiteral("La base de données ne peut pas être modifiée: le fichier est protégé en écriture.");
    case kFolderWriteProtected:
        return QStringLiteral("La base de données ne peut pas être modifiée: son dossier est protégé en écriture.");
    case kOpenedReadOnly:
        return QStringLiteral("La base de données ne peut pas être modifiée: elle est ouverte en lecture seule.");
    case kFileHoldsRefusedSave:
        return QStringLiteral("Le fichier de la banque de données a été remplacé par un autre fichier pendant un"
                              " enregistrement, et une partie de cet enregistrement refusé est arrivée dans le fichier mis"
                              " à sa place: ce fichier est endommagé. Remettez en place, une nouvelle fois, la copie qui"
                              " y a été mise, puis rouvrez la banque de données.");
    case kWriteHeldBack:
        return QStringLiteral("L'enregistrement a été arrêté avant d'écrire quoi que ce soit dans le fichier: le disque"
                              " et la banque de données sont intacts. Répétez la commande.");
    default:
        break;
    }
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("Ce fichier n'est pas une base de données.");
    case SQLITE_CORRUPT:
        return QStringLiteral("La base de données est endommagée; réparez-la (Fichier, Réparer) ou reprenez une copie de sauvegarde.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("La base de données est occupée par une autre station. Veuillez réessayer dans un instant.");
    case SQLITE_READONLY:
        return QStringLiteral("La base de données ne peut pas être modifiée: le fichier ou son dossier est protégé en écriture.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("L'accès à la base de données est refusé.");
    case SQLITE_FULL:
        return QStringLiteral("Le disque est plein: la base de données ne peut pas être écrite.");
    case SQLITE_IOERR:
        return QStringLiteral("Erreur de lecture ou d'écriture sur le disque de la base de données.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Le fichier de la base de données ne peut pas être ouvert ou créé.");
    default:
        return QString();
    }
}

QString DbError::describeFailure(int code, const QString& detail)
{
    const QString sentence = sentenceFor(code);
    if (sentence.isEmpty())
        return detail;
    // A failure of our own has no database text worth a second line (the file's have its path).
    if (code == kRecordGone || detail.isEmpty() || detail == sentence)
        return sentence;
    return sentence + QStringLiteral("\r\n") + detail;
}

// ---- Row ---------------------------------------------------------------------------------

Row::Row(std::shared_ptr<const QStringList> names, std::vector<Value> values)
    : m_names(std::move(names))
    , m_values(std::move(values))
{
}

int Row::indexOf(QStringView name) const
{
    if (!m_names)
        return -1;
    for (int i = 0; i < m_names->size(); ++i)
        if (QStringView(m_names->at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Value Row::value(QStringView name) const
{
    int i = indexOf(name);
    return i < 0 ? Value() : m_values[size_t(i)];
}

const QStringList& Row::columnNames() const
{
    static const QStringList none;
    return m_names ? *m_names : none;
}

// ---- Statement ---------------------------------------------------------------------------

Statement::Statement(Connection& conn, const QString& sql)
    : m_conn(&conn)
{
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(conn.handle(), text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        conn.throwError(QStringLiteral("prepare"), rc);
    if (!m_stmt)
        throw DbError(QStringLiteral("Empty SQL statement"));
    const int n = sqlite3_column_count(m_stmt);
    m_dateColumns.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const char* decl = sqlite3_column_decltype(m_stmt, i);
        m_dateColumns[size_t(i)] = decl && QByteArray(decl).toUpper().contains("DATE");
    }
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    rollBackOwnTransaction();
}

Statement::Statement(Statement&& other) noexcept
    : m_conn(other.m_conn)
    , m_stmt(other.m_stmt)
    , m_names(std::move(other.m_names))
    , m_dateColumns(std::move(other.m_dateColumns))
    , m_ownTransaction(std::exchange(other.m_ownTransaction, false))
{
    other.m_stmt = nullptr;
}

void Statement::bind(int index, const Value& v)
{
    int rc = SQLITE_OK;
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Empty:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case Value::Type::Int:
        rc = sqlite3_bind_int64(m_stmt, index, v.toInt());
        break;
    case Value::Type::Double:
        rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
        break;
    case Value::Type::Text:
    case Value::Type::DateTime: {
        const QByteArray text = v.toString().toUtf8();
        rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        m_conn->throwError(QStringLiteral("bind"), rc);
}

void Statement::bindNull(int index)
{
    if (const int rc = sqlite3_bind_null(m_stmt, index); rc != SQLITE_OK)
        m_conn->throwError(QStringLiteral("bind"), rc);
}

void Statement::bindInt(int index, qint64 v)
{
    if (const int rc = sqlite3_bind_int64(m_stmt, index, v); rc != SQLITE_OK)
        m_conn->throwError(QStringLiteral("bind"), rc);
}

void Statement::bindDouble(int index, double v)
{
    if (const int rc = sqlite3_bind_double(m_stmt, index, v); rc != SQLITE_OK)
        m_conn->throwError(QStringLiteral("bind"), rc);
}

void Statement::bindText(int index, QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    if (const int rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        rc != SQLITE_OK)
        m_conn->throwError(QStringLiteral("bind"), rc);
}

void Statement::bindAll(const Params& params)
{
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (expected != int(params.size()))
        throw DbError(QStringLiteral("Statement expects %1 parameters, %2 given: %3")
                          .arg(expected)
                          .arg(params.size())
                          .arg(QString::fromUtf8(sqlite3_sql(m_stmt))));
    for (size_t i = 0; i < params.size(); ++i)
        bind(int(i) + 1, params[i]);
}

namespace {

// Whether a failure to read a file is its definite answer: it is no database, or it is damaged.
bool definiteFailure(int code)
{
    const int primary = DbError::sqlitePrimaryOf(code);
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Statements that are no write of their own: those that begin or end a transaction, and VACUUM,
// which SQLite runs outside any transaction (writing a file of its own, or the whole file anew).
// They are looked at as reads.
bool controlsTransactions(sqlite3_stmt* statement)
{
    const QByteArray sql = QByteArray(sqlite3_sql(statement)).trimmed();
    const QByteArray word = sql.left(int(std::find_if(sql.begin(), sql.end(), [](char c) { return !std::isalpha(uchar(c)); }) - sql.begin()));
    for (const char* control : {"VACUUM", "BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"})
        if (word.compare(control, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void Statement::beginRun()
{
    m_conn->m_changesShown.reset();
    if (sqlite3_db_handle(m_stmt) != m_conn->handle())
        prepareAgain();
    if (m_conn->inTransaction())
        return;
    sqlite3* const before = m_conn->handle();
    if (!sqlite3_stmt_readonly(m_stmt) && m_conn->judgesFile() && !controlsTransactions(m_stmt)) {
        m_conn->beginWrite();
        m_ownTransaction = true;
    } else {
        m_conn->lookBeforeRead();
    }
    // The look may have followed the compacted file: the statement runs on that file.
    if (m_conn->handle() != before) {
        try {
            prepareAgain();
        } catch (...) {
            rollBackOwnTransaction();
            throw;
        }
    }
}

void Statement::prepareAgain()
{
    const QByteArray text(sqlite3_sql(m_stmt));
    sqlite3_stmt* fresh = nullptr;
    const int rc = sqlite3_prepare_v2(m_conn->handle(), text.constData(), int(text.size()), &fresh, nullptr);
    if (rc != SQLITE_OK)
        m_conn->throwError(QStringLiteral("prepare"), rc);
    sqlite3_transfer_bindings(m_stmt, fresh);
    sqlite3_finalize(m_stmt);
    m_stmt = fresh;
}

void Statement::commitOwnTransaction()
{
    if (!m_ownTransaction)
        return;
    m_ownTransaction = false;
    try {
        m_conn->commitWrite();
    } catch (...) {
        m_conn->rollBackQuietly();
        throw;
    }
}

void Statement::rollBackOwnTransaction()
{
    if (std::exchange(m_ownTransaction, false))
        m_conn->rollBackQuietly();
}

bool Statement::step()
{
    if (!sqlite3_stmt_busy(m_stmt))
        beginRun();
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        try {
            m_conn->markOnFirstChange();
        } catch (...) {
            sqlite3_reset(m_stmt);
            rollBackOwnTransaction();
            throw;
        }
    }
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        commitOwnTransaction();
        return false;
    }
    sqlite3_reset(m_stmt);
    // Pages that do not read as the database, in the middle of a write: another file may have been
    // put in place since the write was judged, which is then what the person reads.
    if (definiteFailure(rc))
        m_conn->confirmJudgedFile();
    // What failed is told as the watch of the write saw it, before the rollback disarms it.
    try {
        m_conn->throwError(QStringLiteral("step"), rc);
    } catch (...) {
        rollBackOwnTransaction();
        throw;
    }
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    rollBackOwnTransaction();
}

void Statement::rewind()
{
    sqlite3_reset(m_stmt);
    rollBackOwnTransaction();
}

int Statement::execute(const Params& params)
{
    reset();
    bindAll(params);
    while (step()) {
    }
    return m_conn->changes();
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

int Statement::columnIndex(QStringView name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (QStringView(columnName(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Statement::StoredColumn Statement::stored(int i) const
{
    // One look-up of the column; its value is then read without the statement's checks. A
    // connection is used by one thread at a time (it is opened without SQLite's mutex), so reading
    // the column's value directly is safe.
    StoredColumn c;
    sqlite3_value* v = sqlite3_column_value(m_stmt, i);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        c.type = ColumnType::Int;
        c.whole = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        c.type = ColumnType::Double;
        c.real = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT: {
        c.type = ColumnType::Text;
        // The pointer first, then the length: the order SQLite asks for.
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        c.utf8 = p ? QByteArrayView(p, sqlite3_value_bytes(v)) : QByteArrayView();
        break;
    }
    case SQLITE_BLOB:
        c.type = ColumnType::Blob;
        break;
    default:
        break;
    }
    return c;
}

Value Statement::column(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return Value(qint64(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(m_stmt, i));
    case SQLITE_NULL:
        return Value();
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        QString s = QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i));
        if (size_t(i) < m_dateColumns.size() && m_dateColumns[size_t(i)]) {
            QDateTime dt = Value::parseDateTime(s);
            if (dt.isValid())
                return Value(dt);
        }
        return Value(s);
    }
    }
}

Row Statement::row() const
{
    if (!m_names) {
        QStringList names;
        for (int i = 0; i < columnCount(); ++i)
            names << columnName(i);
        m_names = std::make_shared<const QStringList>(names);
    }
    std::vector<Value> values;
    values.reserve(size_t(columnCount()));
    for (int i = 0; i < columnCount(); ++i)
        values.push_back(column(i));
    return Row(m_names, std::move(values));
}

// ---- Connection --------------------------------------------------------------------------

namespace {

// Stored dates become local date-times through mktime, and glibc re-reads the zone file on every
// such call while TZ is unset. Naming the same file once keeps the zone and drops the re-reads.
void pinLocalTimeZone()
{
    static const bool pinned = [] {
        if (!qEnvironmentVariableIsSet("TZ"))
            qputenv("TZ", ":/etc/localtime");
        tzset();
        return true;
    }();
    (void)pinned;
}

// The most a connection's page cache holds, in KiB (PRAGMA cache_size).
constexpr int kCacheKiB = 65536;

// The page size the area's lines hold.
constexpr size_t kAreaPage = 4096;

// The page-cache area once set up: its number of lines and the bytes of one.
size_t s_areaLines = 0;
size_t s_lineBytes = 0;

// Whether the kernel gives huge pages to memory that asks for them.
bool hugePagesOnAdvice()
{
    QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!mode.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = mode.readAll();
    return text.contains("[always]") || text.contains("[madvise]");
}

// Every connection's page cache takes its pages from one area of our own, set up once before
// SQLite starts. From the heap, each 4 KB of a new connection's cache costs a page fault of its own
// the first time it is filled (an evaluation's first statements fill some 40 MB that way), and
// again whenever a cache given back to the heap (a connection closed, or its pages dropped because
// another station wrote) was returned to the system. The area asks for huge pages, so it faults in
// 2 MB at a time, and SQLite lays it out when it starts: the area is resident from the first
// connection on, and a page freed by one cache is taken again by the next without a fault.
// It holds two full caches: the database's and a second one (an import's, the online interface's).
// When the area runs nearly full, SQLite keeps each cache to the pages it already holds (reusing
// them) rather than going to the heap, so the area must not be smaller than what the connections
// usually hold together. A page larger than a line comes from the heap as before. Without huge pages the area is not made:
// faulting it in 4 KB at a time would cost every start what it saves later.
void setUpPageCache()
{
    static const bool once = [] {
        if (!hugePagesOnAdvice())
            return false;
        int header = 0;
        // Refused once SQLite has started: the cache then stays on the heap.
        if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) != SQLITE_OK)
            return false;
        const size_t line = (kAreaPage + size_t(header) + 7) & ~size_t(7);
        const size_t lines = 2 * size_t(kCacheKiB) * 1024 / kAreaPage;
        const size_t bytes = lines * line;
        constexpr size_t kHuge = size_t(2) << 20;
        void* mapped = mmap(nullptr, bytes + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return false;
        // Huge pages lie on 2 MB boundaries.
        void* area = reinterpret_cast<void*>((reinterpret_cast<quintptr>(mapped) + kHuge - 1) & ~quintptr(kHuge - 1));
        if (madvise(area, bytes, MADV_HUGEPAGE) != 0
            || sqlite3_config(SQLITE_CONFIG_PAGECACHE, area, int(line), int(lines)) != SQLITE_OK) {
            munmap(mapped, bytes + kHuge);
            return false;
        }
        // SQLite uses the area until the process ends.
        s_areaLines = lines;
        s_lineBytes = line;
        return true;
    }();
    (void)once;
}

void runScript(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_exec(db, text.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        throw DbError(msg, rc);
    }
}

} // namespace

Connection::Connection(const QString& path, Mode mode)
    : m_path(path)
    , m_mode(mode)
{
    pinLocalTimeZone();
    m_db = openHandle(true, m_fileId);
    // What the file is at the start; a file that gives no answer now is seen at its first write.
    if (m_fileId) {
        try {
            m_seen = readFileIdentity(m_db);
        } catch (const DbError&) {
        }
    }
}

sqlite3* Connection::openHandle(bool mayCreate, std::optional<FileId>& id)
{
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (m_mode) {
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | (mayCreate ? SQLITE_OPEN_CREATE : 0);
        break;
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    }
    setUpPageCache();
    const QByteArray file = m_path.toUtf8();
    sqlite3* db = nullptr;
    // Through the watch of its writes (WriteWatch), which only a judged write transaction arms.
    int rc = sqlite3_open_v2(file.constData(), &db, flags, watchedVfsName());
    if (rc != SQLITE_OK) {
        QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        if (db)
            sqlite3_close_v2(db);
        throw DbError(QStringLiteral("%1: %2").arg(m_path, msg), rc);
    }
    // A file that holds a page of a refused save is not opened for work; SQLite has only opened it
    // so far, and may find it damaged at its first read.
    if (m_mode != Mode::ReadOnly) {
        sqlite3_file* opened = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &opened) == SQLITE_OK && opened && opened->pMethods
            && holdsRefusedSave(m_path, opened)) {
            sqlite3_close_v2(db);
            throwFileProblem(kFileHoldsRefusedSave);
        }
    }
    // SQLite has the file open now (a new one is made here): the file under the path is the one opened.
    struct stat st {};
    if (!m_path.isEmpty() && m_path != QLatin1String(":memory:") && ::stat(file.constData(), &st) == 0)
        id = FileId{quint64(st.st_dev), quint64(st.st_ino)};
    else
        id.reset();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, m_busyTimeout);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    try {
        registerFunctions(db);
        // The file may lie on a network share: a rollback journal, never WAL.
        if (m_mode != Mode::ReadOnly)
            runScript(db, QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=OFF;"));
        // An evaluation reads and rewrites tens of megabytes of shots and work tables several times
        // over; SQLite's 2 MB default sends most of those page reads back to the file. 64 MB is
        // taken from the area only as pages are used, and SQLite drops it whenever another station
        // wrote.
        runScript(db, QStringLiteral("PRAGMA cache_size=-%1;").arg(kCacheKiB));
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    return db;
}

Connection::~Connection()
{
    sqlite3_finalize(m_hold);
    // Statements still open keep a handle alive until they are finalized.
    if (m_db)
        sqlite3_close_v2(m_db);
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

} // namespace

bool Connection::fileReplacedOnDisk() const
{
    if (!m_fileId)
        return false;
    // A path without a file has nothing to follow (a moment in the middle of a rename, or a file
    // moved away): the connection stays on the file it has.
    quint64 device = 0, inode = 0;
    if (!statPath(m_path, device, inode))
        return false;
    return device != m_fileId->device || inode != m_fileId->inode;
}

bool Connection::followReplacedFile()
{
    try {
        return followFile(false);
    } catch (const DbError&) {
        return false;
    }
}

bool Connection::followFile(bool forWrite)
{
    // A transaction stays on the file it began on; BEGIN itself runs through this check.
    if (!m_fileId || inTransaction())
        return false;
    quint64 device = 0, inode = 0;
    if (!statPath(m_path, device, inode))
        return false;
    if (device == m_fileId->device && inode == m_fileId->inode)
        return false;
    if (!forWrite && m_refusedFile && m_refusedFile->device == device && m_refusedFile->inode == inode)
        throwFileProblem(m_refusedAs);
    // A look at the file under the path: before a write with this connection's busy timeout; before
    // a read without waiting for another station's lock (the read goes on from the file it has).
    int refusal = 0;
    try {
        const FileIdentity now = identityUnderPath(m_path, forWrite ? m_busyTimeout : 0, askedMark());
        refusal = m_seen ? refusalFor(judgeFile(*m_seen, now)) : 0;
        if (refusal == 0) {
            std::optional<FileId> candidateId;
            sqlite3* candidate = openHandle(false, candidateId);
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
            sqlite3_close_v2(m_db);
            m_db = candidate;
            m_fileId = candidateId;
            m_seen = now;
            m_refusedFile.reset();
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

std::optional<qint64> Connection::askedMark() const
{
    return m_seen && m_seen->newest ? std::optional<qint64>(m_seen->newest->number) : std::nullopt;
}

FileIdentity Connection::fileIdentity()
{
    return readFileIdentity(m_db);
}

FileIdentity Connection::lookAtOpenFile(int busyTimeout)
{
    if (!m_look) {
        auto look = std::make_unique<FileLook>(m_path);
        // The handle must have the file this connection has: another one under the path is judged
        // by followFile.
        quint64 device = 0, inode = 0;
        if (!statPath(m_path, device, inode) || device != m_fileId->device || inode != m_fileId->inode)
            throw DbError(QStringLiteral("the file under the path changed"), SQLITE_BUSY);
        m_look = std::move(look);
    }
    return m_look->read(askedMark(), busyTimeout, m_seen ? m_seen->id : 0);
}

void Connection::lookBeforeRead()
{
    if (!judgesFile())
        return;
    quint64 device = 0, inode = 0;
    // No file under the path (a moment in a rename, or moved away): the read goes on from the file
    // the connection has.
    if (!statPath(m_path, device, inode))
        return;
    if (device != m_fileId->device || inode != m_fileId->inode) {
        // Another file: followed when it is this database compacted, refused when it is not; a
        // look without an answer leaves the read on the file the connection has.
        followFile(false);
        return;
    }
    // The whole look costs a few dozen microseconds, too much for every statement of a list. The
    // file's header changes with every write of any station and with any other file copied over
    // it: while it is as the last look found it, a look at least every second is enough (a copy
    // whose header is the very one this station saw is refused at the next write anyway).
    FileHeader header{};
    if (!readHeaderPastCache(m_db, header))
        return;
    if (m_lookedHeader == header && m_lookedAt.isValid() && !m_lookedAt.hasExpired(kLookEveryMs))
        return;
    m_lookedHeader.reset();
    // Before anything is read of it: such a file may read well where its damage is not.
    if (holdsRefusedSave(m_path, mainFile()))
        throwFileProblem(kFileHoldsRefusedSave);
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

void Connection::noteOwnWrite()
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

bool Connection::judgeUnderLock()
{
    m_judged = false;
    if (!judgesFile())
        return true;
    const auto refuse = [this](const DbError& e) {
        rollBackQuietly();
        if (const int problem = fileProblem())
            throwFileProblem(problem);
        throwFileProblem(definiteFailure(e.code()) ? refusalForFailure(e.code()) : e.code());
    };
    FileIdentity now;
    try {
        now = lookAtOpenFile(m_busyTimeout);
    } catch (const DbError& e) {
        refuse(e);
    }
    if (m_seen)
        if (const int refusal = refusalFor(judgeFile(*m_seen, now))) {
            rollBackQuietly();
            throwFileProblem(refusal);
        }
    // SQLite keeps this connection's pages while the file's change counter is the one it read them
    // under, which a copy put back over the file and written once more can have: pages that do not
    // hold the file's newest mark are not the file's, and nothing is written from them.
    std::optional<WriteMark> cached;
    try {
        cached = newestWriteMark(m_db);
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
    m_pagesWrittenAtJudgement = pagesWritten(m_db);
    armWatch();
    return true;
}

WriteWatch* Connection::watch() const
{
    return m_db ? writeWatchOf(m_db) : nullptr;
}

sqlite3_file* Connection::mainFile() const
{
    sqlite3_file* file = nullptr;
    if (!m_db || sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return nullptr;
    return file;
}

std::vector<PageWritten> Connection::takePagesWritten()
{
    WriteWatch* w = watch();
    return w && w->armed ? std::exchange(w->written, {}) : std::vector<PageWritten>();
}

void Connection::refuseHeldRefusedSave()
{
    if (!holdsRefusedSave(m_path, mainFile()))
        return;
    rollBackQuietly();
    throwFileProblem(kFileHoldsRefusedSave);
}

void Connection::armWatch()
{
    releaseSpill();
    WriteWatch* w = watch();
    if (!w)
        return;
    FileHeader header{};
    sqlite3_file* const file = mainFile();
    sqlite3_int64 size = 0;
    // A file that gives no answer now is judged by its header before COMMIT, as without the watch.
    if (!readHeaderPastCache(m_db, header) || !file || file->pMethods->xFileSize(file, &size) != SQLITE_OK) {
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
    if (mark == 0)
        return;
    // The watch refuses any page before the mark stands in the page 1 SQLite holds; SQLite must not
    // try, so a statement too large for the cache lets the cache grow until then. Inside the open
    // transaction SQLite applies only the threshold form of the setting: its ON/OFF form is read
    // back as set but takes effect at the next BEGIN.
    static constexpr const char* kHold = "PRAGMA cache_spill = 2147483647";
    m_markPending = w;
    if (sqlite3_exec(m_db, kHold, nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    m_spillHeld = true;
}

void Connection::markOnFirstChange()
{
    if (m_markPending && m_markPending->markPending() && m_markPending->journalOpened)
        markHeader();
}

void Connection::markHeader()
{
    WriteWatch* const w = watch();
    if (!m_judged || !w || !w->armed || w->mark == 0)
        return;
    sqlite3_stmt* read = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &read, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(read);
    const auto version = quint32(rc == SQLITE_ROW ? sqlite3_column_int64(read, 0) : 0);
    sqlite3_finalize(read);
    if (rc != SQLITE_ROW)
        throwError(QStringLiteral("mark"), rc);
    const quint32 marked = (quint32(w->mark) << 16) | (version & kCompactionsMask);
    // Written even when it stands there: SQLite then holds page 1 in the journal as judged.
    if (marked != version || !w->markSet) {
        // A number of our own, never outside text: the pragma takes no parameter.
        rc = sqlite3_exec(m_db, QByteArray("PRAGMA user_version = " + QByteArray::number(qint32(marked))).constData(), nullptr,
                          nullptr, nullptr);
        if (rc != SQLITE_OK)
            throwError(QStringLiteral("mark"), rc);
    }
    w->markSet = true;
    releaseSpill();
}

void Connection::releaseSpill() noexcept
{
    m_markPending = nullptr;
    // SQLite's own setting, under which the cache's size alone decides when pages spill.
    if (std::exchange(m_spillHeld, false))
        sqlite3_exec(m_db, "PRAGMA cache_spill = 1", nullptr, nullptr, nullptr);
}

void Connection::beforeNextPageWrite(std::function<void()> act, bool atCommitOnly, int afterPages, PageMoment moment)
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

void Connection::holdReadLock()
{
    if (!m_hold && sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &m_hold, nullptr) != SQLITE_OK) {
        sqlite3_finalize(std::exchange(m_hold, nullptr));
        return;
    }
    // Inside the write transaction the row is read at once; the statement, not yet reset, keeps
    // the connection's read lock once COMMIT has let the write lock go.
    if (sqlite3_step(m_hold) != SQLITE_ROW)
        sqlite3_reset(m_hold);
}

void Connection::releaseReadLock() noexcept
{
    if (m_hold)
        sqlite3_reset(m_hold);
}

bool Connection::stillJudgedFile() const
{
    quint64 device = 0, inode = 0;
    if (!statPath(m_path, device, inode) || device != m_fileId->device || inode != m_fileId->inode)
        return false;
    FileHeader header{};
    // A file that gives no answer now gives its error to the COMMIT.
    if (!readHeaderPastCache(m_db, header))
        return true;
    // The header judged, or the one this transaction last wrote (a page of a transaction too large
    // for its cache carries its change counter): exactly, as a copy of the same database that went
    // on has a counter above it.
    if (const WriteWatch* w = watch(); w && w->armed)
        return !w->disturbed && header == w->expected;
    const FileIdentity now = headerIdentity(header.data());
    // Pages this transaction had to write before COMMIT carried its own change counter.
    const bool ownPagesWritten = pagesWritten(m_db) != m_pagesWrittenAtJudgement;
    return now.id == m_seen->id && now.compactions == m_seen->compactions
           && (ownPagesWritten ? now.changeCounter >= m_seen->changeCounter : now.changeCounter == m_seen->changeCounter);
}

void Connection::confirmJudgedFile()
{
    if (!m_judged || stillJudgedFile())
        return;
    // The file is judged as the file a write begins on is, once this transaction's journal is
    // gone: the file now under the path would take the journal for its own and play it back. (In
    // a file the watch found disturbed, the rollback writes nothing either.)
    const std::vector<PageWritten> pages = takePagesWritten();
    rollBackQuietly();
    refuseFileInPlace(pages);
}

void Connection::confirmCommittedFile()
{
    const WriteWatch* w = watch();
    if (!w || !w->armed)
        return;
    quint64 device = 0, inode = 0;
    bool written = statPath(m_path, device, inode) && device == m_fileId->device && inode == m_fileId->inode
                   && !w->disturbed;
    if (written) {
        FileHeader header{};
        // A file that gives no answer now is looked at by the next statement.
        written = !readHeaderPastCache(m_db, header) || header == w->expected;
    }
    // A copy that landed between the look and the COMMIT's first page took that page, and every
    // page after it, but none the transaction wrote before its COMMIT: those are looked at once
    // more (a save that wrote none before its COMMIT costs nothing here).
    if (written && !w->written.empty() && !w->written.front().inCommit) {
        std::unordered_set<std::int64_t> inCommit;
        for (const PageWritten& page : w->written)
            if (page.inCommit)
                inCommit.insert(page.offset);
        std::vector<PageWritten> before;
        for (const PageWritten& page : w->written)
            if (!page.inCommit && !inCommit.count(page.offset))
                before.push_back(page);
        written = holdsAsWritten(mainFile(), before);
    }
    if (written)
        return;
    // SQLite keeps its pages while the change counter in the file is the one it wrote; they are
    // not the file's.
    sqlite3_db_release_memory(m_db);
    m_lookedHeader.reset();
    refuseFileInPlace(w->written);
}

void Connection::refuseFileInPlace(const std::vector<PageWritten>& pages)
{
    quint64 device = 0, inode = 0;
    if (!statPath(m_path, device, inode))
        throwFileProblem(kFileGone);
    const bool otherFile = device != m_fileId->device || inode != m_fileId->inode;
    int refusal = kFileReplaced;
    // Something else writes the file in place, as a copy does from its first bytes to its last: a
    // file shorter than a header, or one whose pages do not hold together yet, is told as replaced
    // rather than judged by what it holds so far (a file renamed into place is there whole).
    struct stat st {};
    const bool beingWritten = !otherFile && ::stat(QFile::encodeName(m_path).constData(), &st) == 0
                              && st.st_size < qint64(sizeof(FileHeader));
    try {
        if (!beingWritten) {
            const FileIdentity now = otherFile ? identityUnderPath(m_path, 0, askedMark()) : lookAtOpenFile(0);
            if (const int verdict = refusalFor(judgeFile(*m_seen, now)))
                refusal = verdict;
        }
    } catch (const DbError& e) {
        if (definiteFailure(e.code()) && (otherFile || e.sqlitePrimary() != SQLITE_CORRUPT))
            refusal = refusalForFailure(e.code());
    }
    // Pages of this transaction that went into the file put in place (a copy written over it in
    // place) make it damaged, whatever else it is; a file renamed into place holds none of them.
    if (!otherFile && !pages.empty()) {
        const std::vector<PageWritten> held = pagesHeld(mainFile(), pages);
        if (!held.empty()) {
            noteRefusedSave(m_path, mainFile(), held);
            refusal = kFileHoldsRefusedSave;
        }
    }
    // Reads do not look at a refused file again; a file that is this database is followed later.
    if (otherFile && refusal != kFileReplaced) {
        m_refusedFile = FileId{device, inode};
        m_refusedAs = refusal;
    }
    throwFileProblem(refusal);
}

void Connection::beginWrite()
{
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        followFile(true);
        if (const int problem = fileProblem())
            throwFileProblem(problem);
        // Before SQLite reads anything of it: such a file may be damaged where BEGIN looks.
        if (judgesFile())
            refuseHeldRefusedSave();
        try {
            runScript(m_db, QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const DbError& e) {
            // A file whose pages do not hold together because a copy is still writing them.
            if (judgesFile() && definiteFailure(e.code()) && fileUnderWay(mainFile()))
                throwFileProblem(kFileReplaced);
            throwFailure(e.detail(), e.code());
        }
        // The lock was waited out while another station's compaction put its file in place: it is
        // a lock on the old file, which takes no write. The new file is judged and followed.
        if (fileReplacedOnDisk() && attempt < kAttempts) {
            rollBackQuietly();
            continue;
        }
        if (judgeUnderLock())
            return;
        rollBackQuietly();
        if (attempt == kAttempts)
            throwFileProblem(kFileOtherCopy);
        // Every page read again from the file.
        sqlite3_db_release_memory(m_db);
    }
}

void Connection::beginWriteBetween(const std::function<void()>& between)
{
    // Short enough that the window answers between two tries.
    constexpr qint64 kStepMs = 100;
    const int total = m_busyTimeout;
    struct Restore {
        Connection& conn;
        int milliseconds;
        ~Restore() { conn.setBusyTimeout(milliseconds); }
    } restore{*this, total};
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        setBusyTimeout(int(std::clamp<qint64>(total - waited.elapsed(), 0, kStepMs)));
        try {
            beginWrite();
            return;
        } catch (const DbError& e) {
            // A file that cannot take the write (write-protected, replaced …) is told at once.
            const int primary = e.sqlitePrimary();
            if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || waited.elapsed() >= total)
                throw;
        }
        between();
    }
}

void Connection::commitWrite()
{
    std::optional<WriteMark> mine;
    // The journal is open once the transaction changed a page: only then does it leave a mark.
    sqlite3_file* journal = nullptr;
    if (judgesFile() && sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK
        && journal && journal->pMethods) {
        // A deferred transaction took the write lock with its first write and has written nothing
        // into the file yet: it is judged now, as a write transaction is when it begins. Pages that
        // are not the file's cannot be read again in the caller's transaction: it is refused.
        if (!m_judged)
            refuseHeldRefusedSave();
        if (!m_judged && !judgeUnderLock()) {
            rollBackQuietly();
            sqlite3_db_release_memory(m_db);
            throwFileProblem(kFileOtherCopy);
        }
        const sqlite3_int64 lastId = sqlite3_last_insert_rowid(m_db);
        const int changed = sqlite3_changes(m_db);
        // The page 1 COMMIT writes first carries the transaction's mark (set at its first change, and
        // by a deferred transaction now); a header field written since keeps it (writeHeaderFields).
        markHeader();
        try {
            mine = leaveWriteMark(m_db, m_judged ? m_seen->oldestMark : 0);
        } catch (const DbError& e) {
            throwFailure(e.detail(), e.code());
        }
        // The caller's row id and count stay those of its own statement.
        sqlite3_set_last_insert_rowid(m_db, lastId);
        m_changesShown = changed;
    }
    // Whether the transaction gave the file another identity (made it a database of its own, say).
    const bool judged = m_judged;
    bool identityChanged = false;
    if (judged && mine) {
        sqlite3_stmt* header = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT (SELECT * FROM pragma_application_id), (SELECT * FROM pragma_user_version)", -1,
                               &header, nullptr)
                == SQLITE_OK
            && sqlite3_step(header) == SQLITE_ROW) {
            const auto id = quint32(sqlite3_column_int64(header, 0));
            const quint32 compactions = id == 0 ? 0 : quint32(sqlite3_column_int64(header, 1)) & kCompactionsMask;
            identityChanged = id != m_seen->id || compactions != m_seen->compactions;
        }
        sqlite3_finalize(header);
    }
    confirmJudgedFile();
    WriteWatch* const w = judged ? watch() : nullptr;
    if (w && w->armed) {
        w->committing = true;
        holdReadLock();
    }
    struct EndOfCommit {
        Connection& c;
        WriteWatch* w;
        ~EndOfCommit()
        {
            c.releaseReadLock();
            if (!c.inTransaction())
                c.releaseSpill();
            // A COMMIT that failed leaves the transaction to its rollback, still watched.
            if (w && !c.inTransaction())
                w->disarm();
        }
    } end{*this, w};
    try {
        runScript(m_db, QStringLiteral("COMMIT"));
    } catch (const DbError& e) {
        throwFailure(e.detail(), e.code());
    }
    m_judged = false;
    confirmCommittedFile();
    if (!mine)
        return;
    if (judged && !identityChanged) {
        // The file holds what this connection saw under the lock, and the write on top of it.
        m_seen->newest = mine;
        m_seen->changeCounter += 1;
        return;
    }
    if (judged) {
        // What this connection made of the file is what it saw last.
        try {
            m_seen = readFileIdentity(m_db);
        } catch (const DbError&) {
            m_seen.reset();
        }
        return;
    }
    noteOwnWrite();
}

void Connection::rollBack()
{
    m_judged = false;
    // Disarmed once the rollback has run: in a disturbed file it plays nothing back either.
    struct Disarm {
        Connection& c;
        ~Disarm()
        {
            c.releaseSpill();
            WriteWatch* w = c.watch();
            if (!w)
                return;
            const bool journalLeft = w->refusedBeforeMark;
            w->disarm();
            // SQLite leaves the journal of a write that failed in the file layer, for the next reader
            // to play back; it holds the pages as the file has them, and readers that may not write
            // could not open the file meanwhile.
            if (journalLeft && !c.inTransaction())
                sqlite3_exec(c.m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        }
    } disarm{*this};
    if (!inTransaction())
        return;
    if (WriteWatch* w = watch(); w && w->armed)
        w->rollingBack = true;
    try {
        runScript(m_db, QStringLiteral("ROLLBACK"));
    } catch (const DbError& e) {
        throwFailure(e.detail(), e.code());
    }
}

void Connection::rollBackQuietly() noexcept
{
    try {
        rollBack();
    } catch (const DbError&) {
        // Nothing was written; what failed before is what the person reads.
    }
}

int Connection::fileProblem() const
{
    if (!m_fileId)
        return 0;
    const QByteArray file = QFile::encodeName(m_path);
    struct stat st {};
    if (::stat(file.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? kFileGone : 0;
    if (quint64(st.st_dev) != m_fileId->device || quint64(st.st_ino) != m_fileId->inode) {
        const bool judged = m_refusedFile && quint64(st.st_dev) == m_refusedFile->device
                            && quint64(st.st_ino) == m_refusedFile->inode;
        return judged ? m_refusedAs : kFileReplaced;
    }
    if (m_mode == Mode::ReadOnly)
        return 0;
    if (!(st.st_mode & S_IWUSR) || ::access(file.constData(), W_OK) != 0)
        return kFileWriteProtected;
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    struct stat dir {};
    if (::stat(folder.constData(), &dir) == 0 && (!(dir.st_mode & S_IWUSR) || ::access(folder.constData(), W_OK) != 0))
        return kFolderWriteProtected;
    return 0;
}

void Connection::throwFileProblem(int code) const
{
    throw DbError(QDir::toNativeSeparators(m_path), code);
}

void Connection::throwFailure(const QString& message, int code) const
{
    // What SQLite says of a write the file system refused names the symptom ("readonly",
    // "unable to open"); the file under the path names the cause.
    switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
        if (const int problem = fileProblem())
            throwFileProblem(problem);
        // Not the file's doing: this connection was opened to read only.
        if (m_mode == Mode::ReadOnly && (code & 0xff) == SQLITE_READONLY)
            throwFileProblem(kOpenedReadOnly);
        // Nor the disk's: the watch held a page back before the save's mark stood.
        if (const WriteWatch* w = watch(); (code & 0xff) == SQLITE_IOERR && w && w->armed && w->refusedBeforeMark)
            throwFileProblem(kWriteHeldBack);
        break;
    default:
        break;
    }
    const int primary = code & 0xff;
    // The file was a database when this connection saw it.
    if (primary == SQLITE_NOTADB && m_seen)
        throwFileProblem(kFileNoDatabase);
    // A full disk, a failing one, or another station's lock: which file could not be written.
    if ((primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        && m_fileId)
        throwFileProblem(code);
    throw DbError(message, code);
}

std::shared_ptr<Connection> Connection::open(const QString& path, Mode mode)
{
    return std::make_shared<Connection>(path, mode);
}

void Connection::throwError(const QString& context, int code) const
{
    QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
    Q_UNUSED(context);
    throwFailure(msg, code);
}

int Connection::execute(const QString& sql, const Params& params)
{
    Statement st(*this, sql);
    return st.execute(params);
}

void Connection::executeScript(const QString& sql)
{
    followReplacedFile();
    m_changesShown.reset();
    try {
        runScript(m_db, sql);
    } catch (const DbError& e) {
        throwFailure(e.detail(), e.code());
    }
    markOnFirstChange();
    // Statements outside a transaction.
    if (!inTransaction())
        noteOwnWrite();
}

void Connection::begin(bool immediate)
{
    if (immediate) {
        beginWrite();
        return;
    }
    followReplacedFile();
    try {
        runScript(m_db, QStringLiteral("BEGIN"));
    } catch (const DbError& e) {
        throwFailure(e.detail(), e.code());
    }
}

std::vector<Row> Connection::query(const QString& sql, const Params& params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    std::vector<Row> rows;
    while (st.step())
        rows.push_back(st.row());
    return rows;
}

std::optional<Row> Connection::queryOne(const QString& sql, const Params& params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    if (st.step())
        return st.row();
    return std::nullopt;
}

Value Connection::scalar(const QString& sql, const Params& params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    if (st.step() && st.columnCount() > 0)
        return st.column(0);
    return Value();
}

void Connection::clearWorkTables(std::initializer_list<const char*> tables)
{
    const qint64 secure = scalar(QStringLiteral("PRAGMA secure_delete")).toInt();
    execute(QStringLiteral("PRAGMA secure_delete = 0"));
    struct Restore {
        Connection& c;
        qint64 value;
        ~Restore() { c.execute(QStringLiteral("PRAGMA secure_delete = ") + QString::number(value)); }
    } restore{*this, secure};
    for (const char* table : tables)
        execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
}

void Connection::widenCacheForTransaction()
{
    if (s_areaLines == 0 || !inTransaction())
        return;
    // A larger page than a line never comes from the area.
    const qint64 pageSize = scalar(QStringLiteral("PRAGMA page_size")).toInt();
    if (pageSize <= 0 || pageSize > qint64(kAreaPage))
        return;
    sqlite3_int64 used = 0;
    sqlite3_int64 highest = 0;
    if (sqlite3_status64(SQLITE_STATUS_PAGECACHE_USED, &used, &highest, 0) != SQLITE_OK)
        return;
    int ownBytes = 0;
    int ownHighest = 0;
    if (sqlite3_db_status(m_db, SQLITE_DBSTATUS_CACHE_USED, &ownBytes, &ownHighest, 0) != SQLITE_OK)
        return;
    // The lines this cache holds, and those no cache holds, less a margin: a cache that finds the
    // area exhausted recycles and writes out its pages early, so the area must not run dry.
    const qint64 own = qint64(ownBytes) / qint64(s_lineBytes);
    const qint64 margin = qint64(s_areaLines) / 32;
    const qint64 pages = own + qint64(s_areaLines) - qint64(used) - margin;
    const qint64 usual = qint64(kCacheKiB) * 1024 / pageSize;
    if (pages <= usual)
        return;
    executeScript(QStringLiteral("PRAGMA cache_size=%1;").arg(pages));
    m_wideCache = true;
}

void Connection::narrowCache()
{
    if (!m_wideCache)
        return;
    m_wideCache = false;
    // The pages beyond the usual size go back to the area.
    executeScript(QStringLiteral("PRAGMA cache_size=-%1;").arg(kCacheKiB));
}

void Connection::setBusyTimeout(int milliseconds)
{
    m_busyTimeout = milliseconds;
    sqlite3_busy_timeout(m_db, milliseconds);
}

qint64 Connection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    return m_changesShown.value_or(sqlite3_changes(m_db));
}

bool Connection::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

bool Connection::tableExists(const QString& table)
{
    return !scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE"),
                   {table})
                .isNull();
}

QStringList Connection::tableNames()
{
    QStringList names;
    for (const Row& r : query(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite~_%' ESCAPE '~' ORDER BY name")))
        names << r.at(0).toString();
    return names;
}

QStringList Connection::columnNames(const QString& table)
{
    QStringList names;
    for (const Row& r : query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        names << r.at(0).toString();
    return names;
}

// ---- Transaction -------------------------------------------------------------------------

static std::atomic<int> s_savepointCounter{0};

Transaction::Transaction(Connection& conn, Kind kind)
    : m_conn(conn)
{
    if (conn.inTransaction()) {
        m_savepoint = QStringLiteral("sp%1").arg(++s_savepointCounter);
        conn.executeScript(QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else {
        conn.begin(kind == Kind::Immediate);
    }
}

Transaction::Transaction(Connection& conn, const std::function<void()>& between)
    : m_conn(conn)
{
    if (conn.inTransaction()) {
        m_savepoint = QStringLiteral("sp%1").arg(++s_savepointCounter);
        conn.executeScript(QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else {
        conn.beginWriteBetween(between);
    }
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    if (m_savepoint.isEmpty())
        m_conn.commitWrite();
    else
        m_conn.executeScript(QStringLiteral("RELEASE ") + m_savepoint);
    m_open = false;
    if (m_savepoint.isEmpty())
        m_conn.narrowCache();
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_savepoint.isEmpty()) {
        m_conn.rollBack();
        m_conn.narrowCache();
    } else {
        m_conn.executeScript(QStringLiteral("ROLLBACK TO ") + m_savepoint + QStringLiteral("; RELEASE ")
                             + m_savepoint);
    }
}

} // namespace db
