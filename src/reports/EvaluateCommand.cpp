#include "reports/EvaluateCommand.h"

#include "app/Ablage.h"
#include "app/AppState.h"
#include "evaluation/EvaluationRun.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/SectionRanking.h"
#include "evaluation/WorkTablesMark.h"
#include "evaluation/groups/GroupChecks.h"
#include "evaluation/groups/GroupRanking.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WindowRunHost.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/shell/Folders.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/UiServices.h"
#include "reports/ReportFrame.h"
#include "reports/ReportState.h"
#include "reports/WriteEinzelrangliste.h"
#include "reports/WriteGruppenrangliste.h"
#include "reports/WriteMultiGruppenrangliste.h"
#include "reports/WriteRangliste.h"
#include "reports/WriteRapportFST.h"
#include "reports/frmSSV.h"
#include "reports/WriteRanglistePassen.h"
#include "reports/WriteRanglisteSummen.h"
#include "reports/WriteSektionsrangliste.h"
#include "reports/WriteStatistik.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace reports {

namespace {

// Writes the report of the run just made; false when there was nothing to report (the person has
// been told). Throws on failure.
using ReportWriter = std::function<bool(db::Connection&, const evaluation::AuswertungContext&)>;

// The section ranking table some types build after the run, with or without the participant count.
enum class SectionTable { None, WithCount, WithoutCount };

// Checks before the run, outside its write transaction; a protocol line they add stops the
// command before the run.
using Check = std::function<void(db::Connection&, evaluation::Protocol&)>;

// A step inside the run's write transaction, before the run.
using Step = std::function<void(db::Connection&)>;

// The writer of a type whose ranking takes the rows of the run just made instead of reading them
// back; the run is kept until the writer is done.
using RunWriter =
    std::function<bool(db::Connection&, const evaluation::AuswertungContext&, const evaluation::RunRows&)>;

struct Dispatch {
    int code;
    // The writer of the type; empty while it is not built.
    ReportWriter writer;
    SectionTable sectionTable = SectionTable::None;
    Check before = {};
    Step prepare = {};
    RunWriter runWriter = {};
};

const std::vector<Dispatch>& dispatchTable()
{
    static const std::vector<Dispatch> table = {
        {0,
         [](db::Connection& c, const evaluation::AuswertungContext& ctx) {
             WriteGruppenrangliste(c, ctx);
             return true;
         },
         SectionTable::None,
         [](db::Connection& c, evaluation::Protocol& p) { evaluation::CheckGruppen(c, currentAuswID, p); }},
        {1, WriteRangliste},
        {2,
         [](db::Connection& c, const evaluation::AuswertungContext& ctx) {
             WriteEinzelrangliste(c, ctx);
             return true;
         },
         SectionTable::None, {}, {},
         [](db::Connection& c, const evaluation::AuswertungContext& ctx, const evaluation::RunRows& run) {
             WriteSingleProgrammeList(c, ctx, nullptr, &run);
             return true;
         }},
        {3, WriteSektionsrangliste, SectionTable::WithCount},
        {4,
         [](db::Connection& c, const evaluation::AuswertungContext& ctx) {
             CreateGruppenrangliste(c, ctx);
             return true;
         },
         SectionTable::None,
         [](db::Connection& c, evaluation::Protocol& p) {
             evaluation::CheckGruppen(c, currentAuswID, p);
             evaluation::CheckGruppenFelder(c, currentAuswID, p);
         },
         // Every group of the database starts the ranking without results or keys.
         [](db::Connection& c) {
             c.execute(QStringLiteral("UPDATE gruppen SET resultatgrp = 0, sort1 = 0, sort2 = 0, sort3 = 0, sort4 = 0,"
                                      " stringsort1 = '0', stringsort2 = '0', stringsort3 = '0', stringsort4 = '0'"));
         },
         [](db::Connection& c, const evaluation::AuswertungContext& ctx, const evaluation::RunRows& run) {
             CreateGruppenrangliste(c, ctx, &run);
             return true;
         }},
        // Canton and remark are asked for before the command does anything (frmSSV).
        {5, WriteRapportFST, SectionTable::WithoutCount},
        {6, WriteRanglisteEinfach},
        {7, WriteRanglistePassen},
        {8, WriteRanglisteSummen},
    };
    return table;
}

constexpr int kFST = 5;

// The statistics report that takes the place of the list when the profile asks for it (not for
// type 5).
const ReportWriter kStatistics = WriteStatistik;
// The types whose statistics report can be written (all but the federation report).
bool statisticsFor(int code)
{
    return code != kFST;
}

QString makeMissingTables(const QString& folder)
{
    return QFileInfo(folder).isDir() ? QString() : shell::makeFolder(folder);
}

// The file copied beside its target and renamed over it, so an older copy is replaced whole.
QString copyReplacing(const QString& source, const QString& target)
{
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    QFile in(source);
    if (!in.copy(part))
        return QStringLiteral("Le fichier %1 n'a pas pu être copié dans %2: %3")
            .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(QFileInfo(target).path()), in.errorString());
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        return QStringLiteral("Le fichier %1 n'a pas pu être remplacé.").arg(QDir::toNativeSeparators(target));
    }
    return QString();
}

