#include "reportengine/Report.h"

#include "platform/ui/UiServices.h"
#include "reportengine/Barcode.h"
#include "reportengine/Fonts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace reportengine {

// ---------------------------------------------------------------- data

db::Value Recordset::Fields(const QString& name) const
{
    if (m_pos < 0 || m_pos >= int(m_rows.size()))
        return {};
    const db::Row& row = m_rows[size_t(m_pos)];
    if (m_derived)
        for (const auto& [n, f] : *m_derived)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return f(row);
    // A layout asks for the same few fields on every row, and the rows of a query share one list of
    // column names: a name is looked up in a list once.
    const QStringList* names = &row.columnNames();
    if (names != m_lookupNames) {
        m_lookupNames = names;
        m_lookups.clear();
    }
    // The same name is mostly the same text (a control's data field): its characters are not
    // compared then.
    for (const auto& [asked, i] : m_lookups)
        if (asked.constData() == name.constData() && asked.size() == name.size())
            return i < 0 ? db::Value() : row.at(i);
    for (const auto& [asked, i] : m_lookups)
        if (asked == name)
            return i < 0 ? db::Value() : row.at(i);
    const int i = row.indexOf(name);
    m_lookups.emplace_back(name, i);
    return i < 0 ? db::Value() : row.at(i);
}

void DataControl::setSource(const QString& sql, const db::Params& params)
{
    if (!Connection)
        throw EngineError(QStringLiteral("La source de données \"%1\" n'a pas de connexion.").arg(Name));
    db::Statement statement = Connection->prepare(sql);
    statement.bindAll(params);
    QStringList names;
    for (int i = 0; i < statement.columnCount(); ++i)
        names << statement.columnName(i);
    std::vector<db::Row> rows;
    while (statement.step())
        rows.push_back(statement.row());
    m_source = sql;
    setRows(std::move(rows));
    m_recordset.m_names = names;
}

void DataControl::setRows(std::vector<db::Row> rows)
{
    m_hasSource = true;
    m_recordset.m_rows = std::move(rows);
    m_recordset.m_lookupNames = nullptr;
    m_recordset.m_lookups.clear();
    m_recordset.m_names = m_recordset.m_rows.empty() ? QStringList() : m_recordset.m_rows.front().columnNames();
    m_recordset.m_pos = 0;
    m_recordset.m_derived = &m_derived;
}

void DataControl::addDerived(const QString& name, std::function<db::Value(const db::Row&)> f)
{
    m_derived.emplace_back(name, std::move(f));
    m_recordset.m_derived = &m_derived;
}

QString valueText(const db::Value& v)
{
    return v.toString();
}

SubReport::SubReport(QString name)
    : Control(std::move(name))
{
}

SubReport::~SubReport() = default;

// ---------------------------------------------------------------- sections and report

Label& Section::addLabel(const QString& name, const QString& caption, float left, float top, float width, float height)
{
    Label& l = add<Label>(name, left, top, width, height);
    l.Caption = caption;
    return l;
}

TextField& Section::addField(const QString& name, const QString& dataField, float left, float top, float width,
                             float height)
{
    TextField& f = add<TextField>(name, left, top, width, height);
    f.DataField = dataField;
    return f;
}

Line& Section::addLine(const QString& name, float x1, float y1, float x2, float y2)
{
    Line& l = add<Line>(name, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    l.X1 = x1;
    l.Y1 = y1;
    l.X2 = x2;
    l.Y2 = y2;
    return l;
}

OutputPrinter::OutputPrinter(const QString& jobName)
    : m_jobName(jobName)
{
}

OutputPrinter::~OutputPrinter() = default;

QString OutputPrinter::printerOf() const
{
    try {
        return printers().resolve(PrinterName);
    } catch (const EngineError&) {
        return QString();
    }
}

const PrinterPaper& OutputPrinter::paper() const
{
    if (!m_paperRead || m_paperOf != PrinterName) {
        const QString name = printerOf();
        m_paper = name.isEmpty() ? PrinterPaper() : printers().defaultPaper(name);
        m_paperOf = PrinterName;
        m_paperRead = true;
    }
    return m_paper;
}

bool OutputPrinter::setPaperSize(short code)
{
    const QString name = printerOf();
    if (name.isEmpty())
        return false;
    for (const PaperSize& size : printers().paperSizes(name))
        if (size.code == code) {
            paper(); // the orientation stays the printer's
            m_paper.code = code;
            m_paper.size = size.size;
            return true;
        }
    return false;
}

bool OutputPrinter::ShowPrinterDialog(QWidget*)
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QString name = PrinterName.isEmpty() ? printers().defaultName() : PrinterName;
    if (!printerDialog(*m_printer, name, m_jobName))
        return false;
    PrinterName = name;
    return true;
}

Report::Report(QString title)
    : Title(std::move(title))
{
}

Report::~Report() = default;

Section& Report::addSection(Section::Kind kind, const QString& name, float height)
{
    m_sections.push_back(std::make_unique<Section>(kind, name, height));
    return *m_sections.back();
}

Section& Report::addGroup(const QString& headerName, const QString& footerName, const QString& dataField,
                          float headerHeight, float footerHeight)
{
    auto header = std::make_unique<Section>(Section::Kind::GroupHeader, headerName, headerHeight);
    auto footer = std::make_unique<Section>(Section::Kind::GroupFooter, footerName, footerHeight);
    header->DataField = dataField;
    header->Footer = footer.get();
    Section& result = *header;
    auto detail = std::find_if(m_sections.begin(), m_sections.end(),
                               [](const auto& s) { return s->kind() == Section::Kind::Detail; });
    if (detail == m_sections.end()) {
        m_sections.push_back(std::move(header));
        m_sections.push_back(std::move(footer));
        return result;
    }
    const auto at = detail - m_sections.begin();
    m_sections.insert(m_sections.begin() + at, std::move(header));
    m_sections.insert(m_sections.begin() + at + 2, std::move(footer));
    return result;
}

bool Report::moveSection(const Section& section, int position)
{
    auto it = std::find_if(m_sections.begin(), m_sections.end(), [&](const auto& s) { return s.get() == &section; });
    if (it == m_sections.end() || position < 0 || position >= int(m_sections.size()))
        return false;
    std::unique_ptr<Section> moving = std::move(*it);
    m_sections.erase(it);
    m_sections.insert(m_sections.begin() + position, std::move(moving));
    return true;
}

