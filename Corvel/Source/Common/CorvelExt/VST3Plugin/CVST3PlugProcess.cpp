/*
 * Runs one audio block from the host's VST3 data through the plug-in's filter. Parameter changes
 * and events first become one list of MIDI events; the host's channel buffers are then wrapped as
 * streams in the layout of the filter's configuration, and the bypass manager runs the filter on
 * them. Afterwards output parameters, MIDI, tail and latency are published and surplus host
 * channels are zeroed. The steps share the event list, one scratch event and the stream arrays as
 * members, so they depend on the order process gives them and on running on one thread.
 */
#include <algorithm>
#include <cstring>

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Audio/DSP/IOConfigurationSelection.h"
#include "Audio/MIDI/SortMIDIEventsByTime.h"
#include "CorvelExt/VST3Plugin/CVST3Controller.h"
#include "CorvelExt/VST3Plugin/CVST3MIDITarget.h"
#include "CorvelExt/VST3Plugin/CVST3ParamAdapter.h"
#include "CorvelExt/VST3Plugin/CVST3Plug.h"
#include "CorvelExt/VST3Plugin/CVST3TransportInfo.h"
#include "CorvelExt/VST3Plugin/VST3EventConversion.h"
#include "System/AudioWorkgroupHelpers.h"
#include "System/CWorkerThreadsPool.h"

