#pragma once

#include "platform/com/Com.h"

#include <QString>

namespace sarvik2 {
class IQnDesign;
}

// The host loads Sarvik2 as any client would: it registers the library file and creates the
// designer object through the registry by its programmatic id.
namespace designerhost {

// SARVIK2_LIBRARY when set, else libsarvik2.so in the library folder beside the program's
// (build/lib for build/bin).
QString libraryPath();

// Runs the library's own registration; false with a sentence saying what failed.
bool registerLibrary(const QString& path, QString* failure);

// The designer object by "ZkQuillonDesigner.Sarvik2"; a failure says what failed.
com::HRESULT createDesigner(sarvik2::IQnDesign** designer, QString* failure);

} // namespace designerhost
