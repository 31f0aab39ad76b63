// Borders on the host's labels and text fields: the border page reaches them through the
// property browser's "(Custom)" row, and the design surface draws what it wrote.
#include "HostFixture.h"

#include "designer/browser/PropGrid.h"
#include "designer/browser/PropNode.h"
#include "designer/pages/Border.h"
#include "designer/pages/FontPage.h"
#include "designer/pages/PropertyPage.h"
#include "designer/server/EngineInterfaces.h"
#include "designer/server/QnDesign.h"
#include "designerhost/DesignSurface.h"
#include "designerhost/HostObjects.h"
#include "designerhost/HostWindow.h"
#include "designerhost/LibraryLoader.h"
#include "designerhost/SampleReport.h"
#include "platform/com/PropertyFrame.h"
#include "platform/settings/Registry.h"
#include "reportengine/Report.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace designerhost {

namespace {

// A host window on the sample report with the designer connected to it, made anew for every test.
// Tests select a control on the surface, drive the designer's modal frames through `ui`, and then
// look at the report's objects or at the pixels drawn.
class HostBorderTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The registry file is switched before the library is registered, so that whatever is
        // registered or looked up from here on uses the fresh file.
        registry::setFilePath(testenv::freshDir(QStringLiteral("registry")) + QStringLiteral("/registry.json"));
        QString failure;
        ASSERT_TRUE(registerLibrary(libraryPath(), &failure)) << failure.toStdString();
        sarvik2::IQnDesign* d = nullptr;
        ASSERT_EQ(createDesigner(&d, &failure), com::S_OK) << failure.toStdString();
        window = std::make_unique<HostWindow>(makeSampleReport(), d);
        // The reference from createDesigner is given back only after the window has been built on
        // the designer, so the object is still alive while the window takes it up.
        d->Release();
    }
    void TearDown() override
    {
        // The window goes first, while the registry file it worked with is still set. reset() also
        // copes with a SetUp that ended before the window was made.
        window.reset();
        registry::setFilePath(QString());
        UiTest::TearDown();
    }
    // Presses the browser's "(Custom)" row and hands the frame's "Border" page to `edit`; OK.
    void editBorderPage(const std::function<void(QWidget& page, QDialog& frame)>& edit)
    {
        // The browser must have been opened through its action beforehand. A null pointer passes
        // through static_cast unchanged, so the check below still catches a browser that is
        // missing.
        auto* grid = static_cast<sarvik2::CPropGrid*>(window->propertyBrowser());
        ASSERT_NE(grid, nullptr);
        sarvik2::CPropNodes* rows = grid->list()->Root();
        // The rows are made once the selection has settled.
        ASSERT_TRUE(QTest::qWaitFor([rows] { return rows->count() > 0; }, testenv::kHangMs));
        sarvik2::CPropNode* custom = rows->at(0);
        ASSERT_EQ(custom->name(), QStringLiteral("(Custom)"));
        bool shown = false;
        // The handler has to be in place before the row is pressed, because the press runs the
        // frame as a modal dialog and comes back after it has closed. The ways out with 0 leave
        // `shown` false, which the last check then reports.
        ui.onModal([&](QDialog& dialog) {
            auto* frame = qobject_cast<com::PropertyFrame*>(&dialog);
            if (!frame)
                return 0;
            QStringList titles;
            for (int i = 0; i < frame->tabs()->count(); ++i)
                titles << frame->tabs()->tabText(i);
            EXPECT_TRUE(titles.contains(QStringLiteral("Font"))) << titles.join(QLatin1Char(',')).toStdString();
            const int border = int(titles.indexOf(QStringLiteral("Border")));
            EXPECT_GE(border, 0) << titles.join(QLatin1Char(',')).toStdString();
            // EXPECT does not leave the lambda, and ASSERT cannot be used where a value is
            // returned, so the missing page is turned away by hand before its index is used.
            if (border < 0)
                return 0;
            frame->tabs()->setCurrentIndex(border);
            shown = true;
            edit(*frame->tabs()->widget(border), dialog);
            frame->okButton()->click();
            return int(QDialog::Accepted);
        });
        // Everything inside the handler happens during this call, which is why it may use the
        // local variables by reference.
        grid->ButtonClick(custom);
        EXPECT_TRUE(shown);
    }

    std::unique_ptr<HostWindow> window;
};

bool dark(const QImage& image, int x, int y)
{
    // qGray runs from 0 for black to 255 for white, so 64 accepts black and very dark strokes but
    // not grey or white. The point must lie inside the image.
    return qGray(image.pixel(x, y)) < 64;
}

