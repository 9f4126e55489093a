/*
 * Gives the high-pass filter its product description and hands construction and copying to the
 * shared pass-filter template, which reaches the high-pass formula through the class's private
 * Design.
 */
#include "Audio/DSP/Filters/CButterworthHighPassFilter.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"

namespace Corvel::Audio::DSP::Filters {

namespace {

const CFilterProductInfo& GetHighPassProductInfo()
{
    // Built once on first use and shared by all instances, so the returned reference outlives any
    // single filter.
    static const CFilterProductInfo info(kBuiltInFilterVendor, "Butterworth HP Filter", "1.1", kBuiltInFilterCopyright,
                                         "", kBuiltInFilterCategory, "");
    return info;
}

} // namespace

CButterworthHighPassFilter::CButterworthHighPassFilter(const CSettings& settings)
    : TButterworthPassFilter(settings)
{
}

CButterworthHighPassFilter::CButterworthHighPassFilter(const CButterworthHighPassFilter& other)
    : TButterworthPassFilter(other)
{
}

CButterworthHighPassFilter::~CButterworthHighPassFilter() = default;

const IConstFilterProductInfo& CButterworthHighPassFilter::GetProductInfo() const
{
    return GetHighPassProductInfo();
}

} // namespace Corvel::Audio::DSP::Filters
