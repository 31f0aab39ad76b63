#pragma once

#include <QString>
#include <QStringList>

class QFont;

// Windows face names and fixed places on this system. Layouts and dialogs name the faces of the
// system they were made on; one table says which installed family stands in for each, for the
// printed reports and for every window alike.
namespace ui {

// The family that stands in for a face name (Arial and "MS Sans Serif" → Liberation Sans,
// Tahoma → DejaVu Sans, Courier New → Liberation Mono, Times New Roman → Liberation Serif);
// any other name as it is.
QString resolvedFamily(const QString& face);

// The face names the table has a family for, as that system spells them ("Arial" ...).
QStringList standInFaces();

// The family of a name as the font database lists it: a family that several foundries install is
// listed once for each, the foundry in brackets after the family ("P052 [urw]"), a name no other
// machine has. Any other name as it is.
QString familyOf(const QString& listed);

// The screen font that fixed places were measured in: the face at a size in pixels (the
// desktop's default font is wider and would cut captions at their fixed widths).
QFont placedFont(const QString& face, int pixelSize);

} // namespace ui
