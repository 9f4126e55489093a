#pragma once

#include <memory>
#include <vector>

#include "Platform/VST3/VST3Controller.h"

namespace Corvel::Audio::VST3Host
{

// What a hosted editor registered with its frame's run loop: descriptor handlers watched by
// the main loop and timers on the main run loop, all in the common modes, so that the
// editor's toolkit gets its X events and ticks also while menus track and dialogs run.
// Each handler is referenced while registered and during each of its calls. Main thread
// only: calls from another thread are refused.
class CVST3RunLoopHandlers
{
public:
    CVST3RunLoopHandlers();
    // Clears.
    ~CVST3RunLoopHandlers();
    CVST3RunLoopHandlers(const CVST3RunLoopHandlers&) = delete;
    CVST3RunLoopHandlers& operator=(const CVST3RunLoopHandlers&) = delete;

    // kInvalidArgument for a null handler, a negative descriptor or a pair already registered.
    VST3::tresult RegisterEventHandler(VST3::Linux::IEventHandler* handler, VST3::Linux::FileDescriptor fd);
    // Every descriptor of the handler; kInvalidArgument when it had none.
    VST3::tresult UnregisterEventHandler(VST3::Linux::IEventHandler* handler);
    // Fires every period from now; kInvalidArgument for a null handler, a zero period or a
    // handler already registered.
    VST3::tresult RegisterTimer(VST3::Linux::ITimerHandler* handler, VST3::Linux::TimerInterval milliseconds);
    VST3::tresult UnregisterTimer(VST3::Linux::ITimerHandler* handler);

    // Drops every registration (what a plug-in forgot to unregister) and releases its handler.
    void Clear();

    std::size_t GetEventHandlerCount() const { return m_Watches.size(); }
    std::size_t GetTimerCount() const { return m_Timers.size(); }

private:
    class CWatch;
    class CTimer;

    std::vector<std::unique_ptr<CWatch>> m_Watches;
    std::vector<std::unique_ptr<CTimer>> m_Timers;
};

} // namespace Corvel::Audio::VST3Host
