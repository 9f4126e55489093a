/*
 * Provides a configurable audio unit, built on AUBase, that records what a host does to it and can
 * act by itself as a real unit would. A configuration is registered first; Factory then picks the
 * set of calls the unit answers, and the constructor takes the configuration from a process-wide
 * registry, which also lists the live units so that a test can get from an instance to its fake.
 * Host calls arrive through the overridden AUBase methods and are logged in vectors reserved up
 * front, because rendering must not allocate. In the other direction a test can change parameters
 * and properties as the unit, or send MIDI at once or from the next render. The records have no
 * lock, so they should be read and cleared while no render is running.
 */
#include "Tests/Audio/AUHost/Fakes/CFakeAudioUnit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "Platform/AudioUnit/AUPlugInDispatch.h"
#include "Platform/AudioUnit/MIDIServices.h"
#include "Platform/CoreFoundation/CFArray.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/CoreFoundation/CFURL.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace FakeAU
{

namespace
{

using Key = std::tuple<OSType, OSType, OSType>;

// These three codes identify a component; the flags of the description take no part in the lookup.
Key KeyOf(const AudioComponentDescription& description)
{
    return {description.componentType, description.componentSubType, description.componentManufacturer};
}

// The lock guards all three containers. The live pointers are not owned: a unit's constructor adds
// its pointer and its destructor takes it out. Components stay listed once registered, while a
// configuration can be replaced.
struct Registry
{
    std::mutex lock;
    std::map<Key, std::shared_ptr<const CFakeAudioUnitConfig>> configs;
    std::map<Key, AudioComponent> components;
    std::vector<CFakeAudioUnit*> live; // oldest first
};

// The first serial is 1, and the atomic counter gives units made on different threads different
// numbers.
std::uint64_t NextSerial()
{
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

// The registry is never deleted, so a unit that is destroyed during program exit can still take
// itself off the live list.
Registry& GetRegistry()
{
    static Registry* const registry = new Registry();
    return *registry;
}

// Finds the configuration through the instance's own description, because a constructor called by
// the component system is given nothing else. An unregistered key gets a default configuration, so
// the result is never null. Sharing the pointer lets a unit keep its configuration after the key
// is registered anew.
std::shared_ptr<const CFakeAudioUnitConfig> ConfigFor(AudioComponentInstance instance)
{
    AudioComponentDescription description{};
    AudioComponentInstanceGetDescription(instance, &description);
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.lock);
    auto found = registry.configs.find(KeyOf(description));
    if (found != registry.configs.end())
        return found->second;
    return std::make_shared<const CFakeAudioUnitConfig>();
}

// The caller owns the string and must release it. The result is null if the bytes are not valid
// UTF-8.
CFStringRef MakeString(const std::string& text)
{
    return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
}

std::string TextOf(CFStringRef text)
{
    if (text == nullptr)
        return {};
    // The direct pointer is only a shortcut: Core Foundation may return null for a perfectly good
    // string, which is then copied out below.
    if (const char* direct = CFStringGetCStringPtr(text, kCFStringEncodingUTF8))
        return direct;
    char buffer[1024] = {};
    // The buffer holds 1023 bytes and a terminating zero; a longer text makes the call fail and
    // gives an empty result.
    if (CFStringGetCString(text, buffer, sizeof(buffer), kCFStringEncodingUTF8))
        return buffer;
    return {};
}

// The capacity reserved in the constructor is the limit. Once it is reached, further records are
// dropped without notice, and a vector that was never reserved would take none.
template <class T> void PushBounded(std::vector<T>& records, const T& record) // audio thread
{
    // Within the reserved capacity: no allocation.
    if (records.size() < records.capacity())
        records.push_back(record);
}

} // namespace

// ---- Registration --------------------------------------------------------------------------

AudioComponent RegisterFakeAudioUnit(const CFakeAudioUnitConfig& config)
{
    const Key key = KeyOf(config.description);
    auto shared = std::make_shared<const CFakeAudioUnitConfig>(config);
    Registry& registry = GetRegistry();
    {
        std::lock_guard lock(registry.lock);
        // Replaced even if the component already exists: units made from now on get the new
        // configuration, while living ones hold on to the one they were made with.
        registry.configs[key] = shared;
        // A key is registered with the component system once, and later calls return the same
        // component.
        auto found = registry.components.find(key);
        if (found != registry.components.end())
            return found->second;
    }
    // The lock is released by now and must be: Factory takes the same mutex, which is not
    // recursive, so holding it across a call into the component system could deadlock.
    CFStringRef name = MakeString(config.name);
    AudioComponentDescription description = config.description;
    AudioComponent component =
        AudioComponentRegister(&description, name, config.version, &CFakeAudioUnit::Factory);
    if (name != nullptr)
        CFRelease(name);
    std::lock_guard lock(registry.lock);
    registry.components[key] = component;
    return component;
}

// Returns null if the key was never registered or the instance can't be made. The caller disposes
// the unit.
AudioUnit NewFakeAudioUnitInstance(const CFakeAudioUnitConfig& config)
{
    AudioComponent component = nullptr;
    {
        // The lock covers the lookup only, since making the instance runs Factory and the
        // constructor, and both take it again.
        Registry& registry = GetRegistry();
        std::lock_guard lock(registry.lock);
        auto found = registry.components.find(KeyOf(config.description));
        if (found != registry.components.end())
            component = found->second;
    }
    AudioUnit unit = nullptr;
    if (component == nullptr || AudioComponentInstanceNew(component, &unit) != noErr)
        return nullptr;
    return unit;
}

// The lookup type decides which selectors the unit's interface answers, so one class can pose as a
// plain effect, an instrument or an effect that takes MIDI. A key without a configuration gets the
// MIDI lookup.
AudioComponentPlugInInterface* CFakeAudioUnit::Factory(const AudioComponentDescription* description)
{
    if (description == nullptr)
        return nullptr;
    FakeLookup lookup = FakeLookup::MIDI;
    {
        Registry& registry = GetRegistry();
        // The choice is copied out under the lock, so that nothing of the registry is in use when
        // the unit is built.
        std::lock_guard lock(registry.lock);
        auto found = registry.configs.find(KeyOf(*description));
        if (found != registry.configs.end())
            lookup = found->second->lookup;
    }
    switch (lookup)
    {
    case FakeLookup::Base:
        return APFactory<AUBaseLookup, CFakeAudioUnit>::Factory(description);
    case FakeLookup::Music:
        return APFactory<AUMusicLookup, CFakeAudioUnit>::Factory(description);
    case FakeLookup::MIDI:
    default:
        return APFactory<AUMIDILookup, CFakeAudioUnit>::Factory(description);
    }
}

// Returns true as soon as the predicate holds and false once the time is up. The predicate is
// tested at least once, even with a timeout of zero.
bool PumpMainRunLoopUntil(const std::function<bool()>& predicate, double timeoutSeconds)
{
    using Clock = std::chrono::steady_clock;
    Corvel::Platform::CThreadRunLoop& loop = Corvel::Platform::CThreadRunLoop::GetMain();
    const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(timeoutSeconds));
    for (;;)
    {
        // Pending work runs before the test, so a request that is already queued can satisfy the
        // predicate in the same pass.
        loop.RunPending();
        if (predicate())
            return true;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return false;
        // Rounding up and the lower bound of 1 prevent a wait of zero just before the deadline.
        // The upper bound of 10 lets the predicate be tested again even if no request arrives:
        // with 250 ms left the wait is 10 ms, with 3.2 ms left it is 4.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        loop.WaitForRequests(static_cast<int>(std::clamp<long long>(left, 1, 10)));
    }
}

