#include "OnlineFixture.h"
#include "app/AppState.h"
#include "exchange/OnlineImport.h"
#include "exchange/frmOnline.h"
#include "platform/db/Connection.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTime>
#include <QTimer>
#include <gtest/gtest.h>

// The one rule of what a series is: a festival's shots of a shooter and passage code run through the
// shot-data files it read one after another, in the order the scoring system wrote them; another
// festival's shots join them only in a file both read. A series is his first shots up to its length
// after the series before it, and the shots after it begin the next, whenever they are read; a line
// sent again is one shot; a festival writes a series when it holds every shot of it, and one whose
// shots lie in two festivals is split, never completed with the next, and the next waits for it.

namespace {

using onlinetest::OnlineTest;
using onlinetest::OnlineWindowTest;
using onlinetest::pointsOf;
using onlinetest::series;

// Anna's series of B Kurz (six shots): her first three are read in the original, the other three in its
// copy (kept apart, "Non" to its first question), which read the same file, in it or in the file that
// replaced it (which the original never read: there only the copy sees the split, and answers it). Her
// next series then comes in the copy or in the original. The split series is named as
// split, never completed with the next one, and the next one waits, named, until the split one is taken
// whole: an exercise takes the shooter's first series. Each Start asks about the split series, and "Oui"
// makes it whole where it is said: said where her next series waits, her first is written there and the
// next is named as a second series of hers; said in the other festival, her first is written there and
// the next, no longer after a split one, where it waits. Without a copy, the original writes her first
// series and names the next as one of a shooter with results.
TEST_F(OnlineWindowTest, ASeriesSplitWithACopyIsNeverCompletedByTheNextSeries)
{
    const QStringList anna = series(1002, 2, {9, 9, 9, 10, 10, 10});
    const QStringList next = series(1002, 2, std::vector<int>(6, 8), {70, 71, 72, 73, 74, 75});
    const QStringList first{"9", "9", "9", "10", "10", "10"};
    const QStringList second(6, QStringLiteral("8"));
    enum class Next { InCopy, InOriginal };
    const struct {
        const char* name;
        Next next;
        bool replaced;  // the scoring system starts a new file under the same path after her first three shots
        bool takenThere; // "Oui" where her next series waits
    } cases[] = {{"the next series in the copy", Next::InCopy, false, false},
                 {"the next series in the original", Next::InOriginal, false, false},
                 {"a new file after her first three shots, the next series in the copy, taken whole there",
                  Next::InCopy, true, true},
                 {"the next series in the copy, taken whole there", Next::InCopy, false, true}};
    const QString split
        = QStringLiteral("Schütze Meier Anna: la série du B Kurz est partagée, 3 coup(s) ici et 3 lus pour %1; elle"
                         " n'est transférée dans aucune des deux tant que ses coups ne sont pas repris dans l'une à"
                         " son démarrage!");
    const QString asked
        = QStringLiteral("- Meier Anna (code de bar 1002), B Kurz: 3 coup(s) ici et 3 coup(s) lus pour %1");
    const QString after
        = QStringLiteral("Schütze Meier Anna: la série du B Kurz qui suit sa série partagée n'est transférée qu'une"
                         " fois celle-ci reprise dans une base de données à son démarrage!");
    const QString hasResults
        = QStringLiteral("Schütze Meier Anna: a déjà des résultats dans B Kurz, la série n'est pas transférée!");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [original, copy] = copiedAfter(anna.mid(0, 3));
        const QString atOriginal = shown(*original);
        const QString atCopy = shown(*copy);
        // The copy keeps apart, starts anew and reads the file (the original's three shots), then her
        // last three shots: the series is split.
        gConnection = copy;
        auto w = load();
        startWith(*w, {ui::Answer::No, ui::Answer::Yes, ui::Answer::OK});
        w->Timer1_Timer();
        if (c.replaced)
            writeShots(anna.mid(3));
        else
            appendShots(bytesOf(anna.mid(3)));
        w->Timer1_Timer();
        EXPECT_TRUE(w->txtLog->toPlainText().contains(split.arg(atOriginal))) << w->txtLog->toPlainText().toStdString();
        // Her next series, half of it before a tick and half before the next.
        const std::shared_ptr<db::Connection> nextIn = c.next == Next::InCopy ? copy : original;
        const std::shared_ptr<db::Connection> other = c.next == Next::InCopy ? original : copy;
        if (c.next == Next::InOriginal) {
            w->mnuStop_Click();
            EXPECT_TRUE(w->close());
            w.reset();
            gConnection = original;
            w = load();
            const int before = int(ui.messageTexts().size());
            startWith(*w, {ui::Answer::No, ui::Answer::No, ui::Answer::OK});
            EXPECT_TRUE(ui.messageTexts().at(before + 1).contains(asked.arg(atCopy)))
                << ui.messageTexts().at(before + 1).toStdString();
            // The notice names the copy's half as split and promises no transfer of it.
            EXPECT_EQ(
                ui.messageTexts().at(before + 2),
                QStringLiteral(
                    "Des données de tir attendent pour une autre base de données et ne sont pas transférées dans"
                    " celle-ci:\r\n")
                    + atCopy
                    + QStringLiteral(
                        ": 1 série(s) partagée(s) avec celle-ci\r\n- série partagée: Meier Anna (code de bar 1002),"
                        " B Kurz: 3 coup(s) là-bas et 3 ici\r\nUne série partagée n'est transférée dans aucune"
                        " des bases de données qui en ont lu des coups tant que ses coups ne sont pas repris"
                        " dans l'une d'elles à son démarrage."));
        }
        appendShots(bytesOf(next.mid(0, 3)));
        w->Timer1_Timer();
        EXPECT_TRUE(pointsIn(*nextIn, 2, 2).isEmpty());
        appendShots(bytesOf(next.mid(3)));
        w->Timer1_Timer();
        // Her first series is split: her next waits, named, and is never her result meanwhile.
        EXPECT_TRUE(pointsIn(*nextIn, 2, 2).isEmpty());
        EXPECT_TRUE(w->txtLog->toPlainText().contains(after)) << w->txtLog->toPlainText().toStdString();
        EXPECT_FALSE(w->txtLog->toPlainText().contains(QStringLiteral("n'en font pas partie")))
            << w->txtLog->toPlainText().toStdString();
        w->mnuStop_Click();
        if (c.takenThere) {
            // "Oui" where it waits: her first series there, the next a second series of hers.
            const int before = int(ui.messageTexts().size());
            startWith(*w, {ui::Answer::No, ui::Answer::Yes});
            EXPECT_TRUE(ui.messageTexts().at(before + 1).contains(asked.arg(atOriginal)))
                << ui.messageTexts().at(before + 1).toStdString();
            w->Timer1_Timer();
            EXPECT_EQ(pointsIn(*nextIn, 2, 2), first);
            EXPECT_TRUE(w->txtLog->toPlainText().contains(hasResults)) << w->txtLog->toPlainText().toStdString();
            w->mnuStop_Click();
        }
        EXPECT_TRUE(w->close());
        EXPECT_FALSE(logText(w->logPath()).contains(QStringLiteral("coups pour")))
            << logText(w->logPath()).toStdString();
        if (c.takenThere) {
            EXPECT_EQ(rowsIn(*other, 2), 0);
            continue;
        }

        // The other festival, going on: asked about the split series; "Oui" makes it whole there. Its
        // notice names the series that waits for it.
        gConnection = other;
        auto o = load();
        const int before = int(ui.messageTexts().size());
        startWith(*o, {ui::Answer::No, ui::Answer::Yes, ui::Answer::OK});
        ASSERT_EQ(ui.messageTexts().size(), before + 3);
        EXPECT_TRUE(ui.messageTexts().at(before + 1).contains(asked.arg(c.next == Next::InCopy ? atCopy : atOriginal)))
            << ui.messageTexts().at(before + 1).toStdString();
        EXPECT_TRUE(ui.messageTexts().at(before + 2).contains(QStringLiteral("- ") + after))
            << ui.messageTexts().at(before + 2).toStdString();
        o->Timer1_Timer();
        EXPECT_EQ(pointsIn(*other, 2, 2), first);
        o->mnuStop_Click();
        EXPECT_TRUE(o->close());
        // Her first series taken, the festival that holds her next writes it.
        EXPECT_TRUE(pointsIn(*nextIn, 2, 2).isEmpty());
        gConnection = nextIn;
        oneTick({ui::Answer::No}, [](frmOnline&) {});
        EXPECT_EQ(pointsIn(*nextIn, 2, 2), second);
    }

    // Without a copy: her first series, then the next, named as a second series of hers.
    freshStation();
    const auto alone = identifiedFestival();
    gConnection = alone;
    writeShots(anna.mid(0, 3));
    auto w = load();
    startWith(*w, {ui::Answer::Yes});
    w->Timer1_Timer();
    for (const QStringList& shots : {anna.mid(3), next.mid(0, 3), next.mid(3)}) {
        appendShots(bytesOf(shots));
        w->Timer1_Timer();
    }
    EXPECT_EQ(pointsIn(*alone, 2, 2), first);
    w->mnuStop_Click();
    EXPECT_TRUE(w->close());
    EXPECT_EQ(logText(w->logPath()).count(hasResults), 1) << logText(w->logPath()).toStdString();
}

