/*
 * Looks up a component through the bundle's property list and the component registry, then drives
 * one instance of it with buffers the host owns. The working order is Open, formats, Initialize,
 * PrepareBuffers, then rendering, because PrepareBuffers copies the unit's current formats and
 * sizes memory from them. During a render the unit calls back into InputCallback, which turns the
 * channel-major input samples into the layout the unit asks for. Render hands the unit a buffer
 * list that OutputSample reads afterwards. MIDI output and property notifications arrive through
 * static callbacks that find the host by its `this` pointer, and each kind is recorded under its
 * own mutex.
 */
#include "Tests/CorvelExt/AUPlugin/Bundle/MiniAUHost.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace Corvel::Test::AUHost
{

namespace
{

// Packs a four-character CFString into an OSType, first character in the top byte: "aumf" becomes
// 0x61756D66. A value that is not a string, or whose text is not exactly four bytes long, yields
// 0.
OSType CodeOf(CFTypeRef value)
{
    const char* text = CFGetTypeID(value) == CFStringGetTypeID()
                           ? CFStringGetCStringPtr(static_cast<CFStringRef>(value), kCFStringEncodingUTF8)
                           : nullptr;
    if (text == nullptr || std::strlen(text) != 4)
        return 0;
    // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended over the higher
    // bytes where char is signed.
    return (OSType(std::uint8_t(text[0])) << 24) | (OSType(std::uint8_t(text[1])) << 16) |
           (OSType(std::uint8_t(text[2])) << 8) | OSType(std::uint8_t(text[3]));
}

// The descriptions the bundle's Info.plist lists, read with the value layer.
std::vector<AudioComponentDescription> BundleDescriptions(const std::string& bundlePath)
{
    std::vector<AudioComponentDescription> found;
    std::ifstream in(bundlePath + "/Contents/Info.plist", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // CFDataCreate and CFPropertyListCreateWithData return references this function owns and
    // releases. The values fetched below with the Get calls are borrowed from the property list
    // and must not be released.
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size()));
    CFPropertyListRef info = CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
    CFRelease(data);
    if (CFGetTypeID(info) == CFDictionaryGetTypeID())
    {
        const void* components = CFDictionaryGetValue(static_cast<CFDictionaryRef>(info), CFSTR("AudioComponents"));
        if (CFGetTypeID(components) == CFArrayGetTypeID())
        {
            const auto array = static_cast<CFArrayRef>(components);
            for (CFIndex i = 0; i < CFArrayGetCount(array); ++i)
            {
                const void* entry = CFArrayGetValueAtIndex(array, i);
                // An array entry that is not a dictionary is skipped, and the entries after it are
                // still read.
                if (CFGetTypeID(entry) != CFDictionaryGetTypeID())
                    continue;
                const auto dictionary = static_cast<CFDictionaryRef>(entry);
                AudioComponentDescription description{};
                description.componentType = CodeOf(CFDictionaryGetValue(dictionary, CFSTR("type")));
                description.componentSubType = CodeOf(CFDictionaryGetValue(dictionary, CFSTR("subtype")));
                description.componentManufacturer = CodeOf(CFDictionaryGetValue(dictionary, CFSTR("manufacturer")));
                found.push_back(description);
            }
        }
    }
    // The descriptions hold plain integer codes, so nothing in the result depends on the property
    // list after this release.
    CFRelease(info);
    return found;
}

// Zero is a wildcard on the wanted side only.
bool Matches(OSType wanted, OSType actual)
{
    return wanted == 0 || wanted == actual;
}

} // namespace

// Reverses the packing of CodeOf: the shifts run 24, 16, 8, 0, so the top byte comes out first.
// The result has four characters even when some of them are unprintable.
std::string FourCC(OSType code)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[static_cast<std::size_t>(i)] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    return text;
}

