#include "CommandWiring.h"
#include "OnlineFixture.h"
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "entry/Auszeichnung.h"
#include "entry/EntryState.h"
#include "entry/Standblatt.h"
#include "entry/frmMStandblatt.h"
#include "exchange/ExchangeState.h"
#include "exchange/OnlineImport.h"
#include "exchange/OnlineLines.h"
#include "exchange/frmOnline.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/db/FileIdentity.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "platform/widgets/CellGrid.h"
#include "support/AllocatedBytes.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <set>


namespace {

using onlinetest::kOnlineRows;
using onlinetest::kUnknownFestivalLayout;
using onlinetest::OnlineTest;
using onlinetest::OnlineWindowTest;
using onlinetest::pointsOf;
using onlinetest::series;
using onlinetest::seriesOf;
using onlinetest::shotLine;

TEST_F(OnlineTest, SeriesArriveOverSeveralTicksOnceEachAndFromAReplacedFile)
{
    // Tick 1: Hans's first six shots and a line still being written.
    const QStringList hans = series(1001, 1, {10, 9, 8, 10, 7, 9, 9, 10, 8, 9}, {85, 90, 97, 91, 60, 70, 99, 50, 40, 30});
    writeShots(hans.mid(0, 6), hans.at(6).left(10).toLatin1());
    online::TickResult r = tick();
    EXPECT_EQ(r.linesRead, 6);
    EXPECT_EQ(onlineCount(), 6);
    EXPECT_EQ(anzahl(), 7);
    EXPECT_TRUE(results(1, 1).isEmpty());

    // Tick 2: the half line is completed, the series ends, Anna shoots exercise 2.
    appendShots(hans.at(6).mid(10).toLatin1() + "\r\n" + bytesOf(hans.mid(7)) + bytesOf(series(1002, 2, {10, 10, 9, 9, 8, 8})));
    r = tick();
    EXPECT_EQ(r.linesRead, 10);
    EXPECT_EQ(r.seriesWritten, 2);
    // Six single shots, then the total of shots 7 to 10, pos from 2, the low shot the highest secondary value of shots 1 to 10.
    EXPECT_EQ(results(1, 1), (QStringList{
                                 "101|2|10|99|7|-1|0|0", "101|3|9|99|7|-1|0|0", "101|4|8|99|7|-1|0|0",
                                 "101|5|10|99|7|-1|0|0", "101|6|7|99|7|-1|0|0", "101|7|9|99|7|-1|0|0",
                                 "102|8|36|99|7|-1|0|0"}));
    EXPECT_EQ(results(2, 2).size(), 6);
    EXPECT_EQ(results(2, 2).first(), "103|2|10|85|8|0|-1|0");
    EXPECT_EQ(anzahl(), 17);

    // A tick without new lines changes nothing.
    r = tick();
    EXPECT_EQ(r.linesRead, 0);
    EXPECT_EQ(r.seriesWritten, 0);
    EXPECT_EQ(onlineCount(), 16);
    EXPECT_EQ(results(1, 1).size(), 7);

    // The scoring system starts a new, shorter file: read from its first line.
    writeShots(series(1001, 2, {9, 9, 9, 9, 9, 9}));
    r = tick();
    EXPECT_EQ(r.linesRead, 6);
    EXPECT_EQ(results(1, 2).size(), 6);
    EXPECT_EQ(anzahl(), 7);
    EXPECT_TRUE(host.box.contains(QStringLiteral("Nouveau fichier de données de tir: lecture depuis la ligne 1")));
    EXPECT_EQ(gConnection->scalar(QStringLiteral("SELECT Count(*) FROM punkte")).toInt(), 7 + 6 + 6);
    // The log holds every tick's start and end.
    EXPECT_EQ(logText().count(QStringLiteral("Temps de démarrage: 20.06.2026 09:30:00")), 4);
    EXPECT_EQ(logText().count(QStringLiteral("Process fin: ")), 4);
}

TEST_F(OnlineTest, LinesAreFilteredCountedAndStoredOncePerExerciseOfTheirCode)
{
    setup.rows.push_back(row(3, QStringLiteral("C Doppel"), QStringLiteral("2"), 6));
    writeShots({shotLine("1001", "9", "80", "1", "0"),         // sighting shot
                shotLine("1001", "9", "80", "1", "1", "2"),    // record to ignore
                shotLine("1001", "9", "80", "1", "1", "0", "12"), // illegal shot
                shotLine("1001", "9", "80", "7"),              // no exercise has code 7
                shotLine("1001", "9", "80", "01"),             // "01" is not the code "1"
                shotLine("1001", "9", "80", "1", " 0"),        // " 0" is no sighting mark
                shotLine("1001", "9", "80", "2"),              // two exercises share code 2
                shotLine("1001", "x9", "80", "1"),             // no number
                QStringLiteral("1001;9")});                    // too short: no code
    const online::TickResult r = tick();
    EXPECT_EQ(r.linesRead, 9);
    EXPECT_EQ(anzahl(), 10);
    EXPECT_EQ(onlineCount(QStringLiteral("UebungID = 1")), 1);
    EXPECT_EQ(onlineCount(QStringLiteral("UebungID = 2")), 1);
    EXPECT_EQ(onlineCount(QStringLiteral("UebungID = 3")), 1);
    EXPECT_EQ(onlineCount(), 3);
    // What could not be read is told once per cause, in the window and the log.
    const QString file = QDir::toNativeSeparators(setup.shotFile);
    const QStringList told{
        file + QStringLiteral(": 2 ligne(s) ne sont pas des données de tir (la première: ligne 8), pas lue(s)!"),
        file + QStringLiteral(": 1 ligne(s) de l'indice de passage 01 inconnu, gardée(s) jusqu'à son attribution!"),
        file + QStringLiteral(": 1 ligne(s) de l'indice de passage 7 inconnu, gardée(s) jusqu'à son attribution!")};
    for (const QString& line : told) {
        EXPECT_EQ(host.box.count(line), 1) << host.box.join(u'\n').toStdString();
        EXPECT_EQ(logText().count(line), 1);
    }
    // The lines of code 7 are read once the map holds it, and only then.
    tick();
    EXPECT_EQ(onlineCount(), 3);
    setup.rows.push_back(row(4, QStringLiteral("D Sieben"), QStringLiteral("7"), 6));
    tick();
    tick();
    EXPECT_EQ(onlineCount(QStringLiteral("UebungID = 4 AND stichID = 7")), 1);
    EXPECT_EQ(onlineCount(), 4);
    EXPECT_EQ(logText().count(told[2]), 1);

    // A file saved as UTF-16 holds no shot data.
    QFile utf16(setup.shotFile);
    ASSERT_TRUE(utf16.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString text = shotLine("1001", "9", "80", "1") + QStringLiteral("\r\n");
    utf16.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    utf16.close();
    host.box.clear();
    tick();
    EXPECT_TRUE(host.box.filter(QStringLiteral("1 ligne(s) ne sont pas des données de tir (la première: ligne 1)")).size() == 1)
        << host.box.join(u'\n').toStdString();
    EXPECT_EQ(onlineCount(), 4);
}

// With a series length of 10: 9 shots wait, 10 are taken. Of 11, the first 10 are a series and the
// 11th begins the next.
TEST_F(OnlineTest, OnlyACompleteSeriesIsTaken)
{
    const QStringList hans = series(1001, 1, std::vector<int>(10, 9));
    writeShots(hans.mid(0, 9) + series(1002, 1, {9, 9, 9, 9, 9, 9, 8, 8, 8, 8, 7}));
    tick();
    EXPECT_TRUE(results(1, 1).isEmpty());
    EXPECT_EQ(pointsOf(results(2, 1)), (QStringList{"9", "9", "9", "9", "9", "9", "32"}));
    appendShots(bytesOf(hans.mid(9)));
    tick();
    EXPECT_EQ(results(1, 1).size(), 7);
    EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0")), 1);
}

TEST_F(OnlineTest, ExercisesSharingACodeCutTheirShotsFromOneSeries)
{
    // Exercise 2 (six shots) counts shots 5 to 10 of the ten-shot series of code 1.
    setup.rows[1] = {2, QStringLiteral("B Kurz"), QStringLiteral("1"), 5, 10, 5, 10, 6};
    writeShots(series(1001, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    tick();
    EXPECT_EQ(results(1, 1).size(), 7);
    QStringList second;
    for (const QString& r : results(1, 2))
        second << r.section(QLatin1Char('|'), 2, 2);
    EXPECT_EQ(second, (QStringList{"5", "6", "7", "8", "9", "10"}));
}

TEST_F(OnlineTest, LowShotRangeCountsFromTheFirstShotOfTheSeries)
{
    // "du coup" 3 skips two shots; the low-shot range 1 to 3 still means the series' shots 1 to 3.
    setup.rows[1] = {2, QStringLiteral("B Kurz"), QStringLiteral("2"), 3, 8, 1, 3, 6};
    writeShots(series(1001, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {50, 97, 60, 99, 99, 99, 99, 99}));
    setup.rows[1].coupe = 8; // the scoring system's series has eight shots
    tick();
    const QStringList rows = results(1, 2);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.first(), "103|2|3|97|7|-1|0|0");
    EXPECT_EQ(rows.last(), "103|7|8|97|7|-1|0|0");
}

TEST_F(OnlineTest, SeriesThatCannotBeWrittenAreLoggedAndLeaveNoRows)
{
    struct Case {
        const char* name;
        std::vector<int> values;
        const char* logLine;
    };
    const Case cases[] = {
        {"a shot above its limit", {9, 10, 11, 9, 9, 9, 9, 9, 9, 9},
         "Schütze Muster Hans hat Wertebereich beim A Feld überschritten!"},
        {"a total above its limit", {9, 9, 9, 9, 9, 9, 10, 10, 10, 11},
         "Schütze Muster Hans hat Wertebereich beim A Feld überschritten!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        onlineDb->execute(QStringLiteral("DELETE FROM online"));
        host.box.clear();
        writeShots(series(1001, 1, c.values));
        onlineDb->execute(QStringLiteral("UPDATE parameter SET Anzahl = 1, Versatz = 0, Pruefsumme = ''"));
        tick();
        EXPECT_TRUE(results(1, 1).isEmpty());
        EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0")), 0);
        EXPECT_TRUE(host.box.contains(QString::fromUtf8(c.logLine))) << host.box.join('\n').toStdString();
    }
    // A total exactly at its limit is written.
    gConnection->execute(QStringLiteral("DELETE FROM punkte"));
    writeShots(series(1002, 1, {9, 9, 9, 9, 9, 9, 10, 10, 10, 10}));
    onlineDb->execute(QStringLiteral("UPDATE parameter SET Anzahl = 1, Versatz = 0, Pruefsumme = ''"));
    tick();
    EXPECT_EQ(results(2, 1).last().section(QLatin1Char('|'), 2, 2), "40");
}

// A shooter who already has results in the exercise keeps them, and his series is not lost: it waits
// untransferred, named in the log once, and comes in when his rows are gone.
TEST_F(OnlineTest, ASeriesOfAShooterWithResultsWaitsNamedInTheLogOnce)
{
    gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, pos, punkte) VALUES (1, 1, 101, 1, 5)"));
    writeShots(series(1001, 1, std::vector<int>(10, 9)));
    tick();
    tick();
    ASSERT_EQ(results(1, 1).size(), 1);
    EXPECT_EQ(results(1, 1).first().section(QLatin1Char('|'), 2, 2), "5");
    EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0")), 10);
    EXPECT_EQ(logText().count(QStringLiteral("Schütze Muster Hans: a déjà des résultats dans A Feld, la série n'est pas "
                                             "transférée!")),
              1)
        << logText().toStdString();
    gConnection->execute(QStringLiteral("DELETE FROM punkte"));
    tick();
    EXPECT_EQ(results(1, 1).size(), 7);
    EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0")), 0);
    EXPECT_EQ(onlineDb->scalar(QStringLiteral("SELECT Count(*) FROM wartend")).toInt(), 0);
}

TEST_F(OnlineTest, ASeriesTooShortForItsPassagesWritesNothing)
{
    // A lone exercise with "du coup" 2 would read one shot past its series.
    setup.rows[0].du = 2;
    setup.rows[0].basDu = 2;
    writeShots(series(1001, 1, std::vector<int>(10, 9)));
    tick();
    EXPECT_TRUE(results(1, 1).isEmpty());
    EXPECT_TRUE(host.box.contains(QStringLiteral("Schütze Muster Hans: la série du A Feld n'a pas assez de coups!")));
    EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0")), 0);
}

TEST_F(OnlineTest, AnUnknownStartNumberWaitsForItsShooterAndIsLoggedOnce)
{
    writeShots(series(1003, 2, std::vector<int>(6, 8)));
    tick();
    tick();
    EXPECT_EQ(logText().count(QStringLiteral("Tireur avec un code de bar 1003 non trouvé!")), 1);
    EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0")), 6);
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (3, 'Neu', 'Eva', 1003, 9)"));
    tick();
    EXPECT_EQ(results(3, 2).size(), 6);
    EXPECT_EQ(onlineDb->scalar(QStringLiteral("SELECT Count(*) FROM wartend")).toInt(), 0);
}

TEST_F(OnlineTest, PairsExercisesWithTheMapByIdAndWritesFieldShootingFlags)
{
    // An exercise added after the window was opened sorts before the others; it has no row of the
    // map and must not take the shots of its neighbour.
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO uebungen (uebungID, progID, description) VALUES (3, 102, '0 Neu');"
        "UPDATE version SET dbTemplate = 'FS';"));
    writeShots(series(1002, 1, std::vector<int>(10, 9)));
    tick();
    const QStringList rows = results(2, 1);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_TRUE(rows.first().endsWith("|-1|-1|0"));
    EXPECT_TRUE(results(2, 3).isEmpty());
}

TEST_F(OnlineTest, AFailureBetweenTheTwoDatabasesLosesAndDoublesNothing)
{
    writeShots(series(1001, 1, std::vector<int>(10, 9)));
    // The resume point fails: the shots of this tick are not kept either.
    setup.beforeStep = [](online::TickStep s) {
        if (s == online::TickStep::Resume)
            throw db::DbError(QStringLiteral("disque plein"));
    };
    tick();
    EXPECT_EQ(onlineCount(), 0);
    EXPECT_EQ(anzahl(), 1);
    EXPECT_TRUE(logText().contains(QStringLiteral("disque plein")));
    // The rows are written, marking the series fails.
    setup.beforeStep = [](online::TickStep s) {
        if (s == online::TickStep::Mark)
            throw db::DbError(QStringLiteral("verrouillé"));
    };
    tick();
    EXPECT_EQ(onlineCount(), 10);
    EXPECT_EQ(results(1, 1).size(), 7);
    EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0")), 10);
    setup.beforeStep = nullptr;
    tick();
    EXPECT_EQ(onlineCount(), 10);
    EXPECT_EQ(results(1, 1).size(), 7);
    EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0")), 0);
}

// A kept passage map row meets its programme at opening: derived ranges follow it, typed ones stay, and
// those that no longer fit are told. Rows kept before the shot count was kept with them read 1 to n
// and 1 to n where the window derived them.
TEST(OnlineKeptMap, FollowsItsProgramme)
{
    const struct {
        QStringList kept; // code, du, au, bas du, bas au, shot count kept for
        int coupe;
        QStringList shown; // du, au, bas du, bas au
        std::set<int> unfit;
    } cases[] = {
        {{"4", "1", "9", "1", "9", "9"}, 10, {"1", "10", "1", "10"}, {}},
        {{"4", "1", "9", "1", "9", ""}, 10, {"1", "10", "1", "10"}, {}},
        {{"4", "1", "10", "1", "9", "10"}, 11, {"1", "11", "1", "9"}, {}},
        {{"4", "3", "12", "3", "12", "10"}, 11, {"3", "12", "3", "12"}, {3, 4}},
        {{"4", "3", "12", "3", "12", ""}, 11, {"3", "12", "3", "12"}, {3, 4}},
        {{"4", "1", "10", "2", "10", "10"}, 9, {"1", "9", "2", "9"}, {}},
        {{"4", "1", "10", "1", "11", "10"}, 9, {"1", "9", "1", "11"}, {6}},
        {{"4", "1", "9", "1", "9", "9"}, 9, {"1", "9", "1", "9"}, {}},
        {{"4", "2", "10", "1", "10", "10"}, 10, {"2", "10", "1", "10"}, {}},
    };
    for (const auto& c : cases) {
        const QString n = QString::number(c.coupe);
        QStringList row{"7", "Fest", "1", "1", n, "1", n, n, "Wait"};
        const std::set<int> unfit = online::followProgramme(row, c.kept);
        EXPECT_EQ(row, (QStringList{"7", "Fest", "4"} + c.shown + QStringList{n, "Wait"})) << c.kept.join(u',').toStdString();
        EXPECT_EQ(unfit, c.unfit) << c.kept.join(u',').toStdString();
    }
}

TEST(OnlineStartRules, LinesInTheirOrder)
{
    const QString existing = QCoreApplication::applicationFilePath();
    const QStringList spalten = {"Spalte No.", "1", "2", "3", "5", "28", "17", "22"};
    auto rowOf = [](const char* du, const char* au, const char* bdu, const char* bau, const char* coupe,
                    const char* code = "1") {
        return QStringList{"1", "A", code, du, au, bdu, bau, coupe, "Wait"};
    };
    struct Case {
        const char* name;
        std::vector<QStringList> stich;
        QStringList spalten;
        QString startliste, schuss;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"ten shots pass", {rowOf("1", "10", "1", "10", "10")}, spalten, existing, existing, {}},
        {"shots 3 to 12 pass", {rowOf("3", "12", "3", "12", "10")}, spalten, existing, existing, {}},
        {"au coup 9", {rowOf("1", "9", "1", "9", "10")}, spalten, existing, existing,
         {"Secteur de tir dans la ligne 1 inégalement nombre de tirs"}},
        {"low range outside", {rowOf("1", "10", "2", "11", "10")}, spalten, existing, existing,
         {"Un secteur de tir de bas dans la ligne 1 dans le secteur de tir on se trouve"}},
        {"empty map row", {QStringList(9)}, spalten, existing, existing,
         {"L'indice de passage dans la ligne 1  1 doit être numérique!",
          "Le secteur de tir dans la ligne 1 doit être numérique et plus grand 0!",
          "Le secteur de tir dans la ligne 1 doit être numérique et plus grand 0!",
          "Tiefschussbereich (von) in Zeile  1 muss numerisch und grössser 0 sein!",
          "Le secteur de tir de bas dans la ligne 1 doit être numérique et plus grand 0!",
          "Secteur de tir dans la ligne 1 inégalement nombre de tirs"}},
        {"00 is not caught as empty", {rowOf("00", "10", "1", "10", "10")}, spalten, existing, existing,
         {"Secteur de tir dans la ligne 1 inégalement nombre de tirs"}},
        {"digits beyond 32 bits", {rowOf("1", "10", "1", "10", "10", "99999999999")}, spalten, existing, existing,
         {"Le nombre dans la ligne 1 est trop grand!"}},
        {"column map emptied, files missing", {rowOf("1", "10", "1", "10", "10")},
         {"Spalte No.", "1", "", "3", "5", "28", "17", "22"}, "", "/nicht/da.csv",
         {"L'attribution de colonne dans la ligne 2 doit être numérique!",
          "Fichier de liste de commencement pas non pondéré!", "Fichier de données de tir pas non trouvé!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(online::startRuleLines({c.spalten, c.stich}, c.startliste, c.schuss), c.lines);
    }
}


// A line's fields as the reading takes them: by the column map, a field the line does not have reads
// ";", and only digits with one "." at most make a number.
TEST(OnlineLines, ALineIsReadFieldByFieldAsTheColumnMapNamesThem)
{
    using K = online::LineShot::Kind;
    const online::ColumnMap columns;
    const struct {
        QString line;
        K kind;
        QString startnr;
        QString practice;
        double primary;
        double secondary;
    } cases[] = {
        {shotLine("1001", "10.4", "80", "2"), K::Shot, "1001", "2", 10.4, 80},
        {shotLine("01001", "9", "80", "2"), K::Shot, "1001", "2", 9, 80},
        {shotLine("0", "9", "80", "2"), K::Shot, "0", "2", 9, 80},
        {shotLine("0000", "9", "80", "2"), K::Shot, "0", "2", 9, 80},
        {shotLine("1001.0", "9", "80", "2"), K::Shot, "1001", "2", 9, 80},
        {shotLine("12345678901234567", "9", "80", "2"), K::Shot, "12345678901234567", "2", 9, 80},
        {shotLine("1001", ".5", "80.", "2"), K::Shot, "1001", "2", 0.5, 80},
        {shotLine("1001", ".", "80", "2"), K::NoShotData, "", "2", 0, 0},
        {shotLine("1001", "1.2.3", "80", "2"), K::NoShotData, "", "2", 0, 0},
        {shotLine("1001", "-9", "80", "2"), K::NoShotData, "", "2", 0, 0},
        {shotLine("1001", "9", "", "2"), K::NoShotData, "", "2", 0, 0},
        {shotLine("\u0661\u0660", "9", "80", "2"), K::NoShotData, "", "2", 0, 0}, // other digits than 0 to 9
        {shotLine("1001", "9", "80", "2", "0"), K::Dropped, "", "", 0, 0},
        {shotLine("1001", "9", "80", "2", "1", "2"), K::Dropped, "", "", 0, 0},
        {shotLine("1001", "9", "80", "2", "1", "0", "12"), K::Dropped, "", "", 0, 0},
        {QStringLiteral("1001;9;1;;80"), K::NoShotData, "", ";", 0, 0}, // no field 28
        {QStringLiteral("1001;9"), K::NoShotData, "", ";", 0, 0},
        {QStringLiteral("1001;9;0"), K::Dropped, "", "", 0, 0},
        {shotLine("1001", "9", "80", "") + QStringLiteral(";"), K::NoShotData, "", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const online::LineShot s = online::readShotLine(c.line, columns);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.practice, c.practice);
        if (c.kind == K::Shot) {
            EXPECT_EQ(s.startnr, c.startnr);
            EXPECT_DOUBLE_EQ(s.primary, c.primary);
            EXPECT_DOUBLE_EQ(s.secondary, c.secondary);
        }
    }
    EXPECT_EQ(online::startNumber(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(online::startNumber(QString()), QString());
}

// A line sent again is the first line before it with the same bytes, its line end aside, whether it
// lies among the lines asked about or not: lines that differ only inside (the same length, beginning
// and end) are two.
TEST(OnlineLines, ALineSentAgainIsTheFirstLineBeforeItWithItsBytes)
{
    const QByteArray a = shotLine("1001", "9", "80", "2").toLatin1();
    const QByteArray b = shotLine("1001", "9", "81", "2").toLatin1(); // only the middle differs
    const QByteArray c = shotLine("1002", "10", "80", "2").toLatin1();
    const QByteArray file = a + "\r\n" + b + "\r\n" + a + "\n" + c + "\r\n" + b + "\r\n" + a + "\r\n" + c + "\r\n";
    const online::ShotFile shots = online::ShotFile::of(file);
    ASSERT_EQ(shots.size(), 7);
    using Found = std::vector<std::optional<size_t>>;
    const struct {
        std::vector<size_t> lines;
        Found sent;
    } cases[] = {
        {{0, 1, 2, 3, 4, 5, 6}, {std::nullopt, std::nullopt, 0, std::nullopt, 1, 0, 3}},
        {{3, 4, 5, 6}, {std::nullopt, 1, 0, 3}},
        {{1, 5}, {std::nullopt, 0}},
        {{6}, {3}},
        {{}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.lines.size());
        EXPECT_EQ(shots.sentBefore(k.lines), k.sent);
    }
}

// A shot sent again can be told from a second shot of equal value only in a line that holds a value in
// a field beyond the seven the column map reads whose value differs between every two successive shots of
// one start number and passage code in the file whose lines are not the same bytes, over two such pairs
// at least: the shot's time to the second does, a running shot number does; a constant or a lane does
// not, kept or changed once, nor a series number, the time to the minute or a field begun in the middle
// of the file, each equal between two shots of a shooter; nor a field that differs only beside a sighting
// shot or between codes, nor one that differs between one pair alone. A line before the file gained its
// time holds none. A line no longer at hand is told where the file holds such a field at all.
TEST(OnlineLines, AShotSentAgainIsToldApartOnlyByAFieldThatDiffersBetweenShots)
{
    // Column map 1 to 7: start number, value, match shot, low-shot value, code, record to ignore, illegal shot.
    const online::ColumnMap columns{1, 2, 3, 4, 5, 6, 7};
    const auto line = [](const char* startnr, const char* code, const char* extra, const char* matchshot = "1",
                         const char* value = "9") {
        return QByteArray(startnr) + ";" + value + ";" + matchshot + ";85;" + code + ";0;0" + extra;
    };
    // A shot of start number 1001 and code 2 of the value given.
    const auto shot = [&](const char* value, const char* extra) { return line("1001", "2", extra, "1", value); };
    const QByteArray timed = line("1001", "2", ";09:00:05");
    const QByteArray plain = line("1001", "2", "");
    const struct {
        const char* name;
        QList<QByteArray> file;
        std::vector<std::optional<QByteArray>> asked;
        std::vector<bool> told;
    } cases[] = {
        {"the seven fields only",
         {line("1001", "2", ""), line("1002", "2", ""), line("1001", "2", "")},
         {plain, std::nullopt},
         {false, false}},
        {"a constant beside them",
         {line("1001", "2", ";3"), line("1001", "2", ";3")},
         {line("1001", "2", ";3")},
         {false}},
        {"a lane each shooter keeps",
         {line("1001", "2", ";3"), line("1002", "2", ";4"), line("1001", "2", ";3"), line("1002", "2", ";4")},
         {line("1001", "2", ";3"), std::nullopt},
         {false, false}},
        {"a lane changed once",
         {shot("9", ";5"), shot("10", ";5"), shot("7", ";9"), shot("8", ";9")},
         {shot("9", ";5"), std::nullopt},
         {false, false}},
        {"a series number",
         {shot("9", ";1"), shot("10", ";1"), shot("9", ";2"), shot("8", ";2")},
         {shot("9", ";2")},
         {false}},
        {"the time to the minute",
         {shot("9", ";09:00"), shot("10", ";09:01"), shot("10", ";09:01"), shot("9", ";09:02"), shot("8", ";09:02")},
         {shot("10", ";09:01")},
         {false}},
        {"a field begun in the middle of the file",
         {shot("9", ""), shot("10", ""), shot("9", ";3"), shot("8", ";4")},
         {shot("9", ";3")},
         {false}},
        {"the shot's time",
         {line("1001", "2", ";09:00:00"), line("1002", "2", ";09:00:01"), line("1001", "2", ";09:00:05"),
          line("1002", "2", ";09:00:09")},
         {timed, std::nullopt},
         {true, true}},
        {"a running shot number",
         {shot("9", ";1"), shot("10", ";2"), shot("10", ";2"), shot("8", ";3")},
         {shot("10", ";2")},
         {true}},
        {"the time of another shooter's shots",
         {line("1002", "2", ";09:00:00"), line("1002", "2", ";09:00:30"), line("1002", "2", ";09:00:50"),
          line("1001", "2", ";09:00:05")},
         {timed},
         {true}},
        {"the time between one pair of shots alone",
         {line("1001", "2", ";09:00:00"), line("1002", "2", ";09:00:01"), line("1001", "2", ";09:00:05")},
         {timed, std::nullopt},
         {false, false}},
        {"the time gained after the first lines",
         {line("1001", "2", ""), line("1001", "2", ""), line("1001", "2", ";09:00:00"), line("1001", "2", ";09:00:05")},
         {plain, timed},
         {false, true}},
        {"a field that differs beside a sighting shot only",
         {line("1001", "2", ";P", "0"), line("1001", "2", ";M"), line("1001", "2", ";M")},
         {line("1001", "2", ";M")},
         {false}},
        {"a field that differs between codes only",
         {line("1001", "1", ";Feld"), line("1001", "2", ";Kurz"), line("1001", "2", ";Kurz")},
         {line("1001", "2", ";Kurz")},
         {false}},
        {"one line", {timed}, {timed}, {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const online::ShotFile file = online::ShotFile::of(c.file.join("\r\n") + "\r\n");
        std::vector<std::optional<QByteArrayView>> asked;
        for (const std::optional<QByteArray>& line : c.asked)
            asked.push_back(line ? std::optional<QByteArrayView>(*line) : std::nullopt);
        EXPECT_EQ(file.toldApart(asked, columns), c.told);
    }
}

// The fields beyond the seven tell shots apart for a passage code, taken together, while they are all
// equal in at most one pair of successive shots in fifty of the pairs of that code read so far (equal * 50
// <= pairs) and differ in two pairs at least: a coincidence among a code's first pairs silences it only
// until its pairs bring it within one in fifty, and x and y that are each equal now and then but never
// both at once tell. Each code is judged from its own lines: a passage shot rapidly (its time equal in many
// pairs) tells nothing, beside a code whose time still tells. The file: start numbers of 20 shots each, the
// shot's time in field 8 (to the second, or left out), equal to the shot before it at the pairs given
// (counted over the code, from 1); x and y in fields 9 and 10 where given. Asked: a line of each code sent
// again.
TEST(OnlineLines, AFieldTellsForItsCodeWhileEqualInAtMostOnePairInFifty)
{
    const online::ColumnMap columns{1, 2, 3, 4, 5, 6, 7};
    struct Code {
        const char* code;
        int pairs;              // the code's pairs of successive shots
        std::set<int> equal;    // the pairs whose time equals the shot before
        std::set<int> equalX = {}; // with x and y: the pairs whose x, whose y equal the shot before
        std::set<int> equalY = {};
        bool timed = true;      // the lines carry the time
    };
    // A code's lines: start numbers of 21 shots each (20 pairs), the last one shorter.
    const auto linesOf = [](const Code& c, bool xy) {
        QList<QByteArray> lines;
        int pair = 0;
        int second = 0;
        int hit = 0; // where the shot hit, another place for each shot
        for (int n = 0; pair < c.pairs; ++n) {
            for (int shot = 0; shot < 21 && pair < c.pairs; ++shot, ++hit) {
                if (shot > 0)
                    ++pair;
                if (!(shot > 0 && c.equal.count(pair)))
                    ++second;
                const int x = shot > 0 && c.equalX.count(pair) ? hit - 1 : hit;
                const int y = shot > 0 && c.equalY.count(pair) ? 7 * (hit - 1) : 7 * hit;
                QByteArray line = QByteArray::number(2000 + n) + ";" + QByteArray::number(shot % 2 ? 9 : 10) + ";1;85;"
                                  + c.code + ";0;0;"
                                  + (c.timed ? QTime(8, 0).addSecs(second).toString("HH:mm:ss").toLatin1() : QByteArray());
                if (xy)
                    line += ";" + QByteArray::number(x % 997) + "." + QByteArray::number(x % 89) + ";"
                            + QByteArray::number(y % 991) + "." + QByteArray::number(y % 83);
                lines << line;
            }
        }
        return lines;
    };
    const struct {
        const char* name;
        std::vector<Code> codes;
        bool xy;
        std::vector<bool> told; // a line sent again of each code
    } cases[] = {
        {"never equal", {{"1", 60, {}}}, false, {true}},
        {"equal in the first pair, read to the 49th", {{"1", 49, {1}}}, false, {false}},
        {"equal in the first pair, read to the 50th", {{"1", 50, {1}}}, false, {true}},
        {"equal in the first pair, sixty pairs", {{"1", 60, {1}}}, false, {true}},
        {"equal in the 49th pair", {{"1", 60, {49}}}, false, {true}},
        {"equal in the 50th pair", {{"1", 60, {50}}}, false, {true}},
        {"equal in the 51st pair", {{"1", 60, {51}}}, false, {true}},
        {"equal in the 50th and the 99th pair, read to the 99th", {{"1", 99, {50, 99}}}, false, {false}},
        {"equal in the 50th and the 99th pair, read to the 100th", {{"1", 100, {50, 99}}}, false, {true}},
        {"equal in the 50th and the 100th pair", {{"1", 120, {50, 100}}}, false, {true}},
        {"equal in the 50th pair, read to it", {{"1", 50, {50}}}, false, {true}},
        {"equal in the 49th pair, 200 pairs after it", {{"1", 249, {49}}}, false, {true}},
        {"equal in three of the first hundred pairs", {{"1", 100, {5, 40, 90}}}, false, {false}},
        {"one pair only", {{"1", 1, {}}}, false, {false}},
        {"two pairs", {{"1", 2, {}}}, false, {true}},
        {"a code of three pairs, one equal", {{"1", 3, {3}}}, false, {false}},
        {"a rapid code beside a code that tells",
         {{"1", 60, {}}, {"2", 60, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}}},
         false,
         {true, false}},
        {"a stray coincidence in each of two codes", {{"1", 60, {55}}, {"2", 60, {57}}}, false, {true, true}},
        {"x and y beside the time, one equal x and one equal y", {{"1", 60, {}, {3}, {5}}}, true, {true}},
        {"x and y beside a rapid time", {{"1", 60, {2, 4, 6, 8, 10, 12}, {}, {}}}, true, {true}},
        {"x and y without the time, each equal now and then, never both",
         {{"1", 60, {}, {3, 9, 15, 21, 27}, {6, 12, 18, 24, 30}, false}},
         true,
         {true}},
        {"x and y without the time, both equal in two of sixty pairs",
         {{"1", 60, {}, {3, 9, 15}, {3, 9, 18}, false}},
         true,
         {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QByteArray> file;
        std::vector<QByteArray> sent;
        for (const Code& code : c.codes) {
            const QList<QByteArray> lines = linesOf(code, c.xy);
            file += lines;
            sent.push_back(lines.at(lines.size() / 2));
        }
        const online::ShotFile shots = online::ShotFile::of(file.join("\r\n") + "\r\n");
        std::vector<std::optional<QByteArrayView>> asked(sent.begin(), sent.end());
        EXPECT_EQ(shots.toldApart(asked, columns), c.told);
    }
    // A line the file no longer holds is judged by its code as a kept shot stores it, a number, whatever
    // the file writes ("02").
    const Code tells{"01", 60, {}};
    const Code rapid{"02", 60, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}};
    const online::ShotFile shots = online::ShotFile::of((linesOf(tells, false) + linesOf(rapid, false)).join("\r\n") + "\r\n");
    EXPECT_EQ(shots.toldApart({std::nullopt, std::nullopt}, columns, {"1", "2"}), (std::vector<bool>{true, false}));
}

// A field number of the column map far beyond a line's fields (Start takes numbers up to 2,147,483,647)
// costs a tick nothing: the field is empty in every line, each drop test passes, the same series are
// written and the tick asks no more memory than with the field in its place. Counted in bytes asked,
// not timed: the look for a field that tells shots apart sized its tables by those numbers (LOGTYPE
// 400000000: 1.7 GB a tick).
TEST_F(OnlineTest, AFieldNumberBeyondTheLinesCostsATickNothing)
{
    QStringList lines = series(1001, 1, {9, 9, 9, 10, 10, 9, 9, 9, 10, 10});
    QStringList hers = series(1002, 2, {9, 8, 8, 10, 7, 10});
    hers.insert(2, hers.at(1)); // sent again: every look of the tick runs
    lines += hers;
    const auto tickCost = [&](const online::ColumnMap& columns) {
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        onlineDb->executeScript(QStringLiteral("DELETE FROM online; DELETE FROM wartend;"
                                               " UPDATE parameter SET Anzahl = 1, Versatz = 0, Pruefsumme = '';"));
        writeShots(lines);
        setup.columns = columns;
        testenv::AllocatedBytes bytes;
        tick();
        return bytes.count();
    };
    const size_t inPlace = tickCost({});
    const struct {
        const char* name;
        online::ColumnMap columns;
    } cases[] = {
        {"LOGTYPE 400000000", {1, 2, 3, 5, 28, 17, 400000000}},
        {"INS_DEL 2147483647", {1, 2, 3, 5, 28, 2147483647, 22}},
        {"MATCHSHOT 400000000", {1, 2, 400000000, 5, 28, 17, 22}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t bytes = tickCost(c.columns);
        EXPECT_LE(bytes, inPlace + inPlace / 20) << inPlace;
        EXPECT_EQ(pointsOf(results(1, 1)), (QStringList{"9", "9", "9", "10", "10", "9", "38"}));
        EXPECT_EQ(pointsOf(results(2, 2)), (QStringList{"9", "8", "8", "10", "7", "10"}));
    }
}

// The maps typed are the festival's: shown again at its next opening, whether the transfer was
// started or not, and the tick files each series by them. Another festival keeps its own, and one
// that keeps none shows the defaults.
TEST_F(OnlineWindowTest, TheMapsTypedAreKeptWithTheirFestivalAndShownAgain)
{
    const std::shared_ptr<db::Connection> festivalA = gConnection;
    {
        auto w = load();
        EXPECT_TRUE(QFile::exists(onlinePath()));
        ASSERT_EQ(w->flexStich->rowCount(), 3);
        EXPECT_EQ(stichRow(*w, 1), (QStringList{"1", "A Feld", "1", "1", "10", "1", "10", "10", "Wait"}));
        EXPECT_EQ(w->flexStich->textMatrix(2, 1), "B Kurz");
        EXPECT_EQ(w->flexSpalten->textMatrix(5, 0), "PRACTICE (Stichindex)");
        EXPECT_EQ(w->flexSpalten->textMatrix(5, 1), "28");
        EXPECT_EQ(w->faIndexStich(2, 3), 21);
        // Keys: digits and Backspace in the editable columns only, Enter one row down.
        w->flexSpalten->setCurrentCell(5, 1);
        for (int key : {int('9'), int('a'), int('.'), 8, 8, 8, int('4')})
            w->flexSpalten_KeyPress(key);
        EXPECT_EQ(w->flexSpalten->textMatrix(5, 1), "4");
        w->flexSpalten_KeyPress(13);
        EXPECT_EQ(w->flexSpalten->currentRow(), 6);
        w->flexStich->setCurrentCell(1, 7);
        w->flexStich_KeyPress('5');
        EXPECT_EQ(w->flexStich->textMatrix(1, 7), "10");
        w->flexStich->setCurrentCell(2, 4);
        w->flexStich_KeyPress(13);
        EXPECT_EQ(w->flexStich->currentRow(), 2);
        // The scoring system's codes are the reverse of the defaults, and its illegal-shot mark
        // stands in field 23.
        typeInto(*w, w->flexSpalten, 5, 1, QStringLiteral("28"));
        typeInto(*w, w->flexSpalten, 7, 1, QStringLiteral("23"));
        typeInto(*w, w->flexStich, 1, 2, QStringLiteral("2"));
        typeInto(*w, w->flexStich, 2, 2, QStringLiteral("1"));
        chooseFiles(*w);
        startWith(*w, {ui::Answer::Yes});
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
    }
    {
        auto w = load();
        EXPECT_EQ(stichRow(*w, 1), (QStringList{"1", "A Feld", "2", "1", "10", "1", "10", "10", "Wait"}));
        EXPECT_EQ(stichRow(*w, 2), (QStringList{"2", "B Kurz", "1", "1", "6", "1", "6", "6", "Wait"}));
        EXPECT_EQ(w->flexSpalten->textMatrix(7, 1), "23");
        // Hans shoots the scoring system's passage 1 (six shots), Anna its passage 2 (ten).
        writeShots(series(1001, 1, std::vector<int>(6, 9)) + series(1002, 2, std::vector<int>(10, 8)));
        startWith(*w, {ui::Answer::No});
        w->Timer1_Timer();
        EXPECT_EQ(results(1, 2).size(), 6);
        EXPECT_EQ(results(2, 1).size(), 7);
        EXPECT_TRUE(results(1, 1).isEmpty());
        EXPECT_TRUE(results(2, 2).isEmpty());
        // Typed after Stop and closed without a Start: kept as well.
        w->mnuStop_Click();
        typeInto(*w, w->flexStich, 2, 5, QStringLiteral("2"));
        EXPECT_TRUE(w->close());
    }
    {
        auto w = load();
        EXPECT_EQ(stichRow(*w, 2), (QStringList{"2", "B Kurz", "1", "1", "6", "2", "6", "6", "Wait"}));
        EXPECT_TRUE(w->close());
    }
    // Another festival at the station keeps nothing yet: the defaults.
    gConnection = std::make_shared<db::Connection>(testenv::emptyDatabase());
    gConnection->executeScript(QString::fromUtf8(kOnlineRows));
    {
        auto w = load();
        EXPECT_EQ(stichRow(*w, 1), (QStringList{"1", "A Feld", "1", "1", "10", "1", "10", "10", "Wait"}));
        EXPECT_EQ(w->flexSpalten->textMatrix(7, 1), "22");
        EXPECT_TRUE(w->close());
    }
    gConnection = festivalA;
    auto w = load();
    EXPECT_EQ(w->flexStich->textMatrix(1, 2), "2");
}

// The kept map follows its programme: what the window derived from the programme (the shot and
// low-shot ranges) follows it at each opening, what the person typed is kept where it still fits, and
// Start names each typed column that no longer fits. Hans's 10-shot series then gets the low shot of
// all ten shots.
TEST_F(OnlineWindowTest, TheKeptMapFollowsItsProgramme)
{
    gConnection->execute(QStringLiteral("UPDATE subprogramme SET resschuesse = 3 WHERE subID = 102"));
    {
        auto w = load();
        EXPECT_EQ(stichRow(*w, 1), (QStringList{"1", "A Feld", "1", "1", "9", "1", "9", "9", "Wait"}));
        // B Kurz counts shots 2 to 7 of its passage, the low shot from shots 3 to 5.
        const QStringList typed{"2", "7", "3", "5"};
        for (int c = 3; c <= 6; ++c)
            typeInto(*w, w->flexStich, 2, c, typed[c - 3]);
        EXPECT_TRUE(w->close());
    }
    // Each programme gains a shot: A Feld 6 + 4, B Kurz 7.
    gConnection->executeScript(QStringLiteral("UPDATE subprogramme SET resschuesse = 4 WHERE subID = 102;"
                                              "UPDATE subprogramme SET schuesse = 7 WHERE subID = 103;"));
    for (int opening = 0; opening < 2; ++opening) {
        auto w = load();
        EXPECT_EQ(stichRow(*w, 1), (QStringList{"1", "A Feld", "1", "1", "10", "1", "10", "10", "Wait"}));
        EXPECT_EQ(stichRow(*w, 2), (QStringList{"2", "B Kurz", "2", "2", "7", "3", "5", "7", "Wait"}));
        ui.answer(ui::Answer::OK);
        writeShots({});
        pickFiles(*w);
        w->mnuStart_Click();
        EXPECT_FALSE(w->Timer1->isActive());
        EXPECT_EQ(ui.messageTexts().last(),
                  "Secteur de tir dans la ligne 2 inégalement nombre de tirs\r\n"
                  "La colonne « du coup » de la ligne 2 (B Kurz) a été saisie pour un autre nombre de coups et ne convient plus"
                  " aux 7 coups du programme!\r\n"
                  "La colonne « au coup » de la ligne 2 (B Kurz) a été saisie pour un autre nombre de coups et ne convient plus"
                  " aux 7 coups du programme!\r\n")
            << ui.messageTexts().last().toStdString();
        EXPECT_TRUE(w->close());
    }
    auto w = load();
    typeInto(*w, w->flexStich, 2, 4, QStringLiteral("8"));
    writeShots(series(1001, 1, std::vector<int>(10, 9), {85, 60, 68, 50, 40, 30, 20, 10, 5, 97}));
    startWith(*w, {ui::Answer::Yes});
    w->Timer1_Timer();
    EXPECT_EQ(gConnection->scalar(QStringLiteral("SELECT Max(tiefschuss) FROM punkte WHERE userID = 1 AND uebungID = 1")).toInt(), 97);
    EXPECT_EQ(results(1, 1).size(), 7);
    w->mnuStop_Click();
    EXPECT_TRUE(w->close());
    auto again = load();
    EXPECT_EQ(stichRow(*again, 2), (QStringList{"2", "B Kurz", "2", "2", "8", "3", "5", "7", "Wait"}));
}

// An exercise added since the codes were kept gets its row number as code where no other exercise
// has it; where one has, it gets none, and Start asks for it, so that no line goes into both.
TEST_F(OnlineWindowTest, AnExerciseAddedSinceTakesAFreeCodeOrNone)
{
    {
        auto w = load();
        typeInto(*w, w->flexStich, 2, 2, QStringLiteral("5"));
        EXPECT_TRUE(w->close());
    }
    gConnection->execute(QStringLiteral("INSERT INTO uebungen (uebungID, progID, description) VALUES (3, 102, '0 Neu'), (4, 102, 'C Neu')"));
    auto w = load();
    ASSERT_EQ(w->flexStich->rowCount(), 5);
    QStringList codes;
    for (int r = 1; r <= 4; ++r)
        codes << w->flexStich->textMatrix(r, 1) + QLatin1Char('=') + w->flexStich->textMatrix(r, 2);
    EXPECT_EQ(codes, (QStringList{"0 Neu=", "A Feld=1", "B Kurz=5", "C Neu=4"}));
    ui.answer(ui::Answer::OK);
    writeShots({});
    pickFiles(*w);
    w->mnuStart_Click();
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(ui.messageTexts().last(), "L'indice de passage dans la ligne 1  1 doit être numérique!\r\n");
}

TEST_F(OnlineWindowTest, WithoutAParameterDatabaseTheWindowDoesNotOpen)
{
    const QString programDir = testenv::freshDir(QStringLiteral("program"));
    qputenv("VANTREL_PROGRAM_DIR", programDir.toUtf8());
    frmOnline w;
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(w.Form_Load());
    qunsetenv("VANTREL_PROGRAM_DIR");
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts().first().contains(online::kParameterFile));
}

TEST_F(OnlineWindowTest, TheStartListIsWrittenForEveryShooterUnderAStlName)
{
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname) VALUES (5, 'Ohne', 'Code')"));
    auto w = load();
    ui.answerFile(folder + QStringLiteral("/Liste.csv"));
    ui.answer(ui::Answer::OK);
    w->Command2_Click();
    EXPECT_EQ(ui.messageTexts(), (QStringList{"Pas de fichier de liste de commencement ! Le fichier doit s'appeler *_stl.csv."}));
    EXPECT_TRUE(w->lblStartliste->text().isEmpty());
    const QString stl = folder + QStringLiteral("/Liste_STL.CSV");
    ui.answerFile(stl);
    w->Command2_Click();
    EXPECT_EQ(shell::readLines(stl, shell::Encoding::Windows1252),
              (QStringList{";;Ohne;Code;;;0;0;;;0;0;;0;0;0", ";1001;Muster;Hans;;;0;0;;;0;0;;0;0;0",
                           ";1002;Meier;Anna;;;0;0;;;0;0;;0;0;0"}));
    EXPECT_EQ(settings::get(setting::LastPath), folder + QLatin1Char('/'));
}

TEST_F(OnlineWindowTest, StartArmsStopDisarmsAndClosingWaitsForTheTick)
{
    auto w = load();
    ui.answer(ui::Answer::OK);
    w->mnuStart_Click();
    EXPECT_EQ(ui.messageTexts().last(),
              "Fichier de liste de commencement pas non pondéré!\r\nFichier de données de tir pas non pondéré!\r\n");
    EXPECT_FALSE(w->Timer1->isActive());

    chooseFiles(*w);
    // Start anew: shots, resume point and log are emptied.
    onlineDb = std::make_unique<db::Connection>(onlinePath());
    onlineDb->execute(QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, UebungID, datenbank) VALUES (1, 1, 1, 1, ?)"),
                      {w->mDatenbank});
    onlineDb->execute(QStringLiteral("INSERT INTO parameter (datenbank, Anzahl) VALUES (?, 40)"), {w->mDatenbank});
    onlineDb.reset();
    shell::writeLines(w->logPath(), {QStringLiteral("alt")});
    // The shot is no line of the file read again: named, and let go.
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::Yes);
    w->mnuStart_Click();
    EXPECT_TRUE(ui.messageTexts().last().startsWith(QStringLiteral("Commencer à nouveau abandonne ces données de tir en attente")));
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 60000);
    EXPECT_FALSE(w->mnuStart->isEnabled());
    EXPECT_TRUE(w->mnuStop->isEnabled());
    EXPECT_FALSE(w->fraStich->isEnabled());
    EXPECT_TRUE(w->chkStartliste->isEnabled());
    EXPECT_EQ(QFileInfo(w->logPath()).size(), 0);
    EXPECT_EQ(gOnlineConnection->scalar(QStringLiteral("SELECT Count(*) FROM online")).toInt(), 0);
    EXPECT_EQ(w->mAnzahl, 1);

    w->mnuStop_Click();
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_TRUE(w->mnuStart->isEnabled());
    EXPECT_TRUE(w->fraStich->isEnabled());

    // Continue: the stored line is kept.
    gOnlineConnection->execute(QStringLiteral("UPDATE parameter SET Anzahl = 5"));
    ui.answer(ui::Answer::No);
    w->mnuStart_Click();
    EXPECT_EQ(w->mAnzahl, 5);

    // A tick: closing during it is refused, the start list rewritten at its end.
    gOnlineConnection->execute(QStringLiteral("UPDATE parameter SET Anzahl = 1, Versatz = 0"));
    writeShots(series(1001, 2, std::vector<int>(6, 9)));
    bool askedToClose = false;
    ui.onProcessEvents([&] {
        if (!askedToClose && w->mBusy) {
            askedToClose = true;
            ui.answer(ui::Answer::OK);
            EXPECT_FALSE(w->close());
        }
    });
    w->Timer1_Timer();
    ui.onProcessEvents({});
    EXPECT_TRUE(askedToClose);
    EXPECT_TRUE(ui.messageTexts().contains(QStringLiteral("pas terminer possible. Transfert de données dans un travail!")));
    EXPECT_FALSE(w->mBusy);
    EXPECT_EQ(results(1, 2).size(), 6);
    EXPECT_TRUE(w->txtLog->toPlainText().startsWith(QStringLiteral("Logfile:")));
    EXPECT_TRUE(w->mnuStop->isEnabled());
    EXPECT_EQ(w->flexStich->textMatrix(2, 8), "Wait");

    // Between ticks closing is allowed; the parameter database is closed and compacted.
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(gOnlineConnection);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/compactsh.mdb")));
    EXPECT_EQ(testenv::queryRows(onlinePath(), QStringLiteral("SELECT Count(*) FROM online")), QStringList{"6"});
}

// A tick that fails says why in the window as in the log; the status bar's clock runs.
TEST_F(OnlineWindowTest, AFailedTickSaysWhyInTheWindowAndTheClockRuns)
{
    auto w = load();
    EXPECT_EQ(w->panel[4]->text(), "09:30");
    chooseFiles(*w);
    ui.answer(ui::Answer::Yes);
    w->mnuStart_Click();
    ASSERT_TRUE(w->Timer1->isActive());
    QFile::remove(setup.shotFile);
    ui.setNow(QDateTime(QDate(2026, 6, 21), QTime(10, 15, 0)));
    w->Timer1_Timer();
    const QString cause = QStringLiteral("Fichier de données de tir pas lisible: ") + setup.shotFile;
    EXPECT_TRUE(w->txtLog->toPlainText().contains(cause)) << w->txtLog->toPlainText().toStdString();
    EXPECT_TRUE(logText(w->logPath()).contains(cause));
    EXPECT_EQ(w->Label4->text(), "10:15:00");
    EXPECT_EQ(w->panel[3]->text(), "21.06.2026");
    EXPECT_EQ(w->panel[4]->text(), "10:15");
    w->mnuStop_Click();
}

// Two festivals at one station, one parameter database: what waits for festival A is never written
// into festival B unless the person takes it at B's Start, which names it (by shooter where B has one);
// back in A it is taken.
TEST_F(OnlineWindowTest, SeriesWaitingForOneFestivalAreNeverWrittenIntoAnother)
{
    const std::shared_ptr<db::Connection> festivalA = gConnection;
    const auto festivalB = otherFestival(QStringLiteral("(90, 'Autre', 'Personne 90', 7777, 7)"));
    // Start, answering the question; told: whether Start then asks about what waits elsewhere for a
    // shooter of this festival (answered No) and tells what waits there.
    const auto startIn = [&](frmOnline& w, ui::Answer answer, bool told) {
        ui.answerFile(folder + QStringLiteral("/Liste_STL.CSV"));
        w.Command2_Click();
        ui.answerFile(setup.shotFile);
        w.Command1_Click();
        ui.answer(answer);
        if (told) {
            ui.answer(ui::Answer::No);
            ui.answer(ui::Answer::OK);
        }
        w.mnuStart_Click();
        ASSERT_TRUE(w.Timer1->isActive());
    };
    const auto rowsIn = [](db::Connection& festival, int user) {
        return festival.scalar(QStringLiteral("SELECT Count(*) FROM punkte WHERE userID = ?"), {user}).toInt();
    };

    // In A: start number 7777 (no shooter of A) shoots B Kurz, Anna three shots of A Feld, and a
    // line of passage code 7, which the map does not hold.
    writeShots(series(7777, 2, std::vector<int>(6, 8)) + series(1002, 1, {9, 9, 9})
               + QStringList{shotLine(QStringLiteral("1001"), QStringLiteral("9"), QStringLiteral("80"), QStringLiteral("7"))});
    {
        auto w = load();
        startIn(*w, ui::Answer::Yes, false);
        w->Timer1_Timer();
        EXPECT_TRUE(logText(w->logPath()).contains(QStringLiteral("Tireur avec un code de bar 7777 non trouvé!")));
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
    }

    // B opened later at the same station, the transfer continued with "Non": A's series are named, by
    // shooter where B has one (asked, "Non" the default, answered No), and neither written into B nor
    // judged against it; B's own series go into B.
    gConnection = festivalB;
    const int told = int(ui.messageTexts().size());
    const QString pathA = QDir::toNativeSeparators(QFileInfo(festivalA->path()).canonicalFilePath());
    const QString asked = QStringLiteral("Des séries lues pour une autre base de données sont de tireurs de celle-ci:\r\n") + pathA
        + QStringLiteral(": Autre Personne 90 (code de bar 7777), B Kurz: 6 coup(s), tireur non trouvé là-bas\r\n"
                         "Les transférer dans ")
        + QDir::toNativeSeparators(QFileInfo(festivalB->path()).canonicalFilePath())
        + QStringLiteral("?\r\nNon: elles y restent, et la question revient au prochain démarrage.");
    const QString waitsForA
        = QStringLiteral("Des données de tir attendent pour une autre base de données et ne sont pas transférées dans "
                         "celle-ci:\r\n")
          + pathA
          + QStringLiteral(
              ": 2 série(s), 1 ligne(s) d'un indice de passage inconnu\r\n"
              "- Tireur avec un code de bar 7777 non trouvé!\r\n"
              "Elles seront transférées quand cette base de données sera ouverte et le transfert démarré, celles en"
              " attente une fois leur cause levée. Une série en cours là-bas que le système de tir poursuit ici dans"
              " le même fichier de données de tir y est jointe; poursuivie dans un autre fichier, elle est partagée"
              " si celle-ci a lu aussi le fichier où elle a commencé, et le démarrage demande s'il faut la"
              " reprendre. Les autres y restent.");
    {
        auto w = load();
        startIn(*w, ui::Answer::No, true);
        EXPECT_EQ(ui.messageTexts().mid(told),
                  (QStringList{QStringLiteral("Commencer complètement à nouveau le transfert?"), asked, waitsForA}));
        EXPECT_EQ(ui.messages()[told + 1].defaultButton, ui::Answer::No);
        appendShots(bytesOf(series(1001, 2, std::vector<int>(6, 9))));
        w->Timer1_Timer();
        EXPECT_EQ(rowsIn(*festivalB, 90), 0);
        EXPECT_EQ(rowsIn(*festivalB, 1), 6);
        EXPECT_EQ(rowsIn(*festivalB, 2), 0);
        // Named as lines A keeps, not as a series of B's.
        EXPECT_FALSE(w->txtLog->toPlainText().contains(QStringLiteral("Tireur avec un code de bar 7777")))
            << w->txtLog->toPlainText().toStdString();
        EXPECT_TRUE(w->txtLog->toPlainText().contains(QStringLiteral("- Autre Personne 90 (code de bar 7777), B Kurz: 6 ligne(s),"
                                                                     " lue(s) pour ")
                                                      + pathA))
            << w->txtLog->toPlainText().toStdString();
        // Starting anew in B empties B's part only (the shots of the series it took stay its own, as taken
        // before the start); the file read again from its first line for B leaves A's lines to A.
        w->mnuStop_Click();
        startIn(*w, ui::Answer::Yes, true);
        EXPECT_EQ(ui.messageTexts().mid(ui.messageTexts().size() - 2), (QStringList{asked, waitsForA}));
        EXPECT_EQ(testenv::queryRows(onlinePath(), QStringLiteral("SELECT Count(*) FROM online WHERE transferiert <> 2")), QStringList{"9"});
        w->Timer1_Timer();
        EXPECT_TRUE(w->txtLog->toPlainText().contains(QDir::toNativeSeparators(setup.shotFile)
                                                      + QStringLiteral(": 10 ligne(s) lue(s) pour une autre base de données,"
                                                                       " pas reprise(s) dans celle-ci!")));
        EXPECT_EQ(rowsIn(*festivalB, 90), 0);
        EXPECT_EQ(rowsIn(*festivalB, 1), 6);
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
    }
    EXPECT_EQ(testenv::queryRows(onlinePath(), QStringLiteral("SELECT Count(*) FROM online WHERE transferiert <> 2")), QStringList{"15"});

    // Back in A with "Non", once 7777 is A's shooter too: his series is taken; nothing waits elsewhere.
    gConnection = festivalA;
    festivalA->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID)"
                                      " VALUES (77, 'Sieben', 'Lea', 7777, 7)"));
    {
        auto w = load();
        const int before = int(ui.messageTexts().size());
        startIn(*w, ui::Answer::No, false);
        EXPECT_EQ(int(ui.messageTexts().size()), before + 1);
        w->Timer1_Timer();
        EXPECT_EQ(rowsIn(*festivalA, 77), 6);
        EXPECT_EQ(rowsIn(*festivalA, 1), 0);
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
    }
    EXPECT_EQ(rowsIn(*festivalB, 90), 0);
}

