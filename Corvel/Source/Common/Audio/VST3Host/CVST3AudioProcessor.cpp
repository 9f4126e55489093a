/*
 * Runs a VST3 plug-in for the host: it lists the bus layouts the component accepts, applies one in
 * Prepare, and turns each host block into one or more process calls with parameter changes, events
 * and transport. Parameter edits reach the plug-in by comparing a cache with the values last sent.
 * While the host delivers no blocks, a timer or an explicit flush sends them instead. One lock
 * keeps set-up, blocks, flushes, timer calls and release apart, and atomic flags and block
 * counters tell the other threads what the audio thread is doing. Prepare has to run before
 * Process reaches the plug-in.
 */
#include "Audio/VST3Host/CVST3AudioProcessor.h"

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/IOConfigurationLists.h"
#include "Audio/DSP/IOConfigurationSelection.h"
#include "Audio/DSP/ITransportInfo.h"
#include "Audio/MIDI/IConstMIDIEvent.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "Platform/VST3/CMemoryStream.h"
#include "Platform/VST3/FUnknownHelpers.h"
#include "Platform/VST3/VST3Text.h"
#include "System/CMonotonicClock.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <thread>

namespace Corvel::Audio::VST3Host {

namespace {

// Arrangements offered to each bus while the configurations are enumerated.
constexpr VST3::SpeakerArrangement kCandidateArrangements[8] = {0x80000, 0x3, 0x7, 0x107, 0x37, 0x3F, 0x13F, 0xFF};

// Maps a pitch bend, shifted by 8192 to the range 0 to 16383, onto 0 to 1. The centre lands at
// 8192 / 16383, about 0.50003.
constexpr double kPitchBendScale = 1.0 / 16383.0;

std::int64_t HostClockNanoseconds() // audio thread
{
    return static_cast<std::int64_t>(System::CMonotonicClock::GetInstance().GetTime());
}

// Values above 2147483647 are held at that limit. A plain cast could turn them negative, and
// GetTailLength uses -1 as its mark for an endless tail.
std::int32_t ToInt32(VST3::uint32 value)
{
    return value > static_cast<VST3::uint32>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(value);
}

// One bus as the configuration lists see it. firstChannel counts through the channels of all
// listed buses of the same direction, so two stereo buses start at 0 and 2.
struct CBusDescription
{
    std::string name;
    std::int32_t channels = 0;
    std::int32_t firstChannel = 0;
};

// The component's description of the first count buses of one direction; buses whose
// information cannot be read are left out.
std::vector<CBusDescription> DescribeBuses(VST3::IComponent* component, VST3::BusDirection direction,
                                           std::int32_t count, std::int32_t& totalChannels)
{
    std::vector<CBusDescription> buses;
    totalChannels = 0;
    for (std::int32_t k = 0; k < count; ++k)
    {
        VST3::BusInfo info{};
        // A skipped bus takes no place and no channels, so positions in the result can be lower
        // than the component's own bus indices.
        if (component->getBusInfo(VST3::kAudio, direction, k, info) != VST3::kResultOk)
            continue;
        CBusDescription bus;
        bus.name = VST3::ToUTF8(info.name);
        bus.channels = std::max(info.channelCount, 0);
        bus.firstChannel = totalChannels;
        totalChannels += bus.channels;
        buses.push_back(std::move(bus));
    }
    return buses;
}

// Compares channel counts and positions but not names: layouts that differ in their bus names
// alone count as the same.
bool SameBuses(const Containers::IConstVector<DSP::IBusInfo>& existing, const std::vector<CBusDescription>& buses)
{
    if (existing.GetCount() != static_cast<std::int32_t>(buses.size()))
        return false;
    for (std::int32_t k = 0; k < existing.GetCount(); ++k)
    {
        const DSP::IBusInfo& bus = existing.GetAt(k);
        if (bus.GetChannelCount() != buses[static_cast<std::size_t>(k)].channels ||
            bus.GetFirstChannel() != buses[static_cast<std::size_t>(k)].firstChannel)
            return false;
    }
    return true;
}

void FillBusList(DSP::CIOConfiguration::Buses& list, const std::vector<CBusDescription>& buses)
{
    DSP::Detail::ResizeWithFreshElements(list, static_cast<std::int32_t>(buses.size()));
    for (std::size_t k = 0; k < buses.size(); ++k)
    {
        DSP::CBusInfo& bus = list.GetVector()[static_cast<std::int32_t>(k)];
        bus.SetName(buses[k].name.c_str());
        bus.firstChannel = buses[k].firstChannel;
        bus.channelCount = buses[k].channels;
    }
}

// Keeps the low seven bits, as a MIDI data byte must not have its top bit set. A negative input
// stays in range too: -1 becomes 127.
std::uint8_t DataByte(std::int32_t value)
{
    return static_cast<std::uint8_t>(value & 0x7F);
}

std::int32_t NoteVelocity(float velocity)
{
    return static_cast<std::int32_t>(std::clamp(velocity * 127.0f, 0.0f, 127.0f) + 0.5f);
}

} // namespace

// The two change lists take their size from m_Parameters, so that member has to be declared, and
// thereby initialised, before them. Any of the three interfaces may be null; the methods that need
// a missing one return early or answer a neutral value.
CVST3AudioProcessor::CVST3AudioProcessor(VST3::IAudioProcessor* processor, VST3::IComponent* component,
                                         VST3::IEditController* controller)
    : m_Parameters(controller),
      m_InputChanges(std::max(m_Parameters.GetValuesCount(), 0), kPointsPerParameter),
      m_OutputChanges(std::max(m_Parameters.GetValuesCount(), 0), kPointsPerParameter)
{
    // The object holds its own reference to each interface. ReleaseInterfaces gives them back,
    // together with the one the query for the MIDI mapping obtained.
    m_pProcessor = processor;
    m_pComponent = component;
    m_pController = controller;
    if (m_pProcessor != nullptr)
        m_pProcessor->addRef();
    if (m_pComponent != nullptr)
        m_pComponent->addRef();
    if (m_pController != nullptr)
    {
        m_pController->addRef();
        m_pMidiMapping = VST3::Query<VST3::IMidiMapping>(m_pController);
    }

    BuildConfigurations();
    FindBypassParameter();
    // Zero is the assumed starting value of each parameter, so without a restore the first
    // collection sends the cached values that differ from 0. NaN in the second list means that no
    // unconfirmed value is outstanding.
    m_LastSentValues.assign(static_cast<std::size_t>(std::max(m_Parameters.GetValuesCount(), 0)), 0.0);
    m_UnconfirmedValues.assign(m_LastSentValues.size(), std::numeric_limits<double>::quiet_NaN());

    // An index found here implies a controller, since FindBypassParameter returns early without
    // one. The state is read before the listener is connected, so the flag starts from the
    // plug-in's own value.
    if (m_BypassParameterIndex >= 0)
    {
        const VST3::ParamID id = m_Parameters.GetParamID(m_BypassParameterIndex);
        const bool bypassed = m_pController->getParamNormalized(id) > 0.5;
        if (m_bBypassed.exchange(bypassed) != bypassed)
            m_BypassChanged.Notify();
        if (CVST3HostParamAdapter* adapter = m_Parameters.GetAdapter(m_BypassParameterIndex))
        {
            adapter->GetValueChangedEvent().Connect(m_BypassListener);
            m_bBypassListenerConnected = true;
        }
    }

    // The timer starts last because OnTimer uses the members set up above.
    if (System::CMessageLoopThread* thread = m_SharedThread.Get())
    {
        m_pTimerCommand = new (std::nothrow) Core::TCommand<CVST3AudioProcessor>(this, &CVST3AudioProcessor::OnTimer);
        if (m_pTimerCommand != nullptr)
            thread->AddTimer(kTimerPeriodMs, m_pTimerCommand);
    }
}

// ReleaseInterfaces comes first, so the timer is gone before the listener and the shared thread
// are let go. It may have run earlier: it clears what it releases, and a second call finds nothing
// left to stop.
CVST3AudioProcessor::~CVST3AudioProcessor()
{
    ReleaseInterfaces();
    if (m_bBypassListenerConnected)
        if (CVST3HostParamAdapter* adapter = m_Parameters.GetAdapter(m_BypassParameterIndex))
            adapter->GetValueChangedEvent().DisconnectAll(&m_BypassListener);
    m_bBypassListenerConnected = false;
    m_SharedThread.Release();
}

void CVST3AudioProcessor::ReleaseInterfaces()
{
    if (m_pTimerCommand != nullptr)
    {
        // Waits out a running tick, so nothing below races with the timer.
        if (System::CMessageLoopThread* thread = m_SharedThread.Get())
            thread->RemoveTimer(m_pTimerCommand, true);
        m_pTimerCommand = nullptr;
    }
    // Taken after the timer has been removed and not before: the removal waits for a running tick.
    // The lock then keeps a block or a flush from using the interfaces while they are released.
    m_ProcessingLock.Lock();
    // A component is deactivated before its owner terminates it.
    if (m_pComponent != nullptr && m_pProcessor != nullptr && m_bPrepared.load())
    {
        // Processing is switched off before the component is deactivated, the reverse of the order
        // at the end of Prepare.
        Stop();
        m_pComponent->setActive(false);
    }
    m_bPrepared = false;
    // The parameter collection lets go of the controller while this object still holds its
    // reference.
    m_Parameters.Detach();
    VST3::ReleaseAndClear(m_pProcessor);
    VST3::ReleaseAndClear(m_pComponent);
    VST3::ReleaseAndClear(m_pMidiMapping);
    VST3::ReleaseAndClear(m_pController);
    m_ProcessingLock.Unlock();
}

// ---- buses and configurations ----

VST3::SpeakerArrangement CVST3AudioProcessor::GetDefaultSpeakerArrangement(std::int32_t channels)
{
    // Each listed value has exactly as many bits set as the channel count it stands for; 0x37 for
    // five channels has five. SetupBusBuffers relies on this, as it counts the bits to learn how
    // many channel pointers a bus needs.
    switch (channels)
    {
    case 0: return 0;
    case 1: return 0x80000;
    case 2: return 0x3;
    case 3: return 0x7;
    case 4: return 0x107;
    case 5: return 0x37;
    case 6: return 0x3F;
    case 7: return 0x13F;
    case 8: return 0xFF;
    case 9: return 0x2D037;
    case 10: return 0x2D03F;
    case 11: return 0x2D83F;
    case 12: return 0x2F83F;
    case 13: return 0x2FE37;
    case 14: return 0x2FE3F;
    case 24: return 0x7307FFFF;
    default: break;
    }
    if (channels < 0)
        return 0;
    // Shifting a 64-bit value by 64 or more is undefined, so such counts get all bits set.
    // CountSpeakers then answers 64 for them.
    if (channels >= 64)
        return ~VST3::SpeakerArrangement{0};
    // Other counts get their lowest bits set: 16 channels give 0xFFFF.
    return (VST3::SpeakerArrangement{1} << channels) - 1;
}

// An arrangement has one bit for each speaker, so the number of set bits is the channel count:
// 0x107 gives 4.
std::int32_t CVST3AudioProcessor::CountSpeakers(VST3::SpeakerArrangement arrangement)
{
    return std::popcount(arrangement);
}

// The index is that of a configuration in m_ProcessInfo, because AddConfiguration extends both
// lists together. Null when out of range. The pointer refers into a vector and does not outlive a
// change to it.
const std::vector<CVST3AudioProcessor::CBusState>* CVST3AudioProcessor::GetBusStates(std::int32_t index) const
{
    if (index < 0 || index >= static_cast<std::int32_t>(m_BusStates.size()))
        return nullptr;
    return &m_BusStates[static_cast<std::size_t>(index)];
}

// Finds the layouts by trying them on the component: first its default, then candidate
// arrangements it is asked to accept. Bus counts are fixed here and size the buffer lists that
// Prepare fills later. Without a component or processor the configuration list gets no entries
// from here.
void CVST3AudioProcessor::BuildConfigurations()
{
    if (m_pComponent == nullptr || m_pProcessor == nullptr)
        return;
    m_AudioInputBuses = std::max(m_pComponent->getBusCount(VST3::kAudio, VST3::kInput), 0);
    m_AudioOutputBuses = std::max(m_pComponent->getBusCount(VST3::kAudio, VST3::kOutput), 0);
    m_EventInputBuses = std::max(m_pComponent->getBusCount(VST3::kEvent, VST3::kInput), 0);
    m_EventOutputBuses = std::max(m_pComponent->getBusCount(VST3::kEvent, VST3::kOutput), 0);
    const auto inputs = static_cast<std::size_t>(m_AudioInputBuses);
    const auto outputs = static_cast<std::size_t>(m_AudioOutputBuses);
    m_InputBuffers.assign(inputs, VST3::AudioBusBuffers{});
    m_FlushInputBuffers.assign(inputs, VST3::AudioBusBuffers{});
    m_InputChannels.resize(inputs);
    m_OutputBuffers.assign(outputs, VST3::AudioBusBuffers{});
    m_FlushOutputBuffers.assign(outputs, VST3::AudioBusBuffers{});
    m_OutputChannels.resize(outputs);

    // The component's own default: its default-active buses.
    std::vector<CBusState> defaults(inputs + outputs);
    // The last default-active bus of each direction, indexed by the direction value. The start of
    // -1 becomes a count of 0 below. In the state vector all input buses come first and output bus
    // k sits at inputs + k.
    std::int32_t lastActive[2] = {-1, -1};
    for (VST3::BusDirection direction : {VST3::kInput, VST3::kOutput})
    {
        const std::int32_t count = direction == VST3::kInput ? m_AudioInputBuses : m_AudioOutputBuses;
        const std::size_t first = direction == VST3::kInput ? 0 : inputs;
        for (std::int32_t k = 0; k < count; ++k)
        {
            CBusState& state = defaults[first + static_cast<std::size_t>(k)];
            VST3::BusInfo info{};
            if (m_pComponent->getBusInfo(VST3::kAudio, direction, k, info) != VST3::kResultOk)
            {
                state.active = false;
                continue;
            }
            VST3::SpeakerArrangement arrangement = 0;
            // When the processor cannot name its arrangement, one is made up from the channel
            // count alone.
            if (m_pProcessor->getBusArrangement(direction, k, arrangement) != VST3::kResultOk)
                arrangement = GetDefaultSpeakerArrangement(info.channelCount);
            state.arrangement = arrangement;
            // A bus that is not active by default can still be listed when a later one is. With
            // outputs 0 and 2 default-active, the count passed below is 3 and bus 1 is kept as
            // inactive.
            if ((info.flags & VST3::BusInfo::kDefaultActive) == 0)
                state.active = false;
            else
                lastActive[direction] = k;
        }
    }
    // This has to precede the trials below: AddConfiguration reads the bus information from the
    // component, and setBusArrangements can change it. Being added first also puts the default at
    // index 0, which Prepare falls back to.
    AddConfiguration(lastActive[VST3::kInput] + 1, lastActive[VST3::kOutput] + 1, defaults);

    // What else the component accepts: the candidates on the first and the further
    // buses of each direction, over every count of active buses.
    std::int32_t slotCount = 0;
    // Up to four slots exist, each taking three bits of the combination number to pick one of the
    // eight candidates. With one input and one output bus there are 2 slots and 64 combinations;
    // with several of both, 4 slots and 4096. Combination 10 (binary 001010) picks candidate 2 for
    // slot 0 and candidate 1 for slot 1. Without buses a single pass remains.
    const std::int32_t firstInputSlot = m_AudioInputBuses > 0 ? slotCount++ : -1;
    const std::int32_t otherInputSlot = m_AudioInputBuses > 1 ? slotCount++ : -1;
    const std::int32_t firstOutputSlot = m_AudioOutputBuses > 0 ? slotCount++ : -1;
    const std::int32_t otherOutputSlot = m_AudioOutputBuses > 1 ? slotCount++ : -1;
    const std::int32_t combinations = 1 << (3 * slotCount);
    auto candidate = [](std::int32_t combination, std::int32_t slot) {
        return kCandidateArrangements[(combination >> (3 * slot)) & 7];
    };

    // At least one element, so that data() gives a usable pointer even for a direction without
    // buses.
    std::vector<VST3::SpeakerArrangement> inputArrangements(std::max<std::size_t>(inputs, 1));
    std::vector<VST3::SpeakerArrangement> outputArrangements(std::max<std::size_t>(outputs, 1));
    std::vector<CBusState> states(inputs + outputs);
    // a and b are the numbers of input and output buses that get a candidate; the buses after them
    // are offered an empty arrangement of 0. A direction that has buses starts at one, so its
    // first bus takes part in each trial.
    for (std::int32_t m = 0; m < combinations; ++m)
        for (std::int32_t a = m_AudioInputBuses > 0 ? 1 : 0; a <= m_AudioInputBuses; ++a)
            for (std::int32_t b = m_AudioOutputBuses > 0 ? 1 : 0; b <= m_AudioOutputBuses; ++b)
            {
                for (std::int32_t k = 0; k < m_AudioInputBuses; ++k)
                    inputArrangements[static_cast<std::size_t>(k)] =
                        k < a ? candidate(m, k == 0 ? firstInputSlot : otherInputSlot) : 0;
                for (std::int32_t k = 0; k < m_AudioOutputBuses; ++k)
                    outputArrangements[static_cast<std::size_t>(k)] =
                        k < b ? candidate(m, k == 0 ? firstOutputSlot : otherOutputSlot) : 0;
                // An accepted trial remains set in the component, and AddConfiguration describes
                // the buses from that state. The two calls therefore belong together, with no
                // other trial in between.
                if (m_pProcessor->setBusArrangements(inputArrangements.data(), m_AudioInputBuses,
                                                     outputArrangements.data(),
                                                     m_AudioOutputBuses) != VST3::kResultOk)
                    continue;
                // Of the buses that got a candidate, each leading group is listed as active in
                // turn. For a = 2 and b = 1 this adds the pairs 1/1 and 2/1. Layouts that equal an
                // earlier one are dropped by AddConfiguration.
                for (std::int32_t i = a > 0 ? 1 : 0; i <= a; ++i)
                    for (std::int32_t o = b > 0 ? 1 : 0; o <= b; ++o)
                    {
                        for (std::int32_t k = 0; k < m_AudioInputBuses; ++k)
                            states[static_cast<std::size_t>(k)] = {k < i, inputArrangements[static_cast<std::size_t>(k)]};
                        for (std::int32_t k = 0; k < m_AudioOutputBuses; ++k)
                            states[inputs + static_cast<std::size_t>(k)] = {
                                k < o, outputArrangements[static_cast<std::size_t>(k)]};
                        AddConfiguration(i, o, states);
                    }
            }

    // The main bus and channel figures are worked out after the list is complete.
    m_ProcessInfo.UpdateMainBuses();
    m_ProcessInfo.UpdateMainChannelCounts();
}

// Adds the layout the component has at this moment, limited to the given numbers of leading buses.
// False when an equal one is listed already; the earlier entry and its bus states then stay in
// force. The comparison covers total channels, bus sizes and bus positions, not the arrangements,
// so the first arrangement found for a channel layout wins.
bool CVST3AudioProcessor::AddConfiguration(std::int32_t inputs, std::int32_t outputs,
                                           const std::vector<CBusState>& states)
{
    std::int32_t inputChannels = 0;
    std::int32_t outputChannels = 0;
    const std::vector<CBusDescription> inputBuses = DescribeBuses(m_pComponent, VST3::kInput, inputs, inputChannels);
    const std::vector<CBusDescription> outputBuses =
        DescribeBuses(m_pComponent, VST3::kOutput, outputs, outputChannels);

    auto& list = m_ProcessInfo.configurations.GetVector();
    for (std::int32_t k = 0; k < list.GetCount(); ++k)
    {
        const DSP::CIOConfiguration& existing = list[k];
        if (existing.inputs.GetCount() == inputChannels && existing.outputs.GetCount() == outputChannels &&
            SameBuses(existing.GetInputBuses(), inputBuses) && SameBuses(existing.GetOutputBuses(), outputBuses))
            return false;
    }

    DSP::CIOConfiguration configuration(inputChannels, outputChannels);
    FillBusList(configuration.inputBuses, inputBuses);
    FillBusList(configuration.outputBuses, outputBuses);
    // The configuration and its bus states are appended together, because Prepare uses one index
    // for both lists.
    list.SetSize(list.GetCount() + 1);
    list[list.GetCount() - 1] = configuration;
    m_BusStates.push_back(states);
    return true;
}

const DSP::CProcessInfo& CVST3AudioProcessor::GetIOConfigurations() const
{
    return m_ProcessInfo;
}

// Answers the process info itself while no listed configuration is selected. That is also the case
// after a Prepare whose set-up named no valid index, even though one was chosen for the plug-in
// then.
const DSP::CIOConfiguration& CVST3AudioProcessor::GetCurrentIOConfiguration() const
{
    const auto& list = m_ProcessInfo.configurations.GetVector();
    if (m_CurrentConfiguration >= 0 && m_CurrentConfiguration < list.GetCount())
        return list[m_CurrentConfiguration];
    return m_ProcessInfo;
}

// -1 stands for an endless tail. A finite one is limited to the signed range by ToInt32 and so
// cannot be mistaken for it.
std::int32_t CVST3AudioProcessor::GetTailLength() const // audio thread
{
    if (m_pProcessor == nullptr)
        return 0;
    const VST3::uint32 tail = m_pProcessor->getTailSamples();
    if (tail == VST3::kInfiniteTail)
        return -1;
    return ToInt32(tail);
}

std::int32_t CVST3AudioProcessor::GetLatency() const // audio thread
{
    if (m_pProcessor == nullptr)
        return 0;
    return ToInt32(m_pProcessor->getLatencySamples());
}

// ---- set-up ----

void CVST3AudioProcessor::SetupBusBuffers(VST3::BusDirection direction, std::vector<CBusState>& states,
                                          std::int32_t firstState, std::int32_t busCount, std::int32_t maxChannels,
                                          std::vector<VST3::AudioBusBuffers>& buffers,
                                          std::vector<VST3::AudioBusBuffers>& flushBuffers,
                                          std::vector<CBusBuffers>& owned, std::int32_t& totalChannels)
{
    // Counts the channels of the buses handled so far, inactive ones included, so that the flat
    // channel numbers match the order in which MapInputs and MapOutputs walk the buses.
    std::int32_t running = 0;
    for (std::int32_t k = 0; k < busCount; ++k)
    {
        CBusState& state = states[static_cast<std::size_t>(firstState + k)];
        bool active = state.active;
        // A negative limit means none. Otherwise a bus is switched off when it starts at or after
        // the limit: with stereo buses and a limit of 2 the second one, starting at 2, is off,
        // while a limit of 3 leaves it on.
        if (maxChannels >= 0 && running >= maxChannels)
            active = false;
        m_pComponent->activateBus(VST3::kAudio, direction, k, active ? 1 : 0);

        const std::int32_t channels = CountSpeakers(state.arrangement);
        CBusBuffers& arrays = owned[static_cast<std::size_t>(k)];
        // The arrays are sized before their addresses are stored below, since assigning can move
        // the storage. These pointers are filled for each block, while the flush pointers stay
        // null for calls without samples.
        arrays.channels.assign(static_cast<std::size_t>(channels), nullptr);
        arrays.flushChannels.assign(static_cast<std::size_t>(channels), nullptr);
        VST3::AudioBusBuffers& buffer = buffers[static_cast<std::size_t>(k)];
        buffer.numChannels = channels;
        buffer.silenceFlags = 0;
        buffer.channelBuffers32 = arrays.channels.data();
        VST3::AudioBusBuffers& flush = flushBuffers[static_cast<std::size_t>(k)];
        flush.numChannels = channels;
        flush.silenceFlags = 0;
        flush.channelBuffers32 = arrays.flushChannels.data();
        running += channels;
    }
    totalChannels = running;
}

// Takes the plug-in out of processing, applies sample rate, block size and buses, then activates
// it and starts it again. The lock is held throughout, so a block, a flush or a timer call waits
// or stays away until the new buffers are in place.
void CVST3AudioProcessor::Prepare(const DSP::CProcessSetup& setup, double sampleRate)
{
    // Set at the start and again at the end, so that the timer does not count a long set-up as
    // host silence.
    m_bProcessed = true;
    m_ProcessingLock.Lock();
    m_bHostProcessing = true;
    // Until the first block arrives, FlushParameterChanges has no audio thread to rely on and
    // sends the changes itself.
    m_bBlockSincePrepare = false;
    m_ProcessMode = setup.offline ? VST3::kOffline : VST3::kRealtime;

    if (m_pComponent != nullptr && m_pProcessor != nullptr)
    {
        // VST3 expects set-up and bus changes on an inactive component, so processing and
        // activation are both ended first.
        Stop();
        m_pComponent->setActive(false);

        m_SampleRate = sampleRate;
        // Zero records that no size was given. The plug-in is told kDefaultBlockSize in that case,
        // and Process cuts its slices by the same default, so the two have to stay in step.
        m_MaxBlockSize = setup.maxBlockSize > 0 ? setup.maxBlockSize : 0;
        const std::int32_t maxSamples = setup.maxBlockSize > 0 ? setup.maxBlockSize : kDefaultBlockSize;
        VST3::ProcessSetup processSetup{m_ProcessMode, VST3::kSample32, maxSamples, sampleRate};
        m_pProcessor->setupProcessing(processSetup);

        const std::int32_t count = m_ProcessInfo.configurations.GetCount();
        std::int32_t used = -1;
        if (setup.ioConfigurationIndex >= 0 && setup.ioConfigurationIndex < count)
        {
            m_CurrentConfiguration = setup.ioConfigurationIndex;
            used = setup.ioConfigurationIndex;
        }
        else
        {
            // The selection stays at -1 although a layout is still picked for the plug-in: the
            // best match for its bus counts, or else the first entry, which is its default.
            m_CurrentConfiguration = -1;
            used = Plugin::FindBestIOConfiguration(m_ProcessInfo, -1, -1, m_AudioInputBuses, m_AudioOutputBuses);
            if (used < 0 || used >= count)
                used = count > 0 ? 0 : -1;
        }

        if (used >= 0)
        {
            // A copy, because the arrangements read back below may differ from the listed ones and
            // must not alter the stored configuration.
            std::vector<CBusState> states = m_BusStates[static_cast<std::size_t>(used)];
            const auto inputs = static_cast<std::size_t>(m_AudioInputBuses);
            std::vector<VST3::SpeakerArrangement> inputArrangements(std::max<std::size_t>(inputs, 1));
            std::vector<VST3::SpeakerArrangement> outputArrangements(
                std::max<std::size_t>(static_cast<std::size_t>(m_AudioOutputBuses), 1));
            for (std::int32_t k = 0; k < m_AudioInputBuses; ++k)
                inputArrangements[static_cast<std::size_t>(k)] = states[static_cast<std::size_t>(k)].arrangement;
            for (std::int32_t k = 0; k < m_AudioOutputBuses; ++k)
                outputArrangements[static_cast<std::size_t>(k)] = states[inputs + static_cast<std::size_t>(k)].arrangement;
            // The result is not tested: the arrangements read back afterwards decide how many
            // channels the buffers get, whether or not the request was accepted.
            m_pProcessor->setBusArrangements(inputArrangements.data(), m_AudioInputBuses, outputArrangements.data(),
                                             m_AudioOutputBuses);
            // The component has the last word on what it runs with.
            for (std::int32_t k = 0; k < m_AudioInputBuses; ++k)
            {
                VST3::SpeakerArrangement arrangement = 0;
                if (m_pProcessor->getBusArrangement(VST3::kInput, k, arrangement) == VST3::kResultOk)
                    states[static_cast<std::size_t>(k)].arrangement = arrangement;
            }
            for (std::int32_t k = 0; k < m_AudioOutputBuses; ++k)
            {
                VST3::SpeakerArrangement arrangement = 0;
                if (m_pProcessor->getBusArrangement(VST3::kOutput, k, arrangement) == VST3::kResultOk)
                    states[inputs + static_cast<std::size_t>(k)].arrangement = arrangement;
            }

            SetupBusBuffers(VST3::kInput, states, 0, m_AudioInputBuses, setup.inputCount, m_InputBuffers,
                            m_FlushInputBuffers, m_InputChannels, m_TotalInputChannels);
            SetupBusBuffers(VST3::kOutput, states, m_AudioInputBuses, m_AudioOutputBuses, setup.outputCount,
                            m_OutputBuffers, m_FlushOutputBuffers, m_OutputChannels, m_TotalOutputChannels);

            // One sample for each channel of both directions, so that ProcessSilentSample finds
            // its memory ready.
            std::size_t channels = 0;
            for (auto* list : {&m_InputChannels, &m_OutputChannels})
                for (const auto& bus : *list)
                    channels += bus.channels.size();
            m_SilentSamples.assign(channels, 0.0f);
            // One set of scratch streams serves both directions, so the larger channel total is
            // enough: 2 inputs and 6 outputs need 6. The full block length is set here, ahead of
            // the calls on the audio thread.
            m_Scratch.resize(static_cast<std::size_t>(std::max(m_TotalInputChannels, m_TotalOutputChannels)));
            for (auto& stream : m_Scratch)
                stream.SetLength(maxSamples);
            // The dry path has as many channels as both sides can supply, so 1 input and 2 outputs
            // give 1. The delay itself is set after activation.
            m_BypassDelay.Setup(0, std::min(m_TotalInputChannels, m_TotalOutputChannels));
        }

        // Activation comes before the switch to processing. The latency is asked for after both,
        // when the new rate, block size and buses are in effect.
        m_pComponent->setActive(true);
        Start();
        m_BypassDelay.Setup(std::max(GetLatency(), 0), -1);
    }

    m_bPrepared = true;
    m_ProcessingLock.Unlock();
    m_bProcessed = true;
}

// The atomic exchange makes a repeated call do nothing, so the plug-in sees one switch for each
// change of state. FlushParameterChanges and OnTimer read the same flag before they call the
// plug-in.
void CVST3AudioProcessor::Start()
{
    if (m_pProcessor == nullptr || m_bProcessing.exchange(true))
        return;
    m_pProcessor->setProcessing(1);
}

void CVST3AudioProcessor::Stop()
{
    if (m_pProcessor == nullptr || !m_bProcessing.exchange(false))
        return;
    m_pProcessor->setProcessing(0);
}

void CVST3AudioProcessor::Reset()
{
}

// ---- bypass ----

void CVST3AudioProcessor::FindBypassParameter()
{
    // The first parameter flagged as bypass ends the search, even when the collection cannot drive
    // it. If the index stays negative, Process does the bypassing itself with a delay line.
    if (m_pController == nullptr)
        return;
    const std::int32_t count = m_pController->getParameterCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        VST3::ParameterInfo info{};
        if (m_pController->getParameterInfo(i, info) == VST3::kResultOk &&
            (info.flags & VST3::ParameterInfo::kIsBypass) != 0)
        {
            // The collection holds one adapter per controller parameter; one it could not
            // read cannot be driven.
            if (i < m_Parameters.GetValuesCount() && m_Parameters.GetParamID(i) == info.id)
                m_BypassParameterIndex = i;
            return;
        }
    }
}

