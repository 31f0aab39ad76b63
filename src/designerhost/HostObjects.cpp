#include "designerhost/HostObjects.h"

#include "designer/pages/Border.h"

#include "platform/com/QObjectDispatch.h"
#include "reportengine/Fonts.h"
#include "reportengine/Report.h"

#include <cmath>
#include <new>

namespace designerhost {

namespace {

int twips(float value)
{
    return int(std::lround(value));
}

QString lengthError(const QString& what)
{
    return QStringLiteral("%1 cannot be negative.").arg(what);
}

} // namespace

// --- ReportObject

ReportObject::ReportObject(reportengine::Report& report, QObject* parent)
    : QObject(parent)
    , m_report(report)
{
}

bool ReportObject::length(int value, const QString& what)
{
    if (value >= 0)
        return true;
    com::raiseAutomationError(this, lengthError(what));
    return false;
}

QString ReportObject::title() const
{
    return m_report.Title;
}

void ReportObject::setTitle(const QString& title)
{
    m_report.Title = title;
    emit changed();
}

int ReportObject::leftMargin() const
{
    return twips(m_report.PageMargins.MarginLeft);
}

void ReportObject::setLeftMargin(int value)
{
    if (!length(value, QStringLiteral("The left margin")))
        return;
    m_report.PageMargins.MarginLeft = float(value);
    emit changed();
}

int ReportObject::topMargin() const
{
    return twips(m_report.PageMargins.MarginTop);
}

void ReportObject::setTopMargin(int value)
{
    if (!length(value, QStringLiteral("The top margin")))
        return;
    m_report.PageMargins.MarginTop = float(value);
    emit changed();
}

int ReportObject::rightMargin() const
{
    return twips(m_report.PageMargins.MarginRight);
}

void ReportObject::setRightMargin(int value)
{
    if (!length(value, QStringLiteral("The right margin")))
        return;
    m_report.PageMargins.MarginRight = float(value);
    emit changed();
}

int ReportObject::bottomMargin() const
{
    return twips(m_report.PageMargins.MarginBottom);
}

void ReportObject::setBottomMargin(int value)
{
    if (!length(value, QStringLiteral("The bottom margin")))
        return;
    m_report.PageMargins.MarginBottom = float(value);
    emit changed();
}

int ReportObject::reportWidth() const
{
    return twips(m_report.ReportWidth);
}

void ReportObject::setReportWidth(int value)
{
    if (!length(value, QStringLiteral("The report width")))
        return;
    m_report.ReportWidth = float(value);
    emit changed();
}

// --- SectionObject

SectionObject::SectionObject(reportengine::Section& section, QObject* parent)
    : QObject(parent)
    , m_section(section)
{
}

QString SectionObject::name() const
{
    return m_section.Name;
}

void SectionObject::setName(const QString& name)
{
    m_section.Name = name;
    emit changed();
}

int SectionObject::height() const
{
    return twips(m_section.Height);
}

void SectionObject::setHeight(int value)
{
    if (value < 0) {
        com::raiseAutomationError(this, lengthError(QStringLiteral("The height")));
        return;
    }
    m_section.Height = float(value);
    emit changed();
}

bool SectionObject::visible() const
{
    return m_section.Visible;
}

void SectionObject::setVisible(bool visible)
{
    m_section.Visible = visible;
    emit changed();
}

// --- ControlObject

ControlObject::ControlObject(reportengine::Control& control, const reportengine::Report& report, QObject* parent)
    : QObject(parent)
    , m_control(control)
    , m_report(report)
{
}

ControlObject::~ControlObject()
{
    if (m_border)
        m_border->Release();
}

com::IDispatch* ControlObject::border() const
{
    if (!m_border)
        m_border = new (std::nothrow) sarvik2::CBorder;
    return m_border;
}

void ControlObject::borderChanging()
{
    emit changed();
}

bool ControlObject::size(int value, const QString& what)
{
    if (value >= 0)
        return true;
    com::raiseAutomationError(this, lengthError(what));
    return false;
}

QString ControlObject::name() const
{
    return m_control.Name;
}

void ControlObject::setName(const QString& name)
{
    m_control.Name = name;
    emit changed();
}

int ControlObject::left() const
{
    return twips(m_control.Left);
}

void ControlObject::setLeft(int value)
{
    m_control.Left = float(value);
    emit changed();
}

int ControlObject::top() const
{
    return twips(m_control.Top);
}

void ControlObject::setTop(int value)
{
    m_control.Top = float(value);
    emit changed();
}

int ControlObject::width() const
{
    return twips(m_control.Width);
}

void ControlObject::setWidth(int value)
{
    if (!size(value, QStringLiteral("The width")))
        return;
    m_control.Width = float(value);
    emit changed();
}

int ControlObject::height() const
{
    return twips(m_control.Height);
}

void ControlObject::setHeight(int value)
{
    if (!size(value, QStringLiteral("The height")))
        return;
    m_control.Height = float(value);
    emit changed();
}

bool ControlObject::visible() const
{
    return m_control.Visible;
}

void ControlObject::setVisible(bool visible)
{
    m_control.Visible = visible;
    emit changed();
}

QFont ControlObject::font() const
{
    const reportengine::Font shown = reportengine::resolvedFont(m_control.font, m_report.Normal);
    QFont f(shown.name);
    f.setPointSizeF(shown.size);
    f.setBold(shown.bold);
    f.setItalic(shown.italic);
    f.setUnderline(shown.underline);
    f.setStrikeOut(shown.strikeout);
    return f;
}

void ControlObject::setFont(const QFont& font)
{
    reportengine::Font& own = m_control.font;
    own.name = font.family();
    own.size = font.pointSizeF() > 0 ? float(font.pointSizeF()) : 0;
    own.bold = font.weight() >= QFont::DemiBold;
    own.italic = font.italic();
    own.underline = font.underline();
    own.strikeout = font.strikeOut();
    emit changed();
}

ControlObject::TextAlign ControlObject::alignment() const
{
    switch (m_control.Alignment) {
    case reportengine::HAlign::Center: return AlignCenter;
    case reportengine::HAlign::Right: return AlignRight;
    default: return AlignLeft;
    }
}

void ControlObject::setAlignment(TextAlign alignment)
{
    m_control.Alignment = alignment == AlignCenter  ? reportengine::HAlign::Center
                          : alignment == AlignRight ? reportengine::HAlign::Right
                                                    : reportengine::HAlign::Left;
    emit changed();
}

// --- LabelObject, FieldObject

QString LabelObject::caption() const
{
    return static_cast<reportengine::Label&>(m_control).Caption;
}

void LabelObject::setCaption(const QString& caption)
{
    static_cast<reportengine::Label&>(m_control).Caption = caption;
    emit changed();
}

void LabelObject::setOutputFormat(const QString& format)
{
    m_outputFormat = format;
    emit changed();
}

void TextFieldObject::setOutputFormat(const QString& format)
{
    m_outputFormat = format;
    emit changed();
}

namespace {

QString* dataFieldOf(reportengine::Control& control)
{
    if (auto* t = dynamic_cast<reportengine::TextField*>(&control))
        return &t->DataField;
    if (auto* c = dynamic_cast<reportengine::CheckBox*>(&control))
        return &c->DataField;
    if (auto* b = dynamic_cast<reportengine::Barcode*>(&control))
        return &b->DataField;
    return nullptr;
}

} // namespace

QString FieldObject::dataField() const
{
    const QString* field = dataFieldOf(m_control);
    return field ? *field : QString();
}

void FieldObject::setDataField(const QString& field)
{
    if (QString* f = dataFieldOf(m_control)) {
        *f = field;
        emit changed();
    }
}

// --- ReportFaces

ReportFaces::ReportFaces(reportengine::Report& report)
    : m_report(std::make_unique<ReportObject>(report))
{
    using Kind = reportengine::Control::Kind;
    m_all.push_back(m_report.get());
    for (const auto& section : report.sections()) {
        m_parts.push_back(std::make_unique<SectionObject>(*section));
        m_all.push_back(m_parts.back().get());
        for (const auto& control : section->controls()) {
            switch (control->kind()) {
            case Kind::Label: m_parts.push_back(std::make_unique<LabelObject>(*control, report)); break;
            case Kind::TextField: m_parts.push_back(std::make_unique<TextFieldObject>(*control, report)); break;
            case Kind::CheckBox:
            case Kind::Barcode: m_parts.push_back(std::make_unique<FieldObject>(*control, report)); break;
            default: m_parts.push_back(std::make_unique<ControlObject>(*control, report)); break;
            }
            m_all.push_back(m_parts.back().get());
        }
    }
}

ReportFaces::~ReportFaces() = default;

QObject* ReportFaces::find(const QString& name) const
{
    for (QObject* face : m_all) {
        const QVariant n = face->property("Name");
        if (n.isValid() && n.toString() == name)
            return face;
    }
    return nullptr;
}

} // namespace designerhost
