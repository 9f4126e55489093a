/*
 * Runs a VST2 effect as an audio processor of the host's framework. The constructor queries the
 * effect and allocates the event records; Prepare then stops it, sets rate, block size and
 * speakers, and starts it again. Each Process call refreshes the time info, routes MIDI both ways,
 * points the effect at the host's channels or at scratch streams, and renders. An effect without a
 * bypass of its own is bypassed here through a delay line matching its latency. MIDI the effect
 * sends goes to the current block's target, or to a queue between blocks, with m_MIDILock guarding
 * the switch.
 */
#include "Audio/VSTHost/CVSTAudioProcessor.h"

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/ITransportInfo.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/MIDI/IConstMIDIEvent.h"
#include "Audio/MIDI/IMIDITarget.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Corvel::Audio::VSTHost {

namespace VST2 = Platform::VST2;

namespace {

// Sized by hand to hold kMaxEvents pointers, whatever length the struct declares for its trailing
// array.
constexpr std::size_t kEventsBlockSize =
    offsetof(VST2::VstEvents, events) + sizeof(VST2::VstEvent*) * CVSTAudioProcessor::kMaxEvents;

// A steady clock never jumps back when the system time is set; its epoch is arbitrary, so only
// differences between two values mean anything.
double HostClockNanoseconds()
{
    using namespace std::chrono;
    return static_cast<double>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

// The framework's frame-rate index to the interface's SMPTE rate.
VST2::VstInt32 SmpteFrameRate(std::int32_t frameRateType)
{
    // Indexed by the framework's rate type, 0 to 10: type 2 gives 25 fps, while 11 is out of range
    // and gives 0. Types 0 and 1 both map to 24 fps, but UpdateTimeInfo marks the rate as valid
    // only for a non-zero type.
    static constexpr VST2::VstInt32 kTable[] = {
        VST2::kVstSmpte24fps,    VST2::kVstSmpte24fps,  VST2::kVstSmpte25fps,   VST2::kVstSmpte2997fps,
        VST2::kVstSmpte2997dfps, VST2::kVstSmpte30fps,  VST2::kVstSmpte30dfps,  VST2::kVstSmpte239fps,
        VST2::kVstSmpte249fps,   VST2::kVstSmpte599fps, VST2::kVstSmpte60fps};
    if (frameRateType < 0 || frameRateType >= static_cast<std::int32_t>(std::size(kTable)))
        return 0;
    return kTable[frameRateType];
}

// A speaker arrangement record with room for count speakers (at least the standard 8).
struct CSpeakerArrangement
{
    explicit CSpeakerArrangement(std::int32_t count)
    {
        // Room for 8 entries even with fewer channels: 2 channels get 8 entries, 12 get 12.
        const std::size_t entries = static_cast<std::size_t>(std::max(count, 8));
        const std::size_t size = offsetof(VST2::VstSpeakerArrangement, speakers) + entries * sizeof(VST2::VstSpeakerProperties);
        // Zeroed, and null when memory runs out; the user must test bytes before passing the
        // record on.
        bytes.reset(new (std::nothrow) unsigned char[size]());
        if (!bytes)
            return;
        auto* record = Get();
        record->numChannels = count;
        record->type = count == 0   ? VST2::kSpeakerArrEmpty
                       : count == 1 ? VST2::kSpeakerArrMono
                       : count == 2 ? VST2::kSpeakerArrStereo
                                    : VST2::kSpeakerArrUserDefined;
        // Reached by offset into the raw block, because with more than 8 channels the entries run
        // past the array the struct declares.
        auto* speakers = reinterpret_cast<VST2::VstSpeakerProperties*>(bytes.get() + offsetof(VST2::VstSpeakerArrangement, speakers));
        for (std::size_t k = 0; k < entries; ++k)
            speakers[k].type = VST2::kSpeakerUndefined;
    }
    VST2::VstSpeakerArrangement* Get() { return reinterpret_cast<VST2::VstSpeakerArrangement*>(bytes.get()); }

    std::unique_ptr<unsigned char[]> bytes;
};

} // namespace

// The effect must be non-null and already open: its pin counts are read in the initialiser list
// and it is asked for its pin names and abilities below.
CVSTAudioProcessor::CVSTAudioProcessor(VST2::AEffect* effect, VST2::audioMasterCallback hostCallback)
    : m_pEffect(effect), m_Parameters(effect, hostCallback), m_ParameterCount(std::max(effect->numParams, 0)),
      m_ProcessInfo(std::max(effect->numInputs, 0), std::max(effect->numOutputs, 0))
{
    // Allocated once here so that passing MIDI on the audio thread needs no memory. If either
    // allocation fails, Process leaves incoming MIDI out and still renders audio.
    m_EventsBlock.reset(new (std::nothrow) unsigned char[kEventsBlockSize]());
    m_MidiEvents.reset(new (std::nothrow) VST2::VstMidiEvent[kMaxEvents]());
    if (m_EventsBlock && m_MidiEvents)
    {
        auto* events = reinterpret_cast<VST2::VstEvents*>(m_EventsBlock.get());
        // The list points at the same records for good; Process only rewrites their contents and
        // the event count.
        for (std::int32_t k = 0; k < kMaxEvents; ++k)
            events->events[k] = reinterpret_cast<VST2::VstEvent*>(&m_MidiEvents[k]);
    }
    m_MIDIQueue.SetLock(&m_MIDILock);
    // Gives the time record its defaults before a first block has supplied a transport.
    UpdateTimeInfo(nullptr);

    for (std::int32_t i = 0; i < m_ProcessInfo.inputs.GetCount(); ++i)
    {
        VST2::VstPinProperties pin{};
        if (Dispatch(VST2::effGetInputProperties, i, 0, &pin) != 0)
        {
            // A plug-in may fill the whole label without a terminator, so the last byte is forced
            // to zero before it is read as a string.
            pin.label[sizeof(pin.label) - 1] = '\0';
            m_ProcessInfo.inputs.GetVector()[i].SetName(pin.label);
        }
    }
    for (std::int32_t i = 0; i < m_ProcessInfo.outputs.GetCount(); ++i)
    {
        VST2::VstPinProperties pin{};
        if (Dispatch(VST2::effGetOutputProperties, i, 0, &pin) != 0)
        {
            pin.label[sizeof(pin.label) - 1] = '\0';
            m_ProcessInfo.outputs.GetVector()[i].SetName(pin.label);
        }
    }
    m_CurrentConfiguration = static_cast<const DSP::CIOConfiguration&>(m_ProcessInfo);
    // Only the pointer arrays and scratch streams are made here; the bypass delay waits for
    // Prepare, when the latency is known.
    UpdateBuffers(false);

    m_bSoftBypass = CanDo("bypass");
    m_bTimeInfoWanted = CanDo("receiveTimeInfo");
    // Plug-ins announce the extension with any non-zero answer, not only 1.
    if (Dispatch(VST2::effCanDo, 0, 0, const_cast<char*>("hasCockosExtensions")) != 0)
        m_Parameters.SetCockosExtensions(true);
}

CVSTAudioProcessor::~CVSTAudioProcessor() = default;

VST2::VstIntPtr CVSTAudioProcessor::Dispatch(std::int32_t opcode, std::int32_t index, VST2::VstIntPtr value, void* ptr,
                                             float opt) const
{
    return m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt);
}

