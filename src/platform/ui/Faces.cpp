#include "platform/ui/Faces.h"

#include <QFont>
#include <QRegularExpression>

#include <utility>

namespace ui {

namespace {

constexpr std::pair<const char*, const char*> kMap[] = {
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Courier New", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
};

} // namespace

QStringList standInFaces()
{
    QStringList out;
    for (const auto& row : kMap)
        out << QString::fromLatin1(row.first);
    return out;
}

QString resolvedFamily(const QString& face)
{
    // The whole name must match, in any case: "ARIAL" finds the Arial row, "Arial Black" finds
    // none and comes back unchanged.
    for (const auto& [from, to] : kMap)
        if (face.compare(QLatin1String(from), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(to);
    return face;
}

QString familyOf(const QString& listed)
{
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    // remove() edits in place, so it works on a copy of the argument.
    return QString(listed).remove(foundry);
}

QFont placedFont(const QString& face, int pixelSize)
{
    QFont f(resolvedFamily(face));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    return f;
}

} // namespace ui
