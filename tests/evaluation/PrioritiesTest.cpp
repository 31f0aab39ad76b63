/*
 * Checks how the individual ranking breaks ties between shooters with equal totals. Side describes
 * a shooter, PriorityTest turns it into database rows, rule() stores the ranking rule of the
 * profile, run() evaluates, and rang() and column() read the outcome back from rangierung.
 * CriterionTest runs the pairs of criterionCases() forwards and reversed; further tests look at
 * the stored keys themselves. The ties rest on equal shot sums, so whoever changes a value in a
 * pair must keep both totals equal, or the total decides and the criterion is no longer tested.
 */
#include "EngineFixture.h"

#include "evaluation/TieBreak.h"

#include <functional>

#include <QDate>

namespace enginetest {
using db::Value;
using evaluation::TieBreakValues;

namespace {

// What a shooter of the fixture brings.
struct Side {
    QDate geb = QDate(1980, 5, 17);
    bool jung = false;
    bool mann = true;
    int alter = 3; // Elite: sort value 101000000 (descending)
    // The defaults make 17 in the first exercise and 10 in the second, 27 in all. A case that
    // replaces a list has to give both shooters the same sum, as {10, 7} does against {9, 8}.
    std::vector<double> e1 = {9, 8};
    std::vector<double> e2 = {10};
    // An empty optional goes into the shot rows as an empty Value; KeysAsStored then reads the
    // low-shot keys back as 0.
    std::optional<double> tiefschuss = 90;
};

// Two shooters who differ only in what one criterion looks at; `first` ranks first under it.
struct CriterionCase {
    const char* name;
    // The text is stored in typ1 as it stands and matched exactly, so accents and unusual
    // spellings such as "féminis" must not be tidied up here alone.
    const char16_t* criterion;
    Side first;
    Side second;
    // GoogleTest finds this overload through argument-dependent lookup and prints the name when a
    // case fails; without it the struct would appear as a dump of bytes.
    friend void PrintTo(const CriterionCase& c, std::ostream* os) { *os << c.name; }
};

// Changes a fresh copy of the defaults, so that a case spells out just the fields its criterion
// looks at.
Side with(std::function<void(Side&)> f)
{
    Side s;
    f(s);
    return s;
}

const std::vector<CriterionCase>& criterionCases()
{
    // The same total of 25, made of 20 and 5 or of 17 and 8.
    const Side strongE1 = with([](Side& s) {
        s.e1 = {10, 10};
        s.e2 = {5};
    });
    // Within E1 the other side leads with 20 against 17, and with the results sorted best first 20
    // and 5 also come before 17 and 8. The same pair therefore serves three criteria, swapped for
    // "Plus mauvais résultat".
    const Side weakE1 = with([](Side& s) {
        s.e1 = {9, 8};
        s.e2 = {8};
    });
    // Static because the function returns a reference to it. The first field also becomes the test
    // name, for which GoogleTest accepts letters, digits and underscores and no duplicates; the
    // three "Catégorie d'âge" cases therefore need different names.
    static const std::vector<CriterionCase> cases = {
        {"OlderFirst", u"Âge du tireur (âgé avant jeune)", with([](Side& s) { s.geb = QDate(1950, 1, 1); }),
         with([](Side& s) { s.geb = QDate(1980, 1, 1); })},
        {"YoungerFirst", u"Âge du tireur (jeune avant âgé)", with([](Side& s) { s.geb = QDate(1990, 3, 3); }),
         with([](Side& s) { s.geb = QDate(1960, 3, 3); })},
        {"BestShot", u"Meilleur tir", with([](Side& s) { s.e1 = {10, 7}; }), with([](Side& s) { s.e1 = {9, 8}; })},
        {"BestShots", u"Meilleurs tirs", with([](Side& s) { s.e1 = {10, 8, 6}; }),
         with([](Side& s) { s.e1 = {10, 7, 7}; })},
        {"BestResults", u"Meilleurs résultats", strongE1, weakE1},
        {"LowerBestShot", u"Moins bon meilleur tir", with([](Side& s) { s.e1 = {9, 8}; }),
         with([](Side& s) { s.e1 = {10, 7}; })},
        {"YoungShootersFirst", u"Jeunes tireurs avant tous les autres", with([](Side& s) { s.jung = true; }), Side{}},
        {"MenFirst", u"Tireurs masculins avant les féminis", Side{}, with([](Side& s) { s.mann = false; })},
        {"BestResult", u"Meilleur résultat", strongE1, weakE1},
        {"WorstResult", u"Plus mauvais résultat", weakE1, strongE1},
        {"WomenFirst", u"Tireurs féminis avant les masculins", with([](Side& s) { s.mann = false; }), Side{}},
        // Adolescents (500000000) before juniors (400000000), whatever the birth dates.
        {"AgeCategoryHigherSortValue", u"Catégorie d'âge",
         with([](Side& s) {
             // A birth date shifts the key by tens of thousands at most, 18264 for this one, and
             // cannot bridge the 100000000 between the two categories.
             s.alter = 1;
             s.geb = QDate(1950, 1, 1);
         }),
         with([](Side& s) {
             s.alter = 2;
             s.geb = QDate(2005, 1, 1);
         })},
        // Senior veterans sort descending (301000000): the older first.
        {"AgeCategoryDescendingOlderFirst", u"Catégorie d'âge",
         with([](Side& s) {
             // With the category equal, the date decides: 301000000 - 18264 for 1950 is greater
             // than 301000000 - 29221 for 1980, and the greater key ranks first.
             s.alter = 5;
             s.geb = QDate(1950, 1, 1);
         }),
         with([](Side& s) {
             s.alter = 5;
             s.geb = QDate(1980, 1, 1);
         })},
        // Adolescents sort ascending (500000000): the younger first.
        {"AgeCategoryAscendingYoungerFirst", u"Catégorie d'âge",
         with([](Side& s) {
             // Here the day number is added, so 500000000 + 29221 for 1980 comes before 500000000
             // + 18264 for 1950.
             s.alter = 1;
             s.geb = QDate(1980, 1, 1);
         }),
         with([](Side& s) {
             s.alter = 1;
             s.geb = QDate(1950, 1, 1);
         })},
        {"BestLowShot", u"Meilleur coup de bas", with([](Side& s) { s.tiefschuss = 95; }),
         with([](Side& s) { s.tiefschuss = 80; })},
        {"LowerLowShot", u"Moins bon meilleur coup de bas", with([](Side& s) { s.tiefschuss = 80; }),
         with([](Side& s) { s.tiefschuss = 95; })},
    };
    return cases;
}

// A profile of two exercises (E1 of two passages, E2 of one) whose ranking rule names one
// criterion, with E1 as its exercise.
class PriorityTest : public EngineTest {
protected:
    // The base fixture has to be set up first, as everything below goes through its conn. After
    // that the ids dictate the order: the target and the programme are needed for the passages,
    // the programme for the exercise, and both exercises for the profile.
    void SetUp() override
    {
        EngineTest::SetUp();
        db::Transaction tx(*conn); // one write for the fixture
        const int target = insert(QStringLiteral("wertung"), {{"description", "A10"}, {"wertung", 10}});
        const int prog1 = insert(QStringLiteral("programme"), {{"description", "Programme un"}});
        p1a = passage(prog1, target);
        // No test fires at this second passage. It makes E1 an exercise of more than one passage,
        // so that subID1 in TextKeysAndTheirDenseNumbers really selects something.
        p1b = passage(prog1, target);
        const int prog2 = insert(QStringLiteral("programme"), {{"description", "Programme deux"}});
        p2 = passage(prog2, target);
        e1 = insert(QStringLiteral("uebungen"), {{"progID", prog1}, {"description", "Un"}, {"aktiv", -1}});
        e2 = insert(QStringLiteral("uebungen"), {{"progID", prog2}, {"description", "Deux"}, {"aktiv", -1}});
        sek = insert(QStringLiteral("sektion"), {{"description", "Société"}, {"verein", "01ZH0001"}});
        ausw = profile();
        for (int ex : {e1, e2})
            insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex}, {"namesumme", "Default"}});
        tx.commit();
    }

    // With auswerten_alle set, every shot counts, and a passage without shots still yields a zero
    // row, which is where the key "000" of shooter D comes from. The five shots allowed are enough
    // for the longest list used, that of shooter C.
    int passage(int prog, int target)
    {
        return insert(QStringLiteral("subprogramme"), {{"progID", prog}, {"res", 0}, {"detail", -1},
                                                       {"wertungID", target}, {"schuesse", 5}, {"auswerten_alle", -1}});
    }

    // Enters a shooter together with his shots, one shots() call per value. The order in which a
    // test calls this matters: when total and keys are equal, the shooter entered first ranks
    // first. The low shot goes with the E1 rows alone, so a shooter with an empty e1 list brings
    // none. The flags use -1 for true, and mann and frau are stored as opposites.
    int shooter(const char* namen, const Side& s)
    {
        db::Transaction tx(*conn);
        const int id = insert(QStringLiteral("schuetzen"),
                              {{"namen", namen}, {"vorname", "Test"}, {"sektionID", sek}, {"gewehrID", kFusil},
                               {"alterskatid", s.alter}, {"geb", s.geb.isValid() ? Value(s.geb) : Value()},
                               {"jung", s.jung ? -1 : 0}, {"mann", s.mann ? -1 : 0}, {"frau", s.mann ? 0 : -1}});
        const Fields low = {{"tiefschuss", s.tiefschuss ? Value(*s.tiefschuss) : Value()}};
        // s.e1 holds the shot values, whereas the plain e1 is the id of the exercise in the
        // fixture.
        for (double v : s.e1)
            shots(id, e1, p1a, kFusil, {v}, low);
        for (double v : s.e2)
            shots(id, e2, p2, kFusil, {v});
        tx.commit();
        return id;
    }

    // Deletes the previous rule before inserting, so a test can call it in a loop and have one
    // rule in force at a time. typ1 fills sort2 and stringsort2, typ2 fills sort3 and stringsort3,
    // and parent1 names the exercise to look at. Fields in extra take the place of those given
    // here, which is how a test sets a second criterion instead of "(Pas défini)".
    void rule(const QString& typ1, const Fields& extra = {})
    {
        conn->execute(QStringLiteral("DELETE FROM rangprofil"));
        insert(QStringLiteral("rangprofil"),
               merged({{"auswID", ausw}, {"typ1", typ1}, {"parent1", e1}, {"typ2", "(Pas défini)"}}, extra));
    }

    int rang(int user) { return int(conn->scalar(QStringLiteral("SELECT rang FROM rangierung WHERE UserID = ?"), {user}).toInt()); }
    // The column name is put into the SQL text because a placeholder can stand for a value but not
    // for an identifier; the user id is bound as usual.
    Value column(const char* name, int user)
    {
        return conn->scalar(QStringLiteral("SELECT %1 FROM rangierung WHERE UserID = ?").arg(QLatin1String(name)), {user});
    }

    int e1 = 0, e2 = 0, p1a = 0, p1b = 0, p2 = 0, sek = 0, ausw = 0;
};

