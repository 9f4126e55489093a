/*
 * Keeps one run-loop timer per command, keyed by the command pointer, and has the loop execute the
 * command when the timer fires. The map owns the timers while the loop gets raw pointers, so
 * removal takes a timer off the loop before destroying it. The commands stay the caller's until
 * RemoveTimer is told to destroy one.
 */
#include "System/COSXTimerProvider.h"

#include <chrono>
#include <new>

#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace Corvel::GUI {

namespace {

void ExecuteCommand(void* context)
{
    static_cast<Core::ICommand*>(context)->Execute();
}

} // namespace

COSXTimerProvider::COSXTimerProvider(Platform::CThreadRunLoop* runLoop) : m_pRunLoop(runLoop) {}

COSXTimerProvider::~COSXTimerProvider()
{
    if (m_pRunLoop != nullptr)
        for (auto& [command, timer] : m_Timers)
            m_pRunLoop->RemoveTimer(timer.get(), Platform::kRunLoopCommonModes);
}

void COSXTimerProvider::AddTimer(int periodMs, Core::ICommand* command)
{
    if (command == nullptr)
        return;
    // A command has at most one timer, so adding it again restarts it with the new period; false
    // keeps the command itself alive.
    RemoveTimer(command, false);
    const double interval = periodMs * 0.001;
    // 250 ms gives an interval of 0.25 s and a first firing that far ahead; a zero or negative
    // period is due at once.
    const auto firstFiring = Platform::CRunLoopTimer::Clock::now()
                             + std::chrono::duration_cast<Platform::CRunLoopTimer::Clock::duration>(
                                 std::chrono::duration<double>(interval > 0.0 ? interval : 0.0));
    std::unique_ptr<Platform::CRunLoopTimer> timer(
        new (std::nothrow) Platform::CRunLoopTimer(firstFiring, interval, &ExecuteCommand, command));
    if (timer != nullptr && m_pRunLoop != nullptr)
        m_pRunLoop->AddTimer(timer.get(), Platform::kRunLoopCommonModes);
    try
    {
        m_Timers[command] = std::move(timer);
    }
    catch (...)
    {
    }
}

void COSXTimerProvider::RemoveTimer(Core::ICommand* command, bool destroy)
{
    auto found = m_Timers.find(command);
    if (found != m_Timers.end())
    {
        if (m_pRunLoop != nullptr && found->second != nullptr)
            m_pRunLoop->RemoveTimer(found->second.get(), Platform::kRunLoopCommonModes);
        // This destroys the timer, so the loop has to have let go of it by now.
        m_Timers.erase(found);
    }
    // Applies even when the command had no timer.
    if (command != nullptr && destroy)
        delete command;
}

void COSXTimerProvider::SetRunLoop(Platform::CThreadRunLoop* runLoop)
{
    if (runLoop == m_pRunLoop)
        return;
    for (auto& [command, timer] : m_Timers)
    {
        if (m_pRunLoop != nullptr)
            m_pRunLoop->RemoveTimer(timer.get(), Platform::kRunLoopCommonModes);
        if (runLoop != nullptr)
            runLoop->AddTimer(timer.get(), Platform::kRunLoopCommonModes);
    }
    m_pRunLoop = runLoop;
}

} // namespace Corvel::GUI
