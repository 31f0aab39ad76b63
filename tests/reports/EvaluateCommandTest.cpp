// The Evaluate command: archive, profile checks, dispatch by report type, success line, press
// question, archive again.
#include "EvaluateFixture.h"

#include "reports/frmSSV.h"

#include <QLineEdit>

#include "mainwindow/ReportCommands.h"
#include "platform/browser/ReportPane.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUrl>
#include <utility>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(EvaluateTest, ReportsOfTheLastRunGoToArchivAndReportsHoldsTheNewList)
{
    QDir().mkpath(reportsDir());
    QDir().mkpath(archivDir());
    writeFile(reportsDir() + QStringLiteral("/Ancien.html"), "<html>ancien</html>");
    writeFile(reportsDir() + QStringLiteral("/notes.txt"), "notes");
    writeFile(archivDir() + QStringLiteral("/Ancien.html"), "plus ancien");
    {
        // The older archived copy, of a known date.
        QFile older(archivDir() + QStringLiteral("/Ancien.html"));
        ASSERT_TRUE(older.open(QIODevice::ReadWrite));
        ASSERT_TRUE(older.setFileTime(QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)), QFileDevice::FileModificationTime));
    }

    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));

    EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("TirdesectionMüller2024.html")});
    // The older copy keeps its place under its date and time; the new copy is there once.
    EXPECT_EQ(files(archivDir()), (QStringList{QStringLiteral("Ancien 2024-05-01 10-20-30.html"), QStringLiteral("Ancien.html"),
                                               QStringLiteral("TirdesectionMüller2024.html"), QStringLiteral("notes.txt")}));
    EXPECT_EQ(readFile(archivDir() + QStringLiteral("/Ancien 2024-05-01 10-20-30.html")), QByteArray("plus ancien"));
    EXPECT_EQ(readFile(archivDir() + QStringLiteral("/Ancien.html")), QByteArray("<html>ancien</html>"));
    EXPECT_EQ(readFile(archivDir() + QStringLiteral("/TirdesectionMüller2024.html")),
              readFile(reportsDir() + QStringLiteral("/TirdesectionMüller2024.html")));
    EXPECT_EQ(protocol(), QStringList{kSuccess});
    EXPECT_EQ(w->lstProtokoll->topLevelItem(0)->data(0, mainwindow::ImageRole).toInt(), 28);
    // The report list holds the new list and has it chosen.
    EXPECT_EQ(w->cbobrowse->count(), 2);
    EXPECT_EQ(w->cbobrowse->currentText(), reportsDir() + QStringLiteral("/TirdesectionMüller2024.html"));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

// Evaluating one profile twice: the second list never takes the first one's place in Archiv.
TEST_F(EvaluateTest, ASecondRunOfOneProfileKeepsTheFirstListInArchiv)
{
    const QString name = QStringLiteral("TirdesectionMüller2024.html");
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    const QByteArray first = readFile(archivDir() + QLatin1Char('/') + name);
    ASSERT_FALSE(first.isEmpty());
    // The same data again gives the same list: nothing more is kept.
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    EXPECT_EQ(files(archivDir()), QStringList{name});

    gConnection->execute(QStringLiteral("UPDATE schuetzen SET vorname = 'Jeanne' WHERE UserID = 1"));
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    const QStringList archived = files(archivDir());
    ASSERT_EQ(archived.size(), 2) << archived.join(u'|').toStdString();
    EXPECT_TRUE(archived[0].startsWith(QStringLiteral("TirdesectionMüller2024 "))) << archived[0].toStdString();
    EXPECT_EQ(readFile(archivDir() + QLatin1Char('/') + archived[0]), first);
    EXPECT_EQ(archived[1], name);
    EXPECT_NE(readFile(archivDir() + QLatin1Char('/') + name), first);
    EXPECT_EQ(readFile(archivDir() + QLatin1Char('/') + name), readFile(reportsDir() + QLatin1Char('/') + name));
}

