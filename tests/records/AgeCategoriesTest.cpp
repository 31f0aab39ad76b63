/*
 * Checks the rules for age categories and drives their add, edit and delete menu handlers against
 * a test database and window. The fixture loads the lists. A test then usually selects an item of
 * lstAlter, registers a handler for the modal dialog and calls the menu handler, which runs that
 * handler while the dialog is open. Results are read back from the tables, the tree items and the
 * recorded messages. Handlers and message answers must be registered before the menu call that
 * uses them, and lists must be loaded again after SQL that changes rows they show.
 */
#include "RecordsFixture.h"

#include "mainwindow/CommandState.h"
#include "mainwindow/ListHandling.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "platform/db/StationList.h"
#include "records/clsAltersstufe.h"
#include "services/AgeCategories.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

namespace {

// These texts are compared whole, accents included, so a change of wording in the checked code has
// to be repeated here. The rule check returns them as a list in this order, and the dialog's
// message joins them with a line break after each.
const QString kLine1 = QStringLiteral("Descriptif pas saisi!");
const QString kLine2 = QStringLiteral("Forme abrégée pas saisie!");
const QString kLine3 = QStringLiteral("Dès l'âge de doit être numérique!");
const QString kLine4 = QStringLiteral("Jusqu'à l'âge de doit être numérique!");
const QString kLine5 = QStringLiteral("Jusqu'à l'âge de doit être plus grand ou de même grandeur que lâge effectif!");
const QString kLine6 = QStringLiteral("choisir le type de types!");
const QString kLine7 = QStringLiteral("Seulement une catégorie ouverte peut être placée!");

// Adds lookups and dialog steps shared by the tests below. The tests refer to rows already present
// after SetUp by ID or short name: 1 is "AD", 2 is "J", 3 is "E".
class AgeCategoriesTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        // A fixed year keeps ages the same whenever the tests run: a birth year of 2007 gives 18.
        gSchiessjahr = 2025;
        LadenListen();
    }
    // The item of lstAlter with this short name.
    QTreeWidgetItem* item(const QString& kurz) const
    {
        for (int i = 0; i < window->lstAlter->topLevelItemCount(); ++i)
            if (window->lstAlter->topLevelItem(i)->text(1) == kurz)
                return window->lstAlter->topLevelItem(i);
        // A missing item is a valid answer: tests compare with nullptr to show that a category has
        // left the list.
        return nullptr;
    }
    // Rows as this connection sees them, inside its own open transaction too.
    static QStringList here(const QString& sql)
    {
        QStringList out;
        for (const db::Row& r : gConnection->query(sql)) {
            QStringList fields;
            // NULL gets a text of its own, since toString alone could make it look like an empty
            // string.
            for (const db::Value& v : r.values())
                fields << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList crownNodeTexts() const
    {
        QStringList texts;
        // The iterator walks the whole tree, nested nodes included, so crown nodes are found at
        // whatever depth they hang.
        for (QTreeWidgetItemIterator it(window->treProgramm); *it; ++it)
            if (mainwindow::nodeKind(*it) == mainwindow::keys::Kran)
                texts << (*it)->text(0);
        return texts;
    }
    // The category is stored as given and not worked out from the birth date, so a test can tell
    // whether the code under test reassigns it.
    void addShooter(qint64 id, const QString& geb, qint64 alterskatid)
    {
        gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, geb, alterskatid) "
                                            "VALUES (?, 'N', 'V', ?, ?)"),
                             {id, geb, alterskatid});
    }
    // Opens the add dialog, fills it and leaves with "Exit"; a dialog that stays open is cancelled.
    bool addWith(const std::function<void(frmAltersstufen&)>& fill)
    {
        bool closed = false;
        // The handler writes to a local by reference. This holds because mnuExtAlterAdd_Click runs
        // the dialog to its end before this function returns.
        onDialog<frmAltersstufen>([&](frmAltersstufen& f) {
            fill(f);
            f.cmdUebernehmen->click();
            closed = f.closed();
            // A refused "Exit" leaves the dialog open, and its modal loop would keep the test
            // waiting, so it is cancelled here. The caller sees the refusal as false.
            if (!closed)
                f.cmdVerwerfen->click();
        });
        mnuExtAlterAdd_Click();
        return closed;
    }
};

} // namespace

