#pragma once

#include <memory>

class clsUebung;

// Program-wide state of the exercises.

// The current instance of the exercise record class: the one whose dialog is open; empty otherwise.
extern std::shared_ptr<clsUebung> gclsUebung;

// Set by the programme import while it drives the exercise editor unseen: saving shows no
// shooting-year message and starts no age recount. Cleared by every Finden of clsUebung.
extern bool gImportMode;

// True while the complete export or import drives the exchange windows and the exercise merge
// without showing them: they show no file dialog, take their file from the caller and leave the
// main window's refresh to it.
extern bool gKomplettMode;
// The multiple-entry exercise into which the complete import has the merge window merge.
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
