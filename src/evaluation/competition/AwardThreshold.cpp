/*
 * Reads the threshold in up to two queries, from the given competition and then from the first
 * one, before falling back to 3.
 */
#include "evaluation/competition/AwardThreshold.h"

namespace evaluation::competition {

qint32 multipleAwardThreshold(db::Connection& conn, std::optional<qint64> wettkampfID)
{
    if (wettkampfID) {
        const db::Value own = conn.scalar(
            QStringLiteral("SELECT AuszeichnungMehrfach FROM wettkampf WHERE wettkampfID = ?"), {*wettkampfID});
        if (!own.isNullOrEmpty())
            return qint32(own.toInt());
    }
    // Only the lowest id is asked; later competitions are not searched for a value.
    const db::Value first =
        conn.scalar(QStringLiteral("SELECT AuszeichnungMehrfach FROM wettkampf ORDER BY wettkampfID LIMIT 1"));
    return first.isNullOrEmpty() ? 3 : qint32(first.toInt());
}

} // namespace evaluation::competition
