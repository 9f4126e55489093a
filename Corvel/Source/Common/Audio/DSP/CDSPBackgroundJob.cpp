/*
 * Passes properties, reset requests, audio and MIDI events from the audio thread to a worker pool
 * task. The audio side collects them in a pending set, and TakeSnapshot moves them into a second
 * set under the same hand-over lock, so the job can read the snapshot without holding that lock.
 * Resize prepares the buffers of both sets, and Start must have added a task before Trigger has an
 * effect. Objects to be freed take a separate path: DeferRelease queues them and
 * RunDeferredReleases swaps the queue out and calls their release functions.
 */
#include "Audio/DSP/CDSPBackgroundJob.h"

#include "Audio/DSP/IAudioStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace Corvel::Audio::DSP {

namespace {

// Sample frames per channel when factor times block length is not positive, for example before a
// block length is known.
constexpr std::int32_t kDefaultCapacity = 256;

// Only the upper end is limited, which is enough for the sample counts added here, as these are
// not negative.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b)
{
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

// Multiplies in 64 bits: 8 times 1073741824 would wrap to 0 in 32 bits, but here it gives the
// largest 32-bit value.
std::int32_t SaturatingProduct(std::int32_t a, std::int32_t b)
{
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(product, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Copies count samples of the stream from sample `first` on; a stream without memory
// or flagged silent gives zeros.
void CopyStream(const IAudioStream& stream, std::int32_t first, std::int32_t count, float* destination) // audio thread
{
    // The stream's length is not checked, so the caller must make sure that it holds first + count
    // frames.
    const float* source = stream.GetConstData();
    if (source == nullptr || stream.IsSilent())
    {
        std::fill(destination, destination + count, 0.0f);
        return;
    }
    const std::int64_t stride = stream.GetStride();
    if (stride == 1)
    {
        std::memcpy(destination, source + first, static_cast<std::size_t>(count) * sizeof(float));
        return;
    }
    for (std::int32_t i = 0; i < count; ++i)
        destination[i] = source[(first + i) * stride];
}

} // namespace

CDSPBackgroundJob::CDSPBackgroundJob() = default;

// The task goes first, then the queued objects, and last the objects the snapshot's properties
// hold.
CDSPBackgroundJob::~CDSPBackgroundJob()
{
    Stop();
    RunDeferredReleases();
    ReleaseSnapshot();
}

void CDSPBackgroundJob::Resize(std::int32_t channels, std::int32_t maxBlockLength, std::int32_t factor)
{
    std::int32_t capacity = SaturatingProduct(factor, maxBlockLength);
    if (capacity <= 0)
        capacity = kDefaultCapacity;
    channels = std::max(channels, 0);
    // The factor and both sets change under the lock because AppendInput reads the factor and
    // fills the pending buffers. Collected input is discarded, while pending properties and a
    // requested reset remain.
    System::CScopedLock lock(m_HandOverLock);
    m_Factor = factor;
    for (CInput* input : {static_cast<CInput*>(&m_Pending), static_cast<CInput*>(&m_Snapshot)})
    {
        ClearInput(*input);
        try
        {
            input->channels.assign(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(capacity)));
            // One event per sample frame is more than any host sends.
            input->events.reserve(static_cast<std::size_t>(capacity));
        }
        catch (const std::bad_alloc&)
        {
            // A set without channels has capacity 0, so later calls never index into buffers that
            // could not be allocated.
            input->channels.clear();
        }
    }
}

// Does nothing while a task exists, so Stop has to come before a change of command or pool.
void CDSPBackgroundJob::Start(Core::ICommand* command, System::CWorkerThreadsPool* pool)
{
    if (m_pTask.load() != nullptr || command == nullptr)
        return;
    System::CWorkerThreadsPool& target = pool != nullptr ? *pool : System::CWorkerThreadsPool::GetDefaultInstance();
    m_pTask.store(target.AddTask(command, 0));
}

void CDSPBackgroundJob::Stop()
{
    // The pointer becomes null before the deletion, so HasTask answers false from then on and a
    // repeated Stop deletes null, which has no effect.
    delete m_pTask.exchange(nullptr);
}

bool CDSPBackgroundJob::Trigger() // audio thread
{
    System::IPoolWorkerTask* task = m_pTask.load();
    if (task == nullptr)
        return false;
    task->Trigger();
    return true;
}

bool CDSPBackgroundJob::HasTask() const
{
    return m_pTask.load() != nullptr;
}

bool CDSPBackgroundJob::PostProperties(const IConstFilterProperties& properties) // audio thread
{
    System::CScopedLock lock(m_HandOverLock);
    return m_Pending.properties.CopyDirtyValuesFrom(properties);
}

bool CDSPBackgroundJob::HasPendingProperties() // audio thread
{
    System::CScopedLock lock(m_HandOverLock);
    return CFilterProperties::AnyDirty(m_Pending.properties);
}

bool CDSPBackgroundJob::AppendInput(const CProcessData& data) // audio thread
{
    if (data.inputs == nullptr || data.inputs->GetCount() <= 0 || data.sampleCount <= 0)
        return false;
    const std::int32_t length = data.sampleCount;
    System::CScopedLock lock(m_HandOverLock);
    // Allows at least the prepared capacity, and more when this block times the factor exceeds it.
    const std::int32_t limit = std::max(SaturatingProduct(m_Factor, length), GetBufferCapacity(m_Pending));
    // Pending silence has a count but no stored samples, so real input cannot be appended to it
    // and starts afresh.
    if (m_Pending.silent)
    {
        m_Pending.silent = false;
        m_Pending.count = 0;
        m_Pending.events.clear();
    }
    // When the job falls behind, the backlog is dropped and the newest block kept. With a limit of
    // 1024, 900 pending frames and a block of 256 make 1156, so the count restarts at 0 and ends
    // at 256.
    if (static_cast<std::int64_t>(m_Pending.count) + length > limit)
    {
        m_Pending.count = 0;
        m_Pending.events.clear();
    }
    // Only a block longer than the set-up's maximum makes the buffers grow here.
    std::int32_t room = limit;
    if (GetBufferCapacity(m_Pending) < limit && !GrowBuffers(m_Pending, limit))
        room = GetBufferCapacity(m_Pending);
    const std::int32_t taken = std::max(0, std::min(length, room - m_Pending.count));

    const std::int32_t streams = data.inputs->GetCount();
    const std::int32_t channels = static_cast<std::int32_t>(m_Pending.channels.size());
    for (std::int32_t c = 0; c < channels; ++c)
    {
        float* destination = m_Pending.channels[static_cast<std::size_t>(c)].data() + m_Pending.count;
        if (c < streams)
            CopyStream(data.inputs->GetAt(c), 0, taken, destination);
        else
            std::fill(destination, destination + taken, 0.0f);
    }
    if (data.midiInput != nullptr)
    {
        // Event times are made relative to the start of the pending input: with 256 frames
        // waiting, an event at 10 in this block is stored at 266.
        const double offset = m_Pending.count;
        for (std::int32_t i = 0; i < data.midiInput->GetCount(); ++i)
        {
            // A full event list refuses further events rather than allocate here.
            if (m_Pending.events.size() == m_Pending.events.capacity())
                break;
            const MIDI::IConstMIDIEvent& event = data.midiInput->GetAt(i);
            m_Pending.events.emplace_back(event, event.GetTime() + offset);
        }
    }
    m_Pending.count += taken;
    return true;
}

bool CDSPBackgroundJob::AddSilence(std::int32_t n) // audio thread
{
    if (n <= 0)
        return false;
    System::CScopedLock lock(m_HandOverLock);
    m_Pending.silent = true;
    // Long silence without a task run must not wrap the count around.
    m_Pending.count = SaturatingAdd(m_Pending.count, n);
    return true;
}

// Several requests before a snapshot merge into one; only the first answers true.
bool CDSPBackgroundJob::RequestReset() // audio thread
{
    System::CScopedLock lock(m_HandOverLock);
    const bool wasSet = m_Pending.reset;
    m_Pending.reset = true;
    return !wasSet;
}

void CDSPBackgroundJob::TakeSnapshot(std::int32_t n)
{
    System::CScopedLock lock(m_HandOverLock);
    // Copied before the dirty marks are cleared, so the snapshot still shows which values changed.
    // Properties and reset are handed over even if too little input is waiting, so the job must
    // handle them whatever the snapshot's count is.
    m_Snapshot.properties = m_Pending.properties;
    m_Pending.properties.ClearDirty();
    m_Snapshot.reset = m_Pending.reset;
    m_Pending.reset = false;
    MoveInputToSnapshot(n);
}

// Must run with the hand-over lock held, as TakeSnapshot does. A positive n takes exactly n frames
// or none: with 300 pending and n at 512, the snapshot gets count 0 and the 300 stay for later. An
// n of 0 takes all frames and events.
void CDSPBackgroundJob::MoveInputToSnapshot(std::int32_t n)
{
    m_Snapshot.events.clear();
    if (n > 0 && m_Pending.count < n)
    {
        m_Snapshot.count = 0;
        m_Snapshot.silent = false;
        return;
    }
    const std::int32_t taken = n > 0 ? n : m_Pending.count;
    m_Snapshot.count = taken;
    m_Snapshot.silent = m_Pending.silent;
    // Silence is handed over as count and flag only. The snapshot's buffers then keep earlier
    // samples, so a reader has to check the flag first.
    if (!m_Pending.silent && taken > 0)
    {
        if (GetBufferCapacity(m_Snapshot) < taken && !GrowBuffers(m_Snapshot, taken))
        {
            // Without room the input cannot be handed over; it is dropped, not half-copied.
            m_Snapshot.count = 0;
            ClearInput(m_Pending);
            return;
        }
        // With 700 pending and 512 taken, the remaining 188 frames move to the front. The regions
        // can overlap, hence memmove.
        const std::size_t kept = static_cast<std::size_t>(m_Pending.count - taken);
        for (std::size_t c = 0; c < m_Pending.channels.size() && c < m_Snapshot.channels.size(); ++c)
        {
            float* pending = m_Pending.channels[c].data();
            std::memcpy(m_Snapshot.channels[c].data(), pending, static_cast<std::size_t>(taken) * sizeof(float));
            std::memmove(pending, pending + taken, kept * sizeof(float));
        }
    }
    std::size_t keptEvents = 0;
    for (const MIDI::CMIDIEvent& event : m_Pending.events)
    {
        // Events within the taken frames go along, and later ones are shifted back: after 512
        // taken frames, an event at 600 is kept at 88. The kept events are packed in place, which
        // works because the write index never passes the read position.
        if (event.GetTime() < taken || n == 0)
        {
            if (m_Snapshot.events.size() < m_Snapshot.events.capacity())
                m_Snapshot.events.push_back(event);
        }
        else
        {
            m_Pending.events[keptEvents] = MIDI::CMIDIEvent(event, event.GetTime() - taken);
            ++keptEvents;
        }
    }
    m_Pending.events.resize(keptEvents);
    m_Pending.count -= taken;
    if (m_Pending.count == 0)
        m_Pending.silent = false;
}

void CDSPBackgroundJob::ReleaseSnapshot()
{
    m_Snapshot.properties.ReleaseObjects();
}

const float* CDSPBackgroundJob::GetSnapshotSamples(std::int32_t channel) const
{
    if (channel < 0 || channel >= GetChannelCount())
        return nullptr;
    return m_Snapshot.channels[static_cast<std::size_t>(channel)].data();
}

// If the queue cannot grow, the object is released at once on the calling thread instead of being
// leaked.
void CDSPBackgroundJob::DeferRelease(void* object, ReleaseFunction release) // audio thread
{
    if (release == nullptr)
        return;
    try
    {
        m_Deferred.push_back({object, release});
    }
    catch (const std::bad_alloc&)
    {
        release(object);
    }
}

void CDSPBackgroundJob::ReserveDeferred(std::int32_t n)
{
    const std::size_t wanted = static_cast<std::size_t>(std::max(n, 0));
    {
        System::CScopedLock lock(m_SwapLock);
        // Never below the number of queued entries, so a smaller request can shrink the storage
        // without losing any.
        const std::size_t capacity = std::max(wanted, m_Deferred.size());
        if (capacity != m_Deferred.capacity())
        {
            try
            {
                std::vector<CDeferred> resized;
                resized.reserve(capacity);
                resized.assign(m_Deferred.begin(), m_Deferred.end());
                m_Deferred.swap(resized);
            }
            catch (const std::bad_alloc&)
            {
            }
        }
    }
    // The release list trades places with the queue at every run, so it needs the same room.
    std::lock_guard<std::mutex> runLock(m_ReleaseRunLock);
    try
    {
        m_Releasing.reserve(wanted);
    }
    catch (const std::bad_alloc&)
    {
    }
}

void CDSPBackgroundJob::RunDeferredReleases()
{
    // Held for the whole run, so two runs cannot share the release list. A release function must
    // therefore not call RunDeferredReleases or ReserveDeferred.
    std::lock_guard<std::mutex> runLock(m_ReleaseRunLock);
    {
        System::CScopedLock lock(m_SwapLock);
        m_Deferred.swap(m_Releasing);
    }
    // The swap lock is free by now, so slow release functions do not hold it. An object deferred
    // during this loop lands in the other list and waits for the next run.
    for (const CDeferred& entry : m_Releasing)
        entry.release(entry.object);
    m_Releasing.clear();
}

// Clearing the events keeps their reserved room, which AppendInput relies on because it does not
// add events beyond it.
void CDSPBackgroundJob::ClearInput(CInput& input)
{
    input.count = 0;
    input.silent = false;
    input.events.clear();
}

std::int32_t CDSPBackgroundJob::GetBufferCapacity(const CInput& input)
{
    // The smallest buffer counts: a growth that failed half-way leaves them unequal.
    if (input.channels.empty())
        return 0;
    std::size_t capacity = input.channels.front().size();
    for (const std::vector<float>& channel : input.channels)
        capacity = std::min(capacity, channel.size());
    return static_cast<std::int32_t>(capacity);
}

// Existing samples survive the growth, so pending input stays valid. After a failure some channels
// may already be longer, and callers must go by GetBufferCapacity.
bool CDSPBackgroundJob::GrowBuffers(CInput& input, std::int32_t capacity)
{
    try
    {
        for (std::vector<float>& channel : input.channels)
            if (static_cast<std::int32_t>(channel.size()) < capacity)
                channel.resize(static_cast<std::size_t>(capacity));
        if (input.events.capacity() < static_cast<std::size_t>(capacity))
            input.events.reserve(static_cast<std::size_t>(capacity));
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

} // namespace Corvel::Audio::DSP
