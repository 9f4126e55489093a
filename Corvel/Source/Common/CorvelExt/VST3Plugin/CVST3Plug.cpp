/*
 * Presents one plug-in core to a VST3 host as component and audio processor in one object, which
 * also hands out its controller. The constructor fixes the size of two bus tables; the bus queries
 * read them, and setBusArrangements refills them from the configuration that best fits the host's
 * request. Block size, mode, rate and configuration gather in m_Setup and m_SampleRate until
 * PrepareIfChanged passes them to the core and OnConfigurationChanged sizes the buffers. State
 * travels as a four-byte length followed by XML text. Latency changes found by
 * RefreshTailAndLatency are flagged in an atomic and reported from OnTimer.
 */
#include "CorvelExt/VST3Plugin/CVST3Plug.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <new>

#include "Audio/DSP/IOConfigurationSelection.h"
#include "Audio/Plugin/CAudioPluginInternals.h"
#include "CorvelExt/VST3Plugin/CVST3Controller.h"
#include "CorvelExt/VST3Plugin/VST3Strings.h"
#include "Serialization/CXmlDataObject.h"
#include "System/CScopedLock.h"
#include "System/CWorkerThreadsPool.h"
#include "System/ITimerProvider.h"

namespace CorvelExt::VST3Plugin
{

using namespace Corvel::Audio;
using Corvel::Audio::Plugin::CAudioPluginInternals;

namespace
{

bool SameSetup(const DSP::CProcessSetup& a, const DSP::CProcessSetup& b)
{
    // PrepareIfChanged skips the core's prepare when this returns true. A setup field that matters
    // to the core but is not compared here would change without taking effect. The sample rate is
    // not part of the setup and is compared by the caller.
    return a.applyDefaults == b.applyDefaults && a.maxBlockSize == b.maxBlockSize &&
           a.maxVariationCount == b.maxVariationCount && a.ioConfigurationIndex == b.ioConfigurationIndex &&
           a.inputCount == b.inputCount && a.outputCount == b.outputCount && a.offline == b.offline;
}

std::int32_t CountChannels(VST3::SpeakerArrangement arrangement)
{
    // Each set bit of an arrangement stands for one speaker, so the bit count is the channel
    // count: 0x3 gives 2 and 0x3F gives 6.
    return static_cast<std::int32_t>(std::popcount(arrangement));
}

// Writes all of the bytes or reports failure; a short write is a failure.
bool WriteAll(VST3::IBStream& stream, void* bytes, VST3::int32 count)
{
    VST3::int32 written = 0;
    return stream.write(bytes, count, &written) == VST3::kResultOk && written == count;
}

// Reads exactly count bytes; streams that hand data over in chunks are read again
// until they stop giving any.
bool ReadAll(VST3::IBStream& stream, char* bytes, VST3::int32 count)
{
    VST3::int32 total = 0;
    while (total < count)
    {
        VST3::int32 got = 0;
        // A stream at its end may report success with no bytes, so got <= 0 has to stop the loop
        // or it would never finish. A stream claiming more than was asked for is refused too,
        // since total would then run past the caller's buffer.
        if (stream.read(bytes + total, count - total, &got) != VST3::kResultOk || got <= 0 ||
            got > count - total)
            return false;
        total += got;
    }
    return true;
}

} // namespace

// ---- construction and teardown ------------------------------------------------------

CVST3Plug::CVST3Plug(const CAudioPluginSetup& setup)
    : CVST3Plug(std::make_unique<CAudioPluginInternals>(setup, "VST3"))
{
}

CVST3Plug::CVST3Plug(std::unique_ptr<CAudioPluginInternalsBase> core) : m_pCore(std::move(core))
{
    // The core may have no main filter. The tables then get one entry each, filled as unused
    // buses, and the methods that need a filter return early.
    DSP::IFilter* filter = m_pCore->GetMainFilter();
    std::int32_t inputs = 1;
    std::int32_t outputs = 1;
    if (filter != nullptr)
        Plugin::GetBusTableSizes(filter->GetIOConfigurations(), inputs, outputs);
    const CBusEntry empty{};
    // At least one entry per direction is kept even if no configuration has a bus there.
    // UpdateChannelTotals and SetupBusInfos rely on entry 0, and the sizes do not change after
    // this, so the bus counts told to the host stay constant.
    m_InputBuses.assign(static_cast<std::size_t>(std::max(inputs, 1)), empty);
    m_OutputBuses.assign(static_cast<std::size_t>(std::max(outputs, 1)), empty);
    SetupBusInfos(filter != nullptr ? &Plugin::GetDefaultIOConfiguration(filter->GetIOConfigurations())
                                    : nullptr);

    // The controller is given a reference to the core and a pointer to this object, so the core
    // has to exist before it. The destructor keeps the opposite order and releases the controller
    // before it resets the core.
    m_pController = new CVST3Controller(*m_pCore, &m_RefreshCommand, this);
    m_pCore->LoadInitialState();
    if (m_MIDIEvents.capacity() < static_cast<std::size_t>(kMIDIEventCapacity))
        m_MIDIEvents.reserve(static_cast<std::size_t>(kMIDIEventCapacity));
    m_LastSetup = m_Setup;
    // Made here so that the first block does not build the pool's threads.
    Corvel::System::CWorkerThreadsPool::GetSharedInstance();

    // Callbacks are hooked up late because OnTimer uses m_pController without a null check.
    if (Corvel::System::ITimerProvider* timers = m_pCore->GetTimerProvider())
        timers->AddTimer(kTimerPeriodMs, &m_TimerCommand);
    CacheBusLayout();
    m_pCore->GetChangeEventProvider().Connect(m_ConfigurationCommand);
}

CVST3Plug::~CVST3Plug()
{
    // Both sources of callbacks are cut off first, so that neither starts a call into an object
    // that is being taken apart. The host's handler is detached next, while controller and core
    // are both still there, and the core is destroyed last.
    m_pCore->GetChangeEventProvider().DisconnectAll(&m_ConfigurationCommand);
    if (Corvel::System::ITimerProvider* timers = m_pCore->GetTimerProvider())
        timers->RemoveTimer(&m_TimerCommand, false);
    m_pController->DetachComponentHandler();
    m_pCore->Shutdown();
    m_pController->release();
    m_pController = nullptr;
    m_MIDIEvents.clear();
    m_pCore.reset();
}

// ---- FUnknown, IPluginBase ------------------------------------------------------------

VST3::tresult CVST3Plug::queryInterface(const char* iid, void** obj)
{
    if (obj == nullptr)
        return VST3::kInvalidArgument;
    void* found = nullptr;
    // FUnknown and IPluginBase are reached through the IComponent base, so that a query for
    // FUnknown gives the same pointer each time, as COM identity demands. The casts have to come
    // before the conversion to void*: each interface base has its own address within the object,
    // and a plain this would give the caller the wrong method table.
    if (VST3::FUnknown::iid.Equals(iid) || VST3::IPluginBase::iid.Equals(iid) ||
        VST3::IComponent::iid.Equals(iid))
        found = static_cast<VST3::IComponent*>(this);
    else if (VST3::IAudioProcessor::iid.Equals(iid))
        found = static_cast<VST3::IAudioProcessor*>(this);
    else if (VST3::IProcessContextRequirements::iid.Equals(iid))
        found = static_cast<VST3::IProcessContextRequirements*>(this);
    else if (VST3::ChannelContext::IInfoListener::iid.Equals(iid))
        found = static_cast<VST3::ChannelContext::IInfoListener*>(this);
    else if (VST3::IEditController::iid.Equals(iid))
    {
        // The edit controller is a separate object, so the reference is taken on it and not
        // through this object's addRef below.
        m_pController->addRef();
        *obj = static_cast<VST3::IEditController*>(m_pController);
        return VST3::kResultOk;
    }
    if (found == nullptr)
    {
        *obj = nullptr;
        return VST3::kNoInterface;
    }
    addRef();
    *obj = found;
    return VST3::kResultOk;
}

VST3::uint32 CVST3Plug::addRef()
{
    return m_RefCount.fetch_add(1, std::memory_order_acq_rel) + 1;
}

VST3::uint32 CVST3Plug::release()
{
    // The count is kept in a local because m_RefCount is gone once the object has deleted itself.
    // The acquire-release order makes what other threads did before their own release visible to
    // the thread that runs the destructor.
    const VST3::uint32 count = m_RefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return count;
}

VST3::tresult CVST3Plug::initialize(VST3::FUnknown*)
{
    // The constructor has already done the whole setup and the destructor does the teardown, so
    // initialize and terminate have nothing to do and the host context is not used.
    return VST3::kResultOk;
}

VST3::tresult CVST3Plug::terminate()
{
    return VST3::kResultOk;
}

// ---- IComponent -------------------------------------------------------------------------

VST3::tresult CVST3Plug::getControllerClassId(VST3::TUID)
{
    // There is no separate controller class to create. A host gets the controller by asking this
    // component for IEditController in queryInterface.
    return VST3::kNotImplemented;
}

VST3::tresult CVST3Plug::setIoMode(VST3::IoMode)
{
    return VST3::kNotImplemented;
}

VST3::int32 CVST3Plug::getBusCount(VST3::MediaType type, VST3::BusDirection dir)
{
    if (type == VST3::kEvent)
        return 1;
    if (type != VST3::kAudio)
        return 0;
    if (dir == VST3::kInput)
        return static_cast<VST3::int32>(m_InputBuses.size());
    if (dir == VST3::kOutput)
        return static_cast<VST3::int32>(m_OutputBuses.size());
    return 0;
}

VST3::tresult CVST3Plug::getBusInfo(VST3::MediaType type, VST3::BusDirection dir, VST3::int32 index,
                                    VST3::BusInfo& bus)
{
    // Cleared first, so that the host sees no leftover values in fields that the branches below do
    // not set.
    std::memset(&bus, 0, sizeof(bus));
    if (type == VST3::kEvent)
    {
        // One MIDI bus each way, as getBusCount reports.
        if (index != 0)
            return VST3::kResultFalse;
        bus.mediaType = VST3::kEvent;
        bus.direction = dir;
        // A MIDI bus carries the 16 channels of the MIDI standard.
        bus.channelCount = 16;
        CopyToString128(dir == VST3::kInput ? "MIDI In" : "MIDI Out", bus.name);
        bus.busType = VST3::kMain;
        bus.flags = VST3::BusInfo::kDefaultActive;
        return VST3::kResultOk;
    }
    if (type != VST3::kAudio)
        return VST3::kResultOk;
    const std::vector<CBusEntry>* table =
        dir == VST3::kInput ? &m_InputBuses : (dir == VST3::kOutput ? &m_OutputBuses : nullptr);
    if (table == nullptr || index < 0 || static_cast<std::size_t>(index) >= table->size())
        return VST3::kResultFalse;
    bus = (*table)[static_cast<std::size_t>(index)].info;
    return VST3::kResultOk;
}

VST3::tresult CVST3Plug::getRoutingInfo(VST3::RoutingInfo&, VST3::RoutingInfo&)
{
    return VST3::kNotImplemented;
}

VST3::tresult CVST3Plug::activateBus(VST3::MediaType type, VST3::BusDirection dir, VST3::int32 index,
                                     VST3::TBool state)
{
    if (type != VST3::kAudio || (dir != VST3::kInput && dir != VST3::kOutput))
        return VST3::kResultOk;
    std::vector<CBusEntry>& table = dir == VST3::kInput ? m_InputBuses : m_OutputBuses;
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        return VST3::kResultFalse;
    // Only the flag is stored. Channel counts and the chosen configuration stay as they are, so no
    // prepare is needed here.
    table[static_cast<std::size_t>(index)].active = state != 0;
    return VST3::kResultOk;
}

VST3::tresult CVST3Plug::setActive(VST3::TBool state)
{
    m_Active = state != 0;
    // setBusArrangements does not prepare while the plug-in is inactive, so a layout chosen in the
    // meantime takes effect here. If nothing has changed since the last prepare, this does
    // nothing.
    if (m_Active)
        PrepareIfChanged();
    return VST3::kResultOk;
}

VST3::tresult CVST3Plug::setState(VST3::IBStream* state)
{
    if (state == nullptr)
        return VST3::kInvalidArgument;
    unsigned char countBytes[4] = {};
    if (!ReadAll(*state, reinterpret_cast<char*>(countBytes), 4))
        return VST3::kInvalidArgument;
    // The length is put together byte by byte, lowest first, so that a state reads the same on
    // machines of either byte order. The bytes 2C 01 00 00 give 0x2C + (0x01 << 8) = 300. A value
    // with the top bit set turns negative in the cast below and is refused by the range check.
    const std::uint32_t raw =
        static_cast<std::uint32_t>(countBytes[0]) | (static_cast<std::uint32_t>(countBytes[1]) << 8) |
        (static_cast<std::uint32_t>(countBytes[2]) << 16) | (static_cast<std::uint32_t>(countBytes[3]) << 24);
    const std::int32_t count = static_cast<std::int32_t>(raw);
    // A count past the cap is refused before anything is allocated for it.
    if (count <= 0 || count > kMaxStateBytes)
        return VST3::kInvalidArgument;
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<std::size_t>(count)]);
    if (!text)
        return VST3::kOutOfMemory;
    if (!ReadAll(*state, text.get(), count))
        return VST3::kInvalidArgument;
    // getState counts the terminator as part of the text, so this normally overwrites a zero with
    // a zero. For other data it costs the last byte but makes sure that the parser finds an end
    // inside the buffer.
    text[static_cast<std::size_t>(count) - 1] = '\0';

    Corvel::Serialization::CXmlDataObject document("Root");
    if (!document.LoadFromString(text.get()))
        return VST3::kInvalidArgument;
    return m_pCore->LoadState(document) ? VST3::kResultOk : VST3::kInvalidArgument;
}

