// Windows, dialogs from their templates, their lists, the enumerator and centring.
#include "ServerFixture.h"

#include "designer/framework/Dialog.h"
#include "designer/framework/DialogTemplate.h"
#include "designer/framework/EnumX.h"
#include "designer/framework/Helpers.h"
#include "designer/framework/Wnd.h"
#include "designer/server/Module.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

namespace sarvik2 {

namespace {

// Gives an empty list for a control that is missing or no combo box as well as for an empty one,
// so the callers need no check of their own.
QStringList items(QWidget* dialog, int id)
{
    QStringList out;
    if (auto* box = qobject_cast<QComboBox*>(dialogItem(dialog, id)))
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
    return out;
}

// Records what its combo boxes hold when it first hears of its window.
class ListsAtInit : public FDialog {
public:
    using FDialog::FDialog;
    // Looks before passing the message to the base class, so whatever is recorded was put there
    // before the dialog had handled WM_INITDIALOG.
    LRESULT DialogProc(unsigned message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_INITDIALOG)
            for (int id : {1058, 1059, 1065})
                seen[id] = items(hWnd(), id);
        return FDialog::DialogProc(message, wParam, lParam);
    }
    // Keyed by control number. A number the dialog does not have is recorded with an empty list.
    std::map<int, QStringList> seen;
};

// Counts the calls and still passes them on, so the dialog closes as usual.
class CountingDialog : public FDialog {
public:
    using FDialog::FDialog;
    void OnOK() override
    {
        ++oks;
        FDialog::OnOK();
    }
    int oks = 0;
};

// Builds one list record: control number, message and text length, little-endian in 2, 2 and 4
// bytes, then the text with its zero. The length counts that zero, so "a" has length 2 and makes a
// record of 10 bytes.
QByteArray record(quint16 id, quint16 message, const QByteArray& text)
{
    QByteArray r(8, '\0');
    qToLittleEndian<quint16>(id, r.data());
    qToLittleEndian<quint16>(message, r.data() + 2);
    qToLittleEndian<quint32>(quint32(text.size() + 1), r.data() + 4);
    return r + text + '\0';
}

} // namespace

TEST_F(ServerTest, DialogListsAreFilledBeforeTheDialogHearsOfItsWindow)
{
    ListsAtInit page(121);
    // The answer depends on the caption, so 42 shows that template 121 was the dialog that ran.
    ui.onModal([](QDialog& d) { return d.windowTitle() == QStringLiteral("Page Setup") ? 42 : -1; });
    EXPECT_EQ(page.DoModal(nullptr), 42);
    EXPECT_EQ(page.seen[1058], (QStringList{"Top", "Center", "Bottom"}));
    // The window is gone once DoModal has returned, which is why the lists are recorded during the
    // run.
    EXPECT_EQ(page.hWnd(), nullptr);

    ListsAtInit printer(215);
    ui.onModal([](QDialog&) { return 1; });
    printer.DoModal(nullptr);
    EXPECT_EQ(printer.seen[1059], (QStringList{"Printer Default", "Collate", "Don't collate"}));
    EXPECT_EQ(printer.seen[1065], (QStringList{"Printer Default", "Simplex", "Horizontal", "Vertical"}));
    EXPECT_TRUE(printer.seen[1058].isEmpty());
}

TEST_F(ServerTest, ADialogWithoutTemplateDoesNotRun)
{
    // No template has this number. The run ends with -1 before any modal dialog is started, as the
    // empty call list shows.
    FDialog missing(9999);
    EXPECT_EQ(missing.DoModal(nullptr), -1);
    EXPECT_TRUE(ui.calls().empty());
}

