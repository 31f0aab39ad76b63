/*
 * Presents a report's printer and page set-up to the designer as COM-style objects, and words the
 * faults a page set-up can have. Getters and setters work directly on the report they were made
 * for, so the report must outlive them. Printer questions first resolve the report's printer name;
 * when that fails they answer with empty lists or a null context instead of an error. Page setters
 * that accept a value also raise a shared write counter, by which its other holders can tell that
 * something was written. The fault functions only read the report and return sentences ready to
 * show.
 */
#include "designerhost/HostPrinter.h"

#include "platform/com/BStr.h"
#include "platform/com/Variant.h"
#include "reportengine/Report.h"

#include <QLocale>
#include <QPrinter>
#include <new>

namespace designerhost {

// The context gets a bare pointer to a QPrinter that the holder goes on owning, so the holder has
// to live as long as contexts made from it are in use. Each successful call makes a new context,
// even when the printer is reused.
HDC printerContext(const reportengine::Report& report, PrinterHolder& holder)
{
    QString name;
    try {
        name = reportengine::printers().resolve(report.OutputPrinter.PrinterName);
    } catch (const reportengine::EngineError&) {
        return nullptr; // no such printer on this machine: no context
    }
    // Only the last name is compared: asking for A, B and then A again makes three printers.
    // Earlier ones stay in the list instead of being replaced, since contexts already handed out
    // may still point to them.
    if (holder.printers.empty() || holder.lastName != name) {
        holder.printers.push_back(std::make_unique<QPrinter>());
        holder.printers.back()->setPrinterName(name);
        holder.lastName = name;
    }
    return new (std::nothrow) DeviceContext(holder.printers.back().get(), DeviceContext::Kind::Printer);
}

namespace {

// A 0-based index as the designer passes it.
bool indexOf(const VARIANT& index, long& i)
{
    // The type must match exactly, so a by-reference or text variant is refused. On refusal i
    // keeps the value it had.
    if (index.vt == VT_I2)
        i = index.iVal;
    else if (index.vt == VT_I4)
        i = index.lVal;
    else
        return false;
    return true;
}

// One VT_ARRAY | VT_VARIANT from index 0 with a value for each bin.
template <class Value>
HRESULT binArray(const std::vector<reportengine::PaperSource>& bins, VARIANT* out, Value&& value)
{
    // VariantInit does not release what the variant held, so the caller must pass one that owns
    // nothing. If the array cannot be made, out is left empty.
    if (!out)
        return E_POINTER;
    VariantInit(out);
    // Without bins this makes an array of no elements, which is still a success for the caller.
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, ULONG(bins.size()));
    if (!array)
        return E_OUTOFMEMORY;
    for (LONG i = 0; i < LONG(bins.size()); ++i) {
        // SafeArrayPutElement stores a copy, so the local value, which may own a string, is
        // cleared on every round.
        Variant v = value(bins[size_t(i)]);
        SafeArrayPutElement(array, &i, &v);
        VariantClear(&v);
    }
    out->vt = VT_ARRAY | VT_VARIANT;
    out->parray = array;
    return S_OK;
}

} // namespace

// --- paper sizes

HostPaperSizes* HostPaperSizes::create(std::vector<reportengine::PaperSize> sizes)
{
    return new (std::nothrow) HostPaperSizes(std::move(sizes));
}

// Gives null for an index of the wrong type or out of range, which the getters turn into
// E_INVALIDARG. With three sizes, 0 to 2 are found, while -1 and 3 are not. The pointer leads into
// m_sizes and is good only while that list stands.
const reportengine::PaperSize* HostPaperSizes::at(const VARIANT& index) const
{
    long i = -1;
    if (!indexOf(index, i) || i < 0 || i >= long(m_sizes.size()))
        return nullptr;
    return &m_sizes[size_t(i)];
}

HRESULT HostPaperSizes::get_Code(VARIANT index, SHORT* code)
{
    if (!code)
        return E_POINTER;
    const reportengine::PaperSize* size = at(index);
    if (!size)
        return E_INVALIDARG;
    *code = size->code;
    return S_OK;
}

HRESULT HostPaperSizes::get_Count(SHORT* count)
{
    if (!count)
        return E_POINTER;
    *count = SHORT(m_sizes.size());
    return S_OK;
}

HRESULT HostPaperSizes::get_Name(VARIANT index, BSTR* name)
{
    if (!name)
        return E_POINTER;
    const reportengine::PaperSize* size = at(index);
    if (!size)
        return E_INVALIDARG;
    *name = bstrFromQString(size->name);
    return S_OK;
}

