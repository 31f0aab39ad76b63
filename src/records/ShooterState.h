#pragma once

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
