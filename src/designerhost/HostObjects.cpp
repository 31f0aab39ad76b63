/*
 * Wraps the report, its sections and its controls in QObject faces whose properties read and write
 * the engine's objects directly. A setter that can refuse a value first checks it, raises an
 * automation error on the face and leaves the engine untouched when it fails; otherwise it writes
 * the value and emits changed(). ReportFaces builds one face for each object and finds it again by
 * address or by name. The faces keep references into the report, so the report's objects must
 * outlive them.
 */
#include "designerhost/HostObjects.h"

#include "designer/pages/Border.h"
#include "designerhost/HostPrinter.h"

#include "platform/com/QObjectDispatch.h"
#include "reportengine/Fonts.h"
#include "reportengine/Report.h"

#include <QLocale>
#include <QPageSize>

#include <cmath>
#include <new>

namespace designerhost {

namespace {

// The engine keeps lengths as floats while the faces show whole twips, so a stored 566.9 reads as
// 567. The stored value itself is not rounded by reading it.
int twips(float value)
{
    return int(std::lround(value));
}

// Nothing when the length may stand, else why not.
QString lengthFault(int twips, const QString& what)
{
    // Zero is allowed, and so is a length equal to the limit. The message turns twips into
    // centimetres at 567 to the centimetre, so a limit of 11340 would read as 20.0 cm.
    if (twips < 0)
        return QStringLiteral("%1 cannot be negative.").arg(what);
    const LengthLimit& limit = lengthLimit();
    if (twips > limit.twips)
        return QStringLiteral("%1 cannot be more than %2 twips (%3 cm), the longer side of the largest paper (%4).")
            .arg(what)
            .arg(limit.twips)
            .arg(QLocale::c().toString(limit.twips / 567.0, 'f', 1), limit.paper);
    return QString();
}

// True without a fault; otherwise the write in progress on the face fails with it.
bool accepted(QObject* face, const QString& fault)
{
    // An empty fault means success. After a false result the caller must return without writing,
    // since the error has already been raised on the face.
    if (fault.isEmpty())
        return true;
    com::raiseAutomationError(face, fault);
    return false;
}

bool checkedLength(QObject* face, int twips, const QString& what)
{
    return accepted(face, lengthFault(twips, what));
}

// Controls and sections are named once in a report, without regard to case as the engine finds
// them; a name is refused (with the reason) when it is empty or another one's.
QString nameFault(const reportengine::Report& report, const QString& name, const void* self)
{
    // Spaces are trimmed for this test only; a name with spaces around it is compared and stored
    // as given.
    if (name.trimmed().isEmpty())
        return QStringLiteral("The name cannot be empty.");
    // The object being renamed is left out by its address, so changing only the case of its own
    // name, "Total" to "TOTAL", is not taken for a duplicate.
    const auto taken = [&name, self](const void* other, const QString& otherName) {
        return other != self && otherName.compare(name, Qt::CaseInsensitive) == 0;
    };
    // Sections and controls share one set of names, so a control cannot take the name of a section
    // either.
    for (const auto& section : report.sections()) {
        if (taken(section.get(), section->Name))
            return QStringLiteral("The name \"%1\" is already the name of the section \"%2\".").arg(name, section->Name);
        for (const auto& control : section->controls())
            if (taken(control.get(), control->Name))
                return QStringLiteral("The name \"%1\" is already the name of the control \"%2\".").arg(name, control->Name);
    }
    return QString();
}

} // namespace

const LengthLimit& lengthLimit()
{
    // The paper codes are walked once, on the first call, and the result is kept for the life of
    // the program.
    static const LengthLimit limit = [] {
        LengthLimit largest{0, QString()};
        for (int code = 1; code < reportengine::kPaperCustom; ++code) {
            const QSizeF size = reportengine::paperCodeSize(short(code));
            // The longer side counts whichever way the paper is turned. Because the comparison
            // below is strict, the first of several papers with the same longest side gives its
            // name to the message.
            const int side = int(std::lround(std::max(size.width(), size.height())));
            if (side > largest.twips)
                largest = {side, QPageSize(QPageSize::PageSizeId(reportengine::pageSizeOfCode(short(code)))).name()};
        }
        return largest;
    }();
    return limit;
}

// --- ReportObject

ReportObject::ReportObject(reportengine::Report& report, QObject* parent)
    : QObject(parent)
    , m_report(report)
{
}

bool ReportObject::length(int value, const QString& what)
{
    return checkedLength(this, value, what);
}

// Sets one of the four margins, chosen by a member pointer. False means that the error has been
// raised already, which is why the setters can ignore the result.
bool ReportObject::margin(float reportengine::PageMarginsT::*which, int value, const QString& what)
{
    if (!length(value, what))
        return false;
    // A margin that leaves no room on the paper is refused here as it is when printing.
    reportengine::PageMarginsT margins = m_report.PageMargins;
    // The new value is tried in a copy, because the margins have to be judged together: one that
    // is fine alone may leave no room beside the opposite one. The report gets the copy only when
    // no fault is found.
    margins.*which = float(value);
    if (!accepted(this, pageSetupFaults(m_report, margins).join(QLatin1Char(' '))))
        return false;
    m_report.PageMargins = margins;
    emit changed();
    return true;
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
    margin(&reportengine::PageMarginsT::MarginLeft, value, QStringLiteral("The left margin"));
}

int ReportObject::topMargin() const
{
    return twips(m_report.PageMargins.MarginTop);
}

void ReportObject::setTopMargin(int value)
{
    margin(&reportengine::PageMarginsT::MarginTop, value, QStringLiteral("The top margin"));
}

int ReportObject::rightMargin() const
{
    return twips(m_report.PageMargins.MarginRight);
}

void ReportObject::setRightMargin(int value)
{
    margin(&reportengine::PageMarginsT::MarginRight, value, QStringLiteral("The right margin"));
}

int ReportObject::bottomMargin() const
{
    return twips(m_report.PageMargins.MarginBottom);
}

void ReportObject::setBottomMargin(int value)
{
    margin(&reportengine::PageMarginsT::MarginBottom, value, QStringLiteral("The bottom margin"));
}

int ReportObject::reportWidth() const
{
    return twips(m_report.ReportWidth);
}

void ReportObject::setReportWidth(int value)
{
    // The width is held to the length limit alone; unlike a margin, it does not go through the
    // page setup check.
    if (!length(value, QStringLiteral("The report width")))
        return;
    m_report.ReportWidth = float(value);
    emit changed();
}

// --- SectionObject

SectionObject::SectionObject(reportengine::Section& section, const reportengine::Report& report, QObject* parent)
    : QObject(parent)
    , m_section(section)
    , m_report(report)
{
}

QString SectionObject::name() const
{
    return m_section.Name;
}

void SectionObject::setName(const QString& name)
{
    // The section passes its own address so that its present name does not count as taken.
    if (!accepted(this, nameFault(m_report, name, &m_section)))
        return;
    m_section.Name = name;
    emit changed();
}

int SectionObject::height() const
{
    return twips(m_section.Height);
}

void SectionObject::setHeight(int value)
{
    if (!checkedLength(this, value, QStringLiteral("The height")))
        return;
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
    // Gives back the one reference the face holds; a border that was never asked for was never
    // made.
    if (m_border)
        m_border->Release();
}

com::IDispatch* ControlObject::border() const
{
    // The border is made on the first request and the same object is returned from then on. The
    // caller gets no reference of its own, so the pointer must be counted by whoever keeps it
    // beyond the life of the face. If memory runs out the result is null, and the next call tries
    // again.
    if (!m_border)
        m_border = new (std::nothrow) sarvik2::CBorder;
    return m_border;
}

void ControlObject::borderChanging()
{
    // Passes a change of the border on as the same signal the property setters send, so listeners
    // need to watch only one.
    emit changed();
}

bool ControlObject::size(int value, const QString& what)
{
    return checkedLength(this, value, what);
}

QString ControlObject::name() const
{
    return m_control.Name;
}

void ControlObject::setName(const QString& name)
{
    if (!accepted(this, nameFault(m_report, name, &m_control)))
        return;
    m_control.Name = name;
    emit changed();
}

int ControlObject::left() const
{
    return twips(m_control.Left);
}

void ControlObject::setLeft(int value)
{
    // A control left of or above its section would lie off the design surface.
    if (!size(value, QStringLiteral("The left position")))
        return;
    m_control.Left = float(value);
    emit changed();
}

int ControlObject::top() const
{
    return twips(m_control.Top);
}

void ControlObject::setTop(int value)
{
    if (!size(value, QStringLiteral("The top position")))
        return;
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
    // What is shown is worked out from the control's own font together with the report's "Normal"
    // font, so it may differ from what the control stores.
    const reportengine::Font shown = reportengine::resolvedFont(m_control.font, m_report.Normal);
    QFont f(shown.name);
    f.setPointSizeF(shown.size);
    f.setBold(shown.bold);
    f.setItalic(shown.italic);
    f.setUnderline(shown.underline);
    f.setStrikeOut(shown.strikeout);
    return f;
}

void ControlObject::resetFont()
{
    // A blank font takes the place of the control's own, so that font() works from the blank one
    // and "Normal" again.
    m_control.font = reportengine::Font{};
    emit changed();
}

void ControlObject::setFont(const QFont& font)
{
    reportengine::Font& own = m_control.font;
    own.name = font.family();
    // Qt gives -1 as the point size of a font that was sized in pixels; 0 is stored for it, so no
    // negative size reaches the engine.
    own.size = font.pointSizeF() > 0 ? float(font.pointSizeF()) : 0;
    // The engine keeps only bold or not, so the weight is cut at demi-bold: a demi-bold font is
    // stored as bold, a medium one is not.
    own.bold = font.weight() >= QFont::DemiBold;
    own.italic = font.italic();
    own.underline = font.underline();
    own.strikeout = font.strikeOut();
    emit changed();
}

ControlObject::TextAlign ControlObject::alignment() const
{
    // Any value other than centre or right reads as left, so the property always has one of its
    // three values.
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
    // The cast is unchecked and relies on the face being made for a label, which ReportFaces
    // ensures by choosing the class from the control's kind.
    return static_cast<reportengine::Label&>(m_control).Caption;
}

void LabelObject::setCaption(const QString& caption)
{
    static_cast<reportengine::Label&>(m_control).Caption = caption;
    emit changed();
}

void LabelObject::setOutputFormat(const QString& format)
{
    // The format is held in the face and not written to the control, so it lasts only as long as
    // the face does.
    m_outputFormat = format;
    emit changed();
}

void TextFieldObject::setOutputFormat(const QString& format)
{
    m_outputFormat = format;
    emit changed();
}

namespace {

// Finds the data field of the three control types that have one. The pointer leads into the
// control itself, so writing through it changes the control; null means that the type has no data
// field.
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
    // A control without a data field ignores the write and sends no signal, just as dataField()
    // reads as empty for it.
    if (QString* f = dataFieldOf(m_control)) {
        *f = field;
        emit changed();
    }
}

// --- ShapeObject

QColor ShapeObject::backColor() const
{
    // The engine's colour has no alpha part, and fromRgb takes the value as fully opaque.
    return QColor::fromRgb(static_cast<const reportengine::Shape&>(m_control).BackColor);
}

void ShapeObject::setBackColor(const QColor& colour)
{
    // The mask drops the alpha byte that rgb() puts on top, so opaque red, 0xFFFF0000, is stored
    // as 0xFF0000.
    static_cast<reportengine::Shape&>(m_control).BackColor = colour.rgb() & 0xFFFFFFu;
    emit changed();
}

// --- ReportFaces

ReportFaces::ReportFaces(reportengine::Report& report)
    : m_report(std::make_unique<ReportObject>(report))
{
    using Kind = reportengine::Control::Kind;
    // m_all lists the faces without owning them, in report order: the report, then each section
    // followed by its controls. m_report and m_parts own them through pointers, so the growth of
    // m_parts does not move a face and the addresses in m_all stay good.
    m_all.push_back(m_report.get());
    for (const auto& section : report.sections()) {
        m_parts.push_back(std::make_unique<SectionObject>(*section, report));
        m_all.push_back(m_parts.back().get());
        for (const auto& control : section->controls()) {
            // The kind decides the class and with it the properties a control shows. A kind
            // without a case of its own gets the plain face with name, place, size and font.
            switch (control->kind()) {
            case Kind::Label: m_parts.push_back(std::make_unique<LabelObject>(*control, report)); break;
            case Kind::TextField: m_parts.push_back(std::make_unique<TextFieldObject>(*control, report)); break;
            case Kind::CheckBox:
            case Kind::Barcode: m_parts.push_back(std::make_unique<FieldObject>(*control, report)); break;
            case Kind::Shape: m_parts.push_back(std::make_unique<ShapeObject>(*control, report)); break;
            default: m_parts.push_back(std::make_unique<ControlObject>(*control, report)); break;
            }
            m_all.push_back(m_parts.back().get());
        }
    }
}

ReportFaces::~ReportFaces() = default;

QObject* ReportFaces::faceOf(const reportengine::Control& control) const
{
    // Compares addresses and not names, so a renamed control is still found. A control that was
    // not in the report when the faces were built gives null.
    for (QObject* face : m_all)
        if (auto* c = qobject_cast<ControlObject*>(face); c && &c->control() == &control)
            return face;
    return nullptr;
}

QObject* ReportFaces::faceOf(const reportengine::Section& section) const
{
    for (QObject* face : m_all)
        if (auto* s = qobject_cast<SectionObject*>(face); s && &s->section() == &section)
            return face;
    return nullptr;
}

QObject* ReportFaces::find(const QString& name) const
{
    for (QObject* face : m_all) {
        // The name is read through the property system, so one loop serves every class of face,
        // and a face without a "Name" property is passed over. The comparison heeds case, unlike
        // the check for duplicate names, and the first match in report order wins.
        const QVariant n = face->property("Name");
        if (n.isValid() && n.toString() == name)
            return face;
    }
    return nullptr;
}

} // namespace designerhost
