/*
 * Calls each save service on a copy of a template database and reads the written rows back with
 * SQL. A save answers with a SaveResult that holds either an id or refusal lines: saved() unwraps
 * the first, expectRefused() checks the second and compares table row counts before and after. Ids
 * flow from one save into the next, as a passage needs its programme and a weapon its ammunition.
 * The time is passed in as a fixed value, so the stored stamps can be compared exactly.
 */
#include "platform/db/Connection.h"
#include "services/ExerciseService.h"
#include "services/ProgrammeServices.h"
#include "services/Weapons.h"
#include "support/TestEnv.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

// The save services of programmes, scoring profiles, passages, ammunition, weapons and exercises on
// a connection alone, without any window: what a valid save writes, and that a refusal writes
// nothing and gives the editor's own lines. The services show nothing.
namespace {

// Both constants name the same moment, kStamp in the text form stored in the Edit columns, so they
// have to be changed together.
const QDateTime kNow(QDate(2025, 6, 7), QTime(8, 9, 10));
const QString kStamp = QStringLiteral("2025-06-07 08:09:10");

// Gives each test its own database copy and connection, so that a test may add rows or a trigger
// without affecting the others.
class SaveServicesTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        path = testenv::templateCopy(QStringLiteral("gewehrFS"));
        c = db::Connection::open(path);
    }
    void TearDown() override
    {
        // Checked after each test: a message shown by a service fails the test even if the saved
        // rows are right. The connection is released before the base class tears down its
        // environment.
        EXPECT_TRUE(ui.messages().empty());
        c.reset();
        testenv::UiTest::TearDown();
    }
    // Reads through the file path, not through c. Each row comes back as one string, its columns
    // joined by a bar and an empty column written as NULL.
    QStringList rows(const QString& sql) const { return testenv::queryRows(path, sql); }
    // The argument is appended right after FROM, so callers may add a condition to the table name.
    qint64 count(const QString& table) const { return c->scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }
    // Every table with its row count.
    QStringList tableCounts() const
    {
        QStringList out;
        // The fixed name order makes two lists comparable line by line, and the quotes keep
        // unusual table names valid in the count query.
        for (const QString& t : rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
            out << t + QStringLiteral("|") + QString::number(count(QStringLiteral("\"%1\"").arg(t)));
        return out;
    }
    // Any stored scoring profile will do; the lowest id is taken. An empty table would give 0,
    // which savePassage refuses as no profile selected.
    qint64 profileId() const { return c->scalar(QStringLiteral("SELECT min(wertungID) FROM wertung")).toInt(); }
    // Runs a save that must be refused; checks its lines and that nothing changed.
    void expectRefused(const std::function<SaveResult()>& save, const QStringList& lines)
    {
        // Taken before the save runs, so that a row added or removed in any table, seeded ones
        // included, shows up in the comparison afterwards.
        const QStringList before = tableCounts();
        const SaveResult r = save();
        EXPECT_FALSE(r.saved());
        EXPECT_EQ(r.id, 0);
        // The list comparison covers order and number too: the lines must come in the sequence
        // expected, with none missing or extra.
        EXPECT_EQ(r.refusals, lines);
        EXPECT_EQ(tableCounts(), before);
    }
    // Uses EXPECT because gtest's ASSERT macros work only in functions returning void. A failed
    // save therefore still returns its id, and callers stop the test themselves with ASSERT_GT.
    qint64 saved(const SaveResult& r) const
    {
        EXPECT_TRUE(r.saved()) << r.text().toStdString();
        return r.id;
    }

    QString path;
    std::shared_ptr<db::Connection> c;
};

// Values that pass the checks, so a test needs to change only what it is about. Numbers are given
// as text, and parsing them is the service's task.
programmes::ProgrammeValues programme(const QString& description)
{
    programmes::ProgrammeValues v;
    v.description = description;
    v.nopflicht = QStringLiteral("40");
    v.probe = QStringLiteral("2");
    return v;
}

} // namespace

