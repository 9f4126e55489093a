#include "System/CMTEventProvider.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace Corvel::System {
namespace {

class CRecorder : public Core::ICommand
{
public:
    CRecorder(char name, std::string& log, std::mutex& mutex) : m_Name(name), m_Log(log), m_Mutex(mutex) {}

    void Execute() override
    {
        {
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

} // namespace
} // namespace Corvel::System
