// Audio files: the codec kit reading WAV and FLAC from an open stream, and
// LoadAudioFile choosing the codec kit or the system reader by type, with a
// conversion to another rate. Files live in memory (fmemopen, or a memfd opened
// through its /proc path), so nothing touches the disk.
//
// Input: one byte of choices (bits 0-2 the reader and type, bits 3-5 the target
// rate, bits 6-7 the conversion quality), then the file's bytes.

#include "Audio/PluginHost/AudioDataFunctions.h"
#include "Audio/PluginHost/CAudioData.h"
#include "Platform/AudioCodecs/AudioCodecs.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace Corvel;

namespace {

constexpr double kRates[] = {0.0, 44100.0, 48000.0, 8000.0, 96000.0, 11025.0, 192000.0, 0.5};
const char* const kTypes[] = {".wav", ".flac", ".aiff", ".ogg", ".mp3", nullptr};

void ReadWithKit(Platform::EAudioCodec codec, const std::string& bytes)
{
    if (bytes.empty())
        return;
    std::FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (file == nullptr)
        return;
    std::uint32_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint64_t frames = 0;
    // The reader closes the file in every case.
    float* samples = Platform::ReadAudioFileAsFloat(codec, file, channels, sampleRate, frames);
    if (samples != nullptr)
    {
        volatile float sink = 0;
        const std::uint64_t count = frames * channels;
        for (std::uint64_t i = 0; i < count; i += 97)
            sink = sink + samples[i];
    }
    std::free(samples);
}

void Load(const std::string& bytes, const char* type, int quality, double rate)
{
    const int fd = memfd_create("fuzz-audio", 0);
    if (fd < 0)
        return;
    if (write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()))
    {
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        const std::unique_ptr<Audio::CAudioData> data(Audio::LoadAudioFile(path.c_str(), type, quality, rate));
        if (data != nullptr && rate > 0 && data->GetSampleRate() > 0)
            Fuzz::Check(data->GetSampleRate() == rate, "loaded data is at the rate asked for");
    }
    close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::CInput input(data, size);
    const std::uint8_t choice = input.Byte();
    const double rate = kRates[(choice >> 3) & 7];
    const int quality = choice >> 6;
    const std::string bytes = input.Rest();
    switch (choice & 7)
    {
    case 0:
        ReadWithKit(Platform::EAudioCodec::Wav, bytes);
        break;
    case 1:
        ReadWithKit(Platform::EAudioCodec::Flac, bytes);
        break;
    default:
        Load(bytes, kTypes[(choice & 7) - 2], quality, rate);
        break;
    }
    return 0;
}
