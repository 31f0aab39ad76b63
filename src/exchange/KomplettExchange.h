#pragma once

#include "reportengine/Report.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;

namespace db {
class Connection;
}

// The complete export and the complete import: every exercise into the storage folder's Export
// folder as a programme and a shooter file, and every such file of its Import folder back into the
// database, each with its protocol. Both run on the connection they are given and tell the program
// around them what it must do through a KomplettHost; they open no window themselves.
namespace exchange {

enum class ExchangeFileKind { Shooters, Programme };

// What an import window did with its file: whether the import ran (else nothing of the file was
// written: it failed, the person cancelled it, or none of its results found its shooter), the
// records, the programme it created for a programme file (0 when none), the exercise that already
// held the results of a programme file the person did not import again, the protocol's lines on
// the file, of them the result lines whose shooter was not found, and of those the lines that
// carry no licence number.
struct HandImport {
    bool imported = false;
    int records = 0;
    qint64 newProgramme = 0;
    QString alreadyIn;
    QStringList notes;
    int resultsNotImported = 0;
    int resultsWithoutLicence = 0;
};

// What a complete run asks of the program around it. The main window lends one (its import windows,
// its lists); a test lends a stand-in.
class KomplettHost {
public:
    virtual ~KomplettHost() = default;
    // A file the run cannot import alone (a row that no name maps, a check or a write that fails):
    // the person imports it in its import window.
    virtual HandImport importByHand(ExchangeFileKind kind, const QString& path) = 0;
    // After the files: the lists show what was imported, the exercise last created chosen.
    virtual void showImported(qint64 uebungID) = 0;
    // Whether an exercise joins the multiple-entry exercise of its programme: those the exercise
    // list shows do.
    virtual bool mayMerge(qint64 sourceID, qint64 targetID) = 0;
    // A group name the merge's target already bears: the name the group takes instead.
    virtual QString newGroupName(const QString& oldName) = 0;
    // The end of the import: the main window's lists, once for the whole run.
    virtual void refresh() = 0;
    // The window that owns the printer dialog of the protocol; none without a window.
    virtual QWidget* owner() = 0;
};

// The protocol printout: title, date line and the protocol text over as many pages as it needs.
std::unique_ptr<reportengine::Report> makeProtokollExport();
// Fills and prints it after the printer dialog (over owner); a cancel prints nothing, a failure is told.
void printProtokoll(const QString& title, const QString& text, QWidget* owner = nullptr);

// What a complete run wrote into its protocol.
struct KomplettProtocol {
    QString file;       // the protocol file
    QStringList lines;  // its lines
    QString reportText; // the same for the printout
};

// The complete export of the database into the Export folder (its .qxp, .qxs and "Protokoll*.txt"
// files are replaced; other files stay). Asks whether to print the protocol.
KomplettProtocol runKomplettExport(db::Connection& conn, KomplettHost& host);

// The complete import of the Import folder: shooter files first, then programme files, each moved
// into the run's archive folder once imported (a file that failed or was cancelled, or none of whose
// results found its shooter, stays where it was, and the protocol and the closing message name it;
// the closing message counts the result lines not imported, by their cause); a file whose rows all map by name is
// imported on the connection, any other by the person. Then the merges of the multiple-entry
// exercises, the refresh of the main window and the recount of the age categories; the programmes
// the run created whose crown and card limits are still 0 (the exchange files carry none), in one
// message; the closing question or message.
KomplettProtocol runKomplettImport(db::Connection& conn, KomplettHost& host);

// The programmes among those given whose crown rows all still hold crown and card limits of 0 (an
// exchange file carries no limits), with the request to set them: a total of at least 0 reaches
// such a limit, so a ranking would grant every crown and card wished for. "" when there is none.
QString limitsStillZeroMessage(db::Connection& conn, const std::vector<qint64>& programmes);
// Tells that message, when there is one.
void tellLimitsStillZero(db::Connection& conn, const std::vector<qint64>& programmes);

// Both on the open database, lent the main window's host.
KomplettProtocol runKomplettExport();
KomplettProtocol runKomplettImport();

// The protocol's padded parts.
QString padRight(const QString& text, int width); // padded with blanks, cut at the width
QString padLeft(const QString& text, int width);  // right-aligned; a longer text is written whole

} // namespace exchange

// "Export tireurs &et Résultats" and "Import tireurs &et Résultats".
void mnuDatExpKomplett_Click();
void mnuDatImpKomplett_Click();
