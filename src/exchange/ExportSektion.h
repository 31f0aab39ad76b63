#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class QLineEdit;
class QPushButton;

namespace db {
class Connection;
}

namespace exchange {

// The database for a shooting place: a copy of the open database without results, without the
// sections chosen to go, with the place in every exercise and a lock password of its own.
struct ShootingPlaceCopy {
    QString place;
    QString password;
    std::vector<qint64> sectionsToDelete;
};

// The validation lines of the dialog, in order; empty when the export may go on.
QStringList shootingPlaceChecks(const QString& password, const QString& confirmation, const QString& place);

// Writes the copy under target while the open database stays open and unchanged: a consistent copy
// beside the target, the changes in one transaction, compaction and a check, then one rename. The
// open file itself is refused. Throws db::DbError; no half copy is left under target.
void exportShootingPlace(db::Connection& open, const QString& target, const ShootingPlaceCopy& copy);

} // namespace exchange

// "Export les sections": the database for a shooting place, keeping the sections selected in the
// main window's section list.
class frmExportSektion : public QDialog {
    Q_OBJECT
public:
    explicit frmExportSektion(QWidget* parent = nullptr);

    QLineEdit* txtOld = nullptr;
    QLineEdit* txtNew = nullptr;
    QLineEdit* txtNewA = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();
};

// "&Export sections" of "&Outils".
void mnuExtSektionExport_Click();