VST3::tresult CVST3Plug::getState(VST3::IBStream* state)
{
    if (state == nullptr)
        return VST3::kInvalidArgument;
    Corvel::Serialization::CXmlDataObject document("Preset");
    if (!m_pCore->SaveStateIfEnabled(document))
        return VST3::kResultFalse;
    char* printed = nullptr;
    if (!document.SaveToString(printed) || printed == nullptr)
    {
        // SaveToString hands over an array that the caller must free, and it may have set the
        // pointer even when it reports failure. Deleting null is harmless.
        delete[] printed;
        return VST3::kResultFalse;
    }
    const std::unique_ptr<char[]> text(printed);
    const std::size_t length = std::strlen(text.get());
    // The terminator adds one byte, so a text of exactly kMaxStateBytes would exceed the cap that
    // setState enforces. With >= the count written is at most kMaxStateBytes, and a state that was
    // saved is not refused for its length when it is loaded.
    if (length >= static_cast<std::size_t>(kMaxStateBytes))
        return VST3::kResultFalse;
    const std::int32_t count = static_cast<std::int32_t>(length) + 1;
    unsigned char countBytes[4] = {
        static_cast<unsigned char>(count & 0xFF), static_cast<unsigned char>((count >> 8) & 0xFF),
        static_cast<unsigned char>((count >> 16) & 0xFF), static_cast<unsigned char>((count >> 24) & 0xFF)};
    // The order is fixed by setState, which needs the length before it can allocate for the text.
    // If the second write fails, the length has already gone into the stream, and the result tells
    // the host not to use it.
    if (!WriteAll(*state, countBytes, 4) || !WriteAll(*state, text.get(), count))
        return VST3::kResultFalse;
    return VST3::kResultOk;
}

