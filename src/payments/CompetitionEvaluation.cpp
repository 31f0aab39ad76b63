#include "payments/CompetitionEvaluation.h"

#include "app/AppState.h"
#include "app/Converters.h"
#include "evaluation/EvaluationRun.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/SectionRanking.h"
#include "evaluation/competition/CompetitionState.h"
#include "evaluation/competition/CompetitionTables.h"
#include "evaluation/competition/Payout.h"
#include "evaluation/competition/Settlement.h"
#include "evaluation/groups/GroupChecks.h"
#include "evaluation/groups/GroupResults.h"
#include "mainwindow/Lend.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/WindowRunHost.h"
#include "mainwindow/frmmirel.h"
#include "payments/PaymentCommands.h"
#include "payments/PaymentTree.h"
#include "platform/ui/UiServices.h"
#include "reports/EvaluateCommand.h"
#include "reports/ReportFrame.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace payments {

namespace {

const QString kNoEvaluation = S("Pas de profiles d'évaluation de concours disponibles!");
const QString kNoExercises = S("L'évaluation ne détient pas de profils de programme de tir!");
const QString kDropped = S("Le nombre de résultats tracés doit être plus petit que le nombre de programmes de tir!");
const QString kStageDone = S("Evaluation terminée avec succè!");
const QString kDone = S("Evaluation terminée avec succès!");
const QString kNoReport = S("Le rapport du concours ne peut pas encore être établi!");

// The line that refuses a report type in a competition; none for the types it evaluates. A type
// outside the known ones is refused like types 6 to 8 rather than passed over in silence.
QString refusalOf(int report)
{
    switch (report) {
    case 0:
    case 1:
    case 2:
    case 3:
        return QString();
    case 4:
        return S("Les classements de groupes à plusieurs colonnes ne sont pas permis!");
    case 5:
        return S("Les classements rapport FST ne sont pas permis!");
    default:
        return S("Les classements ne sont pas permis!");
    }
}

struct Evaluation {
    qint64 subWettID = 0;
    int auswID = 0;
    QString description; // the profile's
    int report = -1;     // -1: none or not a whole number
};

std::vector<Evaluation> evaluationList(db::Connection& conn, qint64 wettkampfID)
{
    std::vector<Evaluation> out;
    // Equal positions by id, so that the order is the same at every run.
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT subwettkampf.subwettID, subwettkampf.auswID, auswertung.description, auswertung.report "
                            "FROM (wettkampf INNER JOIN subwettkampf ON wettkampf.wettkampfID = subwettkampf.wettkampfid) "
                            "INNER JOIN auswertung ON subwettkampf.auswID = auswertung.auswID "
                            "WHERE wettkampf.wettkampfID = ? ORDER BY subwettkampf.reihe, subwettkampf.subwettID"),
             {wettkampfID})) {
        Evaluation e;
        e.subWettID = r.at(0).toInt();
        e.auswID = int(r.at(1).toInt());
        e.description = r.at(2).toString();
        if (!r.at(3).isNullOrEmpty() && r.at(3).toDouble() == double(r.at(3).toInt()))
            e.report = int(r.at(3).toInt());
        out.push_back(e);
    }
    return out;
}

// The message boxes of what runs inside the write transaction wait until it has ended, so that no
// other station waits on a person; questions (none are asked there) still go through at once.
class HeldMessages : public ui::UiServices {
public:
    HeldMessages()
        : m_inner(ui::Ui())
    {
        ui::setUi(this);
    }
    ~HeldMessages() override { ui::setUi(&m_inner); }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    struct Held {
        QString text;
        ui::Icon icon;
        QString title;
    };
    // The messages held so far, taken out.
    std::vector<Held> take() { return std::exchange(m_held, {}); }
    ui::UiServices& inner() { return m_inner; }

