/*
 * Runs a plug-in at a multiple of the host's sample rate by converting each block up, processing
 * it and converting it down again. The wrapper owns the plug-in and forwards its calls, except
 * that it hands out its own audio processor. That processor needs Prepare before Process, since
 * Prepare builds the converters, measures their delays and sizes the buffers; without converters,
 * blocks go straight to the plug-in. Within a block the order is fixed: audio up, MIDI in, the
 * plug-in, MIDI out, audio down. Converters and MIDI queues carry state from block to block, and
 * the delays are kept in host frames.
 */
#include "Audio/PluginHost/CAudioPluginWrapper.h"

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/PluginHost/CSampleRateConverterBank.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

namespace Corvel::Audio::PluginHost {

namespace {

// Half away from zero, truncated toward zero.
double RoundHalfAway(double x)
{
    // 2.5 gives 3 and -2.5 gives -3, while 2.4 becomes 2.9 and is cut to 2.
    return std::trunc(x >= 0.0 ? x + 0.5 : x - 0.5);
}

std::int32_t RoundToInt32(double x)
{
    // The value has to fit 32 bits, as C++ leaves the conversion undefined outside that range.
    return static_cast<std::int32_t>(RoundHalfAway(x));
}

std::int32_t CeilToInt32(double x)
{
    // Used for buffer room, where rounding to nearest could fall short: 661.2 frames need 662.
    return static_cast<std::int32_t>(std::ceil(x));
}

// Queues the wrapped processor's MIDI output at the raised time at which the down
// conversion brings it out: its own time plus the converter's delay.
class CDelayedMIDITarget : public MIDI::IMIDITarget
{
public:
    // The delay is in raised frames. The target is kept by reference and must outlive this object,
    // which Process creates for a single block.
    CDelayedMIDITarget(MIDI::IMIDITarget& target, double delay)
        : m_Target(target)
        , m_Delay(delay)
    {
    }

    bool ReceiveEvent(const MIDI::IConstMIDIEvent& event) override // audio thread
    {
        return m_Target.ReceiveEvent(MIDI::CMIDIEvent(event, event.GetTime() + m_Delay));
    }

    bool ReceiveEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events) override // audio thread
    {
        bool all = true;
        // Later events are still delivered after one was refused; the result only tells whether
        // all were taken.
        for (std::int32_t i = 0; i < events.GetCount(); ++i)
            all = ReceiveEvent(events.GetAt(i)) && all;
        return all;
    }

private:
    MIDI::IMIDITarget& m_Target;
    double m_Delay;
};

// Sizes the buffers when the set-up gives a negative block size.
constexpr std::int32_t kDefaultBlockSize = 512;
constexpr std::int32_t kMinMIDICapacity = 2048;

} // namespace

// ---------------------------------------------------------------------------------------
// CLocalTransportInfoWrapper

CLocalTransportInfoWrapper::CLocalTransportInfoWrapper(const DSP::ITransportInfo& host, double ratio, double latency,
                                                       double sampleRate)
    : m_Host(host)
    , m_Ratio(ratio)
    , m_Latency(latency)
    , m_SampleRate(sampleRate)
{
}

// Tempo, time signature and the state flags pass through. The sample, time and musical positions
// are moved back, because the audio the plug-in sees left the host m_Latency host frames earlier.
double CLocalTransportInfoWrapper::GetTempo() const { return m_Host.GetTempo(); }
std::int32_t CLocalTransportInfoWrapper::GetTimeSigNumerator() const { return m_Host.GetTimeSigNumerator(); }
std::int32_t CLocalTransportInfoWrapper::GetTimeSigDenominator() const { return m_Host.GetTimeSigDenominator(); }
bool CLocalTransportInfoWrapper::IsPlaying() const { return m_Host.IsPlaying(); }
bool CLocalTransportInfoWrapper::IsCycling() const { return m_Host.IsCycling(); }
bool CLocalTransportInfoWrapper::IsRecording() const { return m_Host.IsRecording(); }