bool CVSTAudioProcessor::CanDo(const char* capability) const
{
    // Exactly 1 means yes. The interface also answers -1 for no and 0 for unknown, so a test for
    // non-zero would take a refusal as consent.
    return Dispatch(VST2::effCanDo, 0, 0, const_cast<char*>(capability)) == 1;
}

const DSP::IProcessInfo& CVSTAudioProcessor::GetIOConfigurations() const
{
    return m_ProcessInfo;
}

const DSP::IIOConfiguration& CVSTAudioProcessor::GetCurrentIOConfiguration() const
{
    return m_CurrentConfiguration;
}

std::int32_t CVSTAudioProcessor::GetTailLength() const // audio thread
{
    // The answers 0 and 1 have special meanings: 0 becomes -1 and 1 becomes 0, while a tail of
    // 44100 samples passes through as it is.
    const auto tail = Dispatch(VST2::effGetTailSize);
    if (tail == 0)
        return -1; // the plug-in does not say
    if (tail == 1)
        return 0; // "no tail" in the interface's own words
    return static_cast<std::int32_t>(tail);
}

std::int32_t CVSTAudioProcessor::GetLatency() const // audio thread
{
    return m_pEffect->initialDelay; // re-read: plug-ins change it after a set-up
}

std::int32_t CVSTAudioProcessor::GetHostBlockSize() const
{
    // Without a fixed maximum the effect is promised the default size, and Process cuts longer
    // blocks to keep that promise.
    return m_FixedMaxBlockSize > 0 ? m_FixedMaxBlockSize : kDefaultBlockSize;
}

