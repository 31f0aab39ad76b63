#include "exchange/OnlineLook.h"

#include "exchange/OnlineLines.h"

#include <QHashFunctions>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <set>

namespace online {

namespace {

// An odd constant whose products spread every bit of a word into the high bits.
constexpr quint64 kSpread = 0x9E3779B97F4A7C15ULL;

// A stray coincidence of the shot's time (a batch stamp, a clock step, two shots in one second) is one pair
// in fifty at most; a lane, a series number or the time to the minute are equal in far more.
constexpr qint64 kPairsPerEqual = 50;

// A line's fields as views of its bytes, field n at n - 1.
using LineFields = QVarLengthArray<QByteArrayView, 32>;

// Byte by byte: most fields of a scoring system's line are a few bytes or empty.
LineFields fieldsOf(QByteArrayView line)
{
    LineFields fields;
    const char* const data = line.data();
    qsizetype from = 0;
    for (qsizetype i = 0; i < line.size(); ++i)
        if (data[i] == ';') {
            fields.push_back(QByteArrayView(data + from, i - from));
            from = i + 1;
        }
    fields.push_back(QByteArrayView(data + from, line.size() - from));
    return fields;
}

QByteArrayView fieldNumbered(const LineFields& fields, int n)
{
    return n >= 1 && n <= fields.size() ? fields[n - 1] : QByteArrayView();
}

std::array<int, 7> sevenRead(const ColumnMap& c)
{
    return {c.startnr, c.primary, c.matchshot, c.secondary, c.practice, c.insdel, c.logtype};
}

// A shot as readShotLine reads one: not dropped, and each of the four values a number.
bool holdsAShot(const LineFields& f, const ColumnMap& c)
{
    return fieldNumbered(f, c.matchshot) != "0" && fieldNumbered(f, c.insdel) != "2"
        && fieldNumbered(f, c.logtype) != "12" && isShotNumber(fieldNumbered(f, c.startnr))
        && isShotNumber(fieldNumbered(f, c.primary)) && isShotNumber(fieldNumbered(f, c.secondary))
        && isShotNumber(fieldNumbered(f, c.practice));
}

quint64 hashOf(QByteArrayView bytes)
{
    return quint64(qHashBits(bytes.data(), size_t(bytes.size()), 0));
}

// A start number and code, as one key.
quint64 shooterKey(QByteArrayView startnr, QByteArrayView code)
{
    return (hashOf(startnr) * kSpread) ^ hashOf(code);
}

// A pair of successive shots of a start number in a code: whether the fields beyond the seven are all
// equal, and those that differ.
void judgePair(Look::Code& code, const LineFields& a, const LineFields& b, const std::array<int, 7>& read)
{
    ++code.pairs;
    bool allEqual = true;
    const int fields = int(std::max(a.size(), b.size()));
    for (int n = 1; n <= fields; ++n) {
        if (std::find(read.begin(), read.end(), n) != read.end() || fieldNumbered(a, n) == fieldNumbered(b, n))
            continue;
        allEqual = false;
        const auto at = std::lower_bound(code.varying.begin(), code.varying.end(), n);
        if (at == code.varying.end() || *at != n)
            code.varying.insert(at, n);
    }
    if (allEqual)
        ++code.equal;
}

} // namespace

bool Look::Code::tells() const
{
    return pairs - equal >= 2 && equal * kPairsPerEqual <= pairs;
}

Look::Look(const ColumnMap& columns)
    : m_columns(columns)
{
}

Look::Code& Look::codeOf(QByteArrayView code)
{
    const auto [it, fresh] = m_codeIndex.try_emplace(hashOf(code), m_codes.size());
    if (fresh)
        m_codes.push_back({code.toByteArray()});
    return m_codes[it->second];
}

void Look::advance(const LineAt& lineAt, size_t count)
{
    const std::array<int, 7> read = sevenRead(m_columns);
    for (size_t i = m_walked; i < count; ++i) {
        const QByteArrayView line = lineAt(i);
        const LineFields f = fieldsOf(line);
        if (!holdsAShot(f, m_columns))
            continue;
        const QByteArrayView code = fieldNumbered(f, m_columns.practice);
        const auto [last, fresh] = m_last.try_emplace(shooterKey(fieldNumbered(f, m_columns.startnr), code));
        if (!fresh) {
            // The same bytes may be that shot sent again: no pair.
            const QByteArrayView before = lineAt(last->second.line);
            if (before != line)
                judgePair(codeOf(code), f, fieldsOf(before), read);
        } else {
            codeOf(code);
        }
        last->second = {i, true};
    }
    m_walked = std::max(m_walked, count);
}

const Look::Code* Look::code(QByteArrayView code) const
{
    bool whole = false;
    const qlonglong number = code.toByteArray().toLongLong(&whole);
    for (const Code& c : m_codes) {
        bool written = false;
        if (c.code == code || (whole && c.code.toLongLong(&written) == number && written))
            return &c;
    }
    return nullptr;
}

bool Look::tellsIn(QByteArrayView line) const
{
    const LineFields f = fieldsOf(line);
    const Code* c = code(fieldNumbered(f, m_columns.practice));
    return c && c->tells()
        && std::any_of(c->varying.begin(), c->varying.end(), [&](int n) { return !fieldNumbered(f, n).isEmpty(); });
}

void Look::restore(std::vector<Code> codes, size_t walked, const std::vector<Last>& lasts)
{
    m_codes = std::move(codes);
    m_codeIndex.clear();
    for (size_t k = 0; k < m_codes.size(); ++k)
        m_codeIndex.emplace(hashOf(m_codes[k].code), k);
    m_walked = walked;
    m_restored = true;
    m_last.clear();
    for (const Last& l : lasts)
        m_last[shooterKey(l.startnr, l.code)] = {l.line, false};
}

std::vector<Look::Last> Look::lastsChanged(const LineAt& lineAt) const
{
    std::vector<Last> out;
    for (const auto& [key, last] : m_last) {
        if (!last.changed)
            continue;
        if (const std::optional<ShotFields> s = shotFieldsOf(lineAt(last.line), m_columns))
            out.push_back({s->startnr.toByteArray(), s->code.toByteArray(), last.line});
    }
    return out;
}

std::vector<std::pair<QByteArray, QByteArray>> Look::shotsIn(const LineAt& lineAt, size_t from, size_t count,
                                                             const ColumnMap& columns)
{
    std::set<std::pair<QByteArray, QByteArray>> seen;
    for (size_t i = from; i < count; ++i)
        if (const std::optional<ShotFields> s = shotFieldsOf(lineAt(i), columns))
            seen.emplace(s->startnr.toByteArray(), s->code.toByteArray());
    return {seen.begin(), seen.end()};
}

std::optional<ShotFields> shotFieldsOf(QByteArrayView line, const ColumnMap& columns)
{
    const LineFields f = fieldsOf(line);
    if (!holdsAShot(f, columns))
        return std::nullopt;
    return ShotFields{fieldNumbered(f, columns.startnr), fieldNumbered(f, columns.practice)};
}

} // namespace online