TEST_F(AgeCategoriesTest, TheRulesAsATable)
{
    // Category 1 ("AD") is the open one.
    gConnection->execute(QStringLiteral("UPDATE altersstufen SET offen = -1 WHERE alterID = 1"));
    // One row of the table: the field texts as typed, the sort type index (-1 for none chosen),
    // the open flag, the ID of the category being saved (-1 for a new one) and the expected
    // failure lines, empty when the input is valid.
    struct Case {
        QString description, kurz, von, bis;
        int typ;
        bool offen;
        qint64 ownId;
        QStringList lines;
    };
    // The row with "a" and "b" expects two lines and not the range line: from and to are compared
    // once both are numbers. An empty age counts as not numeric.
    const Case cases[] = {
        {"Vingt", "VI", "20", "20", 0, false, -1, {}},
        {"Vingt", "VI", "21", "20", 0, false, -1, {kLine5}},
        // Whole numbers are compared: 20.4 is 20.
        {"Vingt", "VI", "20.4", "20", 1, false, -1, {}},
        {"Vingt", "VI", "a", "b", 0, false, -1, {kLine3, kLine4}},
        {"Vingt", "VI", "20", "b", 0, false, -1, {kLine4}},
        {"Vingt", "VI", "", "20", 0, false, -1, {kLine3}},
        {"", "", "20", "25", -1, false, -1, {kLine1, kLine2, kLine6}},
        // Overlapping ranges are no fault.
        {"Dix", "DX", "10", "20", 0, false, -1, {}},
        // A second open category is refused; the open one itself may be saved open.
        {"Vingt", "VI", "20", "25", 0, true, -1, {kLine7}},
        {"Vingt", "VI", "20", "25", 0, true, 2, {kLine7}},
        {"Adolescents", "AD", "10", "16", 0, true, 1, {}},
    };
    for (const Case& c : cases) {
        // The cases share the same expectation line, so the trace tells which one failed.
        SCOPED_TRACE((c.description + "|" + c.von + "|" + c.bis + "|" + QString::number(c.ownId)).toStdString());
        // The initialiser goes by position. The sort value and the flag before the open flag are
        // the same for all cases, because no case here depends on them.
        ages::AgeCategoryValues v{c.description, c.kurz, c.von, c.bis, QStringLiteral("100000000"), c.typ, false, c.offen};
        EXPECT_EQ(ages::ageCategoryFailures(*gConnection, v, c.ownId), c.lines);
    }
}