namespace CorvelExt::VST3Plugin
{

using namespace Corvel::Audio;

namespace
{

// A normalized host value as a 0..1 fraction; what the host's range excludes (NaN
// included) is clamped instead of wrapping into another MIDI value.
double ClampUnit(double value) // audio thread
{
    // The negated test also catches NaN, because every comparison with NaN is false; value < 0.0
    // would let it through to the integer casts.
    if (!(value >= 0.0))
        return 0.0;
    return value > 1.0 ? 1.0 : value;
}

std::int32_t ToSevenBits(double normalized) // audio thread
{
    // Adding 0.5 before the truncating cast rounds to the nearest step: 0.5 gives 63.5 + 0.5 = 64,
    // and 1.0 gives 127.5, cut to 127.
    const std::int32_t value = static_cast<std::int32_t>(ClampUnit(normalized) * 127.0 + 0.5);
    return std::clamp(value, 0, 127);
}

// Sets the block's output parameter changes for the adapters and clears them on every
// way out of the block.
class CBlockOutputChanges
{
public:
    explicit CBlockOutputChanges(VST3::IParameterChanges* changes) // audio thread
    {
        CVST3ParamAdapter::SetBlockOutputChanges(changes);
    }
    ~CBlockOutputChanges() { CVST3ParamAdapter::SetBlockOutputChanges(nullptr); } // audio thread
    // A copy's destructor would clear the changes while the block still runs.
    CBlockOutputChanges(const CBlockOutputChanges&) = delete;
    CBlockOutputChanges& operator=(const CBlockOutputChanges&) = delete;
};

} // namespace

// audio thread
VST3::tresult CVST3Plug::process(VST3::ProcessData& data)
{
    // Zero samples are accepted: hosts send such blocks to pass parameters without audio.
    const std::int32_t samples = data.numSamples;
    // The stream views and scratch buffers hold the prepared block length; a longer (or
    // negative) block would run past them.
    if (samples < 0 || samples > m_BlockCapacity.load(std::memory_order_acquire))
        return VST3::kInvalidArgument;

    // Lives until process returns, so it covers the return without a filter as well as the adapter
    // calls in SyncOutputsAndMIDIOut.
    CBlockOutputChanges outputChanges(data.outputParameterChanges);
    Plugin::CAudioPluginInternalsBase& core = *m_pCore;

    // The shared workers follow this thread's workgroup.
    Corvel::System::AudioWorkgroup* workgroup = Corvel::System::GetCurrentAudioWorkgroup();
    Corvel::System::CWorkerThreadsPool::GetSharedInstance().SetWorkgroup(workgroup);
    // Given back only after the pool has been handed the workgroup.
    Corvel::System::ReleaseObjCObject(workgroup);

    core.BeginAudioBlock();
    DSP::IFilter* filter = core.GetMainFilter();

    // Parameters, bypass and MIDI.
    m_MIDIEvents.clear();
    // Set by ReadInputParameterChanges when it appends an event; it decides below whether the list
    // has to be sorted.
    m_EventsFromParams = false;
    ReadInputParameterChanges(data.inputParameterChanges);
    core.GetBypassManager().SetBypass(m_pController->IsBypassParamOn());
    ReadInputEvents(data.inputEvents);
    // Parameter queues are read one after the other, each from its own first point, so times can
    // jump back: points at 0 and 100 in one queue and 50 in the next arrive as 0, 100, 50. The
    // host's events then follow behind them. Without parameter events the host's own order stands.
    if (m_EventsFromParams && !m_MIDIEvents.empty())
        MIDI::SortMIDIEventsByTime(m_MIDIEvents.data(), static_cast<std::int32_t>(m_MIDIEvents.size()));
    {
        Plugin::MIDICCRecord record;
        // HandleMIDIEvent stands left of the || in the loop so that it runs for every event; the
        // other way round, the first control change would keep the later events from being
        // handled.
        bool controlChange = false;
        for (const MIDI::CMIDIEvent& event : m_MIDIEvents)
            controlChange = core.HandleMIDIEvent(event, record) || controlChange;
        // Published once per block, after the loop, with what the handled events left in the
        // record.
        if (controlChange)
            core.GetMIDIController().GetLastMessage().Set(record, true);
    }

    core.AdvanceTimers(samples);

    if (filter == nullptr)
    {
        // Parameters, MIDI and timers have had their turn even without a filter; EndAudioBlock
        // must still run to match BeginAudioBlock.
        m_MIDIEvents.clear();
        core.EndAudioBlock(samples);
        return VST3::kResultOk;
    }

    // The filter always sees the channel counts of its configuration.
    SetupInputStreams(data);
    SetupOutputStreams(data);
    DSP::CAudioStreams inputs(static_cast<std::int32_t>(m_InputStreams.size()), m_InputStreams.data());
    DSP::CAudioStreams outputs(static_cast<std::int32_t>(m_OutputStreams.size()), m_OutputStreams.data());

    // Comes after parameters, MIDI and timers, so that what they changed can count for this block.
    // The result may be null, which is tested again after processing.
    const DSP::IConstFilterPropertiesVariations* variations = core.ApplyPendingChanges(samples);
    const std::int32_t inputCount = static_cast<std::int32_t>(m_InputStreams.size());
    // Measured before the filter runs, since a host may use the same buffer for input and output
    // and the input would then be overwritten.
    const bool silent = inputCount > 0 && DSP::AreAudioStreamsSilent(inputs, kSilenceThreshold);

    CVST3TransportInfo transport(data.processContext);
    CVST3MIDITarget target(data.outputEvents);
    // Without a host event list the pointer is null, so the code below tests the pointer and never
    // touches the target.
    CVST3MIDITarget* midiOutput = data.outputEvents != nullptr ? &target : nullptr;
    DSP::CProcessData block;
    // The block only points at locals and members of this call; nothing may keep these pointers
    // once process returns.
    block.inputs = &inputs;
    block.outputs = &outputs;
    block.sampleCount = samples;
    block.variations = variations;
    block.midiInput = &m_MIDIEventsView;
    block.midiOutput = midiOutput;
    block.transport = data.processContext != nullptr ? &transport : nullptr;
    block.connected = core.IsConnected() ? 1 : 0;
    block.offline = data.processMode == VST3::kOffline;

    // Silent inputs take the path that may skip the filter; a signal (or a filter
    // without inputs) is always processed.
    if (silent)
        core.GetBypassManager().ProcessBlock(block);
    else
        core.GetBypassManager().ProcessBlockNoSilenceCheck(block);

    core.AdvanceOutputTimers(samples);
    if (variations != nullptr)
        core.GetParamsVariations().CopyDirtyValues(true);
    core.PostProcessBlock();
    m_MIDIEvents.clear();

    // A block of zero samples moves sample-counted timers by nothing, so the sync is forced there;
    // otherwise a host that sends only such blocks might not get output values.
    SyncOutputsAndMIDIOut(midiOutput, samples == 0);
    if (!m_ConfigurationHasOutputs)
        CopyInputsToOutputs(data);

    // The timer tells the host; the audio thread never calls it.
    m_Tail.store(filter->GetTailLength(), std::memory_order_relaxed);
    const std::int32_t latency = core.GetBypassManager().GetLatency();
    if (latency != m_Latency.load(std::memory_order_relaxed))
    {
        // Stored before the flag is raised, so that whoever sees the flag finds the new latency.
        // The flag goes up only on a change, not on every block.
        m_Latency.store(latency, std::memory_order_relaxed);
        m_LatencyChanged.exchange(1);
    }

    // Has to wait until the filter is done: with shared buffers, zeroing a surplus output channel
    // earlier could wipe an input channel that was not read yet.
    ZeroExtraHostOutputs(data);
    core.EndAudioBlock(samples);
    return VST3::kResultOk;
}

// audio thread
void CVST3Plug::AppendMIDIEvent(const MIDI::CMIDIEvent& event)
{
    // Grows past the preallocated events only when a block brings more.
    m_MIDIEvents.push_back(event);
}

// audio thread
void CVST3Plug::ReadInputParameterChanges(VST3::IParameterChanges* changes)
{
    if (changes == nullptr)
        return;
    const std::int32_t inputParams = m_pCore->GetInputParamsInfo().GetCount();
    const std::int32_t queues = changes->getParameterCount();
    for (std::int32_t q = 0; q < queues; ++q)
    {
        VST3::IParamValueQueue* queue = changes->getParameterData(q);
        if (queue == nullptr)
            continue;
        // One id may serve twice: as an input parameter, whose ids run from 0 to inputParams - 1,
        // and as the carrier of a MIDI controller or program change. Both uses are checked, one
        // after the other.
        const VST3::ParamID id = queue->getParameterId();
        const std::int32_t points = queue->getPointCount();
        VST3::int32 offset = 0;
        VST3::ParamValue value = 0.0;
        // Only the last value of a block reaches an input parameter.
        if (points > 0 && queue->getPoint(points - 1, offset, value) == VST3::kResultOk &&
            id < static_cast<VST3::ParamID>(inputParams))
            m_pController->GetInputAdapters().GetAdapter(static_cast<std::int32_t>(id)).SetFromHost(value);

        std::int32_t channel = 0;
        std::int32_t controller = 0;
        const bool isController =
            m_pController->GetMIDIControllerOfParam(id, channel, controller) && channel <= 15;
        const bool isProgram = !isController && m_pController->GetProgramChangeChannelOfParam(id, channel) &&
                               channel >= 0 && channel <= 15;
        // From here on the queue stands for MIDI. Unlike the input parameter above, each of its
        // points counts and becomes an event of its own.
        if (!isController && !isProgram)
            continue;
        for (std::int32_t p = 0; p < points; ++p)
        {
            if (queue->getPoint(p, offset, value) != VST3::kResultOk)
                continue;
            // Starts from a fresh event, so that no byte of the one before remains in a message
            // that sets fewer fields.
            m_ScratchEvent = MIDI::CMIDIEvent();
            m_ScratchEvent.SetTime(static_cast<double>(offset));
            // The point's sample offset within the block becomes the event's time, which the sort
            // in process relies on.
            m_ScratchEvent.SetSize(3);
            if (isController)
            {
                // Pitch bend and channel pressure share the VST3 controller numbering with the
                // control changes but are messages of their own in MIDI, so they are picked out
                // before the number is used as a CC.
                if (controller == VST3::kPitchBend)
                {
                    m_ScratchEvent.SetType(MIDI::kPitchBend);
                    // Maps 0..1 onto the 14-bit range around its centre: 0.0 gives -8192, 0.5
                    // gives 8191.5 + 0.5 = 8192 and so 0, and 1.0 gives 16383 and so 8191.
                    const std::int32_t e = static_cast<std::int32_t>(ClampUnit(value) * 16383.0 + 0.5);
                    m_ScratchEvent.SetPitchBend(std::clamp(e, 0, 16383) - 8192);
                }
                else if (controller == VST3::kAfterTouch)
                {
                    m_ScratchEvent.SetType(MIDI::kChannelPressure);
                    m_ScratchEvent.SetDataByte1(ToSevenBits(value));
                }
                else
                {
                    m_ScratchEvent.SetType(MIDI::kControlChange);
                    m_ScratchEvent.SetCCNumber(controller);
                    m_ScratchEvent.SetCCValue(ToSevenBits(value));
                }
            }
            else
            {
                m_ScratchEvent.SetType(MIDI::kProgramChange);
                m_ScratchEvent.SetProgram(ToSevenBits(value));
            }
            // The lookups count channels from 0 to 15, the event from 1 to 16.
            m_ScratchEvent.SetChannel(channel + 1);
            AppendMIDIEvent(m_ScratchEvent);
            m_EventsFromParams = true;
        }
    }
}

// audio thread
void CVST3Plug::ReadInputEvents(VST3::IEventList* events)
{
    if (events == nullptr)
        return;
    // Runs after ReadInputParameterChanges and appends behind its events, whatever their times;
    // the sort in process puts the two groups in order.
    const std::int32_t count = events->getEventCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        VST3::Event event{};
        if (events->getEvent(i, event) != VST3::kResultOk)
            continue;
        m_ScratchEvent = MIDI::CMIDIEvent();
        // An event the conversion turns down is dropped, and the rest of the list still goes
        // through.
        if (VST3EventToMIDIEvent(event, m_ScratchEvent))
            AppendMIDIEvent(m_ScratchEvent);
    }
}