// Anna's first three shots of B Kurz are read by festival Y; X reads that file too (they are Y's), and
// the scoring system's next file under the same path, which holds her last three: the series is split.
// Her next series begins while a third festival, Z, is open, and goes on in the same file while X is.
// Where Z read the first file too, X's Start says that a series in progress in Z that the scoring
// system goes on with here is joined, and the tick joins it. Where Z did not, Z does not take X's
// three shots into her series in progress there: in X's eyes they end a series begun in a file Z never
// read, so Z names the series as split; X's tick joins Z's shots all the same, as it sees all Z saw.
// Either way her next series waits in X, named, until the split series is taken whole there ("Oui"),
// and is then a second series of hers.
TEST_F(OnlineWindowTest, ASeriesInProgressElsewhereAfterASplitOneIsJoinedAsStartSays)
{
    const std::shared_ptr<db::Connection> festivalX = gConnection;
    const QStringList anna = series(1002, 2, {9, 9, 9, 10, 10, 10});
    const QStringList next = series(1002, 2, std::vector<int>(6, 8), {70, 71, 72, 73, 74, 75});
    for (const bool zReadFirst : {true, false}) {
        SCOPED_TRACE(zReadFirst ? "Z read the first file" : "Z did not read the first file");
        const auto festivalY = otherFestival();
        const auto festivalZ = otherFestival();
        freshStation();
        festivalX->execute(QStringLiteral("DELETE FROM punkte"));
        writeShots(anna.mid(0, 3));
        gConnection = festivalY;
        oneTick({ui::Answer::Yes}, [](frmOnline&) {});
        gConnection = festivalX;
        oneTick({ui::Answer::Yes, ui::Answer::OK}, [](frmOnline&) {});
        if (zReadFirst) {
            gConnection = festivalZ;
            oneTick({ui::Answer::Yes, ui::Answer::OK}, [](frmOnline&) {});
        }
        writeShots(anna.mid(3));
        gConnection = festivalX;
        oneTick({ui::Answer::No, ui::Answer::OK}, [](frmOnline&) {});
        appendShots(bytesOf(next.mid(0, 2)));
        gConnection = festivalZ;
        oneTick({zReadFirst ? ui::Answer::No : ui::Answer::Yes, ui::Answer::OK}, [&](frmOnline& z) {
            EXPECT_EQ(z.txtLog->toPlainText().contains(
                          QStringLiteral("Schütze Meier Anna: la série du B Kurz est partagée, 2 coup(s) ici et 3 lus"
                                         " pour %1")
                              .arg(shown(*festivalX))),
                      !zReadFirst)
                << z.txtLog->toPlainText().toStdString();
            EXPECT_FALSE(z.txtLog->toPlainText().contains(QStringLiteral("y sont joints")))
                << z.txtLog->toPlainText().toStdString();
        });

        gConnection = festivalX;
        auto w = load();
        const int before = int(ui.messageTexts().size());
        startWith(*w, {ui::Answer::No, ui::Answer::No, ui::Answer::OK});
        EXPECT_EQ(ui.messageTexts().at(before + 2).contains(QStringLiteral(
                      "Une série en cours là-bas que le système de tir poursuit ici dans le même fichier de données"
                      " de tir y est jointe")),
                  zReadFirst)
            << ui.messageTexts().at(before + 2).toStdString();
        appendShots(bytesOf(next.mid(2)));
        w->Timer1_Timer();
        const QString box = w->txtLog->toPlainText();
        EXPECT_TRUE(
            box.contains(QStringLiteral("Schütze Meier Anna: 2 coup(s) de la série du B Kurz lus pour %1 y sont joints.")
                             .arg(shown(*festivalZ))))
            << box.toStdString();
        EXPECT_FALSE(box.contains(QStringLiteral("pas reprise(s)"))) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("Schütze Meier Anna: la série du B Kurz qui suit sa série partagée")))
            << box.toStdString();
        EXPECT_TRUE(pointsIn(*festivalX, 2, 2).isEmpty());
        w->mnuStop_Click();

        startWith(*w, {ui::Answer::No, ui::Answer::Yes});
        w->Timer1_Timer();
        EXPECT_EQ(pointsIn(*festivalX, 2, 2), (QStringList{"9", "9", "9", "10", "10", "10"}));
        EXPECT_TRUE(w->txtLog->toPlainText().contains(
            QStringLiteral("Schütze Meier Anna: a déjà des résultats dans B Kurz, la série n'est pas transférée!")))
            << w->txtLog->toPlainText().toStdString();
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        EXPECT_EQ(rowsIn(*festivalY, 2) + rowsIn(*festivalZ, 2), 0);
    }
}

// Festival X reads Hans's first four shots of A Feld from the scoring system's file; festival Y, at
// the same station, reads a file of its own under another path, where its start number 1001 shoots a
// whole series of the same code. At midnight the scoring system starts a new file
// under the first one's path with Hans's last six shots: they go on with his series in X, whatever the
// other path holds, as without Y. X then starts anew, and the series stands as written.
TEST_F(OnlineWindowTest, ASeriesGoesOnInTheFileThatReplacesItsFileWhateverAnotherPathHolds)
{
    const std::shared_ptr<db::Connection> festivalX = gConnection;
    const auto festivalY = otherFestival();
    const QString day = setup.shotFile;
    const QStringList hans = series(1001, 1, {9, 9, 9, 9, 10, 10, 10, 10, 10, 10});
    for (const bool withY : {true, false}) {
        SCOPED_TRACE(withY ? "Y reads its own file" : "without Y");
        freshStation();
        for (db::Connection* f : {festivalX.get(), festivalY.get()})
            f->execute(QStringLiteral("DELETE FROM punkte"));
        setup.shotFile = day;
        writeShots(hans.mid(0, 4));
        gConnection = festivalX;
        oneTick({ui::Answer::Yes}, [&](frmOnline&) { EXPECT_TRUE(results(1, 1).isEmpty()); });
        if (withY) {
            setup.shotFile = folder + QStringLiteral("/y.csv");
            writeShots(series(1001, 1, std::vector<int>(10, 8)));
            gConnection = festivalY;
            oneTick({ui::Answer::Yes, ui::Answer::OK},
                    [&](frmOnline&) { EXPECT_EQ(pointsIn(*festivalY, 1, 1).size(), 7); });
            setup.shotFile = day;
        }
        writeShots(hans.mid(4));
        gConnection = festivalX;
        oneTick({ui::Answer::No}, [&](frmOnline& w) {
            EXPECT_EQ(pointsIn(*festivalX, 1, 1), (QStringList{"9", "9", "9", "9", "10", "10", "40"}));
            EXPECT_TRUE(w.txtLog->toPlainText().contains(QStringLiteral("Nouveau fichier de données de tir")));
            EXPECT_FALSE(w.txtLog->toPlainText().contains(QStringLiteral("entre")))
                << w.txtLog->toPlainText().toStdString();
        });
        // X starts anew: his last six shots, read again, are of the series written, which stands as it
        // was; his next series is one of its own, named as a second series of his.
        appendShots(bytesOf(series(1001, 1, std::vector<int>(10, 7))));
        oneTick({ui::Answer::Yes}, [&](frmOnline& w) {
            EXPECT_EQ(pointsIn(*festivalX, 1, 1), (QStringList{"9", "9", "9", "9", "10", "10", "40"}));
            EXPECT_EQ(logText(w.logPath())
                          .count(QStringLiteral(
                              "Schütze Muster Hans: a déjà des résultats dans A Feld, la série n'est pas transférée!")),
                      1)
                << logText(w.logPath()).toStdString();
            EXPECT_EQ(testenv::queryRows(onlinePath(), QStringLiteral("SELECT Count(*) FROM online WHERE transferiert = 0"
                                                                      " AND datenbank = %1")
                                                           .arg(w.mDatenbank)),
                      QStringList{"10"});
        });
    }
}

// Anna's shots of B Kurz run through the files her festival read one after another: her first three in
// day1.csv; Stop; the scoring system's next file chosen, under another name or (the control) the same
// path; Start going on ("Non"), or anew keeping her waiting shots ("Oui", then "Non" to letting them
// go). Her last three there make her series with the first, written whole, and her next series is named
// as a second series of hers: nothing of hers waits for good, and nothing is named as no part of it.
TEST_F(OnlineWindowTest, ASeriesGoesOnInTheNextFileItsFestivalReads)
{
    const QStringList anna = series(1002, 2, {9, 9, 9, 10, 10, 10});
    const QStringList next = series(1002, 2, std::vector<int>(6, 8), {70, 71, 72, 73, 74, 75});
    const QString day1 = folder + QStringLiteral("/day1.csv");
    const struct {
        const char* name;
        bool otherName;
        bool anew;
    } cases[] = {{"another name, going on", true, false},
                 {"another name, anew keeping her shots", true, true},
                 {"the same path, going on", false, false},
                 {"the same path, anew keeping her shots", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshStation();
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        setup.shotFile = day1;
        writeShots(anna.mid(0, 3));
        auto w = load();
        startWith(*w, {ui::Answer::Yes});
        w->Timer1_Timer();
        w->mnuStop_Click();
        setup.shotFile = c.otherName ? folder + QStringLiteral("/day2.csv") : day1;
        writeShots(anna.mid(3));
        const int before = int(ui.messageTexts().size());
        if (c.anew) {
            startWith(*w, {ui::Answer::Yes, ui::Answer::No});
            EXPECT_TRUE(ui.messageTexts().at(before + 1).contains(
                QStringLiteral("- Meier Anna (code de bar 1002), B Kurz: 3 coup(s)\r\n")))
                << ui.messageTexts().at(before + 1).toStdString();
        } else {
            startWith(*w, {ui::Answer::No});
        }
        w->Timer1_Timer();
        EXPECT_EQ(pointsOf(results(2, 2)), (QStringList{"9", "9", "9", "10", "10", "10"}));
        EXPECT_TRUE(w->txtLog->toPlainText().contains(QStringLiteral("Nouveau fichier de données de tir")) || c.anew)
            << w->txtLog->toPlainText().toStdString();
        for (const QStringList& shots : {next.mid(0, 3), next.mid(3)}) {
            appendShots(bytesOf(shots));
            w->Timer1_Timer();
        }
        EXPECT_EQ(pointsOf(results(2, 2)), (QStringList{"9", "9", "9", "10", "10", "10"}));
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        const QString log = logText(w->logPath());
        EXPECT_EQ(log.count(QStringLiteral(
                      "Schütze Meier Anna: a déjà des résultats dans B Kurz, la série n'est pas transférée!")),
                  1)
            << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("n'en font pas partie"))) << log.toStdString();
        // What waits is her second series, named; her first three shots are her series written.
        EXPECT_EQ(waitingShots(), 6);
    }
}