TEST_F(AgeCategoriesTest, AnUntouchedNewDialogIsBlankAndTheSortTypeAloneMakesItFilled)
{
    // Taken before the dialog opens, so both the untouched and the refused "Exit" can be shown to
    // add no row.
    const qint64 before = count(QStringLiteral("altersstufen"));
    // Expectations inside a handler prove nothing if the dialog does not open, so this flag is
    // checked afterwards.
    bool shown = false;
    onDialog<frmAltersstufen>([&](frmAltersstufen& f) {
        shown = true;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("[Défaut]"));
        EXPECT_EQ(f.txtField[2]->text(), QStringLiteral("0"));
        EXPECT_EQ(f.cboWert->currentText(), QStringLiteral("100000000"));
        // The values run from 100000000 to 990000000 in steps of 10000000, which makes (990 - 100)
        // / 10 + 1 = 90 entries.
        EXPECT_EQ(f.cboWert->count(), 90);
        EXPECT_EQ(f.cboWert->itemText(89), QStringLiteral("990000000"));
        EXPECT_EQ(f.cboTyp->currentText(), QStringLiteral("montant"));
        EXPECT_EQ(f.Label6->text(), QStringLiteral("Lors des modifications, les catégories d'âges doivent être placées à "
                                                   "nouveau sous le menu à des tireurs!"));
        // An untouched dialog counts as blank: "Exit" closes it without a message and without a
        // row, although the description is missing.
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuExtAlterAdd_Click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(count(QStringLiteral("altersstufen")), before);

    ui.answer(ui::Answer::OK);
    // Index 1 differs from the preset "montant", so the dialog is no longer blank and the rules
    // apply. Two lines are expected, which means the preset ages pass the checks as they stand.
    EXPECT_FALSE(addWith([](frmAltersstufen& f) { f.cboTyp->setCurrentIndex(1); }));
    EXPECT_EQ(ui.messageTexts(), QStringList{kLine1 + "\r\n" + kLine2 + "\r\n"});
    EXPECT_EQ(count(QStringLiteral("altersstufen")), before);
    // The global record pointer must be null again once the dialog has been cancelled.
    EXPECT_EQ(gclsAltersstufe, nullptr);
}

TEST_F(AgeCategoriesTest, ANewCategoryGetsAZeroCrownRowPerProgrammeAndKategorieAndIsShown)
{
    // 3 programmes, 4 `kategorie` rows (two of them course types).
    gConnection->execute(QStringLiteral("DELETE FROM kategorie"));
    gConnection->execute(QStringLiteral("INSERT INTO kategorie (KategorieID, kategorie, schtyp) VALUES "
                                        "(1, 'A', 0), (2, 'B', 0), (7, 'Cours 0', -1), (8, 'Cours 1', -1)"));
    gConnection->execute(QStringLiteral("INSERT INTO programme (progID, description) VALUES (2, 'P2'), (3, 'P3')"));
    // The lists were loaded in SetUp, before these programmes and kategorie rows existed.
    LadenListen();

    EXPECT_TRUE(addWith([](frmAltersstufen& f) {
        f.txtField[0]->setText(QStringLiteral("Jeunes"));
        f.txtField[1]->setText(QStringLiteral("JE"));
        f.txtField[2]->setText(QStringLiteral("8"));
        f.txtField[3]->setText(QStringLiteral("9"));
        f.cboWert->setCurrentIndex(f.cboWert->findText(QStringLiteral("300000000")));
        f.cboTyp->setCurrentIndex(1);
        f.chkPflicht->setChecked(true);
    }));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    // Flags are stored as -1 for true and 0 for false. The absolute sort value combines both sort
    // fields: 300000000 with type 1 gives 301000000, while type 0 leaves the value as it is.
    EXPECT_EQ(rows("SELECT description, kurz, von, bis, sortierwert, sortiertyp, sortabsolut, pflicht, offen, Edit "
                   "FROM altersstufen WHERE kurz = 'JE'"),
              QStringList{"Jeunes|JE|8|9|300000000|1|301000000|-1|0|2025-06-07 08:09:10"});
    const qint64 id = gConnection->scalar(QStringLiteral("SELECT alterID FROM altersstufen WHERE kurz = 'JE'")).toInt();
    // 3 programmes times 4 kategorie rows make 12. The distinct count of pairs is also 12, so no
    // pair is missing or doubled. The dash keeps pairs such as 1 and 12 apart from 11 and 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*), sum(kranz), sum(karte), sum(akarte), count(DISTINCT progID || '-' || "
                                  "kategorieID) FROM kranz WHERE alterID = %1")
                       .arg(id)),
              QStringList{"12|0|0|0|12"});
    // Shown again: the list, the crown nodes and the age caption.
    QTreeWidgetItem* added = item(QStringLiteral("JE"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(mainwindow::itemTag(added), id);
    // JE starts at 8 and so comes before AD, although its ID is newer.
    EXPECT_EQ(window->lstAlter->topLevelItem(0), added); // ordered by von
    EXPECT_EQ(added->text(5), QStringLiteral("descendant"));
    EXPECT_TRUE(crownNodeTexts().contains(QStringLiteral("Distinction catégorie d'âge JE")));
    EXPECT_TRUE(window->label(QStringLiteral("lblAlter"))->text().contains(QStringLiteral("JE")));
}

TEST_F(AgeCategoriesTest, AnEditRewritesItsItemOnlyAndMovesNoShooter)
{
    // Born in 1990, this shooter is 35 in 2025. The edit below lowers the upper age to 30, so a
    // recount would take the shooter out of category 3.
    addShooter(1, QStringLiteral("1990-01-01 00:00:00"), 3);
    const QStringList crownsBefore = rows(QStringLiteral("SELECT * FROM kranz ORDER BY kranzID"));
    QTreeWidgetItem* elite = item(QStringLiteral("E"));
    ASSERT_NE(elite, nullptr);
    select(window->lstAlter, elite);
    onDialog<frmAltersstufen>([&](frmAltersstufen& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("[Elite]"));
        EXPECT_EQ(f.cboTyp->currentText(), QStringLiteral("descendant"));
        EXPECT_EQ(f.txtField[2]->text(), QStringLiteral("21"));
        f.txtField[0]->setText(QStringLiteral("Élite"));
        f.txtField[3]->setText(QStringLiteral("30"));
        f.cboTyp->setCurrentIndex(0);
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuExtAlterEdit_Click();
    EXPECT_EQ(rows("SELECT description, bis, sortierwert, sortiertyp, sortabsolut FROM altersstufen WHERE alterID = 3"),
              QStringList{"Élite|30|100000000|0|100000000"});
    // The pointer fetched before the edit is still used here, so the edit has to change the item
    // in place. Rebuilding the list would leave it dangling.
    EXPECT_EQ(elite->text(0), QStringLiteral("Élite"));
    EXPECT_EQ(elite->text(3), QStringLiteral("30"));
    EXPECT_EQ(elite->text(5), QStringLiteral("montant"));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM kranz ORDER BY kranzID")), crownsBefore);
    EXPECT_EQ(rows("SELECT alterskatid FROM schuetzen"), QStringList{"3"});

    // An unchanged Exit writes nothing.
    gConnection->execute(QStringLiteral("UPDATE altersstufen SET Edit = NULL WHERE alterID = 3"));
    onDialog<frmAltersstufen>([&](frmAltersstufen& f) {
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuExtAlterEdit_Click();
    EXPECT_EQ(rows("SELECT Edit FROM altersstufen WHERE alterID = 3"), QStringList{"NULL"});
}

// Another station changes the sort type while this one changes the sort value: each keeps its change,
// and the absolute sort value follows the row both leave, not the one this station was shown.
TEST_F(AgeCategoriesTest, TheAbsoluteSortValueFollowsTheRowWhenAnotherStationsSortTypeIsKept)
{
    const auto other = db::Connection::open(gDBPath);
    QTreeWidgetItem* elite = item(QStringLiteral("E"));
    ASSERT_NE(elite, nullptr);
    select(window->lstAlter, elite);
    // The starting type must be 1. Otherwise the other station's change to 0 would change nothing,
    // and the test would pass without testing the merge.
    ASSERT_EQ(rows("SELECT sortierwert, sortiertyp FROM altersstufen WHERE alterID = 3"), QStringList{"100000000|1"});
    onDialog<frmAltersstufen>([&](frmAltersstufen& f) {
        // Runs while the dialog is open, so the dialog still shows type 1 when the row already
        // holds 0. The save may write the sort value, which was changed here, but must leave the
        // type alone.
        other->execute(QStringLiteral("UPDATE altersstufen SET sortiertyp = 0, sortabsolut = ? WHERE alterID = 3"),
                       {ages::sortAbsolute(100000000, 0)});
        f.cboWert->setCurrentText(QStringLiteral("110000000"));
        f.cmdUebernehmen->click();
        EXPECT_TRUE(f.closed());
    });
    mnuExtAlterEdit_Click();
    EXPECT_EQ(rows("SELECT sortierwert, sortiertyp, sortabsolut FROM altersstufen WHERE alterID = 3"),
              QStringList{"110000000|0|" + QString::number(ages::sortAbsolute(110000000, 0))});
    // Guards the check above: if both types gave the same absolute value, a result computed from
    // the outdated type would go unnoticed.
    EXPECT_NE(ages::sortAbsolute(110000000, 0), ages::sortAbsolute(110000000, 1));
}

TEST_F(AgeCategoriesTest, DeleteIsRefusedByEachReferenceAndForTheLastCategory)
{
    // Each entry makes something refer to category 2 in a different way. In the third, the
    // category ID stands in subpunktweise.gewehrID, under a bargaben row whose akatid is -1. The
    // two UPDATE entries need existing auswertung rows to have an effect.
    const QString setups[] = {
        "UPDATE auswertung SET alterid = 2",
        "UPDATE auswertung SET alteridUnd = 2",
        "INSERT INTO bargaben (bargabenID, akatid) VALUES (9, -1); INSERT INTO subpunktweise (bargabenID, gewehrID) VALUES (9, 2)",
        "INSERT INTO feld (uebungid, Feldname, alterid) VALUES (1, 'F', 2)",
        "INSERT INTO doppelgeld (doppelid, alterid, betrag) VALUES (1, 2, 5)",
    };
    const QStringList categories = here(QStringLiteral("SELECT * FROM altersstufen ORDER BY alterID"));
    const qint64 crowns = count(QStringLiteral("kranz"));
    for (const QString& setup : setups) {
        SCOPED_TRACE(setup.toStdString());
        // The savepoint confines a setup to its own round, so a refusal can be put down to that
        // one reference.
        gConnection->execute(QStringLiteral("SAVEPOINT s"));
        // One entry holds two statements, which are executed one by one with the parent row first.
        for (const QString& sql : setup.split(QStringLiteral("; ")))
            gConnection->execute(sql);
        // Drops the messages of the previous round, so that exactly one is expected below.
        ui.clear();
        select(window->lstAlter, item(QStringLiteral("J")));
        ui.answer(ui::Answer::OK);
        mnuExtAlterDel_Click();
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, ages::kCategoryReferenced);
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(here(QStringLiteral("SELECT * FROM altersstufen ORDER BY alterID")), categories);
        EXPECT_EQ(count(QStringLiteral("kranz")), crowns);
        gConnection->execute(QStringLiteral("ROLLBACK TO s"));
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so it has to be released
        // as well.
        gConnection->execute(QStringLiteral("RELEASE s"));
    }

    // The last category stays.
    gConnection->execute(QStringLiteral("DELETE FROM altersstufen WHERE alterID <> 2"));
    LadenListen();
    select(window->lstAlter, item(QStringLiteral("J")));
    ui.clear();
    ui.answer(ui::Answer::OK);
    mnuExtAlterDel_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{ages::kLastCategory});
    EXPECT_EQ(count(QStringLiteral("altersstufen")), 1);
    // The service alone refuses it too.
    EXPECT_EQ(ages::deleteAgeCategory(*gConnection, 2), ages::DeleteOutcome::LastCategory);
}

TEST_F(AgeCategoriesTest, AfterADeleteNoCrownRowOrShooterNamesItAlsoWithASecondStation)
{
    // No other category covers 18, so this shooter must end with 0. The second one, aged 45, must
    // stay in category 3.
    addShooter(1, QStringLiteral("2007-05-05 00:00:00"), 2); // 18 in 2025: a junior
    addShooter(2, QStringLiteral("1980-05-05 00:00:00"), 3);
    db::Connection other(gDBPath);
    // Two other stations: the re-open's recount is skipped.
    db::StationList(other, [this] { return ui.now(); }).join({"PC2", 4242});
    db::StationList(other, [this] { return ui.now(); }).join({"PC3", 4343});
    select(window->lstAlter, item(QStringLiteral("J")));
    mnuExtAlterDel_Click();
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(rows("SELECT count(*) FROM kranz WHERE alterID = 2"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT count(*) FROM altersstufen WHERE alterID = 2"), QStringList{"0"});
    // Recounted with the delete, although the re-open skips its recount while PC2 is connected.
    EXPECT_EQ(rows("SELECT alterskatid FROM schuetzen ORDER BY UserID"), (QStringList{"0", "3"}));
    EXPECT_EQ(item(QStringLiteral("J")), nullptr);
    EXPECT_FALSE(crownNodeTexts().contains(QStringLiteral("Distinction catégorie d'âge J")));
    // The dashes match the short name as a whole entry, so a letter J elsewhere in the caption
    // does not count.
    EXPECT_FALSE(window->label(QStringLiteral("lblAlter"))->text().contains(QStringLiteral("-J-")));
}

TEST_F(AgeCategoriesTest, ACategoryGoneMeanwhileIsToldAndNotAddedAgain)
{
    // Selected before the row is deleted, so the list still offers an item whose category no
    // longer exists.
    select(window->lstAlter, item(QStringLiteral("J")));
    gConnection->execute(QStringLiteral("DELETE FROM altersstufen WHERE alterID = 2"));
    const qint64 before = count(QStringLiteral("altersstufen"));
    ui.answer(ui::Answer::OK);
    mnuExtAlterEdit_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList{ages::kCategoryGone});
    EXPECT_EQ(count(QStringLiteral("altersstufen")), before);
    // The stale item must be gone too, so the refusal also brings the list up to date.
    EXPECT_EQ(item(QStringLiteral("J")), nullptr);
}

TEST_F(AgeCategoriesTest, TheMenuEntriesAndADoubleClickOpenTheEditor)
{
    MenuStateAlter();
    for (const char* name : {"mnuExtAlterEdit", "mnuExtAlterAdd", "mnuExtAlterDel"}) {
        // Stops the test before the next line would use a null action.
        ASSERT_NE(window->action(QString::fromUtf8(name)), nullptr);
        EXPECT_TRUE(window->action(QString::fromUtf8(name))->isEnabled()) << name;
    }
    select(window->lstAlter, item(QStringLiteral("J")));
    QStringList captions;
    for (int i = 0; i < 3; ++i)
        onDialog<frmAltersstufen>([&](frmAltersstufen& f) {
            captions << f.windowTitle();
            f.cmdVerwerfen->click();
        });
    window->action(QStringLiteral("mnuExtAlterEdit"))->trigger();
    window->action(QStringLiteral("mnuExtAlterAdd"))->trigger();
    ListDblClick(*window, QStringLiteral("lstAlter"));
    // The order shows which route opened what: edit and double click show the selected category,
    // add shows the default caption despite the selection.
    EXPECT_EQ(captions, (QStringList{"[Juniors]", "[Défaut]", "[Juniors]"}));
}
