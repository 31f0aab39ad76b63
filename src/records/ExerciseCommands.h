#pragma once

class frmmirel;

// The main window's commands of the exercises ("&Programmes de tir"), their tools and the
// property windows of programmes and exercises. Each acts on the selected item of lstUebung (or
// the selected node of treProgramm); without a selection it does nothing.

// "&Traiter le programme de tir", "&Nouveau programme de tir", "&Supprimer programme de tir"
void mnuUebungEdit_Click();
void mnuUebungAdd_Click();
void mnuUebungDel_Click();
// "&Caractéristiques": the exercise properties window.
void mnuUebungProp_Click();
// "Armes &accepte"
void mnuUebungWaffen_Click();
// "&Copier programme de tir"
void mnuSchiessCopy_Click();
// "&Convertir": its checks, then the conversion window.
void mnuSchiessKonv_Click();
// "Tireurs &inscrits"
void mnuSchiessMeldung_Click();
// "&Réunir"
void mnuSchiessZusammen_Click();
// "Recompter le &mannequins touchés"
void mnuSchiessFigur_Click();
// "S&upprimer résultats"
void mnuSchiessWunsch_Click();
// File menu "&La moyenne de participant mettre à jour"
void mnuSchiessTeilnehmer_Click();
// "&Caractéristique profil de document": the programme properties window.
void mnuProgProp_Click();

// Lends the exercise commands the windows they open (gExerciseWindows) while the window lives.
void lendExerciseWindows(frmmirel& w);
