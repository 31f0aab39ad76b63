// The competition report: its figures as pure functions, the cash summary of the usage-factor mode
// on a worked example, and the whole report written by the competition evaluation.
#include "../evaluation/EngineFixture.h"

#include "app/SettingsKeys.h"
#include "evaluation/competition/CompetitionState.h"
#include "evaluation/competition/Settlement.h"
#include "platform/settings/Settings.h"
#include "reports/WriteWettkampfbericht.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace reports {

namespace {

using testenv::U;

// Whether `lines` holds `block` as consecutive lines.
bool holds(const QStringList& lines, const QStringList& block)
{
    // A block longer than the lines gives the loop no turn, so the answer is false. An empty block
    // matches at the first turn, so callers should pass at least one line.
    for (qsizetype i = 0; i + block.size() <= lines.size(); ++i)
        if (lines.mid(i, block.size()) == block)
            return true;
    return false;
}

// Builds the five consecutive lines of one summary row, to be looked up with holds(). The text
// cell is element 1, which the `wide` helpers below replace to get the same row with a fixed
// column width. The currency cell is a parameter because amounts shown for information open their
// bracket there, as "(Fr.".
QStringList summaryLine(const QString& text, const QString& amount, const QString& fr = QStringLiteral("Fr."))
{
    return {QStringLiteral("<tr class=\"Normal\">"), QStringLiteral("<td>") + text + QStringLiteral("</td>"),
            QStringLiteral("<td width=\"50\">") + fr + QStringLiteral("</td>"),
            QStringLiteral("<td width=\"100\"><div align=\"right\">") + amount + QStringLiteral("</div></td>"),
            QStringLiteral("</tr>")};
}

class CompetitionReport : public enginetest::EngineTest {};

} // namespace

// A shooter's awards go as a whole to one side: all to `simple` while he stays under the
// threshold, all to `triple` once he reaches it.
TEST(CompetitionFigures, AwardsAreCountedNotShooters)
{
    struct Case {
        std::vector<qint64> perShooter;
        qint64 threshold;
        qint64 simple, triple;
    };
    // First case at threshold 3: the shooter with 2 stays below it and gives simple 2, those with
    // 3 and 5 reach it and give triple 3 + 5 = 8. In the second case 1, 1 and 2 all stay below, so
    // 4 simple awards although there are more than 3 together: the threshold is held against each
    // shooter, not against the sum.
    const Case cases[] = {
        {{2, 3, 5}, 3, 2, 8},
        {{1, 1, 2}, 3, 4, 0},
        {{0, 4}, 3, 0, 4},
        {{1, 2}, 1, 0, 3}, // at 1 every award is triple
        {{}, 3, 0, 0},
    };
    for (const Case& c : cases) {
        const AwardFigure f = awardFigure(c.perShooter, c.threshold);
        EXPECT_EQ(f.simple, c.simple);
        EXPECT_EQ(f.triple, c.triple);
    }
}

// 1 of 32 is 3.125 %, which a double holds exactly, so a formatter that rounds ties to even would
// print 3.12 and not 3.13. A share of nothing is 0.00, without a division by zero.
TEST(CompetitionFigures, SharesRoundAHalfUp)
{
    EXPECT_EQ(shareText(3, 8), QStringLiteral("37.50"));
    EXPECT_EQ(shareText(1, 32), QStringLiteral("3.13"));
    EXPECT_EQ(shareText(2, 3), QStringLiteral("66.67"));
    EXPECT_EQ(shareText(0, 0), QStringLiteral("0.00"));
}