std::string Text(CFStringRef text)
{
    if (text == nullptr)
        return {};
    // CFStringGetLength counts UTF-16 units, and one unit needs at most three bytes in UTF-8, so
    // four per unit plus the terminator is enough. A string of 5 units gets 21 bytes.
    std::vector<char> buffer(static_cast<std::size_t>(CFStringGetLength(text)) * 4 + 1);
    if (!CFStringGetCString(text, buffer.data(), static_cast<CFIndex>(buffer.size()), kCFStringEncodingUTF8))
        return {};
    // The result is built from a C string, so it ends at the first NUL character the text
    // contains.
    return buffer.data();
}

// Candidates are tried in the order the property list gives them, so with wildcards the first
// listed entry that the registry also knows wins.
AudioComponent FindBundleComponent(const std::string& bundlePath, OSType type, OSType subtype, OSType manufacturer)
{
    static std::mutex lock;
    static std::set<std::string> registered;
    {
        // The lock is held across the registration itself, so a second thread asking for the same
        // bundle starts its search only after the first has finished registering. The set compares
        // path strings, so two spellings of one folder count as two bundles.
        std::lock_guard<std::mutex> guard(lock);
        if (registered.insert(bundlePath).second)
            AudioComponentRegisterBundle(bundlePath.c_str());
    }
    for (const AudioComponentDescription& listed : BundleDescriptions(bundlePath))
    {
        if (!Matches(type, listed.componentType) || !Matches(subtype, listed.componentSubType) ||
            !Matches(manufacturer, listed.componentManufacturer))
            continue;
        // A listed component that the registry does not find is passed over, and the search goes
        // on with the next entry.
        if (AudioComponent component = AudioComponentFindNext(nullptr, &listed))
            return component;
    }
    return nullptr;
}

AudioStreamBasicDescription FloatFormat(UInt32 channels, bool interleaved, Float64 sampleRate)
{
    AudioStreamBasicDescription format{};
    format.mSampleRate = sampleRate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kAudioFormatFlagsNativeFloatPacked | (interleaved ? AudioFormatFlags{0} : AudioFormatFlags{kAudioFormatFlagIsNonInterleaved});
    format.mFramesPerPacket = 1;
    format.mChannelsPerFrame = channels;
    format.mBitsPerChannel = 32;
    // For a de-interleaved format the byte counts describe a single channel's buffer, so they stay
    // at 4 whatever the channel count. Interleaved stereo has 8 bytes per frame.
    format.mBytesPerFrame = interleaved ? 4 * channels : 4;
    format.mBytesPerPacket = format.mBytesPerFrame;
    return format;
}

// CMiniAUHost -------------------------------------------------------------------------------

CMiniAUHost::CMiniAUHost() = default;

// Listeners go first because they carry `this`, so the uninitialize and dispose calls cannot
// report a change to a host being destroyed. Disposal comes last since the other calls need the
// instance.
CMiniAUHost::~CMiniAUHost()
{
    if (m_Unit == nullptr)
        return;
    for (AudioUnitPropertyID id : m_Listening)
        AudioUnitRemovePropertyListenerWithUserData(m_Unit, id, &PropertyListener, this);
    if (m_Initialized)
        AudioUnitUninitialize(m_Unit);
    AudioComponentInstanceDispose(m_Unit);
}

OSStatus CMiniAUHost::Open(AudioComponent component)
{
    // One host holds one instance for its lifetime. Opening a second would overwrite the handle
    // and leave the first undisposed.
    if (m_Unit != nullptr)
        return kAudioUnitErr_Initialized;
    return AudioComponentInstanceNew(component, &m_Unit);
}

OSStatus CMiniAUHost::SetFormat(AudioUnitScope scope, AudioUnitElement element, UInt32 channels, bool interleaved,
                                Float64 sampleRate)
{
    const AudioStreamBasicDescription format = FloatFormat(channels, interleaved, sampleRate);
    return AudioUnitSetProperty(m_Unit, kAudioUnitProperty_StreamFormat, scope, element, &format, sizeof format);
}

OSStatus CMiniAUHost::GetFormat(AudioUnitScope scope, AudioUnitElement element, AudioStreamBasicDescription& format) const
{
    UInt32 size = sizeof format;
    return AudioUnitGetProperty(m_Unit, kAudioUnitProperty_StreamFormat, scope, element, &format, &size);
}

