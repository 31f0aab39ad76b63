#pragma once

#include "app/AppState.h"
#include "platform/db/Connection.h"

#include <QStringList>
#include <functional>

// Recounts every shooter's age category for a shooting year, in one transaction: a shooter gets the
// category whose range (von to bis, both included) holds his age in that year (the year minus his
// birth year); where ranges overlap, the one with the highest von wins; a shooter without one gets 0.
// A shooter marked for the open category gets it instead where he has one, as the editor gives it
// (shooters::chooseAgeCategory).
// One statement per category, in the order of von; progress(done, total) is told after each. Each
// shooter whose category changes is written once; the others are not written.
// Returns the protocol lines of the shooters of a section left without a category, ordered by the
// section's name.
QStringList recountAgeCategories(db::Connection& conn, qint64 year,
                                 const std::function<void(int done, int total)>& progress = {});

// A recount for a year given or, with kFileYear, for the file's shooting year read inside the
// recount's own transaction: no other station can move it between the read and the writes.
struct Recounted {
    qint64 year = 0;
    QStringList unplaced; // the protocol lines
};
Recounted recountForYear(db::Connection& conn, RecountYear year,
                         const std::function<void(int done, int total)>& progress = {});

// The file's shooting year followed through a write that may move it (an exercise saved, copied,
// imported, deleted or merged away, a new database's dates). Taken inside the write's transaction
// before the write and settled inside it after: when the year moved, every shooter is recounted for
// the new year in that same transaction, whatever year a station found when it opened the file and
// whatever other stations are connected. So no commit leaves shooters counted for another year
// than the file's.
struct YearMove {
    qint64 before = 0;
    qint64 after = 0;
    bool severalYears = false; // the exercises lie in more than one year
    // The year moved, or a dated exercise came to or left a file without one (whose year is the
    // clock's) while shooters kept the categories of another year: the shooters were recounted.
    bool recounted = false;
    // The recount's protocol lines (shooters of a section left without a category).
    QStringList unplaced;
    bool moved() const { return recounted; }
};

class ShootingYearWatch {
public:
    // Reads the year as the file gives it now; `currentYear` stands where no exercise has a date.
    // The caller's write transaction must be open.
    ShootingYearWatch(db::Connection& conn, qint64 currentYear);
    // Reads the year again and recounts when it moved.
    YearMove settle();

private:
    db::Connection& m_conn;
    qint64 m_currentYear;
    qint64 m_before;
    bool m_beforeFromClock;
};

// The number of shooters whose stored category is not the one the recount for the year gives them.
// Reads only.
int shootersToRecount(db::Connection& conn, qint64 year);

// Recounts the age categories of the connection's database for the shooting year through the
// recount window (gRecountWindow) once that window exists. Until then it does the window's work
// itself: the recount (unless `when` leaves it to the other stations connected), with the message
// when a shooter is left without a category. A file opened read only keeps its categories.
// Returns the year counted for, as the window does.
RecountYear RecountAltersstufen(db::Connection& conn, RecountYear year, RecountWhen when = RecountWhen::Alone);

// After a recount left out because other stations are connected: tells the person, when shooters
// keep a category that is not the one of the year, how to recount them. The file's year is read
// with the categories it is compared with. Returns the year told.
qint64 tellRecountLeftOut(db::Connection& conn, RecountYear year);

// What to do when the categories were not recounted.
inline const QString kRecountByCommand
    = QStringLiteral("Recomptez-les par le menu « Tireurs », « Des catégories d'âges placent ».");

// The notice after a recount that left shooters without a category.
inline const QString kAgeCategoryNotice
    = QStringLiteral("La catégorie d'âge ne peut pas être attribuée. Veuillez vérifier l'année de naissance");