TEST_F(HostBorderTest, ABorderSetOnThePageIsDrawnRoundTheFieldOnTheSurface)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), testenv::kHangMs));
    // editBorderPage works on the browser this opens; without it there is no "(Custom)" row to
    // press.
    window->action(QStringLiteral("actPropertyBrowser"))->trigger();
    ASSERT_NE(window->propertyBrowser(), nullptr);
    auto& field = window->report().control<reportengine::TextField>(QStringLiteral("txtName"));
    DesignSurface* surface = window->surface();
    const QRect box = surface->controlRect(field);
    QTest::mouseClick(surface, Qt::LeftButton, {}, box.center());
    ASSERT_EQ(surface->selection().size(), 1u);

    // Nothing round the field yet: the section's white.
    QImage before = surface->grab().toImage();
    // Three pixels above the box is one of the places where a stroke is expected afterwards, so a
    // line already there would make the later check worthless.
    EXPECT_FALSE(dark(before, box.center().x(), box.top() - 3));

    editBorderPage([](QWidget& page, QDialog& frame) {
        // Controls of a page are found by their number as object name. One click on this button is
        // expected to give all four sides the style 13 that is checked below.
        auto* thickBox = page.findChild<QAbstractButton*>(QStringLiteral("1511"));
        ASSERT_NE(thickBox, nullptr);
        thickBox->click();
        testenv::keepShot(frame, QStringLiteral("sarvik2host-border-page"));
    });

    auto* face = qobject_cast<ControlObject*>(window->faces().find(QStringLiteral("txtName")));
    ASSERT_NE(face, nullptr);
    const sarvik2::CBorder* kept = face->keptBorder();
    ASSERT_NE(kept, nullptr);
    for (auto side : {sarvik2::CBorder::Top, sarvik2::CBorder::Left, sarvik2::CBorder::Right, sarvik2::CBorder::Bottom})
        EXPECT_EQ(kept->style(side), 13);
    // Three black strokes outside every side of the box, drawn with the selection taken away.
    surface->setSelection({});
    const QImage after = surface->grab().toImage();
    testenv::keepShot(*surface, QStringLiteral("sarvik2host-border-drawn"));
    // QRect::right() is the last column inside the box, so the edge is computed as left plus
    // width. A box at 10 that is 50 wide covers 10 to 59; `right` is 60, and k from 1 to 3 tests
    // 60, 61 and 62, while the left side tests 9, 8 and 7.
    const int midX = box.center().x(), midY = box.center().y();
    const int right = box.left() + box.width(), bottom = box.top() + box.height();
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(dark(after, midX, box.top() - k)) << "top " << k;
        EXPECT_TRUE(dark(after, box.left() - k, midY)) << "left " << k;
        EXPECT_TRUE(dark(after, right + k - 1, midY)) << "right " << k;
        EXPECT_TRUE(dark(after, midX, bottom + k - 1)) << "bottom " << k;
    }
    // The fourth pixel outwards is light again, so the border is three strokes thick and no more.
    EXPECT_FALSE(dark(after, midX, box.top() - 4));
    EXPECT_FALSE(dark(after, midX, bottom + 3));
    // Another text field keeps no border.
    auto& other = window->report().control<reportengine::TextField>(QStringLiteral("txtSection"));
    const QRect otherBox = surface->controlRect(other);
    EXPECT_FALSE(dark(after, otherBox.center().x(), otherBox.top() - 2));
}

