#pragma once

#include <QString>
#include <memory>

namespace db {
class Connection;
}

// Program-wide state of the exchange files.

// The exchange file that the complete import hands to an import window.
extern QString gImportDatei;
// The main records that the last exchange window wrote or imported (shooters of a shooter file,
// results of a programme file); 0 after its Cancel. The complete export and import read it.
extern int gAnzDatensaetze;

// The connection to the parameter database while the online window is open.
extern std::shared_ptr<db::Connection> gOnlineConnection;

// Back to the state of a fresh start (tests).
void resetExchangeState();
