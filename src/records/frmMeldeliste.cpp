/*
 * Shows the registration counts of one exercise and lets a double click open a second dialog that
 * changes a single count. frmMeldeliste fills its tree on construction and tags each item with its
 * meldeID. frmMeldungen gets the selected item by pointer, stores the new count under that tag and
 * then writes it into the item's text, so the list is right without a reload. The item must
 * outlive the inner dialog; this holds because the dialog runs modally within
 * lstMeldungen_DblClick.
 */
#include "records/frmMeldeliste.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "forms/FormBuilder.h"
#include "forms/RecordEditor.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/ListHandling.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "platform/ui/UiServices.h"
#include "records/clsProfilPflicht.h"
#include "services/SectionServices.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmMeldeliste::frmMeldeliste(qint64 uebungID, const QString& exercise, QWidget* parent)
    : QDialog(parent)
    , m_uebungID(uebungID)
    , m_exercise(exercise)
{
    setObjectName(QStringLiteral("frmMeldeliste"));
    records::fixedDialog(*this);
    setWindowTitle(QStringLiteral("Inscriptions"));
    auto* layout = new QVBoxLayout(this);
    lstMeldungen = new QTreeWidget(this);
    lstMeldungen->setObjectName(QStringLiteral("lstMeldungen"));
    lstMeldungen->setRootIsDecorated(false);
    lstMeldungen->setHeaderLabels({QStringLiteral("Sektion"), QStringLiteral("Gemeldete Schützen")});
    lstMeldungen->header()->setSectionsClickable(true);
    lstMeldungen->setMinimumWidth(420);
    layout->addWidget(lstMeldungen);
    cmdExit = new QPushButton(QStringLiteral("&Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(lstMeldungen->header(), &QHeaderView::sectionClicked, this, [this](int c) { lstMeldungen_ColumnClick(c); });
    connect(lstMeldungen, &QTreeWidget::itemDoubleClicked, this, mainwindow::guarded([this] { lstMeldungen_DblClick(); }));
    // Comes last because it needs lstMeldungen. Form_Load has no try of its own, so an exception
    // from its query leaves the constructor and has to be caught by whoever creates the dialog.
    Form_Load();
}

// Clears the tree before filling it, so a second call does not double the rows. The items are
// collected first and added in one call.
void frmMeldeliste::Form_Load()
{
    setWindowTitle(QStringLiteral("Inscriptions [") + m_exercise + QStringLiteral("]"));
    lstMeldungen->clear();
    const QIcon icon = mainwindow::listImage(mainwindow::ImageList::imgsmall, 21);
    QList<QTreeWidgetItem*> items;
    // Gives one row per entry in meldungen: a section without an entry for this exercise is
    // missing, and one with two entries appears twice, with meldeID settling their order. The
    // connection must know the collation, or the statement fails.
    for (const db::Row& r : gConnection->query(
             QStringLiteral("SELECT meldungen.meldeID, sektion.description, meldungen.anzahl FROM sektion INNER JOIN meldungen "
                            "ON sektion.sektionID = meldungen.sektionID WHERE meldungen.uebungID = ? "
                            "ORDER BY sektion.description COLLATE VANTREL_SORT, meldungen.meldeID"),
             {m_uebungID})) {
        auto* item = new QTreeWidgetItem(QStringList{NullToText(r[1]), NullToText(r[2])});
        item->setIcon(0, icon);
        // The tag is the id of the registration entry, not of the section; setRegistrationCount is
        // later called with it.
        mainwindow::setItemTag(item, r[0].toInt());
        items.append(item);
    }
    lstMeldungen->addTopLevelItems(items);
    // An exercise without registrations leaves items empty, and first() must not be called on an
    // empty list.
    if (!items.isEmpty())
        lstMeldungen->setCurrentItem(items.first());
}

void frmMeldeliste::lstMeldungen_ColumnClick(int column)
{
    // By the column's texts: counts compare as texts, "10" before "9".
    mainwindow::sortListBy(lstMeldungen, column);
}

void frmMeldeliste::lstMeldungen_DblClick()
{
    // The item passed by the double-click signal is dropped; the selection decides which entry is
    // edited.
    QTreeWidgetItem* item = mainwindow::selectedItem(lstMeldungen);
    if (lstMeldungen->topLevelItemCount() == 0 || !item)
        return;
    frmMeldungen dialog(item, this);
    records::execModal(dialog);
}

// ---- frmMeldungen -------------------------------------------------------------------------------

frmMeldungen::frmMeldungen(QTreeWidgetItem* item, QWidget* parent)
    : QDialog(parent)
    , m_item(item)
{
    setObjectName(QStringLiteral("frmMeldungen"));
    records::fixedDialog(*this);
    // Built once and shared by later dialogs. The names are the keys of the lookups below, and
    // qobject_cast gives null for another widget class, so a changed name or kind must be followed
    // there.
    static const records::ControlTable table = {
        {QStringLiteral("txtMeldung"), records::Ctl::Text, QStringLiteral("Nombre d'inscriptions")},
        {QStringLiteral("cmdSetzen"), records::Ctl::ExitButton, QStringLiteral("&Entrer")},
        {QStringLiteral("cmdCancel"), records::Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    const auto controls = records::buildControls(*this, table);
    txtMeldung = qobject_cast<QLineEdit*>(controls.at(QStringLiteral("txtMeldung")));
    cmdSetzen = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdSetzen")));
    cmdCancel = qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdCancel")));
    connect(cmdSetzen, &QPushButton::clicked, this, mainwindow::guarded([this] { cmdSetzen_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    setWindowTitle(QStringLiteral("Inscriptions [") + item->text(0) + QStringLiteral("]"));
    // Starts from the count in the list, so confirming without typing stores the same count again.
    txtMeldung->setText(item->text(1));
}

// Parses, stores and then updates the list item, in this order: the list shows a new count only
// after the database call has succeeded. Every failure returns before accept() and keeps the
// dialog open for another try.
void frmMeldungen::cmdSetzen_Click()
{
    const RegistrationCount typed = parseRegistrationCount(txtMeldung->text());
    // Tests whether a count is present, not whether it is 0; without this test the dereference
    // below would have no value to read.
    if (!typed.count) {
        ui::Ui().msgBox(typed.message + QStringLiteral("\r\n"), ui::Icon::Information);
        txtMeldung->setFocus();
        return;
    }
    try {
        // A false result is told as a missing entry. The list item keeps its old text, since
        // nothing is reloaded here.
        if (!setRegistrationCount(*gConnection, mainwindow::itemTag(m_item), *typed.count)) {
            ui::Ui().msgBox(kEntryGone, ui::Icon::Information);
            return;
        }
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Information);
        return;
    }
    // Written from the parsed number, not from the typed text, so the column shows plain digits.
    m_item->setText(1, QString::number(*typed.count));
    accept();
}
