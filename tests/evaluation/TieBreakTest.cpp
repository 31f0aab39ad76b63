/*
 * Tests the values that separate shooters or groups with equal results: shot sums, best shots, low
 * shots and sorted shot series. Some tests write counted points straight into punkte_rang and
 * query the tie-break functions; others store shots and a ranking rule, start a full run and read
 * back the tables it fills. The group tests build fields, groups and memberships and compare
 * number or text keys, first for one name, then for a batch of names. The fixture creates a target
 * and a section whose ids the row helpers need, so its set-up has to come before them.
 */
#include "EngineFixture.h"

#include "evaluation/TieBreak.h"

namespace enginetest {
using db::Value;
using evaluation::GroupKey;
using evaluation::TieBreakValues;

namespace {

// Holds the two ids that the row helpers write as references: passage uses target, shooter uses
// sek. passage, exercise and shooter return the new row's id, so a test can chain them from the
// programme down to the shots.
class TieBreakTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Both ids stay 0 until these inserts have run; a passage or shooter created earlier would
        // refer to row 0.
        target = insert(QStringLiteral("wertung"), {{"description", "A10"}, {"wertung", 10}});
        sek = insert(QStringLiteral("sektion"), {{"description", "Société"}, {"verein", "01ZH0001"}});
    }
    // Stores alle as -1 or 0. A missing count becomes an empty Value rather than 0, so
    // passage(prog, false, 2) describes a passage of which the two best shots count, and
    // passage(prog, true) one without a limit.
    int passage(int prog, bool alle, std::optional<int> count = std::nullopt)
    {
        return insert(QStringLiteral("subprogramme"),
                      {{"progID", prog}, {"res", 0}, {"detail", -1}, {"wertungID", target}, {"schuesse", 5},
                       {"auswerten_alle", alle ? -1 : 0}, {"kriterum_Schuss", count ? Value(*count) : Value()}});
    }
    int exercise(int prog, const char* name)
    {
        return insert(QStringLiteral("uebungen"), {{"progID", prog}, {"description", name}, {"aktiv", -1}});
    }
    // gewehr is the weapon on the shooter's own row. Shots carry their own weapon and may differ
    // from it, as A's Fass57 shot does in the priority test.
    int shooter(const char* namen, int gewehr = kFusil, bool mann = true)
    {
        return insert(QStringLiteral("schuetzen"), {{"namen", namen}, {"vorname", "Test"}, {"sektionID", sek},
                                                    {"gewehrID", gewehr}, {"alterskatid", 3}, {"mann", mann ? -1 : 0}});
    }
    // Writes one punkte_rang row per value under the run key that TieBreakValues is given later.
    // This takes the place of the counting step, so the reading side can be tested without a run.
    void counted(int user, int ex, int sub, int gewehr, std::initializer_list<double> values)
    {
        for (double v : values)
            insert(QStringLiteral("punkte_rang"), {{"zufall", evaluation::RunKeyCurrent}, {"uebungID", ex},
                                                   {"subID", sub}, {"userID", user}, {"gewehrID", gewehr},
                                                   {"punkte", v}});
    }
    // Gives one string per row, with the columns joined by | and nothing between the bars for an
    // empty value. Queries that return several rows need an ORDER BY for the list to compare
    // reliably.
    QStringList table(const QString& sql) { return testenv::queryRows(path, sql); }

    int target = 0;
    int sek = 0;
};

} // namespace

