#include "Audio/Plugin/CAudioPluginCpuMeter.h"

#include <cmath>
#include <cstring>

namespace Corvel::Audio::Plugin
{

namespace
{

// True for magnitudes below 2^-1021: biased binary exponent 0 (zero and subnormals)
// or 1. Multiplying such a value by a factor close to 1 rounds back to itself, so a
// decaying peak would stick there instead of reaching 0.
bool IsNearDenormal(double value) // audio thread
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint64_t exponent = (bits >> 52) & 0x7ffu;
    return exponent <= 1;
}

} // namespace

CAudioPluginCpuMeter::CAudioPluginCpuMeter(bool enabled, System::IMonotonicClock* clock)
    : m_Watch(clock), m_Enabled(enabled)
{
}

void CAudioPluginCpuMeter::SetConnected(bool connected)
{
    m_Connected.store(connected, std::memory_order_release);
}

bool CAudioPluginCpuMeter::IsConnected() const
{
    return m_Connected.load(std::memory_order_acquire);
}

void CAudioPluginCpuMeter::StartMeasurement() // audio thread
{
    if (m_Enabled && IsConnected())
        m_Watch.Start();
}

void CAudioPluginCpuMeter::StopMeasurement() // audio thread
{
    m_Watch.Stop();
}

void CAudioPluginCpuMeter::EndAudioBlock(std::int32_t n, double sampleRate) // audio thread
{
    if (!m_Enabled)
        return;
    m_Watch.Stop();
    // A rate that is negative or not a number would turn both loads into garbage for good.
    if (n <= 0 || !IsConnected() || !(sampleRate > 0.0) || !std::isfinite(sampleRate))
        return;

    const double blockSeconds = static_cast<double>(n) / sampleRate;
    if (blockSeconds != m_BlockSeconds)
    {
        // Hosts keep the block length steady, so these are worked out once per length.
        m_BlockSeconds = blockSeconds;
        m_AverageFactor = std::exp(-(std::log(10.0) / 1.5) * blockSeconds);
        m_HoldBlocks = std::floor(2.0 / blockSeconds);
        const double releaseBlocks = std::floor(6.0 / blockSeconds);
        m_ReleaseFactor = releaseBlocks == 0.0 ? 1.0 : std::pow(10.0, -1.0 / releaseBlocks);
    }
    const auto elapsedTicks = static_cast<std::int64_t>(m_Watch.GetStopTicks() - m_Watch.GetStartTicks());
    const double elapsedSeconds =
        static_cast<double>(elapsedTicks) * m_Watch.GetNumerator() / m_Watch.GetDenominator() * 1e-9;
    const double load = elapsedSeconds / blockSeconds;

    // Falls by a factor of ten in 1.5 s.
    const double average = m_Average.load(std::memory_order_relaxed);
    m_Average.store((average - load) * m_AverageFactor + load, std::memory_order_relaxed);

    // Held for 2 s of blocks, then falls by a factor of ten in 6 s.
    const double magnitude = std::fabs(load);
    double peak = m_Peak.load(std::memory_order_relaxed);
    if (magnitude > peak)
    {
        peak = magnitude;
        m_PeakHoldBlocks = 0;
    }
    else if (static_cast<double>(m_PeakHoldBlocks) < m_HoldBlocks)
    {
        ++m_PeakHoldBlocks;
    }
    else
    {
        peak = (peak - magnitude) * m_ReleaseFactor + magnitude;
    }
    if (IsNearDenormal(peak))
        peak = 0.0;
    m_Peak.store(peak, std::memory_order_relaxed);
}

double CAudioPluginCpuMeter::GetLoad() const
{
    return m_Average.load(std::memory_order_relaxed);
}

double CAudioPluginCpuMeter::GetMaxLoad() const
{
    return m_Peak.load(std::memory_order_relaxed);
}

} // namespace Corvel::Audio::Plugin
