/*
 * Checks how a parameter listener carries begin, change and end events from the thread that raises
 * them to its handlers. With an invoker, the event is noted on the calling thread, a relay thread
 * posts a drain, and draining runs the handlers for what was raised, so repeats merge into one
 * call. Without an invoker the handlers run at once. The recording listener writes its handler
 * calls into a log string, which the tests compare after draining; they unlink a listener before
 * it is destroyed.
 */
#include "Audio/PluginHost/Actions/CParameterListener.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "DataModel/CCaptureParam.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/Support/CountingAllocator.h"

namespace Corvel::Audio::PluginHost {
namespace {

using DataModel::Objects::CCaptureParam;

// Writes one letter per handler run: b begun, c changed, e ended.
class CRecordingListener : public CParameterListener
{
public:
    // The log is held by reference and written when handlers run, so it must outlive the
    // listener's last handler call.
    CRecordingListener(const CCaptureParam& parameter, System::IThreadInvoker* invoker, std::string& log)
        : CParameterListener(&parameter, invoker)
        , m_Log(log)
    {
    }

protected:
    void HandleCaptureBegun() override { m_Log += 'b'; }
    void HandleValueChanged() override { m_Log += 'c'; }
    void HandleCaptureEnded() override { m_Log += 'e'; }

private:
    std::string& m_Log;
};

class CParameterListenerTests : public testing::Test
{
protected:
    CParameterListenerTests()
    {
        // The wide range leaves room for Play, which adds 1.0 per change and makes up to 2000
        // changes in one test.
        m_Parameter.GetInfo().SetMaxValue(1.0e9);
    }

    // Plays one event per letter on the parameter (gestures do not nest).
    void Play(const std::string& events)
    {
        for (char event : events)
        {
            if (event == 'b')
                m_Parameter.BeginCapture();
            else if (event == 'c')
                m_Parameter.SetValue(m_Parameter.GetValue() + 1.0);
            else if (event == 'e')
                m_Parameter.EndCapture();
        }
    }

    // Calls one forwarder per letter, in any order a parameter could not give.
    static void Forward(CParameterListener& listener, const std::string& events)
    {
        for (char event : events)
        {
            if (event == 'b')
                listener.OnCaptureBegun();
            else if (event == 'c')
                listener.OnValueChanged();
            else if (event == 'e')
                listener.OnCaptureEnded();
        }
    }

    // The relay posts from its own thread: waits until the invoker holds the drains.
    bool WaitForPosts(std::size_t count)
    {
        // The limit turns a post that does not come into a failed assertion rather than a hang.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_Invoker.GetPendingCount() < count)
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    CCaptureParam m_Parameter;
    Corvel::Test::CManualThreadInvoker m_Invoker;
    std::string m_Log;
};

struct CEventOrderCase
{
    const char* events;
    const char* handled;
};

TEST_F(CParameterListenerTests, RaisedHandlersRunOnceEachInTheOrderBegunChangedEnded)
{
    // Handlers run in a fixed order whatever the order of arrival: "ecb" is handled as "bce", and
    // the four changes of "cccc" as one "c".
    const CEventOrderCase cases[] = {
        {"b", "b"}, {"c", "c"}, {"e", "e"}, {"bce", "bce"}, {"ecb", "bce"}, {"cccc", "c"}, {"bcccce", "bce"}, {"ce", "ce"}, {"eb", "be"},
    };
    for (const CEventOrderCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.events);
        m_Log.clear();
        auto* listener = new CRecordingListener(m_Parameter, &m_Invoker, m_Log);
        Forward(*listener, testCase.events);
        EXPECT_TRUE(m_Log.empty()) << "handlers must wait for the invoker's thread";
        ASSERT_TRUE(WaitForPosts(1));
        m_Invoker.Drain();
        EXPECT_EQ(testCase.handled, m_Log);
        listener->Unlink();
        delete listener;
    }
}

TEST_F(CParameterListenerTests, EventsAfterADrainBringANewDrain)
{
    CRecordingListener listener(m_Parameter, &m_Invoker, m_Log);
    Play("bc");
    ASSERT_TRUE(WaitForPosts(1));
    m_Invoker.Drain();
    // The invoker has just been drained, so the next wait needs a new post to succeed.
    Play("e");
    ASSERT_TRUE(WaitForPosts(1));
    m_Invoker.Drain();
    EXPECT_EQ("bce", m_Log);
    listener.Unlink();
}

TEST_F(CParameterListenerTests, NotifyingThreadAllocatesNothingAndWakesTheInvokerOnce)
{
    CRecordingListener listener(m_Parameter, &m_Invoker, m_Log);
    std::size_t allocations = 0;
    std::thread audio([&] {
        Corvel::Test::CAllocationCounter counter;
        // These are 800 events, yet with no drain in between they end as one call of each handler,
        // "bce".
        for (int gesture = 0; gesture < 200; ++gesture)
            Play("bcce");
        allocations = counter.GetCount();
    });
    audio.join();
    EXPECT_EQ(0u, allocations);
    ASSERT_TRUE(WaitForPosts(1));
    // Give a second, wrongful post the time to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(1u, m_Invoker.GetPendingCount());
    m_Invoker.Drain();
    EXPECT_EQ("bce", m_Log);
    listener.Unlink();
}

TEST_F(CParameterListenerTests, EventsFromAnotherThreadWhileTheInvokerDrainsAreAllHandled)
{
    CRecordingListener listener(m_Parameter, &m_Invoker, m_Log);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        Play("b");
        for (int change = 0; change < 2000; ++change)
            Play("c");
        Play("e");
        done.store(true);
    });
    // Drains while the other thread is still raising events, so how many changes merge differs
    // from run to run; the checks below therefore look at which letters occur and not at the whole
    // log.
    while (!done.load())
        m_Invoker.Drain();
    audio.join();
    // The last event's drain may still be with the relay.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The end is raised last, so its letter shows that the final drain has run; the time limit
    // keeps a lost event from looping for ever.
    while (m_Log.find('e') == std::string::npos && std::chrono::steady_clock::now() < giveUp)
        m_Invoker.Drain();
    EXPECT_NE(std::string::npos, m_Log.find('e'));
    EXPECT_EQ(std::string::npos, m_Log.find_first_not_of("bce"));
    listener.Unlink();
}