// ---- IAudioProcessor --------------------------------------------------------------------

VST3::tresult CVST3Plug::setBusArrangements(VST3::SpeakerArrangement* inputs, VST3::int32 numIns,
                                            VST3::SpeakerArrangement* outputs, VST3::int32 numOuts)
{
    m_Setup.ioConfigurationIndex = -1;
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr))
        return VST3::kResultFalse;
    DSP::IFilter* filter = m_pCore->GetMainFilter();
    if (filter == nullptr)
        return VST3::kResultFalse;

    // No configuration has more buses than the tables: a request that uses a bus beyond
    // them fits none, and unused ones beyond them change nothing. So the host's counts
    // never decide how much is allocated here.
    auto limit = [](VST3::int32& count, const VST3::SpeakerArrangement* arrangements, std::size_t tableSize)
    {
        // Only entries past the table are looked at. With a table of 2 and a request of stereo,
        // empty, empty, the third entry is 0 and the count shrinks from 3 to 2; a stereo third
        // entry would make the whole request fail.
        for (VST3::int32 i = static_cast<VST3::int32>(tableSize); i < count; ++i)
            if (arrangements[i] != 0)
                return false;
        count = std::min(count, static_cast<VST3::int32>(tableSize));
        return true;
    };
    if (!limit(numIns, inputs, m_InputBuses.size()) || !limit(numOuts, outputs, m_OutputBuses.size()))
        return VST3::kResultFalse;

    std::vector<CBusEntry> requestedIn;
    std::vector<CBusEntry> requestedOut;
    try
    {
        requestedIn.resize(static_cast<std::size_t>(numIns));
        requestedOut.resize(static_cast<std::size_t>(numOuts));
    }
    catch (const std::exception&)
    {
        return VST3::kResultFalse;
    }
    auto request = [](std::vector<CBusEntry>& table, const VST3::SpeakerArrangement* arrangements)
    {
        for (std::size_t i = 0; i < table.size(); ++i)
        {
            table[i].arrangement = arrangements[i];
            table[i].info.channelCount = CountChannels(arrangements[i]);
            table[i].active = true;
        }
    };
    request(requestedIn, inputs);
    request(requestedOut, outputs);

    // The search reads only the channel counts of the request, not the speaker positions. Both
    // tables are still untouched here, so a request that fits nothing leaves the reported buses as
    // they were.
    const CBestConfiguration best = FindBestConfigurationForArrangements(requestedIn, requestedOut);
    if (best.index < 0)
        return VST3::kResultFalse;

    const DSP::IProcessInfo& set = filter->GetIOConfigurations();
    // best.index is a position in the set, the same number that GetIOConfiguration takes. The
    // setup needs the value that GetIOConfigurationIndex gives for that position, so the two must
    // not be exchanged.
    m_Setup.ioConfigurationIndex = Plugin::GetIOConfigurationIndex(set, best.index);
    SetupBusInfos(Plugin::GetIOConfiguration(set, best.index));

    auto adopt = [&best](std::vector<CBusEntry>& table, const std::vector<CBusEntry>& requested)
    {
        const std::size_t n = std::min(table.size(), requested.size());
        for (std::size_t i = 0; i < n; ++i)
        {
            // SetupBusInfos has just filled the table with the configuration's own layout. An
            // exact fit takes over the host's values, including a zero for a bus it leaves unused.
            // Otherwise the configuration's channel counts stand, and the host's speaker positions
            // are kept only where the counts agree: a 5-channel request on a 6-channel bus leaves
            // the bus at 6 with its default arrangement.
            if (best.exact)
            {
                table[i].info.channelCount = requested[i].info.channelCount;
                table[i].arrangement = requested[i].arrangement;
            }
            else if (requested[i].info.channelCount == table[i].info.channelCount)
                table[i].arrangement = requested[i].arrangement;
        }
    };
    adopt(m_InputBuses, requestedIn);
    adopt(m_OutputBuses, requestedOut);

    // Must follow both adopt calls, because the totals depend on the counts the host has zeroed.
    UpdateChannelTotals();
    if (m_Active && m_SampleRate != 0.0)
        PrepareIfChanged();
    // A near fit is reported as kResultFalse although it has been applied. The host can then read
    // the layout actually in use through getBusArrangement.
    return best.exact ? VST3::kResultOk : VST3::kResultFalse;
}

