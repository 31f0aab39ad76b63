/*
 * Drives the saving of exercises along two paths: rule checks and saves called directly on the
 * service, and the menu commands that open the frmUebung dialog. A dialog test hands its callback
 * to onDialog and queues the answers to expected boxes with ui.answer before it calls the command,
 * since dialog and box come up inside that call. Afterwards it compares the database rows, the
 * list or tree item, the collected messages and globals such as gAktUebungID and gSchiessjahr.
 * Expected flags in the rows read -1 for true and 0 for false.
 */
#include "ExerciseFixture.h"

#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "records/ExerciseCommands.h"
#include "records/clsUebung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using exercise::ExerciseValues;

namespace {

// Stands alone as one rule line in the table test, and with "\r\n" behind it as the whole text of
// the box in the dialog test.
const QString kTaken = QStringLiteral("Ce tiers profil de tir a déjà été sollicité. Pas possible!");

// Fills the dialog of a new own exercise.
void fillOwn(frmUebung& f, const QString& description)
{
    // Programme 1 makes the exercise an own one, so none of the link fields has to be filled for
    // the rules to pass.
    chooseId(f.cboProgramm, 1);
    // Typed without leading zeros on purpose: "1.5.2025" has to be stored as 2025-05-01 and shown
    // in the list as 01.05.2025.
    f.txtDatum->setText(QStringLiteral("1.5.2025"));
    f.txtDescription->setText(description);
    f.txtPlatz->setText(QStringLiteral("Stand"));
}

} // namespace

