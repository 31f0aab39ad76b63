// The owner-drawn list: entries kept without a window, sorted insertion, measuring, its keys and
// button-up notifications, the private query and the owner-draw reflection.
#include "ServerFixture.h"

#include "designer/controls/LightTool.h"
#include "designer/controls/OwnerListBox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace sarvik2 {

namespace {

// An owner window: records the notifications of its lists and reflects their drawing.
class Owner : public FWnd {
public:
    Owner() { Create(QString(), QRect(0, 0, 200, 200), nullptr); }
    ~Owner() override { delete hWnd(); }
    bool WindowProc(QObject* target, QEvent* event) override
    {
        // Window messages arrive as one custom Qt event type. A message handled here is accepted
        // and goes no further; the rest go on to the base class.
        if (event->type() == FMessageEvent::eventType()) {
            auto* m = static_cast<FMessageEvent*>(event);
            if (m->message == WM_COMMAND) {
                // The upper half of wParam is the notification code, and the lower half is the
                // control's id.
                codes.push_back(int(m->wParam >> 16));
                // The list is destroyed while it is still sending this notification, which its own
                // code has to survive. Zero turns this off.
                if (destroyOn && int(m->wParam >> 16) == destroyOn)
                    list->DestroyWindow();
                m->accept();
                return true;
            }
            if (list && (m->wParam & 0xFFFF) == list->controlId()) {
                // Some reflected messages leave the result untouched, so it needs a defined value
                // before the call.
                LRESULT result = 0;
                if (list->ReflectOwnerDraw(m->message, m->wParam, m->lParam, &result)) {
                    ++reflected;
                    m->result = result;
                    m->accept();
                    return true;
                }
            }
        }
        return FWnd::WindowProc(target, event);
    }
    // The owner does not own the list. Tests set this before creating the list's window, because
    // the height is asked for during creation.
    ZkOwnerListBox* list = nullptr;
    std::vector<int> codes;
    int reflected = 0;
    int destroyOn = 0;
};

const RECT kPlace = makeRect(0, 0, 120, 100);

QStringList texts(const ZkOwnerListBox& list)
{
    QStringList out;
    for (int i = 0; i < list.GetCount(); ++i)
        out << (list.entry(i)->text ? list.entryText(i) : QStringLiteral("<none>"));
    return out;
}

void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // sendEvent() delivers before it returns, so the event may live on the stack and the effects
    // can be checked at once.
    QKeyEvent e(QEvent::KeyPress, k, mods);
    QCoreApplication::sendEvent(w, &e);
}

// A font whose characters are `pixels` high on the screen.
HFONT fontOfHeight(int pixels)
{
    // A font's pixel size is not its line height, so sizes are tried until the metrics match. The
    // result is null when neither family has a fitting size.
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")})
        for (int size = 4; size < 30; ++size) {
            QFont f(family);
            f.setPixelSize(size);
            if (QFontMetrics(f).height() == pixels)
                return std::make_shared<QFont>(f);
        }
    return nullptr;
}

} // namespace

using OwnerLists = ServerTest;

TEST_F(OwnerLists, SortedEntriesFollowTheOrdinalOrderOfTheirTexts)
{
    ZkOwnerListBox list;
    list.SetSorted(true);
    struct Add {
        const char16_t* text;
        int index;
    };
    // Capitals sort before small letters, so "Arial" goes in front of "arial" at 0. A null text
    // goes last, at 2. The second "Arial" lands at 1, behind its equal.
    const Add adds[] = {{u"arial", 0}, {u"Arial", 0}, {nullptr, 2}, {u"Courier", 1}, {u"Zapf", 2}, {u"Arial", 1}};
    for (const Add& a : adds) {
        // The start value is no possible index, so a call that failed to report one would be
        // noticed.
        int index = -2;
        ASSERT_TRUE(list.AddString(a.text, 5, &index));
        EXPECT_EQ(index, a.index) << (a.text ? QString::fromUtf16(a.text).toStdString() : "null");
    }
    EXPECT_EQ(texts(list), (QStringList{"Arial", "Arial", "Courier", "Zapf", "arial", "<none>"}));

    ZkOwnerListBox unsorted;
    for (const char16_t* t : {u"b", u"a", u"c"})
        unsorted.AddString(t, 0);
    EXPECT_EQ(texts(unsorted), (QStringList{"b", "a", "c"}));
}

// The height is the text plus 4, but at least 16 with images: 10 gives 14 without images and 16
// with them, while 20 gives 24 either way.
TEST_F(OwnerLists, ItemsAreFourPixelsTallerThanTheTextAndSixteenWithImages)
{
    const HFONT ten = fontOfHeight(10);
    ASSERT_TRUE(ten) << "no font of 10 pixels";
    ZkOwnerListBox plain;
    plain.SetFont(ten);
    EXPECT_EQ(plain.GetItemHeight(), 14);

    ZkOwnerListBox images;
    images.SetFont(ten);
    images.SetBitmaps(kGlyphBitmapId, kGlyphBitmapId);
    EXPECT_EQ(images.GetItemHeight(), 16);

    const HFONT twenty = fontOfHeight(20);
    ASSERT_TRUE(twenty);
    images.SetFont(twenty);
    EXPECT_EQ(images.GetItemHeight(), 24);

    MEASUREITEMSTRUCT mis{ODT_LISTBOX, 223, 0, 0, 0, 0};
    plain.MeasureItem(&mis);
    EXPECT_EQ(mis.itemHeight, 14u);
}

