/*
 * Runs the whole evaluation on a small festival of six shooters and checks the chain from single
 * shots to ranks: punkte_ausgewertet holds the counted shots, resultat_auswertung the sums with
 * their factors and awards, rangierung the totals and places. FestivalTest builds the same data
 * for every test, and the expected figures are worked out from it, so a changed shot or limit
 * means new numbers in the first test. The other tests cover a failure in mid-run, a missing or
 * empty profile, a run started within a run, and the entry that takes its profile from the
 * application state.
 */
#include "EngineFixture.h"

#include "app/AppState.h"

#include <QDate>

namespace enginetest {
using db::Value;

namespace {

constexpr int kElite = 3;   // age categories of the template
constexpr int kJunior = 2;
constexpr int kVeteran = 4;
constexpr int kCatA = 1;    // weapon categories of the template
constexpr int kCatE = 5;

// One programme of two passages: "Série" where every shot counts and "Choix" where the best
// three of five count; values 0 to 10, so the maximum is 5 x 10 + 5 x 10 = 100.
class FestivalTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        const int wertung = insert(QStringLiteral("wertung"), {{"description", "Cible A10"}, {"wertung", 10}});
        prog = insert(QStringLiteral("programme"), {{"description", "Programme d'essai"}, {"auszeich", 0}});
        serie = insert(QStringLiteral("subprogramme"),
                       {{"progID", prog}, {"description", "Série"}, {"res", 0}, {"detail", -1}, {"wertungID", wertung},
                        {"schuesse", 5}, {"auswerten_alle", -1}});
        // Only three shots count here, yet all five enter the maximum. Taking three would make the
        // maximum 80 and the scale 50/80 = 0.625 instead of the expected 50/100 = 0.5.
        choix = insert(QStringLiteral("subprogramme"),
                       {{"progID", prog}, {"description", "Choix"}, {"res", 0}, {"detail", -1}, {"wertungID", wertung},
                        {"schuesse", 5}, {"auswerten_alle", 0}, {"auswerten_kriterien", -1},
                        {"kriterium_typ", "Meilleurs coups"}, {"kriterum_Schuss", 3}});
        ex = insert(QStringLiteral("uebungen"), {{"progID", prog}, {"description", "Tir d'essai"}, {"aktiv", -1}});
        g1 = insert(QStringLiteral("gewehr"), {{"description", "Fass 90 essai"}, {"kategorieID", kCatE}, {"faktor", 100}});
        // The factor is a percentage: Brunner's result is multiplied by 0.95, while the 100 of the
        // other weapon changes nothing.
        g2 = insert(QStringLiteral("gewehr"), {{"description", "Sport essai"}, {"kategorieID", kCatA}, {"faktor", 95}});
        // Crown, card and special-card limits; none for veterans with category E.
        limit(kCatE, kElite, 50, 45, 72);
        // The crown limit is also the scale for the result: 100/40 = 2.5 for the junior, against
        // 100/50 = 2 for the Elite shooters with the same weapon category.
        limit(kCatE, kJunior, 40, 35, 55);
        limit(kCatA, kElite, 80, 70, 90);
        sek = insert(QStringLiteral("sektion"), {{"description", "Tir Sportif Essai"}, {"verein", "01ZH0123"}});

        // The shooters cover different paths: Anna the plain case, Beat another weapon category
        // and factor, Carla the junior limits and a missing shot, Dario a category without limits,
        // Emil a passage without shots, and Zora no age category at all.
        anna = shooter("Aebi", "Anna", kElite, g1);
        beat = shooter("Brunner", "Beat", kElite, g2);
        carla = shooter("Caduff", "Carla", kJunior, g1);
        dario = shooter("Dubach", "Dario", kVeteran, g1);
        emil = shooter("Egger", "Emil", kElite, g1);
        nobody = shooter("Zaugg", "Zora", 0, g1); // no age category

