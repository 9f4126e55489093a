#include "Audio/PluginHost/Actions/CParameterListener.h"

#include <cerrno>
#include <mutex>
#include <new>

#include <semaphore.h>

#include "System/CThread.h"

namespace Corvel::Audio::PluginHost {

// What a listener shares with the relay and the drains on their way: the event flags,
// the relay's link and a count of holders. The owner pointer changes on the invoker's
// thread only, under the lock that the relay takes while it posts.
struct CParameterListener::CMailbox
{
    std::atomic<bool> captureBegun{false};
    std::atomic<bool> valueChanged{false};
    std::atomic<bool> captureEnded{false};
    // Set while a hand-over is on its way: later events only raise their flag.
    std::atomic<bool> queued{false};
    std::atomic<CMailbox*> next{nullptr};
    std::atomic<int> holders{1};
    std::mutex ownerLock;
    CParameterListener* owner = nullptr;
    System::IThreadInvoker* invoker = nullptr;

    void Hold() { holders.fetch_add(1); }  // audio thread
    // On the invoker's thread, where alone the owner changes.
    void Deliver()
    {
        if (owner != nullptr)
            owner->Drain();
        else
            queued.store(false);
    }
    void Release()
    {
        if (holders.fetch_sub(1) == 1)
            delete this;
    }
};

namespace {

using CMailbox = CParameterListener::CMailbox;

// The posted drain: holds the mailbox until it has run or been dropped.
class CDrainCommand : public Core::ICommand
{
public:
    explicit CDrainCommand(CMailbox* mailbox) : m_pMailbox(mailbox) {}
    ~CDrainCommand() override
    {
        // Dropped unrun (the invoker went): a later event may wake again.
        if (!m_Ran)
            m_pMailbox->queued.store(false);
        m_pMailbox->Release();
    }
    CDrainCommand(const CDrainCommand&) = delete;
    CDrainCommand& operator=(const CDrainCommand&) = delete;
    void Execute() override;

private:
    CMailbox* const m_pMailbox;
    bool m_Ran = false;
};

// The one thread that turns wake-ups from notifying threads into posts to the invokers.
// Notifiers push mailboxes onto a lock-free stack and post a semaphore, neither of which
// allocates or locks. The thread runs while listeners exist, so that nothing of ours
// keeps running once the last editor has gone.
class CListenerRelay
{
public:
    static CListenerRelay& Get()
    {
        // Never destroyed: a late notifier may still push during static destruction.
        static CListenerRelay* const relay = new CListenerRelay;
        return *relay;
    }

    void AddListener()
    {
        std::lock_guard guard(m_StartLock);
        if (m_Listeners++ == 0)
        {
            m_Stopping.store(false);
            m_Thread.Start(-1.0f);
        }
    }

    void RemoveListener()
    {
        std::lock_guard guard(m_StartLock);
        if (--m_Listeners != 0)
            return;
        m_Stopping.store(true);
        sem_post(&m_Wake);
        m_Thread.Wait(-1);
        // What was pushed after the last pass belongs to deleted listeners.
        PassOn(m_Head.exchange(nullptr));
    }

    void Push(CMailbox* mailbox)  // audio thread
    {
        CMailbox* head = m_Head.load();
        do
            mailbox->next.store(head);
        while (!m_Head.compare_exchange_weak(head, mailbox));
        sem_post(&m_Wake);
    }

private:
    CListenerRelay() : m_Thread(&CListenerRelay::Run, this, false) { sem_init(&m_Wake, 0, 0); }

    static void Run(void* self) { static_cast<CListenerRelay*>(self)->Loop(); }

    void Loop()
    {
        for (;;)
        {
            while (sem_wait(&m_Wake) != 0 && errno == EINTR)
            {
            }
            PassOn(m_Head.exchange(nullptr));
            if (m_Stopping.load())
                return;
        }
    }

