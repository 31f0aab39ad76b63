/*
 * Merges one exercise into another exercise of the same programme. showZusammen either opens
 * frmZusammen for the user or, in gKomplettMode, has mergeUnattended drive the same form without
 * showing it. Both ways end in cmdAusführen_Click, which packs the form into an exmerge::Request,
 * calls exmerge::mergeRenaming and updates the main window according to the status. The grid
 * flexUeber holds the translation choices between the click handlers and request().
 * frmDoubleGroupName serves as the callback that asks for another group name.
 */
#include "records/frmZusammen.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "evaluation/groups/GroupResults.h"
#include "forms/FormBuilder.h"
#include "forms/RecordEditor.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/StationList.h"
#include "platform/widgets/CellGrid.h"
#include "platform/ui/UiServices.h"
#include "records/ExerciseState.h"
#include "records/clsUebung.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column 0 holds the passage id, 1 its description, 2 the id of the chosen factor profile, 3 that
// profile's name and 4 the maximum. 0, 2 and 4 have no width: they carry values for request() that
// the user does not see.
constexpr int kZusammenCols = 5;

} // namespace

// ---- frmDoubleGroupName --------------------------------------------------------------------------

frmDoubleGroupName::frmDoubleGroupName(const QString& oldName, QWidget* owner)
    : QDialog(owner ? owner : static_cast<QWidget*>(gfrmmirel))
    , m_oldName(oldName)
{
    setObjectName(QStringLiteral("frmDoubleGroupName"));
    setWindowTitle(QStringLiteral("Nom de groupe double"));
    records::fixedDialog(*this);
    auto* layout = new QGridLayout(this);
    Label3 = new QLabel(QStringLiteral("Lors de la récapitulation, nous nous sommes trouvés en présence de deux mêmes noms "
                                       "de groupe. Veuillez choisir un autre nom pour ce groupe."),
                        this);
    Label3->setWordWrap(true);
    lblGruppe = new QLabel(oldName, this);
    // Starts with the old name for easy editing; accepted() refuses it until it has really been
    // changed.
    txtGruppe = new QLineEdit(oldName, this);
    Command1 = new QPushButton(QStringLiteral("&Remplacer"), this);
    Command1->setDefault(true);
    layout->addWidget(Label3, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Ancien nom de groupe"), this), 1, 0);
    layout->addWidget(lblGruppe, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Nouveau nom de groupe"), this), 2, 0);
    layout->addWidget(txtGruppe, 2, 1);
    layout->addWidget(Command1, 3, 1);
    connect(Command1, &QPushButton::clicked, this, mainwindow::guarded([this] { Command1_Click(); }));
}

// The one check behind the button, Escape and the title bar. m_newName is set only on success, so
// a dialog that has closed holds a name that is not empty and differs from the old one.
bool frmDoubleGroupName::accepted()
{
    // The name as the user reads it: white space alone is no name, white space around or inside the
    // old one makes no other.
    const QString text = evaluation::groupName(txtGruppe->text());
    if (text.isEmpty()) {
        ui::tell(QStringLiteral("Veuillez saisir un nouveau nom de groupe!"));
        return false;
    }
    if (text == evaluation::groupName(m_oldName)) {
        ui::tell(QStringLiteral("Veuillez saisir un autre nom de groupe!"));
        return false;
    }
    m_newName = text;
    return true;
}

void frmDoubleGroupName::Command1_Click()
{
    if (accepted())
        QDialog::accept();
}

void frmDoubleGroupName::closeEvent(QCloseEvent* event)
{
    // A dialog already accepted passes without a second check. Otherwise the same test decides,
    // and the result is set by hand, because closing by the title bar does not go through accept()
    // here.
    if (result() == QDialog::Accepted || accepted()) {
        setResult(QDialog::Accepted);
        event->accept();
    } else {
        event->ignore();
    }
}

void frmDoubleGroupName::reject()
{
    // No cancel: Escape is a closing like any other.
    if (accepted())
        QDialog::accept();
}

// Given to exmerge::mergeRenaming as a callback, so it runs while that call is still in progress,
// and the merge waits for the user's answer.
QString askNewGroupName(const QString& oldName)
{
    frmDoubleGroupName dialog(oldName, gfrmmirel);
    records::execModal(dialog);
    return dialog.newName();
}

// ---- frmZusammen ---------------------------------------------------------------------------------

frmZusammen::frmZusammen(qint64 sourceID, QWidget* owner)
    : QDialog(owner ? owner : static_cast<QWidget*>(gfrmmirel))
    , m_source(sourceID)
{
    setObjectName(QStringLiteral("frmZusammen"));
    setWindowTitle(QStringLiteral("Réunion des programmes de tir"));
    records::fixedDialog(*this);
    auto* layout = new QGridLayout(this);
    cboUebung = new QComboBox(this);
    chkMerge = new QCheckBox(QStringLiteral("Utiliser l'option de quantité"), this);
    chkOverwrite = new QCheckBox(QStringLiteral("Des résultats recouvrir"), this);
    fraMerge = new QGroupBox(QStringLiteral("Mergeoptionen"), this);
    fraMerge->setEnabled(false);
    auto* frameLayout = new QVBoxLayout(fraMerge);
    flexUeber = new ui::CellGrid(fraMerge);
    cboUProfil = new QComboBox(fraMerge);
    frameLayout->addWidget(flexUeber);
    cmdAusführen = new QPushButton(QStringLiteral("&Exécuter"), this);
    cmdAusführen->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    layout->addWidget(new QLabel(QStringLiteral("Réunion avec"), this), 0, 0);
    layout->addWidget(cboUebung, 0, 1);
    layout->addWidget(chkMerge, 1, 0);
    layout->addWidget(chkOverwrite, 1, 1);
    layout->addWidget(fraMerge, 2, 0, 1, 2);
    layout->addWidget(cmdAusführen, 3, 0);
    layout->addWidget(cmdCancel, 3, 1);
    // One combo box serves all rows: the grid shows it over the cell being edited and reports the
    // choice through listChosen.
    flexUeber->setFloatingList(cboUProfil);
    flexUeber->enterCell = [this](int r, int c) { flexUeber_EnterCell(r, c); };
    flexUeber->listChosen = [this](int r, int i) { cboUProfil_Click(r, i); };
    // activated is emitted for a choice by the user, not for setCurrentIndex. That is why
    // runUnattended has to call cboUebung_Click itself.
    connect(cboUebung, &QComboBox::activated, this, [this](int) { cboUebung_Click(); });
    // The translation grid can be used only while this box is ticked; request() sends the same
    // tick as translate.
    connect(chkMerge, &QCheckBox::toggled, fraMerge, &QWidget::setEnabled);
    connect(cmdAusführen, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdAusführen_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    flexUeber->setShape(2, kZusammenCols);
    for (int c = 0; c < kZusammenCols; ++c)
        flexUeber->setColWidth(c, c == 1 || c == 3 ? 2100 : 0);
    flexUeber->setTextMatrix(0, 1, QStringLiteral("Profil Sub"));
    flexUeber->setTextMatrix(0, 3, QStringLiteral("Profil de traduction"));
    try {
        // The join starts from the source row s and finds the exercises o that share its progID;
        // the source itself is left out. An empty combo therefore means there is nothing to merge
        // with, which both callers test.
        for (const db::Row& r : gConnection->query(
                 QStringLiteral("SELECT o.uebungID, o.description FROM uebungen o INNER JOIN uebungen s ON s.progID = o.progID "
                                "WHERE s.uebungID = ? AND o.uebungID <> s.uebungID ORDER BY o.uebungID"),
                 {m_source}))
            cboUebung->addItem(NullToText(r.at(1)), QVariant(qlonglong(r.at(0).toInt())));
        for (const db::Row& r : gConnection->query(QStringLiteral(
                 "SELECT faktorID, description FROM faktorprofil ORDER BY description COLLATE VANTREL_SORT, faktorID")))
            cboUProfil->addItem(NullToText(r.at(1)), QVariant(qlonglong(r.at(0).toInt())));
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
    }
    // No target is preselected. Until the user picks one, request() sends 0 as target.
    cboUebung->setCurrentIndex(-1);
}

int frmZusammen::faIndex(int row, int col) const
{
    return flexUeber->faIndex(row, col);
}

// Lists the passages of the target's programme, one row each. Columns 2 and 3 are not written
// here; they are filled when a profile is chosen. A failed or empty query leaves the grid as it
// was.
void frmZusammen::cboUebung_Click()
{
    if (cboUebung->currentIndex() < 0)
        return;
    std::vector<db::Row> passages;
    try {
        passages = gConnection->query(
            QStringLiteral("SELECT s.subID, s.description, s.res, s.total, w.wertung FROM subprogramme s "
                           "INNER JOIN uebungen u ON u.progID = s.progID LEFT JOIN wertung w ON w.wertungID = s.wertungID "
                           "WHERE u.uebungID = ? ORDER BY s.description COLLATE VANTREL_SORT, s.subID"),
            {cboUebung->currentData().toLongLong()});
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
        return;
    }
    if (passages.empty())
        return;
    // Row 0 is the header, so three passages need four rows and the first passage goes to row 1.
    flexUeber->setShape(int(passages.size()) + 1, kZusammenCols);
    for (size_t k = 0; k < passages.size(); ++k) {
        const db::Row& p = passages[k];
        const int row = int(k) + 1;
        flexUeber->setTextArray(faIndex(row, 0), QString::number(p.at(0).toInt()));
        flexUeber->setTextArray(faIndex(row, 1), NullToText(p.at(1)));
        // The maximum comes from the passage's own total when res is set, otherwise from the
        // wertung row joined to it. The LEFT JOIN keeps passages that have no such row.
        flexUeber->setTextArray(faIndex(row, 4), NullToText(p.at(2).toBool() ? p.at(3) : p.at(4)));
    }
}

void frmZusammen::flexUeber_EnterCell(int row, int col)
{
    // The profile list appears only in the translation column and below the header; entering
    // another cell hides it.
    if (col == 3 && row >= 1)
        flexUeber->showListAt(row, col);
    else
        flexUeber->hideList();
}

// Stores the id in hidden column 2 and the name in column 3. Both must be written together, since
// request() reads them as a pair.
void frmZusammen::cboUProfil_Click(int row, int index)
{
    if (row < 1 || index < 0)
        return;
    flexUeber->setTextArray(faIndex(row, 2), QString::number(cboUProfil->itemData(index).toLongLong()));
    flexUeber->setTextArray(faIndex(row, 3), cboUProfil->itemText(index));
    flexUeber->hideList();
}

exmerge::Request frmZusammen::request() const
{
    exmerge::Request r;
    r.source = m_source;
    r.target = cboUebung->currentIndex() < 0 ? 0 : cboUebung->currentData().toLongLong();
    r.overwrite = chkOverwrite->isChecked();
    r.translate = chkMerge->isChecked();
    r.unattended = m_unattended;
    // Starts at 1 to skip the header. A row without a chosen profile has an empty column 2, which
    // toLongLong turns into faktorID 0. The rows are sent even when translate is false.
    for (int row = 1; row < flexUeber->rowCount(); ++row) {
        exmerge::PassageRow p;
        p.subID = flexUeber->textArray(faIndex(row, 0)).toLongLong();
        p.faktorID = flexUeber->textArray(faIndex(row, 2)).toLongLong();
        p.faktorName = flexUeber->textArray(faIndex(row, 3));
        p.maximum = flexUeber->textArray(faIndex(row, 4)).toDouble();
        r.rows.push_back(p);
    }
    return r;
}

// A refusal keeps the dialog open for the user but closes it in an unattended run. A clash returns
// without a message and without closing. NoResults and Merged go on to the update of the main
// window below.
void frmZusammen::cmdAusführen_Click()
{
    exmerge::Result result;
    {
        // The block ends the wait cursor before a message is shown below.
        mainwindow::WaitCursor wait;
        result = exmerge::mergeRenaming(*gConnection, request(), askNewGroupName, db::StationList::self().name);
    }
    // Stored before the first return, so outcome() also reports a refusal or a clash.
    m_outcome = result;
    const bool interactive = !m_unattended;
    switch (result.status) {
    case exmerge::Status::NoTarget:
    case exmerge::Status::Refused:
        if (interactive) {
            ui::tell(result.message);
            return;
        }
        accept();
        return;
    case exmerge::Status::Clash:
        return;
    case exmerge::Status::NoResults:
        if (interactive)
            ui::tell(result.message);
        break;
    case exmerge::Status::Merged:
        break;
    }
    frmmirel* w = gfrmmirel;
    // Tells whether the source's entry leaves lstUebung. NoResults counts as gone only in an
    // unattended run; with a user at the dialog the entry stays.
    const bool gone = result.status == exmerge::Status::Merged || (!interactive && result.status == exmerge::Status::NoResults);
    // Deleting a QTreeWidgetItem also takes it out of its tree. This comes before
    // reloadAfterMerge, which looks at how many entries are left.
    if (w && gone)
        if (QTreeWidgetItem* item = mainwindow::findItemByTag(w->lstUebung, m_source))
            delete item;
    if (w && interactive && result.status == exmerge::Status::Merged) {
        reloadAfterMerge(*w);
        ShowStatusUebung();
        // Removing the source may have moved the selection, so the groups are loaded for whatever
        // is selected now, or cleared if nothing is.
        if (const QTreeWidgetItem* sel = mainwindow::selectedItem(w->lstUebung))
            LoadGruppen(mainwindow::itemTag(sel));
        else
            w->treGruppen->clear();
        MenuStateGruppen();
    }
    // The merge recounted the categories in its transaction when the source's delete moved the
    // shooting year; the complete import reports its recount once at its end.
    if (gone) {
        // The unattended run only takes over the new year, and only when it is not 0; a 0 leaves
        // gSchiessjahr unchanged.
        if (interactive)
            takeShootingYear(result.year);
        else if (result.year.after != 0)
            gSchiessjahr = long(result.year.after);
    }
    ui::Ui().processEvents();
    accept();
}

void reloadAfterMerge(frmmirel& w)
{
    w.treAuswertung->clear();
    LoadAuswertung();
    LoadSubAuswertung();
    // If the merged source was the last entry listed, cboJahr goes back to its first entry,
    // provided it has one.
    if (w.lstUebung->topLevelItemCount() == 0 && w.cboJahr->count() > 0)
        w.cboJahr->setCurrentIndex(0);
    MenuStateUebung();
    LoadJahre();
}

// gZielUebungID must be set before the call. The flag comes first because request() and
// cmdAusführen_Click both read it. chkMerge is left unticked, so nothing is translated, while
// existing results are overwritten.
void frmZusammen::runUnattended()
{
    m_unattended = true;
    // Wrapped as qlonglong, the type the constructor stored, so that findData compares like with
    // like.
    const int index = cboUebung->findData(QVariant(qlonglong(gZielUebungID)));
    // A target the list does not offer is a refusal, told to the caller only.
    if (index < 0) {
        m_outcome = {exmerge::Status::NoTarget, exmerge::kNoTarget, std::nullopt, {}};
        return;
    }
    cboUebung->setCurrentIndex(index);
    cboUebung_Click();
    chkOverwrite->setChecked(true);
    cmdAusführen_Click();
}

void showZusammen()
{
    if (!gfrmmirel || !gConnection)
        return;
    const QTreeWidgetItem* item = mainwindow::selectedItem(gfrmmirel->lstUebung);
    if (!item)
        return;
    // In this mode no dialog appears and the result is dropped; a caller that needs it uses
    // mergeUnattended directly.
    if (gKomplettMode) {
        mergeUnattended(mainwindow::itemTag(item));
        return;
    }
    frmZusammen dialog(mainwindow::itemTag(item), gfrmmirel);
    // Checked before showing, so the user gets the message instead of a dialog without any target.
    if (dialog.cboUebung->count() == 0) {
        ui::tell(exmerge::kNoOther);
        return;
    }
    records::execModal(dialog);
}

// The form is built but not shown, and its widgets act as the store for the request. A source
// without another exercise in its programme comes back as Refused, with kNoOther as message,
// before gZielUebungID is looked at.
exmerge::Result mergeUnattended(qint64 sourceID)
{
    frmZusammen dialog(sourceID, gfrmmirel);
    if (dialog.cboUebung->count() == 0)
        return {exmerge::Status::Refused, exmerge::kNoOther, std::nullopt, {}};
    ui::Ui().processEvents();
    dialog.runUnattended();
    return dialog.outcome();
}
