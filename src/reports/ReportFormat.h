#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <vector>

// How the HTML report writers turn data into text: escaping, the display patterns, shortened
// texts, distinction marks and the alternating row colours. Every writer goes through these, so
// the reports agree with each other.
namespace reports {

// Data as HTML text: & < > and the double quote become entities. Fixed report lines never pass
// through it.
QString Html(const QString& text);

// A stored value through a display pattern ("0", "0.0", "000", "0.000" ...): rounded a half away
// from zero after 15 significant digits. Null and Empty give "".
QString Fmt(const db::Value& value, const QString& pattern);
// A stored value by the standard conversion (shortest form, at most 15 significant digits, "."
// as decimal point); a date as dd.MM.yyyy; Null gives "".
QString Stored(const db::Value& value);
// A number by the standard conversion (216, 53.136, 92.5714285714286).
QString NumberText(double value);
// The four-digit year of a date; "" when there is none.
QString Year(const db::Value& value);
// A date as dd.MM.yyyy; "" when there is none.
QString DateText(const db::Value& value);
// True only for a flag that is set; Null counts as not set.
bool IsTrue(const db::Value& flag);

// One piece of a cell's text: data (escaped) or markup (written as it is, e.g. "&nbsp;").
struct Piece {
    QString text;
    bool markup = false;
};
// ShortText over the pieces joined, counting the markup's characters as written, then escaped:
// a data text is never cut inside an entity of its own.
QString ShortHtml(const std::vector<Piece>& pieces, int limit);
// ShortText of one data text, escaped.
QString ShortHtml(const QString& text, int limit);

// The distinction marks " CO" (crown), " CA" (card), " CS" (special card), in this order, each
// with its leading blank.
QString AwardMarks(bool kranz, bool karte, bool akarte);

// A ranking result with its value before translation: the result through the pattern, then
// " / " and the stored value when there is one other than 0.
QString ResultWithOldwert(const db::Value& resultat, const db::Value& oldwert, const QString& sFormat);

// The two row backgrounds of the lists.
inline const QString kRowGrey = QStringLiteral("#EFEDED");
inline const QString kRowWhite = QStringLiteral("#FFFFFF");

// The background of the list's current row; next() switches to the other colour.
class RowColours {
public:
    explicit RowColours(const QString& first)
        : m_current(first)
    {
    }
    const QString& current() const { return m_current; }
    void next() { m_current = m_current == kRowGrey ? kRowWhite : kRowGrey; }

private:
    QString m_current;
};

} // namespace reports