void CVSTAudioProcessor::UpdateBuffers(bool setupDelayLines)
{
    // The counts are re-read because the effect may change them. A count that falls to 0 leaves
    // its array as it was, so Process also limits itself to the effect's present count.
    const auto inputs = static_cast<std::size_t>(std::max(m_pEffect->numInputs, 0));
    const auto outputs = static_cast<std::size_t>(std::max(m_pEffect->numOutputs, 0));
    if (inputs > 0 && inputs != m_Inputs.size())
        m_Inputs.assign(inputs, nullptr);
    if (outputs > 0 && outputs != m_Outputs.size())
        m_Outputs.assign(outputs, nullptr);
    // Input i and output i share scratch stream i, so the larger count is enough: 2 inputs and 6
    // outputs need 6 streams. The set never shrinks.
    const std::size_t scratch = std::max(m_Inputs.size(), m_Outputs.size());
    if (scratch > m_Scratch.size())
    {
        // Streams added later take the length of the existing ones, so that they match the block
        // size Prepare gave those.
        const std::int32_t length = m_Scratch.empty() ? 0 : m_Scratch.front().GetLength();
        m_Scratch.resize(scratch);
        for (auto& stream : m_Scratch)
            stream.SetLength(std::max(length, stream.GetLength()));
    }
    if (setupDelayLines)
    {
        // A bypassed signal needs both an input and an output, so only the channels present on
        // both sides get a delay.
        const auto channels = static_cast<std::int32_t>(std::min(m_Inputs.size(), m_Outputs.size()));
        m_BypassDelay.Setup(std::max(GetLatency(), 0), channels);
        m_BypassDelay.SetAllDelays(GetLatency());
    }
}

