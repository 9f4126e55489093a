/*
 * Runs queued commands and timer ticks on one thread. Callers change the queue or the timer table
 * under its lock and set the wake event; the loop drains what is ready, computes the next wait and
 * sleeps. A timer that expires moves to the due list and counts again only when its tick is taken.
 * Commands run with neither the queue lock nor the timer lock held, so they may post, invoke or
 * change timers themselves.
 */
#include "System/CMessageLoop.h"

#include <algorithm>
#include <climits>
#include <mutex>

#include "System/CMonotonicClock.h"
#include "System/CScopedLock.h"

namespace Corvel::System {

// Lives on the stack of the blocked Invoke, so a holder queued with it must be disposed of exactly
// once or that caller waits for ever.
struct CMessageLoop::CInvokeState
{
    CEvent done{false};
    bool ran = false;  // written before done is set
};

// The thread borrows the body command, a member of this object, and is not started here, so
// nothing runs before construction is complete.
CMessageLoop::CMessageLoop(IMonotonicClock* clock)
    : m_Clock(clock != nullptr ? clock : &CMonotonicClock::GetInstance())
    , m_Timers(16)
    , m_Body(this, &CMessageLoop::RunLoop)
    , m_Thread(&m_Body, 0, false)
    , m_TimerSerializer(this, true)
{
    m_Clock->GetTimebase(m_Numerator, m_Denominator);
    // Both terms serve as divisors, so a zero would fail in the conversions; 1/1 treats clock
    // units as nanoseconds.
    if (m_Numerator == 0 || m_Denominator == 0)
        m_Numerator = m_Denominator = 1;
    m_Timers.max_load_factor(1.0f);
}

CMessageLoop::~CMessageLoop()
{
    Stop();

    std::deque<CCommandHolder> dropped;
    {
        // Swapped out so that owned commands are destroyed without the queue lock, which is not
        // recursive.
        std::lock_guard lock(m_QueueLock);
        dropped.swap(m_Queue);
    }
    for (const CCommandHolder& holder : dropped)
        Dispose(holder, false);

    CScopedLock lock(m_TimerLock);
    for (auto& entry : m_Timers)
    {
        CScopedLock run(entry.second->lock);
        entry.second->removed = true;
    }
    // Only the records go; the timers' commands are not destroyed here.
    m_Timers.clear();
    m_Due.clear();
}

// An owned command is destroyed before the waiter is woken, so Invoke returns only after the
// destructor has run.
void CMessageLoop::Dispose(const CCommandHolder& holder, bool ran)
{
    if (holder.owned != 0)
        delete holder.command;
    if (holder.invoke != nullptr)
    {
        holder.invoke->ran = ran;
        // The waiter owns the state and may free it as soon as it is set.
        holder.invoke->done.Set();
    }
}

// Needs the queue lock held. A failed allocation gives false, and the caller then still has to
// destroy an owned command.
bool CMessageLoop::PushHolder(const CCommandHolder& holder, bool front)
{
    try
    {
        if (front)
            m_Queue.push_front(holder);
        else
            m_Queue.push_back(holder);
    }
    catch (...)
    {
        return false;
    }
    return true;
}

bool CMessageLoop::Invoke(Core::ICommand* command, int owned)
{
    if (command == nullptr)
        return false;
    // Waiting here for the loop thread would be waiting for itself, so the command runs at once,
    // ahead of everything queued.
    if (IsCurrentThread())
    {
        command->Execute();
        if (owned != 0)
            delete command;
        return true;
    }

    CInvokeState state;
    bool queued = false;
    {
        // Insertion at the front puts the newest invocation first: with A posted, then B and C
        // invoked from two threads, the order is C, B, A if none has started.
        std::lock_guard lock(m_QueueLock);
        // The loop clears the flag under this lock as it leaves, failing every
        // invocation still queued, so a holder queued here is always answered.
        if (m_ThreadRunning.load(std::memory_order_acquire))
            queued = PushHolder({command, owned, &state}, true);
    }
    if (!queued)
    {
        if (owned != 0)
            delete command;
        return false;
    }
    m_Wake.Set();
    state.done.Wait(-1);
    return state.ran;
}

bool CMessageLoop::Post(Core::ICommand* command, int owned)
{
    if (command == nullptr)
        return false;
    bool queued = false;
    bool wasEmpty = false;
    {
        std::lock_guard lock(m_QueueLock);
        wasEmpty = m_Queue.empty();
        queued = PushHolder({command, owned, nullptr}, false);
    }
    if (!queued)
    {
        if (owned != 0)
            delete command;
        return false;
    }
    // The loop empties the queue before it sleeps, so only the first command
    // of a run needs to wake it.
    if (wasEmpty)
        m_Wake.Set();
    return true;
}

bool CMessageLoop::IsCurrentThread()
{
    const pthread_t loopThread = m_LoopThread.load(std::memory_order_acquire);
    return loopThread != 0 && pthread_equal(loopThread, pthread_self()) != 0;
}

// A unit is numerator / denominator nanoseconds. With 125/3, 10 ms gives 10 * 1000000 * 3 / 125 =
// 240000 units. The product fits in 128 bits, and a result beyond 64 bits is capped.
std::uint64_t CMessageLoop::ToAbsolute(std::uint64_t ms) const
{
    const unsigned __int128 units =
        static_cast<unsigned __int128>(ms) * 1000000u * m_Denominator / m_Numerator;
    return units > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(units);
}

// Needs the timer lock held. A record is in the due list at most once, so the first match ends the
// search.
void CMessageLoop::RemoveDue(const CTimerRecord* record)
{
    for (auto it = m_Due.begin(); it != m_Due.end(); ++it)
    {
        if (it->get() == record)
        {
            m_Due.erase(it);
            return;
        }
    }
}

void CMessageLoop::AddTimer(int periodMs, Core::ICommand* command)
{
    if (command == nullptr)
        return;
    // A zero or negative period falls due each time the next wait is computed, so such a timer
    // ticks once per pass and the loop does not sleep.
    const std::uint64_t period = ToAbsolute(periodMs > 0 ? static_cast<std::uint64_t>(periodMs) : 0);
    {
        CScopedLock lock(m_TimerLock);
        const std::uint64_t now = m_Clock->GetTime();
        auto found = m_Timers.find(command);
        if (found != m_Timers.end())
        {
            // Adding a command again restarts its one record with the new period and withdraws a
            // tick still in the due list.
            CTimerRecord& record = *found->second;
            record.period = period;
            record.running = true;
            record.start = now;
            RemoveDue(&record);
        }
        else
        {
            try
            {
                auto record = std::make_shared<CTimerRecord>();
                record->start = now;
                record->numerator = m_Numerator;
                record->denominator = m_Denominator;
                record->period = period;
                record->command = command;
                m_Timers.emplace(command, std::move(record));
            }
            catch (...)
            {
                return;
            }
        }
    }
    // The loop may be sleeping past the new deadline, or without limit, and has to compute its
    // wait again.
    m_Wake.Set();
}

void CMessageLoop::RemoveTimer(Core::ICommand* command, bool destroy)
{
    TimerRecordPtr record;
    {
        CScopedLock lock(m_TimerLock);
        auto found = m_Timers.find(command);
        if (found != m_Timers.end())
        {
            record = std::move(found->second);
            m_Timers.erase(found);
            RemoveDue(record.get());
        }
    }
    // Waited for outside the timer lock: the running tick may itself add or
    // remove timers.
    if (record)
    {
        // The record lock is recursive, so a command that removes its own timer during its tick
        // does not wait for itself.
        CScopedLock run(record->lock);
        record->removed = true;
    }
    if (destroy && command != nullptr)
        delete command;
}

bool CMessageLoop::Start(float priority)
{
    if (IsCurrentThread())
    {
        // A command that stopped its own loop takes the stop back.
        m_KeepRunning.store(true, std::memory_order_release);
        return true;
    }
    if (m_KeepRunning.load(std::memory_order_acquire) && m_ThreadRunning.load(std::memory_order_acquire))
        return true;
    // A loop stopped from its own thread has ended without being joined.
    m_Thread.Wait(-1);
    // Set before the thread starts, because a loop that finds the flag clear leaves at its first
    // check.
    m_KeepRunning.store(true, std::memory_order_release);
    // Commands left queued by the last stop run at once.
    m_Wake.Set();
    m_Thread.Start(priority);
    // Without a thread nobody would set the started event, and the wait below would not end.
    if (m_Thread.GetHandle() == 0)
    {
        m_KeepRunning.store(false, std::memory_order_release);
        return false;
    }
    m_Started.Wait(-1);
    return true;
}

void CMessageLoop::Stop()
{
    m_KeepRunning.store(false, std::memory_order_release);
    m_Wake.Set();
    if (!IsCurrentThread())
        m_Thread.Wait(-1);
}

CTimerSerializer& CMessageLoop::GetTimerSerializer()
{
    return m_TimerSerializer;
}

bool CMessageLoop::RunNextCommand()
{
    CCommandHolder holder{};
    {
        std::lock_guard lock(m_QueueLock);
        if (m_Queue.empty())
            return false;
        holder = m_Queue.front();
        m_Queue.pop_front();
    }
    holder.command->Execute();
    Dispose(holder, true);
    return true;
}

bool CMessageLoop::RunNextTick()
{
    TimerRecordPtr record;
    {
        CScopedLock lock(m_TimerLock);
        if (m_Due.empty())
            return false;
        record = std::move(m_Due.front());
        m_Due.pop_front();
        // Counting restarts when the tick is taken, not when it fell due: a 10 ms timer due at 10
        // but taken at 25 is next due at 35.
        record->running = true;
        record->start = m_Clock->GetTime();
    }
    CScopedLock run(record->lock);
    // The timer lock was released before the record lock was taken, so RemoveTimer may have come
    // in between.
    if (!record->removed)
        record->command->Execute();
    return true;
}

// Moves expired timers to the due list and returns whole milliseconds to the next deadline: -1 for
// no deadline, 0 when a tick is due or less than a millisecond is left. The exact distance goes to
// m_NextWaitUnits.
std::int32_t CMessageLoop::ComputeNextWait()
{
    const std::uint64_t t0 = m_Clock->GetTime();
    bool bounded = false;
    std::uint64_t wait = UINT64_MAX;
    {
        CScopedLock lock(m_TimerLock);
        for (auto& entry : m_Timers)
        {
            CTimerRecord& record = *entry.second;
            // A stopped record's tick waits in the due list; it cannot fall due twice.
            if (!record.running)
                continue;
            const std::uint64_t now = m_Clock->GetTime();
            const std::uint64_t elapsed = now > record.start ? now - record.start : 0;
            std::uint64_t remaining = 0;
            if (elapsed >= record.period)
            {
                try
                {
                    m_Due.push_back(entry.second);
                }
                catch (...)
                {
                    continue;  // retried on the next pass
                }
                record.start = now;
                record.stop = now;
                record.running = false;
            }
            else
            {
                remaining = record.period - elapsed;
            }
            // The clock is read again for each record, so remainders are counted from t0 to be
            // comparable: 8 units left, read 2 units after t0, count as 10.
            const std::uint64_t candidate = remaining + (now - t0);
            if (candidate < wait)
                wait = candidate;
            bounded = true;
        }
        if (!m_Due.empty())
        {
            wait = 0;
            bounded = true;
        }
    }
    m_NextWaitUnits = 0;
    if (!bounded)
        return -1;

    // The scan took time too: with t0 = 100, wait = 50 and now = 110, 40 units are left.
    const std::uint64_t now = m_Clock->GetTime();
    const unsigned __int128 deadline = static_cast<unsigned __int128>(t0) + wait;
    const unsigned __int128 left = deadline > now ? deadline - now : 0;
    // Rounded down so that the wait does not outlast the deadline: 2.7 ms becomes 2.
    const unsigned __int128 ms = static_cast<unsigned __int128>(m_Numerator) * left /
                                 (static_cast<unsigned __int128>(m_Denominator) * 1000000u);
    m_NextWaitUnits = static_cast<std::uint64_t>(left);
    if (ms < 1)
        return 0;
    return ms > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(ms);
}

void CMessageLoop::FailWaitingInvokes()
{
    // One at a time: a dropped command's destructor may post to this loop.
    for (;;)
    {
        CCommandHolder holder{};
        {
            std::lock_guard lock(m_QueueLock);
            m_ThreadRunning.store(false, std::memory_order_release);
            auto found = std::find_if(m_Queue.begin(), m_Queue.end(),
                                      [](const CCommandHolder& queued) { return queued.invoke != nullptr; });
            // Posted commands stay queued for the next Start; only holders with a blocked caller
            // are failed.
            if (found == m_Queue.end())
                return;
            holder = *found;
            m_Queue.erase(found);
        }
        Dispose(holder, false);
    }
}

void CMessageLoop::RunLoop()
{
    m_LoopThread.store(pthread_self(), std::memory_order_release);
    {
        std::lock_guard lock(m_QueueLock);
        m_ThreadRunning.store(true, std::memory_order_release);
    }
    // The thread id and the running flag are set before this releases Start, so an Invoke made
    // right after Start is accepted.
    m_Started.Set();
    m_NextWait = -1;

    for (;;)
    {
        // Slept to the deadline in one wait where the clock can: whole milliseconds
        // would wake early and poll through the last one before every tick.
        if (m_NextWaitUnits == 0 || !m_Clock->WaitFinely(m_Wake, m_NextWaitUnits))
            m_Clock->Wait(m_Wake, m_NextWait);
        // Commands and ticks alternate one by one while both are waiting.
        while (m_KeepRunning.load(std::memory_order_acquire))
        {
            const bool ranCommand = RunNextCommand();
            const bool ranTick = RunNextTick();
            if (!ranCommand && !ranTick)
                break;
        }
        if (!m_KeepRunning.load(std::memory_order_acquire))
            break;
        // Reached only once the queue and the due list are drained; timers that expired meanwhile
        // are noticed here.
        m_NextWait = ComputeNextWait();
    }

    // Left set, the event would let the next Start return before the new loop body runs.
    m_Started.Reset();
    FailWaitingInvokes();
    // Cleared last, so that destructors run by FailWaitingInvokes still count as being on the loop
    // thread.
    m_LoopThread.store(0, std::memory_order_release);
}

} // namespace Corvel::System
