/*
 * Aborts script runs that pass their deadline, from one background thread shared by the whole
 * process. WatchScriptRun links the caller's own SWatchedRun into a list and UnwatchScriptRun
 * takes it out, so nothing is allocated per run and the structure must stay alive and in place
 * while linked. Loop sleeps until the earliest nextAbort in the list, then marks the runs that are
 * due and aborts their contexts. One mutex guards the list, the sleep time and the quit flag.
 */
#include "AppEngineAngelScript/ScriptRunWatchdog.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace Corvel::AngelScriptEngine {

namespace {

using WatchdogClock = std::chrono::steady_clock;

// Between two aborts of a run past its deadline.
constexpr std::chrono::milliseconds kAbortAgainAfter{5};

// One thread for the process, started by the first run watched and stopped at exit.
class CScriptRunWatchdog
{
public:
    CScriptRunWatchdog() = default;
    ~CScriptRunWatchdog()
    {
        {
            // Set under the lock, so the thread cannot test m_Quit, miss the notify and then wait
            // with nobody left to wake it.
            std::lock_guard lock(m_Lock);
            m_Quit = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
    }
    CScriptRunWatchdog(const CScriptRunWatchdog&) = delete;
    CScriptRunWatchdog& operator=(const CScriptRunWatchdog&) = delete;

    bool Watch(SWatchedRun& run)
    {
        std::unique_lock lock(m_Lock);
        if (!m_Thread.joinable() && !Start())
            return false;
        run.expired.store(false, std::memory_order_relaxed);
        run.nextAbort = run.deadline;
        run.next = m_pRuns;
        m_pRuns = &run;
        // The thread sleeps until the earliest deadline it knows; most runs end before
        // it and need not wake it.
        const bool earlier = run.deadline < m_SleepsUntil;
        lock.unlock();
        if (earlier)
            m_Wake.notify_one();
        return true;
    }

    void Unwatch(SWatchedRun& run)
    {
        // Loop aborts under this same lock, so no abort is in progress here, and once the run is
        // unlinked none can follow.
        std::lock_guard lock(m_Lock);
        for (SWatchedRun** link = &m_pRuns; *link != nullptr; link = &(*link)->next)
        {
            if (*link == &run)
            {
                *link = run.next;
                run.next = nullptr;
                return;
            }
        }
    }

private:
    bool Start()
    {
        try
        {
            m_Thread = std::thread([this] { Loop(); });
        }
        catch (const std::system_error&)
        {
            return false;
        }
        return true;
    }

    void Loop()
    {
        std::unique_lock lock(m_Lock);
        while (!m_Quit)
        {
            // Worked out anew at each pass, as runs come and go; max() means nothing is watched,
            // and then the wait has no timeout.
            m_SleepsUntil = WatchdogClock::time_point::max();
            for (const SWatchedRun* run = m_pRuns; run != nullptr; run = run->next)
                m_SleepsUntil = std::min(m_SleepsUntil, run->nextAbort);
            if (m_SleepsUntil == WatchdogClock::time_point::max())
                m_Wake.wait(lock);
            else
                m_Wake.wait_until(lock, m_SleepsUntil);
            const WatchdogClock::time_point now = WatchdogClock::now();
            for (SWatchedRun* run = m_pRuns; run != nullptr; run = run->next)
            {
                // A wake can come early, for a new run or for no reason. With nextAbort at 100 ms,
                // a wake at 40 aborts nothing; one at 102 aborts and sets the next for 107.
                if (now < run->nextAbort)
                    continue;
                run->expired.store(true, std::memory_order_release);
                // Only sets the context's flags: safe from another thread.
                run->context->Abort();
                run->nextAbort = now + kAbortAgainAfter;
            }
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    SWatchedRun* m_pRuns = nullptr;
    WatchdogClock::time_point m_SleepsUntil = WatchdogClock::time_point::max();
    bool m_Quit = false;
    std::thread m_Thread;
};

CScriptRunWatchdog& ScriptRunWatchdog()
{
    static CScriptRunWatchdog watchdog;
    return watchdog;
}

} // namespace

bool WatchScriptRun(SWatchedRun& run)
{
    return ScriptRunWatchdog().Watch(run);
}

void UnwatchScriptRun(SWatchedRun& run)
{
    ScriptRunWatchdog().Unwatch(run);
}

} // namespace Corvel::AngelScriptEngine
