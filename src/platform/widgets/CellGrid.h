#pragma once

#include <QTableWidget>
#include <functional>

class QComboBox;

namespace ui {

// A grid of text cells as the system's grids work: row 0 holds the headings, the cells are also
// addressed by one index (faIndex: the column count times the row plus the column), a column of
// width 0 is hidden but keeps its texts, and a drop-down list may float over the cell being edited.
// The floating list goes away when the grid scrolls or the list loses the focus; placing it and
// choosing its entry in code never counts as the person's choice.
class CellGrid : public QTableWidget {
public:
    explicit CellGrid(QWidget* parent = nullptr);

    void setShape(int rows, int cols);
    int rowCountTotal() const { return rowCount(); }
    int faIndex(int row, int col) const { return columnCount() * row + col; }
    QString textArray(int index) const;
    void setTextArray(int index, const QString& text);
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // In twips (15 per pixel); 0 hides the column.
    void setColWidth(int col, int twips);

    // The list that floats over a cell; the grid does not own it.
    void setFloatingList(QComboBox* list);
    QComboBox* floatingList() const { return m_list; }
    // Places the list over the cell, chooses its first entry whose text is the cell's (none when
    // none is), shows it and gives it the focus.
    void showListAt(int row, int col);
    void hideList();
    // The person's choice in the floating list (also what a test calls to pick an entry).
    void chooseInList(int index);

    // The person entered a cell (keyboard or click).
    std::function<void(int row, int col)> enterCell;
    // The person chose an entry of the floating list while it stood over a cell.
    std::function<void(int row, int index)> listChosen;

protected:
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* m_list = nullptr;
    // False while the list is being placed: its selection then is the grid's own doing.
    bool m_armed = false;
    int m_listRow = -1;
};

} // namespace ui