void Report::setOrientation(int orientation)
{
    if ((orientation == kLandscape) != (PageSettings.Orientation == kLandscape))
        Paper.transpose();
    PageSettings.Orientation = orientation;
}

void Report::setPaperSize(short code)
{
    PageSettings.PaperSize = code;
    const QSizeF size = paperCodeSize(code);
    if (!size.isEmpty())
        Paper = PageSettings.Orientation == kLandscape ? size.transposed() : size;
}

PrintedPaper Report::printedPaper() const
{
    const bool printerPaper = PageSettings.PaperSize == kPaperPrinterDefault;
    // Upright, then turned.
    QSizeF upright = PageSettings.Orientation == kLandscape ? Paper.transposed() : Paper;
    int orientation = PageSettings.Orientation;
    if (printerPaper || orientation == kPrinterDefault) {
        const PrinterPaper& p = OutputPrinter.paper();
        if (printerPaper)
            upright = p.size;
        if (orientation == kPrinterDefault)
            orientation = p.orientation;
    }
    const bool landscape = orientation == kLandscape;
    return {landscape ? upright.transposed() : upright, landscape};
}

double Report::contentLeft(int page) const
{
    const bool gutterLeft = !PageSettings.MirrorMargins || page % 2 == 1;
    return double(PageMargins.MarginLeft) + (gutterLeft ? double(PageSettings.Gutter) : 0.0);
}

