#include "CommandWiring.h"
#include "ExchangeFixture.h"
#include "app/AppState.h"
#include "exchange/ExchangeExport.h"
#include "exchange/ExchangeFormat.h"
#include "exchange/ExchangeState.h"
#include "exchange/ImportMapping.h"
#include "exchange/ImportProgramme.h"
#include "exchange/ProgrammeImportRun.h"
#include "exchange/ShooterImport.h"
#include "mainwindow/MainState.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/db/StationList.h"
#include "platform/shell/TextFile.h"
#include "platform/widgets/CellGrid.h"
#include "records/ExerciseState.h"
#include "records/ProgrammeState.h"
#include "records/ShooterState.h"
#include "services/AgeRecount.h"
#include "services/ExerciseService.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const QDateTime kImportNow(QDate(2024, 6, 1), QTime(10, 0));

// What an exercise holds, without ids: its programme, passages, scoring profiles, ammunition and
// weapons, results, registrations, fields with their weapons, groups and members.
QStringList dump(const QString& path, qint64 uebungID)
{
    const QString id = QString::number(uebungID);
    QStringList out;
    auto add = [&](const QString& what, const QString& sql) {
        for (const QString& r : testenv::queryRows(path, QString(sql).replace(QStringLiteral(":id"), id)))
            out << what + QStringLiteral(": ") + r;
    };
    add("programme", "SELECT p.description, p.nopflicht, p.probe FROM programme p JOIN uebungen u ON u.progID = p.progID "
                     "WHERE u.uebungID = :id");
    add("passage", "SELECT s.description, s.res, s.detail, w.description, s.schuesse, ifnull(s.resschuesse, 0), "
                   "ifnull(s.total, 0), s.unbegrenzt, s.auswerten_alle, s.auswerten_kriterien, ifnull(s.kriterium_typ, ''), "
                   "ifnull(s.kriterum_Schuss, '') FROM subprogramme s JOIN uebungen u ON u.progID = s.progID "
                   "LEFT JOIN wertung w ON w.wertungID = s.wertungID WHERE u.uebungID = :id ORDER BY s.description");
    add("profile", "SELECT description, wertung, ifnull(scheibe, ''), ifnull(figur, 0) FROM wertung ORDER BY description");
    add("ammunition", "SELECT description, kaliber, preis FROM munition ORDER BY description");
    add("weapon", "SELECT g.description, g.kategorieID, g.faktor, m.description FROM gewehr g "
                  "LEFT JOIN munition m ON m.munID = g.munID ORDER BY g.description");
    add("result", "SELECT s.lizenzNo, sp.description, g.description, p.pos, p.punkte, p.kranz, p.karte, p.beide, "
                  "p.aFigur, p.tiefschuss, p.oldwert, coalesce(nullif(p.splatz, ''), u.platz) FROM punkte p "
                  "JOIN schuetzen s ON s.UserID = p.userID JOIN subprogramme sp ON sp.subID = p.subID "
                  "LEFT JOIN gewehr g ON g.gewehrID = p.gewehrID JOIN uebungen u ON u.uebungID = p.uebungID "
                  "WHERE p.uebungID = :id ORDER BY s.lizenzNo, sp.description, p.pos");
    add("registration", "SELECT k.verein, m.anzahl FROM meldungen m JOIN sektion k ON k.sektionID = m.sektionID "
                        "WHERE m.uebungID = :id ORDER BY k.verein");
    add("field", "SELECT Feldname, anzahl FROM feld WHERE uebungid = :id ORDER BY Feldname");
    add("field weapon", "SELECT f.Feldname, g.description FROM felddefinition d JOIN feld f ON f.feldID = d.feldid "
                        "JOIN gewehr g ON g.gewehrID = d.gewehrid WHERE f.uebungid = :id ORDER BY 1, 2");
    add("group", "SELECT f.Feldname, r.gruppenname, r.kanton FROM gruppen r JOIN feld f ON f.feldID = r.feldid "
                 "WHERE f.uebungid = :id ORDER BY 2");
    add("member", "SELECT r.gruppenname, s.lizenzNo FROM gruppendefinition d JOIN gruppen r ON r.gruppenid = d.gruppenid "
                  "JOIN feld f ON f.feldID = r.feldid JOIN schuetzen s ON s.UserID = d.userid WHERE f.uebungid = :id "
                  "ORDER BY 1, 2");
    return out;
}

QStringList tableCounts(const QString& path)
{
    QStringList out;
    for (const char* t : {"munition", "gewehr", "wertung", "programme", "subprogramme", "uebungen", "punkte", "meldungen",
                          "feld", "felddefinition", "gruppen", "gruppendefinition", "ZugelasseneWaffen", "durch"})
        out << QString::fromLatin1(t) + QStringLiteral("=") +
                   testenv::queryRows(path, QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(t)).value(0);
    return out;
}

class ImportRunTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        ui.setNow(kImportNow);
        folder = testenv::freshDir(QStringLiteral("files"));

        // The source: the fixture, its profile without target given one (a profile needs one).
        source = testenv::emptyDatabase();
        {
            db::Connection src(source);
            src.executeScript(QString::fromUtf8(kExchangeFixture));
            src.execute(QStringLiteral("UPDATE wertung SET scheibe = 'A10' WHERE wertungID = 2"));
            // Its flags as the one rule stores them, as an import judges them: the first shooter hits
            // every figure of 3.
            src.execute(QStringLiteral("UPDATE punkte SET aFigur = -1 WHERE userID = 1 AND uebungID = 1"));
            exchange::exportShooters(src, {}, file("tireurs.qxs"));
            exchange::exportProgramme(src, {1, 0}, file("programme.qxp"));
        }
        gDBPath = testenv::emptyDatabase();
        gConnection = db::Connection::open(gDBPath);
        gConnection->executeScript(QStringLiteral("DELETE FROM munition; DELETE FROM gewehr;"));
        // Opened without exercises: the shooting year is the clock's, that of the file's exercise.
        gSchiessjahr = kImportNow.date().year();
        window = std::make_unique<frmmirel>();
        registerAllCommands(*window);
        // Empty mapping files in a program folder of the test's own (the templates are copied first).
        const QString programDir = testenv::freshDir(QStringLiteral("program"));
        qputenv("VANTREL_PROGRAM_DIR", programDir.toUtf8());
        for (const QString& name : {exchange::kMapVorlage, exchange::kMapMunition, exchange::kMapWaffen,
                                    exchange::kMapWertung, exchange::kMapVorlageSub})
            shell::writeLines(QDir(programDir).filePath(name), {});
    }
    void TearDown() override
    {
        qunsetenv("VANTREL_PROGRAM_DIR");
        window.reset();
        testenv::UiTest::TearDown();
    }
    QString file(const QString& name) const { return QDir(folder).filePath(name); }

    // The shooter file into the database, its weapons and ammunition created, and the categories
    // counted for the year, as the shooter import window counts them when it closes.
    void importShooters()
    {
        const exchange::ShooterFile f = exchange::readShooterFile(*gConnection, file("tireurs.qxs"));
        exchange::ShooterImportMapping m;
        m.weapons.assign(f.weapons.size(), 0);
        m.ammunition.assign(f.ammunition.size(), 0);
        exchange::importShooterFile(*gConnection, f, m, kImportNow);
        recountAgeCategories(*gConnection, exercise::shootingYearNow(*gConnection));
    }
    std::unique_ptr<frmImportProgramme> load(const QString& path)
    {
        ui.answerFile(path);
        auto f = std::make_unique<frmImportProgramme>();
        f->Form_Load();
        EXPECT_TRUE(f->loaded());
        return f;
    }
    // Every row of a grid mapped to "create".
    static void createAll(ui::CellGrid* g, int idCol)
    {
        for (int r = 1; r < g->rowCount(); ++r) {
            g->setTextMatrix(r, idCol, QStringLiteral("0"));
            g->setTextMatrix(r, idCol + 1, exchange::kCreateNew);
        }
    }
    static void createProgramme(frmImportProgramme& f)
    {
        f.cboVorlage->setCurrentIndex(0);
        f.cboVorlage_Click();
    }
    // The programme file imported with the programme and its profiles created; the new exercise.
    qint64 importCreating(const QString& name = QStringLiteral("programme.qxp"))
    {
        auto f = load(file(name));
        createProgramme(*f);
        createAll(f->flexWertung, 4);
        f->cmdImport_Click();
        EXPECT_TRUE(f->closed()) << f->txtError->toPlainText().toStdString();
        return f->lblUebungIDNew->text().toLongLong();
    }
    // A programme file of the source's masters and these result lines.
    QString withResults(const QString& name, const QStringList& results)
    {
        QStringList lines;
        for (const QString& l : shell::readLines(file("programme.qxp"), shell::Encoding::Windows1252))
            if (exchange::tagOf(l) < 25)
                lines << l;
        lines << results;
        shell::writeLines(file(name), lines, shell::Encoding::Windows1252);
        return file(name);
    }
    // A result line of the source's file for a shooter, with other points.
    QString resultLine(const QString& licence, const QString& club, int points, int pos = 1)
    {
        QString l = shell::readLines(file("programme.qxp"), shell::Encoding::Windows1252).filter(QStringLiteral("25+")).first();
        l.replace(27, 20, licence.rightJustified(20));
        l.replace(95, 30, club.rightJustified(30));
        l.replace(59, 12, QString::number(pos).rightJustified(12, u'0'));
        l.replace(71, 12, QString::number(points).rightJustified(12, u'0'));
        return l;
    }

    QString folder, source;
    std::unique_ptr<frmmirel> window;
};

} // namespace

