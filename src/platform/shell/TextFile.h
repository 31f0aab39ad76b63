#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

class QIODevice;
#include <functional>
#include <stdexcept>
#include <string>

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
// The same encoding appended to out, for writers that build their lines as bytes.
void appendWindows1252(std::string& out, QStringView text, Unmappable mode);
// From UTF-8 (text as the database holds it) straight to windows-1252, appended to out; a character
// outside the basic plane is one character ("?" or one reference). False, with out as it was, for
// bytes that are not well-formed UTF-8 or hold a byte order mark: the caller then takes the long way
// through QString::fromUtf8, which has its own rules for those.
bool appendWindows1252FromUtf8(std::string& out, QByteArrayView utf8, Unmappable mode);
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
// Lines encoded as they are added, each followed by CR LF (line ends inside a line become CR LF).
// Kept in memory, or, with a target, passed on to it in pieces so that a large file never stands
// in memory as a whole.
class EncodedLines {
public:
    explicit EncodedLines(QIODevice* target = nullptr, Encoding encoding = Encoding::Windows1252,
                          Unmappable mode = Unmappable::QuestionMark)
        : m_target(target)
        , m_encoding(encoding)
        , m_mode(mode)
    {
        // Room for a piece and the line that fills it: the buffer is then reused, never regrown.
        if (m_target)
            m_bytes.reserve(kPiece + kPiece / 4);
    }
    void add(const QString& line);
    EncodedLines& operator<<(const QString& line)
    {
        add(line);
        return *this;
    }
    EncodedLines& operator<<(const QStringList& lines);
    // One line already encoded in windows-1252, as the line writers of fixed-width records make it;
    // line ends inside it become CR LF as in add. Lines in UTF-8 take it decoded.
    void addEncoded(QByteArrayView line);
    // The bytes not yet passed on (all of them without a target).
    QByteArray bytes() const { return QByteArray(m_bytes.data(), qsizetype(m_bytes.size())); }
    qsizetype count() const { return m_count; }
    // Passes the rest on to the target; false when any write to it failed.
    bool finish();

private:
    void pass();
    // What is passed on to the target at a time.
    static constexpr size_t kPiece = 256 * 1024;

    QIODevice* m_target;
    Encoding m_encoding;
    Unmappable m_mode;
    std::string m_bytes;
    qsizetype m_count = 0;
    bool m_failed = false;
};
// Writes the file through a temporary name as writeFileBytes, handing fill the lines to add as
// they are made. When fill returns false the temporary copy is dropped and the file stays as it
// was; returns whether the file was written. Throws FileError.
bool writeLinesAsMade(const QString& path, const std::function<bool(EncodedLines&)>& fill,
                      Encoding encoding = Encoding::Windows1252, Unmappable mode = Unmappable::QuestionMark);
// Each line followed by CR LF.
void writeLines(const QString& path, const QStringList& lines, Encoding encoding = Encoding::Windows1252,
                Unmappable mode = Unmappable::QuestionMark);
// The whole file's bytes. Throws FileError.
QByteArray readFileBytes(const QString& path);
// Reads the whole file in the stated encoding; line ends stay as they are. Throws FileError.
QString readTextFile(const QString& path, Encoding encoding);
// The file's lines (CR LF, LF or CR end a line; a last line end adds no empty line).
QStringList readLines(const QString& path, Encoding encoding);

} // namespace shell