Section* Report::section(const QString& name)
{
    for (auto& s : m_sections)
        if (s->Name.compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

namespace {
Section* sectionOf(const std::vector<std::unique_ptr<Section>>& sections, Section::Kind kind)
{
    for (auto& s : sections)
        if (s->kind() == kind)
            return s.get();
    return nullptr;
}
} // namespace

Section& Report::PageHeader()
{
    if (Section* s = sectionOf(m_sections, Section::Kind::PageHeader))
        return *s;
    throw EngineError(QStringLiteral("Le rapport \"%1\" n'a pas d'en-tête de page.").arg(Title));
}

Section& Report::Detail()
{
    if (Section* s = sectionOf(m_sections, Section::Kind::Detail))
        return *s;
    throw EngineError(QStringLiteral("Le rapport \"%1\" n'a pas de section de détail.").arg(Title));
}

Section& Report::PageFooter()
{
    if (Section* s = sectionOf(m_sections, Section::Kind::PageFooter))
        return *s;
    throw EngineError(QStringLiteral("Le rapport \"%1\" n'a pas de pied de page.").arg(Title));
}

Control* Report::find(const QString& name) const
{
    for (auto& s : m_sections)
        for (auto& c : s->controls())
            if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
                return c.get();
    return nullptr;
}

DataControl* Report::dataControl() const
{
    for (auto& s : m_sections)
        for (auto& c : s->controls())
            if (c->kind() == Control::Kind::Data)
                return static_cast<DataControl*>(c.get());
    return nullptr;
}

// ---------------------------------------------------------------- laying out

namespace {

// Whether a line draws from its shaped glyphs exactly as QPainter::drawText draws it: left to
// right, without tabs, line separators or other control characters.
bool plainLine(const QString& s)
{
    for (const QChar c : s) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
            return false;
        switch (c.direction()) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirON:
        case QChar::DirNSM:
            break;
        case QChar::DirWS:
            if (c.category() == QChar::Separator_Space)
                break;
            return false;
        default:
            return false;
        }
    }
    return true;
}

class GlyphBatch;

// A line's glyphs as QPainter::drawText would shape them, shaped once in the painter's font and
// placed from the line's baseline. A long list prints the same names and numbers page after page;
// and text drawn from glyphs joins the glyphs around it (see GlyphBatch), where drawText would
// give the page a text of its own.
struct ShapedLine {
    // One run of glyphs in one font (a font of the batch, by its number).
    struct Run {
        int font = 0;
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
    };
    const QPaintDevice* device = nullptr; // shaped for this device's painter
    bool plain = false;                  // drawn from runs (else by drawText)
    std::vector<Run> runs;

    // The runs to draw the line from on this painter once its font is `font`; null where drawText
    // must draw it. Shaping sets the painter's font.
    const std::vector<Run>* get(const QString& s, QPainter& p, const QFont& font, GlyphBatch& batch);
};

// Upright text gathered glyph by glyph and drawn as one run while the font and the painter's
// transform stay the same. A page of a long list holds hundreds of texts in one or two fonts, and
// a PDF page writes a font, a colour and a saved state around every text it is given. The glyphs
// keep their places and their order: whatever else is drawn first draws what was gathered.
class GlyphBatch {
public:
    // The number of a font among the batch's.
    int fontOf(const QRawFont& font)
    {
        for (size_t i = 0; i < m_fonts.size(); ++i)
            if (m_fonts[i] == font)
                return int(i);
        m_fonts.push_back(font);
        return int(m_fonts.size() - 1);
    }

    void add(QPainter& p, const ShapedLine::Run& run, const QPointF& baseline)
    {
        if (!m_glyphs.isEmpty() && (run.font != m_font || p.worldTransform() != m_transform))
            flush(p);
        if (m_glyphs.isEmpty()) {
            m_font = run.font;
            m_transform = p.worldTransform();
        }
        const size_t count = std::min(run.glyphs.size(), run.positions.size());
        const qsizetype at = m_glyphs.size();
        m_glyphs.resize(at + qsizetype(count));
        m_positions.resize(at + qsizetype(count));
        quint32* glyphs = m_glyphs.data() + at;
        QPointF* positions = m_positions.data() + at;
        for (size_t i = 0; i < count; ++i) {
            glyphs[i] = run.glyphs[i];
            // As QPainter::drawGlyphRun places a glyph: the run's position plus the glyph's.
            positions[i] = baseline + run.positions[i];
        }
    }

    void flush(QPainter& p)
    {
        if (m_glyphs.isEmpty())
            return;
        {
            QGlyphRun run;
            run.setRawFont(m_fonts[size_t(m_font)]);
            run.setGlyphIndexes(m_glyphs);
            run.setPositions(m_positions);
            // What setPen(Qt::black) sets, without making a pen for every run.
            static const QPen black(Qt::black);
            if (p.pen() != black)
                p.setPen(black);
            p.drawGlyphRun(QPointF(), run);
        }
        m_glyphs.clear();
        m_positions.clear();
    }

private:
    std::vector<QRawFont> m_fonts;
    int m_font = 0;
    QTransform m_transform;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
};

const std::vector<ShapedLine::Run>* ShapedLine::get(const QString& s, QPainter& p, const QFont& font, GlyphBatch& batch)
{
    if (device && device == p.device())
        return plain ? &runs : nullptr;
    device = p.device();
    plain = false;
    runs.clear();
    if (s.isEmpty() || font.underline() || font.strikeOut() || font.overline() || !plainLine(s))
        return nullptr;
    p.setFont(font);
    QTextLayout layout(s, p.font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(p.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid() || layout.lineCount() != 1 || line.textStart() != 0 || line.textLength() != s.size())
        return nullptr;
    const QPointF baseline(0, line.ascent());
    for (const QGlyphRun& glyphRun : line.glyphRuns()) {
        Run run;
        run.font = batch.fontOf(glyphRun.rawFont());
        const QList<quint32> glyphs = glyphRun.glyphIndexes();
        const QList<QPointF> positions = glyphRun.positions();
        run.glyphs.assign(glyphs.begin(), glyphs.end());
        run.positions.reserve(size_t(positions.size()));
        for (const QPointF& at : positions)
            run.positions.push_back(at - baseline);
        runs.push_back(std::move(run));
    }
    plain = true;
    return &runs;
}

// Text broken into lines: at CR, LF and CR LF, then at word boundaries within the width.
struct Lines {
    struct Line {
        QString text;
        double width = 0;
        mutable ShapedLine shaped;
    };
    QFont font;
    std::vector<Line> line;
    double lineHeight = 0;
    double ascent = 0;
};

// A control's font as printed, made once per printout; `id` tells it from the printout's others.
// Text is measured in `font` (by `metrics`) and drawn in `paint`, the same font made again: a QFont
// keeps what it looked up in the instance its copies share, so rows laid out on another thread than
// the pages are painted on (Report::LayoutAhead) share no instance with the painting.
struct TextFont {
    QFont font;
    int id = 0;
    QFont paint;
    QFontMetricsF metrics{font};
};

Lines breakLines(const QString& text, const TextFont& textFont, double width)
{
    Lines out;
    out.font = textFont.paint;
    const QFontMetricsF& fm = textFont.metrics;
    out.lineHeight = fm.lineSpacing();
    out.ascent = fm.ascent();
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList paragraphs = t.split(QLatin1Char('\n'));
    // A final line break ends the last line; it opens no empty one.
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
        paragraphs.removeLast();
    for (const QString& p : paragraphs) {
        if (p.isEmpty() || width <= 0) {
            out.line.push_back({p, fm.horizontalAdvance(p), {}});
            continue;
        }
        // A line well within the width (by more than a line's height, which no glyph's overhang
        // reaches) stays whole, as the layout below leaves it: it is measured instead of laid out.
        // A long list breaks thousands of names and numbers, and its footer a new page number on
        // every page.
        if (plainLine(p)) {
            const double whole = fm.horizontalAdvance(p);
            if (whole + fm.height() <= width) {
                QString s = p;
                while (!s.isEmpty() && s.back().isSpace())
                    s.chop(1);
                const double lineWidth = s.size() == p.size() ? whole : fm.horizontalAdvance(s);
                out.line.push_back({std::move(s), lineWidth, {}});
                continue;
            }
        }
        QTextLayout layout(p, textFont.font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            QString s = p.mid(line.textStart(), line.textLength());
            while (!s.isEmpty() && s.back().isSpace())
                s.chop(1);
            const double lineWidth = fm.horizontalAdvance(s);
            out.line.push_back({std::move(s), lineWidth, {}});
        }
        layout.endLayout();
    }
    return out;
}

// The lines of every text already broken in one printout. A long list repeats its names, numbers,
// headings and captions row after row and page after page; breaking a text again in the same font
// and width gives the same lines, so each is laid out once. It also keeps the printout's fonts (a
// band of a long list is built for every row, from the few fonts of its controls) and holds the
// glyphs gathered for the printout's painter.
class LineCache {
public:
    GlyphBatch glyphs;

    const TextFont& font(const Font& font, const Font& normal)
    {
        for (const FontEntry& e : m_fonts)
            if (same(e.font, font) && same(e.normal, normal))
                return e.text;
        m_fonts.push_back({font, normal, {qtFont(font, normal), int(m_fonts.size()), qtFont(font, normal)}});
        return m_fonts.back().text;
    }

    const Lines& lines(const QString& text, const TextFont& font, double width)
    {
        const Key key{text, font.id, width};
        auto it = m_lines.find(key);
        if (it == m_lines.end())
            it = m_lines.emplace(key, breakLines(text, font, width)).first;
        return it->second;
    }

    // A control's font and its text's lines, as above; what the control printed last is tried
    // first (a column of a long list keeps its font row after row, and often its text).
    const TextFont& font(const Control& c, const Font& normal)
    {
        Last& last = lastOf(c);
        if (!last.font || !same(last.asked, c.font) || !same(last.normal, normal)) {
            last.font = &font(c.font, normal);
            last.asked = c.font;
            last.normal = normal;
        }
        return *last.font;
    }
    const Lines& lines(const Control& c, const QString& text, const TextFont& font, double width)
    {
        Last& last = lastOf(c);
        if (!last.lines || last.linesFont != font.id || last.width != width || last.text != text) {
            last.lines = &lines(text, font, width);
            last.text = text;
            last.linesFont = font.id;
            last.width = width;
        }
        return *last.lines;
    }

private:
    static bool same(const Font& a, const Font& b)
    {
        return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline
               && a.strikeout == b.strikeout && a.name == b.name;
    }
    struct FontEntry {
        Font font;
        Font normal;
        TextFont text;
    };
    std::deque<FontEntry> m_fonts; // kept in place: pieces hold their fonts
    struct Key {
        QString text;
        int font;
        double width;
        bool operator==(const Key& o) const { return width == o.width && font == o.font && text == o.text; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return qHashMulti(0, k.text, k.font, k.width); }
    };
    std::unordered_map<Key, Lines, KeyHash> m_lines; // kept in place: pieces hold their lines
    struct Last {
        Font asked;
        Font normal;
        const TextFont* font = nullptr;
        QString text;
        int linesFont = -1;
        double width = 0;
        const Lines* lines = nullptr;
    };
    std::unordered_map<const Control*, Last> m_last;
    // A control's font and then its lines are asked for one after the other.
    const Control* m_lastControl = nullptr;
    Last* m_lastEntry = nullptr;
    Last& lastOf(const Control& c)
    {
        if (m_lastControl != &c) {
            m_lastEntry = &m_last[&c]; // kept in place
            m_lastControl = &c;
        }
        return *m_lastEntry;
    }
};

// Draws lines [first, last) of a text into a frame whose top left is `frame`, the first of them y0
// below it.
void drawLines(QPainter& p, GlyphBatch& batch, const Lines& lines, size_t first, size_t last, double frameWidth,
               const QPointF& frame, double y0, HAlign align)
{
    for (size_t i = first; i < last; ++i) {
        const Lines::Line& line = lines.line[i];
        double x = 0;
        if (align == HAlign::Center)
            x = (frameWidth - line.width) / 2;
        else if (align == HAlign::Right)
            x = frameWidth - line.width;
        const QPointF baseline(frame.x() + x, frame.y() + (y0 + double(i - first) * lines.lineHeight + lines.ascent));
        if (const std::vector<ShapedLine::Run>* runs = line.shaped.get(line.text, p, lines.font, batch)) {
            for (const ShapedLine::Run& run : *runs)
                batch.add(p, run, baseline);
        } else {
            batch.flush(p);
            p.setFont(lines.font);
            p.setPen(Qt::black);
            p.drawText(baseline, line.text);
        }
    }
}

// A text in its box, turned or not; lines that begin below the box are left out (the first is
// always printed). The box lies in a frame whose top left is `origin`.
struct Box {
    explicit Box(const Control& c)
        : Left(c.Left), Top(c.Top), Width(c.Width), Height(c.Height), Alignment(c.Alignment),
          VerticalAlignment(c.VerticalAlignment), Turned(c.Turned)
    {
    }
    float Left, Top, Width, Height;
    HAlign Alignment;
    VAlign VerticalAlignment;
    bool Turned;
};

// The lines of a text in its box and where they go in the box's frame (along the height when
// turned): the first `count` lines, the first of them y0 below the frame's top.
struct BoxLines {
    const Lines* lines = nullptr;
    size_t count = 0;
    double frameWidth = 0;
    double y0 = 0;
};

BoxLines boxLines(const Lines& lines, const Box& c)
{
    const double frameWidth = c.Turned ? c.Height : c.Width;
    const double frameHeight = c.Turned ? c.Width : c.Height;
    size_t count = lines.line.size();
    while (count > 1 && double(count - 1) * lines.lineHeight >= frameHeight)
        --count;
    const double used = double(count) * lines.lineHeight;
    double y0 = 0;
    if (used < frameHeight) {
        if (c.VerticalAlignment == VAlign::Middle)
            y0 = (frameHeight - used) / 2;
        else if (c.VerticalAlignment == VAlign::Bottom)
            y0 = frameHeight - used;
    }
    return {&lines, count, frameWidth, y0};
}

// Turned text, broken into its lines when the band was built; drawn as a band's piece, whose
// painter state is restored after it: the turned frame needs no save and restore of its own.
void drawTurnedBox(QPainter& p, GlyphBatch& glyphs, const Box& c, const BoxLines& b)
{
    p.translate(c.Left, c.Top);
    p.translate(0, c.Height);
    p.rotate(-90);
    drawLines(p, glyphs, *b.lines, 0, b.count, b.frameWidth, QPointF(), b.y0, c.Alignment);
}

void drawCheckBox(QPainter& p, const CheckBox& c, const QFont& font)
{
    const QFontMetricsF fm(font);
    const double side = std::min<double>(c.Height, fm.ascent());
    const QRectF box(c.Left, c.Top + (c.Height - side) / 2, side, side);
    p.save();
    p.setPen(QPen(Qt::black, 10));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    if (c.Value) {
        QPainterPath tick;
        tick.moveTo(box.left() + side * 0.2, box.top() + side * 0.5);
        tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.78);
        tick.lineTo(box.left() + side * 0.82, box.top() + side * 0.2);
        p.setPen(QPen(Qt::black, std::max(12.0, side * 0.14)));
        p.drawPath(tick);
    }
    p.restore();
    if (!c.Caption.isEmpty()) {
        const double gap = side * 0.4;
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(box.right() + gap, c.Top + (c.Height - fm.height()) / 2 + fm.ascent()), c.Caption);
    }
}

