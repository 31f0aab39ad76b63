// The federation report (report type 5) with its dialog frmSSV: byte for byte on the festival with
// a merged exercise, Cancel, the canton and remark rules, and the best shooters.
#include "RankingFestival.h"

#include "mainwindow/MainState.h"
#include "reports/WriteRapportFST.h"
#include "reports/frmSSV.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// A junior exercise of the section programme merged into the first exercise: its two shooters'
// results are translated (43 -> 48, 45 -> 46), so the better translated one shows the lower
// result before translation.
const char* kMerged = R"sql(
INSERT INTO uebungen (uebungID, progID, description, Datum, aktiv) VALUES
    (4, 1, 'Juniors <JJ>', '2024-05-15 00:00:00', -1);
INSERT INTO faktorprofil (faktorID, description) VALUES (1, 'Juniors');
INSERT INTO SubFaktor (faktorID, alt, neu) VALUES (1, 43, 48), (1, 45, 46);
INSERT INTO schuetzen (UserID, namen, vorname, geb, Ort, typ, gewehrID, sektionID, alterskatid, b, ssv, mann) VALUES
    (9, 'Jaquier', 'Luc', '2007-06-06 00:00:00', 'Morges', 'Typ B', 3, 1, 2, 0, 0, -1),
    (10, 'Kohler', 'Marie', '1990-07-07 00:00:00', NULL, 'Typ A', 1, 2, 3, 0, 0, 0);
INSERT INTO auswertung (auswID, description, report, schuetzen, streich, pro, stellen, divisor, kat, styp, splatzausw,
                        alterID, alteridUnd, abbrechen, detail, nullwert) VALUES
    (8, 'Rapport FST 2024', 5, '(Tous les tireurs)', 0, 0, 0, 0, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 100, 0, 0);
INSERT INTO subauswertung (subID, auswID, uebungID, mUebungID, faktorID, namesumme, auswkranz, gewehr, auswsektion) VALUES
    (14, 8, 1, 4, 1, 'Default', -1, 0, -1);
)sql";

const QString kFederationFile = QStringLiteral("RapportFST2024.html");

class FederationReport : public RankingFestivalTest {
protected:
    void SetUp() override
    {
        RankingFestivalTest::SetUp();
        exec(QString::fromUtf8(kMerged));
        int pos = 0;
        for (int shot : {8, 8, 9, 9, 9})
            punkte(9, 3, ++pos, shot);
        pos = 0;
        for (int shot : {9, 9, 9, 9, 9})
            punkte(10, 1, ++pos, shot);
        LadenListen();
    }
    void punkte(int user, int gewehr, int pos, int shot)
    {
        gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte)"
                                            " VALUES (?, 4, 1, ?, ?, ?)"),
                             {user, gewehr, pos, shot});
    }
    // The dialog's answer: the texts typed, then Suivant (or Cancel).
    void answer(const QString& kanton, const QString& remark, bool weiter = true)
    {
        ui.onModal([=, this](QDialog& d) {
            auto& f = static_cast<frmSSV&>(d);
            shownKanton = f.txtKanton->text();
            shownRemark = f.txtBemerkung->toPlainText();
            f.txtKanton->setText(kanton);
            f.txtBemerkung->setPlainText(remark);
            if (weiter)
                f.cmdWeiter_Click();
            else
                f.cmdBreak_Click();
            return f.result();
        });
    }
    QString shownKanton, shownRemark;
};

TEST_F(FederationReport, MatchesItsGoldenFile)
{
    gSchiessjahr = 2024;
    answer(QStringLiteral("Vaud & <Genève>"), QStringLiteral("Première ligne <b>gras</b>\nDeuxième ligne"));
    expectGolden(QStringLiteral("Ausw8"), kFederationFile, kFederationFile);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM version WHERE kanton = 'Vaud & <Genève>'"
                                   " AND bemerkung = 'Première ligne <b>gras</b>' || char(13, 10) || 'Deuxième ligne'")),
              1);
}

