/*
 * Calls the save functions directly with filled value structs, against a fresh copy of the
 * template database and an offscreen main window. A successful save returns the new id, raises no
 * message, writes the row and leaves its tree node or list item selected. A refused save returns 0
 * and goes through expectRefused, which compares messages, beeps, table counts and view sizes
 * before and after. Further tests cover a write that fails half-way and a save inside a caller's
 * transaction.
 */
#include "RecordsFixture.h"

#include "mainwindow/Loaders.h"
#include "records/clsGewehr.h"
#include "records/clsMunition.h"
#include "records/clsProgramm.h"
#include "records/clsSubProgramm.h"
#include "records/clsUebung.h"
#include "records/clsWertung.h"

// The saves of programmes, scoring profiles, passages, ammunition, weapons and exercises without
// their dialogs: what a valid save
// writes and shows, and that a refusal writes nothing and tells the class's own message.
namespace {

const QString kStamp = QStringLiteral("2025-06-07 08:09:10");

class SaveServicesTest : public RecordsTest {
protected:
    // The order matters: the base class creates the window, open() sets the connection, and the
    // loaders need both. Loading first also gives expectRefused filled views to compare with.
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        LoadProgramme();
        LoadWertung();
    }
    // Every table with its row count.
    QStringList tableCounts() const
    {
        // Gives one "name|count" entry per table. It sees added and removed rows in every table,
        // but not a changed value in an existing row.
        QStringList out;
        for (const QString& t : rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
            out << t + QStringLiteral("|") + QString::number(count(QStringLiteral("\"%1\"").arg(t)));
        return out;
    }
    // The lowest id is a profile that the template already holds, so passages can refer to it
    // without saving one first.
    qint64 profileId() const { return gConnection->scalar(QStringLiteral("SELECT min(wertungID) FROM wertung")).toInt(); }
    // Runs a save that must be refused; checks the messages and that nothing changed.
    void expectRefused(const std::function<qint64()>& save, const QStringList& messages)
    {
        // The snapshots are taken before the save runs. Only top-level tree nodes are counted, so
        // a passage node wrongly added under a programme would not show up here.
        const QStringList before = tableCounts();
        const int nodes = window->treProgramm->topLevelItemCount();
        const int items = window->lstwertung->topLevelItemCount();
        ui.clear();
        // One OK is queued per expected box, not per fault: several faults share one box and form
        // one entry in messages.
        for (int i = 0; i < messages.size(); ++i)
            ui.answer(ui::Answer::OK);
        // 0 is the refusal value of the save functions, and a real record id is greater than 0.
        EXPECT_EQ(save(), 0);
        EXPECT_EQ(ui.messageTexts(), messages);
        EXPECT_EQ(ui.beeps(), messages.size());
        EXPECT_EQ(tableCounts(), before);
        EXPECT_EQ(window->treProgramm->topLevelItemCount(), nodes);
        EXPECT_EQ(window->lstwertung->topLevelItemCount(), items);
    }
};

// The smallest programme the save accepts in these tests. Numbers are passed as text, as typed, so
// a test can also hand in something that is not a number.
records::ProgrammeValues programme(const QString& description)
{
    records::ProgrammeValues v;
    v.description = description;
    v.nopflicht = QStringLiteral("40");
    v.probe = QStringLiteral("2");
    return v;
}

} // namespace

// One call fills several tables: besides the programme row it seeds durch, minpflicht, linkPflicht
// and kranz for the new id. Here that means five categories, 7 to 11, five minpflicht rows and 25
// kranz rows. A change to the seeding has to be followed in these counts.
TEST_F(SaveServicesTest, AProgrammeIsSavedWithItsRowsAndItsSelectedNode)
{
    records::ProgrammeValues v = programme(QStringLiteral("Import"));
    v.shooterTypes = true;
    const qint64 id = saveProgramme(v);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(ui.messages().empty());
    const QString p = QString::number(id);
    EXPECT_EQ(rows("SELECT description, nopflicht, skID, probe, auszeich, Edit FROM programme WHERE progID = " + p),
              QStringList{"Import|40|NULL|2|-1|" + kStamp});
    EXPECT_EQ(rows("SELECT kategorieID FROM durch WHERE progID = " + p + " ORDER BY durchID"),
              (QStringList{"7", "8", "9", "10", "11"}));
    EXPECT_EQ(count("minpflicht WHERE progID = " + p), 5);
    // DISTINCT folds the rows into one, which proves that each seeded row has the same pflichtid
    // and the same time stamp.
    EXPECT_EQ(rows("SELECT DISTINCT pflichtid, Edit FROM linkPflicht WHERE progID = " + p), QStringList{"3|" + kStamp});
    EXPECT_EQ(count("kranz WHERE progID = " + p), 25);
    QTreeWidgetItem* node = mainwindow::selectedItem(window->treProgramm);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(mainwindow::itemKey(node), "Prog" + p);
    EXPECT_EQ(node->text(0), QStringLiteral("Import"));
    EXPECT_EQ(node->childCount(), 5);
    // The current programme must follow the selection, so the state and the tree name the same
    // record after a save.
    EXPECT_EQ(gAktProgID, id);
}

