/*
 * Supplies the list of shooter types, sets types by shooter, by current type or by age category,
 * and works out where a tool window stands. The three writes are independent single statements and
 * report through the number of rows they hit.
 */
#include "services/ShooterTypes.h"

#include "app/Numbers.h"

namespace shootertypes {

const QStringList& shooterTypes()
{
    static const QStringList types = {
        QStringLiteral("Typ A"),   QStringLiteral("Typ B"),   QStringLiteral("Typ C"),   QStringLiteral("Typ D"),
        QStringLiteral("Typ E"),   QStringLiteral("Typ F"),   QStringLiteral("Typ G"),   QStringLiteral("Cours 0"),
        QStringLiteral("Cours 1"), QStringLiteral("Cours 2"), QStringLiteral("Cours 3"), QStringLiteral("Cours 4"),
    };
    return types;
}

bool setShooterType(db::Connection& conn, qint64 userID, const QString& typ)
{
    return conn.execute(QStringLiteral("UPDATE schuetzen SET typ = ? WHERE UserID = ?"), {typ, userID}) > 0;
}

int resetTypeToA(db::Connection& conn, const QString& typ)
{
    return conn.execute(QStringLiteral("UPDATE schuetzen SET typ = 'Typ A' WHERE typ = ?"), {typ});
}

int setCategoryToCours0(db::Connection& conn, qint64 alterID)
{
    return conn.execute(QStringLiteral("UPDATE schuetzen SET typ = 'Cours 0' WHERE alterskatid = ?"), {alterID});
}

ToolPlace toolPlacement(const QRectF& frame, double listTop, const QSizeF& tool, double r)
{
    // A scale of zero or less would break the division, so 15 twips per pixel is used. With a
    // frame from 0 to 15000, a tool 3000 wide and that scale, x is (15000 - 3000 - 105) / 15 =
    // 793.
    if (r <= 0)
        r = 15;
    return {CLng((frame.left() + frame.width() - tool.width() - 105) / r), CLng((listTop + frame.top() + 860) / r),
            CLng(tool.width() / r), CLng(tool.height() / r)};
}

} // namespace shootertypes