TEST_F(CParameterListenerTests, DrainOfADeletedListenerRunsNothing)
{
    std::string log;
    auto* listener = new CRecordingListener(m_Parameter, &m_Invoker, log);
    Play("bce");
    ASSERT_TRUE(WaitForPosts(1));
    listener->Unlink();
    delete listener;
    // The posted drain is still in the queue and is counted as run, but it must find the listener
    // gone and call no handler.
    EXPECT_EQ(1u, m_Invoker.Drain());
    EXPECT_TRUE(log.empty());
}

TEST_F(CParameterListenerTests, UnlinkStopsFollowingAndForgetsTheParameter)
{
    // Without an invoker the handlers run at once, so a missed event shows at once.
    CRecordingListener listener(m_Parameter, nullptr, m_Log);
    Play("c");
    EXPECT_EQ("c", m_Log);
    listener.Unlink();
    EXPECT_EQ(nullptr, listener.GetParameter());
    Play("bce");
    listener.Unlink();
    EXPECT_EQ("c", m_Log);
}

TEST_F(CParameterListenerTests, ClearedForwardingIgnoresEveryEventKind)
{
    CRecordingListener listener(m_Parameter, nullptr, m_Log);
    EXPECT_TRUE(listener.IsForwarding());
    listener.SetForwarding(false);
    Play("bce");
    EXPECT_TRUE(m_Log.empty());
    listener.SetForwarding(true);
    // The log then holds "b" alone, so events raised while forwarding was off are dropped and not
    // kept for later.
    Play("b");
    EXPECT_EQ("b", m_Log);
    listener.Unlink();
}

TEST_F(CParameterListenerTests, ListenersDeletedWhileTheirHandOverIsOnItsWayLeaveNothingBehind)
{
    // Keeps the relay running, so that it passes on hand-overs of listeners already gone.
    CRecordingListener keeper(m_Parameter, &m_Invoker, m_Log);
    // With this listener ignoring events, a letter in the log could come from nothing but a
    // deleted one.
    keeper.SetForwarding(false);
    for (int i = 0; i < 2000; ++i)
    {
        auto* listener = new CRecordingListener(m_Parameter, &m_Invoker, m_Log);
        // Called directly, not through the parameter, and followed at once by Unlink and delete,
        // so the relay may still hold the hand-over when the listener is gone.
        listener->OnValueChanged();
        listener->Unlink();
        delete listener;
    }
    keeper.Unlink();
    // Drains of deleted listeners run nothing; the sanitizers see what the relay touched.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    m_Invoker.Drain();
    EXPECT_TRUE(m_Log.empty());
}

} // namespace
} // namespace Corvel::Audio::PluginHost
