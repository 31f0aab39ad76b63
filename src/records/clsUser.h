#pragma once

#include "forms/RecordEditor.h"
#include "services/Shooters.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmUser;

// The shooter: one row of `schuetzen`. Its checks and its write are the shooter service's; the
// record class reads the dialog into the service's values, shows what the service tells, keeps the
// settings of the last section and weapon and brings the shooters list up to date, one item.
class clsUser : public records::ServiceEditor<shooters::ShooterValues> {
public:
    clsUser();
    static const records::RecordDef& recordDef();
    shooters::ShooterValues dialogValues() const override;

    // The shooter this instance saved (new or edited); 0 while it saved none.
    qint64 savedId() const { return m_savedId; }
    // The row as saved; empty while nothing was saved.
    const db::Row& savedRow() const { return m_savedRow; }
    // The section chosen in the dialog differs from the stored one (set by CompareFields).
    bool sektionChanged() const { return m_sektionChanged; }
    // The stored value of a column of the shown row; Null for a new shooter.
    db::Value stored(const QString& column) const;

protected:
    QString recordCaption() const override;
    void CompareFields() override;
    void IsBlank() override;
    void ClearFields() override;
    void ReadFields() override;
    // The service's checks; refused, the notice comes first and the licence box shows the licence
    // the save would have written (emptied when taken).
    void Validate(records::Failures& failures) override;
    QStringList serviceRules(const shooters::ShooterValues& values, qint64 ownId) override;
    SaveResult serviceSave(const shooters::ShooterValues& values, qint64 ownId) override;
    std::unique_ptr<records::RecordDialog> createForm() override;
    void refreshAfterWrite(bool isNew, qint64 id) override;

private:
    frmUser& dialog() const;
    // The home section's name into lblStammsektion, from the club number behind the licence's ":".
    void ShowStammsektion();
    shooters::SaveContext context() const;

    bool m_sektionChanged = false;
    qint64 m_savedId = 0;
    // The licence text the last save wrote.
    QString m_licence;
    db::Row m_savedRow;
};

// The shooter editor "Tireur".
class frmUser : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmUser(clsUser& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtField[12] = {};
    QRadioButton* optMann = nullptr;
    QRadioButton* optFrau = nullptr;
    QCheckBox* chkLizenz = nullptr;
    QCheckBox* chkclub = nullptr;
    QRadioButton* optaktiv = nullptr;
    QRadioButton* optpassiv = nullptr;
    QCheckBox* chkjung = nullptr;
    QCheckBox* chkOffen = nullptr;
    QComboBox* cboOption = nullptr;
    QCheckBox* chkpflichtig300m = nullptr;
    QCheckBox* chkbeitragop300m = nullptr;
    QCheckBox* chkbeitragfs300m = nullptr;
    QCheckBox* chkpflichtig25m = nullptr;
    QCheckBox* chkSubOf = nullptr;
    QCheckBox* chkbeitragop25m = nullptr;
    QCheckBox* chkbeitragfs25m = nullptr;
    QCheckBox* chkbeitragop50m = nullptr;
    QCheckBox* chkbeitragfs50m = nullptr;
    QComboBox* cboSektion = nullptr;
    QPushButton* cmdSektion = nullptr;
    QLabel* lblStammsektion = nullptr;
    QComboBox* cboGewehr = nullptr;
    QPushButton* cmdWaffe = nullptr;
    QPushButton* cmdA = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;

    // The shooter as the controls hold it.
    shooters::ShooterValues values() const;

    void Form_Load() override;
    void chkclub_Click();
    // Leaving the birth date: a bare year becomes 1 January of it.
    void txtField2_LostFocus();
    // "&Exit": on a stored federation shooter moved to another section, the licence remembers the
    // home section; then the dialog closes (and saves).
    void cmdUebernehmen_Click();
    // "Pour section &mère": back to the home section named behind the licence's ":".
    void cmdA_Click();
    // "...": a new weapon, chosen once saved; else the choice before, or none.
    void cmdWaffe_Click();
    // "...": a new section, likewise (once the section editor exists; see cmdSektion).
    void cmdSektion_Click();

    void fillGewehr();
    void fillSektion();

protected:
    bool saveOnClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
