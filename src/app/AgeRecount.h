#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

// Recounts every shooter's age category for a shooting year, in one transaction: a shooter gets the
// category whose range (von to bis, both included) holds his age in that year (the year minus his
// birth year); where ranges overlap, the one with the highest von wins; a shooter without one gets 0.
// Returns the protocol lines of the shooters left without a category, ordered by section.
QStringList recountAgeCategories(db::Connection& conn, qint64 year);

// Recounts the age categories for the shooting year through the recount window (AppHooks) once
// that window exists. Until then it does the window's work itself: nothing while another station
// is connected, else the recount, with the message when a shooter is left without a category.
void RecountAltersstufen(qint64 year);
