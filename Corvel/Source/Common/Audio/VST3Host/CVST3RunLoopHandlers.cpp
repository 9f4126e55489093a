/*
 * Ties a plug-in editor's descriptor and timer handlers to the host's main loop through small
 * owner objects, one per registration. Creating a CWatch or CTimer references its handler, and
 * destroying it ends the delivery and drops that reference, so the two vectors are the whole
 * state. The loop calls back through HandleDescriptorReady and Fire, and the plug-in code run
 * there may come back into the methods here. Removal therefore takes entries out of the vectors
 * first and destroys them afterwards.
 */
#include "Audio/VST3Host/CVST3RunLoopHandlers.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace Corvel::Audio::VST3Host
{

namespace
{

using Platform::CRunLoopTimer;
using Platform::CThreadRunLoop;
using Platform::CX11MainLoop;

// The vectors have no lock; the public methods that return a result use this check to keep them to
// one thread.
bool IsOnMainThread()
{
    return CThreadRunLoop::GetMain().IsCurrentThread();
}

// The handler is referenced for the call: it may unregister itself, or have its frame
// cleared, from inside it.
template <typename Handler, typename Call>
void CallReferenced(Handler* handler, Call call)
{
    handler->addRef();
    call(handler);
    handler->release();
}

} // namespace

class CVST3RunLoopHandlers::CWatch : public Platform::IX11DescriptorHandler
{
public:
    CWatch(VST3::Linux::IEventHandler* handler, int fd) : handler(handler), fd(fd) { handler->addRef(); }
    ~CWatch() override
    {
        // Leaves the loop before the release, so that no event can reach this watch once its
        // handler may be gone.
        CX11MainLoop::GetMain().RemoveDescriptorHandler(this);
        handler->release();
    }
    void HandleDescriptorReady(int descriptor) override
    {
        // This watch may be gone once the handler returns.
        CallReferenced(handler, [descriptor](VST3::Linux::IEventHandler* h) { h->onFDIsSet(descriptor); });
    }

    VST3::Linux::IEventHandler* const handler;
    const int fd;
};

class CVST3RunLoopHandlers::CTimer
{
public:
    // The first tick comes one period from now, not at once: 20 ms gives a start of Now() + 20 ms
    // and an interval of 0.02 s.
    CTimer(VST3::Linux::ITimerHandler* handler, VST3::Linux::TimerInterval milliseconds)
        : handler(handler)
        , m_Timer(CThreadRunLoop::GetMain().Now() + std::chrono::milliseconds(milliseconds),
                  static_cast<double>(milliseconds) * 0.001, &CTimer::Fire, this)
    {
        handler->addRef();
        CThreadRunLoop::GetMain().AddTimer(&m_Timer, Platform::kRunLoopCommonModes);
    }
    // The run-loop timer leaves the loop as it goes.
    ~CTimer() { handler->release(); }

    VST3::Linux::ITimerHandler* const handler;

private:
    static void Fire(void* context)
    {
        // The handler is read out of the timer before the call and context is not touched
        // afterwards, since onTimer may unregister and so destroy this CTimer.
        CallReferenced(static_cast<CTimer*>(context)->handler, [](VST3::Linux::ITimerHandler* h) { h->onTimer(); });
    }

    CRunLoopTimer m_Timer;
};

CVST3RunLoopHandlers::CVST3RunLoopHandlers() = default;

CVST3RunLoopHandlers::~CVST3RunLoopHandlers()
{
    Clear();
}

VST3::tresult CVST3RunLoopHandlers::RegisterEventHandler(VST3::Linux::IEventHandler* handler,
                                                          VST3::Linux::FileDescriptor fd)
{
    if (handler == nullptr || fd < 0)
        return VST3::kInvalidArgument;
    if (!IsOnMainThread())
        return VST3::kResultFalse;
    // Only the exact pair counts as a duplicate: one handler may watch several descriptors, each
    // with a CWatch and a reference of its own.
    if (std::any_of(m_Watches.begin(), m_Watches.end(),
                    [&](const auto& watch) { return watch->handler == handler && watch->fd == fd; }))
        return VST3::kInvalidArgument;
    std::unique_ptr<CWatch> watch(new (std::nothrow) CWatch(handler, fd));
    // The watch joins the vector only once the loop has accepted it. On a refusal the unique_ptr
    // destroys it, which gives the handler's reference back.
    if (watch == nullptr || !CX11MainLoop::GetMain().AddDescriptorHandler(fd, watch.get()))
        return VST3::kResultFalse;
    m_Watches.push_back(std::move(watch));
    return VST3::kResultOk;
}

VST3::tresult CVST3RunLoopHandlers::UnregisterEventHandler(VST3::Linux::IEventHandler* handler)
{
    if (handler == nullptr)
        return VST3::kInvalidArgument;
    if (!IsOnMainThread())
        return VST3::kResultFalse;
    // Taken out before they go: a release may reach the handler's destructor, which may
    // unregister again.
    std::vector<std::unique_ptr<CWatch>> gone;
    for (auto it = m_Watches.begin(); it != m_Watches.end();)
        if ((*it)->handler == handler)
        {
            gone.push_back(std::move(*it));
            it = m_Watches.erase(it);
        }
        else
            ++it;
    return gone.empty() ? VST3::kInvalidArgument : VST3::kResultOk;
}

VST3::tresult CVST3RunLoopHandlers::RegisterTimer(VST3::Linux::ITimerHandler* handler,
                                                   VST3::Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return VST3::kInvalidArgument;
    if (!IsOnMainThread())
        return VST3::kResultFalse;
    // Unlike descriptors, a handler has at most one timer, so UnregisterTimer can stop at the
    // first match.
    if (std::any_of(m_Timers.begin(), m_Timers.end(), [&](const auto& timer) { return timer->handler == handler; }))
        return VST3::kInvalidArgument;
    // Periods past a day are a day: the run loop's clock arithmetic must not overflow.
    constexpr VST3::Linux::TimerInterval kLongest = 24ull * 3600ull * 1000ull;
    // A period of two days, 172,800,000 ms, is registered as 86,400,000 ms.
    std::unique_ptr<CTimer> timer(new (std::nothrow) CTimer(handler, std::min(milliseconds, kLongest)));
    if (timer == nullptr)
        return VST3::kResultFalse;
    m_Timers.push_back(std::move(timer));
    return VST3::kResultOk;
}

VST3::tresult CVST3RunLoopHandlers::UnregisterTimer(VST3::Linux::ITimerHandler* handler)
{
    if (handler == nullptr)
        return VST3::kInvalidArgument;
    if (!IsOnMainThread())
        return VST3::kResultFalse;
    const auto it =
        std::find_if(m_Timers.begin(), m_Timers.end(), [&](const auto& timer) { return timer->handler == handler; });
    if (it == m_Timers.end())
        return VST3::kInvalidArgument;
    // Outlives the erase: the release at the end of the function may re-enter this class and must
    // find the entry already gone.
    std::unique_ptr<CTimer> gone = std::move(*it);
    m_Timers.erase(it);
    return VST3::kResultOk;
}

void CVST3RunLoopHandlers::Clear()
{
    // Swapped into locals so that a handler unregistering from its destructor meets empty vectors,
    // not ones being torn down. The locals go in reverse order, timers before watches.
    std::vector<std::unique_ptr<CWatch>> watches;
    std::vector<std::unique_ptr<CTimer>> timers;
    watches.swap(m_Watches);
    timers.swap(m_Timers);
}

} // namespace Corvel::Audio::VST3Host