// No series ends in no festival with no shooter named. A reads start number 2001's series of B Kurz
// (no shooter of A), the first 4 of Weber's 10 shots of A Feld and 6 of Viel's; B, which knows all
// three, then reads Weber's other 6 and 6 more of Viel's. B's Start names 2001 by shooter and asks
// (the default No leaves it and asks again; Yes takes it); B's tick joins Weber's 4 shots with its 6
// and writes his series, naming him in the box and the log; Viel's first 10 shots are his series,
// joined and written alike, and his last 2 begin his next.
TEST_F(OnlineWindowTest, ASeriesAnotherFestivalCannotPlaceEndsInOneFestivalOrIsNamed)
{
    const std::shared_ptr<db::Connection> festivalA = gConnection;
    const auto festivalB =
        otherFestival(QStringLiteral("(21, 'Tausend', 'Zwei', 2001, 7), (22, 'Weber', 'Ida', 2002, 7), (23, 'Viel', 'Ruth', 2003, 7)"));
    const QStringList weber = series(2002, 1, std::vector<int>(10, 9));
    writeShots(series(2001, 2, std::vector<int>(6, 8)) + weber.mid(0, 4) + series(2003, 1, std::vector<int>(6, 8)));
    oneTick({ui::Answer::Yes}, [&](frmOnline& w) {
        EXPECT_TRUE(w.txtLog->toPlainText().contains(QStringLiteral("Tireur avec un code de bar 2001 non trouvé!")));
    });

    gConnection = festivalB;
    appendShots(bytesOf(weber.mid(4) + series(2003, 1, std::vector<int>(6, 7))));
    const QString pathA = QDir::toNativeSeparators(QFileInfo(festivalA->path()).canonicalFilePath());
    const QString asked = QStringLiteral("Des séries lues pour une autre base de données sont de tireurs de celle-ci:\r\n") + pathA
        + QStringLiteral(": Tausend Zwei (code de bar 2001), B Kurz: 6 coup(s), tireur non trouvé là-bas\r\nLes transférer dans ")
        + QDir::toNativeSeparators(QFileInfo(festivalB->path()).canonicalFilePath())
        + QStringLiteral("?\r\nNon: elles y restent, et la question revient au prochain démarrage.");
    const QString joined = QStringLiteral("Schütze Weber Ida: 4 coup(s) de la série du A Feld lus pour ") + pathA
        + QStringLiteral(" y sont joints.");
    const QString viel = QStringLiteral("Schütze Viel Ruth: 6 coup(s) de la série du A Feld lus pour ") + pathA
                         + QStringLiteral(" y sont joints.");
    auto w = load();
    for (ui::Answer take : {ui::Answer::No, ui::Answer::Yes}) {
        const int before = int(ui.messageTexts().size());
        // Told what waits in A, until nothing does.
        if (take == ui::Answer::Yes)
            startWith(*w, {ui::Answer::No, take});
        else
            startWith(*w, {ui::Answer::No, take, ui::Answer::OK});
        ASSERT_GE(ui.messageTexts().size(), before + 2);
        EXPECT_EQ(ui.messageTexts().at(before + 1), asked);
        EXPECT_EQ(ui.messages()[before + 1].defaultButton, ui::Answer::No);
        w->Timer1_Timer();
        EXPECT_EQ(results(21, 2).size(), take == ui::Answer::Yes ? 6 : 0);
        EXPECT_EQ(results(22, 1).size(), 7);
        EXPECT_EQ(pointsOf(results(23, 1)), (QStringList{"8", "8", "8", "8", "8", "8", "28"}));
        w->mnuStop_Click();
    }
    EXPECT_TRUE(w->close());
    for (const QString& line : {joined, viel})
        EXPECT_EQ(logText(w->logPath()).count(line), 1) << logText(w->logPath()).toStdString();
    EXPECT_EQ(rowsIn(*festivalA, 21) + rowsIn(*festivalA, 22) + rowsIn(*festivalA, 23), 0);
}

