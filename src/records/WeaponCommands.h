#pragma once

class frmmirel;

// The main window's commands of the weapons and their ammunition (menu "&Armes", the weapons tool
// bar, the double-click on the two lists), and the admitted weapons of an exercise.

// "&Insérer armes"
void mnuGewehrAdd_Click();
// "&Traiter armes": the weapon selected in lstGewehr.
void mnuGewehrEdit_Click();
// "&Supprimer armes": the selected weapon, with its admissions, once nothing else names it.
void mnuGewehrDel_Click();
// "&Insérer munitions"
void mnuMunAdd_Click();
// "&Traiter munitions": the ammunition selected in lstMunition.
void mnuMunEdit_Click();
// "&Supprimer munitions": the selected ammunition, once no weapon names it.
void mnuMunDel_Click();
