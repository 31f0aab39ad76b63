#include "mainwindow/NewDatabase.h"

#include "app/Ablage.h"
#include "app/AppSettings.h"
#include "app/AppState.h"
#include "app/DatabaseConnection.h"
#include "app/SchemaUpgrade.h"
#include "mainwindow/frmNeu.h"
#include "mainwindow/OpenDatabase.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/StationList.h"
#include "platform/shell/Folders.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/UiServices.h"
#include "services/AgeRecount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <filesystem>

namespace {

const QString kNotWritable
    = QStringLiteral("La banque de données de documents est ouverte ou, la banque de données ouverte ne peut pas être réécrite!");

// A step of New that failed; its message says what.
struct NewFailure {
    QString message;
};

QString fileMissing(const QString& path)
{
    return QStringLiteral("Le fichier %1 n'existe pas").arg(QDir::toNativeSeparators(path));
}

// The template is only read, on a connection of its own: the database open now stays connected.
// True when it is a database of this version; the person has been told otherwise.
bool templateUsable(const QString& path)
{
    QString version;
    try {
        if (!QFileInfo(path).isFile())
            throw db::DbError(fileMissing(path));
        db::Connection conn(path, db::Connection::Mode::ReadOnly);
        version = mainwindow::readVersionRow(conn).version;
    } catch (const db::DbError& e) {
        ui::Ui().msgBox(e.message(), ui::Icon::Critical);
        return false;
    }
    if (version != kSchemaVersion) {
        ui::Ui().msgBox(QStringLiteral("La banque de donnée de documents ne correspond pas à l'application!"),
                        ui::Icon::Critical);
        return false;
    }
    return true;
}

// Other stations working on the file that would be overwritten.
QStringList stationsOn(const QString& path)
{
    try {
        db::Connection conn(path, db::Connection::Mode::ReadOnly);
        db::StationList list(conn, [] { return ui::Ui().now(); });
        return list.available() ? list.othersLive(db::StationList::self()) : QStringList();
    } catch (const db::DbError&) {
        // Not a database of ours: nobody works on it.
        return {};
    }
}

// Copies the template beside the target under a temporary name. Throws NewFailure.
QString copyBeside(const QString& templateFile, const QString& target)
{
    const QFileInfo fi(target);
    const QString temp = fi.dir().filePath(QLatin1Char('.') + fi.fileName() + QLatin1Char('.')
                                           + QUuid::createUuid().toString(QUuid::Id128).left(8));
    QFile source(templateFile);
    // The copy is writable for its owner even when the template is not (as installed files often are).
    if (!source.copy(temp))
        throw NewFailure{QStringLiteral("Le modèle %1 ne peut pas être copié vers %2: %3")
                             .arg(QDir::toNativeSeparators(templateFile), QDir::toNativeSeparators(fi.dir().path()),
                                  source.errorString())};
    return temp;
}

// Puts the copy in the place of the target in one step; an existing target is replaced only now.
void moveInPlace(const QString& temp, const QString& target)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        QFile::remove(temp);
        throw NewFailure{QStringLiteral("Le fichier %1 ne peut pas être écrit: %2")
                             .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(ec.message().c_str()))};
    }
    // A journal left by the replaced file would be played back into the new one.
    QFile::remove(target + QStringLiteral("-journal"));
}

} // namespace

const std::vector<FixedTemplate>& fixedTemplates()
{
    static const QString f300 = QStringLiteral("Banque de données 300m");
    static const QString f2550 = QStringLiteral("Banque de données  25/50m");
    static const std::vector<FixedTemplate> templates = {
        {QStringLiteral("gewehr.qxm"), QStringLiteral("Banque de données vide"), f300},
        {QStringLiteral("gewehrFS.qxm"), QStringLiteral("Tir en campagne Regl. 2005"), f300},
        {QStringLiteral("gewehrOP.qxm"), QStringLiteral("Programme obligatoire"), f300},
        {QStringLiteral("gewehrB.qxm"), QStringLiteral("Manifestations B Regl. 2003"), f300},
        {QStringLiteral("pistole.qxm"), QStringLiteral(" banque de données vide"), f2550},
        {QStringLiteral("pistoleFS.qxm"), QStringLiteral("Tir en campagne Regl. 2005"), f2550},
        {QStringLiteral("pistoleOP.qxm"), QStringLiteral("Programme obligatoire"), f2550},
        {QStringLiteral("pistoleB.qxm"), QStringLiteral("Manifestations B Regl. 2003"), f2550},
    };
    return templates;
}

bool isTemplateInFolder(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return false;
    const QFileInfo fi(QDir(folder).filePath(fileName));
    // A link could lead out of the folder.
    return fi.isFile() && !fi.isSymLink();
}

