/*
 * Builds dialogs from small control tables and checks the widgets that come out. Each test passes
 * a table to buildControls, which creates the controls in the given dialog and returns them by
 * name; the test then looks them up and inspects type, parent, text and geometry. Rows without a
 * rectangle are checked for their properties, rows with one for their place in pixels, at 15 twips
 * to the pixel. In the tables here a frame stands before the rows that name it as parent. The last
 * test goes further and checks how long captions grow without covering their neighbours.
 */
#include "forms/FormBuilder.h"

#include "platform/ui/Twips.h"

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
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

namespace records {

TEST(FormBuilder, BuildsTheControlsOfItsTableByName)
{
    // A row gives the name, kind, caption, parent frame, length limit, tooltip and list entries;
    // later fields may be left off. An empty parent puts the control directly in the dialog, and
    // the limit works on plain text boxes and editable lists alike.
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
    // The counts match because the labels made from captions, such as "Nom" for txtName, are not
    // in the returned map. Only rows of the table are.
    ASSERT_EQ(controls.size(), table.size());
    for (const ControlDef& c : table)
        EXPECT_EQ(controls.at(c.name)->objectName(), c.name);

    // qobject_cast gives null for another widget class, so this also checks that Ctl::Text became
    // a QLineEdit.
    auto* name = qobject_cast<QLineEdit*>(controls.at(QStringLiteral("txtName")));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->maxLength(), 40);
    EXPECT_EQ(name->toolTip(), QStringLiteral("Le nom"));
    EXPECT_EQ(name->parentWidget(), controls.at(QStringLiteral("Frame1")));
    EXPECT_EQ(qobject_cast<QGroupBox*>(controls.at(QStringLiteral("Frame1")))->title(), QStringLiteral("Caractéristiques"));

    auto* list = qobject_cast<QComboBox*>(controls.at(QStringLiteral("cboList")));
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(list->count(), 2);
    // Qt selects the first entry when a plain combo box is filled, so the builder has to clear the
    // selection for the list to start without a choice.
    EXPECT_EQ(list->currentIndex(), -1);
    auto* countBox = qobject_cast<QComboBox*>(controls.at(QStringLiteral("cboCount")));
    EXPECT_TRUE(countBox->isEditable());
    // The limit of 3 sits on the inner line edit, which exists only because the box is editable.
    EXPECT_EQ(countBox->lineEdit()->maxLength(), 3);

    // A label names its box.
    bool labelled = false;
    // The caption label has no entry in the map, so it is searched for among the dialog's children
    // by its text and its buddy.
    for (QLabel* l : dlg.findChildren<QLabel*>())
        labelled |= l->text() == QStringLiteral("Nom") && l->buddy() == name;
    EXPECT_TRUE(labelled);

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
    // Makes sure that the selection seen at the end comes from the focus event and not from
    // setText.
    box->deselect();
    // A click gives the focus: Qt itself selects only on Tab.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(box, &focus);
    // Lets work that was posted during the focus event run before the selection is read.
    QApplication::processEvents();
    EXPECT_EQ(box->selectedText(), QStringLiteral("Cible B4"));
}

// A table that gives places in twips: each control at its place within its frame, no layout.
TEST(FormBuilder, PlacesInTwipsWithinTheirFrame)
{
    // The rectangles are x, y, width and height in twips, counted from the parent frame for a
    // control that has one.
    const ControlTable table = {
        {QStringLiteral("fraA"), Ctl::Frame, QStringLiteral("A"), {}, 0, {}, {}, false, QRectF(60, 90, 5115, 645)},
        {QStringLiteral("cboA"), Ctl::DropList, {}, QStringLiteral("fraA"), 0, {}, {}, false, QRectF(90, 240, 4935, 315)},
        {QStringLiteral("cmdOk"), Ctl::ExitButton, QStringLiteral("&Exit"), {}, 0, {}, {}, false, QRectF(4170, 4650, 1000, 375)},
    };
    QDialog dlg;
    const auto controls = buildControls(dlg, table);
    // A layout would move the controls away from the places given in the table.
    EXPECT_EQ(dlg.layout(), nullptr);
    // 60, 90, 5115 and 645 twips divided by 15 give 4, 6, 341 and 43 pixels.
    EXPECT_EQ(controls.at(QStringLiteral("fraA"))->geometry(), QRect(4, 6, 341, 43));
    QWidget* box = controls.at(QStringLiteral("cboA"));
    EXPECT_EQ(box->parentWidget(), controls.at(QStringLiteral("fraA")));
    // 90 and 240 twips become 6 and 16, measured inside the frame. Counted from the dialog the box
    // would stand at 10 and 22.
    EXPECT_EQ(box->geometry(), QRect(6, 16, 329, 21));
    // The width of 1000 twips is 66.67 pixels and is rounded up to 67, not cut off.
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
    // The map is a temporary that the loop keeps alive until its end, so name and w stay valid in
    // the body.
    for (const auto& [name, w] : buildControls(dlg, table)) {
        const auto* box = qobject_cast<QCheckBox*>(w);
        ASSERT_NE(box, nullptr);
        const QStyle* style = box->style();
        // What is left for the text once the tick box and the gap beside it are taken off. For
        // chkLizenz the whole width is 915 / 15 = 61 pixels. Both measures come from the style, so
        // the check follows the style in use.
        const int room = box->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box)
            - style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), room) << name.toStdString();
    }
}