// audio thread
void CVST3Plug::SetSilentStream(DSP::CAudioStream& stream, std::int32_t samples)
{
    // One member sample stands for the whole channel, with 0 passed where the streams over real
    // buffers pass 1, so no zeroed buffer of block length is needed. This suits inputs only: an
    // output needs a separate place for each sample, hence the scratch buffers in
    // SetupOutputStreams.
    stream = DSP::CAudioStream(&m_ZeroSample, samples, 0, 0, false);
    stream.SetSilent(true);
}

// audio thread
void CVST3Plug::SetupInputStreams(const VST3::ProcessData& data)
{
    const std::int32_t samples = data.numSamples;
    const std::int32_t streams = static_cast<std::int32_t>(m_InputStreams.size());
    const std::int32_t hostBuses = data.inputs != nullptr ? std::max(data.numInputs, 0) : 0;
    const std::int32_t buses = std::min(static_cast<std::int32_t>(m_InputBusChannels.size()), hostBuses);
    // Index of the bus's first stream in the flat stream array. It advances by the configured
    // channel count, not the host's, so that later buses keep their place. With buses configured
    // as 2 and 1 channels and a host that brings 1 channel for the first, stream 0 reads the host,
    // stream 1 is silent and stream 2 belongs to the second bus.
    std::int32_t e = 0;
    for (std::int32_t b = 0; b < buses; ++b)
    {
        const std::int32_t c = m_InputBusChannels[static_cast<std::size_t>(b)];
        const VST3::AudioBusBuffers& bus = data.inputs[b];
        // A bus that is not active is treated as silent even when the host passes buffers for it.
        const bool active = static_cast<std::size_t>(b) < m_InputBuses.size() &&
                            m_InputBuses[static_cast<std::size_t>(b)].active;
        // Kept across both loops: the first takes what the host brings, the second goes on from
        // there with silence up to the configured count.
        std::int32_t j = 0;
        if (active && bus.channelBuffers32 != nullptr && c > 0 && e < streams)
        {
            for (; j < bus.numChannels && j < c && e + j < streams; ++j)
            {
                DSP::CAudioStream& stream = m_InputStreams[static_cast<std::size_t>(e + j)];
                float* channel = bus.channelBuffers32[j];
                if (channel == nullptr)
                {
                    SetSilentStream(stream, samples);
                    continue;
                }
                stream = DSP::CAudioStream(channel, samples, 0, 1, false);
                // The flags have 64 bits and a shift by 64 or more is undefined, so channels from
                // 64 on are not looked up and count as carrying signal.
                if (j < 64 && ((bus.silenceFlags >> j) & 1u) != 0)
                    stream.SetSilent(true);
            }
        }
        for (; j < c && e + j < streams; ++j)
            SetSilentStream(m_InputStreams[static_cast<std::size_t>(e + j)], samples);
        e += std::max(c, 0);
    }
    // Streams of buses the host did not pass at all; without this they would still point at
    // buffers of an earlier block.
    for (; e < streams; ++e)
        SetSilentStream(m_InputStreams[static_cast<std::size_t>(e)], samples);
}

