-- Rifle databases (300 m): ammunition, the usual weapons and the award-card texts.

INSERT INTO munition (munID, description, kaliber, preis) VALUES
    (1, 'GP 90', '5.6', 0.35),
    (2, 'GP 11', '7.5', 0.5);

-- Categories: A sport weapons, D assault rifle 57/03 and carbine, E assault rifles 90 and 57/02.
INSERT INTO gewehr (gewehrID, description, kategorieID, munID, faktor) VALUES
    (1, 'Fusil standard', 1, 2, 100),
    (2, 'Fusil libre', 1, 2, 100),
    (3, 'Fass 57/03', 4, 2, 100),
    (4, 'Mousqueton', 4, 2, 100),
    (5, 'Fass 57/02', 5, 2, 100),
    (6, 'Fass 90', 5, 1, 100);

-- One row per award-card type; the card dialogs keep the same two texts in all of them.
INSERT INTO print (kartentyp, distanz, verein) VALUES
    (1, '300 m', ''), (2, '300 m', ''), (3, '300 m', ''), (4, '300 m', ''), (5, '300 m', ''),
    (6, '300 m', ''), (7, '300 m', ''), (8, '300 m', ''), (9, '300 m', ''), (10, '300 m', '');
