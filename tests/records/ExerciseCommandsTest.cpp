/*
 * Drives the exercise menu commands and the two property windows as a user would, and checks what
 * they tell, what they leave in the database and what the list and trees show. A test seeds rows
 * through gConnection, calls loadList to select the exercise a command will work on, queues
 * answers with ui.answer and then runs the command. The answers must be queued before the click,
 * because the messages come up while the command runs. Afterwards the test compares the recorded
 * message texts and reads the tables back. Some tests also call the service functions directly, to
 * pass a station name or to read a return value that the command hides.
 */
#include "ExerciseFixture.h"

#include "mainwindow/CommandState.h"
#include "mainwindow/ListHandling.h"
#include "platform/db/StationList.h"
#include "records/ExerciseCommands.h"
#include "records/PropertyWindows.h"
#include "records/clsUebung.h"
#include "services/ExerciseCopy.h"
#include "services/ExerciseTools.h"
#include "services/GroupStructure.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Stands in for the windows the exercise commands open: notes each one opened.
struct WindowRecorder : ExerciseWindows {
    // Names are kept in call order and compared as a whole list, so a window opened twice or one
    // opened by mistake fails the test too.
    QStringList opened;
    void zugelasseneWaffen() override { opened << QStringLiteral("zugelasseneWaffen"); }
    void meldeliste() override { opened << QStringLiteral("meldeliste"); }
    void konvert() override { opened << QStringLiteral("konvert"); }
    void zusammen() override { opened << QStringLiteral("zusammen"); }
};


// Every table that holds rows of an exercise, with the statement counting the rows of exercise ?1.
const std::vector<std::pair<const char*, const char*>> kExerciseRows = {
    {"uebungen", "SELECT count(*) FROM uebungen WHERE uebungID = ?1"},
    {"punkte", "SELECT count(*) FROM punkte WHERE uebungID = ?1"},
    {"subauswertung", "SELECT count(*) FROM subauswertung WHERE uebungID = ?1"},
    {"meldungen", "SELECT count(*) FROM meldungen WHERE uebungID = ?1"},
    {"ZugelasseneWaffen", "SELECT count(*) FROM ZugelasseneWaffen WHERE uebungID = ?1"},
    {"feld", "SELECT count(*) FROM feld WHERE uebungid = ?1"},
    {"felddefinition", "SELECT count(*) FROM felddefinition d JOIN feld f ON d.feldid = f.feldID WHERE f.uebungid = ?1"},
    {"gruppen", "SELECT count(*) FROM gruppen g JOIN feld f ON g.feldid = f.feldID WHERE f.uebungid = ?1"},
    {"gruppendefinition", "SELECT count(*) FROM gruppendefinition m JOIN gruppen g ON m.gruppenid = g.gruppenid "
                          "JOIN feld f ON g.feldid = f.feldID WHERE f.uebungid = ?1"},
};

// Adds a fully seeded exercise and a row count to the shared fixture. Both work on gConnection, so
// what they write is visible to the commands under test at once. The expected texts and counts in
// the delete, copy and result tests follow from the rows seeded here; changing one means changing
// the other.
class ExerciseCommandsTest : public ExerciseTest {
protected:
    // An exercise with two fields (one with two weapons and two groups of two and one members, one
    // empty), results of two shooters, registration counts and two profile lines.
    qint64 fullExercise(const QString& description = QStringLiteral("Source"))
    {
        const qint64 id = add(description);
        db::Connection& c = *gConnection;
        // An UPDATE is enough because add already leaves a registration row for sections 1 to 3.
        // The factor gives them different counts, 10, 20 and 30, so a count copied to the wrong
        // section shows.
        c.execute(QStringLiteral("UPDATE meldungen SET anzahl = sektionID * 10 WHERE uebungID = ?"), {id});
        c.execute(QStringLiteral("INSERT INTO feld (uebungid, Feldname, anzahl, alterid) VALUES (?, 'Feld A', 4, 2)"), {id});
        // Must be read before the next INSERT, which replaces it. The id of Feld B is not kept, as
        // nothing is hung under that field.
        const qint64 fa = c.lastInsertId();
        c.execute(QStringLiteral("INSERT INTO feld (uebungid, Feldname, anzahl, alterid) VALUES (?, 'Feld B', 3, 0)"), {id});
        c.execute(QStringLiteral("INSERT INTO felddefinition (feldid, gewehrid) VALUES (?, 1), (?, 2)"), {fa, fa});
        // G-Un carries values in resultatgrp and sort1, which a copy clears, beside stringsort1
        // and stringsort4, which a copy keeps. G-Deux below leaves all of them NULL.
        c.execute(QStringLiteral("INSERT INTO gruppen (feldid, gruppenname, kanton, resultatgrp, sort1, stringsort1, stringsort4) "
                                 "VALUES (?, 'G-Un', 'BE', 55, 1, 'a', 'd')"),
                  {fa});
        const qint64 g1 = c.lastInsertId();
        c.execute(QStringLiteral("INSERT INTO gruppen (feldid, gruppenname, kanton) VALUES (?, 'G-Deux', 'VD')"), {fa});
        const qint64 g2 = c.lastInsertId();
        // Shooters and, further down, evaluation profiles have fixed ids and are shared by
        // exercises. OR IGNORE lets a test call this method twice; a plain INSERT would fail on
        // the duplicate ids in the second call.
        c.execute(QStringLiteral("INSERT OR IGNORE INTO schuetzen (UserID, namen) VALUES (101, 'A'), (102, 'B'), (103, 'C')"));
        c.execute(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) VALUES (?, 101), (?, 102), (?, 103)"),
                  {g1, g1, g2});
        // The single bound id serves all three rows through ?1. Shooter 101 gets -1 and 0 as
        // aFigur on purpose: a copy that recounts the flag gives both rows the same value, while a
        // plain copy would keep the difference.
        c.execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, aFigur, Edit, splatz, "
                                 "printabloesung) VALUES (101, ?1, 11, 1, 1, 9, -1, '2020-01-02 03:04:05', 'A', -1), "
                                 "(101, ?1, 12, 1, 2, 10, 0, NULL, NULL, 0), (102, ?1, 11, 2, 1, 8, 0, NULL, NULL, 0)"),
                  {id});
        c.execute(QStringLiteral("INSERT OR IGNORE INTO auswertung (auswID, description) VALUES (7, 'Zeta'), (8, 'Alpha')"));
        // One profile line names Feld A, the other has 0 as its field. Profile 7 is Zeta and 8 is
        // Alpha, so order by description differs from order by id.
        c.execute(QStringLiteral("INSERT INTO subauswertung (auswID, uebungID, feldID) VALUES (7, ?1, ?2), (8, ?1, 0)"), {id, fa});
        return id;
    }
    // Expects a statement whose sole parameter is ?1, like those in kExerciseRows. The statements
    // that join upwards count a row as long as its parents still exist; a row whose parent is gone
    // counts as 0.
    qint64 rowsOf(const char* sql, qint64 id) const { return gConnection->scalar(QString::fromUtf8(sql), {id}).toInt(); }
};

} // namespace

