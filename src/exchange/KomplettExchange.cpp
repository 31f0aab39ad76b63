/*
 * Runs the complete export and the complete import between the database and the Export and Import
 * folders, and keeps a protocol of each that can be printed. The export writes a programme file
 * and a shooter file per exercise. The import takes shooter files first, then programme files,
 * merges exercises into the multiple-entry ones and finally refreshes and recounts. A file whose
 * names all map is imported directly on the connection; otherwise KomplettHost opens the import
 * window for it. Most failures are told and the run goes on, so one bad file does not stop the
 * others. Both runs put back the last path they found.
 */
#include "exchange/KomplettExchange.h"

#include "app/Ablage.h"
#include "app/AppSettings.h"
#include "app/Converters.h"
#include "app/SchemaUpgrade.h"
#include "app/SettingsKeys.h"
#include "exchange/ExchangeExport.h"
#include "exchange/ImportMapping.h"
#include "exchange/ImportPrefill.h"
#include "mainwindow/WaitCursor.h"
#include "platform/db/Connection.h"
#include "platform/db/StationList.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/UiServices.h"
#include "reportengine/Printers.h"
#include "services/AgeRecount.h"
#include "services/ExerciseMerge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <set>
#include <vector>

namespace exchange {

using reportengine::EngineError;
using reportengine::HAlign;
using reportengine::Label;
using reportengine::Report;
using reportengine::Section;
using reportengine::Shape;
using reportengine::TextField;

namespace {

// True when the folder exists already or could be made, with any missing parents. A failure is
// told here, so the caller needs no message of its own.
bool makeFolder(const QString& path)
{
    if (QDir(path).exists())
        return true;
    if (QDir().mkpath(path))
        return true;
    ui::tellTitled(QStringLiteral("Le dossier %1 n'a pas pu être créé.").arg(QDir::toNativeSeparators(path)));
    return false;
}

QString today()
{
    return ui::Ui().now().date().toString(QStringLiteral("dd.MM.yyyy"));
}

// A protocol that cannot be written is told, not thrown: the export or import it describes has
// already happened, and the rest of the run must still follow.
void writeProtocol(const QString& path, const QStringList& lines)
{
    try {
        shell::writeLines(path, lines, shell::Encoding::Windows1252);
    } catch (const shell::FileError& e) {
        ui::tellTitled(e.message());
    }
}

} // namespace

// Cuts text that is too long, so the columns after it stay aligned: with width 4, "ab" becomes
// "ab" and two blanks, "abcdef" becomes "abcd".
QString padRight(const QString& text, int width)
{
    return text.leftJustified(width, u' ', true);
}

// Unlike padRight it never cuts: with width 5, "42" gets three blanks in front, while "123456"
// stays whole and pushes the rest of the line to the right. A count is therefore never shown
// shortened.
QString padLeft(const QString& text, int width)
{
    return text.rightJustified(width, u' ');
}

// Lays out the page without its content. printProtokoll finds Label1, Label2 and Label3 by name
// and fills in title, date and text, so these names must stay the same in both functions. The
// caption given to Label1 here is replaced when printing.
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
    // A fixed-width font is needed because the protocol lines form their columns with blanks from
    // padLeft and padRight.
    text.font.name = QStringLiteral("Courier New");
    text.font.size = 8;
    Section& footer = r.addSection(Section::Kind::PageFooter, QStringLiteral("PageFooter"), 360);
    footer.addLine(QStringLiteral("Line2"), 0, 45, 10350, 45);
    footer.addLabel(QStringLiteral("Label4"), QStringLiteral("Vantrel"), 0, 90, 1440, 225);
    footer.addLabel(QStringLiteral("Label5"), QStringLiteral("Vantrel, programme de tir"), 2970, 90, 7380, 225).Alignment =
        HAlign::Right;
    // Comes after all sections and controls have been added.
    r.initialize();
    return report;
}

