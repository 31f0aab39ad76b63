// The report's sections as the designer sees them through the host, and "Group Order..." in the
// host: the groups of the sample report reordered, the printed pages nested the new way.
#include "HostFixture.h"

#include "designer/server/EngineInterfaces.h"
#include "designerhost/HostEngine.h"
#include "designerhost/SampleReport.h"
#include "platform/com/BStr.h"
#include "platform/com/Variant.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QStatusBar>
#include <gtest/gtest.h>

namespace designerhost {

namespace {

// Plain copies of one section's name and type code, so a test can compare them after the COM
// objects are released.
struct SectionView {
    QString name;
    SHORT type;
};

// Walks the collection by index and returns the sections in its order. The EXPECT checks record a
// failure without stopping, so the report passed in must not be null.
std::vector<SectionView> viewSections(sarvik2::IQnReport* report)
{
    std::vector<SectionView> out;
    sarvik2::IQnSections* sections = nullptr;
    EXPECT_EQ(report->get_Sections(&sections), S_OK);
    SHORT count = 0;
    EXPECT_EQ(sections->get_Count(&count), S_OK);
    for (SHORT i = 0; i < count; ++i) {
        sarvik2::IQnSection* s = nullptr;
        // Indexes start at zero. Each section handed out carries a reference, given back at the
        // end of the pass.
        EXPECT_EQ(sections->get_Item(Variant::fromI2(i), &s), S_OK);
        BSTR name = nullptr;
        // No expected type is -1, so a get_Type that sets nothing shows up in the caller's
        // comparison.
        SHORT type = -1;
        s->get_Name(&name);
        s->get_Type(&type);
        // The text has to be converted before SysFreeString releases the BSTR.
        out.push_back({bstrToQString(name), type});
        SysFreeString(name);
        s->Release();
    }
    sections->Release();
    return out;
}

// The group header and footer words of the printed page, in print order (the detail's section
// column lies further right).
QStringList groupLines(const std::vector<testenv::PdfWord>& words)
{
    QStringList out;
    // The position test comes first, so a weapon or club name in the detail column is not taken
    // for a group line. A footer such as "End Bulle" arrives as two words and adds both "End" and
    // "Bulle"; a group name not listed here is dropped silently.
    for (const auto& w : words)
        if (w.left > 3500)
            continue;
        else if (w.text == QLatin1String("Pistol") || w.text == QLatin1String("Rifle") || w.text == QLatin1String("Bulle")
            || w.text == QLatin1String("Thun") || w.text == QLatin1String("Locarno") || w.text == QLatin1String("Spiez")
            || w.text == QLatin1String("End"))
            out << w.text;
    return out;
}

} // namespace

TEST(HostSections, TheSectionsCollectionNamesTypesAndMovesTheEnginesSections)
{
    auto report = makeSampleReport();
    HostReport* host = HostReport::create(*report);
    const std::vector<SectionView> sections = viewSections(host);
    QStringList names;
    QList<SHORT> types;
    for (const auto& s : sections) {
        names << s.name;
        types << s.type;
    }
    EXPECT_EQ(names, (QStringList{"PageHeader", "WeaponHeader", "ClubHeader", "Detail", "ClubFooter", "WeaponFooter",
                                  "PageFooter"}));
    // Paired with the names by position: 2 and 3 are the page header and footer, 4 and 5 the group
    // headers and footers, 0 the detail.
    EXPECT_EQ(types, (QList<SHORT>{2, 4, 4, 0, 5, 5, 3}));

    sarvik2::IQnSections* all = nullptr;
    ASSERT_EQ(host->get_Sections(&all), S_OK);
    sarvik2::IQnSection* club = nullptr;
    // Index 2 is the third section, ClubHeader. The index is an I4 here and an I2 in viewSections;
    // the collection has to take both.
    ASSERT_EQ(all->get_Item(Variant::fromI4(2), &club), S_OK);
    EXPECT_EQ(club->SetPosition(1), S_OK);
    // Read from the engine's report, not through the host, to prove that the move reached the
    // report itself.
    EXPECT_EQ(report->sections()[1]->Name, QStringLiteral("ClubHeader"));
    // With seven sections the positions run from 0 to 6, so 7 is the first one past the end.
    EXPECT_EQ(club->SetPosition(7), E_INVALIDARG);
    EXPECT_EQ(club->SetPosition(-1), E_INVALIDARG);
    club->Release();
    sarvik2::IQnSection* none = nullptr;
    EXPECT_EQ(all->get_Item(Variant::fromI2(7), &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
    // A section named "Detail" exists, yet text is refused: items are found by number only.
    EXPECT_EQ(all->get_Item(Variant::fromText(QStringLiteral("Detail")), &none), E_INVALIDARG);
    all->Release();
    host->Release();
}

// The host with test printers and a registry of its own.
class HostGroupOrder : public HostTest {};

TEST_F(HostGroupOrder, GroupOrderReordersTheSampleGroupsAndThePrintShowsTheNewNesting)
{
    sarvik2::IQnDesign* d = designer();
    ASSERT_NE(d, nullptr);
    HostWindow window(makeSampleReport(), d);
    d->Release();
    // The dialog's answer is set up before the trigger, and lastPdf() is read after it, so each
    // call returns the groups of its own print.
    auto printedGroups = [&] {
        ui.answerPrintDialog(QStringLiteral("Bureau"));
        window.action(QStringLiteral("actPrint"))->trigger();
        return groupLines(testenv::pdfWords(lastPdf())).join(QLatin1Char(' '));
    };

    EXPECT_EQ(printedGroups(), QStringLiteral("Pistol Bulle End Bulle Locarno End Locarno End Pistol "
                                              "Rifle Spiez End Spiez Thun End Thun End Rifle"));

    // The first box (the weapon) dragged below the second (the club), then OK.
    ui.onModal([&](QDialog& dialog) {
        dialog.show();
        QWidget* list = dialog.findChild<QWidget*>(QStringLiteral("400"));
        EXPECT_NE(list, nullptr);
        // EXPECT_NE does not stop the handler, and ASSERT cannot be used in a lambda that returns
        // a value, so a missing list ends the dialog as rejected.
        if (!list)
            return int(QDialog::Rejected);
        const QPoint press(20, 20); // inside the first box
        auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
            // Qt reports a move with no causing button; the held button appears only in the
            // buttons state, which is empty again on release.
            QMouseEvent e(type, QPointF(at), QPointF(list->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(list, &e);
        };
        send(QEvent::MouseButtonPress, press, Qt::LeftButton);
        // Goes from y 20 to y 120, which takes the first box below the second.
        send(QEvent::MouseMove, press + QPoint(0, 100), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, press + QPoint(0, 100), Qt::NoButton);
        qobject_cast<QAbstractButton*>(dialog.findChild<QWidget*>(QStringLiteral("1")))->click();
        return dialog.result();
    });
    // The handler above must be in place before this, because the dialog opens during the trigger.
    window.action(QStringLiteral("actGroupOrder"))->trigger();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Group Order...: done."));
    QStringList names;
    for (const auto& s : window.report().sections())
        names << s->Name;
    // Headers and footers both swap, so the nesting stays mirrored around the detail: the club is
    // now outside, the weapon inside.
    EXPECT_EQ(names, (QStringList{"PageHeader", "ClubHeader", "WeaponHeader", "Detail", "WeaponFooter", "ClubFooter",
                                  "PageFooter"}));
    // The rows stay in their order: each club now opens its own weapons.
    EXPECT_EQ(printedGroups(),
              QStringLiteral("Bulle Pistol End Pistol End Bulle Locarno Pistol End Pistol End Locarno "
                             "Spiez Rifle End Rifle End Spiez Thun Rifle End Rifle End Thun"));
}

} // namespace designerhost
