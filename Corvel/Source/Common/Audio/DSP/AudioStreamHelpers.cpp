/*
 * Copies, mixes, clears, compares, measures and fades sample streams, each seen as a data pointer,
 * a stride and a length, where stride 0 means one sample shared by every index. Copying, mixing
 * and clearing a collection come down to calls on single streams paired by index; destinations
 * left over get the last paired source or silence, depending on the function. A silent flag on the
 * stream lets several functions skip the samples. Fades take their position by reference and leave
 * it where the block ended, so the next block can go on from there.
 */
#include "Audio/DSP/AudioStreamHelpers.h"

#include "Audio/DSP/CEmptyStream.h"
#include "Math/IBaseFunction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace Corvel::Audio::DSP {

namespace {

// Reads sample k of a source; samples past its length, and all samples of a source
// without memory, read as 0. The one sample of a stride-0 source serves every index.
struct CSourceReader
{
    // Pointer, stride and length are fetched once, so At makes no calls on the stream. The
    // stream's memory must stay in place while the reader is in use.
    explicit CSourceReader(const IAudioStream& stream) // audio thread
        : data(stream.GetConstData())
        , stride(stream.GetStride())
        , readable(data ? stream.GetLength() : 0)
    {
    }

    float At(std::int64_t k) const // audio thread
    {
        if (stride == 0)
            return data ? data[0] : 0.0f;
        // The 64-bit index keeps k * stride from overflowing on long, widely spaced streams. The
        // lower bound matters to the reversed fade, whose index drops below 0 when the source is
        // shorter than the request.
        return k >= 0 && k < readable ? data[k * stride] : 0.0f;
    }

    const float* data;
    std::int32_t stride;
    std::int64_t readable;
};

// A float whose exponent bits are all zero (zero or subnormal) becomes +0.
float FlushDenormal(float x) // audio thread
{
    std::uint32_t bits;
    // Copying the bytes reads the bits without breaking the aliasing rules. The mask picks the
    // eight exponent bits: 1e-40f has none set and becomes 0, while 1e-30f passes unchanged.
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7F800000u) == 0 ? 0.0f : x;
}

float ClampPosition(float p) { return std::min(std::max(p, 0.0f), 1.0f); } // audio thread

// Both ends count as finished, so a fade starting at 0 reports running only once it has moved off
// 0.
bool IsFadeRunning(float position) { return position > 0.0f && position < 1.0f; } // audio thread

// Samples of a destination that may be written for a request of count samples: at most
// its length, and just one for a stride-0 destination.
std::int32_t WritableCount(const IAudioStream& stream, std::int32_t count) // audio thread
{
    if (count <= 0)
        return 0;
    const std::int32_t length = std::max(stream.GetLength(), 0);
    const std::int32_t limit = std::min(count, length);
    // A request for 512 samples of a 256-sample stream gives 256, or 1 when the stride is 0.
    return stream.GetStride() == 0 ? std::min(limit, 1) : limit;
}

void ZeroSamples(float* data, std::int32_t stride, std::int32_t count) // audio thread
{
    if (!data || count <= 0)
        return;
    // Zero bytes are 0.0f, so a contiguous run can use memset. Any other stride must touch its own
    // samples only, as those between may belong to other channels.
    if (stride == 1)
        std::memset(data, 0, static_cast<std::size_t>(count) * sizeof(float));
    else if (stride == 0)
        data[0] = 0.0f;
    else
        for (std::int64_t k = 0; k < count; ++k)
            data[k * stride] = 0.0f;
}

bool IsLouder(float sample, float threshold) { return std::fabs(sample) > threshold; } // audio thread

} // namespace

