#pragma once

#include "exchange/ShooterImport.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
}

// The master records of a programme file (.qxp) as the mapping grids of its import hold them:
// every cell a text, numbers as their decimal text.
namespace exchange {

struct ProgrammeFileMasters {
    std::vector<AmmunitionRecord> ammunition;
    std::vector<WeaponRecord> weapons;
    std::vector<QStringList> wertungen; // id, description, value, target, figure
    std::vector<QStringList> passages;  // the 16 columns of the passage grid (13 and 14 empty)
    QStringList exercise;               // the 17 cells of the exercise row; empty without an exercise line
    bool hasProgramme = false;
    QString progId, vorlage, noPflicht, probe;
};

// Reads the master lines of a programme file (ammunition, weapons, scoring profiles, programme,
// passages, exercise); the other lines are left to the import run. A line that is no record, a
// whole number that does not read, a line ending before one, or a date that is none throws
// ImportFailure naming the file, the line and the field.
ProgrammeFileMasters readProgrammeMasters(const QString& path);

// The rules a passage of the file must meet to be mapped to a passage of the database, in order;
// the messages of the rules that fail, empty when it may be mapped.
struct FilePassage {
    QString res;      // "Ja" / "Nein"
    QString total;
    QString schuesse;
    QString wertung;  // the scoring value of its profile in the file, "0" when the file has none
};
struct DbPassage {
    bool res = false;
    db::Value total, schuesse, wertung;
};
QStringList passageRuleFailures(const FilePassage& file, const DbPassage& db);

inline const QString kWertungDiffers = QStringLiteral("Le profil d'évaluation n'a pas la même valeur!");

} // namespace exchange