TEST_F(OwnerLists, EntriesAddedBeforeTheWindowAppearInOrderWithTheRememberedSelection)
{
    Owner owner;
    ZkOwnerListBox list;
    // Connected before Create so that the request for the item height can be reflected to the
    // list.
    owner.list = &list;
    for (const char16_t* t : {u"Top", u"Center", u"Bottom"})
        list.AddString(t, 0);
    list.SetCurSel(1);
    EXPECT_EQ(list.GetCurSel(), 1);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED, &kPlace, owner.hWnd(), 223));
    QListWidget* w = list.listWidget();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->count(), 3);
    // The list widget carries each text in its accessible role, which is where the test has to
    // look for it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w->item(i)->data(Qt::AccessibleTextRole).toString(), texts(list)[i]);
    EXPECT_TRUE(w->item(1)->isSelected());
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_GE(owner.reflected, 1) << "the owner was asked for the item height";

    // Later entries go into the window at their place; emptying keeps the remembered selection.
    list.AddString(u"Middle", 0);
    EXPECT_EQ(w->count(), 4);
    list.ResetContent();
    EXPECT_EQ(w->count(), 0);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(OwnerLists, KeysAndButtonUpTellTheOwnerAcceptOrCancel)
{
    Owner owner;
    ZkOwnerListBox list;
    owner.list = &list;
    for (const char16_t* t : {u"one", u"two"})
        list.AddString(t, 0);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, &kPlace, owner.hWnd(), 223));
    QListWidget* w = list.listWidget();
    owner.hWnd()->show();

    key(w, Qt::Key_Escape);
    EXPECT_EQ(owner.codes, (std::vector<int>{401}));
    owner.codes.clear();
    key(w, Qt::Key_Return);
    EXPECT_EQ(owner.codes, (std::vector<int>{400}));

    struct Release {
        QPoint at;
        int code;
    };
    // The first point lies on the first row and accepts. The second is far outside the 120 by 100
    // list and cancels.
    for (const Release& r : {Release{QPoint(10, 5), 400}, Release{QPoint(500, 500), 401}}) {
        owner.codes.clear();
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(r.at), QPointF(w->viewport()->mapToGlobal(r.at)),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->viewport(), &up);
        EXPECT_EQ(owner.codes, (std::vector<int>{r.code}));
    }

    int answer = 0;
    // The answer comes back through the pointer in lParam, not as the message's result, which is
    // 0.
    EXPECT_EQ(SendWndMessage(w, WM_ZKQUERY, 0, LPARAM(&answer)), 0);
    EXPECT_EQ(answer, 1);

    // An owner that closes the list on Escape leaves it without a window, and nothing more happens.
    owner.codes.clear();
    owner.destroyOn = 401;
    // The key press destroys the widget, so w must not be used after this line.
    key(w, Qt::Key_Escape);
    EXPECT_EQ(owner.codes, (std::vector<int>{401}));
    EXPECT_EQ(list.listWidget(), nullptr);
    // The entries belong to the list object and outlast its window.
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(OwnerLists, OnlyTheFourOwnerDrawMessagesAreReflected)
{
    ZkOwnerListBox list;
    list.AddString(u"x", 0);
    QImage canvas(50, 20, QImage::Format_RGB32);
    // Black differs from the usual window colour, so the pixel check below depends on the list
    // really painting.
    canvas.fill(Qt::black);
    DeviceContext dc(&canvas);
    DRAWITEMSTRUCT dis{ODT_LISTBOX, 223, 0, ODA_DRAWENTIRE, 0, nullptr, &dc, makeRect(0, 0, 50, 20), 0};
    MEASUREITEMSTRUCT mis{ODT_LISTBOX, 223, 0, 0, 0, 0};
    COMPAREITEMSTRUCT cis{};
    struct Case {
        unsigned message;
        LPARAM param;
        BOOL reflected;
        LRESULT result; // what the result holds afterwards (it starts at 99)
    };
    const Case cases[] = {
        {WM_DRAWITEM, LPARAM(&dis), TRUE, 1},
        {WM_MEASUREITEM, LPARAM(&mis), TRUE, 99},
        {WM_COMPAREITEM, LPARAM(&cis), TRUE, 0},
        {WM_DELETEITEM, 0, TRUE, 99},
        {WM_COMMAND, 0, FALSE, 99},
    };
    // Starting at 99 separates a result that was written from one left alone: drawing sets 1 and
    // comparing sets 0, while measuring and deleting do not touch it.
    for (const Case& c : cases) {
        LRESULT result = 99;
        EXPECT_EQ(list.ReflectOwnerDraw(c.message, 223, c.param, &result), c.reflected) << c.message;
        EXPECT_EQ(result, c.result) << c.message;
    }
    // Since the height is the text plus 4, more than 4 means that a text height went into it even
    // though no font was set.
    EXPECT_GT(mis.itemHeight, 4u);
    // The entry was drawn: the window colour fills its rectangle.
    dc.end();
    // The pixel lies to the right of the single letter, so it shows background and not text.
    EXPECT_EQ(QColor(canvas.pixel(45, 2)), fromColorRef(GetSysColor(COLOR_WINDOW)));
}

} // namespace sarvik2
