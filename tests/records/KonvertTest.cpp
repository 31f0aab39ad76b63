#include "RecordsFixture.h"

#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "platform/db/StationList.h"
#include "platform/widgets/CellGrid.h"
#include "records/frmKonvert.h"
#include "services/ExerciseConversion.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

namespace {

using conversion::Passage;
using conversion::PairCheck;

// Exercise 1 of programme 1 with three detail passages of 6 shots on a 4-point target (subIDs 1,
// 2, 3: "Coup par coup", "Feu de série", "Feu de vitesse"); shots on passages 1 and 2.
class KonvertTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, punkte) VALUES "
                                            "(1, 1, 1, 3), (1, 1, 2, 4), (2, 1, 1, 2), (3, 2, 1, 1)"));
        LadenListen();
    }
    // A programme with passages (detail, shots, unlimited) named by letters.
    qint64 programme(const QString& name, const std::vector<std::tuple<bool, int, bool>>& passages)
    {
        gConnection->execute(QStringLiteral("INSERT INTO programme (description) VALUES (?)"), {name});
        const qint64 id = gConnection->lastInsertId();
        char letter = 'A';
        for (const auto& [res, shots, unlimited] : passages)
            gConnection->execute(QStringLiteral("INSERT INTO subprogramme (progID, description, res, detail, wertungID, "
                                                "schuesse, total, unbegrenzt) VALUES (?, ?, ?, ?, 1, ?, 30, ?)"),
                                 {id, QString(QLatin1Char(letter++)), db::Value(res), db::Value(!res), shots,
                                  db::Value(unlimited)});
        return id;
    }
    QStringList results() const
    {
        return rows(QStringLiteral("SELECT userID, subID, punkte FROM punkte WHERE uebungID = 1 ORDER BY userID, punkte"));
    }
    // Opens the window on exercise 1, chooses the programme and the passages (by the new
    // passages' descriptions, row by row) and converts.
    void convert(const QString& programmeName, const QStringList& passages, bool* closed = nullptr)
    {
        onDialog<frmKonvert>([&](frmKonvert& f) {
            f.cboVorlage->setCurrentIndex(f.cboVorlage->findText(programmeName));
            f.cboVorlage_Click();
            for (int r = 0; r < passages.size(); ++r) {
                if (passages[r].isEmpty())
                    continue;
                f.flexProfile->setCurrentCell(r + 1, 4);
                EXPECT_TRUE(f.cboProfil->isVisibleTo(&f));
                f.flexProfile->chooseInList(f.cboProfil->findText(passages[r]));
            }
            f.Command1->click();
            if (closed)
                *closed = f.result() == QDialog::Accepted;
            if (f.result() != QDialog::Accepted)
                f.Command2->click();
        });
        select(window->lstUebung, mainwindow::findItemByTag(window->lstUebung, 1));
        showKonvert();
    }
};

} // namespace

TEST_F(KonvertTest, CandidatesHaveAsManyPassagesOfTheSameType)
{
    programme("Trois", {{false, 6, false}, {false, 6, false}, {true, 2, false}});
    programme("Trois plus illimité", {{false, 6, false}, {false, 6, false}, {false, 6, false}, {false, 6, true}});
    programme("Deux", {{false, 6, false}, {false, 6, false}});
    programme("Quatre", {{false, 6, false}, {false, 6, false}, {false, 6, false}, {false, 6, false}});
    QStringList names;
    for (const conversion::Programme& p : conversion::candidates(*gConnection, 1))
        names << p.description;
    EXPECT_EQ(names, (QStringList{"Tir en campagne 300 m", "Trois", "Trois plus illimité"}));
}

TEST_F(KonvertTest, PairChecksAsATable)
{
    const Passage detail6{1, "a", false, "6", 4.0};
    const Passage result6{2, "b", true, "6", 30.0};
    struct Case {
        Passage old, neu;
        std::optional<double> highest;
        PairCheck check;
    };
    const Case cases[] = {
        {detail6, detail6, 4.0, PairCheck::Fits},       // the maximum itself passes
        {detail6, detail6, 5.0, PairCheck::AboveMaximum}, // one more is refused
        {detail6, detail6, std::nullopt, PairCheck::Fits}, // no results
        {detail6, Passage{3, "c", false, "5", 4.0}, 1.0, PairCheck::TypeOrShots},
        {detail6, result6, 1.0, PairCheck::TypeOrShots},
        {result6, Passage{4, "d", true, "6", std::nullopt}, 99.0, PairCheck::Fits}, // no maximum to check
    };
    for (const Case& c : cases)
        EXPECT_EQ(conversion::checkPair(c.old, c.neu, c.highest), c.check) << c.neu.subID << " " << c.highest.value_or(-1);
}

