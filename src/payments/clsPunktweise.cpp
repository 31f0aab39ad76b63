/*
 * Edits the amount paid for a range of points and guards against overlapping ranges in one prize
 * table. The prize table selected in the tree decides how the dialog works: Form_Load reads its
 * flags and offers weapons or age categories, or locks everything but the amount for a special
 * card. On exit a locked entry gets fixed values, so that it can pass the same Validate as the
 * others. WriteFields then ties the row to the prize table, and refreshAfterWrite puts it into the
 * tree below that table.
 */
#include "payments/clsPunktweise.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "payments/PaymentTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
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
using records::longValue;
using mainwindow::keys::Barg;
using mainwindow::keys::SPun;

namespace {

const QString kPunktweiseTitle = QStringLiteral("Paiement");
// The name is shared by recordDef(), controlTable() and the dialog's constructor, which must use
// the identical string; the member holding the control is spelled chkmaennlich.
const QString kMale = QString::fromUtf8("chkmännlich");

frmPunktweise& punktweiseDialog(const clsPunktweise& r)
{
    return static_cast<frmPunktweise&>(const_cast<clsPunktweise&>(r).form());
}

// The query must give the id in its first column and the text in its second, as both are read by
// position. The list ends with no choice, since Qt would otherwise keep the first entry selected.
void fillPunktweise(db::Connection& conn, QComboBox* list, const QString& sql)
{
    list->clear();
    for (const db::Row& r : conn.query(sql))
        list->addItem(NullToText(r.at(1)), QVariant(qlonglong(r.at(0).toInt())));
    list->setCurrentIndex(-1);
}

} // namespace

// gewehrID holds a weapon id or, in a table by age category, an alterID from altersstufen. Its
// meaning follows from the flags of the prize table, so code reading the column has to look at
// those first.
const RecordDef& clsPunktweise::recordDef()
{
    static const RecordDef def{QStringLiteral("subpunktweise"), QStringLiteral("punktwID"), kPunktweiseTitle,
                                 QStringLiteral("punkte"), false,
                                 {
                                     {QStringLiteral("txtPunkte"), QStringLiteral("punkte"), FieldKind::Number},
                                     {QStringLiteral("txtbis"), QStringLiteral("bis"), FieldKind::Number},
                                     {QStringLiteral("cboWaffe"), QStringLiteral("gewehrID"), FieldKind::Choice},
                                     {QStringLiteral("txtPreis"), QStringLiteral("preis"), FieldKind::Amount},
                                     {kMale, QStringLiteral("mann"), FieldKind::Tick},
                                     {QStringLiteral("chkweiblich"), QStringLiteral("frau"), FieldKind::Tick},
                                 },
                                 QStringLiteral("treZahlung"), SPun};
    return def;
}

clsPunktweise::clsPunktweise()
    : clsRecordEditor(recordDef())
{
}

void clsPunktweise::WriteFields()
{
    clsRecordEditor::WriteFields();
    // The prize table is no field of the dialog. It is set at every write, for changed records as
    // well as new ones, from the table that is current in the tree.
    myRecordset()->setField(u"bargabenID", db::Value(payments::contextId(Barg)));
}