void CVSTAudioProcessor::Prepare(const DSP::CProcessSetup& setup, double sampleRate)
{
    // The effect must be suspended while rate, block size and speakers change; Start below resumes
    // it with everything in place.
    Stop();
    m_ProcessLevel = setup.offline ? 4 : 0;
    m_SampleRate = sampleRate;
    Dispatch(VST2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));

    // 0 records that the host gave no maximum, which is what makes Process slice long blocks.
    m_FixedMaxBlockSize = setup.maxBlockSize > 0 ? setup.maxBlockSize : 0;
    const std::int32_t blockSize = GetHostBlockSize();
    Dispatch(VST2::effSetBlockSize, 0, blockSize);
    for (auto& stream : m_Scratch)
        stream.SetLength(blockSize);

    // No more channels than the effect has pins: 6 requested outputs on a stereo effect give 2.
    const std::int32_t in = std::max(0, std::min(m_pEffect->numInputs, setup.inputCount));
    const std::int32_t out = std::max(0, std::min(m_pEffect->numOutputs, setup.outputCount));
    CSpeakerArrangement inputArrangement(in);
    CSpeakerArrangement outputArrangement(out);
    bool accepted = false;
    // When the effect refuses, or a record could not be allocated, the configuration falls back to
    // the effect's full set of pins.
    if (inputArrangement.bytes && outputArrangement.bytes)
        accepted = Dispatch(VST2::effSetSpeakerArrangement, 0, reinterpret_cast<VST2::VstIntPtr>(inputArrangement.Get()),
                            outputArrangement.Get()) != 0;
    if (accepted)
        m_CurrentConfiguration = DSP::CIOConfiguration(in, out, "Main");
    else
        m_CurrentConfiguration = static_cast<const DSP::CIOConfiguration&>(m_ProcessInfo);

    Start();
    // After Start, because an effect may settle its latency only when set up and resumed, and the
    // bypass delay is sized from it.
    UpdateBuffers(true);
}

void CVSTAudioProcessor::Start()
{
    // The flag makes repeated calls harmless and keeps the on and off messages to the effect
    // strictly paired.
    if (m_bStarted)
        return;
    m_bStarted = true;
    Dispatch(VST2::effMainsChanged, 0, 1);
}

void CVSTAudioProcessor::Stop()
{
    if (!m_bStarted)
        return;
    m_bStarted = false;
    Dispatch(VST2::effMainsChanged, 0, 0);
}

void CVSTAudioProcessor::Reset()
{
}

void CVSTAudioProcessor::SetBypass(bool bypassed) // audio thread
{
    // An effect with its own bypass is told on every call, even when the state stays the same;
    // only the event below depends on a change.
    if (m_bSoftBypass)
        Dispatch(VST2::effSetBypass, 0, bypassed ? 1 : 0);
    const bool changed = bypassed != m_bBypassed;
    m_bBypassed = bypassed;
    if (changed)
        m_BypassChanged.Notify();
}

bool CVSTAudioProcessor::IsBypassed() const // audio thread
{
    return m_bBypassed;
}

Core::IEventProvider* CVSTAudioProcessor::GetBypassChangedEvent()
{
    // Null when the effect handles bypass itself, so callers must test the result before
    // subscribing.
    return m_bSoftBypass ? nullptr : &m_BypassChanged;
}

Containers::IVector<CVSTAudioProcessor::Parameter>& CVSTAudioProcessor::GetParameters()
{
    return m_Parameters;
}

const Containers::IConstVector<CVSTAudioProcessor::Parameter>& CVSTAudioProcessor::GetParameters() const
{
    return m_Parameters;
}

void CVSTAudioProcessor::SetParameterValue(std::int32_t index, double value)
{
    // Checked against the count taken at construction; an index outside it is ignored.
    if (index < 0 || index >= m_ParameterCount)
        return;
    m_pEffect->setParameter(m_pEffect, index, static_cast<float>(value));
}

