#pragma once

#include "CommandWiring.h"
#include "app/AppState.h"
#include "mainwindow/MainState.h"
#include "mainwindow/frmmirel.h"
#include "support/TestEnv.h"

#include <memory>

// A main window built offscreen on fresh program-wide state, with scripted UI and fresh settings.
class WindowTest : public testenv::UiTest {
protected:
    void TearDown() override
    {
        w.reset();
        testenv::UiTest::TearDown();
    }
    frmmirel& window()
    {
        if (!w) {
            w = std::make_unique<frmmirel>();
            registerAllCommands(*w);
        }
        return *w;
    }

    std::unique_ptr<frmmirel> w;
};
