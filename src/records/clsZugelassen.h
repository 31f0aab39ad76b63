#pragma once

#include "forms/RecordEditor.h"

#include <QDialog>
#include <QPointer>
#include <QTreeWidget>

class QComboBox;
class QPushButton;

// A weapon admitted to an exercise: one row of `ZugelasseneWaffen`. Only new rows are edited; a
// saved row goes into the list of the admitted-weapons window that opened the editor.
class clsZugelassen : public records::clsRecordEditor {
public:
    clsZugelassen();
    static const records::RecordDef& recordDef();
    // The list that gets the saved row's item.
    void setTargetList(QTreeWidget* list) { m_target = list; }

protected:
    QString defaultCaption() const override;
    void WriteFields() override;
    void Validate(records::Failures& failures) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    void writeRelated(bool isNew, qint64 id) override;
    void refreshAfterWrite(bool isNew, qint64 id) override;

private:
    QPointer<QTreeWidget> m_target;
};

// The editor that picks one weapon to admit.
class frmZugelasseneWaffenEdit : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmZugelasseneWaffenEdit(clsZugelassen& record);
    static const records::ControlTable& controlTable();

    QComboBox* cboWaffen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
    QPushButton* cmdVerwerfen = nullptr;

    void Form_Load() override;
};

// "Armes accepte": the weapons admitted to the exercise selected in the main window's exercise list.
class frmZugelassenWaffen : public QDialog {
    Q_OBJECT
public:
    explicit frmZugelassenWaffen(QWidget* parent = nullptr);

    QTreeWidget* lstWaffen = nullptr;
    QPushButton* cmdHinzufuegen = nullptr; // "&Insérer"
    QPushButton* Command1 = nullptr;       // "&Supprimer"
    QPushButton* cmdUebernehmen = nullptr; // "&Exit"

    void Form_Load();
    void cmdHinzufuegen_Click();
    void Command1_Click();
    void cmdUebernehmen_Click();
};

// The exercise selected in the main window's exercise list; 0 when none is.
qint64 selectedExercise();

// The window behind "Armes &accepte": the admitted weapons of the selected exercise.
void showZugelassenWaffen();
