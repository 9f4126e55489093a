/*
 * Tests how audio data is loaded, resampled, written as WAV and stored in data streams, with sox
 * and libsndfile as outside references for decoded samples. MakeSeparate and MakeInterleaved build
 * known ramps in the two memory layouts, one block per channel or one block for all, and Sample
 * reads both through the stride, so ExpectSameSamples can compare across layouts. Malformed input
 * has to give null, and where a document or header claims large sizes, CAllocationCounter also
 * bounds the heap used in the attempt. The results of loading, resampling and reading belong to
 * the caller, hence the DataPtr around them.
 */
#include "Audio/PluginHost/AudioDataFunctions.h"

#include "Platform/ProcessRunner/ProcessRunner.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/IWriteDataStream.h"
#include "Tests/Audio/PluginHost/HostileInputs.h"
#include "Tests/DataModel/PartialStreamView.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/System/TemporaryFolder.h"
#include "Tests/Support/MemoryStreamHelpers.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Audio {
namespace {

using DataPtr = std::unique_ptr<CAudioData>;

// Only exit status 0 counts as success. ExpectDecodedLikeSox relies on this to notice a format
// that the installed sox cannot write.
bool RunSox(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{"sox"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Platform::CPosixProcessRunner().Run(command) == 0;
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<float> ReadRawFloats(const std::string& path)
{
    const std::vector<char> bytes = ReadBytes(path);
    // The division drops an incomplete float at the end: 10 bytes give 2 floats. The same count
    // then limits the copy. The bytes are taken in the machine's own order.
    std::vector<float> floats(bytes.size() / sizeof(float));
    std::memcpy(floats.data(), bytes.data(), floats.size() * sizeof(float));
    return floats;
}

// Separate-layout data whose sample t of channel k is distinct per channel and frame.
DataPtr MakeSeparate(std::int32_t channels, std::int64_t frames, double rate)
{
    DataPtr data(new CAudioData());
    EXPECT_TRUE(data->AllocateChannels(channels, frames));
    data->SetSampleRate(rate);
    // Channel 0 starts at 0.25 and channel 1 at 0.5, and each frame adds 0.001. Frame 400 of
    // channel 1 is therefore 0.9, which the resampling test looks for.
    for (std::int32_t k = 0; k < channels; ++k)
        for (std::int64_t t = 0; t < frames; ++t)
            data->GetChannels().GetAt(k).GetData()[t] = static_cast<float>(k + 1) * 0.25f + static_cast<float>(t) * 1e-3f;
    return data;
}

// Interleaved layout: channel 0 owns one block, every channel views it at offset k.
DataPtr MakeInterleaved(std::int32_t channels, std::int32_t frames, double rate)
{
    DataPtr data(new CAudioData());
    EXPECT_TRUE(data->ResizeChannels(channels));
    data->SetSampleRate(rate);
    data->SetSamplesCount(frames);
    auto* block = new float[static_cast<std::size_t>(channels) * frames];
    for (std::int32_t t = 0; t < frames; ++t)
        for (std::int32_t k = 0; k < channels; ++k)
            block[t * channels + k] = static_cast<float>(k + 1) * 0.25f + static_cast<float>(t) * 1e-3f;
    // Only channel 0 is made the owner, so the block is freed once. Channel k starts at offset k
    // and steps by the channel count: with 2 channels, frame 3 of channel 1 is block[7].
    for (std::int32_t k = 0; k < channels; ++k)
        data->SetChannel(k, block, frames, k, channels, k == 0);
    return data;
}

// Works for both layouts. GetConstData already points at the channel's first sample, so no offset
// is added, and the frame is widened before the multiplication because strides in these tests go
// up to 2^30.
float Sample(const DSP::IAudioData& data, std::int32_t channel, std::int32_t t)
{
    const DSP::IAudioStream& stream = data.GetChannels().GetAt(channel);
    return stream.GetConstData()[static_cast<std::ptrdiff_t>(t) * stream.GetStride()];
}

// Compares values, counts and rate, but neither stride nor ownership, so the two sides may differ
// in layout. The counts are asserted first because the loops index actual with the bounds of
// expected.
void ExpectSameSamples(const DSP::IAudioData& expected, const DSP::IAudioData& actual)
{
    ASSERT_EQ(actual.GetChannels().GetCount(), expected.GetChannels().GetCount());
    ASSERT_EQ(actual.GetSamplesCount(), expected.GetSamplesCount());
    EXPECT_EQ(actual.GetSampleRate(), expected.GetSampleRate());
    for (std::int32_t k = 0; k < expected.GetChannels().GetCount(); ++k)
        for (std::int32_t t = 0; t < static_cast<std::int32_t>(expected.GetSamplesCount()); ++t)
            ASSERT_EQ(Sample(actual, k, t), Sample(expected, k, t)) << "channel " << k << " frame " << t;
}

// ---- decoding ------------------------------------------------------------------------

struct CDecodeCase
{
    const char* name;
    std::vector<std::string> soxOptions; // output options before the file name
    const char* extension;
    // Zero stands for a lossless format: the samples must be equal and the frame counts too. Above
    // zero only the frames that both sides have are compared.
    float tolerance;
};

// sox encodes one source for each case and decodes its own file to raw floats, which LoadAudioFile
// has to match. The channels carry different tones, 440 and 1000 Hz, so swapped channels would not
// pass.
void ExpectDecodedLikeSox(const std::vector<CDecodeCase>& cases)
{
    Corvel::Test::CTemporaryFolder folder;
    const std::string source = folder / "source.wav";
    ASSERT_TRUE(RunSox({"-n", "-r", "44100", "-c", "2", "-b", "24", source, "synth", "0.05", "sine", "440", "sine", "1000",
                        "gain", "-3"}));
    for (const CDecodeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = folder / (std::string(c.name) + c.extension);
        std::vector<std::string> encode{source};
        encode.insert(encode.end(), c.soxOptions.begin(), c.soxOptions.end());
        encode.push_back(file);
        // A format this sox cannot write says nothing about the loader, so the test is skipped and
        // not failed.
        if (!RunSox(encode))
            GTEST_SKIP() << "sox cannot write " << c.name << " here";
        const std::string raw = folder / (std::string(c.name) + ".raw");
        // The reference comes from the encoded file and not from the source, so what the encoding
        // itself loses is the same on both sides.
        ASSERT_TRUE(RunSox({file, "-t", "raw", "-e", "floating-point", "-b", "32", raw}));
        const std::vector<float> expected = ReadRawFloats(raw);

        DataPtr data(LoadAudioFile(file.c_str(), nullptr, 1, -1));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetSampleRate(), 44100.0);
        ASSERT_EQ(data->GetChannels().GetCount(), 2);
        if (c.tolerance == 0.0f)
        {
            // The raw floats are interleaved, so one stereo frame takes two of them.
            ASSERT_EQ(static_cast<std::size_t>(data->GetSamplesCount()) * 2, expected.size());
        }
        // The shorter of the two lengths, so neither side is read past its end when a lossy codec
        // adds or drops frames.
        const auto frames = std::min<std::size_t>(static_cast<std::size_t>(data->GetSamplesCount()), expected.size() / 2);
        for (std::size_t t = 0; t < frames; ++t)
            for (std::int32_t k = 0; k < 2; ++k)
                ASSERT_NEAR(Sample(*data, k, static_cast<std::int32_t>(t)), expected[t * 2 + static_cast<std::size_t>(k)],
                            c.tolerance)
                    << "frame " << t << " channel " << k;
    }
}

// One mono tone is stored under names that fit its format, differ in case, contradict it or have
// no type at all. The type argument goes before the extension, and a decoder picked for the wrong
// content fails without another one being tried.
TEST(LoadAudioFile, ChoosesTheDecoderByLowerCasedTypeOrOverride)
{
    Corvel::Test::CTemporaryFolder folder;
    const std::string wav = folder / "tone.wav";
    ASSERT_TRUE(RunSox({"-n", "-r", "8000", "-c", "1", "-b", "16", wav, "synth", "0.01", "sine", "300"}));
    const std::string aiff = folder / "tone.aiff";
    ASSERT_TRUE(RunSox({wav, aiff}));
    const std::string flacAsBin = folder / "tone.bin";
    // The -t option fixes the format sox writes, so a file's name can disagree with its content.
    ASSERT_TRUE(RunSox({wav, "-t", "flac", flacAsBin}));
    const std::string upperWav = folder / "TONE.WAV";
    ASSERT_TRUE(RunSox({wav, "-t", "wav", upperWav}));
    const std::string aiffNamedWav = folder / "aiff.WAV";
    ASSERT_TRUE(RunSox({wav, "-t", "aiff", aiffNamedWav}));
    const std::string wavNamedAif = folder / "wave.aif";
    ASSERT_TRUE(RunSox({wav, "-t", "wav", wavNamedAif}));
    const std::string noDot = folder / "nodot";
    ASSERT_TRUE(RunSox({wav, "-t", "wav", noDot}));

    DataPtr reference(LoadAudioFile(wav.c_str(), nullptr, 1, -1));
    ASSERT_NE(reference, nullptr);
    // 0.01 seconds at 8000 Hz are 80 frames.
    EXPECT_EQ(reference->GetSamplesCount(), 80);

    struct CCase
    {
        std::string path;
        const char* type;
        bool decodes;
    };
    const std::vector<CCase> cases = {
        {upperWav, nullptr, true},       // ".WAV" takes the WAV decoder
        {aiffNamedWav, nullptr, false},  // the WAV decoder refuses an AIFF stream
        {flacAsBin, ".FLAC", true},      // the override picks FLAC
        {flacAsBin, ".wav", false},      // and the WAV decoder refuses FLAC
        {wavNamedAif, nullptr, true},    // any other type goes to the system reader
        {aiff, nullptr, true},
        {noDot, nullptr, true},
        {folder / "missing.wav", nullptr, false},
        {folder / "missing.flac", nullptr, false},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.path + " as " + (c.type ? c.type : "(extension)"));
        DataPtr data(LoadAudioFile(c.path.c_str(), c.type, 1, -1));
        ASSERT_EQ(data != nullptr, c.decodes);
        if (data)
            ExpectSameSamples(*reference, *data);
    }
    // A null path is answered like a missing file.
    EXPECT_EQ(LoadAudioFile(nullptr, nullptr, 1, -1), nullptr);

    // A target equal to the file's rate, 0 or -1 does not convert; another rate does.
    for (double target : {8000.0, 0.0, -1.0})
    {
        DataPtr same(LoadAudioFile(wav.c_str(), nullptr, 1, target));
        ASSERT_NE(same, nullptr);
        ExpectSameSamples(*reference, *same);
    }
    DataPtr converted(LoadAudioFile(aiff.c_str(), nullptr, 1, 16000));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->GetSampleRate(), 16000.0);
    // Twice the rate gives twice the frames: 80 become 160.
    EXPECT_EQ(converted->GetSamplesCount(), 160);
}

