/*
 * Delays each channel through a ring whose position marks the newest sample. Setup and Reserve
 * size the rings, the delays are then chosen within those sizes, and Process or Feed advances the
 * lines block by block. Process hands a block without inputs to ProcessSilence, which plays out
 * the history and counts samples until the longest delay has run out. A flag per channel records
 * that its ring is known to hold only zeros, so silent channels can skip the sample loop. No
 * method takes a lock, so a call that resizes or clears must not overlap processing.
 */
#include "Audio/DSP/CChannelDelayLines.h"

#include "Audio/DSP/AudioStreamHelpers.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Corvel::Audio::DSP {

namespace {

// The ring length that holds a delay of length samples.
std::uint32_t RingLength(std::int32_t length)
{
    // A negative length becomes 0 before the cast; as an unsigned number, -1 would ask for over
    // four billion samples.
    return Core::TCircularBuffer<float>::RoundLength(static_cast<std::uint32_t>(std::max(length, 0)));
}

} // namespace

CChannelDelayLines::CChannel::CChannel()
{
    // Even a requested size of 0 has to leave one element, because the next line writes it. That
    // zero makes the initial clear flag true.
    buffer.SetSize(0);
    buffer.GetData()[0] = 0.0f;
}

CChannelDelayLines::CChannelDelayLines(std::int32_t channelCount)
    : m_Channels(static_cast<std::size_t>(std::max(channelCount, 0)))
{
}

CChannelDelayLines::~CChannelDelayLines() = default;

// Writes the whole ring, so the cost grows with its size and not with the delay. In a ring of
// zeros all positions are equivalent, so the position can restart at 0.
void CChannelDelayLines::Clear(CChannel& channel)
{
    std::memset(channel.buffer.GetData(), 0, channel.buffer.GetSize() * sizeof(float));
    channel.buffer.SetPosition(0);
    channel.clear = true;
}

void CChannelDelayLines::Resize(CChannel& channel, std::int32_t length)
{
    const std::uint32_t size = RingLength(length);
    // Compares the rounded size, so a request that the ring already covers keeps the history.
    // Growing changes the mask and with it the place of each past sample, so a grown line restarts
    // from zeros.
    if (size <= channel.buffer.GetSize())
        return;
    channel.buffer.SetSize(size);
    Clear(channel);
}

void CChannelDelayLines::Setup(std::int32_t maxDelay, std::int32_t channelCount)
{
    if (channelCount >= 0)
    {
        try
        {
            m_Channels.resize(static_cast<std::size_t>(channelCount));
        }
        catch (const std::bad_alloc&)
        {
            // Keeps the channels it has.
        }
    }
    // Assigned, not raised as in Reserve, so a new Setup can lower the reported maximum even
    // though the buffers keep their size.
    m_MaxDelay = std::clamp(maxDelay, 0, kMaxDelay);
    Reserve(m_MaxDelay);
    // Reserve clears only the rings it grows, so the remaining ones are cleared here.
    for (CChannel& channel : m_Channels)
        Clear(channel);
    m_FlushedSamples = 0;
}

void CChannelDelayLines::Reserve(std::int32_t length)
{
    length = std::clamp(length, 0, kMaxDelay);
    m_MaxDelay = std::max(m_MaxDelay, length);
    for (CChannel& channel : m_Channels)
        Resize(channel, std::max(length, channel.delay));
}

bool CChannelDelayLines::SetAllDelays(std::int32_t delay, bool allowGrowth)
{
    delay = std::max(delay, 0);
    if (allowGrowth)
        Reserve(delay);
    // The comparison is with the requested delay. A request for 2000000 samples is cut by Reserve
    // to kMaxDelay, 1048576, so the channels get a shorter delay and the answer is false.
    bool exact = true;
    for (CChannel& channel : m_Channels)
    {
        const std::int32_t capacity = static_cast<std::int32_t>(channel.buffer.GetSize());
        channel.delay = std::min(delay, capacity);
        exact = exact && channel.delay == delay;
    }
    return exact;
}