// --- printer

HostPrinter* HostPrinter::create(reportengine::Report& report)
{
    return new (std::nothrow) HostPrinter(report);
}

HostPrinter::HostPrinter(reportengine::Report& report)
    : m_report(report)
{
}

HostPrinter::~HostPrinter() = default;

// An empty name means that the report's printer could not be resolved. The name is resolved on
// each call, so a changed printer name in the report takes effect at once.
QString HostPrinter::printerName() const
{
    try {
        return reportengine::printers().resolve(m_report.OutputPrinter.PrinterName);
    } catch (const reportengine::EngineError&) {
        return QString();
    }
}

// Width and height both come from here so that they agree on the orientation: a stored size of
// 12240 by 15840 is given as 15840 by 12240 in landscape.
QSizeF HostPrinter::printedPaper() const
{
    const reportengine::PrinterPaper& paper = m_report.OutputPrinter.paper();
    return paper.orientation == reportengine::kLandscape ? paper.size.transposed() : paper.size;
}

HRESULT HostPrinter::get_PaperWidth(float* twips)
{
    if (!twips)
        return E_POINTER;
    *twips = float(printedPaper().width());
    return S_OK;
}

HRESULT HostPrinter::get_PaperHeight(float* twips)
{
    if (!twips)
        return E_POINTER;
    *twips = float(printedPaper().height());
    return S_OK;
}

HRESULT HostPrinter::get_Orientation(LONG* orientation)
{
    if (!orientation)
        return E_POINTER;
    *orientation = m_report.OutputPrinter.paper().orientation;
    return S_OK;
}

HRESULT HostPrinter::get_PaperSize(LONG* code)
{
    if (!code)
        return E_POINTER;
    *code = m_report.OutputPrinter.paper().code;
    return S_OK;
}

HRESULT HostPrinter::put_PaperSize(LONG code)
{
    // Tested before the narrowing to short, which would otherwise turn 65537 into 1 and choose
    // another paper.
    if (code < SHRT_MIN || code > SHRT_MAX)
        return E_INVALIDARG;
    return m_report.OutputPrinter.setPaperSize(short(code)) ? S_OK : E_INVALIDARG;
}

HRESULT HostPrinter::get_PaperSizes(sarvik2::IQnPaperSizes** sizes)
{
    if (!sizes)
        return E_POINTER;
    // An unresolved printer gives an empty collection and S_OK; failure is kept for lack of
    // memory.
    const QString name = printerName();
    *sizes = HostPaperSizes::create(name.isEmpty() ? std::vector<reportengine::PaperSize>()
                                                   : reportengine::printers().paperSizes(name));
    return *sizes ? S_OK : E_OUTOFMEMORY;
}

// Names and numbers are built from the same list of paper sources in the same order, so element i
// here belongs to element i of get_BinNumbers. The null test on the out pointer is left to
// binArray.
HRESULT HostPrinter::get_BinNames(VARIANT* names)
{
    const QString name = printerName();
    return binArray(name.isEmpty() ? std::vector<reportengine::PaperSource>() : reportengine::printers().paperSources(name),
                    names, [](const reportengine::PaperSource& s) { return Variant::fromText(s.name); });
}

HRESULT HostPrinter::get_BinNumbers(VARIANT* numbers)
{
    const QString name = printerName();
    return binArray(name.isEmpty() ? std::vector<reportengine::PaperSource>() : reportengine::printers().paperSources(name),
                    numbers, [](const reportengine::PaperSource& s) { return Variant::fromI4(s.number); });
}

// S_OK does not promise a context: the handle is null when the printer cannot be resolved, so the
// caller has to test it. m_printers keeps the QPrinter behind it.
HRESULT HostPrinter::get_hDC(HDC* dc)
{
    if (!dc)
        return E_POINTER;
    *dc = printerContext(m_report, m_printers);
    return S_OK;
}

// --- page settings

namespace {

// There are about 567 twips to a centimetre: 1440 gives "1440 twips, 2.54 cm". The C locale keeps
// the decimal point the same whatever the user's settings.
QString length(float twips)
{
    return QStringLiteral("%1 twips, %2 cm")
        .arg(QLocale::c().toString(double(twips), 'f', 0), QLocale::c().toString(twips / 567.0, 'f', 2));
}

} // namespace

QStringList pageSetupFaults(const reportengine::Report& report)
{
    return pageSetupFaults(report, report.PageMargins);
}

