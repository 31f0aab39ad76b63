#pragma once

#include "evaluation/Counting.h"
#include "evaluation/TextKey.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

namespace evaluation {

// A whole number as the database joins it to an id; none for anything else.
std::optional<qint64> wholeNumber(const db::Value& v);
// The same of a column as the row stores it.
std::optional<qint64> wholeNumber(const db::Statement::StoredColumn& c);
// An id a row joins by: a whole number, or none for an empty one; a value stored as anything else
// clears plain (the database's comparison then decides what joins).
std::optional<qint64> joinId(const db::Statement::StoredColumn& c, bool& plain);

// The values and keys that break ties between shooters: a best shot, a result, a low shot, and
// the text keys of all counted shots or of all results. They read the counted shots of the
// priority exercises (punkte_rang), the weighted results (resultat_auswertung) and the low shots
// entered with the results (punkte). A run hands over the rows it holds; any other user (the
// group evaluation after a run) reads the work tables, once per exercise and not per shooter.
//
// A passage below 0 means the whole exercise.
class TieBreakValues {
public:
    TieBreakValues(db::Connection& conn, int auswID, int zufall);

    // The counted shots of one priority exercise (the rows of punkte_rang).
    void setCounted(int uebungID, const std::vector<CountedRow>& rows);
    // Every shooter's weighted results (resultatber of resultat_auswertung; empty ones left out):
    // the shooter of each value and the values, in row order.
    void setWeighted(const std::vector<int>& users, std::vector<double> values);

    // whole: the shooter's result in the exercise (of his first weapon) or the sum of his counted
    // shots in the passage; otherwise his best counted shot there. 0 when there is none.
    double GetResultat(int userID, int uebungID, int passage, bool whole);
    // The low shot entered with the shooter's results in the exercise (and in the profile's merged
    // exercise when the profile takes exactly one exercise); 0 when there is none.
    int GetTiefschuss(int userID, int uebungID);
    // The counted shots as one key, three digits each, best first; empty without shots.
    TextKey GetSchussSortString(int userID, int uebungID, int passage);
    // Adds the counted shots to a key that the caller assembles (the members of a group).
    void AppendSchussSort(TextKey& key, int userID, int uebungID, int passage);
    // The shooter's weighted results of the run (every exercise and weapon, dropped ones too).
    TextKey GetResultatSortString(int userID);

    // Each shooter's counted shots in the exercise (or passage) added up, as the database's Sum
    // over punkte_rang gives them (taken through POINTSUM): none for a shooter with empty values
    // only. Nothing unless the exercise's rows are held here (the run counted it again) and every
    // sum is exact (exactSumPart).
    std::optional<std::unordered_map<qint64, std::optional<double>>> countedSums(int uebungID, int passage) const;

private:
    struct Shot {
        int subID = 0;
        int gewehrID = 0;
        double punkte = 0;
    };
    // Values by shooter, each shooter's in the order they came: one list ordered by shooter and
    // where each shooter's part starts (found by id where the ids lie close together). A hash of
    // a small list for each of a festival's shooters cost more than the keys made from them.
    template <class T>
    class ByShooter {
    public:
        // users[i] is the shooter of values[i]; both in the order the values came.
        void assign(const std::vector<int>& users, std::vector<T> values);
        std::span<const T> of(int userID) const;
        size_t shooters() const { return m_users.size(); }
        int user(size_t i) const { return m_users[i]; }
        std::span<const T> part(size_t i) const
        {
            return {m_values.data() + m_start[i], m_values.data() + m_start[i + 1]};
        }

    private:
        std::vector<T> m_values;
        std::vector<int> m_users;      // ascending
        std::vector<quint32> m_start;  // m_users[i]'s values from m_start[i] to m_start[i + 1]
        std::vector<qint32> m_byId;    // the position in m_users by userID - m_first, -1 for none
        int m_first = 0;
    };
    using ShotsByShooter = ByShooter<Shot>;

    std::span<const Shot> shotsOf(int userID, int uebungID);
    const std::unordered_map<int, int>& lowShotsOf(int uebungID);

