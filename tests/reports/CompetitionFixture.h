#pragma once

#include "EvaluateFixture.h"

#include "evaluation/RunHost.h"
#include "reports/ReportFormat.h"
#include "reports/ReportFrame.h"

#include <functional>

// A competition on the festival, with its work tables filled as a competition evaluation leaves
// them: a multi-column evaluation (exercise 2 with two factors, a struck italic result, a shooter
// without exercise 2, a ranked shooter without results), a group evaluation of exercise 1 (a group
// of two sections), and two section evaluations (by section categories and by strength classes)
// with a hors-concours section, a section without registration row or category and an average of
// 0. Exercise 1 is in the multi-column and in the group evaluation.
inline const char* kCompetition = R"sql(
INSERT INTO wettkampf (wettkampfID, description, AuszeichnungMehrfach) VALUES (1, 'Fête de tir 2024', 3);
INSERT INTO sektion (sektionID, description, verein, ligaID, ligaSekID, ak) VALUES
    (6, 'Amis du tir', '01VD0006', 1, 1, -1), (7, 'Nouveaux tireurs', '01VD0007', 9, NULL, 0);
INSERT INTO meldungen (sektionID, uebungID, anzahl) VALUES (6, 1, 10), (2, 2, 6);
INSERT INTO schuetzen (UserID, namen, vorname, geb, Ort, typ, gewehrID, sektionID, alterskatid, b, ssv, mann) VALUES
    (9, 'Zbinden-Oberholzer', 'Maximilian', '1990-06-06 00:00:00', 'Lucens', 'Typ A', 1, 2, 3, 0, 0, -1);
INSERT INTO auswertung (auswID, description, report, schuetzen, streich, pro, stellen, divisor, kat, styp, splatzausw,
                        alterID, alteridUnd, abbrechen, detail, nullwert) VALUES
    (10, 'Concours multiple 2024', 1, '(Tous les tireurs)', 0, 0, 1, 0, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 100, 0, 0),
    (11, 'Concours de groupes 2024', 0, '(Tous les tireurs)', 0, 0, 0, 0, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 100, -1, 0),
    (12, 'Concours de sections 2024', 3, '(Tous les tireurs)', 0, 0, 0, 0, 0, '(Pas défini)',
     '(Toutes les places de tir)', 0, 0, 100, -1, 0),
    (13, 'Sections par classes 2024', 3, '(Tous les tireurs)', 0, 0, 0, 0, 0, '(Pas défini)',
     '(Toutes les places de tir)', 0, 0, 100, -1, 0);
INSERT INTO subauswertung (subID, auswID, uebungID, namesumme, auswkranz, gewehr, auswsektion, sk, setkranz) VALUES
    (21, 10, 2, 'Default', -1, 0, 0, 0, 0), (20, 10, 1, 'Default', -1, 0, -1, 0, -1),
    (22, 11, 1, 'Default', -1, 0, -1, 0, 0),
    (23, 12, 1, 'Default', -1, 0, -1, 0, 0), (24, 12, 2, 'Default', -1, 0, 0, 0, 0),
    (25, 13, 1, 'Default', -1, 0, -1, -1, 0);
INSERT INTO skprofil (skprofilID, description, basis) VALUES (9, 'Classes 2024', 100);
UPDATE programme SET SKID = 9 WHERE progID = 1;
INSERT INTO bargaben (bargabenID, description) VALUES (1, 'Prix 2024');
INSERT INTO subwettkampf (subwettID, wettkampfid, auswID, bargabenid, reihe, plotten, rangliste) VALUES
    (1, 1, 10, 1, 1, -1, 10), (2, 1, 11, 1, 2, -1, 10), (3, 1, 12, 1, 3, -1, 10), (4, 1, 13, 1, 4, -1, 10);

INSERT INTO resultat_bschiessen (zufall, uebungID, userID, gewehrID, resultat, resultatber, faktorP, streich, sektionadd,
                                 kranz, karte, akarte, faktorkranz, subWettID, auszahlung) VALUES
    (1200, 1, 1, 1, 45, 45, 1, 0, -1, -1, -1, 0, 1, 1, 0),
    (1200, 2, 1, 1, 45, 40.5, 0.9, -1, -1, -1, 0, 0, 0.9, 1, 0),
    (1200, 1, 2, 3, 46, 46, 1, 0, 0, 0, 0, -1, 1.05, 1, 4.5),
    (1200, 1, 3, 4, 41, 41, 1, -1, 0, 0, -1, 0, 1, 1, 0),
    (1200, 2, 3, 4, 41, 51.25, 1.25, 0, -1, 0, 0, 0, 1, 1, 0),
    (1200, 1, 4, 2, 47, 47, 1, 0, 0, -1, -1, -1, 1, 1, 12.5),
    (1200, 2, 4, 2, 48, 43.2, 0.9, 0, 0, -1, 0, 0, 1, 1, 0),
    (1200, 1, 1, 1, 45, 45, 1, 0, 0, -1, -1, 0, 1, 2, 0),
    (1200, 1, 2, 3, 45, 45, 1, 0, 0, -1, 0, 0, 1, 2, 0),
    (1200, 1, 3, 4, 41, 41, 1, 0, 0, 0, -1, 0, 1, 2, 0),
    (1200, 1, 4, 2, 47, 47, 1, 0, 0, -1, -1, 0, 1, 2, 8);