// Hans's shots of A Feld (six one by one, then four as a total) in the order the scoring system wrote
// them, across the files his festival read one after another, each chosen at a Start going on ("Non"):
// his first four in day1.csv, the next four in day2.csv, his last two back in day1.csv, in a third
// file, or (the control) in day2.csv. The file gone back to goes on after what was read in between:
// his series is written as shot, 10 10 and a total of 30, not 5 5 and 40.
TEST_F(OnlineWindowTest, AFileGoneBackToGoesOnAfterTheFileReadInBetween)
{
    const QStringList hans = series(1001, 1, {9, 9, 9, 9, 10, 10, 10, 10, 5, 5});
    const QString day1 = folder + QStringLiteral("/day1.csv");
    const QString day2 = folder + QStringLiteral("/day2.csv");
    const struct {
        const char* name;
        QString last;
    } cases[] = {{"back in the first file", day1},
                 {"in a third file", folder + QStringLiteral("/day3.csv")},
                 {"in the second file", day2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshStation();
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        for (const QString& f : {day1, day2, c.last})
            QFile::remove(f);
        auto w = load();
        const QString files[] = {day1, day2, c.last};
        const QStringList shots[] = {hans.mid(0, 4), hans.mid(4, 4), hans.mid(8)};
        for (int i = 0; i < 3; ++i) {
            setup.shotFile = files[i];
            appendShots(bytesOf(shots[i]));
            startWith(*w, {i == 0 ? ui::Answer::Yes : ui::Answer::No});
            w->Timer1_Timer();
            w->mnuStop_Click();
        }
        EXPECT_EQ(pointsOf(results(1, 1)), (QStringList{"9", "9", "9", "9", "10", "10", "30"}));
        EXPECT_TRUE(w->close());
    }

    // Gone back to at a start anew that keeps the waiting shots: day1.csv, read again, brings Anna's
    // series written from it, which stands where it was first read, before her next series, begun in
    // day2.csv and ended back in day1.csv. That one is whole, named as a second series of hers, and
    // nothing is named as lacking shots.
    freshStation();
    const QStringList anna = series(1002, 2, std::vector<int>(6, 9), {60, 61, 62, 63, 64, 65});
    const QStringList next = series(1002, 2, {10, 10, 10, 8, 8, 8}, {70, 71, 72, 73, 74, 75});
    for (const QString& f : {day1, day2})
        QFile::remove(f);
    auto w = load();
    const QString files[] = {day1, day2, day1, day1};
    const QStringList shots[] = {anna, next.mid(0, 3), {}, next.mid(3)};
    const std::vector<ui::Answer> answers[] = {{ui::Answer::Yes}, {ui::Answer::No}, {ui::Answer::Yes, ui::Answer::No}, {ui::Answer::No}};
    for (int i = 0; i < 4; ++i) {
        setup.shotFile = files[i];
        appendShots(bytesOf(shots[i]));
        startWith(*w, answers[i]);
        w->Timer1_Timer();
        w->mnuStop_Click();
    }
    EXPECT_EQ(pointsOf(results(2, 2)), QStringList(6, QStringLiteral("9")));
    EXPECT_TRUE(w->close());
    const QString log = logText(w->logPath());
    EXPECT_EQ(log.count(QStringLiteral("Schütze Meier Anna: a déjà des résultats dans B Kurz, la série n'est pas transférée!")), 1)
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("n'a que"))) << log.toStdString();
}

// Anna's series of B Kurz, 9 8 10 7 10 9, is her first six shots; the shots after them begin her next
// series (a re-purchase of the passage), however the festival reads them: with her series in one
// reading, or with its last shots in a second one, after a Stop while the scoring system went on, in a
// copy of the festival kept apart, or all of her next series at once. Her series is written as shot, her
// next is judged as a series is (named, where whole, as one of a shooter with results) and waits, and
// nothing is named as written nowhere. A shot of hers another festival read before in the same file is
// her first one, which nothing tells from a stray shot: it is taken in, and her last shot begins her
// next series. The controls: her next series in a later reading; her series read exactly.
TEST_F(OnlineWindowTest, TheShotsAfterASeriesBeginTheNextWheneverTheyAreRead)
{
    const QStringList anna = series(1002, 2, {9, 8, 10, 7, 10, 9});
    const QStringList next = series(1002, 2, std::vector<int>(6, 8), {70, 71, 72, 73, 74, 75});
    const QStringList hers{"9", "8", "10", "7", "10", "9"};
    const struct {
        const char* name;
        std::vector<QStringList> readings;
        bool stop = false; // Stop and Start ("Non") before each reading but the first, the lines added meanwhile
        bool copy = false; // read by a copy of the festival kept apart from its original
        bool stray = false; // another festival read a shot of hers, 5, before
    } cases[] = {
        {"the next one's first shots in the same reading", {anna + next.mid(0, 2), next.mid(2)}},
        {"her last shots and the next one's first in a second reading",
         {anna.mid(0, 3), anna.mid(3) + next.mid(0, 2), next.mid(2)}},
        {"the rest of both after a stop", {anna.mid(0, 3), anna.mid(3) + next}, true},
        {"in a copy kept apart", {anna + next.mid(0, 2), next.mid(2)}, false, true},
        {"both whole at once", {anna + next}},
        {"after another festival's shot of hers", {anna}, false, false, true},
        {"the next one in a later reading", {anna, next}},
        {"read exactly", {anna}},
    };
    const QString hasResults
        = QStringLiteral("Schütze Meier Anna: a déjà des résultats dans B Kurz, la série n'est pas transférée!");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<db::Connection> festival;
        std::vector<ui::Answer> first{ui::Answer::Yes};
        std::vector<ui::Answer> again{ui::Answer::No};
        if (c.copy) {
            // The original waits with Hans's first shots, so that its copy is asked and keeps apart.
            festival = copiedAfter(series(1001, 1, {9, 9, 9, 9})).copy;
            first = {ui::Answer::No, ui::Answer::No, ui::Answer::OK};
            again = {ui::Answer::No, ui::Answer::OK};
        } else {
            freshStation();
            festival = otherFestival();
            writeShots({});
        }
        if (c.stray) {
            gConnection = otherFestival();
            appendShots(bytesOf(series(1002, 2, {5})));
            oneTick({ui::Answer::Yes}, [](frmOnline&) {});
            first = {ui::Answer::Yes, ui::Answer::OK};
        }
        gConnection = festival;
        auto w = load();
        startWith(*w, first);
        int read = 0;
        for (const QStringList& lines : c.readings) {
            if (c.stop && read > 0)
                w->mnuStop_Click();
            appendShots(bytesOf(lines));
            if (c.stop && read > 0)
                startWith(*w, again);
            w->Timer1_Timer();
            read += int(lines.size());
        }
        EXPECT_EQ(pointsIn(*festival, 2, 2), c.stray ? QStringList{"5"} + hers.mid(0, 5) : hers);
        // Her next series' shots wait, as many as were read.
        EXPECT_EQ(testenv::queryRows(onlinePath(), QStringLiteral("SELECT Count(*) FROM online WHERE transferiert = 0"
                                                                  " AND barcodeID = 1002 AND datenbank = %1")
                                                       .arg(w->mDatenbank)),
                  QStringList{QString::number(read + (c.stray ? 1 : 0) - 6)});
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        const QString log = logText(w->logPath());
        EXPECT_EQ(log.count(hasResults), read == 12 ? 1 : 0) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("aucune base de données"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("partagée"))) << log.toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("y sont joints")), c.stray) << log.toStdString();
    }
}

