#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"
#include "reports/ReportFrame.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

// The evaluation statistics report: the distinctions reached per exercise, weapon category and
// weapon with their quotas and result bands, the participants by age category and section, per
// weapon, the cartridges used and, for the group types, the number of groups. Every block works on
// one scope, so a caller that narrows the report (a section, a run key) changes the scope only;
// the per-section statistics and the day lists write the same blocks with their own texts.
namespace reports {

// The report's own texts; the per-section statistics have their own set.
struct StatisticsTexts {
    QString crowns = QStringLiteral("Distinctions couronnes");
    QString cards = QStringLiteral("Distinctions cartes:");
    QString specialCards = QStringLiteral("Distinction cartes spéciales");
    QString crownQuota = QStringLiteral(" Quote de Distinction: ");
    QString cardQuota = QStringLiteral(" Quote de distinction: ");
    QString with = QStringLiteral("mit"); // before a band's limit
    QString outsideBands = QStringLiteral("hors des tranches de points");
    QString statistics = QStringLiteral("Statistique:");
    QString women = QStringLiteral("Dames=");
    QString shooters = QStringLiteral("Total de tireurs");
    QString programmeCartridges = QStringLiteral("Total munitions utilisées par programme de tir");
    QString trialCartridges = QStringLiteral("Total munitions utilisées pour coups d'essai");
    QString allCartridges = QStringLiteral("Total des munitions utilisées");
    QString groups = QStringLiteral("Total des groupes");
    QString allSections = QStringLiteral("(Tous)");
};

struct StatisticsExercise {
    int uebungID = 0;
    QString description;
    db::Value datum;
    int progID = 0;
};

// What the report covers.
struct StatisticsScope {
    int auswID = 0;
    int report = 0;             // the report type: groups are counted for 0 and 4
    bool fieldShooting = false; // no special cards
    std::vector<StatisticsExercise> exercises; // the profile's, each once, by description
    StatisticsTexts texts;
    // Only the rows of this section's shooters, in every count but the groups'; the section rows
    // of the participation are then the section's own. Every section when empty.
    std::optional<qint64> sektionID;
    // A further condition on the work table's rows, on the alias "ra" (e.g. "ra.zufall = ?"),
    // with its values, bound in order; every count but the groups' takes only these rows.
    QString rowCondition;
    db::Params rowValues;
    // Each exercise's table of the distinction sections closed after its categories (the
    // statistics report leaves them open).
    bool closeExerciseTables = false;
    // The special cards' section (outside field shooting); the day lists have none.
    bool specialCards = true;
    // The exercise's heading as a cell of its own followed by an empty grey cell over the other
    // eight columns (the day lists), instead of one cell over all nine.
    bool splitExerciseHeading = false;
};
// The scope of the run just made for currentAuswID.
StatisticsScope statisticsScope(db::Connection& conn, const evaluation::AuswertungContext& ctx);

// Everything the blocks count, read in a few queries: for the scope as a whole, or, perSection,
// with every row's section kept, so a writer of one file per section reads once for all its
// files and hands each file the scope with its section.
struct StatisticsData {
    struct Result {
        int uebungID = 0;
        int gewehrID = 0;
        std::optional<int> kategorieID; // the category of its weapon, when shooter, weapon and category exist
        std::optional<double> resultat; // its points, which the limits apply to
        bool flag[3] = {false, false, false}; // kranz, karte, akarte
        std::optional<qint64> sektionID;
    };
    struct Category { // a weapon category of an exercise's rows, by the rows' text
        int uebungID = 0;
        std::optional<qint64> sektionID;
        QString text;
        int kategorieID = 0;
    };
    struct Weapon {
        int gewehrID = 0;
        QString description;
    };
    struct Limit { // a limit row of a programme: weapon category, the three limits, the age category
        int kategorieID = 0;
        std::optional<double> limit[3];
        QString kurz;
    };
    struct Participant { // a row with a result above 0
        int uebungID = 0;
        std::optional<qint64> userID;
        std::optional<size_t> age; // index into the age categories
        bool woman = false;
        std::optional<qint64> sektionID;
    };
    struct Sum { // a weapon's shooters, an ammunition's cartridges
        std::optional<qint64> sektionID;
        QString description;
        db::Value kaliber;
        double value = 0;
    };
    bool perSection = false;
    std::vector<Result> results;
    std::vector<Category> categories;                    // by text, then id
    std::map<QString, std::vector<Weapon>> weaponsOf;    // by the category text; by description
    std::map<int, std::vector<Limit>> limitsOf;          // by programme; by the age category's name
    std::vector<int> alterIDs;                           // the age categories by id
    QStringList kurz;
    std::vector<std::pair<qint64, QString>> sections;    // by description
    std::vector<Participant> participants;
    std::vector<Sum> weapons, programmeCartridges, trialCartridges; // by description
    // The shooters of the weapons' rows, each once (per section when kept).
    std::vector<std::pair<std::optional<qint64>, qint64>> weaponShooters; // section, shooter
};
StatisticsData loadStatisticsData(db::Connection& conn, const StatisticsScope& scope, bool perSection);

// 100 / n x k as "0.00"; n = 0 counts as 1.
QString quotaText(qint64 k, qint64 n);
// The band of a result among limits in descending order: limit <= result < the previous limit,
// the first band open upwards; a missing limit has no band. -1 when the result is in none.
int bandOf(double result, const std::vector<std::optional<double>>& limits);
// The groups of the scope: for type 0 the groups with a result in the fields of the profile's
// exercises, for type 4 the distinct group names of the multi-programme group ranking; 0 otherwise.
// Neither the section nor the row condition narrows it.
qint64 groupCount(db::Connection& conn, const StatisticsScope& scope);

// The head of a statistics page's content: the opened table, the description, a rule and a spacer.
void contentStart(ReportFile& file, const QString& description);

// The distinction sections (crowns, cards, special cards outside field shooting), each followed by
// its spacer rows.
void writeDistinctions(ReportFile& file, db::Connection& conn, const StatisticsScope& scope);
void writeDistinctions(ReportFile& file, const StatisticsScope& scope, const StatisticsData& data);
// The participation, weapons and cartridges blocks, and the groups for the group types.
void writeParticipation(ReportFile& file, db::Connection& conn, const StatisticsScope& scope);
void writeParticipation(ReportFile& file, db::Connection& conn, const StatisticsScope& scope,
                        const StatisticsData& data);

// The whole report for the run just made. False, without a file, when the run has no result rows
// (the person is told). Throws ReportError or db::DbError.
bool WriteStatistik(db::Connection& conn, const evaluation::AuswertungContext& ctx);

} // namespace reports
