#pragma once

#include <atomic>
#include <cstdint>

#include "Audio/DSP/ITransportInfo.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "System/CCriticalSection.h"

namespace CorvelExt::AUPlugin
{

// The host's transport for one block, asked from the host callbacks the host registered.
// Each callback is called at most once per object, on first use, and its answer kept;
// frame rate and time-code offset come from the block's render time stamp.
class CAUTransportInfo : public Corvel::Audio::DSP::ITransportInfo
{
public:
    // Both records are copied; a rate of 0 leaves the position in seconds at 0.
    CAUTransportInfo(const HostCallbackInfo& callbacks, const AudioTimeStamp& renderTimeStamp,
                     double outputSampleRate); // audio thread
    CAUTransportInfo(const CAUTransportInfo&) = delete;
    CAUTransportInfo& operator=(const CAUTransportInfo&) = delete;
    ~CAUTransportInfo() override; // audio thread

    // audio thread (every operation; the core may also read from its worker threads)
    double GetTempo() const override;
    std::int32_t GetTimeSigNumerator() const override;
    std::int32_t GetTimeSigDenominator() const override;
    bool IsPlaying() const override;
    bool IsCycling() const override;
    bool IsRecording() const override;
    std::int64_t GetSamplePosition() const override;
    double GetTimePosition() const override;
    double GetMusicalPosition() const override;
    double GetBarStartPosition() const override;
    double GetCycleStart() const override;
    double GetCycleEnd() const override;
    std::int32_t GetFrameRateType() const override;
    double GetTimeCodeOffset() const override;

private:
    // One host callback's state: asked already, answer valid. The answer's values are
    // written before `asked` is released, so a reader that sees it set sees them too.
    struct CQueryState
    {
        std::atomic<bool> asked{false};
        std::atomic<bool> valid{false};
    };

    bool QueryBeatAndTempo() const;
    bool QueryMusicalTimeLocation() const;
    bool QueryTransportState() const;

    HostCallbackInfo m_Callbacks;
    AudioTimeStamp m_RenderTimeStamp;
    double m_SampleRate;
    mutable CQueryState m_BeatAndTempo;
    mutable CQueryState m_MusicalTime;
    mutable CQueryState m_Transport;
    mutable Corvel::System::CCriticalSection m_Lock;
    mutable double m_CurrentBeat = 0.0;
    mutable double m_Tempo = 0.0;
    mutable std::int32_t m_Numerator = 0;
    mutable std::int32_t m_Denominator = 0;
    mutable bool m_Playing = false;
    mutable bool m_Cycling = false;
    mutable std::int64_t m_PositionInSamples = 0;
    mutable double m_PositionInSeconds = 0.0;
    mutable double m_BarStart = 0.0;
    mutable double m_CycleStart = 0.0;
    mutable double m_CycleEnd = 0.0;
};

} // namespace CorvelExt::AUPlugin
