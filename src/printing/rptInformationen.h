#pragma once

#include "reportengine/Report.h"

#include <QStringList>
#include <memory>

namespace printing {

// The information list: the protocol lines under a page header with title, date and time of
// printing, and a footer with the page number.
std::unique_ptr<reportengine::Report> makeInformationen();

// Prints the protocol lines through the printer dialog; a cancel prints nothing, a failure is
// told. Nothing of the report outlives the call.
void printInformationen(const QStringList& lines);

} // namespace printing
