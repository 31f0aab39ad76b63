#pragma once

#include "CommandWiring.h"
#include "app/AppState.h"
#include "evaluation/EvaluationState.h"
#include "mainwindow/CommandState.h"
#include "mainwindow/Loaders.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TreeKeys.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "payments/PaymentCommands.h"
#include "payments/PaymentState.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QDialog>
#include <QTreeWidget>
#include <functional>
#include <memory>

// The main window offscreen on a copy of the rifle template with every command connected, the
// payments tree loaded and a scripted UI.
class PaymentsTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        ui.setNow(QDateTime(QDate(2025, 6, 7), QTime(8, 9, 10)));
        window = std::make_unique<frmmirel>();
        registerAllCommands(*window);
        gDBPath = testenv::templateCopy(QStringLiteral("gewehr"));
        gConnection = db::Connection::open(gDBPath);
    }
    void TearDown() override
    {
        window.reset();
        testenv::UiTest::TearDown();
    }

    QTreeWidget* tree() const { return window->treZahlung; }
    // The payments tree as the loaders build it.
    void reload()
    {
        LoadDoppel();
        LoadDoppelgeld();
        LoadBargaben();
        LoadSubBargaben();
        LoadSubPunktweise();
        LoadWettkampf();
        LoadSubWettkampf();
        MenuStateZahlung();
    }
    QTreeWidgetItem* node(const QString& prefix, qint64 id) const
    {
        return mainwindow::findNode(tree(), mainwindow::nodeKey(prefix, id));
    }
    void select(const QString& prefix, qint64 id)
    {
        QTreeWidgetItem* n = node(prefix, id);
        ASSERT_NE(n, nullptr) << (prefix + QString::number(id)).toStdString();
        tree()->clearSelection();
        tree()->setCurrentItem(n);
    }
    // Every node as "key text", children indented, in tree order.
    QStringList nodes() const
    {
        QStringList out;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int depth) {
            out << QString(depth * 2, QLatin1Char(' ')) + mainwindow::itemKey(n) + QLatin1Char(' ') + n->text(0);
            for (int i = 0; i < n->childCount(); ++i)
                walk(n->child(i), depth + 1);
        };
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            walk(tree()->topLevelItem(i), 0);
        return out;
    }
    qint64 count(const QString& sql, const db::Params& params = {}) const
    {
        return gConnection->scalar(sql, params).toInt();
    }
    QStringList rows(const QString& sql) const { return testenv::queryRows(gDBPath, sql); }
    qint64 insert(const QString& sql, const db::Params& params = {})
    {
        gConnection->execute(sql, params);
        return gConnection->scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    }
    bool enabled(const char* name) const { return window->action(QString::fromLatin1(name))->isEnabled(); }

    // Drives the next modal dialog as the given type.
    template <typename Dialog>
    void onDialog(std::function<void(Dialog&)> drive)
    {
        ui.onModal([drive](QDialog& d) {
            auto* dlg = dynamic_cast<Dialog*>(&d);
            EXPECT_NE(dlg, nullptr) << "another dialog: " << d.metaObject()->className();
            if (dlg)
                drive(*dlg);
            return int(d.result());
        });
    }
    // Clicks "&Exit"; when the dialog stays open, "&Cancel". Whether the first click closed it.
    template <typename Dialog>
    static bool exitOrCancel(Dialog& f)
    {
        f.cmdUebernehmen->click();
        const bool closed = f.closed();
        if (!closed)
            f.cmdVerwerfen->click();
        return closed;
    }
    static QString lines(const QStringList& l)
    {
        QString s;
        for (const QString& x : l)
            s += x + QStringLiteral("\r\n");
        return s;
    }
    // The changes the connection made so far (a save that writes nothing leaves it).
    qint64 changes() const { return gConnection->scalar(QStringLiteral("SELECT total_changes()")).toInt(); }

    std::unique_ptr<frmmirel> window;
};
