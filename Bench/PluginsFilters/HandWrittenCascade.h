#pragma once

#include "Bench/Audio/DSP/FilterBlockBench.h"

#include <cmath>
#include <cstdint>

// The yardstick of the product benchmarks: the sections that are active at the product's
// defaults (gains, first-order shelves and cuts, the "Single Hot" bell, level), written
// by hand in double precision, in the product's order.
namespace Corvel::Bench::Strumfold
{

using Corvel::Audio::DSP::BenchSupport::Flush;
using Corvel::Audio::DSP::BenchSupport::FlushTiny;

constexpr double kPi = 3.141592653589793;
constexpr double kRate = 48000.0;
constexpr std::int32_t kMaxChannels = 2;

// One section: y = b0 x + b1 x1 + b2 x2 + f1 y1 + f2 y2 per channel.
struct CSection
{
    double b0, b1, b2, f1, f2;
    double x1[kMaxChannels] = {}, x2[kMaxChannels] = {}, y1[kMaxChannels] = {}, y2[kMaxChannels] = {};

    double Run(std::int32_t c, double x)
    {
        const double y = FlushTiny(b0 * x + b1 * x1[c] + b2 * x2[c] + f1 * y1[c] + f2 * y2[c]);
        x2[c] = x1[c], x1[c] = x, y2[c] = y1[c], y1[c] = y;
        return y;
    }
};

// First-order section: y = b0 x + b1 x1 + f1 y1 per channel.
struct CFirstOrder
{
    double b0, b1, f1;
    double x1[kMaxChannels] = {}, y1[kMaxChannels] = {};

    double Run(std::int32_t c, double x)
    {
        const double y = FlushTiny(b0 * x + b1 * x1[c] + f1 * y1[c]);
        x1[c] = x, y1[c] = y;
        return y;
    }
};

inline CFirstOrder OnePoleHighPass(double frequency)
{
    const double w = 2.0 * kPi * frequency / kRate, s = std::sin(w), k = std::cos(w), d = 1.0 / (1.0 + s + k);
    return {(1 + k) * d, -(1 + k) * d, (1 + k - s) * d};
}

inline CFirstOrder OnePoleLowPass(double frequency)
{
    const double w = 2.0 * kPi * frequency / kRate, s = std::sin(w), k = std::cos(w), d = 1.0 / (1.0 + s + k);
    return {s * d, s * d, (1 - s + k) * d};
}

// First-order high shelf of gain dB: the low-pass part plus the scaled high-pass part.
inline CFirstOrder FirstOrderHighShelf(double frequency, double dB)
{
    const CFirstOrder low = OnePoleLowPass(frequency), high = OnePoleHighPass(frequency);
    const double g = std::pow(10.0, dB / 20.0);
    return {low.b0 + g * high.b0, low.b1 + g * high.b1, low.f1};
}

inline CSection Bell(double frequency, double octaves, double dB)
{
    const double w0 = 2.0 * kPi * frequency / kRate;
    const double alpha = std::sin(w0) * octaves * 0.5, a = std::pow(10.0, dB / 40.0), c = std::cos(w0);
    const double n = 1.0 / (alpha / a + 1.0);
    return {(alpha * a + 1) * n, -2 * c * n, (1 - alpha * a) * n, 2 * c * n, (alpha / a - 1) * n};
}

class CHandWrittenCascade
{
public:
    // The object escapes, so the gains are read from memory as the product reads its own.
    // (Passing each gain by reference instead lets g++ 12 drop their initialisation.)
    CHandWrittenCascade() { benchmark::DoNotOptimize(static_cast<void*>(this)); }

    // Planar channels (at most two), n samples each.
    void Run(const float* const* src, float* const* dst, std::int32_t channels, std::int32_t n)
    {
        for (std::int32_t t = 0; t < n; ++t)
            for (std::int32_t c = 0; c < channels; ++c)
            {
                double x = src[c][t] * m_PickupGain;
                x = m_LowCut.Run(c, x);
                x = m_Bell.Run(c, x);
                x = m_HighCut.Run(c, x);
                x *= m_EQGain;
                x = m_Brightness.Run(c, x);
                x *= m_OutputGain;
                x *= m_Level;
                x = m_VolumeShelf.Run(c, x);
                dst[c][t] = Flush(static_cast<float>(x));
            }
    }

private:
    double m_PickupGain = std::pow(10.0, 7.0 / 20.0);
    double m_EQGain = std::pow(10.0, -8.2 / 20.0);
    double m_OutputGain = 1.0;
    double m_Level = 1.0;
    CFirstOrder m_LowCut = OnePoleHighPass(43.0897);
    CSection m_Bell = Bell(4379.7, 1.32194, 10.0);
    CFirstOrder m_HighCut = OnePoleLowPass(10492.5);
    CFirstOrder m_Brightness = FirstOrderHighShelf(3600.0, 0.0);
    CFirstOrder m_VolumeShelf = FirstOrderHighShelf(4500.0, 0.0);
};

} // namespace Corvel::Bench::Strumfold
