/*
 * Lays a report's sections out as a column of bands, paints them with their controls, borders and
 * selection, and turns clicks into a selection. Positions come from bands(), computed afresh from
 * the report on each call; controlRect(), controlAt(), sizeHint() and paintEvent() build on it, so
 * drawing and hit testing agree. No layout is stored except the widget's own size, which is why
 * refresh() has to follow a change in the report.
 */
#include "designerhost/DesignSurface.h"

#include "designer/pages/Border.h"
#include "designerhost/HostDataControls.h"
#include "designerhost/HostDesignerSettings.h"

#include "platform/ui/Faces.h"
#include "platform/ui/Twips.h"
#include "reportengine/Fonts.h"
#include "reportengine/Report.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace designerhost {

namespace {

constexpr int kMargin = 12;
constexpr int kBarHeight = 18;
// Grid points closer than this are not drawn: they would grey the whole section.
constexpr double kDensestGrid = 3.0;

// The grid's points in a section's area, one pixel each.
void drawGrid(QPainter& p, const QRect& area, const DesignGrid& grid)
{
    // With 15 twips to the pixel, a spacing of 60 puts the points 4 pixels apart; 30 gives 2,
    // below kDensestGrid, and nothing is drawn. One direction being too dense is enough to drop
    // the whole grid.
    const double stepX = grid.spacingX() / ui::kTwipsPerPixel;
    const double stepY = grid.spacingY() / ui::kTwipsPerPixel;
    if (stepX < kDensestGrid || stepY < kDensestGrid)
        return;
    p.setPen(QColor(0x80, 0x80, 0x80));
    // Each point is rounded from its own product, so rounding errors do not add up: a step of 3.5
    // gives 0, 4, 7, 11.
    for (int row = 0; row * stepY < area.height(); ++row)
        for (int column = 0; column * stepX < area.width(); ++column)
            p.drawPoint(area.left() + int(std::lround(column * stepX)), area.top() + int(std::lround(row * stepY)));
}

QString controlText(const reportengine::Control& c)
{
    using reportengine::Control;
    switch (c.kind()) {
    case Control::Kind::Label:
        return static_cast<const reportengine::Label&>(c).Caption;
    case Control::Kind::TextField:
        return QStringLiteral("[%1]").arg(static_cast<const reportengine::TextField&>(c).DataField);
    case Control::Kind::CheckBox:
        return static_cast<const reportengine::CheckBox&>(c).Caption;
    case Control::Kind::Barcode:
        return QStringLiteral("[%1]").arg(static_cast<const reportengine::Barcode&>(c).DataField);
    default:
        return QString();
    }
}

} // namespace

DesignSurface::DesignSurface(reportengine::Report& report, QWidget* parent)
    : QWidget(parent)
    , m_report(report)
{
    setObjectName(QStringLiteral("designSurface"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xB0, 0xB0, 0xB0));
    setPalette(p);
    resize(sizeHint());
}

std::vector<DesignSurface::Band> DesignSurface::bands() const
{
    std::vector<Band> out;
    const int width = ui::twipsToPixels(double(m_report.ReportWidth));
    int y = kMargin;
    for (const auto& s : m_report.sections()) {
        // QRect::bottom() is the last row inside, hence the + 1 steps. A first section 96 pixels
        // high has its bar on rows 12 to 29 and its area on 30 to 125, and the next bar starts at
        // 126. A section of height 0 takes up its bar alone.
        const QRect bar(kMargin, y, width, kBarHeight);
        const QRect area(kMargin, bar.bottom() + 1, width, ui::twipsToPixels(double(s->Height)));
        out.push_back({s.get(), bar, area});
        y = area.bottom() + 1;
    }
    return out;
}

// The function is called for each drawn control on every paint, and the border it returns is used
// near the end of that paint, so it must live that long.
void DesignSurface::setBorderSource(std::function<const sarvik2::CBorder*(const reportengine::Control&)> source)
{
    m_borderOf = std::move(source);
    update();
}

void DesignSurface::setGrid(const DesignGrid* grid)
{
    m_grid = grid;
    update();
}

QRect DesignSurface::sectionArea(const reportengine::Section& section) const
{
    for (const Band& b : bands())
        if (b.section == &section)
            return b.area;
    return QRect();
}