// An archived file of a report's name is kept beside the new copy unless the two hold the same
// bytes, wherever a long file differs: in its first or a later block, in its last byte, or not at
// all in a file that ends on a block's end.
TEST_F(EvaluateTest, AnArchivedListIsKeptUnlessEveryByteIsTheSame)
{
    const QString name = QStringLiteral("Liste.html");
    const struct {
        qsizetype size;
        qsizetype differsAt; // -1: the same bytes
    } cases[] = {{3 * 65536, -1}, {200000, -1}, {200000, 0}, {200000, 70000}, {200000, 199999}, {3 * 65536, 3 * 65536 - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", differs at " << c.differsAt);
        ASSERT_TRUE(QDir(reportsDir()).removeRecursively() && QDir(archivDir()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(reportsDir()) && QDir().mkpath(archivDir()));
        QByteArray report(c.size, Qt::Uninitialized);
        for (qsizetype i = 0; i < c.size; ++i)
            report[i] = char('a' + i % 23);
        QByteArray archived = report;
        if (c.differsAt >= 0)
            archived[c.differsAt] = '#';
        writeFile(reportsDir() + QLatin1Char('/') + name, report);
        writeFile(archivDir() + QLatin1Char('/') + name, archived);

        ASSERT_EQ(reports::ArchiveReports(), QString());

        const QStringList kept = files(archivDir());
        EXPECT_EQ(readFile(archivDir() + QLatin1Char('/') + name), report);
        if (c.differsAt < 0) {
            EXPECT_EQ(kept, QStringList{name});
        } else {
            ASSERT_EQ(kept.size(), 2) << kept.join(u'|').toStdString();
            EXPECT_TRUE(kept[0].startsWith(QStringLiteral("Liste "))) << kept[0].toStdString();
            EXPECT_EQ(readFile(archivDir() + QLatin1Char('/') + kept[0]), archived);
        }
    }
}

TEST_F(EvaluateTest, ThePaneShowsTheNewListWhenEvaluateIsDone)
{
    browser::ReportPane* pane = mainwindow::reportPane(window());
    ASSERT_NE(pane, nullptr);
    QSignalSpy complete(pane, &browser::ReportPane::documentComplete);
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    const QString file = reportsDir() + QStringLiteral("/Classementgénéral2024.html");
    while (complete.isEmpty() || pane->isLoading())
        if (!complete.wait(testenv::kHangMs))
            break;
    ASSERT_FALSE(complete.isEmpty());
    EXPECT_EQ(complete.last().at(0).toString(), file);
    EXPECT_EQ(QUrl::fromLocalFile(complete.last().at(0).toString()), QUrl::fromLocalFile(file));
    EXPECT_TRUE(pane->lastLoadSucceeded());
}

TEST_F(EvaluateTest, AnExerciseNodeEvaluatesItsProfile)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Suba3")));
    EXPECT_EQ(currentAuswID, 2);
    EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("TirdesectionMüller2024.html")});
}

