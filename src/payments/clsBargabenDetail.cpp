/*
 * Edits one rank prize of a prize table: category, rank, amount and whether it also applies to the
 * following ranks. The shared record editor handles the plain fields, and the overrides here add
 * the category, whose position in the drop-down list is the stored number. The owning table is not
 * a field of the dialog; it comes from the tree selection through contextId, so the selection must
 * still point to that table or one of its entries when the record is checked and written.
 */
#include "payments/clsBargabenDetail.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "payments/PaymentTree.h"

#include <QCheckBox>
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
using records::clsRecordEditor;
using records::showSavedNode;
using mainwindow::keys::Barg;
using mainwindow::keys::SBar;

namespace {

const QString kBargabenDetailTitle = QStringLiteral("Paiement");

// Casts constness away because form() is called on a non-const record. The downcast holds because
// createForm makes a frmSubBargaben.
frmSubBargaben& bargabenDialog(const clsBargabenDetail& r)
{
    return static_cast<frmSubBargaben&>(const_cast<clsBargabenDetail&>(r).form());
}

} // namespace

const RecordDef& clsBargabenDetail::recordDef()
{
    // The category stands apart from the three ordinary fields, and the five field overrides below
    // handle it by list position.
    static const RecordDef def{QStringLiteral("subbargaben"), QStringLiteral("subbargabenID"), kBargabenDetailTitle,
                                 QStringLiteral("rang"), false,
                                 {
                                     {QStringLiteral("txtRang"), QStringLiteral("rang"), FieldKind::Number},
                                     {QStringLiteral("txtpreisgeld"), QStringLiteral("preisgeld"), FieldKind::Amount},
                                     {QStringLiteral("chkWeitere"), QStringLiteral("apply"), FieldKind::Tick},
                                 },
                                 QStringLiteral("treZahlung"), SBar,
                                 // Its entry's place in the list is the category.
                                 {{QStringLiteral("cboKategorie"), QStringLiteral("kategorieID"), FieldKind::Whole}}};
    return def;
}

clsBargabenDetail::clsBargabenDetail()
    : clsRecordEditor(recordDef())
{
}

// The category is the list position, read, written and compared as such.
void clsBargabenDetail::ClearFields()
{
    clsRecordEditor::ClearFields();
    // Position 0 is "(Pas défini)", the state that IsBlank counts as empty.
    bargabenDialog(*this).cboKategorie->setCurrentIndex(0);
}

void clsBargabenDetail::ReadFields()
{
    clsRecordEditor::ReadFields();
    // A stored 2 selects position 2, which is "Catégorie 2", because the undefined entry takes
    // position 0.
    bargabenDialog(*this).cboKategorie->setCurrentIndex(int(column(QStringLiteral("kategorieID")).toInt()));
}

void clsBargabenDetail::CompareFields()
{
    clsRecordEditor::CompareFields();
    // Can only raise the flag, so a change that the base class found in another field is kept.
    if (bargabenDialog(*this).cboKategorie->currentIndex() != column(QStringLiteral("kategorieID")).toInt())
        m_isChanged = true;
}

void clsBargabenDetail::IsBlank()
{
    clsRecordEditor::IsBlank();
    // A chosen category alone is enough to make the record count as filled in.
    if (bargabenDialog(*this).cboKategorie->currentIndex() != 0)
        m_isBlank = false;
}

void clsBargabenDetail::WriteFields()
{
    clsRecordEditor::WriteFields();
    db::Recordset* rs = myRecordset();
    // Set on every write. For a new entry this creates the link to its table; for an existing one
    // the selected entry node leads to the same parent.
    rs->setField(u"bargabenID", db::Value(payments::contextId(Barg)));
    rs->setField(u"kategorieID", db::Value(bargabenDialog(*this).cboKategorie->currentIndex()));
}

