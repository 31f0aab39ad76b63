#include "app/DatabaseConnection.h"

#include "app/AppState.h"
#include "app/SchemaUpgrade.h"
#include "platform/db/Maintenance.h"
#include "platform/db/RefusedSave.h"
#include "platform/db/StationList.h"
#include "platform/shell/Folders.h"
#include "platform/ui/UiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <map>

namespace {

const QString kConnections = QStringLiteral(" Connection(s)");
// The quick check at opening takes well under a second on a festival's file; a larger file opens
// without waiting for it.
constexpr int kQuickCheckMilliseconds = 1500;

db::StationList stationList(db::Connection& conn)
{
    // The person's clock, so that tests can let time pass.
    return db::StationList(conn, [] { return ui::Ui().now(); });
}

// Refuses to replace the file while another station has it open: that station would go on working
// on the replaced file.
db::ReplaceGuard noOtherStation()
{
    return [](db::Connection& locked) {
        db::StationList list = stationList(locked);
        if (!list.available())
            return;
        const QStringList others = list.othersLive(db::StationList::self());
        if (!others.isEmpty())
            throw db::DbError(QStringLiteral("D'autres stations sont connectées à la banque de données: ")
                              + others.join(QStringLiteral(", ")));
    };
}

int showConnectionCount();

void renewStation()
{
    if (!gConnection || !gStationJoined)
        return;
    // Another station's lock is not waited out: the window would stand still (or a box stay
    // blank) for the whole busy timeout. A renewal missed is made at the next tick, well within
    // the time after which a station counts as gone.
    constexpr int kRenewWaitMs = 200;
    db::Connection& conn = *gConnection;
    struct Restore {
        db::Connection& conn;
        int milliseconds;
        ~Restore() { conn.setBusyTimeout(milliseconds); }
    } restore{conn, conn.busyTimeout()};
    conn.setBusyTimeout(std::min(conn.busyTimeout(), kRenewWaitMs));
    try {
        stationList(conn).renew(db::StationList::self());
        ReleaseSheetsNotHeld(conn);
    } catch (const db::DbError&) {
        // Tried again at the next tick; a station that cannot renew for long counts as gone, which
        // is what the timeout is for.
    }
}

void joinStationList()
{
    db::StationList list = stationList(*gConnection);
    // A file of another version, or one whose upgrade has not yet added the list, is not written.
    if (!list.available() || !hasCurrentSchemaVersion(*gConnection))
        return;
    try {
        list.join(db::StationList::self());
    } catch (const db::DbError& e) {
        if (db::isDamage(e))
            throw;
        // Busy or read-only for the moment: the renewal enters the row later.
    }
    gStationJoined = true;
    if (!gStationTimer) {
        gStationTimer = std::make_unique<QTimer>();
        gStationTimer->setInterval(db::StationList::kRenewSeconds * 1000);
        QObject::connect(gStationTimer.get(), &QTimer::timeout, [] {
            renewStation();
            // A station that joined or left since shows in the count without a click.
            try {
                showConnectionCount();
            } catch (const db::DbError&) {
                // Shown again at the next tick.
            }
        });
    }
    gStationTimer->start();
}

// Opens gConnection; throws when the file cannot be opened or its schema cannot be read.
void connect()
{
    CloseConnection();
    // SQLite would make a fresh temporary database of an empty path.
    if (!QFileInfo(gDBPath).isFile())
        throw db::DbError(QStringLiteral("Le fichier %1 n'existe pas").arg(QDir::toNativeSeparators(gDBPath)));
    const bool templateFile = isTemplateFile(gDBPath);
    auto conn = db::Connection::open(gDBPath, templateFile ? db::Connection::Mode::ReadOnly
                                                           : db::Connection::Mode::ReadWrite);
    // SQLite opens lazily; reading the schema shows a file that is no database or is damaged there.
    conn->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    gConnection = conn;
    try {
        if (!templateFile)
            joinStationList();
    } catch (...) {
        gConnection.reset();
        throw;
    }
    if (gStationJoined) {
        try {
            ReleaseSheetsNotHeld(*gConnection);
        } catch (const db::DbError&) {
            // Busy or read-only for the moment: the next renewal releases them.
        }
    }
}

QString damagedCopyLine(const db::RepairResult& r)
{
    if (!r.wasDamaged)
        return QString();
    return QStringLiteral("\r\nLa banque de données endommagée est gardée sous ") + QDir::toNativeSeparators(r.damagedCopy);
}

// A template is opened to read only, and no command rewrites it either.
void refuseTemplate(const QString& path)
{
    if (isTemplateFile(path))
        throw db::DbError(QDir::toNativeSeparators(path), db::kOpenedReadOnly);
}

// Says why a template is not rewritten, before the command asks or closes anything.
bool toldTemplate(const QString& failed)
{
    try {
        refuseTemplate(gDBPath);
        return false;
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(failed + db::DbError::sentenceFor(e.code()), ui::Icon::Critical);
        return true;
    }
}

db::RepairResult repairFile(const QString& path)
{
    refuseTemplate(path);
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    return db::repairDatabase(path, {fi.dir().filePath(QStringLiteral("repairsh.mdb")),
                                     fi.dir().filePath(fi.completeBaseName() + QStringLiteral("_defekt") + suffix),
                                     noOtherStation()});
}

void compactFile(const QString& path)
{
    refuseTemplate(path);
    db::compactDatabase(path, {compactionCopyPath(path), noOtherStation(), {}});
}

void reopenDatabase()
{
    if (gDatabaseWindow)
        gDatabaseWindow->reopenDatabase();
    else
        OpenConnection();
}

} // namespace

