// Prize tables, rank prizes and point prizes: the editors' rules as tables of cases, what they
// store and the nodes they add.
#include "PaymentsFixture.h"

#include "payments/clsBargaben.h"
#include "payments/clsBargabenDetail.h"
#include "payments/clsPunktweise.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using mainwindow::keys::Barg;
using mainwindow::keys::SBar;
using mainwindow::keys::SPun;

namespace {

using testenv::U;

const QString kRankTaken = U("Rang déjà disponible!");
const QString kApplyTwice = U("Ne peut appliquer à d'autres grades aussi, exister qu'une fois!");
const QString kNoCategory = U("Catégorie pas saisie!");
const QString kRankNumber = U("Le rang doit être numérique!");
const QString kPrizeNumber = U("Le prix en numéraires doit être numérique!");
const QString kPrizeNegative = U("Le prix en numéraires ne doit pas être négatif!");
const QString kFromNumber = U("Points obtenus de doit être numérique!");
const QString kToNumber = U("Points obtenus à doit être numérique!");
const QString kAmountNumber = U("Le paiement doit être numérique!");
const QString kAmountNegative = U("Le paiement ne doit pas être négatif!");
const QString kOverlap = U("Intersection: paiement avec cette arme et ces points déjà disponible!");
const QString kOrder = U("Points atteints à ne doit pas être plus petit que points atteints de!");

class PrizeTableTest : public PaymentsTest {
protected:
    qint64 table(const char* name, const char* mode = nullptr)
    {
        const qint64 id = insert(QStringLiteral("INSERT INTO bargaben (description) VALUES (?)"), {QString::fromUtf8(name)});
        if (mode)
            gConnection->execute(QStringLiteral("UPDATE bargaben SET %1 = -1 WHERE bargabenID = ?").arg(QLatin1String(mode)), {id});
        return id;
    }
    // Adds a rank prize through the command; the lines of the box, empty when it was saved.
    QStringList addRank(qint64 tableId, int category, const char* rank, const char* prize, bool apply = false)
    {
        reload();
        select(Barg, tableId);
        ui.clear();
        bool closed = false;
        onDialog<frmSubBargaben>([&](frmSubBargaben& f) {
            if (f.cboKategorie->isEnabled())
                f.cboKategorie->setCurrentIndex(category);
            f.txtRang->setText(QString::fromUtf8(rank));
            f.txtpreisgeld->setText(QString::fromUtf8(prize));
            f.chkWeitere->setChecked(apply);
            closed = exitOrCancel(f);
        });
        ui.answer(ui::Answer::OK);
        mnuBarAddDetail_Click();
        EXPECT_EQ(closed, ui.messages().empty());
        const QStringList texts = ui.messageTexts();
        ui.clear(); // the answer is left over when nothing was refused
        return texts;
    }
    // Adds a point prize through the command; the lines of the box, empty when it was saved.
    QStringList addPoints(qint64 tableId, const char* from, const char* to, qint64 item, const char* amount,
                          bool man = false, bool woman = false)
    {
        reload();
        select(Barg, tableId);
        ui.clear();
        bool closed = false;
        onDialog<frmPunktweise>([&](frmPunktweise& f) {
            f.txtPunkte->setText(QString::fromUtf8(from));
            f.txtbis->setText(QString::fromUtf8(to));
            f.cboWaffe->setCurrentIndex(f.cboWaffe->findData(QVariant(qlonglong(item))));
            f.txtPreis->setText(QString::fromUtf8(amount));
            f.chkmaennlich->setChecked(man);
            f.chkweiblich->setChecked(woman);
            closed = exitOrCancel(f);
        });
        ui.answer(ui::Answer::OK);
        mnuBarAddDetail_Click();
        EXPECT_EQ(closed, ui.messages().empty());
        const QStringList texts = ui.messageTexts();
        ui.clear(); // the answer is left over when nothing was refused
        return texts;
    }
};

} // namespace