// Leaves history and position alone; the next block simply reads from another distance behind the
// newest sample. With a ring of 256, a delay of 300 becomes 256 and the answer is false.
bool CChannelDelayLines::SetDelay(std::int32_t channel, std::int32_t delay) // audio thread
{
    if (channel < 0 || channel >= GetChannelCount())
        return false;
    CChannel& line = m_Channels[static_cast<std::size_t>(channel)];
    delay = std::max(delay, 0);
    line.delay = std::min(delay, static_cast<std::int32_t>(line.buffer.GetSize()));
    return line.delay == delay;
}

std::int32_t CChannelDelayLines::GetDelay(std::int32_t channel) const
{
    if (channel < 0 || channel >= GetChannelCount())
        return 0;
    return m_Channels[static_cast<std::size_t>(channel)].delay;
}

std::int32_t CChannelDelayLines::GetCapacity(std::int32_t channel) const
{
    if (channel < 0 || channel >= GetChannelCount())
        return 0;
    return static_cast<std::int32_t>(m_Channels[static_cast<std::size_t>(channel)].buffer.GetSize());
}

// Reads each output sample before the input sample of the same frame is stored, so a
// delay equal to the buffer size reads the oldest sample just before it is replaced, and
// input and output may share memory. A missing or silent input feeds zeros.
void CChannelDelayLines::Delay(CChannel& channel, const IAudioStream* input, IAudioStream& output,
                               std::int32_t frames) // audio thread
{
    const bool silentInput = input == nullptr || input->IsSilent() || input->GetConstData() == nullptr;
    if (silentInput && channel.clear)
    {
        ClearAudioStreamSamples(output, frames);
        return;
    }
    // An output without memory still lets the line advance, so that it keeps time.
    float* out = output.GetData();
    const std::int32_t outLength = out != nullptr ? std::max(output.GetLength(), 0) : 0;
    const std::int32_t outStride = output.GetStride();
    const float* in = silentInput ? nullptr : input->GetConstData();
    const std::int32_t inStride = silentInput ? 0 : input->GetStride();
    const std::int32_t inLength = silentInput ? 0 : std::max(input->GetLength(), 0);
    float* ring = channel.buffer.GetData();
    const std::int32_t mask = channel.buffer.GetMask();
    // The position is that of the last stored sample, so a delay of 1 reads it with a lag of 0. In
    // a ring of 8, a delay of 8 gives a lag of 7, which is the slot about to be overwritten. A
    // delay of 0 would give -1 and read that same oldest slot, so callers handle 0 themselves.
    const std::int32_t lag = channel.delay - 1;
    std::int32_t position = channel.buffer.GetPosition();
    for (std::int32_t k = 0; k < frames; ++k)
    {
        // A stride of 0 repeats one sample for the whole block, so the input's length does not
        // matter then. Otherwise frames past the end of the input count as zeros.
        const float sample = (in != nullptr && (inStride == 0 || k < inLength)) ? in[static_cast<std::int64_t>(k) * inStride]
                                                                                   : 0.0f;
        // The mask also wraps negative indices: with size 8, position 1 and lag 4, -3 & 7 gives 5.
        const float delayed = ring[(position - lag) & mask];
        position = (position + 1) & mask;
        ring[position] = sample;
        if (k < outLength)
            out[static_cast<std::int64_t>(k) * outStride] = delayed;
    }
    channel.buffer.SetPosition(position);
    // Set even when only zeros were stored, because older samples may remain elsewhere in the
    // ring. Only Clear makes the flag true again.
    channel.clear = false;
}

