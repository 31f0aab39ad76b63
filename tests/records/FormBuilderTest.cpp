/*
 * Checks how buildControls turns a table of control descriptions into Qt widgets inside a dialog
 * and hands them back by name. The tables come in two kinds: without places, the checks look at
 * types, captions, limits and labels; with rectangles in twips, they look at exact pixel geometry
 * and at captions fitting their width. Each test builds its own dialog and casts the returned
 * widgets to the type it expects. The widgets belong to that dialog, so their pointers hold only
 * while it lives, and a QApplication has to exist before the first one is built.
 */
#include "records/FormBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <gtest/gtest.h>

using namespace records;

TEST(FormBuilder, BuildsTheControlsOfItsTableByName)
{
    // The columns are filled by position, so empty braces stand in for those skipped on the way to
    // a later one. Frame1 is listed before the controls that name it as their parent.
    const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Caractéristiques")},
        {QStringLiteral("txtName"), Ctl::Text, QStringLiteral("Nom"), QStringLiteral("Frame1"), 40, QStringLiteral("Le nom")},
        {QStringLiteral("cboList"), Ctl::DropList, QStringLiteral("Liste"), QStringLiteral("Frame1"), 0, {}, {"a", "b"}},
        {QStringLiteral("cboCount"), Ctl::ComboText, QStringLiteral("Nombre"), {}, 3, {}, {"1", "2"}},
        {QStringLiteral("lblBefore"), Ctl::Label, QStringLiteral("Addition des")},
        {QStringLiteral("txtPro"), Ctl::Text, {}, {}, 2, {}, {}, true},
        {QStringLiteral("chkOn"), Ctl::Check, QStringLiteral("Actif"), QStringLiteral("Frame1")},
        {QStringLiteral("cmdOk"), Ctl::ExitButton, QStringLiteral("&Exit")},
        {QStringLiteral("cmdNo"), Ctl::CancelButton, QStringLiteral("&Cancel")},
    };
    QDialog dlg;
    const auto controls = buildControls(dlg, table);
    // Ends the test if a control is missing, since the lookups below count on each name being
    // there.
    ASSERT_EQ(controls.size(), table.size());
    for (const ControlSpec& c : table)
        EXPECT_EQ(controls.at(c.name)->objectName(), c.name);

    // qobject_cast gives null when the widget has another type, so the check for null is also the
    // check of the control's kind.
    auto* name = qobject_cast<QLineEdit*>(controls.at(QStringLiteral("txtName")));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->maxLength(), 40);
    EXPECT_EQ(name->toolTip(), QStringLiteral("Le nom"));
    EXPECT_EQ(name->parentWidget(), controls.at(QStringLiteral("Frame1")));
    EXPECT_EQ(qobject_cast<QGroupBox*>(controls.at(QStringLiteral("Frame1")))->title(), QStringLiteral("Caractéristiques"));

    auto* list = qobject_cast<QComboBox*>(controls.at(QStringLiteral("cboList")));
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(list->count(), 2);
    // Qt selects the first entry when items are added to an empty drop-down list. The -1 shows
    // that a built list starts without a choice, which lets callers tell "nothing chosen" from the
    // first entry.
    EXPECT_EQ(list->currentIndex(), -1);
    auto* countBox = qobject_cast<QComboBox*>(controls.at(QStringLiteral("cboCount")));
    EXPECT_TRUE(countBox->isEditable());
    // The length limit of an editable box sits on its inner line edit, which exists only because
    // the box is editable.
    EXPECT_EQ(countBox->lineEdit()->maxLength(), 3);

    // A label names its box.
    bool labelled = false;
    // Goes through all labels and needs one whose text and buddy both match; a label with the
    // right caption tied to another box would not do.
    for (QLabel* l : dlg.findChildren<QLabel*>())
        labelled |= l->text() == QStringLiteral("Nom") && l->buddy() == name;
    EXPECT_TRUE(labelled);

    // Of the two buttons, the exit button must be the default one, so that the Enter key accepts
    // the dialog and does not cancel it.
    EXPECT_TRUE(qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdOk")))->isDefault());
    EXPECT_FALSE(qobject_cast<QPushButton*>(controls.at(QStringLiteral("cmdNo")))->isDefault());
    EXPECT_EQ(qobject_cast<QCheckBox*>(controls.at(QStringLiteral("chkOn")))->text(), QStringLiteral("Actif"));
}

TEST(FormBuilder, TextBoxesSelectTheirWholeTextOnFocus)
{
    QDialog dlg;
    const auto controls = buildControls(dlg, {{QStringLiteral("txtA"), Ctl::Text, QStringLiteral("A")}});
    auto* box = qobject_cast<QLineEdit*>(controls.at(QStringLiteral("txtA")));
    box->setText(QStringLiteral("Cible B4"));
    // Clears any selection beforehand, so the one found at the end can only come from the focus
    // event.
    box->deselect();
    // A click gives the focus: Qt itself selects only on Tab.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(box, &focus);
    // sendEvent delivers the event at once, but work that its handling puts off until later runs
    // only when the event loop turns.
    QApplication::processEvents();
    EXPECT_EQ(box->selectedText(), QStringLiteral("Cible B4"));
}

