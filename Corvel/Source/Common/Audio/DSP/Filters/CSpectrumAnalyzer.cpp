/*
 * Passes audio through unchanged while a background job turns it into an instant and a maximum
 * spectrum per analyser. The audio thread posts parameters and samples to the job and triggers it;
 * Analyze then takes a snapshot, applies resets and settings, feeds the analysers and leaves new
 * curves in pending slots. RefreshOutputObjects moves those curves into the visible entries under
 * the swap lock. Replaced curves are queued and deleted later by the job or by set-up. OnSetup
 * stops the job before it resizes anything and starts it again last.
 */
#include "Audio/DSP/Filters/CSpectrumAnalyzer.h"

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"
#include "Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Core/CRandomGenerator.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/CParamInfo.h"
#include "Math/FunctionsLibrary.h"
#include "System/CScopedLock.h"
#include "System/CWorkerThreadsPool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

namespace Corvel::Audio::DSP::Filters
{

namespace
{

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstParamInfo;

using CCurveInfos = CoreUtilities::TDynamicCollection<CCurveInfo, IConstCurveInfo>;
using CParamInfos = CoreUtilities::TDynamicCollection<CParamInfo, IConstParamInfo>;

// The analysers always cover the audible range, whatever the instant curve's axis says.
constexpr double kTopFrequency = 22000.0;
// The rate at which each precision step gives exactly its nominal frame size; other rates scale
// from it.
constexpr double kReferenceSampleRate = 44100.0;
constexpr std::int32_t kDeferredReleaseRoom = 128;
constexpr std::int32_t kInputBlocksKept = 2;

struct CParamRange
{
    double minimum;
    double maximum;
    double defaultValue;
};

// Indexed by the parameter constants, so the rows must stay in that order. The same rows feed both
// the published descriptions and the clamping in GetAnalyzerParam, which keeps the two in
// agreement.
constexpr CParamRange kParamRanges[CSpectrumAnalyzer::kParamCount] = {
    {1.0, 10.0, 7.0},      // Precision
    {0.0, 200.0, 100.0},   // Speed, %
    {0.0, 5000.0, 0.0},    // Attack, ms
    {0.0, 5000.0, 300.0},  // Release, ms
    {0.0, 60.0, 0.0},      // Peak Reset, dB/s
    {-120.0, 0.0, -120.0}, // Abs Threshold, dB
    {0.0, 100.0, 0.0},     // Rel Threshold, %
};

// Shared by every analyser; built on first use.
const CParamInfos& GetAnalyzerParamInfos()
{
    // If building the list throws, the static counts as not initialised and the next call tries
    // again; the constructor catches the bad_alloc.
    static const CParamInfos infos = []
    {
        CParamInfos params;
        auto& v = params.GetVector();
        v.SetSize(CSpectrumAnalyzer::kParamCount);
        const auto make =
            [](std::int32_t index, std::int32_t type, const char* name, const char* unit, const char* comment)
        {
            const CParamRange& r = kParamRanges[index];
            return CParamInfo(type, name, unit, comment, nullptr, r.minimum, r.maximum, r.defaultValue);
        };
        using DataModel::Objects::kParamInteger;
        using DataModel::Objects::kParamReal;
        v[CSpectrumAnalyzer::kPrecisionParam] =
            make(CSpectrumAnalyzer::kPrecisionParam, kParamInteger, "Precision", "",
                 "Precision of the audio to frequencies transform.");
        v[CSpectrumAnalyzer::kSpeedParam] =
            make(CSpectrumAnalyzer::kSpeedParam, kParamReal, "Speed", "%", "");
        v[CSpectrumAnalyzer::kAttackParam] =
            make(CSpectrumAnalyzer::kAttackParam, kParamReal, "Attack", "ms", "");
        v[CSpectrumAnalyzer::kReleaseParam] =
            make(CSpectrumAnalyzer::kReleaseParam, kParamReal, "Release", "ms", "");
        v[CSpectrumAnalyzer::kPeakResetParam] =
            make(CSpectrumAnalyzer::kPeakResetParam, kParamReal, "Peak Reset", "dB/s", "");
        v[CSpectrumAnalyzer::kAbsThresholdParam] =
            make(CSpectrumAnalyzer::kAbsThresholdParam, kParamReal, "Abs Threshold", "dB", "");
        v[CSpectrumAnalyzer::kRelThresholdParam] =
            make(CSpectrumAnalyzer::kRelThresholdParam, kParamReal, "Rel Threshold", "%", "");
        return params;
    }();
    return infos;
}

const CFilterProductInfo& GetSpectrumAnalyzerProductInfo()
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "Spectrum Analyzer", "1.0",
                                         kBuiltInFilterCopyright, "Spectrum Analyzer", kBuiltInFilterCategory,
                                         "");
    return info;
}

