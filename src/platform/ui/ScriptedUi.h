#pragma once

#include "platform/ui/UiServices.h"

#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace ui {

// One call that reached the person.
struct UiCall {
    QString kind; // "msgBox", "inputBox", "beep", "openFile", "saveFile", "chooseFolder",
                  // "choosePrinter", "printDialog", "chooseFont", "progress", "execModal", "popupMenu"
    QString text; // message or prompt, dialog title, dialog class name
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
    Answer defaultButton = Answer::None;
    QString title;
    // File and folder dialogs: the start folder and the filter.
    QString folder = {};
    QString filter = {};
    // A printer dialog of jobs written as files: the file it showed for the printer chosen.
    QString file = {};
    // A box that keys typed ahead cannot answer (guardedMsgBox()).
    bool keyGuarded = false;
};

// Services for tests: answers from queues, records every call, and notes each call that found
// no scripted answer, so a test can fail on a box it did not expect.
class ScriptedUi : public UiServices {
public:
    ScriptedUi();
    ~ScriptedUi() override;

    // Queues the answer of the next message box.
    void answer(Answer a) { m_answers.push_back(a); }
    void answerInput(const QString& text) { m_inputs.push_back(text); }
    // Queues the result of the next file, folder or printer dialog ("" = cancelled).
    void answerFile(const QString& path) { m_files.push_back(path); }
    // Queues the answer of the next printer dialog: the printer chosen, or a cancel.
    void answerPrintDialog(const QString& printerName)
    {
        m_printDialogs.push_back(printerName.isNull() ? QStringLiteral("") : printerName);
    }
    void cancelPrintDialog() { m_printDialogs.push_back(QString()); }
    // Queues the answer of the next font dialog: the font chosen, or a cancel.
    void answerFont(const FontChoice& font) { m_fonts.push_back(font); }
    void cancelFont() { m_fonts.push_back(std::nullopt); }
    // The font the last font dialog was opened on.
    const FontChoice& lastFontShown() const { return m_fontShown; }
    // Queues a handler for the next modal dialog; it drives the dialog and returns its result.
    void onModal(std::function<int(QDialog&)> handler) { m_modals.push_back(std::move(handler)); }
    // Queues a handler for the next popped-up menu.
    void onPopup(std::function<QAction*(QMenu&)> handler) { m_popups.push_back(std::move(handler)); }
    void setNow(const QDateTime& now) { m_now = now; }
    // processEvents runs this (a test can simulate what happens meanwhile).
    void onProcessEvents(std::function<void()> f) { m_onEvents = std::move(f); }
    // The next message box runs this while it is up, as events run under a real one.
    void whileNextMessage(std::function<void()> f) { m_whileMessage = std::move(f); }
    // Presses Cancel in the progress windows shown so far and in those to come (until clear()).
    void cancelProgress() { m_progressCanceled = true; }
    // The progress windows open now.
    int openProgressWindows() const { return m_openProgress; }

    const std::vector<UiCall>& calls() const { return m_calls; }
    std::vector<UiCall> messages() const;
    // Texts of all message boxes, in order.
    QStringList messageTexts() const;
    int beeps() const;
    // Calls that had nothing scripted for them.
    const QStringList& unexpected() const { return m_unexpected; }
    // Scripted answers that were never used.
    int pendingAnswers() const;
    void clear();

    Answer msgBox(const QString& text, Icon icon, Buttons buttons, Answer defaultButton,
                  const QString& title) override;
    Answer guardedMsgBox(const QString& text, Icon icon, Buttons buttons, Answer defaultButton) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    void beep() override;
    void processEvents() override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& title, const QString& folder, const QString& filter,
                     const QString& suggestedName) override;
    QString chooseFolder(const QString& title, const QString& folder) override;
    QString choosePrinter(const QString& current) override;
    bool printDialog(QPrinter& printer, QString& name, const PrintFiles* files) override;
    bool chooseFont(FontChoice& font) override;
    std::unique_ptr<Progress> progress(const QString& title, int minimum, int maximum) override;
    int runModal(QDialog& dialog, const QString& className, const QString& title) override;
    QAction* runPopup(QMenu& menu, const QPoint& globalPos, const QString& title, const QString& name) override;
    QDateTime now() override;

private:
    QString nextFile(const QString& kind, const QString& title, const QString& folder = {},
                     const QString& filter = {});

    std::deque<Answer> m_answers;
    std::deque<QString> m_inputs;
    std::deque<QString> m_files;
    std::deque<QString> m_printDialogs; // a null string is a cancel
    std::deque<std::optional<FontChoice>> m_fonts; // nothing is a cancel
    FontChoice m_fontShown;
    std::deque<std::function<int(QDialog&)>> m_modals;
    std::deque<std::function<QAction*(QMenu&)>> m_popups;
    std::function<void()> m_onEvents;
    std::function<void()> m_whileMessage;
    bool m_progressCanceled = false;
    int m_openProgress = 0;
    QDateTime m_now;
    std::vector<UiCall> m_calls;
    QStringList m_unexpected;
};

} // namespace ui
