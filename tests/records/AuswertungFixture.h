/*
 * Opens the database, loads the evaluation tree from it and offers helpers that add further
 * profiles, exercises and links straight through SQL. These helpers return the id of the new row
 * but leave the tree as it is, so reload() has to run before node() or selectNode() can find what
 * they added. The usual order is profile, exercise, attach, reload, select.
 */
#pragma once

#include "RecordsFixture.h"

#include "evaluation/EvaluationState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "records/AuswertungCommands.h"
#include "records/AuswertungState.h"

#include <QTreeWidget>

// The evaluation tree of the example festival: profile 1 ("Tir en campagne 300 m", an individual
// ranking) with its one exercise (subauswertung 1) and its ranking-rule row.
class AuswertungTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
        reload();
    }
    // Profiles come first, because the exercise nodes hang below them.
    void reload()
    {
        LoadAuswertung();
        LoadSubAuswertung();
    }
    QTreeWidget* tree() const { return window->treAuswertung; }
    // Gives nullptr when the tree has no such node, which tests use to check that a node is gone.
    QTreeWidgetItem* node(const QString& prefix, qint64 id) const
    {
        return mainwindow::findNode(tree(), mainwindow::nodeKey(prefix, id));
    }
    void selectNode(const QString& prefix, qint64 id) { select(tree(), node(prefix, id)); }
    // A profile of a report type, with no exercise.
    qint64 addProfile(const QString& name, int report)
    {
        gConnection->execute(QStringLiteral("INSERT INTO auswertung (description, report, schuetzen, streich, pro, stellen, "
                                            "divisor, kat, alterID, alteridUnd, abbrechen, styp, splatzausw) VALUES "
                                            "(?, ?, '(Tous les tireurs)', 0, 0, 0, 0, 0, 0, 0, 99999, '(Pas défini)', "
                                            "'(Toutes les places de tir)')"),
                             {name, report});
        // The highest id is that of the row just inserted, provided no other connection adds a
        // profile in between.
        return gConnection->scalar(QStringLiteral("SELECT max(auswID) FROM auswertung")).toInt();
    }
    // A second exercise of another programme.
    qint64 addExercise(const QString& name, int prog = 2)
    {
        // The programme is created once and then kept, but the insert below adds another
        // subprogramme on every call. Two exercises of programme 2 thus share a programme with two
        // of them.
        gConnection->execute(QStringLiteral("INSERT OR IGNORE INTO programme (progID, description) VALUES (?, 'Autre')"),
                             {prog});
        gConnection->execute(QStringLiteral("INSERT INTO subprogramme (progID, description, res, detail, wertungID, "
                                            "schuesse, unbegrenzt) VALUES (?, 'Passe', 0, -1, 1, 5, 0)"),
                             {prog});
        gConnection->execute(QStringLiteral("INSERT INTO uebungen (progID, description, Datum, fremd) VALUES "
                                            "(?, ?, '2025-05-04 00:00:00', 0)"),
                             {prog, name});
        return gConnection->scalar(QStringLiteral("SELECT max(uebungID) FROM uebungen")).toInt();
    }
    // Links an exercise to a profile without the checks of the service, so a duplicate link is not
    // refused here. A feldID of 0 means no field.
    qint64 attach(qint64 auswID, qint64 uebungID, qint64 feldID = 0)
    {
        gConnection->execute(QStringLiteral("INSERT INTO subauswertung (auswID, uebungID, feldID, mUebungID, faktorID, "
                                            "namesumme) VALUES (?, ?, ?, 0, 0, 'Default')"),
                             {auswID, uebungID, feldID});
        return gConnection->scalar(QStringLiteral("SELECT max(subID) FROM subauswertung")).toInt();
    }
};