std::int64_t CLocalTransportInfoWrapper::GetSamplePosition() const
{
    // The delay comes off in host frames before scaling: host position 1000 with a delay of 10 and
    // a ratio of 2 gives (1000 - 10) * 2 = 1980.
    return static_cast<std::int64_t>(
        RoundHalfAway((static_cast<double>(m_Host.GetSamplePosition()) - m_Latency) * m_Ratio));
}

double CLocalTransportInfoWrapper::GetTimePosition() const
{
    // Seconds do not scale with the ratio, so only the delay is taken off: 48 frames at 48000 Hz
    // are 0.001 s.
    return m_Host.GetTimePosition() - m_Latency / m_SampleRate;
}

double CLocalTransportInfoWrapper::GetMusicalPosition() const
{
    const double tempo = m_Host.GetTempo();
    // The tempo counts beats of the signature's denominator. At 120 in eighths the rate is 120 * 4
    // / (60 * 8) = 1 quarter note per second, in quarters it is 2. A denominator below 1 would
    // divide by zero or turn the sign, so the tempo is then read as quarters.
    const std::int32_t denominator = m_Host.GetTimeSigDenominator();
    // Quarter notes per second at the host tempo.
    const double rate = denominator < 1 ? tempo / 60.0 : tempo * 4.0 / (60.0 * denominator);
    return m_Host.GetMusicalPosition() - rate * m_Latency / m_SampleRate;
}

double CLocalTransportInfoWrapper::GetBarStartPosition() const { return m_Host.GetBarStartPosition(); }
double CLocalTransportInfoWrapper::GetCycleStart() const { return m_Host.GetCycleStart(); }
double CLocalTransportInfoWrapper::GetCycleEnd() const { return m_Host.GetCycleEnd(); }
std::int32_t CLocalTransportInfoWrapper::GetFrameRateType() const { return m_Host.GetFrameRateType(); }
double CLocalTransportInfoWrapper::GetTimeCodeOffset() const { return m_Host.GetTimeCodeOffset(); }

// ---------------------------------------------------------------------------------------
// CAudioProcessorWrapper

CAudioPluginWrapper::CAudioProcessorWrapper::CAudioProcessorWrapper(Plugin::IAudioProcessor& processor,
                                                                    std::int32_t quality, double ratio)
    : m_Processor(processor)
    // A stored ratio the converter cannot take runs unconverted: a huge one would size
    // the raised buffers from it.
    , m_Converts(std::isfinite(ratio) && src_is_valid_ratio(ratio) != 0)
    , m_Ratio(m_Converts ? ratio : 1.0)
    , m_Quality(quality)
{
}

CAudioPluginWrapper::CAudioProcessorWrapper::~CAudioProcessorWrapper() = default;

const DSP::IProcessInfo& CAudioPluginWrapper::CAudioProcessorWrapper::GetIOConfigurations() const
{
    return m_Processor.GetIOConfigurations();
}

const DSP::IIOConfiguration& CAudioPluginWrapper::CAudioProcessorWrapper::GetCurrentIOConfiguration() const
{
    return m_Processor.GetCurrentIOConfiguration();
}

std::int32_t CAudioPluginWrapper::CAudioProcessorWrapper::GetTailLength() const // audio thread
{
    // A negative tail is not a length and is handed on unscaled. Otherwise raised frames become
    // host frames: 96000 at a ratio of 2 is reported as 48000.
    const std::int32_t tail = m_Processor.GetTailLength();
    if (tail < 0)
        return tail;
    return RoundToInt32(static_cast<double>(tail) / m_Ratio);
}

