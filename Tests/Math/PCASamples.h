#pragma once

#include "Math/CPCAnalysis.h"

#include <vector>

namespace Corvel::Test
{

// Adds each row as one sample of the analysis.
inline void AddSamples(Math::CPCAnalysis& analysis, const std::vector<std::vector<double>>& samples)
{
    for (const std::vector<double>& sample : samples)
        analysis.AddSample(sample.data());
}

} // namespace Corvel::Test