    ui::Answer msgBox(const QString& text, ui::Icon icon, ui::Buttons buttons, ui::Answer defaultButton,
                      const QString& title) override
    {
        if (buttons != ui::Buttons::OK)
            return m_inner.msgBox(text, icon, buttons, defaultButton, title);
        m_held.push_back({text, icon, title});
        return ui::Answer::OK;
    }
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        return m_inner.inputBox(prompt, title, defaultText);
    }
    void beep() override { m_inner.beep(); }
    void processEvents() override { m_inner.processEvents(); }
    QString openFile(const QString& title, const QString& folder, const QString& filter) override
    {
        return m_inner.openFile(title, folder, filter);
    }
    QString saveFile(const QString& title, const QString& folder, const QString& filter,
                     const QString& suggestedName) override
    {
        return m_inner.saveFile(title, folder, filter, suggestedName);
    }
    QString chooseFolder(const QString& title, const QString& folder) override
    {
        return m_inner.chooseFolder(title, folder);
    }
    QString choosePrinter(const QString& current) override { return m_inner.choosePrinter(current); }
    bool printDialog(QPrinter& printer, QString& name, const ui::PrintFiles* files) override
    {
        return m_inner.printDialog(printer, name, files);
    }
    bool chooseFont(ui::FontChoice& font) override { return m_inner.chooseFont(font); }
    std::unique_ptr<ui::Progress> progress(const QString& title, int minimum, int maximum) override
    {
        return m_inner.progress(title, minimum, maximum);
    }
    int runModal(QDialog& dialog, const QString& className, const QString& title) override
    {
        return m_inner.runModal(dialog, className, title);
    }
    QAction* runPopup(QMenu& menu, const QPoint& globalPos, const QString& title, const QString& name) override
    {
        return m_inner.runPopup(menu, globalPos, title, name);
    }
    QDateTime now() override { return m_inner.now(); }

private:
    ui::UiServices& m_inner;
    std::vector<Held> m_held;
};

