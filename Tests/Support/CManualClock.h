#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "System/CWaitableEvent.h"
#include "System/IMonotonicClock.h"

namespace Corvel::Test {

// A millisecond clock that moves only when the test advances it, so timer logic
// can be checked without sleeping. Readable from any thread.
//
// As a message loop's clock (nanosecond units, time base 1/1), a loop waiting
// for a deadline sleeps until the test advances the clock or the loop is woken;
// a wait whose caller has not read the time since the last Advance returns at
// once, so the loop never sleeps on a deadline computed from an old time.
class CManualClock : public System::IMonotonicClock
{
public:
    explicit CManualClock(std::uint64_t startMs = 0) : m_Now(startMs) {}

    std::uint64_t Now() const { return m_Now.load(std::memory_order_acquire); }

    void Advance(std::uint64_t ms)
    {
        std::lock_guard lock(m_Mutex);
        m_Now.fetch_add(ms, std::memory_order_acq_rel);
        for (System::CWaitableEvent* sleeper : m_Sleepers)
            sleeper->Set();
        m_Sleepers.clear();
    }

    // Returns once some thread sleeps on this clock.
    void WaitUntilSleeping()
    {
        std::unique_lock lock(m_Mutex);
        m_SleeperAdded.wait(lock, [this] { return !m_Sleepers.empty(); });
    }

    std::uint64_t GetTime() override
    {
        std::lock_guard lock(m_Mutex);
        const std::uint64_t now = Now();
        try
        {
            m_LastRead[std::this_thread::get_id()] = now;
        }
        catch (...)
        {
        }
        return now * 1000000u;
    }

    void GetTimebase(std::uint32_t& numerator, std::uint32_t& denominator) override
    {
        numerator = 1;
        denominator = 1;
    }

    void Wait(System::CWaitableEvent& wake, std::int32_t ms) override
    {
        if (ms == 0)
            return;
        {
            std::lock_guard lock(m_Mutex);
            const auto lastRead = m_LastRead.find(std::this_thread::get_id());
            if (lastRead == m_LastRead.end() || lastRead->second != Now())
                return;
            m_Sleepers.push_back(&wake);
        }
        m_SleeperAdded.notify_all();
        wake.Wait(-1);
        std::lock_guard lock(m_Mutex);
        m_Sleepers.erase(std::remove(m_Sleepers.begin(), m_Sleepers.end(), &wake), m_Sleepers.end());
    }

private:
    std::atomic<std::uint64_t> m_Now;
    std::mutex m_Mutex;
    std::condition_variable m_SleeperAdded;
    std::vector<System::CWaitableEvent*> m_Sleepers;
    std::map<std::thread::id, std::uint64_t> m_LastRead;
};

} // namespace Corvel::Test
