#pragma once

#include "DataModel/IConstProductInfo.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// Product categories; the host-facing code translates them to its own names.
enum EFilterProductCategory : std::int32_t
{
    kCategoryEffect = 0,
    kCategoryInstrument = 1,
    kCategoryMIDIProcessor = 2,
    kCategoryAnalyzer = 3,
    kCategoryDynamics = 4,
    kCategoryEQ = 5,
    kCategoryFilter = 6,
    kCategoryDistortion = 7,
    kCategoryDelay = 8,
    kCategoryReverb = 9,
    kCategoryModulation = 10,
    kCategoryUnnamed = 11, // handled as an effect
    kCategoryGenerator = 12,
    kCategoryUnspecified = 13,
    kCategoryOther = 14,
};

// A filter's or the product's self-description. Texts are never null.
class IConstFilterProductInfo : public virtual DataModel::Objects::IConstProductInfo
{
public:
    virtual std::int32_t GetCategory() const = 0;
};

} // namespace Corvel::Audio::DSP