TEST(LoadAudioFile, EmptyWavGivesChannelsOfLengthZero)
{
    Corvel::Test::CTemporaryFolder folder;
    const std::string path = folder / "empty.wav";
    DataPtr none(new CAudioData());
    ASSERT_TRUE(none->AllocateChannels(2, 0));
    none->SetSampleRate(22050);
    // False because there is no frame to write, yet the file is left behind with a complete
    // header. The load below takes channel count and rate from it and gives an object of length 0,
    // not null.
    EXPECT_FALSE(WriteWavFile(path.c_str(), *none));
    DataPtr data(LoadAudioFile(path.c_str(), nullptr, 1, -1));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetChannels().GetCount(), 2);
    EXPECT_EQ(data->GetSamplesCount(), 0);
    EXPECT_EQ(data->GetSampleRate(), 22050.0);
}

// These formats lose nothing after the encoding, so the tolerance is 0 and the floats have to
// equal those of sox exactly.
TEST(LoadAudioFile, DecodesLosslessSoxFilesToSoxRawFloatSamples)
{
    ExpectDecodedLikeSox({
        {"wav16", {"-b", "16", "-e", "signed-integer"}, ".wav", 0.0f},
        {"wav24", {"-b", "24", "-e", "signed-integer"}, ".wav", 0.0f},
        {"wavfloat", {"-b", "32", "-e", "floating-point"}, ".wav", 0.0f},
        {"flac", {"-b", "16"}, ".flac", 0.0f},
        {"aiff", {"-b", "16"}, ".aiff", 0.0f},
    });
}

