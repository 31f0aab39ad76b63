#pragma once

#include "exchange/ImportMapping.h"

#include <QDialog>
#include <QString>
#include <vector>

class QComboBox;
class QGroupBox;

namespace ui {
class CellGrid;
}

// What the shooter and programme import windows share: the file chosen, how they open, cancel
// and close, and their mapping grids with the floating list of database entries.
namespace exchange {

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // The file being read; "" when none was chosen.
    QString comImportFileName;

    virtual void Form_Load() = 0;
    // Closes the window when there is nothing to import (no file chosen, or in the complete
    // import one that could not be read); in the complete import starts the import. False when
    // the window is closed afterwards.
    bool Form_Activate();
    virtual void cmdImport_Click() = 0;
    // Nothing imported: the window closes.
    void cmdCancel_Click();
    // What follows the closing.
    virtual void Form_Unload() = 0;

    bool loaded() const { return m_loaded; }
    bool closed() const { return m_closed; }

protected:
    void close(int result);
    bool m_loaded = false;

private:
    bool m_closed = false;
};

// Shows an import window as its callers do (the File menu, the complete import): loads it, lets it
// activate, shows it while it stays open, runs its closing.
void runImportDialog(ImportDialog& dialog);

// A message titled with the application's title.
void info(const QString& text);
// The shooters whose stored values an import replaced, one line each, to the person (the first of
// them, when they are many), with the offer to print them all. Nothing when there is none.
void tellReplaced(const QStringList& replaced);

// A mapping grid in its frame, hidden until a file is read.
ui::CellGrid* addGrid(QGroupBox* frame, const char* name, int minWidth, int minHeight, int maxHeight = -1);
// The list of database entries that floats over the grid's mapping column.
QComboBox* addFloatingList(QGroupBox* frame, ui::CellGrid* grid, const char* name);
// The list's entries (kCreateNew among them when the list has it).
void fillList(QComboBox* list, const MappingList& entries);
// The grid holds the rows below its heading row, each of cols cells.
void setRows(ui::CellGrid* grid, const std::vector<QStringList>& rows, int cols);
// The rows below the heading row, every cell.
std::vector<QStringList> dataRows(const ui::CellGrid* grid);
// The mapping of one row: column idCol the entry's id, column idCol + 1 its text.
void assign(ui::CellGrid* grid, const QComboBox* list, int row, int index, int idCol);
// The floating list shows on the mapping column only.
void showListOn(ui::CellGrid* grid, int mappingCol);
// The floating list on column 5; a chosen entry maps the row in columns 4 and 5.
void connectMapping(ui::CellGrid* grid, QComboBox* list);

} // namespace exchange
