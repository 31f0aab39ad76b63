#include "exchange/KomplettExchange.h"

#include "app/Ablage.h"
#include "app/AppSettings.h"
#include "app/AppState.h"
#include "app/Converters.h"
#include "app/SchemaUpgrade.h"
#include "app/SettingsKeys.h"
#include "exchange/ExchangeState.h"
#include "exchange/ExportWindows.h"
#include "exchange/ImportProgramme.h"
#include "exchange/ImportSchuetzen.h"
#include "forms/RecordEditor.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StatusBar.h"
#include "mainwindow/StatusTexts.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/WaitCursor.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/UiServices.h"
#include "records/ExerciseState.h"
#include "records/frmZusammen.h"
#include "reportengine/Printers.h"
#include "services/AgeRecount.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <set>

namespace exchange {

using namespace reportengine;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A failing step: its description in a box; the run goes on.
void tellFailure(const QString& text)
{
    ui::Ui().msgBox(text, ui::Icon::Information, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
}

bool makeFolder(const QString& path)
{
    if (QDir(path).exists())
        return true;
    if (QDir().mkpath(path))
        return true;
    tellFailure(QStringLiteral("Le dossier %1 n'a pas pu être créé.").arg(QDir::toNativeSeparators(path)));
    return false;
}

QString today()
{
    return ui::Ui().now().date().toString(QStringLiteral("dd.MM.yyyy"));
}

void writeProtocol(const QString& path, const QStringList& lines)
{
    try {
        shell::writeLines(path, lines, shell::Encoding::Windows1252);
    } catch (const shell::FileError& e) {
        tellFailure(e.message());
    }
}

} // namespace

QString padRight(const QString& text, int width)
{
    return text.leftJustified(width, u' ', true);
}

QString padLeft(const QString& text, int width)
{
    return text.rightJustified(width, u' ');
}

std::unique_ptr<Report> makeProtokollExport()
{
    auto report = std::make_unique<Report>(QStringLiteral("Vantrel Protocole d'importation d'exportation"));
    Report& r = *report;
    r.ReportWidth = 10400;
    r.PageMargins = reportengine::kPageMargins;
    Section& header = r.addSection(Section::Kind::PageHeader, QStringLiteral("PageHeader"), 960);
    header.add<Shape>(QStringLiteral("Shape1"), 0, 0, 10350, 405).BackColor = 0xE0E0E0;
    header.addLabel(QStringLiteral("Label1"), QStringLiteral("Protocole d'exportation"), 0, 60, 7380, 300).font.bold = true;
    header.addLabel(QStringLiteral("Label2"), QString(), 7425, 60, 2880, 300).Alignment = HAlign::Right;
    header.addLine(QStringLiteral("Line1"), 0, 585, 10350, 585);
    Section& detail = r.addSection(Section::Kind::Detail, QStringLiteral("Detail"), 1020);
    // A text box that grows over as many pages as its lines need.
    TextField& text = detail.addField(QStringLiteral("Label3"), QString(), 0, 0, 10400, 900);
    text.CanGrow = true;
    text.font.name = QStringLiteral("Courier New");
    text.font.size = 8;
    Section& footer = r.addSection(Section::Kind::PageFooter, QStringLiteral("PageFooter"), 360);
    footer.addLine(QStringLiteral("Line2"), 0, 45, 10350, 45);
    footer.addLabel(QStringLiteral("Label4"), QStringLiteral("Vantrel"), 0, 90, 1440, 225);
    footer.addLabel(QStringLiteral("Label5"), QStringLiteral("Vantrel, programme de tir"), 2970, 90, 7380, 225).Alignment =
        HAlign::Right;
    r.initialize();
    return report;
}

void printProtokoll(const QString& title, const QString& text)
{
    try {
        std::unique_ptr<Report> report = makeProtokollExport();
        report->control<Label>(QStringLiteral("Label1")).Caption = title;
        report->control<Label>(QStringLiteral("Label2")).Caption = QStringLiteral("Date: ") + today();
        report->control<TextField>(QStringLiteral("Label3")).Text = text;
        if (!report->OutputPrinter.ShowPrinterDialog(gfrmmirel))
            return;
        const mainwindow::WaitCursor wait(true);
        report->PrintOut(false);
    } catch (const std::exception& e) {
        const auto* engine = dynamic_cast<const EngineError*>(&e);
        tellFailure(QStringLiteral("Le protocole n'a pas pu être imprimé.\n") +
                    (engine ? engine->message() : QString::fromUtf8(e.what())));
    }
}

KomplettProtocol runKomplettExport()
{
    KomplettProtocol p;
    const QString exportFolder = AblageFolder(QStringLiteral("Export"));
    makeFolder(AblageFolder());
    makeFolder(exportFolder);
    // Only the kinds this run writes are cleared; other files of the folder stay.
    const QDir dir(exportFolder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name)) {
        const QString suffix = f.suffix().toLower();
        if (suffix == QStringLiteral("qxp") || suffix == QStringLiteral("qxs") ||
            (f.fileName().startsWith(QStringLiteral("Protokoll"), Qt::CaseInsensitive) && suffix == QStringLiteral("txt")))
            if (!QFile::remove(f.absoluteFilePath()))
                tellFailure(QStringLiteral("Le fichier %1 n'a pas pu être supprimé.").arg(QDir::toNativeSeparators(f.absoluteFilePath())));
    }
    const QString lastPath = settings::get(setting::LastPath);
    QString firstPlace;
    try {
        const db::Value v = gConnection->scalar(QStringLiteral("SELECT platz FROM uebungen GROUP BY platz ORDER BY platz"));
        firstPlace = NullToText(v);
    } catch (const db::DbError& e) {
        tellFailure(e.message());
    }
    p.file = dir.filePath(QStringLiteral("Protokoll") + CleanFileName(firstPlace) + QStringLiteral(".txt"));