TEST(LoadAudioFile, DecodesMp3WithinCodecTolerance)
{
    ExpectDecodedLikeSox({{"mp3", {}, ".mp3", 0.02f}});
}

// The measure the hostile-input tests below rely on.
TEST(CAllocationCounter, PeakBytesAreTheMostHeldAtOnce)
{
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // Blocks that escape, so that no allocation is optimised away.
    const auto escape = [](const void* p) { asm volatile("" : : "r"(p) : "memory"); };
    const Corvel::Test::CAllocationCounter counter;
    {
        const auto first = std::make_unique<char[]>(kMiB);
        escape(first.get());
        // Starts while first is already held, so it should see just the half MiB of second. A
        // counter that included earlier blocks would report 1.5 MiB and miss the upper bound.
        const Corvel::Test::CAllocationCounter inner;
        const auto second = std::make_unique<char[]>(kMiB / 2);
        escape(second.get());
        EXPECT_GE(inner.GetPeakBytes(), kMiB / 2);
        EXPECT_LT(inner.GetPeakBytes(), kMiB);
    }
    // Allocated when the other two are gone, so the most held at once stays at 1.5 MiB. The upper
    // bounds leave room for small blocks allocated on the side.
    const auto third = std::make_unique<char[]>(kMiB / 4);
    escape(third.get());
    EXPECT_GE(counter.GetPeakBytes(), kMiB * 3 / 2);
    EXPECT_LT(counter.GetPeakBytes(), kMiB * 2);
    if (Corvel::Test::CAllocationCounter::SeesEveryHeapBlock())
    {
        // calloc does not go through operator new, so this part is run only where the counter sees
        // every heap block. Four times 1 MiB must then show as 4 MiB.
        void* block = std::calloc(4, kMiB);
        escape(block);
        std::free(block);
        EXPECT_GE(counter.GetPeakBytes(), kMiB * 4);
    }
}

// ".flac" takes the codec kit, ".aiff" the system reader: both read the file's content.
constexpr const char* kBothReaders[] = {".flac", ".aiff"};

// Buffers sized by the header would take 8 x (2^31 - 1) floats, about 64 GiB. The peak therefore
// shows whether a reader believed the claim before any frame arrived.
TEST(LoadAudioFile, HeaderClaimingBillionsOfFramesFailsWithinAFewMegabytes)
{
    // 43 bytes whose header claims 8 channels of 2^31 - 1 frames, and no frame.
    const std::string path = Corvel::Test::AudioRegressionFile("claims-billions.flac");
    ASSERT_FALSE(path.empty()) << "Regressions/claims-billions.flac not found";
    for (const char* type : kBothReaders)
    {
        SCOPED_TRACE(type);
        // Made inside the loop, so that each reader is measured on its own.
        const Corvel::Test::CAllocationCounter counter;
        EXPECT_EQ(DataPtr(LoadAudioFile(path.c_str(), type, 1, -1)), nullptr);
        EXPECT_LT(counter.GetPeakBytes(), Corvel::Test::kHostileInputHeapBytes);
    }
}

// A stereo 16-bit FLAC of frames frames, sample t of channel k given by sample(k, t).
template <class SampleOf> bool WriteFlac(const std::string& path, std::int64_t frames, SampleOf sample)
{
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = 44100;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    std::vector<float> interleaved(static_cast<std::size_t>(frames) * 2);
    // Frames lie one after the other with both channels side by side: frame 3 of channel 1 goes to
    // index 7.
    for (std::int64_t t = 0; t < frames; ++t)
        for (int k = 0; k < 2; ++k)
            interleaved[static_cast<std::size_t>(t * 2 + k)] = sample(k, t);
    // sf_writef_float counts frames and not single samples, so its result compares directly with
    // frames. The file is complete only after sf_close.
    const sf_count_t written = sf_writef_float(file, interleaved.data(), frames);
    sf_close(file);
    return written == frames;
}

// What libsndfile itself decodes: the reference for both readers.
std::vector<float> DecodeInterleaved(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<float> samples;
    // An unreadable file gives no samples. The test asserts a frame count above zero, so it cannot
    // pass by comparing nothing.
    if (file == nullptr)
        return samples;
    std::vector<float> chunk(4096 * static_cast<std::size_t>(info.channels));
    // Reads up to 4096 frames at a time until none are left. The result counts frames, so each
    // round appends got times the channel count in floats.
    for (sf_count_t got; (got = sf_readf_float(file, chunk.data(), 4096)) > 0;)
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    sf_close(file);
    return samples;
}

