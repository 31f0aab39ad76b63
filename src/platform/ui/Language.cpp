/*
 * Keeps the chosen language and installs or removes Qt's French translator to match it.
 */
#include "platform/ui/Language.h"

#include "platform/ui/FrenchQtTexts.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

namespace ui {

namespace {

Language s_language = Language::French;
// The French translation of Qt's texts while it is installed.
QPointer<QTranslator> s_frenchQt;

} // namespace

void setLanguage(Language language)
{
    s_language = language;
    // Before the application object exists only the language is kept; a later call with French
    // then installs the translator.
    if (language == Language::French && !s_frenchQt && QCoreApplication::instance())
        s_frenchQt = installFrenchQtTexts();
    if (language == Language::English && s_frenchQt) {
        QCoreApplication::removeTranslator(s_frenchQt);
        // Deleting it also clears the QPointer, so a later switch to French installs a new one.
        delete s_frenchQt;
    }
}

Language language()
{
    return s_language;
}

QString say(const char* french, const char* english)
{
    return QString::fromUtf8(s_language == Language::French ? french : english);
}

} // namespace ui