std::int32_t CAudioPluginWrapper::CAudioProcessorWrapper::GetLatency() const // audio thread
{
    // Only the plug-in's own latency is in raised frames. With 100 of those at a ratio of 2 and
    // converter delays of 16 and 15.5, the report is 50 + 31.5 = 81.5, rounded to 82. The sum is
    // rounded once so that fractions do not add up to an error.
    return RoundToInt32(static_cast<double>(m_Processor.GetLatency()) / m_Ratio + m_UpLatency + m_DownLatency);
}

void CAudioPluginWrapper::CAudioProcessorWrapper::SizeStreams(CStreams& streams, std::int32_t count,
                                                              std::int32_t length)
{
    auto& vector = streams.GetVector();
    vector.SetSize(count, true);
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Reserve the whole length, so that any block up to it sets its length in place.
        vector[i].SetLength(length, true);
        vector[i].SetSilent(true);
    }
}

void CAudioPluginWrapper::CAudioProcessorWrapper::Prepare(const DSP::CProcessSetup& setup, double sampleRate)
{
    m_SampleRate = sampleRate;
    if (!m_Converts)
    {
        // Without converters every block passes straight through, with no delay added.
        m_Processor.Prepare(setup, sampleRate);
        return;
    }
    // Only the block size and the rate are raised. At a ratio of 1.5 a block of 441 becomes 661.5
    // and so 662, and 48000 Hz becomes 72000; a negative block size stays as it is.
    DSP::CProcessSetup raised = setup;
    if (setup.maxBlockSize >= 0)
        raised.maxBlockSize = CeilToInt32(static_cast<double>(setup.maxBlockSize) * m_Ratio);
    // Must come before the converters are built, because the channel counts are read from the
    // configuration the plug-in settles on here.
    m_Processor.Prepare(raised, sampleRate * m_Ratio);

    // Dropped first, so the history of the previous set-up cannot leak into the new one and a
    // failed allocation leaves no stale converter behind.
    m_pUpsampler.reset();
    m_pDownsampler.reset();
    const DSP::IIOConfiguration& configuration = m_Processor.GetCurrentIOConfiguration();
    const std::int32_t inputs = configuration.GetInputs().GetCount();
    const std::int32_t outputs = configuration.GetOutputs().GetCount();
    m_pUpsampler.reset(new (std::nothrow) CSampleRateConverterBank(inputs, m_Quality));
    m_pDownsampler.reset(new (std::nothrow) CSampleRateConverterBank(outputs, m_Quality));
    // Cleared before the check below, so that a wrapper left without converters reports no
    // converter delay.
    m_UpLatency = 0.0;
    m_DownLatency = 0.0;
    if (m_pUpsampler == nullptr || m_pDownsampler == nullptr)
    {
        // Without both converters the wrapper stays unprepared and passes blocks through.
        m_pUpsampler.reset();
        m_pDownsampler.reset();
        return;
    }
    // A converter that cannot tell its delay adds none to the report.
    m_UpLatency = std::max(m_pUpsampler->MeasureLatency(m_Ratio), 0.0) / m_Ratio;
    // The down converter delivers host frames, so its figure needs no division. The up converter's
    // is divided by the ratio: 64 raised frames at a ratio of 2 are 32 host frames.
    m_DownLatency = std::max(m_pDownsampler->MeasureLatency(1.0 / m_Ratio), 0.0);

    const std::int32_t block = setup.maxBlockSize >= 0 ? setup.maxBlockSize : kDefaultBlockSize;
    const std::int32_t raisedBlock = CeilToInt32(static_cast<double>(block) * m_Ratio);
    SizeStreams(m_RaisedInputs, inputs, raisedBlock);
    SizeStreams(m_RaisedOutputs, outputs, raisedBlock);
    // Scratch holds host-rate audio, for inputs during the up conversion and for outputs after the
    // plug-in has run. The two uses never overlap, so the larger channel count is enough: 1 input
    // and 2 outputs need 2 streams.
    SizeStreams(m_Scratch, std::max(inputs, outputs), block);
    // Upsample and Downsample later read the plug-in's channel counts from these mappers.
    m_InputMapper.SetCount(inputs);
    m_OutputMapper.SetCount(outputs);

    // Four events per host frame, but no fewer than the minimum: a block of 1024 gives 4096, while
    // 256 or a negative size gives 2048.
    const std::int32_t capacity = std::max(kMinMIDICapacity, 4 * std::max(setup.maxBlockSize, 0));
    for (MIDI::CBufferMIDITarget* buffer : {&m_MIDIIn, &m_MIDIOut})
    {
        // Events left from an earlier set-up carry times on the old raised time base and must not
        // be sent in the new one.
        buffer->Clear();
        buffer->SeekTime(-1.0);
        buffer->SetCapacity(capacity);
        buffer->SetGrowable(true);
    }
}

