#pragma once

#include "mainwindow/LoaderFixture.h"

#include "app/SettingsKeys.h"
#include "evaluation/EvaluationState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "platform/settings/Settings.h"
#include "platform/shell/TextFile.h"
#include "reports/EvaluateCommand.h"
#include "reports/ReportSettings.h"
#include "reports/ReportState.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTreeWidget>

// The protocol's last line after the evaluate command's run, and its question when the profile
// writes a press file.
inline const QString kSuccess = QStringLiteral("Evaluatio terminée avec succès!");
inline const QString kPress = QStringLiteral("Voulez-vous créer un fichier Presse?");

// A small festival: two sections, four shooters (one of them "Müller & <Fils>"), two exercises on
// two days, a type-1 profile over both (detailed, one result dropped) and a type-2 profile of the
// first exercise for the first section, whose section average counts by the method 2003 with
// sport weapons of category A.
inline const char* kEvaluateFestival = R"sql(
INSERT INTO wertung (wertungID, description, wertung) VALUES (1, 'Cible A10', 10);
INSERT INTO programme (progID, description, auszeich) VALUES (1, 'Tir de section', 0), (2, 'Cible Art', 0);
INSERT INTO subprogramme (subID, progID, description, res, detail, wertungID, schuesse, auswerten_alle) VALUES
    (1, 1, 'Coups', 0, -1, 1, 5, -1), (2, 2, 'Série', 0, -1, 1, 5, -1);
INSERT INTO uebungen (uebungID, progID, description, Datum, aktiv) VALUES
    (1, 1, 'Tir de section', '2024-05-12 00:00:00', -1), (2, 2, 'Cible "Art"', '2024-05-13 00:00:00', -1);
INSERT INTO kranz (progID, kategorieID, alterID, kranz, karte, akarte) VALUES
    (1, 1, 3, 44, 42, 46), (1, 4, 2, 44, 42, 46), (1, 4, 4, 40, 38, 46),
    (2, 1, 3, 44, 42, 47), (2, 4, 4, 40, 38, 46);
INSERT INTO sektion (sektionID, description, verein, ligaID, ligaSekID) VALUES
    (1, 'Société de tir Müller & Fils', '01VD0001', 1, 2), (2, 'Tireurs du Lac', '01VD0002', 2, 2);
INSERT INTO meldungen (sektionID, uebungID, anzahl) VALUES (1, 1, 12), (1, 2, 12), (2, 1, 8);
UPDATE programme SET nopflicht = 20 WHERE progID = 1;
INSERT INTO durch (progID, kategorieID, zwingend) VALUES (1, 1, -1), (1, 4, 0);
INSERT INTO linkPflicht (progID, ligaID, pflichtid) SELECT 1, ligaID, 1 FROM liga;
INSERT INTO minpflicht (progID, ligaID, anzahl) SELECT 1, ligaID, 2 FROM liga;
INSERT INTO schuetzen (UserID, namen, vorname, geb, Ort, typ, gewehrID, sektionID, alterskatid, b, ssv, mann) VALUES
    (1, 'Müller & <Fils>', 'Jean', '1975-03-14 00:00:00', 'Féchy', 'Typ A', 1, 1, 3, 0, 0, -1),
    (2, 'Aebi', 'Anna', '2005-08-02 00:00:00', 'Aubonne', 'Typ B', 3, 1, 2, 0, -1, 0),
    (3, 'Brunner', 'Beat', '1958-11-30 00:00:00', NULL, 'Typ C', 4, 2, 4, -1, -1, -1),
    (4, 'Caduff-Rüegsegger', 'Carla-Maria', '1988-01-09 00:00:00', 'Rolle', 'Typ A', 2, 2, 3, 0, 0, 0);
INSERT INTO auswertung (auswID, description, report, schuetzen, streich, pro, stellen, divisor, kat, styp, splatzausw,
                        alterID, alteridUnd, abbrechen, detail, nullwert) VALUES
    (1, 'Classement général 2024', 1, '(Tous les tireurs)', 1, 0, 1, 0, 0, '(Pas défini)', '(Toutes les places de tir)',
     0, 0, 100, -1, 0),
    (2, 'Tir de section / Müller 2024', 2, '(Tous les tireurs)', 0, 0, 0, 0, 0, '(Pas défini)',
     '(Toutes les places de tir)', 0, 0, 100, 0, 0);
