#pragma once

#include "app/AppState.h"
#include "platform/db/Connection.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;

// The age-category recount window: it recounts every shooter's category for the year in its hidden
// label when it is activated, reports the shooters that fit no category in the main window's
// protocol list, and closes itself. It asks nothing and cannot be cancelled.
class frmInfoAlter : public QDialog {
    Q_OBJECT
public:
    explicit frmInfoAlter(db::Connection& conn, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QProgressBar* proUser = nullptr;
    // The year, in decimal; never shown. Empty: the file's shooting year, read by the recount
    // itself, which then shows it here.
    QLabel* Label2 = nullptr;
    // Alone: the recount is left out while other stations are connected, unless gForceRecount is set.
    RecountWhen when = RecountWhen::Alone;

    // The recount. Not attempted on a file opened read only.
    void Form_Activate();
    // The year the recount counted for, or compared the categories with when it left them to the
    // other stations; none before, on a file opened read only or after a failure.
    RecountYear counted;

private:
    db::Connection& m_conn;
};

// Reports a recount as the window does: the shooters it left without a category go to the main
// window's protocol list (emptied first when `clearProtocol`), with the notice and the protocol's
// page when there is any.
void reportRecount(const QStringList& lines, bool clearProtocol = true);

// RecountAltersstufen's window: loads frmInfoAlter with the year, shows it for the time of the
// recount and returns when it has closed, with the year counted for (RecountWindow::recount).
RecountYear showRecountWindow(db::Connection& conn, RecountYear year, RecountWhen when);
