#pragma once

#include "platform/db/WriteWatch.h"

#include <QString>
#include <optional>
#include <vector>

struct sqlite3_file;

namespace db {

// A save refused because its file was replaced while it wrote may have left pages in the file put in
// place: a copy that landed between the look at the file and the page written after it takes that
// page. A copy of the state the save judged gets back from the save's journal what it held there
// (WriteWatch), and is the copy as it was put there. Any other file that holds a page as the save
// wrote it, which the station cannot tell from one the copy held already, is worked on by no station:
// the station that refused writes a note beside the file naming those pages (where, how long, a hash
// of their bytes) and SQLite's verdict on it, and every station that opens, reads or writes the file
// looks for the note. The note is written as soon as the refusing station finds the pages, before it
// lets go of its lock and before it can check the file; a note without its verdict has the file
// checked by the station that meets it. Once the file no longer holds every page the note names (a
// copy put in place again), or the file was repaired, or the person chose to keep it as it is, the
// note goes. (A copy put back that held those very bytes as its own cannot be told from the refused
// file by what it holds, nor, on a network share, by when it was written, as each station sees the
// file's times through caches of its own: the person keeps it.)

// What SQLite's integrity check finds a file to be: damaged, whole, or not known (another station's
// lock kept the check out).
enum class RefusedSaveVerdict { Unknown, Damaged, Whole };

// The note beside a database file.
QString refusedSaveNotePath(const QString& databasePath);

// Of `pages`, those the file holds as they were written, read through `file` (SQLite's own
// descriptor of it: another descriptor, once closed, would drop the process's locks on the file). A
// page past the end of the database that the file's header describes is no part of it.
std::vector<PageWritten> pagesHeld(sqlite3_file* file, const std::vector<PageWritten>& pages);

// Whether the file holds every one of `pages` that lies within the database its header describes,
// as it was last written (a page written twice counts in its later version).
bool holdsAsWritten(sqlite3_file* file, const std::vector<PageWritten>& pages);

// Notes `found` beside the file, with the pages of an earlier note while the file holds them all, and
// the verdict, or none yet (an earlier note's, then, where it still stands). A folder that takes no file
// keeps no note: the refusal has said it.
void noteRefusedSave(const QString& databasePath, sqlite3_file* file, const std::vector<PageWritten>& found,
                     RefusedSaveVerdict verdict = RefusedSaveVerdict::Unknown);

// Whether the file is the one a note beside it names (it holds every page the note names), and what the
// note says of it: Damaged, Whole, or not known yet; a note of another file goes, while one met when
// the file gives no answer stands. Without a note it costs one look at the folder.
std::optional<RefusedSaveVerdict> heldRefusedSave(const QString& databasePath, sqlite3_file* file);

// The note goes: the file was repaired, or the person keeps it as it is.
void dropRefusedSaveNote(const QString& databasePath);

} // namespace db
