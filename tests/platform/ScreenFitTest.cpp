// Dialogs taller than the screen scroll, or shrink where their contents give way; a dialog laid
// out by a layout is as wide as its title.
#include "platform/widgets/ScreenFit.h"

#include <QApplication>
#include <algorithm>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A laptop's 1366 × 768 screen less a panel of 32 pixels and the window's title bar and frame.
constexpr int kRoomHeight = 768 - 32 - 40;
constexpr int kRoomWidth = 1366 - 16;

QScrollArea* fitArea(QDialog& d)
{
    return d.findChild<QScrollArea*>(QString::fromLatin1(ui::kScreenFitArea), Qt::FindDirectChildrenOnly);
}

// A dialog of fixed size laid out in rows: a menu bar, a box, a tall block and a button at the bottom.
struct TallDialog {
    QDialog dialog;
    QMenuBar* menu = new QMenuBar(&dialog);
    QLineEdit* box = new QLineEdit(&dialog);
    QPushButton* button = new QPushButton(QStringLiteral("&Exit"), &dialog);
    QLineEdit* hidden = new QLineEdit(&dialog);

    explicit TallDialog(int blockHeight)
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->setMenuBar(menu);
        menu->addAction(QStringLiteral("&Supprimer"));
        layout->addWidget(box);
        auto* block = new QWidget(&dialog);
        block->setFixedSize(500, blockHeight);
        layout->addWidget(block);
        layout->addWidget(hidden);
        hidden->hide();
        layout->addWidget(button);
    }
};

} // namespace

TEST(ScreenFit, ATallDialogShowsItsContentsInAScrollAreaAsHighAsTheRoom)
{
    TallDialog t(900);
    const int naturalWidth = t.dialog.sizeHint().width();
    ASSERT_GT(t.dialog.sizeHint().height(), kRoomHeight);
    EXPECT_TRUE(ui::fitDialog(t.dialog, kRoomHeight, kRoomWidth));
    t.dialog.show();
    QScrollArea* area = fitArea(t.dialog);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(t.dialog.height(), kRoomHeight);
    EXPECT_GE(t.dialog.width(), naturalWidth) << "as wide as before, beside the scroll bar";
    EXPECT_TRUE(area->widget()->isAncestorOf(t.box));
    EXPECT_TRUE(area->widget()->isAncestorOf(t.button));
    EXPECT_EQ(t.menu->parentWidget(), &t.dialog) << "the menu bar stays on top, outside the scrolled part";
    EXPECT_TRUE(t.box->isVisible());
    EXPECT_TRUE(t.button->isVisibleTo(&t.dialog));
    EXPECT_FALSE(t.hidden->isVisibleTo(&t.dialog)) << "a hidden control stays hidden";
    EXPECT_GE(area->widget()->height(), 900) << "nothing squeezed";
    area->ensureWidgetVisible(t.button);
    EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the button at the bottom is reached by scrolling";
    t.dialog.hide();
}

// A dialog built from a control table ends with a row of its buttons: they stay under the
// scrolled part, on the screen.
TEST(ScreenFit, TheRowOfButtonsThatEndsADialogStaysUnderTheScrolledPart)
{
    TallDialog t(900);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("&Importer"), &t.dialog);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &t.dialog);
    row->addWidget(ok);
    row->addWidget(cancel);
    static_cast<QVBoxLayout*>(t.dialog.layout())->addLayout(row);
    EXPECT_TRUE(ui::fitDialog(t.dialog, kRoomHeight, kRoomWidth));
    t.dialog.show();
    QScrollArea* area = fitArea(t.dialog);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(t.dialog.height(), kRoomHeight);
    EXPECT_TRUE(area->widget()->isAncestorOf(t.button)) << "a button among the rows scrolls with them";
    for (QPushButton* b : {ok, cancel}) {
        EXPECT_FALSE(area->isAncestorOf(b));
        EXPECT_TRUE(b->isVisible());
        const QRect shown(b->mapTo(&t.dialog, QPoint(0, 0)), b->size());
        EXPECT_TRUE(t.dialog.rect().contains(shown)) << shown.y() << " " << t.dialog.height();
        EXPECT_GE(shown.top(), area->geometry().bottom()) << "under the scrolled part";
    }
    EXPECT_GE(area->widget()->height(), 900) << "nothing squeezed";
    t.dialog.hide();
}

TEST(ScreenFit, ADialogPlacedWithoutLayoutScrollsAsWell)
{
    QDialog d;
    d.setFixedSize(420, 1000);
    auto* bottom = new QPushButton(QStringLiteral("&Imprimer"), &d);
    bottom->setGeometry(300, 960, 100, 25);
    EXPECT_TRUE(ui::fitDialog(d, kRoomHeight, kRoomWidth));
    d.show();
    QScrollArea* area = fitArea(d);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(d.height(), kRoomHeight);
    EXPECT_EQ(bottom->parentWidget(), area->widget());
    EXPECT_EQ(bottom->geometry(), QRect(300, 960, 100, 25)) << "every control keeps its place";
    EXPECT_GE(area->widget()->height(), 1000);
    EXPECT_TRUE(bottom->isVisibleTo(&d));
    d.hide();
}

