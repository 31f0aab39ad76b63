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

qsizetype endOfText(QByteArrayView bytes)
{
    qsizetype end = bytes.size();
    for (qsizetype i = bytes.size(); i > 0; --i) {
        const char c = bytes[i - 1];
        if (c == '\x1a')
            end = i - 1;
        else if (c != '\r' && c != '\n')
            break;
    }
    return end;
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

// The offset of the first byte that begins no well-formed UTF-8 sequence (a stray continuation
// byte, a cut, overlong or surrogate sequence, a code point beyond U+10FFFF); -1 when there is none.
qsizetype firstInvalidUtf8(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0, least = 0;
        if ((b & 0xE0) == 0xC0)
            length = 2, cp = b & 0x1F, least = 0x80;
        else if ((b & 0xF0) == 0xE0)
            length = 3, cp = b & 0x0F, least = 0x800;
        else if ((b & 0xF8) == 0xF0)
            length = 4, cp = b & 0x07, least = 0x10000;
        else
            return i;
        if (i + length > n)
            return i;
        for (int k = 1; k < length; ++k) {
            const uchar c = uchar(bytes[i + k]);
            if ((c & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

// The offset of the first byte that no text line holds, or -1: in a UTF-8 file a control byte or a
// byte outside a well-formed sequence, otherwise any byte isTextByte refuses.
qsizetype firstNonTextByte(const QByteArray& body, bool utf8)
{
    const qsizetype invalid = utf8 ? firstInvalidUtf8(body) : -1;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const uchar b = uchar(body[i]);
        if (i == invalid || ((!utf8 || b < 0x80) && !isTextByte(b)))
            return i;
    }
    return -1;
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

QStringList readCsvFile(const QString& path, bool refuseUtf8, bool* unended)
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
    const bool utf8 = looksLikeUtf8(bytes);
    if (refuseUtf8 && utf8)
        throw CsvFileError(QStringLiteral("Le fichier %1 est codé en UTF-8. Veuillez l'enregistrer en ANSI (windows-1252).")
                               .arg(name));
    // The byte-order mark is no part of the first field.
    QByteArray body = utf8 && bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // The end-of-file bytes are no part of the last line.
    body.truncate(endOfText(body));
    // A byte that no text holds (random bytes, a UTF-16 file without its mark, a run of NUL bytes)
    // would be read into names and numbers, or make every line miss the filter unseen.
    if (const qsizetype i = firstNonTextByte(body, utf8); i >= 0)
        throw CsvFileError(QStringLiteral("Fichier %1, ligne %2: l'octet %3 n'est pas un caractère de texte. Ce fichier "
                                          "n'est pas un fichier CSV.")
                               .arg(name)
                               .arg(lineAt(body, i))
                               .arg(QStringLiteral("%1").arg(uchar(body[i]), 2, 16, QLatin1Char('0')).toUpper()));
    if (unended)
        *unended = !body.isEmpty() && !body.endsWith('\n') && !body.endsWith('\r');
    QString text = utf8 ? QString::fromUtf8(body) : shell::fromWindows1252(body);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace exchange
