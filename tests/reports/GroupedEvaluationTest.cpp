// The grouped evaluation: archive first, the run as one programme with gruppiertMode on, the
// per-section writer through its hook, success line and press question, and every failure path.
#include "EvaluateFixture.h"

#include "reports/GroupedEvaluation.h"
#include "reports/ReportFrame.h"

namespace {

const QString kGroupedSuccess = QStringLiteral("Evaluation terminée avec succès!");

// Each test starts with one old report, Ancien.html, in the report folder, so the contents of the
// two folders tell whether archiving took place. Test writers are plugged in through the global
// gSectionReportWriters, which then points into this fixture.
class Grouped : public EvaluateTest {
protected:
    void SetUp() override
    {
        EvaluateTest::SetUp();
        // QFile creates no folders, so the report folder has to exist before the old report is
        // opened.
        QDir().mkpath(reportsDir());
        QFile old(reportsDir() + QStringLiteral("/Ancien.html"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("ancien");
    }
    bool grouped(const QString& key)
    {
        select(key);
        return reports::EvaluateGrouped(window());
    }
    using Writer = std::function<bool(db::Connection&, const evaluation::AuswertungContext&)>;
    // Stands in for the per-section writers: each runs the function a test gives it.
    struct Writers : SectionReportWriters {
        // A function no test has set stays empty, and calling an empty std::function throws
        // instead of returning true, so a run that picks the other writer does not look like a
        // success.
        Writer berichte, statistik;
        bool writeSektionsberichte(db::Connection& conn, const evaluation::AuswertungContext& ctx) override
        {
            return berichte(conn, ctx);
        }
        bool writeSektionsstatistik(db::Connection& conn, const evaluation::AuswertungContext& ctx) override
        {
            return statistik(conn, ctx);
        }
    } writers;
    void installBerichte(Writer w)
    {
        writers.berichte = std::move(w);
        gSectionReportWriters = &writers;
    }
    void installStatistik(Writer w)
    {
        writers.statistik = std::move(w);
        gSectionReportWriters = &writers;
    }
    // A per-section writer that records what it saw and writes one report.
    Writer recorder()
    {
        // Mode and section are copied during the call because the mode is off again once the
        // command returns. The row count shows that the run filled the work table before the
        // writer was called.
        return [this](db::Connection& conn, const evaluation::AuswertungContext& ctx) {
            modeInWriter = gruppiertMode;
            sectionInWriter = ctx.auswSektion;
            rowsInWriter = int(conn.scalar(QStringLiteral("SELECT Count(*) FROM resultat_auswertung")).toInt());
            reports::ReportFile file = reports::OpenReportFile(QStringLiteral("Section 1"));
            file.line(QStringLiteral("<html></html>"));
            file.save();
            return true;
        };
    }

    // These start at values the tests do not expect, so a writer that was not called shows up as a
    // failed check.
    bool modeInWriter = false;
    int sectionInWriter = 0;
    int rowsInWriter = 0;
};

TEST_F(Grouped, TheRunIsOneProgrammeWithTheModeOnAndTheOldReportsArchived)
{
    // A section-ranking profile of section 2: ranked as one programme, the run takes the profile's
    // section (a section ranking would keep the caller's).
    exec(QStringLiteral("UPDATE auswertung SET report = 3, sektionID = 2 WHERE auswID = 1"));
    // 99 differs from the profile's section 2, so finding 2 in the writer proves that the run
    // replaced the caller's value.
    w->auswContext.auswSektion = 99;
    installBerichte(recorder());
    int pressShown = 0;
    // The press step belongs to the grouped run: the mode must still be on here, although it is
    // off after the return.
    installPress([&pressShown] {
        EXPECT_TRUE(gruppiertMode);
        ++pressShown;
    });
    ui.answer(ui::Answer::Yes);
    // The selected key is that of an exercise row, not of a profile; currentAuswID below shows
    // that the run still went to profile 1.
    EXPECT_TRUE(grouped(QStringLiteral("Suba2")));
    EXPECT_TRUE(modeInWriter);
    EXPECT_EQ(sectionInWriter, 2);
    EXPECT_GT(rowsInWriter, 0);
    EXPECT_FALSE(gruppiertMode);
    EXPECT_EQ(currentAuswID, 1);
    EXPECT_EQ(protocol(), QStringList{kGroupedSuccess});
    EXPECT_EQ(ui.messageTexts(), QStringList{kPress});
    EXPECT_EQ(pressShown, 1);
    EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("Section1.html")});
    // Ancien.html was moved away before the run, while Section1.html stands in both folders: the
    // new report is archived too and stays in the report folder.
    EXPECT_EQ(files(archivDir()), (QStringList{QStringLiteral("Ancien.html"), QStringLiteral("Section1.html")}));
}

TEST_F(Grouped, WithStatisticsTheStatisticsWriterRunsAndNoPressQuestion)
{
    exec(QStringLiteral("UPDATE auswertung SET statistik = -1 WHERE auswID = 1"));
    installStatistik(recorder());
    installPress([] { ADD_FAILURE() << "no press file with statistics"; });
    EXPECT_TRUE(grouped(QStringLiteral("Ausw1")));
    EXPECT_TRUE(modeInWriter);
    EXPECT_EQ(protocol(), QStringList{kGroupedSuccess});
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST_F(Grouped, AFailingWriterUndoesTheRunResetsTheModeAndLogsNoSuccess)
{
    installBerichte([this](db::Connection& conn, const evaluation::AuswertungContext&) -> bool {
        modeInWriter = gruppiertMode;
        // This row is written just before the throw, through the connection the writer was given;
        // the zero count below shows that the failure rolls back the writer's own changes along
        // with the ranking.
        conn.execute(QStringLiteral("INSERT INTO sektionsrangliste (sektionID) VALUES (7)"));
        throw reports::ReportError(QStringLiteral("disque plein"));
    });
    installPress([] { ADD_FAILURE() << "no press file after a failure"; });
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(grouped(QStringLiteral("Ausw1")));
    EXPECT_TRUE(modeInWriter);
    EXPECT_FALSE(gruppiertMode);
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Le rapport n'a pas pu être établi: disque plein")});
    EXPECT_TRUE(protocol().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM sektionsrangliste")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM rangierung")), 0);
    // The old reports were archived before the run.
    EXPECT_EQ(files(archivDir()), QStringList{QStringLiteral("Ancien.html")});
}

