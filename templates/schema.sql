-- Schema of a Vantrel database (schema version 1.009).
--
-- Column types:
--   counter            INTEGER PRIMARY KEY AUTOINCREMENT
--   whole numbers      INTEGER
--   numbers, money     REAL
--   yes/no             INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0, holding -1 or 0
--   text               TEXT COLLATE VANTREL_NOCASE (equal without regard to case); a number in a
--                      comment is the length the editors allow
--   date and time      DATETEXT: TEXT affinity, "yyyy-MM-dd HH:mm:ss"; read back as date-time
--
-- Every connection registers VANTREL_NOCASE before it reads this schema. Tables without a counter
-- (work tables, version, print, schemas, ...) are addressed by rowid.
--
-- Fields of the SQLite file header the program uses (a template leaves them 0):
--   application_id     (offset 68) the database's id: a random number other than 0, written when
--                      a database is made from a template or first opened by this version (the
--                      schema upgrade), kept by every copy, compaction and repair; 0: a file
--                      without identity
--   user_version       (offset 60) its lower half: the number of compactions and repairs since the
--                      id was written; its upper half: the mark of the write transaction that last
--                      wrote the file, a random number other than the one it found there (a file
--                      without id may hold another number there: it means nothing)
--   file change counter (offset 24) SQLite's own, never written by the program: it grows with every
--                      write and never goes back while the same file lives
-- Every write transaction of the program also leaves a random mark under the next number in the
-- table writemarks below; the last few thousand are kept.
-- Before a write, under the write lock, and before a read a station reads them, the compaction
-- history and the write marks from the file itself (never from its own page cache), and writes only
-- into the database it has worked on: same id; the same compactions and a change counter not below
-- the one it last saw; or more compactions, the first of them made from a file whose change counter
-- was not below that one; and the newest mark it has seen, under its number. Another database, an
-- older copy of this one, a copy that went on by itself (another mark under that number), or a file
-- that is no database in the database's place is refused. A station whose newest mark is older than
-- the oldest the file keeps is judged by the rest alone.

------------------------------------------------------------------------------------------------
-- Identity and auxiliary tables
------------------------------------------------------------------------------------------------

-- One row. Nothing in the program writes Version. The presence of aFigurBereinigt records that the
-- upgrade took, once, the all-figures flags of the sheets whose programme has no figure target, and
-- that of aFigurRegel that it took every sheet's flag by the rule the entry windows save it by;
-- their values are not read. distanzLesung: the reading of an exercise's description by which the
-- field-shooting flags of the sheets were counted (none: a build before any was named).
CREATE TABLE version (
    Version         TEXT COLLATE VANTREL_NOCASE,
    dbTemplate      TEXT COLLATE VANTREL_NOCASE,   -- "FS": field-shooting database
    kennwort        TEXT COLLATE VANTREL_NOCASE,   -- lock password (salted hash); empty: not locked
    printbarcode    INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    kanton          TEXT COLLATE VANTREL_NOCASE,
    bemerkung       TEXT COLLATE VANTREL_NOCASE,
    aFigurBereinigt INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    aFigurRegel     INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    distanzLesung   INTEGER
);

-- Below 1000: award-card texts; 1000 to 1010: the stand-sheet print settings.
CREATE TABLE print (
    kartentyp       REAL,
    distanz         TEXT COLLATE VANTREL_NOCASE,
    verein          TEXT COLLATE VANTREL_NOCASE
);

-- One row: the default award wishes of the stand-sheet entry.
CREATE TABLE settingstandblatt (
    kok             INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    ka              INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    kk              INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0
);

CREATE TABLE etikette (
    anzahl          REAL
);

-- Stand sheets open for entry; station names the workstation that holds the row.
CREATE TABLE checknetwork (
    userid          INTEGER,
    uebungid        INTEGER,
    station         TEXT COLLATE VANTREL_NOCASE
);

CREATE TABLE sektionkonv (
    Description     TEXT COLLATE VANTREL_NOCASE,
    kurz            TEXT COLLATE VANTREL_NOCASE
);