// Multi-line boxes and lines at their places; a level or upright line keeps one pixel across.
TEST(FormBuilder, MultiLineBoxesAndLinesInTwips)
{
    const ControlTable table = {
        {QStringLiteral("txtNote"), Ctl::MultiText, {}, {}, 0, {}, {}, false, QRectF(150, 540, 1515, 1275)},
        {QStringLiteral("Line1"), Ctl::DashedLine, {}, {}, 0, {}, {}, false, QRectF(2070, 240, 0, 2430)},
        {QStringLiteral("Line2"), Ctl::Line, {}, {}, 0, {}, {}, false, QRectF(150, 2820, 3840, 0)},
    };
    QDialog dlg;
    const auto controls = buildControls(dlg, table);
    EXPECT_NE(qobject_cast<QPlainTextEdit*>(controls.at(QStringLiteral("txtNote"))), nullptr);
    EXPECT_EQ(controls.at(QStringLiteral("txtNote"))->geometry(), QRect(10, 36, 101, 85));
    // The width of 0 twips would make the line invisible, so it becomes 1 pixel; the height stays
    // exact at 2430 / 15 = 162. The level line below is treated the same way in its height.
    EXPECT_EQ(controls.at(QStringLiteral("Line1"))->geometry(), QRect(138, 16, 1, 162));
    EXPECT_EQ(controls.at(QStringLiteral("Line2"))->geometry(), QRect(10, 188, 256, 1));
}

namespace {

// Whether the caption drawn into `room` is whole: on one line, or wrapped within the room's height.
bool wholeIn(const QFontMetrics& fm, const QRect& room, const QString& text)
{
    // The rectangle returned can be larger than room when the text does not fit, for instance when
    // one word is wider than the place. That makes the comparison below meaningful. The mnemonic
    // flag keeps an "&" from being measured as a character.
    const QRect drawn = fm.boundingRect(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, text);
    return drawn.width() <= room.width() && drawn.height() <= room.height();
}

// Gives the area in which a widget draws its caption, in the widget's own coordinates. It expects
// a label or a check box; for the latter the style is asked, as the tick box takes part of the
// width.
QRect captionRoom(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->contentsRect();
    const auto* box = qobject_cast<const QCheckBox*>(w);
    QStyleOptionButton opt;
    opt.initFrom(box);
    opt.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
}

} // namespace