// A plug-in with its own bypass gets the change as a parameter value. One without it is bypassed
// in Process, which reads the flag set here.
void CVST3AudioProcessor::SetBypass(bool bypassed) // audio thread
{
    // Raised while the adapter takes the new value, so that OnBypassParameterChanged ignores the
    // echo. Without it, a single change could be answered twice. The notification comes after it
    // is lowered, and for a real change alone.
    m_bSettingBypass = true;
    const bool old = m_bBypassed.exchange(bypassed);
    if (m_BypassParameterIndex >= 0 && m_pController != nullptr)
        if (CVST3HostParamAdapter* adapter = m_Parameters.GetAdapter(m_BypassParameterIndex))
        {
            const auto& info = adapter->GetInfo();
            adapter->SetValue(bypassed ? info.GetMaxValue() : info.GetMinValue());
        }
    m_bSettingBypass = false;
    if (old != bypassed)
        m_BypassChanged.Notify();
}

bool CVST3AudioProcessor::IsBypassed() const // audio thread
{
    return m_bBypassed.load();
}

Core::IEventProvider* CVST3AudioProcessor::GetBypassChangedEvent()
{
    return &m_BypassChanged;
}

// Follows a bypass change that did not come from SetBypass, such as one made in the plug-in's
// editor. The state is taken from the controller with the same 0.5 threshold as in the
// constructor, and listeners hear of it when it differs from the one held.
void CVST3AudioProcessor::OnBypassParameterChanged()
{
    if (m_bSettingBypass.load() || m_BypassParameterIndex < 0)
        return;
    VST3::IEditController* controller = m_pController;
    if (controller == nullptr)
        return;
    const bool bypassed = controller->getParamNormalized(m_Parameters.GetParamID(m_BypassParameterIndex)) > 0.5;
    if (m_bBypassed.exchange(bypassed) != bypassed)
        m_BypassChanged.Notify();
}