// One piece of a band: drawn at the band's origin; spans [top, bottom) of the band. Upright text
// (`lines`) draws its lines [first, last) into a frame at `frame` from the band's origin, and leaves
// the painter where it is but for font and pen; `draw` draws in the band's frame, the painter moved
// there and restored after it, its text gathered into the painter's glyphs. A page of a long list holds hundreds of texts: moving, saving and
// restoring the painter for each would write as many changes of the graphics state into a PDF's
// page and cost more than the text. A piece of empty text draws nothing but takes its room.
struct Piece {
    double top = 0;
    double bottom = 0;
    const Lines* lines = nullptr;
    size_t first = 0;
    size_t last = 0;
    double frameWidth = 0;
    QPointF frame;
    double y0 = 0;
    HAlign align = HAlign::Left;
    std::function<void(QPainter&, GlyphBatch&)> draw;
};

struct Band {
    double height = 0;
    std::vector<Piece> pieces;
    // Heights at which the band may be cut across pages (line boundaries of growing text).
    std::vector<double> cuts;

    // The glyphs of upright text join `glyphs`; the other pieces draw what it holds first, and
    // what they gathered themselves before their painter is restored.
    void drawPieces(QPainter& p, GlyphBatch& glyphs, double x, double y, double shift, double from, double to) const
    {
        for (const Piece& piece : pieces) {
            if (piece.top < from || piece.top >= to)
                continue;
            if (piece.lines) {
                drawLines(p, glyphs, *piece.lines, piece.first, piece.last, piece.frameWidth,
                          QPointF(x, y - shift) + piece.frame, piece.y0, piece.align);
                continue;
            }
            if (!piece.draw)
                continue;
            glyphs.flush(p);
            p.save();
            p.translate(x, y - shift);
            piece.draw(p, glyphs);
            glyphs.flush(p);
            p.restore();
        }
    }
};

