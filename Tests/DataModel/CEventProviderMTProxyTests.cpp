#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "DataModel/CEventProviderMTProxy.h"
#include "System/CMTEventProvider.h"
#include "System/CMessageLoopThread.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/System/CFunctionCommand.h"

namespace {

using Corvel::DataModel::CEventProviderMTProxy;
using Corvel::System::CMessageLoopThread;
using Corvel::System::CMTEventProvider;
using Corvel::Test::CFunctionCommand;
using Corvel::Test::CManualThreadInvoker;

TEST(EventProviderMTProxy, WithoutTargetOrOnTheTargetThreadListenersRunAtOnce)
{
    CManualThreadInvoker here;
    CMTEventProvider source;
    CEventProviderMTProxy direct(&source, nullptr, &here);
    CEventProviderMTProxy onTarget(&source, &here, &here);
    CFunctionCommand directListener;
    CFunctionCommand targetListener;
    direct.Connect(directListener);
    onTarget.Connect(targetListener);

    source.Notify();
    EXPECT_EQ(directListener.GetRuns(), 1);
    EXPECT_EQ(targetListener.GetRuns(), 1);
    EXPECT_EQ(here.GetPendingCount(), 0u);
}

TEST(EventProviderMTProxy, DestructionDisconnectsFromTheSource)
{
    CManualThreadInvoker here;
    CMTEventProvider source;
    CFunctionCommand listener;
    {
        CEventProviderMTProxy proxy(&source, nullptr, &here);
        proxy.Connect(listener);
        EXPECT_EQ(source.GetListenerCount(), 1u);
    }
    EXPECT_EQ(source.GetListenerCount(), 0u);
    source.Notify();
    EXPECT_EQ(listener.GetRuns(), 0);
}

// The source notifies on its own loop thread; listeners run on the target
// thread, one posted notification per source notification.
TEST(EventProviderMTProxy, NotificationsFromTheSourceThreadArePostedToTheTarget)
{
    CMessageLoopThread sourceLoop;
    CManualThreadInvoker target;
    CMTEventProvider source;
    CEventProviderMTProxy proxy(&source, &target, &sourceLoop);
    ASSERT_EQ(source.GetListenerCount(), 1u) << "connected through the source thread";

    const std::thread::id targetThread = std::this_thread::get_id();
    std::atomic<int> wrongThread{0};
    CFunctionCommand listener([&] {
        if (std::this_thread::get_id() != targetThread)
            wrongThread.fetch_add(1);
    });
    proxy.Connect(listener);

    CFunctionCommand notifyThrice([&] {
        source.Notify();
        source.Notify();
        source.Notify();
    });
    ASSERT_TRUE(sourceLoop.Invoke(&notifyThrice, 0));
    EXPECT_EQ(listener.GetRuns(), 0) << "posting never runs the listener on the source thread";
    EXPECT_EQ(target.Drain(), 3u);
    EXPECT_EQ(listener.GetRuns(), 3);
    EXPECT_EQ(wrongThread.load(), 0);
}

TEST(EventProviderMTProxy, NotificationsQueuedWhenTheProxyDiesAreDropped)
{
    CMessageLoopThread sourceLoop;
    CManualThreadInvoker target;
    CMTEventProvider source;
    CFunctionCommand listener;
    auto proxy = std::make_unique<CEventProviderMTProxy>(&source, &target, &sourceLoop);
    proxy->Connect(listener);

    CFunctionCommand notify([&] { source.Notify(); });
    ASSERT_TRUE(sourceLoop.Invoke(&notify, 0));
    ASSERT_EQ(target.GetPendingCount(), 1u);
    proxy.reset();
    EXPECT_EQ(source.GetListenerCount(), 0u);
    // Under ASan a queued command still pointing at the proxy would fail here.
    EXPECT_EQ(target.Drain(), 1u);
    EXPECT_EQ(listener.GetRuns(), 0);
}

} // namespace
