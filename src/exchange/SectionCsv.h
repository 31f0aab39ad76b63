#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
class Row;
}

// The two CSV files of section values: the federation's section categories (a club number and one
// category per weapon distance) and the participant averages (the counts of the last three years
// and their average).
namespace exchange {

// ---- Section categories ----------------------------------------------------------------------

// The weapon distances in the order of the window's list.
const QStringList& distanceEntries();
// The field (from 1) that holds the category of the distance at this place of the list; 0 for none.
int categoryField(int distance);

struct SectionCategoryResult {
    bool noSections = false; // the database has no section: nothing read, nothing changed
    QString protocol;        // what the window shows
};

// Reads and checks the whole file (a category that is no whole number of 32 bits, or names no
// section category: CsvFileError naming the file and the line; nothing written); then, in one
// transaction, resets every section (primary: ssv off and category 5; secondary: secondary category
// 5) and gives each section found with a category for the distance its category and ssv. Throws
// CsvFileError or db::DbError.
SectionCategoryResult importSectionCategories(db::Connection& conn, const QString& path, int distance, bool secondary);

// ---- Participant averages --------------------------------------------------------------------

inline const QString kAverageHeader = QStringLiteral("Vereinsnr;Kt;Verein;Jahr-3;Jahr-2;Jahr-1;Durchschnitt;Bereich");

// The line of one section from a row (verein, description, JahrA, JahrB, JahrC, durchschnitt):
// eight fields, canton and area empty, numbers in their plain form, Null empty.
QString averageExportLine(const db::Row& row);

// Writes the header and every section ordered by club number, through a temporary name. Returns
// the sections written. Throws db::DbError or shell::FileError.
int exportParticipantAverages(db::Connection& conn, const QString& path);

struct AverageImportResult {
    bool noSections = false;
    QString protocol; // the sections whose average stays 0, to be added below the earlier ones
};

// Reads and checks the whole file (a count that is no whole number of 32 bits: CsvFileError naming
// the file and the line; nothing written); then, in one transaction, sets every average to 0 and
// stores the non-empty counts of each section found. Throws CsvFileError or db::DbError.
AverageImportResult importParticipantAverages(db::Connection& conn, const QString& path);

} // namespace exchange
