/*
 * Lets the user evaluate one profile and then write or print its day lists. Form_Load takes the
 * profile from the main window's evaluation tree and fills in its days; the list and print buttons
 * stay disabled until cmdAuswerten_Click reports a completed run, because the writers read what
 * that run left in the work tables. cmdListe_Click then archives the old reports, lets one of four
 * writers work inside a transaction, and drops the old reports after the commit. The evaluation
 * context belongs to the main window and is shared with the writers.
 */
#include "reports/frmTagesliste.h"

#include "app/AppState.h"
#include "evaluation/EvaluationRun.h"
#include "evaluation/EvaluationState.h"
#include "forms/FormBuilder.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/ui/UiServices.h"
#include "reports/BatchPrint.h"
#include "reports/EvaluateCommand.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"
#include "reports/ReportState.h"
#include "reports/WriteTagesliste.h"
#include "reports/WriteTageslisteSektionen.h"
#include "reports/WriteTageslisteStatistik.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using records::Ctl;

namespace reports {

// The statistics flag picks the pair and the grouping picks within it: (true, false) gives
// Statistics, (false, true) gives Sections.
DayListWriter chooseDayListWriter(bool statistik, bool grouped)
{
    if (statistik)
        return grouped ? DayListWriter::SectionStatistics : DayListWriter::Statistics;
    return grouped ? DayListWriter::Sections : DayListWriter::Ranking;
}

} // namespace reports

