#include "Platform/CoreFoundation/CFRunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

using Corvel::Platform::CThreadRunLoop;
using Corvel::Platform::IRunLoopRequest;

struct __CFRunLoop
{
    CThreadRunLoop* loop;
};

namespace
{

// The loops whose threads still run; a loop leaves it before its thread's loop closes,
// so work is never handed to a loop that is gone.
struct LiveLoops
{
    std::mutex lock;
    std::vector<CFRunLoopRef> loops;
};

LiveLoops& GetLiveLoops()
{
    // Never destroyed: threads may end during static destruction.
    static LiveLoops* const live = new LiveLoops();
    return *live;
}

bool IsLive(CFRunLoopRef loop)
{
    const std::vector<CFRunLoopRef>& loops = GetLiveLoops().loops;
    return std::find(loops.begin(), loops.end(), loop) != loops.end();
}

CFRunLoopRef MainLoop()
{
    static CFRunLoopRef const main = []
    {
        auto* made = new __CFRunLoop{&CThreadRunLoop::GetMain()};
        LiveLoops& live = GetLiveLoops();
        std::lock_guard lock(live.lock);
        live.loops.push_back(made);
        return made;
    }();
    return main;
}

bool OnMainThread()
{
    return CThreadRunLoop::GetMain().IsCurrentThread();
}

// A thread's own loop, made on first use and closed when the thread ends.
class CThreadLoopHolder
{
public:
    CThreadLoopHolder()
    {
        try
        {
            m_Thread = std::make_unique<CThreadRunLoop>();
            m_Ref = std::make_unique<__CFRunLoop>(__CFRunLoop{m_Thread.get()});
            LiveLoops& live = GetLiveLoops();
            std::lock_guard lock(live.lock);
            live.loops.push_back(m_Ref.get());
        }
        catch (const std::exception&)
        {
            m_Ref.reset();
            m_Thread.reset();
        }
    }

    ~CThreadLoopHolder()
    {
        if (m_Ref == nullptr)
            return;
        {
            LiveLoops& live = GetLiveLoops();
            std::lock_guard lock(live.lock);
            std::erase(live.loops, m_Ref.get());
        }
        m_Thread->Close();
    }

    CThreadLoopHolder(const CThreadLoopHolder&) = delete;
    CThreadLoopHolder& operator=(const CThreadLoopHolder&) = delete;

    CFRunLoopRef Get() const { return m_Ref.get(); }

private:
    std::unique_ptr<CThreadRunLoop> m_Thread;
    std::unique_ptr<__CFRunLoop> m_Ref;
};

} // namespace

const CFStringRef kCFRunLoopDefaultMode = CFStringMakeConstantString("kCFRunLoopDefaultMode");

CFRunLoopRef CFRunLoopGetMain()
{
    return MainLoop();
}

CFRunLoopRef CFRunLoopGetCurrent()
{
    if (OnMainThread())
        return MainLoop();
    thread_local CThreadLoopHolder holder;
    return holder.Get();
}

SInt32 CFRunLoopRunInMode(CFStringRef /*mode*/, CFTimeInterval seconds, Boolean returnAfterSourceHandled)
{
    CFRunLoopRef current = CFRunLoopGetCurrent();
    if (current == nullptr)
        return kCFRunLoopRunFinished;
    CThreadRunLoop& loop = *current->loop;
    using Clock = std::chrono::steady_clock;
    const bool bounded = std::isfinite(seconds);
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(bounded ? std::max(seconds, 0.0) : 0.0));
    for (;;)
    {
        if (loop.RunPending() > 0 && returnAfterSourceHandled)
            return kCFRunLoopRunHandledSource;
        const Clock::time_point now = Clock::now();
        if (bounded && now >= deadline)
            return kCFRunLoopRunTimedOut;
        int waitMs = 100;
        if (bounded)
        {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
            waitMs = static_cast<int>(std::clamp<long long>(left, 1, 100));
        }
        loop.WaitForRequests(waitMs);
    }
}

Boolean CFRunLoopPerformRequest(CFRunLoopRef loop, IRunLoopRequest* request)
{
    if (request == nullptr)
        return false;
    if (loop != nullptr)
    {
        LiveLoops& live = GetLiveLoops();
        std::lock_guard lock(live.lock);
        if (IsLive(loop))
            return loop->loop->Perform(request);
    }
    delete request;
    return false;
}

Boolean CFRunLoopIsCurrent(CFRunLoopRef loop)
{
    if (loop == nullptr)
        return false;
    LiveLoops& live = GetLiveLoops();
    std::lock_guard lock(live.lock);
    return IsLive(loop) && loop->loop->IsCurrentThread();
}
