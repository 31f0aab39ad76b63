#include "app/AppState.h"

std::shared_ptr<db::Connection> gConnection;
QString gDBPath;
bool gAblageordnerCancelled = false;
bool gShowSplash = false;

void resetAppState()
{
    gConnection.reset();
    gDBPath.clear();
    gAblageordnerCancelled = false;
    gShowSplash = false;
}