// ---- parameters ----

CVST3HostParamsAdapter& CVST3AudioProcessor::GetParameters()
{
    return m_Parameters;
}

const CVST3HostParamsAdapter& CVST3AudioProcessor::GetParameters() const
{
    return m_Parameters;
}

void CVST3AudioProcessor::SetParameterValue(std::int32_t index, double value)
{
    // An index outside the collection is ignored, as is one without an adapter.
    if (index < 0 || index >= m_Parameters.GetCount())
        return;
    if (CVST3HostParamAdapter* adapter = m_Parameters.GetAdapter(index))
        adapter->SetValueWithoutNotify(value);
}

// Queues each parameter whose cached value differs from the one the plug-in was last given, at
// sample offset 0. markSent tells whether the call that follows can be relied on to deliver the
// values. Callers hold m_ProcessingLock, since the queue and both value lists are shared by the
// audio thread, flushes and the timer.
void CVST3AudioProcessor::CollectParameterChanges(bool markSent) // audio thread
{
    // Cleared before any return, so that a call during a restore sends no leftovers.
    m_InputChanges.Clear();
    // Half the cache may still hold the values from before a restore.
    if (m_Parameters.IsRestoring())
        return;
    // The smaller count keeps the index valid in the collection and in both value lists.
    const std::int32_t count =
        std::min(m_Parameters.GetValuesCount(), static_cast<std::int32_t>(m_LastSentValues.size()));
    const std::uint32_t restores = m_Parameters.GetRestoreCount();
    if (restores != m_RestoresTaken)
    {
        // The plug-in has the restored values already; an entry edited since is NaN and so
        // differs from any value below.
        m_RestoresTaken = restores;
        for (std::int32_t i = 0; i < count; ++i)
        {
            m_LastSentValues[static_cast<std::size_t>(i)] = m_Parameters.GetRestoredValue(i);
            m_UnconfirmedValues[static_cast<std::size_t>(i)] = std::numeric_limits<double>::quiet_NaN();
        }
    }
    // Example: sent is 0.2 and the cache holds 0.5. An unconfirmed call queues 0.5, notes it as
    // unconfirmed and makes sent NaN. The next unconfirmed call finds 0.5 equal and skips it. The
    // next confirmed one compares with NaN, which equals nothing, queues 0.5 again and records it
    // as sent.
    for (std::int32_t i = 0; i < count; ++i)
    {
        const double value = m_Parameters.GetCachedValue(i);
        double& sent = m_LastSentValues[static_cast<std::size_t>(i)];
        double& unconfirmed = m_UnconfirmedValues[static_cast<std::size_t>(i)];
        // A value sent without confirmation is not sent again by the same kind of call, but
        // by the next one that confirms.
        const double held = markSent || std::isnan(unconfirmed) ? sent : unconfirmed;
        if (value == held)
            continue;
        // Slots without a usable identifier cannot be addressed in a change list and are passed
        // over.
        const VST3::ParamID id = m_Parameters.GetParamID(i);
        if (id == CVST3HostParamsAdapter::kNoParamID)
            continue;
        // A value that finds no room is tried again with the next block.
        if (!m_InputChanges.Add(id, 0, value))
            continue;
        if (markSent)
        {
            sent = value;
            unconfirmed = std::numeric_limits<double>::quiet_NaN();
        }
        else
        {
            // What the plug-in holds is not known: any later confirmed call sends it.
            unconfirmed = value;
            sent = std::numeric_limits<double>::quiet_NaN();
        }
    }
}

