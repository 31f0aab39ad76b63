// The shooting year moved by one station and moved back by another that opened the file before: the
// age categories follow the file's year through every command that moves it.
#include "ExerciseFixture.h"

#include "mainwindow/Loaders.h"
#include "platform/db/StationList.h"
#include "records/ExerciseCommands.h"
#include "records/clsAltersstufe.h"
#include "records/clsUebung.h"
#include "records/frmInfoAlter.h"
#include "records/frmSchemaAlter.h"
#include "records/frmZusammen.h"
#include "services/AgeRecount.h"
#include "support/RowHook.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Juniors 17 to 20, elite 21 to 59, veterans from 60. Alpha and Delta are born on the last day of
// 2006 (a junior of 20 in 2026, elite at 21 in 2027), Bravo on the first of 2007 (a junior both
// years), Charlie on the first of 1967 (elite at 59 in 2026, a veteran at 60 in 2027).
class ShootingYearTest : public ExerciseTest {
protected:
    void SetUp() override
    {
        ExerciseTest::SetUp();
        gConnection->executeScript(QStringLiteral(
            "DELETE FROM altersstufen;"
            "INSERT INTO altersstufen (alterID, description, von, bis) VALUES (1, 'J', 17, 20), (2, 'E', 21, 59),"
            " (3, 'V', 60, 99);"
            "INSERT INTO schuetzen (UserID, namen, vorname, geb, sektionID) VALUES"
            " (1, 'Alpha', 'A', '2006-12-31 00:00:00', 1), (2, 'Bravo', 'B', '2007-01-01 00:00:00', 1),"
            " (3, 'Charlie', 'C', '1967-01-01 00:00:00', 1), (4, 'Delta', 'D', '2006-12-31 00:00:00', 1);"));
        placeB = add(QStringLiteral("Place B"), 1, QDate(2027, 4, 11));
        recountAgeCategories(*gConnection, 2027);
        // This station opened the file while its year was 2027; another station works on it.
        gSchiessjahr = 2027;
        other = db::Connection::open(gDBPath);
        db::StationList(*other, [this] { return ui.now(); }).join({QStringLiteral("PC2"), 4242});
    }

    QStringList categories() const
    {
        return rows(QStringLiteral("SELECT a.description FROM schuetzen s JOIN altersstufen a ON a.alterID = s.alterskatid "
                                   "ORDER BY s.UserID"));
    }

    qint64 placeB = 0;
    std::shared_ptr<db::Connection> other;
};

const QStringList kOf2026{"J", "J", "E", "J"};
const QStringList kOf2027{"E", "J", "V", "E"};

} // namespace

// The other station moves the year to 2026 by a write of its own, which recounts there; this
// station then moves it back to 2027 by each command in turn, still holding the 2027 it found at
// opening: the categories are those of 2027 again, without a word.
TEST_F(ShootingYearTest, ACommandThatMovesTheYearBackRecountsBesideAnotherStation)
{
    struct Path {
        const char* name;
        // The other station's write that moves the year to 2026; returns the exercise it concerns.
        std::function<qint64()> otherMoves;
        // This station's command that moves it back.
        std::function<void(qint64)> moveBack;
        // What the command asks on the way.
        QStringList asked;
    };
    const auto addOn2026 = [this] {
        YearMove year;
        const qint64 id = exercise::saveExercise(*other, values(QStringLiteral("Fête"), 1, QDate(2026, 6, 1)), -1,
                                                 ui::Ui().now(), &year)
                              .id;
        EXPECT_TRUE(year.moved());
        return id;
    };
    const Path paths[] = {
        {"the exercise saved back",
         [this] {
             exercise::ExerciseValues v = *exercise::readExercise(*other, placeB);
             v.datum = QDate(2026, 6, 1);
             exercise::saveExercise(*other, v, placeB, ui::Ui().now());
             return placeB;
         },
         [this](qint64 id) {
             loadList(id);
             onDialog<frmUebung>([](frmUebung& f) {
                 f.txtDatum->setText(QStringLiteral("11.04.2027"));
                 f.cmdUebernehmen->click();
             });
             mnuUebungEdit_Click();
         },
         {}},
        {"the only exercise of 2026 deleted", addOn2026,
         [this](qint64 id) {
             loadList(id);
             ui.answer(ui::Answer::Yes);
             mnuUebungDel_Click();
         },
         {exercise::deleteQuestion({})}},
        {"the exercise of 2026 merged into Place B",
         [&] {
             const qint64 id = addOn2026();
             other->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, punkte) VALUES (1, ?, 11, 9)"), {id});
             return id;
         },
         [this](qint64 id) {
             loadList(id);
             onDialog<frmZusammen>([this](frmZusammen& f) {
                 chooseId(f.cboUebung, placeB);
                 f.cboUebung_Click();
                 f.cmdAusführen->click();
             });
             showZusammen();
         },
         {}},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        const qint64 id = p.otherMoves();
        ASSERT_EQ(categories(), kOf2026);
        ASSERT_EQ(gSchiessjahr, 2027);
        p.moveBack(id);
        EXPECT_EQ(categories(), kOf2027);
        EXPECT_EQ(gSchiessjahr, 2027);
        EXPECT_EQ(ui.messageTexts(), p.asked);
        EXPECT_TRUE(recounts.empty());
        ui.clear();
    }
}

