/*
 * Checks how CAAXTransportInfo turns a host transport's answers into tempo, meter, position, loop,
 * bar and time code values, with CFakeTransport playing the host. The tests set values and fail
 * flags on the fake, build the info object on its address with a sample rate, and compare the
 * getters. Tempo, meter and play state follow the fake when asked again, while loop, bar start and
 * time code are asked once and then kept. The fake's query counters show this, so its fields for
 * those three must be set before the first question about them.
 */
#include "CorvelExt/AAXPlugin/CAAXTransportInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "Tests/CorvelExt/AAXPlugin/AAXAlgoTestDoubles.h"

using namespace CorvelExt::AAXPlugin;
using CorvelExt::AAXPlugin::TestSupport::CFakeTransport;

namespace
{
constexpr std::int64_t kTicks = 960000; // the default ticks per beat
}

// Quarter notes are ticks divided by ticks per beat: 1200 / 480 = 2.5. A failed or zero resolution
// falls back to 960000, so 2880000 ticks give 3.0 and nothing is divided by zero. Negative ticks
// keep their sign.
TEST(CAAXTransportInfo, TickPositionBecomesQuarterNotes)
{
    struct Case
    {
        const char* name;
        std::uint32_t hostTicksPerBeat;
        bool failTicksPerBeat;
        std::int64_t ticks;
        double quarters;
    };
    const Case cases[] = {
        {"default resolution", 960000, true, 1920000, 2.0},
        {"host resolution", 480, false, 1200, 2.5},
        {"a host answering 0 keeps the default", 0, false, 2880000, 3.0},
        {"before the start", 960000, false, -960000, -1.0},
    };
    for (const Case& c : cases)
    {
        CFakeTransport host;
        host.ticksPerBeat = c.hostTicksPerBeat;
        host.failTicksPerBeat = c.failTicksPerBeat;
        host.ticks = c.ticks;
        CAAXTransportInfo info(&host, 48000.0);
        EXPECT_DOUBLE_EQ(info.GetMusicalPosition(), c.quarters) << c.name;
    }
}

// A stopped transport's sample position is quarters * 60 / tempo * sample rate: 4 quarters at 90
// bpm last 2.667 s, or 128000 samples. A tempo of 0 or a failed tempo query is replaced by 1,
// which gives 240 s, or 11520000 samples. While playing, the host's location wins, and the
// computed value is the fallback when that query fails.
TEST(CAAXTransportInfo, SamplePositionOfAStoppedTransportComesFromTheMusicalPosition)
{
    struct Case
    {
        const char* name;
        double tempo;
        bool failTempo;
        bool playing;
        bool failLocation;
        std::int64_t expected;
    };
    // 4 quarter notes, 48 kHz; the host's own location is 777.
    const Case cases[] = {
        {"stopped at 120 bpm", 120.0, false, false, false, 96000},
        {"stopped at 90 bpm", 90.0, false, false, false, 128000},
        {"tempo 0 counts as 1", 0.0, false, false, false, 11520000},
        {"no tempo counts as 1", 120.0, true, false, false, 11520000},
        {"playing takes the host's location", 120.0, false, true, false, 777},
        {"playing without a location computes", 120.0, false, true, true, 96000},
    };
    for (const Case& c : cases)
    {
        CFakeTransport host;
        host.ticks = 4 * kTicks;
        host.tempo = c.tempo;
        host.failTempo = c.failTempo;
        host.playing = c.playing;
        host.location = 777;
        host.failLocation = c.failLocation;
        CAAXTransportInfo info(&host, 48000.0);
        EXPECT_EQ(info.GetSamplePosition(), c.expected) << c.name;
        // Time is derived from the sample position, whichever source that came from: 96000 / 48000
        // is 2.0 s.
        EXPECT_DOUBLE_EQ(info.GetTimePosition(), static_cast<double>(c.expected) / 48000.0) << c.name;
    }
}

// A sample rate of 0 must be caught before dividing by it; infinity or NaN would fail the exact
// comparison with 0.0.
TEST(CAAXTransportInfo, TimePositionWithoutSampleRateIsZero)
{
    CFakeTransport host;
    host.ticks = 4 * kTicks;
    CAAXTransportInfo info(&host, 0.0);
    EXPECT_EQ(info.GetTimePosition(), 0.0);
}