TEST_F(ImportRunTest, RoundTripGivesTheSameExerciseAndASecondImportAddsOnlyAnExercise)
{
    importShooters();
    const qint64 first = importCreating();
    ASSERT_GT(first, 0);
    EXPECT_EQ(dump(gDBPath, first), dump(source, 1));
    EXPECT_EQ(gAnzDatensaetze, 4);
    // The new exercise: the file's description, a blank and the place; selected, its groups shown.
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT description, platz, Datum FROM uebungen")),
              QStringList({"Tir en campagne Stand Ost|Stand Ost|2024-05-12 00:00:00"}));
    EXPECT_EQ(gAktUebungID, first);
    EXPECT_GT(window->treGruppen->topLevelItemCount(), 0);
    // No year message, no recount during the run.
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(" | ").toStdString();
    EXPECT_TRUE(gImportMode);
    EXPECT_TRUE(gImportDatei.isEmpty());

    // Again, every master found by its name. The exercise that holds the results is named first:
    // No imports nothing, Yes adds only the exercise and its rows.
    QStringList before = tableCounts(gDBPath);
    auto f = load(file("programme.qxp"));
    EXPECT_EQ(f->cboVorlage->currentIndex(), 1);
    for (ui::CellGrid* g : {f->flexMun, f->flexWaffen, f->flexWertung})
        for (int r = 1; r < g->rowCount(); ++r)
            EXPECT_NE(g->textMatrix(r, 4), QStringLiteral("0"));
    const QString question = QStringLiteral("Les résultats de ce fichier se trouvent déjà dans l'exercice « Tir en campagne "
                                            "Stand Ost » du 12.05.2024.\r\nLes importer une seconde fois, dans un nouvel "
                                            "exercice?");
    ui.answer(ui::Answer::No);
    f->cmdImport_Click();
    EXPECT_FALSE(f->closed());
    EXPECT_EQ(tableCounts(gDBPath), before);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages().back().text, question);
    EXPECT_EQ(ui.messages().back().defaultButton, ui::Answer::No);
    ui.answer(ui::Answer::Yes);
    f->cmdImport_Click();
    ASSERT_TRUE(f->closed());
    const qint64 second = f->lblUebungIDNew->text().toLongLong();
    EXPECT_NE(second, first);
    EXPECT_TRUE(f->lblProgIdNew->text().isEmpty());
    EXPECT_EQ(dump(gDBPath, second), dump(source, 1));
    const QStringList after = tableCounts(gDBPath);
    for (int i = 0; i < before.size(); ++i) {
        const QString table = before[i].section('=', 0, 0);
        const int added = after[i].section('=', 1).toInt() - before[i].section('=', 1).toInt();
        const std::map<QString, int> expected = {{"uebungen", 1}, {"punkte", 4}, {"meldungen", 2}, {"feld", 1},
                                                 {"felddefinition", 2}, {"gruppen", 1}, {"gruppendefinition", 3},
                                                 {"ZugelasseneWaffen", 4}};
        const auto it = expected.find(table);
        EXPECT_EQ(added, it == expected.end() ? 0 : it->second) << table.toStdString();
    }
}

// The categories were counted for 2023, when the file had no exercise in December 2023; the
// festival imported is of May 2024: the shooters' categories follow the shooting year its exercise
// gives at once, not at the next opening, also while another station is connected and whatever year
// this station holds (here the 2024 of the clock, which the file without exercises gave too).
TEST_F(ImportRunTest, AnImportThatMovesTheShootingYearRecountsTheCategories)
{
    db::StationList(*gConnection, [this] { return ui.now(); }).join(db::StationList::self());
    db::Connection other(gDBPath);
    db::StationList(other, [this] { return ui.now(); }).join({QStringLiteral("PC2"), 4242});
    importShooters();
    gConnection->execute(QStringLiteral("UPDATE schuetzen SET geb = '2003-12-31 00:00:00' WHERE lizenzNo = '222222'"));
    gSchiessjahr = 2024;
    recountAgeCategories(*gConnection, 2023);
    const QString category = QStringLiteral("SELECT a.kurz FROM schuetzen s JOIN altersstufen a ON a.alterID = s.alterskatid "
                                            "WHERE s.lizenzNo = '222222'");
    ASSERT_EQ(testenv::queryRows(gDBPath, category), QStringList{"J"});
    // Two shooters of the file have no birth date: the recount says so.
    ui.answer(ui::Answer::OK);
    importCreating();
    EXPECT_EQ(gSchiessjahr, 2024);
    EXPECT_EQ(testenv::queryRows(gDBPath, category), QStringList{"E"});
    EXPECT_EQ(ui.messageTexts(), QStringList{kAgeCategoryNotice});
}

// The run saves its masters through the save services on the connection it is given: it needs
// neither the main window nor the program's connection, and tells nothing.
TEST_F(ImportRunTest, TheRunWorksOnAConnectionAloneWithoutTheWindowTree)
{
    importShooters();
    auto f = load(file("programme.qxp"));
    createProgramme(*f);
    createAll(f->flexWertung, 4);
    exchange::ProgrammeImportState s = f->importState();
    f.reset();
    window.reset();
    ASSERT_EQ(gfrmmirel, nullptr);
    const std::shared_ptr<db::Connection> c = db::Connection::open(gDBPath);
    gConnection.reset();
    const QDateTime stamp(QDate(2024, 7, 8), QTime(9, 10, 11));
    const exchange::ProgrammeImportOutcome out = exchange::runProgrammeImport(*c, s, stamp);
    ASSERT_GT(out.uebungID, 0);
    EXPECT_EQ(out.kept, 4);
    EXPECT_TRUE(out.errors.isEmpty()) << out.errors.toStdString();
    EXPECT_EQ(s.uebungIdNew.toLongLong(), out.uebungID);
    EXPECT_EQ(dump(gDBPath, out.uebungID), dump(source, 1));
    // Every master it created carries the run's stamp.
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT Edit FROM programme WHERE progID = ") + s.progIdNew),
              QStringList{"2024-07-08 09:10:11"});
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT DISTINCT Edit FROM uebungen")), QStringList{"2024-07-08 09:10:11"});
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(" | ").toStdString();
}

TEST_F(ImportRunTest, ShootersNotFoundAreListedAndTheWindowStaysOpen)
{
    importShooters();
    importCreating();
    QStringList results;
    for (int i = 1; i <= 4; ++i) {
        results << resultLine("111111", "1.23.4567", 4, i);
        results << resultLine("222222", "1.23.4567", 5, i);
    }
    // An unknown licence, and a licence of another section.
    results.insert(3, resultLine("999999", "1.23.4567", 4));
    results << resultLine("333333", "1.23.4567", 4);
    auto f = load(withResults("zehn.qxp", results));
    f->cmdImport_Click();
    EXPECT_FALSE(f->closed());
    EXPECT_FALSE(f->cmdImport->isEnabled());
    const qint64 id = f->lblUebungIDNew->text().toLongLong();
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT count(*) FROM punkte WHERE uebungID = %1").arg(id)),
              QStringList{"8"});
    EXPECT_EQ(gAnzDatensaetze, 8);
    EXPECT_EQ(f->txtError->toPlainText(),
              QStringLiteral("Résultats des tirs: tireurs avec numéro de license 999999 dans la section Müller & Söhne "
                             "n'a pas pu être importé!\r\nRésultats des tirs: tireurs avec numéro de license 333333 dans "
                             "la section Müller & Söhne n'a pas pu être importé!\r\n")
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Closing with Cancel counts nothing.
    f->cmdCancel_Click();
    EXPECT_EQ(gAnzDatensaetze, 0);
}

// Before the shooter file, not one result finds its shooter: nothing is created, neither the
// exercise nor the programme; the window lists the results and says so.
TEST_F(ImportRunTest, AFileNoneOfWhoseShootersIsFoundCreatesNothing)
{
    const QStringList before = tableCounts(gDBPath);
    auto f = load(file("programme.qxp"));
    createProgramme(*f);
    for (ui::CellGrid* g : {f->flexMun, f->flexWaffen, f->flexWertung})
        createAll(g, 4);
    ui.answer(ui::Answer::OK);
    f->cmdImport_Click();
    EXPECT_FALSE(f->closed());
    EXPECT_FALSE(f->cmdImport->isEnabled());
    EXPECT_EQ(tableCounts(gDBPath), before);
    EXPECT_EQ(window->lstUebung->topLevelItemCount(), 0);
    EXPECT_EQ(f->txtError->toPlainText().count(QStringLiteral("Résultats des tirs: ")), 4);
    EXPECT_EQ(f->resultsNotFound(), 4);
    EXPECT_FALSE(f->imported());
    EXPECT_EQ(gAnzDatensaetze, 0);
    EXPECT_EQ(ui.messageTexts(), QStringList{"Rien n'a été importé: aucun des tireurs des résultats de ce fichier ne se trouve "
                                             "dans cette banque de données. Importez d'abord leur fichier de tireurs."});
}

