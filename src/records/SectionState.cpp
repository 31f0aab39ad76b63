/*
 * Defines the shared pointers through which the record editors for sections, compulsory results
 * and class tables are reached, all empty at program start.
 */
#include "records/SectionState.h"

#include "records/clsDurchschnitt.h"
#include "records/clsFaktor.h"
#include "records/clsProfilPflicht.h"
#include "records/clsSK.h"
#include "records/clsSKSpez.h"
#include "records/clsSektion.h"
#include "records/clsSubDurchschnitt.h"

std::shared_ptr<clsSektion> gclsSektion;
std::shared_ptr<clsFaktor> gclsFaktor;
std::shared_ptr<clsSubFaktor> gclsSubFaktor;
std::shared_ptr<clsProfilPflicht> gclsProfilPflicht;
std::shared_ptr<clsSubDurchschnitt> gclsSubDurchschnitt;
std::shared_ptr<clsDurchschnitt> gclsDurchschnitt;
std::shared_ptr<clsMinPflicht> gclsMinPflicht;
std::shared_ptr<clsSK> gclsSK;
std::shared_ptr<clsSubSK> gclsSubSK;
std::shared_ptr<clsSKSpez> gclsSKSpez;
std::shared_ptr<clsSKSubSpez> gclsSKSubSpez;

// Drops only the references held here; a record that someone else still holds lives on. A pointer
// added above needs its line here too, or it would carry over into the next test.
void resetSectionState()
{
    gclsSektion.reset();
    gclsFaktor.reset();
    gclsSubFaktor.reset();
    gclsProfilPflicht.reset();
    gclsSubDurchschnitt.reset();
    gclsDurchschnitt.reset();
    gclsMinPflicht.reset();
    gclsSK.reset();
    gclsSubSK.reset();
    gclsSKSpez.reset();
    gclsSKSubSpez.reset();
}
