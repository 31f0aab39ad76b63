// Shots of the scoring system carry tenths. Müller's five shots 9.3, 8.1, 8.0, 9.7 and 8.9 make
// 44.0, his crown limit, though added one by one they give 43.99999999999999: the ranking stores 44
// and every output judges 44, as it judges five whole shots that make 44.
#include "EvaluateFixture.h"

#include "entry/Auszeichnung.h"
#include "entry/EntryState.h"
#include "entry/Kontrollliste.h"
#include "exchange/ExcelExport.h"
#include "printing/PressText.h"

namespace {

// Puts five shots of one shooter into the database and asks six outputs whether they make 44 and
// earn crown and card. shots() overwrites the stored points, then outputs() runs the evaluation
// and turns each answer into a short line of text. The test compares these lines for whole and for
// decimal shots, which must read the same.
class DecimalShots : public EvaluateTest {
protected:
    // Müller's "Tir de section" (exercise 1, crown 44, card 42, both wished) in each output of the
    // profile of his section (type 2).
    QStringList outputs()
    {
        QStringList out;
        // The evaluation comes first, as the ranking row read below is its result. A failed run
        // returns one line of its own, which can't equal the expected text.
        if (!evaluate(QStringLiteral("Ausw2")))
            return {QStringLiteral("the run failed")};
        // SQLite compares the stored value itself, so 43.99999999999999 would give 0 here.
        const std::optional<db::Row> ranked = gConnection->queryOne(QStringLiteral(
            "SELECT resultat = 44, kranz, karte FROM resultat_auswertung WHERE userID = 1 AND uebungID = 1"));
        out << (ranked ? QStringLiteral("ranking %1 %2 %3")
                             .arg(ranked->at(0).toBool())
                             .arg(ranked->at(1).toBool())
                             .arg(ranked->at(2).toBool())
                       : QStringLiteral("ranking: no row"));
        for (const bool batch : {false, true}) {
            // The check reports through these globals; without the reset, the second pass could
            // show the crown and card of the first.
            gAnzKranz = 0;
            gAnzKarte = 0;
            gAuszeichnungResultat.clear();
            // The result is compared with 44 exactly, without a tolerance, so a sum left at
            // 43.99999999999999 turns the first digit to 0.
            const entry::AwardCheck check = entry::CheckAuszeichnung(*gConnection, 1, 1, batch);
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(batch ? QStringLiteral("batch card") : QStringLiteral("window"))
                       .arg(check.results.size() == 1 && check.results[0].resultat == 44)
                       .arg(gAnzKranz > 0)
                       .arg(gAnzKarte > 0);
        }
        entry::KranzKarteCheck check(*gConnection, entry::readControlList(*gConnection));
        const entry::KranzKarteCheck::Result listed = check.check(1, 1, 1);
        out << QStringLiteral("control list %1 %2").arg(listed.kranz).arg(listed.karte);
        // With crowns only, Müller's name appears in the text just when his crown was recognised;
        // no text at all counts as 0.
        printing::PressTextOptions crowns;
        crowns.Selection = printing::PressTextOptions::SelectionKind::CrownOnly;
        crowns.ExerciseID = 1;
        const std::optional<QString> press
            = printing::ComposePressText(*gConnection, {2, 2, QStringLiteral("Tir de section"), 0}, crowns);
        out << QStringLiteral("press text %1").arg(press && press->contains(QStringLiteral("Müller")));
        const std::optional<exchange::RankingSheet> sheet = exchange::rankingSheet(2);
        // Each row of Müller's adds a line, so a missing or doubled row also breaks the
        // comparison.
        for (const std::vector<db::Value>& row : exchange::rankingRows(*gConnection, *sheet))
            if (row.at(4).toString().startsWith(QStringLiteral("Müller")))
                out << QStringLiteral("Excel %1 %2").arg(row.at(15).toBool()).arg(row.at(16).toBool());
        return out;
    }
    // Positions count from 1. Only existing rows are updated, so each case needs as many shots as
    // the sheet has, or points of the previous case remain.
    void shots(std::initializer_list<double> points)
    {
        int pos = 0;
        for (double p : points)
            gConnection->execute(
                QStringLiteral("UPDATE punkte SET punkte = ? WHERE userID = 1 AND uebungID = 1 AND pos = ?"),
                {p, ++pos});
    }
};

} // namespace

TEST_F(DecimalShots, MakeTheResultTheirDecimalsWriteInEveryOutput)
{
    // The first digit of the ranking, window and batch card lines says that the result is 44; the
    // last two stand for crown and card.
    const QStringList crowned{"ranking 1 1 1",    "window 1 1 1", "batch card 1 1 1",
                              "control list 1 1", "press text 1", "Excel 1 1"};
    const struct {
        const char* what;
        std::initializer_list<double> shots;
    } cases[] = {
        {"five whole shots", {9, 9, 9, 9, 8}},
        {"five decimal shots", {9.3, 8.1, 8.0, 9.7, 8.9}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        shots(k.shots);
        EXPECT_EQ(outputs().join(u'|').toStdString(), crowned.join(u'|').toStdString());
    }
}