// Tries the cheap outcomes first (same object, same memory, silent flag) before moving samples.
// Within the request, destination samples past the source's end become 0; samples past the request
// keep their values.
void CopyAudioStream(const IAudioStream& source, IAudioStream& destination, std::int32_t count) // audio thread
{
    if (&source == static_cast<const IAudioStream*>(&destination))
        return;
    // Each property is read once: a block copies many streams, and each read is a call.
    const float* from = source.GetConstData();
    const std::int32_t fromStride = source.GetStride();
    const std::int32_t toStride = destination.GetStride();
    if (from == destination.GetConstData() && fromStride == toStride)
        return;
    const std::int32_t fromLength = source.GetLength();
    const std::int32_t toLength = destination.GetLength();
    // The flag speaks for the whole destination, so it may replace the copy only when the request
    // fills the destination exactly. With a count of 256 and a destination of 512, samples 256 to
    // 511 must survive, and the copy goes on below.
    if (fromLength >= count && toLength == count && source.IsSilent())
    {
        destination.SetSilent(true);
        return;
    }
    float* to = destination.GetData();
    // The comparison is repeated with the pointer from GetData, since that is the one written
    // through.
    if (!to || (to == from && toStride == fromStride))
        return;
    // As many samples as the destination may take: at most its length, one for stride 0.
    std::int32_t n = std::min(count, std::max(toLength, 0));
    if (toStride == 0)
        n = std::min(n, 1);
    if (n <= 0)
        return;
    // Contiguous runs go through one block copy; the rest of the request reads as 0.
    if (fromStride == 1 && toStride == 1 && from)
    {
        // With n = 256 and a source of 100 samples, 100 are moved and 156 zeroed. memmove permits
        // the two runs to overlap.
        const std::int32_t copied = std::max(std::min(n, fromLength), 0);
        if (copied > 0)
            std::memmove(to, from, static_cast<std::size_t>(copied) * sizeof(float));
        ZeroSamples(to + copied, 1, n - copied);
        return;
    }
    CSourceReader reader(source);
    for (std::int64_t k = 0; k < n; ++k)
        to[k * toStride] = reader.At(k);
}

void CopyAudioStreams(const ConstAudioStreams& source, AudioStreams& destination, std::int32_t count) // audio thread
{
    if (&source == static_cast<const ConstAudioStreams*>(&destination))
        return;
    const std::int32_t sourceCount = source.GetCount();
    const std::int32_t destinationCount = destination.GetCount();
    // Without a source the destination stays as it is; the test also keeps paired - 1 from
    // becoming -1 below.
    if (sourceCount <= 0 || destinationCount <= 0)
        return;
    const std::int32_t paired = std::min(sourceCount, destinationCount);
    for (std::int32_t i = 0; i < paired; ++i)
        CopyAudioStream(source.GetAt(i), destination.GetAt(i), count);
    // One source and two destinations put source 0 into both; surplus sources are ignored.
    for (std::int32_t i = paired; i < destinationCount; ++i)
        CopyAudioStream(source.GetAt(paired - 1), destination.GetAt(i), count);
}

void CopyAudioStreamsClearRest(const ConstAudioStreams& source, AudioStreams& destination,
                               std::int32_t count) // audio thread
{
    // A collection copied onto itself pairs every stream with itself.
    if (&source == static_cast<const ConstAudioStreams*>(&destination))
        return;
    const std::int32_t destinationCount = destination.GetCount();
    // With no sources this is 0 and every destination is cleared, whereas CopyAudioStreams would
    // leave them alone.
    const std::int32_t paired = std::max(std::min(source.GetCount(), destinationCount), 0);
    for (std::int32_t i = 0; i < paired; ++i)
        CopyAudioStream(source.GetAt(i), destination.GetAt(i), count);
    for (std::int32_t i = paired; i < destinationCount; ++i)
        ClearAudioStreamSamples(destination.GetAt(i), count);
}

namespace {

void MixAudioStream(const IAudioStream& source, IAudioStream& destination, std::int32_t count) // audio thread
{
    // Mixing adds to what is already there, so a silent source changes nothing and the destination
    // need not be touched.
    if (source.IsSilent())
        return;
    float* to = destination.GetData();
    const float* from = source.GetConstData();
    if (!to || !from)
        return;
    const std::int32_t toStride = destination.GetStride();
    const std::int32_t n = std::min(count, std::max(destination.GetLength(), 0));
    const CSourceReader reader(source);
    for (std::int64_t k = 0; k < n; ++k)
        to[k * toStride] += reader.At(k);
}

} // namespace

