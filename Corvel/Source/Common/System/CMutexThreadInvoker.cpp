#include "System/CMutexThreadInvoker.h"


namespace Corvel::System {

namespace {

class CScopedLock
{
public:
    explicit CScopedLock(Core::ILock& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~CScopedLock() { m_Lock.Unlock(); }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

private:
    Core::ILock& m_Lock;
};

} // namespace

bool CMutexThreadInvoker::Invoke(Core::ICommand* command, int owned)
{
    if (command == nullptr)
        return false;
    {
        CScopedLock lock(m_Lock);
        command->Execute();
    }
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
