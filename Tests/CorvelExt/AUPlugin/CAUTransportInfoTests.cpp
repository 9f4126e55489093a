/*
 * Checks CAUTransportInfo against a fake host whose three callbacks read their answers from one
 * CHostTransport and count each call. A test fills that struct, builds the HostCallbackInfo with
 * AllCallbacks, constructs the object under test and compares its getters with the expected
 * values. The counters then show whether the host was asked lazily and once per object. Frame rate
 * and time code offset come from the AudioTimeStamp instead, so those tests use an empty
 * HostCallbackInfo and stamps from SMPTEStamp.
 */
#include "CorvelExt/AUPlugin/CAUTransportInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace CorvelExt::AUPlugin
{
namespace
{

// What the host answers, and how often it was asked.
struct CHostTransport
{
    // Shared by all three callbacks, so setting it to an error makes every one of them fail
    // together.
    OSStatus status = noErr;
    Float64 beat = 0.0;
    Float64 tempo = 0.0;
    Float32 numerator = 0.0f;
    UInt32 denominator = 0;
    Float64 downBeat = 0.0;
    Boolean playing = 0;
    Float64 sample = 0.0;
    Boolean cycling = 0;
    Float64 cycleStart = 0.0;
    Float64 cycleEnd = 0.0;
    // Atomic because the concurrent test may enter the callbacks from reader threads. This also
    // makes the struct non-copyable, so it is passed by reference or pointer.
    std::atomic<int> beatCalls{0};
    std::atomic<int> musicalCalls{0};
    std::atomic<int> transportCalls{0};
};

// The user pointer must be the CHostTransport that AllCallbacks stored in hostUserData, as the
// cast is unchecked. Each output is optional, and a null pointer is skipped. Outputs are written
// even when status is an error, so a failing call still delivers values that the reader has to
// discard.
OSStatus BeatAndTempo(void* user, Float64* beat, Float64* tempo)
{
    auto& host = *static_cast<CHostTransport*>(user);
    ++host.beatCalls;
    if (beat != nullptr)
        *beat = host.beat;
    if (tempo != nullptr)
        *tempo = host.tempo;
    return host.status;
}

OSStatus MusicalTime(void* user, UInt32* toNextBeat, Float32* numerator, UInt32* denominator,
                     Float64* downBeat)
{
    auto& host = *static_cast<CHostTransport*>(user);
    ++host.musicalCalls;
    // A fixed value that no expectation reads back.
    if (toNextBeat != nullptr)
        *toNextBeat = 17;
    if (numerator != nullptr)
        *numerator = host.numerator;
    if (denominator != nullptr)
        *denominator = host.denominator;
    if (downBeat != nullptr)
        *downBeat = host.downBeat;
    return host.status;
}

OSStatus TransportState(void* user, Boolean* playing, Boolean* changed, Float64* sample, Boolean* cycling,
                        Float64* cycleStart, Float64* cycleEnd)
{
    auto& host = *static_cast<CHostTransport*>(user);
    ++host.transportCalls;
    if (playing != nullptr)
        *playing = host.playing;
    if (changed != nullptr)
        *changed = 1;
    if (sample != nullptr)
        *sample = host.sample;
    if (cycling != nullptr)
        *cycling = host.cycling;
    if (cycleStart != nullptr)
        *cycleStart = host.cycleStart;
    if (cycleEnd != nullptr)
        *cycleEnd = host.cycleEnd;
    return host.status;
}

// The result keeps a raw pointer to host, so host must outlive every object that may still call
// back through it.
HostCallbackInfo AllCallbacks(CHostTransport& host)
{
    HostCallbackInfo info{};
    info.hostUserData = &host;
    info.beatAndTempoProc = &BeatAndTempo;
    info.musicalTimeLocationProc = &MusicalTime;
    info.transportStateProc = &TransportState;
    return info;
}

// Only the given flags are set and all other fields stay zero. Passing flags without the SMPTE bit
// yields a stamp whose SMPTE fields are filled in but not marked valid.
AudioTimeStamp SMPTEStamp(UInt32 type, SInt16 subframes, SInt16 divisor,
                          UInt32 flags = kAudioTimeStampSMPTETimeValid)
{
    AudioTimeStamp stamp{};
    stamp.mFlags = flags;
    stamp.mSMPTETime.mType = type;
    stamp.mSMPTETime.mSubframes = subframes;
    stamp.mSMPTETime.mSubframeDivisor = divisor;
    return stamp;
}

// Calls getters fed by each of the three callbacks as well as by the time stamp, so it also
// triggers the host calls that the failing-callback test counts afterwards.
void ExpectAllZero(const CAUTransportInfo& info)
{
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

TEST(CAUTransportInfo, HostWithoutCallbacksGivesZeroEverywhere)
{
    HostCallbackInfo none{};
    const CAUTransportInfo info(none, AudioTimeStamp{}, 48000.0);
    ExpectAllZero(info);
}

TEST(CAUTransportInfo, FailingCallbacksCountAsNoAnswer)
{
    CHostTransport host;
    // Any value other than noErr, which is 0, would do.
    host.status = -1;
    host.tempo = 120.0;
    host.numerator = 3.0f;
    host.playing = 1;
    host.sample = 4800.0;
    const CAUTransportInfo info(AllCallbacks(host), AudioTimeStamp{}, 48000.0);
    ExpectAllZero(info);
    // Asked once each, even though the answers were refused.
    EXPECT_EQ(host.beatCalls.load(), 1);
    EXPECT_EQ(host.musicalCalls.load(), 1);
    EXPECT_EQ(host.transportCalls.load(), 1);
}

TEST(CAUTransportInfo, ReadsTheHostsAnswers)
{
    CHostTransport host;
    host.beat = 33.25;
    host.tempo = 97.5;
    // 6.5 is exact in binary, so this is a true tie: rounding half to even would give 6 instead of
    // 7.
    host.numerator = 6.5f;
    host.denominator = 8;
    host.downBeat = 30.0;
    host.playing = 1;
    host.sample = 96000.0;
    host.cycling = 1;
    host.cycleStart = 16.0;
    host.cycleEnd = 48.0;
    const CAUTransportInfo info(AllCallbacks(host), AudioTimeStamp{}, 48000.0);
    EXPECT_EQ(info.GetTempo(), 97.5);
    EXPECT_EQ(info.GetMusicalPosition(), 33.25);
    EXPECT_EQ(info.GetTimeSigNumerator(), 7) << "6.5 rounds half away from zero";
    EXPECT_EQ(info.GetTimeSigDenominator(), 8);
    EXPECT_EQ(info.GetBarStartPosition(), 30.0);
    EXPECT_TRUE(info.IsPlaying());
    EXPECT_TRUE(info.IsCycling());
    EXPECT_FALSE(info.IsRecording());
    EXPECT_EQ(info.GetSamplePosition(), 96000);
    // 96000 samples at 48000 Hz are 2 seconds.
    EXPECT_DOUBLE_EQ(info.GetTimePosition(), 2.0);
    EXPECT_EQ(info.GetCycleStart(), 16.0);
    EXPECT_EQ(info.GetCycleEnd(), 48.0);
}

struct CRoundingCase
{
    Float64 sample;
    std::int64_t samples;
};

TEST(CAUTransportInfo, SamplePositionRoundsHalfAwayFromZero)
{
    // The ties rule out other roundings: half to even turns 2.5 into 2, and floor(x + 0.5) turns
    // -0.5 into 0. The last case needs more than 32 bits, and a double still holds its fraction at
    // that size.
    const CRoundingCase cases[] = {{-0.5, -1}, {0.5, 1},   {-1.4, -1},
                                   {2.5, 3},   {-2.5, -3}, {1e12 + 0.49, 1000000000000}};
    for (const CRoundingCase& c : cases)
    {
        CHostTransport host;
        host.sample = c.sample;
        const CAUTransportInfo info(AllCallbacks(host), AudioTimeStamp{}, 44100.0);
        EXPECT_EQ(info.GetSamplePosition(), c.samples) << c.sample;
        // Seconds derive from the unrounded position: 0.5 gives 0.5 / 44100, not 1 / 44100.
        EXPECT_DOUBLE_EQ(info.GetTimePosition(), c.sample / 44100.0) << c.sample;
    }
}

TEST(CAUTransportInfo, ZeroSampleRateLeavesSecondsAtZero)
{
    CHostTransport host;
    host.sample = 1000.0;
    // A plain division by this rate would give infinity, while the sample position needs no rate
    // and stays usable.
    const CAUTransportInfo info(AllCallbacks(host), AudioTimeStamp{}, 0.0);
    EXPECT_EQ(info.GetSamplePosition(), 1000);
    EXPECT_EQ(info.GetTimePosition(), 0.0);
}

TEST(CAUTransportInfo, EachCallbackIsAskedOncePerObject)
{
    CHostTransport host;
    host.tempo = 140.0;
    host.numerator = 4.0f;
    host.denominator = 4;
    host.playing = 1;
    {
        const CAUTransportInfo info(AllCallbacks(host), AudioTimeStamp{}, 48000.0);
        EXPECT_EQ(host.beatCalls.load(), 0) << "nothing is asked before it is needed";
        // Two getters per callback over five passes make ten reads of each answer, yet each
        // counter must stop at 1.
        for (int k = 0; k < 5; ++k)
        {
            EXPECT_EQ(info.GetTempo(), 140.0);
            EXPECT_EQ(info.GetMusicalPosition(), 0.0);
            EXPECT_EQ(info.GetTimeSigNumerator(), 4);
            EXPECT_EQ(info.GetTimeSigDenominator(), 4);
            EXPECT_TRUE(info.IsPlaying());
            EXPECT_EQ(info.GetCycleEnd(), 0.0);
        }
        EXPECT_EQ(host.beatCalls.load(), 1);
        EXPECT_EQ(host.musicalCalls.load(), 1);
        EXPECT_EQ(host.transportCalls.load(), 1);
    }
    // The next block asks again.
    host.tempo = 90.0;
    // The counters carry on from the first object, so one more beat call makes 2.
    const CAUTransportInfo next(AllCallbacks(host), AudioTimeStamp{}, 48000.0);
    EXPECT_EQ(next.GetTempo(), 90.0);
    EXPECT_EQ(host.beatCalls.load(), 2);
}

struct CFrameRateCase
{
    UInt32 type;
    std::int32_t code;
};

TEST(CAUTransportInfo, FrameRateCodeFollowsTheSMPTEType)
{
    // Pairs of type and expected code. The mapping is not one to one: types 6 and 8 share code 10,
    // and 7 and 9 share code 9. Types 10, 12 and the largest UInt32 give 0, the same as a stamp
    // without the valid flag.
    const CFrameRateCase cases[] = {
        {0, 1}, {1, 2},  {2, 6}, {3, 5},  {4, 3},  {5, 4},  {6, 10},
        {7, 9}, {8, 10}, {9, 9}, {10, 0}, {11, 7}, {12, 0}, {0xFFFFFFFFu, 0},
    };
    HostCallbackInfo none{};
    for (const CFrameRateCase& c : cases)
    {
        const CAUTransportInfo info(none, SMPTEStamp(c.type, 0, 80), 48000.0);
        EXPECT_EQ(info.GetFrameRateType(), c.code) << "type " << c.type;
        // Without the valid flag the SMPTE part is not looked at.
        const CAUTransportInfo invalid(none, SMPTEStamp(c.type, 0, 80, kAudioTimeStampSampleTimeValid),
                                       48000.0);
        EXPECT_EQ(invalid.GetFrameRateType(), 0) << "type " << c.type;
    }
}

struct COffsetCase
{
    // Both operands are integers, so the quotient must be taken in floating point: 40 / 80 would
    // otherwise be 0, not 0.5.
    SInt16 subframes;
    SInt16 divisor;
    UInt32 flags;
    double offset;
};

TEST(CAUTransportInfo, TimeCodeOffsetIsSubframesOverDivisor)
{
    // A zero divisor gives 0 rather than a division by zero. The third case sets a second flag, so
    // the SMPTE bit has to be tested by mask, not by equality. The last has a usable 40 / 80 but
    // no SMPTE flag, hence 0.
    const COffsetCase cases[] = {
        {40, 80, kAudioTimeStampSMPTETimeValid, 0.5},
        {40, 0, kAudioTimeStampSMPTETimeValid, 0.0},
        {20, 100, kAudioTimeStampSMPTETimeValid | kAudioTimeStampSampleTimeValid, 0.2},
        {40, 80, kAudioTimeStampSampleTimeValid, 0.0},
    };
    HostCallbackInfo none{};
    for (const COffsetCase& c : cases)
    {
        const CAUTransportInfo info(none, SMPTEStamp(1, c.subframes, c.divisor, c.flags), 48000.0);
        EXPECT_DOUBLE_EQ(info.GetTimeCodeOffset(), c.offset) << c.subframes << "/" << c.divisor;
    }
}

// The core may hand the block's transport to its worker threads: the first reads race,
// and still the host is asked once per callback and everyone reads the same answer.
TEST(CAUTransportInfo, ConcurrentFirstReadsAskTheHostOnce)
{
    for (int round = 0; round < 20; ++round)
    {
        CHostTransport host;
        // Differs per round, so an answer left over from an earlier round would be noticed.
        host.tempo = 100.0 + round;
        host.denominator = 4;
        host.sample = 512.0;
        host.playing = 1;
        const CAUTransportInfo info(AllCallbacks(host), AudioTimeStamp{}, 48000.0);
        std::atomic<int> wrong{0};
        std::vector<std::thread> readers;
        for (int t = 0; t < 4; ++t)
            readers.emplace_back(
                [&]
                {
                    // A reader that finds correct values evaluates the whole condition and so
                    // reaches all three callbacks. Mismatches are only counted here and asserted
                    // after the joins.
                    if (info.GetTempo() != 100.0 + round || info.GetTimeSigDenominator() != 4 ||
                        info.GetSamplePosition() != 512 || !info.IsPlaying())
                        ++wrong;
                });
        // The threads hold references to info, host and wrong, so they must finish before the
        // counts are read and those locals go away.
        for (std::thread& reader : readers)
            reader.join();
        EXPECT_EQ(wrong.load(), 0);
        EXPECT_EQ(host.beatCalls.load(), 1);
        EXPECT_EQ(host.musicalCalls.load(), 1);
        EXPECT_EQ(host.transportCalls.load(), 1);
    }
}

} // namespace
} // namespace CorvelExt::AUPlugin