// Results that carry no licence number name nobody: a file whose results find no shooter says so of
// them, not that their shooters are missing from the database.
TEST_F(ImportRunTest, AFileThatFindsNoShooterGivesEachCauseItsOwnWords)
{
    importShooters();
    const struct {
        const char* name;
        QStringList results;
        QString message;
    } cases[] = {
        {"sans.qxp", {resultLine("", "1.23.4567", 7, 1), resultLine("", "1.23.4567", 8, 2)},
         "Rien n'a été importé: aucun des résultats de ce fichier ne porte de numéro de licence, et lui seul nomme leur "
         "tireur."},
        {"mixte.qxp", {resultLine("", "1.23.4567", 7, 1), resultLine("999999", "1.23.4567", 8, 1)},
         "Rien n'a été importé: aucun des résultats de ce fichier n'a trouvé son tireur.\r\n1 ligne(s) de résultat n'ont "
         "pas été importée(s): leur tireur ne se trouve pas dans cette banque de données.\r\n1 ligne(s) de résultat "
         "n'ont pas été importée(s): elles ne portent pas de numéro de licence, et lui seul nomme leur tireur.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = tableCounts(gDBPath);
        ui.clear();
        auto f = load(withResults(QString::fromLatin1(c.name), c.results));
        createProgramme(*f);
        for (ui::CellGrid* g : {f->flexMun, f->flexWaffen, f->flexWertung})
            createAll(g, 4);
        ui.answer(ui::Answer::OK);
        f->cmdImport_Click();
        EXPECT_EQ(tableCounts(gDBPath), before);
        EXPECT_EQ(f->resultsNotFound(), 2);
        EXPECT_EQ(ui.messageTexts(), QStringList{c.message});
    }
}

TEST_F(ImportRunTest, TheMinimumTotalRemovesTheRowsOfShootersBelowIt)
{
    importShooters();
    importCreating();
    // 111111: 40 + 39 = 79; 222222: 40 + 40 = 80.
    auto f = load(withResults("min.qxp", {resultLine("111111", "1.23.4567", 40, 1), resultLine("111111", "1.23.4567", 39, 2),
                                          resultLine("222222", "1.23.4567", 40, 1), resultLine("222222", "1.23.4567", 40, 2)}));
    f->txtResultat->setText(QStringLiteral("80"));
    f->cmdImport_Click();
    ASSERT_TRUE(f->closed());
    const qint64 id = f->lblUebungIDNew->text().toLongLong();
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT s.lizenzNo, sum(p.punkte) FROM punkte p JOIN schuetzen s "
                                                         "ON s.UserID = p.userID WHERE p.uebungID = %1 GROUP BY 1")
                                              .arg(id)),
              QStringList{"222222|80"});
    EXPECT_EQ(gAnzDatensaetze, 2);
}

// A file from an installation that kept the all-figures flag on a value profile without a figure
// target brings the flag with its results; it grants every crown and card wished for, so it does not
// come in. On a programme with a figure target each sheet takes the flag its shots give: the first
// shooter hits every figure, the others shot no passage with a target.
TEST_F(ImportRunTest, TheAllFiguresFlagComesInOnlyWhereAFigureTargetCanGiveIt)
{
    importShooters();
    const struct {
        const char* figur; // of the file's first profile (the second has none)
        QStringList flags;
    } cases[] = {{"3", {"111111|-1", "222222|0", "333333|0"}}, {"0", {"111111|0", "222222|0", "333333|0"}}};
    bool first = true;
    for (const auto& k : cases) {
        const QString name = QStringLiteral("figur%1.qxp").arg(QLatin1String(k.figur));
        // The same results again: imported a second time.
        if (!std::exchange(first, false))
            ui.answer(ui::Answer::Yes);
        {
            db::Connection src(source);
            src.execute(QStringLiteral("UPDATE wertung SET figur = ? WHERE wertungID = 1"), {QString::fromLatin1(k.figur)});
            src.execute(QStringLiteral("UPDATE punkte SET aFigur = -1"));
            exchange::exportProgramme(src, {1, 0}, file(name));
        }
        const qint64 id = importCreating(name);
        EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT DISTINCT s.lizenzNo, p.aFigur FROM punkte p"
                                                             " JOIN schuetzen s ON s.UserID = p.userID"
                                                             " WHERE p.uebungID = %1 ORDER BY 1").arg(id)),
                  k.flags)
            << k.figur;
    }
}

// The flag a file brings is judged as a sheet typed here: where the program computes it, by the one
// rule (a shot hits its figure of 3 when its points reach 3, so a 2.6 or a 2 is a miss, whatever
// the file says); where a person ticks it (a programme with a result passage), as the file gives it.
TEST_F(ImportRunTest, TheAllFiguresFlagOfEachSheetIsJudgedAsASheetTypedHere)
{
    importShooters();
    const struct {
        const char* what;
        bool resultPassage; // in the file's programme, so a person ticks the flag
        double first, second; // the first shooter's two shots on the figure of 3
        int flag;             // as the file carries it
        const char* expected;
    } cases[] = {
        {"a 2.6 flagged", false, 4, 2.6, -1, "0"},
        {"a 2 flagged", false, 4, 2, -1, "0"},
        {"every figure hit, not flagged", false, 4, 3, 0, "-1"},
        {"ticked with a 2", true, 5, 2, -1, "-1"},
        {"not ticked, every figure hit", true, 5, 3, 0, "0"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString name = QStringLiteral("flag%1.qxp").arg(&k - cases);
        {
            db::Connection src(source);
            src.execute(QStringLiteral("UPDATE subprogramme SET res = ?, detail = ?, resschuesse = ? WHERE subID = 2"),
                        {k.resultPassage ? -1 : 0, k.resultPassage ? 0 : -1, k.resultPassage ? 1 : 0});
            src.execute(QStringLiteral("UPDATE punkte SET punkte = ? WHERE punktID = 1"), {k.first});
            src.execute(QStringLiteral("UPDATE punkte SET punkte = ? WHERE punktID = 2"), {k.second});
            src.execute(QStringLiteral("UPDATE punkte SET aFigur = ? WHERE userID = 1"), {k.flag});
            exchange::exportProgramme(src, {1, 0}, file(name));
        }
        const qint64 id = importCreating(name);
        EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT DISTINCT p.aFigur FROM punkte p JOIN schuetzen s"
                                                             " ON s.UserID = p.userID WHERE p.uebungID = %1"
                                                             " AND s.lizenzNo = '111111'")
                                                  .arg(id)),
                  QStringList{QString::fromLatin1(k.expected)});
    }
}

TEST_F(ImportRunTest, ChecksAsATable)
{
    exchange::ProgrammeImportState ok;
    ok.resultat = "0";
    ok.vorlageIndex = 1;
    ok.mun = {{"1", "GP 11", "7.5", "0.45", "1", "GP 11"}, {"2", "GP 90", "5.56", "0.5", "2", "GP 90"},
              {"3", "9mm", "9", "0.3", "3", "9mm"}};
    ok.waffen = {{"1", "4", "100", "K31", "1", "K31", "1"}, {"2", "1", "100", "Fass 90", "2", "Fass 90", "2"}};
    ok.wertung = {{"1", "B4", "4", "B4", "1", "B4", "3"}};
    ok.vorlage = {QStringList(16, QString())};
    ok.vorlage[0][13] = "1";
    struct Case {
        const char* name;
        std::function<void(exchange::ProgrammeImportState&)> change;
        QString message;
    };
    const std::vector<Case> cases = {
        {"all mapped", [](auto&) {}, ""},
        {"no number, no programme: the grids are not tested",
         [](auto& s) {
             s.resultat = "abc";
             s.vorlageIndex = -1;
             s.waffen[0][5] = "";
         },
         "Résultat doit être numérique!\r\nVeuillez sélectionner le document!\r\n"},
        {"minimum with blanks and decimals", [](auto& s) { s.resultat = " 80.5 "; }, ""},
        {"ammunition rows 1 and 3",
         [](auto& s) {
             s.mun[0][5] = "";
             s.mun[2][5] = "";
         },
         "Lignes 1: Attribution des munitions pas définie!\r\nLignes 3: Attribution des munitions pas définie!\r\n"},
        {"two weapons: one line",
         [](auto& s) {
             s.waffen[0][5] = "";
             s.waffen[1][5] = "";
         },
         "Veuillez attribuer toutes les armes!\r\n"},
        {"in order: weapons, ammunition, profiles, passages",
         [](auto& s) {
             s.mun[1][5] = "";
             s.waffen[1][5] = "";
             s.wertung[0][4] = "";
             s.vorlage[0][13] = "";
         },
         "Veuillez attribuer toutes les armes!\r\nLignes 2: Attribution des munitions pas définie!\r\n"
         "Veuillez attribuer tous les profils d'évaluation!\r\nVeuillez attribuer tous les documents Sub!\r\n"},
        {"disabled frames are not tested",
         [](auto& s) {
             s.mun[1][5] = "";
             s.waffen[1][5] = "";
             s.wertung[0][4] = "";
             s.vorlage[0][13] = "";
             s.munEnabled = s.waffeEnabled = s.wertungEnabled = s.vorlageEnabled = false;
         },
         ""},
    };
    for (const Case& c : cases) {
        exchange::ProgrammeImportState s = ok;
        c.change(s);
        EXPECT_EQ(exchange::importCheckMessage(s), c.message) << c.name;
    }
}

