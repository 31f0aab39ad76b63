// The Styles page on a copy of a report's style sheet: the list of styles, the ten rows of the
// selected one with their check boxes, New with its name checks, Delete with its confirmation,
// the font list, and the style list's drawing.
#include "ServerFixture.h"
#include "StyleFixtures.h"

#include "designer/controls/Buttons.h"
#include "designer/controls/Combobox2.h"
#include "designer/controls/FontSource.h"
#include "designer/dialogs/CreateStyleDlg.h"
#include "designer/dialogs/PrefStyles.h"
#include "designer/server/EngineInterfaces.h"
#include "designer/stylesheet/CStyleSheet.h"
#include "platform/ui/Faces.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sarvik2 {

namespace {

// The report's designer settings as the page sees them: the report's style sheet and the alert.
class FakeDesignerSettings : public IQnDesignerSettings {
public:
    // One call of RaiseAlert, kept for the tests to compare.
    struct Alert {
        LONG code;
        QString text;
        LONG flags;
    };
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The counts only record what callers do and never delete the object, which is a member of the
    // fixture. They start at 1, and TearDown expects 1 again, so each reference the page takes
    // must have been given back.
    ULONG AddRef() override { return ULONG(++refs); }
    ULONG Release() override { return ULONG(--refs); }
    // Hands out the sheet as a plain pointer without counting a reference. With no sheet set, the
    // pointer is null and the result is E_FAIL.
    HRESULT get_StyleSheet(void** styleSheet) override
    {
        *styleSheet = sheet;
        return sheet ? S_OK : E_FAIL;
    }
    HRESULT RaiseAlert(LONG code, const char* text, LONG flags) override
    {
        // The text is copied into a QString, so the record does not depend on how long the
        // caller's buffer lives.
        alerts.push_back({code, QString::fromLatin1(text), flags});
        return S_OK;
    }
    int refs = 1;
    CStyleSheet* sheet = nullptr;
    std::vector<Alert> alerts;
};

// The report's printer: a context of its own on each call, which its taker deletes.
class StylesPrinter : public IQnPrinter {
public:
    // Only get_hDC does any work in this fake. The reference counts behave as in the settings
    // above, and the dispatch methods answer E_NOTIMPL.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ULONG(++refs); }
    ULONG Release() override { return ULONG(--refs); }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    HRESULT get_hDC(HDC* dc) override
    {
        // Counted so that a test can tell how often the printer was asked.
        ++contexts;
        *dc = new DeviceContext(&paper, DeviceContext::Kind::Printer);
        return S_OK;
    }
    int refs = 1;
    int contexts = 0;
    // The contexts draw on this image, so it has to live at least as long as they do.
    QImage paper{10, 10, QImage::Format_RGB32};
};

// The caller owns the string; SetUp hands it to BStr::attach, which takes it over.
BSTR newBstr(const char16_t* t)
{
    return SysAllocString(t);
}

// Every rule of a style sheet as "name|base id|style text".
QStringList snapshot(const CStyleSheet& sheet)
{
    // The base is recorded by its id and not by its pointer, so two snapshots can be compared as
    // plain text. The tests compare one taken in SetUp with one taken after editing, to show that
    // the page worked on its copy and left the report's sheet as it was.
    QStringList out;
    SHORT count = 0;
    sheet.GetCount(&count);
    for (int i = 0; i < count; ++i) {
        CStyleSheetRule* rule = nullptr;
        sheet.GetRule(i, &rule);
        BStr name, style;
        rule->GetName(&name);
        rule->GetStyleText(&style);
        out << QStringLiteral("%1|%2|%3").arg(name.toQString()).arg(rule->BaseId()).arg(style.toQString());
    }
    return out;
}

// Builds a report sheet of four rules, of which three have names, and leaves it to each test to
// open the page on it. Dialogs run modally inside a click, so a test queues its answer with
// ui.onModal before the click that opens one.
class StylesPageTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Fixed system colours, so the tests that look at pixels do not depend on the machine;
        // TearDown puts them back.
        setSystemColors(classicSystemColors());
        // Normal (built in), Heading on Normal, an unnamed rule, Caption on Heading.
        normal = addRule(report, u"Normal", nullptr);
        BStr arial = BStr::attach(newBstr(u"Arial"));
        normal->SetFontFamily(arial.get());
        normal->SetFontSize(10.0f);
        normal->SetFontWeight(3);
        normal->SetTextDecoration(0);
        normal->SetColor(RGB(0, 0, 0));
        normal->SetBackgroundColor(RGB(255, 255, 255));
        heading = addRule(report, u"Heading", normal);
        // Heading sets only its size and its italic, and takes all else from Normal. The check box
        // test counts on exactly these two.
        heading->SetFontSize(14.0f);
        heading->SetFontStyle(1);
        // The unnamed rule takes a place in the sheet but not in the page's list. From here on the
        // indices differ: Caption is entry 2 of the list and rule 3 of the sheet.
        addRule(report, nullptr, heading);
        caption = addRule(report, u"Caption", heading);
        caption->SetColor(RGB(0, 0, 128));
        settings.sheet = &report;
        // Taken after the last rule is complete, since any later change to the report counts as
        // damage done by the page.
        reportBefore = snapshot(report);
        host = std::make_unique<QWidget>();
        host->resize(600, 420);
    }
    void TearDown() override
    {
        host.reset(); // the page goes with its window
        // Only meaningful after the host is gone, because the page holds its references until
        // then.
        EXPECT_EQ(settings.refs, 1);
        EXPECT_EQ(printer.refs, 1);
        resetSystemColors();
        fontsource::reset();
        ServerTest::TearDown();
    }
    // Settings and printer are handed over before Create, and without settings the page comes up
    // empty. The page is a plain pointer that goes with its host window, so no test deletes it.
    CPrefStyles* open(bool withSettings = true)
    {
        page = new CPrefStyles;
        if (withSettings)
            page->SetDesignerSettings(&settings);
        page->SetPrinter(&printer);
        page->Create(host.get());
        host->show();
        return page;
    }
    // The test sends the selection change itself, as a click in the list would cause it; the page
    // then shows the chosen style. Index counts the listed, named styles.
    void select(int index)
    {
        page->styleList().SetCurSel(index);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(CPrefStyles::kListId, LBN_SELCHANGE));
    }
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < page->styleList().GetCount(); ++i)
            names << page->styleList().entryText(i);
        return names;
    }
    QString rowText(short id)
    {
        BStr t;
        page->toolBox().GetItemText(id, &t);
        return t.toQString();
    }
    // A failed ASSERT here leaves only this helper and not the test that called it, so the test
    // goes on without the click.
    void clickButton(int id)
    {
        auto* b = qobject_cast<QPushButton*>(page->item(id));
        ASSERT_NE(b, nullptr);
        b->click();
    }
    // Answers "Create New Style": each name in turn is typed and OK pressed; the base combo is
    // set when base >= 0. Records whether the dialog was still open after each refused name.
    std::function<int(QDialog&)> createStyle(QStringList names, int base = -1)
    {
        // Names and base are copied into the function, since it runs later, when the dialog opens.
        // The controls carry their ids as object names: 1061 is the name field, 1058 the base
        // combo, 1 the OK button.
        return [this, names, base](QDialog& d) {
            for (const QString& name : names) {
                d.findChild<QLineEdit*>(QStringLiteral("1061"))->setText(name);
                if (base >= 0)
                    d.findChild<QComboBox*>(QStringLiteral("1058"))->setCurrentIndex(base);
                d.findChild<QPushButton*>(QStringLiteral("1"))->click();
                // The result stays 0 while the dialog has not been accepted, so 0 right after OK
                // means that the name was refused.
                if (d.result() == 0)
                    keptOpen << d.findChild<QLineEdit*>(QStringLiteral("1061"))->text();
            }
            return d.result();
        };
    }
    static std::function<int(QDialog&)> confirm(bool tick, int button)
    {
        // Everything is captured by value because the function outlives this call. The button's id
        // serves as its object name, so IDOK and IDCANCEL can be passed directly.
        return [=](QDialog& d) {
            if (tick)
                d.findChild<QCheckBox*>(QStringLiteral("1035"))->click();
            d.findChild<QPushButton*>(QString::number(button))->click();
            return d.result();
        };
    }
    // Looks among the listed names, with exact case, and gives the rule of the page's copy; null
    // means that no such style is listed.
    CStyleSheetRule* pageRule(const QString& name)
    {
        for (int i = 0; i < page->styleList().GetCount(); ++i)
            if (page->styleList().entryText(i) == name)
                return page->styleList().RuleAt(i);
        return nullptr;
    }

    CStyleSheet report;
    CStyleSheetRule* normal = nullptr;
    CStyleSheetRule* heading = nullptr;
    CStyleSheetRule* caption = nullptr;
    QStringList reportBefore;
    FakeDesignerSettings settings;
    StylesPrinter printer;
    std::unique_ptr<QWidget> host;
    CPrefStyles* page = nullptr;
    // What the name field held each time OK left the dialog open, in order.
    QStringList keptOpen;
};

