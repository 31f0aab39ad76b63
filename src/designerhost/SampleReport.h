#pragma once

#include <memory>
#include <vector>

namespace reportengine {
class Report;
}

namespace designerhost {

class HostKeptControl;

// The report the host shows: a page header, a detail of five shooters with their points and a
// barcode, and a page footer, on A4 with 1 cm margins.
std::unique_ptr<reportengine::Report> makeSampleReport();

// The sample report's controls the host keeps, one of each kind beside the engine's DAO data
// control: an RDO, an OLE DB and an XML data control, and a frame with three panes. Each is one
// reference for the caller.
std::vector<HostKeptControl*> makeSampleKeptControls();

} // namespace designerhost
