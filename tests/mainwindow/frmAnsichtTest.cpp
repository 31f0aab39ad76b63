/*
 * Checks the dialog that shows or hides seven tool bar bands. Its boxes are filled from the Leiste
 * settings, and closing it writes Ja or Nein back and sets the bands of the CoolBar it was given.
 * At a later start applyBandSettings() reads the same settings, so the two sides must agree on
 * which key belongs to which band.
 */
#include "mainwindow/frmAnsicht.h"
#include "mainwindow/BandSettings.h"
#include "mainwindow/CoolBar.h"
#include "mainwindow/ToolBars.h"
#include "platform/settings/Settings.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QToolBar>

namespace {

// Runs parallel to kBands and to the list from boxes(): entry i of each belongs together. The
// digit in a key is not the band number: Leiste4 controls band 5 and Leiste8 band 10.
const char* const kKeys[] = {"Leiste2", "Leiste3", "Leiste4", "Leiste5", "Leiste6", "Leiste7", "Leiste8"};
const int kBands[] = {2, 3, 5, 6, 8, 9, 10};

class frmAnsichtTest : public testenv::UiTest {
protected:
    // The dialogs work on this bar directly, so it has to outlive each of them.
    mainwindow::CoolBar colmirel;

    std::vector<QCheckBox*> boxes(frmAnsicht& f)
    {
        return {f.chkSchuetzen, f.chkWaffen, f.chkWertungsprofile, f.chkVorlagen,
                f.chkAuswertung, f.chkProgramme, f.chkGruppen};
    }
};

TEST_F(frmAnsichtTest, ControlsInTheirOrderWithTheirCaptions)
{
    frmAnsicht f(colmirel);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Aperçu"));
    EXPECT_EQ(f.fraAnsicht->title(), QStringLiteral("Aperçu"));
    EXPECT_EQ(f.cmdAnwenden->text(), QStringLiteral("&Appliquer"));
    const QStringList captions = {
        "Barre de symboles Tireur", "Barre de symboles Armes", "Barre de symboles Profils de valeur",
        "Barre de symboles Documents", "Barre de symboles Evaluation", "Barre de symboles Programmes",
        "Barre de symboles Groupes"};
    const QStringList names = {"chkSchuetzen", "chkWaffen", "chkWertungsprofile", "chkVorlagen",
                               "chkAuswertung", "chkProgramme", "chkGruppen"};
    auto list = boxes(f);
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(list[size_t(i)], nullptr);
        EXPECT_EQ(list[size_t(i)]->objectName(), names[i]);
        EXPECT_EQ(list[size_t(i)]->text(), captions[i]);
        // Top to bottom in this order.
        EXPECT_EQ(f.fraAnsicht->layout()->indexOf(list[size_t(i)]), i);
    }
}

TEST_F(frmAnsichtTest, NewInstallationChecksEveryBoxAndStoresJa)
{
    frmAnsicht f(colmirel);
    // Nothing is stored yet, and a missing setting counts as visible.
    for (QCheckBox* b : boxes(f))
        EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
    f.cmdAnwenden_Click();
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(settings::get(kKeys[i]), QStringLiteral("Ja")) << kKeys[i];
        EXPECT_TRUE(colmirel.isBandVisible(kBands[i])) << kBands[i];
    }
}

TEST_F(frmAnsichtTest, EveryWayOfClosingAppliesAndStores)
{
    // Appliquer, the close box and Esc: the choice is applied and stored each time.
    const std::function<void(frmAnsicht&)> closers[] = {
        [](frmAnsicht& f) { f.cmdAnwenden->click(); },
        [](frmAnsicht& f) { f.close(); },
        [](frmAnsicht& f) { f.reject(); },
    };
    int n = 0;
    for (const auto& closeIt : closers) {
        SCOPED_TRACE(n);
        settings::set(QStringLiteral("Leiste3"), QStringLiteral("Ja"));
        settings::set(QStringLiteral("Leiste6"), QStringLiteral("quelque chose"));
        // The round before hid these bands. Without showing them again, the checks below would
        // pass even if closing did nothing.
        colmirel.setBandVisible(3, true);
        colmirel.setBandVisible(8, true);
        frmAnsicht f(colmirel);
        f.show();
        EXPECT_FALSE(f.chkAuswertung->isChecked()); // an odd text reads as hidden
        f.chkWaffen->setChecked(false);
        f.chkGruppen->setChecked(false);
        closeIt(f);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(settings::get(QStringLiteral("Leiste3")), QStringLiteral("Nein"));
        // The box was not touched: the odd text is replaced by a plain Nein on closing.
        EXPECT_EQ(settings::get(QStringLiteral("Leiste6")), QStringLiteral("Nein"));
        EXPECT_EQ(settings::get(QStringLiteral("Leiste8")), QStringLiteral("Nein"));
        EXPECT_EQ(settings::get(QStringLiteral("Leiste2")), QStringLiteral("Ja"));
        EXPECT_FALSE(colmirel.isBandVisible(3));
        EXPECT_FALSE(colmirel.isBandVisible(8));
        EXPECT_FALSE(colmirel.isBandVisible(10));
        EXPECT_TRUE(colmirel.isBandVisible(2));
        // Drops this round's Nein so that the next round does not start from it.
        settings::set(QStringLiteral("Leiste8"), QString());
        ++n;
    }
}

TEST_F(frmAnsichtTest, HidingValeurHidesItsBandAndTheNextLoadKeepsIt)
{
    mainwindow::ToolBars bars(colmirel);
    ui.onModal([](QDialog& d) {
        auto& f = dynamic_cast<frmAnsicht&>(d);
        f.chkWertungsprofile->setChecked(false);
        f.cmdAnwenden_Click();
        return d.result();
    });
    showBandChoice(colmirel, nullptr);
    EXPECT_FALSE(colmirel.isBandVisible(5));
    // Hiding only changes visibility; the tool bar stays in its band and can be shown again.
    EXPECT_EQ(colmirel.bandChild(5), bars.toolBar(QStringLiteral("tolWertung")));
    EXPECT_EQ(settings::get(QStringLiteral("Leiste4")), QStringLiteral("Nein"));

    // The next start reads the stored choice.
    mainwindow::CoolBar next;
    // The new bar shares nothing with the first but the settings, so band 5 can only be hidden
    // through the stored Nein, while band 6 follows its Ja.
    mainwindow::applyBandSettings(next);
    EXPECT_FALSE(next.isBandVisible(5));
    EXPECT_TRUE(next.isBandVisible(6));
}

} // namespace
