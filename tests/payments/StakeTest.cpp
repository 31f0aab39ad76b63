// Stake types and their amounts per age category: the editors' rules, what they store and the
// nodes they add.
#include "PaymentsFixture.h"

#include "payments/clsDoppel.h"
#include "payments/clsEinsatz.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using mainwindow::keys::Dopp;
using mainwindow::keys::Eins;

namespace {

// The tests append "\r\n" or run these through lines() before comparing, so the texts stand here
// without a line end.
const QString kBadStake = QStringLiteral("Enjeu incorrect!");
const QString kBadMoney = QString::fromUtf8("L'argent doit être numérique!");
const QString kNegativeStake = QString::fromUtf8("L'enjeu ne doit pas être négatif!");
const QString kNegativeMoney = QString::fromUtf8("L'argent ne doit pas être négatif!");
const QString kNoAge = QString::fromUtf8("Catégorie d'âges pas non pondéré!");
const QString kAgeTwice = QString::fromUtf8("Cette catégorie d'âges existe déjà!");

// Adds to the payments fixture a tree loaded before each test and a way to pick an age category by
// id.
class StakeTest : public PaymentsTest {
protected:
    void SetUp() override
    {
        PaymentsTest::SetUp();
        // Comes after the base SetUp, whose database it reads. Tests that insert rows directly
        // call it again, since the tree does not follow the table by itself.
        reload();
    }
    // Picks the entry by its stored id, not its caption. findData gives -1 for an id that is not
    // in the list, and index -1 leaves the box with no choice, so a wrong id here would look like
    // a missing age category.
    void chooseAge(frmDoppel& f, qint64 alterID) { f.cboAlter->setCurrentIndex(f.cboAlter->findData(QVariant(qlonglong(alterID)))); }
};

} // namespace

TEST_F(StakeTest, StakeTypeRules)
{
    struct Case {
        const char* typ;
        const char* price;
        QString failure; // empty: none
        bool stored;     // a row written (blank and failed write none)
    };
    // A blank form is the default type with no price: it closes without a message and writes
    // nothing. Changing the type alone already makes the price required, which is why "Double
    // payant" with an empty price is refused.
    const Case cases[] = {
        {"Double de base", "", {}, false}, // blank
        {"Double payant", "", kBadStake, false},
        {"", "", kBadStake, false},
        {"Double de base", "abc", kBadStake, false},
        {"Double de base", "-20", kNegativeStake, false},
        {"Double de base", "5", {}, true},
        {"Tir libre", "7.5", {}, true}, // a type of its own is stored as typed
        {"Double de base", "1e2", {}, true},
        {"Double de base", "0", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typ) + "/" + c.price);
        // Drops the messages of the previous case, so that messageTexts() below holds this case's
        // alone.
        ui.clear();
        const qint64 before = count(QStringLiteral("SELECT count(*) FROM doppel"));
        bool closed = false;
        // Set up before the menu call, because the form is opened and left inside that call. The
        // result is carried out through the captured flag.
        onDialog<frmEinsatz>([&](frmEinsatz& f) {
            EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Enjeu - [Défaut]"));
            EXPECT_EQ(f.cboTyp->currentText(), QStringLiteral("Double de base"));
            f.cboTyp->setEditText(QString::fromUtf8(c.typ));
            f.txtPreis->setText(QString::fromUtf8(c.price));
            closed = exitOrCancel(f);
        });
        // The answer has to be waiting before the click, since the message box comes up while the
        // click is still running.
        if (!c.failure.isEmpty())
            ui.answer(ui::Answer::OK);
        mnuBarEinsatzAdd_Click();
        EXPECT_EQ(closed, c.failure.isEmpty());
        EXPECT_EQ(ui.messageTexts(), c.failure.isEmpty() ? QStringList{} : QStringList{c.failure + "\r\n"});
        // Compared with the count taken in this round, because stored rows stay in the table from
        // case to case.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM doppel")), before + (c.stored ? 1 : 0));
    }
    // The free type is the new node's text, and the node is selected.
    const qint64 id = count(QStringLiteral("SELECT doppelID FROM doppel WHERE typ = 'Tir libre'"));
    ASSERT_NE(node(Eins, id), nullptr);
    EXPECT_EQ(node(Eins, id)->text(0), QStringLiteral("Tir libre"));
    // Four of the nine cases leave a row, in the order they ran. "1e2" is read as a number and
    // stored as 100, and a price of 0 is accepted.
    EXPECT_EQ(rows(QStringLiteral("SELECT typ, preis FROM doppel ORDER BY doppelID")),
              QStringList({"Double de base|5", "Tir libre|7.5", "Double de base|100", "Double de base|0"}));
}

