/*
 * Carries an evaluation run's output to the main window: protocol lines, page change and wait
 * cursor all act on the frmmirel passed in, which must outlive the host.
 */
#include "mainwindow/WindowRunHost.h"

#include "mainwindow/ImageLists.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"

#include <QApplication>
#include <QTreeWidget>

namespace mainwindow {

namespace {
constexpr int kEvaluationPage = 5;
}

void addProtocolLine(frmmirel& w, const QString& text, int picture)
{
    auto* item = new QTreeWidgetItem(w.lstProtokoll, {text});
    item->setIcon(0, listImage(ImageList::imgsmall, picture));
    item->setData(0, ImageRole, picture);
}

WindowRunHost::WindowRunHost(frmmirel& w)
    : m_w(w)
{
}

WindowRunHost::~WindowRunHost()
{
    restoreCursor();
}

void WindowRunHost::clearProtocol()
{
    m_w.lstProtokoll->clear();
}

void WindowRunHost::addProtocolLine(const QString& line)
{
    // The qualifier is needed because the member of the same name hides the free function.
    mainwindow::addProtocolLine(m_w, line, kProtocolWarning);
}

void WindowRunHost::showEvaluationPage()
{
    m_w.showPage(kEvaluationPage);
}

int WindowRunHost::profileNodeCount() const
{
    return itemCount(m_w.treAuswertung);
}

// Qt keeps override cursors on a stack, so a second push would need a second pop; the flag keeps
// at most one push of this host outstanding.
void WindowRunHost::setHourglass()
{
    if (m_hourglass)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_hourglass = true;
}

void WindowRunHost::restoreCursor()
{
    if (!m_hourglass)
        return;
    QApplication::restoreOverrideCursor();
    m_hourglass = false;
}

int WindowRunHost::protocolCount() const
{
    return m_w.lstProtokoll->topLevelItemCount();
}

} // namespace mainwindow
