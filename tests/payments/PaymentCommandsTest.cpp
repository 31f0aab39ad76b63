// The commands of the payments tree: delete per node kind, the two checks over all results, the
// grouped competition evaluation, and how menu, double-click and editors meet.
#include "PaymentsFixture.h"

#include "app/SettingsKeys.h"
#include "mainwindow/TreeHandling.h"
#include "payments/clsBargabenDetail.h"
#include "payments/clsDoppel.h"
#include "payments/clsEinsatz.h"
#include "payments/clsPunktweise.h"
#include "payments/clsWettkampf.h"
#include "platform/settings/Settings.h"

#include "mainwindow/ImageLists.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

using mainwindow::keys::Barg;
using mainwindow::keys::Dopp;
using mainwindow::keys::Eins;
using mainwindow::keys::SBar;
using mainwindow::keys::SPun;
using mainwindow::keys::SWet;
using mainwindow::keys::Wett;

namespace {

using testenv::U;

const QString kLinkedCompetition = U("Suppression impossible! Des liens existent dans les évaluations de concours!");
const QString kLinkedExercise = U("Suppression impossible! Des liens existent dans les programmes de tir!");

// Two stake types (1 with two amounts), a rank table (1, two rank prizes), a point table (2, one
// point prize), a competition (1) with two evaluations, the second passing its rest to the first.
class PaymentCommandsTest : public PaymentsTest {
protected:
    void SetUp() override
    {
        PaymentsTest::SetUp();
        for (const char* sql : {
                 "INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double de base', 10), (2, 'Point double', 5)",
                 "INSERT INTO doppelgeld (geldid, doppelid, alterid, betrag) VALUES (1, 1, 2, 6), (2, 1, 3, 8), (3, 2, 3, 4)",
                 "INSERT INTO bargaben (bargabenID, description, punktweise) VALUES (1, 'Rang', 0), (2, 'Points', -1)",
                 "INSERT INTO subbargaben (subbargabenID, bargabenID, kategorieID, rang, preisgeld) VALUES "
                 "(1, 1, 0, 1, 50), (2, 1, 0, 2, 30)",
                 "INSERT INTO subpunktweise (punktwID, bargabenID, punkte, bis, gewehrID, preis) VALUES (1, 2, 80, 100, 1, 5)",
                 "INSERT INTO auswertung (auswID, description, report) VALUES (1, 'Individuel', 2), (2, 'Sections', 3)",
                 "INSERT INTO wettkampf (wettkampfID, description) VALUES (1, 'Fête')",
                 "INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, doppelID, wettlink) VALUES "
                 "(1, 1, 1, 1, 1, 0), (2, 1, 1, 1, 1, 1)",
             })
            gConnection->execute(QString::fromUtf8(sql));
        reload();
    }
    QStringList snapshot() const
    {
        QStringList out;
        for (const char* t : {"doppel", "doppelgeld", "bargaben", "subbargaben", "subpunktweise", "wettkampf", "subwettkampf"})
            out << rows(QStringLiteral("SELECT * FROM ") + QLatin1String(t));
        return out;
    }
    void deleteSelected(const QString& prefix, qint64 id)
    {
        select(prefix, id);
        mnuBarDel_Click();
    }
};

} // namespace

