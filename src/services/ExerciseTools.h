#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <vector>

// The tools of the exercise menu without a window. Each change runs in one transaction: a failure
// leaves nothing of it.
namespace exercise {

// Why an exercise cannot be converted to another programme.
enum class ConvertRefusal { None, NoResults, ForeignTarget };
ConvertRefusal convertRefusal(db::Connection& c, qint64 uebungID);
QString convertRefusalMessage(ConvertRefusal r);

// Recounts the all-figures-hit flag of the exercise's results by the rule a sheet is saved with
// (figures::storedFlag): a shooter keeps it on all his rows when none of them has fewer points than
// the figure value of its passage's scoring profile, and in a field-shooting database only in the
// 300 m exercise from a total of 54; a programme without a figure target (figures::isTarget)
// leaves nobody the flag. Only for an exercise whose flag the program computes
// (figures::computesFlag); false (nothing changed) otherwise.
bool recountFigures(db::Connection& c, qint64 uebungID);

// Deletes every result row of the exercise; refused (false, nothing deleted) while a station other
// than ownStation has a stand sheet of it open, whose save would write its rows back.
bool deleteResults(db::Connection& c, qint64 uebungID, const QString& ownStation);

// Moves each section's participant counts one year on (the newest from the participants per
// section, 0 for a section without participants) and recomputes the average of the three counts
// to the nearest whole number. A count never set counts as 0.
void updateParticipantAverages(db::Connection& c);

// The figures of a programme from its passages.
struct Passage {
    bool res = false;
    bool detail = false;
    bool unbegrenzt = false;
    double schuesse = 0;
    double resschuesse = 0;
    double total = 0;
    double wertung = 0; // value of one shot of its scoring profile
};
struct ProgrammeFigures {
    int resultPassages = 0;
    double resultShots = 0;
    int detailPassages = 0;
    double detailShots = 0;
    double totalPoints = 0;
    bool unlimited = false;
    double totalShots() const { return resultShots + detailShots; }
};
ProgrammeFigures programmeFigures(const std::vector<Passage>& passages);
std::vector<Passage> programmePassages(db::Connection& c, qint64 progID);

} // namespace exercise