// Anna's re-purchase of B Kurz goes into C Doppel, an exercise on its programme that shares its code:
// from the start, where her result of B Kurz was typed in, or only once her series is written (the
// re-purchase bought then). Each exercise judges each series as it does any: from the start, her series,
// read with the first two shots of her re-purchase, is written into C Doppel and named in B Kurz, her
// re-purchase is then named in both, and once her typed result is gone B Kurz takes her series, not the
// re-purchase; mapped later, C Doppel takes her re-purchase, and B Kurz names it.
TEST_F(OnlineWindowTest, ARepurchaseGoesIntoAnExerciseThatSharesItsCode)
{
    const QStringList anna = series(1002, 2, {9, 8, 10, 7, 10, 9});
    const QStringList next = series(1002, 2, std::vector<int>(6, 8), {70, 71, 72, 73, 74, 75});
    const QStringList hers{"9", "8", "10", "7", "10", "9"};
    const QString hasResults
        = QStringLiteral("Schütze Meier Anna: a déjà des résultats dans %1, la série n'est pas transférée!");
    gConnection->executeScript(
        QStringLiteral("INSERT INTO uebungen (uebungID, progID, description) VALUES (3, 102, 'C Doppel');"
                       "INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (3, 7), (3, 8), (3, 9);"));
    for (const bool fromTheStart : {true, false}) {
        SCOPED_TRACE(fromTheStart ? "shared from the start" : "shared once her series is written");
        freshStation();
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        writeShots({});
        auto w = load();
        // C Doppel is the exercise of the map's third row.
        const auto share = [&] { typeInto(*w, w->flexStich, 3, 2, QStringLiteral("2")); };
        if (fromTheStart) {
            gConnection->execute(
                QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, pos, punkte) VALUES (2, 2, 103, 2, 5)"));
            share();
            startWith(*w, {ui::Answer::Yes});
            appendShots(bytesOf(anna + next.mid(0, 2)));
            w->Timer1_Timer();
            EXPECT_EQ(pointsIn(*gConnection, 2, 3), hers);
            EXPECT_EQ(pointsIn(*gConnection, 2, 2), QStringList{"5"});
            appendShots(bytesOf(next.mid(2)));
            w->Timer1_Timer();
            gConnection->execute(QStringLiteral("DELETE FROM punkte WHERE uebungID = 2"));
            w->Timer1_Timer();
            EXPECT_EQ(pointsIn(*gConnection, 2, 2), hers);
        } else {
            startWith(*w, {ui::Answer::Yes});
            appendShots(bytesOf(anna));
            w->Timer1_Timer();
            w->mnuStop_Click();
            share();
            startWith(*w, {ui::Answer::No});
            appendShots(bytesOf(next));
            w->Timer1_Timer();
            EXPECT_EQ(pointsIn(*gConnection, 2, 2), hers);
            EXPECT_EQ(pointsIn(*gConnection, 2, 3), QStringList(6, QStringLiteral("8")));
        }
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        const QString log = logText(w->logPath());
        // From the start, B Kurz names her series and her re-purchase, each once.
        EXPECT_EQ(log.count(hasResults.arg(QStringLiteral("B Kurz"))), fromTheStart ? 2 : 1) << log.toStdString();
        EXPECT_EQ(log.count(hasResults.arg(QStringLiteral("C Doppel"))), fromTheStart ? 1 : 0) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("aucune base de données"))) << log.toStdString();
    }
}

// A line with the same bytes as one the festival read before in the file is the scoring system sending
// that shot again (its lines carry the shot's time): Anna's 9 8 10 7 10 9 of B Kurz, her second shot
// sent twice in one reading, over two, with her series' last shot in a later reading, or her last shot
// sent again after her series was written. It is taken once, her series is written as shot, nothing of
// her waits, and the log names the line sent again. The control: her series read exactly.
TEST_F(OnlineWindowTest, ALineSentAgainIsTakenOnceAndNamed)
{
    const QStringList anna = series(1002, 2, {9, 8, 10, 7, 10, 9});
    QStringList twice = anna;
    twice.insert(2, anna.at(1));
    const QString file = QDir::toNativeSeparators(setup.shotFile);
    const QString named = file
                          + QStringLiteral(": 1 ligne(s) identique(s) à une ligne déjà lue, le coup envoyé à nouveau"
                                           " n'est pris qu'une fois!");
    const struct {
        const char* name;
        std::vector<QStringList> readings;
        QString repeat; // the line that names it; empty where nothing is sent again
    } cases[] = {
        {"in one reading",
         {twice},
         QStringLiteral("- ligne 3 (comme la ligne 2): Meier Anna (code de bar 1002), B Kurz, coup 8")},
        {"over two readings",
         {twice.mid(0, 3), twice.mid(3)},
         QStringLiteral("- ligne 3 (comme la ligne 2): Meier Anna (code de bar 1002), B Kurz, coup 8")},
        {"her last shot in a later reading",
         {twice.mid(0, 3), twice.mid(3, 3), twice.mid(6)},
         QStringLiteral("- ligne 3 (comme la ligne 2): Meier Anna (code de bar 1002), B Kurz, coup 8")},
        {"her last shot again after her series",
         {anna, anna.mid(5)},
         QStringLiteral("- ligne 7 (comme la ligne 6): Meier Anna (code de bar 1002), B Kurz, coup 9")},
        {"read exactly", {anna}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshStation();
        const auto festival = otherFestival();
        gConnection = festival;
        writeShots({});
        auto w = load();
        startWith(*w, {ui::Answer::Yes});
        QStringList box;
        for (const QStringList& lines : c.readings) {
            appendShots(bytesOf(lines));
            w->Timer1_Timer();
            box << w->txtLog->toPlainText();
        }
        EXPECT_EQ(pointsIn(*festival, 2, 2), (QStringList{"9", "8", "10", "7", "10", "9"}));
        EXPECT_EQ(waitingShots(), 0);
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        const QString log = logText(w->logPath());
        EXPECT_EQ(log.count(named), c.repeat.isEmpty() ? 0 : 1) << log.toStdString();
        if (!c.repeat.isEmpty()) {
            EXPECT_EQ(log.count(c.repeat), 1) << log.toStdString();
            EXPECT_TRUE(box.join(QLatin1Char('\n')).contains(named + QStringLiteral("\n") + c.repeat))
                << box.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_FALSE(log.contains(QStringLiteral("aucune base de données"))) << log.toStdString();
    }
}

// A line is a shot sent again only where the file's lines carry, beyond the seven fields the column map
// reads, a field that tells two shots apart; where none differs between two shots of a shooter (lines of
// the seven fields only, a constant beside them, a lane each shooter keeps), equal lines are each a shot,
// read at once or over two ticks: Hans's ten 9s of A Feld and Anna's 9 9 9 10 10 8 of B Kurz are written
// and nothing is named. The controls: with the shot's time, Anna's second line sent again is taken once
// and named, also where the file gains the time only after Hans's lines, whose equal lines stay shots.
TEST_F(OnlineTest, EqualLinesAreEachAShotWhereNoFieldTellsShotsApart)
{
    setup.columns = {1, 2, 3, 4, 5, 6, 7};
    enum Extra { None, Constant, Lane, Time };
    const auto seriesWith = [](int startnr, int code, const std::vector<int>& values, Extra extra) {
        QStringList lines;
        for (size_t i = 0; i < values.size(); ++i) {
            QStringList f{
                QString::number(startnr), QString::number(values[i]), "1", "85", QString::number(code), "0", "0"};
            if (extra == Constant)
                f << QStringLiteral("SIUS");
            else if (extra == Lane)
                f << QString::number(startnr - 998);
            else if (extra == Time)
                f << onlinetest::shotTime(i);
            lines << f.join(QLatin1Char(';'));
        }
        return lines;
    };
    const std::vector<int> anna{9, 9, 9, 10, 10, 8};
    const struct {
        const char* name;
        Extra hans;
        Extra anna;
        bool sentAgain; // Anna's second line sent again
    } cases[] = {
        {"the seven fields only", None, None, false},
        {"a constant beside them", Constant, Constant, false},
        {"a lane each shooter keeps", Lane, Lane, false},
        {"the shot's time, a line sent again", Time, Time, true},
        {"the time gained after Hans's lines, a line sent again", None, Time, true},
    };
    for (const auto& c : cases)
        for (const bool atOnce : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (atOnce ? ", at once" : ", over two ticks"));
            QStringList lines = seriesWith(1001, 1, std::vector<int>(10, 9), c.hans);
            QStringList hers = seriesWith(1002, 2, anna, c.anna);
            if (c.sentAgain)
                hers.insert(2, hers.at(1));
            lines += hers;
            gConnection->execute(QStringLiteral("DELETE FROM punkte"));
            onlineDb->executeScript(QStringLiteral("DELETE FROM online; DELETE FROM wartend;"
                                                   " UPDATE parameter SET Anzahl = 1, Versatz = 0, Pruefsumme = '';"));
            host.box.clear();
            writeShots(atOnce ? lines : lines.mid(0, 7));
            tick();
            if (!atOnce) {
                appendShots(bytesOf(lines.mid(7)));
                tick();
            }
            EXPECT_EQ(pointsOf(results(1, 1)), (QStringList{"9", "9", "9", "9", "9", "9", "36"}));
            EXPECT_EQ(pointsOf(results(2, 2)), (QStringList{"9", "9", "9", "10", "10", "8"}));
            EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0")), 0);
            const QString box = host.box.join(QLatin1Char('\n'));
            EXPECT_EQ(box.count(QStringLiteral("identique(s)")), c.sentAgain ? 1 : 0) << box.toStdString();
            if (c.sentAgain) {
                EXPECT_TRUE(box.contains(
                    QStringLiteral("- ligne 13 (comme la ligne 12): Meier Anna (code de bar 1002), B Kurz, coup 9")))
                    << box.toStdString();
            }
        }
}

// A field beside the seven read that is equal between two successive shots of a shooter anywhere in the
// file tells no shot sent again from a second shot of the same value, even where it differs between
// other shots: a lane Eva Brunner changes for her re-purchase, a series number, the time to the minute,
// a constant the scoring system begins writing in the middle of the file. Equal lines are each a shot:
// Hans's 9 9 9 10 10 9 9 9 10 10 of A Feld, Anna's 9 9 9 10 10 8 of B Kurz and Eva's 10 10 10 10 10 10 are
// written, her re-purchase waits (she has her result), nothing is named; read at once, and over two
// ticks, where Anna's equal 9s wait when the lines that differ come: none is taken back. Control, the
// time to the second: Anna's second line sent again is taken once and named.
TEST_F(OnlineTest, AFieldEqualBetweenTwoShotsOfAShooterTellsNoShotSentAgain)
{
    setup.columns = {1, 2, 3, 4, 5, 6, 7};
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES"
                                        " (3, 'Brunner', 'Eva', 1003, 9)"));
    enum Field { Lane, SeriesNumber, Minute, Begun, Second };
    struct Shot {
        int startnr;
        int code;
        int value;
        int series; // 0 her first, 1 her re-purchase
    };
    std::vector<Shot> shots;
    for (const int v : {9, 9, 9, 10, 10, 9, 9, 9, 10, 10})
        shots.push_back({1001, 1, v, 0});
    for (const int v : {9, 9, 9, 10, 10, 8})
        shots.push_back({1002, 2, v, 0});
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 6; ++i)
            shots.push_back({1003, 2, r == 0 ? 10 : 7, r});
    const auto linesWith = [&](Field field) {
        QStringList lines;
        for (size_t i = 0; i < shots.size(); ++i) {
            const Shot& s = shots[i];
            QString extra;
            switch (field) {
            case Lane:
                extra = QString::number(s.startnr == 1003 && s.series == 1 ? 9 : s.startnr - 998);
                break;
            case SeriesNumber:
                extra = QString::number(s.series + 1);
                break;
            case Minute: // a shot every 15 seconds
                extra = QStringLiteral("09:%1").arg(i / 4, 2, 10, QLatin1Char('0'));
                break;
            case Begun: // from Anna's second shot on
                extra = i >= 11 ? QStringLiteral("SIUS") : QString();
                break;
            case Second:
                extra = onlinetest::shotTime(i * 7);
                break;
            }
            lines << QStringList{QString::number(s.startnr), QString::number(s.value), "1", "85",
                                 QString::number(s.code), "0", "0", extra}
                         .join(QLatin1Char(';'));
        }
        if (field == Second)
            lines.insert(12, lines.at(11));
        return lines;
    };
    const struct {
        const char* name;
        Field field;
    } cases[] = {
        {"a lane changed for the re-purchase", Lane},
        {"a series number", SeriesNumber},
        {"the time to the minute", Minute},
        {"a constant begun in the middle of the file", Begun},
        {"the time to the second, a line sent again", Second},
    };
    for (const auto& c : cases)
        for (const bool atOnce : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (atOnce ? ", at once" : ", over two ticks"));
            const QStringList lines = linesWith(c.field);
            tickAnew(atOnce ? lines : lines.mid(0, 13));
            if (!atOnce) {
                // Her 9 9 9 (9 9 and the line sent again) wait: her code's lines alone are judged, and one pair
                // of them tells nothing yet, whatever Hans's lines of his code tell.
                EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0 AND barcodeID = 1002")), 3);
                appendShots(bytesOf(lines.mid(13)));
                tick();
            }
            EXPECT_EQ(pointsOf(results(1, 1)), (QStringList{"9", "9", "9", "10", "10", "9", "38"}));
            EXPECT_EQ(pointsOf(results(2, 2)), (QStringList{"9", "9", "9", "10", "10", "8"}));
            EXPECT_EQ(pointsOf(results(3, 2)), (QStringList{"10", "10", "10", "10", "10", "10"}));
            EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0")), 6);
            const QString box = host.box.join(QLatin1Char('\n'));
            EXPECT_EQ(box.count(QStringLiteral("identique(s)")), c.field == Second ? 1 : 0) << box.toStdString();
            if (c.field == Second) {
                EXPECT_TRUE(box.contains(
                    QStringLiteral("- ligne 13 (comme la ligne 12): Meier Anna (code de bar 1002), B Kurz, coup 9")))
                    << box.toStdString();
            }
        }
}

