-- Example: the 300 m field shoot, 18 shots on the B target scored 0 to 4 (72 points at most),
-- no sighting shots, sections ranked by strength class.

-- A ring target has no figures: its figure value is its highest value, so only a sheet of
-- nothing but the highest shot sets the all-figures flag, and that sheet reaches every limit.
INSERT INTO wertung (wertungID, description, scheibe, wertung, figur) VALUES
    (1, 'Cible B4', 'B', 4, 4);

INSERT INTO programme (progID, description, probe, SKID, nopflicht, auszeich) VALUES
    (1, 'Tir en campagne 300 m', 0, 1, 0, 0);

INSERT INTO subprogramme (progID, description, res, detail, wertungID, schuesse, auswerten_alle) VALUES
    (1, 'Coup par coup', 0, -1, 1, 6, -1),
    (1, 'Feu de série', 0, -1, 1, 6, -1),
    (1, 'Feu de vitesse', 0, -1, 1, 6, -1);

INSERT INTO uebungen (uebungID, progID, description, Datum, platz, aktiv, fremd, verweigern, mfach) VALUES
    (1, 1, 'Tir en campagne 300 m', '2025-01-01 00:00:00', 'Stand de tir', -1, 0, 0, -1);

CREATE TEMP TABLE kranzbasis (kategorie TEXT, kranz REAL, karte REAL, abzug REAL);
INSERT INTO temp.kranzbasis VALUES
    ('A', 61, 58, 2), ('B', 57, 54, 2), ('C', 57, 54, 2), ('D', 55, 52, 2), ('E', 57, 54, 2), ('F', 57, 54, 2);
