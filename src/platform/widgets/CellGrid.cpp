/*
 * Shows texts in a table without in-place editing and calls back when a cell is entered or an
 * entry of the floating list is chosen. Texts are reached by row and column, to which a single
 * index is converted. The list must be handed to setFloatingList before showListAt can place it;
 * from then on m_listRow holds the row that listChosen reports, and m_armed holds that callback
 * back during placing.
 */
#include "platform/widgets/CellGrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>

namespace ui {

CellGrid::CellGrid(QWidget* parent)
    : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        if (row >= 1 && col >= 0)
            if (enterCell)
                enterCell(row, col);
    });
    // A click on the cell that is already current is reported by this signal alone; a click on
    // another cell raises both, so enterCell can run twice for it.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (row >= 1)
            if (enterCell)
                enterCell(row, col);
    });
}

void CellGrid::setShape(int rows, int cols)
{
    setColumnCount(cols);
    setRowCount(rows);
    // Cells that already have an item keep it with its text, so reshaping loses only what falls
    // outside.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (!item(r, c)) {
                auto* it = new QTableWidgetItem;
                // The headings row is not chosen.
                if (r == 0)
                    it->setFlags(Qt::ItemIsEnabled);
                setItem(r, c, it);
            }
}

QString CellGrid::textArray(int index) const
{
    // With 3 columns, index 7 is row 2, column 1; without columns the division must be skipped.
    const int cols = columnCount();
    return cols > 0 ? textMatrix(index / cols, index % cols) : QString();
}

void CellGrid::setTextArray(int index, const QString& text)
{
    const int cols = columnCount();
    if (cols > 0)
        setTextMatrix(index / cols, index % cols, text);
}

QString CellGrid::textMatrix(int row, int col) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void CellGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return;
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
    }
    it->setText(text);
}

void CellGrid::setColWidth(int col, int twips)
{
    setColumnHidden(col, twips == 0);
    // The division drops the remainder: 1000 twips become 66 pixels.
    if (twips > 0)
        setColumnWidth(col, twips / 15);
}

void CellGrid::setFloatingList(QComboBox* list)
{
    m_list = list;
    if (!m_list)
        return;
    m_list->hide();
    m_list->installEventFilter(this);
    connect(m_list, &QComboBox::activated, this, [this](int index) {
        if (m_armed)
            if (listChosen)
                listChosen(m_listRow, index);
    });
}

void CellGrid::showListAt(int row, int col)
{
    if (!m_list)
        return;
    m_armed = false;
    m_listRow = row;
    m_list->setCurrentIndex(-1);
    const QRect cell = visualRect(model()->index(row, col));
    QWidget* host = m_list->parentWidget();
    // The cell's rectangle is in viewport coordinates, the list's in its parent's, so that parent
    // must be an ancestor of the viewport.
    const QPoint topLeft = viewport()->mapTo(host ? host : this, cell.topLeft());
    // One pixel over the cell's border, as wide as the cell.
    m_list->setGeometry(topLeft.x() - 1, topLeft.y() - 1, cell.width(), m_list->sizeHint().height());
    m_list->setCurrentIndex(m_list->findText(textMatrix(row, col), Qt::MatchExactly));
    m_list->show();
    m_list->raise();
    m_list->setFocus();
    m_armed = true;
}

void CellGrid::hideList()
{
    if (m_list)
        m_list->hide();
}

void CellGrid::chooseInList(int index)
{
    if (!m_list)
        return;
    m_list->setCurrentIndex(index);
    // Setting the index in code does not emit activated, so the callback is made here.
    if (m_armed && listChosen)
        listChosen(m_listRow, index);
}

void CellGrid::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    hideList();
}

bool CellGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The list goes when it loses the focus, unless its own popup took it.
    if (watched == m_list && event->type() == QEvent::FocusOut && !m_list->view()->isVisible())
        hideList();
    return QTableWidget::eventFilter(watched, event);
}

} // namespace ui
