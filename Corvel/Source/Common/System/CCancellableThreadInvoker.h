#pragma once

#include "System/IThreadInvoker.h"

namespace Corvel::System {

// Wraps another invoker so that everything posted through it can be cancelled at
// once: a cancelled command still reaches the target thread but does nothing
// there, and its command object is released at cancellation. Owners stop it in
// this order: SetAccepting(false), CancelAll, destroy.
class CCancellableThreadInvoker : public virtual IThreadInvoker
{
public:
    // The wrapped invoker is not owned and must outlive this one.
    explicit CCancellableThreadInvoker(IThreadInvoker* invoker);
    ~CCancellableThreadInvoker() override;
    CCancellableThreadInvoker(const CCancellableThreadInvoker&) = delete;
    CCancellableThreadInvoker& operator=(const CCancellableThreadInvoker&) = delete;

    // Forwarded unchanged: not cancellable.
    bool Invoke(Core::ICommand* command, int owned) override;
    // False without running or keeping the command when not accepting.
    bool Post(Core::ICommand* command, int owned) override;
    bool IsCurrentThread() override;

    void SetAccepting(bool accepting);
    // Once it returns no pending command runs; a command running on another
    // thread at that moment is waited for.
    void CancelAll();

    class CCancellableCommand;
    class CCancellableCommandWrapper;

private:
    class CShared;

    IThreadInvoker* m_pInvoker;
    CShared* m_pShared;  // null when memory ran out: nothing is accepted then
};

} // namespace Corvel::System
