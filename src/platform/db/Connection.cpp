#include "platform/db/Connection.h"
#include "platform/db/Functions.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ctime>
#include <sys/mman.h>
#include <sys/stat.h>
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
    const int code = m_code & ~kMayHoldRefusedSave;
    return code == kFileGone || code == kFileReplaced || code == kFileOtherDatabase || code == kFileOlderCopy
           || code == kFileNoDatabase || code == kFileOtherCopy || code == kFileHoldsRefusedSave
           || code == kFileReplacedDuringSave || code == kFileMayHoldRefusedSave || code == SQLITE_READONLY_DBMOVED;
}

QString DbError::sentenceFor(int code)
{
    if (code & kMayHoldRefusedSave)
        return sentenceFor(code & ~kMayHoldRefusedSave)
               + QStringLiteral(" Cela s'est produit pendant un enregistrement, qui est refusé, et une partie de cet"
                                " enregistrement a pu arriver dans ce fichier, qui se lit sans erreur: aucune station n'y"
                                " lit ni n'y écrit. Remettez en place, une nouvelle fois, la copie qui y a été mise, puis"
                                " rouvrez la banque de données; ou rouvrez-la et gardez ce fichier tel qu'il est.");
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
    case kFileReplacedDuringSave:
        return QStringLiteral("Le fichier de la banque de données a été remplacé par une copie pendant un enregistrement,"
                              " qui est refusé: ce que cet enregistrement avait écrit dans la copie en a été retiré, et le"
                              " fichier est la copie telle qu'elle y a été mise. Rouvrez la banque de données, puis refaites"
                              " cet enregistrement.");
    case kFileMayHoldRefusedSave:
        return QStringLiteral("Le fichier de la banque de données a été remplacé par un autre fichier pendant un"
                              " enregistrement, qui est refusé, et une partie de cet enregistrement a pu arriver dans le"
                              " fichier mis à sa place, qui se lit sans erreur: aucune station n'y lit ni n'y écrit."
                              " Remettez en place, une nouvelle fois, la copie qui y a été mise, puis rouvrez la banque de"
                              " données; ou rouvrez-la et gardez ce fichier tel qu'il est.");
    case kFileNotCheckedYet:
        return QStringLiteral("Le fichier de la banque de données a été remplacé par un autre fichier pendant un"
                              " enregistrement refusé, et il ne peut pas être vérifié maintenant: une autre station ou"
                              " un autre programme y accède. Rien n'y est lu ni écrit avant qu'il le soit; réessayez dans"
                              " un instant.");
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
    if (!sqlite3_stmt_readonly(m_stmt) && m_conn->m_watch.judgesFile() && !controlsTransactions(m_stmt)) {
        m_conn->beginWrite();
        m_ownTransaction = true;
    } else {
        m_conn->m_watch.lookBeforeRead();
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
            m_conn->m_watch.markOnFirstChange();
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
    // Pages that do not read as the database: another file may have been put in place, or copied over
    // the file, since the statement or its write began, which is then what the person reads.
    if (definiteFailure(rc))
        m_conn->m_watch.explainFailedRead();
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

} // namespace

Connection::Connection(const QString& path, Mode mode)
    : m_path(path)
    , m_mode(mode)
{
    pinLocalTimeZone();
    std::optional<FileId> id;
    m_db = openHandle(true, id);
    m_watch.opened(id);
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
    if (const int held = m_mode != Mode::ReadOnly ? FileWatch::refusedSaveHeldAtOpening(m_path, db, m_busyTimeout) : 0) {
        sqlite3_close_v2(db);
        m_watch.throwFileProblem(held);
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
    m_watch.closing();
    // Statements still open keep a handle alive until they are finalized.
    if (m_db)
        sqlite3_close_v2(m_db);
}

FileIdentity Connection::fileIdentity()
{
    return readFileIdentity(m_db);
}

void Connection::beforeNextPageWrite(std::function<void()> act, bool atCommitOnly, int afterPages, PageMoment moment)
{
    m_watch.beforeNextPageWrite(std::move(act), atCommitOnly, afterPages, moment);
}

void Connection::beginWrite()
{
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        m_watch.lookBeforeWrite();
        try {
            runScript(m_db, QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const DbError& e) {
            if (const int cause = m_watch.causeOfFailedBegin(e.code()))
                m_watch.throwFileProblem(cause);
            throwFailure(e.detail(), e.code());
        }
        // The lock was waited out while another station's compaction put its file in place: it is
        // a lock on the old file, which takes no write. The new file is judged and followed.
        if (m_watch.fileReplacedOnDisk() && attempt < kAttempts) {
            rollBackQuietly();
            continue;
        }
        if (m_watch.judgeUnderLock())
            return;
        rollBackQuietly();
        if (attempt == kAttempts)
            m_watch.throwFileProblem(kFileOtherCopy);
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
    const FileWatch::Commit commit = m_watch.beforeCommit();
    if (commit.changes)
        m_changesShown = commit.changes;
    struct EndOfCommit {
        FileWatch& watch;
        ~EndOfCommit() { watch.commitEnded(); }
    } end{m_watch};
    try {
        runScript(m_db, QStringLiteral("COMMIT"));
    } catch (const DbError& e) {
        throwFailure(e.detail(), e.code());
    }
    m_watch.afterCommit(commit);
}

void Connection::rollBack()
{
    m_watch.rollBackBegins();
    struct Ended {
        FileWatch& watch;
        ~Ended() { watch.rollBackEnded(); }
    } ended{m_watch};
    if (!inTransaction())
        return;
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

void Connection::throwFailure(const QString& message, int code) const
{
    if (const int cause = m_watch.causeOf(code))
        m_watch.throwFileProblem(cause);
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
    m_watch.followReplacedFile();
    m_changesShown.reset();
    try {
        runScript(m_db, sql);
    } catch (const DbError& e) {
        throwFailure(e.detail(), e.code());
    }
    m_watch.markOnFirstChange();
    // Statements outside a transaction.
    if (!inTransaction())
        m_watch.noteOwnWrite();
}

void Connection::begin(bool immediate)
{
    if (immediate) {
        beginWrite();
        return;
    }
    // Its reads are reads outside a transaction until it writes: the look before them is the same.
    m_watch.lookBeforeRead();
    m_watch.followReplacedFile();
    try {
        runScript(m_db, QStringLiteral("BEGIN"));
    } catch (const DbError& e) {
        throwFailure(e.detail(), e.code());
    }
    m_watch.beganDeferred();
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
