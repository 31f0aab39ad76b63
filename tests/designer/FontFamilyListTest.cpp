// The font source over the font database and the font family list built from it: one entry per
// face, TrueType and other scalable faces with their flags, no raster face, no printer fonts.
#include "designer/controls/FontSource.h"
#include "designer/pages/FontFamilyList.h"
#include "platform/ui/Faces.h"
#include "support/FontFoundries.h"

#include <QFontDatabase>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace sarvik2 {

namespace {

class FontFamilyListTest : public ::testing::Test {
protected:
    void TearDown() override { fontsource::reset(); }

    static InstalledFace face(const QString& family, FontType type, QList<QFontDatabase::WritingSystem> systems)
    {
        InstalledFace f;
        f.family = family;
        f.type = type;
        f.writingSystems = std::move(systems);
        if (type == FontType::Raster)
            f.pixelSizes = {10, 13};
        return f;
    }

    // The fixed faces: a TrueType face of four scripts, a raster face, a CFF face and a symbol face.
    void useFixedFaces()
    {
        fontsource::setFaces({
            face("Multi", FontType::TrueType, {QFontDatabase::Latin, QFontDatabase::Greek, QFontDatabase::Cyrillic}),
            face("Fixedsys", FontType::Raster, {QFontDatabase::Latin}),
            face("Cff Sans", FontType::Other, {QFontDatabase::Latin}),
            face("Dingbats", FontType::TrueType, {QFontDatabase::Symbol}),
        });
    }

    static QStringList names(const CFontFamilyList& list)
    {
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << BStr::attach(list.DisplayName(i)).toQString();
        return out;
    }
};

TEST_F(FontFamilyListTest, ScreenListHoldsOneEntryPerScalableFaceWithItsFlags)
{
    useFixedFaces();
    CFontFamilyList list;
    list.m_merge = 1;
    ASSERT_EQ(list.Build(nullptr, DEFAULT_CHARSET, FALSE), S_OK);
    EXPECT_EQ(names(list), (QStringList{"Multi", "Cff Sans", "Dingbats"}));

    struct Case {
        int index;
        DWORD flags;
        BYTE charSet;
        const char* script;
        int sizes;
    };
    const Case cases[] = {
        {0, kFontFamilyTrueType, ANSI_CHARSET, "Western", 0}, // the first script of the face names it
        {1, 0, ANSI_CHARSET, "Western", 0}, // scalable without TrueType outlines: no fixed sizes either
        {2, kFontFamilyTrueType, SYMBOL_CHARSET, "Symbol", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const CFontFamilyList::Entry* e = list.EntryAt(c.index);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->typeFlags, c.flags);
        EXPECT_EQ(e->charSet, c.charSet);
        EXPECT_EQ(bstrToQString(e->scriptName), QString::fromLatin1(c.script));
        EXPECT_EQ(e->sizes.GetSize(), c.sizes);
    }
    EXPECT_EQ(list.DisplayName(3), nullptr);
}

TEST_F(FontFamilyListTest, CharacterSetAndMergeDecideTheEntries)
{
    useFixedFaces();
    struct Case {
        BYTE charSet;
        int merge;
        QStringList expected;
    };
    const Case cases[] = {
        // Without merging every script of a face is an entry of its own.
        {DEFAULT_CHARSET, 0, {"Multi", "Multi", "Multi", "Multi", "Cff Sans", "Cff Sans", "Dingbats"}},
        {ANSI_CHARSET, 1, {"Multi", "Cff Sans"}},
        {GREEK_CHARSET, 1, {"Multi"}},
        {SHIFTJIS_CHARSET, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.charSet));
        CFontFamilyList list;
        list.m_merge = c.merge;
        list.Build(nullptr, c.charSet, FALSE);
        EXPECT_EQ(names(list), c.expected);
    }
}

