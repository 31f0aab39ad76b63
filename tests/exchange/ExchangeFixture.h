/*
 * Supplies a small shooting database as one SQL script, and a check that compares a written file
 * with its golden copy. The script empties ten tables and then inserts rows with fixed ids, so
 * that tests can name sections, shooters and exercises by number. It fills meldungen, feld,
 * felddefinition, gruppen and gruppendefinition without emptying them, so it expects a database
 * where those ids are still free. Some rows are there for edge cases: shooter 5 has no weapon,
 * group member 99 has no shooter row, exercise 3 has no results. A changed row can change golden
 * files and expected counts alike.
 */
#pragma once

#include "support/TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// Two sections, four shooters, ammunition and weapons, one exercise with a programme of two
// passages, results, registrations, a field with two weapons and a group of three, and a group
// member without results.
inline constexpr const char* kExchangeFixture = R"sql(
DELETE FROM munition; DELETE FROM gewehr; DELETE FROM kategorie; DELETE FROM sektion; DELETE FROM schuetzen;
DELETE FROM wertung; DELETE FROM programme; DELETE FROM subprogramme; DELETE FROM uebungen; DELETE FROM punkte;
INSERT INTO kategorie (KategorieID, kategorie) VALUES (1, 'A'), (4, 'D');
INSERT INTO munition (munID, description, kaliber, preis) VALUES (1, 'GP 11', 7.5, 0.45), (2, 'GP 90', 5.56, 0.5),
    (3, 'Pistole 9mm', 9, 0.3);
INSERT INTO gewehr (gewehrID, description, kategorieID, munID, faktor) VALUES (1, 'Karabiner 31', 4, 1, 100),
    (2, 'Fass 90', 1, 2, 100), (3, 'Pistole 75', 1, 3, 100), (4, 'Standardgewehr', 1, 1, 95);
INSERT INTO sektion (sektionID, description, verein, ligaID, ligaSekID, durchschnitt, JahrA, JahrB, JahrC, ssv)
    VALUES (1, 'Müller & Söhne', '1.23.4567', 1, 5, 91.5, 20, 21, 19, -1), (2, 'Tell Altdorf', '1.04.0001', 2, 5, NULL, 8, 9, 10, 0);
INSERT INTO schuetzen (UserID, lizenzNo, namen, vorname, adresse, Ort, geb, mann, lizenz, club, aktiv, gewehrID, sektionID,
    typ, AHVA, AHVB, AHVC, AHVD, einteilung, offen) VALUES
    (1, '111111', 'Muster', 'Hans', NULL, 'Zürich', '1970-03-05 00:00:00', -1, -1, -1, -1, 1, 1, 'E', '756', '1234', '5678', '97', 'Zug 3', -1),
    (2, '222222', 'Keller', 'Anna', 'Dorfstr. 2', 'Uster', '1985-11-20 00:00:00', 0, 0, -1, 0, 2, 1, 'V', NULL, NULL, NULL, NULL, NULL, 0),
    (3, '333333', 'Tell', 'Walter', 'Platz 1', 'Altdorf', NULL, -1, -1, 0, -1, 2, 2, NULL, NULL, NULL, NULL, NULL, NULL, 0),
    (4, '444444', 'Ohne', 'Resultat', 'Weg 4', 'Altdorf', '2001-01-01 00:00:00', -1, 0, 0, 0, 2, 2, NULL, NULL, NULL, NULL, NULL, NULL, 0),
    (5, '555555', 'Ohne', 'Waffe', NULL, NULL, NULL, -1, 0, 0, 0, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, 0);
INSERT INTO wertung (wertungID, description, wertung, scheibe, figur) VALUES (1, 'Cible B4', 4, 'B4', 3), (2, 'Cible A10', 10, NULL, NULL);
INSERT INTO programme (progID, description, probe, nopflicht) VALUES (1, 'Programme fédéral en campagne 300m', 2, 50);
INSERT INTO subprogramme (subID, progID, description, res, detail, wertungID, schuesse, resschuesse, total,
    auswerten_alle, auswerten_kriterien, kriterium_typ, kriterum_Schuss) VALUES
    (1, 1, 'Coups 1-6', 0, -1, 1, 6, 0, 0, -1, 0, NULL, NULL),
    (2, 1, 'Série', 0, -1, 2, 5, 0, 0, 0, -1, 'Meilleurs coups', 3);
INSERT INTO uebungen (uebungID, progID, description, Datum, platz, aktiv, fremd, fremdUebungID, fremdprogID, sektion,
    anzschuetzen) VALUES
    (1, 1, 'Tir en campagne', '2024-05-12 00:00:00', 'Stand Ost', -1, 0, -1, -1, 91.5, 14),
    (2, 1, 'Tir étranger', '2024-05-13 00:00:00', NULL, -1, -1, 1, 1, 0, 0),
    (3, 1, 'Tir vide', '2024-05-14 00:00:00', NULL, -1, 0, -1, -1, 0, 0);
INSERT INTO punkte (punktID, userID, uebungID, subID, gewehrID, pos, punkte, kranz, karte, beide, aFigur, splatz, tiefschuss, oldwert) VALUES
    (1, 1, 1, 1, 1, 1, 4, -1, 0, 0, 0, NULL, 0, 0),
    (2, 1, 1, 1, 1, 2, 3, -1, 0, 0, 0, 'Stand West', 0, 0),
    (3, 2, 1, 2, 2, 1, 10, 0, -1, 0, 0, '', 0, 0),
    (4, 3, 1, 2, 2, 1, 9, 0, 0, 0, 0, NULL, 1, 0);
INSERT INTO meldungen (meldeID, sektionID, uebungID, anzahl) VALUES (1, 1, 1, 12), (2, 2, 1, 8);
INSERT INTO feld (feldID, uebungid, Feldname, anzahl) VALUES (1, 1, 'Feld A', 3);
INSERT INTO felddefinition (felddefid, feldid, gewehrid) VALUES (1, 1, 2), (2, 1, 3);
INSERT INTO gruppen (gruppenid, feldid, gruppenname, kanton) VALUES (1, 1, 'Die Drei', 'ZH');
INSERT INTO gruppendefinition (gruppendefid, gruppenid, userid) VALUES (1, 1, 1), (2, 1, 2), (3, 1, 4), (4, 1, 99);
)sql";

// A written file against its golden copy in exchange/golden, byte for byte. A part that differs from
// run to run (a temporary folder) is replaced by its marker in the written bytes first.
inline void expectGolden(const QString& written, const QString& golden, const QByteArray& variable = {},
                         const QByteArray& marker = {})
{
    // The file is opened without QIODevice::Text, so line ends reach the comparison exactly as
    // they were written.
    QFile a(written);
    // A file that cannot be opened ends this function only: ASSERT_TRUE returns from the function
    // it stands in, and the calling test goes on with its next line. It also requires that the
    // function return void.
    ASSERT_TRUE(a.open(QIODevice::ReadOnly)) << written.toStdString();
    QByteArray bytes = a.readAll();
    // With the default arguments nothing is replaced, and an empty search pattern never reaches
    // replace. Otherwise every occurrence changes: with variable "/tmp/x1" and marker "DIR", the
    // bytes "/tmp/x1/a" become "DIR/a".
    if (!variable.isEmpty())
        bytes.replace(variable, marker);
    // Callers pass the bare file name, and the folder is added here. The testenv qualifier
    // matters, since the plain name would mean this function, which takes a path and not the
    // bytes.
    testenv::expectGolden(bytes, QStringLiteral("exchange/golden/") + golden);
}
