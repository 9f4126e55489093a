#pragma once

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Corvel::Platform {

// The modes a loop runs in, as bits: a request or timer added in several modes
// runs in any of them. A loop that nobody runs in a mode of its own (a host's
// pump, a test) runs in the default mode.
enum : unsigned
{
    kRunLoopDefaultMode = 1u,
    kRunLoopModalPanelMode = 2u,
    kRunLoopEventTrackingMode = 4u,
    kRunLoopCommonModes = kRunLoopDefaultMode | kRunLoopModalPanelMode | kRunLoopEventTrackingMode
};

class CThreadRunLoop;

// A timer of one loop: fires its callout on the loop's thread at its fire date,
// then every interval; an interval of 0 or less fires once. Added to, removed
// from and fired by its loop on the loop's thread only, so it takes no lock.
class CRunLoopTimer
{
public:
    using Callout = void (*)(void* context);
    using Clock = std::chrono::steady_clock;

    CRunLoopTimer(Clock::time_point fireDate, double intervalSeconds, Callout callout, void* context)
        : m_FireDate(fireDate)
        , m_Interval(intervalSeconds > 0.0
                         ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(intervalSeconds))
                         : Clock::duration::zero())
        , m_Callout(callout)
        , m_Context(context)
    {
    }
    inline ~CRunLoopTimer();
    CRunLoopTimer(const CRunLoopTimer&) = delete;
    CRunLoopTimer& operator=(const CRunLoopTimer&) = delete;

    // False once a one-shot timer has fired.
    bool IsValid() const { return m_Valid; }
    Clock::time_point GetFireDate() const { return m_FireDate; }

private:
    friend class CThreadRunLoop;

    Clock::time_point m_FireDate;
    const Clock::duration m_Interval;
    const Callout m_Callout;
    void* const m_Context;
    bool m_Valid = true;
    CThreadRunLoop* m_Loop = nullptr;
    unsigned m_Modes = 0;
    std::multimap<Clock::time_point, CRunLoopTimer*>::iterator m_Scheduled;
};

// One piece of work handed to a thread's run loop. The loop destroys it after
// Perform has run or, unperformed, when the loop closes or refuses it.
class IRunLoopRequest
{
public:
    virtual void Perform() = 0;
    virtual ~IRunLoopRequest() = default;
};

// The perform queue of one thread: any thread hands requests over, the thread
// that owns the loop (a GUI loop, a host's run loop, a test) pumps them with
// RunPending when the wake descriptor is readable.
class CThreadRunLoop
{
public:
    // Bound to the calling thread.
    CThreadRunLoop() : CThreadRunLoop(Binding::CallingThread) {}
    ~CThreadRunLoop()
    {
        Close();
        if (m_WakeDescriptor >= 0)
            close(m_WakeDescriptor);
    }
    CThreadRunLoop(const CThreadRunLoop&) = delete;
    CThreadRunLoop& operator=(const CThreadRunLoop&) = delete;

    // The loop of the process's main thread (the thread whose id is the process id).
    static CThreadRunLoop& GetMain()
    {
        // Never destroyed: requests may still arrive during static destruction.
        static CThreadRunLoop* const main = new CThreadRunLoop(Binding::ProcessMainThread);
        return *main;
    }

    bool IsCurrentThread() const
    {
        if (m_Binding == Binding::ProcessMainThread)
        {
            // A thread's id never changes: asked once per thread, not per call.
            thread_local const bool isMain = static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
            return isMain;
        }
        return pthread_equal(pthread_self(), m_Thread) != 0;
    }

    // Takes the request, to run in any of the given modes (first: ahead of those
    // queued so far). False once the loop is closed; the request is then destroyed
    // unperformed.
    bool Perform(IRunLoopRequest* request, unsigned modes = kRunLoopCommonModes, bool first = false)
    {
        if (request == nullptr)
            return false;
        {
            std::lock_guard lock(m_Mutex);
            if (!m_Closed)
            {
                try
                {
                    if (first)
                        m_Requests.push_front({request, modes});
                    else
                        m_Requests.push_back({request, modes});
                    request = nullptr;
                }
                catch (...)
                {
                }
            }
        }
        if (request != nullptr)
        {
            delete request;
            return false;
        }
        const std::uint64_t one = 1;
        ssize_t written;
        do
            written = write(m_WakeDescriptor, &one, sizeof(one));
        while (written < 0 && errno == EINTR);
        // After the write: whenever the descriptor holds a count, the flag is (or is about
        // to be) set, so a pass that finds it clear may skip the descriptor.
        m_Signalled.store(true, std::memory_order_release);
        return true;
    }

