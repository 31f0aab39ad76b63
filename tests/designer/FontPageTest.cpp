#include "PageFakes.h"
#include "ServerFixture.h"

#include "designer/controls/FontSource.h"
#include "designer/pages/FontPage.h"
#include "designer/server/QnDesign.h"
#include "platform/com/PropertyFrame.h"
#include "platform/com/StdFont.h"
#include "platform/widgets/ScreenFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace sarvik2 {

namespace {

// A control whose font property (DISPID_FONT) is a standard font object.
class FontControl final : public pagefakes::Object<IDispatch> {
public:
    explicit FontControl(const FONTDESC& desc)
        : Object(IID_IDispatch)
        , font(StdFont::create(desc))
    {
    }
    ~FontControl() override { font->Release(); }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (id != sarvik2::DISPID_FONT || !(flags & DISPATCH_PROPERTYGET) || !result)
            return DISP_E_MEMBERNOTFOUND;
        *result = Variant::fromDispatch(static_cast<IFontDisp*>(font));
        return S_OK;
    }
    CY size() const
    {
        CY cy{};
        font->get_Size(&cy);
        return cy;
    }
    BOOL flag(HRESULT (IFont::*get)(BOOL*)) const
    {
        BOOL v = FALSE;
        (font->*get)(&v);
        return v;
    }
    StdFont* font;
};

FONTDESC desc(const char16_t* face, LONGLONG size, SHORT weight, BOOL italic = FALSE)
{
    FONTDESC d;
    d.lpstrName = const_cast<LPOLESTR>(reinterpret_cast<LPCOLESTR>(face));
    d.cySize.int64 = size;
    d.sWeight = weight;
    d.fItalic = italic;
    return d;
}

class FontPageTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        InstalledFace arial{QStringLiteral("Arial"), FontType::TrueType, {}, {}, {QFontDatabase::Latin}};
        InstalledFace fixed{QStringLiteral("Fixed"), FontType::Raster, {}, {10, 13, 20}, {QFontDatabase::Latin}};
        InstalledFace courier{QStringLiteral("Courier New"), FontType::TrueType, {}, {},
                              {QFontDatabase::Latin, QFontDatabase::Cyrillic, QFontDatabase::Greek}};
        fontsource::setFaces({fixed, arial, courier});
    }
    void TearDown() override
    {
        pagefakes::dropPage(page);
        host.reset();
        fontsource::reset();
        ServerTest::TearDown();
    }
    void open(IUnknown* object)
    {
        page = static_cast<CFontPage*>(static_cast<IPropertyPage2*>(CFontPage::create(nullptr)));
        page->SetPageSite(&site);
        IUnknown* objects[] = {object};
        page->SetObjects(object ? 1 : 0, objects);
        host = std::make_unique<QWidget>();
        host->resize(520, 300);
        const com::RECT r{0, 0, 510, 290};
        ASSERT_EQ(page->Activate(host.get(), &r, TRUE), S_OK);
    }
    // The designer object as a client gets it from the registered server; null when it fails.
    static IQnDesign* designer()
    {
        IClassFactory* factory = nullptr;
        IQnDesign* design = nullptr;
        EXPECT_EQ(DllRegisterServer(), S_OK);
        EXPECT_EQ(DllGetClassObject(CLSID_Sarvik2, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        if (!factory)
            return nullptr;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IQnDesign, reinterpret_cast<void**>(&design)), S_OK);
        factory->Release();
        return design;
    }
    // The font page of controls (one Arial 10 pt control unless others are given) in both frames
    // it shows in, the font sheet alone and the controls' property pages, in front: `drive` works
    // it and gives the frame's result, `check` then looks at each control.
    void inBothFrames(const std::function<int(PropertyFrame*, CFontPage*, FontControl*, bool alone)>& drive,
                      const std::function<void(FontControl&)>& check,
                      const std::vector<FONTDESC>& fonts = {desc(u"Arial", 100000, 400)})
    {
        IQnDesign* design = designer();
        ASSERT_NE(design, nullptr);
        const CLSID pagesOfAField[] = {*pageClassEntry("BorderPage")->clsid, *pageClassEntry("ZkQnFontPage")->clsid};
        for (const bool alone : {true, false}) {
            SCOPED_TRACE(alone ? "the font sheet" : "the property pages");
            ui.clear();
            std::vector<FontControl*> controls;
            std::vector<IUnknown*> objects;
            for (const FONTDESC& font : fonts) {
                controls.push_back(new FontControl(font));
                objects.push_back(controls.back());
            }
            FontControl* control = controls.front();
            const ULONG count = ULONG(objects.size());
            bool driven = false;
            ui.onModal([&](QDialog& dialog) {
                auto* frame = qobject_cast<PropertyFrame*>(&dialog);
                if (!frame)
                    return 0;
                const int index = frame->pageCount() - 1;
                frame->tabs()->setCurrentIndex(index);
                frame->show();
                QApplication::setActiveWindow(frame);
                driven = true;
                return drive(frame, static_cast<CFontPage*>(static_cast<IPropertyPage2*>(frame->page(index))), control,
                             alone);
            });
            const HRESULT hr = alone ? design->FontPropSheet(nullptr, int(count), objects.data())
                                     : OleCreatePropertyFrame(nullptr, 0, 0, u"Field", count, objects.data(), 2,
                                                              pagesOfAField, 0, 0, nullptr);
            EXPECT_EQ(hr, S_OK);
            EXPECT_TRUE(driven);
            for (FontControl* c : controls) {
                check(*c);
                c->Release();
            }
            EXPECT_TRUE(ui.unexpected().isEmpty()) << ui.unexpected().join(QLatin1Char('\n')).toStdString();
        }
        design->Release();
    }
    // A choice in a list, as the user clicks it.
    static void choose(SpecialCombo* combo, const QString& text)
    {
        const QList<QListWidgetItem*> items = combo->list()->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        combo->list()->setCurrentItem(items.first());
    }
    static QStringList rows(SpecialCombo* combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    static void type(SpecialCombo* combo, const char* text)
    {
        combo->edit()->clear();
        QTest::keyClicks(combo->edit(), QString::fromLatin1(text));
    }

    CFontPage* page = nullptr;
    std::unique_ptr<QWidget> host;
    pagefakes::Site site;
};

