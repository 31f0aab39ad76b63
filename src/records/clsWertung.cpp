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
#include "platform/ui/UiServices.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace records;

namespace {

const QString kTitle = QStringLiteral("Profil de valeur");

using V = const WertungValues&;

} // namespace

const RecordDef& clsWertung::recordDef()
{
    static const RecordDef def{
        QStringLiteral("wertung"), QStringLiteral("wertungID"), kTitle, QStringLiteral("Description"), true,
        {
            {QStringLiteral("txtField(0)"), QStringLiteral("Description"), FieldKind::Text},
            {QStringLiteral("txtField(1)"), QStringLiteral("Scheibe"), FieldKind::Text},
            {QStringLiteral("txtField(2)"), QStringLiteral("Wertung"), FieldKind::Number},
            {QStringLiteral("txtField(3)"), QStringLiteral("figur"), FieldKind::Number, db::Value(0)},
        },
        QStringLiteral("lstwertung")};
    return def;
}

const std::vector<Rule<WertungValues>>& clsWertung::rules()
{
    static const std::vector<Rule<WertungValues>> rules = {
        {QStringLiteral("Veuillez ne pas entrer de descriptif!"), [](V v) { return isBlankText(v.description); }},
        {QStringLiteral("Veuillez ne pas entrer de type de cible!"), [](V v) { return isBlankText(v.scheibe); }},
        // The value must fit its whole-number column.
        {QStringLiteral("Veuillez entrer un nombre de valeur max. correct!"), [](V v) { return !longValue(v.wertung); }},
        // The hit-figure threshold counts targets: a whole number from 0.
        {QStringLiteral("Veuillez entre un nombre correct de manequins touchés!"), [](V v) { return !countValue(v.figur); }},
        {QStringLiteral("Manequins touchés doit être <= valeur!"),
         [](V v) {
             const auto value = longValue(v.wertung);
             const auto figur = countValue(v.figur);
             return value && figur && *value < double(*figur);
         }},
    };
    return rules;
}

namespace {

qint64 insertWertung(V v)
{
    gConnection->execute(
        QStringLiteral("INSERT INTO wertung (Description, Scheibe, Wertung, figur, Edit) VALUES (?, ?, ?, ?, ?)"),
        {v.description, v.scheibe, numberValue(v.wertung), numberValue(v.figur), db::Value(ui::Ui().now())});
    return gConnection->lastInsertId();
}

// The main window after a profile was saved: its list item (a new one added and selected).
void wertungSaved(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    showSavedListItem(gfrmmirel->lstwertung, isNew, mainwindow::rows::scoringProfiles(*gConnection, id), 21);
    MenuStateWertung();
}

} // namespace

qint64 saveWertung(const WertungValues& values)
{
    return saveWithoutDialog([&](Failures& f) { check(clsWertung::rules(), values, f); },
                             [&] { return insertWertung(values); }, [](qint64 id) { wertungSaved(true, id); });
}

clsWertung::clsWertung()
    : clsRecordEditor(recordDef())
{
}

void clsWertung::Validate(Failures& failures)
{
    check(rules(), static_cast<const frmWertung&>(form()).values(), failures);
}

qint64 clsWertung::writeRecord(bool isNew)
{
    if (!isNew)
        return clsRecordEditor::writeRecord(false);
    const qint64 id = insertWertung(static_cast<const frmWertung&>(form()).values());
    reposition(id);
    return id;
}

std::unique_ptr<RecordDialog> clsWertung::createForm()
{
    return std::make_unique<frmWertung>(*this);
}

void clsWertung::refreshAfterWrite(bool isNew, qint64 id)
{
    wertungSaved(isNew, id);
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

WertungValues frmWertung::values() const
{
    return {txtField[0]->text(), txtField[1]->text(), txtField[2]->text(), txtField[3]->text()};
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
