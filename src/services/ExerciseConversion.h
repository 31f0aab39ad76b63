#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

// Moving an exercise with its results to another programme whose passages fit. The checks of a
// pairing are pure functions; the conversion is one transaction with its checks inside.
namespace conversion {

struct Passage {
    qint64 subID = 0;
    QString description;
    bool res = false;
    QString schuesse; // as the grid shows it
    // The highest points value a result may reach: total for a result passage, the scoring
    // profile's value for a detail passage; none when the passage has none.
    std::optional<double> maximum;
};

struct Programme {
    qint64 progID = 0;
    QString description;
};

// Whether the exercise's programme has the unlimited stand-sheet type (by its first passage).
bool unlimitedProgramme(db::Connection& conn, qint64 uebungID);
// The passages of the exercise's programme, by description.
std::vector<Passage> exercisePassages(db::Connection& conn, qint64 uebungID);
// The programmes with as many passages of the exercise's stand-sheet type as its own programme
// has passages, by description (its own among them when it qualifies).
std::vector<Programme> candidates(db::Connection& conn, qint64 uebungID);
// Every passage of a programme, by description.
std::vector<Passage> programmePassages(db::Connection& conn, qint64 progID);
// The highest result of the exercise on a passage; none without results.
std::optional<double> highestResult(db::Connection& conn, qint64 uebungID, qint64 subID);

enum class PairCheck { Fits, TypeOrShots, AboveMaximum };
// Whether an old passage may go to a new one: same kind and shot count, and no result above the
// new passage's maximum (equal passes; a passage without maximum takes any result).
PairCheck checkPair(const Passage& old, const Passage& neu, std::optional<double> highestOld);

enum class PairingProblem { None, Unassigned, TwoIntoOne };
// A complete pairing gives every old passage its own new passage: two old passages in one new
// one would put two sheet lines of one shooter into one passage.
PairingProblem pairingProblem(const std::vector<qint64>& oldSubIDs, const std::map<qint64, qint64>& pairs);

enum class Outcome { Converted, Unassigned, TwoIntoOne, SheetOpen, ForeignTarget, Gone };
// Moves every result row of the exercise by its old passage in one statement, remaps the passages
// of the ranking rules whose exercise it is, and attaches the exercise to the new programme.
// Refused while a foreign exercise counts into it and while a station other than this one holds a
// stand sheet of it.
Outcome convertExercise(db::Connection& conn, qint64 uebungID, qint64 newProgID, const std::map<qint64, qint64>& pairs,
                        const QString& ownStation);

inline const QString kUnlimited
    = QStringLiteral("Les programmes de tir avec type de feuille de stand illimité ne peuvent pas être convertis!");
inline const QString kTypeOrShots = QStringLiteral("Type de profil ou nombre de coups pas identique!");
inline const QString kAboveMaximum = QStringLiteral("Il existe des résultats qui dépassent le nombre de points maximum!");
inline const QString kUnassigned = QStringLiteral("Veuillez attribuer toutes les lignes!");
inline const QString kTwoIntoOne
    = QStringLiteral("Deux anciens profils Sub ne peuvent pas être attribués au même nouveau profil Sub!");
inline const QString kSheetOpen
    = QStringLiteral("Une feuille de stand de ce programme de tir est ouverte sur une autre station. Conversion impossible!");

} // namespace conversion
