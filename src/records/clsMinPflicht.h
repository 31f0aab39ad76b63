/*
 * Declares the editor for one compulsory-result minimum and its dialog with a single text box. The
 * two types are joined as template arguments of RuledEditor, and the rules take the editor itself,
 * reaching the box through its dialog.
 */
#pragma once

#include "forms/RecordEditor.h"

class QLineEdit;
class QPushButton;
class frmMinPflicht;

// The minimum number of compulsory results of one programme and section category (`minpflicht`).
class clsMinPflicht : public records::RuledEditor<clsMinPflicht, frmMinPflicht> {
public:
    static const records::RecordDef& recordDef();
    static const std::vector<records::Rule<clsMinPflicht>>& rules();

protected:
    QString defaultCaption() const override;
    QString recordCaption() const override;
    void refreshAfterWrite(bool isNew, qint64 id) override;
};

class frmMinPflicht : public records::RecordDialog {
    Q_OBJECT
public:
    explicit frmMinPflicht(clsMinPflicht& record);
    static const records::ControlTable& controlTable();

    QLineEdit* txtAnzahl = nullptr;
    QPushButton* cmdUebernehmen = nullptr;
    QPushButton* cmdVerwerfen = nullptr;
};