TEST_F(SaveServicesTest, ARefusedProgrammeWritesNothingAndTellsTheClassesMessages)
{
    // A single blank counts as no description. This message has no CR LF at its end, unlike the
    // collected ones below, and the comparison is exact.
    expectRefused([] { return saveProgramme(programme(QStringLiteral(" "))); },
                  {QStringLiteral("Veuillez entrer une description!")});
    records::ProgrammeValues v = programme(QStringLiteral("P"));
    // 120 lies outside 0-100 and "zwei" is no number. Both faults are reported together, in the
    // order of the checks, instead of stopping at the first.
    v.nopflicht = QStringLiteral("120");
    v.probe = QStringLiteral("zwei");
    expectRefused([&] { return saveProgramme(v); },
                  {QStringLiteral("Le pourcentage doit se situer entre 0-100!\r\nLe nombre de coups d'essai doit être "
                                  "numérique!\r\n")});
    // A write the database refuses half-way: the programme row goes with its seeded rows.
    gConnection->execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON kranz BEGIN SELECT RAISE(ABORT, 'kranz refusé'); END"));
    // The values are valid, so the save gets as far as the kranz rows before the trigger stops it.
    // ABORT undoes only the failing statement in SQLite, so the save itself has to roll back the
    // rows written earlier. The trigger's text is what the user is told.
    expectRefused([] { return saveProgramme(programme(QStringLiteral("P"))); }, {QStringLiteral("kranz refusé")});
}

TEST_F(SaveServicesTest, InsideACallersTransactionTheSaveGoesWithItsRollback)
{
    const QStringList before = tableCounts();
    {
        // SQLite does not allow a BEGIN inside an open transaction, so the save has to join the
        // caller's. It must not commit on its own either, or the rollback would leave rows behind.
        // Only the tables are compared afterwards, not the tree.
        db::Transaction tx(*gConnection);
        ASSERT_GT(saveProgramme(programme(QStringLiteral("Provisoire"))), 0);
        tx.rollback();
    }
    EXPECT_EQ(tableCounts(), before);
}

TEST_F(SaveServicesTest, AScoringProfileIsSavedWithItsSelectedListItem)
{
    // The four texts are description, target type, highest value and figure value, in the order of
    // the columns read back below.
    const qint64 id = saveWertung({QStringLiteral("Cible A10"), QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("9")});
    ASSERT_GT(id, 0);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(rows("SELECT Description, Scheibe, Wertung, figur, Edit FROM wertung WHERE wertungID = " + QString::number(id)),
              QStringList{"Cible A10|A|10|9|" + kStamp});
    QTreeWidgetItem* item = mainwindow::selectedItem(window->lstwertung);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(mainwindow::itemTag(item), id);
    EXPECT_EQ(item->text(0), QStringLiteral("Cible A10"));
    EXPECT_EQ(item->text(2), QStringLiteral("10"));
}

TEST_F(SaveServicesTest, ARefusedScoringProfileWritesNothing)
{
    // Two faults in one box: the target type is empty and "dix" is not a number.
    expectRefused([] { return saveWertung({QStringLiteral("Cible"), QString(), QStringLiteral("dix"), QStringLiteral("0")}); },
                  {QStringLiteral("Veuillez ne pas entrer de type de cible!\r\nVeuillez entrer un nombre de valeur max. "
                                  "correct!\r\n")});
    // Each field is valid by itself. The pair is refused because the figure value 6 exceeds the
    // highest value 5.
    expectRefused([] { return saveWertung({QStringLiteral("Cible"), QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("6")}); },
                  {QStringLiteral("Manequins touchés doit être <= valeur!\r\n")});
}

