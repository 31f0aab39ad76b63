#pragma once

#include "printing/StandblattRun.h"
#include "reportengine/Report.h"

#include <memory>

namespace printing {

// The blank two-part stand sheet (types 0 and 1): the shooter's text on both halves, the limit
// list of the exercises open to multiple entry, the card and crown boxes and the barcodes.
std::unique_ptr<reportengine::Report> makeStandblatt();
// The limit list of one shooter: each row in a left and a right column.
std::unique_ptr<reportengine::Report> makeProgramme();

// The crown and card limits of a shooter row (`kategorieID`, `alterID`, `typ`): the rows of the
// exercises open to multiple entry for his weapon's category and age category, and for his age
// category and the weapon category named like his type; by exercise name, then id. Prepared once,
// run per row.
class CrownLimits {
public:
    explicit CrownLimits(db::Connection& conn);
    std::vector<db::Row> rows(const db::Value& kategorieId, const db::Value& alterId, const db::Value& typ);

private:
    db::Statement m_query;
};

// Prints the blank sheets of a job.
// The report of a job with its rows, margins, printer and events, ready to print.
std::unique_ptr<reportengine::Report> prepareBlankSheet(StandblattJob& job);
bool printBlankSheet(StandblattJob& job);

} // namespace printing
