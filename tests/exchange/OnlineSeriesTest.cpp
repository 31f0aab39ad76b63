#include "OnlineFixture.h"
#include "app/AppState.h"
#include "exchange/OnlineImport.h"
#include "exchange/OnlineLines.h"
#include "exchange/frmOnline.h"
#include "platform/db/Connection.h"
#include "platform/db/FileIdentity.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

// Which shots form a series, and whose a line of the shot-data file is, when two festivals are
// opened one after the other at one station.

namespace {

using onlinetest::kUnknownFestivalLayout;
using onlinetest::OnlineTest;
using onlinetest::OnlineWindowTest;
using onlinetest::series;
using onlinetest::shotLine;

// The points of a shooter's rows in the open festival, by pos.
QStringList pointsOf(const QStringList& rows)
{
    QStringList points;
    for (const QString& r : rows)
        points << r.section(QLatin1Char('|'), 2, 2);
    return points;
}

// Last year's festival read the first two shots of Weber's series of A Feld (9, 9) and was closed
// before he finished. This year's festival, with the same shooters, is armed: Weber shoots his ten
// shots (10 each) in a new shot-data file, or the scoring system goes on with last year's series in
// the same one. Only in the same file, where his shots follow the two with no shot of his between,
// are they one series; otherwise his series is written as he shot it, and the two stay last year's,
// named once.
TEST_F(OnlineWindowTest, AnotherFestivalsStaleShotsNeverCompleteASeriesHere)
{
    const std::shared_ptr<db::Connection> lastYear = gConnection;
    lastYear->execute(QStringLiteral(
        "INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (22, 'Weber', 'Max', 2002, 7)"));
    const auto thisYear = otherFestival(QStringLiteral("(22, 'Weber', 'Max', 2002, 7)"));
    const QString defaultFile = setup.shotFile;
    enum class File { GoesOn, NewUnderTheSamePath, NewUnderAnotherPath };
    const struct {
        const char* name;
        File file;
    } cases[] = {{"the scoring system goes on in the same file", File::GoesOn},
                 {"a new file under the same path", File::NewUnderTheSamePath},
                 {"a new file under another path", File::NewUnderAnotherPath}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(onlinePath());
        for (const QString& log : QDir(folder).entryList({QStringLiteral("*.log")}))
            QFile::remove(folder + QLatin1Char('/') + log);
        for (db::Connection* f : {lastYear.get(), thisYear.get()})
            f->execute(QStringLiteral("DELETE FROM punkte"));
        setup.shotFile = defaultFile;
        const QStringList stale = series(2002, 1, {9, 9, 10, 10, 10, 10, 10, 10, 10, 10});
        writeShots(stale.mid(0, 2));
        gConnection = lastYear;
        oneTick({ui::Answer::Yes}, [&](frmOnline&) { EXPECT_TRUE(results(22, 1).isEmpty()); });

        // This year: his shots, the first seven before a tick and the last three before the next.
        QStringList shot = series(2002, 1, std::vector<int>(10, 10));
        if (c.file == File::GoesOn)
            shot = stale.mid(2);
        else if (c.file == File::NewUnderAnotherPath)
            setup.shotFile = folder + QStringLiteral("/schuss2026.csv");
        const int first = c.file == File::GoesOn ? 5 : 7;
        if (c.file == File::GoesOn)
            appendShots(bytesOf(shot.mid(0, first)));
        else
            writeShots(shot.mid(0, first));
        gConnection = thisYear;
        auto w = load();
        // Anew; told that last year's festival has a series in progress.
        startWith(*w, {ui::Answer::Yes, ui::Answer::OK});
        w->Timer1_Timer();
        const QString box = w->txtLog->toPlainText();
        const QString lastYearFile = shown(*lastYear);
        const QString joined = QStringLiteral("Schütze Weber Max: 2 coup(s) de la série du A Feld lus pour ")
                               + lastYearFile + QStringLiteral(" y sont joints.");
        const QString stays = QStringLiteral("Schütze Weber Max: 2 coup(s) de la série du A Feld lus pour ")
                              + lastYearFile + QStringLiteral(" n'en font pas partie et y restent.");
        EXPECT_EQ(box.contains(joined), c.file == File::GoesOn) << box.toStdString();
        EXPECT_EQ(box.contains(stays), c.file != File::GoesOn) << box.toStdString();
        // Lines the join took in are no other festival's.
        EXPECT_FALSE(box.contains(QStringLiteral("autre base"))) << box.toStdString();
        EXPECT_TRUE(results(22, 1).isEmpty());
        appendShots(bytesOf(shot.mid(first)));
        w->Timer1_Timer();
        EXPECT_EQ(pointsOf(results(22, 1)), c.file == File::GoesOn
                                                ? (QStringList{"9", "9", "10", "10", "10", "10", "40"})
                                                : (QStringList{"10", "10", "10", "10", "10", "10", "40"}));
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        EXPECT_EQ(logText(w->logPath()).count(stays), c.file == File::GoesOn ? 0 : 1)
            << logText(w->logPath()).toStdString();
        EXPECT_EQ(rowsIn(*lastYear, 22), 0);
        // Last year's festival keeps its two shots unless they were joined.
        EXPECT_EQ(testenv::queryRows(
                      onlinePath(), QStringLiteral("SELECT Count(*) FROM online WHERE barcodeID = 2002 AND UebungID = 1"
                                                   " AND transferiert = 0")),
                  QStringList{c.file == File::GoesOn ? "0" : "2"});
    }
}

// Start's question about a whole part answered "Non" keeps that part out of the tick's join: the
// original of a copy opened beside it, and an earlier version's part known for no festival. Hans's
// series begun there is not joined into the series the scoring system goes on with here; that one
// waits for its own shots, and the part keeps its four, named. Taken in by a "Oui" (the copy deleted
// for good), the lines the copy kept join the series begun in the original.
TEST_F(OnlineWindowTest, ANoAtStartKeepsThePartItCoversOutOfTheJoin)
{
    const QStringList hans = series(1001, 1, std::vector<int>(10, 9));
    const QString stays = QStringLiteral(
        "Schütze Muster Hans: 4 coup(s) de la série du A Feld lus pour %1 n'en font pas partie et y restent.");
    const auto checkTick = [&](frmOnline& w, const QString& part) {
        appendShots(bytesOf(hans.mid(4)));
        w.Timer1_Timer();
        EXPECT_TRUE(results(1, 1).isEmpty());
        EXPECT_TRUE(w.txtLog->toPlainText().contains(stays.arg(part))) << w.txtLog->toPlainText().toStdString();
        EXPECT_EQ(testenv::queryRows(
                      onlinePath(),
                      QStringLiteral("SELECT Count(*) FROM online WHERE barcodeID = 1001 AND transferiert = 0")),
                  QStringList{"10"});
    };
    {
        SCOPED_TRACE("a copy beside its original");
        {
            db::Transaction t(*gConnection);
            db::giveIdentity(*gConnection);
            t.commit();
        }
        const std::shared_ptr<db::Connection> original = gConnection;
        writeShots(hans.mid(0, 4));
        oneTick({ui::Answer::Yes}, [&](frmOnline&) {});
        const QString copy = testenv::freshDir(QStringLiteral("copy")) + QStringLiteral("/Fest.qxm");
        ASSERT_TRUE(QFile::copy(original->path(), copy));
        gConnection = std::make_shared<db::Connection>(copy);
        auto w = load();
        // The copy keeps apart ("Non"), starts anew, and is told what waits for the original.
        startWith(*w, {ui::Answer::No, ui::Answer::Yes, ui::Answer::OK});
        checkTick(*w, shown(*original));
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        EXPECT_EQ(rowsIn(*original, 1), 0);
        // The copy deleted for good: the original is asked about the lines it kept, and "Oui" takes
        // them in; its series goes on with them.
        const QString copyFile = gConnection->path();
        gConnection = original;
        ASSERT_TRUE(QFile::remove(copyFile));
        auto again = load();
        startWith(*again, {ui::Answer::No, ui::Answer::Yes});
        EXPECT_TRUE(
            ui.messageTexts().last().contains(QStringLiteral("- Muster Hans (code de bar 1001), A Feld: 6 ligne(s)")))
            << ui.messageTexts().last().toStdString();
        again->Timer1_Timer();
        EXPECT_EQ(pointsOf(results(1, 1)), (QStringList{"9", "9", "9", "9", "9", "9", "36"}));
        again->mnuStop_Click();
        EXPECT_TRUE(again->close());
    }
    {
        SCOPED_TRACE("an earlier version's part");
        gConnection = std::make_shared<db::Connection>(testenv::emptyDatabase());
        gConnection->executeScript(QString::fromUtf8(onlinetest::kOnlineRows));
        QFile::remove(onlinePath());
        {
            db::Connection older(olderFile());
            older.executeScript(QString::fromLatin1(kUnknownFestivalLayout));
            for (int i = 0; i < 4; ++i)
                older.execute(
                    QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID, datenbank)"
                                   " VALUES (1001, 9, 1, 80, 1, 1)"));
        }
        writeShots({});
        auto w = load();
        // The earlier version's part not taken ("Non"); anew.
        startWith(*w, {ui::Answer::No, ui::Answer::Yes});
        checkTick(*w, QStringLiteral("une base de données inconnue (version antérieure)"));
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
    }
}

