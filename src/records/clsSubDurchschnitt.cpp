/*
 * Edits one row of `settingPflicht` in a dialog where the chkBereich tick decides which half of
 * the boxes counts: 0 to 2 for a domain, 3 to 5 for a gradation. Loading and clearing go through
 * the base editor and then bring the two frames in line with the tick. On closing, the dialog
 * first asks the record whether the typed rule would overlap others, and only without such a
 * refusal lets the base class validate and write. The owning profile is not kept in the record but
 * read from the tree selection whenever it is needed, so that selection must not move while the
 * dialog is open.
 */
#include "records/clsSubDurchschnitt.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "app/Numbers.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewHandling.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/ui/UiServices.h"
#include "records/ProfileTrees.h"
#include "services/ClassTableServices.h"

#include <QCheckBox>
#include <QGroupBox>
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
using records::numberOf;
using records::selectedPflichtProfile;
using records::shownKey;

namespace {

const QString kSubDurchschnittTitle = QStringLiteral("Résultat obligatoire");
const QString kSecondGradation = QStringLiteral("Il existe déjà un profil de gradation!");
const QString kIntersection = QStringLiteral("ATTENTION Iintersection!\r\n");

// Gives 0 when no profile can be found from the selection. The checks, the written pflichtid and
// the overlap test each call this anew.
qint64 currentAverageProfile()
{
    QTreeWidgetItem* node = selectedPflichtProfile();
    return node ? mainwindow::itemTag(node) : 0;
}

// Looks at three neighbouring boxes: first = 0 covers txtField 0 to 2, first = 3 covers 3 to 5. A
// larger start would run past the six-element array.
bool allNumeric(const frmSubDurchschnitt& f, int first)
{
    for (int i = first; i < first + 3; ++i)
        if (!IsNumeric(f.txtField[i]->text()))
            return false;
    return true;
}

double whole(const QString& text)
{
    return Round(numberOf(text));
}

// Looks for a gradation rule of the same profile and weapon kind under another key. Comparing
// `(flag <> 0)` with 1 or 0 makes every non-zero flag count as sport, whatever number is stored.
// Leaving out ownID keeps an edited rule from colliding with itself.
bool otherGradation(qint64 profile, bool sport, qint64 ownID)
{
    return gConnection
        ->queryOne(QStringLiteral("SELECT settingID FROM settingPflicht WHERE bereich = 0 AND pflichtid = ? "
                                  "AND (flag <> 0) = ? AND settingID <> ? LIMIT 1"),
                   {profile, db::Value(sport ? 1 : 0), ownID})
        .has_value();
}

// Keeps an empty box apart from a typed 0, so the overlap test can see that a bound is missing.
std::optional<double> optionalNumber(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<double>(numberOf(text));
}

} // namespace

QString pflichtRuleEditorText(const db::Row& r)
{
    const bool sport = r.value(u"flag").toBool();
    const bool range = r.value(u"bereich").toBool();
    QString s = sport ? (range ? QStringLiteral("Armes de sport : domaine -> ") : QStringLiteral("Armes de sport : graduation -> "))
                      : (range ? QStringLiteral("Armes d'ordonnance: domaine -> ")
                               : QStringLiteral("Armes d'ordonnance: gradation -> "));
    auto t = [&](const char16_t* c) { return NullToText(r.value(c)); };
    // The columns of both kinds share the three places, which reads well only while one kind is
    // filled. With start 1, ende 10, anzahl 4 and no text from the other three, the tail is "1 /
    // 10 / 4".
    return s + t(u"start") + t(u"startschritt") + QStringLiteral(" / ") + t(u"ende") + t(u"schritt") + QStringLiteral(" / ")
         + t(u"anzahl") + t(u"zusatz");
}

const RecordDef& clsSubDurchschnitt::recordDef()
{
    static const RecordDef def{QStringLiteral("settingPflicht"), QStringLiteral("settingID"), kSubDurchschnittTitle, {}, true,
                                 {
                                     {QStringLiteral("chkBereich"), QStringLiteral("bereich"), FieldKind::Tick, db::Value(true)},
                                     {QStringLiteral("chkFlag"), QStringLiteral("flag"), FieldKind::Tick},
                                     {QStringLiteral("txtField(0)"), QStringLiteral("start"), FieldKind::Number},
                                     {QStringLiteral("txtField(1)"), QStringLiteral("ende"), FieldKind::Number},
                                     {QStringLiteral("txtField(2)"), QStringLiteral("anzahl"), FieldKind::Number},
                                     {QStringLiteral("txtField(3)"), QStringLiteral("startschritt"), FieldKind::Number},
                                     {QStringLiteral("txtField(4)"), QStringLiteral("schritt"), FieldKind::Number},
                                     {QStringLiteral("txtField(5)"), QStringLiteral("zusatz"), FieldKind::Number},
                                 }};
    return def;
}

