// One rule for the all-figures flag, whoever stores a sheet: single entry, multiple entry, the
// scoring system's series and the recount. A shot hits its figure when its points reach the figure
// value; in a field-shooting database the flag holds only at 300 m and from a total of 54.
#include "CommandWiring.h"
#include "app/AppState.h"
#include "app/FigureTarget.h"
#include "app/SettingsKeys.h"
#include "entry/Auszeichnung.h"
#include "entry/EntryState.h"
#include "entry/frmEingabe.h"
#include "entry/frmMStandblatt.h"
#include "exchange/OnlineImport.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StandblattGuard.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "services/ExerciseTools.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class SilentTick : public online::TickHost {
public:
    QStringList box;
    void boxLine(const QString& line) override { box << line; }
    void progress(int) override {}
    void passed(int) override {}
    void events() override {}
};

// Field shooting on the template: exercise 1 "Tir en campagne 300 m", three passages of six shots
// on "Cible B4" (figure value set by each case). Hans (start number 7777) is an Elite with a sport
// weapon: crown 61, card 58.
class FigureFlag : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        gDBPath = testenv::templateCopy(QStringLiteral("gewehrFS"));
        gConnection = db::Connection::open(gDBPath);
        gDBTemplate = QStringLiteral("FS");
        gConnection->executeScript(
            QStringLiteral("INSERT INTO sektion (sektionID, description) VALUES (1, 'Aarau');"
                           "INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID, alterskatid, sektionID)"
                           " VALUES (1, 'Muster', 'Hans', 7777, 1, 3, 1);"));
        const QString base = testenv::freshDir(QStringLiteral("ablage"));
        settings::set(setting::Ablageverzeichnis, base);
        const QString folder = base + QStringLiteral("/Vantrel Ablage");
        QDir().mkpath(folder);
        onlineDb = std::make_unique<db::Connection>(testenv::templateFileIn(online::kParameterFile, folder));
        setup.shotFile = folder + QStringLiteral("/schuss.csv");
        setup.logPath = folder + QStringLiteral("/Online.log");
        setup.rows = {{1, QStringLiteral("Tir en campagne 300 m"), QStringLiteral("1"), 1, 18, 1, 18, 18}};
        window = std::make_unique<frmmirel>();
        registerAllCommands(*window);
    }
    void TearDown() override
    {
        window.reset();
        onlineDb.reset();
        gConnection.reset();
        testenv::UiTest::TearDown();
    }
    // The exercise under its description, in the database and in the main window's list.
    void exercise(const QString& description)
    {
        gConnection->execute(QStringLiteral("UPDATE uebungen SET description = ? WHERE uebungID = 1"), {description});
        window->lstSchuetzen->clear();
        window->lstUebung->clear();
        auto* shooter = new QTreeWidgetItem(window->lstSchuetzen, QStringList{QStringLiteral("Muster Hans")});
        mainwindow::setItemTag(shooter, 1);
        auto* item = new QTreeWidgetItem(window->lstUebung, QStringList{description, QString()});
        mainwindow::setItemTag(item, 1);
        window->lstSchuetzen->setCurrentItem(shooter);
        window->lstUebung->setCurrentItem(item);
    }
    // The flag stored on his rows and the crown and card the award check gives him.
    QString outcome()
    {
        gAuszeichnungResultat.clear();
        const entry::AwardCheck check = entry::CheckAuszeichnung(*gConnection, 1, 1, true);
        const bool kranz = !check.results.empty() && check.results[0].awards.kranz;
        const bool karte = !check.results.empty() && check.results[0].awards.karte;
        return QStringLiteral("%1 %2 %3")
            .arg(testenv::queryRows(gDBPath, QStringLiteral("SELECT DISTINCT aFigur FROM punkte WHERE userID = 1"))
                     .join(u','))
            .arg(kranz)
            .arg(karte);
    }
    // Types the shots into a sheet window; rows 1, 8 and 15 are the titles of the three passages.
    static void type(entry::SheetWindow& w, const QStringList& shots)
    {
        for (int i = 0; i < shots.size(); ++i) {
            w.setCurrentRow(2 + i + i / 6);
            for (QChar c : shots[i])
                w.grid_KeyPress(c.unicode());
        }
    }
    QString single(const QStringList& shots)
    {
        gConnection->executeScript(QStringLiteral("DELETE FROM punkte; DELETE FROM checknetwork;"));
        LockStandblatt();
        entry::frmEingabe w(*window);
        type(w, shots);
        w.cmdUebernehmen_Click();
        if (!w.isClosed())
            return QStringLiteral("not saved: ") + ui.messageTexts().join(u'|');
        return outcome();
    }
    QString multiple(const QStringList& shots)
    {
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        entry::frmMStandblatt w(*window);
        type(w, shots);
        w.SaveStandblatt();
        if (!w.bSaveOK)
            return QStringLiteral("not saved: ") + ui.messageTexts().join(u'|');
        return outcome();
    }
    QString scoringSystem(const QStringList& shots)
    {
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        onlineDb->executeScript(QStringLiteral("DELETE FROM online; DELETE FROM wartend;"
                                               " UPDATE parameter SET Anzahl = 1, Versatz = 0, Pruefsumme = '';"));
        if (!testenv::writeShotData(setup.shotFile, QStringLiteral("7777"), shots, QStringLiteral("0"),
                                    QStringLiteral("1")))
            return QStringLiteral("no shot file");
        SilentTick host;
        online::runTick(*onlineDb, *gConnection, setup, host);
        if (testenv::queryRows(gDBPath, QStringLiteral("SELECT punktID FROM punkte")).size() != shots.size())
            return QStringLiteral("not imported: ") + host.box.join(u'|');
        return outcome();
    }
    // The recount on the rows stored, from either flag.
    QString recount()
    {
        QStringList out;
        for (const char* before : {"-1", "0"}) {
            gConnection->execute(QStringLiteral("UPDATE punkte SET aFigur = %1").arg(QLatin1String(before)));
            if (!exercise::recountFigures(*gConnection, 1))
                return QStringLiteral("not recounted");
            out << outcome();
        }
        return out.front() == out.back() ? out.front() : out.join(QStringLiteral(" / "));
    }

    std::unique_ptr<frmmirel> window;
    std::unique_ptr<db::Connection> onlineDb;
    online::TickSetup setup;
};

