/*
 * Holds the global award values and the button table; resetEntryState() must restore the same
 * starting values as the definitions here.
 */
#include "entry/EntryState.h"

qint32 gAnzKranz = 0;
qint32 gAnzKarte = 0;
qint32 gAnzAKarte = 0;
QString gAuszeichnungResultat;
bool gAuszeichnungOK = true;
std::map<QString, std::function<void(entry::frmMStandblatt&)>> gMultipleEntryCommands;

void resetEntryState()
{
    gAnzKranz = 0;
    gAnzKarte = 0;
    gAnzAKarte = 0;
    gAuszeichnungResultat.clear();
    gAuszeichnungOK = true;
    gMultipleEntryCommands.clear();
}
