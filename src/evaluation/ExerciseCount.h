#pragma once

#include "evaluation/Counting.h"
#include "platform/db/Connection.h"

#include <QtGlobal>
#include <optional>
#include <span>
#include <vector>

namespace evaluation {

// How the rows of an exercise count: the passages of its programme (by id) with their kinds, and
// the foreign exercise whose shots may replace the lowest of one passage (the swap links).
struct ExerciseRules {
    int uebungID = 0;
    int progID = 0;
    std::vector<PassageRule> passages;
    std::vector<PassageKind> kinds; // of each passage
    int fremdUebungID = -1;         // the foreign exercise; -1 = none
    int fremdProgID = -1;           // the swap passage; -1 = none
    int fremdSubID = -1;            // the foreign passage; -1 = none
    PassageRule foreignPassage;
    bool hasSwap() const;
};

// The rules of an existing exercise (its programme, passages and swap links).
ExerciseRules readExerciseRules(db::Connection& conn, int uebungID, int progID);
// None when the exercise does not exist.
std::optional<ExerciseRules> readExerciseRules(db::Connection& conn, int uebungID);

// The weapon of a shooter's zero rows in an exercise: the registered weapon, unless every row he
// entered there was shot with other weapons; then the weapon of his first row. So a passage he left
// empty adds no result under a weapon he did not shoot the exercise with. rowsByPassage: his rows,
// one list per passage.
int zeroRowWeapon(std::span<const std::vector<ShotRow>> rowsByPassage, int registeredWeapon);

// Appends the counted rows of one shooter in an exercise, passage after passage by the passage
// kinds, once per listing of the shooter (each with its registered weapon): a passage's rows of
// every listing before the next passage. own: his rows of each passage of the rules (in their
// order); foreign: his rows of the foreign passage. auswKat 0 counts every weapon;
// zeroRowInEmptySwap false gives no row where he has none of his own in the swap passage.
void countShooter(const ExerciseRules& rules, std::span<const std::vector<ShotRow>> own,
                  const std::vector<ShotRow>& foreign, int userID, std::span<const int> registeredWeapons, int auswKat,
                  bool zeroRowInEmptySwap, std::vector<CountedRow>& out);

// A shooter's result in an exercise with one weapon: the sum of his counted rows with it.
struct WeaponResult {
    int userID = 0;
    int gewehrID = 0;
    double resultat = 0;
    bool operator==(const WeaponResult&) const = default;
};

// The sum of the counted rows of each shooter and weapon, by shooter and weapon id; each sum adds
// its rows in their order and is taken at the precision points carry (db::pointSum): the results
// of a run, and of every output that counts without one.
std::vector<WeaponResult> sumByShooterAndWeapon(const std::vector<CountedRow>& rows);

// A shooter's row of an exercise as an output reads it.
struct EnteredRow {
    int userID = 0;
    int subID = 0;
    ShotRow shot;
};

// Counts one shooter's rows of an exercise, in any order (see countShooter).
std::vector<CountedRow> countRowsOf(const ExerciseRules& rules, int userID, int registeredWeapon,
                                    std::vector<EnteredRow> own, const std::vector<ShotRow>& foreign, int auswKat = 0);

// The results of an exercise as the ranking counts them, read from its result rows (punkte), for
// what judges, pays, prints or exports a shooter's result without a run: the counted rows of each
// shooter with rows there (every weapon, or the profile's category filter auswKat), and their sums
// by weapon. Shooters who do not exist are left out.
class ExerciseCount {
public:
    // Of the given shooters only, or of every shooter with a row when none are given. Counts
    // nothing for an exercise that does not exist.
    ExerciseCount(db::Connection& conn, int uebungID, const std::vector<int>* shooters = nullptr, int auswKat = 0);

    // By shooter id, each shooter's passages in their order.
    const std::vector<CountedRow>& rows() const { return m_rows; }
    // By shooter and weapon id.
    const std::vector<WeaponResult>& results() const { return m_results; }
    // The results of one shooter.
    std::span<const WeaponResult> resultsOf(int userID) const;
    // Whether the shooter entered rows of his own in the passage (a zero row stands in for none).
    bool entered(int userID, int subID) const;
    // The id of the shooter's first row entered with the weapon in the exercise; none when a zero
    // row stands for all of them.
    std::optional<qint64> firstRow(int userID, int gewehrID) const;

private:
    std::vector<CountedRow> m_rows;
    std::vector<WeaponResult> m_results;
    std::vector<std::pair<int, int>> m_entered;                  // shooter, passage; sorted
    std::vector<std::pair<std::pair<int, int>, qint64>> m_first; // shooter and weapon; sorted
};

} // namespace evaluation
