#pragma once

// The host program's tests: a registry of their own, the library registered and the designer made
// as the host program makes them, and clicks on the design surface.
#include "designer/server/QnDesign.h"
#include "designerhost/DesignSurface.h"
#include "designerhost/HostWindow.h"
#include "designerhost/LibraryLoader.h"
#include "platform/com/PropertyFrame.h"
#include "platform/settings/Registry.h"
#include "reportengine/Report.h"
#include "support/PdfTools.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

class HostTest : public testenv::PrinterTest {
protected:
    void SetUp() override
    {
        PrinterTest::SetUp();
        registry::setFilePath(testenv::freshDir(QStringLiteral("registry")) + QStringLiteral("/registry.json"));
    }
    void TearDown() override
    {
        registry::setFilePath(QString());
        PrinterTest::TearDown();
    }

    // The designer as the host program gets it: the library registered, the object made by its
    // programmatic id.
    sarvik2::IQnDesign* designer()
    {
        QString failure;
        EXPECT_TRUE(designerhost::registerLibrary(designerhost::libraryPath(), &failure)) << failure.toStdString();
        sarvik2::IQnDesign* d = nullptr;
        EXPECT_EQ(designerhost::createDesigner(&d, &failure), com::S_OK) << failure.toStdString();
        return d;
    }

    void click(designerhost::HostWindow& w, const reportengine::Control& c,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(w.surface(), Qt::LeftButton, modifiers, w.surface()->controlRect(c).center());
    }
};

// The property frame a designer entry opened, shown and active as a person has it, so that the focus
// its pages give is the application's; null for another dialog.
inline com::PropertyFrame* shownFrame(QDialog& dialog)
{
    auto* frame = qobject_cast<com::PropertyFrame*>(&dialog);
    if (frame) {
        frame->show();
        QApplication::setActiveWindow(frame);
    }
    return frame;
}
