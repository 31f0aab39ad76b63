#pragma once

#include "CommandWiring.h"
#include "app/AppState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ViewItems.h"
#include "mainwindow/frmmirel.h"
#include "records/ProgrammeState.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QDialog>
#include <QTreeWidget>
#include <functional>
#include <memory>

// Chooses the entry of a list box that stands for a record id.
inline void chooseId(QComboBox* list, qint64 id)
{
    list->setCurrentIndex(list->findData(QVariant(qlonglong(id))));
}

// A message box's text: each line ended by CR LF.
inline QString boxText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// The main window offscreen on a copy of a template, with scripted UI, a fixed clock and fresh
// program-wide state.
class RecordsTest : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        ui.setNow(kNow);
        window = std::make_unique<frmmirel>();
        registerAllCommands(*window);
    }
    void TearDown() override
    {
        window.reset();
        testenv::UiTest::TearDown();
    }

    // Opens the connection on a fresh copy of the template.
    void open(const QString& templateName = QStringLiteral("gewehrFS"))
    {
        gDBPath = testenv::templateCopy(templateName);
        gConnection = db::Connection::open(gDBPath);
    }

    QStringList rows(const QString& sql) const { return testenv::queryRows(gDBPath, sql); }
    qint64 count(const QString& table) const
    {
        return gConnection->scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }

    // Drives the next modal dialog as the given type; returns what the handler returns.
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

    // Adds an item to a main-window list as its loader would: text and record id.
    static QTreeWidgetItem* addItem(QTreeWidget* list, const QString& text, qint64 id)
    {
        auto* item = new QTreeWidgetItem(list, QStringList{text});
        mainwindow::setItemTag(item, id);
        return item;
    }
    // Adds a tree node as the loaders do: key = prefix and id, Tag = id.
    static QTreeWidgetItem* addNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& prefix, qint64 id,
                                    const QString& text)
    {
        auto* node = parent ? new QTreeWidgetItem(parent, QStringList{text}) : new QTreeWidgetItem(tree, QStringList{text});
        mainwindow::setItemKey(node, prefix + QString::number(id));
        mainwindow::setItemTag(node, id);
        return node;
    }
    static void select(QTreeWidget* view, QTreeWidgetItem* item)
    {
        view->clearSelection();
        view->setCurrentItem(item);
    }

    static inline const QDateTime kNow{QDate(2025, 6, 7), QTime(8, 9, 10)};
    // kNow as a row's time stamp holds it.
    static inline const QString kStamp = QStringLiteral("2025-06-07 08:09:10");
    std::unique_ptr<frmmirel> window;
};
