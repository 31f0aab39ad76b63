#include "OnlineFixture.h"
#include "app/AppState.h"
#include "exchange/OnlineImport.h"
#include "exchange/OnlineLines.h"
#include "exchange/frmOnline.h"
#include "platform/db/Connection.h"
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
using onlinetest::pointsOf;
using onlinetest::series;
using onlinetest::shotLine;

// Last year's festival read the first two shots of Weber's series of A Feld (9, 9) and was closed
// before he finished. This year's festival, with the same shooters, is armed: Weber shoots his ten
// shots (10 each) in a new shot-data file, or the scoring system goes on with last year's series in
// the same one. In the same file, where his shots follow the two, they are one series, taken in here.
// A new file, under the same path (the scoring system's next day) or another, that this year's
// festival reads first is its own: his series is written as he shot it, and the two stay last year's,
// named once. Only where this year's festival read last year's file too (withholding the two) does the
// series run on from it into the new file: split, named and asked about at Start ("Non" keeps it so,
// and his next series waits until it is taken whole).
TEST_F(OnlineWindowTest, AnotherFestivalsStaleShotsNeverCompleteASeriesHere)
{
    const std::shared_ptr<db::Connection> lastYear = gConnection;
    lastYear->execute(QStringLiteral(
        "INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (22, 'Weber', 'Max', 2002, 7)"));
    const auto thisYear = otherFestival(QStringLiteral("(22, 'Weber', 'Max', 2002, 7)"));
    const QString defaultFile = setup.shotFile;
    enum class File { GoesOn, NewUnderTheSamePath, NewUnderAnotherPath, BothReadUnderTheSamePath };
    const struct {
        const char* name;
        File file;
    } cases[] = {{"the scoring system goes on in the same file", File::GoesOn},
                 {"a new file under the same path", File::NewUnderTheSamePath},
                 {"a new file under another path", File::NewUnderAnotherPath},
                 {"a new file under the same path, this year's festival read the old one too",
                  File::BothReadUnderTheSamePath}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool split = c.file == File::BothReadUnderTheSamePath;
        const bool own = c.file == File::NewUnderTheSamePath || c.file == File::NewUnderAnotherPath;
        freshStation();
        for (db::Connection* f : {lastYear.get(), thisYear.get()})
            f->execute(QStringLiteral("DELETE FROM punkte"));
        setup.shotFile = defaultFile;
        const QStringList stale = series(2002, 1, {9, 9, 10, 10, 10, 10, 10, 10, 10, 10});
        writeShots(stale.mid(0, 2));
        gConnection = lastYear;
        oneTick({ui::Answer::Yes}, [&](frmOnline&) { EXPECT_TRUE(results(22, 1).isEmpty()); });

        gConnection = thisYear;
        // This year's festival reads last year's file (anew; told that last year's festival has a series
        // in progress).
        if (split)
            oneTick({ui::Answer::Yes, ui::Answer::OK}, [](frmOnline&) {});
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
        auto w = load();
        // Anew, or going on where it read last year's file; told of last year's series in progress.
        startWith(*w, {split ? ui::Answer::No : ui::Answer::Yes, ui::Answer::OK});
        w->Timer1_Timer();
        const QString box = w->txtLog->toPlainText();
        const QString lastYearFile = shown(*lastYear);
        const QString joined = QStringLiteral("Schütze Weber Max: 2 coup(s) de la série du A Feld lus pour ")
                               + lastYearFile + QStringLiteral(" y sont joints.");
        const QString stays = QStringLiteral("Schütze Weber Max: 2 coup(s) de la série du A Feld lus pour ")
                              + lastYearFile + QStringLiteral(" n'en font pas partie et y restent.");
        const QString splitLine
            = QStringLiteral("Schütze Weber Max: la série du A Feld est partagée, %1 coup(s) ici et 2 lus pour ")
              + lastYearFile
              + QStringLiteral("; elle n'est transférée dans aucune des deux tant que ses coups ne sont pas repris"
                               " dans l'une à son démarrage!");
        EXPECT_EQ(box.contains(joined), c.file == File::GoesOn) << box.toStdString();
        EXPECT_EQ(box.contains(stays), own) << box.toStdString();
        EXPECT_EQ(box.contains(splitLine.arg(7)), split) << box.toStdString();
        // Lines the join took in are no other festival's.
        EXPECT_FALSE(box.contains(QStringLiteral("autre base"))) << box.toStdString();
        EXPECT_TRUE(results(22, 1).isEmpty());
        // Where the series runs on from last year's file, his eighth shot ends it.
        appendShots(bytesOf(shot.mid(first, split ? 1 : -1)));
        w->Timer1_Timer();
        EXPECT_EQ(pointsOf(results(22, 1)),
                  c.file == File::GoesOn ? (QStringList{"9", "9", "10", "10", "10", "10", "40"})
                  : own                  ? (QStringList{"10", "10", "10", "10", "10", "10", "40"})
                                         : QStringList{});
        w->mnuStop_Click();
        if (split) {
            const int before = int(ui.messageTexts().size());
            startWith(*w, {ui::Answer::No, ui::Answer::No, ui::Answer::OK});
            EXPECT_TRUE(
                ui.messageTexts()
                    .at(before + 1)
                    .contains(
                        QStringLiteral("- Weber Max (code de bar 2002), A Feld: 8 coup(s) ici et 2 coup(s) lus pour ")
                        + lastYearFile))
                << ui.messageTexts().at(before + 1).toStdString();
            EXPECT_EQ(ui.messages()[before + 1].defaultButton, ui::Answer::No);
            // "Non" keeps it split and writes nothing on a guess: his second series (bought again) waits
            // until his first is taken whole.
            appendShots(bytesOf(series(2002, 1, std::vector<int>(10, 7), {60, 61, 62, 63, 64, 65, 66, 67, 68, 69})));
            w->Timer1_Timer();
            EXPECT_TRUE(results(22, 1).isEmpty());
            EXPECT_TRUE(w->txtLog->toPlainText().contains(
                QStringLiteral("Schütze Weber Max: la série du A Feld qui suit sa série partagée n'est transférée"
                               " qu'une fois celle-ci reprise dans une base de données à son démarrage!")))
                << w->txtLog->toPlainText().toStdString();
            w->mnuStop_Click();
        }
        EXPECT_TRUE(w->close());
        EXPECT_EQ(logText(w->logPath()).count(stays), own ? 1 : 0) << logText(w->logPath()).toStdString();
        EXPECT_EQ(logText(w->logPath()).count(splitLine.arg(8)), split ? 1 : 0) << logText(w->logPath()).toStdString();
        EXPECT_EQ(rowsIn(*lastYear, 22), 0);
        // Last year's festival keeps its two shots unless they were joined.
        EXPECT_EQ(testenv::queryRows(
                      onlinePath(), QStringLiteral("SELECT Count(*) FROM online WHERE barcodeID = 2002 AND UebungID = 1"
                                                   " AND transferiert = 0 AND datenbank <> %1")
                                        .arg(w->mDatenbank)),
                  QStringList{c.file == File::GoesOn ? "0" : "2"});
    }
}

