#include "records/ShooterState.h"

#include "records/clsGewehr.h"
#include "records/clsMunition.h"
#include "records/clsZugelassen.h"

bool gForceRecount = false;
std::shared_ptr<clsGewehr> gclsGewehr;
std::shared_ptr<clsMunition> gclsMunition;
std::shared_ptr<clsZugelassen> gclsZugelassen;

void resetShooterState()
{
    gForceRecount = false;
    gclsGewehr.reset();
    gclsMunition.reset();
    gclsZugelassen.reset();
}