// audio thread
void CVST3Plug::SetupOutputStreams(const VST3::ProcessData& data)
{
    const std::int32_t samples = data.numSamples;
    const std::int32_t streams = static_cast<std::int32_t>(m_OutputStreams.size());
    const std::int32_t hostBuses = data.outputs != nullptr ? std::max(data.numOutputs, 0) : 0;
    const std::int32_t buses = std::min(static_cast<std::int32_t>(m_OutputBusChannels.size()), hostBuses);
    // Gives a stream without a host buffer its own memory, so that the filter can write every
    // configured channel; what lands there is not passed on. Each output stream needs a scratch
    // buffer at the same index, at least as long as the block.
    auto scratch = [this, samples](std::int32_t index)
    {
        m_OutputStreams[static_cast<std::size_t>(index)] =
            DSP::CAudioStream(m_OutputScratch[static_cast<std::size_t>(index)].data(), samples, 0, 1, false);
    };
    // Same walk as in SetupInputStreams, with scratch memory in the place of silence.
    std::int32_t e = 0;
    for (std::int32_t b = 0; b < buses; ++b)
    {
        const std::int32_t c = m_OutputBusChannels[static_cast<std::size_t>(b)];
        const VST3::AudioBusBuffers& bus = data.outputs[b];
        const bool active = static_cast<std::size_t>(b) < m_OutputBuses.size() &&
                            m_OutputBuses[static_cast<std::size_t>(b)].active;
        std::int32_t j = 0;
        if (active && bus.channelBuffers32 != nullptr && c > 0 && e < streams)
        {
            for (; j < bus.numChannels && j < c && e + j < streams; ++j)
            {
                float* channel = bus.channelBuffers32[j];
                if (channel == nullptr)
                {
                    scratch(e + j);
                    continue;
                }
                DSP::CAudioStream& stream = m_OutputStreams[static_cast<std::size_t>(e + j)];
                stream = DSP::CAudioStream(channel, samples, 0, 1, false);
                if (j < 64 && ((bus.silenceFlags >> j) & 1u) != 0)
                    stream.SetSilent(true);
            }
        }
        for (; j < c && e + j < streams; ++j)
            scratch(e + j);
        e += std::max(c, 0);
    }
    for (; e < streams; ++e)
        scratch(e);
}

