#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"
#include "reports/DaySelection.h"

#include <QString>
#include <vector>

namespace reports {

// A section of the run as the per-section reports list it.
struct SectionReportEntry {
    qint64 sektionID = 0;
    QString description;
    QString verein;
    QString liga;    // the section's league
    QString ligaSek; // its secondary league; "" when it has none
    int number = 0;  // running number, from 1
};
// Every section with a work row of the run whose league exists, by name (then id), numbered;
// selectedOnly: only the sections with a shooter marked for the list (rangierung.zufall 1200).
std::vector<SectionReportEntry> sectionsWithResults(db::Connection& conn, bool selectedOnly = false);
// The file name of a section's report without ".html": the 8th and 9th characters of the club
// number and the section's name, both cleaned, "Stat" for the statistics and the running number
// ("1.01.2.89.5", "Tir Sportif", 2 -> "89TirSportif2").
QString sectionReportBase(const QString& verein, const QString& description, int number, bool statistics);

// The per-section reports of a grouped evaluation, after its run for currentAuswID: one file per
// section with results, one list per exercise in the shooters' rank order, and where the exercise
// evaluates the section average, the average computed for the section with its block. With the
// profile's low-shot option the low shots are copied into the work table first. Protocol lines of
// the average go to the main window's protocol list. False when no section has results (nothing
// is written, the pane is blank). Throws ReportError or db::DbError.
bool WriteSektionsberichte(db::Connection& conn, const evaluation::AuswertungContext& ctx);

// What the day list by section changes in the per-section reports: the day in the header, only
// the results of the day of the shooters it marks (rangierung.zufall 1200) and only their sections, rank order with
// running positions or name order with an empty first column, the distinctions "CO", "CA" or
// "CO+CA", the section's own league over the average, neither courses nor low shots, and the
// participant figure of the sections left as it is.
struct SectionDayParams {
    QString dayText;
    bool rankOrder = true;
    DayRows rows; // the day's rows of the work table (alias "ra"); empty for every row
};
// The per-section reports (day == nullptr) or the day list by section.
bool WriteSectionReports(db::Connection& conn, const evaluation::AuswertungContext& ctx, const SectionDayParams* day);

} // namespace reports
