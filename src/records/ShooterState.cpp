#include "records/ShooterState.h"

bool gForceRecount = false;

void resetShooterState()
{
    gForceRecount = false;
}
