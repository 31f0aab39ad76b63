#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The main window's navigation pages as data: the entries of the navigation grid, the controls and
// title labels of each page, and the columns of the list views.
namespace mainwindow {

struct NavRow {
    int row;           // 1 to 8
    QString caption;   // shown at the bottom of the cell
    QString icon;      // resource path of the picture centred in the cell
};
const std::vector<NavRow>& navRows();

enum class ControlKind { ListView, TreeView, DropDown, SortedDropDown, TextBox, Browser };

struct PageControl {
    QString name;
    ControlKind kind;
    int page;
    QString toolTip;
};
// Every control of the page-control table, in its order.
const std::vector<PageControl>& pageControls();

struct PageLabel {
    QString name;
    QString caption;
    int page;
};
// The nineteen page title labels, in their order.
const std::vector<PageLabel>& pageLabels();

// The columns of a list view; a hidden sort column has no caption and width 0.
struct ListColumns {
    QString list;
    QStringList captions; // "" = hidden sort column
};
const std::vector<ListColumns>& listColumns();
const ListColumns* columnsOf(const QString& list);

// The fixed entries of the shooter-category filter.
QStringList shooterCategories();

inline constexpr int kFirstPage = 1;
inline constexpr int kLastPage = 8;

} // namespace mainwindow