void clsBargabenDetail::Validate(Failures& failures)
{
    const frmSubBargaben& f = bargabenDialog(*this);
    const qint64 table = payments::contextId(Barg);
    const int category = f.cboKategorie->currentIndex();
    // Keeps the record from clashing with itself in the two queries below. A new record has no key
    // yet, and -1 excludes no row as long as keys are not negative.
    const qint64 ownId = isNewRecord() ? -1 : myRecordset()->key();
    // One entry per table and category may carry the tick for the following ranks.
    if (f.chkWeitere->isChecked()
        && gConnection
               ->queryOne(QStringLiteral("SELECT subbargabenID FROM subbargaben WHERE bargabenID = ? AND kategorieID = ? "
                                         "AND apply <> 0 AND subbargabenID <> ?"),
                          {table, category, ownId})
               .has_value())
        failures.add(S("Ne peut appliquer à d'autres grades aussi, exister qu'une fois!"));
    // The rank reaches the query as a number, never as typed text.
    if (const auto rank = numberOrNone(f.txtRang->text())) {
        // Ranks are unique within a table and category, so rank 1 may stand once under category 1
        // and once under category 2.
        if (gConnection
                ->queryOne(QStringLiteral("SELECT subbargabenID FROM subbargaben WHERE bargabenID = ? AND kategorieID = ? "
                                          "AND rang = ? AND subbargabenID <> ?"),
                           {table, category, *rank, ownId})
                .has_value())
            failures.add(S("Rang déjà disponible!"));
    } else {
        failures.add(S("Le rang doit être numérique!"));
    }
    // Form_Load enables the box for tables by category alone; in other tables position 0 is
    // accepted.
    if (f.cboKategorie->isEnabled() && category < 1)
        failures.add(S("Catégorie pas saisie!"));
    // The number test comes first, so one text gives one message: "abc" is not numeric, "-5" is
    // negative.
    if (!numberOrNone(f.txtpreisgeld->text()))
        failures.add(S("Le prix en numéraires doit être numérique!"));
    else if (isNegativeAmount(f.txtpreisgeld->text()))
        failures.add(S("Le prix en numéraires ne doit pas être négatif!"));
}

std::unique_ptr<RecordDialog> clsBargabenDetail::createForm()
{
    return std::make_unique<frmSubBargaben>(*this);
}

QString clsBargabenDetail::recordCaption() const
{
    // Shows the rank held in the record rather than the text being typed; a rank of 3 gives
    // "Paiement - [3]".
    return kBargabenDetailTitle + QStringLiteral(" - [") + NullToText(column(QStringLiteral("rang"))) + QLatin1Char(']');
}

void clsBargabenDetail::refreshAfterWrite(bool isNew, qint64 id)
{
    if (QTreeWidget* tree = payments::paymentTree())
        showSavedNode(tree, isNew, mainwindow::rows::rankPrizes(*gConnection, id));
    // Runs with or without a tree, after the node has been updated.
    MenuStateZahlung();
}

void clsBargabenDetail::refreshWithoutWrite()
{
    MenuStateZahlung();
}

// ---- frmSubBargaben ----------------------------------------------------------------------------

const ControlTable& frmSubBargaben::controlTable()
{
    // The order of the categories is part of the stored data: moving or inserting an entry would
    // give existing kategorieID values another meaning.
    static const ControlTable table = {
        {QStringLiteral("cboKategorie"), Ctl::DropList, S("Catégorie de section"), {}, 0, {},
         {S("(Pas défini)"), S("Catégorie 1"), S("Catégorie 2"), S("Catégorie 3"), S("Catégorie 4")}},
        {QStringLiteral("txtRang"), Ctl::Text, QStringLiteral("Rang")},
        {QStringLiteral("txtpreisgeld"), Ctl::Text, QStringLiteral("Prix en argent")},
        {QStringLiteral("chkWeitere"), Ctl::Check, S("Considérer aussi les rangs suivants")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    return table;
}

frmSubBargaben::frmSubBargaben(clsBargabenDetail& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmSubBargaben"));
    setWindowTitle(S("Détail des prix en numéraires"));
    cboKategorie = get<QComboBox>(QStringLiteral("cboKategorie"));
    txtRang = get<QLineEdit>(QStringLiteral("txtRang"));
    txtpreisgeld = get<QLineEdit>(QStringLiteral("txtpreisgeld"));
    chkWeitere = get<QCheckBox>(QStringLiteral("chkWeitere"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
}

void frmSubBargaben::Form_Load()
{
    const qint64 table = payments::contextId(Barg);
    // The mode belongs to the prize table, so it is read from bargaben and not from the entry.
    const bool byCategory = gConnection->scalar(QStringLiteral("SELECT katweise FROM bargaben WHERE bargabenID = ?"),
                                                {table})
                                .toBool();
    // Without categories the box goes to the undefined position before it is locked.
    if (!byCategory)
        cboKategorie->setCurrentIndex(0);
    // Validate reads this enabled state to decide whether a category is required.
    cboKategorie->setEnabled(byCategory);
    RecordDialog::Form_Load();
}