// What each kind refuses, asks and removes; a refusal or a No leaves database and tree alone.
TEST_F(PaymentCommandsTest, DeletePerKind)
{
    const QStringList before = snapshot();
    const QStringList tree = nodes();
    // Refusals: a stake type an evaluation names; an evaluation another passes its rest to; a
    // prize table named by an evaluation and by an exercise (both lines in one box).
    gConnection->execute(QStringLiteral("INSERT INTO uebungen (description, vTabelle) VALUES ('Ex', 1)"));
    struct Refusal {
        QString prefix;
        qint64 id;
        QString text;
    };
    for (const Refusal& r : {Refusal{Eins, 1, kLinkedCompetition}, Refusal{SWet, 1, kLinkedCompetition},
                             Refusal{Barg, 1, kLinkedCompetition + "\r\n" + kLinkedExercise + "\r\n"}}) {
        SCOPED_TRACE((r.prefix + QString::number(r.id)).toStdString());
        ui.clear();
        ui.answer(ui::Answer::OK);
        deleteSelected(r.prefix, r.id);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_TRUE(ui.messages()[0].text.startsWith(kLinkedCompetition));
        EXPECT_EQ(ui.messages()[0].text.trimmed(), r.text.trimmed());
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Information);
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(nodes(), tree);

    // No keeps a prize table and a competition.
    gConnection->execute(QStringLiteral("DELETE FROM uebungen"));
    gConnection->execute(QStringLiteral("UPDATE subwettkampf SET bargabenid = 0"));
    const QStringList unlinked = snapshot();
    for (const auto& [prefix, question] :
         {std::pair{Barg, U("Le tableau de distribution sera entièrement supprimé!\r\nSupprimer quand-même?")},
          std::pair{Wett, U("Tout le concours sera supprimé!\r\nSupprimer quand-même?")}}) {
        ui.clear();
        ui.answer(ui::Answer::No);
        deleteSelected(prefix, 1);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, question);
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Question);
        EXPECT_EQ(ui.messages()[0].buttons, ui::Buttons::YesNo);
    }
    EXPECT_EQ(snapshot(), unlinked);
    EXPECT_EQ(nodes(), tree);

    // Yes, or no question at all: the row, its children and its node go.
    ui.clear();
    ui.answer(ui::Answer::Yes);
    deleteSelected(Barg, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM subbargaben")), 0);
    EXPECT_EQ(node(Barg, 1), nullptr);
    deleteSelected(Dopp, 3);
    deleteSelected(SPun, 1);
    deleteSelected(SWet, 2);
    gConnection->execute(QStringLiteral("UPDATE subwettkampf SET doppelID = 2"));
    deleteSelected(Eins, 1); // no evaluation names it any more: it goes with its amounts, unasked
    ui.answer(ui::Answer::Yes);
    deleteSelected(Wett, 1);
    EXPECT_EQ(ui.pendingAnswers(), 0);
    EXPECT_EQ(snapshot(), QStringList({"2|Point double|5", "2|Points|0|-1|0|0"}));
    const QStringList left = nodes();
    EXPECT_EQ(left, QStringList({"Eins2 Point double", "Barg2 Points"}));
    reload();
    EXPECT_EQ(nodes(), left);
}

// A prize table goes with all its entries, whatever its mode; a competition with its evaluations.
TEST_F(PaymentCommandsTest, DeletingATableRemovesEveryEntryInOneTransaction)
{
    // An old table whose mode changed while it had rank prizes keeps both kinds of entries.
    gConnection->execute(QStringLiteral("INSERT INTO subbargaben (bargabenID, rang, preisgeld) VALUES (2, 1, 10)"));
    ui.answer(ui::Answer::Yes);
    deleteSelected(Barg, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM subbargaben WHERE bargabenID = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM subpunktweise WHERE bargabenID = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bargaben WHERE bargabenID = 2")), 0);

    // A statement that fails leaves the competition and its evaluations as they were, and says so.
    gConnection->execute(QStringLiteral("CREATE TRIGGER stop BEFORE DELETE ON wettkampf BEGIN "
                                        "SELECT RAISE(ABORT, 'gesperrt'); END"));
    const QStringList before = snapshot();
    ui.clear();
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK);
    deleteSelected(Wett, 1);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_NE(node(Wett, 1), nullptr);
    EXPECT_EQ(node(Wett, 1)->childCount(), 2);
}

