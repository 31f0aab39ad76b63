#include "platform/db/Maintenance.h"
#include "platform/db/RefusedSave.h"
#include "platform/db/SchemaText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <optional>
#include <unistd.h>

namespace db {

namespace {

bool isDamageCode(int rc)
{
    const int primary = DbError::sqlitePrimaryOf(rc);
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void removeIfExists(const QString& path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw DbError(QStringLiteral("%1 ne peut pas être supprimé").arg(QDir::toNativeSeparators(path)));
}

// Removes a half-made copy unless it was put in place.
class TempFile {
public:
    explicit TempFile(QString path)
        : m_path(std::move(path))
    {
    }
    ~TempFile()
    {
        if (!m_kept)
            QFile::remove(m_path);
    }
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

// The copy is sound and holds as many rows per table as the original (but for the compaction
// history and the write marks, which the copy has one row more of).
void checkCopy(Connection& original, const QString& copyPath)
{
    Connection copy(copyPath, Connection::Mode::ReadOnly);
    const QStringList problems = integrityProblems(copy, 10);
    if (!problems.isEmpty())
        throw DbError(QStringLiteral("La copie n'est pas intègre: ") + problems.join(QStringLiteral("; ")));
    const QStringList grown{QString::fromLatin1(kCompactionTable), QString::fromLatin1(kWriteMarkTable)};
    QStringList tables = original.tableNames();
    QStringList copied = copy.tableNames();
    for (const QString& t : grown) {
        tables.removeAll(t);
        copied.removeAll(t);
    }
    if (copied != tables)
        throw DbError(QStringLiteral("La copie n'a pas les mêmes tables que l'original"));
    for (const QString& t : tables) {
        const QString sql = QStringLiteral("SELECT count(*) FROM ") + quoteIdentifier(t);
        if (original.scalar(sql).toInt() != copy.scalar(sql).toInt())
            throw DbError(QStringLiteral("La copie de la table %1 n'est pas complète").arg(t));
    }
}

// Keeps the database file under another name without opening it a second time: a second
// descriptor of this process, once closed, would drop every lock the process holds on the file
// (POSIX), the repair's write lock too. A hard link keeps the file itself under the new name, where
// it stays when the repaired file replaces it; a file system without links gets a copy read through
// SQLite's own descriptor of it.
void keepUnderName(Connection& reader, const QString& path, const QString& kept)
{
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0)
        return;
    const auto failed = [&] {
        QFile::remove(kept);
        return DbError(QStringLiteral("%1 ne peut pas être gardé comme %2")
                           .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(kept)));
    };
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(reader.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        throw failed();
    sqlite3_int64 size = 0;
    QFile out(kept);
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || !out.open(QIODevice::WriteOnly))
        throw failed();
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (sqlite3_int64 at = 0; at < size; at += chunk.size()) {
        const int n = int(std::min<sqlite3_int64>(chunk.size(), size - at));
        if (file->pMethods->xRead(file, chunk.data(), n, at) != SQLITE_OK || out.write(chunk.constData(), n) != n)
            throw failed();
    }
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw failed();
}

QString freePath(const QString& wanted)
{
    if (!QFileInfo::exists(wanted))
        return wanted;
    const QFileInfo fi(wanted);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = fi.dir().filePath(fi.completeBaseName() + QString::number(n) + suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// ---- salvage -----------------------------------------------------------------------------

class RawStatement {
public:
    RawStatement(Connection& conn, const QString& sql)
        : m_conn(conn)
    {
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(conn.handle(), text.constData(), int(text.size()), &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            conn.throwError(QStringLiteral("prepare"), rc);
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }
    Connection& conn() const { return m_conn; }

private:
    Connection& m_conn;
    sqlite3_stmt* m_stmt = nullptr;
};

enum class Probe { Readable, End, Damaged };

// Copies the readable rows of one table, walking them in rowid order. A read that fails on a
// damaged page resumes at the first rowid beyond the damage: searched by doubling steps, then
// narrowed by halving, so the rows of every sound page are kept.
class TableSalvage {
public:
    TableSalvage(Connection& src, Connection& dst, const QString& table)
        : m_src(src)
        , m_dst(dst)
    {
        QStringList cols;
        int pkCount = 0;
        bool integerPk = false;
        for (const Row& r : src.query(QStringLiteral("SELECT name, type, pk, hidden FROM pragma_table_xinfo(?)"), {table})) {
            if (r.at(3).toInt() != 0) // generated columns are computed anew
                continue;
            cols << quoteIdentifier(r.at(0).toString());
            if (r.at(2).toInt() > 0) {
                ++pkCount;
                integerPk = r.at(1).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            }
        }
        const Value withoutRowid = src.scalar(
            QStringLiteral("SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ?"), {table});
        m_hasRowid = withoutRowid.toInt() == 0;
        // An INTEGER PRIMARY KEY column is the rowid itself; otherwise the rowid is copied apart.
        m_copyRowid = m_hasRowid && !(pkCount == 1 && integerPk);
        m_columns = cols.join(QStringLiteral(", "));
        m_table = quoteIdentifier(table);
        QStringList marks;
        for (int i = 0; i < cols.size() + (m_copyRowid ? 1 : 0); ++i)
            marks << QStringLiteral("?");
        m_insertSql = QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4)")
                          .arg(m_table, m_copyRowid ? QStringLiteral("rowid, ") : QString(), m_columns,
                               marks.join(QStringLiteral(", ")));
        m_columnCount = int(cols.size());
    }

    // Returns the number of rows copied; damaged is set when rows had to be skipped.
    qint64 run(bool& damaged)
    {
        RawStatement insert(m_dst, m_insertSql);
        if (!m_hasRowid)
            return copyWithoutRowid(insert, damaged);

        RawStatement read(m_src, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ?1 ORDER BY rowid").arg(m_columns, m_table));
        qint64 copied = 0;
        qint64 next = std::numeric_limits<qint64>::min();
        for (;;) {
            sqlite3_reset(read.get());
            sqlite3_bind_int64(read.get(), 1, next);
            bool progress = false;
            qint64 last = 0;
            int rc;
            while ((rc = sqlite3_step(read.get())) == SQLITE_ROW) {
                last = sqlite3_column_int64(read.get(), 0);
                insertRow(insert, read.get());
                ++copied;
                progress = true;
            }
            if (rc == SQLITE_DONE)
                return copied;
            if (!isDamageCode(rc))
                m_src.throwError(QStringLiteral("read"), rc);
            damaged = true;
            std::optional<qint64> resume;
            if (progress) {
                if (last == std::numeric_limits<qint64>::max())
                    return copied;
                resume = skipDamage(last + 1);
            } else {
                resume = skipDamage(next, true);
            }
            if (!resume)
                return copied;
            next = *resume;
        }
    }

private:
    void insertRow(RawStatement& insert, sqlite3_stmt* row)
    {
        sqlite3_reset(insert.get());
        int target = 1;
        if (m_copyRowid)
            sqlite3_bind_value(insert.get(), target++, sqlite3_column_value(row, 0));
        for (int i = 0; i < m_columnCount; ++i)
            sqlite3_bind_value(insert.get(), target++, sqlite3_column_value(row, i + (m_hasRowid ? 1 : 0)));
        const int rc = sqlite3_step(insert.get());
        if (rc != SQLITE_DONE)
            m_dst.throwError(QStringLiteral("insert"), rc);
    }

    qint64 copyWithoutRowid(RawStatement& insert, bool& damaged)
    {
        RawStatement read(m_src, QStringLiteral("SELECT %1 FROM %2").arg(m_columns, m_table));
        qint64 copied = 0;
        int rc;
        while ((rc = sqlite3_step(read.get())) == SQLITE_ROW) {
            insertRow(insert, read.get());
            ++copied;
        }
        if (rc != SQLITE_DONE) {
            if (!isDamageCode(rc))
                m_src.throwError(QStringLiteral("read"), rc);
            damaged = true;
        }
        return copied;
    }

    // Can a walk start at rowid x and read its first row whole?
    Probe probe(qint64 x, qint64* first = nullptr, bool keyOnly = false)
    {
        RawStatement st(m_src, keyOnly ? QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ?1 ORDER BY rowid LIMIT 1").arg(m_table)
                                       : QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ?1 ORDER BY rowid LIMIT 1")
                                             .arg(m_columns, m_table));
        sqlite3_bind_int64(st.get(), 1, x);
        const int rc = sqlite3_step(st.get());
        if (rc == SQLITE_ROW) {
            if (first)
                *first = sqlite3_column_int64(st.get(), 0);
            return Probe::Readable;
        }
        if (rc == SQLITE_DONE)
            return Probe::End;
        if (!isDamageCode(rc))
            m_src.throwError(QStringLiteral("read"), rc);
        return Probe::Damaged;
    }

    // The first rowid from which the walk can go on, or none when nothing readable follows.
    std::optional<qint64> skipDamage(qint64 from, bool failedAtStart = false)
    {
        if (failedAtStart) {
            // The row at the start may be the damaged one while its page can still be found.
            qint64 first = 0;
            if (probe(from, &first, true) == Probe::Readable) {
                if (first == std::numeric_limits<qint64>::max())
                    return std::nullopt;
                from = first + 1;
            }
        }
        switch (probe(from)) {
        case Probe::Readable:
            return from;
        case Probe::End:
            return std::nullopt;
        case Probe::Damaged:
            break;
        }
        // A start beyond the damage either reads or finds the end; both are past it.
        using Wide = __int128;
        const Wide top = std::numeric_limits<qint64>::max();
        Wide bad = from;
        Wide good = 0;
        bool found = false;
        for (Wide step = 1; bad < top; step *= 2) {
            const Wide x = std::min<Wide>(Wide(from) + step, top);
            if (probe(qint64(x)) != Probe::Damaged) {
                good = x;
                found = true;
                break;
            }
            bad = x;
        }
        if (!found)
            return std::nullopt;
        while (good - bad > 1) {
            const Wide mid = bad + (good - bad) / 2;
            if (probe(qint64(mid)) == Probe::Damaged)
                bad = mid;
            else
                good = mid;
        }
        return qint64(good);
    }

    Connection& m_src;
    Connection& m_dst;
    QString m_table;
    QString m_columns;
    QString m_insertSql;
    int m_columnCount = 0;
    bool m_hasRowid = true;
    bool m_copyRowid = false;
};

} // namespace

bool isDamage(const DbError& e)
{
    return isDamageCode(e.code()) || e.code() == kFileHoldsRefusedSave;
}

namespace {

// The lines of SQLite's integrity or quick check other than "ok"; other failures are thrown.
QStringList checkFindings(Connection& conn, const QString& sql, int maxProblems)
{
    QStringList problems;
    try {
        for (const Row& r : conn.query(sql, {maxProblems})) {
            const QString line = r.at(0).toString();
            if (line != QLatin1String("ok"))
                problems << line;
        }
    } catch (const DbError& e) {
        // Damage bad enough to stop the check itself is the check's finding.
        if (!isDamage(e))
            throw;
        problems << e.message();
    }
    return problems;
}

} // namespace

QStringList integrityProblems(Connection& conn, int maxProblems)
{
    return checkFindings(conn, QStringLiteral("SELECT * FROM pragma_integrity_check(?)"), maxProblems);
}

std::optional<QStringList> quickCheckProblems(Connection& conn, int milliseconds, int maxProblems)
{
    QElapsedTimer clock;
    clock.start();
    struct Limit {
        QElapsedTimer* clock;
        qint64 ms;
    } limit{&clock, milliseconds};
    // A non-zero answer stops the statement, which then fails as interrupted.
    sqlite3_progress_handler(
        conn.handle(), 1000,
        [](void* p) {
            const auto* l = static_cast<const Limit*>(p);
            return l->clock->elapsed() > l->ms ? 1 : 0;
        },
        &limit);
    struct Remove {
        sqlite3* db;
        ~Remove() { sqlite3_progress_handler(db, 0, nullptr, nullptr); }
    } remove{conn.handle()};
    try {
        return checkFindings(conn, QStringLiteral("SELECT * FROM pragma_quick_check(?)"), maxProblems);
    } catch (const DbError& e) {
        if (e.sqlitePrimary() == SQLITE_INTERRUPT)
            return std::nullopt;
        throw;
    }
}

void syncFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || ::fsync(f.handle()) != 0)
        throw DbError(QStringLiteral("%1 ne peut pas être écrit sur le disque").arg(QDir::toNativeSeparators(path)));
}

void replaceFile(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(from.toStdString(), to.toStdString(), ec);
    if (ec)
        throw DbError(QStringLiteral("%1 ne peut pas remplacer %2: %3")
                          .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                               QString::fromStdString(ec.message())));
    const QByteArray dir = QFileInfo(to).absolutePath().toLocal8Bit();
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void compactDatabase(const QString& path, const CompactOptions& options)
{
    using Step = CompactOptions::Step;
    const auto step = [&](Step s) {
        if (options.beforeStep)
            options.beforeStep(s);
    };
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("%1 n'existe pas").arg(QDir::toNativeSeparators(path)));
    if (QFileInfo(options.tempPath).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
        throw DbError(QStringLiteral("La copie ne peut pas remplacer l'original même"));

    // Other stations may go on reading but cannot write until the copy stands in place.
    step(Step::Lock);
    Connection locked(path);
    Transaction lock(locked, Transaction::Kind::Immediate);

    step(Step::Guard);
    if (options.guard)
        options.guard(locked);

    step(Step::RemoveLeftover);
    removeIfExists(options.tempPath);
    TempFile temp(options.tempPath);

    step(Step::Copy);
    {
        Connection source(path, Connection::Mode::ReadOnly);
        source.execute(QStringLiteral("VACUUM INTO ?"), {options.tempPath});
    }
    // The copy carries the database's identity, one compaction more, and the change counter of the
    // original under the write lock: a station that saw the original follows the copy, and no other
    // file put in the database's place.
    {
        const FileIdentity original = locked.fileIdentity();
        Connection copy(options.tempPath);
        Transaction stamp(copy);
        stampRewrite(copy, original);
        stamp.commit();
    }

    step(Step::CheckCopy);
    checkCopy(locked, options.tempPath);
    QFile::setPermissions(options.tempPath, QFile::permissions(path));
    syncFile(options.tempPath);

    step(Step::Replace);
    replaceFile(options.tempPath, path);
    temp.keep();
}

RepairResult repairDatabase(const QString& path, const RepairOptions& options)
{
    using Step = RepairOptions::Step;
    const auto step = [&](Step s) {
        if (options.beforeStep)
            options.beforeStep(s);
    };
    RepairResult result;
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("%1 n'existe pas").arg(QDir::toNativeSeparators(path)));

