-- Rows every Vantrel database needs, whatever its kind. Yes/no values are -1 and 0.

-- The identity row; the template builder sets dbTemplate per template. Stand sheets print their
-- barcode from the start (printbarcode), so that multiple entry can read them back. A new file's
-- sheets are counted by the program's reading of a description (distanzLesung, fieldshooting::kReading).
INSERT INTO version (Version, dbTemplate, kennwort, printbarcode, kanton, bemerkung, distanzLesung)
VALUES ('1.009', '', NULL, -1, NULL, NULL, 2);

-- Default award wishes of the stand-sheet entry.
INSERT INTO settingstandblatt (kok, ka, kk) VALUES (0, 0, 0);

-- Section categories. Row 1 serves as a one-row source; row 5 stands for "no category" (the
-- section imports set 5 where a file names none).
INSERT INTO liga (ligaID, description) VALUES
    (1, '1ère catégorie'),
    (2, '2ème catégorie'),
    (3, '3ème catégorie'),
    (4, '4ème catégorie'),
    (5, '5ère catégorie non définie');

-- Stand-sheet print settings, read by position in kartentyp order.
INSERT INTO print (kartentyp, distanz, verein) VALUES
    (1000, 'Für Standblattdruck', 'Anlass'),
    (1001, 'Für Standblattdruck', '1'),
    (1002, 'Für Standblattdruck', '1'),
    (1003, 'Für Standblattdruck', '1'),
    (1004, 'Für Standblattdruck', '1'),
    (1005, 'Für Standblattdruck', '1'),
    (1006, 'Für Standblattdruck', '1'),
    (1007, 'Für Standblattdruck', '0'),
    (1008, 'Für Standblattdruck', '0'),
    (1009, 'Für Standblattdruck', '0'),
    (1010, 'Für Standblattdruck', '0');

-- Age categories. The sort values put a tie in the order AD, J, SV, V, E; the youth categories
-- sort ascending, the others descending.
INSERT INTO altersstufen (alterID, description, kurz, von, bis, sortiertyp, sortierwert, sortabsolut, pflicht, offen) VALUES
    (1, 'Adolescents', 'AD', 10, 16, 0, 500000000, 500000000, -1, 0),
    (2, 'Juniors', 'J', 17, 20, 0, 400000000, 400000000, -1, 0),
    (3, 'Elite', 'E', 21, 59, 1, 100000000, 101000000, -1, 0),
    (4, 'Vétérans', 'V', 60, 69, 1, 200000000, 201000000, -1, 0),
    (5, 'Seniors-vétérans', 'SV', 70, 120, 1, 300000000, 301000000, -1, 0);

-- Weapon categories, then the course shooter types.
INSERT INTO kategorie (KategorieID, kategorie, schtyp) VALUES
    (1, 'A', 0), (2, 'B', 0), (3, 'C', 0), (4, 'D', 0), (5, 'E', 0), (6, 'F', 0),
    (7, 'Cours 0', -1), (8, 'Cours 1', -1), (9, 'Cours 2', -1), (10, 'Cours 3', -1), (11, 'Cours 4', -1);

-- Compulsory-results profiles. Profile 1 is the default profile every programme may fall back on.
INSERT INTO profilPflicht (pflichtid, description, art) VALUES
    (1, 'Concours des sociétés Règl. 2003', 1),
    (2, 'Concours des sociétés Règl. 2007', 2),
    (3, 'Concours des sociétés Règl. 2008', 3);

-- 2003: a range rule up to 10 participants and a gradation above it, for sport (flag -1) and
-- ordnance weapons (flag 0). 2007 and 2008: one gradation rule per kind of weapon.
INSERT INTO settingPflicht (pflichtid, bereich, start, ende, anzahl, startschritt, schritt, zusatz, flag) VALUES
    (1, -1, 1, 10, 6, NULL, NULL, NULL, -1),
    (1, 0, NULL, NULL, NULL, 11, 2, 1, -1),
    (1, -1, 1, 10, 6, NULL, NULL, NULL, 0),
    (1, 0, NULL, NULL, NULL, 11, 2, 1, 0),
    (2, 0, NULL, NULL, NULL, 1, 2, 1, -1),
    (2, 0, NULL, NULL, NULL, 1, 2, 1, 0),
    (3, 0, NULL, NULL, NULL, 1, 2, 1, -1),
    (3, 0, NULL, NULL, NULL, 1, 2, 1, 0);

-- Strength classes of the field shoot by the sections' participant average; the ranges run
-- from 0 to 99999 without gap. Class 4 takes its minimum from the participants table below.
INSERT INTO spezprofil (spezprofilID, description) VALUES (1, 'Tir en campagne Règl. 2005 classe 4');
INSERT INTO spezdef (spezprofilID, teilnehmer, minimal) VALUES
    (1, 1, 1), (1, 2, 2), (1, 3, 3), (1, 4, 3), (1, 5, 4), (1, 6, 4), (1, 7, 4), (1, 8, 5), (1, 9, 5);

INSERT INTO skprofil (skprofilID, description, basis) VALUES (1, 'Tir en campagne Règl. 2005', 60);
INSERT INTO skdef (skprofilID, sk, von, bis, abstufung, minimal, spez, spezID) VALUES
    (1, 4, 0, 9, 4, 5, -1, 1),
    (1, 3, 10, 24, 4, 6, 0, NULL),
    (1, 2, 25, 49, 4, 8, 0, NULL),
    (1, 1, 50, 99999, 4, 12, 0, NULL);

-- Short forms of society names for the federation CSV import.
INSERT INTO sektionkonv (Description, kurz) VALUES
    ('Société de tir', 'ST'),
    ('Société de tir militaire', 'STM'),
    ('Société de tir sportif', 'STS'),
    ('Tireurs de campagne', 'TC'),
    ('Club de tir au pistolet', 'CTP'),
    ('Schützengesellschaft', 'SG'),
    ('Feldschützengesellschaft', 'FSG'),
    ('Militärschützenverein', 'MSV'),
    ('Sportschützen', 'SpS'),
    ('Pistolenclub', 'PC');
