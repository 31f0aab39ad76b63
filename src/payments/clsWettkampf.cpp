/*
 * Edits one competition through the shared record editor. recordDef pairs two controls with their
 * columns and controlTable describes the controls of the form, so the two tables meet through the
 * control names alone. Validate reads the form's fields, and the refresh overrides bring the
 * payments tree and the menu state into line afterwards.
 */
#include "payments/clsWettkampf.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "payments/PaymentTree.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::Failures;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::clsRecordEditor;
using records::isBlankText;
using records::longValue;
using records::showSavedNode;
using mainwindow::keys::Wett;

namespace {

// The limit is kept in a 16-bit column.
constexpr double kLargestLimit = 32767;

} // namespace

// The definition is a function-local static, built on the first call, so the returned reference
// stays valid for the rest of the run and every record shares it.
const RecordDef& clsWettkampf::recordDef()
{
    // The control names must match those in frmWettkampf::controlTable. The value 3 given with
    // txtLimite lies inside the 2 to 32767 that Validate accepts.
    static const RecordDef def{QStringLiteral("wettkampf"), QStringLiteral("wettkampfID"), QStringLiteral("Concours"),
                                 QStringLiteral("description"), false,
                                 {
                                     {QStringLiteral("txtDescription"), QStringLiteral("description"), FieldKind::Text},
                                     {QStringLiteral("txtLimite"), QStringLiteral("AuszeichnungMehrfach"), FieldKind::Whole,
                                      db::Value(qint64(3))},
                                 },
                                 QStringLiteral("treZahlung"), Wett};
    return def;
}

clsWettkampf::clsWettkampf()
    : clsRecordEditor(recordDef())
{
}

// The two fields are checked independently, so a form with both wrong collects two failures at
// once.
void clsWettkampf::Validate(Failures& failures)
{
    // The cast is unchecked and relies on createForm building a frmWettkampf.
    const frmWettkampf& f = static_cast<frmWettkampf&>(form());
    if (isBlankText(f.txtDescription->text()))
        failures.add(S("Descriptif pas saisi!"));
    // A limit beyond what the column holds is no correct number either.
    const std::optional<double> limit = longValue(f.txtLimite->text());
    // The empty result must be tested before the value is read. A value of 40000 gets this
    // message, 1 gets the next one, and 2 passes.
    if (!limit || *limit > kLargestLimit)
        failures.add(S("Limité veuillez entre un nombre correct!"));
    else if (CLng(*limit) < 2)
        failures.add(S("Limité veuillez entre un nombre >1!"));
}

std::unique_ptr<RecordDialog> clsWettkampf::createForm()
{
    return std::make_unique<frmWettkampf>(*this);
}

void clsWettkampf::refreshAfterWrite(bool isNew, qint64 id)
{
    // Without a payments tree there is no node to show, and the competition is not queried either.
    if (QTreeWidget* tree = payments::paymentTree())
        showSavedNode(tree, isNew, mainwindow::rows::competitions(*gConnection, id));
    MenuStateZahlung();
}

void clsWettkampf::refreshWithoutWrite()
{
    // Nothing was stored, so the tree keeps its nodes and only the menu state is set again.
    MenuStateZahlung();
}

// ---- frmWettkampf ------------------------------------------------------------------------------

const ControlTable& frmWettkampf::controlTable()
{
    const QString frame = QStringLiteral("Frame1");
    static const ControlTable table = {
        {frame, Ctl::Frame},
        {QStringLiteral("txtDescription"), Ctl::Text, QStringLiteral("Descriptif"), frame},
        {QStringLiteral("txtLimite"), Ctl::Text, S("Limité muliple distinctions"), frame},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmWettkampf::frmWettkampf(clsWettkampf& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmWettkampf"));
    setWindowTitle(QStringLiteral("Concours"));
    // These lookups use the names from controlTable, which the base constructor has already
    // received. Validate reads the text fields through these pointers.
    txtDescription = get<QLineEdit>(QStringLiteral("txtDescription"));
    txtLimite = get<QLineEdit>(QStringLiteral("txtLimite"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
}
