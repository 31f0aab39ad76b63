#pragma once

class frmmirel;

// The main window's commands of the sections and registrations, the point-translation,
// compulsory-results, strength-class and domain profiles, the compulsory weapon categories and
// the minimum compulsory results.

// "&Traiter les sections", "&Insérer sections", "&Supprimer sections" (every selected section)
void mnuExtSektionEdit_Click();
void mnuExtSektionAdd_Click();
void mnuExtSektionDel_Click();
// The window of "Tireurs &inscrits": the registrations of the selected exercise.
void showMeldeliste();

// Point translation.
void mnuExtFaktorEdit_Click();
void mnuExtFaktorAdd_Click();
void mnuExtFaktorAddUm_Click();
void mnuExtFaktorDel_Click();

// Compulsory results: profiles and their rules, the assignment to a programme's section category,
// the weapon categories' side and the minimum per section category.
void mnuPflichtAdd_Click();
void mnuPflichtEdit_Click();
void mnuPflichtDefAdd_Click();
void mnuPflichtDel_Click();
void mnuSetPflicht_Click();
void mnuDurchBea_Click();
void mnuMin_Click();

// Strength classes.
void mnuExtSKedit_Click();
void mnuExtSkAdd_Click();
void mnuExtSkDefAdd_Click();
void mnuExtSkDel_Click();

// Domain profiles.
void mnuExtSpezEdit_Click();
void mnuExtSpezAdd_Click();
void mnuExtSpezDefAdd_Click();
void mnuExtSpezDel_Click();