void MixAudioStreams(const ConstAudioStreams& source, AudioStreams& destination, std::int32_t count) // audio thread
{
    const std::int32_t sourceCount = source.GetCount();
    const std::int32_t destinationCount = destination.GetCount();
    if (count < 1 || sourceCount <= 0 || destinationCount <= 0)
        return;
    const std::int32_t paired = std::min(sourceCount, destinationCount);
    for (std::int32_t i = 0; i < paired; ++i)
        MixAudioStream(source.GetAt(i), destination.GetAt(i), count);
    // A single source mixed into two destinations is added in full to both, with no gain change.
    for (std::int32_t i = paired; i < destinationCount; ++i)
        MixAudioStream(source.GetAt(paired - 1), destination.GetAt(i), count);
}

void ClearAudioStreamSamples(IAudioStream& stream, std::int32_t count) // audio thread
{
    // Clearing the exact length only raises the flag. A shorter clear has to write zeros, since
    // the flag cannot describe part of a stream; a longer one is cut to the length and writes
    // zeros too.
    if (count == stream.GetLength())
    {
        stream.SetSilent(true);
        return;
    }
    if (count <= 0)
        return;
    float* data = stream.GetData();
    ZeroSamples(data, stream.GetStride(), WritableCount(stream, count));
}

// Unlike a full-length ClearAudioStreamSamples, this zeroes the memory as well, so code that reads
// the samples without asking for the flag also finds silence. The flag is raised after the writes
// are done.
void ClearAudioStream(IAudioStream& stream) // audio thread
{
    float* data = stream.GetData();
    ZeroSamples(data, stream.GetStride(), WritableCount(stream, stream.GetLength()));
    stream.SetSilent(true);
}

void ClearAudioStreams(AudioStreams& destination) // audio thread
{
    for (std::int32_t i = 0; i < destination.GetCount(); ++i)
        ClearAudioStream(destination.GetAt(i));
}

void ClearAudioStreamsSamples(AudioStreams& destination, std::int32_t count) // audio thread
{
    for (std::int32_t i = 0; i < destination.GetCount(); ++i)
        ClearAudioStreamSamples(destination.GetAt(i), count);
}

bool IsAudioStreamSilent(const IAudioStream& stream, float threshold) // audio thread
{
    if (stream.IsSilent() || stream.GetLength() <= 0)
        return true;
    const float* data = stream.GetConstData();
    if (!data)
        return true;
    // At a threshold of 0.5, a stride-1 stream of nothing but 0.5 is silent, while a shared sample
    // of 0.5 is not.
    const std::int32_t stride = stream.GetStride();
    // A sample equal to the threshold, or not a number, passes as silence...
    if (stride != 0)
    {
        const std::int32_t length = stream.GetLength();
        for (std::int64_t k = 0; k < length; ++k)
            if (IsLouder(data[k * stride], threshold))
                return false;
        return true;
    }
    // ...but a shared sample stands for the whole stream and must lie strictly below.
    return !(std::fabs(data[0]) >= threshold);
}

bool AreAudioStreamsSilent(const ConstAudioStreams& source, float threshold) // audio thread
{
    // An empty collection is silent, and the first audible stream ends the search.
    for (std::int32_t i = 0; i < source.GetCount(); ++i)
        if (!IsAudioStreamSilent(source.GetAt(i), threshold))
            return false;
    return true;
}

std::int32_t GetAudioStreamAudibleLength(const IAudioStream& stream, float threshold) // audio thread
{
    const std::int32_t length = stream.GetLength();
    const float* data = stream.GetConstData();
    if (stream.IsSilent() || length <= 0 || !data)
        return 0;
    const std::int32_t stride = stream.GetStride();
    // A shared sample covers every index, so the answer is all or nothing, and a sample equal to
    // the threshold is audible, in step with IsAudioStreamSilent.
    if (stride == 0)
        return std::fabs(data[0]) >= threshold ? length : 0;
    // Searching from the end finds the last loud sample at once: 0, 0.8, 0, 0 with threshold 0.1
    // stops at index 1 and gives a length of 2.
    for (std::int64_t k = length - 1; k >= 0; --k)
        if (IsLouder(data[k * stride], threshold))
            return static_cast<std::int32_t>(k + 1);
    return 0;
}

