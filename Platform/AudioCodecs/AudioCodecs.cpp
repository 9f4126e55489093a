/*
 * Decodes WAV and FLAC streams to interleaved floats and writes float WAV files, with libsndfile
 * doing the format work on top of C stdio. Both directions go through g_FileIO, so libsndfile does
 * not own the FILE: the SNDFILE has to be closed first and the FILE after it. Reading passes a
 * container check and then ReadAllFrames, which sizes its buffer from the file's bytes and from
 * what really decodes. Writing keeps its handles in CWavFloatWriter::CState, which exists from a
 * successful Open until Finish.
 */
#include "Platform/AudioCodecs/AudioCodecs.h"

#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

namespace Corvel::Platform {

namespace {

sf_count_t FileLength(void* user)
{
    auto* file = static_cast<std::FILE*>(user);
    // The position is put back after measuring, because the decoder shares this FILE and would
    // otherwise go on from the end.
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    std::fseek(file, at, SEEK_SET);
    return end;
}

sf_count_t FileSeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<std::FILE*>(user);
    // fseek reports only success or failure, so the new position is asked for separately:
    // libsndfile expects the resulting offset or -1.
    if (std::fseek(file, static_cast<long>(offset), whence) != 0)
        return -1;
    return std::ftell(file);
}

sf_count_t FileRead(void* ptr, sf_count_t count, void* user)
{
    // An item size of 1 makes the result a byte count, so a short read at the end is reported
    // exactly.
    return static_cast<sf_count_t>(std::fread(ptr, 1, static_cast<std::size_t>(count), static_cast<std::FILE*>(user)));
}

sf_count_t FileWrite(const void* ptr, sf_count_t count, void* user)
{
    return static_cast<sf_count_t>(std::fwrite(ptr, 1, static_cast<std::size_t>(count), static_cast<std::FILE*>(user)));
}

sf_count_t FileTell(void* user) { return std::ftell(static_cast<std::FILE*>(user)); }

SF_VIRTUAL_IO g_FileIO = {FileLength, FileSeek, FileRead, FileWrite, FileTell};

bool IsCodecContainer(EAudioCodec codec, int format)
{
    // The mask drops the sample encoding and the byte order, so 16-bit and float WAV files compare
    // alike.
    const int major = format & SF_FORMAT_TYPEMASK;
    if (codec == EAudioCodec::Flac)
        return major == SF_FORMAT_FLAC;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

// Frames a first buffer takes beyond what the file's bytes suggest, and the most it
// then grows by at once.
constexpr sf_count_t kFirstExtraFrames = 4096;
constexpr sf_count_t kMaxGrowthFrames = sf_count_t{1} << 24;

// Reads up to claimed frames into a malloc buffer that grows with what the stream
// really delivers: the header's count alone never sizes it. A buffer of the claimed
// size is taken at once when the file's bytes could hold it (one byte a sample or
// more, as every uncompressed format), so such files are read as before. Null when
// memory runs out, or when the stream claims frames and none decode.
float* ReadAllFrames(SNDFILE* sound, sf_count_t claimed, int channelCount, sf_count_t fileBytes,
                     std::uint64_t& read)
{
    const auto channels = static_cast<sf_count_t>(channelCount);
    // Keeps capacity * channels * sizeof(float) within size_t however many frames the header
    // claims.
    const sf_count_t maxFrames = static_cast<sf_count_t>(SIZE_MAX / sizeof(float)) / channels;
    const sf_count_t wanted = std::min(claimed, maxFrames);
    // A stereo file of 10000 bytes that claims a billion frames starts with 10000 / 2 + 4096 =
    // 9096 frames; one that claims 2000 gets exactly 2000.
    sf_count_t capacity = std::min(wanted, fileBytes / channels + kFirstExtraFrames);
    auto* samples = static_cast<float*>(
        std::malloc(static_cast<std::size_t>(std::max<sf_count_t>(capacity * channels, 1)) * sizeof(float)));
    sf_count_t done = 0;
    while (samples != nullptr && done < wanted)
    {
        if (done == capacity)
        {
            // Doubles the buffer, but by no more than kMaxGrowthFrames at once and not past the
            // wanted count: 9096 frames become 18192.
            capacity = std::min(wanted, capacity + std::clamp(capacity, kFirstExtraFrames, kMaxGrowthFrames));
            auto* grown = static_cast<float*>(
                std::realloc(samples, static_cast<std::size_t>(capacity * channels) * sizeof(float)));
            if (grown == nullptr)
            {
                // A failed realloc leaves the old block allocated, so it has to be freed here.
                std::free(samples);
                return nullptr;
            }
            samples = grown;
        }
        const sf_count_t got = sf_readf_float(sound, samples + done * channels, capacity - done);
        if (got <= 0)
            break;
        done += got;
    }
    if (samples != nullptr && done == 0 && claimed > 0)
    {
        std::free(samples);
        return nullptr;
    }
    read = static_cast<std::uint64_t>(done);
    return samples;
}

} // namespace

float* ReadAudioFileAsFloat(EAudioCodec codec, std::FILE* file, std::uint32_t& channels, std::uint32_t& sampleRate,
                            std::uint64_t& frames)
{
    if (file == nullptr)
        return nullptr;
    // A failed measurement counts as 0 bytes, which leaves kFirstExtraFrames as the limit of the
    // first buffer.
    const sf_count_t fileBytes = std::max<sf_count_t>(FileLength(file), 0);
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&g_FileIO, SFM_READ, &info, file);
    float* samples = nullptr;
    if (sound != nullptr && IsCodecContainer(codec, info.format) && info.channels > 0 && info.frames >= 0 &&
        info.samplerate >= 0)
    {
        std::uint64_t read = 0;
        samples = ReadAllFrames(sound, info.frames, info.channels, fileBytes, read);
        if (samples != nullptr)
        {
            // The outputs are set only on success, so the caller's variables keep their values
            // after a failure.
            channels = static_cast<std::uint32_t>(info.channels);
            sampleRate = static_cast<std::uint32_t>(info.samplerate);
            frames = read;
        }
    }
    if (sound != nullptr)
        sf_close(sound);
    std::fclose(file);
    return samples;
}

