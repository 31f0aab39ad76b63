#pragma once

#include "support/TestEnv.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <map>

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