// The margins come apart from the report, so a set-up can be judged before it is written; gutter
// and paper are still the report's. An empty list means no fault, and several faults can be
// returned together.
QStringList pageSetupFaults(const reportengine::Report& report, const reportengine::PageMarginsT& margins)
{
    const float gutter = report.PageSettings.Gutter;
    QStringList faults;
    const std::pair<const char*, float> lengths[] = {{"left margin", margins.MarginLeft},
                                                     {"top margin", margins.MarginTop},
                                                     {"right margin", margins.MarginRight},
                                                     {"bottom margin", margins.MarginBottom},
                                                     {"gutter", gutter}};
    for (const auto& [name, twips] : lengths)
        if (twips < 0)
            faults << QStringLiteral("The %1 (%2) is negative: it would put the print beyond the paper's edge.")
                          .arg(QLatin1String(name), length(twips));
    const QSizeF paper = report.printedPaper().size;
    // Margins that use up the paper exactly count as a fault too: 6000 + 6000 + 240 on paper 12240
    // wide leaves nothing. The gutter is named in the text only when it is not zero.
    if (double(margins.MarginLeft) + margins.MarginRight + gutter >= paper.width())
        faults << (gutter != 0 ? QStringLiteral("The left margin (%1), the right margin (%2) and the gutter (%3) leave no room "
                                                "across the paper, which is %4 wide.")
                                     .arg(length(margins.MarginLeft), length(margins.MarginRight), length(gutter),
                                          length(float(paper.width())))
                               : QStringLiteral("The left margin (%1) and the right margin (%2) leave no room across the "
                                                "paper, which is %3 wide.")
                                     .arg(length(margins.MarginLeft), length(margins.MarginRight),
                                          length(float(paper.width()))));
    // The gutter takes room across the paper only, so it is not part of this sum.
    if (double(margins.MarginTop) + margins.MarginBottom >= paper.height())
        faults << QStringLiteral("The top margin (%1) and the bottom margin (%2) leave no room down the paper, which is "
                                 "%3 high.")
                      .arg(length(margins.MarginTop), length(margins.MarginBottom), length(float(paper.height())));
    return faults;
}

QString reportWidthFault(const reportengine::Report& report)
{
    const float gutter = report.PageSettings.Gutter;
    const reportengine::PageMarginsT& margins = report.PageMargins;
    // On paper 12240 wide with margins of 1440 each and no gutter, the room is 9360, so a report
    // 9500 wide is 140 too wide. When no room is left at all the answer is empty, because
    // pageSetupFaults already reports that case.
    const double room = report.printedPaper().size.width() - margins.MarginLeft - margins.MarginRight - gutter;
    const double excess = double(report.ReportWidth) - room;
    // Half a twip is the paper's own rounding (A4 is 11905.5 twips wide).
    if (room <= 0 || excess <= 0.5)
        return QString();
    return QStringLiteral("The report is %1 wide, %2 wider than the paper between its %3 (%4): its right side prints "
                          "past the right margin.")
        .arg(length(report.ReportWidth), length(float(excess)),
             gutter != 0 ? QStringLiteral("margins and gutter") : QStringLiteral("margins"), length(float(room)));
}

HostPageSettings* HostPageSettings::create(reportengine::Report& report, std::shared_ptr<int> writes)
{
    // Without a counter from the caller the object makes its own, so the setters can raise it
    // without a null test.
    return new (std::nothrow) HostPageSettings(report, writes ? std::move(writes) : std::make_shared<int>(0));
}

namespace {

// Shared by the page getters: tests the out pointer and casts the engine's value to the type the
// interface asks for.
template <class T, class U>
HRESULT read(T* out, U value)
{
    if (!out)
        return E_POINTER;
    *out = T(value);
    return S_OK;
}

} // namespace

HRESULT HostPageSettings::get_LeftMargin(float* v)
{
    return read(v, m_report.PageMargins.MarginLeft);
}

// The margin is stored as given, even when negative or too large for the paper; pageSetupFaults is
// what reports such values. The count rises on each write, also when the value stays the same.
HRESULT HostPageSettings::put_LeftMargin(float v)
{
    m_report.PageMargins.MarginLeft = v;
    ++*m_writes;
    return S_OK;
}

HRESULT HostPageSettings::get_TopMargin(float* v)
{
    return read(v, m_report.PageMargins.MarginTop);
}

HRESULT HostPageSettings::put_TopMargin(float v)
{
    m_report.PageMargins.MarginTop = v;
    ++*m_writes;
    return S_OK;
}

HRESULT HostPageSettings::get_RightMargin(float* v)
{
    return read(v, m_report.PageMargins.MarginRight);
}