// Brunner's series waits in a test file armed by mistake (no such shooter there); in the real festival
// he has begun a new series of that passage. Taken at Start, the waiting series is written as itself,
// and the series in progress stays in progress; complete, it waits as any second series of his does,
// also where its scores equal the first's and both are complete in one tick.
TEST_F(OnlineWindowTest, ASeriesTakenAtStartIsWrittenAsItselfBesideOneInProgress)
{
    const std::shared_ptr<db::Connection> real = gConnection;
    real->execute(QStringLiteral(
        "INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (4, 'Brunner', 'Urs', 1004, 7)"));
    const auto test = otherFestival();
    const struct {
        const char* name;
        QStringList second; // his new series
        bool oneTick;       // complete by the tick that writes the series taken
    } cases[] = {{"other scores, complete later", series(1004, 2, std::vector<int>(6, 9)), false},
                 {"equal scores, complete in the same tick",
                  series(1004, 2, std::vector<int>(6, 8), std::vector<int>(6, 70)), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(onlinePath());
        for (const QString& log : QDir(folder).entryList({QStringLiteral("*.log")}))
            QFile::remove(folder + QLatin1Char('/') + log);
        real->execute(QStringLiteral("DELETE FROM punkte"));
        writeShots(series(1004, 2, std::vector<int>(6, 8)));
        gConnection = test;
        oneTick({ui::Answer::Yes}, [&](frmOnline& w) {
            EXPECT_TRUE(
                w.txtLog->toPlainText().contains(QStringLiteral("Tireur avec un code de bar 1004 non trouvé!")));
        });

        gConnection = real;
        appendShots(bytesOf(c.second.mid(0, 2)));
        auto w = load();
        // Anew; the waiting series not taken; told what waits in the test file.
        startWith(*w, {ui::Answer::Yes, ui::Answer::No, ui::Answer::OK});
        w->Timer1_Timer();
        EXPECT_TRUE(results(4, 2).isEmpty());
        w->mnuStop_Click();
        // Go on; taken.
        const int before = int(ui.messageTexts().size());
        startWith(*w, {ui::Answer::No, ui::Answer::Yes});
        ASSERT_EQ(ui.messageTexts().size(), before + 2);
        EXPECT_EQ(
            ui.messageTexts().at(before + 1),
            claimQuestion(
                {shown(*test)
                 + QStringLiteral(": Brunner Urs (code de bar 1004), B Kurz: 6 coup(s), tireur non trouvé là-bas")}));
        if (c.oneTick)
            appendShots(bytesOf(c.second.mid(2)));
        w->Timer1_Timer();
        EXPECT_EQ(pointsOf(results(4, 2)), QStringList(6, QStringLiteral("8")));
        if (!c.oneTick) {
            appendShots(bytesOf(c.second.mid(2)));
            w->Timer1_Timer();
        }
        w->Timer1_Timer();
        EXPECT_EQ(pointsOf(results(4, 2)), QStringList(6, QStringLiteral("8")));
        EXPECT_EQ(testenv::queryRows(onlinePath(), QStringLiteral("SELECT Count(*) FROM online WHERE barcodeID = 1004"
                                                                  " AND transferiert = 0")),
                  QStringList{"6"});
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        const QString log = logText(w->logPath());
        EXPECT_FALSE(log.contains(QStringLiteral("coups pour"))) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral(
                      "Schütze Brunner Urs: a déjà des résultats dans B Kurz, la série n'est pas transférée!")),
                  1)
            << log.toStdString();
        EXPECT_EQ(rowsIn(*test, 4), 0);
    }
}

