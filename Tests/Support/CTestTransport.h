/*
 * Answers most queries from public fields that a test writes directly, so a new value shows at the
 * next call. Nothing is derived from anything else: moving position leaves quarters and barStart
 * where they were, and a test that needs them to agree must set each one. The fields are plain,
 * with no lock around them.
 */
#pragma once

// A host transport whose every value a test sets.

#include <cstdint>
#include <vector>

#include "Audio/DSP/ITransportInfo.h"

namespace Corvel::Test {

class CTestTransport : public Audio::DSP::ITransportInfo
{
public:
    double GetTempo() const override { return tempo; }
    std::int32_t GetTimeSigNumerator() const override { return numerator; }
    std::int32_t GetTimeSigDenominator() const override { return denominator; }
    bool IsPlaying() const override { return playing; }
    bool IsCycling() const override { return cycling; }
    bool IsRecording() const override { return recording; }
    std::int64_t GetSamplePosition() const override { return position; }
    // Stays 0 whatever position and tempo hold.
    double GetTimePosition() const override { return 0.0; }
    double GetMusicalPosition() const override { return quarters; }
    double GetBarStartPosition() const override { return barStart; }
    double GetCycleStart() const override { return 2.0; }
    double GetCycleEnd() const override { return 6.0; }
    std::int32_t GetFrameRateType() const override { return frameRate; }
    double GetTimeCodeOffset() const override { return timeCodeOffset; }

    double tempo = 120.0;
    std::int32_t numerator = 3;
    std::int32_t denominator = 8;
    bool playing = false;
    bool cycling = false;
    bool recording = false;
    std::int64_t position = 4410;
    // Lies inside the fixed cycle of 2.0 to 6.0, though cycling starts out false.
    double quarters = 5.5;
    double barStart = 3.0;
    std::int32_t frameRate = Audio::DSP::kFrameRateNone;
    double timeCodeOffset = 0.0;
};

} // namespace Corvel::Test
