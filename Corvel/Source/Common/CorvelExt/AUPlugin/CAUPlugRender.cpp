/*
 * Renders one bus per call but processes the audio once per time stamp. The first RenderBus call
 * for a stamp pulls the inputs, points the flat stream arrays at host buffers or placeholders and
 * runs ProcessStreams; a later call for the same stamp only finishes its own bus. ProcessStreams
 * collects the queued MIDI, settles bypass and pending changes, runs the block through the bypass
 * manager and publishes output parameters, tail and latency. HandleMidiEvent feeds it through
 * m_MIDIQueue, and GetLatency and GetTailTime read the atomics it stores. The streams and
 * m_RenderTimeStamp must be set before ProcessStreams, which reads them from the members.
 */
#include <algorithm>
#include <cstring>

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Audio/DSP/IOConfigurationSelection.h"
#include "Audio/MIDI/CMIDICCMessage.h"
#include "Audio/Plugin/CMIDIController.h"
#include "CorvelExt/AUPlugin/CAUMIDIEventsView.h"
#include "CorvelExt/AUPlugin/CAUMIDITarget.h"
#include "CorvelExt/AUPlugin/CAUPlug.h"
#include "CorvelExt/AUPlugin/CAUTransportInfo.h"

namespace CorvelExt::AUPlugin
{

using namespace Corvel::Audio;

namespace
{

// What the host reads as a tail that never ends, in seconds.
constexpr Float64 kInfiniteTailSeconds = 86401.0;

using Streams = std::vector<DSP::CAudioStream>;

// The two zeros stand where a host view passes its channel and the channel count, that is the
// start offset and the step between frames. With a step of 0 every frame reads the same sample, so
// one float serves a block of any length.
void SetSilentInput(DSP::CAudioStream& stream, float* silentSample, std::int32_t frames) // audio thread
{
    stream = DSP::CAudioStream(silentSample, frames, 0, 0, false);
    stream.SetSilent(true);
}

// Offset 0 and step 1 give a contiguous mono stream. The scratch vector must hold at least
// `frames` samples; RenderBus turns longer blocks away before it gets here.
void SetOutputPlaceholder(DSP::CAudioStream& stream, std::vector<float>& scratch,
                          std::int32_t frames) // audio thread
{
    stream = DSP::CAudioStream(scratch.data(), frames, 0, 1, false);
    stream.SetSilent(false);
}

// True when the buffer has memory for all its channels over the block. A buffer the host
// made too small counts as one without data rather than being written past its end.
bool HoldsBlock(const AudioBuffer& buffer, UInt32 frames) // audio thread
{
    // Zero channels would need 0 bytes and so pass the size test below, which is why they are
    // ruled out here.
    if (buffer.mData == nullptr || buffer.mNumberChannels == 0)
        return false;
    // Widened before multiplying, since the product of two UInt32 values could wrap. Two channels
    // over 512 frames need 2 * 512 * 4 = 4096 bytes.
    const std::uint64_t needed = static_cast<std::uint64_t>(buffer.mNumberChannels) *
                                 static_cast<std::uint64_t>(frames) * sizeof(float);
    return buffer.mDataByteSize >= needed;
}

// Maps the channels of one bus's buffer list, buffer by buffer, onto the streams from
// `first` on, at most `channels` of them and while streams remain. view(stream, data,
// channel, channelsInBuffer) sets a view of a host buffer, missing(index) a placeholder
// for a buffer without data. Returns how many streams were set.
template <class View, class Missing>
std::int32_t MapBufferList(const AudioBufferList& list, UInt32 frames, Streams& streams, std::int32_t first,
                           std::int32_t channels, View view, Missing missing) // audio thread
{
    const auto count = static_cast<std::int32_t>(streams.size());
    std::int32_t mapped = 0;
    // Interleaved and separate buffers end up in the same streams. With first = 2 and channels =
    // 2, one two-channel buffer sets streams 2 and 3 with channel 0 and 1 of 2; two mono buffers
    // set the same streams, each with channel 0 of 1.
    for (UInt32 b = 0; b < list.mNumberBuffers && mapped < channels && first + mapped < count; ++b)
    {
        const AudioBuffer& buffer = list.mBuffers[b];
        const auto n = static_cast<std::int32_t>(buffer.mNumberChannels);
        const bool hasData = HoldsBlock(buffer, frames);
        // A buffer without data still advances `mapped`, so the buffers after it keep their
        // channel positions.
        for (std::int32_t c = 0; c < n && mapped < channels && first + mapped < count; ++c, ++mapped)
        {
            if (hasData)
                view(streams[static_cast<std::size_t>(first + mapped)], static_cast<float*>(buffer.mData), c,
                     n);
            else
                missing(first + mapped);
        }
    }
    // Less than `channels` when the list is short; the callers give the remaining streams
    // placeholders.
    return mapped;
}

// Zeroes the channels of the list beyond the first `keep`, counted across its buffers in
// order, within the bytes each buffer has.
void ZeroChannelsBeyond(AudioBufferList& list, std::int32_t keep, UInt32 frames) // audio thread
{
    // Runs on across buffers, while `c` below restarts in each one.
    std::int32_t channel = 0;
    for (UInt32 b = 0; b < list.mNumberBuffers; ++b)
    {
        AudioBuffer& buffer = list.mBuffers[b];
        const auto n = static_cast<std::uint64_t>(buffer.mNumberChannels);
        auto* data = static_cast<float*>(buffer.mData);
        // Rounded down to whole floats, so a few odd bytes at the end are never written.
        const std::uint64_t samples = buffer.mDataByteSize / sizeof(float);
        for (std::uint64_t c = 0; c < n; ++c, ++channel)
        {
            if (channel < keep || data == nullptr)
                continue;
            // Steps through one interleaved channel. With keep = 1 and a two-channel buffer, c = 1
            // clears samples 1, 3, 5 and so on and leaves 0, 2, 4 alone. The `samples` limit ends
            // the walk early in a buffer shorter than the block.
            std::uint64_t k = c;
            for (UInt32 f = 0; f < frames && k < samples; ++f, k += n)
                data[k] = 0.0f;
        }
    }
}

// Goes by each buffer's own byte size instead of a frame count, so it clears the whole buffer,
// even past the current block.
void ZeroBufferList(AudioBufferList& list) // audio thread
{
    for (UInt32 b = 0; b < list.mNumberBuffers; ++b)
        if (list.mBuffers[b].mData != nullptr)
            std::memset(list.mBuffers[b].mData, 0, list.mBuffers[b].mDataByteSize);
}

// Input 0's audio into output 0 for a configuration without outputs: output buffer k
// takes input buffer k (the last one when the input has fewer), when their channel
// counts agree.
void PassInputThrough(const AudioBufferList& input, AudioBufferList& output, UInt32 frames) // audio thread
{
    // With no input buffers, the unsigned mNumberBuffers - 1 below would wrap round to a huge
    // index.
    if (input.mNumberBuffers == 0)
        return;
    for (UInt32 k = 0; k < output.mNumberBuffers; ++k)
    {
        // With one input buffer and two output buffers, k = 1 gives min(1, 0) = 0, so both outputs
        // receive input buffer 0.
        const AudioBuffer& from = input.mBuffers[std::min(k, input.mNumberBuffers - 1)];
        AudioBuffer& to = output.mBuffers[k];
        // Equal data pointers mean that the output already uses the input's memory, and nothing
        // has to be copied.
        if (from.mNumberChannels != to.mNumberChannels || from.mData == nullptr || to.mData == nullptr ||
            from.mData == to.mData)
            continue;
        const std::uint64_t bytes = static_cast<std::uint64_t>(to.mNumberChannels) *
                                    static_cast<std::uint64_t>(frames) * sizeof(float);
        // A buffer too small on either side is skipped whole, not copied in part. memmove also
        // copes with ranges that partly overlap.
        if (bytes <= from.mDataByteSize && bytes <= to.mDataByteSize)
            std::memmove(to.mData, from.mData, static_cast<std::size_t>(bytes));
    }
}

// Ends the core's block on every way out of RenderBus.
class CBlockScope
{
public:
    CBlockScope(Plugin::CAudioPluginInternalsBase& core, UInt32 frames)
        : m_Core(core), m_Frames(frames) // audio thread
    {
        m_Core.BeginAudioBlock();
    }
    ~CBlockScope() { m_Core.EndAudioBlock(static_cast<std::int32_t>(m_Frames)); } // audio thread
    // A copy would call EndAudioBlock a second time for the same BeginAudioBlock.
    CBlockScope(const CBlockScope&) = delete;
    CBlockScope& operator=(const CBlockScope&) = delete;

private:
    Plugin::CAudioPluginInternalsBase& m_Core;
    UInt32 m_Frames;
};

} // namespace

// audio thread
OSStatus CAUPlug::RenderBus(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                            UInt32 inBusNumber, UInt32 nFrames)
{
    Plugin::CAudioPluginInternalsBase& core = *m_pInternals;
    // Opened ahead of the first early return, so a call that finds no filter or too many frames
    // still pairs its BeginAudioBlock with an EndAudioBlock. Being declared first, it is also
    // destroyed after the other locals that follow it.
    CBlockScope block(core, nFrames);
    DSP::IFilter* filter = core.GetMainFilter();
    if (filter == nullptr)
        return noErr;
    // Scratch outputs hold the prepared block length; a longer block would run past them.
    if (nFrames > m_ScratchFrames.load(std::memory_order_acquire))
        return kAudioUnitErr_TooManyFramesToProcess;
    const DSP::IIOConfiguration& configuration = filter->GetCurrentIOConfiguration();
    const auto frames = static_cast<std::int32_t>(nFrames);
    // The same index picks the stream and its scratch buffer, so m_ScratchBuffers needs an entry
    // for every output stream.
    auto outputPlaceholder = [this, frames](std::int32_t s)
    {
        SetOutputPlaceholder(m_OutputStreams[static_cast<std::size_t>(s)],
                             m_ScratchBuffers[static_cast<std::size_t>(s)], frames);
    };
    // All silent inputs share m_SilentSample, which therefore must not be written through any of
    // them.
    auto inputPlaceholder = [this, frames](std::int32_t s)
    { SetSilentInput(m_InputStreams[static_cast<std::size_t>(s)], &m_SilentSample, frames); };

    // One pass fills every output bus. Processing again for a second bus at the same time stamp
    // would move the filter, the timers and the MIDI queue on twice for one block.
    if (NeedsToRender(inTimeStamp))
    {
        // ProcessStreams and the methods it calls take the time for MIDI output and transport from
        // this member, so it is set before they run.
        m_RenderTimeStamp = inTimeStamp;
        const AudioUnitRenderActionFlags hostFlags = ioActionFlags;
        const auto inputCount = static_cast<std::int32_t>(m_InputStreams.size());
        const auto outputCount = static_cast<std::int32_t>(m_OutputStreams.size());

        if (GetComponentDescription().componentType == kAudioUnitType_MIDIProcessor)
        {
            // A MIDI processor renders no audio of its own: silent inputs, scratch outputs.
            for (DSP::CAudioStream& stream : m_InputStreams)
            {
                // The new stream replaces the flag along with the view, so the old flag is read
                // first and put back. SetSilentInput would force it to true.
                const bool silent = stream.IsSilent();
                stream = DSP::CAudioStream(&m_SilentSample, frames, 0, 0, false);
                stream.SetSilent(silent);
            }
            for (std::int32_t s = 0; s < outputCount; ++s)
                outputPlaceholder(s);
            const OSStatus status = ProcessStreams(ioActionFlags, nFrames);
            if (status != noErr)
                return status;
        }
        else
        {
            // Inputs, bus by bus, in the configuration's channel counts.
            const std::int32_t inputBuses =
                std::min(static_cast<std::int32_t>(Inputs().GetNumberOfElements()),
                         Plugin::GetInputBusCount(configuration));
            // Index of the current bus's first stream in the flat array. With buses of 2 and 1
            // channels, bus 0 owns streams 0 and 1 and bus 1 starts at 2.
            std::int32_t s = 0;
            bool pulledInput0 = false;
            OSStatus input0Status = kAudioUnitErr_NoConnection;
            for (std::int32_t b = 0; b < inputBuses; ++b)
            {
                // A negative count would move `s` backwards onto the streams of an earlier bus.
                const std::int32_t channels = std::max(Plugin::GetInputBusChannelCount(configuration, b), 0);
                std::int32_t mapped = 0;
                AUInputElement* input = GetInput(static_cast<AudioUnitElement>(b));
                if (input != nullptr && input->IsActive())
                {
                    // Each pull gets a fresh copy of the host's flags. With a shared variable, a
                    // silence bit set while pulling bus 0 would still be there for bus 1.
                    AudioUnitRenderActionFlags pullFlags = hostFlags;
                    const OSStatus pulled =
                        PullInput(static_cast<UInt32>(b), pullFlags, inTimeStamp, nFrames);
                    if (b == 0)
                    {
                        pulledInput0 = true;
                        input0Status = pulled;
                    }
                    // A failed pull does not end the render: the list stays null, `mapped` stays 0
                    // and the bus is filled with silence below.
                    const AudioBufferList* list = pulled == noErr ? input->GetBufferList() : nullptr;
                    if (list != nullptr)
                    {
                        const bool silent = (pullFlags & kAudioUnitRenderAction_OutputIsSilence) != 0;
                        mapped = MapBufferList(
                            *list, nFrames, m_InputStreams, s, channels,
                            [frames, silent](DSP::CAudioStream& stream, float* data, std::int32_t c,
                                             std::int32_t n)
                            {
                                stream = DSP::CAudioStream(data, frames, c, n, false);
                                stream.SetSilent(silent);
                            },
                            inputPlaceholder);
                    }
                }
                // Covers an inactive bus, a failed pull and a list with too few channels. If the
                // bus has 2 channels and the host delivers 1, `mapped` is 1 and stream s + 1
                // becomes silent.
                for (; mapped < channels && s + mapped < inputCount; ++mapped)
                    inputPlaceholder(s + mapped);
                // Advances by the configured count and not by what was mapped, so a missing bus
                // does not shift the inputs of the buses after it.
                s += channels;
            }
            // Input streams that no bus covers would otherwise keep views of an earlier block's
            // buffers.
            for (; s < inputCount; ++s)
                inputPlaceholder(s);

            // In place: output 0 renders into input 0's buffers.
            AUOutputElement* output0 = GetOutput(0);
            // Has to come before the outputs are mapped, because the mapping reads output 0's
            // buffer list and SetBufferList changes what that list points to. It is limited to one
            // bus on each side with equal stream counts, and to an output that allocates its own
            // buffer.
            if (Inputs().GetNumberOfElements() == 1 && Outputs().GetNumberOfElements() == 1 &&
                ProcessesInPlace() && inBusNumber == 0 && inputCount == outputCount && output0 != nullptr &&
                output0->WillAllocateBuffer())
            {
                AUInputElement* input0 = GetInput(0);
                if (input0 == nullptr)
                    return kAudioUnitErr_InvalidElement;
                // Input 0 has not been pulled yet when its element is inactive or the
                // configuration has no input bus.
                if (!pulledInput0)
                {
                    AudioUnitRenderActionFlags pullFlags = hostFlags;
                    input0Status = PullInput(0, pullFlags, inTimeStamp, nFrames);
                }
                // A failed pull leaves no input audio to render over: the output keeps its
                // own buffers, as a failed pull is no failure of the render.
                const AudioBufferList* inputList = input0Status == noErr ? input0->GetBufferList() : nullptr;
                if (inputList != nullptr && output0->SetBufferList(*inputList) != noErr)
                    return -1;
            }

            // Outputs, bus by bus.
            const std::int32_t outputBuses =
                std::min(static_cast<std::int32_t>(Outputs().GetNumberOfElements()),
                         Plugin::GetOutputBusCount(configuration));
            s = 0;
            for (std::int32_t b = 0; b < outputBuses; ++b)
            {
                const std::int32_t channels = std::max(Plugin::GetOutputBusChannelCount(configuration, b), 0);
                AUOutputElement* output = GetOutput(static_cast<AudioUnitElement>(b));
                if (output == nullptr)
                    return kAudioUnitErr_InvalidElement;
                // The bus being rendered comes in with its buffer already set up. The other buses
                // need theirs now, because the filter writes all of them in this pass and their
                // own RenderBus calls only hand over the result.
                if (static_cast<UInt32>(b) != inBusNumber)
                {
                    if (!output->WillAllocateBuffer())
                        return kAudioUnitErr_InvalidPropertyValue;
                    if (output->PrepareBuffer(nFrames) == nullptr)
                        return -1;
                }
                const AudioBufferList* list = output->GetBufferList();
                if (list == nullptr)
                    return -1;
                std::int32_t mapped = MapBufferList(
                    *list, nFrames, m_OutputStreams, s, channels,
                    [frames](DSP::CAudioStream& stream, float* data, std::int32_t c, std::int32_t n)
                    {
                        stream = DSP::CAudioStream(data, frames, c, n, false);
                        stream.SetSilent(false);
                    },
                    outputPlaceholder);
                // Every output stream must be writable, also where the host's list has fewer
                // channels than the configuration. What the filter writes to these scratch streams
                // is not delivered.
                for (; mapped < channels && s + mapped < outputCount; ++mapped)
                    outputPlaceholder(s + mapped);
                s += channels;
            }
            for (; s < outputCount; ++s)
                outputPlaceholder(s);

            const OSStatus status = ProcessStreams(ioActionFlags, nFrames);
            if (status != noErr)
                return status;

            // A configuration without outputs passes its input through.
            AUInputElement* input0 = GetInput(0);
            if (configuration.GetOutputs().GetCount() == 0 && input0 != nullptr && input0->IsActive() &&
                output0 != nullptr)
            {
                // Read only after ProcessStreams, so the copy carries whatever is in the input
                // buffers once the block has been processed.
                const AudioBufferList* from = input0->GetBufferList();
                AudioBufferList* to = output0->GetBufferList();
                if (from != nullptr && to != nullptr)
                    PassInputThrough(*from, *to, nFrames);
            }
        }
    }

    // The rendered bus, also when this time stamp was processed already.
    const std::int32_t outputBuses = Plugin::GetOutputBusCount(configuration);
    AUOutputElement* rendered = GetOutput(inBusNumber);
    AudioBufferList* list = rendered != nullptr ? rendered->GetBufferList() : nullptr;
    // Compared in 64 bits because the bus number is unsigned; a negative bus count would otherwise
    // turn into a large positive one.
    if (static_cast<std::int64_t>(inBusNumber) < outputBuses)
    {
        // Nothing here measures whether the result is silent, so the bit is cleared; left set, it
        // would tell the host to disregard real audio.
        ioActionFlags &= ~static_cast<AudioUnitRenderActionFlags>(kAudioUnitRenderAction_OutputIsSilence);
        // Channels past the configured count have no stream, so the filter never wrote them. If
        // the list has 2 channels and the configuration 1, channel 1 is cleared.
        if (list != nullptr)
            ZeroChannelsBeyond(*list,
                               std::max(Plugin::GetOutputBusChannelCount(
                                            configuration, static_cast<std::int32_t>(inBusNumber)),
                                        0),
                               nFrames);
    }
    else if (outputBuses > 0)
    {
        // A bus beyond the configuration was written by nobody, so it is cleared and reported
        // silent. With no configured outputs neither branch runs, which leaves the passed-through
        // audio and its flags as they are.
        if (list != nullptr)
            ZeroBufferList(*list);
        ioActionFlags |= kAudioUnitRenderAction_OutputIsSilence;
    }
    return noErr;
}

// audio thread
OSStatus CAUPlug::ProcessStreams(AudioUnitRenderActionFlags&, UInt32 nFrames)
{
    Plugin::CAudioPluginInternalsBase& core = *m_pInternals;
    DSP::IFilter* filter = core.GetMainFilter();
    if (filter == nullptr)
        return noErr;
    const auto frames = static_cast<std::int32_t>(nFrames);

    // MIDI delivered since the last block; what the buffer cannot take was handed to the
    // core already and is dropped here.
    m_MIDIQueue.Drain(
        [this](const MIDI::CMIDIEvent& event)
        {
            if (m_EventBuffer.size() < static_cast<std::size_t>(kMIDIEventCapacity))
                m_EventBuffer.push_back(event);
        });

    core.AdvanceTimers(frames);

    AudioUnitParameterValue bypassValue = 0.0f;
    // Global parameter 0 holds the bypass switch. A missing global element or a failed read counts
    // as not bypassed.
    const bool bypassParam = Globals() != nullptr && Globals()->GetParameter(0, bypassValue) == noErr &&
                             bypassValue > kBypassThreshold;
    // Either source is enough: the plug-in's parameter or the base class's own bypass state.
    core.GetBypassManager().SetBypass(bypassParam || ShouldBypassEffect());

    DSP::CAudioStreams inputs(static_cast<std::int32_t>(m_InputStreams.size()), m_InputStreams.data());
    DSP::CAudioStreams outputs(static_cast<std::int32_t>(m_OutputStreams.size()), m_OutputStreams.data());
    // Without input streams the block never counts as silent, so a plug-in that makes its own
    // sound is always processed.
    const bool silent = !m_InputStreams.empty() && DSP::AreAudioStreamsSilent(inputs, kSilenceThreshold);

    // Null when there is nothing to pass on. The filter gets the pointer through data.variations,
    // and the same pointer decides after the block whether dirty values are copied.
    const DSP::IConstFilterPropertiesVariations* variations = core.ApplyPendingChanges(frames);

    AUMIDIOutputCallbackStruct midiOut{nullptr, nullptr};
    LoadMIDIOutputCallback(midiOut);
    CAUMIDITarget target(midiOut, m_RenderTimeStamp);
    CAUTransportInfo transport(GetHostCallbackInfo(), m_RenderTimeStamp, GetOutputSampleRate());
    const CAUMIDIEventsView events(m_EventBuffer);
    DSP::CProcessData data;
    // `data` holds only pointers to locals of this call, so nothing may keep it or its members
    // beyond the block.
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.sampleCount = frames;
    data.variations = variations;
    data.midiInput = &events;
    data.midiOutput = &target;
    data.transport = &transport;
    data.connected = core.IsConnected() ? 1 : 0;
    data.offline = IsOffline();

    // A signal is always processed; silent inputs take the path that may skip the filter.
    if (silent)
        core.GetBypassManager().ProcessBlock(data);
    else
        core.GetBypassManager().ProcessBlockNoSilenceCheck(data);

    core.AdvanceOutputTimers(frames);
    if (variations != nullptr)
        core.GetParamsVariations().CopyDirtyValues(true);
    core.PostProcessBlock();
    // Not before this point, as the filter reads these events through the `events` view while it
    // processes. Left uncleared, they would be played again in the next block.
    m_EventBuffer.clear();

    PostProcessOutputs();

    // Stored in samples; GetTailTime converts it and takes a negative value as endless.
    m_ReportedTail.store(filter->GetTailLength(), std::memory_order_release);
    const std::int32_t latency = core.GetBypassManager().GetLatency();
    // exchange returns the previous value, so the host is told only of a change: going from 0 to
    // 64 notifies once, and the next block with 64 stays quiet. The new value is in place before
    // the notification, ready for a host that calls GetLatency in response.
    if (m_ReportedLatency.exchange(latency, std::memory_order_acq_rel) != latency)
        PropertyChanged(kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0);
    return noErr;
}

// audio thread
void CAUPlug::PostProcessOutputs()
{
    Plugin::CAudioPluginInternalsBase& core = *m_pInternals;
    AUMIDIOutputCallbackStruct midiOut{nullptr, nullptr};
    if (LoadMIDIOutputCallback(midiOut) && core.IsMIDIOutForInputParamsEnabled())
    {
        const std::int32_t inputs = m_InputAdapters.GetCount();
        // One parameter can yield several messages. `call` counts up from 0 until MakeInputParamCC
        // returns false, and each true leaves the next message in m_OutgoingEvent.
        for (std::int32_t i = 0; i < inputs; ++i)
            for (std::int32_t call = 0; core.MakeInputParamCC(i, m_OutgoingEvent, call); ++call)
                CAUMIDITarget::Send(midiOut, m_RenderTimeStamp, m_OutgoingEvent);
    }
    DSP::IOutputDataSync& sync = core.GetOutputDataSync();
    if (sync.IsSyncDue())
    {
        // Reset before the refresh, so the count to the next one starts with this block.
        sync.ResetCounter();
        SyncOutputParameters();
    }
    // The flag stays set while SyncOutputs returns false, so the sync is tried again after each
    // block until it succeeds.
    if (core.IsOutputSyncPending())
        core.SetOutputSyncPending(!core.SyncOutputs(false));
}

// audio thread
void CAUPlug::SyncOutputParameters()
{
    Plugin::CAudioPluginInternalsBase& core = *m_pInternals;
    DSP::IFilter* filter = core.GetMainFilter();
    // Runs first, so that the values read below are those of the current block. A main filter must
    // exist here; ProcessStreams returns early without one.
    filter->UpdateOutputs();
    AUMIDIOutputCallbackStruct midiOut{nullptr, nullptr};
    const bool hasMIDIOut = LoadMIDIOutputCallback(midiOut);
    const DSP::OutputParamsValues& values = filter->GetOutputParamsValues();
    const auto& settings = core.GetMIDIController().GetOutputSettings();
    // `i` indexes both the values and the adapters, so the shorter of the two sets the limit.
    const std::int32_t count = std::min(values.GetCount(), m_OutputAdapters.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
    {
        CAUParamAdapter& adapter = m_OutputAdapters.GetAdapter(i);
        const double value = values.GetValue(i);
        // The settings may be shorter than the values; an output past their end is set without
        // notifying the host.
        if (i < settings.GetCount() && settings[i].IsAutomationEnabled())
        {
            // Recorded by the host as automation: one gesture per refresh.
            adapter.BeginCapture();
            adapter.SetValueAndNotifyHost(value);
            adapter.EndCapture();
        }
        else
            adapter.SetValue(value);
        // Sent for both kinds of output, whether or not the host records it as automation.
        if (hasMIDIOut && core.MakeOutputParamCC(i, m_OutgoingEvent))
            CAUMIDITarget::Send(midiOut, m_RenderTimeStamp, m_OutgoingEvent);
    }
    core.SetOutputSyncPending(!core.SyncOutputs(false));
}

// audio thread
OSStatus CAUPlug::HandleMidiEvent(UInt8 status, UInt8 channel, UInt8 data1, UInt8 data2, UInt32 inStartFrame)
{
    AUMIDIBase::HandleMidiEvent(status, channel, data1, data2, inStartFrame);

    // A local event: MIDI may come from another thread than the block's.
    MIDI::CMIDIEvent event;
    // Joins the two nibbles into one status byte: status 0xB0 on channel 2 becomes 0xB2. The masks
    // keep stray bits of one part out of the other.
    event.GetData()[0] = static_cast<std::uint8_t>((status & 0xF0) | (channel & 0x0F));
    event.GetData()[1] = data1;
    event.GetData()[2] = data2;
    event.SetSize(3);
    // The time is the frame offset within the block, not an absolute time.
    event.SetTime(static_cast<double>(inStartFrame));
    // Beyond the queue's capacity the event is not buffered; the core still hears it.
    m_MIDIQueue.Push(event);

    Plugin::CAudioPluginInternalsBase& core = *m_pInternals;
    Plugin::MIDICCRecord record;
    // `record` is used only when the core returns true.
    if (core.HandleMIDIEvent(event, record))
        core.GetMIDIController().GetLastMessage().Set(record, false);
    return noErr;
}

// audio thread
OSStatus CAUPlug::HandleControlChange(UInt8, UInt8, UInt8, UInt32)
{
    // Nothing is left to do for controllers: HandleMidiEvent queues every message and gives it to
    // the core itself.
    return noErr;
}

// Converts the latency of the last processed block from samples to seconds: 480 samples at 48000
// Hz are 0.01 s. The negated comparison also catches a NaN rate, which `rate <= 0.0` would let
// through to the division.
Float64 CAUPlug::GetLatency()
{
    const Float64 rate = GetOutputSampleRate();
    if (!(rate > 0.0))
        return 0.0;
    return static_cast<Float64>(m_ReportedLatency.load(std::memory_order_acquire)) / rate;
}

// A negative tail means that the sound never ends, and an unusable sample rate is answered the
// same way. Otherwise 24000 samples at 48000 Hz give 0.5 s.
Float64 CAUPlug::GetTailTime()
{
    const Float64 rate = GetOutputSampleRate();
    const std::int32_t tail = m_ReportedTail.load(std::memory_order_acquire);
    if (tail < 0 || !(rate > 0.0))
        return kInfiniteTailSeconds;
    return static_cast<Float64>(tail) / rate;
}

// True whatever the current tail is, so the host can ask GetTailTime even while the tail is 0.
bool CAUPlug::SupportsTail()
{
    return true;
}

} // namespace CorvelExt::AUPlugin
