// The competition report: its figures as pure functions, the cash summary of the usage-factor mode
// on the Part's own case, and the whole report written by the competition evaluation.
#include "../evaluation/EngineFixture.h"

#include "app/SettingsKeys.h"
#include "evaluation/competition/CompetitionState.h"
#include "platform/settings/Settings.h"
#include "reports/WriteWettkampfbericht.h"

#include <QFile>

using namespace reports;

namespace {

// Expected texts with accents or a degree sign are given as UTF-8 bytes and decoded here, so they
// compare as characters.
QString U(const char* s)
{
    return QString::fromUtf8(s);
}

// Whether `lines` holds `block` as consecutive lines.
bool holds(const QStringList& lines, const QStringList& block)
{
    // The bound keeps the window complete: a block longer than `lines` gives no turn of the loop
    // and so false, while an empty block matches at once.
    for (qsizetype i = 0; i + block.size() <= lines.size(); ++i)
        if (lines.mid(i, block.size()) == block)
            return true;
    return false;
}

// The five lines the report writes for one row of the summary. Looking for them as one block ties
// the amount to its text, so the same amount in another row cannot satisfy the check.
QStringList summaryLine(const QString& text, const QString& amount, const QString& fr = QStringLiteral("Fr."))
{
    return {QStringLiteral("<tr class=\"Normal\">"), QStringLiteral("<td>") + text + QStringLiteral("</td>"),
            QStringLiteral("<td width=\"50\">") + fr + QStringLiteral("</td>"),
            QStringLiteral("<td width=\"100\"><div align=\"right\">") + amount + QStringLiteral("</div></td>"),
            QStringLiteral("</tr>")};
}

class CompetitionReport : public enginetest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The list of stake money is global and outlives a test. It is emptied before the test and
        // again in TearDown, so rows pushed here reach no other test and none left earlier are
        // counted here.
        ResetDoppelgeldListe();
    }
    void TearDown() override
    {
        ResetDoppelgeldListe();
        EngineTest::TearDown();
    }
};

} // namespace