TEST_F(PaymentCommandsTest, WeaponAndDistinctionChecks)
{
    for (const char* sql : {
             "INSERT INTO sektion (sektionID, description) VALUES (1, 'Tir Sion')",
             "INSERT INTO schuetzen (UserID, namen, vorname, geb, sektionID) VALUES "
             "(1, 'Muster', 'Hans', '1970-03-05 00:00:00', 1), (2, 'Abegg', 'Ida', '1980-12-24 00:00:00', 1), "
             "(3, 'Sans', 'Section', NULL, 9)",
         })
        gConnection->execute(QString::fromUtf8(sql));
    window->lstProtokoll->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("ancienne ligne")}));
    auto protocol = [this] {
        QStringList out;
        for (int i = 0; i < window->lstProtokoll->topLevelItemCount(); ++i)
            out << window->lstProtokoll->topLevelItem(i)->text(0);
        return out;
    };
    // No results at all: nothing found.
    mnuBarCheck_Click();
    EXPECT_EQ(protocol(), QStringList{U("Pas trouvé d'erreur!")});

    // Hans shot with three weapons (one of them twice), Ida with one; a shooter without a section
    // row takes no part.
    for (const char* sql : {
             "INSERT INTO punkte (userID, uebungID, gewehrID, kranz) VALUES (1, 1, 1, -1), (1, 2, 2, -1), (1, 3, 3, -1), "
             "(1, 4, 3, 0), (2, 1, 4, 0), (2, 2, 4, 0), (3, 1, 1, 0), (3, 1, 2, -1)",
         })
        gConnection->execute(QString::fromUtf8(sql));
    mnuBarCheck_Click();
    const QString hans = U("Tireur: Muster Hans (05.03.1970) Tir Sion");
    EXPECT_EQ(protocol(), QStringList({hans + U(" n'a pas tiré avec la même arme!"), hans + U(" n'a pas tiré avec la même arme!")}));
    mnuBarAuszeichnung_Click();
    EXPECT_EQ(protocol(), QStringList{hans + U(" a un souhait de distinction différent!")});
    EXPECT_EQ(window->lstProtokoll->topLevelItem(0)->data(0, mainwindow::ImageRole).toInt(), 25);
    gConnection->execute(QStringLiteral("DELETE FROM punkte WHERE userID = 1"));
    mnuBarAuszeichnung_Click();
    EXPECT_EQ(protocol(), QStringList{U("Pas trouvé d'erreur!")});
    EXPECT_EQ(window->lstProtokoll->topLevelItem(0)->data(0, mainwindow::ImageRole).toInt(), 28);
}

