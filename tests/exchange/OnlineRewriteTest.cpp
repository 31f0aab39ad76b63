#include "OnlineFixture.h"
#include "exchange/OnlineImport.h"
#include "exchange/OnlineLines.h"
#include "exchange/OnlineLook.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QTime>
#include <functional>
#include <gtest/gtest.h>

// A shot-data file written anew under its path is that file, read once; a next file's first line that
// repeats the last line read is read once; and what tells a line sent again is judged on the pairs read so
// far, by the fields beyond the seven together.

namespace {

using onlinetest::OnlineTest;
using onlinetest::pointsOf;

// A line of the column map 1 to 7 (start number, value, match shot, low-shot value, code, record to
// ignore, illegal shot), with the fields after the seven given.
QString lineOf(int startnr, int code, int value, const QString& after = {})
{
    return QStringLiteral("%1;%2;1;85;%3;0;0").arg(startnr).arg(value).arg(code) + (after.isEmpty() ? QString() : QLatin1Char(';') + after);
}

QString secondOf(int second)
{
    return QTime(8, 0).addSecs(second).toString(QStringLiteral("HH:mm:ss"));
}

QByteArray joined(const QStringList& lines, const QByteArray& end)
{
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + end;
    return out;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Hans's 10 9 8 of B Kurz read; the file rewritten under its path, and a tick; then the scoring system
// writes his 7 6 5 on, and a tick. However the file was written anew, his lines read are read once, and
// his series is 10 9 8 7 6 5: with the seven fields only, and with the time in a passage he shoots
// rapidly (two shots a second: the time tells nothing there, so equal lines could not be told apart). A
// line put in front of his lines (another start number's) is a new line; so is a line changed.
TEST_F(OnlineTest, AFileRewrittenUnderItsPathIsReadOnce)
{
    setup.columns = {1, 2, 3, 4, 5, 6, 7};
    const auto hans = [](const std::vector<int>& values, bool timed, int from) {
        QStringList out;
        for (size_t i = 0; i < values.size(); ++i)
            out << lineOf(1001, 2, values[i], timed ? secondOf((from + int(i)) / 2) : QString());
        return out;
    };
    const QString other = lineOf(3001, 2, 9, QStringLiteral("07:59:00"));
    enum Rewrite { InFront, LfEnds, CrEnds, WithoutItsLast, WithoutTheMiddle, LastWithoutItsEnd, Changed };
    const struct {
        const char* name;
        Rewrite rewrite;
    } cases[] = {
        {"a line put in front", InFront},
        {"LF line ends", LfEnds},
        {"CR line ends", CrEnds},
        {"restored without its last line, then grown", WithoutItsLast},
        {"a line taken out of its middle", WithoutTheMiddle},
        {"the last line without its end", LastWithoutItsEnd},
        {"the last line changed", Changed},
    };
    for (const bool timed : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (timed ? ", timed" : ", seven fields"));
            onlineDb->executeScript(QStringLiteral("DELETE FROM dateien; DELETE FROM lesungen; DELETE FROM wiederholt;"));
            const QStringList read = hans({10, 9, 8}, timed, 0);
            tickAnew(read);
            QByteArray rewritten;
            switch (c.rewrite) {
            case InFront:
                rewritten = joined(QStringList{other} + read, "\r\n");
                break;
            case LfEnds:
                rewritten = joined(read, "\n");
                break;
            case CrEnds:
                rewritten = joined(read, "\r");
                break;
            case WithoutItsLast:
                rewritten = joined(read.mid(0, 2), "\r\n");
                break;
            case WithoutTheMiddle:
                rewritten = joined({read[0], read[2]}, "\r\n");
                break;
            case LastWithoutItsEnd:
                rewritten = joined(read.mid(0, 2), "\r\n") + read[2].toLatin1();
                break;
            case Changed:
                rewritten = joined(read.mid(0, 2), "\r\n") + lineOf(1001, 2, 8, QStringLiteral("x")).toLatin1() + "\r\n";
                break;
            }
            writeBytes(setup.shotFile, rewritten);
            tick();
            EXPECT_TRUE(results(1, 2).isEmpty());
            appendShots((c.rewrite == LastWithoutItsEnd ? QByteArray("\r\n") : QByteArray())
                        + joined(hans({7, 6, 5}, timed, 3), "\r\n"));
            tick();
            const QString box = host.box.join(QLatin1Char('\n'));
            if (c.rewrite == Changed) {
                // The changed line is a shot of its own: 10 9 8 8x 7 6, and the 5 waits.
                EXPECT_EQ(pointsOf(results(1, 2)), (QStringList{"10", "9", "8", "8", "7", "6"})) << box.toStdString();
                EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0 AND barcodeID = 1001")), 1);
            } else {
                EXPECT_EQ(pointsOf(results(1, 2)), (QStringList{"10", "9", "8", "7", "6", "5"})) << box.toStdString();
                EXPECT_EQ(onlineCount(QStringLiteral("transferiert = 0 AND barcodeID = 1001")), 0);
            }
            EXPECT_TRUE(box.contains(QStringLiteral("fichier de données de tir récrit"))) << box.toStdString();
            EXPECT_FALSE(box.contains(QStringLiteral("Nouveau fichier"))) << box.toStdString();
            // The line put in front is read: start number 3001 waits for a shooter.
            EXPECT_EQ(onlineCount(QStringLiteral("barcodeID = 3001")), c.rewrite == InFront ? 1 : 0);
        }
}

// The scoring system begins its next file (under another name, or the same path replaced) with the last
// line it wrote, then her next shot: where the shot's time told shots apart in the file it was read from,
// that line is read once, though the next file holds too few pairs to judge; Anna's 6 shots of B Kurz,
// 10 9 8 then 7 6 5. Where the next file holds two pairs at its first tick, it is judged there, as every
// line of a next file is. The controls: without the time, or where the time told nothing in the file
// before (a passage shot rapidly), the line at the top is a shot of its own.
TEST_F(OnlineTest, ALineSentAgainAtTheTopOfANextFileIsReadOnce)
{
    setup.columns = {1, 2, 3, 4, 5, 6, 7};
    const QString day1 = setup.shotFile;
    const QString day2 = folder + QStringLiteral("/day2.csv");
    const auto anna = [](int value, const QString& time) { return lineOf(1002, 2, value, time); };
    const QStringList timed{anna(10, secondOf(0)), anna(9, secondOf(30)), anna(8, secondOf(60))};
    const QStringList rapid{anna(10, secondOf(0)), anna(9, secondOf(0)), anna(8, secondOf(1)), anna(8, secondOf(1)),
                            anna(8, secondOf(2))};
    const QStringList plain{anna(10, {}), anna(9, {}), anna(8, {})};
    const struct {
        const char* name;
        QStringList before; // the file before
        QString path;       // of the next file
        QStringList next;   // its lines at its first tick
        QStringList later;  // the lines after them
        QStringList written;
    } cases[] = {
        {"the time, another name", timed, day2, {timed[2], anna(7, secondOf(90))},
         {anna(6, secondOf(120)), anna(5, secondOf(150))}, {"10", "9", "8", "7", "6", "5"}},
        {"the time, the same path", timed, day1, {timed[2], anna(7, secondOf(90))},
         {anna(6, secondOf(120)), anna(5, secondOf(150))}, {"10", "9", "8", "7", "6", "5"}},
        {"the time, two pairs at once", timed, day2, {timed[2], anna(7, secondOf(90)), anna(6, secondOf(120))},
         {anna(5, secondOf(150))}, {"10", "9", "8", "7", "6", "5"}},
        {"without the time", plain, day2, {plain[2], anna(7, {})}, {anna(6, {})}, {"10", "9", "8", "8", "7", "6"}},
        {"the time told nothing in the file before", rapid, day2, {rapid[4], anna(7, secondOf(90))}, {},
         {"10", "9", "8", "8", "8", "8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setup.shotFile = day1;
        onlineDb->executeScript(QStringLiteral("DELETE FROM dateien; DELETE FROM lesungen; DELETE FROM wiederholt;"));
        QFile::remove(day2);
        tickAnew(c.before);
        setup.shotFile = c.path;
        writeShots(c.next);
        tick();
        appendShots(bytesOf(c.later));
        tick();
        EXPECT_EQ(pointsOf(results(2, 2)), c.written) << host.box.join(u'\n').toStdString();
    }
    setup.shotFile = day1;
}

// Through the tick, over A Feld: Hans's first two shots in one second (a coincidence in the code's first
// pair), then sixty pairs of other start numbers, then his shots with one sent again: taken once, as the
// time tells again within one in fifty. x and y in whole millimetres without the time, each equal between
// two shots in every other pair, never both at once: his line sent again is taken once. The controls: a
// lane and the time to the minute together tell nothing, and his two real equal shots are both written;
// a code of a few pairs with two coincidences tells nothing, and equal lines are each a shot.
TEST_F(OnlineTest, ACoincidenceSilencesNothingForGoodAndTheFieldsTellTogether)
{
    setup.columns = {1, 2, 3, 4, 5, 6, 7};
    // The fields after the seven of a start number's i-th shot, in each way of writing them.
    using After = std::function<QString(int startnr, int i)>;
    const After timed = [](int startnr, int i) {
        return secondOf(startnr == 1001 && i == 1 ? 5000 : (startnr == 1001 ? 5000 : 1000 * (startnr - 3000)) + 30 * i);
    };
    const After xy = [](int startnr, int i) { return QStringLiteral(";%1;%2").arg(startnr + i / 2).arg(startnr + (i + 1) / 2); };
    const After laneMinute = [](int startnr, int i) {
        return QStringLiteral("08:%1;%2").arg(10 + i / 3, 2, 10, QLatin1Char('0')).arg(startnr % 10);
    };
    const auto shots = [](int startnr, const std::vector<int>& values, const After& after) {
        QStringList out;
        for (size_t i = 0; i < values.size(); ++i)
            out << lineOf(startnr, 1, values[i], after(startnr, int(i)));
        return out;
    };
    // Sixty pairs of other start numbers.
    const auto others = [&](const After& after) {
        QStringList out;
        for (int n = 0; n < 6; ++n)
            out += shots(3001 + n, {8, 9, 10, 8, 9, 10, 8, 9, 10, 8, 9}, after);
        return out;
    };
    const std::vector<int> hans{9, 8, 10, 7, 10, 9, 9, 10, 8, 9};
    const auto sentAgain = [](QStringList lines, int at) {
        lines.insert(at + 1, lines.at(at));
        return lines;
    };
    const QStringList hansTimed = shots(1001, hans, timed);
    const QStringList hansXy = shots(1001, hans, xy);
    // Two equal shots in one minute, at his fifth and sixth.
    const QStringList hansLane = shots(1001, {9, 8, 10, 7, 10, 10, 9, 10, 8, 9}, laneMinute);
    const struct {
        const char* name;
        QStringList lines;
        QStringList written;
        bool named; // a line named as sent again
    } cases[] = {
        {"a coincidence in the first pair, sixty pairs, a line sent again",
         hansTimed.mid(0, 2) + others(timed) + sentAgain(hansTimed.mid(2), 2), {"9", "8", "10", "7", "10", "9", "36"}, true},
        {"x and y in whole millimetres, never both equal", others(xy) + sentAgain(hansXy, 4),
         {"9", "8", "10", "7", "10", "9", "36"}, true},
        {"a lane and the minute together: two equal shots", others(laneMinute) + hansLane,
         {"9", "8", "10", "7", "10", "10", "36"}, false},
        {"two coincidences in a few pairs: equal lines are shots",
         {lineOf(1001, 1, 9, secondOf(0)), lineOf(1001, 1, 8, secondOf(0)), lineOf(1001, 1, 10, secondOf(30)),
          lineOf(1001, 1, 7, secondOf(30)), lineOf(1001, 1, 10, secondOf(60)), lineOf(1001, 1, 10, secondOf(60)),
          lineOf(1001, 1, 9, secondOf(90)), lineOf(1001, 1, 9, secondOf(120)), lineOf(1001, 1, 10, secondOf(150)),
          lineOf(1001, 1, 8, secondOf(180))},
         {"9", "8", "10", "7", "10", "10", "36"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        onlineDb->executeScript(QStringLiteral("DELETE FROM dateien; DELETE FROM lesungen; DELETE FROM wiederholt;"));
        tickAnew(c.lines);
        const QString box = host.box.join(QLatin1Char('\n'));
        EXPECT_EQ(pointsOf(results(1, 1)), c.written) << box.toStdString();
        EXPECT_EQ(box.contains(QStringLiteral("1 ligne(s) identique(s)")), c.named) << box.toStdString();
    }
}

// The look kept from tick to tick (its codes, and the last shot of each start number and code, by its
// place) and gone on over the new lines alone judges as the look over the whole file: the same pairs,
// equal pairs and fields that differ, and the same verdict for every line.
TEST(OnlineLook, AKeptLookGoesOnAsTheLookOverTheWholeFile)
{
    const online::ColumnMap columns{1, 2, 3, 4, 5, 6, 7};
    QList<QByteArray> lines;
    for (int i = 0; i < 400; ++i) {
        const int startnr = 1000 + (i * 7) % 13;
        const int second = i % 37 == 0 ? i - 1 : i; // now and then two shots in one second
        lines << lineOf(startnr, 1 + i % 2, 5 + i % 6, secondOf(second) + QStringLiteral(";%1").arg(i % 5)).toLatin1();
        if (i % 50 == 10)
            lines << lines.back(); // sent again
    }
    const auto lineAt = [&](size_t i) { return QByteArrayView(lines[qsizetype(i)]); };
    online::Look whole(columns);
    whole.advance(lineAt, size_t(lines.size()));
    for (const size_t cut : {size_t(1), size_t(57), size_t(200), size_t(lines.size() - 1)}) {
        SCOPED_TRACE(cut);
        online::Look first(columns);
        first.advance(lineAt, cut);
        // What a tick keeps of it: its codes, and the last shots by their line.
        online::Look kept(columns);
        kept.restore(first.codes(), cut, first.lastsChanged(lineAt));
        kept.advance(lineAt, size_t(lines.size()));
        ASSERT_EQ(kept.codes().size(), whole.codes().size());
        for (size_t k = 0; k < whole.codes().size(); ++k) {
            EXPECT_EQ(kept.codes()[k].code, whole.codes()[k].code);
            EXPECT_EQ(kept.codes()[k].pairs, whole.codes()[k].pairs);
            EXPECT_EQ(kept.codes()[k].equal, whole.codes()[k].equal);
            EXPECT_EQ(kept.codes()[k].varying, whole.codes()[k].varying);
        }
        for (const QByteArray& l : lines)
            EXPECT_EQ(kept.tellsIn(l), whole.tellsIn(l));
    }
}

} // namespace

namespace {

using onlinetest::OnlineWindowTest;

// Two festivals read one file of the seven fields: A Hans's 10 9 8 of B Kurz, B Anna's 9 8 7. The file is
// then rewritten under its path (LF line ends, a sighting shot put in front) and written on: A's next
// session knows it for that file and writes Hans's 10 9 8 7 6 5, leaving Anna's lines to B; B's next
// session goes on from its own place in it and writes Anna's 9 8 7 6 5 4. Nothing is read twice. A tick
// that finds the file rewritten says so.
TEST_F(OnlineWindowTest, AFileRewrittenIsKnownForEveryFestivalThatReadIt)
{
    const auto shots = [](int startnr, const std::vector<int>& values) {
        QStringList out;
        for (const int v : values)
            out << onlinetest::shotLine(QString::number(startnr), QString::number(v), QString::number(80 + v), QStringLiteral("2"));
        return out;
    };
    const std::shared_ptr<db::Connection> festivalA = gConnection;
    const std::shared_ptr<db::Connection> festivalB = otherFestival();
    writeShots(shots(1001, {10, 9, 8}));
    oneTick({ui::Answer::Yes}, [](frmOnline&) {});
    gConnection = festivalB;
    appendShots(bytesOf(shots(1002, {9, 8, 7})));
    oneTick({ui::Answer::Yes, ui::Answer::OK}, [](frmOnline&) {});
    EXPECT_EQ(rowsIn(*festivalA, 1) + rowsIn(*festivalB, 2), 0);

    const QString sighting = onlinetest::shotLine(QStringLiteral("1003"), QStringLiteral("7"), QStringLiteral("70"),
                                                  QStringLiteral("2"), QStringLiteral("0"));
    QByteArray rewritten;
    for (const QString& l : QStringList{sighting} + shots(1001, {10, 9, 8}) + shots(1002, {9, 8, 7}))
        rewritten += l.toLatin1() + "\n";
    QFile f(setup.shotFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(rewritten);
    f.close();
    appendShots(bytesOf(shots(1001, {7, 6, 5})));

    // Start knows the file for the one read (what waits for B is told), and the tick reads on from A's place.
    gConnection = festivalA;
    oneTick({ui::Answer::No, ui::Answer::OK}, [](frmOnline& w) {
        EXPECT_FALSE(w.txtLog->toPlainText().contains(QStringLiteral("Nouveau fichier"))) << w.txtLog->toPlainText().toStdString();
        EXPECT_TRUE(w.txtLog->toPlainText().contains(QStringLiteral("3 ligne(s) lue(s) pour une autre base de données")))
            << w.txtLog->toPlainText().toStdString();
    });
    EXPECT_EQ(pointsIn(*festivalA, 1, 2), (QStringList{"10", "9", "8", "7", "6", "5"}));
    EXPECT_EQ(rowsIn(*festivalA, 2), 0);

    gConnection = festivalB;
    appendShots(bytesOf(shots(1002, {6, 5, 4})));
    oneTick({ui::Answer::No}, [](frmOnline& w) {
        EXPECT_FALSE(w.txtLog->toPlainText().contains(QStringLiteral("Nouveau fichier"))) << w.txtLog->toPlainText().toStdString();
    });
    EXPECT_EQ(pointsIn(*festivalB, 2, 2), (QStringList{"9", "8", "7", "6", "5", "4"}));
    EXPECT_EQ(rowsIn(*festivalB, 1), 0);
    EXPECT_EQ(rowsIn(*festivalA, 1), 6);
}

} // namespace
