// A series of the electronic scoring system, imported by the online interface's tick, counts in the
// day lists and the distinctions as a typed stand sheet does.
#include "EvaluateFixture.h"

#include "entry/Auszeichnung.h"
#include "exchange/OnlineImport.h"
#include "reports/frmTagesliste.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

namespace {

class NoWindowTick : public online::TickHost {
public:
    void boxLine(const QString&) override {}
    void progress(int) override {}
    void passed(int) override {}
    void events() override {}
};

// Müller's sheet of "Tir de section" (five shots, crown 44, card 42) comes from the scoring system:
// start number 4711, passage code 1.
class ImportedSeries : public EvaluateTest {
protected:
    void SetUp() override
    {
        EvaluateTest::SetUp();
        exec(QStringLiteral("DELETE FROM punkte WHERE userID = 1 AND uebungID = 1;"
                            "UPDATE schuetzen SET barcode = 4711, ka = 0, kk = 0, ak = 0 WHERE UserID = 1;"
                            "INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (1, 1);"));
        const QString folder = base + QStringLiteral("/Vantrel Ablage");
        QDir().mkpath(folder);
        onlineDb = std::make_unique<db::Connection>(testenv::templateFileIn(online::kParameterFile, folder));
        setup.shotFile = folder + QStringLiteral("/schuss.csv");
        setup.logPath = folder + QStringLiteral("/Online.log");
        setup.rows = {{1, QStringLiteral("Tir de section"), QStringLiteral("1"), 1, 5, 1, 5, 5}};
    }
    void TearDown() override
    {
        onlineDb.reset();
        EvaluateTest::TearDown();
    }
    // One tick over his five shots.
    void importShots(const std::vector<int>& shots)
    {
        QStringList values;
        for (int shot : shots)
            values << QString::number(shot);
        ASSERT_TRUE(testenv::writeShotData(setup.shotFile, QStringLiteral("4711"), values, QStringLiteral("85"),
                                           QStringLiteral("1")));
        NoWindowTick host;
        online::runTick(*onlineDb, *gConnection, setup, host);
        ASSERT_EQ(count(QStringLiteral("SELECT Count(*) FROM punkte WHERE userID = 1 AND uebungID = 1")), 5);
    }

    std::unique_ptr<db::Connection> onlineDb;
    online::TickSetup setup;
};

TEST_F(ImportedSeries, IsInTheDaysOfTheDayListsAndInEachListOfItsDay)
{
    ui.setNow(QDateTime(QDate(2024, 6, 2), QTime(14, 5, 30)));
    importShots({9, 9, 10, 9, 9});
    // The typed sheets of the festival carry no stamp: the imported day is the only one.
    for (bool statistics : {false, true}) {
        SCOPED_TRACE(statistics ? "statistics" : "ranking");
        exec(QStringLiteral("UPDATE auswertung SET statistik = %1 WHERE auswID = 2").arg(statistics ? -1 : 0));
        select(QStringLiteral("Ausw2"));
        frmTagesliste f(window());
        ASSERT_EQ(f.lstDatum->count(), 2);
        EXPECT_EQ(f.lstDatum->item(1)->text(), QStringLiteral("02.06.2024"));
        f.cmdAuswerten_Click();
        ASSERT_TRUE(f.cmdListe->isEnabled()) << ui.messageTexts().join(u'|').toStdString();
        f.lstDatum->setCurrentRow(1);
        for (bool bySection : {false, true}) {
            SCOPED_TRACE(bySection ? "by section" : "all sections");
            f.chkGruppiert->setChecked(bySection);
            exec(QStringLiteral("UPDATE rangierung SET zufall = 7"));
            f.cmdListe_Click();
            // The list's shooters are those its writer marked.
            EXPECT_EQ(testenv::queryRows(gConnection->path(), QStringLiteral("SELECT UserID FROM rangierung WHERE zufall = 1200")),
                      QStringList{QStringLiteral("1")});
            EXPECT_FALSE(files(reportsDir()).isEmpty());
        }
    }
}

TEST_F(ImportedSeries, TakesTheDefaultWishesOfANewSheetAndReachesCrownAndCard)
{
    exec(QStringLiteral("UPDATE settingstandblatt SET kok = 0, ka = -1, kk = -1"));
    importShots({9, 9, 10, 9, 9}); // 46: crown 44 and card 42 reached, the special card not wished
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    EXPECT_EQ(testenv::queryRows(gConnection->path(), QStringLiteral("SELECT resultat, kranz, karte, akarte FROM resultat_auswertung"
                                                                     " WHERE userID = 1 AND uebungID = 1")),
              QStringList{QStringLiteral("46|-1|-1|0")});
    const entry::AwardCheck check = entry::CheckAuszeichnung(*gConnection, 1, 1, true);
    ASSERT_EQ(check.results.size(), 1u);
    EXPECT_EQ(check.results[0].awards, (evaluation::AwardFlags{true, true, false}));
}

} // namespace