class CriterionTest : public PriorityTest, public ::testing::WithParamInterface<CriterionCase> {};

} // namespace

// Each criterion: the shooter it favours ranks first although the other one, entered first,
// would win the tie otherwise; with the reversal flag the order turns round.
TEST_P(CriterionTest, FavouredShooterRanksFirstAndReversalTurnsItRound)
{
    const CriterionCase& c = GetParam();
    const int second = shooter("Second", c.second);
    const int first = shooter("Premier", c.first);
    rule(QString::fromUtf16(c.criterion));

    ASSERT_TRUE(run(ausw));
    EXPECT_EQ(column("resultat", first).toDouble(), column("resultat", second).toDouble()) << "not a tie";
    EXPECT_EQ(rang(first), 1);
    EXPECT_EQ(rang(second), 2);
    EXPECT_TRUE(host.lines.isEmpty()) << host.lines.join(u'\n').toStdString();

    // Set between two runs over the same rows and the same rule, so the flag is the one difference
    // that can turn the order round.
    conn->execute(QStringLiteral("UPDATE auswertung SET kehren = -1"));
    ASSERT_TRUE(run(ausw));
    EXPECT_EQ(rang(first), 2);
    EXPECT_EQ(rang(second), 1);
}

// The name generator makes a failure readable as BestShot or MenFirst instead of a running index.
INSTANTIATE_TEST_SUITE_P(Criteria, CriterionTest, ::testing::ValuesIn(criterionCases()),
                         [](const ::testing::TestParamInfo<CriterionCase>& info) { return info.param.name; });