    // Whether a request may be waiting or the wake descriptor may be readable: false means
    // a pass would find nothing to run. Costs no call into the kernel.
    bool MayHavePending() const { return m_Signalled.load(std::memory_order_acquire); }

    // On the loop's thread only: performs the requests queued so far that run in
    // the mode, oldest first (those queued meanwhile wait for the next call; those
    // of other modes stay queued, ahead of later ones). Returns how many ran.
    std::size_t RunPending(unsigned mode = kRunLoopDefaultMode)
    {
        if (!IsCurrentThread())
            return 0;
        std::uint64_t count = 0;
        m_Signalled.store(false, std::memory_order_release);
        // Drained before the batch is taken, so a request queued later makes the
        // descriptor readable again.
        while (read(m_WakeDescriptor, &count, sizeof(count)) < 0 && errno == EINTR)
        {
        }
        {
            // An empty queue costs no batch (a deque allocates even when empty).
            std::lock_guard lock(m_Mutex);
            if (m_Requests.empty())
                return 0;
        }
        std::deque<Queued> batch;
        {
            std::lock_guard lock(m_Mutex);
            batch.swap(m_Requests);
        }
        std::size_t ran = 0;
        std::size_t kept = 0;
        for (Queued& queued : batch)
        {
            if ((queued.modes & mode) == 0)
            {
                batch[kept++] = queued;
                continue;
            }
            queued.request->Perform();
            delete queued.request;
            ++ran;
        }
        if (kept != 0)
            Requeue(batch, kept);
        return ran;
    }

    std::size_t GetPendingCount()
    {
        std::lock_guard lock(m_Mutex);
        return m_Requests.size();
    }

    // Whether a queued request would run in the mode (also those of other modes
    // that an earlier pass left, which leave the descriptor unreadable).
    bool HasPending(unsigned mode)
    {
        std::lock_guard lock(m_Mutex);
        for (const Queued& queued : m_Requests)
            if ((queued.modes & mode) != 0)
                return true;
        return false;
    }

    // ---- Timers: on the loop's thread only ------------------------------------------

    // Adds the timer in the modes (to those it has already); a timer belongs to one
    // loop at a time and an invalid one is not scheduled.
    void AddTimer(CRunLoopTimer* timer, unsigned modes)
    {
        if (timer == nullptr || modes == 0 || !timer->m_Valid)
            return;
        if (timer->m_Loop != nullptr && timer->m_Loop != this)
            return;
        if (timer->m_Loop == nullptr)
        {
            try
            {
                timer->m_Scheduled = m_Timers.emplace(timer->m_FireDate, timer);
            }
            catch (...)
            {
                return;
            }
            timer->m_Loop = this;
        }
        timer->m_Modes |= modes;
    }

    // Takes the timer out of the modes; out of all of them, it leaves the loop.
    void RemoveTimer(CRunLoopTimer* timer, unsigned modes)
    {
        if (timer == nullptr || timer->m_Loop != this)
            return;
        timer->m_Modes &= ~modes;
        if (timer->m_Modes == 0)
            Unschedule(timer);
    }

    // The time the loop's timers are measured against: the steady clock, moved on by
    // what a test has set.
    CRunLoopTimer::Clock::time_point Now() const
    {
        return (m_ClockFrozen ? m_FrozenAt : CRunLoopTimer::Clock::now()) + m_ClockOffset;
    }
    // For tests that need timers due without waiting; on the loop's thread.
    void SetClockOffsetForTesting(CRunLoopTimer::Clock::duration offset) { m_ClockOffset = offset; }
    // Holds the steady clock at this moment, so that only the offset moves the time
    // (false lets it run again): a timer is then just short of due for as long as a
    // test takes. On the loop's thread.
    void FreezeClockForTesting(bool frozen)
    {
        m_ClockFrozen = frozen;
        m_FrozenAt = CRunLoopTimer::Clock::now();
    }

    // The shortest interval of the repeating timers of the mode, in whole milliseconds
    // rounded down (at least 1); -1 for none.
    int GetShortestTimerInterval(unsigned mode) const
    {
        CRunLoopTimer::Clock::duration shortest = CRunLoopTimer::Clock::duration::max();
        for (const auto& [date, timer] : m_Timers)
            if ((timer->m_Modes & mode) != 0 && timer->m_Interval > CRunLoopTimer::Clock::duration::zero())
                shortest = std::min(shortest, timer->m_Interval);
        if (shortest == CRunLoopTimer::Clock::duration::max())
            return -1;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(shortest).count();
        return ms < 1 ? 1 : ms > 1000000 ? 1000000 : static_cast<int>(ms);
    }

