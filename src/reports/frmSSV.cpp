/*
 * Runs the modal dialog that collects the canton and remark for the federation report and hands
 * them on through ssvOK, ssvKanton and ssvBemerkung. The constructor builds the controls from a
 * table, wires them and loads the stored row; confirming writes that row back first and sets the
 * shared variables only after the commit. The remark has three forms (database, text box, report),
 * and each conversion starts from oneBreak, so mixed line breaks give the same result. Cancelling
 * changes none of the shared variables, so ssvOK has to be cleared before the dialog is shown.
 */
#include "reports/frmSSV.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "forms/FormBuilder.h"
#include "mainwindow/MainState.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/ui/UiServices.h"
#include "reports/ReportFormat.h"
#include "reports/ReportState.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

using records::Ctl;

namespace {

// Selects the remark's whole text when it gets the focus, as the canton box does; after the
// event, so that the click that gave the focus does not undo it.
class SelectRemarkOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The zero timer runs once the current event is done. The box is also the timer's context
        // object, so the selection is dropped if the box is destroyed first.
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QPlainTextEdit*>(watched))
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
        // The event is only observed; returning true would keep it from the box, which would then
        // miss its own focus handling.
        return false;
    }
};

const records::ControlTable& ssvTable()
{
    static const records::ControlTable table = {
        {QStringLiteral("txtKanton"), Ctl::Text, QStringLiteral("Canton"), {}, 250},
        {QStringLiteral("txtBemerkung"), Ctl::MultiText, QStringLiteral("Remarque")},
        {QStringLiteral("cmdBreak"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdWeiter"), Ctl::ExitButton, QStringLiteral("&Suivant")},
    };
    return table;
}

// Every line break as one LF.
QString oneBreak(const QString& text)
{
    QString t = text;
    // CR LF has to go first: replacing single CRs first would turn one CR LF into two LFs, an
    // extra empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace

namespace reports {

QString storedRemark(const QString& text)
{
    // Reducing to LF first keeps an existing CR LF from becoming CR CR LF.
    return oneBreak(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString shownRemark(const QString& stored)
{
    return oneBreak(stored);
}

QString reportRemark(const QString& text)
{
    // Escaping comes before the break tags are inserted, otherwise the tags would be escaped too
    // and appear as text.
    return Html(oneBreak(text)).replace(QLatin1Char('\n'), QStringLiteral("<BR>\n"));
}

bool askFederationReport()
{
    ssvOK = false;
    frmSSV dialog(gfrmmirel);
    ui::Ui().execModal(dialog);
    return ssvOK;
}

} // namespace reports

frmSSV::frmSSV(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSSV"));
    setWindowTitle(QStringLiteral("Rapport FST"));
    // No close button: the dialog is left by one of its two buttons only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    const auto controls = records::buildControls(*this, ssvTable());
    txtKanton = qobject_cast<QLineEdit*>(controls.at(QStringLiteral("txtKanton")));
    txtBemerkung = qobject_cast<QPlainTextEdit*>(controls.at(QStringLiteral("txtBemerkung")));
    cmdBreak = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdBreak")));
    cmdWeiter = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdWeiter")));
    // Integer arithmetic: 7350 / 15 is 490, less 120 gives a minimum of 370 pixels.
    txtKanton->setMinimumWidth(7350 / 15 - 120);
    txtBemerkung->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of entering a tab character in the remark.
    txtBemerkung->setTabChangesFocus(true);
    // The box is the filter's parent and deletes it, so no pointer is kept.
    txtBemerkung->installEventFilter(new SelectRemarkOnFocus(txtBemerkung));
    connect(cmdBreak, &QPushButton::clicked, this, [this] { cmdBreak_Click(); });
    connect(cmdWeiter, &QPushButton::clicked, this, [this] { cmdWeiter_Click(); });
    Form_Load();
}

void frmSSV::Form_Load()
{
    if (!gConnection)
        return;
    try {
        // Without a row both fields stay empty; a read error is only reported and the dialog still
        // opens.
        if (const auto r = gConnection->queryOne(QStringLiteral("SELECT kanton, bemerkung FROM version LIMIT 1"))) {
            txtKanton->setText(NullToText(r->at(0)));
            txtBemerkung->setPlainText(reports::shownRemark(NullToText(r->at(1))));
        }
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Information, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    }
}

void frmSSV::cmdWeiter_Click()
{
    if (txtKanton->text().isEmpty()) {
        ui::Ui().msgBox(QStringLiteral("Le canton ne peut pas être vide!"), ui::Icon::Information, ui::Buttons::OK,
                        ui::Answer::None, ui::kAppTitle);
        return;
    }
    const QString kanton = txtKanton->text();
    const QString remark = reports::storedRemark(txtBemerkung->toPlainText());
    // Confirmed only once the values are stored.
    try {
        // Thrown inside the try so that a missing connection takes the same path as a failed
        // statement: message, dialog left open, ssvOK untouched.
        if (!gConnection)
            throw db::DbError(QStringLiteral("Pas de base de données ouvert!"));
        db::Transaction tx(*gConnection);
        // No WHERE clause: the values go to whatever rows version holds, and zero changed rows
        // means that nothing was stored, which counts as a failure.
        gConnection->execute(QStringLiteral("UPDATE version SET kanton = ?, bemerkung = ?"), {kanton, remark});
        if (gConnection->changes() == 0)
            throw db::DbError(QStringLiteral("La table version n'a pas de ligne."));
        tx.commit();
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(QStringLiteral("Le canton et la remarque n'ont pas pu être enregistrés: ") + e.message(),
                        ui::Icon::Critical, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
        return;
    }
    ssvOK = true;
    // The remark already has CR LF breaks here; reportRemark reduces them again, so each still
    // gives a single break in the report.
    ssvBemerkung = reports::reportRemark(remark);
    ssvKanton = kanton;
    accept();
}

void frmSSV::cmdBreak_Click()
{
    reject();
}
