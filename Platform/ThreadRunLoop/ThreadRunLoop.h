#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Corvel::Platform {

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
            return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
        return pthread_equal(pthread_self(), m_Thread) != 0;
    }

    // Takes the request. False once the loop is closed; the request is then
    // destroyed unperformed.
    bool Perform(IRunLoopRequest* request)
    {
        if (request == nullptr)
            return false;
        {
            std::lock_guard lock(m_Mutex);
            if (!m_Closed)
            {
                try
                {
                    m_Requests.push_back(request);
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
        return true;
    }

    // On the loop's thread only: performs the requests queued so far, oldest
    // first (those queued meanwhile wait for the next call). Returns how many ran.
    std::size_t RunPending()
    {
        if (!IsCurrentThread())
            return 0;
        std::uint64_t count = 0;
        // Drained before the batch is taken, so a request queued later makes the
        // descriptor readable again.
        while (read(m_WakeDescriptor, &count, sizeof(count)) < 0 && errno == EINTR)
        {
        }
        std::deque<IRunLoopRequest*> batch;
        {
            std::lock_guard lock(m_Mutex);
            batch.swap(m_Requests);
        }
        for (IRunLoopRequest* request : batch)
        {
            request->Perform();
            delete request;
        }
        return batch.size();
    }

    std::size_t GetPendingCount()
    {
        std::lock_guard lock(m_Mutex);
        return m_Requests.size();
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
        std::deque<IRunLoopRequest*> dropped;
        {
            std::lock_guard lock(m_Mutex);
            m_Closed = true;
            dropped.swap(m_Requests);
        }
        for (IRunLoopRequest* request : dropped)
            delete request;
    }

private:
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
    std::deque<IRunLoopRequest*> m_Requests;
    bool m_Closed = false;
};

} // namespace Corvel::Platform
