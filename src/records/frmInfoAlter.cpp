/*
 * Recounts the shooters' age categories behind a frameless progress window. showRecountWindow
 * passes the year in through the hidden label and calls Form_Activate itself, which decides
 * whether to recount, runs it and leaves the year in counted for the caller. The work blocks the
 * calling thread, so events are processed between steps to keep the window painted.
 */
#include "records/frmInfoAlter.h"

#include "app/AppState.h"
#include "app/DatabaseConnection.h"
#include "mainwindow/MainState.h"
#include "mainwindow/WindowRunHost.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/ShooterState.h"
#include "services/AgeRecount.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>
#include <QVBoxLayout>

frmInfoAlter::frmInfoAlter(db::Connection& conn, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_conn(conn)
{
    setObjectName(QStringLiteral("frmInfoAlter"));
    setWindowModality(Qt::ApplicationModal);
    auto* frame = new QGroupBox(this);
    Label1 = new QLabel(QStringLiteral("Catégorie d'âge devient recompte ....."), frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    proUser = new QProgressBar(frame);
    proUser->setObjectName(QStringLiteral("proUser"));
    // An equal minimum and maximum make Qt show a busy bar until the first progress report sets a
    // real range.
    proUser->setRange(0, 0);
    proUser->setTextVisible(false);
    Label2 = new QLabel(frame);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->hide();
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(Label1);
    frameLayout->addWidget(proUser);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    setMinimumWidth(360);
}

void frmInfoAlter::Form_Activate()
{
    // The status bar shows the count whatever follows.
    const int connections = CountConnections();
    // A template keeps the categories it holds.
    if (m_conn.readOnly())
        return;
    const RecountYear year = Label2->text().isEmpty() ? kFileYear : RecountYear(Label2->text().toLongLong());
    // Other stations may be working with the categories as stored.
    if (connections >= 2 && !gForceRecount && when == RecountWhen::Alone) {
        try {
            counted = tellRecountLeftOut(m_conn, year);
            Label2->setText(QString::number(*counted));
        } catch (const db::DbError&) {
            // Busy for the moment: the categories stay as they are, as they would without a word.
        }
        return;
    }
    frmmirel* w = gfrmmirel;
    if (w)
        w->lstProtokoll->clear();
    ui::Ui().processEvents();

    QStringList lines;
    try {
        const Recounted recounted = recountForYear(m_conn, year, [this](int done, int total) {
            // A total of 0 would bring back the busy bar, so the maximum is at least 1.
            proUser->setRange(0, std::max(total, 1));
            proUser->setValue(done);
            ui::Ui().processEvents();
        });
        counted = recounted.year;
        Label2->setText(QString::number(recounted.year));
        lines = recounted.unplaced;
    } catch (const db::DbError& e) {
        // The transaction rolled back: every shooter keeps the category he had.
        ui::Ui().msgBox(QStringLiteral("Les catégories d'âge n'ont pas pu être recomptées:\r\n") + e.message()
                            + QStringLiteral("\r\n") + kRecountByCommand,
                        ui::Icon::Exclamation);
        // Leaves counted without a value and gForceRecount as it was, so a forced recount is still
        // pending for the next attempt.
        return;
    }
    // The protocol list was emptied before the recount, so it is not cleared again.
    reportRecount(lines, false);
    gForceRecount = false;
}

void reportRecount(const QStringList& lines, bool clearProtocol)
{
    frmmirel* w = gfrmmirel;
    if (w && clearProtocol)
        w->lstProtokoll->clear();
    if (w)
        for (const QString& line : lines) {
            mainwindow::addProtocolLine(*w, line);
            ui::Ui().processEvents();
        }
    // The notice and the page switch depend on unplaced shooters alone; without a main window the
    // notice still appears.
    if (!lines.isEmpty()) {
        ui::Ui().msgBox(kAgeCategoryNotice, ui::Icon::Information);
        if (w)
            w->showPage(5);
    }
}

RecountYear showRecountWindow(db::Connection& conn, RecountYear year, RecountWhen when)
{
    frmInfoAlter window(conn, gfrmmirel);
    // Without a year the label stays empty, which Form_Activate reads as kFileYear.
    if (year)
        window.Label2->setText(QString::number(*year));
    window.when = when;
    // The window waits for nobody: it shows while it works and closes when done.
    window.show();
    ui::Ui().processEvents();
    window.Form_Activate();
    window.close();
    // The window lives on the stack and close() merely hides it, so counted can still be read.
    return window.counted;
}
