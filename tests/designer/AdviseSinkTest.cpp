// Joining and leaving a connection point with and without the connection's own reference.
#include "HandBuiltTypes.h"

#include "designer/framework/AdviseSink.h"
#include "platform/com/Connection.h"

#include <gtest/gtest.h>

namespace sarvik2 {
using handbuilt::RecordingSink;

namespace {

// A container with one connection point that counts its own references, so a test can see whether
// one was left behind. It lives on the stack: Release only counts down and deletes nothing.
class Source final : public IConnectionPointContainer {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IConnectionPointContainer) {
            *ppv = static_cast<IConnectionPointContainer*>(this);
            // COM hands out an interface with a reference of its own, which the caller must
            // release. The check that `refs` is back at 1 relies on this.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT EnumConnectionPoints(IUnknown** e) override
    {
        *e = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** cp) override { return point.find(riid, cp); }

    // Starts at 1 for the reference the test itself stands for.
    ULONG refs = 1;
    PropertyNotifyPoint point{this};
};

// Answers IUnknown only: no connection points at all.
class Mute final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = riid == IID_IUnknown ? this : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // Fixed numbers, since the object lives on the stack and no test reads its count. For the same
    // reason QueryInterface can hand out `this` without counting.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
};

} // namespace

TEST(AdviseSink, KeepReferenceDecidesWhetherTheConnectionCountsTheSink)
{
    struct Case {
        BOOL keep;
        ULONG whileAdvised;
    };
    // With keep 0 the sink's count stays at 1 while it is connected, so the connection holds no
    // counted reference; with keep 1 it rises to 2. Joining and leaving get the same value, and in
    // both cases the count must end at 1.
    for (const Case& c : {Case{0, 1}, Case{1, 2}}) {
        SCOPED_TRACE(c.keep);
        Source source;
        RecordingSink sink;
        DWORD cookie = 0;
        ASSERT_TRUE(AdviseSink(&source, IID_IPropertyNotifySink, &sink, c.keep, &cookie));
        EXPECT_NE(cookie, 0u);
        EXPECT_EQ(sink.refs, c.whileAdvised);
        EXPECT_EQ(source.refs, 1u) << "every interface asked for on the way is released";
        // The sink must hear the change in both cases, including the one where its count did not
        // rise.
        source.point.fireChanged(7);
        EXPECT_EQ(sink.changed, std::vector<DISPID>{7});

        ASSERT_TRUE(UnadviseSink(&source, IID_IPropertyNotifySink, &sink, c.keep, cookie));
        EXPECT_EQ(sink.refs, 1u);
        EXPECT_EQ(source.point.sinkCount(), 0);
        // After leaving, the sink must not hear 8; its record still holds just the 7.
        source.point.fireChanged(8);
        EXPECT_EQ(sink.changed.size(), 1u);
    }
}

TEST(AdviseSink, FailuresLeaveTheSinksCountAsItWas)
{
    Source source;
    Mute mute;
    RecordingSink sink;
    DWORD cookie = 0;
    // Three places to fail: the source has no connection points, it has none for the interface
    // asked for, and the sink does not support the interface.
    EXPECT_FALSE(AdviseSink(&mute, IID_IPropertyNotifySink, &sink, 0, &cookie));
    EXPECT_FALSE(AdviseSink(&source, IID_IDispatch, &sink, 0, &cookie));
    EXPECT_FALSE(AdviseSink(&source, IID_IPropertyNotifySink, &mute, 0, &cookie)) << "a sink of the wrong kind";
    EXPECT_EQ(sink.refs, 1u);

    ASSERT_TRUE(AdviseSink(&source, IID_IPropertyNotifySink, &sink, 0, &cookie));
    // A connection made without a counted reference is the delicate one: an attempt to leave that
    // fails, with an unknown cookie or at the wrong source, must neither add a reference nor take
    // one, whichever value of `keep` is passed.
    for (BOOL keep : {0, 1}) {
        EXPECT_FALSE(UnadviseSink(&source, IID_IPropertyNotifySink, &sink, keep, cookie + 1));
        EXPECT_FALSE(UnadviseSink(&mute, IID_IPropertyNotifySink, &sink, keep, cookie));
        EXPECT_EQ(sink.refs, 1u);
    }
    // The failed attempts left the connection in place, so the right cookie still ends it.
    EXPECT_EQ(source.point.sinkCount(), 1);
    EXPECT_TRUE(UnadviseSink(&source, IID_IPropertyNotifySink, &sink, 0, cookie));
    EXPECT_EQ(sink.refs, 1u);
}

} // namespace sarvik2
