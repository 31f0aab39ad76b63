#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

// The program's help: a short user guide of HTML pages compiled into the resources (":/help"),
// shown in a window of its own with a search over the pages. One window serves the program; the
// commands of the "?" menu bring it up.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QLineEdit* txtSuche;
    QPushButton* cmdSuchen;
    QListWidget* lstTreffer;
    QLabel* lblTreffer;
    QTextBrowser* brwHilfe;

    // The window that is open, or nullptr.
    static HelpWindow* find();
    // The help pages (resource paths), the contents page first.
    static QStringList pages();

    // Shows the contents page.
    void showContents();
    // Shows the page of a resource path or "qrc:" URL.
    void showPage(const QString& page);
    // Puts the cursor into the search field.
    void showSearch();
    // Lists the pages that contain every word of the text (letter case and accents aside);
    // returns their resource paths.
    QStringList search(const QString& words);
    void cmdSuchen_Click();
};

// "&Contenu": the help window on its contents page.
void mnuInhalt_Click(QWidget* parent = nullptr);
// "Chercher &dans l'aide": the help window with its search.
void mnuHilfe_Click(QWidget* parent = nullptr);
