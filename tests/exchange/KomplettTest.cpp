#include "CommandWiring.h"
#include "ExchangeFixture.h"
#include "app/AppState.h"
#include "app/SettingsKeys.h"
#include "exchange/ExchangeState.h"
#include "exchange/ImportMapping.h"
#include "exchange/ImportProgramme.h"
#include "exchange/KomplettExchange.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "platform/widgets/CellGrid.h"
#include "records/ExerciseState.h"
#include "records/ProgrammeState.h"
#include "records/ShooterState.h"
#include "services/ExerciseMerge.h"
#include "support/PdfTools.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const QDateTime kKomplettNow(QDate(2024, 6, 1), QTime(10, 0, 5));
const QString kLastPath = QStringLiteral("/ailleurs/");

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

class KomplettTest : public testenv::PrinterTest {
protected:
    void SetUp() override
    {
        PrinterTest::SetUp();
        ui.setNow(kKomplettNow);
        base = testenv::freshDir(QStringLiteral("base"));
        settings::set(setting::Ablageverzeichnis, base);
        settings::set(setting::LastPath, kLastPath);
    }
    void TearDown() override
    {
        qunsetenv("VANTREL_PROGRAM_DIR");
        window.reset();
        gConnection.reset();
        PrinterTest::TearDown();
    }
    // A database with the main window on it.
    void open(const QString& script)
    {
        window.reset();
        gConnection.reset();
        gDBPath = testenv::emptyDatabase();
        gConnection = db::Connection::open(gDBPath);
        gConnection->executeScript(script);
        window = std::make_unique<frmmirel>();
        registerAllCommands(*window);
    }
    void mappingFiles()
    {
        const QString programDir = testenv::freshDir(QStringLiteral("program"));
        qputenv("VANTREL_PROGRAM_DIR", programDir.toUtf8());
        for (const QString& name : {exchange::kMapVorlage, exchange::kMapMunition, exchange::kMapWaffen,
                                    exchange::kMapWertung, exchange::kMapVorlageSub})
            shell::writeLines(QDir(programDir).filePath(name), {});
    }
    QString folder(const QString& sub) const { return base + QStringLiteral("/Vantrel Ablage/") + sub; }
    // The source: the fixture, its profile given a target, and a second exercise of the first one's
    // description and place with one result.
    exchange::KomplettProtocol exportSource()
    {
        open(QString::fromUtf8(kExchangeFixture) +
             QStringLiteral("UPDATE wertung SET scheibe = 'A10' WHERE wertungID = 2;"
                            "INSERT INTO uebungen (uebungID, progID, description, Datum, platz, aktiv, fremd, fremdUebungID, "
                            "fremdprogID) VALUES (4, 1, 'Tir en campagne', '2024-05-19 00:00:00', 'Stand Ost', -1, 0, -1, -1);"
                            "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte) VALUES (3, 4, 1, 2, 1, 4);"));
        QDir().mkpath(folder("Export"));
        for (const char* name : {"liste.csv", "Résultats Ancien.qxp", "Protokoll Alt.txt"})
            shell::writeLines(QDir(folder("Export")).filePath(QString::fromUtf8(name)), {"x"});
        ui.answer(ui::Answer::No);
        return exchange::runKomplettExport();
    }
    // The other installation's Import folder: the exchange files of the export, and a file of another kind.
    void fillImportFolder()
    {
        QDir().mkpath(folder("Import"));
        for (const QString& name : filesIn(folder("Export")))
            if (name.endsWith(".qxp") || name.endsWith(".qxs"))
                QFile::copy(QDir(folder("Export")).filePath(name), QDir(folder("Import")).filePath(name));
        shell::writeLines(QDir(folder("Import")).filePath("liste.csv"), {"x"});
    }
    // The protocol text as its file holds it.
    QString protocolText(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? shell::fromWindows1252(f.readAll()) : QString();
    }
    // The printout's text: the file's lines, each with its line end, the separators' blanks left out.
    void expectReportTextOf(const exchange::KomplettProtocol& p) const
    {
        QStringList lines = protocolText(p.file).split("\r\n");
        ASSERT_EQ(lines.takeLast(), QString());
        QString text;
        for (const QString& l : lines)
            text += (l == " " ? QString() : l) + "\r\n";
        EXPECT_EQ(p.reportText, text);
    }
    // The other installation: the programme, its profiles, sections, ammunition and weapons of the same
    // names, no shooters yet, and one exercise of the programme collecting the stations' results.
    static QString collectingInstallation()
    {
        return QString::fromUtf8(kExchangeFixture) +
         QStringLiteral("UPDATE wertung SET scheibe = 'A10' WHERE wertungID = 2;"
                        "DELETE FROM gruppendefinition; DELETE FROM gruppen; DELETE FROM felddefinition; DELETE FROM feld;"
                        "DELETE FROM meldungen; DELETE FROM punkte; DELETE FROM uebungen; DELETE FROM schuetzen;"
                        "INSERT INTO uebungen (uebungID, progID, description, Datum, platz, aktiv, fremd, fremdUebungID, "
                        "fremdprogID, mfach) VALUES (10, 1, 'Tir en campagne total', '2024-05-20 00:00:00', 'Stand Ost', -1, 0, "
                        "-1, -1, -1);");
    }
    // The source installation on a connection of its own, without any window: the fixture, its
    // profile given a target, and `more`; its complete export through `host`.
    void exportAlone(exchange::KomplettHost& host, const QString& more = {})
    {
        db::Connection source(testenv::emptyDatabase());
        source.executeScript(QString::fromUtf8(kExchangeFixture) +
                             QStringLiteral("UPDATE wertung SET scheibe = 'A10' WHERE wertungID = 2;") + more);
        ui.answer(ui::Answer::No);
        exchange::runKomplettExport(source, host);
    }
    // What the end of an import says about the programmes it created, which have no limits yet.
    static QString limitsStillZero(const QStringList& programmes)
    {
        return "L'importation a créé ces programmes de tir; leurs limites de couronne et de carte sont encore à 0:\r\n    "
               + programmes.join("\r\n    ")
               + "\r\n\r\nSaisissez ces limites, ou chargez une définition de couronne enregistrée (Documents, Chargez "
                 "définition de couronne), avant d'établir un classement: sinon chaque couronne et chaque carte souhaitée "
                 "sera attribuée, quel que soit le résultat.";
    }
    // What the end of an import says of the result lines it could not import: those whose shooter
    // is not in the database, and those that name none, without a licence number.
    static QString notImported(int unknown, int withoutLicence, const QString& protocol)
    {
        QString text;
        if (unknown > 0)
            text += QStringLiteral("%1 ligne(s) de résultat n'ont pas été importée(s): leur tireur ne se trouve pas dans "
                                   "cette banque de données.\r\n")
                        .arg(unknown);
        if (withoutLicence > 0)
            text += QStringLiteral("%1 ligne(s) de résultat n'ont pas été importée(s): elles ne portent pas de numéro de "
                                   "licence, et lui seul nomme leur tireur.\r\n")
                        .arg(withoutLicence);
        return text + QStringLiteral("Le protocole %1 les énumère.\r\n").arg(QDir::toNativeSeparators(protocol));
    }
    // The storage folder's base as the protocols write it (it differs from run to run).
    QByteArray baseBytes() const { return shell::toWindows1252(QDir::toNativeSeparators(base), shell::Unmappable::QuestionMark); }