TEST(CAAXTransportInfo, PlainQueriesPassTheHostsAnswersOrZero)
{
    CFakeTransport host;
    host.tempo = 133.5;
    host.numerator = 7;
    host.denominator = 8;
    host.playing = true;
    CAAXTransportInfo info(&host, 44100.0);
    EXPECT_DOUBLE_EQ(info.GetTempo(), 133.5);
    EXPECT_EQ(info.GetTimeSigNumerator(), 7);
    EXPECT_EQ(info.GetTimeSigDenominator(), 8);
    EXPECT_TRUE(info.IsPlaying());

    // The flags change after info has already answered. That tempo, meter and play state now drop
    // to zero shows that these getters ask the host again instead of keeping the earlier answer.
    host.failTempo = host.failMeter = host.failPlaying = host.failTicks = true;
    EXPECT_EQ(info.GetTempo(), 0.0);
    EXPECT_EQ(info.GetTimeSigNumerator(), 0);
    EXPECT_EQ(info.GetTimeSigDenominator(), 0);
    EXPECT_FALSE(info.IsPlaying());
    EXPECT_EQ(info.GetMusicalPosition(), 0.0);
}

// The constructor accepts a null host, and the getters must then answer zero or false without
// calling through it. The sample rate is valid, so the zero time position comes from the absent
// transport.
TEST(CAAXTransportInfo, WithoutTransportEveryValueIsZero)
{
    CAAXTransportInfo info(nullptr, 48000.0);
    EXPECT_EQ(info.GetTempo(), 0.0);
    EXPECT_EQ(info.GetTimeSigNumerator(), 0);
    EXPECT_EQ(info.GetTimeSigDenominator(), 0);
    EXPECT_FALSE(info.IsPlaying());
    EXPECT_FALSE(info.IsCycling());
    EXPECT_FALSE(info.IsRecording());
    EXPECT_EQ(info.GetSamplePosition(), 0);
    EXPECT_EQ(info.GetTimePosition(), 0.0);
    EXPECT_EQ(info.GetMusicalPosition(), 0.0);
    EXPECT_EQ(info.GetBarStartPosition(), 0.0);
    EXPECT_EQ(info.GetCycleStart(), 0.0);
    EXPECT_EQ(info.GetCycleEnd(), 0.0);
    EXPECT_EQ(info.GetFrameRateType(), 0);
    EXPECT_EQ(info.GetTimeCodeOffset(), 0.0);
}

TEST(CAAXTransportInfo, RecordingIsTheFlagTheAlgorithmSets)
{
    CFakeTransport host;
    CAAXTransportInfo info(&host, 48000.0);
    EXPECT_FALSE(info.IsRecording());
    info.SetRecording(true);
    EXPECT_TRUE(info.IsRecording());
}

TEST(CAAXTransportInfo, LoopIsAskedOnceAndValidOnlyWhenTheHostAnswers)
{
    CFakeTransport host;
    host.loopOn = true;
    host.loopStart = 2 * kTicks;
    host.loopEnd = 6 * kTicks + kTicks / 2;
    CAAXTransportInfo info(&host, 48000.0);
    EXPECT_TRUE(info.IsCycling());
    EXPECT_DOUBLE_EQ(info.GetCycleStart(), 2.0);
    EXPECT_DOUBLE_EQ(info.GetCycleEnd(), 6.5);
    // Later host changes do not reach an object that already asked.
    host.loopOn = false;
    EXPECT_TRUE(info.IsCycling());
    EXPECT_EQ(host.loopQueries.load(), 1);

    // A loop that is switched off still has valid bounds: IsCycling is false while the start reads
    // 1.0.
    CFakeTransport notLooping;
    notLooping.loopStart = kTicks;
    notLooping.loopEnd = 3 * kTicks;
    CAAXTransportInfo stopped(&notLooping, 48000.0);
    EXPECT_FALSE(stopped.IsCycling());
    EXPECT_DOUBLE_EQ(stopped.GetCycleStart(), 1.0);

    // When the query fails, the values in loopOn and loopStart must not leak out. One query after
    // three getters shows that a failed answer is kept as well and not retried.
    CFakeTransport failing;
    failing.loopOn = true;
    failing.loopStart = kTicks;
    failing.failLoop = true;
    CAAXTransportInfo invalid(&failing, 48000.0);
    EXPECT_FALSE(invalid.IsCycling());
    EXPECT_EQ(invalid.GetCycleStart(), 0.0);
    EXPECT_EQ(invalid.GetCycleEnd(), 0.0);
    EXPECT_EQ(failing.loopQueries.load(), 1);
}

