/*
 * Drives an impulse capture over a test echo whose response can be worked out by hand, then checks
 * block counts, the captured data and the WAV file read back through libsndfile. A capture goes
 * Begin, Run, End and then Write: Begin starts the processor, Run feeds it the warm-up and the
 * impulse, and End stops it. Run may sit on a worker thread, while Begin and End stay on the
 * test's thread. The feedback picks the case: 0 gives a single sample, 0.5 a short tail, and 1 a
 * response that ends only at the time limit.
 */
#include "Audio/PluginHost/Actions/CImpulseCapture.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Audio/PluginHost/Actions/SndfileReadBack.h"
#include "Tests/Audio/PluginHost/TestAudioPlugin.h"
#include "Tests/Support/ProcessTempFolder.h"

namespace Corvel::Audio::PluginHost {
namespace {

using TestSupport::CIdentityTestProcessor;
using TestSupport::CReadBack;
using TestSupport::ReadWithSndfile;

// Each output is a one-pole echo of the first input: y = x + feedback * y, times the
// output's gain. A feedback of 1 never decays.
class CEchoProcessor : public CIdentityTestProcessor
{
public:
    // The base class is built before m_Gains, so gains.size() is read while the vector is still
    // full and the move comes afterwards.
    CEchoProcessor(float feedback, std::vector<float> gains)
        : CIdentityTestProcessor(2, static_cast<std::int32_t>(gains.size()))
        , m_Feedback(feedback)
        , m_Gains(std::move(gains))
    {
    }

    void Process(const DSP::CProcessData& data) override
    {
        ++processCount;
        const float* in = data.inputs->GetAt(0).GetConstData();
        for (std::int32_t t = 0; t < data.sampleCount; ++t)
        {
            // The state moves once per frame, outside the loop over the outputs, so outputs with
            // equal gains get identical samples. It also carries over from block to block: with a
            // feedback of 1, an input of 1, 0, 0 gives 1, 1, 1.
            m_State = in[t] + m_Feedback * m_State;
            for (std::int32_t i = 0; i < data.outputs->GetCount(); ++i)
                data.outputs->GetAt(i).GetData()[t] = m_Gains[static_cast<std::size_t>(i)] * m_State;
        }
    }

