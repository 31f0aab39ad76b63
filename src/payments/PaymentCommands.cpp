/*
 * Runs the menu commands of the payments tree. registerPaymentCommands enters the handlers in the
 * window's command table and lends the competition editors, the report writers and the evaluator
 * through global pointers, which the handlers test for null before use. The add handlers pass -1
 * as the id of a new record. Edit and Delete look up the selected node's kind in one table, which
 * holds both its editor call and its delete rule. The two checks share a routine that compares
 * neighbouring rows of a sorted query, and the grouped evaluation clears away the earlier reports
 * before it calls the evaluator.
 */
#include "payments/PaymentCommands.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "evaluation/EvaluationState.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/Lend.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/WindowRunHost.h"
#include "mainwindow/frmmirel.h"
#include "payments/CompetitionEvaluation.h"
#include "payments/PaymentState.h"
#include "payments/PaymentTree.h"
#include "payments/clsBargaben.h"
#include "payments/clsBargabenDetail.h"
#include "payments/clsDoppel.h"
#include "payments/clsEinsatz.h"
#include "payments/clsPunktweise.h"
#include "payments/clsWettAusw.h"
#include "payments/clsWettkampf.h"
#include "platform/ui/UiServices.h"
#include "reports/EvaluateCommand.h"
#include "reports/WettkampfSektionsberichte.h"
#include "reports/WriteWettkampfbericht.h"

#include <QTreeWidget>
#include <vector>

using mainwindow::WaitCursor;
using mainwindow::WindowRunHost;
using mainwindow::addProtocolLine;
using mainwindow::itemTag;
using mainwindow::kProtocolSuccess;
using mainwindow::kProtocolWarning;
namespace keys = mainwindow::keys;
using mainwindow::nodeKind;
using mainwindow::selectedItem;

