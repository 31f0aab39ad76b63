// The Page Setup, Printer Settings and Grid Settings pages on a settings record, with a fake
// printer offering a few paper sizes and bins: what the fields, lists, radios and check boxes
// store, the refresh command to the record's owner, and the page picture's geometry.
#include "PageFakes.h"
#include "ServerFixture.h"

#include "designer/dialogs/PageMiniPreview.h"
#include "designer/dialogs/PrefGrid.h"
#include "designer/dialogs/PrefPageMargins.h"
#include "designer/dialogs/PrefPrinter.h"
#include "designer/framework/WndMessage.h"
#include "platform/com/Color.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sarvik2 {
using SPoint = sarvik2::POINT;
using pagefakes::FakePrinter;
using pagefakes::Paper;

namespace {

// ---- the page picture's geometry ---------------------------------------------------------

PageSettingsRecord letter(float margin, float gutter, SHORT mirror, LONG orientation = kOrientationPortrait)
{
    // The paper stays the portrait pair 12240 x 15840 even for landscape, as the record keeps it;
    // members not named here keep their defaults, the owner window among them.
    PageSettingsRecord r;
    r.leftMargin = r.topMargin = r.rightMargin = r.bottomMargin = margin;
    r.gutter = gutter;
    r.mirrorMargins = mirror;
    r.paperWidth = 12240;
    r.paperHeight = 15840;
    r.orientation = orientation;
    return r;
}

// The expected picture of one page, in pixels. Only the first block of text lines is spelled out,
// each line as left, right and y; the later blocks follow from it.
struct ExpectedPage {
    SRect paper, gutter, text;
    int blocks;
    PreviewLine firstBlock[4];
};

void expectPage(const PreviewPage& got, const ExpectedPage& want, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(got.paper, want.paper);
    EXPECT_EQ(got.gutter, want.gutter);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.blocks, want.blocks);
    // Must hold before the lines are indexed below: four lines belong to each block.
    ASSERT_EQ(got.lines.size(), size_t(4 * want.blocks));
    // The test on blocks keeps a page without text lines from being indexed.
    for (int i = 0; i < 4 && want.blocks > 0; ++i)
        EXPECT_EQ(got.lines[size_t(i)], want.firstBlock[i]) << "line " << i;
    // Each later block is the first one 19 pixels lower.
    for (size_t i = 4; i < got.lines.size(); ++i) {
        // Each line is compared with the actual line four places before it. Since the first block
        // was checked against fixed numbers, this settles the later ones: y = 27 in block one
        // becomes 46 in block two.
        PreviewLine shifted = got.lines[i - 4];
        shifted.y += 19;
        EXPECT_EQ(got.lines[i], shifted) << "line " << i;
    }
    const SRect& q = want.text;
    ASSERT_EQ(got.crosses.size(), 4u);
    // The crosses are expected row by row: top left, top right, bottom left, bottom right of the
    // text area.
    const SPoint corners[] = {{q.left, q.top}, {q.right, q.top}, {q.left, q.bottom}, {q.right, q.bottom}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(got.crosses[size_t(i)].x == corners[i].x && got.crosses[size_t(i)].y == corners[i].y) << i;
}

TEST(PagePreviewGeometry, MirroredSetUpWithGutter720DrawsTwoPagesWithTheirGuttersInside)
{
    // Letter with inch margins in a 200 x 150 picture: the area is 196 x 146, each half 94 wide,
    // scale 94 / 12240, so the gutter is 5 pixels and each margin 11.
    const PreviewGeometry g = previewGeometry(letter(1440, 720, -1), SRect{0, 0, 200, 150});
    ASSERT_EQ(g.pages.size(), 2u);
    // Left page: the paper is 121 high and centred, so it starts at y = 14. The text runs from 2 +
    // 11 = 13 to 96 - 11 - 5 = 80 and from 14 + 11 = 25 to 135 - 11 = 124. Its height of 99 holds
    // five blocks of 19. A block's first line is indented by 4 and its last is 20 long.
    const ExpectedPage left{
        {2, 14, 96, 135}, {90, 15, 95, 134}, {13, 25, 80, 124}, 5,
        {{17, 80, 27}, {13, 80, 31}, {13, 80, 35}, {13, 33, 39}}};
    // The mirror case: the gutter now pushes the left side of the text, 104 + 5 + 11 = 120, and
    // the right side loses only its margin, 198 - 11 = 187.
    const ExpectedPage right{
        {104, 14, 198, 135}, {105, 15, 110, 134}, {120, 25, 187, 124}, 5,
        {{124, 187, 27}, {120, 187, 31}, {120, 187, 35}, {120, 140, 39}}};
    expectPage(g.pages[0], left, "left page, gutter on its right edge");
    expectPage(g.pages[1], right, "right page, gutter on its left edge");
}

TEST(PagePreviewGeometry, OnePageFitsTheAreaInItsOrientation)
{
    struct Case {
        const char* what;
        PageSettingsRecord record;
        SRect client;
        ExpectedPage page;
    };
    // At the scale of this picture -1440 twips are -13 pixels, so the text starts at 44 - 13 = 31,
    // left of the paper's own edge at 44.
    PageSettingsRecord negative = letter(0, 0, 0);
    negative.leftMargin = -1440;
    // First case traced: the area is 196 x 146 and the height decides, scale 146 / 15840, so the
    // paper is 112 wide and centred at x = 44. A margin of 1440 becomes 13 and the gutter 6, which
    // puts the text from 44 + 13 + 6 = 63 to 156 - 13 = 143. Its height of 120 holds six blocks.
    const Case cases[] = {
        {"portrait letter, gutter 720 on the left", letter(1440, 720, 0), {0, 0, 200, 150},
         {{44, 2, 156, 148}, {45, 3, 51, 147}, {63, 15, 143, 135}, 6,
          {{67, 143, 17}, {63, 143, 21}, {63, 143, 25}, {63, 83, 29}}}},
        // The first scale comes from the portrait pair; the paper shown is exchanged.
        {"landscape, no gutter", letter(720, 0, 0, kOrientationLandscape), {0, 0, 200, 150},
         {{27, 19, 173, 131}, {0, 0, 0, 0}, {33, 25, 167, 125}, 5,
          {{37, 167, 27}, {33, 167, 31}, {33, 167, 35}, {33, 53, 39}}}},
        {"landscape too wide for a narrow area is fitted to its width", letter(720, 0, 0, kOrientationLandscape),
         {0, 0, 100, 150},
         {{2, 38, 98, 112}, {0, 0, 0, 0}, {6, 42, 94, 108}, 3,
          {{10, 94, 44}, {6, 94, 48}, {6, 94, 52}, {6, 26, 56}}}},
        {"a negative margin reaches past the paper", negative, {0, 0, 200, 150},
         {{44, 2, 156, 148}, {0, 0, 0, 0}, {31, 2, 156, 148}, 7,
          {{35, 156, 4}, {31, 156, 8}, {31, 156, 12}, {31, 51, 16}}}},
    };
    for (const Case& c : cases) {
        // In the narrow landscape case the area is 96 wide. The portrait pair gives the scale 96 /
        // 12240, at which the turned paper would be 124 wide, so it is scaled again to 96 / 15840.
        // The paper becomes 96 x 74, and a margin of 720 becomes 4 pixels.
        const PreviewGeometry g = previewGeometry(c.record, c.client);
        ASSERT_EQ(g.pages.size(), 1u) << c.what;
        expectPage(g.pages[0], c.page, c.what);
    }
}

TEST(PagePreviewGeometry, NothingIsDrawnWithoutPaperOrRoom)
{
    PageSettingsRecord noWidth = letter(1440, 720, 0);
    noWidth.paperWidth = 0;
    PageSettingsRecord noHeight = letter(1440, 720, -1);
    noHeight.paperHeight = 0;
    EXPECT_TRUE(previewGeometry(noWidth, SRect{0, 0, 200, 150}).pages.empty());
    EXPECT_TRUE(previewGeometry(noHeight, SRect{0, 0, 200, 150}).pages.empty());
    EXPECT_TRUE(previewGeometry(letter(1440, 720, 0), SRect{0, 0, 0, 0}).pages.empty());
    // The area loses 2 pixels on each side, so a picture of 4 x 4 leaves no room at all.
    EXPECT_TRUE(previewGeometry(letter(1440, 720, 0), SRect{0, 0, 4, 4}).pages.empty());
    // Margins that meet leave the paper without text lines or crosses.
    const PreviewGeometry full = previewGeometry(letter(8000, 0, 0), SRect{0, 0, 200, 150});
    // Two margins of 8000 exceed the paper both ways (16000 against 12240 and 15840). The page
    // itself is still there, but without a text area to fill.
    ASSERT_EQ(full.pages.size(), 1u);
    EXPECT_TRUE(full.pages[0].lines.empty());
    EXPECT_TRUE(full.pages[0].crosses.empty());
}

// ---- the pages ---------------------------------------------------------------------------

// The dialog that owns the record: counts the refresh commands the pages send it.
class PageOwner : public QWidget {
public:
    // Takes every FMessageEvent as handled, whatever its message, and counts the two commands the
    // tests ask about. Other events go on to QWidget, so the window shows and paints as usual.
    bool event(QEvent* e) override
    {
        if (e->type() == FMessageEvent::eventType()) {
            auto* m = static_cast<FMessageEvent*>(e);
            if (m->message == WM_COMMAND && m->wParam == MAKEWPARAM(kPageRefreshCommand, 0))
                ++refreshes;
            if (m->message == WM_COMMAND && m->wParam == MAKEWPARAM(kPageRefusedCommand, 0))
                ++refusals;
            m->setAccepted(true);
            return true;
        }
        return QWidget::event(e);
    }
    int refreshes = 0;
    int refusals = 0;
};

// Opens one settings page at a time on a shared record, as a child of the owner window. Tests act
// on the page's fields and then read the record, the owner's counters and the fake printer. A page
// is freed with its window, so tests hold plain pointers and delete hWnd() when they need to close
// one early.
class SettingsPagesTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        setSystemColors(classicSystemColors());
        owner = std::make_unique<PageOwner>();
        owner->resize(600, 420);
        // The page finds the window to tell about changes through the record, not through its
        // parent, so this must be set before a page is used.
        record.ownerWindow = owner.get();
        printer = new FakePrinter;
    }
    void TearDown() override
    {
        owner.reset(); // the pages go with their windows
        // Checked after the owner is gone, because an open page may still hold the printer. One
        // reference, the test's own, must be left; a higher count means that a page or a paper
        // size collection was not released.
        EXPECT_EQ(printer->refs, 1u) << "the page released the printer";
        printer->Release();
        resetSystemColors();
        ServerTest::TearDown();
    }
    template <class Page>
    Page* open(Page* page)
    {
        page->Create(owner.get());
        owner->show();
        return page;
    }
    CPrefPageMargins* openMargins() { return open(new CPrefPageMargins(&record)); }
    CPrefPrinter* openPrinter(bool withPrinter = true)
    {
        auto* page = new CPrefPrinter(&record);
        // The printer is given before the window is created, so the page first appears with its
        // lists filled. Without one the lists stay empty.
        if (withPrinter)
            page->SetPrinter(printer);
        return open(page);
    }
    CPrefGrid* openGrid() { return open(new CPrefGrid(&record)); }

    // Types the text into the field's edit and leaves it.
    static void type(FSpinEdit& field, const QString& text)
    {
        field.edit()->clear();
        QTest::keyClicks(field.edit(), text);
        QFocusEvent lost(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(field.edit(), &lost);
    }
    static void arrow(FSpinEdit& field, bool up)
    {
        QWidget* w = field.hWnd();
        // The arrows are parts of one widget and not buttons of their own, so their places are
        // computed from the field's layout and the middle of the wanted one is clicked.
        const FSpinEdit::Layout l = FSpinEdit::LayoutFor(SRect{0, 0, w->width(), w->height()});
        const SRect& r = up ? l.up : l.down;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    // Chooses an entry of a combo box as a person does.
    static void choose(FDialog* page, int id, int index)
    {
        auto* box = qobject_cast<QComboBox*>(page->item(id));
        ASSERT_NE(box, nullptr);
        ASSERT_LT(index, box->count());
        box->setCurrentIndex(index);
        // Setting the index from code does not make Qt emit activated, which comes from a user's
        // choice, so the signal is raised here.
        emit box->activated(index);
    }
    static void click(FDialog* page, int id)
    {
        auto* b = qobject_cast<QAbstractButton*>(page->item(id));
        ASSERT_NE(b, nullptr);
        b->click();
    }
    static bool checked(FDialog* page, int id)
    {
        auto* b = qobject_cast<QAbstractButton*>(page->item(id));
        // Gives false as well for an id that has no button.
        return b && b->isChecked();
    }
    // The picture shows that icon at its corner over the button face.
    static bool showsIcon(CIconToggle& picture, int id)
    {
        const QImage icon = LoadIconResource(id).convertToFormat(QImage::Format_ARGB32);
        const QImage shown = picture.hWnd()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // An icon that could not be loaded, or a picture smaller than it, counts as not shown;
        // this also keeps the pixel reads below within both images.
        if (icon.isNull() || shown.width() < icon.width() || shown.height() < icon.height())
            return false;
        const QRgb face = fromColorRef(GetSysColor(COLOR_BTNFACE)).rgba();
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                // Fully opaque icon pixels must appear unchanged, and all others as the button
                // face behind the icon.
                const QRgb want = qAlpha(icon.pixel(x, y)) == 255 ? icon.pixel(x, y) : face;
                if (shown.pixel(x, y) != want)
                    return false;
            }
        return true;
    }
    static QStringList entries(QComboBox* box)
    {
        QStringList out;
        // Joins text and stored code, as in "A4=9", so one comparison covers order, wording and
        // the code behind each entry.
        for (int i = 0; i < box->count(); ++i)
            out << QStringLiteral("%1=%2").arg(box->itemText(i)).arg(box->itemData(i).toInt());
        return out;
    }

    PageSettingsRecord record;
    std::unique_ptr<PageOwner> owner;
    FakePrinter* printer = nullptr;
};