// Values arrive from hosts and presets: anything outside the description's range is
// brought back into it, and a NaN reads as the default.
double GetAnalyzerParam(const Containers::IConstValueVector<double>& values, std::int32_t index)
{
    // The index must be one of the parameter constants, as it is not checked against the table. A
    // value vector that is too short is allowed and yields the default.
    const CParamRange& range = kParamRanges[index];
    if (index >= values.GetCount())
        return range.defaultValue;
    const double value = values.GetValue(index);
    if (std::isnan(value))
        return range.defaultValue;
    return std::clamp(value, range.minimum, range.maximum);
}

std::int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    // Converting an out-of-range double to an integer is undefined, so the value is clamped first;
    // both limits are exactly representable as doubles.
    return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// The power of two nearest to c; exactly three quarters of a power of two goes down.
std::int64_t GetNearestPowerOfTwo(std::int64_t c)
{
    // For other values f becomes the first power of two above c, and c is compared with the
    // midpoint between f / 2 and f. For 5, f is 8 and the midpoint 6, so the result is 4; 7 gives
    // 8, and 6 itself gives 4. An input of 0 returns 0 and 1 returns 1, which is why
    // DeriveSettings enforces a minimum afterwards.
    std::int64_t f = 1;
    if (c >= 2 && (c & (c - 1)) == 0)
        f = c;
    else
        while (f <= c)
            f *= 2;
    return (f + f / 2) / 2 < c ? f : f / 2;
}

} // namespace

CSpectrumAnalyzer::CSpectrumAnalyzer() : CSpectrumAnalyzer(CSettings()) {}

CSpectrumAnalyzer::CSpectrumAnalyzer(const CSettings& settings)
    : m_Channels(settings.channels > 1 ? settings.channels : 1), m_MinFrequency(settings.minFrequency),
      m_MaxFrequency(settings.maxFrequency), m_MinGain(settings.minGain),
      m_Merge(settings.mergeChannels && m_Channels != 1), m_Phase(std::min(settings.phase, 1.0)),
      m_RandomPhase(settings.phase < 0.0), m_AnalyzeOnlyWhenConnected(settings.analyzeOnlyWhenConnected),
      m_ProcessInfo(m_Channels), m_AnalysisCommand(this, &CSpectrumAnalyzer::Analyze)
{
    // A merged analyser serves all channels; otherwise each channel has its own. The pending curve
    // arrays follow this count, not the channel count.
    const std::int32_t analyzers = m_Merge ? 1 : m_Channels;
    m_Analyzers.SetSize(analyzers);
    for (std::int32_t i = 0; i < analyzers; ++i)
        m_Analyzers[i].SetPhase(m_Phase);
    m_MergeCursors.SetSize(m_Channels);
    for (std::int32_t c = 0; c < m_Channels; ++c)
        m_MergeCursors[c] = 0;
    if (m_Merge)
        m_MergeScale = 1.0f / static_cast<float>(m_Channels);
    m_PendingInstantCurves.SetSize(analyzers);
    m_PendingMaximumCurves.SetSize(analyzers);
    for (std::int32_t i = 0; i < analyzers; ++i)
        m_PendingInstantCurves[i] = m_PendingMaximumCurves[i] = nullptr;

    // Entry 2 * i holds the instant curve and 2 * i + 1 the maximum curve of analyser i. When
    // merging, the entries after the first pair keep the default curve.
    const std::int32_t entries = 2 * m_Channels;
    m_OutputCurves.SetCount(entries);
    m_OutputCurveObjects.SetSize(entries);
    for (std::int32_t e = 0; e < entries; ++e)
        m_OutputCurveObjects[e] = nullptr;
    m_OutputCurveDirtyFlags.GetVector().SetSize(entries);

    try
    {
        SetInputParamsInfo(GetAnalyzerParamInfos());
        DescribeOutputs();
    }
    catch (const std::bad_alloc&)
    {
        // Without memory for the descriptions the filter describes fewer of them.
    }
    InitOutputs();
}