// A copy of the festival file opened beside its original keeps apart (the copy's first question answered
// "Non"). Hans's series of A Feld begun in the original (4 shots) goes on while the copy is open (6
// shots): the two halves are one series. Each festival's tick names it as one, with where its other
// half is, and writes it nowhere; each Start asks whether to take the other half (default "Non"), and
// its notice names what stays split without promising a transfer; "Oui" makes the series whole in the
// festival that says it. Split in both, the copy then deleted for good: the original takes its lines
// when asked about the lost file, and the series completes there.
TEST_F(OnlineWindowTest, ASeriesSplitBetweenACopyAndItsOriginalIsOneSeriesTakenWholeOnYes)
{
    const QStringList hans = series(1001, 1, std::vector<int>(10, 9));
    const struct {
        const char* name;
        ui::Answer copy;     // the copy's answer to the split question
        ui::Answer original; // the original's, where it is asked
    } cases[] = {{"taken in the copy", ui::Answer::Yes, ui::Answer::None},
                 {"taken in the original", ui::Answer::No, ui::Answer::Yes},
                 {"taken in neither", ui::Answer::No, ui::Answer::No}};
    const QString whole
        = QStringLiteral("Schütze Muster Hans: la série du A Feld est partagée, %1 coup(s) ici et %2 lus pour %3;"
                         " elle n'est transférée dans aucune des deux tant que ses coups ne sont pas repris dans"
                         " l'une à son démarrage!");
    const QString question = QStringLiteral(
        "Des séries sont partagées entre cette base de données et une autre; aucune des deux ne"
        " les transfère:\r\n"
        "- Muster Hans (code de bar 1001), A Feld: %1 coup(s) ici et %2 coup(s) lus pour %3\r\n"
        "Reprendre ces coups-là dans %4, pour que chaque série y soit entière?\r\n"
        "Non: chaque série reste partagée, et la question revient au prochain démarrage sur ce fichier de"
        " données de tir.");
    const QString notice
        = QStringLiteral("Des données de tir attendent pour une autre base de données et ne sont pas transférées"
                         " dans celle-ci:\r\n%1: 1 série(s) partagée(s) avec celle-ci\r\n"
                         "- série partagée: Muster Hans (code de bar 1001), A Feld: %2 coup(s) là-bas et %3 ici\r\n"
                         "Une série partagée n'est transférée dans aucune des bases de données qui en ont lu des"
                         " coups tant que ses coups ne sont pas repris dans l'une d'elles à son démarrage.");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [original, copy] = copiedAfter(hans.mid(0, 4));
        const QString copyFile = copy->path();
        const QString atOriginal = shown(*original);
        const QString atCopy = shown(*copy);

        // The copy keeps apart and starts anew; what waits in the original is no series it joins.
        gConnection = copy;
        auto w = load();
        startWith(*w, {ui::Answer::No, ui::Answer::Yes, ui::Answer::OK});
        EXPECT_EQ(
            ui.messageTexts().last(),
            QStringLiteral("Des données de tir attendent pour une autre base de données et ne sont pas transférées dans"
                           " celle-ci:\r\n")
                + atOriginal
                + QStringLiteral(
                    ": 1 série(s)\r\nElles seront transférées quand cette base de données sera ouverte et le"
                    " transfert démarré. Une série en cours dans une base de données tenue à part n'est pas"
                    " jointe ici: poursuivie ici, elle est partagée si celle-ci a lu aussi le fichier de données"
                    " de tir où elle a commencé, et le démarrage demande s'il faut la reprendre."));
        appendShots(bytesOf(hans.mid(4)));
        w->Timer1_Timer();
        EXPECT_TRUE(w->txtLog->toPlainText().contains(whole.arg(6).arg(4).arg(atOriginal))) << w->txtLog->toPlainText().toStdString();
        EXPECT_TRUE(results(1, 1).isEmpty());
        w->Timer1_Timer();
        EXPECT_FALSE(w->txtLog->toPlainText().contains(QStringLiteral("partagée"))) << w->txtLog->toPlainText().toStdString();
        w->mnuStop_Click();
        // Going on: asked again, this time about the series.
        int before = int(ui.messageTexts().size());
        if (c.copy == ui::Answer::Yes)
            startWith(*w, {ui::Answer::No, ui::Answer::Yes});
        else
            startWith(*w, {ui::Answer::No, ui::Answer::No, ui::Answer::OK});
        ASSERT_GE(ui.messageTexts().size(), before + 2);
        EXPECT_EQ(ui.messageTexts().at(before + 1), question.arg(6).arg(4).arg(atOriginal, atCopy));
        EXPECT_EQ(ui.messages()[before + 1].defaultButton, ui::Answer::No);
        if (c.copy == ui::Answer::No) {
            EXPECT_EQ(ui.messageTexts().at(before + 2), notice.arg(atOriginal).arg(4).arg(6));
        }
        w->Timer1_Timer();
        EXPECT_EQ(pointsOf(results(1, 1)),
                  c.copy == ui::Answer::Yes ? (QStringList{"9", "9", "9", "9", "9", "9", "36"}) : QStringList{});
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        EXPECT_EQ(logText(w->logPath()).count(whole.arg(6).arg(4).arg(atOriginal)), 1) << logText(w->logPath()).toStdString();

        // The original, going on: asked about the other half where it is still split.
        gConnection = original;
        auto o = load();
        before = int(ui.messageTexts().size());
        if (c.copy == ui::Answer::Yes)
            startWith(*o, {ui::Answer::No});
        else if (c.original == ui::Answer::Yes)
            startWith(*o, {ui::Answer::No, ui::Answer::Yes});
        else
            startWith(*o, {ui::Answer::No, ui::Answer::No, ui::Answer::OK});
        if (c.copy == ui::Answer::No) {
            EXPECT_EQ(ui.messageTexts().at(before + 1), question.arg(4).arg(6).arg(atCopy, atOriginal));
            if (c.original == ui::Answer::No) {
                EXPECT_EQ(ui.messageTexts().at(before + 2), notice.arg(atCopy).arg(6).arg(4));
            }
        }
        o->Timer1_Timer();
        if (c.original == ui::Answer::No) {
            EXPECT_TRUE(o->txtLog->toPlainText().contains(whole.arg(4).arg(6).arg(atCopy))) << o->txtLog->toPlainText().toStdString();
        }
        EXPECT_EQ(rowsIn(*original, 1), c.original == ui::Answer::Yes ? 7 : 0);
        EXPECT_EQ(rowsIn(*copy, 1), c.copy == ui::Answer::Yes ? 7 : 0);
        o->mnuStop_Click();
        if (c.original == ui::Answer::Yes) {
            EXPECT_EQ(logText(o->logPath()).count(QStringLiteral("Schütze Muster Hans: 6 coup(s) de la série du A Feld lus pour ")
                                                  + atCopy + QStringLiteral(" y sont joints.")),
                      1)
                << logText(o->logPath()).toStdString();
        }
        if (c.original != ui::Answer::No) {
            EXPECT_TRUE(o->close());
            continue;
        }
        // The copy deleted for good: the original is asked about the lines it kept, and "Oui" takes them
        // in; its series goes on with them.
        copy.reset();
        ASSERT_TRUE(QFile::remove(copyFile));
        before = int(ui.messageTexts().size());
        startWith(*o, {ui::Answer::No, ui::Answer::Yes});
        EXPECT_TRUE(ui.messageTexts().last().contains(QStringLiteral("- Muster Hans (code de bar 1001), A Feld: 6 ligne(s)")))
            << ui.messageTexts().last().toStdString();
        o->Timer1_Timer();
        EXPECT_EQ(pointsOf(results(1, 1)), (QStringList{"9", "9", "9", "9", "9", "9", "36"}));
        o->mnuStop_Click();
        EXPECT_TRUE(o->close());
    }
}