void clsPunktweise::Validate(Failures& failures)
{
    const frmPunktweise& f = punktweiseDialog(*this);
    // Points reach the rules and the query as numbers that fit a whole-number column.
    const std::optional<double> from = longValue(f.txtPunkte->text());
    const std::optional<double> to = longValue(f.txtbis->text());
    const bool chosen = f.cboWaffe->currentIndex() >= 0;
    const bool amount = numberOrNone(f.txtPreis->text()).has_value();
    if (!from)
        failures.add(S("Points obtenus de doit être numérique!"));
    if (!to)
        failures.add(S("Points obtenus à doit être numérique!"));
    // The label names what is missing: Form_Load changes its text to the age category where the
    // list holds those.
    if (!chosen)
        failures.add(S("Sélectionner ") + f.Label2->text());
    if (!amount)
        failures.add(S("Le paiement doit être numérique!"));
    else if (isNegativeAmount(f.txtPreis->text()))
        failures.add(S("Le paiement ne doit pas être négatif!"));
    // The rules below need both bounds, the choice and an amount, so they wait until the single
    // fields are in order. Until then the user sees the messages of all wrong fields together.
    if (!from || !to || !chosen || !amount)
        return;
    // Equal bounds are allowed: a range may cover a single value, and the 0 to 0 of a special card
    // depends on it.
    if (CLng(*from) > CLng(*to)) {
        failures.add(S("Points atteints à ne doit pas être plus petit que points atteints de!"));
        return;
    }
    const qint64 table = payments::contextId(Barg);
    const bool byAgeCategory =
        gConnection->scalar(QStringLiteral("SELECT akatid FROM bargaben WHERE bargabenID = ?"), {table}).toBool();
    // In a table by age category ranges may overlap. An entry there also carries the two sex
    // ticks, which the query below does not compare.
    if (byAgeCategory)
        return;
    // Every stored range of the same weapon that shares a value with the typed one, bounds included.
    const qint64 ownId = isNewRecord() ? -1 : myRecordset()->key();
    // The three conditions find a stored range inside the typed one, one containing the upper
    // bound and one containing the lower. With 90 to 95 stored, typing 80 to 100 meets the first,
    // 92 to 93 the second and 95 to 100 the third, while 96 to 100 meets none and passes. The
    // order of the bound values must follow the question marks: from, to, to, to, from, from.
    if (gConnection
            ->queryOne(QStringLiteral("SELECT punktwID FROM subpunktweise WHERE bargabenID = ? AND gewehrID = ? "
                                      "AND punktwID <> ? AND ((punkte >= ? AND bis <= ?) OR (punkte <= ? AND bis >= ?) "
                                      "OR (punkte <= ? AND bis >= ?))"),
                       {table, f.cboWaffe->currentData().toLongLong(), ownId, *from, *to, *to, *to, *from, *from})
            .has_value())
        failures.add(S("Intersection: paiement avec cette arme et ces points déjà disponible!"));
}

std::unique_ptr<RecordDialog> clsPunktweise::createForm()
{
    return std::make_unique<frmPunktweise>(*this);
}

QString clsPunktweise::recordCaption() const
{
    // The caption shows the lower bound held by the record, for example "Paiement - [90]", not the
    // text being typed.
    return kPunktweiseTitle + QStringLiteral(" - [") + NullToText(column(QStringLiteral("punkte"))) + QLatin1Char(']');
}

void clsPunktweise::refreshAfterWrite(bool isNew, qint64 id)
{
    if (QTreeWidget* tree = payments::paymentTree()) {
        const frmPunktweise& f = punktweiseDialog(*this);
        // The amount and the parent table are taken from the written row, the range and the weapon
        // from the dialog. A range of 90 to 95 gives a node beginning "Points 90-95 - ".
        const db::Row row = myRecordset()->row();
        const QString text = QStringLiteral("Points ") + f.txtPunkte->text() + QLatin1Char('-') + f.txtbis->text()
                             + QStringLiteral(" - ") + f.cboWaffe->currentText() + QStringLiteral(" - ")
                             + payments::amountText(row.value(u"preis"));
        if (isNew) {
            if (QTreeWidgetItem* parent = mainwindow::findNode(tree, mainwindow::nodeKey(Barg, row.value(u"bargabenID").toInt())))
                addSelectedNode(tree, parent, SPun, id, text, 3);
        } else if (QTreeWidgetItem* node = mainwindow::findNode(tree, mainwindow::nodeKey(SPun, id))) {
            node->setText(0, text);
        }
    }
    MenuStateZahlung();
}

void clsPunktweise::refreshWithoutWrite()
{
    MenuStateZahlung();
}

// ---- frmPunktweise -----------------------------------------------------------------------------