// Copies settings and analyser state but no curve objects, because each filter deletes its own;
// the copy shows the default curve until its own analysis publishes. The command is bound to the
// new object, since a copied one would run the source's Analyze.
CSpectrumAnalyzer::CSpectrumAnalyzer(const CSpectrumAnalyzer& other)
    : CBaseCoreDSPFilter(other), m_Channels(other.m_Channels), m_MinFrequency(other.m_MinFrequency),
      m_MaxFrequency(other.m_MaxFrequency), m_MinGain(other.m_MinGain), m_Merge(other.m_Merge),
      m_Phase(other.m_Phase), m_RandomPhase(other.m_RandomPhase),
      m_AnalyzeOnlyWhenConnected(other.m_AnalyzeOnlyWhenConnected), m_ProcessInfo(other.m_ProcessInfo),
      m_AnalysisCommand(this, &CSpectrumAnalyzer::Analyze)
{
    {
        // The source's job may be running at this moment. Analyze holds the same lock throughout,
        // so the analysers and cursors are copied between two runs and not in the middle of one.
        System::CScopedLock lock(other.m_AnalysisLock);
        m_Analyzers = other.m_Analyzers;
        m_MergeCursors = other.m_MergeCursors;
        m_MergeScale = other.m_MergeScale;
        m_AnalysisSampleRate = other.m_AnalysisSampleRate;
        m_AnalysisTailLength.store(other.m_AnalysisTailLength.load(std::memory_order_relaxed),
                                   std::memory_order_relaxed);
    }
    const std::int32_t analyzers = m_Analyzers.GetCount();
    m_PendingInstantCurves.SetSize(analyzers);
    m_PendingMaximumCurves.SetSize(analyzers);
    for (std::int32_t i = 0; i < analyzers; ++i)
        m_PendingInstantCurves[i] = m_PendingMaximumCurves[i] = nullptr;

    const std::int32_t entries = 2 * m_Channels;
    m_OutputCurves.SetCount(entries);
    m_OutputCurveObjects.SetSize(entries);
    for (std::int32_t e = 0; e < entries; ++e)
        m_OutputCurveObjects[e] = nullptr;
    m_OutputCurveDirtyFlags.GetVector() = other.m_OutputCurveDirtyFlags.GetVector();
    // This also draws a new phase when the source uses a random one, so a clone's analysers do not
    // run in step with those of the original.
    InitOutputs();
}

CSpectrumAnalyzer::~CSpectrumAnalyzer()
{
    // The job has to stop before anything is deleted, because a running analysis still writes to
    // the pending slots.
    m_Job.Stop();
    ReleasePendingCurves();
    for (std::int32_t e = 0; e < m_OutputCurveObjects.GetCount(); ++e)
    {
        delete m_OutputCurveObjects[e];
        m_OutputCurveObjects[e] = nullptr;
    }
}

void CSpectrumAnalyzer::InitOutputs()
{
    for (std::int32_t e = 0; e < m_OutputCurves.GetCount(); ++e)
        m_OutputCurves.SetValue(e, m_DefaultCurve);
    if (m_RandomPhase)
    {
        // The constructors both arrive here, so a random phase is drawn per instance and then
        // shared by all analysers of that instance.
        Core::CRandomGenerator generator;
        Core::SeedRandomGenerator(generator);
        m_Phase = Core::RandomFloat(generator, 0.0f, 1.0f);
    }
    for (std::int32_t i = 0; i < m_Analyzers.GetCount(); ++i)
        InitAnalyzer(m_Analyzers[i]);
    m_Job.ReserveDeferred(kDeferredReleaseRoom);
}

void CSpectrumAnalyzer::InitAnalyzer(CAnalyzer& analyzer) const
{
    // Any newly constructed analyser needs this, including those OnSetup creates. The floor set
    // here also enters the tail length computed in ConfigureAnalyzers.
    analyzer.SetPhase(m_Phase);
    analyzer.SetShrinkable(false);
    analyzer.SetFloor(kNoSignalLevel);
}