// The section is looked up once, here, and kept as a pointer. When none matches it is null, equals
// no band's section, and the control is neither drawn nor counted in the size.
void DesignSurface::addKeptControl(const HostKeptControl& control)
{
    m_kept.emplace_back(&control, m_report.section(control.place().section));
    refresh();
}

QSize DesignSurface::sizeHint() const
{
    const auto b = bands();
    // A report 600 pixels wide ends at column 611, so the hint is 611 + 1 + 12 = 624. Controls
    // reaching further right or down enlarge it, the ones that are not Visible included; reaching
    // left of the margin adds nothing, as the left edge is not used.
    QRect used(kMargin, kMargin, ui::twipsToPixels(double(m_report.ReportWidth)), 0);
    if (!b.empty())
        used.setBottom(b.back().area.bottom());
    // A control may lie beyond its section or the report's width; it stays within reach.
    for (const Band& band : b) {
        for (const auto& c : band.section->controls())
            if (c->kind() != reportengine::Control::Kind::Data)
                used = used.united(controlRect(*c));
        for (const auto& [kept, section] : m_kept)
            if (section == band.section)
                used = used.united(ui::twipsToPixels(QRectF(kept->place().box)).translated(band.area.topLeft()));
    }
    return QSize(used.right() + 1 + kMargin, used.bottom() + 1 + kMargin);
}

void DesignSurface::refresh()
{
    resize(sizeHint());
    update();
}

QRect DesignSurface::controlRect(const reportengine::Control& control) const
{
    for (const Band& b : bands())
        for (const auto& c : b.section->controls())
            if (c.get() == &control) {
                if (c->kind() == reportengine::Control::Kind::Line) {
                    const auto& l = static_cast<const reportengine::Line&>(*c);
                    // A line may run right to left or upwards; normalized() gives it a positive
                    // size, so X1 1500 and X2 300 become left 300 and width 1200. The 2 pixels
                    // added above and below let a flat line be hit by a click.
                    const QRectF line = QRectF(QPointF(l.X1, l.Y1), QPointF(l.X2, l.Y2)).normalized();
                    return ui::twipsToPixels(line).translated(b.area.topLeft()).adjusted(0, -2, 0, 2);
                }
                return ui::twipsToPixels(QRectF(c->Left, c->Top, c->Width, c->Height)).translated(b.area.topLeft());
            }
    return QRect();
}

// Does not stop at the first hit: painting runs in the same order, so the last match is the one on
// top. The controls skipped here are the ones paintEvent() skips.
reportengine::Control* DesignSurface::controlAt(const QPoint& point) const
{
    reportengine::Control* found = nullptr;
    for (const Band& b : bands())
        for (const auto& c : b.section->controls())
            if (c->Visible && c->kind() != reportengine::Control::Kind::Data && controlRect(*c).contains(point))
                found = c.get();
    return found;
}