TEST_F(SaveServicesTest, AProgrammeIsSavedWithItsRows)
{
    programmes::ProgrammeValues v = programme(QStringLiteral("Import"));
    v.shooterTypes = true;
    // An id of -1 asks for a new row; the later call passes the stored id and updates that row.
    const qint64 id = saved(programmes::saveProgramme(*c, v, -1, kNow));
    ASSERT_GT(id, 0);
    const QString p = QString::number(id);
    EXPECT_EQ(rows("SELECT description, nopflicht, skID, probe, auszeich, Edit FROM programme WHERE progID = " + p),
              QStringList{"Import|40|NULL|2|-1|" + kStamp});
    // The new programme gets five categories, five minpflicht rows and 25 kranz rows. The save
    // itself seeds them, as the test inserts none.
    EXPECT_EQ(rows("SELECT kategorieID FROM durch WHERE progID = " + p + " ORDER BY durchID"),
              (QStringList{"7", "8", "9", "10", "11"}));
    EXPECT_EQ(count("minpflicht WHERE progID = " + p), 5);
    EXPECT_EQ(rows("SELECT DISTINCT pflichtid, Edit FROM linkPflicht WHERE progID = " + p), QStringList{"3|" + kStamp});
    EXPECT_EQ(count("kranz WHERE progID = " + p), 25);

    // A stored programme keeps its rows; its own columns take the values.
    v.description = QStringLiteral("Import 2");
    v.probe = QStringLiteral("5");
    // Returns the same id, not a new one. Seeding again on an update would raise the kranz rows
    // from 25 to 50, which the last check rules out.
    EXPECT_EQ(saved(programmes::saveProgramme(*c, v, id, kNow)), id);
    EXPECT_EQ(rows("SELECT description, probe FROM programme WHERE progID = " + p), QStringList{"Import 2|5"});
    EXPECT_EQ(count("kranz WHERE progID = " + p), 25);
}

TEST_F(SaveServicesTest, ARefusedProgrammeWritesNothingAndGivesTheEditorsLines)
{
    // A description of one space counts as empty.
    expectRefused([&] { return programmes::saveProgramme(*c, programme(QStringLiteral(" ")), -1, kNow); },
                  {QStringLiteral("Veuillez entrer une description!")});
    programmes::ProgrammeValues v = programme(QStringLiteral("P"));
    v.nopflicht = QStringLiteral("120");
    v.probe = QStringLiteral("zwei");
    // Both values are wrong, 120 lying above 100 and zwei being no number, and both lines are
    // expected: checking does not stop at the first.
    expectRefused([&] { return programmes::saveProgramme(*c, v, -1, kNow); },
                  {QStringLiteral("Le pourcentage doit se situer entre 0-100!"),
                   QStringLiteral("Le nombre de coups d'essai doit être numérique!")});
    // A write the database refuses half-way: the programme row goes with its seeded rows.
    c->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON kranz BEGIN SELECT RAISE(ABORT, 'kranz refusé'); END"));
    // Counted with the trigger already in place. A trigger is not of type table, so it does not
    // appear in the list itself.
    const QStringList before = tableCounts();
    // A failure in the database arrives as an exception, unlike wrong input, which comes back as
    // refusal lines.
    EXPECT_THROW(programmes::saveProgramme(*c, programme(QStringLiteral("P")), -1, kNow), db::DbError);
    EXPECT_EQ(tableCounts(), before);
    // A stored programme another station deleted is not written again.
    EXPECT_THROW(programmes::saveProgramme(*c, programme(QStringLiteral("P")), 9999, kNow), db::DbError);
    EXPECT_EQ(tableCounts(), before);
}

TEST_F(SaveServicesTest, InsideACallersTransactionTheSaveGoesWithItsRollback)
{
    const QStringList before = tableCounts();
    {
        // The save has to join this open transaction. If it committed on its own, the programme
        // and its seeded rows would survive the rollback.
        db::Transaction tx(*c);
        ASSERT_GT(saved(programmes::saveProgramme(*c, programme(QStringLiteral("Provisoire")), -1, kNow)), 0);
        tx.rollback();
    }
    EXPECT_EQ(tableCounts(), before);
}

