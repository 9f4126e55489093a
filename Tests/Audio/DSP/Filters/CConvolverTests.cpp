#include "Audio/DSP/Filters/CConvolver.h"

#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/DSP/Filters/IConvolverAudioDataServices.h"
#include "Core/CMemMessageLog.h"
#include "DataModel/IParamPositionMapper.h"
#include "Math/CConstantFunction.h"
#include "Tests/Audio/DSP/Filters/ConvolverTestSupport.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Corvel::Audio::DSP::CFilterProperties;
using Corvel::Audio::DSP::CProcessData;
using Corvel::Audio::DSP::CProcessSetup;
using Corvel::Audio::DSP::Filters::CConvolver;
using Corvel::Audio::DSP::Filters::CConvolverAudioDataView;
using Corvel::Audio::DSP::Filters::IConvolverAudioDataServices;
using Corvel::Audio::DSP::TestSupport::CIRData;
using Corvel::Audio::DSP::TestSupport::CIRValue;
using Corvel::Audio::DSP::TestSupport::CTestAudioBuffers;
using Corvel::Audio::DSP::TestSupport::MakeIR;
using Corvel::Audio::DSP::TestSupport::Noise;
using Corvel::Test::Convolution::DirectConvolution;
using Corvel::Test::Convolution::RelativeRms;
using Corvel::DataModel::Objects::IDynamicPropertyValue;

constexpr double kRate = 48000.0;
// An upper bound for a slow machine, not a delay: a wait ends as soon as the curves appear.
constexpr auto kPatience = std::chrono::seconds(60);

using Channels = std::vector<std::vector<float>>;

// Stands in for the audio-data layer and records what the preparation produced: the
// waveform it asks for shows the prepared response.
class CTestServices : public IConvolverAudioDataServices
{
public:
    // Describes the latest preparation only; the next one overwrites it. Tests therefore read it
    // between waiting for one preparation and posting the next.
    struct CPrepared
    {
        Channels channels;
        // True when the waveform was requested together with the property value, which means that
        // the response was used unchanged and not as a private copy.
        bool shared = false;
        // A plain address for telling sources apart. It does not keep the data alive.
        const CIRData* source = nullptr;
        // Written only when a resampling takes place, so it keeps its old value through
        // preparations that need none.
        double resampleTarget = 0.0;
        std::int32_t runs = 0;
    };

    // Fills the view with pointers into the response held by the value, so the view is good only
    // as long as that data lives. A value of another type, or one without data, is refused with
    // false, and then neither the view nor the record is touched.
    bool GetAudioData(const IDynamicPropertyValue& value, CConvolverAudioDataView& view) const override
    {
        const auto* ir = dynamic_cast<const CIRValue*>(&value);
        if (ir == nullptr || !ir->GetData())
            return false;
        view.channels = ir->GetData()->collection.get();
        view.sampleRate = ir->GetData()->rate;
        // The first channel's length stands for all of them, and a response without channels has
        // length 0.
        view.length = ir->GetData()->channels.empty() ? 0 : ir->GetData()->channels[0].size();
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Prepared.source = ir->GetData().get();
        return true;
    }

    // Linear interpolation is enough to see lengths and rates.
    bool Resample(const IDynamicPropertyValue& value, std::int32_t, double targetRate, Channels& out) const override
    {
        CConvolverAudioDataView source;
        if (!GetAudioData(value, source))
            return false;
        {
            // Locks only after GetAudioData has returned, because that call takes the same mutex
            // and std::mutex must not be locked twice by one thread.
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Prepared.resampleTarget = targetRate;
        }
        // The number of source samples per output sample. From 48000 to 24000 it is 2, and 1000
        // samples become 500; from 48000 to 96000 it is 0.5, and they become 2000.
        const double ratio = source.sampleRate / targetRate;
        // Adding 0.5 before the floor rounds to the nearest whole length.
        const auto length = static_cast<std::int64_t>(std::floor(double(source.length) / ratio + 0.5));
        out.assign(static_cast<std::size_t>(source.channels->GetCount()), std::vector<float>(length, 0.0f));
        for (std::int32_t c = 0; c < source.channels->GetCount(); ++c)
        {
            const float* in = source.channels->GetAt(c).GetConstData();
            for (std::int64_t i = 0; i < length; ++i)
            {
                const double x = double(i) * ratio;
                const auto k = static_cast<std::int64_t>(x);
                // Samples past the end count as zero. At a ratio of 0.5, output 1999 of a
                // 1000-sample source lies at 999.5 and yields half of the last sample.
                const float a = k < source.length ? in[k] : 0.0f;
                const float b = k + 1 < source.length ? in[k + 1] : 0.0f;
                out[c][i] = static_cast<float>(a + (b - a) * (x - double(k)));
            }
        }
        // A response so short that its length rounds to nothing counts as a failure.
        return length > 0;
    }

