#pragma once

#include "support/TestEnv.h"

#include <QByteArray>
#include <QEvent>
#include <QLocale>
#include <QPoint>
#include <QString>

#include <map>

class QWidget;

// Mouse events sent to a widget at a point of its own. Any event: `button` is the one that changed
// (Qt::NoButton for a move), `buttons` those held after it.
void sendMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons);
// The left button's press, release or a move, with the buttons held after it given.
void sendLeftMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons = Qt::LeftButton);
// A button's press, release or a move as a click makes them: the button is held from its press to
// its release.
void sendClickMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton);

// Writes a Qt binary resource file at `target` made with Qt's resource compiler from the files
// given by their paths inside it ("DIALOG/134"); false when rcc failed.
bool writeResourceFile(const QString& target, const std::map<QString, QByteArray>& files);

// A test of the library: a registry of its own, the library attached with a locale of the test's
// choice (English of the United States unless it says otherwise) and detached afterwards.
class ServerTest : public testenv::UiTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void reattach(const QLocale& locale);

    // The store's keys below HKEY_CLASSES_ROOT with their values, one "key | name = value" a line,
    // the library's path written as <module>.
    static QByteArray classesDump();
};