struct CWavFloatWriter::CState
{
    std::FILE* file = nullptr;
    SNDFILE* sound = nullptr;
    std::uint32_t channels = 0;
};

CWavFloatWriter::~CWavFloatWriter() { Finish(); }

bool CWavFloatWriter::Open(const char* path, std::uint32_t channels, std::uint32_t sampleRate)
{
    Finish();
    // SF_INFO holds both values as int, hence the INT_MAX limits.
    if (path == nullptr || channels == 0 || channels > INT_MAX || sampleRate == 0 || sampleRate > INT_MAX)
        return false;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    SF_INFO info{};
    info.channels = static_cast<int>(channels);
    info.samplerate = static_cast<int>(sampleRate);
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* sound = sf_open_virtual(&g_FileIO, SFM_WRITE, &info, file);
    // Both failures, no SNDFILE and no memory for the state, end in the one cleanup below with
    // m_pState null.
    m_pState = sound != nullptr ? new (std::nothrow) CState{file, sound, channels} : nullptr;
    if (m_pState == nullptr)
    {
        if (sound != nullptr)
            sf_close(sound);
        std::fclose(file);
        return false;
    }
    // libsndfile adds a PEAK chunk to float WAV files by default; it has to be turned off before
    // the first frame is written.
    sf_command(sound, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    return true;
}

std::uint64_t CWavFloatWriter::WriteFrames(const float* interleaved, std::uint64_t frames)
{
    if (m_pState == nullptr || interleaved == nullptr)
        return 0;
    std::uint64_t written = 0;
    while (written < frames)
    {
        // The offset counts floats, not frames: after 100 stereo frames writing resumes 200 floats
        // in.
        const sf_count_t done = sf_writef_float(m_pState->sound, interleaved + written * m_pState->channels,
                                                static_cast<sf_count_t>(frames - written));
        if (done <= 0)
            break;
        written += static_cast<std::uint64_t>(done);
    }
    return written;
}

void CWavFloatWriter::Finish()
{
    if (m_pState == nullptr)
        return;
    // Closing the SNDFILE updates the WAV header through the callbacks, so the FILE must still be
    // open at this point.
    sf_close(m_pState->sound);
    std::fclose(m_pState->file);
    delete m_pState;
    m_pState = nullptr;
}

} // namespace Corvel::Platform