// The sheet has four rules, but the list shows three, since the unnamed one is left out.
TEST_F(StylesPageTest, ListsTheNamedStylesOfItsCopyAndShowsTheFirst)
{
    open();
    EXPECT_EQ(listed(), (QStringList{"Normal", "Heading", "Caption"}));
    EXPECT_NE(page->styleList().RuleAt(0), normal); // a copy, not the report's rules
    EXPECT_EQ(page->styleList().GetCurSel(), 0);
    // Normal has no base to inherit from, so its rows carry no boxes.
    EXPECT_FALSE(page->toolBox().checkBoxes());
    EXPECT_EQ(page->toolBox().rowCount(), 10);
    EXPECT_EQ(page->toolBox().bandCount(), 3);
    EXPECT_EQ(rowText(1), "Arial");
    EXPECT_EQ(rowText(2), "10");
    EXPECT_EQ(page->toolBox().GetItemValue(3), 0);
    EXPECT_EQ(page->toolBox().labelWidth(), 100);
    // The size list comes from its string each time a style is shown.
    auto* sizes = static_cast<ZkCombobox2*>(page->toolBox().FindRow(2)->control);
    EXPECT_EQ(sizes->GetCount(), 13);
    EXPECT_EQ(page->toolBox().hWnd()->objectName(), "300");
}