// A complete series another festival keeps (its shooter not found there) is a series of its own: the
// open festival's series of that passage begun since is neither joined with it nor told as split, and
// is written once it is complete.
TEST_F(OnlineWindowTest, ACompleteSeriesElsewhereIsNoPartOfASeriesBegunHere)
{
    const auto festivalB = otherFestival(QStringLiteral("(21, 'Tausend', 'Zwei', 2001, 7)"));
    const QStringList second = series(2001, 2, std::vector<int>(6, 9));
    writeShots(series(2001, 2, std::vector<int>(6, 8)));
    oneTick({ui::Answer::Yes}, [&](frmOnline& w) {
        EXPECT_TRUE(w.txtLog->toPlainText().contains(QStringLiteral("Tireur avec un code de bar 2001 non trouvé!")));
    });

    gConnection = festivalB;
    appendShots(bytesOf(second.mid(0, 3)));
    auto w = load();
    // Not anew; the series waiting there not taken; told what waits there.
    startWith(*w, {ui::Answer::No, ui::Answer::No, ui::Answer::OK});
    w->Timer1_Timer();
    EXPECT_TRUE(results(21, 2).isEmpty());
    appendShots(bytesOf(second.mid(3)));
    w->Timer1_Timer();
    EXPECT_EQ(results(21, 2).size(), 6);
    w->mnuStop_Click();
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(logText(w->logPath()).contains(QStringLiteral("partagée"))) << logText(w->logPath()).toStdString();
}

