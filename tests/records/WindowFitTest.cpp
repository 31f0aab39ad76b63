// The windows built from control tables on a laptop's 1366 × 768 screen: every caption whole, and
// no window taller than the screen unless it scrolls.
#include "RecordsFixture.h"

#include "entry/frmMStandblatt.h"
#include "exchange/ImportProgramme.h"
#include "exchange/frmOnline.h"
#include "mainwindow/WindowRunHost.h"
#include "platform/ui/Twips.h"
#include "platform/widgets/ScreenFit.h"
#include "printing/EtikettenDialogs.h"
#include "printing/StandblattDialog.h"
#include "printing/frmAuszeichnung.h"
#include "printing/frmDrucker.h"
#include "printing/frmPresse.h"
#include "printing/frmPrintKartenBatch.h"
#include "printing/frmPrintKranz.h"
#include "records/clsFeld.h"
#include "records/clsGewehr.h"
#include "records/clsRang.h"
#include "records/clsSektion.h"
#include "records/clsSubAuswertung.h"
#include "records/clsUebung.h"
#include "records/clsUser.h"
#include "records/frmHelfer.h"
#include "records/frmWaffenkat.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTableWidget>

namespace {

// A laptop's 1366 × 768 screen less a panel of 32 pixels and the window's title bar and frame.
constexpr int kRoomHeight = 768 - 32 - 40;
constexpr int kRoomWidth = 1366 - 16;

// A caption's text without its access-key marks, as it is drawn.
QString shownText(QString text)
{
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
}

// Whether text drawn into `room` is whole: on one line, or wrapped within the room's height.
bool whole(const QFontMetrics& fm, const QRect& room, const QString& text, int flags)
{
    if (fm.horizontalAdvance(text) <= room.width())
        return true;
    const QRect wrapped = fm.boundingRect(room, flags | Qt::TextWordWrap, text);
    return wrapped.width() <= room.width() && wrapped.height() <= room.height();
}

// The captions of the window that do not show whole, each as "name: text".
QStringList cutCaptions(const QDialog& d)
{
    QStringList cut;
    auto note = [&cut](const QWidget* w, const QString& text) { cut << w->objectName() + QStringLiteral(": ") + text; };
    for (const QLabel* l : d.findChildren<QLabel*>()) {
        if (!l->isVisibleTo(&d) || l->text().isEmpty())
            continue;
        const QRect room = l->contentsRect();
        const QString text = l->buddy() ? shownText(l->text()) : l->text();
        const bool fits = l->wordWrap() ? whole(l->fontMetrics(), room, text, int(l->alignment()))
                                        : l->fontMetrics().horizontalAdvance(text) <= room.width();
        if (!fits)
            note(l, l->text());
    }
    for (const QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&d) || b->text().isEmpty())
            continue;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const bool check = qobject_cast<const QCheckBox*>(b);
        if (check || qobject_cast<const QRadioButton*>(b)) {
            const QRect room = b->style()->subElementRect(
                check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
            if (!whole(b->fontMetrics(), room, shownText(b->text()), Qt::TextShowMnemonic))
                note(b, b->text());
        } else if (qobject_cast<const QPushButton*>(b)) {
            const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            if (b->fontMetrics().horizontalAdvance(shownText(b->text())) > room.width())
                note(b, b->text());
        }
    }
    for (const QGroupBox* g : d.findChildren<QGroupBox*>()) {
        if (!g->isVisibleTo(&d) || g->title().isEmpty())
            continue;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        if (title.right() > g->rect().right())
            note(g, g->title());
    }
    return cut;
}

class WindowFit : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        open();
    }
    // Fits the window to the laptop screen, shows it and checks it.
    void expectFits(QDialog& d, const char* name)
    {
        ui::fitDialog(d, kRoomHeight, kRoomWidth);
        d.show();
        EXPECT_EQ(cutCaptions(d), QStringList()) << name;
        const bool scrolls = d.findChild<QScrollArea*>(QString::fromLatin1(ui::kScreenFitArea)) != nullptr;
        EXPECT_LE(d.height(), kRoomHeight) << name;
        if (scrolls) {
            EXPECT_EQ(d.height(), kRoomHeight) << name;
        }
        d.hide();
    }
    template <typename Record>
    void expectEditorFits(const char* name)
    {
        Record record;
        record.myLoad();
        record.Finden(-1);
        expectFits(record.form(), name);
    }
};

} // namespace

