// Competitions and competition evaluations: the editors' rules in order, the two accounting modes,
// the receivers of the rest, what they store and the nodes they add.
#include "PaymentsFixture.h"

#include "app/SettingsKeys.h"
#include "payments/clsWettAusw.h"
#include "payments/clsWettkampf.h"
#include "platform/settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using mainwindow::keys::SWet;
using mainwindow::keys::Wett;

namespace {

using testenv::U;

// These texts are compared character for character with the editor's messages, so a change of
// wording there has to be made here too.
const QString kNoProfile = U("Profil d'évaluation pas saisi!");
const QString kNoStake = U("Double enjeu pas saisi!");
const QString kSponsor = U("Contribution de sponsors doit être numérique!");
const QString kFactor = U("Pourcentage du facteur d'utilisation doit être numérique!");
const QString kMinRank = U("Pourcentage des classés doit être nimérique!");
const QString kMinPay = U("Pourcentage des doubles paiements doit être numérique!");
// A text that is no number gets the messages above; a number outside its range gets this one or
// one of the next three.
const QString kSponsorNegative = U("Contribution de sponsors ne doit pas être négative!");
const QString kFactorRange = U("Pourcentage du facteur d'utilisation doit être entre 0 et 100!");
const QString kMinRankRange = U("Pourcentage des classés doit être entre 0 et 100!");
const QString kMinPayRange = U("Pourcentage des doubles paiements doit être entre 0 et 100!");
const QString kNoTable = U("Tableau de répartition pas rattaché!");
const QString kNoOrder = U("Ordre de classement pas saisi!");
const QString kRankList = U("L'impression du classement doit être numérique!");
const QString kAgeStake = U("Cette évaluation ne peut utiliser que le tableau d'argent double d'argent double double!");
const QString kPointsWithFactor = U("Tableau de répartition par point pas permis dans ce mode de décompte!");
const QString kRanksWithoutFactor = U("Le tableau de répartition doit être établi par points dans ce mode de décompte!");

// Profiles of types 0 to 3 (ids 1 to 4), a stake type without (1) and with (2) age amounts, four
// prize tables (plain, points per weapon, by section category, by age category), two competitions;
// the first has evaluations 1 (individual, sponsor 5) and 2 (multi-column, without the factor).
class CompetitionEditorTest : public PaymentsTest {
protected:
    void SetUp() override
    {
        PaymentsTest::SetUp();
        // True is stored as -1 and false as 0. Evaluation 3 belongs to the second competition and
        // uses the section profile. Stake type 2 counts as having age amounts because of its row
        // in doppelgeld.
        for (const char* sql : {
                 "INSERT INTO auswertung (auswID, description, report) VALUES (1, 'Groupes', 0), (2, 'Colonnes', 1), "
                 "(3, 'Individuel', 2), (4, 'Sections', 3)",
                 "INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double de base', 10), (2, 'Double payant', 15)",
                 "INSERT INTO doppelgeld (geldid, doppelid, alterid, betrag) VALUES (1, 2, 1, 12)",
                 "INSERT INTO bargaben (bargabenID, description, katweise, punktweise, akatid, akarte) VALUES "
                 "(1, 'Rang', 0, 0, 0, 0), (2, 'Points', 0, -1, 0, 0), (3, 'Catégories', -1, 0, 0, 0), (4, 'Âges', 0, 0, -1, 0)",
                 "INSERT INTO wettkampf (wettkampfID, description, AuszeichnungMehrfach) VALUES (1, 'Fête', 3), (2, 'Tir', 3)",
                 "INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, doppelID, munition, sponsor, anwendf, "
                 "proanw, prorang, prodoppel, wettlink, reihe, rangliste, plotten, abrplot, zaehlen) VALUES "
                 "(1, 1, 3, 1, 1, 0, 5, -1, 100, 75, 0, 0, 1, 99999, -1, -1, 0), "
                 "(2, 1, 2, 2, 1, 0, 0, 0, 0, 0, 40, 1, 2, 99999, -1, -1, 0), "
                 "(3, 2, 4, 1, 1, 0, 0, -1, 100, 75, 0, 0, 1, 99999, -1, -1, 0)",
             })
            gConnection->execute(QString::fromUtf8(sql));
        // The tree has to be loaded after the inserts, since the tests select these records
        // through their nodes.
        reload();
    }
    static void pick(QComboBox* list, qint64 id)
    {
        // Selects by record id, not by row. An unknown id gives index -1, which the check below
        // reports; that check leaves only pick(), and the calling test runs on.
        list->setCurrentIndex(list->findData(QVariant(qlonglong(id))));
        ASSERT_GE(list->currentIndex(), 0) << id;
    }
    static QStringList items(const QComboBox* list)
    {
        // Keeps the order of the list, so comparing the result also checks the sorting of the
        // entries.
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    // A complete evaluation: individual ranking, stake type 1, plain table with the factor.
    static void fillValid(frmSubWettkampf& f)
    {
        // The numbers are record ids, not profile types: id 3 is the profile of type 2. The
        // percentages and the factor box keep the values a new editor opens with, so a case can
        // break one rule by changing one field.
        pick(f.cboAuswertung, 3);
        pick(f.cboDoppel, 1);
        pick(f.cboVerteil, 1);
        f.txtSponsor->setText(QStringLiteral("0"));
        f.txtReihe->setText(QStringLiteral("3"));
    }
};

} // namespace

TEST_F(CompetitionEditorTest, CompetitionRules)
{
    struct Case {
        const char* description;
        const char* limit;
        QStringList lines; // none: saved
        // Kept apart from the messages because a blank editor closes without a message and still
        // stores nothing.
        bool stored;
    };
    const Case cases[] = {
        {"", "3", {}, false}, // blank: not saved, no node
        {"Fête d'été", "1", {U("Limité veuillez entre un nombre >1!")}, false},
        {"Fête d'été", "abc", {U("Limité veuillez entre un nombre correct!")}, false},
        {"", "", {U("Descriptif pas saisi!"), U("Limité veuillez entre un nombre correct!")}, false},
        {"Fête d'été", "2", {}, true},
    };
    // The first case types the limit 3 that the editor already shows and so leaves it blank. The
    // fourth also has no description, but its emptied limit counts as an entry, so both rules are
    // reported.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.description) + "/" + c.limit);
        ui.clear();
        const qint64 before = count(QStringLiteral("SELECT count(*) FROM wettkampf"));
        const int nodesBefore = tree()->topLevelItemCount();
        // Only registers what to do with the next dialog; the menu action further down opens it.
        // The order matters, as the trigger does not return before the dialog is closed.
        onDialog<frmWettkampf>([&](frmWettkampf& f) {
            EXPECT_EQ(f.windowTitle(), U("Concours - [Défaut]"));
            EXPECT_EQ(f.txtLimite->text(), QStringLiteral("3"));
            f.txtDescription->setText(U(c.description));
            f.txtLimite->setText(U(c.limit));
            // True means that the rules let the editor close by its normal exit.
            EXPECT_EQ(exitOrCancel(f), c.lines.isEmpty());
        });
        window->action(QStringLiteral("mnuBarWettAdd"))->trigger();
        // All broken rules arrive together in one message, one line each, so at most one text is
        // expected.
        EXPECT_EQ(ui.messageTexts(), c.lines.isEmpty() ? QStringList{} : QStringList{lines(c.lines)});
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM wettkampf")), before + (c.stored ? 1 : 0));
        // Competitions are the top level of the tree, so each stored one adds exactly one node
        // there.
        EXPECT_EQ(tree()->topLevelItemCount(), nodesBefore + (c.stored ? 1 : 0));
    }
    ui.clear();
    // Only the last case was stored, so the highest id is its record.
    const qint64 id = count(QStringLiteral("SELECT max(wettkampfID) FROM wettkampf"));
    EXPECT_EQ(rows(QStringLiteral("SELECT description, AuszeichnungMehrfach FROM wettkampf WHERE wettkampfID = %1").arg(id)),
              QStringList{U("Fête d'été|2")});
    QTreeWidgetItem* added = node(Wett, id);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(mainwindow::selectedItem(tree()), added);
    EXPECT_EQ(added->text(0), U("Fête d'été"));