// Anna's series of B Kurz goes back and forth: 2 shots in the original, 2 while its copy (kept apart)
// is open, and, the original opened again and its question answered "Non", her last 2 there. Her
// shots in the original stand before and after the copy's: still one series, named as split in both
// (never as shots that are no part of it), asked about at each one's Start, and written whole in the
// festival that says "Oui", in the other not at all; the copy deleted, the original's "Oui" to the
// lost file's question makes it whole there.
TEST_F(OnlineWindowTest, ASeriesSplitBackAndForthIsOneSeriesTakenWholeOnYes)
{
    const QStringList anna = series(1002, 2, std::vector<int>(6, 8));
    enum class Taken { InOriginal, InCopy, CopyDeleted };
    const struct {
        const char* name;
        Taken taken;
    } cases[] = {{"taken in the original", Taken::InOriginal},
                 {"taken in the copy", Taken::InCopy},
                 {"the copy deleted, taken in the original", Taken::CopyDeleted}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool inCopy = c.taken == Taken::InCopy;
        auto [original, copy] = copiedAfter(anna.mid(0, 2));
        const QString copyFile = copy->path();
        const QString atOriginal = shown(*original);
        const QString atCopy = shown(*copy);

        // The copy keeps apart and goes on: her next 2 shots.
        goesOnApart(copy, anna.mid(2, 2));
        // The original again, its question answered "Non": her last 2.
        gConnection = original;
        auto o = load();
        startWith(*o, {ui::Answer::No, ui::Answer::No, ui::Answer::OK});
        appendShots(bytesOf(anna.mid(4)));
        o->Timer1_Timer();
        EXPECT_TRUE(o->txtLog->toPlainText().contains(
            QStringLiteral("Schütze Meier Anna: la série du B Kurz est partagée, 4 coup(s) ici et 2 lus pour ") + atCopy
            + QStringLiteral("; elle n'est transférée dans aucune des deux")))
            << o->txtLog->toPlainText().toStdString();
        EXPECT_FALSE(o->txtLog->toPlainText().contains(QStringLiteral("n'en font pas partie"))) << o->txtLog->toPlainText().toStdString();
        o->mnuStop_Click();
        const QString asked = QStringLiteral("- Meier Anna (code de bar 1002), B Kurz: %1 coup(s) ici et %2 coup(s) lus pour %3");
        if (c.taken == Taken::CopyDeleted) {
            copy.reset();
            ASSERT_TRUE(QFile::remove(copyFile));
            const int before = int(ui.messageTexts().size());
            startWith(*o, {ui::Answer::No, ui::Answer::Yes});
            ASSERT_EQ(ui.messageTexts().size(), before + 2);
            EXPECT_TRUE(ui.messageTexts().at(before + 1).contains(QStringLiteral("- Meier Anna (code de bar 1002), B Kurz: 2 ligne(s)")))
                << ui.messageTexts().at(before + 1).toStdString();
            o->Timer1_Timer();
            o->mnuStop_Click();
        } else if (!inCopy) {
            const int before = int(ui.messageTexts().size());
            startWith(*o, {ui::Answer::No, ui::Answer::Yes});
            ASSERT_EQ(ui.messageTexts().size(), before + 2);
            EXPECT_TRUE(ui.messageTexts().at(before + 1).contains(asked.arg(4).arg(2).arg(atCopy)))
                << ui.messageTexts().at(before + 1).toStdString();
            o->Timer1_Timer();
            o->mnuStop_Click();
        }
        EXPECT_TRUE(o->close());
        if (inCopy) {
            gConnection = copy;
            auto c = load();
            const int before = int(ui.messageTexts().size());
            startWith(*c, {ui::Answer::No, ui::Answer::Yes});
            ASSERT_EQ(ui.messageTexts().size(), before + 2);
            EXPECT_TRUE(ui.messageTexts().at(before + 1).contains(asked.arg(2).arg(4).arg(atOriginal)))
                << ui.messageTexts().at(before + 1).toStdString();
            c->Timer1_Timer();
            c->mnuStop_Click();
            EXPECT_TRUE(c->close());
        }
        EXPECT_EQ(rowsIn(inCopy ? *copy : *original, 2), 6);
        if (copy) {
            EXPECT_EQ(rowsIn(inCopy ? *original : *copy, 2), 0);
        }
    }
}