TEST_F(StylesPageTest, ADerivedStyleShowsCheckBoxesForWhatItSetsItself)
{
    open();
    // A click in the list reaches the page as the list's selection change.
    QListWidget* list = page->styleList().listWidget();
    ASSERT_NE(list, nullptr);
    // The viewport receives the mouse events of an item view, and visualItemRect is in its
    // coordinates, so the click goes there and not to the list widget.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(page->styleList().GetCurSel(), 1);
    ZkUBToolBox& box = page->toolBox();
    EXPECT_TRUE(box.checkBoxes());
    ASSERT_NE(box.FindRow(1)->check, nullptr);
    EXPECT_EQ(rowText(1), "Arial");  // from Normal
    EXPECT_EQ(rowText(2), "14");     // its own
    EXPECT_EQ(box.GetItemValue(4), 1); // its own italic
    // Rows 2 and 4 are size and italic, the two things SetUp gives Heading itself. All other rows
    // show values from Normal and stay unticked.
    for (short id = 1; id <= 10; ++id)
        EXPECT_EQ(box.itemChecked(id), id == 2 || id == 4) << id;

    // Going back to a style without a base removes the boxes altogether: the row's check is null,
    // not just hidden, so it is looked up anew rather than kept from before.
    select(0);
    EXPECT_FALSE(box.checkBoxes());
    EXPECT_EQ(box.FindRow(1)->check, nullptr);
}

