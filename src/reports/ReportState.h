#pragma once

#include "evaluation/AuswertungContext.h"
#include "evaluation/WorkTablesMark.h"
#include "platform/db/Connection.h"

#include <QString>
#include <functional>

// Program-wide state of the ranking lists and the evaluation command.

// True only while the day-list window runs the Evaluate command: no press-file question then.
extern bool fromTagesliste;

// The press-file dialog (frmPresse), lent by the printing and shown modally. While there is none
// the question that leads to it is not asked. `run` marks the work tables as the run just made
// left them: the dialog composes only while they still hold that run.
class PressDialog {
public:
    virtual ~PressDialog() = default;
    virtual void showPresse(const evaluation::WorkTablesMark& run) = 0;
};
extern PressDialog* gPressDialog;

// The grouped evaluation's writers, one report (or statistics) per section of the run just made;
// false when there was nothing to report (the person has been told). They default to the reports'
// own writers; while there are none, the grouped evaluation refuses.
class SectionReportWriters {
public:
    virtual ~SectionReportWriters() = default;
    virtual bool writeSektionsberichte(db::Connection& conn, const evaluation::AuswertungContext& ctx) = 0;
    virtual bool writeSektionsstatistik(db::Connection& conn, const evaluation::AuswertungContext& ctx) = 0;
};
extern SectionReportWriters* gSectionReportWriters;

// The federation report's settings as its dialog (frmSSV) last confirmed them: confirmed at all,
// the canton as typed, and the remark ready for the report (escaped, "<BR>" per line break).
extern bool ssvOK;
extern QString ssvKanton;
extern QString ssvBemerkung;

// The batch printing of the report list: how one report is printed (empty: on the default
// printer, without a dialog), the pause between two reports, and the batch under way (a pause
// that belongs to an earlier batch does nothing when it ends).
namespace browser {
class ReportPane;
}
struct BatchPrintState {
    std::function<bool(browser::ReportPane& pane, QString& error)> print;
    int pauseMs = 1000;
    int generation = 0;
    bool pausePending = false;
};
extern BatchPrintState gBatchPrint;

// Back to the state of a fresh start (tests).
void resetReportState();
