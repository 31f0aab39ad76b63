// Times ticks of the online import: a shot-data file of 200,000 lines (10,000 shooters, 20 shots)
// already read and transferred, then 2,000 new lines completing 100 series, then 20,000 more
// completing 1,000 series, then a tick that finds nothing new. Then a second festival at the same
// station goes on in the same file, whose 222,000 lines the first keeps: 2,000 new lines of its own
// shooters completing 100 series, and a tick that finds nothing new. Then, each in a parameter database
// and shot-data file of its own: the second festival has read 15 shots of 200 series of 20, then
// come 100,000 sighting shots, and the first reads the last 5 shots of each: the tick that cuts each
// start number's 20 shots into his series, whose 15 shots read there it takes in and writes, and the
// tick after it that finds nothing new; and the second
// festival keeps 200,000 waiting shots (20,000 series in progress) while the first has one series in
// progress: its tick that finds nothing new. Then a third festival's tick that judges 500 lines held back
// as shots sent again behind 50,000 lines, once the field that told them apart tells nothing, beside the
// same tick without them. Then a fourth festival's first reading of a file of 200,000 lines, and the tick
// after that file was rewritten under its path with a line put in front. The last line reads "tick_s=…
// tick1000_s=… idle_s=… tick2_s=… idle2_s=… split_s=… splitidle_s=… waitidle_s=… held_s=… heldbase_s=…
// first_s=… rewrite_s=…", in seconds of wall time.

#include "exchange/OnlineImport.h"
#include "platform/db/Connection.h"
#include "platform/widgets/QtUi.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kShooters = 10000;
constexpr int kShots = 20;
constexpr int kNewSeries = 100;
constexpr int kManySeries = 1000;

class QuietHost : public online::TickHost {
public:
    int joined = 0; // lines that name shots another festival read as taken into a series here
    void boxLine(const QString& line) override { joined += line.contains(QStringLiteral("y sont joints")); }
    void progress(int) override {}
    void passed(int) override {}
    void events() override {}
};

QByteArray line(int barcode, int shot, int code, const char* matchshot = "1")
{
    QByteArray fields[28];
    fields[0] = QByteArray::number(barcode);
    fields[1] = QByteArray::number(shot % 11);
    fields[2] = matchshot;
    fields[4] = QByteArray::number(80 + shot);
    fields[16] = "0";
    fields[21] = "0";
    fields[27] = QByteArray::number(code);
    QByteArray out;
    for (int i = 0; i < 28; ++i)
        out += (i ? ";" : "") + fields[i];
    return out + "\r\n";
}