TEST_F(EvaluateTest, ProfileChecksRefuseBeforeTheRun)
{
    const QString noExercise = QStringLiteral("Le profil d'évaluation ne détient pas de profil de programme de tir!");
    const QString dropped = QStringLiteral("Le nombre de résultats tracés doit être plus petit que le nombre de "
                                           "programmes de tir!\r\nPrüfe auch Schalter Nicht zu Streichresultat zählen "
                                           "in den Sub Auswertungen.");
    const struct {
        const char* setup;
        QString message; // "" = passes
    } cases[] = {
        {"DELETE FROM subauswertung WHERE auswID = 1", noExercise},
        // Another station deleted the profile the tree still shows.
        {"DELETE FROM subauswertung WHERE auswID = 1; DELETE FROM auswertung WHERE auswID = 1", reports::kProfileGone},
        {"UPDATE subauswertung SET nokill = -1 WHERE auswID = 1; UPDATE auswertung SET streich = 0 WHERE auswID = 1",
         dropped},
        {"UPDATE auswertung SET streich = 2 WHERE auswID = 1", dropped},
        {"UPDATE auswertung SET streich = NULL WHERE auswID = 1", {}},
        {"INSERT INTO subauswertung (auswID, uebungID, namesumme) VALUES (1, 2, 'Default');"
         " UPDATE auswertung SET streich = 2 WHERE auswID = 1",
         {}},
        {"INSERT INTO subauswertung (auswID, uebungID, namesumme) VALUES (1, 2, 'Default');"
         " UPDATE auswertung SET streich = 3 WHERE auswID = 1",
         dropped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        exec(QStringLiteral("BEGIN"));
        exec(QString::fromUtf8(c.setup));
        ui.clear();
        if (!c.message.isEmpty())
            ui.answer(ui::Answer::OK);
        const QStringList reportsBefore = files(reportsDir());
        const bool done = evaluate(QStringLiteral("Ausw1"));
        if (c.message.isEmpty()) {
            EXPECT_TRUE(done);
            EXPECT_TRUE(ui.messageTexts().isEmpty());
        } else {
            EXPECT_FALSE(done);
            EXPECT_EQ(ui.messageTexts(), QStringList{c.message});
            EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM rangierung")), 0);
            // A refused run leaves the reports of the run before where they were.
            EXPECT_EQ(files(reportsDir()), reportsBefore);
        }
        exec(QStringLiteral("ROLLBACK"));
    }
}

TEST_F(EvaluateTest, NoProfileIsTold)
{
    exec(QStringLiteral("DELETE FROM subauswertung; DELETE FROM auswertung"));
    LadenListen();
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(reports::Evaluate(window()));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Pas de profils d'évaluation disponibles!")});
    EXPECT_TRUE(protocol().isEmpty());
}

// Every report type is dispatched: the built lists and the statistics are written, every other
// type ends with a message, no run and no success line. The group ranking by field (type 0) has
// tests of its own.
TEST_F(EvaluateTest, EveryReportTypeIsDispatched)
{
    const struct {
        const char* report;
        int statistik;
        QString file;    // the written list, or ""
        QString message; // the message instead
    } cases[] = {
        {"1", 0, QStringLiteral("Classementgénéral2024.html"), {}},
        {"2", 0, QStringLiteral("Classementgénéral2024.html"), {}},
        {"3", 0, QStringLiteral("Classementgénéral2024.html"), {}},
        // The federation report, never the statistics.
        {"5", -1, QStringLiteral("Classementgénéral2024.html"), {}},
        {"6", 0, QStringLiteral("Classementgénéral2024.html"), {}},
        {"7", 0, QStringLiteral("Classementgénéral2024.html"), {}},
        {"8", 0, QStringLiteral("Classementgénéral2024.html"), {}},
        {"7", -1, QStringLiteral("Classementgénéral2024.html"), {}},
        {"8", -1, QStringLiteral("Classementgénéral2024.html"), {}},
        {"1", -1, QStringLiteral("Classementgénéral2024.html"), {}},
        {"3", -1, QStringLiteral("Classementgénéral2024.html"), {}},
        {"6", -1, QStringLiteral("Classementgénéral2024.html"), {}},
        {"9", 0, {}, QStringLiteral("Le profil d'évaluation n'a pas de type de rapport connu: aucun rapport n'est établi!")},
        {"NULL", 0, {}, QStringLiteral("Le profil d'évaluation n'a pas de type de rapport connu: aucun rapport n'est "
                                       "établi!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.report) + "/" + std::to_string(c.statistik));
        exec(QStringLiteral("DELETE FROM rangierung; UPDATE auswertung SET report = %1, statistik = %2 WHERE auswID = 1")
                 .arg(QString::fromLatin1(c.report))
                 .arg(c.statistik));
        ui.clear();
        if (c.file.isEmpty())
            ui.answer(ui::Answer::OK);
        if (QLatin1String(c.report) == QLatin1String("5"))
            ui.onModal([](QDialog& d) {
                auto& f = static_cast<frmSSV&>(d);
                f.txtKanton->setText(QStringLiteral("VD"));
                f.cmdWeiter_Click();
                return f.result();
            });
        const QStringList reportsBefore = files(reportsDir());
        const bool done = evaluate(QStringLiteral("Ausw1"));
        EXPECT_EQ(done, !c.file.isEmpty());
        if (c.file.isEmpty()) {
            EXPECT_EQ(ui.messageTexts(), QStringList{c.message});
            EXPECT_TRUE(protocol().isEmpty());
            EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM rangierung")), 0);
            EXPECT_EQ(files(reportsDir()), reportsBefore);
        } else {
            EXPECT_TRUE(ui.messageTexts().isEmpty());
            EXPECT_EQ(protocol(), QStringList{kSuccess});
            EXPECT_EQ(files(reportsDir()), QStringList{c.file});
        }
    }
}

TEST_F(EvaluateTest, AProtocolLineOfTheRunKeepsTheSuccessLineAwayButTheListIsWritten)
{
    exec(QStringLiteral("UPDATE schuetzen SET alterskatid = 0 WHERE UserID = 4"));
    bool pressShown = false;
    installPress([&pressShown] { pressShown = true; });
    EXPECT_FALSE(evaluate(QStringLiteral("Ausw1")));
    ASSERT_EQ(protocol().size(), 1);
    EXPECT_TRUE(protocol().at(0).startsWith(QStringLiteral("Tireur Caduff-Rüegsegger Carla-Maria")));
    EXPECT_FALSE(protocol().contains(kSuccess));
    EXPECT_FALSE(pressShown);
    EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("Classementgénéral2024.html")});
    EXPECT_EQ(files(archivDir()), QStringList{QStringLiteral("Classementgénéral2024.html")});
}

TEST_F(EvaluateTest, ThePressQuestionComesOnlyWithThePressWindowAndNotFromTheDayList)
{
    // Without the press window there is no question.
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    int shown = 0;
    installPress([&shown] { ++shown; });
    ui.clear();
    ui.answer(ui::Answer::Yes);
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    const std::vector<ui::UiCall> boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kPress);
    EXPECT_EQ(boxes[0].icon, ui::Icon::Information);
    EXPECT_EQ(boxes[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(boxes[0].defaultButton, ui::Answer::No);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Vantrel"));
    EXPECT_EQ(shown, 1);

    ui.clear();
    ui.answer(ui::Answer::No);
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    EXPECT_EQ(ui.messageTexts(), QStringList{kPress});
    EXPECT_EQ(shown, 1);

    ui.clear();
    fromTagesliste = true;
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(shown, 1);
}

TEST_F(EvaluateTest, AReportThatCannotBeWrittenUndoesTheRunAndLogsNoSuccess)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    const QStringList before = testenv::queryRows(gDBPath, QStringLiteral("SELECT * FROM resultat_auswertung ORDER BY userID"));
    // A folder in the way of the report's file: the file cannot be written.
    exec(QStringLiteral("UPDATE auswertung SET description = 'Bloqué' WHERE auswID = 2"));
    QDir().mkpath(reportsDir() + QStringLiteral("/Bloqué.html"));
    exec(QStringLiteral("UPDATE punkte SET oldwert = 40 WHERE userID = 2"));
    ui.clear();
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(evaluate(QStringLiteral("Ausw2")));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("Le rapport n'a pas pu être établi: ")));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(protocol().isEmpty());
    // The work tables are those of the run before, without the copied results of this one.
    EXPECT_EQ(testenv::queryRows(gDBPath, QStringLiteral("SELECT * FROM resultat_auswertung ORDER BY userID")), before);
    // Its report stays in Reports, as after a run that was killed before its report was written.
    EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("TirdesectionMüller2024.html")});
}

