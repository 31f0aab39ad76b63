#pragma once

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace browser {

// Page set-up of the report pane: paper, orientation and margins (mm) for the next print.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const QPageLayout& layout, QWidget* parent = nullptr);

    // The layout as the controls stand.
    QPageLayout pageLayout() const;

    // Refuses margins that leave no room on the paper; the dialog then stays open.
    void accept() override;

    QComboBox* cboPapier = nullptr;
    QRadioButton* optPortrait = nullptr;
    QRadioButton* optPaysage = nullptr;
    QDoubleSpinBox* txtGauche = nullptr;
    QDoubleSpinBox* txtDroite = nullptr;
    QDoubleSpinBox* txtHaut = nullptr;
    QDoubleSpinBox* txtBas = nullptr;
};

} // namespace browser
