#pragma once

#include "printing/StandblattRun.h"
#include "reportengine/Report.h"

#include <memory>

namespace printing {

// The Rances sheet (type 5): one page per shooter with the same block in an upper and a lower
// half, the passage limits in four boxes and the stand-sheet number as barcode.
std::unique_ptr<reportengine::Report> makeStandblattRances(const StandblattOptions& options);

// Its shooters: one, or those of a batch filter; by section, then name and first name.
std::vector<db::Row> readRancesShooters(db::Connection& conn, const StandblattOptions& options,
                                        const ShooterFilter& filter);

// The passage limits of a shooter's weapon and age category, by exercise name, then id. Prepared
// once, run per row.
class PassageLimits {
public:
    explicit PassageLimits(db::Connection& conn);
    std::vector<db::Row> rows(const db::Value& gewehrId, const db::Value& alterskatId);

private:
    db::Statement m_query;
};

// The report of a job with its rows, margins, printer and events, ready to print.
std::unique_ptr<reportengine::Report> prepareRancesSheet(StandblattJob& job);
bool printRancesSheet(StandblattJob& job);

} // namespace printing
