#pragma once

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Containers/IConstVector.h"
#include "Core/ICommand.h"
#include "System/CCriticalSection.h"
#include "System/CScopedLock.h"
#include "System/CWorkerThreadsPool.h"
#include "System/IPoolWorkerTask.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Corvel::Audio::DSP {

// Moves a filter's slow work off the audio thread. The audio thread posts values and
// input into the pending side under the hand-over lock and triggers the task; the task
// takes a snapshot of the pending side, works on it without any lock, and publishes its
// results under the swap lock. Objects the audio thread stops using are queued for
// release and destroyed by the task after its run. The two locks are never held
// together by the job.
class CDSPBackgroundJob
{
public:
    using ReleaseFunction = void (*)(void* object);

    CDSPBackgroundJob();
    // Stops the task, then runs the releases still queued.
    ~CDSPBackgroundJob();
    CDSPBackgroundJob(const CDSPBackgroundJob&) = delete;
    CDSPBackgroundJob& operator=(const CDSPBackgroundJob&) = delete;

    // Set-up: both sides get `channels` buffers of factor * maxBlockLength samples (256
    // when that is not positive) and are emptied.
    void Resize(std::int32_t channels, std::int32_t maxBlockLength, std::int32_t factor);
    // Set-up: both property sets follow the filter's input description counts.
    template <class TFilter>
    void Attach(const TFilter& filter);

    // Set-up: registers a task running `command` (not owned) with the pool, the default
    // pool when none is given; nothing when a task exists already.
    void Start(Core::ICommand* command, System::CWorkerThreadsPool* pool = nullptr);
    // Removes the task, waiting for a run in progress.
    void Stop();
    // Asks for one run of the task; false when there is no task.
    bool Trigger(); // audio thread
    bool HasTask() const;

    // Copies every changed value into the pending set; true when anything was copied.
    bool PostProperties(const IConstFilterProperties& properties); // audio thread
    bool HasPendingProperties(); // audio thread
    // Appends the block's input (and MIDI input) behind the pending input; when the
    // pending input would overflow, the older pending input is dropped. Channels the
    // block has no stream for get zeros; MIDI events beyond the room (one per sample of
    // buffer capacity) are dropped rather than allocated. False for a block without
    // input streams or samples.
    bool AppendInput(const CProcessData& data); // audio thread
    // Counts n silent samples (saturating); false when n is not positive.
    bool AddSilence(std::int32_t n); // audio thread
    // True when no reset was pending yet.
    bool RequestReset(); // audio thread

    // Task side. Moves the pending properties (with their flags), the reset request and
    // the pending input to the snapshot: all of it for n == 0, else exactly the first n
    // samples, and only when that many are pending (otherwise the snapshot input is
    // empty and the pending input stays).
    void TakeSnapshot(std::int32_t n);
    // Drops the snapshot's strings, curves, surfaces and custom values.
    void ReleaseSnapshot();

    const CFilterProperties& GetSnapshotProperties() const { return m_Snapshot.properties; }
    bool IsSnapshotResetRequested() const { return m_Snapshot.reset; }
    std::int32_t GetSnapshotSampleCount() const { return m_Snapshot.count; }
    // Silent snapshot input carries only its count; its sample buffers mean nothing.
    bool IsSnapshotSilent() const { return m_Snapshot.silent; }
    std::int32_t GetChannelCount() const { return static_cast<std::int32_t>(m_Snapshot.channels.size()); }
    // Contiguous samples of one channel of the snapshot (stride 1); null outside the
    // channel range.
    const float* GetSnapshotSamples(std::int32_t channel) const;
    // Times are in samples from the start of the snapshot input.
    const Containers::IConstVector<MIDI::IConstMIDIEvent>& GetSnapshotMIDIEvents() const { return m_SnapshotEvents; }

    // Guards whatever the task publishes and the release queue.
    System::CCriticalSection& GetSwapLock() { return m_SwapLock; }
    // Queues object for release by the next RunDeferredReleases; the caller holds the
    // swap lock. Allocates only when the queue is full; should that fail, the object is
    // released at once.
    void DeferRelease(void* object, ReleaseFunction release); // audio thread
    // Set-up: room for n queued releases (at least the entries already queued).
    void ReserveDeferred(std::int32_t n);
    // Releases everything queued so far, in queue order, outside the swap lock.
    void RunDeferredReleases();

private:
    struct CInput
    {
        std::vector<std::vector<float>> channels;
        std::vector<MIDI::CMIDIEvent> events;
        std::int32_t count = 0;
        bool silent = false;
    };
    struct CSide : CInput
    {
        CFilterProperties properties;
        bool reset = false;
    };
    struct CDeferred
    {
        void* object;
        ReleaseFunction release;
    };
    class CEventsView : public Containers::IConstVector<MIDI::IConstMIDIEvent>
    {
    public:
        explicit CEventsView(const std::vector<MIDI::CMIDIEvent>& events) : m_Events(events) {}
        std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_Events.size()); }
        const MIDI::IConstMIDIEvent& GetAt(std::int32_t index) const override { return m_Events[index]; }

    private:
        const std::vector<MIDI::CMIDIEvent>& m_Events;
    };

    static void ClearInput(CInput& input);
    static std::int32_t GetBufferCapacity(const CInput& input);
    static bool GrowBuffers(CInput& input, std::int32_t capacity);
    void MoveInputToSnapshot(std::int32_t n);

    System::CCriticalSection m_HandOverLock;
    System::CCriticalSection m_SwapLock;
    CSide m_Pending; // under m_HandOverLock
    CSide m_Snapshot; // the task's own
    CEventsView m_SnapshotEvents{m_Snapshot.events};
    std::int32_t m_Factor = 0; // under m_HandOverLock
    std::atomic<System::IPoolWorkerTask*> m_pTask{nullptr};
    std::vector<CDeferred> m_Deferred; // under m_SwapLock
    // Swapped with m_Deferred so that releases run outside the swap lock; keeps its room.
    std::vector<CDeferred> m_Releasing; // under m_ReleaseRunLock
    std::mutex m_ReleaseRunLock;
};

template <class TFilter>
void CDSPBackgroundJob::Attach(const TFilter& filter)
{
    System::CScopedLock lock(m_HandOverLock);
    m_Pending.properties.SetSizeFromFilter(filter);
    m_Snapshot.properties.SetSizeFromFilter(filter);
}

} // namespace Corvel::Audio::DSP