    Corvel::Math::IFunction* CreateWaveform(const IDynamicPropertyValue* value, const CConvolverAudioDataView& data,
                                            std::int64_t length) const override
    {
        // Held for the whole copy, so GetPrepared can never return a half-written record.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Prepared.shared = value != nullptr;
        // Gives each channel an empty entry, so the channel count is right even when the samples
        // are not copied.
        m_Prepared.channels.assign(static_cast<std::size_t>(data.channels->GetCount()), {});
        // Huge responses only matter to the refusal test, which does not look at them.
        for (std::int32_t c = 0; c < data.channels->GetCount() && length <= (1 << 20); ++c)
        {
            const auto& stream = data.channels->GetAt(c);
            // The stride is honoured because the channels may lie interleaved in memory.
            for (std::int64_t i = 0; i < length; ++i)
                m_Prepared.channels[c].push_back(stream.GetConstData()[i * stream.GetStride()]);
        }
        ++m_Prepared.runs;
        // The new function passes to the caller. Its constant value is the length, which lets a
        // test read the length back from the waveform curve.
        return new Corvel::Math::CConstantFunction(static_cast<double>(length));
    }

    CPrepared GetPrepared() const
    {
        // Returns a copy made under the lock, so a test can go on comparing it while a later
        // preparation writes.
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Prepared;
    }

private:
    // The interface's methods are const, yet they have to record, hence mutable for both the lock
    // and the record.
    mutable std::mutex m_Lock;
    mutable CPrepared m_Prepared;
};

using Params = std::vector<std::pair<std::int32_t, double>>;

// Plays the plug-in core around one convolver: set-up, value changes, blocks, and the
// output refresh that shows when a preparation has published.
class CHarness
{
public:
    // Without maxChannels the filter is built for exactly the channels that are played.
    CHarness(std::int32_t channels, std::int32_t blockSize, std::int32_t maxChannels = -1)
        : filter(maxChannels > 0 ? maxChannels : channels), m_Channels(channels), m_BlockSize(blockSize),
          m_In(channels, blockSize), m_Out(channels, blockSize)
    {
        filter.SetMessageLog(&log);
    }

    // A block size given here changes only the maximum announced to the filter; the blocks played
    // keep the harness's own size.
    void Setup(double rate = kRate, std::int32_t blockSize = -1)
    {
        CProcessSetup setup;
        setup.maxBlockSize = blockSize > 0 ? blockSize : m_BlockSize;
        setup.inputCount = m_Channels;
        setup.outputCount = m_Channels;
        filter.Setup(setup, rate);
    }

    // Every value flagged, as the plug-in core hands them over first; ir may be null.
    void Post(const std::shared_ptr<CIRData>& ir, const Params& params = {})
    {
        CFilterProperties properties;
        // Starts from a complete set made for this filter; params then replaces just the values a
        // test cares about.
        properties.InitFromFilter(filter);
        for (const auto& [index, value] : params)
            properties.GetParamsValues().SetValue(index, value);
        if (ir)
        {
            // After SetItem the properties hold the item, so Release gives up the reference kept
            // here. Without a response this is skipped and the property stays empty.
            auto* item = CFilterProperties::CreateCustomPropertyItem(new CIRValue(ir));
            properties.GetCustomProperties().SetItem(0, item);
            item->Release();
        }
        filter.SetInputParams(properties);
    }

    // Waits until a preparation has published its curves; clears the flags.
    bool WaitForPreparation() { return Corvel::Audio::DSP::TestSupport::WaitForPreparation(filter, kPatience); }

    // Runs one block of channel c's samples from source[c] at position offset.
    void Block(const std::vector<std::vector<float>>& source, std::size_t offset, std::int32_t length = -1)
    {
        // Zero is a real length, an empty block; only a negative value stands for the full size.
        const std::int32_t n = length >= 0 ? length : m_BlockSize;
        for (std::int32_t c = 0; c < m_Channels; ++c)
            for (std::int32_t t = 0; t < m_BlockSize; ++t)
            {
                const std::size_t index = offset + static_cast<std::size_t>(t);
                // The modulo lets a single source channel feed all the played ones.
                const auto& channel = source[static_cast<std::size_t>(c) % source.size()];
                // Beyond its end the source continues as zeros, so a short input can be followed
                // by as much of the response's tail as a test wants.
                m_In.At(c, t) = index < channel.size() ? channel[index] : 0.0f;
            }
        CProcessData data;
        data.inputs = &m_In.Streams();
        data.outputs = &m_Out.Streams();
        data.sampleCount = n;
        filter.ProcessNoSilenceCheck(data);
    }

    // Runs the whole signal block by block and returns each channel's output.
    Channels Run(const Channels& source, std::size_t length)
    {
        Channels output(static_cast<std::size_t>(m_Channels), std::vector<float>(length));
        // Runs full blocks throughout and drops the surplus of the last one. With 2000 samples in
        // blocks of 37, the 55th block starts at 1998 and only two of its samples are kept.
        for (std::size_t offset = 0; offset < length; offset += static_cast<std::size_t>(m_BlockSize))
        {
            Block(source, offset);
            for (std::int32_t c = 0; c < m_Channels; ++c)
                for (std::int32_t t = 0; t < m_BlockSize && offset + t < length; ++t)
                    output[c][offset + t] = m_Out.At(c, t);
        }
        return output;
    }

    float Out(std::int32_t c, std::int32_t t) { return m_Out.At(c, t); }

    // Declared before the filter so that it is destroyed after it: the filter holds a pointer to
    // this log for its whole life.
    Corvel::CoreUtilities::CMemMessageLog log;
    CConvolver filter;

private:
    std::int32_t m_Channels;
    std::int32_t m_BlockSize;
    CTestAudioBuffers m_In;
    CTestAudioBuffers m_Out;
};