// ---- delete

TEST_F(ExerciseCommandsTest, DeleteRefusalsComeInOrderAndChangeNothing)
{
    // The foreign programme and the ranking profile are both in place before the first click, so
    // the first message also proves which of the two is checked first. Each later stage takes away
    // the earlier reason and expects the next one.
    const qint64 target = add(QStringLiteral("Cible"));
    exercise::ExerciseValues v = values(QStringLiteral("Etranger"), 2);
    v.fremdUebungID = target;
    v.fremdprogID = 11;
    v.verfahren = exercise::kVerfahren;
    // With -1 as the id a new exercise is stored, which makes two rows in uebungen together with
    // the target.
    exercise::saveExercise(*gConnection, v, -1, ui::Ui().now());
    gConnection->execute(QStringLiteral("INSERT INTO auswertung (auswID, description) VALUES (3, 'P')"));
    // A single mention of the exercise, here in parent3, is enough for the refusal.
    gConnection->execute(QStringLiteral("INSERT INTO rangprofil (auswID, parent3) VALUES (3, ?)"), {target});
    loadList(target);
    ui.answer(ui::Answer::OK);
    mnuUebungDel_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Suppression impossible!\r\nLes programmes de tir étrangers sont écartés!"});

    // Clearing the fremd flag alone lifts the first refusal; the exercise that carried it stays in
    // the table.
    gConnection->execute(QStringLiteral("UPDATE uebungen SET fremd = 0 WHERE fremd <> 0"));
    // Drops the messages recorded so far, so that the next comparison sees just those of the
    // following click.
    ui.clear();
    ui.answer(ui::Answer::OK);
    mnuUebungDel_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Suppression impossible!\r\nDans certains profils d'évaluation, ce programme "
                                             "de tir est contenu dans la définition des classements!"});

    // A sheet of the exercise open on another station: its save would write under an exercise that
    // is gone. This station's own mark (left by a run that ended) does not refuse.
    gConnection->execute(QStringLiteral("DELETE FROM rangprofil"));
    gConnection->execute(QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES (1, ?, 'PC2')"), {target});
    ui.clear();
    ui.answer(ui::Answer::OK);
    mnuUebungDel_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Suppression impossible!\r\nUne feuille de stand de ce programme de tir est "
                                             "ouverte sur une autre station!"});
    // The service takes the station name as a parameter, so one mark of PC2 can be judged from
    // both sides: as PC3 it belongs to somebody else and refuses, as PC2 it is the caller's own
    // and does not.
    EXPECT_EQ(exercise::deleteExercise(*gConnection, target, QStringLiteral("PC3")), exercise::DeleteRefusal::SheetOpen);
    EXPECT_EQ(count("uebungen"), 2);
    EXPECT_EQ(exercise::deleteRefusal(*gConnection, target, QStringLiteral("PC2")), exercise::DeleteRefusal::None);
    EXPECT_EQ(window->lstUebung->topLevelItemCount(), 2);
}

