-- Completes the example programme of an FS, OP or B template. The example file before it has
-- entered the value profile, the programme with its passages, the exercise and, in the temporary
-- table kranzbasis, the distinction and card limits of the Elite category per weapon category
-- with the points taken off for the young and the old (abzug).

-- The weapon categories of the programme; sport weapons (A) count as such for the compulsory
-- results.
INSERT INTO durch (progID, kategorieID, zwingend)
SELECT p.progID, k.KategorieID, CASE WHEN k.kategorie = 'A' THEN -1 ELSE 0 END
FROM programme p CROSS JOIN kategorie k
WHERE k.schtyp = 0
ORDER BY p.progID, k.KategorieID;

-- As a new programme gets them: per section category a minimum (1000 = none for category 5) and
-- the compulsory-results profile of 2008.
INSERT INTO minpflicht (progID, ligaID, anzahl)
SELECT p.progID, l.ligaID, CASE WHEN l.ligaID = 5 THEN 1000 ELSE 1 END
FROM programme p CROSS JOIN liga l
ORDER BY p.progID, l.ligaID;

INSERT INTO linkPflicht (progID, ligaID, pflichtid)
SELECT p.progID, l.ligaID, 3
FROM programme p CROSS JOIN liga l
ORDER BY p.progID, l.ligaID;

-- Limits per weapon and age category. Juniors and veterans get abzug points less, adolescents
-- and senior veterans half as much again; the special card lies above the highest result, so
-- there is none.
INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte)
SELECT p.progID, k.KategorieID, a.alterID,
       b.kranz - CASE a.kurz WHEN 'E' THEN 0 WHEN 'J' THEN b.abzug WHEN 'V' THEN b.abzug
                             ELSE round(b.abzug * 1.5) END,
       b.karte - CASE a.kurz WHEN 'E' THEN 0 WHEN 'J' THEN b.abzug WHEN 'V' THEN b.abzug
                             ELSE round(b.abzug * 1.5) END,
       (SELECT sum(CASE WHEN s.res <> 0 THEN s.total ELSE s.schuesse * w.wertung END) + 1
        FROM subprogramme s LEFT JOIN wertung w ON w.wertungID = s.wertungID
        WHERE s.progID = p.progID)
FROM programme p
CROSS JOIN kategorie k
INNER JOIN temp.kranzbasis b ON b.kategorie = k.kategorie
CROSS JOIN altersstufen a
WHERE k.schtyp = 0
ORDER BY p.progID, k.KategorieID, a.alterID;

DROP TABLE temp.kranzbasis;

-- Every weapon is admitted to every exercise.
INSERT INTO ZugelasseneWaffen (uebungID, gewehrID)
SELECT u.uebungID, g.gewehrID FROM uebungen u CROSS JOIN gewehr g ORDER BY u.uebungID, g.gewehrID;

-- One individual ranking per exercise, with the crown evaluation.
INSERT INTO auswertung (description, report, schuetzen, streich, pro, stellen, divisor, kat, sektionID,
                        alterID, alteridUnd, abbrechen, styp, splatzausw, showsum)
SELECT u.description, 2, '(Tous les tireurs)', 0, 0, 0, 0, 0, NULL,
       0, 0, 99999, '(Pas défini)', '(Toutes les places de tir)', 0
FROM uebungen u ORDER BY u.uebungID;

INSERT INTO subauswertung (auswID, uebungID, feldID, mUebungID, faktorID, namesumme, auswkranz)
SELECT a.auswID, u.uebungID, 0, 0, 0, 'Default', -1
FROM auswertung a INNER JOIN uebungen u ON u.description = a.description
ORDER BY a.auswID;

INSERT INTO rangprofil (auswID, typ1, typ2, typ3, typ4)
SELECT auswID, '(Pas défini)', '(Pas défini)', '(Pas défini)', '(Pas défini)'
FROM auswertung ORDER BY auswID;