TEST_F(TieBreakTest, ResultsAndBestShotsOfExerciseOrPassage)
{
    const int ex = 7;
    const int a = shooter("A");
    counted(a, ex, 1, kFass57, {10, 7});
    // Fusil has the lower weapon id but is inserted second. The expected exercise result is its 9,
    // not the Fass57 sum 10 + 7 = 17 and not 26 over both weapons.
    counted(a, ex, 2, kFusil, {9});
    TieBreakValues v(*conn, 0, evaluation::RunKeyCurrent);
    const struct {
        int user;
        int passage;
        bool whole;
        double expected;
    } cases[] = {
        {a, -1, false, 10}, // best shot of the exercise
        {a, 2, false, 9},   // of the passage
        {a, 1, true, 17},   // sum of the passage
        {a, -1, true, 9},   // result of the exercise: that of the first weapon
        {a, 3, true, 0},
        {a + 1, -1, true, 0},
        {a + 1, -1, false, 0},
    };
    // The id a + 1 has no counted shots and neither has passage 3; both give 0 rather than an
    // error.
    for (const auto& c : cases)
        EXPECT_EQ(v.GetResultat(c.user, ex, c.passage, c.whole), c.expected) << c.passage << " " << c.whole;
    // With passage -1 the shots of both passages and both weapons merge into one descending series
    // 10, 9, 7. Passage 1 alone leaves 10, 7.
    EXPECT_EQ(v.GetSchussSortString(a, ex, -1).text(), QStringLiteral("010009007"));
    EXPECT_EQ(v.GetSchussSortString(a, ex, 1).text(), QStringLiteral("010007"));
    EXPECT_TRUE(v.GetSchussSortString(a + 1, ex, -1).isEmpty());
}

TEST_F(TieBreakTest, LowShotWithTheMergedExerciseOfAOneExerciseProfile)
{
    const int prog = insert(QStringLiteral("programme"), {{"description", "P"}});
    const int sub = passage(prog, true);
    const int ex = exercise(prog, "Ex");
    const int merged = exercise(prog, "Fusion");
    const int a = shooter("A");
    const int b = shooter("B");
    // Both shooters score 9 and differ in tiefschuss, A's being on ex and B's on merged, so the
    // value returned tells which exercise was read.
    shots(a, ex, sub, kFusil, {9}, {{"tiefschuss", 88}});
    shots(b, merged, sub, kFusil, {9}, {{"tiefschuss", 91}});
    const int one = profile();
    insert(QStringLiteral("subauswertung"), {{"auswID", one}, {"uebungID", ex}, {"mUebungID", merged}});
    const int two = profile();
    insert(QStringLiteral("subauswertung"), {{"auswID", two}, {"uebungID", ex}, {"mUebungID", merged}});
    // This row is what sets the two profiles apart. With it the profile evaluates two exercises,
    // and the merge entered for ex no longer brings in the shots of merged: B's low shot for ex
    // falls from 91 to 0.
    insert(QStringLiteral("subauswertung"), {{"auswID", two}, {"uebungID", merged}, {"mUebungID", 0}});

    TieBreakValues single(*conn, one, evaluation::RunKeyCurrent);
    EXPECT_EQ(single.GetTiefschuss(a, ex), 88);
    EXPECT_EQ(single.GetTiefschuss(b, ex), 91);
    TieBreakValues pair(*conn, two, evaluation::RunKeyCurrent);
    EXPECT_EQ(pair.GetTiefschuss(a, ex), 88);
    EXPECT_EQ(pair.GetTiefschuss(b, ex), 0);
}

