/*
 * Makes altered copies of an installed font in memory and adds them to the application's fonts for
 * as long as an object stands. A constructor reads the file with fontFile, has the bytes patched
 * in place by renamed or withFoundry, which find their place through table, and hands the result
 * to QFontDatabase. Each accepted copy leaves its id in m_ids, from which the destructor removes
 * it. The first failure puts its reason in m_error and ends the constructor; copies added before
 * it stay until the destructor runs.
 */
#include "support/FontFoundries.h"

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QtEndian>

#include <utility>
#include <vector>

namespace testenv {

namespace {

constexpr char kSource[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The table of `tag` in a TrueType file: its offset and length, or {0, 0}.
std::pair<qsizetype, qsizetype> table(const QByteArray& font, const char* tag)
{
    if (font.size() < 12)
        return {0, 0};
    // The file starts with a 12-byte header, the table count at byte 4, then one 16-byte record a
    // table: tag, checksum, offset, length, all big-endian. The second record (i = 1) thus starts
    // at byte 28, with its offset at 36 and its length at 40.
    const int count = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 12 + 16 * qsizetype(i);
        if (entry + 16 > font.size())
            break;
        if (font.mid(entry, 4) == tag) {
            const qsizetype offset = qFromBigEndian<quint32>(font.constData() + entry + 8);
            const qsizetype length = qFromBigEndian<quint32>(font.constData() + entry + 12);
            // A table said to run past the end of the file is passed over, so callers can use the
            // returned range without checking it again.
            if (offset + length <= font.size())
                return {offset, length};
        }
    }
    return {0, 0};
}

// The font with texts of its name table replaced, each by one as long, in both encodings the
// table holds, so no offset moves; the readers do not check the tables' checksums.
QByteArray renamed(QByteArray font, const std::vector<std::pair<QString, QString>>& texts)
{
    const auto [name, nameLength] = table(font, "name");
    // No name table gives an empty array, which does not load as a font; the constructors then
    // report the copy as refused.
    if (nameLength == 0)
        return {};
    QByteArray names = font.mid(name, nameLength);
    for (const auto& [from, to] : texts) {
        // A longer or shorter text would resize the table and shift everything after it. "DejaVu
        // Sans" and "Vantrel Fix" both have 11 characters.
        Q_ASSERT(from.size() == to.size());
        names.replace(from.toLatin1(), to.toLatin1());
        QByteArray from16(from.size() * 2, '\0'), to16(to.size() * 2, '\0');
        // The second pass looks for the same text as big-endian UTF-16, two bytes a character: "D"
        // is 00 44.
        qToBigEndian<quint16>(from.utf16(), from.size(), from16.data());
        qToBigEndian<quint16>(to.utf16(), to.size(), to16.data());
        names.replace(from16, to16);
    }
    font.replace(name, nameLength, names);
    return font;
}

// The font with its family renamed and its vendor set.
QByteArray withFoundry(QByteArray font, const QByteArray& vendor)
{
    const auto [os2, os2Length] = table(font, "OS/2");
    // The vendor takes bytes 58 to 61 of the OS/2 table, so the table needs at least 62 bytes.
    if (os2Length < 62)
        return {};
    font.replace(os2 + 58, 4, vendor);
    return renamed(font, {{QStringLiteral("DejaVu Sans"), FamilyOfTwoFoundries::family()}});
}

QByteArray fontFile(const char* path, QString& error)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read ") + file.fileName() + QStringLiteral(" (fonts-dejavu-core)");
        return {};
    }
    return file.readAll();
}

} // namespace

FamilyOfTwoFoundries::FamilyOfTwoFoundries()
{
    // Checks at compile time what renamed asserts only in debug builds. The literal repeats
    // family(), so the two must change together.
    static_assert(sizeof("DejaVu Sans") == sizeof("Vantrel Fix"));
    const QByteArray source = fontFile(kSource, m_error);
    if (!m_error.isEmpty())
        return;
    for (const char* vendor : {"VTRA", "VTRB"}) {
        const int id = QFontDatabase::addApplicationFontFromData(withFoundry(source, QByteArray(vendor)));
        if (id < 0) {
            m_error = QStringLiteral("the copy of vendor ") + QString::fromLatin1(vendor) + QStringLiteral(" was refused");
            return;
        }
        m_ids.push_back(id);
    }
}

FamilyOfTwoFoundries::~FamilyOfTwoFoundries()
{
    for (const int id : m_ids)
        QFontDatabase::removeApplicationFont(id);
}


FamiliesOfOddStyles::FamiliesOfOddStyles()
{
    QString error;
    const QByteArray upright = fontFile(kSource, error);
    // Both reads share one error text, which fontFile never clears: a single check afterwards
    // catches a failure of either.
    const QByteArray oblique = fontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf", error);
    if (!error.isEmpty()) {
        m_error = error;
        return;
    }
    // The names occur with and without the space, so both forms are replaced: "DejaVuSans" becomes
    // "VantrelIta", again ten characters for ten.
    const auto as = [](const QString& family) {
        return std::vector<std::pair<QString, QString>>{{QStringLiteral("DejaVu Sans"), family},
                                                        {QStringLiteral("DejaVuSans"), QString(family).remove(QLatin1Char(' '))}};
    };
    auto roma = as(uprightLast());
    // The style name is replaced wherever it stands in the name table, four letters for four.
    roma.emplace_back(QStringLiteral("Book"), QStringLiteral("Roma"));
    // The order added is the order the font lists give the styles in.
    const QByteArray fonts[] = {renamed(oblique, as(slantedOnly())), renamed(oblique, as(uprightLast())),
                                renamed(upright, roma)};
    for (const QByteArray& font : fonts) {
        const int id = QFontDatabase::addApplicationFontFromData(font);
        if (id < 0) {
            m_error = QStringLiteral("a renamed copy of DejaVu Sans was refused");
            return;
        }
        m_ids.push_back(id);
    }
}

FamiliesOfOddStyles::~FamiliesOfOddStyles()
{
    for (const int id : m_ids)
        QFontDatabase::removeApplicationFont(id);
}

} // namespace testenv
