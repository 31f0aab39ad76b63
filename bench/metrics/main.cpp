// Times a paragraph of 10,000 characters measured and wrapped at three widths through the TrueType
// tables of Liberation Sans (MeasureWrappedHeight, FitText) beside QFontMetrics wrapping the same
// text at the same widths, and the Report Settings image list (LAYOUT 137) loaded from its stream
// 100 times.
// The last line reads "metrics_truetype_s=… metrics_qt_s=… imagelist_load_s=…".

#include "designer/controls/ImageList.h"
#include "designer/controls/ZkMetrics.h"
#include "designer/framework/CResourceStream.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <cstdio>
#include <cstring>

using com::FAILED;
using com::LOGFONTA;
using com::LONG;
using com::LONGLONG;
using com::OLECHAR;
using com::S_OK;
using sarvik2::CResourceStream;
using sarvik2::CZkImageListCore;
using sarvik2::IZkMetrics;
using sarvik2::SIZE;
using sarvik2::ZkMetricsCache;

namespace {

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// Words of 1 to 12 letters and digits with blanks, from a fixed seed.
QString paragraph()
{
    // The constant seed makes each run measure the same text, so that times from different runs
    // can be compared.
    QRandomGenerator random(1913);
    QString text;
    // The loop stops at the first word that reaches 10,000, so it can overshoot: 9,999 characters
    // plus a word of 12 and ". " give 10,013. The final cut brings the length back to exactly
    // 10,000.
    while (text.size() < 10000) {
        const int length = 1 + int(random.bounded(12));
        for (int i = 0; i < length; ++i) {
            const int kind = int(random.bounded(10));
            text += kind == 0 ? QChar(u'0' + random.bounded(10)) : QChar(u'a' + random.bounded(26));
        }
        text += random.bounded(15) == 0 ? QStringLiteral(". ") : QStringLiteral(" ");
    }
    return text.left(10000);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // has to be set before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString text = paragraph();
    const auto* chars = reinterpret_cast<const OLECHAR*>(text.utf16());
    // At 1440 twips to the inch these are 2, 4 and 6 inches: 2880, 5760 and 8640.
    const LONG widths[3] = {1440 * 2, 1440 * 4, 1440 * 6};  // twips
    constexpr double kPoints = 10.0;

    ZkMetricsCache cache;
    LOGFONTA lf{};
    lf.lfHeight = -13;
    lf.lfWeight = 400;
    std::strcpy(lf.lfFaceName, "Arial");
    int fontObject = 0;
    IZkMetrics* metric = nullptr;
    // The kind is asked only once Find has succeeded, since metric is still null otherwise. Any
    // other kind ends the run, as its time would not be that of the TrueType tables.
    if (FAILED(cache.Find(nullptr, 100000, 0, lf, &metric, &fontObject)) || metric->GetKind() != 1) {
        std::fprintf(stderr, "no TrueType metrics for Arial\n");
        return 1;
    }

    constexpr int kRounds = 20;
    QElapsedTimer t;
    t.start();
    LONGLONG trueTypeHeight = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (LONG width : widths) {
            SIZE size{};
            metric->MeasureWrappedHeight(nullptr, kPoints, chars, int(text.size()), width, &size);
            int fitted = 0;
            SIZE line{};
            metric->FitText(kPoints, chars, int(text.size()), width, &fitted, nullptr, &line);
            // Wrapped height and fitted character count go into one sum, which serves as a check
            // value for comparing runs and is not a height.
            trueTypeHeight += size.cy + fitted;
        }
    }
    const double trueType = seconds(t);

    QFont font(QStringLiteral("Liberation Sans"));
    // With one pixel standing for one twip, the widths above can be passed to Qt unchanged.
    font.setPixelSize(200);  // 10 points at 1440 per inch: twips
    t.restart();
    LONGLONG qtHeight = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (LONG width : widths) {
            // A new metrics object each round, as a measurement of a text box makes one.
            const QFontMetrics fm(font);
            // Only the width constrains the wrapping; the height of 1 << 24 leaves ample room for
            // the lines.
            qtHeight += fm.boundingRect(QRect(0, 0, int(width), 1 << 24), Qt::TextWordWrap, text).height();
            qtHeight += fm.horizontalAdvance(text.left(200));
        }
    }
    const double qt = seconds(t);
    metric->Release();

    QFile resource(QStringLiteral(":/sarvik2/LAYOUT/137"));
    if (!resource.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no resource LAYOUT 137\n");
        return 1;
    }
    // The bytes are read once before the timer restarts, so the loop times loading the list and
    // not reading the resource.
    const QByteArray layout = resource.readAll();
    constexpr int kLoads = 100;
    t.restart();
    int images = 0;
    for (int i = 0; i < kLoads; ++i) {
        // A new list each time makes every load start from an empty object; its construction and
        // destruction count in the time.
        CZkImageListCore list;
        auto* stream = new CResourceStream(layout);
        if (list.Persist(stream, 0) != S_OK) {
            std::fprintf(stderr, "LAYOUT 137 did not load\n");
            return 1;
        }
        stream->Release();
        images += list.GetImages()->count();
    }
    const double load = seconds(t);

    std::printf("rounds=%d widths=3 characters=%lld truetype_check=%lld qt_check=%lld loads=%d images=%d one_load_ms=%.3f\n",
                kRounds, static_cast<long long>(text.size()), static_cast<long long>(trueTypeHeight),
                static_cast<long long>(qtHeight), kLoads, images,
                load * 1000.0 / kLoads);
    // Both metrics figures are totals over 20 rounds at 3 widths, 60 passes each, and the image
    // list figure is the total of 100 loads: 0.5 s there means 5 ms a load.
    std::printf("metrics_truetype_s=%.4f metrics_qt_s=%.4f imagelist_load_s=%.4f\n", trueType, qt, load);
    return 0;
}