// The add commands reach the editors through the tree's context; Edit and the double-click open
// the selected node's record, competitions and their evaluations included.
TEST_F(PaymentCommandsTest, CommandsMeetTheirEditors)
{
    select(SBar, 2);
    MenuStateZahlung();
    for (const char* name : {"mnuBarEdit", "mnuBarDel", "mnuBarEinsatzAdd", "mnuBargabenAdd", "mnuBarAddDetail",
                             "mnuBarCheck", "mnuBarAuszeichnung", "mnuBarWettAdd"})
        EXPECT_TRUE(enabled(name)) << name;
    for (const char* name : {"mnuBarDoppelAdd", "mnuBarWettAuswAdd", "mnuBarAuswGruppiert"})
        EXPECT_FALSE(enabled(name)) << name;

    // "&Insérer montant à payer" on a point prize adds to its table.
    select(SPun, 1);
    MenuStateZahlung();
    onDialog<frmPunktweise>([](frmPunktweise& f) {
        f.txtPunkte->setText(QStringLiteral("60"));
        f.txtbis->setText(QStringLiteral("79"));
        f.cboWaffe->setCurrentIndex(f.cboWaffe->findData(QVariant(qlonglong(1))));
        f.txtPreis->setText(QStringLiteral("2"));
        EXPECT_TRUE(exitOrCancel(f));
    });
    window->action(QStringLiteral("mnuBarAddDetail"))->trigger();
    EXPECT_EQ(node(Barg, 2)->childCount(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM subpunktweise WHERE bargabenID = 2")), 2);

    // A double-click opens amounts, rank and point prizes; a stake type, table or competition
    // node opens nothing, while the menu's Edit does.
    struct Click {
        QString prefix;
        qint64 id;
        QString dialog; // "" = none
    };
    for (const Click& c : {Click{Dopp, 1, "frmDoppel"}, Click{SBar, 1, "frmSubBargaben"}, Click{SPun, 1, "frmPunktweise"},
                           Click{Eins, 1, ""}, Click{Barg, 1, ""}, Click{Wett, 1, ""}}) {
        SCOPED_TRACE((c.prefix + QString::number(c.id)).toStdString());
        ui.clear();
        select(c.prefix, c.id);
        QString shown;
        ui.onModal([&shown](QDialog& d) {
            shown = d.objectName();
            d.close();
            return int(d.result());
        });
        TreeDblClick(*window, QStringLiteral("treZahlung"));
        EXPECT_EQ(shown, c.dialog);
    }
    ui.clear();
    select(Eins, 1);
    onDialog<frmEinsatz>([](frmEinsatz& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Enjeu - [Double de base]"));
        f.cmdVerwerfen->click();
    });
    window->action(QStringLiteral("mnuBarEdit"))->trigger();

    // Edit on a competition opens its editor.
    select(Wett, 1);
    onDialog<frmWettkampf>([](frmWettkampf& f) {
        EXPECT_EQ(f.windowTitle(), U("Concours - [Fête]"));
        f.cmdVerwerfen->click();
    });
    mnuBarEdit_Click();
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    // The entries reach whatever editors are provided.
    struct Editors : CompetitionEditors {
        std::vector<qint64> opened;
        void editCompetition(qint64 id) override { opened.push_back(id); }
        void editEvaluation(qint64 id) override { opened.push_back(1000 + id); }
    } editors;
    gCompetitionEditors = &editors;
    const std::vector<qint64>& opened = editors.opened;
    MenuStateZahlung();
    EXPECT_TRUE(enabled("mnuBarWettAdd"));
    EXPECT_TRUE(enabled("mnuBarWettAuswAdd"));
    mnuBarEdit_Click();
    select(SWet, 2);
    mnuBarWettAuswAdd_Click();
    mnuBarWettAdd_Click();
    EXPECT_EQ(opened, (std::vector<qint64>{1, 999, -1}));
}

// Around a stand-in for the competition evaluation: earlier reports are archived before Reports
// is emptied, and the grouped mode is off again after a success and after a thrown error.
TEST_F(PaymentCommandsTest, GroupedEvaluationArchivesAndAlwaysClearsTheMode)
{
    const QString base = testenv::freshDir(QStringLiteral("base"));
    settings::set(setting::Ablageverzeichnis, base);
    const QString reports = base + QStringLiteral("/Vantrel Ablage/Reports");
    const QString archiv = base + QStringLiteral("/Vantrel Ablage/Archiv");
    ASSERT_TRUE(QDir().mkpath(reports));
    QFile old(reports + QStringLiteral("/Ancien.html"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("ancien");
    old.close();

    struct Evaluator : CompetitionEvaluator {
        std::vector<std::pair<qint64, bool>> runs;
        bool fail = false;
        void evaluateCompetition(qint64 competition) override
        {
            runs.emplace_back(competition, gruppiertMode);
            if (fail)
                throw std::runtime_error("arrêt");
        }
    } evaluator;
    gCompetitionEvaluator = &evaluator;
    auto& runs = evaluator.runs;
    bool& fail = evaluator.fail;
    // Enabled only while every evaluation of the competition is an individual ranking.
    select(SWet, 1);
    MenuStateZahlung();
    EXPECT_TRUE(enabled("mnuBarAuswGruppiert"));
    gConnection->execute(QStringLiteral("UPDATE subwettkampf SET auswID = 2 WHERE subwettID = 2"));
    MenuStateZahlung();
    EXPECT_FALSE(enabled("mnuBarAuswGruppiert"));
    gConnection->execute(QStringLiteral("UPDATE subwettkampf SET auswID = 1"));

    mnuBarAuswGruppiert_Click();
    EXPECT_EQ(runs, (std::vector<std::pair<qint64, bool>>{{1, true}}));
    EXPECT_FALSE(gruppiertMode);
    EXPECT_TRUE(QDir(reports).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QDir(archiv).entryList(QDir::Files), QStringList{"Ancien.html"});

    fail = true;
    ui.answer(ui::Answer::OK);
    select(Wett, 1);
    mnuBarAuswGruppiert_Click();
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs.back().second);
    EXPECT_FALSE(gruppiertMode);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, U("L'évaluation du concours a échoué: arrêt"));
}
