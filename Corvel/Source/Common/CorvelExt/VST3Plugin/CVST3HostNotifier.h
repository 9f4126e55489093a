#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Platform/VST3/VST3Controller.h"

namespace Corvel::System
{
class IThreadInvoker;
}

namespace CorvelExt::VST3Plugin
{

// The host's component handler is called on the host's UI thread only. Calls made on
// any other thread (the audio thread, the core's timer thread) wait here in a bounded
// queue sized before processing starts, so that queuing never allocates or locks; the
// UI thread delivers them in order. A full queue drops the entry and asks the host, at
// the next delivery, to read every parameter value again.
class CVST3HostNotifier
{
public:
    enum class Kind : std::uint8_t
    {
        BeginEdit,
        PerformEdit,
        EndEdit,
        Restart,
        SetDirty
    };

    static constexpr std::int32_t kDefaultCapacity = 4096;

    // Capacity is rounded up to a power of two.
    explicit CVST3HostNotifier(std::int32_t capacity = kDefaultCapacity);
    CVST3HostNotifier(const CVST3HostNotifier&) = delete;
    CVST3HostNotifier& operator=(const CVST3HostNotifier&) = delete;
    ~CVST3HostNotifier();

    // UI thread. Neither is owned; the second may be null.
    void SetHandler(VST3::IComponentHandler* handler, VST3::IComponentHandler2* handler2);
    // The invoker of the UI thread (the core's main-thread invoker); not owned, may be null.
    void SetInvoker(Corvel::System::IThreadInvoker* invoker);

    // Any thread. value: the normalized value (PerformEdit), the restart flags (Restart)
    // or 0/1 (SetDirty). False when the queue was full.
    bool Push(Kind kind, VST3::ParamID id, double value); // audio thread
    bool HasPending() const;
    // True when the calling thread is the UI thread (no invoker: every thread is).
    bool IsUIThread() const;

    // UI thread: calls the handler for every queued entry in order; does nothing on
    // another thread.
    void Deliver();
    // Not on the audio thread: hands Deliver to the UI thread's invoker when entries wait
    // and no delivery is already on its way; on the UI thread (or without an invoker)
    // delivers at once. When posting fails the entries wait for the next Deliver.
    void ScheduleDelivery();

private:
    struct CEntry;
    struct CState;
    class CDeliverCommand;

    static void DeliverState(CState& state);

    // Shared with the delivery commands posted to the UI thread, which hold it weakly:
    // a command that runs after the notifier is gone finds nothing to deliver.
    std::shared_ptr<CState> m_pState;
};

} // namespace CorvelExt::VST3Plugin
