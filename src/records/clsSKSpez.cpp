/*
 * Defines two record editors, one for a profile and one for its participant entries, together with
 * their dialogs. Each editor pairs a static record definition, which ties control names to
 * columns, with a static list of closing rules; overrides then add what those tables can't
 * express. An entry's dialog has no control for its profile: the duplicate checks, WriteFields and
 * the insertion of a new node all take it from the selection in treSKSpez. That selection
 * therefore has to stay on the same profile from opening an entry until its save has finished.
 */
#include "records/clsSKSpez.h"

#include "app/AppState.h"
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
using records::selectedSpezProfile;
using records::showSavedNode;
using records::shownKey;

namespace {

const QString kProfileTitle = QStringLiteral("Profil de domaine");
const QString kEntryTitle = QStringLiteral("Définition ");
const QString kTaken = QStringLiteral("Ce nombre de participants est déjà présent!");

// Gives 0 when no profile is selected. Callers don't test for that, so the 0 goes on into the
// duplicate query and into spezprofilID.
qint64 currentSkSpezProfile()
{
    QTreeWidgetItem* node = selectedSpezProfile();
    return node ? mainwindow::itemTag(node) : 0;
}

// Looks for another entry of the same profile with the same number; ownID keeps a record from
// clashing with itself. If entry 7 holds 10 participants, checking 10 with ownID 7 finds nothing,
// while ownID 8 finds entry 7. The same number under another profile doesn't count.
bool participantsTaken(qint64 profile, double teilnehmer, qint64 ownID)
{
    return gConnection
        ->queryOne(QStringLiteral("SELECT spezdefID FROM spezdef WHERE spezprofilID = ? AND teilnehmer = ? AND spezdefID <> ? "
                                  "LIMIT 1"),
                   {profile, teilnehmer, ownID})
        .has_value();
}

} // namespace

// ---- clsSKSpez ----------------------------------------------------------------------------------

const RecordDef& clsSKSpez::recordDef()
{
    static const RecordDef def{QStringLiteral("spezprofil"), QStringLiteral("spezprofilID"), kProfileTitle,
                                 QStringLiteral("description"), false,
                                 {{QStringLiteral("txtDescription"), QStringLiteral("description"), FieldKind::Text}}};
    return def;
}

const std::vector<Rule<clsSKSpez>>& clsSKSpez::rules()
{
    // A condition returns true when its rule is broken, and the text beside it is the message for
    // that case.
    static const std::vector<Rule<clsSKSpez>> rules = {
        {QStringLiteral("Descriptif pas saisi!"), [](const clsSKSpez& c) { return c.dlg().txtDescription->text().isEmpty(); }},
    };
    return rules;
}

void clsSKSpez::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    // The node is built from the row as stored under this id, not from the text in the dialog.
    showSavedNode(gfrmmirel->treSKSpez, isNew, mainwindow::rows::participantProfiles(*gConnection, id));
    MenuStateSKSpez();
}

void clsSKSpez::refreshWithoutWrite()
{
    MenuStateSKSpez();
}

// ---- clsSKSubSpez -------------------------------------------------------------------------------

const RecordDef& clsSKSubSpez::recordDef()
{
    // spezprofilID is absent from the field list because no control holds it; WriteFields adds it.
    static const RecordDef def{QStringLiteral("spezdef"), QStringLiteral("spezdefID"), kEntryTitle, {}, false,
                                 {
                                     {QStringLiteral("txtTeilnehmer"), QStringLiteral("teilnehmer"), FieldKind::Number},
                                     {QStringLiteral("txtMin"), QStringLiteral("minimal"), FieldKind::Number},
                                 }};
    return def;
}