// One shot-data file read by two festivals at one station: each goes on from its own place, a line
// read for one is never read for the other, and starting anew clears the festival's own part and
// log only. Start number 83 is a shooter of both.
TEST_F(OnlineWindowTest, EachFestivalGoesOnFromItsOwnPlaceInTheShotDataFile)
{
    const std::shared_ptr<db::Connection> festivalA = gConnection;
    const auto festivalB = std::make_shared<db::Connection>(testenv::emptyDatabase());
    festivalB->executeScript(QString::fromUtf8(kOnlineRows));
    for (db::Connection* f : {festivalA.get(), festivalB.get()})
        f->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (83, 'Acht', 'Drei', 83, 7)"));
    QString logA;
    QString logB;
    qint64 numberA = 0;

    // A reads Hans's series.
    writeShots(series(1001, 1, std::vector<int>(10, 9)));
    oneTick({ui::Answer::Yes}, [&](frmOnline& w) {
        EXPECT_EQ(rowsIn(*festivalA, 1), 7);
        logA = w.logPath();
        numberA = w.mDatenbank;
    });
    // B reads 83's series of B Kurz; Hans's lines are A's.
    gConnection = festivalB;
    appendShots(bytesOf(series(83, 2, std::vector<int>(6, 9))));
    oneTick({ui::Answer::Yes}, [&](frmOnline& w) {
        EXPECT_EQ(rowsIn(*festivalB, 83), 6);
        EXPECT_EQ(rowsIn(*festivalB, 1), 0);
        logB = w.logPath();
        EXPECT_NE(logB, logA);
        EXPECT_TRUE(w.txtLog->toPlainText().startsWith(QStringLiteral("Logfile:") + QDir::toNativeSeparators(logB)));
    });
    // B starts anew and is left before its first tick: its log is emptied, A's stays.
    {
        auto w = load();
        startWith(*w, {ui::Answer::Yes});
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
    }
    EXPECT_EQ(QFileInfo(logB).size(), 0);
    EXPECT_EQ(logText(logA).count(QStringLiteral("Temps de démarrage: ")), 1);
    // A goes on from its own place, the line after Hans's series: 83's lines are B's.
    gConnection = festivalA;
    {
        db::Connection parameters(onlinePath());
        EXPECT_EQ(online::resumeLine(parameters, numberA), 11);
    }
    oneTick({ui::Answer::No}, [&](frmOnline&) {
        EXPECT_EQ(rowsIn(*festivalA, 83), 0);
        EXPECT_EQ(rowsIn(*festivalA, 1), 7);
        EXPECT_EQ(logText(logA).count(QStringLiteral("Temps de démarrage: ")), 2);
    });
    // 83 shoots A Feld in B: B reads from its first line again, takes its own lines (the series it
    // holds already, and the new one) and leaves Hans's to A.
    gConnection = festivalB;
    appendShots(bytesOf(series(83, 1, std::vector<int>(10, 8))));
    oneTick({ui::Answer::No}, [&](frmOnline& w) {
        EXPECT_EQ(results(83, 2).size(), 6);
        EXPECT_EQ(results(83, 1).size(), 7);
        EXPECT_EQ(rowsIn(*festivalB, 1), 0);
        EXPECT_TRUE(w.txtLog->toPlainText().contains(
            QStringLiteral(": 10 ligne(s) lue(s) pour une autre base de données, pas reprise(s) dans celle-ci!")));
        EXPECT_FALSE(w.txtLog->toPlainText().contains(QStringLiteral("résultats"))) << w.txtLog->toPlainText().toStdString();
    });
    EXPECT_EQ(rowsIn(*festivalA, 83), 0);
}

// A festival that keeps nothing of a series withholds nothing: a test file without shooters, armed by
// mistake, reads Brunner's series ("non trouvé" there) and then starts anew; the real festival, on the
// same shot-data file, then reads and writes it.
TEST_F(OnlineWindowTest, AFestivalThatKeepsNothingOfASeriesWithholdsNothing)
{
    const std::shared_ptr<db::Connection> real = gConnection;
    real->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (4, 'Brunner', 'Urs', 1004, 7)"));
    const auto test = otherFestival();
    writeShots(series(1004, 2, std::vector<int>(6, 8)));
    gConnection = test;
    {
        auto w = load();
        startWith(*w, {ui::Answer::Yes});
        w->Timer1_Timer();
        EXPECT_TRUE(w->txtLog->toPlainText().contains(QStringLiteral("Tireur avec un code de bar 1004 non trouvé!")));
        w->mnuStop_Click();
        startWith(*w, {ui::Answer::Yes});
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
    }
    gConnection = real;
    oneTick({ui::Answer::Yes}, [&](frmOnline& w) {
        EXPECT_EQ(results(4, 2).size(), 6);
        EXPECT_FALSE(w.txtLog->toPlainText().contains(QStringLiteral("autre base"))) << w.txtLog->toPlainText().toStdString();
    });
    EXPECT_EQ(rowsIn(*test, 4), 0);
}

