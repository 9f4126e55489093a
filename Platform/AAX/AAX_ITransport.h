#pragma once

// The host's transport as a plug-in may query it during a block. Every query returns
// AAX_SUCCESS or an error; outputs are untouched on failure.

#include "Platform/AAX/AAX.h"

#include <cstdint>

class AAX_ITransport
{
public:
    virtual ~AAX_ITransport() = default;

    virtual AAX_Result GetCurrentTempo(double* beatsPerMinute) const = 0;
    virtual AAX_Result GetCurrentMeter(std::int32_t* numerator, std::int32_t* denominator) const = 0;
    virtual AAX_Result IsTransportPlaying(bool* isPlaying) const = 0;
    virtual AAX_Result GetCurrentTickPosition(std::int64_t* ticks) const = 0;
    virtual AAX_Result GetCurrentLoopPosition(bool* looping, std::int64_t* loopStartTicks,
                                              std::int64_t* loopEndTicks) const = 0;
    virtual AAX_Result GetCurrentNativeSampleLocation(std::int64_t* sampleLocation) const = 0;
    // Bars and beats count from 1; displayTicks are the ticks into the current beat.
    virtual AAX_Result GetBarBeatPosition(std::int32_t* bars, std::int32_t* beats, std::int64_t* displayTicks,
                                          std::int64_t sampleLocation) const = 0;
    virtual AAX_Result GetCurrentTicksPerBeat(std::uint32_t* ticks) const = 0;
    // frameRate is an AAX_EFrameRate code; hosts may report other values.
    virtual AAX_Result GetTimeCodeInfo(std::int32_t* frameRate, std::int32_t* offset) const = 0;
};
