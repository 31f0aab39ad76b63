#pragma once

#include <functional>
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

// The windows from other folders of the program that exercise commands open. Each is empty until the
// folder that owns it provides it (provideExerciseWindow); its command stays off until then.
struct ExerciseWindows {
    std::function<void()> zugelasseneWaffen; // "Armes accepte" of the selected exercise
    std::function<void()> meldeliste;        // the registrations of the selected exercise
    std::function<void()> konvert;           // conversion of the selected exercise to another programme
    std::function<void()> zusammen;          // merge of the selected exercise into another (a fresh window)
};
extern ExerciseWindows gExerciseWindows;

// Back to the state of a fresh start (tests).
void resetExerciseState();
