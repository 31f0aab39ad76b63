-- Example: the 25 m pistol field shoot, 18 shots on the ISSF 25 m target scored 0 to 10 (180
-- points at most), no sighting shots, sections ranked by strength class.

-- A ring target has no figures: its figure value is its highest value, so only a sheet of
-- nothing but the highest shot sets the all-figures flag, and that sheet reaches every limit.
INSERT INTO wertung (wertungID, description, scheibe, wertung, figur) VALUES
    (1, 'Cible ISSF 25 m', 'ISSF 25 m', 10, 10);

INSERT INTO programme (progID, description, probe, SKID, nopflicht, auszeich) VALUES
    (1, 'Tir en campagne 25 m', 0, 1, 0, 0);

INSERT INTO subprogramme (progID, description, res, detail, wertungID, schuesse, auswerten_alle) VALUES
    (1, 'Coup par coup', 0, -1, 1, 6, -1),
    (1, 'Feu de série', 0, -1, 1, 6, -1),
    (1, 'Feu de vitesse', 0, -1, 1, 6, -1);

INSERT INTO uebungen (uebungID, progID, description, Datum, platz, aktiv, fremd, verweigern, mfach) VALUES
    (1, 1, 'Tir en campagne 25 m', '2025-01-01 00:00:00', 'Stand de tir', -1, 0, 0, -1);

CREATE TEMP TABLE kranzbasis (kategorie TEXT, kranz REAL, karte REAL, abzug REAL);
INSERT INTO temp.kranzbasis VALUES
    ('A', 166, 158, 4), ('B', 162, 154, 4), ('C', 156, 148, 4), ('D', 162, 154, 4), ('E', 162, 154, 4), ('F', 162, 154, 4);
