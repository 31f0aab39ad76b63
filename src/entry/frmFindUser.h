#pragma once

#include "platform/db/Connection.h"

#include <QDialog>

class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace entry {

class frmMStandblatt;

// "Tireurs trouvés": the shooters a name lookup of multiple entry found. The one taken goes back
// into the multiple-entry window's txtUserID; a shooter can be edited or deleted here.
class frmFindUser : public QDialog {
    Q_OBJECT
public:
    frmFindUser(frmMStandblatt& owner, const std::vector<db::Row>& hits);

    QTreeWidget* lstSchuetzen = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdEditSchuetze = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdWeiter = nullptr;
    QMenu* mnuUser = nullptr;
    QAction* mnuEditUser = nullptr;

    void cmdWeiter_Click();
    void cmdCancel_Click();
    void mnuEditUser_Click();
    void cmdDelete_Click();
    bool isClosed() const { return m_close; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showRow(QTreeWidgetItem* item, const db::Row& row);
    void closeWith(int result);

    frmMStandblatt& m_owner;
    bool m_close = false; // bSchliessen
};

} // namespace entry
