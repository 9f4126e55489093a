/*
 * Mixes a signal with a delayed copy of itself, which gives a comb response; the delay follows a
 * thickness in millimetres. OnSetup sizes one delay line per channel, parameter changes set a
 * target delay and the mix, and ProcessBlock picks a way to render. Steady blocks of one or two
 * channels take direct loops, while ramps and other layouts go through a frame kernel. These roads
 * load and store the same line positions and current delay, so consecutive blocks may take
 * different ones. OnReset and rendering work on storage that OnSetup allocates, so set-up has to
 * come first.
 */
#include "PluginsFilters/CBodyCombFilter.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"
#include "Containers/TDynamicCollection.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <new>

namespace PluginsFilters {

namespace {

using namespace Corvel::Audio::DSP;
using Corvel::Audio::DSP::Filters::kBuiltInFilterCategory;
using Corvel::Audio::DSP::Filters::kBuiltInFilterCopyright;
using Corvel::Audio::DSP::Filters::kBuiltInFilterVendor;
using Corvel::DataModel::Objects::CParamInfo;
using Corvel::DataModel::Objects::CParamValueToText;
using Corvel::DataModel::Objects::IConstParamInfo;

using CParamInfos = Corvel::CoreUtilities::TDynamicCollection<CParamInfo, IConstParamInfo>;

// Shared by every comb filter; built on first use.
const CParamInfos& GetCombParamsInfo()
{
    // A function-local static is initialised once even if several threads arrive together.
    static const CParamInfos infos = [] {
        using namespace Corvel::DataModel::Objects;
        CParamInfos params;
        // The size is set first because the entries are then assigned by index.
        params.GetVector().SetSize(3);
        params.GetVector()[CBodyCombFilter::kThicknessParam] =
            CParamInfo(kParamReal, "Thickness", "mm", "", new CParamValueToText("%.0f", false, "{value}"), 10.0,
                       100.0, 10.0);
        params.GetVector()[CBodyCombFilter::kAmountParam] = CParamInfo(
            kParamReal, "Amount", "%", "", new CParamValueToText("%.0f", false, "{value}"), 0.0, 100.0, 0.0);
        params.GetVector()[CBodyCombFilter::kPhaseParam] =
            CParamInfo(kParamBoolean, "Phase", "", "", new CEnumToText("Off;On"), 0.0, 1.0, 0.0);
        return params;
    }();
    return infos;
}

const CFilterProductInfo& GetCombProductInfo()
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "Body Comb Filter", "1.0", kBuiltInFilterCopyright,
                                         "", kBuiltInFilterCategory, "");
    return info;
}

// ln 10 as a float, widened back.
const double kLn10 = static_cast<double>(static_cast<float>(2.302585092994046));

// One channel's block at a delay that holds still: write, read back e and e + 1
// samples, mix. Returns the write index after the block.
template <bool Contiguous>
std::int32_t MixSettledChannel(const float* in, std::ptrdiff_t inStride, float* out, std::ptrdiff_t outStride,
                               double* line, std::int32_t mask, std::int32_t position, std::int32_t e, double f,
                               double wet, double dry, std::int32_t length) // audio thread
{
    // Unsigned indices wrap as the signed ones would and need no widening.
    const std::uint32_t wrap = static_cast<std::uint32_t>(mask);
    const std::uint32_t delay = static_cast<std::uint32_t>(e);
    std::uint32_t written = static_cast<std::uint32_t>(position);
    for (std::int32_t t = 0; t < length; ++t)
    {
        const std::ptrdiff_t at = t;
        // Read before the output is written, so input and output of a channel may be the same
        // buffer.
        const double x = in[Contiguous ? at : at * inStride];
        // Storing comes before reading, so a delay of 0 gets back the sample just written.
        written = (written + 1u) & wrap;
        line[written] = x;
        // May pass below zero and wrap, and the mask then brings it into the ring. With mask 15,
        // written 3 and delay 5 the difference is 4294967294, and & 15 gives 14, five places
        // behind 3.
        const std::uint32_t back = written - delay;
        const double g0 = line[back & wrap];
        const double g1 = line[(back - 1u) & wrap];
        // Interpolates between two neighbours: a delay of 12.25 has e = 12 and f = 0.25, so it
        // takes 0.75 of g0 and 0.25 of the older g1.
        const double y = (g0 + (g1 - g0) * f) * wet + x * dry;
        out[Contiguous ? at : at * outStride] = Filters::FlushSubnormalToZero(static_cast<float>(y));
    }
    return static_cast<std::int32_t>(written);
}

} // namespace