// Usage 50 %, 200.00 of stakes in one row, sponsors 100.00, ammunition 30.00: the stake row shows
// 100.00, the ammunition its share of 15.00 and the sub-total 185.00, what the settlement makes
// available; a linked evaluation's positive rest is a subsidy, a negative rest of this one the
// organiser's.
TEST_F(CompetitionReport, FactorSummary)
{
    // Evaluation 2 names evaluation 1 in wettlink, and its rest of 12.5 is what comes out as the
    // line "Subvention Dons". Evaluation 1 is given a payment of 217.5 and a rest of -20 directly,
    // as if a settlement had stored them.
    for (const char* sql : {
             "INSERT INTO auswertung (auswID, description, report) VALUES (1, 'Cible Art', 2), (2, 'Dons', 2)",
             "INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double de base', 20)",
             "INSERT INTO wettkampf (wettkampfID, description) VALUES (1, 'Fête')",
             "INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, doppelID, sponsor, anwendf, proanw, prorang, "
             "kostenmun, ausbezahlt, restbetrag, wettlink) VALUES (1, 1, 1, 1, 100, -1, 50, 75, 30, 217.5, -20, 0), "
             "(2, 1, 2, 1, 0, -1, 100, 75, 0, 0, 12.5, 1)",
         })
        conn->execute(QString::fromUtf8(sql));
    // Amounts in this list are whole cents: a stake of 20.00, 10 participants, 200.00 in all and
    // 170.00 once the 30.00 of ammunition are off. No shooter is stored in the database here, so
    // the 10 in the printed row can only come from this entry.
    gDoppelgeldListe.push_back({1, 0, 2000, 10, 20000, 17000});
    gDoppelgeldListe.push_back({1, 3, 1500, 0, 0, 0}); // no participants: no row
    ReportFile f(QStringLiteral("unused.html"));
    WriteWettkampfAbrechnung(*conn, f, 1, 1);
    const QStringList& l = f.content();
    EXPECT_TRUE(holds(l, {QStringLiteral("<td class=\"NormalFett\" colspan=\"3\">Cible Art</td>")}));
    EXPECT_TRUE(holds(l, summaryLine(U("10 Double de base  &agrave; Fr. 20.00 (Donner 50.00 %)"), QStringLiteral("100.00"))));
    EXPECT_TRUE(holds(l, summaryLine(QStringLiteral("Subvention Dons"), QStringLiteral("12.50"))));
    EXPECT_TRUE(holds(l, summaryLine(QStringLiteral("Contributions des sponsors"), QStringLiteral("100.00"))));
    EXPECT_TRUE(holds(l, summaryLine(U("Déduction des munitions Fr. 30.00 (Donner 50.00 %)"), QStringLiteral("15.00"))));
    // 100.00 of stakes + 12.50 of subsidy + 100.00 of sponsors - 15.00 of ammunition = 197.50.
    // That is the 185.00 of this evaluation alone plus the linked rest, and it equals the stored
    // payment and rest, 217.50 - 20.00.
    EXPECT_TRUE(holds(l, summaryLine(U("Total intermédiaire: distribution à au moins 75 % des classés"),
                                     QStringLiteral("197.50"))));
    // The amount paid stands in bold cells, so summaryLine() cannot describe it and the two cells
    // are looked up by themselves.
    EXPECT_TRUE(holds(l, {QStringLiteral("<td width=\"50\" class=\"NormalFett\">Fr.</td>"),
                          QStringLiteral("<td width=\"100\" class=\"NormalFett\"><div align=\"right\">217.50</div></td>")}));
    // The stored rest is -20, and the line shows it without its sign as what the organiser adds:
    // 197.50 + 20.00 = 217.50.
    EXPECT_TRUE(holds(l, summaryLine(QStringLiteral("Subside de l'organisateur"), QStringLiteral("20.00"))));
    // Each stake row carries one "&agrave;", so a single hit shows that the entry without
    // participants printed nothing.
    EXPECT_EQ(l.filter(QStringLiteral("&agrave;")).size(), 1);

    // A missing stake type is an error naming the evaluation, not half a summary.
    conn->execute(QStringLiteral("DELETE FROM doppel"));
    // A second report file keeps the lines of the successful run out of the check below, which
    // needs to see that nothing at all was written before the error was thrown.
    ReportFile g(QStringLiteral("unused.html"));
    try {
        WriteWettkampfAbrechnung(*conn, g, 1, 1);
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), U("Évaluation de concours n° 1 (Cible Art): le double paiement n'existe pas!"));
    }
    EXPECT_TRUE(g.content().isEmpty());
}

