#pragma once

#include "printing/CardTextDialog.h"
#include "printing/KartenBatch.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace reportengine {
class Report;
}

namespace printing {

// What the distinctions dialog shows of one shooter: the boxes ticked, the simple boxes' captions
// with their counts, the card boxes enabled because his cards were printed before, and his texts.
struct AuszeichnungState {
    DistinctionBoxes ticked;
    DistinctionBoxes enabled;
    // Captions of the simple boxes: crown, card, special card.
    std::array<QString, 3> simpleCaptions;
    QString schuetze;
    QString jahrgang;
    QString resultat;
    // The distance of the shooter's exercises (entry::CardDistance); empty: none, not the stored one.
    QString distanz;
};

// The dialog's state from the counts of crowns, cards and special cards, the threshold, the
// collected results and whether the shooter's cards were printed before. A kind with a count of
// at least 1 ticks its simple or multiple box and carries " (n)" on its simple box.
AuszeichnungState auszeichnungState(qint32 kranz, qint32 karte, qint32 akarte, qint32 threshold, const QString& results,
                                    bool printedBefore);

// "Distinctions obtenues": the distinctions of the shooter gUserID, his cards ("&Imprimer"), his
// receipt ("&Justificatif") and the two card texts, stored whenever the dialog closes.
class frmAuszeichnung : public CardTextDialog {
    Q_OBJECT
public:
    explicit frmAuszeichnung(QWidget* parent = nullptr);

    QPushButton* cmdSetting = nullptr;
    QPushButton* cmdBeleg = nullptr;

    // Puts the state into the dialog.
    void apply(const AuszeichnungState& state);
    void cmdDrucken_Click();
    void cmdBeleg_Click();
    void cmdSetting_Click();

private:
    QString m_sektion; // the shooter's section, printed on his cards
};

// The distinction receipt: a shooter block, the distinctions and a line to sign; texts set in.
std::unique_ptr<reportengine::Report> makeBeleg();

} // namespace printing
