/*
 * Drives the ranking dialog frmRangeditor through its real menu command and checks its boxes, its
 * refusals and the rangprofil rows it leaves. In each test a tree node is selected first, then
 * onDialog registers the handler, and only then does mnuAuswertungRang_Click open the dialog that
 * the handler operates. A handler registered after the click would come too late. The last test
 * carries a saved rule on into an EvaluationRun and reads the resulting order from rangierung.
 */
#include "AuswertungFixture.h"

#include "evaluation/EvaluationRun.h"
#include "evaluation/RankingCriteria.h"
#include "records/clsRang.h"

#include <QComboBox>
#include <QPushButton>

namespace {

using RangTest = AuswertungTest;

// Index i counts from 0, but the messages count priorities from 2: box 0 is "2ème priorité" and
// box 3 is "5ème priorité". A text missing from the list gives findText -1, which clears the
// selection instead of failing, so spell criteria exactly.
void chooseCriterion(frmRangeditor& f, int i, const QString& text)
{
    f.cboRangliste[size_t(i)]->setCurrentIndex(f.cboRangliste[size_t(i)]->findText(text));
}

// Keeps the list order, so comparing the result checks the sorting as well as the contents.
QStringList entries(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// The window side of a run, recorded.
class Host : public evaluation::RunHost {
public:
    void clearProtocol() override {}
    void addProtocolLine(const QString&) override {}
    void showEvaluationPage() override {}
    int profileNodeCount() const override { return 1; }
    void setHourglass() override {}
};

} // namespace

// A new row: "(Pas défini)" everywhere, every other box empty and disabled, also for type 4.
TEST_F(RangTest, NewRowDefaultsAndListsByType)
{
    // Each type gets its own profile, so the row count at the end of a pass is not touched by the
    // earlier passes.
    for (int type : {2, 4, 0}) {
        SCOPED_TRACE(type);
        const qint64 p = addProfile(QStringLiteral("Type %1").arg(type), type);
        reload();
        selectNode(mainwindow::keys::Ausw, p);
        onDialog<frmRangeditor>([&](frmRangeditor& f) {
            EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Définition du classement - [Type %1]").arg(type));
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(entries(f.cboRangliste[i]), evaluation::criterionList(type));
                EXPECT_EQ(f.cboRangliste[i]->currentText(), QStringLiteral("(Pas défini)"));
                for (QComboBox* c : {f.cboProgramm[i], f.cboTeil[i], f.cboGrp[i]}) {
                    EXPECT_EQ(c->currentIndex(), -1);
                    EXPECT_FALSE(c->isEnabled());
                }
            }
            // Accepting with every exercise box empty is allowed here, because "(Pas défini)" asks
            // for no exercise.
            f.cmdUebernehmen->click();
            EXPECT_TRUE(f.closed());
        });
        mnuAuswertungRang_Click();
        // Untouched defaults create no row.
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM rangprofil WHERE auswID = %1").arg(p)), QStringList{"0"});
        // The command must have taken its profile from the selected node, not from one used in an
        // earlier pass.
        EXPECT_EQ(currentAuswID, p);
    }
}