// Serves both runs, which differ in title and text. Any standard exception is told here, so a
// printer problem does not keep the caller from its last steps.
void printProtokoll(const QString& title, const QString& text, QWidget* owner)
{
    try {
        std::unique_ptr<Report> report = makeProtokollExport();
        report->control<Label>(QStringLiteral("Label1")).Caption = title;
        report->control<Label>(QStringLiteral("Label2")).Caption = QStringLiteral("Date: ") + today();
        report->control<TextField>(QStringLiteral("Label3")).Text = text;
        // Cancelling the printer dialog ends the printing without a message.
        if (!report->OutputPrinter.ShowPrinterDialog(owner))
            return;
        const mainwindow::WaitCursor wait(true);
        report->PrintOut(false);
    } catch (const std::exception& e) {
        // The cast gives null for exceptions that do not come from the report engine; their text
        // is then taken from what().
        const auto* engine = dynamic_cast<const EngineError*>(&e);
        ui::tellTitled(QStringLiteral("Le protocole n'a pas pu être imprimé.\n") +
                    (engine ? engine->message() : QString::fromUtf8(e.what())));
    }
}

// Clears the old files, writes two files per exercise, then the protocol, and asks about printing
// last. A database error while listing the exercises leaves the list empty or incomplete, but the
// protocol and the closing question still follow.
KomplettProtocol runKomplettExport(db::Connection& conn, KomplettHost& host)
{
    KomplettProtocol p;
    const QString exportFolder = AblageFolder(QStringLiteral("Export"));
    makeFolder(AblageFolder());
    makeFolder(exportFolder);
    // Only the kinds this run writes are cleared; other files of the folder stay.
    const QDir dir(exportFolder);
    // The list is taken once before the loop, so removing files does not disturb it. The suffix is
    // compared in lower case: "A.QXP" and "ProtokollA.txt" are removed, "ProtokollA.pdf" and
    // "Notes.txt" stay.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name)) {
        const QString suffix = f.suffix().toLower();
        if (suffix == QStringLiteral("qxp") || suffix == QStringLiteral("qxs") ||
            (f.fileName().startsWith(QStringLiteral("Protokoll"), Qt::CaseInsensitive) && suffix == QStringLiteral("txt")))
            if (!QFile::remove(f.absoluteFilePath()))
                ui::tellTitled(QStringLiteral("Le fichier %1 n'a pas pu être supprimé.").arg(QDir::toNativeSeparators(f.absoluteFilePath())));
    }
    // Put back at the end, so the folder remembered for the person's own file choices is the same
    // after the run, whatever is set in between.
    const QString lastPath = settings::get(setting::LastPath);
    QString firstPlace;
    std::vector<ExerciseEntry> exercises;
    try {
        // The first place in sort order, used for nothing but the name of the protocol file.
        firstPlace = NullToText(conn.scalar(QStringLiteral("SELECT platz FROM uebungen GROUP BY platz ORDER BY platz")));
        exercises = exportableExercises(conn);
    } catch (const db::DbError& e) {
        ui::tellTitled(e.message());
    }
    // The name starts with "Protokoll" and ends in .txt, which is what the clearing above looks
    // for in the next run.
    p.file = dir.filePath(QStringLiteral("Protokoll") + CleanFileName(firstPlace) + QStringLiteral(".txt"));

    // Ends up as the place of the last exercise in the loop and goes into the printed title,
    // whereas the protocol file is named after the first place in sort order.
    QString lastPlace;
    QStringList failed; // the files an export refused or could not write
    {
        const mainwindow::WaitCursor wait(true);
        std::set<QString> keys;
        for (const ExerciseEntry& exercise : exercises) {
            const qint64 id = exercise.uebungID;
            QString description, place;
            try {
                // If the row is gone or the read fails, both texts stay empty and the exercise is
                // still exported. Several such exercises are kept apart by the id added to the
                // key.
                if (const auto row = conn.queryOne(
                        QStringLiteral("SELECT description, platz FROM uebungen WHERE uebungID = ?"), {id})) {
                    description = NullToText(row->at(0));
                    place = NullToText(row->at(1));
                }
            } catch (const db::DbError& e) {
                ui::tellTitled(e.message());
            }
            // Two exercises of one description and place: the later one's names end in its id.
            QString key = CleanFileName(description + place);
            // insert reports false in second when the key is already there. If exercises 4 and 7
            // both give the key "X", the first keeps "X" and the second writes under "X_7".
            if (!keys.insert(key).second)
                key += QStringLiteral("_") + QString::number(id);
            lastPlace = place;
            // Every section, with the group competition; the shooters of the exercise, of every section.
            const QString programmeFile = dir.filePath(QStringLiteral("Résultats ") + key + QStringLiteral(".qxp"));
            bool refused = false;
            // The returned count goes into the protocol line, and refused tells whether the file
            // must be named in the closing message.
            const int results = exportAndTell(
                [&](RoundedValues* rounded) { return exportProgramme(conn, {id, 0}, programmeFile, rounded); }, programmeFile,
                &refused);
            if (refused)
                failed << QFileInfo(programmeFile).fileName();
            const QString head = description + QStringLiteral(" Place de tir: ") + padLeft(place, 10) + QStringLiteral("  ");
            QString line = head + padLeft(QString::number(results), 5) + QStringLiteral(" Resultat(e)/Einzelschüsse exportiert");
            // Each line goes to p.lines for the protocol file and to p.reportText for the
            // printout; both have to be filled together or the two protocols differ.
            p.lines << line;
            p.reportText += line + kCrLf;

            // Limits the shooter file to this exercise, so that each pair of files belongs
            // together under one key.
            ShooterExportChoice choice;
            choice.uebungID = id;
            const QString shooterFile = dir.filePath(QStringLiteral("Tireurs ") + key + QStringLiteral(".qxs"));
            const int shooters = exportAndTell(
                [&](RoundedValues* rounded) { return exportShooters(conn, choice, shooterFile, rounded); }, shooterFile,
                &refused);
            if (refused)
                failed << QFileInfo(shooterFile).fileName();
            line = head + padLeft(QString::number(shooters), 5) + QStringLiteral(" Schütze(n) exportiert");
            p.lines << line;
            p.reportText += line + kCrLf;
        }
        const QString closing = QStringLiteral("Fichier de export: ") + QDir::toNativeSeparators(exportFolder);
        p.lines << QString() << closing;
        p.reportText += kCrLf + closing;
        // Written before the closing question, so the file exists whatever the person answers
        // about printing.
        writeProtocol(p.file, p.lines);
    }

    // A file an export refused is not called a success: its data would be missing on the other side.
    const ui::Answer a = ui::Ui().msgBox(
        (failed.isEmpty() ? QStringLiteral("Exportation exporté avec succès!") + kCrLf +
                                QStringLiteral("Les données se trouvent dans le fichier ")
                          : QStringLiteral("Ces fichiers n'ont pas été écrits:") + kCrLf + QStringLiteral("    ") +
                                failed.join(kCrLf + QStringLiteral("    ")) + kCrLf +
                                QStringLiteral("Les autres données se trouvent dans le fichier ")) +
            QDir::toNativeSeparators(exportFolder) + QStringLiteral(".") + kCrLf + QStringLiteral("Imprimer un protocole?"),
        failed.isEmpty() ? ui::Icon::Information : ui::Icon::Exclamation, ui::Buttons::YesNo, ui::Answer::No, ui::kAppTitle);
    if (a == ui::Answer::Yes)
        printProtokoll(QStringLiteral("Protocole d'exportation ") + lastPlace, p.reportText, host.owner());
    settings::set(setting::LastPath, lastPath);
    return p;
}

