#include "Audio/DSP/COutputDataSync.h"

#include <cmath>
#include <limits>

namespace Corvel::Audio::DSP {

namespace {

// sampleRate / refreshRate truncated toward zero. A quotient beyond the counter's range
// (a tiny refresh rate) saturates instead of overflowing the conversion.
std::int32_t ComputePeriod(double sampleRate, double refreshRate)
{
    if (refreshRate == 0.0)
        return 0;
    const double period = std::trunc(sampleRate / refreshRate);
    if (std::isnan(period))
        return 0;
    if (period >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (period <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(period);
}

} // namespace

COutputDataSync::COutputDataSync() = default;

COutputDataSync::~COutputDataSync() = default;

bool COutputDataSync::IsSyncDue() const { return m_Counter >= m_Period; } // audio thread

void COutputDataSync::ResetCounter() { m_Counter = 0; } // audio thread

void COutputDataSync::SetRefreshRate(double rate)
{
    m_RefreshRate = rate;
    m_Period = ComputePeriod(m_SampleRate, rate);
}

double COutputDataSync::GetRefreshRate() const { return m_RefreshRate; }

void COutputDataSync::SetSampleRate(double rate)
{
    m_SampleRate = rate;
    m_Period = ComputePeriod(rate, m_RefreshRate);
    m_Counter = m_Period;
}

void COutputDataSync::AddSamples(std::int32_t count) // audio thread
{
    // Saturates: a counter nobody resets must not wrap round to "not due".
    const std::int64_t sum = static_cast<std::int64_t>(m_Counter) + count;
    if (sum > std::numeric_limits<std::int32_t>::max())
        m_Counter = std::numeric_limits<std::int32_t>::max();
    else if (sum < std::numeric_limits<std::int32_t>::min())
        m_Counter = std::numeric_limits<std::int32_t>::min();
    else
        m_Counter = static_cast<std::int32_t>(sum);
}

} // namespace Corvel::Audio::DSP
