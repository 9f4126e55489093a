/*
 * Reads an audio file through libsndfile as interleaved floats, resampled with libsamplerate when
 * the client asks for another rate. Open starts at the file's own rate, and SetClientDataFormat
 * creates a resampler only when the requested rate differs. Read then takes one of two paths:
 * straight from the file, or through an input buffer that feeds the resampler until it is drained.
 * The buffer positions and end flags in CState belong to the resampler's history, so a new or
 * reset resampler needs them reset as well.
 */
#include "Platform/AudioFile/ExtAudioFile.h"

#include <sndfile.h>
#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace Corvel::Platform {

namespace {

// File frames decoded per refill of the rate converter's input.
constexpr sf_count_t kInputChunkFrames = 4096;

} // namespace

// The converter resamples without delay, so it reports no priming.
bool CAudioConverter::GetPrimeInfo(AudioConverterPrimeInfo& info) const
{
    info = AudioConverterPrimeInfo{};
    return true;
}

struct CExtAudioFile::CState
{
    CState() = default;
    CState(const CState&) = delete;
    CState& operator=(const CState&) = delete;
    // Copes with a half-filled state, such as one whose sf_open failed or that has no resampler.
    ~CState()
    {
        if (resampler != nullptr)
            src_delete(resampler);
        if (file != nullptr)
            sf_close(file);
    }

    SNDFILE* file = nullptr;
    SF_INFO info{};
    double clientRate = 0.0;
    SRC_STATE* resampler = nullptr;
    CAudioConverter converter;
    std::vector<float> input;
    // The unread part of input runs from inputPosition up to inputFrames; Read refills the buffer
    // once the two meet.
    sf_count_t inputFrames = 0;
    sf_count_t inputPosition = 0;
    // endOfFile means the file gave no more frames, drained that the resampler has given up its
    // tail as well. Resampled output ends only with the second.
    bool endOfFile = false;
    bool drained = false;
};

CExtAudioFile::CExtAudioFile(std::unique_ptr<CState> state)
    : m_pState(std::move(state))
{
}

CExtAudioFile::~CExtAudioFile() = default;

