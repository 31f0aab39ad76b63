#pragma once

#include "reportengine/Report.h"

#include <QString>
#include <QStringList>
#include <memory>

// The complete export and the complete import: every exercise into the storage folder's Export
// folder as a programme and a shooter file, and every such file of its Import folder back into the
// open database, each with its protocol. They drive the exchange windows in complete mode
// (gKomplettMode); where a window cannot go on alone, it waits for the person.
namespace exchange {

// The protocol printout: title, date line and the protocol text over as many pages as it needs.
std::unique_ptr<reportengine::Report> makeProtokollExport();
// Fills and prints it after the printer dialog; a cancel prints nothing, a failure is told.
void printProtokoll(const QString& title, const QString& text);

// What a complete run wrote into its protocol.
struct KomplettProtocol {
    QString file;       // the protocol file
    QStringList lines;  // its lines
    QString reportText; // the same for the printout
};

// The complete export of the open database into the Export folder (its .qxp, .qxs and
// "Protokoll*.txt" files are replaced; other files stay). Asks whether to print the protocol.
KomplettProtocol runKomplettExport();

// The complete import of the Import folder: shooter files first, then programme files, each moved
// into the run's archive folder; then the merges of the multiple-entry exercises, the refresh of
// the main window and the recount of the age categories; the closing question or message.
KomplettProtocol runKomplettImport();

// The protocol's padded parts.
QString padRight(const QString& text, int width); // padded with blanks, cut at the width
QString padLeft(const QString& text, int width);  // right-aligned; a longer text is written whole

} // namespace exchange

// "Export tireurs &et Résultats" and "Import tireurs &et Résultats".
void mnuDatExpKomplett_Click();
void mnuDatImpKomplett_Click();