// Reads up to size bytes, fewer only at the end of the file; -1 on failure.
qint64 readBlock(QFile& file, char* to, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(to + done, size - done);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// Whether two files hold the same bytes: the sizes first, then block by block up to the first
// difference, so that neither file is held whole (a list runs to megabytes, and a new one
// usually differs early).
bool sameContent(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !fb.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    constexpr qint64 kBlock = 64 * 1024;
    std::vector<char> blockA(kBlock), blockB(kBlock);
    for (;;) {
        const qint64 na = readBlock(fa, blockA.data(), kBlock);
        const qint64 nb = readBlock(fb, blockB.data(), kBlock);
        if (na < 0 || na != nb || std::memcmp(blockA.data(), blockB.data(), size_t(na)) != 0)
            return false;
        if (na < kBlock)
            return true;
    }
}

// Copies a report into Archiv. An archived file of that name is never replaced: unless it is the
// very same report, it keeps its place under its name followed by its date and time.
QString archiveCopy(const QString& source, const QString& target)
{
    const QFileInfo old(target);
    if (old.exists()) {
        if (sameContent(source, target))
            return QString();
        const QString stamp = old.lastModified().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
        const QString suffix = old.suffix().isEmpty() ? QString() : QLatin1Char('.') + old.suffix();
        QString kept;
        for (int n = 1; kept.isEmpty() || QFileInfo::exists(kept); ++n)
            kept = old.dir().filePath(old.completeBaseName() + QLatin1Char(' ') + stamp
                                      + (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) + suffix);
        if (!QFile::rename(target, kept))
            return QStringLiteral("Le fichier %1 n'a pas pu être gardé sous %2.")
                .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(kept));
    }
    return copyReplacing(source, target);
}

QFileInfoList reportFiles()
{
    return QDir(AblageFolder(QStringLiteral("Reports")))
        .entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A file as it stands: a file replaced or written since differs in one of these.
struct FileState {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    bool operator==(const FileState&) const = default;
};

std::optional<FileState> fileState(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileState{path, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
                     qint64(st.st_mtim.tv_nsec)};
}

// The files of Reports that are none of the held ones: the reports just written.
std::vector<QString> newReports(const std::vector<HeldReport>& held)
{
    std::vector<QString> out;
    for (const QFileInfo& f : reportFiles()) {
        const std::optional<FileState> state = fileState(f.absoluteFilePath());
        if (!state)
            continue;
        const bool old = std::any_of(held.begin(), held.end(), [&](const HeldReport& h) {
            return h.path == state->path && h.device == state->device && h.inode == state->inode;
        });
        if (!old)
            out.push_back(state->path);
    }
    return out;
}

// Copies the files into the Archiv folder as ArchiveReports does; the files copied, as they stood.
// A failure is left to the archiving after it, which tells it.
std::vector<FileState> archiveCopies(const std::vector<QString>& files, const QString& archivFolder)
{
    std::vector<FileState> copied;
    const QDir archiv(archivFolder);
    for (const QString& path : files) {
        const std::optional<FileState> before = fileState(path);
        if (before && archiveCopy(path, archiv.filePath(QFileInfo(path).fileName())).isEmpty()
            && fileState(path) == before)
            copied.push_back(*before);
    }
    return copied;
}

// ArchiveReports, passing over the files already copied that are still as they were.
QString archiveReports(const std::vector<FileState>& copied)
{
    for (const QString& folder : {AblageFolder(), AblageFolder(QStringLiteral("Reports")),
                                  AblageFolder(QStringLiteral("Archiv"))}) {
        const QString failure = makeMissingTables(folder);
        if (!failure.isEmpty())
            return failure;
    }
    const QDir archiv(AblageFolder(QStringLiteral("Archiv")));
    for (const QFileInfo& f : reportFiles()) {
        if (!copied.empty() && std::find(copied.begin(), copied.end(), fileState(f.absoluteFilePath())) != copied.end())
            continue;
        const QString failure = archiveCopy(f.absoluteFilePath(), archiv.filePath(f.fileName()));
        if (!failure.isEmpty())
            return failure;
    }
    return QString();
}

// The profile of the evaluation tree's selected node, or the profile above the selected exercise;
// 0 when none is selected.
int evaluateSelectedProfile(frmmirel& w)
{
    QTreeWidgetItem* node = mainwindow::selectedItem(w.treAuswertung);
    if (node && !mainwindow::itemKey(node).startsWith(mainwindow::keys::Ausw))
        node = node->parent();
    return node ? int(mainwindow::itemTag(node)) : 0;
}

// Whether a successful run asks for the press text: not from the day lists, not for the federation
// report nor for statistics.
bool asksForPress(const evaluation::AuswertungContext& ctx)
{
    return !fromTagesliste && ctx.auswReport != kFST && !ctx.auswStatistik && gPressDialog;
}

// The hourglass for the whole command, taken back on every path.
struct Hourglass {
    explicit Hourglass(mainwindow::WindowRunHost& host)
        : host(host)
    {
        host.setHourglass();
    }
    ~Hourglass() { host.restoreCursor(); }
    mainwindow::WindowRunHost& host;
};

} // namespace

