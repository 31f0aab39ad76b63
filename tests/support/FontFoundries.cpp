#include "support/FontFoundries.h"

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QtEndian>

namespace testenv {

namespace {

constexpr char kSource[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The table of `tag` in a TrueType file: its offset and length, or {0, 0}.
std::pair<qsizetype, qsizetype> table(const QByteArray& font, const char* tag)
{
    if (font.size() < 12)
        return {0, 0};
    const int count = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 12 + 16 * qsizetype(i);
        if (entry + 16 > font.size())
            break;
        if (font.mid(entry, 4) == tag) {
            const qsizetype offset = qFromBigEndian<quint32>(font.constData() + entry + 8);
            const qsizetype length = qFromBigEndian<quint32>(font.constData() + entry + 12);
            if (offset + length <= font.size())
                return {offset, length};
        }
    }
    return {0, 0};
}

// The font with its family renamed and its vendor set. The new name is as long as the old one, in
// both encodings the name table holds, so no offset moves; the readers do not check the tables'
// checksums.
QByteArray withFoundry(QByteArray font, const QByteArray& vendor)
{
    const auto [os2, os2Length] = table(font, "OS/2");
    const auto [name, nameLength] = table(font, "name");
    if (os2Length < 62 || nameLength == 0)
        return {};
    font.replace(os2 + 58, 4, vendor);
    QByteArray names = font.mid(name, nameLength);
    const QString from = QStringLiteral("DejaVu Sans"), to = FamilyOfTwoFoundries::family();
    names.replace(from.toLatin1(), to.toLatin1());
    QByteArray from16(from.size() * 2, '\0'), to16(to.size() * 2, '\0');
    qToBigEndian<quint16>(from.utf16(), from.size(), from16.data());
    qToBigEndian<quint16>(to.utf16(), to.size(), to16.data());
    names.replace(from16, to16);
    font.replace(name, nameLength, names);
    return font;
}

} // namespace

FamilyOfTwoFoundries::FamilyOfTwoFoundries()
{
    static_assert(sizeof("DejaVu Sans") == sizeof("Vantrel Fix"));
    QFile file(QString::fromLatin1(kSource));
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read ") + file.fileName() + QStringLiteral(" (fonts-dejavu-core)");
        return;
    }
    const QByteArray source = file.readAll();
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

} // namespace testenv
