/*
 * Answers transport questions from the host's process context, in most cases by testing a state
 * flag through Has and falling back to 0 or false. VST3 hosts mark optional fields as valid in
 * that state word, so a field without its flag must not be used. Nothing is cached: each call
 * reads the context again, which therefore has to outlive the object.
 */
#include "CorvelExt/VST3Plugin/CVST3TransportInfo.h"

namespace CorvelExt::VST3Plugin
{

namespace
{

using Context = VST3::ProcessContext;

// True implies a context, so callers may dereference it after this test alone.
bool Has(const Context* context, std::uint32_t flag)
{
    return context != nullptr && (context->state & flag) != 0;
}

} // namespace

// audio thread (every operation)
double CVST3TransportInfo::GetTempo() const
{
    return Has(m_pContext, Context::kTempoValid) ? m_pContext->tempo : 0.0;
}

std::int32_t CVST3TransportInfo::GetTimeSigNumerator() const
{
    return Has(m_pContext, Context::kTimeSigValid) ? m_pContext->timeSigNumerator : 0;
}

std::int32_t CVST3TransportInfo::GetTimeSigDenominator() const
{
    // Callers must expect 0 here before they divide by it.
    return Has(m_pContext, Context::kTimeSigValid) ? m_pContext->timeSigDenominator : 0;
}

bool CVST3TransportInfo::IsPlaying() const
{
    return Has(m_pContext, Context::kPlaying);
}

bool CVST3TransportInfo::IsCycling() const
{
    return Has(m_pContext, Context::kCycleActive);
}

bool CVST3TransportInfo::IsRecording() const
{
    return Has(m_pContext, Context::kRecording);
}

std::int64_t CVST3TransportInfo::GetSamplePosition() const
{
    // The sample position has no validity flag in VST3; a context is enough.
    return m_pContext != nullptr ? m_pContext->projectTimeSamples : 0;
}

double CVST3TransportInfo::GetTimePosition() const
{
    // Seconds from samples: 96000 at 48000 Hz gives 2.0. A rate of zero would divide by zero.
    if (m_pContext == nullptr || m_pContext->sampleRate == 0.0)
        return 0.0;
    return static_cast<double>(m_pContext->projectTimeSamples) / m_pContext->sampleRate;
}

double CVST3TransportInfo::GetMusicalPosition() const
{
    return Has(m_pContext, Context::kProjectTimeMusicValid) ? m_pContext->projectTimeMusic : 0.0;
}

double CVST3TransportInfo::GetBarStartPosition() const
{
    return Has(m_pContext, Context::kBarPositionValid) ? m_pContext->barPositionMusic : 0.0;
}

double CVST3TransportInfo::GetCycleStart() const
{
    return Has(m_pContext, Context::kCycleValid) ? m_pContext->cycleStartMusic : 0.0;
}

double CVST3TransportInfo::GetCycleEnd() const
{
    return Has(m_pContext, Context::kCycleValid) ? m_pContext->cycleEndMusic : 0.0;
}

std::int32_t CVST3TransportInfo::GetFrameRateType() const
{
    if (!Has(m_pContext, Context::kSmpteValid))
        return Corvel::Audio::DSP::kFrameRateNone;
    using namespace Corvel::Audio::DSP;
    switch (m_pContext->frameRate.framesPerSecond)
    {
    case 24:
        return kFrameRate24;
    case 25:
        return kFrameRate25;
    case 30:
        return (m_pContext->frameRate.flags & VST3::FrameRate::kDropRate) != 0 ? kFrameRate30Drop
                                                                               : kFrameRate30;
    case 60:
        return kFrameRate60;
    // A rate not listed, such as 50, is reported as none, like a missing time code.
    default:
        return kFrameRateNone;
    }
}

// The result is in frames: 120 sub-frames give 1.5.
double CVST3TransportInfo::GetTimeCodeOffset() const
{
    // 80 sub-frames per frame.
    return Has(m_pContext, Context::kSmpteValid) ? m_pContext->smpteOffsetSubframes * 0.0125 : 0.0;
}

} // namespace CorvelExt::VST3Plugin
