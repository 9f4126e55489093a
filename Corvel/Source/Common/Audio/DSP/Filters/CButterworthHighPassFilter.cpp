#include "Audio/DSP/Filters/CButterworthHighPassFilter.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"

#include <new>

namespace Corvel::Audio::DSP::Filters {

namespace {

const CFilterProductInfo& GetHighPassProductInfo()
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "Butterworth HP Filter", "1.1", kBuiltInFilterCopyright,
                                         "", kBuiltInFilterCategory, "");
    return info;
}

} // namespace

CButterworthHighPassFilter::CButterworthHighPassFilter(const CSettings& settings)
    : CButterworthFilter(settings)
{
}

CButterworthHighPassFilter::CButterworthHighPassFilter(const CButterworthHighPassFilter& other)
    : CButterworthFilter(other)
{
}

CButterworthHighPassFilter::~CButterworthHighPassFilter() = default;

IFilter* CButterworthHighPassFilter::Clone() const
{
    return new (std::nothrow) CButterworthHighPassFilter(*this);
}

const IConstFilterProductInfo& CButterworthHighPassFilter::GetProductInfo() const
{
    return GetHighPassProductInfo();
}

void CButterworthHighPassFilter::OnInputParamsChanged(const Containers::IConstValueVector<double>& values) // audio thread
{
    if (ApplyParams(values))
        UpdateCascade();
}

void CButterworthHighPassFilter::ProcessBlock(const CProcessData& data) // audio thread
{
    RunFrameLoop(*this, data);
}

} // namespace Corvel::Audio::DSP::Filters
