#pragma once

#include "exchange/ExchangeFormat.h"
#include "platform/shell/TextFile.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
}

// The two exchange-file exports as services: the choices and the path in, the count of main
// records out. The dialogs, the complete export and the tests use them.
namespace exchange {

struct ShooterExportChoice {
    qint64 sektionID = 0; // 0: all sections
    qint64 uebungID = 0;  // 0: all exercises
    bool club = false;    // only members of the club
    bool aktiv = false;   // only active members
    bool lizenz = false;  // only licensed shooters
};

struct ProgrammeExportChoice {
    qint64 uebungID = 0;
    qint64 sektionID = 0; // 0: all sections, with the group competition
};

struct ExportLines {
    shell::EncodedLines lines;
    int mainRecords = 0; // shooter records (.qxs) or result records (.qxp)
};

// The lines of the shooter file (.qxs): sections, sections of group members without results,
// ammunition, weapons, shooters, group members without results. Returns the main records. The
// values written with fewer decimals than they have go to `rounded` when it is given.
int shooterRecords(db::Connection& conn, const ShooterExportChoice& choice, shell::EncodedLines& lines,
                   RoundedValues* rounded = nullptr);
// The lines of the programme file (.qxp) of one exercise. Returns the main records.
int programmeRecords(db::Connection& conn, const ProgrammeExportChoice& choice, shell::EncodedLines& lines,
                     RoundedValues* rounded = nullptr);
// The same, kept in memory.
ExportLines shooterFileLines(db::Connection& conn, const ShooterExportChoice& choice);
ExportLines programmeFileLines(db::Connection& conn, const ProgrammeExportChoice& choice);

// Writes the file (through a temporary name, so a failure leaves no half file) and returns the
// number of main records. When there is none the file is not kept: a file of that name is removed.
// Throws db::DbError, exchange::ExchangeError or shell::FileError.
int exportShooters(db::Connection& conn, const ShooterExportChoice& choice, const QString& path,
                   RoundedValues* rounded = nullptr);
int exportProgramme(db::Connection& conn, const ProgrammeExportChoice& choice, const QString& path,
                    RoundedValues* rounded = nullptr);

// Runs one of the two exports above, handing it where to note rounded values; a failure is told
// ("L'export dans … a échoué") and leaves no file behind; a file written with values that an import
// takes back rounded to fit their fields is told with those values. The count of main records, 0
// after a failure; `failed`, when given, tells whether it failed.
int exportAndTell(const std::function<int(RoundedValues*)>& write, const QString& path, bool* failed = nullptr);
// The message for the rounded values of a file written to path; "" when none matters to an import.
QString roundedMessage(const RoundedValues& rounded, const QString& path);

// The entries of the exercise lists of both export windows: every exercise that is not a foreign
// one, as its description, a blank and its date, in the order of that text.
struct ExerciseEntry {
    QString text;
    qint64 uebungID;
};
std::vector<ExerciseEntry> exportableExercises(db::Connection& conn);

} // namespace exchange
