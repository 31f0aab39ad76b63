#pragma once

// Program-wide state of the complete export and import, which drive the exchange windows and the
// exercise merge without showing them.

// True while the complete export or import drives those windows: they show no file dialog, take
// their file from the caller and leave the main window's refresh to it.
extern bool gKomplettMode;
// The multiple-entry exercise into which the complete import has the merge window merge.
extern long gZielUebungID;

// Back to the state of a fresh start (tests).
void resetKomplettState();