// ---- The fake ------------------------------------------------------------------------------

CFakeAudioUnit::CFakeAudioUnit(AudioComponentInstance instance)
    : CFakeAudioUnit(instance, ConfigFor(instance))
{
}

// Taking the configuration as an argument makes it available to AUBase, which needs the element
// counts. Base classes are initialized before members, so the pointer is still intact there
// although m_Config moves from it afterwards.
CFakeAudioUnit::CFakeAudioUnit(AudioComponentInstance instance,
                               std::shared_ptr<const CFakeAudioUnitConfig> config)
    : AUBase(instance, config->inputElements, config->outputElements),
      AUMIDIBase(static_cast<AUBase&>(*this)), m_Config(std::move(config)), m_Serial(NextSerial())
{
    m_Latency.store(m_Config->latencySeconds);
    m_Tail.store(m_Config->tailSeconds);
    // These reservations set the limits that PushBounded keeps to and let the audio thread add
    // records without allocating.
    renderCalls.reserve(kMaxRecords);
    midiEvents.reserve(kMaxRecords);
    propertyWrites.reserve(kMaxRecords);
    resets.reserve(kMaxRecords);
    parameterSets.reserve(kMaxRecords);
    m_SysExBytes.reserve(kMaxSysExBytes);
    m_SysExLengths.reserve(kMaxRecords);
    // The unit keeps its own table because SupportedNumChannels hands out a pointer to it.
    if (m_Config->supportedChannels)
        m_ChannelTable = *m_Config->supportedChannels;
    for (const FakeParameter& parameter : m_Config->parameters)
    {
        // Two entries go in for each parameter, name then unit name, even if one is null.
        // GetParameterInfo finds them at twice the parameter's index and the place after it, so
        // nothing may be added ahead of this loop.
        m_Strings.push_back(MakeString(parameter.name));
        m_Strings.push_back(MakeString(parameter.customUnitName));
    }
    for (const FakePreset& preset : m_Config->factoryPresets)
    {
        CFStringRef name = MakeString(preset.name);
        // The string is owned by m_Strings; the preset made from it only borrows the reference.
        m_Strings.push_back(name);
        m_Presets.push_back(AUPreset{preset.number, name});
    }
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.lock);
    // Comes last, because other threads can find the unit through the registry from here on.
    registry.live.push_back(this);
}

CFakeAudioUnit::~CFakeAudioUnit()
{
    {
        Registry& registry = GetRegistry();
        std::lock_guard lock(registry.lock);
        // Leaves the live list before the strings are released, so a search can't return a unit
        // that is already coming apart.
        std::erase(registry.live, this);
    }
    for (CFStringRef text : m_Strings)
    {
        // MakeString can have returned null, and CFRelease must not be given null.
        if (text != nullptr)
            CFRelease(text);
    }
}

void CFakeAudioUnit::PostConstructor()
{
    // The base has to run first: it creates the elements that GetIOElement and Globals return
    // below.
    AUBase::PostConstructor();
    const AudioUnitScope scopes[2] = {kAudioUnitScope_Input, kAudioUnitScope_Output};
    for (const AudioUnitScope scope : scopes)
    {
        const std::vector<UInt32>& channels =
            scope == kAudioUnitScope_Input ? m_Config->inputChannels : m_Config->outputChannels;
        const UInt32 count =
            scope == kAudioUnitScope_Input ? m_Config->inputElements : m_Config->outputElements;
        // Elements beyond the end of the channel list keep the base's format, as do those with a
        // count of 0. With two outputs and the list {1}, only output 0 becomes mono.
        for (UInt32 i = 0; i < count && i < channels.size(); ++i)
        {
            AUIOElement* io = GetIOElement(scope, i);
            if (io == nullptr || channels[i] == 0)
                continue;
            // Only the channel count changes. That is enough for non-interleaved formats, whose
            // bytes per frame don't depend on the number of channels.
            AudioStreamBasicDescription format = io->GetStreamFormat();
            format.mChannelsPerFrame = channels[i];
            io->SetStreamFormat(format);
        }
    }
    // Every parameter exists from the start, so that later sets never allocate.
    for (const FakeParameter& parameter : m_Config->parameters)
        Globals()->SetParameter(parameter.id, parameter.defaultValue);
}

