/*
 * Turns a Windows-style file dialog request into a call to the user-interface services. The
 * constructor converts the ANSI arguments and loads the title, then DoModal runs the open or save
 * dialog. The file name is replaced only when a file was chosen, so cancelling keeps the earlier
 * one.
 */
#include "designer/framework/FFileDialog.h"

#include "designer/framework/TextConvert.h"
#include "designer/framework/Utilities.h"
#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace sarvik2 {

QString qtFileFilter(const char* filter)
{
    if (!filter)
        return QString();
    const QStringList parts = fromAnsi(filter).split(QLatin1Char('|'));
    QStringList entries;
    // Takes the parts in pairs: "Text|*.txt;*.log|" becomes "Text (*.txt *.log)". The empty part
    // after the last bar has no partner and is left out, and a pair of empty parts ends the list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        const QString patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        if (description.isEmpty() && patterns.isEmpty())
            break;
        const QString tail = QLatin1Char('(') + patterns + QLatin1Char(')');
        entries << (description.endsWith(tail) ? description : description + QLatin1Char(' ') + tail);
    }
    return entries.join(QStringLiteral(";;"));
}

FFileDialog::FFileDialog(BOOL open, UINT titleId, const char* defaultExtension, const char* initialFile, DWORD flags,
                         const char* filter, HWND owner)
    : m_open(open)
    , m_defaultExtension(fromAnsi(defaultExtension))
    , m_flags(flags | OFN_EXPLORER | OFN_ENABLEHOOK)
    , m_filter(qtFileFilter(filter))
    , m_owner(owner)
{
    // A starting name counts for saving only; an open dialog begins with none.
    if (!open && initialFile)
        m_fileName = fromAnsi(initialFile);
    QByteArray title;
    if (titleId && LoadAnsiString(titleId, 255, &title))
        m_title = fromAnsi(title.constData());
}

QString FFileDialog::FileTitle() const
{
    return QFileInfo(m_fileName).fileName();
}

BOOL FFileDialog::DoModal()
{
    // The QPointer turns null if the widget is destroyed while the dialog runs, so focus is never
    // given to a dead widget.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const QFileInfo start(m_fileName);
    // For a bare name QFileInfo::path() gives ".", so the folder is passed only when the name has
    // a slash.
    const QString folder = m_fileName.contains(QLatin1Char('/')) ? start.path() : QString();
    QString chosen = m_open ? ui::Ui().openFile(m_title, folder, m_filter)
                            : ui::Ui().saveFile(m_title, folder, m_filter, start.fileName());
    if (focus)
        focus->setFocus();
    if (chosen.isEmpty())
        return FALSE;
    // With the default extension "txt", "report" becomes "report.txt", while "report.csv" stays as
    // it is.
    if (!m_defaultExtension.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + m_defaultExtension;
    m_fileName = chosen;
    return TRUE;
}

} // namespace sarvik2