// A festival whose file is deleted for good keeps what it read from every other festival on the same
// shot-data file. Start names it by shooter and asks; "Non", the default, keeps it there and asks
// again at the next Start; "Oui" makes it the open festival's, and its next tick writes it.
TEST_F(OnlineWindowTest, WhatAFestivalWhoseFileIsGoneKeepsIsNamedAndTakenOnYes)
{
    const std::shared_ptr<db::Connection> festival = gConnection;
    auto gone = otherFestival();
    writeShots(series(1001, 1, std::vector<int>(10, 9)) + series(1002, 2, std::vector<int>(6, 8)));
    gConnection = gone;
    oneTick({ui::Answer::Yes}, [&](frmOnline&) {
        EXPECT_EQ(results(1, 1).size(), 7);
        EXPECT_EQ(results(2, 2).size(), 6);
    });
    const QString gonePath = shown(*gone);
    const QString file = gone->path();
    gConnection = festival;
    gone.reset();
    ASSERT_TRUE(QFile::remove(file));

    const QString asked
        = QStringLiteral("Des lignes du fichier de données de tir sont gardées pour une base de données introuvable;"
                         " aucune autre base de données ne les lit:\r\n")
          + gonePath
          + QStringLiteral(": 16 ligne(s)\r\n"
                           "- Muster Hans (code de bar 1001), A Feld: 10 ligne(s)\r\n"
                           "- Meier Anna (code de bar 1002), B Kurz: 6 ligne(s)\r\n"
                           "Les transférer dans ")
          + shown(*festival)
          + QStringLiteral("?\r\nNon: elles y restent, et la question revient au prochain démarrage.");
    const QString withheld
        = QDir::toNativeSeparators(setup.shotFile)
          + QStringLiteral(": 16 ligne(s) lue(s) pour une autre base de données, pas reprise(s) dans celle-ci!");
    auto w = load();
    for (const ui::Answer take : {ui::Answer::No, ui::Answer::Yes}) {
        SCOPED_TRACE(take == ui::Answer::Yes ? "Oui" : "Non");
        const int before = int(ui.messageTexts().size());
        // Anew the first time, then going on.
        startWith(*w, {take == ui::Answer::No ? ui::Answer::Yes : ui::Answer::No, take});
        ASSERT_EQ(ui.messageTexts().size(), before + 2);
        EXPECT_EQ(ui.messageTexts().at(before + 1), asked);
        EXPECT_EQ(ui.messages().back().defaultButton, ui::Answer::No);
        w->Timer1_Timer();
        const bool taken = take == ui::Answer::Yes;
        EXPECT_EQ(pointsOf(results(1, 1)), taken ? (QStringList{"9", "9", "9", "9", "9", "9", "36"}) : QStringList{});
        EXPECT_EQ(results(2, 2).size(), taken ? 6 : 0);
        EXPECT_EQ(w->txtLog->toPlainText().contains(withheld), !taken) << w->txtLog->toPlainText().toStdString();
        w->mnuStop_Click();
    }
    // Nothing is kept for it any more: not asked again.
    const int before = int(ui.messageTexts().size());
    startWith(*w, {ui::Answer::No});
    EXPECT_EQ(ui.messageTexts().size(), before + 1);
    w->mnuStop_Click();
    EXPECT_TRUE(w->close());
}