    QString base;
    std::unique_ptr<frmmirel> window;
};

} // namespace

TEST_F(KomplettTest, CompleteExportWritesItsFilesAndProtocol)
{
    const exchange::KomplettProtocol p = exportSource();
    EXPECT_EQ(filesIn(folder("Export")),
              QStringList({"Protokoll.txt", "Résultats TirencampagneStandOst.qxp", "Résultats TirencampagneStandOst_4.qxp",
                           "Tireurs TirencampagneStandOst.qxs", "Tireurs TirencampagneStandOst_4.qxs", "Tireurs Tirvide.qxs",
                           "liste.csv"}));
    // The files are those of the one-exercise exports.
    for (const QString& name : filesIn(folder("Export")))
        if (name.endsWith(".qxp") || name.endsWith(".qxs"))
            expectGolden(QDir(folder("Export")).filePath(name), "komplett_export/" + name);
    const QStringList golden = shell::readLines(testenv::sourcePath(QStringLiteral("exchange/golden/programme.qxp")),
                                                shell::Encoding::Windows1252);
    const QStringList written = shell::readLines(QDir(folder("Export")).filePath("Résultats TirencampagneStandOst.qxp"),
                                                 shell::Encoding::Windows1252);
    EXPECT_EQ(written.filter("25+").size(), golden.filter("25+").size());
    const QString exportFolder = QDir::toNativeSeparators(folder("Export"));
    const QString protocol = QDir(folder("Export")).filePath("Protokoll.txt");
    EXPECT_EQ(p.file, protocol);
    expectGolden(protocol, QStringLiteral("komplett_export_protokoll.txt"), baseBytes(), "BASE");
    // The printout shows the file's lines.
    EXPECT_EQ(p.reportText + "\r\n", protocolText(protocol));
    EXPECT_EQ(ui.messageTexts().last(), "Exportation exporté avec succès!\r\nLes données se trouvent dans le fichier " +
                                            exportFolder + ".\r\nImprimer un protocole?");
    EXPECT_EQ(settings::get(setting::LastPath), kLastPath);
    EXPECT_FALSE(gKomplettMode);
}