void bindRow(Section& section, const Recordset& rs)
{
    for (auto& c : section.controls()) {
        switch (c->kind()) {
        case Control::Kind::TextField: {
            auto& f = static_cast<TextField&>(*c);
            if (f.DataField.isEmpty())
                break;
            const db::Value v = rs.Fields(f.DataField);
            f.Text = f.OutputFormat ? f.OutputFormat(v) : valueText(v);
            break;
        }
        case Control::Kind::Barcode: {
            auto& b = static_cast<Barcode&>(*c);
            if (!b.DataField.isEmpty())
                b.Caption = valueText(rs.Fields(b.DataField));
            break;
        }
        case Control::Kind::CheckBox: {
            auto& b = static_cast<CheckBox&>(*c);
            if (!b.DataField.isEmpty())
                b.Value = rs.Fields(b.DataField).toBool();
            break;
        }
        default:
            break;
        }
    }
}

Band buildBand(Report& report, Section& section, LineCache& cache);

// The detail of an embedded report, once per row of its source (once without one), stacked.
std::vector<Band> subReportRows(Report& report, LineCache& cache)
{
    std::vector<Band> rows;
    Section* detail = sectionOf(report.sections(), Section::Kind::Detail);
    if (!detail)
        return rows;
    auto one = [&] {
        if (detail->Format)
            detail->Format();
        if (detail->Visible)
            rows.push_back(buildBand(report, *detail, cache));
    };
    DataControl* data = report.dataControl();
    if (data && data->hasSource()) {
        Recordset& rs = data->recordset();
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
            bindRow(*detail, rs);
            one();
        }
    } else {
        one();
    }
    return rows;
}

// A piece drawn in the band's frame.
Piece drawnPiece(double top, double bottom, std::function<void(QPainter&, GlyphBatch&)> draw)
{
    Piece piece;
    piece.top = top;
    piece.bottom = bottom;
    piece.draw = std::move(draw);
    return piece;
}

// A label's or text field's piece: upright text draws at the band's origin, turned text in the
// band's frame.
Piece textPiece(LineCache& cache, const Control& c, const QString& text, const TextFont& font)
{
    Piece piece;
    piece.top = c.Top;
    piece.bottom = double(c.Top) + c.Height;
    const Box box(c);
    if (box.Turned) {
        if (!text.isEmpty()) {
            const BoxLines b = boxLines(cache.lines(text, font, box.Height), box);
            piece.draw = [box, b](QPainter& p, GlyphBatch& glyphs) { drawTurnedBox(p, glyphs, box, b); };
        } else {
            // Nothing to draw; the painter is still moved and restored as for any turned text.
            piece.draw = [](QPainter&, GlyphBatch&) {};
        }
        return piece;
    }
    if (text.isEmpty())
        return piece;
    const BoxLines b = boxLines(cache.lines(c, text, font, box.Width), box);
    piece.lines = b.lines;
    piece.last = b.count;
    piece.frameWidth = b.frameWidth;
    piece.frame = QPointF(box.Left, box.Top);
    piece.y0 = b.y0;
    piece.align = box.Alignment;
    return piece;
}

// How many lines of this height a box of this height holds; at least the first.
size_t linesHeld(double boxHeight, double lineHeight)
{
    // Within a thousandth of a twip a line fits: the sizes come from single-precision layouts.
    return lineHeight > 0 ? std::max<size_t>(1, size_t((boxHeight + 1e-3) / lineHeight)) : 1;
}

// A text that keeps within its box (Control::ShrinkTo): the largest size from the control's own
// down to ShrinkTo, in half points, whose lines the box holds; where none does, the lines the box
// holds in ShrinkTo, the last of them cut with "..." so that it ends within the width.
Piece fittedTextPiece(LineCache& cache, const Control& c, const QString& text, const Font& normal)
{
    Font font = c.font;
    const float own = resolvedFont(c.font, normal).size;
    for (float size = own;; size -= 0.5f) {
        font.size = std::max(size, c.ShrinkTo);
        const TextFont& textFont = cache.font(font, normal);
        const Lines& lines = cache.lines(text, textFont, c.Width);
        const size_t held = linesHeld(c.Height, lines.lineHeight);
        if (lines.line.size() <= held)
            return textPiece(cache, c, text, textFont);
        if (font.size <= c.ShrinkTo) {
            QStringList kept;
            for (size_t i = 0; i + 1 < held; ++i)
                kept << lines.line[i].text;
            // The last line held ends in "..." even where it fits: more text follows it.
            kept << cutToWidth(lines.line[held - 1].text + QStringLiteral("..."), textFont.metrics, c.Width);
            return textPiece(cache, c, kept.join(QLatin1Char('\n')), textFont);
        }
    }
}

