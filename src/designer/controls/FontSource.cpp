#include "designer/controls/FontSource.h"

#include "platform/ui/Faces.h"

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRawFont>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace sarvik2::fontsource {

namespace {

struct ScriptRow {
    QFontDatabase::WritingSystem system;
    BYTE charSet;
    const char* name;
};

// Writing systems to character sets; a Latin face serves the Western and Central European sets,
// as the scripts of a Latin font were always offered.
constexpr ScriptRow kScripts[] = {
    {QFontDatabase::Latin, ANSI_CHARSET, "Western"},
    {QFontDatabase::Latin, EASTEUROPE_CHARSET, "Central European"},
    {QFontDatabase::Greek, GREEK_CHARSET, "Greek"},
    {QFontDatabase::Cyrillic, RUSSIAN_CHARSET, "Cyrillic"},
    {QFontDatabase::Hebrew, HEBREW_CHARSET, "Hebrew"},
    {QFontDatabase::Arabic, ARABIC_CHARSET, "Arabic"},
    {QFontDatabase::Thai, THAI_CHARSET, "Thai"},
    {QFontDatabase::Vietnamese, VIETNAMESE_CHARSET, "Vietnamese"},
    {QFontDatabase::SimplifiedChinese, GB2312_CHARSET, "CHINESE_GB2312"},
    {QFontDatabase::TraditionalChinese, CHINESEBIG5_CHARSET, "CHINESE_BIG5"},
    {QFontDatabase::Japanese, SHIFTJIS_CHARSET, "Japanese"},
    {QFontDatabase::Korean, HANGUL_CHARSET, "Hangul"},
    {QFontDatabase::Symbol, SYMBOL_CHARSET, "Symbol"},
};

struct State {
    QMutex lock;
    QHash<QString, FontType> types; // read from the font files, once per family
    std::optional<QList<InstalledFace>> fixed; // a test's faces
};

State& sourceState()
{
    static State s;
    return s;
}

FontType readType(const QString& name)
{
    const QString family = ui::resolvedFamily(name);
    if (!QFontDatabase::isScalable(family))
        return FontType::Raster;
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    // A face the database names but cannot open is taken for the common kind.
    if (!raw.isValid())
        return FontType::TrueType;
    // A font with TrueType outlines ('glyf') carries maximum-profile version 1.0; CFF outlines
    // carry version 0.5 and Type 1 fonts no such table. The profile is a few bytes, where the
    // outline table itself can be megabytes.
    const QByteArray maxp = raw.fontTable("maxp");
    const bool trueType = maxp.size() >= 4 && quint8(maxp[0]) == 0 && quint8(maxp[1]) == 1 && maxp[2] == 0 && maxp[3] == 0;
    return trueType ? FontType::TrueType : FontType::Other;
}

// The installed families, each once under its own name: the database lists a family that several
// foundries install once for each of them ("P052 [urw]", "P052 [UKWN]") once it has looked at it,
// and alone before, and a face is written by its family.
QStringList installedFamilies()
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& listed : QFontDatabase::families()) {
        const QString family = ui::familyOf(listed);
        if (!seen.contains(family)) {
            seen.insert(family);
            out << family;
        }
    }
    return out;
}

// The installed family of that name (case-insensitive); empty when there is none.
QString installedFamily(const QStringList& families, const QString& name)
{
    for (const QString& family : families)
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    return QString();
}

InstalledFace installedFace(const QString& family)
{
    InstalledFace f;
    f.family = family;
    f.type = typeOf(family);
    f.styles = QFontDatabase::styles(family);
    if (f.type == FontType::Raster) {
        // Point sizes of a bitmap face at the screen's resolution are its pixel sizes.
        const QString style = f.styles.value(0);
        for (int size : QFontDatabase::pointSizes(family, style))
            f.pixelSizes.push_back(size);
    }
    f.writingSystems = QFontDatabase::writingSystems(family);
    return f;
}

// A face the table names ("Arial"), under that name, over the installed family that stands in for
// it; nothing when that family is missing.
std::optional<InstalledFace> standInFace(const QStringList& families, const QString& name)
{
    const QString family = installedFamily(families, ui::resolvedFamily(name));
    if (family.isEmpty())
        return std::nullopt;
    InstalledFace face = installedFace(family);
    face.family = name;
    return face;
}

} // namespace

FontType typeOf(const QString& family)
{
    State& s = sourceState();
    QMutexLocker hold(&s.lock);
    if (s.fixed) {
        for (const InstalledFace& f : *s.fixed)
            if (f.family.compare(family, Qt::CaseInsensitive) == 0)
                return f.type;
        return FontType::TrueType;
    }
    auto it = s.types.constFind(family);
    if (it != s.types.constEnd())
        return *it;
    const FontType type = readType(family);
    s.types.insert(family, type);
    return type;
}

QList<InstalledFace> faces()
{
    {
        State& s = sourceState();
        QMutexLocker hold(&s.lock);
        if (s.fixed)
            return *s.fixed;
    }
    QList<InstalledFace> out;
    const QStringList families = installedFamilies();
    out.reserve(families.size());
    for (const QString& family : families) {
        // Faces kept for the system's own use (names beginning with a dot) are not offered.
        if (family.startsWith(QLatin1Char('.')) || QFontDatabase::isPrivateFamily(family))
            continue;
        out.push_back(installedFace(family));
    }
    // The faces layouts name ("Arial") are offered under their names where a family stands in for
    // them, so that a list finds the face a control has and a choice keeps it.
    for (const QString& name : ui::standInFaces()) {
        if (!installedFamily(families, name).isEmpty())
            continue;
        if (std::optional<InstalledFace> face = standInFace(families, name)) {
            auto at = std::find_if(out.begin(), out.end(), [&name](const InstalledFace& f) {
                return f.family.compare(name, Qt::CaseInsensitive) > 0;
            });
            out.insert(at, *face);
        }
    }
    return out;
}

std::optional<InstalledFace> face(const QString& family)
{
    {
        State& s = sourceState();
        QMutexLocker hold(&s.lock);
        if (s.fixed) {
            for (const InstalledFace& f : *s.fixed)
                if (f.family.compare(family, Qt::CaseInsensitive) == 0)
                    return f;
            return std::nullopt;
        }
    }
    const QStringList families = installedFamilies();
    if (const QString installed = installedFamily(families, family); !installed.isEmpty())
        return installedFace(installed);
    for (const QString& name : ui::standInFaces())
        if (name.compare(family, Qt::CaseInsensitive) == 0)
            return standInFace(families, name);
    return std::nullopt;
}

QList<FontScript> scriptsOf(const InstalledFace& face)
{
    QList<FontScript> out;
    for (QFontDatabase::WritingSystem ws : face.writingSystems)
        for (const ScriptRow& row : kScripts)
            if (row.system == ws)
                out.push_back({row.charSet, QString::fromLatin1(row.name)});
    if (out.isEmpty())
        out.push_back({ANSI_CHARSET, QStringLiteral("Western")});
    return out;
}

QString scriptName(BYTE charSet)
{
    for (const ScriptRow& row : kScripts)
        if (row.charSet == charSet)
            return QString::fromLatin1(row.name);
    return {};
}

void setFaces(const QList<InstalledFace>& faces)
{
    State& s = sourceState();
    QMutexLocker hold(&s.lock);
    s.fixed = faces;
}

void reset()
{
    State& s = sourceState();
    QMutexLocker hold(&s.lock);
    s.fixed.reset();
    s.types.clear();
}

} // namespace sarvik2::fontsource
