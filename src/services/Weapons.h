#pragma once

#include "platform/db/Connection.h"
#include "services/SaveResult.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

// Weapons, their ammunition, the weapon categories and the weapons admitted per exercise: the
// checks and writes behind the editors, usable without a window (the programme import creates
// weapons and ammunition unattended). Each write is one transaction with bound values; it shows
// nothing and reports what failed.
namespace weapons {

// A weapon as typed: the factor as text, the category and ammunition by id (0 = none chosen).
struct WeaponValues {
    QString description;
    QString faktor;
    qint64 kategorieID = 0;
    qint64 munID = 0;
};

// The failed checks of a weapon, each line once, in the order a person reads them.
QStringList weaponFailures(const WeaponValues& values);

// Ammunition as typed.
struct AmmunitionValues {
    QString description;
    QString kaliber;
    QString preis;
};

QStringList ammunitionFailures(const AmmunitionValues& values);

// A new row as it is written, unchecked: the editors check first (saveWeapon, saveAmmunition); a
// shooter file's weapon keeps its category number as the file gives it and may have no
// ammunition (Null). Inside the caller's transaction; returns the new id.
struct WeaponRow {
    QString description;
    db::Value kategorieID, faktor, munID;
};
qint64 insertWeapon(db::Connection& conn, const WeaponRow& row, const QDateTime& now);
struct AmmunitionRow {
    QString description;
    db::Value kaliber, preis; // a number's text is converted by the column
};
qint64 insertAmmunition(db::Connection& conn, const AmmunitionRow& row);

// Writes a new weapon (id -1) or the weapon with that id, stamping Edit with `now`; refused by the
// rules above and by a category or ammunition that no longer exists.
SaveResult saveWeapon(db::Connection& conn, const WeaponValues& values, const QDateTime& now, qint64 id = -1);
SaveResult saveAmmunition(db::Connection& conn, const AmmunitionValues& values, qint64 id = -1);

// The rows that keep a weapon or ammunition: one line per kind of reference, in their order. A weapon
// is also kept while another station has a stand sheet open whose exercise admits it.
QStringList weaponReferences(db::Connection& conn, qint64 gewehrID);
QStringList ammunitionReferences(db::Connection& conn, qint64 munID);

// A delete: the reference lines found inside the deleting transaction (nothing deleted then), or
// none when the rows are gone.
struct DeleteResult {
    QStringList references;
    bool deleted() const { return references.isEmpty(); }
};

// Deletes a weapon with its admissions per exercise and per group field, once nothing else names it.
DeleteResult deleteWeapon(db::Connection& conn, qint64 gewehrID);
DeleteResult deleteAmmunition(db::Connection& conn, qint64 munID);

// The six weapon categories a database can add, "A" to "F".
const QStringList& categoryLetters();
// The letters among them that a category row bears exactly (case counts).
QStringList presentCategoryLetters(db::Connection& conn);
// Adds the weapon categories of these letters in their order, each with its crown-limit rows (per
// programme and age category, limits 0) and its programme rows; none of those without an age
// category. A letter already present, or not one of the six, is passed over. One transaction for
// all: on a failure nothing stays. Returns the ids of the new categories.
std::vector<qint64> addWeaponCategories(db::Connection& conn, const QStringList& letters);

// The message of a weapon admitted twice to one exercise.
inline const QString kAlreadyAdmitted = QStringLiteral("Diese Waffe ist bereits enthalten!");
// Whether the weapon is admitted to the exercise by a row other than `exceptId`.
bool isAdmitted(db::Connection& conn, qint64 uebungID, qint64 gewehrID, qint64 exceptId = 0);
// Admits a weapon to an exercise; the duplicate check runs in the insert's transaction. The new
// row's id, or 0 when the weapon is admitted already.
qint64 admitWeapon(db::Connection& conn, qint64 uebungID, qint64 gewehrID);
void removeAdmission(db::Connection& conn, qint64 zgWaffenId);

} // namespace weapons
