#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Plain text in RTF files: the rich-text box of the press dialog keeps one font and no styles, so
// what it saves and loads is text with its line breaks.
namespace shell {

// The RTF of the text in Courier New 8.5 pt (RTF sizes are in half points: 8.25 pt has no exact
// form). Every line end (CR LF, LF or CR) becomes a paragraph end; "\", "{" and "}" are escaped;
// a character of windows-1252 above 127 is written as \'xx, any other as \uN?.
QByteArray plainTextToRtf(const QString& text);

// The text of an RTF document, each paragraph or line break as CR LF. Font, colour and style
// tables, document information, pictures and \* destinations are skipped, unknown control words
// ignored, \'xx read as windows-1252 and \uN as the character. Damaged input never fails: a
// document cut short gives its text up to the cut. Nothing when the bytes do not begin as RTF.
std::optional<QString> rtfToPlainText(const QByteArray& rtf);

// Writes the text as an RTF file through a temporary name, so a failure leaves the old file as it
// was. Throws FileError.
void writeRtfFile(const QString& path, const QString& text);

// What reading an RTF file gave.
struct RtfRead {
    bool ok = false;      // the file was read and holds RTF
    QString text;         // its text when ok
    QString failure;      // the French message otherwise
};
RtfRead readRtfFile(const QString& path);

} // namespace shell
