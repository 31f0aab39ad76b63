#include "platform/shell/TextFile.h"

#include <QFile>
#include <QSaveFile>

namespace shell {

namespace {

// 0x80-0x9F of windows-1252; 0 where the byte is unassigned (it then maps to U+0080 + n).
const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char16_t decodeByte(unsigned char b)
{
    if (b < 0x80 || b >= 0xA0)
        return char16_t(b);
    const char16_t c = kHigh[b - 0x80];
    return c ? c : char16_t(b);
}

// The byte for a code point, or -1.
int encodeChar(char32_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return int(ch);
    for (int i = 0; i < 32; ++i) {
        const char16_t c = kHigh[i];
        if ((c && c == ch) || (!c && ch == char32_t(0x80 + i)))
            return 0x80 + i;
    }
    return -1;
}

QString normalizedLineEnds(const QString& text)
{
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return s;
}

} // namespace

bool inWindows1252(char32_t ch)
{
    return encodeChar(ch) >= 0;
}

QByteArray toWindows1252(const QString& text, Unmappable mode)
{
    QByteArray out;
    out.reserve(text.size());
    for (char32_t ch : text.toUcs4()) {
        const int b = encodeChar(ch);
        if (b >= 0)
            out.append(char(b));
        else if (mode == Unmappable::CharRef)
            out.append("&#" + QByteArray::number(uint(ch)) + ';');
        else
            out.append('?');
    }
    return out;
}

QString fromWindows1252(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(decodeByte(static_cast<unsigned char>(bytes[i])));
    return out;
}

FileError::FileError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

void writeTextFile(const QString& path, const QString& text, Encoding encoding, Unmappable mode)
{
    const QString body = normalizedLineEnds(text);
    const QByteArray bytes = encoding == Encoding::Utf8 ? body.toUtf8() : toWindows1252(body, mode);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Le fichier « %1 » ne peut pas être écrit: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw FileError(QStringLiteral("Le fichier « %1 » ne peut pas être écrit: %2").arg(path, file.errorString()));
}

void writeLines(const QString& path, const QStringList& lines, Encoding encoding, Unmappable mode)
{
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1String("\r\n");
    writeTextFile(path, text, encoding, mode);
}

QString readTextFile(const QString& path, Encoding encoding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Le fichier « %1 » ne peut pas être lu: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Le fichier « %1 » ne peut pas être lu: %2").arg(path, file.errorString()));
    return encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
}

QStringList readLines(const QString& path, Encoding encoding)
{
    QString text = readTextFile(path, encoding);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace shell