void appendSeries(QFile& f, int firstBarcode, int count, int code)
{
    for (int b = firstBarcode; b < firstBarcode + count; ++b)
        for (int s = 1; s <= kShots; ++s)
            f.write(line(b, s, code));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::installQtUi();
    QTemporaryDir dir;
    const QString mainPath = dir.filePath(QStringLiteral("fest.mdb"));
    const QString onlinePath = dir.filePath(online::kParameterFile);
    const QString programDir = QCoreApplication::applicationDirPath();
    if (!QFile::copy(programDir + QStringLiteral("/gewehr.qxm"), mainPath)
        || !QFile::copy(programDir + QLatin1Char('/') + online::kParameterFile, onlinePath)) {
        std::fprintf(stderr, "bench_online: templates missing beside the program\n");
        return 1;
    }
    const QString otherPath = dir.filePath(QStringLiteral("other.mdb"));
    if (!QFile::copy(programDir + QStringLiteral("/gewehr.qxm"), otherPath)) {
        std::fprintf(stderr, "bench_online: templates missing beside the program\n");
        return 1;
    }
    for (const QString& path : {mainPath, onlinePath, otherPath})
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    db::Connection main(mainPath);
    db::Connection other(otherPath);
    db::Connection onlineDb(onlinePath);
    // Each festival's programmes and its shooters, by start number from the first one given.
    const auto festival = [](db::Connection& conn, int firstBarcode) {
        db::Transaction t(conn);
        conn.executeScript(QStringLiteral(
            "INSERT INTO wertung (wertungID, description, wertung) VALUES (901, 'A10', 10);"
            "INSERT INTO programme (progID, description) VALUES (901, 'Fest'), (902, 'Stich');"
            "INSERT INTO subprogramme (subID, progID, description, detail, schuesse, wertungID) VALUES"
            " (901, 901, 'Coups', -1, 20, 901), (902, 902, 'Coups', -1, 20, 901);"
            "INSERT INTO uebungen (uebungID, progID, description) VALUES (901, 901, 'Fest'), (902, 902, 'Stich');"
            "INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (901, 1), (902, 1);"));
        db::Statement shooter(conn, QStringLiteral("INSERT INTO schuetzen (UserID, namen, vorname, barcode, gewehrID)"
                                                   " VALUES (?, ?, 'V', ?, 1)"));
        for (int u = 1; u <= kShooters; ++u)
            shooter.execute({u, QStringLiteral("Name%1").arg(u), firstBarcode + u});
        t.commit();
    };
    festival(main, 100000);
    festival(other, 300000);
    online::TickSetup setup;
    setup.shotFile = dir.filePath(QStringLiteral("schuss.csv"));
    setup.rows = {{901, QStringLiteral("Fest"), QStringLiteral("1"), 1, kShots, 1, kShots, kShots},
                  {902, QStringLiteral("Stich"), QStringLiteral("2"), 1, kShots, 1, kShots, kShots}};
    setup.logPath = dir.filePath(QStringLiteral("Online.log"));
    QuietHost host;
    {
        QFile f(setup.shotFile);
        f.open(QIODevice::WriteOnly);
        appendSeries(f, 100001, kShooters, 1);
    }
    online::runTick(onlineDb, main, setup, host);
    // Appends `count` series from the barcode `first` on and times the tick of the festival that takes
    // them; -1 when the tick did not read and write them all.
    const auto timedTick = [&](db::Connection& fest, int first, int count) {
        if (count > 0) {
            QFile f(setup.shotFile);
            f.open(QIODevice::WriteOnly | QIODevice::Append);
            appendSeries(f, first, count, 2);
        }
        QElapsedTimer timer;
        timer.start();
        const online::TickResult r = online::runTick(onlineDb, fest, setup, host);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (r.linesRead != count * kShots || r.seriesWritten != count) {
            std::fprintf(stderr, "bench_online: read %d lines and wrote %d series\n", r.linesRead, r.seriesWritten);
            return -1.0;
        }
        return seconds;
    };
    const double seconds = timedTick(main, 100001, kNewSeries);
    const double manySeconds = seconds < 0 ? -1.0 : timedTick(main, 100001 + kNewSeries, kManySeries);
    const double idleSeconds = manySeconds < 0 ? -1.0 : timedTick(main, 0, 0);
    if (idleSeconds < 0)
        return 1;
    // The second festival reads the file once (every line the first one's), then goes on in it.
    setup.logPath = dir.filePath(QStringLiteral("Online other.log"));
    online::runTick(onlineDb, other, setup, host);
    const double otherSeconds = timedTick(other, 300001, kNewSeries);
    const double otherIdleSeconds = otherSeconds < 0 ? -1.0 : timedTick(other, 0, 0);
    if (otherIdleSeconds < 0)
        return 1;

    // A parameter database and shot-data file of their own, and a tick of a festival over it: its
    // seconds, or -1 when it did not read the lines or write the series expected.
    const auto fresh = [&](const QString& name) {
        const QString path = dir.filePath(name + QStringLiteral(".qxm"));
        QFile::copy(programDir + QLatin1Char('/') + online::kParameterFile, path);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        setup.shotFile = dir.filePath(name + QStringLiteral(".csv"));
        QFile(setup.shotFile).open(QIODevice::WriteOnly);
        return std::make_unique<db::Connection>(path);
    };
    const auto append = [&](const std::function<void(QFile&)>& write) {
        QFile f(setup.shotFile);
        f.open(QIODevice::WriteOnly | QIODevice::Append);
        write(f);
    };
    const auto timed = [&](db::Connection& params, db::Connection& fest, int lines, int series) {
        QElapsedTimer timer;
        timer.start();
        const online::TickResult r = online::runTick(params, fest, setup, host);
        const double s = double(timer.nsecsElapsed()) / 1e9;
        if (r.linesRead != lines || r.seriesWritten != series) {
            std::fprintf(stderr, "bench_online: read %d lines and wrote %d series\n", r.linesRead, r.seriesWritten);
            return -1.0;
        }
        return s;
    };
    constexpr int kSplit = 200;
    constexpr int kBetween = 100000;
    const auto splitDb = fresh(QStringLiteral("split"));
    append([&](QFile& f) {
        for (int b = 0; b < kSplit; ++b)
            for (int s = 1; s <= 15; ++s)
                f.write(line(105001 + b, s, 2));
        for (int i = 0; i < kBetween; ++i)
            f.write(line(106001 + i % kShooters, i % kShots, 2, "0"));
    });
    setup.logPath = dir.filePath(QStringLiteral("Online split other.log"));
    online::runTick(*splitDb, other, setup, host);
    append([&](QFile& f) {
        for (int b = 0; b < kSplit; ++b)
            for (int s = 16; s <= 20; ++s)
                f.write(line(105001 + b, s, 2));
    });
    setup.logPath = dir.filePath(QStringLiteral("Online split.log"));
    host.joined = 0;
    const double splitSeconds = timed(*splitDb, main, kSplit * 20 + kBetween, kSplit);
    if (host.joined != kSplit) {
        std::fprintf(stderr, "bench_online: %d series joined\n", host.joined);
        return 1;
    }
    const double splitIdleSeconds = splitSeconds < 0 ? -1.0 : timed(*splitDb, main, 0, 0);

    const auto waitDb = fresh(QStringLiteral("waiting"));
    append([&](QFile& f) {
        for (int b = 0; b < 2 * kShooters; ++b)
            for (int s = 1; s <= 10; ++s)
                f.write(line(400001 + b, s, 2));
    });
    setup.logPath = dir.filePath(QStringLiteral("Online waiting other.log"));
    online::runTick(*waitDb, other, setup, host);
    append([&](QFile& f) {
        for (int s = 1; s <= 5; ++s)
            f.write(line(109999, s, 2));
    });
    setup.logPath = dir.filePath(QStringLiteral("Online waiting.log"));
    online::runTick(*waitDb, main, setup, host);
    const double waitIdleSeconds = timed(*waitDb, main, 0, 0);
    if (splitIdleSeconds < 0 || waitIdleSeconds < 0)
        return 1;

    // Lines held back as shots sent again, put in or named once the field that told them apart stops
    // telling: a third festival reads 2,500 shooters' shots (about 50,000 lines) whose field 29 counts each
    // shooter's shots, so that it tells; 500 of the lines are sent again, one each of 500 shooters, and
    // held back (250 of series then written, which are named; 250 of series in progress, put in). Then
    // 1,100 shooters shoot two shots each with field 29 equal, and it tells nothing any more: the tick that
    // judges the 500, beside the same tick over the same file without them. Neither writes a series.
    // A festival file of its own, its shooters by start number from the one given; none without the template.
    const auto festivalFile = [&](const QString& name, int firstBarcode) -> std::unique_ptr<db::Connection> {
        const QString path = dir.filePath(name);
        if (!QFile::copy(programDir + QStringLiteral("/gewehr.qxm"), path)) {
            std::fprintf(stderr, "bench_online: templates missing beside the program\n");
            return nullptr;
        }
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        auto conn = std::make_unique<db::Connection>(path);
        festival(*conn, firstBarcode);
        return conn;
    };
    const std::unique_ptr<db::Connection> thirdFile = festivalFile(QStringLiteral("third.mdb"), 500000);
    if (!thirdFile)
        return 1;
    db::Connection& third = *thirdFile;
    constexpr int kHeldSeries = 2500;
    constexpr int kHeld = 500;
    constexpr int kSilencing = 1100;
    const auto counted = [](int barcode, int shot, const QByteArray& count) {
        QByteArray l = line(barcode, shot, 2);
        l.chop(2);
        return l + ";" + count + "\r\n";
    };
    const auto heldTick = [&](const QString& name, bool withHeld) {
        const auto params = fresh(name);
        setup.logPath = dir.filePath(QStringLiteral("Online ") + name + QStringLiteral(".log"));
        append([&](QFile& f) {
            for (int b = 0; b < kHeldSeries; ++b) {
                // The shooters whose line is sent again: the first half have a series in progress.
                const bool sent = b < kHeld;
                const int shots = sent && b < kHeld / 2 ? kShots - 2 : kShots;
                for (int s = 1; s <= shots; ++s) {
                    const QByteArray l = counted(500001 + b, s, QByteArray::number(s));
                    f.write(l);
                    if (sent && withHeld && s == 5)
                        f.write(l);
                }
            }
        });
        online::runTick(*params, third, setup, host);
        third.execute(QStringLiteral("DELETE FROM punkte"));
        append([&](QFile& f) {
            for (int b = 0; b < kSilencing; ++b)
                for (int s = 1; s <= 2; ++s)
                    f.write(counted(500001 + kHeldSeries + b, s, "0"));
        });
        return timed(*params, third, kSilencing * 2, 0);
    };
    const double heldSeconds = heldTick(QStringLiteral("held"), true);
    const double heldBaseSeconds = heldTick(QStringLiteral("heldbase"), false);
    if (heldSeconds < 0 || heldBaseSeconds < 0)
        return 1;

    // A fourth festival's first reading of a file of 200,000 lines (its 10,000 series written), beside the
    // tick after the file was rewritten under its path with a sighting shot put in front of its lines:
    // every line read moves, and only the sighting shot is read.
    const std::unique_ptr<db::Connection> fourthFile = festivalFile(QStringLiteral("fourth.mdb"), 700000);
    if (!fourthFile)
        return 1;
    db::Connection& fourth = *fourthFile;
    const auto rewriteDb = fresh(QStringLiteral("rewritten"));
    setup.logPath = dir.filePath(QStringLiteral("Online rewritten.log"));
    append([&](QFile& f) { appendSeries(f, 700001, kShooters, 2); });
    const double firstSeconds = timed(*rewriteDb, fourth, kShooters * kShots, kShooters);
    {
        QFile f(setup.shotFile);
        f.open(QIODevice::ReadOnly);
        const QByteArray lines = f.readAll();
        f.close();
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(line(700001, 0, 2, "0") + lines);
    }
    const double rewriteSeconds = firstSeconds < 0 ? -1.0 : timed(*rewriteDb, fourth, 1, 0);
    if (rewriteSeconds < 0)
        return 1;
    std::printf("tick_s=%.3f tick1000_s=%.3f idle_s=%.3f tick2_s=%.3f idle2_s=%.3f split_s=%.3f splitidle_s=%.3f"
                " waitidle_s=%.3f held_s=%.3f heldbase_s=%.3f first_s=%.3f rewrite_s=%.3f\n",
                seconds, manySeconds, idleSeconds, otherSeconds, otherIdleSeconds, splitSeconds, splitIdleSeconds,
                waitIdleSeconds, heldSeconds, heldBaseSeconds, firstSeconds, rewriteSeconds);
    return 0;
}
