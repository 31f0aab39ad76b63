#pragma once

#include "platform/db/Connection.h"

#include <QStringList>
#include <functional>

// Recounts every shooter's age category for a shooting year, in one transaction: a shooter gets the
// category whose range (von to bis, both included) holds his age in that year (the year minus his
// birth year); where ranges overlap, the one with the highest von wins; a shooter without one gets 0.
// A shooter marked for the open category gets it instead where he has one, as the editor gives it
// (shooters::chooseAgeCategory).
// One statement per category, in the order of von; progress(done, total) is told after each.
// Returns the protocol lines of the shooters of a section left without a category, ordered by the
// section's name.
QStringList recountAgeCategories(db::Connection& conn, qint64 year,
                                 const std::function<void(int done, int total)>& progress = {});

// Recounts the age categories of the connection's database for the shooting year through the
// recount window (gRecountWindow) once that window exists. Until then it does the window's work
// itself: nothing while another station is connected, else the recount, with the message when a
// shooter is left without a category.
void RecountAltersstufen(db::Connection& conn, qint64 year);

// The notice after a recount that left shooters without a category.
inline const QString kAgeCategoryNotice
    = QStringLiteral("La catégorie d'âge ne peut pas être attribuée. Veuillez vérifier l'année de naissance");