std::vector<ListedTemplate> readTemplateList(const QString& folder)
{
    std::vector<ListedTemplate> out;
    const QDir dir(folder);
    for (const QFileInfo& cfg : dir.entryInfoList(QDir::Files, QDir::Name)) {
        if (cfg.suffix().toLower() != QLatin1String("cfg"))
            continue;
        QStringList lines;
        try {
            lines = shell::readLines(cfg.filePath(), shell::Encoding::Windows1252);
        } catch (const shell::FileError&) {
            continue;
        }
        if (lines.isEmpty() || lines.first().size() < 19)
            continue;
        const QString& line = lines.first();
        // Column 20 belongs to both fields.
        ListedTemplate t{line.mid(19).trimmed(), line.left(20).trimmed()};
        if (isTemplateInFolder(folder, t.file))
            out.push_back(t);
    }
    return out;
}

QString templatePath(int vorlageTyp, const QString& vorlageDatei)
{
    const QString folder = shell::programFolder();
    if (vorlageTyp >= 0 && vorlageTyp < int(fixedTemplates().size()))
        return QDir(folder).filePath(fixedTemplates()[size_t(vorlageTyp)].file);
    if (vorlageTyp == 8 && isTemplateInFolder(folder, vorlageDatei))
        return QDir(folder).filePath(vorlageDatei);
    return QString();
}

void mnuDateiNeu_Click(frmmirel& w)
{
    gVorlageTyp = -1;
    gNeuOK = false;
    {
        frmNeu dialog(&w);
        ui::Ui().execModal(dialog);
    }
    if (!gNeuOK)
        return;
    const QString source = templatePath(gVorlageTyp, gVorlageDatei);
    if (source.isEmpty()) {
        ui::Ui().msgBox(fileMissing(QDir(shell::programFolder()).filePath(gVorlageDatei)), ui::Icon::Critical);
        return;
    }
    if (!templateUsable(source))
        return;

    // "Ouvrir" lists only *.mdb: the dialog gives a name typed without an extension this one.
    const QString target = ui::Ui().saveFile(QStringLiteral("Liaison à la banque de données"),
                                             mainwindow::databaseDialogFolder(), mainwindow::databaseFileFilter());
    if (target.isEmpty())
        return;
    if (IsProgramInstallFolder(FolderOfPath(target))) {
        ui::Ui().msgBox(QStringLiteral("Dans ce fichier, on ne peut pas stocker."), ui::Icon::Critical);
        return;
    }
    if (QFileInfo::exists(target)
        && ui::Ui().msgBox(QStringLiteral("Ecraser le fichier?"), ui::Icon::Exclamation, ui::Buttons::YesNo, ui::Answer::No)
               != ui::Answer::Yes)
        return;

    // Until the copy stands in its place, the database open now stays as it is.
    try {
        if (QFileInfo::exists(target)) {
            const QStringList others = stationsOn(target);
            if (!others.isEmpty())
                throw NewFailure{QStringLiteral("D'autres stations sont connectées à la banque de données: ")
                                 + others.join(QStringLiteral(", "))};
        }
        moveInPlace(copyBeside(source, target), target);
    } catch (const NewFailure& f) {
        ui::Ui().msgBox(f.message + QStringLiteral("\r\n\r\n") + kNotWritable, ui::Icon::Exclamation);
        return;
    }

    HeldConnection previous = HoldConnection();
    ReleaseConnection(previous);
    mainwindow::emptyViews(w);
    gDBPath = target;
    try {
        OpenConnection();
        if (!gConnection)
            throw db::DbError(QStringLiteral("La banque de données %1 ne peut pas être ouverte.")
                                  .arg(QDir::toNativeSeparators(target)));
        QStringList told;
        UpgradeSchema(&told);
        CloseConnection();
        OpenConnection();
        if (!gConnection)
            throw db::DbError(QStringLiteral("La banque de données %1 ne peut pas être ouverte.")
                                  .arg(QDir::toNativeSeparators(target)));
        const QDate newYear(ui::Ui().now().date().year(), 1, 1);
        {
            // The dates move the shooting year: the categories follow it in the same transaction.
            db::Transaction t(*gConnection);
            ShootingYearWatch year(*gConnection, newYear.year());
            gConnection->execute(QStringLiteral("UPDATE uebungen SET Datum = ?"), {db::Value(QDateTime(newYear, QTime(0, 0)))});
            year.settle();
            t.commit();
        }
        mainwindow::takeVersionRow(w, mainwindow::readVersionRow(*gConnection));
        mainwindow::ShowOpenedDatabase(w, target);
        mainwindow::tellUpgrade(told);
    } catch (const db::DbError& e) {
        mainwindow::ShowNoDatabase(w);
        ui::Ui().msgBox(e.message() + QStringLiteral("\r\n\r\n") + kNotWritable, ui::Icon::Exclamation);
    }
}
