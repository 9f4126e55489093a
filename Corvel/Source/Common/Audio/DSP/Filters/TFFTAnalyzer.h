/*
 * Writes each sample, already windowed, into several staggered frames; the one that fills is
 * transformed in place and blended into m_Spectrum, which all frames share. Configure must accept
 * a frame size first, since it creates the frames, window and tables that the other methods work
 * on. m_Changed joins the two halves: completed frames, resets and some settings raise it, and
 * UpdateCurves rewrites the tables when it finds it raised. SkipSilence stands in for
 * ProcessSample on silent stretches and keeps the frames' spacing.
 */
#pragma once

#include "Audio/DSP/TFFT.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TEqualOperatorCopier.h"
#include "Containers/TMemoryCopier.h"
#include "Math/FunctionsLibrary.h"
#include "Math/TLUTFunction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Corvel::Audio::DSP::Algorithm
{

// Turns one channel of samples into a power spectrum smoothed over time: overlapping
// Hann-windowed frames, one FFT per completed frame, per-bin attack/release smoothing.
// On request the smoothed powers become two tables in dB (instant and held maxima)
// that the owner copies out as curves. Not thread-safe; knows nothing of filters.
//
// TSample is the input and smoothed-spectrum type, TCalc the arithmetic type (the FFT
// is only built for double), TTable the lookup table behind both curves.
template <class TSample, class TCalc, class TTable> class TFFTAnalyzer
{
public:
    using TableFunction = Math::TLUTFunction<TTable>;
    using TableValue = typename TTable::ValueType;

    // One of the overlapping frames. The buffer is both collection area and FFT workspace, so
    // after a transform it holds spectrum values until new samples overwrite them.
    struct CFFTLocalData
    {
        Core::TDynamicVector<TCalc, Core::CStepGrowthStrategy, Core::TMemoryCopier> buffer;
        // Negative: samples still to wait before this frame starts.
        std::int32_t position = 0;
    };

    TFFTAnalyzer()
    {
        FillStorage(m_Instant.GetTable(), TableValue(0));
        FillStorage(m_Maximum.GetTable(), TableValue(0));
    }
    TFFTAnalyzer(const TFFTAnalyzer&) = default;
    TFFTAnalyzer& operator=(const TFFTAnalyzer&) = default;
    ~TFFTAnalyzer() = default;

    // frameSize must be a power of two of at least 2 and sampleRate positive; other
    // calls are ignored, since the frames index their buffers by it.
    void Configure(std::int32_t frameSize, std::int32_t frameCount, double sampleRate, std::int32_t attack,
                   std::int32_t release, double topFrequency)
    {
        // A power of two shares no bit with the number below it: 1024 & 1023 is 0, but 1000 & 999
        // is 992. The negated rate test also rejects NaN. Nothing has been modified yet, so the
        // earlier configuration stays whole.
        if (frameSize < 2 || (frameSize & (frameSize - 1)) != 0 || !(sampleRate > 0.0))
            return;
        if (frameCount < 1)
            frameCount = 1;

        const bool allowShrink = m_Shrinkable != 0;
        bool frameSizeChanged = false;
        if (frameCount != m_Frames.GetCount() || frameSize != m_FrameSize)
        {
            m_Changed = 1;
            frameSizeChanged = frameSize != m_FrameSize;
            m_FrameSize = frameSize;
            m_Frames.SetSize(frameCount, allowShrink);
            // FrameOffset reads m_Frames and m_FrameSize, so both are set before this loop. With 4
            // frames of 1024 samples the positions become 0, −256, −512 and −768; once the first
            // is full, a frame completes every 256 samples.
            for (std::int32_t i = 0; i < frameCount; ++i)
            {
                m_Frames[i].buffer.SetSize(frameSize, allowShrink);
                m_Frames[i].position = -FrameOffset(i);
            }
            if (m_FFT.GetCount() != frameSize)
                m_FFT.SetSize(frameSize);
            if (m_Window.GetCount() != frameSize)
                BuildWindow();
        }

        // Checked apart from the frame layout, because the sample rate and top frequency alter the
        // point count too.
        const std::int32_t points = GetPointCount(frameSize, sampleRate, topFrequency);
        if (points != m_Instant.GetTable().GetCount())
        {
            m_Changed = 1;
            // Placed so that point k reads k * B * fs / ((B - 1) * (N - 1)) Hz.
            const TableValue upper = static_cast<TableValue>(static_cast<double>(points) * sampleRate /
                                                             static_cast<double>(frameSize - 1));
            for (TTable* table : {&m_Instant.GetTable(), &m_Maximum.GetTable()})
            {
                table->SetCount(points);
                table->SetMin(TableValue(0));
                table->SetMax(upper);
                FillStorage(*table, static_cast<TableValue>(m_Floor));
            }
            // UpdateCurves indexes both tables by the length of m_Spectrum, so the three sizes
            // must stay equal.
            m_Spectrum.SetSize(points, allowShrink);
            for (std::int32_t j = 0; j < points; ++j)
                m_Spectrum[j] = TSample(0);
            m_UpdateCount = 0;
        }

        m_Release = release;
        m_AttackCoefficient = SmoothingCoefficient(attack, frameSize, frameCount);
        m_ReleaseCoefficient = SmoothingCoefficient(release, frameSize, frameCount);

        if (frameSizeChanged)
        {
            Reset();
            const TTable& instant = m_Instant.GetTable();
            // Drops the maxima held for the former frame size even where the point count stayed
            // the same and the tables were not refilled.
            std::memcpy(m_Maximum.GetTable().GetData(), instant.GetData(),
                        static_cast<std::size_t>(instant.GetCount() + TTable::kGuards) * sizeof(TableValue));
        }
    }

    void ProcessSample(TSample x)
    {
        if (m_SamplesSinceUpdate < std::numeric_limits<std::int32_t>::max())
            ++m_SamplesSinceUpdate;
        const std::int32_t frameCount = m_Frames.GetCount();
        const TCalc sample = static_cast<TCalc>(x);
        for (std::int32_t f = 0; f < frameCount; ++f)
        {
            CFFTLocalData& frame = m_Frames[f];
            const std::int32_t p = frame.position;
            // A waiting frame just counts up: from −256 it stores the 257th sample first and
            // completes with the 1280th.
            if (p >= 0)
                frame.buffer[p] = m_Window[p] * sample;
            frame.position = p + 1;
            if (p + 1 == m_FrameSize)
                CompleteFrame(frame);
        }
    }

    // Silence moves the frames on without a transform: spectrum and tables stay.
    void SkipSilence(std::int32_t n)
    {
        if (n <= 0)
            return;
        // The sum is formed in 64 bits before the clamp. m_Changed is not raised here, so the
        // tables can rest through a silence; the next refresh then applies the peak decay for the
        // whole gap.
        m_SamplesSinceUpdate = static_cast<std::int32_t>(std::min<std::int64_t>(
            std::int64_t(m_SamplesSinceUpdate) + n, std::numeric_limits<std::int32_t>::max()));
        const std::int32_t frameCount = m_Frames.GetCount();
        for (std::int32_t f = 0; f < frameCount; ++f)
        {
            CFFTLocalData& frame = m_Frames[f];
            std::int64_t p = frame.position;
            std::int64_t remaining = n;
            if (p < 0)
            {
                const std::int64_t wait = std::min(-p, remaining);
                p += wait;
                remaining -= wait;
            }
            if (remaining <= 0)
            {
                frame.position = static_cast<std::int32_t>(p);
                continue;
            }
            TCalc* buffer = frame.buffer.GetData();
            if (remaining >= m_FrameSize)
            {
                for (std::int32_t i = 0; i < m_FrameSize; ++i)
                    buffer[i] = TCalc(0);
            }
            else
            {
                // The index wraps as in a ring: with 8 slots, position 6 and 4 silent samples,
                // slots 6, 7, 0 and 1 are cleared and the frame goes on at 2. Slots 2 to 7 are
                // rewritten before the next transform.
                for (std::int64_t k = 0, i = p; k < remaining; ++k, i = (i + 1 == m_FrameSize ? 0 : i + 1))
                    buffer[i] = TCalc(0);
            }
            frame.position = static_cast<std::int32_t>((p + remaining) % m_FrameSize);
        }
    }

    // Frames restart (late by the phase); the tables keep their values.
    void Reset()
    {
        for (std::int32_t j = 0; j < m_Spectrum.GetCount(); ++j)
            m_Spectrum[j] = TSample(0);
        // The phase delays all frames alike, which keeps their spacing: 0.5 with 4 frames of 1024
        // gives −512, −768, −1024 and −1280.
        const std::int64_t phaseOffset = GetPhaseOffset();
        for (std::int32_t i = 0; i < m_Frames.GetCount(); ++i)
            m_Frames[i].position = -static_cast<std::int32_t>(phaseOffset + FrameOffset(i));
        m_SamplesSinceUpdate = 0;
        m_Changed = 1;
        m_UpdateCount = 0;
    }

    bool UpdateCurves()
    {
        if (m_Changed == 0)
            return false;
        m_Changed = 0;

        // The spectrum holds powers, and a level is TodB of a power, halved. The floor is
        // therefore doubled on the way in: −120 enters FromdB as −240 and comes back as −240 / 2.
        const double floorPower = Math::FunctionsLibrary::FromdB(2.0 * m_Floor);
        double threshold = floorPower;
        if (m_AbsoluteThresholdEnabled && m_AbsoluteThreshold > threshold)
            threshold = m_AbsoluteThreshold;
        const std::int32_t points = m_Spectrum.GetCount();
        if (m_RelativeThresholdEnabled)
        {
            TSample peak = static_cast<TSample>(floorPower);
            for (std::int32_t j = 0; j < points; ++j)
                if (m_Spectrum[j] > peak)
                    peak = m_Spectrum[j];
            // The fraction spans the range from floor to peak in dB. With a floor of −120, a peak
            // level of −20 (TodB gives −40) and 0.5, (−40 + 240) * 0.5 − 240 is −140, a level of
            // −70.
            const double relative = Math::FunctionsLibrary::FromdB(
                (Math::FunctionsLibrary::TodB(static_cast<double>(peak)) - 2.0 * m_Floor) *
                    m_RelativeThreshold +
                2.0 * m_Floor);
            if (relative > threshold)
                threshold = relative;
        }

        TTable& instant = m_Instant.GetTable();
        TTable& maximum = m_Maximum.GetTable();
        const double decay = m_PeakDecay * static_cast<double>(m_SamplesSinceUpdate);
        for (std::int32_t j = 0; j < points; ++j)
        {
            const double power = static_cast<double>(m_Spectrum[j]);
            // A bin under the threshold drops to the floor, not to the threshold. The threshold
            // starts at the floor's power and can only rise from there, which also keeps zero
            // powers out of TodB.
            const double level = power >= threshold ? Math::FunctionsLibrary::TodB(power) / 2.0 : m_Floor;
            const double held = static_cast<double>(maximum.GetValue(j)) - decay;
            // With a decay of 1, a maximum held at −20 becomes −21 while its bin is at −35, but
            // follows at once when the bin rises to −10.
            maximum.SetValue(j, static_cast<TableValue>(held > level ? held : level));
            instant.SetValue(j, static_cast<TableValue>(level));
        }
        m_SamplesSinceUpdate = 0;
        ++m_UpdateCount;
        return true;
    }

    void SetFloor(double floor)
    {
        if (floor != m_Floor)
        {
            m_Floor = floor;
            m_Changed = 1;
        }
    }
    // The argument is on the power scale of m_Spectrum, not in dB. UpdateCurves uses the largest
    // threshold, so a value at or below the floor's power has no effect.
    void SetAbsoluteThreshold(double power)
    {
        if (power != m_AbsoluteThreshold || m_AbsoluteThresholdEnabled == 0)
            m_Changed = 1;
        m_AbsoluteThreshold = power;
        m_AbsoluteThresholdEnabled = 1;
    }
    void SetRelativeThreshold(double fraction)
    {
        if (fraction != m_RelativeThreshold || m_RelativeThresholdEnabled == 0)
            m_Changed = 1;
        m_RelativeThreshold = fraction;
        m_RelativeThresholdEnabled = 1;
    }
    // Leaves m_Changed alone: the new rate applies at the next refresh, to all samples counted
    // since the previous one.
    void SetPeakDecay(double dBPerSample) { m_PeakDecay = dBPerSample; }
    // Read when Reset places the frames; frames under way keep their positions.
    void SetPhase(double fraction) { m_Phase = fraction; }
    void SetShrinkable(bool shrinkable) { m_Shrinkable = shrinkable ? 1 : 0; }

    const TableFunction& GetInstantTable() const { return m_Instant; }
    const TableFunction& GetMaximumTable() const { return m_Maximum; }
    double GetRelease() const { return m_Release; }
    std::int32_t GetFrameSize() const { return m_FrameSize; }
    double GetFloor() const { return m_Floor; }

private:
    static void FillStorage(TTable& table, TableValue value)
    {
        TableValue* data = table.GetData();
        const std::int32_t slots = table.GetCount() + TTable::kGuards;
        for (std::int32_t i = 0; i < slots; ++i)
            data[i] = value;
    }

    static std::int32_t GetPointCount(std::int32_t frameSize, double sampleRate, double topFrequency)
    {
        // Rounds to the nearest bin: 1024 * 20000 / 48000 is 426.67, which gives 427 and, with bin
        // 0, 428 points.
        const double bins = std::trunc(static_cast<double>(frameSize) * topFrequency / sampleRate + 0.5);
        // A nonsensical top frequency still leaves one point and a table that fits.
        if (!(bins >= 0.0))
            return 1;
        // Compared before the cast, because converting a double beyond the int32 range is
        // undefined; infinity ends here too.
        if (bins >= static_cast<double>(TTable::kMaxCount - 1))
            return TTable::kMaxCount;
        return static_cast<std::int32_t>(bins) + 1;
    }

    // 99 % of a step is reached after `samples`, with one update per N / K samples.
    static float SmoothingCoefficient(std::int32_t samples, std::int32_t frameSize, std::int32_t frameCount)
    {
        if (samples <= 0)
            return 0.0f;
        // The time covers samples * K / N updates, and the coefficient raised to that number is
        // 0.01. For N = 1024, K = 4 and 2560 samples, that is 10 updates at about 0.631.
        return static_cast<float>(
            std::exp(-std::log(10.0) * static_cast<double>(frameSize) /
                     (0.5 * static_cast<double>(samples) * static_cast<double>(frameCount))));
    }

    std::int32_t FrameOffset(std::int32_t index) const
    {
        const std::int32_t frameCount = m_Frames.GetCount();
        return static_cast<std::int32_t>(std::int64_t(index) * m_FrameSize /
                                         (frameCount > 0 ? frameCount : 1));
    }

    // The phase is at most one frame; anything else (negative, NaN) starts on time.
    std::int64_t GetPhaseOffset() const
    {
        const double phase = m_Phase > 1.0 ? 1.0 : m_Phase;
        if (!(phase > 0.0))
            return 0;
        return static_cast<std::int64_t>(std::trunc(static_cast<double>(m_FrameSize) * phase));
    }

    void BuildWindow()
    {
        const std::int32_t n = m_FrameSize;
        m_Window.SetSize(n, m_Shrinkable != 0);
        const double twoPi = 6.283185307179586;
        // Dividing by n − 1 makes the window symmetric, with a weight of 0 at both ends.
        // Configure's minimum of 2 keeps the divisor above zero.
        for (std::int32_t i = 0; i < n; ++i)
            m_Window[i] = static_cast<TCalc>(0.5 - 0.5 * std::cos(twoPi * i / static_cast<double>(n - 1)));
        m_Normaliser = static_cast<TCalc>(n);
    }

    void CompleteFrame(CFFTLocalData& frame)
    {
        m_Changed = 1;
        frame.position = 0;
        TCalc* a = frame.buffer.GetData();
        m_FFT.Forward(a);

        const std::int32_t half = m_FrameSize / 2;
        const std::int32_t points = m_Spectrum.GetCount();
        // Points above bin N / 2 have no bin to read and keep their 0, which UpdateCurves turns
        // into the floor.
        const std::int32_t last = points - 1 < half ? points - 1 : half;
        const TCalc scale = TCalc(4) / (m_Normaliser * m_Normaliser);
        for (std::int32_t j = 0; j <= last; ++j)
        {
            TCalc power;
            // Bin N / 2 has a single real value, kept in the second slot. It needs its own case
            // because the general formula would read a[N], past the end of the buffer.
            if (j == half)
                power = a[1] * a[1] * scale;
            else if (j == 0)
                power = static_cast<TCalc>(static_cast<float>(a[0] * a[0])) * scale;
            else
                power = static_cast<TCalc>(
                            static_cast<float>(a[2 * j] * a[2 * j] + a[2 * j + 1] * a[2 * j + 1])) *
                        scale;
            const TSample smoothed = m_Spectrum[j];
            // The coefficient is the share of the old distance that remains: from 1 towards a
            // power of 0.2, a coefficient of 0.5 gives 0.6.
            const TCalc c = static_cast<TCalc>(power >= static_cast<TCalc>(smoothed) ? m_AttackCoefficient
                                                                                     : m_ReleaseCoefficient);
            TSample result = static_cast<TSample>((static_cast<TCalc>(smoothed) - power) * c + power);
            // Anything under the smallest normal number becomes 0, so a fading bin does not linger
            // in slow subnormal arithmetic.
            if (std::fabs(result) < std::numeric_limits<TSample>::min())
                result = TSample(0);
            m_Spectrum[j] = result;
        }
    }

    std::uint8_t m_Shrinkable = 1;
    double m_Phase = 0.0;
    // Smoothed powers, not dB, one per table point.
    Core::TDynamicVector<TSample, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Spectrum;
    TableFunction m_Instant;
    TableFunction m_Maximum;
    std::int32_t m_UpdateCount = 0;
    // The release time in samples as passed to Configure, not the coefficient derived from it.
    double m_Release = 0.0;
    std::int32_t m_FrameSize = 0;
    double m_Floor = -120.0;
    double m_AbsoluteThreshold = 1e-6;
    double m_RelativeThreshold = 0.0;
    double m_PeakDecay = 0.0;
    std::uint8_t m_AbsoluteThresholdEnabled = 0;
    std::uint8_t m_RelativeThresholdEnabled = 0;
    // Starts raised so that the first UpdateCurves does its work.
    std::uint8_t m_Changed = 1;
    std::int32_t m_SamplesSinceUpdate = 0;
    Core::TDynamicVector<CFFTLocalData, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier> m_Frames;
    TFFT<TCalc> m_FFT;
    Core::TDynamicVector<TCalc, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Window;
    TCalc m_Normaliser = TCalc(0);
    // At 0 a bin takes each new power at once, without smoothing.
    float m_AttackCoefficient = 0.0f;
    float m_ReleaseCoefficient = 0.0f;
};

} // namespace Corvel::Audio::DSP::Algorithm
