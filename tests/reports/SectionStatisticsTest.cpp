// The per-section statistics of a grouped evaluation with statistics: one file per section with
// results, the statistics blocks narrowed to the section, byte for byte for one section.
#include "EvaluateFixture.h"

#include "reports/GroupedEvaluation.h"
#include "reports/WriteSektionsstatistik.h"

#include <QComboBox>

namespace {

// Work rows written by SQL: the first section's shooters with results on both sides of the
// limits 85 and 83 (E and J share 85), a second weapon of another category, a result of 0, a
// shooter whose age category was deleted; a programme of 16 shots and 2 trial shots; two groups.
const char* kStatisticsRows = R"sql(
DELETE FROM kranz WHERE progID = 1 AND kategorieID = 1;
INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES
    (1, 1, 3, 85, 83, 86), (1, 1, 2, 85, 83, 86), (1, 1, 4, 83, 80, 84), (1, 1, 1, NULL, NULL, NULL);
INSERT INTO subprogramme (subID, progID, description, res, resschuesse, detail, wertungID, schuesse) VALUES
    (3, 2, 'Résultat', -1, 6, 0, 1, 0);
UPDATE subprogramme SET schuesse = 10 WHERE subID = 2;
UPDATE programme SET probe = 2 WHERE progID = 2;
INSERT INTO schuetzen (UserID, namen, vorname, sektionID, alterskatid, frau) VALUES
    (5, 'Dubois', 'Dora', 1, 3, -1), (6, 'Egger', 'Emil', 1, 4, 0), (7, 'Fuchs', 'Franz', 1, 99, 0);
UPDATE schuetzen SET frau = -1 WHERE UserID = 2;
DELETE FROM resultat_auswertung;
INSERT INTO resultat_auswertung (zufall, uebungID, userID, gewehrID, kategorie, resultat, resultatber, kranz, karte,
                                 akarte) VALUES
    (1200, 1, 1, 1, 'A', 85, 85, -1, -1, 0),
    (1200, 1, 2, 1, 'A', 84, 84, -1, -1, 0),
    (1200, 1, 5, 2, 'A', 84.5, 84.5, -1, -1, -1),
    (1200, 1, 6, 1, 'A', 83, 83, -1, -1, 0),
    (1200, 1, 7, 1, 'A', 82.9, 82.9, -1, 0, 0),
    (1200, 1, 2, 3, 'D', 41, 41, 0, -1, 0),
    (1200, 2, 6, 1, 'A', 0, 0, 0, 0, 0),
    (1200, 2, 1, 1, 'A', 45, 45, -1, 0, 0),
    (1200, 1, 3, 4, 'D', 38, 38, 0, -1, 0),
    (1200, 2, 4, 2, 'A', 47, 47, -1, -1, -1);
UPDATE auswertung SET report = 0, statistik = -1 WHERE auswID = 1;
INSERT INTO feld (feldID, uebungid) VALUES (1, 1);
INSERT INTO gruppen (feldid, gruppenname, resultatgrp) VALUES (1, 'Les Aigles', 250), (1, 'Les Merles', 0),
    (1, 'Les Pics', 240);
)sql";

class SectionStatistics : public EvaluateTest {
protected:
    // The writer after a run of the first profile, on the rows above.
    bool write(bool fieldShooting = false)
    {
        exec(QString::fromUtf8(kStatisticsRows));
        currentAuswID = 1;
        ctx.auswDescription = QStringLiteral("Statistique 2024");
        ctx.auswReport = 0;
        ctx.auswStatistik = true;
        ctx.fieldShooting = fieldShooting;
        return reports::WriteSektionsstatistik(*gConnection, ctx);
    }
    bool grouped(const QString& key)
    {
        select(key);
        return reports::EvaluateGrouped(window());
    }
    const QString first = QStringLiteral("1SociétédetirMüller&FilsStat1.html");
    const QString second = QStringLiteral("2TireursduLacStat2.html");
    evaluation::AuswertungContext ctx;
};

