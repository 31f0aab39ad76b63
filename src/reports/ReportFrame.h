#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

// The frame every HTML report of the program shares: the Reports folder and the file naming, the
// head with its style classes and the organiser's title, the logo, the two header-table forms,
// and the closing with the hand-over to the report pane.
//
// A report is written line by line into a temporary file beside its own name, which is renamed
// when it is finished: windows-1252, CR LF after every line, a character outside the code page as
// "&#N;", so a failure never leaves half a report. The lines are encoded as they come and passed
// on in pieces: a report of hundreds of thousands of lines never stands in memory as a whole.
namespace reports {

// A report that could not be written; the message says what failed.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The report file being written. Made by OpenReportFile it writes into its temporary file as it
// goes; made directly it keeps its lines in memory (content()) until save().
class ReportFile {
public:
    explicit ReportFile(QString path);
    ReportFile(ReportFile&&) noexcept;
    ReportFile& operator=(ReportFile&&) noexcept;
    // Without save() the temporary file is dropped: nothing of the report is left.
    ~ReportFile();
    const QString& path() const { return m_path; }
    // One line of the file.
    void line(const QString& text);
    // One line already encoded as the file is (windows-1252, "&#N;" for a character outside it),
    // without its line end: long lists build their rows as bytes.
    void encodedLine(QByteArrayView bytes);
    void lines(std::initializer_list<QString> texts)
    {
        for (const QString& t : texts)
            line(t);
    }
    // The lines of a file kept in memory.
    const QStringList& content() const { return m_lines; }
    // Finishes the file under its own name with the lines written so far (none gives an empty
    // file), once, at the end. Throws ReportError.
    void save();

private:
    struct Stream;
    friend ReportFile OpenReportFile(const QString& name);

    QString m_path;
    QStringList m_lines;
    std::unique_ptr<Stream> m_stream;
};

// The name a report takes: CleanFileName of the text and ".html"; "Rapport.html" when nothing
// is left of the text.
QString reportFileName(const QString& name);
// The Reports folder of the storage folder.
QString reportFolder();
// Creates what is missing of the storage folder and its Reports folder and names the report
// file there; nothing is written yet. Throws ReportError when a folder cannot be made.
ReportFile OpenReportFile(const QString& name);

// The logo of the header table: the picture's path and its size in pixels for the page.
struct ReportLogo {
    QString source;
    double width = 216;
    double height = 50;
};
// A picture of this many pixels shown 216 pixels wide, its proportions kept.
ReportLogo scaledLogo(const QString& source, QSize pixels);
// The logo of the setting "Logo"; the program's report.gif (216 x 50) when the setting is empty or
// names no readable picture.
ReportLogo GetReportLogo();

// The style-class lines of the head.
namespace styles {
inline const QString Normal = QStringLiteral(
    ".Normal {  font-family: Arial, Helvetica, sans-serif; font-size: 8pt; font-style: normal}");
inline const QString Normal10 = QStringLiteral(
    ".Normal10 {  font-family: Arial, Helvetica, sans-serif; font-size: 10pt; font-style: normal}");
inline const QString NormalFett = QStringLiteral(
    ".NormalFett {  font-family: Arial, Helvetica, sans-serif; font-size: 8pt; font-style: normal; font-weight: bold}");
inline const QString GrossFett = QStringLiteral(
    ".GrossFett {  font-family: Arial, Helvetica, sans-serif; font-size: 12pt; font-weight: bold}");
inline const QString kursivNormal = QStringLiteral(
    ".kursivNormal {  font-family: Arial, Helvetica, sans-serif; font-size: 8pt; font-style: italic}");
inline const QString NormalFett10 = QStringLiteral(
    ".NormalFett10 {  font-family: Arial, Helvetica, sans-serif; font-size: 10pt; font-style: normal; font-weight: bold}");
// NormalFett at 10 points and Normal10 at 8 points, in place of the standard lines.
inline const QString NormalFettAt10 = QStringLiteral(
    ".NormalFett {  font-family: Arial, Helvetica, sans-serif; font-size: 10pt; font-style: normal; font-weight: bold}");
inline const QString Normal10At8 = QStringLiteral(
    ".Normal10 {  font-family: Arial, Helvetica, sans-serif; font-size: 8pt; font-style: normal}");
} // namespace styles
// Normal, Normal10, NormalFett, GrossFett.
QStringList standardClasses();

// The head from "<html>" to "<body topmargin="10">", the title made of the organiser settings.
void WriteReportHead(ReportFile& file, const QStringList& classes = standardClasses());

// The ranking-list header: the table that holds the whole list is opened, with the logo over five
// columns, the heading (HTML) right-aligned over the other columns - 5, and the rule.
void WriteRankingHeader(ReportFile& file, const ReportLogo& logo, int columns, const QString& heading);
// The 680-pixel header: the outer table is opened, the logo and the writer's heading cell (a whole
// line of HTML) in a table of their own, then an empty row.
void Write680Header(ReportFile& file, const ReportLogo& logo, const QString& headingCell);
// The same header at another width (the lists whose width follows their columns).
void WriteWideHeader(ReportFile& file, const ReportLogo& logo, int width, const QString& headingCell);
// The logo's picture tag, for writers that place it in a cell of their own.
QString logoImage(const ReportLogo& logo);
// The logo cell of the 680-pixel header.
QString logoCell680(const ReportLogo& logo);

// Closes the report ("</body>", "</html>"), writes it, lets pending events run and shows it: the
// report list reloaded, the report chosen there and the pane on it. Throws ReportError.
void FinishReport(ReportFile& file);
// Shows a written report in the report pane; reloadList also reloads the report list and chooses
// the report there.
void ShowReport(const QString& path, bool reloadList);
// Nothing was written: the report list reloaded and the pane blank.
void ShowNoReport();

} // namespace reports
