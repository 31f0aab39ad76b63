/*
 * Tests the upkeep of weapons, ammunition, weapon categories and the weapons admitted to an
 * exercise, both through the dialogs and through the service functions called directly. A dialog
 * test registers a handler for the dialog and queues the answers to expected message boxes, and
 * only then runs the menu command that opens it. Afterwards it compares the box texts, the tables
 * and the lists of the main window. The dialogs are modal, so handlers for nested dialogs are
 * registered from inside the outer one. Several tests also play a second station, by another
 * connection or by rows that mark a sheet as open.
 */
#include "RecordsFixture.h"

#include "mainwindow/Loaders.h"
#include "records/RecordsCommands.h"
#include "records/ShooterState.h"
#include "records/WeaponCommands.h"
#include "records/clsGewehr.h"
#include "records/clsMunition.h"
#include "records/clsZugelassen.h"
#include "records/frmWaffenkat.h"
#include "services/Weapons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The texts are compared literally, accents included. Those for factor, category, range and
// ammunition are expected from the dialog and from weapons::saveWeapon() alike, so both ways must
// report a fault in the same words.
const QString kNoWeaponDescription = QStringLiteral("Entrer le descriptif d'Arme!");
const QString kBadFactor = QStringLiteral("Facteur d'Arme incorrect!");
const QString kNoWeaponCategory = QStringLiteral("Entrer la catégorie!");
const QString kRange = QStringLiteral("Le facteur d'Arme ne se situe pas entre 0 et 100!");
const QString kNoAmmunition = QStringLiteral("Entrer la munition!");
const QString kKranzNotice = QStringLiteral("Le nombre de points minimal de la distinction doit être adapté sous des Documents!");


class WeaponsTest : public RecordsTest {
protected:
    // The two loaders run after open() so that the weapon and ammunition lists of the main window
    // show this database. Later tests pick rows from these lists by position or by id.
    void SetUp() override
    {
        RecordsTest::SetUp();
        open(QStringLiteral("gewehr"));
        LoadGewehr();
        LoadMunition();
    }
    // Selects every column, including the Edit time stamp, so comparing two snapshots also shows a
    // save that changed nothing but the stamp.
    QStringList weapons() const { return rows(QStringLiteral("SELECT * FROM gewehr ORDER BY gewehrID")); }
    QStringList ammunition() const { return rows(QStringLiteral("SELECT * FROM munition ORDER BY munID")); }
    // Sets the four inputs as a person would, without saving. The check table passes 0 as an id
    // where no category or no ammunition is to be chosen.
    static void fill(frmGewehr& f, const QString& description, const QString& factor, qint64 kategorie, qint64 mun)
    {
        f.txtDescription->setText(description);
        f.txtfaktor->setText(factor);
        chooseById(f.cboKategorie, kategorie);
        chooseById(f.cboMun, mun);
    }
    // Leaves categories "A" and "C" and the given further names; no programmes yet.
    void keepCategories(const QStringList& extra)
    {
        // Only rows with schtyp 0 are removed. Rows of kategorie with another schtyp, such as the
        // shooter types, stay and must not be taken for weapon categories.
        gConnection->execute(QStringLiteral("DELETE FROM kategorie WHERE schtyp = 0 AND kategorie NOT IN ('A', 'C')"));
        for (const QString& name : extra)
            gConnection->execute(QStringLiteral("INSERT INTO kategorie (kategorie, schtyp) VALUES (?, 0)"), {name});
    }
    void twoProgrammesThreeAgeCategories()
    {
        // Keeps the expected rows few: a new category needs one kranz row for each programme and
        // age category, here 2 x 3 = 6, and one durch row for each programme, here 2.
        gConnection->execute(QStringLiteral("DELETE FROM altersstufen WHERE alterID > 3"));
        gConnection->execute(QStringLiteral("INSERT INTO programme (progID, description) VALUES (1, 'P1'), (2, 'P2')"));
    }
};

} // namespace

