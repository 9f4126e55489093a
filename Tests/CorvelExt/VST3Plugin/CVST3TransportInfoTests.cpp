/*
 * Checks how a host's process context is turned into the transport values a filter reads. Each
 * test fills a context, builds a CVST3TransportInfo from a pointer to it and compares the getters.
 * Tempo, time signature, musical positions, cycle and time code count only when their validity bit
 * is set in the state flags, while the sample and time positions need none.
 */
#include "CorvelExt/VST3Plugin/CVST3TransportInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace CorvelExt::VST3Plugin;
using Corvel::Audio::DSP::EFrameRateType;
using Context = VST3::ProcessContext;

namespace
{

// Every field holds a value; only the state flags say which ones count.
Context FilledContext(VST3::uint32 state)
{
    Context context;
    // Clears the fields not set below as well, among them the frame-rate flags, so no test depends
    // on leftover memory.
    std::memset(&context, 0, sizeof(context));
    context.state = state;
    context.sampleRate = 48000.0;
    // 96000 samples at 48000 per second put the time position at 2.0 seconds.
    context.projectTimeSamples = 96000;
    context.projectTimeMusic = 8.5;
    context.barPositionMusic = 8.0;
    context.cycleStartMusic = 4.0;
    context.cycleEndMusic = 12.0;
    context.tempo = 133.0;
    context.timeSigNumerator = 7;
    context.timeSigDenominator = 8;
    context.smpteOffsetSubframes = 160;
    context.frameRate.framesPerSecond = 25;
    return context;
}

// The validity bits only. Playing, cycle active and recording are states rather than validity, so
// they are left out.
constexpr VST3::uint32 kAllValid = Context::kTempoValid | Context::kTimeSigValid |
                                   Context::kProjectTimeMusicValid | Context::kBarPositionValid |
                                   Context::kCycleValid | Context::kSmpteValid;

} // namespace