TEST_F(FontPageTest, HalfPointSizeShowsAsItIsAndStaysUnlessTheSizeIsChosen)
{
    auto* control = new FontControl(desc(u"Arial", 105000, 400));
    open(control);
    EXPECT_EQ(rows(page->faceCombo()), (QStringList{"Arial", "Courier New", "Fixed"}));
    EXPECT_EQ(page->faceCombo()->editText(), QStringLiteral("Arial"));
    EXPECT_EQ(page->sizeCombo()->editText(), QStringLiteral("10.5"));
    EXPECT_EQ(page->sizeCombo()->currentIndex(), -1) << "no row is 10.5";
    EXPECT_EQ(page->hWnd()->findChild<QLabel*>(QStringLiteral("1092"))->font().pointSizeF(), 10.5)
        << "the sample at the size shown";
    EXPECT_EQ(page->styleCombo()->editText(), QStringLiteral("Regular"));
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);

    // Only the style changes: the size keeps its half point.
    choose(page->styleCombo(), QStringLiteral("Bold"));
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(control->size().int64, 105000);
    EXPECT_TRUE(control->flag(&IFont::get_Bold));
    SHORT weight = 0;
    control->font->get_Weight(&weight);
    EXPECT_EQ(weight, 700);

    // A chosen size is written from its points.
    choose(page->sizeCombo(), QStringLiteral("12"));
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(control->size().int64, 120000);
    type(page->sizeCombo(), "13");
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(control->size().int64, 130000) << "a typed size";

    // Effects reach the font too.
    qobject_cast<QCheckBox*>(page->item(1005))->click();
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_TRUE(control->flag(&IFont::get_Underline));
    EXPECT_TRUE(page->hWnd()->findChild<QLabel*>(QStringLiteral("1092"))->font().underline());
    testenv::keepShot(*page->hWnd(), QStringLiteral("designer-font-page"));
    control->Release();
}