namespace {

// The files of one kind in the Import folder, by name.
QStringList filesOfKind(const QDir& dir, const QString& kind)
{
    // kind is expected in lower case and without a dot: "qxs" also finds "A.QXS". Sorting by name
    // makes the order of the import predictable.
    QStringList out;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name))
        if (f.suffix().toLower() == kind)
            out << f.fileName();
    return out;
}

// Moves one finished file out of the Import folder, so that the next run does not take it again.
void archive(const QDir& from, const QString& name, const QString& archiveFolder)
{
    const QString target = QDir(archiveFolder).filePath(name);
    // QFile::rename does not overwrite, so a file of the same name has to go first. If there is
    // none, remove simply returns false, which does not matter here.
    QFile::remove(target);
    if (!QFile::rename(from.filePath(name), target))
        ui::tellTitled(QStringLiteral("Le fichier %1 n'a pas pu être déplacé dans %2.")
                        .arg(QDir::toNativeSeparators(from.filePath(name)), QDir::toNativeSeparators(archiveFolder)));
}

// A file read and prefilled; a failure is told, as the import windows tell it, and gives none.
template <typename Read>
auto readTelling(Read&& read) -> std::optional<decltype(read())>
{
    // Only these two kinds of failure become an empty result; any other exception passes on to the
    // caller.
    try {
        return read();
    } catch (const ImportFailure& e) {
        ui::tellTitled(e.message());
    } catch (const db::DbError& e) {
        ui::tellTitled(kImportFailed + kCrLf + e.message());
    }
    return std::nullopt;
}