// A host may pass no context at all, so a null pointer must give zeros and false instead of being
// read.
TEST(CVST3TransportInfo, WithoutContextEverythingIsZero)
{
    const CVST3TransportInfo info(nullptr);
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

TEST(CVST3TransportInfo, ValuesCountOnlyWithTheirValidityBit)
{
    struct Case
    {
        const char* what;
        VST3::uint32 bit;
        // The lambdas capture nothing and so convert to plain function pointers. Whole-number
        // getters are cast to double so that one table serves them all.
        double (*read)(const CVST3TransportInfo&);
        double whenValid;
    };
    // The time signature bit covers two values, and so do the cycle bit and the time-code bit;
    // each value gets its own row.
    const std::vector<Case> cases = {
        {"tempo", Context::kTempoValid, [](const CVST3TransportInfo& i) { return i.GetTempo(); }, 133.0},
        {"numerator", Context::kTimeSigValid,
         [](const CVST3TransportInfo& i) { return double(i.GetTimeSigNumerator()); }, 7.0},
        {"denominator", Context::kTimeSigValid,
         [](const CVST3TransportInfo& i) { return double(i.GetTimeSigDenominator()); }, 8.0},
        {"musical position", Context::kProjectTimeMusicValid,
         [](const CVST3TransportInfo& i) { return i.GetMusicalPosition(); }, 8.5},
        {"bar start", Context::kBarPositionValid,
         [](const CVST3TransportInfo& i) { return i.GetBarStartPosition(); }, 8.0},
        {"cycle start", Context::kCycleValid, [](const CVST3TransportInfo& i) { return i.GetCycleStart(); },
         4.0},
        {"cycle end", Context::kCycleValid, [](const CVST3TransportInfo& i) { return i.GetCycleEnd(); },
         12.0},
        {"frame rate", Context::kSmpteValid,
         [](const CVST3TransportInfo& i) { return double(i.GetFrameRateType()); },
         double(Corvel::Audio::DSP::kFrameRate25)},
        // 160 sub-frames at 80 per frame.
        {"time-code offset", Context::kSmpteValid,
         [](const CVST3TransportInfo& i) { return i.GetTimeCodeOffset(); }, 2.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Two opposite contexts per row: with only its own bit the value must appear, and with
        // every bit but its own it must read 0. The second one catches a getter that tests the
        // wrong bit.
        const Context valid = FilledContext(c.bit);
        EXPECT_DOUBLE_EQ(c.read(CVST3TransportInfo(&valid)), c.whenValid);
        const Context othersValid = FilledContext(kAllValid & ~c.bit);
        EXPECT_EQ(c.read(CVST3TransportInfo(&othersValid)), 0.0)
            << "the field holds a value but is not valid";
    }
}

// The three states are independent of each other and of the validity bits.
TEST(CVST3TransportInfo, StateBitsAndPositions)
{
    struct Case
    {
        VST3::uint32 state;
        bool playing, cycling, recording;
    };
    const Case cases[] = {
        {0, false, false, false},
        {Context::kPlaying, true, false, false},
        {Context::kCycleActive, false, true, false},
        {Context::kRecording, false, false, true},
        {Context::kPlaying | Context::kCycleActive | Context::kRecording, true, true, true},
        {kAllValid, false, false, false},
    };
    for (const Case& c : cases)
    {
        const Context context = FilledContext(c.state);
        const CVST3TransportInfo info(&context);
        EXPECT_EQ(info.IsPlaying(), c.playing) << c.state;
        EXPECT_EQ(info.IsCycling(), c.cycling) << c.state;
        EXPECT_EQ(info.IsRecording(), c.recording) << c.state;
        // The sample position needs no validity bit.
        EXPECT_EQ(info.GetSamplePosition(), 96000) << c.state;
        EXPECT_DOUBLE_EQ(info.GetTimePosition(), 2.0) << c.state;
    }

    Context noRate = FilledContext(0);
    // With no sample rate there is nothing to divide by, so the time position falls back to 0.
    noRate.sampleRate = 0.0;
    EXPECT_EQ(CVST3TransportInfo(&noRate).GetTimePosition(), 0.0);
    Context past = FilledContext(0);
    // The low 32 bits of this number are all 0, so passing it through a 32-bit type would give 0.
    past.projectTimeSamples = (std::int64_t(1) << 40);
    EXPECT_EQ(CVST3TransportInfo(&past).GetSamplePosition(), std::int64_t(1) << 40) << "64 bits kept";
}

// Maps the host's whole frames per second plus flags to one code. The drop flag matters only at
// 30; at 24 it changes nothing, nor does the pull-down flag at 30. Rates without a code of their
// own, such as 29, 48 or 0, give kFrameRateNone.
TEST(CVST3TransportInfo, FrameRateCodes)
{
    using namespace Corvel::Audio::DSP;
    struct Case
    {
        VST3::uint32 framesPerSecond;
        VST3::uint32 flags;
        std::int32_t expected;
    };
    const Case cases[] = {
        {24, 0, kFrameRate24},
        {25, 0, kFrameRate25},
        {30, 0, kFrameRate30},
        {30, VST3::FrameRate::kDropRate, kFrameRate30Drop},
        {30, VST3::FrameRate::kPullDownRate, kFrameRate30},
        {60, 0, kFrameRate60},
        {24, VST3::FrameRate::kDropRate, kFrameRate24},
        {29, 0, kFrameRateNone},
        {48, 0, kFrameRateNone},
        {0, 0, kFrameRateNone},
    };
    for (const Case& c : cases)
    {
        // The time-code bit is set in every case, otherwise the rate would not be looked at.
        Context context = FilledContext(Context::kSmpteValid);
        context.frameRate.framesPerSecond = c.framesPerSecond;
        context.frameRate.flags = c.flags;
        EXPECT_EQ(CVST3TransportInfo(&context).GetFrameRateType(), c.expected)
            << c.framesPerSecond << " fps, flags " << c.flags;
    }
}
