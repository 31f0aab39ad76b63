#include "EngineFixture.h"

#include "evaluation/SectionRanking.h"

namespace enginetest {

namespace {

// Three sections shooting two exercises of one programme; the third section only shoots an
// exercise outside the profile. The profile's first exercise row evaluates section averages.
class SectionRanking : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        db::Transaction tx(*conn);
        const int target = insert(QStringLiteral("wertung"), {{"description", "A10"}, {"wertung", 10}});
        prog = insert(QStringLiteral("programme"), {{"description", "Tir de section"}, {"nopflicht", 10}});
        sub = insert(QStringLiteral("subprogramme"), {{"progID", prog}, {"res", 0}, {"detail", -1},
                                                      {"wertungID", target}, {"schuesse", 1}, {"auswerten_alle", -1}});
        for (int* ex : {&ex1, &ex2, &outside})
            *ex = insert(QStringLiteral("uebungen"), {{"progID", prog}, {"description", "Ex"}, {"aktiv", -1}});
        // One compulsory result for 1 to 10 participants of either kind of weapon.
        oneCompulsoryResult(prog);
        a = insert(QStringLiteral("sektion"), {{"description", "A"}, {"ligaID", 1}, {"durchschnitt", 40}});
        b = insert(QStringLiteral("sektion"), {{"description", "B"}, {"ligaID", 1}, {"ak", -1}, {"durchschnitt", 40}});
        c = insert(QStringLiteral("sektion"), {{"description", "C"}, {"ligaID", 1}, {"durchschnitt", 40}});
        // A: two shooters in exercise 1, one of them in exercise 2 as well; B: one in exercise 2.
        const struct {
            int sektion, uebung;
            double value;
        } results[] = {{a, ex1, 9}, {a, ex1, 8}, {b, ex2, 7}, {c, outside, 10}};
        int previous = 0;
        for (const auto& r : results) {
            const int id = insert(QStringLiteral("schuetzen"), {{"namen", "T"}, {"vorname", "T"}, {"sektionID", r.sektion},
                                                                {"gewehrID", 1}, {"alterskatid", 3}});
            shots(id, r.uebung, sub, 1, {r.value});
            if (r.sektion == a && !previous)
                previous = id;
        }
        shots(previous, ex2, sub, 1, {6});
        ausw = profile({{"report", 3}});
        first = insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex1}, {"auswsektion", -1}});
        second = insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex2}});
        // An earlier computation left figures in the second exercise.
        conn->execute(QStringLiteral("UPDATE uebungen SET sektion = 77, anzschuetzen = 5 WHERE uebungID = ?"), {ex2});
        tx.commit();
    }

    // The engine as the Evaluate command runs it for the type, then the table.
    void build(bool count)
    {
        currentAuswID = ausw;
        ctx.auswSektion = -1;
        ASSERT_TRUE(run(ausw, 3));
        evaluation::CreateSektionsrangliste(*conn, ctx, host, count);
    }
    std::vector<std::vector<double>> table()
    {
        std::vector<std::vector<double>> out;
        for (const db::Row& r : rows(QStringLiteral("SELECT sektionID, uebungid, sektion, anzschuetzen, ak"
                                                     " FROM sektionsrangliste ORDER BY sektionID, uebungid")))
            out.push_back({r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble(),
                           r.at(4).toDouble()});
        return out;
    }
    double durchschnitt(int sektion)
    {
        return conn->scalar(QStringLiteral("SELECT durchschnitt FROM sektion WHERE sektionID = ?"), {sektion}).toDouble();
    }

    int prog = 0, sub = 0, ex1 = 0, ex2 = 0, outside = 0, a = 0, b = 0, c = 0, ausw = 0, first = 0, second = 0;
};

