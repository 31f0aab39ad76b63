#pragma once

#include <memory>

class clsUebung;

// Program-wide state of the exercises.

// The current instance of the exercise record class: the one whose dialog is open; empty otherwise.
extern std::shared_ptr<clsUebung> gclsUebung;

// Set by the programme import while it drives the exercise editor unseen: saving shows no
// shooting-year message and starts no age recount. Cleared by every Finden of clsUebung.
extern bool gImportMode;

// True while the complete import hands a file to an exchange window for the person to map: the
// window shows no file dialog, takes its file from the caller and leaves the refresh to it.
extern bool gKomplettMode;
// The multiple-entry exercise that the complete import merges into last (the merge window's
// unattended merge merges into it).
extern long gZielUebungID;

// The windows that exercise commands open on the selected exercise, lent while the main window
// lives; a test lends its own. While there are none, the commands open nothing.
class ExerciseWindows {
public:
    virtual ~ExerciseWindows() = default;
    virtual void zugelasseneWaffen() = 0; // "Armes accepte" of the selected exercise
    virtual void meldeliste() = 0;        // the registrations of the selected exercise
    virtual void konvert() = 0;           // conversion of the selected exercise to another programme
    virtual void zusammen() = 0;          // merge of the selected exercise into another (a fresh window)
};
extern ExerciseWindows* gExerciseWindows;

// Back to the state of a fresh start (tests).
void resetExerciseState();
