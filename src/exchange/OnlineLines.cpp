#include "exchange/OnlineLines.h"

#include "app/Converters.h"
#include "platform/db/Value.h"
#include "platform/shell/TextFile.h"

#include <QFile>
#include <QtEndian>
#include <QStringTokenizer>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace online {

namespace {

constexpr quint64 kFnvBasis = 14695981039346656037ULL;
constexpr quint64 kFnvPrime = 1099511628211ULL;
// An odd constant whose products spread every bit of a word into the high bits.
constexpr quint64 kMix = 0x9E3779B97F4A7C15ULL;

// The chain over one line more: its bytes, line end included, eight at a time (a tick goes over every
// line of the file, so this must be cheap; the fingerprint a line is stored under is worked out only
// for the lines that need it).
quint64 chainAfter(quint64 chain, const char* bytes, qint64 length)
{
    quint64 h = chain;
    qint64 n = length;
    for (; n >= 8; n -= 8, bytes += 8) {
        h = (h ^ qFromLittleEndian<quint64>(bytes)) * kMix;
        h ^= h >> 29;
    }
    unsigned char tail[8] = {};
    std::memcpy(tail, bytes, size_t(n));
    h = (h ^ qFromLittleEndian<quint64>(tail) ^ (quint64(length) << 48)) * kMix;
    return h ^ (h >> 32);
}

// A hash of a line's bytes, eight at a time: cheaper than its fingerprint, for lines compared in memory.
quint64 contentHash(QByteArrayView line)
{
    return chainAfter(kFnvBasis, line.data(), line.size());
}

// What tells most lines apart at a glance (their length, first and last eight bytes), mixed into its
// highest bits, so that a line is hashed whole only where it may be equal to another.
quint64 glance(QByteArrayView line)
{
    unsigned char head[8] = {};
    unsigned char tail[8] = {};
    const size_t n = std::min<size_t>(8, size_t(line.size()));
    std::memcpy(head, line.data(), n);
    std::memcpy(tail, line.data() + line.size() - qsizetype(n), n);
    const quint64 h = ((qFromLittleEndian<quint64>(head) * kMix) ^ qFromLittleEndian<quint64>(tail)) * kMix;
    return (h ^ quint64(line.size())) * kMix;
}

// A character of a decoded line, or a byte of one as the file holds it.
char16_t unitOf(QChar ch)
{
    return ch.unicode();
}

char16_t unitOf(char ch)
{
    return char16_t(uchar(ch));
}

// Digits with at most one "." among them, and a digit at least: a value the reading takes.
template <typename View>
bool digitsWithPoint(View text)
{
    bool digit = false;
    bool point = false;
    for (const auto ch : text) {
        const char16_t u = unitOf(ch);
        if (u >= u'0' && u <= u'9')
            digit = true;
        else if (u == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// A line's fields as views of its bytes, field n at n - 1.
using LineFields = QVarLengthArray<QByteArrayView, 32>;

LineFields fieldsOf(QByteArrayView line)
{
    LineFields fields;
    qsizetype from = 0;
    for (qsizetype semi; (semi = line.indexOf(';', from)) >= 0; from = semi + 1)
        fields.push_back(line.sliced(from, semi - from));
    fields.push_back(line.sliced(from));
    return fields;
}

QByteArrayView fieldNumbered(const LineFields& fields, int n)
{
    return n >= 1 && n <= fields.size() ? fields[n - 1] : QByteArrayView();
}

// The n-th field of a line, empty where the line has fewer: found by walking its separators, so that a
// field number far beyond the line's fields costs no more than the line.
QByteArrayView fieldAt(QByteArrayView line, int n)
{
    if (n < 1)
        return {};
    qsizetype from = 0;
    for (int k = 1; k < n; ++k) {
        const qsizetype semi = line.indexOf(';', from);
        if (semi < 0)
            return {};
        from = semi + 1;
    }
    const qsizetype semi = line.indexOf(';', from);
    return line.sliced(from, (semi < 0 ? line.size() : semi) - from);
}

// ShotFile::toldApart over `count` lines of a file, each given by `lineAt`. A field that is equal
// between two shots of a start number and code once tells nothing for good: the look ends as soon as
// no field is left. A field is known only by the lines' own fields, never sized by the column map.
template <typename LineAt>
std::vector<bool> toldApartIn(LineAt lineAt, size_t count, const std::vector<std::optional<QByteArrayView>>& lines,
                              const ColumnMap& c)
{
    std::vector<bool> told(lines.size(), false);
    if (lines.empty())
        return told;
    const std::array<int, 7> read{c.startnr, c.primary, c.matchshot, c.secondary, c.practice, c.insdel, c.logtype};
    // The fields beyond those read that differ between every two successive shots so far; the pairs.
    std::vector<int> tellers;
    int pairs = 0;
    // Of each start number and code (by a hash of both), the line of its last shot.
    std::unordered_map<quint64, size_t> last;
    for (size_t i = 0; i < count; ++i) {
        const QByteArrayView line = lineAt(i);
        const LineFields f = fieldsOf(line);
        const auto held = [&](int n) { return fieldNumbered(f, n); };
        // A shot as readShotLine reads one.
        if (held(c.matchshot) == "0" || held(c.insdel) == "2" || held(c.logtype) == "12"
            || !digitsWithPoint(held(c.startnr)) || !digitsWithPoint(held(c.primary))
            || !digitsWithPoint(held(c.secondary)) || !digitsWithPoint(held(c.practice)))
            continue;
        const QByteArrayView startnr = held(c.startnr);
        const QByteArrayView code = held(c.practice);
        const auto [it, fresh] = last.try_emplace(contentHash(startnr) * kMix ^ contentHash(code), i);
        if (fresh)
            continue;
        const QByteArrayView before = lineAt(std::exchange(it->second, i));
        // The same bytes may be that shot sent again: no pair. Nor are two start numbers and codes of
        // one hash.
        if (before == line || fieldAt(before, c.startnr) != startnr || fieldAt(before, c.practice) != code)
            continue;
        if (pairs++ == 0) {
            const LineFields b = fieldsOf(before);
            for (int n = 1; n <= std::max(f.size(), b.size()); ++n)
                if (std::find(read.begin(), read.end(), n) == read.end() && held(n) != fieldNumbered(b, n))
                    tellers.push_back(n);
        } else {
            std::erase_if(tellers, [&](int n) { return held(n) == fieldAt(before, n); });
        }
        if (tellers.empty())
            return told;
    }
    if (pairs < 2)
        return told;
    for (size_t k = 0; k < lines.size(); ++k)
        told[k] = !lines[k] || std::any_of(tellers.begin(), tellers.end(), [&](int n) {
                      return !fieldAt(*lines[k], n).isEmpty();
                  });
    return told;
}

} // namespace

qint64 lineFingerprint(QByteArrayView text)
{
    quint64 h = kFnvBasis;
    for (const char c : text) {
        h ^= quint8(c);
        h *= kFnvPrime;
    }
    return qint64(h);
}

ShotFile ShotFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw shell::FileError(
            QStringLiteral("Fichier de données de tir pas lisible: %1 (%2)").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw shell::FileError(
            QStringLiteral("Fichier de données de tir pas lisible: %1 (%2)").arg(path, file.errorString()));
    return of(std::move(bytes), path);
}

ShotFile ShotFile::of(QByteArray bytes, const QString& path)
{
    ShotFile f;
    f.m_path = path;
    f.m_bytes = std::move(bytes);
    const char* const data = f.m_bytes.constData();
    const qsizetype size = f.m_bytes.size();
    quint64 chain = kFnvBasis;
    f.m_lines.reserve(size_t(size / 64 + 1));
    for (qsizetype from = 0; from < size;) {
        const void* nl = std::memchr(data + from, '\n', size_t(size - from));
        if (!nl)
            break;
        const qsizetype end = static_cast<const char*>(nl) - data + 1;
        chain = chainAfter(chain, data + from, end - from);
        f.m_lines.push_back({from, end, qint64(chain)});
        from = end;
    }
    return f;
}

std::optional<size_t> ShotFile::lineAt(qint64 place) const
{
    const auto it = std::lower_bound(m_lines.begin(), m_lines.end(), place,
                                     [](const FileLine& l, qint64 p) { return l.place < p; });
    if (it == m_lines.end() || it->place != place)
        return std::nullopt;
    return size_t(it - m_lines.begin());
}

std::optional<size_t> ShotFile::holding(const db::Value& place, const db::Value& chain) const
{
    if (place.isNull() || chain.isNull())
        return std::nullopt;
    const std::optional<size_t> i = lineAt(place.toInt());
    if (!i || m_lines[*i].chain != chain.toInt())
        return std::nullopt;
    return i;
}

std::optional<size_t> ShotFile::boundaryAt(qint64 length) const
{
    if (length == 0)
        return 0;
    if (!m_lines.empty() && m_lines.back().end == length)
        return m_lines.size();
    return lineAt(length);
}

bool ShotFile::beginsWith(qint64 length, qint64 chain) const
{
    const std::optional<size_t> i = boundaryAt(length);
    return i && chainBefore(*i) == chain;
}

qint64 ShotFile::chainBefore(size_t i) const
{
    return i == 0 ? qint64(kFnvBasis) : m_lines[i - 1].chain;
}

qint64 ShotFile::print(size_t i) const
{
    if (m_printed.size() != m_lines.size()) {
        m_printed.assign(m_lines.size(), false);
        m_prints.assign(m_lines.size(), 0);
    }
    if (!m_printed[i]) {
        m_prints[i] = lineFingerprint(raw(i));
        m_printed[i] = true;
    }
    return m_prints[i];
}

std::vector<std::optional<size_t>> ShotFile::sentBefore(const std::vector<size_t>& lines) const
{
    std::vector<std::optional<size_t>> out(lines.size());
    if (lines.empty())
        return out;
    // The first of the lines given of each hash; a line before the last of them is hashed only where its
    // glance is one of theirs, and compared to the byte only where its hash is.
    constexpr int kSieveBits = 16;
    std::vector<bool> sieve(size_t(1) << kSieveBits);
    std::vector<quint64> hashes(lines.size());
    std::unordered_map<quint64, size_t> first;
    first.reserve(lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        sieve[glance(raw(lines[k])) >> (64 - kSieveBits)] = true;
        hashes[k] = contentHash(raw(lines[k]));
        first.try_emplace(hashes[k], k);
    }
    // The lines given themselves are left out: the first of each hash has no equal one given before it.
    auto given = lines.begin();
    for (size_t j = 0; j < lines.back(); ++j) {
        if (j == *given) {
            ++given;
            continue;
        }
        const QByteArrayView line = raw(j);
        if (!sieve[glance(line) >> (64 - kSieveBits)])
            continue;
        const auto same = first.find(contentHash(line));
        if (same != first.end() && lines[same->second] > j && !out[same->second] && raw(lines[same->second]) == line)
            out[same->second] = j;
    }
    // A later one of equal bytes repeats what the first one repeats, or the first one.
    for (size_t k = 0; k < lines.size(); ++k) {
        const size_t earlier = first.at(hashes[k]);
        if (earlier != k && raw(lines[earlier]) == raw(lines[k]))
            out[k] = out[earlier].value_or(lines[earlier]);
    }
    return out;
}

std::vector<bool> ShotFile::toldApart(const std::vector<std::optional<QByteArrayView>>& lines,
                                      const ColumnMap& columns) const
{
    return toldApartIn([this](size_t i) { return raw(i); }, m_lines.size(), lines, columns);
}

QByteArrayView ShotFile::raw(size_t i) const
{
    const FileLine& l = m_lines[i];
    QByteArrayView v(m_bytes.constData() + l.place, l.end - l.place - 1);
    if (v.endsWith('\r'))
        v.chop(1);
    return v;
}

QString ShotFile::text(size_t i) const
{
    return shell::fromWindows1252(raw(i).toByteArray());
}

std::vector<bool> toldApart(const std::vector<QByteArray>& lines,
                            const std::vector<std::optional<QByteArrayView>>& asked, const ColumnMap& columns)
{
    return toldApartIn([&](size_t i) { return QByteArrayView(lines[i]); }, lines.size(), asked, columns);
}

QByteArrayView ShotFile::bytesBefore(qint64 place) const
{
    return QByteArrayView(m_bytes.constData(), std::clamp<qint64>(place, 0, m_bytes.size()));
}

QString startNumber(const QString& text)
{
    // Plain digits, as nearly every line has them: the number without its leading zeros.
    if (!text.isEmpty() && text.size() <= 18
        && std::all_of(text.begin(), text.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; })) {
        qsizetype zeros = 0;
        while (zeros < text.size() - 1 && text[zeros] == u'0')
            ++zeros;
        return zeros == 0 ? text : text.mid(zeros);
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return text;
    if (v == std::floor(v) && std::fabs(v) < 9.0e18)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

bool isShotNumber(QStringView text)
{
    return digitsWithPoint(text);
}

QString shotField(const QString& line, int n)
{
    QString copy = line;
    return CsvField(copy, n);
}

LineShot readShotLine(const QString& line, const ColumnMap& c)
{
    // The line's fields split once; a field the line does not have reads ";", as shotField reads it.
    QVarLengthArray<QStringView, 32> fields;
    for (const QStringView f : QStringTokenizer(line, u';'))
        fields.push_back(f);
    const auto field = [&](int n) { return n >= 1 && n <= fields.size() ? fields[n - 1] : QStringView(u";"); };
    LineShot s;
    if (field(c.matchshot) == u"0" || field(c.insdel) == u"2" || field(c.logtype) == u"12")
        return s;
    const QStringView practice = field(c.practice);
    const QStringView startnr = field(c.startnr);
    const QStringView primary = field(c.primary);
    const QStringView secondary = field(c.secondary);
    s.practice = practice.toString();
    if (!isShotNumber(startnr) || !isShotNumber(primary) || !isShotNumber(secondary) || !isShotNumber(practice)) {
        s.kind = LineShot::NoShotData;
        return s;
    }
    s.kind = LineShot::Shot;
    s.startnr = startNumber(startnr.toString());
    s.primary = primary.toDouble();
    s.secondary = secondary.toDouble();
    return s;
}

} // namespace online
