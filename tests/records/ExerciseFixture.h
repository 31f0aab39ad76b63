#pragma once

#include "RecordsFixture.h"

#include "mainwindow/Loaders.h"
#include "records/ExerciseState.h"
#include "services/ExerciseService.h"

// An empty database with three sections, five weapons, two scoring profiles (figure 9 and 7), a
// programme of limited detail passages ("Limité", two passages), one with an unlimited passage
// ("Illimité") and one mixing a detail and a result passage ("Mixte").
class ExerciseTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        gDBPath = testenv::emptyDatabase();
        gConnection = db::Connection::open(gDBPath);
        db::Connection& c = *gConnection;
        c.executeScript(QStringLiteral(
            "DELETE FROM gewehr; DELETE FROM sektion; DELETE FROM wertung; DELETE FROM bargaben;"
            "INSERT INTO sektion (sektionID, description) VALUES (1, 'Alpha'), (2, 'Beta'), (3, 'Gamma');"
            "INSERT INTO gewehr (gewehrID, description, kategorieID) VALUES (1, 'G1', 1), (2, 'G2', 1), (3, 'G3', 1), "
            "(4, 'G4', 1), (5, 'G5', 1);"
            "INSERT INTO wertung (wertungID, description, wertung, figur) VALUES (1, 'A10', 10, 9), (2, 'B5', 5, 7);"
            "INSERT INTO programme (progID, description) VALUES (1, 'Limité'), (2, 'Illimité'), (3, 'Mixte');"
            "INSERT INTO subprogramme (subID, progID, description, detail, res, unbegrenzt, wertungID, schuesse) VALUES "
            "(11, 1, 'P1', -1, 0, 0, 1, 10), (12, 1, 'P2', -1, 0, 0, 1, 5), (21, 2, 'U1', -1, 0, -1, 1, 0), "
            "(31, 3, 'M1', -1, 0, 0, 1, 10), (32, 3, 'M2', 0, -1, 0, 2, 0);"
            "INSERT INTO bargaben (bargabenID, description, punktweise) VALUES (1, 'Par arme', -1);"
            "INSERT INTO bargaben (bargabenID, description) VALUES (2, 'Sans mode');"));
        gRecountWindow = &recountWindow;
        gSchiessjahr = 2025;
    }

    static exercise::ExerciseValues values(const QString& description, qint64 prog = 1, QDate date = QDate(2025, 5, 1))
    {
        exercise::ExerciseValues v;
        exercise::chooseProgramme(*gConnection, v, prog);
        v.datum = date;
        v.description = description;
        v.platz = QStringLiteral("Stand");
        return v;
    }
    // Saves a new exercise through the service alone; returns its id.
    static qint64 add(const QString& description, qint64 prog = 1, QDate date = QDate(2025, 5, 1))
    {
        return exercise::saveExercise(*gConnection, values(description, prog, date), -1, ui::Ui().now()).id;
    }
    // The exercise list as the year filter "(Tous)" loads it, with the item of `id` selected.
    void loadList(qint64 select = 0)
    {
        LoadUebungen(mainwindow::exerciseQuery(QString()));
        if (select)
            RecordsTest::select(window->lstUebung, mainwindow::findItemByTag(window->lstUebung, select));
    }
    QString exerciseRow(qint64 id) const
    {
        return rows(QStringLiteral("SELECT Datum, progID, description, platz, vTabelle, verweigern, mfach, aktiv, fremd, "
                                   "fremdUebungID, fremdprogID, verfahren, Edit FROM uebungen WHERE uebungID = ")
                    + QString::number(id))
            .value(0);
    }

    std::vector<RecountYear> recounts;
    // Stands in for the recount window: notes each year asked for.
    struct RecountRecorder : RecountWindow {
        std::vector<RecountYear>& years;
        explicit RecountRecorder(std::vector<RecountYear>& y) : years(y) {}
        RecountYear recount(db::Connection&, RecountYear year, RecountWhen) override
        {
            years.push_back(year);
            return year;
        }
    } recountWindow{recounts};
};