// The editors built from control tables, among them the shooter editor, too tall for the screen.
TEST_F(WindowFit, RecordEditorsShowWholeCaptionsAndFitTheScreen)
{
    expectEditorFits<clsUser>("frmUser");
    expectEditorFits<clsSektion>("frmSektionEdit");
    expectEditorFits<clsGewehr>("frmGewehr");
    expectEditorFits<clsUebung>("frmUebung");
    expectEditorFits<clsRang>("frmRangeditor");
    expectEditorFits<clsFelddef>("frmFelddefinition");
}

// The profile exercise, standard and extended.
TEST_F(WindowFit, TheProfileExerciseShowsWholeCaptionsStandardAndExtended)
{
    clsSubAuswertung record;
    record.myLoad();
    record.Finden(-1);
    auto& d = dynamic_cast<frmSubAuswertung&>(record.form());
    expectFits(d, "frmSubAuswertung");
    d.cmdSektion_Click();
    expectFits(d, "frmSubAuswertung extended");
}

// Windows placed in twips, and the tall windows laid out by hand.
TEST_F(WindowFit, PlacedAndTallWindowsShowWholeCaptionsAndFitTheScreen)
{
    mainwindow::WindowRunHost host(*window);
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QDialog>()>>> windows = {
        {"frmPrintStandblaetter", [] { return std::make_unique<printing::frmPrintStandblaetter>(); }},
        {"frmStandblattEinzel", [] { return std::make_unique<printing::frmStandblattEinzel>(); }},
        {"frmEinzelEtikette", [] { return std::make_unique<printing::frmEinzelEtikette>(); }},
        {"frmEtiketten", [] { return std::make_unique<printing::frmEtiketten>(); }},
        {"frmAuszeichnung", [] { return std::make_unique<printing::frmAuszeichnung>(); }},
        {"frmDrucker", [] { return std::make_unique<printing::frmDrucker>(); }},
        {"frmPresse", [this] { return std::make_unique<printing::frmPresse>(*window); }},
        {"frmPrintKartenBatch", [&host] { return std::make_unique<printing::frmPrintKartenBatch>(host); }},
        {"frmPrintKranz", [] { return std::make_unique<printing::frmPrintKranz>(); }},
        {"frmHelfer", [] { return std::make_unique<frmHelfer>(); }},
        {"frmWaffenkat", [this] { return std::make_unique<frmWaffenkat>(window.get()); }},
        {"frmImportProgramme", [] { return std::make_unique<frmImportProgramme>(); }},
        {"frmOnline", [] { return std::make_unique<frmOnline>(); }},
        {"frmMStandblatt", [this] { return std::make_unique<entry::frmMStandblatt>(*window); }},
    };
    for (const auto& [name, make] : windows) {
        auto d = make();
        expectFits(*d, name);
    }
}

// The multiple-entry window gives way with its points grid: on the laptop's screen it fits without
// scrolling, its buttons on the screen; a shooter of a long-named section does not widen it.
TEST_F(WindowFit, TheMultipleEntryWindowFitsTheScreenWithoutScrolling)
{
    entry::frmMStandblatt d(*window);
    expectFits(d, "frmMStandblatt");
    EXPECT_EQ(d.findChild<QScrollArea*>(QString::fromLatin1(ui::kScreenFitArea)), nullptr);
    const int narrowest = d.minimumSizeHint().width();
    d.lblSektion->setText(QStringLiteral("Société de tir des Mousquetaires de Saint-Légier-La Chiésaz et des environs"));
    EXPECT_EQ(d.minimumSizeHint().width(), narrowest);

    // Where the screen has room, the grid shows as high as it asks.
    entry::frmMStandblatt tall(*window);
    ui::fitDialog(tall, 2000, kRoomWidth);
    tall.show();
    EXPECT_GE(tall.grid->height(), ui::twipsToPixels(3600));
    tall.hide();
}
