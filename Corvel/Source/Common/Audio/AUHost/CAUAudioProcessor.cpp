/*
 * Hosts one Audio Unit as a processor: it lists the bus layouts the unit accepts, prepares the
 * unit for one of them and renders audio and MIDI through it block by block. Prepare stops the
 * unit, writes rate, slice size and formats, then initializes it and sizes the buffers. Process
 * splits a block into slices; for each one it fills the input and output buffer lists and calls
 * AudioUnitRender, during which the unit pulls its input through AUInputRenderCallback. The unit
 * also calls back for MIDI output and transport, which are served from a queue and from a snapshot
 * of atomics. CloseBlocks and OpenBlocks keep the audio thread out while the unit or the buffers
 * change.
 */
#include "Audio/AUHost/CAUAudioProcessor.h"

#include "Audio/DSP/ITransportInfo.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/MIDI/IConstMIDIEvent.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/AudioUnit/MIDIServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace Corvel::Audio::AUHost {

namespace {

// One sample is a 32-bit float. Buffer byte sizes and the stream format in Prepare both build on
// this value, so it must stay in step with mBitsPerChannel there.
constexpr UInt32 kBytesPerSample = 4;
// A hostile wildcard entry such as (-30000, -30000) must not build a billion layouts.
constexpr std::int32_t kMaxConfigurations = 4096;

// Seconds times rate, rounded; out-of-range values saturate instead of overflowing.
std::int32_t SamplesFromSeconds(double seconds, double sampleRate)
{
    // Adding 0.5 before the cast rounds to the nearest sample: 0.01 s at 44100 gives 441.5, which
    // is cut to 441.
    const double samples = seconds * sampleRate + 0.5;
    // Written as a negated comparison so that NaN also ends up as 0; a plain "samples <= 0.0"
    // would let NaN through to the cast.
    if (!(samples > 0.0))
        return 0;
    if (samples >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(samples);
}

// The stream's own memory can be handed to the unit: contiguous and long enough.
bool IsDirect(const DSP::IAudioStream& stream, std::int32_t end) // audio thread
{
    return stream.GetConstData() != nullptr && stream.GetStride() == 1 && stream.GetLength() >= end;
}

// count samples from offset on; samples the stream does not have read as silence.
void ReadStream(const DSP::IAudioStream& stream, std::int32_t offset, float* destination,
                std::int32_t count) // audio thread
{
    const float* source = stream.GetConstData();
    const std::int32_t stride = stream.GetStride();
    const std::int32_t length = stream.GetLength();
    if (source == nullptr || stream.IsSilent())
    {
        std::fill_n(destination, count, 0.0f);
        return;
    }
    // A stride of 0 marks a stream whose single stored value stands for all samples, so the offset
    // plays no part here.
    if (stride == 0)
    {
        std::fill_n(destination, count, source[0]);
        return;
    }
    for (std::int32_t n = 0; n < count; ++n)
    {
        // With a length of 600, an offset of 512 and a count of 512, the first 88 samples come
        // from the stream and the other 424 are zero. The index is widened before it is multiplied
        // by the stride, so the product is not computed in 32 bits.
        const std::int32_t k = offset + n;
        destination[n] = k < length ? source[static_cast<std::ptrdiff_t>(k) * stride] : 0.0f;
    }
}

// Never writes past the stream's length.
void WriteStream(const float* source, DSP::IAudioStream& stream, std::int32_t offset,
                 std::int32_t count) // audio thread
{
    const std::int32_t stride = stream.GetStride();
    // With an offset of 512, a count of 512 and a length of 800, end is 800 and source[0] to
    // source[287] are written. A stride of 0 is refused below because every write would land on
    // the same sample.
    const std::int32_t end = std::min(offset + count, stream.GetLength());
    if (stream.GetConstData() == nullptr || stride <= 0 || end <= offset)
        return;
    float* destination = stream.GetData();
    for (std::int32_t k = offset; k < end; ++k)
        destination[static_cast<std::ptrdiff_t>(k) * stride] = source[k - offset];
}

// The user data of every callback and listener registered here is the processor's own this
// pointer, so the object must stay at its address for as long as the unit can call back.
CAUAudioProcessor* Self(void* userData)
{
    return static_cast<CAUAudioProcessor*>(userData);
}

} // namespace

// Reads the layouts first, because SetupBuffers takes its channel counts from them, and registers
// the callbacks last, when the lists they read are in place. The buffers made here use the default
// slice size and leave the bypass delay out; Prepare sets both up again with real values.
CAUAudioProcessor::CAUAudioProcessor(AudioUnit instance) : m_Parameters(instance), m_Instance(instance)
{
    // Both flags are set once because both fields are kept up to date later: UpdateAUTransport
    // refreshes the host time for each block and Render advances the sample time.
    m_TimeStamp.mFlags = kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid;
    m_TimeStamp.mHostTime = AudioGetCurrentHostTime();

    try
    {
        BuildIOConfigurations();
    }
    catch (const std::bad_alloc&)
    {
        // A list cut short by lack of memory is emptied altogether. The index check in Prepare
        // then fails for any index, and m_ProcessInfo itself serves as the current configuration.
        m_ProcessInfo.configurations.GetVector().SetSize(0, true);
    }

    UInt32 size = 0;
    Boolean writable = false;
    // Only the existence of the property is asked for here. A unit that has it does its own
    // bypassing; for the others Process bypasses through m_BypassDelay.
    if (AudioUnitGetPropertyInfo(m_Instance, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &size,
                                 &writable) == noErr &&
        size > 0)
    {
        m_bBypassSupported = true;
        m_bBypassListenerAdded =
            AudioUnitAddPropertyListener(m_Instance, kAudioUnitProperty_BypassEffect, &BypassListener, this) == noErr;
    }

    SetupBuffers(false);

    if (m_Instance == nullptr)
        return;
    // One registration per input element. All share the same user data, and the bus number passed
    // to the callback tells them apart.
    for (std::int32_t i = 0; i < m_InputElementCount; ++i)
    {
        const AURenderCallbackStruct callback{&AUInputRenderCallback, this};
        AudioUnitSetProperty(m_Instance, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input,
                             static_cast<AudioUnitElement>(i), &callback, sizeof(callback));
    }
    const AUMIDIOutputCallbackStruct midiOutput{&AUMIDIOutputCallback, this};
    AudioUnitSetProperty(m_Instance, kAudioUnitProperty_MIDIOutputCallback, kAudioUnitScope_Global, 0, &midiOutput,
                         sizeof(midiOutput));
    // The last entry is null, so the unit is offered the first form of the transport state
    // callback but not the second.
    const HostCallbackInfo hostCallbacks{this, &AUBeatAndTempoCallback, &AUMusicalTimeLocationCallback,
                                         &AUTransportStateCallback, nullptr};
    AudioUnitSetProperty(m_Instance, kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &hostCallbacks,
                         sizeof(hostCallbacks));
}

CAUAudioProcessor::~CAUAudioProcessor()
{
    // Waits for a running block and keeps later ones out for good. Stop below closes and opens
    // once more, but the count never returns to zero because this call has no matching OpenBlocks.
    CloseBlocks();
    // Parameters and the bypass listener are detached while the instance still exists, since
    // removing a listener needs a live unit.
    m_Parameters.DetachAll();
    if (m_bBypassListenerAdded)
        AudioUnitRemovePropertyListenerWithUserData(m_Instance, kAudioUnitProperty_BypassEffect, &BypassListener,
                                                    this);
    if (m_Instance != nullptr)
    {
        Stop();
        AudioComponentInstanceDispose(m_Instance);
        m_Instance = nullptr;
    }
    // The buffers go after the unit, because AUInputRenderCallback reads m_InputList and could
    // still be called until the instance is disposed of.
    FreeBuffers();
}

// ---- Configurations ------------------------------------------------------------------------

std::int32_t CAUAudioProcessor::ReadElementCount(AudioUnitScope scope) const
{
    // A unit that does not answer is taken to have one element in this scope. A reported count of
    // 0 is kept and means that the scope has no buses.
    UInt32 count = 0;
    UInt32 size = sizeof(count);
    if (AudioUnitGetProperty(m_Instance, kAudioUnitProperty_ElementCount, scope, 0, &count, &size) != noErr ||
        size == 0)
        return 1;
    // More elements than any layout could use would only multiply the combinations.
    return static_cast<std::int32_t>(std::min<UInt32>(count, 64));
}

// Fills the configuration list from the unit's own channel table, or, when it has none, from the
// stream formats its elements have at the moment. It depends on the element counts being read
// first, as they bound how many buses a layout may use.
void CAUAudioProcessor::BuildIOConfigurations()
{
    m_InputElementCount = ReadElementCount(kAudioUnitScope_Input);
    m_OutputElementCount = ReadElementCount(kAudioUnitScope_Output);

    AUChannelInfo infos[kMaxChannelInfos] = {};
    UInt32 size = sizeof(infos);
    const OSStatus status = AudioUnitGetProperty(m_Instance, kAudioUnitProperty_SupportedNumChannels,
                                                 kAudioUnitScope_Global, 0, infos, &size);
    if (status != noErr || size == 0)
    {
        std::vector<std::int32_t> inputs(static_cast<std::size_t>(m_InputElementCount));
        std::vector<std::int32_t> outputs(static_cast<std::size_t>(m_OutputElementCount));
        // Reads the current channel count of each element. The first element that fails to answer
        // ends the whole attempt, so no layout is built from half-known buses. The cap of 1024 on
        // at most 64 elements keeps the channel sums far below the range of a 32-bit integer.
        auto readFormats = [this](AudioUnitScope scope, std::vector<std::int32_t>& channels) {
            for (std::size_t i = 0; i < channels.size(); ++i)
            {
                AudioStreamBasicDescription format{};
                UInt32 formatSize = sizeof(format);
                if (AudioUnitGetProperty(m_Instance, kAudioUnitProperty_StreamFormat, scope,
                                         static_cast<AudioUnitElement>(i), &format, &formatSize) != noErr)
                    return false;
                channels[i] = static_cast<std::int32_t>(std::min<UInt32>(format.mChannelsPerFrame, 1024));
            }
            return true;
        };
        if (readFormats(kAudioUnitScope_Input, inputs) && readFormats(kAudioUnitScope_Output, outputs))
            AddBusCombinations(inputs, outputs);
    }
    else
    {
        // The property call has replaced size with the number of bytes it wrote, so the division
        // gives the number of valid entries.
        const UInt32 count = std::min<UInt32>(size / sizeof(AUChannelInfo), kMaxChannelInfos);
        std::int32_t lowestIn = 0;
        std::int32_t lowestOut = 0;
        // The minima are taken over all entries and not per entry: (-1, 2) and (2, -1) together
        // give -1 and -1, which counts as matching below.
        for (UInt32 n = 0; n < count; ++n)
        {
            lowestIn = std::min<std::int32_t>(lowestIn, infos[n].inChannels);
            lowestOut = std::min<std::int32_t>(lowestOut, infos[n].outChannels);
        }
        const bool matching = (lowestIn == -1 && lowestOut == -1) || (lowestIn == -2 && lowestOut == -1) ||
                              (lowestIn == -1 && lowestOut == -2);
        // The bus loops start at 1 where the unit has elements. Where it has none they start at 0,
        // so the loop still runs once and the other side is not lost.
        const std::int32_t firstIn = m_InputElementCount == 0 ? 0 : 1;
        const std::int32_t firstOut = m_OutputElementCount == 0 ? 0 : 1;
        auto addPerCombination = [&](std::int32_t in, std::int32_t out) {
            for (std::int32_t j = firstIn; j <= m_InputElementCount; ++j)
                for (std::int32_t k = firstOut; k <= m_OutputElementCount; ++k)
                    AddAUIOConfiguration(in, j, out, k);
        };
        if (matching)
        {
            // Offers layouts of 1 to 8 channels per bus with the same number on both sides, for
            // each choice of bus counts. With two input elements and one output element that makes
            // 2 x 1 x 8 = 16 entries.
            for (std::int32_t j = firstIn; j <= m_InputElementCount; ++j)
                for (std::int32_t k = firstOut; k <= m_OutputElementCount; ++k)
                    for (std::int32_t n = 1; n <= 8; ++n)
                        AddAUIOConfiguration(n, j, n, k);
            // Adds the explicit pairs that the loop above did not produce. (2, 2) is already there
            // and is skipped, while (1, 2) and (10, 10) are added.
            for (UInt32 n = 0; n < count; ++n)
            {
                const std::int32_t in = infos[n].inChannels;
                const std::int32_t out = infos[n].outChannels;
                if (in >= 0 && out >= 0 && (in > 8 || in != out))
                    addPerCombination(in, out);
            }
        }
        else
        {
            // A pair without negative numbers is taken as it is. Otherwise a negative number is an
            // upper limit, counted up from 0: (-2, -2) yields the nine pairs from (0, 0) to (2,
            // 2).
            for (UInt32 n = 0; n < count; ++n)
            {
                const std::int32_t in = infos[n].inChannels;
                const std::int32_t out = infos[n].outChannels;
                if (in >= 0 && out >= 0)
                    addPerCombination(in, out);
                else if (in <= 0 && out <= 0)
                    for (std::int32_t x = 0; x <= -in; ++x)
                        for (std::int32_t y = 0; y <= -out; ++y)
                            addPerCombination(x, y);
            }
        }
    }

    m_ProcessInfo.UpdateMainBuses();
    m_ProcessInfo.UpdateMainChannelCounts();
}

// Builds layouts from leading buses only, since a bus is addressed by its element number and
// cannot be skipped. Inputs {2, 1} and outputs {2} give two layouts: {2} to {2} and {2, 1} to {2}.
void CAUAudioProcessor::AddBusCombinations(const std::vector<std::int32_t>& inputBusChannels,
                                           const std::vector<std::int32_t>& outputBusChannels)
{
    const auto inputBuses = static_cast<std::int32_t>(inputBusChannels.size());
    const auto outputBuses = static_cast<std::int32_t>(outputBusChannels.size());
    for (std::int32_t j = inputBuses == 0 ? 0 : 1; j <= inputBuses; ++j)
        for (std::int32_t k = outputBuses == 0 ? 0 : 1; k <= outputBuses; ++k)
            AddConfiguration(inputBusChannels.data(), j, outputBusChannels.data(), k);
}

// Puts a channels on each of j input buses and b channels on each of k output buses. With a = 2, j
// = 2, b = 2 and k = 1 the layout has four input channels on two buses and two output channels on
// one. A count of 0 gives no buses on that side, whatever j or k says.
void CAUAudioProcessor::AddAUIOConfiguration(std::int32_t a, std::int32_t j, std::int32_t b, std::int32_t k)
{
    const std::vector<std::int32_t> inputs(static_cast<std::size_t>(a > 0 ? j : 0), a);
    const std::vector<std::int32_t> outputs(static_cast<std::size_t>(b > 0 ? k : 0), b);
    AddConfiguration(inputs.data(), static_cast<std::int32_t>(inputs.size()), outputs.data(),
                     static_cast<std::int32_t>(outputs.size()));
}

void CAUAudioProcessor::AddConfiguration(const std::int32_t* inputBusChannels, std::int32_t inputBuses,
                                         const std::int32_t* outputBusChannels, std::int32_t outputBuses)
{
    auto& list = m_ProcessInfo.configurations.GetVector();
    // At the limit further layouts are dropped silently; those already in the list keep their
    // index, which is what Prepare selects by.
    if (list.GetCount() >= kMaxConfigurations)
        return;

    auto fillBuses = [](DSP::CIOConfiguration::Buses& buses, const std::int32_t* channels, std::int32_t count) {
        auto& vector = buses.GetVector();
        vector.SetSize(0, true);
        vector.SetSize(count);
        std::int32_t first = 0;
        for (std::int32_t n = 0; n < count; ++n)
        {
            vector[n] = DSP::CBusInfo();
            // Channels are numbered through all buses of one side, so {2, 2, 1} gets the first
            // channels 0, 2 and 4. AUInputRenderCallback relies on this numbering to find a bus in
            // the flat input list.
            vector[n].firstChannel = first;
            vector[n].channelCount = channels[n];
            first += channels[n];
        }
        return first;
    };

    std::int32_t inputChannels = 0;
    for (std::int32_t n = 0; n < inputBuses; ++n)
        inputChannels += inputBusChannels[n];
    std::int32_t outputChannels = 0;
    for (std::int32_t n = 0; n < outputBuses; ++n)
        outputChannels += outputBusChannels[n];

    DSP::CIOConfiguration configuration(inputChannels, outputChannels);
    fillBuses(configuration.inputBuses, inputBusChannels, inputBuses);
    fillBuses(configuration.outputBuses, outputBusChannels, outputBuses);
    list.SetSize(list.GetCount() + 1);
    list[list.GetCount() - 1] = configuration;
}

const DSP::IProcessInfo& CAUAudioProcessor::GetIOConfigurations() const
{
    return m_ProcessInfo;
}

const DSP::IIOConfiguration& CAUAudioProcessor::GetCurrentIOConfiguration() const
{
    // Null until Prepare is given a valid index, and null again when a later index is out of
    // range. m_ProcessInfo is itself a configuration and stands in then, so callers get a usable
    // reference in either case.
    if (m_pCurrentConfiguration != nullptr)
        return *m_pCurrentConfiguration;
    return m_ProcessInfo;
}

// ---- Tail and latency ----------------------------------------------------------------------

std::int32_t CAUAudioProcessor::GetTailLength() const // audio thread
{
    Float64 seconds = 0.0;
    UInt32 size = sizeof(seconds);
    if (AudioUnitGetProperty(m_Instance, kAudioUnitProperty_TailTime, kAudioUnitScope_Global, 0, &seconds, &size) !=
        noErr)
        seconds = 0.0;
    // An infinite tail, or a negative one, is reported as -1 so that it stays apart from 0, which
    // means no tail.
    if (std::isinf(seconds) || seconds < 0.0)
        return -1;
    return SamplesFromSeconds(seconds, GetSampleRate());
}

std::int32_t CAUAudioProcessor::GetLatency() const // audio thread
{
    Float64 seconds = 0.0;
    UInt32 size = sizeof(seconds);
    // An unanswered or infinite latency counts as 0, unlike in GetTailLength, because the result
    // is used as the length of the bypass delay.
    if (AudioUnitGetProperty(m_Instance, kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0, &seconds, &size) !=
            noErr ||
        std::isinf(seconds))
        seconds = 0.0;
    return SamplesFromSeconds(seconds, GetSampleRate());
}

// ---- Life cycle ----------------------------------------------------------------------------

void CAUAudioProcessor::WriteOfflineRender(bool offline)
{
    const UInt32 value = offline ? 1 : 0;
    AudioUnitSetProperty(m_Instance, kAudioUnitProperty_OfflineRender, kAudioUnitScope_Global, 0, &value,
                         sizeof(value));
}

// Reconfigures the unit while it is uninitialized, since Audio Units refuse changes to formats and
// slice size once they are initialized. The outcome is not returned: it stays in m_bPrepared, and
// Process does nothing while that is false.
void CAUAudioProcessor::Prepare(const DSP::CProcessSetup& setup, double sampleRate)
{
    Stop();
    CloseBlocks();

    if (setup.offline != m_bOffline)
    {
        m_bOffline = setup.offline;
        WriteOfflineRender(m_bOffline);
    }
    // Starts out true and is only cleared from here on: by a refused format, a failed
    // initialization or missing memory. It has to be set before Start, which combines it with its
    // own result.
    m_bPrepared = true;
    m_SampleRate.store(sampleRate, std::memory_order_relaxed);

    auto matchRate = [this, sampleRate](AudioUnitScope scope, std::int32_t elements) {
        for (std::int32_t i = 0; i < elements; ++i)
        {
            Float64 rate = 0.0;
            UInt32 size = sizeof(rate);
            const auto element = static_cast<AudioUnitElement>(i);
            // When the read fails, rate stays 0 and differs from the wanted rate, so the write is
            // tried anyway.
            AudioUnitGetProperty(m_Instance, kAudioUnitProperty_SampleRate, scope, element, &rate, &size);
            if (rate != sampleRate)
                AudioUnitSetProperty(m_Instance, kAudioUnitProperty_SampleRate, scope, element, &sampleRate,
                                     sizeof(sampleRate));
        }
    };
    matchRate(kAudioUnitScope_Input, m_InputElementCount);
    matchRate(kAudioUnitScope_Output, m_OutputElementCount);

    // 0 means that the host gave no limit. SetupBuffers and Process replace it with the same
    // default as the next line, so the slice size told to the unit, the scratch length and the
    // rendered slices agree. Changing one place means changing all three.
    m_MaxBlockSize = setup.maxBlockSize > 0 ? setup.maxBlockSize : 0;
    const UInt32 maxFrames = static_cast<UInt32>(m_MaxBlockSize > 0 ? m_MaxBlockSize : kDefaultMaxFrames);
    AudioUnitSetProperty(m_Instance, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &maxFrames,
                         sizeof(maxFrames));

    const auto& list = m_ProcessInfo.configurations.GetVector();
    const std::int32_t index = setup.ioConfigurationIndex;
    // This points into the list itself, so the list must not be resized while a configuration is
    // selected. It is filled during construction, before this pointer is first set.
    m_pCurrentConfiguration = index >= 0 && index < list.GetCount() ? &list[index] : nullptr;

    AudioStreamBasicDescription format{};
    format.mSampleRate = sampleRate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    // In a non-interleaved format the packet and frame sizes describe one channel, so they stay at
    // 4 bytes however many channels the bus has. It also means one AudioBuffer per channel, which
    // is how NewBufferList lays out its lists.
    format.mBytesPerPacket = kBytesPerSample;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = kBytesPerSample;
    format.mBitsPerChannel = 32;
    auto writeFormats = [this, &format](AudioUnitScope scope, const Containers::IConstVector<DSP::IBusInfo>& buses) {
        for (std::int32_t i = 0; i < buses.GetCount(); ++i)
        {
            format.mChannelsPerFrame = static_cast<UInt32>(std::max(buses.GetAt(i).GetChannelCount(), 0));
            // Only an unsupported format fails the preparation at this point. The loop goes on to
            // the remaining buses, and the flag stays false because nothing after this sets it
            // back to true.
            if (AudioUnitSetProperty(m_Instance, kAudioUnitProperty_StreamFormat, scope,
                                     static_cast<AudioUnitElement>(i), &format,
                                     sizeof(format)) == kAudioUnitErr_FormatNotSupported)
                m_bPrepared = false;
        }
    };
    const DSP::IIOConfiguration& current = GetCurrentIOConfiguration();
    writeFormats(kAudioUnitScope_Input, current.GetInputBuses());
    writeFormats(kAudioUnitScope_Output, current.GetOutputBuses());

    // Start comes before SetupBuffers so that the latency that sizes the bypass delay is read from
    // the initialized unit at its new rate. Blocks are still closed by this method's own
    // CloseBlocks, since the pair inside Start only raises and lowers the count on top of it.
    Start();
    if (!SetupBuffers(true))
        m_bPrepared = false;
    OpenBlocks();
}

// Does nothing when already started. m_bStarted is set even if the initialization fails, so a
// later Stop still uninitializes the unit; the failure itself shows in m_bPrepared. The global
// scope and each element are reset so that no old sound is left over.
void CAUAudioProcessor::Start()
{
    if (m_bStarted)
        return;
    CloseBlocks();
    m_bStarted = true;
    const bool initialized = AudioUnitInitialize(m_Instance) == noErr;
    m_bPrepared = m_bPrepared && initialized;
    AudioUnitReset(m_Instance, kAudioUnitScope_Global, 0);
    for (std::int32_t i = 0; i < m_InputElementCount; ++i)
        AudioUnitReset(m_Instance, kAudioUnitScope_Input, static_cast<AudioUnitElement>(i));
    for (std::int32_t i = 0; i < m_OutputElementCount; ++i)
        AudioUnitReset(m_Instance, kAudioUnitScope_Output, static_cast<AudioUnitElement>(i));
    OpenBlocks();
}

void CAUAudioProcessor::Reset()
{
}

// Harmless to call twice, because the flag returns early. Uninitializing must not overlap with
// AudioUnitRender, hence the closed blocks around it.
void CAUAudioProcessor::Stop()
{
    if (!m_bStarted)
        return;
    CloseBlocks();
    m_bStarted = false;
    AudioUnitUninitialize(m_Instance);
    OpenBlocks();
}

// ---- Buffers -------------------------------------------------------------------------------

namespace {

// AudioBufferList ends in an array of variable length, so it is built in a raw zeroed byte block
// sized for the channel count. Each entry describes one mono channel with a null data pointer;
// SetInputEntries and SetOutputEntries fill in the pointers for each slice. An empty result means
// that memory ran out.
std::unique_ptr<unsigned char[]> NewBufferList(std::int32_t channels, UInt32 byteSize)
{
    const auto count = static_cast<UInt32>(channels);
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[AudioBufferListSize(count)]());
    if (!block)
        return block;
    auto* list = reinterpret_cast<AudioBufferList*>(block.get());
    list->mNumberBuffers = count;
    for (UInt32 i = 0; i < count; ++i)
        list->mBuffers[i] = AudioBuffer{1, byteSize, nullptr};
    return block;
}

} // namespace

