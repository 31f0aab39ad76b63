// The group ranking over several programmes: totals with dropped results, the keys of the four
// slots, their numbering, the ranks and the groups left out, and the field check.
#include "EngineFixture.h"

#include "evaluation/TieBreak.h"
#include "evaluation/groups/GroupRanking.h"

namespace enginetest {
using db::Value;
using evaluation::GroupExerciseResult;

namespace {

TEST(GroupTotals, DroppedResultsAndTheResult)
{
    const struct {
        const char* name;
        std::vector<GroupExerciseResult> results;
        int streich, pro, divisor;
        double total, subTotal, streichTotal, resultat;
        std::vector<bool> dropped;
    } cases[] = {
        {"one dropped, half of it, divided by 2", {{270}, {260}, {280}}, 1, 50, 2, 810, 550, 260, 340,
         {false, true, false}},
        {"the lowest is never dropped", {{250, true}, {260}, {280}}, 1, 0, 1, 790, 530, 260, 530, {false, true, false}},
        {"nothing to drop", {{270}, {260}, {280}}, 0, 50, 3, 810, 810, 0, 270, {false, false, false}},
        {"pro 0", {{270}, {260}, {280}}, 2, 0, 1, 810, 280, 530, 280, {true, true, false}},
        {"pro 100", {{270}, {260}, {280}}, 2, 100, 3, 810, 280, 530, 270, {true, true, false}},
        {"a missing exercise's 0 goes first", {{0}, {260}, {280}}, 1, 0, 1, 540, 540, 0, 540, {true, false, false}},
        {"equal results: the earlier exercise", {{260}, {280}, {260}}, 1, 0, 1, 800, 540, 260, 540,
         {true, false, false}},
        {"more to drop than there is", {{250, true}, {260}}, 3, 0, 1, 510, 250, 260, 250, {false, true}},
        {"divisor 0 divides by 1", {{270}, {260}}, 0, 0, 0, 530, 530, 0, 530, {false, false}},
        {"unrounded", {{90.5}, {91}, {92}}, 0, 0, 2, 273.5, 273.5, 0, 136.75, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const evaluation::GroupTotals t = evaluation::groupTotals(c.results, c.streich, c.pro, c.divisor);
        EXPECT_EQ(t.total, c.total);
        EXPECT_EQ(t.subTotal, c.subTotal);
        EXPECT_EQ(t.streichTotal, c.streichTotal);
        EXPECT_EQ(t.resultat, c.resultat);
        EXPECT_EQ(t.dropped, c.dropped);
    }
}

class MultiGroupsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        runZufall = evaluation::RunKeyCurrent;
        sek = insert(QStringLiteral("sektion"), {{"description", "Société"}, {"verein", "01ZH0001"}});
        prog = insert(QStringLiteral("programme"), {{"description", "Groupe"}});
        ex1 = exercise("Un");
        ex2 = exercise("Deux");
        ausw = profile({{"report", 4}, {"streich", 1}});
        insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex1}});
        insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex2}});
        ctx.auswStreich = 0;
        ctx.auswPro = 0;
        ctx.auswDivisorWert = 1;
    }
    int exercise(const char* name)
    {
        return insert(QStringLiteral("uebungen"), {{"progID", prog}, {"description", name}, {"aktiv", -1}});
    }
    int shooter(const char* namen, bool mann = true)
    {
        return insert(QStringLiteral("schuetzen"), {{"namen", namen}, {"vorname", "Test"}, {"sektionID", sek},
                                                    {"gewehrID", kFusil}, {"alterskatid", 3}, {"mann", mann ? -1 : 0}});
    }
    int field(int uebungID)
    {
        return insert(QStringLiteral("feld"), {{"uebungid", uebungID}, {"Feldname", "Champ"}, {"anzahl", 2}});
    }
    void group(int feldID, const QString& name, std::initializer_list<int> members)
    {
        const int g = insert(QStringLiteral("gruppen"), {{"feldid", feldID}, {"gruppenname", name}});
        for (int m : members)
            insert(QStringLiteral("gruppendefinition"), {{"gruppenid", g}, {"userid", m}});
    }
    // A weighted result of the run, and the counted shots behind it in passage `sub`.
    void result(int user, int ex, std::initializer_list<double> shots, int sub = 1, int gewehr = kFusil)
    {
        double sum = 0;
        for (double s : shots) {
            sum += s;
            insert(QStringLiteral("punkte_rang"), {{"zufall", evaluation::RunKeyCurrent}, {"uebungID", ex},
                                                   {"subID", sub}, {"userID", user}, {"gewehrID", gewehr},
                                                   {"punkte", s}});
        }
        insert(QStringLiteral("resultat_auswertung"), {{"zufall", evaluation::RunKeyCurrent}, {"uebungID", ex},
                                                       {"userID", user}, {"gewehrID", gewehr}, {"resultatber", sum}});
    }
    void rule(const Fields& slotFields)
    {
        insert(QStringLiteral("rangprofil"), merged({{"auswID", ausw}}, slotFields));
    }
    QStringList table(const QString& sql) { return testenv::queryRows(path, sql); }
    QStringList ranking()
    {
        evaluation::CreateGruppenrang(*conn, ausw, ctx);
        return table(QStringLiteral("SELECT rang, gruppenname, total, resultat, sort2, sort3, sort4, sort5, stringsort2,"
                                    " stringsort4 FROM gruppenrang ORDER BY rang"));
    }

    int sek = 0, prog = 0, ex1 = 0, ex2 = 0, ausw = 0;
};

