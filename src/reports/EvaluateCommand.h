#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <functional>
#include <vector>

class frmmirel;

// The Evaluate command of the main window ("&Evaluer", F6, and the tool-bar button "Auswertung"):
// archives the previous reports, checks the profile selected in the evaluation tree, runs the
// evaluation and exactly one report writer chosen by the profile's report type, logs the success
// line and archives the new reports.
namespace reports {

// The report types as the profile editor offers them.
struct ReportType {
    int code;
    QString text;
};
const std::vector<ReportType>& reportTypes();
// The profile editor's text of a report type; "" for an unknown one.
QString reportTypeText(int code);

// The command; true when the report was written and the run logged its success line. runMade,
// when given, tells whether the run was made and its report written (also when the run logged
// protocol lines): false after every refusal, so a caller knows whether the work tables hold it.
// insideRun, when given, runs once the report is written, inside the run's transaction: what it
// reads of the work tables is this run's, whatever another station evaluates after it; when it
// throws, nothing of the run stays and the failure is told.
bool Evaluate(frmmirel& w, bool* runMade = nullptr, const std::function<void(db::Connection&)>& insideRun = {});
// The menu entry's handler.
void mnuAuswAuswerten_Click(frmmirel& w);

// The refusal of a profile another station deleted since the tree was loaded.
inline const QString kProfileGone = QStringLiteral("Ce profil d'évaluation n'existe plus: une autre station l'a supprimé.");

// Copies every file of the Reports folder into Archiv (same name, replacing), creating what is
// missing of the storage folder, Reports and Archiv first. "" when done, else what failed: a file
// that could not be copied is left where it was.
QString ArchiveReports();
// Deletes every file of the Reports folder. "" when done, else what failed.
QString EmptyReports();

// The reports a run replaces stay in Reports until the run has written its own, so a run that
// fails or is killed leaves the last reports there (they are in Archiv already). A report written
// anew is a new file under its name (written beside it and renamed over it).
struct HeldReport {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
};
// The files of Reports as they are now.
std::vector<HeldReport> HoldReports();
// Deletes the held files that are still the same, i.e. that the run did not write anew. "" when
// done, else what failed.
QString DropHeldReports(const std::vector<HeldReport>& held);
// The report list read again, the report chosen in it staying chosen.
void reloadReportList(frmmirel& w);

} // namespace reports
