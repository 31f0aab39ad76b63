#pragma once

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

class QAction;
class QDialog;
class QMenu;
class QPrinter;
class QWidget;

namespace ui {

enum class Icon { None, Information, Exclamation, Critical, Question };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { None, OK, Cancel, Yes, No, Retry, Abort, Ignore };

inline const QString kAppTitle = QStringLiteral("Vantrel");

// A font as the font dialog shows it; the size in points, fractions allowed.
struct FontChoice {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// Print jobs that are written as files instead of reaching a printer: the printers offered and,
// for each, the file its job will be written to.
struct PrintFiles {
    QStringList printers;
    std::function<QString(const QString& printer)> fileFor;
};

// A progress display for work that holds the other stations up (it holds the database's write
// lock): while it lives the station takes no input but its Cancel, and shows a wait cursor; it
// closes when destroyed.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setRange(int minimum, int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void setText(const QString& text) = 0;
    // True once the person asked to stop.
    virtual bool wasCanceled() const = 0;
    // From now on the work goes through whole: its Cancel is no longer offered.
    virtual void endCancel() {}
};

// Everything by which the logic reaches a person. The program installs QtUi; tests install
// ScriptedUi, which answers from a queue and records each call.
class UiServices {
public:
    virtual ~UiServices() = default;

    virtual Answer msgBox(const QString& text, Icon icon = Icon::None, Buttons buttons = Buttons::OK,
                          Answer defaultButton = Answer::None, const QString& title = kAppTitle)
        = 0;
    // A message box that keys typed ahead do not answer: while it is new, and while keys come in a
    // burst (a barcode scanner's digits and its Enter), they are swallowed; a click, or a key
    // pressed on its own, answers it. For refusals that must be read before the work goes on.
    virtual Answer guardedMsgBox(const QString& text, Icon icon = Icon::Information, Buttons buttons = Buttons::OK,
                                 Answer defaultButton = Answer::None)
    {
        return msgBox(text, icon, buttons, defaultButton);
    }
    // A free-text question (InputBox); a null string when cancelled.
    virtual QString inputBox(const QString& prompt, const QString& title = kAppTitle,
                             const QString& defaultText = QString())
        = 0;
    virtual void beep() = 0;
    // Lets pending events run (DoEvents).
    virtual void processEvents() = 0;

    // File dialogs; an empty string when cancelled. filter: Qt filter text ("Texte (*.txt)").
    // saveFile gives a typed name without extension the extension of its filter.
    virtual QString openFile(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& folder, const QString& filter,
                             const QString& suggestedName = QString())
        = 0;
    virtual QString chooseFolder(const QString& title, const QString& folder) = 0;
    // A printer name; empty when cancelled.
    virtual QString choosePrinter(const QString& current) = 0;
    // The printer dialog on a printer the caller keeps, so that what is chosen there ("print to
    // file", the paper) stays with it. name: in, the printer shown ("" = the default); out, the
    // printer chosen ("" when printing to a file). False when cancelled.
    // With `files`, the jobs become files: the dialog offers those printers and shows the folder
    // and the file name the job will really get, and `printer` is left alone.
    virtual bool printDialog(QPrinter& printer, QString& name, const PrintFiles* files) = 0;
    // The font dialog, opened on `font`; false when cancelled (then `font` is left as it was).
    virtual bool chooseFont(FontChoice& font) = 0;

    virtual std::unique_ptr<Progress> progress(const QString& title, int minimum, int maximum) = 0;

    // Shows a dialog modally and returns its result code. A template, so that this header needs no
    // widget: the dialog is known where it is shown, and the services get it with its class name
    // and title (the record of the call).
    template <class Dialog>
    int execModal(Dialog& dialog)
    {
        return runModal(dialog, QString::fromLatin1(dialog.metaObject()->className()), dialog.windowTitle());
    }
    // Pops up a menu; returns the chosen action or nullptr. Likewise with its title and name.
    template <class Menu>
    QAction* popupMenu(Menu& menu, const QPoint& globalPos)
    {
        return runPopup(menu, globalPos, menu.title(), menu.objectName());
    }
    virtual int runModal(QDialog& dialog, const QString& className, const QString& title) = 0;
    virtual QAction* runPopup(QMenu& menu, const QPoint& globalPos, const QString& title, const QString& name) = 0;