    gKomplettMode = true;
    QString lastPlace;
    {
        const mainwindow::WaitCursor wait(true);
        int n = 0;
        {
            frmExportProgramme counter(gfrmmirel);
            counter.Form_Load();
            n = counter.cboProgramm->count();
        }
        std::set<QString> keys;
        for (int i = 0; i < n; ++i) {
            frmExportProgramme prog(gfrmmirel);
            prog.Form_Load();
            prog.cboProgramm->setCurrentIndex(i);
            prog.cboSektion->setCurrentIndex(0);
            const qint64 id = prog.cboProgramm->itemData(i).toLongLong();
            QString description, place;
            try {
                if (const auto row = gConnection->queryOne(
                        QStringLiteral("SELECT description, platz FROM uebungen WHERE uebungID = ?"), {id})) {
                    description = NullToText(row->at(0));
                    place = NullToText(row->at(1));
                }
            } catch (const db::DbError& e) {
                tellFailure(e.message());
            }
            // Two exercises of one description and place: the later one's names end in its id.
            QString key = CleanFileName(description + place);
            if (!keys.insert(key).second)
                key += QStringLiteral("_") + QString::number(id);
            lastPlace = place;
            prog.comExportFileName = dir.filePath(QStringLiteral("Résultats ") + key + QStringLiteral(".qxp"));
            gAnzDatensaetze = 0;
            prog.cmdExport_Click();
            const QString head = description + QStringLiteral(" Place de tir: ") + padLeft(place, 10) + QStringLiteral("  ");
            QString line = head + padLeft(QString::number(gAnzDatensaetze), 5) + QStringLiteral(" Resultat(e)/Einzelschüsse exportiert");
            p.lines << line;
            p.reportText += line + kCrLf;

            frmExportSchuetzen shooters(gfrmmirel);
            shooters.Form_Load();
            shooters.cboSektion->setCurrentIndex(0);
            for (int k = 1; k < shooters.cboUebung->count(); ++k)
                if (shooters.cboUebung->itemData(k).toLongLong() == id) {
                    shooters.cboUebung->setCurrentIndex(k);
                    break;
                }
            shooters.comExportFileName = dir.filePath(QStringLiteral("Tireurs ") + key + QStringLiteral(".qxs"));
            gAnzDatensaetze = 0;
            shooters.cmdExport_Click();
            line = head + padLeft(QString::number(gAnzDatensaetze), 5) + QStringLiteral(" Schütze(n) exportiert");
            p.lines << line;
            p.reportText += line + kCrLf;
        }
        const QString closing = QStringLiteral("Fichier de export: ") + QDir::toNativeSeparators(exportFolder);
        p.lines << QString() << closing;
        p.reportText += kCrLf + closing;
        writeProtocol(p.file, p.lines);
    }
    gKomplettMode = false;

