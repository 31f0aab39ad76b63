#pragma once

#include <QString>
#include <functional>

class frmmirel;

// The tool-bar commands that are the tool bars' own: the logo choice and the special tools for
// shooters in the drop-down list of "sTypE".

// Asks for a picture file and keeps its path in the setting "Logo"; Cancel changes nothing.
void ChooseLogo();

// Merges shooters that carry the same licence number into the one with the lowest id, after a
// question: each other shooter's results and group memberships pass to it and the shooter goes,
// unless both have results in one exercise, which is written to the protocol list instead. Each
// shooter is merged in one transaction. Ends by reloading the shooter list.
void MergeByLicence();

// A special tool runs only while a database is open; otherwise "Pas de base de données ouvert!".
std::function<void()> specialTool(std::function<void()> tool);