// A shooter file on the connection when every weapon and ammunition maps by name; else by hand.
HandImport importShooters(db::Connection& conn, KomplettHost& host, const QString& path)
{
    const std::optional<ShooterImportPrefill> read =
        readTelling([&] { return prefillShooterImport(conn, readShooterMappingFiles(), path); });
    // A file that cannot be read does not go to the window. The empty outcome has imported false,
    // so the run lists the file as not imported and leaves it in the Import folder.
    if (!read)
        return {};
    const ShooterImportPrefill& p = *read;
    // At least one weapon or ammunition has no match, which only a person can choose.
    if (!p.complete())
        return host.importByHand(ExchangeFileKind::Shooters, path);
    try {
        const ShooterImportResult r = importShooterFile(conn, p.file, p.mapping(), ui::Ui().now());
        HandImport done;
        done.imported = true;
        done.records = r.shooters;
        // Both lists end up as indented lines below the file's own line in the protocol.
        done.notes = r.replaced + r.namesakes;
        return done;
    } catch (const ImportFailure&) {
    } catch (const db::DbError&) {
    }
    // Nothing was written: the window shows why and lets the person correct it.
    return host.importByHand(ExchangeFileKind::Shooters, path);
}

// A programme file on the connection when its rows and programme map by name and its checks pass;
// else by hand. The exercise it created, through newExercise; a programme it created is added to
// newProgrammes.
HandImport importProgramme(db::Connection& conn, KomplettHost& host, const QString& path, qint64& newExercise,
                           std::vector<qint64>& newProgrammes)
{
    // Every way into the window goes through here, so that a programme created there also reaches
    // the check of its limits at the end of the run.
    auto byHand = [&] {
        const HandImport done = host.importByHand(ExchangeFileKind::Programme, path);
        if (done.newProgramme != 0)
            newProgrammes.push_back(done.newProgramme);
        return done;
    };
    std::optional<ProgrammeImportPrefill> read = readTelling(
        [&] { return prefillProgrammeImport(conn, readProgrammeMappingFiles(), path, savedMinimumTotal()); });
    if (!read)
        return {};
    ProgrammeImportPrefill& p = *read;
    // Comes before the checks, so the minimum result is kept even when this file then goes to the
    // window.
    keepMinimumTotal(p.state.resultat);
    // The message itself is not shown here; that there is one is enough to hand the file to the
    // window.
    if (!importCheckMessage(p.state).isEmpty())
        return byHand();
    HandImport done;
    // imported stays false and alreadyIn is set. The caller then archives the file although
    // nothing was written, since its results are already in the database.
    if (const std::optional<HoldingExercise> holding = declinedAsImported(conn, p.state)) {
        done.alreadyIn = holdingExerciseText(*holding);
        return done;
    }
    ProgrammeImportOutcome out;
    try {
        out = runProgrammeImport(conn, p.state, ui::Ui().now());
    } catch (const ImportRunFailure&) {
        // Nothing of it stays: the window shows why and lets the person correct it.
        return byHand();
    }
    // What the window lists: the shooters not found, the groups named apart.
    if (!out.errors.isEmpty())
        ui::tellTitled(out.errors);
    // One note per line of the error text. Empty parts are dropped, so "A", a line end, "B" and a
    // line end give two notes, not three.
    done.notes = out.errors.split(kCrLf, Qt::SkipEmptyParts);
    done.resultsNotImported = out.resultsNotFound;
    done.resultsWithoutLicence = out.resultsWithoutLicence;
    // None of its results found its shooter: nothing was written, the file waits for them.
    if (out.uebungID == 0)
        return done;
    // Each programme file overwrites the value of the one before, so after the loop it names the
    // last exercise created on this path.
    newExercise = out.uebungID;
    // Empty when the file went into an existing programme. The push comes after the check for
    // uebungID 0, so a run that wrote nothing adds no programme.
    if (!p.state.progIdNew.isEmpty())
        newProgrammes.push_back(p.state.progIdNew.toLongLong());
    done.imported = true;
    done.records = out.kept;
    return done;
}

} // namespace

