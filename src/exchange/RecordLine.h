#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <vector>

// One line of an exchange file as the import windows read it: its record's values, the whole
// numbers it cannot do without, and a failure that names the file, the line and the field.
namespace exchange {

class RecordLine {
public:
    RecordLine(const QString& path, int lineNo, const QString& line);

    // Throws ImportFailure: "Fichier <name>, ligne <n>: <why>".
    [[noreturn]] void fail(const QString& why) const;
    // The tag; fails for an empty line and for one whose first two characters are no number.
    int tag() const;
    // The values of the record (readRecord); fails for a field that does not read.
    std::vector<db::Value> record() const;
    std::vector<db::Value> record(const QString& line) const;
    // A whole number that must be there: fails when the line ends before it or it is blank.
    qint64 number(int tag, const std::vector<db::Value>& values, const QString& name) const;
    // The field's characters at its place in the record's table (no shifted widths), "" beyond the
    // end of the line.
    QString raw(int tag, const QString& name) const;
    const QString& text() const { return m_line; }

private:
    QString m_file;
    int m_lineNo;
    QString m_line;
};

// A weapon (11) and an ammunition (13) record as the shooter and programme files carry them.
struct WeaponRecord {
    qint64 gewehrID = 0;
    qint64 kategorieID = 0;
    db::Value faktor; // none when the field is blank
    QString description; // leading blanks removed
    qint64 munID = 0;
};

struct AmmunitionRecord {
    qint64 munID = 0;
    QString description; // leading blanks removed
    QString kaliber;     // decimal text with ".", "0" when the field is no number
    QString preis;
};

// The record of a weapon or ammunition line; fails as RecordLine::number does.
WeaponRecord readWeaponRecord(const RecordLine& in);
AmmunitionRecord readAmmunitionRecord(const RecordLine& in);

// The first column of a field in the record's table; -1 when the record has none of that name.
int fieldColumn(int tag, const QString& name);

} // namespace exchange
