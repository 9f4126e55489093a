/*
 * Checks a proxy that lets one thread watch and edit a capture object living on a message-loop
 * thread. The proxy serves reads from its own cache; a change in the source posts a command to the
 * user's invoker, and the cache and the proxy's events move on only when that command runs. Writes
 * and gestures made through the proxy go the other way and are visible on both sides when the call
 * returns. The tests therefore alternate between OnSource, which changes the source on its own
 * thread, and m_User.Drain(), which lets the proxy catch up, and check the state before and after
 * the drain.
 */
#include "DataModel/TCaptureObjectMTProxy.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DataModel/CMTCaptureParam.h"
#include "DataModel/CMTCaptureString.h"
#include "System/CMessageLoopThread.h"
#include "Tests/DataModel/FakeMetadata.h"
#include "Tests/Support/CCountingCommand.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/Support/TakeText.h"

namespace Corvel::DataModel::Objects {

// Every kind compiles in full, whether or not a test below uses it.
template class TCaptureObjectMTProxy<IConstParamInfo>;
template class TCaptureObjectMTProxy<IConstStringInfo>;
template class TCaptureObjectMTProxy<IConstCurveInfo>;
template class TCaptureObjectMTProxy<IConstSurfaceInfo>;
template class TCaptureObjectMTProxy<IConstCustomPropertyInfo>;

namespace {

using Corvel::Test::CCountingCommand;
using Corvel::Test::CLambdaCommand;
using Corvel::Test::TakeText;

// The source model runs on a real message loop; the user's thread is the test
// thread, whose posted commands run when the test drains them.
class MTProxyTest : public ::testing::Test
{
protected:
    // Tests on m_Source start from value 1 and maximum 10; the clamping test depends on that
    // maximum.
    MTProxyTest()
    {
        m_Source.GetInfo().SetMaxValue(10.0);
        OnSource([&] { m_Source.SetValue(1.0); });
    }

    ~MTProxyTest() override
    {
        // Leftover commands run while the loop is still up. The loop is then stopped before the
        // members go, because m_Source is declared last and so is destroyed first.
        m_User.Drain();
        m_Loop.Stop();
    }

    // Callers check posted counts and source state straight after this returns, and their bodies
    // capture locals by reference, so the tests rely on the body having finished by then.
    void OnSource(std::function<void()> body) { m_Loop.Invoke(new CLambdaCommand(std::move(body)), 1); }

