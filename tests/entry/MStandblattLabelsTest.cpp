// Multiple entry shows the shooter, the section and the exercise whole, however long their names.
#include "EntryFixture.h"

#include "entry/frmMStandblatt.h"

#include <QLabel>
#include <QTreeWidget>

namespace entry {

namespace {

// Gives section, exercise and shooter long names, opens the multiple entry window on them and
// checks that each label holds the full text and is wide enough to show it.
class MStandblattLabels : public EntryTest {};

} // namespace

TEST_F(MStandblattLabels, LongNamesAreShownWhole)
{
    const QString section = QStringLiteral("Société de tir des Carabiniers de Lausanne-Ouchy");
    const QString exercise = QStringLiteral("Tir en campagne 300 m programme fédéral obligatoire");
    gConnection->executeScript(QStringLiteral(
        "UPDATE uebungen SET mfach = -1, description = 'Tir en campagne 300 m programme fédéral obligatoire'"
        " WHERE uebungID = 10;"
        "UPDATE sektion SET description = 'Société de tir des Carabiniers de Lausanne-Ouchy' WHERE sektionID = 1;"
        "UPDATE schuetzen SET namen = 'Muster-Beispielsohn', vorname = 'Hans-Jakob Friedrich' WHERE UserID = 1;"));
    // The update does not reach an item already in the list, so its text is changed by hand.
    window->lstUebung->currentItem()->setText(0, exercise);
    frmMStandblatt w(*window);
    // The labels get their final widths from the layout when the window is shown, so measuring
    // comes after this.
    w.show();
    EXPECT_EQ(w.lblSektion->text(), section);
    EXPECT_EQ(w.lblUebungA->text(), exercise);
    EXPECT_EQ(w.lblSchuetzeA->text(), QStringLiteral("Muster-Beispielsohn Hans-Jakob Friedrich"));
    // text() returns the whole string even when it is cut off on screen, so the width in the
    // label's own font is compared too.
    for (const QLabel* label : {w.lblSektion, w.lblUebungA, w.lblSchuetzeA})
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->objectName().toStdString();
    w.hide();
}

} // namespace entry