// Anna's series of B Kurz is split: 4 shots in the original, her last 2 while its copy (kept apart)
// is open; the original, opened again, says "Non" to taking them. Her next series then begins there,
// in the same shot-data file or in a new one: its first shots are no part of the 4, which with them
// make a full series only in number. Nor is her next series written as her result while her first is
// split: an exercise takes the shooter's first series, so it waits, named, until "Oui" at a Start takes
// the split one whole; that one is written then, and the next is named as a second series of hers. The
// split series is named as such once.
TEST_F(OnlineWindowTest, ASplitSeriesIsNeverCompletedByTheShotsThatFollowItsOtherHalf)
{
    const QStringList anna = series(1002, 2, std::vector<int>(6, 8));
    const QStringList next = series(1002, 2, std::vector<int>(6, 10));
    const QString after = QStringLiteral("Schütze Meier Anna: la série du B Kurz qui suit sa série partagée n'est"
                                         " transférée qu'une fois celle-ci reprise dans une base de données à son"
                                         " démarrage!");
    for (const bool newFile : {false, true}) {
        SCOPED_TRACE(newFile ? "a new shot-data file" : "the same shot-data file");
        auto [original, copy] = copiedAfter(anna.mid(0, 4));
        goesOnApart(copy, anna.mid(4));
        gConnection = original;
        auto o = load();
        if (newFile)
            writeShots(next.mid(0, 2));
        startWith(*o, {ui::Answer::No, ui::Answer::No, ui::Answer::OK});
        if (!newFile)
            appendShots(bytesOf(next.mid(0, 2)));
        o->Timer1_Timer();
        o->Timer1_Timer();
        EXPECT_EQ(rowsIn(*original, 2), 0);
        appendShots(bytesOf(next.mid(2)));
        o->Timer1_Timer();
        EXPECT_EQ(rowsIn(*original, 2), 0);
        EXPECT_TRUE(o->txtLog->toPlainText().contains(after)) << o->txtLog->toPlainText().toStdString();
        o->mnuStop_Click();
        startWith(*o, {ui::Answer::No, ui::Answer::Yes});
        o->Timer1_Timer();
        EXPECT_EQ(pointsIn(*original, 2, 2), QStringList(6, QStringLiteral("8")));
        EXPECT_TRUE(o->txtLog->toPlainText().contains(
            QStringLiteral("Schütze Meier Anna: a déjà des résultats dans B Kurz, la série n'est pas transférée!")))
            << o->txtLog->toPlainText().toStdString();
        o->mnuStop_Click();
        EXPECT_TRUE(o->close());
        EXPECT_EQ(rowsIn(*copy, 2), 0);
        const QString log = logText(o->logPath());
        EXPECT_EQ(log.count(QStringLiteral("Schütze Meier Anna: la série du B Kurz est partagée, 4 coup(s) ici et 2 lus"
                                           " pour ")
                            + shown(*copy)),
                  1)
            << log.toStdString();
        EXPECT_EQ(log.count(after), 1) << log.toStdString();
    }
}

