#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

// The numbers of an exercise's description as fieldshooting::readDistance reads them: where each
// stands, what is glued to it, and what its digits alone make of it (a year, a date, an age).
namespace fieldshooting::description {

struct NumberInText {
    std::optional<int> value; // none: no whole number, or too long for a distance
    bool own = false;         // not an ordinal, not part of a word or a name ("25e", "U25", "10er")
    bool inMetres = false;    // a unit follows it, or it is a distance as clubs name one ("300er")
    bool unit = false;        // its own unit follows it ("300 m"), not only the clubs' "er"
    bool coded = false;       // written as a distance's name: "50er", or glued to a discipline's letters ("P25")
    bool year = false;        // four digits without a separator, or the second year of a span ("2025/26")
    bool numbering = false;   // a passage's or a group's number ("Stich 12")
    bool date = false;        // part of a date written in figures ("25/05/2026", "25-27.5.2026")
    bool age = false;         // an age: below 100 with "+" after it ("60+"); "U25", "Ü60" are names
    bool name = false;        // glued to letters that name a model, a target or an age ("K31", "P10", "U25")
    qsizetype head = 0;       // where the letters glued to it begin ("G300"), or its start
    qsizetype start = 0;
    qsizetype end = 0;  // the index right after it (and after the clubs' "er")
    qsizetype tail = 0; // the index right after its unit, or its end
};

// Whether a number can be a day of a month.
bool aDay(const NumberInText& n);

// The numbers standing in a text: runs of digits, a separator between two digits ("3'300", "1.300",
// "10:00") belonging to the number; a unit right after one ("300m") makes it no part of a word.
std::vector<NumberInText> numbersIn(const QString& text);

} // namespace fieldshooting::description
