-- The online interface's parameter database: the shots received from the scoring system and where
-- reading its shot-data file resumes. online.zeile is a fingerprint of the shot-data line a shot
-- came from, so that a file read again from its first line does not bring its shots a second time.
-- The file belongs to the station, which may open one festival after another: every shot, waiting
-- series and kept line belongs to the database it was read for (datenbank, a row of datenbanken)
-- and is transferred into that one only.
CREATE TABLE online (
    id              INTEGER PRIMARY KEY AUTOINCREMENT,
    barcodeID       NUMERIC,
    punkte          REAL,
    stichID         INTEGER,
    tiefschuss      REAL,
    UebungID        INTEGER,
    transferiert    INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    zeile           INTEGER,
    datenbank       INTEGER
);
CREATE INDEX online_serie ON online (UebungID, stichID, transferiert, barcodeID);

-- The databases shots were read for. schluessel: the database's own id ("id:N", kept by its copies
-- and compactions), or for a file without one its path ("datei:PATH"); '' for the rows of an
-- earlier version, read for a database no longer known. pfad: where it was open last, to name it.
CREATE TABLE datenbanken (
    id              INTEGER PRIMARY KEY AUTOINCREMENT,
    schluessel      TEXT NOT NULL UNIQUE,
    pfad            TEXT
);

-- Anzahl: the next line of the shot-data file to read. Versatz and Pruefsumme: the byte offset of
-- that line and a checksum of the bytes before it, so that a replaced file is recognised.
CREATE TABLE parameter (
    Anzahl          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 1,
    Versatz         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Pruefsumme      TEXT NOT NULL ON CONFLICT REPLACE DEFAULT ''
);
INSERT INTO parameter (Anzahl, Versatz, Pruefsumme) VALUES (1, 0, '');

-- Complete series that wait untransferred (a start number that matched no shooter yet, a shooter
-- with results in the exercise, a weapon not admitted): grund is the log line that named the
-- series, so that the log names it once for each reason.
CREATE TABLE wartend (
    datenbank       INTEGER NOT NULL,
    barcodeID       NUMERIC NOT NULL,
    stichID         INTEGER NOT NULL,
    UebungID        INTEGER NOT NULL,
    grund           TEXT,
    PRIMARY KEY (datenbank, barcodeID, stichID, UebungID)
);

-- Shot-data lines of a passage code that the passage map did not hold when they were read: read
-- again, in their order, by the first tick whose map holds their code.
CREATE TABLE ungelesen (
    id              INTEGER PRIMARY KEY AUTOINCREMENT,
    stichID         TEXT,
    zeile           TEXT,
    fingerabdruck   INTEGER,
    datenbank       INTEGER
);
