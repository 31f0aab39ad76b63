#pragma once

class frmmirel;

// The main window's shooter commands (menu "&Tireurs", the shooters tool bar, the double-click and
// popup of the shooters list). Each acts on the shooter selected in lstSchuetzen.

// "&Traiter le tireur"
void mnuUserEdit_Click();
// "&Insérer le tireur"
void mnuUserAdd_Click();
// "Supprimer &le tireur": refused while he has results or his stand sheet is open.
void mnuUserDel_Click();
// "Supprimer le tirer non utilisé": every shooter without results and groups.
void mnuUserClear_Click();
// "Caractéristiqu&es"
void mnuUserProp_Click();
// "&Des catégories d'âges placent"
void mnuUser_Alter_Click();

// Lends the shooter editor its way to the section editor (gNewSectionDialog) while the window lives.
void lendShooterWindows(frmmirel& w);