// A shot under a weapon the ranking cannot weigh (gone, or without a category) is no result, so it
// breaks no tie: the shooter entered first keeps the tie as if the shot were not there.
TEST_F(PriorityTest, AShotTheRankingCannotWeighBreaksNoTie)
{
    const int gone = insert(QStringLiteral("gewehr"), {{"description", "Ancien"}, {"kategorieID", 1}, {"faktor", 100}});
    const int bare = insert(QStringLiteral("gewehr"), {{"description", "Sans catégorie"}, {"faktor", 100}});
    const int second = shooter("Second", {});
    const int first = shooter("Premier", {});
    // Premier's best shot and lowest low shot under another weapon: they would rank him first.
    shots(first, e1, p1a, gone, {10}, {{"tiefschuss", 50}});
    shots(first, e1, p1a, bare, {10}, {{"tiefschuss", 50}});
    // Deleted only after its shot has been entered, which leaves a shot whose weapon has no row.
    // If the extra shots counted, Premier would lead with a best shot of 10 against 9, or with a
    // low-shot key of -50 against -90, and his total would no longer be 27.
    conn->execute(QStringLiteral("DELETE FROM gewehr WHERE gewehrID = ?"), {gone});
    for (const QString& criterion : {QStringLiteral("Meilleur tir"), QStringLiteral("Moins bon meilleur coup de bas")}) {
        SCOPED_TRACE(criterion.toStdString());
        rule(criterion);
        ASSERT_TRUE(run(ausw));
        EXPECT_EQ(column("resultat", first).toDouble(), column("resultat", second).toDouble()) << "not a tie";
        EXPECT_EQ(rang(second), 1);
        EXPECT_EQ(rang(first), 2);
    }
}