// The question lists the profiles by description; No deletes nothing and still refreshes.
TEST_F(ExerciseCommandsTest, DeleteAsksWithTheProfilesAndNoKeepsEverything)
{
    const qint64 id = fullExercise();
    loadList(id);
    ui.answer(ui::Answer::No);
    mnuUebungDel_Click();
    // ASSERT rather than EXPECT, because front() on an empty container is undefined.
    ASSERT_EQ(ui.messages().size(), 1u);
    const ui::UiCall& q = ui.messages().front();
    // Alpha comes first although its id is 8 and that of Zeta is 7: the numbers are positions in
    // the list sorted by description, not profile ids.
    EXPECT_EQ(q.text, QStringLiteral("Tous les résultats de ce programme de tir sont supprimés!\r\n\r\n"
                                     "Ce programme de tir est écarté des profils d'évaluation suivants:\r\n"
                                     "1. Alpha\r\n2. Zeta\r\n\r\nSupprimer vraiment?"));
    EXPECT_EQ(q.buttons, ui::Buttons::YesNo);
    // With No as the default, confirming the question without reading it deletes nothing.
    EXPECT_EQ(q.defaultButton, ui::Answer::No);
    // Also proves that the seeding puts a row into every listed table, without which the zero
    // counts of the next test would mean nothing. The row in ZugelasseneWaffen comes from add, as
    // fullExercise writes none itself.
    for (const auto& [table, sql] : kExerciseRows)
        EXPECT_GT(rowsOf(sql, id), 0) << table;
    EXPECT_EQ(window->lstUebung->topLevelItemCount(), 1);
    // Without profiles the heading and the numbered lines drop out, and three line breaks remain
    // between the first sentence and the question.
    EXPECT_EQ(exercise::deleteQuestion({}),
              QStringLiteral("Tous les résultats de ce programme de tir sont supprimés!\r\n\r\n\r\nSupprimer vraiment?"));
}

// Yes leaves no row of the exercise anywhere; the list, the trees and the status follow.
TEST_F(ExerciseCommandsTest, DeleteYesLeavesNoRowOfTheExercise)
{
    const qint64 id = fullExercise();
    // The second exercise uses the same shooters and the same two profiles, so a delete that
    // filtered by shooter or by profile instead of by exercise would also take rows from it.
    const qint64 other = fullExercise(QStringLiteral("Autre"));
    loadList(id);
    ui.answer(ui::Answer::Yes);
    mnuUebungDel_Click();
    for (const auto& [table, sql] : kExerciseRows) {
        EXPECT_EQ(rowsOf(sql, id), 0) << table;
        EXPECT_GT(rowsOf(sql, other), 0) << table;
    }
    EXPECT_EQ(window->lstUebung->topLevelItemCount(), 1);
    // The selection has to move to the remaining exercise and gAktUebungID has to follow it, since
    // the next click relies on both without another loadList.
    EXPECT_EQ(mainwindow::itemTag(mainwindow::selectedItem(window->lstUebung)), other);
    EXPECT_EQ(gAktUebungID, other);

    // The last one: the list empties, the groups tree too, the panel says so.
    ui.answer(ui::Answer::Yes);
    // Runs on the selection that the first delete left behind.
    mnuUebungDel_Click();
    EXPECT_EQ(count("uebungen"), 0);
    // Counts the whole table instead of joining through gruppen and feld. Members left behind
    // after their group was deleted would escape the joined statement, but not this count.
    EXPECT_EQ(count("gruppendefinition"), 0);
    EXPECT_EQ(window->treGruppen->topLevelItemCount(), 0);
}

TEST_F(ExerciseCommandsTest, AFieldOfTheExerciseNamedByAnotherProfileLineRefusesTheDelete)
{
    const qint64 id = fullExercise();
    // The lowest id is Feld A, which fullExercise inserts first; it is the field with weapons and
    // groups under it.
    const qint64 field = gConnection->scalar(QStringLiteral("SELECT min(feldID) FROM feld")).toInt();
    // The line belongs to exercise 999, so removing the profile lines of the exercise being
    // deleted would not remove it, and it would be left naming a field that is gone.
    gConnection->execute(QStringLiteral("INSERT INTO subauswertung (auswID, uebungID, feldID) VALUES (8, 999, ?)"), {field});
    EXPECT_EQ(exercise::deleteExercise(*gConnection, id, db::StationList::localName()), exercise::DeleteRefusal::FieldInProfile);
    // Relies on the statement for uebungen being the first entry of kExerciseRows.
    EXPECT_EQ(rowsOf(kExerciseRows.front().second, id), 1);
    // Deleting the field by itself obeys the same rule: while a profile line names it, the call
    // returns false.
    EXPECT_FALSE(groups::deleteFieldTree(*gConnection, field));
}

// ---- copy