// ---- MIDI ----

bool CVST3AudioProcessor::ConvertToEvent(const MIDI::IConstMIDIEvent& message, VST3::Event& event) // audio thread
{
    // Clearing the event first means that fields a branch leaves alone, such as value2 for a
    // program change, are zero.
    event = VST3::Event{};
    event.busIndex = 0;
    // The offset counts from the start of the block. AddMIDIInput replaces it with one that counts
    // from the start of its slice.
    event.sampleOffset = static_cast<VST3::int32>(message.GetTime());
    // Message channels count from 1, event channels from 0.
    const auto channel = static_cast<VST3::int16>(message.GetChannel() - 1);
    constexpr float kVelocityScale = 0.0078740157f;
    switch (message.GetType())
    {
    case MIDI::kNoteOn:
    case MIDI::kNoteOff:
    {
        const std::int32_t note = message.GetNoteNumber();
        const std::int32_t velocity = message.GetVelocity();
        // A negative number marks data the message could not supply, so no event is made of it.
        if (note < 0 || velocity < 0)
            return false;
        // By MIDI convention a note-on with velocity 0 ends the note, so it becomes a note-off
        // event.
        if (message.GetType() == MIDI::kNoteOn && velocity > 0)
        {
            event.type = VST3::Event::kNoteOnEvent;
            event.noteOn.channel = channel;
            event.noteOn.pitch = static_cast<VST3::int16>(note);
            // The factor is about 1 / 127, so velocity 127 becomes 1.0 and 64 becomes about 0.504.
            // NoteVelocity turns that back into 64.
            event.noteOn.velocity = static_cast<float>(velocity) * kVelocityScale;
            event.noteOn.tuning = 0.0f;
            event.noteOn.length = 0;
            // -1 means that the note has no identifier; channel and pitch tell which note a later
            // release belongs to.
            event.noteOn.noteId = -1;
        }
        else
        {
            event.type = VST3::Event::kNoteOffEvent;
            event.noteOff.channel = channel;
            event.noteOff.pitch = static_cast<VST3::int16>(note);
            event.noteOff.velocity = static_cast<float>(velocity) * kVelocityScale;
            event.noteOff.noteId = -1;
        }
        return true;
    }
    case MIDI::kPolyPressure:
    {
        const std::int32_t note = message.GetNoteNumber();
        const std::int32_t pressure = message.GetVelocity();
        if (note < 0 || pressure < 0)
            return false;
        event.type = VST3::Event::kPolyPressureEvent;
        event.polyPressure.channel = channel;
        event.polyPressure.pitch = static_cast<VST3::int16>(note);
        event.polyPressure.pressure = static_cast<float>(pressure) / 127.0f;
        event.polyPressure.noteId = -1;
        return true;
    }
    case MIDI::kControlChange:
    {
        const std::int32_t number = message.GetCCNumber();
        const std::int32_t value = message.GetCCValue();
        if (number < 0 || value < 0)
            return false;
        // Controllers, programs, bends and channel pressure share the legacy controller event,
        // told apart by the control number. AddMIDIInput does not take this way for them: it
        // converts notes and key pressure here and passes the others on as parameter changes.
        event.type = VST3::Event::kLegacyMIDICCOutEvent;
        event.midiCCOut.channel = static_cast<VST3::int8>(channel);
        event.midiCCOut.controlNumber = static_cast<VST3::uint8>(number);
        event.midiCCOut.value = static_cast<VST3::int8>(value);
        event.midiCCOut.value2 = 0;
        return true;
    }
    case MIDI::kProgramChange:
    {
        const std::int32_t program = message.GetProgram();
        if (program < 0)
            return false;
        event.type = VST3::Event::kLegacyMIDICCOutEvent;
        event.midiCCOut.channel = static_cast<VST3::int8>(channel);
        event.midiCCOut.controlNumber = VST3::kCtrlProgramChange;
        event.midiCCOut.value = static_cast<VST3::int8>(program);
        return true;
    }
    case MIDI::kPitchBend:
    {
        // A bend needs its status byte and both data bytes before they can be read directly.
        if (message.GetSize() < 3 || message.GetData() == nullptr)
            return false;
        event.type = VST3::Event::kLegacyMIDICCOutEvent;
        event.midiCCOut.channel = static_cast<VST3::int8>(channel);
        event.midiCCOut.controlNumber = VST3::kPitchBend;
        // The first data byte carries the low seven bits and the second the high seven. A centred
        // bend has 0 and 64.
        event.midiCCOut.value = static_cast<VST3::int8>(message.GetData()[1] & 0x7F);
        event.midiCCOut.value2 = static_cast<VST3::int8>(message.GetData()[2] & 0x7F);
        return true;
    }
    case MIDI::kChannelPressure:
    {
        const std::int32_t pressure = message.GetDataByte1();
        if (pressure < 0)
            return false;
        event.type = VST3::Event::kLegacyMIDICCOutEvent;
        event.midiCCOut.channel = static_cast<VST3::int8>(channel);
        event.midiCCOut.controlNumber = VST3::kAfterTouch;
        event.midiCCOut.value = static_cast<VST3::int8>(pressure);
        return true;
    }
    default:
        return false;
    }
}

