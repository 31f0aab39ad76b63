-- The online interface's parameter database: the shots received from the scoring system and where
-- reading its shot-data file resumes. Every shot and kept line carries its line's own evidence:
-- zeile (or fingerabdruck), a fingerprint of the line's text; datei, the shot-data file it was read
-- from (a row of dateien); stelle, the byte offset of the line in it; kette, a chain over the bytes
-- of every line of that file up to and with it. A line kept with its place is that
-- very line while the file holds it there with everything before it unchanged (a file rewritten moves
-- it to the line it is there); one without (or from a file since replaced) is known by its content. So a file read again from its first line does not
-- bring a shot a second time, and a line kept for one database is not read for another. A database's
-- shots of a start number and passage code run through the files it read (lesungen), each file's in
-- the order of their places, the files in the order it read them; another database's shots join them
-- only in a file both read. They are cut into series there.

-- The shot-data files read, in the order they were first read: a file is one read before while its
-- first laenge bytes still chain to kette (it only grew, or was moved); otherwise it is another, or that
-- file rewritten under its path (pfad: where it was read last), where it holds most of the lines read of it
-- in their order. zeilen: the lines read of it that dateizeilen keeps. blick and blickspalten: the bytes the
-- look for what tells a shot sent again has walked, and the column map it walked them with (blick,
-- blickletzte).
CREATE TABLE dateien (
    id              INTEGER PRIMARY KEY AUTOINCREMENT,
    laenge          INTEGER NOT NULL,
    kette           INTEGER NOT NULL,
    pfad            TEXT,
    zeilen          INTEGER NOT NULL DEFAULT 0,
    blick           INTEGER,
    blickspalten    TEXT
);

-- The lines read of each file, from line von (from 0) on, as text (base64): of each line its place, its
-- chain and its fingerprint, eight bytes each, little-endian.
CREATE TABLE dateizeilen (
    datei           INTEGER NOT NULL,
    von             INTEGER NOT NULL,
    zeilen          TEXT NOT NULL,
    PRIMARY KEY (datei, von)
);

-- The look over each file's lines, by passage code as the lines write it: the pairs of successive shots of
-- a start number, those whose fields beyond the seven read were all equal, and the fields (their numbers)
-- that differed in a pair. A next file's first lines are judged by it.
CREATE TABLE blick (
    datei           INTEGER NOT NULL,
    stichID         TEXT NOT NULL,
    paare           INTEGER NOT NULL,
    gleich          INTEGER NOT NULL,
    felder          TEXT,
    PRIMARY KEY (datei, stichID)
);

-- The place of each start number's last shot of a code in each file, which its next shot makes a pair with.
CREATE TABLE blickletzte (
    datei           INTEGER NOT NULL,
    stichID         TEXT NOT NULL,
    barcodeID       TEXT NOT NULL,
    stelle          INTEGER NOT NULL,
    PRIMARY KEY (datei, stichID, barcodeID)
);

-- A file rewritten whose last line, a line read before, was matched while its line end was not written:
-- the place and chain that line was kept under, where it begins now (bei), and its fingerprint.
CREATE TABLE ausstehend (
    datei           INTEGER PRIMARY KEY,
    stelle          INTEGER NOT NULL,
    kette           INTEGER NOT NULL,
    bei             INTEGER NOT NULL,
    fingerabdruck   INTEGER NOT NULL
);

