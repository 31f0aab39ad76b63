#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class frmmirel;

// "Réunir de section": joins the section selected in lstSektion into the one chosen here.
class frmSektionMerge : public QDialog {
    Q_OBJECT
public:
    // The source: its id and its text in lstSektion.
    frmSektionMerge(qint64 sourceID, const QString& sourceText, QWidget* owner = nullptr);

    QComboBox* cboSektion = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdAusführen = nullptr;

    void cmdAusführen_Click();

private:
    qint64 m_sourceID;
    QString m_sourceText;
};

// "Sections &réunir".
void mnuExtSektionMerge_Click();