// A group is its name over the exercises, whatever the case of its letters; names are bound.
TEST_F(MultiGroupsTest, ResultsPerExerciseAndTotals)
{
    ctx.auswStreich = 1;
    ctx.auswPro = 50;
    const int a = shooter("a"), b = shooter("b"), c = shooter("c");
    const int f1 = field(ex1), f2 = field(ex2);
    group(f1, QStringLiteral("D'Artagnan"), {a, b});
    group(f2, QStringLiteral("d'artagnan"), {c});
    group(f1, QStringLiteral("Seuls"), {c});
    result(a, ex1, {90});
    result(b, ex1, {80});
    result(b, ex2, {70}); // b is not a member in exercise 2
    result(c, ex2, {95});
    result(c, ex1, {60});
    EXPECT_EQ(ranking(), (QStringList{QStringLiteral("1|D'Artagnan|265|217.5|NULL|NULL|NULL|NULL|NULL|NULL"),
                                      QStringLiteral("2|Seuls|60|60|NULL|NULL|NULL|NULL|NULL|NULL")}));
    EXPECT_EQ(table(QStringLiteral("SELECT uebungID, gruppenname, resultatber, streich FROM gruppen_ausgewertet"
                                   " ORDER BY rowid")),
              (QStringList{QStringLiteral("%1|D'Artagnan|170|0").arg(ex1), QStringLiteral("%1|Seuls|60|0").arg(ex1),
                           QStringLiteral("%1|D'Artagnan|95|-1").arg(ex2), QStringLiteral("%1|Seuls|0|-1").arg(ex2)}));
}