bool CChannelDelayLines::Process(const CProcessData& block) // audio thread
{
    if (block.inputs == nullptr)
        return ProcessSilence(block);
    if (block.outputs == nullptr)
        return false;
    // New input restarts the count, since the full delay must be played out again after it.
    m_FlushedSamples = 0;
    const std::int32_t frames = std::max(block.sampleCount, 0);
    const std::int32_t outputs = std::min(GetChannelCount(), block.outputs->GetCount());
    const std::int32_t paired = std::min(outputs, block.inputs->GetCount());
    for (std::int32_t c = 0; c < paired; ++c)
    {
        CChannel& channel = m_Channels[static_cast<std::size_t>(c)];
        const IAudioStream& input = block.inputs->GetAt(c);
        IAudioStream& output = block.outputs->GetAt(c);
        if (channel.delay == 0)
        {
            // An undelayed channel bypasses its ring. Emptying the ring keeps old signal from
            // sounding if a delay is set later.
            if (!channel.clear)
                Clear(channel);
            CopyAudioStream(input, output, frames);
        }
        else
        {
            Delay(channel, &input, output, frames);
        }
    }
    for (std::int32_t c = paired; c < outputs; ++c)
        block.outputs->GetAt(c).SetSilent(true);
    return true;
}

// Channels with a delay keep running on zero input, so their history moves out at the normal pace.
bool CChannelDelayLines::ProcessSilence(const CProcessData& block) // audio thread
{
    const std::int32_t frames = std::max(block.sampleCount, 0);
    std::int32_t largestDelay = 0;
    for (const CChannel& channel : m_Channels)
        largestDelay = std::max(largestDelay, channel.delay);
    if (block.outputs != nullptr)
    {
        const std::int32_t outputs = std::min(GetChannelCount(), block.outputs->GetCount());
        for (std::int32_t c = 0; c < outputs; ++c)
        {
            CChannel& channel = m_Channels[static_cast<std::size_t>(c)];
            IAudioStream& output = block.outputs->GetAt(c);
            if (channel.delay == 0)
            {
                if (!channel.clear)
                    Clear(channel);
                ClearAudioStreamSamples(output, frames);
            }
            else
            {
                Delay(channel, nullptr, output, frames);
            }
        }
    }
    // Tested before this block is counted. With a largest delay of 100 and blocks of 64, the first
    // two calls find 0 and 64 and answer true; the third finds 128 and answers false. Without any
    // delay the first call already answers false.
    if (m_FlushedSamples >= largestDelay)
        return false;
    m_FlushedSamples += frames;
    return true;
}

// Advances the position before each write, as Delay does, so Process can continue from the same
// line. The channel's delay plays no part in what is stored.
void CChannelDelayLines::Feed(const CProcessData& block) // audio thread
{
    if (block.inputs == nullptr)
        return;
    m_FlushedSamples = 0;
    const std::int32_t frames = std::max(block.sampleCount, 0);
    const std::int32_t channels = std::min(GetChannelCount(), block.inputs->GetCount());
    for (std::int32_t c = 0; c < channels; ++c)
    {
        CChannel& channel = m_Channels[static_cast<std::size_t>(c)];
        const IAudioStream& input = block.inputs->GetAt(c);
        const float* in = input.GetConstData();
        const bool silent = input.IsSilent() || in == nullptr;
        // Zeros written into a line of zeros change nothing.
        if (silent && channel.clear)
            continue;
        const std::int32_t stride = silent ? 0 : input.GetStride();
        const std::int32_t length = silent ? 0 : std::max(input.GetLength(), 0);
        float* ring = channel.buffer.GetData();
        const std::int32_t mask = channel.buffer.GetMask();
        std::int32_t position = channel.buffer.GetPosition();
        for (std::int32_t k = 0; k < frames; ++k)
        {
            position = (position + 1) & mask;
            ring[position] = (!silent && (stride == 0 || k < length)) ? in[static_cast<std::int64_t>(k) * stride] : 0.0f;
        }
        channel.buffer.SetPosition(position);
        channel.clear = false;
    }
}

} // namespace Corvel::Audio::DSP
