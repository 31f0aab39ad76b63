#pragma once

#include "EntryFixture.h"

#include "entry/frmMStandblatt.h"
#include "reportengine/Printers.h"
#include "support/PdfTools.h"

// Results entry with printers: exercises 10 "Tir 300 m", 20 "Figures" and 30 "Libre" are entered in
// multiple entry; the window lists 20 and 10 and opens on shooter 1's empty sheet of 20, so rows
// of 10 and 30 stored beforehand are not touched by its saves.
class PrintoutTest : public EntryTest {
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        printers = std::make_unique<reportengine::TestPrinters>(
            testenv::freshDir(QStringLiteral("print")), QStringList{QStringLiteral("Bureau"), QStringLiteral("Etiquettes")},
            QStringLiteral("Bureau"));
        reportengine::setPrinters(printers.get());
        gConnection->execute(QStringLiteral("UPDATE uebungen SET mfach = -1 WHERE uebungID IN (10, 20, 30)"));
    }
    void TearDown() override
    {
        reportengine::setPrinters(nullptr);
        EntryTest::TearDown();
    }
    // A result row with the sheet's wishes on a weapon (Fass 90, category 5, by default).
    static qint64 result(qint64 user, qint64 exercise, double points, bool kranz = false, bool karte = false,
                         bool beide = false, bool figur = false, qint64 weapon = 6)
    {
        const qint64 sub = exercise == 10 ? 12 : exercise == 30 ? 31 : 21;
        gConnection->execute(QStringLiteral("INSERT INTO punkte (userID, uebungID, subID, gewehrID, pos, punkte, kranz, karte,"
                                            " beide, aFigur) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?)"),
                             {user, exercise, sub, weapon, points, kranz, karte, beide, figur});
        return gConnection->lastInsertId();
    }
    std::unique_ptr<entry::frmMStandblatt> openWindow() { return std::make_unique<entry::frmMStandblatt>(*window); }
    std::unique_ptr<reportengine::TestPrinters> printers;
};
