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
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "platform/ui/CellGrid.h"
#include "records/ExerciseState.h"
#include "records/ProgrammeState.h"
#include "records/ShooterState.h"
#include "support/PdfTools.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

const QDateTime kNow(QDate(2024, 6, 1), QTime(10, 0, 5));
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
        resetAppState();
        resetMainState();
        resetProgrammeState();
        resetShooterState();
        resetExchangeState();
        resetExerciseState();
        ui.setNow(kNow);
        base = testenv::freshDir(QStringLiteral("base"));
        settings::set(setting::Ablageverzeichnis, base);
        settings::set(setting::LastPath, kLastPath);
    }
    void TearDown() override
    {
        qunsetenv("VANTREL_PROGRAM_DIR");
        resetProgrammeState();
        resetShooterState();
        window.reset();
        gConnection.reset();
        resetAppState();
        resetMainState();
        resetExchangeState();
        resetExerciseState();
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
    void exportSource()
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
        exchange::runKomplettExport();
    }

    QString base;
    std::unique_ptr<frmmirel> window;
};

} // namespace

TEST_F(KomplettTest, CompleteExportWritesItsFilesAndProtocol)
{
    exportSource();
    EXPECT_EQ(filesIn(folder("Export")),
              QStringList({"Protokoll.txt", "Résultats TirencampagneStandOst.qxp", "Résultats TirencampagneStandOst_4.qxp",
                           "Tireurs TirencampagneStandOst.qxs", "Tireurs TirencampagneStandOst_4.qxs", "Tireurs Tirvide.qxs",
                           "liste.csv"}));
    // The files are those of the one-exercise exports.
    const QStringList golden = shell::readLines(testenv::sourcePath(QStringLiteral("exchange/golden/programme.qxp")),
                                                shell::Encoding::Windows1252);
    const QStringList written = shell::readLines(QDir(folder("Export")).filePath("Résultats TirencampagneStandOst.qxp"),
                                                 shell::Encoding::Windows1252);
    EXPECT_EQ(written.filter("25+").size(), golden.filter("25+").size());
    const QString exportFolder = QDir::toNativeSeparators(folder("Export"));
    const QStringList expected = {
        "Tir en campagne Place de tir:  Stand Ost      4 Resultat(e)/Einzelschüsse exportiert",
        "Tir en campagne Place de tir:  Stand Ost      4 Schütze(n) exportiert",
        "Tir en campagne Place de tir:  Stand Ost      1 Resultat(e)/Einzelschüsse exportiert",
        "Tir en campagne Place de tir:  Stand Ost      2 Schütze(n) exportiert",
        "Tir vide Place de tir:                 0 Resultat(e)/Einzelschüsse exportiert",
        "Tir vide Place de tir:                 1 Schütze(n) exportiert",
        "",
        "Fichier de export: " + exportFolder,
    };
    EXPECT_EQ(shell::readLines(QDir(folder("Export")).filePath("Protokoll.txt"), shell::Encoding::Windows1252), expected);
    QFile raw(QDir(folder("Export")).filePath("Protokoll.txt"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().contains("exportiert\r\nTir"));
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
    QDir().mkpath(folder("Import"));
    for (const QString& name : filesIn(folder("Export")))
        if (name.endsWith(".qxp") || name.endsWith(".qxs"))
            QFile::copy(QDir(folder("Export")).filePath(name), QDir(folder("Import")).filePath(name));
    shell::writeLines(QDir(folder("Import")).filePath("liste.csv"), {"x"});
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
    // The recount at the end finds shooters without an age category.
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::No);
    const exchange::KomplettProtocol p = exchange::runKomplettImport();
    EXPECT_EQ(ui.messageTexts().size(), 3) << ui.messageTexts().join(" | ").toStdString();
    const QStringList expected = {
        "Tireurs TirencampagneStandOst.qxs                        4 tireurs importe",
        "Tireurs TirencampagneStandOst_4.qxs                      2 tireurs importe",
        "Tireurs Tirvide.qxs                                      1 tireurs importe",
        "Résultats TirencampagneStandOst.qxp                      4 Résultat(s)/Coup individuel importe",
        "Résultats TirencampagneStandOst_4.qxp                    1 Résultat(s)/Coup individuel importe",
        " ",
        " ",
        "Total            7 tireur(s) importe",
        "Total            5 Résultat(s) importe",
        " ",
        " ",
    };
    EXPECT_EQ(shell::readLines(QDir(folder("Import")).filePath("Protokoll.txt"), shell::Encoding::Windows1252), expected);
    EXPECT_EQ(p.reportText, expected.mid(0, 5).join("\r\n") + "\r\n\r\n\r\n" + expected.mid(7, 2).join("\r\n") + "\r\n\r\n\r\n");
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