namespace {

const records::ControlTable& taglisteTable()
{
    static const records::ControlTable table = {
        {QStringLiteral("fraDatum"), Ctl::Frame, QStringLiteral("Date disponible")},
        {QStringLiteral("fraOptionen"), Ctl::Frame, QStringLiteral("Réglage")},
        {QStringLiteral("chkAlpha"), Ctl::Check, QStringLiteral("Tri alpha"), QStringLiteral("fraOptionen")},
        {QStringLiteral("chkGruppiert"), Ctl::Check, QStringLiteral("groupé après section"), QStringLiteral("fraOptionen"),
         0, {}, {}, true},
        {QStringLiteral("chkRang"), Ctl::Check, QStringLiteral("Tri grade"), QStringLiteral("fraOptionen")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdListe"), Ctl::Button, QStringLiteral("&Liste")},
        {QStringLiteral("cmdDrucken"), Ctl::Button, QStringLiteral("&Imprimer")},
        {QStringLiteral("cmdAuswerten"), Ctl::ExitButton, QStringLiteral("&Évaluer")},
    };
    return table;
}

// fromTagesliste for the Evaluate step only, cleared on every path.
struct FromDayList {
    // The destructor clears the flag even when Evaluate throws, so later evaluations started
    // elsewhere do not see it set.
    FromDayList() { fromTagesliste = true; }
    ~FromDayList() { fromTagesliste = false; }
    // Not copyable: a copy's destructor would clear the flag while the original is still in use.
    FromDayList(const FromDayList&) = delete;
    FromDayList& operator=(const FromDayList&) = delete;
};

// ReportError and DbError carry their text as a QString in message(), so they are tried first; for
// other exceptions what() is read as UTF-8.
QString taglisteFailureText(const std::exception& e)
{
    if (const auto* r = dynamic_cast<const reports::ReportError*>(&e))
        return r->message();
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

} // namespace

frmTagesliste::frmTagesliste(frmmirel& main)
    : QDialog(&main)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmTagesliste"));
    setWindowTitle(QStringLiteral("Listes de jour"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    const auto controls = records::buildControls(*this, taglisteTable());
    fraDatum = qobject_cast<QGroupBox*>(controls.at(QStringLiteral("fraDatum")));
    fraOptionen = qobject_cast<QGroupBox*>(controls.at(QStringLiteral("fraOptionen")));
    chkAlpha = qobject_cast<QCheckBox*>(controls.at(QStringLiteral("chkAlpha")));
    chkRang = qobject_cast<QCheckBox*>(controls.at(QStringLiteral("chkRang")));
    chkGruppiert = qobject_cast<QCheckBox*>(controls.at(QStringLiteral("chkGruppiert")));
    cmdCancel = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdCancel")));
    cmdListe = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdListe")));
    cmdDrucken = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdDrucken")));
    cmdAuswerten = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdAuswerten")));
    // The list box of the days fills the date frame.
    lstDatum = new QListWidget(fraDatum);
    lstDatum->setObjectName(QStringLiteral("lstDatum"));
    lstDatum->setSelectionMode(QAbstractItemView::SingleSelection);
    // Integer division: 4000 / 15 gives 266 and 1200 / 15 gives 80 pixels.
    lstDatum->setMinimumSize(4000 / 15, 1200 / 15);
    if (auto* form = qobject_cast<QFormLayout*>(fraDatum->layout()))
        form->addRow(lstDatum);

    // The frames and both output buttons start disabled; only a completed evaluation enables them.
    fraDatum->setEnabled(false);
    fraOptionen->setEnabled(false);
    chkRang->setChecked(true);
    cmdListe->setEnabled(false);
    cmdDrucken->setEnabled(false);

    // Connected to clicked, which setChecked does not emit, so the two handlers can clear each
    // other's box without calling one another.
    connect(chkAlpha, &QCheckBox::clicked, this, [this] { chkAlpha_Click(); });
    connect(chkRang, &QCheckBox::clicked, this, [this] { chkRang_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdListe, &QPushButton::clicked, this, [this] { cmdListe_Click(); });
    connect(cmdDrucken, &QPushButton::clicked, this, [this] { cmdDrucken_Click(); });
    connect(cmdAuswerten, &QPushButton::clicked, this, [this] { cmdAuswerten_Click(); });
    Form_Load();
}

void frmTagesliste::Form_Load()
{
    lstDatum->clear();
    // The selection may be a node below a profile. If its key lacks the profile prefix, its parent
    // is taken, one level up only.
    QTreeWidgetItem* node = mainwindow::selectedItem(m_main.treAuswertung);
    if (node && !mainwindow::itemKey(node).startsWith(mainwindow::keys::Ausw))
        node = node->parent();
    // 0 stands for no profile; the query below still runs with it.
    m_auswID = node ? int(mainwindow::itemTag(node)) : 0;
    if (!gConnection)
        return;
    try {
        // The inner join gives a row only if the profile has at least one entry in subauswertung,
        // so an empty profile is refused like an unknown one. Of the columns only statistik is
        // used here.
        const std::optional<db::Row> first = gConnection->queryOne(
            QStringLiteral("SELECT sa.auswID, sa.uebungID, a.statistik FROM subauswertung sa INNER JOIN auswertung a"
                           " ON a.auswID = sa.auswID WHERE sa.auswID = ? ORDER BY sa.subID LIMIT 1"),
            {m_auswID});
        if (!first) {
            ui::tellTitled(QStringLiteral("Programme de tire ne définit!"));
            cmdAuswerten->setEnabled(false);
            return;
        }
        bStatistik = reports::IsTrue(first->at(2));
        // Disabled individually, not through the frame: enabling fraOptionen later does not
        // re-enable a child that was disabled itself, so a statistics profile keeps both sort
        // boxes locked.
        chkAlpha->setEnabled(!bStatistik);
        chkRang->setEnabled(!bStatistik);
        for (const reports::DayEntry& day : reports::daysOfProfile(*gConnection, m_auswID)) {
            auto* item = new QListWidgetItem(day.text, lstDatum);
            // The date travels with the item, so chosenDay reads it back without parsing the
            // displayed text.
            item->setData(Qt::UserRole, day.date);
        }
        lstDatum->setCurrentRow(0);
    } catch (const db::DbError& e) {
        ui::tellTitled(e.message());
        cmdAuswerten->setEnabled(false);
    }
}

// Rebuilds the entry from the text and the date stored by Form_Load; with no current item a
// default-constructed DayEntry is returned.
reports::DayEntry frmTagesliste::chosenDay() const
{
    const QListWidgetItem* item = lstDatum->currentItem();
    if (!item)
        return {};
    return {item->text(), item->data(Qt::UserRole).toDate()};
}

void frmTagesliste::cmdAuswerten_Click()
{
    // Evaluate reports completion through this flag. The inner block ends the fromTagesliste flag
    // and the wait cursor before the controls are switched.
    bool ran = false;
    {
        FromDayList evaluating;
        mainwindow::WaitCursor hourglass;
        reports::Evaluate(m_main, &ran);
    }
    // A refused or failed run leaves the work tables without this profile's evaluation.
    if (!ran)
        return;
    cmdListe->setEnabled(true);
    cmdDrucken->setEnabled(true);
    // One completed run per window is enough, since the profile stays the one read at load.
    cmdAuswerten->setEnabled(false);
    fraDatum->setEnabled(true);
    fraOptionen->setEnabled(true);
}

// Checking one sort box clears the other, but unchecking does not set the other, so both can be
// off.
void frmTagesliste::chkAlpha_Click()
{
    if (chkAlpha->isChecked())
        chkRang->setChecked(false);
}

void frmTagesliste::chkRang_Click()
{
    if (chkRang->isChecked())
        chkAlpha->setChecked(false);
}

void frmTagesliste::cmdListe_Click()
{
    if (!gConnection) {
        ui::tellTitled(QStringLiteral("Pas de base de données ouvert!"));
        return;
    }
    if (mainwindow::itemCount(m_main.treAuswertung) == 0) {
        ui::tellTitled(QStringLiteral("Pas de profils d'évaluation existant!"));
        return;
    }
    // Uses the flag read at load together with the current state of the grouping box.
    const reports::DayListWriter writer = reports::chooseDayListWriter(bStatistik, chkGruppiert->isChecked());

    mainwindow::WaitCursor hourglass;
    // The previous lists go to Archiv and stay in Reports until the new list is written; when the
    // archiving fails Reports stays as it was and no list is written.
    const QString failure = reports::ArchiveReports();
    if (!failure.isEmpty()) {
        // Reloads the list before the message, so that it is current when the user reads about the
        // failure.
        LoadReportList();
        ui::Ui().msgBox(failure, ui::Icon::Critical, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
        return;
    }

    // Taken before the writer runs, so it holds only the earlier reports; taken afterwards it
    // would include the new list, which would then be dropped with them.
    const std::vector<reports::HeldReport> previous = reports::HoldReports();
    // Only chkRang is passed on: alphabetical sorting checked and no sorting checked give the
    // writers the same choice.
    const reports::DayListChoice choice{chosenDay(), chkRang->isChecked()};
    db::Connection& conn = *gConnection;
    try {
        // Marks, averages and file together: a failure leaves the work tables as they were.
        // Nobody works at this station meanwhile, but to cancel it.
        const ui::LockedRun locked(evaluation::kRunningText);
        // Another station's lock is waited for with the run's window up and its Cancel heard.
        db::Transaction tx(conn, ui::runEvents);
        switch (writer) {
        case reports::DayListWriter::Ranking:
            // Both ungrouped writers get -1 as section. The context outlives this window, so a
            // section left by earlier work would otherwise still be set.
            m_main.auswContext.auswSektion = -1;
            reports::WriteTagesliste(conn, m_main.auswContext, choice);
            break;
        case reports::DayListWriter::Sections:
            reports::WriteTageslisteSektionen(conn, m_main.auswContext, choice);
            break;
        case reports::DayListWriter::Statistics:
            m_main.auswContext.auswSektion = -1;
            reports::WriteTageslisteStatistik(conn, m_main.auswContext, choice);
            break;
        case reports::DayListWriter::SectionStatistics:
            reports::WriteTageslisteSektionsstatistik(conn, m_main.auswContext, choice);
            break;
        }
        tx.commit();
        // Comes after the commit: an exception from the writer or the commit skips it, so the
        // earlier reports are kept. If dropping fails, the new list is already committed, so the
        // list is reloaded first and the message follows.
        const QString dropped = reports::DropHeldReports(previous);
        reports::reloadReportList(m_main);
        if (!dropped.isEmpty())
            ui::Ui().msgBox(dropped, ui::Icon::Critical, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    } catch (const std::exception& e) {
        ui::Ui().msgBox(QStringLiteral("La liste de jour n'a pas pu être établie: ") + taglisteFailureText(e), ui::Icon::Critical,
                        ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    }
    // Reached after success and after a failed writer alike; only the early returns above skip the
    // page change.
    m_main.showPage(kReportPage);
}

// Brings the report page to the front before the batch print starts; it writes no list itself and
// relies on the reports already listed.
void frmTagesliste::cmdDrucken_Click()
{
    m_main.showPage(kReportPage);
    reports::StartBatchPrint(m_main);
}

void frmTagesliste::cmdCancel_Click()
{
    reject();
}

namespace reports {

// The window lives on the stack for the duration of the modal call, so each opening reads the
// selected profile afresh and starts with the lists disabled.
void mnuDatExpExcel2_Click(frmmirel& w)
{
    frmTagesliste window(w);
    ui::Ui().execModal(window);
}

} // namespace reports