void CAudioPluginWrapper::CAudioProcessorWrapper::Start() { m_Processor.Start(); }

// Returns the raised-rate frames the wrapped processor gets.
std::int32_t CAudioPluginWrapper::CAudioProcessorWrapper::Upsample(const DSP::CProcessData& data,
                                                                   std::int32_t length) // audio thread
{
    const std::int32_t inputs = m_InputMapper.GetCount();
    if (data.inputs == nullptr || inputs == 0)
    {
        // Nothing to convert: the raised inputs carry silence for this block.
        for (std::int32_t i = 0; i < m_RaisedInputs.GetCount(); ++i)
            m_RaisedInputs.GetAt(i).SetSilent(true);
        // No converter sets the count here, so it is rounded from the ratio. It stays within the
        // room Process reserved, which is rounded up.
        return RoundToInt32(static_cast<double>(length) * m_Ratio);
    }
    const std::int32_t hostInputs = data.inputs->GetCount();
    for (std::int32_t i = 0; i < inputs; ++i)
    {
        DSP::CDynamicAudioStream& scratch = m_Scratch.GetVector()[i];
        if (i >= hostInputs)
        {
            // A block with fewer streams than the plug-in has inputs: the rest is silent.
            scratch.SetLength(length);
            scratch.SetSilent(true);
            m_InputMapper.SetItem(i, &m_Scratch, i);
            continue;
        }
        const DSP::IAudioStream& input = data.inputs->GetAt(i);
        // A host stream goes to the converter directly only when its samples are contiguous and
        // cover the block; otherwise scratch stands in for it.
        if (input.GetConstData() != nullptr && input.GetStride() == 1 && input.GetLength() >= length)
        {
            m_InputMapper.SetItem(i, data.inputs, i);
            continue;
        }
        scratch.SetLength(length);
        DSP::CopyAudioStream(input, scratch, length);
        m_InputMapper.SetItem(i, &m_Scratch, i);
    }
    // The converter's own count becomes the length of the raised block, and the MIDI cuts and the
    // plug-in's sample count follow it rather than a computed length.
    return m_pUpsampler->Process(m_InputMapper, m_RaisedInputs, length, m_Ratio);
}

void CAudioPluginWrapper::CAudioProcessorWrapper::RouteMIDIInput(const DSP::CProcessData& data,
                                                                 DSP::CProcessData& raised,
                                                                 std::int32_t raisedLength) // audio thread
{
    if (data.midiInput != nullptr)
    {
        const std::int32_t count = data.midiInput->GetCount();
        for (std::int32_t i = 0; i < count; ++i)
        {
            const MIDI::IConstMIDIEvent& event = data.midiInput->GetAt(i);
            // Moves the event with the audio it belongs to. With a delay of 16, a ratio of 2 and a
            // raised block of 128, an event at 10 lands at 52 and is due now, while one at 60
            // lands at 152 and waits, to arrive at 24 in the next block.
            m_MIDIIn.ReceiveEvent(MIDI::CMIDIEvent(event, (event.GetTime() + m_UpLatency) * m_Ratio));
        }
    }
    m_MIDIIn.SeekTime(static_cast<double>(raisedLength));
    // Events still waiting from earlier blocks reach the plug-in even when this block
    // brings none.
    const Containers::IConstVector<MIDI::IConstMIDIEvent>& due = m_MIDIIn.GetEvents();
    // The plug-in reads straight from the queue's list, so the queue must stay untouched until it
    // has returned.
    raised.midiInput = data.midiInput != nullptr || due.GetCount() > 0 ? &due : nullptr;
}