namespace {

// Work tables as a run leaves them, written directly: one exercise (2 trial shots, passages of 5
// and of 10 result shots) shot by four shooters with one ammunition, and a fifth with 0 only; crowns
// per shooter 2, 3 and 5 in a counting evaluation, 5 more in one that does not count. Competition 1
// (threshold 3) and competition 2, "Tir: 2008/Fête" (threshold 2), hold the same rows.
class CompetitionStatistics : public CompetitionReport {
protected:
    // The base class must be set up first, since conn is used right below. The storage directory
    // is set to a fresh one before any report is written, because report() reads the files back
    // from under `base` and the last check of the test lists the whole directory.
    void SetUp() override
    {
        CompetitionReport::SetUp();
        base = testenv::freshDir(QStringLiteral("base"));
        settings::set(setting::Ablageverzeichnis, base);
        db::Transaction tx(*conn);
        const int prog = insert(QStringLiteral("programme"), {{"description", "Art"}, {"probe", 2}});
        // The two passages keep their shots in different columns: 5 in schuesse for the ordinary
        // one, 10 in resschuesse for the one with res set. With the 2 trial shots a shooter fires
        // 2 + 5 + 10 = 17 shots.
        insert(QStringLiteral("subprogramme"), {{"progID", prog}, {"res", 0}, {"schuesse", 5}});
        insert(QStringLiteral("subprogramme"), {{"progID", prog}, {"res", -1}, {"resschuesse", 10}, {"schuesse", 0}});
        const int ex = insert(QStringLiteral("uebungen"), {{"progID", prog}, {"description", "Cible Art"}});
        const int mun = insert(QStringLiteral("munition"), {{"description", "GP 11"}, {"kaliber", 7.5}});
        const int weapon = insert(QStringLiteral("gewehr"), {{"description", "Fass 90"}, {"munID", mun}, {"kategorieID", 1}});
        const int s1 = insert(QStringLiteral("sektion"), {{"description", "Aarau"}});
        const int s2 = insert(QStringLiteral("sektion"), {{"description", "Hors"}, {"ak", -1}});
        const int s3 = insert(QStringLiteral("sektion"), {{"description", "Zoug"}});
        // Section by shooter, in the order of `users`: the first, second and fourth belong to s1,
        // the third to s2, which has ak set, and the fifth, who only has a result of 0, is the
        // only one in s3.
        const int sections[] = {s1, s1, s2, s1, s3};
        std::vector<int> users;
        for (int s : sections)
            users.push_back(insert(QStringLiteral("schuetzen"), {{"namen", "T"}, {"vorname", "T"}, {"sektionID", s}}));
        insert(QStringLiteral("punkte"), {{"userID", users[0]}, {"uebungID", ex}, {"gewehrID", weapon}, {"punkte", 9}});
        const int ausw = insert(QStringLiteral("auswertung"), {{"description", "Art"}, {"report", 2}});
        insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex}});
        conn->execute(QString::fromUtf8("INSERT INTO wettkampf (wettkampfID, description, AuszeichnungMehrfach) VALUES "
                                        "(1, 'Fête', 3), (2, 'Tir: 2008/Fête', 2)"));
        // All three evaluations share one auswertung and so one exercise; they differ in their
        // competition and in zaehlen. Flags are stored as -1 for true and 0 for false throughout
        // these tables.
        const struct {
            int subwettID, wettkampfID;
            bool zaehlen;
        } evaluations[] = {{10, 1, true}, {11, 1, false}, {20, 2, true}};
        for (const auto& e : evaluations)
            insert(QStringLiteral("subwettkampf"), {{"subwettID", e.subwettID}, {"wettkampfid", e.wettkampfID}, {"auswID", ausw},
                                                    {"zaehlen", e.zaehlen ? -1 : 0}, {"abrplot", 0}, {"plotten", 0}});
        const auto row = [&](int sub, int user, double resultat, bool kranz) {
            insert(QStringLiteral("resultat_bschiessen"), {{"subWettID", sub}, {"userID", user}, {"uebungID", ex},
                                                           {"gewehrID", weapon}, {"resultat", resultat}, {"kranz", kranz ? -1 : 0}});
        };
        // The same rows go into evaluations 10 and 20, so that the two competitions can differ
        // only by their threshold and by evaluation 11.
        for (int sub : {10, 20}) {
            const int crowns[] = {2, 3, 5, 0};
            // One row is written for each shooter in any case, with a crown if he has any, and the
            // inner loop adds one row for each further crown. The counts 2, 3, 5 and 0 thus give
            // 2, 3, 5 and 1 rows, and the fourth shooter still has a result without a crown.
            for (int i = 0; i < 4; ++i) {
                row(sub, users[size_t(i)], 80, crowns[i] > 0);
                for (int k = 1; k < crowns[i]; ++k)
                    row(sub, users[size_t(i)], 80, true);
            }
            // A result of 0 must not make the fifth shooter count: the report is expected to find
            // 4 shooters, not 5.
            row(sub, users[4], 0, false);
        }
        // The fourth shooter has no crown in evaluation 10, only these five in evaluation 11. If
        // they were counted, he would reach the threshold of 3 and the triple figure would be 13
        // instead of 8.
        for (int k = 0; k < 5; ++k)
            row(11, users[3], 80, true);
        tx.commit();
    }
    // Writes the report of a competition and reads it back from disk as lines. The file is decoded
    // as Latin-1 and split at CRLF, so a change of encoding or line ends in the writer breaks
    // every comparison. The open check cannot be an ASSERT in a function that returns a value; if
    // it fails, the lines come back empty and the lookups fail too.
    QStringList report(qint64 competition, const QString& file)
    {
        WriteWettkampfbericht(*conn, ctx, competition);
        QFile f(base + QStringLiteral("/Vantrel Ablage/Reports/") + file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    }
    // The lines of one row in the table of figures: a label and a right-aligned value, without the
    // currency cell that summaryLine() has.
    static QStringList figure(const QString& label, const QString& value)
    {
        return {QStringLiteral("<tr class=\"Normal\">"), QStringLiteral("<td width=\"200\">") + label + QStringLiteral("</td>"),
                QStringLiteral("<td width=\"90\"><div align=\"right\">") + value + QStringLiteral("</div></td>"),
                QStringLiteral("</tr>")};
    }
    QString base;
};

} // namespace

TEST_F(CompetitionStatistics, FiguresPerCompetition)
{
    // The ammunition figure is 4 shooters × 17 shots = 68. It goes by shooter and not by result
    // row, since the four have 11 rows above 0 in evaluation 10. The crowns split at threshold 3
    // into 2 simple and 3 + 5 = 8 triple, together the 10 distinctions.
    const QStringList one = report(1, U("Fête.html"));
    const struct {
        const char* label;
        const char* value;
    } figures[] = {
        {"Total de tireurs", "4"},        {"Total de sections", "2"},     {"Nombre de coups: Cible Art", "4"},
        {"GP 11 7.5 mm", "68"},           {"Fass 90", "4"},               {"Couronnes simple", "2"},
        {"Couronne triple", "8"},         {"Carte simple", "0"},          {"Total des distinctions", "10"},
        {"Distinctions Cible Art", "100.00 %"}, // the evaluation that does not count still awards
    };
    for (const auto& f : figures)
        EXPECT_TRUE(holds(one, figure(U(f.label), U(f.value)))) << f.label;
    // Nothing to print: both headings with their blank rows, nothing under them.
    EXPECT_TRUE(holds(one, {U("<td class=\"GrossFett\">Distribution des prix en esp\u00e8ces</td>"), QStringLiteral("</tr>"),
                            QStringLiteral("<tr>"), QStringLiteral("<td>&nbsp;</td>"), QStringLiteral("</tr>"),
                            QStringLiteral("<tr>"), QStringLiteral("<td>&nbsp;</td>"), QStringLiteral("</tr>"),
                            QStringLiteral("<tr>"), QStringLiteral("<td class=\"GrossFett\">Classements</td>")}));

    // The second competition counts with its own threshold of 2, under its cleaned name; a second
    // report replaces the first.
    report(2, U("Tir2008Fête.html"));
    // At threshold 2 the shooter with 2 crowns reaches it as well, so all of 2 + 3 + 5 = 10 are
    // triple and none is simple. The colon, the space and the slash of the description are gone
    // from the file name.
    const QStringList two = report(2, U("Tir2008Fête.html"));
    EXPECT_TRUE(holds(two, figure(QStringLiteral("Couronnes simple"), QStringLiteral("0"))));
    EXPECT_TRUE(holds(two, figure(QStringLiteral("Couronne triple"), QStringLiteral("10"))));
    // Three reports were written but only two files are there, which shows that the repeated one
    // took the place of the first. entryList() sorts by name by default, so the order of the two
    // is fixed.
    EXPECT_EQ(QDir(base + QStringLiteral("/Vantrel Ablage/Reports")).entryList(QDir::Files),
              (QStringList{U("Fête.html"), U("Tir2008Fête.html")}));
}