TEST_F(PriorityTest, TextsThatAreNoCriterionWriteNoKey)
{
    const int a = shooter("Aebi", {});
    // Both have 17 in E1, but 10 beats 9 under "Meilleur tir". Should a near miss of that text be
    // accepted, Brunner would move to first place and the test would notice.
    const int b = shooter("Brunner", with([](Side& s) { s.e1 = {10, 7}; }));
    // Next to the placeholder and an empty string stand variants of "Meilleur tir" that differ in
    // case, a trailing blank or an accent, and two texts that are offered for other report types
    // but mean nothing to the individual ranking.
    for (const QString& text : {QStringLiteral("(Pas défini)"), QString(), QStringLiteral("meilleur tir"),
                               QStringLiteral("Meilleur tir "), QStringLiteral("Meilleur tír"),
                               QStringLiteral("Meilleur résultat individuel"),
                               QStringLiteral("Somme âge (âgés avant jeunes)")}) {
        SCOPED_TRACE(text.toStdString());
        rule(text);
        ASSERT_TRUE(run(ausw));
        EXPECT_TRUE(column("sort2", b).isNull());
        EXPECT_TRUE(column("stringsort2", b).isNull());
        EXPECT_EQ(rang(a), 1); // the tie stays with the order of the shooters
        EXPECT_TRUE(host.lines.isEmpty());
    }
}

