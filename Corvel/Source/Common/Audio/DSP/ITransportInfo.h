#pragma once

#include <cstdint>

namespace Corvel::Audio::DSP {

// Time-code frame rates as reported by GetFrameRateType; 8 is never produced.
enum EFrameRateType : std::int32_t
{
    kFrameRateNone = 0,
    kFrameRate24 = 1,
    kFrameRate25 = 2,
    kFrameRate2997 = 3,
    kFrameRate2997Drop = 4,
    kFrameRate30 = 5,
    kFrameRate30Drop = 6,
    kFrameRate23976 = 7,
    kFrameRate5994 = 9,
    kFrameRate60 = 10,
};

// The host transport at the start of a block. Values the host does not give read as 0
// (false for the states). Positions in quarter notes unless said otherwise.
class ITransportInfo
{
public:
    virtual double GetTempo() const = 0; // beats per minute
    virtual std::int32_t GetTimeSigNumerator() const = 0;
    virtual std::int32_t GetTimeSigDenominator() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsCycling() const = 0;
    virtual bool IsRecording() const = 0;
    virtual std::int64_t GetSamplePosition() const = 0; // samples
    virtual double GetTimePosition() const = 0;         // seconds
    virtual double GetMusicalPosition() const = 0;
    virtual double GetBarStartPosition() const = 0;
    virtual double GetCycleStart() const = 0;
    virtual double GetCycleEnd() const = 0;
    virtual std::int32_t GetFrameRateType() const = 0; // EFrameRateType
    virtual double GetTimeCodeOffset() const = 0;      // frames
    virtual ~ITransportInfo() = default;
};

} // namespace Corvel::Audio::DSP