// The reverse of ConvertToEvent, for what the plug-in sends. False for event types and control
// numbers that have no MIDI form here, and the message is then left as it was. A note-on on
// channel 2 (counted from 0) with pitch 60 and velocity 0.5 becomes 0x92, 60, 64.
bool CVST3AudioProcessor::ConvertFromEvent(const VST3::Event& event, MIDI::CMIDIEvent& message) // audio thread
{
    // The channel is merged into the low four bits of the status byte. One outside 0 to 15 would
    // spoil the message type, so it becomes 0.
    auto channelOf = [](std::int32_t eventChannel) {
        return static_cast<std::uint8_t>(eventChannel >= 0 && eventChannel <= 15 ? eventChannel : 0);
    };
    std::uint8_t status = 0;
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    switch (event.type)
    {
    case VST3::Event::kNoteOnEvent:
        status = static_cast<std::uint8_t>(0x90 | channelOf(event.noteOn.channel));
        // Pitches outside the MIDI range are moved to its nearest end rather than wrapped.
        first = static_cast<std::uint8_t>(std::clamp<std::int32_t>(event.noteOn.pitch, 0, 127));
        second = static_cast<std::uint8_t>(NoteVelocity(event.noteOn.velocity));
        break;
    case VST3::Event::kNoteOffEvent:
        status = static_cast<std::uint8_t>(0x80 | channelOf(event.noteOff.channel));
        first = static_cast<std::uint8_t>(std::clamp<std::int32_t>(event.noteOff.pitch, 0, 127));
        second = static_cast<std::uint8_t>(NoteVelocity(event.noteOff.velocity));
        break;
    case VST3::Event::kPolyPressureEvent:
        status = static_cast<std::uint8_t>(0xA0 | channelOf(event.polyPressure.channel));
        first = static_cast<std::uint8_t>(std::clamp<std::int32_t>(event.polyPressure.pitch, 0, 127));
        second = static_cast<std::uint8_t>(NoteVelocity(event.polyPressure.pressure));
        break;
    case VST3::Event::kLegacyMIDICCOutEvent:
    {
        const std::uint8_t channel = channelOf(event.midiCCOut.channel);
        const std::int32_t number = event.midiCCOut.controlNumber;
        // Numbers below 128 are ordinary controllers. The ones above stand for message types of
        // their own and are matched one by one.
        if (number < 128)
        {
            status = static_cast<std::uint8_t>(0xB0 | channel);
            first = DataByte(number);
            second = DataByte(event.midiCCOut.value);
        }
        else if (number == VST3::kAfterTouch)
        {
            status = static_cast<std::uint8_t>(0xD0 | channel);
            first = DataByte(event.midiCCOut.value);
        }
        else if (number == VST3::kPitchBend)
        {
            status = static_cast<std::uint8_t>(0xE0 | channel);
            first = DataByte(event.midiCCOut.value);
            second = DataByte(event.midiCCOut.value2);
        }
        else if (number == VST3::kCtrlProgramChange)
        {
            status = static_cast<std::uint8_t>(0xC0 | channel);
            first = DataByte(event.midiCCOut.value);
        }
        else if (number == VST3::kCtrlPolyPressure)
        {
            // Here the first value is the note and the second its pressure, as in the MIDI
            // message.
            status = static_cast<std::uint8_t>(0xA0 | channel);
            first = DataByte(event.midiCCOut.value);
            second = DataByte(event.midiCCOut.value2);
        }
        else
            return false;
        break;
    }
    default:
        return false;
    }
    message = MIDI::CMIDIEvent();
    message.SetSize(3);
    message.GetData()[0] = status;
    message.GetData()[1] = first;
    message.GetData()[2] = second;
    // Still counted from the start of the slice; SendMIDIOutput adds where the slice began.
    message.SetTime(static_cast<double>(event.sampleOffset));
    return true;
}