std::unique_ptr<CExtAudioFile> CExtAudioFile::Open(const char* path)
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    try
    {
        auto state = std::make_unique<CState>();
        state->file = sf_open(path, SFM_READ, &state->info);
        // Returning destroys state, which closes a file that did open but has an unusable channel
        // count or rate.
        if (state->file == nullptr || state->info.channels <= 0 || state->info.samplerate <= 0)
            return nullptr;
        // Equal rates mean no resampler, so a fresh file can be read without a call to
        // SetClientDataFormat.
        state->clientRate = state->info.samplerate;
        return std::unique_ptr<CExtAudioFile>(new CExtAudioFile(std::move(state)));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

bool CExtAudioFile::GetFileDataFormat(AudioStreamBasicDescription& format) const
{
    const auto channels = static_cast<std::uint32_t>(m_pState->info.channels);
    format = AudioStreamBasicDescription{};
    format.sampleRate = m_pState->info.samplerate;
    format.formatID = kAudioFormatLinearPCM;
    format.formatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    // Describes what Read delivers, not how the file stores it: a 16-bit stereo file still reports
    // 8 bytes a frame.
    format.bytesPerPacket = 4 * channels;
    format.framesPerPacket = 1;
    format.bytesPerFrame = 4 * channels;
    format.channelsPerFrame = channels;
    format.bitsPerChannel = 32;
    return true;
}

bool CExtAudioFile::SetClientDataFormat(const AudioStreamBasicDescription& format)
{
    CState& state = *m_pState;
    const auto channels = static_cast<std::uint32_t>(state.info.channels);
    const std::uint32_t required = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    if (format.formatID != kAudioFormatLinearPCM || (format.formatFlags & required) != required ||
        (format.formatFlags & kAudioFormatFlagIsNonInterleaved) != 0 || format.bitsPerChannel != 32 ||
        format.channelsPerFrame != channels || format.bytesPerFrame != 4 * channels ||
        format.bytesPerPacket != 4 * channels || format.framesPerPacket != 1 || !std::isfinite(format.sampleRate) ||
        format.sampleRate <= 0.0)
        return false;

    // A 44100 Hz file read at 48000 Hz has a ratio of about 1.088. Equal rates skip the library's
    // range check, since no resampler is made for them.
    const double ratio = format.sampleRate / state.info.samplerate;
    if (format.sampleRate != static_cast<double>(state.info.samplerate) && !src_is_valid_ratio(ratio))
        return false;
    // The old resampler goes before a new one is tried, so a failure from here on leaves the file
    // readable at its own rate without a converter.
    if (state.resampler != nullptr)
    {
        src_delete(state.resampler);
        state.resampler = nullptr;
    }
    state.clientRate = format.sampleRate;
    if (format.sampleRate != static_cast<double>(state.info.samplerate))
    {
        try
        {
            // Sized once here so that Read need not allocate: 4096 * 2 = 8192 floats for stereo.
            state.input.assign(static_cast<std::size_t>(kInputChunkFrames) * channels, 0.0f);
        }
        catch (const std::bad_alloc&)
        {
            state.clientRate = state.info.samplerate;
            return false;
        }
        int error = 0;
        state.resampler = src_new(SRC_SINC_MEDIUM_QUALITY, static_cast<int>(channels), &error);
        if (state.resampler == nullptr)
        {
            state.clientRate = state.info.samplerate;
            return false;
        }
    }
    state.inputFrames = 0;
    state.inputPosition = 0;
    state.endOfFile = false;
    state.drained = false;
    return true;
}

bool CExtAudioFile::GetFileLengthFrames(std::int64_t& frames) const
{
    // Streams of unknown length report the largest count.
    if (m_pState->info.frames < 0 || m_pState->info.frames == SF_COUNT_MAX)
        return false;
    // Counted in file frames even with a resampler: one second at 44100 Hz stays 44100, while Read
    // at 48000 Hz yields about 48000.
    frames = m_pState->info.frames;
    return true;
}

const CAudioConverter* CExtAudioFile::GetAudioConverter() const
{
    return m_pState->resampler != nullptr ? &m_pState->converter : nullptr;
}

bool CExtAudioFile::Seek(std::int64_t frame)
{
    CState& state = *m_pState;
    if (frame < 0)
        return false;
    if (state.resampler == nullptr)
        return sf_seek(state.file, frame, SEEK_SET) >= 0;

    // Starts over from frame 0, because the resampler's output depends on the input that came
    // before. The cost therefore grows with the frame number.
    if (sf_seek(state.file, 0, SEEK_SET) < 0 || src_reset(state.resampler) != 0)
        return false;
    state.inputFrames = 0;
    state.inputPosition = 0;
    state.endOfFile = false;
    state.drained = false;
    // The converter's output is not addressable: decode up to the frame.
    try
    {
        const auto channels = static_cast<std::uint32_t>(state.info.channels);
        std::vector<float> skipped(1024u * channels);
        while (frame > 0)
        {
            // Frame 2500 is reached by skipping 1024, 1024 and 452 frames.
            std::uint32_t frames = static_cast<std::uint32_t>(std::min<std::int64_t>(frame, 1024));
            if (!Read(frames, skipped.data(), static_cast<std::uint32_t>(skipped.size() * sizeof(float))))
                return false;
            // A target past the end stops here and still succeeds; the next Read returns 0 frames.
            if (frames == 0)
                break;
            frame -= frames;
        }
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

bool CExtAudioFile::Read(std::uint32_t& frames, float* buffer, std::uint32_t bufferBytes)
{
    CState& state = *m_pState;
    const auto channels = static_cast<std::uint32_t>(state.info.channels);
    // Whole frames that fit: 4100 bytes of stereo hold 4100 / 8 = 512.
    const std::uint32_t capacity = bufferBytes / (4u * channels);
    const sf_count_t wanted = std::min(frames, capacity);
    // Cleared before the exits below, so a failed call reports 0 frames. A request for 0 frames
    // succeeds even with a null buffer.
    frames = 0;
    if (wanted == 0)
        return true;
    if (buffer == nullptr)
        return false;

    if (state.resampler == nullptr)
    {
        const sf_count_t read = sf_readf_float(state.file, buffer, wanted);
        if (read < 0)
            return false;
        frames = static_cast<std::uint32_t>(read);
        return true;
    }

    sf_count_t produced = 0;
    while (produced < wanted && !state.drained)
    {
        if (state.inputPosition == state.inputFrames && !state.endOfFile)
        {
            const sf_count_t read = sf_readf_float(state.file, state.input.data(), kInputChunkFrames);
            state.inputPosition = 0;
            state.inputFrames = read > 0 ? read : 0;
            state.endOfFile = read <= 0;
        }
        SRC_DATA data{};
        data.data_in = state.input.data() + state.inputPosition * channels;
        data.input_frames = static_cast<long>(state.inputFrames - state.inputPosition);
        data.data_out = buffer + produced * channels;
        data.output_frames = static_cast<long>(wanted - produced);
        data.src_ratio = state.clientRate / state.info.samplerate;
        data.end_of_input = state.endOfFile ? 1 : 0;
        if (src_process(state.resampler, &data) != 0)
            return false;
        // The resampler may take less input than offered and give less output than asked, so both
        // positions move by the counts it reports.
        state.inputPosition += data.input_frames_used;
        produced += data.output_frames_gen;
        // After the end of the file the resampler is called with no input until it yields nothing,
        // which flushes the frames it still holds.
        if (state.endOfFile && data.output_frames_gen == 0)
            state.drained = true;
    }
    frames = static_cast<std::uint32_t>(produced);
    return true;
}

} // namespace Corvel::Platform
