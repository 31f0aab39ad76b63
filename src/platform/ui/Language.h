#pragma once

#include <QString>

// The language a program speaks in the texts the platform supplies: the platform's own dialogs
// and the standard texts Qt puts into its dialogs. The main program speaks French, the designer's
// host English; each says so once at its start, and every such text follows from here.
namespace ui {

enum class Language { French, English };

// Sets the language; for French, Qt's own dialog texts are translated from then on, for English
// they stay as Qt has them. French until set.
void setLanguage(Language language);
Language language();

// The text of the program's language.
QString say(const char* french, const char* english);

} // namespace ui
