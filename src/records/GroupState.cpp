/*
 * Holds the four shared pointers to the current group records; the reset drops these references,
 * nothing more.
 */
#include "records/GroupState.h"

#include "records/clsFeld.h"
#include "records/clsGruppe.h"

std::shared_ptr<clsFeld> gclsFeld;
std::shared_ptr<clsFelddef> gclsFelddef;
std::shared_ptr<clsGruppe> gclsGruppe;
std::shared_ptr<clsGruppendef> gclsGruppendef;

void resetGroupState()
{
    gclsFeld.reset();
    gclsFelddef.reset();
    gclsGruppe.reset();
    gclsGruppendef.reset();
}