TEST_F(ServerTest, ListRecordsAddToListsSkipOtherMessagesAndStopAtAFailure)
{
    // The widgets are found by object name, which holds the control number, so a dialog built by
    // hand needs just the names.
    QDialog dialog;
    auto* combo = new QComboBox(&dialog);
    combo->setObjectName(QStringLiteral("10"));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("11"));
    auto* label = new QLabel(&dialog);
    label->setObjectName(QStringLiteral("12"));

    // Each kind of list has two message numbers here: 0x0143 and 0x0403 add to the combo box,
    // 0x0180 and 0x0401 to the list box. 0x0111 is stepped over by its length without ending the
    // walk, and the two zero bytes end the data.
    const QByteArray good = record(10, 0x0143, "a") + record(11, 0x0401, "b") + record(11, 0x0180, "\xe9t\xe9")
                            + record(10, 0x0111, "skipped") + record(10, 0x0403, "c") + QByteArray(2, '\0');
    EXPECT_TRUE(fillDialogLists(&dialog, good));
    EXPECT_EQ(items(&dialog, 10), (QStringList{"a", "c"}));
    ASSERT_EQ(list->count(), 2);
    // The byte 0xE9 comes out as é, so the record's text is read as single-byte characters and not
    // as UTF-8.
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("été"));

    combo->clear();
    // A label cannot take strings, so the first record fails and the valid one after it is not
    // carried out.
    EXPECT_FALSE(fillDialogLists(&dialog, record(12, 0x0403, "x") + record(10, 0x0403, "after")));
    EXPECT_EQ(combo->count(), 0);
    // A record whose text runs past the end adds nothing.
    EXPECT_FALSE(fillDialogLists(&dialog, record(10, 0x0403, "whole").left(10)));
    // The full record has 14 bytes, 8 of header and 6 of text. Cut to 10, it announces 6 bytes of
    // text and holds 2.
    EXPECT_EQ(combo->count(), 0);
}