class ConvolverTest : public ::testing::Test
{
protected:
    void SetUp() override { CConvolver::SetAudioDataServices(&services); }
    void TearDown() override { CConvolver::SetAudioDataServices(nullptr); }

    // Posts ir with settings, waits for the preparation and returns what it produced.
    CTestServices::CPrepared Prepare(CHarness& harness, const std::shared_ptr<CIRData>& ir, const Params& params = {})
    {
        harness.Post(ir, params);
        // Not fatal, so after a timeout the function still returns, but then the record may belong
        // to an earlier preparation.
        EXPECT_TRUE(harness.WaitForPreparation());
        return services.GetPrepared();
    }

    CTestServices services;
};

// Normalisation is on by default, so it has to be switched off for a response to be convolved
// exactly as given. The other parameters already default to values that change nothing.
Params Neutral()
{
    return {{CConvolver::kNormalizeParam, 0.0}};
}

TEST_F(ConvolverTest, DescribesItsParametersOutputsAndProduct)
{
    CConvolver filter(2);
    const auto& params = filter.GetInputParamsInfo();
    ASSERT_EQ(params.GetCount(), CConvolver::kParamCount);
    // One row for each parameter, in index order; a new parameter needs its row at the matching
    // place.
    struct CRow
    {
        const char* name;
        double minimum, maximum, defaultValue;
    };
    const CRow rows[] = {{"IR Mix", 0, 100, 100},         {"IR Shift", -2, 2, 0},       {"IR Normalize", 0, 2, 1},
                         {"IR Gain", -20, 20, 0},         {"IR Reverse", 0, 1, 0},      {"IR Start", 0, 100, 0},
                         {"IR Length", 0, 100, 100},      {"IR Fade In", 0, 100, 0},    {"IR Fade In Rate", -100, 100, 0},
                         {"IR Fade Out", 0, 100, 0},      {"IR Fade Out Rate", -100, 100, 0}};
    for (std::int32_t i = 0; i < CConvolver::kParamCount; ++i)
    {
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(params.GetAt(i).GetName(), rows[i].name);
        EXPECT_EQ(params.GetAt(i).GetMinValue(), rows[i].minimum);
        EXPECT_EQ(params.GetAt(i).GetMaxValue(), rows[i].maximum);
        EXPECT_EQ(params.GetAt(i).GetDefaultValue(), rows[i].defaultValue);
    }
    // The fade-out control runs backwards: its left end means 100 percent and its right end means
    // none.
    const auto* mapper = params.GetAt(CConvolver::kFadeOutParam).GetPositionMapper();
    ASSERT_NE(mapper, nullptr);
    EXPECT_DOUBLE_EQ(mapper->PositionToValue(0.0), 100.0);
    EXPECT_DOUBLE_EQ(mapper->PositionToValue(1.0), 0.0);

    EXPECT_EQ(filter.GetInputCustomPropertiesInfo().GetCount(), 1);
    ASSERT_EQ(filter.GetOutputParamsInfo().GetCount(), 1);
    EXPECT_STREQ(filter.GetOutputParamsInfo().GetAt(0).GetName(), "IR Length");
    ASSERT_EQ(filter.GetOutputCurvesInfo().GetCount(), 2);
    EXPECT_STREQ(filter.GetOutputCurvesInfo().GetAt(0).GetName(), "Waveform");
    EXPECT_STREQ(filter.GetOutputCurvesInfo().GetAt(1).GetName(), "Spectrum");
    // Before any response the curves already have values: a waveform of 0 and a flat spectrum of
    // 1, which fits a filter that passes its input through.
    EXPECT_EQ(filter.GetOutputCurvesValues().GetValue(0).Evaluate(0.5), 0.0);
    EXPECT_EQ(filter.GetOutputCurvesValues().GetValue(1).Evaluate(1000.0), 1.0);
    EXPECT_STREQ(filter.GetProductInfo().GetName(), "Convolver");
    EXPECT_EQ(filter.GetLatency(), 0);
}

TEST(ConvolverPartitioning, FollowsTheEffectiveLengthAndBlockSize)
{
    // The tail goes to the background only if enough of the response is left after two tail
    // blocks. For 200000 samples at tail block 4096, 191808 remain against the 8192 required. For
    // 1000 samples at tail block 512, two blocks already cover more than the whole response, so
    // nothing is left over.
    struct CCase
    {
        std::int64_t length;
        std::int32_t block;
        std::int32_t tail;
        bool background;
    };
    const CCase cases[] = {
        {40000, 512, 16384, false}, // 40000 - 32768 is below max(32768, 1024)
        {200000, 64, 4096, true},   // 200000 - 8192 is at least 8192
        {32000, 16, 256, true},     // short responses: shift 4 below 32
        {1000, 64, 512, false},
        {50000, 1, 256, true},
        {100000, 100, 4096, true},      // 1 counts as 2
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.length);
        const auto p = CConvolver::ChoosePartitioning(c.length, c.block);
        // The head block stays the caller's own size even when that is 1 or 100; only the tail
        // block is chosen.
        EXPECT_EQ(p.headBlock, c.block);
        EXPECT_EQ(p.tailBlock, c.tail);
        EXPECT_EQ(p.background, c.background);
    }
}

