#pragma once

#include "platform/db/Connection.h"
#include "reportengine/Printers.h"

#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QWidget;

namespace reportengine {

// Lengths are twips (1440 an inch, 567 a centimetre), single precision as the layouts give them.
inline constexpr float kTwipsPerCm = 567.0f;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// A font as a layout gives it; an empty name or a size of 0 takes the report's style "Normal".
struct Font {
    QString name;
    float size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

class Report;

class Control {
public:
    enum class Kind { Label, TextField, CheckBox, Barcode, Line, Shape, SubReport, Data };

    explicit Control(QString name)
        : Name(std::move(name))
    {
    }
    virtual ~Control() = default;
    virtual Kind kind() const = 0;

    QString Name;
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
    bool Visible = true;
    Font font;
    HAlign Alignment = HAlign::Left;
    VAlign VerticalAlignment = VAlign::Top;
    // A quarter turn counter-clockwise: the text reads from bottom to top along the height.
    bool Turned = false;
    // A label or a text field that does not grow keeps its text within the lines its box holds, so
    // that it never prints over what lies below: a text that needs more lines is printed smaller,
    // down to this size in points, and cut with "..." where even that size is too large. 0: printed
    // as given, where a line that begins within the box prints whole.
    float ShrinkTo = 0;
    // With ShrinkTo: each line of the text, as its line breaks end it, stays one line, fitted alone
    // to the width (smaller, down to ShrinkTo, then cut with "...") instead of running onto the
    // next; all lines print smaller together where the box does not hold them. A text of many
    // fields, one a line, so keeps every field within its box.
    bool FitEachLine = false;
};

class Label : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::Label; }
    QString Caption;
};

class TextField : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::TextField; }
    QString DataField;
    QString Text;
    // Turns the bound value into the printed text; empty: the value's own text.
    std::function<QString(const db::Value&)> OutputFormat;
    // Grows downwards with its text (and its section with it).
    bool CanGrow = false;
};

class CheckBox : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::CheckBox; }
    QString DataField;
    QString Caption;
    bool Value = false;
};

// Code 128; the value it encodes is its Caption, which code may replace.
class Barcode : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::Barcode; }
    QString DataField;
    QString Caption;
};

// A line from (X1, Y1) to (X2, Y2) within its section.
class Line : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::Line; }
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    float LineWeight = 15;
};

// A filled rectangle over its box, drawn before the controls added after it (a band behind them).
class Shape : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::Shape; }
    // 0xRRGGBB.
    unsigned BackColor = 0xFFFFFF;
};

class SubReport : public Control {
public:
    explicit SubReport(QString name);
    ~SubReport() override;
    Kind kind() const override { return Kind::SubReport; }
    // The embedded report; replacing it releases the one before.
    std::unique_ptr<reportengine::Report> Report;
};

// The rows a data control read, one after the other.
class Recordset {
public:
    // BOF and EOF of the record set (EOF is a C macro).
    bool isBOF() const { return m_pos < 0 || m_rows.empty(); }
    bool isEOF() const { return m_pos >= int(m_rows.size()) || m_rows.empty(); }
    int RecordCount() const { return int(m_rows.size()); }
    void MoveFirst() { m_pos = m_rows.empty() ? 0 : 0; }
    void MoveNext() { ++m_pos; }
    // A field of the current row, found without regard to case: a derived column first, then
    // the query's columns; a missing field, or no current row, reads as Null.
    db::Value Fields(const QString& name) const;
    // The names of the query's columns, in their order, also when it returned no row.
    QStringList FieldNames() const { return m_names; }

private:
    friend class DataControl;
    std::vector<db::Row> m_rows;
    QStringList m_names;
    int m_pos = 0;
    const std::vector<std::pair<QString, std::function<db::Value(const db::Row&)>>>* m_derived = nullptr;
    // The columns of the names asked for, in the rows whose list of names is m_lookupNames.
    mutable const QStringList* m_lookupNames = nullptr;
    mutable std::vector<std::pair<QString, int>> m_lookups;
};

// The record source of a report: a query on a connection, read once when the source is set.
class DataControl : public Control {
public:
    using Control::Control;
    Kind kind() const override { return Kind::Data; }