// Gets from a host's instance to the fake behind it, or null if the instance is not a living fake.
// The lock covers the search only, so the pointer is good until the instance is disposed.
CFakeAudioUnit* CFakeAudioUnit::Find(AudioUnit unit)
{
    if (unit == nullptr)
        return nullptr;
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.lock);
    for (CFakeAudioUnit* fake : registry.live)
    {
        if (fake->GetComponentInstance() == unit)
            return fake;
    }
    return nullptr;
}

CFakeAudioUnit* CFakeAudioUnit::FindNewest(OSType subtype)
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.lock);
    // New units are added at the end, so walking backwards meets the newest of the subtype first.
    for (auto it = registry.live.rbegin(); it != registry.live.rend(); ++it)
    {
        if ((*it)->m_Config->description.componentSubType == subtype)
            return *it;
    }
    return nullptr;
}

// Lets a test check that instances were disposed: the count drops only when a unit's destructor
// has run.
std::size_t CFakeAudioUnit::LiveCount(OSType subtype)
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.lock);
    return static_cast<std::size_t>(
        std::count_if(registry.live.begin(), registry.live.end(),
                      [subtype](const CFakeAudioUnit* fake)
                      { return fake->m_Config->description.componentSubType == subtype; }));
}

// ---- Records -------------------------------------------------------------------------------

std::vector<FakePropertyWrite> CFakeAudioUnit::WritesOf(AudioUnitPropertyID id) const
{
    // The result is a copy in the order of the writes and includes refused ones; their status
    // tells them apart.
    std::vector<FakePropertyWrite> writes;
    for (const FakePropertyWrite& write : propertyWrites)
    {
        if (write.id == id)
            writes.push_back(write);
    }
    return writes;
}

// Counts sets on every scope and element, including those the unit refused, because SetParameter
// records before it checks. Sets dropped when the records were full are missing.
std::size_t CFakeAudioUnit::SetCountOf(AudioUnitParameterID id) const
{
    return static_cast<std::size_t>(std::count_if(parameterSets.begin(), parameterSets.end(),
                                                  [id](const FakeParameterSet& set)
                                                  { return set.id == id; }));
}

