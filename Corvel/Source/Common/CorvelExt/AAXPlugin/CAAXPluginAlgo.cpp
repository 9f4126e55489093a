/*
 * Runs host audio blocks through the plug-in core. The process procedure passes each context to
 * its algorithm, which cuts the block into slices; a slice collects its MIDI, points the
 * preallocated streams at host or spare memory, runs the filter through the bypass manager, then
 * fills leftover host channels and publishes output values. Init has to come before processing and
 * after SetHostChannelCounts, because the configuration is chosen by comparing those counts.
 * Streams, spare buffers and the event list are shared by all slices and rewritten by each one.
 */
#include "CorvelExt/AAXPlugin/CAAXPluginAlgo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/DSP/IOConfigurationSelection.h"
#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "CorvelExt/AAXPlugin/AAXPluginUtils.h"
#include "CorvelExt/AAXPlugin/CAAXMIDITarget.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParamsAdapter.h"
#include "CorvelExt/AAXPlugin/CAAXTransportInfo.h"
#include "Platform/AAX/AAX_IController.h"
#include "Platform/AAX/AAX_IMIDINode.h"
#include "System/AudioWorkgroupHelpers.h"
#include "System/CWorkerThreadsPool.h"

namespace CorvelExt::AAXPlugin
{

using namespace Corvel::Audio;

namespace
{

// A magnitude up to this value counts as silence, about -200 dB against a full scale of 1.0.
constexpr float kSilenceThreshold = 1e-10f;

// Channels of a configuration, one direction, over all its buses or, without buses,
// its channel list.
std::int32_t SumBusChannels(const Corvel::Containers::IConstVector<DSP::IBusInfo>& buses, std::int32_t limit)
{
    // The 64-bit sum cannot overflow before it is capped, and a negative count adds nothing. Buses
    // of 2, 1 and 2 channels with a limit of 2 give 3. An empty list gives 0, which is why Init
    // asks for a sum only when there are buses.
    std::int64_t total = 0;
    for (std::int32_t b = 0; b < buses.GetCount() && b < limit; ++b)
        total += std::max(buses.GetAt(b).GetChannelCount(), 0);
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX));
}

// The first bus's channels, or the channel list's size without buses.
std::int32_t FirstBusChannels(const Corvel::Containers::IConstVector<DSP::IBusInfo>& buses,
                              std::int32_t channels)
{
    return buses.GetCount() > 0 ? buses.GetAt(0).GetChannelCount() : channels;
}

// Stops at the first sample above the threshold; a channel of no samples is silent.
bool IsChannelSilent(const float* samples, std::int32_t count) // audio thread
{
    for (std::int32_t k = 0; k < count; ++k)
        if (std::fabs(samples[k]) > kSilenceThreshold)
            return false;
    return true;
}

} // namespace

// audio thread
void AAXProcessProc(void* const first[], const void* last)
{
    if (first == nullptr || last == nullptr)
        return;
    // The end is exclusive: last points just behind the final context pointer and is not read.
    const auto end = static_cast<void* const*>(last);
    for (void* const* entry = first; entry < end; ++entry)
    {
        const auto* context = static_cast<const SAAXPluginAlgoContext*>(*entry);
        // The field is a pointer to the algorithm pointer, so both levels are tested before the
        // call.
        if (context == nullptr || context->algorithm == nullptr || *context->algorithm == nullptr)
            continue;
        (*context->algorithm)->ProcessBlock(*context);
    }
}

CAAXPluginAlgo::CAAXPluginAlgo(Plugin::CAudioPluginInternalsBase& core,
                               CAAXPluginParamsAdapter& inputAdapters,
                               CAAXPluginConstParamsAdapter& outputAdapters)
    : m_Core(core), m_InputAdapters(inputAdapters), m_OutputAdapters(outputAdapters)
{
    // The streams cover every configuration the filter offers, so that whatever the
    // core switches to never needs more.
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    // Without a filter both counts stay 0, no streams are made, and Init gives up early.
    if (const DSP::IFilter* filter = core.GetMainFilter())
    {
        const DSP::IProcessInfo& set = filter->GetIOConfigurations();
        inputs = set.GetInputs().GetCount();
        outputs = set.GetOutputs().GetCount();
        const auto& alternatives = set.GetIOConfigurations();
        // Inputs and outputs are maximised separately: alternatives of 1 in, 6 out and 3 in, 2 out
        // need 3 input and 6 output streams.
        for (std::int32_t i = 0; i < alternatives.GetCount(); ++i)
        {
            inputs = std::max(inputs, alternatives.GetAt(i).GetInputs().GetCount());
            outputs = std::max(outputs, alternatives.GetAt(i).GetOutputs().GetCount());
        }
    }
    m_InputStreams.resize(static_cast<std::size_t>(std::max(inputs, 0)));
    m_OutputStreams.resize(static_cast<std::size_t>(std::max(outputs, 0)));
    // ReadMIDIInput stops adding at this same number, so its push_back never has to grow the
    // vector on the audio thread.
    m_MIDIEvents.reserve(kMaxMIDIEvents);
    m_InputEvent.SetSize(3);
}

