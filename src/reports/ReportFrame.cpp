/*
 * Carries a report from its name to the pane that shows it. OpenReportFile makes the folders and
 * opens a temporary file, the head and header functions and the report's writer add their lines to
 * the same ReportFile, and FinishReport closes the page, saves it and shows it. The header
 * functions leave their table open for the rows that follow, so the writer has to close it before
 * FinishReport. Folders or files that cannot be made come out as ReportError, whereas a pane that
 * cannot show the report only leads to a message.
 */
#include "reports/ReportFrame.h"

#include "app/Ablage.h"
#include "app/Converters.h"
#include "app/SettingsKeys.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ReportCommands.h"
#include "mainwindow/frmmirel.h"
#include "platform/browser/ReportPane.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Folders.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/UiServices.h"
#include "reports/ReportFormat.h"
#include "reports/ReportSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QSignalBlocker>

namespace reports {

namespace {

ReportError notWritten(const QString& path, const QString& why)
{
    return ReportError(QStringLiteral("Le fichier « %1 » ne peut pas être écrit: %2").arg(path, why));
}

} // namespace

// The temporary file a report is written into, renamed to the report's name by save().
struct ReportFile::Stream {
    // The line encoder keeps a pointer to the file, so the file must stay declared before it:
    // members are built in the order of their declaration and destroyed in reverse. The whole
    // struct sits behind a unique_ptr, so that moving a ReportFile leaves this address valid.
    explicit Stream(const QString& path)
        : file(path)
        , lines(&file, shell::Encoding::Windows1252, shell::Unmappable::CharRef)
    {
    }
    QSaveFile file;
    shell::EncodedLines lines;
    bool saved = false;
};

ReportFile::ReportFile(QString path)
    : m_path(std::move(path))
{
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the full
// definition of Stream.
ReportFile::ReportFile(ReportFile&&) noexcept = default;
ReportFile& ReportFile::operator=(ReportFile&&) noexcept = default;
ReportFile::~ReportFile() = default;

void ReportFile::line(const QString& text)
{
    // With a stream the line goes to the encoder at once and content() stays empty; without one it
    // waits in memory for save().
    if (m_stream) {
        Q_ASSERT(!m_stream->saved);
        m_stream->lines.add(text);
    } else {
        m_lines << text;
    }
}

void ReportFile::encodedLine(QByteArrayView bytes)
{
    if (m_stream) {
        Q_ASSERT(!m_stream->saved);
        m_stream->lines.addEncoded(bytes);
    } else {
        // Decoded back to text, so that save() can encode all lines kept in memory in the same
        // way.
        m_lines << shell::fromWindows1252(bytes.toByteArray());
    }
}

void ReportFile::save()
{
    if (!m_stream) {
        // Translated into ReportError, so that callers have one exception to catch for both ways
        // of writing.
        try {
            shell::writeLines(m_path, m_lines, shell::Encoding::Windows1252, shell::Unmappable::CharRef);
        } catch (const shell::FileError& e) {
            throw ReportError(e.message());
        }
        return;
    }
    // A streamed report is committed once; a further save() does nothing.
    if (m_stream->saved)
        return;
    // The encoder is finished first, so that the lines it still holds reach the file before the
    // rename. If that fails, commit() is not called and a report already there under this name
    // stays as it was.
    if (!m_stream->lines.finish() || !m_stream->file.commit())
        throw notWritten(m_path, m_stream->file.errorString());
    m_stream->saved = true;
}

QString reportFileName(const QString& name)
{
    QString clean = CleanFileName(name);
    // A name of points and blanks alone would leave a hidden ".html".
    if (clean.isEmpty())
        clean = QStringLiteral("Rapport");
    return clean + QStringLiteral(".html");
}

QString reportFolder()
{
    return AblageFolder(QStringLiteral("Reports"));
}

namespace {

void makeMissing(const QString& folder)
{
    // A folder that exists is left alone; otherwise makeFolder reports its failure as a text,
    // empty on success.
    if (QFileInfo(folder).isDir())
        return;
    const QString failure = shell::makeFolder(folder);
    if (!failure.isEmpty())
        throw ReportError(failure);
}

} // namespace

ReportFile OpenReportFile(const QString& name)
{
    // From the outside in: the storage folder must exist before the Reports folder is made.
    makeMissing(AblageFolder());
    makeMissing(reportFolder());
    ReportFile file(QDir(reportFolder()).filePath(reportFileName(name)));
    file.m_stream = std::make_unique<ReportFile::Stream>(file.m_path);
    // QSaveFile opens a temporary file here; the report's own name is not touched before save().
    if (!file.m_stream->file.open(QIODevice::WriteOnly))
        throw notWritten(file.m_path, file.m_stream->file.errorString());
    return file;
}

ReportLogo scaledLogo(const QString& source, QSize pixels)
{
    ReportLogo logo;
    logo.source = source;
    const double w = pixels.width();
    // Both sides take the same factor: 432 x 100 pixels gives 216 / 432 = 0.5, hence 216 x 50. The
    // width must be above 0, which GetReportLogo checks before it calls.
    logo.width = 216.0 / w * w;
    logo.height = 216.0 / w * pixels.height();
    return logo;
}

ReportLogo GetReportLogo()
{
    const QString path = settings::get(setting::Logo);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QImageReader reader(path);
        // Asks the reader for the size first, which many formats answer from their header; only
        // when that gives nothing is the whole picture decoded.
        QSize size = reader.size();
        if (!size.isValid())
            size = reader.read().size();
        if (size.isValid() && size.width() > 0)
            return scaledLogo(path, size);
    }
    // Reached when the setting is empty, names no file, or the picture has no usable size; width
    // and height keep the defaults of ReportLogo.
    ReportLogo logo;
    logo.source = QDir(shell::programFolder()).filePath(QStringLiteral("report.gif"));
    return logo;
}

QStringList standardClasses()
{
    return {styles::Normal, styles::Normal10, styles::NormalFett, styles::GrossFett};
}

void WriteReportHead(ReportFile& file, const QStringList& classes)
{
    // The settings are escaped because they are free text; the class lines that follow go in as
    // they are, between the comment marks of the style block.
    file.lines({
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv=\"; Content - Language; \" content=\"; de - ch; \">"),
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"),
        QStringLiteral("<meta name=\"GENERATOR\" content=\"Microsoft FrontPage 4.0\">"),
        QStringLiteral("<meta name=\"ProgId\" content=\"FrontPage.Editor.Document\">"),
        QStringLiteral("<title>") + Html(settings::get(setting::Lizenznehmer)) + QLatin1Char(' ')
            + Html(settings::get(setting::Adresse)) + QStringLiteral(", ") + Html(settings::get(setting::Ort))
            + QStringLiteral("</title>"),
        QStringLiteral("<style type=\"text/css\">"),
        QStringLiteral("<!--"),
    });
    for (const QString& c : classes)
        file.line(c);
    file.lines({
        QStringLiteral("-->"),
        QStringLiteral("</style>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body topmargin=\"10\">"),
    });
}

