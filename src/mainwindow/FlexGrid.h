#pragma once

#include <QTableWidget>

// The navigation grid: one column, a fixed header row 0 with a picture and the entries 1 to 8, each
// a picture centred in its cell with its caption at the bottom. Its current row is set from code
// without any side effect; entering a cell by mouse or keyboard raises enterCell().
class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // The current row (flexMenue.Row).
    int row() const { return m_row; }
    void setRow(int row);

    void setCellBold(int row, bool bold);
    bool cellBold(int row) const;
    void setCellPicture(int row, const QPixmap& picture);
    void setCellCaption(int row, const QString& caption);
    QString cellCaption(int row) const;

signals:
    void enterCell();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void userEntered(int row);
    QTableWidgetItem* cell(int row);

    int m_row = 0;
};
