/*
 * Keeps a fixed-size heap array of doubles, allocated once by a helper that both constructors
 * reach, while the stored count bounds each later read and write.
 */
#include "DataModel/CParamsValues.h"

#include <algorithm>
#include <new>

namespace Corvel::Audio::DSP {

namespace {

// Gives null both for a count of zero or less and for a failed allocation; the constructor turns
// either case into a count of 0.
double* NewValues(std::int32_t count, const double* source)
{
    if (count <= 0)
        return nullptr;
    double* values = new (std::nothrow) double[static_cast<std::size_t>(count)];
    if (values == nullptr)
        return nullptr;
    if (source != nullptr)
        std::copy(source, source + count, values);
    else
        std::fill(values, values + count, 0.0);
    return values;
}

} // namespace

CParamsValues::CParamsValues(std::int32_t count, const double* source)
    : m_pValues(NewValues(count, source))
{
    // Without memory the set holds nothing rather than claiming slots it lacks.
    m_Count = m_pValues != nullptr ? count : 0;
}

CParamsValues::CParamsValues(const CParamsValues& other)
    : CParamsValues(other.m_Count, other.m_pValues)
{
}

CParamsValues::~CParamsValues() { delete[] m_pValues; }

std::int32_t CParamsValues::GetCount() const { return m_Count; } // audio thread

double CParamsValues::GetValue(std::int32_t index) const // audio thread
{
    // With a count of 3, indices 0 to 2 read a slot while -1 and 3 give 0.0. A null array is not
    // indexed, because its count is 0.
    return index >= 0 && index < m_Count ? m_pValues[index] : 0.0;
}

void CParamsValues::SetValue(std::int32_t index, double value) // audio thread
{
    if (index >= 0 && index < m_Count)
        m_pValues[index] = value;
}

} // namespace Corvel::Audio::DSP
