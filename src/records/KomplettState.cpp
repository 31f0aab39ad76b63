/*
 * Holds the complete transfer's two settings, starting as false and 0.
 */
#include "records/KomplettState.h"

bool gKomplettMode = false;
long gZielUebungID = 0;

void resetKomplettState()
{
    gKomplettMode = false;
    gZielUebungID = 0;
}