TEST_F(KomplettTest, CompleteImportTakesShooterFilesFirstArchivesAndTotals)
{
    exportSource();
    ui.clear();
    // The other installation: its own ammunition and weapons of the same names.
    open(QStringLiteral("DELETE FROM munition; DELETE FROM gewehr;"
                        "INSERT INTO munition (description, kaliber, preis) VALUES ('GP 11', 7.5, 0.45), ('GP 90', 5.56, 0.5),"
                        " ('Pistole 9mm', 9, 0.3);"
                        "INSERT INTO gewehr (description, kategorieID, munID, faktor) VALUES ('Karabiner 31', 4, 1, 100),"
                        " ('Fass 90', 1, 2, 100), ('Pistole 75', 1, 3, 100), ('Standardgewehr', 1, 1, 95);"));
    mappingFiles();
    fillImportFolder();
    // The first programme file has no programme to map to: the person has it created.
    ui.answer(ui::Answer::OK);
    ui.onModal([](QDialog& d) {
        auto* f = dynamic_cast<frmImportProgramme*>(&d);
        EXPECT_NE(f, nullptr);
        if (f) {
            f->cboVorlage->setCurrentIndex(0);
            f->cboVorlage_Click();
            for (int r = 1; r < f->flexWertung->rowCount(); ++r) {
                f->flexWertung->setTextMatrix(r, 4, "0");
                f->flexWertung->setTextMatrix(r, 5, exchange::kCreateNew);
            }
            f->cmdImport->click();
        }
        return int(d.result());
    });
    // The recount at the end finds shooters without an age category; the programme created has no
    // crown or card limits yet.
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::No);
    const exchange::KomplettProtocol p = exchange::runKomplettImport();
    ASSERT_EQ(ui.messageTexts().size(), 4) << ui.messageTexts().join(" | ").toStdString();
    EXPECT_EQ(ui.messageTexts()[2], limitsStillZero({"Programme fédéral en campagne 300m"}));
    expectGolden(QDir(folder("Import")).filePath("Protokoll.txt"), QStringLiteral("komplett_import_protokoll.txt"));
    expectReportTextOf(p);
    EXPECT_EQ(filesIn(folder("Import")), QStringList({"Protokoll.txt", "liste.csv"}));
    EXPECT_EQ(filesIn(folder("Archiv/010624100005")),
              QStringList({"Résultats TirencampagneStandOst.qxp", "Résultats TirencampagneStandOst_4.qxp",
                           "Tireurs TirencampagneStandOst.qxs", "Tireurs TirencampagneStandOst_4.qxs", "Tireurs Tirvide.qxs"}));
    EXPECT_EQ(testenv::queryRows(gDBPath, "SELECT count(*) FROM punkte"), QStringList{"5"});
    EXPECT_EQ(testenv::queryRows(gDBPath, "SELECT count(*) FROM programme"), QStringList{"1"});
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("Importation exporté avec succès!\r\nImprimer un protocole?"));
    EXPECT_EQ(settings::get(setting::LastPath), kLastPath);
    EXPECT_FALSE(gKomplettMode);
}

TEST_F(KomplettTest, AnEmptyImportFolderEndsWithItsMessage)
{
    open(QString());
    ui.answer(ui::Answer::OK);
    const exchange::KomplettProtocol p = exchange::runKomplettImport();
    EXPECT_EQ(p.lines, QStringList({" ", " ", "Total            0 tireur(s) importe", "Total            0 Résultat(s) importe",
                                    " ", " "}));
    EXPECT_EQ(ui.messageTexts(),
              QStringList({"Pas de données d'importation existant.\r\nLe fichier d'importation " +
                           QDir::toNativeSeparators(folder("Import")) + " est vide!"}));
    EXPECT_TRUE(QDir(folder("Archiv/010624100005")).exists());
    EXPECT_TRUE(QFile::exists(QDir(folder("Import")).filePath("Protokoll.txt")));
    EXPECT_EQ(settings::get(setting::LastPath), kLastPath);
}

TEST_F(KomplettTest, AProtocolPrintsEveryLineOverAsManyPagesAsItNeeds)
{
    QString text;
    for (int i = 1; i <= 80; ++i)
        text += QStringLiteral("Ligne %1 du protocole\r\n").arg(i);
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    exchange::printProtokoll(QStringLiteral("Protocole d'importation"), text);
    ASSERT_EQ(printers->jobs().size(), 1u);
    EXPECT_EQ(printers->jobs()[0].title, QStringLiteral("Vantrel Protocole d'importation d'exportation"));
    const auto words = testenv::pdfWords(testenv::keepPreview(lastPdf(), QStringLiteral("rptProtokollExport")));
    EXPECT_EQ(testenv::pdfPageCount(words), 2);
    EXPECT_TRUE(testenv::pdfPageText(words, 1).contains(QStringLiteral("Date: 01.06.2024")));
    EXPECT_TRUE(testenv::pdfPageText(words, 2).contains(QStringLiteral("Protocole d'importation")));
    int expected = 1;
    for (const testenv::PdfWord& w : words)
        if (w.text == QLatin1String("Ligne")) {
            EXPECT_EQ((&w + 1)->text, QString::number(expected));
            ++expected;
        }
    EXPECT_EQ(expected, 81);
}