void CSpectrumAnalyzer::DescribeOutputs()
{
    const CParamInfo instantAxis(DataModel::Objects::kParamReal, "Frequency", "Hz", "", nullptr,
                                 m_MinFrequency, m_MaxFrequency, m_MinFrequency);
    const CParamInfo maximumAxis(DataModel::Objects::kParamReal, "Frequency", "Hz", "", nullptr, 10.0,
                                 22000.0, 10.0);
    const CParamInfo gainAxis(DataModel::Objects::kParamReal, "Gain", "dB", "", nullptr, m_MinGain, 0.0,
                              m_MinGain);

    // Descriptions cover only entries that can receive a curve, so a merged filter describes one
    // pair. Names carry a channel number, as in "Max Spectrum(2)", only when there is more than
    // one pair.
    const std::int32_t described = m_Merge ? 1 : m_Channels;
    CCurveInfos curves;
    curves.GetVector().SetSize(2 * described);
    for (std::int32_t c = 0; c < described; ++c)
    {
        char instantName[48] = "Instant Spectrum";
        char maximumName[48] = "Max Spectrum";
        if (described > 1)
        {
            std::snprintf(instantName, sizeof instantName, "Instant Spectrum(%d)", static_cast<int>(c + 1));
            std::snprintf(maximumName, sizeof maximumName, "Max Spectrum(%d)", static_cast<int>(c + 1));
        }
        curves.GetVector()[2 * c] = CCurveInfo(instantName, "", instantAxis, gainAxis, nullptr);
        curves.GetVector()[2 * c + 1] = CCurveInfo(maximumName, "", maximumAxis, gainAxis, nullptr);
    }
    SetOutputCurvesInfo(curves);
}

IFilter* CSpectrumAnalyzer::Clone() const
{
    return new (std::nothrow) CSpectrumAnalyzer(*this);
}

const IConstFilterProductInfo& CSpectrumAnalyzer::GetProductInfo() const
{
    return GetSpectrumAnalyzerProductInfo();
}

void CSpectrumAnalyzer::SetInputParams(const IConstFilterProperties& properties) // audio thread
{
    // The job is woken only when posting reports something new, so repeated identical calls need
    // not cost an analysis run.
    if (m_Job.PostProperties(properties))
        m_Job.Trigger();
}

const IProcessInfo& CSpectrumAnalyzer::GetIOConfigurations() const
{
    return m_ProcessInfo;
}

std::int32_t CSpectrumAnalyzer::GetTailLength() const // audio thread
{
    // Relaxed order is enough because the number stands alone: no other data is read on the
    // strength of it.
    return m_AnalysisTailLength.load(std::memory_order_relaxed);
}

void CSpectrumAnalyzer::RefreshOutputObjects() // audio thread
{
    System::CScopedLock lock(m_Job.GetSwapLock());
    const std::int32_t entries = m_OutputCurves.GetCount();
    // Set-up can create more analysers than there are entry pairs. A filter built for 2 channels
    // and set up with 4 inputs has 4 analysers but shows only the first 2.
    const std::int32_t analyzers = std::min(m_PendingInstantCurves.GetCount(), entries / 2);
    if (m_CurvesPending)
    {
        for (std::int32_t i = 0; i < analyzers; ++i)
        {
            if (m_PendingInstantCurves[i] != nullptr)
            {
                SetOutputCurve(2 * i, m_PendingInstantCurves[i]);
                // Ownership has moved to the output entry; clearing the slot keeps
                // ReleasePendingCurves from deleting the same object again.
                m_PendingInstantCurves[i] = nullptr;
            }
            if (m_PendingMaximumCurves[i] != nullptr)
            {
                SetOutputCurve(2 * i + 1, m_PendingMaximumCurves[i]);
                m_PendingMaximumCurves[i] = nullptr;
            }
        }
        m_CurvesPending = false;
    }
    if (!m_Merge)
    {
        // Channels that the set-up dropped fall back to the constant.
        for (std::int32_t e = 2 * analyzers; e < entries; ++e)
            if (m_OutputCurveObjects[e] != nullptr)
                SetOutputCurve(e, nullptr);
    }
}

