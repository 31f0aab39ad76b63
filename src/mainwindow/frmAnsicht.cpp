/*
 * Offers one check box per governed tool-bar band and carries the choice over to the cool bar and
 * the settings. governedBands() drives it: the constructor makes a box for each entry, and
 * Form_Load() and apply() walk the same table and find the boxes by object name.
 */
#include "mainwindow/frmAnsicht.h"

#include "mainwindow/CoolBar.h"
#include "mainwindow/ToolbarTable.h"
#include "mainwindow/frmmirel.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiServices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

frmAnsicht::frmAnsicht(mainwindow::CoolBar& colmirel, QWidget* parent)
    : QDialog(parent)
    , m_colmirel(colmirel)
{
    setObjectName(QStringLiteral("frmAnsicht"));
    setWindowTitle(QStringLiteral("Aperçu"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);

    fraAnsicht = new QGroupBox(QStringLiteral("Aperçu"), this);
    fraAnsicht->setObjectName(QStringLiteral("fraAnsicht"));
    auto* frameBox = new QVBoxLayout(fraAnsicht);
    QCheckBox** boxes[] = {&chkSchuetzen, &chkWaffen, &chkWertungsprofile, &chkVorlagen,
                           &chkAuswertung, &chkProgramme, &chkGruppen};
    size_t i = 0;
    for (const mainwindow::BandDef* band : mainwindow::governedBands()) {
        auto* box = new QCheckBox(band->checkCaption, fraAnsicht);
        box->setObjectName(band->checkBox);
        frameBox->addWidget(box);
        // The members are filled by position, so their order in boxes must follow the table's.
        // Extra table entries still get a working box, only without a member.
        if (i < std::size(boxes))
            *boxes[i++] = box;
    }
    cmdAnwenden = new QPushButton(QStringLiteral("&Appliquer"), this);
    cmdAnwenden->setObjectName(QStringLiteral("cmdAnwenden"));
    cmdAnwenden->setDefault(true);
    connect(cmdAnwenden, &QPushButton::clicked, this, &frmAnsicht::cmdAnwenden_Click);

    auto* main = new QVBoxLayout(this);
    main->addWidget(fraAnsicht);
    main->addWidget(cmdAnwenden, 0, Qt::AlignRight);
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Needs the boxes in place, since boxFor() gives null for an unknown name and the result is
    // used untested.
    Form_Load();
}

QCheckBox* frmAnsicht::boxFor(const QString& name) const
{
    return fraAnsicht->findChild<QCheckBox*>(name);
}

void frmAnsicht::Form_Load()
{
    for (const mainwindow::BandDef* band : mainwindow::governedBands())
        boxFor(band->checkBox)->setChecked(frmmirel::BandSettingVisible(settings::get(band->setting)));
}

// Ends in done(), which does the applying.
void frmAnsicht::cmdAnwenden_Click()
{
    accept();
}

void frmAnsicht::done(int result)
{
    // Appliquer, the close box and Esc all end here.
    apply();
    QDialog::done(result);
}

void frmAnsicht::apply()
{
    const auto bands = mainwindow::governedBands();
    for (const mainwindow::BandDef* band : bands)
        m_colmirel.setBandVisible(band->band, boxFor(band->checkBox)->isChecked());
    // Runs once, after the loop has given every band its new visibility.
    m_colmirel.refresh();
    // Stored as Ja or Nein, the text Form_Load() hands to BandSettingVisible() when the dialog
    // next opens.
    for (const mainwindow::BandDef* band : bands)
        settings::set(band->setting, boxFor(band->checkBox)->checkState() == Qt::Checked
                                         ? QStringLiteral("Ja")
                                         : QStringLiteral("Nein"));
}

void showBandChoice(mainwindow::CoolBar& colmirel, QWidget* mainWindow)
{
    frmAnsicht dialog(colmirel, mainWindow);
    ui::Ui().execModal(dialog);
}
