/*
 * Checks that audio files are decoded to one float stream per channel, converted to a requested
 * sample rate, and that unreadable input gives null. Most tests write a file with WriteTestFile
 * into the fixture's folder, read it back and compare it with ExpectTestSamples; both helpers
 * compute samples with TestSample, so no reference data is stored. Exact comparison is used only
 * where no rate conversion takes place. Converted audio is judged by its length, its shape or a
 * tolerance. The caller owns each result, held here in a DataPtr.
 */
#include "Audio/PluginHost/ReadAudioFileWithSystemService.h"

#include "Platform/ProcessRunner/ProcessRunner.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Audio {
namespace {

using DataPtr = std::unique_ptr<CAudioData>;

// Sample t of channel k in the files the tests write: distinct per channel and frame.
float TestSample(std::int32_t channel, std::int64_t t)
{
    // Channel 1, frame 1234 gives 0.2 + 234 x 0.0001 = 0.2234. The ramp restarts every 1000 frames
    // and rises by less than 0.1, so the ranges of two channels do not overlap and swapped
    // channels are noticed.
    return static_cast<float>(channel + 1) * 0.1f + static_cast<float>(t % 1000) * 1e-4f;
}

// Writes a float AIFF (or another type) of frames frames through libsndfile.
bool WriteTestFile(const std::string& path, int format, int channels, int rate, std::int64_t frames)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    // Frames lie one after another with their channels side by side: in stereo, frame 3 of channel
    // 1 is at 3 x 2 + 1 = 7.
    std::vector<float> interleaved(static_cast<std::size_t>(frames * channels));
    for (std::int64_t t = 0; t < frames; ++t)
        for (int k = 0; k < channels; ++k)
            interleaved[static_cast<std::size_t>(t * channels + k)] = TestSample(k, t);
    // Zero frames skip the write and still count as success, since 0 equals the number asked for;
    // the empty file test relies on this.
    const sf_count_t written = frames > 0 ? sf_writef_float(file, interleaved.data(), frames) : 0;
    // Closing completes the file on disk, so it has to come before a test reads the path.
    sf_close(file);
    return written == frames;
}

// A failed ASSERT leaves only this helper, not the calling test. It also ends the loops at the
// first wrong sample instead of reporting thousands. Equality is exact because the callers use
// float files read without conversion.
void ExpectTestSamples(const CAudioData& data, std::int32_t channels, std::int64_t frames)
{
    ASSERT_EQ(data.GetChannels().GetCount(), channels);
    ASSERT_EQ(data.GetSamplesCount(), frames);
    for (std::int32_t k = 0; k < channels; ++k)
    {
        const DSP::IAudioStream& stream = data.GetChannels().GetAt(k);
        ASSERT_EQ(stream.GetLength(), frames);
        ASSERT_EQ(stream.GetStride(), 1);
        for (std::int64_t t = 0; t < frames; ++t)
            ASSERT_EQ(stream.GetConstData()[t], TestSample(k, t)) << "channel " << k << " frame " << t;
    }
}

// Any result other than 0 counts as not installed, and the test that needs the tool is skipped.
bool HasSox()
{
    Platform::CPosixProcessRunner runner;
    return runner.Run({"sox", "--version"}) == 0;
}

// GoogleTest builds a new fixture object for each test, so each test works with its own folder
// object.
class ReadAudioFileWithSystemServiceTest : public ::testing::Test
{
protected:
    Corvel::Test::CTemporaryFolder m_Folder;
};

TEST_F(ReadAudioFileWithSystemServiceTest, SoxAiffReadAt48kHzHoldsOneSecondAtTheNewRate)
{
    if (!HasSox())
        GTEST_SKIP() << "sox is not installed";
    const std::string path = m_Folder / "sine.aiff";
    Platform::CPosixProcessRunner runner;
    // Rate and channels given before "-n" make the generator itself run at 44.1 kHz;
    // given after it they would resample a 48 kHz signal into 40517 frames.
    ASSERT_EQ(runner.Run({"sox", "-r", "44100", "-c", "2", "-n", path, "synth", "44100s", "sine", "440"}), 0);
    // Opened once more only to read the header: if the generated file had another length or rate,
    // the checks on the converted length would prove nothing.
    SF_INFO info{};
    SNDFILE* written = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(written, nullptr);
    sf_close(written);
    ASSERT_EQ(info.frames, 44100);
    ASSERT_EQ(info.samplerate, 44100);

    DataPtr data(ReadAudioFileWithSystemService(path.c_str(), 48000.0));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetSampleRate(), 48000.0);
    EXPECT_EQ(data->GetSamplesCount(), 48000);
    ASSERT_EQ(data->GetChannels().GetCount(), 2);
    for (std::int32_t k = 0; k < 2; ++k)
    {
        const DSP::IAudioStream& stream = data->GetChannels().GetAt(k);
        ASSERT_EQ(stream.GetLength(), 48000);
        // Still a 440 Hz sine after conversion: 880 zero crossings in the second.
        int crossings = 0;
        float peak = 0.0f;
        const float* samples = stream.GetConstData();
        for (std::int32_t t = 1; t < 48000; ++t)
        {
            // Zero counts as positive, so a sample exactly on the axis gives one crossing, not
            // two. The loop starts at 1 because each sample is compared with the one before it.
            crossings += (samples[t - 1] < 0.0f) != (samples[t] < 0.0f) ? 1 : 0;
            peak = std::max(peak, std::fabs(samples[t]));
        }
        EXPECT_NEAR(crossings, 880, 3) << k;
        // The bounds show that the level is kept; the upper one leaves room for a small overshoot
        // from the conversion filter.
        EXPECT_GT(peak, 0.9f) << k;
        EXPECT_LT(peak, 1.05f) << k;
    }
}

