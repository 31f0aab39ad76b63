/*
 * Edits the profiles for compulsory results and assigns one of them to the selected item of
 * lstPflicht. The first part is a record editor: recordDef and the rules describe the row,
 * frmEditPflicht shows it, and refreshAfterWrite updates the node in trePflicht. The second part,
 * frmSetPflicht, is a plain dialog that wires its own buttons, offers the stored profiles and
 * writes the choice through assignPflichtProfile. Both parts use the profile id: as the key of the
 * edited row in one, as the data behind each list entry in the other.
 */
#include "records/clsProfilPflicht.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "forms/FormBuilder.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "services/ClassTableServices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::Rule;
using records::buildControls;
using records::showSavedNode;

namespace {

const QString kProfilPflichtTitle = QStringLiteral("Profil du résultat obligatoire");

} // namespace

const RecordDef& clsProfilPflicht::recordDef()
{
    static const RecordDef def{QStringLiteral("profilPflicht"), QStringLiteral("pflichtid"), kProfilPflichtTitle,
                                 QStringLiteral("description"), true,
                                 {
                                     {QStringLiteral("txtDescription"), QStringLiteral("description"), FieldKind::Text},
                                     {QStringLiteral("cboArt"), QStringLiteral("art"), FieldKind::Choice, db::Value(2)},
                                 }};
    return def;
}

const std::vector<Rule<clsProfilPflicht>>& clsProfilPflicht::rules()
{
    static const std::vector<Rule<clsProfilPflicht>> rules = {
        {QStringLiteral("Entrer le descriptif!"),
         [](const clsProfilPflicht& c) { return c.dlg().txtDescription->text().isEmpty(); }},
    };
    return rules;
}

void clsProfilPflicht::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    // The node is built from the saved row, read again by id, for a new profile as well as for a
    // changed one.
    showSavedNode(gfrmmirel->trePflicht, isNew, mainwindow::rows::compulsoryProfiles(*gConnection, id));
    MenuStatePflicht();
}

// ---- frmEditPflicht -----------------------------------------------------------------------------

const ControlTable& frmEditPflicht::controlTable()
{
    static const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Profil")},
        {QStringLiteral("txtDescription"), Ctl::Text, QStringLiteral("Descriptif du profil"), QStringLiteral("Frame1")},
        {QStringLiteral("cboArt"), Ctl::DropList, QStringLiteral("Type de calcul"), QStringLiteral("Frame1")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdExit"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmEditPflicht::frmEditPflicht(clsProfilPflicht& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmEditPflicht"));
    setWindowTitle(QStringLiteral("Profil des résultats obligatoires"));
    txtDescription = get<QLineEdit>(QStringLiteral("txtDescription"));
    cboArt = get<QComboBox>(QStringLiteral("cboArt"));
    cmdExit = get<QPushButton>(QStringLiteral("cmdExit"));
    cmdCancel = get<QPushButton>(QStringLiteral("cmdCancel"));
    // The calculation methods and their codes.
    cboArt->addItem(QStringLiteral("2003"), QVariant(qlonglong(1)));
    cboArt->addItem(QStringLiteral("2007"), QVariant(qlonglong(2)));
    cboArt->addItem(QStringLiteral("2008"), QVariant(qlonglong(3)));
    // Index 1 is "2007" with code 2.
    cboArt->setCurrentIndex(1);
}

void frmEditPflicht::Form_Load()
{
    RecordDialog::Form_Load();
    // The default profile is shown, never changed.
    const bool isDefault = !m_record.isNewRecord() && m_record.myRecordset()->key() == kDefaultPflichtProfil;
    // The state is set on each load and in both directions, so the controls are enabled again when
    // another profile is shown.
    txtDescription->setEnabled(!isDefault);
    cboArt->setEnabled(!isDefault);
}

// ---- frmSetPflicht ------------------------------------------------------------------------------

frmSetPflicht::frmSetPflicht(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetPflicht"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("Entrez Profil des résultats obligatoires"));
    static const ControlTable table = {
        {QStringLiteral("cboProfil"), Ctl::DropList, QStringLiteral("Profil")},
        {QStringLiteral("cmdCancel"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdSet"), Ctl::ExitButton, QStringLiteral("&Entrer")},
    };
    // This dialog is no RecordDialog, so it builds its controls from the table itself. The at()
    // calls throw for a name that is missing from the table, so names must agree in both places.
    const auto controls = buildControls(*this, table);
    cboProfil = qobject_cast<QComboBox*>(controls.at(QStringLiteral("cboProfil")));
    cmdSet = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdSet")));
    cmdCancel = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdCancel")));
    connect(cmdSet, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdSet_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdCancel_Click(); }));
    // Loading comes last because it uses cboProfil, which is null until the lines above have run.
    Form_Load();
}

void frmSetPflicht::Form_Load()
{
    cboProfil->clear();
    // Profiles with the same description are ordered by id, which keeps the list order stable. The
    // id travels as the entry's data and is what cmdSet_Click later writes.
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT pflichtid, description FROM profilPflicht ORDER BY description COLLATE VANTREL_SORT, pflichtid")))
        cboProfil->addItem(NullToText(r[1]), QVariant(qlonglong(r[0].toInt())));
    // Qt selects the first entry added to an empty list. Clearing that keeps a profile from
    // looking assigned when the item has none.
    cboProfil->setCurrentIndex(-1);
    QTreeWidgetItem* item = gfrmmirel ? mainwindow::selectedItem(gfrmmirel->lstPflicht) : nullptr;
    if (!item)
        return;
    // The tag of the selected list item is the linkID, so the query finds the profile assigned at
    // present.
    const db::Value current = gConnection->scalar(QStringLiteral("SELECT pflichtid FROM linkPflicht WHERE linkID = ?"),
                                                  {mainwindow::itemTag(item)});
    // findData gives -1 for an id that is not in the list, which leaves the box empty just as a
    // null result does.
    if (!current.isNull())
        cboProfil->setCurrentIndex(cboProfil->findData(QVariant(qlonglong(current.toInt()))));
}

void frmSetPflicht::cmdSet_Click()
{
    QTreeWidgetItem* item = gfrmmirel ? mainwindow::selectedItem(gfrmmirel->lstPflicht) : nullptr;
    // Without a selected item or a chosen profile nothing is written, and the dialog still closes
    // as accepted.
    if (item && cboProfil->currentIndex() >= 0) {
        try {
            // The list text changes only after the assignment has succeeded. A false result is
            // reported as a vanished entry, and the dialog then closes as well.
            if (assignPflichtProfile(*gConnection, mainwindow::itemTag(item), cboProfil->currentData().toLongLong()))
                item->setText(1, cboProfil->currentText());
            else
                ui::Ui().msgBox(kEntryGone, ui::Icon::Information);
        } catch (const db::DbError& e) {
            ui::Ui().msgBox(e.message(), ui::Icon::Information);
            // After a database error the dialog stays open with the choice intact, so the user can
            // try again or cancel.
            return;
        }
    }
    accept();
}

void frmSetPflicht::cmdCancel_Click()
{
    reject();
}
