#pragma once

#include "forms/FormBuilder.h"
#include "printing/Etiketten.h"

#include <QDialog>
#include <array>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace printing {

// What both label dialogs share: the sheet's description with double printing, the eight line
// options with their preview, the exercise of the group names, the font, Cancel and Print.
class LabelDialog : public QDialog {
    Q_OBJECT
public:
    std::array<QCheckBox*, 8> chkDruck{};
    QCheckBox* chkZwei = nullptr;
    QPlainTextEdit* txtVorschau = nullptr;
    QComboBox* cboUebung = nullptr;
    QPushButton* cmdSchrift = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdDrucken = nullptr;

    // What the dialog asks of a print.
    LabelRequest request() const;
    const LabelFont& labelFont() const { return m_font; }

    void chkDruck_Click();
    void cmdSchrift_Click();
    void cmdCancel_Click();
    virtual void cmdDrucken_Click() = 0;
    // Whether the last print reached the printer.
    bool lastPrinted() const { return m_printed; }

protected:
    // Builds the dialog from its control table, which holds the shared controls by their names.
    LabelDialog(QWidget* parent, const records::ControlTable& table, QSizeF clientTwips, bool lizenzPreview);

    template <class T>
    T* control(const QString& name) const
    {
        return qobject_cast<T*>(m_controls.at(name));
    }

    std::map<QString, QWidget*> m_controls;
    LabelFont m_font;
    bool m_printed = false;

private:
    bool m_lizenzPreview;
};

// "Imprimer des etiquettes individuelles": the label of the current shooter gUserID into the
// free positions of a partly used sheet.
class frmEinzelEtikette : public LabelDialog {
    Q_OBJECT
public:
    explicit frmEinzelEtikette(QWidget* parent = nullptr);

    std::array<QLabel*, 24> lblEtikette{};
    QPushButton* cmdAlleFrei = nullptr;
    QPushButton* cmdNichtFrei = nullptr;

    // Position index 0 to 23: a click toggles it between free and used.
    void lblEtikette_Click(int index);
    void cmdAlleFrei_Click();
    void cmdNichtFrei_Click();
    bool isFree(int index) const { return m_free[size_t(index)]; }
    const LabelSheet& freePositions() const { return m_free; }
    void cmdDrucken_Click() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPosition(int index);
    LabelSheet m_free{};
};

// "Impression d'étiquettes": one label for every shooter of the chosen section, type, youth and
// licence.
class frmEtiketten : public LabelDialog {
    Q_OBJECT
public:
    explicit frmEtiketten(QWidget* parent = nullptr);

    QComboBox* cboTyp = nullptr;
    QCheckBox* chkLizenz = nullptr;
    QCheckBox* chkJung = nullptr;
    QComboBox* cboSektion = nullptr;

    ShooterFilter filter() const;
    void cmdDrucken_Click() override;
};

} // namespace printing
