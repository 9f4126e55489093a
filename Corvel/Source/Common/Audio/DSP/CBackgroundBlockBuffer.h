#pragma once

#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CDynamicAudioStream.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/IAudioStream.h"
#include "Audio/MIDI/CBufferMIDITarget.h"
#include "Containers/CExpGrowthStrategy.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/IVector.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TEqualOperatorCopier.h"
#include "Containers/TMemoryCopier.h"
#include "Core/ICommand.h"
#include "System/CCriticalSection.h"
#include "System/CScopedLock.h"
#include "System/CWorkerThreadsPool.h"
#include "System/IPoolWorkerTask.h"

#include <atomic>
#include <cstdint>

namespace Corvel::Audio::DSP {

// Samples of every channel waiting to be analysed. Every channel holds exactly
// GetPendingCount() samples.
class CSampleFifo
{
public:
    using Channels = CoreUtilities::TDynamicCollection<CDynamicAudioStream, IAudioStream, Containers::IVector<IAudioStream>>;

    CSampleFifo();
    CSampleFifo(const CSampleFifo&) = delete;
    CSampleFifo& operator=(const CSampleFifo&) = delete;

    std::int32_t GetPendingCount() const { return m_Pending; }
    const Channels& GetChannels() const { return m_Channels; }
    // True when samples were skipped since the previous block, so the block does not
    // follow on from it.
    bool HasDiscontinuity() const { return m_Discontinuity; }
    // Always empty: block MIDI is not carried to the worker.
    const MIDI::CBufferMIDITarget& GetMIDIEvents() const { return m_MIDIEvents; }

private:
    friend class CBackgroundBlockBuffer;

    void SetChannelCount(std::int32_t channels);
    void SetChannelsLength(std::int32_t length); // audio thread (within capacity)
    std::int32_t GetSampleCapacity() const;      // audio thread

    std::int32_t m_Pending = 0;
    Channels m_Channels;
    bool m_Discontinuity = false;
    MIDI::CBufferMIDITarget m_MIDIEvents{0};
};

// Hands blocks and property values from the audio thread to a worker of the pool.
// The audio thread feeds the input side under the data lock, holding it only for
// copies; the worker takes a snapshot with TakeBlock and then works on the worker
// block and properties without the lock. Objects the worker replaces while the audio
// thread may still read them wait in the release queue until RunDeferredReleases.
class CBackgroundBlockBuffer
{
public:
    using ReleaseFunction = void (*)(void* object);

    CBackgroundBlockBuffer();
    ~CBackgroundBlockBuffer();
    CBackgroundBlockBuffer(const CBackgroundBlockBuffer&) = delete;
    CBackgroundBlockBuffer& operator=(const CBackgroundBlockBuffer&) = delete;

    // Sizes both FIFOs: one channel each, blockLength x capacityFactor samples (256
    // when that is not positive), nothing pending. Not while blocks are fed.
    void Setup(std::int32_t channels, std::int32_t blockLength, std::int32_t capacityFactor);
    template <class TFilter>
    void SetupProperties(const TFilter& filter);

    // Keeps a task of the pool (the default pool when null) running the command,
    // which stays the caller's. Nothing happens while a task is held.
    void AcquireTask(Core::ICommand* command, System::CWorkerThreadsPool* pool = nullptr);
    void ReleaseTask();
    // The owner triggers it after ApplyInputChanges or FeedInput returned true.
    System::IPoolWorkerTask* GetTask() const { return m_pTask.load(std::memory_order_acquire); } // audio thread

    bool ApplyInputChanges(const IConstFilterProperties& changes); // audio thread
    bool HasPendingPropertyChanges();                              // audio thread
    // False for a block without input streams or samples. Once the FIFO holds more
    // than its limit (the larger of block length x factor and the channel capacity),
    // the pending samples are dropped and the FIFO restarts from this block.
    bool FeedInput(const CProcessData& block); // audio thread
    // Marks a gap of n samples; the next block fed restarts the FIFO.
    bool Skip(std::int32_t n); // audio thread
    // False when a reset was already requested and not yet taken.
    bool RequestReset(); // audio thread

    // Worker side. With n of 1 or more the worker block receives exactly n samples
    // once n are pending (nothing before, the surplus stays pending); with n below 1
    // it receives everything pending. The properties and the reset request are taken
    // every time.
    void TakeBlock(std::int32_t n);
    void ReleaseWorkerProperties();
    const CSampleFifo& GetWorkerBlock() const { return m_WorkerBlock; }
    const CFilterProperties& GetWorkerProperties() const { return m_WorkerProperties; }
    CFilterProperties& GetWorkerProperties() { return m_WorkerProperties; }
    bool IsResetForWorker() const { return m_ResetForWorker; }

    // Room for n more queued releases.
    void ReserveReleases(std::int32_t n);
    // The caller holds GetReleaseLock().
    void QueueRelease(void* object, ReleaseFunction release);
    // Calls each queued release function with its object, in queue order, outside
    // the lock.
    void RunDeferredReleases();
    System::CCriticalSection& GetReleaseLock() { return m_ReleaseLock; }

private:
    struct CDeferredRelease
    {
        void* object;
        ReleaseFunction release;
    };
    using ReleaseQueue = Core::TDynamicVector<CDeferredRelease, Core::CExpGrowthStrategy, Core::TMemoryCopier>;
    using StreamViews = Core::TDynamicVector<CAudioStream, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    CSampleFifo m_WorkerBlock;
    CFilterProperties m_WorkerProperties;
    bool m_ResetForWorker = false;
    System::CCriticalSection m_DataLock;
    System::CCriticalSection m_ReleaseLock;
    std::atomic<System::IPoolWorkerTask*> m_pTask{nullptr};
    CSampleFifo m_Input;
    CFilterProperties m_InputProperties;
    bool m_ResetRequested = false;
    ReleaseQueue m_Releases;
    StreamViews m_StreamViews;
    std::int32_t m_CapacityFactor = 0;
};

template <class TFilter>
void CBackgroundBlockBuffer::SetupProperties(const TFilter& filter)
{
    System::CScopedLock lock(m_DataLock);
    m_InputProperties.SetSizeFromFilter(filter);
    m_WorkerProperties.SetSizeFromFilter(filter);
}

} // namespace Corvel::Audio::DSP