// audio thread
void CVST3Plug::SyncOutputsAndMIDIOut(CVST3MIDITarget* target, bool forced)
{
    Plugin::CAudioPluginInternalsBase& core = *m_pCore;
    // Used without a null test below: process has already returned when there is no filter.
    DSP::IFilter* filter = core.GetMainFilter();
    if (target != nullptr && core.IsMIDIOutForInputParamsEnabled())
    {
        const std::int32_t inputs = core.GetInputParamsInfo().GetCount();
        // One parameter may yield several events; call counts up until MakeInputParamCC returns
        // false. The scratch event is free for this, as the block's input events have been handled
        // by now.
        for (std::int32_t i = 0; i < inputs; ++i)
            for (std::int32_t call = 0; core.MakeInputParamCC(i, m_ScratchEvent, call); ++call)
                target->ReceiveEvent(m_ScratchEvent);
    }
    DSP::IOutputDataSync& sync = core.GetOutputDataSync();
    if (sync.IsSyncDue() || forced)
    {
        // A forced sync restarts the interval too, so the next regular one is a full interval
        // away.
        sync.ResetCounter();
        filter->UpdateOutputs();
        const DSP::OutputParamsValues& values = filter->GetOutputParamsValues();
        const auto& settings = core.GetMIDIController().GetOutputSettings();
        CConstVST3ParamsAdapter& adapters = m_pController->GetOutputAdapters();
        // The filter and the controller may disagree on the number of outputs; only those known to
        // both are passed on.
        const std::int32_t count = std::min(values.GetCount(), adapters.GetCount());
        for (std::int32_t i = 0; i < count; ++i)
        {
            CVST3ParamAdapter& adapter = adapters.GetAdapter(i);
            const double value = values.GetValue(i);
            if (i < settings.GetCount() && settings[i].IsAutomationEnabled())
            {
                // The capture is begun once and not ended here, so later syncs find it open and
                // only set the value.
                if (!adapter.IsCaptured())
                    adapter.BeginCapture();
                adapter.SetValue(value);
            }
            else
                adapter.SetValueWithoutHost(value);
            if (target != nullptr && core.MakeOutputParamCC(i, m_ScratchEvent))
                target->ReceiveEvent(m_ScratchEvent);
        }
        // When SyncOutputs returns false the work stays pending, and the branch below tries again
        // on each following block without waiting for the next due sync.
        core.SetOutputSyncPending(!core.SyncOutputs(false));
    }
    else if (core.IsOutputSyncPending())
        core.SetOutputSyncPending(!core.SyncOutputs(false));
}

