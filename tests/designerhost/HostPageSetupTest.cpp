// What the host keeps for the designer beside its report: the grid of the design surface, the
// alerts, and the report's style sheet, whose "Normal" style a "Page Setup..." hands back as the
// report's "Normal" font.
#include "HostFixture.h"
#include "designer/dialogs/PrefStyles.h"
#include "designer/dialogs/SetupDialog.h"
#include "designer/controls/UBToolBox.h"
#include "designer/framework/CHeapStream.h"
#include "designer/framework/Wnd.h"
#include "designer/server/EngineInterfaces.h"
#include "designer/server/QnDesign.h"
#include "designerhost/DesignSurface.h"
#include "designerhost/HostDesignerSettings.h"
#include "designerhost/HostEngine.h"
#include "designerhost/HostPrinter.h"
#include "designerhost/HostWindow.h"
#include "designerhost/LibraryLoader.h"
#include "designerhost/SampleReport.h"
#include "platform/com/BStr.h"
#include "reportengine/Report.h"
#include "support/PdfTools.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStatusBar>
#include <gtest/gtest.h>

namespace designerhost {

namespace {

// Every rule as "name|base id|family|size|weight|style".
QStringList styles(const sarvik2::CStyleSheet& sheet)
{
    // The rules are read by index through their getters, so two sheets compare equal when they
    // hold the same rules in the same order.
    QStringList out;
    SHORT count = 0;
    sheet.GetCount(&count);
    for (int i = 0; i < count; ++i) {
        sarvik2::CStyleSheetRule* rule = nullptr;
        // The rule stays the sheet's own: it is read in place and not released.
        sheet.GetRule(i, &rule);
        BStr name, family;
        rule->GetName(&name);
        rule->GetFontFamily(&family);
        float size = 0;
        rule->GetFontSize(&size);
        // The style starts at -1, so a getter that wrote nothing would show up in the text and not
        // pass for a plain 0.
        LONG weight = 0, style = -1;
        rule->GetFontWeight(&weight);
        rule->GetFontStyle(&style);
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(name.toQString())
                   .arg(rule->BaseId())
                   .arg(family.toQString())
                   .arg(double(size))
                   .arg(weight)
                   .arg(style);
    }
    return out;
}

// The caller owns the returned stream through its first reference and has to release it.
IUnknown* streamOf(const QByteArray& bytes)
{
    auto* stream = new sarvik2::CHeapStream;
    ULONG written = 0;
    stream->Write(bytes.constData(), ULONG(bytes.size()), &written);
    // Writing leaves the position at the end; without going back to the start a reader would find
    // no bytes.
    stream->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr);
    return stream;
}

// The host's tests with the designer made as the host program makes it.
class HostSettingsTest : public HostTest {};

// Types a margin on the Report Settings' first page (its field 300 top, 301 bottom, 302 left, 303
// right) and leaves the field, as its page takes a value; false when there is no such field.
bool typeMargin(QDialog& dialog, int field, const QString& text)
{
    // Fields are found by their number as object name, and the edit is a child of the field's
    // widget.
    QWidget* top = dialog.findChild<QWidget*>(QString::number(field));
    QLineEdit* edit = top ? top->findChild<QLineEdit*>() : nullptr;
    // A gtest ASSERT needs a function that returns nothing, so this is an EXPECT followed by a
    // return; the callers answer false by rejecting the dialog, which keeps a failed test from
    // hanging in it.
    EXPECT_NE(edit, nullptr);
    if (!edit)
        return false;
    edit->setText(text);
    // Setting the text does not tell the page anything by itself. The event is delivered before
    // sendEvent returns and stays owned here, so it can live on the stack.
    QFocusEvent left(QEvent::FocusOut);
    QApplication::sendEvent(edit, &left);
    return true;
}

bool typeTopMargin(QDialog& dialog, const QString& text)
{
    return typeMargin(dialog, 300, text);
}

// A click on the Printer Settings button of the dialog's bar.
void showPrinterPage(QDialog& dialog)
{
    QWidget* bar = dialog.findChild<QWidget*>(QStringLiteral("16384"));
    // This ends the helper only: the caller goes on and fails at its own lookups.
    ASSERT_NE(bar, nullptr);
    // The buttons stand 80 pixels apart, so y = 110 falls 30 pixels into the second one. The
    // Styles button, the fourth, is reached the same way at 3 * 80 + 30 = 270.
    const QPoint printer(bar->width() / 2, 80 + 30);
    // A click is a press and a release. On the release the set of buttons still held is empty, as
    // Qt reports it for a real mouse.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(printer), QPointF(bar->mapToGlobal(printer)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    }
}

} // namespace

