/*
 * Tests an action whose Execute queues a host method on a thread invoker instead of calling it, so
 * a test decides with Drain when the method runs. CAsyncActionHost writes the run and the begin
 * and end of a capture into one log, which makes their order visible. A capture object, a query
 * for the enabled state and an event announcing its changes are optional. Listeners are
 * disconnected by hand before the tests that connect them return.
 */
#include "DataModel/TConstAsyncActionWrapper.h"

#include "Core/TCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
using DataModel::Objects::TConstAsyncActionWrapper;

namespace
{

// Records what ran and the capture brackets around it.
class CAsyncActionHost : public Core::ICapture
{
public:
    // The capture count at this moment tells whether the action opened its bracket before the run.
    void Run() { log.push_back(captures > 0 ? "run inside capture" : "run outside capture"); }
    bool CanRun() const { return allowed; }
    Core::IEventProvider& AllowedEvent() { return allowedEvent; }
    void BeginCapture() override
    {
        ++captures;
        log.push_back("begin");
    }
    void EndCapture() override
    {
        --captures;
        log.push_back("end");
    }
    bool IsCaptured() const override { return captures > 0; }
    Core::IEventProvider& GetCaptureBegunEvent() const override { return capturedEvent; }
    Core::IEventProvider& GetCaptureEndedEvent() const override { return capturedEvent; }

    std::vector<std::string> log;
    int captures = 0;
    bool allowed = true;
    Core::CEventProvider allowedEvent;
    // Mutable because the const getters above hand out a non-const reference to it.
    mutable Core::CEventProvider capturedEvent;
};

struct CCallCounter
{
    void Count() { ++count; }
    int count = 0;
};

} // namespace

TEST(TConstAsyncActionWrapperTest, ExecutingQueuesTheRunWhichCountsAsOneCaptureOnTheInvokersThread)
{
    Corvel::Test::CManualThreadInvoker invoker;
    CAsyncActionHost host;
    // The host is passed twice, as the object to run on and as the capture object around the run.
    TConstAsyncActionWrapper<CAsyncActionHost> action("Load...", &invoker, &host, &CAsyncActionHost::Run,
                                                      &host);
    CCallCounter running;
    Core::TCommand<CCallCounter> count(&running, &CCallCounter::Count);
    action.GetExecutionEvent().Connect(count);
    EXPECT_STREQ(action.GetInfo().GetName(), "Load...");

    action.Execute();
    EXPECT_TRUE(action.IsExecuting());
    // The capture begins in Execute itself, so the gesture already spans the wait in the queue.
    // The run and the end follow in Drain.
    EXPECT_EQ(host.log, std::vector<std::string>{"begin"}) << "nothing runs inside the caller";
    EXPECT_EQ(invoker.Drain(), 1u);
    EXPECT_FALSE(action.IsExecuting());
    EXPECT_EQ(host.log, (std::vector<std::string>{"begin", "run inside capture", "end"}));
    EXPECT_EQ(running.count, 2) << "started and finished";
    // count is declared after action and destroyed before it, so it must leave the event while
    // both exist.
    action.GetExecutionEvent().DisconnectAll(&count);
}

TEST(TConstAsyncActionWrapperTest, WithoutCaptureObjectTheRunIsPlain)
{
    Corvel::Test::CManualThreadInvoker invoker;
    CAsyncActionHost host;
    TConstAsyncActionWrapper<CAsyncActionHost> action("Next Preset", &invoker, &host, &CAsyncActionHost::Run);
    action.Execute();
    // A second request while the first is still queued is not merged with it, so Drain returns 2
    // and the method runs twice.
    action.Execute();
    EXPECT_EQ(invoker.Drain(), 2u);
    EXPECT_EQ(host.log, (std::vector<std::string>{"run outside capture", "run outside capture"}));
}

TEST(TConstAsyncActionWrapperTest, ARunStillQueuedWhenTheActionGoesDoesNothing)
{
    Corvel::Test::CManualThreadInvoker invoker;
    CAsyncActionHost host;
    auto action = std::make_unique<TConstAsyncActionWrapper<CAsyncActionHost>>("About", &invoker, &host,
                                                                               &CAsyncActionHost::Run);
    action->Execute();
    action.reset();
    // The queued entry is still drained and counted, but it has to notice that its action is gone
    // and leave the host alone.
    EXPECT_EQ(invoker.Drain(), 1u);
    EXPECT_TRUE(host.log.empty());
}

TEST(TConstAsyncActionWrapperTest, TheEnabledStateFollowsTheHostOrItsOwnSetting)
{
    Corvel::Test::CManualThreadInvoker invoker;
    CAsyncActionHost host;
    // This action asks CanRun for its state and relays AllowedEvent. The one below gets neither
    // and keeps a state of its own, which SetEnabled changes.
    TConstAsyncActionWrapper<CAsyncActionHost> followed("Revert", &invoker, &host, &CAsyncActionHost::Run,
                                                        nullptr, &CAsyncActionHost::CanRun,
                                                        &CAsyncActionHost::AllowedEvent);
    TConstAsyncActionWrapper<CAsyncActionHost> own("Presets", &invoker, &host, &CAsyncActionHost::Run);
    CCallCounter changes;
    Core::TCommand<CCallCounter> count(&changes, &CCallCounter::Count);
    followed.GetEnableChangedEvent().Connect(count);
    own.GetEnableChangedEvent().Connect(count);

    host.allowed = false;
    // Changing allowed tells nobody by itself; listeners of the action hear of it when the host
    // raises this event.
    host.allowedEvent.Notify();
    EXPECT_FALSE(followed.IsEnabled());
    own.SetEnabled(false);
    // The state is false already, so this call must not notify; the total would be 3 otherwise.
    own.SetEnabled(false);
    EXPECT_FALSE(own.IsEnabled());
    EXPECT_EQ(changes.count, 2) << "one from the host, one real change of its own";
    followed.GetEnableChangedEvent().DisconnectAll(&count);
    own.GetEnableChangedEvent().DisconnectAll(&count);
}
