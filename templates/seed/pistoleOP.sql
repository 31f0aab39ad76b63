-- Example: the 25 m pistol compulsory programme, 5 sighting shots and 20 shots on the ISSF 25 m
-- target scored 0 to 10 (200 points at most), precision and series. The limits mark a good
-- programme.

-- A ring target has no figures: its figure value is its highest value, so only a sheet of
-- nothing but the highest shot sets the all-figures flag, and that sheet reaches every limit.
INSERT INTO wertung (wertungID, description, scheibe, wertung, figur) VALUES
    (1, 'Cible ISSF 25 m', 'ISSF 25 m', 10, 10);

INSERT INTO programme (progID, description, probe, SKID, nopflicht, auszeich) VALUES
    (1, 'Programme obligatoire 25 m', 5, NULL, 0, 0);

INSERT INTO subprogramme (progID, description, res, detail, wertungID, schuesse, auswerten_alle) VALUES
    (1, 'Précision', 0, -1, 1, 5, -1),
    (1, 'Précision, 2 séries', 0, -1, 1, 5, -1),
    (1, 'Feu de série', 0, -1, 1, 5, -1),
    (1, 'Feu de vitesse', 0, -1, 1, 5, -1);

INSERT INTO uebungen (uebungID, progID, description, Datum, platz, aktiv, fremd, verweigern, mfach) VALUES
    (1, 1, 'Programme obligatoire 25 m', '2025-01-01 00:00:00', 'Stand de tir', -1, 0, 0, -1);

CREATE TEMP TABLE kranzbasis (kategorie TEXT, kranz REAL, karte REAL, abzug REAL);
INSERT INTO temp.kranzbasis VALUES
    ('A', 175, 165, 5), ('B', 170, 160, 5), ('C', 165, 155, 5), ('D', 170, 160, 5), ('E', 170, 160, 5), ('F', 170, 160, 5);
