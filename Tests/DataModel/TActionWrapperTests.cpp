#include "DataModel/TActionWrapper.h"

#include "Core/CEventProvider.h"
#include "Core/StringHelpers.h"
#include "DataModel/CCapture.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace Corvel::DataModel::Objects
{
namespace
{

class CCountingListener : public Core::ICommand
{
public:
    explicit CCountingListener(std::function<void()> probe = {}) : m_Probe(std::move(probe)) {}
    void Execute() override
    {
        ++m_Count;
        if (m_Probe)
            m_Probe();
    }
    int m_Count = 0;

private:
    std::function<void()> m_Probe;
};

// A host with an operation and an enabled state of its own that it announces.
class CActionHost
{
public:
    void Run()
    {
        ++m_Runs;
        if (m_pWrapper != nullptr)
        {
            m_RunningSeen = m_pWrapper->IsExecuting();
            if (m_Reenter)
            {
                m_Reenter = false;
                m_pWrapper->Execute();
            }
        }
    }
    bool IsOn() const { return m_On; }
    void SetOn(bool on)
    {
        ++m_SetCalls;
        if (on == m_On)
            return;
        m_On = on;
        m_OnChangedEvent.Notify();
    }
    Core::IEventProvider& GetOnChangedEvent() const { return m_OnChangedEvent; }

    IAction* m_pWrapper = nullptr;
    bool m_Reenter = false;
    bool m_RunningSeen = false;
    int m_Runs = 0;
    int m_SetCalls = 0;
    bool m_On = true;
    mutable Core::CEventProvider m_OnChangedEvent;
};

using CHostAction = TActionWrapper<CActionHost>;

TEST(TActionWrapper, WithoutAccessorsKeepsItsOwnEnabledStateAndAlwaysRuns)
{
    CActionHost host;
    CHostAction action(&host, &CActionHost::Run);
    host.m_pWrapper = &action;
    CCountingListener enabledListener;
    CCountingListener runningListener;
    action.GetEnableChangedEvent().Connect(enabledListener);
    action.GetExecutionEvent().Connect(runningListener);

    EXPECT_TRUE(action.IsEnabled());
    EXPECT_TRUE(Core::IsEmptyString(action.GetInfo().GetName()));
    action.SetEnabled(true);
    EXPECT_EQ(enabledListener.m_Count, 0);
    action.SetEnabled(false);
    action.SetEnabled(false);
    EXPECT_FALSE(action.IsEnabled());
    EXPECT_EQ(enabledListener.m_Count, 1);

    // Disabled or not, the operation runs; start and end are announced.
    action.Execute();
    EXPECT_EQ(host.m_Runs, 1);
    EXPECT_TRUE(host.m_RunningSeen);
    EXPECT_FALSE(action.IsExecuting());
    EXPECT_EQ(runningListener.m_Count, 2);

    action.SetEnabled(true);
    EXPECT_EQ(enabledListener.m_Count, 2);
    action.GetEnableChangedEvent().DisconnectAll(&enabledListener);
    action.GetExecutionEvent().DisconnectAll(&runningListener);
}

TEST(TActionWrapper, NestedExecutionAnnouncesOnlyTheOutermost)
{
    CActionHost host;
    CHostAction action(&host, &CActionHost::Run);
    host.m_pWrapper = &action;
    CCountingListener runningListener;
    action.GetExecutionEvent().Connect(runningListener);
    host.m_Reenter = true;

    // Through the command face, as a trigger would run it.
    static_cast<Core::ICommand&>(action).Execute();

    EXPECT_EQ(host.m_Runs, 2);
    EXPECT_EQ(runningListener.m_Count, 2);
    EXPECT_FALSE(action.IsExecuting());
    action.GetExecutionEvent().DisconnectAll(&runningListener);
}

TEST(TActionWrapper, GetterMakesTheHostTheSourceOfTruth)
{
    CActionHost host;
    CHostAction action(&host, &CActionHost::Run, &CActionHost::IsOn);
    CCountingListener enabledListener;
    action.GetEnableChangedEvent().Connect(enabledListener);

    host.m_On = false;
    EXPECT_FALSE(action.IsEnabled());
    // The flag was refreshed: the host's current state is no change.
    action.SetEnabled(false);
    EXPECT_EQ(enabledListener.m_Count, 0);
    host.m_On = true;
    EXPECT_TRUE(action.IsEnabled());
    action.GetEnableChangedEvent().DisconnectAll(&enabledListener);
}

TEST(TActionWrapper, SetterAfterHostChangedBehindItsBackStillReachesTheHost)
{
    CActionHost host;
    CHostAction action(&host, &CActionHost::Run, &CActionHost::IsOn, nullptr, &CActionHost::SetOn);
    CCountingListener enabledListener;
    action.GetEnableChangedEvent().Connect(enabledListener);
    EXPECT_TRUE(action.IsEnabled());

    host.SetOn(false);
    action.SetEnabled(true);

    EXPECT_TRUE(host.IsOn());
    EXPECT_TRUE(action.IsEnabled());
    EXPECT_EQ(enabledListener.m_Count, 1);
    action.GetEnableChangedEvent().DisconnectAll(&enabledListener);
}

TEST(TActionWrapper, SetterWithoutHostEventNotifiesItself)
{
    CActionHost host;
    CHostAction action(&host, &CActionHost::Run, nullptr, nullptr, &CActionHost::SetOn);
    CCountingListener enabledListener;
    action.GetEnableChangedEvent().Connect(enabledListener);

    action.SetEnabled(false);
    action.SetEnabled(false);

    EXPECT_FALSE(host.IsOn());
    EXPECT_EQ(host.m_SetCalls, 1);
    EXPECT_FALSE(action.IsEnabled());
    EXPECT_EQ(enabledListener.m_Count, 1);
    action.GetEnableChangedEvent().DisconnectAll(&enabledListener);
}

TEST(TActionWrapper, HostEventIsRelayedOnceAndReleasedWithTheWrapper)
{
    CActionHost host;
    CCountingListener enabledListener;
    {
        CHostAction action(&host, &CActionHost::Run, &CActionHost::IsOn, &CActionHost::GetOnChangedEvent,
                           &CActionHost::SetOn);
        EXPECT_EQ(host.m_OnChangedEvent.GetListenerCount(), 1u);
        action.GetEnableChangedEvent().Connect(enabledListener);

        action.SetEnabled(false);
        EXPECT_FALSE(host.IsOn());
        EXPECT_EQ(enabledListener.m_Count, 1);

        // A change made on the host reaches the wrapper's listeners.
        host.SetOn(true);
        EXPECT_TRUE(action.IsEnabled());
        EXPECT_EQ(enabledListener.m_Count, 2);
        action.GetEnableChangedEvent().DisconnectAll(&enabledListener);
    }
    EXPECT_EQ(host.m_OnChangedEvent.GetListenerCount(), 0u);
    host.SetOn(false);
    EXPECT_EQ(enabledListener.m_Count, 2);
}

TEST(TActionWrapper, CaptureGestureActionRunsDuringBeginCapture)
{
    Core::CCapture capture;
    TActionWrapper<Core::ICapture> begin(&capture, &Core::ICapture::BeginCapture);
    TActionWrapper<Core::ICapture> end(&capture, &Core::ICapture::EndCapture);
    bool runningDuringBegin = false;
    CCountingListener begunListener([&] { runningDuringBegin = begin.IsExecuting(); });
    capture.GetCaptureBegunEvent().Connect(begunListener);
    CCountingListener runningListener;
    begin.GetExecutionEvent().Connect(runningListener);

    begin.Execute();
    EXPECT_TRUE(capture.IsCaptured());
    EXPECT_TRUE(runningDuringBegin);
    EXPECT_FALSE(begin.IsExecuting());
    EXPECT_EQ(runningListener.m_Count, 2);

    end.SetEnabled(false);
    end.Execute();
    EXPECT_FALSE(capture.IsCaptured());
    capture.GetCaptureBegunEvent().DisconnectAll(&begunListener);
    begin.GetExecutionEvent().DisconnectAll(&runningListener);
}

} // namespace
} // namespace Corvel::DataModel::Objects
