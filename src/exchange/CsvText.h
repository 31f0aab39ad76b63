#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// The ";"-separated CSV files of the federation and of the section values: text lines in
// windows-1252 ended by CR LF, fields without quoting, escaping or trimming, counted from 1.
namespace exchange {

// The fields of a line; a line without ";" is one field.
QStringList csvSplit(const QString& line);
// Field n (from 1); "" beyond the end of the line (and for n below 1).
QString csvField(const QStringList& fields, int n);

// One line from its fields, joined by ";". A ";" inside a value would move every later field, so
// it is written as ",". Line ends inside a value become blanks: a value never splits its line.
QString csvLine(const QStringList& fields);

// A header line of the imports: its first six characters are exactly "verein".
bool isCsvHeader(const QString& line);

// The filter by the characters of a society number: canton 3-4, region 6 (one character compared,
// so a region of two characters matches nothing), sector 8-9, section 11-13; an empty box lets
// every number pass. Exact comparison, case counts.
struct SocietyFilter {
    QString kanton{}, land{}, amt{}, sektion{};
    bool matches(const QString& text) const;
};

// A whole number read from file text: blanks around it allowed, "." the decimal mark, a fraction
// rounded a half to even, signed 32 bits. Empty when the text is no such number.
std::optional<qint32> csvWholeNumber(const QString& text);
// A date written "dd.mm.yyyy", taken strictly (two, two and four digits; 31.02.1980 is none).
std::optional<QDate> csvDate(const QString& text);

// A CSV file that cannot be taken as a whole.
class CsvFileError : public std::runtime_error {
public:
    explicit CsvFileError(const QString& detail);
    QString detail() const { return m_detail; }

private:
    QString m_detail;
};

// The lines of a CSV file in windows-1252 (CR LF, LF or CR end a line; the Ctrl+Z bytes ending the
// file are dropped, as endOfText tells). A file that is no such text is refused: one with a
// UTF-16 byte-order mark, and one holding a byte that no text line holds (a control character
// other than the tab, or a byte the code page leaves unassigned), named with its line. A file that
// begins with the UTF-8 byte-order mark, or that is valid UTF-8 holding multi-byte sequences, is
// read as UTF-8 (without its mark), or with refuseUtf8 refused: read as windows-1252 its umlauts
// would be wrong. Throws CsvFileError naming the file. `unended`, when given, tells whether the
// file ends inside its last line, without a line end after it.
QStringList readCsvFile(const QString& path, bool refuseUtf8, bool* unended = nullptr);

// Whether the bytes are UTF-8 text (a byte-order mark, or valid UTF-8 with multi-byte sequences).
bool looksLikeUtf8(const QByteArray& bytes);

// Where the text of a file ends. Older programs end a text file with the end-of-file byte Ctrl+Z,
// some with several, or with line ends after or between them: the first Ctrl+Z of such a tail ends
// the text, and what stands before it is the file's last line or line end. The size of the file
// when it ends in no Ctrl+Z; a Ctrl+Z with more text after it ends nothing.
qsizetype endOfText(QByteArrayView bytes);

} // namespace exchange
