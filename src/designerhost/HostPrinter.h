#pragma once

#include "designerhost/HostComObject.h"
#include "reportengine/Printers.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPrinter;

namespace reportengine {
class Report;
struct PageMarginsT;
}

// The report's printer and page settings as the designer reaches them through the report
// interface (positions 39 and 72): lengths in twips, paper codes and bin numbers as the engine's
// printers give them. Neither owns the report, which must outlive them.
namespace designerhost {

// What keeps the report's page set-up from printing anything on its paper, one sentence each
// (which margin, and why): a negative margin or gutter puts the print beyond the paper's edge;
// margins and gutter that together reach the paper's width or height leave no room across or down
// it. Empty when the page can be printed; with `margins`, for those margins in place of the report's.
QStringList pageSetupFaults(const reportengine::Report& report);
QStringList pageSetupFaults(const reportengine::Report& report, const reportengine::PageMarginsT& margins);

// The sentence that says by how much the report is wider than the paper between its margins (and
// its gutter), so that its right side prints past the right margin, in twips and centimetres as the
// host shows lengths; empty when it fits or when the margins leave no room at all (pageSetupFaults).
QString reportWidthFault(const reportengine::Report& report);

// The printers an object has handed out contexts over. A context refers to its printer, so a
// printer lives as long as the object that made it, however many contexts the designer asked for.
struct PrinterHolder {
    std::vector<std::unique_ptr<QPrinter>> printers;
    QString lastName; // the name the last one was made for (Qt may answer another for a printer it lacks)
};

// A printer device context over the report's printer ("" = the default one), or none when the
// machine has no such printer. Contexts over one printer share it.
HDC printerContext(const reportengine::Report& report, PrinterHolder& holder);

// The paper sizes the printer offers, by 0-based index (VT_I2 or VT_I4); E_INVALIDARG outside.
class HostPaperSizes final : public HostComObject<sarvik2::IQnPaperSizes> {
public:
    static HostPaperSizes* create(std::vector<reportengine::PaperSize> sizes);

    HRESULT get_Code(VARIANT index, SHORT* code) override;
    HRESULT get_Count(SHORT* count) override;
    HRESULT get_Name(VARIANT index, BSTR* name) override;

private:
    explicit HostPaperSizes(std::vector<reportengine::PaperSize> sizes)
        : m_sizes(std::move(sizes))
    {
    }
    const reportengine::PaperSize* at(const VARIANT& index) const;
    std::vector<reportengine::PaperSize> m_sizes;
};

// The report's printer: the paper it has now (width and height as printed, orientation), the
// paper sizes and bins it offers, and its device context.
class HostPrinter final : public HostComObject<sarvik2::IQnPrinter> {
public:
    static HostPrinter* create(reportengine::Report& report);

    HRESULT get_PaperWidth(float* twips) override;
    HRESULT get_PaperHeight(float* twips) override;
    HRESULT get_Orientation(LONG* orientation) override;
    // The code of the printer's current paper.
    HRESULT get_PaperSize(LONG* code) override;
    // Puts the printer's paper of that code on it; E_INVALIDARG when the printer has none.
    HRESULT put_PaperSize(LONG code) override;
    HRESULT get_PaperSizes(sarvik2::IQnPaperSizes** sizes) override;
    // The bins' names and numbers at the same indexes from 0, each VT_ARRAY | VT_VARIANT.
    HRESULT get_BinNames(VARIANT* names) override;
    HRESULT get_BinNumbers(VARIANT* numbers) override;
    HRESULT get_hDC(HDC* dc) override;

private:
    explicit HostPrinter(reportengine::Report& report);
    ~HostPrinter() override;
    // The printer the report prints on; "" when the machine has none.
    QString printerName() const;
    QSizeF printedPaper() const;

    reportengine::Report& m_report;
    PrinterHolder m_printers;
};

// The report's page settings. A margin or gutter is stored as given; a paper width or height must
// be above 0, an orientation -1, 1 or 2, a duplex -1 to 3 (0 excepted), else E_INVALIDARG and
// nothing changes. Collate -1 and 1 stand as they are, any other value is "don't collate" (0).
class HostPageSettings final : public HostComObject<sarvik2::IQnPageSettings> {
public:
    // Each setter that takes its value counts one in `writes`, which may outlive the object.
    static HostPageSettings* create(reportengine::Report& report, std::shared_ptr<int> writes = {});

    HRESULT get_LeftMargin(float* v) override;
    HRESULT put_LeftMargin(float v) override;
    HRESULT get_TopMargin(float* v) override;
    HRESULT put_TopMargin(float v) override;
    HRESULT get_RightMargin(float* v) override;
    HRESULT put_RightMargin(float v) override;
    HRESULT get_BottomMargin(float* v) override;
    HRESULT put_BottomMargin(float v) override;
    HRESULT get_Gutter(float* v) override;
    HRESULT put_Gutter(float v) override;
    HRESULT get_MirrorMargins(VARIANT_BOOL* v) override;
    HRESULT put_MirrorMargins(VARIANT_BOOL v) override;
    // Setting a code of a known size gives the paper that size.
    HRESULT get_PaperSize(SHORT* v) override;
    HRESULT put_PaperSize(SHORT v) override;
    // As printed in landscape, upright otherwise.
    HRESULT get_PaperWidth(float* v) override;
    HRESULT put_PaperWidth(float v) override;
    HRESULT get_PaperHeight(float* v) override;
    HRESULT put_PaperHeight(float v) override;
    // Turning into or out of landscape turns the paper with it.
    HRESULT get_Orientation(LONG* v) override;
    HRESULT put_Orientation(LONG v) override;
    HRESULT get_VerticalAlignment(LONG* v) override;
    HRESULT put_VerticalAlignment(LONG v) override;
    HRESULT get_PaperBin(SHORT* v) override;
    HRESULT put_PaperBin(SHORT v) override;
    HRESULT get_Duplex(LONG* v) override;
    HRESULT put_Duplex(LONG v) override;
    HRESULT get_Collate(LONG* v) override;
    HRESULT put_Collate(LONG v) override;

private:
    HostPageSettings(reportengine::Report& report, std::shared_ptr<int> writes)
        : m_report(report)
        , m_writes(std::move(writes))
    {
    }
    reportengine::Report& m_report;
    std::shared_ptr<int> m_writes;
};

} // namespace designerhost