TEST_F(PriorityTest, KeysAsStored)
{
    const int old = shooter("Alt", with([](Side& s) { s.geb = QDate(1950, 1, 1); }));
    const int young = shooter("Jung", with([](Side& s) {
                                  s.geb = QDate(2000, 1, 1);
                                  s.jung = true;
                                  s.mann = false;
                                  s.alter = 1;
                                  s.tiefschuss = std::nullopt;
                              }));
    const int undated = shooter("Ohne", with([](Side& s) { s.geb = QDate(); }));
    // The greater key ranks first, so criteria that prefer the smaller value store it negated.
    // Dates enter as day numbers counted from 30 December 1899: 1950-01-01 is 18264 and 2000-01-01
    // is 36526. A missing birth date counts as -999999 in both age directions and therefore comes
    // last in either. Within the age category it gives 101000000 - 999999 = 100000001, below the
    // dated shooters of the same category.
    const struct {
        const char16_t* criterion;
        double old, young, undated;
    } cases[] = {
        {u"Âge du tireur (âgé avant jeune)", -18264, -36526, -999999},
        {u"Âge du tireur (jeune avant âgé)", 18264, 36526, -999999},
        {u"Catégorie d'âge", 101000000 - 18264, 500000000 + 36526, 101000000 - 999999},
        {u"Jeunes tireurs avant tous les autres", 1, 2, 1},
        {u"Tireurs masculins avant les féminis", 2, 1, 2},
        {u"Tireurs féminis avant les masculins", 1, 2, 1},
        {u"Meilleur tir", 9, 9, 9},
        {u"Moins bon meilleur tir", -9, -9, -9},
        {u"Meilleur résultat", 17, 17, 17},
        {u"Plus mauvais résultat", -17, -17, -17},
        {u"Meilleur coup de bas", 90, 0, 90},
        {u"Moins bon meilleur coup de bas", -90, 0, -90},
    };
    for (const auto& c : cases) {
        const QString criterion = QString::fromUtf16(c.criterion);
        SCOPED_TRACE(criterion.toStdString());
        rule(criterion);
        ASSERT_TRUE(run(ausw));
        EXPECT_EQ(column("sort2", old).toDouble(), c.old);
        EXPECT_EQ(column("sort2", young).toDouble(), c.young);
        EXPECT_EQ(column("sort2", undated).toDouble(), c.undated);
    }
}

// The text keys of a small fixture, their dense numbers and the ranks they give.
TEST_F(PriorityTest, TextKeysAndTheirDenseNumbers)
{
    // A, B, C and E each have 37 in E1 and the default 10 in E2, so 47 in total. The key sorts the
    // shots and writes three digits for each, which is why A's 10, 9, 10, 8 ends up as the same
    // 010010009008 as B's list.
    const int a = shooter("A", with([](Side& s) { s.e1 = {10, 9, 10, 8}; }));
    const int b = shooter("B", with([](Side& s) { s.e1 = {10, 10, 9, 8}; }));
    const int c = shooter("C", with([](Side& s) { s.e1 = {10, 10, 9, 7, 1}; }));
    const int d = shooter("D", with([](Side& s) {
                              s.e1 = {};
                              s.e2 = {45};
                          }));
    const int e = shooter("E", with([](Side& s) { s.e1 = {9, 9, 9, 10}; }));
    rule(QStringLiteral("Meilleurs tirs"), {{"subID1", p1a}, {"typ2", "Meilleurs résultats"}, {"parent2", e1}});

    ASSERT_TRUE(run(ausw));
    // The distinct texts are numbered from 1 in ascending order, and equal texts share a number:
    // 000 is 1, 010009009009 is 2, 010010009007001 is 3 and 010010009008 is 4. The comparison goes
    // from left to right, so C's fifth shot does not help: 007 against 008 has already settled it.
    const struct {
        int user;
        const char* shots; // of passage 1a; D has the zero row of an all-rows passage
        int shotsNumber;
        const char* results; // E1 and E2, best first
        int resultsNumber;
        int rang;
    } expected[] = {
        {a, "010010009008", 4, "037010", 1, 1},
        {b, "010010009008", 4, "037010", 1, 2}, // equal in both keys: the order of the rows decides
        {c, "010010009007001", 3, "037010", 1, 3},
        {e, "010009009009", 2, "037010", 1, 4},
        {d, "000", 1, "045000", 2, 5}, // 45 against 47: the result comes first
    };
    // Has to come after run(), because the keys compared below are those of the rows which that
    // run has just written.
    TieBreakValues stored(*conn, ausw, evaluation::RunKeyCurrent);
    for (const auto& x : expected) {
        SCOPED_TRACE(x.shots);
        EXPECT_EQ(column("stringsort2", x.user).toString(), QLatin1String(x.shots));
        EXPECT_EQ(column("sort2", x.user).toInt(), x.shotsNumber);
        EXPECT_EQ(column("stringsort3", x.user).toString(), QLatin1String(x.results));
        EXPECT_EQ(column("sort3", x.user).toInt(), x.resultsNumber);
        EXPECT_EQ(rang(x.user), x.rang);
        // The same keys from the stored work tables, as the group evaluation reads them.
        EXPECT_EQ(stored.GetSchussSortString(x.user, e1, p1a).text(), QLatin1String(x.shots));
        EXPECT_EQ(stored.GetResultatSortString(x.user).text(), QLatin1String(x.results));
    }
}

} // namespace enginetest