void CAudioPluginWrapper::CAudioProcessorWrapper::ForwardMIDIOutput(const DSP::CProcessData& data,
                                                                    std::int32_t raisedLength) // audio thread
{
    // The queue holds times at which the down conversion brings the events out: those
    // before the end of this raised block are due now, the rest wait on the next
    // block's time base. The cut is never negative, so no event is sent twice, and
    // queued events move on with every block, however short.
    const double end = static_cast<double>(raisedLength);
    m_MIDIOut.SeekTime(end);
    const Containers::IConstVector<MIDI::IConstMIDIEvent>& due = m_MIDIOut.GetEvents();
    const std::int32_t count = due.GetCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        const MIDI::IConstMIDIEvent& event = due.GetAt(i);
        // The down delay was added when the event was queued, so only the scale is undone. At a
        // ratio of 2 with a delay of 15, an event the plug-in sent at 20 was queued at 50 and
        // reaches the host at 25.
        data.midiOutput->ReceiveEvent(MIDI::CMIDIEvent(event, event.GetTime() / m_Ratio));
    }
    // Comes after the loop, which reads the events out of the queue.
    m_MIDIOut.DropEventsBefore(end);
}

void CAudioPluginWrapper::CAudioProcessorWrapper::Downsample(const DSP::CProcessData& data,
                                                             std::int32_t raisedLength) // audio thread
{
    const std::int32_t length = data.sampleCount;
    // The host may pass fewer or more streams than the plug-in has outputs; only the shared ones
    // are delivered.
    const std::int32_t outputs = std::min(m_OutputMapper.GetCount(), data.outputs->GetCount());
    bool throughScratch = false;
    for (std::int32_t i = 0; i < outputs; ++i)
    {
        DSP::IAudioStream& output = data.outputs->GetAt(i);
        // The same test as for inputs: the converter writes into the host's memory only when it is
        // contiguous and long enough.
        if (output.GetConstData() != nullptr && output.GetStride() == 1 && output.GetLength() >= length)
        {
            m_OutputMapper.SetItem(i, data.outputs, i);
            continue;
        }
        m_Scratch.GetVector()[i].SetLength(length);
        m_OutputMapper.SetItem(i, &m_Scratch, i);
        throughScratch = true;
    }
    // A block with fewer output streams than the plug-in has outputs converts the
    // surplus channels into scratch, where nobody reads them.
    for (std::int32_t i = outputs; i < m_OutputMapper.GetCount(); ++i)
    {
        m_Scratch.GetVector()[i].SetLength(length);
        m_OutputMapper.SetItem(i, &m_Scratch, i);
    }
    // A negative count is taken as nothing produced, which makes the fill below silence the whole
    // block.
    const std::int32_t produced =
        std::max(m_pDownsampler->Process(m_RaisedOutputs, m_OutputMapper, raisedLength, 1.0 / m_Ratio), 0);
    // At uneven ratios the conversion now and then brings a frame fewer than the block
    // holds: the rest is silence rather than what the buffer held before.
    if (produced < length)
        for (std::int32_t i = 0; i < outputs; ++i)
        {
            DSP::IAudioStream& output = m_OutputMapper.GetAt(i);
            // Plain pointer steps are right for a host stream here, since it was mapped only with
            // a stride of 1. If 511 of 512 frames came out, just sample 511 is cleared.
            float* samples = output.GetData();
            if (samples != nullptr)
                std::fill(samples + produced, samples + length, 0.0f);
        }
    // Follows the fill, so that the silent tail reaches the host's streams as well.
    if (throughScratch)
        for (std::int32_t i = 0; i < outputs; ++i)
            DSP::CopyAudioStream(m_OutputMapper.GetAt(i), data.outputs->GetAt(i), length);
    // Host outputs beyond the plug-in's own get nothing from it.
    for (std::int32_t i = outputs; i < data.outputs->GetCount(); ++i)
    {
        DSP::IAudioStream& output = data.outputs->GetAt(i);
        float* samples = output.GetData();
        const std::int64_t stride = output.GetStride();
        // These streams passed no check for length or stride, so the loop stops at the stream's
        // own length and steps by its stride.
        for (std::int32_t t = 0; samples != nullptr && t < std::min(length, output.GetLength()); ++t)
            samples[t * stride] = 0.0f;
    }
}

