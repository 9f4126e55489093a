/*
 * Gives the parameter array its copying and its zero-filled growth, so that no value is read
 * before it has been defined.
 */
#include "Audio/DSP/CDynamicParamsValues.h"

#include <algorithm>

namespace Corvel::Audio::DSP {

CDynamicParamsValues::CDynamicParamsValues(std::int32_t count, const double* values)
{
    SetCount(count);
    if (values != nullptr && m_Values.GetCount() > 0)
        std::copy(values, values + m_Values.GetCount(), m_Values.GetData());
}

// Delegates to the first constructor, so the count is set before the values are copied; an empty
// source copies nothing.
CDynamicParamsValues::CDynamicParamsValues(const CDynamicParamsValues& other)
    : CDynamicParamsValues(other.GetCount(), other.m_Values.GetData())
{
}

CDynamicParamsValues& CDynamicParamsValues::operator=(const CDynamicParamsValues& other)
{
    if (this != &other)
    {
        const std::int32_t count = other.GetCount();
        m_Values.SetSize(count, true);
        if (count > 0)
            std::copy(other.m_Values.GetData(), other.m_Values.GetData() + count, m_Values.GetData());
    }
    return *this;
}

CDynamicParamsValues::~CDynamicParamsValues() = default;

void CDynamicParamsValues::Resize(std::int32_t count) // audio thread once sized
{
    const std::int32_t oldCount = m_Values.GetCount();
    m_Values.SetSize(count, false);
    // The count is read back after the resize, so the fill covers just the added slots: growing
    // from 3 to 5 zeroes indexes 3 and 4, and shrinking writes nothing.
    const std::int32_t newCount = m_Values.GetCount();
    // One new value, the usual step between items, is no call to memset.
    if (newCount == oldCount + 1)
        m_Values[oldCount] = 0.0;
    else if (newCount > oldCount)
        std::fill(m_Values.GetData() + oldCount, m_Values.GetData() + newCount, 0.0);
}

} // namespace Corvel::Audio::DSP