// The individual ranking: names escaped and cut, the prize from the rank or from the result by the
// kind of table, a result whose weapon is gone left out as the ranking leaves it out, the row limit.
TEST_F(CompetitionReport, IndividualRanking)
{
    const int ex = insert(QStringLiteral("uebungen"), {{"description", "Cible"}, {"Datum", QDate(2025, 6, 7)}});
    const int weapon = insert(QStringLiteral("gewehr"), {{"description", "Fass"}, {"kategorieID", 1}});
    // Neither the evaluation nor the ranking is tied to a competition here: the rows below use 10
    // as their subWettID, and the writer is given that number and the auswertung separately.
    const int ausw = insert(QStringLiteral("auswertung"), {{"description", "Individuel"}, {"report", 2}, {"stellen", 0}});
    insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex}});
    const int a = insert(QStringLiteral("schuetzen"), {{"namen", U("Müller")}, {"vorname", "& <Fils>"}, {"geb", QDate(1970, 1, 2)}});
    const int b = insert(QStringLiteral("schuetzen"), {{"namen", "Zaugg"}, {"vorname", "Rudolf-Alexander"}});
    // The payouts differ on purpose from those of the results below: Müller has 40 by rank and 7
    // by result, so the printed prize tells which of the two tables was read.
    conn->execute(QStringLiteral("INSERT INTO rangierung_bschiessen (subWettID, UserID, rang, resultat, auszahlung) VALUES "
                                 "(10, ?, 1, 95, 40), (10, ?, 2, 90, 0)"),
                  {a, b});
    // The third result belongs to Müller too, but its weapon 999 is not among those inserted.
    // Joined without regard to the weapon, it would give him a second line.
    conn->execute(QStringLiteral("INSERT INTO resultat_bschiessen (subWettID, userID, uebungID, gewehrID, resultat, kranz, "
                                 "auszahlung) VALUES (10, ?, ?, ?, 95, -1, 7), (10, ?, ?, ?, 90, 0, NULL), "
                                 "(10, ?, ?, 999, 45, 0, 5)"),
                  {a, ex, weapon, b, ex, weapon, a, ex});
    // Only the shooters' rows have a background colour on the row itself, so this filter leaves
    // out the headings and the closing rows.
    const auto shooterRows = [](const QStringList& l) { return l.filter(QStringLiteral("<tr bgcolor=")); };
    const QString prizeCell = QStringLiteral("<td width=\"80\" class=\"Normal\"><div align=\"right\">%1</div></td>");

    // No row limit and all options off: everyone ranked is listed and the prize is taken from the
    // ranking.
    ReportFile byRank(QStringLiteral("x.html"));
    WriteWettkampfEinzelrangliste(*conn, byRank, 10, ausw, std::nullopt, {});
    const QStringList& l = byRank.content();
    EXPECT_TRUE(holds(l, {QStringLiteral("<td colspan=\"10\">Cible 07.06.2025&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                                         "&nbsp;&nbsp Section(s): (Tous)&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                                         "&nbsp;&nbsp;Individuel</td>")}));
    // The background alternates from row to row and starts with white, so two entries also mean
    // exactly two shooters.
    EXPECT_EQ(shooterRows(l), (QStringList{QStringLiteral("<tr bgcolor=\"#FFFFFF\">"), QStringLiteral("<tr bgcolor=\"#EFEDED\">")}));
    // The name is cut before it is escaped. "Müller & <Fils>" has 15 characters and stays whole
    // under the limit of 18; its escaped form has 25 and would be cut, perhaps in the middle of an
    // entity.
    EXPECT_TRUE(holds(l, {QStringLiteral("<td width=\"40\" class=\"Normal\">1</td>"),
                          U("<td width=\"120\" class=\"Normal\">Müller &amp; &lt;Fils&gt;</td>"),
                          QStringLiteral("<td width=\"50\" class=\"Normal\"><div align=\"center\">95</div></td>"),
                          QStringLiteral("<td width=\"40\" class=\"Normal\"><div align=\"center\">1970</div></td>")}));
    // The mark stands in a cell of its own beside the result and comes from the kranz flag, which
    // only Müller's 95 has set.
    EXPECT_TRUE(holds(l, {QStringLiteral("<td width=\"50\" class=\"Normal\"><div align=\"center\"> CO</div></td>")}));
    EXPECT_TRUE(holds(l, {prizeCell.arg(QStringLiteral("40.00"))}));
    // Müller's result under a weapon that is gone is not listed a second time; Zaugg's name is cut
    // at 18, without prize.
    EXPECT_EQ(l.filter(U("Müller")).size(), 1);
    // "Zaugg Rudolf-Alexa" is 18 characters long; the three dots come on top of the limit.
    EXPECT_TRUE(holds(l, {QStringLiteral("<td width=\"120\" class=\"Normal\">Zaugg Rudolf-Alexa...</td>")}));
    // Zaugg's payout in the ranking is 0, which is printed as a blank cell and not as 0.00.
    EXPECT_TRUE(holds(l, {prizeCell.arg(QStringLiteral("&nbsp;"))}));

    // With the first option set the prize comes from the result, 7.00 instead of 40.00. The limit
    // of 1 leaves only the first rank.
    ReportFile byResult(QStringLiteral("x.html"));
    WriteWettkampfEinzelrangliste(*conn, byResult, 10, ausw, 1, {true, false, false, false});
    EXPECT_EQ(shooterRows(byResult.content()).size(), 1);
    EXPECT_TRUE(holds(byResult.content(), {prizeCell.arg(QStringLiteral("7.00"))}));

    // A limit of 0 is a real limit and differs from std::nullopt: no shooter is listed, but the
    // table is still closed properly.
    ReportFile none(QStringLiteral("x.html"));
    WriteWettkampfEinzelrangliste(*conn, none, 10, ausw, 0, {});
    EXPECT_TRUE(shooterRows(none.content()).isEmpty());
    EXPECT_TRUE(holds(none.content(), {QStringLiteral("<td colspan=\"10\">&nbsp;</td>"), QStringLiteral("</tr>"),
                                       QStringLiteral("</table>")}));
}

