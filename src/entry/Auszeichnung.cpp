#include "entry/Auszeichnung.h"

#include "app/Converters.h"
#include "app/Numbers.h"
#include "entry/EntryState.h"
#include "entry/ShooterResult.h"
#include "evaluation/AwardLimitTable.h"
#include "platform/ui/UiServices.h"

#include <cmath>
#include <limits>

namespace entry {

namespace {

bool reaches(double total, const std::optional<double>& limit)
{
    return limit && total >= *limit;
}

void addOne(qint32& counter)
{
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
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

Awards decideAwards(double total, const AwardLimits& limits, const AwardWishes& wishes)
{
    Awards a;
    a.akarte = wishes.beide && reaches(total, limits.akarte);
    a.kranz = wishes.kranz && (reaches(total, limits.kranz) || wishes.aFigur);
    a.karte = wishes.karte && (reaches(total, limits.karte) || wishes.aFigur);
    return a;
}

AwardCheck CheckAuszeichnung(db::Connection& conn, qint64 exercise, qint64 shooter, bool batch)
{
    AwardCheck check;
    const std::optional<db::Row> exerciseRow = conn.queryOne(
        QStringLiteral("SELECT programme.auszeich, uebungen.progID, uebungen.description FROM uebungen"
                       " INNER JOIN programme ON programme.progID = uebungen.progID WHERE uebungen.uebungID = ?"),
        {exercise});
    if (!exerciseRow)
        return check;
    // The shooter's result as the ranking counts it, with the weapon of his earliest row (of a
    // weapon that exists); he must have a section.
    const std::optional<db::Row> who = conn.queryOne(
        QStringLiteral("SELECT schuetzen.alterskatid, schuetzen.typ FROM schuetzen INNER JOIN sektion"
                       " ON schuetzen.sektionID = sektion.sektionID WHERE schuetzen.UserID = ?"),
        {shooter});
    if (!who)
        return check;
    const std::optional<ShooterResult> result = shooterResult(conn, exercise, shooter, ResultChoice::EarliestRow);
    if (!result)
        return check;
    check.hasResults = true;
    check.total = result->resultat;
    const db::Value ageCategory = (*who)[0];

    if (ageCategory.toInt() == 0 && !ageCategory.isNull()) {
        check.ageCategoryMissing = true;
        if (!batch) {
            ui::Ui().msgBox(QStringLiteral("Tireur ne peut être attribué à aucune catégorie d'âge!"), ui::Icon::Information);
            gAuszeichnungOK = false;
        }
    }
    gAuszeichnungResultat += numberText(db::Value(check.total)) + QStringLiteral("  ");

    const evaluation::AwardLimitTable table(conn, exercise);
    const evaluation::AwardLimits* limits =
        ageCategory.isNull() ? nullptr : table.find(int(ageCategory.toInt()), result->kategorieID, (*who)[1].toString());

    const QString digits = DigitsOnly((*exerciseRow)[2].toString());
    if (!digits.isEmpty())
        check.distance = digits + QStringLiteral("m");

    if (!limits)
        return check;
    check.limitsFound = true;
    const std::optional<db::Row> wishRow = conn.queryOne(
        QStringLiteral("SELECT beide, kranz, karte, aFigur FROM punkte WHERE uebungID = ? AND userID = ?"
                       " GROUP BY uebungID, userID, beide, kranz, karte, aFigur ORDER BY Min(punktID) LIMIT 1"),
        {exercise, shooter});
    AwardWishes wishes;
    if (wishRow)
        wishes = {(*wishRow)[0].toBool(), (*wishRow)[1].toBool(), (*wishRow)[2].toBool(), (*wishRow)[3].toBool()};
    check.awards = decideAwards(check.total, {limits->kranz, limits->karte, limits->akarte}, wishes);
    if (check.awards.kranz)
        addOne(gAnzKranz);
    if (check.awards.karte)
        addOne(gAnzKarte);
    if (check.awards.akarte)
        addOne(gAnzAKarte);
    return check;
}

} // namespace entry
