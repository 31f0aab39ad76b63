/*
 * Runs the editor for one crown limit row against an open main window and a database: what it
 * refuses, what it stores and what happens when the row has vanished. The fixture selects a crown
 * node and keeps its id. Where a dialog is expected, a test registers a handler before it calls
 * the menu command, because the handler runs while that command has the dialog open; message box
 * answers are queued beforehand too. Results are then read back from table kranz, the tree and the
 * recorded messages and beeps.
 */
#include "RecordsFixture.h"

#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/TreeHandling.h"
#include "mainwindow/TreeKeys.h"
#include "records/clsKranz.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

namespace {

const QString kCrown = QStringLiteral("Le nombre de points couronne n'est pas numérique!");
const QString kCard = QStringLiteral("Le nombre de points carte n'est pas numérique!");
const QString kSpecial = QStringLiteral("Le nombre de points carte spéciale n'est pas numérique!");

class KranzTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        LadenListen();
        // The first crown node of the tree, selected.
        for (QTreeWidgetItemIterator it(window->treProgramm); *it; ++it)
            if (mainwindow::nodeKind(*it) == mainwindow::keys::Kran) {
                node = *it;
                break;
            }
        // A fatal assertion in SetUp keeps the test body from running, so the tests may use node
        // and id without checking them.
        ASSERT_NE(node, nullptr);
        id = mainwindow::itemTag(node);
        select(window->treProgramm, node);
    }
    // Gives one string per record, with the columns joined by "|" and a database NULL written as
    // the word NULL.
    QStringList row() const
    {
        return rows(QStringLiteral("SELECT kranz, karte, akarte, Edit FROM kranz WHERE kranzID = %1").arg(id));
    }
    // Opens the editor, types the three limits (crown, card, special card) and leaves with "Exit".
    bool exitWith(const QStringList& limits)
    {
        // The handler sets closed during mnuProgKranz_Click, so the value is final when the
        // command returns. A refused exit leaves the dialog open, and the handler then leaves it
        // through cmdVerwerfen, which discards the typed limits.
        bool closed = false;
        onDialog<frmKranz>([&](frmKranz& f) {
            for (int i = 0; i < 3; ++i)
                f.txtField[i]->setText(limits[i]);
            f.cmdUebernehmen->click();
            closed = f.closed();
            if (!closed)
                f.cmdVerwerfen->click();
        });
        mnuProgKranz_Click();
        return closed;
    }
    QTreeWidgetItem* node = nullptr;
    qint64 id = 0;
};

} // namespace