TEST_F(KomplettTest, MergesOfMultipleEntryExercisesAreProtocolled)
{
    // Exercise 1 takes multiple entries; 2 and 3 share its programme.
    open(QString::fromUtf8(kExchangeFixture) + QStringLiteral("UPDATE uebungen SET mfach = -1 WHERE uebungID = 1;"
                                                              "UPDATE uebungen SET mfach = 0 WHERE uebungID <> 1;"));
    LadenListen();
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::OK);
    const exchange::KomplettProtocol p = exchange::runKomplettImport();
    EXPECT_EQ(p.lines.mid(6), QStringList({"Tir étranger                                  a été réuni avec Tir en campagne",
                                           "Tir vide                                      a été réuni avec Tir en campagne"}));
    EXPECT_EQ(gZielUebungID, 1);
    EXPECT_EQ(testenv::queryRows(gDBPath, "SELECT uebungID FROM uebungen"), QStringList{"1"});
    EXPECT_EQ(window->lstUebung->topLevelItemCount(), 1);
}

TEST_F(KomplettTest, ImportedExercisesJoinTheCollectingExerciseOfTheirProgramme)
{
    exportSource();
    ui.clear();
    // The other installation: the programme, its profiles, sections, ammunition and weapons of the same
    // names, no shooters yet, and one exercise of the programme collecting the stations' results.
    open(collectingInstallation());
    LadenListen();
    mappingFiles();
    fillImportFolder();
    // Every master is found by name: no window waits for the person.
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::No);
    const exchange::KomplettProtocol p = exchange::runKomplettImport();
    EXPECT_EQ(ui.messageTexts().size(), 2) << ui.messageTexts().join(" | ").toStdString();
    expectGolden(p.file, QStringLiteral("komplett_import_fusion_protokoll.txt"));
    expectReportTextOf(p);
    // Both imported exercises went into the collecting one.
    EXPECT_EQ(testenv::queryRows(gDBPath, "SELECT uebungID, description, mfach FROM uebungen"),
              QStringList{"10|Tir en campagne total|-1"});
    EXPECT_EQ(testenv::queryRows(gDBPath, "SELECT DISTINCT uebungID FROM punkte"), QStringList{"10"});
    EXPECT_EQ(testenv::queryRows(gDBPath, "SELECT uebungid, Feldname FROM feld"), QStringList{"10|Feld A"});
    EXPECT_EQ(gZielUebungID, 10);
    EXPECT_EQ(window->lstUebung->topLevelItemCount(), 1);
    EXPECT_EQ(settings::get(setting::LastPath), kLastPath);
}

