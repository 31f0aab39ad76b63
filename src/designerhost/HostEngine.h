#pragma once

#include "designerhost/HostComObject.h"

#include <memory>

namespace reportengine {
class Report;
class Section;
}

// The engine side of the designer's interfaces, over a report of the report engine. Each
// interface answers what the designer's services built so far call; the rest says E_NOTIMPL.
namespace designerhost {

using namespace com;

class HostDesignerSettings;

// The type numbers the designer sees for the engine's section kinds (4 and 5 are the designer's
// group header and footer).
short sectionType(const reportengine::Section& section);

// A section of the report: its name, its type, and its place among the report's sections.
class HostSection final : public HostComObject<sarvik2::IQnSection> {
public:
    static HostSection* create(reportengine::Report& report, reportengine::Section& section);

    HRESULT get_Name(BSTR* name) override;
    // Moves the section to that 0-based place; E_INVALIDARG outside the sections.
    HRESULT SetPosition(LONG index) override;
    HRESULT get_Type(SHORT* type) override;

private:
    HostSection(reportengine::Report& report, reportengine::Section& section)
        : m_report(report)
        , m_section(section)
    {
    }
    reportengine::Report& m_report;
    reportengine::Section& m_section;
};

// The report's sections in their order.
class HostSections final : public HostComObject<sarvik2::IQnSections> {
public:
    static HostSections* create(reportengine::Report& report);

    // By 0-based index (VT_I2 or VT_I4); E_INVALIDARG outside the sections.
    HRESULT get_Item(VARIANT index, sarvik2::IQnSection** section) override;
    HRESULT get_Count(SHORT* count) override;

private:
    explicit HostSections(reportengine::Report& report)
        : m_report(report)
    {
    }
    reportengine::Report& m_report;
};

class HostReport final : public sarvik2::IQnReport {
public:
    // The report is not owned and must outlive the object.
    static HostReport* create(reportengine::Report& report);
    reportengine::Report& report() const { return m_report; }
    // What the report answers to a query for its designer settings (one reference kept); none
    // until set.
    void setDesignerSettings(HostDesignerSettings* settings);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    HRESULT get_Sections(sarvik2::IQnSections** sections) override;
    // The report's printer and page settings (designerhost/HostPrinter.h).
    HRESULT get_Printer(sarvik2::IQnPrinter** printer) override;
    HRESULT get_PageSettings(sarvik2::IQnPageSettings** settings) override;
    // How many values the page-settings objects it handed out took: a dialog that wrote them back
    // (OK) changes it, one that was cancelled does not.
    int pageSettingsWrites() const { return *m_pageWrites; }

private:
    explicit HostReport(reportengine::Report& report)
        : m_report(report)
    {
    }
    ~HostReport() override;

    ULONG m_refs = 1;
    reportengine::Report& m_report;
    HostDesignerSettings* m_designer = nullptr;
    std::shared_ptr<int> m_pageWrites = std::make_shared<int>(0);
};

} // namespace designerhost
