#pragma once

#include "mainwindow/TreeKeys.h"

#include <QIcon>
#include <Qt>

class QTreeWidgetItem;

// The numbered pictures of the main window's lists and trees (imgsmall, imgAusw, imgBargaben).
// Only the numbers are fixed; an item keeps its number beside its picture.
namespace mainwindow {

// The picture number of an item or node (column 0).
inline constexpr int ImageRole = Qt::UserRole + 2;

QIcon listImage(ImageList list, int index);
// Gives an item or node (column 0) the picture with this number.
void setItemImage(QTreeWidgetItem* item, ImageList list, int index);

} // namespace mainwindow
