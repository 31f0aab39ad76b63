#pragma once

#include "entry/ShooterResult.h"
#include "platform/db/Connection.h"

#include <QString>
#include <set>
#include <vector>

namespace entry {

// What one award check found.
struct AwardCheck {
    std::vector<ShooterResult> results; // each of his results in it, as the ranking judges it; none: no rows
    QString distance; // the distance its description names (fieldshooting::distanceOf) and "m"; "" when none
    bool ageCategoryMissing = false;
};

// Judges one shooter in one exercise and adds to the program-wide award values (EntryState.h):
// the counters of what he reached, his results with two blanks each to gAuszeichnungResultat, and
// gAuszeichnungOK False when he has no age category (then, outside a batch, a message says so).
// It writes into no window: the award-card windows put `distance` into their distance box.
// Each of his results (one per weapon he shot the exercise with) counts what the ranking gives it;
// where he has several, each is collected with its weapon: "45 (Fusil standard)  ".
AwardCheck CheckAuszeichnung(db::Connection& conn, qint64 exercise, qint64 shooter, bool batch);

// The distance a shooter's card names, from the checks of the exercises whose results it collects:
// the one their descriptions name, where they name one and the same; `unnamed` (a distance typed for
// such cards) where none names one; none where they name different ones. Never the distance of
// another shooter's card.
class CardDistance {
public:
    void add(const AwardCheck& check);
    QString text(const QString& unnamed = QString()) const;

private:
    std::set<QString> m_named;
};

// A stored number as the program shows it: a whole number without decimals, else with "." .
QString numberText(const db::Value& value);

} // namespace entry
