/*
 * Presents a report of the engine to the designer through small COM objects that hold references
 * to it and copy none of its sections. HostReport is the entry point: it hands out the section
 * collection, the printer and the page settings, each as a new object, and the collection in turn
 * wraps one section per get_Item call. A query for the designer settings is passed to the separate
 * object given to setDesignerSettings.
 */
#include "designerhost/HostEngine.h"

#include "designerhost/HostPrinter.h"
#include "designerhost/HostDesignerSettings.h"
#include "platform/com/BStr.h"
#include "platform/com/Variant.h"
#include "reportengine/Report.h"

#include <new>

namespace designerhost {

HostReport* HostReport::create(reportengine::Report& report)
{
    return new (std::nothrow) HostReport(report);
}

HRESULT HostReport::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == sarvik2::IID_IQnReport) {
        *ppv = static_cast<sarvik2::IQnReport*>(this);
        AddRef();
        return S_OK;
    }
    // The pointer handed out belongs to the settings object, so the reference is counted there and
    // not on the report.
    if (riid == sarvik2::IID_IQnDesignerSettings && m_designer) {
        *ppv = static_cast<sarvik2::IQnDesignerSettings*>(m_designer);
        m_designer->AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HostReport::~HostReport()
{
    if (m_designer)
        m_designer->Release();
}

void HostReport::setDesignerSettings(HostDesignerSettings* settings)
{
    // The new object gains its reference before the old one loses its own, so setting the same
    // object again cannot destroy it in between.
    if (settings)
        settings->AddRef();
    if (m_designer)
        m_designer->Release();
    m_designer = settings;
}

ULONG HostReport::Release()
{
    const ULONG r = --m_refs;
    if (r == 0)
        delete this;
    return r;
}

HRESULT HostReport::GetTypeInfoCount(UINT* count)
{
    // A count of 0 tells callers that there is no type information, which agrees with the refusal
    // in GetTypeInfo.
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT HostReport::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

HRESULT HostReport::get_Sections(sarvik2::IQnSections** sections)
{
    if (!sections)
        return E_POINTER;
    *sections = HostSections::create(m_report);
    return *sections ? S_OK : E_OUTOFMEMORY;
}

HRESULT HostReport::get_Printer(sarvik2::IQnPrinter** printer)
{
    if (!printer)
        return E_POINTER;
    *printer = HostPrinter::create(m_report);
    return *printer ? S_OK : E_OUTOFMEMORY;
}

HRESULT HostReport::get_PageSettings(sarvik2::IQnPageSettings** settings)
{
    // Every page-settings object is given the same counter, so pageSettingsWrites covers them all.
    if (!settings)
        return E_POINTER;
    *settings = HostPageSettings::create(m_report, m_pageWrites);
    return *settings ? S_OK : E_OUTOFMEMORY;
}

// --- sections

namespace {

using Kind = reportengine::Section::Kind;

// The section kinds as the designer numbers them; 1 stays free for a report header.
const struct {
    Kind kind;
    short type;
} kSectionTypes[] = {
    {Kind::Detail, 0},
    {Kind::PageHeader, 2},
    {Kind::PageFooter, 3},
    {Kind::GroupHeader, sarvik2::kSectionGroupHeader},
    {Kind::GroupFooter, sarvik2::kSectionGroupFooter},
};

} // namespace

short sectionType(const reportengine::Section& section)
{
    // A kind that the table does not list gives -1, and get_Type still reports success with it.
    for (const auto& t : kSectionTypes)
        if (t.kind == section.kind())
            return t.type;
    return -1;
}

HostSection* HostSection::create(reportengine::Report& report, reportengine::Section& section)
{
    return new (std::nothrow) HostSection(report, section);
}

HRESULT HostSection::get_Name(BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = bstrFromQString(m_section.Name);
    return S_OK;
}

HRESULT HostSection::SetPosition(LONG index)
{
    // The range check is left to the engine's moveSection, whose refusal becomes E_INVALIDARG.
    return m_report.moveSection(m_section, int(index)) ? S_OK : E_INVALIDARG;
}

HRESULT HostSection::get_Type(SHORT* type)
{
    if (!type)
        return E_POINTER;
    *type = sectionType(m_section);
    return S_OK;
}

HostSections* HostSections::create(reportengine::Report& report)
{
    return new (std::nothrow) HostSections(report);
}

HRESULT HostSections::get_Item(VARIANT index, sarvik2::IQnSection** section)
{
    if (!section)
        return E_POINTER;
    *section = nullptr;
    // Only the two integer variant types are read and nothing is converted, so an index given as
    // text or as a floating-point number is refused.
    long i = -1;
    if (index.vt == VT_I2)
        i = index.iVal;
    else if (index.vt == VT_I4)
        i = index.lVal;
    else
        return E_INVALIDARG;
    const auto& all = m_report.sections();
    // With three sections the places 0 to 2 are good, while -1 and 3 are refused and the result
    // stays null.
    if (i < 0 || i >= long(all.size()))
        return E_INVALIDARG;
    *section = HostSection::create(m_report, *all[size_t(i)]);
    return *section ? S_OK : E_OUTOFMEMORY;
}

HRESULT HostSections::get_Count(SHORT* count)
{
    if (!count)
        return E_POINTER;
    *count = SHORT(m_report.sections().size());
    return S_OK;
}

} // namespace designerhost
