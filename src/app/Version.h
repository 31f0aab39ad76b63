#pragma once

#include <QString>

// What the program says about itself.
namespace version {

inline constexpr int kMajor = 1;
inline constexpr int kMinor = 0;
inline constexpr int kRevision = 771;

// "Version 1.0.771"
inline QString text()
{
    return QStringLiteral("Version %1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision);
}

inline const QString kFileDescription = QStringLiteral("Software tireur");
// The main window's caption while no database is open.
inline const QString kCaptionNoDB = QStringLiteral("Vantrel 1.0 - [Version Access]");

} // namespace version
