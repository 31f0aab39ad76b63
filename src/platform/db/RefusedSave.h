#pragma once

#include "platform/db/WriteWatch.h"

#include <QString>
#include <optional>
#include <vector>

struct sqlite3_file;

namespace db {

// A save refused because its file was replaced while it wrote may have left pages in the file put in
// place: a copy that landed between the look at the file and the page written after it takes that
// page. Such a file holds part of a save the person was told had failed, and is no longer the copy put
// there: damaged where the page does not hold together with the rest, a trace of the save where it
// does. The station that refused writes a note beside the file naming those pages (where, how long, a
// hash of their bytes) and, once it has checked the file, which of the two it is; every station that
// opens, reads or writes the file looks for the note, and the file is not worked on while it holds one
// of those pages. Once it holds none (the copy put in place again, or the file repaired), the note
// goes.

// What the refusal found the file in place to be: damaged (SQLite's integrity check finds problems
// in it), sound (it finds none: the file holds a trace of the save), or not known (not checked yet, or
// the file could not be read then).
enum class RefusedSaveVerdict { Unknown, Damaged, Sound };

// The note beside a database file.
QString refusedSaveNotePath(const QString& databasePath);

// Of `pages`, those the file holds as they were written, read through `file` (SQLite's own
// descriptor of it: another descriptor, once closed, would drop the process's locks on the file). A
// page past the end of the database that the file's header describes is no part of it.
std::vector<PageWritten> pagesHeld(sqlite3_file* file, const std::vector<PageWritten>& pages);

// Whether the file holds every one of `pages` that lies within the database its header describes,
// as it was last written (a page written twice counts in its later version).
bool holdsAsWritten(sqlite3_file* file, const std::vector<PageWritten>& pages);

// Notes `found` beside the file, with the pages of an earlier note that the file still holds, and the
// verdict (an earlier note's, when it is not known). A folder that takes no file keeps no note: the
// refusal has said it.
void noteRefusedSave(const QString& databasePath, sqlite3_file* file, const std::vector<PageWritten>& found,
                     RefusedSaveVerdict verdict = RefusedSaveVerdict::Unknown);

// Whether the file holds a page of a refused save noted beside it, and what the note says of it; a note
// of pages the file no longer holds goes. Without a note it costs one look at the folder.
std::optional<RefusedSaveVerdict> heldRefusedSave(const QString& databasePath, sqlite3_file* file);

// The note goes: the file was repaired, or found sound.
void dropRefusedSaveNote(const QString& databasePath);

} // namespace db