const std::vector<Rule<clsSKSubSpez>>& clsSKSubSpez::rules()
{
    auto part = [](const clsSKSubSpez& c) { return c.dlg().txtTeilnehmer->text(); };
    auto min = [](const clsSKSubSpez& c) { return c.dlg().txtMin->text(); };
    // The list is static and outlives part and min, so the conditions capture both by value;
    // references would dangle after the first call. The empty and the non-numeric rule exclude
    // each other: an empty box breaks only the first, "abc" only the second, and "12" passes both
    // and reaches the duplicate check.
    static const std::vector<Rule<clsSKSubSpez>> rules = {
        {QStringLiteral("Nombre de participants pas saisi!"), [=](const clsSKSubSpez& c) { return part(c).isEmpty(); }},
        {QStringLiteral("Le nombre de participants doit être numérique!"),
         [=](const clsSKSubSpez& c) { return !part(c).isEmpty() && !IsNumeric(part(c)); }},
        {kTaken,
         [=](const clsSKSubSpez& c) {
             // IsNumeric comes first so that numberOf and the query run only on numeric text.
             return IsNumeric(part(c)) && participantsTaken(currentSkSpezProfile(), numberOf(part(c)), shownKey(c));
         }},
        {QStringLiteral("Minimum de résultats obligatoires pas saisi!"), [=](const clsSKSubSpez& c) { return min(c).isEmpty(); }},
        {QStringLiteral("Le minimum de résultats obligatoires doit être numérique!"),
         [=](const clsSKSubSpez& c) { return !min(c).isEmpty() && !IsNumeric(min(c)); }},
    };
    return rules;
}

void clsSKSubSpez::WriteFields()
{
    clsRecordEditor::WriteFields();
    // Set on edits as well as on new entries, so saving an edited entry files it under the profile
    // selected at that moment.
    myRecordset()->setField(u"spezprofilID", db::Value(currentSkSpezProfile()));
}

QString clsSKSubSpez::defaultCaption() const
{
    return kEntryTitle + QStringLiteral(" - [Défaut]");
}

QString clsSKSubSpez::recordCaption() const
{
    const QTreeWidgetItem* node = gfrmmirel ? mainwindow::selectedItem(gfrmmirel->treSKSpez) : nullptr;
    return kEntryTitle + QStringLiteral(" - [") + fullPath(node) + QStringLiteral("]");
}

// Repeats the duplicate rule with the record's id, which leaves the record itself out of the
// search. A clash is thrown with the same message the rule shows.
void clsSKSubSpez::writeRelated(bool, qint64 id)
{
    // Another station may have entered the same number since the check.
    if (participantsTaken(currentSkSpezProfile(), numberOf(dlg().txtTeilnehmer->text()), id))
        throw db::DbError(kTaken);
}

void clsSKSubSpez::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    QTreeWidget* tree = gfrmmirel->treSKSpez;
    // The editor words the node in the singular; the loader in the plural.
    const QString text = QStringLiteral("Participant ") + dlg().txtTeilnehmer->text();
    // A new entry goes under the selected profile, and nothing is added if there is none. An
    // edited entry is looked up by its key instead, so only its text changes and its place in the
    // tree stays.
    if (isNew) {
        if (QTreeWidgetItem* profile = selectedSpezProfile())
            addSelectedNode(tree, profile, mainwindow::keys::Besu, id, text, 21);
    } else if (QTreeWidgetItem* node = mainwindow::findNode(tree, mainwindow::nodeKey(mainwindow::keys::Besu, id))) {
        node->setText(0, text);
    }
}

// ---- dialogs ------------------------------------------------------------------------------------

const ControlTable& frmSKSpez::controlTable()
{
    // The names here are the keys for recordDef and for the get calls in the constructor; a
    // renamed control has to change in all three.
    static const ControlTable table = {
        {QStringLiteral("txtDescription"), Ctl::Text, QStringLiteral("Descriptif du profil de domaine")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmSKSpez::frmSKSpez(clsSKSpez& record)
    : RecordDialog(record, controlTable())
{
    // The get calls rely on the controls the base constructor made from the table.
    setObjectName(QStringLiteral("frmSKSpez"));
    setWindowTitle(kProfileTitle);
    txtDescription = get<QLineEdit>(QStringLiteral("txtDescription"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
}

const ControlTable& frmSKSubSpez::controlTable()
{
    // As with the profile dialog, these names must match recordDef and the constructor.
    static const ControlTable table = {
        {QStringLiteral("txtTeilnehmer"), Ctl::Text, QStringLiteral("Participants")},
        {QStringLiteral("txtMin"), Ctl::Text, QStringLiteral("Minimum de résultast obligatoires")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmSKSubSpez::frmSKSubSpez(clsSKSubSpez& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmSKSubSpez"));
    setWindowTitle(QStringLiteral("Définition"));
    txtTeilnehmer = get<QLineEdit>(QStringLiteral("txtTeilnehmer"));
    txtMin = get<QLineEdit>(QStringLiteral("txtMin"));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
}
