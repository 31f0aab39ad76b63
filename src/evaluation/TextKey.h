#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace evaluation {

// Stored keys are cut to this many characters (rangierung.stringsort2 … and the group keys).
constexpr int kStoredKeyLength = 250;

// A key that stands for a series of values (all counted shots, all results, the members of a
// group), best value first. Each value is an element: rounded to a whole number (a half away
// from zero) and written with at least `width` digits ("000", "0000"); the stored text is the
// prefix followed by the elements, cut to 250 characters.
//
// Keys compare by the values of their elements, so 1000 ranks above 999 although "1000" sorts
// below "999" as text. What the cut leaves out of the stored text takes no part in a comparison:
// two series that agree in their first 250 characters are equal.
class TextKey {
public:
    explicit TextKey(int width = 3, QString prefix = {});

    // Adds one value; the elements stay ordered best first.
    void add(double value);

    int width() const { return m_width; }
    const QString& prefix() const { return m_prefix; }
    const std::vector<qint64>& elements() const { return m_elements; }
    // True when the key has neither prefix nor elements: the key of a shooter without values.
    bool isEmpty() const { return m_prefix.isEmpty() && m_elements.empty(); }

    // The text as stored: prefix and elements, cut to `limit` characters.
    QString text(int limit = kStoredKeyLength) const;

    // < 0, 0 or > 0 as a ranks below, equal to or above b.
    static int compare(const TextKey& a, const TextKey& b);

private:
    QString elementText(qint64 value) const;

    int m_width;
    QString m_prefix;
    std::vector<qint64> m_elements; // descending
};

// The element value of a number: rounded to a whole number, a half away from zero (as the
// pattern "0" rounds).
qint64 elementValue(double value);

// Dense numbers of keys: the empty key gets 0, the smallest other key 1, each larger distinct
// key the next number; equal keys share their number. Returned in the order of the keys given.
std::vector<int> denseNumbers(const std::vector<const TextKey*>& keys);

} // namespace evaluation