std::int32_t GetAudioStreamsAudibleLength(const ConstAudioStreams& source, float threshold) // audio thread
{
    // The longest stream decides, so cutting every stream at this length loses nothing audible; an
    // empty collection gives 0.
    std::int32_t longest = 0;
    for (std::int32_t i = 0; i < source.GetCount(); ++i)
        longest = std::max(longest, GetAudioStreamAudibleLength(source.GetAt(i), threshold));
    return longest;
}

// Compares address ranges, not individual samples: the two channels of an interleaved stereo
// buffer overlap as soon as they have two samples each, although they share none.
bool DoAudioStreamsOverlap(const IAudioStream& a, const IAudioStream& b) // audio thread
{
    if (a.GetLength() <= 0 || b.GetLength() <= 0)
        return false;
    if (&a == &b)
        return true;
    const float* dataA = a.GetConstData();
    const float* dataB = b.GetConstData();
    if (!dataA || !dataB)
        return false;
    // Spans in bytes from the first to the last sample, so that negative strides and
    // wrapping pointer arithmetic never arise.
    auto span = [](const float* data, const IAudioStream& stream, std::uintptr_t& low, std::uintptr_t& high) {
        const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(data);
        // Length 4 with stride -2 gives 3 * -2 * 4 = -24 bytes, so last lies below first and the
        // min and max that follow put the two in order.
        const std::intptr_t extent = static_cast<std::intptr_t>(stream.GetLength() - 1) * stream.GetStride() *
                                     static_cast<std::intptr_t>(sizeof(float));
        const std::uintptr_t last = first + static_cast<std::uintptr_t>(extent);
        low = std::min(first, last);
        high = std::max(first, last);
    };
    std::uintptr_t lowA, highA, lowB, highB;
    span(dataA, a, lowA, highA);
    span(dataB, b, lowB, highB);
    // The bounds are the addresses of real samples, so equal bounds mean a shared sample and the
    // comparison includes them.
    return lowA <= highB && lowB <= highA;
}

bool IsAudioStreamEqual(const IAudioStream& a, const IAudioStream& b, std::int64_t count) // audio thread
{
    const std::int64_t lengthA = a.GetLength();
    const std::int64_t lengthB = b.GetLength();
    // A negative count asks for whole streams, so different lengths then make the streams unequal
    // through the next test.
    if (count < 0)
        count = std::max(lengthA, lengthB);
    // Lengths 100 and 120 differ for a count of 110, which only one of them reaches. For a count
    // of 200 both fall short, and the first 100 samples decide.
    if ((lengthA < count) != (lengthB < count))
        return false;
    count = std::min({count, lengthA, lengthB});
    const float* dataA = a.GetConstData();
    const float* dataB = b.GetConstData();
    const std::int32_t strideA = a.GetStride();
    const std::int32_t strideB = b.GetStride();
    // Past the length test, a stream without memory equals any other.
    if ((dataA == dataB && strideA == strideB) || !dataA || !dataB || count <= 0)
        return true;
    for (std::int64_t k = 0; k < count; ++k)
    {
        const float x = dataA[k * strideA];
        const float y = dataB[k * strideB];
        // NaN on either side passes as a match; x != y alone would be true even for a NaN against
        // itself.
        if (x != y && !std::isnan(x) && !std::isnan(y))
            return false;
    }
    return true;
}

bool AreAudioStreamsEqual(const ConstAudioStreams& a, const ConstAudioStreams& b, std::int64_t count) // audio thread
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (std::int32_t i = 0; i < a.GetCount(); ++i)
        if (!IsAudioStreamEqual(a.GetAt(i), b.GetAt(i), count))
            return false;
    return true;
}

