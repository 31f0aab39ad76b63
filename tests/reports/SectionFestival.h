#pragma once

#include "EvaluateFixture.h"

// The festival with what the section and statistics reports need besides: strength classes for
// the first programme, a hors-concours section with a long name, a section without a registration
// row, a section whose average is 0, more limits for the second programme (one band shared by two
// age categories), a weapon nobody uses, a category without limits, women, and three profiles: the
// section ranking by section categories, by strength classes, and a statistics profile.
inline const char* kSectionFestival = R"sql(
INSERT INTO skprofil (skprofilID, description, basis) VALUES (9, 'Classes 2024', 100);
INSERT INTO skdef (skprofilID, sk, von, bis, abstufung, minimal) VALUES
    (9, 2, 0, 2, 1, 1), (9, 1, 3, 99999, 1, 2);
UPDATE programme SET SKID = 9 WHERE progID = 1;
INSERT INTO sektion (sektionID, description, verein, ligaID, ligaSekID, ak) VALUES
    (3, 'Société des Carabiniers de la Haute-Broye', '01VD0003', 1, 1, -1),
    (4, 'Tireurs sans inscription', '01VD0004', 2, 2, 0),
    (5, 'Les Débutants', '01VD0005', 3, 2, 0);
INSERT INTO meldungen (sektionID, uebungID, anzahl) VALUES (3, 1, 5), (5, 1, NULL), (2, 2, 8);
INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES
    (2, 1, 5, 44, 42, 47), (2, 1, 2, 40, 38, 45);
INSERT INTO gewehr (gewehrID, description, kategorieID, munID, faktor) VALUES (7, 'Carabine 31', 4, 2, 100);
INSERT INTO schuetzen (UserID, namen, vorname, geb, Ort, typ, gewehrID, sektionID, alterskatid, b, ssv, mann, frau) VALUES
    (5, 'Dufour', 'Denis', '1970-02-02 00:00:00', 'Moudon', 'Typ A', 1, 3, 3, 0, 0, -1, 0),
    (6, 'Estoppey', 'Eric', '1969-03-03 00:00:00', 'Lucens', 'Typ A', 2, 4, 3, 0, 0, -1, 0),
    (7, 'Favre', 'Fanny', '2006-04-04 00:00:00', 'Oron', 'Typ B', 3, 5, 2, 0, 0, 0, -1),
    (8, 'Gander', 'Gil', '2010-05-05 00:00:00', 'Féchy', 'Typ A', 5, 1, 1, 0, 0, -1, 0);
UPDATE schuetzen SET frau = -1 WHERE UserID IN (2, 4);
INSERT INTO auswertung (auswID, description, report, schuetzen, streich, pro, stellen, divisor, kat, styp, splatzausw,
                        alterID, alteridUnd, abbrechen, detail, nullwert, statistik) VALUES
    (3, 'Sections 2024', 3, '(Tous les tireurs)', 0, 0, 0, 0, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 100, -1, 0, 0),
    (4, 'Sections classes 2024', 3, '(Tous les tireurs)', 0, 0, 0, 0, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 100, -1, 0, 0),
    (5, 'Statistique 2024', 1, '(Tous les tireurs)', 0, 0, 0, 0, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 100, 0, 0, -1);
INSERT INTO subauswertung (subID, auswID, uebungID, namesumme, auswkranz, gewehr, auswsektion, sk) VALUES
    (4, 3, 1, 'Default', -1, 0, -1, 0), (5, 3, 2, 'Default', -1, 0, 0, 0),
    (6, 4, 1, 'Default', -1, 0, -1, -1), (7, 4, 2, 'Default', -1, 0, 0, 0),
    (8, 5, 1, 'Default', -1, 0, 0, 0), (9, 5, 2, 'Default', -1, 0, 0, 0);
)sql";

inline const std::vector<Sheet> kSectionSheets = {
    {5, 1, 1, 1, {10, 10, 10, 9, 9}, true, true},
    {5, 2, 2, 1, {8, 8, 9, 9, 9}, true, true},
    {6, 1, 1, 2, {9, 9, 9, 9, 9}, true, false},
    {7, 1, 1, 3, {7, 7, 7, 8, 8}, false, false},
    {8, 1, 1, 5, {6, 7, 8, 9, 10}, false, false},
};

class SectionFestivalTest : public EvaluateTest {
protected:
    void SetUp() override
    {
        EvaluateTest::SetUp();
        exec(QString::fromUtf8(kSectionFestival));
        for (const Sheet& s : kSectionSheets) {
            int pos = 0;
            for (int shot : s.shots)
                gConnection->execute(
                    QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, tiefschuss,"
                                   " kranz, karte) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {s.user, s.uebung, s.sub, s.gewehr, ++pos, shot, 7, s.kranz ? -1 : 0, s.karte ? -1 : 0});
        }
        LadenListen();
    }
};