INSERT INTO rangierung_bschiessen (zufall, UserID, resultat, rang, subWettID, auszahlung) VALUES
    (1200, 3, 92.3, 1, 1, NULL), (1200, 4, 90.2, 2, 1, 12.5), (1200, 2, 46, 3, 1, 0), (1200, 1, 45, 4, 1, 5),
    (1200, 9, 0, 5, 1, 0),
    (1200, 4, 47, 1, 2, 8), (1200, 1, 45, 2, 2, 0), (1200, 2, 45, 3, 2, 0), (1200, 3, 41, 4, 2, 0);

INSERT INTO feld (feldID, uebungid, Feldname) VALUES (1, 1, 'Feld A');
INSERT INTO gruppen (gruppenid, feldid, gruppenname, resultatgrp) VALUES (1, 1, 'Les Aigles', 131), (2, 1, 'Le Lac', 47);
INSERT INTO gruppendefinition (gruppenid, userid) VALUES (1, 1), (1, 2), (1, 3), (2, 4);
INSERT INTO gruppen_bschiessen (gruppenid, resultat, rang, subWettID, auszahlung) VALUES
    (2, 47, 2, 2, NULL), (1, 131, 1, 2, 30);
UPDATE punkte SET tiefschuss = 9 WHERE userID = 2 AND uebungID = 1;

INSERT INTO sektionsrangliste_bschiessen (sektionID, uebungid, sektion, rang, anzschuetzen, anzPflicht, sumPflicht,
    anzmin, sumNoPflicht, proNoPflicht, ak, sk, sorta, sortb, sortc, sortd, subWettID, auszahlung) VALUES
    (2, 1, 0, 4, 2, 0, 0, 2, 0, 20, 0, 2, 0, 0, 0, 0, 3, 0),
    (1, 1, 45.5, 1, 2, 2, 91, 2, 0, 20, 0, 1, 47, 46, 0, 0, 3, 25),
    (7, 1, 41, 2, 1, 1, 41, 1, 0, 20, 0, 1, 41, 0, 0, 0, 3, 10.5),
    (6, 1, 44, 0, 3, 2, 88, 2, 0, 20, -1, 1, 44, 0, 0, 0, 3, 0),
    (1, 2, 40.5, 3, 1, 1, 40.5, 1, 0, 20, 0, 1, 40.5, 0, 0, 0, 3, 6),
    (2, 1, 0, 2, 2, 0, 0, 2, 0, 20, 0, 2, 0, 0, 0, 0, 4, 0),
    (1, 1, 45.5, 1, 2, 2, 91, 2, 0, 20, 0, 1, 47, 46, 0, 0, 4, 15),
    (6, 1, 0, 0, 3, 0, 0, 2, 0, 20, -1, 2, 0, 0, 0, 0, 4, 0);
)sql";

// The protocol lines of a writer.
class RecordedProtocol : public evaluation::Protocol {
public:
    void clearProtocol() override { lines.clear(); }
    void addProtocolLine(const QString& line) override { lines << line; }
    QStringList lines;
};

class CompetitionTest : public EvaluateTest {
protected:
    void SetUp() override
    {
        EvaluateTest::SetUp();
        exec(QString::fromUtf8(kCompetition));
    }

    // A page of the competition report around the writer's rows: the head, the page table, the
    // rows, the end.
    QString page(const QString& name, const std::function<void(reports::ReportFile&)>& rows)
    {
        reports::ReportFile file = reports::OpenReportFile(name);
        reports::WriteReportHead(file);
        file.line(QStringLiteral("<table width=\"680\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"));
        rows(file);
        file.lines({QStringLiteral("</table>"), QStringLiteral("</body>"), QStringLiteral("</html>")});
        file.save();
        return file.path();
    }
    // The rows a writer adds to an empty page.
    QStringList rowsOf(const std::function<void(reports::ReportFile&)>& rows)
    {
        reports::ReportFile file(QStringLiteral("unused"));
        rows(file);
        return file.content();
    }

    // The file, byte for byte, against its golden file (VANTREL_UPDATE_GOLDEN writes it).
    void expectGolden(const QString& path, const QString& goldenName)
    {
        testenv::expectGoldenFile(path, QStringLiteral("reports/golden/") + goldenName);
    }

    evaluation::AuswertungContext ctx;
};