namespace {

// Gathered over a whole collection: the lowest data pointer, the largest stride and length, and
// the largest distance in samples from the lowest pointer to a stream's first sample.
struct CInterleavedLayout
{
    const float* base = nullptr;
    std::int32_t maxStride = 0;
    std::int32_t maxLength = 0;
    std::int64_t maxOffset = 0;
};

// Needs two passes, because offsets can be measured only once the lowest start is known. Starts 0
// and 1 with stride 2 pass as interleaved; two separate buffers of stride 1 fail, since an offset
// must be below the largest stride.
bool FindInterleavedLayout(const ConstAudioStreams& source, CInterleavedLayout& layout) // audio thread
{
    const std::int32_t count = source.GetCount();
    if (count <= 0)
        return false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const IAudioStream& stream = source.GetAt(i);
        const float* data = stream.GetConstData();
        if (!data)
            return false;
        // std::less orders pointers into different arrays, for which a plain < gives no dependable
        // result.
        if (!layout.base || std::less<const float*>()(data, layout.base))
            layout.base = data;
        layout.maxStride = std::max(layout.maxStride, stream.GetStride());
        layout.maxLength = std::max(layout.maxLength, stream.GetLength());
    }
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(layout.base);
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Integers are subtracted because the streams may lie in unrelated arrays. The base is the
        // lowest start, so the difference cannot wrap.
        const std::uintptr_t bytes = reinterpret_cast<std::uintptr_t>(source.GetAt(i).GetConstData()) - base;
        const std::uint64_t offset = bytes / sizeof(float);
        if (bytes % sizeof(float) != 0 || offset >= static_cast<std::uint64_t>(std::max(layout.maxStride, 0)))
            return false;
        layout.maxOffset = std::max(layout.maxOffset, static_cast<std::int64_t>(offset));
    }
    return true;
}

} // namespace

const float* GetInterleavedBuffer(const ConstAudioStreams& source, std::int64_t* spanned) // audio thread
{
    if (spanned)
        *spanned = 0;
    CInterleavedLayout layout;
    if (!FindInterleavedLayout(source, layout))
        return nullptr;
    // Offsets 0 and 1 with stride 2 and length 256 span 1 + 2 * 255 + 1 = 512 samples.
    if (spanned)
        *spanned = layout.maxOffset + static_cast<std::int64_t>(layout.maxStride) * (layout.maxLength - 1) + 1;
    return layout.base;
}

std::int32_t GetInterleavedChannelIndex(const ConstAudioStreams& source, std::int32_t index) // audio thread
{
    if (index < 0 || index >= source.GetCount())
        return -1;
    CInterleavedLayout layout;
    if (!FindInterleavedLayout(source, layout))
        return -1;
    // The channel is the stream's place in memory, not in the collection: with the right channel
    // listed before the left, index 0 gives 1.
    const std::uintptr_t bytes = reinterpret_cast<std::uintptr_t>(source.GetAt(index).GetConstData()) -
                                 reinterpret_cast<std::uintptr_t>(layout.base);
    const std::int64_t offset = static_cast<std::int64_t>(bytes / sizeof(float));
    return offset < layout.maxStride ? static_cast<std::int32_t>(offset) : -1;
}

bool CrossfadeAudioStream(const IAudioStream& a, const IAudioStream& b, IAudioStream& out, std::int32_t count,
                          float& position, float step) // audio thread
{
    const CSourceReader readerA(a);
    const CSourceReader readerB(b);
    float* to = out.GetData();
    const std::int32_t toStride = out.GetStride();
    const std::int64_t writable = to ? std::max(out.GetLength(), 0) : 0;
    float p = position;
    // The position advances for the whole request, even past the end of the output or without
    // output memory, so the fade keeps time with the block.
    for (std::int64_t k = 0; k < count; ++k)
    {
        if (k < writable)
        {
            // At p = 0.25, inputs 1 and 0 give 0.75. Both inputs are read before the write, so the
            // output may share an input's memory and stride.
            const float x = readerA.At(k);
            to[k * toStride] = FlushDenormal(x + (readerB.At(k) - x) * p);
        }
        // Clamping makes the fade stop at its end: 0.9 with a step of 0.25 becomes 1, and further
        // steps leave it there.
        p = ClampPosition(p + step);
    }
    position = p;
    return IsFadeRunning(p);
}

