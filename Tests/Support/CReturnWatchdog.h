#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace Corvel::Test {

// For a call that must return, with no bound on how long a crowded machine may make it
// take: the scope is given a generous patience, and a call that hangs past it ends the
// process with a message naming it, instead of holding the suite until its time-out.
class CReturnWatchdog
{
public:
    CReturnWatchdog(std::string what, std::chrono::seconds patience)
        : m_What(std::move(what))
        , m_Thread([this, patience] {
            std::unique_lock lock(m_Mutex);
            if (!m_Left.wait_for(lock, patience, [this] { return m_Done; }))
            {
                std::fprintf(stderr, "Failure: %s did not return within %lld s\n", m_What.c_str(),
                             static_cast<long long>(patience.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        })
    {
    }
    ~CReturnWatchdog()
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Done = true;
        }
        m_Left.notify_all();
        m_Thread.join();
    }
    CReturnWatchdog(const CReturnWatchdog&) = delete;
    CReturnWatchdog& operator=(const CReturnWatchdog&) = delete;

private:
    std::string m_What;
    std::mutex m_Mutex;
    std::condition_variable m_Left;
    bool m_Done = false;
    std::thread m_Thread;
};

} // namespace Corvel::Test
