#pragma once

#include <atomic>
#include <memory>

#include "System/IThreadInvoker.h"

namespace Corvel::Platform {
class CThreadRunLoop;
}

namespace Corvel::GUI {

// Runs commands on the thread of one run loop (Platform/ThreadRunLoop), which
// that thread's owner pumps. Destroying the invoker drops the commands that have
// not run (owned ones are destroyed) and turns their queued callbacks into no-ops.
// A command posted on the main thread to the main thread runs in the default and
// modal-panel modes only, so not while a menu tracks or a control is dragged.
class COSXThreadInvoker : public virtual System::IThreadInvoker
{
public:
    // A null thread refuses every command.
    explicit COSXThreadInvoker(Platform::CThreadRunLoop* thread);
    ~COSXThreadInvoker() override;
    COSXThreadInvoker(const COSXThreadInvoker&) = delete;
    COSXThreadInvoker& operator=(const COSXThreadInvoker&) = delete;

    // Runs at once on the target thread; from elsewhere, waits until the target
    // thread has run it. False, with an owned command destroyed, when there is no
    // target thread or the command is dropped before its turn.
    bool Invoke(Core::ICommand* command, int owned) override;
    // Queued also when called on the target thread; same failure rule.
    bool Post(Core::ICommand* command, int owned) override;
    bool IsCurrentThread() override;

    // Binds the invoker to another thread's loop (null: unbound, refusing).
    void SetThread(Platform::CThreadRunLoop* thread);
    Platform::CThreadRunLoop* GetThread() const;
    // Unbinds, then runs every pending command at once on the calling thread and
    // drops their queued callbacks.
    void Flush();
    // Drops every pending command without running it (owned ones are destroyed).
    void Discard();

private:
    struct CPending;
    class CCallback;

    bool Hand(Core::ICommand* command, int owned, bool wait);

    std::atomic<Platform::CThreadRunLoop*> m_Thread;
    // Shared with the callbacks still queued, which may outlive the invoker.
    std::shared_ptr<CPending> m_Pending;
};

} // namespace Corvel::GUI
