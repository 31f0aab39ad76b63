#pragma once

#include "exchange/ImportMapping.h"
#include "exchange/ProgrammeImportRun.h"
#include "exchange/ShooterImport.h"

#include <QString>
#include <vector>

namespace db {
class Connection;
}

// What the two import windows show once they have read their file, without a window: the data rows
// of their mapping grids, each row mapped where a name of this database or a mapping file gives its
// entry, and the lists of database entries to choose from. The windows fill their grids from it;
// the complete import runs a file whose rows are all mapped on the connection alone.
namespace exchange {

// The lists a row of an import can be mapped to.
MappingList ammunitionList(db::Connection& conn);
MappingList weaponList(db::Connection& conn);
MappingList scoringProfileList(db::Connection& conn);
// The programmes with exactly as many limited passages as the file carries.
MappingList programmeList(db::Connection& conn, int passages);
// The passages of a programme, without an entry to create one.
MappingList passageList(db::Connection& conn, qint64 progID);

// ---- shooter file (.qxs)

struct ShooterImportPrefill {
    ShooterFile file;
    MappingList mun, waffen;
    // The grid rows: ammunition 6 cells (file id, description, calibre, price, db id, db name),
    // weapons 7 cells (file id, category, factor, description, db id, db name, file ammunition).
    std::vector<QStringList> munRows, waffenRows;
    // The mapping the rows give (their db ids); complete when every row names an entry.
    ShooterImportMapping mapping() const;
    bool complete() const;
};

// The two mapping files of the shooter import; throws ImportFailure naming a missing one.
struct ShooterMappingFiles {
    std::vector<MappingPair> mun, waffen;
};
ShooterMappingFiles readShooterMappingFiles();

// Reads the file and prefills its rows. Throws ImportFailure or db::DbError as readShooterFile.
ShooterImportPrefill prefillShooterImport(db::Connection& conn, const ShooterMappingFiles& files, const QString& path);

// ---- programme file (.qxp)

struct ProgrammeMappingFiles {
    std::vector<MappingPair> vorlage, mun, waffen, wertung, sub;
};
ProgrammeMappingFiles readProgrammeMappingFiles();

struct ProgrammeImportPrefill {
    // The state as the run reads it: the grids' rows, the programme chosen by its name, the frames.
    ProgrammeImportState state;
    MappingList mun, waffen, wertung, vorlage;
    MappingList sub; // the chosen programme's passages; empty unless one of this database is chosen
    bool loaded = false;  // a file was read
    QString progId;       // the file's programme id; "" without a programme line
    QString exerciseName; // the description of the file's exercise; "" without an exercise line
};

// Reads the master lines of the file (none when path is "") and prefills the rows and the programme;
// resultat is the minimum total offered. Throws ImportFailure or db::DbError.
ProgrammeImportPrefill prefillProgrammeImport(db::Connection& conn, const ProgrammeMappingFiles& files,
                                              const QString& path, const QString& resultat);

// The minimum total of the programme import, kept from one import to the next ("0" at first).
QString savedMinimumTotal();
void keepMinimumTotal(const QString& resultat);

} // namespace exchange
