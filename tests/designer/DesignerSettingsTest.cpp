// The designer's settings key, its confirmation dialog and its text routines.
#include "ServerFixture.h"

#include "designer/framework/FPtrArray.h"
#include "designer/framework/FRegKey.h"
#include "designer/pages/DesignerSettings.h"
#include "platform/settings/Registry.h"

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace sarvik2 {

namespace {

// An empty name leaves the path ending in a backslash; the P100 checks use that to reach the
// Quillon key itself.
registry::Key settingsSubKey(const QString& name)
{
    registry::Key key;
    registry::createKey(registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Zekkar\\Quillon\\") + name, &key);
    return key;
}

void setDword(const QString& sub, const QString& name, quint32 value)
{
    // The value goes in as its four bytes in memory order, the size a REG_DWORD must have to be
    // read back.
    registry::setValue(settingsSubKey(sub), name, registry::REG_DWORD, QByteArray(reinterpret_cast<const char*>(&value), 4));
}

// Answers the confirmation: ticks "Don't show this dialog again" when asked to, then presses the
// button and returns what the dialog ended with.
std::function<int(QDialog&)> confirm(bool tick, int button, QString* question = nullptr)
{
    // The tick, the button and the pointer are copied, so the function can run after confirm() has
    // returned. Only the QString behind question has to live until the dialog is answered.
    return [=](QDialog& d) {
        if (question)
            *question = d.findChild<QLabel*>(QStringLiteral("4008"))->text();
        if (tick)
            d.findChild<QCheckBox*>(QStringLiteral("1035"))->click();
        // A button's object name is its command id in decimal, so the id passed in is enough to
        // find it.
        d.findChild<QPushButton*>(QString::number(button))->click();
        return d.result();
    };
}

} // namespace

TEST_F(ServerTest, FirstRunHasNoPlacementAndMakesTheWindowsKey)
{
    ASSERT_NE(settingsKey(), nullptr);
    QRect rect(1, 2, 3, 4);
    // Starts at 0 so that the 5 checked below must come from the call, which sets it even when it
    // returns false.
    int show = 0;
    EXPECT_FALSE(settingsKey()->LoadWindowPlacement(kGroupOrderWindow, &rect, &show));
    EXPECT_EQ(show, 5);
    // With no key asked back, the open only tests existence: the Windows key is there although
    // this test saved no placement.
    EXPECT_EQ(registry::openKey(registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Zekkar\\Quillon\\Windows"), nullptr),
              registry::ERROR_SUCCESS);
}

TEST_F(ServerTest, APlacementIsSavedAndLoadedAndAMissingEdgeStaysAsItWas)
{
    QWidget window;
    // The rectangle passed in is what gets stored. The window itself is never moved there or
    // shown.
    settingsKey()->SaveWindowPlacement(kReportSettingsWindow, &window, QRect(100, 80, 300, 200));
    QRect rect;
    int show = 0;
    ASSERT_TRUE(settingsKey()->LoadWindowPlacement(kReportSettingsWindow, &rect, &show));
    EXPECT_EQ(rect, QRect(100, 80, 300, 200));
    EXPECT_EQ(show, 1);

    // Only the left edge of this window is stored, which is enough for the load to succeed.
    setDword(QStringLiteral("Windows"), QStringLiteral("7Left"), 40);
    // Built from two corners, so left is 0 and top 33 beforehand: left becomes the stored 40, and
    // top keeps its 33 because no value replaces it.
    rect = QRect(QPoint(0, 33), QPoint(99, 99));
    ASSERT_TRUE(settingsKey()->LoadWindowPlacement(kGroupOrderWindow, &rect, &show));
    EXPECT_EQ(rect.left(), 40);
    EXPECT_EQ(rect.top(), 33);
    EXPECT_EQ(show, 5);
}

TEST_F(ServerTest, APlacementOffEveryScreenComesOntoThePrimaryScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget window;
    // right() is the last pixel column, so on a screen 800 wide starting at 0 the window is saved
    // at 799 + 500 = 1299, wholly past the edge.
    settingsKey()->SaveWindowPlacement(kGroupOrderWindow, &window, QRect(screen.right() + 500, 50, 200, 100));
    QRect rect;
    int show = 0;
    ASSERT_TRUE(settingsKey()->LoadWindowPlacement(kGroupOrderWindow, &rect, &show));
    // contains() wants the whole rectangle inside, so a window moved back only in part would fail
    // here.
    EXPECT_TRUE(screen.contains(rect)) << rect.x() << "," << rect.y();
    EXPECT_EQ(rect.size(), QSize(200, 100));
}

TEST_F(ServerTest, ValuesOfAnotherTypeOrSizeAreNotRead)
{
    // Within this test the name hides the helper function confirm().
    registry::Key confirm = settingsSubKey(QStringLiteral("Confirm"));
    // The bytes are those of a DWORD 1, so only the type can be the reason for refusing them. The
    // length is given because the zeros would otherwise end the literal.
    registry::setValue(confirm, QStringLiteral("11"), registry::REG_SZ, QByteArray("\x01\0\0\0", 4));
    EXPECT_FALSE(settingsKey()->IsConfirmSuppressed(kConfirmDeleteStyle));
    // Now the type is right, but two bytes are too few for a DWORD.
    registry::setValue(confirm, QStringLiteral("11"), registry::REG_DWORD, QByteArray("\x01\0", 2));
    EXPECT_FALSE(settingsKey()->IsConfirmSuppressed(kConfirmDeleteStyle));
    // A well-formed DWORD that is not 1: being nonzero is not enough to suppress the question.
    setDword(QStringLiteral("Confirm"), QStringLiteral("11"), 2);
    EXPECT_FALSE(settingsKey()->IsConfirmSuppressed(kConfirmDeleteStyle));
    setDword(QStringLiteral("Confirm"), QStringLiteral("11"), 1);
    EXPECT_TRUE(settingsKey()->IsConfirmSuppressed(kConfirmDeleteStyle));

    registry::Key root = settingsSubKey(QString());
    // The lengths count the closing zero: 13 characters and one more make 14.
    registry::setValue(root, QStringLiteral("P100"), registry::REG_SZ, QByteArray("/home/layouts\0", 14));
    QString path;
    // The path is filled in even though the result is false. The result turns true for the
    // REG_EXPAND_SZ value below, so it must not be taken as "no text was read".
    EXPECT_FALSE(settingsKey()->ReadPathValue(100, &path));
    EXPECT_EQ(path, QStringLiteral("/home/layouts"));
    registry::setValue(root, QStringLiteral("P100"), registry::REG_EXPAND_SZ, QByteArray("/srv/layouts\0", 13));
    EXPECT_TRUE(settingsKey()->ReadPathValue(100, &path));
    EXPECT_EQ(path, QStringLiteral("/srv/layouts"));
    EXPECT_FALSE(settingsKey()->ReadPathValue(101, &path));
}

TEST_F(ServerTest, YesWithTheBoxTickedIsNotAskedAgain)
{
    QString question;
    ui.onModal(confirm(true, IDOK, &question));
    EXPECT_TRUE(ConfirmAction(nullptr, kConfirmDeleteStyle, 5002));
    EXPECT_EQ(question, QStringLiteral("The selected style will be deleted. Are you sure ?"));
    EXPECT_EQ(ui.calls().back().title, QStringLiteral("Quillon"));
    // No answer is queued for this call: the stored tick has to settle it without a dialog, and
    // the call count stays at 1.
    EXPECT_TRUE(ConfirmAction(nullptr, kConfirmDeleteStyle, 5002));
    EXPECT_EQ(ui.calls().size(), 1u);
}

TEST_F(ServerTest, NoWithTheBoxTickedIsAskedAgain)
{
    ui.onModal(confirm(true, IDCANCEL));
    EXPECT_FALSE(ConfirmAction(nullptr, kConfirmDeleteStyle, 5002));
    // The tick is stored only together with a yes. Otherwise a no would silently turn into a yes
    // the next time.
    EXPECT_FALSE(settingsKey()->IsConfirmSuppressed(kConfirmDeleteStyle));
    ui.onModal(confirm(false, IDOK));
    EXPECT_TRUE(ConfirmAction(nullptr, kConfirmDeleteStyle, 5002));
    EXPECT_EQ(ui.calls().size(), 2u);
}

TEST(FontSizeText, HalfPointsRoundedFromTheCurrencyValue)
{
    // A currency value counts ten-thousandths, so 105000 is 10.5. Sizes go to the nearest half
    // point and ties go up: 102499 is 20.4998 halves and gives 10, while 102500 is 20.5 halves and
    // gives 10.5.
    const struct {
        long long size;
        const char* text;
    } sizes[] = {{100000, "10"}, {105000, "10.5"}, {102499, "10"}, {102500, "10.5"}, {107500, "11"}, {0, "0"}, {80000, "8"}};
    for (const auto& c : sizes) {
        CY cy;
        cy.int64 = c.size;
        BSTR text = nullptr;
        SizeToText(cy, &text);
        EXPECT_EQ(bstrToQString(text), QString::fromLatin1(c.text)) << c.size;
        // The text belongs to the caller, so each round frees its own.
        SysFreeString(text);
    }
    // Reading does not round to half points, so 8.25 stays 82500. It takes the leading number and
    // ignores what follows, as in "12pt".
    const struct {
        const char16_t* text;
        unsigned lo;
    } texts[] = {{u"10", 100000}, {u"10.5", 105000}, {u"8.25", 82500}, {u"abc", 0}, {u"12pt", 120000}, {u"-1.5", unsigned(-15000)},
                 // Beyond what the low 32 bits hold, the nearest they hold; not a number is 0.
                 {u"1e10", 0x7FFFFFFFu}, {u"-1e10", 0x80000000u}, {u"nan", 0}};
    for (const auto& c : texts) {
        CY cy;
        // Sets every bit, so both halves must be written by the call. The high half is 0 even for
        // "-1.5", whose int64 therefore reads as 4294952296 and not as -15000.
        cy.int64 = -1;
        TextToSize(c.text, &cy);
        EXPECT_EQ(cy.s.Lo, c.lo) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(cy.s.Hi, 0);
    }
}

TEST_F(ServerTest, TextRoutines)
{
    EXPECT_STREQ(LoadText(1404), "Font");
    EXPECT_STREQ(LoadText(60000), "");
    BSTR unknown = LoadTextBstr(60000);
    // An unknown id gives an allocated empty string. The length check alone would not show this,
    // since a null BSTR also has length 0.
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(SysStringLen(unknown), 0u);
    SysFreeString(unknown);

    EXPECT_EQ(QString::fromUtf16(ToWide("caf\xe9")), QStringLiteral("café"));
    // The two directions differ on nothing: an empty narrow text becomes null, while a null wide
    // text becomes "".
    EXPECT_EQ(ToWide(""), nullptr);
    // The euro sign has the windows-1252 code 0x80; the Chinese character has none and becomes a
    // question mark.
    EXPECT_STREQ(ToNarrow(u"caf\u00e9 \u20ac \u4e2d"), "caf\xe9 \x80 ?");
    EXPECT_STREQ(ToNarrow(nullptr), "");

    BSTR joined = nullptr;
    // Appending null to null allocates nothing; the first real text then starts the string.
    AppendBstr(&joined, nullptr);
    EXPECT_EQ(joined, nullptr);
    AppendBstr(&joined, u"ab");
    AppendBstr(&joined, u"cd");
    EXPECT_EQ(bstrToQString(joined), QStringLiteral("abcd"));

    BSTR alpha = SysAllocString(u"Alpha");
    BSTR beta = SysAllocString(u"Beta");
    BSTR none = nullptr;
    FPtrArray records;
    // Each slot holds the address of a BSTR variable, not the string, so the variables must
    // outlive the search. The null name comes first, so the search has to get past it to reach
    // Beta.
    records.SetAtGrow(0, reinterpret_cast<FPtrArray::Slot>(&none));
    records.SetAtGrow(1, reinterpret_cast<FPtrArray::Slot>(&alpha));
    records.SetAtGrow(2, reinterpret_cast<FPtrArray::Slot>(&beta));
    EXPECT_EQ(FindNamedItem(&records, u"Beta"), &beta);
    EXPECT_EQ(FindNamedItem(&records, u"beta"), nullptr);
    // A null name finds nothing, not even the record whose own name is null.
    EXPECT_EQ(FindNamedItem(&records, nullptr), nullptr);
    SysFreeString(alpha);
    SysFreeString(beta);
    SysFreeString(joined);
}

} // namespace sarvik2
