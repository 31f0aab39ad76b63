/*
 * Connects the designer's toolbars to the selected controls of the report. The toolbars call
 * HostToolbarEvents, which hands commands, colours, fonts and sizes to FormatBand or writes a
 * status line. FormatBand writes a choice to the selected faces in apply, then reads them back in
 * showSelection, so that the buttons show what the faces really hold. setUp keeps its font and
 * size so that a toolbar reset can repeat it. HostPrinterSource gives out the printer context, and
 * ensureLayoutFolder settles where the toolbar layout is kept.
 */
#include "designerhost/HostToolbars.h"

#include "designerhost/HostPrinter.h"
#include "platform/com/BStr.h"
#include "platform/com/QObjectDispatch.h"
#include "platform/ui/UiServices.h"
#include "platform/settings/Registry.h"
#include "reportengine/Report.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <new>

namespace designerhost {

namespace {

// The band's tools.
enum : int {
    kFontNameTool = 1000,
    kFontSizeTool = 1001,
    kBoldTool = 1002,
    kItalicTool = 1003,
    kUnderlineTool = 1004,
    // The three alignment ids must stay consecutive and in this order: command() subtracts the
    // first to get the Alignment value, so 1006 gives 1.
    kAlignLeftTool = 1005,
    kCenterTool = 1006,
    kAlignRightTool = 1007,
    kBackColourTool = 1009,
    kTextColourTool = 1010,
    kLineColourTool = 1011,
    kLineStyleTool = 1012,
    // Ids 7500 to 7504 stand for LineStyle values 0 to 4, found by subtracting the first.
    kFirstLineStyle = 7500,
    kLastLineStyle = 7504,
    kStyleTool = 60048,
};

// The tools of the default layout whose commands the host does not carry out, by id: every tool of
// the "Standard" band (aligning, sizing, cut, copy, paste, delete, sections, zoom, grid, print ...)
// and of the "Toolbox" band, which would place new controls, and the style list. A click on one
// would only write a status line: they are disabled.
struct ToolIds {
    // Both ends belong to the range, so a single tool has first equal to last.
    int first;
    int last;
};
const ToolIds kToolsNotCarriedOut[] = {
    {1, 18},         {2000, 2006},   {2010, 2012},   {2200, 2201},   {5000, 5001},   {7600, 7609},
    {7620, 7620},    {57634, 57635}, {57637, 57637}, {57643, 57643}, {57648, 57648}, {57654, 57655},
    {57657, 57664},  {57666, 57670}, {59000, 59003}, {59010, 59010}, {60000, 60006}, {60050, 60050},
    {kStyleTool, kStyleTool},
};

// Per palette group (0 back, 1 text, 2 line): the command, its palette band, the faces' property
// and what a person calls it.
struct ColourGroup {
    int tool;
    const char* band;
    const char* property;
    const char* what;
};
// The position in this table is the palette group, which also indexes m_colours; reordering the
// rows would give each command another group's colour.
const ColourGroup kColourGroups[] = {
    {kBackColourTool, "BackColor", "BackColor", "Back colour"},
    {kTextColourTool, "TextColor", "ForeColor", "Text colour"},
    {kLineColourTool, "LineColor", "LineColor", "Line colour"},
};

// CY counts in ten-thousandths, so 8.25 points becomes 82500. Rounding keeps a product that falls
// just under a whole number from losing a unit; NotifyFontSize divides by the same 10000.
CY toCurrency(double points)
{
    CY size;
    size.int64 = std::llround(points * 10000.0);
    return size;
}

} // namespace

// --- FormatBand

FormatBand::FormatBand(std::function<std::vector<QObject*>()> selected, std::function<void(const QString&)> show)
    : m_selected(std::move(selected))
    , m_show(std::move(show))
{
}

void FormatBand::setUp(const QString& face, double points)
{
    // Stored even while there are no toolbars, so that setUpAgain has them later.
    m_face = face;
    m_points = points;
    if (!m_toolbars)
        return;
    for (int id : {kFontNameTool, kFontSizeTool})
        m_toolbars->EnableTool(id, TRUE);
    for (const ToolIds& ids : kToolsNotCarriedOut)
        for (int id = ids.first; id <= ids.last; ++id)
            m_toolbars->EnableTool(id, FALSE);
    // The style list shows the one style the report's controls have.
    OLECHAR normal[] = u"Normal";
    // The style list is filled although its tool was disabled just above: it shows a style but
    // offers no choice.
    OLECHAR* styles[] = {normal};
    const sarvik2::QnToolList list{styles, 1};
    m_toolbars->SetToolList(kStyleTool, &list);
    m_toolbars->SetToolListIndex(kStyleTool, 0);
    BStr name(face);
    m_toolbars->SetFontName(name.get());
    m_toolbars->SetFontSize(toCurrency(points));
    // Comes last so that the selection's own font replaces the one just set; with no font in the
    // selection, the boxes keep the starting font.
    showSelection();
}

std::vector<QObject*> FormatBand::facesWith(const char* property) const
{
    std::vector<QObject*> faces;
    // The faces must not be null, as each one is asked for its meta-object.
    for (QObject* face : m_selected())
        if (face->metaObject()->indexOfProperty(property) >= 0)
            faces.push_back(face);
    return faces;
}

void FormatBand::showSelection()
{
    if (!m_toolbars)
        return;
    // Controls without a Font property have no say in the font boxes or the bold, italic and
    // underline buttons.
    const std::vector<QObject*> withFont = facesWith("Font");
    std::vector<QFont> fonts;
    for (QObject* face : withFont)
        fonts.push_back(face->property("Font").value<QFont>());
    // std::all_of is true for an empty range, so without the check for emptiness a selection with
    // no fonts would show all three buttons pressed.
    auto all = [&fonts](auto test) { return !fonts.empty() && std::all_of(fonts.begin(), fonts.end(), test); };
    if (!fonts.empty()) {
        const QFont first = fonts.front();
        // What the controls do not share shows empty.
        if (all([&first](const QFont& f) { return f.family() == first.family(); })) {
            BStr name(first.family());
            m_toolbars->SetFontName(name.get());
        } else {
            BStr none(QString{});
            m_toolbars->SetToolText(kFontNameTool, none.get());
        }
        if (all([&first](const QFont& f) { return f.pointSizeF() == first.pointSizeF(); })) {
            m_toolbars->SetFontSize(toCurrency(first.pointSizeF()));
        } else {
            BStr none(QString{});
            m_toolbars->SetToolText(kFontSizeTool, none.get());
        }
    }
    m_toolbars->CheckTool(kBoldTool, all([](const QFont& f) { return f.bold(); }));
    m_toolbars->CheckTool(kItalicTool, all([](const QFont& f) { return f.italic(); }));
    m_toolbars->CheckTool(kUnderlineTool, all([](const QFont& f) { return f.underline(); }));

    const std::vector<QObject*> aligned = facesWith("Alignment");
    const int alignments[] = {kAlignLeftTool, kCenterTool, kAlignRightTool};
    // The index i is also the Alignment value its button stands for. Controls of differing
    // alignment leave all three buttons up.
    for (int i = 0; i < 3; ++i)
        m_toolbars->CheckTool(alignments[i], !aligned.empty() && std::all_of(aligned.begin(), aligned.end(), [i](QObject* face) {
                                                  return face->property("Alignment").toInt() == i;
                                              }));
}

void FormatBand::apply(const char* property, const QString& what, const std::function<QVariant(const QVariant&)>& value)
{
    const std::vector<QObject*> faces = m_selected();
    // An empty selection gets only a status line; the message box is for controls that refused.
    if (faces.empty()) {
        m_show(QStringLiteral("%1: select a control first.").arg(what));
        return;
    }
    QStringList refused;
    for (QObject* face : faces) {
        const QString name = face->property("Name").toString();
        // Checked for each face, so in a mixed selection the controls that have the property are
        // still changed and the others are listed by name.
        if (face->metaObject()->indexOfProperty(property) < 0) {
            refused << QStringLiteral("%1 does not apply to %2.").arg(what, name);
            continue;
        }
        // The callback gets the face's current value, which lets a font command change one
        // attribute and keep the rest of that control's font.
        const QString why = com::writeAutomationProperty(face, property, value(face->property(property)));
        if (!why.isEmpty())
            refused << QStringLiteral("%1: %2").arg(name, why);
    }
    // Read back after the writes, since a face may have refused and a button must then return to
    // the state the face still has.
    showSelection();
    if (refused.isEmpty()) {
        m_show(QStringLiteral("%1 set.").arg(what));
        return;
    }
    m_show(QStringLiteral("%1 not set everywhere.").arg(what));
    ui::Ui().msgBox(refused.join(QLatin1Char('\n')), ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None,
                    QStringLiteral("Sarvik2 host"));
}

void FormatBand::toggleFont(const QString& what, bool (QFont::*get)() const, void (QFont::*set)(bool))
{
    // On where any control is without it, off where all have it.
    const std::vector<QObject*> faces = facesWith("Font");
    // Decided once for the whole selection, so that mixed controls end up alike instead of each
    // flipping. With one bold control and one plain, `on` is false and both become bold; the next
    // click finds both bold and clears them.
    const bool on = !faces.empty() && std::all_of(faces.begin(), faces.end(), [get](QObject* face) {
        return (face->property("Font").value<QFont>().*get)();
    });
    // Goes over the whole selection and not just `faces`, so a control without a font is named as
    // a refusal.
    apply("Font", what, [set, on](const QVariant& current) {
        QFont f = current.value<QFont>();
        (f.*set)(!on);
        return QVariant(f);
    });
}

bool FormatBand::command(int id)
{
    switch (id) {
    case kBoldTool:
        toggleFont(QStringLiteral("Bold"), &QFont::bold, &QFont::setBold);
        return true;
    case kItalicTool:
        toggleFont(QStringLiteral("Italic"), &QFont::italic, &QFont::setItalic);
        return true;
    case kUnderlineTool:
        toggleFont(QStringLiteral("Underline"), &QFont::underline, &QFont::setUnderline);
        return true;
    case kAlignLeftTool:
    case kCenterTool:
    case kAlignRightTool: {
        const int alignment = id - kAlignLeftTool;
        apply("Alignment", QStringLiteral("Alignment"), [alignment](const QVariant&) { return QVariant(alignment); });
        return true;
    }
    case kLineStyleTool:
        apply("LineStyle", QStringLiteral("Line style"), [](const QVariant& current) { return current; });
        return true;
    default:
        break;
    }
    // Clicking the button itself, not its arrow, applies again the colour last chosen for that
    // group.
    for (int group = 0; group < 3; ++group)
        if (id == kColourGroups[group].tool) {
            colourChosen(group, m_colours[group]);
            return true;
        }
    if (id >= kFirstLineStyle && id <= kLastLineStyle) {
        const int style = id - kFirstLineStyle;
        apply("LineStyle", QStringLiteral("Line style"), [style](const QVariant&) { return QVariant(style); });
        return true;
    }
    // False tells NotifyTool that the band did not take the id, and it then shows the click in the
    // status line.
    return false;
}

bool FormatBand::commandArrow(int id)
{
    const char* band = id == kLineStyleTool ? "LineStyle" : nullptr;
    for (const ColourGroup& g : kColourGroups)
        if (id == g.tool)
            band = g.band;
    if (!band)
        return false;
    // Without toolbars nothing drops down, but the id still counts as handled.
    if (m_toolbars) {
        BStr name(QString::fromLatin1(band));
        m_toolbars->PopupBand(name.get());
    }
    return true;
}

void FormatBand::colourChosen(int group, COLORREF colour)
{
    if (group < 0 || group >= 3)
        return;
    // Kept before it is applied, so the colour stays current for the next click even when nothing
    // is selected or a control refuses it.
    m_colours[group] = colour;
    const QColor chosen = fromColorRef(colour);
    apply(kColourGroups[group].property, QString::fromLatin1(kColourGroups[group].what),
          [chosen](const QVariant&) { return QVariant(chosen); });
}

void FormatBand::fontNameChosen()
{
    BStr text;
    if (m_toolbars)
        m_toolbars->GetToolText(kFontNameTool, &text);
    // An empty or blank box, or no toolbars at all, changes nothing.
    const QString family = text.toQString().trimmed();
    if (family.isEmpty())
        return;
    // Capturing `family` by reference is sound because apply calls the function before it returns
    // and does not keep it.
    apply("Font", QStringLiteral("Font name"), [&family](const QVariant& current) {
        QFont f = current.value<QFont>();
        f.setFamily(family);
        return QVariant(f);
    });
}

void FormatBand::fontSizeChosen(double points)
{
    // Written as a negated comparison so that a NaN is refused as well, which `points <= 0` would
    // let through.
    if (!(points > 0)) {
        // QFont keeps no size of 0 or below; a size the box cannot read arrives as 0.
        showSelection();
        ui::Ui().msgBox(QStringLiteral("A font size must be a number of points above 0."), ui::Icon::Exclamation,
                        ui::Buttons::OK, ui::Answer::None, QStringLiteral("Sarvik2 host"));
        return;
    }
    apply("Font", QStringLiteral("Font size"), [points](const QVariant& current) {
        QFont f = current.value<QFont>();
        f.setPointSizeF(points);
        return QVariant(f);
    });
}

// --- HostToolbarEvents

HRESULT HostToolbarEvents::QueryInterface(REFIID riid, void** ppv)
{
    // The pointer is given out without AddRef, because this object's count is a fixed 1 and its
    // lifetime is the window's affair.
    if (!ppv)
        return E_POINTER;
    *ppv = riid == IID_IUnknown ? this : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
}

HRESULT HostToolbarEvents::NotifyTool(int id, int tag)
{
    if (!m_band.command(id))
        m_show(QStringLiteral("Tool %1 (tag %2)").arg(id).arg(tag));
    return S_OK;
}

HRESULT HostToolbarEvents::NotifyToolAlt(int id, int tag)
{
    if (!m_band.commandArrow(id))
        m_show(QStringLiteral("Tool %1 arrow (tag %2)").arg(id).arg(tag));
    return S_OK;
}

HRESULT HostToolbarEvents::NotifyColor(int tag, COLORREF colour)
{
    // The tag is the palette group; colourChosen ignores values outside 0 to 2.
    m_band.colourChosen(tag, colour);
    return S_OK;
}

HRESULT HostToolbarEvents::NotifyListIndex(int id, int index)
{
    // The index is not used for the font name: the band reads the text of the box, which also
    // holds the name.
    if (id == kFontNameTool)
        m_band.fontNameChosen();
    else
        m_show(QStringLiteral("List %1: item %2").arg(id).arg(index));
    return S_OK;
}

HRESULT HostToolbarEvents::NotifyFontSize(CY size)
{
    // The reverse of toCurrency: 82500 arrives as 8.25 points.
    m_band.fontSizeChosen(double(size.int64) / 10000.0);
    return S_OK;
}

HRESULT HostToolbarEvents::NotifyBand(BSTR name, BOOL opened)
{
    m_show(QStringLiteral("Band %1 %2").arg(bstrToQString(name), opened ? QStringLiteral("opened") : QStringLiteral("closed")));
    return S_OK;
}

HRESULT HostToolbarEvents::NotifyReset()
{
    // The default layout came with new boxes, empty and disabled.
    m_band.setUpAgain();
    m_show(QStringLiteral("Toolbars reset"));
    return S_OK;
}

HostPrinterSource* HostPrinterSource::create(const reportengine::Report& report)
{
    return new (std::nothrow) HostPrinterSource(report);
}

HostPrinterSource::HostPrinterSource(const reportengine::Report& report)
    : m_report(report)
{
}

// Defined here, where QPrinter is a complete type, since destroying m_printers deletes the
// printers it holds.
HostPrinterSource::~HostPrinterSource() = default;

HRESULT HostPrinterSource::get_hDC(HDC* dc)
{
    // A machine without the printer is no failure: the call returns S_OK and the caller must check
    // for a null context.
    if (!dc)
        return E_POINTER;
    *dc = printerContext(m_report, m_printers);
    return S_OK;
}

// A folder already stored is returned as it stands and is not created; only the default one is
// made and written to the settings. Empty when the settings key cannot be opened.
QString ensureLayoutFolder()
{
    registry::Key key;
    if (registry::createKey(registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Zekkar\\Quillon"), &key)
        != registry::ERROR_SUCCESS)
        return QString();
    quint32 type = 0;
    QByteArray data;
    if (registry::queryValue(key, QStringLiteral("P100"), &type, &data) == registry::ERROR_SUCCESS) {
        // The text ends at the first NUL, or with the data when there is none: "/a" followed by a
        // NUL gives 2 for `end` and a folder of "/a".
        const qsizetype end = data.indexOf('\0');
        const QString folder = QString::fromLocal8Bit(data.left(end >= 0 ? end : data.size()));
        if (!folder.isEmpty())
            return folder;
    }
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Vantrel/Sarvik2");
    QDir().mkpath(folder);
    QByteArray value = folder.toLatin1();
    // The terminating NUL is added as part of the data, so that it is stored with the string and
    // the read above finds its end.
    value.append('\0');
    registry::setValue(key, QStringLiteral("P100"), registry::REG_SZ, value);
    return folder;
}

} // namespace designerhost
