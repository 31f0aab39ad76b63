#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeView;

// The dialog in which the user chooses the base folder of the storage folder: a folder picked in
// the drive and folder lists, the documents, the user profile or the desktop. Closing it (OK or
// the close box) stores the folder shown in lblAblage and the option, and creates the storage
// folder there, unless Cancel closed the dialog the last time (gAblageordnerCancelled).
class frmAblageordner : public QDialog {
    Q_OBJECT
public:
    explicit frmAblageordner(QWidget* parent = nullptr);

    QGroupBox* fraAblage;
    QLabel* lblAblage;
    QGroupBox* fraSystem;
    QRadioButton* optAuswahl;
    QRadioButton* optMyDocumens;
    QRadioButton* optUserProfile;
    QRadioButton* optDesktop;
    // Stand-in for the drive list: "/" and the mount points of real file systems.
    QComboBox* drvAblage;
    // The folder list: a folder tree of the chosen root.
    QTreeView* dirAblage;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // The folder list's folder.
    QString dirPath() const { return m_dirPath; }
    // Points the folder list at a folder; "" on success, else the message shown for it.
    QString setDirPath(const QString& path);

    void Form_Load();
    void optAuswahl_Click();
    void optMyDocumens_Click();
    void optUserProfile_Click();
    void optDesktop_Click();
    void dirAblage_Change();
    void drvAblage_Change();
    void cmdOK_Click();
    void cmdCancel_Click();
    void Form_Unload();

    // Every way of closing ends here: the unload step runs once.
    void done(int result) override;

private:
    void chooseSpecial(int csidl);
    void pointAt(const QString& path);
    void setDrive(const QString& root);

    QFileSystemModel* m_dirModel;
    QString m_dirPath;
    bool m_busy = false;
    bool m_moving = false;
    bool m_unloaded = false;
};

// Shows frmAblageordner modally (the standard toolbar's "Ablageordner" button).
void ShowAblageordner(QWidget* parent);
