#include "evaluation/WeighedWeapons.h"

namespace evaluation {

QString weighedWeapon(const QString& gewehrColumn)
{
    return gewehrColumn
        + QStringLiteral(" IN (SELECT weighed.gewehrID FROM gewehr weighed INNER JOIN kategorie weighedCategory"
                         " ON weighedCategory.KategorieID = weighed.kategorieID)");
}

} // namespace evaluation