TEST_F(SaveServicesTest, AScoringProfileIsSaved)
{
    // The values are positional: description, target type, highest value and figure value,
    // matching the columns read back below.
    const qint64 id = saved(programmes::saveWertung(
        *c, {QStringLiteral("Cible A10"), QStringLiteral("A"), QStringLiteral("10"), QStringLiteral("9")}, -1, kNow));
    ASSERT_GT(id, 0);
    EXPECT_EQ(rows("SELECT Description, Scheibe, Wertung, figur, Edit FROM wertung WHERE wertungID = " + QString::number(id)),
              QStringList{"Cible A10|A|10|9|" + kStamp});
}

TEST_F(SaveServicesTest, ARefusedScoringProfileWritesNothing)
{
    // An empty target type and a maximum that is no number each give a line. The last value, 0,
    // draws none here.
    expectRefused(
        [&] {
            return programmes::saveWertung(*c, {QStringLiteral("Cible"), QString(), QStringLiteral("dix"), QStringLiteral("0")},
                                           -1, kNow);
        },
        {QStringLiteral("Veuillez ne pas entrer de type de cible!"),
         QStringLiteral("Veuillez entrer un nombre de valeur max. correct!")});
    // The figure value may not exceed the maximum: 6 against 5 is refused, while 9 against 10 was
    // saved above.
    expectRefused(
        [&] {
            return programmes::saveWertung(
                *c, {QStringLiteral("Cible"), QStringLiteral("A"), QStringLiteral("5"), QStringLiteral("6")}, -1, kNow);
        },
        {QStringLiteral("Manequins touchés doit être <= valeur!")});
}

TEST_F(SaveServicesTest, PassagesOfEitherKindAreSavedWithTheirKindsColumns)
{
    // A passage belongs to a programme, so one is saved first and its id goes into both passages.
    const qint64 prog = saved(programmes::saveProgramme(*c, programme(QStringLiteral("Neu")), -1, kNow));
    ASSERT_GT(prog, 0);
    programmes::SubProgrammValues detail;
    detail.progID = prog;
    detail.description = QStringLiteral("Passe A");
    detail.wertungID = profileId();
    detail.schuesse = QStringLiteral("6");
    // With alle off, the two criterion values below come into play; the stored row then has
    // auswerten_alle 0 and auswerten_kriterien -1.
    detail.alle = false;
    detail.kriteriumSchuss = QStringLiteral("4");
    detail.kriteriumTyp = QStringLiteral("Meilleurs coups");
    detail.total = QStringLiteral("99"); // a result passage's column: not taken
    const qint64 a = saved(programmes::savePassage(*c, detail, -1, kNow));
    programmes::SubProgrammValues result;
    result.progID = prog;
    result.description = QStringLiteral("Passe B");
    // Switches from a detail passage, the default used above, to a result passage, for which total
    // and resSchuesse count.
    result.detail = false;
    result.total = QStringLiteral("50");
    result.resSchuesse = QStringLiteral("5");
    result.lBest = true;
    const qint64 b = saved(programmes::savePassage(*c, result, -1, kNow));
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // The expected strings follow this column order, so a column added here needs its place there
    // too. Sorting by subID keeps the first passage at index 0 for the later check.
    const QString sql = QStringLiteral("SELECT subID, progID, description, res, detail, wertungID, unbegrenzt, schuesse, "
                                       "auswerten_alle, auswerten_kriterien, kriterum_schuss, kriterium_typ, total, resschuesse, "
                                       "lcount, lbest, Edit FROM subprogramme WHERE progID = %1 ORDER BY subID")
                            .arg(prog);
    // True is stored as -1 and false as 0. In Passe A the total of 99 ends up as 0; in Passe B the
    // scoring profile and both criterion values stay NULL, while 50 and 5 are taken.
    EXPECT_EQ(rows(sql),
              (QStringList{QStringLiteral("%1|%2|Passe A|0|-1|%3|0|6|0|-1|4|Meilleurs coups|0|0|0|0|%4")
                               .arg(a)
                               .arg(prog)
                               .arg(profileId())
                               .arg(kStamp),
                           QStringLiteral("%1|%2|Passe B|-1|0|NULL|0|0|0|0|NULL|NULL|50|5|0|-1|%3").arg(b).arg(prog).arg(kStamp)}));

    // A stored detail passage turned into a result passage: the detail columns keep what they held,
    // but its shots.
    programmes::SubProgrammValues turned = result;
    turned.description = QStringLiteral("Passe A");
    turned.lBest = false;
    // Passing the id of the first passage updates that row and returns the same id.
    EXPECT_EQ(saved(programmes::savePassage(*c, turned, a, kNow)), a);
    // res and detail swap to -1 and 0, and schuesse drops from 6 to 0. The profile, the 4 and the
    // criterion type remain although the new values do not set them, while total and resschuesse
    // become 50 and 5.
    EXPECT_EQ(rows(sql).value(0), QStringLiteral("%1|%2|Passe A|-1|0|%3|0|0|0|-1|4|Meilleurs coups|50|5|0|0|%4")
                                      .arg(a)
                                      .arg(prog)
                                      .arg(profileId())
                                      .arg(kStamp));
}