TEST_F(StylesPageTest, BoldIsStoredAsTheStylesOwnAndItsBoxGivesItBack)
{
    open();
    select(2); // Caption
    ZkUBToolBox& box = page->toolBox();
    EXPECT_FALSE(box.itemChecked(3));
    // SetItemValue changes the row only. The page stores the value when OnItemChanged is called,
    // which the test does in place of the tool box.
    box.SetItemValue(3, 1);
    page->OnItemChanged(3);
    CStyleSheetRule* rule = pageRule("Caption");
    LONG weight = 0;
    ASSERT_EQ(rule->GetFontWeight(&weight), S_OK);
    // The row's 1 for bold becomes weight 700 in the rule.
    EXPECT_EQ(weight, 700);
    EXPECT_TRUE(box.itemChecked(3));

    // Clearing the box, as a click on it does, shows the base's weight again.
    box.OnToolEvent(box.FindRow(3)->check, TOOL_CLICKED, 0, 0);
    EXPECT_FALSE(box.itemChecked(3));
    EXPECT_EQ(box.GetItemValue(3), 0);
    // Unticking removes the style's own weight rather than storing the base's weight in it, so a
    // later change of the base still reaches Caption.
    EXPECT_TRUE(rule->IsFontWeightInherited());
    EXPECT_EQ(snapshot(report), reportBefore);
}

TEST_F(StylesPageTest, EachRowStoresItsPropertyInTheStylesCodes)
{
    open();
    select(1); // Heading
    ZkUBToolBox& box = page->toolBox();
    CStyleSheetRule* rule = pageRule("Heading");
    // One edit of a row, the row reported as changed, and the code then expected in the rule.
    struct Case {
        const char* what;
        std::function<void()> edit;
        short row;
        std::function<LONG()> read;
        LONG expected;
    };
    // The readers start at -1 here, so a failed call cannot pass for a stored 0, which is a valid
    // decoration.
    const auto decoration = [&] {
        LONG v = -1;
        rule->GetTextDecoration(&v);
        return v;
    };
    const auto textAlign = [&] {
        LONG v = -1;
        rule->GetTextAlign(&v);
        return v;
    };
    const auto verticalAlign = [&] {
        LONG v = -1;
        rule->GetVerticalAlign(&v);
        return v;
    };
    const auto size = [&] {
        float v = -1;
        rule->GetFontSize(&v);
        // Multiplied by ten so that 10.5 can be compared as the whole number 105.
        return LONG(v * 10);
    };
    const auto color = [&] {
        COLORREF v = 0;
        rule->GetColor(&v);
        return LONG(v);
    };
    // The cases run in this order on one rule and build on each other. Underline sets 1,
    // strike-through adds 4 for 5, underline off leaves 4, and the last one leaves 0. "big" is
    // refused, so the 105 of the case before it still stands. The alignment codes do not follow
    // the row's positions: 0, 1 and 2 become 1, 3 and 2 across, and 13, 15 and 17 down.
    const Case cases[] = {
        {"underline", [&] { box.SetItemValue(5, 1); }, 5, decoration, 1},
        {"and strike-through", [&] { box.SetItemValue(6, 1); }, 6, decoration, 5},
        {"underline off", [&] { box.SetItemValue(5, 0); }, 5, decoration, 4},
        {"both off", [&] { box.SetItemValue(6, 0); }, 6, decoration, 0},
        {"left", [&] { box.SetItemValue(7, 0); }, 7, textAlign, 1},
        {"center", [&] { box.SetItemValue(7, 1); }, 7, textAlign, 3},
        {"right", [&] { box.SetItemValue(7, 2); }, 7, textAlign, 2},
        {"top", [&] { box.SetItemValue(8, 0); }, 8, verticalAlign, 13},
        {"middle", [&] { box.SetItemValue(8, 1); }, 8, verticalAlign, 15},
        {"bottom", [&] { box.SetItemValue(8, 2); }, 8, verticalAlign, 17},
        {"size 10.5", [&] { box.SetItemText(2, "10.5"); }, 2, size, 105},
        {"a size that is no number", [&] { box.SetItemText(2, "big"); }, 2, size, 105},
        {"fore colour", [&] { box.SetItemColor(10, RGB(200, 10, 20)); }, 10, color, LONG(RGB(200, 10, 20))},
    };
    for (const Case& c : cases) {
        c.edit();
        page->OnItemChanged(c.row);
        EXPECT_EQ(c.read(), c.expected) << c.what;
    }
    EXPECT_EQ(rowText(2), "10.5"); // the refused text gave way to the style's size
    // Switching both off stores a decoration of 0 as the style's own value, which is not the same
    // as inheriting one.
    EXPECT_FALSE(rule->IsTextDecorationInherited()); // "none" is the style's own
    // Underline and strike-through are two rows of one property, so both boxes are ticked as soon
    // as the style sets it.
    EXPECT_TRUE(page->toolBox().itemChecked(5) && page->toolBox().itemChecked(6));

    box.SetItemText(1, "Liberation Serif");
    page->OnItemChanged(1);
    BStr family;
    rule->GetFontFamily(&family);
    EXPECT_EQ(family.toQString(), "Liberation Serif");
    EXPECT_TRUE(box.itemChecked(1));

    // A face whose name windows-1252 cannot hold, chosen in the row's list: kept whole in the
    // row and in the style.
    const QString wenQuanYi = QStringLiteral("\u6587\u6CC9\u9A7F\u5FAE\u7C73\u9ED1");
    auto* faces = static_cast<ZkCombobox2*>(box.FindRow(1)->control);
    faces->AddString(reinterpret_cast<const OLECHAR*>(wenQuanYi.utf16()), 0);
    // The face just added is the last entry, so it is selected by the count less one.
    faces->SetCurSel(faces->GetCount() - 1);
    page->OnItemChanged(1);
    // The name is read back from the rule and from the row, since either could lose characters
    // that the other keeps.
    rule->GetFontFamily(&family);
    EXPECT_EQ(family.toQString(), wenQuanYi);
    BStr shown;
    box.GetItemText(1, &shown);
    EXPECT_EQ(shown.toQString(), wenQuanYi);
    EXPECT_EQ(snapshot(report), reportBefore);
}