// The rows are joined and ordered in memory only for whole-number ranks and ids; a rank of another
// kind leaves them to the database, in the same order the database gives.
TEST_F(CompetitionReport, AnIndividualRankNotAWholeNumberIsOrderedByTheDatabase)
{
    const int ex = insert(QStringLiteral("uebungen"), {{"description", "Cible"}, {"Datum", QDate(2025, 6, 7)}});
    const int ausw = insert(QStringLiteral("auswertung"), {{"description", "Individuel"}, {"report", 2}, {"stellen", 0}});
    insert(QStringLiteral("subauswertung"), {{"auswID", ausw}, {"uebungID", ex}});
    const int a = insert(QStringLiteral("schuetzen"), {{"namen", "Aebi"}, {"vorname", "Anna"}});
    const int b = insert(QStringLiteral("schuetzen"), {{"namen", "Blaser"}, {"vorname", "Beat"}});
    const int weapon = insert(QStringLiteral("gewehr"), {{"description", "Fass"}, {"kategorieID", 1}});
    // The ranks start as whole numbers, so the first call of names() takes the path in memory; the
    // update further down turns the second call over to the database.
    conn->execute(QStringLiteral("INSERT INTO rangierung_bschiessen (subWettID, UserID, rang, resultat) VALUES "
                                 "(10, ?, 1, 95), (10, ?, 2, 90)"),
                  {a, b});
    // The third result has no shooter at all. It must appear in neither of the two orders, which
    // the complete lists compared below make sure of.
    conn->execute(QStringLiteral("INSERT INTO resultat_bschiessen (subWettID, userID, uebungID, gewehrID, resultat) VALUES "
                                 "(10, ?, ?, ?, 95), (10, ?, ?, ?, 90), (10, NULL, ?, ?, 80)"),
                  {a, ex, weapon, b, ex, weapon, ex, weapon});
    // Writes the ranking anew at each call, so it sees the ranks as they are at that moment. The
    // filter also catches the column heading "Tireur", which has the same width and class, and so
    // both expected lists begin with it.
    const auto names = [&] {
        ReportFile f(QStringLiteral("x.html"));
        WriteWettkampfEinzelrangliste(*conn, f, 10, ausw, std::nullopt, {});
        return f.content().filter(QStringLiteral("<td width=\"120\" class=\"Normal\">"));
    };
    const QString aebi = QStringLiteral("<td width=\"120\" class=\"Normal\">Aebi Anna</td>");
    const QString blaser = QStringLiteral("<td width=\"120\" class=\"Normal\">Blaser Beat</td>");
    const QString head = QStringLiteral("<td width=\"120\" class=\"Normal\">Tireur</td>");
    EXPECT_EQ(names(), (QStringList{head, aebi, blaser}));
    // 0.5 comes before Aebi's 1, so the order must turn round; the rows themselves stay the same.
    conn->execute(QStringLiteral("UPDATE rangierung_bschiessen SET rang = 0.5 WHERE UserID = ?"), {b});
    EXPECT_EQ(names(), (QStringList{head, blaser, aebi}));
}