const ControlTable& frmPunktweise::controlTable()
{
    const QString frame = QStringLiteral("Frame1");
    static const ControlTable table = {
        {frame, Ctl::Frame, QStringLiteral("Distribution")},
        {QStringLiteral("txtPunkte"), Ctl::Text, QStringLiteral("Point atteints de"), frame},
        {QStringLiteral("txtbis"), Ctl::Text, S("Points atteints à"), frame},
        {QStringLiteral("Label2"), Ctl::Label, QStringLiteral("Arme"), frame},
        {QStringLiteral("cboWaffe"), Ctl::DropList, {}, frame, 0, {}, {}, true},
        {QStringLiteral("txtPreis"), Ctl::Text, QStringLiteral("Paiement"), frame},
        {kMale, Ctl::Check, QStringLiteral("Masculin"), frame},
        {QStringLiteral("chkweiblich"), Ctl::Check, S("Féminin"), frame},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    return table;
}

frmPunktweise::frmPunktweise(clsPunktweise& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmPunktweise"));
    setWindowTitle(kPunktweiseTitle);
    txtPunkte = get<QLineEdit>(QStringLiteral("txtPunkte"));
    txtbis = get<QLineEdit>(QStringLiteral("txtbis"));
    Label2 = get<QLabel>(QStringLiteral("Label2"));
    cboWaffe = get<QComboBox>(QStringLiteral("cboWaffe"));
    txtPreis = get<QLineEdit>(QStringLiteral("txtPreis"));
    chkmaennlich = get<QCheckBox>(kMale);
    chkweiblich = get<QCheckBox>(QStringLiteral("chkweiblich"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
}

void frmPunktweise::Form_Load()
{
    const auto table = gConnection->queryOne(
        QStringLiteral("SELECT punktweise, akatid, akarte FROM bargaben WHERE bargabenID = ?"), {payments::contextId(Barg)});
    // A prize table deleted in the meantime, or one with none of the three flags, stays at None:
    // the list is not filled, and Validate then asks for a choice.
    m_mode = Mode::None;
    if (table) {
        // Several flags can be set at once, so the order decides: special card before age category
        // before points. A table with punktweise and akatid both set is therefore handled by age
        // category.
        if (table->at(2).toBool())
            m_mode = Mode::SpecialCard;
        else if (table->at(1).toBool())
            m_mode = Mode::AgeCategory;
        else if (table->at(0).toBool())
            m_mode = Mode::Weapon;
    }
    const QString weapons = QStringLiteral("SELECT gewehrID, description FROM gewehr ORDER BY description COLLATE VANTREL_SORT");
    switch (m_mode) {
    case Mode::Weapon:
    case Mode::SpecialCard:
        fillPunktweise(*gConnection, cboWaffe, weapons);
        // The sex ticks belong to age categories and are locked for weapons. A special card goes
        // through here too and also loses its range and weapon fields, leaving the amount.
        chkmaennlich->setEnabled(false);
        chkweiblich->setEnabled(false);
        if (m_mode == Mode::SpecialCard)
            for (QWidget* w : {static_cast<QWidget*>(txtPunkte), static_cast<QWidget*>(txtbis), static_cast<QWidget*>(cboWaffe)})
                w->setEnabled(false);
        break;
    case Mode::AgeCategory:
        fillPunktweise(*gConnection, cboWaffe, QStringLiteral("SELECT alterID, description FROM altersstufen ORDER BY alterID"));
        Label2->setText(S("Catégorie d'âge"));
        break;
    case Mode::None:
        break;
    }
    // The base class loads after the list is filled and the fields are locked, so a stored choice
    // can find its entry.
    RecordDialog::Form_Load();
}

void frmPunktweise::cmdExit_Click()
{
    // A special card is recognised by its three locked fields. They cannot be filled by the user,
    // yet Validate demands a range and a choice, so both are supplied before the base class goes
    // on. With no weapon in the list nothing is chosen and Validate reports it.
    if (!txtPunkte->isEnabled() && !txtbis->isEnabled() && !cboWaffe->isEnabled()) {
        txtPunkte->setText(QStringLiteral("0"));
        txtbis->setText(QStringLiteral("0"));
        if (cboWaffe->count() > 0)
            cboWaffe->setCurrentIndex(0);
    }
    RecordDialog::cmdExit_Click();
}