    // Posts one drain per mailbox, oldest push first.
    static void PassOn(CMailbox* stack)
    {
        CMailbox* oldestFirst = nullptr;
        while (stack != nullptr)
        {
            CMailbox* next = stack->next.load();
            stack->next.store(oldestFirst);
            oldestFirst = stack;
            stack = next;
        }
        while (oldestFirst != nullptr)
        {
            CMailbox* mailbox = oldestFirst;
            oldestFirst = mailbox->next.load();
            mailbox->next.store(nullptr);
            bool dropped = false;
            {
                std::lock_guard guard(mailbox->ownerLock);
                // The listener, and with it its invoker, is alive while we hold its lock.
                CDrainCommand* drain =
                    mailbox->owner != nullptr ? new (std::nothrow) CDrainCommand(mailbox) : nullptr;
                if (drain == nullptr)
                {
                    mailbox->queued.store(false);
                    dropped = true;
                }
                else
                {
                    // A refused post has destroyed the drain, which released the mailbox; the
                    // listener's own hold keeps it alive while we hold its lock.
                    mailbox->invoker->Post(drain, 1);
                }
            }
            // Released once its lock is let go: a deleted listener's mailbox may go with it.
            if (dropped)
                mailbox->Release();
        }
    }

    std::mutex m_StartLock;
    int m_Listeners = 0;
    std::atomic<bool> m_Stopping{false};
    std::atomic<CMailbox*> m_Head{nullptr};
    sem_t m_Wake;
    System::CThread m_Thread;
};

void CDrainCommand::Execute()
{
    m_Ran = true;
    m_pMailbox->Deliver();
}

} // namespace

CParameterListener::CParameterListener(const IConstParameter* parameter, System::IThreadInvoker* invoker)
    : m_pParameter(parameter)
    , m_CaptureBegunCommand(this, &CParameterListener::OnCaptureBegun)
    , m_ValueChangedCommand(this, &CParameterListener::OnValueChanged)
    , m_CaptureEndedCommand(this, &CParameterListener::OnCaptureEnded)
    , m_HandleCaptureBegunCommand(this, &CParameterListener::HandleCaptureBegun)
    , m_HandleValueChangedCommand(this, &CParameterListener::HandleValueChanged)
    , m_HandleCaptureEndedCommand(this, &CParameterListener::HandleCaptureEnded)
    , m_pThreadInvoker(invoker)
    , m_pMailbox(new CMailbox)
{
    m_pMailbox->owner = this;
    m_pMailbox->invoker = invoker;
    if (invoker != nullptr)
        CListenerRelay::Get().AddListener();
    if (m_pParameter != nullptr)
    {
        m_pParameter->GetCaptureBegunEvent().Connect(m_CaptureBegunCommand);
        m_pParameter->GetValueChangedEvent().Connect(m_ValueChangedCommand);
        m_pParameter->GetCaptureEndedEvent().Connect(m_CaptureEndedCommand);
    }
}

CParameterListener::~CParameterListener()
{
    {
        std::lock_guard guard(m_pMailbox->ownerLock);
        m_pMailbox->owner = nullptr;
    }
    if (m_pThreadInvoker != nullptr)
        CListenerRelay::Get().RemoveListener();
    m_pMailbox->Release();
}

void CParameterListener::Unlink()
{
    if (m_pParameter == nullptr)
        return;
    m_pParameter->GetCaptureBegunEvent().DisconnectAll(&m_CaptureBegunCommand);
    m_pParameter->GetValueChangedEvent().DisconnectAll(&m_ValueChangedCommand);
    m_pParameter->GetCaptureEndedEvent().DisconnectAll(&m_CaptureEndedCommand);
    m_pParameter = nullptr;
}

void CParameterListener::OnCaptureBegun()  // audio thread
{
    Raise(m_pMailbox->captureBegun);
}

void CParameterListener::OnValueChanged()  // audio thread
{
    Raise(m_pMailbox->valueChanged);
}

void CParameterListener::OnCaptureEnded()  // audio thread
{
    Raise(m_pMailbox->captureEnded);
}

void CParameterListener::Raise(std::atomic<bool>& flag)  // audio thread
{
    if (!m_Forwarding.load())
        return;
    flag.store(true);
    if (m_pThreadInvoker == nullptr)
    {
        Drain();
        return;
    }
    if (m_pMailbox->queued.exchange(true))
        return;
    m_pMailbox->Hold();
    CListenerRelay::Get().Push(m_pMailbox);
}

void CParameterListener::Drain()
{
    // Cleared first: an event raised from here on brings a drain of its own.
    m_pMailbox->queued.store(false);
    if (m_pMailbox->captureBegun.exchange(false))
        m_HandleCaptureBegunCommand.Execute();
    if (m_pMailbox->valueChanged.exchange(false))
        m_HandleValueChangedCommand.Execute();
    if (m_pMailbox->captureEnded.exchange(false))
        m_HandleCaptureEndedCommand.Execute();
}

} // namespace Corvel::Audio::PluginHost