TEST_F(HostSettingsTest, TheStyleSheetStartsFromTheReportsNormalFontWithTwoStylesOnIt)
{
    auto report = makeSampleReport();
    // 11 points and italic differ from the sample's own font, so the sheet can have them only from
    // this report. Heading and Note name rule 1 as their base and show the same family and italic;
    // their sizes are their own, and so is Heading's weight.
    report->Normal = {QStringLiteral("Arial"), 11, false, true};
    HostDesignerSettings* settings = HostDesignerSettings::create(*report);
    void* sheet = nullptr;
    ASSERT_EQ(settings->get_StyleSheet(&sheet), S_OK);
    // The address is that of the settings' own sheet, not of a copy, so there is nothing to
    // release.
    EXPECT_EQ(sheet, &settings->styleSheet());
    EXPECT_EQ(styles(settings->styleSheet()),
              (QStringList{"Normal|-1|Arial|11|3|1", "Heading|1|Arial|15|700|1", "Note|1|Arial|9|3|1"}));
    settings->Release();
}

TEST_F(HostSettingsTest, TheReportHandsOutTheHostsDesignerSettings)
{
    auto report = makeSampleReport();
    HostReport* host = HostReport::create(*report);
    IUnknown* none = nullptr;
    // Without settings the report answers that it has no such interface, which is not an error for
    // the caller.
    EXPECT_EQ(host->QueryInterface(sarvik2::IID_IQnDesignerSettings, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
    HostDesignerSettings* settings = HostDesignerSettings::create(*report);
    host->setDesignerSettings(settings);
    sarvik2::IQnDesignerSettings* got = nullptr;
    ASSERT_EQ(host->QueryInterface(sarvik2::IID_IQnDesignerSettings, reinterpret_cast<void**>(&got)), S_OK);
    // The query leads to the settings object itself, so what is put through it is put on the
    // host's own settings.
    EXPECT_EQ(got, settings);
    SHORT v = 0;
    // A SHORT holds 16 bits, so 70000 becomes 70000 - 65536 = 4464. The value is stored as it
    // arrives, without a refusal.
    got->put_GridColumns(SHORT(70000));
    got->get_GridColumns(&v);
    EXPECT_EQ(v, 4464);
    got->Release();
    host->Release();
    // The order of the releases carries the check: once the query's reference and the host are
    // gone, the creator's is the last one. Any other result would mean that the host kept a
    // reference.
    EXPECT_EQ(settings->Release(), 0u);
}

TEST_F(HostSettingsTest, AnAlertIsAMessageWithTheTextAndIconOfItsFlags)
{
    auto report = makeSampleReport();
    HostDesignerSettings* settings = HostDesignerSettings::create(*report);
    // The flags follow the Windows message box: the low bits choose the buttons and the 0x10 to
    // 0x40 values the icon, so 0x20 | 4 is a question with Yes and No. With no flags there is an
    // OK button and no icon.
    const struct {
        LONG flags;
        ui::Icon icon;
        ui::Buttons buttons;
    } cases[] = {
        {16, ui::Icon::Critical, ui::Buttons::OK},
        {0x20 | 4, ui::Icon::Question, ui::Buttons::YesNo},
        {0x30 | 1, ui::Icon::Exclamation, ui::Buttons::OKCancel},
        {0x40, ui::Icon::Information, ui::Buttons::OK},
        {0, ui::Icon::None, ui::Buttons::OK},
    };
    for (const auto& c : cases) {
        // The answer has to be waiting before the alert is raised, since the message is shown and
        // answered inside that call.
        ui.answer(ui::Answer::OK);
        EXPECT_EQ(settings->RaiseAlert(14, "Can't delete built-in style Normal", c.flags), S_OK);
        ASSERT_FALSE(ui.messages().empty());
        // Messages pile up over the cases, so the last one belongs to this case.
        const ui::UiCall m = ui.messages().back();
        EXPECT_EQ(m.text, QStringLiteral("Can't delete built-in style Normal"));
        EXPECT_EQ(m.icon, c.icon) << c.flags;
        EXPECT_EQ(m.buttons, c.buttons) << c.flags;
        EXPECT_EQ(m.title, QStringLiteral("Sarvik2 host"));
    }
    settings->Release();
}

TEST_F(HostSettingsTest, AStyleStreamSetsTheNormalFontAndADamagedOneChangesNothing)
{
    auto report = makeSampleReport();
    HostDesignerSettings* settings = HostDesignerSettings::create(*report);
    // The whole sheet is kept as text, to show afterwards that not a single rule was half applied.
    const QStringList before = styles(settings->styleSheet());

    // A damaged stream: the sheet and the font stay, the person is told.
    ui.answer(ui::Answer::OK);
    // The length is passed because the bytes hold a zero, at which a plain C string would end.
    IUnknown* damaged = streamOf(QByteArray("\x01\x00\xff\xff\xff\x7f", 6));
    // applyStyleStream leaves the caller's reference alone, for bad streams and good ones alike;
    // the test releases each stream itself.
    EXPECT_FALSE(settings->applyStyleStream(damaged));
    damaged->Release();
    EXPECT_EQ(styles(settings->styleSheet()), before);
    EXPECT_EQ(report->Normal.size, 10.0f);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("the report keeps its styles")));

    // An edited copy: "Normal" in Liberation Serif, 12 pt, bold, italic.
    sarvik2::CStyleSheet copy;
    // The edits go to a copy, so the host's sheet can change only through the stream.
    ASSERT_EQ(copy.CopyFrom(&settings->styleSheet()), S_OK);
    sarvik2::CStyleSheetRule* normal = nullptr;
    // "Normal" is the first rule, as in the sheet the settings start from.
    copy.GetRule(0, &normal);
    BStr serif(QStringLiteral("Liberation Serif"));
    normal->SetFontFamily(serif.get());
    normal->SetFontSize(12.0f);
    // Weight 2 and style 1 have to come back from the stream as a bold and italic font of the
    // report.
    normal->SetFontWeight(2);
    normal->SetFontStyle(1);
    IUnknown* stream = nullptr;
    ASSERT_EQ(sarvik2::SaveStyleStream(copy, &stream), S_OK);
    EXPECT_TRUE(settings->applyStyleStream(stream));
    stream->Release();
    // All rules are compared, not just "Normal": the two styles built on it have to come through
    // the stream as well.
    EXPECT_EQ(styles(settings->styleSheet()), styles(copy));
    EXPECT_EQ(report->Normal.name, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(report->Normal.size, 12.0f);
    EXPECT_TRUE(report->Normal.bold);
    EXPECT_TRUE(report->Normal.italic);
    settings->Release();
}

TEST_F(HostSettingsTest, TheGridIsDrawnAtItsSpacingPerRulerUnit)
{
    // The spacing is in twips: one ruler unit divided by the points in it. Unit -1 is the
    // centimetre, 1440 / 2.54 / 4 = 141.7, and unit 0 the inch, 1440 / 10 = 144. No columns give a
    // spacing of 0 and not a division by zero.
    const struct {
        SHORT columns;
        SHORT rows;
        SHORT units;
        double x;
        double y;
    } cases[] = {
        {4, 4, -1, 1440.0 / 2.54 / 4, 1440.0 / 2.54 / 4},
        {10, 5, 0, 144, 288},
        {0, 4, 0, 0, 360},
    };
    for (const auto& c : cases) {
        DesignGrid g;
        g.columns = c.columns;
        g.rows = c.rows;
        g.units = c.units;
        EXPECT_NEAR(g.spacingX(), c.x, 1e-9);
        EXPECT_NEAR(g.spacingY(), c.y, 1e-9);
    }

    // A section of two inches square without controls: only the grid draws in it.
    reportengine::Report report(QStringLiteral("Grid"));
    report.ReportWidth = 2880;
    reportengine::Section& detail = report.addSection(reportengine::Section::Kind::Detail, QStringLiteral("Detail"), 2880);
    HostDesignerSettings* settings = HostDesignerSettings::create(report);
    DesignSurface surface(report);
    // The surface reads the settings' own grid through this pointer, so each put below shows at
    // the next render without another setGrid.
    surface.setGrid(&settings->grid());
    // A widget that is not shown gets no size from a layout, and the render needs one.
    surface.resize(surface.sizeHint());
    // Draws the surface afresh and counts the pixels in the section that are not white. With no
    // controls in it, each of them is a grid point.
    const auto dots = [&] {
        QImage image(surface.size(), QImage::Format_RGB32);
        surface.render(&image);
        const QRect area = surface.sectionArea(detail);
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixel(x, y) != qRgb(255, 255, 255);
        return count;
    };
    settings->put_RulerUnits(0);
    settings->put_GridColumns(8);
    settings->put_GridRows(4);
    // Eight columns to the inch are 1440 / 8 = 180 twips, so 2880 / 180 = 16 points across; four
    // rows are 360 twips, so 8 down. The count of 128 holds only when a point colours a single
    // pixel.
    EXPECT_EQ(dots(), 16 * 8); // every 180 twips across, 360 down
    settings->put_ShowGrid(0);
    EXPECT_EQ(dots(), 0);
    // Points closer than three pixels are not drawn.
    settings->put_ShowGrid(-1);
    // The wrapped value of 4464 columns makes the spacing about a third of a twip, far less than a
    // pixel; drawn, it would fill the section.
    settings->put_GridColumns(SHORT(70000));
    EXPECT_EQ(dots(), 0);
    settings->Release();
}

TEST_F(HostSettingsTest, ANormalMadeTwelvePointBoldOnTheStylesPagePrintsTheTextFieldsInIt)
{
    sarvik2::IQnDesign* d = designer();
    ASSERT_NE(d, nullptr);
    HostWindow window(makeSampleReport(), d);
    // The window keeps what it needs of the designer, so the test gives up its own reference
    // straight away.
    d->Release();
    // The box of a detail field's word on the printed page.
    const auto printed = [&] {
        // The print dialog opens inside trigger(), so its answer has to be queued first.
        ui.answerPrintDialog(QStringLiteral("Bureau"));
        window.action(QStringLiteral("actPrint"))->trigger();
        const auto words = testenv::pdfWords(lastPdf());
        const testenv::PdfWord* w = testenv::findWord(words, QStringLiteral("Chantal"));
        EXPECT_NE(w, nullptr);
        // A word that is not found fails above; the 1 by 1 box then keeps the ratios at the end
        // from dividing by zero.
        return w ? QSizeF(w->right - w->left, w->bottom - w->top) : QSizeF(1, 1);
    };
    // Printed before the Page Setup, because the test judges the new font by the ratio of the two
    // boxes.
    const QSizeF before = printed();

    // This only registers the handler. It runs when the action further down opens the dialog, and
    // what it returns is the dialog's result.
    ui.onModal([&](QDialog& dialog) {
        // The dialog has to be shown first so that its bar has the width the click is aimed by.
        dialog.show();
        // The bar's Styles button, then "Normal" at 12 pt and bold in the property rows.
        QWidget* bar = dialog.findChild<QWidget*>(QStringLiteral("16384"));
        EXPECT_NE(bar, nullptr);
        if (!bar)
            return int(QDialog::Rejected);
        const QPoint styles(bar->width() / 2, 3 * 80 + 30);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(styles), QPointF(bar->mapToGlobal(styles)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &e);
        }
        // The Styles page is the page with the style list; its property rows are its 300.
        QWidget* rows = nullptr;
        // The number 300 is used on more than one page (the first page has its top margin there),
        // so the page is picked by its 4005 and the rows are looked up inside that page.
        for (QDialog* page : dialog.findChildren<QDialog*>())
            if (page->findChild<QWidget*>(QStringLiteral("4005")))
                rows = page->findChild<QWidget*>(QStringLiteral("300"));
        // The property holds a plain void pointer, which may only be cast back to the type it was
        // stored as. The step from FWnd to the tool box is then a checked cast, null for any other
        // window.
        auto* window = rows ? static_cast<sarvik2::FWnd*>(rows->property("sarvik2.FWnd").value<void*>()) : nullptr;
        auto* box = dynamic_cast<sarvik2::ZkUBToolBox*>(window);
        EXPECT_NE(box, nullptr);
        if (!box)
            return int(QDialog::Rejected);
        box->SetItemText(2, "12");
        // Changing a row from code does not announce itself, so the event that a choice by hand
        // would send is passed on after each of the two changes.
        box->OnToolEvent(box->FindRow(2)->control, sarvik2::TOOL_SELCHANGE, 0, 0);
        box->SetItemValue(3, 1);
        box->OnToolEvent(box->FindRow(3)->control, sarvik2::TOOL_SELCHANGE, 1, 0);
        // Buttons are named by their dialog number: 1 is OK and 2 is Cancel.
        qobject_cast<QAbstractButton*>(dialog.findChild<QWidget*>(QStringLiteral("1")))->click();
        return dialog.result();
    });
    window.action(QStringLiteral("actPageSetup"))->trigger();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Page Setup...: done."));
    const reportengine::Font& normal = window.report().Normal;
    EXPECT_EQ(normal.name, QStringLiteral("Arial"));
    EXPECT_EQ(normal.size, 12.0f);
    EXPECT_TRUE(normal.bold);
    // Family and slant were not touched on the page, so they have to come back as they went in.
    EXPECT_FALSE(normal.italic);
    QStringList names;
    for (const QString& rule : styles(window.designerSettings()->styleSheet()))
        names << rule.section(QLatin1Char('|'), 0, 0);
    // The sheet comes back whole: a changed "Normal" neither drops nor doubles the styles on it.
    EXPECT_EQ(names, (QStringList{"Normal", "Heading", "Note"}));

    // Twelve points where there were ten, and wider than that alone makes it: bold.
    const QSizeF after = printed();
    // 12 / 10 = 1.2 for the height. A larger size alone would widen the word by the same factor,
    // so a width ratio above 1.24 needs the bold as well.
    EXPECT_NEAR(after.height() / before.height(), 1.2, 0.03);
    EXPECT_GT(after.width() / before.width(), 1.24);
}

