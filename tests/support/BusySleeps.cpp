#include "support/BusySleeps.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace testenv {

namespace {

// SQLite calls a file layer's sleep without a pointer of the caller's: the one count is kept here.
struct SleepCount {
    sqlite3_vfs* system = nullptr;
    int (*systemSleep)(sqlite3_vfs*, int) = nullptr;
    std::atomic<int> sleeps = 0;
    std::atomic<qint64> microseconds = 0;
    std::mutex actLock;
    std::function<void()> act;
};
SleepCount* g_sleepCount = nullptr;

int countedSleep(sqlite3_vfs* vfs, int microseconds)
{
    SleepCount& c = *g_sleepCount;
    ++c.sleeps;
    c.microseconds += microseconds;
    std::function<void()> act;
    {
        const std::lock_guard<std::mutex> lock(c.actLock);
        act = std::exchange(c.act, {});
    }
    if (act)
        act();
    return c.systemSleep(vfs, microseconds);
}

} // namespace

BusySleeps::BusySleeps()
{
    Q_ASSERT(!g_sleepCount);
    g_sleepCount = new SleepCount;
    // The system's layer itself: the program's connections go through a layer of their own that
    // sleeps through it.
    g_sleepCount->system = sqlite3_vfs_find(nullptr);
    g_sleepCount->systemSleep = g_sleepCount->system->xSleep;
    g_sleepCount->system->xSleep = countedSleep;
}

BusySleeps::~BusySleeps()
{
    g_sleepCount->system->xSleep = g_sleepCount->systemSleep;
    delete std::exchange(g_sleepCount, nullptr);
}

int BusySleeps::count() const
{
    return g_sleepCount->sleeps;
}

qint64 BusySleeps::sleptMs() const
{
    return g_sleepCount->microseconds / 1000;
}

void BusySleeps::reset()
{
    g_sleepCount->sleeps = 0;
    g_sleepCount->microseconds = 0;
}

void BusySleeps::beforeNextSleep(std::function<void()> act)
{
    const std::lock_guard<std::mutex> lock(g_sleepCount->actLock);
    g_sleepCount->act = std::move(act);
}

} // namespace testenv
