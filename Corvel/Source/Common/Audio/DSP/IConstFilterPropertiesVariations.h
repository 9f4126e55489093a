#pragma once

#include "Audio/DSP/IConstFilterProperties.h"
#include "Containers/IConstValueVector.h"
#include "Containers/IConstVector.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// The input values of one block: the set at its first sample, the set after its last,
// and per kind the variation lists (none: nothing of that kind changes; one entry: the
// per-sample increment of each changed parameter, or 1/n for each changed object).
class IConstFilterPropertiesVariations
{
public:
    virtual const IConstFilterProperties& GetStartValues() const = 0;
    virtual const IConstFilterProperties& GetEndValues() const = 0;
    // kind is one of the kind indexes 0 to 4; it is not checked.
    virtual const Containers::IConstVector<Containers::IConstValueVector<double>>& GetVariations(
        std::int32_t kind) const = 0;
    virtual ~IConstFilterPropertiesVariations() = default;
};

} // namespace Corvel::Audio::DSP