// Builds the warning text for the programmes just created, or gives an empty string when there is
// nothing to warn about. Database errors pass through to the caller.
QString limitsStillZeroMessage(db::Connection& conn, const std::vector<qint64>& programmes)
{
    QStringList names;
    for (qint64 id : programmes) {
        // A programme is named when it has kranz rows and none of them has a value above 0. Rows
        // with kranz and karte 0/0 and 0/0 give a warning; 0/0 and 0/12 do not, nor does a
        // programme without rows. A NULL does not count as above 0.
        const std::optional<db::Row> r = conn.queryOne(
            QStringLiteral("SELECT p.description FROM programme p WHERE p.progID = ?"
                           " AND EXISTS (SELECT 1 FROM kranz k WHERE k.progID = p.progID)"
                           " AND NOT EXISTS (SELECT 1 FROM kranz k WHERE k.progID = p.progID AND (k.kranz > 0 OR k.karte > 0))"),
            {id});
        if (r)
            names << QStringLiteral("    ") + NullToText(r->at(0));
    }
    if (names.isEmpty())
        return QString();
    return QStringLiteral("L'importation a créé ces programmes de tir; leurs limites de couronne et de carte sont encore à 0:")
           + kCrLf + names.join(kCrLf) + kCrLf + kCrLf
           + QStringLiteral("Saisissez ces limites, ou chargez une définition de couronne enregistrée (Documents, Chargez "
                            "définition de couronne), avant d'établir un classement: sinon chaque couronne et chaque carte "
                            "souhaitée sera attribuée, quel que soit le résultat.");
}

