// The group ranking by field: the checks before it, the criteria of its slotValues, the young key,
// the numbering of the text keys and the stored group columns.
#include "EngineFixture.h"

#include "evaluation/groups/GroupChecks.h"
#include "evaluation/groups/GroupRanking.h"
#include "evaluation/groups/GroupResults.h"

#include <QDate>
#include <functional>
#include <tuple>

namespace enginetest {
using db::Value;
using evaluation::GroupCriterion;
using evaluation::GroupMemberValues;
using evaluation::GroupSlot;

namespace {

// Supplies one section and one programme, and helpers that insert exercises, shooters, fields,
// groups, profiles and results and return the new ids where a test needs them. The tests then call
// the group checks or the group computation on the same connection and read the stored columns
// back.
class GroupsTest : public EngineTest {
protected:
    void SetUp() override
    {
        // Comes first, because it opens the connection that the inserts below use.
        EngineTest::SetUp();
        // The same key that result() writes into its rows, so these rows belong to the current
        // run.
        runZufall = evaluation::RunKeyCurrent;
        sek = insert(QStringLiteral("sektion"), {{"description", "Société"}, {"verein", "01ZH0001"}});
        prog = insert(QStringLiteral("programme"), {{"description", "Groupe"}});
    }
    int exercise(const char* name)
    {
        return insert(QStringLiteral("uebungen"), {{"progID", prog}, {"description", name}, {"aktiv", -1}});
    }
    int shooter(const char* namen, bool mann = true, Value geb = Value())
    {
        // The two sex columns are stored as opposite flags, -1 for yes and 0 for no. Without a
        // birth date the column is null, which the age criteria have to cope with.
        return insert(QStringLiteral("schuetzen"),
                      {{"namen", namen}, {"vorname", "Test"}, {"sektionID", sek}, {"gewehrID", kFusil},
                       {"alterskatid", 3}, {"mann", mann ? -1 : 0}, {"frau", mann ? 0 : -1}, {"geb", geb}});
    }
    int field(int uebungID, const char* name, Value anzahl = 3)
    {
        // A null size means that the field prescribes none. The default of 3 has to be overridden
        // where a case wants full groups of another size.
        return insert(QStringLiteral("feld"), {{"uebungid", uebungID}, {"Feldname", name}, {"anzahl", anzahl}});
    }
    int group(int feldID, const QString& name, std::initializer_list<int> members)
    {
        // The group row comes first because its id goes into each member row. Member ids are
        // stored as given, without a look at the shooters, and some tests use this to add a member
        // who has no shooter row.
        const int g = insert(QStringLiteral("gruppen"), {{"feldid", feldID}, {"gruppenname", name}});
        for (int m : members)
            insert(QStringLiteral("gruppendefinition"), {{"gruppenid", g}, {"userid", m}});
        return g;
    }
    int profileOf(std::initializer_list<int> exercises)
    {
        // Report 0 replaces the 2 that the fixture's profile() would store; the test of the
        // combined ranking later changes it to 4.
        const int ausw = profile({{"report", 0}});
        // One row for each entry, so an exercise named twice in the list is also stored twice.
        for (int ex : exercises)
            insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex}});
        return ausw;
    }
    void result(int user, int ex, double value)
    {
        // Writes what a finished count would leave: the total here and a single shot of the same
        // value below. The checks before the ranking are fed from punkte instead, so a result
        // stored here does not serve as a shot there.
        insert(QStringLiteral("resultat_auswertung"), {{"zufall", evaluation::RunKeyCurrent}, {"uebungID", ex},
                                                       {"userID", user}, {"gewehrID", kFusil}, {"resultatber", value}});
        insert(QStringLiteral("punkte_rang"), {{"zufall", evaluation::RunKeyCurrent}, {"uebungID", ex}, {"subID", 1},
                                               {"userID", user}, {"gewehrID", kFusil}, {"punkte", value}});
    }
    // Reads through the database's path. A row comes back as one string with its columns joined by
    // a bar, and an empty text leaves nothing between two bars.
    QStringList table(const QString& sql) { return testenv::queryRows(path, sql); }

    int sek = 0;
    int prog = 0;
};

// Compared whole, line break included. The box informs only: it says that the ranking is made all
// the same.
const QString kBox = QStringLiteral("Le classement n'est pas complet car dans certains groupes tous les tireurs n'ont "
                                    "pas tiré!\r\nLe classement sera tout de même établi!");