bool isTemplateFile(const QString& path)
{
    const QFileInfo fi(path);
    return fi.suffix().compare(QLatin1String("qxm"), Qt::CaseInsensitive) == 0
           || QDir(fi.absolutePath()) == QDir(shell::programFolder());
}

QString compactionCopyPath(const QString& dbPath)
{
    return QFileInfo(dbPath).dir().filePath(QStringLiteral("compactsh.mdb"));
}

void OpenConnection()
{
    try {
        connect();
        ui::Ui().processEvents();
        return;
    } catch (const db::DbError& e) {
        if (isTemplateFile(gDBPath)) {
            ui::Ui().msgBox(e.message(), ui::Icon::Critical);
            return;
        }
        // Checked again at the next opening: nothing says yet that it is damaged.
        if (e.code() == db::kFileNotCheckedYet) {
            ui::Ui().msgBox(e.message(), ui::Icon::Critical);
            return;
        }
        // The copy put in place once more is the remedy: a repair keeps what the file holds of the
        // refused save, so it is only done when the person asks for it.
        if (e.code() == db::kFileHoldsRefusedSave) {
            if (ui::Ui().msgBox(e.message() + QStringLiteral("\r\nRéparer le fichier tel qu'il est? Ce qu'il garde de"
                                                             " l'enregistrement refusé y resterait. (Non: il reste intact,"
                                                             " pour que la copie y soit remise en place.)"),
                                ui::Icon::Critical, ui::Buttons::YesNo, ui::Answer::No)
                == ui::Answer::Yes)
                RepairAndReconnect();
            return;
        }
        // Likewise for a file that reads whole: kept as it is only when the person asks for it. A copy
        // put back that holds every page the note names held them as its own: only the person knows
        // that it was put back.
        if (e.code() == db::kFileMayHoldRefusedSave) {
            if (ui::Ui().msgBox(e.message()
                                    + QStringLiteral("\r\nGarder ce fichier tel qu'il est? Une partie de l'enregistrement"
                                                     " refusé peut s'y trouver, mêlée à ce que contenait le fichier mis"
                                                     " en place: des résultats et des totaux qui ne sont ni ceux de ce"
                                                     " fichier ni ceux de l'enregistrement. Gardé, toutes les stations y"
                                                     " travaillent; vérifiez alors ce qui était enregistré à ce moment."
                                                     " Si la copie vient d'y être remise en place, elle contenait déjà ce"
                                                     " que l'enregistrement y avait écrit: gardez-la. (Non: il reste tel"
                                                     " quel, fermé à toutes les stations, pour que la copie y soit remise"
                                                     " en place.)"),
                                ui::Icon::Critical, ui::Buttons::YesNo, ui::Answer::No)
                == ui::Answer::Yes) {
                db::dropRefusedSaveNote(gDBPath);
                OpenConnection();
            }
            return;
        }
        ui::Ui().msgBox(e.message() + QStringLiteral("\r\nLui essaye la base de données de réparer...."), ui::Icon::Critical);
    }
    RepairAndReconnect();
}

