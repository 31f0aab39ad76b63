// Times the opening of the festival database as the Open command opens it: the connection, the
// schema upgrade, the connection once more. The festival's value profiles are made target-less (a
// figure value of 0, as the value-profile editor presets it) and 500 of its sheets carry the
// all-figures flag that such a profile cannot give, as an older database (one whose flags were never
// repaired) holds them. The first open takes those flags; every later open finds a current file.
// Then the age-category recount that every open runs: once for the festival's shooting year, from
// the categories the festival drew at random (nearly every shooter moves), then for the year after
// and back in turn (the shooters at the edges of the categories move), then for the same year again
// (nobody moves).
// The last line reads "first_open_ms=… open_ms=… upgrade_ms=… recount_first_ms=… recount_ms=…
// recount_same_ms=…": the first open, then the median of the later opens and of their upgrade
// alone, the first recount, and the medians of the recounts that move some shooters and of those
// that move none.

#include "Festival.h"

#include "app/AppState.h"
#include "app/DatabaseConnection.h"
#include "app/SchemaUpgrade.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/UiServices.h"
#include "services/AgeRecount.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kOpens = 15;
constexpr int kFlaggedSheets = 500;

double ms(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One open as the Open command does it; the time of the upgrade alone through `upgrade`.
double openOnce(double& upgrade)
{
    QElapsedTimer t;
    t.start();
    OpenConnection();
    QElapsedTimer u;
    u.start();
    UpgradeSchema();
    upgrade = ms(u);
    CloseConnection();
    OpenConnection();
    const double total = ms(t);
    CloseConnection();
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ui::ScriptedUi ui;
    ui::setUi(&ui);
    QTemporaryDir dir;
    const QString path = bench::copyFestivalTemplate(dir.path(), QStringLiteral("fete.mdb"));
    if (path.isEmpty())
        return 1;
    {
        db::Connection conn(path);
        bench::generateFestival(conn);
        db::Transaction t(conn);
        conn.execute(QStringLiteral("UPDATE wertung SET figur = 0"));
        conn.execute(QStringLiteral("UPDATE punkte SET aFigur = -1 WHERE userID IN (SELECT DISTINCT userID FROM punkte"
                                    " ORDER BY userID LIMIT ?)"),
                     {kFlaggedSheets});
        // As an older file it has not had its flags repaired yet.
        if (conn.columnNames(QStringLiteral("version")).contains(QStringLiteral("aFigurBereinigt")))
            conn.execute(QStringLiteral("ALTER TABLE version DROP COLUMN aFigurBereinigt"));
        t.commit();
    }
    gDBPath = path;
    double upgrade = 0;
    const double first = openOnce(upgrade);
    const qint64 left = db::Connection(path).scalar(QStringLiteral("SELECT count(*) FROM punkte WHERE aFigur <> 0")).toInt();
    std::vector<double> opens, upgrades;
    for (int i = 0; i < kOpens; ++i) {
        opens.push_back(openOnce(upgrade));
        upgrades.push_back(upgrade);
    }
    db::Connection conn(path);
    const qint64 year = conn.scalar(QStringLiteral("SELECT min(YEAR(Datum)) FROM uebungen")).toInt();
    auto recount = [&conn](qint64 y) {
        QElapsedTimer t;
        t.start();
        recountAgeCategories(conn, y);
        return ms(t);
    };
    const double firstRecount = recount(year);
    std::vector<double> moving, same;
    for (int i = 0; i < kOpens; ++i) {
        moving.push_back(recount(year + 1));
        moving.push_back(recount(year));
        same.push_back(recount(year));
    }
    std::printf("flags left after the first open: %lld\n", left);
    std::printf("shooters: %lld, without a category for %lld: %lld\n",
                conn.scalar(QStringLiteral("SELECT count(*) FROM schuetzen")).toInt(), year,
                conn.scalar(QStringLiteral("SELECT count(*) FROM schuetzen WHERE alterskatid = 0")).toInt());
    std::printf("first_open_ms=%.1f open_ms=%.1f upgrade_ms=%.1f recount_first_ms=%.1f recount_ms=%.1f recount_same_ms=%.1f\n",
                first, median(opens), median(upgrades), firstRecount, median(moving), median(same));
    return 0;
}