TEST_F(KomplettTest, AMergeTheUnattendedWindowRefusesIsProtocolledWithItsReason)
{
    struct Case {
        const char* what;
        const char* setup;
        QString reason;
    };
    const std::vector<Case> cases = {
        {"a shooter in groups of both exercises",
         "INSERT INTO feld (feldID, uebungid, Feldname, anzahl) VALUES (2, 3, 'Feld B', 3);"
         "INSERT INTO gruppen (gruppenid, feldid, gruppenname, kanton) VALUES (2, 2, 'Les Autres', 'UR');"
         "INSERT INTO gruppendefinition (gruppendefid, gruppenid, userid) VALUES (5, 2, 1);",
         "Réunion impossible! Mêmes tireurs présents dans les deux programmes de tir et groupes!"},
        {"a foreign exercise taken from it",
         "INSERT INTO programme (progID, description, probe, nopflicht) VALUES (2, 'Programme repris', 0, 0);"
         "INSERT INTO uebungen (uebungID, progID, description, aktiv, fremd, fremdUebungID, fremdprogID, mfach) "
         "VALUES (5, 2, 'Tir repris', -1, -1, 3, 1, 0);",
         "Réunion impossible! Les programmes de tir étrangers sont écartés!"},
        {"its stand sheet open on another station", "INSERT INTO checknetwork (userid, uebungid, station) VALUES (5, 3, 'PC2');",
         exmerge::kSheetOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        // Exercise 1 takes multiple entries; "Tir étranger" (no results) and "Tir vide" (one result) share
        // its programme.
        open(QString::fromUtf8(kExchangeFixture) +
             QStringLiteral("UPDATE uebungen SET mfach = -1 WHERE uebungID = 1;"
                            "UPDATE uebungen SET mfach = 0 WHERE uebungID <> 1;"
                            "INSERT INTO punkte (punktID, userID, uebungID, subID, gewehrID, pos, punkte) "
                            "VALUES (5, 5, 3, 1, 1, 1, 4);") +
             QString::fromUtf8(c.setup));
        LadenListen();
        const QStringList before = testenv::queryRows(
            gDBPath, "SELECT 'p', punktID, uebungID, userID, punkte FROM punkte UNION ALL SELECT 'f', feldID, uebungid, 0, 0 "
                     "FROM feld UNION ALL SELECT 'm', meldeID, uebungID, sektionID, anzahl FROM meldungen ORDER BY 1, 2");
        ui.answer(ui::Answer::OK);
        ui.answer(ui::Answer::OK);
        const exchange::KomplettProtocol p = exchange::runKomplettImport();
        // Only the merge done has its line; the refused one says why.
        EXPECT_EQ(p.lines.mid(6),
                  QStringList({"Tir étranger                                  a été réuni avec Tir en campagne",
                               "Tir vide                                      n'a pas été réuni avec Tir en campagne: " + c.reason}));
        EXPECT_EQ(shell::readLines(p.file, shell::Encoding::Windows1252), p.lines);
        // Nothing of "Tir vide" moved.
        EXPECT_EQ(testenv::queryRows(gDBPath, "SELECT uebungID FROM uebungen WHERE uebungID IN (1, 2, 3)"),
                  QStringList({"1", "3"}));
        EXPECT_EQ(testenv::queryRows(
                      gDBPath, "SELECT 'p', punktID, uebungID, userID, punkte FROM punkte UNION ALL SELECT 'f', feldID, uebungid, "
                               "0, 0 FROM feld UNION ALL SELECT 'm', meldeID, uebungID, sektionID, anzahl FROM meldungen ORDER BY 1, 2"),
                  before);
        EXPECT_NE(mainwindow::findItemByTag(window->lstUebung, 3), nullptr);
        EXPECT_EQ(mainwindow::findItemByTag(window->lstUebung, 2), nullptr);
    }
}

namespace {

// Stands in for the main window: notes what the run asks of it and maps nothing by hand.
struct RecordingHost : exchange::KomplettHost {
    QStringList calls;
    exchange::HandImport importByHand(exchange::ExchangeFileKind, const QString& path) override
    {
        calls << "by hand " + QFileInfo(path).fileName();
        return {};
    }
    void showImported(qint64 uebungID) override { calls << "imported " + QString::number(uebungID); }
    bool mayMerge(qint64 sourceID, qint64 targetID) override
    {
        calls << QStringLiteral("merge %1 into %2").arg(sourceID).arg(targetID);
        return true;
    }
    QString newGroupName(const QString& oldName) override { return oldName + " 2"; }
    void refresh() override { calls << "refresh"; }
    QWidget* owner() override { return nullptr; }
};

} // namespace

// Both runs work on the connection they are given: no main window, no program-wide connection, no
// window of their own; what the window would do they ask of the host.
TEST_F(KomplettTest, ExportAndImportRunOnAConnectionAloneWithoutAnyWindow)
{
    ASSERT_EQ(gfrmmirel, nullptr);
    RecordingHost host;
    exportAlone(host, QStringLiteral("INSERT INTO uebungen (uebungID, progID, description, Datum, platz, aktiv, fremd, "
                                     "fremdUebungID, fremdprogID) VALUES (4, 1, 'Tir en campagne', '2024-05-19 00:00:00', "
                                     "'Stand Ost', -1, 0, -1, -1);"
                                     "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte) "
                                     "VALUES (3, 4, 1, 2, 1, 4);"));
    // The files are those the export through the windows writes.
    for (const QString& name : filesIn(folder("Export")))
        if (name.endsWith(".qxp") || name.endsWith(".qxs"))
            expectGolden(QDir(folder("Export")).filePath(name), "komplett_export/" + name);
    expectGolden(QDir(folder("Export")).filePath("Protokoll.txt"), QStringLiteral("komplett_export_protokoll.txt"),
                 baseBytes(), "BASE");
    EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join(" | ").toStdString();

    // The other installation: every master found by name, one exercise collecting the stations' results.
    const QString targetPath = testenv::emptyDatabase();
    db::Connection target(targetPath);
    target.executeScript(collectingInstallation());
    mappingFiles();
    fillImportFolder();
    ui.clear();
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::No);
    const exchange::KomplettProtocol p = exchange::runKomplettImport(target, host);
    expectGolden(p.file, QStringLiteral("komplett_import_fusion_protokoll.txt"));
    expectReportTextOf(p);
    EXPECT_EQ(ui.messageTexts().size(), 2) << ui.messageTexts().join(" | ").toStdString();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("Importation exporté avec succès!\r\nImprimer un protocole?"));
    EXPECT_EQ(testenv::queryRows(targetPath, "SELECT uebungID, description, mfach FROM uebungen"),
              QStringList{"10|Tir en campagne total|-1"});
    EXPECT_EQ(testenv::queryRows(targetPath, "SELECT DISTINCT uebungID FROM punkte"), QStringList{"10"});
    EXPECT_EQ(testenv::queryRows(targetPath, "SELECT count(*) FROM schuetzen WHERE barcode IS NULL"), QStringList{"0"});
    // Nothing by hand; the two imported exercises were offered to the collecting one, the lists
    // refreshed once.
    ASSERT_EQ(host.calls.size(), 4) << host.calls.join(" | ").toStdString();
    EXPECT_TRUE(host.calls[0].startsWith("imported "));
    EXPECT_TRUE(host.calls[1].startsWith("merge ") && host.calls[1].endsWith(" into 10"));
    EXPECT_TRUE(host.calls[2].startsWith("merge ") && host.calls[2].endsWith(" into 10"));
    EXPECT_EQ(host.calls[3], "refresh");
    EXPECT_EQ(gConnection, nullptr);
    EXPECT_EQ(gfrmmirel, nullptr);
    EXPECT_EQ(settings::get(setting::LastPath), kLastPath);
}