TEST_F(ExerciseCommandsTest, CopyCarriesEachRowOnceUnderNewParents)
{
    const qint64 source = fullExercise();
    gConnection->execute(QStringLiteral("UPDATE uebungen SET verweigern = -1, vTabelle = 1 WHERE uebungID = ?"), {source});
    // A registration the source holds twice gives one row of the copy.
    gConnection->execute(QStringLiteral("INSERT INTO meldungen (uebungID, sektionID, anzahl) VALUES (?, 2, 99)"), {source});
    // Taken before the copy, when these tables hold rows of the source alone. That is why whole
    // tables can be compared at the end with reads restricted to the source.
    const QStringList before = rows(QStringLiteral("SELECT * FROM punkte ORDER BY punktID"))
        + rows(QStringLiteral("SELECT * FROM feld ORDER BY feldID")) + rows(QStringLiteral("SELECT * FROM gruppen"))
        + rows(QStringLiteral("SELECT * FROM meldungen"));
    loadList(source);
    mnuSchiessCopy_Click();
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    // New ids grow, so the highest one is the copy. Had nothing been written, the highest would be
    // the source itself, and the ASSERT stops the test before every later check reads the wrong
    // exercise.
    const qint64 copy = gConnection->scalar(QStringLiteral("SELECT max(uebungID) FROM uebungen")).toInt();
    ASSERT_NE(copy, source);
    const QString s = QString::number(source), n = QString::number(copy);
    EXPECT_EQ(exerciseRow(copy), "2025-05-01 00:00:00|1|Copie de Source|Stand|1|-1|0|-1|0|-1|-1||" + kStamp);
    // The all-figures flag as a save in the copy stores it: 101's 9 and 10 hit the figure of 9 on both
    // of his rows, 102's 8 misses it.
    EXPECT_EQ(rows("SELECT userID, subID, gewehrID, pos, punkte, aFigur, Edit, splatz, printabloesung FROM punkte "
                   "WHERE uebungID = " + n + " ORDER BY punktID"),
              (QStringList{"101|11|1|1|9|-1|2020-01-02 03:04:05|A|0", "101|12|1|2|10|-1|NULL|NULL|0",
                           "102|11|2|1|8|0|NULL|NULL|0"}));
    // The source holds section 2 with 20 and again with 99. The copy has the section once, with
    // the 20 that was stored first.
    EXPECT_EQ(rows("SELECT sektionID, anzahl FROM meldungen WHERE uebungID = " + n + " ORDER BY sektionID"),
              (QStringList{"1|10", "2|20", "3|30"}));
    // alterid is not taken over: 2 on Feld A and 0 on Feld B both become NULL, while name and
    // number stay.
    EXPECT_EQ(rows("SELECT Feldname, anzahl, alterid FROM feld WHERE uebungid = " + n + " ORDER BY feldID"),
              (QStringList{"Feld A|4|NULL", "Feld B|3|NULL"}));
    EXPECT_EQ(rows("SELECT f.Feldname, d.gewehrid FROM felddefinition d JOIN feld f ON d.feldid = f.feldID "
                   "WHERE f.uebungid = " + n + " ORDER BY d.felddefid"),
              (QStringList{"Feld A|1", "Feld A|2"}));
    // For G-Un the 55 in resultatgrp and the 1 in sort1 become NULL, but the texts a and d in the
    // stringsort columns are carried over.
    EXPECT_EQ(rows("SELECT f.Feldname, g.gruppenname, g.kanton, g.resultatgrp, g.sort1, g.stringsort1, g.stringsort4 "
                   "FROM gruppen g JOIN feld f ON g.feldid = f.feldID WHERE f.uebungid = " + n + " ORDER BY g.gruppenid"),
              (QStringList{"Feld A|G-Un|BE|NULL|NULL|a|d", "Feld A|G-Deux|VD|NULL|NULL|NULL|NULL"}));
    // The joins climb from member to group to field to the new exercise. A member still attached
    // to a group of the source would be missing here, and the source would show it as an extra.
    EXPECT_EQ(rows("SELECT g.gruppenname, m.userid FROM gruppendefinition m JOIN gruppen g ON m.gruppenid = g.gruppenid "
                   "JOIN feld f ON g.feldid = f.feldID WHERE f.uebungid = " + n + " ORDER BY m.gruppendefid"),
              (QStringList{"G-Un|101", "G-Un|102", "G-Deux|103"}));
    // No copied row points to a row of the source.
    EXPECT_EQ(rows("SELECT count(*) FROM gruppen g JOIN feld f ON g.feldid = f.feldID WHERE f.uebungid = " + s),
              QStringList{"2"});
    EXPECT_EQ(before, rows(QStringLiteral("SELECT * FROM punkte WHERE uebungID = ") + s + " ORDER BY punktID")
                          + rows("SELECT * FROM feld WHERE uebungid = " + s + " ORDER BY feldID")
                          + rows("SELECT g.* FROM gruppen g JOIN feld f ON g.feldid = f.feldID WHERE f.uebungid = " + s)
                          + rows("SELECT * FROM meldungen WHERE uebungID = " + s));
    // The copy is the new last item, selected, with its groups tree.
    QTreeWidgetItem* item = mainwindow::selectedItem(window->lstUebung);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(mainwindow::itemTag(item), copy);
    EXPECT_EQ(gAktUebungID, copy);
    EXPECT_NE(mainwindow::findNode(window->treGruppen, QStringLiteral("Prof")), nullptr);
    // Ten nodes in all, written as a sum to keep the parts of the tree apart. A further field,
    // group or member in fullExercise changes this number.
    EXPECT_EQ(mainwindow::itemCount(window->treGruppen), 1 + 2 + 2 + 2 + 3);
}

TEST_F(ExerciseCommandsTest, ALongNameIsCutToFortyCharacters)
{
    // The prefix has 9 characters, so 9 + 35 = 44 exceeds the limit by 4 and the last four x are
    // lost.
    const QString name = QString(35, QLatin1Char('x'));
    const qint64 source = add(name);
    const qint64 copy = exercise::copyExercise(*gConnection, source, ui::Ui().now()).id;
    const QString stored = rows("SELECT description FROM uebungen WHERE uebungID = " + QString::number(copy)).value(0);
    EXPECT_EQ(stored, (QStringLiteral("Copie de ") + name).left(40));
    // left(40) would return a shorter text unchanged, so the length is checked separately to prove
    // that a cut took place.
    EXPECT_EQ(stored.size(), 40);
}