VST3::tresult CVST3Plug::getBusArrangement(VST3::BusDirection dir, VST3::int32 index,
                                           VST3::SpeakerArrangement& arr)
{
    const std::vector<CBusEntry>* table =
        dir == VST3::kInput ? &m_InputBuses : (dir == VST3::kOutput ? &m_OutputBuses : nullptr);
    if (table == nullptr || index < 0 || static_cast<std::size_t>(index) >= table->size())
        return VST3::kResultFalse;
    arr = (*table)[static_cast<std::size_t>(index)].arrangement;
    return VST3::kResultOk;
}

VST3::tresult CVST3Plug::canProcessSampleSize(VST3::int32 symbolicSampleSize)
{
    return symbolicSampleSize == VST3::kSample32 ? VST3::kResultOk : VST3::kResultFalse;
}

VST3::uint32 CVST3Plug::getLatencySamples()
{
    return static_cast<VST3::uint32>(m_Latency.load(std::memory_order_relaxed));
}

VST3::tresult CVST3Plug::setupProcessing(VST3::ProcessSetup& setup)
{
    m_Setup.maxBlockSize = setup.maxSamplesPerBlock;
    m_Setup.offline = setup.processMode == VST3::kOffline;
    m_SampleRate = setup.sampleRate;
    PrepareIfChanged();
    // The setup is stored and prepared whatever the sample size is; only the result tells the host
    // that 64-bit samples are not accepted.
    return canProcessSampleSize(setup.symbolicSampleSize);
}

