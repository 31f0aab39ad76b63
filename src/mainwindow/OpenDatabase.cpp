#include "mainwindow/OpenDatabase.h"

#include "app/Ablage.h"
#include "app/AppSettings.h"
#include "app/AppState.h"
#include "app/Converters.h"
#include "app/DatabaseConnection.h"
#include "app/FieldShooting.h"
#include "app/SchemaUpgrade.h"
#include "app/SettingsKeys.h"
#include "app/Version.h"
#include "mainwindow/DatabaseLock.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/MenuTable.h"
#include "mainwindow/NewDatabase.h"
#include "mainwindow/ToolBars.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiServices.h"
#include "services/AgeRecount.h"
#include "services/ExerciseService.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

const QString kInProgramFolder = QStringLiteral("Dans ce fichier, on ne peut pas stocker.");
const QString kWriteProtected = QStringLiteral("La base de données est protégée contre l'écriture!");
// SQLite writes its journal beside the file: a folder it cannot write would fail the first save.
const QString kFolderWriteProtected = QStringLiteral("Le dossier de la base de données est protégé contre l'écriture:\r\n%1");
const QString kWrongVersion = QStringLiteral("La banque de données ne correspond pas à l'application!");
// Only a template is opened to read only.
const QString kTemplateReadOnly = QStringLiteral("Ce fichier est un modèle de banque de données: il est ouvert en lecture seule,"
                                                 " rien n'y est enregistré.\r\n« Fichier », « Nouveau » crée une banque de"
                                                 " données à partir d'un modèle.");

// gReopen lives until the end of the Open command, whichever way it ends.
struct ClearReopen {
    ~ClearReopen() { gReopen = false; }
};

// A refused file leaves the database open before as it is. One that its caller had already closed
// (repair, compaction, a reopening command) cannot stay on screen: the window goes without database.
void refuseFile(frmmirel& w, const QString& message, ui::Icon icon)
{
    ui::Ui().msgBox(message, icon);
    if (!gConnection && !gDBPath.isEmpty())
        mainwindow::ShowNoDatabase(w);
}

// Opens the file as the new database. Until it has passed every test the database open before
// (held) stays open; a refused file brings it back. checkDamage: the quick check for damage runs
// (not when this station opens the file again after its own repair or compaction).
void openFile(frmmirel& w, const QString& path, const QString& dialogFileName, bool checkDamage)
{
    HeldConnection previous = HoldConnection();
    // The file that is open now is simply opened again.
    if (previous.connection && mainwindow::sameFile(previous.path, path))
        ReleaseConnection(previous);
    auto refuse = [&] {
        CloseConnection();
        if (previous.connection)
            RestoreConnection(previous);
        else
            mainwindow::ShowNoDatabase(w);
    };

    gDBPath = path;
    mainwindow::VersionRow row;
    // What the upgrade changed is in the file whatever comes after it: it is told in any case, once.
    QStringList told;
    try {
        OpenConnection();
        if (gConnection && checkDamage)
            OfferRepairOfDamage();
        if (gConnection) {
            UpgradeSchema(&told);
            CloseConnection();
            OpenConnection();
        }
        // The connection's own messages (and its repair) have told why it stays closed.
        if (!gConnection) {
            mainwindow::tellUpgrade(told);
            refuse();
            return;
        }
        row = mainwindow::readVersionRow(*gConnection);
    } catch (const db::DbError& e) {
        mainwindow::tellUpgrade(told);
        ui::Ui().msgBox(e.message(), ui::Icon::Exclamation);
        refuse();
        return;
    }
    if (row.version != kSchemaVersion) {
        ui::Ui().msgBox(kWrongVersion, ui::Icon::Critical);
        refuse();
        return;
    }

    // The new file has passed: the previous database goes.
    ReleaseConnection(previous);
    mainwindow::emptyViews(w);
    try {
        mainwindow::takeVersionRow(w, row);
        mainwindow::ShowOpenedDatabase(w, dialogFileName);
        mainwindow::tellUpgrade(told);
    } catch (const std::exception& e) {
        const QString what = dynamic_cast<const db::DbError*>(&e) ? static_cast<const db::DbError&>(e).message()
                                                                   : QString::fromLocal8Bit(e.what());
        mainwindow::ShowNoDatabase(w);
        ui::Ui().msgBox(QStringLiteral("La banque de données n'a pas pu être ouverte:\r\n") + what,
                        ui::Icon::Exclamation);
    }
}

} // namespace