-- The file belongs to the station, which may open one festival after another: every shot, waiting
-- series, kept line, place in the shot-data file, map and log belongs to the database it was read
-- for (datenbank, a row of datenbanken) and serves that one only.
CREATE TABLE online (
    id              INTEGER PRIMARY KEY AUTOINCREMENT,
    barcodeID       NUMERIC,
    punkte          REAL,
    stichID         INTEGER,
    tiefschuss      REAL,
    UebungID        INTEGER,
    transferiert    INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    zeile           INTEGER,
    datenbank       INTEGER,
    datei           INTEGER,
    stelle          INTEGER,
    kette           INTEGER,
    serie           INTEGER,
    lesung          INTEGER
);
-- lesung: the reading that brought it (a row of lesungen), so that shots read at once are told from
-- shots read in a later tick. transferiert: 0 waiting, -1 taken, 2 taken before the database last started anew (its line stays
-- that database's), 3 let go at a start anew (no shot, and no database keeps its line; it keeps its
-- place, so that the series it was in lacks it). serie: of a series taken, the id of its first shot.
-- Which shots form a series is cut from the lines of the shot-data file; shots without a place (an
-- earlier version's) are gathered by serie: NULL for the running series of a start number and code,
-- numbered for one taken over at Start.
CREATE INDEX online_teil ON online (datenbank, transferiert, UebungID, stichID, barcodeID);
-- The lines of each file by their place (a tick's new lines are its last), with their content.
CREATE INDEX online_datei ON online (datei, stelle, zeile);
-- The shots of a start number and passage code, in every database: what may be part of a series in
-- progress here.
CREATE INDEX online_schuetze ON online (barcodeID, stichID, transferiert);

-- The databases shots were read for. schluessel: the database's own id ("id:N", kept by its copies
-- and compactions), or for a file without one its path ("datei:PATH"); a copy that keeps apart from
-- the database it was copied from has "id:N datei:PATH"; '' for the rows of an earlier version, read
-- for a database no longer known. pfad: where it was open when its shots were read, to name it and to
-- tell a copy or a moved file. protokoll: the name of its log in the storage folder.
CREATE TABLE datenbanken (
    id              INTEGER PRIMARY KEY AUTOINCREMENT,
    schluessel      TEXT NOT NULL UNIQUE,
    pfad            TEXT,
    protokoll       TEXT
);

-- The readings of the shot-data files, in order: a database's reading of a file that brought a line,
-- or that was its first of that file. The files a database read since it last started anew (or before,
-- where it kept waiting shots then) are those its shots run through, and where another database's
-- shots may join them.
CREATE TABLE lesungen (
    id              INTEGER PRIMARY KEY AUTOINCREMENT,
    datenbank       INTEGER NOT NULL,
    datei           INTEGER NOT NULL
);
CREATE INDEX lesungen_datenbank ON lesungen (datenbank, datei);

-- The lines a database read before it started anew, which it reads again: each keeps the reading that
-- brought it first (lesung), so that a series whole at the end of a tick is not taken, read again at once
-- with the shots after it, for more shots than a series. Gone once the file is read again.
CREATE TABLE wiedergelesen (
    datenbank       INTEGER NOT NULL,
    datei           INTEGER NOT NULL,
    stelle          INTEGER NOT NULL,
    kette           INTEGER,
    lesung          INTEGER,
    PRIMARY KEY (datenbank, datei, stelle)
);

-- One row per database. Anzahl: the next line of the shot-data file to read. Versatz and Kette:
-- the byte offset of that line and the chain over the lines before it, so that a replaced file is
-- recognised (Pruefsumme: an earlier version's checksum of those bytes). Spalten: the column map as
-- typed (seven field numbers, separated by ";").
CREATE TABLE parameter (
    Anzahl          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 1,
    Versatz         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Pruefsumme      TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '',
    datenbank       INTEGER,
    Spalten         TEXT,
    Kette           INTEGER
);
CREATE UNIQUE INDEX parameter_datenbank ON parameter (datenbank);

-- The passage map as typed, by exercise: the passage code and the shot ranges of each row, and Coupe,
-- the exercise's shot count the ranges fitted when they were kept (NULL when not known), so that what
-- the window derived from the programme follows it when the programme changes.
CREATE TABLE stichzuordnung (
    datenbank       INTEGER NOT NULL,
    UebungID        INTEGER NOT NULL,
    stichID         TEXT,
    vonSchuss       TEXT,
    bisSchuss       TEXT,
    tiefVon         TEXT,
    tiefBis         TEXT,
    Coupe           TEXT,
    PRIMARY KEY (datenbank, UebungID)
);

-- An earlier version's record of the lines of the series a database took before it started anew, by
-- fingerprint, and how many equal lines: they stay that database's. (Such shots now stay in online.)
-- A line is withheld from a database exactly while another keeps it: a shot of it in online, a kept
-- line in ungelesen, a line here or in altgelesen.
CREATE TABLE geschrieben (
    datenbank       INTEGER NOT NULL,
    zeile           INTEGER NOT NULL,
    anzahl          INTEGER NOT NULL,
    PRIMARY KEY (datenbank, zeile)
);
CREATE INDEX geschrieben_zeile ON geschrieben (zeile);

-- Series that wait untransferred, named once for each reason: complete ones (a start number that
-- matched no shooter yet, a shooter with results in the exercise, a weapon not admitted), and those
-- split between databases, following a split one, lacking a shot, holding more shots than a series, or
-- beside shots that are no part of them. serie: the series' first line ("file:place" of the shot-data
-- file), the same in every database that reads it there; '' (or "serie:N") for
-- shots gathered without a place. grund: the log line that named it.
CREATE TABLE wartend (
    datenbank       INTEGER NOT NULL,
    barcodeID       NUMERIC NOT NULL,
    stichID         INTEGER NOT NULL,
    UebungID        INTEGER NOT NULL,
    serie           TEXT NOT NULL DEFAULT '',
    grund           TEXT,
    PRIMARY KEY (datenbank, barcodeID, stichID, UebungID, serie)
);

-- Shot-data lines of a passage code that the passage map did not hold when they were read, and lines
-- taken over from another database at Start: read again, in their order, by the first tick whose map
-- holds their code. serie: the series they make (lines taken over), else NULL. lesung: the reading that
-- kept it, which its shots keep.
CREATE TABLE ungelesen (
    id              INTEGER PRIMARY KEY AUTOINCREMENT,
    stichID         TEXT,
    zeile           TEXT,
    fingerabdruck   INTEGER,
    datenbank       INTEGER,
    datei           INTEGER,
    stelle          INTEGER,
    kette           INTEGER,
    serie           INTEGER,
    lesung          INTEGER
);

-- The lines an earlier version read for a database, which kept them only as parts of the shot-data
-- file (byte ranges and their MD5): turned into lines once that file showed it still holds those bytes.
-- They may have been written into that database, so another database counts them as kept by it; its
-- own start anew lets go those of start numbers it has no shooter for, which it cannot have written.
-- barcodeID and stichID: the line's start number and passage code; zeile: the line as read;
-- fingerabdruck: its fingerprint, as online.zeile; datei, stelle and kette: its file, place and chain.
CREATE TABLE altgelesen (
    id              INTEGER PRIMARY KEY AUTOINCREMENT,
    datenbank       INTEGER NOT NULL,
    barcodeID       TEXT,
    stichID         TEXT,
    zeile           TEXT,
    fingerabdruck   INTEGER,
    datei           INTEGER,
    stelle          INTEGER,
    kette           INTEGER
);

-- The lines each database took for a shot sent again (a line with the bytes of a line before it, where a
-- field told two shots apart), by file and place: judged again while the file is read, as a field that
-- tells shots apart in the lines read so far may tell nothing once more are read; then the line is a
-- shot after all. frueher: an earlier version took it so.
CREATE TABLE wiederholt (
    datenbank       INTEGER NOT NULL,
    datei           INTEGER NOT NULL,
    stelle          INTEGER NOT NULL,
    kette           INTEGER NOT NULL,
    frueher         INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (datenbank, datei, stelle)
);

-- Where each database's reading stood when an earlier version had read for it (laenge: the place in the
-- shot-data file, kette: the chain over the lines before it). That version took every line with the
-- bytes of a line before it for that shot sent again, also where nothing in the lines tells a shot sent
-- again from a second shot of the same value: the database's next tick keeps those lines before the
-- place as lines taken for a shot sent again (wiederholt), judged as every such line is. Gone then, or
-- once the database starts anew.
CREATE TABLE altwiederholt (
    datenbank       INTEGER PRIMARY KEY,
    laenge          INTEGER NOT NULL,
    kette           INTEGER NOT NULL
);