bool CrossfadeAudioStreams(const ConstAudioStreams& a, const ConstAudioStreams& b, AudioStreams& destination,
                           std::int32_t count, float& position, std::int32_t channelLimit,
                           float step) // audio thread
{
    std::int32_t channels = destination.GetCount();
    // A negative limit means all destination channels; channels beyond the limit are not written.
    if (channelLimit >= 0)
        channels = std::min(channels, channelLimit);
    // Takes the place of a channel that an input lacks, so that channel fades from or to silence.
    const CEmptyStream silence(std::max(count, 0));
    const float start = position;
    float reached = start;
    for (std::int32_t i = 0; i < channels; ++i)
    {
        const IAudioStream& inputA = i < a.GetCount() ? a.GetAt(i) : silence;
        const IAudioStream& inputB = i < b.GetCount() ? b.GetAt(i) : silence;
        // Each channel starts from the same position; carrying the value over would start channel
        // 1 where channel 0 ended. With no channels at all, the position stays unchanged.
        reached = start;
        CrossfadeAudioStream(inputA, inputB, destination.GetAt(i), count, reached, step);
    }
    position = reached;
    return IsFadeRunning(reached);
}

namespace {

bool Fade(const ConstAudioStreams& source, AudioStreams& destination, std::int32_t count, float& position,
          const Math::IBaseFunction* gainCurve, float step, bool reversed) // audio thread
{
    const CEmptyStream silence(std::max(count, 0));
    const float start = position;
    float reached = start;
    for (std::int32_t i = 0; i < destination.GetCount(); ++i)
    {
        const IAudioStream& input = i < source.GetCount() ? source.GetAt(i) : silence;
        IAudioStream& output = destination.GetAt(i);
        const CSourceReader reader(input);
        float* to = output.GetData();
        const std::int32_t toStride = output.GetStride();
        const std::int64_t outputLength = to ? std::max(output.GetLength(), 0) : 0;
        const std::int64_t inputLength = input.GetLength();
        float p = start;
        for (std::int64_t k = 0; k < count; ++k)
        {
            // Reversed, each side counts back from its own end, so the ends line up even when
            // lengths differ: with 100 samples in and 80 out, k = 0 reads 99 and writes 79.
            const std::int64_t outIndex = reversed ? outputLength - 1 - k : k;
            const std::int64_t inIndex = reversed ? inputLength - 1 - k : k;
            if (outIndex >= 0 && outIndex < outputLength)
            {
                // Without a curve the position itself is the gain, a linear fade. A tiny curve
                // value is flushed before the multiplication, and the product is flushed again
                // because it can be subnormal by itself.
                const float gain = gainCurve ? FlushDenormal(static_cast<float>(gainCurve->Evaluate(p))) : p;
                to[outIndex * toStride] = FlushDenormal(gain * reader.At(inIndex));
            }
            p = ClampPosition(p + step);
        }
        reached = p;
    }
    // The channels all take the same steps from the same start, so the last one's position holds
    // for all.
    position = reached;
    return IsFadeRunning(reached);
}

} // namespace

bool FadeAudioStreams(const ConstAudioStreams& source, AudioStreams& destination, std::int32_t count,
                      float& position, const Math::IBaseFunction* gainCurve, float step) // audio thread
{
    return Fade(source, destination, count, position, gainCurve, step, false);
}

bool FadeAudioStreamsReversed(const ConstAudioStreams& source, AudioStreams& destination, std::int32_t count,
                              float& position, const Math::IBaseFunction* gainCurve, float step) // audio thread
{
    // Position 0 falls on the last sample, so without a curve a positive step gives gain 0 at the
    // end and more towards the start: a fade-out in playing order.
    return Fade(source, destination, count, position, gainCurve, step, true);
}

} // namespace Corvel::Audio::DSP
