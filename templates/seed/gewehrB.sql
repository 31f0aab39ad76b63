-- Example of a B event: a section target at 300 m, 2 sighting shots and 10 shots on the A target
-- scored 0 to 10 (100 points at most).

-- A ring target has no figures: its figure value is its highest value, so only a sheet of
-- nothing but the highest shot sets the all-figures flag, and that sheet reaches every limit.
INSERT INTO wertung (wertungID, description, scheibe, wertung, figur) VALUES
    (1, 'Cible A10', 'A', 10, 10);

INSERT INTO programme (progID, description, probe, SKID, nopflicht, auszeich) VALUES
    (1, 'Cible section 300 m', 2, NULL, 0, 0);

INSERT INTO subprogramme (progID, description, res, detail, wertungID, schuesse, auswerten_alle) VALUES
    (1, 'Coup par coup', 0, -1, 1, 6, -1),
    (1, 'Feu de série', 0, -1, 1, 4, -1);

INSERT INTO uebungen (uebungID, progID, description, Datum, platz, aktiv, fremd, verweigern, mfach) VALUES
    (1, 1, 'Cible section 300 m', '2025-01-01 00:00:00', 'Stand de tir', -1, 0, 0, -1);

CREATE TEMP TABLE kranzbasis (kategorie TEXT, kranz REAL, karte REAL, abzug REAL);
INSERT INTO temp.kranzbasis VALUES
    ('A', 88, 85, 2), ('B', 85, 82, 2), ('C', 85, 82, 2), ('D', 83, 80, 2), ('E', 85, 82, 2), ('F', 85, 82, 2);
