/*
 * Runs the Butterworth cascade and carries its design from the audio thread to the response
 * curves. Parameter values become a cutoff in radians per sample and an order, from which the
 * derived filter designs the cascade and marks the design as pending. PublishPendingDesign then
 * flattens the coefficients into an array of doubles, and RefreshOutputObjects unpacks them into
 * the gain response and raises the dirty flags. Blocks without ramps take loops specialised by
 * channel and section count where one fits. OnSetup has to see a sample rate before parameters
 * have any effect.
 */
#include "Audio/DSP/Filters/CButterworthFilter.h"

#include "Audio/DSP/Filters/ResponseCurvesInfo.h"
#include "Core/CCharString.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CLogPositionMapper.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CParamValueToText.h"
#include "Math/TFunction.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <new>

namespace Corvel::Audio::DSP::Filters {

namespace {

using CParamInfos = CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo,
                                                      DataModel::Objects::IConstParamInfo>;

constexpr std::int32_t kCurveCount = 2;

// Layout of a published design.
enum EPublished
{
    kSectionCount,
    kOddFlag,
    kInvSampleRate,
    kFirstOrderCoeff0,
    kFirstOrderCoeff1,
    kFirstOrderOutputCoeff1,
    kFirstSection,
};
// In the order b0, b1, b2, f1, f2, which PublishPendingDesign writes and both SameSection and
// RefreshOutputObjects read; change all three together.
constexpr std::size_t kValuesPerSection = 5;

// Six leading values plus five per second-order section: 56 for order 20. Order 21 needs no more,
// since its extra first-order stage has its slots among the leading six.
std::size_t PublishedCount(std::int32_t maxOrder)
{
    return kFirstSection + kValuesPerSection * static_cast<std::size_t>(maxOrder / 2);
}

// The gain curves of the biquad filters without their phase curve. Shared by every
// Butterworth filter; built on first use.
const CCurveInfos& GetButterworthCurveInfos()
{
    static const CCurveInfos infos = [] {
        CCurveInfos curves = MakeResponseCurvesInfo();
        // Cutting the list to two keeps its first two entries, so these have to stand in the order
        // of kGainCurve and kGaindBCurve.
        curves.GetVector().SetSize(kCurveCount);
        return curves;
    }();
    return infos;
}

// "0;6;12;...;6N".
Core::CCharString MakeSlopeItems(std::int32_t maxOrder)
{
    Core::CCharString items;
    for (std::int32_t k = 0; k <= maxOrder; ++k)
    {
        // A separator, the longest 32-bit number with its sign and the terminator take 13 bytes,
        // so 16 are enough.
        char item[16];
        std::snprintf(item, sizeof item, k == 0 ? "%d" : ";%d", 6 * k);
        items.Append(item);
    }
    return items;
}

CParamInfos MakeButterworthParamsInfo(std::int32_t maxOrder)
{
    using DataModel::Objects::CEnumToText;
    using DataModel::Objects::CLogPositionMapper;
    using DataModel::Objects::CParamInfo;
    using DataModel::Objects::CParamValueToText;
    using DataModel::Objects::kParamInteger;
    using DataModel::Objects::kParamReal;

    CParamInfos params;
    // Sized first because the entries are then assigned by index; ApplyParams reads the values
    // under the same two indices.
    params.GetVector().SetSize(2);

    auto* frequencyText = new CParamValueToText("%.2f", true, "{value}");
    frequencyText->SetSignificantDigits(3);
    frequencyText->SetRemoveTrailingZeros(true);
    frequencyText->SetSpaceBeforePrefix(true);
    params.GetVector()[CButterworthFilter::kFrequencyParam] =
        CParamInfo(kParamReal, "Frequency", "Hz", "", frequencyText, 20.0, 22000.0, 20.0,
                   new CLogPositionMapper(kParamReal, 20.0, 22000.0));
    // How fast, in slope steps per second, the core lets the slope move (70 for order 20).
    DataModel::Objects::CMTSharedMetadata metadata;
    // The lower bound decides up to order 19, where (19 + 1) · 3.33 just reaches it; order 30
    // gives 103.3.
    metadata.AddMaxSlopeParam(std::max((maxOrder + 1) * 3.3333333333333335, 66.66666666666667));
    params.GetVector()[CButterworthFilter::kSlopeParam] =
        CParamInfo(kParamInteger, "Slope", "dB/oct", "", new CEnumToText(MakeSlopeItems(maxOrder).GetString(), 0), 0.0,
                   static_cast<double>(maxOrder), 0.0, nullptr, &metadata);
    return params;
}

// The comparison is exact because the coefficients are copied, not recomputed, on their way here.
// A NaN never equals itself, so a section holding one counts as changed each time.
bool SameSection(const Functions::CBiquadGain& response, const double* values, double invSampleRate)
{
    return response.inputCoeff0 == values[0] && response.inputCoeff1 == values[1] &&
           response.inputCoeff2 == values[2] && response.outputCoeff1 == values[3] &&
           response.outputCoeff2 == values[4] && response.invSampleRate == invSampleRate;
}

using CCascade = Algorithm::ButterworthFilterProc<double>;

// The cascade over a block without ramps, frame by frame. Sections: the number of
// second-order sections; FadedLast: the last of them is cross-faded (its weight is not
// 0); FirstOrder: the first-order section runs (its weight is not 0). The frame
// processor's cursors, set by BeginBlock, give the streams.
template <std::int32_t Channels, std::int32_t Sections, bool FadedLast, bool FirstOrder>
void RunSteadyCascade(CCascade& cascade, const CSampleProcessor::WorkRecord& record,
                      std::int32_t length) // audio thread
{
    // Sections that run at full weight: with four sections and a faded last one, three run plainly
    // and the fourth goes through RunFadedSection.
    constexpr std::int32_t kFull = FadedLast ? Sections - 1 : Sections;
    // C++ has no arrays of length zero, so a cascade without second-order sections still gets one
    // slot, which the loops never touch.
    constexpr std::int32_t kRoom = Sections > 0 ? Sections : 1;
    const float* in[Channels];
    float* out[Channels];
    std::ptrdiff_t inStride[Channels];
    std::ptrdiff_t outStride[Channels];
    CCascade::CSection c[kRoom];
    CCascade::CSectionState s[Channels][kRoom];
    CCascade::CFirstOrderState f[Channels];
    for (std::int32_t j = 0; j < Sections; ++j)
        c[j] = cascade.sections[static_cast<std::size_t>(j)];
    for (std::int32_t k = 0; k < Channels; ++k)
    {
        in[k] = record.first[k].data;
        // Strides count in samples, so interleaved stereo would use 2 for each channel. Only the
        // local cursors advance; the record stays as it is.
        inStride[k] = record.first[k].stride;
        out[k] = record.second[k].data;
        outStride[k] = record.second[k].stride;
        const CCascade::CChannelState& state = cascade.channelStates[static_cast<std::size_t>(k)];
        for (std::int32_t j = 0; j < Sections; ++j)
            s[k][j] = state.sections[static_cast<std::size_t>(j)];
        f[k] = state.firstOrder;
    }
    const CCascade::CFirstOrderSection first = cascade.firstOrder;
    const double w1 = cascade.lastSectionWeight;
    const double w2 = cascade.firstOrderWeight;

    for (std::int32_t t = 0; t < length; ++t)
    {
        // The whole frame is read before any of it is written, as the frame loop does.
        double x[Channels];
        // If the first output shared memory with the second input, writing channel 0 early would
        // feed its filtered sample into channel 1.
        for (std::int32_t k = 0; k < Channels; ++k)
        {
            x[k] = *in[k];
            in[k] += inStride[k];
        }
        // Within a channel the stages run in series, each taking the previous result in v: full
        // sections, then the faded one, then the first-order one. Channels share coefficients but
        // have separate states.
        for (std::int32_t k = 0; k < Channels; ++k)
        {
            double v = x[k];
            for (std::int32_t j = 0; j < kFull; ++j)
                v = CCascade::RunSection(c[j], s[k][j], v);
            if constexpr (FadedLast)
                v = CCascade::RunFadedSection(c[Sections - 1], s[k][Sections - 1], w1, v);
            if constexpr (FirstOrder)
                v = CCascade::RunFadedFirstOrder(first, f[k], w2, v);
            *out[k] = FlushSubnormalToZero(static_cast<float>(v));
            out[k] += outStride[k];
        }
    }

    // The loop worked on copies, so the states have to go back; otherwise the next block would
    // continue from the memory of an earlier one and break the waveform at the boundary.
    for (std::int32_t k = 0; k < Channels; ++k)
    {
        CCascade::CChannelState& state = cascade.channelStates[static_cast<std::size_t>(k)];
        for (std::int32_t j = 0; j < Sections; ++j)
            state.sections[static_cast<std::size_t>(j)] = s[k][j];
        state.firstOrder = f[k];
    }
}

// The weights are constant over the block, so their tests become the loop's shape.
template <std::int32_t Channels, std::int32_t Sections>
void RunSteadyWeights(CCascade& cascade, const CSampleProcessor::WorkRecord& record,
                      std::int32_t length) // audio thread
{
    const bool firstOrder = cascade.firstOrderWeight != 0.0;
    // With no sections there is no last one to fade: the faded variant would index section −1, so
    // it must not even be instantiated.
    if constexpr (Sections > 0)
    {
        if (cascade.lastSectionWeight != 0.0)
        {
            if (firstOrder)
                RunSteadyCascade<Channels, Sections, true, true>(cascade, record, length);
            else
                RunSteadyCascade<Channels, Sections, true, false>(cascade, record, length);
            return;
        }
    }
    if (firstOrder)
        RunSteadyCascade<Channels, Sections, false, true>(cascade, record, length);
    else
        RunSteadyCascade<Channels, Sections, false, false>(cascade, record, length);
}

// Up to four sections (orders up to 9) get loops of their own; false for more.
template <std::int32_t Channels>
bool RunSteadySections(CCascade& cascade, const CSampleProcessor::WorkRecord& record,
                       std::int32_t length) // audio thread
{
    // Turns the run-time count into a template argument. A design with two second-order sections
    // and a first-order one, for example, goes to case 2, and RunSteadyWeights then finds the
    // first-order weight.
    switch (cascade.sections.size())
    {
    case 0:
        RunSteadyWeights<Channels, 0>(cascade, record, length);
        return true;
    case 1:
        RunSteadyWeights<Channels, 1>(cascade, record, length);
        return true;
    case 2:
        RunSteadyWeights<Channels, 2>(cascade, record, length);
        return true;
    case 3:
        RunSteadyWeights<Channels, 3>(cascade, record, length);
        return true;
    case 4:
        RunSteadyWeights<Channels, 4>(cascade, record, length);
        return true;
    // Nothing has been read or written yet, so the caller can still hand the same block to the
    // general frame loop.
    default:
        return false;
    }
}

void CopyFirstOrder(Functions::CMonoQuadGain& target, const Functions::CMonoQuadGain& source)
{
    target.inputCoeff0 = source.inputCoeff0;
    target.inputCoeff1 = source.inputCoeff1;
    target.outputCoeff1 = source.outputCoeff1;
    target.invSampleRate = source.invSampleRate;
}

} // namespace

// m_PublishedDesign is sized from m_MaxOrder, not from the settings, so a negative order counts as
// 0. This relies on m_MaxOrder being declared before it in the class, as members are initialised
// in declaration order.
CButterworthFilter::CButterworthFilter(const CSettings& settings)
    : m_FrameProcessor(settings.channels, settings.channels, 0)
    , m_ProcessInfo(settings.channels > 0 ? settings.channels : 0)
    , m_Cascade(settings.channels, settings.maxOrder)
    , m_MaxOrder(settings.maxOrder > 0 ? settings.maxOrder : 0)
    , m_PublishedDesign(PublishedCount(m_MaxOrder))
{
    try
    {
        // Both scratch arrays have to match the published count: PublishPendingDesign and
        // RefreshOutputObjects compare the sizes before touching any data and do nothing on a
        // mismatch. The handler below relies on that when it clears them.
        m_PublishScratch.resize(m_PublishedDesign.GetCount());
        m_RefreshScratch.resize(m_PublishedDesign.GetCount());
        ReserveResponseSections();
        SetInputParamsInfo(MakeButterworthParamsInfo(m_MaxOrder));
        SetOutputCurvesInfo(GetButterworthCurveInfos());
        BindOutputCurves();
    }
    catch (const std::bad_alloc&)
    {
        // Without memory the filter describes what it could and publishes no curve.
        m_PublishScratch.clear();
        m_RefreshScratch.clear();
    }
}

// The curve bindings and the published array are built anew rather than copied, because the
// bindings point into the object that owns them. The copy starts with no design pending and shows
// the response that the source last refreshed.
CButterworthFilter::CButterworthFilter(const CButterworthFilter& other)
    : CBaseCoreDSPFilter(other)
    , m_FrameProcessor(other.m_FrameProcessor)
    , m_ProcessInfo(other.m_ProcessInfo)
    , m_Cascade(other.m_Cascade)
    , m_AngularFactor(other.m_AngularFactor)
    , m_MaxOrder(other.m_MaxOrder)
    , m_PublishedDesign(PublishedCount(other.m_MaxOrder))
{
    // Inclusive, because entry 0 is the current value and the steps follow it: three entries for a
    // kStepRoom of 2.
    for (std::int32_t i = 0; i <= kStepRoom; ++i)
    {
        m_Cutoff[i] = other.m_Cutoff[i];
        m_Order[i] = other.m_Order[i];
    }
    try
    {
        m_PublishScratch.resize(m_PublishedDesign.GetCount());
        m_RefreshScratch.resize(m_PublishedDesign.GetCount());
        m_GainResponse.biquads = other.m_GainResponse.biquads;
        m_GainResponse.useOddStage = other.m_GainResponse.useOddStage;
        CopyFirstOrder(m_GainResponse.oddFilter, other.m_GainResponse.oddFilter);
        // Comes after the response is copied, since it reads the section count and restores it.
        ReserveResponseSections();
        BindOutputCurves();
    }
    catch (const std::bad_alloc&)
    {
        m_PublishScratch.clear();
        m_RefreshScratch.clear();
    }
}

CButterworthFilter::~CButterworthFilter() = default;

void CButterworthFilter::ReserveResponseSections()
{
    // Refreshing on the audio thread then never grows the section list.
    auto& sections = m_GainResponse.biquads;
    const std::int32_t count = sections.GetCount();
    if (count < m_MaxOrder / 2)
    {
        // Growing and shrinking again leaves the room behind: an empty list at order 20 goes from
        // 0 to 10 and back to 0. This relies on SetSize keeping its storage when it shrinks.
        sections.SetSize(m_MaxOrder / 2);
        sections.SetSize(count);
    }
}

void CButterworthFilter::BindOutputCurves()
{
    // The decibel curve is a composition: the linear gain first, then its conversion to decibels.
    // It holds a pointer to m_GainResponse, so a refresh of that object changes both curves
    // without binding them again.
    m_GaindBResponse.SetAt(0, &m_GainResponse);
    m_GaindBResponse.SetAt(1, &Math::GetTodBFunction());
    m_CurveFunctions.SetCount(kCurveCount);
    m_CurveFunctions.SetValue(kGainCurve, m_GainResponse);
    m_CurveFunctions.SetValue(kGaindBCurve, m_GaindBResponse);
    m_CurveDirtyFlags.GetVector().SetSize(kCurveCount);
    // A new filter or a clone reports both curves at their first reading.
    for (std::int32_t i = 0; i < kCurveCount; ++i)
        m_CurveDirtyFlags.GetAt(i).SetDirty();
}

const IProcessInfo& CButterworthFilter::GetIOConfigurations() const
{
    return m_ProcessInfo;
}

void CButterworthFilter::RefreshOutputObjects()
{
    if (m_RefreshScratch.size() != m_PublishedDesign.GetCount() || m_CurveDirtyFlags.GetCount() < kCurveCount)
        return;
    // This scratch array is separate from the one used for publishing, so a refresh never reads
    // values that a publish is still filling in.
    double* const values = m_RefreshScratch.data();
    if (!m_PublishedDesign.TakeChanged(values))
        return;

    // The clamp keeps the section offsets below inside the array: at order 20 the tenth section
    // ends at 6 + 5 · 10 = 56, the full length.
    const std::int32_t count = std::clamp(static_cast<std::int32_t>(values[kSectionCount]), 0, m_MaxOrder / 2);
    const bool odd = values[kOddFlag] != 0.0;
    const double invSampleRate = values[kInvSampleRate];
    auto& sections = m_GainResponse.biquads;
    // Has to be compared before SetSize, after which the two counts would agree.
    bool changed = sections.GetCount() != count;
    sections.SetSize(count);
    for (std::int32_t j = 0; j < count; ++j)
    {
        const double* const coefficients = values + kFirstSection + kValuesPerSection * static_cast<std::size_t>(j);
        Functions::CBiquadGain& section = sections[j];
        if (SameSection(section, coefficients, invSampleRate))
            continue;
        section.inputCoeff0 = coefficients[0];
        section.inputCoeff1 = coefficients[1];
        section.inputCoeff2 = coefficients[2];
        section.outputCoeff1 = coefficients[3];
        section.outputCoeff2 = coefficients[4];
        section.invSampleRate = invSampleRate;
        changed = true;
    }

    auto& first = m_GainResponse.oddFilter;
    // The rate is stored for even orders too, so the first-order stage is up to date when an odd
    // order brings it back. It counts as a change only while that stage is in use; at order 0 a
    // new rate alone raises no flag.
    if (first.invSampleRate != invSampleRate)
    {
        first.invSampleRate = invSampleRate;
        changed = changed || odd;
    }
    if (m_GainResponse.useOddStage != odd)
    {
        m_GainResponse.useOddStage = odd;
        changed = true;
    }
    // An even design leaves the old first-order coefficients in place, since the response does not
    // use them; the next odd design is compared with them and replaces them.
    if (odd && (first.inputCoeff0 != values[kFirstOrderCoeff0] || first.inputCoeff1 != values[kFirstOrderCoeff1] ||
                first.outputCoeff1 != values[kFirstOrderOutputCoeff1]))
    {
        first.inputCoeff0 = values[kFirstOrderCoeff0];
        first.inputCoeff1 = values[kFirstOrderCoeff1];
        first.outputCoeff1 = values[kFirstOrderOutputCoeff1];
        changed = true;
    }

    // The decibel curve is derived from the gain curve, so one cannot change without the other and
    // both flags are raised together.
    if (changed)
    {
        m_CurveDirtyFlags.GetAt(kGainCurve).SetDirty();
        m_CurveDirtyFlags.GetAt(kGaindBCurve).SetDirty();
    }
}

const OutputCurvesValues& CButterworthFilter::GetOutputCurvesValues() const
{
    return m_CurveFunctions;
}

OutputChanges& CButterworthFilter::GetOutputCurvesChanges()
{
    return m_CurveDirtyFlags;
}

void CButterworthFilter::SetInputParams(const IConstFilterProperties& properties) // audio thread
{
    // The base call comes first because it is what can lead to a new design; publishing before it
    // would send out the previous one.
    CBaseCoreDSPFilter::SetInputParams(properties);
    PublishPendingDesign();
}

// However many designs a ramp makes within a block, they end in one publication of the latest.
// RunFrameLoop can get here twice, through SetInputParams and directly; the second call finds
// nothing pending and returns.
void CButterworthFilter::PublishPendingDesign() // audio thread
{
    if (!m_DesignPending || m_PublishScratch.size() != m_PublishedDesign.GetCount())
        return;
    m_DesignPending = false;
    double* const values = m_PublishScratch.data();
    // Bounded by the room in the array, which was fixed at construction from m_MaxOrder.
    const std::int32_t count = std::min(static_cast<std::int32_t>(m_Cascade.sections.size()), m_MaxOrder / 2);
    values[kSectionCount] = count;
    values[kOddFlag] = m_Cascade.odd ? 1.0 : 0.0;
    // Without a sample rate 0 is published instead of an infinite value; the section gain then
    // reads every frequency as 0 Hz.
    values[kInvSampleRate] = m_SampleRate != 0.0 ? 1.0 / m_SampleRate : 0.0;
    values[kFirstOrderCoeff0] = m_Cascade.firstOrder.inputCoeff0;
    values[kFirstOrderCoeff1] = m_Cascade.firstOrder.inputCoeff1;
    values[kFirstOrderOutputCoeff1] = m_Cascade.firstOrder.outputCoeff1;
    // Slots beyond the current count keep the values of an earlier, higher order. The reader stops
    // at the published count and never looks at them.
    for (std::int32_t j = 0; j < count; ++j)
    {
        const auto& section = m_Cascade.sections[static_cast<std::size_t>(j)];
        double* const target = values + kFirstSection + kValuesPerSection * static_cast<std::size_t>(j);
        target[0] = section.inputCoeff0;
        target[1] = section.inputCoeff1;
        target[2] = section.inputCoeff2;
        target[3] = section.outputCoeff1;
        target[4] = section.outputCoeff2;
    }
    m_PublishedDesign.Publish(values);
}

bool CButterworthFilter::ApplyParams(const Containers::IConstValueVector<double>& values) // audio thread
{
    if (m_SampleRate == 0.0 || values.GetCount() < 2)
        return false;
    // From Hz to radians per sample: 1000 Hz at 48000 Hz becomes about 0.1309. Only entry 0 is
    // set, the steps stay as they are, and the order is not rounded.
    m_Cutoff[0] = values.GetValue(kFrequencyParam) * m_AngularFactor;
    m_Order[0] = values.GetValue(kSlopeParam);
    return true;
}

void CButterworthFilter::ConvertVariationToStep(std::int32_t step,
                                                const Containers::IConstValueVector<double>& increments) // audio thread
{
    // Further steps are dropped rather than written past the arrays; AdvanceSteps limits its count
    // to the same kStepRoom.
    if (step < 0 || step >= kStepRoom || increments.GetCount() < 2)
        return;
    // Step k goes to entry k + 1, behind the current value. The conversion is a pure factor, so it
    // applies to increments as well: 10 Hz per sample at 48000 Hz gives about 0.00131.
    m_Cutoff[step + 1] = increments.GetValue(kFrequencyParam) * m_AngularFactor;
    m_Order[step + 1] = increments.GetValue(kSlopeParam);
}

bool CButterworthFilter::RunSteadyBlock(const CProcessData& data) // audio thread
{
    const std::size_t count = m_Cascade.channelStates.size();
    // One index addresses channel states, inputs and outputs alike in the loops, so the three
    // counts have to agree.
    if ((count != 1 && count != 2) || m_FrameProcessor.GetInputCount() != static_cast<std::int32_t>(count) ||
        m_FrameProcessor.GetOutputCount() != static_cast<std::int32_t>(count))
        return false;
    // The loops copy a state for every section of the design without checking bounds, so each
    // channel has to hold at least that many.
    for (const CCascade::CChannelState& state : m_Cascade.channelStates)
        if (state.sections.size() < m_Cascade.sections.size())
            return false;
    // A length of 0 runs no frames and writes the states back unchanged.
    const std::int32_t length = data.sampleCount > 0 ? data.sampleCount : 0;
    const CSampleProcessor::WorkRecord& record = m_FrameProcessor.GetWorkRecord();
    return count == 1 ? RunSteadySections<1>(m_Cascade, record, length)
                      : RunSteadySections<2>(m_Cascade, record, length);
}

void CButterworthFilter::OnSilentBlock(std::int32_t sampleCount) // audio thread
{
    // Silence ends the ringing of the filter, so the next sound starts from empty memory; a block
    // without samples is no silence and keeps the states.
    if (sampleCount > 0)
        m_Cascade.ClearStates();
}

void CButterworthFilter::OnSetup(const CProcessSetup&, bool)
{
    // At a rate of 0 the earlier factor stays, but ApplyParams refuses values until a rate is
    // known. At 48000 Hz the factor is about 0.000131.
    if (m_SampleRate != 0.0)
        m_AngularFactor = 6.283185307179586 / m_SampleRate;
    const bool haveChannels = m_FrameProcessor.SetChannels(m_MaxInputChannels, m_MaxOutputChannels);
    // Only channels with both an input and an output are filtered: two inputs and one output give
    // one state.
    const std::int32_t count = haveChannels ? std::max(0, std::min(m_MaxInputChannels, m_MaxOutputChannels)) : 0;
    // Without memory the cascade keeps no state and the frame passes unfiltered.
    m_Cascade.Prepare(count, m_MaxOrder);
}

void CButterworthFilter::OnReset()
{
    // Only the filter memory goes; cutoff and order stay, so processing resumes with the same
    // settings.
    m_Cascade.ClearStates();
}

} // namespace Corvel::Audio::DSP::Filters