TEST_F(SaveServicesTest, PassagesOfEitherKindAreSavedUnderTheirProgrammesNode)
{
    const qint64 prog = saveProgramme(programme(QStringLiteral("Neu")));
    ASSERT_GT(prog, 0);
    // The detail flag is not set here and is stored as -1, so a passage counts as a detail passage
    // unless told otherwise.
    records::SubProgrammValues detail;
    detail.progID = prog;
    detail.description = QStringLiteral("Passe A");
    detail.wertungID = profileId();
    detail.schuesse = QStringLiteral("6");
    // With alle off, the best 4 of the 6 shots form the criterion. The row then holds 0 in
    // auswerten_alle, -1 in auswerten_kriterien, and the count and type beside them.
    detail.alle = false;
    detail.kriteriumSchuss = QStringLiteral("4");
    detail.kriteriumTyp = QStringLiteral("Meilleurs coups");
    detail.total = QStringLiteral("99"); // a result passage's column: not taken
    const qint64 a = saveSubProgramm(detail);
    records::SubProgrammValues result;
    result.progID = prog;
    result.description = QStringLiteral("Passe B");
    // Turning detail off makes a result passage: res becomes -1 and detail 0. The scoring profile
    // is stored as NULL and the shot count as 0, while total and resschuesse are taken from the
    // values.
    result.detail = false;
    result.total = QStringLiteral("50");
    result.resSchuesse = QStringLiteral("5");
    result.lBest = true;
    const qint64 b = saveSubProgramm(result);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_TRUE(ui.messages().empty());
    // True is stored as -1 and false as 0. The first row has total 0 although 99 was passed in,
    // because columns of the other kind are reset. Passage A comes first since it was saved first
    // and has the lower subID.
    EXPECT_EQ(rows(QStringLiteral("SELECT subID, progID, description, res, detail, wertungID, unbegrenzt, schuesse, "
                                  "auswerten_alle, auswerten_kriterien, kriterum_schuss, kriterium_typ, total, resschuesse, "
                                  "lcount, lbest, Edit FROM subprogramme WHERE progID = %1 ORDER BY subID")
                       .arg(prog)),
              (QStringList{QStringLiteral("%1|%2|Passe A|0|-1|%3|0|6|0|-1|4|Meilleurs coups|0|0|0|0|%4")
                               .arg(a)
                               .arg(prog)
                               .arg(profileId())
                               .arg(kStamp),
                           QStringLiteral("%1|%2|Passe B|-1|0|NULL|0|0|0|0|NULL|NULL|50|5|0|-1|%3").arg(b).arg(prog).arg(kStamp)}));
    // After two saves the selection sits on the later passage, and its parent must be the
    // programme it was saved under.
    QTreeWidgetItem* node = mainwindow::selectedItem(window->treProgramm);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(mainwindow::itemKey(node), "Subp" + QString::number(b));
    ASSERT_NE(node->parent(), nullptr);
    EXPECT_EQ(mainwindow::itemKey(node->parent()), "Prog" + QString::number(prog));
}

