#pragma once

#include "Bench/Audio/DSP/FilterBlockBench.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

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

// The sections the product's defaults leave active, in its order, each with its own state;
// the pickup and equaliser gains in dB.
constexpr double kPickupGainDb = 7.0;
constexpr double kEQGainDb = -8.2;

struct CDefaultSections
{
    CFirstOrder lowCut = OnePoleHighPass(43.0897);
    CSection bell = Bell(4379.7, 1.32194, 10.0);
    CFirstOrder highCut = OnePoleLowPass(10492.5);
    CFirstOrder brightness = FirstOrderHighShelf(3600.0, 0.0);
    CFirstOrder volumeShelf = FirstOrderHighShelf(4500.0, 0.0);
};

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
                x = m_Sections.lowCut.Run(c, x);
                x = m_Sections.bell.Run(c, x);
                x = m_Sections.highCut.Run(c, x);
                x *= m_EQGain;
                x = m_Sections.brightness.Run(c, x);
                x *= m_OutputGain;
                x *= m_Level;
                x = m_Sections.volumeShelf.Run(c, x);
                dst[c][t] = Flush(static_cast<float>(x));
            }
    }

private:
    double m_PickupGain = std::pow(10.0, kPickupGainDb / 20.0);
    double m_EQGain = std::pow(10.0, kEQGainDb / 20.0);
    double m_OutputGain = 1.0;
    double m_Level = 1.0;
    CDefaultSections m_Sections;
};

// The same sections with the arithmetic the product's filters do between them: each
// filter hands the next a float stream (its output narrowed and flushed), the cuts
// cross-fade their section with its input at weight 1, the body comb runs its line at
// amount 0, and the unity gain, level and the bypassed tone are plain copies. Its cost
// is what any scheduling of the product's filters must pay at least.
class CFloatStreamsCascade
{
public:
    CFloatStreamsCascade() { benchmark::DoNotOptimize(static_cast<void*>(this)); }

    // Filter s works on sample t - 2s while filter s - 1 works on sample t - 2s + 2, so
    // the filters of one pass do not wait on one another: the processor overlaps their
    // recursions, and each filter still takes its samples in order. The fastest order
    // found for this arithmetic (one filter after another over the block, or all of them
    // per sample, are slower).
    void Run(const float* const* src, float* const* dst, std::int32_t channels, std::int32_t n)
    {
        if (channels == 1)
            RunChannels<1>(src, dst, n);
        else
            RunChannels<2>(src, dst, n);
    }

private:
    static constexpr std::int32_t kStages = 8;
    static constexpr std::int32_t kSkew = 2;

    template <std::int32_t Channels>
    void RunChannels(const float* const* src, float* const* dst, std::int32_t n)
    {
        // pipe[s][c][i]: what filter s handed on, waiting for filter s + 1.
        float pipe[kStages][Channels][kSkew] = {};
        const std::int32_t fill = kSkew * (kStages - 1);
        std::int32_t t = 0;
        const auto pass = [&](std::int32_t at, auto all)
        {
            constexpr bool kAll = decltype(all)::value;
            const std::int32_t i = at & (kSkew - 1);
            const auto runs = [&](std::int32_t stage)
            {
                if constexpr (kAll)
                    return true;
                else
                    return at - kSkew * stage >= 0 && at - kSkew * stage < n;
            };
            for (std::int32_t c = 0; c < Channels; ++c)
            {
                if (runs(7))
                    dst[c][at - kSkew * 7] = Stream(m_Sections.volumeShelf.Run(c, pipe[6][c][i]));
                if (runs(6))
                    pipe[6][c][i] = Stream(m_Sections.brightness.Run(c, pipe[5][c][i]));
                if (runs(5))
                    pipe[5][c][i] = Comb(c, pipe[4][c][i]);
                if (runs(4))
                    pipe[4][c][i] = Flush(pipe[3][c][i] * m_EQGain);
                if (runs(3))
                    pipe[3][c][i] = Stream(FadedCut(m_Sections.highCut, c, pipe[2][c][i]));
                if (runs(2))
                    pipe[2][c][i] = Stream(m_Sections.bell.Run(c, pipe[1][c][i]));
                if (runs(1))
                    pipe[1][c][i] = Stream(FadedCut(m_Sections.lowCut, c, pipe[0][c][i]));
                if (runs(0))
                    pipe[0][c][i] = Flush(src[c][at] * m_PickupGain);
            }
        };
        const std::int32_t steadyEnd = n;
        for (; t < fill && t < n + fill; ++t)
            pass(t, std::false_type{});
        for (; t < steadyEnd; ++t)
            pass(t, std::true_type{});
        for (; t < n + fill; ++t)
            pass(t, std::false_type{});
    }

private:
    static float Stream(double y) { return Flush(static_cast<float>(y)); }

    double FadedCut(CFirstOrder& section, std::int32_t c, double v)
    {
        return (1.0 - m_CutWeight) * v + section.Run(c, m_CutWeight * v);
    }

    float Comb(std::int32_t c, float input)
    {
        const double x = input;
        std::uint32_t& written = m_CombPosition[c];
        written = (written + 1u) & (kCombLength - 1u);
        m_CombLine[c][written] = x;
        const std::uint32_t back = written - m_CombDelay;
        const double g0 = m_CombLine[c][back & (kCombLength - 1u)];
        const double g1 = m_CombLine[c][(back - 1u) & (kCombLength - 1u)];
        return Stream((g0 + (g1 - g0) * m_CombFraction) * m_CombWet + x * m_CombDry);
    }

    static constexpr std::uint32_t kCombLength = 64;

    float m_PickupGain = static_cast<float>(std::pow(10.0, kPickupGainDb / 20.0));
    float m_EQGain = static_cast<float>(std::pow(10.0, kEQGainDb / 20.0));
    double m_CutWeight = 1.0;
    CDefaultSections m_Sections;
    // 10 mm at 48 kHz: 2.82 samples.
    std::uint32_t m_CombDelay = 2;
    double m_CombFraction = 10.0 * 5.882352941176471e-6 * kRate - 2.0;
    double m_CombWet = 0.0;
    double m_CombDry = 1.0;
    double m_CombLine[kMaxChannels][kCombLength] = {};
    std::uint32_t m_CombPosition[kMaxChannels] = {};
};

} // namespace Corvel::Bench::Strumfold
