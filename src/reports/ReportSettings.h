#pragma once

#include <QString>

// Keys of the organisation settings that every HTML report shows in its title (section
// "Settings"). The base of the storage folder and the logo are the application core's keys.
namespace setting {

inline const QString Lizenznehmer = QStringLiteral("Lizenznehmer"); // the organiser's name
inline const QString Adresse = QStringLiteral("Adresse");           // the organiser's address
inline const QString Ort = QStringLiteral("Ort");                   // the organiser's place

} // namespace setting