// Makes the line objects but sets no size for them; that waits for OnSetup, which works from the
// sample rate. A negative channel count gives no lines.
CBodyCombFilter::CBodyCombFilter(std::int32_t channels)
    : m_ProcessInfo(channels > 0 ? channels : 0)
    , m_FrameProcessor(channels, channels, 0)
{
    try
    {
        m_Lines.resize(static_cast<std::size_t>(channels > 0 ? channels : 0));
        SetInputParamsInfo(GetCombParamsInfo());
    }
    catch (const std::bad_alloc&)
    {
        // Without memory the filter keeps no line and describes no parameter.
        m_Lines.clear();
        m_FrameProcessor.SetChannels(0, 0);
    }
}

// Copies the running state too, delay lines included, so a clone continues from the same point. A
// failed allocation of lines or views is caught and lowers the number of active lines.
CBodyCombFilter::CBodyCombFilter(const CBodyCombFilter& other)
    : CBaseCoreDSPFilter(other)
    , m_ProcessInfo(other.m_ProcessInfo)
    , m_ActiveLines(other.m_ActiveLines)
    , m_FrameProcessor(other.m_FrameProcessor)
    , m_GlideCoefficient(other.m_GlideCoefficient)
    , m_CurrentDelay(other.m_CurrentDelay)
    , m_DelayInteger(other.m_DelayInteger)
    , m_DelayFraction(other.m_DelayFraction)
    , m_TargetDelay(other.m_TargetDelay)
    , m_Wet(other.m_Wet)
    , m_Dry(other.m_Dry)
{
    for (std::int32_t i = 0; i < kRampedCount; ++i)
        for (std::int32_t k = 0; k <= kStepRoom; ++k)
            m_Ramp[i][k] = other.m_Ramp[i][k];
    try
    {
        m_Lines.reserve(other.m_Lines.size());
        for (const CLine& line : other.m_Lines)
            m_Lines.push_back(line);
    }
    catch (const std::bad_alloc&)
    {
        m_Lines.clear();
    }
    try
    {
        // Only the size matters here, since RunKernel refills the views for a block. The general
        // road needs a view for each active line, so if this fails the lines are dropped as well
        // and the count below ends at 0.
        m_LineViews.resize(other.m_LineViews.size());
    }
    catch (const std::bad_alloc&)
    {
        m_Lines.clear();
    }
    // A line whose copy failed is left out rather than read.
    std::int32_t ready = 0;
    // Counts the unbroken run of usable lines from the first: of three lines with no storage in
    // the second, one stays active.
    while (ready < m_ActiveLines && ready < static_cast<std::int32_t>(m_Lines.size()) &&
           ready < static_cast<std::int32_t>(m_LineViews.size()) && m_Lines[ready].GetData())
        ++ready;
    m_ActiveLines = ready;
}

CBodyCombFilter::~CBodyCombFilter() = default;

