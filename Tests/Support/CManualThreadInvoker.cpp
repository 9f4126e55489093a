/*
 * Runs a command at once when Invoke comes from the thread that built the object, and otherwise
 * keeps commands in a mutex-guarded queue that Drain empties. An Invoke from another thread leaves
 * a pointer to its own flag in the queue and sleeps until Drain sets it. Both entry points return
 * false for a null command and queue nothing.
 */
#include "Tests/Support/CManualThreadInvoker.h"

namespace Corvel::Test {

CManualThreadInvoker::CManualThreadInvoker()
    : m_Thread(std::this_thread::get_id())
{
}

CManualThreadInvoker::~CManualThreadInvoker()
{
    for (const Pending& pending : m_Queue)
    {
        if (pending.owned != 0)
            delete pending.command;
    }
}

bool CManualThreadInvoker::Invoke(Core::ICommand* command, int owned)
{
    if (command == nullptr)
        return false;
    if (IsCurrentThread())
    {
        Run({command, owned, nullptr});
        return true;
    }
    bool done = false;
    std::unique_lock lock(m_Mutex);
    m_Queue.push_front({command, owned, &done});
    // The flag is a local of this call; Drain writes it under the lock, so this frame cannot end
    // before the write.
    m_Ran.wait(lock, [&done] { return done; });
    return true;
}

bool CManualThreadInvoker::Post(Core::ICommand* command, int owned)
{
    if (command == nullptr)
        return false;
    std::lock_guard lock(m_Mutex);
    m_Queue.push_back({command, owned, nullptr});
    return true;
}

bool CManualThreadInvoker::IsCurrentThread()
{
    return std::this_thread::get_id() == m_Thread;
}

std::size_t CManualThreadInvoker::Drain()
{
    std::size_t count = 0;
    for (;;)
    {
        Pending pending{};
        {
            std::lock_guard lock(m_Mutex);
            if (m_Queue.empty())
                return count;
            pending = m_Queue.front();
            m_Queue.pop_front();
        }
        // Runs with the lock released, so the command may itself call Post or GetPendingCount
        // without deadlock.
        Run(pending);
        ++count;
        if (pending.done != nullptr)
        {
            std::lock_guard lock(m_Mutex);
            *pending.done = true;
            m_Ran.notify_all();
        }
    }
}

std::size_t CManualThreadInvoker::GetPendingCount() const
{
    std::lock_guard lock(m_Mutex);
    return m_Queue.size();
}

void CManualThreadInvoker::Run(const Pending& pending)
{
    pending.command->Execute();
    if (pending.owned != 0)
        delete pending.command;
}

} // namespace Corvel::Test