TEST_F(HostSettingsTest, AfterPageSetupTheReportPrintsOnTheNewMarginsAndPaper)
{
    sarvik2::IQnDesign* d = designer();
    ASSERT_NE(d, nullptr);
    HostWindow window(makeSampleReport(), d);
    d->Release();
    reportengine::Report& report = window.report();
    // Fixes the starting point: a margin that was 1440 from the beginning would prove nothing.
    ASSERT_EQ(report.PageMargins.MarginTop, 567.0f);

    ui.onModal([&](QDialog& dialog) {
        dialog.show();
        // The margin is typed while the first page is in front; only then does the click turn to
        // the printer page. Both changes have to survive until the one OK.
        if (!typeTopMargin(dialog, QStringLiteral("1440")))
            return int(QDialog::Rejected);
        // Printer Settings: landscape.
        showPrinterPage(dialog);
        auto* landscape = qobject_cast<QAbstractButton*>(dialog.findChild<QWidget*>(QStringLiteral("3017")));
        EXPECT_NE(landscape, nullptr);
        if (landscape)
            landscape->click();
        qobject_cast<QAbstractButton*>(dialog.findChild<QWidget*>(QStringLiteral("1")))->click();
        return dialog.result();
    });
    window.action(QStringLiteral("actPageSetup"))->trigger();
    EXPECT_EQ(report.PageMargins.MarginTop, 1440.0f);
    // Turning the paper does not move the margins round: the left one keeps its 567 twips.
    EXPECT_EQ(report.PageMargins.MarginLeft, 567.0f);
    EXPECT_EQ(report.PageSettings.Orientation, 2);
    // Orientation and paper size are kept apart, so both are checked: the paper itself has to have
    // its sides swapped.
    EXPECT_GT(report.Paper.width(), report.Paper.height());

    ui.answerPrintDialog(QStringLiteral("Bureau"));
    window.action(QStringLiteral("actPrint"))->trigger();
    const auto words = testenv::pdfWords(lastPdf());
    const testenv::PdfWord* title = testenv::findWord(words, QStringLiteral("Sample"));
    ASSERT_NE(title, nullptr);
    // The title stands 60 twips below the margin. The tolerance of 120 is small beside the 873
    // twips between the old and the new margin, so a page printed on the old one, at about 627,
    // would fail.
    EXPECT_NEAR(title->top, 1440 + 60, 120);
    // The rendered page shows that the landscape reached the PDF and not just the report's
    // settings.
    const QImage page = testenv::pdfPages(lastPdf(), 30).front();
    EXPECT_GT(page.width(), page.height());
}

