#include "System/COSXThreadInvoker.h"

#include <vector>

#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/CCriticalSection.h"
#include "System/CEvent.h"

namespace Corvel::GUI {

namespace {

class CScopedLock
{
public:
    explicit CScopedLock(System::CCriticalSection& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~CScopedLock() { m_Lock.Unlock(); }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

private:
    System::CCriticalSection& m_Lock;
};

struct CWaiter
{
    System::CEvent done{false};
    bool ran = false;  // written before done is set
};

} // namespace

// One handed command: the request queued on the target thread and, while it waits, a link
// of the pending list. It finds its command only while linked: run, flushed or discarded,
// it is a no-op. The loop owns and deletes it.
class COSXThreadInvoker::CCallback : public Platform::IRunLoopRequest
{
public:
    CCallback(std::shared_ptr<CPending> pending, Core::ICommand* command, int owned, CWaiter* waiter)
        : m_Pending(std::move(pending))
        , m_Command(command)
        , m_Owned(owned)
        , m_Waiter(waiter)
    {
    }
    // Unperformed (the loop closed or refused it): the command is dropped.
    ~CCallback() override;
    void Perform() override;

    // Destroys an owned command and answers a waiting caller.
    void Finish(bool ran)
    {
        if (m_Owned != 0)
            delete m_Command;
        CWaiter* waiter = m_Waiter;
        m_Waiter = nullptr;
        if (waiter != nullptr)
        {
            waiter->ran = ran;
            waiter->done.Set();
        }
    }

    std::shared_ptr<CPending> m_Pending;
    Core::ICommand* const m_Command;
    const int m_Owned;
    CWaiter* m_Waiter;  // null for posted commands
    bool m_Performed = false;
    // The pending list, under its lock.
    bool m_Linked = false;
    CCallback* m_Previous = nullptr;
    CCallback* m_Next = nullptr;
};

// The commands handed to the thread and not yet run, oldest first. The execution lock is
// taken before the list lock and held while a command runs or the list is emptied.
struct COSXThreadInvoker::CPending
{
    System::CCriticalSection execution;
    System::CCriticalSection lock;
    CCallback* first = nullptr;
    CCallback* last = nullptr;

    void Insert(CCallback* callback)
    {
        CScopedLock guard(lock);
        callback->m_Previous = last;
        callback->m_Next = nullptr;
        (last != nullptr ? last->m_Next : first) = callback;
        last = callback;
        callback->m_Linked = true;
    }

    // Unlinks the callback; false when it was run, dropped or discarded already.
    bool Take(CCallback* callback)
    {
        CScopedLock guard(lock);
        return Unlink(callback);
    }

    bool Unlink(CCallback* callback)
    {
        if (!callback->m_Linked)
            return false;
        (callback->m_Previous != nullptr ? callback->m_Previous->m_Next : first) = callback->m_Next;
        (callback->m_Next != nullptr ? callback->m_Next->m_Previous : last) = callback->m_Previous;
        callback->m_Linked = false;
        callback->m_Previous = callback->m_Next = nullptr;
        return true;
    }

    void Run(CCallback* callback)
    {
        CScopedLock running(execution);
        if (!Take(callback))
            return;
        callback->m_Command->Execute();
        callback->Finish(true);
    }

    void Drop(CCallback* callback)
    {
        CScopedLock running(execution);
        if (Take(callback))
            callback->Finish(false);
    }

    // Takes every pending callback out, oldest first.
    std::vector<CCallback*> TakeAll()
    {
        std::vector<CCallback*> taken;
        CScopedLock guard(lock);
        for (CCallback* callback = first; callback != nullptr; callback = callback->m_Next)
            taken.push_back(callback);
        for (CCallback* callback : taken)
            Unlink(callback);
        return taken;
    }

    // Runs what is pending in the order it was handed; waiters learn that it ran.
    void Flush()
    {
        CScopedLock running(execution);
        const std::vector<CCallback*> taken = TakeAll();
        for (CCallback* callback : taken)
            callback->m_Command->Execute();
        for (CCallback* callback : taken)
            callback->Finish(true);
    }

    void Discard()
    {
        CScopedLock running(execution);
        for (CCallback* callback : TakeAll())
            callback->Finish(false);
    }
};

COSXThreadInvoker::CCallback::~CCallback()
{
    if (!m_Performed)
        m_Pending->Drop(this);
}

void COSXThreadInvoker::CCallback::Perform()
{
    m_Performed = true;
    m_Pending->Run(this);
}

COSXThreadInvoker::COSXThreadInvoker(Platform::CThreadRunLoop* thread)
    : m_Thread(thread)
    , m_Pending(std::make_shared<CPending>())
{
}

COSXThreadInvoker::~COSXThreadInvoker()
{
    m_Pending->Discard();
}

bool COSXThreadInvoker::IsCurrentThread()
{
    Platform::CThreadRunLoop* thread = m_Thread.load();
    return thread != nullptr && thread->IsCurrentThread();
}

void COSXThreadInvoker::SetThread(Platform::CThreadRunLoop* thread)
{
    m_Thread.store(thread);
}

Platform::CThreadRunLoop* COSXThreadInvoker::GetThread() const
{
    return m_Thread.load();
}

void COSXThreadInvoker::Flush()
{
    m_Thread.store(nullptr);
    m_Pending->Flush();
}

void COSXThreadInvoker::Discard()
{
    m_Pending->Discard();
}

bool COSXThreadInvoker::Invoke(Core::ICommand* command, int owned)
{
    if (command != nullptr && IsCurrentThread())
    {
        {
            CScopedLock running(m_Pending->execution);
            command->Execute();
        }
        if (owned != 0)
            delete command;
        return true;
    }
    return Hand(command, owned, true);
}

bool COSXThreadInvoker::Post(Core::ICommand* command, int owned)
{
    return Hand(command, owned, false);
}

bool COSXThreadInvoker::Hand(Core::ICommand* command, int owned, bool wait)
{
    if (command == nullptr)
        return false;
    CWaiter waiter;
    CCallback* callback = nullptr;
    if (m_Thread.load() != nullptr)
        callback = new (std::nothrow) CCallback(m_Pending, command, owned, wait ? &waiter : nullptr);
    if (callback != nullptr)
        m_Pending->Insert(callback);
    // Read again: an unbinding meanwhile must not leave the command queued nowhere.
    Platform::CThreadRunLoop* thread = m_Thread.load();
    if (callback != nullptr && thread == nullptr)
    {
        // Flushed or discarded meanwhile: the command has been dealt with.
        const bool stillPending = m_Pending->Take(callback);
        callback->m_Performed = true;
        delete callback;
        if (!stillPending)
            return false;
        callback = nullptr;
    }
    if (callback == nullptr)
    {
        if (owned != 0)
            delete command;
        return false;
    }
    // On the main thread to itself, a post waits out event tracking.
    const unsigned modes = !wait && thread == &Platform::CThreadRunLoop::GetMain() && thread->IsCurrentThread()
                               ? Platform::kRunLoopDefaultMode | Platform::kRunLoopModalPanelMode
                               : Platform::kRunLoopCommonModes;
    // A refused callback drops its command, which answers the waiter.
    const bool handed = thread->Perform(callback, modes);
    if (!wait)
        return handed;
    waiter.done.Wait(-1);
    return waiter.ran;
}

} // namespace Corvel::GUI
