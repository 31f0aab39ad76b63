/*
 * Answers the designer's settings interface from state the host holds: the grid, a style sheet and
 * the report's "Normal" font. The constructor fills the style sheet from the font, get_StyleSheet
 * hands the sheet out, and applyStyleStream loads edited styles and copies them back to the font,
 * so both directions deal with the same family, size, weight and style. The grid properties share
 * one getter and one setter that take a pointer to a DesignGrid member. A grid write and a
 * successful style load both end by calling m_changed when it is set.
 */
#include "designerhost/HostDesignerSettings.h"

#include "platform/com/BStr.h"
#include "platform/com/Stream.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/UiServices.h"
#include "reportengine/Report.h"

#include <new>

namespace designerhost {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerCentimetre = 1440.0 / 2.54;
// The weights and the style of a style rule.
constexpr LONG kBold = 2;
// Bold is written as kBold, but applyStyleStream takes either this value or kBold as bold when it
// reads a rule.
constexpr LONG kBoldWeight = 700;
constexpr LONG kNormalWeight = 3;
constexpr LONG kItalic = 1;
constexpr LONG kUpright = 0;

// The icon and the buttons of message-box flags.
ui::Icon iconOf(LONG flags)
{
    // Only the second hex digit chooses the icon: flags 0x34 give 0x30, the exclamation icon,
    // while buttonsOf reads the 4.
    switch (flags & 0xF0) {
    case 0x10:
        return ui::Icon::Critical;
    case 0x20:
        return ui::Icon::Question;
    case 0x30:
        return ui::Icon::Exclamation;
    case 0x40:
        return ui::Icon::Information;
    default:
        return ui::Icon::None;
    }
}

ui::Buttons buttonsOf(LONG flags)
{
    static constexpr ui::Buttons buttons[] = {ui::Buttons::OK, ui::Buttons::OKCancel, ui::Buttons::AbortRetryIgnore,
                                              ui::Buttons::YesNoCancel, ui::Buttons::YesNo, ui::Buttons::RetryCancel};
    // The low digit indexes the table, so its order matters: 4 gives YesNo. A digit past the
    // table, such as 6, falls back to a lone OK button.
    const LONG kind = flags & 0x0F;
    return kind >= 0 && kind < LONG(std::size(buttons)) ? buttons[kind] : ui::Buttons::OK;
}

// Adds a named rule and, when a base is given, links it to that base. Null means that the rule
// could not be added, and the caller then leaves out its settings.
sarvik2::CStyleSheetRule* addStyle(sarvik2::CStyleSheet& sheet, const char16_t* name, sarvik2::CStyleSheetRule* base)
{
    sarvik2::CStyleSheetRule* rule = nullptr;
    if (FAILED(sheet.AddRule(name, &rule)) || !rule)
        return nullptr;
    if (base)
        rule->SetBase(base);
    return rule;
}

// The rule named "Normal"; null when the sheet has none.
sarvik2::CStyleSheetRule* normalRule(const sarvik2::CStyleSheet& sheet)
{
    SHORT count = 0;
    sheet.GetCount(&count);
    for (int i = 0; i < count; ++i) {
        sarvik2::CStyleSheetRule* rule = nullptr;
        BStr name;
        if (SUCCEEDED(sheet.GetRule(i, &rule)) && rule && SUCCEEDED(rule->GetName(&name))
            && name.toQString() == QLatin1String("Normal"))
            return rule;
    }
    return nullptr;
}

} // namespace

double DesignGrid::spacingX() const
{
    // With 4 columns the step is 1440 / 4 = 360 twips in inches and about 566.9 / 4 = 141.7 in
    // centimetres. The count is tested first so that 0 columns cannot divide by zero.
    return columns > 0 ? (units ? kTwipsPerCentimetre : kTwipsPerInch) / columns : 0;
}

double DesignGrid::spacingY() const
{
    return rows > 0 ? (units ? kTwipsPerCentimetre : kTwipsPerInch) / rows : 0;
}

HostDesignerSettings* HostDesignerSettings::create(reportengine::Report& report)
{
    return new (std::nothrow) HostDesignerSettings(report);
}

HostDesignerSettings::HostDesignerSettings(reportengine::Report& report)
    : m_report(report)
{
    const reportengine::Font& font = report.Normal;
    if (sarvik2::CStyleSheetRule* normal = addStyle(m_styles, u"Normal", nullptr)) {
        BStr family(font.name);
        normal->SetFontFamily(family.get());
        normal->SetFontSize(font.size);
        normal->SetFontWeight(font.bold ? kBold : kNormalWeight);
        normal->SetFontStyle(font.italic ? kItalic : kUpright);
        // The dependent styles are made only once "Normal" exists, as they need it for their base.
        // They set just what differs from it: a 10 point "Normal" gives a 14 point bold "Heading"
        // and an 8 point italic "Note".
        if (sarvik2::CStyleSheetRule* heading = addStyle(m_styles, u"Heading", normal)) {
            heading->SetFontSize(font.size + 4);
            heading->SetFontWeight(kBold);
        }
        if (sarvik2::CStyleSheetRule* note = addStyle(m_styles, u"Note", normal)) {
            // The floor of 1 point keeps a tiny "Normal" from giving a zero or negative size: 2.5
            // points would otherwise become 0.5.
            note->SetFontSize(std::max(1.0f, font.size - 2));
            note->SetFontStyle(kItalic);
        }
    }
}

