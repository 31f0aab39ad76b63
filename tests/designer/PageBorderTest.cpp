// The border page over fake report controls: presets, preview clicks, line styles, shadow, the
// colour bar of the toolbar control, load and apply. (Its file sorts after the server's tests, which
// count the library's objects before any page has made the parking window.)
#include "PageFakes.h"
#include "ServerFixture.h"

#include "designer/pages/BorderPage.h"
#include "designer/server/EngineInterfaces.h"
#include "designer/toolbars/CorvelHost2.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <array>
#include <memory>

namespace sarvik2 {

namespace {

// The class id that SetUp asks the library's class factory for; border() relies on it when it
// casts the page without a runtime check.
constexpr CLSID kBorderPageClass = makeGuid(0xBEFD78F1, 0x4FE7, 0x4DC7, 0x83, 0x21, 0xA1, 0x21, 0x86, 0x27, 0xE8, 0x1B);

using Sides = std::array<LONG, 4>; // top, left, right, bottom

// A report control whose DISPID -2009 yields its border (or nothing), optionally answering the
// border-change interface; each change call notes the border's top style at that moment.
class BorderControl final : public IDispatch, public IQnBorderChange {
public:
    // The new CBorder's first reference belongs to this control and is given back in the
    // destructor. Without a border the pointer stays null, and Invoke then succeeds with an empty
    // variant.
    explicit BorderControl(bool hasBorder, bool tellsChanges = false)
        : border(hasBorder ? new CBorder : nullptr)
        , tells(tellsChanges)
    {
    }
    ~BorderControl()
    {
        if (border)
            border->Release();
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // Both bases derive from IUnknown, so the identity pointer is fixed to the IDispatch side.
        // IQnBorderChange is answered only when the test asked for it, which lets one class play
        // controls with and without change calls.
        if (riid == IID_IUnknown || riid == IID_IDispatch)
            *ppv = static_cast<IDispatch*>(this);
        else if (riid == IID_IQnBorderChange && tells)
            *ppv = static_cast<IQnBorderChange*>(this);
        else
            *ppv = nullptr;
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // Reaching zero deletes nothing: the fixture's unique_ptr owns the control, so the count is
    // mere bookkeeping.
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (id != DISPID_BORDER || !(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        // Counted before the result is looked at, and for a control without a border too, so a
        // test can prove that the page asked and got nothing.
        ++reads;
        if (result)
            *result = border ? Variant::fromDispatch(border) : Variant();
        return S_OK;
    }
    HRESULT BorderChanging() override
    {
        // The -1 would stay in the list if the getter wrote nothing. The border is used without a
        // null check, so a control made with hasBorder false must not get this call; sides() and
        // set() need a border as well.
        LONG top = -1;
        border->get_TopStyle(&top);
        changes.push_back(top);
        return S_OK;
    }
    Sides sides() const
    {
        // The order is that of Sides and of the side numbers clickEdge takes: 0 top, 1 left, 2
        // right, 3 bottom.
        return {border->style(CBorder::Top), border->style(CBorder::Left), border->style(CBorder::Right),
                border->style(CBorder::Bottom)};
    }
    // Writes the control's own border behind the page's back; the page shows the values only after
    // the control is handed to it through SetObjects. The defaults also put colour and shadow back
    // to 0, so a reused control carries nothing over.
    void set(const Sides& s, COLORREF color = 0, SHORT shadow = 0)
    {
        border->put_TopStyle(s[0]);
        border->put_LeftStyle(s[1]);
        border->put_RightStyle(s[2]);
        border->put_BottomStyle(s[3]);
        for (auto put : {&IBorder::put_TopColor, &IBorder::put_LeftColor, &IBorder::put_RightColor, &IBorder::put_BottomColor})
            (border->*put)(color);
        border->put_Shadow(shadow);
    }

    CBorder* border;
    bool tells;
    ULONG refs = 1;
    int reads = 0;
    // The top style at each change call, in order of arrival: a top that goes from 6 to 1 between
    // two calls leaves {6, 1}.
    std::vector<LONG> changes;
};

// Drives a real border page, made through the server's class factory, inside a plain widget. A
// test makes controls with make(), hands them over with show(), acts through item ids and then
// compares working(), the page's copy, with sides(), the control's own border.
class BorderPageTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Fixed system colours make the pixel and colour checks independent of the desktop the
        // tests run on.
        setSystemColors(classicSystemColors());
        IClassFactory* factory = nullptr;
        ASSERT_EQ(DllGetClassObject(kBorderPageClass, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPropertyPage2, reinterpret_cast<void**>(&page)), S_OK);
        factory->Release();
        page->SetPageSite(&site);
        host = std::make_unique<QWidget>();
        host->resize(440, 260);
    }
    void TearDown() override
    {
        // The page is null when SetUp stopped at a failed assertion. Otherwise it is deactivated
        // while its parent widget still exists, then loses its site and the test's reference; the
        // controls are fixture members and so outlive all of this.
        if (page) {
            page->Deactivate();
            page->SetPageSite(nullptr);
            page->Release();
        }
        host.reset();
        QCoreApplication::processEvents();
        resetToolbarControl();
        resetSystemColors();
        ServerTest::TearDown();
    }
    // A downcast in two steps, from the interface to the page base class and on to the concrete
    // page. It holds only because the page was made from kBorderPageClass.
    CBorderPropPage* border() const { return static_cast<CBorderPropPage*>(static_cast<CPropertyPage*>(page)); }
    QWidget* item(int id) const { return border()->item(id); }
    void show(std::vector<BorderControl*> controls)
    {
        std::vector<IUnknown*> objects;
        for (BorderControl* c : controls)
            objects.push_back(static_cast<IDispatch*>(c));
        // A failed ASSERT in this helper ends the helper, not the test that called it; the same
        // goes for click, clickEdge, chooseStyle and select.
        ASSERT_EQ(page->SetObjects(ULONG(objects.size()), objects.data()), S_OK);
        // Qualified because the library has a RECT of its own beside the one of the com namespace
        // that Activate takes.
        const com::RECT r{0, 0, 420, 240};
        ASSERT_EQ(page->Activate(host.get(), &r, TRUE), S_OK);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get(), testenv::kHangMs));
    }
    void click(int id)
    {
        auto* button = qobject_cast<QAbstractButton*>(item(id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // A click in the preview on the middle of an edge.
    void clickEdge(int side)
    {
        QWidget* preview = item(20000);
        ASSERT_NE(preview, nullptr);
        // The same inset of 8 pixels as rectangle R in the zone test below, so the four points lie
        // on the edges of the drawn border and not on the widget's rim.
        const QRect r = preview->rect().adjusted(8, 8, -8, -8);
        const QPoint at[] = {{r.center().x(), r.top()}, {r.left(), r.center().y()}, {r.right(), r.center().y()},
                             {r.center().x(), r.bottom()}};
        QTest::mouseClick(preview, Qt::LeftButton, {}, at[side]);
    }
    void chooseStyle(int style)
    {
        auto* list = qobject_cast<QListWidget*>(item(1016));
        ASSERT_NE(list, nullptr);
        // The row number serves as the style number: row 13 makes lineStyle() 13.
        list->setCurrentRow(style);
    }
    Sides working() const
    {
        // Reads the page's pending border, which differs from the control's until Apply.
        const CBorder* b = border()->border();
        return {b->style(CBorder::Top), b->style(CBorder::Left), b->style(CBorder::Right), b->style(CBorder::Bottom)};
    }
    bool dirty() const { return page->IsPageDirty() == S_OK; }
    // A control that lives until the page has let it go.
    BorderControl* make(bool hasBorder, bool tellsChanges = false)
    {
        controls.push_back(std::make_unique<BorderControl>(hasBorder, tellsChanges));
        return controls.back().get();
    }
    void select(std::vector<BorderControl*> chosen)
    {
        // Changes the selection of a page without activating it again, as when another control is
        // picked while the page is open.
        std::vector<IUnknown*> objects;
        for (BorderControl* c : chosen)
            objects.push_back(static_cast<IDispatch*>(c));
        ASSERT_EQ(page->SetObjects(ULONG(objects.size()), objects.data()), S_OK);
    }

    // Held by pointer so that the references tests take from make() stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<BorderControl>> controls;
    IPropertyPage2* page = nullptr;
    pagefakes::Site site;
    std::unique_ptr<QWidget> host;
};

TEST_F(BorderPageTest, AnEdgeClickedBeforeAnythingIsChosenGetsASingleBlackLine)
{
    BorderControl& control = *make(true);
    // The loaded colour is red (a COLORREF keeps red in its low byte), so black on a clicked edge
    // shows that the click writes the page's current colour and does not keep the loaded one.
    control.set({0, 0, 0, 0}, 0x0000FF);
    show({&control});
    EXPECT_FALSE(dirty());
    // Edges add up: after side 1 the expected border is {1, 1, 0, 0}, so a click that cleared or
    // touched another edge would be noticed.
    for (int side = 0; side < 4; ++side) {
        clickEdge(side);
        Sides expected{0, 0, 0, 0};
        for (int s = 0; s <= side; ++s)
            expected[size_t(s)] = 1;
        EXPECT_EQ(working(), expected) << "side " << side;
        EXPECT_EQ(border()->border()->color(CBorder::Side(side)), COLORREF(0));
    }
    EXPECT_TRUE(dirty());
    // The preview shows the border: the top stroke lies on the row where the drawing area begins.
    const QImage shot = item(20000)->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 10), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(10, shot.height() / 2), QColor(Qt::black));
}

TEST_F(BorderPageTest, PresetsWriteTheirSidesAndLeaveTheOthers)
{
    // Four different values, none of them a style the presets write (0, 1, 6, 13). A side left
    // alone, a side written and two sides swapped can therefore be told apart: 1509 turns {2, 3,
    // 4, 5} into {1, 3, 4, 6}.
    const Sides loaded{2, 3, 4, 5};
    const struct {
        int button;
        Sides after;
    } cases[] = {
        {1500, {0, 0, 0, 0}},   {1501, {2, 3, 4, 1}},   {1502, {2, 1, 4, 5}},     {1503, {2, 3, 1, 5}},
        {1504, {1, 3, 4, 5}},   {1505, {1, 1, 1, 1}},   {1506, {2, 3, 4, 6}},     {1507, {2, 3, 4, 13}},
        {1508, {1, 3, 4, 1}},   {1509, {1, 3, 4, 6}},   {1510, {1, 3, 4, 13}},    {1511, {13, 13, 13, 13}},
    };
    BorderControl& control = *make(true);
    show({&control});
    for (const auto& c : cases) {
        // The control is reset and selected again before each preset, so the cases do not build on
        // one another.
        control.set(loaded);
        select({&control});
        ASSERT_EQ(working(), loaded);
        click(c.button);
        EXPECT_EQ(working(), c.after) << c.button;
        EXPECT_TRUE(dirty()) << c.button;
    }
}

TEST_F(BorderPageTest, ALineStyleAloneLeavesThePageCleanAndACleanApplyWritesNothing)
{
    // The control answers the change interface, so an Apply that wrote anything would show up in
    // its changes list as well as in its sides.
    BorderControl& control = *make(true, true);
    control.set({2, 2, 2, 2});
    show({&control});
    chooseStyle(13);
    EXPECT_EQ(border()->lineStyle(), 13);
    EXPECT_FALSE(dirty());
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_TRUE(control.changes.empty());
    EXPECT_EQ(control.sides(), (Sides{2, 2, 2, 2}));

    // The chosen style goes to the next edge clicked.
    clickEdge(3);
    EXPECT_EQ(working(), (Sides{2, 2, 2, 13}));
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(control.sides(), (Sides{2, 2, 2, 13}));
    EXPECT_FALSE(dirty());
}

TEST_F(BorderPageTest, TwoControlsShowTheFirstAndApplyWritesBothBetweenTheirChangeCalls)
{
    BorderControl& first = *make(true, true);
    BorderControl& second = *make(true, true);
    // A shadow of -1 is the COM form of true; the check box has to show it as checked, and
    // unchecking it stores 0.
    first.set({6, 6, 6, 6}, 0x00FF00, -1);
    second.set({0, 0, 0, 0});
    show({&first, &second});
    EXPECT_EQ(working(), (Sides{6, 6, 6, 6}));
    EXPECT_EQ(border()->border()->color(CBorder::Left), COLORREF(0x00FF00));
    auto* shadow = qobject_cast<QCheckBox*>(item(1027));
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->isChecked());