// Tells the unit only. The host's own limit is the value given to PrepareBuffers, and the two
// should agree.
OSStatus CMiniAUHost::SetMaxFrames(UInt32 frames)
{
    return Set(kAudioUnitProperty_MaximumFramesPerSlice, frames);
}

std::vector<AUChannelInfo> CMiniAUHost::ChannelTable(OSStatus* status) const
{
    UInt32 size = 0;
    bool writable = false;
    OSStatus result = GetPropertyInfo(kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, size, writable);
    // The byte size is turned into whole entries: with 4-byte entries, 12 bytes give 3. The second
    // query may answer with fewer bytes, and the table is then cut to what was really written.
    std::vector<AUChannelInfo> table(size / sizeof(AUChannelInfo));
    if (result == noErr && !table.empty())
    {
        size = static_cast<UInt32>(table.size() * sizeof(AUChannelInfo));
        result = GetProperty(kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0, table.data(), size);
        table.resize(result == noErr ? size / sizeof(AUChannelInfo) : 0);
    }
    if (status != nullptr)
        *status = result;
    return table;
}

// A failed query counts as no elements. PrepareBuffers then makes no buses for that scope and does
// not treat it as an error.
UInt32 CMiniAUHost::ElementCount(AudioUnitScope scope) const
{
    UInt32 count = 0;
    if (Get(kAudioUnitProperty_ElementCount, count, scope) != noErr)
        return 0;
    return count;
}

// The unit keeps `this` as the callback's context, so the host has to stay at its address while
// connected. A pull that comes before PrepareBuffers is counted but answered with
// kAudio_ParamError, as there are no input buses yet.
OSStatus CMiniAUHost::ConnectInput(AudioUnitElement element)
{
    AURenderCallbackStruct callback{&InputCallback, this};
    return Set(kAudioUnitProperty_SetRenderCallback, callback, kAudioUnitScope_Input, element);
}

OSStatus CMiniAUHost::Initialize()
{
    const OSStatus status = AudioUnitInitialize(m_Unit);
    // A failed repeat call does not clear the flag, so an instance initialized earlier is still
    // uninitialized by the destructor.
    m_Initialized = m_Initialized || status == noErr;
    return status;
}

OSStatus CMiniAUHost::Uninitialize()
{
    const OSStatus status = AudioUnitUninitialize(m_Unit);
    m_Initialized = false;
    return status;
}

// Affects the unit only: the host's sample time, buffers and recorded MIDI stay as they are.
OSStatus CMiniAUHost::Reset()
{
    return AudioUnitReset(m_Unit, kAudioUnitScope_Global, 0);
}

// Sizes one bus from the format the unit reports. Fill the SBus where it will live: `list` points
// into `listMemory`, so a copy of a filled bus would still refer to the memory of the original.
bool CMiniAUHost::MakeBus(AudioUnitScope scope, AudioUnitElement element, UInt32 maxFrames, SBus& bus) const
{
    // Zero channels are refused here because LayOut divides by the channel count.
    if (GetFormat(scope, element, bus.format) != noErr || bus.format.mChannelsPerFrame == 0)
        return false;
    const UInt32 channels = bus.format.mChannelsPerFrame;
    const bool interleaved = (bus.format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) == 0;
    const UInt32 buffers = interleaved ? 1 : channels;
    bus.samples.assign(static_cast<std::size_t>(channels) * maxFrames, 0.0f);
    bus.listMemory.assign(AudioBufferListSize(buffers), 0);
    bus.list = reinterpret_cast<AudioBufferList*>(bus.listMemory.data());
    bus.list->mNumberBuffers = buffers;
    LayOut(bus, maxFrames);
    return true;
}

