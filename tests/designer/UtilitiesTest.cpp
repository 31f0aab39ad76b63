/*
 * Exercises the designer framework's helpers: registry keys, GUID and text conversion, string
 * loading, file filters, the file and font dialogs, the dither bitmap, wheel lines and the wait
 * cursor. The registry file and the string source are process-wide, so the Registry fixture and
 * the Strings guard install them for one test and withdraw them at its end. The dialog tests queue
 * an answer, run DoModal, then compare what the dialog was shown with what it kept.
 */
#include "designer/framework/FFileDialog.h"
#include "designer/framework/FFontDialog.h"
#include "designer/framework/FRegKey.h"
#include "designer/framework/TextConvert.h"
#include "designer/framework/Utilities.h"
#include "platform/com/BStr.h"
#include "platform/com/Color.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QBrush>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPalette>

#include <cstring>
#include <map>

namespace sarvik2 {

namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path has to be set before a key is opened. Each test asks for its own directory, so
        // keys written by one test do not turn up in another.
        registry::setFilePath(testenv::freshDir(QStringLiteral("reg")) + QStringLiteral("/registry.json"));
    }
    void TearDown() override { registry::setFilePath(QString()); }
};

// The library's string table for one test.
struct Strings {
    explicit Strings(std::map<UINT, QByteArray> table)
    {
        // The lambda keeps its own copy of the table, so the source does not depend on the
        // constructor's argument. An unknown id returns false and leaves the text untouched.
        setStringSource([table](UINT id, QByteArray* text) {
            const auto it = table.find(id);
            if (it == table.end())
                return false;
            *text = it->second;
            return true;
        });
    }
    // Without this the table would go on answering in later tests. Two guards must not overlap, as
    // the end of either clears the source for both.
    ~Strings() { setStringSource(nullptr); }
};

} // namespace