// Start's question about a whole part answered "Non" keeps that part out of the tick's join: an
// earlier version's part known for no festival. Hans's series begun there is not joined into the
// series the scoring system goes on with here; that one waits for its own shots, and the part keeps
// its four, named.
TEST_F(OnlineWindowTest, ANoAtStartKeepsThePartItCoversOutOfTheJoin)
{
    const QStringList hans = series(1001, 1, std::vector<int>(10, 9));
    const QString stays = QStringLiteral(
        "Schütze Muster Hans: 4 coup(s) de la série du A Feld lus pour une base de données inconnue (version antérieure)"
        " n'en font pas partie et y restent.");
    {
        db::Connection older(olderFile());
        older.executeScript(QString::fromLatin1(kUnknownFestivalLayout));
        for (int i = 0; i < 4; ++i)
            older.execute(QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID, datenbank)"
                                         " VALUES (1001, 9, 1, 80, 1, 1)"));
    }
    writeShots({});
    auto w = load();
    // The earlier version's part not taken ("Non"); anew.
    startWith(*w, {ui::Answer::No, ui::Answer::Yes});
    appendShots(bytesOf(hans.mid(4)));
    w->Timer1_Timer();
    EXPECT_TRUE(results(1, 1).isEmpty());
    EXPECT_TRUE(w->txtLog->toPlainText().contains(stays)) << w->txtLog->toPlainText().toStdString();
    EXPECT_EQ(testenv::queryRows(onlinePath(),
                                 QStringLiteral("SELECT Count(*) FROM online WHERE barcodeID = 1001 AND transferiert = 0")),
              QStringList{"10"});
    w->mnuStop_Click();
    EXPECT_TRUE(w->close());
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
        freshStation();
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

