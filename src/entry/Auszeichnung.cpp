#include "entry/Auszeichnung.h"

#include "app/Converters.h"
#include "app/Numbers.h"
#include "entry/EntryState.h"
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
    const bool byCourseType = (*exerciseRow)[0].toBool();
    const qint64 programme = (*exerciseRow)[1].toInt();

    // The shooter's total per category, age category and wishes; the group of the earliest row.
    const QString categoryKey = byCourseType ? QStringLiteral("schuetzen.typ") : QStringLiteral("gewehr.kategorieID");
    const std::optional<db::Row> total = conn.queryOne(
        QStringLiteral("SELECT Sum(punkte.punkte) AS Resultat, schuetzen.alterskatid, gewehr.kategorieID, schuetzen.typ"
                       " FROM ((punkte INNER JOIN gewehr ON punkte.gewehrID = gewehr.gewehrID)"
                       " INNER JOIN schuetzen ON punkte.userID = schuetzen.UserID)"
                       " INNER JOIN sektion ON schuetzen.sektionID = sektion.sektionID"
                       " WHERE punkte.uebungID = ? AND punkte.userID = ?"
                       " GROUP BY punkte.uebungID, punkte.userID, ")
            + categoryKey
            + QStringLiteral(", schuetzen.alterskatid, schuetzen.namen, schuetzen.vorname, schuetzen.geb,"
                             " sektion.description, punkte.beide, punkte.kranz, punkte.karte"
                             " ORDER BY Min(punkte.punktID) LIMIT 1"),
        {exercise, shooter});
    if (!total)
        return check;
    check.hasResults = true;
    check.total = (*total)[0].toDouble();
    const db::Value ageCategory = (*total)[1];

    if (ageCategory.toInt() == 0 && !ageCategory.isNull()) {
        check.ageCategoryMissing = true;
        if (!batch) {
            ui::Ui().msgBox(QStringLiteral("Tireur ne peut être attribué à aucune catégorie d'âge!"), ui::Icon::Information);
            gAuszeichnungOK = false;
        }
    }
    gAuszeichnungResultat += numberText((*total)[0]) + QStringLiteral("  ");

    std::optional<db::Row> limits;
    if (byCourseType)
        limits = conn.queryOne(
            QStringLiteral("SELECT kranz.kranz, kranz.karte, kranz.akarte FROM kranz INNER JOIN kategorie"
                           " ON kranz.kategorieID = kategorie.KategorieID WHERE kranz.progID = ? AND kranz.alterID = ?"
                           " AND kategorie.kategorie = ? ORDER BY kranz.kranzID LIMIT 1"),
            {programme, ageCategory, (*total)[3]});
    else
        limits = conn.queryOne(QStringLiteral("SELECT kranz.kranz, kranz.karte, kranz.akarte FROM kranz"
                                              " WHERE kranz.progID = ? AND kranz.alterID = ? AND kranz.kategorieID = ?"
                                              " ORDER BY kranz.kranzID LIMIT 1"),
                               {programme, ageCategory, (*total)[2]});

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
    check.awards = decideAwards(check.total, {optDouble((*limits)[0]), optDouble((*limits)[1]), optDouble((*limits)[2])}, wishes);
    if (check.awards.kranz)
        addOne(gAnzKranz);
    if (check.awards.karte)
        addOne(gAnzKarte);
    if (check.awards.akarte)
        addOne(gAnzAKarte);
    return check;
}

} // namespace entry