// ---- Page Setup ----------------------------------------------------------------------------

TEST_F(SettingsPagesTest, MarginsPageShowsTheRecordWithMirrorMarginsOnBeforeAnythingIsRead)
{
    // A record nobody has read into yet: mirror margins on, gutter 1400.
    EXPECT_EQ(record.mirrorMargins, 1);
    record.leftMargin = 1000;
    // The fraction is cut off and not rounded: the field shows 1440.
    record.topMargin = 1440.7f;
    record.rightMargin = 800;
    record.bottomMargin = 500;
    record.verticalAlignment = 2;
    CPrefPageMargins* page = openMargins();
    // The field ids run top, bottom, left, right, gutter. The five numbers are all different, so
    // two fields bound to each other's member would be noticed.
    const std::pair<int, const char*> shown[] = {{300, "1440"}, {301, "500"}, {302, "1000"}, {303, "800"}, {304, "1400"}};
    for (const auto& [id, text] : shown) {
        ASSERT_NE(page->field(id), nullptr) << id;
        EXPECT_EQ(page->field(id)->edit()->text(), QString::fromLatin1(text)) << id;
        EXPECT_EQ(page->field(id)->Step(), 360.0f);
        // Each number field lies exactly over a placeholder of the dialog, found by the same
        // offset: field 302 over item 3020.
        EXPECT_EQ(page->field(id)->hWnd()->geometry(), page->item(3018 + id - 300)->geometry());
    }
    EXPECT_TRUE(checked(page, CPrefPageMargins::kMirrorId));
    EXPECT_EQ(qobject_cast<QLabel*>(page->item(3000))->text(), "&Left Margin:");
    auto* alignment = qobject_cast<QComboBox*>(page->item(CPrefPageMargins::kAlignmentId));
    ASSERT_NE(alignment, nullptr);
    EXPECT_EQ(alignment->count(), 3);
    EXPECT_EQ(alignment->currentIndex(), 2);
    EXPECT_FALSE(alignment->isVisible());
    EXPECT_EQ(page->hWnd()->focusWidget(), page->field(CPrefPageMargins::kTopField)->edit());
    EXPECT_EQ(owner->refreshes, 0) << "showing the record is no change";
}

