#pragma once

#include "platform/db/Connection.h"
#include "reportengine/Report.h"

#include <QDate>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace printing {

// One label of a card layout, in twips from the top left corner of the card.
struct CardLabel {
    const char* name;
    float left, top, width, height;
    float size = 0; // 0: the style "Normal" (Arial 10)
    bool bold = false;
    reportengine::HAlign align = reportengine::HAlign::Left;
    // Reads from bottom to top, aligned to the bottom of its box.
    bool turned = false;
    bool visible = true;
    // Printed smaller, down to this size, where its text needs more room than the box (0: as given).
    float shrinkTo = 0;
};

// A card design: title (the job name), print width, band height, stored page margins, labels.
struct CardLayout {
    int cardType;
    const char* name;
    const char* title;
    float printWidth;
    float detailHeight;
    reportengine::PageMarginsT margins;
    std::vector<CardLabel> labels;
};

// The layout of a card type 1 to 10; null for any other number.
const CardLayout* cardLayout(int cardType);
// A fresh report of that layout, every label empty; null for a type outside 1 to 10.
std::unique_ptr<reportengine::Report> makeCard(int cardType);

// The eleven values a card is printed from.
struct KartenRequest {
    qint32 kartenTyp = 0;
    QString drucker;       // the printer's name; "" = the default printer
    qint16 rand = 0;       // the card's margin in millimetres
    bool batch = false;    // type 3 is then recorded for the joint printout
    QString schuetze;      // shooter text
    QString jahrgang;      // year of birth
    QString sektion;       // section
    QString distanz;       // distance
    QString ausgabe;       // issuing centre
    QString resultat;      // results
    qint32 userId = 0;     // the shooter a batch card is recorded for
};

// A card that cannot be printed; its message is the one a person sees.
class CardError : public std::runtime_error {
public:
    explicit CardError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The message a person reads of a failure while printing a card or receipt: the card's, the
// database's, the report engine's or a number's own message.
QString cardFailureText(const std::exception& e);

// Whether a card type prints the stored shooter row of gUserID (in place of the arguments).
bool usesStoredShooter(int cardType, bool batch);

// The captions of a card, by label name: from the request, the stored shooter row (types 1, 3, 4
// and 9), the name of the first competition (type 6) and today's date. Empty for a type outside
// 1 to 10 and for type 3 in batch mode (which is recorded, not printed).
std::map<QString, QString> cardCaptions(const KartenRequest& request, const db::Row& stored, const QString& competition,
                                        const QDate& today);

// The margin in twips: millimetres / 10 * 567.
float cardMarginTwips(qint16 millimetres);

enum class CardOutcome { Nothing, Printed, Recorded };

// A card of layout 3 recorded in batch mode: the values of its `batchkarte` row, and its shooter.
struct BatchCard {
    QString distanz, resultat, jahrgang, schuetze, verein, datum;
    qint64 userId = 0;
};

// Prints one award card, or records a card of type 3 in batch mode into `recorded`, the cards of
// the batch run that prints them together at its end (nothing is written: a card counts as printed
// only once that printout succeeded). Failures are exceptions (CardError for a shooter row that is
// missing or a batch card without a run to take it, db::DbError, reportengine::EngineError); the
// caller tells them.
CardOutcome PrintKarten(db::Connection& conn, const KartenRequest& request, std::vector<BatchCard>* recorded = nullptr);

// The joint printout of the batch cards of layout 3: one card per `batchkarte` row, three fields a
// line, ordered by section and shooter.
std::unique_ptr<reportengine::Report> makeKarteBatchNeuFS();

// Prints the recorded batch cards of one run on `printer`, moved right by a numeric margin (mm)
// with the page margin 0; a margin that is no number leaves the layout as designed. The layout
// reads them from a `batchkarte` table of the run's own, so that another station's batch run
// cannot add or take cards. "Aucun tireur trouvé avec carte!" when there are none. True when
// printed; failures are exceptions.
bool printBatchKarten(const std::vector<BatchCard>& cards, const QString& printer, const QString& margin);
// After their printout: the run's cards become the rows of `batchkarte` (kept until the next run)
// and their shooters are marked printed, in one transaction.
void storeBatchKarten(db::Connection& conn, const std::vector<BatchCard>& cards);

// The two card texts the award dialogs show and keep: those of the first card row of table print
// (nothing without one; Null reads as empty), and stored into every card row. Throws db::DbError.
struct CardTexts {
    QString distanz;
    QString verein;
};
std::optional<CardTexts> readCardTexts(db::Connection& conn);
void storeCardTexts(db::Connection& conn, const CardTexts& texts);

} // namespace printing