        // An award needs both the wish and the limit. Beat's 73 is above the card limit of 70, but
        // he asks for the crown alone and gets no card.
        const Fields kranzKarte = {{"kranz", -1}, {"karte", -1}};
        shots(anna, ex, serie, g1, {9, 8, 10, 7, 9}, kranzKarte);
        shots(anna, ex, choix, g1, {10, 6, 9, 8, 7}, kranzKarte);
        shots(beat, ex, serie, g2, {10, 10, 9, 9, 8}, {{"kranz", -1}});
        shots(beat, ex, choix, g2, {9, 9, 9, 5}, {{"kranz", -1}});
        // Carla reaches the junior crown limit of 40 with her 60 points, but without the kranz
        // flag she receives the card and the special card only.
        const Fields karteBeide = {{"karte", -1}, {"beide", -1}};
        shots(carla, ex, serie, g1, {8, 8, 8, 8, 8}, karteBeide);
        // Two shots where three count: the third counted row is filled with 0, so the passage
        // gives 20.
        shots(carla, ex, choix, g1, {10, 10}, karteBeide);
        const Fields kranzFigur = {{"kranz", -1}, {"aFigur", -1}};
        shots(dario, ex, serie, g1, {7, 7, 7, 7, 7}, kranzFigur);
        shots(dario, ex, choix, g1, {8, 8, 8, 8, 8}, kranzFigur);
        shots(emil, ex, serie, g1, {10, 10, 10, 10, 10}, kranzFigur);
        // These shots still mark her as having shot, which makes six marked shooters in the end,
        // but without an age category she gets no result row and no rank, so those tables hold
        // five.
        shots(nobody, ex, serie, g1, {10, 10, 10, 10, 10});

        // One decimal place (stellen 1) gives the format 0.0 and rounds the total: 43.34375 stays
        // in resultat_auswertung and becomes 43.3 in rangierung. With streich 0 nothing is struck
        // off, so subTotal equals total and streichTotal is 0.
        ausw = insert(QStringLiteral("auswertung"),
                      {{"description", "Classement d'essai"}, {"report", 2}, {"schuetzen", "(Tous les tireurs)"},
                       {"streich", 0}, {"pro", 0}, {"stellen", 1}, {"divisor", 0}, {"kat", 0}, {"styp", "(Pas défini)"},
                       {"splatzausw", "(Toutes les places de tir)"}, {"alterID", 0}, {"alteridUnd", 0}});
        // Scaled to 50 points (factor 0.5), the crown limit as 100 %, the weapon factor applied.
        insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex}, {"hoch", -1}, {"punkte", 50},
                                                 {"setkranz", -1}, {"gewehr", -1}, {"auswkranz", -1},
                                                 {"namesumme", "Default"}});
    }

    // A pair of weapon category and age category without a row here is a valid state: the
    // evaluation then uses factor 1, grants no distinction and writes a line to the host.
    void limit(int kategorie, int alter, double kranz, double karte, int akarte)
    {
        insert(QStringLiteral("kranz"), {{"progID", prog}, {"kategorieID", kategorie}, {"alterID", alter},
                                         {"kranz", kranz}, {"karte", karte}, {"akarte", akarte}});
    }

    // Everyone shares the birth date, the sex and the section, so that differences in the results
    // come from the shots, the weapon and the age category.
    int shooter(const char* namen, const char* vorname, int alter, int gewehr)
    {
        return insert(QStringLiteral("schuetzen"), {{"namen", namen}, {"vorname", vorname}, {"alterskatid", alter},
                                                    {"gewehrID", gewehr}, {"sektionID", sek},
                                                    {"geb", QDate(1980, 5, 17)}, {"mann", -1}});
    }

    int prog = 0, serie = 0, choix = 0, ex = 0, g1 = 0, g2 = 0, sek = 0, ausw = 0;
    int anna = 0, beat = 0, carla = 0, dario = 0, emil = 0, nobody = 0;
};

} // namespace