// A field that told two shots apart in the lines read so far may tell nothing once more are read: the time
// to the minute, different in the first pairs of shots, equal in a later one. A line taken for a shot
// sent again while it told, or a waiting shot taken back when it came to tell, is a shot after all once
// it tells nothing: put in at its place and named, so that Hans's second 10 (or 9) of B Kurz, shot in
// the same minute as the one before it, is written; where his series was written since without it, it is
// named and nothing is written twice. Control, the time to the second: his line sent again stays taken
// once.
TEST_F(OnlineTest, ALineTakenForAShotSentAgainIsAShotOnceNoFieldTellsShotsApart)
{
    setup.columns = {1, 2, 3, 4, 5, 6, 7};
    // A shot of B Kurz, the time as the scoring system writes it.
    const auto shot = [](int startnr, int value, const char* time) {
        return QStringLiteral("%1;%2;1;85;2;0;0;%3").arg(startnr).arg(value).arg(QLatin1String(time));
    };
    const QString putIn = QStringLiteral(" ligne(s) prise(s) pour un coup envoyé à nouveau sont des coups, aucun champ ne"
                                         " distinguant plus deux coups, reprise(s) à leur place!");
    // Taken rightly by the evidence then, it may be a repeat all the same: the log does not say that the
    // series written lacks a shot.
    const QString without = QStringLiteral(" ligne(s) prise(s) pour un coup envoyé à nouveau, peut-être des coups d'une"
                                           " série déjà écrite sans elle(s), rien n'est écrit deux fois!");
    const struct {
        const char* name;
        std::vector<QStringList> ticks; // the lines each tick brings
        QStringList hans;               // his results
        int sentAgain;                  // ticks that name a line sent again
        QString named;                  // what names a shot after all; empty: nothing
    } cases[] = {
        {"taken for a line sent again while the minute told",
         {{shot(1002, 8, "09:00"), shot(1002, 9, "09:01"), shot(1001, 9, "09:00"), shot(1001, 10, "09:01"),
           shot(1001, 10, "09:01")},
          {shot(1001, 7, "09:01"), shot(1001, 8, "09:02"), shot(1001, 9, "09:02")}},
         {"9", "10", "10", "7", "8", "9"},
         1,
         QStringLiteral(": 1") + putIn},
        {"a waiting shot taken back when the minute came to tell",
         {{shot(1001, 9, "09:00"), shot(1001, 9, "09:00"), shot(1002, 8, "09:00"), shot(1002, 9, "09:01")},
          {shot(1002, 10, "09:02")},
          {shot(1002, 7, "09:02"), shot(1001, 10, "09:03"), shot(1001, 8, "09:03"), shot(1001, 7, "09:04"),
           shot(1001, 9, "09:04")}},
         {"9", "9", "10", "8", "7", "9"},
         1,
         QStringLiteral(": 1") + putIn},
        {"taken while the minute told, his series written since",
         {{shot(1002, 8, "09:00"), shot(1002, 9, "09:01"), shot(1001, 9, "09:00"), shot(1001, 10, "09:01"),
           shot(1001, 10, "09:01"), shot(1001, 7, "09:02"), shot(1001, 8, "09:03"), shot(1001, 9, "09:04"),
           shot(1001, 6, "09:05")},
          {shot(1002, 7, "09:01")}},
         {"9", "10", "7", "8", "9", "6"},
         1,
         QStringLiteral(": 1") + without},
        {"the time to the second, his line sent again",
         {{shot(1002, 8, "09:00:10"), shot(1002, 9, "09:01:20"), shot(1001, 9, "09:00:05"), shot(1001, 10, "09:01:15"),
           shot(1001, 10, "09:01:15")},
          {shot(1001, 7, "09:01:40"), shot(1001, 8, "09:02:10"), shot(1001, 9, "09:02:45"), shot(1001, 6, "09:03:20")}},
         {"9", "10", "7", "8", "9", "6"},
         1,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tickAnew(c.ticks.front());
        int sentAgain = host.box.join(QLatin1Char('\n')).count(QStringLiteral("identique(s)"));
        QStringList box = host.box;
        for (size_t t = 1; t < c.ticks.size(); ++t) {
            host.box.clear();
            appendShots(bytesOf(c.ticks[t]));
            tick();
            sentAgain += int(host.box.join(QLatin1Char('\n')).count(QStringLiteral("identique(s)")));
            box += host.box;
        }
        EXPECT_EQ(pointsOf(results(1, 2)), c.hans);
        EXPECT_EQ(sentAgain, c.sentAgain) << box.join(QLatin1Char('\n')).toStdString();
        const QString log = box.join(QLatin1Char('\n'));
        EXPECT_EQ(log.count(QStringLiteral("prise(s) pour un coup envoyé à nouveau")), c.named.isEmpty() ? 0 : 1)
            << log.toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("sont des coups")), c.named.contains(putIn)) << log.toStdString();
        if (!c.named.isEmpty()) {
            EXPECT_TRUE(log.contains(QDir::toNativeSeparators(setup.shotFile) + c.named)) << log.toStdString();
        }
    }
}