void reloadReportList(frmmirel& w)
{
    const QString chosen = w.cbobrowse->currentText();
    LoadReportList();
    const QSignalBlocker quiet(w.cbobrowse);
    w.cbobrowse->setCurrentIndex(w.cbobrowse->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

const std::vector<ReportType>& reportTypes()
{
    static const std::vector<ReportType> types = {
        {0, QStringLiteral("Classement par groupes")},
        {1, QStringLiteral("Classement à colonnes multiples")},
        {2, QStringLiteral("Classement individuel")},
        {3, QStringLiteral("Classement par sections")},
        {4, QStringLiteral("Classement par groupes à colonnes multiples")},
        {5, QStringLiteral("Rapport FST")},
        {6, QStringLiteral("Classement à colonnes multiples simplement")},
        {7, QStringLiteral("Classement de grade d'ajustement")},
        {8, QStringLiteral("Classement de grade d'ajustement à colonnes multiples")},
    };
    return types;
}

QString reportTypeText(int code)
{
    for (const ReportType& t : reportTypes())
        if (t.code == code)
            return t.text;
    return QString();
}

QString ArchiveReports()
{
    return archiveReports({});
}

QString EmptyReports()
{
    for (const QFileInfo& f : reportFiles()) {
        QFile file(f.absoluteFilePath());
        if (!file.remove())
            return QStringLiteral("Le fichier %1 n'a pas pu être supprimé: %2")
                .arg(QDir::toNativeSeparators(f.absoluteFilePath()), file.errorString());
    }
    return QString();
}

std::vector<HeldReport> HoldReports()
{
    std::vector<HeldReport> held;
    for (const QFileInfo& f : reportFiles()) {
        struct stat st {};
        if (::stat(QFile::encodeName(f.absoluteFilePath()).constData(), &st) == 0)
            held.push_back({f.absoluteFilePath(), quint64(st.st_dev), quint64(st.st_ino)});
    }
    return held;
}

QString DropHeldReports(const std::vector<HeldReport>& held)
{
    for (const HeldReport& h : held) {
        struct stat st {};
        if (::stat(QFile::encodeName(h.path).constData(), &st) != 0 || quint64(st.st_dev) != h.device
            || quint64(st.st_ino) != h.inode)
            continue;
        QFile file(h.path);
        if (!file.remove())
            return QStringLiteral("Le fichier %1 n'a pas pu être supprimé: %2")
                .arg(QDir::toNativeSeparators(h.path), file.errorString());
    }
    return QString();
}

bool Evaluate(frmmirel& w, bool* runMade, const std::function<void(db::Connection&)>& insideRun)
{
    bool done = false;
    struct Tell {
        bool* out;
        const bool& done;
        ~Tell()
        {
            if (out)
                *out = done;
        }
    } tell{runMade, done};
    if (!gConnection) {
        ui::tellTitled(QStringLiteral("Pas de base de données ouvert!"));
        return false;
    }
    if (gEvaluationRunning) {
        ui::tellTitled(QStringLiteral("Une évaluation est déjà en cours!"));
        return false;
    }
    db::Connection& conn = *gConnection;

    // The federation report asks for its canton and remark first: Cancel leaves the reports, the
    // archive and the work tables as they were.
    if (const int auswID = evaluateSelectedProfile(w)) {
        const db::Value report = conn.scalar(QStringLiteral("SELECT report FROM auswertung WHERE auswID = ?"), {auswID});
        if (!report.isNullOrEmpty() && report.toDouble() == double(kFST) && !askFederationReport())
            return false;
    }

    mainwindow::WindowRunHost host(w);
    std::vector<HeldReport> previous;
    std::vector<FileState> archivedEarly;
    // The run the press text is asked for, as its transaction leaves the work tables.
    std::optional<evaluation::WorkTablesMark> pressRun;
    {
        Hourglass hourglass(host);
        host.clearProtocol();

        // The previous reports go to Archiv; they stay in Reports until the new report is written.
        // A report that could not be archived stays in Reports.
        QString failure = ArchiveReports();
        if (failure.isEmpty())
            previous = HoldReports();
        if (!failure.isEmpty()) {
            LoadReportList();
            host.restoreCursor();
            ui::Ui().msgBox(failure, ui::Icon::Critical, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
            return false;
        }

        // The profile: the selected node, or the profile above the selected exercise.
        if (mainwindow::itemCount(w.treAuswertung) == 0) {
            host.restoreCursor();
            ui::tellTitled(QStringLiteral("Pas de profils d'évaluation disponibles!"));
            return false;
        }
        const int selected = evaluateSelectedProfile(w);
        if (!selected) {
            host.restoreCursor();
            ui::tellTitled(QStringLiteral("Choisissez d'abord un profil d'évaluation!"));
            return false;
        }
        currentAuswID = selected;
        // Another station may have deleted the profile the tree still shows: its exercise rows went
        // with it, but that is not what the person is told.
        if (!db::exists(conn, QStringLiteral("SELECT 1 FROM auswertung WHERE auswID = ?"), {currentAuswID})) {
            host.restoreCursor();
            ui::tellTitled(kProfileGone);
            return false;
        }

        // The profile needs exercise rows, and fewer dropped results than rows that may be dropped.
        const qint64 rows = conn.scalar(QStringLiteral("SELECT Count(*) FROM auswertung a INNER JOIN subauswertung sa"
                                                       " ON a.auswID = sa.auswID WHERE sa.auswID = ?"),
                                        {currentAuswID})
                                .toInt();
        if (rows == 0) {
            host.restoreCursor();
            ui::tellTitled(QStringLiteral("Le profil d'évaluation ne détient pas de profil de programme de tir!"));
            return false;
        }
        const std::optional<db::Row> drop = conn.queryOne(
            QStringLiteral("SELECT Count(*), (SELECT streich FROM auswertung WHERE auswID = ?) FROM subauswertung"
                           " WHERE auswID = ? AND nokill = 0"),
            {currentAuswID, currentAuswID});
        const qint64 droppable = drop->at(0).toInt();
        if (droppable == 0 || (!drop->at(1).isNull() && drop->at(1).toDouble() >= double(droppable))) {
            host.restoreCursor();
            ui::tellTitled(QStringLiteral("Le nombre de résultats tracés doit être plus petit que le nombre de programmes de "
                                   "tir!\r\nPrüfe auch Schalter Nicht zu Streichresultat zählen in den Sub Auswertungen."));
            return false;
        }

        // The report type decides the writer.
        const std::optional<db::Row> profile = conn.queryOne(
            QStringLiteral("SELECT auswID, report, statistik FROM auswertung WHERE auswID = ?"), {currentAuswID});
        const db::Value report = profile ? profile->at(1) : db::Value();
        const bool statistik = profile && profile->at(2).toBool();
        const Dispatch* dispatch = nullptr;
        if (!report.isNullOrEmpty())
            for (const Dispatch& d : dispatchTable())
                if (d.code == report.toInt() && double(d.code) == report.toDouble())
                    dispatch = &d;
        if (!dispatch) {
            host.restoreCursor();
            ui::tellTitled(QStringLiteral("Le profil d'évaluation n'a pas de type de rapport connu: aucun rapport n'est établi!"));
            return false;
        }
        const bool statistics = statistik && dispatch->code != kFST;
        const ReportWriter& writer = statistics && statisticsFor(dispatch->code) ? kStatistics : dispatch->writer;
        if (!writer || (statistics && !statisticsFor(dispatch->code))) {
            host.restoreCursor();
            ui::tellTitled(statistics
                        ? QStringLiteral("Le rapport statistique ne peut pas encore être établi!")
                        : QStringLiteral("Le type de rapport \"%1\" ne peut pas encore être établi!")
                              .arg(reportTypeText(dispatch->code)));
            return false;
        }

        // The run and its report in one write transaction: a failure leaves the work tables as
        // they were. The checks of the type come before it (a message of theirs holds no lock);
        // when they log a line there is no run.
        try {
            if (dispatch->before)
                dispatch->before(conn, host);
            if (!dispatch->before || host.protocolCount() == 0) {
                // Nobody works at this station while the run holds the write lock, but to cancel it.
                const ui::LockedRun locked(evaluation::kRunningText);
                // Another station's lock is waited for with the run's window up and its Cancel heard.
                db::Transaction tx(conn, ui::runEvents);
                if (dispatch->sectionTable != SectionTable::None)
                    w.auswContext.auswSektion = -1;
                if (dispatch->prepare)
                    dispatch->prepare(conn);
                // A writer that takes the run's rows keeps the run (CreateRangierung) until it is done.
                const bool takesRun = dispatch->runWriter && &writer == &dispatch->writer;
                std::optional<evaluation::EvaluationRun> run;
                bool ran = false;
                if (takesRun) {
                    run.emplace(conn, w.auswContext, host);
                    ran = run->run(currentAuswID, dispatch->code, gruppiertMode);
                } else {
                    ran = evaluation::CreateRangierung(conn, dispatch->code, w.auswContext, host);
                }
                if (ran) {
                    if (dispatch->sectionTable != SectionTable::None)
                        evaluation::CreateSektionsrangliste(conn, w.auswContext, host,
                                                            dispatch->sectionTable == SectionTable::WithCount);
                    // The last moment a Cancel takes the run back: once its report is written the
                    // run goes through.
                    ui::lastCancelPoint();
                    done = takesRun ? dispatch->runWriter(conn, w.auswContext,
                                                          {&run->results(), run->tieBreakValues(), &run->leastLowShots(),
                                                           &run->oldwertFree()})
                                    : writer(conn, w.auswContext);
                    if (done && insideRun)
                        insideRun(conn);
                    if (done && host.protocolCount() == 0 && asksForPress(w.auswContext))
                        pressRun = evaluation::WorkTablesMark::take(conn);
                    // The new report goes to Archiv while the transaction commits (both wait
                    // mostly on the disk); it goes there whatever the commit gives.
                    std::jthread archiving;
                    if (done)
                        archiving = std::jthread([&archivedEarly, files = newReports(previous),
                                                  archiv = AblageFolder(QStringLiteral("Archiv"))] {
                            archivedEarly = archiveCopies(files, archiv);
                        });
                    tx.commit();
                }
            }
        } catch (const std::exception& e) {
            done = false;
            host.restoreCursor();
            QString what = QString::fromUtf8(e.what());
            if (const auto* r = dynamic_cast<const ReportError*>(&e))
                what = r->message();
            else if (const auto* d = dynamic_cast<const db::DbError*>(&e))
                what = d->message();
            ui::Ui().msgBox(QStringLiteral("Le rapport n'a pas pu être établi: ") + what, ui::Icon::Critical,
                            ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
        }
    }
    ui::Ui().processEvents();

    // Success only for a written report and a run that logged nothing.
    const bool success = done && host.protocolCount() == 0;
    if (success) {
        mainwindow::addProtocolLine(w, QStringLiteral("Evaluatio terminée avec succès!"), mainwindow::kProtocolSuccess);
        ui::Ui().processEvents();
        if (pressRun && gPressDialog
            && ui::Ui().msgBox(QStringLiteral("Voulez-vous créer un fichier Presse?"), ui::Icon::Information,
                               ui::Buttons::YesNo, ui::Answer::No, ui::kAppTitle)
                   == ui::Answer::Yes)
            gPressDialog->showPresse(*pressRun);
    }

    // The new report takes the place of the previous ones, goes to Archiv as well and stays in
    // Reports until the next evaluation. Without a new report the previous ones stay.
    QString failure = done ? DropHeldReports(previous) : QString();
    if (failure.isEmpty())
        failure = archiveReports(archivedEarly);
    reloadReportList(w);
    if (!failure.isEmpty())
        ui::Ui().msgBox(failure, ui::Icon::Critical, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    return success;
}

void mnuAuswAuswerten_Click(frmmirel& w)
{
    Evaluate(w);
}

} // namespace reports