// A festival file copied by hand keeps the original's own id. Opened at the station, the copy is
// asked before it takes a series that waits for the original (read under the original's path):
// answered No, it gets a part of its own and the series stays the original's; answered Yes, it takes it.
TEST_F(OnlineWindowTest, ACopiedFestivalFileAsksBeforeTakingWhatWaitsForTheOriginal)
{
    {
        db::Transaction t(*gConnection);
        db::giveIdentity(*gConnection);
        t.commit();
    }
    const std::shared_ptr<db::Connection> original = gConnection;
    const QString originalPath = QDir::toNativeSeparators(QFileInfo(original->path()).canonicalFilePath());
    // Start number 81 shoots B Kurz in the original, which has no such shooter.
    writeShots(series(81, 2, std::vector<int>(6, 8)));
    oneTick({ui::Answer::Yes}, [&](frmOnline& w) {
        EXPECT_TRUE(logText(w.logPath()).contains(QStringLiteral("Tireur avec un code de bar 81 non trouvé!")));
    });
    const auto copyOf = [&](const QString& name) {
        const QString path = testenv::freshDir(name) + QStringLiteral("/Fest.qxm");
        EXPECT_TRUE(QFile::copy(original->path(), path));
        gConnection = std::make_shared<db::Connection>(path);
        gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (81, 'Neu', 'Nora', 81, 7)"));
        return QDir::toNativeSeparators(QFileInfo(path).canonicalFilePath());
    };
    const auto question = [&](const QString& here) {
        return QStringLiteral("Des données de tir attendent qui n'ont pas été lues pour ce fichier:\r\n") + originalPath
            + QStringLiteral(": 1 série(s)\r\nLes transférer dans ") + here
            + QStringLiteral("?\r\nNon: celles d'un autre chemin y restent, et ce fichier reçoit ses propres données de tir.");
    };

    const QString kept = copyOf(QStringLiteral("kept"));
    {
        auto w = load();
        const int before = int(ui.messageTexts().size());
        // The question; "Commencer ..."; the notice of what waits for the original.
        startWith(*w, {ui::Answer::No, ui::Answer::No, ui::Answer::OK});
        EXPECT_EQ(ui.messageTexts().at(before), question(kept));
        EXPECT_TRUE(ui.messageTexts().last().contains(originalPath + QStringLiteral(": 1 série(s)")));
        w->Timer1_Timer();
        EXPECT_EQ(rowsIn(*gConnection, 81), 0);
        w->mnuStop_Click();
        // Its own part now: no question the next time.
        startWith(*w, {ui::Answer::No, ui::Answer::OK});
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
    }
    const QString taken = copyOf(QStringLiteral("taken"));
    const int before = int(ui.messageTexts().size());
    oneTick({ui::Answer::Yes, ui::Answer::No}, [&](frmOnline&) {
        EXPECT_EQ(ui.messageTexts().at(before), question(taken));
        EXPECT_EQ(results(81, 2).size(), 6);
    });
    EXPECT_EQ(rowsIn(*original, 81), 0);
}

// A festival file moved while a series is in progress takes its part along: Start asks nothing more
// than whether to start anew, and the series completes; moved back, the same.
TEST_F(OnlineWindowTest, AMovedFestivalFileGoesOnWithItsPart)
{
    {
        db::Transaction t(*gConnection);
        db::giveIdentity(*gConnection);
        t.commit();
    }
    const QStringList hans = series(1001, 1, std::vector<int>(10, 9));
    const QStringList anna = series(1002, 1, std::vector<int>(10, 8));
    const QString from = gConnection->path();
    const QString to = testenv::freshDir(QStringLiteral("moved")) + QStringLiteral("/Fest.qxm");
    const auto moveTo = [&](const QString& path) {
        const QString at = gConnection->path();
        gConnection.reset();
        ASSERT_TRUE(QFile::rename(at, path));
        gConnection = std::make_shared<db::Connection>(path);
    };
    writeShots(hans.mid(0, 4));
    oneTick({ui::Answer::Yes}, [&](frmOnline&) { EXPECT_TRUE(results(1, 1).isEmpty()); });
    for (const QString& path : {to, from}) {
        moveTo(path);
        appendShots(bytesOf(path == to ? hans.mid(4) + anna.mid(0, 3) : anna.mid(3)));
        const int before = int(ui.messageTexts().size());
        oneTick({ui::Answer::No}, [&](frmOnline& w) {
            EXPECT_EQ(ui.messageTexts().mid(before), QStringList{QStringLiteral("Commencer complètement à nouveau le transfert?")});
            EXPECT_EQ(results(1, 1).size(), 7);
            EXPECT_EQ(results(2, 1).size(), path == to ? 0 : 7);
            EXPECT_FALSE(w.txtLog->toPlainText().contains(QStringLiteral("autre base"))) << w.txtLog->toPlainText().toStdString();
        });
    }
}

// One rule judges a shot against its maximum: the tick as a typed sheet's check, which takes both
// as whole numbers.
TEST_F(OnlineTest, AShotIsJudgedByItsMaximumAsATypedSheetJudgesIt)
{
    const struct {
        const char* value;
        bool accepted;
    } cases[] = {{"10", true}, {"10.4", true}, {"10.5", true}, {"10.6", false}, {"11.0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        entry::SheetInput sheet;
        sheet.weapon = 7;
        sheet.kranz = true;
        sheet.tief = QStringLiteral("0");
        entry::SheetRow line;
        line.label = QStringLiteral("1. Coup");
        line.text = QString::fromLatin1(c.value);
        line.maximum = QStringLiteral("10");
        sheet.rows = {line};
        EXPECT_EQ(entry::limitedFailures(sheet, {}).isEmpty(), c.accepted);
        EXPECT_EQ(entry::unlimitedFailures(sheet, {}).isEmpty(), c.accepted);

        tickAnew(seriesOf(1001, 2, QStringList{QString::fromLatin1(c.value), "9", "9", "9", "9", "9"}));
        const QStringList rows = results(1, 2);
        if (c.accepted) {
            ASSERT_EQ(rows.size(), 6);
            EXPECT_EQ(rows.first().section(QLatin1Char('|'), 2, 2).toDouble(), QString::fromLatin1(c.value).toDouble());
        } else {
            EXPECT_TRUE(rows.isEmpty());
            EXPECT_TRUE(host.box.contains(QStringLiteral("Schütze Muster Hans hat Wertebereich beim B Kurz überschritten!")));
        }
    }
}

// A passage scored as a total holds the sum of its shots; an exercise of whole points rounds it once.
TEST_F(OnlineTest, APassageTotalIsTheSumOfItsShotsRoundedOnceWherePointsAreWhole)
{
    const struct {
        const char* name;
        const char* maxima; // the value per shot and the passage total
        QStringList shots;  // the four shots of the total
        double total;
    } cases[] = {
        {"whole points", "UPDATE wertung SET wertung = 10; UPDATE subprogramme SET total = 40 WHERE subID = 102;",
         {"9.5", "9.5", "9.5", "9.5"}, 38},
        {"whole points, a half", "", {"9.5", "9.5", "9.5", "10"}, 38},
        {"tenths", "UPDATE wertung SET wertung = 10.9; UPDATE subprogramme SET total = 43.6 WHERE subID = 102;",
         {"9.5", "9.5", "9.5", "10"}, 38.5},
        {"tenths, without the noise of adding them", "", {"10.1", "10.2", "10.3", "10.1"}, 40.7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gConnection->executeScript(QString::fromLatin1(c.maxima));
        tickAnew(seriesOf(1001, 1, QStringList{"9", "9", "9", "9", "9", "9"} + c.shots));
        const QStringList rows = results(1, 1);
        ASSERT_EQ(rows.size(), 7) << host.box.join('\n').toStdString();
        EXPECT_EQ(rows.last().section(QLatin1Char('|'), 0, 1), QStringLiteral("102|8"));
        EXPECT_EQ(gConnection->scalar(QStringLiteral("SELECT punkte FROM punkte WHERE subID = 102")).toDouble(), c.total);
    }
}

// A series is written with the shooter's weapon only where an entry window would take it; otherwise
// it waits, named in the log once, until the admissions or his weapon change.
TEST_F(OnlineTest, ASeriesWhoseWeaponIsNotAdmittedWaitsNamedWithItsReason)
{
    const struct {
        const char* name;
        const char* refuse;
        const char* logLine;
        const char* admit;
    } cases[] = {
        {"the exercise admits another weapon", "DELETE FROM ZugelasseneWaffen WHERE uebungID = 2 AND gewehrID = 7;",
         "Schütze Muster Hans: l'arme Fusil A n'est pas admise dans B Kurz, la série n'est pas transférée!",
         "INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (2, 7);"},
        {"his group's field admits another weapon",
         "INSERT INTO feld (feldID, uebungid, Feldname) VALUES (1, 2, 'Feld');"
         "INSERT INTO felddefinition (feldid, gewehrid) VALUES (1, 8);"
         "INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (1, 1, 'Gruppe');"
         "INSERT INTO gruppendefinition (gruppenid, userid) VALUES (1, 1);",
         "Schütze Muster Hans: l'arme Fusil A est interdite dans son groupe du B Kurz, la série n'est pas transférée!",
         "INSERT INTO felddefinition (feldid, gewehrid) VALUES (1, 7);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(setup.logPath);
        gConnection->executeScript(QString::fromUtf8(c.refuse));
        tickAnew(series(1001, 2, std::vector<int>(6, 9)));
        tick();
        EXPECT_TRUE(results(1, 2).isEmpty());
        EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0")), 6);
        EXPECT_EQ(logText().count(QString::fromUtf8(c.logLine)), 1) << logText().toStdString();
        gConnection->executeScript(QString::fromUtf8(c.admit));
        tick();
        EXPECT_EQ(results(1, 2).size(), 6);
        EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0")), 0);
    }
    // A shooter added for a waiting start number, with a weapon the exercise does not admit: the log
    // names the new reason.
    tickAnew(series(1003, 2, std::vector<int>(6, 9)));
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (3, 'Neu', 'Eva', 1003, 1)"));
    tick();
    tick();
    EXPECT_EQ(logText().count(QStringLiteral("Tireur avec un code de bar 1003 non trouvé!")), 1);
    EXPECT_EQ(logText().count(QStringLiteral("Schütze Neu Eva: l'arme Fusil standard n'est pas admise dans B Kurz, la série n'est pas "
                                             "transférée!")),
              1);
    EXPECT_TRUE(results(3, 2).isEmpty());
}

// The wishes of a series: the shooter's own, else those a new typed sheet starts with; with neither,
// the series is written and the log names him.
TEST_F(OnlineTest, WishesComeFromTheShooterElseFromTheSheetDefaults)
{
    const struct {
        const char* name;
        const char* shooter; // ka, kk, ak
        const char* defaults; // kok, ka, kk
        const char* wishes;   // kranz, karte, beide
        bool logged;
    } cases[] = {
        {"his own", "ka = -1, kk = 0, ak = 0", "kok = -1, ka = 0, kk = -1", "-1|0|0", false},
        {"the defaults", "ka = 0, kk = 0, ak = 0", "kok = 0, ka = -1, kk = -1", "-1|-1|0", false},
        {"none", "ka = 0, kk = 0, ak = 0", "kok = 0, ka = 0, kk = 0", "0|0|0", true},
    };
    const QString line = QStringLiteral("Schütze Muster Hans: la série du B Kurz est importée sans distinction souhaitée!");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(setup.logPath);
        gConnection->execute(QStringLiteral("UPDATE schuetzen SET %1 WHERE UserID = 1").arg(QString::fromLatin1(c.shooter)));
        gConnection->execute(QStringLiteral("UPDATE settingstandblatt SET %1").arg(QString::fromLatin1(c.defaults)));
        tickAnew(series(1001, 2, std::vector<int>(6, 9)));
        tick();
        const QStringList rows = results(1, 2);
        ASSERT_EQ(rows.size(), 6);
        for (const QString& r : rows)
            EXPECT_EQ(r.section(QLatin1Char('|'), 5, 7), QString::fromLatin1(c.wishes));
        EXPECT_EQ(logText().count(line), c.logged ? 1 : 0) << logText().toStdString();
    }
}

// Field shooting, 18 shots on the B target: the all-figures flag of a series from the scoring system
// is the flag multiple entry stores for the same series typed, so both earn the same. Hans is an
// Elite with a sport weapon: crown 61, card 58.
TEST_F(OnlineTest, AFigureSeriesIsStoredAndJudgedAsTheSameSeriesTyped)
{
    gDBPath = testenv::templateCopy(QStringLiteral("gewehrFS"));
    gConnection = db::Connection::open(gDBPath);
    gDBTemplate = QStringLiteral("FS");
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO sektion (sektionID, description) VALUES (1, 'Aarau');"
        "INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID, alterskatid, sektionID)"
        " VALUES (1, 'Muster', 'Hans', 7777, 1, 3, 1);"));
    setup.rows = {row(1, QStringLiteral("Tir en campagne 300 m"), QStringLiteral("1"), 18)};
    frmmirel window;
    registerAllCommands(window);
    auto* shooter = new QTreeWidgetItem(window.lstSchuetzen, QStringList{QStringLiteral("Muster Hans")});
    mainwindow::setItemTag(shooter, 1);
    auto* exercise = new QTreeWidgetItem(window.lstUebung, QStringList{QStringLiteral("Tir en campagne 300 m"), QString()});
    mainwindow::setItemTag(exercise, 1);
    window.lstSchuetzen->setCurrentItem(shooter);
    window.lstUebung->setCurrentItem(exercise);

    const struct {
        const char* name;
        int figur;                // the figure value of "Cible B4"
        std::vector<int> shots;   // the three passages of six in a row
        const char* stored;       // the flag, crown and card wishes of every row
        bool kranz, karte;        // what the award check gives him
    } cases[] = {
        {"every figure hit: 54", 3, std::vector<int>(18, 3), "-1|-1|-1", true, true},
        {"one missed: 53", 3, [] { std::vector<int> v(18, 3); v[10] = 2; return v; }(), "0|-1|-1", false, false},
        {"every figure hit, but below 54 at 300 m", 2, std::vector<int>(18, 2), "0|-1|-1", false, false},
        {"above the limits without the flag", 5, std::vector<int>(18, 4), "0|-1|-1", true, true},
    };
    const QString stored = QStringLiteral("SELECT subID, punkte, tiefschuss, beide, aFigur, kranz, karte FROM punkte"
                                          " WHERE userID = 1 ORDER BY subID, punktID");
    const auto judged = [&] {
        gAuszeichnungResultat.clear();
        const entry::AwardCheck check = entry::CheckAuszeichnung(*gConnection, 1, 1, true);
        return check.results.empty() ? std::pair(false, false)
                                     : std::pair(check.results[0].awards.kranz, check.results[0].awards.karte);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gConnection->execute(QStringLiteral("UPDATE wertung SET figur = ? WHERE wertungID = 1"), {c.figur});
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        {
            entry::frmMStandblatt w(window);
            ASSERT_EQ(w.currentExercise(), 1);
            // Rows 1, 8 and 15 are the titles of the three passages.
            for (int i = 0; i < 18; ++i) {
                w.setCurrentRow(2 + i + i / 6);
                w.grid_KeyPress(QChar(u'0' + c.shots[size_t(i)]).unicode());
            }
            w.SaveStandblatt();
            ASSERT_TRUE(w.bSaveOK) << ui.messageTexts().join(u'|').toStdString();
        }
        const QStringList typed = testenv::queryRows(gDBPath, stored);
        ASSERT_EQ(typed.size(), 18);
        EXPECT_EQ(typed.first().section(u'|', 4), QString::fromLatin1(c.stored));
        EXPECT_EQ(judged(), std::pair(c.kranz, c.karte));

        tickAnew(series(7777, 1, c.shots, std::vector<int>(18, 0)));
        EXPECT_EQ(testenv::queryRows(gDBPath, stored), typed) << host.box.join(u'\n').toStdString();
        EXPECT_EQ(judged(), std::pair(c.kranz, c.karte));
    }
}