// Points the list back at the host's samples and sets the byte sizes for this block. This is
// repeated for each render because a unit may replace the pointers or sizes in the list. For two
// de-interleaved channels, a maximum of 512 and a block of 64 frames, buffer 1 starts at sample
// 512 and each buffer has 256 bytes.
void CMiniAUHost::LayOut(SBus& bus, UInt32 frames)
{
    const UInt32 channels = bus.format.mChannelsPerFrame;
    // Mono counts as de-interleaved here, which makes no difference: one buffer of one channel is
    // laid out the same either way.
    const bool interleaved = bus.list->mNumberBuffers == 1 && channels > 1;
    for (UInt32 b = 0; b < bus.list->mNumberBuffers; ++b)
    {
        AudioBuffer& buffer = bus.list->mBuffers[b];
        buffer.mNumberChannels = interleaved ? channels : 1;
        buffer.mDataByteSize = frames * buffer.mNumberChannels * 4;
        // De-interleaved channels sit at a stride of the largest block.
        buffer.mData = bus.samples.data() + (interleaved ? 0 : static_cast<std::size_t>(b) * (bus.samples.size() / channels));
    }
}

// Builds the buses and zeroes the input, so write through InputSample after this call and call it
// again when a format or the block limit changes. It must not run during a render, since it
// replaces vectors the audio callbacks read. After a false result some buses may be without a
// buffer list, so do not render.
bool CMiniAUHost::PrepareBuffers(UInt32 maxFrames)
{
    m_MaxFrames = maxFrames;
    m_Inputs.assign(ElementCount(kAudioUnitScope_Input), SBus{});
    m_InputSamples.assign(m_Inputs.size(), {});
    for (std::size_t e = 0; e < m_Inputs.size(); ++e)
    {
        if (!MakeBus(kAudioUnitScope_Input, static_cast<AudioUnitElement>(e), maxFrames, m_Inputs[e]))
            return false;
        m_InputSamples[e].assign(m_Inputs[e].samples.size(), 0.0f);
    }
    m_Outputs.assign(ElementCount(kAudioUnitScope_Output), SBus{});
    for (std::size_t e = 0; e < m_Outputs.size(); ++e)
    {
        if (!MakeBus(kAudioUnitScope_Output, static_cast<AudioUnitElement>(e), maxFrames, m_Outputs[e]))
            return false;
    }
    return true;
}

float& CMiniAUHost::InputSample(AudioUnitElement element, UInt32 channel, UInt32 frame)
{
    // With a maximum of 512, channel 1 frame 10 is index 522. Only the combined index is checked,
    // so a frame at or above the maximum lands in the next channel instead of throwing.
    return m_InputSamples.at(element).at(static_cast<std::size_t>(channel) * m_MaxFrames + frame);
}

OSStatus CMiniAUHost::InputCallback(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp*,
                                    UInt32 bus, UInt32 frames, AudioBufferList* data) // audio thread
{
    auto* self = static_cast<CMiniAUHost*>(refCon);
    self->m_InputPulls.fetch_add(1, std::memory_order_relaxed);
    // The host's input is signal, whatever flags the pull came with.
    if (flags != nullptr)
        *flags &= ~kAudioUnitRenderAction_OutputIsSilence;
    // Counting the pull and clearing the silence flag come before this check, so rejected pulls
    // are counted too.
    if (bus >= self->m_Inputs.size() || data == nullptr || frames > self->m_MaxFrames)
        return kAudio_ParamError;
    SBus& input = self->m_Inputs[bus];
    const std::vector<float>& source = self->m_InputSamples[bus];
    const UInt32 channels = input.format.mChannelsPerFrame;
    // A unit that offers no memory of its own reads the host's buffers.
    if (data->mNumberBuffers > 0 && data->mBuffers[0].mData == nullptr)
    {
        // The shared list is laid out for this pull's frame count before its entries are handed
        // over, so their byte sizes match the request.
        LayOut(input, frames);
        // Buffers beyond the host's own count keep the pointers they came with, which is why the
        // copy loop below tests for null.
        const UInt32 count = std::min(data->mNumberBuffers, input.list->mNumberBuffers);
        for (UInt32 b = 0; b < count; ++b)
            data->mBuffers[b] = input.list->mBuffers[b];
    }
    // Write the de-interleaved source into whatever layout the list has.
    UInt32 channel = 0;
    // `channel` runs on across buffers. One stereo buffer has width 2, so channel 0 fills samples
    // 0, 2, 4 and channel 1 fills 1, 3, 5; with one buffer per channel the width is 1 and
    // `channel` follows `b`.
    for (UInt32 b = 0; b < data->mNumberBuffers && channel < channels; ++b)
    {
        AudioBuffer& buffer = data->mBuffers[b];
        auto* samples = static_cast<float*>(buffer.mData);
        const UInt32 width = std::max<UInt32>(buffer.mNumberChannels, 1);
        for (UInt32 c = 0; c < width && channel < channels; ++c, ++channel)
        {
            // The byte size bounds the write as well as the frame count: a stereo buffer of 256
            // bytes takes 32 frames even when more are asked for.
            for (UInt32 t = 0; samples != nullptr && t < frames && (t * width + c) * 4 < buffer.mDataByteSize; ++t)
                samples[t * width + c] = source[static_cast<std::size_t>(channel) * self->m_MaxFrames + t];
        }
    }
    return noErr;
}

