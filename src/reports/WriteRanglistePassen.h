#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"

#include <QString>
#include <vector>

namespace reports {

// The widths of the passage list: 45 pixels per passage column besides 410, and the columns.
struct PassenLayout {
    int width = 0;
    int columns = 0;
};
PassenLayout passenLayout(int passages);

// A passage of the report exercise's programme.
struct Passage {
    int subID = 0;
    QString description;
};
// The kind of a passage: its description without the first three characters ("P1 Probe" ->
// "Probe").
QString passageKind(const QString& description);
// Consecutive passages of one kind, in passage order; a kind that comes back after another starts
// a run of its own.
struct PassageRun {
    QString kind;
    std::vector<int> subIDs;
};
std::vector<PassageRun> passageRuns(const std::vector<Passage>& passages);

// The message of a passage description too short to name a kind.
extern const QString kShortPassageMessage;

// The ranking list with passage columns (report type 7) of the run just made for currentAuswID:
// the profile's first exercise (lowest subID), one row per ranked shooter and weapon with his
// group, his points per passage (each under its own head), distinctions and result (with the
// value before translation), and with the detailed option the best three of each run of passages
// of one kind. Copies the values before translation into the work table first.
// False when a passage description is too short for the detailed block (the person has been told,
// no file is written). Throws ReportError or db::DbError.
bool WriteRanglistePassen(db::Connection& conn, const evaluation::AuswertungContext& ctx);

} // namespace reports
