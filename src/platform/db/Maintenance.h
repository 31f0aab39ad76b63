#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {

// True for the errors of a damaged file (SQLITE_CORRUPT, SQLITE_NOTADB, a file that a refused save
// left damaged).
bool isDamage(const DbError& e);

// The problems SQLite's integrity check finds; empty for a sound file.
QStringList integrityProblems(Connection& conn, int maxProblems = 50);
// SQLite's quick check (the pages and records, not the indexes against their tables) under a
// time limit, for opening a file: the problems found, empty for a sound file; nullopt when the
// time ran out before the check was through (a very large file is not held up for it).
std::optional<QStringList> quickCheckProblems(Connection& conn, int milliseconds, int maxProblems = 10);

// Called with a write lock held on the database (other stations can read but not write) before the
// file is replaced; throws DbError to refuse, e.g. while another station is connected.
using ReplaceGuard = std::function<void(Connection& locked)>;

// Compaction: VACUUM INTO a copy beside the database, the database's identity in the copy with one
// compaction more and the original's change counter in its history (stampRewrite, so that a station
// still on the original follows it), an integrity check and a row count of the copy against the
// original, then one rename over the database. The database file is never missing: up to the rename it is untouched, the rename
// replaces it in one step. Throws DbError when a step fails; the copy is then removed again.
struct CompactOptions {
    QString tempPath;   // the copy; must lie on the database's file system
    ReplaceGuard guard; // may be empty
    enum class Step { Lock, Guard, RemoveLeftover, Copy, CheckCopy, Replace };
    // Runs before each step; a test makes a step fail by throwing from it.
    std::function<void(Step)> beforeStep;
};
void compactDatabase(const QString& path, const CompactOptions& options);

// Repair: refused by the guard first (another station connected), as compaction is. Then the
// integrity check decides; a sound file is left alone (a note that it holds a page of a refused
// save goes, as it does once the file is repaired). From a damaged file every table
// is salvaged by rowid ranges into a new file beside it (rows on unreadable pages are skipped), the
// indexes, views and triggers are made anew, the new file gets the identity as a compaction's copy
// does, it is checked, the damaged file is kept beside it (damagedPath: the file itself under a
// second name, or a copy where the file system has no links), and the new file replaces the
// database by one rename. The write lock taken at the start, where the damage allows it, is held
// until then: the database file is never opened a second time in a way that would drop it.
struct RepairOptions {
    QString tempPath;
    QString damagedPath; // where the damaged file is kept; a number is added when it exists
    ReplaceGuard guard;
    enum class Step { Lock, Guard, Check, Salvage, KeepDamaged, Replace };
    // Runs before each step; a test looks at the file between them.
    std::function<void(Step)> beforeStep = {};
};
struct RepairResult {
    bool wasDamaged = false;
    QStringList problems;     // what the integrity check found
    QString damagedCopy;      // path of the kept damaged file
    qint64 rowsSaved = 0;     // rows copied into the repaired file
    QStringList damagedTables; // tables where unreadable rows were skipped
};
RepairResult repairDatabase(const QString& path, const RepairOptions& options);

// Writes a file's data to disk (a copy about to replace a database).
void syncFile(const QString& path);
// Renames from over to in one step, replacing to; then makes the rename durable.
void replaceFile(const QString& from, const QString& to);

} // namespace db
