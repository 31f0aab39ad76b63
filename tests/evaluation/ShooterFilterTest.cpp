/*
 * Checks which shooters an evaluation profile selects and in what order they come. Each check
 * fills an AuswertungContext, passes it to GetSchuetzenFilter and hands the resulting filter to
 * loadShooters, then compares the user ids read back, order included. The filter call also writes
 * to the database: it marks the sections matching a canton in sektion.auswerten, so one call's
 * marks must not leak into the next. The fixture's neutral context restricts nothing, and the
 * cases start from it and change only the fields they are about.
 */
#include "EngineFixture.h"

#include "evaluation/ShooterFilter.h"

#include <functional>

namespace evaluation {

using enginetest::EngineTest;
using enginetest::Fields;
using enginetest::merged;

namespace {

// Four sections and six shooters, set up so that each filter separates some of them. The names
// ascend from Ueli to Zita in the order of insertion, so the expected lists can be written in id
// order.
class ShooterFilterTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The filters cut the society number by position, counted from 1: in 01ZH3A012 the canton
        // ZH is at 3-4, the region A at 6 and the sector 12 at 8-9. Berne differs from the first
        // section only in the canton, and 01Z is too short to hold a whole canton.
        zh = insert(QStringLiteral("sektion"), {{"description", "Zurich"}, {"verein", "01ZH3A012"}});
        zhOther = insert(QStringLiteral("sektion"), {{"description", "Zurich 2"}, {"verein", "01ZH4B034"}});
        be = insert(QStringLiteral("sektion"), {{"description", "Berne"}, {"verein", "01BE3A012"}});
        shortNo = insert(QStringLiteral("sektion"), {{"description", "Court"}, {"verein", "01Z"}});
        ex = insert(QStringLiteral("uebungen"), {{"description", "Exercice"}});

        ueli = shooter("Ueli", zh, {{"jung", -1}, {"mann", -1}, {"club", -1}, {"alterskatid", 1}});
        vreni = shooter("Vreni", zhOther, {{"frau", -1}, {"lizenz", -1}, {"alterskatid", 3}, {"typ", "Typ d'essai"}});
        werner = shooter("Werner", be, {{"mann", -1}, {"lizenz", -1}, {"club", -1}, {"alterskatid", 5}});
        xaver = shooter("Xaver", shortNo, {{"mann", -1}, {"frau", -1}, {"alterskatid", 3}});
        // Yvo has age category 0 and Zita has no shot, so neither may appear in any list, although
        // both belong to the first Zurich section.
        noAge = shooter("Yvo", zh, {{"mann", -1}, {"alterskatid", 0}});
        noShot = shooter("Zita", zh, {{"frau", -1}, {"alterskatid", 3}}, false);
        // Everyone is flagged as having shot, Zita too, so that her absence from the lists comes
        // from the missing result row and not from this flag.
        conn->execute(QStringLiteral("UPDATE schuetzen SET geschossen = -1"));
        // The doubled quote is SQL escaping; the stored place is Stand d'Aarau, which the place
        // filter has to match with its single quote.
        conn->execute(QStringLiteral("UPDATE schuetzen SET gruppenEt = 'Stand d''Aarau' WHERE UserID = ?"), {werner});

        neutral.auswSchuetzen = kAllShooters;
        neutral.auswSektion = -1;
        neutral.auswStyp = kUndefined;
        neutral.auswSplatz = kAllPlaces;
    }

    // Adds a shooter with weapon 1 and returns the id. With shot = false no row goes into punkte.
    int shooter(const char* namen, int sektion, Fields extra, bool shot = true)
    {
        const int id = insert(QStringLiteral("schuetzen"),
                              merged({{"namen", namen}, {"vorname", "T"}, {"sektionID", sektion}, {"gewehrID", 1}}, extra));
        if (shot)
            shots(id, ex, 1, 1, {9});
        return id;
    }

    std::vector<int> listed(const AuswertungContext& c)
    {
        std::vector<int> ids;
        // The filter is built before the shooters are read, so the section marks it sets are
        // already in place when loadShooters runs.
        for (const RunShooter& s : loadShooters(*conn, GetSchuetzenFilter(*conn, c)))
            ids.push_back(s.userID);
        return ids;
    }