// The checks as a table: what the profile holds, the lines it gets and whether the box comes.
TEST_F(GroupsTest, ChecksBeforeTheRanking)
{
    // Each profile is built by a function and not in advance, because the loop empties the tables
    // before every case and the rows must be inserted after that.
    const struct {
        const char* name;
        std::function<int()> make; // returns the profile
        QStringList lines;
        bool box;
    } cases[] = {
        {"no exercise", [this] { return profileOf({}); },
         {QStringLiteral("Le profil d'évaluation ne détient pas de programmes de tir!")}, false},
        {"exercise without fields, named twice",
         [this] {
             // The missing fields are reported once for each time the profile names the exercise,
             // hence the same line twice.
             const int ex = exercise("Cible Art");
             return profileOf({ex, ex});
         },
         {QStringLiteral("Programme de tir Cible Art: n'a pas de champs!"),
          QStringLiteral("Programme de tir Cible Art: n'a pas de champs!")},
         false},
        {"groups of 0, 2, 3 and 4 against 3, all shot: too few and too many told as such",
         [this] {
             // Against a size of 3, the groups of 0 and 2 have too few and the group of 4 too
             // many, while the group of 3 gives no line. A field without groups gives none either.
             const int ex = exercise("Groupes");
             const int f = field(ex, "A");
             field(ex, "Sans groupes");
             std::vector<int> s;
             for (const char* n : {"a", "b", "c", "d", "e", "f", "g", "h", "i"}) {
                 s.push_back(shooter(n));
                 // Every shooter gets a row in this exercise, which keeps the box away and leaves
                 // the group sizes as the only thing to report.
                 insert(QStringLiteral("punkte"), {{"userID", s.back()}, {"uebungID", ex}, {"punkte", 9}});
             }
             // A group without any member row must still be found and reported, so the count
             // cannot start from the member rows alone.
             group(f, QStringLiteral("Vide"), {});
             group(f, QStringLiteral("\u00A0Deux\t"), {s[0], s[1]}); // named as the user reads it
             group(f, QStringLiteral("Trois"), {s[2], s[3], s[4]});
             group(f, QStringLiteral("Quatre"), {s[5], s[6], s[7], s[8]});
             // A field without a prescribed size checks none of its groups.
             group(field(ex, "Libre", Value()), QStringLiteral("Un"), {s[0]});
             // Lines are expected in the order in which the groups were inserted.
             return profileOf({ex});
         },
         {QStringLiteral("Programme de tir Groupes: Groupe Vide n'a pas assez de tireurs!"),
          QStringLiteral("Programme de tir Groupes: Groupe Deux n'a pas assez de tireurs!"),
          QStringLiteral("Programme de tir Groupes: Groupe Quatre a trop de tireurs!")},
         false},
        {"results only in another exercise",
         [this] {
             const int ex = exercise("Groupes");
             const int other = exercise("Autre");
             const int a = shooter("a");
             // The shot lies in the other exercise of the profile. It does not answer for the
             // group's own exercise, so the box comes although the shooter has a result somewhere.
             insert(QStringLiteral("punkte"), {{"userID", a}, {"uebungID", other}, {"punkte", 9}});
             group(field(ex, "A", 1), QStringLiteral("Seul"), {a});
             // Both exercises are in the profile. The second one has no field, which explains the
             // line that comes along with the box.
             return profileOf({ex, other});
         },
         {QStringLiteral("Programme de tir Autre: n'a pas de champs!")}, true},
        {"full groups, one member without a result",
         [this] {
             const int ex = exercise("Groupes");
             const int a = shooter("a");
             const int b = shooter("b");
             // Only the first of the two gets a row. The group is full, so nothing goes to the
             // protocol and the box alone tells of the missing result.
             insert(QStringLiteral("punkte"), {{"userID", a}, {"uebungID", ex}, {"punkte", 9}});
             group(field(ex, "A", 2), QStringLiteral("Paire"), {a, b});
             return profileOf({ex});
         },
         {}, true},
        {"members without a shooter row, or in an exercise outside the profile, need no result",
         [this] {
             const int ex = exercise("Groupes");
             const int other = exercise("Autre");
             const int a = shooter("a");
             const int b = shooter("b");
             // Of the three members only this one is asked for a result: 999999 is no shooter, and
             // the other group's exercise is not in the profile.
             insert(QStringLiteral("punkte"), {{"userID", a}, {"uebungID", ex}, {"punkte", 9}});
             // The member without a shooter row still counts towards the size. Two rows against a
             // size of 2 give no line.
             group(field(ex, "A", 2), QStringLiteral("Paire"), {a, 999999});
             group(field(other, "B", 1), QStringLiteral("Seul"), {b});
             return profileOf({ex});
         },
         {}, false},
        {"a member id stored as text leaves the question to the database",
         [this] {
             const int ex = exercise("Groupes");
             const int a = shooter("a");
             const int b = shooter("b");
             insert(QStringLiteral("punkte"), {{"userID", a}, {"uebungID", ex}, {"punkte", 9}});
             // Size 3 with two real members, so that the text id added next fills the group and no
             // line about its size is expected.
             const int g = group(field(ex, "A", 3), QStringLiteral("Trois"), {a, b});
             // The column accepts a text, so an id read as a number cannot be relied on. The box
             // is still due, because the second shooter has no result.
             insert(QStringLiteral("gruppendefinition"), {{"gruppenid", g}, {"userid", "x"}});
             return profileOf({ex});
         },
         {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Shooters, exercises and profiles of earlier cases stay. They do no harm, as each case
        // works with new ids, whereas left-over fields, groups or shots could change the outcome.
        conn->executeScript(QStringLiteral("DELETE FROM subauswertung; DELETE FROM feld; DELETE FROM gruppen;"
                                           " DELETE FROM gruppendefinition; DELETE FROM punkte;"));
        const int ausw = c.make();
        ui.clear();
        // An answer is prepared only where the box is expected. It has to be there before the
        // check runs, because the box is shown during that call.
        if (c.box)
            ui.answer(ui::Answer::OK);
        RecordingHost protocol;
        // The return value counts the protocol lines and leaves the box out: the case of the full
        // group with a missing result returns 0 and still shows it.
        EXPECT_EQ(evaluation::CheckGruppen(*conn, ausw, protocol), int(c.lines.size()));
        EXPECT_EQ(protocol.lines, c.lines);
        EXPECT_EQ(ui.messageTexts(), c.box ? QStringList{kBox} : QStringList{});
        if (c.box) {
            ASSERT_EQ(ui.messages().size(), 1u);
            EXPECT_EQ(ui.messages().front().icon, ui::Icon::Information);
            EXPECT_EQ(ui.messages().front().title, QStringLiteral("Vantrel"));
        }
    }
}

// One slot over the members, as the criterion asks.
GroupSlot slotOf(const char16_t* criterion, const std::vector<GroupMemberValues>& members)
{
    // Follows the order of calls the computation needs: find the criterion by its text, start the
    // slot for it, then add the members one by one. The order of the members matters where two are
    // equally good.
    const GroupCriterion c = evaluation::groupCriterionOf(QString::fromUtf16(criterion));
    GroupSlot slot = evaluation::startSlot(c);
    for (const GroupMemberValues& m : members)
        evaluation::addMember(c, slot, m);
    return slot;
}

GroupMemberValues member(double result, std::optional<int> day = std::nullopt, bool woman = false, int low = 0)
{
    // A member is a man unless marked as a woman. Without a day number he has no birth date, which
    // is different from day 0 for the criteria that pick the best member's birth.
    GroupMemberValues m;
    m.result = result;
    m.dayNumber = day;
    m.frau = woman;
    m.mann = !woman;
    m.lowShot = low;
    return m;
}

TEST(GroupCriteria, SlotValuesByCriterion)
{
    // Days are counted so that 1 January 1990 is 7305 days after this one and 1 January 2000 is
    // 10957 days after it.
    const int born1970 = 25569; // 1 January 1970
    const int born2000 = 36526;
    const int born1990 = 32874;
    // Neither man nor woman. His 99 is higher than the other results beside him, so it would show
    // at once if a criterion for women or men took him in.
    GroupMemberValues neither = member(99);
    neither.mann = false;
    GroupMemberValues shots = member(0);
    // Used for two members of one case, whose shots are merged and sorted: 10, 10, 9, 9 becomes
    // 010010009009.
    shots.shots = {9, 10};
    // Criteria that compare one value fill the number; those that compare a series fill the text
    // key, highest value first, with four digits for a result and three for a shot. Zeros stay in
    // the series, so 88, 95, 91 and 0 give 0095009100880000. The age sum skips members without a
    // birth date, here 25569 + 36526 = 62095, and is negative when the older group goes first, so
    // that a higher number is better in both directions.
    const struct {
        const char16_t* criterion;
        std::vector<GroupMemberValues> members;
        double number;
        qint64 birth;
        const char* key;
    } cases[] = {
        {u"Meilleurs résultats individuels", {member(88), member(95), member(91), member(0)}, 0, 0, "0095009100880000"},
        {u"Meilleur résultat individuel", {member(88), member(95.5), member(91)}, 95.5, 0, ""},
        {u"Meilleur résultat individuel féminin", {member(88), member(95)}, 0, 0, ""},
        {u"Meilleur résultat individuel féminin", {member(88, {}, true), member(95), neither}, 88, 0, ""},
        {u"Meilleur résultat individuel masculin", {member(88, {}, true), neither, member(70)}, 70, 0, ""},
        {u"Meilleurs tirs", {shots, member(0), shots}, 0, 0, "010010009009"},
        {u"Meilleur coup de bas", {member(0, {}, false, 80), member(0, {}, false, 92)}, 92, 0, ""},
        {u"Meilleurs coups de bas", {member(0, {}, false, 80), member(0), member(0, {}, false, 92)}, 0, 0, "092080000"},
        {u"Meilleur coup de bas de tireur féminin", {member(0, {}, true, 80), member(0, {}, false, 92)}, 80, 0, ""},
        {u"Meilleur coup de bas de tireur masculin", {member(0, {}, true, 80), member(0, {}, false, 92)}, 92, 0, ""},
        {u"Somme de tous les meilleurs coups de bas", {member(0, {}, true, 80), member(0), member(0, {}, false, 92)},
         172, 0, ""},
        {u"Somme âge (âgés avant jeunes)", {member(0, born1970), member(90, born2000), member(80)}, -62095, 0, ""},
        {u"Somme âge (jeunes avant âgés)", {member(0, born1970), member(90, born2000), member(80)}, 62095, 0, ""},
        // The first of two equal best members keeps the birth value.
        {u"Meilleur résultat individuel de tireur jeunes",
         {member(90, born2000), member(95, born1990), member(95, born2000)}, 95, born1990, ""},
        // A best member without a birth date gives 0.
        {u"Meilleur résultat individuel de tireur jeunes", {member(90, born2000), member(95)}, 95, 0, ""},
        {u"Meilleur résultat individuel de tireur jeunes", {member(0, born2000)}, 0, 0, ""},
        {u"(Pas défini)", {member(95, born2000, false, 90)}, 0, 0, ""},
        {u"meilleur résultat individuel", {member(95)}, 0, 0, ""}, // compared exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.criterion).toStdString());
        const GroupSlot slot = slotOf(c.criterion, c.members);
        // All three parts are compared in every case, so a criterion must also leave the parts it
        // does not use at 0 or empty.
        EXPECT_EQ(slot.number, c.number);
        EXPECT_EQ(slot.birth, c.birth);
        EXPECT_EQ(slot.key.text(), QLatin1String(c.key));
    }
}

TEST(GroupCriteria, YoungKey)
{
    // The rounded result times 1000000 plus the birth day number: 95 and 32874 give 95032874. The
    // result therefore decides first and the later birth breaks a tie. From 2148 upwards the key
    // no longer fits in 32 signed bits.
    const struct {
        double best;
        qint64 birth;
        qint64 key;
    } cases[] = {
        {95, 32874, 95032874},
        {0, 0, 0},
        {95, 0, 95000000},
        {95.5, 1, 96000001},         // a half away from zero
        {2148, 32874, 2148032874LL}, // beyond 32 bits
        {99999, 99999, 99999099999LL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluation::youngKey(c.best, c.birth), c.key) << c.best << " " << c.birth;
}

// Groups with their results and the series of slot 1 under "Meilleurs résultats individuels".
std::vector<evaluation::ComputedGroup> groupsOf(const std::vector<std::pair<double, std::vector<double>>>& rows,
                                                const evaluation::RankingRule& rule)
{
    // The group's result is given apart from its members' values, so that a case can have a result
    // of 0 together with a filled series.
    std::vector<evaluation::ComputedGroup> groups;
    int id = 0;
    for (const auto& [resultat, values] : rows) {
        GroupSlot slotValues[4];
        for (int k = 0; k < 4; ++k) {
            // Every slot is started, also one whose priority has no criterion set, because
            // finishGroup takes all four.
            const GroupCriterion c = evaluation::groupCriterionOf(rule.priorities[k].criterion);
            slotValues[k] = evaluation::startSlot(c);
            // Each of the four slots sees the same members; only the criterion makes the
            // difference.
            for (double v : values)
                evaluation::addMember(c, slotValues[k], member(v));
        }
        evaluation::ComputedGroup g;
        g.gruppenid = ++id;
        g.resultatgrp = resultat;
        // Turns the slots into the group's keys. Text keys still lack their number after this, as
        // it depends on the other groups, and numberGroupKeys has to run over the whole list.
        evaluation::finishGroup(rule, slotValues, g);
        groups.push_back(g);
    }
    return groups;
}

TEST(GroupCriteria, TextKeysAreNumberedOverTheRankedGroups)
{
    // The first and third priority share a criterion, the second gives a plain number and the
    // fourth is left unset.
    evaluation::RankingRule rule;
    rule.priorities[0].criterion = QStringLiteral("Meilleurs résultats individuels");
    rule.priorities[1].criterion = QStringLiteral("Meilleur résultat individuel");
    rule.priorities[2].criterion = QStringLiteral("Meilleurs résultats individuels");
    std::vector<evaluation::ComputedGroup> groups = groupsOf(
        {{274, {95, 91, 88}}, {186, {95, 91}}, {274, {95, 91, 88}}, {1, {}}, {100, {100}}, {0, {100, 100}}}, rule);
    evaluation::numberGroupKeys(rule, groups);
    // Texts are numbered upwards and equal texts share a number: 00950091 gets 1, the longer
    // 009500910088 gets 2 twice, and 0100 gets 3. An empty text gets 0. The last group keeps its
    // text, but takes no number and does not push the others up.
    const std::vector<std::pair<double, QString>> expected = {
        {2, QStringLiteral("009500910088")}, {1, QStringLiteral("00950091")}, {2, QStringLiteral("009500910088")},
        {0, QString()}, {3, QStringLiteral("0100")}, {0, QStringLiteral("01000100")}, // result 0: not numbered
    };
    for (size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(groups[i].keys.sort[0], expected[i].first);
        EXPECT_EQ(groups[i].keys.stringsort[0], expected[i].second);
        // The third slot is numbered on its own, with the same outcome; the second stores its number.
        EXPECT_EQ(groups[i].keys.sort[2], expected[i].first);
        EXPECT_EQ(groups[i].keys.stringsort[1], QString());
        // The unset fourth priority leaves its key at 0.
        EXPECT_EQ(groups[i].keys.sort[3], 0);
    }
    // A number needs no numbering: the best single result, 100, is the key itself.
    EXPECT_EQ(groups[4].keys.sort[1], 100);

    // 75 results make 300 characters: 250 are stored, and what differs after them counts for nothing.
    std::vector<double> many(75, 50);
    std::vector<double> manyOther = many;
    // After sorting, the 40 stands last, in characters 297 to 300 of the series, well behind the
    // part that is stored.
    manyOther.back() = 40;
    // The third group has one member only, but its 0060 is higher than the leading 0050 of the two
    // long series.
    std::vector<evaluation::ComputedGroup> long_ = groupsOf({{10, many}, {10, manyOther}, {10, {60}}}, rule);
    evaluation::numberGroupKeys(rule, long_);
    EXPECT_EQ(long_[0].keys.stringsort[0].size(), 250);
    // 63 repeats give 252 characters and the cut leaves 250, so the last value is stored only in
    // half.
    EXPECT_EQ(long_[0].keys.stringsort[0], QString(QStringLiteral("0050")).repeated(63).left(250));
    EXPECT_EQ(long_[0].keys.sort[0], 1);
    // Both long groups share number 1, so they are compared by the shortened text and not by the
    // full one.
    EXPECT_EQ(long_[1].keys.sort[0], 1);
    EXPECT_EQ(long_[2].keys.sort[0], 2);

    // Without a rule every key is 0 and every text empty.
    evaluation::ComputedGroup none;
    GroupSlot slotValues[4];
    // A value that must not reach the keys, since without a rule the slots are ignored.
    slotValues[0].number = 7;
    evaluation::finishGroup(std::nullopt, slotValues, none);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(none.keys.sort[k], 0);
        EXPECT_EQ(none.keys.stringsort[k], QString());
    }
}

// The stored columns: results of the profile's exercise only, two fields numbered in one
// sequence, other groups reset, the young key in 64 bits.
TEST_F(GroupsTest, GroupColumnsOfTheProfile)
{
    const int ex = exercise("Groupes");
    const int other = exercise("Autre");
    const int a = shooter("a", true, QDate(1990, 1, 1));
    const int b = shooter("b", false, QDate(2000, 1, 1));
    const int c = shooter("c", true, QDate(1970, 1, 1));
    const int d = shooter("d");
    const int f1 = field(ex, "Un");
    const int f2 = field(ex, "Deux");
    const int foreign = field(other, "Ailleurs");
    const int g1 = group(f1, QStringLiteral("G1"), {a, b});
    // Two fields and a member without a shooter row are mixed here on purpose: he adds neither to
    // the result nor to the series, which is 00880000 for two members and not twelve digits long.
    const int g2 = group(f2, QStringLiteral("G2"), {c, d, 99999}); // a member without shooter row
    // Its only member has no result. The series is still written as 0000, but the number stays 0,
    // because the group's result is 0.
    const int g3 = group(f2, QStringLiteral("G3"), {d});
    const int g4 = group(foreign, QStringLiteral("G4"), {a});
    // Filled with old values so that the reset can be seen. This group belongs to an exercise
    // outside the profile.
    conn->execute(QStringLiteral("UPDATE gruppen SET resultatgrp = 5, stringsort1 = 'x' WHERE gruppenid = ?"), {g4});
    // Chosen above 2147 so that the young key, 2200 * 1000000 + 32874 = 2200032874, goes beyond 32
    // signed bits on its way into the database.
    result(a, ex, 2200);
    result(b, ex, 91);
    result(c, ex, 88);
    result(c, other, 50); // no field of the profile holds him there: it does not count
    const int ausw = profileOf({ex});
    // One criterion of each sort: a series, the young key, an age sum and a best woman. The age
    // sum is given no exercise and is computed all the same.
    insert(QStringLiteral("rangprofil"), {{"auswID", ausw},
                                          {"typ1", "Meilleurs résultats individuels"}, {"parent1", ex},
                                          {"typ2", "Meilleur résultat individuel de tireur jeunes"}, {"parent2", ex},
                                          {"typ3", "Somme âge (âgés avant jeunes)"},
                                          {"typ4", "Meilleur résultat individuel féminin"}, {"parent4", ex}});
    // Computes the results and the keys in one call and reads the profile, its exercises and the
    // rule from the database, so everything has to be stored before.
    evaluation::CreateGruppenresultat(*conn, ausw);
    // G1 has 2200 + 91 = 2291, an age sum of -(32874 + 36526) = -69400, and 91 from its only
    // woman. Its series is higher than that of G2, so it gets 2 and G2 gets 1 although they are in
    // different fields. The group outside the profile is set to 0 in all columns, the texts
    // included, whereas the groups of the profile have empty texts where the criterion gives none.
    EXPECT_EQ(table(QStringLiteral("SELECT gruppenid, resultatgrp, sort1, sort2, sort3, sort4, stringsort1, stringsort2,"
                                   " stringsort3, stringsort4 FROM gruppen ORDER BY gruppenid")),
              (QStringList{
                  QStringLiteral("%1|2291|2|2200032874|-69400|91|22000091|||").arg(g1),
                  QStringLiteral("%1|88|1|88025569|-25569|0|00880000|||").arg(g2),
                  QStringLiteral("%1|0|0|0|0|0|0000|||").arg(g3),
                  QStringLiteral("%1|0|0|0|0|0|0|0|0|0").arg(g4),
              }));

    // Without a rule: results, keys 0 and empty texts.
    conn->execute(QStringLiteral("DELETE FROM rangprofil"));
    // Runs over the columns filled by the first call, so the keys must be overwritten and not
    // merely left alone.
    evaluation::CreateGruppenresultat(*conn, ausw);
    EXPECT_EQ(table(QStringLiteral("SELECT resultatgrp, sort1, sort2, sort3, sort4, stringsort1, stringsort2,"
                                   " stringsort3, stringsort4 FROM gruppen WHERE gruppenid = ") + QString::number(g1)),
              QStringList{QStringLiteral("2291|0|0|0|0||||")});
}

// A member's result counts for a group where the exercise's field holds him in it, once: by field
// it gives what the ranking over several programmes gives each name; groups of one name with the
// same members in every exercise's field all count the combined total.
TEST_F(GroupsTest, AGroupCountsTheResultsOfItsMembersWhereTheyAreItsMembers)
{
    const int ex1 = exercise("Un"), ex2 = exercise("Deux");
    const int s1 = shooter("s1"), s2 = shooter("s2"), s3 = shooter("s3"), s4 = shooter("s4"), s5 = shooter("s5");
    const int f1 = field(ex1, "Champ 1"), f2 = field(ex2, "Champ 2");
    group(f1, QStringLiteral("Alpha"), {s1, s3});
    group(f1, QStringLiteral("Bravo"), {s2, s5});
    const int charlie = group(f2, QStringLiteral("Charlie"), {s3, s4});
    // Shooters s1, s3 and s5 have results in both exercises, but s1 and s5 are group members in
    // the first only. Their second results, 45 and 48, must not count yet.
    for (const auto& [user, ex1Result, ex2Result] :
         std::vector<std::tuple<int, double, double>>{{s1, 40, 45}, {s2, 48, 0}, {s3, 46, 43}, {s4, 0, 46}, {s5, 45, 48}}) {
        // 0 means that no row is stored at all, not a result of 0.
        if (ex1Result > 0)
            result(user, ex1, ex1Result);
        if (ex2Result > 0)
            result(user, ex2, ex2Result);
    }
    const int ausw = profileOf({ex1, ex2, ex1}); // an exercise named twice counts once
    const QString results = QStringLiteral("SELECT gruppenname, resultatgrp FROM gruppen ORDER BY gruppenid");
    evaluation::CreateGruppenresultat(*conn, ausw);
    // Alpha is 40 + 46, Bravo 48 + 45 and Charlie 43 + 46. s3 gives each of his two groups the
    // result of the exercise in which he belongs to it.
    EXPECT_EQ(table(results), (QStringList{"Alpha|86", "Bravo|93", "Charlie|89"}));
    // Switches the same profile to the ranking over several programmes, which must come to the
    // same totals.
    conn->execute(QStringLiteral("UPDATE auswertung SET report = 4 WHERE auswID = ?"), {ausw});
    // Removes the second entry of the first exercise, the one inserted last, so that each exercise
    // is named once for this ranking.
    conn->execute(QStringLiteral("DELETE FROM subauswertung WHERE auswID = ? AND rowid = (SELECT Max(rowid) FROM"
                                 " subauswertung WHERE auswID = ?)"),
                  {ausw, ausw});
    // Set by hand, since the ranking takes these values from the context and not from the profile
    // row: no drops, and a divisor of 1 that leaves the totals as they are.
    ctx.auswStreich = 0;
    ctx.auswPro = 0;
    ctx.auswDivisorWert = 1;
    evaluation::CreateGruppenrang(*conn, ausw, ctx);
    EXPECT_EQ(table(QStringLiteral("SELECT gruppenname, total FROM gruppenrang ORDER BY gruppenname")),
              (QStringList{"Alpha|86", "Bravo|93", "Charlie|89"}));

    // The same groups with the same members in both fields: each counts both exercises.
    conn->execute(QStringLiteral("DELETE FROM gruppen WHERE gruppenid = ?"), {charlie});
    // The member rows are deleted by a statement of their own, so that s3 and s4 are no longer
    // held by the group that is gone.
    conn->execute(QStringLiteral("DELETE FROM gruppendefinition WHERE gruppenid = ?"), {charlie});
    // Written in lower case in the second field, which must not make it another team.
    group(f2, QStringLiteral("alpha"), {s1, s3});
    group(f2, QStringLiteral("Bravo"), {s2, s5});
    evaluation::CreateGruppenresultat(*conn, ausw);
    // Alpha is now 40 + 45 + 46 + 43 = 174 and Bravo 48 + 45 + 48 = 141, where s2 has no second
    // result. Both rows of a team show the combined total.
    EXPECT_EQ(table(results), (QStringList{"Alpha|174", "Bravo|141", "alpha|174", "Bravo|141"}));
}

// A group without a name stands alone, whether no name is stored or one that is empty or only
// spaces: by field it counts its own members, and over several programmes, where a group is known
// by its name alone, it is left out.
TEST_F(GroupsTest, AGroupWithoutANameCountsItsOwnMembers)
{
    const int ex1 = exercise("Un"), ex2 = exercise("Deux");
    const int s1 = shooter("s1"), s2 = shooter("s2"), s3 = shooter("s3");
    const int f1 = field(ex1, "Champ 1"), f2 = field(ex2, "Champ 2");
    result(s1, ex1, 48);
    // s2 and s3 have equal results but sit in different nameless groups, and s3 also shoots the
    // second exercise for Alpha.
    result(s2, ex1, 45);
    result(s3, ex1, 45);
    result(s3, ex2, 47);
    const int ausw = profileOf({ex1, ex2});
    // Pairs of names that all read as nothing, alike or different in storage. If two of them were
    // taken for one team, both groups would show 48 + 45 + 45 = 138.
    const struct {
        Value first, second;
    } cases[] = {{QStringLiteral(""), QStringLiteral("")},
                   {QStringLiteral(""), QStringLiteral("   ")},
                   {Value(), Value()},
                   {QStringLiteral(" "), Value()}};
    for (const auto& c : cases) {
        conn->execute(QStringLiteral("DELETE FROM gruppendefinition"));
        conn->execute(QStringLiteral("DELETE FROM gruppen"));
        const int g1 = group(f1, QString(), {s1, s2});
        const int g2 = group(f1, QString(), {s3});
        const int g3 = group(f2, QStringLiteral("Alpha"), {s3});
        // The names are set afterwards because group() takes a string, while some cases need a
        // null in the column.
        conn->execute(QStringLiteral("UPDATE gruppen SET gruppenname = ? WHERE gruppenid = ?"), {c.first, g1});
        conn->execute(QStringLiteral("UPDATE gruppen SET gruppenname = ? WHERE gruppenid = ?"), {c.second, g2});
        evaluation::CreateGruppenresultat(*conn, ausw);
        EXPECT_EQ(table(QStringLiteral("SELECT gruppenid, resultatgrp FROM gruppen ORDER BY gruppenid")),
                  (QStringList{QStringLiteral("%1|93").arg(g1), QStringLiteral("%1|45").arg(g2),
                               QStringLiteral("%1|47").arg(g3)}))
            << "'" << c.first.toString().toStdString() << "' '" << c.second.toString().toStdString() << "'";
        ctx.auswStreich = 0;
        ctx.auswPro = 0;
        ctx.auswDivisorWert = 1;
        // Only Alpha is left, with 47 from the second exercise. The 45 that s3 shot for a nameless
        // group is not added to it.
        evaluation::CreateGruppenrang(*conn, ausw, ctx);
        EXPECT_EQ(table(QStringLiteral("SELECT gruppenname, total FROM gruppenrang")), QStringList{"Alpha|47"});
    }
}

// A group's name is what the user reads: white space before, after or around it (blanks, no-break
// spaces, tabs) is no part of it, a run of it inside is one blank, and characters without width are
// none of it, so that a team whose name one exercise's field stores so is the team of that name in
// the other exercise's field, and counts the combined total there as here; white space alone is no
// name.
TEST_F(GroupsTest, AGroupNameIsWhatTheUserReads)
{
    // Built with 1 as first argument, while the spellings below use 2. Equal keys therefore show
    // that a readable name decides alone.
    const QString alpha = evaluation::groupTeamKey(1, Value(QStringLiteral("Alpha")));
    const QString alphaTeam = evaluation::groupTeamKey(1, Value(QStringLiteral("Alpha Team")));
    // White space in the middle separates words, so Al pha is another name, whereas a soft hyphen
    // or a zero-width space in the same place changes nothing. A run of blanks, tabs or wide
    // spaces between two words equals one blank, but leaving the blank out or writing a hyphen
    // gives another team.
    const struct {
        const char* name;
        const QString& team;
        bool same;
    } keys[] = {{"Alpha ", alpha, true},         {" Alpha", alpha, true},          {"  ALPHA  ", alpha, true},
                {"Alpha\u00A0", alpha, true},    {"\talpha", alpha, true},         {"\u00A0 Alpha\t", alpha, true},
                {"Al pha", alpha, false},        {"Al\u00A0pha", alpha, false},    {"Alpha1", alpha, false},
                {"Al\u00ADpha", alpha, true},    {"Alpha\u200B", alpha, true},     {"\u2060A\uFEFFlpha", alpha, true},
                {"Alpha  Team", alphaTeam, true}, {"alpha\u00A0team", alphaTeam, true}, {"Alpha\t \u3000Team", alphaTeam, true},
                {"Alpha\u200B Team", alphaTeam, true}, {"AlphaTeam", alphaTeam, false}, {"Alpha-Team", alphaTeam, false}};
    for (const auto& k : keys)
        EXPECT_EQ(evaluation::groupTeamKey(2, Value(QString::fromUtf8(k.name))) == k.team, k.same) << k.name;
    // Compared with the key of a null name under the same first argument, because nameless groups
    // are not one team.
    for (const char* none : {"   ", "\u00A0", "\t\u00A0 ", "\u200B", "\u00AD "})
        EXPECT_EQ(evaluation::groupTeamKey(2, Value(QString::fromUtf8(none))), evaluation::groupTeamKey(2, Value()))
            << none;

    const int ex1 = exercise("Un"), ex2 = exercise("Deux");
    const int s1 = shooter("s1"), s2 = shooter("s2"), s3 = shooter("s3");
    const int f1 = field(ex1, "Champ 1"), f2 = field(ex2, "Champ 2");
    // The two members of Alpha have 40 + 45 + 48 = 133 over both exercises; s2 shot only the
    // first.
    result(s1, ex1, 40);
    result(s1, ex2, 45);
    result(s2, ex1, 48);
    result(s3, ex2, 47);
    const int ausw = profileOf({ex1, ex2});
    for (const char* spelling :
         {"Alpha ", " Alpha", "  alpha  ", "Alpha\u00A0", "\tAlpha", "\u00A0 alpha\t", "Al\u00ADpha", "\u200Balpha"}) {
        // The groups are built anew for each spelling, while the results and the profile stay the
        // same throughout.
        conn->execute(QStringLiteral("DELETE FROM gruppendefinition"));
        conn->execute(QStringLiteral("DELETE FROM gruppen"));
        const int a1 = group(f1, QStringLiteral("Alpha"), {s1, s2});
        const int a2 = group(f2, QString::fromUtf8(spelling), {s1, s2});
        const int b2 = group(f2, QStringLiteral("Bravo"), {s3});
        evaluation::CreateGruppenresultat(*conn, ausw);
        // Both Alpha rows must show 133. If the spelling split the team, they would show 88 and
        // 45, the results of each exercise alone.
        EXPECT_EQ(table(QStringLiteral("SELECT gruppenid, resultatgrp FROM gruppen ORDER BY gruppenid")),
                  (QStringList{QStringLiteral("%1|133").arg(a1), QStringLiteral("%1|133").arg(a2),
                               QStringLiteral("%1|47").arg(b2)}))
            << spelling;
    }
}

// Within one exercise a name names one group: two groups of one exercise's fields whose names read
// as one (as a file may still hold them) are two teams, each counting its own members, and a
// namesake in another exercise joins neither.
TEST_F(GroupsTest, GroupsOfOneNameInOneExerciseCountTheirOwnMembers)
{
    const int ex1 = exercise("Un"), ex2 = exercise("Deux");
    const int s1 = shooter("s1"), s2 = shooter("s2"), s3 = shooter("s3"), s4 = shooter("s4");
    // The first two fields belong to the same exercise, the third to the other one. This is what
    // separates two teams of one name from one team in two exercises.
    const int f1 = field(ex1, "Groupes 50m"), f2 = field(ex1, "Autres"), f3 = field(ex2, "Champ");
    // A half point, to show that the group's result is stored without rounding.
    result(s1, ex1, 48.5);
    result(s2, ex1, 47);
    result(s3, ex2, 45);
    result(s4, ex1, 44);
    const int ausw = profileOf({ex1, ex2});
    // The first spelling is identical and the others only read the same, so neither case may join
    // the two groups.
    for (const char* spelling : {"Thun 50", "Thun 50 ", "THUN\u00A0\u00A050", "Thun\u200B 50"}) {
        SCOPED_TRACE(spelling);
        conn->execute(QStringLiteral("DELETE FROM gruppendefinition"));
        conn->execute(QStringLiteral("DELETE FROM gruppen"));
        const int a = group(f1, QStringLiteral("Thun 50"), {s1});
        const int b = group(f2, QString::fromUtf8(spelling), {s2});
        const int c = group(f3, QStringLiteral("Thun 50"), {s3});
        const int d = group(f1, QStringLiteral("Bern"), {s4});
        evaluation::CreateGruppenresultat(*conn, ausw);
        // Each group shows its single member's result. Joined by name, the first two would both
        // have 48.5 + 47 = 95.5. The third is not added to either of them, as the name does not
        // say which one it would belong to, and Bern shows that a group with a name of its own is
        // not affected.
        EXPECT_EQ(table(QStringLiteral("SELECT gruppenid, resultatgrp FROM gruppen ORDER BY gruppenid")),
                  (QStringList{QStringLiteral("%1|48.5").arg(a), QStringLiteral("%1|47").arg(b),
                               QStringLiteral("%1|45").arg(c), QStringLiteral("%1|44").arg(d)}));
    }
}

} // namespace

} // namespace enginetest
