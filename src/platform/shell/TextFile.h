#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Text files in the fixed formats of the system: windows-1252 with CR LF, written as a whole.
namespace shell {

// What becomes of a character that windows-1252 cannot hold.
enum class Unmappable {
    QuestionMark, // "?" (fixed-width records: one character stays one byte)
    CharRef,      // "&#N;" with N the code point (HTML)
};

enum class Encoding { Windows1252, Utf8 };

// Our own windows-1252 codec: Latin-1 plus the table for 0x80-0x9F. The five bytes the code page
// leaves unassigned (0x81 0x8D 0x8F 0x90 0x9D) stand for the control characters of the same number.
QByteArray toWindows1252(const QString& text, Unmappable mode);
QString fromWindows1252(const QByteArray& bytes);
// True when windows-1252 holds the character (a code point).
bool inWindows1252(char32_t ch);

// A file that could not be read or written; the message says which and why.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Writes the text as the whole file: through a temporary name that is renamed at the end, so a
// failure leaves the old file as it was. Line ends ("\n", "\r\n" or "\r") become CR LF. Throws
// FileError.
void writeTextFile(const QString& path, const QString& text, Encoding encoding = Encoding::Windows1252,
                   Unmappable mode = Unmappable::QuestionMark);
// The bytes as the whole file, through a temporary name as writeTextFile. Throws FileError.
void writeFileBytes(const QString& path, const QByteArray& bytes);
// Each line followed by CR LF.
void writeLines(const QString& path, const QStringList& lines, Encoding encoding = Encoding::Windows1252,
                Unmappable mode = Unmappable::QuestionMark);
// Reads the whole file in the stated encoding; line ends stay as they are. Throws FileError.
QString readTextFile(const QString& path, Encoding encoding);
// The file's lines (CR LF, LF or CR end a line; a last line end adds no empty line).
QStringList readLines(const QString& path, Encoding encoding);

} // namespace shell