TEST(LoadAudioFile, BuffersGrowWithTheFramesTheFileDelivers)
{
    Corvel::Test::CTemporaryFolder folder;
    // Long runs of one value compress far below a byte a sample: the first buffers are
    // too short and grow while the frames arrive.
    const std::string runs = folder / "runs.flac";
    // In each stretch of 5000 frames one channel holds 0.25 and the other -0.5, and then they
    // change places. Swapped channels would therefore show.
    ASSERT_TRUE(
        WriteFlac(runs, 200000, [](int k, std::int64_t t) { return (t / 5000) % 2 == k ? 0.25f : -0.5f; }));
    // A ramp whose header then claims 2^31 - 1 frames: only the real ones are kept.
    const std::string ramp = folder / "ramp.flac";
    ASSERT_TRUE(WriteFlac(ramp, 3000,
                          [](int k, std::int64_t t)
                          { return 0.1f * static_cast<float>(k + 1) + 1e-4f * static_cast<float>(t); }));
    std::string bytes = Corvel::Test::ReadWholeFile(ramp);
    // The offsets below count from the start of the file, so the marker has to be there: 4 bytes
    // of marker, 4 of block header and 10 into the block make byte 18.
    ASSERT_EQ(bytes.compare(0, 4, "fLaC"), 0);
    // STREAMINFO follows the 4-byte block header; its total frames are the low 36 bits
    // of the big-endian 64-bit word at byte 10 of the block.
    std::uint64_t word = 0;
    for (int b = 0; b < 8; ++b)
        word = word << 8 | static_cast<unsigned char>(bytes[18 + b]);
    // Clears the low 36 bits and puts 2^31 - 1 in their place. The upper 28 bits, which hold rate,
    // channel count and sample size, stay as they were.
    word = (word & ~((std::uint64_t{1} << 36) - 1)) | ((std::uint64_t{1} << 31) - 1);
    // Goes from the last byte to the first while the low byte is shifted out, which restores the
    // big-endian order.
    for (int b = 7; b >= 0; --b, word >>= 8)
        bytes[static_cast<std::size_t>(18 + b)] = static_cast<char>(word & 0xff);
    const std::string inflated = folder.MakeFile("inflated.flac", bytes);

    struct CCase
    {
        std::string path;
        std::vector<float> expected;
    };
    // The inflated file is held against the untouched ramp, since the two differ only in the frame
    // count of the header.
    const CCase cases[] = {{runs, DecodeInterleaved(runs)}, {inflated, DecodeInterleaved(ramp)}};
    for (const CCase& c : cases)
        for (const char* type : kBothReaders)
        {
            SCOPED_TRACE(c.path + " as " + type);
            const auto frames = static_cast<std::int64_t>(c.expected.size() / 2);
            ASSERT_GT(frames, 0);
            // Started after the reference has been decoded, so only the load itself is measured.
            const Corvel::Test::CAllocationCounter counter;
            DataPtr data(LoadAudioFile(c.path.c_str(), type, 1, -1));
            ASSERT_NE(data, nullptr);
            ASSERT_EQ(data->GetChannels().GetCount(), 2);
            // The codec kit keeps what decoded; the system reader may add zeros, as far
            // as the file's bytes could hold frames.
            if (std::string(type) == ".flac")
            {
                ASSERT_EQ(data->GetSamplesCount(), frames);
            }
            ASSERT_GE(data->GetSamplesCount(), frames);
            for (std::int32_t k = 0; k < 2; ++k)
                for (std::int64_t t = 0; t < data->GetSamplesCount(); ++t)
                    ASSERT_EQ(Sample(*data, k, static_cast<std::int32_t>(t)),
                              t < frames ? c.expected[static_cast<std::size_t>(t * 2 + k)] : 0.0f)
                        << "channel " << k << " frame " << t;
            // Ties the peak to the frames delivered and not to those claimed. The ramp's 6000
            // floats allow 72,000 bytes on top of the fixed allowance, which leaves room for old
            // and new buffers while one grows.
            EXPECT_LT(counter.GetPeakBytes(),
                      c.expected.size() * sizeof(float) * 3 + Corvel::Test::kHostileInputHeapBytes);
        }
}

// ---- resampling ------------------------------------------------------------------------

TEST(ResampleAudioData, LengthLayoutAndRefusals)
{
    DataPtr separate = MakeSeparate(2, 1000, 44100);
    DataPtr interleaved = MakeInterleaved(2, 1000, 44100);
    // Length and layout must not depend on the quality, and -1 is accepted like the others.
    for (int quality : {0, 1, 2, 3, -1})
    {
        SCOPED_TRACE(quality);
        DataPtr fromSeparate(ResampleAudioData(*separate, quality, 48000));
        ASSERT_NE(fromSeparate, nullptr);
        EXPECT_EQ(fromSeparate->GetSampleRate(), 48000.0);
        // 1000 x 48000 / 44100 is 1088.4, which gives 1088 whole frames.
        EXPECT_EQ(fromSeparate->GetSamplesCount(), 1088);
        for (std::int32_t k = 0; k < 2; ++k)
        {
            const auto& channel = fromSeparate->GetChannels().GetVector()[k];
            EXPECT_TRUE(channel.GetOwnsData());
            EXPECT_EQ(channel.GetStride(), 1);
            EXPECT_EQ(channel.GetLength(), 1088);
        }

        DataPtr fromInterleaved(ResampleAudioData(*interleaved, quality, 48000));
        ASSERT_NE(fromInterleaved, nullptr);
        EXPECT_EQ(fromInterleaved->GetSamplesCount(), 1088);
        const auto& vector = fromInterleaved->GetChannels().GetVector();
        // The layout is kept: the result has one block, owned by channel 0, and channel 1 looks
        // into it one float further on.
        EXPECT_TRUE(vector[0].GetOwnsData());
        EXPECT_FALSE(vector[1].GetOwnsData());
        EXPECT_EQ(vector[1].GetStride(), 2);
        EXPECT_EQ(vector[1].GetConstData(), vector[0].GetConstData() + 1);
        // Both paths convert the same signal; a slow ramp survives conversion closely.
        for (std::int32_t t = 100; t < 1000; t += 97)
            for (std::int32_t k = 0; k < 2; ++k)
                EXPECT_NEAR(Sample(*fromInterleaved, k, t), Sample(*fromSeparate, k, t), 1e-3f);
    }
    // Doubling the rate keeps the ramp: frame 800 holds source frame 400 of channel 1.
    EXPECT_NEAR(Sample(*DataPtr(ResampleAudioData(*separate, 1, 88200)), 1, 800), 0.5f + 0.4f, 2e-3f);

    // A source without a rate, a source without channels and a target rate of 0 each give null.
    // The source itself is not changed by the calls, as its length shows.
    DataPtr noRate = MakeSeparate(1, 10, 0);
    DataPtr noChannels(new CAudioData());
    noChannels->SetSampleRate(44100);
    EXPECT_EQ(ResampleAudioData(*noRate, 1, 48000), nullptr);
    EXPECT_EQ(ResampleAudioData(*noChannels, 1, 48000), nullptr);
    EXPECT_EQ(ResampleAudioData(*separate, 1, 0), nullptr);
    EXPECT_EQ(separate->GetSamplesCount(), 1000);

    // The converter takes ratios up to 256 either way. Beyond, nothing is allocated for
    // the output: one sample at 0.00003 Hz would ask for 1.6e9 frames at 48 kHz.
    DataPtr widest(ResampleAudioData(*MakeSeparate(1, 2, 187.5), 1, 48000));
    ASSERT_NE(widest, nullptr);
    // 48000 / 187.5 is exactly 256, the last ratio allowed, so 2 frames become 512.
    EXPECT_EQ(widest->GetSamplesCount(), 512);
    // The first two rates lie beyond the limit upwards, by ratios of 1.6e9 and about 256.1, and
    // the last downwards by 257.
    for (const auto& [rate, frames] :
         {std::pair{3e-5, 1}, std::pair{187.4, 1}, std::pair{48000.0 * 257, 1000}})
    {
        DataPtr source = MakeSeparate(1, frames, rate);
        // Made after the source, whose own samples would otherwise count towards the 64 KiB.
        const Corvel::Test::CAllocationCounter counter;
        EXPECT_EQ(DataPtr(ResampleAudioData(*source, 1, 48000)), nullptr) << rate;
        EXPECT_LT(counter.GetPeakBytes(), std::size_t{64} << 10) << rate;
    }
}