void CVSTAudioProcessor::UpdateTimeInfo(const DSP::ITransportInfo* transport) // audio thread
{
    // Last block's flags are saved before the record is replaced, to detect a transport change
    // below.
    const VST2::VstInt32 previous = m_TimeInfo.flags;
    VST2::VstTimeInfo info{};
    info.sampleRate = m_SampleRate;
    info.nanoSeconds = HostClockNanoseconds();
    // Fallbacks of 100 BPM and 4/4 for plug-ins that read the fields without looking at the flags;
    // the tempo and signature flags are set only when the transport supplies real values.
    info.tempo = 100.0;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.flags = VST2::kVstNanosValid | VST2::kVstPpqPosValid | VST2::kVstBarsValid;
    if (transport != nullptr)
    {
        info.samplePos = static_cast<double>(transport->GetSamplePosition());
        info.ppqPos = transport->GetMusicalPosition();
        if (transport->GetTempo() != 0.0)
        {
            info.tempo = transport->GetTempo();
            info.flags |= VST2::kVstTempoValid;
        }
        info.barStartPos = transport->GetBarStartPosition();
        if (transport->IsCycling())
        {
            info.cycleStartPos = transport->GetCycleStart();
            info.cycleEndPos = transport->GetCycleEnd();
            info.flags |= VST2::kVstTransportCycleActive | VST2::kVstCyclePosValid;
        }
        const std::int32_t numerator = transport->GetTimeSigNumerator();
        const std::int32_t denominator = transport->GetTimeSigDenominator();
        if (numerator != 0 && denominator != 0)
        {
            info.timeSigNumerator = numerator;
            info.timeSigDenominator = denominator;
            info.flags |= VST2::kVstTimeSigValid;
        }
        // The interface counts the offset in 80ths of a frame: a time code offset of 2.5 becomes
        // 200.
        info.smpteOffset = static_cast<VST2::VstInt32>(transport->GetTimeCodeOffset() * 80.0);
        const std::int32_t frameRate = transport->GetFrameRateType();
        info.smpteFrameRate = SmpteFrameRate(frameRate);
        if (frameRate != 0)
            info.flags |= VST2::kVstSmpteValid;
        if (transport->IsPlaying())
            info.flags |= VST2::kVstTransportPlaying;
        if (transport->IsRecording())
            info.flags |= VST2::kVstTransportRecording;
        // Starting, stopping and toggling record all count as a change. With the previous block
        // playing and this one stopped, the two masks differ and the flag is set for this one
        // block.
        constexpr VST2::VstInt32 kStates = VST2::kVstTransportPlaying | VST2::kVstTransportRecording;
        if ((info.flags & kStates) != (previous & kStates))
            info.flags |= VST2::kVstTransportChanged;
    }
    m_TimeInfo = info;
}

void CVSTAudioProcessor::SetMIDIOutputTarget(MIDI::IMIDITarget* target) // audio thread
{
    // Held only for a hand-over; the plug-in's own threads take it as briefly.
    m_MIDILock.Lock();
    // The target is borrowed from the caller and is not owned; Process sets it back to null before
    // it returns.
    m_pMIDIOutput = target;
    if (target != nullptr && m_MIDIQueue.GetEvents().GetCount() > 0)
    {
        // Events the plug-in sent between blocks are delivered at the start of the next one.
        // Delivery and clearing share one hold of the lock, so ReceivePluginMIDI cannot slip in an
        // event that would be cleared undelivered.
        target->ReceiveEvents(m_MIDIQueue.GetEvents());
        m_MIDIQueue.Clear();
    }
    m_MIDILock.Unlock();
}