TEST_F(ImportRunTest, FailedChecksShowOneBoxAndWriteNothing)
{
    const QStringList before = tableCounts(gDBPath);
    auto f = load(file("programme.qxp"));
    f->txtResultat->setText(QStringLiteral("x"));
    ui.answer(ui::Answer::OK);
    f->cmdImport_Click();
    EXPECT_EQ(ui.messageTexts(), QStringList({"Résultat doit être numérique!\r\nVeuillez sélectionner le document!\r\n"}));
    EXPECT_FALSE(f->closed());
    EXPECT_EQ(tableCounts(gDBPath), before);
}

TEST_F(ImportRunTest, AMasterItsRecordClassRefusesLeavesEveryTableUnchanged)
{
    // Ammunition and weapons are created first, then the second profile is refused (a value that
    // is no number): nothing of the run stays, the window stays open and may try again.
    const QStringList before = tableCounts(gDBPath);
    auto f = load(file("programme.qxp"));
    createProgramme(*f);
    createAll(f->flexMun, 4);
    createAll(f->flexWaffen, 4);
    createAll(f->flexWertung, 4);
    f->flexWertung->setTextMatrix(2, 2, QStringLiteral("dix"));
    ui.answer(ui::Answer::OK);
    ui.answer(ui::Answer::OK);
    f->cmdImport_Click();
    EXPECT_FALSE(f->closed());
    EXPECT_TRUE(f->cmdImport->isEnabled());
    EXPECT_EQ(tableCounts(gDBPath), before);
    const QStringList texts = ui.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Veuillez entrer un nombre de valeur max. correct!")));
    EXPECT_EQ(texts[1], exchange::kImportFailed + QStringLiteral("\r\nImpossible d'enregistrer le profil d'évaluation "
                                                                 "« Cible A10 »: rien n'a été importé."));
    // The ids of the grids are those before the run; the main window names no row that is gone.
    EXPECT_EQ(f->flexMun->textMatrix(1, 4), QStringLiteral("0"));
    EXPECT_EQ(window->lstMunition->topLevelItemCount(), 0);
    EXPECT_EQ(window->treProgramm->topLevelItemCount(), 0);
    // Mended, the same window imports.
    f->flexWertung->setTextMatrix(2, 2, QStringLiteral("10"));
    ui.clear();
    importShooters();
    f->cmdImport_Click();
    EXPECT_TRUE(f->closed()) << ui.messageTexts().join(" | ").toStdString();
}

TEST_F(ImportRunTest, BadLinesAreRefusedBeforeAnyWrite)
{
    importShooters();
    importCreating();
    const QString good = resultLine("111111", "1.23.4567", 4);
    QString otherPassage = good;
    otherPassage.replace(15, 12, QStringLiteral("000000000009"));
    QString otherWeapon = good;
    otherWeapon.replace(47, 12, QStringLiteral("000000000009"));
    struct Case {
        const char* name;
        QStringList lines;
        QString detail;
    };
    const std::vector<Case> cases = {
        {"passage without row", {good, otherPassage}, "ligne 14: le passage 9 n'a pas de ligne dans le tableau des documents Sub."},
        {"weapon without row", {otherWeapon}, "ligne 13: l'arme 9 n'a pas de ligne dans le tableau des armes."},
    };
    for (const Case& c : cases) {
        const QStringList before = tableCounts(gDBPath);
        ui.clear();
        ui.answer(ui::Answer::OK);
        auto f = load(withResults(QStringLiteral("bad.qxp"), c.lines));
        f->cmdImport_Click();
        EXPECT_FALSE(f->closed()) << c.name;
        EXPECT_EQ(tableCounts(gDBPath), before) << c.name;
        EXPECT_EQ(ui.messageTexts(), QStringList{exchange::kImportFailed + "\r\nFichier bad.qxp, " + c.detail}) << c.name;
    }
}

// A file appended to itself holds a second exercise: the window refuses it as it reads it, and a
// file doubled after the window read it is refused by the run; nothing is stored either way.
TEST_F(ImportRunTest, AFileAppendedToItselfIsRefusedNamingBothLinesAndNothingIsStored)
{
    importShooters();
    const QStringList lines = shell::readLines(file("programme.qxp"), shell::Encoding::Windows1252);
    const int exercise = int(lines.indexOf(lines.filter(QStringLiteral("24+")).first())) + 1;
    const QString repeat = QStringLiteral("Fichier double.qxp, ligne %1: un enregistrement « munition » (13+) après "
                                          "l'exercice de la ligne %2: ce fichier en réunit deux, et un fichier de programme "
                                          "ne porte qu'un exercice. Rien n'a été importé.")
                               .arg(lines.size() + 1)
                               .arg(exercise);
    const QString doubled = file("double.qxp");
    shell::writeLines(doubled, lines + lines, shell::Encoding::Windows1252);
    const QStringList before = tableCounts(gDBPath);
    ui.answerFile(doubled);
    ui.answer(ui::Answer::OK);
    frmImportProgramme read;
    read.Form_Load();
    EXPECT_FALSE(read.loaded());
    EXPECT_FALSE(read.cmdImport->isEnabled());
    EXPECT_EQ(ui.messageTexts(), QStringList{exchange::kImportFailed + "\r\n" + repeat});

    shell::writeLines(doubled, lines, shell::Encoding::Windows1252);
    auto f = load(doubled);
    createProgramme(*f);
    createAll(f->flexWertung, 4);
    shell::writeLines(doubled, lines + lines, shell::Encoding::Windows1252);
    ui.clear();
    ui.answer(ui::Answer::OK);
    f->cmdImport_Click();
    EXPECT_FALSE(f->closed());
    EXPECT_EQ(ui.messageTexts(), QStringList{exchange::kImportFailed + "\r\n" + repeat});
    EXPECT_EQ(tableCounts(gDBPath), before);
}