// Leaves the sample time alone, so several buses can be rendered for the same moment; render the
// others first and finish with RenderBlock. Before PrepareBuffers there are no output buses, and
// the call returns kAudio_ParamError without reaching the unit.
OSStatus CMiniAUHost::Render(UInt32 bus, UInt32 frames, AudioUnitRenderActionFlags* flags) // audio thread
{
    if (bus >= m_Outputs.size() || frames > m_MaxFrames)
        return kAudio_ParamError;
    SBus& output = m_Outputs[bus];
    LayOut(output, frames);
    AudioTimeStamp stamp{};
    stamp.mSampleTime = m_SampleTime;
    stamp.mFlags = kAudioTimeStampSampleTimeValid;
    AudioUnitRenderActionFlags local = 0;
    return AudioUnitRender(m_Unit, flags != nullptr ? flags : &local, &stamp, bus, frames, output.list);
}

OSStatus CMiniAUHost::RenderBlock(UInt32 frames, AudioUnitRenderActionFlags* flags) // audio thread
{
    const OSStatus status = Render(0, frames, flags);
    // Time moves on whatever the status was, so a failed block still takes up its place on the
    // timeline.
    m_SampleTime += frames;
    return status;
}

// Reads through the list as the unit left it, so it also follows a pointer the unit put there.
// Walks the buffers until the channel falls inside one: in interleaved stereo, channel 1 frame 10
// is sample 21. An unknown bus throws, a channel beyond the list gives 0, and the frame is not
// checked, so keep it within the last rendered block.
float CMiniAUHost::OutputSample(UInt32 bus, UInt32 channel, UInt32 frame) const
{
    const SBus& output = m_Outputs.at(bus);
    UInt32 first = 0;
    for (UInt32 b = 0; b < output.list->mNumberBuffers; ++b)
    {
        const AudioBuffer& buffer = output.list->mBuffers[b];
        const UInt32 width = std::max<UInt32>(buffer.mNumberChannels, 1);
        if (channel < first + width)
        {
            const auto* samples = static_cast<const float*>(buffer.mData);
            return samples[frame * width + (channel - first)];
        }
        first += width;
    }
    return 0.0f;
}

// Fills the host's own memory for the largest block, including the part beyond a shorter render,
// so a marker value shows which samples were written.
void CMiniAUHost::FillOutput(UInt32 bus, float value)
{
    SBus& output = m_Outputs.at(bus);
    std::fill(output.samples.begin(), output.samples.end(), value);
}

// The list belongs to the host; the pointer is good until PrepareBuffers is called again, and the
// next Render on the bus rewrites its contents.
const AudioBufferList* CMiniAUHost::OutputList(UInt32 bus) const
{
    return bus < m_Outputs.size() ? m_Outputs[bus].list : nullptr;
}

// The offset counts frames from the start of the next rendered block, so send the event before the
// render it belongs to.
OSStatus CMiniAUHost::SendMIDI(UInt32 status, UInt32 data1, UInt32 data2, UInt32 offset)
{
    return MusicDeviceMIDIEvent(m_Unit, status, data1, data2, offset);
}

