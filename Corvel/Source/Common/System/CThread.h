#pragma once

#include <atomic>

#include <pthread.h>

namespace Corvel::System {

// One operating-system thread running an entry function with a user pointer.
// Destroying the object neither stops nor waits for the thread: the owner waits
// (Wait with -1) first.
class CThread
{
public:
    using EntryFunction = void (*)(void* userData);

    // With start, the thread starts at once with the default scheduling (-1).
    CThread(EntryFunction entry, void* userData, bool start);
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // priority: negative keeps the default scheduling, 0..1 maps onto the
    // policy's priority range, 1 also asks for real-time scheduling where permitted.
    // Restarting is allowed once the previous thread has been joined.
    virtual void Start(float priority);
    virtual void Cancel();
    virtual bool IsCurrentThread();
    // -1 joins the thread; any other value returns at once.
    virtual void Wait(int timeoutMs);
    // 0 before Start and once the thread has been joined.
    virtual pthread_t GetHandle();
    virtual ~CThread();

    static pthread_t GetCurrentThreadId();
    static bool IsSameThread(pthread_t first, pthread_t second);
    static void Join(pthread_t handle);
    static int GetLogicalProcessorCount();

    // The priority within [min, max] that Start gives for a priority in 0..1.
    static int MapPriority(int minPriority, int maxPriority, float priority);

private:
    static void* StartRoutine(void* self);
    void ApplyPriority(pthread_t handle, float priority);

    std::atomic<pthread_t> m_Handle{0};
    void* m_UserData;
    EntryFunction m_Entry;
    // Started and not yet joined through Wait: a second join would be undefined.
    bool m_Joinable = false;
};

} // namespace Corvel::System