// Two series read in one tick are cut apart: the first is written and the second, which the scoring
// system sent as the shooter's next, is named as a series of a shooter with results; an unknown start
// number's two series and a shot of a third are named once. A file read again from its first line
// brings no shot a second time, so a waiting series is taken once its cause is gone.
TEST_F(OnlineTest, ASeriesWithTooManyShotsIsNamedAndAFileReadAgainAddsNothing)
{
    const QStringList twice = series(1001, 2, std::vector<int>(6, 9)) + series(1001, 2, std::vector<int>(6, 8));
    writeShots(twice);
    tick();
    tick();
    EXPECT_EQ(pointsOf(results(1, 2)), QStringList(6, QStringLiteral("9")));
    EXPECT_EQ(logText().count(QStringLiteral(
                  "Schütze Muster Hans: a déjà des résultats dans B Kurz, la série n'est pas transférée!")),
              1)
        << logText().toStdString();
    // An unknown start number: 13 shots, named by it.
    appendShots(bytesOf(series(1003, 2, std::vector<int>(13, 8))));
    tick();
    tick();
    EXPECT_EQ(logText().count(QStringLiteral("Tireur avec un code de bar 1003 non trouvé!")), 1)
        << logText().toStdString();
    EXPECT_FALSE(logText().contains(QStringLiteral("coups pour"))) << logText().toStdString();

    // A series waiting for its shooter; the file is then rewritten with a sighting shot before it: it
    // is that file rewritten, and only the sighting shot is read.
    const QStringList waiting = series(1004, 2, std::vector<int>(6, 7));
    tickAnew(waiting);
    EXPECT_EQ(onlineCount(), 6);
    writeShots(QStringList{shotLine(QStringLiteral("1004"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("2"),
                                    QStringLiteral("0"))}
               + waiting);
    tick();
    EXPECT_FALSE(host.box.filter(QStringLiteral("fichier de données de tir récrit, 6 des 6 ligne(s) lue(s)")).isEmpty())
        << host.box.join(u'\n').toStdString();
    EXPECT_EQ(onlineCount(), 6);
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (4, 'Neu', 'Eva', 1004, 7)"));
    tick();
    EXPECT_EQ(results(4, 2).size(), 6);
    EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0")), 0);
}

// The parameter database as the version before kept it: one place in the file, one log and shots
// and waiting series that name no festival.
const char* kStationLayout = R"sql(
CREATE TABLE online (id INTEGER PRIMARY KEY AUTOINCREMENT, barcodeID NUMERIC, punkte REAL, stichID INTEGER,
    tiefschuss REAL, UebungID INTEGER, transferiert INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0, zeile INTEGER);
CREATE INDEX online_serie ON online (UebungID, stichID, transferiert, barcodeID);
CREATE TABLE parameter (Anzahl INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 1,
    Versatz INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0, Pruefsumme TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '');
INSERT INTO parameter (Anzahl, Versatz, Pruefsumme) VALUES (1, 0, '');
CREATE TABLE wartend (barcodeID NUMERIC NOT NULL, stichID INTEGER NOT NULL, UebungID INTEGER NOT NULL, grund TEXT,
    PRIMARY KEY (barcodeID, stichID, UebungID));
CREATE TABLE ungelesen (id INTEGER PRIMARY KEY AUTOINCREMENT, stichID TEXT, zeile TEXT, fingerabdruck INTEGER);
)sql";

// A parameter database as the version before kept it, which read the shot-data file to its end (its
// lines up to `anzahl`); the shots it kept are the caller's to add.
std::unique_ptr<db::Connection> readByTheVersionBefore(const QString& parameterDatabase, const QString& shotFile,
                                                       int anzahl)
{
    QFile shots(shotFile);
    EXPECT_TRUE(shots.open(QIODevice::ReadOnly));
    const QByteArray read = shots.readAll();
    auto older = std::make_unique<db::Connection>(parameterDatabase);
    older->executeScript(QString::fromLatin1(kStationLayout));
    older->execute(
        QStringLiteral("UPDATE parameter SET Anzahl = ?, Versatz = ?, Pruefsumme = ?"),
        {anzahl, read.size(), QString::fromLatin1(QCryptographicHash::hash(read, QCryptographicHash::Md5).toHex())});
    return older;
}

// The parameter database as the version before this one kept it: what it read of the shot-data file
// for each festival as byte ranges with their MD5 (gelesen).
const char* kSpanLayout = R"sql(
CREATE TABLE online (id INTEGER PRIMARY KEY AUTOINCREMENT, barcodeID NUMERIC, punkte REAL, stichID INTEGER,
    tiefschuss REAL, UebungID INTEGER, transferiert INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0, zeile INTEGER,
    datenbank INTEGER);
CREATE INDEX online_serie ON online (UebungID, stichID, transferiert, barcodeID);
CREATE TABLE datenbanken (id INTEGER PRIMARY KEY AUTOINCREMENT, schluessel TEXT NOT NULL UNIQUE, pfad TEXT, protokoll TEXT);
CREATE TABLE parameter (Anzahl INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 1,
    Versatz INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0, Pruefsumme TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    datenbank INTEGER, Spalten TEXT);
CREATE UNIQUE INDEX parameter_datenbank ON parameter (datenbank);
CREATE TABLE stichzuordnung (datenbank INTEGER NOT NULL, UebungID INTEGER NOT NULL, stichID TEXT, vonSchuss TEXT,
    bisSchuss TEXT, tiefVon TEXT, tiefBis TEXT, PRIMARY KEY (datenbank, UebungID));
CREATE TABLE gelesen (id INTEGER PRIMARY KEY AUTOINCREMENT, datenbank INTEGER NOT NULL, von INTEGER NOT NULL,
    bis INTEGER NOT NULL, summe TEXT NOT NULL);
CREATE INDEX gelesen_bis ON gelesen (bis);
CREATE TABLE wartend (datenbank INTEGER NOT NULL, barcodeID NUMERIC NOT NULL, stichID INTEGER NOT NULL,
    UebungID INTEGER NOT NULL, grund TEXT, PRIMARY KEY (datenbank, barcodeID, stichID, UebungID));
CREATE TABLE ungelesen (id INTEGER PRIMARY KEY AUTOINCREMENT, stichID TEXT, zeile TEXT, fingerabdruck INTEGER,
    datenbank INTEGER);
)sql";

// A parameter database of the version before, which read the shot-data file for the festival open at
// the station: Hans's first three shots of A Feld, and a series of B Kurz for start number 1003, which
// no shooter had. The upgrade makes them, the place in the file and the log that festival's: Hans's
// series goes on and is written, and 1003's once his shooter exists.
TEST_F(OnlineWindowTest, WhatTheVersionBeforeReadIsTheOpenFestivals)
{
    const QStringList hans = series(1001, 1, std::vector<int>(10, 9));
    const QStringList eva = series(1003, 2, std::vector<int>(6, 8));
    writeShots(hans.mid(0, 3) + eva);
    {
        const std::unique_ptr<db::Connection> older = readByTheVersionBefore(olderFile(), setup.shotFile, 10);
        for (int i = 0; i < 3; ++i)
            older->execute(QStringLiteral(
                "INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID) VALUES (1001, 9, 1, 80, 1)"));
        for (int i = 0; i < 6; ++i)
            older->execute(QStringLiteral(
                "INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID) VALUES (1003, 8, 2, 80, 2)"));
        older->execute(QStringLiteral("INSERT INTO wartend (barcodeID, stichID, UebungID, grund)"
                                      " VALUES (1003, 2, 2, 'Tireur avec un code de bar 1003 non trouvé!')"));
    }
    shell::writeLines(folder + QStringLiteral("/Online.log"), {QStringLiteral("Tireur avec un code de bar 1003 non trouvé!")});

    auto w = load();
    EXPECT_EQ(w->logPath(), folder + QStringLiteral("/Online.log"));
    // Nothing to ask and nothing waiting elsewhere: Start asks only whether to start anew.
    startWith(*w, {ui::Answer::No});
    EXPECT_EQ(w->mAnzahl, 10);
    appendShots(bytesOf(hans.mid(3)));
    w->Timer1_Timer();
    EXPECT_EQ(results(1, 1).size(), 7);
    EXPECT_TRUE(results(3, 2).isEmpty());
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (3, 'Neu', 'Eva', 1003, 9)"));
    w->Timer1_Timer();
    EXPECT_EQ(results(3, 2).size(), 6);
    // The log goes on: the line of the version before is kept, 1003 was told once.
    EXPECT_EQ(logText(w->logPath()).count(QStringLiteral("Tireur avec un code de bar 1003 non trouvé!")), 1);
    EXPECT_EQ(logText(w->logPath()).count(QStringLiteral("Process fin: ")), 2);
    w->mnuStop_Click();
    EXPECT_TRUE(w->close());
    // Upgraded once: opened again, the same.
    auto again = load();
    EXPECT_EQ(again->mDatenbank, w->mDatenbank);
    db::Connection upgraded(onlinePath());
    EXPECT_EQ(upgraded.scalar(QStringLiteral("SELECT Count(*) FROM online WHERE datenbank IS NOT ?"), {w->mDatenbank}).toInt(), 0);
}

// The version before kept no place of a shot in the file: it read Anna's series of B Kurz, 9 8 10 7 10
// 9, and the first three shots of her next one. They run in the order they came: her first six are her
// series, written, and the next three begin her next, which the shots read since complete and which is
// named as one of a shooter with results. The control: her series alone.
TEST_F(OnlineWindowTest, ShotsTheVersionBeforeReadAreCutIntoSeriesInTheOrderTheyCame)
{
    const std::vector<int> anna{9, 8, 10, 7, 10, 9};
    const QStringList next = series(1002, 2, std::vector<int>(6, 8), {70, 71, 72, 73, 74, 75});
    for (const bool withNext : {true, false}) {
        SCOPED_TRACE(withNext ? "with her next series" : "her series alone");
        freshStation();
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        writeShots(series(1002, 2, anna) + (withNext ? next.mid(0, 3) : QStringList{}));
        {
            const std::unique_ptr<db::Connection> older
                = readByTheVersionBefore(olderFile(), setup.shotFile, withNext ? 10 : 7);
            std::vector<int> values = anna;
            if (withNext)
                values.insert(values.end(), 3, 8);
            for (const int v : values)
                older->execute(QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID)"
                                              " VALUES (1002, ?, 2, 80, 2)"),
                               {v});
        }
        auto w = load();
        startWith(*w, {ui::Answer::No});
        if (withNext)
            appendShots(bytesOf(next.mid(3)));
        w->Timer1_Timer();
        EXPECT_EQ(pointsOf(results(2, 2)), (QStringList{"9", "8", "10", "7", "10", "9"}));
        EXPECT_EQ(waitingShots(), withNext ? 6 : 0);
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        const QString log = logText(w->logPath());
        EXPECT_EQ(log.count(QStringLiteral(
                      "Schütze Meier Anna: a déjà des résultats dans B Kurz, la série n'est pas transférée!")),
                  withNext ? 1 : 0)
            << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("coups pour"))) << log.toStdString();
    }
}

// Keeps, as the version before did, a second shot of the line at `from` at the place of `at`: the line
// sent again taken for one shot more.
void keepAsTheVersionBefore(const QString& onlinePath, const online::FileLine& at, qint64 from)
{
    db::Connection before(onlinePath);
    before.execute(QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID, zeile, datei,"
                                  " stelle, kette, datenbank, lesung) SELECT barcodeID, punkte, stichID, tiefschuss,"
                                  " UebungID, zeile, datei, ?, ?, datenbank, lesung FROM online WHERE stelle = ?"),
                   {at.place, at.chain, from});
}

// An earlier version took every line as a shot, a line sent again too: Anna's 9 8 10 7 10 9 of B Kurz
// with her second shot sent twice waits, kept without a place in the file (all of it, or her first three
// lines with the rest read since) or with its place (by the version before this one, her first three
// lines). The shot sent again is taken once, as a line read now is: her series is written as shot, the
// log names the line, and nothing of hers waits. The control: a third exercise shares her code, so each
// line was kept once for each of the two, which is no line sent again.
TEST_F(OnlineWindowTest, ShotsAnEarlierVersionKeptOfALineSentAgainAreTakenOnce)
{
    const QStringList anna = series(1002, 2, {9, 8, 10, 7, 10, 9});
    QStringList twice = anna;
    twice.insert(2, anna.at(1));
    const QString hers = QStringLiteral("Meier Anna (code de bar 1002), B Kurz, coup 8");
    const struct {
        const char* name;
        bool placed; // kept with its place by the version before this one
        int read;    // the lines it read
        bool shared; // C Doppel shares her code
    } cases[] = {
        {"without a place, all of it", false, 7, false},
        {"without a place, her last shots read since", false, 3, false},
        {"with its place, her last shots read since", true, 3, false},
        {"without a place, for two exercises of her code", false, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshStation();
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        gConnection->execute(QStringLiteral("DELETE FROM uebungen WHERE uebungID = 3"));
        if (c.shared)
            gConnection->executeScript(QStringLiteral(
                "INSERT INTO uebungen (uebungID, progID, description) VALUES (3, 102, 'C Doppel');"
                "INSERT OR IGNORE INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (3, 7), (3, 8), (3, 9);"));
        const std::vector<int> exercises = c.shared ? std::vector<int>{2, 3} : std::vector<int>{2};
        if (c.placed) {
            // This version reads her first two lines; the version before read the third, the second sent
            // again, as one more shot at its place.
            writeShots(twice.mid(0, 2));
            oneTick({ui::Answer::Yes}, [](frmOnline&) {});
            appendShots(bytesOf(twice.mid(2, 1)));
            const online::ShotFile file = online::ShotFile::read(setup.shotFile);
            const online::FileLine third = file.lines().at(2);
            keepAsTheVersionBefore(onlinePath(), third, file.lines().at(1).place);
            db::Connection before(onlinePath());
            before.execute(QStringLiteral("UPDATE parameter SET Anzahl = 4, Versatz = ?, Kette = ?"),
                           {third.end, third.chain});
        } else {
            writeShots(twice.mid(0, c.read));
            const std::unique_ptr<db::Connection> older
                = readByTheVersionBefore(olderFile(), setup.shotFile, c.read + 1);
            for (int i = 0; i < c.read; ++i)
                for (const int exercise : exercises)
                    older->execute(
                        QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID,"
                                       " zeile) VALUES (1002, ?, 2, ?, ?, ?)"),
                        {twice[i].section(QLatin1Char(';'), 1, 1), twice[i].section(QLatin1Char(';'), 4, 4), exercise,
                         online::lineFingerprint(twice[i].toLatin1())});
        }
        auto w = load();
        if (c.shared)
            typeInto(*w, w->flexStich, 3, 2, QStringLiteral("2"));
        startWith(*w, {ui::Answer::No});
        appendShots(bytesOf(twice.mid(c.read)));
        w->Timer1_Timer();
        for (const int exercise : exercises)
            EXPECT_EQ(pointsOf(results(2, exercise)), (QStringList{"9", "8", "10", "7", "10", "9"})) << exercise;
        EXPECT_EQ(waitingShots(), 0);
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        const QString log = logText(w->logPath());
        EXPECT_EQ(log.count(QDir::toNativeSeparators(setup.shotFile)
                            + QStringLiteral(": 1 ligne(s) identique(s) à une ligne déjà lue, le coup envoyé à nouveau"
                                             " n'est pris qu'une fois!")),
                  1)
            << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("- ligne 3 (comme la ligne 2): ") + hers), 1) << log.toStdString();
    }
}