TEST_F(Grouped, WithoutItsWriterOrWithoutAProfileNothingIsTouched)
{
    const struct {
        const char* setup;
        const char* message;
    } cases[] = {
        {"", "Les rapports par section ne peuvent pas encore être établis!"},
        {"UPDATE auswertung SET statistik = -1 WHERE auswID = 1",
         "La statistique par section ne peut pas encore être établie!"},
        {"DELETE FROM subauswertung; DELETE FROM auswertung", "Pas de profiles d'évaluation disponibles!"},
    };
    gSectionReportWriters = nullptr;
    // The cases build on each other, as no setup is undone: the last one empties the tables the
    // second one changed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        exec(QString::fromUtf8(c.setup));
        LadenListen();
        ui.clear();
        ui.answer(ui::Answer::OK);
        // After the last setup the tree has no entries, so there is nothing to select.
        if (mainwindow::itemCount(window().treAuswertung) > 0)
            select(QStringLiteral("Ausw1"));
        EXPECT_FALSE(reports::EvaluateGrouped(window()));
        EXPECT_EQ(ui.messageTexts(), QStringList{QString::fromUtf8(c.message)});
        // The refusal comes before archiving: the old report is still in its place and the archive
        // is empty.
        EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("Ancien.html")});
        EXPECT_TRUE(files(archivDir()).isEmpty());
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM rangierung")), 0);
        EXPECT_FALSE(gruppiertMode);
    }
}

} // namespace

namespace {

TEST_F(Grouped, TheMenuEntryRunsTheCommandForTypesOneAndTwo)
{
    installBerichte(recorder());
    select(QStringLiteral("Ausw2"));
    QAction* entry = w->action(QStringLiteral("mnuAuswGruppiert"));
    ASSERT_NE(entry, nullptr);
    // Triggering a disabled action does nothing, so this check tells a disabled entry from a
    // command that failed.
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_TRUE(modeInWriter);
    EXPECT_EQ(files(reportsDir()), QStringList{QStringLiteral("Section1.html")});
}

} // namespace