// A refused save and a failure half-way leave nothing of the copy.
TEST_F(ExerciseCommandsTest, ARefusedOrFailingCopyWritesNothing)
{
    const qint64 source = fullExercise();
    // Counts rows instead of comparing contents. That suits a copy, which adds rows, and it lets
    // the test edit platz in between without spoiling the comparison.
    const auto snapshot = [&] {
        QStringList all;
        for (const char* t : {"uebungen", "punkte", "meldungen", "ZugelasseneWaffen", "feld", "felddefinition", "gruppen",
                              "gruppendefinition"})
            all << QString::number(count(QString::fromLatin1(t)));
        return all;
    };
    const QStringList before = snapshot();
    loadList(source);

    // A single blank counts as an empty place. The change goes straight to the database after the
    // list was loaded, so the refusal also shows that the command works from the stored row.
    gConnection->execute(QStringLiteral("UPDATE uebungen SET platz = ' ' WHERE uebungID = ?"), {source});
    ui.answer(ui::Answer::OK);
    mnuSchiessCopy_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Place de tir vide!\r\n"});
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(mainwindow::itemTag(mainwindow::selectedItem(window->lstUebung)), source);

    // Makes the exercise valid again, so that the next copy gets past the check and fails later,
    // while it is writing.
    gConnection->execute(QStringLiteral("UPDATE uebungen SET platz = 'Stand' WHERE uebungID = ?"), {source});
    // Members need the new group's id and groups the new field's, so this insert fails after
    // parents were already written. RAISE(ABORT) undoes just the failing statement; the earlier
    // inserts vanish only if the copy rolls back its whole transaction, which the unchanged counts
    // prove.
    gConnection->execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON gruppendefinition BEGIN SELECT RAISE(ABORT, 'membre refusé'); END"));
    ui.clear();
    ui.answer(ui::Answer::OK);
    mnuSchiessCopy_Click();
    // The text of the database error reaches the user as it is.
    EXPECT_EQ(ui.messageTexts(), QStringList{"membre refusé"});
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(window->lstUebung->topLevelItemCount(), 1);
}

// ---- tools

TEST_F(ExerciseCommandsTest, FigureRecount)
{
    const qint64 id = add(QStringLiteral("Tir"));
    // Shooter 1: 9, 10, 10 against a figure value of 9 keeps the flag; shooter 2: one 8 among them
    // clears it on all his rows, the other weapon's too; shooter 3: a row without points.
    gConnection->execute(QStringLiteral(
                             "INSERT INTO punkte (userID, uebungID, subID, gewehrID, punkte, aFigur) VALUES "
                             "(1, ?1, 11, 1, 9, 0), (1, ?1, 12, 1, 10, 0), (1, ?1, 11, 2, 10, 0), "
                             "(2, ?1, 11, 1, 10, -1), (2, ?1, 12, 1, 8, -1), (2, ?1, 11, 2, 10, -1), (3, ?1, 11, 1, NULL, 0)"),
                         {id});
    loadList(id);
    ui.answer(ui::Answer::OK);
    mnuSchiessFigur_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Compte des manequins touchés effectué avec succès!"});
    // The start values were the opposite of these results: 0 for shooters 1 and 3, -1 for shooter
    // 2, so a recount that did nothing would fail. Missing points do not clear the flag. The order
    // inside group_concat does not matter, as all values of a shooter are equal.
    EXPECT_EQ(rows("SELECT userID, group_concat(aFigur) FROM punkte GROUP BY userID ORDER BY userID"),
              (QStringList{"1|-1,-1,-1", "2|0,0,0", "3|-1"}));

    // Mixed passages: refused, nothing changes.
    const qint64 mixed = add(QStringLiteral("Mixte"), 3);
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, punkte, aFigur) VALUES (4, ?, 31, 1, 0)"),
                         {mixed});
    // The service reports the refusal by returning false; the command below turns it into a
    // message.
    EXPECT_FALSE(exercise::recountFigures(*gConnection, mixed));
    EXPECT_EQ(rows("SELECT aFigur FROM punkte WHERE userID = 4"), QStringList{"0"});
    // The command works on the selected exercise, which until now is still the first one.
    loadList(mixed);
    ui.clear();
    ui.answer(ui::Answer::OK);
    mnuSchiessFigur_Click();
    EXPECT_EQ(ui.messageTexts(),
              QStringList{"Le calcul automatique des manequins touchés n'est possible qu'avec des profils de détail!"});
}

TEST_F(ExerciseCommandsTest, DeleteResultsTakesOnlyTheResults)
{
    const qint64 id = fullExercise();
    loadList(id);
    // Two answers are queued in the order of the messages: Yes for the question, OK for the report
    // that follows it.
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK);
    mnuSchiessWunsch_Click();
    EXPECT_EQ(ui.messageTexts(),
              (QStringList{"Etes-vous tout à fait sûr que vous voulez supprimer tous les résultats du Source?",
                           "Tous les résultats dans le profil de tir a Source ont été supprimés!"}));
    EXPECT_EQ(count("punkte"), 0);
    // Fields and registrations describe the exercise rather than its results and therefore stay.
    EXPECT_EQ(count("feld"), 2);
    EXPECT_EQ(count("meldungen"), 3);
}

