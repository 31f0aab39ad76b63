/*
 * Seeds a database with two exercises, opens the window on the first and gives the group tests
 * helpers for driving its tree and dialogs. SetUp fills the tables first and then loads the tree
 * from them, so a test that changes rows directly has to load again before it looks for their
 * nodes. Tests pick a node by its key, run a menu command on the selection and compare dialogs,
 * rows and nodes afterwards.
 */
#pragma once

#include "records/RecordsFixture.h"

#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "records/GroupCommands.h"
#include "records/GroupState.h"
#include "records/clsFeld.h"
#include "records/clsGruppe.h"
#include "services/GroupStructure.h"

#include <QPushButton>

// Two exercises; the first has two fields with their weapons, groups and members, the second none.
//   field 201 "Feld A": 3 shooters, every age, weapon 901 (def 501); group 301 "Bern": 601, 602
//   field 202 "Feld B": 2 shooters, age 801, weapon 902 (def 502); group 302 "Thun": 603
class GroupsTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        // The ids are fixed because tests build node keys from them: SubG403 is the
        // gruppendefinition row 403, shooter 603 in group 302. The sizes matter too: group 302
        // holds 1 of 2 shooters, so one more fills it, while group 301 holds 2 of 3.
        gConnection->executeScript(QStringLiteral(R"(
            INSERT INTO gewehr (gewehrID, description) VALUES (901, 'Arme A'), (902, 'Arme B'), (903, 'Arme C');
            INSERT INTO altersstufen (alterID, description) VALUES (801, 'Elite'), (802, 'Senior');
            INSERT INTO sektion (sektionID, description) VALUES (701, 'Alpha'), (702, 'Beta');
            INSERT INTO schuetzen (UserID, namen, vorname, geb, sektionID, alterskatid) VALUES
                (601, 'Muster', 'Hans', '1980-01-02 00:00:00', 701, 801),
                (602, 'Meier', 'Anna', '1950-03-04 00:00:00', 701, 802),
                (603, 'Keller', 'Paul', '1981-05-06 00:00:00', 701, 801),
                (604, 'Zaugg', 'Eva', '1982-07-08 00:00:00', 702, 801),
                (605, 'Ohne', 'Alter', NULL, 701, 0);
            INSERT INTO uebungen (uebungID, description, Datum) VALUES (101, 'Ex A', '2025-05-01 00:00:00'),
                (102, 'Ex B', '2025-06-01 00:00:00');
            INSERT INTO feld (feldID, uebungid, Feldname, anzahl, alterid) VALUES (201, 101, 'Feld A', 3, 0),
                (202, 101, 'Feld B', 2, 801);
            INSERT INTO felddefinition (felddefid, feldid, gewehrid) VALUES (501, 201, 901), (502, 202, 902);
            INSERT INTO gruppen (gruppenid, feldid, gruppenname, kanton) VALUES (301, 201, 'Bern', 'BE'), (302, 202, 'Thun', 'BE');
            INSERT INTO gruppendefinition (gruppendefid, gruppenid, userid) VALUES (401, 301, 601), (402, 301, 602), (403, 302, 603);
        )"));
        exA = addItem(window->lstUebung, QStringLiteral("Ex A"), 101);
        exB = addItem(window->lstUebung, QStringLiteral("Ex B"), 102);
        showExercise(exA);
    }

    // Also serves to rebuild the tree after a test has changed rows by SQL. The list selection,
    // the loaded tree and gAktUebungID are set together so that all three mean the same exercise.
    void showExercise(QTreeWidgetItem* item)
    {
        select(window->lstUebung, item);
        LoadGruppen(mainwindow::itemTag(item));
        gAktUebungID = long(mainwindow::itemTag(item));
    }
    QTreeWidgetItem* node(const QString& key) const { return mainwindow::findNode(window->treGruppen, key); }
    void selectNode(const QString& key)
    {
        QTreeWidgetItem* n = node(key);
        // A failed ASSERT leaves only this helper; the calling test runs on with the earlier
        // selection.
        ASSERT_NE(n, nullptr) << key.toStdString();
        select(window->treGruppen, n);
    }
    // Clicks "&Exit"; a refused closing is left with "&Cancel". Whether the dialog closed.
    template <typename Dialog>
    static bool exitOrCancel(Dialog& d)
    {
        d.cmdExit->click();
        // Read before the Cancel click, so the result tells whether Exit alone closed the dialog.
        const bool closed = d.closed();
        if (!closed)
            d.cmdCancel->click();
        return closed;
    }
    // The rows of the group structure, to compare before and after.
    QStringList structure() const
    {
        // NULL pads the shorter tables to six columns, as UNION ALL needs equal counts. Sorting by
        // letter, then id, makes two snapshots comparable as lists.
        return rows(QStringLiteral("SELECT 'F', feldID, uebungid, Feldname, anzahl, alterid FROM feld "
                                   "UNION ALL SELECT 'W', felddefid, feldid, gewehrid, NULL, NULL FROM felddefinition "
                                   "UNION ALL SELECT 'G', gruppenid, feldid, gruppenname, kanton, NULL FROM gruppen "
                                   "UNION ALL SELECT 'M', gruppendefid, gruppenid, userid, NULL, NULL FROM gruppendefinition ORDER BY 1, 2"));
    }

    QTreeWidgetItem* exA = nullptr;
    QTreeWidgetItem* exB = nullptr;
};