// A programme file is one exercise, each record once, whole. Two files joined, records of another
// exercise, field weapons and groups of another field than the field before them, members of
// another group than the group before them (or with none before them; one of this file's own
// groups or fields told as out of its place), records repeated, and a file cut inside a line are
// refused as the window reads them, naming the file and the line, and nothing is stored; so is an
// empty file, and one saved as UTF-16 or UTF-8 is named so. A whole last record without its line end
// is taken, and so is a file that ends in end-of-file bytes Ctrl+Z, one or several.
TEST_F(ImportRunTest, JoinedRepeatedCutOrEmptyProgrammeFilesAreRefusedAsTheyAreRead)
{
    importShooters();
    {
        // A second exercise of the source, with a result of its own.
        db::Connection src(source);
        src.execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte) VALUES (1, 3, 1, 1, 1, 4)"));
        exchange::exportProgramme(src, {3, 0}, file("vide.qxp"));
    }
    const QStringList lines = shell::readLines(file("programme.qxp"), shell::Encoding::Windows1252);
    const QStringList other = shell::readLines(file("vide.qxp"), shell::Encoding::Windows1252);
    auto lineOf = [&lines](const char* tag, int nth = 0) {
        return int(lines.indexOf(lines.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(tag) + "\\+")).value(nth))) + 1;
    };
    const int programme = lineOf("22"), exercise = lineOf("24"), firstResult = lineOf("25"), lastResult = lineOf("25", 3),
              registration = lineOf("26"), field = lineOf("27"), fieldWeapon = lineOf("28"), group = lineOf("29"),
              member = lineOf("30"), weapon = lineOf("11");
    ASSERT_EQ(fieldWeapon, field + 1);
    ASSERT_EQ(group, field + 3);
    ASSERT_EQ(member, group + 1);
    ASSERT_EQ(lines.filter(QStringLiteral("25+")).size(), 4);
    ASSERT_EQ(lastResult, registration - 1);
    QStringList withoutResults;
    for (const QString& l : lines)
        if (!l.startsWith(QStringLiteral("25+")))
            withoutResults << l;
    QStringList secondProgramme = lines;
    secondProgramme.insert(programme, lines.at(programme - 1));
    QStringList otherExercise = lines;
    otherExercise[firstResult - 1].replace(3, 12, QStringLiteral("000000000007"));
    QStringList fieldsTwice = lines + lines.mid(field - 1);
    QStringList groupTwice = lines + lines.mid(group - 1);
    QStringList registrationTwice = lines;
    registrationTwice.insert(registration, lines.at(registration - 1));
    QStringList weaponTwice = lines;
    weaponTwice.insert(weapon, lines.at(weapon - 1));
    // A record of another exercise's file, its own id and its field's or group's, after the last
    // member: the 300 m group, a lone member of another group, a weapon of another field.
    auto otherRecord = [&lines](int line, const char* ids) {
        return lines + QStringList{QString(lines.at(line - 1)).replace(3, 24, QLatin1String(ids))};
    };
    QStringList groupOfOther = otherRecord(group, "000000000002000000000007");
    groupOfOther.last() = groupOfOther.last().left(57) + QStringLiteral("Bern Mutz");
    const QStringList memberOfOther = otherRecord(member, "000000000009000000000005");
    const QStringList weaponOfOther = otherRecord(fieldWeapon, "000000000009000000000007");
    // Records of this file out of their place: the first member of the group moved under a second
    // group of the field at the end, and the group under a second field of the exercise.
    QStringList memberMoved = lines;
    memberMoved.removeAt(member - 1);
    memberMoved << QString(lines.at(group - 1)).replace(3, 24, QLatin1String("000000000002000000000001")).left(57) + "Thun 50"
                << lines.at(member - 1);
    QStringList groupMoved = lines;
    groupMoved.insert(group - 1, QString(lines.at(field - 1)).replace(3, 12, QLatin1String("000000000002")));
    // Without the records they follow.
    auto without = [&lines](int from, int count) {
        QStringList l = lines;
        l.remove(from - 1, count);
        return l;
    };
    const QString one = QStringLiteral("un fichier de programme ne porte qu'un exercice. Rien n'a été importé.");
    const QString twice = QStringLiteral("répète celui de la ligne %1: il serait importé deux fois.");
    const QString cut = QStringLiteral("sans fin de ligne: le fichier a été coupé pendant son écriture ou sa copie. Rien n'a "
                                       "été importé.");
    const QString nowhere = QStringLiteral("l'import ne saurait où le mettre. Rien n'a été importé.");
    const struct {
        const char* name;
        QStringList lines;
        const char* end; // after the last line
        QString detail; // "": read
    } cases[] = {
        {"deux.qxp", lines + other, "\r\n",
         QStringLiteral("ligne %1: un enregistrement « munition » (13+) après l'exercice de la ligne %2: ce fichier en "
                        "réunit deux, et ")
                 .arg(lines.size() + 1)
                 .arg(exercise) + one},
        {"programmes.qxp", secondProgramme, "\r\n",
         QStringLiteral("ligne %1: un second enregistrement « programme » (22+), après celui de la ligne %2: ce fichier en "
                        "réunit deux, et ")
                 .arg(programme + 1)
                 .arg(programme) + one},
        {"autre.qxp", otherExercise, "\r\n",
         QStringLiteral("ligne %1: cet enregistrement « résultat » (25+) appartient à l'exercice 7, et non à l'exercice 1 "
                        "de la ligne %2: ")
                 .arg(firstResult)
                 .arg(exercise) + one},
        {"sansresultats.qxp", withoutResults + withoutResults, "\r\n",
         QStringLiteral("ligne %1: un enregistrement « munition » (13+) après l'exercice de la ligne %2: ce fichier en "
                        "réunit deux, et ")
                 .arg(withoutResults.size() + 1)
                 .arg(exercise) + one},
        {"champs.qxp", fieldsTwice, "\r\n",
         QStringLiteral("ligne %1: cet enregistrement « champ » (27+, numéro 1) ").arg(lines.size() + 1) + twice.arg(field)},
        {"groupes.qxp", groupTwice, "\r\n",
         QStringLiteral("ligne %1: cet enregistrement « groupe » (29+, numéro 1) ").arg(lines.size() + 1) + twice.arg(group)},
        {"inscriptions.qxp", registrationTwice, "\r\n",
         QStringLiteral("ligne %1: cet enregistrement « inscription » (26+, section %2) ")
                 .arg(registration + 1)
                 .arg(lines.at(registration - 1).mid(15, 30).trimmed()) +
             twice.arg(registration)},
        {"armes.qxp", weaponTwice, "\r\n",
         QStringLiteral("ligne %1: cet enregistrement « arme » (11+, numéro 1) ").arg(weapon + 1) + twice.arg(weapon)},
        {"coupe.qxp", lines.mid(0, lastResult - 1) << lines.at(lastResult - 1).left(200), "",
         QStringLiteral("ligne %1: l'enregistrement « résultat » (25+) s'arrête à la colonne 200 sur 253, ").arg(lastResult) +
             cut},
        {"entier.qxp", lines, "", QString()},
        // A group's name runs to the end of its line: without the line end, nothing says it is whole.
        {"groupecoupe.qxp", lines.mid(0, group - 1) << lines.at(group - 1).left(60), "",
         QStringLiteral("ligne %1: l'enregistrement « groupe » (29+) finit par un nom qui va jusqu'à la fin de la ligne; "
                        "sans fin de ligne, rien ne dit que ce nom est entier: le fichier a pu être coupé pendant son "
                        "écriture ou sa copie. Rien n'a été importé.")
             .arg(group)},
        {"groupeautre.qxp", groupOfOther, "\r\n",
         QStringLiteral("ligne %1: cet enregistrement « groupe » (29+) appartient au champ 7, et non au champ 1 de la ligne %2 "
                        "qui le précède: ")
                 .arg(lines.size() + 1)
                 .arg(field) + one},
        {"membreautre.qxp", memberOfOther, "\r\n",
         QStringLiteral("ligne %1: cet enregistrement « membre de groupe » (30+) appartient au groupe 5, et non au groupe 1 de "
                        "la ligne %2 qui le précède: ")
                 .arg(lines.size() + 1)
                 .arg(group) + one},
        {"armeautre.qxp", weaponOfOther, "\r\n",
         QStringLiteral("ligne %1: cet enregistrement « arme du champ » (28+) appartient au champ 7, et non au champ 1 de la "
                        "ligne %2 qui le précède: ")
                 .arg(lines.size() + 1)
                 .arg(field) + one},
        {"sanschamp.qxp", without(field, 1), "\r\n",
         QStringLiteral("ligne %1: cet enregistrement « arme du champ » (28+) appartient au champ 1, mais aucun enregistrement "
                        "« champ » ne le précède dans ce fichier: ")
                 .arg(field) + nowhere},
        {"groupesanschamp.qxp", without(field, 3), "\r\n",
         QStringLiteral("ligne %1: cet enregistrement « groupe » (29+) appartient au champ 1, mais aucun enregistrement "
                        "« champ » ne le précède dans ce fichier: ")
                 .arg(field) + nowhere},
        {"sansgroupe.qxp", without(group, 1), "\r\n",
         QStringLiteral("ligne %1: cet enregistrement « membre de groupe » (30+) appartient au groupe 1, mais aucun "
                        "enregistrement « groupe » ne le précède dans ce fichier: ")
                 .arg(group) + nowhere},
        {"membredeplace.qxp", memberMoved, "\r\n",
         QStringLiteral("ligne %1: cet enregistrement « membre de groupe » (30+) appartient au groupe 1 de la ligne %2, et non "
                        "au groupe 2 de la ligne %3 qui le précède: il n'est pas à sa place, et l'import le mettrait dans le "
                        "groupe 2. Rien n'a été importé.")
             .arg(lines.size() + 1)
             .arg(group)
             .arg(lines.size())},
        {"groupedeplace.qxp", groupMoved, "\r\n",
         QStringLiteral("ligne %1: cet enregistrement « groupe » (29+) appartient au champ 1 de la ligne %2, et non au champ 2 "
                        "de la ligne %3 qui le précède: il n'est pas à sa place, et l'import le mettrait dans le champ 2. "
                        "Rien n'a été importé.")
             .arg(group + 1)
             .arg(field)
             .arg(group)},
        // The end-of-file byte ends the file, after the last line end or after the last record,
        // however many follow, with line ends between or after them.
        {"ctrlz.qxp", lines, "\r\n\x1a", QString()},
        {"ctrlzligne.qxp", lines, "\r\n\x1a\r\n", QString()},
        {"ctrlzfin.qxp", lines, "\x1a", QString()},
        {"ctrlz2.qxp", lines, "\r\n\x1a\x1a", QString()},
        {"ctrlz3fin.qxp", lines, "\x1a\x1a\x1a", QString()},
        {"ctrlzlignes.qxp", lines, "\r\n\x1a\r\n\x1a\r\n", QString()},
        {"ctrlzcoupe.qxp", lines.mid(0, lastResult - 1) << lines.at(lastResult - 1).left(200), "\x1a\x1a\r\n",
         QStringLiteral("ligne %1: l'enregistrement « résultat » (25+) s'arrête à la colonne 200 sur 253, ").arg(lastResult) +
             cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(shell::toWindows1252(c.lines.join(QStringLiteral("\r\n")) + QString::fromLatin1(c.end),
                                         shell::Unmappable::QuestionMark));
        }
        const QStringList before = tableCounts(gDBPath);
        ui.clear();
        ui.answerFile(path);
        if (!c.detail.isEmpty())
            ui.answer(ui::Answer::OK);
        frmImportProgramme read;
        read.Form_Load();
        EXPECT_EQ(read.loaded(), c.detail.isEmpty());
        EXPECT_EQ(ui.messageTexts(), c.detail.isEmpty() ? QStringList()
                                                        : QStringList{exchange::kImportFailed + "\r\nFichier " +
                                                                      QString::fromLatin1(c.name) + ", " + c.detail});
        EXPECT_EQ(tableCounts(gDBPath), before);
    }
    // A file saved as UTF-16 or UTF-8, with its byte-order mark or without, is named for what it is;
    // one whose only letter beyond ASCII is in a group's name as well.
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QStringList zurich;
    for (QString l : lines) {
        for (QChar& ch : l)
            if (ch.unicode() >= 0x80)
                ch = u'e';
        zurich << l;
    }
    zurich[group - 1] = zurich[group - 1].left(57) + QStringLiteral("Zürich 50");
    const QString zurichText = zurich.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    for (const auto& [name, bytes] : std::vector<std::pair<QString, QByteArray>>{
             {QStringLiteral("utf16.qxp"), QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(text)},
             {QStringLiteral("utf16be.qxp"), QStringEncoder(QStringEncoder::Utf16BE)(text)},
             {QStringLiteral("utf8.qxp"), "\xEF\xBB\xBF" + text.toUtf8()},
             {QStringLiteral("utf8zurich.qxp"), zurichText.toUtf8()},
             {QStringLiteral("utf8zurichbom.qxp"), "\xEF\xBB\xBF" + zurichText.toUtf8()}}) {
        SCOPED_TRACE(name.toStdString());
        {
            QFile f(file(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const QStringList before = tableCounts(gDBPath);
        ui.clear();
        ui.answerFile(file(name));
        ui.answer(ui::Answer::OK);
        frmImportProgramme read;
        read.Form_Load();
        EXPECT_FALSE(read.loaded());
        EXPECT_EQ(ui.messageTexts(), QStringList{exchange::kImportFailed + "\r\nFichier " + name + ": le fichier est codé en " +
                                                 (name.startsWith(QStringLiteral("utf16")) ? "UTF-16" : "UTF-8") +
                                                 ", un codage que l'import ne lit pas. Veuillez l'enregistrer en ANSI "
                                                 "(windows-1252). Rien n'a été importé."});
        EXPECT_EQ(tableCounts(gDBPath), before);
    }
    // Saved as UTF-8 after the window read it: the import run refuses it, and writes nothing.
    {
        shell::writeTextFile(file(QStringLiteral("zurich.qxp")), zurichText);
        auto f = load(file(QStringLiteral("zurich.qxp")));
        createProgramme(*f);
        createAll(f->flexWertung, 4);
        QFile utf8(file(QStringLiteral("zurich.qxp")));
        ASSERT_TRUE(utf8.open(QIODevice::WriteOnly));
        utf8.write(zurichText.toUtf8());
        utf8.close();
        const QStringList before = tableCounts(gDBPath);
        ui.clear();
        ui.answer(ui::Answer::OK);
        f->cmdImport_Click();
        EXPECT_FALSE(f->closed());
        EXPECT_EQ(ui.messageTexts(), QStringList{exchange::kImportFailed +
                                                 "\r\nFichier zurich.qxp: le fichier est codé en UTF-8, un codage que "
                                                 "l'import ne lit pas. Veuillez l'enregistrer en ANSI (windows-1252). Rien "
                                                 "n'a été importé."});
        EXPECT_EQ(tableCounts(gDBPath), before);
    }

    // The whole file without its last line end comes in whole.
    auto f = load(file("entier.qxp"));
    createProgramme(*f);
    createAll(f->flexWertung, 4);
    f->cmdImport_Click();
    ASSERT_TRUE(f->closed()) << ui.messageTexts().join(" | ").toStdString();
    const qint64 id = f->lblUebungIDNew->text().toLongLong();
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT (SELECT count(*) FROM punkte WHERE uebungID = %1), "
                                                         "(SELECT count(*) FROM gruppendefinition)")
                                              .arg(id)),
              QStringList{"4|3"});

    // A file of no bytes is named as empty; no window of an empty programme opens.
    {
        QFile empty(file("rien.qxp"));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    ui.clear();
    ui.answerFile(file("rien.qxp"));
    ui.answer(ui::Answer::OK);
    frmImportProgramme read;
    read.Form_Load();
    EXPECT_FALSE(read.loaded());
    EXPECT_FALSE(read.cmdImport->isEnabled());
    EXPECT_EQ(ui.messageTexts(), QStringList{exchange::kImportFailed +
                                             "\r\nFichier rien.qxp: le fichier est vide, il ne contient aucun enregistrement."});

    // The same names saved as windows-1252, the group's with a no-break space after it: read and
    // imported, the name as the user reads it.
    shell::writeTextFile(file(QStringLiteral("zurich.qxp")),
                         QString(zurichText).replace(QStringLiteral("Zürich 50"), QStringLiteral("Zürich 50\u00A0")));
    auto z = load(file(QStringLiteral("zurich.qxp")));
    createProgramme(*z);
    createAll(z->flexWertung, 4);
    z->cmdImport_Click();
    ASSERT_TRUE(z->closed()) << ui.messageTexts().join(" | ").toStdString();
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT g.gruppenname FROM gruppen g INNER JOIN feld f "
                                                         "ON f.feldID = g.feldid WHERE f.uebungid = %1")
                                              .arg(z->lblUebungIDNew->text())),
              QStringList{"Zürich 50"});
}

