#pragma once

#include "evaluation/RunHost.h"
#include "platform/db/Connection.h"
#include "printing/KartenSettings.h"

#include <QString>
#include <array>
#include <functional>

namespace printing {

// The six distinction boxes: crown, card and special card, each simple and multiple.
struct DistinctionBoxes {
    bool kranzEinfach = false, kranzDreifach = false;
    bool karteEinfach = false, karteDreifach = false;
    bool anEinfach = false, anDreifach = false;
    bool operator==(const DistinctionBoxes&) const = default;
    // Whether the box of that card kind is ticked.
    bool card(CardKind kind) const;
};

// A count n is simple when 0 < n < threshold and multiple when n >= threshold. A count of 0 ticks
// nothing, whatever the threshold (a threshold below 1 would otherwise make every shooter a
// multiple one).
DistinctionBoxes distinctionBoxes(qint32 kranz, qint32 karte, qint32 akarte, qint32 threshold);

// The results text a card shows: the collected results, "*" when a card and a crown were reached.
QString cardResultText(const QString& results, qint32 karte, qint32 kranz);

// What the batch run prints: the card kind (format and type) and which shooters.
struct BatchChoice {
    CardKind kind = CardSimple;
    qint64 sektionId = 0;          // 0: all sections
    bool nurNichtGedruckte = true; // only shooters whose cards were not printed yet
};

// What the dialog shows of the shooter being handled.
struct BatchShooterShown {
    DistinctionBoxes boxes;
    QString schuetze;
    QString jahrgang;
    QString resultat;
};

// The two card texts of the run: the issuing centre, and the distance typed for the cards whose
// exercises name none (each other card takes its own exercises' distance, entry::CardDistance).
struct BatchTexts {
    QString ausgabe;
    QString distanz;
};

// Which cards take the distance typed for a run, for the dialog to say beside its box: those whose
// exercises name no distance, named by the multiple-entry exercises that name none.
QString typedDistanceNote(db::Connection& conn);

struct BatchOutcome {
    bool started = false; // false: the settings were refused, nothing changed
    int cards = 0;        // cards printed or recorded
    int protocolLines = 0;
    bool failed = false;  // a card failed and ended the loop
};

// The batch of award cards: one card of the chosen kind for every selected shooter who reached it,
// type 3 collected and printed jointly at the end. The settings are checked before anything is
// written; the start (threshold, work table, shot flags, selection) is one transaction; each card
// and its mark are their own. A card that fails ends the loop with its message, that shooter
// unmarked; the earlier shooters keep their cards and marks (and the collected ones are printed).
// The collected cards are the run's own (another station's run neither adds nor takes any), and
// their shooters are marked, with the cards stored in `batchkarte`, only once their printout went
// through: a failing printout leaves them unprinted for the next run.
BatchOutcome runKartenBatch(db::Connection& conn, const BatchChoice& choice, const BatchTexts& texts,
                            evaluation::RunHost& host, const std::function<void(const BatchShooterShown&)>& show);

} // namespace printing