void CAudioPluginWrapper::CAudioProcessorWrapper::Process(const DSP::CProcessData& data) // audio thread
{
    // Holds before Prepare, for a ratio the converter refuses and after a failed allocation. The
    // plug-in then gets the host's block untouched.
    if (m_pUpsampler == nullptr || m_pDownsampler == nullptr)
    {
        m_Processor.Process(data);
        return;
    }
    const std::int32_t length = std::max(data.sampleCount, 0);
    // Starts as a copy so that fields not replaced below reach the plug-in as the host gave them,
    // and the host's own structure is not altered.
    DSP::CProcessData raised = data;
    // The optional keeps the wrapper on the stack: it needs no heap allocation on the audio thread
    // and lives until the plug-in has returned.
    std::optional<CLocalTransportInfoWrapper> transport;
    if (data.transport != nullptr)
    {
        // Only the up delay counts here; the down delay arises after the plug-in and does not
        // affect what it hears.
        transport.emplace(*data.transport, m_Ratio, m_UpLatency, m_SampleRate);
        raised.transport = &*transport;
    }
    // The streams need their length before the converter and the plug-in write to them. Rounding
    // up leaves room for an uneven block: 441 frames at a ratio of 1.5 get 662.
    const std::int32_t room = CeilToInt32(static_cast<double>(length) * m_Ratio);
    for (std::int32_t i = 0; i < m_RaisedInputs.GetCount(); ++i)
        m_RaisedInputs.GetVector()[i].SetLength(room);
    for (std::int32_t i = 0; i < m_RaisedOutputs.GetCount(); ++i)
        m_RaisedOutputs.GetVector()[i].SetLength(room);

    // Has to run first, because the MIDI cuts and the plug-in's sample count depend on the number
    // of frames it returns.
    const std::int32_t raisedLength = Upsample(data, length);
    RouteMIDIInput(data, raised, raisedLength);
    std::optional<CDelayedMIDITarget> midiOutput;
    if (data.midiOutput != nullptr)
    {
        // The queue runs on raised time, so the delay is scaled up: 15 host frames at a ratio of 2
        // are 30.
        midiOutput.emplace(m_MIDIOut, m_Ratio * m_DownLatency);
        raised.midiOutput = &*midiOutput;
    }
    raised.inputs = &m_RaisedInputs;
    raised.outputs = &m_RaisedOutputs;
    raised.sampleCount = raisedLength;
    m_Processor.Process(raised);

    if (data.midiOutput != nullptr)
        ForwardMIDIOutput(data, raisedLength);
    // Waits until the plug-in has returned, as it was reading this queue's list. Events still
    // pending move on to the next block's time base.
    m_MIDIIn.DropEventsBefore(static_cast<double>(raisedLength));
    if (data.outputs != nullptr)
        Downsample(data, raisedLength);
}