// A sheet of the exercise open on another station would write its rows back when saved: refused
// before the question, and again when the sheet was opened while the question was up.
TEST_F(ExerciseCommandsTest, DeleteResultsIsRefusedWhileASheetIsOpenElsewhere)
{
    const QString refused = "Suppression impossible!\r\nUne feuille de stand de ce programme de tir est ouverte sur une "
                            "autre station!";
    const qint64 id = fullExercise();
    loadList(id);
    const QString openSheet = QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES (101, ?, 'PC2')");
    gConnection->execute(openSheet, {id});
    // A single OK is queued because the refusal is expected to be the first and last message; the
    // question must not appear at all.
    ui.answer(ui::Answer::OK);
    mnuSchiessWunsch_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{refused});
    EXPECT_EQ(count("punkte"), 3);

    gConnection->execute(QStringLiteral("DELETE FROM checknetwork"));
    ui.clear();
    // Plays the other station at the moment the question is up. The mark was deleted just before,
    // so the check ahead of the question passes and a second check after the Yes has to find the
    // new mark. A separate connection to the same file is used, so the command must not hold a
    // write transaction while it waits.
    ui.whileNextMessage([&] { db::Connection(gDBPath).execute(openSheet, {id}); });
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK);
    mnuSchiessWunsch_Click();
    // ASSERT, because the next line reads the second message by index.
    ASSERT_EQ(ui.messageTexts().size(), 2);
    EXPECT_EQ(ui.messageTexts()[1], refused);
    EXPECT_EQ(count("punkte"), 3);
    // The mark inserted during the question is still there. It stops PC3, and the results survive
    // for the last call, which runs as PC2.
    EXPECT_FALSE(exercise::deleteResults(*gConnection, id, QStringLiteral("PC3")));
    // This station's own mark, left by a sheet it closed, refuses nothing.
    EXPECT_TRUE(exercise::deleteResults(*gConnection, id, QStringLiteral("PC2")));
    EXPECT_EQ(count("punkte"), 0);
}

// Counts move one year on; the average to the nearest whole number; no participants: 0.
TEST_F(ExerciseCommandsTest, ParticipantAverages)
{
    db::Connection& c = *gConnection;
    c.executeScript(QStringLiteral(
        "UPDATE sektion SET JahrA = 1, JahrB = 10, JahrC = 11 WHERE sektionID = 1;"
        "UPDATE sektion SET JahrA = 1, JahrB = 10, JahrC = 10 WHERE sektionID = 2;"
        "UPDATE sektion SET JahrA = 5, JahrB = 5, JahrC = 5 WHERE sektionID = 3;"));
    const qint64 id = add(QStringLiteral("Tir"));
    // Section 1: 11 participants; section 2: 11; section 3: none.
    for (int u = 1; u <= 22; ++u) {
        // Shooters 1 to 11 go to section 1 and 12 to 22 to section 2, which leaves section 3
        // without participants.
        c.execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, sektionID) VALUES (?, 'S', ?)"), {u, u <= 11 ? 1 : 2});
        c.execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, punkte) VALUES (?, ?, 11, 9)"), {u, id});
    }
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::OK);
    mnuSchiessTeilnehmer_Click();
    EXPECT_EQ(ui.messageTexts().value(0), QStringLiteral("Est-il sûr que vous voulez mettre la moyenne de participant à "
                                                         "jour?\r\nN'exporter que si la cause de tirer a été saisie "
                                                         "complètement!"));
    EXPECT_EQ(ui.messageTexts().value(1), QStringLiteral("La moyenne de participant a été mise à jour avec succès!"));
    // JahrB moves to JahrA, JahrC to JahrB, and the new count goes into JahrC; the old JahrA drops
    // out. Section 1: 10 + 11 + 11 = 32, a third is 10.67, stored as 11. Section 2: 10 + 10 + 11 =
    // 31, a third is 10.33, stored as 10. Section 3: 5 + 5 + 0 = 10, a third is 3.33, stored as 3.
    EXPECT_EQ(rows("SELECT JahrA, JahrB, JahrC, durchschnitt FROM sektion ORDER BY sektionID"),
              (QStringList{"10|11|11|11", "10|10|11|10", "5|5|0|3"}));

    // No leaves everything as it is.
    ui.clear();
    ui.answer(ui::Answer::No);
    mnuSchiessTeilnehmer_Click();
    EXPECT_EQ(rows("SELECT JahrC FROM sektion ORDER BY sektionID"), (QStringList{"11", "11", "0"}));
}

TEST_F(ExerciseCommandsTest, ConvertChecks)
{
    const qint64 id = add(QStringLiteral("Tir"));
    EXPECT_EQ(exercise::convertRefusal(*gConnection, id), exercise::ConvertRefusal::NoResults);
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, punkte) VALUES (1, ?, 11, 9)"), {id});
    EXPECT_EQ(exercise::convertRefusal(*gConnection, id), exercise::ConvertRefusal::None);
    // Another exercise now refers to this one as its foreign programme. That refuses the
    // conversion although results exist.
    exercise::ExerciseValues v = values(QStringLiteral("Etranger"), 2);
    v.fremdUebungID = id;
    v.fremdprogID = 11;
    v.verfahren = exercise::kVerfahren;
    exercise::saveExercise(*gConnection, v, -1, ui::Ui().now());
    EXPECT_EQ(exercise::convertRefusal(*gConnection, id), exercise::ConvertRefusal::ForeignTarget);
    // The command tells the refusal and opens nothing.
    WindowRecorder windows;
    // The command reaches its window through this global pointer, so the recorder must be in place
    // before the click. The empty list at the end then proves that the refusal came before any
    // window was asked for.
    gExerciseWindows = &windows;
    loadList(id);
    ui.answer(ui::Answer::OK);
    mnuSchiessKonv_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Conversion impossible!\r\nLes programmes de tir étrangers sont écartés!"});
    EXPECT_TRUE(windows.opened.isEmpty());
}

