#include "app/AppState.h"

std::shared_ptr<db::Connection> gConnection;
QString gDBPath;

void resetAppState()
{
    gConnection.reset();
    gDBPath.clear();
}