// The priority exercises are counted once each, with every weapon, into punkte_rang and
// resultat_rang, for the shooters of the run.
TEST_F(TieBreakTest, PriorityExercisesAreCountedOnce)
{
    const int prog = insert(QStringLiteral("programme"), {{"description", "Prioritaire"}});
    const int all = passage(prog, true);
    // Two best shots count here: of A's 10, 6 and 9 below, the 6 gets no row in punkte_rang.
    const int best = passage(prog, false, 2);
    const int own = exercise(prog, "Évalué");
    const int prio = exercise(prog, "Prioritaire");
    const int a = shooter("A", kFusil);
    const int b = shooter("B", kMousq);
    // Both shoot 50 in the evaluated exercise, so the priority exercise has to separate them.
    shots(a, own, all, kFusil, {50});
    shots(b, own, all, kMousq, {50});
    shots(a, prio, all, kFusil, {9, 8});
    shots(a, prio, all, kFass57, {7});
    shots(a, prio, best, kFusil, {10, 6, 9});
    // Only category A is evaluated; the priority exercise counts every weapon.
    const int ausw = profile({{"kat", 1001}});
    insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", own}});
    // Slots 1, 3 and 4 are filled and slot 2 is left out. Their values land in sort2, sort4 and
    // stringsort5, one column further than the slot number. No exercise has the id 999, which
    // leaves that slot's value empty and produces the message checked below.
    insert(QStringLiteral("rangprofil"), {{"auswID", ausw}, {"typ1", "Meilleur résultat"}, {"parent1", prio},
                                          {"typ3", "Meilleur tir"}, {"parent3", prio}, {"typ4", "Meilleurs tirs"},
                                          {"parent4", 999}});
    ASSERT_TRUE(run(ausw));

    EXPECT_EQ(table(QStringLiteral("SELECT zufall, uebungID, subID, userID, gewehrID, punkte FROM punkte_rang"
                                   " ORDER BY userID, subID, punkte DESC")),
              (QStringList{QStringLiteral("1200|%1|%2|%3|1|9").arg(prio).arg(all).arg(a),
                           QStringLiteral("1200|%1|%2|%3|1|8").arg(prio).arg(all).arg(a),
                           QStringLiteral("1200|%1|%2|%3|3|7").arg(prio).arg(all).arg(a),
                           QStringLiteral("1200|%1|%2|%3|1|10").arg(prio).arg(best).arg(a),
                           QStringLiteral("1200|%1|%2|%3|1|9").arg(prio).arg(best).arg(a),
                           // B did not shoot it: a zero row per all-rows passage, n per best-shots passage
                           QStringLiteral("1200|%1|%2|%3|2|0").arg(prio).arg(all).arg(b),
                           QStringLiteral("1200|%1|%2|%3|2|0").arg(prio).arg(best).arg(b),
                           QStringLiteral("1200|%1|%2|%3|2|0").arg(prio).arg(best).arg(b)}));
    // A's Fusil total spans both passages, 9 + 8 + 10 + 9 = 36, and the Fass57 shot stays a
    // separate row with 7. B's zero rows still yield a total, so he is not missing here.
    EXPECT_EQ(table(QStringLiteral("SELECT userID, gewehrID, resultat FROM resultat_rang ORDER BY userID, gewehrID")),
              (QStringList{QStringLiteral("%1|1|36").arg(a), QStringLiteral("%1|3|7").arg(a),
                           QStringLiteral("%1|2|0").arg(b)}));
    // sort2 takes the 36 of the first weapon, not 43 over both; sort4 takes the best single shot,
    // 10.
    EXPECT_EQ(table(QStringLiteral("SELECT UserID, sort2, sort4, stringsort5 FROM rangierung ORDER BY UserID")),
              (QStringList{QStringLiteral("%1|36|10|").arg(a), QStringLiteral("%1|0|0|").arg(b)}));
    // The message appears once for the run, although two shooters are ranked by the slot that
    // names 999.
    EXPECT_EQ(host.lines, QStringList{QStringLiteral("La règle de classement nomme l'exercice 999 qui n'existe plus: "
                                                     "ses valeurs sont 0!")});
    EXPECT_EQ(table(QStringLiteral("SELECT Count(*) FROM sort")), QStringList{QStringLiteral("0")});
}

TEST_F(TieBreakTest, RuleWithoutPriorityExercisesCountsNothing)
{
    const int prog = insert(QStringLiteral("programme"), {{"description", "P"}});
    const int sub = passage(prog, true);
    const int ex = exercise(prog, "Ex");
    // A shot in the evaluated exercise must not reach punkte_rang or resultat_rang when the rule
    // names no priority exercise.
    shots(shooter("A"), ex, sub, kFusil, {9});
    const int ausw = profile();
    insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex}});
    insert(QStringLiteral("rangprofil"), {{"auswID", ausw}, {"typ1", "Âge du tireur (âgé avant jeune)"}});
    ASSERT_TRUE(run(ausw));
    // Counts cannot be negative, so a sum of 0 proves both tables empty.
    EXPECT_EQ(table(QStringLiteral("SELECT (SELECT Count(*) FROM punkte_rang) + (SELECT Count(*) FROM resultat_rang)")),
              QStringList{QStringLiteral("0")});
}