TEST_F(StylesPageTest, NewRefusesEmptyAndTakenNamesAndBasesOnTheFirstByDefault)
{
    open();
    // Three attempts in one dialog: "normal" is taken because names are compared without case, the
    // empty name is refused, and "Fancy" closes it.
    ui.onModal(createStyle({"normal", "", "Fancy"}));
    clickButton(CPrefStyles::kNewId);
    EXPECT_EQ(keptOpen, (QStringList{"normal", ""}));
    ASSERT_EQ(settings.alerts.size(), 2u);
    for (const FakeDesignerSettings::Alert& a : settings.alerts) {
        EXPECT_EQ(a.code, 14);
        EXPECT_EQ(a.text, "Invalid or duplicate style name, please correct and retry");
        EXPECT_EQ(a.flags, 16);
    }
    EXPECT_EQ(listed(), (QStringList{"Normal", "Heading", "Caption", "Fancy"}));
    // The new style goes to the end of the list and is selected, so its rows with their boxes are
    // already showing.
    EXPECT_EQ(page->styleList().GetCurSel(), 3);
    // No base was chosen, and the first listed style became the base. The rule belongs to the
    // page's copy, like the one it is compared with.
    EXPECT_EQ(pageRule("Fancy")->Base(), pageRule("Normal"));
    EXPECT_TRUE(page->toolBox().checkBoxes());

    // A chosen base is taken; the combo lists the named styles only.
    QStringList offered;
    // Notes what the combo offers while the dialog is open, then passes the dialog on to the usual
    // answer.
    ui.onModal([&](QDialog& d) {
        auto* combo = d.findChild<QComboBox*>(QStringLiteral("1058"));
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        return createStyle({"Small"}, 2)(d);
    });
    clickButton(CPrefStyles::kNewId);
    EXPECT_EQ(offered, (QStringList{"Normal", "Heading", "Caption", "Fancy"}));
    // The combo's index counts named styles, so 2 means Caption, although the rule at index 2 of
    // the sheet is the unnamed one.
    EXPECT_EQ(pageRule("Small")->Base(), pageRule("Caption"));
    // Button 2 cancels. The name typed before it must not lead to a style.
    ui.onModal([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("1061"))->setText("Dropped");
        d.findChild<QPushButton*>(QStringLiteral("2"))->click();
        return d.result();
    });
    clickButton(CPrefStyles::kNewId);
    EXPECT_EQ(pageRule("Dropped"), nullptr);
    EXPECT_EQ(snapshot(report), reportBefore);
}

