#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// A record's rules as data, for its save service and its editor alike: the service refuses with the
// lines of the rules that fail; the editor shows them (a rule with its own box at once, the others
// in one box).
namespace rules {

template <typename Subject>
struct Rule {
    QString message;
    std::function<bool(const Subject&)> fails;
    // Shown at once in a box of its own instead of joining the one box.
    bool ownBox = false;
};

// The messages of the rules the subject fails, in the rules' order.
template <typename Subject>
QStringList refusals(const std::vector<Rule<Subject>>& table, const Subject& subject)
{
    QStringList lines;
    for (const Rule<Subject>& r : table)
        if (r.fails(subject))
            lines << r.message;
    return lines;
}

// The input checks the rule tables share.
// A text of blanks only counts as empty.
bool isBlankText(const QString& text);
// The value of a numeric text that fits a whole-number column (-2147483648 to 2147483647); none
// for a text that is not numeric or lies beyond.
std::optional<double> longValue(const QString& text);
// The value of a numeric text that is a count: whole, from `least` up to `most`; none otherwise
// (not numeric, a fraction, below or beyond).
std::optional<qint64> countValue(const QString& text, qint64 least = 0, qint64 most = 2147483647);

// Whole and decimal numbers as a save writes them from a text box: "" is Null.
db::Value numberValue(const QString& text);
db::Value wholeValue(const QString& text);

} // namespace rules
