/*
 * Carries samples, property changes and reset requests from the audio thread to a worker, and
 * delays the destruction of replaced objects. Setup allocates both FIFOs before blocks flow;
 * FeedInput and Skip then append to the input FIFO, and TakeBlock moves samples from its front
 * into the worker block. One lock guards the input side and another the release queue, so queueing
 * a release does not hold up the feeding of audio.
 */
#include "Audio/DSP/CBackgroundBlockBuffer.h"

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CAudioStreams.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Corvel::Audio::DSP {

namespace {

constexpr std::int32_t kDefaultFifoLength = 256;
constexpr std::int64_t kMaxSamples = std::numeric_limits<std::int32_t>::max();

void ZeroFrom(CDynamicAudioStream& channel, std::int32_t from, std::int32_t to) // audio thread
{
    if (to > from && channel.GetData() != nullptr)
        std::memset(channel.GetData() + from, 0, static_cast<std::size_t>(to - from) * sizeof(float));
}

} // namespace

CSampleFifo::CSampleFifo()
{
    m_MIDIEvents.SetGrowable(false);
}

void CSampleFifo::SetChannelCount(std::int32_t channels)
{
    m_Channels.GetVector().SetSize(std::max(channels, 0), true);
}

void CSampleFifo::SetChannelsLength(std::int32_t length) // audio thread (within capacity)
{
    for (std::int32_t c = 0; c < m_Channels.GetCount(); ++c)
        m_Channels.GetVector()[c].SetLength(length);
}

std::int32_t CSampleFifo::GetSampleCapacity() const // audio thread
{
    return m_Channels.GetCount() > 0 ? m_Channels.GetVector()[0].GetCapacity() : 0;
}

CBackgroundBlockBuffer::CBackgroundBlockBuffer() = default;

CBackgroundBlockBuffer::~CBackgroundBlockBuffer()
{
    // The task goes first: a run still in progress could otherwise queue a release after the last
    // drain, and that object would never be released.
    ReleaseTask();
    RunDeferredReleases();
}

void CBackgroundBlockBuffer::Setup(std::int32_t channels, std::int32_t blockLength, std::int32_t capacityFactor)
{
    // Multiplied in 64 bits so that a large block and factor cannot overflow: 512 x 4 gives 2048
    // samples, while a zero or negative product falls back to the default.
    std::int64_t length = static_cast<std::int64_t>(blockLength) * capacityFactor;
    if (length <= 0)
        length = kDefaultFifoLength;
    const auto size = static_cast<std::int32_t>(std::min(length, kMaxSamples));
    channels = std::max(channels, 0);

    System::CScopedLock lock(m_DataLock);
    m_CapacityFactor = capacityFactor;
    m_StreamViews.SetSize(channels, true);
    for (CSampleFifo* fifo : {&m_Input, &m_WorkerBlock})
    {
        fifo->SetChannelCount(channels);
        for (std::int32_t c = 0; c < channels; ++c)
        {
            CDynamicAudioStream& channel = fifo->m_Channels.GetVector()[c];
            // Growing to the full size and then emptying the channel reserves the storage up
            // front, so that later lengths within it need no allocation on the audio thread.
            channel.SetLength(size, true);
            channel.SetLength(0);
        }
        fifo->m_Pending = 0;
    }
}

void CBackgroundBlockBuffer::AcquireTask(Core::ICommand* command, System::CWorkerThreadsPool* pool)
{
    if (m_pTask.load(std::memory_order_acquire) != nullptr)
        return;
    System::CWorkerThreadsPool& target = pool != nullptr ? *pool : System::CWorkerThreadsPool::GetDefaultInstance();
    m_pTask.store(target.AddTask(command, 0), std::memory_order_release);
}

void CBackgroundBlockBuffer::ReleaseTask()
{
    // Destroying the task waits for a run in progress.
    delete m_pTask.exchange(nullptr, std::memory_order_acq_rel);
}

bool CBackgroundBlockBuffer::ApplyInputChanges(const IConstFilterProperties& changes) // audio thread
{
    System::CScopedLock lock(m_DataLock);
    return m_InputProperties.CopyDirtyValuesFrom(changes);
}

bool CBackgroundBlockBuffer::HasPendingPropertyChanges() // audio thread
{
    System::CScopedLock lock(m_DataLock);
    return CFilterProperties::AnyDirty(m_InputProperties);
}

bool CBackgroundBlockBuffer::FeedInput(const CProcessData& block) // audio thread
{
    const std::int32_t length = block.sampleCount;
    if (block.inputs == nullptr || block.inputs->GetCount() <= 0 || length <= 0)
        return false;

    System::CScopedLock lock(m_DataLock);
    // With factor 4, capacity 2048 and blocks of 512 the limit is 2048: 1536 pending samples plus
    // a block just fit, while 2048 pending would give 2560, so the block is written at 0 and the
    // total becomes 512.
    const std::int64_t limit =
        std::max(static_cast<std::int64_t>(length) * m_CapacityFactor, static_cast<std::int64_t>(m_Input.GetSampleCapacity()));
    if (m_Input.m_Discontinuity)
    {
        m_Input.m_Pending = 0;
        m_Input.m_Discontinuity = false;
    }
    const std::int32_t start = m_Input.m_Pending;
    std::int64_t total = static_cast<std::int64_t>(start) + length;
    // The worker fell behind: start again from this block rather than grow.
    const bool overflow = total > limit || total > kMaxSamples;
    const std::int32_t writeAt = overflow ? 0 : start;
    if (overflow)
        total = length;

    m_Input.SetChannelsLength(static_cast<std::int32_t>(total));
    const std::int32_t channels = std::min(m_Input.m_Channels.GetCount(), m_StreamViews.GetCount());
    // The views are set again for each block, because the write position moves and a new length
    // may relocate the channel memory. They borrow that memory, and the collection below borrows
    // the view array.
    for (std::int32_t c = 0; c < channels; ++c)
        m_StreamViews[c] = CAudioStream(m_Input.m_Channels.GetVector()[c].GetData() + writeAt, length);
    CAudioStreams views(channels, m_StreamViews.GetData(), false);
    CopyAudioStreams(*block.inputs, views, length);
    m_Input.m_Pending = static_cast<std::int32_t>(total);
    return true;
}

bool CBackgroundBlockBuffer::Skip(std::int32_t n) // audio thread
{
    if (n <= 0)
        return false;
    System::CScopedLock lock(m_DataLock);
    m_Input.m_Discontinuity = true;
    // The gap is held as silence within the FIFO's capacity, so the pending count
    // never names samples the channels lack and a long gap cannot outgrow the FIFO.
    const std::int64_t limit = m_Input.m_Channels.GetCount() > 0 ? m_Input.GetSampleCapacity() : kMaxSamples;
    const std::int32_t start = m_Input.m_Pending;
    // The total does not fall below what is already pending. With a capacity of 2048 and 1800
    // pending, a gap of 500 ends at 2048, so 248 zeros are appended. Without channels only the
    // count advances.
    const auto total = static_cast<std::int32_t>(std::min(static_cast<std::int64_t>(start) + n, std::max<std::int64_t>(limit, start)));
    m_Input.SetChannelsLength(total);
    for (std::int32_t c = 0; c < m_Input.m_Channels.GetCount(); ++c)
        ZeroFrom(m_Input.m_Channels.GetVector()[c], start, total);
    m_Input.m_Pending = total;
    return true;
}

bool CBackgroundBlockBuffer::RequestReset() // audio thread
{
    System::CScopedLock lock(m_DataLock);
    const bool wasRequested = m_ResetRequested;
    m_ResetRequested = true;
    return !wasRequested;
}

void CBackgroundBlockBuffer::TakeBlock(std::int32_t n)
{
    const std::int32_t wanted = std::max(n, 0);
    System::CScopedLock lock(m_DataLock);
    m_WorkerProperties = m_InputProperties;
    // Clearing the flags after the copy makes the next snapshot report only changes made since
    // this one.
    m_InputProperties.ClearDirty();
    m_ResetForWorker = m_ResetRequested;
    m_ResetRequested = false;

    // Set before the early return, so that when too few samples are pending the worker sees a
    // count of 0 and not the previous block's.
    m_WorkerBlock.m_Pending = 0;
    const std::int32_t pending = m_Input.m_Pending;
    if (pending < wanted)
        return;

    // With n = 512 and 1300 pending, 512 are taken and 788 stay. With n = 0 the wanted count is 0,
    // so the early return cannot happen and all 1300 are taken.
    const bool keepSurplus = n >= 1 && pending > wanted;
    const std::int32_t taken = keepSurplus ? wanted : pending;
    const std::int32_t surplus = pending - taken;
    const std::int32_t channels = m_Input.m_Channels.GetCount();
    m_WorkerBlock.SetChannelCount(channels);
    for (std::int32_t c = 0; c < channels; ++c)
    {
        CDynamicAudioStream& from = m_Input.m_Channels.GetVector()[c];
        CDynamicAudioStream& to = m_WorkerBlock.m_Channels.GetVector()[c];
        to.SetLength(taken);
        if (taken > 0)
            std::memcpy(to.GetData(), from.GetConstData(), static_cast<std::size_t>(taken) * sizeof(float));
        // The surplus moves to the front, where the next FeedInput appends to it. The two ranges
        // overlap when the surplus is longer than the part taken, hence memmove.
        if (surplus > 0)
            std::memmove(from.GetData(), from.GetConstData() + taken, static_cast<std::size_t>(surplus) * sizeof(float));
        from.SetLength(surplus);
    }
    m_WorkerBlock.m_Discontinuity = m_Input.m_Discontinuity;
    m_WorkerBlock.m_Pending = taken;
    m_Input.m_Pending = surplus;
}

void CBackgroundBlockBuffer::ReleaseWorkerProperties()
{
    m_WorkerProperties.ReleaseObjects();
}

void CBackgroundBlockBuffer::ReserveReleases(std::int32_t n)
{
    if (n <= 0)
        return;
    System::CScopedLock lock(m_ReleaseLock);
    const std::int32_t count = m_Releases.GetCount();
    // Growing and then returning to the old count makes room without changing what is queued.
    m_Releases.SetSize(static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count) + n, kMaxSamples)));
    m_Releases.SetSize(count);
}

void CBackgroundBlockBuffer::QueueRelease(void* object, ReleaseFunction release)
{
    System::CScopedLock lock(m_ReleaseLock);
    const std::int32_t count = m_Releases.GetCount();
    m_Releases.SetSize(count + 1);
    m_Releases[count] = CDeferredRelease{object, release};
}

void CBackgroundBlockBuffer::RunDeferredReleases()
{
    ReleaseQueue due;
    {
        System::CScopedLock lock(m_ReleaseLock);
        if (m_Releases.GetCount() == 0)
            return;
        // The batch is copied out under the lock and run outside it, so a release function may
        // itself queue another release, which then waits for the next call.
        due = m_Releases;
        m_Releases.SetSize(0);
    }
    for (std::int32_t i = 0; i < due.GetCount(); ++i)
        if (due[i].release != nullptr)
            due[i].release(due[i].object);
}

} // namespace Corvel::Audio::DSP
