/*
 * Keeps a series of values as whole-number elements in descending order and gives it three uses: a
 * stored text, a ranking comparison and a dense number. Values enter through add, which rounds
 * them with elementValue. The text method writes prefix and elements up to a length limit, and
 * compare works on the numbers while staying within what that stored text can hold. denseNumbers
 * relies on compare alone, both to order the keys and to tell distinct ones apart.
 */
#include "evaluation/TextKey.h"

#include "app/Numbers.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace evaluation {

qint64 elementValue(double value)
{
    // Whole values (shots, most results) need no pattern.
    if (std::isfinite(value) && std::fabs(value) < 1e15 && value == std::floor(value))
        return qint64(value);
    // Only fractions, huge values and non-finite ones take this slower way: 95.5 becomes 96.
    return qint64(ParseNumber(FormatNumber(value, QStringLiteral("0"))));
}

TextKey::TextKey(int width, QString prefix)
    : m_width(width)
    , m_prefix(std::move(prefix))
{
}

void TextKey::add(double value)
{
    const qint64 v = elementValue(value);
    // upper_bound with greater finds the place behind equal values, so 95 put into 98, 95, 90
    // gives 98, 95, 95, 90.
    m_elements.insert(std::upper_bound(m_elements.begin(), m_elements.end(), v, std::greater<qint64>()), v);
}

namespace {

// The element's digits, at least `width` of them (zeros in front), after a minus sign when it
// is negative.
void appendElement(QString& out, qint64 value, int width)
{
    char16_t digits[20];
    int n = 0;
    // Negating in unsigned arithmetic also holds for the smallest qint64, whose positive value a
    // qint64 cannot represent.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        digits[n++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        out += QLatin1Char('-');
    for (int i = n; i < width; ++i)
        out += QLatin1Char('0');
    while (n > 0)
        out += QChar(digits[--n]);
}

} // namespace

QString TextKey::elementText(qint64 value) const
{
    QString out;
    appendElement(out, value, m_width);
    return out;
}

QString TextKey::text(int limit) const
{
    QString out = m_prefix;
    out.reserve(std::min(limit, int(m_prefix.size() + m_elements.size() * size_t(std::max(m_width, 3) + 1))));
    for (qint64 v : m_elements) {
        if (out.size() >= limit)
            break;
        appendElement(out, v, m_width);
    }
    // The loop stops only between elements, so the last one may run past the limit and is cut in
    // the middle here.
    out.truncate(limit);
    return out;
}

int TextKey::compare(const TextKey& a, const TextKey& b)
{
    auto sign = [](int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); };
    if (const int c = QString::compare(a.m_prefix, b.m_prefix, Qt::CaseSensitive))
        return sign(c);
    const int limit = kStoredKeyLength;
    auto length = [](const TextKey& k, qint64 v) {
        if (v >= 0) {
            int digits = 1;
            for (qint64 x = v / 10; x > 0; x /= 10)
                ++digits;
            return std::max(digits, k.m_width);
        }
        return int(k.elementText(v).size());
    };
    int posA = int(a.m_prefix.size());
    int posB = posA;
    for (size_t i = 0;; ++i) {
        const bool hasA = i < a.m_elements.size() && posA < limit;
        const bool hasB = i < b.m_elements.size() && posB < limit;
        if (!hasA && !hasB)
            return 0;
        const int lenA = hasA ? length(a, a.m_elements[i]) : 0;
        const int lenB = hasB ? length(b, b.m_elements[i]) : 0;
        // Numbers decide only while both elements lie wholly inside the stored length; a cut
        // element must count as its remaining characters.
        if (hasA && hasB && posA + lenA <= limit && posB + lenB <= limit) {
            if (a.m_elements[i] != b.m_elements[i])
                return a.m_elements[i] < b.m_elements[i] ? -1 : 1;
            posA += lenA;
            posB += lenB;
            continue;
        }
        // A series ends or is cut here: what is left of the stored texts decides.
        return sign(QString::compare(a.text().mid(posA), b.text().mid(posB), Qt::CaseSensitive));
    }
}

std::vector<int> denseNumbers(const std::vector<const TextKey*>& keys)
{
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&keys](size_t x, size_t y) { return TextKey::compare(*keys[x], *keys[y]) < 0; });
    // Starting from the empty key gives empty keys 0: the keys 98, empty, 98, 100 get 1, 0, 1, 2.
    const TextKey empty;
    const TextKey* previous = &empty;
    int counter = 0;
    std::vector<int> out(keys.size(), 0);
    for (size_t i : order) {
        if (TextKey::compare(*keys[i], *previous) != 0)
            ++counter;
        out[i] = counter;
        previous = keys[i];
    }
    return out;
}

} // namespace evaluation
