#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <optional>
#include <vector>

// Finding the shooter of a stand sheet in multiple entry: the navigation set of a section and the
// lookups by licence number, name and barcode. section 0 = every section. Every typed text is bound.
namespace entry {

inline const QString kShooterNotFound = QStringLiteral("Tireur pas trouvé!");
inline const QString kBadBarcode = QStringLiteral("Le secteur de validité code de bar ne réalise pas!");

// The shooters of a section (of every section for 0) whose section exists, in people's order of
// name, first name and birth date.
std::vector<qint64> navigationSet(db::Connection& conn, qint64 section);

// What a lookup found: the shooter, or the message that says why none.
struct Lookup {
    qint64 userId = 0;
    QString message;
};

// The licence number exactly as typed.
Lookup findByLicence(db::Connection& conn, qint64 section, const QString& text);
// The shooters whose name, a blank and first name begin with the text (any letter case; "*" and
// "?" are wildcards, every other character stands for itself), in the navigation order.
std::vector<qint64> findByName(db::Connection& conn, qint64 section, const QString& text);
// The same hits as rows for the search list: UserID, namen, vorname, Ort, geb, lizenz, lizenzNo, and
// the section's name as `sektion`.
std::vector<db::Row> findRowsByName(db::Connection& conn, qint64 section, const QString& text);
// The barcode value a scanned or typed code stands for. With check digits the code must be a
// stand-sheet number: ten digits, beginning "10", a multiple of 97; its digits 3 to 8 are the value.
// Without, the code is the value itself. None when the code is no such number.
std::optional<qint64> barcodeValue(const QString& code, bool checkDigits);
Lookup findByBarcode(db::Connection& conn, qint64 section, const QString& code, bool checkDigits);
// The stand-sheet print option "Code de bar avec le total de contrôle" (print row 1010 holds "1").
bool barcodeCheckDigits(db::Connection& conn);

} // namespace entry
