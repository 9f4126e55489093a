/*
 * Adapts the shared Butterworth pass filter to a low-pass: the template base does the common work,
 * while the code here supplies the product description and, when a filter is built from settings,
 * a default cutoff of 22000.
 */
#include "Audio/DSP/Filters/CButterworthLowPassFilter.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"

namespace Corvel::Audio::DSP::Filters {

namespace {

const CFilterProductInfo& GetLowPassProductInfo()
{
    // Built on the first call and then kept, so the returned reference stays valid for every
    // filter that hands it out.
    static const CFilterProductInfo info(kBuiltInFilterVendor, "Butterworth LP Filter", "1.1", kBuiltInFilterCopyright,
                                         "", kBuiltInFilterCategory, "");
    return info;
}

} // namespace

CButterworthLowPassFilter::CButterworthLowPassFilter(const CSettings& settings)
    : TButterworthPassFilter(settings)
{
    // A low-pass starts open.
    if (m_InputParamsInfo.GetCount() > kFrequencyParam)
        m_InputParamsInfo.GetVector()[kFrequencyParam].SetDefaultValue(22000.0);
}

CButterworthLowPassFilter::CButterworthLowPassFilter(const CButterworthLowPassFilter& other)
    : TButterworthPassFilter(other)
{
}

CButterworthLowPassFilter::~CButterworthLowPassFilter() = default;

const IConstFilterProductInfo& CButterworthLowPassFilter::GetProductInfo() const
{
    return GetLowPassProductInfo();
}

} // namespace Corvel::Audio::DSP::Filters