VST3::tresult CVST3Plug::setProcessing(VST3::TBool state)
{
    if (state != 0)
    {
        if (DSP::IFilter* filter = m_pCore->GetMainFilter())
        {
            // The filter's state is the audio thread's while a block runs.
            Corvel::System::CScopedLock processing(m_pCore->GetProcessingMutex());
            filter->Reset();
        }
    }
    return VST3::kResultOk;
}

VST3::uint32 CVST3Plug::getTailSamples()
{
    const std::int32_t tail = m_Tail.load(std::memory_order_relaxed);
    // A negative tail from the filter means that the sound never fully dies away, which VST3
    // expresses with a constant of its own.
    return tail < 0 ? VST3::kInfiniteTail : static_cast<VST3::uint32>(tail);
}

VST3::uint32 CVST3Plug::getProcessContextRequirements()
{
    return kProcessContextRequirements;
}

VST3::tresult CVST3Plug::setChannelContextInfos(VST3::IAttributeList* list)
{
    VST3::TChar name[kString128Units] = {};
    // getString takes the buffer size in bytes, not in characters, hence sizeof. Without a list or
    // a name in it, the core's channel name is reset with null.
    if (list != nullptr &&
        list->getString(VST3::ChannelContext::kChannelNameKey, name, sizeof(name)) == VST3::kResultOk)
    {
        name[kString128Units - 1] = 0;
        const std::string text = ToUTF8(name, kString128Units);
        m_pCore->SetChannelName(text.c_str());
    }
    else
        m_pCore->SetChannelName(nullptr);
    return VST3::kResultOk;
}

// ---- buses and configurations ---------------------------------------------------------

VST3::SpeakerArrangement CVST3Plug::GetSpeakerArrangement(std::int32_t channels)
{
    // Mono, stereo and the surround layouts hosts know, by channel count.
    static constexpr VST3::SpeakerArrangement kKnown[] = {0,       0x80000, 0x3,     0x7,     0x107,
                                                          0x37,    0x3F,    0x13F,   0xFF,    0x2D037,
                                                          0x2D03F, 0x2D83F, 0x2F83F, 0x2FE37, 0x2FE3F};
    // The index is the channel count, and each entry has exactly that many bits set, so
    // CountChannels turns an arrangement from this table back into the same count. A new entry has
    // to keep this. A count such as 16 is not in the table and gets its lowest bits below: (1 <<
    // 16) - 1 = 0xFFFF.
    if (channels >= 0 && channels < static_cast<std::int32_t>(std::size(kKnown)))
        return kKnown[channels];
    if (channels == 24)
        return 0x7307FFFF;
    // The n lowest bits on 32 bits (shift taken modulo 32, count capped at 64), then
    // sign-extended: 32 and 64 or more channels give 0.
    const std::uint32_t count = static_cast<std::uint32_t>(std::min(channels, 64));
    const std::uint32_t bits = (std::uint32_t{1} << (count & 31u)) - 1u;
    return static_cast<VST3::SpeakerArrangement>(static_cast<std::int64_t>(static_cast<std::int32_t>(bits)));
}

