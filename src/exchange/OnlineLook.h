#pragma once

#include "exchange/OnlineImport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// The look for what tells a line the scoring system sent again from a second shot of the same value, in
// the lines of one shot-data file: for each passage code, the fields beyond the seven the column map reads,
// taken together, over the pairs of successive shots of one start number in that code whose lines are not
// the same bytes. Those fields tell while they differ in two pairs at least and are all equal in at most
// one pair in fifty of the pairs read so far (the shot's time to the second, x and y to the millimetre,
// a running shot number, each through a stray coincidence); where they are all equal in more (a lane, a
// series number, the time to the minute, a constant, a field begun later, a passage shot rapidly, or a
// mix of them), they tell nothing for that code, and equal lines are each a shot. Judged on the pairs read
// so far: a code whose coincidences fell among its first pairs tells again once its pairs bring them
// within one in fifty.
namespace online {

class Look {
public:
    // What is known of a code: its pairs, those whose fields beyond the seven were all equal, and the
    // fields beyond the seven that differed in a pair.
    struct Code {
        QByteArray code; // as the lines write it
        qint64 pairs = 0;
        qint64 equal = 0;
        std::vector<int> varying = {}; // ascending
        bool tells() const;
    };
    // The line of a start number's last shot of a code.
    struct Last {
        QByteArray startnr;
        QByteArray code;
        size_t line = 0;
    };
    using LineAt = std::function<QByteArrayView(size_t)>;

    explicit Look(const ColumnMap& columns = {});
    const ColumnMap& columns() const { return m_columns; }
    // Goes on over the lines after those walked, up to line `count`.
    void advance(const LineAt& lineAt, size_t count);
    size_t walked() const { return m_walked; }
    const std::vector<Code>& codes() const { return m_codes; }
    // A code as the lines write it, or as a kept shot stores it, a number ("2" of a line that writes "02").
    const Code* code(QByteArrayView code) const;
    // Whether a line holds a value in a field that tells shots apart for its code.
    bool tellsIn(QByteArrayView line) const;

    // A look kept: its codes, the lines it walked, and the last shots that the lines after them go on from.
    void restore(std::vector<Code> codes, size_t walked, const std::vector<Last>& lasts);
    bool restored() const { return m_restored; }
    // The last shots of the start numbers and codes whose shots were walked since the look was restored
    // (all, for a look walked from the first line).
    std::vector<Last> lastsChanged(const LineAt& lineAt) const;
    // The start numbers and codes of the shots among lines [from, count), each once.
    static std::vector<std::pair<QByteArray, QByteArray>> shotsIn(const LineAt& lineAt, size_t from, size_t count,
                                                                  const ColumnMap& columns);

private:
    struct LastShot {
        size_t line = 0;
        bool changed = false;
    };
    Code& codeOf(QByteArrayView code);

    ColumnMap m_columns;
    size_t m_walked = 0;
    bool m_restored = false;
    std::vector<Code> m_codes;
    std::unordered_map<quint64, size_t> m_codeIndex;
    std::unordered_map<quint64, LastShot> m_last;
};

// The fields of a line that the column map reads, as the reading takes a shot.
struct ShotFields {
    QByteArrayView startnr;
    QByteArrayView code;
};
// The start number and code of a line that holds a shot (not a sighting shot, a record to ignore or an
// illegal shot; each of the four values a number); none for any other line.
std::optional<ShotFields> shotFieldsOf(QByteArrayView line, const ColumnMap& columns);

} // namespace online