TEST(HostPageSetup, MarginsThatLeaveNoRoomOnThePaperAreNamedWithTheirReason)
{
    auto report = makeSampleReport(); // A4 portrait, 1 cm margins
    // The margins are given as left, top, right, bottom. Using up the paper exactly is already a
    // fault: 567 + 567 + 10772 = 11906 across and 8000 + 8838 = 16838 down leave nothing, while a
    // gutter of 10000 leaves 772 twips. A gutter of 0 is left out of the sentence, and each
    // negative value gets a sentence of its own.
    const struct {
        reportengine::PageMarginsT margins;
        float gutter;
        QStringList faults;
    } cases[] = {
        {{567, 567, 567, 567}, 0, {}},
        {{567, 567, 567, 567}, 10000, {}},
        {{567, -3000, 567, 567},
         0,
         {QStringLiteral("The top margin (-3000 twips, -5.29 cm) is negative: it would put the print beyond the paper's edge.")}},
        {{99999, 567, 567, 567},
         0,
         {QStringLiteral("The left margin (99999 twips, 176.37 cm) and the right margin (567 twips, 1.00 cm) leave no room "
                         "across the paper, which is 11906 twips, 21.00 cm wide.")}},
        {{567, 567, 567, 567},
         10772,
         {QStringLiteral("The left margin (567 twips, 1.00 cm), the right margin (567 twips, 1.00 cm) and the gutter (10772 "
                         "twips, 19.00 cm) leave no room across the paper, which is 11906 twips, 21.00 cm wide.")}},
        {{567, 8000, 567, 8838},
         0,
         {QStringLiteral("The top margin (8000 twips, 14.11 cm) and the bottom margin (8838 twips, 15.59 cm) leave no room "
                         "down the paper, which is 16838 twips, 29.70 cm high.")}},
        {{-10, 567, 567, 567},
         -20,
         {QStringLiteral("The left margin (-10 twips, -0.02 cm) is negative: it would put the print beyond the paper's edge."),
          QStringLiteral("The gutter (-20 twips, -0.04 cm) is negative: it would put the print beyond the paper's edge.")}},
    };
    for (const auto& c : cases) {
        // Margins and gutter are both set for each case, so nothing is left over from the one
        // before.
        report->PageMargins = c.margins;
        report->PageSettings.Gutter = c.gutter;
        EXPECT_EQ(pageSetupFaults(*report), c.faults) << c.margins.MarginLeft << " " << c.margins.MarginTop;
    }
}

