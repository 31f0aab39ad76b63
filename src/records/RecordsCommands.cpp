#include "records/RecordsCommands.h"

#include "app/AppState.h"
#include "mainwindow/Lend.h"
#include "mainwindow/frmmirel.h"
#include "records/ExerciseCommands.h"
#include "records/GroupCommands.h"
#include "records/AuswertungCommands.h"
#include "records/ProgrammeCommands.h"
#include "records/SectionCommands.h"
#include "records/ShooterCommands.h"
#include "records/WeaponCommands.h"
#include "records/clsAltersstufe.h"
#include "records/clsKranz.h"
#include "records/frmSaveKranz.h"
#include "records/frmSchemaAlter.h"
#include "records/frmHelfer.h"
#include "records/frmKonvert.h"
#include "records/frmSektionMerge.h"
#include "records/frmUserMerge.h"
#include "records/frmZusammen.h"
#include "records/frmInfoAlter.h"

namespace {

void registerProgrammeCommands(frmmirel& w)
{
    w.setCommand(QStringLiteral("mnuWertungAdd"), mnuWertungAdd_Click);
    w.setCommand(QStringLiteral("mnuWertungEdit"), mnuWertungEdit_Click);
    w.setCommand(QStringLiteral("mnuWertungDel"), mnuWertungDel_Click);
    w.setCommand(QStringLiteral("mnuProgAdd"), mnuProgAdd_Click);
    w.setCommand(QStringLiteral("mnuProgEdit"), mnuProgEdit_Click);
    w.setCommand(QStringLiteral("mnuProgDel"), mnuProgDel_Click);
    w.setCommand(QStringLiteral("mnuProgAddWert"), mnuProgAddWert_Click);
}

// frmInfoAlter, lent to the core while the main window lives.
class RecountWindowOpener : public RecountWindow {
public:
    void recount(qint64 year) override { showRecountWindow(year); }
};

void registerAgeRecountWindow(frmmirel& w)
{
    mainwindow::lendWhileWindowLives<RecountWindowOpener>(w, gRecountWindow);
}

// Age categories, their schemes and the named crown-limit sets.
void registerAgeCommands(frmmirel& w)
{
    registerAgeCategoryCommands(w);
    registerAgeSchemeCommands(w);
    registerCrownSetCommands(w);
}

// The shooter tools, the merges of shooters, sections and exercises, and the conversion of an exercise.
void registerMergeAndToolCommands(frmmirel& w)
{
    registerSectionMergeCommands(w);
    registerShooterToolCommands(w);
    registerUserMergeCommands(w);
}

} // namespace

void registerRecordsCommands(frmmirel& w)
{
    registerProgrammeCommands(w);
    registerSectionCommands(w);
    registerCrownCommands(w);
    registerAgeCommands(w);
    registerAuswertungCommands(w);
    registerAgeRecountWindow(w);
    registerWeaponCommands(w);
    registerShooterCommands(w);
    registerExerciseCommands(w);
    registerMergeAndToolCommands(w);
    registerGroupCommands(w);
}