    int zh = 0, zhOther = 0, be = 0, shortNo = 0, ex = 0;
    int ueli = 0, vreni = 0, werner = 0, xaver = 0, noAge = 0, noShot = 0;
    AuswertungContext neutral;
};

} // namespace

TEST_F(ShooterFilterTest, FiltersOfTheProfile)
{
    const struct {
        const char* name;
        // A function rather than a plain value, because the section id is known only once SetUp
        // has run; that case reaches it through this.
        std::function<void(AuswertungContext&)> set;
        std::vector<int> expected;
    } cases[] = {
        // Without age category or without any result row a shooter is never listed.
        {"neutral: every shooter who shot, by name", [](AuswertungContext&) {}, {ueli, vreni, werner, xaver}},
        {"young shooters", [](AuswertungContext& c) { c.auswSchuetzen = QStringLiteral("Jeunes tireurs"); }, {ueli}},
        {"licensed", [](AuswertungContext& c) { c.auswSchuetzen = QStringLiteral("Tireurs licenciés"); },
         {vreni, werner}},
        {"not licensed", [](AuswertungContext& c) { c.auswSchuetzen = QStringLiteral("Tireurs non licenciés"); },
         {ueli, xaver}},
        {"outside a society", [](AuswertungContext& c) { c.auswSchuetzen = QStringLiteral("Tireurs hors société"); },
         {vreni, xaver}},
        {"society members", [](AuswertungContext& c) { c.auswSchuetzen = QStringLiteral("Membres de sociétés"); },
         {ueli, werner}},
        {"one section", [this](AuswertungContext& c) { c.auswSektion = be; }, {werner}},
        {"women", [](AuswertungContext& c) { c.auswWeiblich = true; }, {vreni, xaver}},
        {"both sexes need both flags",
         [](AuswertungContext& c) {
             // The two flags are joined by "and": only Xaver, entered as both man and woman, is
             // left.
             c.auswWeiblich = true;
             c.auswMaennlich = true;
         },
         {xaver}},
        {"a type with a quote is bound as it is", [](AuswertungContext& c) { c.auswStyp = QStringLiteral("Typ d'essai"); },
         {vreni}},
        {"a place with a quote is bound as it is",
         [](AuswertungContext& c) { c.auswSplatz = QStringLiteral("Stand d'Aarau"); }, {werner}},
        {"one age category", [](AuswertungContext& c) { c.auswAlterID = 3; }, {vreni, xaver}},
        {"two age categories",
         [](AuswertungContext& c) {
             // The two categories are joined by "or": 3 gives Vreni and Xaver, 5 adds Werner, who
             // comes between them by name.
             c.auswAlterID = 3;
             c.auswAlterIDund = 5;
         },
         {vreni, werner, xaver}},
        {"the second category alone is no condition", [](AuswertungContext& c) { c.auswAlterIDund = 5; },
         {ueli, vreni, werner, xaver}},
        {"canton ZH at positions 3-4", [](AuswertungContext& c) { c.auswKanton = QStringLiteral("ZH"); },
         {ueli, vreni}},
        {"canton and sector at positions 8-9",
         [](AuswertungContext& c) {
             c.auswKanton = QStringLiteral("ZH");
             c.auswAmt = QStringLiteral("34");
         },
         {vreni}},
        {"canton and region at position 6",
         [](AuswertungContext& c) {
             // Region A also stands in Berne's number, so the canton is what keeps Werner out;
             // Vreni's number has B at position 6.
             c.auswKanton = QStringLiteral("ZH");
             c.auswBezirk = QStringLiteral("A");
         },
         {ueli}},
        {"a sector without a canton lists nobody", [](AuswertungContext& c) { c.auswAmt = QStringLiteral("12"); }, {}},
        {"a sector with a region lists nobody",
         [](AuswertungContext& c) {
             // Each of the three values matches Ueli's number 01ZH3A012, so the empty list comes
             // from the combination itself and not from a value that fits nobody.
             c.auswKanton = QStringLiteral("ZH");
             c.auswAmt = QStringLiteral("12");
             c.auswBezirk = QStringLiteral("A");
         },
         {}},
        {"the canton is compared exactly", [](AuswertungContext& c) { c.auswKanton = QStringLiteral("zh"); }, {}},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps one case's settings out of the next.
        AuswertungContext ctx2 = neutral;
        c.set(ctx2);
        EXPECT_EQ(listed(ctx2), c.expected) << c.name;
    }
}

