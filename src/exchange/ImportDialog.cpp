/*
 * Runs the import dialogs and holds the grid and list helpers for them. runImportDialog loads a
 * dialog, activates it and shows it modally only if it is still open; in complete mode the
 * activation itself starts the import. The grid helpers agree on one layout: row 0 is the header,
 * and a choice from the floating list fills two neighbouring cells, the id and then its text.
 */
#include "exchange/ImportDialog.h"

#include "exchange/ExchangeState.h"
#include "exchange/KomplettExchange.h"
#include "mainwindow/MainState.h"
#include "mainwindow/frmmirel.h"
#include "platform/widgets/CellGrid.h"
#include "platform/ui/UiServices.h"
#include "records/ExerciseState.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>

namespace exchange {

// Without a file, or in complete mode with m_loaded unset, the dialog closes before it is shown.
// The result is also false when cmdImport_Click closed it, so that runImportDialog does not show
// it again.
bool ImportDialog::Form_Activate()
{
    if (comImportFileName.isEmpty() || (gKomplettMode && !m_loaded)) {
        gAnzDatensaetze = 0;
        close(QDialog::Rejected);
        return false;
    }
    if (gKomplettMode)
        cmdImport_Click();
    return !m_closed;
}

void ImportDialog::cmdCancel_Click()
{
    gAnzDatensaetze = 0;
    close(QDialog::Rejected);
}

// The flag is what Form_Activate goes by: done() on a dialog not yet shown would not stop a later
// exec.
void ImportDialog::close(int result)
{
    m_closed = true;
    done(result);
}

void runImportDialog(ImportDialog& dialog)
{
    dialog.Form_Load();
    if (dialog.Form_Activate())
        ui::Ui().execModal(dialog);
    dialog.Form_Unload();
}

void info(const QString& text)
{
    ui::Ui().msgBox(text, ui::Icon::Information, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
}

// The box shows at most 25 entries; with 30 it ends in "... et 5 autre(s)". The printout takes the
// whole list.
void tellReplaced(const QStringList& replaced)
{
    if (replaced.isEmpty())
        return;
    const int shown = 25;
    QStringList lines = replaced.mid(0, shown);
    if (replaced.size() > shown)
        lines << QStringLiteral("... et %1 autre(s)").arg(replaced.size() - shown);
    const ui::Answer a = ui::Ui().msgBox(QStringLiteral("Le fichier a remplacé des valeurs saisies de ces tireurs:\r\n")
                                             + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\nImprimer la liste?"),
                                         ui::Icon::Information, ui::Buttons::YesNo, ui::Answer::No, ui::kAppTitle);
    if (a == ui::Answer::Yes)
        printProtokoll(QStringLiteral("Protocole d'importation"), replaced.join(QStringLiteral("\r\n")), gfrmmirel);
}

// A negative maxHeight sets no limit. The frame must already have a QFormLayout, as the cast gives
// null for any other layout.
ui::CellGrid* addGrid(QGroupBox* frame, const char* name, int minWidth, int minHeight, int maxHeight)
{
    auto* grid = new ui::CellGrid(frame);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setMinimumSize(minWidth, minHeight);
    if (maxHeight >= 0)
        grid->setMaximumHeight(maxHeight);
    qobject_cast<QFormLayout*>(frame->layout())->addRow(grid);
    grid->hide();
    return grid;
}

QComboBox* addFloatingList(QGroupBox* frame, ui::CellGrid* grid, const char* name)
{
    auto* list = new QComboBox(frame);
    list->setObjectName(QString::fromLatin1(name));
    grid->setFloatingList(list);
    return list;
}

// The id becomes the item data, where assign reads it. There must be at least as many texts as
// ids.
void fillList(QComboBox* list, const MappingList& entries)
{
    list->clear();
    for (size_t i = 0; i < entries.ids.size(); ++i)
        list->addItem(entries.texts.at(qsizetype(i)), entries.ids[i]);
}

// Three rows make a grid of four, with the header on top. A short row leaves its remaining cells
// untouched, and values beyond cols are dropped.
void setRows(ui::CellGrid* grid, const std::vector<QStringList>& rows, int cols)
{
    grid->setShape(int(rows.size()) + 1, cols);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < cols && c < rows[r].size(); ++c)
            grid->setTextMatrix(int(r) + 1, c, rows[r].at(c));
}

std::vector<QStringList> dataRows(const ui::CellGrid* grid)
{
    std::vector<QStringList> rows;
    for (int r = 1; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < grid->columnCount(); ++c)
            row << grid->textMatrix(r, c);
        rows.push_back(row);
    }
    return rows;
}

void assign(ui::CellGrid* grid, const QComboBox* list, int row, int index, int idCol)
{
    grid->setTextMatrix(row, idCol, QString::number(list->itemData(index).toLongLong()));
    grid->setTextMatrix(row, idCol + 1, list->itemText(index));
}

void showListOn(ui::CellGrid* grid, int mappingCol)
{
    grid->enterCell = [grid, mappingCol](int row, int col) {
        if (col == mappingCol)
            grid->showListAt(row, col);
        else
            grid->hideList();
    };
}

// The text stands in column 5 and the id in column 4, the pair assign writes. An index below 0 or
// the header row changes no cell and just hides the list.
void connectMapping(ui::CellGrid* grid, QComboBox* list)
{
    showListOn(grid, 5);
    grid->listChosen = [grid, list](int row, int index) {
        if (index >= 0 && row >= 1)
            assign(grid, list, row, index, 4);
        grid->hideList();
    };
}

} // namespace exchange