QStringList repeated(const char* shot, int n, const QStringList& last = {})
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::fromLatin1(shot);
    return out + last;
}

} // namespace

TEST_F(FigureFlag, OneRuleForBothWindowsTheScoringSystemAndTheRecount)
{
    const QString at300 = QStringLiteral("Tir en campagne 300 m");
    const struct {
        const char* what;
        int figur;
        QString exercise;
        QStringList shots;
        bool typed;          // whole shots a window takes
        const char* outcome; // the stored flag, crown and card
    } cases[] = {
        {"every figure hit: 54", 3, at300, repeated("3", 18), true, "-1 1 1"},
        {"one missed: 53", 3, at300, repeated("3", 17, {"2"}), true, "0 0 0"},
        {"every figure hit, below 54", 2, at300, repeated("2", 18), true, "0 0 0"},
        {"every figure hit, not at 300 m", 3, QStringLiteral("Tir en campagne 50 m"), repeated("3", 18), true, "0 0 0"},
        {"17 x 3 and a 2.6: missed, 53.6", 3, at300, repeated("3", 17, {"2.6"}), false, "0 0 0"},
        {"17 x 4 and a 3.6 on a figure of 4: missed", 4, at300, repeated("4", 17, {"3.6"}), false, "0 1 1"},
        {"17 x 4 and a 4", 4, at300, repeated("4", 18), true, "-1 1 1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        gConnection->execute(QStringLiteral("UPDATE wertung SET figur = ? WHERE wertungID = 1"), {k.figur});
        exercise(k.exercise);
        const std::string expected = k.outcome;
        if (k.typed) {
            EXPECT_EQ(single(k.shots).toStdString(), expected) << "single entry";
            EXPECT_EQ(recount().toStdString(), expected) << "recount of the single entry's sheet";
            EXPECT_EQ(multiple(k.shots).toStdString(), expected) << "multiple entry";
        }
        EXPECT_EQ(scoringSystem(k.shots).toStdString(), expected) << "scoring system";
        EXPECT_EQ(recount().toStdString(), expected) << "recount of the series";
    }
}

// A series of the scoring system holds tenths: opened in either window, its total is its result,
// 17 x 3 and a 2.6 are 53.6, not 54.
TEST_F(FigureFlag, AWindowTotalsAStoredSeriesAsTheRankingDoes)
{
    gConnection->execute(QStringLiteral("UPDATE wertung SET figur = 3 WHERE wertungID = 1"));
    exercise(QStringLiteral("Tir en campagne 300 m"));
    ASSERT_EQ(scoringSystem(repeated("3", 17, {"2.6"})).toStdString(), "0 0 0");
    {
        entry::frmMStandblatt w(*window);
        EXPECT_EQ(w.lblPunkte->text().toStdString(), "Total des points: 53.6") << "multiple entry";
    }
    LockStandblatt();
    entry::frmEingabe w(*window);
    EXPECT_EQ(w.lblPunkte->text().toStdString(), "Total des points: 53.6") << "single entry";
}

// The 300 m exercise is known by "300" standing in its description as a number of its own: a year,
// a count, a date, a time, a lane or a word beside it, glued to it or not, does not hide it, and a
// number that only holds the digits 300 is not it, nor is a description that names a second distance,
// listed without its unit or beside a weapon written short. Every figure hit at 54 and at 56 points;
// each storer and the upgrade's judgement alike.
TEST_F(FigureFlag, TheThreeHundredMetresExerciseIsKnownByItsNumber)
{
    const struct {
        const char* description;
        bool at300;
    } cases[] = {
        {"Tir en campagne 300 m", true},
        {"Tir en campagne 300 m 2026", true},
        {"2026: Tir en campagne 300m", true},
        {"Feldschiessen 300m (2. Durchgang)", true},
        {"Feldschiessen 300 Gewehr", true},
        {"FS 300, 18 Schuss", true},
        {"Gruppe 300", true},
        {"Feldschiessen 300 m, 25-27.5.2026", true},
        {"Tir en campagne 300 m dès 10 h", true},
        {"FS 300, Stand 10", true},
        {"Feldschiessen 300 m und 25 Gruppen", true},
        {"OP300", true},
        {"Feldschiessen 300 m, Stand10", true},
        {"Feldschiessen 300 m, 10 Gewehre", true},
        {"Fr. 25, 300 m", true},
        {"Stand 10 Gewehr 300", true},
        {"Gewehr 300 m, Gewehrposten 10", true},
        {"Jubiläum 75, 300 m", true},
        {"Stgw 90, 300 m", true},
        {"Stgw 57/90, 300 m", true},
        {"Gewehr 300, ggf. 50 Franken", true},
        {"Tir en campagne 50 m 2026", false},
        {"Tir en campagne 3000", false},
        {"Tir en campagne 3'300 m", false},
        {"Tir 1300", false},
        {"Tir 30 0", false},
        {"Tir en campagne", false},
        {"Feldschiessen 50 Pistole", false},
        {"Gewehr 300 und Pistole 25 m", false},
        {"Feldschiessen 300, 50", false},
        {"Gewehr 300, Pist. 25", false},
        {"Gewehr 300 (evtl. 50)", false},
        {"Tir 300, 50, Einzel", false},
        {"Endschiessen 50, 300 m", false},
        {"Feldschiessen, 50, 300 m", false},
        {"Gewehr 300 / evtl. 50", false},
        {"Gewehr 300, bei Bedarf 50", false},
    };
    gConnection->execute(QStringLiteral("UPDATE wertung SET figur = 3 WHERE wertungID = 1"));
    for (const auto& k : cases) {
        for (const QStringList& shots : {repeated("3", 18), repeated("3", 16, {"4", "4"})}) {
            SCOPED_TRACE(std::string(k.description) + ", " + std::to_string(shots.size() * 3 + shots.count("4")));
            exercise(QString::fromUtf8(k.description));
            const std::string expected = k.at300 ? "-1 1 1" : "0 0 0";
            EXPECT_EQ(single(shots).toStdString(), expected) << "single entry";
            EXPECT_EQ(multiple(shots).toStdString(), expected) << "multiple entry";
            EXPECT_EQ(scoringSystem(shots).toStdString(), expected) << "scoring system";
            EXPECT_EQ(recount().toStdString(), expected) << "recount";
            gConnection->execute(QStringLiteral("UPDATE punkte SET aFigur = -1"));
            figures::recountFlags(*gConnection, 1, false);
            EXPECT_EQ(outcome().toStdString(), expected) << "upgrade";
        }
    }
}