// The shot's time to the second tells a line sent again for each passage code from its own lines, and one
// pair of a shooter's shots in the same second does not silence it: among many pairs of A Feld, Hans's 9
// and 8 stamped with the same second, then his 8 sent again: the repeat is taken once and named, his series
// written as shot. Beside a passage shot rapidly (Anna's B Kurz, two shots a second, her 9 9 and 10 10
// each in one second and so equal lines), her equal lines are each a shot, while Hans's line sent again
// in A Feld is taken once; read at once, or his repeat in a tick before her rapid shots.
TEST_F(OnlineTest, AStrayCoincidenceOrARapidPassageSilencesNoOtherPassage)
{
    setup.columns = {1, 2, 3, 4, 5, 6, 7};
    const auto shot = [](int startnr, int code, int value, int second) {
        return QStringLiteral("%1;%2;1;85;%3;0;0;%4")
            .arg(startnr)
            .arg(value)
            .arg(code)
            .arg(QTime(8, 0).addSecs(second).toString(QStringLiteral("HH:mm:ss")));
    };
    // Eight start numbers no shooter has, ten shots of A Feld each, 20 seconds apart: 72 pairs.
    QStringList others;
    for (int n = 0; n < 8; ++n)
        for (int i = 0; i < 10; ++i)
            others << shot(3001 + n, 1, 8 + i % 3, 1000 + 200 * n + 20 * i);
    const QStringList stray{shot(1001, 1, 9, 3000), shot(1001, 1, 8, 3000), shot(1001, 1, 8, 3000),
                            shot(1001, 1, 10, 3030), shot(1001, 1, 7, 3060), shot(1001, 1, 10, 3090),
                            shot(1001, 1, 9, 3120), shot(1001, 1, 9, 3150), shot(1001, 1, 10, 3180),
                            shot(1001, 1, 8, 3210), shot(1001, 1, 9, 3240)};
    const QStringList normal{shot(1001, 1, 9, 100), shot(1001, 1, 10, 130), shot(1001, 1, 10, 130),
                             shot(1001, 1, 8, 160), shot(1001, 1, 7, 190), shot(1001, 1, 9, 220),
                             shot(1001, 1, 10, 250), shot(1001, 1, 9, 280), shot(1001, 1, 8, 310),
                             shot(1001, 1, 7, 340), shot(1001, 1, 10, 370)};
    const QStringList rapid{shot(1002, 2, 9, 400), shot(1002, 2, 9, 400), shot(1002, 2, 10, 401),
                            shot(1002, 2, 8, 401), shot(1002, 2, 10, 402), shot(1002, 2, 10, 402)};
    const struct {
        const char* name;
        QStringList first;  // the lines of the first tick
        QStringList second; // of the second
        QStringList hans;
        QStringList anna;
        QString named;
    } cases[] = {
        {"one coincidence among many pairs, at once",
         others + stray,
         {},
         {"9", "8", "10", "7", "10", "9", "36"},
         {},
         QStringLiteral("- ligne 83 (comme la ligne 82): Muster Hans (code de bar 1001), A Feld, coup 8")},
        {"a rapid passage beside a normal one, at once",
         normal.mid(0, 3) + rapid + normal.mid(3),
         {},
         {"9", "10", "8", "7", "9", "10", "34"},
         {"9", "9", "10", "8", "10", "10"},
         QStringLiteral("- ligne 3 (comme la ligne 2): Muster Hans (code de bar 1001), A Feld, coup 10")},
        {"a rapid passage after a tick that took the repeat of a normal one",
         normal.mid(0, 5),
         rapid + normal.mid(5),
         {"9", "10", "8", "7", "9", "10", "34"},
         {"9", "9", "10", "8", "10", "10"},
         QStringLiteral("- ligne 3 (comme la ligne 2): Muster Hans (code de bar 1001), A Feld, coup 10")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        onlineDb->executeScript(QStringLiteral("DELETE FROM dateien; DELETE FROM lesungen; DELETE FROM wiederholt;"));
        tickAnew(c.first);
        if (!c.second.isEmpty()) {
            appendShots(bytesOf(c.second));
            tick();
        }
        EXPECT_EQ(pointsOf(results(1, 1)), c.hans);
        EXPECT_EQ(pointsOf(results(2, 2)), c.anna);
        const QString box = host.box.join(QLatin1Char('\n'));
        EXPECT_EQ(box.count(QStringLiteral("identique(s)")), 1) << box.toStdString();
        EXPECT_TRUE(box.contains(c.named)) << box.toStdString();
        EXPECT_FALSE(box.contains(QStringLiteral("prise(s) pour un coup envoyé à nouveau"))) << box.toStdString();
        EXPECT_EQ(onlineDb->scalar(QStringLiteral("SELECT Count(*) FROM wiederholt")).toInt(), 1);
    }
}

// A next file, one that does not begin with the lines read of the file before and is no file rewritten,
// holds no line read before where nothing in its lines tells a shot sent again from a second shot of the
// same value: Hans's 9 9 9 10 10 9 of A Feld read from day1.csv, the next file (under another name, or at
// midnight under the same path) holds his last four, 9 9 10 10, whose lines equal lines of day1.csv: his
// series is written. So where a file under another name is the file before line for line but shorter, or
// begins with its first lines. Under the path read, such a file holds most of the lines read in their
// order: it is that file restored, and nothing is written. The controls: the file grown is read from the
// line after those read; a file rewritten with a line before the lines read holds them as read.
TEST_F(OnlineTest, ANextFileOfTheSevenFieldsHoldsNoLineReadBefore)
{
    setup.columns = {1, 2, 3, 4, 5, 6, 7};
    const auto lines = [](const std::vector<int>& values, bool timed, int from = 0) {
        QStringList out;
        for (size_t i = 0; i < values.size(); ++i)
            out << QStringLiteral("1001;%1;1;85;1;0;0").arg(values[i])
                       + (timed ? QLatin1Char(';') + onlinetest::shotTime(size_t(from) + i) : QString());
        return out;
    };
    const QString day1 = setup.shotFile;
    const QString day2 = folder + QStringLiteral("/day2.csv");
    enum class Next { Grown, Replaced, Written, Restored };
    const QStringList none;
    const struct {
        const char* name;
        bool timed;
        QString path;   // of the next file
        Next next;
        QStringList lines; // of the next file (grown: the lines appended)
        QStringList hans;
    } cases[] = {
        {"another name", false, day2, Next::Written, lines({10, 10, 9, 9}, false), {"9", "9", "9", "10", "10", "9", "38"}},
        {"the same path", false, day1, Next::Written, lines({10, 10, 9, 9}, false), {"9", "9", "9", "10", "10", "9", "38"}},
        {"the file before, shorter, under another name", false, day2, Next::Written, lines({9, 9, 9, 10}, false),
         {"9", "9", "9", "10", "10", "9", "37"}},
        {"the first lines of the file before, under another name", false, day2, Next::Written, lines({9, 9, 10, 10}, false),
         {"9", "9", "9", "10", "10", "9", "38"}},
        {"the file before, shorter, under the same path", false, day1, Next::Restored, lines({9, 9, 9, 10}, false), none},
        {"the first lines of the file before, under the same path", false, day1, Next::Restored,
         lines({9, 9, 10, 10}, false), none},
        {"the file grown", false, day1, Next::Grown, lines({9, 9, 10, 10}, false), {"9", "9", "9", "10", "10", "9", "38"}},
        {"rewritten with a line before, the time in each line", true, day1, Next::Replaced,
         lines({9, 9, 10, 10}, true, 6), {"9", "9", "9", "10", "10", "9", "38"}},
        {"rewritten with a line before", false, day1, Next::Replaced, lines({9, 9, 10, 10}, false),
         {"9", "9", "9", "10", "10", "9", "38"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setup.shotFile = day1;
        onlineDb->executeScript(QStringLiteral("DELETE FROM dateien; DELETE FROM dateizeilen; DELETE FROM lesungen;"));
        const QStringList first = lines({9, 9, 9, 10, 10, 9}, c.timed);
        tickAnew(first);
        EXPECT_TRUE(results(1, 1).isEmpty());
        setup.shotFile = c.path;
        if (c.next == Next::Grown)
            appendShots(bytesOf(c.lines));
        else if (c.next == Next::Replaced)
            writeShots(QStringList{QStringLiteral("1002;8;1;85;2;0;0;08:00:00")} + first + c.lines);
        else
            writeShots(c.lines);
        tick();
        EXPECT_EQ(pointsOf(results(1, 1)), c.hans);
        EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0 AND barcodeID = 1001")), c.next == Next::Restored ? 6 : 0);
        const QString box = host.box.join(QLatin1Char('\n'));
        EXPECT_EQ(box.contains(QStringLiteral("Nouveau fichier de données de tir")), c.next == Next::Written)
            << box.toStdString();
        EXPECT_EQ(box.contains(QStringLiteral("fichier de données de tir récrit")),
                  c.next == Next::Replaced || c.next == Next::Restored)
            << box.toStdString();
        EXPECT_FALSE(box.contains(QStringLiteral("identique(s)"))) << box.toStdString();
    }
    setup.shotFile = day1;
}

// Lines read again at once keep the reading that brought them first: start number 1003's series of B
// Kurz, whole at the end of its tick and waiting for its shooter, and his next two shots read in a later
// tick or in the same one are, read again, a series and two shots of the next: after a start anew, which
// reads the file again, and where the festival that read them is gone and the open one takes its lines.
// Once the shooter is there his series is written.
TEST_F(OnlineWindowTest, LinesReadAgainKeepTheReadingThatBroughtThem)
{
    const QStringList first = series(1003, 2, std::vector<int>(6, 8));
    const QStringList next = series(1003, 2, {9, 9}, {70, 71});
    const std::shared_ptr<db::Connection> festival = gConnection;
    const struct {
        const char* name;
        bool lost; // read by a festival whose file is gone, taken at Start
        bool atOnce;
    } cases[] = {{"a start anew, the next shots in a later tick", false, false},
                 {"a start anew, both at once", false, true},
                 {"a festival gone, the next shots in a later tick", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshStation();
        festival->executeScript(QStringLiteral("DELETE FROM schuetzen WHERE UserID = 3; DELETE FROM punkte;"));
        gConnection = c.lost ? otherFestival() : festival;
        writeShots(c.atOnce ? first + next : first);
        auto w = load();
        startWith(*w, {ui::Answer::Yes});
        w->Timer1_Timer();
        if (!c.atOnce) {
            appendShots(bytesOf(next));
            w->Timer1_Timer();
        }
        w->mnuStop_Click();
        if (c.lost) {
            EXPECT_TRUE(w->close());
            w.reset();
            const QString gone = gConnection->path();
            gConnection = festival;
            ASSERT_TRUE(QFile::remove(gone));
            w = load();
            startWith(*w, {ui::Answer::Yes, ui::Answer::Yes});
        } else {
            startWith(*w, {ui::Answer::Yes});
        }
        w->Timer1_Timer();
        const QString box = w->txtLog->toPlainText();
        EXPECT_TRUE(box.contains(QStringLiteral("Tireur avec un code de bar 1003 non trouvé!"))) << box.toStdString();
        festival->execute(QStringLiteral(
            "INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (3, 'Neu', 'Eva', 1003, 9)"));
        w->Timer1_Timer();
        EXPECT_EQ(pointsOf(results(3, 2)), QStringList(6, QStringLiteral("8")));
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
    }
}

// Festival X reads Hans's first four shots of A Feld; the scoring system's next file (under the same
// path) holds his last six, then his next series. X starts anew: its Start names the four shots, which
// the file read again does not hold. Kept ("Non"), they are the first shots of the series they begin,
// as if X had gone on: his series is written whole, and the next is named as a second series of his.
// Let go ("Oui"), they count as never read, as the question says (as if they were stale shots of an
// earlier shooting): the next file's shots begin his series, which is written, and nothing is named of
// them, in X or in another festival's notice, which counts only his series in progress. Going on
// without a start anew, the same as kept.
TEST_F(OnlineWindowTest, ShotsKeptAtAStartAnewBeginTheSeriesTheyBelongTo)
{
    const QStringList hans = series(1001, 1, {9, 9, 9, 9, 10, 10, 10, 10, 10, 10});
    const QStringList next = series(1001, 1, std::vector<int>(10, 7), {60, 61, 62, 63, 64, 65, 66, 67, 68, 69});
    const QStringList whole{"9", "9", "9", "9", "10", "10", "40"};
    enum class Start { Kept, LetGo, GoingOn };
    const struct {
        const char* name;
        Start start;
    } cases[] = {{"kept", Start::Kept}, {"let go", Start::LetGo}, {"going on", Start::GoingOn}};
    const QStringList fromTheNextFile{"10", "10", "10", "10", "10", "10", "28"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshStation();
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        writeShots(hans.mid(0, 4));
        oneTick({ui::Answer::Yes}, [&](frmOnline&) { EXPECT_TRUE(results(1, 1).isEmpty()); });
        writeShots(hans.mid(4));
        auto w = load();
        const int before = int(ui.messageTexts().size());
        if (c.start == Start::GoingOn) {
            startWith(*w, {ui::Answer::No});
        } else {
            startWith(*w, {ui::Answer::Yes, c.start == Start::LetGo ? ui::Answer::Yes : ui::Answer::No});
            EXPECT_EQ(ui.messageTexts().at(before + 1),
                      QStringLiteral(
                          "Commencer à nouveau abandonne ces données de tir en attente, qu'aucune ligne du fichier de"
                          " données de tir lu à nouveau ne contient:\r\n"
                          "- Muster Hans (code de bar 1001), A Feld: 4 coup(s)\r\n"
                          "Les abandonner?\r\nOui: elles comptent comme jamais lues, et les coups suivants de ces"
                          " tireurs commencent leur série sans elles.\r\nNon: elles restent en attente dans ")
                          + shown(*gConnection) + QLatin1Char('.'));
        }
        w->Timer1_Timer();
        for (const QStringList& shots : {next.mid(0, 4), next.mid(4)}) {
            appendShots(bytesOf(shots));
            w->Timer1_Timer();
        }
        EXPECT_EQ(pointsOf(results(1, 1)), c.start == Start::LetGo ? fromTheNextFile : whole);
        EXPECT_FALSE(w->txtLog->toPlainText().contains(QStringLiteral("n'en font pas partie")))
            << w->txtLog->toPlainText().toStdString();
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        const QString log = logText(w->logPath());
        EXPECT_FALSE(log.contains(QStringLiteral("aucune base de données"))) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral(
                      "Schütze Muster Hans: a déjà des résultats dans A Feld, la série n'est pas transférée!")),
                  c.start == Start::LetGo ? 0 : 1)
            << log.toStdString();
        if (c.start != Start::LetGo)
            continue;
        const std::shared_ptr<db::Connection> festival = gConnection;
        gConnection = otherFestival();
        const int told = int(ui.messageTexts().size());
        oneTick({ui::Answer::Yes, ui::Answer::OK}, [](frmOnline&) {});
        ASSERT_EQ(ui.messageTexts().size(), told + 2);
        EXPECT_TRUE(ui.messageTexts().at(told + 1).contains(shown(*festival) + QStringLiteral(": 1 série(s)\r\nElles seront")))
            << ui.messageTexts().at(told + 1).toStdString();
        EXPECT_FALSE(ui.messageTexts().at(told + 1).contains(QStringLiteral("\r\n- ")))
            << ui.messageTexts().at(told + 1).toStdString();
        gConnection = festival;
    }
}

// Festival X reads Hans's first four shots of A Feld; the next file holds his last six. X starts anew and
// lets the four go. The old file comes back under the path, then the next one with his next shots: the
// four stay let go, read again or not, and his series is the next file's shots, as the question said.
TEST_F(OnlineWindowTest, ShotsLetGoStayLetGoWhenTheirFileIsReadAgain)
{
    const QStringList hans = series(1001, 1, {9, 9, 9, 9, 10, 10, 10, 10, 10, 10});
    const QStringList next = series(1001, 1, std::vector<int>(10, 7), {60, 61, 62, 63, 64, 65, 66, 67, 68, 69});
    freshStation();
    gConnection->execute(QStringLiteral("DELETE FROM punkte"));
    writeShots(hans.mid(0, 4));
    oneTick({ui::Answer::Yes}, [](frmOnline&) {});
    writeShots(hans.mid(4));
    auto w = load();
    startWith(*w, {ui::Answer::Yes, ui::Answer::Yes});
    w->Timer1_Timer();
    writeShots(hans.mid(0, 4));
    w->Timer1_Timer();
    EXPECT_EQ(waitingShots(), 6);
    writeShots(hans.mid(4) + next.mid(0, 4));
    w->Timer1_Timer();
    EXPECT_EQ(pointsOf(results(1, 1)), (QStringList{"10", "10", "10", "10", "10", "10", "28"}));
    w->mnuStop_Click();
    EXPECT_TRUE(w->close());
}

// Hans's series of A Feld is split: the original reads his first six shots, its copy (kept apart) his
// last four. The scoring system's next file, under the same path, holds his next series. The copy starts
// anew and lets go its four: the shots after them begin his series, as its question says, and the
// original's six, which they ended, make no series with them. Whichever festival reads the next file
// writes that series as shot; the original names its six as a series lacking shots let go, asks nothing
// about them, and writes them nowhere. The copy's notice at that start promises nothing of them.
TEST_F(OnlineWindowTest, ShotsLetGoEndTheSeriesAnotherFestivalBeganBeforeThem)
{
    const QStringList hans = series(1001, 1, {9, 9, 9, 9, 9, 9, 10, 10, 10, 10});
    const QStringList next = series(1001, 1, std::vector<int>(10, 7), {60, 61, 62, 63, 64, 65, 66, 67, 68, 69});
    const QStringList asShot{"7", "7", "7", "7", "7", "7", "28"};
    const QString lacking = QStringLiteral("Schütze Muster Hans: la série du A Feld a perdu 4 coup(s), abandonné(s) au"
                                           " démarrage; elle n'est transférée dans aucune base de données!");
    for (const bool copyReadsIt : {false, true}) {
        SCOPED_TRACE(copyReadsIt ? "the copy reads the next file" : "the original reads the next file");
        auto [original, copy] = copiedAfter(hans.mid(0, 6));
        gConnection = copy;
        oneTick({ui::Answer::No, ui::Answer::Yes, ui::Answer::OK}, [&](frmOnline& w) {
            appendShots(bytesOf(hans.mid(6)));
            w.Timer1_Timer();
        });
        writeShots(next);
        auto w = load();
        const int asked = int(ui.messageTexts().size());
        startWith(*w, {ui::Answer::Yes, ui::Answer::Yes, ui::Answer::OK});
        // Its notice promises nothing of the original's six, which no Start transfers now.
        ASSERT_EQ(int(ui.messageTexts().size()), asked + 3);
        EXPECT_EQ(ui.messageTexts().at(asked + 2).toStdString(),
                  (QStringLiteral("Des données de tir attendent pour une autre base de données et ne sont pas"
                                  " transférées dans celle-ci:\r\n")
                   + shown(*original) + QStringLiteral(": 1 série(s)"))
                      .toStdString());
        if (copyReadsIt)
            w->Timer1_Timer();
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        w.reset();
        EXPECT_EQ(pointsIn(*copy, 1, 1), copyReadsIt ? asShot : QStringList{});

        // The original is asked nothing but whether to start anew.
        gConnection = original;
        w = load();
        const int before = int(ui.messageTexts().size());
        startWith(*w, {ui::Answer::No});
        EXPECT_EQ(int(ui.messageTexts().size()), before + 1) << ui.messageTexts().back().toStdString();
        w->Timer1_Timer();
        EXPECT_EQ(pointsIn(*original, 1, 1), copyReadsIt ? QStringList{} : asShot);
        EXPECT_TRUE(w->txtLog->toPlainText().contains(lacking)) << w->txtLog->toPlainText().toStdString();
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
    }
}

// Anna's series of B Kurz lies in three festivals: two shots each in the original and in two copies of
// it, each kept apart. The last names it as split between the three, and its Start asks about the
// shots of both others; "Oui" makes it whole there.
TEST_F(OnlineWindowTest, ASeriesSplitBetweenThreeFestivalsIsNamedAsSuch)
{
    const QStringList anna = series(1002, 2, {9, 9, 10, 10, 8, 8});
    auto [original, copy] = copiedAfter(anna.mid(0, 2));
    const QString second = testenv::freshDir(QStringLiteral("second")) + QStringLiteral("/Fest.qxm");
    ASSERT_TRUE(QFile::copy(original->path(), second));
    const auto copy2 = std::make_shared<db::Connection>(second);
    goesOnApart(copy, anna.mid(2, 2));

    gConnection = copy2;
    auto w = load();
    startWith(*w, {ui::Answer::No, ui::Answer::No, ui::Answer::OK});
    appendShots(bytesOf(anna.mid(4)));
    w->Timer1_Timer();
    const QString where = QStringLiteral("2 lus pour %1 et 2 lus pour %2").arg(shown(*original), shown(*copy));
    EXPECT_TRUE(w->txtLog->toPlainText().contains(
        QStringLiteral("Schütze Meier Anna: la série du B Kurz est partagée, 2 coup(s) ici, ") + where
        + QStringLiteral("; elle n'est transférée dans aucune des trois tant que ses coups"
                         " ne sont pas repris dans l'une à son démarrage!")))
        << w->txtLog->toPlainText().toStdString();
    w->mnuStop_Click();
    const int before = int(ui.messageTexts().size());
    startWith(*w, {ui::Answer::No, ui::Answer::Yes});
    ASSERT_EQ(ui.messageTexts().size(), before + 2);
    EXPECT_EQ(
        ui.messageTexts().at(before + 1),
        QStringLiteral(
            "Des séries sont partagées entre cette base de données et d'autres; aucune ne les transfère:\r\n"
            "- Meier Anna (code de bar 1002), B Kurz: 2 coup(s) ici, 2 coup(s) lus pour %1 et 2 coup(s) lus pour %2\r\n"
            "Reprendre ces coups-là dans %3, pour que chaque série y soit entière?\r\n"
            "Non: chaque série reste partagée, et la question revient au prochain démarrage sur ce fichier de"
            " données de tir.")
            .arg(shown(*original), shown(*copy), shown(*copy2)));
    w->Timer1_Timer();
    EXPECT_EQ(pointsIn(*copy2, 2, 2), (QStringList{"9", "9", "10", "10", "8", "8"}));
    w->mnuStop_Click();
    EXPECT_TRUE(w->close());
    EXPECT_EQ(rowsIn(*original, 2) + rowsIn(*copy, 2), 0);
}

// Hans's series of A Feld goes on across the scoring system's files: four shots in its file, three in
// the file that replaces it under its path, the last three after the person moved that file (and so
// chose it under its new path). The files it replaced go with it: the series is written whole, as
// when the file is moved without being replaced.
TEST_F(OnlineTest, ASeriesGoesOnWhereItsFileIsMovedAfterAReplacedOne)
{
    const QStringList hans = series(1001, 1, {9, 9, 9, 9, 10, 10, 10, 10, 10, 10});
    const QString day = setup.shotFile;
    const QString moved = folder + QStringLiteral("/moved.csv");
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced, then moved" : "moved");
        tickAnew(hans.mid(0, 4));
        if (replaced)
            writeShots(hans.mid(4, 3));
        else
            appendShots(bytesOf(hans.mid(4, 3)));
        tick();
        EXPECT_TRUE(results(1, 1).isEmpty());
        QFile::remove(moved);
        ASSERT_TRUE(QFile::rename(day, moved));
        setup.shotFile = moved;
        appendShots(bytesOf(hans.mid(7)));
        tick();
        EXPECT_EQ(pointsOf(results(1, 1)), (QStringList{"9", "9", "9", "9", "10", "10", "40"}));
        setup.shotFile = day;
    }
}

// The waiting table as the previous version kept it: a reason by start number, code and exercise.
void namedAsThePreviousVersionDid(const QString& parameterDatabase)
{
    db::Connection previous(parameterDatabase);
    previous.executeScript(QStringLiteral(
        "CREATE TABLE wartend_alt (datenbank INTEGER NOT NULL, barcodeID NUMERIC NOT NULL, stichID INTEGER NOT NULL,"
        " UebungID INTEGER NOT NULL, grund TEXT, stand TEXT, PRIMARY KEY (datenbank, barcodeID, stichID, UebungID));"
        " INSERT INTO wartend_alt SELECT datenbank, barcodeID, stichID, UebungID, grund, NULL FROM wartend;"
        " DROP TABLE wartend; ALTER TABLE wartend_alt RENAME TO wartend;"));
}

// The previous version named a waiting series by start number, code and exercise. Upgraded, the
// series is named by its first line: what the previous version named of it is named again once by the
// tick, under the rules of this one, and no longer stands beside it: Hans's series, waiting for his
// weapon, is written once the weapon is admitted, and another festival's Start names no reason of it.
TEST_F(OnlineWindowTest, AReasonNamedByThePreviousVersionStandsNoLongerThanItsSeriesWaits)
{
    const std::shared_ptr<db::Connection> festival = gConnection;
    festival->execute(QStringLiteral("DELETE FROM ZugelasseneWaffen WHERE uebungID = 1 AND gewehrID = 7"));
    writeShots(series(1001, 1, std::vector<int>(10, 9)) + series(1002, 2, {9, 9, 9}));
    const QString weapon
        = QStringLiteral("Schütze Muster Hans: l'arme Fusil A n'est pas admise dans A Feld, la série n'est pas transférée!");
    oneTick({ui::Answer::Yes}, [&](frmOnline& w) { EXPECT_TRUE(w.txtLog->toPlainText().contains(weapon)); });
    namedAsThePreviousVersionDid(onlinePath());
    festival->execute(QStringLiteral("INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (1, 7)"));
    oneTick({ui::Answer::No}, [](frmOnline&) {});
    EXPECT_EQ(pointsIn(*festival, 1, 1).size(), 7);
    gConnection = otherFestival();
    const int before = int(ui.messageTexts().size());
    oneTick({ui::Answer::Yes, ui::Answer::OK}, [](frmOnline&) {});
    EXPECT_FALSE(ui.messageTexts().at(before + 1).contains(weapon)) << ui.messageTexts().at(before + 1).toStdString();
    EXPECT_TRUE(ui.messageTexts().at(before + 1).contains(shown(*festival) + QStringLiteral(": 1 série(s)")))
        << ui.messageTexts().at(before + 1).toStdString();
}

// The previous version kept no readings: which files a festival read, nor the reading that brought a
// shot.
void readAsThePreviousVersionDid(const QString& parameterDatabase)
{
    db::Connection previous(parameterDatabase);
    previous.executeScript(QStringLiteral("DROP TABLE lesungen; DROP TABLE wiedergelesen;"
                                          " ALTER TABLE online DROP COLUMN lesung; ALTER TABLE ungelesen DROP COLUMN lesung;"));
}

// Festival Y read Anna's first three shots of B Kurz; X read that file too (Hans's shots of A Feld there
// are its own) under the previous version. Upgraded, X read the files it holds shots of: the scoring
// system's next file, with her last three, goes on from it in X, and the series is split with Y's three,
// as it would have been without the upgrade.
TEST_F(OnlineWindowTest, AfterTheUpgradeAFestivalStillReadTheFilesItHoldsShotsOf)
{
    const std::shared_ptr<db::Connection> festivalX = gConnection;
    const auto festivalY = otherFestival();
    const QStringList anna = series(1002, 2, {9, 9, 9, 10, 10, 10});
    for (const bool upgraded : {false, true}) {
        SCOPED_TRACE(upgraded ? "upgraded after the first file" : "this version throughout");
        freshStation();
        writeShots(anna.mid(0, 3));
        gConnection = festivalY;
        oneTick({ui::Answer::Yes}, [](frmOnline&) {});
        appendShots(bytesOf(series(1001, 1, {9, 9})));
        gConnection = festivalX;
        oneTick({ui::Answer::Yes, ui::Answer::OK}, [](frmOnline&) {});
        if (upgraded)
            readAsThePreviousVersionDid(onlinePath());
        writeShots(anna.mid(3));
        oneTick({ui::Answer::No, ui::Answer::OK}, [&](frmOnline& w) {
            EXPECT_TRUE(w.txtLog->toPlainText().contains(
                QStringLiteral("Schütze Meier Anna: la série du B Kurz est partagée, 3 coup(s) ici et 3 lus pour %1")
                    .arg(shown(*festivalY))))
                << w.txtLog->toPlainText().toStdString();
            EXPECT_TRUE(pointsIn(*festivalX, 2, 2).isEmpty());
        });
    }
}

// Festival Y, where start number 1001 is no shooter, waits with his whole series of A Feld, named as
// not found, when the parameter database is upgraded from the previous version. What it named stands
// until Y's tick names the series anew: festival X, whose shooter he is, is offered the series at its
// Start and writes it on "Oui".
TEST_F(OnlineWindowTest, ASeriesNamedNotFoundByThePreviousVersionIsOfferedToTheFestivalOfItsShooter)
{
    const std::shared_ptr<db::Connection> festivalX = gConnection;
    const auto festivalY = otherFestival();
    festivalY->execute(QStringLiteral("DELETE FROM schuetzen WHERE barcode = 1001"));
    writeShots(series(1001, 1, std::vector<int>(10, 9)));
    gConnection = festivalY;
    oneTick({ui::Answer::Yes}, [](frmOnline& w) {
        EXPECT_TRUE(w.txtLog->toPlainText().contains(QStringLiteral("Tireur avec un code de bar 1001 non trouvé!")));
    });
    namedAsThePreviousVersionDid(onlinePath());
    gConnection = festivalX;
    const int before = int(ui.messageTexts().size());
    oneTick({ui::Answer::Yes, ui::Answer::Yes}, [&](frmOnline&) {
        EXPECT_EQ(pointsIn(*festivalX, 1, 1), (QStringList{"9", "9", "9", "9", "9", "9", "36"}));
    });
    ASSERT_EQ(ui.messageTexts().size(), before + 2);
    EXPECT_TRUE(ui.messageTexts().at(before + 1).contains(
        shown(*festivalY) + QStringLiteral(": Muster Hans (code de bar 1001), A Feld: 10 coup(s), tireur non trouvé là-bas")))
        << ui.messageTexts().at(before + 1).toStdString();
}

} // namespace