TEST_F(SectionStatistics, TheSectionFileMatchesItsGoldenFile)
{
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    const bool done = write();
    qunsetenv("VANTREL_PROGRAM_DIR");
    ASSERT_TRUE(done) << ui.messageTexts().join(u'|').toStdString();
    ASSERT_EQ(files(reportsDir()), (QStringList{first, second}));
    EXPECT_EQ(window().cbobrowse->currentText(), QDir(reportsDir()).filePath(second));
    testenv::expectGoldenFile(QDir(reportsDir()).filePath(first), QStringLiteral("reports/golden/Sektionsstatistik.html"));
}

TEST_F(SectionStatistics, EachFileCountsItsSectionOnly)
{
    ASSERT_TRUE(write());
    const QStringList lines = reportLines(second);
    // The second section: one participation in each exercise, its own row only.
    EXPECT_TRUE(lines.contains(QStringLiteral("<td width=\"250\">Tireurs du Lac</td>")));
    EXPECT_FALSE(lines.contains(QStringLiteral("<td width=\"250\">Société de tir Müller &amp; Fils</td>")));
    EXPECT_TRUE(lines.contains(QStringLiteral("<td width=\"80\">&nbsp;</td><td colspan=\"2\"><div align=\"left\""
                                              " class=\"NormalFett\">AD=0 J=0 E=1 V=1 SV=0 Dames=0</div></td>")));
    EXPECT_TRUE(lines.contains(QStringLiteral("<span class=\"NormalFett10\">Section: Tireurs du Lac</span>"
                                              " &nbsp;&nbsp;&nbsp;</td>")));
    // The crowns of the section: one, in the second exercise.
    const qsizetype at = lines.indexOf(
        QStringLiteral("<td colspan=\"8\" class=\"NormalFett\" nowrap>Distinctions (couronnes)</td>"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines[at + 2], QStringLiteral("<div align=\"right\" class=\"NormalFett\">1</div>"));
    // The group count is the profile's, whatever the section.
    EXPECT_TRUE(lines.contains(QStringLiteral("<td width=\"50\"><div align=\"right\" class=\"Normal\">2</div></td>")));
}

TEST_F(SectionStatistics, NoResultRowsNoFileAndNoSectionNoFile)
{
    currentAuswID = 1;
    ui.answer(ui::Answer::OK);
    EXPECT_FALSE(reports::WriteSektionsstatistik(*gConnection, ctx));
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Pas de résultats disponibles!")});
    EXPECT_FALSE(QDir(reportsDir()).exists() && !files(reportsDir()).isEmpty());

    exec(QString::fromUtf8(kStatisticsRows));
    exec(QStringLiteral("UPDATE schuetzen SET sektionID = 99"));
    ui.clear();
    EXPECT_FALSE(reports::WriteSektionsstatistik(*gConnection, ctx));
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_TRUE(files(reportsDir()).isEmpty());
}

TEST_F(SectionStatistics, TheGroupedEvaluationWritesThemAndSpecialCardsOnlyOutsideFS)
{
    exec(QStringLiteral("UPDATE auswertung SET statistik = -1 WHERE auswID = 1"));
    const QString special = QStringLiteral("<td colspan=\"8\" class=\"NormalFett\" nowrap>Distinctions (Cartes spécial)</td>");
    const struct {
        const char* kind;
        bool special;
    } cases[] = {{"FS", false}, {"fs", true}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        exec(QStringLiteral("UPDATE version SET dbTemplate = '%1'").arg(QString::fromLatin1(c.kind)));
        ui.clear();
        ASSERT_TRUE(grouped(QStringLiteral("Ausw1"))) << ui.messageTexts().join(u'|').toStdString()
                                                      << protocol().join(u'|').toStdString();
        EXPECT_EQ(files(reportsDir()), (QStringList{first, second}));
        EXPECT_EQ(protocol(), QStringList{QStringLiteral("Evaluation terminée avec succès!")});
        EXPECT_EQ(reportLines(first).contains(special), c.special);
        EXPECT_EQ(reportLines(second).contains(special), c.special);
    }
}

} // namespace
