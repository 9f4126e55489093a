#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

#include "System/CMessageLoop.h"

namespace Corvel::Test {

// Reads a message loop's queue and flags, so tests can wait for a state (a
// command queued, a stop requested) instead of sleeping.
struct CMessageLoopProbe
{
    static std::size_t GetQueuedCount(System::CMessageLoop& loop)
    {
        std::lock_guard lock(loop.m_QueueLock);
        return loop.m_Queue.size();
    }

    static bool IsStopRequested(System::CMessageLoop& loop)
    {
        return !loop.m_KeepRunning.load(std::memory_order_acquire);
    }

    // The lock a timer's tick runs under; null when the command is no timer.
    static std::shared_ptr<Core::ILock> GetTimerRunLock(System::CMessageLoop& loop, Core::ICommand* command)
    {
        loop.m_TimerLock.Lock();
        std::shared_ptr<Core::ILock> lock;
        const auto found = loop.m_Timers.find(command);
        if (found != loop.m_Timers.end())
            lock = std::shared_ptr<Core::ILock>(found->second, &found->second->lock);
        loop.m_TimerLock.Unlock();
        return lock;
    }

    // True once the loop has taken the timer's first tick from the due list
    // (and, while the run lock is held elsewhere, not yet run it).
    static bool IsTickTaken(System::CMessageLoop& loop, Core::ICommand* command)
    {
        loop.m_TimerLock.Lock();
        bool taken = false;
        const auto found = loop.m_Timers.find(command);
        if (found != loop.m_Timers.end())
        {
            const auto& record = found->second;
            const bool due = std::find(loop.m_Due.begin(), loop.m_Due.end(), record) != loop.m_Due.end();
            taken = record->running && record->stop != 0 && !due;
        }
        loop.m_TimerLock.Unlock();
        return taken;
    }

    static void WaitForTickTaken(System::CMessageLoop& loop, Core::ICommand* command)
    {
        while (!IsTickTaken(loop, command))
            std::this_thread::yield();
    }

    static void WaitForQueuedCount(System::CMessageLoop& loop, std::size_t count)
    {
        while (GetQueuedCount(loop) < count)
            std::this_thread::yield();
    }

    static void WaitForStopRequest(System::CMessageLoop& loop)
    {
        while (!IsStopRequested(loop))
            std::this_thread::yield();
    }
};

} // namespace Corvel::Test