// A top margin typed as a sign ("-", "--") or erased is no number: OK says so with the focus back
// in the field, and writes nothing; the report keeps its margin.
TEST_F(HostSettingsTest, AMarginTypedAsASignOrErasedIsRefusedAtOk)
{
    sarvik2::IQnDesign* d = designer();
    ASSERT_NE(d, nullptr);
    HostWindow window(makeSampleReport(), d);
    d->Release();
    reportengine::Report& report = window.report();
    const float top = report.PageMargins.MarginTop;
    for (const char* typed : {"-", "--", ""}) {
        SCOPED_TRACE(typed);
        // Both are filled in by the handler while the dialog is open and checked after it has
        // closed, when its widgets may be gone.
        bool stayed = false;
        QString field;
        ui.onModal([&](QDialog& dialog) {
            dialog.show();
            if (!typeTopMargin(dialog, QString::fromLatin1(typed)))
                return int(QDialog::Rejected);
            // Queued just before the click, because OK raises the refusal before click() returns.
            ui.answer(ui::Answer::OK);
            qobject_cast<QAbstractButton*>(dialog.findChild<QWidget*>(QStringLiteral("1")))->click();
            // A refused OK leaves the dialog on the screen and not accepted.
            stayed = dialog.isVisible() && dialog.result() != QDialog::Accepted;
            // The focus is in the edit, and it is the edit's parent that carries the field's
            // number.
            if (QWidget* focus = dialog.focusWidget())
                field = focus->parentWidget() ? focus->parentWidget()->objectName() : QString();
            if (auto* edit = qobject_cast<QLineEdit*>(dialog.focusWidget())) {
                // The refused text is replaced by the margin still in force, 567, and selected
                // whole, so that the next key typed overwrites it.
                EXPECT_EQ(edit->text(), QString::number(long(top)));
                EXPECT_EQ(edit->selectedText(), edit->text());
            }
            // Since OK left the dialog open, Cancel has to end it, or the modal call would not
            // come back.
            qobject_cast<QAbstractButton*>(dialog.findChild<QWidget*>(QStringLiteral("2")))->click();
            return dialog.result();
        });
        window.action(QStringLiteral("actPageSetup"))->trigger();
        EXPECT_TRUE(stayed);
        EXPECT_EQ(field, QStringLiteral("300")) << "the focus is back in the top margin";
        ASSERT_FALSE(ui.messageTexts().isEmpty());
        EXPECT_EQ(ui.messageTexts().back(), QStringLiteral("The top margin must be a number: type 0 or more."));
        EXPECT_EQ(report.PageMargins.MarginTop, top);
    }
    // One message for each of the three texts: neither leaving the field nor Cancel adds another.
    EXPECT_EQ(ui.messageTexts().size(), 3);
}

