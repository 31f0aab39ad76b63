/*
 * Lists the exercises in which the selected shooter has results, for all years or for one.
 * Form_Load fills the year box and calls cboJahr_Click, which queries the exercises; afterwards a
 * change of year runs it again. Both queries ask the main window for the shooter when they run, so
 * the dialog stores no shooter of its own.
 */
#include "records/frmPropSchuetze.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The shooter selected in the shooters list, read at each query.
qint64 selectedShooter()
{
    if (!gfrmmirel)
        return 0;
    const QTreeWidgetItem* item = mainwindow::selectedItem(gfrmmirel->lstSchuetzen);
    // Without a selection the 0 goes into the queries as an ordinary userID; they are not skipped.
    return item ? mainwindow::itemTag(item) : 0;
}

} // namespace

frmPropSchuetze::frmPropSchuetze(QWidget* parent)
    : QDialog(parent ? parent : static_cast<QWidget*>(gfrmmirel))
{
    setObjectName(QStringLiteral("frmPropSchuetze"));
    setWindowTitle(QStringLiteral("Caractéristiques"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    auto* frame = new QGroupBox(QStringLiteral("Programmes de tir"), this);
    cboJahr = new QComboBox(frame);
    cboJahr->setObjectName(QStringLiteral("cboJahr"));
    listProp = new QListWidget(frame);
    listProp->setObjectName(QStringLiteral("listProp"));
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(cboJahr);
    inner->addWidget(listProp);
    cmdSchliessen = new QPushButton(QStringLiteral("&Exit"), this);
    cmdSchliessen->setObjectName(QStringLiteral("cmdSchliessen"));
    cmdSchliessen->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSchliessen);
    layout->addLayout(buttons);
    resize(380, 320);
    connect(cmdSchliessen, &QPushButton::clicked, this, &QDialog::accept);
    Form_Load();
    // Connected after Form_Load, because filling the box changes its current index and would run
    // the list query in addition to the direct call.
    connect(cboJahr, &QComboBox::currentIndexChanged, this, mainwindow::guarded([this] { cboJahr_Click(); }));
}

void frmPropSchuetze::Form_Load()
{
    cboJahr->clear();
    cboJahr->addItem(QStringLiteral("(Toutes les années)"));
    // Exercises without a date add no year to the box; they can be listed under the all-years
    // entry alone.
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT DISTINCT YEAR(uebungen.Datum) AS Jahr FROM uebungen INNER JOIN punkte "
                            "ON uebungen.uebungID = punkte.uebungID WHERE punkte.userID = ? AND uebungen.Datum IS NOT NULL "
                            "ORDER BY 1"),
             {selectedShooter()}))
        cboJahr->addItem(QStringLiteral("Année des tireurs ") + QString::number(r[0].toInt()));
    cboJahr->setCurrentIndex(0);
    cboJahr_Click();
}

void frmPropSchuetze::cboJahr_Click()
{
    // Entry 0 stands for all years, and -1 is treated alike. The flag is also a query parameter:
    // when true, it makes the OR condition true for every date, even NULL, and the year sent as 0
    // has no effect.
    const bool all = cboJahr->currentIndex() <= 0;
    // Takes the year from the end of the entry: "Année des tireurs 2019" gives "2019". The entry
    // texts must therefore end in four digits; for entry 0 the result is not used.
    const QString year = cboJahr->currentText().right(4);
    // One line per exercise however many result rows the shooter has in it.
    const std::vector<db::Row> rows = gConnection->query(
        QStringLiteral("SELECT uebungen.description, uebungen.Datum FROM uebungen INNER JOIN punkte "
                       "ON uebungen.uebungID = punkte.uebungID WHERE punkte.userID = ? AND (? OR YEAR(uebungen.Datum) = ?) "
                       "GROUP BY uebungen.progID, uebungen.description, uebungen.Datum ORDER BY uebungen.Datum"),
        {selectedShooter(), db::Value(all), all ? db::Value(0) : db::Value(year.toLongLong())});
    // Cleared after the query has returned, so an exception from it leaves the former lines in
    // place.
    listProp->clear();
    for (const db::Row& r : rows) {
        const QDateTime d = r[1].toDateTime();
        listProp->addItem(NullToText(r[0]) + QLatin1Char(' ') + (d.isValid() ? d.date().toString(QStringLiteral("dd.MM.yyyy")) : QString()));
    }
}
