/*
 * Plays the person for tests: the test queues answers, the code under test opens its dialogs, and
 * the test then reads what was asked. A dialog call appends a record to m_calls and takes the
 * front of its queue; on an empty queue it adds a line to m_unexpected and returns a fixed result.
 * Answers must therefore be queued before the call and in the order the dialogs come. The dialogs
 * also hold a WindowAside, so a LockedRun around them closes and reopens its progress window as
 * under real boxes.
 */
#include "platform/ui/ScriptedUi.h"

#include <utility>

namespace ui {

namespace {

// QDialog::Rejected: the result of a dialog nobody answered.
constexpr int kRejected = 0;

// Refers to two fields of the ScriptedUi that made it, so cancelProgress() reaches windows that
// are already open. It must be destroyed before that ScriptedUi.
class ScriptedProgress : public Progress {
public:
    ScriptedProgress(const bool& canceled, int& open)
        : m_canceled(canceled)
        , m_open(open)
    {
        ++m_open;
    }
    ~ScriptedProgress() override { --m_open; }
    void setRange(int, int) override {}
    void setValue(int) override {}
    void setText(const QString&) override {}
    bool wasCanceled() const override { return m_canceled; }

private:
    const bool& m_canceled;
    int& m_open;
};
} // namespace

// now() stands still at this moment until setNow() changes it, so results that depend on the time
// repeat.
ScriptedUi::ScriptedUi()
    : m_now(QDate(2026, 3, 14), QTime(10, 30, 0))
{
}

ScriptedUi::~ScriptedUi() = default;

// Guarded boxes are included, since guardedMsgBox() records them through msgBox().
std::vector<UiCall> ScriptedUi::messages() const
{
    std::vector<UiCall> out;
    for (const UiCall& c : m_calls)
        if (c.kind == QLatin1String("msgBox"))
            out.push_back(c);
    return out;
}

QStringList ScriptedUi::messageTexts() const
{
    QStringList out;
    for (const UiCall& c : messages())
        out << c.text;
    return out;
}

int ScriptedUi::beeps() const
{
    int n = 0;
    // The comparison adds 1 for a beep and 0 for anything else.
    for (const UiCall& c : m_calls)
        n += c.kind == QLatin1String("beep");
    return n;
}

// Counts the seven answer queues; the callbacks of whileNextMessage() and onProcessEvents() are
// not answers and stay out.
int ScriptedUi::pendingAnswers() const
{
    return int(m_answers.size() + m_inputs.size() + m_files.size() + m_printDialogs.size() + m_fonts.size() + m_modals.size()
               + m_popups.size());
}

// Leaves the processEvents callback, the time and the last font shown as they are. m_openProgress
// stays too: windows still alive will count themselves down, and a reset would take it below zero.
void ScriptedUi::clear()
{
    m_answers.clear();
    m_inputs.clear();
    m_files.clear();
    m_printDialogs.clear();
    m_fonts.clear();
    m_modals.clear();
    m_popups.clear();
    m_calls.clear();
    m_unexpected.clear();
    m_whileMessage = nullptr;
    m_progressCanceled = false;
}

Answer ScriptedUi::msgBox(const QString& text, Icon icon, Buttons buttons, Answer defaultButton,
                          const QString& title)
{
    const LockedRun::WindowAside aside;
    m_calls.push_back({QStringLiteral("msgBox"), text, icon, buttons, defaultButton, title});
    // Emptied before it runs, so a callback that shows a box itself does not start again from
    // inside that box.
    if (auto meanwhile = std::exchange(m_whileMessage, nullptr))
        meanwhile();
    if (m_answers.empty()) {
        m_unexpected << QStringLiteral("msgBox: ") + text;
        // Without an answer, a box with more than OK gives Cancel even if it has no such button;
        // confirm() then returns false.
        return buttons == Buttons::OK ? Answer::OK : Answer::Cancel;
    }
    Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

Answer ScriptedUi::guardedMsgBox(const QString& text, Icon icon, Buttons buttons, Answer defaultButton)
{
    // Keeps the box count above zero when msgBox() returns. Otherwise its own WindowAside would
    // reopen a run's progress window, and that "progress" record, not the box, would be the last
    // one marked below.
    const LockedRun::WindowAside aside;
    const Answer a = msgBox(text, icon, buttons, defaultButton, kAppTitle);
    m_calls.back().keyGuarded = true;
    return a;
}

QString ScriptedUi::inputBox(const QString& prompt, const QString& title, const QString&)
{
    const LockedRun::WindowAside aside;
    m_calls.push_back({QStringLiteral("inputBox"), prompt, Icon::None, Buttons::OKCancel, Answer::None, title});
    if (m_inputs.empty()) {
        m_unexpected << QStringLiteral("inputBox: ") + prompt;
        // A null string, as for a cancelled box; the default text is not used.
        return QString();
    }
    QString s = m_inputs.front();
    m_inputs.pop_front();
    return s;
}

void ScriptedUi::beep()
{
    m_calls.push_back({QStringLiteral("beep"), QString(), Icon::None, Buttons::OK, Answer::None, QString()});
}

void ScriptedUi::processEvents()
{
    if (m_onEvents)
        m_onEvents();
}

// Four kinds of dialog share the one queue m_files, so a path queued for a save dialog goes to an
// open dialog that comes first. A queued empty string is a cancel and is not noted as unexpected.
QString ScriptedUi::nextFile(const QString& kind, const QString& title, const QString& folder, const QString& filter)
{
    m_calls.push_back({kind, title, Icon::None, Buttons::OK, Answer::None, title, folder, filter});
    if (m_files.empty()) {
        m_unexpected << kind + QStringLiteral(": ") + title;
        return QString();
    }
    QString s = m_files.front();
    m_files.pop_front();
    return s;
}

QString ScriptedUi::openFile(const QString& title, const QString& folder, const QString& filter)
{
    const LockedRun::WindowAside aside;
    return nextFile(QStringLiteral("openFile"), title, folder, filter);
}

QString ScriptedUi::saveFile(const QString& title, const QString& folder, const QString& filter, const QString&)
{
    const LockedRun::WindowAside aside;
    // The scripted answer is what the person typed; the dialog adds the extension as QtUi's does.
    return withFilterSuffix(nextFile(QStringLiteral("saveFile"), title, folder, filter), filter);
}

QString ScriptedUi::chooseFolder(const QString& title, const QString&)
{
    const LockedRun::WindowAside aside;
    return nextFile(QStringLiteral("chooseFolder"), title);
}

QString ScriptedUi::choosePrinter(const QString& current)
{
    const LockedRun::WindowAside aside;
    return nextFile(QStringLiteral("choosePrinter"), current);
}

bool ScriptedUi::chooseFont(FontChoice& font)
{
    const LockedRun::WindowAside aside;
    m_calls.push_back({QStringLiteral("chooseFont"), font.name, Icon::None, Buttons::OKCancel, Answer::None, font.name});
    // Kept before the answer overwrites font, so lastFontShown() gives what the dialog was opened
    // on.
    m_fontShown = font;
    if (m_fonts.empty()) {
        m_unexpected << QStringLiteral("chooseFont: ") + font.name;
        return false;
    }
    const std::optional<FontChoice> answer = m_fonts.front();
    m_fonts.pop_front();
    // A queued cancel: font stays untouched and, unlike with an empty queue, nothing is noted as
    // unexpected.
    if (!answer)
        return false;
    font = *answer;
    return true;
}

bool ScriptedUi::printDialog(QPrinter&, QString& name, const PrintFiles* files)
{
    const LockedRun::WindowAside aside;
    m_calls.push_back({QStringLiteral("printDialog"), name, Icon::None, Buttons::OKCancel, Answer::None, name});
    if (m_printDialogs.empty()) {
        m_unexpected << QStringLiteral("printDialog: ") + name;
        return false;
    }
    const QString answer = m_printDialogs.front();
    m_printDialogs.pop_front();
    // Only a null string cancels. An empty one is a real answer, which is why answerPrintDialog()
    // turns null into "".
    if (answer.isNull())
        return false;
    // Asked for the printer just chosen, not the one the dialog was opened on.
    if (files && files->fileFor)
        m_calls.back().file = files->fileFor(answer);
    name = answer;
    return true;
}

// Needs no answer, so it is never unexpected; the range is ignored.
std::unique_ptr<Progress> ScriptedUi::progress(const QString& title, int, int)
{
    m_calls.push_back({QStringLiteral("progress"), title, Icon::None, Buttons::OK, Answer::None, title});
    return std::make_unique<ScriptedProgress>(m_progressCanceled, m_openProgress);
}

int ScriptedUi::runModal(QDialog& dialog, const QString& className, const QString& title)
{
    const LockedRun::WindowAside aside;
    m_calls.push_back({QStringLiteral("execModal"), className, Icon::None, Buttons::OK, Answer::None, title});
    if (m_modals.empty()) {
        m_unexpected << QStringLiteral("execModal: ") + className;
        return kRejected;
    }
    // Taken off the queue before it runs, so a handler that opens another modal dialog gets the
    // next entry and not itself.
    auto handler = std::move(m_modals.front());
    m_modals.pop_front();
    return handler(dialog);
}

QAction* ScriptedUi::runPopup(QMenu& menu, const QPoint&, const QString& title, const QString& name)
{
    const LockedRun::WindowAside aside;
    m_calls.push_back({QStringLiteral("popupMenu"), title, Icon::None, Buttons::OK, Answer::None, name});
    if (m_popups.empty()) {
        m_unexpected << QStringLiteral("popupMenu: ") + title;
        return nullptr;
    }
    // As in runModal(), the entry leaves the queue before its handler runs.
    auto handler = std::move(m_popups.front());
    m_popups.pop_front();
    return handler(menu);
}

QDateTime ScriptedUi::now()
{
    return m_now;
}

} // namespace ui
