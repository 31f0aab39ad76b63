#pragma once

#include "platform/db/Connection.h"
#include "services/SaveResult.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Evaluation profiles, their exercises and their ranking rules without a window: the rules and the
// write of each. The dialogs save through these, and so can any other caller; the parent profile
// is always an argument, never read from the main window. Each save stamps Edit with `now`; a refused
// save writes nothing; a database failure throws db::DbError and nothing of the save stays.
namespace auswertung {

// One evaluation profile (a row of `auswertung`) as its dialog holds it. Number boxes hold their
// text as typed ("" is Null); a code list holds its chosen code (none: no entry chosen).
struct ProfileValues {
    std::optional<qint64> report;
    QString description;
    QString pro;
    QString streich;
    QString stellen;
    QString abbrechen;
    bool kehren = false;
    bool nullwert = false;
    bool statistik = false;
    bool detail = false;
    bool showsum = false;
    bool wohnort = false;
    bool weiblich = false;
    bool maennlich = false;
    bool schtyp = false;
    bool tiefschuss = false;
    std::optional<QString> schuetzen;  // none: no kind of shooter chosen
    std::optional<qint64> sektionID;   // none or 0: every section (written as Null)
    std::optional<qint64> divisor;
    std::optional<qint64> kat;
    QString styp;
    std::optional<QString> splatzausw; // none: no shooting place chosen
    QString kanton;
    QString amt;
    QString bezirk;
    std::optional<qint64> alterID;
    std::optional<qint64> alteridUnd;
};

// The failed rules of a profile, in their order; `ownId` is the profile saved (-1: a new one).
QStringList profileRuleFailures(db::Connection& c, const ProfileValues& v, qint64 ownId);
// Whether saving these values changes the report type of the stored profile `ownId`: the save
// then drops its ranking rules and resets the fields of its exercises.
bool changesReportType(db::Connection& c, const ProfileValues& v, qint64 ownId);
// Saves the profile in one transaction: the rules again; for a stored profile whose report type
// changes, its ranking rules deleted and the field of each of its exercises reset to 0; the row
// with its Edit stamp.
SaveResult saveProfile(db::Connection& c, const ProfileValues& v, qint64 ownId, const QDateTime& now);

// One exercise of a profile (a row of `subauswertung`).
struct SubValues {
    std::optional<qint64> uebungID; // none: no exercise chosen
    std::optional<qint64> feldID;   // none: no field chosen; 0 = every field
    std::optional<qint64> mUebungID;
    std::optional<qint64> faktorID;
    QString namesumme = QStringLiteral("Default");
    bool hoch = false;
    QString punkte; // the percentage as typed; "" is Null
    bool gewehr = false;
    bool auswsektion = false;
    bool auswSekundar = false;
    bool auswkranz = false;
    bool effektiv = true;
    bool gemeldet = false;
    bool sumFlag = false;
    bool setkranz = false;
    bool nokill = false;
    bool flagSport = true;
    bool flagOrdonanz = false;
    bool divmin = true;
    bool divNull = false;
    bool sk = false;
    // The positions of the attachment pair's lists (0: their first entry, none attached).
    int attachedIndex = 0;
    int mergeIndex = 0;
};

// The failed rules of an exercise of the profile `auswID`, in their order (a repeated exercise
// once per row that has it); `ownId` is the row saved (-1: a new one).
QStringList subRuleFailures(db::Connection& c, qint64 auswID, const SubValues& v, qint64 ownId);
// Saves the exercise as one of the profile `auswID`, in one transaction with its rules.
SaveResult saveSub(db::Connection& c, qint64 auswID, const SubValues& v, qint64 ownId, const QDateTime& now);

// One ranking rule of a profile: the criterion of a priority with its exercise, passage and group
// structure (none: not chosen).
struct Priority {
    QString typ;
    std::optional<qint64> parent;
    std::optional<qint64> subID;
    std::optional<qint64> strukturgrp;
};
// The ranking rules of a profile (its one row of `rangprofil`): the 2nd to 5th priority.
struct RankingValues {
    std::array<Priority, 4> priorities;
};

// Whether a criterion asks for a group structure in a profile of this report type (only type 4
// has them; a priority without a chosen criterion asks as well).
bool asksGroupStructure(const QString& typ, std::optional<qint64> report);
// The failed rules of the ranking rules of the profile `auswID`, in their order.
QStringList rankingRuleFailures(db::Connection& c, qint64 auswID, const RankingValues& v);
// Saves the ranking rules of the profile `auswID` in one transaction with their rules: `stored`
// tells whether its row exists (the editor showed it), else a new one is inserted. Its id is auswID.
SaveResult saveRanking(db::Connection& c, qint64 auswID, const RankingValues& v, bool stored, const QDateTime& now);

} // namespace auswertung