// Brunner's series of yesterday's shot-data file waits in a test file armed by mistake ("non trouvé"
// there). Today, on a new shot-data file, the real festival takes it at Start; his weapon is not
// admitted in B Kurz, so it waits. Starting anew reads today's file again, which does not hold it: the
// start anew names it and asks (default "Non": it stays and is written once the weapon is admitted;
// "Oui": it is let go, and nothing asks about it again).
TEST_F(OnlineWindowTest, AStartAnewNamesTheWaitingSeriesNoFileItReadsHoldsAndKeepsThem)
{
    const std::shared_ptr<db::Connection> real = gConnection;
    const auto test = otherFestival();
    const QString yesterday = setup.shotFile;
    for (const ui::Answer letGo : {ui::Answer::No, ui::Answer::Yes}) {
        SCOPED_TRACE(letGo == ui::Answer::Yes ? "let go" : "kept");
        freshStation();
        real->executeScript(QStringLiteral(
            "DELETE FROM punkte; DELETE FROM schuetzen WHERE UserID = 4; DELETE FROM ZugelasseneWaffen WHERE uebungID = 2;"
            "INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (4, 'Brunner', 'Urs', 1004, 9);"
            "INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (2, 7), (2, 8);"));
        setup.shotFile = yesterday;
        writeShots(series(1004, 2, std::vector<int>(6, 8)));
        gConnection = test;
        oneTick({ui::Answer::Yes}, [&](frmOnline&) {});

        gConnection = real;
        setup.shotFile = folder + QStringLiteral("/schuss-heute.csv");
        writeShots(series(1001, 2, std::vector<int>(6, 9)));
        auto w = load();
        // Anew; his series taken.
        startWith(*w, {ui::Answer::Yes, ui::Answer::Yes});
        w->Timer1_Timer();
        const QString notAdmitted
            = QStringLiteral("Schütze Brunner Urs: l'arme Fusil C n'est pas admise dans B Kurz, la série n'est pas transférée!");
        EXPECT_TRUE(w->txtLog->toPlainText().contains(notAdmitted)) << w->txtLog->toPlainText().toStdString();
        EXPECT_EQ(results(1, 2).size(), 6);
        w->mnuStop_Click();
        // Anew again: named and asked.
        const int before = int(ui.messageTexts().size());
        startWith(*w, {ui::Answer::Yes, letGo});
        ASSERT_EQ(ui.messageTexts().size(), before + 2);
        EXPECT_EQ(ui.messageTexts().at(before + 1),
                  QStringLiteral("Commencer à nouveau abandonne ces données de tir en attente, qu'aucune ligne du fichier"
                                 " de données de tir lu à nouveau ne contient:\r\n"
                                 "- Brunner Urs (code de bar 1004), B Kurz: 6 coup(s)\r\n"
                                 "Les abandonner?\r\nOui: elles comptent comme jamais lues, et les coups suivants de"
                                 " ces tireurs commencent leur série sans elles.\r\nNon: elles restent en attente dans ")
                      + shown(*real) + QLatin1Char('.'));
        EXPECT_EQ(ui.messages()[before + 1].defaultButton, ui::Answer::No);
        w->Timer1_Timer();
        EXPECT_EQ(w->txtLog->toPlainText().contains(notAdmitted), letGo == ui::Answer::No) << w->txtLog->toPlainText().toStdString();
        // Hans's series, read again, is his series written before.
        EXPECT_EQ(results(1, 2).size(), 6);
        real->execute(QStringLiteral("INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (2, 9)"));
        w->Timer1_Timer();
        EXPECT_EQ(pointsOf(results(4, 2)), letGo == ui::Answer::No ? QStringList(6, QStringLiteral("8")) : QStringList{});
        w->mnuStop_Click();
        // Nothing more to name.
        const int after = int(ui.messageTexts().size());
        startWith(*w, {ui::Answer::Yes});
        EXPECT_EQ(ui.messageTexts().size(), after + 1);
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        EXPECT_EQ(rowsIn(*test, 4), 0);
    }
}

