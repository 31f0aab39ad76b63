#pragma once

// The main window's commands of the scoring profiles ("&Valeur") and of the shooting programmes
// and their passages ("&Documents"). The window connects its menu entries, tool-bar buttons,
// double-clicks and context menus to them.

// "&Nouveau profil de valeur"
void mnuWertungAdd_Click();
// "&Traiter le profil de valeur"
void mnuWertungEdit_Click();
// "&Supprimer le profil de valeur"
void mnuWertungDel_Click();

// "&Nouveau profil de document"
void mnuProgAdd_Click();
// "&Traiter le profil de document": the selected programme, or the selected passage.
void mnuProgEdit_Click();
// "&Supprimer profil de document": the selected programme with its rows, or the selected passage.
void mnuProgDel_Click();
// "Insérer nouveau profil de &valeur": a new passage of the selected programme.
void mnuProgAddWert_Click();