// VST3 selects programs through a parameter. This asks which unit serves the channel on the first
// event bus, then sets that unit's program-change parameters to the program's normalised value.
// Without a unit interface or a matching unit the message is dropped.
void CVST3AudioProcessor::AddProgramChange(const MIDI::IConstMIDIEvent& message, std::int32_t offset) // audio thread
{
    const std::int32_t program = message.GetProgram();
    if (m_pController == nullptr || program < 0)
        return;
    VST3::IUnitInfo* units = VST3::Query<VST3::IUnitInfo>(m_pController);
    if (units == nullptr)
        return;
    VST3::UnitID unit = 0;
    if (units->getUnitByBus(VST3::kEvent, VST3::kInput, 0, message.GetChannel() - 1, unit) == VST3::kResultOk)
    {
        const std::int32_t count = m_pController->getParameterCount();
        for (std::int32_t i = 0; i < count; ++i)
        {
            VST3::ParameterInfo info{};
            if (m_pController->getParameterInfo(i, info) != VST3::kResultOk || info.unitId != unit ||
                (info.flags & VST3::ParameterInfo::kIsProgramChange) == 0)
                continue;
            // The steps span 0 to 1, so with 127 steps program 64 becomes 64 / 127, about 0.504,
            // and program 127 becomes 1. A program beyond the last step is skipped, and the test
            // for a positive count also avoids a division by zero.
            if (info.stepCount > 0 && program <= info.stepCount)
                m_InputChanges.Add(info.id, offset, static_cast<double>(program) / info.stepCount);
        }
    }
    // Gives back the reference from the query. No return lies between the two, and one added there
    // would have to release it as well.
    units->release();
}

// Queues one message for the coming process call: notes and key pressure as events, the rest as
// parameter changes. The offset is relative to the slice, so a message at time 600 in a slice
// starting at 512 gets 88.
void CVST3AudioProcessor::AddMIDIInput(const MIDI::IConstMIDIEvent& message, std::int32_t sliceStart) // audio thread
{
    const auto offset = static_cast<std::int32_t>(message.GetTime()) - sliceStart;
    switch (message.GetType())
    {
    case MIDI::kNoteOn:
    case MIDI::kNoteOff:
    case MIDI::kPolyPressure:
    {
        VST3::Event event{};
        if (ConvertToEvent(message, event))
        {
            event.sampleOffset = offset;
            m_InputEvents.addEvent(event);
        }
        return;
    }
    case MIDI::kControlChange:
    case MIDI::kPitchBend:
    case MIDI::kChannelPressure:
    {
        // Controllers reach the plug-in through its own mapping to parameters. Without a mapping
        // or an event input bus there is nowhere to send them, and they are dropped.
        if (m_pMidiMapping == nullptr || m_EventInputBuses < 1)
            return;
        VST3::CtrlNumber controller = 0;
        double value = 0.0;
        if (message.GetType() == MIDI::kControlChange)
        {
            const std::int32_t number = message.GetCCNumber();
            const std::int32_t ccValue = message.GetCCValue();
            if (number < 0 || ccValue < 0)
                return;
            controller = static_cast<VST3::CtrlNumber>(number);
            value = ccValue / 127.0;
        }
        else if (message.GetType() == MIDI::kPitchBend)
        {
            if (message.GetSize() < 3 || message.GetData() == nullptr)
                return;
            controller = VST3::kPitchBend;
            // -8192 gives 0 and 8191 gives 1, the ends of the normalised range.
            value = (message.GetPitchBend() + 8192) * kPitchBendScale;
        }
        else
        {
            const std::int32_t pressure = message.GetDataByte1();
            if (pressure < 0)
                return;
            controller = VST3::kAfterTouch;
            value = pressure / 127.0;
        }
        VST3::ParamID id = 0;
        // The mapping is asked for the first event bus and a channel counted from 0. Controllers
        // the plug-in has not assigned are ignored.
        if (m_pMidiMapping->getMidiControllerAssignment(0, static_cast<VST3::int16>(message.GetChannel() - 1),
                                                        controller, id) == VST3::kResultOk)
            m_InputChanges.Add(id, offset, value);
        return;
    }
    case MIDI::kProgramChange:
        AddProgramChange(message, offset);
        return;
    default:
        return;
    }
}

// Passes the events of one slice on to the host's target, which the caller has checked for null.
// An event at offset 88 of a slice starting at 512 is delivered at time 600. It has to run before
// the output events are cleared.
void CVST3AudioProcessor::SendMIDIOutput(MIDI::IMIDITarget* target, std::int32_t sliceStart) // audio thread
{
    const std::int32_t count = m_OutputEvents.getEventCount();
    for (std::int32_t k = 0; k < count; ++k)
    {
        MIDI::CMIDIEvent message;
        if (!ConvertFromEvent(m_OutputEvents.At(k), message))
            continue;
        message.SetTime(message.GetTime() + sliceStart);
        target->ReceiveEvent(message);
    }
}

// ---- processing ----

void CVST3AudioProcessor::FillProcessContext(const DSP::ITransportInfo* transport) // audio thread
{
    // Starts from an empty context, so that nothing from the last block is flagged as valid.
    // Without a transport just the sample rate and the system time are filled in.
    m_Context = VST3::ProcessContext{};
    m_Context.sampleRate = m_SampleRate;
    if (transport != nullptr)
    {
        m_Context.state = VST3::ProcessContext::kTimeSigValid | VST3::ProcessContext::kBarPositionValid |
                          VST3::ProcessContext::kTempoValid | VST3::ProcessContext::kProjectTimeMusicValid;
        m_Context.projectTimeSamples = transport->GetSamplePosition();
        m_Context.tempo = transport->GetTempo();
        m_Context.timeSigNumerator = transport->GetTimeSigNumerator();
        m_Context.timeSigDenominator = transport->GetTimeSigDenominator();
        m_Context.projectTimeMusic = transport->GetMusicalPosition();
        m_Context.barPositionMusic = transport->GetBarStartPosition();
        if (transport->IsPlaying())
            m_Context.state |= VST3::ProcessContext::kPlaying;
        if (transport->IsRecording())
            m_Context.state |= VST3::ProcessContext::kRecording;
        // The cycle range is filled in and flagged as valid only while the host is cycling.
        if (transport->IsCycling())
        {
            m_Context.cycleStartMusic = transport->GetCycleStart();
            m_Context.cycleEndMusic = transport->GetCycleEnd();
            m_Context.state |= VST3::ProcessContext::kCycleActive | VST3::ProcessContext::kCycleValid;
        }
    }
    m_Context.systemTime = HostClockNanoseconds();
    m_Context.state |= VST3::ProcessContext::kSystemTimeValid;
}

// Moves the context on between the slices of one block, because the host's transport describes its
// beginning alone. Musical and sample positions stand still unless the host plays or records,
// while the system time moves on regardless.
void CVST3AudioProcessor::AdvanceProcessContext(std::int32_t samples) // audio thread
{
    constexpr VST3::uint32 kMoving = VST3::ProcessContext::kPlaying | VST3::ProcessContext::kRecording;
    if ((m_Context.state & kMoving) != 0)
    {
        m_Context.projectTimeSamples += samples;
        // Guards the division by the sample rate, which is 0 or unset when no usable rate was
        // given.
        if (m_SampleRate > 1.0)
        {
            // At 48000 samples a second, 120 beats a minute and 4/4 time, 480 samples advance the
            // position by 480 / 60 * 120 / 48000 = 0.02.
            double quarterNotes = samples / 60.0 * m_Context.tempo / m_SampleRate;
            double barLength = m_Context.timeSigNumerator;
            if (m_Context.timeSigDenominator != 0)
            {
                quarterNotes *= 4.0 / m_Context.timeSigDenominator;
                // The bar length is in quarter notes: 6/8 gives 6 * 4 / 8 = 3.
                barLength *= 4.0 / m_Context.timeSigDenominator;
            }
            m_Context.projectTimeMusic += quarterNotes;
            // Moves the bar start on until the position lies inside the bar; a slice can cross
            // more than one bar line. The loop would not end for an infinite position, hence the
            // test for a finite one.
            if (barLength > 0.0 && std::isfinite(m_Context.projectTimeMusic))
                while (m_Context.barPositionMusic + barLength <= m_Context.projectTimeMusic)
                {
                    const double next = m_Context.barPositionMusic + barLength;
                    // Far out, adding a bar may no longer change a double. The loop would then go
                    // on without end.
                    if (next == m_Context.barPositionMusic)
                        break;
                    m_Context.barPositionMusic = next;
                }
        }
    }
    // 480 samples at 48000 add 10,000,000 nanoseconds.
    if (m_SampleRate > 1.0)
        m_Context.systemTime += static_cast<VST3::int64>(samples * 1e9 / m_SampleRate);
}

// A call that hands the module the queued parameter changes over sampleCount samples.
VST3::ProcessData CVST3AudioProcessor::ParameterCallData(std::int32_t sampleCount) // audio thread
{
    // Leaves the buffers, the output events and the context for the caller to set, since the calls
    // with and without samples differ in them.
    VST3::ProcessData data{};
    data.processMode = m_ProcessMode;
    data.symbolicSampleSize = VST3::kSample32;
    data.numSamples = sampleCount;
    data.numInputs = m_AudioInputBuses;
    data.numOutputs = m_AudioOutputBuses;
    data.inputParameterChanges = &m_InputChanges;
    // Some modules refuse a call without a list for their own changes and drop the input
    // changes with it; what they write there is not used.
    data.outputParameterChanges = &m_OutputChanges;
    data.inputEvents = &m_InputEvents;
    return data;
}