    shadow->click();
    click(1504);
    ASSERT_EQ(page->Apply(), S_OK);
    // Apply writes the whole working border, not just the sides touched: the second control, which
    // had no lines, gets style 6 on three sides and the first one's green from the page.
    for (BorderControl* c : {&first, &second}) {
        EXPECT_EQ(c->sides(), (Sides{1, 6, 6, 6}));
        EXPECT_EQ(c->border->shadow(), 0);
        EXPECT_EQ(c->border->color(CBorder::Left), COLORREF(0x00FF00));
        EXPECT_EQ(c->border->color(CBorder::Top), COLORREF(0));
    }
    EXPECT_EQ(first.changes, (std::vector<LONG>{6, 1})) << "told before and after the change";
    EXPECT_EQ(second.changes, (std::vector<LONG>{0, 1}));
}

TEST_F(BorderPageTest, AControlWithoutABorderObjectIsSkippedAndTheWorkingBorderKeepsItsValues)
{
    BorderControl& with = *make(true);
    BorderControl& without = *make(false, true);
    with.set({13, 0, 0, 13}, 0, -1);
    show({&with});
    // The new selection yields no border, so there is nothing to load and the values of the
    // control shown before remain.
    select({&without});
    EXPECT_EQ(working(), (Sides{13, 0, 0, 13}));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(item(1027))->isChecked());

    BorderControl& other = *make(true);
    select({&without, &other});
    click(1505);
    ASSERT_EQ(page->Apply(), S_OK);
    // The control offers the change interface but has no border, so it must be left out before the
    // change call, which would read its null border.
    EXPECT_TRUE(without.changes.empty());
    EXPECT_GE(without.reads, 1);
    EXPECT_EQ(other.sides(), (Sides{1, 1, 1, 1}));
}