CAAXPluginAlgo::~CAAXPluginAlgo() = default;

void CAAXPluginAlgo::SetHostChannelCounts(std::int32_t inputs, std::int32_t outputs)
{
    // Negative counts become 0, since ProcessSlice uses these values as loop bounds over the
    // host's pointer arrays.
    m_HostInputs = std::max(inputs, 0);
    m_HostOutputs = std::max(outputs, 0);
}

void CAAXPluginAlgo::SetRecording(bool recording)
{
    // The flag guards no other data, so the audio thread may read it with a relaxed load.
    m_Recording.exchange(recording ? 1 : 0);
}

std::int32_t CAAXPluginAlgo::FindIOConfiguration() const
{
    const DSP::IFilter* filter = m_Core.GetMainFilter();
    if (filter == nullptr)
        return -1;
    const DSP::IProcessInfo& set = filter->GetIOConfigurations();
    const auto& alternatives = set.GetIOConfigurations();
    // With no alternatives, -1 sends Init to the filter's own configuration.
    if (alternatives.GetCount() == 0)
        return -1;
    for (const std::int32_t index : GetUsableIOConfigurations(set))
    {
        if (index < 0 || index >= alternatives.GetCount())
            continue;
        const DSP::IIOConfiguration& configuration = alternatives.GetAt(index);
        // Only the first bus is compared with the host's count, so a side-chain bus does not
        // hinder a match: before the merge below, input buses of 2 and 1 channels count as 2.
        std::int32_t inputs =
            FirstBusChannels(configuration.GetInputBuses(), configuration.GetInputs().GetCount());
        std::int32_t outputs =
            FirstBusChannels(configuration.GetOutputBuses(), configuration.GetOutputs().GetCount());
        Plugin::MergeDefaultChannelCounts(inputs, outputs);
        if (inputs == m_HostInputs && outputs == m_HostOutputs)
            return index;
    }
    return -1;
}

