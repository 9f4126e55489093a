#pragma once

// What a host hands the component, for the component's tests: an in-memory stream with
// failures on demand, an event list, a channel-context attribute list, host audio
// buffers, and a probe filter that records what the component hands it. Nothing that a
// block touches allocates.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Audio/DSP/CProcessInfo.h"
#include "CorvelExt/VST3Plugin/CVST3Plug.h"
#include "Platform/VST3/VST3Processing.h"
#include "System/CMessageLoop.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"

namespace CorvelExt::VST3Plugin::TestSupport
{

// A host's state stream over memory. Knobs make one write call fail or come up short,
// and reads hand data over in chunks.
class CMemoryStream : public VST3::IBStream
{
public:
    CMemoryStream() = default;
    explicit CMemoryStream(std::vector<char> bytes) : data(std::move(bytes)) {}

    VST3::tresult queryInterface(const char*, void** obj) override
    {
        *obj = nullptr;
        return VST3::kNoInterface;
    }
    VST3::uint32 addRef() override { return 1; }
    VST3::uint32 release() override { return 1; }

    VST3::tresult read(void* buffer, VST3::int32 numBytes, VST3::int32* numBytesRead) override
    {
        if (numBytes < 0)
            return VST3::kInvalidArgument;
        std::size_t n = std::min(static_cast<std::size_t>(numBytes), data.size() - position);
        if (readChunk > 0)
            n = std::min(n, static_cast<std::size_t>(readChunk));
        if (n > 0)
            std::memcpy(buffer, data.data() + position, n);
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<VST3::int32>(n);
        return VST3::kResultOk;
    }
    VST3::tresult write(void* buffer, VST3::int32 numBytes, VST3::int32* numBytesWritten) override
    {
        const int call = writeCalls++;
        if (call == failWriteCall)
            return VST3::kResultFalse;
        VST3::int32 n = numBytes;
        if (call == shortWriteCall)
            n = numBytes / 2;
        const char* bytes = static_cast<const char*>(buffer);
        data.insert(data.end(), bytes, bytes + n);
        if (numBytesWritten != nullptr)
            *numBytesWritten = n;
        return VST3::kResultOk;
    }
    VST3::tresult seek(VST3::int64 pos, VST3::int32, VST3::int64* result) override
    {
        position = std::min(static_cast<std::size_t>(std::max<VST3::int64>(pos, 0)), data.size());
        if (result != nullptr)
            *result = static_cast<VST3::int64>(position);
        return VST3::kResultOk;
    }
    VST3::tresult tell(VST3::int64* pos) override
    {
        if (pos != nullptr)
            *pos = static_cast<VST3::int64>(position);
        return VST3::kResultOk;
    }

    // A stream that holds the count (little-endian) followed by the bytes.
    static CMemoryStream WithCount(std::int32_t count, const std::string& bytes)
    {
        std::vector<char> all(4);
        const auto raw = static_cast<std::uint32_t>(count);
        for (int k = 0; k < 4; ++k)
            all[static_cast<std::size_t>(k)] = static_cast<char>((raw >> (8 * k)) & 0xFF);
        all.insert(all.end(), bytes.begin(), bytes.end());
        return CMemoryStream(std::move(all));
    }

    std::vector<char> data;
    std::size_t position = 0;
    // 0 hands over everything asked for at once.
    std::int32_t readChunk = 0;
    // Index of the write call that fails, or that writes half of its bytes; -1: none.
    int failWriteCall = -1;
    int shortWriteCall = -1;
    int writeCalls = 0;
};

// A block's event list with a fixed capacity, so that adding never allocates.
class CHostEventList : public VST3::IEventList
{
public:
    explicit CHostEventList(std::size_t capacity = 4096) { m_Events.reserve(capacity); }

    VST3::tresult queryInterface(const char*, void** obj) override
    {
        *obj = nullptr;
        return VST3::kNoInterface;
    }
    VST3::uint32 addRef() override { return 1; }
    VST3::uint32 release() override { return 1; }
    VST3::int32 getEventCount() override { return static_cast<VST3::int32>(m_Events.size()); }
    VST3::tresult getEvent(VST3::int32 index, VST3::Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return VST3::kInvalidArgument;
        e = m_Events[static_cast<std::size_t>(index)];
        return VST3::kResultOk;
    }
    VST3::tresult addEvent(VST3::Event& e) override
    {
        if (m_Events.size() == m_Events.capacity())
            return VST3::kOutOfMemory;
        m_Events.push_back(e);
        return VST3::kResultOk;
    }

    void Clear() { m_Events.clear(); }
    const std::vector<VST3::Event>& Events() const { return m_Events; }

    static VST3::Event NoteOn(std::int32_t offset, std::int16_t pitch)
    {
        VST3::Event e{};
        e.sampleOffset = offset;
        e.type = VST3::Event::kNoteOnEvent;
        e.noteOn.channel = 0;
        e.noteOn.pitch = pitch;
        e.noteOn.velocity = 0.5f;
        return e;
    }

private:
    std::vector<VST3::Event> m_Events;
};

// The host's channel context: only the channel name.
class CChannelContext : public VST3::IAttributeList
{
public:
    explicit CChannelContext(const std::u16string& name) : m_Name(name) {}