TEST_F(ServerTest, OkOnlyForACommandWithoutNotification)
{
    CountingDialog dialog(134);
    ui.onModal([&](QDialog& d) {
        // The high word is the notification code. With 1 there the command does not count as a
        // press of OK, though the low word is IDOK.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 1));
        EXPECT_EQ(dialog.oks, 0);
        // A real click sends code 0, runs OnOK and closes the dialog, so the result can be read
        // straight afterwards.
        qobject_cast<QPushButton*>(dialogItem(&d, IDOK))->click();
        return d.result();
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(dialog.oks, 1);
}

TEST_F(ServerTest, TemplatesPlaceControlsInDialogUnitsOfTheirFont)
{
    DialogTemplate tpl;
    QByteArray text;
    ASSERT_TRUE(findResource(QStringLiteral("DIALOG"), 134, &text));
    ASSERT_TRUE(parseDialogTemplate(text, &tpl));
    EXPECT_EQ(tpl.caption, QStringLiteral("Quillon"));
    ASSERT_EQ(tpl.controls.size(), 4u);
    EXPECT_EQ(tpl.controls[2].text, QStringLiteral("&Don't show this dialog again"));
    // A control line with no DIALOG line before it is refused.
    EXPECT_FALSE(parseDialogTemplate("PUSHBUTTON 1 0 0 10 10 \"x\"", &tpl));

    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height, rounded to the nearest pixel: 137 * 6 / 4 = 205.5 gives 206, 42 * 13 / 8 = 68.25
    // gives 68, and 14 * 13 / 8 = 22.75 gives 23.
    const QSize base(6, 13);
    EXPECT_EQ(dialogUnitsToPixels(QRect(137, 42, 50, 14), base), QRect(206, 68, 75, 23));
    EXPECT_EQ(dialogUnitsToPixels(QRect(0, 0, 250, 63), base), QRect(0, 0, 375, 102));
}

// Places and sizes are 16-bit numbers and the font size a 16-bit count, as in the system's own
// templates (a satellite's templates are outside bytes); the largest of them, in the largest
// font, still come out right in pixels.
TEST_F(ServerTest, TemplatesWithNumbersBeyondSixteenBitsAreRefused)
{
    struct Case {
        const char* text;
        bool read;
    };
    // The first row puts numbers at both ends of the range and must be read, negative sizes
    // included. The others each hold one number outside it, in the dialog's size, its font size or
    // a control's place or size.
    const Case cases[] = {
        {"DIALOG 1 32767 -32768 \"t\" \"Arial\" 65535\nLTEXT 2 -32768 32767 32767 -32768 \"x\"\n", true},
        {"DIALOG 1 193104821 60 \"t\"\n", false},
        {"DIALOG 1 100 -32769 \"t\"\n", false},
        {"DIALOG 1 100 60 \"t\" \"Arial\" 65536\n", false},
        {"DIALOG 1 100 60 \"t\" \"Arial\" -1\n", false},
        {"DIALOG 1 100 60 \"t\"\nLTEXT 2 32768 0 10 10 \"x\"\n", false},
        {"DIALOG 1 100 60 \"t\"\nLTEXT 2 0 0 2147483647 10 \"x\"\n", false},
        {"DIALOG 1 100 60 \"t\"\nLTEXT 2 0 0 10 -40000 \"x\"\n", false},
    };
    for (const Case& c : cases) {
        // A new template for each case, so that nothing read earlier can affect the next.
        DialogTemplate tpl;
        EXPECT_EQ(parseDialogTemplate(c.text, &tpl), c.read) << c.text;
    }
    // 65535 * 90000 is 5898150000, more than 32 bits hold, although the quotient 737268750 fits.
    // The multiplication therefore needs a wider type than the result.
    const QSize huge(400, 90000);
    EXPECT_EQ(dialogUnitsToPixels(QRect(-32768, -32768, 65535, 65535), huge),
              QRect(-3276800, -368640000, 6553500, 737268750));
}

// A static text's access key ("&Top Margin:") is shown and moves the focus to the control after
// the label in the template, skipping those that are hidden or disabled, as a dialog does; "&&"
// shows one ampersand. A button keeps its own mark: it is its shortcut.
TEST_F(ServerTest, StaticTextsAccessKeysMoveTheFocusToTheControlAfterThem)
{
    DialogTemplate tpl;
    // The order of the lines matters more than the places: control 12 stands last although it is
    // drawn above control 13, so its search has to wrap round.
    ASSERT_TRUE(parseDialogTemplate("DIALOG 1 200 100 \"t\"\n"
                                    "LTEXT 10 0 0 60 8 \"&Top Margin:\"\n"
                                    "EDITTEXT 20 70 0 60 12 \"1440\"\n"
                                    "LTEXT 11 0 15 60 8 \"Fish && &Chips\"\n"
                                    "COMBOBOX 21 70 15 60 40 \"\" DISABLED\n"
                                    "EDITTEXT 22 70 30 60 12 \"\" HIDDEN\n"
                                    "GROUPBOX 23 0 45 130 30 \"Frame\"\n"
                                    "COMBOBOX 24 70 55 60 40 \"\" DROPDOWNLIST\n"
                                    "AUTOCHECKBOX 13 0 90 90 10 \"&Mirror\"\n"
                                    "LTEXT 12 0 80 60 8 \"&Gutter:\"\n",
                                    &tpl));
    QDialog d;
    buildDialog(d, tpl);
    d.show();
    // A widget has the focus only inside the active window, so the dialog is made active before
    // any key is sent.
    QApplication::setActiveWindow(&d);
    for (const int id : {10, 11, 12}) {
        auto* label = qobject_cast<QLabel*>(dialogItem(&d, id));
        ASSERT_NE(label, nullptr) << id;
        // QLabel treats & as a mark only when it has a buddy; without one it would draw the
        // character.
        EXPECT_NE(label->buddy(), nullptr) << id << ": the mark is an access key, shown underlined";
    }
    // The doubled ampersand stays doubled in the text, as Qt turns it into one when drawing.
    EXPECT_EQ(qobject_cast<QLabel*>(dialogItem(&d, 11))->text(), QStringLiteral("Fish && &Chips"));
    EXPECT_EQ(qobject_cast<QAbstractButton*>(dialogItem(&d, 13))->text(), QStringLiteral("&Mirror"));

    struct Case {
        Qt::Key key;
        int focused;
    };
    // Alt+C: past the disabled combo box, the hidden edit and the frame to the list in the frame.
    // Alt+G: the last label goes round to the first control that takes the focus.
    const Case cases[] = {{Qt::Key_T, 20}, {Qt::Key_C, 24}, {Qt::Key_G, 20}};
    for (const Case& c : cases) {
        // Starting from the check box, which none of the cases expects, makes sure that the key
        // has moved the focus.
        dialogItem(&d, 13)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), dialogItem(&d, c.focused)) << c.focused;
    }
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialogItem(&d, 20))->selectedText(), QStringLiteral("1440"))
        << "an edit reached by its key has its text chosen, to type over";
    // Also where the focus already was: the key chooses the text again, so typing replaces it.
    auto* top = qobject_cast<QLineEdit*>(dialogItem(&d, 20));
    // Drops the selection by putting the cursor at the end, so a selection found later must come
    // from the key.
    top->end(false);
    ASSERT_TRUE(top->hasFocus());
    ASSERT_FALSE(top->hasSelectedText());
    QTest::keyClick(top, Qt::Key_T, Qt::AltModifier);
    // Without a fresh selection the digits would be appended and give 1440720.
    QTest::keyClicks(top, QStringLiteral("720"));
    EXPECT_EQ(top->text(), QStringLiteral("720"));
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(dialogItem(&d, 13))->isChecked()) << "a label's key clicks nothing";
}