void CSpectrumAnalyzer::SetOutputCurve(std::int32_t entry,
                                       Math::CFunctionMTRefCountProxy* function) // audio thread
{
    // The old curve is queued instead of deleted, which keeps the deallocation off the audio
    // thread. This method takes ownership of the new one, and null selects the default curve.
    if (m_OutputCurveObjects[entry] != nullptr)
        m_Job.DeferRelease(m_OutputCurveObjects[entry], &CSpectrumAnalyzer::DeleteCurve);
    m_OutputCurveObjects[entry] = function;
    if (function != nullptr)
        m_OutputCurves.SetValue(entry, *function);
    else
        m_OutputCurves.SetValue(entry, m_DefaultCurve);
    m_OutputCurveDirtyFlags.GetAt(entry).SetDirty();
}

const OutputCurvesValues& CSpectrumAnalyzer::GetOutputCurvesValues() const
{
    return m_OutputCurves;
}

OutputChanges& CSpectrumAnalyzer::GetOutputCurvesChanges()
{
    return m_OutputCurveDirtyFlags;
}

void CSpectrumAnalyzer::OnSilentBlock(std::int32_t sampleCount) // audio thread
{
    // Silence is recorded as a length instead of as zero samples, and FeedSnapshot hands it on to
    // SkipSilence.
    m_Job.AddSilence(sampleCount);
}

void CSpectrumAnalyzer::OnReset()
{
    // Only a request: the analysers belong to the analysis job, which resets them under its own
    // lock at the start of its next run.
    m_Job.RequestReset();
}

void CSpectrumAnalyzer::ProcessBlock(const CProcessData& data) // audio thread
{
    if (data.inputs && data.outputs)
        CopyAudioStreams(*data.inputs, *data.outputs, data.sampleCount);
    // Without merging, each analyser needs an input of its own, so a block with too few channels
    // is passed through but not analysed. Merging has no such need, as FeedSnapshot limits itself
    // to the channels present.
    if (data.inputs && data.inputs->GetCount() < m_Analyzers.GetCount() && !m_Merge)
        return;

    bool changed = false;
    if (data.variations)
    {
        changed = m_Job.PostProperties(data.variations->GetStartValues());
        // The call stands to the left of || so that it always runs. With changed first, the end
        // values would be skipped whenever the start values had differed.
        changed = m_Job.PostProperties(data.variations->GetEndValues()) || changed;
    }
    // While nothing listens, the input is dropped and a reset requested, so that old history does
    // not mix with new samples once a listener connects.
    if (m_AnalyzeOnlyWhenConnected && data.connected == 0)
        m_Job.RequestReset();
    else if (m_Job.AppendInput(data))
        changed = true;
    if (changed)
        m_Job.Trigger();
}

void CSpectrumAnalyzer::OnSetup(const CProcessSetup& setup, bool)
{
    // Everything below replaces state that Analyze uses, so the job must not be running.
    m_Job.Stop();
    m_AnalysisSampleRate = m_SampleRate;

    const std::int32_t inputs = std::max(m_MaxInputChannels, 0);
    if (m_Merge)
    {
        m_MergeCursors.SetSize(inputs);
        for (std::int32_t c = 0; c < inputs; ++c)
            m_MergeCursors[c] = 0;
        // Scaling by 1 / inputs turns the sum into an average, 0.5 each for two inputs; with no
        // inputs the factor is 1 to avoid dividing by zero.
        m_MergeScale = inputs > 0 ? 1.0f / static_cast<float>(inputs) : 1.0f;
    }
    else
    {
        const std::int32_t kept = std::min(m_Analyzers.GetCount(), inputs);
        m_Analyzers.SetSize(inputs, true);
        // Storage beyond the old count may still hold analysers dropped earlier.
        for (std::int32_t i = kept; i < inputs; ++i)
        {
            m_Analyzers[i] = CAnalyzer();
            InitAnalyzer(m_Analyzers[i]);
        }
    }

    m_Job.Resize(inputs, setup.maxBlockSize, kInputBlocksKept);
    m_Job.Attach(*this);
    m_Job.RunDeferredReleases();
    {
        // Stopping the job does not stop RefreshOutputObjects, which reads these slots under the
        // same lock. Curves still pending come from the previous set-up and are discarded.
        System::CScopedLock lock(m_Job.GetSwapLock());
        ReleasePendingCurves();
        const std::int32_t analyzers = m_Analyzers.GetCount();
        m_PendingInstantCurves.SetSize(analyzers);
        m_PendingMaximumCurves.SetSize(analyzers);
        for (std::int32_t i = 0; i < analyzers; ++i)
            m_PendingInstantCurves[i] = m_PendingMaximumCurves[i] = nullptr;
        m_CurvesPending = false;
    }
    // Started last, when buffers, analysers and pending slots all have their new sizes.
    m_Job.Start(&m_AnalysisCommand, &System::CWorkerThreadsPool::GetDefaultInstance());
}

