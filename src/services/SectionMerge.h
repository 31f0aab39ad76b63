#pragma once

#include "platform/db/Connection.h"

#include <QString>

// Joining one section into another: the source's shooters and registrations go to the target, the
// target's participant counts of the three years become the sums of both with their average, and
// the source is deleted. One transaction with its checks inside; it shows nothing.
namespace sections {

enum class MergeOutcome { Merged, LinkedToProfile, Gone };

// The counts of both sections summed (an empty count is 0), and their average: the sum of the three
// divided by 3, to the nearest whole number.
struct MergedCounts {
    qint64 jahrA = 0;
    qint64 jahrB = 0;
    qint64 jahrC = 0;
    qint64 durchschnitt = 0;
};
MergedCounts mergedCounts(qint64 jahrA, qint64 jahrB, qint64 jahrC);

// Merges the source into the target; refused while an evaluation profile is limited to the source.
// Gone: either section no longer exists (nothing changed).
MergeOutcome mergeSections(db::Connection& conn, qint64 sourceID, qint64 targetID);

// The refusal for a source an evaluation profile is limited to, with the source's list text.
QString profileLinkMessage(const QString& sourceText);

inline const QString kChooseSection = QStringLiteral("S'il vous plaît, choisir une section!");

} // namespace sections
