// Times a style sheet of 2,000 rules in chains of bases, 20 properties each, saved into a heap
// stream and copied into a new style sheet (a save and a load, as the Styles page takes its copy).
// The last line reads "stylesheet_save_s=… stylesheet_load_s=…".

#include "designer/framework/CHeapStream.h"
#include "designer/stylesheet/CStyleSheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <cstdio>

using com::BStr;
using com::FAILED;
using com::HRESULT;
using com::OLECHAR;
using com::SHORT;
using sarvik2::CHeapStream;
using sarvik2::CStyleSheet;
using sarvik2::CStyleSheetRule;
using sarvik2::StyleDeclaration;

namespace {

constexpr int kRules = 2000;
// Must stay below kRules and leave kRules - 1 off a multiple of it, because the check at the end
// expects the last rule to have a base. With 2000 and 50 there are 40 chains, and rule 1999 is the
// 50th of its chain.
constexpr int kChainLength = 50;

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

QString styleText(int i)
{
    // Each arg() fills the lowest place marker left, so the order of the calls matters. The moduli
    // vary the values from rule to rule: rule 1999 gets 17pt, red 207, an indent of 4px and a top
    // margin of 4px.
    return QStringLiteral("font-family: 'Arial %1'; font-size: %2pt; font-weight: bold; font-style: italic; "
                          "color: rgb(%3,0,0); background-color: #C0C0C0; text-align: center; "
                          "vertical-align: middle; text-decoration: underline; text-indent: %4px; "
                          "margin:\t%5px\t2px\t3px\t4px; padding-left: 1em; border-top-width: thin; "
                          "border-left-style: solid; border-bottom-color: navy; white-space: nowrap; "
                          "line-height: 1.2")
        .arg(i)
        .arg(8 + i % 10)
        .arg(i % 256)
        .arg(i % 7)
        .arg(i % 5);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CStyleSheet sheet;
    CStyleSheetRule* previous = nullptr;
    for (int i = 0; i < kRules; ++i) {
        CStyleSheetRule* rule = nullptr;
        const QString name = QStringLiteral("Stil %1").arg(i);
        // utf16() points into name's own buffer, so name has to outlive the call.
        if (FAILED(sheet.AddRule(reinterpret_cast<const OLECHAR*>(name.utf16()), &rule))) {
            std::fprintf(stderr, "rule %d could not be added\n", i);
            return 1;
        }
        BStr text(styleText(i));
        rule->SetStyleText(text.get());
        // Rule 50 starts a new chain without a base, while rule 51 is based on rule 50.
        if (i % kChainLength != 0)
            rule->SetBase(previous);
        previous = rule;
    }

    auto* stream = new CHeapStream;
    QElapsedTimer t;
    t.start();
    const HRESULT saved = sheet.Persist(stream, -1);
    // Taken before the size is asked for, so that only Persist is timed.
    const double save = seconds(t);
    const unsigned bytes = stream->Size();
    // The size is read first, as this gives up the function's own reference to the stream.
    stream->Release();

    CStyleSheet copy;
    t.restart();
    // Copies from the sheet itself, not from the stream filled above, so the load figure covers
    // the whole of CopyFrom.
    const HRESULT copied = copy.CopyFrom(&sheet);
    const double load = seconds(t);

    // A SHORT holds at most 32767, which bounds kRules.
    SHORT count = 0;
    copy.GetCount(&count);
    CStyleSheetRule* last = nullptr;
    copy.GetRule(kRules - 1, &last);
    float size = 0;
    // Results are checked only after both timings, so the checks cost neither figure anything.
    if (FAILED(saved) || FAILED(copied) || count != kRules || !last || !last->Base() ||
        FAILED(last->GetFontSize(&size))) {
        std::fprintf(stderr, "the copy is not the style sheet\n");
        return 1;
    }
    // The properties the style text set (a loaded copy counts every cell of its groups).
    CStyleSheetRule* original = nullptr;
    sheet.GetRule(kRules - 1, &original);
    StyleDeclaration* declaration = nullptr;
    original->GetDeclaration(&declaration);
    // Without an order list the count is reported as 0.
    const int properties = declaration->orderList() ? declaration->orderList()->GetSize() : 0;
    std::printf("rules=%d chain=%d properties_per_rule=%d bytes=%u last_font_size=%g\n", kRules, kChainLength,
                properties, bytes, double(size));
    std::printf("stylesheet_save_s=%.4f stylesheet_load_s=%.4f\n", save, load);
    return 0;
}