// A file whose rows no name maps goes to the person, through the host. A file the person does not
// import (here: none) is not archived: it stays in the Import folder for the next run, and the
// protocol and the closing message name it.
TEST_F(KomplettTest, AFileTheNamesDoNotMapIsLeftToThePersonAndStaysWhenNotImported)
{
    RecordingHost host;
    exportAlone(host);
    // Neither weapons nor ammunition nor a programme of the file's names.
    const QString targetPath = testenv::emptyDatabase();
    db::Connection target(targetPath);
    target.executeScript(QStringLiteral("DELETE FROM munition; DELETE FROM gewehr; DELETE FROM subprogramme;"
                                        "DELETE FROM programme;"));
    mappingFiles();
    fillImportFolder();
    // And a file that does not read: its failure is told.
    shell::writeLines(QDir(folder("Import")).filePath("kaputt.qxs"), {"zz"});
    const QStringList files = filesIn(folder("Import")).filter(QRegularExpression("\\.qx[ps]$"));
    // In the order of the run: shooter files first.
    const QStringList order = files.filter(".qxs") + files.filter(".qxp");
    ASSERT_FALSE(files.filter(".qxs").isEmpty());
    ASSERT_FALSE(files.filter(".qxp").isEmpty());
    ui.clear();
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::No);
    const exchange::KomplettProtocol p = exchange::runKomplettImport(target, host);
    QStringList byHand = host.calls.filter("by hand ");
    EXPECT_EQ(byHand.size(), files.size() - 1) << host.calls.join(" | ").toStdString();
    EXPECT_EQ(host.calls.last(), "refresh");
    EXPECT_EQ(testenv::queryRows(targetPath, "SELECT count(*) FROM schuetzen"), QStringList{"0"});
    EXPECT_EQ(testenv::queryRows(targetPath, "SELECT count(*) FROM uebungen"), QStringList{"0"});
    EXPECT_TRUE(filesIn(folder("Archiv/010624100005")).isEmpty());
    EXPECT_EQ(filesIn(folder("Import")).filter(QRegularExpression("\\.qx[ps]$")), files);
    EXPECT_EQ(p.lines.filter("Pas importé: le fichier reste dans le dossier Import.").size(), files.size());
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(exchange::kImportFailed + "\r\nFichier kaputt.qxs, ligne 1"))
        << ui.messages()[0].text.toStdString();
    EXPECT_EQ(ui.messages()[1].text, "Ces fichiers n'ont pas été importés; ils restent dans le dossier Import:\r\n    "
                                         + order.join("\r\n    ") + "\r\nImprimer un protocole?");
    EXPECT_EQ(ui.messages()[1].icon, ui::Icon::Exclamation);
}

// The protocol names, under each file, what its import replaced of the values typed here and the
// result lines whose shooter it did not find.
TEST_F(KomplettTest, TheProtocolNamesReplacedValuesAndShootersNotFound)
{
    RecordingHost host;
    exportAlone(host, QStringLiteral("UPDATE schuetzen SET lizenzNo = '' WHERE UserID = 3;"));
    const QString targetPath = testenv::emptyDatabase();
    db::Connection target(targetPath);
    target.executeScript(collectingInstallation() +
                         QStringLiteral("INSERT INTO schuetzen (lizenzNo, namen, vorname, Ort, sektionID) "
                                        "VALUES ('111111', 'Muster', 'Hans', 'Bern', 1);"));
    mappingFiles();
    fillImportFolder();
    ui.clear();
    ui.answer(ui::Answer::OK); // the shooter without licence's line, not found
    ui.answer(ui::Answer::OK); // the recount
    ui.answer(ui::Answer::No);
    const exchange::KomplettProtocol p = exchange::runKomplettImport(target, host);
    EXPECT_TRUE(p.lines.contains("    Muster Hans (licence 111111): Localité « Bern » remplacé par « Zürich »."))
        << p.lines.join("\n").toStdString();
    EXPECT_EQ(p.lines.filter(QRegularExpression("^    Résultats des tirs: tireur sans numéro de license dans la section "
                                                "Tell Altdorf \\(ligne \\d+ du fichier\\) n'a pas pu être importé!$"))
                  .size(),
              1)
        << p.lines.join("\n").toStdString();
    EXPECT_EQ(shell::readLines(p.file, shell::Encoding::Windows1252), p.lines);
    // The end does not call the run a success: it counts the line not imported, by the cause the
    // protocol gives, and names the protocol.
    EXPECT_EQ(ui.messageTexts().last(), "Importation terminée.\r\n" + notImported(0, 1, p.file) + "Imprimer un protocole?");
}