// 12.5 comes back as 12.50; reopened and left unchanged nothing is written; a new type renames
// the node.
TEST_F(StakeTest, APriceIsShownWithTwoDecimalsAndAnUnchangedStakeIsNotWritten)
{
    const qint64 id = insert(QStringLiteral("INSERT INTO doppel (typ, preis) VALUES ('Double payant', 12.5)"));
    reload();
    select(Eins, id);
    const qint64 before = changes();
    onDialog<frmEinsatz>([](frmEinsatz& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Enjeu - [Double payant]"));
        EXPECT_EQ(f.txtPreis->text(), QStringLiteral("12.50"));
        // The box showed "12.50", so the text differs while the number does not. The unchanged
        // counter below proves that such an edit writes nothing.
        f.txtPreis->setText(QStringLiteral("12.5"));
        EXPECT_TRUE(exitOrCancel(f));
    });
    mnuBarEdit_Click();
    EXPECT_EQ(changes(), before);
    EXPECT_TRUE(ui.messages().empty());

    onDialog<frmEinsatz>([](frmEinsatz& f) {
        f.cboTyp->setEditText(QStringLiteral("Point double"));
        EXPECT_TRUE(exitOrCancel(f));
    });
    mnuBarEdit_Click();
    // Only the type was edited; the price went through the box as "12.50" and is still 12.5 in the
    // table.
    EXPECT_EQ(rows(QStringLiteral("SELECT typ, preis FROM doppel")), QStringList{"Point double|12.5"});
    EXPECT_EQ(node(Eins, id)->text(0), QStringLiteral("Point double"));
}

TEST_F(StakeTest, AmountRules)
{
    const qint64 a = insert(QStringLiteral("INSERT INTO doppel (typ, preis) VALUES ('A', 10)"));
    const qint64 b = insert(QStringLiteral("INSERT INTO doppel (typ, preis) VALUES ('B', 20)"));
    // Gives A an amount for age category 2 up front, so that the same category is refused under A
    // but accepted under B.
    insert(QStringLiteral("INSERT INTO doppelgeld (doppelid, alterid, betrag) VALUES (?, 2, 5)"), {a});
    reload();
    struct Case {
        qint64 stake;
        qint64 age; // 0: none chosen
        const char* price;
        QStringList failures;
        bool stored;
    };
    // The order matters: the two refusals for category 3 under A must leave nothing behind, or the
    // last case would fail as a duplicate.
    const Case cases[] = {
        {a, 0, "", {}, false},                  // blank
        {a, 0, "abc", {kBadMoney, kNoAge}, false}, // both lines, the money first
        {a, 2, "7", {kAgeTwice}, false},         // Juniors already under A
        {b, 2, "7", {}, true},                   // under another stake type
        {a, 3, "-5", {kNegativeMoney}, false},
        {a, 3, "x", {kBadMoney}, false},
        {a, 3, "12.5", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stake) + "/" + std::to_string(c.age) + "/" + c.price);
        ui.clear();
        // The selected node decides which stake type the new amount belongs to, so it is set again
        // for each case.
        select(Eins, c.stake);
        const qint64 before = count(QStringLiteral("SELECT count(*) FROM doppelgeld"));
        bool closed = false;
        onDialog<frmDoppel>([&](frmDoppel& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Doppel - [Default]"));
            if (c.age)
                chooseAge(f, c.age);
            f.txtPreis->setText(QString::fromUtf8(c.price));
            closed = exitOrCancel(f);
        });
        if (!c.failures.isEmpty())
            ui.answer(ui::Answer::OK);
        mnuBarDoppelAdd_Click();
        EXPECT_EQ(closed, c.failures.isEmpty());
        // Several failures arrive in one message box, joined by lines(). For "abc" without an age
        // that is one message with two lines, and one beep.
        EXPECT_EQ(ui.messageTexts(), c.failures.isEmpty() ? QStringList{} : QStringList{lines(c.failures)});
        EXPECT_EQ(ui.beeps(), c.failures.isEmpty() ? 0 : 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM doppelgeld")), before + (c.stored ? 1 : 0));
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT doppelid, alterid, betrag FROM doppelgeld ORDER BY geldid")),
              QStringList({QStringLiteral("%1|2|5").arg(a), QStringLiteral("%1|2|7").arg(b), QStringLiteral("%1|3|12.5").arg(a)}));
}

