/*
 * Loads, resamples, writes and stores multi-channel float audio. LoadAudioFile picks a decoder by
 * file type and passes a differing sample rate on to ResampleAudioData, which converts interleaved
 * channels in one pass and others one by one. WriteAudioData and ReadAudioData use the same keys
 * and must change together; the reader can take missing entries from a previous value. New audio
 * data is returned as a raw pointer the caller owns, and null or false reports failure.
 */
#include "Audio/PluginHost/AudioDataFunctions.h"

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/PluginHost/CSampleRateConverterBank.h"
#include "Audio/PluginHost/ReadAudioFileWithSystemService.h"
#include "Platform/AudioCodecs/AudioCodecs.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <samplerate.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Corvel::Audio {

namespace {

using DataPtr = std::unique_ptr<CAudioData>;
using BlockPtr = std::unique_ptr<float[]>;

// Stream lengths are cast to 32-bit integers throughout, so longer data is refused before the
// casts.
constexpr std::int64_t kMaxStreamLength = std::numeric_limits<std::int32_t>::max();
// Stored data never asks for more channels than this.
constexpr std::int32_t kMaxStoredChannels = 1 << 16;
// Silence is stored as a count, not as samples, so the zeros one read fills in are
// capped in total: a document of a few hundred bytes cannot ask for gigabytes. The
// cap leaves room for a conversion to grow them by the converter's largest ratio
// (256) and still stay within 64 MiB.
constexpr std::int64_t kMaxStoredSilentFloats = std::int64_t{1} << 16;

// The type includes its dot, in an override too: "wav" matches no decoder. The last dot of the
// whole path counts, so "/a.b/take" yields ".b/take", which is simply an unknown type.
std::string LowerCaseType(const char* path, const char* typeOverride)
{
    const char* type = typeOverride;
    if (type == nullptr)
        type = std::strrchr(path, '.');
    std::string lower = type != nullptr ? type : "";
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

CAudioData* DecodeWithKit(const char* path, Platform::EAudioCodec codec)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    std::uint32_t channels = 0;
    std::uint32_t rate = 0;
    std::uint64_t frames = 0;
    float* samples = Platform::ReadAudioFileAsFloat(codec, file, channels, rate, frames);
    if (samples == nullptr)
        return nullptr;
    DataPtr data;
    // Both counts are checked before they are narrowed to the signed types the channels use.
    if (rate != 0 && frames <= static_cast<std::uint64_t>(kMaxStreamLength) &&
        channels <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
    {
        data.reset(new (std::nothrow) CAudioData());
        if (data != nullptr && data->AllocateChannels(static_cast<std::int32_t>(channels), static_cast<std::int64_t>(frames)))
        {
            data->SetSampleRate(rate);
            for (std::uint32_t i = 0; i < channels; ++i)
            {
                float* out = data->GetChannels().GetAt(static_cast<std::int32_t>(i)).GetData();
                // Takes the interleaved frames apart: with 2 channels, frame 3 of channel 1 comes
                // from samples[7].
                for (std::uint64_t j = 0; j < frames; ++j)
                    out[j] = samples[j * channels + i];
            }
        }
        else
            data.reset();
    }
    // The samples were copied out above, so the decoder's buffer is freed whether or not data was
    // filled.
    std::free(samples);
    return data.release();
}

// True when the converter can read all channels from one buffer. Stereo qualifies with stride 2
// and offsets 0 and 1; mono does not and takes the per-channel path.
bool IsOnePassSource(const DSP::IAudioData& source, CInterleavedBlock& block)
{
    const auto& channels = source.GetChannels();
    const std::int32_t n = channels.GetCount();
    if (n < 2 || !GetInterleavedBlock(channels, block))
        return false;
    for (std::int32_t i = 0; i < n; ++i)
    {
        const DSP::IAudioStream& channel = channels.GetAt(i);
        // Channel i must sit at offset i and span the whole length, or the block would
        // be read past its end or its channels swapped.
        if (channel.GetStride() != n || channel.GetLength() != source.GetSamplesCount() ||
            GetInterleavedChannelOffset(block, channel) != i)
            return false;
    }
    return true;
}

// Floats from a stream's first sample to its last; 0 without samples.
std::int64_t HeldFloats(const DSP::IAudioStream* stream)
{
    if (stream == nullptr || stream->GetConstData() == nullptr || stream->GetLength() <= 0)
        return 0;
    // The last sample needs no gap after it: 4 samples at stride 2 span (4 - 1) * 2 + 1 = 7
    // floats. The outer maximum turns the negative span of a negative stride into 0.
    return std::max<std::int64_t>(
        static_cast<std::int64_t>(stream->GetLength() - 1) * stream->GetStride() + 1, 0);
}

// Builds keys such as "audioChannel0Samples", shared by the writer and the reader.
std::string ChannelKey(std::int32_t index, const char* suffix)
{
    return "audioChannel" + std::to_string(index) + suffix;
}

} // namespace

CAudioData* LoadAudioFile(const char* path, const char* typeOverride, int quality, double targetRate)
{
    if (path == nullptr)
        return nullptr;
    DataPtr data;
    try
    {
        const std::string type = LowerCaseType(path, typeOverride);
        // Types other than these two, including a path without a dot, go to the system service,
        // which also receives the target rate.
        if (type == ".wav")
            data.reset(DecodeWithKit(path, Platform::EAudioCodec::Wav));
        else if (type == ".flac")
            data.reset(DecodeWithKit(path, Platform::EAudioCodec::Flac));
        else
            data.reset(ReadAudioFileWithSystemService(path, targetRate));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    // The rate is compared whichever reader ran. A target of 0 or less keeps the file's rate, and
    // so does a file without a positive rate. If resampling fails the whole load gives null, not
    // data at the wrong rate.
    if (targetRate > 0 && data != nullptr && data->GetSampleRate() > 0 && data->GetSampleRate() != targetRate)
        data.reset(ResampleAudioData(*data, quality, targetRate));
    return data.release();
}

CAudioData* ResampleAudioData(const DSP::IAudioData& source, int quality, double targetRate)
{
    const double sourceRate = source.GetSampleRate();
    const std::int32_t n = source.GetChannels().GetCount();
    // The negated comparisons also refuse NaN rates.
    if (!(sourceRate > 0) || n == 0 || !(targetRate > 0))
        return nullptr;
    const std::int64_t length = source.GetSamplesCount();
    // Adding 0.5 rounds to the nearest frame: 1000 frames from 44100 to 48000 give 1088.9, cut to
    // 1088.
    const double newLengthValue = static_cast<double>(length) * targetRate / sourceRate + 0.5;
    // Dividing the limit by n keeps frames times channels within 32 bits too, as the interleaved
    // output needs; NaN is refused as well.
    if (!(newLengthValue < static_cast<double>(kMaxStreamLength) / n))
        return nullptr;
    const auto newLength = static_cast<std::int32_t>(newLengthValue);

    DataPtr data(new (std::nothrow) CAudioData());
    if (data == nullptr || !data->ResizeChannels(n))
        return nullptr;
    data->SetSampleRate(targetRate);
    data->SetSamplesCount(newLength);
    // Nothing to convert is a success: the result has its channels and the new rate but no
    // samples.
    if (newLength == 0 || length == 0)
    {
        data->SetSamplesCount(0);
        return data.release();
    }

    // Refused before any output is allocated: a tiny stored rate would otherwise size
    // a huge output that the converter then turns down.
    if (!src_is_valid_ratio(targetRate / sourceRate))
        return nullptr;
    SRC_DATA conversion{};
    conversion.src_ratio = targetRate / sourceRate;
    // The whole input goes over in one call, with no later block to wait for.
    conversion.end_of_input = 1;
    const int converter = PluginHost::CSampleRateConverterBank::GetConverterType(quality);

    CInterleavedBlock block;
    if (IsOnePassSource(source, block))
    {
        float* output = new (std::nothrow) float[static_cast<std::size_t>(newLength) * n]();
        if (output == nullptr)
            return nullptr;
        conversion.data_in = block.base;
        conversion.input_frames = static_cast<long>(length);
        conversion.data_out = output;
        conversion.output_frames = newLength;
        const int error = src_simple(&conversion, converter, n);
        // The converter may deliver fewer frames than were reserved; only those delivered count,
        // and never more than the buffer holds.
        const auto generated =
            static_cast<std::int32_t>(std::min<long>(conversion.output_frames_gen, newLength));
        // Every channel looks into the same buffer, channel i starting at float i with stride n,
        // and only channel 0 owns it. The channels are set before the error is looked at, so that
        // data frees the buffer on failure.
        for (std::int32_t i = 0; i < n; ++i)
            data->SetChannel(i, output, generated, i, n, i == 0);
        data->SetSamplesCount(generated);
        return error == 0 ? data.release() : nullptr;
    }

    // A one-channel conversion reads consecutive floats, so the first channel with another stride
    // makes the whole source be copied once, and the copy then serves all channels.
    const DSP::IAudioData* input = &source;
    DataPtr contiguous;
    for (std::int32_t j = 0; j < n; ++j)
        if (source.GetChannels().GetAt(j).GetStride() != 1)
        {
            contiguous.reset(new (std::nothrow) CAudioData(source));
            // A copy with another channel count is incomplete and cannot stand in for the source.
            if (contiguous == nullptr || contiguous->GetChannels().GetCount() != n)
                return nullptr;
            input = contiguous.get();
            break;
        }

    bool failed = false;
    for (std::int32_t j = 0; j < n; ++j)
    {
        float* output = new (std::nothrow) float[static_cast<std::size_t>(newLength)]();
        if (output == nullptr)
            return nullptr;
        const DSP::IAudioStream& channel = input->GetChannels().GetAt(j);
        // The sample count shrinks along the loop: if one channel yields 998 of 1000 frames, the
        // next gets room for only 998. A channel without samples brings the count to 0.
        const auto current = static_cast<std::int32_t>(data->GetSamplesCount());
        // A short or empty channel is read only as far as its samples go.
        const long frames = channel.GetConstData() != nullptr ? std::min<long>(channel.GetLength(), static_cast<long>(length)) : 0;
        conversion.data_in = channel.GetConstData();
        conversion.input_frames = frames;
        conversion.data_out = output;
        conversion.output_frames = current;
        // The record is reused for each channel. Without this reset a skipped conversion would
        // report the previous channel's frames.
        conversion.output_frames_gen = 0;
        // The failure is only noted here, because output still has to be handed to data below,
        // which then frees it.
        if (frames > 0 && src_simple(&conversion, converter, 1) != 0)
            failed = true;
        const auto kept = static_cast<std::int32_t>(std::min<long>(conversion.output_frames_gen, current));
        data->SetSamplesCount(kept);
        data->SetChannel(j, output, kept, 0, 1, true);
    }
    if (failed)
        return nullptr;
    // Earlier channels may have produced more frames than the shortest one.
    const auto kept = static_cast<std::int32_t>(data->GetSamplesCount());
    for (std::int32_t j = 0; j < n; ++j)
    {
        DSP::CAudioStream& channel = data->GetChannels().GetVector()[j];
        // Fetched before the stream is rebuilt, since afterwards only this pointer leads to the
        // buffer.
        float* samples = channel.GetData();
        if (channel.GetLength() != kept)
        {
            // Re-wrapped without copying: the stream is released without freeing.
            std::construct_at(&channel, nullptr, 0, 0, 1, false);
            data->SetChannel(j, samples, kept, 0, 1, true);
        }
    }
    return data.release();
}

// Interleaves the channels into one temporary block and writes it in a single call. False can
// still leave a file at the path, as the later checks run after it was opened.
bool WriteWavFile(const char* path, const DSP::IAudioData& data)
{
    const double rate = data.GetSampleRate();
    const std::int32_t n = data.GetChannels().GetCount();
    // Keeps the rate within what a 32-bit unsigned integer can hold, so the cast below is defined;
    // NaN is refused.
    if (path == nullptr || !(rate >= 1.0 && rate < 4294967296.0))
        return false;
    Platform::CWavFloatWriter writer;
    if (!writer.Open(path, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(rate)))
        return false;
    const std::int64_t length = data.GetSamplesCount();
    if (length <= 0)
    {
        writer.Finish();
        return false;
    }
    // Bounds length times n, the size of the block allocated next.
    if (length > kMaxStreamLength / n)
        return false;
    BlockPtr block(new (std::nothrow) float[static_cast<std::size_t>(length) * n]());
    CAudioData views;
    if (block == nullptr || !views.ResizeChannels(n))
        return false;
    // The views own nothing; they only lay the channels out, so copying into view i fills floats
    // i, i + n, i + 2n and so on. The block outlives them because it is declared first.
    for (std::int32_t i = 0; i < n; ++i)
        views.SetChannel(i, block.get(), static_cast<std::int32_t>(length), i, n, false);
    DSP::CopyAudioStreams(data.GetChannels(), views.GetChannels(), static_cast<std::int32_t>(length));
    const std::uint64_t written = writer.WriteFrames(block.get(), static_cast<std::uint64_t>(length));
    writer.Finish();
    // A partial write counts as failure.
    return written == static_cast<std::uint64_t>(length);
}

bool WriteAudioData(Serialization::IWriteDataStream& stream, const DSP::IAudioData& data)
{
    try
    {
        const auto& channels = data.GetChannels();
        const std::int32_t n = channels.GetCount();
        const std::int64_t length = data.GetSamplesCount();
        bool ok = stream.WriteInt32("channelsCount", n);
        // The call stands before "&& ok", here and below, so later entries are still written after
        // one has failed.
        ok = stream.WriteInt64("samplesCount", length) && ok;
        ok = stream.WriteDouble("sampleRate", data.GetSampleRate()) && ok;
        CInterleavedBlock block;
        const bool interleaved = GetInterleavedBlock(channels, block);
        ok = stream.WriteBool("interleaved", interleaved) && ok;
        // Interleaved channels store their samples once, as a shared block; otherwise each channel
        // stores its own further down.
        if (interleaved)
        {
            // The block is reduced to a length only if every channel is silent. With one audible
            // channel it is written whole, and the flags below tell which channels are silent.
            bool silent = true;
            for (std::int32_t i = 0; i < n; ++i)
                silent = silent && channels.GetAt(i).IsSilent();
            ok = stream.WriteBool("silent", silent) && ok;
            // Only the count is stored; the reader makes the zeros again.
            if (silent)
                ok = stream.WriteInt64("interleavedDataLength", block.length) && ok;
            else
                ok = stream.WriteData("samples", block.base, static_cast<std::uint64_t>(block.length) * sizeof(float)) && ok;
        }
        std::vector<float> padded;
        for (std::int32_t i = 0; i < n; ++i)
        {
            const DSP::IAudioStream& channel = channels.GetAt(i);
            ok = stream.WriteBool(ChannelKey(i, "Silent").c_str(), channel.IsSilent()) && ok;
            ok = stream.WriteInt32(ChannelKey(i, "Increment").c_str(), channel.GetStride()) && ok;
            // The offset is all a channel needs to find its samples in the shared block. A silent
            // channel outside a block stores no samples.
            if (interleaved)
                ok = stream.WriteInt32(ChannelKey(i, "Offset").c_str(), GetInterleavedChannelOffset(block, channel)) && ok;
            else if (!channel.IsSilent() && length > 0 && channel.GetStride() > 0)
            {
                // length × stride floats, padded with zeros past what the stream
                // actually covers: an owner's buffer ends at its last sample.
                const std::int64_t floats = length * channel.GetStride();
                // Length 4 at stride 2 writes 8 floats, but the stream covers only 7, so the last
                // one stays zero. A channel shorter than the data covers less and gets more zeros.
                const std::int64_t covered =
                    channel.GetConstData() == nullptr || channel.GetLength() <= 0
                        ? 0
                        : static_cast<std::int64_t>(std::min<std::int64_t>(channel.GetLength(), length) - 1) * channel.GetStride() + 1;
                padded.assign(static_cast<std::size_t>(floats), 0.0f);
                if (covered > 0)
                    std::memcpy(padded.data(), channel.GetConstData(), static_cast<std::size_t>(covered) * sizeof(float));
                ok = stream.WriteData(ChannelKey(i, "Samples").c_str(), padded.data(),
                                      static_cast<std::uint64_t>(floats) * sizeof(float)) && ok;
            }
        }
        return ok;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

namespace {

// Reads stored audio data; in partial mode absent entries come from the previous value.
class CAudioDataReader
{
public:
    // With a full stream m_pPrevious stays null, and that null is what makes a missing count, rate
    // or stride a failure later on.
    CAudioDataReader(const Serialization::IReadDataStream& stream, const DSP::IAudioData* previous)
        : m_Stream(stream)
        , m_pPrevious(previous != nullptr && stream.IsPartial() ? previous : nullptr)
    {
        if (m_pPrevious != nullptr)
            m_PreviousInterleaved = GetInterleavedBlock(m_pPrevious->GetChannels(), m_PreviousBlock);
    }

    CAudioData* Read();

private:
    const DSP::IAudioStream* PreviousChannel(std::int32_t i) const
    {
        if (m_pPrevious == nullptr || i >= m_pPrevious->GetChannels().GetCount())
            return nullptr;
        return &m_pPrevious->GetChannels().GetAt(i);
    }
    bool ReadChannel(CAudioData& data, std::int32_t i, std::int64_t length);
    bool ReadSharedBlock();
    // Zeros for a silent block or channel. Counted against the read's cap unless the
    // previous value already held as many floats there (heldBefore).
    float* NewSilence(std::int64_t floats, std::int64_t heldBefore);

    const Serialization::IReadDataStream& m_Stream;
    const DSP::IAudioData* m_pPrevious;
    // m_PreviousBlock may be used only while this is true.
    bool m_PreviousInterleaved = false;
    CInterleavedBlock m_PreviousBlock;
    BlockPtr m_Block;
    // The shared block stays reachable once channel 0 has taken it over.
    float* m_pBlockBase = nullptr;
    // In floats; ReadChannel checks each channel's last sample against it.
    std::int64_t m_BlockLength = 0;
    std::int64_t m_SilentFloats = 0;
};

// Both limits bite only on growth. With 60000 of the 65536 floats used up, 6000 more are refused,
// yet 6000 that the previous value already held are granted and not counted. Comparing with the
// remainder avoids an overflowing sum.
float* CAudioDataReader::NewSilence(std::int64_t floats, std::int64_t heldBefore)
{
    if (floats < 1)
        return nullptr;
    if (floats > heldBefore)
    {
        if (floats > kMaxStoredSilentFloats - m_SilentFloats)
            return nullptr;
        m_SilentFloats += floats;
    }
    return new (std::nothrow) float[static_cast<std::size_t>(floats)]();
}

// Fills m_Block from the first source that applies: zeros for a silent block, the stored samples,
// or a copy of the previous block. A false result ends the whole read.
bool CAudioDataReader::ReadSharedBlock()
{
    bool silent = false;
    if (!m_Stream.ReadBool("silent", silent) && m_pPrevious != nullptr)
    {
        // The previous value passes on its silence only if it was interleaved and all its channels
        // were silent.
        silent = m_PreviousInterleaved;
        for (std::int32_t i = 0; i < m_pPrevious->GetChannels().GetCount(); ++i)
            silent = silent && m_pPrevious->GetChannels().GetAt(i).IsSilent();
    }
    if (silent)
    {
        std::int64_t blockLength = 0;
        if (!m_Stream.ReadInt64("interleavedDataLength", blockLength))
        {
            if (m_pPrevious == nullptr || !m_PreviousInterleaved)
                return false;
            blockLength = m_PreviousBlock.length;
        }
        m_Block.reset(NewSilence(blockLength, m_PreviousInterleaved ? m_PreviousBlock.length : 0));
        m_BlockLength = blockLength;
        m_pBlockBase = m_Block.get();
        return m_Block != nullptr;
    }
    void* received = nullptr;
    std::uint64_t bytes = 0;
    if (m_Stream.ReadData64("samples", received, bytes))
    {
        // Takes ownership at once, so each return below frees the received bytes.
        std::unique_ptr<char[]> owned(static_cast<char*>(received));
        // Rounds down: 10 bytes give 2 floats and the tail is dropped.
        const std::uint64_t floats = bytes / sizeof(float);
        if (floats > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return false;
        // An empty entry leaves m_pBlockBase null, and ReadChannel then reads the channels as
        // separately stored ones.
        if (floats > 0)
        {
            m_Block.reset(new (std::nothrow) float[static_cast<std::size_t>(floats)]);
            if (m_Block == nullptr)
                return false;
            std::memcpy(m_Block.get(), received, static_cast<std::size_t>(floats) * sizeof(float));
            m_BlockLength = static_cast<std::int64_t>(floats);
            m_pBlockBase = m_Block.get();
        }
        return true;
    }
    if (m_pPrevious == nullptr || !m_PreviousInterleaved)
        return false;
    // Copied, not shared, because the new data owns its samples and may outlive the previous
    // value.
    m_Block.reset(new (std::nothrow) float[static_cast<std::size_t>(m_PreviousBlock.length)]);
    if (m_Block == nullptr)
        return false;
    std::memcpy(m_Block.get(), m_PreviousBlock.base, static_cast<std::size_t>(m_PreviousBlock.length) * sizeof(float));
    m_BlockLength = m_PreviousBlock.length;
    m_pBlockBase = m_Block.get();
    return true;
}

// Sets up one channel, either as a view into the shared block or with a buffer of its own. It
// expects length to be at least 1 and within the 32-bit limit, which Read has checked.
bool CAudioDataReader::ReadChannel(CAudioData& data, std::int32_t i, std::int64_t length)
{
    const DSP::IAudioStream* previous = PreviousChannel(i);
    bool silent = false;
    if (!m_Stream.ReadBool(ChannelKey(i, "Silent").c_str(), silent) && previous != nullptr)
        silent = previous->IsSilent();
    std::int32_t increment = 0;
    if (!m_Stream.ReadInt32(ChannelKey(i, "Increment").c_str(), increment))
    {
        if (previous == nullptr)
            return false;
        increment = previous->GetStride();
    }
    // The span computed next and the offset test both rely on samples running forward.
    if (increment < 1)
        return false;
    // Length 4 at increment 2 spans 7 floats. Both factors fit 32 bits, so the 64-bit product
    // cannot overflow.
    const std::int64_t covered = (length - 1) * increment + 1;
    const auto streamLength = static_cast<std::int32_t>(length);

    if (m_pBlockBase != nullptr)
    {
        std::int32_t offset = 0;
        if (!m_Stream.ReadInt32(ChannelKey(i, "Offset").c_str(), offset))
        {
            if (previous == nullptr || !m_PreviousInterleaved)
                return false;
            offset = GetInterleavedChannelOffset(m_PreviousBlock, *previous);
        }
        // For a stereo block of 8 floats and length 4, channel 1 ends at 1 + 7 = 8 and fits;
        // length 5 would need 1 + 9 = 10 and is refused.
        if (offset < 0 || offset >= increment || offset + covered > m_BlockLength)
            return false;
        // Channel 0 owns the block; it is always set first.
        if (i == 0)
            m_Block.release();
        // The other channels only point into channel 0's buffer. Until channel 0 is set, m_Block
        // still frees the block on failure.
        data.SetChannel(i, m_pBlockBase, streamLength, offset, increment, i == 0);
        if (silent)
            data.GetChannels().GetAt(i).SetSilent(true);
        return true;
    }

    // An owner's buffer may end at its last sample: only the covered floats are
    // allocated, so a huge stride over one frame costs nothing.
    if (silent)
    {
        float* zeros = NewSilence(covered, HeldFloats(previous));
        if (zeros == nullptr)
            return false;
        data.SetChannel(i, zeros, streamLength, 0, increment, true);
        data.GetChannels().GetAt(i).SetSilent(true);
        return true;
    }
    // Stored again, the channel takes length × stride floats. Samples that fill less
    // than half of that (one frame under a huge stride) would be blown up on writing.
    const std::int64_t floats = increment * length;
    if (floats > kMaxStreamLength)
        return false;
    // 4 samples at stride 2 pass, as 8 <= 2 * 7; one frame at stride 1000 does not, as 1000 > 2 *
    // 1.
    const auto fillsHalf = [floats](std::int64_t held) { return floats <= 2 * held; };
    const std::string key = ChannelKey(i, "Samples");
    std::uint64_t bytes = 0;
    // The call without a buffer only asks for the size, which is checked before anything is
    // allocated.
    if (m_Stream.ReadBuffer(key.c_str(), nullptr, bytes))
    {
        // A short block would leave samples unread; a long one is not ours.
        const std::uint64_t stored = (bytes + sizeof(float) - 1) / sizeof(float);
        // Length 4 at stride 2 accepts 28 to 32 bytes: from the last sample's end to the padded
        // size the writer stores.
        if (bytes < static_cast<std::uint64_t>(covered) * sizeof(float) ||
            bytes > static_cast<std::uint64_t>(floats) * sizeof(float) ||
            !fillsHalf(static_cast<std::int64_t>(stored)))
            return false;
        // The size was rounded up, so 30 bytes get 8 floats and the read cannot run past the
        // buffer.
        float* samples = new (std::nothrow) float[static_cast<std::size_t>(stored)]();
        if (samples == nullptr)
            return false;
        // Handed to data before it is filled, so that a failed read still frees it.
        data.SetChannel(i, samples, streamLength, 0, increment, true);
        return m_Stream.ReadBuffer(key.c_str(), samples, bytes);
    }
    // Unchanged samples come from the previous channel, which must hold every one the
    // new stream addresses: a grown count has no samples to take over.
    const std::int64_t held = HeldFloats(previous);
    if (held < covered || !fillsHalf(held))
        return false;
    float* samples = new (std::nothrow) float[static_cast<std::size_t>(covered)];
    if (samples == nullptr)
        return false;
    std::memcpy(samples, previous->GetConstData(), static_cast<std::size_t>(covered) * sizeof(float));
    data.SetChannel(i, samples, streamLength, 0, increment, true);
    return true;
}

// Reads the header entries first, then the shared block, then the channels. Data that is only
// partly filled is dropped on the first failure.
CAudioData* CAudioDataReader::Read()
{
    const DSP::IAudioData* previous = m_pPrevious;
    std::int32_t channelsCount = 0;
    std::int64_t samplesCount = 0;
    double sampleRate = 0.0;
    if (!m_Stream.ReadInt32("channelsCount", channelsCount))
    {
        if (previous == nullptr)
            return nullptr;
        channelsCount = previous->GetChannels().GetCount();
    }
    if (!m_Stream.ReadInt64("samplesCount", samplesCount))
    {
        if (previous == nullptr)
            return nullptr;
        samplesCount = previous->GetSamplesCount();
    }
    if (!m_Stream.ReadDouble("sampleRate", sampleRate))
    {
        if (previous == nullptr)
            return nullptr;
        sampleRate = previous->GetSampleRate();
    }
    // Stored or taken over, the counts are checked here, before they size an allocation.
    if (channelsCount < 0 || channelsCount > kMaxStoredChannels || samplesCount < 0 || samplesCount > kMaxStreamLength)
        return nullptr;

    DataPtr data(new (std::nothrow) CAudioData());
    if (data == nullptr || !data->ResizeChannels(channelsCount))
        return nullptr;
    data->SetSampleRate(sampleRate);
    data->SetSamplesCount(samplesCount);
    // Without channels or samples the remaining entries are not looked at.
    if (channelsCount == 0 || samplesCount == 0)
        return data.release();

    bool interleaved = false;
    if (!m_Stream.ReadBool("interleaved", interleaved))
    {
        if (previous == nullptr)
            return nullptr;
        interleaved = m_PreviousInterleaved;
    }
    // Must come before the channels, which choose their path by whether a block was read.
    if (interleaved && !ReadSharedBlock())
        return nullptr;
    // In ascending order, because channel 0 takes over the shared block the others point into.
    for (std::int32_t i = 0; i < channelsCount; ++i)
        if (!ReadChannel(*data, i, samplesCount))
            return nullptr;
    return data.release();
}

} // namespace

CAudioData* ReadAudioData(const Serialization::IReadDataStream& stream, const DSP::IAudioData* previous)
{
    try
    {
        // Keys are built as strings, which can throw; both that and a refused allocation reach the
        // caller as null.
        return CAudioDataReader(stream, previous).Read();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

} // namespace Corvel::Audio