// A programme file the export refuses (a result's weapon is gone) is named at the end, which does
// not call the export a success.
TEST_F(KomplettTest, TheEndOfTheCompleteExportNamesAFileItCouldNotWrite)
{
    RecordingHost host;
    ui.answer(ui::Answer::OK); // the refusal, naming the result
    exportAlone(host, QStringLiteral("UPDATE punkte SET gewehrID = 9 WHERE punktID = 3;"));
    EXPECT_FALSE(QFile::exists(QDir(folder("Export")).filePath("Résultats TirencampagneStandOst.qxp")));
    ASSERT_EQ(ui.messageTexts().size(), 2) << ui.messageTexts().join(" | ").toStdString();
    EXPECT_TRUE(ui.messageTexts()[0].contains("Keller Anna (licence 222222), passage « Série », position 1: arme 9"))
        << ui.messageTexts()[0].toStdString();
    EXPECT_EQ(ui.messageTexts()[1], "Ces fichiers n'ont pas été écrits:\r\n    Résultats TirencampagneStandOst.qxp\r\n"
                                    "Les autres données se trouvent dans le fichier "
                                        + QDir::toNativeSeparators(folder("Export")) + ".\r\nImprimer un protocole?");
    EXPECT_EQ(ui.messages()[1].icon, ui::Icon::Exclamation);
}

// The shooter files were cancelled: not one result of the programme file finds its shooter. It
// creates nothing and stays in the Import folder with them; the end counts its result lines.
TEST_F(KomplettTest, AProgrammeFileNoneOfWhoseShootersIsFoundCreatesNothingAndStays)
{
    RecordingHost host;
    exportAlone(host);
    const QString targetPath = testenv::emptyDatabase();
    db::Connection target(targetPath);
    // Without one weapon of the shooter files, they go to the person, who cancels them.
    target.executeScript(collectingInstallation() + QStringLiteral("DELETE FROM gewehr WHERE gewehrID = 4;"));
    mappingFiles();
    fillImportFolder();
    const QStringList files = filesIn(folder("Import")).filter(QRegularExpression("\\.qx[ps]$"));
    const QStringList tables = testenv::queryRows(
        targetPath, "SELECT (SELECT count(*) FROM uebungen), (SELECT count(*) FROM programme), (SELECT count(*) FROM "
                    "subprogramme), (SELECT count(*) FROM punkte), (SELECT count(*) FROM feld)");
    ui.clear();
    ui.answer(ui::Answer::OK); // the results' shooters not found
    ui.answer(ui::Answer::No);
    const exchange::KomplettProtocol p = exchange::runKomplettImport(target, host);
    EXPECT_EQ(host.calls.filter("by hand").size(), 2) << host.calls.join(" | ").toStdString();
    EXPECT_EQ(testenv::queryRows(targetPath, "SELECT (SELECT count(*) FROM uebungen), (SELECT count(*) FROM programme), "
                                             "(SELECT count(*) FROM subprogramme), (SELECT count(*) FROM punkte), "
                                             "(SELECT count(*) FROM feld)"),
              tables);
    EXPECT_EQ(filesIn(folder("Import")).filter(QRegularExpression("\\.qx[ps]$")), files);
    EXPECT_TRUE(filesIn(folder("Archiv/010624100005")).isEmpty());
    EXPECT_EQ(p.lines.filter(QRegularExpression("^    Résultats des tirs: tireurs avec numéro de license")).size(), 4)
        << p.lines.join("\n").toStdString();
    const QString qxp = files.filter(".qxp").value(0);
    EXPECT_EQ(ui.messageTexts().last(), "Ces fichiers n'ont pas été importés; ils restent dans le dossier Import:\r\n    "
                                            + (files.filter(".qxs") << qxp).join("\r\n    ") + "\r\n"
                                            + notImported(4, 0, p.file) + "Imprimer un protocole?");
}

