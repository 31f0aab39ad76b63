#pragma once

#include "exchange/RecordLine.h"
#include "platform/db/Value.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
}

// The shooter exchange file (.qxs) into a database: read and checked once, as a whole, into
// records in memory; then written in one transaction from those records and the mapping of its
// weapons and ammunition.
namespace exchange {

struct SectionRecord {
    int line = 0;
    QString verein; // trimmed club number
    QString description;
    db::Value ligaID, ssv, durchschnitt, JahrA, JahrB, JahrC, ligaSekID;
};

struct ShooterRecord {
    int line = 0;
    int length = 0;                  // characters of the line: which columns it carries
    std::vector<db::Value> values;   // as readRecord gives them
};

struct ShooterFile {
    QString path;
    std::vector<SectionRecord> sections; // one per club number, the first record of each
    std::vector<WeaponRecord> weapons;
    std::vector<AmmunitionRecord> ammunition;
    std::vector<ShooterRecord> shooters;
};

// Reads the whole file. A line that is no record (tag not a number, an empty line), a field that
// does not convert (a number, a birth date that is no valid dd.mm.yyyy), a line that ends before a
// number field, or a shooter whose club number names no section of the file or of the database
// throws ImportFailure naming the file, the line and the field. Reads the database's club numbers
// only; writes nothing.
ShooterFile readShooterFile(db::Connection& conn, const QString& path);

// The database entry each file weapon and ammunition is mapped to: its id, or 0 to create it.
struct ShooterImportMapping {
    std::vector<qint64> weapons;    // by the file's weapon records, in order
    std::vector<qint64> ammunition; // by the file's ammunition records, in order
};

struct ShooterImportResult {
    int sections = 0;  // sections created (each with its registrations)
    int shooters = 0;  // shooter records written
    // One line per existing shooter whose stored values the file replaced: who, and each value
    // before and after. A field the file leaves empty replaces nothing.
    QStringList replaced;
    // One line per record added beside several shooters of its section of its name and first name
    // stored without a birth date, of whom none could be told to be his.
    QStringList namesakes;
    // The id each weapon and ammunition record ends with (the new row's id where one was created).
    std::vector<qint64> weaponIds;
    std::vector<qint64> ammunitionIds;
};

// Writes the file in one transaction: the missing sections with a registration for every exercise,
// the ammunition and weapons mapped to 0, then every shooter record, updating the shooter it names
// in its section or adding one. A record names a shooter by his licence number; one without a
// licence number by name, first name and birth date (an empty licence number is nobody's); one
// whose licence number none has also the same person typed without one; last, one with a birth
// date the one member of his name and first name typed without a birth date (and without a
// licence number, when the record has one). An existing shooter keeps every value whose field the
// file leaves empty. On any failure nothing is written and the error
// (db::DbError, or ImportFailure for a section gone since the reading) goes to the caller. `now`
// stamps the new weapons.
ShooterImportResult importShooterFile(db::Connection& conn, const ShooterFile& file,
                                      const ShooterImportMapping& mapping, const QDateTime& now);

} // namespace exchange