TEST_F(SettingsPagesTest, MarginsPageStoresTypedWholeNumbersAndTellsItsOwner)
{
    CPrefPageMargins* page = openMargins();
    struct Case {
        int field;
        const char* typed;
        float PageSettingsRecord::*member;
        float stored;
    };
    // The order matters for the last case: left and right are 0 and 12 by then, so a gutter of
    // 9999 makes 10011 of the paper's 12240 twips and is accepted.
    const Case cases[] = {
        {300, "1440", &PageSettingsRecord::topMargin, 1440.0f},
        {301, "720", &PageSettingsRecord::bottomMargin, 720.0f},
        {302, "0", &PageSettingsRecord::leftMargin, 0.0f},
        {303, "12.9", &PageSettingsRecord::rightMargin, 12.0f},
        {304, "9999", &PageSettingsRecord::gutter, 9999.0f},
    };
    int refreshes = 0;
    for (const Case& c : cases) {
        // A value that none of the cases types, so a member found right afterwards was written by
        // this field.
        record.*c.member = 555.0f;
        type(*page->field(c.field), QString::fromLatin1(c.typed));
        EXPECT_EQ(record.*c.member, c.stored) << c.typed;
        EXPECT_EQ(owner->refreshes, ++refreshes) << c.typed;
    }
}

