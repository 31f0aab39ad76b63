/*
 * Edits point-translation profiles and their entries, which map an old number of points to a new
 * one. A profile is saved from a single text field, while an entry also needs its parent, which is
 * taken from the selection in treFaktor and not from the dialog. Input passes the rules() list
 * first; for entries, writeRelated() then repeats the check for doubles during the save. After the
 * write the tree is brought up to date in place, so the selection has to stay on the same profile
 * from opening to saving.
 */
#include "records/clsFaktor.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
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
using records::addSelectedNode;
using records::clsRecordEditor;
using records::fullPath;
using records::numberOf;
using records::selectedFaktorProfile;
using records::showSavedNode;
using records::shownKey;

namespace {

const QString kFaktorProfileTitle = QStringLiteral("Profil de réalisation");
const QString kFaktorEntryTitle = QStringLiteral("Entrée réalisation");
// Shared by the rule and by writeRelated(), so the user reads the same words whichever check finds
// the double.
const QString kOldTaken = QStringLiteral("Ancienne valeur de point déjà présente!");

// The entry's node as the entry editor words it.
QString entryText(const QString& alt, const QString& neu)
{
    // Old "12" and new "15" give "Valeur ancienne: 12 - Valeur nouvelle: 15". The texts are used
    // as typed, not reformatted as numbers.
    return QStringLiteral("Valeur ancienne: ") + alt + QStringLiteral(" - Valeur nouvelle: ") + neu;
}

// Gives 0 when treFaktor has no profile selected.
qint64 currentFaktorProfile()
{
    QTreeWidgetItem* node = selectedFaktorProfile();
    return node ? mainwindow::itemTag(node) : 0;
}

// Tells whether another entry of the profile already translates the same old points. The row ownID
// is left out, so an entry does not clash with itself: if row 7 holds 10 points, saving row 7 with
// 10 again passes, but row 8 with 10 is refused. One hit is enough, hence LIMIT 1.
bool oldPointsTaken(qint64 profile, double alt, qint64 ownID)
{
    return gConnection
        ->queryOne(QStringLiteral("SELECT subfaktorID FROM SubFaktor WHERE faktorID = ? AND alt = ? AND subfaktorID <> ? LIMIT 1"),
                   {profile, alt, ownID})
        .has_value();
}

} // namespace

// ---- clsFaktor ----------------------------------------------------------------------------------

const RecordDef& clsFaktor::recordDef()
{
    static const RecordDef def{QStringLiteral("faktorprofil"), QStringLiteral("faktorID"), kFaktorProfileTitle,
                                 QStringLiteral("description"), false,
                                 {{QStringLiteral("txtDescription"), QStringLiteral("description"), FieldKind::Text}}};
    return def;
}

const std::vector<Rule<clsFaktor>>& clsFaktor::rules()
{
    // A rule pairs a message with a test that returns true when the input is wrong.
    static const std::vector<Rule<clsFaktor>> rules = {
        {QStringLiteral("Profil de réalisation pas saisi!"),
         [](const clsFaktor& c) { return c.dlg().txtDescription->text().isEmpty(); }},
    };
    return rules;
}

void clsFaktor::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    // The row is read back from the database by its id, so the node shows what was stored and not
    // what was typed.
    showSavedNode(gfrmmirel->treFaktor, isNew, mainwindow::rows::factorProfiles(*gConnection, id));
    MenuStateFaktor();
}

void clsFaktor::refreshWithoutWrite()
{
    MenuStateFaktor();
}

// ---- clsSubFaktor -------------------------------------------------------------------------------

const RecordDef& clsSubFaktor::recordDef()
{
    // `faktorID` is not among the fields because no control holds it; WriteFields() adds it.
    static const RecordDef def{QStringLiteral("SubFaktor"), QStringLiteral("subfaktorID"), kFaktorEntryTitle, {}, false,
                                 {
                                     {QStringLiteral("txtAlt"), QStringLiteral("alt"), FieldKind::Number},
                                     {QStringLiteral("txtNeu"), QStringLiteral("neu"), FieldKind::Number},
                                 }};
    return def;
}

