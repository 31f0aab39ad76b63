#pragma once

#include "platform/ui/UiServices.h"

namespace ui {

class QtUi : public UiServices {
public:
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

protected:
    // Milliseconds on a clock that only goes forward, by which a guarded box tells keys typed ahead
    // or in a burst from a key pressed on its own. Tests put a clock of their own in its place.
    virtual qint64 keyClockMs();
};

// Makes QtUi the default services of the program (ui::Ui() while no others are installed).
void installQtUi();

} // namespace ui