// A run that fails inside (its profile gone once the run holds the lock) tells it with the run's
// window closed, so that the box is seen and answered; nothing of the run stays.
TEST_F(EvaluateTest, AFailureInsideTheRunIsToldWithTheRunsWindowClosed)
{
    bool gone = false;
    ui.onProcessEvents([&gone] {
        if (gConnection->inTransaction() && !std::exchange(gone, true))
            gConnection->execute(QStringLiteral("DELETE FROM auswertung WHERE auswID = 2"));
    });
    int windowsUp = -1;
    ui.whileNextMessage([this, &windowsUp] { windowsUp = ui.openProgressWindows(); });
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(evaluate(QStringLiteral("Ausw2")));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("L'évaluation n'a pas pu être effectuée, les tableaux restent "
                                                    "inchangés: le profil d'évaluation n'existe plus."));
    EXPECT_EQ(windowsUp, 0);
    EXPECT_EQ(ui.openProgressWindows(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM auswertung WHERE auswID = 2")), 1);
}

// Another station holds the write lock when the run starts: the run's window is up while this
// station waits for it, and events are looked at meanwhile, again and again, so that its Cancel is
// heard. Freed, the run goes through; held for the whole busy timeout, the run says that the
// database is busy once that has passed; cancelled or busy, nothing has changed.
TEST_F(EvaluateTest, AnotherStationsLockIsWaitedForWithTheRunsWindowUp)
{
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    const QStringList reportsBefore = files(reportsDir());
    const QString failed = QStringLiteral("Le rapport n'a pas pu être établi: ");
    // Held, the run gives up after this.
    constexpr int kHeld = 1500;
    auto other = db::Connection::open(gDBPath);
    enum class Then { Free, Hold, Cancel };
    const struct {
        const char* name;
        Then then;
        int busyTimeout; // freed or cancelled, the wait ends with that, however long the machine takes
        QString message; // what the run says; none when it goes through
    } cases[] = {
        {"freed", Then::Free, testenv::kHangMs, QString()},
        {"held", Then::Hold, kHeld,
         failed + QStringLiteral("La base de données est occupée par une autre station. Veuillez réessayer dans un instant.")},
        {"cancelled", Then::Cancel, testenv::kHangMs, failed + QStringLiteral("Annulé: rien n'a été modifié.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        gConnection->setBusyTimeout(c.busyTimeout);
        other->executeScript(QStringLiteral("BEGIN IMMEDIATE"));
        const QByteArray databaseBefore = testenv::fileHash(gDBPath);
        // The looks at events while the run's window is up and the other station holds the lock.
        int waits = 0;
        ui.onProcessEvents([&] {
            if (!other->inTransaction() || ui.openProgressWindows() != 1)
                return;
            EXPECT_FALSE(gConnection->inTransaction());
            if (++waits == 3 && c.then == Then::Free)
                other->executeScript(QStringLiteral("ROLLBACK"));
            if (waits == 3 && c.then == Then::Cancel)
                ui.cancelProgress();
        });
        if (!c.message.isEmpty())
            ui.answer(ui::Answer::OK);
        QElapsedTimer took;
        took.start();
        const bool done = evaluate(QStringLiteral("Ausw2"));
        const qint64 elapsed = took.elapsed();
        if (other->inTransaction())
            other->executeScript(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(done, c.message.isEmpty());
        ASSERT_EQ(ui.messageTexts().size(), c.message.isEmpty() ? 0 : 1) << ui.messageTexts().join(u'|').toStdString();
        if (c.then == Then::Hold) {
            // The whole busy timeout, not less (how often events were looked at in that time is the
            // machine's business).
            EXPECT_GE(elapsed, kHeld);
        } else {
            // Freed or cancelled at the third look: events were looked at again and again until then.
            EXPECT_GE(waits, 3);
        }
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(ui.messageTexts()[0].startsWith(c.message)) << ui.messageTexts()[0].toStdString();
            EXPECT_EQ(files(reportsDir()), reportsBefore);
            EXPECT_EQ(testenv::fileHash(gDBPath), databaseBefore) << "the database changed";
        }
        EXPECT_EQ(ui.openProgressWindows(), 0);
        EXPECT_FALSE(gConnection->inTransaction());
        EXPECT_EQ(gConnection->busyTimeout(), c.busyTimeout);
    }
}

TEST_F(EvaluateTest, TheMenuEntryAndTheToolBarButtonRunTheCommand)
{
    window();
    QAction* entry = w->action(QStringLiteral("mnuAuswAuswerten"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    select(QStringLiteral("Ausw2"));
    entry->trigger();
    EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("TirdesectionMüller2024.html")});
    QDir(reportsDir()).removeRecursively();
    EXPECT_TRUE(w->runCommand(QStringLiteral("mnuAuswAuswerten")));
    EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("TirdesectionMüller2024.html")});
}

} // namespace