bool CVSTAudioProcessor::ReceivePluginMIDI(const VST2::VstEvents* events) // audio thread
{
    if (events == nullptr || events->numEvents < 1)
        return false;
    bool allTaken = true;
    m_MIDILock.Lock();
    // Chosen under the lock, so the target cannot be withdrawn while events are still being handed
    // to it.
    MIDI::IMIDITarget& destination = m_pMIDIOutput != nullptr ? *m_pMIDIOutput : m_MIDIQueue;
    for (VST2::VstInt32 k = 0; k < events->numEvents; ++k)
    {
        const VST2::VstEvent* event = events->events[k];
        // Other kinds, such as system exclusive, are skipped and do not count as refused in the
        // result.
        if (event == nullptr || event->type != VST2::kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const VST2::VstMidiEvent*>(event);
        MIDI::CMIDIEvent message;
        message.SetSize(3);
        std::memcpy(message.GetData(), midi->midiData, 4);
        message.SetTime(midi->deltaFrames);
        // ReceiveEvent stands first in the && so that it runs for every MIDI event; the other way
        // round, one refusal would keep all later events from being delivered.
        allTaken = destination.ReceiveEvent(message) && allTaken;
    }
    m_MIDILock.Unlock();
    return allTaken;
}

// The order matters: buffers, time info and MIDI target must be ready before any call into the
// effect, which may ask for the time or send MIDI while it handles events or renders.
void CVSTAudioProcessor::Process(const DSP::CProcessData& data) // audio thread
{
    m_ProcessLevel = data.offline ? 4 : 0;
    // The effect may have gained pins since the last set-up, and the pointer arrays must cover as
    // many as it will read.
    if (m_Inputs.size() < static_cast<std::size_t>(std::max(m_pEffect->numInputs, 0)) ||
        m_Outputs.size() < static_cast<std::size_t>(std::max(m_pEffect->numOutputs, 0)))
        UpdateBuffers(true);
    if (m_bTimeInfoWanted)
        UpdateTimeInfo(data.transport);
    SetMIDIOutputTarget(data.midiOutput);

    if (!m_bSoftBypass)
    {
        // The latency can change while running, so the delays follow it on every block, bypassed
        // or not.
        m_BypassDelay.SetAllDelays(GetLatency(), false);
        if (m_bBypassed)
        {
            // The effect is not called at all: the input goes through the delay so that it stays
            // aligned with the processed signal, and incoming MIDI is passed straight on.
            m_BypassDelay.Process(data);
            if (data.midiOutput != nullptr && data.midiInput != nullptr)
                data.midiOutput->ReceiveEvents(*data.midiInput);
            // This early exit must withdraw the target just as the normal end does.
            SetMIDIOutputTarget(nullptr);
            return;
        }
        // Without latency the bypass is a plain copy and needs no dry history.
        if (m_BypassDelay.GetChannelCount() > 0 && m_BypassDelay.GetDelay(0) > 0)
            m_BypassDelay.Feed(data);
    }

    if (data.midiInput != nullptr && m_EventsBlock && m_MidiEvents)
    {
        // Events past kMaxEvents are dropped, because the preallocated records cannot grow here.
        const std::int32_t count = std::min(data.midiInput->GetCount(), kMaxEvents);
        auto* events = reinterpret_cast<VST2::VstEvents*>(m_EventsBlock.get());
        events->numEvents = count;
        for (std::int32_t k = 0; k < count; ++k)
        {
            const MIDI::IConstMIDIEvent& source = data.midiInput->GetAt(k);
            VST2::VstMidiEvent& target = m_MidiEvents[k];
            target.type = VST2::kVstMidiType;
            target.byteSize = sizeof(VST2::VstMidiEvent);
            target.deltaFrames = static_cast<VST2::VstInt32>(source.GetTime());
            target.flags = 0;
            // The records are reused from block to block; without clearing, a two-byte message
            // would keep the third byte of an older one.
            std::memset(target.midiData, 0, sizeof(target.midiData));
            // midiData holds four bytes, so a longer message is cut to its first four.
            const std::int32_t bytes = std::clamp(source.GetSize(), 0, 4);
            if (bytes > 0 && source.GetData() != nullptr)
                std::memcpy(target.midiData, source.GetData(), static_cast<std::size_t>(bytes));
        }
        // The effect must have the events before it renders the block their deltaFrames refer to.
        if (count > 0)
            Dispatch(VST2::effProcessEvents, 0, 0, events);
    }

    const std::int32_t frames = std::max(data.sampleCount, 0);
    const std::int32_t blockInputs = data.inputs != nullptr ? data.inputs->GetCount() : 0;
    const std::int32_t blockOutputs = data.outputs != nullptr ? data.outputs->GetCount() : 0;
    // Bounded by the array as well as by the effect's present count, so that no index runs past
    // the pointers held.
    const auto pluginInputs = std::min<std::size_t>(static_cast<std::size_t>(std::max(m_pEffect->numInputs, 0)), m_Inputs.size());
    const auto pluginOutputs = std::min<std::size_t>(static_cast<std::size_t>(std::max(m_pEffect->numOutputs, 0)), m_Outputs.size());
    for (std::size_t i = 0; i < pluginInputs; ++i)
    {
        const auto index = static_cast<std::int32_t>(i);
        if (index < blockInputs)
        {
            const DSP::IAudioStream& stream = data.inputs->GetAt(index);
            // Contiguous samples are handed over in place without a copy; interleaved or missing
            // ones need a scratch stream.
            if (stream.GetConstData() != nullptr && stream.GetStride() == 1)
            {
                m_Inputs[i] = const_cast<float*>(stream.GetConstData()); // the interface's pointers are not const
                continue;
            }
        }
        DSP::CDynamicAudioStream& scratch = m_Scratch[i];
        scratch.SetLength(frames);
        // A single input feeds every pin, so mono reaches both sides of a stereo effect. With 2
        // inputs and 4 pins, the last two pins get silence.
        if (index < blockInputs)
            DSP::CopyAudioStream(data.inputs->GetAt(index), scratch, frames);
        else if (blockInputs == 1)
            DSP::CopyAudioStream(data.inputs->GetAt(0), scratch, frames);
        else
            DSP::ClearAudioStreamSamples(scratch, frames);
        m_Inputs[i] = scratch.GetData();
    }
    for (std::size_t k = 0; k < pluginOutputs; ++k)
    {
        const auto index = static_cast<std::int32_t>(k);
        if (index < blockOutputs)
        {
            DSP::IAudioStream& stream = data.outputs->GetAt(index);
            if (stream.GetConstData() != nullptr && stream.GetStride() == 1)
            {
                m_Outputs[k] = stream.GetData();
                continue;
            }
        }
        // Used for pins the block has no output for, whose samples are discarded, and for
        // interleaved outputs, which are copied back after rendering.
        m_Scratch[k].SetLength(frames);
        m_Outputs[k] = m_Scratch[k].GetData();
    }

    if (m_FixedMaxBlockSize == 0 && frames > kDefaultBlockSize)
    {
        // The plug-in was told 1024 frames at most.
        for (std::int32_t done = 0; done < frames; done += kDefaultBlockSize)
        {
            // 2500 frames are rendered as 1024, 1024 and 452.
            const std::int32_t slice = std::min(kDefaultBlockSize, frames - done);
            m_pEffect->processReplacing(m_pEffect, m_Inputs.data(), m_Outputs.data(), slice);
            // The pointer arrays themselves are advanced, which is fine because the loops above
            // fill them afresh for each block.
            for (std::size_t i = 0; i < pluginInputs; ++i)
                m_Inputs[i] += slice;
            for (std::size_t k = 0; k < pluginOutputs; ++k)
                m_Outputs[k] += slice;
        }
    }
    else
    {
        m_pEffect->processReplacing(m_pEffect, m_Inputs.data(), m_Outputs.data(), frames);
    }

    // The smallest of three counts: with 2 configured outputs, 6 in the block and 4 pins, only the
    // first 2 are visited.
    const std::int32_t configuredOutputs = std::min(
        {m_CurrentConfiguration.GetOutputs().GetCount(), blockOutputs, static_cast<std::int32_t>(pluginOutputs)});
    for (std::int32_t l = 0; l < configuredOutputs; ++l)
    {
        DSP::IAudioStream& stream = data.outputs->GetAt(l);
        // Contiguous outputs were written in place, so only interleaved ones still have their
        // samples in scratch.
        if (stream.GetStride() != 1)
            DSP::CopyAudioStream(m_Scratch[static_cast<std::size_t>(l)], stream, frames);
    }
    // The target belongs to this block; MIDI the effect sends from now on is queued until the next
    // one.
    SetMIDIOutputTarget(nullptr);
}

} // namespace Corvel::Audio::VSTHost