// In the property frame of a text field (Font, OutputFormat, Border), the font page refusing its
// size at OK stops the pages after it: the border chosen behind it is not written, and Cancel then
// leaves it unwritten; with the size mended, OK writes the size and the border.
TEST_F(HostBorderTest, APageThatRefusesAtOkStopsThePagesAfterIt)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), testenv::kHangMs));
    auto& field = window->report().control<reportengine::TextField>(QStringLiteral("txtName"));
    DesignSurface* surface = window->surface();
    QTest::mouseClick(surface, Qt::LeftButton, {}, surface->controlRect(field).center());
    ASSERT_EQ(surface->selection().size(), 1u);
    auto* face = qobject_cast<ControlObject*>(window->faces().find(QStringLiteral("txtName")));
    ASSERT_NE(face, nullptr);
    // The border is fetched anew at each call, so the lambda shows the state at that moment. A
    // field without a border counts as not thick.
    const auto thick = [face] {
        const sarvik2::CBorder* border = face->keptBorder();
        return border && border->style(sarvik2::CBorder::Top) == 13;
    };
    const float size = field.font.size;
    const QString refused = QStringLiteral("Size must be a number between 1 and 1638.");
    // The cancelled pass has to come first: it must leave the field untouched, and the second pass
    // relies on that when it checks that the border is still unwritten after the refusal.
    for (const bool mended : {false, true}) {
        SCOPED_TRACE(mended ? "mended" : "cancelled");
        bool stayed = false;
        ui.onModal([&](QDialog& dialog) {
            com::PropertyFrame* frame = shownFrame(dialog);
            if (!frame)
                return 0;
            QStringList titles;
            for (int i = 0; i < frame->tabs()->count(); ++i)
                titles << frame->tabs()->tabText(i);
            const int font = int(titles.indexOf(QStringLiteral("Font")));
            const int border = int(titles.indexOf(QStringLiteral("Border")));
            // The test needs the font page ahead of the border page. In the other order the border
            // would be written before the refusal and nothing would be shown about the pages after
            // it.
            EXPECT_TRUE(font >= 0 && border > font) << titles.join(QLatin1Char(',')).toStdString();
            if (font < 0 || border <= font)
                return 0;
            frame->tabs()->setCurrentIndex(border);
            frame->tabs()->widget(border)->findChild<QAbstractButton*>(QStringLiteral("1511"))->click();
            frame->tabs()->setCurrentIndex(font);
            auto* sizeBox = frame->tabs()->widget(font)->findChild<sarvik2::SpecialCombo*>(QStringLiteral("1026"));
            // The text goes in as key presses after everything is selected, so it replaces the old
            // size as a user's typing would.
            const auto type = [sizeBox](const char* text) {
                sizeBox->edit()->setFocus(Qt::MouseFocusReason);
                sizeBox->edit()->selectAll();
                QTest::keyClicks(sizeBox->edit(), QString::fromLatin1(text));
            };
            type("abc");
            // The answer is given before the click, because the message box opens and closes
            // inside click().
            ui.answer(ui::Answer::OK);
            frame->okButton()->click();
            stayed = frame->isVisible() && frame->result() != QDialog::Accepted;
            EXPECT_EQ(frame->tabs()->currentIndex(), font);
            EXPECT_FALSE(thick()) << "the border page after the refusing one is not written";
            if (mended) {
                // No answer is prepared for this second OK: a valid size raises no message, which
                // the total of two at the end confirms.
                type("12");
                frame->okButton()->click();
            } else {
                frame->cancelButton()->click();
            }
            // The frame's own result is returned, so the dialog ends as the button pressed last
            // left it.
            return frame->result();
        });
        window->action(QStringLiteral("actProperties"))->trigger();
        EXPECT_TRUE(stayed);
        // value() gives an empty text for an index out of range, so a message that never came
        // fails the comparison instead of reading past the list.
        EXPECT_EQ(ui.messageTexts().value(ui.messageTexts().size() - 1), refused);
        EXPECT_EQ(thick(), mended);
        EXPECT_EQ(field.font.size, mended ? 12.0f : size);
    }
    EXPECT_EQ(ui.messageTexts().size(), 2);
}

TEST_F(HostBorderTest, LabelsAndTextFieldsHandOutTheirBorderAndAreToldOfItsChange)
{
    for (const char* name : {"lblTitle", "txtName"}) {
        QObject* face = window->faces().find(QLatin1String(name));
        ASSERT_NE(face, nullptr) << name;
        auto object = com::ComPtr<com::IDispatch>::attach(com::createDispatch(face));
        com::IUnknown* first = nullptr;
        com::IUnknown* second = nullptr;
        ASSERT_TRUE(sarvik2::GetDispatchProperty(object.get(), sarvik2::DISPID_BORDER, com::VT_DISPATCH, &first)) << name;
        ASSERT_TRUE(sarvik2::GetDispatchProperty(object.get(), sarvik2::DISPID_BORDER, com::VT_DISPATCH, &second));
        // Both calls hand out a counted reference to the same object. QueryInterface adds a third
        // one for `border`, so `first` and `second` can be released right after it.
        EXPECT_EQ(first, second) << "one border per control";
        com::ComPtr<sarvik2::IBorder> border;
        EXPECT_EQ(first->QueryInterface(sarvik2::IID_IBorder, reinterpret_cast<void**>(&border)), com::S_OK);
        first->Release();
        second->Release();

        com::ComPtr<sarvik2::IQnBorderChange> change;
        ASSERT_EQ(object->QueryInterface(sarvik2::IID_IQnBorderChange, reinterpret_cast<void**>(&change)), com::S_OK);
        int told = 0;
        // The lambda writes to `told`, a variable of this turn of the loop, so the connection is
        // cut before the turn ends. The count is 1 directly after BorderChanging, without the
        // event loop running.
        const auto connection = QObject::connect(qobject_cast<ControlObject*>(face), &ControlObject::changed,
                                                 [&told] { ++told; });
        EXPECT_EQ(change->BorderChanging(), com::S_OK);
        EXPECT_EQ(told, 1) << name;
        QObject::disconnect(connection);
    }
    // A check box carries no border: it answers neither.
    QObject* check = window->faces().find(QStringLiteral("chkPaid"));
    ASSERT_NE(check, nullptr);
    auto object = com::ComPtr<com::IDispatch>::attach(com::createDispatch(check));
    com::ComPtr<sarvik2::IQnBorderChange> change;
    EXPECT_EQ(object->QueryInterface(sarvik2::IID_IQnBorderChange, reinterpret_cast<void**>(&change)), com::E_NOINTERFACE);
    com::IUnknown* none = nullptr;
    EXPECT_FALSE(sarvik2::GetDispatchProperty(object.get(), sarvik2::DISPID_BORDER, com::VT_DISPATCH, &none));
}

} // namespace

} // namespace designerhost
