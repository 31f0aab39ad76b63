/*
 * Judges a shooter's results in one exercise and turns numbers and distances into the text that
 * cards and lists show. CheckAuszeichnung() returns its findings and also adds to the global
 * counters and result text, which pile up over several calls until the caller resets them.
 * CardDistance then takes those findings, one exercise after another, and settles on one distance.
 */
#include "entry/Auszeichnung.h"

#include "app/Converters.h"
#include "app/FieldShooting.h"
#include "app/Numbers.h"
#include "entry/EntryState.h"
#include "platform/ui/UiServices.h"

#include <cmath>
#include <limits>

namespace entry {

namespace {

void addOne(qint32& counter)
{
    // Adding one to the largest qint32 is undefined in C++, so the limit is tested before the step
    // and reported as an overflow error.
    if (counter == std::numeric_limits<qint32>::max())
        throw ConversionError(kOverflow);
    ++counter;
}

} // namespace

QString numberText(const db::Value& value)
{
    if (value.isNullOrEmpty())
        return QString();
    if (value.isText())
        return value.toString();
    const double v = value.toDouble();
    // The bound keeps the cast to qint64 within range. 90.0 gives "90" and 89.5 gives "89.5";
    // larger whole numbers take the 15-digit form below.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

void CardDistance::add(const AwardCheck& check)
{
    if (!check.distance.isEmpty())
        m_named.insert(check.distance);
}

QString CardDistance::text(const QString& unnamed) const
{
    if (m_named.empty())
        return unnamed;
    // The set drops repeats: "300m" twice gives "300m", while "300m" and "50m" give an empty text.
    return m_named.size() == 1 ? *m_named.begin() : QString();
}

AwardCheck CheckAuszeichnung(db::Connection& conn, qint64 exercise, qint64 shooter, bool batch)
{
    AwardCheck check;
    const std::optional<db::Row> exerciseRow =
        conn.queryOne(QStringLiteral("SELECT uebungen.description FROM uebungen INNER JOIN programme"
                                     " ON programme.progID = uebungen.progID WHERE uebungen.uebungID = ?"),
                      {exercise});
    // Both early returns leave the global award values untouched. The join also turns away an
    // exercise whose programme does not exist.
    if (!exerciseRow)
        return check;
    // His results as the ranking counts and judges them; he must have a section.
    check.results = shooterResults(conn, exercise, shooter);
    if (check.results.empty())
        return check;
    const db::Value ageCategory =
        conn.scalar(QStringLiteral("SELECT alterskatid FROM schuetzen WHERE UserID = ?"), {shooter});
    // Null reads as 0, hence the second test: only a stored 0 counts as missing. In a batch just
    // the returned flag is set, and gAuszeichnungOK keeps its value. Judging goes on either way.
    if (ageCategory.toInt() == 0 && !ageCategory.isNull()) {
        check.ageCategoryMissing = true;
        if (!batch) {
            ui::Ui().msgBox(QStringLiteral("Tireur ne peut être attribué à aucune catégorie d'âge!"), ui::Icon::Information);
            gAuszeichnungOK = false;
        }
    }
    for (const ShooterResult& r : check.results)
        gAuszeichnungResultat += numberText(db::Value(r.resultat))
            + (check.results.size() > 1 ? QStringLiteral(" (") + r.description + QLatin1Char(')') : QString())
            + QStringLiteral("  ");

    // The distance the description names, as every reader reads it; none rather than a year, an
    // ordinal or a number of shots.
    if (const std::optional<int> distance = fieldshooting::distanceOf((*exerciseRow)[0].toString()))
        check.distance = QString::number(*distance) + QStringLiteral("m");

    // One result can raise several counters, and a crown with each of two weapons counts twice.
    for (const ShooterResult& r : check.results) {
        if (r.awards.kranz)
            addOne(gAnzKranz);
        if (r.awards.karte)
            addOne(gAnzKarte);
        if (r.awards.akarte)
            addOne(gAnzAKarte);
    }
    return check;
}

} // namespace entry
