#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"
#include "reports/ReportFrame.h"

#include <QString>
#include <optional>
#include <vector>

// The evaluation statistics report: the distinctions reached per exercise, weapon category and
// weapon with their quotas and result bands, the participants by age category and section, per
// weapon, the cartridges used and, for the group types, the number of groups. Every block works on
// one scope, so a caller that narrows the report (a section, a run) changes the scope only.
namespace reports {

// The report's own texts.
struct StatisticsTexts {
    QString crowns = QStringLiteral("Distinctions couronnes");
    QString cards = QStringLiteral("Distinctions cartes:");
    QString specialCards = QStringLiteral("Distinction cartes spéciales");
    QString crownQuota = QStringLiteral(" Quote de Distinction: ");
    QString cardQuota = QStringLiteral(" Quote de distinction: ");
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
};
// The scope of the run just made for currentAuswID.
StatisticsScope statisticsScope(db::Connection& conn, const evaluation::AuswertungContext& ctx);

// 100 / n x k as "0.00"; n = 0 counts as 1.
QString quotaText(qint64 k, qint64 n);
// The band of a result among limits in descending order: limit <= result < the previous limit,
// the first band open upwards; a missing limit has no band. -1 when the result is in none.
int bandOf(double result, const std::vector<std::optional<double>>& limits);
// The groups of the scope: for type 0 the groups with a result in the fields of the profile's
// exercises, for type 4 the distinct group names of the multi-programme group ranking; 0 otherwise.
qint64 groupCount(db::Connection& conn, const StatisticsScope& scope);

// The distinction sections (crowns, cards, special cards outside field shooting), each followed by
// its spacer rows.
void writeDistinctions(ReportFile& file, db::Connection& conn, const StatisticsScope& scope);
// The participation, weapons and cartridges blocks, and the groups for the group types.
void writeParticipation(ReportFile& file, db::Connection& conn, const StatisticsScope& scope);

// The whole report for the run just made. False, without a file, when the run has no result rows
// (the person is told). Throws ReportError or db::DbError.
bool WriteStatistik(db::Connection& conn, const evaluation::AuswertungContext& ctx);

} // namespace reports
