#pragma once

#include "forms/RecordEditor.h"
#include "services/AuswertungService.h"

#include <array>

class QComboBox;
class QPushButton;
class frmRangeditor;

// The ranking rules of an evaluation profile: its one row of `rangprofil` (the 2nd to 5th
// priority), edited in frmRangeditor. The profile is given by whoever opens it, and its node's
// text titles the dialog. Saved through the save service of ranking rules.
class clsRang : public records::ServiceEditor<auswertung::RankingValues> {
public:
    clsRang();
    static const records::RecordDef& recordDef();

    void setProfile(qint64 auswID, const QString& name)
    {
        m_profile = auswID;
        m_profileName = name;
    }
    qint64 profile() const { return m_profile; }
    auswertung::RankingValues dialogValues() const override;

protected:
    QStringList serviceRules(const auswertung::RankingValues& values, qint64 ownId) override;
    SaveResult serviceSave(const auswertung::RankingValues& values, qint64 ownId) override;
    void WriteFields() override {}
    std::unique_ptr<records::RecordDialog> createForm() override;
    QString defaultCaption() const override;
    QString recordCaption() const override;
    // Nothing of the main window shows the rules.
    void refreshAfterWrite(bool isNew, qint64 id) override;

private:
    frmRangeditor& dlg() const;
    qint64 m_profile = 0;
    QString m_profileName;
};

// "Définition classement": the criteria of the four priorities with their exercise, passage and,
// for report type 4, group structure.
class frmRangeditor : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmRangeditor(clsRang& record);
    static const records::ControlTable& controlTable();

    std::array<QComboBox*, 4> cboRangliste{};
    std::array<QComboBox*, 4> cboProgramm{};
    std::array<QComboBox*, 4> cboTeil{};
    std::array<QComboBox*, 4> cboGrp{};
    QPushButton* cmdVerwerfen = nullptr;
    QPushButton* cmdUebernehmen = nullptr;

    // The profile's report type, read at load.
    int reportType() const { return m_report; }

    void Form_Load() override;
    // Fills the four exercise boxes (or the four group-structure boxes) from a query of
    // (uebungID, description, Datum) rows; nothing changes when it returns no row.
    void LadeUebungen(const QString& sql, const db::Params& params = {});
    void LadeUebungenGrp(const QString& sql, const db::Params& params = {});
    // Fills the passage box of a priority for its chosen exercise.
    void LadeSubUebungen(int index);
    void cboRangliste_Click(int index);
    void cboProgramm_Click(int index);

private:
    void fillExercises(std::array<QComboBox*, 4>& boxes, const QString& sql, const db::Params& params);
    int m_report = -1;
};
