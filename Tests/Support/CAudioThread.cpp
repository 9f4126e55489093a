/*
 * Hands work to a dedicated thread through a pointer guarded by a mutex and blocks the caller
 * until it has run. One condition variable signals work, completion and quit.
 */
#include "Tests/Support/CAudioThread.h"

namespace Corvel::Test {

// m_Thread is declared last, so everything Loop uses exists before the thread starts.
CAudioThread::CAudioThread() : m_Thread([this] { Loop(); }) {}

CAudioThread::~CAudioThread()
{
    {
        std::lock_guard lock(m_Mutex);
        m_Quit = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void CAudioThread::Run(const std::function<void()>& work)
{
    std::unique_lock lock(m_Mutex);
    m_pWork = &work;
    m_Done = false;
    m_Wake.notify_all();
    m_Wake.wait(lock, [this] { return m_Done; });
}

void CAudioThread::Loop()
{
    std::unique_lock lock(m_Mutex);
    while (true)
    {
        m_Wake.wait(lock, [this] { return m_Quit || m_pWork != nullptr; });
        if (m_pWork == nullptr)
            return;
        const std::function<void()>* work = m_pWork;
        // Released so that the work runs without the mutex held.
        lock.unlock();
        (*work)();
        lock.lock();
        m_pWork = nullptr;
        m_Done = true;
        m_Wake.notify_all();
    }
}

} // namespace Corvel::Test
