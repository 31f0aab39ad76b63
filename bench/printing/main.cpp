// Times a batch print of blank two-part stand sheets: 1,000 shooters of the festival generator,
// page note and check digits on, every sheet with its limit list and two barcodes, through the
// test printer into one PDF; and the control list of the whole festival (10,000 shooters, three
// exercises) to PDF. The last line reads "standsheets_s=… rows_s=… controllist_s=… listread_s=…": the
// whole stand-sheet run, its database part (options, work data, marks, the shooter rows and every
// sheet's limit rows, without drawing a page), the control list from reading to the PDF, and of
// that the reading (in the program it comes before the printer dialog).
// With VANTREL_BENCH_PDF_DIR set, both PDFs are copied into that folder (standsheets.pdf,
// controllist.pdf), so that the pages of two builds can be compared.

#include "entry/Kontrollliste.h"
#include "mainwindow/MainState.h"
#include "platform/browser/ReportPane.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "printing/StandblattLayouts.h"
#include "printing/StandblattRun.h"
#include "printing/rptStandblatt.h"
#include "reportengine/Printers.h"

#include "Festival.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kShooters = 1000;

class NoHost : public printing::StandblattHost {
public:
    void clearProtocol() override {}
    void addProtocolLine(const QString&) override { ++lines; }
    void showEvaluationPage() override {}
    int lines = 0;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    browser::prepareApplication();
    QApplication app(argc, argv);
    ui::ScriptedUi ui;
    ui::setUi(&ui);

    QTemporaryDir dir;
    const QString path = bench::copyFestivalTemplate(dir.path(), QStringLiteral("fete.mdb"));
    if (path.isEmpty())
        return 1;
    db::Connection conn(path);
    bench::generateFestival(conn, kShooters);
    // Every exercise open to multiple entry, so that each sheet lists its limits; barcodes as the
    // schema upgrade gives them.
    conn.execute(QStringLiteral("UPDATE uebungen SET mfach = -1"));
    conn.execute(QStringLiteral("UPDATE schuetzen SET barcode = UserID"));
    gPrintBarcode = true;

    reportengine::TestPrinters printers(dir.filePath(QStringLiteral("print")), {QStringLiteral("Bureau")},
                                        QStringLiteral("Bureau"));
    reportengine::setPrinters(&printers);

    printing::StandblattOptions options;
    options.sheetType = printing::Blank297;
    options.fusszeile = true;
    options.checksumme = true;
    printing::ShooterFilter batch;
    batch.single = false;
    NoHost host;

    // The database part: a layout that reads every sheet's limit rows and draws nothing.
    int sheets = 0;
    int limitRows = 0;
    printing::setSheetLayout(printing::Blank297, [&](printing::StandblattJob& job) {
        printing::CrownLimits limits(job.conn);
        for (const db::Row& r : job.rows)
            limitRows += int(limits.rows(r.value(u"kategorieID"), r.value(u"alterID"), r.value(u"typ")).size());
        sheets = int(job.rows.size());
        return true;
    });
    double rows = 1e9;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        printing::runStandblatt(conn, options, batch, host);
        rows = std::min(rows, t.nsecsElapsed() / 1e9);
    }

    printing::registerStandblattLayouts();
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    QElapsedTimer t;
    t.start();
    const printing::RunOutcome outcome = printing::runStandblatt(conn, options, batch, host);
    const double whole = t.nsecsElapsed() / 1e9;
    if (outcome != printing::RunOutcome::Printed || printers.jobs().size() != 1) {
        std::fprintf(stderr, "the run printed nothing: %s\n", qPrintable(ui.messageTexts().join(QStringLiteral(" | "))));
        return 1;
    }
    std::printf("%d sheets, %d limit rows, %lld bytes of PDF\n", sheets, limitRows,
                qint64(QFileInfo(printers.jobs().front().pdfPath).size()));
    // The control list of the whole festival: every shooter's unprinted results, crown and card
    // judged row by row, through the test printer into one PDF.
    double controlList = 0;
    double listRead = 0;
    int listRows = 0;
    {
        const QString fullPath = bench::copyFestivalTemplate(dir.path(), QStringLiteral("liste.mdb"));
        if (fullPath.isEmpty())
            return 1;
        db::Connection full(fullPath);
        bench::generateFestival(full);
        const size_t before = printers.jobs().size();
        QElapsedTimer lt;
        lt.start();
        entry::ControlList list = entry::readControlList(full);
        listRows = int(list.rows.size());
        entry::KranzKarteCheck check(full, list);
        listRead = lt.nsecsElapsed() / 1e9;
        auto report = entry::makeKontrollliste(full, std::move(list.rows), check);
        report->OutputPrinter.PrinterName = QStringLiteral("Bureau");
        report->PrintOut(false);
        controlList = lt.nsecsElapsed() / 1e9;
        if (printers.jobs().size() != before + 1) {
            std::fprintf(stderr, "the control list printed nothing\n");
            return 1;
        }
        std::printf("control list: %d rows, %d pages\n", listRows, report->pageCount());
    }
    const QString keep = qEnvironmentVariable("VANTREL_BENCH_PDF_DIR");
    if (!keep.isEmpty() && printers.jobs().size() == 2) {
        QDir().mkpath(keep);
        const QString names[] = {QStringLiteral("standsheets.pdf"), QStringLiteral("controllist.pdf")};
        for (int i = 0; i < 2; ++i) {
            const QString target = QDir(keep).filePath(names[i]);
            QFile::remove(target);
            QFile::copy(printers.jobs()[size_t(i)].pdfPath, target);
        }
    }
    std::printf("standsheets_s=%.3f rows_s=%.3f controllist_s=%.3f listread_s=%.3f\n", whole, rows, controlList,
                listRead);
    reportengine::setPrinters(nullptr);
    ui::setUi(nullptr);
    return 0;
}