    // Milliseconds until the next timer of the mode is due, rounded up; -1 for none.
    int GetMillisecondsToNextTimer(unsigned mode) const
    {
        const CRunLoopTimer::Clock::time_point now = Now();
        for (const auto& [date, timer] : m_Timers)
        {
            if ((timer->m_Modes & mode) == 0)
                continue;
            if (date <= now)
                return 0;
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(date - now).count();
            return wait > 1000000 ? 1000000 : static_cast<int>(wait);
        }
        return -1;
    }

    // Fires the timers of the mode that are due, earliest first; a repeating timer
    // is due again one interval later (intervals missed meanwhile are skipped).
    // Returns how many fired.
    std::size_t FireTimers(unsigned mode)
    {
        if (!IsCurrentThread())
            return 0;
        const CRunLoopTimer::Clock::time_point now = Now();
        std::size_t fired = 0;
        // One at a time: a callout may remove or destroy any timer.
        for (;;)
        {
            CRunLoopTimer* due = nullptr;
            for (const auto& [date, timer] : m_Timers)
            {
                if (date > now)
                    break;
                if ((timer->m_Modes & mode) != 0)
                {
                    due = timer;
                    break;
                }
            }
            if (due == nullptr)
                return fired;
            if (due->m_Interval > CRunLoopTimer::Clock::duration::zero())
            {
                CRunLoopTimer::Clock::time_point next = due->m_FireDate + due->m_Interval;
                if (next <= now)
                    next = now + due->m_Interval;
                due->m_FireDate = next;
                m_Timers.erase(due->m_Scheduled);
                due->m_Scheduled = m_Timers.emplace(next, due);
            }
            else
            {
                due->m_Valid = false;
                due->m_Modes = 0;
                Unschedule(due);
            }
            ++fired;
            due->m_Callout(due->m_Context);
        }
    }

    // Readable while requests wait; for the owner's poll or select.
    int GetWakeDescriptor() const { return m_WakeDescriptor; }

    // Waits until a request is queued or timeoutMs passes (negative: no limit).
    bool WaitForRequests(int timeoutMs) const
    {
        pollfd descriptor{m_WakeDescriptor, POLLIN, 0};
        int result;
        do
            result = poll(&descriptor, 1, timeoutMs);
        while (result < 0 && errno == EINTR);
        return result > 0;
    }

    // Refuses further requests and destroys the waiting ones unperformed.
    void Close()
    {
        std::deque<Queued> dropped;
        {
            std::lock_guard lock(m_Mutex);
            m_Closed = true;
            dropped.swap(m_Requests);
        }
        for (Queued& queued : dropped)
            delete queued.request;
    }

private:
    friend class CRunLoopTimer;

    struct Queued
    {
        IRunLoopRequest* request;
        unsigned modes;
    };

    // Puts the first count requests of batch back ahead of those queued meanwhile.
    void Requeue(std::deque<Queued>& batch, std::size_t count)
    {
        batch.resize(count);
        {
            std::lock_guard lock(m_Mutex);
            if (!m_Closed)
            {
                try
                {
                    m_Requests.insert(m_Requests.begin(), batch.begin(), batch.end());
                    // They still wait: the next pass must look.
                    m_Signalled.store(true, std::memory_order_release);
                    return;
                }
                catch (...)
                {
                }
            }
        }
        for (Queued& queued : batch)
            delete queued.request;
    }

    void Unschedule(CRunLoopTimer* timer)
    {
        if (timer->m_Loop != this)
            return;
        m_Timers.erase(timer->m_Scheduled);
        timer->m_Loop = nullptr;
        timer->m_Modes = 0;
    }

    enum class Binding
    {
        CallingThread,
        ProcessMainThread
    };

    explicit CThreadRunLoop(Binding binding)
        : m_Binding(binding)
        , m_Thread(pthread_self())
        , m_WakeDescriptor(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
    }

    const Binding m_Binding;
    const pthread_t m_Thread;
    const int m_WakeDescriptor;
    std::mutex m_Mutex;
    std::deque<Queued> m_Requests;
    bool m_Closed = false;
    std::atomic<bool> m_Signalled{false};
    std::multimap<CRunLoopTimer::Clock::time_point, CRunLoopTimer*> m_Timers;  // loop thread only
    CRunLoopTimer::Clock::duration m_ClockOffset{};                              // loop thread only
    bool m_ClockFrozen = false;                                                  // loop thread only
    CRunLoopTimer::Clock::time_point m_FrozenAt{};                               // loop thread only
};

CRunLoopTimer::~CRunLoopTimer()
{
    if (m_Loop != nullptr)
        m_Loop->Unschedule(this);
}

} // namespace Corvel::Platform