// ---- WAV writing -----------------------------------------------------------------------

struct CWavHeader
{
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bits = 0;
    std::uint32_t dataBytes = 0;
    // Tells a data chunk of size 0 from a file without one; dataBytes is 0 in both cases.
    bool hasData = false;
};

// Reads the header without the loader, so that a mistake shared by writer and loader would still
// show. Bytes that do not begin as a RIFF/WAVE file give the zeroed defaults.
CWavHeader ParseWav(const std::vector<char>& bytes)
{
    CWavHeader header;
    // Copies the bytes, because a field at an arbitrary offset need not be aligned for its type.
    auto u16 = [&](std::size_t at) { std::uint16_t v; std::memcpy(&v, &bytes[at], 2); return v; };
    auto u32 = [&](std::size_t at) { std::uint32_t v; std::memcpy(&v, &bytes[at], 4); return v; };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0)
        return header;
    for (std::size_t at = 12; at + 8 <= bytes.size();)
    {
        const std::uint32_t size = u32(at + 4);
        // 24 bytes are the 8 of the chunk header and the 16 of the basic format fields, the last
        // of which is read at offset 22.
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && at + 24 <= bytes.size())
        {
            header.formatTag = u16(at + 8);
            header.channels = u16(at + 10);
            header.sampleRate = u32(at + 12);
            header.bits = u16(at + 22);
        }
        if (std::memcmp(&bytes[at], "data", 4) == 0)
        {
            header.hasData = true;
            header.dataBytes = size;
        }
        // Chunks are padded to an even length, and the padding is not part of size: a chunk of 5
        // bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return header;
}

TEST(WriteWavFile, FloatHeaderTruncatedRateAndRoundTrip)
{
    Corvel::Test::CTemporaryFolder folder;
    DataPtr data = MakeInterleaved(2, 300, 48000.7);
    const std::string path = folder / "out.wav";
    ASSERT_TRUE(WriteWavFile(path.c_str(), *data));
    const CWavHeader header = ParseWav(ReadBytes(path));
    // Format tag 3 is IEEE float, 1 would be integer PCM.
    EXPECT_EQ(header.formatTag, 3);
    EXPECT_EQ(header.channels, 2);
    // The header holds a whole number, and 48000.7 is cut off; rounding would give 48001.
    EXPECT_EQ(header.sampleRate, 48000u);
    EXPECT_EQ(header.bits, 32);
    // 300 frames of 2 channels with 4 bytes each are 2400 bytes.
    EXPECT_EQ(header.dataBytes, 300u * 2 * 4);

    DataPtr back(LoadAudioFile(path.c_str(), nullptr, 1, -1));
    ASSERT_NE(back, nullptr);
    // The file has lost the fraction of the rate, so the original is brought to the same value
    // before the comparison. The samples have to come back exactly.
    data->SetSampleRate(48000);
    ExpectSameSamples(*data, *back);

    DataPtr empty = MakeSeparate(1, 0, 44100);
    const std::string emptyPath = folder / "empty.wav";
    // As with the two-channel file above, false does not mean that nothing was written: header and
    // empty data chunk are there.
    EXPECT_FALSE(WriteWavFile(emptyPath.c_str(), *empty));
    const CWavHeader emptyHeader = ParseWav(ReadBytes(emptyPath));
    EXPECT_EQ(emptyHeader.formatTag, 3);
    EXPECT_TRUE(emptyHeader.hasData);
    EXPECT_EQ(emptyHeader.dataBytes, 0u);

    // The data is the same that was written before, so the failure comes from the missing folder
    // alone.
    EXPECT_FALSE(WriteWavFile((folder / "no/such/folder.wav").c_str(), *data));
    EXPECT_FALSE(WriteWavFile(nullptr, *data));
}

// ---- serialized form ---------------------------------------------------------------------

// Records the entries in the order they are written.
class CEntryRecorder : public virtual Serialization::IWriteDataStream
{
public:
    std::vector<std::string> entries;

    bool WriteBool(const char* name, const bool& value) override { return Add(name, value ? "true" : "false"); }
    bool WriteInt32(const char* name, const int32_t& value) override { return Add(name, std::to_string(value)); }
    bool WriteInt64(const char* name, const int64_t& value) override { return Add(name, std::to_string(value)); }
    // Only the type is noted, so the expected lists do not depend on how a floating-point number
    // is printed.
    bool WriteFloat(const char* name, const float&) override { return Add(name, "float"); }
    bool WriteDouble(const char* name, const double&) override { return Add(name, "double"); }
    bool WriteString(const char* name, const char*) override { return Add(name, "string"); }
    // The size is enough here; the round-trip tests compare the samples themselves.
    bool WriteData(const char* name, const void*, uint64_t size) override { return Add(name, std::to_string(size) + " bytes"); }
    bool WriteObject(const char* name, const Serialization::ISerialize&) override { return Add(name, "object"); }
    const Containers::INamedAttributes* GetContext() const override { return nullptr; }

private:
    // Reports success each time, so WriteAudioData has no reason from this stream to stop early
    // and the list shows the complete form.
    bool Add(const char* name, const std::string& value)
    {
        entries.push_back(std::string(name) + "=" + value);
        return true;
    }
};