// Delivers the queued changes in a call without samples. Callers hold m_ProcessingLock. With
// fullContext the block's own m_Context is used, which has to be filled first; otherwise the
// plug-in gets the sample rate and system time alone.
void CVST3AudioProcessor::ProcessEmpty(bool fullContext) // audio thread
{
    if (m_pProcessor == nullptr)
        return;
    VST3::ProcessContext timerContext{};
    if (!fullContext)
    {
        timerContext.sampleRate = m_SampleRate;
        timerContext.systemTime = HostClockNanoseconds();
        timerContext.state = VST3::ProcessContext::kSystemTimeValid;
    }
    VST3::ProcessData data = ParameterCallData(0);
    // The flush buffers have the same bus and channel counts as the real ones but null channel
    // pointers, as no sample is read or written.
    data.inputs = m_FlushInputBuffers.empty() ? nullptr : m_FlushInputBuffers.data();
    data.outputs = m_FlushOutputBuffers.empty() ? nullptr : m_FlushOutputBuffers.data();
    data.outputEvents = nullptr;
    data.processContext = fullContext ? &m_Context : &timerContext;
    m_pProcessor->process(data);
    // The input changes stay queued: SendChangesWithoutHost may have to send the same ones a
    // second time.
    m_OutputChanges.Clear();
}

// Points each plug-in input channel at the host's samples where it can and at a scratch copy where
// it cannot. t counts through the channels of all buses and is also the host stream's index.
void CVST3AudioProcessor::MapInputs(const DSP::CProcessData& data, std::int32_t frames) // audio thread
{
    const std::int32_t streams = data.inputs != nullptr ? data.inputs->GetCount() : 0;
    std::int32_t t = 0;
    for (auto& bus : m_InputChannels)
        for (auto& channel : bus.channels)
        {
            DSP::CDynamicAudioStream* scratch =
                t < static_cast<std::int32_t>(m_Scratch.size()) ? &m_Scratch[static_cast<std::size_t>(t)] : nullptr;
            // Host memory is used directly when the stream has data, its samples are adjacent and
            // it covers the whole block. The plug-in's interface has no way to express a stride.
            if (t < streams)
            {
                const DSP::IAudioStream& stream = data.inputs->GetAt(t);
                if (stream.GetConstData() != nullptr && stream.GetStride() == 1 && stream.GetLength() >= frames)
                {
                    // The interface's pointers are not const; plug-ins do not write inputs.
                    channel = const_cast<float*>(stream.GetConstData());
                    ++t;
                    continue;
                }
            }
            // Stays null when there is no scratch stream for this index; AdvanceChannels leaves
            // such a pointer alone.
            channel = nullptr;
            if (scratch != nullptr)
            {
                scratch->SetLength(frames);
                // A stream that could not be used directly is copied. Inputs beyond the host's
                // streams get its single stream when there is exactly one, else silence, so the
                // plug-in does not read the samples of an earlier block.
                if (t < streams)
                    DSP::CopyAudioStream(data.inputs->GetAt(t), *scratch, frames);
                else if (streams == 1)
                    DSP::CopyAudioStream(data.inputs->GetAt(0), *scratch, frames); // mono feeds every input
                else
                    DSP::ClearAudioStreamSamples(*scratch, frames);
                channel = scratch->GetData();
            }
            ++t;
        }
}

// Lets the plug-in write straight into the host's streams where they are contiguous and long
// enough, else into scratch. CopyBack repeats this test to learn which streams still need copying,
// so the two conditions must stay the same.
void CVST3AudioProcessor::MapOutputs(const DSP::CProcessData& data, std::int32_t frames) // audio thread
{
    const std::int32_t streams = data.outputs != nullptr ? data.outputs->GetCount() : 0;
    std::int32_t t = 0;
    for (auto& bus : m_OutputChannels)
        for (auto& channel : bus.channels)
        {
            if (t < streams)
            {
                DSP::IAudioStream& stream = data.outputs->GetAt(t);
                if (stream.GetConstData() != nullptr && stream.GetStride() == 1 && stream.GetLength() >= frames)
                {
                    channel = stream.GetData();
                    ++t;
                    continue;
                }
            }
            channel = nullptr;
            if (t < static_cast<std::int32_t>(m_Scratch.size()))
            {
                // Input and output channel t share one scratch stream, so the plug-in may be given
                // the same memory on both sides and then works in place.
                DSP::CDynamicAudioStream& scratch = m_Scratch[static_cast<std::size_t>(t)];
                scratch.SetLength(frames);
                channel = scratch.GetData();
            }
            ++t;
        }
}

// Moves the channel pointers past the slice just processed. They are left behind the block at its
// end; MapInputs, MapOutputs and ProcessSilentSample set them anew before the next use.
void CVST3AudioProcessor::AdvanceChannels(std::int32_t samples) // audio thread
{
    for (auto* list : {&m_InputChannels, &m_OutputChannels})
        for (auto& bus : *list)
            for (auto& channel : bus.channels)
                if (channel != nullptr)
                    channel += samples;
}

// Brings results from scratch to the host's streams and fills the streams the plug-in has no
// channel for. It reads the scratch streams from their beginning, so the advanced channel pointers
// do not matter.
void CVST3AudioProcessor::CopyBack(const DSP::CProcessData& data, std::int32_t frames) // audio thread
{
    if (data.outputs == nullptr)
        return;
    const std::int32_t streams = data.outputs->GetCount();
    for (std::int32_t i = 0; i < streams; ++i)
    {
        DSP::IAudioStream& stream = data.outputs->GetAt(i);
        if (i >= m_TotalOutputChannels)
        {
            // Stream 0 was completed in the first pass of the loop, so it can serve as the source
            // for the others.
            if (m_TotalOutputChannels == 1)
                DSP::CopyAudioStream(data.outputs->GetAt(0), stream, frames); // mono to every output
            else
                DSP::ClearAudioStreamSamples(stream, std::min(frames, stream.GetLength()));
            continue;
        }
        const bool direct = stream.GetConstData() != nullptr && stream.GetStride() == 1 && stream.GetLength() >= frames;
        if (!direct && i < static_cast<std::int32_t>(m_Scratch.size()))
            DSP::CopyAudioStream(m_Scratch[static_cast<std::size_t>(i)], stream, frames);
    }
}

// Handles one host block: collect the edits, bypass or map the buffers, run the plug-in slice by
// slice, then copy back. The lock is held from the first use of the plug-in to the last, so each
// return has to release it.
void CVST3AudioProcessor::Process(const DSP::CProcessData& data) // audio thread
{
    m_bProcessed = true;
    // The processor's own lock: the timer holds it only for an empty process call, and
    // only while the host is away.
    m_ProcessingLock.Lock();
    // Claims the plug-in back from the timer, which calls it only while this flag is down.
    m_bHostProcessing = true;
    m_ProcessMode = data.offline ? VST3::kOffline : VST3::kRealtime;
    if (m_pProcessor == nullptr)
    {
        m_ProcessingLock.Unlock();
        return;
    }
    const std::int32_t frames = std::max(data.sampleCount, 0);
    if (!m_bPrepared.load())
    {
        // A plug-in that was never set up must not be called; the host hears silence.
        if (data.outputs != nullptr)
            for (std::int32_t i = 0; i < data.outputs->GetCount(); ++i)
            {
                DSP::IAudioStream& stream = data.outputs->GetAt(i);
                DSP::ClearAudioStreamSamples(stream, std::min(frames, stream.GetLength()));
            }
        m_ProcessingLock.Unlock();
        m_bProcessed = true;
        return;
    }

    m_bBlockSincePrepare = true;
    // Numbered before the edits are collected, because FlushParameterChanges takes a block with a
    // later number as proof that it saw an earlier edit. Delivery is reported under the same
    // number at the end.
    const std::uint32_t block = m_BlocksCollecting.fetch_add(1) + 1;
    CollectParameterChanges(true);

    // Without a bypass parameter of its own the plug-in is bypassed here. The dry signal is
    // delayed by the plug-in's latency, so switching does not shift it in time.
    if (m_BypassParameterIndex < 0)
    {
        // Without growth: the lines were sized for the latency at set-up.
        m_BypassDelay.SetAllDelays(GetLatency(), false);
        if (m_bBypassed.load())
        {
            m_BypassDelay.Process(data);
            if (data.midiOutput != nullptr && data.midiInput != nullptr)
                data.midiOutput->ReceiveEvents(*data.midiInput);
            // Edits made during bypass still reach the plug-in, in a call without samples;
            // otherwise they would count as sent and be lost. The context is filled first because
            // that call uses it.
            if (m_InputChanges.getParameterCount() > 0)
            {
                FillProcessContext(data.transport);
                ProcessEmpty(true);
            }
            m_BlocksDelivered = block;
            m_ProcessingLock.Unlock();
            m_bProcessed = true;
            return;
        }
        // The delay is fed while the plug-in is heard, so that it already holds the recent input
        // when bypass begins.
        m_BypassDelay.Feed(data);
    }

    MapInputs(data, frames);
    MapOutputs(data, frames);

    // A plug-in never gets more than it was told at set-up.
    const std::int32_t limit = m_MaxBlockSize > 0 ? m_MaxBlockSize : kDefaultBlockSize;
    // A block of 1200 frames with a limit of 512 runs as slices of 512, 512 and 176.
    const std::int32_t slice = std::min(frames, limit);
    FillProcessContext(data.transport);

    VST3::ProcessData processData{};
    processData.processMode = m_ProcessMode;
    processData.symbolicSampleSize = VST3::kSample32;
    processData.numInputs = m_AudioInputBuses;
    processData.numOutputs = m_AudioOutputBuses;
    processData.inputs = m_InputBuffers.empty() ? nullptr : m_InputBuffers.data();
    processData.outputs = m_OutputBuffers.empty() ? nullptr : m_OutputBuffers.data();
    processData.inputParameterChanges = &m_InputChanges;
    processData.outputParameterChanges = &m_OutputChanges;
    processData.inputEvents = &m_InputEvents;
    processData.outputEvents = &m_OutputEvents;
    processData.processContext = &m_Context;

    // Messages past kMaxEvents are not looked at. The count covers the whole block, not each
    // slice.
    const std::int32_t eventCount =
        data.midiInput != nullptr ? std::min(data.midiInput->GetCount(), kMaxEvents) : 0;
    std::int32_t done = 0;
    // An empty block still runs once, so that its parameter changes arrive.
    do
    {
        const std::int32_t length = std::min(slice, frames - done);
        for (std::int32_t k = 0; k < eventCount; ++k)
        {
            const MIDI::IConstMIDIEvent& message = data.midiInput->GetAt(k);
            const double time = message.GetTime();
            // Each slice takes the times from its start up to, but not including, its end, so a
            // message at 512 goes to the second slice of 512 and none is taken twice. Times
            // outside the block are skipped, and an empty block takes none.
            if (time < 0.0 || time < done || time >= done + length)
                continue;
            AddMIDIInput(message, done);
        }
        // The pointer was cleared after the slice before. It comes back when the messages of this
        // slice have queued controller or program changes.
        if (done > 0 && m_InputChanges.getParameterCount() > 0)
            processData.inputParameterChanges = &m_InputChanges;

        processData.numSamples = length;
        m_pProcessor->process(processData);

        // Emptied after each call, so that the next slice does not play the same notes again.
        m_InputEvents.Clear();
        // What a slice received is not repeated in the next one.
        processData.inputParameterChanges = nullptr;
        m_InputChanges.Clear();
        // The output is passed on before its list is cleared, with the slice start still in done.
        if (data.midiOutput != nullptr)
            SendMIDIOutput(data.midiOutput, done);
        m_OutputEvents.Clear();
        m_OutputChanges.Clear();
        // Pointers, transport and the count of finished frames move on together; the next slice
        // relies on all three.
        AdvanceChannels(length);
        AdvanceProcessContext(length);
        done += length;
    } while (done < frames);

    CopyBack(data, frames);
    // Reported only after the plug-in has been called and the output written, so a waiting flush
    // returns once its edits have arrived.
    m_BlocksDelivered = block;
    m_ProcessingLock.Unlock();
    m_bProcessed = true;
}