const std::vector<Rule<clsSubDurchschnitt>>& clsSubDurchschnitt::rules()
{
    // Each condition looks at chkBereich first, so the boxes of the kind that is not ticked cannot
    // make a rule fail. A condition returns true when the input is to be refused.
    static const std::vector<Rule<clsSubDurchschnitt>> rules = {
        {QStringLiteral("Les champs du domaine des participants doit être numériques!"),
         [](const clsSubDurchschnitt& c) { return c.dlg().chkBereich->isChecked() && !allNumeric(c.dlg(), 0); }},
        {QStringLiteral("De à doit être >0. de à doit doit être >!"),
         [](const clsSubDurchschnitt& c) {
             const frmSubDurchschnitt& f = c.dlg();
             // Boxes that are not numeric are the business of the rule before; failing here too
             // would report one mistake as two.
             if (!f.chkBereich->isChecked() || !allNumeric(f, 0))
                 return false;
             const double from = whole(f.txtField[0]->text());
             const double to = whole(f.txtField[1]->text());
             // The bounds are compared after rounding. From 5 to 5 passes as a domain of one
             // participant, 5 to 4 is refused, and so is any start that rounds to 0.
             return !(from > 0 && to >= from);
         }},
        {QStringLiteral("Les champs de la gradation doivent être numériques!"),
         [](const clsSubDurchschnitt& c) { return !c.dlg().chkBereich->isChecked() && !allNumeric(c.dlg(), 3); }},
        {QStringLiteral("La gradation initiale doit être >0!"),
         [](const clsSubDurchschnitt& c) {
             const frmSubDurchschnitt& f = c.dlg();
             return !f.chkBereich->isChecked() && allNumeric(f, 3) && !(numberOf(f.txtField[3]->text()) > 0);
         }},
        {kSecondGradation,
         [](const clsSubDurchschnitt& c) {
             const frmSubDurchschnitt& f = c.dlg();
             return !f.chkBereich->isChecked() && otherGradation(currentAverageProfile(), f.chkFlag->isChecked(), shownKey(c));
         }},
    };
    return rules;
}

void clsSubDurchschnitt::ReadFields()
{
    clsRecordEditor::ReadFields();
    // The toggled signal fires only when the tick really changes. The frames are therefore set
    // explicitly, for a record whose kind equals the one shown before.
    dlg().showKind();
}

void clsSubDurchschnitt::ClearFields()
{
    clsRecordEditor::ClearFields();
    dlg().showKind();
}

void clsSubDurchschnitt::WriteFields()
{
    clsRecordEditor::WriteFields();
    // pflichtid has no control and is missing from the field table, so the base class cannot write
    // it; without this line the row would not be tied to its profile.
    myRecordset()->setField(u"pflichtid", db::Value(currentAverageProfile()));
}

QString clsSubDurchschnitt::intersectionRefusal()
{
    // Would the closing write? The same decision Update makes, without its messages.
    m_isChanged = false;
    // Both flags are members that an earlier pass may have left set, so they get their starting
    // values before IsBlank or CompareFields runs.
    m_isBlank = true;
    if (isNewRecord()) {
        IsBlank();
        if (m_isBlank)
            return QString();
    } else {
        CompareFields();
        if (!m_isChanged)
            return QString();
    }
    // Invalid input gives no refusal text here, which sends saveOnClose on to the base class
    // instead of the overlap message.
    for (const Rule<clsSubDurchschnitt>& r : rules())
        if (r.fails(*this))
            return QString();
    const frmSubDurchschnitt& f = dlg();
    // Only the kind and the bounds take part in the overlap test; anzahl, schritt and zusatz stay
    // at their defaults in the candidate.
    PflichtRule candidate;
    candidate.bereich = f.chkBereich->isChecked();
    candidate.flag = f.chkFlag->isChecked();
    candidate.start = optionalNumber(f.txtField[0]->text());
    candidate.ende = optionalNumber(f.txtField[1]->text());
    candidate.startschritt = optionalNumber(f.txtField[3]->text());
    if (!pflichtIntersects(pflichtRules(*gConnection, currentAverageProfile(), shownKey(*this)), candidate))
        return QString();
    return kIntersection
         + (isNewRecord() ? QStringLiteral("Définition supprimés!") : QStringLiteral("Définition pas modifiée!"));
}

QString clsSubDurchschnitt::recordCaption() const
{
    const QTreeWidgetItem* node = gfrmmirel ? mainwindow::selectedItem(gfrmmirel->trePflicht) : nullptr;
    return kSubDurchschnittTitle + QStringLiteral(" - [") + (node ? node->text(0) : QString()) + QStringLiteral("]");
}

void clsSubDurchschnitt::writeRelated(bool, qint64 id)
{
    // Another station may have added a gradation rule of this kind since the check.
    const frmSubDurchschnitt& f = dlg();
    // The key just written is passed as the own one, so the saved row does not count as its own
    // rival. A conflict is raised as a DbError with the same text as the matching rule.
    if (!f.chkBereich->isChecked() && otherGradation(currentAverageProfile(), f.chkFlag->isChecked(), id))
        throw db::DbError(kSecondGradation);
}