// A second series of the passage whose scores equal the shooter's first is named as any second series
// is, and waits; only the series' own rows, written by a tick that could not mark it, are marked
// without a word.
TEST_F(OnlineTest, ASecondSeriesWithTheScoresOfTheFirstIsNamed)
{
    writeShots(series(1001, 2, std::vector<int>(6, 9)));
    tick();
    ASSERT_EQ(results(1, 2).size(), 6);
    // Other shots of the same values (their low-shot values tell them apart).
    appendShots(bytesOf(series(1001, 2, std::vector<int>(6, 9), std::vector<int>(6, 70))));
    tick();
    tick();
    EXPECT_EQ(results(1, 2).size(), 6);
    EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0")), 6);
    EXPECT_EQ(logText().count(QStringLiteral(
                  "Schütze Muster Hans: a déjà des résultats dans B Kurz, la série n'est pas transférée!")),
              1)
        << logText().toStdString();
}

// A start number reads as a number wherever the interface reads one: "01001" is shooter 1001. An
// earlier version read Hans's series, written with that start number, for festival A; A's start anew
// keeps it (Hans is A's shooter, so A may have written it), and festival B, which has Hans too, is
// asked about it under his start number and withholds it.
TEST_F(OnlineWindowTest, AStartNumberReadsAsANumberEverywhere)
{
    const std::shared_ptr<db::Connection> festivalA = gConnection;
    const auto festivalB = otherFestival();
    QStringList hans;
    for (int i = 0; i < 10; ++i)
        hans << shotLine(QStringLiteral("01001"), QStringLiteral("9"), QString::number(80 + i), QStringLiteral("1"));
    writeShots(hans);
    // What the earlier version read for A, as a parameter database of this version keeps it.
    ASSERT_TRUE(QFile::copy(QDir(testenv::templateDir()).filePath(online::kParameterFile), onlinePath()));
    QFile(onlinePath()).setPermissions(QFile(onlinePath()).permissions() | QFileDevice::WriteOwner);
    {
        db::Connection parameters(onlinePath());
        const qint64 numberA = online::databaseNumber(parameters, *festivalA);
        for (const QString& line : hans)
            parameters.execute(QStringLiteral("INSERT INTO altgelesen (datenbank, barcodeID, stichID, zeile, "
                                              "fingerabdruck) VALUES (?, '01001', '1', ?, ?)"),
                               {numberA, line, online::lineFingerprint(line.toLatin1())});
    }
    {
        auto w = load();
        startWith(*w, {ui::Answer::Yes});
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
    }
    gConnection = festivalB;
    const int before = int(ui.messageTexts().size());
    oneTick({ui::Answer::Yes, ui::Answer::No}, [&](frmOnline& w) {
        ASSERT_EQ(ui.messageTexts().size(), before + 2);
        EXPECT_EQ(ui.messageTexts().at(before + 1),
                  claimQuestion(
                      {shown(*festivalA)
                       + QStringLiteral(": Muster Hans (code de bar 1001), A Feld: 10 ligne(s) lue(s) par une version"
                                        " antérieure pour ce fichier-là, peut-être déjà transférée(s) là-bas")}));
        EXPECT_TRUE(results(1, 1).isEmpty());
        EXPECT_TRUE(
            w.txtLog->toPlainText().contains(QStringLiteral("10 ligne(s) lue(s) pour une autre base de données")))
            << w.txtLog->toPlainText().toStdString();
    });
}

} // namespace