TEST(CompetitionFigures, AwardsAreCountedNotShooters)
{
    // Each shooter's count is compared with the threshold as a whole. A shooter at or above it
    // adds all their awards to `triple`, one below it adds them to `simple`. With {2, 3, 5} and
    // threshold 3, the 2 stays simple while 3 + 5 gives 8 triple. A shooter without awards adds
    // nothing, and an empty list gives 0 and 0.
    struct Case {
        std::vector<qint64> perShooter;
        qint64 threshold;
        qint64 simple, triple;
    };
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

TEST(CompetitionFigures, SharesRoundAHalfUp)
{
    // The arguments are a part and its whole, the result a percentage with two decimals. 1 of 32
    // is exactly 3.125 %, so this case tells rounding a half up (3.13) from rounding it to even
    // (3.12). A whole of 0 gives 0.00 instead of a division by zero.
    EXPECT_EQ(shareText(3, 8), QStringLiteral("37.50"));
    EXPECT_EQ(shareText(1, 32), QStringLiteral("3.13"));
    EXPECT_EQ(shareText(2, 3), QStringLiteral("66.67"));
    EXPECT_EQ(shareText(0, 0), QStringLiteral("0.00"));
}

// Usage 50 %, 200.00 of stakes in one row, sponsors 100.00, ammunition 30.00: the stake row shows
// 100.00 and the sub-total 170.00; a linked evaluation's positive rest is a subsidy, a negative
// rest of this one the organiser's.
TEST_F(CompetitionReport, FactorSummary)
{
    // Evaluation 1 is the one reported. Evaluation 2 belongs to the same competition and carries
    // wettlink 1 with a rest of 12.5, which is where the line "Subvention Dons" gets its name and
    // amount. The rest of -20 on evaluation 1 comes back as a positive 20.00 in the organiser's
    // line.
    for (const char* sql : {
             "INSERT INTO auswertung (auswID, description, report) VALUES (1, 'Cible Art', 2), (2, 'Dons', 2)",
             "INSERT INTO doppel (doppelID, typ, preis) VALUES (1, 'Double de base', 20)",
             "INSERT INTO wettkampf (wettkampfID, description) VALUES (1, 'Fête')",
             "INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, doppelID, sponsor, anwendf, proanw, prorang, "
             "kostenmun, ausbezahlt, restbetrag, wettlink) VALUES (1, 1, 1, 1, 100, -1, 50, 75, 30, 190, -20, 0), "
             "(2, 1, 2, 1, 0, -1, 100, 75, 0, 0, 12.5, 1)",
         })
        conn->execute(QString::fromUtf8(sql));
    // Amounts in this list are in hundredths: 2000 is the price of 20.00, and 10 participants make
    // 20000, or 200.00.
    gDoppelgeldListe.push_back({1, 0, 2000, 10, 20000, 17000});
    gDoppelgeldListe.push_back({1, 3, 1500, 0, 0, 0}); // no participants: no row
    ReportFile f(QStringLiteral("unused.html"));
    WriteWettkampfAbrechnung(*conn, f, 1, 1);
    // The lines are read from the object's own content, so the test needs no file to read back.
    const QStringList& l = f.content();
    EXPECT_TRUE(holds(l, {QStringLiteral("<td class=\"NormalFett\" colspan=\"3\">Cible Art</td>")}));
    // The usage factor applies to the stakes: 50 % of 200.00 leaves 100.00 in the row, while the
    // text still shows the full price and the participants.
    EXPECT_TRUE(holds(l, summaryLine(U("10 Double de base  &agrave; Fr. 20.00 (Donner 50.00 %)"), QStringLiteral("100.00"))));
    EXPECT_TRUE(holds(l, summaryLine(QStringLiteral("Subvention Dons"), QStringLiteral("12.50"))));
    EXPECT_TRUE(holds(l, summaryLine(QStringLiteral("Contributions des sponsors"), QStringLiteral("100.00"))));
    EXPECT_TRUE(holds(l, summaryLine(U("Déduction des munitions"), QStringLiteral("30.00"))));
    // 100.00 of stakes, 12.50 of subsidy and 100.00 from sponsors, less 30.00 for ammunition, make
    // 182.50. The 75 in the text is the prorang value of the row.
    EXPECT_TRUE(holds(l, summaryLine(U("Total intermédiaire: distribution à au moins 75 % des classés"),
                                     QStringLiteral("182.50"))));
    // The amount paid out stands in bold cells, so summaryLine, which builds plain ones, does not
    // fit and the two cells are compared directly.
    EXPECT_TRUE(holds(l, {QStringLiteral("<td width=\"50\" class=\"NormalFett\">Fr.</td>"),
                          QStringLiteral("<td width=\"100\" class=\"NormalFett\"><div align=\"right\">190.00</div></td>")}));
    EXPECT_TRUE(holds(l, summaryLine(QStringLiteral("Subside de l'organisateur"), QStringLiteral("20.00"))));
    // The entity stands in a stake row between count and price, so a single hit shows that the
    // entry without participants wrote no row. The sub-total's text has a plain à and is not
    // counted.
    EXPECT_EQ(l.filter(QStringLiteral("&agrave;")).size(), 1);

    // A missing stake type is an error naming the evaluation, not half a summary.
    conn->execute(QStringLiteral("DELETE FROM doppel"));
    // A fresh report, because `f` already holds lines and the check for emptiness at the end would
    // mean nothing on it.
    ReportFile g(QStringLiteral("unused.html"));
    try {
        WriteWettkampfAbrechnung(*conn, g, 1, 1);
        // Without this a call that throws nothing would skip the handler and the test would pass.
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), U("Évaluation de concours n° 1 (Cible Art): le double paiement n'existe pas!"));
    }
    // The stake type has to be looked up before the first line is written, otherwise the heading
    // would already stand here.
    EXPECT_TRUE(g.content().isEmpty());
}