// A failure inside the run, with the evaluation it happened in.
class RunFailure : public std::runtime_error {
public:
    explicit RunFailure(const QString& text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

QString evaluationFailureText(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const RunFailure*>(&e))
        return f->text();
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    if (const auto* r = dynamic_cast<const reports::ReportError*>(&e))
        return r->message();
    if (const auto* v = dynamic_cast<const evaluation::EvaluationError*>(&e))
        return v->message();
    return QString::fromUtf8(e.what());
}

// gruppiertMode off again on every way out.
struct GroupedModeOff {
    ~GroupedModeOff() { gruppiertMode = false; }
};

// The hourglass for the whole run.
struct CompetitionHourglass {
    explicit CompetitionHourglass(CompetitionHost& host)
        : host(host)
    {
        host.setHourglass();
    }
    ~CompetitionHourglass() { host.restoreCursor(); }
    CompetitionHost& host;
};

// ---- the first stage: rankings into the work tables ---------------------------------------------

// What ends the first stage early: a message box after the transaction, or the protocol's lines.
struct Stop {
    QString message; // "" = the lines in the protocol
};

std::optional<Stop> profileChecks(db::Connection& conn, const Evaluation& e)
{
    const qint64 rows = conn.scalar(QStringLiteral("SELECT count(*) FROM auswertung INNER JOIN subauswertung "
                                                   "ON auswertung.auswID = subauswertung.auswID WHERE subauswertung.auswID = ?"),
                                    {e.auswID})
                            .toInt();
    if (rows == 0)
        return Stop{kNoExercises};
    // The exercises whose result may be dropped must outnumber the dropped results; none is
    // always refused.
    const auto drop = conn.queryOne(
        QStringLiteral("SELECT count(*), (SELECT streich FROM auswertung WHERE auswID = ?) FROM subauswertung "
                       "WHERE auswID = ? AND (nokill = 0 OR nokill IS NULL)"),
        {e.auswID, e.auswID});
    const qint64 droppable = drop->at(0).toInt();
    const double streich = drop->at(1).isNullOrEmpty() ? 0 : drop->at(1).toDouble();
    if (droppable == 0 || double(droppable) <= streich)
        return Stop{kDropped};
    return std::nullopt;
}

void engine(db::Connection& conn, evaluation::AuswertungContext& ctx, CompetitionHost& host, HeldMessages& held,
            evaluation::EvaluationRun::SharedShots& shots, evaluation::EvaluationRun::HeldCounts& counts,
            const Evaluation& e)
{
    evaluation::EvaluationRun run(conn, ctx, host);
    run.shareShots(&shots);
    run.holdCounts(&counts);
    if (run.run(e.auswID, e.report, gruppiertMode))
        return;
    // The engine has told why in a box of its own: that text goes into the failure.
    QStringList why;
    for (const HeldMessages::Held& m : held.take())
        why << m.text;
    throw RunFailure(why.join(QStringLiteral("\r\n")));
}

// The exercises the runs of the evaluations read, once per run that takes each.
void expectShots(db::Connection& conn, evaluation::EvaluationRun::SharedShots& shots, const std::vector<Evaluation>& list)
{
    db::Statement st = conn.prepare(QStringLiteral("SELECT DISTINCT uebungID FROM subauswertung WHERE auswID = ?"));
    for (const Evaluation& e : list) {
        if (e.report < 0 || e.report > 3)
            continue;
        st.reset();
        st.bindAll({e.auswID});
        while (st.step())
            if (st.stored(0).type == db::Statement::ColumnType::Int)
                shots.expect(int(st.stored(0).whole));
    }
}

// The engine and the steps of the report type; the lines it leaves decide whether the run goes on.
void rankEvaluation(db::Connection& conn, evaluation::AuswertungContext& ctx, CompetitionHost& host, HeldMessages& held,
                    evaluation::EvaluationRun::SharedShots& shots, evaluation::EvaluationRun::HeldCounts& counts,
                    const Evaluation& e)
{
    using namespace evaluation::competition;
    switch (e.report) {
    case 1:
    case 2:
        engine(conn, ctx, host, held, shots, counts, e);
        CopyWettkampfResultate(conn, e.subWettID, true);
        break;
    case 3:
        ctx.auswSektion = -1;
        engine(conn, ctx, host, held, shots, counts, e);
        evaluation::CreateSektionsrangliste(conn, ctx, host, true);
        CopyWettkampfResultate(conn, e.subWettID, false);
        CopyWettkampfSektionen(conn, e.subWettID);
        break;
    case 0:
        evaluation::CheckGruppen(conn, e.auswID, host);
        if (host.protocolCount() == 0) {
            engine(conn, ctx, host, held, shots, counts, e);
            evaluation::CreateGruppenresultat(conn, e.auswID);
            CopyWettkampfResultate(conn, e.subWettID, true);
            CopyWettkampfGruppen(conn, e.subWettID);
        }
        break;
    default:
        host.addProtocolLine(refusalOf(e.report));
        break;
    }
    ui::Ui().processEvents();
}

// ---- the second stage: prize tables and rest links ---------------------------------------------

void checkPrizeTables(db::Connection& conn, CompetitionHost& host, const std::vector<Evaluation>& list)
{
    using namespace evaluation::competition;
    for (const Evaluation& e : list) {
        const auto table = conn.queryOne(
            QStringLiteral("SELECT bargaben.bargabenID, bargaben.description, bargaben.katweise, bargaben.punktweise, "
                           "bargaben.akatid, bargaben.akarte, subwettkampf.anwendf FROM subwettkampf INNER JOIN bargaben "
                           "ON subwettkampf.bargabenid = bargaben.bargabenID WHERE subwettkampf.subwettID = ?"),
            {e.subWettID});
        if (!table) {
            host.addProtocolLine(S("Le tableau de répartition de l'évaluation n'existe pas (") + e.description
                                 + QStringLiteral(")!"));
            continue;
        }
        const PrizeTableFlags flags{table->at(2).toBool(), table->at(3).toBool(), table->at(4).toBool(),
                                    table->at(5).toBool()};
        // The pairing the payout will pay with: table modes, factor and report type together.
        if (tableFit(flags, table->at(6).toBool(), e.report) != TableFit::Fits)
            host.addProtocolLine(S("Le tableau de répartition n'est pas conforme au rapport type du profil d'évaluation (")
                                 + e.description + QStringLiteral(")!"));
        const bool points = flags.punktweise || flags.akatid || flags.akarte;
        const QString entries = points ? QStringLiteral("SELECT 1 FROM subpunktweise WHERE bargabenID = ? LIMIT 1")
                                       : QStringLiteral("SELECT 1 FROM subbargaben WHERE bargabenID = ? LIMIT 1");
        if (!conn.queryOne(entries, {table->at(0).toInt()}))
            host.addProtocolLine(S("Le tableau de répartition n'a pas d'inscription (") + table->at(1).toString()
                                 + QStringLiteral(")!"));
        ui::Ui().processEvents();
    }
}

// Evaluations that pass their rest round in a circle: one line per circle, its evaluations in the
// order of the list, none of their money settled.
void checkRestLinks(db::Connection& conn, CompetitionHost& host, qint64 wettkampfID)
{
    struct Link {
        qint64 wettlink = 0;
        QString description;
        int position = 0;
    };
    std::map<qint64, Link> links;
    std::vector<qint64> order;
    int position = 0;
    for (const db::Row& r : conn.query(
             QStringLiteral("SELECT subwettkampf.subwettID, subwettkampf.wettlink, auswertung.description FROM subwettkampf "
                            "LEFT JOIN auswertung ON subwettkampf.auswID = auswertung.auswID "
                            "WHERE subwettkampf.wettkampfid = ? ORDER BY subwettkampf.reihe, subwettkampf.subwettID"),
             {wettkampfID})) {
        links[r.at(0).toInt()] = {r.at(1).toInt(), r.at(2).toString(), position++};
        order.push_back(r.at(0).toInt());
    }
    std::set<qint64> done;
    for (qint64 start : order) {
        std::vector<qint64> path;
        qint64 at = start;
        while (links.count(at) && !done.count(at) && std::find(path.begin(), path.end(), at) == path.end()) {
            path.push_back(at);
            at = links[at].wettlink;
        }
        const auto again = std::find(path.begin(), path.end(), at);
        if (links.count(at) && again != path.end()) {
            // The circle from `at` round to itself, begun at its member first in the list.
            std::vector<qint64> circle(again, path.end());
            const auto first = std::min_element(circle.begin(), circle.end(), [&](qint64 a, qint64 b) {
                return links[a].position < links[b].position;
            });
            std::rotate(circle.begin(), first, circle.end());
            QStringList names;
            for (qint64 id : circle)
                names << links[id].description;
            host.addProtocolLine(QStringLiteral("Transfert du montant restant en boucle (") + names.join(QStringLiteral(", "))
                                 + QStringLiteral(")!"));
        }
        done.insert(path.begin(), path.end());
    }
}

} // namespace

