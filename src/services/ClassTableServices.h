#pragma once

#include "platform/db/Connection.h"

#include <optional>
#include <vector>

// The profile tables of the section averages (point translation, compulsory results, strength
// classes, domains) without any window: deletes with their entries, the assignment of a
// compulsory-results profile, and the check that keeps compulsory-results rules apart.

// A profile table and the table of its entries.
enum class ProfileKind { Faktor, Pflicht, SK, Spez };

// Whether a profile is still named where it cannot go away (an evaluation exercise, a programme's
// section category, a programme, a strength class).
bool profileInUse(db::Connection& conn, ProfileKind kind, qint64 id);
// Deletes a profile with its entries in one transaction; the reference check is made again inside
// it. False, and nothing deleted, when the profile is in use.
bool deleteProfile(db::Connection& conn, ProfileKind kind, qint64 id);
// Deletes one entry of a profile.
void deleteProfileEntry(db::Connection& conn, ProfileKind kind, qint64 entryID);

// Assigns a compulsory-results profile to one programme and section category (a linkPflicht row).
// False when the row is gone.
bool assignPflichtProfile(db::Connection& conn, qint64 linkID, qint64 pflichtid);

// One compulsory-results rule as the overlap check sees it.
struct PflichtRule {
    bool bereich = true; // a domain rule (else a gradation rule)
    bool flag = false;   // sport weapons (else ordnance weapons)
    std::optional<double> start;
    std::optional<double> ende;
    std::optional<double> startschritt;
};

// Whether a rule, taken among the other rules of its profile (every rule but the one it replaces),
// overlaps rules of its weapon kind: domain rules in ascending start must begin above 0 and above
// the end before them, and the gradation rule must begin above the domain rules' ends.
bool pflichtIntersects(const std::vector<PflichtRule>& others, const PflichtRule& candidate);
// The rules of a profile, leaving out one rule (-1: none).
std::vector<PflichtRule> pflichtRules(db::Connection& conn, qint64 pflichtid, qint64 exceptSettingID);