TEST_F(FontPageTest, TypedStyleSelectsOnlyAWholeStyleName)
{
    auto* control = new FontControl(desc(u"Arial", 100000, 700));
    open(control);
    auto* sampleText = page->hWnd()->findChild<QLabel*>(QStringLiteral("1092"));
    EXPECT_EQ(page->styleCombo()->editText(), QStringLiteral("Bold"));
    EXPECT_TRUE(sampleText->font().bold());

    type(page->styleCombo(), "Italic");
    EXPECT_EQ(page->styleCombo()->currentIndex(), 2) << "the row Italic";
    EXPECT_TRUE(sampleText->font().italic());
    EXPECT_FALSE(sampleText->font().bold());

    type(page->styleCombo(), "Bo");
    EXPECT_EQ(page->styleCombo()->currentIndex(), -1);
    EXPECT_TRUE(sampleText->font().italic()) << "the sample stays as it was";
    ui.answer(ui::Answer::OK);
    EXPECT_EQ(page->Apply(), E_FAIL) << "a part of a name is no style";
    EXPECT_EQ(ui.messageTexts(), QStringList{"There is no style of this font with that name.\nChoose a style from the "
                                             "list of styles."});
    EXPECT_TRUE(control->flag(&IFont::get_Bold)) << "nothing written";
    EXPECT_FALSE(control->flag(&IFont::get_Italic));
    EXPECT_EQ(control->size().int64, 100000);

    type(page->styleCombo(), "bold");
    EXPECT_EQ(page->styleCombo()->currentIndex(), 1) << "case does not matter";
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_TRUE(control->flag(&IFont::get_Bold));
    control->Release();
}

TEST_F(FontPageTest, ScalableFacesListTheStandardSizesRasterFacesTheirOwn)
{
    auto* control = new FontControl(desc(u"Courier New", 120000, 400));
    open(control);
    EXPECT_EQ(rows(page->sizeCombo()), (QStringList{"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24",
                                                    "26", "28", "36", "48"}));
    EXPECT_EQ(page->sizeCombo()->itemData(4).toInt(), 16) << "12 points at 96 pixels an inch";
    auto* scripts = qobject_cast<QComboBox*>(page->item(1028));
    ASSERT_NE(scripts, nullptr);
    EXPECT_EQ(scripts->count(), 4) << "Western, Eastern Europe, Greek, Russian";
    EXPECT_EQ(scripts->currentText(), QStringLiteral("Western"));

    choose(page->faceCombo(), QStringLiteral("Fixed"));
    EXPECT_EQ(rows(page->sizeCombo()), (QStringList{"8", "10", "15"}));
    EXPECT_EQ(page->sizeCombo()->editText(), QStringLiteral("12")) << "a size the face lacks stays typed";
    ASSERT_EQ(page->Apply(), S_OK);
    BStr name;
    control->font->get_Name(&name);
    EXPECT_EQ(name.toQString(), QStringLiteral("Fixed"));
    EXPECT_EQ(control->size().int64, 120000);

    // A face typed whole is looked up.
    type(page->faceCombo(), "Arial");
    EXPECT_EQ(page->faceCombo()->currentIndex(), 0);
    EXPECT_EQ(rows(page->sizeCombo()).size(), 15);
    control->Release();
}

TEST_F(FontPageTest, WithoutFacesTheFontControlsAreDisabled)
{
    fontsource::setFaces({});
    auto* control = new FontControl(desc(u"Arial", 100000, 400));
    open(control);
    for (int id : {1136, 1137, 1026, 1004, 1005})
        EXPECT_FALSE(page->item(id)->isEnabled()) << id;
    EXPECT_EQ(page->Apply(), S_OK);
    control->Release();
}