// An amount added while an amount node is selected belongs to that node's stake type and is its
// last child; its text shows the description until the tree is loaded again, then the short name.
TEST_F(StakeTest, ANewAmountTakesTheStakeTypeOfTheSelectedAmount)
{
    const qint64 a = insert(QStringLiteral("INSERT INTO doppel (typ, preis) VALUES ('A', 10)"));
    insert(QStringLiteral("INSERT INTO doppel (typ, preis) VALUES ('B', 20)"));
    const qint64 first = insert(QStringLiteral("INSERT INTO doppelgeld (doppelid, alterid, betrag) VALUES (?, 3, 5)"), {a});
    reload();
    // Selects the amount, not its stake type, so the program has to go from the child node to its
    // parent.
    select(Dopp, first);
    onDialog<frmDoppel>([this](frmDoppel& f) {
        chooseAge(f, 2);
        f.txtPreis->setText(QStringLiteral("12.5"));
        EXPECT_TRUE(exitOrCancel(f));
    });
    mnuBarDoppelAdd_Click();
    // count() returns the number the query yields, so it can also fetch the id of the newest row.
    const qint64 id = count(QStringLiteral("SELECT max(geldid) FROM doppelgeld"));
    EXPECT_EQ(count(QStringLiteral("SELECT doppelid FROM doppelgeld WHERE geldid = ?"), {id}), a);
    QTreeWidgetItem* stake = node(Eins, a);
    // Stops the test before child(1) is used if the new node is not there.
    ASSERT_EQ(stake->childCount(), 2);
    EXPECT_EQ(mainwindow::itemKey(stake->child(1)), mainwindow::nodeKey(Dopp, id));
    EXPECT_EQ(stake->child(1)->text(0), QStringLiteral("Juniors 12.50"));
    EXPECT_EQ(mainwindow::itemTag(stake->child(1)), id);
    EXPECT_EQ(mainwindow::selectedItem(tree()), stake->child(1));

    // Changing only the price of that amount passes the rule; the caption names its category.
    onDialog<frmDoppel>([](frmDoppel& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Doppel - [Juniors]"));
        EXPECT_EQ(f.txtPreis->text(), QStringLiteral("12.50"));
        f.txtPreis->setText(QStringLiteral("13"));
        EXPECT_TRUE(exitOrCancel(f));
    });
    // Edits the selected node, which is still the amount just added.
    mnuBarEdit_Click();
    EXPECT_EQ(node(Dopp, id)->text(0), QStringLiteral("Juniors 13.00"));
    EXPECT_TRUE(ui.messages().empty());
    reload();
    EXPECT_EQ(node(Dopp, id)->text(0), QStringLiteral("J - 13.00"));
}
