-- Pistol databases (25 and 50 m): ammunition, the usual weapons and the award-card texts.

INSERT INTO munition (munID, description, kaliber, preis) VALUES
    (1, 'Pist 9 mm', '9', 0.4),
    (2, 'Pist 7,65 mm', '7.65', 0.45),
    (3, '.22 long rifle', '5.6', 0.1),
    (4, '.32 S&W long', '7.65', 0.3);

-- Categories: A sport pistols, B centre-fire pistols, C ordnance pistols.
INSERT INTO gewehr (gewehrID, description, kategorieID, munID, faktor) VALUES
    (1, 'Pistolet de sport 5,6 mm', 1, 3, 100),
    (2, 'Pistolet libre', 1, 3, 100),
    (3, 'Pistolet à percussion centrale', 2, 4, 100),
    (4, 'Pistolet 75', 3, 1, 100),
    (5, 'Pistolet 49', 3, 1, 100),
    (6, 'Pistolet 49 7,65 mm', 3, 2, 100);

-- One row per award-card type; the card dialogs keep the same two texts in all of them.
INSERT INTO print (kartentyp, distanz, verein) VALUES
    (1, '25/50 m', ''), (2, '25/50 m', ''), (3, '25/50 m', ''), (4, '25/50 m', ''), (5, '25/50 m', ''),
    (6, '25/50 m', ''), (7, '25/50 m', ''), (8, '25/50 m', ''), (9, '25/50 m', ''), (10, '25/50 m', '');