void OfferRepairOfDamage()
{
    if (!gConnection || isTemplateFile(gDBPath))
        return;
    std::optional<QStringList> problems;
    try {
        problems = db::quickCheckProblems(*gConnection, kQuickCheckMilliseconds);
    } catch (const db::DbError&) {
        // Busy or unreadable for the moment: the check is a courtesy, opening goes on.
        return;
    }
    if (!problems || problems->isEmpty())
        return;
    const QStringList shown = problems->mid(0, 3);
    if (ui::Ui().msgBox(QStringLiteral("La banque de données ") + QDir::toNativeSeparators(gDBPath)
                            + QStringLiteral(" est endommagée:\r\n") + shown.join(QStringLiteral("\r\n"))
                            + QStringLiteral("\r\nRéparer maintenant? Assurez-vous qu'aucune autre station n'accède à la "
                                             "banque de données!"),
                        ui::Icon::Critical, ui::Buttons::YesNo, ui::Answer::Yes)
        != ui::Answer::Yes)
        return;
    CloseConnection();
    RepairAndReconnect();
}

void RepairAndReconnect()
{
    db::RepairResult repaired;
    try {
        repaired = repairFile(gDBPath);
    } catch (const db::DbError&) {
        ui::Ui().msgBox(QStringLiteral("La base de données ne pouvait pas être réparée!"), ui::Icon::Critical);
        return;
    }
    ui::Ui().msgBox(QStringLiteral("Réparation achevé avec succès!") + damagedCopyLine(repaired), ui::Icon::Information);
    // One attempt only: a file that a repair could not make openable is not repaired again.
    try {
        connect();
        ui::Ui().processEvents();
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message() + QStringLiteral("\r\nLa base de données ne peut pas être ouverte."), ui::Icon::Critical);
    }
}

void CloseConnection()
{
    if (gStationTimer)
        gStationTimer->stop();
    if (gConnection && gStationJoined) {
        try {
            stationList(*gConnection).leave(db::StationList::self());
        } catch (const db::DbError&) {
            // The row counts as gone after the timeout.
        }
    }
    gStationJoined = false;
    gConnection.reset();
}

HeldConnection HoldConnection()
{
    HeldConnection held{gConnection, gDBPath, gStationJoined};
    if (gStationTimer)
        gStationTimer->stop();
    gConnection.reset();
    gStationJoined = false;
    gDBPath.clear();
    return held;
}

void RestoreConnection(HeldConnection& held)
{
    CloseConnection();
    gConnection = std::move(held.connection);
    gDBPath = held.path;
    gStationJoined = gConnection && held.joined;
    held = HeldConnection();
    if (gStationJoined && gStationTimer) {
        // The row may have aged while the other file was tried.
        renewStation();
        gStationTimer->start();
    }
}

void ReleaseConnection(HeldConnection& held)
{
    if (held.connection && held.joined) {
        try {
            stationList(*held.connection).leave(db::StationList::self());
        } catch (const db::DbError&) {
            // The row counts as gone after the timeout.
        }
    }
    held = HeldConnection();
}

void ReleaseStandSheets(db::Connection& conn, bool keepOwn)
{
    db::StationList list = stationList(conn);
    if (!list.available() || !conn.tableExists(QStringLiteral("checknetwork")))
        return;
    // Marks of another run of this station name stay while that run lives.
    QStringList alive = list.othersLive(db::StationList::self());
    if (keepOwn)
        alive << db::StationList::localName();
    db::Transaction t(conn);
    for (const db::Row& r : conn.query(QStringLiteral("SELECT DISTINCT station FROM checknetwork"))) {
        const db::Value station = r.at(0);
        if (station.isNull())
            conn.execute(QStringLiteral("DELETE FROM checknetwork WHERE station IS NULL"));
        else if (!alive.contains(station.toString(), Qt::CaseInsensitive))
            conn.execute(QStringLiteral("DELETE FROM checknetwork WHERE station = ?"), {station});
    }
    t.commit();
    if (!keepOwn)
        gHeldSheets.clear();
}

