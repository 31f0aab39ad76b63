/*
 * Drives the value-profile dialog end to end: the add, edit and delete commands, the rules checked
 * on saving, and the effect on the wertung table and its list. A test first registers with
 * onDialog what to do inside the dialog and queues answers for expected message boxes, then calls
 * the menu command, during which both are used up. Afterwards it compares table rows, list items
 * and recorded messages with what it expects. The tests share gclsWertung, which holds the record
 * while the dialog is open and must be null again once the command is over.
 */
#include "RecordsFixture.h"

#include "mainwindow/Loaders.h"
#include "records/ProgrammeCommands.h"
#include "records/clsWertung.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each test starts with the template's single profile, id 1, "Cible B4", already loaded and
// selected, so the edit and delete commands act on it unless a test selects another item.
class WertungTest : public RecordsTest {
protected:
    void SetUp() override
    {
        // The base set-up and open() come first because LoadWertung fills the list from the opened
        // database.
        RecordsTest::SetUp();
        open();
        // The profile of the template, selected in its list.
        LoadWertung();
    }
    // Fields 0 to 3 are description, target, value and figures hit. QStringList::value gives an
    // empty string past the end, so a short list clears the remaining fields instead of failing.
    static void fill(frmWertung& f, const QStringList& texts)
    {
        for (int i = 0; i < 4; ++i)
            f.txtField[i]->setText(texts.value(i));
    }
    // All columns in id order, so comparing two snapshots shows any insert, delete or changed
    // value and does not depend on the order in which rows are returned.
    QStringList table() const { return rows(QStringLiteral("SELECT * FROM wertung ORDER BY wertungID")); }
};

const QString kValueMissing = QStringLiteral("Veuillez entrer un nombre de valeur max. correct!");
const QString kTargetMissing = QStringLiteral("Veuillez ne pas entrer de type de cible!");

} // namespace

// What Update decides, and whether the dialog closes, for each kind of closing.
TEST_F(WertungTest, FlagTable)
{
    struct Case {
        const char* name;
        bool existing;
        QStringList texts; // empty: leave the dialog as shown
        bool fieldsChanged;
        // Also the expected closing of the dialog. It means that nothing stands in the way of
        // leaving, not that a row was written: an unchanged record counts as saved too.
        bool recordSaved;
        bool written;
    };
    // The first row shows how the flags differ: a new record left at its defaults has no changed
    // fields, counts as saved, closes the dialog and still adds no row. An invalid one has changed
    // fields, is not saved and stays open.
    const Case cases[] = {
        {"new, all defaults", false, {}, false, true, false},
        {"existing, unchanged", true, {}, false, true, false},
        {"new, valid", false, {"Cible A10", "A", "10", "9"}, true, true, true},
        {"existing, valid change", true, {"Cible B4 neu", "B", "4", "1"}, true, true, true},
        {"new, invalid", false, {"Cible A10", "A", "x", "9"}, true, false, false},
        {"existing, invalid change", true, {"Cible B4", "B", "", "1"}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = table();
        bool fieldsChanged = false, recordSaved = false, closed = false;
        onDialog<frmWertung>([&](frmWertung& f) {
            // Closing the dialog resets gclsWertung, so this second reference keeps the record
            // alive for reading its flags after the click.
            std::shared_ptr<clsWertung> record = gclsWertung;
            ASSERT_TRUE(record);
            if (!c.texts.isEmpty())
                fill(f, c.texts);
            // The flags are read straight after this click, before the discard below can alter
            // them.
            f.cmdAnwenden->click();
            fieldsChanged = record->myFieldsChanged();
            recordSaved = record->myRecordSaved();
            closed = f.closed();
            // A refused dialog is still open and has to be left by discarding before the menu
            // command can return.
            if (!closed)
                f.cmdVerwerfen->click();
        });
        // Only the invalid cases raise a message box. The answer is queued before the command
        // because the box appears while the command runs.
        if (!c.recordSaved)
            ui.answer(ui::Answer::OK);
        if (c.existing)
            mnuWertungEdit_Click();
        else
            mnuWertungAdd_Click();
        EXPECT_EQ(fieldsChanged, c.fieldsChanged);
        EXPECT_EQ(recordSaved, c.recordSaved);
        EXPECT_EQ(closed, c.recordSaved);
        EXPECT_EQ(table() != before, c.written);
        EXPECT_EQ(gclsWertung, nullptr);
    }
}

TEST_F(WertungTest, TwoFailedRulesGiveOneBeepAndOneBoxThenCancelLeaves)
{
    const QStringList before = table();
    onDialog<frmWertung>([&](frmWertung& f) {
        // Target and value are both empty and break a rule each. The 0 for figures hit is valid by
        // itself and is not compared with a value that could not be read.
        fill(f, {"Cible A10", "", "", "0"});
        f.cmdAnwenden->click();
        EXPECT_FALSE(f.closed());
        EXPECT_EQ(f.txtField[0]->text(), QStringLiteral("Cible A10"));
        EXPECT_EQ(ui.beeps(), 1);
        ASSERT_EQ(ui.messages().size(), 1u);
        // Each failed rule adds its text and a line break, in field order, so the target comes
        // before the value and the box text ends with a break.
        EXPECT_EQ(ui.messages()[0].text, kTargetMissing + "\r\n" + kValueMissing + "\r\n");
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Information);
        EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Vantrel"));
        // The refusal must leave the current record in place, since the dialog still works on it.
        // Only the discard below clears it.
        EXPECT_NE(gclsWertung, nullptr);
        f.cmdVerwerfen->click();
        EXPECT_TRUE(f.closed());
        EXPECT_EQ(gclsWertung, nullptr);
    });
    ui.answer(ui::Answer::OK);
    mnuWertungAdd_Click();
    EXPECT_EQ(table(), before);
    EXPECT_EQ(window->lstwertung->topLevelItemCount(), 1);
}