// The dialog is run by itself here, with no settings to raise an alert through, so the refusal has
// to come as a message box.
TEST_F(StylesPageTest, WithoutDesignerSettingsTheNameIsRefusedInAMessageBox)
{
    CStyleSheet sheet;
    addRule(sheet, u"Normal", nullptr);
    CCreateStyleDlg dialog(&sheet, nullptr);
    // Both answers are queued before DoModal, because the message box opens while the dialog is
    // still running.
    ui.answer(ui::Answer::OK);
    // "NORMAL" is refused on account of "Normal", and the second name is accepted, which leaves
    // exactly one message.
    ui.onModal(createStyle({"NORMAL", "Other"}));
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Invalid or duplicate style name, please correct and retry");
    EXPECT_EQ(ui.messages()[0].title, "Quillon");
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(bstrToQString(dialog.name()), "Other");
    EXPECT_EQ(dialog.baseIndex(), 0);
}

TEST_F(StylesPageTest, WithoutTheReportsStyleSheetThePageIsEmptyAndCannotMakeOrDelete)
{
    // The printer is still set; only the settings, and with them the style sheet, are withheld.
    open(false);
    EXPECT_EQ(page->styleList().GetCount(), 0);
    EXPECT_FALSE(page->item(CPrefStyles::kNewId)->isEnabled());
    EXPECT_FALSE(page->item(CPrefStyles::kDeleteId)->isEnabled());
    // The rows are there even without a style to show, but they hold no text.
    EXPECT_EQ(page->toolBox().rowCount(), 10);
    EXPECT_EQ(rowText(1), "");
}

TEST_F(StylesPageTest, DeleteRefusesTheFirstAndRebasesTheDependantsOfAnother)
{
    open();
    select(0);
    // No dialog answer is queued, since the first style is refused by an alert before any question
    // is asked.
    clickButton(CPrefStyles::kDeleteId);
    ASSERT_EQ(settings.alerts.size(), 1u);
    EXPECT_EQ(settings.alerts[0].code, 15);
    EXPECT_EQ(settings.alerts[0].text, "Can't delete built-in style Normal");
    EXPECT_EQ(settings.alerts[0].flags, 16);
    EXPECT_EQ(page->styleList().GetCount(), 3);

    // "No" keeps the style.
    select(1);
    ui.onModal(confirm(false, IDCANCEL));
    clickButton(CPrefStyles::kDeleteId);
    EXPECT_EQ(listed(), (QStringList{"Normal", "Heading", "Caption"}));

    // Heading goes; the unnamed rule and Caption, both on Heading, take Normal as their base.
    ui.onModal(confirm(true, IDOK));
    clickButton(CPrefStyles::kDeleteId);
    EXPECT_EQ(listed(), (QStringList{"Normal", "Caption"}));
    // With Heading gone the selection stays at index 1, where Caption now stands. The delete
    // further down relies on that and selects nothing itself.
    EXPECT_EQ(page->styleList().GetCurSel(), 1);
    CStyleSheet& sheet = page->styleSheet();
    SHORT count = 0;
    sheet.GetCount(&count);
    // Four rules less Heading. The unnamed one has moved up to index 1, which is where it is
    // fetched next.
    ASSERT_EQ(count, 3);
    CStyleSheetRule* unnamed = nullptr;
    sheet.GetRule(1, &unnamed);
    BStr none;
    unnamed->GetName(&none);
    // A rule without a name gives a null string, not an empty one.
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(unnamed->Base(), pageRule("Normal"));
    EXPECT_EQ(pageRule("Caption")->Base(), pageRule("Normal"));

    // With the box ticked once, the next delete is not asked.
    const size_t asked = ui.calls().size();
    clickButton(CPrefStyles::kDeleteId);
    EXPECT_EQ(listed(), QStringList{"Normal"});
    // The number of recorded calls has not moved, so neither a question nor a message came up.
    EXPECT_EQ(ui.calls().size(), asked);
    sheet.GetCount(&count);
    // Normal and the unnamed rule are left.
    EXPECT_EQ(count, 2); // the unnamed rule stays
    EXPECT_EQ(snapshot(report), reportBefore);
}