// Letter (12240 x 15840 twips) takes no negative margin, and no margins that leave it no room: the
// record keeps its value, the owner hears of it once the focus has moved on, and the page then says
// why and shows the kept value, selected, with the focus back in the field.
TEST_F(SettingsPagesTest, AMarginThePaperCannotHoldIsRefusedAndTheKeptOneShown)
{
    record.leftMargin = record.rightMargin = 1000;
    record.topMargin = record.bottomMargin = 1440;
    record.gutter = 1400;
    CPrefPageMargins* page = openMargins();
    struct Case {
        int field;
        const char* typed;
        float PageSettingsRecord::*member;
        float kept;
        const char* why;
    };
    // Margins that use up the paper exactly are refused too: 1440 + 14400 = 15840 leaves nothing
    // of the height, and 9840 + 1000 + 1400 = 12240 nothing of the width. The null in the last
    // case means that only the refusal is checked there, not its wording.
    const Case cases[] = {
        {300, "-1000000", &PageSettingsRecord::topMargin, 1440, "The top margin cannot be negative: type 0 or more."},
        {304, "-1", &PageSettingsRecord::gutter, 1400, "The gutter cannot be negative: type 0 or more."},
        // A sign alone, two, or an erased field read as 0 without being a number.
        {300, "-", &PageSettingsRecord::topMargin, 1440, "The top margin must be a number: type 0 or more."},
        {300, "--", &PageSettingsRecord::topMargin, 1440, "The top margin must be a number: type 0 or more."},
        {300, "", &PageSettingsRecord::topMargin, 1440, "The top margin must be a number: type 0 or more."},
        {303, "+", &PageSettingsRecord::rightMargin, 1000, "The right margin must be a number: type 0 or more."},
        {302, "abc", &PageSettingsRecord::leftMargin, 1000, "The left margin must be a number: type 0 or more."},
        {301, "14400", &PageSettingsRecord::bottomMargin, 1440,
         "The top margin (1440) and the bottom margin (14400) leave no room down the paper, which is 15840 twips high: "
         "type a smaller bottom margin."},
        {302, "9840", &PageSettingsRecord::leftMargin, 1000,
         "The left margin (9840), the right margin (1000) and the gutter (1400) leave no room across the paper, which "
         "is 12240 twips wide: type a smaller left margin."},
        {303, "99999999999", &PageSettingsRecord::rightMargin, 1000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FSpinEdit& field = *page->field(c.field);
        // The counts are taken anew in each case, because refusals go on adding up through the
        // loop.
        const int refusals = owner->refusals;
        const int refreshes = owner->refreshes;
        type(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(record.*c.member, c.kept);
        EXPECT_EQ(owner->refreshes, refreshes);
        // The refusal is noted at once, but the owner hears of it through a posted command, so
        // events must run before its counter moves.
        EXPECT_TRUE(page->refusal().Pending());
        QApplication::processEvents();
        EXPECT_EQ(owner->refusals, refusals + 1);
        // The answer has to be waiting before Tell, which puts up the message box. Tell gives true
        // when it had something to say and then forgets it.
        ui.answer(ui::Answer::OK);
        EXPECT_TRUE(page->refusal().Tell());
        ASSERT_FALSE(ui.messages().empty());
        if (c.why) {
            EXPECT_EQ(ui.messages().back().text, QString::fromLatin1(c.why));
        }
        EXPECT_EQ(ui.messages().back().title, QStringLiteral("Page Setup"));
        EXPECT_EQ(field.edit()->text(), QString::number(long(c.kept)));
        EXPECT_EQ(field.edit()->selectedText(), field.edit()->text());
        EXPECT_EQ(page->hWnd()->focusWidget(), field.edit());
        EXPECT_FALSE(page->refusal().Tell()) << "told once";
    }
    // One twip less leaves room; the same margin fits landscape paper, 15840 wide.
    const int refreshes = owner->refreshes;
    // 9839 + 1000 + 1400 = 12239, one twip short of the width, so it is stored.
    type(*page->field(CPrefPageMargins::kLeftField), QStringLiteral("9839"));
    EXPECT_EQ(record.leftMargin, 9839.0f);
    record.orientation = kOrientationLandscape;
    // With landscape the width to fill is 15840, and 9839 + 4600 + 1400 = 15839 just fits; upright
    // the same sum would be refused.
    type(*page->field(CPrefPageMargins::kRightField), QStringLiteral("4600"));
    EXPECT_EQ(record.rightMargin, 4600.0f);
    EXPECT_EQ(owner->refreshes, refreshes + 2);
    EXPECT_FALSE(page->refusal().Pending());

    // An arrow that would take the margins past the paper is refused as well.
    record.orientation = kOrientationPortrait;
    record.topMargin = 14000;
    // The page is already open and does not follow changes made to the record directly, so the
    // field is set as well.
    page->field(CPrefPageMargins::kTopField)->SetValue(14000);
    arrow(*page->field(CPrefPageMargins::kTopField), true);
    // The first arrow adds 360: 14360 + 1440 = 15800 still fits the height of 15840. The second
    // would give 14720 + 1440 = 16160 and is refused.
    EXPECT_EQ(record.topMargin, 14360.0f);
    arrow(*page->field(CPrefPageMargins::kTopField), true);
    EXPECT_EQ(record.topMargin, 14360.0f);
    ui.answer(ui::Answer::OK);
    EXPECT_TRUE(page->refusal().Tell());
    EXPECT_EQ(page->field(CPrefPageMargins::kTopField)->edit()->text(), QStringLiteral("14360"));
}

// A page without an owner says it itself, once the focus has moved on.
TEST_F(SettingsPagesTest, AMarginsPageWithoutAnOwnerTellsItself)
{
    // Cleared before the page is opened; the owner widget is still the parent window but gets no
    // commands.
    record.ownerWindow = nullptr;
    CPrefPageMargins* page = openMargins();
    type(*page->field(CPrefPageMargins::kGutterField), QStringLiteral("-5"));
    EXPECT_TRUE(ui.messages().empty());
    // The message comes up while the events run, so its answer must be ready before them. Right
    // after typing there is none yet.
    ui.answer(ui::Answer::OK);
    QApplication::processEvents();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("The gutter cannot be negative: type 0 or more."));
    EXPECT_EQ(page->field(CPrefPageMargins::kGutterField)->edit()->text(), QStringLiteral("1400"));
    EXPECT_EQ(record.gutter, 1400.0f);
}

TEST_F(SettingsPagesTest, MarginArrowStopsAtZero)
{
    record.topMargin = 200;
    CPrefPageMargins* page = openMargins();
    FSpinEdit& top = *page->field(CPrefPageMargins::kTopField);
    // 200 - 360 would be negative; the arrow stops at 0 where a typed negative number would be
    // refused.
    arrow(top, false);
    EXPECT_EQ(top.edit()->text(), "0");
    EXPECT_EQ(record.topMargin, 0.0f);
    arrow(top, false);
    EXPECT_EQ(record.topMargin, 0.0f);
    arrow(top, true);
    EXPECT_EQ(record.topMargin, 360.0f);
    // The second press at 0 changes no value but still sends a refresh, which makes three for
    // three presses.
    EXPECT_EQ(owner->refreshes, 3);
}

TEST_F(SettingsPagesTest, MirrorMarginsAndAlignmentAreStoredAsTheReportKeepsThem)
{
    record.mirrorMargins = 0;
    CPrefPageMargins* page = openMargins();
    EXPECT_FALSE(checked(page, CPrefPageMargins::kMirrorId));
    click(page, CPrefPageMargins::kMirrorId);
    // Switching on stores -1, the COM form of true, although the untouched record holds 1 and is
    // shown as checked as well.
    EXPECT_EQ(record.mirrorMargins, -1);
    click(page, CPrefPageMargins::kMirrorId);
    EXPECT_EQ(record.mirrorMargins, 0);
    choose(page, CPrefPageMargins::kAlignmentId, 1);
    EXPECT_EQ(record.verticalAlignment, 1);
    EXPECT_EQ(owner->refreshes, 3);
}

TEST_F(SettingsPagesTest, MarginsPagePictureDrawsTheMirroredPagesAndIsKept)
{
    record = letter(1440, 720, -1);
    // Assigning the whole record has wiped the owner window, so it is set again before the page
    // opens.
    record.ownerWindow = owner.get();
    CPrefPageMargins* page = openMargins();
    QWidget* picture = page->preview().hWnd();
    ASSERT_NE(picture, nullptr);
    const QImage shot = picture->grab().toImage();
    // The expected places come from the same geometry function at the picture's real size. The
    // numbers are proved in the tests above; here only the painting is checked.
    const PreviewGeometry g = previewGeometry(record, SRect{0, 0, picture->width(), picture->height()});
    ASSERT_EQ(g.pages.size(), 2u);
    const QColor shadow = fromColorRef(GetSysColor(COLOR_BTNSHADOW));
    const QColor face = fromColorRef(GetSysColor(COLOR_BTNFACE));
    for (const PreviewPage& p : g.pages) {
        const SRect& gutter = p.gutter;
        EXPECT_EQ(shot.pixelColor((gutter.left + gutter.right) / 2, (gutter.top + gutter.bottom) / 2), shadow);
        // The second line of a block, which runs the full width of the text. Lines are 4 pixels
        // apart, so the row 2 below it must be bare paper.
        const PreviewLine& line = p.lines.at(1);
        EXPECT_EQ(shot.pixelColor((line.left + line.right) / 2, line.y), QColor(Qt::black));
        EXPECT_EQ(shot.pixelColor((line.left + line.right) / 2, line.y + 2), QColor(Qt::white));
        EXPECT_EQ(shot.pixelColor(p.text.left, p.text.top), shadow) << "a cross on the corner";
    }
    EXPECT_EQ(shot.pixelColor(0, 0), face);
    // Between the two pages lies the face.
    EXPECT_EQ(shot.pixelColor((g.pages[0].paper.right + 2 + g.pages[1].paper.left) / 2, picture->height() / 2), face);
    testenv::keepShot(*page->hWnd(), QStringLiteral("page-setup-margins"));
}

// ---- Printer Settings --------------------------------------------------------------------

TEST_F(SettingsPagesTest, PrinterPageListsWhatThePrinterOffersAndChoosesTheRecordsValues)
{
    // Each value picks an entry whose position differs from its code or is easy to mistake for it:
    // paper 9 is at position 3, bin 4 at position 2, and collate 0 at position 2.
    record.paperSize = 9;
    record.paperBin = 4;
    record.duplex = 2;
    record.collate = 0;
    record.orientation = kOrientationPortrait;
    record.paperWidth = 11906;
    record.paperHeight = 16838;
    CPrefPrinter* page = openPrinter();
    // The printer's own papers stand between two fixed entries, the default with -1 and the custom
    // size with 256. The bins get the default entry but no custom one.
    EXPECT_EQ(entries(page->paperSizes()),
              (QStringList{"Default Printer=-1", "Letter=1", "Legal=5", "A4=9", "Custom paper size=256"}));
    EXPECT_EQ(page->paperSizes()->currentIndex(), 3);
    EXPECT_EQ(entries(page->paperBins()), (QStringList{"Default Printer=-1", "Upper tray=1", "Manual feed=4"}));
    EXPECT_EQ(page->paperBins()->currentIndex(), 2);
    EXPECT_EQ(qobject_cast<QComboBox*>(page->item(CPrefPrinter::kDuplexId))->currentIndex(), 2);
    EXPECT_EQ(qobject_cast<QComboBox*>(page->item(CPrefPrinter::kCollateId))->currentIndex(), 2);
    EXPECT_TRUE(checked(page, CPrefPrinter::kPortraitId));
    EXPECT_EQ(page->picture().Index(), 1);
    // The picture's index picks from this list: 0 shows icon 130, 1 portrait 129, 2 landscape 128.
    EXPECT_EQ(page->picture().Icons(), (std::vector<int>{130, 129, 128}));
    EXPECT_EQ(page->widthField().edit()->text(), "11906");
    EXPECT_EQ(page->heightField().edit()->text(), "16838");
    EXPECT_TRUE(printer->paperSizesSet.empty()) << "showing the page sets no paper";
    testenv::keepShot(*page->hWnd(), QStringLiteral("page-setup-printer"));
}

TEST_F(SettingsPagesTest, PrinterPageSelectionsFollowTheRecord)
{
    struct Case {
        SHORT paperSize;
        SHORT bin;
        LONG duplex, collate, orientation;
        int paperEntry, binEntry, duplexEntry, collateEntry, radio, picture;
    };
    // Codes the printer does not offer fall back to entry 0, the default. For collate, -1 gives
    // entry 0 and 1 gives entry 1, while 5 lands on entry 2 just as 0 does.
    const Case cases[] = {
        {-1, -1, -1, -1, -1, 0, 0, 0, 0, CPrefPrinter::kDefaultOrientationId, 0},
        {8, 7, 1, 1, 2, 0, 0, 1, 1, CPrefPrinter::kLandscapeId, 2}, // A3 and bin 7 are not offered
        {256, 1, 3, 5, 1, 4, 1, 3, 2, CPrefPrinter::kPortraitId, 1},
    };
    for (const Case& c : cases) {
        record.paperSize = c.paperSize;
        record.paperBin = c.bin;
        record.duplex = c.duplex;
        record.collate = c.collate;
        record.orientation = c.orientation;
        CPrefPrinter* page = openPrinter();
        SCOPED_TRACE(c.paperSize);
        EXPECT_EQ(page->paperSizes()->currentIndex(), c.paperEntry);
        EXPECT_EQ(page->paperBins()->currentIndex(), c.binEntry);
        EXPECT_EQ(qobject_cast<QComboBox*>(page->item(CPrefPrinter::kDuplexId))->currentIndex(), c.duplexEntry);
        EXPECT_EQ(qobject_cast<QComboBox*>(page->item(CPrefPrinter::kCollateId))->currentIndex(), c.collateEntry);
        EXPECT_TRUE(checked(page, c.radio));
        EXPECT_EQ(page->picture().Index(), c.picture);
        // Closes the page through its window, so the next case opens on an empty owner and the
        // printer gets its reference back.
        delete page->hWnd();
    }
    EXPECT_FALSE(entries(openPrinter()->paperSizes()).join(' ').contains("A3"));
}

TEST_F(SettingsPagesTest, DefaultPrinterHidesTheSizeFieldsAndCustomShowsThemWithoutAskingThePrinter)
{
    record.paperSize = 1;
    CPrefPrinter* page = openPrinter();
    // With the printer's default there is no size to state, so both fields are hidden and
    // disabled, and the record takes -1.
    choose(page, CPrefPrinter::kPaperSizeId, 0);
    EXPECT_EQ(record.paperSize, -1);
    EXPECT_FALSE(page->widthField().edit()->isVisible());
    EXPECT_FALSE(page->widthField().hWnd()->isEnabled());
    EXPECT_FALSE(page->heightField().hWnd()->isEnabled());
    choose(page, CPrefPrinter::kPaperSizeId, 4);
    EXPECT_EQ(record.paperSize, 256);
    EXPECT_TRUE(page->widthField().edit()->isVisible());
    EXPECT_TRUE(page->heightField().hWnd()->isEnabled());
    // Custom is no code for the printer, so nothing may be set on it; the record keeps its Letter
    // size as the starting point for typing.
    EXPECT_TRUE(printer->paperSizesSet.empty());
    EXPECT_EQ(record.paperWidth, 12240);
    EXPECT_EQ(record.paperHeight, 15840);
    EXPECT_EQ(owner->refreshes, 2);
}

TEST_F(SettingsPagesTest, APaperSizeIsSetOnThePrinterAndItsSizeKeptAsThePortraitPair)
{
    struct Case {
        LONG printerOrientation;
        LONG recordOrientation;
        const char* width;
        const char* height;
    };
    // Legal as the printer reports it, upright or turned; the record keeps 12240 x 20160.
    const Case cases[] = {
        {1, 1, "12240", "20160"},
        {2, 1, "12240", "20160"},
        {2, 2, "20160", "12240"},
    };
    for (const Case& c : cases) {
        printer->orientation = c.printerOrientation;
        printer->paperSizesSet.clear();
        record.orientation = c.recordOrientation;
        record.paperSize = 1;
        CPrefPrinter* page = openPrinter();
        choose(page, CPrefPrinter::kPaperSizeId, 2);
        SCOPED_TRACE(c.printerOrientation * 10 + c.recordOrientation);
        // The code 5 is set, not the list position 2.
        EXPECT_EQ(printer->paperSizesSet, std::vector<LONG>{5});
        EXPECT_EQ(record.paperSize, 5);
        EXPECT_EQ(record.paperWidth, 12240);
        EXPECT_EQ(record.paperHeight, 20160);
        EXPECT_EQ(page->widthField().edit()->text(), c.width);
        EXPECT_EQ(page->heightField().edit()->text(), c.height);
        delete page->hWnd();
    }
    // A printer that cannot tell the size leaves the record's paper as it was.
    printer->tellsSize = false;
    record.orientation = 1;
    CPrefPrinter* page = openPrinter();
    choose(page, CPrefPrinter::kPaperSizeId, 3);
    // The chosen code is stored all the same, but the record keeps 12240 x 20160 from the loop:
    // the printer's height could still be read, yet one half of a size must not be mixed with the
    // old other half.
    EXPECT_EQ(record.paperSize, 9);
    EXPECT_EQ(record.paperWidth, 12240);
    EXPECT_EQ(record.paperHeight, 20160);
}

TEST_F(SettingsPagesTest, ATypedWidthOrHeightChoosesCustomPaperSize)
{
    struct Case {
        LONG orientation;
        bool width;
        LONG portraitWidth, portraitHeight;
    };
    // The fields show the paper as turned, the record keeps the portrait pair. So 10000 typed as
    // the width in landscape lands in the portrait height, and 10000 typed as the height in the
    // portrait width.
    const Case cases[] = {
        {1, true, 10000, 15840},
        {1, false, 12240, 10000},
        {2, true, 12240, 10000}, // the shown width is the portrait height
        {2, false, 10000, 15840},
    };
    for (const Case& c : cases) {
        record.orientation = c.orientation;
        record.paperSize = 1;
        record.paperWidth = 12240;
        record.paperHeight = 15840;
        CPrefPrinter* page = openPrinter();
        SCOPED_TRACE(c.orientation * 10 + c.width);
        type(c.width ? page->widthField() : page->heightField(), QStringLiteral("10000"));
        // Custom is the last entry of the list, however many papers the printer offers.
        EXPECT_EQ(page->paperSizes()->currentIndex(), page->paperSizes()->count() - 1);
        EXPECT_EQ(record.paperSize, 256);
        EXPECT_EQ(record.paperWidth, c.portraitWidth);
        EXPECT_EQ(record.paperHeight, c.portraitHeight);
        delete page->hWnd();
    }
    EXPECT_TRUE(printer->paperSizesSet.empty());

    // Passing through a field without changing its number keeps the paper chosen.
    record.orientation = 1;
    record.paperSize = 1;
    // Only the width is put back, as the last case left the height at 15840.
    record.paperWidth = 12240;
    CPrefPrinter* page = openPrinter();
    type(page->widthField(), QStringLiteral("12240"));
    // Leaving a field whose number is unchanged must not turn Letter into a custom size, or
    // tabbing through the page would lose the chosen paper.
    EXPECT_EQ(record.paperSize, 1);
    EXPECT_EQ(page->paperSizes()->currentIndex(), 1);
    // An erased field shows the paper's size again and keeps it; no number above 0 is refused.
    type(page->heightField(), QString());
    // An erased field counts as no input and is filled again without a message, unlike the margin
    // fields, which refuse it.
    EXPECT_EQ(page->heightField().edit()->text(), QStringLiteral("15840"));
    for (const char* typed : {"0", "-100", "abc"}) {
        SCOPED_TRACE(typed);
        type(page->widthField(), QString::fromLatin1(typed));
        // A refused text leaves the paper's size and its code alone, and the message then brings
        // the old number back.
        EXPECT_EQ(record.paperWidth, 12240);
        EXPECT_EQ(record.paperSize, 1);
        ui.answer(ui::Answer::OK);
        ASSERT_TRUE(page->refusal().Tell());
        EXPECT_EQ(ui.messages().back().text, QStringLiteral("The paper's width must be a whole number of twips greater than 0."));
        EXPECT_EQ(page->widthField().edit()->text(), QStringLiteral("12240"));
    }
}

TEST_F(SettingsPagesTest, PortraitToLandscapeExchangesTheShownSizeNotTheRecord)
{
    record.orientation = kOrientationPortrait;
    CPrefPrinter* page = openPrinter();
    EXPECT_EQ(page->widthField().edit()->text(), "12240");
    click(page, CPrefPrinter::kLandscapeId);
    EXPECT_EQ(record.orientation, 2);
    EXPECT_EQ(page->widthField().edit()->text(), "15840");
    EXPECT_EQ(page->heightField().edit()->text(), "12240");
    // Only the view is exchanged; were the record turned as well, the next change of orientation
    // would swap the pair twice.
    EXPECT_EQ(record.paperWidth, 12240);
    EXPECT_EQ(record.paperHeight, 15840);
    EXPECT_EQ(page->picture().Index(), 2);
    EXPECT_TRUE(showsIcon(page->picture(), 128));
    click(page, CPrefPrinter::kLandscapeId); // no change, nothing happens
    // The second click on the radio already chosen sends no refresh, so the count stays at one.
    EXPECT_EQ(owner->refreshes, 1);
    click(page, CPrefPrinter::kDefaultOrientationId);
    EXPECT_EQ(record.orientation, -1);
    EXPECT_EQ(page->picture().Index(), 0);
    EXPECT_TRUE(showsIcon(page->picture(), 130));
    EXPECT_FALSE(showsIcon(page->picture(), 129));
    // The default orientation, -1, shows the size upright like portrait.
    EXPECT_EQ(page->widthField().edit()->text(), "12240");
    click(page, CPrefPrinter::kPortraitId);
    EXPECT_EQ(record.orientation, 1);
    EXPECT_EQ(page->picture().Index(), 1);
    EXPECT_EQ(owner->refreshes, 3);
}

TEST_F(SettingsPagesTest, CollateDuplexAndBinAreStoredInTheReportsCodes)
{
    CPrefPrinter* page = openPrinter();
    struct Case {
        int control, entry;
        LONG PageSettingsRecord::*member;
        LONG value;
    };
    // The position in the list is not the code stored: for both boxes entry 0 means -1, and entry
    // 2 of collate means 0.
    const Case cases[] = {
        {CPrefPrinter::kCollateId, 1, &PageSettingsRecord::collate, 1},
        {CPrefPrinter::kCollateId, 2, &PageSettingsRecord::collate, 0},
        {CPrefPrinter::kCollateId, 0, &PageSettingsRecord::collate, -1},
        {CPrefPrinter::kDuplexId, 1, &PageSettingsRecord::duplex, 1},
        {CPrefPrinter::kDuplexId, 3, &PageSettingsRecord::duplex, 3},
        {CPrefPrinter::kDuplexId, 0, &PageSettingsRecord::duplex, -1},
    };
    for (const Case& c : cases) {
        choose(page, c.control, c.entry);
        EXPECT_EQ(record.*c.member, c.value) << c.control << " " << c.entry;
    }
    choose(page, CPrefPrinter::kPaperBinId, 2);
    // The bin's number comes from the entry's stored code: position 2 holds "Manual feed" with 4.
    EXPECT_EQ(record.paperBin, 4);
    choose(page, CPrefPrinter::kPaperBinId, 0);
    EXPECT_EQ(record.paperBin, -1);
}

TEST_F(SettingsPagesTest, WithoutAPrinterNothingIsChosenButTheControlsStillWrite)
{
    record.orientation = kOrientationPortrait;
    CPrefPrinter* page = openPrinter(false);
    // Not even the default entries are filled in without a printer, and no orientation is marked.
    EXPECT_EQ(page->paperSizes()->count(), 0);
    EXPECT_EQ(page->paperBins()->count(), 0);
    for (int id : {CPrefPrinter::kDefaultOrientationId, CPrefPrinter::kPortraitId, CPrefPrinter::kLandscapeId})
        EXPECT_FALSE(checked(page, id)) << id;
    EXPECT_EQ(page->widthField().edit()->text(), "");
    click(page, CPrefPrinter::kLandscapeId);
    EXPECT_EQ(record.orientation, 2);
    choose(page, CPrefPrinter::kDuplexId, 2);
    EXPECT_EQ(record.duplex, 2);
    // Tabbing through the empty width and height keeps the paper, and the fields stay empty.
    const int refreshes = owner->refreshes;
    // An empty field that showed nothing before is no change: the record stays as it was and the
    // owner is not told.
    type(page->widthField(), QString());
    type(page->heightField(), QString());
    EXPECT_EQ(record.paperWidth, 12240);
    EXPECT_EQ(record.paperHeight, 15840);
    EXPECT_EQ(record.paperSize, kPaperPrinterDefault);
    EXPECT_EQ(page->widthField().edit()->text(), "");
    EXPECT_EQ(owner->refreshes, refreshes);
    // A width typed there is taken.
    type(page->widthField(), QStringLiteral("11906"));
    // Landscape was chosen above, so the typed width goes to the height of the portrait pair.
    EXPECT_EQ(record.paperHeight, 11906) << "the landscape width is the portrait height";
    EXPECT_EQ(record.paperSize, kPaperPrinterDefault) << "no paper list to choose from";
}

TEST_F(SettingsPagesTest, BinsThatAreNoArraysLeaveOnlyDefaultPrinter)
{
    // The names now arrive as a single text while the numbers still form an array; the page must
    // take neither.
    printer->binsAsArrays = false;
    CPrefPrinter* page = openPrinter();
    EXPECT_EQ(entries(page->paperBins()), QStringList{"Default Printer=-1"});
}

// ---- Grid Settings -----------------------------------------------------------------------

TEST_F(SettingsPagesTest, GridPageShowsAndStoresTheGridInSixteenBits)
{
    // True is kept as -1 throughout this record. For the ruler units -1 means centimetres and 0
    // inches.
    record.showGrid = -1;
    record.alignToGrid = 0;
    record.gridColumns = 12;
    record.gridRows = 8;
    record.rulerUnits = -1;
    CPrefGrid* page = openGrid();
    EXPECT_TRUE(checked(page, CPrefGrid::kShowGridId));
    EXPECT_FALSE(checked(page, CPrefGrid::kAlignId));
    EXPECT_TRUE(checked(page, CPrefGrid::kCentimetresId));
    EXPECT_FALSE(checked(page, CPrefGrid::kInchesId));
    EXPECT_EQ(page->columnsField().edit()->text(), "12");
    EXPECT_EQ(page->rowsField().edit()->text(), "8");
    EXPECT_EQ(page->columnsField().Step(), 1.0f);
    testenv::keepShot(*page->hWnd(), QStringLiteral("page-setup-grid"));

    // The counts are kept in 16 signed bits and wrap: 70000 - 65536 = 4464, and 65535 becomes -1.
    // Such large numbers are stored wrapped and not refused.
    const std::pair<const char*, SHORT> typed[] = {{"70000", 4464}, {"24", 24}, {"65535", -1}};
    for (const auto& [text, stored] : typed) {
        type(page->columnsField(), QString::fromLatin1(text));
        EXPECT_EQ(record.gridColumns, stored) << text;
    }
    // A text that is no number is refused: the count stays, and is shown again with the reason.
    for (const char* text : {"many", "-", ""}) {
        SCOPED_TRACE(text);
        type(page->columnsField(), QString::fromLatin1(text));
        // The count kept is the -1 that 65535 left behind, and that is also what the field shows
        // again after the message.
        EXPECT_EQ(record.gridColumns, -1);
        ui.answer(ui::Answer::OK);
        ASSERT_TRUE(page->refusal().Tell());
        EXPECT_EQ(ui.messages().back().text, QStringLiteral("The grid's columns must be a number."));
        EXPECT_EQ(page->columnsField().edit()->text(), QStringLiteral("-1"));
    }
    type(page->rowsField(), QStringLiteral("70000"));
    EXPECT_EQ(record.gridRows, 4464);
    arrow(page->rowsField(), true);
    // The arrow goes on from the wrapped value in steps of 1, from 4464 to 4465.
    EXPECT_EQ(record.gridRows, 4465);

    click(page, CPrefGrid::kShowGridId);
    EXPECT_EQ(record.showGrid, 0);
    click(page, CPrefGrid::kAlignId);
    EXPECT_EQ(record.alignToGrid, -1);
    click(page, CPrefGrid::kInchesId);
    EXPECT_EQ(record.rulerUnits, 0);
    click(page, CPrefGrid::kCentimetresId);
    EXPECT_EQ(record.rulerUnits, -1);
}

} // namespace

} // namespace sarvik2