// Sizes everything a block needs, so that Process does not have to allocate. Blocks must be
// closed, or not yet running, as the lists are replaced here. A false return can leave part of the
// buffers set up; Prepare answers it by clearing m_bPrepared.
bool CAUAudioProcessor::SetupBuffers(bool withBypassDelay)
{
    const DSP::IIOConfiguration& current = GetCurrentIOConfiguration();
    const std::int32_t frames = m_MaxBlockSize > 0 ? m_MaxBlockSize : kDefaultMaxFrames;
    const UInt32 byteSize = kBytesPerSample * static_cast<UInt32>(frames);
    const std::int32_t inputs = current.GetInputs().GetCount();
    const std::int32_t outputs = current.GetOutputs().GetCount();
    try
    {
        // A list with the right number of channels is kept even if the slice size changed, because
        // SetInputEntries rewrites the pointer and byte size of its entries before each slice.
        if (m_InputList && GetInputList()->mNumberBuffers != static_cast<UInt32>(inputs))
            m_InputList.reset();
        if (inputs > 0 && !m_InputList)
        {
            m_InputList = NewBufferList(inputs, byteSize);
            if (!m_InputList)
                return false;
        }

        const auto& buses = current.GetOutputBuses();
        m_OutputLists.clear();
        m_OutputLists.resize(static_cast<std::size_t>(buses.GetCount()));
        for (std::int32_t b = 0; b < buses.GetCount(); ++b)
        {
            const std::int32_t channels = buses.GetAt(b).GetChannelCount();
            // A bus without channels keeps its empty slot. Render uses the position in
            // m_OutputLists as the bus number, so leaving the slot out would shift all later
            // buses.
            if (channels <= 0)
                continue;
            m_OutputLists[static_cast<std::size_t>(b)] = NewBufferList(channels, byteSize);
            if (!m_OutputLists[static_cast<std::size_t>(b)])
                return false;
        }

        // Every stream holds a whole slice: blocks longer than a slice are rendered slice by slice.
        m_Scratch.resize(static_cast<std::size_t>(std::max(inputs, outputs)));
        for (auto& stream : m_Scratch)
        {
            stream.SetLength(frames);
            // SetLength reports nothing here, so the capacity shows whether the stream really has
            // room for a slice.
            if (stream.GetCapacity() < frames)
                return false;
        }

        // The delay covers only channels that exist on both sides. With two inputs and six outputs
        // that is two channels.
        if (withBypassDelay)
            m_BypassDelay.Setup(std::max(GetLatency(), 0), std::min(inputs, outputs));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

void CAUAudioProcessor::FreeBuffers()
{
    m_InputList.reset();
    m_OutputLists.clear();
}

AudioBufferList* CAUAudioProcessor::GetInputList() const
{
    return reinterpret_cast<AudioBufferList*>(m_InputList.get());
}

AudioBufferList* CAUAudioProcessor::GetOutputList(std::int32_t bus) const
{
    if (bus < 0 || static_cast<std::size_t>(bus) >= m_OutputLists.size())
        return nullptr;
    return reinterpret_cast<AudioBufferList*>(m_OutputLists[static_cast<std::size_t>(bus)].get());
}

// ---- Blocks --------------------------------------------------------------------------------

void CAUAudioProcessor::CloseBlocks()
{
    // Raises the count first and then waits for a block that got in before. The calls nest, and
    // each needs its OpenBlocks. It must not be called from inside a block: it would wait for a
    // flag that only its own thread can clear.
    m_BlocksClosed.fetch_add(1);
    while (m_bInBlock.load())
        std::this_thread::yield();
}

void CAUAudioProcessor::OpenBlocks()
{
    m_BlocksClosed.fetch_sub(1);
}

bool CAUAudioProcessor::EnterBlock() // audio thread
{
    // The flag is raised before the count is read, while CloseBlocks raises the count before it
    // reads the flag. With the default sequentially consistent order at least one side sees the
    // other, so a block and a closed section cannot both go ahead. Swapping the two steps, or
    // relaxing their order, would break this.
    m_bInBlock.store(true);
    if (m_BlocksClosed.load() == 0)
        return true;
    m_bInBlock.store(false);
    return false;
}

void CAUAudioProcessor::LeaveBlock() // audio thread
{
    m_bInBlock.store(false);
}

void CAUAudioProcessor::UpdateAUTransport(const DSP::ITransportInfo* transport) // audio thread
{
    m_TimeStamp.mHostTime = AudioGetCurrentHostTime();
    // Without a transport the values of the last block that had one stay in place, and the unit's
    // callbacks go on reporting them.
    if (transport == nullptr)
        return;
    // Each value is an atomic of its own, so a callback on another thread can read it without a
    // lock. No other data is published through these stores, which is why they can be relaxed.
    constexpr auto relaxed = std::memory_order_relaxed;
    m_Transport.tempo.store(transport->GetTempo(), relaxed);
    m_Transport.beatPosition.store(transport->GetMusicalPosition(), relaxed);
    m_Transport.numerator.store(transport->GetTimeSigNumerator(), relaxed);
    m_Transport.denominator.store(transport->GetTimeSigDenominator(), relaxed);
    m_Transport.barStartBeat.store(transport->GetBarStartPosition(), relaxed);
    m_Transport.playing.store(transport->IsPlaying(), relaxed);
    m_Transport.samplePosition.store(static_cast<double>(transport->GetSamplePosition()), relaxed);
    m_Transport.cycling.store(transport->IsCycling(), relaxed);
    m_Transport.cycleStart.store(transport->GetCycleStart(), relaxed);
    m_Transport.cycleEnd.store(transport->GetCycleEnd(), relaxed);
}

void CAUAudioProcessor::SetMIDIOutputTarget(MIDI::IMIDITarget* target) // audio thread
{
    if (target == nullptr)
    {
        // This needs no lock: ReceiveAUMIDI looks at the pointer only on the thread that is
        // running the block, which is also the thread that calls this method.
        m_pMIDIOutput = nullptr;
        return;
    }
    // Output queued between blocks goes first; when another thread is queueing right now,
    // this block's output queues behind it instead, so the order still holds.
    if (!m_MIDILock.TryLock())
        return;
    if (m_MIDIOutputBuffer.GetEvents().GetCount() > 0)
    {
        target->ReceiveEvents(m_MIDIOutputBuffer.GetEvents());
        m_MIDIOutputBuffer.Clear();
    }
    m_pMIDIOutput = target;
    m_MIDILock.Unlock();
}

bool CAUAudioProcessor::PassMIDIInput(const DSP::CProcessData& data) // audio thread
{
    if (data.midiInput == nullptr)
        return true;
    bool allTaken = true;
    for (std::int32_t n = 0; n < data.midiInput->GetCount(); ++n)
    {
        const MIDI::IConstMIDIEvent& event = data.midiInput->GetAt(n);
        const std::uint8_t* bytes = event.GetData();
        const std::int32_t size = event.GetSize();
        if (bytes == nullptr || size <= 0)
            continue;
        if (size > 3)
        {
            // An event holds four bytes at most; longer sizes would read past it.
            allTaken = MusicDeviceSysEx(m_Instance, bytes, static_cast<UInt32>(std::min(size, 4))) == noErr && allTaken;
            continue;
        }
        const double time = event.GetTime();
        // The event time is a sample offset. Fractions are cut and times before the block move to
        // its start: 12.7 becomes 12 and -3 becomes 0.
        const UInt32 offset = time > 0.0 ? static_cast<UInt32>(time) : 0;
        // Short messages are filled up with zeros, so a two-byte program change is sent with a
        // third byte of 0. The call stands to the left of && so that later events are still sent
        // after one was refused.
        allTaken = MusicDeviceMIDIEvent(m_Instance, bytes[0], size > 1 ? bytes[1] : 0, size > 2 ? bytes[2] : 0,
                                        offset) == noErr &&
                   allTaken;
    }
    return allTaken;
}

void CAUAudioProcessor::Process(const DSP::CProcessData& data) // audio thread
{
    if (!EnterBlock())
        return;
    // From here on each way out has to pass LeaveBlock, or the next CloseBlocks would wait
    // forever.
    if (!m_bPrepared)
    {
        LeaveBlock();
        return;
    }
    // The property is written on a change only, which spares the unit a call in the usual block.
    if (data.offline != m_bOffline)
    {
        m_bOffline = data.offline;
        WriteOfflineRender(m_bOffline);
    }
    UpdateAUTransport(data.transport);
    // Marks this thread as the one inside the block, so that ReceiveAUMIDI can tell MIDI sent
    // during rendering from MIDI sent by another thread.
    m_BlockThread.store(std::this_thread::get_id(), std::memory_order_release);
    SetMIDIOutputTarget(data.midiOutput);

    bool render = true;
    if (!m_bBypassSupported)
    {
        // Growing the delay would allocate here; a latency beyond the prepared one is cut.
        m_BypassDelay.SetAllDelays(GetLatency(), false);
        if (m_bBypassed.load(std::memory_order_relaxed))
        {
            // While bypassed, the input goes through a delay as long as the unit's latency, so the
            // signal keeps its position in time when bypass is switched. MIDI passes straight on.
            // The unit is not rendered, and its sample time stands still.
            m_BypassDelay.Process(data);
            if (data.midiInput != nullptr && data.midiOutput != nullptr)
                data.midiOutput->ReceiveEvents(*data.midiInput);
            render = false;
        }
        else
        {
            // The delay gets each rendered block too, so it is not left without recent input when
            // bypass is switched on.
            m_BypassDelay.Feed(data);
        }
    }

    if (render)
    {
        PassMIDIInput(data);
        const std::int32_t frames = std::max(data.sampleCount, 0);
        // Never more than the unit was told: the known maximum, else 1024 per slice.
        const std::int32_t slice = m_MaxBlockSize > 0 ? m_MaxBlockSize : kDefaultMaxFrames;
        // With a slice of 512 and 1200 samples the passes start at 0, 512 and 1024 and cover 512,
        // 512 and 176 samples. The order inside is fixed: the unit reads and writes through the
        // entries during Render, and scratch output must be copied before the next slice
        // overwrites it.
        for (std::int32_t done = 0; done < frames; done += slice)
        {
            const std::int32_t count = std::min(slice, frames - done);
            SetInputEntries(data, done, count);
            SetOutputEntries(data, done, count);
            Render(count);
            CopyBackOutputs(data, done, count);
        }
        // Stored after the last slice, so that during rendering it still holds the sample time at
        // which this block began. ReceiveAUMIDI subtracts it to turn the unit's time stamps into
        // offsets within the block.
        m_SampleTime.store(m_TimeStamp.mSampleTime, std::memory_order_relaxed);
    }

    // The target belongs to this block's data, so it is dropped before the block ends. The thread
    // mark follows, and MIDI arriving later goes into the queue.
    SetMIDIOutputTarget(nullptr);
    m_BlockThread.store(std::thread::id(), std::memory_order_release);
    LeaveBlock();
}

void CAUAudioProcessor::SetInputEntries(const DSP::CProcessData& data, std::int32_t offset,
                                        std::int32_t frames) // audio thread
{
    AudioBufferList* list = GetInputList();
    if (list == nullptr)
        return;
    // An entry takes its samples from the stream of the same index, from the only stream if there
    // is just one, or from silence. With a mono input and a stereo unit, entry 0 may point into
    // the stream itself while entry 1 gets a copy in scratch.
    const std::int32_t streams = data.inputs != nullptr ? data.inputs->GetCount() : 0;
    const std::int32_t entries =
        std::min(static_cast<std::int32_t>(list->mNumberBuffers), static_cast<std::int32_t>(m_Scratch.size()));
    for (std::int32_t i = 0; i < entries; ++i)
    {
        AudioBuffer& entry = list->mBuffers[i];
        float* scratch = m_Scratch[static_cast<std::size_t>(i)].GetData();
        if (i < streams)
        {
            const DSP::IAudioStream& stream = data.inputs->GetAt(i);
            if (IsDirect(stream, offset + frames))
            {
                // The unit only reads its inputs.
                entry.mData = const_cast<float*>(stream.GetConstData()) + offset;
            }
            else
            {
                // Scratch holds one slice and is filled from its start, whereas the direct pointer
                // above is moved on by offset. Either way the entry begins at the first sample of
                // this slice.
                ReadStream(stream, offset, scratch, frames);
                entry.mData = scratch;
            }
        }
        else if (streams == 1)
        {
            // A mono input feeds every input channel of the unit.
            ReadStream(data.inputs->GetAt(0), offset, scratch, frames);
            entry.mData = scratch;
        }
        else
        {
            std::fill_n(scratch, frames, 0.0f);
            entry.mData = scratch;
        }
        entry.mDataByteSize = kBytesPerSample * static_cast<UInt32>(frames);
    }
}

void CAUAudioProcessor::SetOutputEntries(const DSP::CProcessData& data, std::int32_t offset,
                                         std::int32_t frames) // audio thread
{
    const std::int32_t streams = data.outputs != nullptr ? data.outputs->GetCount() : 0;
    const auto scratchCount = static_cast<std::int32_t>(m_Scratch.size());
    // Counts channels across all buses to match the flat list of output streams: with two stereo
    // buses, channel 0 of the second bus is t = 2. Empty slots have no channels, so skipping them
    // does not disturb the count.
    std::int32_t t = 0;
    for (std::size_t b = 0; b < m_OutputLists.size(); ++b)
    {
        auto* list = reinterpret_cast<AudioBufferList*>(m_OutputLists[b].get());
        if (list == nullptr)
            continue;
        for (UInt32 c = 0; c < list->mNumberBuffers; ++c, ++t)
        {
            AudioBuffer& entry = list->mBuffers[c];
            // CopyBackOutputs repeats this test to find out which channels were rendered into
            // scratch. The two conditions have to stay the same, or a channel would be lost or
            // overwritten.
            if (t < streams && IsDirect(data.outputs->GetAt(t), offset + frames))
                entry.mData = data.outputs->GetAt(t).GetData() + offset;
            else
                entry.mData = t < scratchCount ? m_Scratch[static_cast<std::size_t>(t)].GetData() : nullptr;
            // A null pointer with size 0 asks the unit to supply memory of its own, so a channel
            // without a destination can still be rendered.
            entry.mDataByteSize = entry.mData != nullptr ? kBytesPerSample * static_cast<UInt32>(frames) : 0;
        }
    }
}

void CAUAudioProcessor::Render(std::int32_t frames) // audio thread
{
    for (std::size_t b = 0; b < m_OutputLists.size(); ++b)
    {
        auto* list = reinterpret_cast<AudioBufferList*>(m_OutputLists[b].get());
        // A bus without channels has nothing to pull.
        if (list == nullptr)
            continue;
        AudioUnitRenderActionFlags flags = 0;
        AudioUnitRender(m_Instance, &flags, &m_TimeStamp, static_cast<UInt32>(b), static_cast<UInt32>(frames), list);
    }
    // The time moves on after all buses are done, because an Audio Unit takes calls with the same
    // time stamp as parts of the same slice. Advancing it per bus would make the second bus look
    // like later audio.
    m_TimeStamp.mSampleTime += frames;
}

void CAUAudioProcessor::CopyBackOutputs(const DSP::CProcessData& data, std::int32_t offset,
                                        std::int32_t frames) // audio thread
{
    if (data.outputs == nullptr)
        return;
    // The smallest of the three counts keeps every index valid: streams the host passed, channels
    // of the configuration and scratch streams.
    const std::int32_t count = std::min({data.outputs->GetCount(), GetCurrentIOConfiguration().GetOutputs().GetCount(),
                                         static_cast<std::int32_t>(m_Scratch.size())});
    for (std::int32_t i = 0; i < count; ++i)
    {
        DSP::IAudioStream& stream = data.outputs->GetAt(i);
        if (!IsDirect(stream, offset + frames))
            WriteStream(m_Scratch[static_cast<std::size_t>(i)].GetData(), stream, offset, frames);
    }
}

// ---- Bypass --------------------------------------------------------------------------------

void CAUAudioProcessor::SetBypass(bool bypassed) // audio thread
{
    // The new value is stored before the unit is told. If the unit calls BypassListener in
    // response, the listener finds nothing changed and does not send a second notification.
    const bool old = m_bBypassed.exchange(bypassed);
    if (m_bBypassSupported)
    {
        const UInt32 value = bypassed ? 1 : 0;
        AudioUnitSetProperty(m_Instance, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &value,
                             sizeof(value));
    }
    if (old != bypassed)
        m_BypassChanged.Notify();
}

bool CAUAudioProcessor::IsBypassed() const // audio thread
{
    // A unit with its own bypass can change it by itself, for example from its editor, so its
    // answer replaces the stored value even in this const method. If the read fails, the last
    // known value is returned.
    if (m_bBypassSupported)
    {
        UInt32 value = 0;
        UInt32 size = sizeof(value);
        if (AudioUnitGetProperty(m_Instance, kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0, &value,
                                 &size) == noErr &&
            size > 0)
            m_bBypassed.store(value != 0);
    }
    return m_bBypassed.load();
}

void CAUAudioProcessor::BypassListener(void* userData, AudioUnit, AudioUnitPropertyID property, AudioUnitScope scope,
                                       AudioUnitElement element)
{
    CAUAudioProcessor* self = Self(userData);
    if (property != kAudioUnitProperty_BypassEffect || scope != kAudioUnitScope_Global || element != 0 ||
        !self->m_bBypassSupported)
        return;
    // The old value has to be read first, because IsBypassed overwrites m_bBypassed with the
    // unit's current state.
    const bool old = self->m_bBypassed.load();
    if (self->IsBypassed() != old)
        self->m_BypassChanged.Notify();
}

Core::IEventProvider* CAUAudioProcessor::GetBypassChangedEvent()
{
    return &m_BypassChanged;
}

// ---- Parameters ----------------------------------------------------------------------------

Containers::IVector<CAUAudioProcessor::Parameter>& CAUAudioProcessor::GetParameters()
{
    return m_Parameters;
}

const Containers::IConstVector<CAUAudioProcessor::Parameter>& CAUAudioProcessor::GetParameters() const
{
    return m_Parameters;
}

void CAUAudioProcessor::SetParameterValue(std::int32_t index, double value)
{
    if (CAUHostParamAdapter* parameter = m_Parameters.GetAdapter(index))
        parameter->SetValue(value);
}

// ---- Call-backs ----------------------------------------------------------------------------

OSStatus CAUAudioProcessor::AUInputRenderCallback(void* userData, AudioUnitRenderActionFlags* ioActionFlags,
                                                  const AudioTimeStamp*, UInt32 bus, UInt32 frames,
                                                  AudioBufferList* ioData) // audio thread
{
    CAUAudioProcessor* self = Self(userData);
    const AudioBufferList* list = self->GetInputList();
    // Without a list the configuration has no input channels, so there is nothing to hand over.
    if (list == nullptr)
        return noErr;
    if (ioData == nullptr)
        return kAudio_ParamError;
    const auto& buses = self->GetCurrentIOConfiguration().GetInputBuses();
    // For input buses {2, 2} bus 1 starts at entry 2, and its second buffer takes entry 3. An
    // unknown bus starts at the end of the list, so no entry is found for it and its buffers read
    // as silence.
    const UInt32 first = static_cast<std::int32_t>(bus) >= 0 && static_cast<std::int32_t>(bus) < buses.GetCount()
                             ? static_cast<UInt32>(std::max(buses.GetAt(static_cast<std::int32_t>(bus)).GetFirstChannel(), 0))
                             : list->mNumberBuffers;
    const std::size_t wanted = static_cast<std::size_t>(frames) * kBytesPerSample;
    for (UInt32 i = 0; i < ioData->mNumberBuffers; ++i)
    {
        AudioBuffer& buffer = ioData->mBuffers[i];
        const UInt32 index = first + i;
        // The first comparison catches an index that wrapped around in unsigned addition; the
        // second keeps it inside the list.
        const AudioBuffer* entry = index >= first && index < list->mNumberBuffers ? &list->mBuffers[index] : nullptr;
        if (entry != nullptr && entry->mData == nullptr)
            entry = nullptr;
        if (buffer.mData == nullptr)
        {
            // The unit asks for the host's memory instead of a copy.
            if (entry != nullptr)
            {
                buffer.mData = entry->mData;
                buffer.mDataByteSize = static_cast<UInt32>(std::min<std::size_t>(wanted, entry->mDataByteSize));
            }
            else if (ioActionFlags != nullptr)
            {
                *ioActionFlags |= kAudioUnitRenderAction_OutputIsSilence;
            }
            continue;
        }
        // Never past the unit's buffer, never past what the entry holds.
        const std::size_t room = std::min<std::size_t>(wanted, buffer.mDataByteSize);
        const std::size_t copied = entry != nullptr ? std::min<std::size_t>(room, entry->mDataByteSize) : 0;
        if (copied > 0)
            std::memcpy(buffer.mData, entry->mData, copied);
        if (copied < room)
            std::memset(static_cast<unsigned char*>(buffer.mData) + copied, 0, room - copied);
        if (entry == nullptr && ioActionFlags != nullptr)
            *ioActionFlags |= kAudioUnitRenderAction_OutputIsSilence;
    }
    return noErr;
}

OSStatus CAUAudioProcessor::AUMIDIOutputCallback(void* userData, const AudioTimeStamp* timeStamp, UInt32,
                                                 const MIDIPacketList* packets) // audio thread
{
    return Self(userData)->ReceiveAUMIDI(timeStamp, packets);
}

// Turns a packet list into events and delivers them in one of two ways: to the block's target when
// called from within the block, or into m_MIDIOutputBuffer, which SetMIDIOutputTarget empties at
// the start of a later block. The result is noErr only if every event was accepted.
OSStatus CAUAudioProcessor::ReceiveAUMIDI(const AudioTimeStamp* timeStamp, const MIDIPacketList* packets) // audio thread
{
    if (packets == nullptr || packets->numPackets == 0)
        return -1;

    auto walk = [this, timeStamp, packets](MIDI::IMIDITarget& target) {
        bool allTaken = true;
        const MIDIPacket* packet = &packets->packet[0];
        for (UInt32 n = 0; n < packets->numPackets; ++n)
        {
            // A length beyond the packet's room means a broken list: the next packet
            // would be looked for in memory the list does not own.
            if (packet->length > sizeof(packet->data))
                return false;
            if (packet->length != 0)
            {
                MIDI::CMIDIEvent event;
                // An event has room for four bytes, so a longer packet is cut to its first four.
                const auto size = static_cast<std::int32_t>(std::min<UInt16>(packet->length, 4));
                std::memcpy(event.GetData(), packet->data, static_cast<std::size_t>(size));
                event.SetSize(size);
                double time = static_cast<double>(packet->timeStamp);
                // For a block that began at sample 48000, a time stamp of 48512 gives an event
                // time of 512. Without a valid sample time the packet's own time stamp is used as
                // it is.
                if (timeStamp != nullptr && (timeStamp->mFlags & kAudioTimeStampSampleTimeValid) != 0)
                    time = timeStamp->mSampleTime - m_SampleTime.load(std::memory_order_relaxed);
                event.SetTime(time);
                allTaken = target.ReceiveEvent(event) && allTaken;
            }
            // The next packet is located from the length of the current one, which is why empty
            // packets are stepped over here and not by an early continue.
            packet = MIDIPacketNext(packet);
        }
        return allTaken;
    };

    if (m_BlockThread.load(std::memory_order_acquire) == std::this_thread::get_id())
    {
        // From inside the block: straight to its target, without waiting on anybody.
        if (m_pMIDIOutput != nullptr)
            return walk(*m_pMIDIOutput) ? noErr : -1;
        // Reached when SetMIDIOutputTarget could not set a target. The audio thread does not wait
        // for the lock here either; if it is still held, the packets are refused.
        if (!m_MIDILock.TryLock())
            return -1;
        const bool allTaken = walk(m_MIDIOutputBuffer);
        m_MIDILock.Unlock();
        return allTaken ? noErr : -1;
    }
    // Other threads may wait. The lock is held while a whole packet list is queued, so events of
    // two lists do not mix.
    m_MIDILock.Lock();
    const bool allTaken = walk(m_MIDIOutputBuffer);
    m_MIDILock.Unlock();
    return allTaken ? noErr : -1;
}

// Answers from the snapshot in m_Transport instead of asking the host, so it works on any thread.
// The unit may pass null for a value it does not need, and the other host callbacks follow the
// same rule.
OSStatus CAUAudioProcessor::AUBeatAndTempoCallback(void* userData, Float64* currentBeat, Float64* currentTempo)
{
    const CTransportSnapshot& transport = Self(userData)->m_Transport;
    if (currentBeat != nullptr)
        *currentBeat = transport.beatPosition.load(std::memory_order_relaxed);
    if (currentTempo != nullptr)
        *currentTempo = transport.tempo.load(std::memory_order_relaxed);
    return noErr;
}

OSStatus CAUAudioProcessor::AUMusicalTimeLocationCallback(void* userData, UInt32* samplesToNextBeat,
                                                          Float32* numerator, UInt32* denominator,
                                                          Float64* currentMeasureDownBeat)
{
    CAUAudioProcessor* self = Self(userData);
    const CTransportSnapshot& transport = self->m_Transport;
    if (samplesToNextBeat != nullptr)
    {
        const double tempo = transport.tempo.load(std::memory_order_relaxed);
        const double beat = transport.beatPosition.load(std::memory_order_relaxed);
        double samples = 0.0;
        // At 48000 Hz, tempo 120 and beat 3.25 there is 0.75 beat left, which makes 48000 * 60 *
        // 0.75 / 120 = 18000 samples. Exactly on a beat the result is 0, and a tempo of 0 skips
        // the division.
        if (tempo != 0.0)
            samples = std::trunc(self->GetSampleRate() * 60.0 * (std::ceil(beat) - beat) / tempo);
        // A negative tempo or a runaway position must not wrap around.
        *samplesToNextBeat = samples > 0.0 && samples < 4294967295.0 ? static_cast<UInt32>(samples) : 0;
    }
    if (numerator != nullptr)
        *numerator = static_cast<Float32>(transport.numerator.load(std::memory_order_relaxed));
    if (denominator != nullptr)
        *denominator = static_cast<UInt32>(transport.denominator.load(std::memory_order_relaxed));
    if (currentMeasureDownBeat != nullptr)
        *currentMeasureDownBeat = transport.barStartBeat.load(std::memory_order_relaxed);
    return noErr;
}

OSStatus CAUAudioProcessor::AUTransportStateCallback(void* userData, Boolean* isPlaying, Boolean* stateChanged,
                                                     Float64* currentSampleInTimeLine, Boolean* isCycling,
                                                     Float64* cycleStartBeat, Float64* cycleEndBeat)
{
    CTransportSnapshot& transport = Self(userData)->m_Transport;
    const bool playing = transport.playing.load(std::memory_order_relaxed);
    if (isPlaying != nullptr)
        *isPlaying = playing;
    // Compares with the state last reported to the unit and stores the new one in the same step,
    // so a start or stop is reported as a change once. If the unit does not ask for this value,
    // the change stays pending for a later call.
    if (stateChanged != nullptr)
        *stateChanged = transport.reportedPlaying.exchange(playing, std::memory_order_relaxed) != playing;
    if (currentSampleInTimeLine != nullptr)
        *currentSampleInTimeLine = transport.samplePosition.load(std::memory_order_relaxed);
    if (isCycling != nullptr)
        *isCycling = transport.cycling.load(std::memory_order_relaxed);
    if (cycleStartBeat != nullptr)
        *cycleStartBeat = transport.cycleStart.load(std::memory_order_relaxed);
    if (cycleEndBeat != nullptr)
        *cycleEndBeat = transport.cycleEnd.load(std::memory_order_relaxed);
    return noErr;
}

} // namespace Corvel::Audio::AUHost