// With no response posted the input must come through exactly, not just closely, so no transform
// may be involved. The reported length and the tail are both zero.
TEST_F(ConvolverTest, WithoutResponsePassesThroughAndReportsZeroLength)
{
    CHarness harness(2, 64);
    harness.Setup();
    harness.Post(nullptr);
    const Channels input = {Noise(640, 1), Noise(640, 2)};
    const Channels output = harness.Run(input, 640);
    EXPECT_EQ(output[0], input[0]);
    EXPECT_EQ(output[1], input[1]);
    harness.filter.UpdateOutputs();
    EXPECT_EQ(harness.filter.GetOutputParamsValues().GetValue(0), 0.0);
    EXPECT_EQ(harness.filter.GetTailLength(), 0);
}

TEST_F(ConvolverTest, ZeroMixIsTheIdentity)
{
    CHarness harness(2, 64);
    harness.Setup();
    // At zero mix the prepared response becomes a single 1 followed by zeros and keeps its 3000
    // samples, so it still runs through the convolution. That is why the output is compared within
    // a tolerance and not for equality.
    const auto prepared = Prepare(harness, MakeIR({Noise(3000, 3), Noise(3000, 4)}), {{CConvolver::kMixParam, 0.0}});
    ASSERT_EQ(prepared.channels.size(), 2u);
    for (const auto& channel : prepared.channels)
    {
        ASSERT_EQ(channel.size(), 3000u);
        EXPECT_EQ(channel[0], 1.0f);
        EXPECT_TRUE(std::all_of(channel.begin() + 1, channel.end(), [](float s) { return s == 0.0f; }));
    }
    const Channels input = {Noise(1280, 5), Noise(1280, 6)};
    const Channels output = harness.Run(input, 1280);
    for (std::size_t c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < 1280; ++i)
            ASSERT_NEAR(output[c][i], input[c][i], 1e-6) << c << " " << i;
}

TEST_F(ConvolverTest, LongResponseOnTwoChannelsMatchesDirectConvolutionWithBackgroundTail)
{
    // 200000 effective samples at block 64: tail block 4096 computed on the pool.
    const std::size_t length = 200000;
    std::vector<float> ir = Noise(length, 7, 0.01f);
    CHarness harness(2, 64);
    harness.Setup();
    Prepare(harness, MakeIR({ir}), Neutral());
    // Just two non-zero samples: the expected output is the response itself minus half of it
    // shifted by 1500 samples. The extra 2000 samples leave room for that later copy to finish.
    std::vector<float> x(length + 2000, 0.0f);
    x[0] = 1.0f;
    x[1500] = -0.5f;
    const Channels output = harness.Run({x, x}, length + 2000);
    const std::vector<double> expected = DirectConvolution(x, ir);
    // One response drives both channels with the same input, so even the rounding must agree.
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(output[0][i], output[1][i]) << i;
    EXPECT_LE(RelativeRms(output[0], expected), 1e-5);
    EXPECT_EQ(harness.filter.GetTailLength(), static_cast<std::int32_t>(length));
}

TEST_F(ConvolverTest, MonoResponseOnStereoGivesIdenticalChannelsAndStereoOnMonoUsesTheFirst)
{
    // A block of 37 samples is not a power of two, so this also covers sizes that the transforms
    // cannot use directly.
    CHarness stereo(2, 37, 2);
    stereo.Setup();
    Prepare(stereo, MakeIR({Noise(40000, 8, 0.01f)}), Neutral());
    const std::vector<float> x = Noise(2000, 9);
    const Channels output = stereo.Run({x}, 2000);
    EXPECT_EQ(output[0], output[1]);
    EXPECT_NE(output[0], x);

    // The second response channel of -1 must not be heard on a mono filter. Its sound would change
    // the first sample from 0.5 at once.
    const std::vector<float> first = {0.5f, 0.25f};
    CHarness mono(1, 16, 1);
    mono.Setup();
    const auto prepared = Prepare(mono, MakeIR({first, {-1.0f, 0.0f}}), Neutral());
    EXPECT_EQ(prepared.channels.size(), 2u); // every channel still reaches the curves
    const Channels out = mono.Run({{1.0f}}, 16);
    EXPECT_FLOAT_EQ(out[0][0], 0.5f);
    EXPECT_FLOAT_EQ(out[0][1], 0.25f);
    EXPECT_NEAR(out[0][2], 0.0f, 1e-7);
}

