/*
 * Holds the five shared pointers to the current programme and scoring records. Resetting them
 * drops only these references, so an instance that is still held elsewhere lives on.
 */
#include "records/ProgrammeState.h"

#include "records/clsAltersstufe.h"
#include "records/clsKranz.h"
#include "records/clsProgramm.h"
#include "records/clsSubProgramm.h"
#include "records/clsWertung.h"

std::shared_ptr<clsWertung> gclsWertung;
std::shared_ptr<clsProgramm> gclsProgramm;
std::shared_ptr<clsSubProgramm> gclsSubProgramm;
std::shared_ptr<clsKranz> gclsKranz;
std::shared_ptr<clsAltersstufe> gclsAltersstufe;

void resetProgrammeState()
{
    gclsWertung.reset();
    gclsProgramm.reset();
    gclsSubProgramm.reset();
    gclsKranz.reset();
    gclsAltersstufe.reset();
}
