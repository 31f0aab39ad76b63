#pragma once

#include "platform/db/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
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
    // For the last line of a file that ends without a line end: fails when the line stops before the
    // end of its record, as a file cut off while it was written or copied does. A whole record is
    // taken without its line end.
    void requireWhole() const;

private:
    QString m_file;
    int m_lineNo;
    QString m_line;
};

// The records of a file that name one shooter or one result: a second one would be imported twice
// (a file appended to itself repeats every record). Each check gives what the line's failure says,
// naming the line of the first; none when the record repeats none.
class RepeatedRecords {
public:
    // A result (25+) of the same exercise, passage, shooter (licence and club number), weapon and
    // line of the sheet. One without a licence number names nobody and is never imported: two of
    // them may be two people.
    std::optional<QString> result(const QString& line, int lineNo);
    // A shooter (12+) of the same club number and licence number, or without one of the same name,
    // first name and birth date, as the import finds its shooters; values as readRecord gives them.
    std::optional<QString> shooter(const std::vector<db::Value>& values, int lineNo);
    // A record of a kind the exporting database numbers (ammunition 13, weapon 11, value profile 21,
    // passage 23, field 27, field weapon 28, group 29, group member 30) with the number of one
    // before it; a registration (26) of the same club number. None for any other kind.
    std::optional<QString> keyed(int tag, const QString& line, int lineNo);

private:
    // The line of the record of this key read before; 0 for the first, whose line is kept.
    int firstLine(const QString& key, int lineNo);
    QHash<QString, int> m_first;
};

// The lines of an exchange file in windows-1252, and whether it ends without a line end after its
// last line; the Ctrl+Z bytes ending it are dropped (endOfText). Fails naming the file when it cannot
// be read, holds no line at all, or is saved in UTF-16 or UTF-8 (looksLikeUtf8), which it names;
// nothing of such a file is read.
QStringList readExchangeLines(const QString& path, bool& unended);

// A programme file holds one exercise, and each of its records once. Looked at line by line, in the
// file's order, before anything of the file is used: a second programme (22+) or exercise (24+)
// record, or a master record after the exercise, is a second file joined to the first; a result,
// registration or field of another exercise than the exercise record's belongs to another file, and
// so does a field weapon (28+) or group (29+) of another field than the field record before it, or a
// member (30+) of another group than the group record before it, which the import would put into
// that field or group; a record of the same kind and key as one before it (ammunition, weapon,
// value profile, passage, field, field weapon, group, member by their ids in the exporting
// database, a registration by its club number, a result as RepeatedRecords finds it) would be
// imported twice. Each check fails the line through RecordLine::fail, naming the line it conflicts
// with. A field weapon, group or member whose own field or group stands elsewhere in the file is
// told as out of its place, naming that record's line; only one whose field or group the file does
// not hold belongs to another file.
class ProgrammeFileCheck {
public:
    // The lines of the file, to know its field and group records wherever they stand.
    explicit ProgrammeFileCheck(const QStringList& lines);
    // The line of a file, its tag read; throws ImportFailure as RecordLine::fail.
    void check(const QString& path, int lineNo, const QString& line, int tag);

private:
    RepeatedRecords m_repeats;
    // The first line of each field (27+) and group (29+) record of the file, by its id.
    QHash<QString, int> m_fieldLines, m_groupLines;
    int m_programmeLine = 0, m_exerciseLine = 0, m_fieldLine = 0, m_groupLine = 0;
    // The ids of the exercise record, and of the last field and group records, without padding.
    QString m_exercise, m_field, m_group;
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
