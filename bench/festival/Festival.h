#pragma once

#include "evaluation/RunHost.h"
#include "platform/db/Connection.h"

#include <QString>

// The festival database every benchmark starts from, made in one place so that the figures of the
// benchmarks stay comparable. What it makes stays as it is (same seed, same rows); data a later
// benchmark needs is added after it, from a seed of its own.
namespace bench {

// The festival's size unless VANTREL_FESTIVAL_SHOOTERS names another (a positive whole number), so
// that the same benchmarks show how the figures scale.
constexpr int kFestivalShooters = 10000;
int festivalShooters();
constexpr int kFestivalSections = 150;
constexpr unsigned kFestivalSeed = 20240611;

// A copy of the field-shooting template of the program folder as `name` in `folder`, writable;
// "" when the template is not there (the message has been printed).
QString copyFestivalTemplate(const QString& folder, const QString& name);

// Fills a fresh copy of the field-shooting template: 10,000 shooters (by default) in 150 sections, the
// template's programme shot by everyone and two programmes of 10 shots shot by about 60 % of them
// (about 300,000 result rows), and a type-2 profile over the three exercises. Returns the profile.
// With fewer shooters the festival is the first of them, drawn from the same seed.
int generateFestival(db::Connection& c, int shooters = festivalShooters());

// Gives every shooter of the festival a distinct six-digit licence number and, from it, his barcode
// value (what entry looks shooters up by), from a seed of its own so the festival stays as it was.
void addLicences(db::Connection& c);

// The peak resident memory of the process so far, in megabytes (as /usr/bin/time -v reports it).
double peakMegabytes();

// A run host that counts protocol lines and shows nothing.
class SilentHost : public evaluation::RunHost {
public:
    void clearProtocol() override { lines = 0; }
    void addProtocolLine(const QString&) override { ++lines; }
    void showEvaluationPage() override {}
    int profileNodeCount() const override { return 1; }
    void setHourglass() override {}
    int lines = 0;
};

} // namespace bench