    virtual QDateTime now() = 0;
};

// A name typed into a save dialog, with the extension of the dialog's filter added when it has
// none ("Presse" under "Texte RTF (*.rtf)" gives "Presse.rtf"). The first pattern of the filter
// counts; a pattern without an extension of its own ("*", "*.*") adds nothing.
QString withFilterSuffix(const QString& path, const QString& filter);

// The installed services; the default ones (QtUi, which the program installs at its start) until
// others are installed.
UiServices& Ui();
// Installs services (not owned); nullptr restores the default ones.
void setUi(UiServices* services);
// The services in use while none are installed (not owned).
void setDefaultUi(UiServices* services);
// Whether there are services to reach a person through: a tool that set none shows nothing.
bool hasUi();

// What a run that holds the database's write lock throws where it lets events run (runEvents)
// after the person pressed Cancel: the run's transaction rolls back on the way out.
class RunCancelled : public std::runtime_error {
public:
    RunCancelled();
    // What the person reads.
    static QString text();
};

// A run that holds the database's write lock (an evaluation and its report): from its start to its
// end the station takes no input but the run's Cancel, so that no dialog opened meanwhile saves
// inside the run's transaction, nor holds the other stations up while it is open. Shows the
// services' progress (a modal window with Cancel and a wait cursor). Runs nest: an inner one keeps
// the outer one's window.
class LockedRun {
public:
    explicit LockedRun(const QString& text);
    ~LockedRun();
    LockedRun(const LockedRun&) = delete;
    LockedRun& operator=(const LockedRun&) = delete;

    // For the time a box or dialog waits on the person during a run, the run's window is closed, so
    // that it neither hides the box nor takes the keys meant for it; it comes back once the box is
    // answered, and a Cancel pressed before is still heard. The services keep one while a box or
    // dialog of theirs is up.
    class WindowAside {
    public:
        WindowAside();
        ~WindowAside();
        WindowAside(const WindowAside&) = delete;
        WindowAside& operator=(const WindowAside&) = delete;

    private:
        LockedRun* m_run;
    };

private:
    // The run whose window offers the Cancel: the outermost one; none outside a run.
    static LockedRun* outermost();
    bool canceled() const;

    QString m_text;
    std::unique_ptr<Progress> m_progress; // none in a nested run, nor while a box is up
    LockedRun* m_outer = nullptr;
    int m_boxes = 0;            // boxes and dialogs up
    bool m_canceled = false;    // Cancel pressed in a window closed since
    bool m_goesThrough = false; // past its last look at the Cancel
    friend void runEvents();
    friend void lastCancelPoint();
};

// Lets pending events run, as processEvents; inside a LockedRun whose Cancel was pressed it throws
// RunCancelled instead of letting the run go on. The code of a run calls this, never the
// services' processEvents itself.
void runEvents();
// The run's last look at its Cancel, before what cannot be taken back (its report is written):
// as runEvents, and from then on the run goes through whole and offers no Cancel any more.
void lastCancelPoint();

// The boxes many commands show: a notice with OK, under the default title or the program's, and a
// question under the program's title answered Yes or No, No by default.
inline void tell(const QString& text)
{
    Ui().msgBox(text, Icon::Information);
}
inline void tellTitled(const QString& text, Icon icon = Icon::Information)
{
    Ui().msgBox(text, icon, Buttons::OK, Answer::None, kAppTitle);
}
inline bool confirm(const QString& question)
{
    return Ui().msgBox(question, Icon::Information, Buttons::YesNo, Answer::No, kAppTitle) == Answer::Yes;
}

} // namespace ui
