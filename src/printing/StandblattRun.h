#pragma once

#include "evaluation/RunHost.h"
#include "platform/db/Connection.h"
#include "printing/StandblattOptions.h"

#include <functional>
#include <vector>

namespace printing {

// What a stand-sheet run needs of the main window: its protocol list and its view switch.
class StandblattHost : public evaluation::Protocol {
public:
    virtual void showEvaluationPage() = 0;
};

// What a sheet layout gets from the run: the options, the shooters chosen and their rows (the
// shooter query, read in the run's transaction, with `sPrint` and `AHVNR` filled in).
struct StandblattJob {
    db::Connection& conn;
    const StandblattOptions& options;
    const ShooterFilter& filter;
    std::vector<db::Row> rows;
};

// A sheet layout prints a job; true when something was printed. Its failures are exceptions.
using SheetLayout = std::function<bool(StandblattJob&)>;
// The rows of a sheet that reads shooters its own way; read inside the run's transaction.
using SheetRows = std::function<std::vector<db::Row>(db::Connection&, const StandblattOptions&, const ShooterFilter&)>;
// The layouts of the sheet types (0 to 5) register here; without `rows` a layout gets the shooter
// query's rows.
void setSheetLayout(int sheetType, SheetLayout layout, SheetRows rows = {});

enum class RunOutcome { Refused, NothingPrinted, Printed };

// The stand-sheet print run of both dialogs: margin check, options stored, group names, the
// label table, marks and the shooter rows in one transaction, the age check of a batch, then the
// layout of the sheet type.
RunOutcome runStandblatt(db::Connection& conn, const StandblattOptions& options, const ShooterFilter& filter,
                         StandblattHost& host);

// Group names of an exercise into `schuetzen.gruppenEt` (a blank for everyone else; the lowest
// `gruppenid` for a member of several groups) and `copies` rows in `etikette`. The label
// printouts use it too; the caller holds the transaction.
void prepareLabelWork(db::Connection& conn, int uebungId, int copies = 1);

// The shooter query and its bound values.
struct ShooterQuery {
    QString sql;
    db::Params params;
};
ShooterQuery shooterQuery(const ShooterFilter& filter);
// The condition on `schuetzen` of a filter ("" when none) and its values.
ShooterQuery shooterCondition(const ShooterFilter& filter);
// Runs the shooter query and fills in `sPrint` and `AHVNR`.
std::vector<db::Row> readShooters(db::Connection& conn, const StandblattOptions& options, const ShooterFilter& filter);

} // namespace printing