void mnuÖffnen_Click(frmmirel& w)
{
    ClearReopen clearReopen;
    QString path;
    QString dialogFileName;
    if (!gReopen) {
        path = ui::Ui().openFile(QStringLiteral("Liaison avec la banque de données"), mainwindow::databaseDialogFolder(),
                                 mainwindow::databaseFileFilter());
        if (path.isEmpty())
            return;
        if (IsProgramInstallFolder(FolderOfPath(path))) {
            refuseFile(w, kInProgramFolder, ui::Icon::Critical);
            return;
        }
        dialogFileName = path;
    } else {
        path = gDBPath;
        // Nothing to open again.
        if (path.isEmpty())
            return;
    }
    if (mainwindow::isWriteProtected(path)) {
        refuseFile(w, kWriteProtected, ui::Icon::Exclamation);
        return;
    }
    if (mainwindow::isFolderWriteProtected(path)) {
        refuseFile(w, kFolderWriteProtected.arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())),
                   ui::Icon::Exclamation);
        return;
    }
    // A file the person chose is checked for damage; one this station opens again is not.
    openFile(w, path, dialogFileName, !dialogFileName.isEmpty());
}

void mnuFile_Datei_Click(frmmirel& w, int index)
{
    ClearReopen clearReopen;
    if (index < 0 || index >= int(gMRU.size()))
        return;
    const QString path = gMRU[size_t(index)][1];
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ui::Ui().beep();
        refuseFile(w, QStringLiteral("Fichier ") + path + QStringLiteral(" pas trouvé!"), ui::Icon::Information);
        return;
    }
    if (IsProgramInstallFolder(FolderOfPath(path))) {
        refuseFile(w, kInProgramFolder, ui::Icon::Critical);
        return;
    }
    // Re-open mode: the recent-file entry stays as it is.
    gReopen = true;
    if (mainwindow::isWriteProtected(path)) {
        refuseFile(w, kWriteProtected, ui::Icon::Exclamation);
        return;
    }
    if (mainwindow::isFolderWriteProtected(path)) {
        refuseFile(w, kFolderWriteProtected.arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())),
                   ui::Icon::Exclamation);
        return;
    }
    openFile(w, path, QString(), true);
}

void SaveRecentFile(const QString& dialogFileName)
{
    // A template is no database to come back to: New makes one of it.
    if (gReopen || isTemplateFile(dialogFileName))
        return;
    const qsizetype slash = dialogFileName.lastIndexOf(QLatin1Char('/'));
    gMRU[0][0] = slash < 0 ? QString() : dialogFileName.mid(slash + 1);
    gMRU[0][1] = dialogFileName;
    settings::set(setting::File1, gMRU[0][0]);
    settings::set(setting::Path1, gMRU[0][1]);
}

void MenuStateNoDB(frmmirel& w)
{
    for (const QString& name : mainwindow::databaseMenuEntries())
        if (QAction* a = w.action(name))
            a->setEnabled(false);
    // Every entry of every menu; the top-level menus and the separators stay as they are.
    for (const mainwindow::MenuEntry& e : mainwindow::menuEntries())
        if (!e.isSeparator())
            if (QAction* a = w.action(e.name))
                a->setEnabled(false);
    for (const char* name : {"mnuDateiNeu", "mnuÖffnen", "mnu_FileExit", "mnuInhalt", "mnuHilfe", "mnuInfo",
                             "mnuFile_Datei(0)", "mnuDatEinrichten", "mnuDatVorschau", "mnuDatDruck"}) {
        const QString n = QString::fromUtf8(name);
        if (QAction* a = w.action(n))
            a->setEnabled(w.hasCommand(n));
    }
}