TEST_F(FontPageTest, FontPropSheetShowsTheFontPageInAFrameAndWritesTheControlsFonts)
{
    IQnDesign* design = designer();
    ASSERT_NE(design, nullptr);
    auto* first = new FontControl(desc(u"Arial", 100000, 400));
    auto* second = new FontControl(desc(u"Courier New", 90000, 700));
    IUnknown* objects[] = {first, second};
    bool shown = false;
    ui.onModal([&](QDialog& dialog) {
        auto* frame = qobject_cast<PropertyFrame*>(&dialog);
        EXPECT_NE(frame, nullptr);
        if (!frame || frame->pageCount() != 1)
            return 0;
        shown = true;
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("Font"));
        EXPECT_EQ(frame->tabs()->tabText(0), QStringLiteral("Font"));
        auto* fontPage = static_cast<CFontPage*>(static_cast<IPropertyPage2*>(frame->page(0)));
        EXPECT_EQ(fontPage->faceCombo()->editText(), QStringLiteral("Arial")) << "the first control's font";
        choose(fontPage->sizeCombo(), QStringLiteral("14"));
        EXPECT_TRUE(frame->applyButton()->isEnabled());
        testenv::keepShot(*frame, QStringLiteral("designer-font-sheet"));
        frame->okButton()->click();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(design->FontPropSheet(nullptr, 2, objects), S_OK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(first->size().int64, 140000);
    EXPECT_EQ(second->size().int64, 140000) << "every selected control";
    // Only the size was changed: each control keeps its own face and style.
    EXPECT_TRUE(second->flag(&IFont::get_Bold));
    SHORT weight = 0;
    second->font->get_Weight(&weight);
    EXPECT_EQ(weight, 700);
    BStr name;
    second->font->get_Name(&name);
    EXPECT_EQ(name.toQString(), QStringLiteral("Courier New"));
    EXPECT_FALSE(first->flag(&IFont::get_Bold));
    design->Release();
    first->Release();
    second->Release();
}

// A size and a face typed and left with Tab stay as typed, and the lists follow them; a face that
// no font has is refused as a font dialog refuses it, and the focus goes back into its box. Both
// frames the page shows in: the font sheet alone and a control's property pages.
TEST_F(FontPageTest, ASizeOrFaceTypedAndLeftWithTabIsWhatOkWrites)
{
    inBothFrames(
        [&](PropertyFrame* frame, CFontPage* fontSheet, FontControl* control, bool) {
            auto typeAndTab = [](SpecialCombo* combo, const char* text) {
                combo->edit()->setFocus(Qt::MouseFocusReason);
                combo->edit()->selectAll();
                QTest::keyClicks(combo->edit(), QString::fromLatin1(text));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCoreApplication::processEvents();
            };
            SpecialCombo* size = fontSheet->sizeCombo();
            typeAndTab(size, "14");
            EXPECT_EQ(size->editText(), QStringLiteral("14"));
            EXPECT_EQ(size->currentIndex(), 5) << "the list follows to its row 14";
            EXPECT_FALSE(size->isAncestorOf(QApplication::focusWidget())) << "Tab left the box, passing its list by";

            typeAndTab(size, "13");
            EXPECT_EQ(size->editText(), QStringLiteral("13")) << "a size the list lacks";
            EXPECT_EQ(size->currentIndex(), -1);
            // Up and Down in the box move the list's row, from its first when none is chosen.
            size->edit()->setFocus(Qt::MouseFocusReason);
            for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
                QTest::keyClick(size->edit(), key);
            EXPECT_EQ(size->editText(), QStringLiteral("9"));
            typeAndTab(size, "14");

            SpecialCombo* face = fontSheet->faceCombo();
            ui.answer(ui::Answer::OK);
            typeAndTab(face, "Verdana");
            EXPECT_EQ(ui.messageTexts(),
                      QStringList{"There is no font with that name.\nChoose a font from the list of fonts."});
            EXPECT_EQ(QApplication::focusWidget(), face->edit()) << "back in the box";
            EXPECT_EQ(face->editText(), QStringLiteral("Verdana")) << "never another face in silence";
            EXPECT_EQ(face->edit()->selectedText(), QStringLiteral("Verdana"));
            // OK with that face keeps the frame open and tells it again.
            ui.answer(ui::Answer::OK);
            frame->okButton()->click();
            EXPECT_EQ(ui.messageTexts().size(), 2);
            EXPECT_TRUE(frame->isVisible());
            EXPECT_EQ(control->size().int64, 100000) << "nothing written";

            typeAndTab(face, "courier new");
            EXPECT_EQ(face->editText(), QStringLiteral("Courier New")) << "the face as the list holds it";
            EXPECT_EQ(face->currentIndex(), 1);
            EXPECT_EQ(ui.messageTexts().size(), 2);
            EXPECT_EQ(size->editText(), QStringLiteral("14")) << "the face's sizes keep the typed one";
            frame->okButton()->click();
            return frame->result();
        },
        [](FontControl& control) {
            BStr name;
            control.font->get_Name(&name);
            EXPECT_EQ(name.toQString(), QStringLiteral("Courier New"));
            EXPECT_EQ(control.size().int64, 140000);
        });
}

// Over several controls each field edited reaches every control and nothing else does: a face
// chosen keeps each one's style, a style chosen keeps each one's face and size.
TEST_F(FontPageTest, SeveralControlsGetOnlyTheFieldsThatWereEdited)
{
    auto* regular = new FontControl(desc(u"Arial", 100000, 400));
    auto* boldItalic = new FontControl(desc(u"Courier New", 90000, 700, TRUE));
    page = static_cast<CFontPage*>(static_cast<IPropertyPage2*>(CFontPage::create(nullptr)));
    page->SetPageSite(&site);
    IUnknown* objects[] = {regular, boldItalic};
    page->SetObjects(2, objects);
    host = std::make_unique<QWidget>();
    const com::RECT r{0, 0, 510, 290};
    ASSERT_EQ(page->Activate(host.get(), &r, TRUE), S_OK);
    auto faceOf = [](FontControl* c) {
        BStr name;
        c->font->get_Name(&name);
        return name.toQString();
    };

    qobject_cast<QCheckBox*>(page->item(1004))->click();
    ASSERT_EQ(page->Apply(), S_OK);
    for (FontControl* c : {regular, boldItalic})
        EXPECT_TRUE(c->flag(&IFont::get_Strikethrough));
    EXPECT_EQ(faceOf(boldItalic), QStringLiteral("Courier New"));
    EXPECT_TRUE(boldItalic->flag(&IFont::get_Italic));
    EXPECT_EQ(boldItalic->size().int64, 90000);

    choose(page->faceCombo(), QStringLiteral("Fixed"));
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(faceOf(boldItalic), QStringLiteral("Fixed"));
    EXPECT_TRUE(boldItalic->flag(&IFont::get_Bold)) << "the style stays each control's own";
    EXPECT_EQ(boldItalic->size().int64, 90000);

    choose(page->styleCombo(), QStringLiteral("Italic"));
    ASSERT_EQ(page->Apply(), S_OK);
    for (FontControl* c : {regular, boldItalic}) {
        EXPECT_TRUE(c->flag(&IFont::get_Italic));
        EXPECT_FALSE(c->flag(&IFont::get_Bold));
    }
    EXPECT_EQ(regular->size().int64, 100000);
    EXPECT_EQ(boldItalic->size().int64, 90000) << "the size stays each control's own";
    regular->Release();
    boldItalic->Release();
}

// A size erased or half typed is never written: what OK writes is what the box shows, and a box
// that shows no size (empty, 0, no number) is answered with a message, the focus back in the box
// and nothing written, by Tab as by OK. Real keys, in both frames the page shows in.
TEST_F(FontPageTest, OkWritesTheSizeTheBoxShowsAndNeverAKeystrokeOnTheWay)
{
    const QString refused = QStringLiteral("Size must be a number between 1 and 1638.");
    inBothFrames(
        [&](PropertyFrame* frame, CFontPage* fontSheet, FontControl* control, bool alone) {
            const int index = frame->tabs()->currentIndex();
            SpecialCombo* size = fontSheet->sizeCombo();
            QLineEdit* edit = size->edit();
            auto typeInto = [&](const char* text) {
                edit->setFocus(Qt::MouseFocusReason);
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromLatin1(text));
            };
            auto backspaces = [&](int n) {
                edit->setFocus(Qt::MouseFocusReason);
                edit->end(false);
                for (int i = 0; i < n; ++i)
                    QTest::keyClick(edit, Qt::Key_Backspace);
            };
            auto okRefused = [&](const char* what) {
                ui.answer(ui::Answer::OK);
                frame->okButton()->click();
                EXPECT_TRUE(frame->isVisible()) << what;
                EXPECT_EQ(ui.messageTexts().value(ui.messageTexts().size() - 1), refused) << what;
                EXPECT_EQ(QApplication::focusWidget(), edit) << what;
                EXPECT_EQ(control->size().int64, 100000) << what << ": nothing written";
            };

            // "72" erased with two Backspaces: the "7" on the way is not written.
            typeInto("72");
            backspaces(2);
            EXPECT_EQ(edit->text(), QString());
            okRefused("an erased size");
            // "14" erased keystroke by keystroke.
            typeInto("14");
            backspaces(2);
            okRefused("an erased 14");
            typeInto("0");
            okRefused("0 points");
            // "16" cut to "1abc" and left with Tab: told at once, the focus back in the box.
            typeInto("16");
            backspaces(1);
            QTest::keyClicks(edit, QStringLiteral("abc"));
            const int told = int(ui.messageTexts().size());
            ui.answer(ui::Answer::OK);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCoreApplication::processEvents();
            EXPECT_EQ(ui.messageTexts().size(), told + 1);
            EXPECT_EQ(QApplication::focusWidget(), edit) << "back in the box";
            EXPECT_EQ(edit->selectedText(), QStringLiteral("1abc"));
            okRefused("1abc");

            if (!alone) {
                // Left for another page, the size is not told there, behind that page; OK brings
                // the font page back to the front with the focus in the box.
                const int before = int(ui.messageTexts().size());
                frame->tabs()->setCurrentIndex(0);
                QCoreApplication::processEvents();
                EXPECT_EQ(ui.messageTexts().size(), before) << "nothing told behind another page";
                okRefused("1abc behind another page");
                EXPECT_EQ(frame->tabs()->currentIndex(), index);
                EXPECT_TRUE(edit->isVisible());
            }

            // A size the box shows is what OK writes: a half-typed "1" of "12" is not.
            typeInto("12");
            EXPECT_EQ(edit->text(), QStringLiteral("12"));
            frame->okButton()->click();
            return frame->result();
        },
        [](FontControl& control) { EXPECT_EQ(control.size().int64, 120000); });
}

// The labels' access keys reach their boxes: Alt+S the size, Alt+F the face, Alt+Y the style.
TEST_F(FontPageTest, TheLabelsAccessKeysReachTheirBoxes)
{
    auto* control = new FontControl(desc(u"Arial", 100000, 400));
    open(control);
    host->show();
    QApplication::setActiveWindow(host.get());
    const std::pair<Qt::Key, SpecialCombo*> keys[] = {
        {Qt::Key_S, page->sizeCombo()}, {Qt::Key_F, page->faceCombo()}, {Qt::Key_Y, page->styleCombo()}};
    for (const auto& [key, combo] : keys) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : host.get(), key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), combo->edit()) << QKeySequence(key).toString().toStdString();
        EXPECT_EQ(combo->edit()->selectedText(), combo->edit()->text()) << "its text chosen, to type over";
    }
    // "&Property Name:" stands before a disabled list: the key goes on to the face box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), page->faceCombo()->edit());
    control->Release();
}