// audio thread
void CVST3Plug::CopyInputsToOutputs(VST3::ProcessData& data)
{
    // Works on the host's buses, not on the streams: buses and channels are paired by index. With
    // 2 channels in and 4 out, channels 0 and 1 are copied and channels 2 and 3 are zeroed.
    const std::int32_t samples = data.numSamples;
    if (samples <= 0 || data.outputs == nullptr)
        return;
    const std::int32_t inputBuses = data.inputs != nullptr ? std::max(data.numInputs, 0) : 0;
    const std::int32_t outputBuses = std::max(data.numOutputs, 0);
    const std::size_t bytes = static_cast<std::size_t>(samples) * sizeof(float);
    const std::int32_t paired = std::min(inputBuses, outputBuses);
    for (std::int32_t b = 0; b < paired; ++b)
    {
        VST3::AudioBusBuffers& out = data.outputs[b];
        if (out.channelBuffers32 == nullptr)
            continue;
        const VST3::AudioBusBuffers& in = data.inputs[b];
        // A bus without a channel array counts as having no channels, so its partner is zeroed and
        // the missing array is never read.
        const std::int32_t inChannels = in.channelBuffers32 != nullptr ? in.numChannels : 0;
        const std::int32_t copied = std::min(inChannels, out.numChannels);
        for (std::int32_t j = 0; j < out.numChannels; ++j)
        {
            float* to = out.channelBuffers32[j];
            if (to == nullptr)
                continue;
            const float* from = j < copied ? in.channelBuffers32[j] : nullptr;
            if (from == nullptr)
                std::memset(to, 0, bytes);
            else if (from != to)
                std::memmove(to, from, bytes);
        }
    }
    // Output buses without an input partner get zeros, since their buffers may hold old data.
    for (std::int32_t b = std::max(inputBuses, 0); b < outputBuses; ++b)
    {
        VST3::AudioBusBuffers& out = data.outputs[b];
        if (out.channelBuffers32 == nullptr)
            continue;
        for (std::int32_t j = 0; j < out.numChannels; ++j)
            if (out.channelBuffers32[j] != nullptr)
                std::memset(out.channelBuffers32[j], 0, bytes);
    }
}

// audio thread
void CVST3Plug::ZeroExtraHostOutputs(VST3::ProcessData& data)
{
    if (data.outputs == nullptr)
        return;
    const std::int32_t buses =
        std::min(static_cast<std::int32_t>(m_OutputBusChannels.size()), std::max(data.numOutputs, 0));
    const std::size_t bytes = static_cast<std::size_t>(std::max(data.numSamples, 0)) * sizeof(float);
    for (std::int32_t b = 0; b < buses; ++b)
    {
        VST3::AudioBusBuffers& bus = data.outputs[b];
        // The first channel beyond the configuration; the filter has written those below it. With
        // 1 configured channel and 2 from the host, channel 1 is zeroed and its bit, value 2, is
        // set in the flags.
        const std::int32_t c = std::max(m_OutputBusChannels[static_cast<std::size_t>(b)], 0);
        for (std::int32_t j = c; j < bus.numChannels; ++j)
        {
            if (bus.channelBuffers32 != nullptr && bus.channelBuffers32[j] != nullptr)
                std::memset(bus.channelBuffers32[j], 0, bytes);
            // The 64-bit one is needed because shifting a plain int would fail for channels from
            // 31 on.
            if (j < 64)
                bus.silenceFlags |= VST3::uint64{1} << j;
        }
    }
}

} // namespace CorvelExt::VST3Plugin