TEST_F(ShooterFilterTest, EveryCallFirstClearsTheSectionMarks)
{
    AuswertungContext c = neutral;
    c.auswKanton = QStringLiteral("ZH");
    // The returned filter is not needed here; what counts is the marks the call leaves in sektion.
    GetSchuetzenFilter(*conn, c);
    // The inner ORDER BY fixes the order of the joined ids, so the text can be compared with the
    // two Zurich ids in the order they were inserted.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT group_concat(sektionID) FROM (SELECT sektionID FROM sektion"
                                          " WHERE auswerten <> 0 ORDER BY sektionID)"))
                  .toString(),
              QStringLiteral("%1,%2").arg(zh).arg(zhOther));
    // A context without a canton marks nothing itself, so a count of 0 shows that the earlier
    // marks were cleared.
    GetSchuetzenFilter(*conn, neutral);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Count(*) FROM sektion WHERE auswerten <> 0")).toInt(), 0);
}

// The shooters come in the order the database gives by name, first name and id: Null first, case
// and accents as its text comparison weighs them, equal names by id.
TEST_F(ShooterFilterTest, OrderedByNameAsTheDatabaseOrdersThem)
{
    // Optional, because Null and the empty text are different values in the database and both
    // occur in the list.
    const struct {
        std::optional<QString> namen;
        std::optional<QString> vorname;
    } names[] = {
        {QStringLiteral("zoé"), QStringLiteral("Anna")}, {QStringLiteral("Émile"), QStringLiteral("b")},
        {QStringLiteral("emil"), QStringLiteral("B")},   {QStringLiteral("Emil"), std::nullopt},
        {std::nullopt, QStringLiteral("a")},             {QStringLiteral(""), QStringLiteral("a")},
        {QStringLiteral("Zürcher"), QStringLiteral("Ö")}, {QStringLiteral("Zurcher"), QStringLiteral("o")},
        {QStringLiteral("aebi"), QStringLiteral("Ä")},   {QStringLiteral("Aebi"), QStringLiteral("ä")},
        {QStringLiteral("Emil"), QStringLiteral("")},    {QStringLiteral("EMIL"), QStringLiteral("b")},
        {QStringLiteral("ueli"), QStringLiteral("T")},   {QStringLiteral("Ueli_"), QStringLiteral("T")},
    };
    for (const auto& n : names) {
        const int id = shooter("", zh, {{"alterskatid", 3}});
        // The names are set afterwards because shooter() takes a plain C string and a fixed first
        // name, and so cannot enter a Null.
        conn->execute(QStringLiteral("UPDATE schuetzen SET namen = ?, vorname = ? WHERE UserID = ?"),
                      {n.namen ? db::Value(*n.namen) : db::Value(), n.vorname ? db::Value(*n.vorname) : db::Value(), id});
    }
    // The update in SetUp ran before these shooters existed, so the flag has to be set again.
    conn->execute(QStringLiteral("UPDATE schuetzen SET geschossen = -1"));
    std::vector<int> expected;
    // The expected order comes from the database itself, so the test does not have to spell out
    // how its collation ranks case and accents.
    for (const db::Row& r : rows(QStringLiteral("SELECT UserID FROM schuetzen s WHERE alterskatid <> 0"
                                                " AND EXISTS (SELECT 1 FROM punkte p WHERE p.userID = s.UserID)"
                                                " ORDER BY namen, vorname, UserID")))
        expected.push_back(int(r.at(0).toInt()));
    // The 14 names above plus the four fixture shooters with both an age category and a shot make
    // 18. Without this check two lists that were both too short could still agree.
    ASSERT_EQ(expected.size(), std::size(names) + 4);
    EXPECT_EQ(listed(neutral), expected);
}

} // namespace evaluation