TEST_F(WertungTest, CloseBoxSavesLikeExitIncludingTheRefusal)
{
    onDialog<frmWertung>([&](frmWertung& f) {
        fill(f, {"Cible A10", "A", "", "0"});
        // The first close fails on the empty value and the dialog stays. Once 10 is entered, the
        // same close saves and leaves.
        f.close();
        EXPECT_FALSE(f.closed());
        f.txtField[2]->setText(QStringLiteral("10"));
        f.close();
        EXPECT_TRUE(f.closed());
    });
    ui.answer(ui::Answer::OK);
    mnuWertungAdd_Click();
    // A single message in total shows that the second close raised no further box.
    EXPECT_EQ(ui.messageTexts(), QStringList{kValueMissing + "\r\n"});
    EXPECT_EQ(count(QStringLiteral("wertung WHERE description = 'Cible A10' AND wertung = 10")), 1);
}

TEST_F(WertungTest, ExitOnAnUnchangedRecordWritesNothingAndAValidChangeStampsEdit)
{
    const QStringList before = table();
    onDialog<frmWertung>([](frmWertung& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Profil de valeur - [Cible B4]"));
        EXPECT_EQ(f.txtField[2]->text(), QStringLiteral("4"));
        // The same value written another way is no change.
        f.txtField[2]->setText(QStringLiteral("4.0"));
        f.cmdAnwenden->click();
    });
    mnuWertungEdit_Click();
    EXPECT_EQ(table(), before);
    EXPECT_EQ(window->lstwertung->topLevelItem(0)->text(0), QStringLiteral("Cible B4"));

    onDialog<frmWertung>([](frmWertung& f) {
        f.txtField[0]->setText(QStringLiteral("Cible B5"));
        f.txtField[2]->setText(QStringLiteral("5"));
        f.cmdAnwenden->click();
    });
    mnuWertungEdit_Click();
    // Figures hit stays at 4, which the new value 5 still allows. Only the description, the value
    // and the Edit stamp differ from the row before.
    EXPECT_EQ(rows(QStringLiteral("SELECT wertungID, description, scheibe, wertung, figur, Edit FROM wertung")),
              QStringList{"1|Cible B5|B|5|4|2025-06-07 08:09:10"});
    QTreeWidgetItem* item = window->lstwertung->topLevelItem(0);
    EXPECT_EQ(item->text(0), QStringLiteral("Cible B5"));
    EXPECT_EQ(item->text(2), QStringLiteral("5"));
    // The list shows the stamp day first, while the table stores the same moment year first.
    EXPECT_EQ(item->text(4), QStringLiteral("07.06.2025 08:09:10"));
}

