#pragma once

#include <QtGlobal>
#include <memory>

class clsGewehr;
class clsMunition;
class clsZugelassen;

// Program-wide state of the shooters, weapons and ammunition.

// Set by an import that changed shooters: the next age-category recount runs even while other
// stations are connected, and clears it.
extern bool gForceRecount;

// The current instance of each record class: the one whose dialog is open; empty otherwise.
extern std::shared_ptr<clsGewehr> gclsGewehr;
extern std::shared_ptr<clsMunition> gclsMunition;
extern std::shared_ptr<clsZugelassen> gclsZugelassen;

// Back to the state of a fresh start (tests).
void resetShooterState();

class clsUser;

// The shooter record whose editor is open.
extern std::shared_ptr<clsUser> gclsUser;
// The shooter editor's home-section button chose the home section since the editor was loaded.
extern bool gStammsektionUebernommen;
// The shooter editor was opened from the shooter search of multiple entry.
extern bool gEditAusSuche;

// The section editor on a new section, for the shooter editor's "..." button; lent while the main
// window lives, and the button is disabled while there is none.
class NewSectionDialog {
public:
    virtual ~NewSectionDialog() = default;
    // The id of the section saved, 0 when none was.
    virtual qint64 newSection() = 0;
};
extern NewSectionDialog* gNewSectionDialog;

// The settings of the last saved shooter's section and weapon (item data as decimal text).
namespace setting {
inline const char* const LastSektion = "LastSektion";
inline const char* const LastGewehr = "LastGewehr";
} // namespace setting
