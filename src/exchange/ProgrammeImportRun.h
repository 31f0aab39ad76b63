#pragma once

#include "platform/db/Value.h"
#include "services/AgeRecount.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

namespace db {
class Connection;
}

// The import run of a programme file (.qxp): the checks of the mappings, the master records that
// are to be created (each through its save service, with its editor's rules and stamp), always one
// new exercise, then the file's results, registrations, fields and groups under it and the minimum
// total. The run works on the window's mapping state as a plain value and on its connection alone,
// so it runs without the window tree and refreshes nothing: its caller reloads the main window's
// lists once. It is one transaction: a failure leaves nothing behind.
namespace exchange {

// The state of the import window as the run reads it: the data rows of the grids (row 1 of a grid
// is index 0), the frames' states, the programme chosen and the hidden labels.
struct ProgrammeImportState {
    QString path;               // the file the window read
    QString resultat;           // the minimum total as typed
    int vorlageIndex = -1;      // the entry chosen in the programme list; 0 = create; -1 none
    qint64 vorlageProgId = 0;   // its programme
    QString vorlageText, noPflicht, probe; // the file's programme: description, share, practice shots
    bool munEnabled = true, waffeEnabled = true, wertungEnabled = true, vorlageEnabled = true;
    std::vector<QStringList> mun;     // 6 cells: file id, description, calibre, price, db id, db name
    std::vector<QStringList> waffen;  // 7 cells: file id, category, factor, description, db id, db name, file ammunition
    std::vector<QStringList> wertung; // 7 cells: file id, description, value, target, db id, db name, figure
    std::vector<QStringList> vorlage; // 16 cells of a passage; 13 the db id
    QStringList schiess;              // the 18 cells of the exercise row
    // Written by the run: the new programme ("" when none was created) and the new exercise.
    QString progIdNew, uebungIdNew;
};

// The failed checks, each line followed by CR LF; empty when the run may start.
QString importCheckMessage(const ProgrammeImportState& s);

// The outcome of a run that went through.
struct ProgrammeImportOutcome {
    int written = 0;  // result rows written
    int kept = 0;     // of them, the rows the minimum total left
    QString errors;   // one line (ending in CR LF) per shooter that was not found and per group named apart
    int resultsNotFound = 0; // the result lines among them
    int resultsWithoutLicence = 0; // of those, the lines that name their shooter by no licence number
    // The exercise; 0 when the file has results and none of their shooters was found: then nothing
    // was written, no exercise and no master.
    qint64 uebungID = 0;
    // The shooting year through the new exercise's save: when it moved, the import's transaction
    // recounted the age categories for the new year.
    YearMove year;
};

// A run that could not go through (a bad line, a master refused, a database failure); nothing of
// it stays. The message is what the person is shown, after the refused rules of a master when a
// save service refused one (their lines, each followed by CR LF).
class ImportRunFailure : public std::runtime_error {
public:
    explicit ImportRunFailure(const QString& message, const QString& refusals = {});
    QString message() const { return m_message; }
    QString refusals() const { return m_refusals; }

private:
    QString m_message;
    QString m_refusals;
};

// An exercise of this database that already holds the file's results: every result line whose
// shooter is found (and whose shooter's total reaches the minimum) has its row there, with the same
// shooter, line of the sheet, points and, into a programme of this database, passage. Looked for
// among the exercises of the programme chosen, or of the programmes of the file programme's name
// when it is to be created. None when no line's shooter is found or the file does not read.
struct HoldingExercise {
    qint64 uebungID = 0;
    QString description;
    QDate datum;
};
std::optional<HoldingExercise> exerciseHoldingResults(db::Connection& c, const ProgrammeImportState& s);
// Asks before a second import of results that an exercise already holds: the exercise when the
// person declines it, none when the import may go on.
std::optional<HoldingExercise> declinedAsImported(db::Connection& c, const ProgrammeImportState& s);
// How the protocol names such an exercise: « description » du dd.mm.yyyy.
QString holdingExerciseText(const HoldingExercise& e);

// Why result lines were not imported, each cause in its own words: `withoutLicence` of the
// `notFound` lines carry no licence number, which alone names a shooter; the others name a shooter
// this database does not hold. Each sentence ends in CR LF; "" when every line came in.
QString resultsNotImportedText(int notFound, int withoutLicence);

// The run after the checks passed: reads and checks the file's result, registration, field and
// group lines, then writes everything in one transaction. On success the state holds the database
// ids in the id cells and progIdNew / uebungIdNew. Throws ImportRunFailure (every write rolled back,
// the state unchanged). A file none of whose results finds its shooter writes nothing either: the
// outcome names them, with the exercise 0.
// The masters it creates are stamped `now`.
ProgrammeImportOutcome runProgrammeImport(db::Connection& c, ProgrammeImportState& s, const QDateTime& now);

} // namespace exchange