// Group keys for given members: two men and a woman in group "L'Aigle" of a field of the
// structure exercise, one of the men without counted shots.
TEST_F(TieBreakTest, GroupKeys)
{
    const int prog = insert(QStringLiteral("programme"), {{"description", "Groupe"}});
    const int p1 = passage(prog, true);
    const int p2 = passage(prog, true);
    const int ex = exercise(prog, "Groupe");
    const int other = exercise(prog, "Autre");
    const int man = shooter("Homme");
    const int woman = shooter("Femme", kFusil, false);
    const int idle = shooter("Inactif");
    const int elsewhere = shooter("Ailleurs");
    // Makes a new field per call, so one name can occur in several exercises. L'Aigle becomes two
    // groups: man, woman and idle under ex, and elsewhere under other. man and idle also belong to
    // Les Ours.
    auto group = [this](int exercise, const QString& name, std::initializer_list<int> members) {
        const int feld = insert(QStringLiteral("feld"), {{"uebungid", exercise}, {"Feldname", "Champ"}});
        const int g = insert(QStringLiteral("gruppen"), {{"feldid", feld}, {"gruppenname", name}});
        for (int m : members)
            insert(QStringLiteral("gruppendefinition"), {{"gruppenid", g}, {"userid", m}});
    };
    const QString aigle = QStringLiteral("L'Aigle"); // a quote in the name is a name like any other
    group(ex, aigle, {man, woman, idle});
    group(other, aigle, {elsewhere});
    group(ex, QStringLiteral("Les Ours"), {man, idle});
    // Sums used below: man has 10 + 9 + 8 = 27 and woman 10 + 10 + 9 = 29; on p1 alone they have
    // 19 and 20. idle gets no rows.
    counted(man, ex, p1, kFusil, {10, 9});
    counted(man, ex, p2, kFusil, {8});
    counted(woman, ex, p1, kFusil, {10, 10});
    counted(woman, ex, p2, kFusil, {9});
    // Low shots are read from these stored shots, not from punkte_rang. Their 10 points do not
    // enter the results below, which stay at 27 and 29.
    shots(man, ex, p1, kFusil, {10}, {{"tiefschuss", 85}});
    shots(woman, ex, p1, kFusil, {10}, {{"tiefschuss", 92}});
    // elsewhere has a row here but no counted points, so a key that contains 88 must have taken it
    // from resultat_auswertung.
    const std::tuple<int, int, double> weighted[] = {{man, ex, 27.4}, {woman, ex, 29.0}, {elsewhere, other, 88.0}};
    for (const auto& [user, exercise, value] : weighted)
        insert(QStringLiteral("resultat_auswertung"),
               {{"zufall", 1200}, {"uebungID", exercise}, {"userID", user}, {"gewehrID", kFusil}, {"resultatber", value}});
    // These rows feed the key of the group's own results: 180.4 and 175 become 0180 and 0175
    // behind the leading 0.
    for (double v : {180.4, 175.0})
        insert(QStringLiteral("gruppen_ausgewertet"), {{"uebungID", ex}, {"gruppenname", aigle}, {"resultatber", v}});

    // Turns both kinds of key into a string so that one table can hold them. The number 0 and the
    // text 0 look alike afterwards, so the batch loop compares isText as well.
    auto text = [](const GroupKey& k) { return k.isText ? k.text.text() : QString::number(k.number); };
    const struct {
        QString group;
        const char16_t* criterion;
        int passage;
        const char* key;
    } sortCases[] = {
        {aigle, u"Meilleurs résultats individuels", -1, "000290027"},
        {aigle, u"Meilleur résultat individuel", -1, "29"},
        {aigle, u"Meilleur résultat individuel", p2, "9"},
        {aigle, u"Meilleur résultat individuel féminin", -1, "29"},
        {aigle, u"Meilleur résultat individuel masculin", -1, "27"},
        {aigle, u"Meilleur résultat de groupe", -1, "56"},
        {aigle, u"Meilleur résultat de groupe", p1, "39"},
        {aigle, u"Meilleurs résultats de groupe", -1, "001800175"},
        {aigle, u"Meilleurs résultats individuels de Evaluation", -1, "0008800290027"},
        {aigle, u"Meilleur tir", -1, "0"}, // not a group criterion
        {QStringLiteral("Les Ours"), u"Meilleur résultat individuel féminin", -1, "0"},
        {QStringLiteral("Les Ours"), u"Meilleurs résultats de groupe", -1, "0"},
    };
    // The group result is 29 + 27 = 56, or 19 + 20 = 39 on p1, and idle adds no 0000 to the
    // series. The Evaluation criterion reaches past ex to the group of the same name in other,
    // which gives 88, 29, 27. Les Ours has no woman, so its female best is 0.
    for (const auto& c : sortCases) {
        const QString criterion = QString::fromUtf16(c.criterion);
        SCOPED_TRACE(criterion.toStdString());
        EXPECT_EQ(text(evaluation::GetGruppenSortKey(*conn, c.group, ex, c.passage, criterion, ex)), QLatin1String(c.key));
    }
    const struct {
        QString group;
        const char16_t* criterion;
        const char* key;
    } lowCases[] = {
        {aigle, u"Meilleur coup de bas", "92"},
        {aigle, u"Meilleurs coups de bas", "0092085"},
        {aigle, u"Meilleur coup de bas de tireur féminin", "92"},
        {aigle, u"Meilleur coup de bas de tireur masculin", "85"},
        {aigle, u"Somme de tous les meilleurs coups de bas", "177"},
        {aigle, u"Moins bon meilleur coup de bas", "0"},
        {QStringLiteral("Les Ours"), u"Meilleur coup de bas de tireur féminin", "0"},
    };
    // Low shots take three digits instead of four: the prefix 0, then 092 and 085, give 0092085.
    // The sum is 92 + 85 = 177.
    for (const auto& c : lowCases) {
        const QString criterion = QString::fromUtf16(c.criterion);
        SCOPED_TRACE(criterion.toStdString());
        EXPECT_EQ(text(evaluation::GetGruppenTiefschussKey(*conn, c.group, ex, criterion, ex)), QLatin1String(c.key));
    }

    // The batch forms give for every name what the one-name forms give, in one statement each.
    const std::vector<QString> names = {QStringLiteral("Les Ours"), aigle, QStringLiteral("Inconnu"),
                                        QStringLiteral("l'aigle")};
    for (const auto& c : sortCases) {
        const QString criterion = QString::fromUtf16(c.criterion);
        SCOPED_TRACE(criterion.toStdString());
        // The keys come back in the order of names, with an entry even for the unknown Inconnu.
        // The size check has to pass before the loop may index batch by the position in names.
        const std::vector<GroupKey> batch = evaluation::GetGruppenSortKeys(*conn, names, ex, c.passage, criterion, ex);
        ASSERT_EQ(batch.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            const GroupKey one = evaluation::GetGruppenSortKey(*conn, names[i], ex, c.passage, criterion, ex);
            EXPECT_EQ(text(batch[i]), text(one)) << names[i].toStdString();
            EXPECT_EQ(batch[i].isText, one.isText);
        }
    }
    for (const auto& c : lowCases) {
        const QString criterion = QString::fromUtf16(c.criterion);
        SCOPED_TRACE(criterion.toStdString());
        const std::vector<GroupKey> batch = evaluation::GetGruppenTiefschussKeys(*conn, names, ex, criterion, ex);
        ASSERT_EQ(batch.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(text(batch[i]), text(evaluation::GetGruppenTiefschussKey(*conn, names[i], ex, criterion, ex)))
                << names[i].toStdString();
    }
    // A name differing only in case is the same group.
    EXPECT_EQ(text(evaluation::GetGruppenSortKeys(*conn, names, ex, -1, QStringLiteral("Meilleur résultat individuel"),
                                                  ex)[3]),
              QStringLiteral("29"));

    // A group's members' shots appended to one key that the caller assembles.
    TieBreakValues v(*conn, 0, evaluation::RunKeyCurrent);
    // The calls add to the caller's key, so the shots of several members mix into one descending
    // series: 10, 9, 8 and 10, 10, 9 become 10, 10, 10, 9, 9, 8. idle has no shots and leaves no
    // 000.
    evaluation::TextKey members(3);
    for (int m : {man, woman, idle})
        v.AppendSchussSort(members, m, ex, -1);
    EXPECT_EQ(members.text(), QStringLiteral("010010010009009008"));
}

// The memberships as the database joins them, in the order they were made: a member without a
// shooter row is kept (no shooter), a group without a field or name and a member without an id
// are left out; an id stored as text joins nothing, and the other rows are read as before.
TEST_F(TieBreakTest, GroupMembershipsAsTheDatabaseJoinsThem)
{
    const int prog = insert(QStringLiteral("programme"), {{"description", "Groupe"}});
    const int ex = exercise(prog, "Groupe");
    const int man = shooter("Homme");
    const int woman = shooter("Femme", kFusil, false);
    const int feld = insert(QStringLiteral("feld"), {{"uebungid", ex}, {"Feldname", "Champ"}});
    // This field has no uebungid. Its group is still listed, with a dash in place of the exercise.
    const int loose = insert(QStringLiteral("feld"), {{"Feldname", "Sans programme"}});
    const int aigle = insert(QStringLiteral("gruppen"), {{"feldid", feld}, {"gruppenname", "L'Aigle"}});
    const int ours = insert(QStringLiteral("gruppen"), {{"feldid", loose}, {"gruppenname", "Les Ours"}});
    const int nameless = insert(QStringLiteral("gruppen"), {{"feldid", feld}});
    // No field has the id feld + 100, so the group drops out of the join together with its member.
    const int fieldless = insert(QStringLiteral("gruppen"), {{"feldid", feld + 100}, {"gruppenname", "Perdu"}});
    // Takes a Value for both columns so that an empty value or a text can be stored as the user
    // id.
    const auto member = [this](const Value& group, const Value& user) {
        insert(QStringLiteral("gruppendefinition"), {{"gruppenid", group}, {"userid", user}});
    };
    // Les Ours gets its member first although its group was made after L'Aigle, so the expected
    // list shows that the order follows the membership rows and not the groups.
    member(ours, woman);
    member(aigle, man);
    member(nameless, man);
    member(fieldless, man);
    // The empty user id must vanish from the list, whereas 999 on the next line stays, with 0 for
    // shooter and mann.
    member(aigle, Value());
    member(aigle, 999);
    member(aigle, woman);
    // Writes a membership as name/exercise/user/shooter/mann. mann comes out as 1 or 0 although
    // the column holds -1 for a man.
    const auto text = [](const std::vector<evaluation::GroupMembership>& list) {
        QStringList out;
        for (const evaluation::GroupMembership& m : list)
            out << QStringLiteral("%1/%2/%3/%4/%5")
                       .arg(m.gruppenname, m.uebungID ? QString::number(*m.uebungID) : QStringLiteral("-"))
                       .arg(m.userID)
                       .arg(m.shooter)
                       .arg(m.mann);
        return out;
    };
    const QString e = QString::number(ex);
    const QStringList expected = {
        QStringLiteral("Les Ours/-/%1/1/0").arg(woman),   QStringLiteral("L'Aigle/%1/%2/1/1").arg(e).arg(man),
        QStringLiteral("L'Aigle/%1/999/0/0").arg(e),       QStringLiteral("L'Aigle/%1/%2/1/0").arg(e).arg(woman)};
    EXPECT_EQ(text(evaluation::readGroupMemberships(*conn)), expected);

    // A member stored as text: the database joins him to no shooter and reads his id as 0.
    member(aigle, QStringLiteral("x"));
    // The row made last is also read last, behind the four earlier ones, which must stay as they
    // were.
    QStringList withText = expected;
    withText << QStringLiteral("L'Aigle/%1/0/0/0").arg(e);
    EXPECT_EQ(text(evaluation::readGroupMemberships(*conn)), withText);
}

} // namespace enginetest