TEST_F(KonvertTest, ASwapExchangesResultsAndTheListShowsTheProgramme)
{
    const qint64 p = programme("Nouveau", {{false, 6, false}, {false, 6, false}, {false, 6, false}});
    // A swap within the own programme first.
    bool closed = false;
    convert(QStringLiteral("Tir en campagne 300 m"), {"Feu de série", "Coup par coup", "Feu de vitesse"}, &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(results(), (QStringList{"1|2|3", "1|1|4", "2|2|2"}));
    // Then to another programme. A ranking rule's passage follows where the rule's exercise is this
    // one, also in a profile that does not take it; a rule of another exercise of the old programme
    // keeps its passage.
    gConnection->execute(QStringLiteral("UPDATE rangprofil SET parent1 = 1, subID1 = 2, parent2 = 1, subID2 = 3, parent3 = 2, "
                                        "subID3 = 2 WHERE auswID IN (SELECT auswID FROM subauswertung WHERE uebungID = 1)"));
    gConnection->execute(QStringLiteral("INSERT INTO auswertung (auswID, description) VALUES (99, 'Autre')"));
    gConnection->execute(QStringLiteral("INSERT INTO rangprofil (auswID, parent1, subID1, parent2, subID2) VALUES "
                                        "(99, 2, 3, 1, 1)"));
    convert(QStringLiteral("Nouveau"), {"A", "B", "C"}, &closed);
    EXPECT_TRUE(closed);
    const QStringList newIds = rows(QStringLiteral("SELECT subID FROM subprogramme WHERE progID = %1 ORDER BY description").arg(p));
    EXPECT_EQ(results(), (QStringList{"1|" + newIds[1] + "|3", "1|" + newIds[0] + "|4", "2|" + newIds[1] + "|2"}));
    EXPECT_EQ(rows("SELECT progID FROM uebungen WHERE uebungID = 1"), QStringList{QString::number(p)});
    EXPECT_EQ(rows("SELECT subID1, subID2, subID3 FROM rangprofil WHERE auswID IN "
                   "(SELECT auswID FROM subauswertung WHERE uebungID = 1)"),
              QStringList{newIds[1] + "|" + newIds[2] + "|2"});
    EXPECT_EQ(rows("SELECT subID1, subID2 FROM rangprofil WHERE auswID = 99"), QStringList{"3|" + newIds[0]});
    // Another exercise's results stay.
    EXPECT_EQ(rows("SELECT subID FROM punkte WHERE uebungID = 2"), QStringList{"1"});
    EXPECT_EQ(mainwindow::findItemByTag(window->lstUebung, 1)->text(2), QStringLiteral("Nouveau"));
}

// Converted results take the all-figures flag the new programme gives their sheet, as a save would
// store it: in this field-shooting 300 m exercise a sheet of fours that makes 54 keeps it, one that
// misses a figure of 4 loses it; a programme without a figure target gives none.
TEST_F(KonvertTest, ConvertedResultsTakeTheFlagTheNewProgrammeGivesTheirSheet)
{
    const qint64 p = programme("Anneau", {{false, 6, false}, {false, 6, false}, {false, 6, false}});
    gConnection->execute(QStringLiteral("INSERT INTO wertung (description, wertung, figur) VALUES ('Anneau', 10, 0)"));
    gConnection->execute(QStringLiteral("UPDATE subprogramme SET wertungID = ? WHERE progID = ?"),
                         {gConnection->lastInsertId(), p});
    gConnection->execute(QStringLiteral("DELETE FROM punkte WHERE userID = 1"));
    for (int i = 0; i < 14; ++i)
        gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, punkte) VALUES (1, 1, ?, 4)"),
                             {1 + i / 6});
    gConnection->execute(QStringLiteral("UPDATE punkte SET aFigur = -1"));
    const QString flags = QStringLiteral("SELECT uebungID, userID, group_concat(DISTINCT aFigur) FROM punkte"
                                         " GROUP BY uebungID, userID ORDER BY uebungID, userID");
    // The own programme's profile has the target 4.
    convert(QStringLiteral("Tir en campagne 300 m"), {"Feu de série", "Coup par coup", "Feu de vitesse"});
    EXPECT_EQ(rows(flags), (QStringList{"1|1|-1", "1|2|0", "2|3|-1"}));
    convert(QStringLiteral("Anneau"), {"A", "B", "C"});
    EXPECT_EQ(rows(flags), (QStringList{"1|1|0", "1|2|0", "2|3|-1"}));
}