// A festival whose file is deleted for good keeps what it read from every other festival on the same
// shot-data file: Hans's series, written there, and Anna's 3 shots of B Kurz in progress. Start names
// them by shooter, Hans's as a series written there with its total, and asks; "Non", the default, keeps
// them there and asks again at the next Start, and the notice promises no transfer into the file that
// is gone; the tick names the lines it withholds by shooter. "Oui" makes them the open festival's, and
// its ticks write them.
TEST_F(OnlineWindowTest, WhatAFestivalWhoseFileIsGoneKeepsIsNamedAndTakenOnYes)
{
    const std::shared_ptr<db::Connection> festival = gConnection;
    auto gone = otherFestival();
    const QStringList anna = series(1002, 2, std::vector<int>(6, 8));
    writeShots(series(1001, 1, std::vector<int>(10, 9)) + anna.mid(0, 3));
    gConnection = gone;
    oneTick({ui::Answer::Yes}, [&](frmOnline&) {
        EXPECT_EQ(results(1, 1).size(), 7);
        EXPECT_TRUE(results(2, 2).isEmpty());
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
          + QStringLiteral(": 13 ligne(s)\r\n"
                           "- Muster Hans (code de bar 1001), A Feld: 10 ligne(s), une série déjà transférée là-bas (90)\r\n"
                           "- Meier Anna (code de bar 1002), B Kurz: 3 ligne(s)\r\n"
                           "Les transférer dans ")
          + shown(*festival)
          + QStringLiteral("?\r\nOui transfère aussi dans ") + shown(*festival)
          + QStringLiteral(" les séries déjà transférées là-bas: si ce fichier n'a été que déplacé, répondez Non et"
                           " ouvrez-le là où il se trouve.\r\n"
                           "Non: elles y restent, et la question revient au prochain démarrage sur ce fichier de données"
                           " de tir.");
    const QString notice = QStringLiteral("Des données de tir attendent pour une autre base de données et ne sont pas transférées"
                                          " dans celle-ci:\r\n")
                           + gonePath
                           + QStringLiteral(": 1 série(s) (base de données introuvable)\r\n"
                                            "Celles d'une base de données introuvable y restent.");
    const QStringList withheld{
        QDir::toNativeSeparators(setup.shotFile)
            + QStringLiteral(": 13 ligne(s) lue(s) pour une autre base de données, pas reprise(s) dans celle-ci!"),
        QStringLiteral("- Muster Hans (code de bar 1001), A Feld: 10 ligne(s), lue(s) pour ") + gonePath,
        QStringLiteral("- Meier Anna (code de bar 1002), B Kurz: 3 ligne(s), lue(s) pour ") + gonePath};
    auto w = load();
    for (const ui::Answer take : {ui::Answer::No, ui::Answer::Yes}) {
        SCOPED_TRACE(take == ui::Answer::Yes ? "Oui" : "Non");
        const int before = int(ui.messageTexts().size());
        const bool taken = take == ui::Answer::Yes;
        // Anew the first time, then going on.
        if (taken)
            startWith(*w, {ui::Answer::No, take});
        else
            startWith(*w, {ui::Answer::Yes, take, ui::Answer::OK});
        ASSERT_EQ(ui.messageTexts().size(), before + (taken ? 2 : 3));
        EXPECT_EQ(ui.messageTexts().at(before + 1), asked);
        EXPECT_EQ(ui.messages()[before + 1].defaultButton, ui::Answer::No);
        if (!taken) {
            EXPECT_EQ(ui.messageTexts().at(before + 2), notice);
        }
        w->Timer1_Timer();
        EXPECT_EQ(pointsOf(results(1, 1)), taken ? (QStringList{"9", "9", "9", "9", "9", "9", "36"}) : QStringList{});
        EXPECT_TRUE(results(2, 2).isEmpty());
        for (const QString& line : withheld)
            EXPECT_EQ(w->txtLog->toPlainText().contains(line), !taken) << w->txtLog->toPlainText().toStdString();
        w->mnuStop_Click();
    }
    // Anna's series goes on here.
    appendShots(bytesOf(anna.mid(3)));
    // Nothing is kept for it any more: not asked again.
    const int before = int(ui.messageTexts().size());
    startWith(*w, {ui::Answer::No});
    EXPECT_EQ(ui.messageTexts().size(), before + 1);
    w->Timer1_Timer();
    EXPECT_EQ(results(2, 2).size(), 6);
    w->mnuStop_Click();
    EXPECT_TRUE(w->close());
}

// Lines another festival keeps are named by shooter in the box and the log of the festival that
// withholds them, with where they were read, as the file holds them and where they equal lines of a
// file since replaced.
TEST_F(OnlineWindowTest, LinesWithheldForAnotherFestivalAreNamedByShooter)
{
    const std::shared_ptr<db::Connection> festivalA = gConnection;
    const auto festivalB = otherFestival();
    const QStringList hans = series(1001, 1, std::vector<int>(10, 9));
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "a file since replaced" : "the same file");
        freshStation();
        festivalA->execute(QStringLiteral("DELETE FROM punkte"));
        writeShots(hans);
        gConnection = festivalA;
        oneTick({ui::Answer::Yes}, [&](frmOnline&) { EXPECT_EQ(results(1, 1).size(), 7); });
        if (replaced)
            writeShots(QStringList{shotLine(QStringLiteral("1002"), QStringLiteral("8"), QStringLiteral("80"), QStringLiteral("5"))}
                       + hans);
        gConnection = festivalB;
        oneTick({ui::Answer::Yes}, [&](frmOnline& w) {
            const QString named = QDir::toNativeSeparators(setup.shotFile)
                                  + QStringLiteral(": 10 ligne(s) lue(s) pour une autre base de données, pas reprise(s) dans"
                                                   " celle-ci!\r\n- Muster Hans (code de bar 1001), A Feld: 10 ligne(s),"
                                                   " lue(s) pour ")
                                  + shown(*festivalA);
            EXPECT_TRUE(logText(w.logPath()).contains(named)) << logText(w.logPath()).toStdString();
            for (const QString& line : named.split(QStringLiteral("\r\n")))
                EXPECT_TRUE(w.txtLog->toPlainText().contains(line)) << w.txtLog->toPlainText().toStdString();
            EXPECT_TRUE(results(1, 1).isEmpty());
        });
    }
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
