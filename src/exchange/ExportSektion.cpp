/*
 * Makes the database for a shooting place out of the open one. The dialog checks the passwords and
 * the place, asks for a target file and collects the ids of the sections not selected in the main
 * window. The export then changes, compacts and checks a temporary copy beside the target, and
 * only at the end gives it the target's name. A db::DbError on the way is shown by the dialog,
 * which stays open.
 */
#include "exchange/ExportSektion.h"

#include "app/AppSettings.h"
#include "app/Ablage.h"
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "forms/FormBuilder.h"
#include "mainwindow/DatabaseLock.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/db/FileIdentity.h"
#include "platform/db/Maintenance.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::Ctl;
using records::child;

namespace exchange {

// Both checks run, so one call can return two lines. Case is ignored for the password, in step
// with the lower-cased form the export stores: "Abc" and "abc" match, and so do two empty
// passwords.
QStringList shootingPlaceChecks(const QString& password, const QString& confirmation, const QString& place)
{
    QStringList lines;
    if (password.toLower() != confirmation.toLower())
        lines << QStringLiteral("La confirmation de mot de passe ne correspond pas à cela nouveau mot de passe!");
    if (place.isEmpty())
        lines << QStringLiteral("Place de tir ne peut pas être vide!");
    return lines;
}

void exportShootingPlace(db::Connection& open, const QString& target, const ShootingPlaceCopy& copy)
{
    const QFileInfo targetInfo(target);
    const QString openFile = QFileInfo(open.path()).canonicalFilePath();
    // Canonical paths resolve links and relative parts, so another spelling of the open file is
    // recognised too. For a missing file the canonical path is empty, hence the test for existence
    // first.
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == openFile)
        throw db::DbError(QStringLiteral("%1 est la banque de données ouverte: l'export ne peut pas l'écrire. "
                                         "Choisissez un autre fichier.")
                              .arg(QDir::toNativeSeparators(target)));
    // The copy lies in the target's own folder, so the last step stays a rename within it:
    // platz.mdb is prepared as .platz.mdb.part. A leftover of that name has to go, as VACUUM INTO
    // refuses a file that already has content.
    const QString work = targetInfo.absoluteDir().filePath(QLatin1Char('.') + targetInfo.fileName() + QStringLiteral(".part"));
    QFile::remove(work);
    try {
        // A consistent copy while the open database stays connected (other stations may write).
        open.execute(QStringLiteral("VACUUM INTO ?"), {work});
        {
            // The block closes this connection before the file is synced and renamed; on an
            // exception, unwinding closes it before the handler removes the file.
            db::Connection c(work);
            db::Transaction t(c);
            c.execute(QStringLiteral("DELETE FROM punkte"));
            // Clears the section references first, so that no row of auswertung points at a
            // section deleted below.
            c.execute(QStringLiteral("UPDATE auswertung SET sektionID = NULL"));
            db::Statement del(c, QStringLiteral("DELETE FROM sektion WHERE sektionID = ?"));
            for (qint64 id : copy.sectionsToDelete)
                del.execute({id});
            // Has to follow the section deletes: it drops the group entries whose shooter is not
            // in the copy.
            c.execute(QStringLiteral("DELETE FROM gruppendefinition WHERE NOT EXISTS"
                                     " (SELECT 1 FROM schuetzen WHERE schuetzen.UserID = gruppendefinition.userid)"));
            WriteKennwort(c, copy.password.toLower());
            c.execute(QStringLiteral("UPDATE uebungen SET platz = ?"), {copy.place});
            // The shooting place's database is a database of its own, not a copy of the festival's
            // that a festival station could take for its own file.
            db::giveNewIdentity(c);
            t.commit();
            // SQLite refuses VACUUM inside a transaction, so the commit comes first. The integrity
            // check follows the rebuild and so covers the file in its final form.
            c.execute(QStringLiteral("VACUUM"));
            const QStringList problems = db::integrityProblems(c, 10);
            if (!problems.isEmpty())
                throw db::DbError(QStringLiteral("La copie n'est pas intacte: %1").arg(problems.join(QStringLiteral("; "))));
        }
        db::syncFile(work);
        db::replaceFile(work, target);
    } catch (...) {
        QFile::remove(work);
        throw;
    }
}

} // namespace exchange

namespace {

} // namespace

frmExportSektion::frmExportSektion(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportSektion"));
    setWindowTitle(QStringLiteral("Export les sections"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const records::ControlTable table = {
        {QStringLiteral("txtOld"), Ctl::Text, QStringLiteral("&Place de tir:"), {}, 40},
        {QStringLiteral("txtNew"), Ctl::Text, QStringLiteral("Mot de passe:"), {}, 50},
        {QStringLiteral("txtNewA"), Ctl::Text, QStringLiteral("Confirmation de mot de passe:"), {}, 50},
        {QStringLiteral("cmdOK"), Ctl::Button, QStringLiteral("&Export")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    const auto c = records::buildControls(*this, table);
    // txtOld holds the place; txtNew and txtNewA hold the password and its repetition.
    txtOld = child<QLineEdit>(c, "txtOld");
    txtNew = child<QLineEdit>(c, "txtNew");
    txtNewA = child<QLineEdit>(c, "txtNewA");
    cmdOK = child<QPushButton>(c, "cmdOK");
    cmdCancel = child<QPushButton>(c, "cmdCancel");
    txtNew->setEchoMode(QLineEdit::Password);
    txtNewA->setEchoMode(QLineEdit::Password);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmExportSektion::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExportSektion::cmdCancel_Click);
}

void frmExportSektion::cmdOK_Click()
{
    const QStringList lines = exchange::shootingPlaceChecks(txtNew->text(), txtNewA->text(), txtOld->text());
    if (!lines.isEmpty()) {
        ui::Ui().msgBox(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'), ui::Icon::Information, ui::Buttons::OK,
                        ui::Answer::None, ui::kAppTitle);
        return;
    }
    const QString file = ui::Ui().saveFile(QStringLiteral("Export les sections"), LastPathOrAblage(),
                                           QStringLiteral("Database Access 97 (*.mdb)"));
    if (file.isEmpty() || !gConnection)
        return;
    exchange::ShootingPlaceCopy copy{txtOld->text(), txtNew->text(), {}};
    // Sections the list does not show stay in the copy.
    if (gfrmmirel) {
        const QTreeWidget* list = gfrmmirel->lstSektion;
        // The selection says what to keep, so each top-level row that is not selected adds its id.
        // With sections 4, 7 and 9 listed and only 7 selected, 4 and 9 are deleted from the copy.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (const QTreeWidgetItem* item = list->topLevelItem(i); !item->isSelected())
                copy.sectionsToDelete.push_back(mainwindow::itemTag(item));
    }
    try {
        // Declared inside the try block, so the wait cursor has ended before the handler opens its
        // message.
        mainwindow::WaitCursor wait(true);
        ui::Ui().processEvents();
        exchange::exportShootingPlace(*gConnection, file, copy);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::None, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
        return;
    }
    ui::Ui().processEvents();
    accept();
}

void frmExportSektion::cmdCancel_Click()
{
    reject();
}

void mnuExtSektionExport_Click()
{
    if (!gConnection)
        return;
    frmExportSektion f(gfrmmirel);
    ui::Ui().execModal(f);
}
