// The import and export windows open centred on the main window at the size they are shown with,
// so that their buttons are on the screen.
#include "app/AppState.h"
#include "exchange/CsvWindows.h"
#include "exchange/ExchangeState.h"
#include "exchange/ImportMapping.h"
#include "exchange/ImportProgramme.h"
#include "exchange/ImportSchuetzen.h"
#include "exchange/SectionWindows.h"
#include "mainwindow/frmmirel.h"
#include "platform/db/Connection.h"
#include "platform/shell/TextFile.h"
#include "platform/widgets/ScreenFit.h"
#include "records/ExerciseState.h"
#include "support/TestEnv.h"

#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ImportDialogPlacement : public testenv::UiTest {
protected:
    void SetUp() override
    {
        testenv::UiTest::SetUp();
        gConnection = std::make_shared<db::Connection>(testenv::emptyDatabase());
        programDir = testenv::freshDir(QStringLiteral("program"));
        qputenv("VANTREL_PROGRAM_DIR", programDir.toUtf8());
        for (const QString& name : {exchange::kMapMunition, exchange::kMapWaffen, exchange::kMapVorlage,
                                    exchange::kMapVorlageSub, exchange::kMapWertung})
            shell::writeLines(QDir(programDir).filePath(name), {});
        window = std::make_unique<frmmirel>();
        // Inside the offscreen screen, which a dialog is kept within.
        window->setGeometry(20, 10, 700, 560);
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("VANTREL_PROGRAM_DIR");
        testenv::UiTest::TearDown();
    }
    // Shown, the dialog's centre is the main window's centre.
    void expectCentredWhenShown(QDialog& d) const
    {
        d.show();
        const QPoint centre = d.frameGeometry().center();
        const QPoint main = window->frameGeometry().center();
        EXPECT_LE(std::abs(centre.x() - main.x()), 1) << d.pos().x() << " " << d.width();
        EXPECT_LE(std::abs(centre.y() - main.y()), 1) << d.pos().y() << " " << d.height();
        d.hide();
    }

    std::unique_ptr<frmmirel> window;
    QString programDir;
};

TEST_F(ImportDialogPlacement, TheShooterImportOpensCentredAtItsShownSize)
{
    ui.answerFile(QString());
    frmImportSchuetzen f(window.get());
    f.Form_Load();
    expectCentredWhenShown(f);
}

TEST_F(ImportDialogPlacement, TheProgrammeImportOpensCentredAtItsShownSize)
{
    ui.answerFile(QString());
    frmImportProgramme f(window.get());
    f.Form_Load();
    expectCentredWhenShown(f);
}

// With its grids the programme import is taller than a laptop's screen: its contents scroll, and
// its two buttons stay under them, on the screen.
TEST_F(ImportDialogPlacement, TheProgrammeImportKeepsItsButtonsOnTheScreenWhenItsContentsScroll)
{
    ui.answerFile(QString());
    frmImportProgramme f(window.get());
    f.Form_Load();
    const int room = 300;
    ASSERT_GT(f.sizeHint().height(), room);
    EXPECT_TRUE(ui::fitDialog(f, room, 1350));
    f.show();
    const auto* area = f.findChild<QScrollArea*>(QString::fromLatin1(ui::kScreenFitArea));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isAncestorOf(f.fraZuweisung));
    for (const QPushButton* b : {f.cmdImport, f.cmdCancel}) {
        EXPECT_FALSE(area->isAncestorOf(b));
        EXPECT_TRUE(f.rect().contains(QRect(b->mapTo(&f, QPoint(0, 0)), b->size()))) << b->text().toStdString();
    }
    f.hide();
}

// The CSV windows, opened by their commands: the imports ask for their file before they are shown.
TEST_F(ImportDialogPlacement, TheCsvWindowsOpenCentredAtTheirShownSize)
{
    const QString file = QDir(testenv::freshDir(QStringLiteral("csv"))).filePath(QStringLiteral("import.csv"));
    const struct {
        const char* what;
        void (*command)();
        bool asksFile;
    } cases[] = {
        {"shooters", mnuDatImportCSV_Click, true},
        {"sections", mnuDatSektionskat_Click, true},
        {"participant averages", mnuDatTeilnhemer_Click, true},
        {"export", mnuDatExpCSV_Click, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asksFile)
            ui.answerFile(file);
        bool shown = false;
        ui.onModal([&](QDialog& d) {
            shown = true;
            expectCentredWhenShown(d);
            return int(QDialog::Rejected);
        });
        c.command();
        EXPECT_TRUE(shown);
    }
}

} // namespace