TEST_F(ConvolverTest, NewResponseWhileAudioPlaysCrossfadesOver40ms)
{
    CHarness harness(1, 64);
    harness.Setup();
    // A response of one sample is a plain gain. With a constant input of 1, the output shows
    // directly which response is playing and how far the crossfade has come.
    Prepare(harness, MakeIR({{1.0f}}), Neutral());
    const Channels dc = {std::vector<float>(64, 1.0f)};
    harness.Block(dc, 0);
    // Right after set-up the first response switches at once.
    EXPECT_FLOAT_EQ(harness.Out(0, 0), 1.0f);

    Prepare(harness, MakeIR({{0.5f}}), Neutral());
    // The fade advances by 25 per second, that is 1/1920 per sample at 48 kHz, and so takes 40 ms.
    const float step = static_cast<float>(25.0 / kRate);
    float position = 0.0f;
    std::int32_t samples = 0;
    // Forty blocks are 2560 samples, enough to see the 1920-sample fade end and the new response
    // hold.
    for (std::int32_t block = 0; block < 40; ++block)
    {
        harness.Block(dc, 0);
        for (std::int32_t t = 0; t < 64; ++t, ++samples)
        {
            // The fade is linear and its first sample is still entirely the old response. Sample
            // 960 gives 0.75, and from 1920 on the output stays at 0.5.
            ASSERT_NEAR(harness.Out(0, t), 1.0f - 0.5f * position, 1e-5) << samples;
            position = std::min(position + step, 1.0f);
        }
    }
    // 40 ms at 48 kHz.
    EXPECT_NEAR(1.0 / step, 1920.0, 1.0);
    EXPECT_FLOAT_EQ(harness.Out(0, 63), 0.5f);

    // After an empty block the next response switches at once.
    harness.Block(dc, 0, 0);
    Prepare(harness, MakeIR({{0.25f}}), Neutral());
    harness.Block(dc, 0);
    // No trace of the previous gain of 0.5 may be mixed in.
    EXPECT_FLOAT_EQ(harness.Out(0, 0), 0.25f);
}

TEST_F(ConvolverTest, AudioPathAllocatesNothingWhileResponsesChange)
{
    CHarness harness(2, 64);
    harness.Setup();
    // The two responses differ in length and in channel count, so swapping them changes the work
    // the audio path has to do in both respects.
    const auto longIR = MakeIR({Noise(100000, 10, 0.01f), Noise(100000, 11, 0.01f)});
    const auto shortIR = MakeIR({Noise(5000, 12, 0.1f)});
    Prepare(harness, longIR, Neutral());
    const Channels input = {Noise(64, 13), Noise(64, 14)};
    harness.Block(input, 0); // installs

    std::size_t allocations = 0;
    for (std::int32_t round = 0; round < 6; ++round)
    {
        harness.Post(round % 2 == 0 ? shortIR : longIR, Neutral());
        // Keep the audio running through the preparation, the install and the crossfade.
        bool published = false;
        // Runs at least 200 blocks, 12800 samples against the 1920 of a crossfade, and longer if
        // the preparation has not yet published by then.
        for (std::int32_t block = 0; block < 200 || !published; ++block)
        {
            {
                // The counter lives only around the three calls under test, so posting a response
                // and reading the flags stay out of the sum.
                Corvel::Test::CAllocationCounter counter;
                harness.Block(input, 0);
                harness.filter.RefreshOutputObjects();
                harness.filter.UpdateOutputs();
                allocations += counter.GetCount();
            }
            // The flag is read here because waiting in WaitForPreparation would stop the audio,
            // and playing on during the preparation is the point of the test.
            auto& flags = harness.filter.GetOutputCurvesChanges();
            if (flags.GetAt(0).IsDirty())
            {
                flags.GetAt(0).ClearDirty();
                published = true;
            }
            if (!published)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            // Ends a preparation that never arrives: 300000 blocks with a pause of 200
            // microseconds each come to about a minute.
            ASSERT_LT(block, 300000);
        }
    }
    EXPECT_EQ(allocations, 0u);
}

TEST_F(ConvolverTest, RefusedResponseIsLoggedAndPassesThrough)
{
    // Longer than the convolution engine accepts beyond its second stage.
    std::vector<float> ir(std::size_t(1) << 24, 0.0f);
    ir.resize(ir.size() + 40000, 0.0f);
    // Non-zero samples at both ends keep the full length of 2^24 + 40000 in effect; a silent end
    // could be left out of the convolution and bring the response under the limit.
    ir.back() = 0.5f;
    ir.front() = 0.5f;
    CHarness harness(1, 512);
    harness.Setup();
    Prepare(harness, MakeIR({std::move(ir)}), Neutral());
    // The refusal must leave the filter usable: the noise comes out unchanged, and the log holds
    // the reason.
    const Channels input = {Noise(1024, 15)};
    const Channels output = harness.Run(input, 1024);
    EXPECT_EQ(output[0], input[0]);
    EXPECT_GE(harness.log.CountMessages(0), 1u);
}

