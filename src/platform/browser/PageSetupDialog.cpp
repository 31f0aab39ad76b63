/*
 * Lets the user change a page layout through a modal-style form and hands the result back as a new
 * layout. The constructor copies the given layout into the controls, pageLayout builds a layout
 * from them again, and accept tests that layout before it lets the dialog close. The controls are
 * the only state, so the caller's layout is never altered.
 */
#include "platform/browser/PageSetupDialog.h"

#include "platform/ui/UiServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace browser {

namespace {

// Less than this much paper between the margins cannot hold a line of a report.
constexpr double kMinPrintableMm = 20.0;

const QPageSize::PageSizeId kPapers[] = {QPageSize::A4, QPageSize::A3, QPageSize::A5,
                                         QPageSize::Letter, QPageSize::Legal};

// Builds one margin field in millimetres. Range and decimals are set before the value because a
// spin box fits a value to the limits in force at that moment: 120 would be cut to 99.99 under
// Qt's default range. With these settings 250 becomes 200 and 12.34 becomes 12.3.
QDoubleSpinBox* marginBox(const QString& name, double value, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0.0, 200.0);
    box->setDecimals(1);
    box->setSingleStep(1.0);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

} // namespace

PageSetupDialog::PageSetupDialog(const QPageLayout& layout, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("Mise en page"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    cboPapier = new QComboBox(this);
    cboPapier->setObjectName(QStringLiteral("cboPapier"));
    for (QPageSize::PageSizeId id : kPapers)
        cboPapier->addItem(QPageSize::name(id), int(id));
    // Papers are matched by their id, stored as item data, and not by the displayed name. findData
    // gives -1 when the id is not in the list.
    int paper = cboPapier->findData(int(layout.pageSize().id()));
    if (paper < 0) {
        // A paper the list does not know (a printer's own) stays choosable.
        cboPapier->addItem(layout.pageSize().name(), int(layout.pageSize().id()));
        // The added entry is the last one, so its index is the count less one.
        paper = cboPapier->count() - 1;
    }
    cboPapier->setCurrentIndex(paper);

    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    optPortrait = new QRadioButton(QStringLiteral("&Portrait"), orientation);
    optPortrait->setObjectName(QStringLiteral("optPortrait"));
    optPaysage = new QRadioButton(QStringLiteral("P&aysage"), orientation);
    optPaysage->setObjectName(QStringLiteral("optPaysage"));
    (layout.orientation() == QPageLayout::Landscape ? optPaysage : optPortrait)->setChecked(true);
    auto* orientationBox = new QHBoxLayout(orientation);
    orientationBox->addWidget(optPortrait);
    orientationBox->addWidget(optPaysage);

    // Asking for millimetres converts the margins when the layout was kept in another unit, such
    // as points.
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    auto* margins = new QGroupBox(QStringLiteral("Marges (millimètres)"), this);
    txtGauche = marginBox(QStringLiteral("txtGauche"), m.left(), margins);
    txtDroite = marginBox(QStringLiteral("txtDroite"), m.right(), margins);
    txtHaut = marginBox(QStringLiteral("txtHaut"), m.top(), margins);
    txtBas = marginBox(QStringLiteral("txtBas"), m.bottom(), margins);
    auto* marginForm = new QFormLayout(margins);
    marginForm->addRow(QStringLiteral("&Gauche:"), txtGauche);
    marginForm->addRow(QStringLiteral("&Droite:"), txtDroite);
    marginForm->addRow(QStringLiteral("&Haut:"), txtHaut);
    marginForm->addRow(QStringLiteral("&Bas:"), txtBas);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes through the override below, so the margin test runs before the dialog can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PageSetupDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Papier:"), cboPapier);
    auto* main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addWidget(orientation);
    main->addWidget(margins);
    main->addWidget(buttons);
}

QPageLayout PageSetupDialog::pageLayout() const
{
    const QPageSize size(QPageSize::PageSizeId(cboPapier->currentData().toInt()));
    // QMarginsF takes left, top, right, bottom, which differs from the order in which the fields
    // are shown.
    return QPageLayout(size, optPaysage->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(txtGauche->value(), txtHaut->value(), txtDroite->value(), txtBas->value()),
                       QPageLayout::Millimeter);
}

void PageSetupDialog::accept()
{
    const QPageLayout layout = pageLayout();
    // The full rectangle ignores the margins but follows the orientation: A4 is 210 by 297 mm
    // upright and 297 by 210 mm in landscape.
    const QSizeF paper = layout.fullRect(QPageLayout::Millimeter).size();
    // On upright A4, side margins of 100 and 90 leave exactly 20 mm and pass, while 100 and 91
    // leave 19 and are refused. Margins that add up to more than the paper give a negative rest
    // and are refused too.
    if (paper.width() - txtGauche->value() - txtDroite->value() < kMinPrintableMm
        || paper.height() - txtHaut->value() - txtBas->value() < kMinPrintableMm) {
        ui::Ui().msgBox(QStringLiteral("Les marges sont trop grandes pour ce format de papier."),
                        ui::Icon::Exclamation);
        // Returning before the base call leaves the dialog open with the entered values, so they
        // can be corrected.
        return;
    }
    QDialog::accept();
}

} // namespace browser