// A paper made too small for the margins is kept: the host says at once what is wrong with it, and
// printing is refused with the same words until it is mended.
TEST_F(HostSettingsTest, APageSetupWithoutRoomIsKeptNamedAndNotPrinted)
{
    sarvik2::IQnDesign* d = designer();
    ASSERT_NE(d, nullptr);
    HostWindow window(makeSampleReport(), d);
    d->Release();
    reportengine::Report& report = window.report();
    ui.onModal([&](QDialog& dialog) {
        dialog.show();
        // The paper's width, field 305, is on the printer page, so that page is opened before
        // typing.
        showPrinterPage(dialog);
        if (!typeMargin(dialog, 305, QStringLiteral("1000")))
            return int(QDialog::Rejected);
        qobject_cast<QAbstractButton*>(dialog.findChild<QWidget*>(QStringLiteral("1")))->click();
        return dialog.result();
    });
    // One answer for the one message that follows the dialog's OK. The two side margins take 567 +
    // 567 = 1134 twips, more than the 1000 of the paper.
    ui.answer(ui::Answer::OK);
    window.action(QStringLiteral("actPageSetup"))->trigger();
    EXPECT_EQ(report.printedPaper().size.width(), 1000.0) << "kept as the page stores it";
    const QString why = QStringLiteral("leave no room across the paper, which is 1000 twips, 1.76 cm wide");
    ASSERT_EQ(ui.messageTexts().size(), 1);
    EXPECT_TRUE(ui.messageTexts().back().startsWith(QStringLiteral("The page set-up is kept, but the report cannot be printed")));
    EXPECT_TRUE(ui.messageTexts().back().contains(why)) << ui.messageTexts().back().toStdString();

    // Counted beforehand, so the check does not depend on what the fixture's printers already
    // hold.
    const size_t jobs = printers->jobs().size();
    ui.answer(ui::Answer::OK);
    window.action(QStringLiteral("actPrint"))->trigger();
    ASSERT_EQ(ui.messageTexts().size(), 2);
    EXPECT_TRUE(ui.messageTexts().back().startsWith(QStringLiteral("The report is not printed")));
    EXPECT_TRUE(ui.messageTexts().back().contains(why));
    EXPECT_EQ(printers->jobs().size(), jobs) << "nothing printed, not even the printer dialog";
    // The recorded calls show that the refusal comes before the printer dialog, not after a choice
    // made there.
    for (const ui::UiCall& call : ui.calls())
        EXPECT_NE(call.kind, QStringLiteral("printDialog"));
}

