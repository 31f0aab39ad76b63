#pragma once

#include "exchange/CsvText.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Connection;
class Row;
}

// The federation's shooter file: twelve ";"-separated fields a line (society number, place and
// name, section category, licence number, surname, first name, postcode, place, birth date, sex,
// licensed), a header line first.
namespace exchange {

inline const QString kFederationHeader = QStringLiteral(
    "verein;vereinsort;vereinsname;kategorie;lizenznummer;nachname;vorname;plz;ort;geburtsdatum;geschlecht;lizenz");
inline const QString kFederationReadFailed = QStringLiteral("Fichier Import pas lisible!");
inline const QString kExportFailed = QStringLiteral("Erreur avec l'exportation!");

// ---- Export ----------------------------------------------------------------------------------

// The line of one shooter from a row of the export's statement (verein, description, ligaID,
// lizenzNo, namen, vorname, Ort, geb, mann, lizenz): the place of the society and the postcode stay
// empty, the place of residence goes whole into field 9, Null gives an empty field.
QString federationExportLine(const db::Row& row);

// Writes every shooter with a section whose society number passes the filter, ordered by society
// number, surname and first name, behind the header; through a temporary name, so a failure leaves
// no half file. Returns the shooters written. Throws db::DbError or shell::FileError.
int exportFederationShooters(db::Connection& conn, const SocietyFilter& filter, const QString& path);

// ---- Import ----------------------------------------------------------------------------------

struct FederationImportOptions {
    SocietyFilter filter;
    // First and last birth year; none: every year.
    std::optional<std::pair<int, int>> years;
    qint64 gewehrID = 0; // the weapon of a new shooter
    bool club = true;    // a new shooter becomes an active club member
    bool kurz = true;    // a society's name is shortened through sektionkonv
};

// The checks of the window before a run, in their order: the message of the first that fails,
// else "". A year filter that passes is put into `years`.
QString checkFederationImport(qint64 gewehrID, const SocietyFilter& filter, const QString& von, const QString& bis,
                              std::optional<std::pair<int, int>>& years);

// The description of a section from the society's place and name (its short form when one is given).
QString federationSectionName(const QString& place, const QString& name, const QString& shortName);

struct FederationImportResult {
    bool abandoned = false; // the user stopped at a line without category: nothing was written
    int sections = 0;       // sections created
    int shooters = 0;       // shooters written (added or rewritten)
    QString report;         // the rejected lines, each ended by CR LF
    // One line per existing shooter whose stored values the file replaced (a shooter who changed
    // society among them: found by his licence number, he moves to his new section).
    QStringList replaced;
};

// The question for a line without category: true stops the import.
using AbandonQuestion = std::function<bool(const QString& question)>;

// Reads and checks the whole file (a UTF-8 file, a category that is no whole number or names no
// section category: CsvFileError naming the file and the line; nothing written), asking `abandon`
// for each kept line without category; then writes the sections with their registrations and the
// shooters in one transaction (db::DbError: nothing written). A shooter is found by his licence
// number in his section, else in any section; an empty place in the file keeps the stored one.
FederationImportResult importFederationFile(db::Connection& conn, const QString& path,
                                            const FederationImportOptions& options, const AbandonQuestion& abandon);

} // namespace exchange