// The four mode boxes exclude each other; a table with entries keeps its mode, its name may change.
TEST_F(PrizeTableTest, ModeBoxesAreExclusiveAndLockedByEntries)
{
    reload();
    onDialog<frmBargaben>([](frmBargaben& f) {
        EXPECT_EQ(f.windowTitle(), U("Tableau - [Défaut]"));
        for (QCheckBox* box : {f.chkKategorie, f.chkPunkte, f.chkAKat, f.chkAuszeichnung})
            EXPECT_TRUE(box->isEnabled());
        f.chkKategorie->click();
        f.chkPunkte->click();
        EXPECT_FALSE(f.chkKategorie->isChecked());
        EXPECT_TRUE(f.chkPunkte->isChecked());
        f.chkAuszeichnung->click();
        EXPECT_FALSE(f.chkPunkte->isChecked());
        f.chkAuszeichnung->click(); // clearing the only box leaves a plain rank table
        for (QCheckBox* box : {f.chkKategorie, f.chkPunkte, f.chkAKat, f.chkAuszeichnung})
            EXPECT_FALSE(box->isChecked());
        f.chkAKat->click();
        // A mode without a name is refused.
        EXPECT_FALSE(exitOrCancel(f));
    });
    ui.answer(ui::Answer::OK);
    mnuBargabenAdd_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{U("Descriptif pas saisi!\r\n")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bargaben")), 0);

    onDialog<frmBargaben>([](frmBargaben& f) {
        f.txtDescription->setText(QStringLiteral("Points 300 m"));
        f.chkAKat->click();
        EXPECT_TRUE(exitOrCancel(f));
    });
    mnuBargabenAdd_Click();
    const qint64 id = count(QStringLiteral("SELECT bargabenID FROM bargaben"));
    EXPECT_EQ(rows(QStringLiteral("SELECT description, katweise, punktweise, akatid, akarte FROM bargaben")),
              QStringList{"Points 300 m|0|0|-1|0"});
    EXPECT_EQ(nodes(), QStringList{QStringLiteral("Barg%1 Points 300 m").arg(id)});
    EXPECT_EQ(mainwindow::selectedItem(tree()), node(Barg, id));

    // Without entries the mode may change.
    onDialog<frmBargaben>([](frmBargaben& f) {
        EXPECT_TRUE(f.chkPunkte->isEnabled());
        f.chkPunkte->click();
        EXPECT_TRUE(exitOrCancel(f));
    });
    mnuBarEdit_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT punktweise, akatid FROM bargaben")), QStringList{"-1|0"});

    insert(QStringLiteral("INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis) VALUES (?, 80, 90, 1, 5)"), {id});
    onDialog<frmBargaben>([](frmBargaben& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Tableau - [Points 300 m]"));
        for (QCheckBox* box : {f.chkKategorie, f.chkPunkte, f.chkAKat, f.chkAuszeichnung})
            EXPECT_FALSE(box->isEnabled());
        f.txtDescription->setText(QStringLiteral("Points 50 m"));
        EXPECT_TRUE(exitOrCancel(f));
    });
    mnuBarEdit_Click();
    EXPECT_EQ(node(Barg, id)->text(0), QStringLiteral("Points 50 m"));
}

TEST_F(PrizeTableTest, RankPrizeRules)
{
    const qint64 byCategory = table("Sections", "katweise");
    const qint64 plain = table("Individuel");
    struct Case {
        qint64 table;
        int category;
        const char* rank;
        const char* prize;
        bool apply;
        QStringList failures;
    };
    const Case cases[] = {
        {byCategory, 1, "1", "50", false, {}},
        {byCategory, 2, "1", "50", false, {}},              // the same rank in another category
        {byCategory, 1, "1", "40", false, {kRankTaken}},    // a second rank 1 in category 1
        {byCategory, 0, "2", "40", false, {kNoCategory}},   // a table by category needs one
        {byCategory, 1, "9", "10", true, {}},
        {byCategory, 1, "10", "10", true, {kApplyTwice}},   // a second apply row
        {byCategory, 2, "10", "10", true, {}},              // in another category
        {byCategory, 1, "abc", "", false, {kRankNumber, kPrizeNumber}},
        {byCategory, 1, "1 OR 1=1", "5", false, {kRankNumber}}, // never reaches a query
        {byCategory, 3, "4", "-50", false, {kPrizeNegative}},
        {plain, 3, "3", "40", false, {}},                   // the combo stays on "(Pas défini)"
        {plain, 0, "3", "40", false, {kRankTaken}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.table) + "/" + std::to_string(c.category) + "/" + c.rank);
        const qint64 before = count(QStringLiteral("SELECT count(*) FROM subbargaben"));
        EXPECT_EQ(addRank(c.table, c.category, c.rank, c.prize, c.apply),
                  c.failures.isEmpty() ? QStringList{} : QStringList{lines(c.failures)});
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM subbargaben")), before + (c.failures.isEmpty() ? 1 : 0));
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT bargabenID, kategorieID, rang, preisgeld, apply FROM subbargaben "
                                  "ORDER BY subbargabenID")),
              QStringList({QStringLiteral("%1|1|1|50|0").arg(byCategory), QStringLiteral("%1|2|1|50|0").arg(byCategory),
                           QStringLiteral("%1|1|9|10|-1").arg(byCategory), QStringLiteral("%1|2|10|10|-1").arg(byCategory),
                           QStringLiteral("%1|0|3|40|0").arg(plain)}));
}

