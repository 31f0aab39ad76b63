// The pointer-leave tracker: one mouse move per leave once the window said the pointer was inside,
// nothing otherwise, nothing after unregistering; it keeps the library loaded while it polls.
#include "ServerFixture.h"

#include "designer/server/Module.h"
#include "designer/toolbars/PointerLeaveTracker.h"

#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace sarvik2 {

namespace {

// A child window that records the mouse moves it gets (client positions) and the tracker's look at
// the pointer each came with; it tracks the mouse, as a window that highlights the item under the
// pointer does.
class MoveRecorder : public QWidget {
public:
    MoveRecorder(QWidget* parent, const int& looks)
        : QWidget(parent)
        , m_looks(looks)
    {
        setMouseTracking(true);
    }
    std::vector<QPoint> moves;
    std::vector<int> atLook;

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        moves.push_back(event->position().toPoint());
        atLook.push_back(m_looks);
    }

private:
    const int& m_looks;
};

class TrackerTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        tracker = pointerLeaveTracker();
        ASSERT_NE(tracker, nullptr);
        top.setGeometry(100, 100, 300, 200);
        bar = new MoveRecorder(&top, looks);
        bar->setGeometry(20, 30, 200, 40);
        top.show();
        origin = bar->mapToGlobal(QPoint(0, 0));
        tracker->setCursorSource([this] {
            ++looks;
            return cursor;
        });
    }
    void TearDown() override
    {
        if (PointerLeaveTracker* t = pointerLeaveTracker())
            t->setCursorSource(nullptr);
        ServerTest::TearDown();
    }

    PointerLeaveTracker* tracker = nullptr;
    QWidget top;
    MoveRecorder* bar = nullptr;
    QPoint origin;
    QPoint cursor;
    // The tracker's looks at the pointer: each poll makes one, the timer's too.
    int looks = 0;
    // Lets the tracker's own timer look `n` more times, however long the machine takes for them.
    bool waitLooks(int n)
    {
        const int until = looks + n;
        return QTest::qWaitFor([this, until] { return looks >= until; }, testenv::kHangMs);
    }
};

} // namespace

TEST_F(TrackerTest, OneMovePerSettingOnceThePointerIsOutside)
{
    const RECT region{0, 0, 200, 40};
    PointerLeaveEntry* entry = nullptr;
    ASSERT_EQ(tracker->Register(bar, &region, &entry), S_OK);
    ASSERT_NE(entry, nullptr);

    cursor = origin + QPoint(10, 10);
    tracker->SetInside(entry);
    tracker->Poll();
    EXPECT_TRUE(bar->moves.empty()) << "still inside";

    cursor = origin + QPoint(200, 10); // the right edge lies outside
    tracker->Poll();
    ASSERT_EQ(bar->moves.size(), 1u);
    EXPECT_EQ(bar->moves[0], QPoint(200, 10));
    tracker->Poll();
    tracker->Poll();
    EXPECT_EQ(bar->moves.size(), 1u) << "one move per setting";

    // In again, out again: one more.
    tracker->SetInside(entry);
    cursor = origin + QPoint(-5, 50);
    tracker->Poll();
    ASSERT_EQ(bar->moves.size(), 2u);
    EXPECT_EQ(bar->moves[1], QPoint(-5, 50));
    tracker->Unregister(entry);
}

TEST_F(TrackerTest, TheTimerSendsTheMoveWithinOneTick)
{
    const RECT region{0, 0, 200, 40};
    PointerLeaveEntry* entry = nullptr;
    ASSERT_EQ(tracker->Register(bar, &region, &entry), S_OK);
    cursor = origin + QPoint(10, 10);
    tracker->SetInside(entry);
    ASSERT_TRUE(waitLooks(2));
    EXPECT_TRUE(bar->moves.empty());

    cursor = origin + QPoint(10, 45);
    const int lastInside = looks;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->moves.empty(); }, testenv::kHangMs));
    ASSERT_EQ(bar->atLook.size(), 1u);
    EXPECT_EQ(bar->atLook[0], lastInside + 1) << "not at the first tick outside";
    EXPECT_EQ(bar->moves[0], QPoint(10, 45));
    ASSERT_TRUE(waitLooks(3));
    EXPECT_EQ(bar->moves.size(), 1u);
    tracker->Unregister(entry);
}

TEST_F(TrackerTest, NeverInsideOrUnregisteredGetsNothing)
{
    const RECT region{0, 0, 200, 40};
    PointerLeaveEntry* never = nullptr;
    PointerLeaveEntry* gone = nullptr;
    ASSERT_EQ(tracker->Register(bar, &region, &never), S_OK);
    ASSERT_EQ(tracker->Register(bar, &region, &gone), S_OK);
    EXPECT_EQ(tracker->entryCount(), 2);
    tracker->SetInside(gone);
    tracker->Unregister(gone);
    EXPECT_EQ(tracker->entryCount(), 1);
    tracker->Unregister(gone); // no longer held: ignored

    cursor = origin + QPoint(500, 500);
    tracker->Poll();
    ASSERT_TRUE(waitLooks(2));
    EXPECT_TRUE(bar->moves.empty());
    tracker->Unregister(never);
    EXPECT_EQ(tracker->entryCount(), 0);
}

TEST_F(TrackerTest, AWindowMayUnregisterFromItsOwnMove)
{
    // The handler runs outside the tracker's look at its entries.
    struct Leaver : MoveRecorder {
        using MoveRecorder::MoveRecorder;
        PointerLeaveTracker* tracker = nullptr;
        PointerLeaveEntry* entry = nullptr;
        void mouseMoveEvent(QMouseEvent* event) override
        {
            MoveRecorder::mouseMoveEvent(event);
            tracker->Unregister(entry);
        }
    };
    auto* leaver = new Leaver(&top, looks);
    leaver->setGeometry(20, 100, 100, 20);
    leaver->tracker = tracker;
    const RECT region{0, 0, 100, 20};
    ASSERT_EQ(tracker->Register(leaver, &region, &leaver->entry), S_OK);
    PointerLeaveEntry* other = nullptr;
    ASSERT_EQ(tracker->Register(bar, &region, &other), S_OK);
    tracker->SetInside(leaver->entry);
    tracker->SetInside(other);
    cursor = QPoint(0, 0);
    tracker->Poll();
    EXPECT_EQ(leaver->moves.size(), 1u);
    EXPECT_EQ(bar->moves.size(), 1u);
    EXPECT_EQ(tracker->entryCount(), 1);
    tracker->Unregister(other);
}

TEST_F(TrackerTest, PollingHoldsOneObjectCountUntilDetach)
{
    const long before = objectCount();
    EXPECT_FALSE(tracker->running());
    PointerLeaveEntry* a = nullptr;
    PointerLeaveEntry* b = nullptr;
    ASSERT_EQ(tracker->Register(bar, nullptr, &a), S_OK);
    ASSERT_EQ(tracker->Register(bar, nullptr, &b), S_OK);
    EXPECT_TRUE(tracker->running());
    EXPECT_EQ(objectCount(), before + 1);
    tracker->Unregister(a);
    tracker->Unregister(b);
    EXPECT_EQ(objectCount(), before + 1) << "it polls until the library detaches";
    detachLibrary();
    EXPECT_EQ(pointerLeaveTracker(), nullptr);
    EXPECT_EQ(objectCount(), before);
}

} // namespace sarvik2