void CAudioPluginWrapper::CAudioProcessorWrapper::Reset() { m_Processor.Reset(); }
void CAudioPluginWrapper::CAudioProcessorWrapper::Stop() { m_Processor.Stop(); }
void CAudioPluginWrapper::CAudioProcessorWrapper::SetBypass(bool bypassed) { m_Processor.SetBypass(bypassed); }
bool CAudioPluginWrapper::CAudioProcessorWrapper::IsBypassed() const { return m_Processor.IsBypassed(); }

Core::IEventProvider* CAudioPluginWrapper::CAudioProcessorWrapper::GetBypassChangedEvent()
{
    return m_Processor.GetBypassChangedEvent();
}

Containers::IVector<Plugin::IAudioProcessor::Parameter>& CAudioPluginWrapper::CAudioProcessorWrapper::GetParameters()
{
    return m_Processor.GetParameters();
}

const Containers::IConstVector<Plugin::IAudioProcessor::Parameter>&
CAudioPluginWrapper::CAudioProcessorWrapper::GetParameters() const
{
    // m_Processor is a non-const reference even inside a const method, so the cast is needed to
    // select the const overload.
    return static_cast<const Plugin::IAudioProcessor&>(m_Processor).GetParameters();
}

Containers::IVector<Plugin::IAudioProcessor::InputString>* CAudioPluginWrapper::CAudioProcessorWrapper::GetInputStrings()
{
    return m_Processor.GetInputStrings();
}

const Containers::IConstVector<Plugin::IAudioProcessor::InputString>*
CAudioPluginWrapper::CAudioProcessorWrapper::GetInputStrings() const
{
    return static_cast<const Plugin::IAudioProcessor&>(m_Processor).GetInputStrings();
}

void CAudioPluginWrapper::CAudioProcessorWrapper::SetParameterValue(std::int32_t index, double value)
{
    m_Processor.SetParameterValue(index, value);
}

// ---------------------------------------------------------------------------------------
// CAudioPluginWrapper

CAudioPluginWrapper::CAudioPluginWrapper(Plugin::IAudioPlugin* plugin, std::int32_t quality, double ratio)
    : m_pPlugin(plugin)
    , m_Processor(plugin->GetAudioProcessor(), quality, ratio)
{
}

CAudioPluginWrapper::~CAudioPluginWrapper()
{
    // m_Processor still refers to the plug-in's processor when this runs. It is destroyed
    // afterwards, so its destructor must not use that reference.
    delete m_pPlugin;
}

// Only the plug-in's own state is written. Ratio and quality belong to the slot value, so the
// stored state is the same with or without the wrapper.
bool CAudioPluginWrapper::Serialize(Serialization::IWriteDataStream& stream) const { return m_pPlugin->Serialize(stream); }

bool CAudioPluginWrapper::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return m_pPlugin->DeSerialize(stream);
}

const DSP::IConstFilterProductInfo& CAudioPluginWrapper::GetProductInfo() const { return m_pPlugin->GetProductInfo(); }
// The one replaced answer: a caller that asks for the processor gets the converting one, while
// editor and presets come straight from the plug-in.
Plugin::IAudioProcessor& CAudioPluginWrapper::GetAudioProcessor() { return m_Processor; }
Plugin::IPluginEditor* CAudioPluginWrapper::GetEditor() { return m_pPlugin->GetEditor(); }
Containers::IVector<Plugin::IPreset>* CAudioPluginWrapper::GetPresets() { return m_pPlugin->GetPresets(); }
DataModel::IFileLoader* CAudioPluginWrapper::GetPresetFileLoader() { return m_pPlugin->GetPresetFileLoader(); }
DataModel::IFileSaver* CAudioPluginWrapper::GetPresetFileSaver() { return m_pPlugin->GetPresetFileSaver(); }
Plugin::IPresetsManager* CAudioPluginWrapper::GetPresetsManager() { return m_pPlugin->GetPresetsManager(); }

} // namespace Corvel::Audio::PluginHost
