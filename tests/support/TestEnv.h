#pragma once

#include "platform/ui/ScriptedUi.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class QPoint;
class QSize;
class QToolBar;
class QWidget;

namespace db {
class Connection;
}

namespace testenv {

// How long a test waits for something bound to happen (a page loaded, a process ended, another
// thread at its wait, a timer's tick) before it calls it a hang. A slow or loaded machine takes
// longer, never this long: the wait ends with the event, and only a hang reaches the bound.
constexpr int kHangMs = 120000;

// The temporary HOME of this test run (XDG_CONFIG_HOME lies inside it).
QString homeDir();
// A fresh empty folder for one test.
QString freshDir(const QString& name = QStringLiteral("t"));
// Path of a checked-in file under tests/.
QString sourcePath(const QString& relative);

// The folder the templates lie in: VANTREL_PROGRAM_DIR, else the folder of the test executable
// (every executable is built into build/bin beside them).
QString templateDir();
// Path of a fresh copy of a template ("gewehrFS" or "gewehrFS.qxm") in its own folder; the
// template itself is never opened.
QString templateCopy(const QString& name);
// Path of a writable copy of a template file of the program folder (the online interface's
// parameter database) made in `folder`, under the template's own name.
QString templateFileIn(const QString& file, const QString& folder);
// Writes a shot-data file of the scoring system: one line per value, each with the start number,
// the value, a match shot, the secondary (low-shot) value and the passage code at the interface's
// default field numbers, and the shot's time in field 10, as every line of a scoring system tells its
// shot from another of the same values. False when the file cannot be written.
bool writeShotData(const QString& path, const QString& startNumber, const QStringList& values, const QString& secondary,
                   const QString& passageCode);
// Path of a fresh database made from the empty 300 m template "gewehr.qxm": every table, and the
// rows every database holds (version, leagues, age and weapon categories, profiles, ...), but no
// programme, exercise, shooter or section.
QString emptyDatabase();

// A database brought into the shape an earlier version (of schema version 1.009) left it in: the
// fields and tables later versions added are not there, the sections' tie-break key is a number, the
// stand-sheet marks are not unique and the result rows not indexed by weapon. Its rows stay. The
// connection writes nothing more to it after that (the file has no place for its marks).
void shapeAsEarlierVersion(db::Connection& c);

// What `cp from to` does over an existing file: the bytes of one file written into the other, which
// stays the same file (its inode stays).
void copyOver(const QString& from, const QString& to);
// Part of that copy, which writes the file from its first bytes to its last: the bytes of `from`
// from `begin` up to `end` (its end when -1) written at their place; the part from 0 truncates the
// file first. A copy caught under way is its first part, the rest of it follows later.
void copyOverPart(const QString& from, const QString& to, qint64 begin, qint64 end = -1);

// A copy of the database taken at `split` that went on elsewhere by as many writes as the file at
// `path` has had since (a laptop's copy): `write` (which changes a row each time it runs) runs on it,
// a write transaction each time, until its change counter is the file's. Made beside the file as "Laptop.mdb". Its header is then the
// file's byte for byte but for the mark each write transaction leaves (the test fails otherwise).
// With byAnotherProgram, the writes leave no mark, as another program's (the sqlite3 tool) do.
QString copyWrittenAsOften(const QString& split, const QString& path, const QString& write, bool byAnotherProgram = false);

// A text the test writes in UTF-8, as the program's French words.
inline QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// SHA-256 of a file's bytes (empty when it cannot be read): "left byte for byte as it was".
QByteArray fileHash(const QString& path);
// Whether the database file at `path` is the copy at `copy`, byte for byte as far as the copy goes:
// bytes past its end (a page written there beyond the database its header describes) are no part of
// the database.
bool holdsCopyAsItWas(const QString& path, const QString& copy);

// Bytes the program wrote against their checked-in golden copy tests/<golden>, byte for byte; a
// difference names the first line that differs. VANTREL_UPDATE_GOLDEN=1 rewrites the copy instead.
void expectGolden(const QByteArray& written, const QString& golden);
// The same for a written file.
void expectGoldenFile(const QString& written, const QString& golden);

// The environment variable that gives the offscreen screen of a test process another size ("1366x768").
inline constexpr const char* kScreenVariable = "VANTREL_TEST_SCREEN";
// Runs the test under way once more, in a process of its own whose one screen has this size (a
// laptop's), and fails it when it fails there; true only inside that process, where it goes on.
bool onScreenOfSize(const QSize& size);

// Keeps a window for a person to look at: the widget rendered offscreen into build/shots/<name>.png
// (beside build/preview). Returns the picture's path.
QString keepShot(QWidget& widget, const QString& name);

// Drags a horizontal tool bar of a main window by its grab handle, as a person does: pressed on the
// handle, moved off its row to `via` and on to `drop` (screen points), let go there.
void dragToolBar(QToolBar& bar, const QPoint& via, const QPoint& drop);

// The rows of a query on a database file, each as its fields joined by "|" (Null as "NULL").
QStringList queryRows(const QString& path, const QString& sql);

// Installs ScriptedUi and a fresh settings file for each test; fails the test when a call found
// no scripted answer.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    ui::ScriptedUi ui;
};

} // namespace testenv