// Node texts, the caption, and an edit that changes only the prize money.
TEST_F(PrizeTableTest, RankPrizeNodesAndEdits)
{
    const qint64 t = table("Sections", "katweise");
    EXPECT_EQ(addRank(t, 2, "3", "40", true), QStringList{});
    const qint64 id = count(QStringLiteral("SELECT subbargabenID FROM subbargaben"));
    ASSERT_NE(node(SBar, id), nullptr);
    EXPECT_EQ(node(SBar, id)->text(0), U("Catégorie 2 - Rang 3 - 40.00"));
    EXPECT_EQ(node(SBar, id)->parent(), node(Barg, t));

    onDialog<frmSubBargaben>([](frmSubBargaben& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Paiement - [3]"));
        EXPECT_EQ(f.cboKategorie->currentIndex(), 2);
        EXPECT_EQ(f.txtpreisgeld->text(), QStringLiteral("40.00"));
        f.txtpreisgeld->setText(QStringLiteral("45.5"));
        EXPECT_TRUE(exitOrCancel(f));
    });
    mnuBarEdit_Click();
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(node(SBar, id)->text(0), U("Catégorie 2 - Rang 3 - 45.50"));
    reload();
    EXPECT_EQ(node(SBar, id)->text(0), U("Catégorie 2 - Rang 3 - 45.50"));

    // A new prize with a rank prize selected goes to the same table.
    const qint64 plain = table("Individuel");
    reload();
    select(SBar, id);
    onDialog<frmSubBargaben>([](frmSubBargaben& f) {
        EXPECT_TRUE(f.cboKategorie->isEnabled());
        f.cboKategorie->setCurrentIndex(1);
        f.txtRang->setText(QStringLiteral("1"));
        f.txtpreisgeld->setText(QStringLiteral("50"));
        EXPECT_TRUE(exitOrCancel(f));
    });
    mnuBarAddDetail_Click();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM subbargaben WHERE bargabenID = ?"), {t}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM subbargaben WHERE bargabenID = ?"), {plain}), 0);
    // In a plain table the combo is disabled on "(Pas défini)" and the text says so.
    EXPECT_EQ(addRank(plain, 0, "1", "10"), QStringList{});
    const qint64 last = count(QStringLiteral("SELECT max(subbargabenID) FROM subbargaben"));
    EXPECT_EQ(node(SBar, last)->text(0), U("Pas de catégorie - Rang 1 - 10.00"));
}