    System::CMessageLoopThread m_Loop;
    Corvel::Test::CManualThreadInvoker m_User;
    CMTCaptureParam m_Source;
};

TEST_F(MTProxyTest, TwoSourceChangesBeforeTheUpdatesRunGiveOneEventAndTheLatestValue)
{
    CParamMTProxy proxy(m_Source, &m_User, m_Loop);
    EXPECT_DOUBLE_EQ(proxy.GetValue(), 1.0);
    CCountingCommand changed;
    proxy.GetValueChangedEvent().Connect(changed);

    OnSource([&] { m_Source.SetValue(3.0); });
    OnSource([&] { m_Source.SetValue(4.0); });
    EXPECT_EQ(changed.m_Count, 0);
    // Each change posted its own command, so two run, but together they raise one event. The value
    // 3 in between is never shown.
    EXPECT_EQ(m_User.Drain(), 2u);
    EXPECT_EQ(changed.m_Count, 1);
    EXPECT_DOUBLE_EQ(proxy.GetValue(), 4.0);
    EXPECT_EQ(TakeText(proxy.GetValueAsText()), TakeText(m_Source.GetValueAsText()));
}

TEST_F(MTProxyTest, UpdatesQueuedForADestroyedProxyDoNothing)
{
    CCountingCommand changed;
    {
        // The inner scope ends the proxy while its value command and its capture command are still
        // queued. The counter is declared outside so that a late notification would be counted.
        CConstParamMTProxy proxy(m_Source, &m_User, m_Loop);
        proxy.GetValueChangedEvent().Connect(changed);
        OnSource([&] { m_Source.SetValue(5.0); });
        OnSource([&] { m_Source.BeginCapture(); });
        EXPECT_EQ(m_User.GetPendingCount(), 2u);
    }
    // Both commands are still run by the invoker, so they have to notice by themselves that their
    // proxy is gone.
    EXPECT_EQ(m_User.Drain(), 2u);
    EXPECT_EQ(changed.m_Count, 0);
    // Disconnected: further source changes post nothing.
    OnSource([&] { m_Source.SetValue(6.0); });
    EXPECT_EQ(m_User.GetPendingCount(), 0u);
}

TEST_F(MTProxyTest, AWriteShowsTheValueTheSourceKept)
{
    CParamMTProxy proxy(m_Source, &m_User, m_Loop);
    CCountingCommand changed;
    proxy.GetValueChangedEvent().Connect(changed);

    proxy.SetValue(20.0);  // clamped by the source to its maximum
    // No drain comes between the write and these checks: 20 becomes 10 in the source, and the
    // proxy takes over the 10 and raises its event within the call.
    EXPECT_DOUBLE_EQ(m_Source.GetValue(), 10.0);
    EXPECT_DOUBLE_EQ(proxy.GetValue(), 10.0);
    EXPECT_EQ(changed.m_Count, 1);
}

TEST_F(MTProxyTest, WritingTheCachedValueOrANaNPushesTheCacheWithoutAnEvent)
{
    CParamMTProxy proxy(m_Source, &m_User, m_Loop);
    CCountingCommand changed;
    proxy.GetValueChangedEvent().Connect(changed);

    // A NaN is unequal to everything, itself included, so a plain comparison with the cache would
    // take it for a change. Both writes must leave 1 on each side.
    const double writes[] = {1.0, std::nan("")};
    for (double value : writes)
    {
        // The proxy's own write is not echoed at once.
        proxy.SetValue(value);
        EXPECT_DOUBLE_EQ(proxy.GetValue(), 1.0);
        EXPECT_DOUBLE_EQ(m_Source.GetValue(), 1.0);
        EXPECT_EQ(changed.m_Count, 0);
        EXPECT_EQ(m_User.GetPendingCount(), 0u);
    }
}

TEST_F(MTProxyTest, CaptureStateFollowsTheSourceAndGesturesReachIt)
{
    // The gesture starts before the proxy exists, so the proxy has to pick up the state when it is
    // constructed, without any event.
    OnSource([&] { m_Source.BeginCapture(); });
    CParamMTProxy proxy(m_Source, &m_User, m_Loop);
    EXPECT_TRUE(proxy.IsCaptured());
    CCountingCommand begun, ended;
    proxy.GetCaptureBegunEvent().Connect(begun);
    proxy.GetCaptureEndedEvent().Connect(ended);

    OnSource([&] { m_Source.EndCapture(); });
    // The end of the gesture is only queued here, so the proxy still reports the old state until
    // the drain.
    EXPECT_TRUE(proxy.IsCaptured());
    m_User.Drain();
    EXPECT_FALSE(proxy.IsCaptured());
    EXPECT_EQ(ended.m_Count, 1);

    // A gesture made through the proxy reaches the source and raises the proxy's event at once.
    // The drain that follows must not announce it a second time.
    proxy.BeginCapture();
    EXPECT_TRUE(m_Source.IsCaptured());
    EXPECT_EQ(begun.m_Count, 1);
    m_User.Drain();
    EXPECT_EQ(begun.m_Count, 1);
    proxy.EndCapture();
    EXPECT_FALSE(m_Source.IsCaptured());
    EXPECT_EQ(ended.m_Count, 2);
}

TEST_F(MTProxyTest, WithoutAUserInvokerReadsApplyPendingChanges)
{
    // With no invoker nothing is posted. The first read fetches the pending 7 and raises the event
    // from inside GetValue; the second read finds nothing pending and stays quiet.
    CConstParamMTProxy proxy(m_Source, nullptr, m_Loop);
    CCountingCommand changed;
    proxy.GetValueChangedEvent().Connect(changed);
    OnSource([&] { m_Source.SetValue(7.0); });
    EXPECT_EQ(m_User.GetPendingCount(), 0u);
    EXPECT_DOUBLE_EQ(proxy.GetValue(), 7.0);
    EXPECT_EQ(changed.m_Count, 1);
    EXPECT_DOUBLE_EQ(proxy.GetValue(), 7.0);
    EXPECT_EQ(changed.m_Count, 1);
}

TEST_F(MTProxyTest, DisabledUpdatesKeepTheCacheUntilEnabledAgain)
{
    CConstParamMTProxy proxy(m_Source, &m_User, m_Loop);
    CCountingCommand changed;
    proxy.GetValueChangedEvent().Connect(changed);
    proxy.EnableUpdates(false);
    OnSource([&] { m_Source.SetValue(8.0); });
    // The queued command is used up here without touching the cache, yet the change must not be
    // lost.
    m_User.Drain();
    EXPECT_DOUBLE_EQ(proxy.GetValue(), 1.0);
    EXPECT_EQ(changed.m_Count, 0);

    proxy.EnableUpdates(true);
    // The queue is already empty, so an explicit Update is what brings in the 8 held back while
    // updates were off.
    proxy.Update();
    EXPECT_EQ(changed.m_Count, 1);
    EXPECT_DOUBLE_EQ(proxy.GetValue(), 8.0);
}

TEST_F(MTProxyTest, AReplacedMetadataSetIsNeverReadThroughTheProxy)
{
    OnSource([&] {
        // This object is a local that dies with the lambda, and its name is still read later, so
        // what is set has to be copied.
        Corvel::Test::CFakeMetadata first("first");
        m_Source.GetInfo().SetMetadata(&first);
    });
    CConstParamMTProxy proxy(m_Source, &m_User, m_Loop);
    CCountingCommand infoChanged;
    proxy.GetInfo().GetEventProvider().Connect(infoChanged);

    OnSource([&] {
        Corvel::Test::CFakeMetadata second("second");
        m_Source.GetInfo().SetMetadata(&second);  // frees the source's first set
    });
    // The source has already replaced its set, but the change is not drained yet. Reading "first"
    // here works only if the proxy holds a set of its own.
    auto* metadata = dynamic_cast<const Corvel::Test::CFakeMetadata*>(proxy.GetInfo().GetMetadata());
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(metadata->GetDisplayName(), "first");

    m_User.Drain();
    EXPECT_EQ(infoChanged.m_Count, 1);
    // The pointer is fetched again because the drain brings in the new set, and the earlier
    // pointer belongs to the old one.
    metadata = dynamic_cast<const Corvel::Test::CFakeMetadata*>(proxy.GetInfo().GetMetadata());
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(metadata->GetDisplayName(), "second");
}

TEST_F(MTProxyTest, DescriptorChangesReachTheCopyOnTheUserThread)
{
    CConstParamMTProxy proxy(m_Source, &m_User, m_Loop);
    EXPECT_DOUBLE_EQ(proxy.GetInfo().GetMaxValue(), 10.0);
    OnSource([&] { m_Source.GetInfo().SetMaxValue(50.0); });
    EXPECT_DOUBLE_EQ(proxy.GetInfo().GetMaxValue(), 10.0);
    m_User.Drain();
    EXPECT_DOUBLE_EQ(proxy.GetInfo().GetMaxValue(), 50.0);
}

TEST_F(MTProxyTest, StringProxyWritesTextsAndFollowsTheSource)
{
    // Declared before the proxy so that it outlives it; locals are destroyed in reverse order.
    CMTCaptureString source;
    CStringMTProxy proxy(source, &m_User, m_Loop);
    CCountingCommand changed;
    proxy.GetValueChangedEvent().Connect(changed);

    proxy.SetValue("abc");
    EXPECT_STREQ(source.GetValue(), "abc");
    EXPECT_STREQ(proxy.GetValue(), "abc");
    EXPECT_EQ(changed.m_Count, 1);

    EXPECT_TRUE(proxy.SetValueFromText("xyz"));
    EXPECT_STREQ(source.GetValue(), "xyz");
    // After a write from text the proxy is read only once drained, so this test settles nothing
    // about the cache before that.
    m_User.Drain();
    EXPECT_STREQ(proxy.GetValue(), "xyz");
    EXPECT_EQ(TakeText(proxy.GetValueAsText()), "xyz");

    OnSource([&] { source.SetValue("from source"); });
    m_User.Drain();
    EXPECT_STREQ(proxy.GetValue(), "from source");
}

} // namespace
} // namespace Corvel::DataModel::Objects