// A festival's series goes on with another festival's waiting shots, one of which an earlier version
// kept of a line sent again: A read Weber's first four shots of A Feld (no shooter of A), the second
// sent twice, and kept the repeat as a shot; B, which knows him, reads the rest. B's tick leaves the
// repeat out of the series it takes in, so it writes what it writes where A never kept the repeat; A's
// own next tick takes the repeat once and names its line, and nothing of Weber's waits anywhere. The
// mirror: in lines of the seven fields only, his second and third shots two real 8s that A holds, B takes
// both in.
TEST_F(OnlineWindowTest, AnotherFestivalsKeptShotOfALineSentAgainIsNoShotOfASeriesGoingOnHere)
{
    const std::shared_ptr<db::Connection> festivalA = gConnection;
    const QStringList timed = series(2002, 1, {9, 8, 10, 7, 10, 9, 8, 10, 9, 10});
    QStringList sevenFields;
    for (const int value : {9, 8, 8, 10, 7, 10, 9, 8, 10, 9})
        sevenFields << shotLine(QStringLiteral("2002"), QString::number(value), QString::number(value * 10),
                                QStringLiteral("1"));
    const QString sentAgain = QStringLiteral("- ligne 3 (comme la ligne 2): ");
    const QStringList right{"9", "8", "10", "7", "10", "9", "37"};
    const struct {
        const char* name;
        QStringList lines;
        bool sentTwice;  // his second line is in A's reading twice
        bool keptTwice;  // and A kept it twice, as the version before did
        QStringList written;
    } cases[] = {
        {"the control, A took the repeat once", timed, true, false, right},
        {"the repeat kept in A", timed, true, true, right},
        {"two real 8s of the seven fields", sevenFields, false, false, {"9", "8", "8", "10", "7", "10", "36"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        freshStation();
        gConnection = festivalA;
        QStringList read = k.lines.mid(0, 4);
        if (k.sentTwice)
            read.insert(2, k.lines.at(1));
        writeShots(read);
        QString logA;
        oneTick({ui::Answer::Yes}, [&](frmOnline& w) { logA = w.logPath(); });
        EXPECT_EQ(logText(logA).count(sentAgain), k.sentTwice ? 1 : 0) << logText(logA).toStdString();
        if (k.keptTwice) {
            const online::ShotFile file = online::ShotFile::read(setup.shotFile);
            keepAsTheVersionBefore(onlinePath(), file.lines().at(2), file.lines().at(1).place);
            ASSERT_EQ(waitingShots(), 5);
        }
        const auto festivalB = otherFestival(QStringLiteral("(22, 'Weber', 'Ida', 2002, 7)"));
        gConnection = festivalB;
        appendShots(bytesOf(k.lines.mid(4)));
        oneTick({ui::Answer::No, ui::Answer::OK}, [](frmOnline&) {});
        EXPECT_EQ(pointsIn(*festivalB, 22, 1), k.written);
        EXPECT_EQ(rowsIn(*festivalA, 22), 0);
        EXPECT_EQ(waitingShots(), k.keptTwice ? 1 : 0);
        if (k.keptTwice) {
            gConnection = festivalA;
            const qsizetype before = logText(logA).size();
            oneTick({ui::Answer::No}, [](frmOnline&) {});
            EXPECT_EQ(waitingShots(), 0);
            EXPECT_EQ(logText(logA).mid(before).count(sentAgain), 1) << logText(logA).toStdString();
            EXPECT_EQ(pointsIn(*festivalB, 22, 1), k.written);
        }
    }
}

// A run of more shots than a series, which the version before named and wrote nowhere, is cut into
// series now: its reason goes at the opening, so that no festival's Start tells it as written nowhere;
// a reason that still stands (shots let go) stays.
TEST_F(OnlineWindowTest, AReasonOfMoreShotsThanASeriesGoesAtTheOpening)
{
    writeShots(series(1001, 1, {9, 9, 9}));
    oneTick({ui::Answer::Yes}, [](frmOnline&) {});
    const QString letGo = QStringLiteral("Schütze Meier Anna: la série du B Kurz a perdu 2 coup(s), abandonné(s) au"
                                         " démarrage; elle n'est transférée dans aucune base de données!");
    {
        db::Connection before(onlinePath());
        before.execute(QStringLiteral("INSERT INTO wartend (datenbank, barcodeID, stichID, UebungID, serie, grund)"
                                      " VALUES (1, 1001, 1, 1, '1:0', ?), (1, 1002, 2, 2, '1:9', ?)"),
                       {QStringLiteral("Schütze Muster Hans: la série du A Feld a 11 coups pour 10 (9, 9, 9, 9, 9,"
                                       " 9, 8, 8, 8, 8, 7); elle n'est transférée dans aucune base de données!"),
                        letGo});
    }
    auto w = load();
    EXPECT_EQ(testenv::queryRows(onlinePath(), QStringLiteral("SELECT grund FROM wartend")), QStringList{letGo});
    EXPECT_TRUE(w->close());
}

// Anna's lines of B Kurz: with the shot's time in each, 9 8 10 7 10 9 and her second line sent again; of
// the seven fields only, 9 8 8 10 7 10, her two 8s two real shots of equal lines.
QStringList annasLines(bool timed)
{
    if (timed) {
        QStringList lines = series(1002, 2, {9, 8, 10, 7, 10, 9});
        lines.insert(2, lines.at(1));
        return lines;
    }
    QStringList lines;
    for (const auto& [value, low] :
         std::vector<std::pair<int, int>>{{9, 80}, {8, 81}, {8, 81}, {10, 83}, {7, 84}, {10, 85}})
        lines << shotLine(QStringLiteral("1002"), QString::number(value), QString::number(low), QStringLiteral("2"));
    return lines;
}

// An earlier version kept every line as a shot, without its place in the file: in lines of the seven
// fields only, Anna's two real 8s of 9 8 8 10 7 10 (B Kurz) make equal lines, and they stay two shots at
// the next tick, her series written as shot and nothing named. The control: with the shot's time in each
// line, her 8 sent again is taken once and named.
TEST_F(OnlineWindowTest, ShotsAnEarlierVersionKeptOfEqualLinesAreEachAShotWhereNoFieldTellsShotsApart)
{
    for (const bool timed : {false, true}) {
        SCOPED_TRACE(timed ? "the shot's time, her 8 sent again" : "the seven fields only, two real 8s");
        freshStation();
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        const QStringList lines = annasLines(timed);
        writeShots(lines.mid(0, 3));
        {
            const std::unique_ptr<db::Connection> older = readByTheVersionBefore(olderFile(), setup.shotFile, 4);
            for (int i = 0; i < 3; ++i)
                older->execute(QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID,"
                                              " zeile) VALUES (1002, ?, 2, ?, 2, ?)"),
                               {lines[i].section(QLatin1Char(';'), 1, 1), lines[i].section(QLatin1Char(';'), 4, 4),
                                online::lineFingerprint(lines[i].toLatin1())});
        }
        auto w = load();
        startWith(*w, {ui::Answer::No});
        appendShots(bytesOf(lines.mid(3)));
        w->Timer1_Timer();
        EXPECT_EQ(pointsOf(results(2, 2)), timed ? (QStringList{"9", "8", "10", "7", "10", "9"})
                                                 : (QStringList{"9", "8", "8", "10", "7", "10"}));
        EXPECT_EQ(waitingShots(), 0);
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        const QString log = logText(w->logPath());
        EXPECT_EQ(log.count(QStringLiteral("identique(s)")), timed ? 1 : 0) << log.toStdString();
    }
}

// The version before kept every line of a passage code the map did not hold, a line sent again too:
// Anna's 9 8 10 7 10 9 of B Kurz with her second line sent again, read while B Kurz had another code, her
// first two lines in one reading and the rest in the next, each kept at its place. Once the code is mapped,
// the kept lines pass the check a line read now passes, before her series is cut: the line sent again is
// taken once and named by its line, her series is written as shot and nothing waits; also where the file
// was replaced since (named without its line). The controls: the same lines read by this version, which
// names the line sent again as it reads it, once; lines of the seven fields only kept by the version
// before, her second and third shots two real 8s, both shots.
TEST_F(OnlineWindowTest, ALineSentAgainKeptForACodeNotMappedIsTakenOnce)
{
    const QString hers = QStringLiteral("Meier Anna (code de bar 1002), B Kurz, coup 8");
    const QString named
        = QStringLiteral(": 1 ligne(s) identique(s) à une ligne déjà lue, le coup envoyé à nouveau n'est pris"
                         " qu'une fois!");
    const struct {
        const char* name;
        bool before;    // kept by the version before (else read by this one)
        bool timed;     // each line carries its shot's time (else the seven fields only)
        bool replaced;  // a new file under the path since
        QString repeat; // the line that names it at the tick that maps the code; empty: none named then
    } cases[] = {
        {"kept by the version before", true, true, false, QStringLiteral("- ligne 3 (comme la ligne 2): ") + hers},
        {"kept by the version before, the file replaced since", true, true, true, QStringLiteral("- ") + hers},
        {"read by this version", false, true, false, {}},
        {"kept by the version before, the seven fields only", true, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshStation();
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        const QStringList lines = annasLines(c.timed);
        writeShots(c.before ? lines.mid(0, 2) : lines);
        // B Kurz under another code.
        auto w = load();
        typeInto(*w, w->flexStich, 2, 2, QStringLiteral("7"));
        startWith(*w, {ui::Answer::Yes});
        w->Timer1_Timer();
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        if (c.before) {
            // Its next reading, as it kept the lines of a code not mapped: a reading of its own, each line
            // at its place, and its place in the file.
            appendShots(bytesOf(lines.mid(2)));
            const online::ShotFile file = online::ShotFile::read(setup.shotFile);
            db::Connection before(onlinePath());
            const std::optional<db::Row> kept
                = before.queryOne(QStringLiteral("SELECT datei, datenbank FROM ungelesen"));
            ASSERT_TRUE(kept);
            before.execute(QStringLiteral("INSERT INTO lesungen (datenbank, datei) VALUES (?, ?)"),
                           {kept->at(1), kept->at(0)});
            const qint64 reading = before.lastInsertId();
            for (size_t i = 2; i < file.size(); ++i)
                before.execute(
                    QStringLiteral("INSERT INTO ungelesen (stichID, zeile, fingerabdruck, datei, stelle, kette,"
                                   " datenbank, lesung) VALUES ('2', ?, ?, ?, ?, ?, ?, ?)"),
                    {file.text(i), file.print(i), kept->at(0), file.lines()[i].place, file.lines()[i].chain,
                     kept->at(1), reading});
            const online::FileLine last = file.lines().back();
            before.execute(QStringLiteral("UPDATE dateien SET laenge = ?, kette = ? WHERE id = ?"),
                           {last.end, last.chain, kept->at(0)});
            before.execute(
                QStringLiteral("UPDATE parameter SET Anzahl = ?, Versatz = ?, Kette = ? WHERE datenbank = ?"),
                {qint64(file.size()) + 1, last.end, last.chain, kept->at(1)});
            ASSERT_EQ(before.scalar(QStringLiteral("SELECT Count(*) FROM ungelesen")).toInt(), lines.size());
        }
        if (c.replaced)
            writeShots({shotLine(QStringLiteral("1001"), QStringLiteral("5"), QStringLiteral("80"), QStringLiteral("1"),
                                 QStringLiteral("0"))});
        // Mapped.
        w.reset();
        w = load();
        typeInto(*w, w->flexStich, 2, 2, QStringLiteral("2"));
        startWith(*w, {ui::Answer::No});
        w->Timer1_Timer();
        const QString box = w->txtLog->toPlainText();
        EXPECT_EQ(pointsOf(results(2, 2)), c.timed ? (QStringList{"9", "8", "10", "7", "10", "9"})
                                                   : (QStringList{"9", "8", "8", "10", "7", "10"}));
        EXPECT_EQ(waitingShots(), 0);
        EXPECT_EQ(testenv::queryRows(onlinePath(), QStringLiteral("SELECT Count(*) FROM ungelesen")), QStringList{"0"});
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        EXPECT_EQ(box.count(QStringLiteral("identique(s)")), c.repeat.isEmpty() ? 0 : 1) << box.toStdString();
        if (!c.repeat.isEmpty()) {
            EXPECT_TRUE(
                box.contains(QDir::toNativeSeparators(setup.shotFile) + named + QStringLiteral("\n") + c.repeat))
                << box.toStdString();
        }
        const QString log = logText(w->logPath());
        EXPECT_EQ(log.count(named), c.timed ? 1 : 0) << log.toStdString();
    }
}

// An earlier version took every line with the bytes of a line before it for that shot sent again, also in
// lines of the seven fields only, where two shots of the same value make equal lines: it kept the first,
// named the others and wrote nothing of them. It read Hans's ten 9s of A Feld (one kept), Anna's 9 8 8 10 7
// 6 of B Kurz with the first shot of her next series (her second 8 taken: 9 8 10 7 6 5 written) and Eva
// Brunner's 10 10 10 10 10 10 (one kept). Opened with this version, those lines are judged as lines read
// now, once: Hans's and Eva's equal shots are put in at their place, named once, and their series written
// as shot, before Eva's re-purchase 7 7 7 7 7 7, read now, which waits as she has her result; Anna's 8,
// whose series was written without it, is named and nothing is written twice. So also where the shots it
// wrote are kept without their place, by their content alone: of equal lines, those the kept rows do not
// stand for. The control: the same shots with the shot's time in each line and Anna's second line sent
// again: nothing is put in.
TEST_F(OnlineWindowTest, ShotsAnEarlierVersionTookForLinesSentAgainAreJudgedAtTheOpening)
{
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES"
                                        " (3, 'Brunner', 'Eva', 1003, 9)"));
    const QString putIn = QStringLiteral(" ligne(s) qu'une version antérieure a prise(s) pour un coup envoyé à nouveau"
                                         " sont des coups, reprise(s) à leur place!");
    const QString without = QStringLiteral(": 1 ligne(s) qu'une version antérieure a prise(s) pour un coup envoyé à"
                                           " nouveau sont des coups d'une série déjà écrite sans elle(s), rien n'est"
                                           " écrit deux fois!\r\n- ligne 13 (comme la ligne 12): Meier Anna (code de"
                                           " bar 1002), B Kurz, coup 8");
    for (const int kind : {0, 1, 2}) {
        const bool timed = kind == 2;
        const bool withoutPlace = kind == 1;
        SCOPED_TRACE(timed          ? "the shot's time, Anna's 8 sent again"
                     : withoutPlace ? "the seven fields only, the shots written kept without their place"
                                    : "the seven fields only");
        freshStation();
        gConnection->execute(QStringLiteral("DELETE FROM punkte"));
        QStringList lines;
        const auto shoot = [&](int startnr, int code, const std::vector<int>& values) {
            for (const int v : values)
                lines << shotLine(QString::number(startnr), QString::number(v), QStringLiteral("85"), QString::number(code),
                                  QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                                  timed ? onlinetest::shotTime(size_t(lines.size())) : QString());
        };
        shoot(1001, 1, std::vector<int>(10, 9));
        shoot(1002, 2, {9, 8, 8, 10, 7, 6, 5});
        if (timed)
            lines.insert(12, lines.at(11));
        shoot(1003, 2, std::vector<int>(6, 10));
        writeShots(lines);
        {
            // The earlier version's tick: each line with the bytes of a line before it no shot when the
            // series are cut; and no record of where it read with that rule.
            ASSERT_TRUE(QFile::copy(QDir(testenv::templateDir()).filePath(online::kParameterFile), onlinePath()));
            QFile(onlinePath()).setPermissions(QFile(onlinePath()).permissions() | QFileDevice::WriteOwner);
            db::Connection earlier(onlinePath());
            const online::ShotFile file = online::ShotFile::read(setup.shotFile);
            std::vector<size_t> all(file.size());
            std::iota(all.begin(), all.end(), size_t(0));
            const std::vector<std::optional<size_t>> before = file.sentBefore(all);
            QStringList again;
            for (size_t i = 0; i < all.size(); ++i)
                if (before[i])
                    again << QString::number(file.lines()[i].place);
            online::TickSetup itsTick = setup;
            itsTick.beforeStep = [&](online::TickStep step) {
                if (step == online::TickStep::Resume)
                    earlier.execute(QStringLiteral("DELETE FROM online WHERE stelle IN (SELECT value FROM json_each(?))"),
                                    {QLatin1Char('[') + again.join(QLatin1Char(',')) + QLatin1Char(']')});
            };
            online::runTick(earlier, *gConnection, itsTick, host);
            earlier.execute(QStringLiteral("DROP TABLE IF EXISTS altwiederholt"));
            if (withoutPlace)
                earlier.execute(QStringLiteral("UPDATE online SET datei = NULL, stelle = NULL, kette = NULL"
                                               " WHERE transferiert = -1"));
        }
        EXPECT_EQ(pointsOf(results(2, 2)), timed ? (QStringList{"9", "8", "8", "10", "7", "6"})
                                                 : (QStringList{"9", "8", "10", "7", "6", "5"}));
        auto w = load();
        startWith(*w, {ui::Answer::No});
        appendShots(bytesOf(series(1003, 2, std::vector<int>(6, 7))));
        w->Timer1_Timer();
        w->Timer1_Timer();
        EXPECT_EQ(pointsOf(results(1, 1)), (QStringList{"9", "9", "9", "9", "9", "9", "36"}));
        EXPECT_EQ(pointsOf(results(2, 2)), timed ? (QStringList{"9", "8", "8", "10", "7", "6"})
                                                 : (QStringList{"9", "8", "10", "7", "6", "5"}));
        EXPECT_EQ(pointsOf(results(3, 2)), (QStringList{"10", "10", "10", "10", "10", "10"}));
        // Eva's re-purchase; with the time, Anna's next series begun.
        EXPECT_EQ(waitingShots(), timed ? 7 : 6);
        w->mnuStop_Click();
        EXPECT_TRUE(w->close());
        const QString log = logText(w->logPath());
        const QString shown = QDir::toNativeSeparators(setup.shotFile);
        EXPECT_EQ(log.count(QStringLiteral("version antérieure")), timed ? 0 : 2) << log.toStdString();
        if (!timed) {
            EXPECT_TRUE(log.contains(shown + QStringLiteral(": 14") + putIn + QStringLiteral("\r\n- ligne 2 (comme la"
                                                                                     " ligne 1): Muster Hans (code de bar"
                                                                                     " 1001), A Feld, coup 9")))
                << log.toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("- ligne 23 (comme la ligne 18): Brunner Eva (code de bar 1003),"
                                                    " B Kurz, coup 10")))
                << log.toStdString();
            EXPECT_TRUE(log.contains(shown + without)) << log.toStdString();
        }
    }
}

// What an earlier upgrade could give to no festival is named at Start with what brings it in: asked
// at every Start, it waits until a festival takes it.
TEST_F(OnlineWindowTest, WhatAnEarlierUpgradeKeptForNoFestivalIsAskedAboutAtStart)
{
    {
        db::Connection older(olderFile());
        older.executeScript(QString::fromLatin1(kUnknownFestivalLayout));
        for (int i = 0; i < 10; ++i)
            older.execute(QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, tiefschuss, UebungID, datenbank)"
                                         " VALUES (1001, 9, 1, 80, 1, 1)"));
    }
    const QString here = QDir::toNativeSeparators(QFileInfo(gConnection->path()).canonicalFilePath());
    const QString asked = QStringLiteral("Des données de tir attendent qui n'ont pas été lues pour ce fichier:\r\n"
                                         "une base de données inconnue (version antérieure): 1 série(s)\r\nLes transférer dans ")
        + here
        + QStringLiteral("?\r\nNon: celles d'une version antérieure restent en attente, et la question revient au prochain"
                         " démarrage.");
    auto w = load();
    writeShots({});
    for (ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        const int before = int(ui.messageTexts().size());
        startWith(*w, {answer, ui::Answer::No});
        EXPECT_EQ(ui.messageTexts().at(before), asked);
        w->Timer1_Timer();
        EXPECT_EQ(results(1, 1).size(), answer == ui::Answer::Yes ? 7 : 0);
        w->mnuStop_Click();
    }
    startWith(*w, {ui::Answer::No});
    w->mnuStop_Click();
}

