/*
 * Defines the program-wide state that the shooter, weapon and ammunition dialogs share, and puts
 * it back to its start values on request.
 */
#include "records/ShooterState.h"

#include "records/clsGewehr.h"
#include "records/clsMunition.h"
#include "records/clsUser.h"
#include "records/clsZugelassen.h"

bool gForceRecount = false;
std::shared_ptr<clsGewehr> gclsGewehr;
std::shared_ptr<clsMunition> gclsMunition;
std::shared_ptr<clsZugelassen> gclsZugelassen;
std::shared_ptr<clsUser> gclsUser;
bool gStammsektionUebernommen = false;
bool gEditAusSuche = false;
NewSectionDialog* gNewSectionDialog = nullptr;

// A global added above needs its line here too, or a test would inherit the value left by the one
// before.
void resetShooterState()
{
    gForceRecount = false;
    gclsGewehr.reset();
    gclsMunition.reset();
    gclsZugelassen.reset();
    gclsUser.reset();
    gStammsektionUebernommen = false;
    gEditAusSuche = false;
    gNewSectionDialog = nullptr;
}
