#include "exchange/CsvText.h"

#include "app/Numbers.h"
#include "platform/shell/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace exchange {

QStringList csvSplit(const QString& line)
{
    return line.split(QLatin1Char(';'));
}

QString csvField(const QStringList& fields, int n)
{
    return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString();
}

QString csvLine(const QStringList& fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (QString f : fields) {
        f.replace(QLatin1Char(';'), QLatin1Char(','));
        f.replace(QLatin1Char('\r'), QLatin1Char(' '));
        f.replace(QLatin1Char('\n'), QLatin1Char(' '));
        out << f;
    }
    return out.join(QLatin1Char(';'));
}

bool isCsvHeader(const QString& line)
{
    return line.startsWith(QLatin1String("verein"));
}

bool SocietyFilter::matches(const QString& text) const
{
    // Mid(text, start, length) as the characters are counted from 1.
    auto part = [&text](int start, int length) { return text.mid(start - 1, length); };
    return (kanton.isEmpty() || part(3, 2) == kanton) && (land.isEmpty() || part(6, 1) == land)
        && (amt.isEmpty() || part(8, 2) == amt) && (sektion.isEmpty() || part(11, 3) == sektion);
}

std::optional<qint32> csvWholeNumber(const QString& text)
{
    try {
        return CLng(ParseNumber(text));
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

std::optional<QDate> csvDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d\\d)\\.(\\d\\d)\\.(\\d\\d\\d\\d)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

CsvFileError::CsvFileError(const QString& detail)
    : std::runtime_error(detail.toStdString())
    , m_detail(detail)
{
}

bool looksLikeUtf8(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    bool multiByte = false;
    for (char c : bytes)
        if (uchar(c) >= 0x80) {
            multiByte = true;
            break;
        }
    if (!multiByte)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8.decode(bytes));
    return !utf8.hasError();
}

namespace {

// Whether a byte stands for a character of a windows-1252 text line: no control character but the
// tab, and none of the five bytes the code page leaves unassigned.
bool isTextByte(uchar b)
{
    if (b < 0x20)
        return b == '\t' || b == '\r' || b == '\n';
    return b != 0x7f && b != 0x81 && b != 0x8d && b != 0x8f && b != 0x90 && b != 0x9d;
}

// The line (from 1) that holds the byte at `at`, counted as the lines are split: CR LF, LF or CR.
int lineAt(const QByteArray& bytes, qsizetype at)
{
    int line = 1;
    for (qsizetype i = 0; i < at; ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    return line;
}

} // namespace

QStringList readCsvFile(const QString& path, bool refuseUtf8)
{
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw CsvFileError(QStringLiteral("Le fichier %1 ne peut pas être lu: %2").arg(name, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw CsvFileError(QStringLiteral("Le fichier %1 ne peut pas être lu: %2").arg(name, f.errorString()));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        throw CsvFileError(QStringLiteral("Le fichier %1 est codé en UTF-16. Veuillez l'enregistrer en ANSI (windows-1252).")
                               .arg(name));
    if (refuseUtf8 && looksLikeUtf8(bytes))
        throw CsvFileError(QStringLiteral("Le fichier %1 est codé en UTF-8. Veuillez l'enregistrer en ANSI (windows-1252).")
                               .arg(name));
    // Older programs end a text file with Ctrl+Z; it is no part of the last line.
    const QByteArray body = bytes.endsWith('\x1a') ? bytes.chopped(1) : bytes;
    // A byte that no text holds (random bytes, a UTF-16 file without its mark, a run of NUL bytes)
    // would be read into names and numbers, or make every line miss the filter unseen.
    for (qsizetype i = 0; i < body.size(); ++i)
        if (!isTextByte(uchar(body[i])))
            throw CsvFileError(QStringLiteral("Fichier %1, ligne %2: l'octet %3 n'est pas un caractère de texte. Ce fichier "
                                              "n'est pas un fichier CSV.")
                                   .arg(name)
                                   .arg(lineAt(body, i))
                                   .arg(QStringLiteral("%1").arg(uchar(body[i]), 2, 16, QLatin1Char('0')).toUpper()));
    QString text = shell::fromWindows1252(body);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace exchange
