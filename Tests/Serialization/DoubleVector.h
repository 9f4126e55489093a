#pragma once

#include "Containers/CExpGrowthStrategy.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TMemoryCopier.h"

#include <cstdint>
#include <initializer_list>

namespace Corvel::Test
{

// The growable vector of doubles that the vector serializers' tests write and read.
using DoubleVector = Core::TDynamicVector<double, Core::CExpGrowthStrategy, Core::TMemoryCopier>;

inline void Fill(DoubleVector& vector, std::initializer_list<double> values)
{
    vector.SetSize(static_cast<std::int32_t>(values.size()), true);
    std::int32_t i = 0;
    for (double value : values)
        vector[i++] = value;
}

} // namespace Corvel::Test
