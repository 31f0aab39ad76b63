#include "platform/db/RefusedSave.h"
#include "platform/db/FileIdentity.h"

#include <sqlite3.h>

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <unordered_set>
#include <unistd.h>

namespace db {

namespace {

const QByteArray kNoteTitle = QByteArrayLiteral("Vantrel: pages of a refused save");

// Where the database the file holds ends: the size its header gives when that size is valid (its
// change counter is the one the size was written with), the file's size otherwise; none when the file
// gives no answer.
std::optional<std::int64_t> databaseEnd(sqlite3_file* file)
{
    sqlite3_int64 fileSize = 0;
    if (file->pMethods->xFileSize(file, &fileSize) != SQLITE_OK)
        return std::nullopt;
    unsigned char header[100] = {};
    if (file->pMethods->xRead(file, header, int(sizeof header), 0) != SQLITE_OK)
        return fileSize;
    const std::int64_t stated = headerDatabaseSize(header);
    return stated == 0 ? fileSize : std::min<std::int64_t>(fileSize, stated);
}

// The verdict in a note; a note without it has not been checked yet. (A line "sound" of an earlier
// version reads as none.)
const QByteArray kVerdictDamaged = QByteArrayLiteral("damaged");
const QByteArray kVerdictWhole = QByteArrayLiteral("whole");

struct RefusedNote {
    std::vector<PageWritten> pages;
    RefusedSaveVerdict verdict = RefusedSaveVerdict::Unknown;
};

RefusedNote readNote(const QString& path)
{
    RefusedNote read;
    QFile note(path);
    if (!note.open(QIODevice::ReadOnly) || note.readLine().trimmed() != kNoteTitle)
        return read;
    while (!note.atEnd()) {
        const QList<QByteArray> fields = note.readLine().trimmed().split(' ');
        if (fields.size() == 1 && (fields[0] == kVerdictDamaged || fields[0] == kVerdictWhole)) {
            read.verdict = fields[0] == kVerdictDamaged ? RefusedSaveVerdict::Damaged : RefusedSaveVerdict::Whole;
            continue;
        }
        bool offsetRead = false, sizeRead = false, hashRead = false;
        PageWritten page;
        if (fields.size() == 3) {
            page.offset = fields[0].toLongLong(&offsetRead);
            page.size = fields[1].toInt(&sizeRead);
            page.hash = fields[2].toULongLong(&hashRead, 16);
        }
        if (offsetRead && sizeRead && hashRead && page.offset >= 0 && page.size > 0)
            read.pages.push_back(page);
    }
    return read;
}

bool sameBytes(const PageWritten& a, const PageWritten& b)
{
    return a.offset == b.offset && a.size == b.size && a.hash == b.hash;
}

// Of `pages`, those the file holds as they were written; none when the file gives no answer (a read
// that fails, other than one past its end).
std::optional<std::vector<PageWritten>> heldPages(sqlite3_file* file, const std::vector<PageWritten>& pages)
{
    std::vector<PageWritten> held;
    if (pages.empty())
        return held;
    if (!file || !file->pMethods)
        return std::nullopt;
    const std::optional<std::int64_t> end = databaseEnd(file);
    if (!end)
        return std::nullopt;
    // A page written twice with the same bytes is looked at once.
    std::unordered_set<std::uint64_t> looked;
    QByteArray bytes;
    for (const PageWritten& page : pages) {
        if (page.offset + page.size > *end || !looked.insert(page.hash ^ (std::uint64_t(page.offset) * 0x9E3779B97F4A7C15ull)).second)
            continue;
        bytes.resize(page.size);
        const int rc = file->pMethods->xRead(file, bytes.data(), page.size, page.offset);
        if (rc == SQLITE_OK && pageHash(bytes.constData(), page.size) == page.hash)
            held.push_back(page);
        else if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
            return std::nullopt;
    }
    return held;
}

// Whether the file is the one a note of `pages` was written of: it holds every one of them. A page
// the copy put in place held already stays in it when the copy is put back; the page that made the
// file what the note says does not. None when the file gives no answer: that says neither.
std::optional<bool> holdsEvery(sqlite3_file* file, const std::vector<PageWritten>& pages)
{
    if (pages.empty())
        return false;
    const std::optional<std::vector<PageWritten>> held = heldPages(file, pages);
    if (!held)
        return std::nullopt;
    return held->size() == pages.size();
}

} // namespace

QString refusedSaveNotePath(const QString& databasePath)
{
    return databasePath + QStringLiteral("-refused");
}

std::vector<PageWritten> pagesHeld(sqlite3_file* file, const std::vector<PageWritten>& pages)
{
    return heldPages(file, pages).value_or(std::vector<PageWritten>{});
}

bool holdsAsWritten(sqlite3_file* file, const std::vector<PageWritten>& pages)
{
    if (pages.empty())
        return true;
    if (!file || !file->pMethods)
        return false;
    const std::int64_t end = databaseEnd(file).value_or(0);
    std::unordered_set<std::int64_t> looked;
    QByteArray bytes;
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        if (page->offset + page->size > end || !looked.insert(page->offset).second)
            continue;
        bytes.resize(page->size);
        if (file->pMethods->xRead(file, bytes.data(), page->size, page->offset) != SQLITE_OK
            || pageHash(bytes.constData(), page->size) != page->hash)
            return false;
    }
    return true;
}

void noteRefusedSave(const QString& databasePath, sqlite3_file* file, const std::vector<PageWritten>& found,
                     RefusedSaveVerdict verdict)
{
    const QString path = refusedSaveNotePath(databasePath);
    const RefusedNote earlier = readNote(path);
    std::vector<PageWritten> pages;
    if (holdsEvery(file, earlier.pages).value_or(true))
        pages = earlier.pages;
    const std::size_t kept = pages.size();
    for (const PageWritten& page : found)
        if (std::none_of(pages.begin(), pages.end(), [&](const PageWritten& p) { return sameBytes(p, page); }))
            pages.push_back(page);
    // An earlier verdict stands for the pages it was given on; one that found the file whole only while
    // no page was found since.
    if (verdict == RefusedSaveVerdict::Unknown && kept > 0
        && (earlier.verdict == RefusedSaveVerdict::Damaged || pages.size() == kept))
        verdict = earlier.verdict;
    QSaveFile note(path);
    if (!note.open(QIODevice::WriteOnly))
        return;
    QTextStream out(&note);
    out << kNoteTitle << '\n';
    if (verdict != RefusedSaveVerdict::Unknown)
        out << (verdict == RefusedSaveVerdict::Damaged ? kVerdictDamaged : kVerdictWhole) << '\n';
    for (const PageWritten& page : pages)
        out << page.offset << ' ' << page.size << ' ' << QString::number(page.hash, 16) << '\n';
    out.flush();
    note.commit();
}

std::optional<RefusedSaveVerdict> heldRefusedSave(const QString& databasePath, sqlite3_file* file)
{
    const QString path = refusedSaveNotePath(databasePath);
    if (::access(QFile::encodeName(path).constData(), F_OK) != 0)
        return std::nullopt;
    const RefusedNote note = readNote(path);
    if (holdsEvery(file, note.pages).value_or(true))
        return note.verdict;
    QFile::remove(path);
    return std::nullopt;
}

void dropRefusedSaveNote(const QString& databasePath)
{
    QFile::remove(refusedSaveNotePath(databasePath));
}

} // namespace db