const std::vector<Rule<clsSubFaktor>>& clsSubFaktor::rules()
{
    // These two helpers capture nothing. The rules copy them with [=], so the static list stays
    // valid after the first call has returned.
    auto alt = [](const clsSubFaktor& c) { return c.dlg().txtAlt->text(); };
    auto neu = [](const clsSubFaktor& c) { return c.dlg().txtNeu->text(); };
    // Empty and non-numeric input are told apart so that one field gives one message: "" is
    // reported as not entered, "abc" as not numeric.
    static const std::vector<Rule<clsSubFaktor>> rules = {
        {QStringLiteral("Ancienne valeur de point pas saisie!"), [=](const clsSubFaktor& c) { return alt(c).isEmpty(); }},
        {QStringLiteral("L'ancienne valeur de point doit être numérique!"),
         [=](const clsSubFaktor& c) { return !alt(c).isEmpty() && !IsNumeric(alt(c)); }},
        {QStringLiteral("Nouvelle valeur de point pas saisie!"), [=](const clsSubFaktor& c) { return neu(c).isEmpty(); }},
        {QStringLiteral("La nouvelle valeur de point doit être numérique!"),
         [=](const clsSubFaktor& c) { return !neu(c).isEmpty() && !IsNumeric(neu(c)); }},
        // Only once both numbers passed.
        {kOldTaken,
         [=](const clsSubFaktor& c) {
             // The order matters: numberOf() and the query run just when both texts are numbers,
             // so a typing error does not also bring up a message about a double.
             return IsNumeric(alt(c)) && IsNumeric(neu(c))
                 && oldPointsTaken(currentFaktorProfile(), numberOf(alt(c)), shownKey(c));
         }},
    };
    return rules;
}

void clsSubFaktor::WriteFields()
{
    // The base writes `alt` and `neu`; the parent key is then set from the tree on edits as well
    // as on new entries.
    clsRecordEditor::WriteFields();
    myRecordset()->setField(u"faktorID", db::Value(currentFaktorProfile()));
}

QString clsSubFaktor::recordCaption() const
{
    const QTreeWidgetItem* node = gfrmmirel ? mainwindow::selectedItem(gfrmmirel->treFaktor) : nullptr;
    return kFaktorEntryTitle + QStringLiteral(" - [") + fullPath(node) + QStringLiteral("]");
}

// Runs the same test as the last rule, now with the id handed over by the save as the row to leave
// out. Throwing makes the save fail with the rule's message.
void clsSubFaktor::writeRelated(bool, qint64 id)
{
    // Another station may have entered the same old points since the check.
    if (oldPointsTaken(currentFaktorProfile(), numberOf(dlg().txtAlt->text()), id))
        throw db::DbError(kOldTaken);
}

void clsSubFaktor::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    QTreeWidget* tree = gfrmmirel->treFaktor;
    // The node text comes from the dialog's fields, so the dialog must still exist at this point.
    const QString text = entryText(dlg().txtAlt->text(), dlg().txtNeu->text());
    if (isNew) {
        // A new entry goes below the profile node; with no profile selected, no node is added.
        if (QTreeWidgetItem* profile = selectedFaktorProfile())
            addSelectedNode(tree, profile, mainwindow::keys::Fasu, id, text, 21);
    } else if (QTreeWidgetItem* node = mainwindow::findNode(tree, mainwindow::nodeKey(mainwindow::keys::Fasu, id))) {
        // An edited entry is found by its kind and id, and just its text changes, so it keeps its
        // place in the tree.
        node->setText(0, text);
    }
}

// ---- dialogs ------------------------------------------------------------------------------------

const ControlTable& frmFaktor::controlTable()
{
    static const ControlTable table = {
        {QStringLiteral("txtDescription"), Ctl::Text, QStringLiteral("Nom du profil de réalisation")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmFaktor::frmFaktor(clsFaktor& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmFaktor"));
    setWindowTitle(kFaktorProfileTitle);
    // These lookups use the names from controlTable(); renaming a control means changing both, and
    // recordDef() too for an input field.
    txtDescription = get<QLineEdit>(QStringLiteral("txtDescription"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
}

const ControlTable& frmSubFaktor::controlTable()
{
    static const ControlTable table = {
        {QStringLiteral("txtAlt"), Ctl::Text, QStringLiteral("Ancien nombre de points")},
        {QStringLiteral("txtNeu"), Ctl::Text, QStringLiteral("Nouveau nombre de points")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmSubFaktor::frmSubFaktor(clsSubFaktor& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmSubFaktor"));
    setWindowTitle(QStringLiteral("Entrée de réalisation"));
    txtAlt = get<QLineEdit>(QStringLiteral("txtAlt"));
    txtNeu = get<QLineEdit>(QStringLiteral("txtNeu"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
}