// While the run holds the write lock the station shows its window (one, although the run nests in
// the command's) and takes no input but Cancel. A Cancel pressed at any of the run's looks at
// events ends it at the next look until its report is being written: nothing of it stays (the
// work tables and the reports as they were, no press question). Pressed later, the run goes
// through whole. Never half.
TEST_F(EvaluateTest, ACancelledRunLeavesTheWorkTablesAndReportsAsTheyWere)
{
    // How often a run looks at events while it holds the lock.
    int looks = 0;
    ui.onProcessEvents([&looks] {
        if (gConnection->inTransaction())
            ++looks;
    });
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw1")));
    ASSERT_GT(looks, 1);
    const QStringList reportsBefore = files(reportsDir());
    int shown = 0;
    installPress([&shown] { ++shown; });
    int cancelled = 0;
    for (int at = 1; at <= looks; ++at) {
        SCOPED_TRACE(at);
        exec(QStringLiteral("UPDATE rangierung SET resultat = -1"));
        ui.clear();
        int seen = 0;
        ui.onProcessEvents([&] {
            if (gConnection->inTransaction() && ++seen == at)
                ui.cancelProgress();
        });
        ui.answer(ui::Answer::OK);
        const bool done = evaluate(QStringLiteral("Ausw1"));
        int windows = 0;
        for (const ui::UiCall& c : ui.calls())
            if (c.kind == QLatin1String("progress")) {
                ++windows;
                EXPECT_EQ(c.text, QStringLiteral("Évaluation en cours..."));
            }
        EXPECT_EQ(windows, 1);
        if (!done) {
            ++cancelled;
            EXPECT_EQ(ui.messageTexts(),
                      QStringList{QStringLiteral("Le rapport n'a pas pu être établi: Annulé: rien n'a été modifié.")});
            EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM rangierung WHERE resultat <> -1")), 0);
            EXPECT_GT(count(QStringLiteral("SELECT Count(*) FROM rangierung")), 0);
            EXPECT_EQ(shown, 0);
        } else {
            EXPECT_EQ(ui.messageTexts(), QStringList{kPress});
            EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM rangierung WHERE resultat = -1")), 0);
        }
        EXPECT_EQ(files(reportsDir()), reportsBefore);
        EXPECT_FALSE(gConnection->inTransaction());
        shown = 0;
    }
    // Every look of the run's own work hears the Cancel; only those of its report writer do not.
    EXPECT_GE(cancelled, looks - 1);
}
