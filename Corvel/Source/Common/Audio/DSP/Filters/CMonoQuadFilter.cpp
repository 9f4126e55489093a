#include "Audio/DSP/Filters/CMonoQuadFilter.h"

#include "Audio/DSP/Filters/ResponseCurvesInfo.h"
#include "Math/TFunction.h"

#include <algorithm>
#include <new>

namespace Corvel::Audio::DSP::Filters {

namespace {

constexpr std::int32_t kCurveCount = 3;

// Shared by every first-order filter; built on first use.
const CCurveInfos& GetOutputCurveInfos()
{
    static const CCurveInfos infos = MakeResponseCurvesInfo();
    return infos;
}

enum EPublished
{
    kInputCoeff0,
    kInputCoeff1,
    kOutputCoeff1,
    kInvSampleRate,
};

// Copies the three coefficients when any differs; true when it copied.
bool CopyCoefficients(Functions::CMonoQuadFrequencyResponse& response, const double (&values)[4])
{
    if (response.inputCoeff0 == values[kInputCoeff0] && response.inputCoeff1 == values[kInputCoeff1] &&
        response.outputCoeff1 == values[kOutputCoeff1])
        return false;
    response.inputCoeff0 = values[kInputCoeff0];
    response.inputCoeff1 = values[kInputCoeff1];
    response.outputCoeff1 = values[kOutputCoeff1];
    return true;
}

} // namespace

CMonoQuadFilter::CMonoQuadFilter(std::int32_t channels)
    : m_FrameProcessor(channels, channels, 0)
    , m_ProcessInfo(channels > 0 ? channels : 0)
{
    try
    {
        m_ChannelStates.resize(static_cast<std::size_t>(channels > 0 ? channels : 0));
        SetOutputCurvesInfo(GetOutputCurveInfos());
        BindOutputCurves();
    }
    catch (const std::bad_alloc&)
    {
        // Without memory the filter keeps no channel and publishes no curve.
        m_ChannelStates.clear();
        m_FrameProcessor.SetChannels(0, 0);
    }
}

CMonoQuadFilter::CMonoQuadFilter(const CMonoQuadFilter& other)
    : CBaseCoreDSPFilter(other)
    , m_FrameProcessor(other.m_FrameProcessor)
    , m_ProcessInfo(other.m_ProcessInfo)
    , m_Coefficients(other.m_Coefficients)
    , m_InvSampleRate(other.m_InvSampleRate)
    , m_GainResponse(other.m_GainResponse)
    , m_PhaseResponse(other.m_PhaseResponse)
{
    try
    {
        m_ChannelStates = other.m_ChannelStates;
        BindOutputCurves();
    }
    catch (const std::bad_alloc&)
    {
        m_ChannelStates.clear();
        m_FrameProcessor.SetChannels(0, 0);
    }
}

CMonoQuadFilter::~CMonoQuadFilter() = default;

void CMonoQuadFilter::BindOutputCurves()
{
    m_GaindBResponse.SetAt(0, &m_GainResponse);
    m_GaindBResponse.SetAt(1, &Math::GetTodBFunction());
    m_CurveFunctions.SetCount(kCurveCount);
    m_CurveFunctions.SetValue(kGainCurve, m_GainResponse);
    m_CurveFunctions.SetValue(kGaindBCurve, m_GaindBResponse);
    m_CurveFunctions.SetValue(kPhaseCurve, m_PhaseResponse);
    m_CurveDirtyFlags.GetVector().SetSize(kCurveCount);
    for (std::int32_t i = 0; i < kCurveCount; ++i)
        m_CurveDirtyFlags.GetAt(i).ClearDirty();
}

const IProcessInfo& CMonoQuadFilter::GetIOConfigurations() const
{
    return m_ProcessInfo;
}

void CMonoQuadFilter::RefreshOutputObjects()
{
    double values[4];
    if (!m_PublishedCoefficients.TakeChanged(values) || m_CurveDirtyFlags.GetCount() < kCurveCount)
        return;
    m_GainResponse.invSampleRate = values[kInvSampleRate];
    m_PhaseResponse.invSampleRate = values[kInvSampleRate];
    if (CopyCoefficients(m_GainResponse, values))
    {
        m_CurveDirtyFlags.GetAt(kGainCurve).SetDirty();
        m_CurveDirtyFlags.GetAt(kGaindBCurve).SetDirty();
    }
    if (CopyCoefficients(m_PhaseResponse, values))
        m_CurveDirtyFlags.GetAt(kPhaseCurve).SetDirty();
}

const OutputCurvesValues& CMonoQuadFilter::GetOutputCurvesValues() const
{
    return m_CurveFunctions;
}

OutputChanges& CMonoQuadFilter::GetOutputCurvesChanges()
{
    return m_CurveDirtyFlags;
}

void CMonoQuadFilter::SetInputParams(const IConstFilterProperties& properties) // audio thread
{
    CBaseCoreDSPFilter::SetInputParams(properties);
    PublishPendingCoefficients();
}

void CMonoQuadFilter::PublishPendingCoefficients() // audio thread
{
    if (!m_CoefficientsPending)
        return;
    m_CoefficientsPending = false;
    const double values[4] = {m_Coefficients.inputCoeff0, m_Coefficients.inputCoeff1, m_Coefficients.outputCoeff1,
                              m_InvSampleRate};
    m_PublishedCoefficients.Publish(values);
}

namespace {

// Channels first..first+Count-1 frame by frame, so that their recursions overlap.
template <std::int32_t Count>
void RunSteadyChannels(const CMonoQuadFilter::CCoefficients& c, CMonoQuadFilter::CChannelState* states,
                       const CProcessData& data, std::int32_t first, std::int32_t length) // audio thread
{
    const float* in[Count];
    float* out[Count];
    std::ptrdiff_t inStride[Count];
    std::ptrdiff_t outStride[Count];
    double x1[Count], y1[Count];
    for (std::int32_t k = 0; k < Count; ++k)
    {
        const IAudioStream& input = data.inputs->GetAt(first + k);
        IAudioStream& output = data.outputs->GetAt(first + k);
        in[k] = input.GetConstData();
        inStride[k] = input.GetStride();
        out[k] = output.GetData();
        outStride[k] = output.GetStride();
        x1[k] = states[first + k].x1;
        y1[k] = states[first + k].y1;
    }
    for (std::int32_t t = 0; t < length; ++t)
        for (std::int32_t k = 0; k < Count; ++k)
        {
            const double x = *in[k];
            in[k] += inStride[k];
            const double y = FlushTinyToZero(c.inputCoeff0 * x + c.inputCoeff1 * x1[k] + c.outputCoeff1 * y1[k]);
            *out[k] = FlushSubnormalToZero(static_cast<float>(y));
            out[k] += outStride[k];
            x1[k] = x;
            y1[k] = y;
        }
    for (std::int32_t k = 0; k < Count; ++k)
        states[first + k] = CMonoQuadFilter::CChannelState{x1[k], y1[k]};
}

} // namespace

void CMonoQuadFilter::RunSteadyBlock(const CProcessData& data) // audio thread
{
    const std::int32_t length = data.sampleCount > 0 ? data.sampleCount : 0;
    const std::int32_t count = static_cast<std::int32_t>(m_ChannelStates.size());
    std::int32_t k = 0;
    for (; k + 2 <= count; k += 2)
        RunSteadyChannels<2>(m_Coefficients, m_ChannelStates.data(), data, k, length);
    if (k < count)
        RunSteadyChannels<1>(m_Coefficients, m_ChannelStates.data(), data, k, length);
    for (std::int32_t j = count; j < m_FrameProcessor.GetOutputCount(); ++j)
    {
        IAudioStream& output = data.outputs->GetAt(j);
        float* samples = output.GetData();
        const std::ptrdiff_t stride = output.GetStride();
        for (std::int32_t t = 0; t < length; ++t)
            samples[t * stride] = 0.0f;
    }
}

void CMonoQuadFilter::OnSilentBlock(std::int32_t sampleCount) // audio thread
{
    if (sampleCount > 0)
        ClearChannelStates();
}

void CMonoQuadFilter::OnSetup(const CProcessSetup&, bool)
{
    m_InvSampleRate = m_SampleRate != 0.0 ? 1.0 / m_SampleRate : 0.0;
    // One state per channel that the processor both reads and writes.
    const std::int32_t count = m_FrameProcessor.SetChannels(m_MaxInputChannels, m_MaxOutputChannels)
                                   ? std::max(0, std::min(m_MaxInputChannels, m_MaxOutputChannels))
                                   : 0;
    try
    {
        m_ChannelStates.resize(static_cast<std::size_t>(count));
        m_ChannelStates.shrink_to_fit();
    }
    catch (const std::bad_alloc&)
    {
        // The kernel runs one state per processed channel: without them, no channel.
        m_ChannelStates.clear();
        m_FrameProcessor.SetChannels(0, 0);
    }
}

void CMonoQuadFilter::OnReset()
{
    ClearChannelStates();
}

void CMonoQuadFilter::ClearChannelStates() // audio thread
{
    std::fill(m_ChannelStates.begin(), m_ChannelStates.end(), CChannelState());
}

} // namespace Corvel::Audio::DSP::Filters
