#pragma once

#include <cstdint>
#include <cstdio>

namespace Corvel::Platform {

enum class EAudioCodec
{
    Wav,
    Flac,
};

// Decodes the whole stream of an open file as interleaved floats. The file is closed in
// every case. The result comes from malloc (release with free); null when the stream is
// not of the codec's container, cannot be decoded, or claims frames of which none
// decode. The buffer grows with the frames decoded (up to the claimed count), so a
// header's count alone never sizes it. A stream without frames gives a valid
// one-float buffer and frames 0.
float* ReadAudioFileAsFloat(EAudioCodec codec, std::FILE* file, std::uint32_t& channels,
                            std::uint32_t& sampleRate, std::uint64_t& frames);

// A 32-bit float WAV file being written.
class CWavFloatWriter
{
public:
    CWavFloatWriter() = default;
    CWavFloatWriter(const CWavFloatWriter&) = delete;
    CWavFloatWriter& operator=(const CWavFloatWriter&) = delete;
    ~CWavFloatWriter();

    // False when the file cannot be created or the format is not writable.
    bool Open(const char* path, std::uint32_t channels, std::uint32_t sampleRate);
    // Frames actually written.
    std::uint64_t WriteFrames(const float* interleaved, std::uint64_t frames);
    // Writes the final sizes and closes the file.
    void Finish();

private:
    struct CState;
    CState* m_pState = nullptr;
};

} // namespace Corvel::Platform