    db::Connection* Connection = nullptr;
    // Runs the query with its bound values and keeps its rows; the record set stands on the first.
    void setSource(const QString& sql, const db::Params& params = {});
    // Rows given directly (what a query would have returned).
    void setRows(std::vector<db::Row> rows);
    QString Source() const { return m_source; }
    // A column computed from each row; it hides a query column of the same name.
    void addDerived(const QString& name, std::function<db::Value(const db::Row&)> f);

    Recordset& recordset() { return m_recordset; }
    const Recordset& recordset() const { return m_recordset; }
    bool hasSource() const { return m_hasSource; }

private:
    QString m_source;
    bool m_hasSource = false;
    Recordset m_recordset;
    std::vector<std::pair<QString, std::function<db::Value(const db::Row&)>>> m_derived;
};

class Section {
public:
    enum class Kind { PageHeader, Detail, PageFooter, GroupHeader, GroupFooter };

    Section(Kind kind, QString name, float height)
        : Name(std::move(name))
        , Height(height)
        , m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

    QString Name;
    float Height;
    bool Visible = true;
    // Raised before the section is laid out: once per record for the detail, once per page for
    // header and footer, once per group for a group's header and footer.
    std::function<void()> Format;
    // A group header: the field it groups on and its footer (null when it has none). The groups
    // nest in the order of their headers among the report's sections, the first outermost.
    QString DataField;
    Section* Footer = nullptr;

    const std::vector<std::unique_ptr<Control>>& controls() const { return m_controls; }

    template <class T>
    T& add(const QString& name, float left, float top, float width, float height)
    {
        auto c = std::make_unique<T>(name);
        c->Left = left;
        c->Top = top;
        c->Width = width;
        c->Height = height;
        T& ref = *c;
        m_controls.push_back(std::move(c));
        return ref;
    }
    Label& addLabel(const QString& name, const QString& caption, float left, float top, float width, float height);
    TextField& addField(const QString& name, const QString& dataField, float left, float top, float width, float height);
    Line& addLine(const QString& name, float x1, float y1, float x2, float y2);

private:
    Kind m_kind;
    std::vector<std::unique_ptr<Control>> m_controls;
};

struct PageMarginsT {
    float MarginLeft = 0;
    float MarginTop = 0;
    float MarginRight = 0;
    float MarginBottom = 0;
};

// The page margins of the program's lists and forms printed on A4 (the layouts of cards, labels and
// stand sheets place themselves).
inline constexpr PageMarginsT kPageMargins{1000, 700, 700, 700};

// What the page settings give beside the margins and the paper. The defaults print every layout
// as it was made: A4 portrait, no gutter, the printer's bin, duplex and collation.
struct PageSettingsT {
    // Room for binding beside the margins: on the left of every page, or with mirror margins on
    // the left of odd pages and the right of even ones.
    float Gutter = 0;
    bool MirrorMargins = false;
    // The paper code of Paper; kPaperPrinterDefault prints on the printer's paper, kPaperCustom on
    // Paper as given.
    short PaperSize = kPaperA4;
    // kPrinterDefault, kPortrait or kLandscape; Paper is as printed when it is kLandscape and
    // upright otherwise.
    int Orientation = kPortrait;
    // Top, center, bottom (0, 1, 2): kept for the designer; printing does not use it.
    int VerticalAlignment = 0;
    short PaperBin = kPrinterDefault;
    int Duplex = kPrinterDefault;
    int Collate = kPrinterDefault; // 1 collate, 0 don't
};

// The paper a report's pages are printed on: its size as printed and whether it is turned.
struct PrintedPaper {
    QSizeF size;
    bool landscape = false;
};

class Report;

// The printer a report prints on.
class OutputPrinter {
public:
    // jobName: the report's title, which names its jobs.
    explicit OutputPrinter(const QString& jobName);
    ~OutputPrinter();
    // "" is the default printer.
    QString PrinterName;
    // The printer's current paper: what it has by default until setPaperSize, read again when
    // PrinterName changes; A4 portrait when there is no such printer.
    const PrinterPaper& paper() const;
    // Puts the printer's paper of that code on it; false (nothing changed) when the printer offers
    // no paper of that code.
    bool setPaperSize(short code);
    // The printer dialog on this report's printer; true when confirmed. The printer chosen there
    // (or "print to file") is the one the next PrintOut uses. Where jobs are written as files,
    // the dialog shows the file the job will get.
    bool ShowPrinterDialog(QWidget* owner = nullptr);
    // The printer the dialog ran on; null before.
    QPrinter* dialogPrinter() const { return m_printer.get(); }

private:
    // The printer PrinterName stands for; "" when there is none.
    QString printerOf() const;