TEST_F(FontFamilyListTest, PrinterListIsEmptyAndBuildStartsAfresh)
{
    useFixedFaces();
    CFontFamilyList list;
    list.m_merge = 1;
    list.Build(nullptr, DEFAULT_CHARSET, FALSE);
    ASSERT_EQ(list.Count(), 3);
    QImage page(10, 10, QImage::Format_RGB32);
    DeviceContext printer(&page, DeviceContext::Kind::Printer);
    EXPECT_EQ(list.Build(&printer, ANSI_CHARSET, TRUE), S_OK);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(FontFamilyListTest, InstalledFacesAreListedOnceAndNeverRaster)
{
    CFontFamilyList list;
    list.m_merge = 1;
    list.Build(nullptr, DEFAULT_CHARSET, FALSE);
    const QStringList listed = names(list);
    EXPECT_EQ(listed.size(), QSet<QString>(listed.begin(), listed.end()).size());
    // The program's own faces are TrueType and installed with it.
    ASSERT_TRUE(listed.contains("DejaVu Sans"));
    EXPECT_EQ(list.EntryAt(listed.indexOf("DejaVu Sans"))->typeFlags, kFontFamilyTrueType);
    EXPECT_EQ(fontsource::typeOf("DejaVu Sans"), FontType::TrueType);
    for (const InstalledFace& f : fontsource::faces()) {
        SCOPED_TRACE(f.family.toStdString());
        EXPECT_EQ(listed.contains(f.family), f.type != FontType::Raster);
        EXPECT_EQ(f.type == FontType::Raster, !QFontDatabase::isScalable(ui::resolvedFamily(f.family)));
    }
}

// The faces layouts name are offered under their own names, over the family that stands in for
// them, so a list finds a control's "Arial" and a choice of it keeps the name.
TEST_F(FontFamilyListTest, TheFacesOfTheFaceTableAreOfferedUnderTheirNames)
{
    QStringList families;
    for (const InstalledFace& f : fontsource::faces())
        families << f.family;
    for (const char* name : {"Arial", "Courier New", "Times New Roman"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(families.count(QLatin1String(name)), 1);
        const auto face = fontsource::face(QString::fromLatin1(name).toUpper());
        ASSERT_TRUE(face.has_value());
        EXPECT_EQ(face->family, QLatin1String(name));
        EXPECT_EQ(face->type, FontType::TrueType);
        EXPECT_EQ(face->styles, QFontDatabase::styles(ui::resolvedFamily(QLatin1String(name))));
        EXPECT_EQ(fontsource::typeOf(QLatin1String(name)), FontType::TrueType);
    }
    CFontFamilyList list;
    list.Build(nullptr, DEFAULT_CHARSET, FALSE);
    EXPECT_TRUE(names(list).contains("Arial"));
    EXPECT_EQ(list.EntryAt(names(list).indexOf("Courier New"))->pitchAndFamily, 1) << "fixed pitch as its stand-in";
}

// A family that several foundries install is one face under its family name ("P052"), whether
// or not the database has looked at it and lists it once for each foundry ("P052 [urw]"): a
// face chosen from a list is one every machine can name.
TEST_F(FontFamilyListTest, AFamilyOfSeveralFoundriesIsOneFaceUnderItsName)
{
    const testenv::FamilyOfTwoFoundries twoFoundries;
    ASSERT_TRUE(twoFoundries.added()) << twoFoundries.error().toStdString();
    for (const QString& family : QFontDatabase::families())
        QFontDatabase::styles(family);
    QStringList split;
    for (const QString& listed : QFontDatabase::families())
        if (ui::familyOf(listed) != listed)
            split << listed;
    ASSERT_EQ(split.filter(twoFoundries.family() + QStringLiteral(" [")).size(), 2) << split.join(", ").toStdString();
    QStringList faces;
    for (const InstalledFace& f : fontsource::faces())
        faces << f.family;
    EXPECT_EQ(faces.size(), QSet<QString>(faces.begin(), faces.end()).size());
    for (const QString& listed : split) {
        SCOPED_TRACE(listed.toStdString());
        const QString family = ui::familyOf(listed);
        EXPECT_FALSE(faces.contains(listed));
        EXPECT_EQ(faces.count(family), 1);
        const auto face = fontsource::face(family);
        ASSERT_TRUE(face.has_value());
        EXPECT_EQ(face->family, family);
        EXPECT_FALSE(face->styles.isEmpty());
    }
}

TEST_F(FontFamilyListTest, FaceLookupIgnoresCaseAndKnowsScripts)
{
    const auto dejavu = fontsource::face("dejavu sans");
    ASSERT_TRUE(dejavu.has_value());
    EXPECT_EQ(dejavu->family, "DejaVu Sans");
    EXPECT_FALSE(dejavu->styles.isEmpty());
    const QList<FontScript> scripts = fontsource::scriptsOf(*dejavu);
    QList<int> sets;
    for (const FontScript& s : scripts)
        sets << s.charSet;
    EXPECT_TRUE(sets.contains(ANSI_CHARSET));
    EXPECT_TRUE(sets.contains(GREEK_CHARSET));
    EXPECT_TRUE(sets.contains(RUSSIAN_CHARSET));
    EXPECT_FALSE(fontsource::face("No Such Face Anywhere").has_value());
    EXPECT_EQ(fontsource::scriptName(RUSSIAN_CHARSET), "Cyrillic");
}

} // namespace

} // namespace sarvik2
