#pragma once

class QTranslator;

namespace ui {

// The program speaks French, and so must the texts that Qt puts into its own dialogs: the standard
// buttons of message boxes and dialogs ("Oui", "Non", "Annuler"), the labels of the file, print
// and preview dialogs, and what those dialogs say of their own (a file name that does not exist,
// a folder to create). Installs the translation on the running application, which owns it;
// returns it so that a caller may remove it again.
QTranslator* installFrenchQtTexts();

} // namespace ui
