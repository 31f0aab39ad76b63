#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"
#include "reports/DaySelection.h"
#include "reports/ReportFrame.h"

#include <functional>

namespace evaluation {
struct RunRows;
}

namespace reports {

// The ranking list of one programme (report type 2) of the run just made for currentAuswID: the
// first exercise of the profile, one row per shooter and weapon in rank order, and, when the
// exercise evaluates the profile's section, the section-average block. Copies the results before
// translation (and, with the low-shot option, the low shots) from the result rows into the work
// table first. Written in the report frame and shown in the report pane.
// Throws ReportError or db::DbError.
void WriteEinzelrangliste(db::Connection& conn, const evaluation::AuswertungContext& ctx);

// What a day list changes in the single-programme list: the day in the header, only the results
// of the day of the shooters it marks (rangierung.zufall 1200), rank order with running positions or name order with an
// empty first column, the distinctions "CO", "CA", "CO+CA" or "-" where the exercise evaluates
// them, and neither courses nor low shots.
struct DayListParams {
    QString dayText;       // the chosen day as shown, or "(Tous)"
    bool rankOrder = true; // "Tri grade"
    // Marks the day's shooters; called after the values before translation are copied and before
    // the rows are read.
    std::function<void()> markDay;
    // The day's rows of the work table (alias "ra"), with its values; empty for every row.
    DayRows rows;
};
// The single-programme list, as the ranking list of type 2 (day == nullptr) or as a day list.
void WriteSingleProgrammeList(db::Connection& conn, const evaluation::AuswertungContext& ctx, const DayListParams* day,
                              const evaluation::RunRows* run = nullptr);

// The calculation line of the section-average block: "Calcul: " and the compulsory-results
// profiles (or, in the strength-class kind, the strength-class profiles) of the profile's
// exercises joined by ", "; "Calcul" alone when there is none.
QString calculationLine(db::Connection& conn, int auswID, bool strengthClasses);

// Copies the result before translation (punkte.oldwert) into every work row of the same shooter
// and exercise. Of a shooter's several result rows in an exercise the first stored one (lowest
// punktID) gives the value, so the copy never depends on the order the database reads them in.
// The run that wrote the work rows, when given, tells in which exercises no result row holds such
// a value: where that holds for every work row, the result rows are not searched for one.
void CopyOldwert(db::Connection& conn, const evaluation::RunRows* run = nullptr);
// Copies the low shot stored with a shooter's result (punkte.tiefschuss) into his work rows of the
// profile's exercises; of several result rows the first stored one gives the value.
void CopyTiefschuss(db::Connection& conn, int auswID);

// The section-average block under a single-programme list: the spacer row, the title cell, the
// heads and the section's figures in one row.
struct SectionAverageBlock {
    QString spacerCell;   // the cell of the row before the block
    QString title;        // the title cell, a whole line
    bool sk = false;      // strength classes: the first column shows the class
    QString minimumLabel; // the head of the minimum of compulsory results
    // The class (sk) or the registered shooters, and the exercise row's figures.
    db::Value first, anzschuetzen, anzmin, anzPflicht, sumPflicht, sumNoPflicht, proNoPflicht, sektion;
};
void WriteSectionAverageBlock(ReportFile& file, const SectionAverageBlock& block);

// The section-average block under an exercise of a section's report: the exercise row as the
// computation left it, with the section's first registration row (without one the registrations
// cell stays empty). `tail` (HTML) follows the league in the title cell.
void WriteSectionReportAverage(ReportFile& file, db::Connection& conn, qint64 sektionID, qint64 uebungID, bool sk,
                               const QString& league, const QString& tail);

} // namespace reports