// This station found 2024 when it opened the file; another station has moved the exercises to 2025
// since. The report names the file's year when it is made, with the figures: the golden page with
// 2025 in its title and its participation line, and nothing else changed.
TEST_F(FederationReport, NamesTheFilesYearWhenItIsMadeNotTheOneFoundAtOpening)
{
    gSchiessjahr = 2024;
    db::Connection(gDBPath).execute(QStringLiteral("UPDATE uebungen SET Datum = '2025' || substr(Datum, 5)"));
    QFile golden(testenv::sourcePath(QStringLiteral("reports/golden/") + kFederationFile));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QByteArray expected = golden.readAll();
    ASSERT_EQ(expected.count("2024"), 2);
    expected.replace("2024", "2025");
    answer(QStringLiteral("Vaud & <Genève>"), QStringLiteral("Première ligne <b>gras</b>\nDeuxième ligne"));
    qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
    const bool done = evaluate(QStringLiteral("Ausw8"));
    qunsetenv("VANTREL_PROGRAM_DIR");
    ASSERT_TRUE(done) << ui.messageTexts().join(u'|').toStdString();
    QFile written(QDir(reportsDir()).filePath(kFederationFile));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), expected);
    EXPECT_EQ(gSchiessjahr, 2024);
}

TEST_F(FederationReport, CancelEvaluatesAndArchivesNothing)
{
    // An earlier report lies in Reports and another in Archiv.
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw2")));
    const QStringList reportsBefore = files(reportsDir());
    const QStringList archivBefore = files(archivDir());
    exec(QStringLiteral("DELETE FROM rangierung"));
    ui.clear();
    answer(QStringLiteral("VD"), QStringLiteral("rien"), false);
    EXPECT_FALSE(evaluate(QStringLiteral("Ausw8")));
    EXPECT_EQ(files(reportsDir()), reportsBefore);
    EXPECT_EQ(files(archivDir()), archivBefore);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM rangierung")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM version WHERE kanton IS NOT NULL")), 0);
    EXPECT_FALSE(ssvOK);
}

TEST_F(FederationReport, TheCantonMustNotBeEmptyAndTheValuesAreOfferedAgain)
{
    ui.onModal([this](QDialog& d) {
        auto& f = static_cast<frmSSV&>(d);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Rapport FST"));
        f.txtKanton->clear();
        f.txtBemerkung->setPlainText(QStringLiteral("a\nb"));
        ui.answer(ui::Answer::OK);
        f.cmdWeiter_Click();
        // Refused: the dialog stays open with its remark, nothing is stored or confirmed.
        EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Le canton ne peut pas être vide!")});
        EXPECT_EQ(f.result(), int(QDialog::Rejected));
        EXPECT_FALSE(ssvOK);
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM version WHERE kanton IS NOT NULL")), 0);
        EXPECT_EQ(f.txtBemerkung->toPlainText(), QStringLiteral("a\nb"));
        // Blanks are a canton.
        f.txtKanton->setText(QStringLiteral("  "));
        f.cmdWeiter_Click();
        return f.result();
    });
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw8")));
    EXPECT_TRUE(ssvOK);
    EXPECT_EQ(ssvKanton, QStringLiteral("  "));
    EXPECT_EQ(ssvBemerkung, QStringLiteral("a<BR>\nb"));

    // The next report offers what was stored, line breaks and all.
    ui.clear();
    answer(QStringLiteral("GE"), QString());
    ASSERT_TRUE(evaluate(QStringLiteral("Ausw8")));
    EXPECT_EQ(shownKanton, QStringLiteral("  "));
    EXPECT_EQ(shownRemark, QStringLiteral("a\nb"));
    EXPECT_EQ(ssvBemerkung, QString());
}

