// Keys typed into the points grid of every entry window as a person types them: real key events
// into the grid widget, with the program's own message boxes, not answered before they open.
#include "EntryFixture.h"

#include "entry/frmEingabe.h"
#include "entry/frmMStandblatt.h"
#include "mainwindow/StandblattGuard.h"
#include "platform/widgets/QtUi.h"

#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace entry {

namespace {

// The program's own message boxes, shown as they are; each one is noted and closed once it is
// open. Beeps are counted.
class BoxNotingUi : public ui::QtUi {
public:
    ui::Answer msgBox(const QString& text, ui::Icon icon, ui::Buttons buttons, ui::Answer defaultButton,
                      const QString& title) override
    {
        noteAndClose(text);
        return QtUi::msgBox(text, icon, buttons, defaultButton, title);
    }
    ui::Answer guardedMsgBox(const QString& text, ui::Icon icon, ui::Buttons buttons, ui::Answer defaultButton) override
    {
        noteAndClose(text);
        return QtUi::guardedMsgBox(text, icon, buttons, defaultButton);
    }
    void beep() override { ++beeps; }

    QStringList boxes;
    int beeps = 0;

private:
    void noteAndClose(const QString& text)
    {
        boxes << text;
        QTimer::singleShot(0, qApp, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
    }
};

enum class EntryWindow { Limited, Unlimited, Multiple };

class GridKeys : public EntryTest {
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        gConnection->execute(QStringLiteral("UPDATE uebungen SET mfach = -1 WHERE uebungID = 20"));
        ui::setUi(&real);
    }
    void TearDown() override
    {
        ui::setUi(&ui);
        EntryTest::TearDown();
    }
    // The window shown, its grid with the focus.
    std::unique_ptr<SheetWindow> show(EntryWindow kind)
    {
        std::unique_ptr<SheetWindow> w;
        if (kind == EntryWindow::Multiple) {
            w = std::make_unique<frmMStandblatt>(*window);
        } else {
            select(1, kind == EntryWindow::Limited ? 10 : 30);
            LockStandblatt();
            if (kind == EntryWindow::Limited)
                w = std::make_unique<frmEingabe>(*window);
            else
                w = std::make_unique<frmEingabeB>(*window);
        }
        w->show();
        w->activateWindow();
        w->grid->setFocus();
        QApplication::processEvents();
        return w;
    }

    BoxNotingUi real;
};

} // namespace

// A sign, a letter or a blank changes nothing in the line and costs no digit: "-3" leaves 3.
// "+" and "-" move to another shooter only in the single windows, so there only other signs are
// typed. A tenth digit is still refused aloud.
TEST_F(GridKeys, ASignALetterOrABlankCostsNoDigitInAnyWindow)
{
    const struct {
        EntryWindow window;
        const char* keys;
        const char* cell;
        int beeps;
        int boxes;
    } cases[] = {
        {EntryWindow::Multiple, "-3", "3", 1, 0},   {EntryWindow::Multiple, "+7", "7", 1, 0},
        {EntryWindow::Multiple, "x 3", "3", 2, 0},  {EntryWindow::Multiple, "1-0", "10", 1, 0},
        {EntryWindow::Limited, "*3", "3", 1, 0},    {EntryWindow::Limited, "a 9", "9", 2, 0},
        {EntryWindow::Limited, "1.0", "10", 1, 0},  {EntryWindow::Unlimited, "/3", "3", 1, 0},
        {EntryWindow::Unlimited, "x8", "8", 1, 0},  {EntryWindow::Limited, "1234567890", "123456789", 1, 1},
        {EntryWindow::Multiple, "1234567890", "123456789", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.window)) + " " + c.keys);
        real.boxes.clear();
        real.beeps = 0;
        auto w = show(c.window);
        ASSERT_EQ(QApplication::focusWidget(), w->grid);
        ASSERT_EQ(w->currentRow(), 2);
        QTest::keyClicks(w->grid, QString::fromLatin1(c.keys));
        QApplication::processEvents();
        EXPECT_EQ(w->cellText(2, 1), QString::fromLatin1(c.cell));
        EXPECT_EQ(real.beeps, c.beeps);
        EXPECT_EQ(real.boxes.size(), c.boxes) << real.boxes.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(w->isClosed());
        EXPECT_EQ(gUserID, 1);
        // The line after it takes its digits as well.
        QTest::keyClick(w->grid, Qt::Key_Return);
        QTest::keyClicks(w->grid, QStringLiteral("x5"));
        EXPECT_EQ(w->cellText(3, 1), QStringLiteral("5"));
        w.reset();
        if (c.window != EntryWindow::Multiple)
            ReleaseStandblatt();
    }
}

} // namespace entry