TEST_F(FestivalTest, CountedRowsResultsAwardsAndRanks)
{
    ASSERT_TRUE(run(ausw));

    // Counted rows: every shot of "Série", the best three of "Choix", zero rows where shots lack.
    const struct {
        int user;
        int sub;
        std::vector<std::pair<int, double>> rows; // weapon, points (best first)
    } counted[] = {
        {anna, serie, {{g1, 10}, {g1, 9}, {g1, 9}, {g1, 8}, {g1, 7}}},
        {anna, choix, {{g1, 10}, {g1, 9}, {g1, 8}}},
        {beat, serie, {{g2, 10}, {g2, 10}, {g2, 9}, {g2, 9}, {g2, 8}}},
        {beat, choix, {{g2, 9}, {g2, 9}, {g2, 9}}},
        {carla, serie, {{g1, 8}, {g1, 8}, {g1, 8}, {g1, 8}, {g1, 8}}},
        {carla, choix, {{g1, 10}, {g1, 10}, {g1, 0}}},
        {dario, serie, {{g1, 7}, {g1, 7}, {g1, 7}, {g1, 7}, {g1, 7}}},
        {dario, choix, {{g1, 8}, {g1, 8}, {g1, 8}}},
        {emil, serie, {{g1, 10}, {g1, 10}, {g1, 10}, {g1, 10}, {g1, 10}}},
        {emil, choix, {{g1, 0}, {g1, 0}, {g1, 0}}},
    };
    for (const auto& c : counted) {
        // Sorted by points so that the rows can be compared by index; equal points need no further
        // order because each group uses a single weapon.
        const auto got = rows(QStringLiteral("SELECT gewehrID, punkte, zufall, uebungID FROM punkte_ausgewertet"
                                             " WHERE userID = ? AND subID = ? ORDER BY punkte DESC"),
                              {c.user, c.sub});
        // An assertion rather than an expectation, since the loop indexes both lists up to this
        // size.
        ASSERT_EQ(got.size(), c.rows.size()) << c.user << "/" << c.sub;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].at(0).toInt(), c.rows[i].first);
            EXPECT_EQ(got[i].at(1).toDouble(), c.rows[i].second);
            // Every row written by the run carries the same zufall, which is compared with
            // runZufall at the end of the test.
            EXPECT_EQ(got[i].at(2).toInt(), 1200);
            EXPECT_EQ(got[i].at(3).toInt(), ex);
        }
    }
    // Five shooters with 5 + 3 counted rows each; shooters with too few shots are filled up with
    // zeros and do not lower the count.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Count(*) FROM punkte_ausgewertet")).toInt(), 40);

    // resultat = counted sum; resultatber = resultat x 50/100 x 100/crown limit x weapon factor/100.
    const struct {
        // faktorkranz is 100 divided by the crown limit, so 80 gives 1.25. The ranks follow the
        // totals 75, 70, 50, 43.3 and 29.5, not the raw sums, where Brunner with 73 would lead.
        int user;
        int weapon;
        double resultat, faktorkranz, resultatber;
        const char* kategorie;
        double progewehr;
        bool kranz, karte, akarte;
        int rang;
        double total;
    } expected[] = {
        // 70 x 0.5 x 2: crown (70 >= 50) and card (70 >= 45) asked for and reached.
        {anna, g1, 70, 2, 70, "E", 100, true, true, false, 2, 70},
        // 73 x 0.5 x 1.25 x 0.95 = 43.34375, shown as 43.3; the crown limit 80 is not reached.
        {beat, g2, 73, 1.25, 43.34375, "A", 95, false, false, false, 4, 43.3},
        // 60 x 0.5 x 2.5: card (35) and special card (55) asked for and reached.
        {carla, g1, 60, 2.5, 75, "E", 100, false, true, true, 1, 75},
        // No limit for veterans with category E: factor 1, and no distinction even with all figures.
        {dario, g1, 59, 1, 29.5, "E", 100, false, false, false, 5, 29.5},
        // 50 x 0.5 x 2; all figures hit with the crown asked for: crown below the limit.
        {emil, g1, 50, 2, 50, "E", 100, true, false, false, 3, 50},
    };
    for (const auto& e : expected) {
        const auto r = conn->queryOne(
            QStringLiteral("SELECT resultat, faktorP, faktorkranz, resultatber, kategorie, progewehr, kranz, karte,"
                           " akarte, streich, zufall, uebungID FROM resultat_auswertung WHERE userID = ? AND gewehrID = ?"),
            {e.user, e.weapon});
        // The row is optional; without this stop a shooter with no result would lead to reading
        // from an empty one.
        ASSERT_TRUE(r) << e.user;
        EXPECT_EQ(r->at(0).toDouble(), e.resultat) << e.user;
        EXPECT_DOUBLE_EQ(r->at(1).toDouble(), 0.5) << e.user;
        EXPECT_DOUBLE_EQ(r->at(2).toDouble(), e.faktorkranz) << e.user;
        EXPECT_DOUBLE_EQ(r->at(3).toDouble(), e.resultatber) << e.user;
        EXPECT_EQ(r->at(4).toString(), QString::fromLatin1(e.kategorie)) << e.user;
        EXPECT_EQ(r->at(5).toDouble(), e.progewehr) << e.user;
        EXPECT_EQ(r->at(6).toInt(), e.kranz ? -1 : 0) << e.user;
        EXPECT_EQ(r->at(7).toInt(), e.karte ? -1 : 0) << e.user;
        EXPECT_EQ(r->at(8).toInt(), e.akarte ? -1 : 0) << e.user;
        EXPECT_EQ(r->at(9).toInt(), 0) << e.user;
        EXPECT_EQ(r->at(10).toInt(), 1200) << e.user;
        EXPECT_EQ(r->at(11).toInt(), ex) << e.user;

        // The profile has a single exercise, so the rounded result of that exercise is at the same
        // time the subtotal and the total.
        const auto g = conn->queryOne(
            QStringLiteral("SELECT rang, total, subTotal, streichTotal, resultat, zufall FROM rangierung WHERE UserID = ?"),
            {e.user});
        ASSERT_TRUE(g) << e.user;
        EXPECT_EQ(g->at(0).toInt(), e.rang) << e.user;
        EXPECT_DOUBLE_EQ(g->at(1).toDouble(), e.total) << e.user;
        EXPECT_DOUBLE_EQ(g->at(2).toDouble(), e.total) << e.user;
        EXPECT_DOUBLE_EQ(g->at(3).toDouble(), 0) << e.user;
        EXPECT_DOUBLE_EQ(g->at(4).toDouble(), e.total) << e.user;
        EXPECT_EQ(g->at(5).toInt(), 1200) << e.user;
    }
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Count(*) FROM resultat_auswertung")).toInt(), 5);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Count(*) FROM rangierung")).toInt(), 5);

    // The shooter without an age category is listed and left out; the missing limit is told.
    EXPECT_EQ(host.lines,
              QStringList({QStringLiteral("Tireur Zaugg Zora  Date de naissance  17.05.1980 Section: Tir Sportif Essai,"
                                          " ne peut être attribué à aucune catégorie d'âge!"),
                           QStringLiteral("Document Programme d'essai sans définition de couronne pour le tireur"
                                          " Dubach Dario, facteur couronne 1!")}));

    // The context as the profile gives it.
    EXPECT_EQ(ctx.sFormat, QStringLiteral("0.0"));
    EXPECT_EQ(ctx.auswSektion, -1);
    EXPECT_EQ(ctx.auswAnzahlUebungen, 1);
    EXPECT_EQ(ctx.auswDivisorWert, 1);
    EXPECT_EQ(ctx.auswUebungID, ex);
    EXPECT_EQ(ctx.auswFremdUebungID, -1);
    EXPECT_EQ(runZufall, 1200);
    EXPECT_TRUE(host.hourglass);
    EXPECT_EQ(host.pageShown, 1);
    // Every shooter with a result in the profile's exercise is marked as having shot.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Count(*) FROM schuetzen WHERE geschossen <> 0")).toInt(), 6);
}

