#include "Platform/NativeUI/X11MainLoop.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

#include <poll.h>

#include <X11/Xlib.h>

#include "Platform/NativeUI/X11Display.h"

namespace Corvel::Platform {

CX11MainLoop& CX11MainLoop::GetMain()
{
    // Never destroyed, like the main run loop it serves.
    static CX11MainLoop* const main = new CX11MainLoop(CThreadRunLoop::GetMain());
    return *main;
}

unsigned CX11MainLoop::GetCurrentMode() const
{
    return m_Frames.empty() ? kRunLoopDefaultMode : m_Frames.back().mode;
}

int CX11MainLoop::GetX11Descriptor() const
{
    return CX11Display::GetDescriptor();
}

bool CX11MainLoop::HasWork(unsigned mode, bool reading)
{
    if (Display* display = CX11Display::Get()) {
        if (NextRequest(display) != m_FlushedRequest)
            return true;
        // Reading takes what the descriptor holds without flushing or blocking.
        if (XEventsQueued(display, reading ? QueuedAfterReading : QueuedAlready) > 0)
            return true;
    }
    if (m_RunLoop.MayHavePending() || m_RunLoop.GetMillisecondsToNextTimer(mode) == 0)
        return true;
    // Watched descriptors can only be asked by a poll: the pass does that.
    return std::any_of(m_Descriptors.begin(), m_Descriptors.end(),
                       [mode](const Watch& watch) { return (watch.modes & mode) != 0 && !watch.closed; });
}

bool CX11MainLoop::RunOnce()
{
    const unsigned mode = GetCurrentMode();
    if (!m_RunLoop.IsCurrentThread() || !HasWork(mode))
        return false;
    return RunPass(mode, 0);
}

void CX11MainLoop::Run(unsigned mode)
{
    const bool never = false;
    RunWhileNot(mode, never);
}

void CX11MainLoop::RunWhileNot(unsigned mode, const bool& done)
{
    if (!m_RunLoop.IsCurrentThread())
        return;
    const std::size_t depth = m_Frames.size();
    m_Frames.push_back({mode, false});
    while (!m_Frames[depth].stopped && !done)
        RunPass(mode, -1);
    m_Frames.pop_back();
}

void CX11MainLoop::Stop()
{
    if (!m_Frames.empty())
        m_Frames.back().stopped = true;
}

void CX11MainLoop::AddEventHandler(IX11EventHandler* handler)
{
    if (handler != nullptr && std::find(m_Handlers.begin(), m_Handlers.end(), handler) == m_Handlers.end()) {
        m_Handlers.push_back(handler);
        ++m_HandlersVersion;
    }
}

void CX11MainLoop::RemoveEventHandler(IX11EventHandler* handler)
{
    m_Handlers.erase(std::remove(m_Handlers.begin(), m_Handlers.end(), handler), m_Handlers.end());
    ++m_HandlersVersion;
}

bool CX11MainLoop::AddDescriptorHandler(int descriptor, IX11DescriptorHandler* handler, unsigned modes)
{
    if (handler == nullptr || descriptor < 0 || modes == 0 || IsWatched(descriptor, handler))
        return false;
    m_Descriptors.push_back({descriptor, handler, modes, false});
    return true;
}

void CX11MainLoop::RemoveDescriptorHandler(IX11DescriptorHandler* handler)
{
    m_Descriptors.erase(std::remove_if(m_Descriptors.begin(), m_Descriptors.end(),
                                       [handler](const Watch& watch) { return watch.handler == handler; }),
                        m_Descriptors.end());
}

bool CX11MainLoop::IsWatched(int descriptor, const IX11DescriptorHandler* handler) const
{
    return std::any_of(m_Descriptors.begin(), m_Descriptors.end(), [&](const Watch& watch) {
        return watch.descriptor == descriptor && watch.handler == handler;
    });
}

std::size_t CX11MainLoop::DispatchX11Events()
{
    Display* display = CX11Display::Get();
    if (display == nullptr)
        return 0;
    std::size_t count = 0;
    // XPending reads what the descriptor holds without blocking; the events it counts are
    // then taken without asking again.
    int queued = 0;
    while (CX11Display::Get() == display && (queued > 0 || (queued = XPending(display)) > 0))
    {
        XEvent event;
        XNextEvent(display, &event);
        --queued;
        ++count;
        // A copy: a handler may add or remove handlers; one removed meanwhile is skipped.
        IX11EventHandler* few[16];
        std::vector<IX11EventHandler*> many;
        IX11EventHandler** handlers = few;
        const std::size_t total = m_Handlers.size();
        if (total > std::size(few)) {
            many = m_Handlers;
            handlers = many.data();
        } else {
            std::copy(m_Handlers.begin(), m_Handlers.end(), few);
        }
        const std::uint64_t version = m_HandlersVersion;
        for (std::size_t i = 0; i < total; ++i)
            if (m_HandlersVersion == version ||
                std::find(m_Handlers.begin(), m_Handlers.end(), handlers[i]) != m_Handlers.end())
                handlers[i]->HandleX11Event(event);
    }
    return count;
}

bool CX11MainLoop::RunPass(unsigned mode, int timeoutMs)
{
    if (!m_RunLoop.IsCurrentThread())
        return false;
    Display* display = CX11Display::Get();
    int wait = timeoutMs;
    const int toTimer = m_RunLoop.GetMillisecondsToNextTimer(mode);
    if (toTimer >= 0 && (wait < 0 || toTimer < wait))
        wait = toTimer;
    // Flushing may read the server's answer off the socket into Xlib's buffers,
    // so what is queued is asked after it; events read already, and requests left
    // by another mode, leave no descriptor readable.
    if (display != nullptr) {
        XFlush(display);
        m_FlushedRequest = NextRequest(display);
    }
    if ((display != nullptr && XEventsQueued(display, QueuedAfterReading) > 0) || m_RunLoop.HasPending(mode))
        wait = 0;
    // The watches of this mode, copied: a handler may add or remove watches while it runs.
    constexpr std::size_t kFew = 16;
    pollfd few[kFew];
    Watch fewWatches[kFew];
    std::vector<pollfd> manyDescriptors;
    std::vector<Watch> manyWatches;
    std::size_t watched = 0;
    for (const Watch& watch : m_Descriptors)
        if ((watch.modes & mode) != 0 && !watch.closed)
            ++watched;
    pollfd* descriptors = few;
    Watch* watches = fewWatches;
    if (watched + 2 > kFew) {
        manyDescriptors.resize(watched + 2);
        manyWatches.resize(watched);
        descriptors = manyDescriptors.data();
        watches = manyWatches.data();
    }
    descriptors[0] = {m_RunLoop.GetWakeDescriptor(), POLLIN, 0};
    descriptors[1] = {display != nullptr ? ConnectionNumber(display) : -1, POLLIN, 0};
    std::size_t count = 2;
    for (const Watch& watch : m_Descriptors)
        if ((watch.modes & mode) != 0 && !watch.closed) {
            watches[count - 2] = watch;
            descriptors[count++] = {watch.descriptor, POLLIN, 0};
        }
    int result;
    do
        result = poll(descriptors, static_cast<nfds_t>(count), wait);
    while (result < 0 && errno == EINTR);
    std::size_t handled = DispatchX11Events();
    handled += m_RunLoop.RunPending(mode);
    for (std::size_t i = 2; result > 0 && i < count; ++i) {
        const Watch& watch = watches[i - 2];
        const short events = descriptors[i].revents;
        if ((events & POLLNVAL) != 0) {
            // Closed without being unwatched: waiting on it would return at once forever.
            for (Watch& live : m_Descriptors)
                if (live.descriptor == watch.descriptor && live.handler == watch.handler)
                    live.closed = true;
        } else if ((events & (POLLIN | POLLHUP | POLLERR)) != 0 && IsWatched(watch.descriptor, watch.handler)) {
            watch.handler->HandleDescriptorReady(watch.descriptor);
            ++handled;
        }
    }
    m_HandledCount += handled;
    handled += m_RunLoop.FireTimers(mode);
    // What ran may have drawn: a host may not call again for a while, so its requests go
    // out before the pass ends.
    if (display != nullptr && CX11Display::Get() == display && NextRequest(display) != m_FlushedRequest) {
        XFlush(display);
        m_FlushedRequest = NextRequest(display);
    }
    return handled != 0;
}

} // namespace Corvel::Platform