namespace {

// The file's lines with its group's members split over two groups of one field: the first two
// under the group of the file, named as given, the last under a second group named as given.
QStringList twoGroups(const QStringList& lines, const QString& first, const QString& second)
{
    const int group = int(lines.indexOf(lines.filter(QRegularExpression(QStringLiteral("^29\\+"))).value(0))) + 1;
    EXPECT_GT(group, 0);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^30\\+"))).size(), 3);
    EXPECT_TRUE(lines.at(group - 1).endsWith(QStringLiteral("Die Drei")));
    QStringList out = lines;
    out[group - 1] = lines.at(group - 1).left(57) + first;
    out.insert(group + 2, QString(lines.at(group - 1)).replace(3, 24, QLatin1String("000000000002000000000001")).left(57)
                              + second);
    out[group + 3].replace(15, 12, QLatin1String("000000000002"));
    return out;
}

} // namespace

// The file's groups are the new exercise's, where a name names one group. A name the file gives two
// groups (whatever white space, characters without width or letter case tell them apart) names
// neither: each comes in with its members under the name its team (the same members) bears in the
// database's exercises, else by a name of its own, never that of another team: not "DIE DREI" of
// another exercise, whose members are none of theirs. The window lists them and stays open.
TEST_F(ImportRunTest, AGroupNamedAsAnotherOfTheFileTakesItsTeamsNameOrOneOfItsOwn)
{
    importShooters();
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO uebungen (uebungID, description) VALUES (900, 'Autre');"
        "INSERT INTO feld (feldID, uebungid, Feldname) VALUES (900, 900, 'Champ');"
        "INSERT INTO gruppen (feldid, gruppenname) VALUES (900, 'DIE DREI'), (900, 'Die Drei (2)');"));
    const QStringList lines = shell::readLines(file("programme.qxp"), shell::Encoding::Windows1252);
    const int group = int(lines.indexOf(lines.filter(QRegularExpression(QStringLiteral("^29\\+"))).value(0))) + 1;
    bool first = true;
    for (const char* spelling : {"Die Drei", "DIE  DREI ", "Die\u00A0Drei", "Di\u00ADe Drei"}) {
        SCOPED_TRACE(spelling);
        shell::writeLines(file("deux.qxp"), twoGroups(lines, QStringLiteral("Die Drei"), QString::fromUtf8(spelling)),
                          shell::Encoding::Windows1252);
        auto f = load(file("deux.qxp"));
        // The programme and its profiles once; then they are this database's.
        if (f->cboVorlage->currentIndex() <= 0) {
            createProgramme(*f);
            createAll(f->flexWertung, 4);
        }
        ui.clear();
        f->cmdImport_Click();
        EXPECT_FALSE(f->closed());
        EXPECT_FALSE(f->cmdImport->isEnabled());
        const qint64 id = f->lblUebungIDNew->text().toLongLong();
        ASSERT_NE(id, 0);
        const QString read = QString::fromUtf8(spelling).remove(QChar(0xAD)).simplified();
        EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT r.gruppenname, r.kanton, s.lizenzNo FROM gruppen r"
                                                             " JOIN feld f ON f.feldID = r.feldid JOIN gruppendefinition d"
                                                             " ON d.gruppenid = r.gruppenid JOIN schuetzen s ON s.UserID = d.userid"
                                                             " WHERE f.uebungid = %1 ORDER BY r.gruppenid, s.lizenzNo")
                                                  .arg(id)),
                  (QStringList{"Die Drei (3)|ZH|111111", "Die Drei (3)|ZH|222222", "Die Drei (4)|ZH|444444"}));
        // The first file's groups have names of their own; the next files' are the teams of those.
        const QString how = first ? QStringLiteral(" et garde ses tireurs.\n")
                                  : QStringLiteral(", celui de son équipe (les mêmes tireurs) dans les autres programmes de tir.\n");
        EXPECT_EQ(f->txtError->toPlainText(),
                  QStringLiteral("Groupes: le groupe « Die Drei » de la ligne %1 du fichier porte le nom du groupe de la "
                                 "ligne %2; il a été importé sous le nom « Die Drei (3) »%3"
                                 "Groupes: le groupe « %4 » de la ligne %2 du fichier porte le nom du groupe de la ligne %1; "
                                 "il a été importé sous le nom « Die Drei (4) »%3")
                      .arg(group)
                      .arg(group + 3)
                      .arg(how, read));
        EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(" | ").toStdString();
        f->cmdCancel_Click();
        // The next file's results are no second import of these.
        gConnection->execute(QStringLiteral("DELETE FROM punkte WHERE uebungID = ?"), {id});
        first = false;
    }
}