// The bytes of all messages lie end to end and the lengths cut them apart: lengths of 3 and 2 give
// bytes 0 to 2 and bytes 3 to 4. A length of 0 gives an empty message.
std::vector<std::vector<UInt8>> CFakeAudioUnit::SysExMessages() const
{
    std::vector<std::vector<UInt8>> messages;
    std::size_t offset = 0;
    for (const std::size_t length : m_SysExLengths)
    {
        messages.emplace_back(m_SysExBytes.begin() + static_cast<std::ptrdiff_t>(offset),
                              m_SysExBytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    }
    return messages;
}

AudioUnitParameterValue CFakeAudioUnit::ParameterValue(AudioUnitParameterID id)
{
    AudioUnitParameterValue value = 0.0f;
    // An unknown parameter gives NaN, which equals no number, so a comparison in a test fails
    // instead of matching a default.
    if (FindParameter(id) == nullptr || Globals()->GetParameter(id, value) != noErr)
        return std::nanf("");
    return value;
}

// Clearing a vector keeps its capacity, which PushBounded depends on. No lock is taken, so no
// render may be running.
void CFakeAudioUnit::ClearRecords()
{
    renderCalls.clear();
    // Only the samples are dropped. Clearing the outer vectors would throw away the room that
    // Initialize reserved for each channel.
    for (auto& element : pulledInput)
    {
        for (auto& channel : element)
            channel.clear();
    }
    midiEvents.clear();
    m_SysExBytes.clear();
    m_SysExLengths.clear();
    propertyWrites.clear();
    resets.clear();
    parameterSets.clear();
    initializeCount = 0;
    uninitializeCount = 0;
    resetCount = 0;
}

// Keeps a copy of what was written, because the host's data is valid only during the call. The id
// tells a reader which of the typed fields has a meaning.
void CFakeAudioUnit::RecordWrite(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 const void* data, UInt32 size, OSStatus status)
{
    FakePropertyWrite write;
    write.id = id;
    write.scope = scope;
    write.element = element;
    write.size = size;
    write.status = status;
    if (data != nullptr)
    {
        // Filled in for data of four bytes or more whatever the property, so for a larger
        // structure it holds just the first four bytes.
        if (size >= sizeof(UInt32))
            std::memcpy(&write.u32, data, sizeof(UInt32));
        // Needs the exact size, so that the start of a larger structure is not taken for a number.
        if (size == sizeof(Float64))
            std::memcpy(&write.f64, data, sizeof(Float64));
        if (id == kAudioUnitProperty_StreamFormat && size >= sizeof(AudioStreamBasicDescription))
            std::memcpy(&write.format, data, sizeof(AudioStreamBasicDescription));
        if (id == kAudioUnitProperty_PresentPreset && size >= sizeof(AUPreset))
        {
            // The name is copied as text into the record, since the string belongs to the host and
            // may be gone when a test reads the record.
            AUPreset preset{};
            std::memcpy(&preset, data, sizeof(preset));
            write.presetNumber = preset.presetNumber;
            // Not on the render thread: a preset's name may be read with a copy.
            if (preset.presetName != nullptr && CFGetTypeID(preset.presetName) == kCFStringTypeID)
                CFStringGetCString(preset.presetName, write.presetName, sizeof(write.presetName),
                                   kCFStringEncodingUTF8);
        }
    }
    PushBounded(propertyWrites, write);
}

// ---- Driving -------------------------------------------------------------------------------

void CFakeAudioUnit::SendMIDIFromNextRender(const std::vector<FakeMIDIPacket>& packets)
{
    // Every list lives as long as the unit: a render may still be sending an earlier one.
    PacketList list = BuildPacketList(packets);
    if (list == nullptr)
        return;
    // The raw pointer has to be taken before the list is moved away; the memory itself stays where
    // it is.
    MIDIPacketList* pending = list.get();
    m_SentMIDI.push_back(std::move(list));
    // There is room for one pending list, so a second call before the next render replaces the
    // first. The release order pairs with the exchange in SendPendingMIDI and makes the packets
    // visible to the audio thread before the pointer.
    m_PendingMIDI.store(pending, std::memory_order_release);
}

// Calls the host on the calling thread and outside a render, and returns the host's own status.
// Without a callback it fails with kAudioUnitErr_NoConnection.
OSStatus CFakeAudioUnit::SendMIDINow(const std::vector<FakeMIDIPacket>& packets)
{
    AUMIDIOutputCallback callback = m_MIDIOutput.load(std::memory_order_acquire);
    if (callback == nullptr)
        return kAudioUnitErr_NoConnection;
    auto list = BuildPacketList(packets);
    if (list == nullptr)
        return memFullErr;
    AudioTimeStamp timeStamp{};
    // The time is that of the latest render that did its work; the flag below declares the sample
    // time as the only valid field.
    timeStamp.mSampleTime = m_LastSampleTime.load(std::memory_order_acquire);
    timeStamp.mFlags = kAudioTimeStampSampleTimeValid;
    return callback(m_MIDIOutputUserData.load(std::memory_order_acquire), &timeStamp, 0, list.get());
}

CFakeAudioUnit::PacketList CFakeAudioUnit::BuildPacketList(const std::vector<FakeMIDIPacket>& packets)
{
    // Room for every packet at its full size, each laid out after the one before.
    const std::size_t size =
        offsetof(MIDIPacketList, packet) + (packets.size() + 1) * (sizeof(MIDIPacket) + 4);
    // The memory comes zeroed from calloc, so it has to go back through free and not through
    // delete.
    PacketList list(static_cast<MIDIPacketList*>(std::calloc(1, size)), &std::free);
    if (list == nullptr)
        return list;
    MIDIPacket* packet = MIDIPacketListInit(list.get());
    for (const FakeMIDIPacket& each : packets)
    {
        // Bytes that don't fit into the packet's data field are cut off.
        const std::size_t length = std::min<std::size_t>(each.bytes.size(), sizeof(packet->data));
        packet->timeStamp = each.timeStamp;
        packet->length = static_cast<UInt16>(length);
        // An empty vector may return a null pointer, which memcpy must not be given.
        if (length != 0)
            std::memcpy(packet->data, each.bytes.data(), length);
        ++list->numPackets;
        // The next position is worked out from the length, so the length has to be written before
        // this step.
        packet = MIDIPacketNext(packet);
    }
    return list;
}

void CFakeAudioUnit::SendPendingMIDI(const AudioTimeStamp& timeStamp) // audio thread
{
    // Taking the pointer and clearing it in one step means a list is sent once at most. Without a
    // callback the list is used up as well and is not kept for a later render.
    MIDIPacketList* pending = m_PendingMIDI.exchange(nullptr, std::memory_order_acq_rel);
    AUMIDIOutputCallback callback = m_MIDIOutput.load(std::memory_order_acquire);
    if (pending != nullptr && callback != nullptr)
        callback(m_MIDIOutputUserData.load(std::memory_order_acquire), &timeStamp, 0, pending);
}

// Acts like a user turning a knob in the unit's own view: the value change is announced, between a
// begin and an end of a gesture if asked for.
void CFakeAudioUnit::ChangeParameterFromUnit(AudioUnitParameterID id, AudioUnitParameterValue value,
                                             bool withGesture)
{
    AudioUnitEvent event{};
    event.mArgument.mParameter = AudioUnitParameter{GetComponentInstance(), id, kAudioUnitScope_Global, 0};
    if (withGesture)
    {
        event.mEventType = kAudioUnitEvent_BeginParameterChangeGesture;
        // With no sending listener named, none is left out of the notification.
        AUEventListenerNotify(nullptr, nullptr, &event);
    }
    // The value is set before its event goes out, so a listener that reads the parameter in
    // response gets the new one.
    Globals()->SetParameter(id, value);
    event.mEventType = kAudioUnitEvent_ParameterValueChange;
    AUEventListenerNotify(nullptr, nullptr, &event);
    if (withGesture)
    {
        event.mEventType = kAudioUnitEvent_EndParameterChangeGesture;
        AUEventListenerNotify(nullptr, nullptr, &event);
    }
}

void CFakeAudioUnit::SetLatencySeconds(Float64 seconds)
{
    // Stored before the notification, because a listener may ask for the latency while it is being
    // called. The two setters below keep the same order.
    m_Latency.store(seconds);
    PropertyChanged(kAudioUnitProperty_Latency, kAudioUnitScope_Global, 0);
}

void CFakeAudioUnit::SetTailSeconds(Float64 seconds)
{
    m_Tail.store(seconds);
    PropertyChanged(kAudioUnitProperty_TailTime, kAudioUnitScope_Global, 0);
}

void CFakeAudioUnit::SetBypassFromUnit(bool bypass)
{
    // Skips SetProperty and so leaves no write record; a test can tell the unit's own change from
    // one made by the host.
    m_Bypass.store(bypass, std::memory_order_release);
    PropertyChanged(kAudioUnitProperty_BypassEffect, kAudioUnitScope_Global, 0);
}

// ---- The unit ------------------------------------------------------------------------------

OSStatus CFakeAudioUnit::Initialize()
{
    // Counted before the configured failure, so refused attempts show up in the count.
    ++initializeCount;
    if (m_Config->failInitialize)
        return kAudioUnitErr_FailedInitialization;
    // Room for the pulled samples, made here so that rendering never allocates.
    const UInt32 inputs = Inputs().GetNumberOfElements();
    // The sizes only grow, so initializing again with fewer inputs keeps the samples already
    // recorded.
    if (pulledInput.size() < inputs)
        pulledInput.resize(inputs);
    for (UInt32 i = 0; i < inputs; ++i)
    {
        AUInputElement* input = GetInput(i);
        const UInt32 channels = input != nullptr ? input->NumberChannels() : 0;
        if (pulledInput[i].size() < channels)
            pulledInput[i].resize(channels);
        // This is the room RenderBus fills and never exceeds.
        for (auto& channel : pulledInput[i])
            channel.reserve(kMaxInputSamples);
    }
    return noErr;
}

void CFakeAudioUnit::Cleanup()
{
    ++uninitializeCount;
}

OSStatus CFakeAudioUnit::Reset(AudioUnitScope scope, AudioUnitElement element)
{
    // The counter goes on after the list of resets is full, so it is the one to trust for a total.
    ++resetCount;
    PushBounded(resets, FakeReset{scope, element});
    return noErr;
}

const FakeParameter* CFakeAudioUnit::FindParameter(AudioUnitParameterID id) const
{
    for (const FakeParameter& parameter : m_Config->parameters)
    {
        // The pointer leads into the configuration's own vector; GetParameterInfo relies on that
        // to work out the parameter's index.
        if (parameter.id == id)
            return &parameter;
    }
    return nullptr;
}

OSStatus CFakeAudioUnit::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope,
                                         AudioUnitElement element, UInt32& outDataSize, bool& outWritable)
{
    // The default is read-only, and cases that allow writing say so themselves.
    outWritable = false;
    switch (id)
    {
    // If class info is not refused, the base class answers with its size and access.
    case kAudioUnitProperty_ClassInfo:
        if (m_Config->refuseClassInfo)
            return kAudioUnitErr_InvalidProperty;
        break;
    case kAudioUnitProperty_ParameterList:
        if (scope != kAudioUnitScope_Global)
            break;
        if (m_Config->noParameterList)
            return kAudioUnitErr_InvalidProperty;
        // The size is in bytes, so five parameters with 4-byte IDs give 20.
        outDataSize = static_cast<UInt32>(m_Config->parameters.size() * sizeof(AudioUnitParameterID));
        return noErr;
    case kAudioUnitProperty_BypassEffect:
    case kAudioUnitProperty_OfflineRender:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        if (id == kAudioUnitProperty_BypassEffect && !m_Config->bypassSupported)
            return kAudioUnitErr_InvalidProperty;
        outDataSize = sizeof(UInt32);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_MIDIOutputCallback:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        // Can be set but not read: GetProperty answers the same property with an error.
        outDataSize = sizeof(AUMIDIOutputCallbackStruct);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_ParameterStringFromValue:
    case kAudioUnitProperty_ParameterValueFromString:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        // The request structure goes in and the answer comes back in it, which makes these reads
        // and leaves them not writable.
        outDataSize = id == kAudioUnitProperty_ParameterStringFromValue
                          ? sizeof(AudioUnitParameterStringFromValue)
                          : sizeof(AudioUnitParameterValueFromString);
        return noErr;
    case kAudioUnitProperty_CocoaUI:
        if (m_Config->cocoaViewClasses == 0)
            return kAudioUnitErr_InvalidProperty;
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        // The structure ends in an array of class names, so the size grows with their number: with
        // 8-byte pointers and three classes it is 8 + 3 * 8 = 32.
        outDataSize =
            static_cast<UInt32>(sizeof(CFURLRef) + m_Config->cocoaViewClasses * sizeof(CFStringRef));
        return noErr;
    default:
        break;
    }
    return AUBase::GetPropertyInfo(id, scope, element, outDataSize, outWritable);
}