TEST_F(SaveServicesTest, ARefusedPassageWritesNothingAndGivesTheEditorsLine)
{
    const qint64 prog = saved(programmes::saveProgramme(*c, programme(QStringLiteral("Neu")), -1, kNow));
    ASSERT_GT(prog, 0);
    // Inserted directly to set the scene: a limited passage that already uses lcount. The first
    // and the last case below are refused because of this row.
    c->execute(QStringLiteral("INSERT INTO subprogramme (progID, description, detail, unbegrenzt, lcount) "
                              "VALUES (?, 'Passe', -1, 0, -1)"),
               {prog});
    // A complete passage that would be accepted; each case spoils it in one respect.
    programmes::SubProgrammValues v;
    v.progID = prog;
    v.description = QStringLiteral("Passe C");
    v.wertungID = profileId();
    v.schuesse = QStringLiteral("6");
    struct Case {
        const char* what;
        // Applied to a copy of the valid values just before the save.
        std::function<void(programmes::SubProgrammValues&)> change;
        QString line;
    };
    // Each change breaks a single rule, so exactly one line is expected. The shot count of 0 lies
    // just below the allowed range of 1 to 32767, and the criterion case gives a shot number but
    // no type.
    const std::vector<Case> cases = {
        {"unlimited beside a limited passage", [](auto& x) { x.unbegrenzt = true; },
         QStringLiteral("Type de feuille de stand inacceptable!")},
        {"no scoring profile", [](auto& x) { x.wertungID = 0; }, QStringLiteral("Veuillez sélectionner un profil de valeur!")},
        {"shots out of range", [](auto& x) { x.schuesse = QStringLiteral("0"); },
         QStringLiteral("Zone de valeur nombre de coups 1-32767!")},
        {"criterion without key", [](auto& x) { x.alle = false; x.kriteriumSchuss = QStringLiteral("3"); },
         QStringLiteral("Clé de critère pas entrée!")},
        {"interface parameter taken", [](auto& x) { x.lCount = true; },
         QStringLiteral("Paramètre de l'interface pondéré dans ce passage déjà!")},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        // A fresh copy per case keeps the changes from adding up.
        programmes::SubProgrammValues x = v;
        cs.change(x);
        expectRefused([&] { return programmes::savePassage(*c, x, -1, kNow); }, {cs.line});
    }
    // The unchanged values are saved beside the same existing passage, which shows that the
    // refusals came from the changes and not from the starting values.
    EXPECT_GT(saved(programmes::savePassage(*c, v, -1, kNow)), 0);
}