// ---- property windows

TEST_F(ExerciseCommandsTest, ProgrammeFigures)
{
    using exercise::Passage;
    // The cases below fill these members by position, so a new member belongs at the end or every
    // line of the table has to change.
    struct Case {
        const char* name;
        std::vector<Passage> passages;
        int res, detail;
        double resShots, detailShots, points, shots;
        bool unlimited;
    };
    // Ten shots of up to 10 points make 100 points.
    Passage detail10;
    detail10.detail = true;
    detail10.schuesse = 10;
    detail10.wertung = 10;
    // A result passage brings its total directly: 100 points in 5 shots. Together with the detail
    // passage that gives the 200 points and 15 shots of the example.
    Passage result;
    result.res = true;
    result.total = 100;
    result.resschuesse = 5;
    Passage unlimited = detail10;
    unlimited.unbegrenzt = true;
    // An unlimited passage still counts as a detail passage, hence 2 in the last case, but adds
    // neither shots nor points: the 10 and 100 come from the limited one alone.
    const Case cases[] = {
        {"none", {}, 0, 0, 0, 0, 0, 0, false},
        {"example", {detail10, result}, 1, 1, 5, 10, 200, 15, false},
        {"unlimited", {detail10, unlimited}, 0, 2, 0, 10, 100, 10, true},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to a failure message; without it the loop would not tell which
        // case failed.
        SCOPED_TRACE(c.name);
        const exercise::ProgrammeFigures f = exercise::programmeFigures(c.passages);
        EXPECT_EQ(f.resultPassages, c.res);
        EXPECT_EQ(f.detailPassages, c.detail);
        EXPECT_EQ(f.resultShots, c.resShots);
        EXPECT_EQ(f.detailShots, c.detailShots);
        EXPECT_EQ(f.totalPoints, c.points);
        EXPECT_EQ(f.totalShots(), c.shots);
        EXPECT_EQ(f.unlimited, c.unlimited);
    }
}

TEST_F(ExerciseCommandsTest, TheProgrammeWindowShowsTheExample)
{
    // The same passages as the example case of ProgrammeFigures, this time read from the tables.
    // The 200 points come out only if scoring 1 is worth 10 per shot: 10 x 10 + 100.
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO programme (progID, description) VALUES (5, 'Exemple');"
        "INSERT INTO subprogramme (progID, description, detail, schuesse, wertungID) VALUES (5, 'D', -1, 10, 1);"
        "INSERT INTO subprogramme (progID, description, res, total, resschuesse, wertungID) VALUES (5, 'R', -1, 100, 5, 2);"));
    // Added out of date order, so the list has to sort by date to show September 2007 first.
    add(QStringLiteral("Juillet"), 5, QDate(2008, 7, 5));
    add(QStringLiteral("Mai"), 5, QDate(2008, 5, 1));
    add(QStringLiteral("Avant"), 5, QDate(2007, 9, 1));
    frmPropProgramm f(5);
    f.Form_Load();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Caractéristiques"));
    const QStringList shown{f.lblanzahlRes->text(), f.lblSchussres->text(), f.lblAnzahlDetail->text(), f.lblSchuss->text(),
                            f.lblgesamt->text(),    f.lblTotalSchuss->text(), f.lbltyp->text()};
    EXPECT_EQ(shown, (QStringList{"1", "5", "1", "10", "200", "15", "Limité"}));
    EXPECT_EQ(f.cboJahr->count(), 3);
    EXPECT_EQ(f.cboJahr->itemText(2), QStringLiteral("Année des tireurs 2008"));
    // Reads the list anew at each call, because choosing a year refills it.
    auto listed = [&] {
        QStringList l;
        for (int i = 0; i < f.listProp->count(); ++i)
            l << f.listProp->item(i)->text();
        return l;
    };
    EXPECT_EQ(listed(), (QStringList{"Avant de 01.09.2007", "Mai de 01.05.2008", "Juillet de 05.07.2008"}));
    // Changing the index is what triggers the filter. Year 2008 leaves out the exercise of
    // September 2007.
    f.cboJahr->setCurrentIndex(2);
    EXPECT_EQ(listed(), (QStringList{"Mai de 01.05.2008", "Juillet de 05.07.2008"}));
}