TEST_F(BorderPageTest, PreviewZonesNameTheSideNearestTheEdge)
{
    const QRect client(0, 0, 120, 80); // R = (8, 8) to (112, 72)
    // The bands reach from 12 pixels before an edge of R up to, but not including, 12 after it:
    // with the top at 8, y = -4 and y = 19 count, and with the bottom at 72, 83 counts and 84 does
    // not. Where two bands are equally near, the lower side number wins: (10, 10) is 2 from top
    // and left and gives top, (10, 70) gives left before bottom. (2, 2) lies beyond the corner and
    // belongs to no side.
    const struct {
        QPoint at;
        int side;
    } cases[] = {
        {{60, 8}, 0},   {{60, -4}, 0},  {{60, 19}, 0},  {{8, 40}, 1},   {{-4, 40}, 1}, {{112, 40}, 2},
        {{123, 40}, 2}, {{60, 72}, 3},  {{60, 83}, 3},  {{60, 40}, -1}, {{60, 84}, -1}, {{124, 40}, -1},
        {{10, 10}, 0},  {{10, 70}, 1},  {{2, 2}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBorderPreview::sideAt(client, c.at), c.side) << c.at.x() << "," << c.at.y();
}

TEST_F(BorderPageTest, APaletteToolOfTheColourBarSetsTheColourAndTheSwatch)
{
    BorderControl& control = *make(true);
    show({&control});
    ASSERT_NE(border()->swatch(), nullptr);
    EXPECT_EQ(border()->swatch()->color(), COLORREF(0));
    QWidget* holder = item(20001);
    ASSERT_NE(holder, nullptr);
    QWidget* drop = holder->findChild<QWidget*>(QStringLiteral("tool200"));
    ASSERT_NE(drop, nullptr);
    QStringList offered;
    // The handler has to be set before the click that opens the menu. The action it returns is the
    // entry chosen, here the one that sets red.
    ui.onPopup([&](QMenu& menu) {
        // (Beside the swatches' entries the menu holds the grid that shows them.)
        for (QAction* a : menu.actions())
            if (!a->objectName().isEmpty())
                offered << a->objectName();
        return menu.findChild<QAction*>(QStringLiteral("tool508"));
    });
    QTest::mouseClick(drop, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(offered.size(), 54);
    EXPECT_EQ(offered.value(0), QStringLiteral("tool500"));
    EXPECT_EQ(border()->color(), COLORREF(0x0000FF));
    EXPECT_EQ(border()->swatch()->color(), COLORREF(0x0000FF));

    // The swatches drop down as a grid; one click on one picks it.
    QStringList tips;
    // This time the handler clicks a button of the grid itself and returns null, so the colour can
    // only come from that click and not from a returned action.
    ui.onPopup([&](QMenu& menu) -> QAction* {
        for (QToolButton* b : menu.findChildren<QToolButton*>())
            if (b->objectName().startsWith(QLatin1String("tool5")))
                tips << b->toolTip();
        auto* white = menu.findChild<QToolButton*>(QStringLiteral("tool500"));
        EXPECT_TRUE(white && white->isEnabled());
        // The EXPECT above does not stop the handler, so a null button must be kept from being
        // clicked.
        if (white)
            white->click();
        return nullptr;
    });
    QTest::mouseClick(drop, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(tips.size(), 54);
    EXPECT_EQ(border()->color(), COLORREF(0xFFFFFF));
    EXPECT_EQ(border()->swatch()->color(), COLORREF(0xFFFFFF));
    // Red is picked again so that the edge clicked next differs from both the white just chosen
    // and the black the page began with.
    ui.onPopup([&](QMenu& menu) { return menu.findChild<QAction*>(QStringLiteral("tool508")); });
    QTest::mouseClick(drop, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_EQ(border()->color(), COLORREF(0x0000FF));
    clickEdge(0);
    EXPECT_EQ(border()->border()->color(CBorder::Top), COLORREF(0x0000FF));
    testenv::keepShot(*host, QStringLiteral("border-page"));

    // The control goes with the page's window; a page made again gets a bar of its own.
    ASSERT_EQ(page->Deactivate(), S_OK);
    EXPECT_EQ(border()->toolbarHost()->control(), nullptr);
    const com::RECT r{0, 0, 420, 240};
    ASSERT_EQ(page->Activate(host.get(), &r, TRUE), S_OK);
    // The colour belongs to the page and not to the toolbar control, so the newly made swatch must
    // take up red instead of starting at black.
    EXPECT_NE(border()->toolbarHost()->control(), nullptr);
    EXPECT_EQ(border()->swatch()->color(), COLORREF(0x0000FF)) << "the swatch shows the colour in use";
}

TEST_F(BorderPageTest, WithoutTheToolbarControlThePageWorksWithoutAColourBar)
{
    // Set before show(), because the toolbar control is made when the page is activated.
    setToolbarControlFile(QStringLiteral("libmissing-cv2dll.so"));
    BorderControl& control = *make(true);
    show({&control});
    EXPECT_EQ(border()->swatch(), nullptr);
    EXPECT_EQ(border()->toolbarHost()->control(), nullptr);
    // The holder of the bar is still there, while item 1026 is not; the presets go on working with
    // the starting colour, black.
    ASSERT_NE(item(20001), nullptr);
    EXPECT_EQ(item(1026), nullptr);
    click(1505);
    EXPECT_EQ(working(), (Sides{1, 1, 1, 1}));
    EXPECT_EQ(border()->border()->color(CBorder::Right), COLORREF(0));
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(control.sides(), (Sides{1, 1, 1, 1}));
}

TEST_F(BorderPageTest, NewSystemColoursReachThePresetPicturesOnTheNextPaint)
{
    show({make(true)});
    const QColor classic = border()->presetImages().pixelColor(0, 0);
    EXPECT_EQ(classic, QColor(0xC0, 0xC0, 0xC0)) << "the button face";
    // Only the button face is changed, so the picture's background must follow while its lines
    // keep their colour.
    QPalette other = classicSystemColors();
    other.setColor(QPalette::Button, QColor(0x40, 0x80, 0x40));
    setSystemColors(other);
    border()->hWnd()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(border()->presetImages().pixelColor(0, 0), QColor(0x40, 0x80, 0x40));
    // Black lines stay black.
    EXPECT_EQ(border()->presetImages().pixelColor(5 * 16 + 2, 2), QColor(Qt::black));
}

} // namespace

} // namespace sarvik2
