#pragma once

class frmmirel;

// The commands of the evaluation tree ("&Evaluation"): each shows the evaluation page first and
// works on the selected node (a profile, or an exercise of a profile).

// "&Nouveau profil d'évaluation"
void mnuAuswertungAdd_Click();
// "Insérer nouveau &programme de tir": a new exercise of the selected profile.
void mnuAuswertungAddAus_Click();
// "&Traiter le profil d'évaluation": the selected profile, or the selected exercise.
void mnuAuswertungEdit_Click();
// "&Supprimer profil d'évaluation": the selected profile with its exercises and rules, or the
// selected exercise.
void mnuAuswertungDel_Click();
// "&Définition des classements": the ranking rules of the selected node's profile.
void mnuAuswertungRang_Click();