// A text fitted line by line (Control::FitEachLine). The lines share a size, the control's own
// lowered in half points, down to ShrinkTo, until their heights fit the box; each line prints in
// that size or, where it is wider than the box, in the largest smaller one, down to ShrinkTo, in
// which it ends within the width, and is cut with "..." where even ShrinkTo is too wide. Where the
// box does not hold every line in ShrinkTo, the lines it holds print, the last of them cut with
// "...". One piece a line.
void addFittedLines(Band& band, LineCache& cache, const Control& c, const QString& text, const Font& normal)
{
    const float own = resolvedFont(c.font, normal).size;
    const float smallest = std::min(own, c.ShrinkTo);
    Font font = c.font;
    const auto inSize = [&](float size) -> const TextFont& {
        font.size = size;
        return cache.font(font, normal);
    };
    // Width 0: the lines as the text's breaks end them, none broken.
    const Lines& given = cache.lines(text, inSize(own), 0);
    const size_t count = given.line.size();
    // The largest size at which each line ends within the width.
    std::vector<float> widest(count, own);
    for (size_t i = 0; i < count; ++i) {
        const QString& line = given.line[i].text;
        while (widest[i] > smallest && inSize(widest[i]).metrics.horizontalAdvance(line) > c.Width)
            widest[i] = std::max(widest[i] - 0.5f, smallest);
    }
    std::vector<float> size(count);
    double height = 0;
    for (float shared = own;; shared = std::max(shared - 0.5f, smallest)) {
        height = 0;
        for (size_t i = 0; i < count; ++i) {
            size[i] = std::min(shared, widest[i]);
            height += inSize(size[i]).metrics.lineSpacing();
        }
        if (height <= double(c.Height) + 1e-3 || shared <= smallest)
            break;
    }
    // The lines the box holds; at least the first.
    size_t held = 0;
    double used = 0;
    while (held < count) {
        const double next = used + inSize(size[held]).metrics.lineSpacing();
        if (held > 0 && next > double(c.Height) + 1e-3)
            break;
        used = next;
        ++held;
    }
    double y = 0;
    if (used < c.Height) {
        if (c.VerticalAlignment == VAlign::Middle)
            y = (c.Height - used) / 2;
        else if (c.VerticalAlignment == VAlign::Bottom)
            y = c.Height - used;
    }
    for (size_t i = 0; i < held; ++i) {
        const TextFont& textFont = inSize(size[i]);
        // The last line held ends in "..." where lines follow that the box does not hold.
        const QString line = held < count && i + 1 == held ? given.line[i].text + QStringLiteral("...") : given.line[i].text;
        const QString shown = cutToWidth(line, textFont.metrics, c.Width);
        if (!shown.isEmpty()) {
            Piece piece;
            piece.top = c.Top;
            piece.bottom = double(c.Top) + c.Height;
            piece.lines = &cache.lines(shown, textFont, 0);
            piece.first = 0;
            piece.last = 1;
            piece.frameWidth = c.Width;
            piece.frame = QPointF(c.Left, c.Top);
            piece.y0 = y;
            piece.align = c.Alignment;
            band.pieces.push_back(std::move(piece));
        }
        y += textFont.metrics.lineSpacing();
    }
}

// Whether a control's text is fitted to its box (Control::ShrinkTo).
bool fittedToBox(const Control& c, const QString& text)
{
    return c.ShrinkTo > 0 && !c.Turned && !text.isEmpty();
}

// A text fitted to its box as the control asks (Control::ShrinkTo, Control::FitEachLine).
void addFittedText(Band& band, LineCache& cache, const Control& c, const QString& text, const Font& normal)
{
    if (c.FitEachLine)
        addFittedLines(band, cache, c, text, normal);
    else
        band.pieces.push_back(fittedTextPiece(cache, c, text, normal));
}

Band buildBand(Report& report, Section& section, LineCache& cache)
{
    Band band;
    band.height = section.Height;
    band.pieces.reserve(section.controls().size());
    for (auto& cp : section.controls()) {
        Control& c = *cp;
        if (!c.Visible)
            continue;
        const TextFont& textFont = cache.font(c, report.Normal);
        const QFont& font = textFont.paint; // drawn where the pages are painted
        const double top = c.Top;
        const double bottom = double(c.Top) + c.Height;
        switch (c.kind()) {
        case Control::Kind::Label: {
            const QString& caption = static_cast<Label&>(c).Caption;
            if (fittedToBox(c, caption))
                addFittedText(band, cache, c, caption, report.Normal);
            else
                band.pieces.push_back(textPiece(cache, c, caption, textFont));
            break;
        }
        case Control::Kind::TextField: {
            auto& f = static_cast<TextField&>(c);
            if (f.CanGrow && !f.Turned) {
                const Lines* lines = &cache.lines(c, f.Text, textFont, f.Width);
                const double grown = std::max<double>(f.Height, double(lines->line.size()) * lines->lineHeight);
                band.height = std::max(band.height, double(section.Height) + grown - f.Height);
                for (size_t i = 0; i < lines->line.size(); ++i) {
                    const double lt = top + double(i) * lines->lineHeight;
                    Piece piece;
                    piece.top = lt;
                    piece.bottom = lt + lines->lineHeight;
                    piece.lines = lines;
                    piece.first = i;
                    piece.last = i + 1;
                    piece.frameWidth = f.Width;
                    piece.frame = QPointF(f.Left, top);
                    piece.y0 = double(i) * lines->lineHeight;
                    piece.align = f.Alignment;
                    band.pieces.push_back(std::move(piece));
                    band.cuts.push_back(lt + lines->lineHeight);
                }
            } else if (fittedToBox(f, f.Text)) {
                addFittedText(band, cache, f, f.Text, report.Normal);
            } else {
                band.pieces.push_back(textPiece(cache, c, f.Text, textFont));
            }
            break;
        }
        case Control::Kind::CheckBox: {
            const CheckBox copy = static_cast<CheckBox&>(c);
            band.pieces.push_back(drawnPiece(top, bottom, [copy, font](QPainter& p, GlyphBatch&) { drawCheckBox(p, copy, font); }));
            break;
        }
        case Control::Kind::Barcode: {
            auto& b = static_cast<Barcode&>(c);
            const QRectF box(b.Left, b.Top, b.Width, b.Height);
            // Upright when the box stands on its short side.
            const bool upright = b.Height > b.Width;
            const QString value = b.Caption;
            band.pieces.push_back(
                drawnPiece(top, bottom, [=](QPainter& p, GlyphBatch&) { drawBarcode(p, box, value, upright, font); }));
            break;
        }
        case Control::Kind::Line: {
            auto& l = static_cast<Line&>(c);
            const QLineF line(l.X1, l.Y1, l.X2, l.Y2);
            const double weight = l.LineWeight;
            band.pieces.push_back(drawnPiece(std::min(line.y1(), line.y2()), std::max(line.y1(), line.y2()),
                                             [line, weight](QPainter& p, GlyphBatch&) {
                                                 p.setPen(QPen(Qt::black, weight, Qt::SolidLine, Qt::FlatCap));
                                                 p.drawLine(line);
                                             }));
            break;
        }
        case Control::Kind::Shape: {
            const QRectF box(c.Left, c.Top, c.Width, c.Height);
            const QColor colour = QColor::fromRgb(static_cast<Shape&>(c).BackColor);
            band.pieces.push_back(drawnPiece(top, bottom, [box, colour](QPainter& p, GlyphBatch&) { p.fillRect(box, colour); }));
            break;
        }
        case Control::Kind::SubReport: {
            auto& s = static_cast<SubReport&>(c);
            if (!s.Report)
                break;
            double y = top;
            for (Band& row : subReportRows(*s.Report, cache)) {
                auto shared = std::make_shared<Band>(std::move(row));
                const double x = s.Left;
                const double rowTop = y;
                band.pieces.push_back(drawnPiece(rowTop, rowTop + shared->height, [shared, x, rowTop](QPainter& p, GlyphBatch& glyphs) {
                    shared->drawPieces(p, glyphs, x, rowTop, 0, -1e12, 1e12);
                }));
                y += shared->height;
            }
            break;
        }
        case Control::Kind::Data:
            break;
        }
    }
    return band;
}