TEST(WriteAudioData, WritesTheEntriesInOrder)
{
    DataPtr separate = MakeSeparate(2, 3, 44100);
    // A silent channel writes its flag and its increment but no samples, so the expected list ends
    // without an entry for them. The other channel stores 3 frames x 4 bytes = 12 bytes.
    separate->GetChannels().GetAt(1).SetSilent(true);
    CEntryRecorder recorder;
    ASSERT_TRUE(WriteAudioData(recorder, *separate));
    EXPECT_EQ(recorder.entries, (std::vector<std::string>{
                                    "channelsCount=2", "samplesCount=3", "sampleRate=double", "interleaved=false",
                                    "audioChannel0Silent=false", "audioChannel0Increment=1", "audioChannel0Samples=12 bytes",
                                    "audioChannel1Silent=true", "audioChannel1Increment=1"}));

    DataPtr interleaved = MakeInterleaved(2, 3, 44100);
    CEntryRecorder block;
    // The shared block is written once, 2 x 3 x 4 = 24 bytes, and each channel adds only where in
    // the block it starts and how far it steps.
    ASSERT_TRUE(WriteAudioData(block, *interleaved));
    EXPECT_EQ(block.entries, (std::vector<std::string>{
                                 "channelsCount=2", "samplesCount=3", "sampleRate=double", "interleaved=true",
                                 "silent=false", "samples=24 bytes", "audioChannel0Silent=false",
                                 "audioChannel0Increment=2", "audioChannel0Offset=0", "audioChannel1Silent=false",
                                 "audioChannel1Increment=2", "audioChannel1Offset=1"}));

    // With both channels silent the block is left out. Its length in floats, 2 x 3 = 6, is stored
    // in its place, so that a reader can build a block of zeros.
    for (std::int32_t k = 0; k < 2; ++k)
        interleaved->GetChannels().GetAt(k).SetSilent(true);
    CEntryRecorder silent;
    ASSERT_TRUE(WriteAudioData(silent, *interleaved));
    EXPECT_EQ(silent.entries[4], "silent=true");
    EXPECT_EQ(silent.entries[5], "interleavedDataLength=6");
}