namespace mainwindow {

const QStringList& databaseMenuEntries()
{
    static const QStringList entries = {
        QStringLiteral("mnuDateiRep"),          QStringLiteral("mnuDateiKomp"),
        QStringLiteral("mnuExtExportSchuetzen"), QStringLiteral("mnuExtImpSchuetzen"),
        QStringLiteral("mnuDatImportCSV"),      QStringLiteral("mnuDatExpCSV"),
        QStringLiteral("mnuDatExpTeilnehmer"),  QStringLiteral("mnuDatExpSchiess"),
        QStringLiteral("mnuDatImpSchiess"),     QStringLiteral("mnuDatSektionskat"),
        QStringLiteral("mnuDatTeilnhemer"),     QStringLiteral("mnuDruckEtiketten"),
        QStringLiteral("mnuDatPrintStand"),     QStringLiteral("mnuPrintKKBatch"),
        QStringLiteral("mnuDatMStandblatt"),    QStringLiteral("mnuSchiessTeilnehmer"),
        QStringLiteral("mnuDatExpKomplett"),    QStringLiteral("mnuDatImpKomplett"),
        QStringLiteral("mnuDatSperren"),        QStringLiteral("mnuOnline"),
    };
    return entries;
}

VersionRow readVersionRow(db::Connection& conn)
{
    VersionRow row;
    // A file of another program or version may lack the table or the later fields.
    if (!conn.tableExists(QStringLiteral("version")))
        return row;
    const auto v = conn.queryOne(QStringLiteral("SELECT Version FROM version LIMIT 1"));
    if (!v)
        return row;
    row.found = true;
    row.version = NullToText(v->at(0));
    if (row.version != kSchemaVersion)
        return row;
    const auto r = conn.queryOne(QStringLiteral("SELECT dbTemplate, printbarcode FROM version LIMIT 1"));
    row.dbTemplate = NullToText(r->at(0));
    row.printBarcode = r->at(1).toBool();
    // Only a file of this version is written (an older clear-text password is hashed).
    row.kennwort = ReadKennwort(conn);
    return row;
}

bool isWriteProtected(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() && !(fi.permissions() & QFileDevice::WriteOwner);
}

bool isFolderWriteProtected(const QString& path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return folder.exists() && (!(folder.permissions() & QFileDevice::WriteOwner) || !folder.isWritable());
}

bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString databaseDialogFolder()
{
    const QString last = settings::get(setting::LastPathDB);
    return last.isEmpty() ? GetSpecialFolder(CSIDL_DESKTOP) + QLatin1Char('/') + kAblageName : last;
}

QString databaseFileFilter()
{
    return QStringLiteral("Banque de données Vantrel (*.mdb)");
}

void tellUpgrade(const QStringList& told)
{
    if (!told.isEmpty())
        ui::Ui().msgBox(told.join(QStringLiteral("\r\n\r\n")), ui::Icon::Information);
}

void emptyViews(frmmirel& w)
{
    for (QTreeWidget* v : {w.lstSektion, w.lstwertung, w.lstUebung, w.lstSchuetzen, w.lstGewehr, w.lstMunition,
                           w.lstLiga, w.lstProtokoll, w.lstAlter, w.lstPflicht, w.treProgramm, w.treAuswertung,
                           w.treZahlung, w.treGruppen, w.trePflicht, w.treSK, w.treSKSpez, w.treFaktor})
        v->clear();
    // Emptied, not chosen: no choice handling runs on them.
    for (QComboBox* c : {w.cboSektion, w.cboJahr}) {
        const QSignalBlocker block(c);
        c->clear();
    }
    const QSignalBlocker block(w.cboSchutze);
    w.cboSchutze->setCurrentIndex(-1);
}

void takeVersionRow(frmmirel& w, const VersionRow& row)
{
    gDBTemplate = row.dbTemplate;
    gDBKennwort = row.kennwort;
    ApplyDBLock(w);
    gPrintBarcode = row.printBarcode;
}

qint64 findShootingYear(db::Connection& conn)
{
    // Exercises without a date give no year.
    const std::vector<db::Row> years = conn.query(QStringLiteral(
        "SELECT YEAR(Datum) AS jahr FROM uebungen WHERE Datum IS NOT NULL GROUP BY jahr ORDER BY jahr"));
    if (years.empty())
        return ui::Ui().now().date().year();
    const qint64 first = years.front().at(0).toInt();
    if (years.size() > 1)
        ui::Ui().msgBox(QStringLiteral("Années de tir différentes existant. Les catégories d'âges s'attendent à ")
                            + QString::number(first) + QStringLiteral("!"),
                        ui::Icon::Information);
    return first;
}

qint64 refreshShootingYear()
{
    gSchiessjahr = long(exercise::shootingYearNow(*gConnection));
    return gSchiessjahr;
}

namespace {

// The shooting year found (several years told), and the age categories recounted for the file's
// year as the recount reads it; gSchiessjahr holds the year counted for.
void findYearAndRecount()
{
    gSchiessjahr = findShootingYear(*gConnection);
    mainwindow::WaitCursor wait;
    // For the year the recount reads in its own transaction: another station may move it between
    // the look above and the recount.
    if (const RecountYear counted = RecountAltersstufen(*gConnection, kFileYear))
        gSchiessjahr = long(*counted);
}

} // namespace

void ShowOpenedDatabase(frmmirel& w, const QString& dialogFileName)
{
    LadenListen();
    SaveRecentFile(dialogFileName);
    w.Form_Load();
    SaveLastPathDB(gDBPath);

    for (QWidget* c : std::initializer_list<QWidget*>{w.cboSchutze, w.cboSektion, w.cboJahr, w.txtSearchGruppe,
                                                      w.cbobrowse})
        c->setEnabled(true);
    LoadReportList();
    if (w.cbobrowse->count() > 0)
        w.cbobrowse->setCurrentIndex(0);

    w.setWindowTitle(QStringLiteral("Vantrel 1.0 - [") + gDBPath + QStringLiteral("]"));
    for (const QString& name : databaseMenuEntries())
        if (QAction* a = w.action(name))
            a->setEnabled(w.hasCommand(name));
    ui::Ui().processEvents();
    gReopen = false;
    if (gConnection->readOnly())
        ui::Ui().msgBox(kTemplateReadOnly, ui::Icon::Information);

    findYearAndRecount();
    ui::Ui().processEvents();

    // The storage folder by database kind; a field-shooting database keeps it on the desktop.
    SettleAblage(gDBTemplate);
    const bool fieldShooting = fieldshooting::isKind(gDBTemplate);
    if (w.toolBars) {
        if (QAction* b = w.toolBars->button(QStringLiteral("tolStandblatt"), QStringLiteral("Ablageordner")))
            b->setEnabled(!fieldShooting);
        if (QAction* b = w.toolBars->button(QStringLiteral("tolStandblatt"), QStringLiteral("ExportVVA")))
            b->setEnabled(fieldShooting
                          && w.toolBars->available(ToolBars::commandOf(QStringLiteral("tolStandblatt"), QStringLiteral("ExportVVA"))));
    }
}

void showChangedStructure(frmmirel& w)
{
    if (!gConnection)
        return;
    ReloadListen();
    w.setWindowTitle(QStringLiteral("Vantrel 1.0 - [") + gDBPath + QStringLiteral("]"));
    ui::Ui().processEvents();
    findYearAndRecount();
    ui::Ui().processEvents();
}

void ShowNoDatabase(frmmirel& w)
{
    gDBPath.clear();
    CloseConnection();
    emptyViews(w);
    w.setWindowTitle(version::kCaptionNoDB);
    gDBTemplate.clear();
    gDBKennwort.clear();
    gPrintBarcode = false;
    ApplyDBLock(w);
    MenuStateNoDB(w);
}

} // namespace mainwindow