TEST_F(Registry, DeleteKeyTreeRemovesNestedKeys)
{
    FRegKey root;
    // TRUE creates the key when it is absent. The later calls with FALSE only look, which is why
    // they can prove a key is gone.
    ASSERT_TRUE(root.Open(registry::HKEY_CLASSES_ROOT, QStringLiteral("Quillon"), TRUE));
    EXPECT_EQ(root.LastError(), 0);
    ASSERT_TRUE(root.SetString(nullptr, QStringLiteral("Quillon Report")));
    root.SetSubKeyDefault(QStringLiteral("DefaultIcon"), QStringLiteral("sarvik2,1"));
    // The backslashes make nested keys, so the tree below is three levels deep under "Quillon".
    root.SetSubKeyDefault(QStringLiteral("shell\\open\\command"), QStringLiteral("run \"%1\""));
    FRegKey other;
    ASSERT_TRUE(other.Open(registry::HKEY_CLASSES_ROOT, QStringLiteral(".qnr"), TRUE));
    ASSERT_TRUE(other.SetString("Content Type", QStringLiteral("application/x-quillon")));

    quint32 type = 0;
    QByteArray data;
    // Reads past FRegKey to see the stored form. The empty value name is the key's default value.
    ASSERT_EQ(registry::queryValue(registry::Key{registry::HKEY_CLASSES_ROOT, QStringLiteral("Quillon\\shell\\open\\command")},
                                   QString(), &type, &data),
              registry::ERROR_SUCCESS);
    EXPECT_EQ(type, registry::REG_SZ);
    // The stored data includes the terminator: 8 characters of text and one NUL make 9 bytes. The
    // length is given because the NUL would otherwise end the QByteArray early.
    EXPECT_EQ(data, QByteArray("run \"%1\"\0", 9));

    const registry::Key classes{registry::HKEY_CLASSES_ROOT, QString()};
    EXPECT_TRUE(RegDeleteKeyTree(classes, QStringLiteral("Quillon")));
    FRegKey gone;
    EXPECT_FALSE(gone.Open(classes, QStringLiteral("Quillon\\shell"), FALSE));
    EXPECT_EQ(gone.LastError(), registry::ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(gone.Open(classes, QStringLiteral("Quillon"), FALSE));
    // The neighbouring key must survive the deletion of the tree.
    EXPECT_TRUE(gone.Open(classes, QStringLiteral(".qnr"), FALSE));
    EXPECT_FALSE(RegDeleteKeyTree(classes, QStringLiteral("Quillon")));
    // An empty subkey name is refused even on an open key.
    EXPECT_TRUE(other.DeleteSubKey(QString()) == FALSE);
}

TEST_F(Registry, AClosedKeyWritesNothing)
{
    FRegKey key;
    // Before the first Open the error reads -1. A successful Open sets it to 0, and Close leaves
    // that in place.
    EXPECT_EQ(key.LastError(), -1);
    EXPECT_FALSE(key.SetString("x", QStringLiteral("y")));
    ASSERT_TRUE(key.Open(registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Zekkar\\Quillon"), TRUE));
    key.Close();
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(key.LastError(), 0);
}

TEST(Utilities, GuidToStringAndBack)
{
    struct Case {
        const char* text;
    };
    const Case cases[] = {{"{502E3E34-B563-4CA1-A9C4-F0020294301E}"},
                          {"{00000000-0000-0000-0000-000000000000}"},
                          {"{FCF7E7F5-967E-43B8-897B-602F9F001131}"}};
    for (const Case& c : cases) {
        GUID g;
        ASSERT_TRUE(guidFromString(QString::fromLatin1(c.text), &g));
        // 38 characters, made of 32 hex digits, 4 hyphens and 2 braces, plus the terminator.
        char buffer[39];
        EXPECT_EQ(GuidToString(g, buffer), 38);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(Utilities, AnsiTextBecomesOleText)
{
    // The bytes are Windows-1252, where 0x80 is the euro sign. The literal is split because the
    // following "e" would otherwise be read as part of the hex escape. Mode 0 returns a BSTR, mode
    // 1 task memory, each with its own release call; another mode such as 2 returns null.
    OLECHAR* b = AnsiToOleString("Gr\xf6\xdf" "e \x80", 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(bstrToQString(b), QStringLiteral("Größe €"));
    SysFreeString(b);
    // Empty text still gives an allocated string, unlike null text.
    OLECHAR* t = AnsiToOleString("", 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0], u'\0');
    CoTaskMemFree(t);
    EXPECT_EQ(AnsiToOleString(nullptr, 0), nullptr);
    EXPECT_EQ(AnsiToOleString("x", 2), nullptr);

    const FTextConvert wide("\xe9t\xe9");
    EXPECT_EQ(QString::fromUtf16(wide.Wide()), QStringLiteral("été"));
    // Omega has no place in the ANSI code page and becomes "?", while ü becomes the byte 0xFC.
    const FTextConvert ansi(u"Ωmega ü");
    EXPECT_STREQ(ansi.Ansi(), "?mega \xfc");
    const std::u16string longText(300, u'é');
    const FTextConvert longAnsi(longText.c_str());
    EXPECT_EQ(std::strlen(longAnsi.Ansi()), 300u);
    // The cast chooses the narrow constructor, since a bare nullptr would fit both.
    EXPECT_EQ(FTextConvert(static_cast<const char*>(nullptr)).Wide(), nullptr);
}

TEST(Utilities, LoadOleStringReadsTheInstalledTable)
{
    Strings strings({{2523, "All Files (*.*)|*.*|"}, {7, QByteArray(600, 'x')}});
    OLECHAR* s = LoadOleString(2523, 0);
    EXPECT_EQ(bstrToQString(s), QStringLiteral("All Files (*.*)|*.*|"));
    SysFreeString(s);
    OLECHAR* cut = LoadOleString(7, 0);
    // Long entries are cut at 511 characters, so this one of 600 loses 89.
    EXPECT_EQ(SysStringLen(cut), 511u);
    SysFreeString(cut);
    EXPECT_EQ(LoadOleString(8, 0), nullptr);
}

TEST(Utilities, FileFilterBecomesQtFilterText)
{
    struct Case {
        const char* windows;
        const char* qt;
    };
    // Windows text alternates description and patterns between bars; Qt wants patterns in
    // parentheses and ";;" between filters. Patterns are appended unless the description already
    // ends with the same list: "Texte (*.txt)" with "*.txt;*.log" gains a second pair of
    // parentheses. The doubled bar at the end adds no empty filter.
    const Case cases[] = {
        {"All Files (*.*)|*.*|", "All Files (*.*)"},
        {"Layouts (*.qnr)|*.qnr|All Files (*.*)|*.*||", "Layouts (*.qnr);;All Files (*.*)"},
        {"Bilder|*.bmp;*.png|", "Bilder (*.bmp *.png)"},
        {"Texte (*.txt)|*.txt;*.log|", "Texte (*.txt) (*.txt *.log)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtFileFilter(c.windows), QString::fromLatin1(c.qt)) << c.windows;
}

struct FileDialog : testenv::UiTest {};

TEST_F(FileDialog, OpenAndSaveGoThroughTheServices)
{
    Strings strings({{100, "Open layout"}});
    // The answer must be queued before DoModal. It has no extension, so the dialog adds the
    // default one, "qnr".
    ui.answerFile(QStringLiteral("/tmp/layout"));
    FFileDialog open(TRUE, 100, "qnr", nullptr, 0, "Layouts (*.qnr)|*.qnr|", nullptr);
    ASSERT_TRUE(open.DoModal());
    EXPECT_EQ(open.FileName(), QStringLiteral("/tmp/layout.qnr"));
    EXPECT_EQ(open.FileTitle(), QStringLiteral("layout.qnr"));
    ASSERT_FALSE(ui.calls().empty());
    EXPECT_EQ(ui.calls().back().kind, QStringLiteral("openFile"));
    EXPECT_EQ(ui.calls().back().text, QStringLiteral("Open layout"));
    EXPECT_EQ(ui.calls().back().filter, QStringLiteral("Layouts (*.qnr)"));

    // An empty path plays the part of a cancelled dialog.
    ui.answerFile(QString());
    FFileDialog save(FALSE, 0, nullptr, "/home/user/old.qnr", 0, "All Files (*.*)|*.*|", nullptr);
    EXPECT_FALSE(save.DoModal());
    EXPECT_EQ(ui.calls().back().kind, QStringLiteral("saveFile"));
    EXPECT_EQ(ui.calls().back().folder, QStringLiteral("/home/user"));
}

struct FontDialog : testenv::UiTest {};

TEST_F(FontDialog, TheChosenFontReachesTheLogFont)
{
    auto font = std::make_shared<QFont>(QStringLiteral("Arial"), 10);
    QImage screen(10, 10, QImage::Format_RGB32);
    screen.setDotsPerMeterY(3780);  // 96 per inch
    DeviceContext dc(&screen);
    FFontDialog dialog(font, FALSE, &dc);
    // 10 points at 96 per inch are 10 * 96 / 72 = 13.3 pixels, rounded to 13. The minus sign marks
    // a character height, not a cell height.
    EXPECT_EQ(dialog.LogFont().lfHeight, -13);
    ui::FontChoice chosen;
    chosen.name = QStringLiteral("Times New Roman");
    chosen.size = 12;
    chosen.bold = true;
    chosen.underline = true;
    chosen.strikeOut = true;
    ui.answerFont(chosen);
    ASSERT_TRUE(dialog.DoModal(nullptr));
    EXPECT_EQ(ui.lastFontShown().name, QStringLiteral("Arial"));
    // The font's own size, not that of its height in whole pixels (13 pixels are 9.75 points).
    EXPECT_DOUBLE_EQ(ui.lastFontShown().size, 10);
    // The size is in tenths of a point, so 12 points read 120; the height below is 12 * 96 / 72 =
    // 16 pixels.
    EXPECT_EQ(dialog.PointSize(), 120);
    const LOGFONTA& lf = dialog.LogFont();
    EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    // Cancelling must leave the result of the earlier OK in place.
    ui.cancelFont();
    EXPECT_FALSE(dialog.DoModal(nullptr));
    EXPECT_EQ(dialog.LogFont().lfUnderline, 1);
    // OK on what it shows: a size between whole pixels comes back as it was.
    auto half = std::make_shared<QFont>(QStringLiteral("Arial"));
    half->setPointSizeF(10.5);
    FFontDialog again(half, FALSE, &dc);
    ui.answerFont(ui::FontChoice{QStringLiteral("Arial"), 10.5, false, false, false, false});
    ASSERT_TRUE(again.DoModal(nullptr));
    EXPECT_DOUBLE_EQ(ui.lastFontShown().size, 10.5);
    EXPECT_EQ(again.PointSize(), 105);
    const LONG height = again.LogFont().lfHeight;
    // OK on a semi-bold font as it was keeps its weight and height; a bold one chosen is bold.
    auto semiBold = std::make_shared<QFont>(QStringLiteral("Arial"));
    semiBold->setPointSizeF(10.5);
    semiBold->setWeight(QFont::DemiBold);
    FFontDialog semi(semiBold, FALSE, &dc);
    // 600 lies between FW_NORMAL (400) and FW_BOLD (700), but a FontChoice can only say bold or
    // not. An unchanged bold flag must therefore not turn 600 into 700.
    const LONG weight = semi.LogFont().lfWeight;
    ASSERT_EQ(weight, 600);
    ui.answerFont(ui::FontChoice{QStringLiteral("Arial"), 10.5, true, false, false, false});
    ASSERT_TRUE(semi.DoModal(nullptr));
    EXPECT_EQ(semi.LogFont().lfWeight, weight);
    EXPECT_EQ(semi.LogFont().lfHeight, height);
    ui.answerFont(ui::FontChoice{QStringLiteral("Arial"), 10.5, false, false, false, false});
    ASSERT_TRUE(semi.DoModal(nullptr));
    EXPECT_EQ(semi.LogFont().lfWeight, FW_NORMAL);
}

TEST(Utilities, DitherBitmapIsACheckerboardWithItsCornerSet)
{
    // Fixed colours keep the pixel checks independent of the desktop's scheme. They are reset once
    // both images exist.
    setSystemColors(classicSystemColors());
    const QImage mono = CreateDitherBitmap(TRUE);
    const QImage colour = CreateDitherBitmap(FALSE);
    resetSystemColors();
    ASSERT_EQ(mono.size(), QSize(8, 8));
    ASSERT_EQ(colour.size(), QSize(8, 8));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool set = (x + y) % 2 == 0;
            EXPECT_EQ(mono.pixelIndex(x, y), set ? 1 : 0) << x << "," << y;
            EXPECT_EQ(colour.pixel(x, y), set ? qRgb(255, 255, 255) : qRgb(192, 192, 192)) << x << "," << y;
        }
    }
    // The leftmost pixel is the highest bit: row 0 sets columns 0, 2, 4 and 6, giving 10101010,
    // and row 1 is shifted by one.
    EXPECT_EQ(mono.constScanLine(0)[0], 0xAA);
    EXPECT_EQ(mono.constScanLine(1)[0], 0x55);
    EXPECT_EQ(CreateBitmapBrush(TRUE).textureImage().size(), QSize(8, 8));
}

TEST(Utilities, WheelLinesAndWaitCursor)
{
    QApplication::setWheelScrollLines(5);
    InitMouseWheel();
    EXPECT_EQ(GetWheelScrollLines(FALSE), 5u);
    // The count is kept from InitMouseWheel, so FALSE still answers 5; TRUE reads Qt's setting
    // again.
    QApplication::setWheelScrollLines(2);
    EXPECT_EQ(GetWheelScrollLines(FALSE), 5u);
    EXPECT_EQ(GetWheelScrollLines(TRUE), 2u);
    // Leaves three lines both in Qt and in the kept count for whatever runs next.
    QApplication::setWheelScrollLines(3);
    InitMouseWheel();

    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        FWaitCursor wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace sarvik2
