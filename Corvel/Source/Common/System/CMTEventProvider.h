#pragma once

#include "Core/CEventProvider.h"
#include "System/CCriticalSection.h"

namespace Corvel::System {

// The thread-safe twin of CEventProvider: every operation runs under the
// provider's own critical section, a whole notification included. The lock is
// recursive, so listeners may connect, disconnect or notify again on the
// notifying thread while other threads wait.
class CMTEventProvider : public Core::CEventProvider
{
public:
    CMTEventProvider() = default;

    void Connect(Core::ICommand* command) override;
    void Connect(Core::ICommand& command) override;
    void Disconnect(Core::ICommand*& command, bool destroy) override;
    void DisconnectAll(Core::ICommand* command) override;
    void Notify() override;

private:
    class CScopedLock;

    CCriticalSection m_Lock;
};

} // namespace Corvel::System
