#pragma once

#include <QDialog>
#include <array>

class QButtonGroup;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

// The choice of the template for a new database: eight fixed templates in two frames and the
// further templates of the .cfg list. Its result goes to gNeuOK, gVorlageTyp and gVorlageDatei.
class frmNeu : public QDialog {
    Q_OBJECT
public:
    explicit frmNeu(QWidget* parent = nullptr);

    std::array<QRadioButton*, 9> Option1{};
    QGroupBox* fra300 = nullptr;
    QGroupBox* fra2550 = nullptr;
    QGroupBox* fraWeitere = nullptr;
    QListWidget* lstVorlageDB = nullptr;
    QPushButton* cmdWeiter = nullptr;
    QPushButton* cmdAbbrechen = nullptr;

    void Form_Load();
    void Option1_Click(int index);
    void cmdWeiter_Click();
    void cmdAbbrechen_Click();

    // Esc, like Cancel, gives gNeuOK False.
    void reject() override;

private:
    QButtonGroup* m_options = nullptr;
};
