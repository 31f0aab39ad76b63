#include "exchange/OnlineLines.h"

#include "app/Converters.h"
#include "platform/db/Value.h"
#include "platform/shell/TextFile.h"

#include <QFile>
#include <QtEndian>
#include <QStringTokenizer>
#include <QVarLengthArray>

#include <algorithm>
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

// Where the line that begins at `from` ends, its line end included: after LF, CR LF, or a CR that another
// byte follows (a CR last in the file may be the first half of CR LF; one followed by a NUL is a CR of a
// file written in UTF-16, which holds no lines of shot data); 0 while its end is not written.
qsizetype lineEndAfter(const char* data, qsizetype from, qsizetype size)
{
    const void* lf = std::memchr(data + from, '\n', size_t(size - from));
    const qsizetype until = lf ? static_cast<const char*>(lf) - data : size;
    for (qsizetype at = from; at < until;) {
        const void* cr = std::memchr(data + at, '\r', size_t(until - at));
        if (!cr)
            break;
        at = static_cast<const char*>(cr) - data + 1;
        if (at < until && data[at] != '\0')
            return at; // a CR alone ends its line
    }
    return lf ? until + 1 : 0;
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

// Of each line given, whether it holds a value in a field that tells shots apart for its code; a line no
// longer at hand, whether its code (given) tells, or without one whether any code does.
std::vector<bool> holdingATeller(const Look& look, const std::vector<std::optional<QByteArrayView>>& lines,
                                 const std::vector<QByteArray>& codes)
{
    std::vector<bool> told(lines.size(), false);
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lines[k]) {
            told[k] = look.tellsIn(*lines[k]);
        } else if (k < codes.size() && !codes[k].isEmpty()) {
            const Look::Code* c = look.code(codes[k]);
            told[k] = c && c->tells();
        } else {
            told[k] = std::any_of(look.codes().begin(), look.codes().end(), [](const Look::Code& c) { return c.tells(); });
        }
    }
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
    qsizetype from = 0;
    while (from < size) {
        const qsizetype end = lineEndAfter(data, from, size);
        if (end == 0)
            break;
        chain = chainAfter(chain, data + from, end - from);
        f.m_lines.push_back({from, end, qint64(chain)});
        from = end;
    }
    f.m_complete = from;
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

const Look& ShotFile::look(const ColumnMap& columns) const
{
    // The look goes through the file once for each column map, however often a tick asks; a look kept of
    // the lines before goes on from them.
    if (!m_look || m_look->columns() != columns) {
        m_look.emplace(columns);
        m_lookKept = 0;
    }
    if (m_look->walked() < m_lines.size())
        m_look->advance([this](size_t i) { return raw(i); }, m_lines.size());
    return *m_look;
}

void ShotFile::goOnFrom(Look look) const
{
    if (look.walked() <= m_lines.size()) {
        m_lookKept = look.walked();
        m_look = std::move(look);
    }
}

std::vector<bool> ShotFile::toldApart(const std::vector<std::optional<QByteArrayView>>& lines,
                                      const ColumnMap& columns, const std::vector<QByteArray>& codes) const
{
    if (lines.empty())
        return {};
    return holdingATeller(look(columns), lines, codes);
}

std::optional<QByteArrayView> ShotFile::unfinished() const
{
    if (m_complete >= m_bytes.size())
        return std::nullopt;
    QByteArrayView v(m_bytes.constData() + m_complete, m_bytes.size() - m_complete);
    if (v.endsWith('\r'))
        v.chop(1);
    return v;
}

QByteArrayView ShotFile::raw(size_t i) const
{
    const FileLine& l = m_lines[i];
    QByteArrayView v(m_bytes.constData() + l.place, l.end - l.place);
    if (v.endsWith('\n'))
        v.chop(1);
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
    if (asked.empty())
        return {};
    Look look(columns);
    look.advance([&](size_t i) { return QByteArrayView(lines[i]); }, lines.size());
    return holdingATeller(look, asked, {});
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

bool isShotNumber(QByteArrayView text)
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
