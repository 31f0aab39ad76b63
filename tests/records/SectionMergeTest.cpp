/*
 * Checks that merging one section into another sums their counts, hands the source's shooters and
 * registrations to the target and removes the source. SetUp writes three sections with known
 * numbers by SQL and then reloads the lists, so the tree items exist before a test selects one.
 * The tests select the source, script the dialog through mergeInto or onDialog, and compare the
 * tables as lines of text. The rounding is checked directly on sections::mergedCounts.
 */
#include "RecordsFixture.h"

#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "records/frmSektionMerge.h"
#include "services/SectionMerge.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

namespace {

class SectionMergeTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        gConnection->execute(QStringLiteral("DELETE FROM sektion"));
        // Each average is the third of its three counts, as in (10 + 12 + 14) / 3 = 12.
        gConnection->execute(QStringLiteral(
            "INSERT INTO sektion (sektionID, description, verein, JahrA, JahrB, JahrC, durchschnitt, Edit) VALUES "
            "(1, 'Quelle', 'Q', 10, 12, 14, 12, NULL), (2, 'Ziel', 'Z', 20, 21, 22, 21, '2024-01-01 00:00:00'), "
            "(3, 'Andere', 'A', 1, 1, 1, 1, NULL)"));
        // The section list shows the sections of a section category.
        gConnection->execute(QStringLiteral("UPDATE sektion SET ligaID = (SELECT min(ligaID) FROM liga)"));
        gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, sektionID, geb) VALUES "
                                            "(1, 'Eins', 1, '1980-01-01 00:00:00'), (2, 'Zwei', 2, '1980-01-01 00:00:00')"));
        gConnection->execute(QStringLiteral("DELETE FROM meldungen"));
        // Exercise 1 is counted in both sections, exercise 7 is NULL in the source and 4 in the
        // target, and exercise 8 has a row in the source only.
        gConnection->execute(QStringLiteral("INSERT INTO meldungen (meldeID, sektionID, uebungID, anzahl) VALUES "
                                            "(1, 1, 1, 5), (2, 2, 1, 3), (3, 1, 7, NULL), (4, 2, 7, 4), (5, 1, 8, 6)"));
        LadenListen();
    }
    // Searches by section id; null means that the section is not in the list.
    QTreeWidgetItem* sectionItem(qint64 id) const { return mainwindow::findItemByTag(window->lstSektion, id); }
    // Merges the selected section into the named one through the dialog.
    void mergeInto(const QString& target, QStringList* offered = nullptr)
    {
        // The handler is registered first because the command at the end opens the dialog, and
        // these steps run while it is open.
        onDialog<frmSektionMerge>([&](frmSektionMerge& f) {
            QStringList names;
            for (int i = 0; i < f.cboSektion->count(); ++i)
                names << f.cboSektion->itemText(i);
            if (offered)
                *offered = names;
            // A name that is not offered gives -1, which leaves the box without a choice.
            f.cboSektion->setCurrentIndex(f.cboSektion->findText(target));
            f.cmdAusführen->click();
            // A refused merge leaves the dialog open, so it is cancelled to let the command
            // return.
            if (f.result() != QDialog::Accepted)
                f.cmdCancel->click();
        });
        mnuExtSektionMerge_Click();
    }
};

} // namespace

TEST_F(SectionMergeTest, CountsAreSummedShootersAndRegistrationsMoveAndTheSourceGoes)
{
    select(window->lstSektion, sectionItem(1));
    QStringList offered;
    mergeInto(QStringLiteral("Ziel"), &offered);
    EXPECT_EQ(offered, (QStringList{"Andere", "Ziel"}));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    // 10 + 20, 12 + 21 and 14 + 22 give 30, 33 and 36, and a third of their sum is 33. The Edit
    // stamp stays the target's own.
    EXPECT_EQ(rows("SELECT sektionID, description, JahrA, JahrB, JahrC, durchschnitt, Edit FROM sektion ORDER BY sektionID"),
              (QStringList{"2|Ziel|30|33|36|33|2024-01-01 00:00:00", "3|Andere|1|1|1|1|NULL"}));
    EXPECT_EQ(rows("SELECT UserID, sektionID FROM schuetzen ORDER BY UserID"), (QStringList{"1|2", "2|2"}));
    // Registrations summed into the target's row of each exercise; an empty count is 0.
    EXPECT_EQ(rows("SELECT meldeID, sektionID, uebungID, anzahl FROM meldungen ORDER BY meldeID"),
              (QStringList{"2|2|1|8", "4|2|7|4", "5|2|8|6"}));
    EXPECT_EQ(sectionItem(1), nullptr);
    EXPECT_NE(sectionItem(2), nullptr);
}

TEST_F(SectionMergeTest, TheAverageIsTheRoundedThirdOfTheSums)
{
    struct Case {
        qint64 a, b, c, average;
    };
    // 31 / 3 = 10.33 goes down to 10, 32 / 3 = 10.67 goes up to 11, 99 / 3 is exact, and 1 / 3
    // becomes 0.
    for (const Case& k : {Case{10, 10, 11, 10}, Case{10, 11, 11, 11}, Case{30, 33, 36, 33}, Case{0, 0, 1, 0}}) {
        const sections::MergedCounts m = sections::mergedCounts(k.a, k.b, k.c);
        EXPECT_EQ(m.durchschnitt, k.average) << k.a << " " << k.b << " " << k.c;
    }
}

TEST_F(SectionMergeTest, AProfileBoundSourceIsRefusedAndNothingChanges)
{
    // Without a WHERE this binds the profiles already present, so at least one must exist for the
    // merge to be refused.
    gConnection->execute(QStringLiteral("UPDATE auswertung SET sektionID = 1"));
    const QStringList before = rows("SELECT * FROM sektion ORDER BY sektionID") + rows("SELECT * FROM schuetzen ORDER BY UserID")
                             + rows("SELECT * FROM meldungen ORDER BY meldeID");
    select(window->lstSektion, sectionItem(1));
    const QString text = sectionItem(1)->text(0);
    ui.answer(ui::Answer::OK);
    mergeInto(QStringLiteral("Ziel"));
    EXPECT_EQ(ui.messageTexts(), QStringList{text + ": On ne peut pas supprimer!\r\nLié avec des profils d'évaluation!"});
    EXPECT_EQ(rows("SELECT * FROM sektion ORDER BY sektionID") + rows("SELECT * FROM schuetzen ORDER BY UserID")
                  + rows("SELECT * FROM meldungen ORDER BY meldeID"),
              before);
}

TEST_F(SectionMergeTest, NoTargetIsToldAndTheCommandIsConnected)
{
    // With the source as the only section left, there is no target to offer.
    gConnection->execute(QStringLiteral("DELETE FROM sektion WHERE sektionID <> 1"));
    LadenListen();
    MenuStateSektion();
    QAction* a = window->action(QStringLiteral("mnuExtSektionMerge"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled());
    select(window->lstSektion, sectionItem(1));
    ui.answer(ui::Answer::OK);
    // Starts false, so the check below also fails if the dialog never opens.
    bool stayed = false;
    onDialog<frmSektionMerge>([&](frmSektionMerge& f) {
        EXPECT_EQ(f.cboSektion->count(), 0);
        f.cmdAusführen->click();
        stayed = f.result() != QDialog::Accepted;
        f.cmdCancel->click();
    });
    // Goes through the action instead of calling the command, which proves the connection.
    a->trigger();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(ui.messageTexts(), QStringList{sections::kChooseSection});
    EXPECT_EQ(count(QStringLiteral("sektion")), 1);
}
