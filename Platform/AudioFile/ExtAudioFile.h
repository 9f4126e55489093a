#pragma once

#include <cstdint>
#include <memory>

namespace Corvel::Platform {

// The 40-byte stream description of the audio file service.
struct AudioStreamBasicDescription
{
    double sampleRate = 0.0;
    std::uint32_t formatID = 0;
    std::uint32_t formatFlags = 0;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t channelsPerFrame = 0;
    std::uint32_t bitsPerChannel = 0;
    std::uint32_t reserved = 0;
};
static_assert(sizeof(AudioStreamBasicDescription) == 40);

inline constexpr std::uint32_t kAudioFormatLinearPCM = 0x6c70636d; // 'lpcm'
inline constexpr std::uint32_t kAudioFormatFlagIsFloat = 1u << 0;
inline constexpr std::uint32_t kAudioFormatFlagIsPacked = 1u << 3;
inline constexpr std::uint32_t kAudioFormatFlagIsNonInterleaved = 1u << 5;

// Frames the converter adds before and after the signal.
struct AudioConverterPrimeInfo
{
    std::uint32_t leadingFrames = 0;
    std::uint32_t trailingFrames = 0;
};

// The converter between a file's format and its client format.
class CAudioConverter
{
public:
    // False when the converter keeps no priming information ("prop").
    bool GetPrimeInfo(AudioConverterPrimeInfo& info) const;
};

// An audio file opened for decoding into a client format: interleaved 32-bit float
// samples with the file's channel count, at any sample rate. Closing the file
// (destroying it) disposes of its converter.
class CExtAudioFile
{
public:
    // Null when the path is not a readable audio file of a known type.
    static std::unique_ptr<CExtAudioFile> Open(const char* path);
    ~CExtAudioFile();
    CExtAudioFile(const CExtAudioFile&) = delete;
    CExtAudioFile& operator=(const CExtAudioFile&) = delete;

    // "ffmt": the file's own channel count and rate (the samples described as
    // linear PCM floats).
    bool GetFileDataFormat(AudioStreamBasicDescription& format) const;
    // "cfmt": false for a format other than packed interleaved 32-bit float linear
    // PCM with the file's channel count, or for a rate the converter cannot reach.
    // Set before reading.
    bool SetClientDataFormat(const AudioStreamBasicDescription& format);
    // "#frm": the length in file frames.
    bool GetFileLengthFrames(std::int64_t& frames) const;
    // "acnv": null while the client rate is the file's rate.
    const CAudioConverter* GetAudioConverter() const;
    // Positions reading at a frame of the client format.
    bool Seek(std::int64_t frame);
    // Reads up to frames client frames into an interleaved buffer of bufferBytes;
    // frames receives the count read, 0 at the end. False when decoding failed.
    bool Read(std::uint32_t& frames, float* buffer, std::uint32_t bufferBytes);

private:
    struct CState;
    explicit CExtAudioFile(std::unique_ptr<CState> state);

    std::unique_ptr<CState> m_pState;
};

} // namespace Corvel::Platform
