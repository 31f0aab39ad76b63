/*
 * Chooses the services that reach the person and ties locked runs to a progress window with a
 * Cancel. Nested runs form a chain from s_lockedRun outwards through m_outer; only the outermost
 * has a window, so its state decides for all. WindowAside closes that window around a box, and
 * runEvents() turns a pressed Cancel into an exception.
 */
#include "platform/ui/UiServices.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>

namespace ui {

QString withFilterSuffix(const QString& path, const QString& filter)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    // Takes the first pattern after a parenthesis: "Images (*.png *.jpg)" gives "*.png" and so
    // "png". A filter without parentheses is cut at the first ";;".
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\s*([^\\s);]+)"));
    const QRegularExpressionMatch m = firstPattern.match(filter);
    const QString pattern = m.hasMatch() ? m.captured(1) : filter.section(QStringLiteral(";;"), 0, 0).trimmed();
    const QString suffix = QFileInfo(pattern).suffix();
    if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')))
        return path;
    return path + QLatin1Char('.') + suffix;
}

namespace {
UiServices* s_installed = nullptr;
UiServices* s_default = nullptr;
} // namespace

UiServices& Ui()
{
    if (s_installed)
        return *s_installed;
    if (!s_default)
        qFatal("No UiServices: the program installs QtUi at its start");
    return *s_default;
}

void setUi(UiServices* services)
{
    s_installed = services;
}

void setDefaultUi(UiServices* services)
{
    s_default = services;
}

bool hasUi()
{
    return s_installed || s_default;
}

// ---- locked runs ------------------------------------------------------------------------------

namespace {
// The innermost run that holds the write lock; none outside a run.
LockedRun* s_lockedRun = nullptr;
} // namespace

RunCancelled::RunCancelled()
    : std::runtime_error(text().toStdString())
{
}

QString RunCancelled::text()
{
    return QStringLiteral("Annulé: rien n'a été modifié.");
}

LockedRun::LockedRun(const QString& text)
    : m_text(text)
    , m_outer(s_lockedRun)
{
    if (!m_outer) {
        m_progress = Ui().progress(text, 0, 0);
        m_progress->setText(text);
    }
    // Set last: if opening the window throws, no destructor runs to take this run off the chain.
    s_lockedRun = this;
}

LockedRun::~LockedRun()
{
    s_lockedRun = m_outer;
}

LockedRun* LockedRun::outermost()
{
    LockedRun* run = s_lockedRun;
    while (run && run->m_outer)
        run = run->m_outer;
    return run;
}

bool LockedRun::canceled() const
{
    return m_canceled || (m_progress && m_progress->wasCanceled());
}

LockedRun::WindowAside::WindowAside()
    : m_run(LockedRun::outermost())
{
    // The count rises even when there is no window to close, to match the destructor's decrement;
    // only the first box closes it.
    if (!m_run || m_run->m_boxes++ > 0 || !m_run->m_progress)
        return;
    // Must come before reset(), which destroys the window that knows of the Cancel.
    m_run->m_canceled = m_run->canceled();
    m_run->m_progress.reset();
}

LockedRun::WindowAside::~WindowAside()
{
    if (!m_run || --m_run->m_boxes > 0 || m_run->m_progress)
        return;
    m_run->m_progress = Ui().progress(m_run->m_text, 0, 0);
    m_run->m_progress->setText(m_run->m_text);
    // The new window starts afresh, so a run past lastCancelPoint() must withdraw its Cancel
    // again.
    if (m_run->m_goesThrough)
        m_run->m_progress->endCancel();
}

void runEvents()
{
    Ui().processEvents();
    const LockedRun* run = LockedRun::outermost();
    if (run && !run->m_goesThrough && run->canceled())
        throw RunCancelled();
}

void lastCancelPoint()
{
    // Comes first because it may throw: a cancelled run never gets m_goesThrough.
    runEvents();
    if (LockedRun* run = LockedRun::outermost()) {
        run->m_goesThrough = true;
        if (run->m_progress)
            run->m_progress->endCancel();
    }
}

} // namespace ui