    // Hold the write lock where the damage allows it, until the repaired file stands in place.
    step(Step::Lock);
    std::optional<Connection> locked;
    std::optional<Transaction> lock;
    try {
        locked.emplace(path);
        lock.emplace(*locked, Transaction::Kind::Immediate);
    } catch (const DbError& e) {
        if (!isDamage(e))
            throw;
        lock.reset();
        locked.reset();
    }

    // As compaction: never while another station works on the file, sound or not.
    step(Step::Guard);
    if (options.guard) {
        try {
            if (locked) {
                options.guard(*locked);
            } else {
                Connection reader(path, Connection::Mode::ReadOnly);
                options.guard(reader);
            }
        } catch (const DbError& e) {
            if (!isDamage(e)) // a station list that cannot be read does not stop the repair
                throw;
        }
    }

    step(Step::Check);
    Connection source(path, Connection::Mode::ReadOnly);
    result.problems = integrityProblems(source);
    // A file noted as holding a page of a refused save and found whole now is taken as it is.
    if (result.problems.isEmpty()) {
        dropRefusedSaveNote(path);
        return result;
    }
    result.wasDamaged = true;
    // A repaired file is a new file of the same database, as a compacted one is. An identity that
    // cannot be read gives the repaired file a new one: no station follows it then.
    FileIdentity identity;
    try {
        identity = source.fileIdentity();
    } catch (const DbError& e) {
        if (!isDamage(e))
            throw;
    }