// Ranges of one weapon must not share a value; the weapon's own other ranges, other weapons and
// age-category tables are free.
TEST_F(PrizeTableTest, PointRangeRules)
{
    const qint64 weapons = table("Armes", "punktweise");
    const qint64 ages = table("Ages", "akatid");
    insert(QStringLiteral("INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis) VALUES (?, 85, 95, 1, 5)"),
           {weapons});
    struct Case {
        qint64 table;
        const char* from;
        const char* to;
        qint64 item;
        const char* amount;
        QStringList failures;
    };
    const Case cases[] = {
        {weapons, "90", "92", 1, "5", {kOverlap}},  // inside
        {weapons, "80", "100", 1, "5", {kOverlap}}, // around
        {weapons, "80", "85", 1, "5", {kOverlap}},  // sharing the lower bound
        {weapons, "95", "99", 1, "5", {kOverlap}},  // sharing the upper bound
        {weapons, "85", "95", 2, "5", {}},          // the same range for another weapon
        {weapons, "100", "90", 1, "5", {kOrder}},
        {weapons, "abc", "90", 1, "5", {kFromNumber}},
        {weapons, "x", "y", 0, "", {kFromNumber, kToNumber, U("Sélectionner Arme"), kAmountNumber}},
        {weapons, "1 OR 1=1", "90", 1, "5", {kFromNumber}},
        {weapons, "60", "70", 1, "-5", {kAmountNegative}},
        {weapons, "99999999999", "90", 1, "5", {kFromNumber}}, // beyond a whole-number column
        {weapons, "96", "96", 1, "5", {}},
        {weapons, "80", "84", 1, "5", {}},
        {ages, "85", "95", 3, "5", {}},
        {ages, "85", "95", 3, "5", {}}, // one range twice, e.g. for men and for women
        {ages, "85", "95", 0, "5", {U("Sélectionner Catégorie d'âge")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.table) + "/" + c.from + "-" + c.to + "/" + std::to_string(c.item));
        const qint64 before = count(QStringLiteral("SELECT count(*) FROM subpunktweise"));
        EXPECT_EQ(addPoints(c.table, c.from, c.to, c.item, c.amount),
                  c.failures.isEmpty() ? QStringList{} : QStringList{lines(c.failures)});
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM subpunktweise")), before + (c.failures.isEmpty() ? 1 : 0));
    }
    // Adjacent ranges: 80-89 then 90-100 pass in a fresh table.
    const qint64 fresh = table("Armes 2", "punktweise");
    EXPECT_EQ(addPoints(fresh, "80", "89", 4, "10"), QStringList{});
    EXPECT_EQ(addPoints(fresh, "90", "100", 4, "20"), QStringList{});
    const qint64 id = count(QStringLiteral("SELECT max(punktwID) FROM subpunktweise"));
    // Only the amount changed: the row itself does not count as an overlap.
    reload();
    select(SPun, id);
    onDialog<frmPunktweise>([](frmPunktweise& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Paiement - [90]"));
        EXPECT_EQ(f.txtPreis->text(), QStringLiteral("20.00"));
        f.txtPreis->setText(QStringLiteral("25"));
        EXPECT_TRUE(exitOrCancel(f));
    });
    mnuBarEdit_Click();
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(node(SPun, id)->text(0), QStringLiteral("Points 90-100 - Mousqueton - 25.00"));
}