TEST(ScreenFit, ContentsThatGiveWayShrinkInsteadOfScrolling)
{
    QDialog d;
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(new QPlainTextEdit(&d));
    d.resize(500, 1000);
    EXPECT_FALSE(ui::fitDialog(d, kRoomHeight, kRoomWidth));
    EXPECT_EQ(fitArea(d), nullptr);
    EXPECT_EQ(d.height(), kRoomHeight);
}

TEST(ScreenFit, ADialogThatFitsStaysAsItIs)
{
    TallDialog t(300);
    t.dialog.setWindowTitle(QStringLiteral("Tir"));
    const QSize before = t.dialog.sizeHint();
    EXPECT_FALSE(ui::fitDialog(t.dialog, kRoomHeight, kRoomWidth));
    t.dialog.show();
    EXPECT_EQ(fitArea(t.dialog), nullptr);
    EXPECT_EQ(t.dialog.size(), before);
    t.dialog.hide();
}

// The field-weapon dialog: one list and two buttons under a title naming the group.
TEST(ScreenFit, ADialogLaidOutInRowsIsAsWideAsItsTitle)
{
    QDialog d;
    auto* layout = new QVBoxLayout(&d);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QPushButton(QStringLiteral("&Exit"), &d));
    d.setWindowTitle(QStringLiteral("Définition de champ - [Groupes\\Champ A\\Fusil d'assaut 90]"));
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(d.windowTitle());
    ASSERT_LT(d.sizeHint().width(), title);
    ui::fitDialog(d, kRoomHeight, kRoomWidth);
    d.show();
    EXPECT_GT(d.width(), title);
    // Shown again with a shorter title, it narrows again.
    d.hide();
    d.setWindowTitle(QStringLiteral("Champ"));
    ui::fitDialog(d, kRoomHeight, kRoomWidth);
    EXPECT_LT(d.width(), title);
}

// The program fits every dialog as it is shown, to the screen it is shown on.
TEST(ScreenFit, EveryDialogIsFittedToItsScreenWhenShown)
{
    std::unique_ptr<QObject> fitting(ui::fitDialogsToScreen());
    TallDialog t(QGuiApplication::primaryScreen()->availableGeometry().height() + 200);
    t.dialog.show();
    EXPECT_NE(fitArea(t.dialog), nullptr);
    EXPECT_LE(t.dialog.height(), ui::screenRoomHeight(t.dialog));
    EXPECT_LT(t.dialog.height(), QGuiApplication::primaryScreen()->availableGeometry().height());
    t.dialog.hide();
    fitting.reset();
    TallDialog later(QGuiApplication::primaryScreen()->availableGeometry().height() + 200);
    later.dialog.show();
    EXPECT_EQ(fitArea(later.dialog), nullptr) << "no more fitting once the fitting object is gone";
    later.dialog.hide();
}

// A dialog the program placed where it would reach beyond the screen is moved just far enough to
// lie on it whole, title bar and frame with it; one that fits stays where it was put; one taller
// than the screen scrolls and starts at the screen's top.
TEST(ScreenFit, ADialogPlacedBeyondTheScreenIsMovedJustFarEnoughOntoIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // What the window manager adds: borders and a title bar.
    const QSize frame(16, 40);
    const QSize size(300, 200);
    const int farRight = area.right() + 1 - size.width() - frame.width();
    const int farDown = area.bottom() + 1 - size.height() - frame.height();
    struct Case {
        const char* name;
        QPoint placed;
        int blockHeight;  // 0: a dialog of `size`
        QPoint shown;
    };
    const Case cases[] = {
        {"fits", area.topLeft() + QPoint(10, 20), 0, area.topLeft() + QPoint(10, 20)},
        {"below the middle of the screen", area.center() + QPoint(0, area.height() / 3), 0,
         QPoint(std::min(area.center().x(), farRight), farDown)},
        {"beyond the bottom right corner", area.bottomRight() + QPoint(50, 50), 0, QPoint(farRight, farDown)},
        {"left of and above the screen", area.topLeft() - QPoint(90, 60), 0, area.topLeft()},
        {"taller than the screen", area.topLeft() + QPoint(40, 200), area.height() + 200,
         area.topLeft() + QPoint(40, 0)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TallDialog> tall;
        std::unique_ptr<QDialog> plain;
        QDialog* d = nullptr;
        if (c.blockHeight > 0) {
            tall = std::make_unique<TallDialog>(c.blockHeight);
            d = &tall->dialog;
        } else {
            plain = std::make_unique<QDialog>();
            plain->setFixedSize(size);
            d = plain.get();
        }
        d->move(c.placed);
        ui::fitToScreen(*d);
        EXPECT_EQ(d->pos(), c.shown) << c.name;
        EXPECT_TRUE(area.contains(QRect(d->pos(), d->size() + frame))) << c.name;
        if (c.blockHeight == 0)
            EXPECT_EQ(d->size(), size) << c.name << ": a dialog that fits the screen keeps its size";
        else
            EXPECT_NE(fitArea(*d), nullptr) << c.name;
    }
    // Without a place of its own a dialog is left where Qt puts it, over its parent.
    QDialog unplaced;
    unplaced.setFixedSize(size);
    ui::fitToScreen(unplaced);
    EXPECT_FALSE(unplaced.testAttribute(Qt::WA_Moved));
}