// The size of the buffer is not passed in, so the host must have made it as large as
// GetPropertyInfo said.
OSStatus CFakeAudioUnit::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     void* outData)
{
    if (outData == nullptr)
        return kAudio_ParamError;
    switch (id)
    {
    case kAudioUnitProperty_ParameterList:
        if (scope != kAudioUnitScope_Global)
            break;
        for (std::size_t i = 0; i < m_Config->parameters.size(); ++i)
            static_cast<AudioUnitParameterID*>(outData)[i] = m_Config->parameters[i].id;
        return noErr;
    case kAudioUnitProperty_BypassEffect:
    case kAudioUnitProperty_OfflineRender:
    {
        // The flags are kept as atomics but are handed to the host as a UInt32 of 0 or 1.
        const UInt32 value =
            (id == kAudioUnitProperty_BypassEffect ? IsBypassed() : IsOfflineRender()) ? 1 : 0;
        std::memcpy(outData, &value, sizeof(value));
        return noErr;
    }
    case kAudioUnitProperty_MIDIOutputCallback:
        return kAudioUnitErr_InvalidProperty;
    case kAudioUnitProperty_ParameterStringFromValue:
    {
        auto* request = static_cast<AudioUnitParameterStringFromValue*>(outData);
        const FakeParameter* parameter = FindParameter(request->inParamID);
        if (parameter == nullptr)
            return kAudioUnitErr_InvalidParameter;
        AudioUnitParameterValue value = 0.0f;
        // A null value pointer asks for the text of the parameter's current value.
        if (request->inValue != nullptr)
            value = *request->inValue;
        else
            Globals()->GetParameter(parameter->id, value);
        for (const auto& [answered, text] : parameter->stringsForValues)
        {
            // The comparison is exact, so only values listed in the configuration have a text;
            // others give kAudioUnitErr_InvalidPropertyValue.
            if (answered == value)
            {
                // The host receives a new string and has to release it.
                request->outString = MakeString(text);
                return noErr;
            }
        }
        return kAudioUnitErr_InvalidPropertyValue;
    }
    case kAudioUnitProperty_ParameterValueFromString:
    {
        auto* request = static_cast<AudioUnitParameterValueFromString*>(outData);
        const FakeParameter* parameter = FindParameter(request->inParamID);
        if (parameter == nullptr)
            return kAudioUnitErr_InvalidParameter;
        const std::string text = TextOf(request->inString);
        for (const auto& [answered, value] : parameter->valuesForStrings)
        {
            // The text must match to the letter, including case and spaces.
            if (answered == text)
            {
                request->outValue = value;
                return noErr;
            }
        }
        return kAudioUnitErr_InvalidPropertyValue;
    }
    case kAudioUnitProperty_CocoaUI:
    {
        auto* info = static_cast<AudioUnitCocoaViewInfo*>(outData);
        // The length passed below leaves out the terminating zero, and the last argument marks the
        // path as a folder, which is what a bundle is.
        const char path[] = "/nonexistent/FakeAudioUnitView.bundle";
        info->mCocoaAUViewBundleLocation = CFURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(path), static_cast<CFIndex>(sizeof(path) - 1), true);
        // Writes past the single entry the structure declares, which works because the host's
        // buffer has the size worked out in GetPropertyInfo. The URL and the names are new
        // references for the host to release.
        for (UInt32 i = 0; i < m_Config->cocoaViewClasses; ++i)
            info->mCocoaAUViewClass[i] = MakeString("FakeAudioUnitView" + std::to_string(i));
        return noErr;
    }
    default:
        break;
    }
    return AUBase::GetProperty(id, scope, element, outData);
}