// Two teams of one name, "Bern Mutz", in two files, the second listing them in the other order:
// each team keeps its name over both exercises, never crossed.
TEST_F(ImportRunTest, TwoTeamsOfOneNameKeepTheirNamesOverTwoFilesInEitherOrder)
{
    importShooters();
    const QStringList lines = shell::readLines(file("programme.qxp"), shell::Encoding::Windows1252);
    const QStringList two = twoGroups(lines, QStringLiteral("Bern Mutz"), QStringLiteral("Bern  Mutz"));
    // The second file: the second team's group line and its member first.
    QStringList crossed = two;
    const int group = int(two.indexOf(two.filter(QRegularExpression(QStringLiteral("^29\\+"))).value(0)));
    crossed.move(group + 3, group);
    crossed.move(group + 4, group + 1);
    const struct {
        const char* file;
        QStringList lines;
    } files[] = {{"premier.qxp", two}, {"second.qxp", crossed}};
    std::vector<qint64> exercises;
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        shell::writeLines(file(f.file), f.lines, shell::Encoding::Windows1252);
        auto w = load(file(f.file));
        if (w->cboVorlage->currentIndex() <= 0) {
            createProgramme(*w);
            createAll(w->flexWertung, 4);
        }
        w->cmdImport_Click();
        exercises.push_back(w->lblUebungIDNew->text().toLongLong());
        ASSERT_NE(exercises.back(), 0);
        w->cmdCancel_Click();
        gConnection->execute(QStringLiteral("DELETE FROM punkte WHERE uebungID = ?"), {exercises.back()});
    }
    for (qint64 id : exercises)
        EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT r.gruppenname, group_concat(s.lizenzNo) FROM gruppen r"
                                                             " JOIN feld f ON f.feldID = r.feldid JOIN gruppendefinition d"
                                                             " ON d.gruppenid = r.gruppenid JOIN schuetzen s ON s.UserID = d.userid"
                                                             " WHERE f.uebungid = %1 GROUP BY r.gruppenid ORDER BY r.gruppenname")
                                                  .arg(id)),
                  (QStringList{"Bern Mutz|111111,222222", "Bern Mutz (2)|444444"}))
            << id;
}

// A team is found by its members only among the groups of the name the file gives it: the members
// of a repeated "Bern Mutz" who shoot as "Ostermundigen" in another exercise do not take that name.
TEST_F(ImportRunTest, ARepeatedNameTakesNoTeamOfAnotherNameByItsMembers)
{
    importShooters();
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO uebungen (uebungID, description) VALUES (900, 'Autre');"
        "INSERT INTO feld (feldID, uebungid, Feldname) VALUES (900, 900, 'Champ');"
        "INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (900, 900, 'Ostermundigen');"
        "INSERT INTO gruppendefinition (gruppenid, userid) SELECT 900, UserID FROM schuetzen"
        " WHERE lizenzNo IN ('111111', '222222');"));
    const QStringList lines = shell::readLines(file("programme.qxp"), shell::Encoding::Windows1252);
    const int group = int(lines.indexOf(lines.filter(QRegularExpression(QStringLiteral("^29\\+"))).value(0))) + 1;
    shell::writeLines(file("deux.qxp"), twoGroups(lines, QStringLiteral("Bern Mutz"), QStringLiteral("Bern  Mutz")),
                      shell::Encoding::Windows1252);
    auto f = load(file("deux.qxp"));
    createProgramme(*f);
    createAll(f->flexWertung, 4);
    f->cmdImport_Click();
    const qint64 id = f->lblUebungIDNew->text().toLongLong();
    ASSERT_NE(id, 0);
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT r.gruppenname, group_concat(s.lizenzNo) FROM gruppen r"
                                                         " JOIN feld f ON f.feldID = r.feldid JOIN gruppendefinition d"
                                                         " ON d.gruppenid = r.gruppenid JOIN schuetzen s ON s.UserID = d.userid"
                                                         " WHERE f.uebungid = %1 GROUP BY r.gruppenid ORDER BY r.gruppenname")
                                              .arg(id)),
              (QStringList{"Bern Mutz|111111,222222", "Bern Mutz (2)|444444"}));
    EXPECT_EQ(f->txtError->toPlainText(),
              QStringLiteral("Groupes: le groupe « Bern Mutz » de la ligne %1 du fichier porte le nom du groupe de la ligne "
                             "%2; il a été importé sous le nom « Bern Mutz (2) » et garde ses tireurs.\n")
                  .arg(group + 3)
                  .arg(group));
    f->cmdCancel_Click();
}

// A name the file gives once, where the database holds other names of its family (the name and
// those told apart from it): the group takes the one name of that family its members bear (letter
// case aside), also where the database holds no team of the base any more; where they bear several,
// it keeps the file's name and the window says whose team it joins. A group left in a field of an
// exercise the database no longer holds is no team.
TEST_F(ImportRunTest, AGroupNamedOnceTakesTheOneNameItsMembersBearAmongThoseToldApart)
{
    importShooters();
    // The file's group "Die Drei": 111111, 222222 and 444444.
    const char* all = "('111111', '222222', '444444')";
    struct Stored {
        const char* name;
        const char* members;
        bool exerciseDeleted = false; // its field stays, its exercise is gone
    };
    const struct {
        const char* what;
        std::vector<Stored> groups; // each in an exercise of its own
        const char* named;
        const char* told;
    } cases[] = {
        {"its members bear one of the names told apart", {{"Die Drei", "('111111')"}, {"Die Drei (2)", all}}, "Die Drei (2)",
         "Groupes: le groupe « Die Drei » de la ligne %1 du fichier a été importé sous le nom « Die Drei (2) », celui de "
         "son équipe (les mêmes tireurs) dans les autres programmes de tir.\n"},
        {"they bear the file's name, as written otherwise", {{"DIE DREI", all}, {"Die Drei (2)", "('111111')"}}, "Die Drei",
         ""},
        {"they bear several names told apart",
         {{"Die Drei", "('111111')"}, {"Die Drei (2)", all}, {"Die Drei (3)", all}}, "Die Drei",
         "Groupes: le groupe « Die Drei » de la ligne %1 du fichier garde son nom et rejoint ainsi l'équipe « Die Drei » "
         "des autres programmes de tir, qui compte d'autres tireurs: ses tireurs sont ceux de plusieurs équipes, « Die "
         "Drei (2) », « Die Drei (3) ». Le nom d'un groupe se change dans son éditeur.\n"},
        {"a name told apart beside no team of its base", {{"Die Drei (2)", all}}, "Die Drei (2)",
         "Groupes: le groupe « Die Drei » de la ligne %1 du fichier a été importé sous le nom « Die Drei (2) », celui de "
         "son équipe (les mêmes tireurs) dans les autres programmes de tir.\n"},
        {"its members bear a name told apart in a field of an exercise deleted",
         {{"Die Drei", "('111111')"}, {"Die Drei (2)", all, true}}, "Die Drei", ""},
    };
    const QStringList lines = shell::readLines(file("programme.qxp"), shell::Encoding::Windows1252);
    const int group = int(lines.indexOf(lines.filter(QRegularExpression(QStringLiteral("^29\\+"))).value(0))) + 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gConnection->executeScript(QStringLiteral("DELETE FROM gruppendefinition WHERE gruppenid >= 900;"
                                                  "DELETE FROM gruppen WHERE gruppenid >= 900;"
                                                  "DELETE FROM feld WHERE feldID >= 900; DELETE FROM uebungen WHERE uebungID >= 900;"));
        int id = 900;
        for (const auto& [name, members, exerciseDeleted] : c.groups) {
            if (!exerciseDeleted)
                gConnection->execute(QStringLiteral("INSERT INTO uebungen (uebungID, description) VALUES (?, 'Autre')"), {id});
            gConnection->execute(QStringLiteral("INSERT INTO feld (feldID, uebungid, Feldname) VALUES (?, ?, 'Champ')"), {id, id});
            gConnection->execute(QStringLiteral("INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (?, ?, ?)"),
                                 {id, id, QString::fromUtf8(name)});
            gConnection->execute(QStringLiteral("INSERT INTO gruppendefinition (gruppenid, userid) SELECT ?, UserID FROM "
                                                "schuetzen WHERE lizenzNo IN %1")
                                     .arg(QLatin1String(members)),
                                 {id});
            ++id;
        }
        auto f = load(file("programme.qxp"));
        if (f->cboVorlage->currentIndex() <= 0) {
            createProgramme(*f);
            createAll(f->flexWertung, 4);
        }
        f->cmdImport_Click();
        const qint64 uebungID = f->lblUebungIDNew->text().toLongLong();
        ASSERT_NE(uebungID, 0);
        EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT g.gruppenname FROM gruppen g JOIN feld f ON f.feldID ="
                                                             " g.feldid WHERE f.uebungid = %1")
                                                  .arg(uebungID))
                      .join(u'|')
                      .toStdString(),
                  c.named);
        const QString told = *c.told ? QString::fromUtf8(c.told).arg(group) : QString();
        EXPECT_EQ(f->txtError->toPlainText().toStdString(), told.toStdString());
        EXPECT_EQ(f->closed(), told.isEmpty());
        if (!f->closed())
            f->cmdCancel_Click();
        // The next import of the file is no second import of these results.
        gConnection->execute(QStringLiteral("DELETE FROM punkte WHERE uebungID = ?"), {uebungID});
    }
}