TEST_F(FederationReport, AFailingSaveIsToldAndTheDialogStays)
{
    exec(QStringLiteral("DELETE FROM version"));
    ui.onModal([this](QDialog& d) {
        auto& f = static_cast<frmSSV&>(d);
        f.txtKanton->setText(QStringLiteral("VD"));
        ui.answer(ui::Answer::OK);
        f.cmdWeiter_Click();
        EXPECT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(f.result(), int(QDialog::Rejected));
        EXPECT_FALSE(ssvOK);
        f.cmdBreak_Click();
        return f.result();
    });
    EXPECT_FALSE(evaluate(QStringLiteral("Ausw8")));
    EXPECT_TRUE(ui.messageTexts().value(0).startsWith(QStringLiteral("Le canton et la remarque n'ont pas pu")));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM rangierung")), 0);
}

TEST(FederationRemark, LineBreaksAreStoredAsCrLfAndShownAsBreaks)
{
    const struct {
        const char* typed;
        const char* stored;
        const char* shown;
        const char* report;
    } cases[] = {
        {"a\nb", "a\r\nb", "a\nb", "a<BR>\nb"},
        {"a\r\nb\rc", "a\r\nb\r\nc", "a\nb\nc", "a<BR>\nb<BR>\nc"},
        {"<b>x</b> & y", "<b>x</b> & y", "<b>x</b> & y", "&lt;b&gt;x&lt;/b&gt; &amp; y"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString stored = reports::storedRemark(QString::fromUtf8(c.typed));
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        EXPECT_EQ(reports::shownRemark(stored), QString::fromUtf8(c.shown));
        EXPECT_EQ(reports::reportRemark(stored), QString::fromUtf8(c.report));
    }
}

// The best shooters of the exercise are those with the best result, however many decimals it has,
// in rank order; the best section goes by average and then by the further keys.
TEST_F(FederationReport, TheBestAreThoseEqualToTheBestInRankOrder)
{
    exec(QStringLiteral(
        "INSERT INTO rangierung (UserID, rang, resultat, zufall) VALUES (1, 3, 95.6, 1200), (2, 1, 95.6, 1200),"
        " (3, 2, 95.4, 1200), (4, 4, 90, 1200);"
        "INSERT INTO resultat_auswertung (zufall, uebungID, userID, gewehrID, resultat, resultatber) VALUES"
        " (1200, 1, 1, 1, 95.6, 95.6), (1200, 1, 2, 3, 95.6, 95.6), (1200, 1, 3, 4, 95.4, 95.4), (1200, 1, 4, 2, 90, 90);"
        "INSERT INTO sektionsrangliste (sektionID, uebungid, sektion, sk, sorta, sortb) VALUES"
        " (1, 1, 44.5, NULL, 3, 1), (2, 1, 44.5, NULL, 3, 2);"
        "UPDATE subauswertung SET mUebungID = NULL, sk = -1 WHERE subID = 14"));
    currentAuswID = 8;
    evaluation::AuswertungContext ctx;
    ctx.auswDescription = QStringLiteral("Rapport FST 2024");
    ASSERT_TRUE(reports::WriteRapportFST(*gConnection, ctx));
    const QStringList lines = reportLines(kFederationFile);
    QStringList best;
    for (qsizetype i = 0; i + 2 < lines.size(); ++i)
        if (lines[i].startsWith(QLatin1String("<td width=\"80\"><div align=\"center\">9")))
            best << lines[i + 1];
    EXPECT_EQ(best, (QStringList{QStringLiteral("<td width=\"220\">Aebi Anna</td>"),
                                 QStringLiteral("<td width=\"220\">Müller &amp; &lt;Fils&gt; Jean</td>")}));
    // Sections without a strength class form one group with an empty label; the second key decides.
    const qsizetype at = lines.indexOf(QStringLiteral("<td width=\"100\"><div align=\"center\">Classes de force</div></td>"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines.mid(at + 7, 4),
              (QStringList{QStringLiteral("<tr class=\"Normal10\" bgcolor=\"#FFFFFF\">"),
                           QStringLiteral("<td width=\"100\"><div align=\"center\"></div></td>"),
                           QStringLiteral("<td width=\"100\"><div align=\"center\">44.500</div></td>"),
                           QStringLiteral("<td width=\"400\">Tireurs du Lac</td>")}));
}

} // namespace