HRESULT HostDesignerSettings::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == sarvik2::IID_IQnDesignerSettings) {
        *ppv = static_cast<sarvik2::IQnDesignerSettings*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG HostDesignerSettings::Release()
{
    // The count starts at 1 for the creator, so the object goes when that reference and those
    // added by AddRef have been released.
    const ULONG r = --m_refs;
    if (r == 0)
        delete this;
    return r;
}

HRESULT HostDesignerSettings::get(SHORT DesignGrid::*member, SHORT* v) const
{
    if (!v)
        return E_POINTER;
    *v = m_grid.*member;
    return S_OK;
}

HRESULT HostDesignerSettings::put(SHORT DesignGrid::*member, SHORT v)
{
    // The value is stored before the callback runs, so the callback sees the new grid. No range is
    // checked here, and writing the same value again calls back too.
    m_grid.*member = v;
    if (m_changed)
        m_changed();
    return S_OK;
}

HRESULT HostDesignerSettings::get_ShowGrid(SHORT* v) { return get(&DesignGrid::show, v); }
HRESULT HostDesignerSettings::put_ShowGrid(SHORT v) { return put(&DesignGrid::show, v); }
HRESULT HostDesignerSettings::get_AlignToGrid(SHORT* v) { return get(&DesignGrid::align, v); }
HRESULT HostDesignerSettings::put_AlignToGrid(SHORT v) { return put(&DesignGrid::align, v); }
HRESULT HostDesignerSettings::get_GridColumns(SHORT* v) { return get(&DesignGrid::columns, v); }
HRESULT HostDesignerSettings::put_GridColumns(SHORT v) { return put(&DesignGrid::columns, v); }
HRESULT HostDesignerSettings::get_GridRows(SHORT* v) { return get(&DesignGrid::rows, v); }
HRESULT HostDesignerSettings::put_GridRows(SHORT v) { return put(&DesignGrid::rows, v); }
HRESULT HostDesignerSettings::get_RulerUnits(SHORT* v) { return get(&DesignGrid::units, v); }
HRESULT HostDesignerSettings::put_RulerUnits(SHORT v) { return put(&DesignGrid::units, v); }

// The pointer leads into this object, so it is good only while the settings object lives.
HRESULT HostDesignerSettings::get_StyleSheet(void** styleSheet)
{
    if (!styleSheet)
        return E_POINTER;
    *styleSheet = &m_styles;
    return S_OK;
}

HRESULT HostDesignerSettings::RaiseAlert(LONG, const char* text, LONG flags)
{
    ui::Ui().msgBox(shell::fromWindows1252(QByteArray(text ? text : "")), iconOf(flags), buttonsOf(flags),
                    ui::Answer::None, QStringLiteral("Sarvik2 host"));
    return S_OK;
}

bool HostDesignerSettings::applyStyleStream(IUnknown* stream)
{
    IStream* styles = nullptr;
    // A null stream is turned into E_POINTER here, so that it ends in the same message as a stream
    // that cannot be loaded.
    HRESULT hr = stream ? stream->QueryInterface(IID_IStream, reinterpret_cast<void**>(&styles)) : E_POINTER;
    if (SUCCEEDED(hr) && styles) {
        // A load takes a whole stream or nothing.
        hr = m_styles.Persist(styles, 0);
        styles->Release();
    }
    if (FAILED(hr) || !styles) {
        ui::Ui().msgBox(QStringLiteral("The styles the designer returned cannot be read (0x%1); the report keeps its styles.")
                            .arg(quint32(hr), 8, 16, QLatin1Char('0')),
                        ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None, QStringLiteral("Sarvik2 host"));
        return false;
    }
    // Each property is copied on its own: one that cannot be read, an empty family or a size not
    // above 0 leaves that part of the font alone. Without a "Normal" rule the font stays whole,
    // yet the load still counts as done.
    if (sarvik2::CStyleSheetRule* normal = normalRule(m_styles)) {
        reportengine::Font& font = m_report.Normal;
        BStr family;
        if (SUCCEEDED(normal->GetFontFamily(&family)) && !family.toQString().isEmpty())
            font.name = family.toQString();
        float size = 0;
        if (SUCCEEDED(normal->GetFontSize(&size)) && size > 0)
            font.size = size;
        LONG weight = 0;
        if (SUCCEEDED(normal->GetFontWeight(&weight)))
            font.bold = weight == kBold || weight == kBoldWeight;
        LONG style = 0;
        if (SUCCEEDED(normal->GetFontStyle(&style)))
            font.italic = style == kItalic;
    }
    if (m_changed)
        m_changed();
    return true;
}

} // namespace designerhost