    const QString& m_jobName;
    std::unique_ptr<QPrinter> m_printer;
    mutable PrinterPaper m_paper;
    mutable QString m_paperOf; // the PrinterName m_paper belongs to
    mutable bool m_paperRead = false;
};

class Report {
public:
    explicit Report(QString title);
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString Title; // the job name
    float ReportWidth = 0;
    PageMarginsT PageMargins;
    // Twips: as printed in landscape, upright otherwise (PageSettings.Orientation).
    QSizeF Paper = kA4;
    PageSettingsT PageSettings;
    Font Normal{QStringLiteral("Arial"), 10, false, false};
    // Details in columns, across first and then down.
    int Columns = 1;
    // The rows are laid out (bound, their Format events raised, their text broken into lines) on a
    // thread of their own while the pages are painted on this one: for a long list whose detail and
    // group events read neither the page nor what the page header's and footer's events change, and
    // use nothing (a connection, a statement) that those events or the caller use meanwhile. The
    // pages are the same either way.
    bool LayoutAhead = false;
    int CurrentPage = 0;
    reportengine::OutputPrinter OutputPrinter{Title};

    // Raised by initialize(), which the layout's factory calls once it has built the report.
    std::function<void()> Initialize;
    void initialize()
    {
        if (Initialize)
            Initialize();
    }

    Section& addSection(Section::Kind kind, const QString& name, float height);
    Section* section(const QString& name);
    Section& PageHeader();
    Section& Detail();
    Section& PageFooter();
    const std::vector<std::unique_ptr<Section>>& sections() const { return m_sections; }
    // A group on a field: its header goes in after the last group header before the detail (the
    // innermost group so far), its footer after the detail before the other groups' footers.
    // Returns the header.
    Section& addGroup(const QString& headerName, const QString& footerName, const QString& dataField,
                      float headerHeight, float footerHeight);
    // Moves a section of this report to a position among its sections (0 first), the others
    // keeping their order; false (nothing moved) for another report's section or a position
    // outside the sections.
    bool moveSection(const Section& section, int position);

    // Changes the orientation; Paper is turned with it when it goes into or out of landscape.
    void setOrientation(int orientation);
    // Changes the paper code; a code of a size gives Paper that size in the report's orientation.
    void setPaperSize(short code);
    // The paper the pages are printed on: Paper, or the printer's paper for kPaperPrinterDefault,
    // turned as the orientation (or for kPrinterDefault the printer's) says.
    PrintedPaper printedPaper() const;
    // Where a page's content starts from the paper's left edge: the left margin and a gutter on
    // the left (page is 1-based).
    double contentLeft(int page) const;

    // A control of any section by its name (without regard to case); an EngineError when the
    // layout has none of that name and kind.
    Control* find(const QString& name) const;
    template <class T>
    T& control(const QString& name) const
    {
        if (auto* t = dynamic_cast<T*>(find(name)))
            return *t;
        throw EngineError(QStringLiteral("Le rapport \"%1\" n'a pas d'élément \"%2\".").arg(Title, name));
    }
    // The first data control: the record source of the detail.
    DataControl* dataControl() const;

    // Prints every page on the report's printer; with showDialog the printer dialog comes first
    // (false returned when it is cancelled). Errors are EngineError (db::DbError from a query in
    // a Format event passes through as it is).
    bool PrintOut(bool showDialog = false);
    // Prints into an open job (tests and previews).
    void printTo(PrintJob& job);
    // Pages printed by the last run.
    int pageCount() const { return m_pages; }

private:
    std::vector<std::unique_ptr<Section>> m_sections;
    int m_pages = 0;
};

// The text of a value as a text field prints it without an output format.
QString valueText(const db::Value& v);

} // namespace reportengine
