#pragma once

#include "System/CCriticalSection.h"
#include "System/IThreadInvoker.h"

namespace Corvel::System {

// Runs every command at once on the caller's thread under one recursive lock,
// so commands from several threads never overlap.
class CMutexThreadInvoker : public virtual IThreadInvoker
{
public:
    bool Invoke(Core::ICommand* command, int owned) override;
    // Runs the command before returning, as Invoke does.
    bool Post(Core::ICommand* command, int owned) override;
    bool IsCurrentThread() override;

    Core::ILock& GetLock();

private:
    CCriticalSection m_Lock;
};

} // namespace Corvel::System
