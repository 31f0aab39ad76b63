#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"

#include <QString>

namespace reports {

// A section's figures in one exercise as the section lists write them: counts as stored, the sums
// and the average in "0.000", the percentage of the optional results with "%", the average
// followed by " n.r." when it is 0.
struct SectionFigureTexts {
    QString anzschuetzen;
    QString anzmin;
    QString anzPflicht;
    QString sumPflicht;
    QString sumNoPflicht;
    QString proNoPflicht;
    QString average;       // "0.000"
    QString rankedAverage; // "0.000", " n.r." added at 0
};
SectionFigureTexts sectionFigureTexts(const db::Value& anzschuetzen, const db::Value& anzmin,
                                      const db::Value& anzPflicht, const db::Value& sumPflicht,
                                      const db::Value& sumNoPflicht, const db::Value& proNoPflicht,
                                      const db::Value& sektion);

// The section ranking list (report type 3) of the table sektionsrangliste built for the run of
// currentAuswID: one block per exercise ranking the sections by their average, the hors-concours
// sections apart, and with the detailed option the same blocks per section category or per
// strength class. False, without a file, when the profile's first exercise row does not evaluate
// section averages (the person is told). Throws ReportError or db::DbError.
bool WriteSektionsrangliste(db::Connection& conn, const evaluation::AuswertungContext& ctx);

} // namespace reports