// Null means that the object could not be allocated. A clone that lacked memory only for its lines
// is still returned, with fewer active ones. The caller owns the result.
IFilter* CBodyCombFilter::Clone() const
{
    try
    {
        return new CBodyCombFilter(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

const IConstFilterProductInfo& CBodyCombFilter::GetProductInfo() const
{
    return GetCombProductInfo();
}

const IProcessInfo& CBodyCombFilter::GetIOConfigurations() const
{
    return m_ProcessInfo;
}

// The lines store input and never output, so there is no decay to wait for and the tail follows
// from the current delay. It changes while the delay glides.
std::int32_t CBodyCombFilter::GetTailLength() const // audio thread
{
    return static_cast<std::int32_t>(m_DelayInteger + m_DelayFraction);
}

std::uint32_t CBodyCombFilter::LineSizeFor(double sampleRate)
{
    const double samples = sampleRate * kMaxDelaySeconds + 0.5;
    // The range is tested before the cast, since converting a double that does not fit is
    // undefined; negative, NaN and huge values give 1. Otherwise the 0.5 above rounds and one
    // place is added: a product of 14.6 becomes 15.1, then 15, then 16.
    const std::uint32_t n = samples > 0.0 && samples < 1e9 ? static_cast<std::uint32_t>(samples) + 1u : 1u;
    return CLine::RoundLength(n);
}

std::uint32_t CBodyCombFilter::GetLineSize(std::int32_t line) const
{
    return line >= 0 && line < static_cast<std::int32_t>(m_Lines.size()) ? m_Lines[line].GetSize() : 0u;
}

// Amount 100 makes amount 0.5, so wet and dry weigh the same and the comb is deepest; Amount 0
// leaves the input alone. Phase 1 turns sign from 1 to -1, so the delayed copy is subtracted.
void CBodyCombFilter::OnInputParamsChanged(const Corvel::Containers::IConstValueVector<double>& values) // audio thread
{
    // At a rate of 0 a delay in samples has no meaning, so the earlier values stay.
    if (m_SampleRate == 0.0 || values.GetCount() < 3)
        return;
    const double delay = values.GetValue(kThicknessParam) * kSecondsPerMillimetre * m_SampleRate;
    const double amount = values.GetValue(kAmountParam) * 0.005;
    const double sign = 1.0 - 2.0 * values.GetValue(kPhaseParam);
    m_Ramp[kDelay][0] = delay;
    m_Ramp[kAmount][0] = amount;
    m_Ramp[kSign][0] = sign;
    // Only the target moves here. Rendering lets the current delay glide towards it, because a
    // jump in the read position would click.
    m_TargetDelay = delay;
    m_Wet = sign * amount;
    m_Dry = 1.0 - amount;
}

// Slot 0 of a ramp holds its start value, so the increment of step s goes to slot s + 1. The bound
// on step keeps that index at kStepRoom or below.
void CBodyCombFilter::ConvertVariationToStep(std::int32_t step,
                                             const Corvel::Containers::IConstValueVector<double>& increments) // audio thread
{
    if (step < 0 || step >= kStepRoom || increments.GetCount() < 3)
        return;
    m_Ramp[kDelay][step + 1] = increments.GetValue(kThicknessParam) * kSecondsPerMillimetre * m_SampleRate;
    m_Ramp[kAmount][step + 1] = increments.GetValue(kAmountParam) * 0.005;
    // The sign is 1 - 2 * phase, and the constant drops out of a difference: a phase increment of
    // 0.5 changes the sign by -1.
    m_Ramp[kSign][step + 1] = increments.GetValue(kPhaseParam) * -2.0;
}

void CBodyCombFilter::OnSetup(const CProcessSetup&, bool)
{
    static const double kGlideExponentScale = kLn10;
    // Zero until all lines and views have their memory, so a failure part-way leaves no line
    // active.
    m_ActiveLines = 0;
    // The narrower side decides: two inputs and one output give one line.
    const std::int32_t count = m_FrameProcessor.SetChannels(m_MaxInputChannels, m_MaxOutputChannels)
                                   ? std::max(0, std::min(m_MaxInputChannels, m_MaxOutputChannels))
                                   : 0;
    try
    {
        m_Lines.resize(static_cast<std::size_t>(count));
        m_Lines.shrink_to_fit();
        const std::uint32_t size = LineSizeFor(m_SampleRate);
        for (CLine& line : m_Lines)
            line.SetSize(size);
        m_LineViews.resize(static_cast<std::size_t>(count));
        m_ActiveLines = count;
    }
    catch (const std::bad_alloc&)
    {
        // The kernel reads only lines that have storage.
        m_Lines.clear();
        m_LineViews.clear();
        m_FrameProcessor.SetChannels(0, 0);
    }
    // The share of the remaining distance covered per sample, such that a tenth is left after 0.05
    // seconds. At 48000 Hz that is 2400 samples, and 1 - exp(-2.302585 / 2400) is about 0.00096.
    m_GlideCoefficient = 1.0 - std::exp(kGlideExponentScale / (m_SampleRate * -0.05));
}

void CBodyCombFilter::OnReset()
{
    for (std::int32_t k = 0; k < m_ActiveLines; ++k)
    {
        CLine& line = m_Lines[k];
        std::fill(line.GetData(), line.GetData() + line.GetSize(), 0.0);
        line.SetPosition(0);
    }
    // Jumps to the target, so that playback after a reset does not begin with a glide from an old
    // setting.
    m_CurrentDelay = m_TargetDelay;
    m_DelayInteger = static_cast<std::int32_t>(m_CurrentDelay);
    m_DelayFraction = m_CurrentDelay - m_DelayInteger;
}

template <std::int32_t Count>
void CBodyCombFilter::RunKernel(const CProcessData& data) // audio thread
{
    // The kernel works on copies of the delay, mix and ramps, which are written back after the
    // block. Samples are not copied: the views point into the lines' own storage, so of the lines
    // only the positions have to return.
    TFrameKernel<Count> kernel;
    kernel.current = m_CurrentDelay;
    kernel.target = m_TargetDelay;
    kernel.coefficient = m_GlideCoefficient;
    kernel.wet = m_Wet;
    kernel.dry = m_Dry;
    for (std::int32_t i = 0; i < kRampedCount; ++i)
        for (std::int32_t k = 0; k <= kStepRoom; ++k)
            kernel.ramp[i][k] = m_Ramp[i][k];
    // A fixed Count keeps the views inside the kernel; Count 0 uses the array whose size OnSetup
    // set.
    CLineView* const views = Count > 0 ? kernel.lines : m_LineViews.data();
    for (std::int32_t k = 0; k < m_ActiveLines; ++k)
        views[k] = CLineView{m_Lines[k].GetData(), m_Lines[k].GetMask(), m_Lines[k].GetPosition()};
    kernel.views = views;
    kernel.lineCount = m_ActiveLines;

    m_FrameProcessor.RunBlock(kernel, data);

    for (std::int32_t k = 0; k < m_ActiveLines; ++k)
        m_Lines[k].SetPosition(views[k].position);
    for (std::int32_t i = 0; i < kRampedCount; ++i)
        for (std::int32_t k = 0; k <= kStepRoom; ++k)
            m_Ramp[i][k] = kernel.ramp[i][k];
    m_CurrentDelay = kernel.current;
    m_DelayInteger = static_cast<std::int32_t>(kernel.current);
    m_DelayFraction = kernel.current - m_DelayInteger;
    m_TargetDelay = kernel.target;
    m_Wet = kernel.wet;
    m_Dry = kernel.dry;
}

// Needs Count to equal the active lines, inputs and outputs, a BeginBlock that succeeded for this
// block, no ramps, and strides of 1 when Contiguous is true. ProcessBlock checks these before it
// calls.
template <std::int32_t Count, bool Contiguous>
void CBodyCombFilter::RunSteadyLines(const CProcessData& data) // audio thread
{
    const std::int32_t length = data.sampleCount > 0 ? data.sampleCount : 0;
    const float* in[Count];
    float* out[Count];
    std::ptrdiff_t inStride[Count];
    std::ptrdiff_t outStride[Count];
    CLineView lines[Count];
    // The streams as BeginBlock put them into the frame processor's cursors.
    const Filters::CSampleProcessor::WorkRecord& record = m_FrameProcessor.GetWorkRecord();
    for (std::int32_t k = 0; k < Count; ++k)
    {
        in[k] = record.first[k].data;
        inStride[k] = record.first[k].stride;
        out[k] = record.second[k].data;
        outStride[k] = record.second[k].stride;
        lines[k] = CLineView{m_Lines[k].GetData(), m_Lines[k].GetMask(), m_Lines[k].GetPosition()};
    }
    const double target = m_TargetDelay;
    const double coefficient = m_GlideCoefficient;
    const double wet = m_Wet;
    const double dry = m_Dry;
    double current = m_CurrentDelay;
    // Set-up sizes every line alike.
    const std::int32_t mask = lines[0].mask;
    double* samples[Count];
    std::int32_t position[Count];
    for (std::int32_t k = 0; k < Count; ++k)
        samples[k] = lines[k].samples, position[k] = lines[k].position;
    // Once the glide maps the delay onto itself it stays put for the whole block, so
    // each channel runs on its own with the read offset fixed.
    const double next = Filters::FlushTinyToZero(current + (target - current) * coefficient);
    // Comparing bits makes the delay count as settled once a step is too small to change the
    // double, even if the target is not met exactly.
    const bool settled = std::bit_cast<std::uint64_t>(next) == std::bit_cast<std::uint64_t>(current);
    if (settled)
    {
        const std::int32_t e = static_cast<std::int32_t>(current);
        const double f = current - e;
        for (std::int32_t k = 0; k < Count; ++k)
            position[k] = MixSettledChannel<Contiguous>(in[k], inStride[k], out[k], outStride[k], samples[k], mask,
                                                        position[k], e, f, wet, dry, length);
    }
    else
    {
        // Time is the outer loop here, because the channels share one moving delay and must use
        // the same value for the same sample.
        for (std::int32_t t = 0; t < length; ++t)
        {
            current = Filters::FlushTinyToZero(current + (target - current) * coefficient);
            const std::int32_t e = static_cast<std::int32_t>(current);
            const double f = current - e;
            const std::ptrdiff_t at = t;
            for (std::int32_t k = 0; k < Count; ++k)
            {
                const double x = in[k][Contiguous ? at : at * inStride[k]];
                const std::int32_t written = (position[k] + 1) & mask;
                position[k] = written;
                samples[k][written] = x;
                // Subtracted as unsigned, where wrapping is defined. The signed result may be
                // negative, and masking it still gives the right place in the ring.
                const std::int32_t back =
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(written) - static_cast<std::uint32_t>(e));
                const double g0 = samples[k][back & mask];
                const double g1 = samples[k][(back - 1) & mask];
                const double y = (g0 + (g1 - g0) * f) * wet + x * dry;
                out[k][Contiguous ? at : at * outStride[k]] = Filters::FlushSubnormalToZero(static_cast<float>(y));
            }
        }
    }
    for (std::int32_t k = 0; k < Count; ++k)
        m_Lines[k].SetPosition(position[k]);
    m_CurrentDelay = current;
    m_DelayInteger = static_cast<std::int32_t>(current);
    m_DelayFraction = current - m_DelayInteger;
}

void CBodyCombFilter::ProcessBlock(const CProcessData& data) // audio thread
{
    // When BeginBlock declines, nothing is rendered here and the end values below are not taken
    // over either.
    if (!m_FrameProcessor.BeginBlock(*this, data))
        return;
    const bool ramps = data.variations && data.variations->GetVariations(kParamsKind).GetCount() > 0;
    // The direct loops pair input k, line k and output k, so the three counts have to agree.
    const bool linePerChannel =
        m_FrameProcessor.GetInputCount() == m_ActiveLines && m_FrameProcessor.GetOutputCount() == m_ActiveLines;
    const Filters::CSampleProcessor::WorkRecord& record = m_FrameProcessor.GetWorkRecord();
    // One stream with another stride is enough to send the whole block to the strided loop.
    bool contiguous = true;
    for (std::int32_t k = 0; k < m_ActiveLines; ++k)
        contiguous = contiguous && record.first[k].stride == 1 && record.second[k].stride == 1;
    // Channels swapped in place (the first output is the second input): the stereo roads
    // would write that input before reading it, so the general road takes the block.
    const bool crossed = linePerChannel && m_ActiveLines == 2 && record.second[0].data == record.first[1].data;
    // The order matters: the direct loops are tried first, then the kernels with a fixed count,
    // and what remains goes to the general kernel, including no lines, more than two, and the
    // crossed pair.
    if (!ramps && linePerChannel && m_ActiveLines == 1)
        contiguous ? RunSteadyLines<1, true>(data) : RunSteadyLines<1, false>(data);
    else if (!ramps && linePerChannel && !crossed && m_ActiveLines == 2)
        contiguous ? RunSteadyLines<2, true>(data) : RunSteadyLines<2, false>(data);
    else if (m_ActiveLines == 1)
        RunKernel<1>(data);
    else if (m_ActiveLines == 2 && !crossed)
        RunKernel<2>(data);
    else
        RunKernel<0>(data);
    // Comes after rendering, so that the end values do not act on this block from its first
    // sample.
    if (data.variations)
        SetInputParams(data.variations->GetEndValues());
}

} // namespace PluginsFilters
