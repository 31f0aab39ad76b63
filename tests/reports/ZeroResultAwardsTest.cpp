// A result of 0 earns no distinction: not in the ranking, and so neither in the award check that the
// distinction window and the single and batch cards read, nor in the control list.
#include "EvaluateFixture.h"

#include "entry/Auszeichnung.h"
#include "entry/EntryState.h"
#include "entry/Kontrollliste.h"

namespace {

class ZeroResultAwards : public EvaluateTest {
protected:
    // Crown and card of Müller's "Tir de section" (exercise 1, Fusil standard) in each output:
    // the ranking's flags after the run, the award check's counters and the control list's check.
    QStringList outputs()
    {
        QStringList out;
        if (!evaluate(QStringLiteral("Ausw1")))
            return {QStringLiteral("the run failed")};
        const std::optional<db::Row> ranked = gConnection->queryOne(
            QStringLiteral("SELECT kranz, karte FROM resultat_auswertung WHERE userID = 1 AND uebungID = 1"));
        out << (ranked ? QStringLiteral("ranking %1 %2").arg(ranked->at(0).toBool()).arg(ranked->at(1).toBool())
                       : QStringLiteral("ranking: no row"));
        for (const bool batch : {false, true}) {
            gAnzKranz = 0;
            gAnzKarte = 0;
            gAnzAKarte = 0;
            entry::CheckAuszeichnung(*gConnection, 1, 1, batch);
            out << QStringLiteral("%1 %2 %3")
                       .arg(batch ? QStringLiteral("batch card") : QStringLiteral("window"))
                       .arg(gAnzKranz > 0)
                       .arg(gAnzKarte > 0);
        }
        entry::KranzKarteCheck check(*gConnection, entry::readControlList(*gConnection));
        const entry::KranzKarteCheck::Result listed = check.check(1, 1, 1);
        out << QStringLiteral("control list %1 %2").arg(listed.kranz).arg(listed.karte);
        return out;
    }
};

} // namespace

TEST_F(ZeroResultAwards, EarnsNothingInAnyOutput)
{
    const QStringList nothing{"ranking 0 0", "window 0 0", "batch card 0 0", "control list 0 0"};
    // His five shots of 0, crown and card wished.
    exec(QStringLiteral("UPDATE punkte SET punkte = 0 WHERE userID = 1 AND uebungID = 1"));
    {
        SCOPED_TRACE("all figures hit");
        exec(QStringLiteral("UPDATE punkte SET aFigur = -1 WHERE userID = 1 AND uebungID = 1"));
        EXPECT_EQ(outputs(), nothing);
    }
    {
        SCOPED_TRACE("a card limit of 0");
        exec(QStringLiteral("UPDATE punkte SET aFigur = 0 WHERE userID = 1 AND uebungID = 1;"
                            "UPDATE kranz SET karte = 0, kranz = 0 WHERE progID = 1 AND kategorieID = 1 AND alterID = 3"));
        EXPECT_EQ(outputs(), nothing);
    }
    {
        SCOPED_TRACE("one point earns by both");
        exec(QStringLiteral("UPDATE punkte SET punkte = 1 WHERE userID = 1 AND uebungID = 1 AND pos = 1"));
        EXPECT_EQ(outputs(), (QStringList{"ranking 1 1", "window 1 1", "batch card 1 1", "control list 1 1"}));
    }
}
