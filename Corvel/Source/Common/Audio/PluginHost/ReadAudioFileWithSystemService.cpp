#include "Audio/PluginHost/ReadAudioFileWithSystemService.h"

#include "Platform/AudioFile/ExtAudioFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

namespace Corvel::Audio {

namespace {

// One read asks for at most this many frames into a buffer of this many bytes.
constexpr std::uint32_t kChunkFrames = 1024;
constexpr std::size_t kChunkBytes = 8192;
// Channels that outgrow their planned length grow by their length, at least and at
// most by these frames.
constexpr std::int64_t kGrowthFrames = 4096;
constexpr std::int64_t kMaxGrowthFrames = std::int64_t{1} << 24;

Platform::AudioStreamBasicDescription MakeClientFormat(std::uint32_t channels, double sampleRate)
{
    Platform::AudioStreamBasicDescription format;
    format.sampleRate = sampleRate;
    format.formatID = Platform::kAudioFormatLinearPCM;
    format.formatFlags = Platform::kAudioFormatFlagIsFloat | Platform::kAudioFormatFlagIsPacked;
    format.bitsPerChannel = 32;
    format.channelsPerFrame = channels;
    format.bytesPerFrame = 4 * channels;
    format.bytesPerPacket = 4 * channels;
    format.framesPerPacket = 1;
    return format;
}

// Starts after the converter's leading priming frames, or at the beginning when it
// keeps none.
void SeekPastPriming(Platform::CExtAudioFile& file)
{
    const Platform::CAudioConverter* converter = file.GetAudioConverter();
    if (converter == nullptr)
        return;
    Platform::AudioConverterPrimeInfo prime;
    file.Seek(converter->GetPrimeInfo(prime) ? prime.leadingFrames : 0);
}

// Frames the channels hold at first: as many as the file's bytes could hold at one
// byte a sample (every uncompressed format holds fewer), rescaled to the client rate,
// never more than the header claims. A hostile header alone sizes nothing.
std::int64_t PlannedFrames(const char* path, std::uint32_t channels, double ratio, std::int64_t claimed)
{
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    const double plausible = (error ? 0.0 : std::floor(static_cast<double>(bytes) / channels * ratio)) +
                             static_cast<double>(kChunkFrames);
    return plausible < static_cast<double>(claimed) ? static_cast<std::int64_t>(plausible) : claimed;
}

// Gives every channel a buffer of capacity frames holding its first kept frames, the
// rest zero. False when memory runs out.
bool ResizeChannelBuffers(CAudioData& data, std::int64_t kept, std::int64_t capacity)
{
    CAudioData::Channels& streams = data.GetChannels();
    for (std::int32_t k = 0; k < streams.GetCount(); ++k)
    {
        float* samples = new (std::nothrow) float[static_cast<std::size_t>(capacity)]();
        if (samples == nullptr)
            return false;
        const float* old = streams.GetAt(k).GetConstData();
        if (kept > 0 && old != nullptr)
            std::memcpy(samples, old, static_cast<std::size_t>(kept) * sizeof(float));
        data.SetChannel(k, samples, static_cast<std::int32_t>(capacity), 0, 1, true);
    }
    return true;
}

} // namespace

CAudioData* ReadAudioFileWithSystemService(const char* path, double sampleRate)
{
    std::unique_ptr<Platform::CExtAudioFile> file = Platform::CExtAudioFile::Open(path);
    if (file == nullptr)
        return nullptr;

    Platform::AudioStreamBasicDescription fileFormat;
    if (!file->GetFileDataFormat(fileFormat) || fileFormat.channelsPerFrame == 0)
        return nullptr;
    const std::uint32_t channels = fileFormat.channelsPerFrame;
    const double fileRate = fileFormat.sampleRate;
    const double clientRate = sampleRate > 0.0 ? sampleRate : fileRate;
    if (!file->SetClientDataFormat(MakeClientFormat(channels, clientRate)))
        return nullptr;

    std::int64_t fileFrames = 0;
    if (!file->GetFileLengthFrames(fileFrames) || fileFrames <= 0 || !(fileRate > 0.0))
        return nullptr;
    const double scaled = std::trunc(static_cast<double>(fileFrames) * clientRate / fileRate);
    // Each channel is one stream, whose length is a 32-bit count.
    if (!(scaled >= 0.0) || scaled > static_cast<double>(std::numeric_limits<std::int32_t>::max()) ||
        channels > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return nullptr;
    const auto samplesCount = static_cast<std::int64_t>(scaled);

    // Two channels fill the buffer with a whole chunk; more channels read fewer frames
    // at a time so that a chunk always fits.
    std::vector<float> chunk;
    try
    {
        chunk.resize(std::max<std::size_t>(kChunkBytes / sizeof(float), channels));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    const auto chunkFrames = static_cast<std::uint32_t>(
        std::clamp<std::size_t>(chunk.size() / channels, 1, kChunkFrames));

    // The channels start at the planned length and grow while the file delivers more
    // (compressed files), up to the sample count.
    const std::int64_t planned = PlannedFrames(path, channels, clientRate / fileRate, samplesCount);
    std::unique_ptr<CAudioData> data(new (std::nothrow) CAudioData());
    if (data == nullptr || !data->AllocateChannels(static_cast<std::int32_t>(channels), planned))
        return nullptr;
    data->SetSampleRate(clientRate);

    SeekPastPriming(*file);
    CAudioData::Channels& streams = data->GetChannels();
    std::int64_t capacity = planned;
    std::int64_t stored = 0;
    while (stored < samplesCount)
    {
        std::uint32_t frames = chunkFrames;
        if (!file->Read(frames, chunk.data(), static_cast<std::uint32_t>(chunk.size() * sizeof(float))) || frames == 0)
            break;
        const auto kept = static_cast<std::int32_t>(std::min<std::int64_t>(frames, samplesCount - stored));
        if (stored + kept > capacity)
        {
            const std::int64_t step = std::clamp(capacity, kGrowthFrames, kMaxGrowthFrames);
            capacity = std::min(samplesCount, std::max(stored + kept, capacity + step));
            if (!ResizeChannelBuffers(*data, stored, capacity))
                return nullptr;
        }
        for (std::uint32_t k = 0; k < channels; ++k)
        {
            float* samples = streams.GetAt(static_cast<std::int32_t>(k)).GetData() + stored;
            for (std::int32_t i = 0; i < kept; ++i)
                samples[i] = chunk[static_cast<std::size_t>(i) * channels + k];
        }
        stored += kept;
    }
    // A file that delivers nothing of what it claims is not audio. One that ends early
    // keeps zeros up to the planned length, as far as its bytes could have held frames.
    if (stored == 0 && samplesCount > 0)
        return nullptr;
    const std::int64_t length = std::max(stored, planned);
    if (length != capacity && !ResizeChannelBuffers(*data, stored, length))
        return nullptr;
    data->SetSamplesCount(length);
    return data.release();
}

} // namespace Corvel::Audio
