#pragma once

#include "EvaluateFixture.h"

// The festival with what the passage lists need besides: a programme of four passages of two
// kinds ("P1 Probe", "P2 Serie", "P3 Serie", "P4 Probe") shot as a third exercise, a group of its
// field ("Les <Aigles>"), a shooter without points in one passage, a value before translation on
// the first result row of one shooter only, and two profiles: the passage list of the third
// exercise (detailed) and the programme-column list over all three exercises in two summary
// groups ("Section" and "Art & <Cible>") with averages and one dropped result.
inline const char* kRankingFestival = R"sql(
INSERT INTO programme (progID, description, auszeich) VALUES (3, 'Programme à passes', 0);
INSERT INTO subprogramme (subID, progID, description, res, detail, wertungID, schuesse, auswerten_alle) VALUES
    (3, 3, 'P1 Probe', 0, -1, 1, 2, -1), (4, 3, 'P2 Serie', 0, -1, 1, 3, -1),
    (5, 3, 'P3 Serie', 0, -1, 1, 3, -1), (6, 3, 'P4 Probe', 0, -1, 1, 2, -1);
INSERT INTO uebungen (uebungID, progID, description, Datum, aktiv) VALUES
    (3, 3, 'Passes & <Cie>', '2024-05-14 00:00:00', -1);
INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES
    (3, 1, 3, 80, 75, 85), (3, 4, 2, 76, 72, 85), (3, 4, 4, 70, 66, 85);
INSERT INTO feld (feldID, uebungid, Feldname) VALUES (1, 3, 'Champ A');
INSERT INTO gruppen (gruppenid, feldid, gruppenname) VALUES (1, 1, 'Les <Aigles>');
INSERT INTO gruppendefinition (gruppenid, userid) VALUES (1, 1), (1, 4);
INSERT INTO auswertung (auswID, description, report, schuetzen, streich, pro, stellen, divisor, kat, styp, splatzausw,
                        alterID, alteridUnd, abbrechen, detail, nullwert, showsum) VALUES
    (6, 'Passes 2024', 7, '(Tous les tireurs)', 0, 0, 1, 0, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 100, -1, 0, 0),
    (7, 'Programmes 2024', 8, '(Tous les tireurs)', 1, 0, 0, 0, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 100, 0, 0, -1);
INSERT INTO subauswertung (subID, auswID, uebungID, namesumme, auswkranz, gewehr, auswsektion) VALUES
    (10, 6, 3, 'Default', -1, 0, 0),
    (11, 7, 1, 'Section', -1, 0, 0), (12, 7, 2, 'Art & <Cible>', -1, 0, 0), (13, 7, 3, 'Art & <Cible>', -1, 0, 0);
)sql";

inline const std::vector<Sheet> kRankingSheets = {
    {1, 3, 3, 1, {9, 8}, true, false},
    {1, 3, 4, 1, {10, 9, 9}, true, false},
    {1, 3, 5, 1, {9, 9, 8}, true, false},
    {1, 3, 6, 1, {10, 10}, true, false},
    {2, 3, 3, 3, {7, 8}, true, true},
    {2, 3, 4, 3, {9, 9, 9}, true, true},
    {2, 3, 5, 3, {10, 10, 9}, true, true},
    {2, 3, 6, 3, {9, 9}, true, true},
    {3, 3, 3, 4, {8, 8}, false, true},
    {3, 3, 4, 4, {8, 8, 8}, false, true},
    {3, 3, 6, 4, {9, 8}, false, true},
    {4, 3, 3, 2, {10, 9}, true, true, 70},
    {4, 3, 4, 2, {9, 9, 10}, true, true},
    {4, 3, 5, 2, {9, 8, 8}, true, true},
    {4, 3, 6, 2, {8, 8}, true, true},
};

class RankingFestivalTest : public EvaluateTest {
protected:
    void SetUp() override
    {
        EvaluateTest::SetUp();
        exec(QString::fromUtf8(kRankingFestival));
        for (const Sheet& s : kRankingSheets)
            sheet(s);
        LadenListen();
    }

    // Writes the report of a profile with the program folder fixed and compares it with its golden
    // file byte for byte (VANTREL_UPDATE_GOLDEN rewrites the golden file).
    void expectGolden(const QString& key, const QString& file, const QString& golden)
    {
        qputenv("VANTREL_PROGRAM_DIR", "/opt/vantrel");
        const bool done = evaluate(key);
        qunsetenv("VANTREL_PROGRAM_DIR");
        ASSERT_TRUE(done) << ui.messageTexts().join(u'|').toStdString() << protocol().join(u'|').toStdString();
        ASSERT_EQ(files(reportsDir()), QStringList{file});
        testenv::expectGoldenFile(QDir(reportsDir()).filePath(file), QStringLiteral("reports/golden/") + golden);
    }

    // The lines of the report from the first line that contains `start`, up to the next line equal
    // to `end`.
    QStringList block(const QString& file, const QString& start, const QString& end)
    {
        QStringList out;
        bool in = false;
        for (const QString& l : reportLines(file)) {
            if (!in && l.contains(start))
                in = true;
            if (in) {
                out << l;
                if (l == end)
                    break;
            }
        }
        return out;
    }
};
