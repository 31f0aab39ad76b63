#pragma once

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The rows of the main window's lists and trees, without a window: each list or tree part has one
// statement and one way to turn a row into its texts. The loaders fill the window from all rows;
// an editor that saved one record asks for that record's row alone (`one`), so a saved row reads
// exactly as it does after a reload. Every function reads the connection it is given; errors reach
// the caller as db::DbError.

namespace mainwindow {

// The first entries of the section and year lists, which choose no section and no year.
inline const QString kAllSections = QStringLiteral("(Toutes les sections)");
inline const QString kAllYears = QStringLiteral("(Tous)");

// A statement written by the program with its values bound.
struct Query {
    QString sql;
    db::Params params;
};

namespace rows {

// An item of a list view: the record id (its Tag) and its column texts.
struct ListRow {
    qint64 id = 0;
    QStringList texts;
};

// A node of a tree: the key of its parent ("" for a root), its own kind prefix and record id (key =
// prefix + id, Tag = id), its text and its picture in the tree's image list.
struct TreeRow {
    QString parentKey;
    QString prefix;
    qint64 id = 0;
    QString text;
    int image = 0;
};

using One = std::optional<qint64>;

// Page 1: the shooters of a statement of shooterQuery; shooter(…) the row of one shooter whatever the
// filter (none when it is gone).
std::vector<ListRow> shooters(db::Connection& conn, const Query& query);
std::vector<ListRow> shooter(db::Connection& conn, qint64 userID);
// Page 2: weapons and ammunition.
std::vector<ListRow> weapons(db::Connection& conn, One one = {});
std::vector<ListRow> ammunition(db::Connection& conn, One one = {});
// Page 3: scoring profiles.
std::vector<ListRow> scoringProfiles(db::Connection& conn, One one = {});
// Page 4: the programme tree (programmes, passages, weapon categories and crown limits of one
// programme or, with 0, of all) and the compulsory-results lists of one programme.
std::vector<TreeRow> programmes(db::Connection& conn, One one = {});
std::vector<TreeRow> passages(db::Connection& conn, One one = {});
std::vector<TreeRow> weaponCategories(db::Connection& conn, qint64 progID, One one = {});
std::vector<TreeRow> crownLimits(db::Connection& conn, qint64 progID, One one = {});
std::vector<ListRow> compulsoryLeagues(db::Connection& conn, qint64 progID, One one = {});
std::vector<ListRow> minimumLeagues(db::Connection& conn, qint64 progID, One one = {});
// Page 5: evaluation profiles with their exercises; the payments tree.
std::vector<TreeRow> evaluations(db::Connection& conn, One one = {});
std::vector<TreeRow> evaluationExercises(db::Connection& conn, One one = {});
std::vector<TreeRow> stakeTypes(db::Connection& conn, One one = {});
std::vector<TreeRow> stakeAmounts(db::Connection& conn, One one = {});
std::vector<TreeRow> prizeTables(db::Connection& conn, One one = {});
std::vector<TreeRow> rankPrizes(db::Connection& conn, One one = {});
std::vector<TreeRow> pointPrizes(db::Connection& conn, One one = {});
std::vector<TreeRow> competitions(db::Connection& conn, One one = {});
std::vector<TreeRow> competitionEvaluations(db::Connection& conn, One one = {});
// Page 6: the exercises of a statement of exerciseQuery; exercise(…) the row of one exercise whatever
// the year (none when it is gone).
std::vector<ListRow> exercises(db::Connection& conn, const Query& query);
std::vector<ListRow> exercise(db::Connection& conn, qint64 uebungID);
// The groups tree of one exercise below its root ("Prof"): fields, the weapons of a field, groups
// and their members, in that order.
std::vector<TreeRow> fields(db::Connection& conn, qint64 uebungID, One one = {});
std::vector<TreeRow> fieldWeapons(db::Connection& conn, qint64 uebungID, One one = {});
std::vector<TreeRow> groups(db::Connection& conn, qint64 uebungID, One one = {});
std::vector<TreeRow> groupMembers(db::Connection& conn, qint64 uebungID, One one = {});
// Page 7: sections, age categories and the four class-table trees.
std::vector<ListRow> sections(db::Connection& conn, One one = {});
std::vector<ListRow> ageCategories(db::Connection& conn, One one = {});
std::vector<TreeRow> compulsoryProfiles(db::Connection& conn, One one = {});
std::vector<TreeRow> compulsoryRules(db::Connection& conn, One one = {});
std::vector<TreeRow> strengthProfiles(db::Connection& conn, One one = {});
std::vector<TreeRow> strengthClasses(db::Connection& conn, One one = {});
std::vector<TreeRow> participantProfiles(db::Connection& conn, One one = {});
std::vector<TreeRow> participantClasses(db::Connection& conn, One one = {});
std::vector<TreeRow> factorProfiles(db::Connection& conn, One one = {});
std::vector<TreeRow> factorEntries(db::Connection& conn, One one = {});

} // namespace rows

// The shooter statement of a category entry of cboSchutze and a section id (0 = all sections);
// an empty statement for an entry that is none of the six.
Query shooterQuery(const QString& category, qint64 sektionID);
// The exercise statement of an entry of cboJahr: all exercises for "(Tous)" or "", else those of
// the year in the entry's last four characters.
Query exerciseQuery(const QString& yearEntry);

// The birth-date sort key of lstSchuetzen: "1" and the day number right-aligned in 15 characters.
QString birthSortKey(const db::Value& birthDate);
// Days since 30 December 1899 with the time as a fraction, rounded a half to even.
qint64 dayNumber(const QDateTime& value);
// The text of a compulsory-results rule node ("Defi") from its settingPflicht row.
QString pflichtRuleText(const db::Row& row);

} // namespace mainwindow
