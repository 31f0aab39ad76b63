#pragma once

class frmmirel;

// The grouped evaluation ("Evaluation &groupée"): the selected profile ranked as one programme
// (report type 2) while gruppiertMode is on, then reported section by section (or as statistics
// per section) by the per-section writers, in one write transaction with the run.
namespace reports {

// The command; true when the reports were written and the run logged its success line.
bool EvaluateGrouped(frmmirel& w);
// The menu entry's handler.
void mnuAuswGruppiert_Click(frmmirel& w);

} // namespace reports
