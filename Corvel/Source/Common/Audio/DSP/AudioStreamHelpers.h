#pragma once

#include "Audio/DSP/IAudioStream.h"
#include "Containers/IConstVector.h"
#include "Containers/IVector.h"

#include <cstdint>

namespace Corvel::Math {
class IBaseFunction;
}

// Copy, mix, clear, test, compare and fade helpers over streams and stream collections.
// None allocates. Writes never go past a destination's length; source samples past a
// source's length (other than the one shared sample of a stride-0 stream) read as 0.
namespace Corvel::Audio::DSP {

using ConstAudioStreams = Containers::IConstVector<IAudioStream>;
using AudioStreams = Containers::IVector<IAudioStream>;

// The threshold every caller uses: a block is silent when all samples lie within it.
inline constexpr float kSilenceThreshold = 1e-10f;

void CopyAudioStream(const IAudioStream& source, IAudioStream& destination, std::int32_t count); // audio thread
// Further destination streams receive the last paired source stream.
void CopyAudioStreams(const ConstAudioStreams& source, AudioStreams& destination, std::int32_t count); // audio thread
// Further destination streams are cleared over count samples.
void CopyAudioStreamsClearRest(const ConstAudioStreams& source, AudioStreams& destination,
                               std::int32_t count); // audio thread
// Adds each source into its destination; further destinations receive the last paired source.
void MixAudioStreams(const ConstAudioStreams& source, AudioStreams& destination, std::int32_t count); // audio thread

// A count equal to the stream's length only flags it silent.
void ClearAudioStreamSamples(IAudioStream& stream, std::int32_t count); // audio thread
void ClearAudioStream(IAudioStream& stream);                            // audio thread
void ClearAudioStreams(AudioStreams& destination);                      // audio thread
void ClearAudioStreamsSamples(AudioStreams& destination, std::int32_t count); // audio thread

bool IsAudioStreamSilent(const IAudioStream& stream, float threshold);         // audio thread
bool AreAudioStreamsSilent(const ConstAudioStreams& source, float threshold);  // audio thread
// Index of the last sample louder than the threshold, plus one.
std::int32_t GetAudioStreamAudibleLength(const IAudioStream& stream, float threshold);        // audio thread
std::int32_t GetAudioStreamsAudibleLength(const ConstAudioStreams& source, float threshold);  // audio thread

bool DoAudioStreamsOverlap(const IAudioStream& a, const IAudioStream& b); // audio thread
// A negative count compares over the longer length; not-a-number samples match anything.
bool IsAudioStreamEqual(const IAudioStream& a, const IAudioStream& b, std::int64_t count);        // audio thread
bool AreAudioStreamsEqual(const ConstAudioStreams& a, const ConstAudioStreams& b, std::int64_t count); // audio thread

// The lowest first-sample address when the streams are channels of one interleaved
// buffer, else null; spanned receives the number of floats that buffer covers.
const float* GetInterleavedBuffer(const ConstAudioStreams& source, std::int64_t* spanned = nullptr); // audio thread
std::int32_t GetInterleavedChannelIndex(const ConstAudioStreams& source, std::int32_t index);        // audio thread

// out = a + (b - a) * position per sample, position moving by step within [0, 1].
// Returns true while the position is strictly between 0 and 1.
bool CrossfadeAudioStream(const IAudioStream& a, const IAudioStream& b, IAudioStream& out, std::int32_t count,
                          float& position, float step); // audio thread
// Missing inputs read as silence; a negative channelLimit means every destination stream.
bool CrossfadeAudioStreams(const ConstAudioStreams& a, const ConstAudioStreams& b, AudioStreams& destination,
                           std::int32_t count, float& position, std::int32_t channelLimit,
                           float step); // audio thread
// out = gain * in, the gain being the position or, with a curve, the curve at it.
bool FadeAudioStreams(const ConstAudioStreams& source, AudioStreams& destination, std::int32_t count,
                      float& position, const Math::IBaseFunction* gainCurve, float step); // audio thread
// The same fade, run from each stream's last sample towards its first.
bool FadeAudioStreamsReversed(const ConstAudioStreams& source, AudioStreams& destination, std::int32_t count,
                              float& position, const Math::IBaseFunction* gainCurve,
                              float step); // audio thread

} // namespace Corvel::Audio::DSP