TEST_F(WertungTest, AfterAnInsertTheNewItemIsSelectedAndCarriesTheNewId)
{
    // Another station adds a profile while the dialog is open: the new item is still ours.
    onDialog<frmWertung>([&](frmWertung& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Profil de valeur - [Défaut]"));
        EXPECT_EQ(f.txtField[3]->text(), QStringLiteral("0"));
        // A second connection to the same file stands in for the other station. Its row goes in
        // before ours, so an id worked out when the dialog opened could already be taken.
        auto other = db::Connection::open(gDBPath);
        other->execute(QStringLiteral("INSERT INTO wertung (description) VALUES ('Autre station')"));
        fill(f, {"Cible A10", "A", "10", "9"});
        f.cmdAnwenden->click();
    });
    mnuWertungAdd_Click();
    // Looked up by description, so the test does not depend on how ids are handed out between the
    // two connections.
    const qint64 id = gConnection->scalar(QStringLiteral("SELECT wertungID FROM wertung WHERE description = 'Cible A10'")).toInt();
    ASSERT_GT(id, 1);
    QTreeWidget* list = window->lstwertung;
    // The table now has three rows but the list two items: saving adds our own item and does not
    // load the other station's row.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QTreeWidgetItem* item = mainwindow::selectedItem(list);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(mainwindow::itemTag(item), id);
    EXPECT_EQ(item->text(0), QStringLiteral("Cible A10"));
    EXPECT_EQ(item->text(1), QStringLiteral("A"));
    EXPECT_EQ(item->text(3), QStringLiteral("9"));
    // Aligned as the items the loader put there.
    for (int c : {0, 1, 2, 3})
        EXPECT_EQ(item->textAlignment(c), list->topLevelItem(0)->textAlignment(c)) << c;
    EXPECT_EQ(item->textAlignment(1), int(Qt::AlignCenter));
    // Days since 30.12.1899; 08:09 rounds to the same day.
    EXPECT_EQ(item->text(5), QString::number(QDate(1899, 12, 30).daysTo(QDate(2025, 6, 7))));
}

TEST_F(WertungTest, EachRuleAsATableOfCases)
{
    const QString kNoDescription = QStringLiteral("Veuillez ne pas entrer de descriptif!");
    const QString kFigurBad = QStringLiteral("Veuillez entre un nombre correct de manequins touchés!");
    const QString kFigurAbove = QStringLiteral("Manequins touchés doit être <= valeur!");
    struct Case {
        QStringList texts;
        QStringList messages;
    };
    // Value may be signed and have decimals, but 99999999999 lies beyond 2147483647 and is
    // refused. Figures hit must be a whole number of at least 0 and at most the value: 10 of 10
    // passes, 10 of 9 does not, and +2 is read as 2, which is above -1.5. Blanks count as empty.
    // The comparison is reported only when both numbers are valid, so the last case gives four
    // messages and not five.
    const Case cases[] = {
        {{"P", "A", "10", "10"}, {}},
        {{"P", "A", "9", "10"}, {kFigurAbove}},
        {{"P", "A", "-1.5", "+2"}, {kFigurAbove}},
        {{"P", "A", "10", "-3"}, {kFigurBad}},
        {{"P", "A", "10", "2.5"}, {kFigurBad}},
        {{"P", "A", "99999999999", "0"}, {kValueMissing}},
        {{"P", "A", "2147483647", "2147483647"}, {}},
        {{"   ", "A", "10", "0"}, {kNoDescription}},
        {{"P", " ", "10", "0"}, {kTargetMissing}},
        {{"", "A", "10", "0"}, {kNoDescription}},
        {{"P", "", "10", "0"}, {kTargetMissing}},
        {{"P", "A", "", "0"}, {kValueMissing}},
        {{"P", "A", "zehn", "0"}, {kValueMissing}},
        {{"P", "A", "10", ""}, {kFigurBad}},
        {{"P", "A", "10", "1,5"}, {kFigurBad}},
        {{"", "", "x", "y"}, {kNoDescription, kTargetMissing, kValueMissing, kFigurBad}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.join(QLatin1Char('|')).toStdString());
        // Messages and beeps add up across the loop, so they are reset to let each case be checked
        // by itself.
        ui.clear();
        onDialog<frmWertung>([&](frmWertung& f) {
            fill(f, c.texts);
            f.cmdAnwenden->click();
            EXPECT_EQ(f.closed(), c.messages.isEmpty());
            if (!f.closed())
                f.cmdVerwerfen->click();
        });
        if (!c.messages.isEmpty())
            ui.answer(ui::Answer::OK);
        mnuWertungAdd_Click();
        // The valid cases need the separate empty list: joining no messages and adding the break
        // would give one text holding only a line break. However many rules fail, there is one box
        // and one beep.
        EXPECT_EQ(ui.messageTexts(), c.messages.isEmpty() ? QStringList() : QStringList{c.messages.join("\r\n") + "\r\n"});
        EXPECT_EQ(ui.beeps(), c.messages.isEmpty() ? 0 : 1);
    }
}

