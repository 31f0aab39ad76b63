#pragma once

#include "reportengine/Report.h"

#include <memory>

namespace printing {

// The single-shooter label sheet: 24 labels Label1 to Label24 at the places of the sheet's
// positions, captions empty, Arial 9.
std::unique_ptr<reportengine::Report> makeEinzelEtikette();

} // namespace printing
