#pragma once

#include "platform/db/Value.h"

#include <QString>

namespace evaluation {

// Run keys of the evaluation work tables (column zufall).
constexpr int RunKeyCurrent = 1200;
constexpr int RunKeyDrop = 99;
constexpr int RunKeyUnselected = 1;

// Neutral values of the profile's text filters.
inline const QString kAllShooters = QStringLiteral("(Tous les tireurs)");
inline const QString kUndefined = QStringLiteral("(Pas défini)");
inline const QString kAllPlaces = QStringLiteral("(Toutes les places de tir)");

// The options of the evaluation profile being evaluated. Filled as a whole by a run and read by
// the report writers until the next run; the callers own it (the main window holds one).
struct AuswertungContext {
    QString auswDescription;
    int auswSektion = 0;        // -1 = all sections, else a sektionID
    bool auswNullwert = false;  // leave results of 0 out
    int auswReport = 0;         // report type 0 to 8
    int auswAbbrechen = 0;
    QString sFormat;            // number pattern of results, "0" or "0.00…"
    int auswStreich = 0;        // results to drop
    QString auswSchuetzen;      // shooter kind
    int auswPro = 0;            // percentage of the dropped results that still counts
    bool auswKehren = false;    // reverse the ranks
    int auswDivisor = 0;        // divisor mode 0 to 4
    int auswKat = 0;            // 0, 1000 + category, or category + 1
    QString auswStyp;
    int auswUebungID = 0;       // the exercise being processed
    bool auswStatistik = false;
    bool auswDetail = false;
    QString auswSplatz;
    QString auswKanton;
    QString auswAmt;
    QString auswBezirk;
    int auswAlterID = 0;
    int auswAlterIDund = 0;
    bool auswShowsum = false;
    bool auswWeiblich = false;
    bool auswMaennlich = false;
    int auswFremdProgID = 0;    // swap passage of the current exercise; -1 = none
    int auswFremdUebungID = 0;  // exercise that stands in for a passage of it; -1 = none
    int auswFremdSubID = 0;     // first passage of that exercise's programme; -1 = none
    int auswDivisorWert = 0;    // the divisor of the result
    int auswAnzahlUebungen = 0; // sub-profiles of the profile
    bool fieldShooting = false; // the open database is a field-shooting one (version.dbTemplate "FS")
};

// "0" for no decimals, else "0." and one "0" per decimal.
QString formatForDecimals(qint64 stellen);

// The section filter by the report type the caller passes: 0 and 4 all sections; 1, 2, 6, 7
// and 8 the profile's section (-1 when it has none); any other type keeps the caller's value.
int sectionFilterFor(int reportArgument, const db::Value& profileSektionID, int current);

// The divisor by divisor mode; an unknown mode keeps the current value.
int divisorValueFor(int divisor, int exercises, int streich, int sumGroups, int current);

} // namespace evaluation
