#pragma once

#include "platform/db/Connection.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

// The shooter types of column `schuetzen.typ` and the tools that set them in bulk or one by one.
// Each write is one statement with bound values; it shows nothing.
namespace shootertypes {

// The twelve types in the order of the shooter editor's list: "Typ A" to "Typ G", "Cours 0" to
// "Cours 4".
const QStringList& shooterTypes();

// Gives one shooter a type; whether a row changed.
bool setShooterType(db::Connection& conn, qint64 userID, const QString& typ);
// Sets every shooter of a type back to "Typ A"; returns the number changed.
int resetTypeToA(db::Connection& conn, const QString& typ);
// Gives every shooter of an age category the type "Cours 0"; returns the number changed.
int setCategoryToCours0(db::Connection& conn, qint64 alterID);

// Where a tool window stands beside the shooters list, in pixels: at the right edge of the work
// frame, 105 twips in, and 860 twips below the top of the list. All given in twips; the frame and
// list top as the main window places them; twipsPerPixel from the screen.
struct ToolPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ToolPlace&) const = default;
};
ToolPlace toolPlacement(const QRectF& frameTwips, double listTopTwips, const QSizeF& toolTwips, double twipsPerPixel);

inline const QString kChooseType = QStringLiteral("S'il vous plaît, placer un type qui doit être réduit sur le type a!");
inline const QString kChooseCategory
    = QStringLiteral("S'il vous plaît, placer une catégorie d'âges qui on doit placer sur le cours à 0!");
inline const QString kResetQuestion
    = QStringLiteral("RESPECT : On réduit toute la contacteurs sur la valeur pondérée ! réduire vraiment?");

} // namespace shootertypes
