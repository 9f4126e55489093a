#pragma once

#include <atomic>
#include <cstdint>

#include "Audio/DSP/ITransportInfo.h"
#include "System/CCriticalSection.h"

class AAX_ITransport;

namespace CorvelExt::AAXPlugin
{

// The host's transport as the filters see it during one block, asked from the AAX
// transport (not owned, may be absent: then every value is 0 or false). Loop, bar and
// time-code values are asked at most once per object, on first use.
class CAAXTransportInfo : public Corvel::Audio::DSP::ITransportInfo
{
public:
    // Used when the host does not say.
    static constexpr double kDefaultTicksPerBeat = 960000.0;

    CAAXTransportInfo(AAX_ITransport* transport, double sampleRate); // audio thread
    CAAXTransportInfo(const CAAXTransportInfo&) = delete;
    CAAXTransportInfo& operator=(const CAAXTransportInfo&) = delete;
    ~CAAXTransportInfo() override = default;

    // The host's recording state as the data model last heard it.
    void SetRecording(bool recording) { m_Recording = recording; }

    // audio thread (every query)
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
    void ComputeLoop() const;     // audio thread
    void ComputeBar() const;      // audio thread
    void ComputeTimeCode() const; // audio thread

    bool m_Recording = false;
    AAX_ITransport* m_pTransport;
    // A computed flag is set (release) only after its values are written.
    mutable std::atomic<bool> m_LoopComputed{false};
    mutable bool m_LoopValid = false;
    mutable std::atomic<bool> m_BarComputed{false};
    mutable bool m_BarValid = false;
    mutable std::atomic<bool> m_TimeCodeComputed{false};
    mutable bool m_TimeCodeValid = false;
    // Makes a question that arrives during a computation wait for its result.
    mutable Corvel::System::CCriticalSection m_Lock;
    mutable bool m_Looping = false;
    mutable double m_BarStart = 0.0;
    mutable double m_LoopStart = 0.0;
    mutable double m_LoopEnd = 0.0;
    mutable std::int32_t m_FrameRate = 0;
    mutable double m_TimeCodeOffset = 0.0;
    double m_SampleRate;
    double m_TicksPerBeat = kDefaultTicksPerBeat;
};

} // namespace CorvelExt::AAXPlugin
