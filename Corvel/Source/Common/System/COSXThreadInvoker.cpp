#include "System/COSXThreadInvoker.h"

#include <set>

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

struct CRecord
{
    Core::ICommand* command;
    int owned;
    CWaiter* waiter;  // null for posted commands
};

// Destroys an owned command and answers a waiting caller.
void Finish(CRecord* record, bool ran)
{
    if (record->owned != 0)
        delete record->command;
    CWaiter* waiter = record->waiter;
    delete record;
    if (waiter != nullptr)
    {
        waiter->ran = ran;
        waiter->done.Set();
    }
}

} // namespace

// The records handed to the thread and not yet run. The execution lock is taken
// before the set lock and held while a record runs or the set is discarded.
struct COSXThreadInvoker::CPending
{
    System::CCriticalSection execution;
    System::CCriticalSection lock;
    std::set<CRecord*> records;

    bool Insert(CRecord* record)
    {
        CScopedLock guard(lock);
        try
        {
            records.insert(record);
        }
        catch (...)
        {
            return false;
        }
        return true;
    }

    // Takes the record out; false when it was run, dropped or discarded already.
    bool Take(CRecord* record)
    {
        CScopedLock guard(lock);
        return records.erase(record) != 0;
    }

    void Run(CRecord* record)
    {
        CScopedLock running(execution);
        if (!Take(record))
            return;
        record->command->Execute();
        Finish(record, true);
    }

    void Drop(CRecord* record)
    {
        CScopedLock running(execution);
        if (Take(record))
            Finish(record, false);
    }

    // Runs what is pending in the set's order; waiters learn that it ran.
    void Flush()
    {
        CScopedLock running(execution);
        CScopedLock guard(lock);
        for (CRecord* record : records)
            record->command->Execute();
        for (CRecord* record : records)
            Finish(record, true);
        records.clear();
    }

    void Discard()
    {
        CScopedLock running(execution);
        std::set<CRecord*> dropped;
        {
            CScopedLock guard(lock);
            dropped.swap(records);
        }
        for (CRecord* record : dropped)
            Finish(record, false);
    }
};

// The request queued on the target thread. It finds its record only while the
// record is pending: a discarded one makes it a no-op.
class COSXThreadInvoker::CCallback : public Platform::IRunLoopRequest
{
public:
    CCallback(std::shared_ptr<CPending> pending, CRecord* record)
        : m_Pending(std::move(pending))
        , m_Record(record)
    {
    }

    // Unperformed (the loop closed or refused it): the command is dropped.
    ~CCallback() override
    {
        if (!m_Performed)
            m_Pending->Drop(m_Record);
    }

    void Perform() override
    {
        m_Performed = true;
        m_Pending->Run(m_Record);
    }

private:
    std::shared_ptr<CPending> m_Pending;
    CRecord* const m_Record;
    bool m_Performed = false;
};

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
    CRecord* record = nullptr;
    CCallback* callback = nullptr;
    if (m_Thread.load() != nullptr)
        record = new (std::nothrow) CRecord{command, owned, wait ? &waiter : nullptr};
    if (record != nullptr && m_Pending->Insert(record))
    {
        callback = new (std::nothrow) CCallback(m_Pending, record);
        if (callback == nullptr)
            m_Pending->Take(record);
    }
    // Read again: an unbinding meanwhile must not leave the record queued nowhere.
    Platform::CThreadRunLoop* thread = m_Thread.load();
    if (callback != nullptr && thread == nullptr)
    {
        // Flushed or discarded meanwhile: the callback finds nothing to drop.
        const bool stillPending = m_Pending->Take(record);
        delete callback;
        if (!stillPending)
            return false;
        callback = nullptr;
    }
    if (callback == nullptr)
    {
        delete record;
        if (owned != 0)
            delete command;
        return false;
    }
    // On the main thread to itself, a post waits out event tracking.
    const unsigned modes = !wait && thread == &Platform::CThreadRunLoop::GetMain() && thread->IsCurrentThread()
                               ? Platform::kRunLoopDefaultMode | Platform::kRunLoopModalPanelMode
                               : Platform::kRunLoopCommonModes;
    // A refused callback drops its record, which answers the waiter.
    const bool handed = thread->Perform(callback, modes);
    if (!wait)
        return handed;
    waiter.done.Wait(-1);
    return waiter.ran;
}

} // namespace Corvel::GUI