// The three modes as the dialog shows them and what each stores.
TEST_F(PrizeTableTest, PointPrizeModes)
{
    const qint64 weapons = table("Armes", "punktweise");
    reload();
    select(Barg, weapons);
    onDialog<frmPunktweise>([](frmPunktweise& f) {
        EXPECT_EQ(f.mode(), frmPunktweise::Mode::Weapon);
        EXPECT_EQ(f.Label2->text(), QStringLiteral("Arme"));
        EXPECT_EQ(f.cboWaffe->itemText(0), QStringLiteral("Fass 57/02")); // by description
        EXPECT_FALSE(f.chkmaennlich->isEnabled());
        EXPECT_FALSE(f.chkweiblich->isEnabled());
        f.txtPunkte->setText(QStringLiteral("85"));
        f.txtbis->setText(QStringLiteral("100"));
        f.cboWaffe->setCurrentIndex(f.cboWaffe->findText(QStringLiteral("Fusil standard")));
        f.txtPreis->setText(QStringLiteral("20"));
        EXPECT_TRUE(exitOrCancel(f));
    });
    mnuBarAddDetail_Click();
    const qint64 w = count(QStringLiteral("SELECT max(punktwID) FROM subpunktweise"));
    EXPECT_EQ(node(SPun, w)->text(0), QStringLiteral("Points 85-100 - Fusil standard - 20.00"));
    EXPECT_EQ(rows(QStringLiteral("SELECT punkte, bis, gewehrID, preis, mann, frau FROM subpunktweise")),
              QStringList{"85|100|1|20|0|0"});

    // By age category: the list holds the categories, the sexes are offered.
    const qint64 ages = table("Ages", "akatid");
    EXPECT_EQ(addPoints(ages, "70", "80", 2, "8", true, false), QStringList{});
    EXPECT_EQ(addPoints(ages, "70", "80", 2, "9", false, true), QStringList{});
    EXPECT_EQ(rows(QStringLiteral("SELECT punkte, bis, gewehrID, preis, mann, frau FROM subpunktweise WHERE bargabenID = ") +
                   QString::number(ages) + QStringLiteral(" ORDER BY punktwID")),
              QStringList({"70|80|2|8|-1|0", "70|80|2|9|0|-1"}));
    const qint64 a = count(QStringLiteral("SELECT max(punktwID) FROM subpunktweise"));
    EXPECT_EQ(node(SPun, a)->text(0), QStringLiteral("Points 70-80 - Juniors - 9.00"));

    // Special card: only the amount; Exit stores 0, 0 and the first weapon by description.
    const qint64 card = table("Carte", "akarte");
    reload();
    select(Barg, card);
    onDialog<frmPunktweise>([](frmPunktweise& f) {
        EXPECT_EQ(f.mode(), frmPunktweise::Mode::SpecialCard);
        for (QWidget* c : std::initializer_list<QWidget*>{f.txtPunkte, f.txtbis, f.cboWaffe, f.chkmaennlich, f.chkweiblich})
            EXPECT_FALSE(c->isEnabled());
        EXPECT_TRUE(f.txtPreis->isEnabled());
        // Without an amount Exit says so and stays open.
        EXPECT_FALSE(exitOrCancel(f));
    });
    ui.answer(ui::Answer::OK);
    mnuBarAddDetail_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{kAmountNumber + "\r\n"});
    ui.clear();
    onDialog<frmPunktweise>([](frmPunktweise& f) {
        f.txtPreis->setText(QStringLiteral("15"));
        EXPECT_TRUE(exitOrCancel(f));
    });
    mnuBarAddDetail_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT punkte, bis, gewehrID, preis FROM subpunktweise WHERE bargabenID = ") +
                   QString::number(card)),
              QStringList{"0|0|5|15"});
    const qint64 s = count(QStringLiteral("SELECT max(punktwID) FROM subpunktweise"));
    EXPECT_EQ(node(SPun, s)->text(0), QStringLiteral("Points 0-0 - Fass 57/02 - 15.00"));
    // A second entry is refused before any dialog.
    ui.clear();
    ui.answer(ui::Answer::OK);
    select(SPun, s);
    mnuBarAddDetail_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Au maximum une entrée possible!")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM subpunktweise WHERE bargabenID = ?"), {card}), 1);
    // The reloaded tree agrees with what the editors added.
    const QStringList added = nodes();
    reload();
    EXPECT_EQ(nodes(), added);
}
