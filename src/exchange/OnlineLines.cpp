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

// The n-th field of a line, empty where the line has fewer: found by walking its separators, so that a
// field number far beyond the line's fields costs no more than the line.
QByteArrayView fieldNumberedIn(QByteArrayView line, int n)
{
    if (n < 1)
        return {};
    const char* const data = line.data();
    qsizetype from = 0;
    int k = 1;
    for (qsizetype i = 0; i < line.size(); ++i)
        if (data[i] == ';') {
            if (k == n)
                return QByteArrayView(data + from, i - from);
            ++k;
            from = i + 1;
        }
    return k == n ? QByteArrayView(data + from, line.size() - from) : QByteArrayView();
}

// The fields of a line wanted (their numbers, ascending), each where it stands; a line is walked only as
// far as the last of them.
class WantedFields {
public:
    void want(std::vector<int> numbers)
    {
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        numbers.erase(numbers.begin(), std::lower_bound(numbers.begin(), numbers.end(), 1));
        m_numbers = std::move(numbers);
        m_fields.assign(m_numbers.size(), {});
    }
    void walk(QByteArrayView line)
    {
        const char* const data = line.data();
        size_t j = 0;
        qsizetype from = 0;
        int n = 1;
        for (qsizetype i = 0; j < m_numbers.size(); ++i) {
            if (i < line.size() && data[i] != ';')
                continue;
            if (m_numbers[j] == n)
                m_fields[j++] = QByteArrayView(data + from, i - from);
            if (i == line.size())
                break;
            ++n;
            from = i + 1;
        }
        for (; j < m_numbers.size(); ++j)
            m_fields[j] = {};
    }
    // Where field n stands among those wanted (size(): none of them).
    size_t position(int n) const
    {
        const auto it = std::lower_bound(m_numbers.begin(), m_numbers.end(), n);
        return it != m_numbers.end() && *it == n ? size_t(it - m_numbers.begin()) : m_numbers.size();
    }
    // The field at a position (none: empty).
    QByteArrayView at(size_t position) const { return position < m_fields.size() ? m_fields[position] : QByteArrayView(); }

private:
    std::vector<int> m_numbers;
    std::vector<QByteArrayView> m_fields;
};

// A field beyond the seven read tells shots apart for a passage code while it is equal in at most one
// pair of successive shots of a start number in that code in fifty (so in none of the first 49): a
// stray coincidence of the shot's time (a batch stamp, a clock step, two shots in one second) does not
// silence it, while a lane, a series number, the time to the minute or a constant are equal in far more.
constexpr int kPairsPerEqual = 50;

bool stillTells(int equal, int pairs)
{
    return equal * kPairsPerEqual <= pairs;
}