// The cases set a status and don't return, so that refused writes reach RecordWrite at the end
// just like accepted ones.
OSStatus CFakeAudioUnit::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     const void* inData, UInt32 inDataSize)
{
    OSStatus status = noErr;
    switch (id)
    {
    case kAudioUnitProperty_ClassInfo:
        status = m_Config->refuseClassInfo ? kAudioUnitErr_InvalidProperty
                                           : AUBase::SetProperty(id, scope, element, inData, inDataSize);
        break;
    case kAudioUnitProperty_StreamFormat:
        // Turns down formats after construction only: PostConstructor sets the configured channels
        // directly on the elements and is not affected.
        status = m_Config->refuseStreamFormats ? kAudioUnitErr_FormatNotSupported
                                               : AUBase::SetProperty(id, scope, element, inData, inDataSize);
        break;
    case kAudioUnitProperty_BypassEffect:
    case kAudioUnitProperty_OfflineRender:
    {
        UInt32 value = 0;
        if (scope != kAudioUnitScope_Global)
            status = kAudioUnitErr_InvalidScope;
        else if (id == kAudioUnitProperty_BypassEffect && !m_Config->bypassSupported)
            status = kAudioUnitErr_InvalidProperty;
        else if (inData == nullptr || inDataSize < sizeof(value))
            status = kAudioUnitErr_InvalidPropertyValue;
        else
        {
            // Any nonzero value switches the flag on.
            std::memcpy(&value, inData, sizeof(value));
            (id == kAudioUnitProperty_BypassEffect ? m_Bypass : m_Offline)
                .store(value != 0, std::memory_order_release);
        }
        break;
    }
    case kAudioUnitProperty_MIDIOutputCallback:
    {
        AUMIDIOutputCallbackStruct callback{};
        if (scope != kAudioUnitScope_Global)
            status = kAudioUnitErr_InvalidScope;
        else if (inData == nullptr || inDataSize < sizeof(callback))
            status = kAudioUnitErr_InvalidPropertyValue;
        else
        {
            std::memcpy(&callback, inData, sizeof(callback));
            // The user data is stored before the callback. The senders load the callback first, so
            // one that sees a newly installed callback also sees the user data that belongs to it.
            m_MIDIOutputUserData.store(callback.userData, std::memory_order_release);
            m_MIDIOutput.store(callback.midiOutputCallback, std::memory_order_release);
        }
        break;
    }
    default:
        status = AUBase::SetProperty(id, scope, element, inData, inDataSize);
        break;
    }
    RecordWrite(id, scope, element, inData, inDataSize, status);
    return status;
}

OSStatus CFakeAudioUnit::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                      AudioUnitParameterValue value,
                                      UInt32 bufferOffsetInFrames) // audio thread
{
    // Recorded before the check, so a test also sees sets that were refused.
    PushBounded(parameterSets, FakeParameterSet{id, scope, element, value, bufferOffsetInFrames});
    // Turning unknown IDs away here keeps global sets to the parameters PostConstructor has
    // created. Other scopes are left to the base class to judge.
    if (scope == kAudioUnitScope_Global && FindParameter(id) == nullptr)
        return kAudioUnitErr_InvalidParameter;
    return AUBase::SetParameter(id, scope, element, value, bufferOffsetInFrames);
}

OSStatus CFakeAudioUnit::GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                                          AudioUnitParameterInfo& outInfo)
{
    const FakeParameter* parameter = scope == kAudioUnitScope_Global ? FindParameter(id) : nullptr;
    if (parameter == nullptr || parameter->failInfo)
        return kAudioUnitErr_InvalidParameter;
    // The pointer came from this same vector, so the difference is the parameter's index: for the
    // third parameter it is 2, and its strings are at 4 and 5.
    const std::size_t index = static_cast<std::size_t>(parameter - m_Config->parameters.data());
    CFStringRef name = m_Strings[index * 2];
    CFStringRef unitName = m_Strings[index * 2 + 1];
    outInfo = AudioUnitParameterInfo{};
    // The structure was zeroed just before, so a name shorter than the field ends in a zero
    // without one being copied; a longer name is cut.
    std::memcpy(outInfo.name, parameter->name.data(), std::min(parameter->name.size(), sizeof(outInfo.name)));
    outInfo.unit = parameter->unit;
    outInfo.minValue = parameter->minValue;
    outInfo.maxValue = parameter->maxValue;
    outInfo.defaultValue = parameter->defaultValue;
    outInfo.flags = parameter->flags;
    // With this flag the host releases the strings it is given, so it must get a reference of its
    // own. Without the flag it borrows the unit's, which the destructor releases.
    const bool forHost = (parameter->flags & kAudioUnitParameterFlag_CFNameRelease) != 0;
    if (parameter->cfName)
    {
        outInfo.flags |= kAudioUnitParameterFlag_HasCFNameString;
        outInfo.cfNameString = forHost ? static_cast<CFStringRef>(CFRetain(name)) : name;
    }
    // The unit name follows the same rule of ownership as the parameter's name.
    if (parameter->unit == kAudioUnitParameterUnit_CustomUnit)
        outInfo.unitName = forHost ? static_cast<CFStringRef>(CFRetain(unitName)) : unitName;
    return noErr;
}