// The storage is reserved before the callback is installed, so the first packet already finds
// room. Calling it again drops the earlier packets and sets a new capacity.
OSStatus CMiniAUHost::CaptureMIDIOutput(std::size_t capacity)
{
    {
        // The lock ends before the property is set: std::mutex is not recursive, so a unit that
        // sent MIDI from inside that call would otherwise deadlock in MIDIOutCallback.
        std::lock_guard<std::mutex> lock(m_MIDIMutex);
        m_MIDIOut.clear();
        m_MIDIOut.reserve(capacity);
        m_MIDICapacity = capacity;
    }
    AUMIDIOutputCallbackStruct callback{&MIDIOutCallback, this};
    return Set(kAudioUnitProperty_MIDIOutputCallback, callback);
}

OSStatus CMiniAUHost::MIDIOutCallback(void* userData, const AudioTimeStamp* timeStamp, UInt32 output,
                                      const MIDIPacketList* packets) // audio thread
{
    auto* self = static_cast<CMiniAUHost*>(userData);
    if (packets == nullptr)
        return kAudio_ParamError;
    std::lock_guard<std::mutex> lock(self->m_MIDIMutex);
    // Packets lie back to back, each as long as its data (4-byte aligned).
    const MIDIPacket* packet = &packets->packet[0];
    // Stopping at the reserved capacity keeps push_back from reallocating on the audio thread.
    // Further packets are dropped, and the unit still gets noErr.
    for (UInt32 i = 0; i < packets->numPackets && self->m_MIDIOut.size() < self->m_MIDICapacity; ++i)
    {
        SMIDIOutPacket kept;
        // A sample time of -1 marks a packet list that came without a time stamp.
        kept.sampleTime = timeStamp != nullptr ? timeStamp->mSampleTime : -1.0;
        kept.timeStampFlags = timeStamp != nullptr ? timeStamp->mFlags : 0;
        kept.outputNumber = output;
        // The kept copy is cut to the 256 bytes of the record, while the step to the next packet
        // below uses the full length.
        kept.length = std::min<UInt16>(packet->length, 256);
        std::memcpy(kept.data.data(), packet->data, kept.length);
        self->m_MIDIOut.push_back(kept);
        const auto next = reinterpret_cast<std::uintptr_t>(packet->data + packet->length);
        // Rounds up to a multiple of four: data ending at address 1001 continues at 1004, and data
        // ending at 1004 stays there.
        packet = reinterpret_cast<const MIDIPacket*>((next + 3) & ~std::uintptr_t(3));
    }
    return noErr;
}

std::vector<SMIDIOutPacket> CMiniAUHost::MIDIOutput() const
{
    std::lock_guard<std::mutex> lock(m_MIDIMutex);
    return m_MIDIOut;
}

// Clearing keeps the vector's reserved storage, so capture goes on without allocating.
void CMiniAUHost::ClearMIDIOutput()
{
    std::lock_guard<std::mutex> lock(m_MIDIMutex);
    m_MIDIOut.clear();
}

OSStatus CMiniAUHost::GetParameter(AudioUnitParameterID id, AudioUnitParameterValue& value, AudioUnitScope scope,
                                   AudioUnitElement element) const
{
    return AudioUnitGetParameter(m_Unit, id, scope, element, &value);
}

OSStatus CMiniAUHost::SetParameter(AudioUnitParameterID id, AudioUnitParameterValue value, AudioUnitScope scope,
                                   AudioUnitElement element)
{
    // The final 0 is the frame offset, so the value applies from the start of the block.
    return AudioUnitSetParameter(m_Unit, id, scope, element, value, 0);
}

// Asks for the size, then for the ids, and trims to what the second call wrote. An empty result
// may mean either no parameters or a failed query; GetPropertyInfo tells them apart.
std::vector<AudioUnitParameterID> CMiniAUHost::ParameterList(AudioUnitScope scope) const
{
    UInt32 size = 0;
    bool writable = false;
    if (GetPropertyInfo(kAudioUnitProperty_ParameterList, scope, 0, size, writable) != noErr)
        return {};
    std::vector<AudioUnitParameterID> ids(size / sizeof(AudioUnitParameterID));
    if (ids.empty())
        return ids;
    if (GetProperty(kAudioUnitProperty_ParameterList, scope, 0, ids.data(), size) != noErr)
        return {};
    ids.resize(size / sizeof(AudioUnitParameterID));
    return ids;
}