// Captions longer than their places (the stand-sheet dialog's): one with free room to its right
// takes it, one with a box beside it wraps into the room above and below, and neither covers a
// neighbour.
TEST(FormBuilder, PlacedCaptionsTooLongForTheirPlacesStayWhole)
{
    // The gaps decide each case. Label8 ends at 1245 twips and txtRand starts at 2520, which
    // leaves 85 pixels to grow into. Label4 ends at 1605 and cboStandblatt starts at 1620, one
    // pixel further, so it has to wrap. chkChecksumme nearly fills its frame and has chkFusszeile
    // 3 pixels below it.
    const ControlTable table = {
        {QStringLiteral("Frame1"), Ctl::Frame, QStringLiteral("Information feuille de stand"), {}, 0, {}, {}, false, QRectF(60, 60, 6075, 1065)},
        {QStringLiteral("Label4"), Ctl::Label, QStringLiteral("Type de feuille de stand"), QStringLiteral("Frame1"), 0, {}, {}, false, QRectF(150, 360, 1455, 285)},
        {QStringLiteral("cboStandblatt"), Ctl::DropList, {}, QStringLiteral("Frame1"), 0, {}, {}, false, QRectF(1620, 300, 4365, 315)},
        {QStringLiteral("Label8"), Ctl::Label, QStringLiteral("Marge latérale à g. (mm)"), QStringLiteral("Frame1"), 0, {}, {}, false, QRectF(150, 720, 1095, 195)},
        {QStringLiteral("txtRand"), Ctl::Text, {}, QStringLiteral("Frame1"), 0, {}, {}, false, QRectF(2520, 660, 555, 315)},
        {QStringLiteral("fraOption"), Ctl::Frame, QStringLiteral("Options"), {}, 0, {}, {}, false, QRectF(60, 1200, 1905, 1000)},
        {QStringLiteral("chkChecksumme"), Ctl::Check, QStringLiteral("Code de bar avec le total de contrôle"), QStringLiteral("fraOption"), 0, {}, {}, false, QRectF(150, 300, 1695, 375)},
        {QStringLiteral("chkFusszeile"), Ctl::Check, QStringLiteral("Note de page"), QStringLiteral("fraOption"), 0, {}, {}, false, QRectF(150, 720, 1695, 195)},
    };
    QDialog dlg;
    const auto controls = buildControls(dlg, table);
    auto* sheetType = qobject_cast<QLabel*>(controls.at(QStringLiteral("Label4")));
    auto* margin = qobject_cast<QLabel*>(controls.at(QStringLiteral("Label8")));
    auto* barcode = qobject_cast<QCheckBox*>(controls.at(QStringLiteral("chkChecksumme")));
    ASSERT_TRUE(sheetType && margin && barcode);
    const QFontMetrics fm = sheetType->fontMetrics();
    // The fault shown: the places are too narrow for the captions on one line.
    ASSERT_GT(fm.horizontalAdvance(sheetType->text()), ui::twipsToPixels(1455));
    ASSERT_GT(fm.horizontalAdvance(margin->text()), ui::twipsToPixels(1095));

    // The casts bring the three pointers to one type, which the braced list needs.
    for (const QWidget* w : {static_cast<QWidget*>(sheetType), static_cast<QWidget*>(margin), static_cast<QWidget*>(barcode)}) {
        const QString text = qobject_cast<const QLabel*>(w) ? qobject_cast<const QLabel*>(w)->text()
                                                            : qobject_cast<const QCheckBox*>(w)->text();
        EXPECT_TRUE(wholeIn(fm, captionRoom(w), text)) << w->objectName().toStdString();
        for (const auto& [name, other] : controls) {
            // Geometry is relative to the parent, so only controls within the same frame can be
            // compared.
            if (other != w && other->parentWidget() == w->parentWidget()) {
                EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                    << w->objectName().toStdString() << " covers " << name.toStdString();
            }
        }
    }
    EXPECT_FALSE(margin->wordWrap()) << "room enough to its right: one line";
    EXPECT_LE(fm.horizontalAdvance(margin->text()), margin->contentsRect().width());
    EXPECT_TRUE(sheetType->wordWrap()) << "the box beside it leaves no room: it wraps";
    // Two lines need more than the 19 pixels that the table gives, so the label must have grown in
    // height.
    EXPECT_GT(sheetType->height(), ui::twipsToPixels(285));
    const QRect box = controls.at(QStringLiteral("cboStandblatt"))->geometry();
    // The list starts at pixel 20 and is 21 high, so its centre is at 30. The few pixels allowed
    // leave room for rounding and for the place the label had before it grew.
    EXPECT_NEAR(sheetType->geometry().center().y(), box.center().y(), 3) << "level with its box";

    // A click on the wrapped caption's second line ticks the box.
    dlg.show();
    // Measured after show(), so that the click is aimed at the box as it is displayed.
    const QRect room = captionRoom(barcode);
    // Four pixels in from the left edge of the text area and two above its bottom lies on the
    // second line and beside the tick box, so the caption itself has to react.
    QTest::mouseClick(barcode, Qt::LeftButton, {}, QPoint(room.left() + 4, room.bottom() - 2));
    EXPECT_TRUE(barcode->isChecked());
    dlg.hide();
}

} // namespace records