OSStatus CFakeAudioUnit::GetParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id,
                                                  CFArrayRef* outStrings)
{
    const FakeParameter* parameter = scope == kAudioUnitScope_Global ? FindParameter(id) : nullptr;
    // A parameter without value strings reports the property as missing, not as an empty array.
    if (parameter == nullptr || parameter->valueStrings.empty())
        return kAudioUnitErr_InvalidProperty;
    // A null result pointer only asks whether there are strings.
    if (outStrings == nullptr)
        return noErr;
    CFMutableArrayRef strings = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    for (const std::string& text : parameter->valueStrings)
    {
        CFStringRef value = MakeString(text);
        CFArrayAppendValue(strings, value);
        // The array has retained the string, so the reference made here is given back. The host
        // releases the array and the strings go with it.
        CFRelease(value);
    }
    *outStrings = strings;
    return noErr;
}

OSStatus CFakeAudioUnit::SaveState(CFPropertyListRef* outData)
{
    // GetProperty has no case for class info, so the refusal has to be made here, where the state
    // is gathered.
    if (m_Config->refuseClassInfo)
        return kAudioUnitErr_InvalidProperty;
    return AUBase::SaveState(outData);
}

OSStatus CFakeAudioUnit::RestoreState(CFPropertyListRef plist)
{
    // SetProperty already refuses the property; this covers a restore that reaches the unit
    // another way.
    if (m_Config->refuseClassInfo)
        return kAudioUnitErr_InvalidProperty;
    return AUBase::RestoreState(plist);
}

OSStatus CFakeAudioUnit::GetPresets(CFArrayRef* outData) const
{
    // No presets means no such property, so the host doesn't get an empty list.
    if (m_Presets.empty())
        return kAudioUnitErr_InvalidProperty;
    if (outData == nullptr)
        return noErr;
    // Entries point at the unit's own records; the host releases the array only.
    CFMutableArrayRef presets = CFArrayCreateMutable(nullptr, 0, nullptr);
    // The loop variable must stay a reference: the array stores its address, and that has to be
    // the record in m_Presets. The vector doesn't change after construction, so the addresses hold
    // until the unit is destroyed.
    for (const AUPreset& preset : m_Presets)
        CFArrayAppendValue(presets, &preset);
    *outData = presets;
    return noErr;
}

OSStatus CFakeAudioUnit::NewFactoryPresetSet(const AUPreset& newFactoryPreset)
{
    for (const AUPreset& preset : m_Presets)
    {
        // Only the number is compared. The unit's own record is made current, not the host's, so
        // the name is one the unit keeps alive.
        if (preset.presetNumber == newFactoryPreset.presetNumber)
            return SetAFactoryPresetAsCurrent(preset);
    }
    return kAudioUnitErr_InvalidPropertyValue;
}

Float64 CFakeAudioUnit::GetLatency()
{
    return m_Latency.load();
}

Float64 CFakeAudioUnit::GetTailTime()
{
    return m_Tail.load();
}

// A count of 0 means that the unit declares no channel configurations. The table belongs to the
// unit and must not be freed by the caller.
UInt32 CFakeAudioUnit::SupportedNumChannels(const AUChannelInfo** outInfo)
{
    if (outInfo != nullptr)
        *outInfo = m_ChannelTable.empty() ? nullptr : m_ChannelTable.data();
    return static_cast<UInt32>(m_ChannelTable.size());
}

OSStatus CFakeAudioUnit::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                            const AudioStreamBasicDescription& prevFormat,
                                            const AudioStreamBasicDescription& newFormat)
{
    return AUBase::ChangeStreamFormat(scope, element, prevFormat, newFormat);
}

// A host may install none, some or all of the callbacks. The asked flags separate a callback that
// was absent from one that ran and failed, which the status alone could not show.
void CFakeAudioUnit::AskHost(FakeHostAnswers& answers) // audio thread
{
    const HostCallbackInfo info = GetHostCallbackInfo();
    if (info.beatAndTempoProc != nullptr)
    {
        answers.beatAndTempoAsked = true;
        answers.beatAndTempoStatus =
            info.beatAndTempoProc(info.hostUserData, &answers.currentBeat, &answers.currentTempo);
    }
    if (info.musicalTimeLocationProc != nullptr)
    {
        answers.musicalTimeAsked = true;
        answers.musicalTimeStatus = info.musicalTimeLocationProc(
            info.hostUserData, &answers.deltaSampleOffsetToNextBeat, &answers.timeSigNumerator,
            &answers.timeSigDenominator, &answers.currentMeasureDownBeat);
    }
    if (info.transportStateProc != nullptr)
    {
        answers.transportAsked = true;
        answers.transportStatus =
            info.transportStateProc(info.hostUserData, &answers.isPlaying, &answers.transportStateChanged,
                                    &answers.currentSampleInTimeLine, &answers.isCycling,
                                    &answers.cycleStartBeat, &answers.cycleEndBeat);
    }
}