// An earlier version kept what it read for each festival as parts of the shot-data file. Festival A read
// Hans's series; B read start number 83's series of B Kurz, wrote it and started anew under that
// version. Upgraded, A (which has 83 too) goes on: where the file still holds B's part as B read it,
// 83's lines stay B's: A's Start names them by shooter and asks (the default No keeps them B's, asked
// again at the next Start), and A's tick writes nothing of them. Once B has read them again itself, they
// are B's shots and A does not ask. A part whose bytes the file does not hold (read from another file)
// withholds nothing and stays.
TEST_F(OnlineWindowTest, WhatAnEarlierVersionReadForAnotherFestivalStaysItsOwn)
{
    const std::shared_ptr<db::Connection> festivalA = gConnection;
    festivalA->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (83, 'Acht', 'Drei', 83, 7)"));
    const auto festivalB = otherFestival(QStringLiteral("(83, 'Acht', 'Drei', 83, 7)"));
    festivalB->execute(QStringLiteral("DELETE FROM schuetzen WHERE barcode = 1001"));
    const QStringList hans = series(1001, 1, std::vector<int>(10, 9));
    const QStringList kurz = series(83, 2, std::vector<int>(6, 9));
    const qint64 end = bytesOf(hans + kurz).size();
    const qint64 place = bytesOf(hans).size();
    const QString commence = QStringLiteral("Commencer complètement à nouveau le transfert?");
    const QString asked = claimQuestion({shown(*festivalB)
                                         + QStringLiteral(": Acht Drei (code de bar 83), B Kurz: 6 ligne(s) lue(s) par une version"
                                                          " antérieure pour ce fichier-là, peut-être déjà transférée(s) là-bas")});
    const QString withheld = QDir::toNativeSeparators(setup.shotFile)
        + QStringLiteral(": 6 ligne(s) lue(s) pour une autre base de données, pas reprise(s) dans celle-ci!");
    struct Case {
        bool sameBytes; // B's part as read from this file, or from another one that began with other bytes
        bool readByB;   // B started anew after the upgrade and read its lines again
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.sameBytes << c.readByB);
        const bool asks = c.sameBytes && !c.readByB;
        festivalA->execute(QStringLiteral("DELETE FROM punkte"));
        festivalB->execute(QStringLiteral("DELETE FROM punkte"));
        writeShots(hans + kurz);
        const QString partB = c.sameBytes ? md5Of(place, end) : md5Of(0, end - place);
        qint64 numberB = 0;
        QFile::remove(onlinePath());
        {
            db::Connection older(olderFile());
            older.executeScript(QString::fromLatin1(kSpanLayout));
            const qint64 numberA = online::databaseNumber(older, *festivalA);
            numberB = online::databaseNumber(older, *festivalB);
            older.execute(QStringLiteral("INSERT INTO parameter (datenbank, Anzahl, Versatz, Pruefsumme) VALUES (?, 11, ?, ?), (?, 1, 0, '')"),
                          {numberA, place, md5Of(0, place), numberB});
            older.execute(QStringLiteral("INSERT INTO gelesen (datenbank, von, bis, summe) VALUES (?, 0, ?, ?), (?, ?, ?, ?)"),
                          {numberA, place, md5Of(0, place), numberB, place, end, partB});
        }
        if (c.readByB) {
            gConnection = festivalB;
            oneTick({ui::Answer::Yes}, [&](frmOnline&) { EXPECT_EQ(rowsIn(*festivalB, 83), 6); });
            gConnection = festivalA;
        }
        auto w = load();
        for (int start = 0; start < 2; ++start) {
            const int before = int(ui.messageTexts().size());
            startWith(*w, asks ? std::vector{ui::Answer::No, ui::Answer::No} : std::vector{ui::Answer::No});
            EXPECT_EQ(ui.messageTexts().mid(before), asks ? (QStringList{commence, asked}) : QStringList{commence});
            // The question's default is No ("Commencer…"'s Yes).
            EXPECT_EQ(ui.messages().back().defaultButton, asks ? ui::Answer::No : ui::Answer::Yes);
            w->Timer1_Timer();
            EXPECT_EQ(results(83, 2).size(), c.sameBytes ? 0 : 6);
            EXPECT_TRUE(results(1, 1).isEmpty());
            // The second tick goes on from the end of the file.
            EXPECT_EQ(w->txtLog->toPlainText().contains(withheld), c.sameBytes && start == 0) << w->txtLog->toPlainText().toStdString();
            w->mnuStop_Click();
        }
        EXPECT_TRUE(w->close());
        // A's part and a part the file holds become lines; the table goes with the last part.
        const bool left = !testenv::queryRows(onlinePath(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'gelesen'")).isEmpty();
        EXPECT_EQ(left, !c.sameBytes);
        if (left) {
            EXPECT_EQ(testenv::queryRows(onlinePath(), QStringLiteral("SELECT datenbank, von, bis, summe FROM gelesen")),
                      QStringList{QStringLiteral("%1|%2|%3|%4").arg(numberB).arg(place).arg(end).arg(partB)});
        }
        EXPECT_EQ(rowsIn(*festivalB, 83), c.readByB ? 6 : 0);
    }
}

// A test file armed by mistake under an earlier version read Brunner's series (no shooter there) and
// Hans's (its shooter) and started anew; that version kept what it read as a part of the shot-data
// file. Upgraded, the real festival, which has both, is asked about them at Start: Yes writes them
// into it. No keeps them the test file's until the test file starts anew: Brunner's series it cannot
// have written, and the real festival starting anew then reads and writes it; Hans's may have been
// written there and stays the test file's, asked about again.
TEST_F(OnlineWindowTest, WhatAnEarlierVersionReadForAFileWithoutItsShooterIsLetGoWhenItStartsAnew)
{
    const std::shared_ptr<db::Connection> real = gConnection;
    real->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (4, 'Brunner', 'Urs', 1004, 7)"));
    const auto test = otherFestival();
    const QStringList lines = series(1004, 2, std::vector<int>(6, 8)) + series(1001, 1, std::vector<int>(10, 9));
    const QString commence = QStringLiteral("Commencer complètement à nouveau le transfert?");
    const QString earlier = QStringLiteral(" ligne(s) lue(s) par une version antérieure pour ce fichier-là, peut-être déjà"
                                           " transférée(s) là-bas");
    const QString hansAsked = shown(*test) + QStringLiteral(": Muster Hans (code de bar 1001), A Feld: 10") + earlier;
    const QString brunnerAsked = shown(*test) + QStringLiteral(": Brunner Urs (code de bar 1004), B Kurz: 6") + earlier;
    const auto withheld = [&](int n) {
        return QDir::toNativeSeparators(setup.shotFile)
            + QStringLiteral(": %1 ligne(s) lue(s) pour une autre base de données, pas reprise(s) dans celle-ci!").arg(n);
    };
    for (const ui::Answer take : {ui::Answer::Yes, ui::Answer::No}) {
        SCOPED_TRACE(take == ui::Answer::Yes ? "Yes" : "No");
        gConnection = real;
        real->execute(QStringLiteral("DELETE FROM punkte"));
        writeShots(lines);
        QFile::remove(onlinePath());
        {
            db::Connection older(olderFile());
            older.executeScript(QString::fromLatin1(kSpanLayout));
            const qint64 number = online::databaseNumber(older, *test);
            older.execute(QStringLiteral("INSERT INTO parameter (datenbank, Anzahl, Versatz, Pruefsumme) VALUES (?, 1, 0, '')"), {number});
            const qint64 end = bytesOf(lines).size();
            older.execute(QStringLiteral("INSERT INTO gelesen (datenbank, von, bis, summe) VALUES (?, 0, ?, ?)"), {number, end, md5Of(0, end)});
        }
        int before = int(ui.messageTexts().size());
        oneTick({ui::Answer::Yes, take}, [&](frmOnline& w) {
            EXPECT_EQ(ui.messageTexts().mid(before), (QStringList{commence, claimQuestion({hansAsked, brunnerAsked})}));
            EXPECT_EQ(ui.messages()[before + 1].defaultButton, ui::Answer::No);
            const bool taken = take == ui::Answer::Yes;
            EXPECT_EQ(results(1, 1).size(), taken ? 7 : 0);
            EXPECT_EQ(results(4, 2).size(), taken ? 6 : 0);
            EXPECT_EQ(w.txtLog->toPlainText().contains(withheld(16)), !taken) << w.txtLog->toPlainText().toStdString();
        });
        if (take == ui::Answer::Yes)
            continue;
        gConnection = test;
        before = int(ui.messageTexts().size());
        {
            auto w = load();
            startWith(*w, {ui::Answer::Yes});
            w->mnuStop_Click();
            EXPECT_TRUE(w->close());
        }
        EXPECT_EQ(ui.messageTexts().mid(before), QStringList{commence});
        gConnection = real;
        before = int(ui.messageTexts().size());
        oneTick({ui::Answer::Yes, ui::Answer::No}, [&](frmOnline& w) {
            EXPECT_EQ(ui.messageTexts().mid(before), (QStringList{commence, claimQuestion({hansAsked})}));
            EXPECT_EQ(results(4, 2).size(), 6);
            EXPECT_TRUE(results(1, 1).isEmpty());
            EXPECT_TRUE(w.txtLog->toPlainText().contains(withheld(10))) << w.txtLog->toPlainText().toStdString();
        });
    }
    EXPECT_EQ(rowsIn(*test, 4) + rowsIn(*test, 1), 0);
}

// The tick turns what an earlier version read for another festival into that festival's lines where the
// shot-data file still holds the bytes it read: each complete line of the part (the rest of a line begun
// before it is none of them), with its start number, passage code and text. They are withheld and
// counted; the lines outside the part are read.
TEST_F(OnlineTest, TheTickTurnsWhatAnEarlierVersionReadIntoLines)
{
    gConnection->execute(QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID) VALUES (83, 'Acht', 'Drei', 83, 7)"));
    onlineDb->execute(QStringLiteral("INSERT INTO datenbanken (schluessel, pfad) VALUES ('datei:/fest/B.qxm', '/fest/B.qxm')"));
    const qint64 other = onlineDb->lastInsertId();
    const QStringList kurz = series(83, 2, std::vector<int>(6, 9));
    writeShots(kurz);
    const qint64 end = bytesOf(kurz).size();
    // From the first line, and from within it.
    for (const auto& [from, lines] : {std::pair<qint64, int>{0, 6}, std::pair<qint64, int>{5, 5}}) {
        SCOPED_TRACE(from);
        // As an upgraded parameter database keeps it.
        onlineDb->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS gelesen (id INTEGER PRIMARY KEY AUTOINCREMENT, datenbank INTEGER"
                                         " NOT NULL, von INTEGER NOT NULL, bis INTEGER NOT NULL, summe TEXT NOT NULL)"));
        onlineDb->execute(QStringLiteral("DELETE FROM altgelesen"));
        onlineDb->execute(QStringLiteral("INSERT INTO gelesen (datenbank, von, bis, summe) VALUES (?, ?, ?, ?)"),
                          {other, from, end, md5Of(from, end)});
        tickAnew(kurz);
        QStringList expected;
        for (const QString& line : kurz.mid(6 - lines))
            expected << QStringLiteral("%1|83|2|").arg(other) + line;
        EXPECT_EQ(testenv::queryRows(onlinePath(), QStringLiteral("SELECT datenbank, barcodeID, stichID, zeile FROM altgelesen ORDER BY id")),
                  expected);
        EXPECT_TRUE(host.box.contains(QDir::toNativeSeparators(setup.shotFile)
                                      + QStringLiteral(": %1 ligne(s) lue(s) pour une autre base de données, pas reprise(s) dans"
                                                       " celle-ci!")
                                            .arg(lines)))
            << host.box.join(u'\n').toStdString();
        EXPECT_EQ(onlineCount(), 6 - lines);
        EXPECT_TRUE(results(83, 2).isEmpty());
        EXPECT_TRUE(testenv::queryRows(onlinePath(), QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'gelesen'")).isEmpty());
    }
}

// Lines kept for a passage code the map did not hold are told once and stored once: a file read
// again from its first line neither tells them again nor, once the code is mapped, stores them twice.
TEST_F(OnlineTest, KeptLinesAreToldAndStoredOnceWhenTheFileIsReadAgain)
{
    gConnection->executeScript(QStringLiteral("INSERT INTO uebungen (uebungID, progID, description) VALUES (4, 102, 'D Sieben');"
                                              "INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (4, 7);"));
    const QStringList seven = series(1001, 7, std::vector<int>(6, 9));
    // A sighting shot before them makes the file a new one, read from its first line.
    const QString sighting = shotLine(QStringLiteral("1001"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("7"),
                                      QStringLiteral("0"));
    const QString told = QDir::toNativeSeparators(setup.shotFile)
        + QStringLiteral(": 6 ligne(s) de l'indice de passage 7 inconnu, gardée(s) jusqu'à son attribution!");
    writeShots(seven);
    tick();
    writeShots(QStringList{sighting} + seven);
    tick();
    EXPECT_EQ(logText().count(told), 1) << logText().toStdString();
    EXPECT_EQ(onlineDb->scalar(QStringLiteral("SELECT Count(*) FROM ungelesen")).toInt(), 6);
    // The code mapped in a tick that reads the file again from its first line.
    setup.rows.push_back(row(4, QStringLiteral("D Sieben"), QStringLiteral("7"), 6));
    writeShots(QStringList{sighting, sighting} + seven);
    tick();
    EXPECT_EQ(onlineCount(QStringLiteral("UebungID = 4")), 6);
    EXPECT_EQ(results(1, 4).size(), 6);
    EXPECT_FALSE(logText().contains(QStringLiteral("coups pour"))) << logText().toStdString();
    EXPECT_EQ(onlineDb->scalar(QStringLiteral("SELECT Count(*) FROM ungelesen")).toInt(), 0);
}

// Lines taken under a passage code the map no longer holds were taken: a file rewritten with them neither
// keeps them again as lines of an unknown code nor, once the code is mapped again, takes them twice.
TEST_F(OnlineTest, LinesTakenUnderACodeNoLongerMappedAreNotKeptAgain)
{
    const QStringList kurz = series(1001, 2, std::vector<int>(6, 9));
    const QString sighting = shotLine(QStringLiteral("1001"), QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("2"),
                                      QStringLiteral("0"));
    writeShots(kurz);
    tick();
    tick();
    ASSERT_EQ(results(1, 2).size(), 6);
    for (const QString& code : {QStringLiteral("5"), QStringLiteral("2")}) {
        setup.rows[1].code = code;
        // One sighting shot more before them: the file rewritten.
        writeShots(QStringList{sighting} + (code == QLatin1String("2") ? QStringList{sighting} : QStringList{}) + kurz);
        host.box.clear();
        tick();
        EXPECT_FALSE(host.box.filter(QStringLiteral("fichier de données de tir récrit")).isEmpty())
            << host.box.join(u'\n').toStdString();
        EXPECT_TRUE(host.box.filter(QStringLiteral("inconnu")).isEmpty()) << host.box.join(u'\n').toStdString();
        EXPECT_EQ(onlineDb->scalar(QStringLiteral("SELECT Count(*) FROM ungelesen")).toInt(), 0);
        EXPECT_EQ(onlineCount(), 6);
        EXPECT_EQ(results(1, 2).size(), 6);
    }
    EXPECT_FALSE(logText().contains(QStringLiteral("inconnu"))) << logText().toStdString();
    EXPECT_FALSE(logText().contains(QStringLiteral("coups pour"))) << logText().toStdString();
}

// A festival is known by its own id, which its copies and compactions keep, wherever its file lies;
// a file without one by its path.
TEST_F(OnlineTest, AFestivalIsKnownByItsOwnIdWhereverItsFileLies)
{
    const qint64 byPath = online::databaseNumber(*onlineDb, *gConnection);
    EXPECT_EQ(online::databaseNumber(*onlineDb, *gConnection), byPath);
    {
        db::Transaction t(*gConnection);
        db::giveIdentity(*gConnection);
        t.commit();
    }
    const qint64 byId = online::databaseNumber(*onlineDb, *gConnection);
    EXPECT_NE(byId, byPath);
    const QString moved = testenv::freshDir(QStringLiteral("moved")) + QStringLiteral("/fest.qxm");
    ASSERT_TRUE(QFile::copy(gConnection->path(), moved));
    db::Connection there(moved);
    EXPECT_EQ(online::databaseNumber(*onlineDb, there), byId);
    // Named where it was open last.
    EXPECT_EQ(online::waitingElsewhere(*onlineDb, byPath).size(), 0u);
    onlineDb->execute(QStringLiteral("INSERT INTO online (barcodeID, punkte, stichID, UebungID, datenbank) VALUES (1001, 9, 2, 2, ?)"),
                      {byId});
    const std::vector<online::WaitingElsewhere> waiting = online::waitingElsewhere(*onlineDb, byPath);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].file, QDir::toNativeSeparators(QFileInfo(moved).canonicalFilePath()));
    EXPECT_EQ(waiting[0].series, 1);
    db::Connection other(testenv::emptyDatabase());
    EXPECT_NE(online::databaseNumber(*onlineDb, other), byId);
}

} // namespace