// Shows the warning if there is one. A failed query is told here, because the import it follows is
// already done.
void tellLimitsStillZero(db::Connection& conn, const std::vector<qint64>& programmes)
{
    try {
        if (const QString limits = limitsStillZeroMessage(conn, programmes); !limits.isEmpty())
            ui::Ui().msgBox(limits, ui::Icon::Exclamation, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    } catch (const db::DbError& e) {
        ui::tellTitled(e.message());
    }
}

// The order of the steps matters: shooters, barcodes, programmes, merges, refresh, recount,
// protocol. The messages and questions about the whole run come after that, once the wait cursor
// is gone.
KomplettProtocol runKomplettImport(db::Connection& conn, KomplettHost& host)
{
    KomplettProtocol p;
    int shooterTotal = 0, resultTotal = 0;
    std::vector<qint64> newProgrammes;
    // Taken once, so that all files of this run go into one archive folder named to the second.
    const QString stamp = ui::Ui().now().toString(QStringLiteral("ddMMyyHHmmss"));
    makeFolder(AblageFolder());
    makeFolder(AblageFolder(QStringLiteral("Archiv")));
    const QString importFolder = AblageFolder(QStringLiteral("Import"));
    makeFolder(importFolder);
    const QString lastPath = settings::get(setting::LastPath);
    const QString archiveFolder = QDir(AblageFolder(QStringLiteral("Archiv"))).filePath(stamp);
    makeFolder(archiveFolder);
    const QDir dir(importFolder);
    // Lies in the Import folder itself, but its suffix keeps it from being picked up as a file to
    // import.
    p.file = dir.filePath(QStringLiteral("Protokoll.txt"));

    // Keeps the lines of the file and the text of the printout in step.
    auto add = [&p](const QString& line) {
        p.lines << line;
        p.reportText += line + kCrLf;
    };
    QStringList failed;
    int archived = 0, resultsNotImported = 0, resultsWithoutLicence = 0;
    // A file's line and its notes; an imported file (or one whose results an exercise already holds)
    // goes into the archive, one that failed or was cancelled stays in the Import folder.
    auto done = [&](const QString& name, const HandImport& outcome, const QString& counted) {
        // Counted before the branches below, so that result lines of files that stay in the folder
        // are included in the closing message.
        resultsNotImported += outcome.resultsNotImported;
        resultsWithoutLicence += outcome.resultsWithoutLicence;
        // A name longer than 50 characters is cut here so that the counts stay in one column; the
        // list of failed files keeps it whole.
        add(padRight(name, 50) + QStringLiteral("   ") + padLeft(QString::number(outcome.records), 5) + counted);
        for (const QString& note : outcome.notes)
            add(QStringLiteral("    ") + note);
        // Has to be tested before imported, which is false in this case too; otherwise the file
        // would be listed as failed and never leave the folder.
        if (!outcome.alreadyIn.isEmpty()) {
            add(QStringLiteral("    Pas importé: ses résultats se trouvent déjà dans l'exercice ") + outcome.alreadyIn +
                QStringLiteral("."));
        } else if (!outcome.imported) {
            add(QStringLiteral("    Pas importé: le fichier reste dans le dossier Import."));
            failed << name;
            return;
        }
        archive(dir, name, archiveFolder);
        ++archived;
    };
    {
        const mainwindow::WaitCursor wait(true);
        // Shooter files first: the results of the programme files name their shooters.
        for (const QString& name : filesOfKind(dir, QStringLiteral("qxs"))) {
            const HandImport outcome = importShooters(conn, host, dir.filePath(name));
            shooterTotal += outcome.records;
            done(name, outcome, QStringLiteral(" tireurs importe"));
        }
        try {
            // Once after all shooter files rather than after each. If it fails, the failure is
            // told and the programme files are still imported.
            FillBarcodes(conn);
        } catch (const std::exception& e) {
            ui::tellTitled(QString::fromUtf8(e.what()));
        }
        qint64 newExercise = 0;
        for (const QString& name : filesOfKind(dir, QStringLiteral("qxp"))) {
            const HandImport outcome = importProgramme(conn, host, dir.filePath(name), newExercise, newProgrammes);
            resultTotal += outcome.records;
            done(name, outcome, QStringLiteral(" Résultat(s)/Coup individuel importe"));
        }
        // Stays 0 when no programme file was imported directly; an exercise written through the
        // window does not set it.
        if (newExercise != 0)
            host.showImported(newExercise);
        // Not done with add, because the file gets lines holding one blank and the printout just
        // line ends.
        p.lines << QStringLiteral(" ") << QStringLiteral(" ");
        p.reportText += kCrLf + kCrLf;
        add(QStringLiteral("Total ") + padLeft(QString::number(shooterTotal), 12) + QStringLiteral(" tireur(s) importe"));
        add(QStringLiteral("Total ") + padLeft(QString::number(resultTotal), 12) + QStringLiteral(" Résultat(s) importe"));
        p.lines << QStringLiteral(" ") << QStringLiteral(" ");
        p.reportText += kCrLf + kCrLf;

        // Every multiple-entry exercise takes the other exercises of its programme that the list shows.
        try {
            // If exercises 3 and 4 have mfach 0, exercise 5 has mfach 1 and all share one progID,
            // then 3 and 4 are merged into 5, in that order. A database error ends the merges that
            // remain, is told, and the run goes on with the refresh.
            const auto targets = conn.query(
                QStringLiteral("SELECT uebungID, progID, description FROM uebungen WHERE mfach <> 0 ORDER BY uebungID"));
            for (const db::Row& m : targets) {
                const qint64 target = m.at(0).toInt();
                const auto partners = conn.query(
                    QStringLiteral("SELECT uebungID, description FROM uebungen WHERE mfach = 0 AND progID = ? ORDER BY uebungID"),
                    {m.at(1)});
                for (const db::Row& partner : partners) {
                    // The host decides about each pair; a refused pair leaves no line in the
                    // protocol.
                    if (!host.mayMerge(partner.at(0).toInt(), target))
                        continue;
                    exmerge::Request request;
                    request.source = partner.at(0).toInt();
                    request.target = target;
                    // The run asks no question per pair, so the request settles beforehand that it
                    // overwrites and that nobody is attending. A new group name, if one is needed,
                    // comes from the host through the callback.
                    request.overwrite = true;
                    request.unattended = true;
                    const exmerge::Result r = exmerge::mergeRenaming(
                        conn, request, [&host](const QString& name) { return host.newGroupName(name); },
                        db::StationList::self().name);
                    const QString who = padRight(NullToText(partner.at(1)), 45);
                    // A partner without results counts as merged, as there was nothing to take
                    // over from it.
                    if (r.status == exmerge::Status::Merged || r.status == exmerge::Status::NoResults)
                        add(who + QStringLiteral(" a été réuni avec ") + NullToText(m.at(2)));
                    else
                        add(who + QStringLiteral(" n'a pas été réuni avec ") + NullToText(m.at(2)) + QStringLiteral(": ") +
                            r.message.split(kCrLf, Qt::SkipEmptyParts).join(u' '));
                }
            }
        } catch (const db::DbError& e) {
            ui::tellTitled(e.message());
        }

        // After the merges, so that the lists are read with their outcome.
        host.refresh();
        try {
            RecountAltersstufen(conn, kFileYear, RecountWhen::Always);
        } catch (const std::exception& e) {
            ui::tellTitled(QString::fromUtf8(e.what()));
        }
        // Written before the messages below, because one of them refers the person to this file
        // for the results not imported.
        writeProtocol(p.file, p.lines);
    }

    // Outside the block of the wait cursor, as the message waits for the person.
    tellLimitsStillZero(conn, newProgrammes);
    // The result lines whose shooter was not found, of the files imported and of those that stay,
    // each cause in its own words.
    const QString notImported =
        resultsNotImported == 0
            ? QString()
            : resultsNotImportedText(resultsNotImported, resultsWithoutLicence) +
                  QStringLiteral("Le protocole %1 les énumère.").arg(QDir::toNativeSeparators(p.file)) + kCrLf;
    // With three files of which one failed, archived is 2 and the message adds that the others
    // were imported. With a single failed file archived is 0 and that sentence is left out.
    if (!failed.isEmpty()) {
        const ui::Answer a = ui::Ui().msgBox(
            QStringLiteral("Ces fichiers n'ont pas été importés; ils restent dans le dossier Import:") + kCrLf +
                QStringLiteral("    ") + failed.join(kCrLf + QStringLiteral("    ")) + kCrLf +
                (archived > 0 ? QStringLiteral("Les autres fichiers ont été importés.") + kCrLf
                                                     : QString()) +
                notImported + QStringLiteral("Imprimer un protocole?"),
            ui::Icon::Exclamation, ui::Buttons::YesNo, ui::Answer::No, ui::kAppTitle);
        if (a == ui::Answer::Yes)
            printProtokoll(QStringLiteral("Protocole d'importation"), p.reportText, host.owner());
    } else if (archived > 0) {
        // Every file was archived, but result lines without a shooter still turn the success
        // message into a plain notice of completion with a warning icon.
        const bool whole = notImported.isEmpty();
        const ui::Answer a = ui::Ui().msgBox((whole ? QStringLiteral("Importation exporté avec succès!")
                                                    : QStringLiteral("Importation terminée.")) +
                                                 kCrLf + notImported + QStringLiteral("Imprimer un protocole?"),
                                             whole ? ui::Icon::Information : ui::Icon::Exclamation, ui::Buttons::YesNo,
                                             ui::Answer::No, ui::kAppTitle);
        if (a == ui::Answer::Yes)
            printProtokoll(QStringLiteral("Protocole d'importation"), p.reportText, host.owner());
    } else {
        // Each file found either adds to failed or raises archived, so this is reached only when
        // the folder held no file of the two kinds.
        ui::Ui().msgBox(QStringLiteral("Pas de données d'importation existant.") + kCrLf +
                            QStringLiteral("Le fichier d'importation ") + QDir::toNativeSeparators(importFolder) +
                            QStringLiteral(" est vide!"),
                        ui::Icon::Information, ui::Buttons::OK, ui::Answer::None, ui::kAppTitle);
    }
    // Undoes whatever the imports, including those in the windows, did to the remembered path.
    settings::set(setting::LastPath, lastPath);
    return p;
}

} // namespace exchange