// Four sections open on "(Toutes les sections)", five on the first section; a shooter counts once.
TEST_F(ExerciseCommandsTest, TheExerciseWindowOpensOnTheFirstOfFiveSections)
{
    const qint64 id = add(QStringLiteral("Tir"));
    db::Connection& c = *gConnection;
    // All five sections exist before the first window opens, though so far four of them get
    // shooters.
    c.execute(QStringLiteral("INSERT INTO sektion (sektionID, description) VALUES (4, 'Delta'), (5, 'Epsilon')"));
    for (int s = 1; s <= 4; ++s) {
        c.execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, geb, sektionID) VALUES (?, 'Nom', 'P', "
                                 "'1980-02-03 00:00:00', ?)"),
                  {s, s});
        // Two rows per shooter, so counting rows instead of shooters would double the number.
        c.execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID) VALUES (?, ?, 11), (?, ?, 12)"), {s, id, s, id});
    }
    // A second record of the same shooter in the same section counts once.
    c.execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, geb, sektionID) VALUES (9, 'Nom', 'P', "
                             "'1980-02-03 00:00:00', 1)"));
    c.execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID) VALUES (9, ?, 11)"), {id});
    {
        frmPropSchiessprogramm f(id);
        f.Form_Load();
        EXPECT_EQ(f.cboSektion->currentIndex(), 0);
        // Nine result rows and five UserIDs give four shooters: the record with id 9 matches
        // shooter 1 in name, first name, birth date and section.
        EXPECT_EQ(f.lblCount->text(), QStringLiteral("4 Tireurs"));
        EXPECT_EQ(f.lblAuswahl->text(), QStringLiteral("4 Tireurs"));
        EXPECT_EQ(f.listProp->item(0)->text(), QStringLiteral("Nom P 03.02.1980 - Section: Alpha"));
    }
    // Section 5 existed before but had no participant. This first result in it makes five, so the
    // opening choice depends on sections with results, not on the sections stored.
    c.execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, sektionID) VALUES (5, 'Cinq', 5)"));
    c.execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID) VALUES (5, ?, 11)"), {id});
    frmPropSchiessprogramm f(id);
    f.Form_Load();
    EXPECT_EQ(f.cboSektion->currentIndex(), 1);
    EXPECT_EQ(f.cboSektion->currentText(), QStringLiteral("Alpha"));
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("5 Tireurs"));
    // lblCount keeps the total of the exercise while lblAuswahl follows the chosen section, where
    // shooter 1 and his second record count as one.
    EXPECT_EQ(f.lblAuswahl->text(), QStringLiteral("1 Tireurs"));
    // With five sections the entry for all sections cannot be kept: choosing it moves the
    // selection back to the first section.
    f.cboSektion->setCurrentIndex(0);
    EXPECT_EQ(f.cboSektion->currentIndex(), 1);
    // Without results: "0 Tireurs" twice and an empty list.
    frmPropSchiessprogramm empty(add(QStringLiteral("Vide")));
    // The results of the other exercise are still in the database and must not be counted here.
    empty.Form_Load();
    EXPECT_EQ(empty.lblCount->text(), QStringLiteral("0 Tireurs"));
    EXPECT_EQ(empty.lblAuswahl->text(), QStringLiteral("0 Tireurs"));
    EXPECT_EQ(empty.listProp->count(), 0);
}

// ---- wiring

// The exercise commands are connected: the menu entries follow the list, the tool-bar buttons and
// the double-click run them; the entries whose windows belong to other parts wait for them.
TEST_F(ExerciseCommandsTest, TheCommandsAreConnectedToMenuToolBarAndList)
{
    const qint64 id = add(QStringLiteral("Tir"));
    loadList(id);
    // Works out the enabled state from the current selection, so it has to run after loadList.
    MenuStateUebung();
    for (const char* name : {"mnuUebungEdit", "mnuUebungAdd", "mnuUebungDel", "mnuUebungProp", "mnuSchiessCopy",
                             "mnuSchiessFigur", "mnuSchiessWunsch", "mnuSchiessTeilnehmer", "mnuProgProp"}) {
        EXPECT_TRUE(window->hasCommand(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(window->action(QStringLiteral("mnuUebungEdit"))->isEnabled());
    // The weapons, sections, conversion and merge parts provide their windows.
    for (const char* name : {"mnuUebungWaffen", "mnuSchiessMeldung", "mnuSchiessKonv", "mnuSchiessZusammen"})
        EXPECT_TRUE(window->hasCommand(QString::fromLatin1(name))) << name;
    WindowRecorder windows;
    // The recorder replaces the windows provided so far. The menu state is then worked out again,
    // and the weapons command must end in the recorder and not in a real window.
    gExerciseWindows = &windows;
    MenuStateUebung();
    EXPECT_TRUE(window->action(QStringLiteral("mnuUebungWaffen"))->isEnabled());
    EXPECT_TRUE(window->runCommand(QStringLiteral("mnuUebungWaffen")));
    EXPECT_EQ(windows.opened, QStringList{QStringLiteral("zugelasseneWaffen")});

    // The "Edit" button of tolProgramme and a double-click in the list open the editor.
    for (int way = 0; way < 2; ++way) {
        // The handler is registered before the editor opens and again in each round. It checks the
        // title, which carries the name of the selected exercise, and leaves through cmdVerwerfen.
        onDialog<frmUebung>([](frmUebung& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Profil de programme de tir - [Tir]"));
            f.cmdVerwerfen->click();
        });
        // Round 0 goes through the command, round 1 through the double-click handler, which is
        // told by name which list was hit.
        if (way == 0)
            EXPECT_TRUE(window->runCommand(QStringLiteral("mnuUebungEdit")));
        else
            ListDblClick(*window, QStringLiteral("lstUebung"));
    }
}