TEST_F(ReadAudioFileWithSystemServiceTest, RequestedRateSetsTheLengthAndNoRequestKeepsTheFile)
{
    const std::string path = m_Folder / "ramp.aiff";
    ASSERT_TRUE(WriteTestFile(path, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 2, 44100, 4410));
    struct Case
    {
        double requested;
        double rate;
        std::int64_t samples;
    };
    // Zero, a negative number and NaN all mean no request and keep the file's 44100 Hz. NaN needs
    // its own row because it compares false with every number. For a real request the length is
    // frames x requested / file rate: 4410 x 48000 / 44100 = 4800.
    const Case cases[] = {
        {0.0, 44100.0, 4410},
        {-1.0, 44100.0, 4410},
        {std::numeric_limits<double>::quiet_NaN(), 44100.0, 4410},
        {44100.0, 44100.0, 4410},
        {48000.0, 48000.0, 4800},
        {22050.0, 22050.0, 2205},
        // 4410 x 8000 / 44100 = 800; 4410 x 11025.5 / 44100 = 1102.55, truncated.
        {8000.0, 8000.0, 800},
        {11025.5, 11025.5, 1102},
    };
    for (const Case& c : cases)
    {
        DataPtr data(ReadAudioFileWithSystemService(path.c_str(), c.requested));
        ASSERT_NE(data, nullptr) << c.requested;
        EXPECT_EQ(data->GetSampleRate(), c.rate) << c.requested;
        EXPECT_EQ(data->GetSamplesCount(), c.samples) << c.requested;
        EXPECT_EQ(data->GetChannels().GetCount(), 2) << c.requested;
        EXPECT_EQ(data->GetChannels().GetAt(1).GetLength(), c.samples) << c.requested;
    }

    // Without conversion the samples are the file's, channel by channel.
    DataPtr data(ReadAudioFileWithSystemService(path.c_str(), 0.0));
    ASSERT_NE(data, nullptr);
    ExpectTestSamples(*data, 2, 4410);
}