TEST_F(StylesPageTest, TheFontRowListsTheScreensFacesAndAsksThePrinter)
{
    InstalledFace sans;
    sans.family = "Sans Face";
    sans.type = FontType::TrueType;
    sans.writingSystems = {QFontDatabase::Latin, QFontDatabase::Greek};
    InstalledFace bitmap;
    bitmap.family = "Bitmap Face";
    bitmap.type = FontType::Raster;
    InstalledFace cff;
    cff.family = "Outline Face";
    cff.type = FontType::Other;
    // Replaces the installed faces for this test, before the page opens; TearDown restores them.
    fontsource::setFaces({sans, bitmap, cff});
    open();
    ZkUBToolBox& box = page->toolBox();
    auto* faces = static_cast<ZkCombobox2*>(box.FindRow(1)->control);
    box.OnToolEvent(faces, TOOL_DROPDOWN, 0, 0);
    // The raster face is left out, while the TrueType face and the one of type Other are listed.
    ASSERT_EQ(faces->GetCount(), 2);
    EXPECT_EQ(faces->holder().list().entryText(0), "Sans Face");
    EXPECT_EQ(faces->holder().list().entryText(1), "Outline Face");
    EXPECT_EQ(faces->GetItemData(0), 0);
    // A single context after opening and one drop-down, so opening the page did not ask the
    // printer.
    EXPECT_EQ(printer.contexts, 1);
    // Every drop-down builds the list anew.
    box.OnToolEvent(faces, TOOL_DROPDOWN, 0, 0);
    EXPECT_EQ(faces->GetCount(), 2);
    EXPECT_EQ(printer.contexts, 2);
}

TEST_F(StylesPageTest, TheSelectedStyleIsMarkedAndHighlightedWhenTheListHasTheFocus)
{
    // A list on its own, without the page, so that entries can be drawn straight into images.
    CStyleListWin list;
    list.SetFont(std::make_shared<QFont>(ui::placedFont(QStringLiteral("MS Sans Serif"), 8)));
    list.AddStyle(u"Normal", nullptr);
    MEASUREITEMSTRUCT mis{ODT_LISTBOX, 4005, 0, 0, 0, 0};
    list.MeasureItem(&mis);
    EXPECT_GE(list.entryHeight(), 15);
    // The entry height is the measured height, but never less than 15.
    EXPECT_EQ(list.entryHeight(), std::max(int(mis.itemHeight), 15));
    ASSERT_FALSE(list.selectionBitmap().isNull());
    EXPECT_EQ(list.selectionBitmap().size(), QSize(9, 11));

    const int h = list.entryHeight();
    const auto draw = [&](BOOL focused, BOOL selected) {
        QImage image(120, h, QImage::Format_RGB32);
        // Red is none of the colours expected below, so any spot the drawing leaves unpainted
        // gives itself away.
        image.fill(Qt::red);
        DeviceContext dc(&image);
        dc.selectFont(list.font());
        const RECT r = makeRect(0, 0, 120, h);
        list.DrawEntry(&dc, list.entry(0), &r, FALSE, focused, selected);
        // Drawing on the image has to end before the image is returned.
        dc.end();
        return image;
    };
    const QRgb window = fromColorRef(GetSysColor(COLOR_WINDOW)).rgb();
    const QRgb highlight = fromColorRef(GetSysColor(COLOR_HIGHLIGHT)).rgb();
    // The mark is 11 pixels high and sits one pixel below the middle position: with an entry of 15
    // it starts at (15 - 11) / 2 + 1 = 3, and its middle row is five further down.
    const int markTop = (h - 11) / 2 + 1;
    // The mark's tip row: its arrow starts 2 pixels into the 9 × 11 picture.
    const QPoint arrow(1 + 2, markTop + 5);
    const QImage plain = draw(FALSE, FALSE);
    EXPECT_EQ(plain.pixel(arrow), window);
    EXPECT_EQ(plain.pixel(13, 0), window);
    // Selected without the focus: the mark is drawn, but the background stays that of the window.
    const QImage marked = draw(FALSE, TRUE);
    EXPECT_EQ(marked.pixel(arrow), qRgb(0, 0, 0));
    EXPECT_EQ(marked.pixel(13, 0), window); // no highlight without the focus
    const QImage focused = draw(TRUE, TRUE);
    EXPECT_EQ(focused.pixel(arrow), qRgb(0, 0, 0));
    EXPECT_EQ(focused.pixel(13, 0), highlight); // from x - 2
    // Pixel 12 is the last one before the highlight, so the column of the mark stays in the window
    // colour.
    EXPECT_EQ(focused.pixel(12, 0), window);
    EXPECT_EQ(focused.pixel(119, h - 1), window); // past the name's end + 4
}

