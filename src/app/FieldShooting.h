#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <optional>
#include <vector>

// Field shooting: a festival shot at fixed distances, its database made from a template of its own.
// The one place that tells whether a file is such a database and which distance an exercise is
// shot at.
namespace fieldshooting {

// Whether a database kind (version.dbTemplate) is field shooting: "FS", exactly (case counts).
bool isKind(const QString& dbTemplate);
// Whether the file is a field-shooting database, read from its version row.
bool isFile(db::Connection& conn);

// A number of a description as the reader took it: the distance it names, or why it names none.
struct NumberRead {
    QString text;              // as written, with its unit and the letters glued to it
    std::optional<int> metres; // the distance it names
    QString why;               // why it names none ("a date", "a count", …); empty where it names one
};

struct DistanceRead {
    std::vector<NumberRead> numbers;
    std::optional<int> metres; // the one distance named, none where none is or two are
    // Each number and what became of it, for a person reading why a description reads so.
    QString explained() const;
};

// The distance in metres an exercise's description names, the one reading of every reader: the
// 300 m rule of the all-figures flag (at the save and at the recount), the stand sheet chosen in
// multiple entry, the association export and the award cards. It decides in two steps:
// 1. The numbers that are no distance are set aside, each for its reason:
//    - a year or a span of years ("2026", "2025/26", "24/25"); a date, a day with its month
//      ("25 février", "25-27 mai", "25/05/2026", "25-27.5.2026"); a count, a time, an amount, a share
//      ("18 Schuss", "10 Patronen", "10 Uhr", "10 h", "Fr. 50", "50.-", "25%"), and weapons counted:
//      a number before a weapon's name in the plural, or before a weapon not shot at that distance
//      ("10 Gewehre", "25 Stgw", "25 Gewehr", not "25 Gewehr/Pistole"); a numbering, below 10 or
//      after a word for a passage, a series, a group or a number ("Stich 25", "Nr. 50"), but not 300
//      ("Gruppe 300"); an ordinal ("25e", "25."); an age ("U25", "Ü50", "60+"); one or two letters
//      glued to it that name a model or a target ("K31", "A10", "P10"), not a discipline's code
//      ("G300", "OP300", "SM50", "LG10").
//      A longer word glued to a number is that word and that number ("Stand10" is "Stand 10").
//    - a number without its unit that is no distance one names so ("Stgw 90"), or joined to such a
//      number into a span or a code ("57/03"); such a number right before a distance, by a sign or a
//      dash, after a word, a shooting's name, "bis" or a year, is what that word says, or a weapon's
//      model, and so are such numbers joined to it however but by a blank alone ("Fr. 20, 300 m",
//      "Stgw 90, 300 m", "Endschiessen 14, 300 m", "Stgw 57/90, 300 m", "Jugend bis 20, 300 m", "Fr.
//      20 - 300 m"; not "Tir 100, 300 m", "Distanz 100, 300 m").
//    - beside a distance with its unit, or 300 however written, a 50, 25 or 10 without its unit is a
//      date, a time, a lane, a target, a fee or a count ("Feldschiessen 300 m, Einsatz 25", "FS 300,
//      Stand 10", "… und 25 Gruppen"), unless it is a second distance listed with it: a weapon's
//      name stands beside it, also written short, as the start of a word that names no run, stand,
//      target or lane, or set off ("Gewehr 300 m und Pistole 25", "Pist. 25", "Pistolenstich 25",
//      "Pistole: 25", "pistolet à 25", "Pistole Präzision 25"; not "Stand 10 Gewehr 300", "Gewehrlauf
//      25", "Stand P 25"); a range or a choice, however written, hedged or doubled, joins it to a
//      distance, or it stands in brackets after one, and no word after it says what it counts ("300
//      m und 50", "25 oppure 50", "300er od. 50er", "25, evtl. 50", "300 / evtl. 50", "25 bzw. auch
//      50", "300, bei Bedarf 50", "300, au choix 50", "25 (50)", "300 (evtl. 50)"; not "300 m, bis
//      25", "25, evtl. 50 Schuss"); a comma or a blank lists it after a distance and nothing but the
//      end, a position, the word for a competition, a year or another such number follows ("Tir 300, 50",
//      "Endschiessen 300 50", "Tir 300, 50, Einzel", not "FS 300, 25 Gruppen"), or before one where
//      it, or the list it ends, opens the description or follows the word for shooting or for a
//      distance or a weapon's name, or is a 25 or a 50 set off by a blank, a colon, a dash, a comma or
//      a bracket opened from the name of a shooting, a competition or a shooting day ("Tir 50, 300",
//      "Gewehr 50, 300 m", "Feldschiessen 50, 300 m", "Tir du club, 50, 300 m", "Schiesstag (50, 300
//      m)", "Concours 50, 300 m"; not "Einsatz 25, 300 m", "Jubiläum 50, 300 m",
//      "Jubiläumsschiessen 50, 300 m", "Stand 25 oder 50, 300 m"), a 10 so only where a weapon shot at
//      10 m is named ("Gewehr 300 m, 10", not "Feldschiessen 300 m, 10"); or, written as a distance's name
//      ("50er", "P25"), it stands next to one ("FS 300m 50er").
//    - where no such distance stands, one beside a weapon's name or the word for a distance, or
//      written as a distance's name, stands for it ("Pistole 25, Stand 10" is 25, "Distanz 10" 10);
//      with none of them, a 10 without its unit names nothing ("Feldschiessen, Stand 10"), unless an
//      air gun is named ("Luftgewehr, 10" is 10).
// 2. The distances named: one, named once or more, is the description's; none, or two however
//    named ("Tir 300 m et 50 m", "Gewehr 300 und Pistole 25 m", "Pistole 25 oder 50"), give none.
// A number is a run of digits; a separator between two digits belongs to it ("3'300" is 3300), and
// one that is no whole number names nothing ("12.5", "25.05.2026", "10:00").
DistanceRead readDistance(const QString& description);
std::optional<int> distanceOf(const QString& description);

// Which reading of a description readDistance makes, raised whenever a description may read otherwise:
// a file keeps the reading its sheets' all-figures flags were counted by (version.distanzLesung; none
// in a file of a build before it), and the opening of a file counted by an earlier one counts them
// again; a file counted by a later one is left as it is.
constexpr int kReading = 2;

} // namespace fieldshooting