    // Counts warm-up blocks too, unlike GetCapturedBlocks. It is a plain int, so a test that runs
    // the capture on a worker reads it after the join.
    int processCount = 0;

private:
    float m_Feedback;
    std::vector<float> m_Gains;
    float m_State = 0.0f;
};

std::string TempPath(const std::string& name)
{
    return (Corvel::Test::ProcessTempFolder("ImpulseCapture") / name).string();
}

// Begin, Run and End on this thread; false when a step failed.
bool CaptureHere(CImpulseCapture& capture, Plugin::IAudioProcessor& processor, std::int32_t blockSize, double rate)
{
    if (!capture.Begin(processor, blockSize, rate))
        return false;
    // The result is kept so that End still runs after a Run that failed. A Begin that failed has
    // already returned, without End.
    const bool ran = capture.Run(nullptr);
    capture.End();
    return ran;
}

TEST(CImpulseCaptureTests, WarmsUpASecondAndStopsAfterASecondOfSilence)
{
    CEchoProcessor echo(0.5f, {1.0f, 1.0f});
    CImpulseCapture capture;
    ASSERT_TRUE(capture.Begin(echo, 512, 48000.0));
    EXPECT_EQ(echo.startCount, 1);
    // 48000 / 512 is 93.75, so one second takes 94 whole blocks.
    EXPECT_EQ(capture.GetWarmUpBlocks(), 94);
    ASSERT_TRUE(capture.Run(nullptr));
    capture.End();
    EXPECT_EQ(echo.stopCount, 1);
    // The echo dies out inside the impulse block; then 94 silent blocks end the run.
    EXPECT_EQ(capture.GetCapturedBlocks(), 1 + 94);
    EXPECT_EQ(echo.processCount, 94 + 1 + 94);
}

TEST(CImpulseCaptureTests, TrimsAfterTheLastAudibleSampleAndWritesEqualChannelsAsMono)
{
    CEchoProcessor echo(0.5f, {1.0f, 1.0f});
    CImpulseCapture capture;
    ASSERT_TRUE(CaptureHere(capture, echo, 512, 48000.0));
    const std::string path = TempPath("mono.wav");
    ASSERT_TRUE(capture.Write(path.c_str()));
    // 0.5^t stays above 1e-10 up to t = 33.
    std::size_t audible = 0;
    // 0.5^33 is about 1.16e-10 and still counts, 0.5^34 is about 5.8e-11 and does not, so the file
    // should hold 34 frames, t = 0 to 33.
    for (float value = 1.0f; value > CImpulseCapture::kSilence; value *= 0.5f)
        ++audible;
    const CReadBack file = ReadWithSndfile(path);
    EXPECT_EQ(file.rate, 48000);
    EXPECT_EQ(file.channels, 1);
    ASSERT_EQ(file.frames, static_cast<sf_count_t>(audible));
    EXPECT_FLOAT_EQ(file.samples[0], 1.0f);
    EXPECT_FLOAT_EQ(file.samples[3], 0.125f);
}

TEST(CImpulseCaptureTests, DifferentChannelsStayStereo)
{
    CEchoProcessor echo(0.0f, {1.0f, -0.5f});
    CImpulseCapture capture;
    ASSERT_TRUE(CaptureHere(capture, echo, 64, 8000.0));
    const std::string path = TempPath("stereo.wav");
    ASSERT_TRUE(capture.Write(path.c_str()));
    const CReadBack file = ReadWithSndfile(path);
    ASSERT_EQ(file.channels, 2);
    ASSERT_EQ(file.frames, 1);
    EXPECT_FLOAT_EQ(file.samples[0], 1.0f);
    // Samples are interleaved, so index 1 is the second channel of the single frame.
    EXPECT_FLOAT_EQ(file.samples[1], -0.5f);
}

TEST(CImpulseCaptureTests, ANonDecayingResponseRunsThirtySecondsPlusLatencyInBlocks)
{
    // The two cases tell rounding to nearest from rounding up or down: 1440000 / 512 is 2812.5 and
    // gives 2813 blocks, while 1441000 / 512 is about 2814.45 and gives 2814.
    struct Case
    {
        std::int32_t latency;
        std::int64_t frames;
    };
    // (latency + 30 * 48000) / 512 rounded to whole blocks, times 512.
    for (const Case& c : {Case{0, 1440256}, Case{1000, 1440768}})
    {
        CEchoProcessor echo(1.0f, {1.0f, 1.0f});
        echo.latency = c.latency;
        CImpulseCapture capture;
        ASSERT_TRUE(CaptureHere(capture, echo, 512, 48000.0));
        EXPECT_EQ(capture.GetData().GetSamplesCount(), c.frames);
        const std::string path = TempPath("endless.wav");
        ASSERT_TRUE(capture.Write(path.c_str()));
        const CReadBack file = ReadWithSndfile(path);
        EXPECT_EQ(file.rate, 48000);
        EXPECT_EQ(file.frames, c.frames);
    }
}

TEST(CImpulseCaptureTests, BlockSizeZeroUsesBlocksOf4096)
{
    CEchoProcessor echo(0.0f, {1.0f});
    CImpulseCapture capture;
    ASSERT_TRUE(capture.Begin(echo, 0, 48000.0));
    EXPECT_EQ(capture.GetBlockSize(), 4096);
    ASSERT_TRUE(capture.Run(nullptr));
    capture.End();
    EXPECT_EQ(capture.GetData().GetSamplesCount(), static_cast<std::int64_t>(capture.GetCapturedBlocks()) * 4096);
}

TEST(CImpulseCaptureTests, SilentResponseWritesNothing)
{
    CEchoProcessor echo(0.0f, {0.0f, 0.0f});
    CImpulseCapture capture;
    // Capturing a silent response counts as a success; it is Write that refuses, with no audible
    // sample to keep.
    ASSERT_TRUE(CaptureHere(capture, echo, 256, 44100.0));
    const std::string path = TempPath("silent.wav");
    EXPECT_FALSE(capture.Write(path.c_str()));
}

TEST(CImpulseCaptureTests, RunsOnAWorkerAndACancelStopsIt)
{
    CEchoProcessor echo(1.0f, {1.0f});
    CImpulseCapture capture;
    ASSERT_TRUE(capture.Begin(echo, 64, 48000.0));
    // The flag is set before the worker starts, so the outcome does not depend on timing: Run
    // gives up before its first block, warm-up included, and End still has to stop the processor
    // that Begin started.
    std::atomic<bool> cancel{true};
    bool finished = true;
    std::thread worker([&] { finished = capture.Run(&cancel); });
    worker.join();
    capture.End();
    EXPECT_FALSE(finished);
    EXPECT_EQ(echo.processCount, 0);
    EXPECT_EQ(echo.stopCount, 1);
}

TEST(CImpulseCaptureTests, NoOutputsOrNoRateStartsNothing)
{
    CEchoProcessor noOutputs(0.0f, {});
    CEchoProcessor echo(0.0f, {1.0f});
    CImpulseCapture capture;
    EXPECT_FALSE(capture.Begin(noOutputs, 512, 48000.0));
    EXPECT_FALSE(capture.Begin(echo, 512, 0.0));
    // Run after a refused Begin reports failure, and End then makes no stop call, so starts and
    // stops stay paired.
    EXPECT_FALSE(capture.Run(nullptr));
    capture.End();
    EXPECT_EQ(noOutputs.startCount + echo.startCount, 0);
    EXPECT_EQ(noOutputs.stopCount + echo.stopCount, 0);
}

TEST(CImpulseCaptureTests, FreePathSkipsNumbersTakenByEarlierRuns)
{
    const std::filesystem::path folder = Corvel::Test::ProcessTempFolder("ImpulseCapture") / "names";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "IRCapture0.wav") << "kept";
    std::uint32_t number = 0;
    Core::CCharString path;
    // number goes in as the first candidate and comes back as the one chosen: 0 is taken, so 1 is
    // returned. Once that file exists too, the next call goes in with 1 and returns 2.
    ASSERT_TRUE(CImpulseCapture::MakeFreePath(folder.string().c_str(), number, path));
    EXPECT_EQ(number, 1u);
    EXPECT_EQ(std::string(path.GetString()), (folder / "IRCapture1.wav").string());
    std::ofstream(folder / "IRCapture1.wav") << "x";
    ASSERT_TRUE(CImpulseCapture::MakeFreePath(folder.string().c_str(), number, path));
    EXPECT_EQ(number, 2u);
    std::ifstream kept(folder / "IRCapture0.wav");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
}

} // namespace
} // namespace Corvel::Audio::PluginHost
