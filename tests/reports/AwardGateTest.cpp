// One award gate: a result earns the distinctions its points reach, however a profile weighs it. A
// weapon factor of 0 or blank weighs Müller's 46 to 0 or to nothing in the ranking of a profile that
// weighs weapons; the ranking, the distinction window, the batch cards, the control list and the
// receipt at the range judge his 46 alike (crown 44, card 42 wished; special card 46 reached without
// the wish, which a table "sans carte spéciale" pays).
#include "EvaluateFixture.h"

#include "entry/Auszahlung.h"
#include "entry/Auszeichnung.h"
#include "entry/EntryState.h"
#include "entry/Kontrollliste.h"

namespace {

class AwardGate : public EvaluateTest {
protected:
    void SetUp() override
    {
        EvaluateTest::SetUp();
        exec(QStringLiteral(
            "UPDATE punkte SET punkte = 10 WHERE userID = 1 AND uebungID = 1 AND pos = 1;"
            "INSERT INTO bargaben (bargabenID, description, akarte) VALUES (7, 'Carte spéciale', -1);"
            "INSERT INTO subpunktweise (bargabenID, punkte, bis, gewehrID, preis) VALUES (7, 0, 0, 0, 20);"
            "UPDATE uebungen SET mfach = -1, vTabelle = 7 WHERE uebungID = 1;"));
    }
    // Müller's "Tir de section" (exercise 1, Fusil standard) in each output, the ranking's of the
    // profile that weighs weapons (type 1).
    QStringList outputs()
    {
        QStringList out;
        if (!evaluate(QStringLiteral("Ausw1")))
            return {QStringLiteral("the run failed")};
        const std::optional<db::Row> ranked = gConnection->queryOne(
            QStringLiteral("SELECT resultat, resultatber, kranz, karte, akarte FROM resultat_auswertung"
                           " WHERE userID = 1 AND uebungID = 1"));
        if (!ranked)
            return {QStringLiteral("ranking: no row")};
        out << QStringLiteral("ranking %1 | %2: %3 %4 %5")
                   .arg(ranked->at(0).toString(), ranked->at(1).isNull() ? QStringLiteral("-") : ranked->at(1).toString())
                   .arg(ranked->at(2).toBool())
                   .arg(ranked->at(3).toBool())
                   .arg(ranked->at(4).toBool());
        for (const bool batch : {false, true}) {
            gAnzKranz = 0;
            gAnzKarte = 0;
            gAnzAKarte = 0;
            entry::CheckAuszeichnung(*gConnection, 1, 1, batch);
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(batch ? QStringLiteral("batch card") : QStringLiteral("window"))
                       .arg(gAnzKranz > 0)
                       .arg(gAnzKarte > 0)
                       .arg(gAnzAKarte > 0);
        }
        entry::KranzKarteCheck check(*gConnection, entry::readControlList(*gConnection));
        const entry::KranzKarteCheck::Result listed = check.check(1, 1, 1);
        out << QStringLiteral("control list %1 %2").arg(listed.kranz).arg(listed.karte);
        QStringList paid;
        for (const entry::Payout& p : entry::shooterPayouts(*gConnection, 1))
            paid << entry::centsText(p.cents);
        out << QStringLiteral("receipt ") + (paid.isEmpty() ? QStringLiteral("-") : paid.join(u' '));
        return out;
    }
};

} // namespace

TEST_F(AwardGate, TheRankingJudgesTheResultAsEveryOtherOutputWhateverTheWeaponFactor)
{
    const struct {
        const char* factor;
        const char* weighted;
    } cases[] = {{"100", "46"}, {"0", "0"}, {"NULL", "-"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.factor);
        exec(QStringLiteral("UPDATE gewehr SET faktor = %1 WHERE gewehrID = 1").arg(QLatin1String(k.factor)));
        EXPECT_EQ(outputs(), (QStringList{QStringLiteral("ranking 46 | %1: 1 1 0").arg(QLatin1String(k.weighted)),
                                          "window 1 1 0", "batch card 1 1 0", "control list 1 1", "receipt 20.00"}));
    }
}