    db::Connection& m_conn;
    int m_auswID;
    int m_zufall;
    std::unordered_map<int, ShotsByShooter> m_counted;
    bool m_weightedLoaded = false;
    ByShooter<double> m_weighted;
    bool m_mergedKnown = false;
    std::optional<int> m_merged;
    std::unordered_map<int, std::unordered_map<int, int>> m_lowShots;
};

struct ResultRow;

// What a run just made hands the group ranking that follows it in its transaction, taken instead
// of reading the tables back: its rows of resultat_auswertung in their order, its tie-break
// values, and the least low shot of each shooter by exercise for the exercises it read ahead. Any
// of them may be missing.
struct RunRows {
    const std::vector<ResultRow>* results = nullptr;
    const TieBreakValues* tieBreak = nullptr;
    const std::unordered_map<int, std::unordered_map<qint64, double>>* leastLowShots = nullptr;
    // The exercises whose every result row (punkte) the run read, none with a value before
    // translation (oldwert).
    const std::set<int>* oldwertFree = nullptr;
};

// Calls take(uebungID, userID, resultatber) for each row of the run's weighted results in row
// order, the values as resultat_auswertung stores them: the rows the run hands over, or the table
// read back. row is the statement of a row read back (none for a row handed over, which never
// holds a text); take returns false to stop.
using WeightedResultTake = std::function<bool(const db::Statement::StoredColumn& uebungID,
                                              const db::Statement::StoredColumn& userID,
                                              const db::Statement::StoredColumn& resultatber, const db::Statement* row)>;
void eachWeightedResult(db::Connection& conn, const RunRows* run, const WeightedResultTake& take);

// A tie-break key of a group: a number, or a text key that begins with "0" (a text key without
// elements reads "0", as the number 0 does).
struct GroupKey {
    bool isText = false;
    double number = 0;
    TextKey text{4, QStringLiteral("0")};
};

// Group names compared as the database compares them (VANTREL_NOCASE): a group is its name.
struct GroupNameLess {
    bool operator()(const QString& a, const QString& b) const;
};

// A membership in a named group, as the group rankings read it.
struct GroupMembership {
    QString gruppenname;
    std::optional<int> uebungID; // the exercise of the group's field
    int userID = 0;
    bool shooter = false; // his shooter is known; the keys read no other member
    bool mann = false;
};
// Every membership of a shooter in a named group, in the order of the memberships: read once for
// all the keys of a ranking.
std::vector<GroupMembership> readGroupMemberships(db::Connection& conn);

// Sums added in memory give exactly the database's Sum, in whatever order either adds, when every
// value is a whole multiple of 1/1024 and the sizes of a sum's values together stay under 2^42.
// The stored number as such a value; none for anything else (an empty value included).
std::optional<double> exactSumPart(const db::Statement::StoredColumn& value);
constexpr double kExactSumLimit = 4398046511104.0; // 2^42
// Each id's values from the rows (id, value) of the statement, added up in memory as the database's
// Sum grouped by id would give them, each sum taken through db::pointSum: none for an id with empty
// values only. An empty id is passed over. Nothing when that is not beyond doubt: an id stored as
// anything but a whole number within 32 bits, or a value that exactSumPart refuses.
std::optional<std::unordered_map<qint64, std::optional<double>>> exactSums(db::Connection& conn, const QString& sql,
                                                                           const db::Params& params);

// The keys of groups (by their names) for a result criterion of the group rankings, in the order
// of the names given; the members are those of the group in the fields of the structure exercise.
// One read of the values for all names; the memberships are read too unless they are given, and
// the run's values are taken from the run when it hands them over. An unknown criterion gives 0.
std::vector<GroupKey> GetGruppenSortKeys(db::Connection& conn, const std::vector<QString>& gruppennamen, int uebungID,
                                         int passage, const QString& criterion, int strukturUebungID,
                                         const std::vector<GroupMembership>* memberships = nullptr,
                                         const RunRows* run = nullptr);
// The keys of groups for a low-shot criterion of the group rankings; one read for all names.
std::vector<GroupKey> GetGruppenTiefschussKeys(db::Connection& conn, const std::vector<QString>& gruppennamen,
                                               int uebungID, const QString& criterion, int strukturUebungID,
                                               const std::vector<GroupMembership>* memberships = nullptr,
                                               const RunRows* run = nullptr);

// The key of one group (by its name) for a result criterion of the group rankings.
GroupKey GetGruppenSortKey(db::Connection& conn, const QString& gruppenname, int uebungID, int passage,
                           const QString& criterion, int strukturUebungID);
// The key of one group for a low-shot criterion of the group rankings.
GroupKey GetGruppenTiefschussKey(db::Connection& conn, const QString& gruppenname, int uebungID,
                                 const QString& criterion, int strukturUebungID);

// The criterion texts that the group rankings recognise.
QStringList groupCriterionTexts();

} // namespace evaluation
