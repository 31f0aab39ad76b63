#pragma once

#include "evaluation/AuswertungContext.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <vector>

namespace evaluation {

// The query of the shooters of a run, with its bound values.
struct ShooterQuery {
    QString sql;
    db::Params params;
    // The rows go in the order of name, first name and id, as the database compares them; put in
    // that order here (the database's sort calls the text comparison many times over).
    bool byName = false;
};

// Builds the query of the shooters who shot in the evaluated profile (schuetzen.geschossen) and
// pass the profile's filters, ordered by name and first name. Marks in sektion.auswerten the
// sections that the region filter (canton, sector, region) takes; every call first clears the
// marks. Columns: UserID, namen, vorname, jung, geb, mann, frau, lizenz, club, edit, description
// (of the registered weapon), Ort, sektionID, alterskatid, geschossen, typ, gruppenEt, verein,
// auswerten, sortabsolut, gewehrID (the registered weapon) and gebText (the birth date as stored).
// shotMarksExact: every shooter marked as having shot has a result row (a run's own marks), so
// none is looked up.
ShooterQuery GetSchuetzenFilter(db::Connection& conn, const AuswertungContext& ctx, bool shotMarksExact = false);

// A shooter of the run, as the stages read him.
struct RunShooter {
    int userID = 0;
    QString namen;
    QString vorname;
    bool jung = false;
    bool mann = false;
    bool frau = false;
    QDate geb; // invalid when there is none
    int sektionID = 0;
    int alterskatid = 0;
    QString typ;
    int gewehrID = 0;
    db::Value sortabsolut;
};

std::vector<RunShooter> loadShooters(db::Connection& conn, const ShooterQuery& query);

} // namespace evaluation