void CSpectrumAnalyzer::ReleasePendingCurves()
{
    for (CCurvePointers* pending : {&m_PendingInstantCurves, &m_PendingMaximumCurves})
        for (std::int32_t i = 0; i < pending->GetCount(); ++i)
        {
            // Deleting null does nothing, and each slot is cleared afterwards, so calling this on
            // empty slots or twice in a row has no effect. Once the job is in use, the caller must
            // hold the swap lock or have exclusive access.
            delete (*pending)[i];
            (*pending)[i] = nullptr;
        }
}

void CSpectrumAnalyzer::DeleteCurve(void* curve)
{
    // The deferred queue stores untyped pointers, so whatever is queued with this callback must be
    // exactly a CFunctionMTRefCountProxy pointer.
    delete static_cast<Math::CFunctionMTRefCountProxy*>(curve);
}

bool CSpectrumAnalyzer::DeriveSettings(const Containers::IConstValueVector<double>& values, double sampleRate,
                                       AnalysisSettings& settings)
{
    // The negated comparison also rejects NaN, which a plain test for <= 0 would let through.
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        return false;

    const auto precision = static_cast<std::int32_t>(GetAnalyzerParam(values, kPrecisionParam));
    // The frame grows with the sample rate so that it spans a similar time. Precision 7 gives a
    // base of 2048: at 48000 Hz c is 2229 and the nearest power of two is 2048, while at 96000 Hz
    // c is 4458 and the frame becomes 4096.
    const double base = static_cast<double>(std::int64_t(1) << (precision + 4));
    // Far beyond any real sample rate; only keeps the integer arithmetic defined.
    const double c = std::min(std::trunc(base * sampleRate / kReferenceSampleRate + 0.5), 1073741824.0);
    std::int64_t frameSize = GetNearestPowerOfTwo(static_cast<std::int64_t>(c));
    // Sample rates of a few kHz give c below 2, while the transform needs 2 samples.
    if (frameSize < 2)
        frameSize = 2;
    settings.frameSize = static_cast<std::int32_t>(frameSize);

    const double speed = GetAnalyzerParam(values, kSpeedParam);
    // Speed 0 leaves a factor of 1 and speed 200 gives 20. A frame of 16384 at 44100 Hz and speed
    // 100 yields 16384 * 10.5 / 44100, about 3.9, rounded to 4. Short frames fall below 1 and are
    // held at 1.
    const double frames = std::max(1.0, static_cast<double>(frameSize) * (1.0 + 0.095 * speed) / sampleRate);
    settings.frameCount = TruncateToInt32(frames + 0.5);
    // Milliseconds become whole samples: 300 ms at 48000 Hz is 14400.
    settings.attack = TruncateToInt32(GetAnalyzerParam(values, kAttackParam) * 0.001 * sampleRate);
    settings.release = TruncateToInt32(GetAnalyzerParam(values, kReleaseParam) * 0.001 * sampleRate);
    settings.absoluteThreshold = GetAnalyzerParam(values, kAbsThresholdParam);
    settings.relativeThreshold = GetAnalyzerParam(values, kRelThresholdParam) * 0.01;
    // Decibels per second become decibels per sample, so 48 dB/s at 48000 Hz is 0.001.
    settings.peakDecay = GetAnalyzerParam(values, kPeakResetParam) / sampleRate;
    return true;
}

