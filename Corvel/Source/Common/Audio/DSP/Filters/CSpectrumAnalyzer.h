#pragma once

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CDSPBackgroundJob.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/Filters/TFFTAnalyzer.h"
#include "Containers/TPointersValueVector.h"
#include "Core/TCommand.h"
#include "Math/CConstantFunction.h"
#include "Math/CFunctionMTRefCountProxy.h"
#include "Math/LookupTableFunctions.h"
#include "System/CCriticalSection.h"

#include <atomic>
#include <cstdint>

namespace Corvel::Audio::DSP::Filters
{

// Leaves the audio as it is and publishes its spectrum as curves: per channel (or once
// for the mean of all channels) an "Instant Spectrum" and a "Max Spectrum" in dB over
// frequency in Hz. The audio thread only hands samples and parameter changes to the
// background job; the analysis runs on the default worker pool and publishes new curves
// under the job's swap lock, which RefreshOutputObjects installs.
class CSpectrumAnalyzer : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        std::int32_t channels = 1;
        double minFrequency = 20.0;    // Hz, lower end of the instant curve's axis
        double maxFrequency = 22000.0; // Hz
        double minGain = -120.0;       // dB
        bool mergeChannels = true;
        // Frame start offset as a fraction of a frame, at most 1; negative draws one.
        double phase = -1.0;
        bool analyzeOnlyWhenConnected = true;
    };

    // Derived on the worker from the parameters and the sample rate.
    struct AnalysisSettings
    {
        std::int32_t frameSize = 0;
        std::int32_t frameCount = 0;
        std::int32_t attack = 0;        // samples
        std::int32_t release = 0;       // samples
        double absoluteThreshold = 0.0; // dB
        double relativeThreshold = 0.0; // fraction
        double peakDecay = 0.0;         // dB per sample
    };

    enum
    {
        kPrecisionParam = 0,
        kSpeedParam,
        kAttackParam,
        kReleaseParam,
        kPeakResetParam,
        kAbsThresholdParam,
        kRelThresholdParam,
        kParamCount
    };

    // Level of every curve before the first analysis, and the analysers' floor.
    static constexpr double kNoSignalLevel = -200.0;

    using CAnalyzer = Algorithm::TFFTAnalyzer<float, double, Math::CDoubleSplineTable>;

    CSpectrumAnalyzer();
    explicit CSpectrumAnalyzer(const CSettings& settings);
    // Waits for a run of the source's task in progress, so the analysers are copied whole.
    CSpectrumAnalyzer(const CSpectrumAnalyzer& other);
    CSpectrumAnalyzer& operator=(const CSpectrumAnalyzer&) = delete;
    ~CSpectrumAnalyzer() override;

    IFilter* Clone() const override;
    const IConstFilterProductInfo& GetProductInfo() const override;
    void SetInputParams(const IConstFilterProperties& properties) override; // audio thread
    const IProcessInfo& GetIOConfigurations() const override;
    // As last derived by the analysis; 0 before.
    std::int32_t GetTailLength() const override; // audio thread
    void RefreshOutputObjects() override;        // audio thread
    const OutputCurvesValues& GetOutputCurvesValues() const override;
    OutputChanges& GetOutputCurvesChanges() override;

    // The task body.
    void Analyze();

    // The FFT size and frame count for a sample rate and parameter values (indexed as
    // the input parameters); false when the sample rate is not positive.
    static bool DeriveSettings(const Containers::IConstValueVector<double>& values, double sampleRate,
                               AnalysisSettings& settings);

protected:
    void OnSilentBlock(std::int32_t sampleCount) override; // audio thread
    void OnSetup(const CProcessSetup& setup, bool changed) override;
    void OnReset() override;
    void ProcessBlock(const CProcessData& data) override; // audio thread

private:
    using CAnalyzers = Core::TDynamicVector<CAnalyzer, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;
    using CCurvePointers =
        Core::TDynamicVector<Math::CFunctionMTRefCountProxy*, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    void InitOutputs();
    void InitAnalyzer(CAnalyzer& analyzer) const;
    void DescribeOutputs();
    bool ReadSettings(AnalysisSettings& settings) const;
    void ConfigureAnalyzers(const AnalysisSettings& settings);
    void FeedSnapshot();
    void PublishCurves();
    // Puts function into output entry `entry` (null: the default curve), queueing the
    // one it replaces for release on the worker. Under the swap lock.
    void SetOutputCurve(std::int32_t entry, Math::CFunctionMTRefCountProxy* function); // audio thread
    void ReleasePendingCurves();
    static void DeleteCurve(void* curve);

    // Settings
    std::int32_t m_Channels;
    double m_MinFrequency;
    double m_MaxFrequency;
    double m_MinGain;
    bool m_Merge;
    double m_Phase;
    bool m_RandomPhase;
    bool m_AnalyzeOnlyWhenConnected;

    CProcessInfo m_ProcessInfo;
    CDSPBackgroundJob m_Job;
    Core::TCommand<CSpectrumAnalyzer> m_AnalysisCommand;
    // Held for a whole run of the task and by the copy constructor of a clone.
    mutable System::CCriticalSection m_AnalysisLock;

    // The worker's, and the set-up's while the task is stopped.
    CAnalyzers m_Analyzers;
    Core::TDynamicVector<std::int32_t, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_MergeCursors;
    float m_MergeScale = 1.0f;
    // Copied from the base at set-up while the task is stopped: the base writes its own
    // field before the task can be stopped.
    double m_AnalysisSampleRate = 0.0;
    // Written by the worker, read by the audio thread.
    std::atomic<std::int32_t> m_AnalysisTailLength{0};

    // Under the job's swap lock.
    CCurvePointers m_PendingInstantCurves;
    CCurvePointers m_PendingMaximumCurves;
    bool m_CurvesPending = false;
    // The curve installed in each output entry when it is not the default; its owner.
    CCurvePointers m_OutputCurveObjects;

    Containers::TPointersValueVector<const Math::IFunction> m_OutputCurves;
    CDirtyFlags m_OutputCurveDirtyFlags;
    Math::CConstantFunction m_DefaultCurve{kNoSignalLevel};
};

} // namespace Corvel::Audio::DSP::Filters