// The exchange files carry no crown or card limits, so a programme the import creates has limits of
// 0, which every total reaches. The end of the run names each such programme once, however many of
// its files came in, whether the run created it alone or the person did in the window.
TEST_F(KomplettTest, TheProgrammesTheImportCreatesAreNamedWithTheirLimitsStillZero)
{
    RecordingHost host;
    // A second programme with an exercise of its own, and a second exercise of the first.
    exportAlone(host, QStringLiteral("INSERT INTO programme (progID, description, probe, nopflicht) VALUES (2, 'Cible Art', 0, 0);"
                                     "INSERT INTO subprogramme (subID, progID, description, res, detail, wertungID, schuesse)"
                                     " VALUES (3, 2, 'Série', 0, -1, 2, 5);"
                                     "INSERT INTO uebungen (uebungID, progID, description, Datum, platz, aktiv, fremd, "
                                     "fremdUebungID, fremdprogID) VALUES (4, 1, 'Tir en campagne', '2024-05-19 00:00:00', "
                                     "'Stand Ost', -1, 0, -1, -1), (5, 2, 'Art', '2024-05-20 00:00:00', 'Stand Ost', -1, 0, "
                                     "-1, -1);"
                                     "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte) VALUES (3, 4, 1, 2, 1, 4),"
                                     " (3, 5, 3, 2, 1, 40);"));
    // The other installation: the profiles, sections, ammunition and weapons of the same names, no
    // programme; the mapping file has both programmes created anew.
    const QString targetPath = testenv::emptyDatabase();
    db::Connection target(targetPath);
    target.executeScript(collectingInstallation() + QStringLiteral("DELETE FROM subprogramme; DELETE FROM kranz; DELETE FROM programme;"));
    mappingFiles();
    shell::writeLines(QDir(qEnvironmentVariable("VANTREL_PROGRAM_DIR")).filePath(exchange::kMapVorlage),
                      {"Programme fédéral en campagne 300m;" + exchange::kCreateNew, "Cible Art;" + exchange::kCreateNew},
                      shell::Encoding::Windows1252);
    fillImportFolder();
    ui.clear();
    host.calls.clear();
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::No);
    exchange::runKomplettImport(target, host);
    EXPECT_TRUE(host.calls.filter("by hand").isEmpty()) << host.calls.join(" | ").toStdString();
    EXPECT_EQ(testenv::queryRows(targetPath, "SELECT p.description, max(k.kranz), max(k.karte), count(*) > 0 FROM programme p"
                                             " INNER JOIN kranz k ON k.progID = p.progID GROUP BY p.progID ORDER BY p.progID"),
              QStringList({"Cible Art|0|0|1", "Programme fédéral en campagne 300m|0|0|1"}));
    ASSERT_EQ(ui.messageTexts().size(), 3) << ui.messageTexts().join(" | ").toStdString();
    // In the order of their files.
    EXPECT_EQ(ui.messages()[1].text, limitsStillZero({"Cible Art", "Programme fédéral en campagne 300m"}));
    EXPECT_EQ(ui.messages()[1].icon, ui::Icon::Exclamation);
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("Importation exporté avec succès!\r\nImprimer un protocole?"));

    // The same files once more: their programmes are those of the database now, nothing is created
    // and nothing named. Each file's results are in the exercise its first import made: the person
    // is asked, says No, and the protocol names that exercise; the file goes into the archive.
    QDir().mkpath(folder("Import"));
    for (const QString& name : filesIn(folder("Export")))
        if (name.endsWith(".qxp"))
            QFile::copy(QDir(folder("Export")).filePath(name), QDir(folder("Import")).filePath(name));
    const auto counts = [&targetPath] {
        return testenv::queryRows(targetPath, "SELECT (SELECT count(*) FROM uebungen), (SELECT count(*) FROM punkte)");
    };
    const QStringList before = counts();
    ui.clear();
    for (int i = 0; i < 3; ++i)
        ui.answer(ui::Answer::No);
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::No);
    const exchange::KomplettProtocol again = exchange::runKomplettImport(target, host);
    EXPECT_EQ(ui.messageTexts().filter("se trouvent déjà dans l'exercice").size(), 3)
        << ui.messageTexts().join(" | ").toStdString();
    EXPECT_TRUE(ui.messageTexts().filter("limites de couronne").isEmpty());
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("Importation exporté avec succès!\r\nImprimer un protocole?"));
    EXPECT_EQ(testenv::queryRows(targetPath, "SELECT count(*) FROM programme"), QStringList{"2"});
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(again.lines.filter("    Pas importé: ses résultats se trouvent déjà dans l'exercice « Art Stand Ost » du "
                                 "20.05.2024.").size(),
              1)
        << again.lines.join("\n").toStdString();
    EXPECT_TRUE(filesIn(folder("Import")).filter(".qxp").isEmpty());
}
