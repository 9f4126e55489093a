/*
 * Keeps two linked values in step: the level as a fraction in m_Ramp[0] and its square, the factor
 * applied to samples, in m_Gain. ConvertVariationToStep fills the increments behind the level, a
 * kernel on the stack runs the samples, and ProcessBlock then takes the kernel's gain back and
 * settles on the end values of the variation.
 */
#include "Audio/DSP/Filters/CLevel.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"

#include <new>

namespace Corvel::Audio::DSP::Filters {

namespace {

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using CParamInfos = CoreUtilities::TDynamicCollection<CParamInfo, IConstParamInfo>;

// Shared by every level filter; built on first use.
const CParamInfos& GetLevelParamInfos()
{
    static const CParamInfos infos = [] {
        CParamInfos params;
        params.GetVector().SetSize(1);
        // A full sweep takes at least 80 ms wherever the core limits parameter slopes.
        DataModel::Objects::CMTSharedMetadata metadata;
        // In percent per second: 100 / 1250 = 0.08 s for the whole range.
        metadata.AddMaxSlopeParam(1250.0);
        params.GetVector()[0] =
            CParamInfo(DataModel::Objects::kParamReal, "Level", "%", "",
                       new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"), 0.0, 100.0, 100.0,
                       nullptr, &metadata);
        return params;
    }();
    return infos;
}

const CFilterProductInfo& GetLevelProductInfo()
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "Level", "1.0", kBuiltInFilterCopyright, "",
                                         kBuiltInFilterCategory, "");
    return info;
}

} // namespace

// A negative channel count is reported as zero in the process info.
CLevel::CLevel(std::int32_t channels)
    : m_FrameProcessor(channels, channels, 0)
    , m_ProcessInfo(channels > 0 ? channels : 0)
{
    try
    {
        SetInputParamsInfo(GetLevelParamInfos());
    }
    catch (const std::bad_alloc&)
    {
        // Without memory the filter describes no parameter.
    }
}

CLevel::CLevel(const CLevel& other)
    : CBaseCoreDSPFilter(other)
    , m_FrameProcessor(other.m_FrameProcessor)
    , m_ProcessInfo(other.m_ProcessInfo)
    , m_Gain(other.m_Gain)
{
    for (std::int32_t k = 0; k <= kStepRoom; ++k)
        m_Ramp[k] = other.m_Ramp[k];
}

CLevel::~CLevel() = default;

IFilter* CLevel::Clone() const
{
    return new (std::nothrow) CLevel(*this);
}

const IConstFilterProductInfo& CLevel::GetProductInfo() const
{
    return GetLevelProductInfo();
}

const IProcessInfo& CLevel::GetIOConfigurations() const
{
    return m_ProcessInfo;
}

void CLevel::SetInputParams(const IConstFilterProperties& properties) // audio thread
{
    const auto& values = properties.GetParamsValues();
    // With a value count other than one the level stays, and the gain is derived again from it. A
    // level of 50 % gives 0.5 and a gain of 0.25, about -12 dB.
    if (values.GetCount() == 1)
        m_Ramp[0] = values.GetValue(kLevelParam) * 0.01;
    m_Gain = m_Ramp[0] * m_Ramp[0];
}

void CLevel::OnSetup(const CProcessSetup&, bool)
{
    m_FrameProcessor.SetChannels(m_MaxInputChannels, m_MaxOutputChannels);
}

void CLevel::ProcessBlock(const CProcessData& data) // audio thread
{
    CFrameKernel kernel;
    // The callback seeds the kernel with the stored gain, since the kernel itself derives one only
    // in UpdateDerivedValues. When the call returns false, neither the gain nor the end values are
    // taken over.
    if (!RunScalarRampBlock(*this, m_FrameProcessor, m_Ramp, kernel, data,
                            [this](CFrameKernel& k) { k.gain = m_Gain; }))
        return;
    m_Gain = kernel.gain;
    // Increments added sample by sample gather rounding errors, so a varied block finishes on the
    // stated end values. This must follow the line above, whose gain it replaces.
    if (data.variations)
        SetInputParams(data.variations->GetEndValues());
}

void CLevel::ConvertVariationToStep(std::int32_t step, const Containers::IConstValueVector<double>& increments) // audio thread
{
    if (step < 0 || step >= kStepRoom || increments.GetCount() != 1)
        return;
    // Slot 0 is the level itself, so step 0 lands in slot 1. An increment of 0.5 % is stored as
    // 0.005; the squaring happens later, on the level and not on the step.
    m_Ramp[step + 1] = increments.GetValue(kLevelParam) * 0.01;
}

} // namespace Corvel::Audio::DSP::Filters
