/*
 * Lets the user assign each passage of an exercise's present programme to a passage of another
 * programme and hands the pairs to the conversion service. The constructor reads the old passages
 * and the candidate programmes; choosing a programme loads its passages into a floating list, and
 * choosing a list entry checks the pair and writes it into the grid row. The grid itself stores
 * the assignment, and Command1_Click reads the ids back from its zero-width columns. Grid row r
 * belongs to m_old[r - 1] and list entry i to m_new[i], so these must be filled in the same order.
 */
#include "records/frmKonvert.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "forms/RecordEditor.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/StationList.h"
#include "platform/widgets/CellGrid.h"
#include "platform/ui/UiServices.h"
#include "services/ExerciseTools.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Columns 0 to 3 hold the old passage (description, subID, res as text, schuesse), columns 4 to 7
// the new one in the same order.
constexpr int kKonvertCols = 8;

} // namespace

frmKonvert::frmKonvert(qint64 uebungID, QWidget* owner)
    : QDialog(owner ? owner : static_cast<QWidget*>(gfrmmirel))
    , m_uebungID(uebungID)
{
    setObjectName(QStringLiteral("frmKonvert"));
    setWindowTitle(QStringLiteral("Convertissez le programme de tir"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    auto* layout = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Convertir pour document"), this);
    cboVorlage = new QComboBox(this);
    cboVorlage->setObjectName(QStringLiteral("cboVorlage"));
    flexProfile = new ui::CellGrid(this);
    flexProfile->setObjectName(QStringLiteral("flexProfile"));
    cboProfil = new QComboBox(this);
    cboProfil->setObjectName(QStringLiteral("cboProfil"));
    Command1 = new QPushButton(QStringLiteral("&Convertir"), this);
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("&Cancel"), this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(cboVorlage, 0, 1);
    layout->addWidget(flexProfile, 1, 0, 1, 2);
    layout->addWidget(Command1, 2, 0);
    layout->addWidget(Command2, 2, 1);
    // cboProfil stays out of the layout: the grid takes it over and shows or hides it through
    // showListAt and hideList.
    flexProfile->setFloatingList(cboProfil);
    resize(420, 360);

    // activated fires on a choice by the user, not on addItem or setCurrentIndex, so filling the
    // box below does not start cboVorlage_Click before the grid has its shape.
    connect(cboVorlage, &QComboBox::activated, this, [this](int) { cboVorlage_Click(); });
    flexProfile->enterCell = [this](int r, int c) { flexProfile_EnterCell(r, c); };
    flexProfile->listChosen = [this](int r, int i) { cboProfil_Click(r, i); };
    connect(Command1, &QPushButton::clicked, this, mainwindow::guarded([this] { Command1_Click(); }));
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    // The three queries share one try: an error in the first leaves m_unlimited false and both
    // lists empty, an error in the last keeps the old passages but offers no programme. The window
    // is still built in either case.
    try {
        m_unlimited = conversion::unlimitedProgramme(*gConnection, m_uebungID);
        m_old = conversion::exercisePassages(*gConnection, m_uebungID);
        for (const conversion::Programme& p : conversion::candidates(*gConnection, m_uebungID))
            cboVorlage->addItem(p.description, QVariant(qlonglong(p.progID)));
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
    }
    // The first addItem makes entry 0 current; -1 takes that back, so a programme counts as chosen
    // only once the user has picked one.
    cboVorlage->setCurrentIndex(-1);
    // One header row plus one row per passage: 3 passages give 4 rows, with the passages in rows 1
    // to 3. Without passages the header row remains.
    flexProfile->setShape(int(m_old.size()) + 1, kKonvertCols);
    flexProfile->setTextMatrix(0, 0, QStringLiteral("Ancien profil Sub"));
    flexProfile->setTextMatrix(0, 4, QStringLiteral("Nouveau profil Sub"));
    // Width 0 keeps the ids and the other details out of sight while their texts stay readable for
    // Command1_Click.
    for (int c = 0; c < kKonvertCols; ++c)
        flexProfile->setColWidth(c, c == 0 || c == 4 ? 2500 : 0);
    for (size_t k = 0; k < m_old.size(); ++k) {
        const int r = int(k) + 1;
        flexProfile->setTextMatrix(r, 0, m_old[k].description);
        flexProfile->setTextMatrix(r, 1, QString::number(m_old[k].subID));
        flexProfile->setTextMatrix(r, 2, BoolToJaNein(m_old[k].res ? -1 : 0));
        flexProfile->setTextMatrix(r, 3, m_old[k].schuesse);
    }
}

// Turns row and column into the single cell index that textArray and setTextArray take;
// setTextMatrix takes the pair directly.
int frmKonvert::faIndex(int row, int col) const
{
    return flexProfile->faIndex(row, col);
}

void frmKonvert::cboVorlage_Click()
{
    // A change of programme never keeps an earlier assignment.
    for (int r = 1; r < flexProfile->rowCount(); ++r)
        for (int c = 4; c < kKonvertCols; ++c)
            flexProfile->setTextArray(faIndex(r, c), QString());
    // List and m_new are emptied together and the list is refilled from m_new. After a failed
    // query both stay empty, so no passage of the former programme can be picked.
    cboProfil->clear();
    m_new.clear();
    if (cboVorlage->currentIndex() < 0)
        return;
    try {
        m_new = conversion::programmePassages(*gConnection, cboVorlage->currentData().toLongLong());
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
    }
    for (const conversion::Passage& p : m_new)
        cboProfil->addItem(p.description, QVariant(qlonglong(p.subID)));
}

// Offers the list in the new description column of a passage row; entering another cell, the
// header included, hides a list that is still open.
void frmKonvert::flexProfile_EnterCell(int row, int col)
{
    if (col == 4 && row >= 1)
        flexProfile->showListAt(row, col);
    else
        flexProfile->hideList();
}

void frmKonvert::cboProfil_Click(int row, int index)
{
    // With 5 old passages, rows 1 to 5 pass. Header row 0 has to stop here, as row - 1 would
    // become a huge size_t subscript, and so would an index of -1.
    if (row < 1 || row > int(m_old.size()) || index < 0 || index >= int(m_new.size()))
        return;
    const conversion::Passage& old = m_old[size_t(row - 1)];
    const conversion::Passage& neu = m_new[size_t(index)];
    QString message;
    try {
        // highestResult is queried at each choice and inside the try, so a database error ends up
        // in message and clears the row just as a refusal does.
        switch (conversion::checkPair(old, neu, conversion::highestResult(*gConnection, m_uebungID, old.subID))) {
        case conversion::PairCheck::TypeOrShots:
            message = conversion::kTypeOrShots;
            break;
        case conversion::PairCheck::AboveMaximum:
            message = conversion::kAboveMaximum;
            break;
        case conversion::PairCheck::Fits:
            // Column 5 supplies the id for the conversion, while an empty column 4 marks the row
            // as unassigned; both have to be set together.
            flexProfile->setTextArray(faIndex(row, 5), QString::number(neu.subID));
            flexProfile->setTextArray(faIndex(row, 4), cboProfil->itemText(index));
            flexProfile->setTextArray(faIndex(row, 6), BoolToJaNein(neu.res ? -1 : 0));
            flexProfile->setTextArray(faIndex(row, 7), neu.schuesse);
            break;
        }
    } catch (const db::DbError& e) {
        message = e.message();
    }
    flexProfile->hideList();
    // A refused choice also removes an earlier fitting one. If row 2 held a fit and the new choice
    // gives AboveMaximum, its columns 4 to 7 become empty and Command1_Click stops at row 2.
    if (!message.isEmpty()) {
        for (int c = 4; c < kKonvertCols; ++c)
            flexProfile->setTextArray(faIndex(row, c), QString());
        ui::tell(message + QStringLiteral("\r\n"));
    }
}

// Closes the dialog on Converted alone; after other outcomes it stays open with the assignment as
// it was, so the user can change it and try again.
void frmKonvert::Command1_Click()
{
    // Old subID to new subID. Two rows may carry the same new one, as in 11 to 40 and 12 to 40;
    // the loop lets this pass and leaves the judgement to convertExercise.
    std::map<qint64, qint64> pairs;
    for (int r = 1; r < flexProfile->rowCount(); ++r) {
        if (flexProfile->textArray(faIndex(r, 4)).isEmpty() || flexProfile->textArray(faIndex(r, 0)).isEmpty()) {
            ui::tell(conversion::kUnassigned);
            return;
        }
        pairs[flexProfile->textArray(faIndex(r, 1)).toLongLong()] = flexProfile->textArray(faIndex(r, 5)).toLongLong();
    }
    // Matters when the grid has just its header row: the loop then finds nothing to refuse and
    // pairs is empty.
    if (cboVorlage->currentIndex() < 0) {
        ui::tell(conversion::kUnassigned);
        return;
    }
    conversion::Outcome outcome;
    try {
        outcome = conversion::convertExercise(*gConnection, m_uebungID, cboVorlage->currentData().toLongLong(), pairs,
                                              db::StationList::self().name);
    } catch (const db::DbError& e) {
        // Nothing of the conversion stays.
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
        return;
    }
    switch (outcome) {
    case conversion::Outcome::Unassigned:
        ui::tell(conversion::kUnassigned);
        return;
    case conversion::Outcome::TwoIntoOne:
        ui::tell(conversion::kTwoIntoOne);
        return;
    case conversion::Outcome::SheetOpen:
        ui::tell(conversion::kSheetOpen);
        return;
    case conversion::Outcome::ForeignTarget:
        ui::tell(exercise::convertRefusalMessage(exercise::ConvertRefusal::ForeignTarget));
        return;
    case conversion::Outcome::Gone:
        ui::tell(QStringLiteral("Ce programme de tir n'existe plus!"));
        return;
    case conversion::Outcome::Converted:
        break;
    }
    // The list item is changed in place instead of reloading the list. If it is not found, the
    // conversion stands and the dialog closes all the same.
    if (gfrmmirel)
        if (QTreeWidgetItem* item = mainwindow::findItemByTag(gfrmmirel->lstUebung, m_uebungID))
            item->setText(2, cboVorlage->currentText());
    accept();
}

void showKonvert()
{
    // The dialog's constructor dereferences gConnection, so the check has to come before it is
    // built.
    if (!gfrmmirel || !gConnection)
        return;
    const QTreeWidgetItem* item = mainwindow::selectedItem(gfrmmirel->lstUebung);
    if (!item)
        return;
    frmKonvert dialog(mainwindow::itemTag(item), gfrmmirel);
    // Refused on opening: nothing is changed.
    if (dialog.unlimited()) {
        ui::tell(conversion::kUnlimited);
        return;
    }
    records::execModal(dialog);
}