    VST3::tresult queryInterface(const char*, void** obj) override
    {
        *obj = nullptr;
        return VST3::kNoInterface;
    }
    VST3::uint32 addRef() override { return 1; }
    VST3::uint32 release() override { return 1; }
    VST3::tresult setInt(AttrID, VST3::int64) override { return VST3::kResultFalse; }
    VST3::tresult getInt(AttrID, VST3::int64&) override { return VST3::kResultFalse; }
    VST3::tresult setFloat(AttrID, double) override { return VST3::kResultFalse; }
    VST3::tresult getFloat(AttrID, double&) override { return VST3::kResultFalse; }
    VST3::tresult setString(AttrID, const VST3::TChar*) override { return VST3::kResultFalse; }
    VST3::tresult getString(AttrID id, VST3::TChar* string, VST3::uint32 sizeInBytes) override
    {
        ++reads;
        lastSize = sizeInBytes;
        if (std::string(id) != VST3::ChannelContext::kChannelNameKey)
            return VST3::kResultFalse;
        // Fills the whole buffer without a terminator when the name is that long.
        const std::size_t units = std::min<std::size_t>(m_Name.size(), sizeInBytes / sizeof(VST3::TChar));
        std::memcpy(string, m_Name.data(), units * sizeof(VST3::TChar));
        if (units < sizeInBytes / sizeof(VST3::TChar))
            string[units] = 0;
        return VST3::kResultOk;
    }
    VST3::tresult setBinary(AttrID, const void*, VST3::uint32) override { return VST3::kResultFalse; }
    VST3::tresult getBinary(AttrID, const void*&, VST3::uint32&) override { return VST3::kResultFalse; }

    int reads = 0;
    VST3::uint32 lastSize = 0;

private:
    std::u16string m_Name;
};

// One host audio bus: channels of float samples and their pointer array.
class CHostBus
{
public:
    CHostBus(std::int32_t channels, std::int32_t length, float fill = 0.0f)
        : m_Samples(static_cast<std::size_t>(channels),
                    std::vector<float>(static_cast<std::size_t>(length), fill)),
          m_Pointers(static_cast<std::size_t>(channels))
    {
        for (std::size_t c = 0; c < m_Samples.size(); ++c)
            m_Pointers[c] = m_Samples[c].data();
        buffers.numChannels = channels;
        buffers.silenceFlags = 0;
        buffers.channelBuffers32 = m_Pointers.data();
    }

    std::vector<float>& Channel(std::int32_t c) { return m_Samples[static_cast<std::size_t>(c)]; }
    void Fill(float value)
    {
        for (auto& channel : m_Samples)
            std::fill(channel.begin(), channel.end(), value);
    }
    // A sine of the frequency at the rate, the same on every channel.
    void Sine(double frequency, double rate, float amplitude)
    {
        for (auto& channel : m_Samples)
            for (std::size_t k = 0; k < channel.size(); ++k)
                channel[k] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * k / rate));
    }

    VST3::AudioBusBuffers buffers{};

private:
    std::vector<std::vector<float>> m_Samples;
    std::vector<float*> m_Pointers;
};

// The plug-in core's test filter, with the layouts a test asks for, a gain on its
// pass-through, settable tail and latency, and counters of what the component asked of
// it. The MIDI events of the last block are kept in a fixed array.
class CProbeFilter : public Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter
{
public:
    using CBase = Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter;
    static constexpr std::int32_t kMaxEvents = 4096;

    CProbeFilter(const COptions& options, const Corvel::Audio::DSP::CProcessInfo& layouts)
        : CBase(options), m_Layouts(layouts)
    {
    }

    const Corvel::Audio::DSP::IProcessInfo& GetIOConfigurations() const override { return m_Layouts; }
    void Setup(const Corvel::Audio::DSP::CProcessSetup& setup, double sampleRate) override
    {
        ++setups;
        lastSetup = setup;
        lastRate = sampleRate;
        CBase::Setup(setup, sampleRate);
    }
    void ProcessNoSilenceCheck(const Corvel::Audio::DSP::CProcessData& data) override // audio thread
    {
        ++signalBlocks;
        Record(data);
        CBase::ProcessNoSilenceCheck(data);
    }
    bool Process(const Corvel::Audio::DSP::CProcessData& data) override // audio thread
    {
        ++silentBlocks;
        Record(data);
        return CBase::Process(data);
    }
    std::int32_t GetLatency() const override { return latency.load(); } // audio thread
    std::int32_t GetTailLength() const override { return tail; }        // audio thread