// The minimum-payment summary with stakes per age category: each row's stake, its net stake per
// participant and its share; the ammunition shown, not deducted; no point table for special cards.
TEST_F(CompetitionReport, MinimumSummaryByAgeWithSpecialCards)
{
    for (const char* sql : {
             "INSERT INTO auswertung (auswID, description, report) VALUES (1, 'Carte', 2)",
             "INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double payant', 15)",
             "INSERT INTO bargaben (bargabenID, description, akarte) VALUES (1, 'Cartes', -1)",
             "INSERT INTO wettkampf (wettkampfID, description) VALUES (1, 'Fête')",
             "INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, doppelID, bargabenid, sponsor, anwendf, proanw, "
             "prodoppel, kostenmun, ausbezahlt, restbetrag) VALUES (30, 1, 1, 1, 1, 0, 0, 0, 50, 20, 60, 20)",
         })
        conn->execute(QString::fromUtf8(sql));
    // Age category 3: 10 stakes of 12.00 are 120.00, net 110.00, so 11.00 a participant and at 50
    // % a share of 55.00. Category 5: net 50.00 over 4 participants is 12.50 each and a share of
    // 25.00. Gross and net differ by 10.00 in each, together the 20.00 of ammunition.
    gDoppelgeldListe.push_back({30, 3, 1200, 10, 12000, 11000});
    gDoppelgeldListe.push_back({30, 4, 1500, 0, 0, 0});
    gDoppelgeldListe.push_back({30, 5, 1500, 4, 6000, 5000});
    ReportFile f(QStringLiteral("x.html"));
    WriteWettkampfAbrechnungPunkte(*conn, f, 30, 1);
    const QStringList& l = f.content();
    // The row of summaryLine() with the text cell at the width this summary uses.
    const auto wide = [](const QString& text, const QString& amount, const QString& fr = QStringLiteral("Fr.")) {
        QStringList line = summaryLine(text, amount, fr);
        line[1] = QStringLiteral("<td width=\"530\">") + text + QStringLiteral("</td>");
        return line;
    };
    EXPECT_TRUE(holds(l, wide(U("10 Double payant  &agrave; Fr. 12.00 = Fr. 11.00 * 50 %"), QStringLiteral("55.00"))));
    EXPECT_TRUE(holds(l, wide(U("4 Double payant  &agrave; Fr. 15.00 = Fr. 12.50 * 50 %"), QStringLiteral("25.00"))));
    // The brackets round the amount are split over two cells, "(Fr." and "20.00)". The net stakes
    // already have the ammunition taken off, so subtracting it here would count it twice.
    EXPECT_TRUE(holds(l, wide(U("Déduction des munitions"), QStringLiteral("20.00)"), QStringLiteral("(Fr."))));
    // 55.00 + 25.00 = 80.00, which is also the stored payment of 60 plus the rest of 20. As the
    // rest is positive, there is no line for the organiser.
    EXPECT_TRUE(holds(l, wide(U("Total intermédiaire: distribution à au moins"), QStringLiteral("80.00"))));
    // Two stake rows for three list entries: category 4 has no participants and prints none.
    EXPECT_EQ(l.filter(QStringLiteral("&agrave;")).size(), 2);
    EXPECT_TRUE(l.filter(QStringLiteral("Points")).isEmpty());
    EXPECT_TRUE(l.filter(QStringLiteral("organisateur")).isEmpty());
}

