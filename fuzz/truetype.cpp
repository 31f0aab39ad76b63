// TrueType tables: a font file's tables (character map, head, maxp, hhea, hmtx, loca, glyf, OS/2,
// post, hdmx, BASE) read by a metrics object, which then measures texts at the sizes a report uses.
#include "FuzzSupport.h"

#include "designer/controls/ZkMetrics.h"

#include <QHash>
#include <QtEndian>

#include <string>

using namespace sarvik2;

namespace {

// The tables of an sfnt file by their tags; a table outside the file is missing.
QHash<QByteArray, QByteArray> tablesOf(const QByteArray& file)
{
    QHash<QByteArray, QByteArray> tables;
    if (file.size() < 12)
        return tables;
    const auto* p = reinterpret_cast<const uchar*>(file.constData());
    const int count = qFromBigEndian<quint16>(p + 4);
    for (int i = 0; i < count && 12 + 16 * (i + 1) <= file.size(); ++i) {
        const uchar* record = p + 12 + 16 * i;
        const quint32 offset = qFromBigEndian<quint32>(record + 8);
        const quint32 length = qFromBigEndian<quint32>(record + 12);
        if (offset <= quint32(file.size()) && length <= quint32(file.size()) - offset)
            tables.insert(QByteArray(reinterpret_cast<const char*>(record), 4), file.mid(offset, length));
    }
    return tables;
}

void measure(ZkTrueTypeMetric* metric)
{
    const std::u16string text = u"Ab c\tDEF 123-456 \r\nxyz\u00e9\u4e2d\uf041 \nwrap these words again";
    for (const double points : {1.0, 7.5, 10.0, 72.0, 1638.0}) {
        for (const LONG width : {1, 1440, 11520}) {
            int fitted = 0;
            float positions[64] = {};
            float runWidth = 0;
            SIZE size{};
            metric->MeasureRun(points, text.c_str(), int(text.size()), width, 0, &fitted, positions, &runWidth);
            metric->FitText(points, text.c_str(), int(text.size()), width, &fitted, positions, &size);
            metric->MeasureWrappedHeight(nullptr, points, text.c_str(), 0, width, &size);
        }
        const int halfPoints = int(points * 2);
        metric->GetLineSpacing(halfPoints);
        metric->GetLineSpacingRounded(halfPoints);
        metric->GetLineSpacingForPoints(points);
        metric->ToDevice(96, halfPoints, 1000);
        metric->FromDevice(100, halfPoints, 96);
        metric->FromTwips(100, halfPoints);
        metric->GetDescentPixels(halfPoints, 600);
        LONG a = 0, b = 0, c = 0;
        for (const char16_t ch : text)
            metric->GetCharABC(int(points), ch, &a, &b, &c);
    }
    metric->GetUnderlineOffset();
    metric->GetStrikeoutOffset();
    metric->ScaleSuperscript(1000);
    metric->ScaleSubscript(-1000);
    metric->GetBaseline();
    metric->GetInternalLeading();
    for (int pixels = 0; pixels < 64; ++pixels)
        metric->GetDeviceWidths(pixels);
    for (int ch = 0; ch < 0x10000; ch += 97)
        metric->GlyphOf(OLECHAR(ch));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QHash<QByteArray, QByteArray> tables = tablesOf(fuzz::bytesOf(data, size));
    const FontTableSource source = [&tables](const char* tag) { return tables.value(QByteArray(tag, 4)); };
    // A regular face, and a Japanese one synthesised bold and italic (the baseline table is read
    // for character set 128 only).
    for (const bool japanese : {false, true}) {
        auto* metric = new ZkTrueTypeMetric(QStringLiteral("Fuzz"), japanese ? 128 : 0, japanese ? 3 : 0, nullptr, nullptr,
                                            japanese);
        if (japanese) {
            metric->weight = 700;
            metric->italic = 1;
        }
        if (SUCCEEDED(metric->ReadTables(source)))
            measure(metric);
        metric->Release();
    }
    return 0;
}