    std::int32_t setups = 0;
    Corvel::Audio::DSP::CProcessSetup lastSetup;
    double lastRate = 0.0;
    std::int32_t resets = 0;
    // Run by every reset, on the resetting thread.
    std::function<void()> onReset;
    std::int32_t signalBlocks = 0;
    std::int32_t silentBlocks = 0;
    float gain = 1.0f;
    std::int32_t tail = 0;
    // Changed by tests while blocks run.
    std::atomic<std::int32_t> latency{0};
    // Of the last processed block.
    Corvel::Audio::MIDI::CMIDIEvent events[kMaxEvents];
    std::int32_t eventCount = 0;
    std::int32_t inputChannels = -1;
    std::int32_t outputChannels = -1;
    bool hadTransport = false;
    bool hadMIDIOutput = false;

protected:
    void OnReset() override
    {
        ++resets;
        if (onReset)
            onReset();
    }
    // A silent block that brings events still runs.
    bool ConsumesMIDI() const override { return true; }                      // audio thread
    void ProcessBlock(const Corvel::Audio::DSP::CProcessData& data) override // audio thread
    {
        CBase::ProcessBlock(data);
        if (data.outputs != nullptr && gain != 1.0f)
            for (std::int32_t c = 0; c < data.outputs->GetCount(); ++c)
            {
                Corvel::Audio::DSP::IAudioStream& stream = data.outputs->GetAt(c);
                float* samples = stream.GetData();
                for (std::int32_t k = 0; samples != nullptr && k < data.sampleCount; ++k)
                    samples[static_cast<std::size_t>(k) * static_cast<std::size_t>(stream.GetStride())] *=
                        gain;
            }
    }

private:
    void Record(const Corvel::Audio::DSP::CProcessData& data) // audio thread
    {
        eventCount = 0;
        if (data.midiInput != nullptr)
            for (std::int32_t i = 0; i < data.midiInput->GetCount() && eventCount < kMaxEvents; ++i)
                events[eventCount++] = Corvel::Audio::MIDI::CMIDIEvent(data.midiInput->GetAt(i));
        inputChannels = data.inputs != nullptr ? data.inputs->GetCount() : -1;
        outputChannels = data.outputs != nullptr ? data.outputs->GetCount() : -1;
        hadTransport = data.transport != nullptr;
        hadMIDIOutput = data.midiOutput != nullptr;
    }

    Corvel::Audio::DSP::CProcessInfo m_Layouts;
};

// A component over a probe filter and a core on the test's own settings and a message
// loop that never runs, so that timers fire only when a test calls them.
class CComponentFixture
{
public:
    using COptions = CProbeFilter::COptions;

    explicit CComponentFixture(
        const Corvel::Audio::DSP::CProcessInfo& layouts = Corvel::Audio::DSP::CProcessInfo(2),
        const COptions& options = DefaultOptions())
    {
        filter = new CProbeFilter(options, layouts);
        Corvel::Audio::Plugin::CAudioPluginSetup setup;
        setup.mainFilter = filter;
        Corvel::Audio::Plugin::CAudioPluginInternalsServices services;
        services.loop = &m_Loop;
        plug = new CVST3Plug(std::make_unique<Corvel::Audio::Plugin::TestSupport::CRecordingInternals>(
            setup, "VST3", m_Settings, services));
    }
    ~CComponentFixture()
    {
        if (plug != nullptr)
            plug->release();
    }
    CComponentFixture(const CComponentFixture&) = delete;
    CComponentFixture& operator=(const CComponentFixture&) = delete;

    // 11 filter inputs (12 with "Bypass") and 3 outputs.
    static COptions DefaultOptions()
    {
        COptions options;
        options.params = 11;
        options.outputs = 3;
        return options;
    }

    VST3::tresult Setup(double rate = 48000.0, std::int32_t maxBlock = 512,
                        std::int32_t mode = VST3::kRealtime, std::int32_t sampleSize = VST3::kSample32)
    {
        VST3::ProcessSetup setup{mode, sampleSize, maxBlock, rate};
        return plug->setupProcessing(setup);
    }
    // Set up and active, ready for blocks; as hosts do, the buses flagged default-active
    // are activated.
    void Start(double rate = 48000.0, std::int32_t maxBlock = 512)
    {
        for (VST3::BusDirection dir : {VST3::kInput, VST3::kOutput})
            for (VST3::int32 i = 0; i < plug->getBusCount(VST3::kAudio, dir); ++i)
            {
                VST3::BusInfo info{};
                if (plug->getBusInfo(VST3::kAudio, dir, i, info) == VST3::kResultOk &&
                    (info.flags & VST3::BusInfo::kDefaultActive) != 0)
                    plug->activateBus(VST3::kAudio, dir, i, 1);
            }
        Setup(rate, maxBlock);
        plug->setActive(1);
        plug->setProcessing(1);
    }

    CProbeFilter* filter = nullptr;
    CVST3Plug* plug = nullptr;

private:
    Corvel::Audio::Plugin::TestSupport::CTestStaticSettings m_Settings;
    Corvel::System::CMessageLoop m_Loop;
};

} // namespace CorvelExt::VST3Plugin::TestSupport