TEST_F(SaveServicesTest, AmmunitionAndAWeaponAreSaved)
{
    // Ammunition comes first because the weapon refers to it by id.
    const qint64 mun = saved(weapons::saveAmmunition(*c, {QStringLiteral("GP 11"), QStringLiteral("7.5"), QStringLiteral("0.45")}));
    ASSERT_GT(mun, 0);
    const qint64 category = c->scalar(QStringLiteral("SELECT min(KategorieID) FROM kategorie WHERE schtyp = 0")).toInt();
    // The factor of 90 lies within the allowed 0 to 100. This save takes the time and stamps the
    // row, whereas the ammunition save has no time argument.
    const qint64 gewehr = saved(weapons::saveWeapon(*c, {QStringLiteral("Karabiner"), QStringLiteral("90"), category, mun}, kNow));
    ASSERT_GT(gewehr, 0);
    EXPECT_EQ(rows("SELECT description, kaliber, preis FROM munition WHERE munID = " + QString::number(mun)),
              QStringList{"GP 11|7.5|0.45"});
    EXPECT_EQ(rows("SELECT description, faktor, kategorieID, munID, Edit FROM gewehr WHERE gewehrID = " + QString::number(gewehr)),
              QStringList{QStringLiteral("Karabiner|90|%1|%2|").arg(category).arg(mun) + kStamp});
}

TEST_F(SaveServicesTest, RefusedAmmunitionOrWeaponWritesNothing)
{
    expectRefused([&] { return weapons::saveAmmunition(*c, {QString(), QStringLiteral("7.5"), QStringLiteral("x")}); },
                  {QStringLiteral("Entrer le type de munition!"), QStringLiteral("Prix incorrect!")});
    // An id of 0 counts as nothing chosen, for category and ammunition alike. The lines come as
    // category, factor, ammunition, which is not the order of the values passed.
    expectRefused([&] { return weapons::saveWeapon(*c, {QStringLiteral("Karabiner"), QStringLiteral("120"), 0, 0}, kNow); },
                  {QStringLiteral("Entrer la catégorie!"), QStringLiteral("Le facteur d'Arme ne se situe pas entre 0 et 100!"),
                   QStringLiteral("Entrer la munition!")});
}

TEST_F(SaveServicesTest, AnExerciseIsSavedWithItsRegistrationsAndAdmittedWeapons)
{
    exercise::ExerciseValues v;
    // The programme is put into the values first; the description and place set afterwards are the
    // ones that must be stored.
    exercise::chooseProgramme(*c, v, c->scalar(QStringLiteral("SELECT min(progID) FROM programme")).toInt());
    v.datum = QDate(2025, 5, 17);
    v.description = QStringLiteral("Tir importé");
    v.platz = QStringLiteral("Bière");
    const qint64 id = saved(exercise::saveExercise(*c, v, -1, kNow));
    ASSERT_GT(id, 0);
    const QString u = QString::number(id);
    EXPECT_EQ(rows("SELECT description, platz, Edit FROM uebungen WHERE uebungID = " + u),
              QStringList{"Tir importé|Bière|" + kStamp});
    // One registration per section and one admitted weapon per stored weapon. Comparing with the
    // current table counts keeps the test independent of how many the template holds.
    EXPECT_EQ(count("meldungen WHERE uebungID = " + u), count(QStringLiteral("sektion")));
    EXPECT_EQ(count("ZugelasseneWaffen WHERE uebungID = " + u), count(QStringLiteral("gewehr")));

    // The rest of the values were just saved successfully, so only the blank place and the invalid
    // default date can cause the two lines, the date first.
    v.platz = QStringLiteral(" ");
    v.datum = QDate();
    expectRefused([&] { return exercise::saveExercise(*c, v, -1, kNow); },
                  {QStringLiteral("Date incorrecte!"), QStringLiteral("Place de tir vide!")});
}