TEST_F(StylesPageTest, ShotOfThePageWithADerivedStyle)
{
    open();
    select(2);
    // Lets pending layout and painting finish, so the shot shows Caption and not the state before
    // the selection.
    QApplication::processEvents();
    const QImage shot(testenv::keepShot(*page->hWnd(), QStringLiteral("styles-page-derived-style")));
    ASSERT_EQ(shot.size(), page->hWnd()->size());
    QWidget* const pageWindow = page->hWnd();
    // Pixels of one colour within a rectangle of a window of the page, as the shot shows them.
    const auto count = [&](QWidget* w, const QRect& r, const std::function<bool(QRgb)>& of) {
        // Brings the rectangle from the window's coordinates into the page's, then clips it to the
        // shot, since pixel must not be asked outside the image.
        const QRect inShot = r.translated(w->mapTo(pageWindow, QPoint(0, 0))).intersected(shot.rect());
        int n = 0;
        // QRect's bottom and right are the last row and column inside it, hence <= in both loops.
        for (int y = inShot.top(); y <= inShot.bottom(); ++y)
            for (int x = inShot.left(); x <= inShot.right(); ++x)
                n += of(shot.pixel(x, y));
        return n;
    };
    // Navy passes for black here, as qGray(0, 0, 128) is 20. The swatch is therefore counted by
    // its exact colour further down and not with this test.
    const auto black = [](QRgb c) { return qGray(c) < 40; };

    // The list marks Caption, the style shown, and no other.
    QListWidget* list = page->styleList().listWidget();
    ASSERT_NE(list, nullptr);
    const int h = page->styleList().entryHeight();
    // Counts dark pixels in the 9 by 11 field of an entry's mark, one pixel in from the left and
    // placed as in the drawing test above.
    const auto mark = [&](int entry) {
        const QRect r = list->visualItemRect(list->item(entry));
        return count(list->viewport(), QRect(r.left() + 1, r.top() + (h - 11) / 2 + 1, 9, 11), black);
    };
    EXPECT_GT(mark(2), 5);
    EXPECT_EQ(mark(0), 0);
    EXPECT_EQ(mark(1), 0);

    // Its own fore colour: the row's box is ticked and its swatch navy; Bold, inherited, is not.
    ZkUBToolBox& box = page->toolBox();
    // A tool's rectangle is in the coordinates of the tool box window, which is why that window is
    // passed to count with it.
    const auto rectOf = [](ILightTool* t) { return toQRect(t->rect()); };
    const int foreTick = count(box.hWnd(), rectOf(box.FindRow(10)->check), black);
    const int boldTick = count(box.hWnd(), rectOf(box.FindRow(3)->check), black);
    // Both boxes may have dark pixels in their frames, so the ticked one is measured against the
    // unticked one rather than against zero.
    EXPECT_GT(foreTick, boldTick + 5);
    EXPECT_GT(count(box.hWnd(), rectOf(box.FindRow(10)->control), [](QRgb c) { return c == qRgb(0, 0, 128); }), 20);
}

} // namespace

} // namespace sarvik2
