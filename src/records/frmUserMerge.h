#pragma once

#include <QDialog>

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;
class QTreeWidget;
class frmmirel;

// "Tireurs réunir": lists the shooters entered more than once (name, first name, birth year) and
// merges chosen entries, or every group in turn, into the first of them.
class frmUserMerge : public QDialog {
    Q_OBJECT
public:
    explicit frmUserMerge(QWidget* owner = nullptr);

    QTreeWidget* lstZiel = nullptr;
    QPlainTextEdit* txtProtokoll = nullptr;
    QProgressBar* progressBar = nullptr;
    QStatusBar* statusBar = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* mnuDatei = nullptr;
    QAction* mnuZusammen = nullptr;
    QAction* mnuAutomatisch = nullptr;
    QAction* mnuSeparator = nullptr;
    QAction* mnuBeenden = nullptr;

    // The list read again, group by group.
    void rebuild();
    // Merges every further selected entry into the first selected one.
    void mnuZusammen_Click();
    // Merges each group in turn, then reads the list again.
    void mnuAutomatisch_Click();
    // The right mouse button on the list: the two merge commands.
    void lstZiel_MouseUp(const QPoint& globalPos);

    int groupCount() const { return m_groups; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    int m_groups = 0;
    bool m_automatic = false;
    bool m_built = false;
};

// "Réunir tireurs sur des noms".
void showUserMerge();
