#pragma once

#include <QString>

// Keys of the settings that the application core and the main window read and write (section
// "Settings"). QSettings keys are case-sensitive: always use these constants.
namespace setting {

// Position and size of the main window in twips.
inline const QString Left = QStringLiteral("Left");
inline const QString Top = QStringLiteral("Top");
inline const QString Height = QStringLiteral("Height");
inline const QString Width = QStringLiteral("Width");
// The main window's state when it was closed: "2" maximised, "0" not (its WindowState). A frame that
// fills the screen may be a window sized so by hand; the frame alone does not tell.
inline const QString WindowState = QStringLiteral("WindowState");
// Folder of the last opened or created database, with its final "/".
inline const QString LastPathDB = QStringLiteral("LastPathDB");
// Folder of the last file chosen for an import, an export or a press text, with its final "/".
inline const QString LastPath = QStringLiteral("LastPath");
// File name and full path of the last opened database.
inline const QString File1 = QStringLiteral("File1");
inline const QString Path1 = QStringLiteral("Path1");
// Base folder of the storage folder and the option of frmAblageordner that chose it ("1" to "4").
inline const QString Ablageverzeichnis = QStringLiteral("Ablageverzeichnis");
inline const QString Ablageoption = QStringLiteral("Ablageoption");
// Toolbar bands shown ("Ja", or never written) or hidden ("Nein").
inline const QString Leiste2 = QStringLiteral("Leiste2");
inline const QString Leiste3 = QStringLiteral("Leiste3");
inline const QString Leiste4 = QStringLiteral("Leiste4");
inline const QString Leiste5 = QStringLiteral("Leiste5");
inline const QString Leiste6 = QStringLiteral("Leiste6");
inline const QString Leiste7 = QStringLiteral("Leiste7");
inline const QString Leiste8 = QStringLiteral("Leiste8");
// Full path of the organisation's logo picture.
inline const QString Logo = QStringLiteral("Logo");

} // namespace setting