// The sheet is asked for half a screen right of and below its owner's corner (a property browser
// docked at the right of the host), where its lower part with OK would lie beyond the screen's
// edge: it keeps the place asked for as far as the screen allows, and its size.
TEST_F(FontPageTest, TheFontSheetOpensWhereAskedAsFarAsTheScreenAllows)
{
    IQnDesign* design = designer();
    ASSERT_NE(design, nullptr);
    auto* control = new FontControl(desc(u"Arial", 100000, 400));
    IUnknown* objects[] = {control};
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    QWidget owner;
    owner.setGeometry(QRect(area.center(), area.bottomRight()));
    owner.show();
    QPoint asked, at;
    QSize natural, shown;
    bool scrolls = true;
    ui.onModal([&](QDialog& dialog) {
        auto* frame = qobject_cast<PropertyFrame*>(&dialog);
        if (!frame)
            return 0;
        asked = frame->origin();
        natural = frame->sizeHint();
        frame->show();
        at = frame->pos();
        shown = frame->size();
        scrolls = frame->findChild<QWidget*>(QString::fromLatin1(ui::kScreenFitArea)) != nullptr;
        frame->cancelButton()->click();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(design->FontPropSheet(&owner, 1, objects), S_OK);
    EXPECT_EQ(asked, QPoint(screen->geometry().width() / 2, screen->geometry().height() / 2));
    asked = owner.mapToGlobal(asked);
    ASSERT_GT(asked.y() + natural.height(), area.bottom()) << "the place asked for would cut the sheet";
    EXPECT_EQ(shown, natural) << "it fits the screen: nothing shrinks";
    EXPECT_FALSE(scrolls);
    // Its whole frame, title bar and borders with it, lies on the screen; it moved no further than
    // it had to.
    EXPECT_TRUE(area.contains(QRect(at, shown + QSize(16, 40)))) << at.x() << "," << at.y();
    EXPECT_EQ(at.y() + shown.height() + 40, area.bottom() + 1);
    EXPECT_EQ(at.x(), std::min(asked.x(), area.right() + 1 - shown.width() - 16));
    design->Release();
    control->Release();
}

// A style typed in part ("Bo") is never written as Regular: OK, Apply and Tab tell the person,
// put the focus back into the box with the text chosen, and write nothing to any control; a whole
// name in any case is what OK writes, to every control. Real keys, Alt+Y to the box, in both
// frames the page shows in, over one control and over two.
TEST_F(FontPageTest, AHalfTypedStyleIsRefusedAndAWholeOneIsWhatOkWrites)
{
    const QString refused
        = QStringLiteral("There is no style of this font with that name.\nChoose a style from the list of styles.");
    const std::vector<FONTDESC> one{desc(u"Arial", 100000, 700)};
    const std::vector<FONTDESC> two{desc(u"Arial", 100000, 700), desc(u"Courier New", 90000, 400, TRUE)};
    for (const std::vector<FONTDESC>* fonts : {&one, &two}) {
        SCOPED_TRACE(fonts->size() == 1 ? "one control" : "two controls");
        inBothFrames(
            [&](PropertyFrame* frame, CFontPage* fontSheet, FontControl* first, bool) {
                QLineEdit* edit = fontSheet->styleCombo()->edit();
                fontSheet->faceCombo()->edit()->setFocus(Qt::MouseFocusReason);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
                EXPECT_EQ(QApplication::focusWidget(), edit) << "Alt+Y reaches the style box";
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Bo"));
                EXPECT_EQ(edit->text(), QStringLiteral("Bo"));
                auto toldAgain = [&](const char* how, int times) {
                    EXPECT_TRUE(frame->isVisible()) << how;
                    EXPECT_EQ(ui.messageTexts().size(), times) << how;
                    EXPECT_EQ(ui.messageTexts().value(times - 1), refused) << how;
                    EXPECT_EQ(QApplication::focusWidget(), edit) << how << ": back in the box";
                    EXPECT_EQ(edit->selectedText(), QStringLiteral("Bo")) << how;
                    EXPECT_TRUE(first->flag(&IFont::get_Bold)) << how << ": nothing written";
                };
                ui.answer(ui::Answer::OK);
                frame->okButton()->click();
                toldAgain("OK", 1);
                ui.answer(ui::Answer::OK);
                frame->applyButton()->click();
                toldAgain("Apply", 2);
                ui.answer(ui::Answer::OK);
                QTest::keyClick(edit, Qt::Key_Tab);
                QCoreApplication::processEvents();
                toldAgain("Tab", 3);

                QTest::keyClicks(edit, QStringLiteral("bold italic"));
                frame->okButton()->click();
                EXPECT_EQ(ui.messageTexts().size(), 3) << "a whole name is taken";
                return frame->result();
            },
            [](FontControl& control) {
                EXPECT_TRUE(control.flag(&IFont::get_Bold));
                EXPECT_TRUE(control.flag(&IFont::get_Italic));
                BStr name;
                control.font->get_Name(&name);
                EXPECT_EQ(control.size().int64, name.toQString() == QLatin1String("Arial") ? 100000 : 90000)
                    << "each keeps its own size";
            },
            *fonts);
    }
}

// The size box shows the control's own size, never a row that only begins with it (a 2 pt font
// shown as 20); a row is chosen only when it is that size. Nothing is written unless the size is
// edited, and a face chosen keeps the size shown.
TEST_F(FontPageTest, TheSizeShownIsTheControlsOwnAndStaysUnlessEdited)
{
    const struct {
        LONGLONG size;
        const char* shown;
        int row;
    } cases[] = {{10000, "1", -1}, {20000, "2", -1},  {30000, "3", -1},
                 {80000, "8", 0},  {120000, "12", 4}, {112500, "11.25", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        auto* control = new FontControl(desc(u"Arial", c.size, 400));
        open(control);
        EXPECT_EQ(page->sizeCombo()->editText(), QLatin1String(c.shown));
        EXPECT_EQ(page->sizeCombo()->currentIndex(), c.row);
        choose(page->styleCombo(), QStringLiteral("Bold"));
        choose(page->faceCombo(), QStringLiteral("Courier New"));
        EXPECT_EQ(page->sizeCombo()->editText(), QLatin1String(c.shown)) << "the new face's sizes keep it";
        EXPECT_EQ(page->sizeCombo()->currentIndex(), c.row);
        ASSERT_EQ(page->Apply(), S_OK);
        EXPECT_EQ(control->size().int64, c.size);
        EXPECT_TRUE(control->flag(&IFont::get_Bold));
        pagefakes::dropPage(page);
        control->Release();
    }
}

} // namespace

} // namespace sarvik2