TEST_F(SectionRanking, OneRowPerSectionAndExerciseTheSecondExerciseZero)
{
    build(false);
    // A: two results of 9 and 8 with one compulsory result: (8 / 100 x 10 + 9) / 1. B took part in the
    // second exercise only: no result of its own in the first. C shot outside the profile.
    const double avgA = 9 + 0.8;
    const std::vector<std::vector<double>> want = {
        {double(a), double(ex1), avgA, 2, 0},
        {double(a), double(ex2), 0, 0, 0},
        {double(b), double(ex1), 0, 0, -1},
        {double(b), double(ex2), 0, 0, -1},
    };
    EXPECT_TRUE(host.lines.isEmpty()) << host.lines.join(u'\n').toStdString();
    const auto got = table();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        for (size_t j = 0; j < want[i].size(); ++j)
            EXPECT_NEAR(got[i][j], want[i][j], 1e-9) << "row " << i << " column " << j;
    EXPECT_EQ(ctx.auswSektion, b);
}

TEST_F(SectionRanking, DifferingOptionsStillGiveEachSectionOnce)
{
    conn->execute(QStringLiteral("UPDATE subauswertung SET auswsektion = 0, sk = -1 WHERE subID = ?"), {second});
    build(false);
    EXPECT_EQ(table().size(), 4u);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Count(*) FROM (SELECT DISTINCT sektionID, uebungid"
                                          " FROM sektionsrangliste)")).toInt(),
              4);
}

TEST_F(SectionRanking, TheParticipantCountIsStoredOnlyWhenTheFirstRowAsksForIt)
{
    const struct {
        bool auswsektion, sk, count;
        const char* kind;
        bool stored;
    } cases[] = {
        {true, true, true, "", true},    {true, false, true, "", false}, {false, true, true, "", false},
        {true, true, true, "FS", false}, {true, true, false, "", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.auswsektion << k.sk << k.count << k.kind);
        conn->execute(QStringLiteral("UPDATE sektion SET durchschnitt = 40"));
        conn->execute(QStringLiteral("UPDATE subauswertung SET auswsektion = ?, sk = ? WHERE subID = ?"),
                      {k.auswsektion ? -1 : 0, k.sk ? -1 : 0, first});
        conn->execute(QStringLiteral("UPDATE version SET dbTemplate = ?"), {QString::fromLatin1(k.kind)});
        build(k.count);
        // Every shooter who shot has a row in each exercise of the profile: A's two shooters four,
        // B's one two; C has none there and keeps its value.
        EXPECT_EQ(durchschnitt(a), k.stored ? 4 : 40);
        EXPECT_EQ(durchschnitt(b), k.stored ? 2 : 40);
        EXPECT_EQ(durchschnitt(c), 40);
    }
}

TEST_F(SectionRanking, AMergedExerciseNarrowsTheSectionsToItsTwoExercises)
{
    conn->execute(QStringLiteral("UPDATE subauswertung SET mUebungID = ? WHERE subID = ?"), {outside, first});
    build(false);
    std::set<int> sections;
    for (const db::Row& r : rows(QStringLiteral("SELECT sektionID FROM sektionsrangliste")))
        sections.insert(int(r.at(0).toInt()));
    EXPECT_EQ(sections, (std::set<int>{a, c}));
}

// A shot under a weapon the ranking cannot weigh (one gone) is no result: a section whose only shots
// are such takes no part, as its shooter gets no ranking row.
TEST_F(SectionRanking, ASectionWhoseOnlyShotsCannotBeWeighedTakesNoPart)
{
    conn->execute(QStringLiteral("UPDATE punkte SET gewehrID = 999 WHERE userID IN"
                                 " (SELECT UserID FROM schuetzen WHERE sektionID = ?)"),
                  {b});
    build(false);
    std::set<int> sections;
    for (const db::Row& r : rows(QStringLiteral("SELECT sektionID FROM sektionsrangliste")))
        sections.insert(int(r.at(0).toInt()));
    EXPECT_EQ(sections, (std::set<int>{a}));
}

TEST_F(SectionRanking, NoResultsLeaveTheTableEmpty)
{
    conn->execute(QStringLiteral("INSERT INTO sektionsrangliste (sektionID, uebungid) VALUES (9, 9)"));
    conn->execute(QStringLiteral("DELETE FROM punkte"));
    build(true);
    EXPECT_TRUE(table().empty());
    EXPECT_EQ(durchschnitt(a), 40);
    EXPECT_EQ(ctx.auswSektion, -1);
}

} // namespace

} // namespace enginetest