TEST_F(WertungTest, FindenWithAnUnknownIdShowsTheDefaultsButTheEditCommandNeverInserts)
{
    // The pattern itself: Finden with an id no row has is a new record.
    {
        // The inner block drops this reference to the record before the edit command below creates
        // its own.
        std::shared_ptr<clsWertung> record = records::createCurrent(gclsWertung);
        ASSERT_TRUE(record);
        record->Finden(999);
        EXPECT_TRUE(record->isNewRecord());
        EXPECT_EQ(record->form().windowTitle(), QStringLiteral("Profil de valeur - [Défaut]"));
        record->release();
    }
    // The edit command on an item whose row is gone: told, the item goes, nothing is inserted.
    select(window->lstwertung, addItem(window->lstwertung, QStringLiteral("gone"), 999));
    const QStringList before = table();
    ui.answer(ui::Answer::OK);
    mnuWertungEdit_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Cet enregistrement n'existe plus: une autre station l'a supprimé.")});
    EXPECT_EQ(table(), before);
    EXPECT_EQ(mainwindow::findItemByTag(window->lstwertung, 999), nullptr);
    EXPECT_EQ(gclsWertung, nullptr);
}

TEST_F(WertungTest, WithAnEmptyListAndTableEditShowsTheDefaults)
{
    open(QStringLiteral("gewehr"));
    // SetUp has loaded the list from the first database. It is emptied so that no item can supply
    // an id; without one, the edit command offers a new record rather than reporting a missing one
    // as it does for a stale item.
    window->lstwertung->clear();
    onDialog<frmWertung>([](frmWertung& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Profil de valeur - [Défaut]"));
        fill(f, {"Erste", "E", "10", "0"});
        f.cmdAnwenden->click();
    });
    mnuWertungEdit_Click();
    // One row after saving also shows that the table was empty before, and that the edit command
    // has inserted here.
    EXPECT_EQ(count(QStringLiteral("wertung")), 1);
    EXPECT_EQ(window->lstwertung->topLevelItemCount(), 1);
}

TEST_F(WertungTest, AFailingWriteIsReportedAndKeepsTheDialogAndTheInput)
{
    // The trigger aborts every insert into wertung with its own text, which the test then looks
    // for in the message to see that the database's cause reaches the user.
    gConnection->execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON wertung BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
    const QStringList before = table();
    onDialog<frmWertung>([&](frmWertung& f) {
        fill(f, {"Cible A10", "A", "10", "9"});
        f.cmdAnwenden->click();
        EXPECT_FALSE(f.closed());
        EXPECT_EQ(f.txtField[0]->text(), QStringLiteral("Cible A10"));
        EXPECT_TRUE(ui.messageTexts().join(QString()).contains(QStringLiteral("disque plein")));
        // The cause goes away; the same input is saved.
        gConnection->execute(QStringLiteral("DROP TRIGGER refuse"));
        // The second click succeeds without typing anything again, so the failed attempt must not
        // have marked the record as saved.
        f.cmdAnwenden->click();
        EXPECT_TRUE(f.closed());
    });
    ui.answer(ui::Answer::OK);
    mnuWertungAdd_Click();
    EXPECT_EQ(count(QStringLiteral("wertung")), 2);
    EXPECT_EQ(window->lstwertung->topLevelItemCount(), 2);
    // One beep in total: the failure beeped, the later success did not.
    EXPECT_EQ(ui.beeps(), 1);
}

TEST_F(WertungTest, WithResultsOnlyTheDescriptionCanChange)
{
    // All four fields are open at first although passages already name this profile. The lock
    // comes from results, not from passages.
    onDialog<frmWertung>([](frmWertung& f) {
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(f.txtField[i]->isEnabled()) << i;
        f.cmdVerwerfen->click();
    });
    mnuWertungEdit_Click();
    // A result for passage 2, which uses profile 1, is what locks target, value and figures hit.
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, punkte) VALUES (1, 1, 2, 5)"));
    onDialog<frmWertung>([](frmWertung& f) {
        EXPECT_TRUE(f.txtField[0]->isEnabled());
        for (int i = 1; i < 4; ++i)
            EXPECT_FALSE(f.txtField[i]->isEnabled()) << i;
        // Saving must still work with the other three fields disabled, and it stamps Edit as
        // usual.
        f.txtField[0]->setText(QStringLiteral("Cible B4 (2)"));
        f.cmdAnwenden->click();
    });
    mnuWertungEdit_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT description, Edit FROM wertung")),
              QStringList{"Cible B4 (2)|2025-06-07 08:09:10"});
}

TEST_F(WertungTest, DeleteIsRefusedWhileAPassageNamesTheProfile)
{
    // The template's passages name profile 1; none of them has results.
    ui.answer(ui::Answer::OK);
    mnuWertungDel_Click();
    // The refusal is the only message, so the question whether to delete is not even asked.
    EXPECT_EQ(ui.messageTexts(), QStringList{"Suppression impossible!\r\nLiaisons présentes!"});
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(count(QStringLiteral("wertung")), 1);
    EXPECT_EQ(window->lstwertung->topLevelItemCount(), 1);
}