void DesignSurface::paintEvent(QPaintEvent*)
{
    using reportengine::Control;
    // The borders go round their controls once the sections are drawn, each by the border itself.
    std::vector<std::pair<QRect, const sarvik2::CBorder*>> borders;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QFont barFont = ui::placedFont(QStringLiteral("MS Sans Serif"), 11);
    for (const Band& b : bands()) {
        p.fillRect(b.bar, QColor(0xE0, 0xE0, 0xE0));
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.drawRect(b.bar.adjusted(0, 0, -1, -1));
        p.setFont(barFont);
        p.drawText(b.bar.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, b.section->Name);
        p.fillRect(b.area, Qt::white);
        if (m_grid && m_grid->show)
            drawGrid(p, b.area, *m_grid);
        for (const auto& c : b.section->controls()) {
            if (!c->Visible || c->kind() == Control::Kind::Data)
                continue;
            const QRect r = controlRect(*c);
            if (const sarvik2::CBorder* border = m_borderOf ? m_borderOf(*c) : nullptr)
                borders.emplace_back(r, border);
            const reportengine::Font printed = reportengine::resolvedFont(c->font, m_report.Normal);
            QFont f(ui::resolvedFamily(printed.name));
            // Points to pixels at 96 to the inch: 10 points give 13, while 5 would give 6 and are
            // raised to 8.
            f.setPixelSize(std::max(8, int(printed.size * 96 / 72)));
            f.setBold(printed.bold);
            f.setItalic(printed.italic);
            p.setFont(f);
            p.setPen(Qt::black);
            switch (c->kind()) {
            case Control::Kind::Line: {
                const auto& l = static_cast<const reportengine::Line&>(*c);
                const QPoint origin = b.area.topLeft();
                p.drawLine(origin + QPoint(ui::twipsToPixels(double(l.X1)), ui::twipsToPixels(double(l.Y1))),
                           origin + QPoint(ui::twipsToPixels(double(l.X2)), ui::twipsToPixels(double(l.Y2))));
                break;
            }
            case Control::Kind::Shape:
                p.fillRect(r, QColor::fromRgb(static_cast<const reportengine::Shape&>(*c).BackColor));
                break;
            case Control::Kind::CheckBox: {
                const int side = std::min(r.width(), r.height()) - 4;
                p.drawRect(QRect(r.left() + 2, r.top() + 2, side, side));
                break;
            }
            case Control::Kind::Barcode:
                // The bars are a fixed pattern, not an encoding of the field. Even i draw and odd
                // i do not, while x advances by 2, 3, 4 and again 2: bars stand at left + 2, + 7
                // and + 13, the first 2 pixels wide, the next two 1. They end 14 pixels above the
                // bottom, where the text goes.
                for (int x = r.left() + 2, i = 0; x < r.right() - 2; x += 2 + (i % 3), ++i)
                    if (i % 2 == 0)
                        p.fillRect(QRect(x, r.top() + 2, 1 + (i % 3 == 0), r.height() - 16), Qt::black);
                p.drawText(r.adjusted(0, 0, 0, -1), Qt::AlignHCenter | Qt::AlignBottom, controlText(*c));
                break;
            default:
                p.setPen(QColor(0xC0, 0xC0, 0xC0));
                p.drawRect(r.adjusted(0, 0, -1, -1));
                p.setPen(Qt::black);
                p.drawText(r.adjusted(2, 0, -2, 0),
                           Qt::AlignVCenter
                               | (c->Alignment == reportengine::HAlign::Right    ? Qt::AlignRight
                                  : c->Alignment == reportengine::HAlign::Center ? Qt::AlignHCenter
                                                                                  : Qt::AlignLeft),
                           controlText(*c));
                break;
            }
        }
        // The host's own controls, dashed: they are not printed.
        p.setFont(barFont);
        for (const auto& [kept, section] : m_kept) {
            if (section != b.section)
                continue;
            const QRect r = ui::twipsToPixels(QRectF(kept->place().box)).translated(b.area.topLeft());
            p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1, Qt::DashLine));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(QColor(0x60, 0x60, 0x60));
            p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, kept->place().name);
        }
    }
    // A widget takes one active painter at a time, so p ends before the borders open a device
    // context on it and begins again once that context has gone out of scope.
    p.end();
    if (!borders.empty()) {
        com::DeviceContext dc(this);
        for (const auto& [r, border] : borders) {
            // The right and bottom passed on lie one past the last pixel, while QRect::right() is
            // the last one: left 10 and width 100 give 110, not 109.
            const sarvik2::RECT box{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
            border->Draw(&dc, &box);
        }
    }
    // The selection over everything, with a grip at each corner.
    p.begin(this);
    p.setPen(QPen(QColor(0x00, 0x33, 0x99), 1));
    for (const Control* c : m_selection) {
        const QRect r = controlRect(*c);
        // The frame runs one pixel outside the box: for a box on columns 10 to 109 it is drawn on
        // 9 and 110.
        p.drawRect(r.adjusted(-1, -1, 0, 0));
        for (const QPoint& corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            p.fillRect(QRect(corner - QPoint(2, 2), QSize(5, 5)), QColor(0x00, 0x33, 0x99));
    }
}

// Sends no signal, so a listener of selectionChanged can call it without setting itself off again.
void DesignSurface::setSelection(const std::vector<reportengine::Control*>& controls)
{
    m_selection = controls;
    update();
}

void DesignSurface::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    reportengine::Control* hit = controlAt(event->position().toPoint());
    // Shift on empty ground or on a control already selected changes nothing and sends no signal.
    // A plain click signals each time, even when the selection stays the same, and on empty ground
    // it clears the selection.
    if (event->modifiers() & Qt::ShiftModifier) {
        if (!hit || std::find(m_selection.begin(), m_selection.end(), hit) != m_selection.end())
            return;
        m_selection.push_back(hit);
    } else {
        m_selection.clear();
        if (hit)
            m_selection.push_back(hit);
    }
    update();
    emit selectionChanged();
}

} // namespace designerhost
