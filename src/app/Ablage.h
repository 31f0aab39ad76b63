#pragma once

#include <QString>
#include <QStringList>

// The storage folder "Vantrel Ablage" under a base folder (the setting Ablageverzeichnis, the
// desktop unless the user chose another in frmAblageordner), with its five subfolders.

inline const QString kAblageName = QStringLiteral("Vantrel Ablage");
inline const QStringList kAblageSubfolders = {QStringLiteral("Archiv"), QStringLiteral("Export"),
                                              QStringLiteral("Import"), QStringLiteral("Reports"),
                                              QStringLiteral("Richtext")};

// Special-folder ids as the callers know them.
inline constexpr int CSIDL_DESKTOP = 0;
inline constexpr int CSIDL_PERSONAL = 5;
inline constexpr int CSIDL_PROGRAM_FILES = 38;
inline constexpr int CSIDL_PROFILE = 40;

// The path of a special folder: 0 the desktop (home when there is no desktop folder), 5 the
// documents (likewise), 40 the user profile (home), 38 the folder that holds the program's
// installation (the parent of the program folder, so that it followed by "/Vantrel" names an
// installation folder called Vantrel); "" for any other id.
QString GetSpecialFolder(int id);

// True for the folder in which the program is installed, where no database may be stored: the
// program folder itself, or GetSpecialFolder(38) followed by "/Vantrel". The database dialogs
// compare the folder of a chosen file with it.
bool IsProgramInstallFolder(const QString& folder);

// The storage folder under a base, or one of its subfolders: base + "/Vantrel Ablage" [+ "/" +
// subfolder]. A root base ("/") gives "/Vantrel Ablage". An empty base stands for the desktop:
// the tree never lands in the file-system root by default.
QString AblagePath(const QString& base, const QString& subfolder = QString());
// The settled base: Ablageverzeichnis, or the desktop while none has been settled.
QString AblageBase();
// AblagePath(AblageBase(), subfolder): where every user of the storage folder reads and writes.
QString AblageFolder(const QString& subfolder = QString());

// Creates what is missing of the storage folder and its five subfolders under the base. Each
// failure is shown (exclamation icon) and the next folder is tried; the base itself is never
// created.
void CreateAblage(const QString& base);

// The base rule after a database was opened or created; dbTemplate is the database kind from
// table version. A field-shooting database ("FS") always takes the desktop, with a message;
// any other keeps the settled base, or settles the desktop when none is.
void SettleAblage(const QString& dbTemplate);
// The notice of a field-shooting database whose storage folder was put on the desktop (desktop:
// the folder taken for it, the home folder when there is no desktop folder).
QString AblageNotice(const QString& desktop);