// ---- flushing and idle timer ----

void CVST3AudioProcessor::FlushParameterChanges()
{
    // Makes sure that the edits made so far reach the plug-in. It leaves the work to the audio
    // thread while blocks arrive, and otherwise collects and sends them itself under the lock.
    if (m_pProcessor == nullptr || !m_bPrepared.load())
        return;
    if (m_bHostProcessing.load() && m_bBlockSincePrepare.load())
    {
        // The audio thread is not made to wait: a block that begins collecting after this
        // point takes every edit made before it.
        const std::uint32_t wanted = m_BlocksCollecting.load() + 1;
        // The wait is limited. When time runs out, or the timer finds the host gone, the changes
        // are sent directly below.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFlushWaitMs);
        while (m_bHostProcessing.load() && std::chrono::steady_clock::now() < deadline)
        {
            // The signed difference stays right when the 32-bit counter wraps: 0 delivered against
            // 4294967295 wanted gives 1. A block already under way does not count: if number 7 is
            // running, number 8 is awaited, since 7 may have collected before the edit.
            if (static_cast<std::int32_t>(m_BlocksDelivered.load() - wanted) >= 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Waits for a block that is still running, since the wait above can end in the middle of one.
    m_ProcessingLock.Lock();
    // A stopped plug-in is not called until it is started again.
    if (m_bProcessing.load())
    {
        CollectParameterChanges(true);
        if (m_InputChanges.getParameterCount() > 0)
            SendChangesWithoutHost(true);
        m_InputChanges.Clear();
    }
    m_ProcessingLock.Unlock();
}

// Sends the queued changes while no host block carries them. How is learnt once: a call without
// samples is tried, and if the plug-in's state shows no effect, one silent sample is processed
// instead from then on. The caller holds m_ProcessingLock and has changes queued.
void CVST3AudioProcessor::SendChangesWithoutHost(bool mayReadState)
{
    if (m_ZeroSampleChanges == kZeroSampleChangesTaken)
    {
        ProcessEmpty(false);
        return;
    }
    if (m_ZeroSampleChanges == kZeroSampleChangesIgnored)
    {
        ProcessSilentSample();
        return;
    }
    // Whether the module takes changes from a call without samples shows in its state, which
    // only the slot's thread reads.
    VST3::CMemoryStream before;
    const bool compared = mayReadState && m_pComponent != nullptr && m_pComponent->getState(&before) == VST3::kResultOk;
    ProcessEmpty(false);
    VST3::CMemoryStream after;
    // Without both states there is nothing to compare, so the question stays open. This is how
    // each timer call ends until a flush settles it, and why OnTimer treats such values as
    // unconfirmed.
    if (!compared || m_pComponent->getState(&after) != VST3::kResultOk)
        return;
    if (before.GetData() != after.GetData())
    {
        m_ZeroSampleChanges = kZeroSampleChangesTaken;
        return;
    }
    // Equal states are taken as a sign that the changes were ignored. They are still queued, so
    // the silent sample carries the same ones.
    m_ZeroSampleChanges = kZeroSampleChangesIgnored;
    ProcessSilentSample();
}

// Processes one sample of silence to carry the queued changes; what the plug-in plays or reports
// is dropped. It takes over the regular channel pointers, which the next block sets anew.
void CVST3AudioProcessor::ProcessSilentSample()
{
    if (m_pProcessor == nullptr)
        return;
    // Cleared for each call, because the output channels are written to here as well.
    std::fill(m_SilentSamples.begin(), m_SilentSamples.end(), 0.0f);
    // Each channel gets a sample of its own, inputs first and outputs after them. Stereo in and
    // out use samples 0 to 3.
    std::size_t next = 0;
    for (auto* list : {&m_InputChannels, &m_OutputChannels})
        for (auto& bus : *list)
            for (auto& channel : bus.channels)
                channel = next < m_SilentSamples.size() ? &m_SilentSamples[next++] : nullptr;
    VST3::ProcessContext context{};
    context.sampleRate = m_SampleRate;
    context.systemTime = HostClockNanoseconds();
    context.state = VST3::ProcessContext::kSystemTimeValid;
    VST3::ProcessData data = ParameterCallData(1);
    data.inputs = m_InputBuffers.empty() ? nullptr : m_InputBuffers.data();
    data.outputs = m_OutputBuffers.empty() ? nullptr : m_OutputBuffers.data();
    data.outputEvents = &m_OutputEvents;
    data.processContext = &context;
    m_pProcessor->process(data);
    m_OutputEvents.Clear();
    m_OutputChanges.Clear();
}

// Runs periodically beside the audio thread. It first decides whether the host still delivers
// blocks, and once it does not, it sends waiting parameter edits in its place.
void CVST3AudioProcessor::OnTimer()
{
    if (!m_bPrepared.load())
        return;
    // Reading the flag also clears it, so a tick sees whether Process or Prepare ran since the
    // tick before. Any such activity starts the count again.
    if (m_bProcessed.exchange(false))
        m_IdleTicks = 0;
    else if (m_bHostProcessing.load())
    {
        ++m_IdleTicks;
        // The lock is tried and not waited for, so that the timer does not hold up a running
        // block. When it is taken, the count stays and the next tick tries again.
        if (m_IdleTicks * kTimerPeriodMs >= kIdleTimeoutMs && m_ProcessingLock.TryLock())
        {
            m_IdleTicks = 0;
            m_bHostProcessing = false;
            m_ProcessingLock.Unlock();
        }
    }
    else
        m_IdleTicks = 0;

    // Between the first test and the lock a block may have begun and ended, so the flag is read
    // again once the lock is held.
    if (!m_bHostProcessing.load() && m_ProcessingLock.TryLock())
    {
        // A stopped plug-in is not called until it is started again.
        if (!m_bHostProcessing.load() && m_bProcessing.load())
        {
            // Until the module is known to take changes without samples, what the timer sends
            // counts as unsent, so that a flush or the next block sends it again.
            CollectParameterChanges(m_ZeroSampleChanges != kZeroSampleChangesUntried);
            if (m_InputChanges.getParameterCount() > 0)
                SendChangesWithoutHost(false);
            // Emptied before the lock is released, so that the next user of the queue does not
            // find changes that have been sent.
            m_InputChanges.Clear();
        }
        m_ProcessingLock.Unlock();
    }
}

} // namespace Corvel::Audio::VST3Host