void CVST3Plug::FillBusInfo(const DSP::IIOConfiguration* configuration, CBusEntry& entry, std::int32_t bus,
                            VST3::BusDirection direction)
{
    entry.info.busType = bus == 0 ? VST3::kMain : VST3::kAux;
    entry.info.direction = direction;
    entry.info.mediaType = VST3::kAudio;
    if (configuration == nullptr)
    {
        entry.info.channelCount = 2;
        CopyToString128("Unused", entry.info.name);
        return;
    }
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    // Both directions are worked out even though one is returned, because
    // MergeDefaultChannelCounts settles the main pair together. A bus description overrides the
    // merged count afterwards. Any bus after the first starts from 0 channels and depends entirely
    // on its description.
    if (bus == 0)
    {
        inputs = configuration->GetInputs().GetCount();
        outputs = configuration->GetOutputs().GetCount();
        Plugin::MergeDefaultChannelCounts(inputs, outputs);
    }
    const DSP::IBusInfo* inputBus = Plugin::GetInputBusInfo(*configuration, bus);
    const DSP::IBusInfo* outputBus = Plugin::GetOutputBusInfo(*configuration, bus);
    if (inputBus != nullptr)
        inputs = inputBus->GetChannelCount();
    if (outputBus != nullptr)
        outputs = outputBus->GetChannelCount();
    entry.info.channelCount = direction == VST3::kInput ? inputs : outputs;
    const DSP::IBusInfo* own = direction == VST3::kInput ? inputBus : outputBus;
    const char* name = own != nullptr ? own->GetName() : nullptr;
    CopyToString128(name != nullptr ? name : "Main", entry.info.name);
}

void CVST3Plug::SetupBusInfos(const DSP::IIOConfiguration* configuration)
{
    // The whole table is refilled, not just the buses the configuration has, so that nothing from
    // an earlier configuration stays visible. Surplus entries appear as inactive stereo buses
    // named Unused. The active flag set by activateBus is left alone.
    auto fill =
        [configuration](std::vector<CBusEntry>& table, std::int32_t count, VST3::BusDirection direction)
    {
        const std::int32_t size = static_cast<std::int32_t>(table.size());
        for (std::int32_t j = 0; j < size; ++j)
        {
            CBusEntry& entry = table[static_cast<std::size_t>(j)];
            std::memset(&entry.info, 0, sizeof(entry.info));
            if (j < count)
            {
                FillBusInfo(configuration, entry, j, direction);
                entry.info.flags = VST3::BusInfo::kDefaultActive;
            }
            else
            {
                entry.info.mediaType = VST3::kAudio;
                entry.info.direction = direction;
                entry.info.busType = j == 0 ? VST3::kMain : VST3::kAux;
                entry.info.channelCount = 2;
                CopyToString128("Unused", entry.info.name);
                entry.info.flags = 0;
            }
            entry.arrangement = GetSpeakerArrangement(entry.info.channelCount);
        }
    };
    const std::int32_t inputBuses = configuration != nullptr ? Plugin::GetInputBusCount(*configuration) : 0;
    const std::int32_t outputBuses = configuration != nullptr ? Plugin::GetOutputBusCount(*configuration) : 0;
    fill(m_InputBuses, inputBuses, VST3::kInput);
    fill(m_OutputBuses, outputBuses, VST3::kOutput);
    // For a configuration without outputs, the first output bus copies the width of the first
    // input bus. With a mono input it shows 1 channel instead of the 2 given to unused buses. The
    // arrangement has to be derived again so that it agrees with the new count.
    if (outputBuses == 0 && !m_InputBuses.empty() && !m_OutputBuses.empty())
    {
        m_OutputBuses[0].info.channelCount = m_InputBuses[0].info.channelCount;
        m_OutputBuses[0].arrangement = GetSpeakerArrangement(m_OutputBuses[0].info.channelCount);
    }
}

