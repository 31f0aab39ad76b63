/*
 * Defines the program-wide variables of the application core and puts them back to their starting
 * values.
 */
#include "app/AppState.h"

#include <QTimer>

std::shared_ptr<db::Connection> gConnection;
QString gDBPath;
bool gAblageordnerCancelled = false;
bool gShowSplash = false;
bool gStationJoined = false;
std::unique_ptr<QTimer> gStationTimer;
std::set<std::pair<qint64, qint64>> gHeldSheets;
DatabaseWindow* gDatabaseWindow = nullptr;
RecountWindow* gRecountWindow = nullptr;
int gVorlageTyp = -1;
QString gVorlageDatei;
bool gNeuOK = false;

void resetAppState()
{
    gStationTimer.reset();
    gStationJoined = false;
    gHeldSheets.clear();
    // Drops only this reference: another holder keeps the connection open. Unlike CloseConnection,
    // nothing here takes the station out of the station list.
    gConnection.reset();
    gDBPath.clear();
    gAblageordnerCancelled = false;
    gShowSplash = false;
    gDatabaseWindow = nullptr;
    gRecountWindow = nullptr;
    gVorlageTyp = -1;
    gVorlageDatei.clear();
    gNeuOK = false;
}
