#pragma once

#include "mainwindow/ListRows.h"

#include <QString>
#include <vector>

class frmmirel;

// The loaders of the main window's lists, trees and combos. Each reads its rows from ListRows over
// the open database (gConnection) and fills its control of the main window (gfrmmirel) in one
// pass: list items and tree nodes carry the record id in their Tag, tree nodes the key of
// TreeKeys.h. A loader of a top-level list or tree clears it first; a loader of child nodes adds
// under parent nodes already in the tree. None traps errors: a failing statement reaches the
// caller as db::DbError, with the control unchanged. Without a main window they do nothing.

namespace mainwindow {

// The columns of a main-window list (by its object name) whose texts are centred.
const std::vector<int>& centredColumns(const QString& listName);

// Connects every list's items to its column alignment (whoever adds them) and the choice of the
// filter combos (cboJahr, cboSchutze, cboSektion) to their handling;
// a choice made in code runs it as a person's choice does.
void connectLoaders(frmmirel& w);

} // namespace mainwindow

// Everything at once, after a database has been opened or created and from ReloadListen. Expects
// cboJahr and cboSektion to be empty and cboSchutze to have no entry chosen.
void LadenListen();
// Empties every list, tree and combo (cboSchutze left without a choice) and runs LadenListen.
void ReloadListen();

// Page 3: scoring profiles.
void LoadWertung();
// Page 4: the programme tree and the compulsory-results lists of one programme.
void LoadProgramme();
void LoadSubProgramme();
// Weapon categories ("Kate") and crown limits ("Kran") of one programme, 0 = of all.
void LoadDurch(qint64 progID);
void LoadKranz(qint64 progID);
void LoadLinkPflicht(qint64 progID);
void LoadMinPflicht(qint64 progID);
// Page 5: evaluation profiles with their exercises; the payments tree.
void LoadAuswertung();
void LoadSubAuswertung();
void LoadDoppel();
void LoadDoppelgeld();
void LoadBargaben();
void LoadSubBargaben();
void LoadSubPunktweise();
void LoadWettkampf();
void LoadSubWettkampf();
// Page 1: the shooters of a statement of shooterQuery.
void LoadSchuetzen(const mainwindow::Query& query);
// Page 6: the exercises of a statement of exerciseQuery, then the groups tree of the selected one.
void LoadUebungen(const mainwindow::Query& query);
// Brings the year entries of cboJahr up to date with the exercises' years.
void LoadJahre();
// The groups tree of one exercise: fields, admitted weapons, groups, members.
void LoadGruppen(qint64 uebungID);
// Page 2: weapons and ammunition (appended; the caller empties the list).
void LoadGewehr();
void LoadMunition();
// Page 7: sections (appended), the section combo, age categories, the four class-table trees.
void LoadSektionen();
void LoadSektionCombo();
void LoadAltersstufen();
void LoadProfilPflicht();
void LoadSettingPflicht();
void LoadSKProfil();
void LoadSKDef();
void LoadSpezProfil();
void LoadSpezDef();
void LoadFaktorProfil();
void LoadSubFaktor();
// Page 8: "about:blank" and the HTML files of the Reports folder; clears gPrintAll.
void LoadReportList();

// The choices of the filter combos.
void cboJahr_Click();
void cboSchutze_Click();
void cboSektion_Click();
// The item-click handling of the exercise list: status panel, and the groups tree of another
// exercise.
void lstUebung_ItemClick();