// The default button looks the same focused or not in the style; a template's button shows a
// focus frame, so Tab onto OK is seen before Space presses it.
TEST_F(ServerTest, ATemplatesButtonShowsWhenItHasTheFocus)
{
    DialogTemplate tpl;
    ASSERT_TRUE(parseDialogTemplate("DIALOG 1 120 60 \"t\"\n"
                                    "EDITTEXT 10 5 5 60 12 \"\"\n"
                                    "DEFPUSHBUTTON 1 5 30 50 14 \"OK\"\n"
                                    "PUSHBUTTON 2 60 30 50 14 \"Cancel\"\n",
                                    &tpl));
    QDialog d;
    buildDialog(d, tpl);
    d.show();
    QApplication::setActiveWindow(&d);
    auto* ok = qobject_cast<QPushButton*>(dialogItem(&d, 1));
    auto* cancel = qobject_cast<QPushButton*>(dialogItem(&d, 2));
    ASSERT_TRUE(ok && cancel);
    // Both kinds are tried, since the default button is the one whose look might hide the focus.
    for (QPushButton* button : {ok, cancel}) {
        // The edit takes the focus first, so the picture called away shows the button without it.
        // The reason is Tab because a style may draw the frame for keyboard focus alone.
        dialogItem(&d, 10)->setFocus(Qt::TabFocusReason);
        const QImage away = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        EXPECT_NE(button->grab().toImage(), away) << button->text().toStdString();
    }
}

