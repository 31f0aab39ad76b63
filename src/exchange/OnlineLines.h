#pragma once

#include "exchange/OnlineImport.h"
#include "exchange/OnlineLook.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Value;
}

// The scoring system's shot-data file as the online interface reads it: its complete lines, each with
// the evidence that tells it from every other line (its place in the file, its fingerprint, and a
// chain over the bytes of every line up to it, which changes when anything before it changes).
namespace online {

// The fingerprint of a line's text (64-bit FNV-1a, without its line end): the same on every station
// and run; stored with every shot and kept line.
qint64 lineFingerprint(QByteArrayView text);

struct FileLine {
    qint64 place = 0; // byte offset of its first byte
    qint64 end = 0;   // byte offset after its line end
    qint64 chain = 0; // over the bytes of every line up to and with it
};

class ShotFile {
public:
    // Reads the whole file; only a line with its line end counts (LF, CR LF, or a CR another byte follows;
    // one still being written is read on a later tick). Throws shell::FileError when the file cannot be
    // read.
    static ShotFile read(const QString& path);
    // The lines of bytes already in memory (a test, or a file read once for several questions).
    static ShotFile of(QByteArray bytes, const QString& path = {});

    const QString& path() const { return m_path; }
    const std::vector<FileLine>& lines() const { return m_lines; }
    size_t size() const { return m_lines.size(); }
    // The line that begins at a byte offset.
    std::optional<size_t> lineAt(qint64 place) const;
    // The line a shot or kept line was read from, where this file still holds it at its place with
    // everything before it unchanged: its place and chain as stored.
    std::optional<size_t> holding(const db::Value& place, const db::Value& chain) const;
    // The line that begins where `length` bytes end (size() after the last complete line), where that is
    // the end of a line.
    std::optional<size_t> boundaryAt(qint64 length) const;
    // Whether the file begins with the lines read of it before: `length` bytes whose lines chain to `chain`.
    bool beginsWith(qint64 length, qint64 chain) const;
    // The chain over the lines before line i (i may be size()).
    qint64 chainBefore(size_t i) const;
    // The lineFingerprint of line i, worked out when first asked for.
    qint64 print(size_t i) const;
    // Of each of the lines given (in their order in the file), the first line before it with the same
    // bytes, where there is one: the scoring system sent that line again, where toldApart says so.
    std::vector<std::optional<size_t>> sentBefore(const std::vector<size_t>& lines) const;
    // Of each line given (its bytes; none: a line the file no longer holds), whether a shot sent again can
    // be told in it from a second shot of equal value: whether it holds a value in a field that tells shots
    // apart for its passage code, judged from that code's lines in this file alone (see Look). A line no
    // longer at hand is told where this file's fields tell for its code (`codes`, by index) or, without
    // one, for any code: a scoring system writes its files alike.
    std::vector<bool> toldApart(const std::vector<std::optional<QByteArrayView>>& lines, const ColumnMap& columns,
                                const std::vector<QByteArray>& codes = {}) const;
    // The look over every line of the file, with a column map.
    const Look& look(const ColumnMap& columns) const;
    // A look kept of the lines the file begins with: the look goes on from it over the lines after them.
    void goOnFrom(Look look) const;
    // The lines the look given to goOnFrom had walked; 0 for a look walked from the first line.
    size_t lookKept() const { return m_lookKept; }
    // The last line while its line end is not written yet, without its CR.
    std::optional<QByteArrayView> unfinished() const;
    QByteArrayView raw(size_t i) const; // without its line end
    QString text(size_t i) const;       // windows-1252 decoded
    QByteArrayView bytesBefore(qint64 place) const;

private:
    QString m_path;
    QByteArray m_bytes;
    std::vector<FileLine> m_lines;
    mutable std::vector<qint64> m_prints;
    mutable std::vector<bool> m_printed;
    qsizetype m_complete = 0; // the bytes of the complete lines
    mutable std::optional<Look> m_look;
    mutable size_t m_lookKept = 0;
};

// ShotFile::toldApart over the lines kept of a file no longer at hand, in their order there.
std::vector<bool> toldApart(const std::vector<QByteArray>& lines,
                            const std::vector<std::optional<QByteArrayView>>& asked, const ColumnMap& columns);

// A start number as the parameter database keeps it, a number: "01001" and "1001.0" read 1001. Text
// that is no number stays as it is.
QString startNumber(const QString& text);

// A shot-data value as it may go into the database: digits with "." as the decimal point.
bool isShotNumber(QStringView text);
bool isShotNumber(QByteArrayView text);
// The n-th field of a line (a missing one reads ";").
QString shotField(const QString& line, int n);

// A line as the reading takes it: dropped (a sighting shot, a record to ignore, an illegal shot), no
// shot data, or a shot of a start number and passage code.
struct LineShot {
    enum Kind { Dropped, NoShotData, Shot } kind = Dropped;
    QString startnr; // as startNumber reads it
    QString practice;
    double primary = 0;
    double secondary = 0;
};
LineShot readShotLine(const QString& line, const ColumnMap& columns);

} // namespace online