TEST_F(ConvolverTest, NormalisationModes)
{
    CHarness harness(1, 64);
    harness.Setup();
    // Energy 1 or less at the filter's rate: used unchanged, curve over the property's data.
    const auto quiet = MakeIR({{0.6f, -0.8f}});
    // The energy is 0.36 + 0.64 = 1, which is not above 1, so nothing is scaled and the property's
    // own data is used.
    auto prepared = Prepare(harness, quiet);
    EXPECT_TRUE(prepared.shared);
    EXPECT_EQ(prepared.channels[0], (std::vector<float>{0.6f, -0.8f}));

    // Energy E > 1 divides by E itself (the largest channel's).
    prepared = Prepare(harness, MakeIR({{2.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}));
    EXPECT_FALSE(prepared.shared);
    // The first channel has energy 4 and the second has 1. Both are divided by 4, so 2 becomes 0.5
    // and 1 becomes 0.25, and the balance between the channels is kept.
    EXPECT_FLOAT_EQ(prepared.channels[0][0], 0.5f);
    EXPECT_FLOAT_EQ(prepared.channels[1][0], 0.25f);

    // Amplitude: the largest absolute sample over all channels becomes 1, before the gain.
    prepared = Prepare(harness, MakeIR({{0.5f, -2.0f, 1.0f}}),
                       {{CConvolver::kNormalizeParam, 2.0}, {CConvolver::kGainParam, 20.0 * std::log10(2.0)}});
    // The peak of 2 first scales the samples to 0.25, -1 and 0.5; the gain of 6.02 dB then doubles
    // them. They end where they began, but only if the gain comes after the normalisation.
    EXPECT_NEAR(prepared.channels[0][0], 0.5f, 1e-6);
    EXPECT_NEAR(prepared.channels[0][1], -2.0f, 1e-6);
    EXPECT_NEAR(prepared.channels[0][2], 1.0f, 1e-6);
}

TEST_F(ConvolverTest, ShiftResamplesToAFractionOfTheRate)
{
    CHarness harness(1, 64);
    harness.Setup();
    const auto ir = MakeIR({std::vector<float>(1000, 0.01f)});
    auto prepared = Prepare(harness, ir, {{CConvolver::kShiftParam, 1.0}, {CConvolver::kNormalizeParam, 0.0}});
    // A shift of 1 halves the target rate. The response is then played at the filter's full rate,
    // so its 500 samples last half as long and sound an octave higher; a shift of -1 does the
    // opposite.
    EXPECT_DOUBLE_EQ(prepared.resampleTarget, kRate / 2);
    EXPECT_EQ(prepared.channels[0].size(), 500u);
    harness.filter.UpdateOutputs();
    EXPECT_DOUBLE_EQ(harness.filter.GetOutputParamsValues().GetValue(0), 500.0 / kRate);

    prepared = Prepare(harness, ir, {{CConvolver::kShiftParam, -1.0}, {CConvolver::kNormalizeParam, 0.0}});
    EXPECT_DOUBLE_EQ(prepared.resampleTarget, kRate * 2);
    EXPECT_EQ(prepared.channels[0].size(), 2000u);
}

TEST_F(ConvolverTest, ReverseWorksOnAPrivateCopy)
{
    CHarness harness(1, 64);
    harness.Setup();
    const auto ir = MakeIR({{0.1f, 0.2f, 0.3f}});
    const auto prepared = Prepare(harness, ir, {{CConvolver::kReverseParam, 1.0}, {CConvolver::kNormalizeParam, 0.0}});
    EXPECT_FALSE(prepared.shared);
    EXPECT_EQ(prepared.channels[0], (std::vector<float>{0.3f, 0.2f, 0.1f}));
    // The posted response belongs to the caller as well, so reversing must not reorder it.
    EXPECT_EQ(ir->channels[0], (std::vector<float>{0.1f, 0.2f, 0.3f}));
}

TEST_F(ConvolverTest, FadeInFollowsItsShapeExponent)
{
    constexpr std::size_t kN = 200;
    // The neutral exponent is 4. The extreme rates multiply or divide it by 10, giving 40 for a
    // late, steep rise and 0.4 for an early one.
    const struct
    {
        double rate;
        double exponent;
    } cases[] = {{0.0, 4.0}, {100.0, 40.0}, {-100.0, 0.4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        CHarness harness(1, 64);
        harness.Setup();
        const auto prepared =
            Prepare(harness, MakeIR({std::vector<float>(kN, 0.05f)}),
                    {{CConvolver::kFadeInParam, 100.0}, {CConvolver::kFadeInRateParam, c.rate},
                     {CConvolver::kNormalizeParam, 0.0}});
        ASSERT_EQ(prepared.channels[0].size(), kN);
        // The fade spans the whole response, starts at zero and stops just short of full level. At
        // rate 0, sample 100 of 200 is 0.05 * 0.5^4 = 0.003125.
        for (std::size_t i = 0; i < kN; ++i)
            ASSERT_NEAR(prepared.channels[0][i], 0.05 * std::pow(double(i) / kN, c.exponent), 2e-5) << i;
    }
}

TEST_F(ConvolverTest, StartAndLengthCutsKeepAQuarterFromTheMiddle)
{
    // Each sample has its own value, so the checks can tell exactly which part of the response was
    // kept.
    std::vector<float> ramp(1000);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.001f * float(i + 1);
    CHarness harness(1, 64);
    harness.Setup();
    const auto prepared = Prepare(harness, MakeIR({ramp}),
                                  {{CConvolver::kStartParam, 50.0},
                                   {CConvolver::kLengthParam, 50.0},
                                   {CConvolver::kNormalizeParam, 0.0}});
    // The start cut removes the first 500 samples, and the length then keeps half of the 500 that
    // remain: samples 500 to 749.
    ASSERT_EQ(prepared.channels[0].size(), 250u);
    EXPECT_FLOAT_EQ(prepared.channels[0][0], ramp[500]);
    EXPECT_FLOAT_EQ(prepared.channels[0][249], ramp[749]);

    // A cut that leaves nothing: an empty response sounds silent.
    Prepare(harness, MakeIR({ramp}), {{CConvolver::kLengthParam, 0.0}, {CConvolver::kNormalizeParam, 0.0}});
    // An empty response is not the same as none: it gives silence, while a filter without a
    // response passes its input through.
    const Channels output = harness.Run({Noise(256, 16)}, 256);
    EXPECT_TRUE(std::all_of(output[0].begin(), output[0].end(), [](float s) { return s == 0.0f; }));
}

TEST_F(ConvolverTest, QuietTailCountsInLengthButNotInTail)
{
    // The last 400 samples are far too quiet to hear. They are left out of the tail but still
    // count towards the length shown to the user.
    std::vector<float> ir(1000, 1e-11f);
    std::fill(ir.begin(), ir.begin() + 600, 0.01f);
    CHarness harness(1, 64);
    harness.Setup();
    Prepare(harness, MakeIR({ir}), Neutral());
    // The tail length describes the response that is playing, so one block has to run first to
    // take it up.
    harness.Block({{1.0f}}, 0);
    EXPECT_EQ(harness.filter.GetTailLength(), 600);
    harness.filter.UpdateOutputs();
    EXPECT_DOUBLE_EQ(harness.filter.GetOutputParamsValues().GetValue(0), 1000.0 / kRate);
}

TEST_F(ConvolverTest, ResetSilencesThePlayingResponse)
{
    CHarness harness(2, 64);
    harness.Setup();
    Prepare(harness, MakeIR({Noise(70000, 17, 0.01f)}), Neutral());
    // Leaves the response ringing in every stage: after 20000 samples of noise, a 70000-sample
    // response still has most of its tail to play.
    harness.Run({Noise(20000, 18)}, 20000);
    harness.filter.Reset();
    // Runs silence for the full length of the response, so anything left in a late partition would
    // have time to appear. The comparison with zero is exact.
    const Channels output = harness.Run({std::vector<float>(70000, 0.0f)}, 70000);
    for (const auto& channel : output)
        EXPECT_TRUE(std::all_of(channel.begin(), channel.end(), [](float s) { return s == 0.0f; }));
}

TEST_F(ConvolverTest, SetupThatDropsTheResponseRebuildsItWithoutNewValues)
{
    CHarness harness(1, 64);
    harness.Setup();
    Prepare(harness, MakeIR({{0.5f}}), Neutral());
    harness.Block({{1.0f}}, 0);
    EXPECT_FLOAT_EQ(harness.Out(0, 0), 0.5f);

    // A new sample rate makes the prepared response useless. No values are posted afterwards, so
    // the filter has to rebuild it from those it received earlier.
    harness.Setup(44100.0);
    harness.Block({{1.0f}}, 0); // passes through while the preparation runs
    ASSERT_TRUE(harness.WaitForPreparation());
    // Fades in from the pass-through over 40 ms (1764 samples at 44.1 kHz).
    for (std::int32_t block = 0; block < 30; ++block)
        harness.Block({std::vector<float>(64, 1.0f)}, 0);
    EXPECT_NEAR(harness.Out(0, 63), 0.5f, 1e-6);
    EXPECT_DOUBLE_EQ(services.GetPrepared().resampleTarget, 44100.0);
}

TEST_F(ConvolverTest, CloneHoldsNoResponse)
{
    CHarness harness(1, 64);
    harness.Setup();
    Prepare(harness, MakeIR({{0.5f}}), Neutral());
    // The original has taken up its response by now, so a clone that shared or copied it would
    // show a tail and a waveform.
    harness.Block({{1.0f}}, 0);
    std::unique_ptr<Corvel::Audio::DSP::IFilter> clone(harness.filter.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetTailLength(), 0);
    EXPECT_EQ(clone->GetOutputCurvesValues().GetValue(0).Evaluate(0.0), 0.0);
}


TEST_F(ConvolverTest, CurvesShowTheChannelAverageSpectrumAndTheLength)
{
    CHarness harness(1, 64);
    harness.Setup();
    // A mono filter convolves the first channel only; both enter the average.
    Prepare(harness, MakeIR({{0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f, -0.5f}}), Neutral());
    // No block is processed here: the curves come from the preparation, not from the audio path.
    const auto& curves = harness.filter.GetOutputCurvesValues();
    // 4-point transform of the mean [0.5, 0, 0.5, 0]: DC 1, bin 1 0, Nyquist 1, over
    // 4 * 22000 / 48000 + 0.5 -> 2, plus 1 = 3 points across 0..22000 Hz.
    EXPECT_NEAR(curves.GetValue(CConvolver::kSpectrumCurve).Evaluate(0.0), 1.0, 1e-6);
    EXPECT_NEAR(curves.GetValue(CConvolver::kSpectrumCurve).Evaluate(11000.0), 0.0, 1e-6);
    EXPECT_NEAR(curves.GetValue(CConvolver::kSpectrumCurve).Evaluate(22000.0), 1.0, 1e-6);
    EXPECT_EQ(curves.GetValue(CConvolver::kWaveformCurve).Evaluate(0.0), 4.0); // the test curve shows its length
}

TEST_F(ConvolverTest, InterleavedStreamsAreConvolvedWithoutTouchingTheOtherChannel)
{
    CHarness harness(2, 64);
    harness.Setup();
    Prepare(harness, MakeIR({{0.5f, 0.25f}, {2.0f, 0.0f}}), Neutral());
    CTestAudioBuffers in(2, 64, true), out(2, 64, true);
    // The impulses fall on different samples, so any leak shows up: channel 0 should give 0.5 and
    // 0.25 from sample 0, and channel 1 a single 2 at sample 1 with zeros around it.
    for (std::int32_t t = 0; t < 64; ++t)
    {
        in.At(0, t) = t == 0 ? 1.0f : 0.0f;
        in.At(1, t) = t == 1 ? 1.0f : 0.0f;
    }
    CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = 64;
    harness.filter.ProcessNoSilenceCheck(data);
    EXPECT_FLOAT_EQ(out.At(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(out.At(0, 1), 0.25f);
    EXPECT_NEAR(out.At(0, 2), 0.0f, 1e-7);
    EXPECT_NEAR(out.At(1, 0), 0.0f, 1e-7);
    EXPECT_FLOAT_EQ(out.At(1, 1), 2.0f);
    EXPECT_NEAR(out.At(1, 2), 0.0f, 1e-7);
}

TEST_F(ConvolverTest, ConstantInputsGoInAsSilence)
{
    // A stride-0 input holds one value for the whole block; it must not ring through the
    // response, on contiguous outputs (convolved in place) and interleaved ones (through
    // the contiguous room) alike, nor in the next block's tail.
    for (const bool interleavedOutput : {false, true})
    {
        SCOPED_TRACE(interleavedOutput);
        CHarness harness(2, 64);
        harness.Setup();
        Prepare(harness, MakeIR({{0.5f, 0.25f}}), Neutral());
        // Two different levels, so that neither channel can pass by showing the other's value.
        float constant[2] = {1.0f, -3.0f};
        Corvel::Audio::DSP::CAudioStream constantStreams[2] = {
            Corvel::Audio::DSP::CAudioStream(&constant[0], 64, 0, 0),
            Corvel::Audio::DSP::CAudioStream(&constant[1], 64, 0, 0)};
        Corvel::Audio::DSP::CAudioStreams constants(2, constantStreams, false);
        // Prefilled with 9, so a sample the filter fails to write is noticed as well.
        CTestAudioBuffers out(2, 64, interleavedOutput, 9.0f);
        CProcessData data;
        data.inputs = &constants;
        data.outputs = &out.Streams();
        data.sampleCount = 64;
        harness.filter.ProcessNoSilenceCheck(data);
        for (std::int32_t c = 0; c < 2; ++c)
            for (std::int32_t t = 0; t < 64; ++t)
                ASSERT_EQ(out.At(c, t), 0.0f) << c << " " << t;

        // Had the constants entered the convolution, the second response sample would carry over
        // and give 0.25 and -0.75 at the start of this block.
        CTestAudioBuffers silence(2, 64);
        data.inputs = &silence.Streams();
        harness.filter.ProcessNoSilenceCheck(data);
        EXPECT_EQ(out.At(0, 0), 0.0f);
        EXPECT_EQ(out.At(1, 0), 0.0f);
    }
}

// Reads the settings straight from a snapshot, with no filter and no preparation. Out-of-range
// values are pulled to the nearest limit, and the results come in the units the preparation uses,
// such as fractions for percentages.
TEST(ConvolverSettings, ReadsTheSnapshotWithinTheParameterRanges)
{
    CFilterProperties snapshot;
    snapshot.SetCounts(CConvolver::kParamCount, 0, 0, 0, 1);
    auto& values = snapshot.GetParamsValues();
    const double inf = std::numeric_limits<double>::infinity();
    values.SetValue(CConvolver::kMixParam, std::numeric_limits<double>::quiet_NaN());
    values.SetValue(CConvolver::kShiftParam, 1.0);
    values.SetValue(CConvolver::kNormalizeParam, inf);
    values.SetValue(CConvolver::kGainParam, -1e300);
    values.SetValue(CConvolver::kReverseParam, 0.6);
    values.SetValue(CConvolver::kStartParam, 250.0);
    values.SetValue(CConvolver::kLengthParam, 50.0);
    values.SetValue(CConvolver::kFadeInRateParam, 100.0);
    values.SetValue(CConvolver::kFadeOutRateParam, -inf);
    CConvolver::IRSettings settings;
    // The return value only tells whether anything was flagged as changed; the settings are filled
    // in either way.
    EXPECT_FALSE(CConvolver::ReadIRSettings(snapshot, settings)); // nothing flagged
    EXPECT_EQ(settings.irValue, nullptr);
    // NaN has no nearest limit, so the mix falls back to its default of 100 percent.
    EXPECT_DOUBLE_EQ(settings.mix, 1.0);
    // The factor is 2 to the power of minus the shift, so one octave up gives 0.5.
    EXPECT_DOUBLE_EQ(settings.rateFactor, 0.5);
    EXPECT_EQ(settings.normalization, CConvolver::kNormalizeAmplitude);
    // The gain is held at -20 dB, which is a factor of 0.1.
    EXPECT_NEAR(settings.gain, 0.1f, 1e-7);
    EXPECT_TRUE(settings.reverse);
    EXPECT_DOUBLE_EQ(settings.start, 1.0);
    EXPECT_DOUBLE_EQ(settings.length, 0.5);
    // The shape runs from -9 to 9. With 9, the fade exponent becomes 4 * (1 + 9) = 40, the
    // steepest case in the fade-in test.
    EXPECT_DOUBLE_EQ(settings.fadeInShape, 9.0);
    EXPECT_DOUBLE_EQ(settings.fadeOutShape, -9.0);
    snapshot.GetDirtyFlags(0).GetAt(CConvolver::kGainParam).SetDirty();
    EXPECT_TRUE(CConvolver::ReadIRSettings(snapshot, settings));
}

} // namespace
