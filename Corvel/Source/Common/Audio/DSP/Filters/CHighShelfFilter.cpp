/*
 * Builds a high shelf for a given channel count, copies it member by member, and names it through
 * one product description that is created on the first request and shared by every later one.
 */
#include "Audio/DSP/Filters/CHighShelfFilter.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"

namespace Corvel::Audio::DSP::Filters {

CHighShelfFilter::CHighShelfFilter(std::int32_t channels)
    : TShelfFilter(channels)
{
}

CHighShelfFilter::CHighShelfFilter(const CHighShelfFilter& other) = default;

CHighShelfFilter::~CHighShelfFilter() = default;

const IConstFilterProductInfo& CHighShelfFilter::GetProductInfo() const
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "High Shelf Filter", "1.0", kBuiltInFilterCopyright, "",
                                         kBuiltInFilterCategory, "");
    return info;
}

} // namespace Corvel::Audio::DSP::Filters
