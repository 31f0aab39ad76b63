/*
 * Edits the three point limits of an existing crown row, chosen through a node of the programme
 * tree. The menu command checks the kind of the selected node and passes its tag as the row id to
 * openExisting; the overrides here then supply the editor's blank test, rules, captions and window
 * update. recordDef ties each text box to a column, and its control names must match those in
 * controlTable and in the dialog's constructor. Index 0 is the crown limit, 1 the card and 2 the
 * special card throughout.
 */
#include "records/clsKranz.h"

#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/MainState.h"
#include "mainwindow/frmmirel.h"
#include "records/ProgrammeState.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using records::ControlTable;
using records::Ctl;
using records::Failures;
using records::FieldKind;
using records::RecordDef;
using records::RecordDialog;
using records::Rule;
using records::check;
using records::clsRecordEditor;
using records::openExisting;

namespace {

// The rules and the blank test read the boxes through here; i must stay within 0 to 2, the bounds
// of txtField.
QString kranzText(const frmKranz& f, int i)
{
    return f.txtField[i]->text();
}

} // namespace

const RecordDef& clsKranz::recordDef()
{
    // The boxes are listed as card, crown, special card, so list position and box index differ:
    // the first entry is txtField(1).
    static const RecordDef def{
        QStringLiteral("kranz"), QStringLiteral("kranzID"), QString(), QString(), true,
        {
            {QStringLiteral("txtField(1)"), QStringLiteral("karte"), FieldKind::Number, db::Value(0)},
            {QStringLiteral("txtField(0)"), QStringLiteral("kranz"), FieldKind::Number, db::Value(0)},
            // The special card is a whole number: a typed decimal rounds half to even.
            {QStringLiteral("txtField(2)"), QStringLiteral("akarte"), FieldKind::Whole, db::Value(0)},
        },
        QStringLiteral("treProgramm"), mainwindow::keys::Kran};
    return def;
}

const std::vector<Rule<frmKranz>>& clsKranz::rules()
{
    // The messages follow the box index, crown first, although the dialog shows the card box on
    // top. With "abc" in boxes 0 and 2, the first and third rules fail and the second holds.
    static const std::vector<Rule<frmKranz>> rules = {
        {QStringLiteral("Le nombre de points couronne n'est pas numérique!"),
         [](const frmKranz& f) { return !IsNumeric(kranzText(f, 0)); }},
        {QStringLiteral("Le nombre de points carte n'est pas numérique!"), [](const frmKranz& f) { return !IsNumeric(kranzText(f, 1)); }},
        {QStringLiteral("Le nombre de points carte spéciale n'est pas numérique!"),
         [](const frmKranz& f) { return !IsNumeric(kranzText(f, 2)); }},
    };
    return rules;
}

clsKranz::clsKranz()
    : clsRecordEditor(recordDef())
{
}

void clsKranz::IsBlank()
{
    // Blank while all three boxes read as the number 0; a text that is no number counts as filled.
    const auto& f = static_cast<const frmKranz&>(const_cast<clsKranz*>(this)->form());
    // The flag is only cleared here and not set, so it has to be true before the call. With the
    // texts 0, 0 and 150, the third pass clears it.
    for (int i = 0; i < 3; ++i)
        if (!readsAsZero(kranzText(f, i)))
            m_isBlank = false;
}

void clsKranz::Validate(Failures& failures)
{
    check(rules(), static_cast<const frmKranz&>(form()), failures);
}

std::unique_ptr<RecordDialog> clsKranz::createForm()
{
    return std::make_unique<frmKranz>(*this);
}

QString clsKranz::defaultCaption() const
{
    return QStringLiteral("[Défaut]");
}

QString clsKranz::recordCaption() const
{
    // The caption comes from the selected tree node and not from the row; without a window or a
    // selection it is just "[]".
    const QTreeWidgetItem* node = gfrmmirel ? mainwindow::selectedItem(gfrmmirel->treProgramm) : nullptr;
    return QStringLiteral("[") + (node ? node->text(0) : QString()) + QStringLiteral("]");
}

void clsKranz::refreshAfterWrite(bool, qint64)
{
    // The node text does not show the limits.
    MenuStateProgramm();
}

QString clsKranz::goneMessage() const
{
    return QStringLiteral("Cette limite de distinction n'existe plus!");
}

void clsKranz::dropFromWindow(qint64)
{
    // Its age category or programme went with it: the tree is read again.
    if (!gfrmmirel)
        return;
    // The id of the lost row plays no part, because the loaders run for the tree as a whole
    // instead of one node being removed. The menu state comes last so that it is worked out on the
    // reloaded tree.
    LoadProgramme();
    LoadSubProgramme();
    LoadDurch(0);
    LoadKranz(0);
    MenuStateProgramm();
}

// ---- frmKranz ------------------------------------------------------------------------------------

const ControlTable& frmKranz::controlTable()
{
    static const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Limites")},
        {QStringLiteral("txtField(1)"), Ctl::Text, QStringLiteral("Nombre de points min. pour carte"), QStringLiteral("Frame1")},
        {QStringLiteral("txtField(0)"), Ctl::Text, QStringLiteral("Nombre de points min. pour couronne"), QStringLiteral("Frame1")},
        {QStringLiteral("txtField(2)"), Ctl::Text, QStringLiteral("Nombre de points min. pour carte special"),
         QStringLiteral("Frame1")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("Exit")},
    };
    return table;
}

frmKranz::frmKranz(clsKranz& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmKranz"));
    setWindowTitle(QStringLiteral("Limites distinction"));
    // The control name carries the index, so "txtField(2)" ends up in txtField[2]. A renamed entry
    // in controlTable has to be renamed here and in recordDef as well.
    for (int i = 0; i < 3; ++i)
        txtField[i] = get<QLineEdit>(QStringLiteral("txtField(%1)").arg(i));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
}

// ---- the command ---------------------------------------------------------------------------------

void mnuProgKranz_Click()
{
    if (!gfrmmirel)
        return;
    gfrmmirel->showPage(kPageProgramme);
    const QTreeWidgetItem* node = mainwindow::selectedItem(gfrmmirel->treProgramm);
    // No selection, no action; only a crown node names a crown row.
    if (!node || mainwindow::nodeKind(node) != mainwindow::keys::Kran)
        return;
    // The editor never inserts: a crown row that is gone is told and the tree read again.
    openExisting(gclsKranz, mainwindow::itemTag(node));
}
