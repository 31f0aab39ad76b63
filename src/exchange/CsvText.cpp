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

QStringList readCsvFile(const QString& path, bool refuseUtf8)
{
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw CsvFileError(QStringLiteral("Le fichier %1 ne peut pas être lu: %2").arg(name, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw CsvFileError(QStringLiteral("Le fichier %1 ne peut pas être lu: %2").arg(name, f.errorString()));
    if (refuseUtf8 && looksLikeUtf8(bytes))
        throw CsvFileError(QStringLiteral("Le fichier %1 est codé en UTF-8. Veuillez l'enregistrer en ANSI (windows-1252).")
                               .arg(name));
    QString text = shell::fromWindows1252(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace exchange
