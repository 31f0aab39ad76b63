#pragma once

#include <memory>

namespace reportengine {
class Report;
}

namespace designerhost {

// The report the host shows: a page header, a detail of five shooters with their points and a
// barcode, and a page footer, on A4 with 1 cm margins.
std::unique_ptr<reportengine::Report> makeSampleReport();

} // namespace designerhost
