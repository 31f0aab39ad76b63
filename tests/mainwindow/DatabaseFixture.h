#pragma once

#include "WindowFixture.h"

#include "app/DatabaseConnection.h"
#include "records/ShooterState.h"

#include <QAction>
#include <QTreeWidget>

// A main window with the commands of opening and creating databases, and files to open.
class DatabaseTest : public WindowTest {
protected:
    void TearDown() override
    {
        CloseConnection();
        WindowTest::TearDown();
    }
    // Runs a menu command of the window as the menu does.
    void run(const char* command) { ASSERT_TRUE(window().runCommand(QString::fromUtf8(command))) << command; }
    // The Open command with the file dialog answered.
    void openInteractive(const QString& path)
    {
        ui.answerFile(path);
        run("mnuÖffnen");
    }
    // A copy of a template, opened; a marker item stands in the shooters' list, as the lists of an
    // open database do.
    QString openMarked(const QString& templ = QStringLiteral("gewehr"))
    {
        const QString path = testenv::templateCopy(templ);
        openInteractive(path);
        EXPECT_EQ(gDBPath, path);
        new QTreeWidgetItem(window().lstSchuetzen, QStringList{QStringLiteral("marker")});
        return path;
    }
    static void sql(const QString& path, const QString& script)
    {
        db::Connection c(path);
        c.executeScript(script);
    }
    // The lists of the window show the rows of the database file.
    void expectListsOf(const QString& path)
    {
        frmmirel& w = window();
        auto count = [&](const char* table) {
            return testenv::queryRows(path, QStringLiteral("SELECT count(*) FROM ") + QString::fromUtf8(table))
                .value(0)
                .toInt();
        };
        EXPECT_EQ(w.lstAlter->topLevelItemCount(), count("altersstufen"));
        EXPECT_EQ(w.lstwertung->topLevelItemCount(), count("wertung"));
        EXPECT_EQ(w.treProgramm->topLevelItemCount(), count("programme"));
        EXPECT_EQ(w.lstUebung->topLevelItemCount(), count("uebungen"));
        EXPECT_EQ(w.lstSektion->topLevelItemCount(), count("sektion"));
    }
    bool visible(const char* action) { return window().action(QString::fromUtf8(action))->isVisible(); }
    bool enabled(const char* action) { return window().action(QString::fromUtf8(action))->isEnabled(); }
};