TEST(Enumerator, NextSkipResetAndCloneFollowTheCurrentIndex)
{
    // The array is handed to the enumerator and not freed here.
    auto* data = static_cast<int*>(std::malloc(3 * sizeof(int)));
    data[0] = 10;
    data[1] = 20;
    data[2] = 30;
    // The enumerator knows an element's size but not its type, so it copies through this function.
    auto copy = [](void* d, const void* s, ULONG size) { std::memcpy(d, s, size); };
    auto* e = new CEnumX(IID_IEnumVARIANT, 3, sizeof(int), data, copy);
    int out[3] = {};
    ULONG fetched = 9;
    EXPECT_EQ(e->Next(1, out, &fetched), S_OK);
    // The count may be left out when one element is asked for. The 1 checked next is still the
    // count from the call before.
    EXPECT_EQ(e->Next(1, out + 1, nullptr), S_OK);
    EXPECT_EQ(fetched, 1u);
    IEnumX* clone = nullptr;
    // The clone starts at the index its parent has reached, 2, so asking for three gives the one
    // left, 30, with S_FALSE.
    ASSERT_EQ(e->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Next(3, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(out[0], 30);
    // Asking for nothing succeeds even so, and the count is set to 0.
    EXPECT_EQ(e->Next(0, out, &fetched), S_OK);
    EXPECT_EQ(fetched, 0u);
    // From index 2 of 3 a skip of two runs past the end. The index then rests at the end, where
    // Next finds nothing.
    EXPECT_EQ(e->Skip(2), S_FALSE);
    EXPECT_EQ(e->Next(1, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(e->Reset(), S_OK);
    // Reaching the end exactly is still a full success.
    EXPECT_EQ(e->Skip(3), S_OK);
    void* p = nullptr;
    EXPECT_EQ(e->QueryInterface(IID_IEnumVARIANT, &p), S_OK);
    // Balances the successful QueryInterface; the failed one below adds no reference and needs no
    // Release.
    e->Release();
    EXPECT_EQ(e->QueryInterface(IID_IStream, &p), E_NOINTERFACE);
    // The clone keeps the array alive after its parent's last reference.
    e->Release();
    EXPECT_EQ(clone->Reset(), S_OK);
    EXPECT_EQ(clone->Next(1, out, nullptr), S_OK);
    EXPECT_EQ(out[0], 10);
    clone->Release();
}

TEST(Centring, OnTheReferenceKeptOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget big;
    big.resize(screen.width() + 100, screen.height() + 50);
    // Centring alone would give (-50, -25). The top left corner is kept on the screen, even though
    // the window then runs over on the other sides.
    CenterWindow(nullptr, &big);
    EXPECT_EQ(big.pos(), QPoint(0, 0));

    QWidget small;
    small.resize(100, 60);
    CenterWindow(nullptr, &small);
    EXPECT_EQ(small.pos(), QPoint((screen.width() - 100) / 2, (screen.height() - 60) / 2));

    QWidget reference;
    // The reference's centre is 10 pixels from the right edge, so the small window would start at
    // width - 60 and stick out by 40. It is pushed back to width - 100.
    reference.setGeometry(screen.width() - 60, 10, 100, 100);
    CenterWindow(&reference, &small);
    EXPECT_EQ(small.x(), screen.width() - 100);
}

TEST(ParkingWindow, OneForTheProcessCountedOnce)
{
    const long before = objectCount();
    QWidget* first = GetParkingWindow();
    const long after = objectCount();
    EXPECT_EQ(GetParkingWindow(), first);
    EXPECT_EQ(objectCount(), after);
    // The difference is 1 if this call made the window and 0 if something earlier in the process
    // did, so the test does not depend on order.
    EXPECT_LE(after - before, 1);
    EXPECT_FALSE(first->isVisible());
}

TEST(Windows, EventsReachTheObjectThatTookTheWidgetLast)
{
    struct Counter : FWnd {
        int shows = 0;
        bool WindowProc(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                ++shows;
            return false;
        }
    };
    QWidget widget;
    Counter a, b;
    a.Subclass(&widget);
    // b takes the widget over from a, which hears nothing from here on.
    b.Subclass(&widget);
    widget.show();
    EXPECT_EQ(a.shows, 0);
    EXPECT_EQ(b.shows, 1);
    // Letting go does not hand the widget back to a: the second show reaches neither counter.
    b.Unsubclass();
    widget.hide();
    widget.show();
    EXPECT_EQ(a.shows, 0);
    EXPECT_EQ(b.shows, 1);

    Counter owner;
    owner.RegisterClass("ZkQnDTest");
    // The control number 77 becomes the object name, and the registered class name is kept as a
    // property of the widget.
    QWidget* made = owner.Create(QStringLiteral("made"), QRect(0, 0, 10, 10), &widget, 77);
    EXPECT_EQ(made->objectName(), QStringLiteral("77"));
    EXPECT_EQ(made->property("windowClass").toString(), QStringLiteral("ZkQnDTest"));
    // owner gives up its window here, so made is not used past this line.
    FWnd::DestroyWindows();
    EXPECT_EQ(owner.hWnd(), nullptr);
}

TEST_F(ServerTest, TheLibraryFileAndItsFolder)
{
    char buffer[260];
    // Fills the buffer with the full path and returns the length of the folder part with its
    // slash: "/a/libsarvik2.so" would give 3.
    const int dir = ModuleDirLength(buffer);
    const QString path = QString::fromLocal8Bit(buffer);
    EXPECT_TRUE(path.endsWith(QStringLiteral("libsarvik2.so"))) << path.toStdString();
    EXPECT_EQ(path.left(dir), path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
}

} // namespace sarvik2