TEST_F(FestivalTest, FailureMidRunLeavesEveryTableAsItWas)
{
    // A successful run comes first so that the tables hold rows. On empty tables a run that lost
    // the old content could not be told from one that restored it.
    ASSERT_TRUE(run(ausw));
    // Flattens the result tables, and the shooters and sections that a run may also touch, into
    // one list of texts, so a single comparison covers every value.
    auto snapshot = [this] {
        QStringList out;
        for (const char* table : {"punkte_ausgewertet", "resultat_auswertung", "rangierung", "schuetzen", "sektion"})
            for (const db::Row& r : rows(QStringLiteral("SELECT * FROM ") + QLatin1String(table)))
                for (const Value& v : r.values())
                    out << v.toString();
        return out;
    };
    const QStringList before = snapshot();

    // A second exercise makes the next run change every table before the ranking fails.
    const int ex2 = insert(QStringLiteral("uebungen"), {{"progID", prog}, {"description", "Tir 2"}});
    insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex2}, {"auswkranz", -1}});
    shots(beat, ex2, serie, g2, {10, 10, 10, 10, 10});
    // RAISE(ABORT) undoes the failing statement but leaves the surrounding transaction open in
    // SQLite. What the run has already changed in the other tables therefore has to be rolled back
    // by the run itself.
    conn->executeScript(QStringLiteral("CREATE TRIGGER injected BEFORE INSERT ON rangierung"
                                       " BEGIN SELECT RAISE(ABORT, 'panne simulée'); END;"));
    // Given beforehand, because the message box opens while run() is still executing.
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(run(ausw));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("panne simulée")));
    EXPECT_EQ(snapshot(), before);
    // A transaction left open or a flag left set would harm the next run: as long as
    // gEvaluationRunning is true, a further run is refused.
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_FALSE(gEvaluationRunning);
}

