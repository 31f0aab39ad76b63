#pragma once

#include "platform/ui/ScriptedUi.h"

#include <QString>
#include <gtest/gtest.h>

namespace testenv {

// The temporary HOME of this test run (XDG_CONFIG_HOME lies inside it).
QString homeDir();
// A fresh empty folder for one test.
QString freshDir(const QString& name = QStringLiteral("t"));
// Path of a checked-in file under tests/.
QString sourcePath(const QString& relative);

// Path of a fresh database in its own folder, made from the schema alone (no rows).
QString emptyDatabase();

// Installs ScriptedUi and a fresh settings file for each test; fails the test when a call found
// no scripted answer.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    ui::ScriptedUi ui;
};

} // namespace testenv