// Lays bands onto pages.
class Pager {
public:
    Pager(Report& report, PrintJob& job, LineCache& cache, double paperHeight)
        : m_report(report)
        , m_job(job)
        , m_cache(cache)
        , m_header(sectionOf(report.sections(), Section::Kind::PageHeader))
        , m_footer(sectionOf(report.sections(), Section::Kind::PageFooter))
        , m_paperHeight(paperHeight)
    {
    }

    void startPage()
    {
        if (m_report.CurrentPage > 0) {
            m_cache.glyphs.flush(m_job.painter());
            m_job.newPage();
        }
        ++m_report.CurrentPage;
        m_left = m_report.contentLeft(m_report.CurrentPage);
        m_top = m_report.PageMargins.MarginTop;
        if (m_header) {
            if (m_header->Format)
                m_header->Format();
            if (m_header->Visible) {
                const Band band = buildBand(m_report, *m_header, m_cache);
                band.drawPieces(m_job.painter(), m_cache.glyphs, m_left, m_top, 0, -1e12, 1e12);
                m_top += band.height;
            }
        }
        m_bottom = m_paperHeight - m_report.PageMargins.MarginBottom;
        if (m_footer && m_footer->Visible)
            m_bottom -= m_footer->Height;
        m_y = m_top;
        m_rowHeight = 0;
        m_column = 0;
        m_hasDetail = false;
    }

    void endPage()
    {
        if (!m_footer)
            return;
        if (m_footer->Format)
            m_footer->Format();
        if (m_footer->Visible) {
            const double y = m_paperHeight - m_report.PageMargins.MarginBottom - m_footer->Height;
            buildBand(m_report, *m_footer, m_cache).drawPieces(m_job.painter(), m_cache.glyphs, m_left, y, 0, -1e12, 1e12);
        }
    }

    void place(const Band& band)
    {
        if (m_report.Columns > 1)
            placeInColumns(band);
        else
            placeStacked(band);
    }

private:
    void nextPage()
    {
        endPage();
        startPage();
    }

    void placeInColumns(const Band& band)
    {
        const double columnWidth = m_report.ReportWidth / m_report.Columns;
        if (m_column == 0 && m_hasDetail && m_y + band.height > m_bottom)
            nextPage();
        const double x = m_left + columnWidth * m_column;
        band.drawPieces(m_job.painter(), m_cache.glyphs, x, m_y, 0, -1e12, 1e12);
        m_hasDetail = true;
        m_rowHeight = std::max(m_rowHeight, band.height);
        if (++m_column == m_report.Columns) {
            m_column = 0;
            m_y += m_rowHeight;
            m_rowHeight = 0;
        }
    }

    // The largest cut within `room` of the rest of a band (from `from` on) that no piece crosses.
    double cutWithin(const Band& band, double from, double room) const
    {
        double best = -1;
        for (double cut : band.cuts) {
            if (cut <= from || cut - from > room || cut <= best)
                continue;
            bool crossed = false;
            for (const Piece& piece : band.pieces)
                if (piece.top >= from && piece.top < cut && piece.bottom > cut) {
                    crossed = true;
                    break;
                }
            if (!crossed)
                best = cut;
        }
        return best;
    }

    void placeStacked(const Band& band)
    {
        // Each part takes its own page's left edge: the next page may have its gutter on the other side.
        double from = 0; // the part of the band already printed
        for (;;) {
            const double rest = band.height - from;
            const double room = m_bottom - m_y;
            if (rest <= room) {
                band.drawPieces(m_job.painter(), m_cache.glyphs, m_left, m_y, from, from, 1e12);
                m_y += rest;
                m_hasDetail = true;
                return;
            }
            const double cut = cutWithin(band, from, room);
            if (cut > from) {
                band.drawPieces(m_job.painter(), m_cache.glyphs, m_left, m_y, from, from, cut);
                from = cut;
                nextPage();
                continue;
            }
            if (m_hasDetail) {
                nextPage();
                continue;
            }
            // Taller than a page and not to be cut: alone on its page, cut at the paper's edge.
            band.drawPieces(m_job.painter(), m_cache.glyphs, m_left, m_y, from, from, 1e12);
            m_y = m_bottom;
            m_hasDetail = true;
            return;
        }
    }

    Report& m_report;
    PrintJob& m_job;
    LineCache& m_cache;
    Section* m_header;
    Section* m_footer;
    double m_paperHeight;
    double m_left = 0;
    double m_top = 0;
    double m_bottom = 0;
    double m_y = 0;
    double m_rowHeight = 0;
    int m_column = 0;
    bool m_hasDetail = false;
};