QString logoImage(const ReportLogo& logo)
{
    return QStringLiteral("<img border=\"0\" src=\"") + Html(logo.source) + QStringLiteral("\" width=\"")
           + NumberText(logo.width) + QStringLiteral("\" height=\"") + NumberText(logo.height) + QStringLiteral("\">");
}

void WriteRankingHeader(ReportFile& file, const ReportLogo& logo, int columns, const QString& heading)
{
    // columns must be above 5, as the logo takes five of them: a list of 9 columns leaves a
    // colspan of 4 for the heading. The heading is HTML already and is not escaped here. The table
    // stays open for the list's rows.
    file.lines({
        QStringLiteral("<table border=\"0\" width=\"100\" bordercolorlight=\"#FFFFFF\" cellspacing=\"0\"  cellpadding=\"1\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td bgcolor=\"#FFFFFF\" colspan=\"5\">") + logoImage(logo) + QStringLiteral("</td>"),
        QStringLiteral("<td class=\"Normal10\" bgcolor=\"#FFFFFF\" colspan=\"") + QString::number(columns - 5)
            + QStringLiteral("\" align=\"right\"><br>") + heading + QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr><td colspan=\"") + QString::number(columns) + QStringLiteral("\"><hr size=\"1\"></td></tr>"),
    });
}

QString logoCell680(const ReportLogo& logo)
{
    return QStringLiteral("<td width=\"216\">") + logoImage(logo) + QStringLiteral("</td>");
}

void Write680Header(ReportFile& file, const ReportLogo& logo, const QString& headingCell)
{
    WriteWideHeader(file, logo, 680, headingCell);
}

void WriteWideHeader(ReportFile& file, const ReportLogo& logo, int width, const QString& headingCell)
{
    const QString w = QString::number(width);
    // Two tables of the same width: the inner one holds logo and heading and is closed here, the
    // outer one stays open, so whatever comes next must begin with a row.
    file.lines({
        QStringLiteral("<table width=\"") + w + QStringLiteral("\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td>"),
        QStringLiteral("<table width=\"") + w
            + QStringLiteral("\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#FFFFFF\">"),
        QStringLiteral("<tr>"),
        logoCell680(logo),
        headingCell,
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td>&nbsp;</td>"),
        QStringLiteral("</tr>"),
    });
}

void FinishReport(ReportFile& file)
{
    // Saving comes before showing, because the file gets its own name only with save(); the report
    // list and the pane look for it under that name. If save() throws, nothing is shown.
    file.lines({QStringLiteral("</body>"), QStringLiteral("</html>")});
    file.save();
    ui::Ui().processEvents();
    ShowReport(file.path(), true);
}

void ShowNoReport()
{
    // Without a main window there is neither list nor pane to update.
    if (!gfrmmirel)
        return;
    LoadReportList();
    if (browser::ReportPane* pane = mainwindow::reportPane(*gfrmmirel))
        pane->blank();
}

void ShowReport(const QString& path, bool reloadList)
{
    frmmirel* w = gfrmmirel;
    if (!w)
        return;
    if (reloadList) {
        LoadReportList();
        // The report's own entry (compared exactly); the last entry when it is not there.
        QComboBox* list = w->cbobrowse;
        int index = list->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // With an empty list this gives -1, which leaves nothing chosen.
        if (index < 0)
            index = list->count() - 1;
        // Chosen quietly: the pane is navigated once, below, rather than once per entry passed.
        const QSignalBlocker quiet(list);
        // The blocker ends with this block, so the list sends its signals again before the pane is
        // navigated.
        list->setCurrentIndex(index);
    }
    // Without a pane the call ends quietly; a failed navigation is told to the person but not
    // thrown, as the report itself is already written.
    browser::ReportPane* pane = mainwindow::reportPane(*w);
    if (pane && !pane->navigate(path))
        ui::Ui().msgBox(pane->lastError(), ui::Icon::None, ui::Buttons::OK);
}

} // namespace reports