// The fields beyond the seven read that tell shots apart in `count` lines of a file, each given by
// `lineAt` (see ShotFile::toldApart), by passage code, each code judged from its own lines alone: a
// field is a candidate where it differs in the code's first pair, and tells where it differs in two
// pairs at least. Once its equal pairs pass one in fifty, it tells nothing for that code: a field removed
// is removed for good, whatever pairs follow, and a code left without one is passed over.
template <typename LineAt>
TellersByCode tellersIn(LineAt lineAt, size_t count, const ColumnMap& c)
{
    const std::array<int, 7> read{c.startnr, c.primary, c.matchshot, c.secondary, c.practice, c.insdel, c.logtype};
    // What is known of each code: its pairs, and of each field still a candidate the pairs it was equal in.
    struct Look {
        QByteArray code;
        bool begun = false; // its first pair read
        int pairs = 0;
        std::vector<int> fields = {};
        std::vector<int> equal = {};
    };
    std::vector<Look> looks;
    std::unordered_map<quint64, size_t> lookOf;
    WantedFields f;
    // Where the seven read stand among the fields wanted.
    std::array<size_t, 7> r{};
    const auto want = [&] {
        std::vector<int> wanted(read.begin(), read.end());
        for (const Look& l : looks)
            wanted.insert(wanted.end(), l.fields.begin(), l.fields.end());
        f.want(std::move(wanted));
        for (size_t k = 0; k < read.size(); ++k)
            r[k] = f.position(read[k]);
    };
    want();
    // Of each start number and code (by 64 bits of hashes of both), its last shot: its line and a hash of
    // each of its code's first candidates, so that a pair goes back to a line read long before only
    // where such a field may be equal.
    constexpr size_t kHeld = 4;
    struct Last {
        size_t line = 0;
        std::array<std::pair<int, quint64>, kHeld> fields{};
    };
    std::unordered_map<quint64, Last> last;
    for (size_t i = 0; i < count; ++i) {
        const QByteArrayView line = lineAt(i);
        f.walk(line);
        // A shot as readShotLine reads one (the seven in the order of `read`).
        if (f.at(r[2]) == "0" || f.at(r[5]) == "2" || f.at(r[6]) == "12" || !digitsWithPoint(f.at(r[0]))
            || !digitsWithPoint(f.at(r[1])) || !digitsWithPoint(f.at(r[3])) || !digitsWithPoint(f.at(r[4])))
            continue;
        const quint64 code = contentHash(f.at(r[4]));
        const auto [known, newCode] = lookOf.try_emplace(code, looks.size());
        if (newCode)
            looks.push_back({f.at(r[4]).toByteArray()});
        Look& look = looks[known->second];
        if (look.begun && look.fields.empty())
            continue;
        const auto [at, fresh] = last.try_emplace((contentHash(f.at(r[0])) * kMix) ^ code);
        Last& previous = at->second;
        if (!fresh) {
            const QByteArrayView before = lineAt(previous.line);
            bool changed = false;
            if (!look.begun) {
                // The same bytes may be that shot sent again: no pair.
                if (before != line) {
                    const LineFields a = fieldsOf(line);
                    const LineFields b = fieldsOf(before);
                    for (int n = 1; n <= std::max(a.size(), b.size()); ++n)
                        if (std::find(read.begin(), read.end(), n) == read.end()
                            && fieldNumbered(a, n) != fieldNumbered(b, n))
                            look.fields.push_back(n);
                    look.equal.assign(look.fields.size(), 0);
                    look.begun = true;
                    look.pairs = 1;
                    changed = !look.fields.empty();
                }
            } else {
                // The candidates that may be equal; none but in a line of the same bytes, which is no pair.
                std::vector<size_t> equal;
                for (size_t k = 0; k < look.fields.size(); ++k) {
                    const int n = look.fields[k];
                    const QByteArrayView value = f.at(f.position(n));
                    if (k < kHeld && previous.fields[k].first == n && previous.fields[k].second != contentHash(value))
                        continue;
                    if (value == fieldNumberedIn(before, n))
                        equal.push_back(k);
                }
                if (equal.empty() || before != line) {
                    ++look.pairs;
                    for (const size_t k : equal)
                        ++look.equal[k];
                    for (size_t k = look.fields.size(); k-- > 0;)
                        if (!stillTells(look.equal[k], look.pairs)) {
                            look.fields.erase(look.fields.begin() + std::ptrdiff_t(k));
                            look.equal.erase(look.equal.begin() + std::ptrdiff_t(k));
                            changed = true;
                        }
                }
            }
            if (changed) {
                want();
                f.walk(line);
            }
        }
        previous = {i, {}};
        for (size_t k = 0; k < std::min(kHeld, look.fields.size()); ++k)
            previous.fields[k] = {look.fields[k], contentHash(f.at(f.position(look.fields[k])))};
    }
    TellersByCode out;
    for (const Look& look : looks) {
        std::vector<int> tellers;
        for (size_t k = 0; k < look.fields.size(); ++k)
            if (look.pairs - look.equal[k] >= 2)
                tellers.push_back(look.fields[k]);
        if (!tellers.empty())
            out.emplace_back(look.code, std::move(tellers));
    }
    return out;
}

// The fields that tell shots apart for a code, none where nothing tells. A code kept with a shot is
// stored as its number ("2" of a line that writes "02"): the same code.
const std::vector<int>* tellersOf(const TellersByCode& tellers, QByteArrayView code)
{
    bool whole = false;
    const qlonglong number = code.toByteArray().toLongLong(&whole);
    for (const auto& [c, fields] : tellers) {
        bool written = false;
        if (c == code || (whole && c.toLongLong(&written) == number && written))
            return &fields;
    }
    return nullptr;
}

// Of each line given, whether it holds a value in one of the fields that tell shots apart for its code;
// a line no longer at hand, whether there is such a field for its code (given), or for any code.
std::vector<bool> holdingATeller(const TellersByCode& tellers, const std::vector<std::optional<QByteArrayView>>& lines,
                                 const ColumnMap& columns, const std::vector<QByteArray>& codes)
{
    std::vector<bool> told(lines.size(), false);
    for (size_t k = 0; k < lines.size(); ++k) {
        if (!lines[k]) {
            told[k] = k < codes.size() && !codes[k].isEmpty() ? tellersOf(tellers, codes[k]) != nullptr : !tellers.empty();
            continue;
        }
        const std::vector<int>* fields = tellersOf(tellers, fieldNumberedIn(*lines[k], columns.practice));
        told[k] = fields && std::any_of(fields->begin(), fields->end(),
                                        [&](int n) { return !fieldNumberedIn(*lines[k], n).isEmpty(); });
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
                                      const ColumnMap& columns, const std::vector<QByteArray>& codes) const
{
    if (lines.empty())
        return {};
    // The look goes through the file once for each column map, however often a tick asks.
    if (!m_tellers || m_tellersOf != columns) {
        m_tellers = tellersIn([this](size_t i) { return raw(i); }, m_lines.size(), columns);
        m_tellersOf = columns;
    }
    return holdingATeller(*m_tellers, lines, columns, codes);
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
    if (asked.empty())
        return {};
    return holdingATeller(tellersIn([&](size_t i) { return QByteArrayView(lines[i]); }, lines.size(), columns), asked,
                          columns, {});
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