UPDATE auswertung SET sektionID = 1 WHERE auswID = 2;
INSERT INTO subauswertung (subID, auswID, uebungID, namesumme, auswkranz, gewehr, auswsektion) VALUES
    (1, 1, 1, 'Default', -1, -1, -1), (2, 1, 2, 'Default', -1, 0, 0), (3, 2, 1, 'Default', -1, 0, -1);
)sql";

// One shooter's stand sheet: the shots of a passage with the sheet's wishes.
struct Sheet {
    int user;
    int uebung;
    int sub;
    int gewehr;
    std::vector<int> shots;
    bool kranz = false;
    bool karte = false;
    std::optional<double> oldwert = std::nullopt;
};

inline const std::vector<Sheet> kEvaluateSheets = {
    {1, 1, 1, 1, {9, 9, 10, 8, 9}, true, true, 44},
    {1, 2, 2, 1, {10, 9, 9, 9, 8}, true, false},
    {2, 1, 1, 3, {8, 9, 9, 10, 10}, true, true},
    {3, 1, 1, 4, {7, 8, 8, 9, 9}, false, true},
    {3, 2, 2, 4, {9, 9, 8, 8, 7}, true, true},
    {4, 1, 1, 2, {10, 10, 9, 9, 9}, false, false},
    {4, 2, 2, 2, {10, 10, 10, 9, 9}, true, true},
};

// The main window on the festival, with the settings of a report: organiser, storage folder.
class EvaluateTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        base = testenv::freshDir(QStringLiteral("base"));
        settings::set(setting::Ablageverzeichnis, base);
        settings::set(setting::Lizenznehmer, QStringLiteral("Tir <Vantrel> & Co"));
        settings::set(setting::Adresse, QStringLiteral("Rue du Stand 5"));
        settings::set(setting::Ort, QStringLiteral("1173 Féchy"));
        ui.setNow(QDateTime(QDate(2024, 6, 1), QTime(10, 30)));
        openEmpty();
        seedFestival();
        LadenListen();
        // The press dialog that the window installs is taken away: a test that wants the press
        // question installs a dialog of its own.
        gPressDialog = nullptr;
    }

    // The festival the window opens on; a test of a festival of its own writes that one.
    virtual void seedFestival()
    {
        exec(QString::fromUtf8(kEvaluateFestival));
        for (const Sheet& s : kEvaluateSheets)
            sheet(s);
    }
    // One stand sheet's rows, a row per shot.
    void sheet(const Sheet& s)
    {
        int pos = 0;
        for (int shot : s.shots)
            gConnection->execute(
                QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, tiefschuss,"
                               " kranz, karte, oldwert) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {s.user, s.uebung, s.sub, s.gewehr, ++pos, shot, 7, s.kranz ? -1 : 0, s.karte ? -1 : 0,
                 s.oldwert ? db::Value(*s.oldwert) : db::Value()});
    }

    // Installs a press dialog that runs `show` in place of frmPresse.
    void installPress(std::function<void()> show)
    {
        press.show = std::move(show);
        gPressDialog = &press;
    }

    // Selects a node of the profile tree ("Ausw1", "Suba3").
    void select(const QString& key)
    {
        QTreeWidgetItem* node = mainwindow::findNode(window().treAuswertung, key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        window().treAuswertung->setCurrentItem(node);
    }
    bool evaluate(const QString& key)
    {
        select(key);
        return reports::Evaluate(window());
    }

    QString reportsDir() const { return base + QStringLiteral("/Vantrel Ablage/Reports"); }
    QString archivDir() const { return base + QStringLiteral("/Vantrel Ablage/Archiv"); }
    QStringList files(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QStringList protocol() const { return texts(w->lstProtokoll); }
    // The report's lines as the pane reads them.
    QStringList reportLines(const QString& name) const
    {
        return shell::readLines(QDir(reportsDir()).filePath(name), shell::Encoding::Windows1252);
    }
    qint64 count(const QString& sql) const { return gConnection->scalar(sql).toInt(); }

    QString base;
    struct Press : PressDialog {
        std::function<void()> show;
        void showPresse(const evaluation::WorkTablesMark&) override { show(); }
    } press;
};
