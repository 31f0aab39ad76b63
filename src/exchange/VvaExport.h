#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace db {
class Connection;
class Row;
}

// The files for the association-administration system: one CSV file per section with results in
// an exercise, one line per shooter and weapon, in the Export folder of the storage folder.
namespace exchange {

enum VvaDistance { Vva300m = 0, Vva50m = 1, Vva25m = 2 };

// The distance an exercise's name names, read as every reader of a description reads it
// (fieldshooting::distanceOf), when it is 300, 50 or 25 m; -1 for none.
int vvaDistanceOf(const QString& exerciseName);
// The header line of the distance.
QString vvaHeader(int distance);
// The address number: a licence number of exactly 6 characters, else the four parts of the
// social-insurance number joined by "." when together they have 13 characters, else "".
QString vvaAddressNumber(const QString& lizenzNo, const QString& a, const QString& b, const QString& c, const QString& d);
// The line of one shooter row: the running number, address number, name, first name, place, birth
// year (empty without birth date), the total in the distance's column and the weapon-group mark.
QString vvaLine(int distance, int number, const QString& address, const QString& namen, const QString& vorname,
                const QString& ort, const QString& year, const QString& total, const QString& weapon);

struct VvaChoice {
    qint64 uebungID = 0;
    int distance = Vva300m;
    bool adultsOnly = false; // "Tireur >=20 années": shooters aged 20 or more in the shooting year
};

// A failure of the export: what failed, for the message.
class VvaFailure : public std::runtime_error {
public:
    explicit VvaFailure(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What an export wrote, and the shooters with a result it left out, one line each naming the
// shooter and why: a weapon of his sheet is gone (no weapon-group mark can be told for it, and the
// rest of the sheet is no result of its own), he has no age category, no section or one that is
// gone, or, for the adults' export, no birth date. Shooters the adults' export leaves out as too
// young are not named.
struct VvaOutcome {
    QStringList files;
    QStringList leftOut;
};

// Writes the files into `folder` (created with its parent when missing) after removing the .csv
// files lying directly in it; other files and subfolders stay. Two sections whose names clean
// alike: the later file's name ends in "_" and its section id. A section whose name cleans to
// nothing refuses the export before anything is removed or written. Throws VvaFailure; the files
// written so far stay.
// shootingYear: the year the ages are counted for.
VvaOutcome exportVva(db::Connection& conn, const VvaChoice& choice, const QString& folder, int shootingYear);

} // namespace exchange