RunEnd EvaluateCompetition(db::Connection& conn, evaluation::AuswertungContext& ctx, CompetitionHost& host,
                           qint64 wettkampfID)
{
    using namespace evaluation::competition;
    const GroupedModeOff groupedOff;
    if (gEvaluationRunning) {
        ui::tellTitled(S("Une évaluation est déjà en cours!"));
        return RunEnd::Refused;
    }
    std::optional<CompetitionHourglass> hourglass(std::in_place, host);
    host.clearProtocol();

    // The earlier reports go to Archiv before Reports is emptied; one that could not be archived
    // stays where it is.
    QString failure = reports::ArchiveReports();
    if (failure.isEmpty())
        failure = reports::EmptyReports();
    host.reportsChanged();
    if (!failure.isEmpty()) {
        hourglass.reset();
        ui::tellTitled(failure, ui::Icon::Critical);
        return RunEnd::Refused;
    }

    const std::vector<Evaluation> list = evaluationList(conn, wettkampfID);
    if (list.empty()) {
        hourglass.reset();
        ui::tellTitled(kNoEvaluation);
        return RunEnd::NoEvaluation;
    }

    RunEnd end = RunEnd::Done;
    bool reported = false;
    QString stopMessage;
    QString where;
    std::vector<HeldMessages::Held> heldMessages;
    const std::vector<StakeEntry> listBefore = gDoppelgeldListe;
    {
        HeldMessages held;
        try {
            // One write transaction for the run: a stop keeps the rankings done, an error keeps
            // nothing. Nobody works at this station meanwhile, but to cancel it.
            const ui::LockedRun locked(evaluation::kRunningText);
            // Another station's lock is waited for with the run's window up and its Cancel heard.
            where = S("accès à la base de données");
            db::Transaction tx(conn, ui::runEvents);
            where = S("préparation de l'évaluation");
            ClearWettkampfTabellen(conn);
            ResetDoppelgeldListe();
            // The evaluations take the same exercises again and again: their shots are read once.
            evaluation::EvaluationRun::SharedShots shots;
            expectShots(conn, shots, list);
            // Each run empties the counted rows of the one before: only the last run's are written.
            evaluation::EvaluationRun::HeldCounts counts;
            for (const Evaluation& e : list) {
                where = S("évaluation « ") + e.description + S(" »");
                host.clearProtocol();
                currentAuswID = e.auswID;
                if (const std::optional<Stop> stop = profileChecks(conn, e)) {
                    stopMessage = stop->message;
                    end = RunEnd::Message;
                    break;
                }
                rankEvaluation(conn, ctx, host, held, shots, counts, e);
                if (host.protocolCount() > 0) {
                    end = RunEnd::Protocol;
                    break;
                }
                host.addSuccessLine(kStageDone);
                ui::runEvents();
                RankWettkampfGruppen(conn, e.subWettID);
                RankWettkampfSektionen(conn, e.subWettID);
            }
            // The counted rows of the last run, also when a stop keeps the rankings done so far.
            counts.write(conn);
            if (end == RunEnd::Done) {
                where = S("contrôle des tableaux de répartition");
                host.clearProtocol();
                checkPrizeTables(conn, host, list);
                checkRestLinks(conn, host, wettkampfID);
                if (host.protocolCount() > 0)
                    end = RunEnd::Protocol;
            }
            if (end == RunEnd::Done) {
                where = S("décompte du concours");
                host.setHourglass();
                const SettlementOutcome settled = CreateWettkampfAbrechnung(conn, host, wettkampfID);
                if (!settled.settled) {
                    if (!settled.error.isEmpty())
                        host.addProtocolLine(settled.error);
                    end = RunEnd::Protocol;
                }
            }
            // The last moment a Cancel takes the run back: once its report is written the run goes
            // through.
            ui::lastCancelPoint();
            // The report of the settled competition, inside the run: a report that fails takes
            // the run back with it.
            if (end == RunEnd::Done) {
                where = S("rapport du concours");
                const bool sections = gruppiertMode;
                gruppiertMode = false;
                if (gCompetitionReports) {
                    if (sections)
                        gCompetitionReports->writeSectionReports(conn, ctx, host, wettkampfID);
                    else
                        gCompetitionReports->writeReport(conn, ctx, host, wettkampfID);
                    reported = true;
                } else {
                    stopMessage = kNoReport;
                    end = RunEnd::NoReport;
                }
            }
            tx.commit();
        } catch (const std::exception& e) {
            gDoppelgeldListe = listBefore;
            reported = false;
            end = RunEnd::Failed;
            // Reports was emptied at the start: whatever is in it now belongs to the failed run.
            reports::EmptyReports();
            // A Cancel says itself that nothing was changed.
            const bool cancelled = dynamic_cast<const ui::RunCancelled*>(&e) != nullptr;
            failure = S("L'évaluation du concours a échoué") + (cancelled ? QString() : S(", rien n'a été modifié"))
                      + QStringLiteral(" (") + where + QStringLiteral("): ") + evaluationFailureText(e);
        }
        heldMessages = held.take();
    }
    ui::Ui().processEvents();

    // A written report has read the list again and chosen its own entry; reading it once more
    // would leave the list on no entry.
    if (!reported)
        host.reportsChanged();
    hourglass.reset();
    for (const HeldMessages::Held& m : heldMessages)
        ui::Ui().msgBox(m.text, m.icon, ui::Buttons::OK, ui::Answer::None, m.title);
    if (!stopMessage.isEmpty())
        ui::tellTitled(stopMessage);
    if (!failure.isEmpty())
        ui::tellTitled(failure, ui::Icon::Critical);
    if (reported && host.protocolCount() == 0) {
        host.addSuccessLine(kDone);
        ui::Ui().processEvents();
    }

    // The new reports go to Archiv as well and stay in Reports until the next run.
    const QString archived = reports::ArchiveReports();
    if (!archived.isEmpty())
        ui::tellTitled(archived, ui::Icon::Critical);
    return end;
}