// The bands of the detail and its groups, in the order they are placed: bound to their row, their
// Format events raised and laid out, one band after the other.
void layRows(Report& report, Section& detail, LineCache& cache, const std::function<void(Band&&)>& out)
{
    // The groups, outermost first; a row that changes a group's value closes that group and
    // every inner one (footers innermost first) and opens them again with the row.
    std::vector<Section*> groups;
    for (auto& s : report.sections())
        if (s->kind() == Section::Kind::GroupHeader)
            groups.push_back(s.get());
    auto print = [&](Section& section, const Recordset* rs) {
        if (rs)
            bindRow(section, *rs);
        if (section.Format)
            section.Format();
        if (section.Visible)
            out(buildBand(report, section, cache));
    };
    auto open = [&](size_t from, const Recordset* rs) {
        for (size_t g = from; g < groups.size(); ++g)
            print(*groups[g], rs);
    };
    auto close = [&](size_t downTo, const Recordset* rs) {
        for (size_t g = groups.size(); g-- > downTo;)
            if (groups[g]->Footer)
                print(*groups[g]->Footer, rs);
    };
    DataControl* data = report.dataControl();
    if (data && data->hasSource()) {
        Recordset& rs = data->recordset();
        // Each row's group values, read once, so that a footer is printed on the last row of
        // its value.
        std::vector<std::vector<db::Value>> keys;
        if (!groups.empty())
            for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
                std::vector<db::Value>& k = keys.emplace_back();
                for (Section* g : groups)
                    k.push_back(rs.Fields(g->DataField));
            }
        // The outermost group whose value differs between two rows (the number of groups
        // when none does).
        auto breakLevel = [&](size_t a, size_t b) {
            size_t level = 0;
            while (level < groups.size() && keys[a][level] == keys[b][level])
                ++level;
            return level;
        };
        size_t i = 0;
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext(), ++i) {
            if (!groups.empty())
                open(i == 0 ? 0 : breakLevel(i - 1, i), &rs);
            bindRow(detail, rs);
            print(detail, nullptr);
            if (!groups.empty())
                close(i + 1 == keys.size() ? 0 : breakLevel(i, i + 1), &rs);
        }
        rs.MoveFirst();
    } else {
        open(0, nullptr);
        print(detail, nullptr);
        close(0, nullptr);
    }
}

// Bands handed from the thread that lays them out to the one that paints them, a few rows at a
// time; at most a few pages of them wait.
class BandQueue {
public:
    // Laying out stopped because the painting stopped.
    struct Stopped {};

    // Laying out: a band, and the end (with what stopped it, if anything).
    void push(Band&& band)
    {
        m_chunk.push_back(std::move(band));
        if (m_chunk.size() >= kChunk)
            send();
    }
    void finish(std::exception_ptr error)
    {
        std::lock_guard lock(m_mutex);
        if (!m_chunk.empty())
            m_ready.push_back(std::move(m_chunk));
        m_done = true;
        m_error = std::move(error);
        m_filled.notify_one();
    }

    // Painting: the next bands; false at the end, after which error() tells whether the laying out
    // failed.
    bool pop(std::vector<Band>& bands)
    {
        std::unique_lock lock(m_mutex);
        if (m_ready.empty() && !m_done) {
            m_painterWaits = true;
            m_filled.wait(lock, [&] { return !m_ready.empty() || m_done; });
            m_painterWaits = false;
        }
        if (m_ready.empty())
            return false;
        bands = std::move(m_ready.front());
        m_ready.pop_front();
        // A full queue waits until half of it is painted: a wake-up costs more than a few rows.
        if (m_layoutWaits && m_ready.size() <= kWaiting / 2) {
            m_layoutWaits = false;
            m_drained.notify_one();
        }
        return true;
    }
    std::exception_ptr error() const
    {
        std::lock_guard lock(m_mutex);
        return m_error;
    }
    // The painting stopped: the laying out stops at its next handing over.
    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_layoutWaits = false;
        m_drained.notify_one();
    }

private:
    static constexpr size_t kChunk = 32;
    static constexpr size_t kWaiting = 16;

    void send()
    {
        std::unique_lock lock(m_mutex);
        if (m_ready.size() >= kWaiting && !m_stopped) {
            m_layoutWaits = true;
            m_drained.wait(lock, [&] { return !m_layoutWaits || m_stopped; });
        }
        if (m_stopped)
            throw Stopped();
        m_ready.push_back(std::move(m_chunk));
        m_chunk = {};
        m_chunk.reserve(kChunk);
        if (m_painterWaits)
            m_filled.notify_one();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_filled;
    std::condition_variable m_drained;
    std::deque<std::vector<Band>> m_ready;
    std::vector<Band> m_chunk; // the laying out's own
    bool m_done = false;
    bool m_stopped = false;
    bool m_layoutWaits = false;  // for half the queue to be painted
    bool m_painterWaits = false; // for bands
    std::exception_ptr m_error;
};

} // namespace

void Report::printTo(PrintJob& job)
{
    CurrentPage = 0;
    LineCache cache;
    Pager pager(*this, job, cache, printedPaper().size.height());
    pager.startPage();
    if (Section* detail = sectionOf(m_sections, Section::Kind::Detail)) {
        if (LayoutAhead) {
            // The rows are laid out on a thread of their own, in a cache of its own, while this one
            // places them and paints the pages (page header and footer included).
            LineCache rowCache;
            BandQueue queue;
            std::thread layout([&] {
                try {
                    layRows(*this, *detail, rowCache, [&](Band&& band) { queue.push(std::move(band)); });
                    queue.finish(nullptr);
                } catch (const BandQueue::Stopped&) {
                    queue.finish(nullptr);
                } catch (...) {
                    queue.finish(std::current_exception());
                }
            });
            try {
                std::vector<Band> bands;
                while (queue.pop(bands))
                    for (const Band& band : bands)
                        pager.place(band);
            } catch (...) {
                queue.stop();
                layout.join();
                throw;
            }
            layout.join();
            // The rows before a failing one are placed, as when laid out here.
            if (std::exception_ptr error = queue.error())
                std::rethrow_exception(error);
        } else {
            layRows(*this, *detail, cache, [&](Band&& band) { pager.place(band); });
        }
    }
    pager.endPage();
    cache.glyphs.flush(job.painter());
    m_pages = CurrentPage;
    job.finish();
}

bool Report::PrintOut(bool showDialog)
{
    if (showDialog && !OutputPrinter.ShowPrinterDialog())
        return false;
    JobDef def;
    def.title = Title;
    const PrintedPaper paper = printedPaper();
    def.paper = paper.size;
    def.landscape = paper.landscape;
    def.duplex = PageSettings.Duplex;
    def.collate = PageSettings.Collate;
    def.paperBin = PageSettings.PaperBin;
    QPrinter* chosen = OutputPrinter.dialogPrinter();
    const bool toFile = chosen && !chosen->outputFileName().isEmpty();
    def.chosen = chosen;
    def.printerName = toFile ? OutputPrinter.PrinterName : printers().resolve(OutputPrinter.PrinterName);
    std::unique_ptr<PrintJob> job = printers().startJob(def);
    printTo(*job);
    return true;
}

} // namespace reportengine
