#include "CorvelExt/VST3Plugin/CVST3HostNotifier.h"

#include <new>

#include "Core/ICommand.h"
#include "System/IThreadInvoker.h"

namespace CorvelExt::VST3Plugin
{

// One queued host call. The sequence number tells producers and the consumer whose
// turn the cell is (a bounded multi-producer queue with one sequence per cell), so
// that neither side locks.
struct CVST3HostNotifier::CEntry
{
    std::atomic<std::uint32_t> sequence{0};
    Kind kind = Kind::PerformEdit;
    VST3::ParamID id = 0;
    double value = 0.0;
};

struct CVST3HostNotifier::CState
{
    explicit CState(std::uint32_t capacity) : entries(new CEntry[capacity]), mask(capacity - 1)
    {
        for (std::uint32_t i = 0; i < capacity; ++i)
            entries[i].sequence.store(i, std::memory_order_relaxed);
    }

    bool IsUIThread() const
    {
        Corvel::System::IThreadInvoker* current = invoker.load(std::memory_order_acquire);
        return current == nullptr || current->IsCurrentThread();
    }

    bool Push(Kind kind, VST3::ParamID id, double value) // audio thread
    {
        std::uint32_t position = tail.load(std::memory_order_relaxed);
        for (;;)
        {
            CEntry& entry = entries[position & mask];
            const std::uint32_t sequence = entry.sequence.load(std::memory_order_acquire);
            const auto lag = static_cast<std::int32_t>(sequence - position);
            if (lag == 0)
            {
                if (tail.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
                {
                    entry.kind = kind;
                    entry.id = id;
                    entry.value = value;
                    entry.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (lag < 0)
            {
                overflow.store(true, std::memory_order_release);
                return false;
            }
            else
            {
                position = tail.load(std::memory_order_relaxed);
            }
        }
    }

    bool Pop(Kind& kind, VST3::ParamID& id, double& value)
    {
        std::uint32_t position = head.load(std::memory_order_relaxed);
        for (;;)
        {
            CEntry& entry = entries[position & mask];
            const std::uint32_t sequence = entry.sequence.load(std::memory_order_acquire);
            const auto lag = static_cast<std::int32_t>(sequence - (position + 1));
            if (lag == 0)
            {
                if (head.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
                {
                    kind = entry.kind;
                    id = entry.id;
                    value = entry.value;
                    entry.sequence.store(position + mask + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (lag < 0)
            {
                return false;
            }
            else
            {
                position = head.load(std::memory_order_relaxed);
            }
        }
    }

    bool HasPending() const
    {
        return overflow.load(std::memory_order_acquire) ||
               head.load(std::memory_order_acquire) != tail.load(std::memory_order_acquire);
    }

    std::unique_ptr<CEntry[]> entries;
    const std::uint32_t mask;
    std::atomic<std::uint32_t> head{0};
    std::atomic<std::uint32_t> tail{0};
    std::atomic<bool> overflow{false};
    std::atomic<bool> deliveryPosted{false};
    // One delivery at a time keeps the host's calls in queue order, also when a
    // handler call re-enters the controller.
    std::atomic<bool> delivering{false};
    std::atomic<VST3::IComponentHandler*> handler{nullptr};
    std::atomic<VST3::IComponentHandler2*> handler2{nullptr};
    std::atomic<Corvel::System::IThreadInvoker*> invoker{nullptr};
};

// Posted to the UI thread, owned by the invoker. Whether it runs or is dropped, the
// notifier may post the next one afterwards.
class CVST3HostNotifier::CDeliverCommand : public Corvel::Core::ICommand
{
public:
    explicit CDeliverCommand(const std::shared_ptr<CState>& state) : m_State(state) {}
    ~CDeliverCommand() override
    {
        if (m_Ran)
            return;
        if (std::shared_ptr<CState> state = m_State.lock())
            state->deliveryPosted.store(false, std::memory_order_release);
    }
    CDeliverCommand(const CDeliverCommand&) = delete;
    CDeliverCommand& operator=(const CDeliverCommand&) = delete;

    void Execute() override
    {
        m_Ran = true;
        std::shared_ptr<CState> state = m_State.lock();
        if (state == nullptr)
            return;
        // Cleared first: what is pushed while this delivery runs gets a delivery of its own.
        state->deliveryPosted.store(false, std::memory_order_release);
        CVST3HostNotifier::DeliverState(*state);
    }

private:
    std::weak_ptr<CState> m_State;
    bool m_Ran = false;
};

namespace
{

std::uint32_t RoundUpCapacity(std::int32_t capacity)
{
    constexpr std::uint32_t kLargest = 1u << 20;
    std::uint32_t rounded = 2;
    while (rounded < kLargest && static_cast<std::int64_t>(rounded) < capacity)
        rounded <<= 1;
    return rounded;
}

} // namespace

CVST3HostNotifier::CVST3HostNotifier(std::int32_t capacity)
    : m_pState(std::make_shared<CState>(RoundUpCapacity(capacity)))
{
}

CVST3HostNotifier::~CVST3HostNotifier()
{
    // A delivery command still waiting may hold the state a little longer; it must no
    // longer reach the host through this notifier's handler.
    m_pState->handler.store(nullptr);
    m_pState->handler2.store(nullptr);
    m_pState->invoker.store(nullptr);
}

void CVST3HostNotifier::SetHandler(VST3::IComponentHandler* handler, VST3::IComponentHandler2* handler2)
{
    m_pState->handler.store(handler, std::memory_order_release);
    m_pState->handler2.store(handler2, std::memory_order_release);
}

void CVST3HostNotifier::SetInvoker(Corvel::System::IThreadInvoker* invoker)
{
    m_pState->invoker.store(invoker, std::memory_order_release);
}

bool CVST3HostNotifier::Push(Kind kind, VST3::ParamID id, double value) // audio thread
{
    return m_pState->Push(kind, id, value);
}

bool CVST3HostNotifier::HasPending() const
{
    return m_pState->HasPending();
}

bool CVST3HostNotifier::IsUIThread() const
{
    return m_pState->IsUIThread();
}

void CVST3HostNotifier::Deliver()
{
    DeliverState(*m_pState);
}

void CVST3HostNotifier::DeliverState(CState& state)
{
    if (!state.IsUIThread())
        return;
    if (state.delivering.exchange(true, std::memory_order_acq_rel))
        return;
    // At most one queue's worth per call, so that busy producers cannot keep the UI
    // thread here; the rest waits for the next delivery.
    Kind kind = Kind::PerformEdit;
    VST3::ParamID id = 0;
    double value = 0.0;
    for (std::uint32_t n = 0; n <= state.mask && state.Pop(kind, id, value); ++n)
    {
        VST3::IComponentHandler* handler = state.handler.load(std::memory_order_acquire);
        switch (kind)
        {
        case Kind::BeginEdit:
            if (handler != nullptr)
                handler->beginEdit(id);
            break;
        case Kind::PerformEdit:
            if (handler != nullptr)
                handler->performEdit(id, value);
            break;
        case Kind::EndEdit:
            if (handler != nullptr)
                handler->endEdit(id);
            break;
        case Kind::Restart:
            if (handler != nullptr)
                handler->restartComponent(static_cast<VST3::int32>(value));
            break;
        case Kind::SetDirty:
            if (VST3::IComponentHandler2* handler2 = state.handler2.load(std::memory_order_acquire))
                handler2->setDirty(value != 0.0 ? 1 : 0);
            break;
        }
    }
    // Dropped values: the host reads every parameter again, after the values that did
    // arrive.
    if (state.overflow.exchange(false, std::memory_order_acq_rel))
    {
        if (VST3::IComponentHandler* handler = state.handler.load(std::memory_order_acquire))
            handler->restartComponent(VST3::kParamValuesChanged);
    }
    state.delivering.store(false, std::memory_order_release);
}

void CVST3HostNotifier::ScheduleDelivery()
{
    if (!m_pState->HasPending())
        return;
    if (m_pState->IsUIThread())
    {
        DeliverState(*m_pState);
        return;
    }
    Corvel::System::IThreadInvoker* invoker = m_pState->invoker.load(std::memory_order_acquire);
    if (invoker == nullptr || m_pState->deliveryPosted.exchange(true, std::memory_order_acq_rel))
        return;
    auto* command = new (std::nothrow) CDeliverCommand(m_pState);
    if (command == nullptr)
    {
        m_pState->deliveryPosted.store(false, std::memory_order_release);
        return;
    }
    // A refused command is destroyed by the invoker, which clears the posted flag; the
    // entries then wait for the next host call on the UI thread.
    invoker->Post(command, 1);
}

} // namespace CorvelExt::VST3Plugin
