#pragma once

#include <QtGlobal>
#include <functional>

namespace testenv {

// The sleeps of SQLite's busy handlers, counted while the object stands, on every connection and in
// every thread: a test sees whether a statement waited for another station's lock, and how long it
// asked to sleep, whatever the machine's speed; it can also end that lock in the middle of the wait.
// One at a time, made before the threads that are to sleep.
class BusySleeps {
public:
    BusySleeps();
    ~BusySleeps();
    BusySleeps(const BusySleeps&) = delete;
    BusySleeps& operator=(const BusySleeps&) = delete;

    // The sleeps since the start or the last reset(), from any thread.
    int count() const;
    // What they asked for together, in milliseconds (not the time that passed).
    qint64 sleptMs() const;
    void reset();
    // Runs `act` once, right before the next sleep, on the thread that sleeps.
    void beforeNextSleep(std::function<void()> act);
};

} // namespace testenv
