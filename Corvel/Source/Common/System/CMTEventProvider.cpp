/*
 * Takes the provider's lock for the length of each operation and then runs the base class's
 * version. Listeners run with the lock held, so a listener must not wait for another thread that
 * is using the same provider.
 */
#include "System/CMTEventProvider.h"

namespace Corvel::System {

class CMTEventProvider::CScopedLock
{
public:
    explicit CScopedLock(CCriticalSection& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~CScopedLock() { m_Lock.Unlock(); }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

private:
    CCriticalSection& m_Lock;
};

void CMTEventProvider::Connect(Core::ICommand* command)
{
    CScopedLock lock(m_Lock);
    CEventProvider::Connect(command);
}

void CMTEventProvider::Connect(Core::ICommand& command)
{
    // The pointer overload locks a second time, which the recursive lock allows.
    CScopedLock lock(m_Lock);
    // Through the virtual entry, so a derived provider sees one kind of connection.
    Connect(&command);
}

void CMTEventProvider::Disconnect(Core::ICommand*& command, bool destroy)
{
    CScopedLock lock(m_Lock);
    CEventProvider::Disconnect(command, destroy);
}

void CMTEventProvider::DisconnectAll(Core::ICommand* command)
{
    CScopedLock lock(m_Lock);
    CEventProvider::DisconnectAll(command);
}

void CMTEventProvider::Notify()
{
    CScopedLock lock(m_Lock);
    CEventProvider::Notify();
}

} // namespace Corvel::System
