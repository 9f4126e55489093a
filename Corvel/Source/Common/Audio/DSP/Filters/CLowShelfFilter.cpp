/*
 * Builds a low shelf for a given channel count, copies it member by member, and hands out a single
 * product description, created when first asked for and kept for all instances.
 */
#include "Audio/DSP/Filters/CLowShelfFilter.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"

namespace Corvel::Audio::DSP::Filters {

CLowShelfFilter::CLowShelfFilter(std::int32_t channels)
    : TShelfFilter(channels)
{
}

CLowShelfFilter::CLowShelfFilter(const CLowShelfFilter& other) = default;

CLowShelfFilter::~CLowShelfFilter() = default;

const IConstFilterProductInfo& CLowShelfFilter::GetProductInfo() const
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "Low Shelf Filter", "1.0", kBuiltInFilterCopyright, "",
                                         kBuiltInFilterCategory, "");
    return info;
}

} // namespace Corvel::Audio::DSP::Filters