// A name is what the user reads: a group whose name is stored with white space (blanks, no-break
// spaces, tabs) before, after or around it, a run of it inside, or characters without width, is the
// group of that name over the exercises, in its results per exercise and in the keys that find its
// members by name, and the ranking lists it once, as its first group spells it, read so.
TEST_F(MultiGroupsTest, ANameIsWhatTheUserReads)
{
    const int a = shooter("a"), b = shooter("b"), c = shooter("c");
    const int f1 = field(ex1), f2 = field(ex2);
    result(a, ex1, {50});
    result(b, ex1, {40});
    result(c, ex2, {45});
    rule({{"typ1", "Meilleurs résultats individuels de Evaluation"}, {"typ2", "Meilleur résultat individuel"},
          {"parent2", ex2}, {"strukturgrp2", ex2}});
    for (const char* spelling : {"Alpha ", " Alpha", "  alpha  ", "alpha\u00A0", "\tAlpha", "\u00A0 alpha\t"}) {
        conn->execute(QStringLiteral("DELETE FROM gruppendefinition"));
        conn->execute(QStringLiteral("DELETE FROM gruppen"));
        group(f1, QStringLiteral("Alpha"), {a, b});
        group(f2, QString::fromUtf8(spelling), {c});
        // The series of all three members, the best of the second exercise's field.
        EXPECT_EQ(ranking(), QStringList{QStringLiteral("1|Alpha|135|135|1|45|0|0|0005000450040|")}) << spelling;
        EXPECT_EQ(table(QStringLiteral("SELECT uebungID, gruppenname, resultatber FROM gruppen_ausgewertet ORDER BY rowid")),
                  (QStringList{QStringLiteral("%1|Alpha|90").arg(ex1), QStringLiteral("%1|Alpha|45").arg(ex2)}))
            << spelling;
    }
    // The first group's name stored so: listed as the user reads it.
    for (const char* spelling : {"Alpha\u00A0", "\t Alpha\u00A0", "Al\u00ADpha\u200B"}) {
        conn->execute(QStringLiteral("DELETE FROM gruppendefinition"));
        conn->execute(QStringLiteral("DELETE FROM gruppen"));
        group(f1, QString::fromUtf8(spelling), {a, b});
        group(f2, QStringLiteral("alpha"), {c});
        EXPECT_EQ(ranking(), QStringList{QStringLiteral("1|Alpha|135|135|1|45|0|0|0005000450040|")}) << spelling;
    }
    // White space inside a name: a run of it is one blank.
    for (const auto& [first, second] : {std::pair{"Alpha Team", "alpha  team"}, std::pair{"Alpha\u00A0Team", "Alpha Team"},
                                        std::pair{"Alpha \t Team", "Alpha\u200B\u2009Team"}}) {
        conn->execute(QStringLiteral("DELETE FROM gruppendefinition"));
        conn->execute(QStringLiteral("DELETE FROM gruppen"));
        group(f1, QString::fromUtf8(first), {a, b});
        group(f2, QString::fromUtf8(second), {c});
        EXPECT_EQ(ranking(), QStringList{QStringLiteral("1|Alpha Team|135|135|1|45|0|0|0005000450040|")}) << first;
        EXPECT_EQ(table(QStringLiteral("SELECT uebungID, gruppenname, resultatber FROM gruppen_ausgewertet ORDER BY rowid")),
                  (QStringList{QStringLiteral("%1|Alpha Team|90").arg(ex1), QStringLiteral("%1|Alpha Team|45").arg(ex2)}))
            << first;
    }
}

// Each slot reads its own exercise, passage and structure; series are numbered over every row;
// equal groups rank one after the other by name; a group without results is ranked, then left out.
TEST_F(MultiGroupsTest, KeysRanksAndGroupsLeftOut)
{
    const int a = shooter("a"), b = shooter("b"), c = shooter("c"), d = shooter("d"), e = shooter("e");
    const int f1 = field(ex1);
    group(f1, QStringLiteral("Bravo"), {a});
    group(f1, QStringLiteral("Alpha"), {b});
    group(f1, QStringLiteral("Charlie"), {c, d});
    group(f1, QStringLiteral("Zéro"), {e});
    result(a, ex1, {50}, 1);
    result(a, ex1, {40}, 2);
    result(b, ex1, {40}, 1);
    result(b, ex1, {50}, 2);
    result(c, ex1, {45}, 1);
    result(d, ex1, {45}, 2);
    rule({{"typ1", "Meilleur résultat individuel"}, {"parent1", ex1}, {"subID1", 1}, {"strukturgrp1", ex1},
          {"typ2", "Meilleur résultat individuel"}, {"parent2", ex1}, {"subID2", 2}, {"strukturgrp2", ex1},
          {"typ3", "Meilleurs résultats de groupe"},
          {"typ4", "(Pas défini)"}});
    // All three have 90: the best in passage 1 decides (Bravo 50, Charlie 45, Alpha 40); the group
    // results per exercise are numbered over every row, Zéro's included.
    EXPECT_EQ(ranking(), (QStringList{QStringLiteral("1|Bravo|90|90|50|40|2|0||000900000"),
                                      QStringLiteral("2|Charlie|90|90|45|45|2|0||000900000"),
                                      QStringLiteral("3|Alpha|90|90|40|50|2|0||000900000")}));

    // Alpha and Bravo are equal in result and every key: ranked one after the other, by name; Zéro
    // (its series "0" numbered 1) was ranked and is gone.
    conn->execute(QStringLiteral("DELETE FROM rangprofil"));
    rule({{"typ1", "Meilleurs résultats individuels"}, {"parent1", ex1}, {"strukturgrp1", ex1}});
    EXPECT_EQ(ranking(), (QStringList{QStringLiteral("1|Alpha|90|90|3|0|0|0|00090|"),
                                      QStringLiteral("2|Bravo|90|90|3|0|0|0|00090|"),
                                      QStringLiteral("3|Charlie|90|90|2|0|0|0|000450045|")}));
    EXPECT_EQ(table(QStringLiteral("SELECT Count(*) FROM gruppen_ausgewertet WHERE gruppenname = 'Zéro'")),
              QStringList{QStringLiteral("2")});

    // Without a rule the keys are not written.
    conn->execute(QStringLiteral("DELETE FROM rangprofil"));
    EXPECT_EQ(ranking(), (QStringList{QStringLiteral("1|Alpha|90|90|NULL|NULL|NULL|NULL|NULL|NULL"),
                                      QStringLiteral("2|Bravo|90|90|NULL|NULL|NULL|NULL|NULL|NULL"),
                                      QStringLiteral("3|Charlie|90|90|NULL|NULL|NULL|NULL|NULL|NULL")}));
}