TEST(HostPageSetup, AReportWiderThanThePaperBetweenItsMarginsIsNamedWithTheExcess)
{
    auto report = makeSampleReport(); // A4 portrait, 1 cm margins, 19 cm wide: it just fits
    const QString past = QStringLiteral(": its right side prints past the right margin.");
    // The room is the paper less side margins and gutter: 11906 - 1134 = 10772, exactly the
    // report's width, which still fits. A left margin of 1134 leaves 10205, so 567 are too many; a
    // gutter of 283 leaves 10489, so 283 are. In landscape 16838 - 1134 - 567 = 15137 is plenty.
    // Margins that leave no room at all give no text here, since pageSetupFaults names them.
    const struct {
        reportengine::PageMarginsT margins;
        float gutter;
        int orientation;
        QString fault;
    } cases[] = {
        {{567, 567, 567, 567}, 0, 1, {}},
        {{1134, 567, 567, 567},
         0,
         1,
         QStringLiteral("The report is 10772 twips, 19.00 cm wide, 567 twips, 1.00 cm wider than the paper between its "
                        "margins (10205 twips, 18.00 cm)")
             + past},
        {{567, 567, 567, 567},
         283,
         1,
         QStringLiteral("The report is 10772 twips, 19.00 cm wide, 283 twips, 0.50 cm wider than the paper between its "
                        "margins and gutter (10489 twips, 18.50 cm)")
             + past},
        {{1134, 567, 567, 567}, 0, 2, {}},    // landscape has room
        {{99999, 567, 567, 567}, 0, 1, {}},   // no room at all: the margins' own fault
    };
    for (const auto& c : cases) {
        report->PageMargins = c.margins;
        report->PageSettings.Gutter = c.gutter;
        // Set for every case, which also turns the paper back after the landscape one.
        report->setOrientation(c.orientation);
        EXPECT_EQ(reportWidthFault(*report), c.fault) << c.margins.MarginLeft << " " << c.gutter << " " << c.orientation;
    }
}

