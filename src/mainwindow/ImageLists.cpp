#include "mainwindow/ImageLists.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidgetItem>
#include <map>

namespace mainwindow {

QIcon listImage(ImageList list, int index)
{
    // Standard pictures standing in for the drawings of the numbered lists.
    using P = QStyle::StandardPixmap;
    static const std::map<int, P> small = {
        {3, QStyle::SP_FileDialogDetailedView}, // a wrench
        {6, QStyle::SP_DirHomeIcon},            // a man's head
        {8, QStyle::SP_DriveNetIcon},           // two heads
        {16, QStyle::SP_DirIcon},               // a folder
        {18, QStyle::SP_DirLinkIcon},           // a woman's head before a folder
        {20, QStyle::SP_DirClosedIcon},         // a folder
        {21, QStyle::SP_MessageBoxInformation}, // a blue information sign
        {25, QStyle::SP_MessageBoxWarning},     // a warning sign, of the protocol lines
    };
    static const std::map<int, P> ausw = {
        {6, QStyle::SP_DirHomeIcon},            // a man's head
        {10, QStyle::SP_DriveNetIcon},          // two heads
        {12, QStyle::SP_ArrowUp},               // double arrow beside a head
        {21, QStyle::SP_MessageBoxInformation}, // information sign
        {29, QStyle::SP_FileDialogListView},    // a sheet with a grid of dots
        {32, QStyle::SP_ArrowDown},             // double arrow beside two heads
        {33, QStyle::SP_DialogApplyButton},     // blocks with sparkles
    };
    static const std::map<int, P> bargaben = {
        {1, QStyle::SP_DirClosedIcon},         // a folder
        {2, QStyle::SP_DriveCDIcon},           // a purse
        {3, QStyle::SP_MessageBoxInformation}, // information sign
        {4, QStyle::SP_ComputerIcon},          // a cash register
        {5, QStyle::SP_MessageBoxInformation}, // information sign
    };
    const std::map<int, P>& table = list == ImageList::imgAusw ? ausw
                                    : list == ImageList::imgBargaben ? bargaben
                                                                     : small;
    auto it = table.find(index);
    return it == table.end() ? QIcon() : QApplication::style()->standardIcon(it->second);
}

void setItemImage(QTreeWidgetItem* item, ImageList list, int index)
{
    item->setIcon(0, listImage(list, index));
    item->setData(0, ImageRole, index);
}

} // namespace mainwindow
