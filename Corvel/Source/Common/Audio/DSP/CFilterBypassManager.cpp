/*
 * Switches a filter in and out by crossfading its wet output with the dry input, which is delayed
 * by the filter's latency so that both line up. Setup sizes the buffers and the fade step, and
 * SetBypass starts or reverses a fade. Each block then takes a steady active, fading or steady
 * bypassed path. ProcessBlockNoSilenceCheck serves blocks with input, while ProcessBlock takes the
 * dry input as silence and reports whether anything is still audible. Both advance the same mix
 * and delay lines, so blocks must arrive in order. An item that handles bypass itself receives the
 * blocks unchanged.
 */
#include "Audio/DSP/CFilterBypassManager.h"

#include "Audio/DSP/IFilter.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Containers/TCollection.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

// Accepts the event and drops it; the true result tells the sender that it was taken.
bool CDummyMidiTarget::ReceiveEvent(const Corvel::Audio::MIDI::IConstMIDIEvent&) // audio thread
{
    return true;
}

bool CDummyMidiTarget::ReceiveEvents(
    const Corvel::Containers::IConstVector<Corvel::Audio::MIDI::IConstMIDIEvent>&) // audio thread
{
    return true;
}

namespace Corvel::Audio::DSP {

namespace {

using CEmptyEventList = CoreUtilities::TCollection<MIDI::CMIDIEvent, MIDI::IConstMIDIEvent>;

// Sample k of a channel; a missing channel, or samples past its length, read as 0.
struct CChannelReader
{
    CChannelReader() = default;

    explicit CChannelReader(const IAudioStream& stream) // audio thread
        : data(stream.GetConstData())
        , stride(stream.GetStride())
        , readable(data ? stream.GetLength() : 0)
    {
        // With stride 0 each index lands on data[0], so the stream's length sets no limit here;
        // callers bound their loops by the block's sample count.
        if (data && stride == 0)
            readable = std::numeric_limits<std::int32_t>::max();
    }

    static CChannelReader Of(const ConstAudioStreams* streams, std::int32_t index) // audio thread
    {
        // A null collection or an index past its count gives the default reader, whose readable
        // count of 0 makes At return 0 without touching the null data.
        return streams && index < streams->GetCount() ? CChannelReader(streams->GetAt(index)) : CChannelReader();
    }

    float At(std::int32_t k) const // audio thread
    {
        return k < readable ? data[static_cast<std::ptrdiff_t>(k) * stride] : 0.0f;
    }

