#pragma once

#include <memory>

class clsFeld;
class clsFelddef;
class clsGruppe;
class clsGruppendef;

// The current instances of the group-competition record classes while their editors are open.
extern std::shared_ptr<clsFeld> gclsFeld;
extern std::shared_ptr<clsFelddef> gclsFelddef;
extern std::shared_ptr<clsGruppe> gclsGruppe;
extern std::shared_ptr<clsGruppendef> gclsGruppendef;

void resetGroupState();
