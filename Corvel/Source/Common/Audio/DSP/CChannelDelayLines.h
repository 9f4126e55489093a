#pragma once

#include "Audio/DSP/CProcessData.h"
#include "Containers/TCircularBuffer.h"

#include <cstdint>
#include <vector>

namespace Corvel::Audio::DSP {

// Delays each channel of a block by its own whole number of samples, through one
// power-of-two ring per channel. Hosting processors run their plug-in's latency through
// it while bypassed; the plug-ins chain delays the channels that skip a latency.
//
// A buffer always holds its channel's delay: delays that grow the buffers are taken
// outside the audio block (or, where the owner allows it, on the audio thread), and
// operations that must not grow clamp the delay to the buffer and answer false. A later
// Reserve or Setup never shrinks a buffer, so a delay in use never wraps.
class CChannelDelayLines
{
public:
    // No buffer grows past this (about 20 s at 48 kHz): a latency that a stored slot
    // value or a plug-in reports can be anything, and beyond it the delay is clamped.
    static constexpr std::int32_t kMaxDelay = 1 << 20;

    explicit CChannelDelayLines(std::int32_t channelCount = 0);
    CChannelDelayLines(const CChannelDelayLines& other) = default;
    CChannelDelayLines& operator=(const CChannelDelayLines&) = delete;
    ~CChannelDelayLines();

    // channelCount >= 0 sets the number of channels (new ones have delay 0), a negative
    // count keeps them; sizes every buffer for maxDelay, then clears every line.
    void Setup(std::int32_t maxDelay, std::int32_t channelCount = -1);
    // Grows each buffer to hold max(length, its channel's delay); never shrinks one. A
    // buffer whose size changes loses its history.
    void Reserve(std::int32_t length);

    // Every channel gets the delay (negative counts as 0). With growth allowed the
    // buffers grow to hold it (allocating); without, each channel's delay is clamped to
    // its buffer. False when a delay was clamped.
    bool SetAllDelays(std::int32_t delay, bool allowGrowth = true);
    // One channel's delay (negative counts as 0), clamped to its buffer, which is never
    // resized here: set all delays to the largest value first. False when clamped or
    // when the channel does not exist (then nothing changes).
    bool SetDelay(std::int32_t channel, std::int32_t delay); // audio thread

    // The names the hosting adapters use for the same operations.
    bool SetDelay(std::int32_t delay) { return SetAllDelays(delay); }
    bool SetChannelDelay(std::int32_t channel, std::int32_t delay) { return SetDelay(channel, delay); } // audio thread

    std::int32_t GetChannelCount() const { return static_cast<std::int32_t>(m_Channels.size()); }
    // 0 for a channel that does not exist.
    std::int32_t GetDelay(std::int32_t channel) const;
    // The largest delay the channel's buffer holds; 0 for a channel that does not exist.
    std::int32_t GetCapacity(std::int32_t channel) const;
    std::int32_t GetMaxDelay() const { return m_MaxDelay; }

    // Delays the block's inputs into its outputs (they may be the same streams, for
    // processing in place). Without inputs the lines play out their history into the
    // outputs and the answer tells whether delayed signal is still coming out; with
    // inputs the answer is true. Outputs beyond the inputs, up to the channel count, are
    // marked silent.
    bool Process(const CProcessData& block); // audio thread
    // Writes the block's inputs into the lines without producing output.
    void Feed(const CProcessData& block); // audio thread

private:
    struct CChannel
    {
        CChannel();

        Core::TCircularBuffer<float> buffer;
        std::int32_t delay = 0;
        // The buffer holds only zeros.
        bool clear = true;
    };

    static void Clear(CChannel& channel);
    static void Resize(CChannel& channel, std::int32_t length);
    static void Delay(CChannel& channel, const IAudioStream* input, IAudioStream& output,
                      std::int32_t frames); // audio thread
    bool ProcessSilence(const CProcessData& block); // audio thread

    std::vector<CChannel> m_Channels;
    std::int32_t m_MaxDelay = 0;
    // Silent samples produced since the last block with input.
    std::int64_t m_FlushedSamples = 0;
};

// The name the plugins chain and the hosting processors give the same tool.
using CLatencyDelayLines = CChannelDelayLines;

} // namespace Corvel::Audio::DSP
