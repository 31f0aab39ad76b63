#pragma once

// Program-wide state of the shooters, weapons and ammunition.

// Set by an import that changed shooters: the next age-category recount runs even while other
// stations are connected, and clears it.
extern bool gForceRecount;

// Back to the state of a fresh start (tests).
void resetShooterState();
