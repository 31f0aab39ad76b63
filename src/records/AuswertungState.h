#pragma once

#include <memory>

class clsAuswertung;
class clsSubAuswertung;
class clsRang;

// Program-wide state of the evaluation profiles: the instance of each record class whose dialog
// is open; empty otherwise.
extern std::shared_ptr<clsAuswertung> gclsAuswertung;
extern std::shared_ptr<clsSubAuswertung> gclsSubAuswertung;
extern std::shared_ptr<clsRang> gclsRang;

// Back to the state of a fresh start (tests).
void resetAuswertungState();
