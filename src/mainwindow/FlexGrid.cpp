/*
 * A grid of nine rows that paints its own cells and keeps row changes made by code apart from
 * those made by the user. setRow records the row with signals blocked, while mouse and keyboard go
 * through userEntered, which records it and then raises enterCell. The setters change only the
 * data of the items made in the constructor, and CellDelegate reads picture, caption and font back
 * from there when it paints.
 */
#include "mainwindow/FlexGrid.h"

#include "platform/ui/Twips.h"

#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

const QColor kGrey(128, 128, 128);

// Picture centred in the cell (a little higher when a caption is shown), caption centred at the
// bottom, white on grey; no selection highlight: the bold caption marks the current entry.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The painter is shared with the other cells, so font and pen are put back at the end.
        painter->save();
        painter->fillRect(option.rect, kGrey);
        const QString text = index.data(Qt::DisplayRole).toString();
        // Taken from the item, because that is where setCellBold makes its change.
        const QFont font = qvariant_cast<QFont>(index.data(Qt::FontRole));
        const QFontMetrics fm(font);
        QRect pictureArea = option.rect;
        // Keeps one text line free below the picture: a cell 60 high with a line of 14 leaves 46.
        if (!text.isEmpty())
            pictureArea.setBottom(option.rect.bottom() - fm.height());
        const QPixmap picture = qvariant_cast<QPixmap>(index.data(Qt::DecorationRole));
        if (!picture.isNull()) {
            QSize size = picture.deviceIndependentSize().toSize();
            // Bounding the size first means pictures shrink but never grow. In an area of 100 x
            // 46, a 64 x 64 picture becomes 46 x 46 and a 32 x 32 one keeps its size.
            size.scale(size.boundedTo(pictureArea.size()), Qt::KeepAspectRatio);
            QRect target(QPoint(0, 0), size);
            target.moveCenter(pictureArea.center());
            painter->drawPixmap(target, picture);
        }
        if (!text.isEmpty()) {
            painter->setFont(font);
            painter->setPen(Qt::white);
            painter->drawText(option.rect.adjusted(2, 0, -2, -1), Qt::AlignHCenter | Qt::AlignBottom, text);
        }
        painter->restore();
    }
};

} // namespace

FlexGrid::FlexGrid(QWidget* parent)
    : QTableWidget(9, 1, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new CellDelegate(this));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, kGrey);
    pal.setColor(QPalette::Window, kGrey);
    pal.setColor(QPalette::Highlight, kGrey);
    pal.setColor(QPalette::Text, Qt::white);
    setPalette(pal);
    viewport()->setPalette(pal);

    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    // Every row needs its item, since the setters do nothing without one. The font is set on each
    // item too, as the delegate does not look at the grid's own font.
    for (int r = 0; r < rowCount(); ++r) {
        auto* item = new QTableWidgetItem;
        item->setFont(font);
        // The header row is fixed: it never becomes the current cell.
        item->setFlags(r == 0 ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(r, 0, item);
    }

    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int current, int, int, int) { userEntered(current); });
    // A click on the row that is already current changes no cell, so it needs this second signal.
    // A click on another row raises both, and enterCell() can therefore come twice for it.
    connect(this, &QTableWidget::cellClicked, this, [this](int r, int) { userEntered(r); });
}

QTableWidgetItem* FlexGrid::cell(int row)
{
    return item(row, 0);
}

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Silences both connections of the constructor until the function ends, so enterCell() is not
    // raised.
    const QSignalBlocker block(this);
    // Kept apart from Qt's current cell: row 0 is disabled and Qt will not make it current, yet
    // row() must return 0 after setRow(0).
    m_row = row;
    setCurrentCell(row, 0);
}

void FlexGrid::userEntered(int row)
{
    // Drops the header row, and the -1 that Qt reports when there is no current cell.
    if (row < 1 || row >= rowCount())
        return;
    // Set before the signal, so that a handler calling row() gets the new row.
    m_row = row;
    emit enterCell();
}

void FlexGrid::setCellBold(int row, bool bold)
{
    if (QTableWidgetItem* it = cell(row)) {
        QFont f = it->font();
        f.setBold(bold);
        it->setFont(f);
    }
}

bool FlexGrid::cellBold(int row) const
{
    const QTableWidgetItem* it = item(row, 0);
    return it && it->font().bold();
}

void FlexGrid::setCellPicture(int row, const QPixmap& picture)
{
    // A null picture removes the old one, as the delegate then draws none.
    if (QTableWidgetItem* it = cell(row))
        it->setData(Qt::DecorationRole, picture);
}

void FlexGrid::setCellCaption(int row, const QString& caption)
{
    if (QTableWidgetItem* it = cell(row))
        it->setText(caption);
}

QString FlexGrid::cellCaption(int row) const
{
    const QTableWidgetItem* it = item(row, 0);
    return it ? it->text() : QString();
}

void FlexGrid::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    // The one column is as wide as the grid.
    setColumnWidth(0, viewport()->width());
}