// A left margin of 2 cm leaves 18 cm for a report 19 cm wide: the Page Setup's OK says so at every
// OK (Cancel says nothing), however the report came to be too wide, and printing asks first; the
// report prints only when the person says so.
TEST_F(HostSettingsTest, AReportTooWideForItsMarginsIsNamedAtOkAndAskedAboutAtPrint)
{
    sarvik2::IQnDesign* d = designer();
    ASSERT_NE(d, nullptr);
    HostWindow window(makeSampleReport(), d);
    d->Release();
    const QString excess = QStringLiteral("567 twips, 1.00 cm wider than the paper between its margins");
    // Opens the Page Setup, types the left margin and presses OK, or Cancel when `button` is 2. A
    // caller who expects a message has to queue its answer first.
    const auto setLeftMargin = [&](const QString& twips, int button = 1) {
        ui.onModal([&, button](QDialog& dialog) {
            dialog.show();
            if (!typeMargin(dialog, 302, twips))
                return int(QDialog::Rejected);
            qobject_cast<QAbstractButton*>(dialog.findChild<QWidget*>(QString::number(button)))->click();
            return dialog.result();
        });
        window.action(QStringLiteral("actPageSetup"))->trigger();
    };
    ui.answer(ui::Answer::OK);
    setLeftMargin(QStringLiteral("1134"));
    EXPECT_EQ(window.report().PageMargins.MarginLeft, 1134.0f);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("The page set-up is kept, but the report does not fit")));
    EXPECT_TRUE(ui.messages()[0].text.contains(excess)) << ui.messages()[0].text.toStdString();
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Exclamation);
    // The same set-up once more: OK says it again, Cancel nothing.
    ui.answer(ui::Answer::OK);
    setLeftMargin(QStringLiteral("1134"));
    EXPECT_EQ(ui.messages().size(), 2u);
    // No answer is queued here, since Cancel drops what was typed and checks nothing.
    setLeftMargin(QStringLiteral("1134"), 2);
    EXPECT_EQ(ui.messages().size(), 2u);
    // A report made wider in the property browser, the margins fitting it before: OK with nothing
    // changed says so.
    setLeftMargin(QStringLiteral("567"));
    EXPECT_EQ(ui.messages().size(), 2u);
    // 10772 + 567 = 11339 against 10772 of room: the excess is again 567 twips, so the same words
    // are expected from the other cause.
    window.report().ReportWidth += 567;
    ui.answer(ui::Answer::OK);
    setLeftMargin(QStringLiteral("567"));
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_TRUE(ui.messages()[2].text.contains(excess)) << ui.messages()[2].text.toStdString();
    window.report().ReportWidth -= 567;
    ui.answer(ui::Answer::OK);
    // Too wide by the margin once more. This OK brings the fourth message, which is why the
    // question at printing is the fifth.
    setLeftMargin(QStringLiteral("1134"));

    const size_t jobs = printers->jobs().size();
    ui.answer(ui::Answer::No);
    window.action(QStringLiteral("actPrint"))->trigger();
    ASSERT_EQ(ui.messages().size(), 5u);
    const ui::UiCall asked = ui.messages()[4];
    EXPECT_TRUE(asked.text.contains(excess));
    EXPECT_TRUE(asked.text.endsWith(QStringLiteral("Print it all the same?")));
    EXPECT_EQ(asked.buttons, ui::Buttons::YesNo);
    // No is the default, so pressing Enter without reading does not print.
    EXPECT_EQ(asked.defaultButton, ui::Answer::No);
    EXPECT_EQ(printers->jobs().size(), jobs) << "No prints nothing";
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QStringLiteral("Not printed: the report is wider than the paper between its margins."));

    ui.answer(ui::Answer::Yes);
    // The answers are queued in the order they are needed: the question first, then the printer
    // dialog, which opens only after a Yes.
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    window.action(QStringLiteral("actPrint"))->trigger();
    EXPECT_EQ(printers->jobs().size(), jobs + 1) << "Yes prints it as it stands";

    // Margins that make room again: nothing to say, nothing to ask.
    setLeftMargin(QStringLiteral("567"));
    ui.answerPrintDialog(QStringLiteral("Bureau"));
    window.action(QStringLiteral("actPrint"))->trigger();
    // Six in all: four from OK and two questions at printing. The last Page Setup and the last
    // print add none.
    EXPECT_EQ(ui.messages().size(), 6u);
    EXPECT_EQ(printers->jobs().size(), jobs + 2);
}

} // namespace designerhost