// The rules in order, each case giving the lines of the one box.
TEST_F(ExerciseTest, TheRulesAsATable)
{
    // Both are plain exercises without a link. The holder saved below takes `target`, while
    // `other` stays free for the cases that need an open target.
    const qint64 target = add(QStringLiteral("Cible"));
    const qint64 other = add(QStringLiteral("Autre"));
    // A foreign exercise holding the link to `target`.
    ExerciseValues holder = values(QStringLiteral("Etranger"), 2);
    holder.fremdUebungID = target;
    // Passage 11 with the procedure completes the link, so this save passes the rules and its id
    // can serve as ownId in the case "held by itself".
    holder.fremdprogID = 11;
    holder.verfahren = exercise::kVerfahren;
    const qint64 holderId = exercise::saveExercise(*gConnection, holder, -1, ui::Ui().now()).id;

    struct Case {
        const char* name;
        std::function<void(ExerciseValues&)> change;
        // The id of the exercise being saved, or -1 for a new one. A link held by this very id
        // does not count as taken, which is why the same input fails with -1 and with `other` but
        // passes with holderId.
        qint64 ownId;
        // The expected lines in the order the rules report them; an empty list means the values
        // may be saved.
        QStringList lines;
    };
    // Builds the change for a foreign exercise. The inner lambda copies the three arguments,
    // because they are gone by the time the loop below calls it.
    auto foreign = [&](std::optional<qint64> to, qint64 passage, QString verfahren) {
        return [=](ExerciseValues& v) {
            // The programme comes first and the link fields after it, so the values the rules see
            // are the ones given here, whatever the choice of programme does to them.
            exercise::chooseProgramme(*gConnection, v, 2);
            // An empty optional and -1 are different answers: with nothing chosen three lines are
            // due, while -1, the entry "(Pas défini)", is a valid choice that needs neither
            // passage nor procedure.
            v.fremdUebungID = to;
            v.fremdprogID = passage;
            v.verfahren = verfahren;
        };
    };
    const QString V = exercise::kVerfahren;
    // Apart from the two cases that leave everything out, a failing case breaks one rule and
    // expects one line. Against the free target, passage 12 with the procedure passes, passage 32
    // fails on the scoring profile, and passage 12 without the procedure fails on that alone.
    const Case cases[] = {
        {"valid own", [](ExerciseValues&) {}, -1, {}},
        {"everything missing",
         [](ExerciseValues& v) {
             v = ExerciseValues{};
             // Three blanks have to count as an empty description, so "Descriptif vide!" is still
             // expected although the text has a length.
             v.description = QStringLiteral("   ");
         },
         -1, {"Date incorrecte!", "Pas de profil de document sélectionné!", "Descriptif vide!", "Place de tir vide!"}},
        {"foreign without target choice", foreign(std::nullopt, -1, {}), -1,
         {"Sélectionner un tiers profil de tir!", "Sélectionner un tiers profil de document!", "Sélectionner le procédé!"}},
        {"foreign on (Pas défini)", foreign(-1, -1, {}), -1, {}},
        {"foreign target taken, new", foreign(target, 11, V), -1, {kTaken}},
        {"foreign target taken, another", foreign(target, 11, V), other, {kTaken}},
        {"foreign target held by itself", foreign(target, 11, V), holderId, {}},
        {"free target without passage", foreign(other, -1, V), -1, {"Sélectionner un tiers profil de document!"}},
        {"other scoring profile", foreign(other, 32, V), -1,
         {"Le tiers profil de programme n'utilise pas le même profil de valeur!"}},
        {"no procedure", foreign(other, 12, {}), -1, {"Sélectionner le procédé!"}},
        {"valid link", foreign(other, 12, V), -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values are built afresh for each case, so a change made by one case cannot leak into the
        // next.
        ExerciseValues v = values(QStringLiteral("Neu"));
        c.change(v);
        EXPECT_EQ(exercise::ruleFailures(*gConnection, v, c.ownId), c.lines);
    }
}

// The dialog and the service alone write the same rows; a new exercise brings one registration row
// per section and every weapon admitted.
TEST_F(ExerciseTest, TheDialogAndTheServiceSaveAlike)
{
    loadList();
    // The callback runs while mnuUebungAdd_Click below has the dialog open. The exercise does not
    // exist yet, so the title carries "[Défaut]" in place of a description.
    onDialog<frmUebung>([](frmUebung& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Profil de programme de tir - [Défaut]"));
        EXPECT_EQ(f.cboVerteil->count(), 2); // "(Pas défini)" and the point-wise table only
        fillOwn(f, QStringLiteral("Tir"));
        chooseId(f.cboVerteil, 1);
        f.chkMStandb->setChecked(true);
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuUebungAdd_Click();
    // The uebungen table held no row before, so the highest id is the one the dialog has just
    // written.
    const qint64 byDialog = gConnection->scalar(QStringLiteral("SELECT max(uebungID) FROM uebungen")).toInt();

    // Mirrors the dialog input field by field: vTabelle 1 is the entry chosen in cboVerteil, mfach
    // the tick in chkMStandb. Change one side and the other has to follow, or the rows differ.
    ExerciseValues v = values(QStringLiteral("Tir"));
    v.vTabelle = 1;
    v.mfach = true;
    const qint64 byService = exercise::saveExercise(*gConnection, v, -1, ui::Ui().now()).id;
    // Has to stop the test here: with one id for both, the comparison of rows below would compare
    // a row with itself and pass.
    ASSERT_NE(byDialog, byService);
    // The literal pins the columns, and the next line compares the two paths. Without the literal,
    // both paths could go wrong in the same way unnoticed.
    EXPECT_EQ(exerciseRow(byDialog), "2025-05-01 00:00:00|1|Tir|Stand|1|0|-1|-1|0|-1|-1||" + kStamp);
    EXPECT_EQ(exerciseRow(byDialog), exerciseRow(byService));
    for (qint64 id : {byDialog, byService}) {
        const QString e = QString::number(id);
        // One row for each of the three sections, with anzahl NULL rather than 0: the registration
        // exists, but no number has been entered.
        EXPECT_EQ(rows("SELECT sektionID, anzahl FROM meldungen WHERE uebungID = " + e + " ORDER BY sektionID"),
                  (QStringList{"1|NULL", "2|NULL", "3|NULL"}));
        EXPECT_EQ(rows("SELECT count(*) FROM ZugelasseneWaffen WHERE uebungID = " + e), QStringList{"5"});
    }
    // The new item, last and selected, carries the new id.
    QTreeWidgetItem* item = mainwindow::selectedItem(window->lstUebung);
    // An assertion that ends the test, because the lines below read through the pointer.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(mainwindow::itemTag(item), byDialog);
    EXPECT_EQ(item->text(1), QStringLiteral("01.05.2025"));
    EXPECT_EQ(item->text(2), QStringLiteral("Limité"));
    EXPECT_EQ(gAktUebungID, byDialog);
}

// The rows a new exercise brings along are made from the sections and weapons present at the time
// of the save. With both tables empty the exercise itself must still be saved, merely without
// those rows.
TEST_F(ExerciseTest, WithoutSectionsOrWeaponsNoSeededRowsOfThatKind)
{
    // Has to run before add(), since a deletion after the save would say nothing about which rows
    // the save had made.
    gConnection->executeScript(QStringLiteral("DELETE FROM sektion; DELETE FROM gewehr;"));
    const QString e = QString::number(add(QStringLiteral("Tir")));
    EXPECT_EQ(count("meldungen WHERE uebungID = " + e), 0);
    EXPECT_EQ(count("ZugelasseneWaffen WHERE uebungID = " + e), 0);
}

// Accepting the new dialog as it opened counts as nothing to save. The date, programme,
// description and place are still missing, yet the rules must not report them: the dialog closes,
// no box appears and no row is written.
TEST_F(ExerciseTest, AnUntouchedNewExerciseSavesNothing)
{
    onDialog<frmUebung>([](frmUebung& f) {
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuUebungAdd_Click();
    EXPECT_EQ(count("uebungen"), 0);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    // The global object of the edited exercise must be gone once the command has returned, also
    // when nothing was saved.
    EXPECT_EQ(gclsUebung, nullptr);
}

// A refused save keeps the dialog with the input; "&Cancel" then leaves without writing.
TEST_F(ExerciseTest, FailedRulesKeepTheDialogInOneBox)
{
    onDialog<frmUebung>([](frmUebung& f) {
        // Well formed but not a date, as February 2025 has 28 days. It has to be refused rather
        // than turned into a day in March.
        f.txtDatum->setText(QStringLiteral("31.02.2025"));
        f.txtDescription->setText(QStringLiteral("Tir"));
        f.cmdUebernehmen->click();
        EXPECT_FALSE(f.closed());
        // The text must stand as it was typed, so that the user can correct it.
        EXPECT_EQ(f.txtDatum->text(), QStringLiteral("31.02.2025"));
        f.cmdVerwerfen->click();
        EXPECT_TRUE(f.closed());
    });
    ui.answer(ui::Answer::OK);
    mnuUebungAdd_Click();
    // The failures come together in one box, each line closed by "\r\n", the last one too. The
    // description was filled in, so its line is missing from the four possible ones.
    EXPECT_EQ(ui.messageTexts(),
              QStringList{"Date incorrecte!\r\nPas de profil de document sélectionné!\r\nPlace de tir vide!\r\n"});
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(count("uebungen"), 0);
}

// A second exercise naming the same target is refused; the holder itself saves.
TEST_F(ExerciseTest, ASecondLinkToOneTargetIsRefusedTheHolderAccepted)
{
    const qint64 target = add(QStringLiteral("Cible"));
    // The same input serves the first and the second dialog. When the second is refused, the cause
    // can only be the link that the first one stored.
    auto link = [&](frmUebung& f) {
        // Programme 2 alone turns the exercise into a foreign one: the option switches to
        // optExtern and the frame with the link fields becomes enabled.
        chooseId(f.cboProgramm, 2);
        EXPECT_TRUE(f.optExtern->isChecked());
        EXPECT_TRUE(f.fraAnwenden->isEnabled());
        f.txtDatum->setText(QStringLiteral("02.05.2025"));
        f.txtDescription->setText(QStringLiteral("Etranger"));
        f.txtPlatz->setText(QStringLiteral("Stand"));
        f.cmdErweitert->click();
        EXPECT_TRUE(f.extended());
        // The target is chosen before the passage: cboVorlage is expected to hold its two entries
        // once the target stands, and 11 is picked from them.
        chooseId(f.cboFremd, target);
        EXPECT_EQ(f.cboVorlage->count(), 2);
        chooseId(f.cboVorlage, 11);
        // The first entry has to be the procedure the service knows as kVerfahren; the stored row
        // below proves it.
        f.cboVerfahren->setCurrentIndex(0);
        f.cmdUebernehmen->click();
    };
    loadList();
    onDialog<frmUebung>([&](frmUebung& f) {
        link(f);
        EXPECT_TRUE(f.closed());
    });
    mnuUebungAdd_Click();
    const qint64 holder = gConnection->scalar(QStringLiteral("SELECT max(uebungID) FROM uebungen")).toInt();
    // A foreign exercise is stored with aktiv 0 and fremd -1, the reverse of an own one, followed
    // by the three parts of the link.
    EXPECT_EQ(rows("SELECT aktiv, fremd, fremdUebungID, fremdprogID, verfahren FROM uebungen WHERE uebungID = "
                   + QString::number(holder)),
              QStringList{QStringLiteral("0|-1|%1|11|").arg(target) + exercise::kVerfahren});

    onDialog<frmUebung>([&](frmUebung& f) {
        link(f);
        EXPECT_FALSE(f.closed());
        f.cmdVerwerfen->click();
    });
    ui.answer(ui::Answer::OK);
    mnuUebungAdd_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{kTaken + "\r\n"});
    // The target and the holder; the refused second link has left no row.
    EXPECT_EQ(count("uebungen"), 2);

    // The holder opens with its link shown and saves a change.
    loadList(holder);
    // The holder is edited with its id in the list selection. Its saved link must be in the boxes
    // although the extended part is still closed, because the save takes the values from there.
    onDialog<frmUebung>([&](frmUebung& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Profil de programme de tir - [Etranger]"));
        EXPECT_FALSE(f.extended());
        EXPECT_EQ(f.cboFremd->currentData().toLongLong(), target);
        EXPECT_EQ(f.cboVorlage->currentData().toLongLong(), 11);
        // Its own row is not offered as a target.
        EXPECT_LT(f.cboFremd->findData(QVariant(qlonglong(holder))), 0);
        f.txtPlatz->setText(QStringLiteral("Autre stand"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuUebungEdit_Click();
    EXPECT_EQ(rows("SELECT platz FROM uebungen WHERE uebungID = " + QString::number(holder)), QStringList{"Autre stand"});
    EXPECT_EQ(window->lstUebung->topLevelItemCount(), 2);
}

// Choosing a programme without unlimited passage makes a foreign exercise an own one without link.
TEST_F(ExerciseTest, AnOwnProgrammeStoresNoLink)
{
    const qint64 target = add(QStringLiteral("Cible"));
    ExerciseValues v = values(QStringLiteral("Etranger"), 2);
    v.fremdUebungID = target;
    v.fremdprogID = 12;
    v.verfahren = exercise::kVerfahren;
    const qint64 id = exercise::saveExercise(*gConnection, v, -1, ui::Ui().now()).id;
    loadList(id);
    onDialog<frmUebung>([](frmUebung& f) {
        // Going from programme 2 to programme 1 drops the link at once in the dialog: the option
        // changes, the frame is disabled and the target box loses its choice, all before anything
        // is saved.
        chooseId(f.cboProgramm, 1);
        EXPECT_TRUE(f.optIntern->isChecked());
        EXPECT_FALSE(f.fraAnwenden->isEnabled());
        EXPECT_EQ(f.cboFremd->currentIndex(), -1);
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuUebungEdit_Click();
    // The three link columns return to -1, -1 and an empty text, so the target becomes free again
    // for another exercise.
    EXPECT_EQ(rows("SELECT progID, aktiv, fremd, fremdUebungID, fremdprogID, verfahren FROM uebungen WHERE uebungID = "
                   + QString::number(id)),
              QStringList{"1|-1|0|-1|-1|"});
}

// An unchanged exercise writes nothing; a stored prize table its list lacks is kept.
TEST_F(ExerciseTest, AnUnchangedExerciseAndAKeptPrizeTable)
{
    ExerciseValues v = values(QStringLiteral("Tir"));
    v.vTabelle = 2; // a table the list does not offer
    const qint64 id = exercise::saveExercise(*gConnection, v, -1, ui::Ui().now()).id;
    // The save above has stamped Edit. Once it is cleared, a NULL found after the dialog proves
    // that no write took place.
    gConnection->execute(QStringLiteral("UPDATE uebungen SET Edit = NULL"));
    loadList(id);
    onDialog<frmUebung>([](frmUebung& f) {
        // The box cannot show table 2 and stays without a choice. That must neither count as a
        // change nor be saved as "no table".
        EXPECT_EQ(f.cboVerteil->currentIndex(), -1);
        f.cmdUebernehmen->click();
    });
    mnuUebungEdit_Click();
    EXPECT_EQ(rows("SELECT vTabelle, Edit FROM uebungen"), QStringList{"2|NULL"});
    // This time a real change is saved with the box still empty: vTabelle has to stay 2 while the
    // description changes and Edit is stamped again.
    onDialog<frmUebung>([](frmUebung& f) {
        f.txtDescription->setText(QStringLiteral("Tir 2"));
        f.cmdUebernehmen->click();
    });
    mnuUebungEdit_Click();
    EXPECT_EQ(rows("SELECT description, vTabelle, Edit FROM uebungen"), QStringList{"Tir 2|2|" + kStamp});
    EXPECT_EQ(window->lstUebung->topLevelItem(0)->text(0), QStringLiteral("Tir 2"));
}

// An edited exercise renames its nodes in the evaluation tree in the editor's words ("de tir"), not the
// loader's ("du tir"), until the tree is loaded again.
TEST_F(ExerciseTest, AnEditedExerciseRenamesItsEvaluationNodesInTheEditorsWords)
{
    const qint64 id = add(QStringLiteral("Tir"));
    // Profile 901 gets one sub-entry, 902, which names the exercise; its node is the one whose
    // text has to follow the edit.
    gConnection->execute(QStringLiteral("INSERT INTO auswertung (auswID, description, report) VALUES (901, 'Profil', 0)"));
    gConnection->execute(QStringLiteral("INSERT INTO subauswertung (subID, auswID, uebungID) VALUES (902, 901, ?)"), {id});
    loadList(id);
    LoadAuswertung();
    LoadSubAuswertung();
    // Looks the node up anew on each call instead of keeping a pointer, and gives an empty text
    // when it is missing, so a lost node fails the comparison and not the program.
    auto line = [&] {
        const QTreeWidgetItem* node = mainwindow::findNode(window->treAuswertung,
                                                           mainwindow::nodeKey(mainwindow::keys::Suba, 902));
        return node ? node->text(0) : QString();
    };
    EXPECT_EQ(line(), QStringLiteral("Tir (Date du tir: 01.05.2025)"));
    onDialog<frmUebung>([](frmUebung& f) {
        f.txtDescription->setText(QStringLiteral("Tir 2"));
        f.cmdUebernehmen->click();
    });
    mnuUebungEdit_Click();
    EXPECT_EQ(line(), QStringLiteral("Tir 2 (Date de tir: 01.05.2025)"));
}

// Two separate grounds for disabled boxes. A stored result locks the programme but leaves the
// description open; a non-empty gDBKennwort also locks the names, the prize table and the two
// check boxes, while the date stays open.
TEST_F(ExerciseTest, ResultsLockTheProgrammeTheLockTheNames)
{
    const qint64 id = add(QStringLiteral("Tir"));
    // One row in punkte for this exercise is enough to lock its programme.
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, punkte) VALUES (1, ?, 11, 9)"), {id});
    loadList(id);
    onDialog<frmUebung>([](frmUebung& f) {
        EXPECT_FALSE(f.cboProgramm->isEnabled());
        EXPECT_TRUE(f.txtDescription->isEnabled());
        f.cmdVerwerfen->click();
    });
    mnuUebungEdit_Click();
    gDBKennwort = QStringLiteral("x");
    // The link list is asked with isEnabledTo, because its frame is disabled for an own programme
    // and plain isEnabled would be false whatever the state of the list itself.
    onDialog<frmUebung>([](frmUebung& f) {
        for (QWidget* w : std::initializer_list<QWidget*>{f.cboProgramm, f.txtDescription, f.txtPlatz, f.cboVerteil,
                                                          f.chkMStandb, f.chkVerweigern})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(f.txtDatum->isEnabled());
        // The link lists follow only the programme kind (an own programme here), never the lock.
        EXPECT_TRUE(f.cboFremd->isEnabledTo(f.fraAnwenden));
        f.cmdVerwerfen->click();
    });
    mnuUebungEdit_Click();
}

// The shooting year after each save, with its message and the recount in the save's transaction.
TEST_F(ExerciseTest, TheShootingYearCases)
{
    // One shooter born in 1985 and a category for each of his ages from 18 to 21.
    gConnection->executeScript(QStringLiteral(
        "DELETE FROM altersstufen;"
        "INSERT INTO altersstufen (alterID, description, von, bis) VALUES (1, 'A19', 19, 19), (2, 'B20', 20, 20),"
        " (3, 'C21', 21, 21), (4, 'D18', 18, 18);"
        "INSERT INTO schuetzen (UserID, namen, vorname, geb, sektionID) VALUES (1, 'Jahr', 'Jon', '1985-06-01 00:00:00', 1);"));
    // The ids do not follow the ages, so each result names one year: born in 1985, he is 20 in
    // 2005 (category 2), 21 in 2006 (3), 19 in 2004 (1) and 18 in 2003 (4). The calendar year
    // decides, not the day: on 1 May 2005 his birthday in June is still ahead, yet he counts as
    // 20.
    const auto category = [] {
        return gConnection->scalar(QStringLiteral("SELECT alterskatid FROM schuetzen WHERE UserID = 1")).toInt();
    };
    const QString k2004 = exercise::severalYearsMessage(2004);
    gSchiessjahr = 2005;
    const qint64 only = add(QStringLiteral("Seul"), 1, QDate(2005, 5, 1));
    // Gives a known start, category 2 for 2005, so that each later change can be put down to a
    // save.
    recountAgeCategories(*gConnection, 2005);
    ASSERT_EQ(category(), 2);
    loadList(only);

    // The only exercise moves from 2005 to 2006: no message, year 2006, recounted for it.
    onDialog<frmUebung>([](frmUebung& f) {
        f.txtDatum->setText(QStringLiteral("01.05.2006"));
        f.cmdUebernehmen->click();
    });
    mnuUebungEdit_Click();
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(gSchiessjahr, 2006);
    EXPECT_EQ(category(), 3);

    // A second exercise in 2004: the message naming 2004, year 2004, recounted.
    ui.answer(ui::Answer::OK);
    onDialog<frmUebung>([](frmUebung& f) {
        // fillOwn types a date in 2025, so the date of this case has to be set after it.
        fillOwn(f, QStringLiteral("Ancien"));
        f.txtDatum->setText(QStringLiteral("01.05.2004"));
        f.cmdUebernehmen->click();
    });
    mnuUebungAdd_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{k2004});
    EXPECT_EQ(gSchiessjahr, 2004);
    EXPECT_EQ(category(), 1);

    // A third in 2006: the message again, the year stays, the categories too.
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET alterskatid = 99"));
    // Drops the message of the second save, or the list compared below would hold the same text
    // twice. The new answer is queued after the clearing.
    ui.clear();
    ui.answer(ui::Answer::OK);
    onDialog<frmUebung>([](frmUebung& f) {
        fillOwn(f, QStringLiteral("Nouveau"));
        f.txtDatum->setText(QStringLiteral("01.05.2006"));
        f.cmdUebernehmen->click();
    });
    mnuUebungAdd_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{k2004});
    EXPECT_EQ(gSchiessjahr, 2004);
    // No category has the id 99, so the value can only survive if this save ran no recount: the
    // earliest year stays 2004.
    EXPECT_EQ(category(), 99);

    // In import mode a new earliest year shows nothing; the save recounted for it all the same.
    ui.clear();
    YearMove year;
    // The service fills `year` with the move of the shooting year and shows nothing itself; the
    // step after the save takes it from there.
    exercise::saveExercise(*gConnection, values(QStringLiteral("Import"), 1, QDate(2003, 1, 1)), -1, ui::Ui().now(), &year);
    // Already 4 before ShootingYearAfterSave is called, which shows that the recount belongs to
    // the save and not to the step that reports it.
    EXPECT_EQ(category(), 4);
    // Set after the save and before the reporting step, as it is that step which has to stay
    // silent. The year must move to 2003 regardless.
    gImportMode = true;
    ShootingYearAfterSave(year);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(gSchiessjahr, 2003);
    // The recount window had no part in any of it.
    EXPECT_TRUE(recounts.empty());
}

// Finden clears the import mode.
TEST_F(ExerciseTest, FindenClearsTheImportMode)
{
    gImportMode = true;
    // The dialog is discarded without input, so the flag must be cleared by the command itself and
    // not by a successful save.
    onDialog<frmUebung>([](frmUebung& f) { f.cmdVerwerfen->click(); });
    mnuUebungAdd_Click();
    EXPECT_FALSE(gImportMode);
}