    const ui::Answer a = ui::Ui().msgBox(QStringLiteral("Exportation exporté avec succès!") + kCrLf +
                                             QStringLiteral("Les données se trouvent dans le fichier ") +
                                             QDir::toNativeSeparators(exportFolder) + QStringLiteral(".") + kCrLf +
                                             QStringLiteral("Imprimer un protocole?"),
                                         ui::Icon::Information, ui::Buttons::YesNo, ui::Answer::No, ui::kAppTitle);
    if (a == ui::Answer::Yes)
        printProtokoll(QStringLiteral("Protocole d'exportation ") + lastPlace, p.reportText);
    settings::set(setting::LastPath, lastPath);
    return p;
}

namespace {

// The files of one kind in the Import folder, by name.
QStringList filesOfKind(const QDir& dir, const QString& kind)
{
    QStringList out;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name))
        if (f.suffix().toLower() == kind)
            out << f.fileName();
    return out;
}

void archive(const QDir& from, const QString& name, const QString& archiveFolder)
{
    const QString target = QDir(archiveFolder).filePath(name);
    QFile::remove(target);
    if (!QFile::rename(from.filePath(name), target))
        tellFailure(QStringLiteral("Le fichier %1 n'a pas pu être déplacé dans %2.")
                        .arg(QDir::toNativeSeparators(from.filePath(name)), QDir::toNativeSeparators(archiveFolder)));
}

} // namespace