    step(Step::Salvage);
    removeIfExists(options.tempPath);
    TempFile temp(options.tempPath);
    {
        const std::vector<Row> schema = source.query(QStringLiteral(
            "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid"));
        Connection fresh(options.tempPath, Connection::Mode::ReadWriteCreate);
        Transaction tr(fresh);
        QStringList tables;
        for (const Row& r : schema) {
            const QString name = r.at(1).toString();
            if (r.at(0).toString() == QLatin1String("table") && !name.startsWith(QLatin1String("sqlite_"))) {
                fresh.executeScript(r.at(2).toString());
                tables << name;
            }
        }
        for (const QString& t : tables) {
            bool damaged = false;
            result.rowsSaved += TableSalvage(source, fresh, t).run(damaged);
            if (damaged)
                result.damagedTables << t;
        }
        // Counters go on from where they were, not from the highest row that survived.
        try {
            if (source.tableExists(QStringLiteral("sqlite_sequence")))
                for (const Row& r : source.query(QStringLiteral("SELECT name, seq FROM sqlite_sequence"))) {
                    if (!tables.contains(r.at(0).toString()))
                        continue;
                    if (fresh.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
                                      {r.at(1), r.at(0)})
                        == 0)
                        fresh.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                                      {r.at(0), r.at(1)});
                }
        } catch (const DbError& e) {
            if (!isDamage(e))
                throw;
        }
        for (const char* kind : {"index", "view", "trigger"})
            for (const Row& r : schema)
                if (r.at(0).toString() == QLatin1String(kind))
                    fresh.executeScript(r.at(2).toString());
        stampRewrite(fresh, identity);
        tr.commit();
        const QStringList left = integrityProblems(fresh);
        if (!left.isEmpty())
            throw DbError(QStringLiteral("La copie réparée n'est pas intègre: ") + left.join(QStringLiteral("; ")));
    }
    QFile::setPermissions(options.tempPath, QFile::permissions(path));
    syncFile(options.tempPath);

    step(Step::KeepDamaged);
    result.damagedCopy = freePath(options.damagedPath);
    keepUnderName(source, path, result.damagedCopy);
    TempFile damaged(result.damagedCopy);

    step(Step::Replace);
    replaceFile(options.tempPath, path);
    temp.keep();
    damaged.keep();
    dropRefusedSaveNote(path);
    return result;
}

} // namespace db