// Every check of the weapon dialog, as the person meets it: the lines of the one box, and whether
// the weapon was written.
TEST_F(WeaponsTest, WeaponChecksAsOneTable)
{
    struct Case {
        const char* description;
        const char* factor;
        qint64 kategorie;
        qint64 mun;
        QStringList failures; // empty: saved
    };
    // Both ends of the range are allowed, 0 as well as 100. A factor that is no number gives the
    // "incorrect" line and never the range line as well. The last row fixes the order: for "200"
    // without description and category, the range line comes after the category line.
    const Case cases[] = {
        {"", "", 0, 0, {}}, // blank: nothing to save, the dialog closes
        {"Fusil", "", 0, 0, {kBadFactor, kNoWeaponCategory, kNoAmmunition}},
        {"Fusil", "0", 1, 2, {}},
        {"Fusil", "100", 1, 2, {}},
        {"Fusil", "-1", 1, 2, {kRange}},
        {"Fusil", "100.5", 1, 2, {kRange}},
        {"Fusil", "abc", 1, 2, {kBadFactor}},
        {"", "50", 1, 2, {kNoWeaponDescription}},
        {"", "x", 0, 0, {kNoWeaponDescription, kBadFactor, kNoWeaponCategory, kNoAmmunition}},
        {"", "200", 0, 2, {kNoWeaponDescription, kNoWeaponCategory, kRange}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.description) + "/" + c.factor);
        ui.clear();
        const qint64 before = count(QStringLiteral("gewehr"));
        // The blank case has no failures either, but must not add a row. It is told apart here so
        // that the count at the end of the loop expects 0 new rows for it and 1 for the other
        // accepted cases.
        const bool blank = QString(c.description).isEmpty() && QString(c.factor).isEmpty() && !c.kategorie && !c.mun;
        bool closed = false;
        onDialog<frmGewehr>([&](frmGewehr& f) {
            fill(f, c.description, c.factor, c.kategorie, c.mun);
            f.cmdUebernehmen->click();
            closed = f.closed();
            // A refused dialog stays open with its input. It has to be discarded here, or the
            // modal call would not come back to the test.
            if (!closed)
                f.cmdVerwerfen->click();
        });
        // The answer is queued before the command runs, because the box appears while the dialog
        // is still open and the command has not returned.
        if (!c.failures.isEmpty())
            ui.answer(ui::Answer::OK);
        mnuGewehrAdd_Click();
        EXPECT_EQ(closed, c.failures.isEmpty());
        // All failures come in one box, one line each, so the list of messages holds a single text
        // however many checks failed.
        EXPECT_EQ(ui.messageTexts(), c.failures.isEmpty() ? QStringList{} : QStringList{boxText(c.failures)});
        EXPECT_EQ(ui.beeps(), c.failures.isEmpty() ? 0 : 1);
        EXPECT_EQ(count(QStringLiteral("gewehr")), before + (c.failures.isEmpty() && !blank ? 1 : 0));
    }
}