namespace {

const QString kLinkedToCompetition = S("Suppression impossible! Des liens existent dans les évaluations de concours!");
const QString kLinkedToExercise = S("Suppression impossible! Des liens existent dans les programmes de tir!");

// True for an explicit Yes alone; whatever else the box returns counts as a refusal.
bool confirmByDefault(const QString& text)
{
    return ui::Ui().msgBox(text, ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::Yes, ui::kAppTitle)
           == ui::Answer::Yes;
}

// The payments tree with the evaluation page in view; null without a main window.
QTreeWidget* paymentPage()
{
    if (!gfrmmirel)
        return nullptr;
    // Handlers use this function as a test as well, so the page comes into view even when a later
    // condition, such as a fitting node, ends the command.
    gfrmmirel->showPage(kPageAuswertung);
    return gfrmmirel->treZahlung;
}

// The statement needs exactly one placeholder, which takes the id. Which column it selects does
// not matter, because the presence of a row is the answer.
bool existsFor(db::Connection& conn, const QString& sql, qint64 id)
{
    return conn.queryOne(sql, {id}).has_value();
}

// ---- the node kinds ----------------------------------------------------------------------------

// What a delete does: the refusal lines of its reference checks (read again inside the
// transaction), its question, and its statements, all with the node's id.
struct DeleteRule {
    // Each check that finds a row adds its own line, so a record with two kinds of links is
    // refused with two lines.
    std::vector<std::pair<QString, QString>> refusals; // check statement, refusal line
    QString question;                                  // "" = none
    QStringList statements;                            // in order, dependent rows first
};

// One kind of node of the payments tree: how Edit opens it and how Delete removes it.
struct PaymentKind {
    // Must equal what nodeKind returns for such a node; kindOf compares the whole text.
    QString prefix;
    std::function<void(qint64 id)> edit;
    DeleteRule remove;
};

// Stands in for the competition editors while gCompetitionEditors is null, so that Edit on such a
// node gives an answer instead of doing nothing.
void editMissing()
{
    ui::tellTitled(S("Les concours ne peuvent pas encore être traités!"));
}

// The table is built on the first call and then stays unchanged, so the pointers into it that
// kindOf hands out remain valid. The edit functions read the global record and editor pointers
// when they run, not when the table is built, and therefore see their current values.
const std::vector<PaymentKind>& paymentKinds()
{
    using namespace keys;
    // An example for the first entry: deleting the Eins node with id 7 is refused if a
    // subwettkampf row has doppelID 7. Otherwise the doppelgeld rows with doppelid 7 go first and
    // then the doppel row itself. Every statement in the table has a single placeholder, because
    // deleteRecord binds just the node's id.
    static const std::vector<PaymentKind> kinds = {
        {Eins, [](qint64 id) { records::openExisting(gclsEinsatz, id); },
         {{{QStringLiteral("SELECT 1 FROM subwettkampf WHERE doppelID = ?"), kLinkedToCompetition}},
          {},
          {QStringLiteral("DELETE FROM doppelgeld WHERE doppelid = ?"), QStringLiteral("DELETE FROM doppel WHERE doppelID = ?")}}},
        {Dopp, [](qint64 id) { records::openExisting(gclsDoppel, id); },
         {{}, {}, {QStringLiteral("DELETE FROM doppelgeld WHERE geldid = ?")}}},
        // A prize table goes with all its entries, rank prizes and point prizes alike.
        {Barg, [](qint64 id) { records::openExisting(gclsBargaben, id); },
         {{{QStringLiteral("SELECT 1 FROM subwettkampf WHERE bargabenid = ?"), kLinkedToCompetition},
           {QStringLiteral("SELECT 1 FROM uebungen WHERE vTabelle = ?"), kLinkedToExercise}},
          S("Le tableau de distribution sera entièrement supprimé!\r\nSupprimer quand-même?"),
          {QStringLiteral("DELETE FROM subpunktweise WHERE bargabenID = ?"),
           QStringLiteral("DELETE FROM subbargaben WHERE bargabenID = ?"),
           QStringLiteral("DELETE FROM bargaben WHERE bargabenID = ?")}}},
        {SBar, [](qint64 id) { records::openExisting(gclsBargabenDetail, id); },
         {{}, {}, {QStringLiteral("DELETE FROM subbargaben WHERE subbargabenID = ?")}}},
        {SPun, [](qint64 id) { records::openExisting(gclsPunktweise, id); },
         {{}, {}, {QStringLiteral("DELETE FROM subpunktweise WHERE punktwID = ?")}}},
        {Wett,
         [](qint64 id) {
             // The pointer is tested at the moment of the click, since the editors are lent for
             // the life of the main window and not for that of this static table.
             if (gCompetitionEditors)
                 gCompetitionEditors->editCompetition(id);
             else
                 editMissing();
         },
         {{},
          S("Tout le concours sera supprimé!\r\nSupprimer quand-même?"),
          {QStringLiteral("DELETE FROM subwettkampf WHERE wettkampfid = ?"),
           QStringLiteral("DELETE FROM wettkampf WHERE wettkampfID = ?")}}},
        {SWet,
         [](qint64 id) {
             if (gCompetitionEditors)
                 gCompetitionEditors->editEvaluation(id);
             else
                 editMissing();
         },
         {{{QStringLiteral("SELECT 1 FROM subwettkampf WHERE wettlink = ?"), kLinkedToCompetition}},
          {},
          {QStringLiteral("DELETE FROM subwettkampf WHERE subwettID = ?")}}},
    };
    return kinds;
}

// Null means that the table has no entry for the node's kind; Edit and Delete then do nothing.
const PaymentKind* kindOf(const QTreeWidgetItem* node)
{
    const QString prefix = nodeKind(node);
    for (const PaymentKind& k : paymentKinds())
        if (k.prefix == prefix)
            return &k;
    return nullptr;
}

// An empty result means that no check found a link, and deleteRecord takes it as leave to go on. A
// prize table used by both a competition and an exercise yields both lines, each closed by a line
// break.
QString refusalText(db::Connection& conn, const DeleteRule& rule, qint64 id)
{
    QString text;
    for (const auto& [check, line] : rule.refusals)
        if (existsFor(conn, check, id))
            text += line + QStringLiteral("\r\n");
    return text;
}

// True when the rows are gone; a refusal, a No or a failure is told and changes nothing.
bool deleteRecord(db::Connection& conn, const DeleteRule& rule, qint64 id)
{
    // This first reading comes before the question, so the user is not asked to confirm a delete
    // that would be refused anyway. It also lies outside the transaction, which therefore does not
    // stay open while the question waits for its answer.
    QString refused = refusalText(conn, rule, id);
    // A rule with an empty question goes straight on to the delete.
    if (refused.isEmpty() && !rule.question.isEmpty() && !confirmByDefault(rule.question))
        return false;
    if (refused.isEmpty()) {
        // The second check and the statements share this transaction, so that the rows are deleted
        // on the strength of what was just read.
        db::Transaction tx(conn);
        // Another station may have linked the record meanwhile.
        refused = refusalText(conn, rule, id);
        if (refused.isEmpty()) {
            // Dependent rows go before the row they refer to. If a statement throws, the commit is
            // skipped and the exception leaves this function; mnuBarDel_Click shows a DbError and
            // keeps the node in the tree.
            for (const QString& statement : rule.statements)
                conn.execute(statement, {id});
            tx.commit();
            return true;
        }
        // Ends the transaction before the message box opens, so that it is not held while the user
        // reads.
        tx.rollback();
    }
    // Reached with the lines of whichever check refused, the first one or the one inside the
    // transaction.
    ui::tellTitled(refused);
    return false;
}

// ---- the two checks ----------------------------------------------------------------------------

// Lists each shooter once per combination of the compared columns beyond the first; the query
// gives one row per shooter and combination, ordered by shooter.
void checkResults(db::Connection& conn, const QString& sql, const QString& lineEnd)
{
    frmmirel* w = gfrmmirel;
    if (!w || !paymentPage())
        return;
    const WaitCursor wait(true);
    WindowRunHost host(*w);
    // The query comes before the clearing, so a query that throws does not get as far as emptying
    // the protocol.
    const std::vector<db::Row> rows = conn.query(sql);
    host.clearProtocol();
    // Stands for "no shooter yet". It relies on 0 not being a userID, as a first row with 0 would
    // count as a repeat.
    qint64 previous = 0;
    for (const db::Row& r : rows) {
        const qint64 user = r.at(0).toInt();
        // Works because the rows of one shooter follow each other. With the rows (12, weapon 3),
        // (12, weapon 5), (14, weapon 3) the second row is reported and the others are not; a
        // shooter with three combinations is listed twice.
        if (user == previous) {
            addProtocolLine(*w,
                            S("Tireur: ") + NullToText(r.value(u"namen")) + QLatin1Char(' ') + NullToText(r.value(u"vorname"))
                                + QStringLiteral(" (") + FormatDate(r.value(u"geb"), QStringLiteral("dd.MM.yyyy"))
                                + QStringLiteral(") ") + NullToText(r.value(u"description")) + lineEnd,
                            kProtocolWarning);
            // Lets the window handle pending events, such as painting the new line, while the loop
            // still runs.
            ui::Ui().processEvents();
        }
        previous = user;
    }
    // The protocol was emptied above, so a count of 0 means that the loop reported nobody.
    if (host.protocolCount() == 0)
        addProtocolLine(*w, S("Pas trouvé d'erreur!"), kProtocolSuccess);
}

// The competition of the selected node: a competition node, or the parent of an evaluation node.
qint64 selectedCompetition()
{
    const QTreeWidgetItem* node = payments::contextNode(keys::Wett);
    // 0 tells the caller that neither the selected node nor its parent is a competition.
    return node ? itemTag(node) : 0;
}

// A DbError brings its own message text. For other exceptions the pointer cast gives null, and the
// bytes of what() are read as UTF-8.
QString paymentFailureText(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

} // namespace

// ---- the add family ----------------------------------------------------------------------------

void mnuBarEinsatzAdd_Click()
{
    if (paymentPage())
        records::openEditor(gclsEinsatz, qint64(-1));
}

void mnuBarDoppelAdd_Click()
{
    // A new amount belongs to a stake type, so an Eins node or a direct child of one must be
    // selected.
    if (paymentPage() && payments::contextNode(keys::Eins))
        records::openEditor(gclsDoppel, qint64(-1));
}

void mnuBargabenAdd_Click()
{
    if (paymentPage())
        records::openEditor(gclsBargaben, qint64(-1));
}

void mnuBarAddDetail_Click()
{
    if (!gConnection || !paymentPage())
        return;
    db::Connection& conn = *gConnection;
    // An entry node leads to its parent table here, so a further entry can be added from a sibling
    // as well as from the table itself. When nothing fits the id is 0, and without a row of that
    // key the handler ends below.
    const qint64 table = payments::contextId(keys::Barg);
    const auto modes =
        conn.queryOne(QStringLiteral("SELECT punktweise, akatid, akarte FROM bargaben WHERE bargabenID = ?"), {table});
    if (!modes)
        return;
    // The values are read by position and must keep the order of the SELECT list.
    const bool punktweise = modes->at(0).toBool();
    const bool akatid = modes->at(1).toBool();
    const bool akarte = modes->at(2).toBool();
    // The fourth mode, katweise, is not read: a table by category takes rank prizes just as a
    // plain one does. With all three flags off the rank editor opens, with one of them on the
    // point editor.
    if (!punktweise && !akatid && !akarte) {
        records::openEditor(gclsBargabenDetail, qint64(-1));
        return;
    }
    // A table in akarte mode holds one point entry at most. The other two point modes pass this
    // test and may take more.
    if (akarte && existsFor(conn, QStringLiteral("SELECT 1 FROM subpunktweise WHERE bargabenID = ?"), table)) {
        ui::tellTitled(S("Au maximum une entrée possible!"));
        return;
    }
    records::openEditor(gclsPunktweise, qint64(-1));
}

void mnuBarWettAdd_Click()
{
    if (paymentPage() && gCompetitionEditors)
        gCompetitionEditors->editCompetition(-1);
}

void mnuBarWettAuswAdd_Click()
{
    // The new evaluation goes under a competition, hence the demand for a Wett node or a direct
    // child of one.
    if (paymentPage() && payments::contextNode(keys::Wett) && gCompetitionEditors)
        gCompetitionEditors->editEvaluation(-1);
}

// ---- edit and delete ---------------------------------------------------------------------------

void mnuBarEdit_Click()
{
    if (!gfrmmirel)
        return;
    // Reads the tree directly instead of through paymentPage, so Edit does not switch the page.
    const QTreeWidgetItem* node = selectedItem(gfrmmirel->treZahlung);
    if (const PaymentKind* kind = kindOf(node))
        kind->edit(itemTag(node));
}

void mnuBarDel_Click()
{
    QTreeWidget* tree = paymentPage();
    if (!tree || !gConnection)
        return;
    QTreeWidgetItem* node = selectedItem(tree);
    const PaymentKind* kind = kindOf(node);
    if (!kind)
        return;
    try {
        // False covers a refusal and a No. The user has already had the message or given the
        // answer, so nothing more is shown.
        if (!deleteRecord(*gConnection, kind->remove, itemTag(node)))
            return;
    } catch (const db::DbError& e) {
        ui::tellTitled(e.message());
        return;
    }
    // Done after the commit, so the tree loses the node once the rows are gone. Deleting a
    // QTreeWidgetItem takes it out of its tree along with its child nodes, which matches the
    // dependent rows removed with it.
    delete node;
    // Comes last, so that it works on the tree without the deleted node.
    MenuStateZahlung();
}

// ---- the checks --------------------------------------------------------------------------------

void mnuBarCheck_Click()
{
    if (!gConnection)
        return;
    // DISTINCT folds the results of one shooter with one weapon into a single row, so a second row
    // for the same userID means a second weapon. The sort by userID is what checkResults relies
    // on. The inner joins leave out results without a matching shooter or section.
    checkResults(*gConnection, QStringLiteral("SELECT DISTINCT punkte.userID, punkte.gewehrID, schuetzen.namen, schuetzen.vorname, "
                                "schuetzen.geb, sektion.description FROM sektion INNER JOIN (schuetzen INNER JOIN punkte "
                                "ON schuetzen.UserID = punkte.userID) ON sektion.sektionID = schuetzen.sektionID "
                                "ORDER BY punkte.userID"),
                 S(" n'a pas tiré avec la même arme!"));
}

void mnuBarAuszeichnung_Click()
{
    if (!gConnection)
        return;
    // Here the compared combination is the three values kranz, karte and beide together; a
    // difference in one of them is enough to give the shooter a second row.
    checkResults(*gConnection, QStringLiteral("SELECT DISTINCT punkte.userID, punkte.kranz, punkte.karte, punkte.beide, schuetzen.namen, "
                                "schuetzen.vorname, schuetzen.geb, sektion.description FROM sektion INNER JOIN (schuetzen "
                                "INNER JOIN punkte ON schuetzen.UserID = punkte.userID) ON sektion.sektionID = "
                                "schuetzen.sektionID ORDER BY punkte.userID"),
                 S(" a un souhait de distinction différent!"));
}

// ---- the grouped competition evaluation --------------------------------------------------------

void mnuBarAuswGruppiert_Click()
{
    if (!gfrmmirel || !gCompetitionEvaluator)
        return;
    const qint64 competition = selectedCompetition();
    // Leaves before the reports are touched, so a click without a competition does not archive or
    // empty anything.
    if (competition == 0)
        return;
    // The earlier reports go to Archiv before Reports is emptied; one that could not be archived
    // stays where it is.
    QString failure = reports::ArchiveReports();
    if (failure.isEmpty())
        failure = reports::EmptyReports();
    // Runs after a failure too, because some files may have moved before it happened and the list
    // should show what is there now.
    LoadReportList();
    if (!failure.isEmpty()) {
        ui::Ui().msgBox(failure, ui::Icon::Critical, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
        return;
    }
    // Declared outside the try block, so it lives through the whole evaluation and ends with this
    // function, even when the evaluation throws.
    const GroupedMode grouped;
    try {
        gCompetitionEvaluator->evaluateCompetition(competition);
    } catch (const std::exception& e) {
        ui::Ui().msgBox(S("L'évaluation du concours a échoué: ") + paymentFailureText(e), ui::Icon::Critical, ui::Buttons::OK,
                        ui::Answer::None, ui::kAppTitle);
    }
}

// ---- registration ------------------------------------------------------------------------------

namespace {

// The competition and competition-evaluation editors: -1 opens a new record.
class Editors : public CompetitionEditors {
public:
    void editCompetition(qint64 id) override
    {
        // A negative id opens a new record; 0 and above are taken as the key of an existing one.
        if (id < 0)
            records::openEditor(gclsWettkampf, id);
        else
            records::openExisting(gclsWettkampf, id);
    }
    void editEvaluation(qint64 id) override
    {
        if (id < 0)
            records::openEditor(gclsWettAusw, id);
        else
            records::openExisting(gclsWettAusw, id);
    }
};

// The reports' own writers of the competition reports.
class CompetitionReportWriters : public payments::CompetitionReports {
public:
    // The protocol parameter has no name because WriteWettkampfbericht does not take one; the
    // section reports below do pass it on.
    void writeReport(db::Connection& conn, evaluation::AuswertungContext& ctx, evaluation::Protocol&,
                     qint64 wettkampfID) override
    {
        reports::WriteWettkampfbericht(conn, ctx, wettkampfID);
    }
    void writeSectionReports(db::Connection& conn, evaluation::AuswertungContext& ctx, evaluation::Protocol& protocol,
                             qint64 wettkampfID) override
    {
        reports::WriteWettkampfSektionsberichte(conn, ctx, protocol, wettkampfID);
    }
};

} // namespace

void registerPaymentCommands(frmmirel& w)
{
    // Each key must match the name of its menu entry. The table is static and so outlives this
    // call.
    static const mainwindow::CommandTable commands = {
        {"mnuBarEinsatzAdd", mnuBarEinsatzAdd_Click},
        {"mnuBarDoppelAdd", mnuBarDoppelAdd_Click},
        {"mnuBargabenAdd", mnuBargabenAdd_Click},
        {"mnuBarAddDetail", mnuBarAddDetail_Click},
        {"mnuBarEdit", mnuBarEdit_Click},
        {"mnuBarDel", mnuBarDel_Click},
        {"mnuBarCheck", mnuBarCheck_Click},
        {"mnuBarAuszeichnung", mnuBarAuszeichnung_Click},
        {"mnuBarWettAdd", mnuBarWettAdd_Click},
        {"mnuBarWettAuswAdd", mnuBarWettAuswAdd_Click},
        {"mnuBarAuswGruppiert", mnuBarAuswGruppiert_Click},
        {"mnuBarAuswerten", payments::mnuBarAuswerten_Click},
    };
    mainwindow::setCommands(w, commands);
    // From here on the null tests in the handlers and in the kind table find an editor, and Edit
    // on a competition no longer answers with editMissing.
    mainwindow::lendWhileWindowLives<Editors>(w, gCompetitionEditors);
    mainwindow::lendWhileWindowLives<CompetitionReportWriters>(w, payments::gCompetitionReports);
    payments::lendCompetitionEvaluator(w);
}