CVST3Plug::CBestConfiguration
CVST3Plug::FindBestConfigurationForArrangements(const std::vector<CBusEntry>& inputs,
                                                const std::vector<CBusEntry>& outputs) const
{
    CBestConfiguration result;
    const DSP::IFilter* filter = m_pCore->GetMainFilter();
    if (filter == nullptr)
        return result;
    // Trailing buses without channels count as not requested. Counts of 2, 0, 1, 0 give index 2,
    // so three buses are needed; the empty one in between still holds its place.
    auto lastNonZero = [](const std::vector<CBusEntry>& requested)
    {
        std::int32_t last = -1;
        for (std::size_t i = 0; i < requested.size(); ++i)
            if (requested[i].info.channelCount != 0)
                last = static_cast<std::int32_t>(i);
        return last;
    };
    const std::int32_t lastIn = lastNonZero(inputs);
    const std::int32_t lastOut = lastNonZero(outputs);

    struct CScore
    {
        std::int32_t dIn, dOut, busIn, busOut, auxIn, auxOut;
    };
    // (a0, a1) beats (b0, b1) when neither is larger and one is smaller.
    auto dominates = [](std::int32_t a0, std::int32_t a1, std::int32_t b0, std::int32_t b1)
    { return a0 <= b0 && a1 <= b1 && (a0 < b0 || a1 < b1); };

    const DSP::IProcessInfo& set = filter->GetIOConfigurations();
    const std::int32_t count = Plugin::GetIOConfigurationCount(set);
    CScore best{};
    for (std::int32_t c = 0; c < count; ++c)
    {
        const DSP::IIOConfiguration* configuration = Plugin::GetIOConfiguration(set, c);
        if (configuration == nullptr)
            continue;
        std::int32_t inMain = Plugin::GetInputBusChannelCount(*configuration, 0);
        std::int32_t outMain = Plugin::GetOutputBusChannelCount(*configuration, 0);
        Plugin::MergeDefaultChannelCounts(inMain, outMain);
        const std::int32_t inBuses = Plugin::GetInputBusCount(*configuration);
        const std::int32_t outBuses = Plugin::GetOutputBusCount(*configuration);
        CScore score{};
        // Each difference is what the configuration offers beyond the request. lastIn and lastOut
        // are tested first because the request lists may be empty, and entry 0 must not be read
        // then.
        score.dIn = inMain - (lastIn >= 0 ? inputs[0].info.channelCount : 0);
        score.dOut = outMain - (lastOut >= 0 ? outputs[0].info.channelCount : 0);
        score.busIn = inBuses - (lastIn + 1);
        score.busOut = outBuses - (lastOut + 1);
        score.auxIn = 0;
        for (std::int32_t b = 1; b < std::min(lastIn + 1, inBuses); ++b)
            score.auxIn += std::abs(Plugin::GetInputBusChannelCount(*configuration, b) -
                                    inputs[static_cast<std::size_t>(b)].info.channelCount);
        score.auxOut = 0;
        for (std::int32_t b = 1; b < std::min(lastOut + 1, outBuses); ++b)
            score.auxOut += std::abs(Plugin::GetOutputBusChannelCount(*configuration, b) -
                                     outputs[static_cast<std::size_t>(b)].info.channelCount);
        // A configuration with too few main channels or buses is out, while one with more is
        // merely worse. Asked for stereo in and out, 1/1 scores -1 and is dropped, 2/2 scores 0
        // and is taken, and 2/6 with (0, 4) does not replace it.
        if (score.dIn < 0 || score.dOut < 0 || score.busIn < 0 || score.busOut < 0)
            continue;
        bool better = result.index < 0;
        if (!better)
        {
            // The criteria rank strictly: main channels first, spare buses only if those are
            // equal, then the channel differences of the further buses. A perfect side bus
            // therefore never makes up for a wider main bus.
            if (score.dIn != best.dIn || score.dOut != best.dOut)
                better = dominates(score.dIn, score.dOut, best.dIn, best.dOut);
            else if (score.busIn != best.busIn || score.busOut != best.busOut)
                better = dominates(score.busIn, score.busOut, best.busIn, best.busOut);
            else
                better = dominates(score.auxIn, score.auxOut, best.auxIn, best.auxOut);
        }
        if (better)
        {
            result.index = c;
            best = score;
        }
    }
    // Spare buses alone do not spoil an exact fit. A stereo request against a configuration with a
    // stereo main and one side bus, in a table of 2, has busIn 1 but lastIn + 1 = 1, so it is
    // exact. A mono request for a stereo side bus gives auxIn 1 and is not.
    if (result.index >= 0)
        result.exact = best.dIn == 0 && best.dOut == 0 && best.auxIn == 0 && best.auxOut == 0 &&
                       (best.busIn == 0 || lastIn + 1 != static_cast<std::int32_t>(m_InputBuses.size())) &&
                       (best.busOut == 0 || lastOut + 1 != static_cast<std::int32_t>(m_OutputBuses.size()));
    return result;
}

void CVST3Plug::UpdateChannelTotals()
{
    const DSP::IFilter* filter = m_pCore->GetMainFilter();
    if (filter == nullptr)
        return;
    const DSP::IIOConfiguration& configuration =
        Plugin::GetIOConfigurationOrDefault(filter->GetIOConfigurations(), m_Setup.ioConfigurationIndex);
    auto total = [&configuration](const std::vector<CBusEntry>& table, std::int32_t buses,
                                  std::int32_t (*channelsOf)(const DSP::IIOConfiguration&, std::int32_t))
    {
        const std::int32_t n = std::min(static_cast<std::int32_t>(table.size()), buses);
        std::int32_t last = 0;
        // Finds the last bus the host uses. Buses before it count in full, even if the host left
        // one empty, because their channels come first in the core's numbering. The last one
        // counts with the smaller of both widths. For a stereo main and stereo side bus this gives
        // 2 + 2 = 4, or just 2 once the host sets the side bus to zero.
        for (std::int32_t i = n - 1; i >= 0; --i)
            if (table[static_cast<std::size_t>(i)].info.channelCount != 0)
            {
                last = i;
                break;
            }
        std::int32_t sum = 0;
        for (std::int32_t b = 0; b < last; ++b)
            sum += channelsOf(configuration, b);
        return sum + std::min(table[static_cast<std::size_t>(last)].info.channelCount,
                              channelsOf(configuration, last));
    };
    m_Setup.inputCount =
        total(m_InputBuses, Plugin::GetInputBusCount(configuration), &Plugin::GetInputBusChannelCount);
    m_Setup.outputCount =
        total(m_OutputBuses, Plugin::GetOutputBusCount(configuration), &Plugin::GetOutputBusChannelCount);
}

// ---- preparation, timer and notifications ----------------------------------------------