TEST_F(KranzTest, TheRulesAsATable)
{
    struct Case {
        QStringList limits; // crown, card, special card
        QStringList lines;
    };
    // Refused input is never stored, so the row read after the loop holds the values of the one
    // accepted case.
    const Case cases[] = {
        {{"x", "y", "5"}, {kCrown, kCard}},
        {{"30", "y", "z"}, {kCard, kSpecial}},
        {{"30", "31", ""}, {kSpecial}},
        {{"", "31", "40"}, {kCrown}},
        // No other rule: card above crown, negative limits and decimals pass.
        {{"30", "35.5", "-2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits.join(u'|').toStdString());
        ui.clear();
        if (!c.lines.isEmpty())
            ui.answer(ui::Answer::OK);
        EXPECT_EQ(exitWith(c.limits), c.lines.isEmpty());
        // The failing boxes share one message in field order, with a line break after each line:
        // "x", "y", "5" gives kCrown, a break, kCard and a break.
        EXPECT_EQ(ui.messageTexts(), c.lines.isEmpty() ? QStringList() : QStringList{c.lines.join("\r\n") + "\r\n"});
        EXPECT_EQ(ui.beeps(), c.lines.isEmpty() ? 0 : 1);
    }
    EXPECT_EQ(row(), QStringList{"30|35.5|-2|2025-06-07 08:09:10"});
    EXPECT_EQ(gclsKranz, nullptr);
}

TEST_F(KranzTest, CaptionZeroIsAChangeAndAnUnchangedExitWritesNothing)
{
    // Edit starts as NULL so that a write on the unchanged exit would show as a time stamp. The
    // untouched empty third box lets the dialog close, whereas the table test has an empty special
    // card limit refused.
    gConnection->execute(QStringLiteral("UPDATE kranz SET kranz = 30, karte = 28, akarte = NULL, Edit = NULL WHERE kranzID = ?"), {id});
    onDialog<frmKranz>([&](frmKranz& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("[") + node->text(0) + QStringLiteral("]"));
        EXPECT_EQ(f.txtField[0]->text(), QStringLiteral("30"));
        EXPECT_EQ(f.txtField[1]->text(), QStringLiteral("28"));
        // A Null limit shows as an empty box.
        EXPECT_EQ(f.txtField[2]->text(), QString());
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuProgKranz_Click();
    EXPECT_EQ(row(), QStringList{"30|28|NULL|NULL"});

    // Back to 0 is a change; the special card rounds half to even.
    EXPECT_TRUE(exitWith({"0", "0", "2.5"}));
    EXPECT_EQ(row(), QStringList{"0|0|2|2025-06-07 08:09:10"});
}

TEST_F(KranzTest, AVanishedRowIsToldTheTreeIsReadAgainAndNothingIsAdded)
{
    const qint64 rowsBefore = count(QStringLiteral("kranz"));
    gConnection->execute(QStringLiteral("DELETE FROM kranz WHERE kranzID = ?"), {id});
    ui.answer(ui::Answer::OK);
    // No dialog handler is registered here: the row is already gone, so the command shows its
    // message in place of the editor.
    mnuProgKranz_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Cette limite de distinction n'existe plus!")});
    EXPECT_EQ(count(QStringLiteral("kranz")), rowsBefore - 1);
    EXPECT_EQ(mainwindow::findNode(window->treProgramm, mainwindow::nodeKey(mainwindow::keys::Kran, id)), nullptr);
    EXPECT_EQ(gclsKranz, nullptr);

    // Deleted while the dialog is open: the save adds nothing either.
    QTreeWidgetItem* other = nullptr;
    // The tree has been read again since SetUp, so a crown node is looked up afresh and the old
    // node pointer is left alone.
    for (QTreeWidgetItemIterator it(window->treProgramm); *it && !other; ++it)
        if (mainwindow::nodeKind(*it) == mainwindow::keys::Kran)
            other = *it;
    ASSERT_NE(other, nullptr);
    const qint64 otherId = mainwindow::itemTag(other);
    select(window->treProgramm, other);
    ui.clear();
    onDialog<frmKranz>([&](frmKranz& f) {
        gConnection->execute(QStringLiteral("DELETE FROM kranz WHERE kranzID = ?"), {otherId});
        f.txtField[0]->setText(QStringLiteral("40"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    ui.answer(ui::Answer::OK);
    mnuProgKranz_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Cette limite de distinction n'existe plus!")});
    // Two rows were deleted by hand. A save that inserted the missing row again would leave
    // rowsBefore - 1.
    EXPECT_EQ(count(QStringLiteral("kranz")), rowsBefore - 2);
}

// The menu entry, and a double-click on a crown node, open the editor once its command is there.
TEST_F(KranzTest, TheMenuEntryAndADoubleClickOnACrownNodeOpenTheEditor)
{
    MenuStateProgramm();
    ASSERT_NE(window->action(QStringLiteral("mnuProgKranz")), nullptr);
    EXPECT_TRUE(window->action(QStringLiteral("mnuProgKranz"))->isEnabled());
    int opened = 0;
    // One handler is registered for each expected opening, the first for the menu entry and the
    // second for the double-click.
    for (int i = 0; i < 2; ++i)
        onDialog<frmKranz>([&](frmKranz& f) {
            ++opened;
            f.cmdVerwerfen->click();
        });
    window->action(QStringLiteral("mnuProgKranz"))->trigger();
    TreeDblClick(*window, QStringLiteral("treProgramm"));
    EXPECT_EQ(opened, 2);
}