TEST_F(WeaponsTest, SaveWeaponWithoutADialog)
{
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The factor goes in as text, as it would be typed, and the time is handed in by the caller.
    // That lets the test expect the exact stamp in the Edit column.
    const SaveResult ok = weapons::saveWeapon(*gConnection, {QStringLiteral("Fass 90 neu"), QStringLiteral("95.5"), 5, 1}, now);
    ASSERT_TRUE(ok.saved());
    EXPECT_EQ(rows(QStringLiteral("SELECT description, kategorieID, faktor, munID, Edit FROM gewehr WHERE gewehrID = %1").arg(ok.id)),
              QStringList{"Fass 90 neu|5|95.5|1|2026-03-04 05:06:07"});

    // Taken after the successful save, so the new weapon is part of the snapshot and only a write
    // by one of the refused cases can make a difference.
    const QStringList before = weapons();
    struct Case {
        weapons::WeaponValues values;
        QStringList failures;
    };
    const Case cases[] = {
        {{QStringLiteral("X"), QStringLiteral("101"), 1, 1}, {kRange}},
        {{QStringLiteral("X"), QString(), 0, 0}, {kBadFactor, kNoWeaponCategory, kNoAmmunition}},
        // Ids that name no weapon category (a shooter type) or no ammunition.
        {{QStringLiteral("X"), QStringLiteral("100"), 7, 99}, {kNoWeaponCategory, kNoAmmunition}},
    };
    for (const Case& c : cases) {
        const SaveResult r = weapons::saveWeapon(*gConnection, c.values, now);
        EXPECT_FALSE(r.saved());
        EXPECT_EQ(r.refusals, c.failures);
    }
    EXPECT_EQ(weapons(), before);
    // The service hands its refusals back in the result and shows no box itself; telling the
    // person is left to the caller.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(WeaponsTest, AmmunitionChecksAndListItem)
{
    const QString kNoType = QStringLiteral("Entrer le type de munition!");
    const QString kCalibre = QStringLiteral("Calibre incorrect!");
    const QString kPrice = QStringLiteral("Prix incorrect!");
    const QString kNegative = QStringLiteral("Le prix ne doit pas être négatif!");
    struct Case {
        const char* texts[3];
        QStringList failures;
    };
    // The price is money: as every money field, it refuses a number below 0.
    const Case cases[] = {
        {{"Pist", "", ""}, {kCalibre, kPrice}},
        {{"Pist", "7.5", "0"}, {}},
        {{"Pist", "7.5", "-0.2"}, {kNegative}},
        {{"", "x", "-1"}, {kNoType, kCalibre, kNegative}},
        {{"", "x", "1"}, {kNoType, kCalibre}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[1]);
        // Clears the messages of the case before, since messageTexts() is compared as a whole
        // below.
        ui.clear();
        const qint64 before = count(QStringLiteral("munition"));
        onDialog<frmMunition>([&](frmMunition& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Munition - [Défaut]"));
            f.txtDescription->setText(c.texts[0]);
            f.txtKaliber->setText(c.texts[1]);
            f.txtPreis->setText(c.texts[2]);
            f.cmdUebernehmen->click();
            if (!f.closed())
                f.cmdVerwerfen->click();
        });
        if (!c.failures.isEmpty())
            ui.answer(ui::Answer::OK);
        mnuMunAdd_Click();
        EXPECT_EQ(ui.messageTexts(), c.failures.isEmpty() ? QStringList{} : QStringList{boxText(c.failures)});
        EXPECT_EQ(count(QStringLiteral("munition")), before + (c.failures.isEmpty() ? 1 : 0));
    }

    onDialog<frmMunition>([](frmMunition& f) {
        f.txtDescription->setText(QStringLiteral("Munition 0.5"));
        f.txtKaliber->setText(QStringLiteral("5.6"));
        f.txtPreis->setText(QStringLiteral("0.5"));
        f.cmdUebernehmen->click();
    });
    mnuMunAdd_Click();
    QTreeWidget* list = window->lstMunition;
    QTreeWidgetItem* item = mainwindow::selectedItem(list);
    // The new entry is appended at the end and selected. The assertion also stops the test before
    // a null item could be read below.
    ASSERT_EQ(item, list->topLevelItem(list->topLevelItemCount() - 1));
    EXPECT_EQ(item->text(0), QStringLiteral("Munition 0.5"));
    // The price was typed as "0.5" and is shown with two decimals.
    EXPECT_EQ(item->text(2), QStringLiteral("0.50"));
    EXPECT_EQ(mainwindow::itemTag(item),
              gConnection->scalar(QStringLiteral("SELECT munID FROM munition WHERE description = 'Munition 0.5'")).toInt());
}

TEST_F(WeaponsTest, UnchangedExitWritesNothingAndANewWeaponIsTheLastItemSelected)
{
    QTreeWidget* list = window->lstGewehr;
    select(list, list->topLevelItem(2));
    const QStringList before = weapons();
    onDialog<frmGewehr>([](frmGewehr& f) {
        EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("Arme - [")));
        // 100 written as 100.0 is the same factor.
        f.txtfaktor->setText(f.txtfaktor->text() + QStringLiteral(".0"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuGewehrEdit_Click();
    // The snapshot covers the Edit column too: leaving the dialog with an equal factor must not
    // even renew the time stamp.
    EXPECT_EQ(weapons(), before);

    const int items = list->topLevelItemCount();
    onDialog<frmGewehr>([](frmGewehr& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Arme - [Défaut]"));
        // The name would come first in an alphabetical list, so finding the item at the end shows
        // that it is appended and not sorted in. Category 4 is shown as "D" and ammunition 1 as
        // "GP 90": the list shows names, not ids.
        fill(f, QStringLiteral("AAA premier"), QStringLiteral("90"), 4, 1);
        f.cmdUebernehmen->click();
    });
    mnuGewehrAdd_Click();
    ASSERT_EQ(list->topLevelItemCount(), items + 1);
    QTreeWidgetItem* item = list->topLevelItem(items);
    EXPECT_EQ(mainwindow::selectedItem(list), item);
    EXPECT_EQ(mainwindow::itemTag(item),
              gConnection->scalar(QStringLiteral("SELECT gewehrID FROM gewehr WHERE description = 'AAA premier'")).toInt());
    EXPECT_EQ(item->text(0), QStringLiteral("AAA premier"));
    EXPECT_EQ(item->text(1), QStringLiteral("D"));
    EXPECT_EQ(item->text(2), QStringLiteral("90 %"));
    EXPECT_EQ(item->text(3), QStringLiteral("GP 90"));
    // Here no time is handed in as with weapons::saveWeapon(). The stamp expected from the dialog
    // is a constant, so this path must use a clock that stands still in the tests.
    EXPECT_EQ(rows(QStringLiteral("SELECT Edit FROM gewehr WHERE description = 'AAA premier'")),
              QStringList{"2025-06-07 08:09:10"});
}

TEST_F(WeaponsTest, AWeaponAnotherStationChangedOrDeletedMeanwhileKeepsThatStationsChange)
{
    // The weapon's save writes every value: another station's change to a field this dialog left
    // as shown must not be overwritten.
    QTreeWidget* list = window->lstGewehr;
    select(list, list->topLevelItem(2));
    const qint64 id = mainwindow::itemTag(list->topLevelItem(2));
    // A second connection to the same database file plays the other station. Its updates run
    // inside the dialog handlers, after the dialog has read the weapon and before it saves.
    auto other = db::Connection::open(gDBPath);
    onDialog<frmGewehr>([&](frmGewehr& f) {
        other->execute(QStringLiteral("UPDATE gewehr SET faktor = 77 WHERE gewehrID = ?"), {id});
        f.txtDescription->setText(QStringLiteral("Changée ici"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuGewehrEdit_Click();
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    // Each station changed a different field, so both changes survive and no question is asked:
    // the description comes from the dialog, the factor 77 from the other connection.
    EXPECT_EQ(rows(QStringLiteral("SELECT description, faktor FROM gewehr WHERE gewehrID = %1").arg(id)),
              QStringList{"Changée ici|77"});

    // Reopened, it shows the other station's value; a field both stations changed is not
    // overwritten without a word: the person keeps his value here.
    onDialog<frmGewehr>([&](frmGewehr& f) {
        EXPECT_EQ(f.txtfaktor->text(), QStringLiteral("77"));
        other->execute(QStringLiteral("UPDATE gewehr SET description = 'Autre station', faktor = 66 WHERE gewehrID = ?"), {id});
        f.txtDescription->setText(QStringLiteral("Encore ici"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    // Yes keeps the value typed here. Only the description is in dispute; the factor was changed
    // by the other station alone, so 66 is taken over although the dialog still showed 77.
    ui.answer(ui::Answer::Yes);
    mnuGewehrEdit_Click();
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts()[0].contains(QStringLiteral("« Autre station » sur l'autre poste, « Encore ici » ici")))
        << ui.messageTexts()[0].toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT description, faktor FROM gewehr WHERE gewehrID = %1").arg(id)),
              QStringList{"Encore ici|66"});

    // Deleted meanwhile: told as gone, and nothing is inserted in its place.
    const qint64 weaponsBefore = count(QStringLiteral("gewehr"));
    // The question about the conflict is still recorded and would otherwise stand in front of the
    // message expected now.
    ui.clear();
    onDialog<frmGewehr>([&](frmGewehr& f) {
        other->execute(QStringLiteral("DELETE FROM gewehr WHERE gewehrID = ?"), {id});
        f.txtDescription->setText(QStringLiteral("Encore"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    ui.answer(ui::Answer::OK);
    mnuGewehrEdit_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Cet enregistrement n'existe plus: une autre station l'a supprimé.")});
    // One row fewer, exactly the one the other station deleted. A save that fell back to inserting
    // would bring the count back to its old value.
    EXPECT_EQ(count(QStringLiteral("gewehr")), weaponsBefore - 1);
    // The item of the vanished weapon leaves the list too, so it cannot be opened again.
    EXPECT_EQ(mainwindow::findItemByTag(list, id), nullptr);
}

TEST_F(WeaponsTest, AmmunitionButtonChoosesTheNewAmmunitionOrThePreviousChoice)
{
    onDialog<frmGewehr>([&](frmGewehr& f) {
        // Cancel with a choice: the choice stays.
        chooseById(f.cboMun, 2);
        // The inner handler is registered from within the outer dialog, just before the click that
        // opens the ammunition dialog. Each of the three openings needs its own.
        onDialog<frmMunition>([](frmMunition& m) { m.cmdVerwerfen->click(); });
        f.cmdMun_Click();
        EXPECT_EQ(f.cboMun->currentData().toLongLong(), 2);
        // Cancel without a choice: none.
        f.cboMun->setCurrentIndex(-1);
        onDialog<frmMunition>([](frmMunition& m) { m.cmdVerwerfen->click(); });
        f.cmdMun_Click();
        EXPECT_EQ(f.cboMun->currentIndex(), -1);
        // Saved: the new ammunition, though it sorts first.
        chooseById(f.cboMun, 2);
        onDialog<frmMunition>([](frmMunition& m) {
            m.txtDescription->setText(QStringLiteral("AA neu"));
            m.txtKaliber->setText(QStringLiteral("4.5"));
            m.txtPreis->setText(QStringLiteral("0.1"));
            m.cmdUebernehmen->click();
        });
        f.cmdMun_Click();
        // "AA neu" goes in front of the existing entries and shifts their positions. The choice
        // therefore has to be made by id; an index remembered from before would point to another
        // ammunition.
        EXPECT_EQ(f.cboMun->currentText(), QStringLiteral("AA neu"));
        EXPECT_EQ(f.cboMun->currentData().toLongLong(),
                  gConnection->scalar(QStringLiteral("SELECT munID FROM munition WHERE description = 'AA neu'")).toInt());
        // The global object exists as long as the dialog is open and must be null again after the
        // command returns, as checked below. The same holds for gclsMunition after the nested
        // dialogs.
        EXPECT_NE(gclsGewehr, nullptr);
        f.cmdVerwerfen->click();
    });
    mnuGewehrAdd_Click();
    EXPECT_EQ(gclsGewehr, nullptr);
    EXPECT_EQ(gclsMunition, nullptr);
}

// The caller learns the result from the returned id alone: the new gewehrID after a save, 0 when
// the dialog was discarded.
TEST_F(WeaponsTest, AddWeaponInteractivelyGivesTheSavedId)
{
    onDialog<frmGewehr>([](frmGewehr& f) {
        fill(f, QStringLiteral("Neu"), QStringLiteral("100"), 1, 2);
        f.cmdUebernehmen->click();
    });
    const qint64 id = addWeaponInteractively();
    EXPECT_EQ(id, gConnection->scalar(QStringLiteral("SELECT gewehrID FROM gewehr WHERE description = 'Neu'")).toInt());
    onDialog<frmGewehr>([](frmGewehr& f) { f.cmdVerwerfen->click(); });
    EXPECT_EQ(addWeaponInteractively(), 0);
}

TEST_F(WeaponsTest, DeleteWeapon)
{
    QTreeWidget* list = window->lstGewehr;
    // Finds the row by id, as the position of a weapon in the list is not fixed. The delete
    // command works on the selected row.
    auto selectWeapon = [&](qint64 id) { select(list, mainwindow::findItemByTag(list, id)); };
    // Weapon 1 is named by a result and by a shooter.
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (namen, gewehrID) VALUES ('Muster', 1)"));
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, gewehrID) VALUES (1, 1, 1)"));
    selectWeapon(1);
    ui.answer(ui::Answer::OK);
    mnuGewehrDel_Click();
    // Both references are named in the same box, results before shooters, so the person sees at
    // once everything that holds the weapon.
    EXPECT_EQ(ui.messageTexts(), QStringList{"Suppression impossible!\r\n\r\nLiaison avec tableau points!\r\n"
                                             "Liaison avec tableau tireurs!\r\n"});
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(count(QStringLiteral("gewehr WHERE gewehrID = 1")), 1);

    // Weapon 3 is free, admitted to two exercises and in a group field.
    gConnection->execute(QStringLiteral("INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (1, 3), (2, 3), (1, 4)"));
    gConnection->execute(QStringLiteral("INSERT INTO felddefinition (feldid, gewehrid) VALUES (1, 3), (1, 4)"));
    selectWeapon(3);
    // While another station has a sheet of exercise 2 open, its weapon list offers weapon 3.
    gConnection->execute(QStringLiteral("INSERT INTO checknetwork (userid, uebungid, station) VALUES (1, 2, 'PC2')"));
    ui.clear();
    ui.answer(ui::Answer::OK);
    mnuGewehrDel_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Suppression impossible!\r\n\r\nLiaison avec une feuille de stand ouverte sur "
                                             "une autre station!\r\n"});
    EXPECT_EQ(count(QStringLiteral("gewehr WHERE gewehrID = 3")), 1);
    // A sheet of an exercise that does not admit it keeps nothing.
    gConnection->execute(QStringLiteral("UPDATE checknetwork SET uebungid = 3"));
    ui.clear();
    ui.answer(ui::Answer::No);
    mnuGewehrDel_Click();
    EXPECT_EQ(count(QStringLiteral("gewehr WHERE gewehrID = 3")), 1);
    // After No, the dependent rows must be untouched too: all three admissions are still there.
    EXPECT_EQ(count(QStringLiteral("ZugelasseneWaffen")), 3);
    EXPECT_EQ(ui.messages().at(0).text, QStringLiteral("Supprimer quand-même arme?"));
    EXPECT_EQ(ui.messages().at(0).buttons, ui::Buttons::YesNo);

    const int items = list->topLevelItemCount();
    ui.answer(ui::Answer::Yes);
    mnuGewehrDel_Click();
    EXPECT_EQ(count(QStringLiteral("gewehr WHERE gewehrID = 3")), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT gewehrID FROM ZugelasseneWaffen")), QStringList{"4"});
    EXPECT_EQ(rows(QStringLiteral("SELECT gewehrid FROM felddefinition")), QStringList{"4"});
    EXPECT_EQ(list->topLevelItemCount(), items - 1);
    EXPECT_EQ(mainwindow::findItemByTag(list, 3), nullptr);

    // The service checks again inside its transaction: a reference added meanwhile refuses it.
    gConnection->execute(QStringLiteral("INSERT INTO subpunktweise (bargabenID, gewehrID) VALUES (1, 4)"));
    // Called directly, without the command and its earlier check. The weapon also has an admission
    // and a field entry, yet only the reference in subpunktweise is reported, since the other two
    // do not block.
    EXPECT_EQ(weapons::deleteWeapon(*gConnection, 4).references, QStringList{"Liaison avec tableau de répartition!"});
    EXPECT_EQ(count(QStringLiteral("gewehr WHERE gewehrID = 4")), 1);
}

TEST_F(WeaponsTest, DeleteAmmunitionOnceNoWeaponNamesIt)
{
    // Ammunition 1 is named by weapon 6 only.
    QTreeWidget* list = window->lstMunition;
    select(list, mainwindow::findItemByTag(list, 1));
    ui.answer(ui::Answer::OK);
    mnuMunDel_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Suppression impossible!\r\n\r\nLiaison avec le tableau armes!\r\n"});
    EXPECT_EQ(count(QStringLiteral("munition WHERE munID = 1")), 1);

    // Moves the last weapon that used ammunition 1 over to ammunition 2. The list selection is
    // unchanged, so the same command now reaches the question instead of the refusal.
    gConnection->execute(QStringLiteral("UPDATE gewehr SET munID = 2 WHERE gewehrID = 6"));
    ui.clear();
    ui.answer(ui::Answer::Yes);
    mnuMunDel_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{"Supprimer vraiment Munition?"});
    EXPECT_EQ(count(QStringLiteral("munition WHERE munID = 1")), 0);
    EXPECT_EQ(mainwindow::findItemByTag(list, 1), nullptr);
}

TEST_F(WeaponsTest, CategoryBoxesTickPresentLettersOnly)
{
    // Neither "a" nor "AB" may count as one of the six letters: the match is exact and respects
    // case. Only "A" and "C" are left as present.
    keepCategories({QStringLiteral("a"), QStringLiteral("AB")});
    frmWaffenkat dialog(nullptr);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Boxes 0 to 5 stand for "A" to "F", so 0 and 2 are the two kept categories. A present one
        // is ticked and locked, as it can be neither added again nor taken away here.
        const bool present = i == 0 || i == 2;
        EXPECT_EQ(dialog.chkKategorie[i]->isChecked(), present);
        EXPECT_EQ(dialog.chkKategorie[i]->isEnabled(), !present);
    }
    EXPECT_TRUE(dialog.cmdAnwenden->isEnabled());
    EXPECT_EQ(dialog.chkKategorie[1]->text(), QStringLiteral("Insérer Catégorie B"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Catégorie d'armes"));

    // All six present: nothing to insert.
    gConnection->execute(QStringLiteral("INSERT INTO kategorie (kategorie) VALUES ('B'), ('D'), ('E'), ('F')"));
    frmWaffenkat full(nullptr);
    EXPECT_FALSE(full.cmdAnwenden->isEnabled());
}

TEST_F(WeaponsTest, AddingCategoriesWritesTheirRowsInOneGo)
{
    keepCategories({});
    twoProgrammesThreeAgeCategories();
    // Reloads the main window after the programmes were written, so that the programme tree starts
    // from them before the category is added.
    ReloadListen();
    frmWaffenkat dialog(nullptr);
    dialog.chkKategorie[1]->setChecked(true);
    ui.answer(ui::Answer::OK);
    dialog.cmdAnwenden_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{kKranzNotice});
    ASSERT_EQ(dialog.added().size(), 1u);
    const qint64 b = dialog.added()[0];
    EXPECT_EQ(rows(QStringLiteral("SELECT kategorie, schtyp FROM kategorie WHERE KategorieID = %1").arg(b)), QStringList{"B|0"});
    // The new category gets a row for every pair of programme and age category, programme by
    // programme, with both values at 0. This is what the notice about the minimum points refers
    // to: the zeros are still to be adapted.
    EXPECT_EQ(rows(QStringLiteral("SELECT progID, alterID, kranz, karte FROM kranz WHERE kategorieID = %1 ORDER BY kranzID").arg(b)),
              (QStringList{"1|1|0|0", "1|2|0|0", "1|3|0|0", "2|1|0|0", "2|2|0|0", "2|3|0|0"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT progID FROM durch WHERE kategorieID = %1 ORDER BY durchID").arg(b)), (QStringList{"1", "2"}));
    // The programme tree shows the new category under each programme, the database stays open.
    EXPECT_NE(mainwindow::findNode(window->treProgramm, QStringLiteral("Prog1")), nullptr);
    // The tree keys the node by durchID, the row that joins category and programme, and not by the
    // category id. The key therefore has to be looked up for programme 2.
    const qint64 durch = gConnection->scalar(QStringLiteral("SELECT durchID FROM durch WHERE kategorieID = ? AND progID = 2"), {b}).toInt();
    EXPECT_NE(mainwindow::findNode(window->treProgramm, QStringLiteral("Kate%1").arg(durch)), nullptr);

    // "D" and "F" in that order.
    frmWaffenkat second(nullptr);
    EXPECT_FALSE(second.chkKategorie[1]->isEnabled());
    // "F" is ticked before "D" on purpose: rows are written in the order of the boxes, not of the
    // clicks.
    second.chkKategorie[5]->setChecked(true);
    second.chkKategorie[3]->setChecked(true);
    ui.answer(ui::Answer::OK);
    second.cmdAnwenden_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT kategorie FROM kategorie WHERE KategorieID > %1 ORDER BY KategorieID").arg(b)),
              (QStringList{"D", "F"}));
}

TEST_F(WeaponsTest, NothingTickedWritesNothingAndAFailureLeavesNoRow)
{
    keepCategories({});
    twoProgrammesThreeAgeCategories();
    // UNION ALL keeps three separate counts even where two are equal; a plain UNION would fold
    // equal ones into a single row.
    const QStringList before = rows(QStringLiteral("SELECT count(*) FROM kategorie UNION ALL SELECT count(*) FROM kranz "
                                                   "UNION ALL SELECT count(*) FROM durch"));
    frmWaffenkat none(nullptr);
    ui.answer(ui::Answer::OK);
    none.cmdAnwenden_Click();
    // The notice appears even though nothing was ticked, so an answer has to be queued for this
    // case too.
    EXPECT_EQ(ui.messageTexts(), QStringList{kKranzNotice});
    EXPECT_TRUE(none.added().empty());

    // The rows of "F" cannot be written: those of "D" written before go too.
    gConnection->execute(QStringLiteral("CREATE TEMP TRIGGER failF BEFORE INSERT ON kategorie WHEN NEW.kategorie = 'F' "
                                        "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
    frmWaffenkat dialog(nullptr);
    dialog.chkKategorie[3]->setChecked(true);
    dialog.chkKategorie[5]->setChecked(true);
    ui.clear();
    ui.answer(ui::Answer::OK);
    dialog.cmdAnwenden_Click();
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts()[0].contains(QStringLiteral("disque plein")));
    // The list of added ids has to follow the rollback: no id of "D" may remain in it, since its
    // row no longer exists.
    EXPECT_TRUE(dialog.added().empty());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM kategorie UNION ALL SELECT count(*) FROM kranz "
                                  "UNION ALL SELECT count(*) FROM durch")),
              before);
}

TEST_F(WeaponsTest, TheOpenWeaponDialogSavesAWeaponInANewCategory)
{
    keepCategories({});
    onDialog<frmGewehr>([&](frmGewehr& f) {
        EXPECT_EQ(f.cboKategorie->findText(QStringLiteral("E")), -1);
        chooseById(f.cboKategorie, 1);
        ui.onModal([&](QDialog& d) {
            // The cast to a reference throws if a different dialog was opened, so a wrong window
            // cannot pass unnoticed.
            auto& k = dynamic_cast<frmWaffenkat&>(d);
            k.chkKategorie[4]->setChecked(true);
            k.cmdAnwenden_Click();
            return int(d.result());
        });
        ui.answer(ui::Answer::OK);
        f.cmdWKat_Click();
        // The choice stays, the new category is offered and Exit still saves.
        EXPECT_EQ(f.cboKategorie->currentText(), QStringLiteral("A"));
        // A failed assertion returns from this lambda only. The lines below would otherwise set
        // the index -1 and try to save without a category.
        ASSERT_NE(f.cboKategorie->findText(QStringLiteral("E")), -1);
        f.cboKategorie->setCurrentIndex(f.cboKategorie->findText(QStringLiteral("E")));
        f.txtDescription->setText(QStringLiteral("Fass neu"));
        f.txtfaktor->setText(QStringLiteral("100"));
        chooseById(f.cboMun, 1);
        EXPECT_TRUE(f.cmdUebernehmen->isEnabled());
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuGewehrAdd_Click();
    // Joined by name rather than compared with an id, because the id of "E" is only given when the
    // nested dialog writes it.
    EXPECT_EQ(rows(QStringLiteral("SELECT kategorie.kategorie FROM gewehr INNER JOIN kategorie "
                                  "ON gewehr.kategorieID = kategorie.KategorieID WHERE gewehr.description = 'Fass neu'")),
              QStringList{"E"});
}

TEST_F(WeaponsTest, AdmittedWeapons)
{
    // Opens a different database from the one SetUp() opened, so the lists have to be loaded
    // again. The admissions dialog works for the exercise selected in the main window, hence the
    // check that one is selected.
    open(QStringLiteral("gewehrFS"));
    ReloadListen();
    gConnection->execute(QStringLiteral("DELETE FROM ZugelasseneWaffen"));
    gConnection->execute(QStringLiteral("INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (1, 3)"));
    ASSERT_NE(mainwindow::selectedItem(window->lstUebung), nullptr);
    frmZugelassenWaffen list(nullptr);
    ASSERT_EQ(list.lstWaffen->topLevelItemCount(), 1);
    EXPECT_EQ(list.lstWaffen->topLevelItem(0)->text(0), QStringLiteral("Fass 57/03"));
    EXPECT_EQ(list.lstWaffen->topLevelItem(0)->text(1), QStringLiteral("D"));

    // Exit without a choice writes nothing.
    onDialog<frmZugelasseneWaffenEdit>([](frmZugelasseneWaffenEdit& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Zugelassene Waffe - [Default]"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    list.cmdHinzufuegen_Click();
    EXPECT_EQ(count(QStringLiteral("ZugelasseneWaffen")), 1);

    // The admitted weapon is refused; another one is saved and appended.
    onDialog<frmZugelasseneWaffenEdit>([&](frmZugelasseneWaffenEdit& f) {
        chooseById(f.cboWaffen, 3);
        f.cmdUebernehmen->click();
        EXPECT_FALSE(f.closed());
        // Refused while the dialog stays open, so the same handler can go on to choose another
        // weapon and save. The answer to this box was queued before the dialog opened.
        EXPECT_EQ(ui.messageTexts(), QStringList{"Diese Waffe ist bereits enthalten!\r\n"});
        chooseById(f.cboWaffen, 1);
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    ui.answer(ui::Answer::OK);
    list.cmdHinzufuegen_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT uebungID, gewehrID FROM ZugelasseneWaffen ORDER BY ZgWaffenid")),
              (QStringList{"1|3", "1|1"}));
    ASSERT_EQ(list.lstWaffen->topLevelItemCount(), 2);
    QTreeWidgetItem* added = list.lstWaffen->topLevelItem(1);
    EXPECT_EQ(added->text(0), QStringLiteral("Fusil standard"));
    EXPECT_EQ(added->text(1), QStringLiteral("A"));
    EXPECT_EQ(mainwindow::selectedItem(list.lstWaffen), added);
    // The tag of a row is the id of the admission, not of the weapon. It names the one pair of
    // exercise and weapon that a deletion has to remove.
    EXPECT_EQ(mainwindow::itemTag(added), gConnection->scalar(QStringLiteral("SELECT max(ZgWaffenid) FROM ZugelasseneWaffen")).toInt());
    EXPECT_EQ(gclsZugelassen, nullptr);

    // The service refuses a second admission of a pair.
    EXPECT_EQ(weapons::admitWeapon(*gConnection, 1, 1), 0);
    EXPECT_GT(weapons::admitWeapon(*gConnection, 1, 2), 0);

    // "&Supprimer" removes the selected row; on an empty list it does nothing.
    list.Command1_Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT gewehrID FROM ZugelasseneWaffen ORDER BY ZgWaffenid")), (QStringList{"3", "2"}));
    EXPECT_EQ(mainwindow::selectedItem(list.lstWaffen), list.lstWaffen->topLevelItem(0));
    list.Command1_Click();
    EXPECT_EQ(list.lstWaffen->topLevelItemCount(), 0);
    list.Command1_Click();
    // Weapon 2 was admitted through the service while this dialog was open and never entered its
    // list. Emptying the list therefore leaves that row in the table.
    EXPECT_EQ(rows(QStringLiteral("SELECT gewehrID FROM ZugelasseneWaffen")), QStringList{"2"});
}

TEST_F(WeaponsTest, CommandsAreConnectedByName)
{
    const char* names[] = {"mnuGewehrEdit", "mnuGewehrAdd", "mnuGewehrDel", "mnuMunEdit", "mnuMunAdd", "mnuMunDel",
                           "mnuUebungWaffen"};
    // The commands exist in the window only after this call; menus and tool bar find them by these
    // names, so a renamed one would no longer be reached.
    registerRecordsCommands(*window);
    for (const char* n : names)
        EXPECT_TRUE(window->hasCommand(n)) << n;
    // The tool bar's "Add" runs the new-weapon command.
    onDialog<frmGewehr>([](frmGewehr& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Arme - [Défaut]"));
        f.cmdVerwerfen->click();
    });
    EXPECT_TRUE(window->runCommand(QStringLiteral("mnuGewehrAdd")));
    // Discarding a dialog opened through the command table must release the global object as well,
    // just as with the direct call.
    EXPECT_EQ(gclsGewehr, nullptr);
}