void ReleaseSheetsNotHeld(db::Connection& conn)
{
    const QString self = db::StationList::localName();
    QString where = QStringLiteral("WHERE station = ?");
    db::Params params{self};
    for (const auto& [user, exercise] : gHeldSheets) {
        where += QStringLiteral(" AND NOT (userid = ? AND uebungid = ?)");
        params.insert(params.end(), {user, exercise});
    }
    // A look that finds nothing writes nothing.
    if (!db::exists(conn, QStringLiteral("SELECT 1 FROM checknetwork ") + where + QStringLiteral(" LIMIT 1"), params))
        return;
    if (stationList(conn).othersLive(db::StationList::self()).contains(self, Qt::CaseInsensitive))
        return;
    conn.execute(QStringLiteral("DELETE FROM checknetwork ") + where, params);
}

void mnuDateiRep_Click()
{
    if (toldTemplate(QStringLiteral("La réparation a échoué!\r")))
        return;
    if (ui::Ui().msgBox(QStringLiteral("Banque de données ") + gDBPath
                            + QStringLiteral(" réparer? Assurez-vous qu'aucun autre station n'accède à la banque de données!"),
                        ui::Icon::Question, ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    try {
        CloseConnection();
        const db::RepairResult repaired = repairFile(gDBPath);
        ui::Ui().msgBox(QStringLiteral("Réparation terminée!") + damagedCopyLine(repaired), ui::Icon::Information);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(QStringLiteral("La réparation a échoué!\r") + e.message(), ui::Icon::Critical);
        reopenDatabase();
        return;
    }
    reopenDatabase();
    if (!gConnection)
        return;
    try {
        ReleaseStandSheets(*gConnection);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
    }
}

void mnuDateiKomp_Click()
{
    if (toldTemplate(QStringLiteral("La compression a échoué!\r")))
        return;
    if (ui::Ui().msgBox(QStringLiteral("N'exécuter cette fonction si aucune autre n'existe dans le réseau\r\n"
                                       "Utilisateur se servant de la banque de données!\r\n"
                                       "Exporter?"),
                        ui::Icon::Question, ui::Buttons::YesNo)
        != ui::Answer::Yes)
        return;
    try {
        CloseConnection();
        compactFile(gDBPath);
        ui::Ui().msgBox(QStringLiteral("Compression effectuée!"), ui::Icon::Information);
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(QStringLiteral("La compression a échoué!\r") + e.message(), ui::Icon::Critical);
    }
    reopenDatabase();
}

bool CompactAtShutdown()
{
    if (gDBPath.isEmpty() || !gConnection) {
        CloseConnection();
        return false;
    }
    try {
        ReleaseStandSheets(*gConnection);
    } catch (const db::DbError&) {
        // Shutdown goes on; marks of a gone station are removed by the next one that closes.
    }
    CloseConnection();
    if (isTemplateFile(gDBPath))
        return false;
    try {
        compactFile(gDBPath);
        return true;
    } catch (const db::DbError&) {
        // Another station connected, or a step failed: the file stays as it was.
        return false;
    }
}

QString TrimStationName(const QString& name)
{
    int end = int(name.size());
    while (end > 0 && name[end - 1] == QLatin1Char(' '))
        --end;
    return name.left(end);
}

ConnectionCount countStationNames(const QStringList& names)
{
    ConnectionCount r;
    QStringList order;
    std::map<QString, int> runs;
    for (const QString& raw : names) {
        ++r.count;
        const QString name = TrimStationName(raw);
        if (name.isEmpty())
            continue;
        if (runs[name]++ == 0)
            order << name;
    }
    QStringList shown;
    for (const QString& name : order)
        shown << (runs[name] > 1 ? name + QStringLiteral(" (%1)").arg(runs[name]) : name);
    r.text = QString::number(r.count) + kConnections;
    r.toolTip = shown.join(QStringLiteral(", "));
    return r;
}

namespace {

// The count of the live stations shown in the status bar; 0 without a database.
int showConnectionCount()
{
    QStringList names;
    if (gConnection && !isTemplateFile(gDBPath)) {
        db::StationList list = stationList(*gConnection);
        if (list.available())
            for (const db::StationEntry& e : list.live())
                names << e.id.name;
    }
    const ConnectionCount c = countStationNames(names);
    if (gDatabaseWindow)
        gDatabaseWindow->showConnections(c.text, c.toolTip);
    return c.count;
}

} // namespace

bool otherStationsConnected(db::Connection& conn)
{
    db::StationList list = stationList(conn);
    return list.available() && !list.othersLive(db::StationList::self()).isEmpty();
}

int CountConnections()
{
    renewStation();
    const int count = showConnectionCount();
    ui::Ui().processEvents();
    return count;
}
