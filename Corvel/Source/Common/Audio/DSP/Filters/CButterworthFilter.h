#pragma once

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/Filters/AngularFrequencyLimit.h"
#include "Audio/DSP/Filters/ButterworthFilterProc.h"
#include "Audio/DSP/Filters/CFilterCascadeGainResponse.h"
#include "Audio/DSP/Filters/CPublishedValuesArray.h"
#include "Audio/DSP/Filters/TSampleFrameProcessor.h"
#include "Containers/TPointersValueVector.h"
#include "Math/CFunctionsComposition.h"

#include <cstdint>
#include <vector>

namespace Corvel::Audio::DSP::Filters {

// The base of the Butterworth low- and high-pass filters: "Frequency" in Hz and "Slope"
// as an index 0..N into 0, 6, 12, ... 6N dB per octave. While the slope ramps the order
// is fractional and the cascade morphs between neighbouring orders. Publishes the
// magnitude response (linear and in decibels) as two output curves.
//
// A derived filter supplies the coefficient formula in UpdateCascade, calls it from
// OnInputParamsChanged (through ApplyParams) and from UpdateDerivedValues, runs
// RunFrameLoop(*this, data) in ProcessBlock and befriends TSampleFrameProcessor<double>.
class CButterworthFilter : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        std::int32_t channels = 1;
        // N, the largest slope index.
        std::int32_t maxOrder = 20;
    };

    static constexpr std::int32_t kFrequencyParam = 0;
    static constexpr std::int32_t kSlopeParam = 1;
    static constexpr std::int32_t kGainCurve = 0;
    static constexpr std::int32_t kGaindBCurve = 1;

    explicit CButterworthFilter(const CSettings& settings);
    CButterworthFilter(const CButterworthFilter& other);
    CButterworthFilter& operator=(const CButterworthFilter&) = delete;
    ~CButterworthFilter() override;

    const IProcessInfo& GetIOConfigurations() const override;
    // Refreshes the cascade response from the design that the audio thread last
    // published; sets no flag when nothing differs.
    void RefreshOutputObjects() override;
    const OutputCurvesValues& GetOutputCurvesValues() const override;
    OutputChanges& GetOutputCurvesChanges() override;
    // Publishes the design that the parameters changed.
    void SetInputParams(const IConstFilterProperties& properties) override; // audio thread

    // The cascade as last designed, for inspection.
    const Algorithm::ButterworthFilterProc<double>& GetCascade() const { return m_Cascade; }
    // Frame and cursors of the frame processor, built at set-up, for inspection.
    const CSampleProcessor::WorkRecord& GetWorkRecord() const { return m_FrameProcessor.GetWorkRecord(); }

protected:
    static constexpr std::int32_t kStepRoom = 2;

    void OnSilentBlock(std::int32_t sampleCount) override; // audio thread
    void OnSetup(const CProcessSetup& setup, bool changed) override;
    void OnReset() override;

    // Takes cutoff and order from the values; false while the sample rate is 0.
    bool ApplyParams(const Containers::IConstValueVector<double>& values); // audio thread

    // The cutoff a design starts from: within [0, kMaxAngularFrequency], so that a
    // cutoff above half the sample rate cannot make the sections unstable. The cascade
    // itself keeps the order within [0, N].
    double GetDesignCutoff() const { return LimitAngularFrequency(m_Cutoff[0]); } // audio thread

    // After every design.
    void CascadeChanged() { m_DesignPending = true; } // audio thread

    template <class TFilter>
    void RunFrameLoop(TFilter& filter, const CProcessData& data) // audio thread
    {
        if (!m_FrameProcessor.BeginBlock(filter, data))
            return;
        const bool ramps = data.variations && data.variations->GetVariations(kParamsKind).GetCount() > 0;
        if (ramps || !RunSteadyBlock(data))
            m_FrameProcessor.RunBlock(filter, data);
        if (data.variations)
            SetInputParams(data.variations->GetEndValues());
        PublishPendingDesign();
    }

    void ConvertVariationToStep(std::int32_t step, const Containers::IConstValueVector<double>& increments); // audio thread
    void ProcessFrame(double* frame, std::int32_t, std::int32_t) { m_Cascade.ProcessFrame(frame); } // audio thread
    void AdvanceSteps(std::int32_t stepCount) // audio thread
    {
        const std::int32_t count = stepCount < kStepRoom ? stepCount : kStepRoom;
        AdvanceLinearRamp(m_Cutoff, count);
        AdvanceLinearRamp(m_Order, count);
    }

    CSampleProcessor m_FrameProcessor;
    CProcessInfo m_ProcessInfo;
    Algorithm::ButterworthFilterProc<double> m_Cascade;
    // 2 pi / sample rate; 0 until a set-up at a known sample rate.
    double m_AngularFactor = 0.0;
    // [0] the current value, [1..kStepRoom] the per-sample steps. The cutoff is in
    // radians per sample.
    double m_Cutoff[kStepRoom + 1] = {0.0, 0.0, 0.0};
    double m_Order[kStepRoom + 1] = {0.0, 0.0, 0.0};
    std::int32_t m_MaxOrder;

private:
    void BindOutputCurves();
    void ReserveResponseSections();
    void PublishPendingDesign(); // audio thread
    // After a successful BeginBlock of a block without ramps: the cascade over one or
    // two channels that each have a state, input and output, with coefficients and
    // states in locals. False, having touched nothing, for any other shape.
    bool RunSteadyBlock(const CProcessData& data); // audio thread

    bool m_DesignPending = false;
    // Section count, odd flag, inverse sample rate, the first-order coefficients and
    // five coefficients per section, N / 2 sections.
    CPublishedValuesArray m_PublishedDesign;
    std::vector<double> m_PublishScratch;
    std::vector<double> m_RefreshScratch;

    Functions::CFilterCascadeGainResponse m_GainResponse;
    Math::CFunctionsComposition m_GaindBResponse{2, false};
    CDirtyFlags m_CurveDirtyFlags;
    Containers::TPointersValueVector<const Math::IFunction> m_CurveFunctions;
};

} // namespace Corvel::Audio::DSP::Filters
