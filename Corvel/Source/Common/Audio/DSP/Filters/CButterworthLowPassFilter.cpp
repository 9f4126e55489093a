#include "Audio/DSP/Filters/CButterworthLowPassFilter.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"

#include <new>

namespace Corvel::Audio::DSP::Filters {

namespace {

const CFilterProductInfo& GetLowPassProductInfo()
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "Butterworth LP Filter", "1.1", kBuiltInFilterCopyright,
                                         "", kBuiltInFilterCategory, "");
    return info;
}

} // namespace

CButterworthLowPassFilter::CButterworthLowPassFilter(const CSettings& settings)
    : CButterworthFilter(settings)
{
    // A low-pass starts open.
    if (m_InputParamsInfo.GetCount() > kFrequencyParam)
        m_InputParamsInfo.GetVector()[kFrequencyParam].SetDefaultValue(22000.0);
}

CButterworthLowPassFilter::CButterworthLowPassFilter(const CButterworthLowPassFilter& other)
    : CButterworthFilter(other)
{
}

CButterworthLowPassFilter::~CButterworthLowPassFilter() = default;

IFilter* CButterworthLowPassFilter::Clone() const
{
    return new (std::nothrow) CButterworthLowPassFilter(*this);
}

const IConstFilterProductInfo& CButterworthLowPassFilter::GetProductInfo() const
{
    return GetLowPassProductInfo();
}

void CButterworthLowPassFilter::OnInputParamsChanged(const Containers::IConstValueVector<double>& values) // audio thread
{
    if (ApplyParams(values))
        UpdateCascade();
}

void CButterworthLowPassFilter::ProcessBlock(const CProcessData& data) // audio thread
{
    RunFrameLoop(*this, data);
}

} // namespace Corvel::Audio::DSP::Filters
