#pragma once

#include <memory>

class clsSektion;
class clsFaktor;
class clsSubFaktor;
class clsProfilPflicht;
class clsSubDurchschnitt;
class clsDurchschnitt;
class clsMinPflicht;
class clsSK;
class clsSubSK;
class clsSKSpez;
class clsSKSubSpez;

// Program-wide state of the sections, compulsory results and class tables.

// The current instance of each record class: the one whose dialog is open; empty otherwise.
extern std::shared_ptr<clsSektion> gclsSektion;
extern std::shared_ptr<clsFaktor> gclsFaktor;
extern std::shared_ptr<clsSubFaktor> gclsSubFaktor;
extern std::shared_ptr<clsProfilPflicht> gclsProfilPflicht;
extern std::shared_ptr<clsSubDurchschnitt> gclsSubDurchschnitt;
extern std::shared_ptr<clsDurchschnitt> gclsDurchschnitt;
extern std::shared_ptr<clsMinPflicht> gclsMinPflicht;
extern std::shared_ptr<clsSK> gclsSK;
extern std::shared_ptr<clsSubSK> gclsSubSK;
extern std::shared_ptr<clsSKSpez> gclsSKSpez;
extern std::shared_ptr<clsSKSubSpez> gclsSKSubSpez;

// Back to the state of a fresh start (tests).
void resetSectionState();