-- The stations connected to this file. A station renews lastSeen every 30 s; a row older than
-- 120 s counts as gone. machine names the computer of the run, whose process only that computer
-- can see ended.
CREATE TABLE stations (
    station         TEXT COLLATE VANTREL_NOCASE,
    pid             INTEGER,
    opened          DATETEXT,
    lastSeen        DATETEXT,
    machine         TEXT COLLATE VANTREL_NOCASE
);

-- The compaction history: one row per compaction or repair of this database, numbered as
-- user_version counts them; changeCounter is the file change counter of the file it was made from,
-- read under that file's write lock; made is when it was made.
CREATE TABLE compactions (
    compaction      INTEGER,
    changeCounter   INTEGER,
    made            DATETEXT
);

-- The write marks: one row per write transaction of the program, number counting up from 1 (the
-- newest is the highest), mark a random number other than 0. Compaction and repair keep them; a
-- copy made as a database of its own (a shooting place's) starts without. The oldest go once a few
-- thousand are kept.
CREATE TABLE writemarks (
    number          INTEGER,
    mark            INTEGER
);

------------------------------------------------------------------------------------------------
-- Shooters and sections
------------------------------------------------------------------------------------------------

CREATE TABLE schuetzen (
    UserID          INTEGER PRIMARY KEY AUTOINCREMENT,
    namen           TEXT COLLATE VANTREL_NOCASE,   -- 30
    vorname         TEXT COLLATE VANTREL_NOCASE,   -- 30
    adresse         TEXT COLLATE VANTREL_NOCASE,   -- 30
    Ort             TEXT COLLATE VANTREL_NOCASE,   -- 30
    geb             DATETEXT,
    mann            INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    frau            INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    lizenz          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    lizenzNo        TEXT COLLATE VANTREL_NOCASE,
    club            INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    jung            INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    aktiv           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    passiv          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    offen           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    typ             TEXT COLLATE VANTREL_NOCASE,
    gewehrID        INTEGER,
    sektionID       INTEGER,
    alterskatid     INTEGER,
    AHVA            TEXT COLLATE VANTREL_NOCASE,   -- 3
    AHVB            TEXT COLLATE VANTREL_NOCASE,   -- 4
    AHVC            TEXT COLLATE VANTREL_NOCASE,   -- 4
    AHVD            TEXT COLLATE VANTREL_NOCASE,   -- 3
    einteilung      TEXT COLLATE VANTREL_NOCASE,   -- 40
    grade           TEXT COLLATE VANTREL_NOCASE,   -- 10
    pflichtig300m   INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    beitragop300m   INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    beitragfs300m   INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    pflichtig25m    INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    beitragop25m    INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    beitragfs25m    INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    subof           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    beitragop50m    INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    beitragfs50m    INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    barcode         INTEGER,
    ka              INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    kk              INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    ak              INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    b               INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    ssv             INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    geschossen      INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    gruppenEt       TEXT COLLATE VANTREL_NOCASE,
    printkarte      INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Edit            DATETEXT
);

CREATE TABLE sektion (
    sektionID       INTEGER PRIMARY KEY AUTOINCREMENT,
    description     TEXT COLLATE VANTREL_NOCASE,   -- 60
    verein          TEXT COLLATE VANTREL_NOCASE,   -- 20
    ligaID          INTEGER,
    ligaSekID       INTEGER,
    ak              INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    durchschnitt    REAL,
    JahrA           REAL,
    JahrB           REAL,
    JahrC           REAL,
    auswerten       INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    ssv             INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Edit            DATETEXT
);

-- Section categories; row 1 must exist (statements select a constant from it).
CREATE TABLE liga (
    ligaID          INTEGER PRIMARY KEY AUTOINCREMENT,
    description     TEXT COLLATE VANTREL_NOCASE
);

CREATE TABLE meldungen (
    meldeID         INTEGER PRIMARY KEY AUTOINCREMENT,
    sektionID       INTEGER,
    uebungID        INTEGER,
    anzahl          REAL
);

------------------------------------------------------------------------------------------------
-- Weapons, ammunition and age categories
------------------------------------------------------------------------------------------------

CREATE TABLE gewehr (
    gewehrID        INTEGER PRIMARY KEY AUTOINCREMENT,
    description     TEXT COLLATE VANTREL_NOCASE,   -- 40
    kategorieID     INTEGER,
    munID           INTEGER,
    faktor          REAL,
    Edit            DATETEXT
);

-- schtyp -1: a shooter-type category ("Cours 0" ...); 0: a weapon category.
CREATE TABLE kategorie (
    KategorieID     INTEGER PRIMARY KEY AUTOINCREMENT,
    kategorie       TEXT COLLATE VANTREL_NOCASE,
    schtyp          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0
);

CREATE TABLE munition (
    munID           INTEGER PRIMARY KEY AUTOINCREMENT,
    description     TEXT COLLATE VANTREL_NOCASE,   -- 30
    kaliber         TEXT COLLATE VANTREL_NOCASE,
    preis           REAL
);

CREATE TABLE altersstufen (
    alterID         INTEGER PRIMARY KEY AUTOINCREMENT,
    description     TEXT COLLATE VANTREL_NOCASE,
    kurz            TEXT COLLATE VANTREL_NOCASE,
    von             REAL,
    bis             REAL,
    sortiertyp      INTEGER,
    sortierwert     INTEGER,
    sortabsolut     INTEGER,
    pflicht         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    offen           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Edit            DATETEXT
);

-- Named age-category schemes: saved copies of the altersstufen rows.
CREATE TABLE schemas (
    schemaname      TEXT COLLATE VANTREL_NOCASE,
    description     TEXT COLLATE VANTREL_NOCASE,
    kurz            TEXT COLLATE VANTREL_NOCASE,
    von             INTEGER,
    bis             INTEGER,
    sortierwert     INTEGER,
    sortiertyp      INTEGER,
    sortabsolut     INTEGER,
    pflicht         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    offen           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0
);

CREATE TABLE ZugelasseneWaffen (
    ZgWaffenid      INTEGER PRIMARY KEY AUTOINCREMENT,
    uebungID        INTEGER,
    gewehrID        INTEGER
);

------------------------------------------------------------------------------------------------
-- Shooting programmes, exercises and crown limits
------------------------------------------------------------------------------------------------

CREATE TABLE wertung (
    wertungID       INTEGER PRIMARY KEY AUTOINCREMENT,
    description     TEXT COLLATE VANTREL_NOCASE,   -- 40
    scheibe         TEXT COLLATE VANTREL_NOCASE,   -- 30
    wertung         REAL,
    figur           REAL,
    Edit            DATETEXT
);

CREATE TABLE programme (
    progID          INTEGER PRIMARY KEY AUTOINCREMENT,
    description     TEXT COLLATE VANTREL_NOCASE,   -- 40
    probe           REAL,
    SKID            INTEGER,
    nopflicht       REAL,
    auszeich        INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Edit            DATETEXT
);

CREATE TABLE subprogramme (
    subID                   INTEGER PRIMARY KEY AUTOINCREMENT,
    progID                  INTEGER,
    description             TEXT COLLATE VANTREL_NOCASE,   -- 40
    res                     INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    detail                  INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    wertungID               INTEGER,
    schuesse                REAL,
    resschuesse             REAL,
    total                   REAL,
    unbegrenzt              INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    auswerten_alle          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    auswerten_kriterien     INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    kriterium_typ           TEXT COLLATE VANTREL_NOCASE,
    kriterum_Schuss         REAL,
    lcount                  INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    lbest                   INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Edit                    DATETEXT
);

-- The columns from sektion to sortd are working values of the section average; sorta, the
-- tie-break key, is a text of four-digit results and compares as text.
CREATE TABLE uebungen (
    uebungID        INTEGER PRIMARY KEY AUTOINCREMENT,
    progID          INTEGER,
    description     TEXT COLLATE VANTREL_NOCASE,   -- 40
    Datum           DATETEXT,
    platz           TEXT COLLATE VANTREL_NOCASE,   -- 40
    aktiv           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    fremd           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    fremdUebungID   INTEGER,
    fremdprogID     INTEGER,
    verfahren       TEXT COLLATE VANTREL_NOCASE,
    vTabelle        INTEGER,
    verweigern      INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    mfach           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    sektion         REAL,
    anzschuetzen    INTEGER,
    anzPflicht      INTEGER,
    sumPflicht      REAL,
    anzmin          INTEGER,
    sumNoPflicht    REAL,
    proNoPflicht    REAL,
    sk              INTEGER,
    sorta           TEXT COLLATE VANTREL_NOCASE,
    sortb           REAL,
    sortc           REAL,
    sortd           REAL,
    Edit            DATETEXT
);

CREATE TABLE kranz (
    kranzID         INTEGER PRIMARY KEY AUTOINCREMENT,
    progID          INTEGER,
    kategorieID     INTEGER,
    alterID         INTEGER,
    kranz           REAL,
    karte           REAL,
    akarte          INTEGER,
    Edit            DATETEXT
);

-- Named saved sets of crown limits.
CREATE TABLE settingKranz (
    namen           TEXT COLLATE VANTREL_NOCASE,
    kategorieID     INTEGER,
    alterID         INTEGER,
    kurz            TEXT COLLATE VANTREL_NOCASE,   -- 50
    kranz           REAL,
    karte           REAL,
    akarte          INTEGER,
    edit            DATETEXT
);

CREATE TABLE durch (
    durchID         INTEGER PRIMARY KEY AUTOINCREMENT,
    progID          INTEGER,
    kategorieID     INTEGER,
    zwingend        INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Edit            DATETEXT
);

------------------------------------------------------------------------------------------------
-- Results
------------------------------------------------------------------------------------------------

CREATE TABLE punkte (
    punktID         INTEGER PRIMARY KEY AUTOINCREMENT,
    userID          INTEGER,
    uebungID        INTEGER,
    subID           INTEGER,
    gewehrID        INTEGER,
    pos             INTEGER,
    punkte          REAL,
    tiefschuss      REAL,
    kranz           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    karte           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    beide           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    aFigur          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    splatz          TEXT COLLATE VANTREL_NOCASE,
    oldwert         REAL,
    changewert      INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    printabloesung  INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Edit            DATETEXT
);

------------------------------------------------------------------------------------------------
-- Evaluation profiles
------------------------------------------------------------------------------------------------

CREATE TABLE auswertung (
    auswID          INTEGER PRIMARY KEY AUTOINCREMENT,
    description     TEXT COLLATE VANTREL_NOCASE,   -- 50
    report          INTEGER,
    schuetzen       TEXT COLLATE VANTREL_NOCASE,
    streich         REAL,
    pro             REAL,
    kehren          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    nullwert        INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    stellen         REAL,
    divisor         INTEGER,
    detail          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    statistik       INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    abbrechen       REAL,
    showsum         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    wohnort         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    schtyp          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    tiefschuss      INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    sektionID       INTEGER,
    kat             INTEGER,
    styp            TEXT COLLATE VANTREL_NOCASE,
    splatzausw      TEXT COLLATE VANTREL_NOCASE,
    alterID         INTEGER,
    alteridUnd      INTEGER,
    maennlich       INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    weiblich        INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    amt             TEXT COLLATE VANTREL_NOCASE,   -- 50
    kanton          TEXT COLLATE VANTREL_NOCASE,   -- 50
    bezirk          TEXT COLLATE VANTREL_NOCASE,   -- 50
    Edit            DATETEXT
);

CREATE TABLE subauswertung (
    subID           INTEGER PRIMARY KEY AUTOINCREMENT,
    auswID          INTEGER,
    uebungID        INTEGER,
    feldID          INTEGER,
    mUebungID       INTEGER,
    faktorID        INTEGER,
    namesumme       TEXT COLLATE VANTREL_NOCASE,   -- 25
    hoch            INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    punkte          REAL,
    gewehr          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    nokill          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    auswkranz       INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    setkranz        INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    auswsektion     INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    auswSekundar    INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    sumFlag         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    effektiv        INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    gemeldet        INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    flagSport       INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    flagOrdonanz    INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    divmin          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    divNull         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    sk              INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Edit            DATETEXT
);

-- The tie-break rules of an evaluation profile, one row per profile.
CREATE TABLE rangprofil (
    auswID          INTEGER,
    typ1            TEXT COLLATE VANTREL_NOCASE,
    typ2            TEXT COLLATE VANTREL_NOCASE,
    typ3            TEXT COLLATE VANTREL_NOCASE,
    typ4            TEXT COLLATE VANTREL_NOCASE,
    parent1         INTEGER,
    parent2         INTEGER,
    parent3         INTEGER,
    parent4         INTEGER,
    subID1          INTEGER,
    subID2          INTEGER,
    subID3          INTEGER,
    subID4          INTEGER,
    strukturgrp1    INTEGER,
    strukturgrp2    INTEGER,
    strukturgrp3    INTEGER,
    strukturgrp4    INTEGER,
    Edit            DATETEXT
);

CREATE TABLE faktorprofil (
    faktorID        INTEGER PRIMARY KEY AUTOINCREMENT,
    description     TEXT COLLATE VANTREL_NOCASE
);

CREATE TABLE SubFaktor (
    subfaktorID     INTEGER PRIMARY KEY AUTOINCREMENT,
    faktorID        INTEGER,
    alt             REAL,
    neu             REAL
);

------------------------------------------------------------------------------------------------
-- Compulsory results, strength classes and participant classes
------------------------------------------------------------------------------------------------

-- art: 1 rules of 2003, 2 of 2007, 3 of 2008.
CREATE TABLE profilPflicht (
    pflichtid       INTEGER PRIMARY KEY AUTOINCREMENT,
    description     TEXT COLLATE VANTREL_NOCASE,
    art             INTEGER,
    Edit            DATETEXT
);

-- bereich -1: a range rule (start, ende, anzahl); 0: a gradation rule (startschritt, schritt,
-- zusatz). flag -1: sport weapons; 0: ordnance weapons.
CREATE TABLE settingPflicht (
    settingID       INTEGER PRIMARY KEY AUTOINCREMENT,
    pflichtid       INTEGER,
    bereich         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    start           REAL,
    ende            REAL,
    anzahl          REAL,
    startschritt    REAL,
    schritt         REAL,
    zusatz          REAL,
    flag            INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    Edit            DATETEXT
);

-- Edit: the programme editor stamps the rows it creates.
CREATE TABLE linkPflicht (
    linkID          INTEGER PRIMARY KEY AUTOINCREMENT,
    progID          INTEGER,
    ligaID          INTEGER,
    pflichtid       INTEGER,
    Edit            DATETEXT
);

-- anzahl 1000: no minimum.
CREATE TABLE minpflicht (
    minID           INTEGER PRIMARY KEY AUTOINCREMENT,
    progID          INTEGER,
    ligaID          INTEGER,
    anzahl          REAL,
    Edit            DATETEXT
);

CREATE TABLE skprofil (
    skprofilID      INTEGER PRIMARY KEY AUTOINCREMENT,
    description     TEXT COLLATE VANTREL_NOCASE,
    basis           REAL
);

CREATE TABLE skdef (
    skdefID         INTEGER PRIMARY KEY AUTOINCREMENT,
    skprofilID      INTEGER,
    sk              REAL,
    von             REAL,
    bis             REAL,
    abstufung       REAL,
    minimal         REAL,
    spez            INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    spezID          INTEGER
);

CREATE TABLE spezprofil (
    spezprofilID    INTEGER PRIMARY KEY AUTOINCREMENT,
    description     TEXT COLLATE VANTREL_NOCASE
);

CREATE TABLE spezdef (
    spezdefID       INTEGER PRIMARY KEY AUTOINCREMENT,
    spezprofilID    INTEGER,
    teilnehmer      REAL,
    minimal         REAL
);

------------------------------------------------------------------------------------------------
-- Evaluation work tables. zufall is the run key: 1200 the current run, 99 rows about to go,
-- 1 rows a day list did not select.
------------------------------------------------------------------------------------------------

CREATE TABLE punkte_ausgewertet (
    zufall          INTEGER,
    uebungID        INTEGER,
    subID           INTEGER,
    userID          INTEGER,
    gewehrID        INTEGER,
    punkte          REAL
);

CREATE TABLE punkte_rang (
    zufall          INTEGER,
    uebungID        INTEGER,
    subID           INTEGER,
    userID          INTEGER,
    gewehrID        INTEGER,
    punkte          REAL
);

CREATE TABLE resultat_rang (
    zufall          INTEGER,
    uebungID        INTEGER,
    userID          INTEGER,
    gewehrID        INTEGER,
    resultat        REAL,
    resultatber     REAL,
    faktorP         REAL,
    progewehr       REAL
);

CREATE TABLE resultat_auswertung (
    zufall          INTEGER,
    uebungID        INTEGER,
    userID          INTEGER,
    gewehrID        INTEGER,
    resultat        REAL,
    resultatber     REAL,
    faktorP         REAL,
    progewehr       REAL,
    faktorkranz     REAL,
    kategorie       TEXT COLLATE VANTREL_NOCASE,
    streich         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    sektionadd      INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    kranz           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    karte           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    akarte          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    tiefschuss      INTEGER,
    oldwert         REAL
);

CREATE TABLE rangierung (
    zufall          INTEGER,
    UserID          INTEGER,
    total           REAL,
    subTotal        REAL,
    streichTotal    REAL,
    resultat        REAL,
    rang            INTEGER,
    sort2           REAL,
    sort3           REAL,
    sort4           REAL,
    sort5           REAL,
    stringsort2     TEXT COLLATE VANTREL_NOCASE,
    stringsort3     TEXT COLLATE VANTREL_NOCASE,
    stringsort4     TEXT COLLATE VANTREL_NOCASE,
    stringsort5     TEXT COLLATE VANTREL_NOCASE
);

CREATE TABLE sort (
    wert            REAL
);

CREATE TABLE stringSort (
    sstring1        TEXT COLLATE VANTREL_NOCASE,
    sstring2        TEXT COLLATE VANTREL_NOCASE,
    sstring3        TEXT COLLATE VANTREL_NOCASE,
    sstring4        TEXT COLLATE VANTREL_NOCASE
);

CREATE TABLE sektionsrangliste (
    sektionID       INTEGER,
    uebungid        INTEGER,
    sektion         REAL,
    rang            INTEGER,
    anzschuetzen    INTEGER,
    anzPflicht      INTEGER,
    sumPflicht      REAL,
    anzmin          INTEGER,
    sumNoPflicht    REAL,
    proNoPflicht    REAL,
    ak              INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    sk              INTEGER,
    sorta           TEXT COLLATE VANTREL_NOCASE,
    sortb           REAL,
    sortc           REAL,
    sortd           REAL
);

-- Reusltat is spelled so.
CREATE TABLE batchkarte (
    Schuetze        TEXT COLLATE VANTREL_NOCASE,
    Verein          TEXT COLLATE VANTREL_NOCASE,
    Jahrgang        TEXT COLLATE VANTREL_NOCASE,
    Reusltat        TEXT COLLATE VANTREL_NOCASE,
    Distanz         TEXT COLLATE VANTREL_NOCASE,
    Datum           TEXT COLLATE VANTREL_NOCASE
);

------------------------------------------------------------------------------------------------
-- Group competitions
------------------------------------------------------------------------------------------------

CREATE TABLE feld (
    feldID          INTEGER PRIMARY KEY AUTOINCREMENT,
    uebungid        INTEGER,
    Feldname        TEXT COLLATE VANTREL_NOCASE,
    anzahl          REAL,
    alterid         INTEGER
);

CREATE TABLE felddefinition (
    felddefid       INTEGER PRIMARY KEY AUTOINCREMENT,
    feldid          INTEGER,
    gewehrid        INTEGER
);

CREATE TABLE gruppen (
    gruppenid       INTEGER PRIMARY KEY AUTOINCREMENT,
    feldid          INTEGER,
    gruppenname     TEXT COLLATE VANTREL_NOCASE,
    kanton          TEXT COLLATE VANTREL_NOCASE,   -- 30
    resultatgrp     REAL,
    sort1           REAL,
    sort2           REAL,
    sort3           REAL,
    sort4           REAL,
    stringsort1     TEXT COLLATE VANTREL_NOCASE,
    stringsort2     TEXT COLLATE VANTREL_NOCASE,
    stringsort3     TEXT COLLATE VANTREL_NOCASE,
    stringsort4     TEXT COLLATE VANTREL_NOCASE
);

CREATE TABLE gruppendefinition (
    gruppendefid    INTEGER PRIMARY KEY AUTOINCREMENT,
    gruppenid       INTEGER,
    userid          INTEGER
);

CREATE TABLE gruppen_ausgewertet (
    uebungID        INTEGER,
    gruppenname     TEXT COLLATE VANTREL_NOCASE,
    resultatber     REAL,
    streich         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0
);

CREATE TABLE gruppenrang (
    gruppenname     TEXT COLLATE VANTREL_NOCASE,
    total           REAL,
    subTotal        REAL,
    streichTotal    REAL,
    resultat        REAL,
    rang            INTEGER,
    sort2           REAL,
    sort3           REAL,
    sort4           REAL,
    sort5           REAL,
    stringsort2     TEXT COLLATE VANTREL_NOCASE,
    stringsort3     TEXT COLLATE VANTREL_NOCASE,
    stringsort4     TEXT COLLATE VANTREL_NOCASE,
    stringsort5     TEXT COLLATE VANTREL_NOCASE
);

------------------------------------------------------------------------------------------------
-- Competitions and payouts
------------------------------------------------------------------------------------------------

CREATE TABLE wettkampf (
    wettkampfID             INTEGER PRIMARY KEY AUTOINCREMENT,
    description             TEXT COLLATE VANTREL_NOCASE,
    AuszeichnungMehrfach    INTEGER
);

CREATE TABLE subwettkampf (
    subwettID       INTEGER PRIMARY KEY AUTOINCREMENT,
    wettkampfid     INTEGER,
    auswID          INTEGER,
    bargabenid      INTEGER,
    doppelID        INTEGER,
    sponsor         REAL,
    munition        INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    anwendf         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    proanw          REAL,
    prorang         REAL,
    prodoppel       REAL,
    wettlink        INTEGER,
    reihe           REAL,
    plotten         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    rangliste       REAL,
    abrplot         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    zaehlen         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    restbetrag      REAL,
    kostenmun       REAL,
    doppelgeld      REAL,
    ausbezahlt      REAL
);

CREATE TABLE bargaben (
    bargabenID      INTEGER PRIMARY KEY AUTOINCREMENT,
    description     TEXT COLLATE VANTREL_NOCASE,
    katweise        INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    punktweise      INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    akatid          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    akarte          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0
);

-- kategorieID is a position in the category list (0 none, 1 to 4), not an id.
CREATE TABLE subbargaben (
    subbargabenID   INTEGER PRIMARY KEY AUTOINCREMENT,
    bargabenID      INTEGER,
    kategorieID     INTEGER,
    rang            REAL,
    preisgeld       REAL,
    apply           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0
);

CREATE TABLE subpunktweise (
    punktwID        INTEGER PRIMARY KEY AUTOINCREMENT,
    bargabenID      INTEGER,
    punkte          REAL,
    bis             REAL,
    preis           REAL,
    gewehrID        INTEGER,
    mann            INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    frau            INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    anzahl          REAL
);

CREATE TABLE doppel (
    doppelID        INTEGER PRIMARY KEY AUTOINCREMENT,
    typ             TEXT COLLATE VANTREL_NOCASE,
    preis           REAL
);

CREATE TABLE doppelgeld (
    geldid          INTEGER PRIMARY KEY AUTOINCREMENT,
    doppelid        INTEGER,
    alterid         INTEGER,
    betrag          REAL
);

------------------------------------------------------------------------------------------------
-- Competition work tables: the evaluation work tables of each part, tagged with subWettID.
------------------------------------------------------------------------------------------------

CREATE TABLE resultat_bschiessen (
    zufall          INTEGER,
    uebungID        INTEGER,
    userID          INTEGER,
    gewehrID        INTEGER,
    resultat        REAL,
    resultatber     REAL,
    faktorP         REAL,
    progewehr       REAL,
    kategorie       TEXT COLLATE VANTREL_NOCASE,
    streich         INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    sektionadd      INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    kranz           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    karte           INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    faktorkranz     REAL,
    oldwert         REAL,
    akarte          INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    subWettID       INTEGER,
    auszahlung      REAL
);

CREATE TABLE rangierung_bschiessen (
    zufall          INTEGER,
    UserID          INTEGER,
    total           REAL,
    subTotal        REAL,
    streichTotal    REAL,
    resultat        REAL,
    rang            INTEGER,
    sort2           REAL,
    sort3           REAL,
    sort4           REAL,
    sort5           REAL,
    subWettID       INTEGER,
    auszahlung      REAL
);

CREATE TABLE sektionsrangliste_bschiessen (
    sektionID       INTEGER,
    uebungid        INTEGER,
    sektion         REAL,
    rang            INTEGER,
    anzschuetzen    INTEGER,
    anzPflicht      INTEGER,
    sumPflicht      REAL,
    anzmin          INTEGER,
    sumNoPflicht    REAL,
    proNoPflicht    REAL,
    ak              INTEGER NOT NULL ON CONFLICT REPLACE DEFAULT 0,
    sk              INTEGER,
    sorta           TEXT COLLATE VANTREL_NOCASE,
    sortb           REAL,
    sortc           REAL,
    sortd           REAL,
    subWettID       INTEGER,
    auszahlung      REAL
);

-- sort2 to sort5 hold the group's sort1 to sort4.
CREATE TABLE gruppen_bschiessen (
    gruppenid       INTEGER,
    resultat        REAL,
    rang            INTEGER,
    sort2           REAL,
    sort3           REAL,
    sort4           REAL,
    sort5           REAL,
    subWettID       INTEGER,
    auszahlung      REAL
);

CREATE TABLE punktauszahlung (
    subWettID       INTEGER,
    punkte          REAL,
    bis             REAL,
    gewehrID        INTEGER,
    preis           REAL,
    anzahl          REAL
);

------------------------------------------------------------------------------------------------
-- The stored query
------------------------------------------------------------------------------------------------

CREATE VIEW TeilnehmerProSektion AS
    -- Participants per section: the shooters of the section with at least one result row.
    -- Column 0 the number of participants, column 1 the section; sections without
    -- participants are not listed.
    SELECT COUNT(*) AS teilnehmer, sektion.sektionID AS sektionID
    FROM sektion INNER JOIN schuetzen ON schuetzen.sektionID = sektion.sektionID
    WHERE EXISTS (SELECT 1 FROM punkte WHERE punkte.userID = schuetzen.UserID)
    GROUP BY sektion.sektionID;

------------------------------------------------------------------------------------------------
-- Indexes
------------------------------------------------------------------------------------------------

-- Result rows: the engine and the entry read them by exercise, passage and shooter; the shooter
-- lists and deletes by shooter.
CREATE INDEX punkte_uebung_sub_user ON punkte (uebungID, subID, userID);
CREATE INDEX punkte_user ON punkte (userID);
-- The weapons that shot in an exercise (the ammunition used), and whether a weapon has results.
CREATE INDEX punkte_gewehr_uebung ON punkte (gewehrID, uebungID);

-- Work tables: every statement of a run selects its rows by run key and joins by shooter.
CREATE INDEX punkte_ausgewertet_lauf ON punkte_ausgewertet (zufall, userID);
CREATE INDEX punkte_rang_lauf ON punkte_rang (zufall, userID);
CREATE INDEX resultat_rang_lauf ON resultat_rang (zufall, userID);
CREATE INDEX resultat_auswertung_lauf ON resultat_auswertung (zufall, userID);
CREATE INDEX rangierung_lauf ON rangierung (zufall, UserID);
CREATE INDEX resultat_bschiessen_teil ON resultat_bschiessen (subWettID, userID);
CREATE INDEX rangierung_bschiessen_teil ON rangierung_bschiessen (subWettID, UserID);

-- The write marks by number.
CREATE UNIQUE INDEX writemarks_number ON writemarks (number);

-- Join columns the lists, trees and checks follow from a parent to its rows.
CREATE INDEX schuetzen_sektion ON schuetzen (sektionID);
CREATE INDEX subprogramme_prog ON subprogramme (progID);
CREATE INDEX uebungen_prog ON uebungen (progID);
CREATE INDEX kranz_prog ON kranz (progID);
CREATE INDEX subauswertung_ausw ON subauswertung (auswID);
CREATE INDEX rangprofil_ausw ON rangprofil (auswID);
CREATE INDEX gruppendefinition_gruppe ON gruppendefinition (gruppenid);
CREATE INDEX gruppendefinition_user ON gruppendefinition (userid);
-- One row per stand sheet: taking a sheet is one insert, which fails while another holds it.
CREATE UNIQUE INDEX checknetwork_sheet ON checknetwork (userid, uebungid);
