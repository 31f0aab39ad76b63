#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The registrations of one exercise: every section with its number of registered shooters.
class frmMeldeliste : public QDialog {
    Q_OBJECT
public:
    // The exercise by its id and the text of its list item.
    frmMeldeliste(qint64 uebungID, const QString& exercise, QWidget* parent = nullptr);

    QTreeWidget* lstMeldungen = nullptr;
    QPushButton* cmdExit = nullptr;

    void Form_Load();
    // Sorts ascending by the texts of the clicked column (0-based).
    void lstMeldungen_ColumnClick(int column);
    // Sets the number of the selected section.
    void lstMeldungen_DblClick();

private:
    qint64 m_uebungID;
    QString m_exercise;
};

// Sets one section's number of registrations (the selected item of the registrations list).
class frmMeldungen : public QDialog {
    Q_OBJECT
public:
    frmMeldungen(QTreeWidgetItem* item, QWidget* parent = nullptr);

    QLineEdit* txtMeldung = nullptr;
    QPushButton* cmdSetzen = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdSetzen_Click();

private:
    QTreeWidgetItem* m_item;
};