TEST_F(KonvertTest, RefusalsChangeNothing)
{
    programme("Nouveau", {{false, 6, false}, {false, 6, false}, {false, 5, false}});
    const QStringList before = results();
    struct Case {
        QStringList passages;
        QStringList messages;
    };
    const Case cases[] = {
        // Another shot count: refused at once, the row stays unassigned.
        {{"A", "B", "C"}, {conversion::kTypeOrShots + "\r\n", conversion::kUnassigned}},
        {{"A", "", "B"}, {conversion::kUnassigned}},
        {{"A", "A", "B"}, {conversion::kTwoIntoOne}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passages.join(u',').toStdString());
        ui.clear();
        for (int i = 0; i < c.messages.size(); ++i)
            ui.answer(ui::Answer::OK);
        bool closed = true;
        convert(QStringLiteral("Nouveau"), c.passages, &closed);
        EXPECT_FALSE(closed);
        EXPECT_EQ(ui.messageTexts(), c.messages);
        EXPECT_EQ(results(), before);
        EXPECT_EQ(rows("SELECT progID FROM uebungen WHERE uebungID = 1"), QStringList{"1"});
    }
    // A shot above the new maximum: 4 points on a 3-point target.
    gConnection->execute(QStringLiteral("UPDATE wertung SET wertung = 3"));
    ui.clear();
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::OK);
    convert(QStringLiteral("Nouveau"), {"A", "B", ""});
    EXPECT_EQ(ui.messageTexts(), (QStringList{conversion::kAboveMaximum + "\r\n", conversion::kUnassigned}));
    // A stand sheet of the exercise open on another station.
    gConnection->execute(QStringLiteral("UPDATE wertung SET wertung = 4"));
    gConnection->execute(QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES (1, 1, 'PC2')"));
    std::map<qint64, qint64> pairs{{1, 2}, {2, 1}, {3, 3}};
    EXPECT_EQ(conversion::convertExercise(*gConnection, 1, 1, pairs, QStringLiteral("ICI")), conversion::Outcome::SheetOpen);
    EXPECT_EQ(results(), before);
    // A foreign exercise that counts its shots into a passage of it (linked since the window opened):
    // on another programme that passage would no longer be the exercise's.
    gConnection->execute(QStringLiteral("DELETE FROM checknetwork"));
    gConnection->execute(QStringLiteral("INSERT INTO uebungen (progID, description, aktiv, fremd, fremdUebungID, fremdprogID) "
                                        "VALUES (1, 'Etranger', 0, -1, 1, 2)"));
    EXPECT_EQ(conversion::convertExercise(*gConnection, 1, 1, pairs, QStringLiteral("ICI")), conversion::Outcome::ForeignTarget);
    EXPECT_EQ(results(), before);
}

TEST_F(KonvertTest, AnUnlimitedProgrammeIsRefusedOnOpening)
{
    gConnection->execute(QStringLiteral("UPDATE subprogramme SET unbegrenzt = -1 WHERE progID = 1"));
    select(window->lstUebung, mainwindow::findItemByTag(window->lstUebung, 1));
    ui.answer(ui::Answer::OK);
    showKonvert();
    EXPECT_EQ(ui.messageTexts(), QStringList{conversion::kUnlimited});
}

TEST_F(KonvertTest, TheExerciseCommandOpensTheWindow)
{
    select(window->lstUebung, mainwindow::findItemByTag(window->lstUebung, 1));
    MenuStateUebung();
    QAction* a = window->action(QStringLiteral("mnuSchiessKonv"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled());
    int opened = 0;
    onDialog<frmKonvert>([&](frmKonvert& f) {
        ++opened;
        EXPECT_EQ(f.flexProfile->rowCount(), 4);
        EXPECT_EQ(f.flexProfile->textArray(f.faIndex(1, 0)), QStringLiteral("Coup par coup"));
        EXPECT_TRUE(f.flexProfile->isColumnHidden(1));
        f.Command2->click();
    });
    a->trigger();
    EXPECT_EQ(opened, 1);
}