TEST(CAAXTransportInfo, BarStartComesFromTicksBarsAndBeats)
{
    // 9.5 quarter notes into a 4/4 song: bar 3, beat 2, half a beat of display ticks.
    CFakeTransport host;
    // At 120 bpm a quarter note lasts 24000 samples, so 9.5 of them give the 228000 expected as
    // the location of the bar query. Taking off the one whole beat before beat 2 and the half beat
    // leaves the bar start at 8.0.
    host.ticks = 9 * kTicks + kTicks / 2;
    host.bar = 3;
    host.beat = 2;
    host.beatTicks = kTicks / 2;
    host.tempo = 120.0;
    CAAXTransportInfo info(&host, 48000.0);
    EXPECT_DOUBLE_EQ(info.GetBarStartPosition(), 8.0);
    // The host is asked for the bar at the block's sample position.
    EXPECT_EQ(host.lastBarSampleLocation, 228000);
    EXPECT_DOUBLE_EQ(info.GetBarStartPosition(), 8.0);
    EXPECT_EQ(host.barQueries.load(), 1);

    struct Case
    {
        const char* name;
        bool failTicks;
        bool failBarBeat;
    };
    // Either missing input alone makes the bar start 0.0; no partial value is built from the other
    // one.
    const Case failures[] = {{"no tick position", true, false}, {"no bar and beat", false, true}};
    for (const Case& c : failures)
    {
        CFakeTransport failing;
        failing.ticks = 9 * kTicks;
        failing.bar = 3;
        failing.failTicks = c.failTicks;
        failing.failBarBeat = c.failBarBeat;
        CAAXTransportInfo invalid(&failing, 48000.0);
        EXPECT_EQ(invalid.GetBarStartPosition(), 0.0) << c.name;
    }
}

TEST(CAAXTransportInfo, TimeCodeIsValidOnlyForKnownFrameRates)
{
    struct Case
    {
        std::int32_t rate;
        bool fail;
        std::int32_t expectedRate;
        double expectedOffset;
    };
    // Of the rates tried, 0, 5 and 7 are accepted, while -1, 8 and 9 zero both rate and offset
    // although the host answered. Rate 0 is itself valid, so the offset of 120 is what tells the
    // first row from a refused one.
    const Case cases[] = {
        {0, false, 0, 120.0}, {5, false, 5, 120.0}, {7, false, 7, 120.0}, {8, false, 0, 0.0},
        {9, false, 0, 0.0},   {-1, false, 0, 0.0},  {5, true, 0, 0.0},
    };
    for (const Case& c : cases)
    {
        CFakeTransport host;
        host.frameRate = c.rate;
        host.timeCodeOffset = 120;
        host.failTimeCode = c.fail;
        CAAXTransportInfo info(&host, 48000.0);
        EXPECT_EQ(info.GetFrameRateType(), c.expectedRate) << "rate " << c.rate << " fail " << c.fail;
        EXPECT_EQ(info.GetTimeCodeOffset(), c.expectedOffset) << "rate " << c.rate << " fail " << c.fail;
        // Rate and offset share one query, also when the answer was refused or failed.
        EXPECT_EQ(host.timeCodeQueries.load(), 1);
    }
}

// Filters may ask from worker threads during the block: every thread sees the one
// computed answer, and the host is asked once.
TEST(CAAXTransportInfo, ConcurrentQuestionsShareOneComputation)
{
    CFakeTransport host;
    host.loopOn = true;
    host.loopStart = kTicks;
    host.loopEnd = 5 * kTicks;
    host.ticks = 9 * kTicks + kTicks / 2;
    host.bar = 3;
    host.beat = 2;
    host.beatTicks = kTicks / 2;
    host.frameRate = 2;
    host.timeCodeOffset = 30;
    CAAXTransportInfo info(&host, 48000.0);

    std::atomic<int> wrong{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                // Holds the workers until all four have been created, so that their first
                // questions can collide. Without the gate an early thread could finish the
                // computation before the others start.
                while (!go.load())
                    std::this_thread::yield();
                for (int k = 0; k < 200; ++k)
                {
                    // The expected values are all nonzero, so a thread that read a result before
                    // it was filled in would be counted as wrong.
                    if (info.GetCycleEnd() != 5.0 || !info.IsCycling())
                        wrong.fetch_add(1);
                    if (info.GetBarStartPosition() != 8.0)
                        wrong.fetch_add(1);
                    if (info.GetFrameRateType() != 2 || info.GetTimeCodeOffset() != 30.0)
                        wrong.fetch_add(1);
                }
            });
    go.store(true);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(host.loopQueries.load(), 1);
    EXPECT_EQ(host.barQueries.load(), 1);
    EXPECT_EQ(host.timeCodeQueries.load(), 1);
}