TEST(ReadAudioData, RoundTripsBothLayoutsAndSilence)
{
    DataPtr separate = MakeSeparate(2, 3, 44100);
    DataPtr interleaved = MakeInterleaved(3, 5, 96000);
    for (const CAudioData* source : {separate.get(), interleaved.get()})
    {
        Serialization::CMemDataObject stream;
        ASSERT_TRUE(WriteAudioData(stream, *source));
        DataPtr back(ReadAudioData(stream, nullptr));
        ASSERT_NE(back, nullptr);
        ExpectSameSamples(*source, *back);
        // ExpectSameSamples ignores the stride, so it is checked apart: 1 for the separate source,
        // 3 for the interleaved one with three channels.
        EXPECT_EQ(back->GetChannels().GetVector()[1].GetStride(), source->GetChannels().GetAt(1).GetStride());
    }

    DataPtr silentSeparate = MakeSeparate(1, 4, 44100);
    // The samples in memory are the ramp and not zeros. Since a silent channel is stored without
    // them, what comes back below is zero.
    silentSeparate->GetChannels().GetAt(0).SetSilent(true);
    Serialization::CMemDataObject stream;
    ASSERT_TRUE(WriteAudioData(stream, *silentSeparate));
    DataPtr back(ReadAudioData(stream, nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->GetChannels().GetAt(0).IsSilent());
    for (std::int32_t t = 0; t < 4; ++t)
        EXPECT_EQ(Sample(*back, 0, t), 0.0f);

    DataPtr silentBlock = MakeInterleaved(2, 4, 44100);
    for (std::int32_t k = 0; k < 2; ++k)
        silentBlock->GetChannels().GetAt(k).SetSilent(true);
    Serialization::CMemDataObject blockStream;
    ASSERT_TRUE(WriteAudioData(blockStream, *silentBlock));
    DataPtr blockBack(ReadAudioData(blockStream, nullptr));
    ASSERT_NE(blockBack, nullptr);
    // No samples were stored, yet the reader builds the same layout again: one block owned by
    // channel 0, with channel 1 starting one float into it.
    EXPECT_TRUE(blockBack->GetChannels().GetVector()[0].GetOwnsData());
    EXPECT_EQ(blockBack->GetChannels().GetVector()[1].GetConstData(), blockBack->GetChannels().GetVector()[0].GetConstData() + 1);
    EXPECT_EQ(Sample(*blockBack, 1, 3), 0.0f);

    // Zero channels ends the read before "interleaved" is looked for.
    Serialization::CMemDataObject empty;
    empty.WriteInt32("channelsCount", 0);
    empty.WriteInt64("samplesCount", 10);
    empty.WriteDouble("sampleRate", 44100);
    DataPtr none(ReadAudioData(empty, nullptr));
    // The result is an object without channels and not null, although the stream speaks of 10
    // frames.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetChannels().GetCount(), 0);
}

// A stored document that changes one entry of a valid serialized form.
struct CHostileCase
{
    const char* name;
    // Gets an empty stream and writes the whole document into it.
    void (*edit)(Serialization::CMemDataObject& stream);
};

// Writes the four entries that come before the channels. The rate is a valid one each time, so it
// cannot be the reason for a refusal.
void WriteHeader(Serialization::CMemDataObject& s, std::int32_t channels, std::int64_t frames, bool interleaved)
{
    s.WriteInt32("channelsCount", channels);
    s.WriteInt64("samplesCount", frames);
    s.WriteDouble("sampleRate", 44100);
    s.WriteBool("interleaved", interleaved);
}

TEST(ReadAudioData, HostileStoredDataGivesNull)
{
    const std::vector<CHostileCase> cases = {
        {"no interleaved entry", [](auto& s) { s.WriteInt32("channelsCount", 1); s.WriteInt64("samplesCount", 2); s.WriteDouble("sampleRate", 1); }},
        {"no sample rate", [](auto& s) { s.WriteInt32("channelsCount", 0); s.WriteInt64("samplesCount", 0); }},
        {"negative channels", [](auto& s) { WriteHeader(s, -1, 2, false); }},
        {"huge channels", [](auto& s) { WriteHeader(s, 2000000000, 0, false); }},
        {"negative frames", [](auto& s) { WriteHeader(s, 1, -5, false); }},
        {"huge frames", [](auto& s) { WriteHeader(s, 1, std::int64_t{1} << 40, false); }},
        {"offset at stride", [](auto& s) {
             // With stride 2 a channel may start at 0 or 1. Offset 2 would already be the next
             // frame, even though the block of 4 floats has that index.
             WriteHeader(s, 1, 2, true); s.WriteBool("silent", false);
             const float block[4] = {}; s.WriteData("samples", block, sizeof(block));
             s.WriteInt32("audioChannel0Increment", 2); s.WriteInt32("audioChannel0Offset", 2); }},
        {"negative offset", [](auto& s) {
             // An offset of -1 would place the first sample in front of the block.
             WriteHeader(s, 1, 2, true); s.WriteBool("silent", false);
             const float block[4] = {}; s.WriteData("samples", block, sizeof(block));
             s.WriteInt32("audioChannel0Increment", 2); s.WriteInt32("audioChannel0Offset", -1); }},
        {"block shorter than frames", [](auto& s) {
             // 2 channels of 4 frames need 8 floats. The last frame of channel 1 would be index 3
             // x 2 + 1 = 7, one past the 7 stored.
             WriteHeader(s, 2, 4, true); s.WriteBool("silent", false);
             const float block[7] = {}; s.WriteData("samples", block, sizeof(block));
             s.WriteInt32("audioChannel0Increment", 2); s.WriteInt32("audioChannel0Offset", 0);
             s.WriteInt32("audioChannel1Increment", 2); s.WriteInt32("audioChannel1Offset", 1); }},
        {"interleaved stride 0", [](auto& s) {
             // With stride 0 each frame would be the same float, so the step has to be at least 1
             // even though the block is large enough.
             WriteHeader(s, 1, 2, true); s.WriteBool("silent", false);
             const float block[4] = {}; s.WriteData("samples", block, sizeof(block));
             s.WriteInt32("audioChannel0Increment", 0); s.WriteInt32("audioChannel0Offset", 0); }},
        {"huge silent block", [](auto& s) {
             // 2^50 floats are 4 PiB of zeros for a document of a few entries, so the length has
             // to be refused before a block is allocated.
             WriteHeader(s, 1, 2, true); s.WriteBool("silent", true);
             s.WriteInt64("interleavedDataLength", std::int64_t{1} << 50);
             s.WriteInt32("audioChannel0Increment", 1); s.WriteInt32("audioChannel0Offset", 0); }},
        {"silent block too short", [](auto& s) {
             // 8 frames at stride 1 cover 8 floats, but the stored length promises 4.
             WriteHeader(s, 1, 8, true); s.WriteBool("silent", true);
             s.WriteInt64("interleavedDataLength", 4);
             s.WriteInt32("audioChannel0Increment", 1); s.WriteInt32("audioChannel0Offset", 0); }},
        {"separate stride 0", [](auto& s) {
             WriteHeader(s, 1, 2, false); s.WriteInt32("audioChannel0Increment", 0);
             const float samples[2] = {}; s.WriteData("audioChannel0Samples", samples, sizeof(samples)); }},
        {"negative stride", [](auto& s) {
             // A negative stride would step backwards out of the samples.
             WriteHeader(s, 1, 2, false); s.WriteInt32("audioChannel0Increment", -3);
             const float samples[2] = {}; s.WriteData("audioChannel0Samples", samples, sizeof(samples)); }},
        {"short samples", [](auto& s) {
             WriteHeader(s, 1, 4, false); s.WriteInt32("audioChannel0Increment", 1);
             const float samples[3] = {}; s.WriteData("audioChannel0Samples", samples, sizeof(samples)); }},
        {"long samples", [](auto& s) {
             // Too many samples are refused as well as too few: 3 floats for 2 frames at stride 1.
             WriteHeader(s, 1, 2, false); s.WriteInt32("audioChannel0Increment", 1);
             const float samples[3] = {}; s.WriteData("audioChannel0Samples", samples, sizeof(samples)); }},
        {"huge stride", [](auto& s) {
             // The last of the 4 frames would be float 3 x 2,000,000,000, an index beyond 32 bits,
             // while 4 floats are stored.
             WriteHeader(s, 1, 4, false); s.WriteInt32("audioChannel0Increment", 2000000000);
             const float samples[4] = {}; s.WriteData("audioChannel0Samples", samples, sizeof(samples)); }},
        {"huge silent stride", [](auto& s) {
             // A silent channel brings no samples whose size could contradict the stride, so the
             // span of about 6e9 floats has to be refused by itself.
             WriteHeader(s, 1, 4, false); s.WriteBool("audioChannel0Silent", true);
             s.WriteInt32("audioChannel0Increment", 2000000000); }},
        {"missing second channel", [](auto& s) {
             // The count says 2 channels, but no entry for channel 1 follows.
             WriteHeader(s, 2, 1, false); s.WriteInt32("audioChannel0Increment", 1);
             const float samples[1] = {}; s.WriteData("audioChannel0Samples", samples, sizeof(samples)); }},
    };
    for (const CHostileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Serialization::CMemDataObject stream;
        c.edit(stream);
        EXPECT_EQ(DataPtr(ReadAudioData(stream, nullptr)), nullptr);
    }
}

using CPartialMemDataObject = Corvel::Test::CPartialMemStream;

// A partial stream may leave entries out, and the previous value fills them in. Here it carries
// the rate only, so layout, length and samples all come from previous.
TEST(ReadAudioData, PartialStreamKeepsThePreviousSamples)
{
    DataPtr previous = MakeInterleaved(2, 6, 44100);
    CPartialMemDataObject partial;
    partial.WriteDouble("sampleRate", 22050);
    DataPtr back(ReadAudioData(partial, previous.get()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSampleRate(), 22050.0);
    // Brought to the new rate, so that the comparison covers exactly what was taken over.
    previous->SetSampleRate(22050);
    ExpectSameSamples(*previous, *back);
    // The samples are copied. With a shared block, one object would be left pointing at freed
    // memory once the other is destroyed.
    EXPECT_NE(back->GetChannels().GetAt(0).GetConstData(), previous->GetChannels().GetAt(0).GetConstData());

    DataPtr separate = MakeSeparate(2, 3, 8000);
    CPartialMemDataObject moreChannels;
    // A third channel has no counterpart in the previous value, so there are no samples for it and
    // the read fails.
    moreChannels.WriteInt32("channelsCount", 3);
    EXPECT_EQ(DataPtr(ReadAudioData(moreChannels, separate.get())), nullptr);

    // A stream that is not partial ignores the previous value.
    Serialization::CMemDataObject strict;
    strict.WriteDouble("sampleRate", 22050);
    EXPECT_EQ(DataPtr(ReadAudioData(strict, separate.get())), nullptr);
}

TEST(ReadAudioData, HostileRegressionDocumentsFailWithinAFewMegabytes)
{
    struct CCase
    {
        const char* file;
        bool partial; // read as a partial stream over two separate channels of five frames
    };
    const CCase cases[] = {
        {"silent-channels.xml", false},
        {"silent-block.xml", false},
        {"one-frame-wide-stride.xml", false},
        {"partial-grown-count.xml", true},
    };
    // Used by the partial case only; the other documents have to fail without a previous value.
    const DataPtr previous = MakeSeparate(2, 5, 44100);
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = Corvel::Test::AudioRegressionFile(c.file);
        ASSERT_FALSE(path.empty()) << "not found in Regressions/";
        Serialization::CXmlDataObject document("value");
        ASSERT_TRUE(document.LoadFile(path.c_str()));
        // Shows the loaded document as a partial stream, and is passed on only where the case asks
        // for it.
        const Corvel::Test::CPartialStreamView partial(document, true);
        // Started after the document has been loaded, so the parsed XML does not count towards the
        // limit.
        const Corvel::Test::CAllocationCounter counter;
        const DataPtr data(c.partial ? ReadAudioData(partial, previous.get())
                                     : ReadAudioData(document, nullptr));
        EXPECT_EQ(data, nullptr);
        EXPECT_LT(counter.GetPeakBytes(), Corvel::Test::kHostileInputHeapBytes);
    }
}

TEST(ReadAudioData, StoredSilenceCostsItsCoveredFloatsWithinOneCapPerRead)
{
    // Silent separate channels whose frames add up to the cap of 65,536 zeros read;
    // one frame more fails, whether it comes as a length or as one more channel.
    const auto silentSeparate = [](std::int32_t channels, std::int64_t frames, std::int32_t stride)
    {
        auto stream = std::make_unique<Serialization::CMemDataObject>();
        WriteHeader(*stream, channels, frames, false);
        for (std::int32_t k = 0; k < channels; ++k)
        {
            stream->WriteBool(("audioChannel" + std::to_string(k) + "Silent").c_str(), true);
            stream->WriteInt32(("audioChannel" + std::to_string(k) + "Increment").c_str(), stride);
        }
        return stream;
    };
    // 2 x 32,768 is 65,536 and just meets the cap. 2 x 32,769 = 65,538 and 3 x 32,768 = 98,304 lie
    // above it, so the sum over the channels counts and not each channel alone.
    EXPECT_NE(DataPtr(ReadAudioData(*silentSeparate(2, 32768, 1), nullptr)), nullptr);
    EXPECT_EQ(DataPtr(ReadAudioData(*silentSeparate(2, 32769, 1), nullptr)), nullptr);
    EXPECT_EQ(DataPtr(ReadAudioData(*silentSeparate(3, 32768, 1), nullptr)), nullptr);

    // One silent frame under a stride of 2^30 takes one float, and is stored again
    // without samples.
    const Corvel::Test::CAllocationCounter counter;
    // A channel covers (frames - 1) x stride + 1 floats. With one frame the stride drops out and a
    // single float is left.
    DataPtr wide(ReadAudioData(*silentSeparate(1, 1, 1 << 30), nullptr));
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->GetChannels().GetAt(0).IsSilent());
    EXPECT_EQ(Sample(*wide, 0, 0), 0.0f);
    Serialization::CMemDataObject stored;
    ASSERT_TRUE(WriteAudioData(stored, *wide));
    DataPtr back(ReadAudioData(stored, nullptr));
    ASSERT_NE(back, nullptr);
    // The stride is stored and restored as it was, even though with one frame no step is ever
    // taken.
    EXPECT_EQ(back->GetChannels().GetAt(0).GetStride(), 1 << 30);
    // The counter has been running since before the first read, so 64 KiB has to be enough for
    // both reads and the write between them.
    EXPECT_LT(counter.GetPeakBytes(), std::size_t{64} << 10);
}