TEST_F(MultiGroupsTest, LongSeriesAreCut)
{
    std::vector<int> people;
    const int f1 = field(ex1);
    for (int i = 0; i < 70; ++i) {
        people.push_back(shooter("m"));
        result(people.back(), ex1, {double(i == 69 ? 10 : 50)});
    }
    const int g1 = insert(QStringLiteral("gruppen"), {{"feldid", f1}, {"gruppenname", "Longue"}});
    const int g2 = insert(QStringLiteral("gruppen"), {{"feldid", f1}, {"gruppenname", "Longue bis"}});
    for (int i = 0; i < 70; ++i) {
        insert(QStringLiteral("gruppendefinition"), {{"gruppenid", g1}, {"userid", people[size_t(i)]}});
        if (i < 69)
            insert(QStringLiteral("gruppendefinition"), {{"gruppenid", g2}, {"userid", people[size_t(i)]}});
    }
    rule({{"typ1", "Meilleurs résultats individuels"}, {"parent1", ex1}, {"strukturgrp1", ex1}});
    const QStringList rows = ranking();
    ASSERT_EQ(rows.size(), 2);
    // 69 results of 50 fill the 250 characters; the 10 after them counts for nothing.
    const QString cut = QStringLiteral("0") + QString(QStringLiteral("0050")).repeated(62) + QStringLiteral("0");
    EXPECT_EQ(rows[0].section(u'|', 8, 8), cut);
    EXPECT_EQ(rows[1].section(u'|', 8, 8), cut);
    EXPECT_EQ(rows[0].section(u'|', 4, 4), QStringLiteral("1"));
    EXPECT_EQ(rows[1].section(u'|', 4, 4), QStringLiteral("1"));
}

// The field check counts fields per exercise id, each once.
TEST_F(MultiGroupsTest, FieldCheck)
{
    const int twin = insert(QStringLiteral("uebungen"), {{"progID", prog}, {"description", "Un"}, {"aktiv", -1}});
    insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", twin}});
    insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex1}});
    field(ex1);
    field(twin);
    RecordingHost protocol;
    EXPECT_EQ(evaluation::CheckGruppenFelder(*conn, ausw, protocol), 0);
    field(ex2);
    field(ex2);
    EXPECT_EQ(evaluation::CheckGruppenFelder(*conn, ausw, protocol), 1);
    EXPECT_EQ(protocol.lines, QStringList{QStringLiteral("Programme de tir Deux: a plus d'un champ!")});
}

TEST(GroupKeysNumbering, DenseOverEveryRow)
{
    auto key = [](std::initializer_list<double> values) {
        evaluation::TextKey k(4, QStringLiteral("0"));
        for (double v : values)
            k.add(v);
        return k;
    };
    const evaluation::TextKey a = key({50}), a2 = key({50}), b = key({60});
    EXPECT_EQ(evaluation::denseNumbers({&a, &a2, &b}), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(evaluation::denseNumbers({&a, &a2}), (std::vector<int>{1, 1}));
    const evaluation::TextKey none = key({});
    EXPECT_EQ(evaluation::denseNumbers({&b, &none}), (std::vector<int>{2, 1}));
}

} // namespace

} // namespace enginetest