void clsSubDurchschnitt::refreshAfterWrite(bool isNew, qint64 id)
{
    if (!gfrmmirel)
        return;
    QTreeWidget* tree = gfrmmirel->trePflicht;
    const QString text = pflichtRuleEditorText(myRecordset()->row());
    // A new rule gets a node under the selected profile. A changed one is looked up by its key, so
    // its text is updated even if another node is selected.
    if (isNew) {
        if (QTreeWidgetItem* profile = selectedPflichtProfile())
            addSelectedNode(tree, profile, mainwindow::keys::Defi, id, text, 21);
    } else if (QTreeWidgetItem* node = mainwindow::findNode(tree, mainwindow::nodeKey(mainwindow::keys::Defi, id))) {
        node->setText(0, text);
    }
}

// ---- frmSubDurchschnitt -------------------------------------------------------------------------

const ControlTable& frmSubDurchschnitt::controlTable()
{
    // These names are what the constructor looks up with get and what the first column of
    // recordDef refers to; a renamed control has to change in all three places.
    static const ControlTable table = {
        {QStringLiteral("chkBereich"), Ctl::Check, QStringLiteral("Domaine des participants")},
        {QStringLiteral("chkFlag"), Ctl::Check, QStringLiteral("Armes de sport Flag"), {}, 0, {}, {}, true},
        {QStringLiteral("fraBereich"), Ctl::Frame, QStringLiteral("Domaine des participants")},
        {QStringLiteral("txtField(0)"), Ctl::Text, QStringLiteral("De"), QStringLiteral("fraBereich")},
        {QStringLiteral("txtField(1)"), Ctl::Text, QStringLiteral("à"), QStringLiteral("fraBereich"), 0, {}, {}, true},
        {QStringLiteral("Label3"), Ctl::Label, QStringLiteral("Participants"), QStringLiteral("fraBereich"), 0, {}, {}, true},
        {QStringLiteral("txtField(2)"), Ctl::Text, {}, QStringLiteral("fraBereich"), 0, {}, {}, true},
        {QStringLiteral("Label4"), Ctl::Label, QStringLiteral("Résultats obligatoires"), QStringLiteral("fraBereich"), 0, {}, {}, true},
        {QStringLiteral("fraSchritt"), Ctl::Frame, QStringLiteral("Graduation")},
        {QStringLiteral("txtField(3)"), Ctl::Text, QStringLiteral("Dès participant"), QStringLiteral("fraSchritt")},
        {QStringLiteral("txtField(4)"), Ctl::Text, QStringLiteral("Graduation du participant"), QStringLiteral("fraSchritt"), 0, {},
         {}, true},
        {QStringLiteral("txtField(5)"), Ctl::Text, QStringLiteral("Nombre de résultats obligatoires supplémentaires"),
         QStringLiteral("fraSchritt")},
        {QStringLiteral("cmdVerwerfen"), Ctl::CancelButton, QStringLiteral("&Cancel")},
        {QStringLiteral("cmdUebernehmen"), Ctl::ExitButton, QStringLiteral("&Exit")},
    };
    return table;
}

frmSubDurchschnitt::frmSubDurchschnitt(clsSubDurchschnitt& record)
    : RecordDialog(record, controlTable())
{
    setObjectName(QStringLiteral("frmSubDurchschnitt"));
    setWindowTitle(QStringLiteral("Résultats obligatoires"));
    chkBereich = get<QCheckBox>(QStringLiteral("chkBereich"));
    chkFlag = get<QCheckBox>(QStringLiteral("chkFlag"));
    fraBereich = get<QGroupBox>(QStringLiteral("fraBereich"));
    fraSchritt = get<QGroupBox>(QStringLiteral("fraSchritt"));
    for (int i = 0; i < 6; ++i)
        txtField[i] = get<QLineEdit>(QStringLiteral("txtField(%1)").arg(i));
    cmdUebernehmen = get<QPushButton>(QStringLiteral("cmdUebernehmen"));
    cmdVerwerfen = get<QPushButton>(QStringLiteral("cmdVerwerfen"));
    connect(chkBereich, &QCheckBox::toggled, this, mainwindow::guarded([this] { chkBereich_Click(); }));
    showKind();
}

void frmSubDurchschnitt::showKind()
{
    const bool range = chkBereich->isChecked();
    fraBereich->setEnabled(range);
    fraSchritt->setEnabled(!range);
}

void frmSubDurchschnitt::chkBereich_Click()
{
    showKind();
    // Empties the boxes of the kind just left: ticking chkBereich clears 3 to 5, unticking clears
    // 0 to 2. What was typed there does not come back when the tick is switched again.
    const int first = chkBereich->isChecked() ? 3 : 0;
    for (int i = first; i < first + 3; ++i)
        txtField[i]->clear();
}

bool frmSubDurchschnitt::saveOnClose()
{
    auto& record = static_cast<clsSubDurchschnitt&>(m_record);
    // Stays true after a refusal, so the dialog closes without writing; only the base class can
    // keep it open.
    bool closes = true;
    const QString refusal = record.intersectionRefusal();
    if (!refusal.isEmpty())
        // Nothing is written: a new rule is not added, an edited one stays as stored.
        ui::Ui().msgBox(refusal, ui::Icon::Information);
    else
        closes = RecordDialog::saveOnClose();
    MenuStatePflicht();
    return closes;
}
