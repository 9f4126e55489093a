#pragma once

#include "Core/ICommand.h"

namespace Corvel::System {

// Lets an object hand commands to another thread's queue without those commands
// outliving it. Wrap turns a command into an owned trampoline for the invoker;
// once the guard is revoked (at the latest when it is destroyed) trampolines
// still in a queue do nothing. A trampoline runs its command under the guard's
// lock, so Revoke also waits for one that is running on another thread.
class CPostGuard
{
public:
    CPostGuard();
    ~CPostGuard();
    CPostGuard(const CPostGuard&) = delete;
    CPostGuard& operator=(const CPostGuard&) = delete;

    // The trampoline to post with owned = 1; it destroys the command when owned.
    // Null when memory runs out (an owned command is then destroyed at once).
    Core::ICommand* Wrap(Core::ICommand* command, int owned);

    // Once it returns, no trampoline of this guard runs its command again. May be
    // called from inside a trampoline's command (the lock is recursive).
    void Revoke();

private:
    class CLink;
    class CTrampoline;

    CLink* m_pLink;
};

} // namespace Corvel::System
