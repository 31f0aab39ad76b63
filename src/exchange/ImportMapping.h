#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

// What the exchange imports share: the mapping files beside the program, the prefill of a mapping
// row, and the failure that ends the reading of an exchange file.
namespace exchange {

// The message every failed reading of an exchange file starts with.
inline const QString kImportFailed = QStringLiteral("Le fichier Import ne peut pas être traité!");
// The entry of a mapping list that has the item created.
inline const QString kCreateNew = QStringLiteral("(Etablir à nouveau)");

// The mapping files of the exchange imports, in the program folder.
inline const QString kMapWaffen = QStringLiteral("translate_waffen_FS.txt");
inline const QString kMapMunition = QStringLiteral("translate_munition_FS.txt");
inline const QString kMapVorlage = QStringLiteral("translate_vorlage_FS.txt");
inline const QString kMapVorlageSub = QStringLiteral("translate_vorlage_sub_FS.txt");
inline const QString kMapWertung = QStringLiteral("translate_wertung_FS.txt");

// A reading that cannot go on: the lines after kImportFailed that say where and why.
class ImportFailure : public std::runtime_error {
public:
    explicit ImportFailure(const QString& detail);
    QString detail() const { return m_detail; }
    // kImportFailed, a line end and the detail.
    QString message() const;

private:
    QString m_detail;
};

// One line of a mapping file: the description an exchange file carries, and the description of
// the counterpart in this database.
struct MappingPair {
    QString fileText;
    QString dbText;
};

// The n-th (from 1) ";"-separated field of a line; "" when the line has fewer fields.
QString mappingField(const QString& line, int n);

// The pairs of a mapping file in the program folder, one per line in file order. Throws
// ImportFailure naming the file when it is missing or unreadable.
std::vector<MappingPair> readMappingFile(const QString& fileName);

// The list entry a mapping row starts with: the first entry equal to the file's description
// (exact, case counts); else, going through the pairs in file order, the first entry equal to the
// second field of each pair whose first field equals the description, the last such pair winning;
// -1 when nothing matches.
int prefillEntry(const QString& fileText, const QStringList& entries, const std::vector<MappingPair>& pairs);

// The database entries a mapping row can name, in the order of their list: ids and texts.
struct MappingList {
    std::vector<qint64> ids;
    QStringList texts;
};
// The rows of the query (id, description), after kCreateNew with 0 unless told otherwise.
MappingList mappingList(db::Connection& conn, const QString& sql, const db::Params& params = {}, bool createEntry = true);
// Each row mapped to the entry that its text in textCol or the mapping pairs name: the entry's id
// in idCol, its text in idCol + 1; a row nothing matches stays as it is.
void prefillRows(std::vector<QStringList>& rows, const MappingList& list, int textCol, int idCol,
                 const std::vector<MappingPair>& pairs);
// Whether every row names an entry (its cell idCol + 1 is not empty).
bool allMapped(const std::vector<QStringList>& rows, int idCol);

} // namespace exchange
