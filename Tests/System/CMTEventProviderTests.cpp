/*
 * Checks how a provider calls its listeners when they change the list from inside a call and when
 * several threads connect, disconnect and notify together. Recording commands append one entry per
 * call to a log under a shared mutex, and the tests read the order or number of calls from that
 * log.
 */
#include "System/CMTEventProvider.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::System {
namespace {

// Logs its letter on each run, then runs an optional action with which a test reaches back into
// the provider during a notification.
class CRecorder : public Core::ICommand
{
public:
    CRecorder(char name, std::string& log, std::mutex& mutex) : m_Name(name), m_Log(log), m_Mutex(mutex) {}

    void Execute() override
    {
        {
            // Released before the action starts: the action may lock the same mutex or notify
            // again, and locking a std::mutex twice on one thread is undefined.
            std::lock_guard lock(m_Mutex);
            m_Log.push_back(m_Name);
        }
        // A copy runs, so an action may clear or replace itself.
        if (std::function<void()> action = m_Action)
            action();
    }

    std::function<void()> m_Action;

private:
    char m_Name;
    std::string& m_Log;
    std::mutex& m_Mutex;
};

TEST(CMTEventProvider, ListenersMayReenterOnTheNotifyingThread)
{
    std::string log;
    std::mutex mutex;
    CMTEventProvider provider;
    CRecorder a('A', log, mutex);
    CRecorder b('B', log, mutex);
    CRecorder c('C', log, mutex);
    CRecorder d('D', log, mutex);
    provider.Connect(&a);
    provider.Connect(b);
    provider.Connect(&c);
    // Called as the second listener, B adds D, removes itself and notifies again. The outer walk
    // has logged "AB" and only "ACD" follows, so C and D are called once although two
    // notifications were running.
    b.m_Action = [&] {
        b.m_Action = nullptr;
        provider.Connect(&d);
        Core::ICommand* self = &b;
        provider.Disconnect(self, false);
        provider.Notify();
    };
    provider.Notify();
    EXPECT_EQ(log, "ABACD");
    log.clear();
    provider.Notify();
    EXPECT_EQ(log, "ACD");
}

// Another thread's Connect waits for the whole running notification, so the
// listener it adds is not called by that notification.
TEST(CMTEventProvider, OtherThreadsWaitForTheWholeNotification)
{
    std::string log;
    std::mutex mutex;
    CMTEventProvider provider;
    CRecorder a('A', log, mutex);
    CRecorder late('L', log, mutex);
    std::atomic<bool> connecting{false};
    std::thread other;

    // The new thread signals just before Connect and logs "+" once Connect has returned. "|" marks
    // the end of this action, so "A|+" shows that Connect came back only after it, and the missing
    // L that the running walk did not pick up the new listener.
    a.m_Action = [&] {
        a.m_Action = nullptr;
        other = std::thread([&] {
            connecting = true;
            provider.Connect(&late);
            std::lock_guard lock(mutex);
            log += "+";
        });
        while (!connecting.load())
            std::this_thread::yield();
        // Gives a Connect that does not wait the chance to finish first.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard lock(mutex);
        log += "|";
    };
    provider.Connect(&a);
    provider.Notify();
    other.join();
    EXPECT_EQ(log, "A|+");

    log.clear();
    provider.Notify();
    EXPECT_EQ(log, "AL");
}

TEST(CMTEventProvider, ConcurrentConnectDisconnectAndNotifyKeepTheListConsistent)
{
    std::string log;
    std::mutex mutex;
    CMTEventProvider provider;
    CRecorder steady('S', log, mutex);
    CRecorder churn('C', log, mutex);
    provider.Connect(&steady);

    constexpr int rounds = 2000;
    std::thread notifier([&] {
        for (int i = 0; i < rounds; ++i)
            provider.Notify();
    });
    std::thread connector([&] {
        for (int i = 0; i < rounds; ++i)
        {
            provider.Connect(&churn);
            // Removed again in each round, so only the steady listener is left at the end. How
            // often C runs depends on timing and is not checked.
            provider.DisconnectAll(&churn);
        }
    });
    notifier.join();
    connector.join();

    EXPECT_EQ(provider.GetListenerCount(), 1u);
    std::size_t steadyCalls = 0;
    for (const char name : log)
        steadyCalls += name == 'S' ? 1 : 0;
    EXPECT_EQ(steadyCalls, static_cast<std::size_t>(rounds));
}

// Tags each call with the notifying thread, so the log shows which walk it belongs to.
class CWalkRecorder : public Core::ICommand
{
public:
    using Log = std::vector<std::pair<int, char>>;