OSStatus CFakeAudioUnit::RenderBus(AudioUnitRenderActionFlags& ioActionFlags,
                                   const AudioTimeStamp& inTimeStamp, UInt32 inBusNumber,
                                   UInt32 nFrames) // audio thread
{
    // The arguments are copied before any work is done, so the record shows the action flags as
    // the host passed them.
    FakeRenderCall call;
    call.bus = inBusNumber;
    call.frames = nFrames;
    call.sampleTime = inTimeStamp.mSampleTime;
    call.timeStampFlags = inTimeStamp.mFlags;
    call.actionFlags = ioActionFlags;
    const UInt32 inputs = Inputs().GetNumberOfElements();
    // Runs once for each render time, whichever output bus comes first. With two buses rendered at
    // the same time the inputs are pulled, the host is asked and MIDI is sent only once, and the
    // second bus's record has no host answers.
    if (NeedsToRender(inTimeStamp))
    {
        // Kept for SendMIDINow, which stamps its events with this time.
        m_LastSampleTime.store(inTimeStamp.mSampleTime, std::memory_order_release);
        AskHost(call.host);
        for (UInt32 i = 0; i < inputs; ++i)
        {
            AUInputElement* input = GetInput(i);
            if (input == nullptr || !input->IsActive())
                continue;
            AudioUnitRenderActionFlags flags = 0;
            // The input is pulled before the room for it is checked. If the pull fails nothing is
            // recorded for it, and the render goes on.
            if (PullInput(i, flags, inTimeStamp, nFrames) != noErr || i >= pulledInput.size())
                continue;
            const AudioBufferList* list = input->GetBufferList();
            // Channels that appeared after Initialize have no reserved vector and are left out of
            // the record.
            for (UInt32 c = 0; list != nullptr && c < list->mNumberBuffers && c < pulledInput[i].size(); ++c)
            {
                const auto* samples = static_cast<const float*>(list->mBuffers[c].mData);
                std::vector<float>& kept = pulledInput[i][c];
                // Stops at the reserved size, so the insert never allocates: with 100 places left
                // and 512 frames, the first 100 are kept. The recorded size never passes the
                // limit, so the subtraction can't wrap around.
                const std::size_t count = std::min<std::size_t>(nFrames, kMaxInputSamples - kept.size());
                if (samples != nullptr)
                    kept.insert(kept.end(), samples, samples + count);
            }
        }
        // Inside the branch for a new render time, so the events carry the time of the render that
        // sends them.
        SendPendingMIDI(inTimeStamp);
    }
    // Added before the output is looked up, so renders of a bus that doesn't exist are recorded
    // too.
    PushBounded(renderCalls, call);

    AUOutputElement* output = GetOutput(inBusNumber);
    AudioBufferList* out = output != nullptr ? output->GetBufferList() : nullptr;
    if (out == nullptr)
        return kAudioUnitErr_InvalidElement;
    // Output n is fed by input n. An output without an active input becomes a generator below.
    AUInputElement* input = inBusNumber < inputs ? GetInput(inBusNumber) : nullptr;
    const AudioBufferList* in = input != nullptr && input->IsActive() ? input->GetBufferList() : nullptr;
    // Stays at 1 without a configured gain parameter and while the unit is bypassed, which makes
    // the unit pass its input through unchanged.
    AudioUnitParameterValue gain = 1.0f;
    // The element's map lock is uncontended here: only the test's own calls meet it.
    if (m_Config->gainParameter && !IsBypassed())
        Globals()->GetParameter(*m_Config->gainParameter, gain);
    for (UInt32 c = 0; c < out->mNumberBuffers; ++c)
    {
        auto* to = static_cast<float*>(out->mBuffers[c].mData);
        if (to == nullptr)
            continue;
        // The buffer's size in bytes may allow fewer frames than asked for: 1024 bytes hold 256
        // floats, so only 256 are written even if nFrames is 512.
        const std::size_t count =
            std::min<std::size_t>(nFrames, out->mBuffers[c].mDataByteSize / sizeof(float));
        if (in == nullptr)
        {
            // The signal depends on the channel and the absolute sample time, so consecutive
            // renders join without a break: frame 3 of a render at 512 is sample 515. The gain is
            // not applied to it.
            const auto start = static_cast<SInt64>(inTimeStamp.mSampleTime);
            for (std::size_t n = 0; n < count; ++n)
                to[n] = FakeSignal(c, start + static_cast<SInt64>(n));
            continue;
        }
        // An output channel with no matching input channel is filled with silence, not left as it
        // was.
        const float* from =
            c < in->mNumberBuffers ? static_cast<const float*>(in->mBuffers[c].mData) : nullptr;
        // Each sample is read before the same place is written, so input and output may share a
        // buffer.
        for (std::size_t n = 0; n < count; ++n)
            to[n] = from != nullptr ? from[n] * gain : 0.0f;
    }
    return noErr;
}

OSStatus CFakeAudioUnit::HandleMidiEvent(UInt8 status, UInt8 channel, UInt8 data1, UInt8 data2,
                                         UInt32 inStartFrame) // audio thread
{
    // The base hands over the status and the channel separately; joining them restores the byte as
    // sent, for example 0x90 and 2 give 0x92.
    PushBounded(midiEvents, FakeMIDIEvent{static_cast<UInt8>(status | channel), data1, data2, inStartFrame});
    return noErr;
}

OSStatus CFakeAudioUnit::HandleSysEx(const UInt8* inData, UInt32 inLength) // audio thread
{
    // A message that doesn't fit is dropped whole, never cut, so that lengths and bytes stay in
    // step. The host still gets noErr.
    if (m_SysExLengths.size() >= m_SysExLengths.capacity() || m_SysExBytes.size() + inLength > kMaxSysExBytes)
        return noErr;
    if (inLength != 0)
        m_SysExBytes.insert(m_SysExBytes.end(), inData, inData + inLength);
    // Recorded for empty messages too, so the number of lengths is the number of messages kept.
    m_SysExLengths.push_back(inLength);
    return noErr;
}

} // namespace FakeAU
