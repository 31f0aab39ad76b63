#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <utility>

class QTimer;

// Program-wide state of the application core.

// The program-wide connection to the open database; null while none is open.
extern std::shared_ptr<db::Connection> gConnection;
// Path of the open database file; "" while none is open.
extern QString gDBPath;

// Set when frmAblageordner was left by Cancel; kept from one showing of the dialog to the next,
// so that closing it by its close box then stores nothing.
extern bool gAblageordnerCancelled;

// True only until the main window's first load has shown the splash window.
extern bool gShowSplash;

// This run's row in the station list of the open database: entered by OpenConnection, renewed by
// the timer, removed when the connection is closed.
extern bool gStationJoined;
extern std::unique_ptr<QTimer> gStationTimer;

// The stand sheets (shooter, exercise) whose guard row in checknetwork this run holds: those its
// entry windows show. A row naming this station for another sheet holds nothing of this run.
extern std::set<std::pair<qint64, qint64>> gHeldSheets;

// The New command's template choice in frmNeu: 0 to 7 the fixed templates, 8 one of the .cfg list
// (its file name in gVorlageDatei, a plain name in the program folder); -1 while none is chosen.
// gNeuOK: frmNeu was left by "&Suivant".
extern int gVorlageTyp;
extern QString gVorlageDatei;
extern bool gNeuOK;

// What the application core asks of the main window about the open database. The main window
// lends itself while it exists; without it (tests, start-up) the core does without.
class DatabaseWindow {
public:
    virtual ~DatabaseWindow() = default;
    // The Open command in re-open mode (sets gReopen and runs it). Without the window the repair
    // and compaction commands reconnect with OpenConnection alone.
    virtual void reopenDatabase() = 0;
    // Panel 8 of the status bar: text and tooltip of the connection count.
    virtual void showConnections(const QString& text, const QString& toolTip) = 0;
};
extern DatabaseWindow* gDatabaseWindow;

// Whether a recount of the age categories waits for the other stations. Opening a database leaves
// the stored categories to the stations already working with them (Alone: it recounts only while
// no other station is connected). A change of what every station uses (a new shooting year,
// shooters brought in, the person's own command) recounts them whatever other stations are
// connected (Always).
enum class RecountWhen { Alone, Always };

// The year a recount counts for: the one given, or (kFileYear) the file's shooting year as the
// recount reads it in its own transaction, so that another station that moved the year since this
// one last looked is followed.
using RecountYear = std::optional<qint64>;
inline constexpr RecountYear kFileYear{};

// The age-category recount window (frmInfoAlter), lent by the records while the main window
// exists: it recounts for the year and closes itself. Without it the core recounts on its own.
// Returns the year it counted for, or compared the categories with when it left them to the other
// stations; none when it did neither (a file opened read only, a failure).
class RecountWindow {
public:
    virtual ~RecountWindow() = default;
    virtual RecountYear recount(db::Connection& conn, RecountYear year, RecountWhen when) = 0;
};
extern RecountWindow* gRecountWindow;

// Back to the state of a fresh start (tests).
void resetAppState();