bool CSpectrumAnalyzer::ReadSettings(AnalysisSettings& settings) const
{
    const CFilterProperties& snapshot = m_Job.GetSnapshotProperties();
    // False means that the analysers keep their present configuration: either no sample rate has
    // been set up yet or no parameter has changed. The settings are then left untouched, so the
    // caller must not use them.
    if (m_AnalysisSampleRate == 0.0 || !CFilterProperties::AnyDirty(snapshot))
        return false;
    return DeriveSettings(snapshot.GetParamsValues(), m_AnalysisSampleRate, settings);
}

void CSpectrumAnalyzer::ConfigureAnalyzers(const AnalysisSettings& settings)
{
    for (std::int32_t i = 0; i < m_Analyzers.GetCount(); ++i)
    {
        CAnalyzer& analyzer = m_Analyzers[i];
        analyzer.Configure(settings.frameSize, settings.frameCount, m_AnalysisSampleRate, settings.attack,
                           settings.release, kTopFrequency);
        // Doubling the decibels squares the linear value, so a threshold of -60 dB is passed on as
        // the linear equivalent of -120 dB.
        analyzer.SetAbsoluteThreshold(Math::FunctionsLibrary::FromdB(2.0 * settings.absoluteThreshold));
        analyzer.SetRelativeThreshold(settings.relativeThreshold);
        analyzer.SetPeakDecay(settings.peakDecay);
        if (i == 0)
        {
            // Long enough for the smoothed spectrum (20 dB per release time) and a held
            // maximum to fall from 0 dB to the floor.
            const double floor = std::fabs(analyzer.GetFloor());
            // With a floor of 120 dB and a release of 14400 samples this is 0.05 * 120 * 14400 =
            // 86400 samples.
            const double smoothing = std::trunc(0.05 * floor * analyzer.GetRelease());
            const double holding =
                settings.peakDecay > 0.00001 ? std::trunc(floor / settings.peakDecay) : 0.0;
            // The slower of the two falls decides, plus two frames. With the smoothing of 86400, a
            // peak decay of 0.001 dB per sample (120000 samples) and a frame of 2048, the tail is
            // 124096. A decay of practically zero adds no holding time, which also avoids a
            // division by zero.
            const double tail = std::max(smoothing, holding) + 2.0 * analyzer.GetFrameSize();
            m_AnalysisTailLength.store(TruncateToInt32(tail), std::memory_order_relaxed);
        }
    }
}

void CSpectrumAnalyzer::FeedSnapshot()
{
    const std::int32_t n = m_Job.GetSnapshotSampleCount();
    if (m_Job.IsSnapshotSilent())
    {
        for (std::int32_t i = 0; i < m_Analyzers.GetCount(); ++i)
            m_Analyzers[i].SkipSilence(n);
        return;
    }
    const std::int32_t channels = m_Job.GetChannelCount();
    if (m_Merge)
    {
        if (m_Analyzers.GetCount() < 1)
            return;
        // Channels are limited to those that have both samples and a cursor. The cursors restart
        // at 0 because every snapshot is read from its beginning.
        const std::int32_t merged = std::min(channels, m_MergeCursors.GetCount());
        for (std::int32_t c = 0; c < merged; ++c)
            m_MergeCursors[c] = 0;
        CAnalyzer& analyzer = m_Analyzers[0];
        for (std::int32_t s = 0; s < n; ++s)
        {
            float sum = 0.0f;
            // One sample is taken from each channel per step, so the analyser receives a single
            // averaged stream: 1.0 and 0.5 on two channels enter as 0.75.
            for (std::int32_t c = 0; c < merged; ++c)
                sum += m_Job.GetSnapshotSamples(c)[m_MergeCursors[c]++];
            analyzer.ProcessSample(sum * m_MergeScale);
        }
        return;
    }
    const std::int32_t fed = std::min(channels, m_Analyzers.GetCount());
    for (std::int32_t i = 0; i < fed; ++i)
    {
        const float* samples = m_Job.GetSnapshotSamples(i);
        CAnalyzer& analyzer = m_Analyzers[i];
        for (std::int32_t s = 0; s < n; ++s)
            analyzer.ProcessSample(samples[s]);
    }
}