namespace {

// The amount lines of a cash summary: its text and its amount, "(Fr." lines left out (they are
// shown for information, not counted).
struct SummaryAmount {
    // The whole text cell with its tags, so look for a part of it and do not compare it for
    // equality.
    QString text;
    qint64 cents = 0;
};

std::vector<SummaryAmount> summaryAmounts(const QStringList& l)
{
    std::vector<SummaryAmount> out;
    const QString right = QStringLiteral("<div align=\"right\">");
    for (qsizetype i = 0; i + 3 < l.size(); ++i) {
        if (l[i] != QStringLiteral("<tr class=\"Normal\">") || !l[i + 3].contains(right) || l[i + 2].contains(u'('))
            continue;
        const qsizetype from = l[i + 3].indexOf(right) + right.size();
        const QString amount = l[i + 3].mid(from, l[i + 3].indexOf(QStringLiteral("</div>")) - from);
        // Amounts are compared as whole cents. The rounding is needed because a decimal such as
        // 5.01 has no exact double and may fall just beside 501 when multiplied by 100.
        out.push_back({l[i + 1], qRound64(amount.toDouble() * 100)});
    }
    return out;
}

// A competition settled by the settlement itself, then summed up on paper.
class SettledSummary : public CompetitionReport {
protected:
    void exec(const char* sql) { conn->execute(QString::fromUtf8(sql)); }
    // Gives evaluation `subWettID` n shooters with ranks 1 to n, each with one result of 80 in
    // exercise 1 with weapon 1. A shooter whose id exists already is left as he is, with his own
    // age category, so callers who need another category must pass other ids through `firstUser`.
    void rankShooters(qint64 subWettID, int n, int alterID = 0, int firstUser = 1)
    {
        for (int i = 0; i < n; ++i) {
            conn->execute(QStringLiteral("INSERT OR IGNORE INTO schuetzen (UserID, alterskatid) VALUES (?, ?)"),
                          {firstUser + i, alterID});
            conn->execute(QStringLiteral("INSERT INTO rangierung_bschiessen (UserID, resultat, rang, subWettID) "
                                         "VALUES (?, 80, ?, ?)"),
                          {firstUser + i, i + 1, subWettID});
            conn->execute(QStringLiteral("INSERT INTO resultat_bschiessen (subWettID, uebungID, userID, gewehrID, resultat) "
                                         "VALUES (?, 1, ?, 1, 80)"),
                          {subWettID, firstUser + i});
        }
    }
    // Settles competition 1 and writes the summary of its evaluation `subWettID`; checks that the
    // lines add up to the sub-total and the sub-total to what the settlement made available.
    QStringList settleAndSum(qint64 subWettID, bool factor)
    {
        enginetest::RecordingHost host;
        // The settlement has to run before the summary: it works out the stakes and stores the
        // payment and the rest that the summary prints. The tests above put these values in by
        // hand.
        const auto out = evaluation::competition::CreateWettkampfAbrechnung(*conn, host, 1);
        EXPECT_TRUE(out.settled) << out.error.toStdString() << host.lines.join(u'\n').toStdString();
        ReportFile f(QStringLiteral("unused.html"));
        if (factor)
            WriteWettkampfAbrechnung(*conn, f, subWettID, 1);
        else
            WriteWettkampfAbrechnungPunkte(*conn, f, subWettID, 1);
        const std::vector<SummaryAmount> amounts = summaryAmounts(f.content());
        qint64 sum = 0;
        std::optional<qint64> subTotal;
        // Adds up the lines as a reader would, with the ammunition as a deduction, and stops at
        // the sub-total so that a subsidy of the organiser below it is not added.
        for (const SummaryAmount& a : amounts) {
            if (a.text.contains(U("Total intermédiaire"))) {
                subTotal = a.cents;
                break;
            }
            sum += a.text.contains(QStringLiteral("munitions")) ? -a.cents : a.cents;
        }
        // Without a sub-total line the optional stays empty and equals no sum, so this check fails
        // then too.
        EXPECT_EQ(subTotal, sum) << "the lines do not add up";
        // What was available is what was paid plus what is left over. A negative rest fits in as
        // well: 217.50 paid with a rest of -20.00 means 197.50 were available.
        const db::Row stored = *conn->queryOne(
            QStringLiteral("SELECT restbetrag, ausbezahlt FROM subwettkampf WHERE subwettID = ?"), {subWettID});
        EXPECT_EQ(subTotal, qRound64((stored.at(0).toDouble() + stored.at(1).toDouble()) * 100))
            << "the sub-total is not what was available";
        return f.content();
    }
};

} // namespace

// Stakes 1000.00, ammunition 200.00 (50 results of 10 shots at 0.40), 60 %, sponsors 100.00: the
// settlement makes 580.00 available and pays it; the summary prints 600.00 of stakes, the
// ammunition's share of 120.00 and 580.00, with no subsidy of the organiser.
TEST_F(SettledSummary, AmmunitionComesOffBeforeThePercentage)
{
    // The update relies on weapon 1 being there already, the one rankShooters() gives to every
    // result; it ties the 0.40 a shot to the 50 results. The prize of 580 for the first rank uses
    // up the whole sum and leaves a rest of 0.
    for (const char* sql : {
             "INSERT INTO programme (progID, probe) VALUES (1, 0)",
             "INSERT INTO subprogramme (progID, res, schuesse) VALUES (1, 0, 10)",
             "INSERT INTO uebungen (uebungID, progID) VALUES (1, 1)",
             "INSERT INTO auswertung (auswID, description, report) VALUES (1, 'Cible Art', 2)",
             "INSERT INTO subauswertung (auswID, uebungID) VALUES (1, 1)",
             "INSERT INTO munition (munID, preis) VALUES (99, 0.4)",
             "UPDATE gewehr SET munID = 99 WHERE gewehrID = 1",
             "INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double', 20)",
             "INSERT INTO bargaben (bargabenID, description) VALUES (1, 'Rang')",
             "INSERT INTO subbargaben (bargabenID, kategorieID, rang, preisgeld) VALUES (1, 0, 1, 580)",
             "INSERT INTO wettkampf (wettkampfID, description) VALUES (1, 'Fête')",
             "INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, doppelID, munition, sponsor, anwendf, "
             "proanw, prorang, prodoppel, wettlink) VALUES (1, 1, 1, 1, 1, -1, 100, -1, 60, 75, 0, 0)",
         })
        exec(sql);
    rankShooters(1, 50);
    const QStringList l = settleAndSum(1, true);
    // 1000.00 × 60 % = 600.00 and 200.00 × 60 % = 120.00, so 600.00 - 120.00 + 100.00 = 580.00.
    // Taking the full ammunition off after the percentage would leave only 500.00.
    EXPECT_TRUE(holds(l, summaryLine(U("50 Double  &agrave; Fr. 20.00 (Donner 60.00 %)"), QStringLiteral("600.00"))));
    EXPECT_TRUE(holds(l, summaryLine(U("Déduction des munitions Fr. 200.00 (Donner 60.00 %)"), QStringLiteral("120.00"))));
    EXPECT_TRUE(holds(l, summaryLine(U("Total intermédiaire: distribution à au moins 75 % des classés"),
                                     QStringLiteral("580.00"))));
    EXPECT_TRUE(l.filter(QStringLiteral("organisateur")).isEmpty());
}