// The parameter id travels in the element argument, as this property expects. The record is zeroed
// first, so its flags are clear if the unit fails without writing to it.
OSStatus CMiniAUHost::GetParameterInfo(AudioUnitParameterID id, AudioUnitParameterInfo& info, AudioUnitScope scope) const
{
    info = AudioUnitParameterInfo{};
    UInt32 size = sizeof info;
    return GetProperty(kAudioUnitProperty_ParameterInfo, scope, id, &info, size);
}

// Releases only what the flags hand to the caller: the name if the record has one, and the unit
// name only for custom units, where that field is in use. Call it once per filled record, since
// the flags stay set while the pointers become null.
void CMiniAUHost::ReleaseParameterInfo(AudioUnitParameterInfo& info)
{
    if ((info.flags & kAudioUnitParameterFlag_CFNameRelease) != 0)
    {
        if ((info.flags & kAudioUnitParameterFlag_HasCFNameString) != 0)
            CFRelease(info.cfNameString);
        if (info.unit == kAudioUnitParameterUnit_CustomUnit)
            CFRelease(info.unitName);
    }
    info.cfNameString = nullptr;
    info.unitName = nullptr;
}

// Size and writability start at zero and false, so a unit that fails without writing leaves those
// values for the caller.
OSStatus CMiniAUHost::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                      UInt32& size, bool& writable) const
{
    Boolean canWrite = false;
    size = 0;
    const OSStatus status = AudioUnitGetPropertyInfo(m_Unit, id, scope, element, &size, &canWrite);
    writable = canWrite != 0;
    return status;
}

// `size` goes in as the room at `data` and comes back as the number of bytes written, which the
// list queries use to trim their results.
OSStatus CMiniAUHost::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data,
                                  UInt32& size) const
{
    return AudioUnitGetProperty(m_Unit, id, scope, element, data, &size);
}

OSStatus CMiniAUHost::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                  const void* data, UInt32 size)
{
    return AudioUnitSetProperty(m_Unit, id, scope, element, data, size);
}

CFPropertyListRef CMiniAUHost::SaveClassInfo(OSStatus* status) const
{
    CFPropertyListRef classInfo = nullptr;
    // The property's value is the reference itself, so the size passed is that of a pointer, not
    // of the property list.
    UInt32 size = sizeof classInfo;
    const OSStatus result = GetProperty(kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &classInfo, size);
    if (status != nullptr)
        *status = result;
    if (result != noErr)
    {
        CFRelease(classInfo);
        return nullptr;
    }
    return classInfo;
}

OSStatus CMiniAUHost::RestoreClassInfo(CFPropertyListRef classInfo)
{
    // Passes the address of the reference, not the reference itself. Nothing is released here, so
    // the caller still owns its property list.
    return Set(kAudioUnitProperty_ClassInfo, classInfo);
}

// Runs inside whichever call made the unit report the change and only appends a note, so repeated
// changes appear as repeated notes in order of arrival.
void CMiniAUHost::PropertyListener(void* refCon, AudioUnit, AudioUnitPropertyID id, AudioUnitScope scope,
                                   AudioUnitElement element)
{
    auto* self = static_cast<CMiniAUHost*>(refCon);
    std::lock_guard<std::mutex> lock(self->m_NotesMutex);
    self->m_Notes.push_back(SPropertyNote{id, scope, element});
}

OSStatus CMiniAUHost::Listen(AudioUnitPropertyID id)
{
    const OSStatus status = AudioUnitAddPropertyListener(m_Unit, id, &PropertyListener, this);
    // Only successful registrations are remembered, so the destructor removes just the listeners
    // that were really added.
    if (status == noErr)
        m_Listening.push_back(id);
    return status;
}

// Returns a copy taken under the lock. Notes pile up over the host's lifetime, so compare counts
// before and after an action to see what it caused.
std::vector<SPropertyNote> CMiniAUHost::Notes() const
{
    std::lock_guard<std::mutex> lock(m_NotesMutex);
    return m_Notes;
}

} // namespace Corvel::Test::AUHost
