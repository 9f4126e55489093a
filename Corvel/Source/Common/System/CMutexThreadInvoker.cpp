/*
 * Runs each command inside the caller's own Invoke or Post call, so a true result means it has
 * already executed.
 */
#include "System/CMutexThreadInvoker.h"

#include "System/CScopedLock.h"

namespace Corvel::System {

bool CMutexThreadInvoker::Invoke(Core::ICommand* command, int owned)
{
    if (command == nullptr)
        return false;
    {
        CScopedLock lock(m_Lock);
        command->Execute();
    }
    // Deleted once this call's lock scope has closed, so the destructor runs outside it.
    if (owned != 0)
        delete command;
    return true;
}

bool CMutexThreadInvoker::Post(Core::ICommand* command, int owned)
{
    return Invoke(command, owned);
}

bool CMutexThreadInvoker::IsCurrentThread()
{
    return true;
}

Core::ILock& CMutexThreadInvoker::GetLock()
{
    return m_Lock;
}

} // namespace Corvel::System