bool CAAXPluginAlgo::Init(AAX_IController* controller, AAX_ITransport* transport, double sampleRate)
{
    m_pController = controller;
    m_pTransport = transport;
    m_SampleRate = sampleRate;
    const DSP::IFilter* filter = m_Core.GetMainFilter();
    if (filter == nullptr)
        return false;

    const DSP::IProcessInfo& set = filter->GetIOConfigurations();
    const std::int32_t index = FindIOConfiguration();
    const auto& alternatives = set.GetIOConfigurations();
    // When nothing matched, the filter's whole set stands in as the configuration, so the rest of
    // Init needs no second path.
    const DSP::IIOConfiguration& chosen =
        index >= 0 && index < alternatives.GetCount() ? alternatives.GetAt(index) : set;
    m_SideChain = HasSideChainInput(chosen);

    std::int32_t outputTotal = chosen.GetOutputs().GetCount();
    if (chosen.GetOutputBuses().GetCount() > 0)
        outputTotal = SumBusChannels(chosen.GetOutputBuses(), INT32_MAX);
    // The host's count serves when the configuration lists no input buses. Otherwise the first two
    // are added up, main and side chain, the same two that ProcessSlice maps.
    std::int32_t inputTotal = m_HostInputs;
    if (chosen.GetInputBuses().GetCount() > 0)
        inputTotal = SumBusChannels(chosen.GetInputBuses(), 2);

    // Output channels of the configuration beyond the host's write here. There is one
    // for every output stream too, so that a configuration the core switches to later
    // finds one for each channel.
    const std::int32_t wanted = m_Core.GetPluginOptions().aaxSpareBuffersFromMainConfiguration
                                    ? set.GetOutputs().GetCount()
                                    : chosen.GetOutputs().GetCount();
    // The difference is held at 0 before the conversion, because a negative number would turn into
    // a huge unsigned size.
    const std::size_t spares =
        std::max(static_cast<std::size_t>(std::max(wanted - m_OutputCount, 0)), m_OutputStreams.size());
    try
    {
        // This allocates, so it belongs here and not in the audio callback. A failure halfway
        // drops all buffers, since ProcessSlice takes any buffer in the list to be kMaxBlockSize
        // long.
        m_SpareBuffers.resize(spares);
        for (std::vector<float>& buffer : m_SpareBuffers)
            buffer.resize(kMaxBlockSize, 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        // Channels without a spare buffer write to a discarded sample.
        m_SpareBuffers.clear();
    }

    // The index is still -1 here when no alternative was chosen.
    const DSP::CProcessSetup setup{true, kMaxBlockSize, 1, index, inputTotal, outputTotal, false};
    m_Core.PrepareProcessing(setup, sampleRate);
    // The larger count is kept: a host with 6 outputs and a configuration with 2 give 6, and
    // FillHostOutputs then clears channels 2 to 5.
    m_OutputCount = std::max(m_HostOutputs, outputTotal);
    return CheckLatency();
}

bool CAAXPluginAlgo::CheckLatency()
{
    if (m_pController == nullptr)
        return false;
    const std::int32_t latency = m_Core.GetBypassManager().GetLatency();
    // The stored value starts at 0, so a latency of 0 is not reported the first time, and false
    // can simply mean that nothing changed.
    if (latency == m_LastLatency.load(std::memory_order_relaxed))
        return false;
    m_LastLatency.store(latency, std::memory_order_relaxed);
    m_pController->SetSignalLatency(latency);
    return true;
}

// audio thread
void CAAXPluginAlgo::ProcessBlock(const SAAXPluginAlgoContext& context)
{
    // A missing or negative length is treated as 0.
    const std::int32_t length = context.bufferLength != nullptr ? std::max(*context.bufferLength, 0) : 0;
    // The core and the spare buffers hold kMaxBlockSize samples: a longer host block
    // runs as consecutive slices.
    std::int32_t offset = 0;
    // The body runs at least once, so even an empty block has its MIDI read and its pending
    // changes applied. A block of 2500 samples gives slices of 1024, 1024 and 452, the third with
    // lastSlice set.
    do
    {
        const std::int32_t count = std::min(length - offset, kMaxBlockSize);
        ProcessSlice(context, offset, count, offset + count >= length);
        offset += count;
    } while (offset < length);
}

// audio thread
void CAAXPluginAlgo::ProcessSlice(const SAAXPluginAlgoContext& context, std::int32_t offset,
                                  std::int32_t count, bool lastSlice)
{
    Plugin::CAudioPluginInternalsBase& core = m_Core;

    Corvel::System::AudioWorkgroup* workgroup = Corvel::System::GetCurrentAudioWorkgroup();
    Corvel::System::CWorkerThreadsPool::GetSharedInstance().SetWorkgroup(workgroup);
    // The release has to follow the hand-over to the pool, which still uses the pointer.
    Corvel::System::ReleaseObjCObject(workgroup);

    // Each way out of this method has to reach EndAudioBlock, including the early return without a
    // filter.
    core.BeginAudioBlock();
    const std::int32_t sideChainIndex = m_SideChain && context.sideChain != nullptr ? *context.sideChain : 0;
    ReadMIDIInput(context.midiInput, offset, count, lastSlice);
    core.AdvanceTimers(count);
    // Input adapter 0 carries the bypass state, and values above 0.5 switch it on. It is read
    // before the filter runs, so it takes effect in this slice.
    if (m_InputAdapters.GetCount() > 0)
        core.GetBypassManager().SetBypass(m_InputAdapters.GetAdapter(0).GetValue() > 0.5);

    DSP::IFilter* filter = core.GetMainFilter();
    if (filter == nullptr)
    {
        // Events already collected are dropped, or the next slice would deliver them with times
        // that belong to this one.
        m_MIDIEvents.clear();
        core.EndAudioBlock(count);
        return;
    }

    // The filter sees the channel counts of its current configuration.
    const DSP::IIOConfiguration& configuration = filter->GetCurrentIOConfiguration();
    const std::int32_t configurationOutputs = configuration.GetOutputs().GetCount();
    // The configuration can change between slices, so its counts are clamped to the streams that
    // exist and every index below stays inside the vectors.
    const std::int32_t w =
        std::clamp(configuration.GetInputs().GetCount(), 0, static_cast<std::int32_t>(m_InputStreams.size()));
    const std::int32_t d =
        std::clamp(configurationOutputs, 0, static_cast<std::int32_t>(m_OutputStreams.size()));
    std::int32_t f = w;
    std::int32_t m = 0;
    const auto& inputBuses = configuration.GetInputBuses();
    if (inputBuses.GetCount() >= 2)
    {
        // The second bus gets only what the first leaves: with 3 inputs and buses of 2 and 4
        // channels, f is 2 and m is 1. With fewer than two buses, all inputs are main channels.
        f = std::clamp(inputBuses.GetAt(0).GetChannelCount(), 0, w);
        m = std::clamp(inputBuses.GetAt(1).GetChannelCount(), 0, w - f);
    }
    const std::int32_t hostInputs = context.inputs != nullptr ? m_HostInputs : 0;
    const std::int32_t hostOutputs = context.outputs != nullptr ? m_HostOutputs : 0;

    auto hostChannel = [offset](float* const* channels, std::int32_t index) -> float*
    {
        // Null has to stay null here; with an offset added it would pass the callers' null tests.
        float* samples = channels[index];
        return samples != nullptr ? samples + offset : nullptr;
    };
    auto zeroStream = [this, count](DSP::CAudioStream& stream)
    {
        // With stride 0 every frame reads the same zero sample, so no cleared buffer of block
        // length is needed.
        stream = DSP::CAudioStream(&m_ZeroSample, count, 0, 0, false);
        stream.SetSilent(true);
    };

    // Inputs: main channels, then the side chain, then zeros; the silence scan covers
    // exactly the host channels that are mapped.
    bool silent = true;
    // The index e runs on through all the input loops, so each of the w streams is set again and
    // none keeps a pointer from an earlier block.
    std::int32_t e = 0;
    for (; e < std::min(hostInputs, f); ++e)
    {
        float* samples = hostChannel(context.inputs, e);
        if (samples == nullptr)
        {
            zeroStream(m_InputStreams[static_cast<std::size_t>(e)]);
            continue;
        }
        m_InputStreams[static_cast<std::size_t>(e)] = DSP::CAudioStream(samples, count, 0, 1, false);
        // Once a signal has been found, the short circuit spares the scan of the remaining
        // channels.
        silent = silent && IsChannelSilent(samples, count);
    }
    for (; e < f; ++e)
        zeroStream(m_InputStreams[static_cast<std::size_t>(e)]);
    // The host's input array holds its main channels and the side-chain channel after
    // them; an index beyond that array is the host's error and reads nothing.
    const bool sideChainMapped = m_SideChain && sideChainIndex > 0 && sideChainIndex <= hostInputs && m > 0;
    // An index equal to hostInputs is valid, because the side chain sits behind the main channels:
    // with 2 host inputs, index 2 is accepted and 3 is not.
    float* sideChain = sideChainMapped ? hostChannel(context.inputs, sideChainIndex) : nullptr;
    if (sideChain != nullptr)
    {
        // All side-chain channels read the same host channel, so one silence scan covers them.
        for (std::int32_t k = 0; k < m; ++k, ++e)
            m_InputStreams[static_cast<std::size_t>(e)] = DSP::CAudioStream(sideChain, count, 0, 1, false);
        silent = silent && IsChannelSilent(sideChain, count);
    }
    for (; e < w; ++e)
        zeroStream(m_InputStreams[static_cast<std::size_t>(e)]);

    // Outputs: host channels, then the spare buffers.
    std::size_t spare = 0;
    // A spare is used up only where the host gives no pointer: with 6 outputs and 2 host channels,
    // outputs 2 to 5 take spares 0 to 3. Spares are filled from their start whatever the slice
    // offset is.
    for (std::int32_t o = 0; o < d; ++o)
    {
        DSP::CAudioStream& stream = m_OutputStreams[static_cast<std::size_t>(o)];
        float* samples = o < hostOutputs ? hostChannel(context.outputs, o) : nullptr;
        if (samples == nullptr && spare < m_SpareBuffers.size())
            samples = m_SpareBuffers[spare++].data();
        stream = samples != nullptr ? DSP::CAudioStream(samples, count, 0, 1, false)
                                    : DSP::CAudioStream(&m_DiscardSample, count, 0, 0, false);
    }

    DSP::CAudioStreams inputs(w, m_InputStreams.data());
    DSP::CAudioStreams outputs(d, m_OutputStreams.data());

    CAAXTransportInfo transport(m_pTransport, core.GetSampleRate().GetValue());
    transport.SetRecording(m_Recording.load(std::memory_order_relaxed) != 0);
    CAAXMIDITarget target(context.midiOutput, offset);
    // Without a node the filter and PublishOutputs get a null target, so no events are built just
    // to be refused.
    CAAXMIDITarget* midiOutput = context.midiOutput != nullptr ? &target : nullptr;

    // This has to run before the filter, which receives the resulting variations through the
    // block.
    const DSP::IConstFilterPropertiesVariations* variations = core.ApplyPendingChanges(count);

    DSP::CProcessData block;
    block.inputs = &inputs;
    block.outputs = &outputs;
    block.sampleCount = count;
    block.variations = variations;
    block.midiInput = &m_MIDIEventsView;
    block.midiOutput = midiOutput;
    block.transport = m_pTransport != nullptr ? &transport : nullptr;
    block.connected = core.IsConnected() ? 1 : 0;
    block.offline = false;

    // A silent block takes the path that may skip the filter; a signal (or a filter
    // without inputs) is always processed.
    if (w != 0 && silent)
        core.GetBypassManager().ProcessBlock(block);
    else
        core.GetBypassManager().ProcessBlockNoSilenceCheck(block);

    // From here on the filter has finished with the block, so the dirty variation values can be
    // copied.
    core.AdvanceOutputTimers(count);
    if (variations != nullptr)
        core.GetParamsVariations().CopyDirtyValues(true);
    core.PostProcessBlock();

    // Host input and output channels may share memory. Clearing or copying outputs before the
    // filter has run could destroy input it still needs.
    FillHostOutputs(context, offset, count, configurationOutputs, hostInputs, hostOutputs);
    PublishOutputs(midiOutput);
    // Clearing keeps the capacity, so the next slice can fill the list again without allocating.
    m_MIDIEvents.clear();
    CheckLatency();
    core.EndAudioBlock(count);
}

// audio thread
void CAAXPluginAlgo::ReadMIDIInput(AAX_IMIDINode* node, std::int32_t offset, std::int32_t count,
                                   bool lastSlice)
{
    if (node == nullptr)
        return;
    const AAX_CMidiStream* stream = node->GetNodeBuffer();
    if (stream == nullptr || stream->mBuffer == nullptr || stream->mBufferSize == 0)
        return;
    // The slice covers timestamps from first up to, but not including, end. They are unsigned like
    // the packets' own, so the comparisons need no conversion.
    const auto first = static_cast<std::uint32_t>(offset);
    const auto end = static_cast<std::uint32_t>(offset) + static_cast<std::uint32_t>(count);
    Plugin::MIDICCRecord record;
    bool controlChange = false;
    for (std::uint32_t p = 0; p < stream->mBufferSize; ++p)
    {
        const AAX_CMidiPacket& packet = stream->mBuffer[p];
        // A slice takes the packets of its own samples; the last one also those the
        // host placed beyond the block.
        if (packet.mTimestamp < first || (packet.mTimestamp >= end && !lastSlice))
            continue;
        std::memcpy(m_InputEvent.GetData(), packet.mData, 4);
        m_InputEvent.SetSize(static_cast<std::int32_t>(std::min<std::uint32_t>(packet.mLength, 4)));
        // A filter indexes its block with event times: one placed beyond the block
        // sounds on its last sample.
        const std::uint32_t last = count > 0 ? end - 1 : first;
        // Times become relative to the slice. For the last slice of a 1500-sample block, offset
        // 1024, a packet at 1400 gets time 376 and one at 1600 is pulled back to 475.
        m_InputEvent.SetTime(static_cast<double>(std::min(packet.mTimestamp, last) - first));
        if (m_MIDIEvents.size() < static_cast<std::size_t>(kMaxMIDIEvents))
            m_MIDIEvents.push_back(m_InputEvent);
        // The call stands left of the || so that it runs for every packet; the other way round,
        // handling would stop after the first control change.
        controlChange = m_Core.HandleMIDIEvent(m_InputEvent, record) || controlChange;
    }
    // The last message is published once after the loop, not for each packet.
    if (controlChange)
        m_Core.GetMIDIController().GetLastMessage().Set(record, true);
}

// audio thread
void CAAXPluginAlgo::FillHostOutputs(const SAAXPluginAlgoContext& context, std::int32_t offset,
                                     std::int32_t count, std::int32_t configurationOutputs,
                                     std::int32_t hostInputs, std::int32_t hostOutputs)
{
    // Only the host's own channels exist, whatever the output count says.
    const std::int32_t outputs = std::min(m_OutputCount, hostOutputs);
    if (count <= 0 || context.outputs == nullptr)
        return;
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(float);
    // Begins behind the channels the filter wrote. With no filter outputs, 2 host inputs and 4
    // host outputs, channels 0 and 1 are copied and 2 and 3 cleared. The copy tolerates
    // overlapping buffers and is skipped where input and output are the same memory.
    for (std::int32_t o = configurationOutputs > 0 ? configurationOutputs : 0; o < outputs; ++o)
    {
        float* to = context.outputs[o];
        if (to == nullptr)
            continue;
        to += offset;
        // A filter without outputs passes its inputs through.
        const float* from = configurationOutputs == 0 && o < hostInputs ? context.inputs[o] : nullptr;
        if (from == nullptr)
            std::memset(to, 0, bytes);
        else if (from + offset != to)
            std::memmove(to, from + offset, bytes);
    }
}

// audio thread
void CAAXPluginAlgo::PublishOutputs(CAAXMIDITarget* target)
{
    Plugin::CAudioPluginInternalsBase& core = m_Core;
    DSP::IFilter* filter = core.GetMainFilter();
    if (target != nullptr && core.IsMIDIOutForInputParamsEnabled())
    {
        const std::int32_t inputs = core.GetInputParamsInfo().GetCount();
        // One parameter can yield several messages: the call number rises until the core returns
        // false. An event the node refuses is not sent again.
        for (std::int32_t i = 0; i < inputs; ++i)
            for (std::int32_t call = 0; core.MakeInputParamCC(i, m_OutputEvent, call); ++call)
                target->ReceiveEvent(m_OutputEvent);
    }
    DSP::IOutputDataSync& sync = core.GetOutputDataSync();
    if (sync.IsSyncDue())
    {
        sync.ResetCounter();
        // The values are read after this update, so the adapters get this slice's results. The
        // filter is not null here, as ProcessSlice has already returned without one.
        filter->UpdateOutputs();
        const DSP::OutputParamsValues& values = filter->GetOutputParamsValues();
        const auto& settings = core.GetMIDIController().GetOutputSettings();
        // The shorter list sets the count, so neither is read past its end.
        const std::int32_t count = std::min(values.GetCount(), m_OutputAdapters.GetCount());
        for (std::int32_t j = 0; j < count; ++j)
        {
            CAAXPluginParamAdapter& adapter = m_OutputAdapters.GetAdapter(j);
            const double value = values.GetValue(j);
            // An output with automation enabled goes through SetValue; the others, and those
            // without a settings entry, are updated without telling the host.
            if (j < settings.GetCount() && settings[j].IsAutomationEnabled())
                adapter.SetValue(value);
            else
                adapter.UpdateFromPlugin(value);
            // Timestamp 0 is the slice's first sample, since the target adds the slice offset. The
            // message is 3 bytes long, though 4 are copied.
            if (target != nullptr && core.MakeOutputParamCC(j, m_OutputEvent))
                target->PostPacket(0, 3, m_OutputEvent.GetData(), 4);
        }
        // When SyncOutputs returns false the request stays pending, and later slices retry it in
        // the branch below even if no sync is due.
        core.SetOutputSyncPending(!core.SyncOutputs(false));
    }
    else if (core.IsOutputSyncPending())
        core.SetOutputSyncPending(!core.SyncOutputs(false));
}

void CAAXPluginAlgo::RefreshOutputParams()
{
    const DSP::IFilter* filter = m_Core.GetMainFilter();
    if (filter == nullptr)
        return;
    // Reads the values as the filter last left them; unlike PublishOutputs, it does not ask for an
    // update first.
    const DSP::OutputParamsValues& values = filter->GetOutputParamsValues();
    const std::int32_t count = std::min(values.GetCount(), m_OutputAdapters.GetCount());
    for (std::int32_t j = 0; j < count; ++j)
        m_OutputAdapters.GetAdapter(j).UpdateFromPlugin(values.GetValue(j));
}

} // namespace CorvelExt::AAXPlugin
