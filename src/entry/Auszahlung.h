#pragma once

#include "platform/db/Connection.h"
#include "reportengine/Report.h"

#include <QString>
#include <memory>
#include <vector>

namespace entry {

class frmMStandblatt;

// The prize one exercise pays a shooter.
struct Payout {
    qint64 uebungID = 0;
    QString uebung;    // the exercise's description
    db::Value datum;   // the exercise's date
    double punkte = 0; // the result the prize is looked up with, unrounded
    QString waffe;     // the description of the result's weapon
    qint64 cents = 0;  // the prize
};

// What the point-wise prize tables pay the shooter in the exercises open to multiple entry with a
// table, in the order of the exercises' descriptions: at most one prize for each of his results
// there, as the competition pays them. His results are the ranking's (the counted shots, unrounded,
// one per weapon, in the order he entered them).
std::vector<Payout> shooterPayouts(db::Connection& conn, qint64 userId);

// "Fr. 12.50": an amount as receipts and messages show it.
QString centsText(qint64 cents);

// The receipt of an immediate payment; texts set in.
std::unique_ptr<reportengine::Report> makeAuszahlung();

// "&Paiement direct" of the multiple-entry window: one receipt per prize for the shooter gUserID.
void cmdSofort_Click(frmMStandblatt& w);

} // namespace entry