HRESULT HostPageSettings::put_RightMargin(float v)
{
    m_report.PageMargins.MarginRight = v;
    ++*m_writes;
    return S_OK;
}

HRESULT HostPageSettings::get_BottomMargin(float* v)
{
    return read(v, m_report.PageMargins.MarginBottom);
}

HRESULT HostPageSettings::put_BottomMargin(float v)
{
    m_report.PageMargins.MarginBottom = v;
    ++*m_writes;
    return S_OK;
}

HRESULT HostPageSettings::get_Gutter(float* v)
{
    return read(v, m_report.PageSettings.Gutter);
}

HRESULT HostPageSettings::put_Gutter(float v)
{
    m_report.PageSettings.Gutter = v;
    ++*m_writes;
    return S_OK;
}

HRESULT HostPageSettings::get_MirrorMargins(VARIANT_BOOL* v)
{
    // Converted explicitly because VARIANT_TRUE is -1, not the 1 a plain cast of a bool would
    // give.
    return read(v, m_report.PageSettings.MirrorMargins ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT HostPageSettings::put_MirrorMargins(VARIANT_BOOL v)
{
    // Any value other than VARIANT_FALSE counts as true, so a caller passing 1 is understood.
    m_report.PageSettings.MirrorMargins = v != VARIANT_FALSE;
    ++*m_writes;
    return S_OK;
}

HRESULT HostPageSettings::get_PaperSize(SHORT* v)
{
    return read(v, m_report.PageSettings.PaperSize);
}

HRESULT HostPageSettings::put_PaperSize(SHORT v)
{
    m_report.setPaperSize(v);
    ++*m_writes;
    return S_OK;
}

HRESULT HostPageSettings::get_PaperWidth(float* v)
{
    return read(v, m_report.Paper.width());
}

HRESULT HostPageSettings::put_PaperWidth(float v)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes. A
    // refused value changes neither the paper nor the count.
    if (!(v > 0))
        return E_INVALIDARG;
    m_report.Paper.setWidth(v);
    ++*m_writes;
    return S_OK;
}

HRESULT HostPageSettings::get_PaperHeight(float* v)
{
    return read(v, m_report.Paper.height());
}

HRESULT HostPageSettings::put_PaperHeight(float v)
{
    if (!(v > 0))
        return E_INVALIDARG;
    m_report.Paper.setHeight(v);
    ++*m_writes;
    return S_OK;
}

HRESULT HostPageSettings::get_Orientation(LONG* v)
{
    return read(v, m_report.PageSettings.Orientation);
}

HRESULT HostPageSettings::put_Orientation(LONG v)
{
    // Only these three values reach the report's setter; others are refused before anything is
    // written or counted.
    if (v != reportengine::kPrinterDefault && v != reportengine::kPortrait && v != reportengine::kLandscape)
        return E_INVALIDARG;
    m_report.setOrientation(int(v));
    ++*m_writes;
    return S_OK;
}

HRESULT HostPageSettings::get_VerticalAlignment(LONG* v)
{
    return read(v, m_report.PageSettings.VerticalAlignment);
}

HRESULT HostPageSettings::put_VerticalAlignment(LONG v)
{
    m_report.PageSettings.VerticalAlignment = int(v);
    ++*m_writes;
    return S_OK;
}

HRESULT HostPageSettings::get_PaperBin(SHORT* v)
{
    return read(v, m_report.PageSettings.PaperBin);
}

HRESULT HostPageSettings::put_PaperBin(SHORT v)
{
    m_report.PageSettings.PaperBin = v;
    ++*m_writes;
    return S_OK;
}

HRESULT HostPageSettings::get_Duplex(LONG* v)
{
    return read(v, m_report.PageSettings.Duplex);
}

HRESULT HostPageSettings::put_Duplex(LONG v)
{
    // The printer's default is tested apart from the range, so it is accepted wherever its value
    // lies.
    if (v != reportengine::kPrinterDefault && (v < reportengine::kSimplex || v > reportengine::kDuplexVertical))
        return E_INVALIDARG;
    m_report.PageSettings.Duplex = int(v);
    ++*m_writes;
    return S_OK;
}

HRESULT HostPageSettings::get_Collate(LONG* v)
{
    return read(v, m_report.PageSettings.Collate);
}

HRESULT HostPageSettings::put_Collate(LONG v)
{
    // Unlike Duplex, nothing is refused here: the printer's default and 1 are kept, and other
    // values are stored as 0.
    m_report.PageSettings.Collate = v == reportengine::kPrinterDefault || v == 1 ? int(v) : 0;
    ++*m_writes;
    return S_OK;
}

} // namespace designerhost