    CWalkRecorder(char name, Log& log, std::mutex& mutex) : m_Name(name), m_Log(log), m_Mutex(mutex) {}

    void Execute() override
    {
        std::lock_guard lock(m_Mutex);
        m_Log.emplace_back(s_Notifier, m_Name);
    }

    static thread_local int s_Notifier;

private:
    char m_Name;
    Log& m_Log;
    std::mutex& m_Mutex;
};

// Each notifying thread sets its own copy to 0 or 1. A call from a thread that did not would log
// -1, which the check below counts as broken.
thread_local int CWalkRecorder::s_Notifier = -1;

// Two notifiers and a thread that keeps connecting and disconnecting: every walk
// starts with the first listener, runs on one thread from start to end and calls
// the steady listeners exactly once.
TEST(CMTEventProvider, TwoNotifiersWithConnectionChurnGiveWholeSeparateWalks)
{
    CWalkRecorder::Log log;
    std::mutex mutex;
    CMTEventProvider provider;
    CWalkRecorder first('A', log, mutex);
    CWalkRecorder steady('S', log, mutex);
    CWalkRecorder churn('C', log, mutex);
    CWalkRecorder owned('D', log, mutex);
    provider.Connect(&first);
    provider.Connect(steady);

    constexpr int kWalks = 1500;
    auto notify = [&](int index) {
        CWalkRecorder::s_Notifier = index;
        for (int i = 0; i < kWalks; ++i)
            provider.Notify();
    };
    std::atomic<bool> stop{false};
    std::thread churner([&] {
        while (!stop.load())
        {
            provider.Connect(&churn);
            Core::ICommand* listener = &owned;
            provider.Connect(*listener);
            provider.DisconnectAll(&churn);
            provider.Disconnect(listener, false);
        }
    });
    std::thread notifier0(notify, 0);
    std::thread notifier1(notify, 1);
    notifier0.join();
    notifier1.join();
    // Set only after both notifiers are done, so the list keeps changing during their walks.
    stop = true;
    churner.join();

    EXPECT_EQ(provider.GetListenerCount(), 2u);
    int walks[2] = {0, 0};
    int broken = 0;
    std::size_t i = 0;
    while (i < log.size())
    {
        const int thread = log[i].first;
        // An entry that cannot open a walk counts as broken and is skipped alone, so the scan
        // still moves on.
        if (log[i].second != 'A' || thread < 0 || thread > 1)
        {
            ++broken;
            ++i;
            continue;
        }
        int steadyCalls = 0;
        std::size_t j = i + 1;
        // A walk reaches up to the next A. In (0,A) (0,S) (0,C) (1,A) (1,S) that makes one walk
        // for each thread and nothing broken; a (1,S) among the entries of thread 0 would count.
        for (; j < log.size() && log[j].second != 'A'; ++j)
        {
            broken += log[j].first != thread ? 1 : 0;
            steadyCalls += log[j].second == 'S' ? 1 : 0;
        }
        broken += steadyCalls != 1 ? 1 : 0;
        ++walks[thread];
        i = j;
    }
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(walks[0], kWalks);
    EXPECT_EQ(walks[1], kWalks);
}

} // namespace
} // namespace Corvel::System