TEST_F(ReadAudioFileWithSystemServiceTest, ChannelCountsFromMonoToManyAreDeinterleaved)
{
    struct Case
    {
        const char* name;
        int format;
        int channels;
        std::int64_t frames;
    };
    // 3000 mono frames make two full chunks of 1024 and a rest of 952, while 777 frames do not
    // fill one. The WAV row shows that the result does not depend on the AIFF container.
    const Case cases[] = {
        {"mono.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 1, 3000},
        // Exactly one chunk, then one frame more than a chunk.
        {"stereo.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 2, 1024},
        {"stereo-plus.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 2, 1025},
        // More channels than a 1024-frame chunk of the buffer holds.
        {"five.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 5, 2500},
        {"six.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 6, 777},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_Folder / c.name;
        ASSERT_TRUE(WriteTestFile(path, c.format, c.channels, 44100, c.frames));
        // A negative rate asks for no conversion, which the exact comparison below needs.
        DataPtr data(ReadAudioFileWithSystemService(path.c_str(), -1.0));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetSampleRate(), 44100.0);
        ExpectTestSamples(*data, c.channels, c.frames);
    }
}

TEST_F(ReadAudioFileWithSystemServiceTest, ConvertedSamplesFollowTheSignal)
{
    // A slow ramp survives the conversion nearly unchanged away from its jumps.
    const std::string path = m_Folder / "convert.aiff";
    ASSERT_TRUE(WriteTestFile(path, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 1, 44100, 44100));
    DataPtr data(ReadAudioFileWithSystemService(path.c_str(), 88200.0));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetSamplesCount(), 88200);
    const float* samples = data->GetChannels().GetAt(0).GetConstData();
    // At double rate, output t falls on source frame t / 2. The range covers source frames 1100 to
    // 1899, at least 100 away from the jumps at 1000 and 2000. The odd step visits even and odd
    // outputs; for an odd one the halved index is half a frame early, an error of 0.00005, far
    // inside the tolerance.
    for (std::int64_t t = 2200; t < 3800; t += 37)
        EXPECT_NEAR(samples[t], TestSample(0, t / 2), 2e-3) << t;
}

TEST_F(ReadAudioFileWithSystemServiceTest, EmptyMissingAndCorruptFilesGiveNull)
{
    const std::string empty = m_Folder / "empty.aiff";
    ASSERT_TRUE(WriteTestFile(empty, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 2, 44100, 0));
    const std::string valid = m_Folder / "valid.aiff";
    ASSERT_TRUE(WriteTestFile(valid, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 44100, 100));
    // Thirty bytes end before the sample data, so only the start of a genuine header is left.
    const std::string header = Corvel::Test::ReadWholeFile(valid).substr(0, 30);

    struct Case
    {
        const char* label;
        std::string path;
    };
    // The explicit lengths keep the zero bytes, at which a plain literal would end. The literal
    // before "AIFF" is split because A is a hex digit and would be taken into the escape.
    const Case cases[] = {
        {"zero frames", empty},
        {"missing", m_Folder / "missing.aiff"},
        {"empty path", ""},
        {"folder", m_Folder.MakeFolder("folder.aiff")},
        {"zero bytes", m_Folder.MakeFile("zero.aiff")},
        {"text", m_Folder.MakeFile("text.mp3", "this is not audio at all, only text\n")},
        {"binary noise", m_Folder.MakeFile("noise.ogg", std::string("\x4f\x67\x67\x53\x00\x02\xff\xff\x00\x01", 10))},
        {"truncated header", m_Folder.MakeFile("truncated.aiff", header)},
        {"form without chunks", m_Folder.MakeFile("form.aiff", std::string("FORM\x00\x00\x00\x04" "AIFF", 12))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataPtr(ReadAudioFileWithSystemService(c.path.c_str(), 48000.0)), nullptr) << c.label;
    // Outside the table because a std::string cannot yield a null pointer.
    EXPECT_EQ(DataPtr(ReadAudioFileWithSystemService(nullptr, 48000.0)), nullptr);
}

TEST_F(ReadAudioFileWithSystemServiceTest, RatesTheConverterCannotReachGiveNull)
{
    const std::string path = m_Folder / "rates.aiff";
    ASSERT_TRUE(WriteTestFile(path, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 1, 44100, 100));
    // The file itself is valid, so null comes from the rate alone. Infinity, unlike NaN, is not
    // taken as no request. At 1.0 the 100 frames would shrink to 100 / 44100, less than one
    // sample.
    for (double rate : {std::numeric_limits<double>::infinity(), 1e12, 1.0})
        EXPECT_EQ(DataPtr(ReadAudioFileWithSystemService(path.c_str(), rate)), nullptr) << rate;
}

TEST_F(ReadAudioFileWithSystemServiceTest, LengthClaimsBeyondTheFileReadOnlyWhatItHolds)
{
    const std::string path = m_Folder / "claims.wav";
    ASSERT_TRUE(WriteTestFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100, 1000));
    const std::string bytes = Corvel::Test::ReadWholeFile(path);
    // The chunk's four-byte length follows its four-letter name, hence the + 4 below.
    const std::size_t dataChunk = bytes.find("data");
    ASSERT_NE(dataChunk, std::string::npos);

    // Cut off the last 400 frames, and separately claim about 2^31 bytes of data.
    const std::string cut = m_Folder.MakeFile("cut.wav", bytes.substr(0, bytes.size() - 400 * sizeof(float)));
    // Four bytes replace four, so the file keeps its size and only the claimed length changes.
    std::string inflated = bytes;
    inflated.replace(dataChunk + 4, 4, std::string("\xf0\xff\xff\x7f", 4));
    const std::string huge = m_Folder.MakeFile("huge.wav", inflated);

    // The cut file keeps 1000 - 400 = 600 frames under a header that still claims 1000; the other
    // holds all 1000 but claims far more. In both the frames present decide.
    for (const auto& [file, frames] : {std::pair{cut, std::int64_t{600}}, std::pair{huge, std::int64_t{1000}}})
    {
        SCOPED_TRACE(file);
        DataPtr data(ReadAudioFileWithSystemService(file.c_str(), 0.0));
        ASSERT_NE(data, nullptr);
        ExpectTestSamples(*data, 1, frames);
    }
}

} // namespace
} // namespace Corvel::Audio