// A table that gives places in twips: each control at its place within its frame, no layout.
TEST(FormBuilder, PlacesInTwipsWithinTheirFrame)
{
    // The expected pixels are the twips divided by 15: the frame's 60, 90, 5115 and 645 give 4, 6,
    // 341 and 43. The button's width of 1000 gives 66.7 and shows the rounding, to 67.
    const ControlTable table = {
        {QStringLiteral("fraA"), Ctl::Frame, QStringLiteral("A"), {}, 0, {}, {}, false, QRectF(60, 90, 5115, 645)},
        {QStringLiteral("cboA"), Ctl::DropList, {}, QStringLiteral("fraA"), 0, {}, {}, false, QRectF(90, 240, 4935, 315)},
        {QStringLiteral("cmdOk"), Ctl::ExitButton, QStringLiteral("&Exit"), {}, 0, {}, {}, false, QRectF(4170, 4650, 1000, 375)},
    };
    QDialog dlg;
    const auto controls = buildControls(dlg, table);
    // A layout would move the controls away from their given places, so there must be none.
    EXPECT_EQ(dlg.layout(), nullptr);
    EXPECT_EQ(controls.at(QStringLiteral("fraA"))->geometry(), QRect(4, 6, 341, 43));
    QWidget* box = controls.at(QStringLiteral("cboA"));
    EXPECT_EQ(box->parentWidget(), controls.at(QStringLiteral("fraA")));
    // Relative to the frame and not to the dialog: 90 and 240 twips give 6 and 16, without the
    // frame's own 4 and 6 added.
    EXPECT_EQ(box->geometry(), QRect(6, 16, 329, 21));
    EXPECT_EQ(controls.at(QStringLiteral("cmdOk"))->geometry(), QRect(278, 310, 67, 25));
}

// Captions of placed controls fit the widths they were laid out for (the stand-sheet dialog's boxes).
TEST(FormBuilder, PlacedCaptionsFitTheirTwipsWidths)
{
    const ControlTable table = {
        {QStringLiteral("chkLizenz"), Ctl::Check, QStringLiteral("Licencié"), {}, 0, {}, {}, false, QRectF(3900, 330, 915, 255)},
        {QStringLiteral("chkJung"), Ctl::Check, QStringLiteral("Adolescent"), {}, 0, {}, {}, false, QRectF(4890, 330, 1125, 225)},
        {QStringLiteral("chkDruck(1)"), Ctl::Check, QStringLiteral("Numéro de License"), {}, 0, {}, {}, false, QRectF(150, 2220, 1725, 285)},
        {QStringLiteral("chkDruck(5)"), Ctl::Check, QStringLiteral("Titre manifestation"), {}, 0, {}, {}, false, QRectF(150, 300, 1665, 195)},
    };
    QDialog dlg;
    for (const auto& [name, w] : buildControls(dlg, table)) {
        const auto* box = qobject_cast<QCheckBox*>(w);
        ASSERT_NE(box, nullptr);
        const QStyle* style = box->style();
        // The room for the caption is the box width less the tick square and the gap behind it.
        // For "Licencié" the start is 915 / 15 = 61 pixels. Style and font are asked from the box
        // itself, because both sizes depend on them.
        const int room = box->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box)
            - style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), room) << name.toStdString();
    }
}

// Multi-line boxes and lines at their places; a level or upright line keeps one pixel across.
TEST(FormBuilder, MultiLineBoxesAndLinesInTwips)
{
    // Line1 has width 0 and Line2 height 0. Plain division by 15 would leave them invisible, so
    // the missing direction becomes one pixel, while the lengths stay 2430 / 15 = 162 and 3840 /
    // 15 = 256.
    const ControlTable table = {
        {QStringLiteral("txtNote"), Ctl::MultiText, {}, {}, 0, {}, {}, false, QRectF(150, 540, 1515, 1275)},
        {QStringLiteral("Line1"), Ctl::DashedLine, {}, {}, 0, {}, {}, false, QRectF(2070, 240, 0, 2430)},
        {QStringLiteral("Line2"), Ctl::Line, {}, {}, 0, {}, {}, false, QRectF(150, 2820, 3840, 0)},
    };
    QDialog dlg;
    const auto controls = buildControls(dlg, table);
    EXPECT_NE(qobject_cast<QPlainTextEdit*>(controls.at(QStringLiteral("txtNote"))), nullptr);
    EXPECT_EQ(controls.at(QStringLiteral("txtNote"))->geometry(), QRect(10, 36, 101, 85));
    EXPECT_EQ(controls.at(QStringLiteral("Line1"))->geometry(), QRect(138, 16, 1, 162));
    EXPECT_EQ(controls.at(QStringLiteral("Line2"))->geometry(), QRect(10, 188, 256, 1));
}