void CVST3Plug::PrepareIfChanged()
{
    // Before the host has given a rate there is nothing to prepare with. NaN needs its own test
    // because it compares unequal even to itself, so the check below would never recognise it as
    // unchanged.
    if (m_SampleRate == 0.0 || std::isnan(m_SampleRate))
        return;
    if (m_SampleRate == m_LastSampleRate && SameSetup(m_Setup, m_LastSetup))
        return;
    m_LastSampleRate = m_SampleRate;
    m_LastSetup = m_Setup;
    // The initial state was loaded by the constructor; a prepare must not reset what
    // the host restored since.
    m_Setup.applyDefaults = false;
    m_pCore->PrepareProcessing(m_Setup, m_SampleRate);
    if (const DSP::IFilter* filter = m_pCore->GetMainFilter())
    {
        // Stored without raising m_LatencyChanged, unlike in RefreshTailAndLatency, so a prepare
        // does not by itself lead to a latency restart from OnTimer.
        m_Tail.store(filter->GetTailLength(), std::memory_order_relaxed);
        m_Latency.store(filter->GetLatency(), std::memory_order_relaxed);
    }
    OnConfigurationChanged();
}

void CVST3Plug::OnConfigurationChanged()
{
    const DSP::IFilter* filter = m_pCore->GetMainFilter();
    if (filter == nullptr)
        return;
    const DSP::IIOConfiguration& configuration = filter->GetCurrentIOConfiguration();
    // A negative count is raised to 0 before the cast, since it would otherwise become a huge
    // size.
    const std::size_t inputs = static_cast<std::size_t>(std::max(configuration.GetInputs().GetCount(), 0));
    const std::size_t outputs = static_cast<std::size_t>(std::max(configuration.GetOutputs().GetCount(), 0));
    const std::size_t length = static_cast<std::size_t>(std::max(m_Setup.maxBlockSize, 0));
    try
    {
        CacheBusLayout();
        m_InputStreams.resize(inputs);
        m_OutputStreams.resize(outputs);
        m_OutputScratch.resize(outputs);
        // Scratch buffers grow but do not shrink. After a change from 512 to 256 frames they still
        // hold 512, while the capacity published below is 256.
        for (std::vector<float>& buffer : m_OutputScratch)
            if (buffer.size() < length)
                buffer.resize(length, 0.0f);
    }
    catch (const std::exception&)
    {
        // Without room for the block the host's blocks are refused.
        m_BlockCapacity.store(0, std::memory_order_release);
        return;
    }
    // Stored last and with release order, so that a thread which reads the capacity with acquire
    // order also sees the resized buffers.
    m_BlockCapacity.store(static_cast<std::int32_t>(length), std::memory_order_release);
}

void CVST3Plug::CacheBusLayout()
{
    const DSP::IFilter* filter = m_pCore->GetMainFilter();
    if (filter == nullptr)
        return;
    const DSP::IIOConfiguration& configuration = filter->GetCurrentIOConfiguration();
    // The resizes may allocate and throw. OnConfigurationChanged calls this inside its try block
    // for that reason.
    m_InputBusChannels.resize(static_cast<std::size_t>(std::max(Plugin::GetInputBusCount(configuration), 0)));
    for (std::size_t b = 0; b < m_InputBusChannels.size(); ++b)
        m_InputBusChannels[b] = Plugin::GetInputBusChannelCount(configuration, static_cast<std::int32_t>(b));
    m_OutputBusChannels.resize(static_cast<std::size_t>(std::max(Plugin::GetOutputBusCount(configuration), 0)));
    for (std::size_t b = 0; b < m_OutputBusChannels.size(); ++b)
        m_OutputBusChannels[b] = Plugin::GetOutputBusChannelCount(configuration, static_cast<std::int32_t>(b));
    m_ConfigurationHasOutputs = configuration.GetOutputs().GetCount() != 0;
}

void CVST3Plug::RefreshTailAndLatency()
{
    const DSP::IFilter* filter = m_pCore->GetMainFilter();
    if (filter == nullptr)
        return;
    m_Tail.store(filter->GetTailLength(), std::memory_order_relaxed);
    const std::int32_t latency = filter->GetLatency();
    // exchange stores the new latency and returns the old one in a single step, so a change is
    // flagged once and an equal value raises nothing. The host is not called from here; the flag
    // waits for OnTimer.
    if (latency != m_Latency.exchange(latency, std::memory_order_relaxed))
        m_LatencyChanged.exchange(1);
}

void CVST3Plug::OnTimer()
{
    std::int32_t expected = 1;
    // The flag is cleared before the host is told, so a change that arrives during the
    // notification raises it again for the next tick. Several changes between two ticks lead to
    // one restart, and the host then reads the newest value through getLatencySamples.
    if (m_LatencyChanged.compare_exchange_strong(expected, 0))
        NotifyLatencyChanged();
    if (m_pCore->ConsumePendingFlag())
        NotifyParamTitlesChanged();
    // Also hands over whatever the adapters queued from the audio thread.
    m_pController->GetHostNotifier().ScheduleDelivery();
}

void CVST3Plug::NotifyLatencyChanged()
{
    m_pController->RestartComponent(VST3::kLatencyChanged);
}

void CVST3Plug::NotifyParamTitlesChanged()
{
    m_pController->RestartComponent(VST3::kParamTitlesChanged);
}

} // namespace CorvelExt::VST3Plugin