TEST_F(ImportRunTest, TheFileMenuCommandShowsTheWindowAndNamesTheProgrammeItCreatedWithoutLimits)
{
    importShooters();
    gConnection->execute(QStringLiteral("INSERT INTO programme (description) VALUES ('P')"));
    ui.answerFile(file("programme.qxp"));
    ui.onModal([](QDialog& d) {
        auto* f = dynamic_cast<frmImportProgramme*>(&d);
        EXPECT_NE(f, nullptr);
        if (f) {
            f->cboVorlage->setCurrentIndex(0);
            f->cboVorlage_Click();
            createAll(f->flexWertung, 4);
            f->cmdImport->click();
        }
        return int(d.result());
    });
    ui.answer(ui::Answer::OK);
    window->runCommand(QStringLiteral("mnuDatImpSchiess"));
    EXPECT_EQ(gAnzDatensaetze, 4);
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT count(*) FROM punkte")), QStringList{"4"});
    // The file carries no crown or card limits: the programme it created is named, as the complete
    // import names it.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(
        QStringLiteral("L'importation a créé ces programmes de tir; leurs limites de couronne et de carte sont encore à 0:"
                       "\r\n    Programme fédéral en campagne 300m\r\n")))
        << ui.messages()[0].text.toStdString();
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Exclamation);

    // Into a programme of the database, whose limits are its own: nothing is said.
    ui.clear();
    ui.answerFile(file("programme.qxp"));
    ui.answer(ui::Answer::Yes); // the results are there already: imported a second time
    ui.onModal([](QDialog& d) {
        auto& f = static_cast<frmImportProgramme&>(d);
        EXPECT_GT(f.cboVorlage->currentIndex(), 0);
        f.cmdImport->click();
        return int(d.result());
    });
    window->runCommand(QStringLiteral("mnuDatImpSchiess"));
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT count(*) FROM punkte")), QStringList{"8"});
    EXPECT_EQ(ui.messages().size(), 1u);
}

// Every fraction and every empty value of a field the imports take back comes back as it was
// through the shooter and the programme file.
TEST_F(ImportRunTest, FractionsAndEmptyValuesComeBackThroughBothFiles)
{
    {
        db::Connection src(source);
        src.executeScript(QStringLiteral(
            "UPDATE punkte SET punkte = 3.5, tiefschuss = 85.5, oldwert = 4.25 WHERE punktID = 2;"
            "UPDATE punkte SET punkte = 9.75, tiefschuss = NULL, oldwert = NULL WHERE punktID = 3;"
            "UPDATE meldungen SET anzahl = NULL WHERE meldeID = 2;"
            "UPDATE meldungen SET anzahl = 12.5 WHERE meldeID = 1;"
            "UPDATE gewehr SET faktor = 12.5 WHERE gewehrID = 2;"
            "UPDATE sektion SET durchschnitt = 87.25, JahrA = 20.5, JahrB = NULL WHERE sektionID = 1;"));
        exchange::exportShooters(src, {}, file("tireurs.qxs"));
        exchange::exportProgramme(src, {1, 0}, file("programme.qxp"));
    }
    importShooters();
    const qint64 id = importCreating();
    ASSERT_GT(id, 0);
    EXPECT_EQ(dump(gDBPath, id), dump(source, 1));
    const QString sections = QStringLiteral("SELECT verein, durchschnitt, JahrA, JahrB, JahrC FROM sektion ORDER BY verein");
    EXPECT_EQ(testenv::queryRows(gDBPath, sections), testenv::queryRows(source, sections));
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT punkte, tiefschuss, oldwert FROM punkte ORDER BY punkte")),
              QStringList({"3.5|85.5|4.25", "4|0|0", "9|1|0", "9.75|NULL|NULL"}));
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT description, faktor FROM gewehr WHERE faktor <> 100")),
              QStringList({"Fass 90|12.5", "Standardgewehr|95"}));
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(" | ").toStdString();
}

// A result line of a shooter without licence number names nobody: it is listed as not found, by its
// line in the file, and given to none of the shooters of the section without one.
TEST_F(ImportRunTest, ResultsOfShootersWithoutLicenceAreListedNotGivenToAnother)
{
    importShooters();
    importCreating();
    gConnection->executeScript(QStringLiteral(
        "INSERT INTO schuetzen (namen, vorname, lizenzNo, sektionID) SELECT 'Ohne', 'Lizenz', '', sektionID FROM sektion "
        "WHERE verein = '1.23.4567';"
        "INSERT INTO schuetzen (namen, vorname, lizenzNo, sektionID) SELECT 'Auch', 'Ohne', NULL, sektionID FROM sektion "
        "WHERE verein = '1.23.4567';"));
    auto f = load(withResults("ohne.qxp", {resultLine("", "1.23.4567", 7, 1), resultLine("", "1.23.4567", 8, 1),
                                           resultLine("111111", "1.23.4567", 4, 1)}));
    ui.answer(ui::Answer::Yes); // 111111's line is in the first exercise already
    f->cmdImport_Click();
    EXPECT_FALSE(f->closed());
    const qint64 id = f->lblUebungIDNew->text().toLongLong();
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT s.lizenzNo, p.punkte FROM punkte p JOIN schuetzen s "
                                                         "ON s.UserID = p.userID WHERE p.uebungID = %1")
                                              .arg(id)),
              QStringList{"111111|4"});
    EXPECT_EQ(f->txtError->toPlainText(),
              QStringLiteral("Résultats des tirs: tireur sans numéro de license dans la section Müller & Söhne (ligne 13 du "
                             "fichier) n'a pas pu être importé!\nRésultats des tirs: tireur sans numéro de license dans la "
                             "section Müller & Söhne (ligne 14 du fichier) n'a pas pu être importé!\n"));
}

// A shooter without a registered weapon who shot with a weapon no other result and no field uses:
// the programme file carries that weapon, the shooter file carries him, and the whole file comes in.
TEST_F(ImportRunTest, TheWeaponOfEveryResultIsExported)
{
    {
        db::Connection src(source);
        src.executeScript(QStringLiteral(
            "INSERT INTO gewehr (gewehrID, description, kategorieID, munID, faktor) VALUES (5, 'Fass 57', 1, 3, 100);"
            "INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte) VALUES (5, 1, 1, 5, 1, 3);"));
        exchange::exportShooters(src, {}, file("tireurs.qxs"));
        exchange::exportProgramme(src, {1, 0}, file("programme.qxp"));
    }
    EXPECT_EQ(shell::readLines(file("programme.qxp"), shell::Encoding::Windows1252).filter(QStringLiteral("Fass 57")).size(), 1);
    importShooters();
    const qint64 id = importCreating();
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT s.lizenzNo, g.description FROM punkte p JOIN schuetzen s "
                                                         "ON s.UserID = p.userID JOIN gewehr g ON g.gewehrID = p.gewehrID "
                                                         "WHERE p.uebungID = %1 AND s.lizenzNo = '555555'")
                                              .arg(id)),
              QStringList{"555555|Fass 57"});
}