// A shooter the new year leaves without a category is reported as the recount window reports him.
TEST_F(ShootingYearTest, TheShootersLeftWithoutACategoryAreReported)
{
    gConnection->execute(QStringLiteral("UPDATE altersstufen SET von = 18 WHERE alterID = 1"));
    loadList(placeB);
    onDialog<frmUebung>([](frmUebung& f) {
        f.txtDatum->setText(QStringLiteral("01.06.2024"));
        f.cmdUebernehmen->click();
    });
    ui.answer(ui::Answer::OK);
    mnuUebungEdit_Click();
    // 2024: Alpha and Delta are 18, Bravo 17.
    EXPECT_EQ(rows(QStringLiteral("SELECT alterskatid FROM schuetzen ORDER BY UserID")), (QStringList{"1", "0", "2", "1"}));
    EXPECT_EQ(ui.messageTexts(), QStringList{kAgeCategoryNotice});
    ASSERT_EQ(window->lstProtokoll->topLevelItemCount(), 1);
    EXPECT_TRUE(window->lstProtokoll->topLevelItem(0)->text(0).startsWith(QStringLiteral("Tireur Bravo B ")));
}

namespace {

// Whether the age-category recount window is up.
bool recountWindowShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmInfoAlter") && w->isVisible())
            return true;
    return false;
}

} // namespace

// This station deletes an unused age category, or loads a scheme of the same three, while the other
// station's save moves the year from 2027 back to 2026 and recounts there. Both wait on the write
// lock, and whichever goes first, the shooters end with the categories of 2026, the file's year, and
// this station says nothing: a recount, or the notice that compares the categories with the year,
// reads the year with what it writes or compares.
TEST_F(ShootingYearTest, TheCategoryDeleteAndTheSchemeLoadCountForTheYearAnotherStationsSaveLeaves)
{
    // This station's recount window, which leaves the categories to the other station connected.
    struct Window : RecountWindow {
        RecountYear recount(db::Connection& conn, RecountYear year, RecountWhen when) override
        {
            return showRecountWindow(conn, year, when);
        }
    } recountWindowUp;
    gRecountWindow = &recountWindowUp;
    // Both stations in the list: this station's recounts at the re-open are left to the other.
    db::StationList(*gConnection, [this] { return ui.now(); }).join(db::StationList::self());
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO schemas (description, schemaname, kurz, von, bis) VALUES ('J', 'S', 'J', 17, 20),"
        " ('E', 'S', 'E', 21, 59), ('V', 'S', 'V', 60, 99);"));
    const auto otherMovesTheYear = [this] {
        exercise::ExerciseValues v = *exercise::readExercise(*other, placeB);
        v.datum = QDate(2026, 6, 1);
        YearMove year;
        exercise::saveExercise(*other, v, placeB, ui::Ui().now(), &year);
        EXPECT_TRUE(year.moved());
    };
    enum class First { OtherSave, ThisCommand };
    const struct {
        const char* name;
        std::function<void()> command;
        QStringList asked;
    } commands[] = {
        {"the category deleted",
         [this] {
             LoadAltersstufen();
             select(window->lstAlter, mainwindow::findItemByTag(window->lstAlter, 9));
             mnuExtAlterDel_Click();
         },
         {}},
        {"the scheme loaded",
         [this] {
             onDialog<frmSchemaLoad>([](frmSchemaLoad& f) {
                 f.cboSchema->setCurrentIndex(f.cboSchema->findText(QStringLiteral("S")));
                 f.cmdLoad->click();
             });
             ui.answer(ui::Answer::OK);
             mnuExtAlterLoad_Click();
         },
         {ages::kSchemeNotice}},
    };
    for (const auto& c : commands)
        for (const First first : {First::OtherSave, First::ThisCommand}) {
            SCOPED_TRACE(std::string(c.name) + (first == First::OtherSave ? ", the other save first" : ", this command first"));
            // Back to 2027, counted for it, as this station found it.
            exercise::ExerciseValues v = *exercise::readExercise(*other, placeB);
            v.datum = QDate(2027, 4, 11);
            exercise::saveExercise(*other, v, placeB, ui::Ui().now());
            ASSERT_EQ(categories(), kOf2027);
            gSchiessjahr = 2027;
            gConnection->execute(QStringLiteral("INSERT OR IGNORE INTO altersstufen (alterID, description, von, bis) "
                                                "VALUES (9, 'Unused', 100, 120)"));
            ui.clear();
            std::optional<testenv::BeforeStatement> beforeWrite;
            bool saved = false;
            if (first == First::OtherSave) {
                // Committed right before this station's write transaction asks for the lock.
                beforeWrite.emplace(gConnection, QStringLiteral("BEGIN IMMEDIATE"), [&] {
                    otherMovesTheYear();
                    saved = true;
                });
            } else {
                // Committed once this station's write is done, while its recount window is up.
                ui.onProcessEvents([&] {
                    if (!saved && recountWindowShown()) {
                        otherMovesTheYear();
                        saved = true;
                    }
                });
            }
            c.command();
            ui.onProcessEvents({});
            beforeWrite.reset();
            ASSERT_TRUE(saved);
            EXPECT_EQ(categories(), kOf2026);
            EXPECT_EQ(ui.messageTexts(), c.asked);
            EXPECT_EQ(gSchiessjahr, 2026);
            EXPECT_EQ(rows(QStringLiteral("SELECT description FROM altersstufen ORDER BY von")), (QStringList{"J", "E", "V"}));
        }
}