TEST_F(FestivalTest, NoProfileInTheTreeChangesNothing)
{
    host.nodes = 0;
    // One mark is set by hand so that the final count can tell the cases apart: 1 means untouched,
    // 0 would mean the marks were cleared, and 6 that the evaluation ran after all.
    conn->execute(QStringLiteral("UPDATE schuetzen SET geschossen = -1 WHERE UserID = ?"), {anna});
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(run(ausw));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Pas de profil d'évaluation disponible!")});
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Vantrel"));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Information);
    EXPECT_EQ(ui.beeps(), 1);
    // The refusal comes before the hourglass is switched on; after a completed run the fake host
    // still reports it as set.
    EXPECT_FALSE(host.hourglass);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Count(*) FROM schuetzen WHERE geschossen <> 0")).toInt(), 1);
}

TEST_F(FestivalTest, ProfileWithoutExercisesGivesEmptyTables)
{
    // Fills the tables first, so that the zeros below prove that the old rows and marks were
    // removed and not merely absent.
    ASSERT_TRUE(run(ausw));
    const int empty = insert(QStringLiteral("auswertung"), {{"description", "Vide"}, {"report", 2}, {"divisor", 1}});
    ASSERT_TRUE(run(empty));
    for (const char* table : {"punkte_ausgewertet", "resultat_auswertung", "rangierung"})
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Count(*) FROM ") + QLatin1String(table)).toInt(), 0) << table;
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Count(*) FROM schuetzen WHERE geschossen <> 0")).toInt(), 0);
    EXPECT_EQ(ctx.auswAnzahlUebungen, 0);
    // The profile stores a divisor of 1, but with no exercise to divide by the context ends up
    // with 0.
    EXPECT_EQ(ctx.auswDivisorWert, 0);
}

TEST_F(FestivalTest, SecondRunDuringPendingEventsIsRefused)
{
    // Serves two purposes: it lets the callback start the second run just once, and its value
    // afterwards shows that the callback was reached at all.
    bool inner = true;
    // Called while the engine handles pending events, the point at which a user could click again.
    // Calls outside an evaluation are ignored, because a run started there would be a regular one.
    ui.onProcessEvents([&] {
        if (!gEvaluationRunning || !inner)
            return;
        // Cleared before the nested call, so that event handling inside it cannot start yet
        // another run.
        inner = false;
        ui.answer(ui::Answer::OK);
        EXPECT_FALSE(run(ausw));
    });
    ASSERT_TRUE(run(ausw));
    EXPECT_FALSE(inner);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Une évaluation est déjà en cours!")});
    // The refused run must not disturb the outer one, which still delivers its five ranks.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Count(*) FROM rangierung")).toInt(), 5);
}

TEST_F(FestivalTest, ProgramWideEntryUsesTheCurrentProfile)
{
    // A second connection to the same database file, as this entry works with the application's
    // global connection instead of the fixture's conn.
    gConnection = std::make_shared<db::Connection>(path);
    // CreateRangierung is given no profile id; it picks up the current one from here, so this must
    // be set before the call.
    currentAuswID = ausw;
    EXPECT_TRUE(evaluation::CreateRangierung(*gConnection, 2, ctx, host));
    EXPECT_EQ(gConnection->scalar(QStringLiteral("SELECT rang FROM rangierung WHERE UserID = ?"), {carla}).toInt(), 1);
    // Clears the globals for the tests that follow. The checks above are expectations and not
    // assertions, so this line is reached even when one of them fails.
    resetAppState();
}

} // namespace enginetest
