#pragma once

#include "CommandWiring.h"
#include "app/AppState.h"
#include "entry/EntryState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Maintenance.h"
#include "platform/db/StationList.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <memory>

// A festival in miniature on the empty rifle template:
// exercise 10 "Tir 300 m" (programme 1): passage 11 of 6 shots up to 10, passage 12 one total up to 100;
// exercise 20 "Figures" (programme 2): passages 21 (3 shots) and 22 (2 shots), figure value 8;
// exercise 30 "Libre" (programme 3): one unlimited passage 31, at least 5 shots;
// exercise 40 refuses entry (programme 1); exercise 50 has a programme without passages.
// Weapons 1 "Fusil standard" and 6 "Fass 90" are admitted everywhere. Shooters 1 "Muster Hans"
// (weapon 6) and 2 "Beispiel Anna" (weapon 1) of section 1, age category 2; shooter 3 without one.
inline const char* const kFestival = R"(
INSERT INTO wertung (wertungID, description, wertung, figur) VALUES (1, 'A10', 10, 8), (2, 'Total', 100, NULL);
INSERT INTO programme (progID, description, auszeich) VALUES (1, 'Feld', 0), (2, 'Figuren', 0), (3, 'Frei', 0), (4, 'Leer', 0);
INSERT INTO subprogramme (subID, progID, description, schuesse, res, detail, total, wertungID, unbegrenzt,
                          auswerten_kriterien, kriterum_Schuss) VALUES
    (11, 1, 'Passe A', 6, 0, -1, NULL, 1, 0, 0, NULL),
    (12, 1, 'Passe B', 1, -1, 0, 100, 2, 0, 0, NULL),
    (21, 2, 'Figures 1', 3, 0, -1, NULL, 1, 0, 0, NULL),
    (22, 2, 'Figures 2', 2, 0, -1, NULL, 1, 0, 0, NULL),
    (31, 3, 'Libre', 0, 0, -1, NULL, 1, -1, -1, 5);
INSERT INTO uebungen (uebungID, progID, description, Datum, verweigern, mfach) VALUES
    (10, 1, 'Tir 300 m', '2024-05-01 00:00:00', 0, 0), (20, 2, 'Figures', '2024-05-02 00:00:00', 0, 0),
    (30, 3, 'Libre', '2024-05-03 00:00:00', 0, 0), (40, 1, 'Refus', '2024-05-04 00:00:00', -1, 0),
    (50, 4, 'Leer', '2024-05-05 00:00:00', 0, 0);
INSERT INTO ZugelasseneWaffen (uebungID, gewehrID) VALUES (10, 1), (10, 6), (20, 1), (20, 6), (30, 1), (30, 6),
    (40, 1), (50, 1);
INSERT INTO sektion (sektionID, description) VALUES (1, 'Aarau');
INSERT INTO schuetzen (UserID, namen, vorname, gewehrID, alterskatid, sektionID, typ) VALUES
    (1, 'Muster', 'Hans', 6, 2, 1, 'Cours 2'), (2, 'Beispiel', 'Anna', 1, 2, 1, NULL), (3, 'Ohne', 'Kat', 1, 0, 1, NULL);
)";

// The main window offscreen on that database, its lists filled as the loaders would, with a
// scripted person and a fixed clock.
class EntryTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        ui.setNow(kNow);
        gDBPath = testenv::emptyDatabase();
        gConnection = db::Connection::open(gDBPath);
        gConnection->executeScript(QString::fromUtf8(kFestival));
        window = std::make_unique<frmmirel>();
        registerAllCommands(*window);
        addItem(window->lstSchuetzen, QStringLiteral("Muster Hans"), 1);
        addItem(window->lstSchuetzen, QStringLiteral("Beispiel Anna"), 2);
        const char* exercises[][2] = {{"Tir 300 m", "01.05.2024"}, {"Figures", "02.05.2024"}, {"Libre", "03.05.2024"},
                                      {"Refus", "04.05.2024"}, {"Leer", "05.05.2024"}};
        for (int i = 0; i < 5; ++i)
            addItem(window->lstUebung, QString::fromUtf8(exercises[i][0]), (i + 1) * 10, QString::fromUtf8(exercises[i][1]));
        select(1, 10);
    }
    void TearDown() override
    {
        window.reset();
        gConnection.reset();
        testenv::UiTest::TearDown();
    }

    static QTreeWidgetItem* addItem(QTreeWidget* list, const QString& text, qint64 id, const QString& second = {})
    {
        auto* item = new QTreeWidgetItem(list, QStringList{text, second});
        mainwindow::setItemTag(item, id);
        return item;
    }
    void select(qint64 shooter, qint64 exercise)
    {
        window->lstSchuetzen->setCurrentItem(mainwindow::findItemByTag(window->lstSchuetzen, shooter));
        window->lstUebung->setCurrentItem(mainwindow::findItemByTag(window->lstUebung, exercise));
    }

    QStringList rows(const QString& sql) const { return testenv::queryRows(gDBPath, sql); }
    // The rows of a sheet: passage, pos, points, weapon.
    QStringList sheet(qint64 shooter, qint64 exercise) const
    {
        return rows(QStringLiteral("SELECT subID, pos, punkte, gewehrID FROM punkte WHERE userID = %1 AND uebungID = %2"
                                   " ORDER BY subID, pos")
                        .arg(shooter)
                        .arg(exercise));
    }
    QStringList guards() const { return rows(QStringLiteral("SELECT userid, uebungid FROM checknetwork ORDER BY rowid")); }
    // A file that is no database was put in the database's place.
    static void replaceDatabaseByNoDatabase()
    {
        const QString garbage = QFileInfo(gDBPath).dir().filePath(QStringLiteral("garbage.mdb"));
        {
            QFile f(garbage);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        }
        db::replaceFile(garbage, gDBPath);
    }
    // Another station that is alive (this very process under another name).
    void otherStationLive(const QString& name)
    {
        db::StationList(*gConnection, [this] { return ui.now(); }).join({name, QCoreApplication::applicationPid()});
    }

    static inline const QDateTime kNow{QDate(2024, 5, 1), QTime(14, 30, 0)};
    // kNow as a row's time stamp holds it.
    static inline const QString kStamp = QStringLiteral("2024-05-01 14:30:00");
    std::unique_ptr<frmmirel> window;
};