// Two stake lines of 10.01 at 50 %: the settlement rounds the 20.02 once to 10.01, and the two lines
// print 5.01 and 5.00 so that they add up to it.
TEST_F(SettledSummary, OneRoundingForAllStakeLines)
{
    // The stake type itself costs 0 and the amounts come from doppelgeld by age category. The
    // existing categories are deleted first so that ids 1 and 2 are free for these two.
    for (const char* sql : {
             "DELETE FROM altersstufen",
             "INSERT INTO altersstufen (alterID, description) VALUES (1, 'Juniors'), (2, 'Seniors')",
             "INSERT INTO auswertung (auswID, description, report) VALUES (1, 'Cible Art', 2)",
             "INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double', 0)",
             "INSERT INTO doppelgeld (doppelid, alterid, betrag) VALUES (1, 1, 10.01), (1, 2, 10.01)",
             "INSERT INTO bargaben (bargabenID, description) VALUES (1, 'Rang')",
             "INSERT INTO wettkampf (wettkampfID, description) VALUES (1, 'Fête')",
             "INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, doppelID, sponsor, anwendf, "
             "proanw, prorang, prodoppel, wettlink) VALUES (1, 1, 1, 1, 1, 0, -1, 50, 100, 0, 0)",
         })
        exec(sql);
    // One shooter in each category, with different ids: with the same id the second call would
    // leave the shooter in category 1.
    rankShooters(1, 1, 1, 1);
    rankShooters(1, 1, 2, 2);
    const QStringList l = settleAndSum(1, true);
    // Half of 10.01 is 5.005. Rounded line by line, both would print 5.01 and add up to 10.02, one
    // centime more than the settlement's 10.01, so the second line takes what remains. The two
    // lines have the same text, and only the amounts tell them apart.
    EXPECT_TRUE(holds(l, summaryLine(U("1 Double  &agrave; Fr. 10.01 (Donner 50.00 %)"), QStringLiteral("5.01"))));
    EXPECT_TRUE(holds(l, summaryLine(U("1 Double  &agrave; Fr. 10.01 (Donner 50.00 %)"), QStringLiteral("5.00"))));
    EXPECT_TRUE(holds(l, summaryLine(U("Total intermédiaire: distribution à au moins 100 % des classés"),
                                     QStringLiteral("10.01"))));
}

// A minimum-share evaluation (50 % of 1000.00) that receives a rest of 40.00: 540.00 available, a
// subsidy line for the rest, 520.00 paid and 20.00 left, so no subsidy of the organiser.
TEST_F(SettledSummary, AReceivedRestIsCountedInTheMinimumMode)
{
    // Evaluation 2 has 40 from its sponsor and no shooters, so it pays nothing and passes its
    // whole rest to evaluation 1 through wettlink. In evaluation 1 a result of 80 with weapon 1
    // earns 10.40, and 50 such results cost 520.00.
    for (const char* sql : {
             "INSERT INTO auswertung (auswID, description, report) VALUES (1, 'Individuel', 2), (2, 'Dons', 2)",
             "INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double', 20), (2, 'Rien', 0)",
             "INSERT INTO bargaben (bargabenID, description, punktweise) VALUES (1, 'Points', -1), (2, 'Rang', 0)",
             "INSERT INTO subpunktweise (punktwID, bargabenID, punkte, bis, gewehrID, preis) VALUES (1, 1, 80, 80, 1, 10.4)",
             "INSERT INTO wettkampf (wettkampfID, description) VALUES (1, 'Fête')",
             "INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, doppelID, sponsor, anwendf, proanw, "
             "prorang, prodoppel, wettlink) VALUES (1, 1, 1, 1, 1, 0, 0, 0, 0, 50, 0), (2, 1, 2, 2, 2, 40, -1, 100, 100, 0, 1)",
         })
        exec(sql);
    rankShooters(1, 50);
    const QStringList l = settleAndSum(1, false);
    const auto wide = [](const QString& text, const QString& amount) {
        QStringList line = summaryLine(text, amount);
        line[1] = QStringLiteral("<td width=\"530\">") + text + QStringLiteral("</td>");
        return line;
    };
    // Without ammunition the net stake equals the stake, 20.00, and 50 × 20.00 × 50 % = 500.00.
    // With the 40.00 received this makes 540.00.
    EXPECT_TRUE(holds(l, wide(U("50 Double  &agrave; Fr. 20.00 = Fr. 20.00 * 50 %"), QStringLiteral("500.00"))));
    EXPECT_TRUE(holds(l, wide(QStringLiteral("Subvention Dons"), QStringLiteral("40.00"))));
    EXPECT_TRUE(holds(l, wide(U("Total intermédiaire: distribution à au moins"), QStringLiteral("540.00"))));
    // The stored row confirms the figures apart from the printed page: a rest of 20 and 520 paid.
    // The rest is positive, which is why the organiser has no line.
    EXPECT_EQ(testenv::queryRows(path, QStringLiteral("SELECT restbetrag, ausbezahlt FROM subwettkampf WHERE subwettID = 1")),
              QStringList{"20|520"});
    EXPECT_TRUE(l.filter(QStringLiteral("organisateur")).isEmpty());
}

} // namespace reports
