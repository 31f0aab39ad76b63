/*
 * Edits a single number, the minimum of compulsory results behind an item of lstLiga. recordDef
 * binds the text box to its column, the rules test the typed text through dlg(), and
 * refreshAfterWrite puts the saved number into the second column of the list. The tag of a list
 * item holds the row id, which is how a saved row finds its line again.
 */
#include "records/clsMinPflicht.h"

#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "records/ProfileTrees.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::Rule;
using records::numberOf;

const RecordDef& clsMinPflicht::recordDef()
{
    static const RecordDef def{QStringLiteral("minpflicht"), QStringLiteral("minID"), {}, {}, true,
                                 {{QStringLiteral("txtAnzahl"), QStringLiteral("anzahl"), FieldKind::Number, db::Value(0)}}};
    return def;
}

const std::vector<Rule<clsMinPflicht>>& clsMinPflicht::rules()
{
    static const std::vector<Rule<clsMinPflicht>> rules = {
        {QStringLiteral("Le nombre doit être numérique!"),
         [](const clsMinPflicht& c) { return !IsNumeric(c.dlg().txtAnzahl->text()); }},
        {QStringLiteral("Le nombre doit figurer dans le domaine positif\r\n et doit être plus grand que 0!"),
         [](const clsMinPflicht& c) {
             const QString t = c.dlg().txtAnzahl->text();
             // The IsNumeric test keeps the two rules from failing together: "abc" fails only the
             // one above, while "0" and "-3" fail only this one.
             return IsNumeric(t) && !(numberOf(t) > 0);
         }},
    };
    return rules;
}

QString clsMinPflicht::defaultCaption() const
{
    return QStringLiteral("[Défaut]");
}

QString clsMinPflicht::recordCaption() const
{
    // The caption shows the text of the selected list item, and is just "[]" when there is no
    // window or no selection.
    const QTreeWidgetItem* item = gfrmmirel ? mainwindow::selectedItem(gfrmmirel->lstLiga) : nullptr;
    return QStringLiteral("[") + (item ? item->text(0) : QString()) + QStringLiteral("]");
}

void clsMinPflicht::refreshAfterWrite(bool, qint64 id)
{
    if (!gfrmmirel)
        return;
    // The line is looked up by tag and not by selection, so the saved row's own line changes even
    // if another one is selected. When no item carries the id, the list stays as it is.
    if (QTreeWidgetItem* item = mainwindow::findItemByTag(gfrmmirel->lstLiga, id))
        item->setText(1, NullToText(myRecordset()->field(u"anzahl")));
    MenuStateProgramm();
}

const ControlTable& frmMinPflicht::controlTable()
{
    static const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Valeur")},
        {QStringLiteral("txtAnzahl"), Ctl::Text, QStringLiteral("Nombre de résultats obligatoires"), QStringLiteral("Frame1")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmMinPflicht::frmMinPflicht(clsMinPflicht& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmMinPflicht"));
    setWindowTitle(QStringLiteral("Résultats obligatoires"));
    txtAnzahl = get<QLineEdit>(QStringLiteral("txtAnzahl"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
}
