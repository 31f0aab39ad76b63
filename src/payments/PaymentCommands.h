#pragma once

#include <QString>

class frmmirel;

// The commands of the payments tree (menu "&Paiement"): stake types and their amounts, prize
// tables and their entries, competitions and their evaluations, the two checks over all results
// and the grouped competition evaluation. Each works on the selected node of treZahlung.

void mnuBarEinsatzAdd_Click();
void mnuBarDoppelAdd_Click();
void mnuBargabenAdd_Click();
// A rank prize or a point prize, by the mode of the selected node's prize table.
void mnuBarAddDetail_Click();
void mnuBarWettAdd_Click();
void mnuBarWettAuswAdd_Click();
// Opens the record of the selected node in its editor; another kind does nothing.
void mnuBarEdit_Click();
// Deletes the record of the selected node, with its checks, question and dependent rows.
void mnuBarDel_Click();
// "Chec&k arme différente": shooters whose results use more than one weapon.
void mnuBarCheck_Click();
// "Check sou&hait de distinction différent": shooters whose results wish different distinctions.
void mnuBarAuszeichnung_Click();
// "Evaluation regr&oupée du concours": the competition evaluation of the selected competition
// with its reports per section.
void mnuBarAuswGruppiert_Click();

// Connects the payments page's commands to the main window's menu, and lends the competition
// editors, the competition evaluation and the reports' writers of its reports (gCompetitionEditors,
// gCompetitionEvaluator, gCompetitionReports) while the window lives.
void registerPaymentCommands(frmmirel& w);
