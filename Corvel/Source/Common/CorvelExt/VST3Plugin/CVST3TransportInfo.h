#pragma once

#include "Audio/DSP/ITransportInfo.h"
#include "Platform/VST3/VST3Processing.h"

namespace CorvelExt::VST3Plugin
{

// The host's transport of one block, read from its process context (not owned, may be
// absent: then every value is 0 or false).
class CVST3TransportInfo : public Corvel::Audio::DSP::ITransportInfo
{
public:
    explicit CVST3TransportInfo(const VST3::ProcessContext* context) : m_pContext(context) {}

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
    const VST3::ProcessContext* m_pContext;
};

} // namespace CorvelExt::VST3Plugin