TEST_F(WertungTest, DeleteAsksAndRemovesRowAndItemOnYesOnly)
{
    // Profile 7 is named by no passage and may be deleted. It is written directly to the table, so
    // its list item has to be added by hand with the same id.
    gConnection->execute(QStringLiteral("INSERT INTO wertung (wertungID, description) VALUES (7, 'Frei')"));
    QTreeWidgetItem* item = addItem(window->lstwertung, QStringLiteral("Frei"), 7);
    select(window->lstwertung, item);
    ui.answer(ui::Answer::No);
    mnuWertungDel_Click();
    EXPECT_EQ(count(QStringLiteral("wertung")), 2);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Vraiment supprimer le profil de valeur?"));
    EXPECT_EQ(ui.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(ui.messages()[0].defaultButton, ui::Answer::No);
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Information);

    // The item is not selected again: after a No it must still be there and still be selected for
    // this second attempt.
    ui.answer(ui::Answer::Yes);
    mnuWertungDel_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT wertungID FROM wertung")), QStringList{"1"});
    EXPECT_EQ(window->lstwertung->topLevelItemCount(), 1);
    // Counted over both attempts, so neither the question nor the completed delete beeps.
    EXPECT_EQ(ui.beeps(), 0);
}

TEST_F(WertungTest, APassageAddedWhileTheQuestionIsOpenStopsTheDelete)
{
    gConnection->execute(QStringLiteral("INSERT INTO wertung (wertungID, description) VALUES (7, 'Frei')"));
    QTreeWidgetItem* item = addItem(window->lstwertung, QStringLiteral("Frei"), 7);
    select(window->lstwertung, item);
    // Another station names the profile in a passage while the person reads the question.
    struct OtherStation : ui::ScriptedUi {
        QString path;
        ui::Answer msgBox(const QString& text, ui::Icon icon, ui::Buttons buttons, ui::Answer def,
                          const QString& title) override
        {
            // The passage is inserted before the Yes is returned, that is, after the first check
            // for links has passed and before the delete. Only a check made after the answer can
            // find it.
            if (buttons == ui::Buttons::YesNo)
                db::Connection::open(path)->execute(
                    QStringLiteral("INSERT INTO subprogramme (progID, description, wertungID) VALUES (1, 'x', 7)"));
            return ScriptedUi::msgBox(text, icon, buttons, def, title);
        }
    } station;
    station.path = gDBPath;
    // Yes is for the question, OK for the refusal that follows it.
    station.answer(ui::Answer::Yes);
    station.answer(ui::Answer::OK);
    ui::setUi(&station);
    mnuWertungDel_Click();
    // station is a local object, so the fixture's own ui has to be put back before the test ends
    // and the pointer becomes invalid.
    ui::setUi(&ui);
    EXPECT_EQ(count(QStringLiteral("wertung")), 2);
    EXPECT_EQ(window->lstwertung->topLevelItemCount(), 2);
    // Index 0 is the question and index 1 the refusal.
    EXPECT_EQ(station.messageTexts().value(1), QStringLiteral("Suppression impossible!\r\nLiaisons présentes!"));
    EXPECT_TRUE(station.unexpected().isEmpty());
}

TEST_F(WertungTest, EscapeLeavesLikeCancel)
{
    const QStringList before = table();
    onDialog<frmWertung>([](frmWertung& f) {
        // The input is valid and would be saved by the normal exit, so an unchanged table proves
        // that Escape discards it.
        fill(f, {"Cible A10", "A", "10", "9"});
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_TRUE(f.closed());
        EXPECT_TRUE(f.cancelFlag());
    });
    mnuWertungAdd_Click();
    EXPECT_EQ(table(), before);
}

TEST_F(WertungTest, ATableThatCannotBeOpenedIsReportedAndNoDialogShows)
{
    // Dropped only after SetUp has loaded the list, so the failure happens when the add command
    // opens its record.
    gConnection->execute(QStringLiteral("DROP TABLE wertung"));
    ui.answer(ui::Answer::OK);
    mnuWertungAdd_Click();
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("wertung")));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Information);
    // The recorded calls are searched because a dialog shown after the message would not appear
    // among the messages.
    for (const ui::UiCall& call : ui.calls())
        EXPECT_NE(call.kind, QStringLiteral("execModal"));
    EXPECT_EQ(gclsWertung, nullptr);
}
