#pragma once

class QTranslator;

namespace ui {

// The program speaks French, and so must the texts that Qt puts into its own dialogs: the standard
// buttons of message boxes and dialogs ("Oui", "Non", "Annuler") and the labels of the file,
// print and preview dialogs. Installs the translation on the running application, which owns it;
// returns it so that a caller may remove it again.
QTranslator* installFrenchQtTexts();

} // namespace ui