TEST(ReadAudioData, PartialStreamTakesOverOnlySamplesThePreviousHolds)
{
    const DataPtr previous = MakeSeparate(2, 5, 44100);
    CPartialMemDataObject shorter;
    // Fewer frames than the previous 5, so the first 3 of each channel can be taken over.
    shorter.WriteInt64("samplesCount", 3);
    DataPtr back(ReadAudioData(shorter, previous.get()));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetSamplesCount(), 3);
    for (std::int32_t k = 0; k < 2; ++k)
        for (std::int32_t t = 0; t < 3; ++t)
            EXPECT_EQ(Sample(*back, k, t), Sample(*previous, k, t));

    // A grown length, or a stride that reaches past the previous samples, has no
    // samples to take over.
    CPartialMemDataObject longer;
    // 6 frames are wanted where 5 are held, and the missing one is not filled with silence.
    longer.WriteInt64("samplesCount", 6);
    EXPECT_EQ(DataPtr(ReadAudioData(longer, previous.get())), nullptr);
    CPartialMemDataObject wider;
    // At stride 2 the fifth frame would be float 4 x 2 = 8, while the previous channel ends at
    // index 4.
    wider.WriteInt32("audioChannel1Increment", 2);
    EXPECT_EQ(DataPtr(ReadAudioData(wider, previous.get())), nullptr);
}

} // namespace
} // namespace Corvel::Audio