// The boxes follow the kind of the criterion; passages follow the exercise.
TEST_F(RangTest, BoxesFollowTheCriterion)
{
    // A second exercise with a passage of its own is needed to see the passage list change with
    // the exercise.
    const qint64 other = addExercise(QStringLiteral("Autre tir"));
    const qint64 grp = addProfile(QStringLiteral("Groupes"), 0);
    reload();
    selectNode(mainwindow::keys::Ausw, 1);
    onDialog<frmRangeditor>([&](frmRangeditor& f) {
        QStringList exercises = entries(f.cboProgramm[0]);
        // The exercise added last comes first, so the list is not in id order. That is why
        // exercises are picked below with chooseId and not by position.
        EXPECT_EQ(exercises, (QStringList{"Autre tir (Date de tir: 04.05.2025)",
                                          "Tir en campagne 300 m (Date de tir: 01.01.2025)"}));
        chooseCriterion(f, 0, QStringLiteral("Meilleur tir"));
        EXPECT_TRUE(f.cboProgramm[0]->isEnabled() && f.cboTeil[0]->isEnabled());
        EXPECT_FALSE(f.cboGrp[0]->isEnabled());
        chooseId(f.cboProgramm[0], 1);
        EXPECT_EQ(entries(f.cboTeil[0]),
                  (QStringList{QString::fromUtf8("Tir en campagne 300 m/Coup par coup"),
                               QString::fromUtf8("Tir en campagne 300 m/Feu de série"),
                               QString::fromUtf8("Tir en campagne 300 m/Feu de vitesse")}));
        // Filling the passage list selects nothing. A passage is optional: the last test saves
        // "Meilleur tir" without one and finds NULL in subID1.
        EXPECT_EQ(f.cboTeil[0]->currentIndex(), -1);
        f.cboTeil[0]->setCurrentIndex(1);
        // Both criteria use an exercise and a passage, so switching between them must keep what
        // was chosen.
        chooseCriterion(f, 0, QString::fromUtf8("Meilleur résultat"));
        EXPECT_EQ(f.cboProgramm[0]->currentData().toLongLong(), 1);
        EXPECT_EQ(f.cboTeil[0]->currentIndex(), 1);
        // Passage index 1 belonged to the former exercise. The list is refilled and the selection
        // dropped, otherwise the rule could name a passage of another exercise.
        chooseId(f.cboProgramm[0], other);
        EXPECT_EQ(entries(f.cboTeil[0]), QStringList{"Autre tir/Passe"});
        EXPECT_EQ(f.cboTeil[0]->currentIndex(), -1);
        // This criterion takes an exercise but no passage. The exercise box stays enabled, yet its
        // choice is cleared along with the passage.
        chooseCriterion(f, 0, QStringLiteral("Meilleur coup de bas"));
        EXPECT_EQ(f.cboProgramm[0]->currentIndex(), -1);
        EXPECT_TRUE(f.cboProgramm[0]->isEnabled());
        EXPECT_EQ(f.cboTeil[0]->currentIndex(), -1);
        EXPECT_FALSE(f.cboTeil[0]->isEnabled());
        chooseCriterion(f, 0, QString::fromUtf8("Catégorie d'âge"));
        EXPECT_FALSE(f.cboProgramm[0]->isEnabled());
        f.cmdVerwerfen->click();
    });
    mnuAuswertungRang_Click();
    // Group rankings of type 0 never get a group structure.
    selectNode(mainwindow::keys::Ausw, grp);
    onDialog<frmRangeditor>([&](frmRangeditor& f) {
        chooseCriterion(f, 0, QStringLiteral("Meilleurs coups de bas"));
        EXPECT_FALSE(f.cboGrp[0]->isEnabled());
        chooseId(f.cboProgramm[0], 1);
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuAuswertungRang_Click();
    // Box 0 is stored in the columns ending in 1. Once one criterion is set a row is written, and
    // the untouched second box goes in as its text "(Pas défini)", not as NULL.
    EXPECT_EQ(rows(QStringLiteral("SELECT typ1, parent1, subID1, strukturgrp1 IS NULL, typ2 FROM rangprofil "
                                  "WHERE auswID = %1").arg(grp)),
              QStringList{"Meilleurs coups de bas|1|NULL|1|(Pas défini)"});
}

// Missing exercises in priority order, then missing group structures; nothing is saved.
TEST_F(RangTest, ValidationLinesInOrder)
{
    // Type 4 is the contrast to the type 0 profile above: here a group criterion also demands a
    // group structure.
    const qint64 g = addProfile(QStringLiteral("Colonnes de groupes"), 4);
    attach(g, 1);
    reload();
    const struct {
        const char* name;
        qint64 profile;
        std::function<void(frmRangeditor&)> fill;
        QStringList lines;
    } cases[] = {
        {"3rd and 5th", 1,
         [](frmRangeditor& f) {
             // Boxes 1 and 3 are set without an exercise, so the 3rd and 5th priorities are
             // reported while the undefined ones between them stay silent.
             chooseCriterion(f, 1, QStringLiteral("Meilleur coup de bas"));
             chooseCriterion(f, 3, QStringLiteral("Meilleur tir"));
         },
         {QString::fromUtf8("3ème priorité pas d'exercice sélectionné!"),
          QString::fromUtf8("5ème priorité pas d'exercice sélectionné!")}},
        {"group structure", g,
         [](frmRangeditor& f) {
             chooseCriterion(f, 0, QStringLiteral("Meilleurs coups de bas"));
             chooseId(f.cboProgramm[0], 1);
         },
         {QString::fromUtf8("2ème priorité pas de structure de groupe sélectionnée!")}},
        {"exercise first", g,
         [](frmRangeditor& f) { chooseCriterion(f, 0, QStringLiteral("Meilleurs coups de bas")); },
         {QString::fromUtf8("2ème priorité pas d'exercice sélectionné!"),
          QString::fromUtf8("2ème priorité pas de structure de groupe sélectionnée!")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's messages and beeps, since the checks below count from zero.
        ui.clear();
        const QStringList before = rows(QStringLiteral("SELECT * FROM rangprofil"));
        selectNode(mainwindow::keys::Ausw, c.profile);
        onDialog<frmRangeditor>([&](frmRangeditor& f) {
            c.fill(f);
            f.cmdUebernehmen->click();
            // A refusal keeps the dialog open, so the handler has to leave through cmdVerwerfen,
            // which must not save either.
            EXPECT_FALSE(f.closed());
            f.cmdVerwerfen->click();
        });
        // The answer is queued before the command because the box appears while the command is
        // still running.
        ui.answer(ui::Answer::OK);
        mnuAuswertungRang_Click();
        // All faults arrive in a single box, each line closed by CR LF, the last one too. Hence
        // one text and one beep even for two faults.
        EXPECT_EQ(ui.messageTexts(), QStringList{c.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")});
        EXPECT_EQ(ui.beeps(), 1);
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM rangprofil")), before);
    }
}

// A rule saved through the dialog, from an exercise node, ranks the next run: equal results,
// the better best shot first.
TEST_F(RangTest, ASavedRuleRanksARun)
{
    gConnection->execute(QStringLiteral("INSERT INTO sektion (sektionID, description) VALUES (1, 'Société')"));
    const qint64 gewehr = gConnection->scalar(QStringLiteral("SELECT min(gewehrID) FROM gewehr")).toInt();
    const qint64 passe = gConnection->scalar(QStringLiteral("SELECT min(subID) FROM subprogramme WHERE progID = 1")).toInt();
    // Both shooters total 4 points, Aebi with 4 + 0 and Brunner with 2 + 2, so only the best shot,
    // 4 against 2, can separate them.
    for (const auto& [name, a, b] : {std::tuple{"Aebi", 4, 0}, std::tuple{"Brunner", 2, 2}}) {
        gConnection->execute(QStringLiteral("INSERT INTO schuetzen (namen, vorname, alterskatid, gewehrID, sektionID, geb, mann) "
                                            "VALUES (?, 'X', 3, ?, 1, '1980-05-17 00:00:00', -1)"),
                             {QString::fromLatin1(name), gewehr});
        // The highest UserID is the shooter just inserted, and both shots are booked on that id.
        const qint64 user = gConnection->scalar(QStringLiteral("SELECT max(UserID) FROM schuetzen")).toInt();
        for (int v : {a, b})
            gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, punkte) "
                                                "VALUES (?, 1, ?, ?, ?)"),
                                 {user, passe, gewehr, v});
    }
    // The rule is edited from an exercise node this time. The title shows the exercise's name,
    // while the row is expected under auswID 1.
    selectNode(mainwindow::keys::Suba, 1);
    onDialog<frmRangeditor>([&](frmRangeditor& f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Définition du classement - [Tir en campagne 300 m]"));
        chooseCriterion(f, 0, QStringLiteral("Meilleur tir"));
        chooseId(f.cboProgramm[0], 1);
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuAuswertungRang_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT typ1, parent1, subID1 IS NULL FROM rangprofil WHERE auswID = 1")),
              QStringList{"Meilleur tir|1|1"});

    evaluation::AuswertungContext ctx;
    Host host;
    evaluation::EvaluationRun run(*gConnection, ctx, host);
    // ASSERT stops the test when the run fails, as rangierung would then hold nothing worth
    // comparing.
    ASSERT_TRUE(run.run(1, 2, false));
    // The saved criterion of box 0 shows up in sort2: 4 for Aebi and 2 for Brunner. With resultat
    // equal at 4, the higher sort2 takes rank 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT s.namen, r.resultat, r.sort2, r.rang FROM rangierung r INNER JOIN schuetzen s "
                                  "ON s.UserID = r.UserID ORDER BY r.rang")),
              (QStringList{"Aebi|4|4|1", "Brunner|4|2|2"}));
}
