#pragma once

// The texts that tell what is selected: status-bar panels 1 to 3 of the main window and the caption
// of its age-category page. Each reads its list, tree or table now and rewrites its text.

// Panel 3 "user": the selected shooter of lstSchuetzen, or "(Pas de tireur)".
void ShowStatusSchuetze();
// Panel 2 "uebung": the selected exercise of lstUebung, or "(Pas de programme de tir)".
void ShowStatusUebung();
// Panel 1 "ausw": the evaluation profile of the selected node of treAuswertung, or "(Pas de profil
// d'évaluation)"; the ranking-rule command follows the profile's report type.
void ShowStatusAuswertung();
// lblAlter: "Catégorie d'âge " and the short names of the age categories joined by "-".
void SetAlterCaption();

namespace mainwindow {
// A panel shows at most 25 characters of a text, then "...".
inline constexpr int kStatusTextLimit = 25;
} // namespace mainwindow
