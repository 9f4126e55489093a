#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

union _XEvent;
using XEvent = _XEvent;

namespace Corvel::Platform {

// Receives every X event the main loop reads; each handler picks its own windows.
class IX11EventHandler
{
public:
    virtual void HandleX11Event(XEvent& event) = 0;
    virtual ~IX11EventHandler() = default;
};

// Told when a descriptor it watches through the main loop is readable (or at its end).
class IX11DescriptorHandler
{
public:
    virtual void HandleDescriptorReady(int descriptor) = 0;
    virtual ~IX11DescriptorHandler() = default;
};

// The main thread's loop: waits on the X connection's descriptor (when a display is
// open), the main run loop's wake descriptor and its next timer, then reads the X
// events, runs the requests and fires the timers of the current mode. Loops nest: a
// modal panel or an event-tracking loop runs inside a pass of the loop below it. A
// host that owns the thread pumps it with RunOnce from its own run loop instead.
class CX11MainLoop
{
public:
    static CX11MainLoop& GetMain();

    // The mode of the innermost running loop; the default mode when none runs.
    unsigned GetCurrentMode() const;
    std::size_t GetDepth() const { return m_Frames.size(); }

    // One non-blocking pass in the current mode (for a host's run loop or timer).
    // Returns whether anything was handled. With no X event queued or readable, no request
    // waiting, no timer due and no request written since the last flush it returns at once:
    // no flush, no poll, no allocation (some hosts call it on every turn of their loop).
    bool RunOnce();
    // Whether a pass in the mode would find something to do (see RunOnce). Without reading,
    // the connection's descriptor is not read (no system call): events the server sent but
    // Xlib has not read yet are not seen.
    bool HasWork(unsigned mode, bool reading = true);
    // X events, requests and ready descriptors handled so far (timers not counted): what
    // tells input and posted work from a timer's tick.
    std::uint64_t GetHandledCount() const { return m_HandledCount; }
    // Runs a nested loop in the mode until Stop is called inside it.
    void Run(unsigned mode);
    // The same, ending also after the pass that sets the flag (a modal session ends so when
    // loops of its own run inside it).
    void RunWhileNot(unsigned mode, const bool& done);
    // Ends the innermost running loop after its current pass.
    void Stop();

    // One pass in the mode waiting at most timeoutMs (negative: until something happens).
    bool RunPass(unsigned mode, int timeoutMs);

    void AddEventHandler(IX11EventHandler* handler);
    void RemoveEventHandler(IX11EventHandler* handler);

    // Waits on the descriptor too, beside the X and wake ones, in the loops of the modes;
    // the handler runs on the main thread once per pass that finds it readable. A handler
    // may watch several descriptors; one that is no longer open is no longer waited on.
    // False for a null handler, a negative descriptor or a pair already watched.
    bool AddDescriptorHandler(int descriptor, IX11DescriptorHandler* handler, unsigned modes = kRunLoopCommonModes);
    // Stops every watch of the handler; safe inside any handler's call.
    void RemoveDescriptorHandler(IX11DescriptorHandler* handler);
    std::size_t GetDescriptorHandlerCount() const { return m_Descriptors.size(); }

    CThreadRunLoop& GetRunLoop() { return m_RunLoop; }
    // The descriptors a host's run loop watches: the X connection's (or -1) and the wake one.
    int GetX11Descriptor() const;
    int GetWakeDescriptor() const { return m_RunLoop.GetWakeDescriptor(); }

private:
    explicit CX11MainLoop(CThreadRunLoop& runLoop) : m_RunLoop(runLoop) {}

    struct Frame
    {
        unsigned mode;
        bool stopped;
    };

    struct Watch
    {
        int descriptor;
        IX11DescriptorHandler* handler;
        unsigned modes;
        bool closed; // reported not open: left out of the wait
    };

    std::size_t DispatchX11Events();
    bool IsWatched(int descriptor, const IX11DescriptorHandler* handler) const;

    CThreadRunLoop& m_RunLoop;
    std::vector<Frame> m_Frames;
    std::vector<IX11EventHandler*> m_Handlers;
    std::uint64_t m_HandlersVersion = 0; // advanced by every change of the list
    std::vector<Watch> m_Descriptors;
    // The connection's next request serial at the last flush: a different one means
    // requests wait in Xlib's buffer.
    unsigned long m_FlushedRequest = 0;
    std::uint64_t m_HandledCount = 0;
};

} // namespace Corvel::Platform
