#pragma once

#include "WindowFixture.h"

#include "app/DatabaseConnection.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/ViewItems.h"

#include <QComboBox>
#include <QTreeWidget>

// A main window on a connected database copy, and the views written out as text: one line per
// item or node, indented by depth, with its selection (*), whether it is open (+), its key (lists:
// "-"), Tag, picture number and the texts of its columns.
class LoaderTest : public WindowTest {
protected:
    void TearDown() override
    {
        CloseConnection();
        WindowTest::TearDown();
    }

    // Connects to a copy of a template, with the main window built.
    void open(const QString& path)
    {
        window();
        gDBPath = path;
        OpenConnection();
        ASSERT_TRUE(gConnection);
    }
    void openTemplate(const QString& name) { open(testenv::templateCopy(name)); }
    void openEmpty() { open(testenv::emptyDatabase()); }

    static QString line(const QTreeWidgetItem* item, int depth)
    {
        QString s = QString(depth * 2, u' ');
        s += item->isSelected() ? u'*' : u' ';
        s += item->childCount() > 0 && item->isExpanded() ? u'+' : u' ';
        const QString key = mainwindow::itemKey(item);
        s += key.isEmpty() ? QStringLiteral("-") : key;
        s += QStringLiteral(" #") + (mainwindow::hasTag(item) ? QString::number(mainwindow::itemTag(item)) : QStringLiteral("-"));
        s += QStringLiteral(" [") + item->data(0, mainwindow::ImageRole).toString() + QStringLiteral("]");
        QStringList texts;
        for (int c = 0; c < item->columnCount(); ++c)
            texts << item->text(c);
        return s + QLatin1Char(' ') + texts.join(QStringLiteral(" | "));
    }

    static void walk(const QTreeWidgetItem* item, int depth, QStringList& out)
    {
        out << line(item, depth);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1, out);
    }

    static QStringList render(const QTreeWidget* view)
    {
        QStringList out;
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            walk(view->topLevelItem(i), 0, out);
        return out;
    }

    // Entries of a combo; the chosen one marked with "*", item data after "=" where there is some.
    static QStringList render(const QComboBox* combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i) {
            QString s = (i == combo->currentIndex() ? QStringLiteral("*") : QStringLiteral(" ")) + combo->itemText(i);
            if (combo->itemData(i).isValid())
                s += QStringLiteral(" =") + combo->itemData(i).toString();
            out << s;
        }
        return out;
    }

    // The texts of column 0, in order (top level only).
    static QStringList texts(const QTreeWidget* view, int column = 0)
    {
        QStringList out;
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            out << view->topLevelItem(i)->text(column);
        return out;
    }

    static QList<qint64> tags(const QTreeWidget* view)
    {
        QList<qint64> out;
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            out << mainwindow::itemTag(view->topLevelItem(i));
        return out;
    }

    void exec(const QString& sql) { gConnection->executeScript(sql); }
};