    // Renaming changes the node's text only.
    onDialog<frmWettkampf>([](frmWettkampf& f) {
        EXPECT_EQ(f.windowTitle(), U("Concours - [Fête]"));
        f.txtDescription->setText(QStringLiteral("Grand tir"));
        EXPECT_TRUE(exitOrCancel(f));
    });
    // The edit command works on the selected node, and adding a competition has moved the
    // selection to the new one.
    select(Wett, 1);
    window->action(QStringLiteral("mnuBarEdit"))->trigger();
    EXPECT_EQ(node(Wett, 1)->text(0), QStringLiteral("Grand tir"));
    EXPECT_EQ(rows(QStringLiteral("SELECT description FROM wettkampf WHERE wettkampfID = 1")), QStringList{"Grand tir"});
}

// Every rule in its order; the prize-table rule only when every other rule passes.
TEST_F(CompetitionEditorTest, EvaluationRules)
{
    using Fill = std::function<void(frmSubWettkampf&)>;
    // Unticking the box also changes the percentages, to 0, 0 and 65. It therefore comes after
    // fillValid() and leaves values that pass the range rules.
    const auto withoutFactor = [](frmSubWettkampf& f) { f.chkAuszahlung->setChecked(false); };
    struct Case {
        const char* name;
        Fill fill;
        QStringList lines; // none: saved
    };
    // Each case starts from a new editor. Its percentages are already valid, so the first two
    // cases report only the fields that open empty: the profile or stake type, the sponsor, the
    // table and the order.
    const std::vector<Case> cases = {
        {"only a profile", [](frmSubWettkampf& f) { pick(f.cboAuswertung, 3); }, {kNoStake, kSponsor, kNoTable, kNoOrder}},
        {"only a stake type", [](frmSubWettkampf& f) { pick(f.cboDoppel, 1); }, {kNoProfile, kSponsor, kNoTable, kNoOrder}},
        {"percentages and rank limit",
         [](frmSubWettkampf& f) {
             // An empty percentage is not taken as 0 and "1 0" is not read as 10: each counts as
             // not numeric. The messages follow the order of the rules, with the rank limit last.
             fillValid(f);
             f.txtFaktorAnw->setText(QStringLiteral("x"));
             f.txtMinRang->setText(QString());
             f.txtAuszMin->setText(QStringLiteral("1 0"));
             f.txtRangliste->setText(QStringLiteral("dix"));
         },
         {kFactor, kMinRank, kMinPay, kRankList}},
        {"a negative sponsor and percentages outside 0 to 100",
         [](frmSubWettkampf& f) {
             // All four are numbers, so the range messages appear instead of the numeric ones.
             // 100.5 shows that the upper limit is checked with its decimals and not rounded down
             // to 100.
             fillValid(f);
             f.txtSponsor->setText(QStringLiteral("-20"));
             f.txtFaktorAnw->setText(QStringLiteral("150"));
             f.txtMinRang->setText(QStringLiteral("-1"));
             f.txtAuszMin->setText(QStringLiteral("100.5"));
         },
         {kSponsorNegative, kFactorRange, kMinRankRange, kMinPayRange}},
        {"percentages at 0 and 100",
         [](frmSubWettkampf& f) {
             // Both ends of the range are allowed.
             fillValid(f);
             f.txtFaktorAnw->setText(QStringLiteral("100"));
             f.txtMinRang->setText(QStringLiteral("0"));
         },
         {}},
        {"rank limit beyond a whole number",
         [](frmSubWettkampf& f) {
             // 1e12 does read as a number, but it is far above 2147483647, the largest 32-bit
             // integer, and gets the same message as plain text.
             fillValid(f);
             f.txtRangliste->setText(QStringLiteral("1e12"));
         },
         {kRankList}},
        {"age amounts, groups", [](frmSubWettkampf& f) { fillValid(f); pick(f.cboDoppel, 2); pick(f.cboAuswertung, 1); },
         {kAgeStake}},
        {"age amounts, sections", [](frmSubWettkampf& f) { fillValid(f); pick(f.cboDoppel, 2); pick(f.cboAuswertung, 4); },
         {kAgeStake}},
        {"age amounts, multi-column", [](frmSubWettkampf& f) { fillValid(f); pick(f.cboDoppel, 2); pick(f.cboAuswertung, 2); },
         {}},
        {"age amounts, individual", [](frmSubWettkampf& f) { fillValid(f); pick(f.cboDoppel, 2); }, {}},
        {"no age amounts, groups", [](frmSubWettkampf& f) { fillValid(f); pick(f.cboAuswertung, 1); }, {}},
        {"no age amounts, sections", [](frmSubWettkampf& f) { fillValid(f); pick(f.cboAuswertung, 4); }, {}},
        {"points with the factor", [](frmSubWettkampf& f) { fillValid(f); pick(f.cboVerteil, 2); }, {kPointsWithFactor}},
        {"age table with the factor", [](frmSubWettkampf& f) { fillValid(f); pick(f.cboVerteil, 4); }, {kPointsWithFactor}},
        {"ranks without the factor", [&](frmSubWettkampf& f) { fillValid(f); withoutFactor(f); }, {kRanksWithoutFactor}},
        {"categories without the factor",
         [&](frmSubWettkampf& f) {
             // Table 3 pays by category but not by points, so with the factor off it is refused
             // just like the plain table.
             fillValid(f);
             withoutFactor(f);
             pick(f.cboVerteil, 3);
         },
         {kRanksWithoutFactor}},
        {"points without the factor",
         [&](frmSubWettkampf& f) {
             // Table 2 passes here and is refused with the factor on. The age table 4 is refused
             // with the factor as well, although its points column is 0: the age column alone is
             // enough.
             fillValid(f);
             withoutFactor(f);
             pick(f.cboVerteil, 2);
         },
         {}},
        {"categories with the factor", [](frmSubWettkampf& f) { fillValid(f); pick(f.cboVerteil, 3); pick(f.cboAuswertung, 4); },
         {}},
        {"an empty sponsor hides the table rule",
         [](frmSubWettkampf& f) {
             // Table 2 with the factor on would break the table rule, but only the missing sponsor
             // is reported. The table message would appear once the sponsor is filled in.
             fillValid(f);
             pick(f.cboVerteil, 2);
             f.txtSponsor->setText(QString());
         },
         {kSponsor}},
        {"an age rule hides the table rule",
         [](frmSubWettkampf& f) {
             // Two rules are broken: age amounts with a section profile, and a points table with
             // the factor. The first keeps the second from being reported.
             fillValid(f);
             pick(f.cboVerteil, 2);
             pick(f.cboDoppel, 2);
             pick(f.cboAuswertung, 4);
         },
         {kAgeStake}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        // Selected anew in each round, because a saved evaluation becomes the selected node. Using
        // competition 2 leaves the evaluations of the first untouched.
        select(Wett, 2);
        // Saved evaluations stay in the table for the following rounds, so the count is taken
        // afresh each time.
        const qint64 before = count(QStringLiteral("SELECT count(*) FROM subwettkampf"));
        onDialog<frmSubWettkampf>([&](frmSubWettkampf& f) {
            EXPECT_EQ(f.windowTitle(), U("Evaluation de concours - [Défaut]"));
            c.fill(f);
            EXPECT_EQ(exitOrCancel(f), c.lines.isEmpty());
        });
        window->action(QStringLiteral("mnuBarWettAuswAdd"))->trigger();
        EXPECT_EQ(ui.messageTexts(), c.lines.isEmpty() ? QStringList{} : QStringList{lines(c.lines)});
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM subwettkampf")), before + (c.lines.isEmpty() ? 1 : 0));
    }
    ui.clear();
}

// What a new evaluation stores, and where its node goes: under the competition of the selected
// evaluation node. A blank one is not stored.
TEST_F(CompetitionEditorTest, NewEvaluationStoresAndAddsItsNode)
{
    // An evaluation is selected here, not a competition, so the command has to go up to the parent
    // to find where the new record belongs.
    select(SWet, 2);
    onDialog<frmSubWettkampf>([](frmSubWettkampf& f) { EXPECT_TRUE(exitOrCancel(f)); });
    window->action(QStringLiteral("mnuBarWettAuswAdd"))->trigger();
    // Still the three evaluations from the set-up: an untouched editor closes normally, without a
    // message and without a record.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM subwettkampf")), 3);

    select(SWet, 2);
    onDialog<frmSubWettkampf>([](frmSubWettkampf& f) {
        fillValid(f);
        f.txtSponsor->setText(QStringLiteral("12.5"));
        f.chkMunition->setChecked(true);
        f.chkAddition->setChecked(true);
        f.chkAbrdru->setChecked(false);
        EXPECT_TRUE(exitOrCancel(f));
    });
    window->action(QStringLiteral("mnuBarWettAuswAdd"))->trigger();
    const qint64 id = count(QStringLiteral("SELECT max(subwettID) FROM subwettkampf"));
    // The box for munition gives -1, the one for abrplot 0 and the one for zaehlen -1. The 0 in
    // wettlink means that no receiver was chosen; 100, 75 and 0 are the untouched values of the
    // factor mode, and 3 is the order from fillValid().
    EXPECT_EQ(rows(QStringLiteral("SELECT wettkampfid, auswID, bargabenid, doppelID, munition, sponsor, anwendf, proanw, "
                                  "prorang, prodoppel, wettlink, reihe, rangliste, plotten, abrplot, zaehlen "
                                  "FROM subwettkampf WHERE subwettID = %1")
                       .arg(id)),
              QStringList{QStringLiteral("1|3|1|1|-1|12.5|-1|100|75|0|0|3|99999|-1|0|-1")});
    QTreeWidgetItem* added = node(SWet, id);
    ASSERT_NE(added, nullptr);
    // The new node stands beside the selected evaluation, not below it.
    EXPECT_EQ(added->parent(), node(Wett, 1));
    EXPECT_EQ(added->text(0), QStringLiteral("Individuel"));
    EXPECT_EQ(mainwindow::selectedItem(tree()), added);
}

// The two modes of accounting: the values each sets, which frame is usable, and the box that stays
// usable in both; a stored record's values win over the box's.
TEST_F(CompetitionEditorTest, AccountingModeSetsValuesAndFrames)
{
    // The box and the three percentages it controls, as the editor should show them at one moment.
    struct State {
        bool box;
        const char* faktor;
        const char* minRang;
        const char* auszMin;
    };
    const auto expectState = [](frmSubWettkampf& f, const State& s) {
        EXPECT_EQ(f.chkAuszahlung->isChecked(), s.box);
        EXPECT_EQ(f.txtFaktorAnw->text(), U(s.faktor));
        EXPECT_EQ(f.txtMinRang->text(), U(s.minRang));
        EXPECT_EQ(f.txtAuszMin->text(), U(s.auszMin));
        // The box is passed along because it stays usable in both modes, even while the rest of
        // its frame is switched off.
        EXPECT_EQ(frmSubWettkampf::frameEnabled(f.fraFaktor, f.chkAuszahlung), s.box);
        // Demands that the field is enabled exactly when the box is ticked.
        EXPECT_FALSE(f.txtFaktorAnw->isEnabled() != s.box);
        EXPECT_EQ(frmSubWettkampf::frameEnabled(f.fraLimite), !s.box);
        EXPECT_TRUE(f.chkAuszahlung->isEnabled());
    };
    select(Wett, 1);
    onDialog<frmSubWettkampf>([&](frmSubWettkampf& f) {
        expectState(f, {true, "100", "75", "0"});
        // A receiver is chosen first, so that the check after the click proves that changing the
        // mode clears it.
        pick(f.cboUeberweis, 1);
        f.chkAuszahlung->click();
        expectState(f, {false, "0", "0", "65"});
        EXPECT_EQ(f.cboUeberweis->currentText(), U("(Pas défini)"));
        // The second click brings back the values the editor opened with, not the 0, 0 and 65 of
        // the other mode.
        f.chkAuszahlung->click();
        expectState(f, {true, "100", "75", "0"});
        f.cmdVerwerfen->click();
    });
    window->action(QStringLiteral("mnuBarWettAuswAdd"))->trigger();

    // Evaluation 2 was stored without the factor, 40 % and its rest passed to evaluation 1.
    select(SWet, 2);
    onDialog<frmSubWettkampf>([&](frmSubWettkampf& f) {
        // The 40 comes from the record. Unticking the box would have set 65, so loading must not
        // let the box's own values overwrite the stored ones.
        expectState(f, {false, "0", "0", "40"});
        EXPECT_EQ(f.cboUeberweis->currentText(), QStringLiteral("Individuel"));
        EXPECT_EQ(f.windowTitle(), U("Evaluation de concours - [Colonnes]"));
        f.cmdVerwerfen->click();
    });
    window->action(QStringLiteral("mnuBarEdit"))->trigger();
}

// The receivers of the rest: the other evaluations of the same competition, never the evaluation
// itself; a new evaluation is offered all of them.
TEST_F(CompetitionEditorTest, RestReceiversLeaveOutTheEvaluationItself)
{
    const QStringList all = {U("(Pas défini)"), QStringLiteral("Individuel"), QStringLiteral("Colonnes")};
    // Evaluation 1 is the one being edited, so only evaluation 2 of the same competition is left
    // to choose.
    select(SWet, 1);
    onDialog<frmSubWettkampf>([](frmSubWettkampf& f) {
        EXPECT_EQ(items(f.cboUeberweis), (QStringList{U("(Pas défini)"), QStringLiteral("Colonnes")}));
        f.cmdVerwerfen->click();
    });
    window->action(QStringLiteral("mnuBarEdit"))->trigger();
    // The selection has not changed, but a new evaluation has no record of its own yet, so there
    // is nothing to leave out.
    onDialog<frmSubWettkampf>([&](frmSubWettkampf& f) {
        EXPECT_EQ(items(f.cboUeberweis), all);
        f.cmdVerwerfen->click();
    });
    window->action(QStringLiteral("mnuBarWettAuswAdd"))->trigger();
    select(Wett, 2);
    onDialog<frmSubWettkampf>([](frmSubWettkampf& f) {
        // Evaluation 3 is the only one in competition 2; those of the first competition are not
        // offered.
        EXPECT_EQ(items(f.cboUeberweis), (QStringList{U("(Pas défini)"), QStringLiteral("Sections")}));
        f.cmdVerwerfen->click();
    });
    window->action(QStringLiteral("mnuBarWettAuswAdd"))->trigger();
}

// A sponsor typed without decimals is the same amount; a section ranking prints no rank limit.
TEST_F(CompetitionEditorTest, SponsorAsShownAndRankLimitBySectionRanking)
{
    select(SWet, 1);
    // Counts the writes to the database, so that a save without a real change can be noticed.
    const qint64 before = changes();
    onDialog<frmSubWettkampf>([](frmSubWettkampf& f) {
        EXPECT_EQ(f.txtSponsor->text(), QStringLiteral("5.00"));
        EXPECT_TRUE(f.txtRangliste->isEnabled());
        // The record holds 5 and the field shows 5.00. The amounts are compared, not the texts, so
        // closing writes nothing.
        f.txtSponsor->setText(QStringLiteral("5"));
        EXPECT_TRUE(exitOrCancel(f));
    });
    window->action(QStringLiteral("mnuBarEdit"))->trigger();
    EXPECT_EQ(changes(), before);
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    // Choosing another profile renames the node only.
    onDialog<frmSubWettkampf>([](frmSubWettkampf& f) {
        // Profile 4 is the section ranking and profile 2 is not. Going there, back and there again
        // shows that the rank limit follows the present choice both ways, while the plot box stays
        // usable.
        pick(f.cboAuswertung, 4);
        EXPECT_FALSE(f.txtRangliste->isEnabled());
        EXPECT_TRUE(f.chkplotten->isEnabled());
        pick(f.cboAuswertung, 2);
        EXPECT_TRUE(f.txtRangliste->isEnabled());
        pick(f.cboAuswertung, 4);
        EXPECT_TRUE(exitOrCancel(f));
    });
    window->action(QStringLiteral("mnuBarEdit"))->trigger();
    EXPECT_EQ(node(SWet, 1)->text(0), QStringLiteral("Sections"));
    // The profile changed from 3 to 4 and the sponsor kept its value through both edits.
    EXPECT_EQ(rows(QStringLiteral("SELECT auswID, sponsor FROM subwettkampf WHERE subwettID = 1")), QStringList{"4|5"});
    // Opened again on its section ranking, the rank limit is off.
    onDialog<frmSubWettkampf>([](frmSubWettkampf& f) {
        // The state has to be set when the record is loaded, too, and not only when the user
        // changes the profile.
        EXPECT_FALSE(f.txtRangliste->isEnabled());
        f.cmdVerwerfen->click();
    });
    window->action(QStringLiteral("mnuBarEdit"))->trigger();
}

// F5 evaluates the competition of the selected node: the competition itself or the one above the
// selected evaluation.
TEST_F(CompetitionEditorTest, EvaluateRunsOnTheSelectedCompetition)
{
    settings::set(setting::Ablageverzeichnis, testenv::freshDir(QStringLiteral("base")));
    // Removes the only evaluation of competition 2 straight from the database, so that the run
    // finds none.
    gConnection->execute(QStringLiteral("DELETE FROM subwettkampf WHERE wettkampfid = 2"));
    select(Wett, 2);
    // Brings the menu up to date with the new selection. This has to come before the trigger,
    // because a disabled QAction ignores trigger().
    MenuStateZahlung();
    EXPECT_TRUE(enabled("mnuBarAuswerten"));
    ui.answer(ui::Answer::OK);
    window->action(QStringLiteral("mnuBarAuswerten"))->trigger();
    EXPECT_EQ(ui.messageTexts(), QStringList{U("Pas de profiles d'évaluation de concours disponibles!")});

    ui.clear();
    // The selected node is evaluation 2, but the run covers its whole competition and therefore
    // starts with evaluation 1, whose profile is the one reported.
    select(SWet, 2);
    MenuStateZahlung();
    ui.answer(ui::Answer::OK);
    window->action(QStringLiteral("mnuBarAuswerten"))->trigger();
    // Its first evaluation's profile has no exercises.
    EXPECT_EQ(ui.messageTexts(), QStringList{U("L'évaluation ne détient pas de profils de programme de tir!")});
    // A run that stops at a message must not leave the grouped mode switched on.
    EXPECT_FALSE(gruppiertMode);
}
