#include "records/clsWertung.h"

#include "app/AppState.h"
#include "app/Numbers.h"
#include "app/Converters.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace records;

namespace {

const QString kTitle = QStringLiteral("Profil de valeur");

QString text(const frmWertung& f, int i)
{
    return f.txtField[i]->text();
}

// The texts of a profile's list item.
QStringList itemTexts(const db::Row& row)
{
    const db::Value edit = row[u"Edit"];
    return {NullToText(row[u"Description"]), NullToText(row[u"Scheibe"]), NullToText(row[u"Wertung"]),
            NullToText(row[u"figur"]), NullToText(edit),
            edit.isNull() ? QString() : QString::number(mainwindow::dayNumber(edit.toDateTime()))};
}

} // namespace

const RecordSpec& clsWertung::recordSpec()
{
    static const RecordSpec spec{
        QStringLiteral("wertung"), QStringLiteral("wertungID"), kTitle, QStringLiteral("Description"), true,
        {
            {QStringLiteral("txtField(0)"), QStringLiteral("Description"), FieldKind::Text},
            {QStringLiteral("txtField(1)"), QStringLiteral("Scheibe"), FieldKind::Text},
            {QStringLiteral("txtField(2)"), QStringLiteral("Wertung"), FieldKind::Number},
            {QStringLiteral("txtField(3)"), QStringLiteral("figur"), FieldKind::Number, db::Value(0)},
        },
        QStringLiteral("lstwertung")};
    return spec;
}

const std::vector<Rule<frmWertung>>& clsWertung::rules()
{
    static const std::vector<Rule<frmWertung>> rules = {
        {QStringLiteral("Veuillez ne pas entrer de descriptif!"), [](const frmWertung& f) { return isBlankText(text(f, 0)); }},
        {QStringLiteral("Veuillez ne pas entrer de type de cible!"), [](const frmWertung& f) { return isBlankText(text(f, 1)); }},
        // The value must fit its whole-number column.
        {QStringLiteral("Veuillez entrer un nombre de valeur max. correct!"),
         [](const frmWertung& f) { return !longValue(text(f, 2)); }},
        // The hit-figure threshold counts targets: a whole number from 0.
        {QStringLiteral("Veuillez entre un nombre correct de manequins touchés!"),
         [](const frmWertung& f) { return !countValue(text(f, 3)); }},
        {QStringLiteral("Manequins touchés doit être <= valeur!"),
         [](const frmWertung& f) {
             const auto value = longValue(text(f, 2));
             const auto figur = countValue(text(f, 3));
             return value && figur && *value < double(*figur);
         }},
    };
    return rules;
}

clsWertung::clsWertung()
    : clsRecordEditor(recordSpec())
{
}

void clsWertung::Validate(Failures& failures)
{
    check(rules(), static_cast<const frmWertung&>(form()), failures);
}

std::unique_ptr<RecordDialog> clsWertung::createForm()
{
    return std::make_unique<frmWertung>(*this);
}

void clsWertung::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    QTreeWidget* list = gfrmmirel->lstwertung;
    QTreeWidgetItem* item = isNew ? new QTreeWidgetItem(list) : mainwindow::findItemByTag(list, id);
    if (isNew) {
        mainwindow::setItemTag(item, id);
        mainwindow::setItemImage(item, mainwindow::ImageList::imgsmall, 21);
        selectItem(list, item);
    }
    if (item) {
        const QStringList texts = itemTexts(myRecordset()->row());
        for (int i = 0; i < texts.size(); ++i)
            item->setText(i, texts[i]);
    }
    MenuStateWertung();
}

// ---- frmWertung ---------------------------------------------------------------------------------

const ControlTable& frmWertung::controlTable()
{
    static const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Caractéristiques")},
        {QStringLiteral("txtField(0)"), Ctl::Text, QStringLiteral("Description du profil"), QStringLiteral("Frame1"), 40,
         QStringLiteral("Descrptif de la catégorie")},
        {QStringLiteral("txtField(1)"), Ctl::Text, QStringLiteral("Type de cible"), QStringLiteral("Frame1"), 30,
         QStringLiteral("ASur quel type de cible va-t-on tirer?")},
        {QStringLiteral("txtField(2)"), Ctl::Text, QStringLiteral("Valeur"), QStringLiteral("Frame1"), 0,
         QStringLiteral("Nombre de points max. de valeur")},
        {QStringLiteral("txtField(3)"), Ctl::Text, QStringLiteral("Manequins touchés >="), QStringLiteral("Frame1")},
        {QStringLiteral("cmdAnwenden"), Ctl::ExitButton, QStringLiteral("&Exit")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    return table;
}

frmWertung::frmWertung(clsWertung& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmWertung"));
    setWindowTitle(kTitle);
    for (int i = 0; i < 4; ++i)
        txtField[i] = get<QLineEdit>(QStringLiteral("txtField(%1)").arg(i));
    cmdAnwenden = get<QPushButton>(QStringLiteral("cmdAnwenden"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
}

void frmWertung::Form_Load()
{
    RecordDialog::Form_Load();
    if (m_record.isNewRecord())
        return;
    // Once results exist for a passage with this profile, only its description can change.
    const bool hasResults = gConnection
                                ->queryOne(QStringLiteral("SELECT subprogramme.wertungID FROM subprogramme INNER JOIN punkte "
                                                          "ON subprogramme.subID = punkte.subID "
                                                          "WHERE subprogramme.wertungID = ? LIMIT 1"),
                                           {m_record.myRecordset()->key()})
                                .has_value();
    for (int i = 1; i < 4; ++i)
        txtField[i]->setEnabled(!hasResults);
}