// ---- the window's command ----------------------------------------------------------------------

namespace {

// The main window as the run's host.
class CompetitionWindowHost : public CompetitionHost {
public:
    explicit CompetitionWindowHost(frmmirel& w)
        : m_w(w)
        , m_host(w)
    {
    }
    void clearProtocol() override { m_host.clearProtocol(); }
    void addProtocolLine(const QString& line) override { m_host.addProtocolLine(line); }
    void showEvaluationPage() override { m_host.showEvaluationPage(); }
    int profileNodeCount() const override { return m_host.profileNodeCount(); }
    void setHourglass() override { m_host.setHourglass(); }
    int protocolCount() const override { return m_host.protocolCount(); }
    void addSuccessLine(const QString& line) override
    {
        mainwindow::addProtocolLine(m_w, line, mainwindow::kProtocolSuccess);
    }
    void restoreCursor() override { m_host.restoreCursor(); }
    void reportsChanged() override { LoadReportList(); }

private:
    frmmirel& m_w;
    mainwindow::WindowRunHost m_host;
};

// The competition evaluation of the main window, run by its menu entry and lent to the grouped
// evaluation.
class Evaluator : public CompetitionEvaluator {
public:
    explicit Evaluator(frmmirel& w) : m_w(w) {}
    void evaluateCompetition(qint64 wettkampfID) override
    {
        if (!gConnection)
            return;
        CompetitionWindowHost host(m_w);
        host.showEvaluationPage();
        EvaluateCompetition(*gConnection, m_w.auswContext, host, wettkampfID);
    }

private:
    frmmirel& m_w;
};

} // namespace

void mnuBarAuswerten_Click()
{
    frmmirel* w = gfrmmirel;
    if (!w || !gConnection)
        return;
    const qint64 competition = payments::contextId(mainwindow::keys::Wett);
    if (competition == 0)
        return;
    Evaluator(*w).evaluateCompetition(competition);
}

void lendCompetitionEvaluator(frmmirel& w)
{
    // The grouped evaluation runs the same command with gruppiertMode set.
    mainwindow::lendWhileWindowLives<Evaluator>(w, gCompetitionEvaluator, w);
}

} // namespace payments