    const float* data = nullptr;
    std::int32_t stride = 0;
    std::int32_t readable = 0;
};

// Zero and subnormal results are written as +0.
inline float Flush(float value) // audio thread
{
    // The mask selects the exponent bits, which are all zero just for +0, -0 and subnormals.
    // Infinities and NaN have them all set and pass through unchanged.
    return (std::bit_cast<std::uint32_t>(value) & 0x7F800000u) == 0 ? 0.0f : value;
}

inline float AdvanceMix(float g, float step) // audio thread
{
    // Clamping makes a fade land exactly on its end: 0.9 plus a step of 0.25 gives 1, not 1.15.
    // MixOutputs relies on this to see that the fade is over.
    return std::min(std::max(g + step, 0.0f), 1.0f);
}

// Samples of a destination that may be written for a block: never past its length,
// one for a shared-sample stream.
std::int32_t WritableSamples(const IAudioStream& stream, std::int32_t sampleCount) // audio thread
{
    // A negative length counts as 0. For a block of 64, a stream of 48 samples allows 48 writes
    // and a shared-sample stream allows one.
    const std::int32_t limit = std::min(sampleCount, std::max(stream.GetLength(), 0));
    return stream.GetStride() == 0 ? std::min(limit, 1) : limit;
}

} // namespace

// Holds a copy of the block description, so that streams and MIDI can be redirected for the item
// while the caller's own description stays as it was.
struct CFilterBypassManagerBase::CBlockContext
{
    CProcessData data;
    std::int32_t inputCount = 0;
    std::int32_t outputCount = 0;
};

CFilterBypassManagerBase::CFilterBypassManagerBase(CAudioStreamCollection& wetBuffers)
    : m_pWetBuffers(&wetBuffers)
{
}

// State is copied, but the wet buffers are those passed in, so the two managers do not render into
// the same storage. The item pointer is copied too: both drive the same item until SetItem or
// Setup gives one of them another.
CFilterBypassManagerBase::CFilterBypassManagerBase(const CFilterBypassManagerBase& other,
                                                   CAudioStreamCollection& wetBuffers)
    : m_BlockSeen(other.m_BlockSeen)
    , m_pWetBuffers(&wetBuffers)
    , m_SampleRate(other.m_SampleRate)
    , m_Steady(other.m_Steady)
    , m_Mix(other.m_Mix)
    , m_Step(other.m_Step)
    , m_TransitionTimeMs(other.m_TransitionTimeMs)
    , m_Active(other.m_Active)
    , m_pItem(other.m_pItem)
    , m_EmptyInputs(other.m_EmptyInputs)
    , m_DelayLines(other.m_DelayLines)
    , m_DryView(other.m_DryView)
    , m_Latency(other.m_Latency)
    , m_LastResult(other.m_LastResult)
    , m_Layout(other.m_Layout)
{
}

CFilterBypassManagerBase::~CFilterBypassManagerBase() = default;

void CFilterBypassManagerBase::SetItem(IFilter* item)
{
    m_pItem = item;
    ReadItemLayout();
}

// Caches the channel counts so that the block methods need not query the configuration. The cache
// follows the item only when this runs again, so a changed configuration needs another SetItem or
// Setup. Without an item all fields return to their defaults.
void CFilterBypassManagerBase::ReadItemLayout()
{
    m_Layout = CItemLayout{};
    if (!m_pItem)
        return;
    const IIOConfiguration& configuration = m_pItem->GetCurrentIOConfiguration();
    m_Layout.inputs = configuration.GetInputs().GetCount();
    m_Layout.outputs = configuration.GetOutputs().GetCount();
    m_Layout.hasInputBus = configuration.GetInputBuses().GetCount() > 0;
    if (m_Layout.hasInputBus)
        m_Layout.firstInputBus = configuration.GetInputBuses().GetAt(0).GetChannelCount();
    m_Layout.hasOutputBus = configuration.GetOutputBuses().GetCount() > 0;
    if (m_Layout.hasOutputBus)
        m_Layout.firstOutputBus = configuration.GetOutputBuses().GetAt(0).GetChannelCount();
}

void CFilterBypassManagerBase::Setup(IFilter* item, std::int32_t maxBlockSize, double sampleRate)
{
    if (!item)
        return;
    m_pItem = item;
    m_pItem->SetBypassed(!m_Active);
    m_SampleRate = sampleRate;
    m_Latency = std::max(m_pItem->GetLatency(), 0);

    ReadItemLayout();
    const std::int32_t inputCount = m_Layout.inputs;
    const std::int32_t outputCount = m_Layout.outputs;
    // During a fade the item reads from and writes to the same wet buffers, so they must cover the
    // larger of both counts: 1 input and 2 outputs need 2 buffers.
    const std::int32_t channelCount = std::max(inputCount, outputCount);
    m_pWetBuffers->GetVector().SetSize(channelCount);
    m_DelayLines.GetVector().SetSize(inputCount);
    m_DryView.SetCount(channelCount);

    for (std::int32_t k = 0; k < m_DelayLines.GetCount(); ++k)
    {
        CDynamicAudioStream& line = m_DelayLines.GetVector()[k];
        // Each line holds the latency history followed by one block, so latency 100 and blocks of
        // 512 need 612 samples. It starts cleared, which makes the first delayed samples silent.
        line.SetLength(maxBlockSize >= 1 ? m_Latency + maxBlockSize : m_Latency);
        ClearAudioStream(line);
    }
    if (maxBlockSize >= 1)
        for (std::int32_t k = 0; k < m_pWetBuffers->GetCount(); ++k)
            m_pWetBuffers->GetVector()[k].SetLength(maxBlockSize);

    // The step depends on the latency and sample rate stored above, so it is computed after both.
    UpdateStep();
    m_Mix = m_Active ? 1.0f : 0.0f;
    m_Steady = 1;
    m_BlockSeen = false;
    m_LastResult = false;
}

void CFilterBypassManagerBase::SetTransitionTime(double milliseconds)
{
    m_TransitionTimeMs = milliseconds;
    UpdateStep();
}

void CFilterBypassManagerBase::Reset() // audio thread
{
    m_Steady = 1;
    m_Mix = m_Active ? 1.0f : 0.0f;
    m_BlockSeen = false;
    m_LastResult = false;
}

void CFilterBypassManagerBase::SetBypass(bool bypassed) // audio thread
{
    if (m_pItem)
        m_pItem->SetBypassed(bypassed);
    if (m_Active == !bypassed)
        return;
    // The item hears of the bypass state even when it is unchanged here. A change during a fade
    // only flips the sign of the step: a fade-out that has reached 0.4 climbs back from 0.4
    // instead of jumping to an end.
    const float previousStep = m_Step;
    m_Active = !bypassed;
    m_Step = -m_Step;
    // A new fade needs a nonzero step and an earlier block with samples since Setup or Reset.
    // Otherwise the switch takes effect at once, as m_Steady stays 1.
    if (previousStep != 0.0f && m_Steady == 1 && m_BlockSeen)
    {
        m_Steady = 0;
        const float magnitude = previousStep < 0.0f ? -previousStep : previousStep;
        m_Mix = m_Active ? 0.0f : 1.0f;
        m_Step = m_Active ? magnitude : -magnitude;
    }
}

bool CFilterBypassManagerBase::KeepsTailWhenBypassed() const // audio thread
{
    return m_pItem ? m_pItem->KeepsTailWhenBypassed() : false;
}

std::int32_t CFilterBypassManagerBase::GetLatency() const // audio thread
{
    return m_Latency;
}

void CFilterBypassManagerBase::UpdateStep() // audio thread
{
    // No usable time or rate means no fade: step 0 keeps SetBypass from starting one, and setting
    // m_Steady ends one already running.
    if (m_TransitionTimeMs <= 0.0 || m_SampleRate <= 0.0)
    {
        m_Step = 0.0f;
        m_Steady = 1;
        return;
    }
    // The millisecond factor is the single-precision value of 0.001.
    float magnitude = static_cast<float>(999.999952502551 / (m_SampleRate * m_TransitionTimeMs));
    // A transition lasts at least as many samples as the item's latency.
    if (m_Latency >= 1)
    {
        const float perLatencySample = static_cast<float>(1.0 / static_cast<double>(m_Latency));
        if (perLatencySample <= magnitude)
            magnitude = perLatencySample;
    }
    m_Step = m_Active ? magnitude : -magnitude;
}

void CFilterBypassManagerBase::RefreshLatency() // audio thread
{
    // Needs an item, which the block methods check first. A new latency changes only the number
    // and the step here; DelaySource fits the lines to it when it next runs.
    const std::int32_t latency = std::max(m_pItem->GetLatency(), 0);
    if (latency != m_Latency)
    {
        m_Latency = latency;
        UpdateStep();
    }
}

void CFilterBypassManagerBase::BeginBlock(const CProcessData& data, CBlockContext& context) // audio thread
{
    RefreshLatency();
    context.data = data;
    context.inputCount = m_Layout.inputs;
    context.outputCount = m_Layout.outputs;
}

const ConstAudioStreams& CFilterBypassManagerBase::GetEmptyInputs(std::int32_t sampleCount) // audio thread
{
    m_EmptyInputs.SetCount(m_Layout.inputs);
    m_EmptyInputs.SetStreamLength(std::max(sampleCount, 0));
    return m_EmptyInputs;
}

const ConstAudioStreams* CFilterBypassManagerBase::MakeDrySignal(const ConstAudioStreams& source,
                                                                 std::int32_t sampleCount) // audio thread
{
    // Without latency the source is used directly and no samples are copied.
    if (m_Latency <= 0)
        return LayOutDrySignal(&source);
    DelaySource(&source, sampleCount);
    return LayOutDrySignal(&m_DelayLines);
}

void CFilterBypassManagerBase::DelaySource(const ConstAudioStreams* source, std::int32_t sampleCount) // audio thread
{
    const std::int32_t latency = m_Latency;
    const std::int32_t n = std::max(sampleCount, 0);
    for (std::int32_t k = 0; k < m_DelayLines.GetCount(); ++k)
    {
        CDynamicAudioStream& line = m_DelayLines.GetVector()[k];
        const std::int32_t length = line.GetLength();
        float* samples = line.GetData();
        // The last `latency` samples of the previous block are the history that this
        // block's first samples still owe.
        if (latency < length)
            std::memmove(samples, samples + (length - latency), static_cast<std::size_t>(latency) * sizeof(float));
        line.SetLength(latency + n);
        // Resizing may move the storage, so the pointer is fetched again.
        samples = line.GetData();
        // The latency has grown past the whole line. The old samples go to the end of the history
        // and zeros fill the front: a line of 2 under latency 5 moves to indexes 3 and 4, with 0
        // to 2 cleared.
        if (length < latency)
        {
            if (length > 0)
                std::memmove(samples + (latency - length), samples, static_cast<std::size_t>(length) * sizeof(float));
            std::memset(samples, 0, static_cast<std::size_t>(latency - length) * sizeof(float));
        }
        float* delayed = samples + latency;
        const CChannelReader reader = CChannelReader::Of(source, k);
        // The fast copy needs contiguous samples for the whole block. A null source has stride 0
        // and takes the loop, which writes zeros.
        if (reader.stride == 1 && reader.readable >= n)
            std::memcpy(delayed, reader.data, static_cast<std::size_t>(n) * sizeof(float));
        else
            for (std::int32_t t = 0; t < n; ++t)
                delayed[t] = reader.At(t);
    }
}

const ConstAudioStreams* CFilterBypassManagerBase::LayOutDrySignal(const ConstAudioStreams* dry) // audio thread
{
    const std::int32_t dryCount = dry->GetCount();
    std::int32_t inputCount = m_Layout.inputs;
    std::int32_t outputCount = m_Layout.outputs;
    std::int32_t used = dryCount;
    // Only the first input bus is passed on as dry signal. With a first bus of 2 channels and 3
    // channels in all, the view shows 2 and the third stays out of the outputs.
    if (m_Layout.hasInputBus)
    {
        inputCount = m_Layout.firstInputBus;
        used = std::max(std::min(used, inputCount), 0);
    }
    if (m_Layout.hasOutputBus)
        outputCount = m_Layout.firstOutputBus;

    // A mono item's dry signal feeds every output.
    if (inputCount == 1 && outputCount > 1 && dryCount >= 1)
    {
        // All view entries point at channel 0 of dry and no samples are copied, so dry must stay
        // alive while the result is in use.
        m_DryView.SetCount(outputCount);
        for (std::int32_t j = 0; j < outputCount; ++j)
            m_DryView.SetItem(j, dry, 0);
        return &m_DryView;
    }
    if (used == dryCount)
        return dry;
    m_DryView.SetCount(used);
    for (std::int32_t j = 0; j < used; ++j)
        m_DryView.SetItem(j, dry, j);
    return &m_DryView;
}

void CFilterBypassManagerBase::SetWetBuffers(std::int32_t count, std::int32_t sampleCount, bool clear) // audio thread
{
    auto& wet = m_pWetBuffers->GetVector();
    if (wet.GetCount() != std::max(count, 0))
        wet.SetSize(std::max(count, 0));
    const std::int32_t n = std::max(sampleCount, 0);
    for (std::int32_t k = 0; k < wet.GetCount(); ++k)
    {
        CDynamicAudioStream& stream = m_pWetBuffers->GetVector()[k];
        // Length comes first: growth drops the silent flag, so the SetSilent(true) below is a real
        // change that zeroes old and new samples alike. In the other order, growth would leave
        // unspecified samples at the end.
        stream.SetLength(n);
        if (clear)
            stream.SetSilent(true);
    }
}

void CFilterBypassManagerBase::FadeInputs(const ConstAudioStreams* inputs, std::int32_t sampleCount) const // audio thread
{
    if (!inputs)
        return;
    const std::int32_t channels = std::min(inputs->GetCount(), m_pWetBuffers->GetCount());
    for (std::int32_t j = 0; j < channels; ++j)
    {
        CDynamicAudioStream& wet = m_pWetBuffers->GetVector()[j];
        const CChannelReader input(inputs->GetAt(j));
        const std::int32_t n = WritableSamples(wet, sampleCount);
        float* out = wet.GetData();
        // Each channel starts from m_Mix on a local copy, so all follow the same ramp. m_Mix
        // itself must not move here, because MixOutputs walks the same ramp again over this block.
        float g = m_Mix;
        for (std::int32_t t = 0; t < n; ++t)
        {
            out[t] = Flush(g * input.At(t));
            g = AdvanceMix(g, m_Step);
        }
    }
}

bool CFilterBypassManagerBase::MixOutputs(const ConstAudioStreams& dry, AudioStreams* outputs,
                                          std::int32_t sampleCount, bool keepTail) // audio thread
{
    const std::int32_t n = std::max(sampleCount, 0);
    const float step = m_Step;
    const std::int32_t outputCount = outputs ? outputs->GetCount() : 0;
    bool endKnown = false;
    float end = m_Mix;
    for (std::int32_t j = 0; j < outputCount; ++j)
    {
        IAudioStream& output = outputs->GetAt(j);
        const CChannelReader dryChannel = CChannelReader::Of(&dry, j);
        const CChannelReader wetChannel = CChannelReader::Of(m_pWetBuffers, j);
        const std::int32_t writable = WritableSamples(output, n);
        const std::int32_t stride = output.GetStride();
        float* out = output.GetData();
        if (!out)
            continue;
        float g = m_Mix;
        // The wet signal goes in below without an output gain, so that a fade does not cut the
        // item's tail. Its input was already faded by g, hence the matching dry gain is 1 - g.
        if (keepTail)
        {
            for (std::int32_t t = 0; t < writable; ++t)
            {
                out[static_cast<std::ptrdiff_t>(t) * stride] = Flush((1.0f - g) * dryChannel.At(t));
                g = AdvanceMix(g, step);
            }
        }
        else
        {
            for (std::int32_t t = 0; t < writable; ++t)
            {
                // Wet sound is scaled by g twice, at the input by FadeInputs and here at the
                // output. At g = 0.5 an item that passes its input through gives 0.25, and the dry
                // gain of 0.75 brings the sum to 1.
                const float dryGain = 1.0f - g * g;
                out[static_cast<std::ptrdiff_t>(t) * stride] =
                    Flush(dryGain * dryChannel.At(t) + g * wetChannel.At(t));
                g = AdvanceMix(g, step);
            }
        }
        // Only an output that took the whole block has walked the ramp to its end. A shorter or
        // shared-sample output stops early and cannot supply the mix for the next block.
        if (writable == n)
        {
            endKnown = true;
            end = g;
        }
    }
    if (keepTail && outputs)
        MixAudioStreams(*m_pWetBuffers, *outputs, n);

    // The mix moves with the block even where no output takes all of it.
    if (!endKnown)
        for (std::int32_t t = 0; t < n; ++t)
        {
            if ((end <= 0.0f && step <= 0.0f) || (end >= 1.0f && step >= 0.0f))
                break;
            end = AdvanceMix(end, step);
        }
    m_Mix = end;
    // True while the fade is unfinished. From 0.5 with step 0.25, a block of 4 reaches 1 after two
    // samples and returns false, upon which the callers set m_Steady.
    return end > 0.0f && end < 1.0f;
}

void CFilterBypassManagerBase::AddKeptTail(AudioStreams& outputs, std::int32_t sampleCount) const // audio thread
{
    const auto& wet = m_pWetBuffers->GetVector();
    bool sounding = false;
    for (std::int32_t k = 0; k < wet.GetCount() && !sounding; ++k)
        sounding = !wet[k].IsSilent();
    // The silent flags are tested first, so a wet signal flagged silent on all channels costs no
    // mixing.
    if (sounding && m_pItem->KeepsTailWhenBypassed())
        MixAudioStreams(*m_pWetBuffers, outputs, sampleCount);
}

bool CFilterBypassManagerBase::IsDryAudible(const ConstAudioStreams& dry, std::int32_t sampleCount) const // audio thread
{
    for (std::int32_t j = 0; j < dry.GetCount(); ++j)
    {
        // The reader of a shared-sample stream claims unlimited samples, so the block length has
        // to bound the scan. Samples exactly at the threshold count as silent.
        const CChannelReader channel(dry.GetAt(j));
        const std::int32_t n = std::min(std::max(sampleCount, 0), channel.readable);
        for (std::int32_t t = 0; t < n; ++t)
        {
            const float sample = channel.At(t);
            if (sample > kSilenceThreshold || sample < -kSilenceThreshold)
                return true;
        }
    }
    return false;
}

void CFilterBypassManagerBase::ProcessBlockNoSilenceCheck(const CProcessData& data) // audio thread
{
    // Lets SetBypass fade from now on; an empty block does not count.
    if (data.sampleCount != 0)
        m_BlockSeen = true;
    if (!m_pItem)
        return;
    if (m_pItem->HandlesBypassItself())
    {
        m_pItem->ProcessNoSilenceCheck(data);
        return;
    }

    const std::int32_t n = data.sampleCount;
    if (m_Steady == 1 && m_Active)
    {
        // Steady processing: the item works on the caller's streams and the dry signal is
        // not heard; only the delay history must move on.
        RefreshLatency();
        // The lines are fed although nobody hears them, so that a later bypass starts with the
        // true preceding samples instead of a gap.
        if (m_Latency > 0)
            DelaySource(data.inputs, n);
        m_pItem->ProcessNoSilenceCheck(data);
        return;
    }

    // The stand-ins are built only on the blocks that route MIDI around the item.
    std::optional<CEmptyEventList> noEvents;
    std::optional<CDummyMidiTarget> noTarget;
    CBlockContext context;
    BeginBlock(data, context);
    if (data.midiOutput && !m_Active && m_pItem->BypassesMIDI())
    {
        if (data.midiInput)
            data.midiOutput->ReceiveEvents(*data.midiInput);
        // The caller's events have already gone straight to the output, so the item gets an empty
        // list and a target that drops what it sends; otherwise events could arrive twice. Both
        // objects are declared outside this block because the context points at them until the
        // item has run.
        context.data.midiInput = &noEvents.emplace();
        context.data.midiOutput = &noTarget.emplace();
    }
    const ConstAudioStreams& source = data.inputs ? *data.inputs : GetEmptyInputs(n);
    const ConstAudioStreams* dry = MakeDrySignal(source, n);

    if (m_Steady == 0)
    {
        const bool keepTail = m_pItem->KeepsTailWhenBypassed();
        // Clearing is needed because FadeInputs writes only channels that have an input, and the
        // item reads all of these buffers as its input.
        SetWetBuffers(std::max(context.inputCount, context.outputCount), n, true);
        FadeInputs(data.inputs, n);
        context.data.inputs = m_pWetBuffers;
        context.data.outputs = m_pWetBuffers;
        m_pItem->ProcessNoSilenceCheck(context.data);
        if (!MixOutputs(*dry, data.outputs, n, keepTail))
            m_Steady = 1;
    }
    else
    {
        // The item keeps running without input, so a tail can still ring out. It renders into the
        // wet buffers, leaving the caller's outputs to the dry signal.
        SetWetBuffers(context.outputCount, n, false);
        context.data.inputs = nullptr;
        context.data.outputs = m_pWetBuffers;
        m_LastResult = m_pItem->Process(context.data);
        if (data.outputs)
        {
            // The dry copy overwrites the outputs, so the tail can be added only afterwards.
            CopyAudioStreamsClearRest(*dry, *data.outputs, n);
            AddKeptTail(*data.outputs, n);
        }
    }
}

bool CFilterBypassManagerBase::ProcessBlock(const CProcessData& data) // audio thread
{
    if (!m_pItem)
        return m_LastResult;
    if (m_pItem->HandlesBypassItself())
    {
        m_LastResult = m_pItem->Process(data);
        return m_LastResult;
    }

    const std::int32_t n = data.sampleCount;
    if (m_Steady == 1 && m_Active)
    {
        // Silence enters the delay history; the item's own silent path decides the rest.
        RefreshLatency();
        if (m_Latency > 0)
            DelaySource(nullptr, n);
        m_LastResult = m_pItem->Process(data);
        return m_LastResult;
    }

    // The stand-ins are built only on the blocks that route MIDI around the item.
    std::optional<CEmptyEventList> noEvents;
    std::optional<CDummyMidiTarget> noTarget;
    CBlockContext context;
    BeginBlock(data, context);
    if (data.midiOutput && !m_Active && m_pItem->BypassesMIDI())
    {
        if (data.midiInput)
            data.midiOutput->ReceiveEvents(*data.midiInput);
        context.data.midiInput = &noEvents.emplace();
        context.data.midiOutput = &noTarget.emplace();
    }
    // The source is silence, but with latency the lines still release input from earlier blocks,
    // so this signal need not be silent.
    const ConstAudioStreams* dry = MakeDrySignal(GetEmptyInputs(n), n);

    // Where the delayed input reaches the outputs, its last samples are output too.
    bool dryAudible = false;
    if (m_Steady == 0)
    {
        const bool keepTail = m_pItem->KeepsTailWhenBypassed();
        // No faded input is prepared on this path: the context keeps the caller's input pointer,
        // and only the output goes to the wet buffers.
        SetWetBuffers(context.outputCount, n, false);
        context.data.outputs = m_pWetBuffers;
        m_LastResult = m_pItem->Process(context.data);
        dryAudible = data.outputs && IsDryAudible(*dry, n);
        if (!MixOutputs(*dry, data.outputs, n, keepTail))
            m_Steady = 1;
    }
    else
    {
        SetWetBuffers(context.outputCount, n, false);
        context.data.outputs = m_pWetBuffers;
        m_LastResult = m_pItem->Process(context.data);
        if (data.outputs)
        {
            dryAudible = IsDryAudible(*dry, n);
            CopyAudioStreamsClearRest(*dry, *data.outputs, n);
            AddKeptTail(*data.outputs, n);
        }
    }
    // With latency 512 and blocks of 256, input from the last loud block can still come out during
    // two silent blocks, even if the item reports nothing. m_LastResult stores the item's own
    // answer alone.
    return m_LastResult || dryAudible;
}

CFilterBypassManager::CFilterBypassManager()
    : CFilterBypassManagerBase(GetHeld())
{
}

// The held collection is built empty rather than copied, so no wet samples carry over;
// SetWetBuffers sizes it on the first block that needs it.
CFilterBypassManager::CFilterBypassManager(const CFilterBypassManager& other)
    : Core::THolder<CAudioStreamCollection>()
    , CFilterBypassManagerBase(other, GetHeld())
{
}

CFilterBypassManager::~CFilterBypassManager() = default;

} // namespace Corvel::Audio::DSP