void CSpectrumAnalyzer::PublishCurves()
{
    struct CNewCurves
    {
        Math::CFunctionMTRefCountProxy* instant = nullptr;
        Math::CFunctionMTRefCountProxy* maximum = nullptr;
    };
    const auto makeCurve = [](const CAnalyzer::TableFunction& table) -> Math::CFunctionMTRefCountProxy*
    {
        auto* copy = new (std::nothrow) CAnalyzer::TableFunction(table);
        if (copy == nullptr)
            return nullptr;
        auto* proxy = new (std::nothrow) Math::CFunctionMTRefCountProxy(copy);
        if (proxy == nullptr)
        {
            // Until a proxy exists the table copy has no other owner, so it has to be deleted
            // here.
            delete copy;
            return nullptr;
        }
        if (proxy->GetItem() == nullptr)
        {
            delete proxy;
            return nullptr;
        }
        return proxy;
    };

    // New curves are allocated and copied before the swap lock is taken, so the audio thread waits
    // at most for a few pointer exchanges. If this list cannot be allocated, the curves published
    // earlier stay in place.
    std::vector<CNewCurves> curves;
    try
    {
        curves.resize(static_cast<std::size_t>(m_Analyzers.GetCount()));
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    bool any = false;
    for (std::int32_t i = 0; i < m_Analyzers.GetCount(); ++i)
    {
        CAnalyzer& analyzer = m_Analyzers[i];
        // An analyser not configured yet has no points worth showing.
        if (analyzer.GetFrameSize() == 0 || !analyzer.UpdateCurves())
            continue;
        curves[i].instant = makeCurve(analyzer.GetInstantTable());
        curves[i].maximum = makeCurve(analyzer.GetMaximumTable());
        any = any || curves[i].instant != nullptr || curves[i].maximum != nullptr;
    }
    if (!any)
        return;

    System::CScopedLock lock(m_Job.GetSwapLock());
    const std::int32_t published = std::min(m_PendingInstantCurves.GetCount(), m_Analyzers.GetCount());
    for (std::int32_t i = 0; i < published; ++i)
    {
        for (auto [pending, curve] : {std::pair{&m_PendingInstantCurves[i], curves[i].instant},
                                      std::pair{&m_PendingMaximumCurves[i], curves[i].maximum}})
        {
            // A curve that was unchanged or could not be allocated leaves the slot alone, so an
            // earlier result still waiting there is not lost.
            if (curve == nullptr)
                continue;
            // The waiting curve was never picked up by a refresh. It is queued, and Analyze
            // deletes it after the lock has been released.
            if (*pending != nullptr)
                m_Job.DeferRelease(*pending, &CSpectrumAnalyzer::DeleteCurve);
            *pending = curve;
        }
    }
    m_CurvesPending = true;
    // Analysers without a pending slot (none after a consistent set-up) publish nothing.
    for (std::size_t i = static_cast<std::size_t>(published); i < curves.size(); ++i)
    {
        delete curves[i].instant;
        delete curves[i].maximum;
    }
}

void CSpectrumAnalyzer::Analyze()
{
    // Held for the whole run, so that the copy constructor never sees half-updated analysers.
    System::CScopedLock analysisLock(m_AnalysisLock);
    // The order matters from here on: a requested reset clears old history first, then new
    // settings apply, and only then are the samples fed, so they are analysed with the settings of
    // the same snapshot.
    m_Job.TakeSnapshot(0);
    if (m_Job.IsSnapshotResetRequested())
        for (std::int32_t i = 0; i < m_Analyzers.GetCount(); ++i)
            m_Analyzers[i].Reset();

    AnalysisSettings settings;
    if (m_Analyzers.GetCount() > 0 && ReadSettings(settings))
        ConfigureAnalyzers(settings);

    // A run triggered by parameters alone reconfigures the analysers but publishes nothing; the
    // curves follow with the next samples.
    if (m_Job.GetSnapshotSampleCount() > 0)
    {
        FeedSnapshot();
        PublishCurves();
    }
    // Runs even without samples, so curves replaced on the audio thread are freed here on the
    // job's side.
    m_Job.RunDeferredReleases();
}

} // namespace Corvel::Audio::DSP::Filters
