/*
 * Pure mappings from profile columns to the values a run puts in its context; the two switches
 * hand the caller's current value back for a code they do not know.
 */
#include "evaluation/AuswertungContext.h"

namespace evaluation {

QString formatForDecimals(qint64 stellen)
{
    if (stellen <= 0)
        return QStringLiteral("0");
    // Two decimals give "0.00".
    return QStringLiteral("0.") + QString(int(stellen), QLatin1Char('0'));
}

int sectionFilterFor(int reportArgument, const db::Value& profileSektionID, int current)
{
    switch (reportArgument) {
    case 0:
    case 4:
        return -1;
    case 1:
    case 2:
    case 6:
    case 7:
    case 8:
        return profileSektionID.isNullOrEmpty() ? -1 : int(profileSektionID.toInt());
    default:
        return current;
    }
}

int divisorValueFor(int divisor, int exercises, int streich, int sumGroups, int current)
{
    switch (divisor) {
    case 0:
    case 3:
        return 1;
    case 1:
        return exercises;
    case 2:
        // 5 exercises with 2 dropped divide by 3.
        return exercises - streich;
    case 4:
        return sumGroups;
    default:
        return current;
    }
}

} // namespace evaluation