KomplettProtocol runKomplettImport()
{
    KomplettProtocol p;
    frmmirel* w = gfrmmirel;
    if (w)
        w->showPage(6);
    int shooterTotal = 0, resultTotal = 0;
    const QString stamp = ui::Ui().now().toString(QStringLiteral("ddMMyyHHmmss"));
    makeFolder(AblageFolder());
    makeFolder(AblageFolder(QStringLiteral("Archiv")));
    const QString importFolder = AblageFolder(QStringLiteral("Import"));
    makeFolder(importFolder);
    const QString lastPath = settings::get(setting::LastPath);
    const QString archiveFolder = QDir(AblageFolder(QStringLiteral("Archiv"))).filePath(stamp);
    makeFolder(archiveFolder);
    const QDir dir(importFolder);
    p.file = dir.filePath(QStringLiteral("Protokoll.txt"));

    auto add = [&p](const QString& line) {
        p.lines << line;
        p.reportText += line + kCrLf;
    };
    gKomplettMode = true;
    {
        const mainwindow::WaitCursor wait(true);
        // Shooter files first: the results of the programme files name their shooters.
        for (const QString& name : filesOfKind(dir, QStringLiteral("qxs"))) {
            gImportDatei = dir.filePath(name);
            gAnzDatensaetze = 0;
            showImportSchuetzen();
            add(padRight(name, 50) + QStringLiteral("   ") + padLeft(QString::number(gAnzDatensaetze), 5) +
                QStringLiteral(" tireurs importe"));
            shooterTotal += gAnzDatensaetze;
            archive(dir, name, archiveFolder);
        }
        try {
            FillBarcodes();
        } catch (const std::exception& e) {
            tellFailure(QString::fromUtf8(e.what()));
        }
        for (const QString& name : filesOfKind(dir, QStringLiteral("qxp"))) {
            gImportDatei = dir.filePath(name);
            gAnzDatensaetze = 0;
            showImportProgramme();
            add(padRight(name, 50) + QStringLiteral("   ") + padLeft(QString::number(gAnzDatensaetze), 5) +
                QStringLiteral(" Résultat(s)/Coup individuel importe"));
            resultTotal += gAnzDatensaetze;
            archive(dir, name, archiveFolder);
        }
        gImportDatei.clear();
        p.lines << QStringLiteral(" ") << QStringLiteral(" ");
        p.reportText += kCrLf + kCrLf;
        add(QStringLiteral("Total ") + padLeft(QString::number(shooterTotal), 12) + QStringLiteral(" tireur(s) importe"));
        add(QStringLiteral("Total ") + padLeft(QString::number(resultTotal), 12) + QStringLiteral(" Résultat(s) importe"));
        p.lines << QStringLiteral(" ") << QStringLiteral(" ");
        p.reportText += kCrLf + kCrLf;

        // Every multiple-entry exercise takes the other exercises of its programme that the list shows.
        try {
            const auto targets = gConnection->query(
                QStringLiteral("SELECT uebungID, progID, description FROM uebungen WHERE mfach <> 0 ORDER BY uebungID"));
            for (const db::Row& m : targets) {
                gZielUebungID = long(m.at(0).toInt());
                const auto partners = gConnection->query(
                    QStringLiteral("SELECT uebungID, description FROM uebungen WHERE mfach = 0 AND progID = ? ORDER BY uebungID"),
                    {m.at(1)});
                for (const db::Row& partner : partners) {
                    QTreeWidgetItem* item = nullptr;
                    if (w)
                        for (int i = 0; i < w->lstUebung->topLevelItemCount() && !item; ++i)
                            if (mainwindow::itemTag(w->lstUebung->topLevelItem(i)) == partner.at(0).toInt())
                                item = w->lstUebung->topLevelItem(i);
                    if (!item)
                        continue;
                    records::selectItem(w->lstUebung, item);
                    ui::Ui().processEvents();
                    const exmerge::Result r = mergeUnattended(partner.at(0).toInt());
                    const QString who = padRight(NullToText(partner.at(1)), 45);
                    if (r.status == exmerge::Status::Merged || r.status == exmerge::Status::NoResults)
                        add(who + QStringLiteral(" a été réuni avec ") + NullToText(m.at(2)));
                    else
                        add(who + QStringLiteral(" n'a pas été réuni avec ") + NullToText(m.at(2)) + QStringLiteral(": ") +
                            r.message.split(kCrLf, Qt::SkipEmptyParts).join(u' '));
                }
            }
        } catch (const db::DbError& e) {
            tellFailure(e.message());
        }

        // The main window, once for the whole run.
        if (w) {
            try {
                w->treAuswertung->clear();
                LoadAuswertung();
                LoadSubAuswertung();
                if (w->lstUebung->topLevelItemCount() == 0 && w->cboJahr->count() > 0)
                    w->cboJahr->setCurrentIndex(0);
                MenuStateUebung();
                LoadJahre();
                if (w->lstUebung->topLevelItemCount() == 0) {
                    if (StatusPanel* panel = w->stamirel->panel(QStringLiteral("uebung")))
                        panel->setText(QStringLiteral("(Pas de programme de tir)"));
                } else if (const QTreeWidgetItem* selected = mainwindow::selectedItem(w->lstUebung)) {
                    LoadGruppen(mainwindow::itemTag(selected));
                }
                MenuStateGruppen();
                ReloadListen();
            } catch (const db::DbError& e) {
                tellFailure(e.message());
            }
        }
        try {
            RecountAltersstufen(gSchiessjahr);
        } catch (const std::exception& e) {
            tellFailure(QString::fromUtf8(e.what()));
        }
        writeProtocol(p.file, p.lines);
    }
    gKomplettMode = false;

    if (shooterTotal > 0 || resultTotal > 0) {
        const ui::Answer a = ui::Ui().msgBox(QStringLiteral("Importation exporté avec succès!") + kCrLf +
                                                 QStringLiteral("Imprimer un protocole?"),
                                             ui::Icon::Information, ui::Buttons::YesNo, ui::Answer::No, ui::kAppTitle);
        if (a == ui::Answer::Yes)
            printProtokoll(QStringLiteral("Protocole d'importation"), p.reportText);
    } else {
        ui::Ui().msgBox(QStringLiteral("Pas de données d'importation existant.") + kCrLf +
                            QStringLiteral("Le fichier d'importation ") + QDir::toNativeSeparators(importFolder) +
                            QStringLiteral(" est vide!"),
                        ui::Icon::Information, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    }
    settings::set(setting::LastPath, lastPath);
    return p;
}

} // namespace exchange

void mnuDatExpKomplett_Click()
{
    if (gConnection)
        exchange::runKomplettExport();
}

void mnuDatImpKomplett_Click()
{
    if (gConnection)
        exchange::runKomplettImport();
}
