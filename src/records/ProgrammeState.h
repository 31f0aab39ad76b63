#pragma once

#include <memory>

class clsWertung;
class clsProgramm;
class clsSubProgramm;
class clsKranz;
class clsAltersstufe;

// Program-wide state of the shooting programmes and their scoring.

// The current instance of each record class: the one whose dialog is open; empty otherwise.
extern std::shared_ptr<clsWertung> gclsWertung;
extern std::shared_ptr<clsProgramm> gclsProgramm;
extern std::shared_ptr<clsSubProgramm> gclsSubProgramm;
extern std::shared_ptr<clsKranz> gclsKranz;
extern std::shared_ptr<clsAltersstufe> gclsAltersstufe;

// Back to the state of a fresh start (tests).
void resetProgrammeState();
