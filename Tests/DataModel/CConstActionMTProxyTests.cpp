/*
 * Checks a proxy that lets a user thread run and observe an action living on another thread. The
 * fixture runs the source on a message loop thread, while the test thread plays the user thread
 * and receives queued posts when it drains the manual invoker. Calls through OnSource take effect
 * at once, whereas their echo in the proxy waits for Drain, and the tests compare the state before
 * and after that step.
 */
#include "DataModel/CConstActionMTProxy.h"

#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "DataModel/CAction.h"
#include "System/CMessageLoopThread.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"

namespace Corvel::DataModel::Objects {
namespace {

using Corvel::Test::CLambdaCommand;

class ActionProxyTest : public ::testing::Test
{
protected:
    ActionProxyTest()
        : m_Source(new CLambdaCommand([this] {
              m_RanOn = std::this_thread::get_id();
              ++m_Runs;
          }))
    {
    }
    // The loop thread has to stop before the members go: m_Source is declared last and therefore
    // destroyed first.
    ~ActionProxyTest() override
    {
        m_User.Drain();
        m_Loop.Stop();
    }
    // The tests read results straight after this call, so they depend on Invoke returning after
    // the body has run.
    void OnSource(std::function<void()> body) { m_Loop.Invoke(new CLambdaCommand(std::move(body)), 1); }

    System::CMessageLoopThread m_Loop;
    Corvel::Test::CManualThreadInvoker m_User;
    // Written by the command on the thread that runs it, and read by the test once that run is
    // over.
    std::thread::id m_RanOn;
    int m_Runs = 0;
    CAction m_Source;
};

TEST_F(ActionProxyTest, ExecuteRunsTheSourceOnItsThreadAndCountsItsOwnRun)
{
    CConstActionMTProxy proxy(m_Source, &m_User, m_Loop);
    int executionEvents = 0;
    bool executingDuringRun = false;
    CLambdaCommand listener([&] { ++executionEvents; });
    proxy.GetExecutionEvent().Connect(listener);

    // Replaces the fixture's command, so this run records its thread and the proxy's state but
    // leaves m_Runs alone.
    m_Source.SetCommand(new CLambdaCommand([&] {
                            m_RanOn = std::this_thread::get_id();
                            executingDuringRun = proxy.IsExecuting();
                        }),
                        1);
    proxy.Execute();
    EXPECT_NE(m_RanOn, std::this_thread::get_id());
    EXPECT_TRUE(executingDuringRun);
    // One event for the start and one for the end. Both were heard during Execute, which is why
    // nothing is left pending for the user thread.
    EXPECT_EQ(executionEvents, 2);
    EXPECT_FALSE(proxy.IsExecuting());
    EXPECT_EQ(m_User.GetPendingCount(), 0u);
}

TEST_F(ActionProxyTest, ARunOfTheSourceItselfReachesTheUserThread)
{
    CConstActionMTProxy proxy(m_Source, &m_User, m_Loop);
    int executionEvents = 0;
    CLambdaCommand listener([&] { ++executionEvents; });
    proxy.GetExecutionEvent().Connect(listener);

    OnSource([&] { m_Source.Execute(); });
    EXPECT_EQ(m_Runs, 1);
    // The run is already over, but its start and end are two posts still waiting in the user
    // thread's queue.
    EXPECT_EQ(executionEvents, 0);
    EXPECT_EQ(m_User.Drain(), 2u);
    EXPECT_EQ(executionEvents, 2);
    EXPECT_FALSE(proxy.IsExecuting());
}

TEST_F(ActionProxyTest, AProxyBuiltDuringASourceRunStartsExecuting)
{
    // The source's thread is this one, so the proxy can connect mid-run.
    Corvel::Test::CManualThreadInvoker sourceThread;
    std::unique_ptr<CConstActionMTProxy> proxy;
    m_Source.SetCommand(new CLambdaCommand([&] {
                            proxy = std::make_unique<CConstActionMTProxy>(m_Source, &m_User, sourceThread);
                        }),
                        1);
    m_Source.Execute();
    ASSERT_TRUE(proxy);
    // The proxy was created in the middle of the run and took over the executing state. The end of
    // the run is still queued, so it shows after the drain.
    EXPECT_TRUE(proxy->IsExecuting());
    int executionEvents = 0;
    CLambdaCommand listener([&] { ++executionEvents; });
    proxy->GetExecutionEvent().Connect(listener);
    m_User.Drain();
    EXPECT_FALSE(proxy->IsExecuting());
    // One event instead of two, because the run had started before the proxy existed.
    EXPECT_EQ(executionEvents, 1);
}

TEST_F(ActionProxyTest, TheProxyStartsWithTheSourceEnabledStateAndFollowsIt)
{
    OnSource([&] { m_Source.SetEnabled(false); });
    CConstActionMTProxy proxy(m_Source, &m_User, m_Loop);
    EXPECT_FALSE(proxy.IsEnabled());
    proxy.Execute();
    // Executing a disabled proxy does not run the source's command.
    EXPECT_EQ(m_Runs, 0);

    int enableEvents = 0;
    CLambdaCommand listener([&] { ++enableEvents; });
    proxy.GetEnableChangedEvent().Connect(listener);
    OnSource([&] { m_Source.SetEnabled(true); });
    OnSource([&] { m_Source.SetEnabled(false); });
    OnSource([&] { m_Source.SetEnabled(true); });
    m_User.Drain();
    EXPECT_TRUE(proxy.IsEnabled());
    // The source went on, off and on again before the drain; the listener hears just the net
    // change from disabled to enabled.
    EXPECT_EQ(enableEvents, 1);
    proxy.Execute();
    EXPECT_EQ(m_Runs, 1);
}

TEST_F(ActionProxyTest, DescriptorChangesWaitForEnabledUpdates)
{
    CConstActionMTProxy proxy(m_Source, &m_User, m_Loop);
    int infoEvents = 0;
    CLambdaCommand listener([&] { ++infoEvents; });
    proxy.GetInfo().GetEventProvider().Connect(listener);
    proxy.EnableUpdates(false);
    OnSource([&] { m_Source.GetInfo().SetName("Reset"); });
    m_User.Drain();
    // The post has been drained, yet with updates disabled the proxy keeps its old name until
    // Update is called.
    EXPECT_STREQ(proxy.GetInfo().GetName(), "");
    proxy.EnableUpdates(true);
    proxy.Update();
    EXPECT_STREQ(proxy.GetInfo().GetName(), "Reset");
    EXPECT_EQ(infoEvents, 1);
}

TEST_F(ActionProxyTest, PostsQueuedForADestroyedProxyDoNothing)
{
    int events = 0;
    CLambdaCommand listener([&] { ++events; });
    {
        CConstActionMTProxy proxy(m_Source, &m_User, m_Loop);
        proxy.GetExecutionEvent().Connect(listener);
        proxy.GetEnableChangedEvent().Connect(listener);
        OnSource([&] { m_Source.Execute(); });
        OnSource([&] { m_Source.SetEnabled(false); });
        // Two posts for the start and end of the run and one for the enabled state.
        EXPECT_EQ(m_User.GetPendingCount(), 3u);
    }
    // The posts outlive the proxy and are still executed, so they must not touch it; the listener
    // hears nothing.
    EXPECT_EQ(m_User.Drain(), 3u);
    EXPECT_EQ(events, 0);
}

} // namespace
} // namespace Corvel::DataModel::Objects
