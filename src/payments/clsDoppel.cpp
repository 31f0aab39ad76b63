/*
 * Checks and stores the price of one age category under one stake type, and keeps the payments
 * tree in step with it. The dialog fills its category list from altersstufen, Validate compares
 * the choice with the rows of doppelgeld, and after a write the matching tree node is added or
 * renamed. The stake type has no control in the dialog: a new record takes it from the tree
 * through contextId(Eins), a stored one from its own doppelid column. Control names are matched as
 * strings, so recordDef(), controlTable() and the dialog's constructor have to agree on them.
 */
#include "payments/clsDoppel.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "payments/PaymentTree.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::Failures;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::addSelectedNode;
using records::clsRecordEditor;
using mainwindow::keys::Dopp;
using mainwindow::keys::Eins;

namespace {

const QString kDoppelTitle = QStringLiteral("Doppel");

} // namespace

const RecordDef& clsDoppel::recordDef()
{
    static const RecordDef def{QStringLiteral("doppelgeld"), QStringLiteral("geldid"), kDoppelTitle, QString(), false,
                                 {
                                     {QStringLiteral("cboAlter"), QStringLiteral("alterid"), FieldKind::Choice},
                                     {QStringLiteral("txtPreis"), QStringLiteral("betrag"), FieldKind::Amount},
                                 },
                                 QStringLiteral("treZahlung"), Dopp};
    return def;
}

clsDoppel::clsDoppel()
    : clsRecordEditor(recordDef())
{
}

void clsDoppel::WriteFields()
{
    // The base class writes the fields listed in recordDef(); doppelid is not among them and has
    // to be set by hand.
    clsRecordEditor::WriteFields();
    // A new amount belongs to the stake type it was created under, and stays with it.
    if (isNewRecord())
        myRecordset()->setField(u"doppelid", db::Value(payments::contextId(Eins)));
}

void clsDoppel::Validate(Failures& failures)
{
    const frmDoppel& f = static_cast<frmDoppel&>(form());
    if (!IsNumeric(f.txtPreis->text()))
        failures.add(S("L'argent doit être numérique!"));
    else if (isNegativeAmount(f.txtPreis->text()))
        failures.add(S("L'argent ne doit pas être négatif!"));
    // Without a category there is no id to look up, so the duplicate check is left out. A bad
    // amount does not stop it, and both messages can appear together.
    if (f.cboAlter->currentIndex() < 0) {
        failures.add(S("Catégorie d'âges pas non pondéré!"));
        return;
    }
    const qint64 doppelID = isNewRecord() ? payments::contextId(Eins) : column(QStringLiteral("doppelid")).toInt();
    const qint64 ownId = isNewRecord() ? -1 : myRecordset()->key();
    // One stake type holds an age category once. If row 17 already joins stake type 4 with
    // category 2, a new record with the same pair finds it, because 17 differs from -1; editing
    // row 17 itself excludes that row and passes.
    if (gConnection
            ->queryOne(QStringLiteral("SELECT geldid FROM doppelgeld WHERE doppelid = ? AND alterid = ? AND geldid <> ?"),
                       {doppelID, f.cboAlter->currentData().toLongLong(), ownId})
            .has_value())
        failures.add(S("Cette catégorie d'âges existe déjà!"));
}

std::unique_ptr<RecordDialog> clsDoppel::createForm()
{
    // The casts of form() to frmDoppel in this class rely on this being the type created here.
    return std::make_unique<frmDoppel>(*this);
}

QString clsDoppel::defaultCaption() const
{
    return kDoppelTitle + QStringLiteral(" - [Default]");
}

QString clsDoppel::recordCaption() const
{
    // The caption follows the category now chosen in the dialog, not the stored id. form() is not
    // const, hence the const_cast.
    return kDoppelTitle + QStringLiteral(" - [") + static_cast<frmDoppel&>(const_cast<clsDoppel*>(this)->form()).cboAlter->currentText()
           + QLatin1Char(']');
}

void clsDoppel::refreshAfterWrite(bool isNew, qint64 id)
{
    if (QTreeWidget* tree = payments::paymentTree()) {
        const frmDoppel& f = static_cast<frmDoppel&>(form());
        const QString text = f.cboAlter->currentText() + QLatin1Char(' ') + payments::typedAmountText(f.txtPreis->text());
        if (isNew) {
            // The parent is looked up by the stake type stored in the record, so the node lands
            // under its own stake type whatever is selected in the tree by then.
            const qint64 doppelID = myRecordset()->field(u"doppelid").toInt();
            if (QTreeWidgetItem* parent = mainwindow::findNode(tree, mainwindow::nodeKey(Eins, doppelID)))
                addSelectedNode(tree, parent, Dopp, id, text, 3);
        } else if (QTreeWidgetItem* node = mainwindow::findNode(tree, mainwindow::nodeKey(Dopp, id))) {
            node->setText(0, text);
        }
    }
    MenuStateZahlung();
}

void clsDoppel::refreshWithoutWrite()
{
    MenuStateZahlung();
}

// ---- frmDoppel ---------------------------------------------------------------------------------

const ControlTable& frmDoppel::controlTable()
{
    const QString frame = QStringLiteral("Frame1");
    static const ControlTable table = {
        {frame, Ctl::Frame, QStringLiteral("Argent")},
        {QStringLiteral("cboAlter"), Ctl::DropList, S("Catégorie d'âges"), frame},
        {QStringLiteral("txtPreis"), Ctl::Text, QStringLiteral("Engagement"), frame},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    return table;
}

frmDoppel::frmDoppel(clsDoppel& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmDoppel"));
    setWindowTitle(S("L'argent ajouter"));
    cboAlter = get<QComboBox>(QStringLiteral("cboAlter"));
    txtPreis = get<QLineEdit>(QStringLiteral("txtPreis"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
}

void frmDoppel::Form_Load()
{
    cboAlter->clear();
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT alterID, description FROM altersstufen ORDER BY description COLLATE VANTREL_SORT")))
        cboAlter->addItem(r.value(u"description").toString(), QVariant(qlonglong(r.value(u"alterID").toInt())));
    // Qt selects the first entry added to an empty list. Clearing that choice makes a forgotten
    // category show up in Validate instead of being saved as the first one.
    cboAlter->setCurrentIndex(-1);
    RecordDialog::Form_Load();
}