TEST_F(SaveServicesTest, ARefusedPassageWritesNothingAndTellsTheClassesMessage)
{
    const qint64 prog = saveProgramme(programme(QStringLiteral("Neu")));
    ASSERT_GT(prog, 0);
    // Written straight to the table as a neighbour for the conflict cases: it is limited and
    // already has lcount set. An unlimited passage and a second one with lCount both clash with
    // it.
    gConnection->execute(QStringLiteral("INSERT INTO subprogramme (progID, description, detail, unbegrenzt, lcount) "
                                        "VALUES (?, 'Passe', -1, 0, -1)"),
                         {prog});
    // A valid passage on which every case makes just one break, so the expected message can only
    // come from that change.
    records::SubProgrammValues v;
    v.progID = prog;
    v.description = QStringLiteral("Passe C");
    v.wertungID = profileId();
    v.schuesse = QStringLiteral("6");
    struct Case {
        const char* what;
        std::function<void(records::SubProgrammValues&)> change;
        QString message;
    };
    const std::vector<Case> cases = {
        {"unlimited beside a limited passage", [](auto& x) { x.unbegrenzt = true; },
         QStringLiteral("Type de feuille de stand inacceptable!")},
        {"no scoring profile", [](auto& x) { x.wertungID = 0; }, QStringLiteral("Veuillez sélectionner un profil de valeur!\r\n")},
        {"shots out of range", [](auto& x) { x.schuesse = QStringLiteral("0"); },
         QStringLiteral("Zone de valeur nombre de coups 1-32767!\r\n")},
        {"criterion without key", [](auto& x) { x.alle = false; x.kriteriumSchuss = QStringLiteral("3"); },
         QStringLiteral("Clé de critère pas entrée!\r\n")},
        {"interface parameter taken", [](auto& x) { x.lCount = true; },
         QStringLiteral("Paramètre de l'interface pondéré dans ce passage déjà!\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Works on a copy, so one case's fault does not carry over into the next and v stays valid
        // for the save at the end.
        records::SubProgrammValues x = v;
        c.change(x);
        expectRefused([&] { return saveSubProgramm(x); }, {c.message});
    }
    // The unchanged values are accepted beside the same neighbour, which shows that the refusals
    // came from the changes and not from the starting values.
    EXPECT_GT(saveSubProgramm(v), 0);
}

TEST_F(SaveServicesTest, AmmunitionAndAWeaponAreSavedWithTheirSelectedListItems)
{
    // Ammunition comes first because the weapon refers to it by id.
    const qint64 mun = saveMunition({QStringLiteral("GP 11"), QStringLiteral("7.5"), QStringLiteral("0.45")});
    ASSERT_GT(mun, 0);
    const qint64 category = gConnection->scalar(QStringLiteral("SELECT min(KategorieID) FROM kategorie WHERE schtyp = 0")).toInt();
    const qint64 gewehr = saveGewehr({QStringLiteral("Karabiner"), QStringLiteral("90"), category, mun});
    ASSERT_GT(gewehr, 0);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(rows("SELECT description, kaliber, preis FROM munition WHERE munID = " + QString::number(mun)),
              QStringList{"GP 11|7.5|0.45"});
    EXPECT_EQ(rows("SELECT description, faktor, kategorieID, munID, Edit FROM gewehr WHERE gewehrID = " + QString::number(gewehr)),
              QStringList{QStringLiteral("Karabiner|90|%1|%2|").arg(category).arg(mun) + kStamp});
    QTreeWidgetItem* item = mainwindow::selectedItem(window->lstMunition);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(mainwindow::itemTag(item), mun);
    EXPECT_EQ(item->text(2), QStringLiteral("0.45"));
    item = mainwindow::selectedItem(window->lstGewehr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(mainwindow::itemTag(item), gewehr);
    const QString categoryName =
        gConnection->scalar(QStringLiteral("SELECT kategorie FROM kategorie WHERE KategorieID = ?"), {category}).toString();
    // The list shows names where the row holds ids, for the category and for the ammunition, and
    // the stored factor 90 appears as "90 %".
    EXPECT_EQ((QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}),
              (QStringList{"Karabiner", categoryName, "90 %", "GP 11"}));
}

TEST_F(SaveServicesTest, RefusedAmmunitionOrWeaponWritesNothing)
{
    expectRefused([] { return saveMunition({QString(), QStringLiteral("7.5"), QStringLiteral("x")}); },
                  {QStringLiteral("Entrer le type de munition!\r\nPrix incorrect!\r\n")});
    // An id of 0 means nothing was chosen. Together with the factor 120 that gives three lines,
    // with category first, factor second and ammunition last.
    expectRefused([] { return saveGewehr({QStringLiteral("Karabiner"), QStringLiteral("120"), 0, 0}); },
                  {QStringLiteral("Entrer la catégorie!\r\nLe facteur d'Arme ne se situe pas entre 0 et 100!\r\nEntrer la "
                                  "munition!\r\n")});
}

TEST_F(SaveServicesTest, AnExerciseIsSavedWithItsRegistrationsAdmittedWeaponsAndItem)
{
    exercise::ExerciseValues v;
    // The programme is set through chooseProgramme on the values before the other fields are
    // filled in. The save below relies on that choice.
    exercise::chooseProgramme(*gConnection, v, gConnection->scalar(QStringLiteral("SELECT min(progID) FROM programme")).toInt());
    v.datum = QDate(2025, 5, 17);
    v.description = QStringLiteral("Tir importé");
    v.platz = QStringLiteral("Bière");
    const qint64 id = saveUebung(v);
    ASSERT_GT(id, 0);
    const QString u = QString::number(id);
    EXPECT_EQ(rows("SELECT description, platz FROM uebungen WHERE uebungID = " + u), QStringList{"Tir importé|Bière"});
    // A new exercise gets one registration per section and one admitted weapon per weapon on file.
    // The expected numbers are read from the tables, so they hold for whatever the template
    // contains.
    EXPECT_EQ(count("meldungen WHERE uebungID = " + u), count(QStringLiteral("sektion")));
    EXPECT_EQ(count("ZugelasseneWaffen WHERE uebungID = " + u), count(QStringLiteral("gewehr")));
    QTreeWidgetItem* item = mainwindow::selectedItem(window->lstUebung);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(mainwindow::itemTag(item), id);
    EXPECT_EQ(gAktUebungID, id);

    // The accepted values are reused with two breaks: a blank place counts as empty, and a default
    // QDate is invalid. The date is reported first.
    v.platz = QStringLiteral(" ");
    v.datum = QDate();
    expectRefused([&] { return saveUebung(v); }, {QStringLiteral("Date incorrecte!\r\nPlace de tir vide!\r\n")});
}
