-- Example: the 300 m compulsory programme, 2 sighting shots and 20 shots on the A target scored
-- 0 to 5 (100 points at most), single shots and series. The limits mark a good programme.

-- A ring target has no figures: its figure value is its highest value, so only a sheet of
-- nothing but the highest shot sets the all-figures flag, and that sheet reaches every limit.
INSERT INTO wertung (wertungID, description, scheibe, wertung, figur) VALUES
    (1, 'Cible A5', 'A', 5, 5);

INSERT INTO programme (progID, description, probe, SKID, nopflicht, auszeich) VALUES
    (1, 'Programme obligatoire 300 m', 2, NULL, 0, 0);

INSERT INTO subprogramme (progID, description, res, detail, wertungID, schuesse, auswerten_alle) VALUES
    (1, 'Coup par coup', 0, -1, 1, 5, -1),
    (1, 'Coup par coup, couché', 0, -1, 1, 5, -1),
    (1, 'Feu de série', 0, -1, 1, 5, -1),
    (1, 'Feu de série, couché', 0, -1, 1, 5, -1);

INSERT INTO uebungen (uebungID, progID, description, Datum, platz, aktiv, fremd, verweigern, mfach) VALUES
    (1, 1, 'Programme obligatoire 300 m', '2025-01-01 00:00:00', 'Stand de tir', -1, 0, 0, -1);

CREATE TEMP TABLE kranzbasis (kategorie TEXT, kranz REAL, karte REAL, abzug REAL);
INSERT INTO temp.kranzbasis VALUES
    ('A', 90, 85, 2), ('B', 85, 80, 2), ('C', 85, 80, 2), ('D', 83, 78, 2), ('E', 85, 80, 2), ('F', 85, 80, 2);
