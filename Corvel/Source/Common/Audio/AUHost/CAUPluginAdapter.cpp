/*
 * Creates a plug-in adapter around a newly made Audio Unit instance and saves and restores its
 * state. CreateAUPluginAdapter finds the component, splits its name, makes the instance and passes
 * it to the constructor, which sets up processor, editor and presets. Once the processor exists,
 * the instance's life ends with it, so the editor must be destroyed first. Serialize writes
 * bypass, component id and the unit's class info as a binary property list; DeSerialize checks the
 * id before giving such a list back to the unit.
 */
#include "Audio/AUHost/CAUPluginAdapter.h"

#include "Audio/AUHost/AUStringConversion.h"
#include "Audio/AUHost/CAUAudioProcessor.h"
#include "Audio/AUHost/CAUEditorAdapter.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/CoreFoundation/CFArray.h"
#include "Platform/CoreFoundation/CFPropertyList.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cstring>
#include <limits>
#include <new>

namespace Corvel::Audio::AUHost {

namespace {

// Plain comparisons accept any byte of UTF-8 text. Bytes above 127 can be negative as char, and
// isspace is undefined for those.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The factory presets array (the caller releases it), or null when the unit has none.
CFArrayRef CopyFactoryPresets(AudioUnit instance)
{
    CFArrayRef presets = nullptr;
    UInt32 size = sizeof(presets);
    if (AudioUnitGetProperty(instance, kAudioUnitProperty_FactoryPresets, kAudioUnitScope_Global, 0, &presets,
                             &size) != noErr)
        return nullptr;
    return presets;
}

// The unit's class info as binary property-list bytes (the caller releases them); null
// when the unit gives none or it cannot be written whole.
CFDataRef CopyClassInfoBytes(AudioUnit instance)
{
    CFPropertyListRef classInfo = nullptr;
    UInt32 size = sizeof(classInfo);
    if (AudioUnitGetProperty(instance, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &classInfo,
                             &size) != noErr ||
        classInfo == nullptr)
        return nullptr;
    CFDataRef bytes = nullptr;
    CFWriteStreamRef stream = CFWriteStreamCreateWithAllocatedBuffers(kCFAllocatorDefault, kCFAllocatorDefault);
    if (stream != nullptr)
    {
        if (CFWriteStreamOpen(stream))
        {
            const CFIndex written =
                CFPropertyListWriteToStream(classInfo, stream, kCFPropertyListBinaryFormat_v1_0, nullptr);
            CFWriteStreamClose(stream);
            bytes = static_cast<CFDataRef>(CFWriteStreamCopyProperty(stream, kCFStreamPropertyDataWritten));
            // The count the writer reports must be the bytes kept, or the chunk would be
            // cut short or read past its end.
            if (bytes != nullptr && (written <= 0 || written != CFDataGetLength(bytes)))
            {
                CFRelease(bytes);
                bytes = nullptr;
            }
        }
        CFRelease(stream);
    }
    CFRelease(classInfo);
    return bytes;
}

// Hands a property list read from the bytes to the unit as its class info; anything that
// is no property list reaches the unit not at all.
void ApplyClassInfoBytes(AudioUnit instance, const void* data, std::uint64_t size)
{
    // The size becomes a signed CFIndex below, so one beyond its maximum would turn negative.
    if (data == nullptr || size == 0 || size > static_cast<std::uint64_t>(std::numeric_limits<CFIndex>::max()))
        return;
    // The stream reads the caller's bytes in place, and the null allocator keeps it from freeing
    // them. The buffer therefore has to live until the stream is released, as it does in
    // DeSerialize.
    CFReadStreamRef stream = CFReadStreamCreateWithBytesNoCopy(kCFAllocatorDefault, static_cast<const UInt8*>(data),
                                                               static_cast<CFIndex>(size), kCFAllocatorNull);
    if (stream == nullptr)
        return;
    CFPropertyListRef classInfo = nullptr;
    if (CFReadStreamOpen(stream))
    {
        CFPropertyListFormat format = kCFPropertyListBinaryFormat_v1_0;
        // A length of 0 means reading to the end of the stream. The format is an output here, so
        // property lists in other formats are read too.
        classInfo = CFPropertyListCreateFromStream(kCFAllocatorDefault, stream, 0, kCFPropertyListImmutable, &format,
                                                   nullptr);
        CFReadStreamClose(stream);
    }
    CFRelease(stream);
    if (classInfo == nullptr)
        return;
    // The property's value is the reference itself, so its address and the size of a pointer are
    // passed. The reference made here is still released afterwards.
    AudioUnitSetProperty(instance, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &classInfo,
                         sizeof(classInfo));
    CFRelease(classInfo);
}

} // namespace

// For "Maker : Delay" the colon is at index 6, makerEnd moves back to 5 and nameStart on to 8,
// giving "Maker" and "Delay". Only the first colon splits, so "A: B: C" gives the name "B: C".
// Text without a colon, or starting with one, becomes the name whole. Both results are cleared
// first, so text must not point into either of them.
void SplitAUComponentName(const char* text, Core::CCharString& name, Core::CCharString& maker)
{
    name = "";
    maker = "";
    if (text == nullptr)
        return;
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr || colon == text)
    {
        name = text;
        return;
    }
    const char* makerEnd = colon;
    while (makerEnd > text && IsBlank(makerEnd[-1]))
        --makerEnd;
    const char* nameStart = colon + 1;
    while (*nameStart != '\0' && IsBlank(*nameStart))
        ++nameStart;
    maker.AssignLeft(Core::CCharString(text), static_cast<std::int32_t>(makerEnd - text));
    name = nameStart;
}

std::int32_t AUCategoryFromType(std::uint32_t type)
{
    switch (type)
    {
    case CAUComponentID::Code("aufx"):
    case CAUComponentID::Code("aumf"):
        return DSP::kCategoryEffect;
    case CAUComponentID::Code("aumu"):
        return DSP::kCategoryInstrument;
    case CAUComponentID::Code("aumi"):
        return DSP::kCategoryMIDIProcessor;
    case CAUComponentID::Code("augn"):
        return DSP::kCategoryGenerator;
    case CAUComponentID::Code("aupn"):
        return DSP::kCategoryUnspecified;
    default:
        return DSP::kCategoryOther;
    }
}

CAUPluginAdapter::CAUPluginAdapter(AudioUnit instance, const char* name, const char* maker, const CAUComponentID& id)
    : m_ProductInfo(nullptr, nullptr, nullptr, nullptr, nullptr, DSP::kCategoryUnspecified, nullptr),
      m_Instance(instance),
      m_ID(id),
      m_PresetFile(instance)
{
    // From here on the instance is this adapter's: whatever fails, it is disposed exactly
    // once, and CreateAUPluginAdapter drops an adapter left without a processor.
    try
    {
        m_pProcessor.reset(new (std::nothrow) CAUAudioProcessor(instance));
        if (m_pProcessor == nullptr)
        {
            // No processor exists to take the instance over, so it is disposed here. The missing
            // processor is what tells CreateAUPluginAdapter to drop the adapter.
            AudioComponentInstanceDispose(instance);
            m_Instance = nullptr;
            return;
        }
        m_ProductInfo.SetName(name);
        m_ProductInfo.SetVendor(maker);
        m_ProductInfo.SetCategory(AUCategoryFromType(id.type));
        // A unit without a view, or a failed allocation, leaves the adapter usable without an
        // editor, so callers of GetEditor must expect null.
        if (HasAUView(instance))
            m_pEditor = new (std::nothrow) CAUEditorAdapter(instance);
        BuildPresets();
    }
    catch (const std::bad_alloc&)
    {
        // The editor goes while the instance is still alive, since resetting the processor ends
        // it. If the processor's own construction threw, m_pProcessor is still null and the
        // instance is disposed directly. The exception stops here, so the constructor completes
        // and the adapter itself must still be deleted.
        delete m_pEditor;
        m_pEditor = nullptr;
        if (m_pProcessor == nullptr)
            AudioComponentInstanceDispose(instance);
        m_pProcessor.reset();
        m_Instance = nullptr;
    }
}

CAUPluginAdapter::~CAUPluginAdapter()
{
    // Members are destroyed after this body, the processor among them, so deleting the editor here
    // keeps the order it needs.
    delete m_pEditor;
    m_pEditor = nullptr;
}

void CAUPluginAdapter::BuildPresets()
{
    CFArrayRef presets = CopyFactoryPresets(m_Instance);
    if (presets == nullptr)
        return;
    auto& vector = m_Presets.GetVector();
    const CFIndex count = CFArrayGetCount(presets);
    if (count > 0 && count <= std::numeric_limits<std::int32_t>::max())
    {
        vector.SetSize(static_cast<std::int32_t>(count));
        // Counts the presets stored, not the entries seen: with five entries of which the third is
        // null, four are stored without a gap and the last slot is cut off.
        std::int32_t made = 0;
        for (CFIndex i = 0; i < count && made < vector.GetCount(); ++i)
        {
            // Each preset carries the unit's own number: units need not count from 0.
            if (const auto* preset = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(presets, i)))
                vector[made++] = CAUPreset(m_Instance, preset->presetNumber);
        }
        vector.SetSize(made, true);
    }
    CFRelease(presets);
}

Plugin::IAudioProcessor& CAUPluginAdapter::GetAudioProcessor()
{
    // Needs an adapter that has a processor; CreateAUPluginAdapter returns no other kind.
    return *m_pProcessor;
}

Plugin::IPluginEditor* CAUPluginAdapter::GetEditor()
{
    return m_pEditor;
}

bool CAUPluginAdapter::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Each write stands before "&& ok", so the later fields are still written after one has
    // failed, and a single failure is enough to make the result false.
    bool ok = stream.WriteInt32("version", 1);
    ok = stream.WriteBool("bypassed", m_pProcessor->IsBypassed()) && ok;
    ok = stream.WriteInt32("auId.type", static_cast<std::int32_t>(m_ID.type)) && ok;
    ok = stream.WriteInt32("auId.subType", static_cast<std::int32_t>(m_ID.subType)) && ok;
    ok = stream.WriteInt32("auId.manufacturer", static_cast<std::int32_t>(m_ID.manufacturer)) && ok;
    CFDataRef chunk = CopyClassInfoBytes(m_Instance);
    // A unit that gives no class info is no write error: the chunk is left out and the result
    // reflects the other fields.
    if (chunk == nullptr)
        return ok;
    ok = stream.WriteData("chunk", CFDataGetBytePtr(chunk), static_cast<std::uint64_t>(CFDataGetLength(chunk))) && ok;
    CFRelease(chunk);
    return ok;
}

bool CAUPluginAdapter::DeSerialize(const Serialization::IReadDataStream& stream)
{
    std::int32_t version = 0;
    // A partial stream without a version keeps the version known so far, while a full one without
    // it counts as version 1.
    if (stream.ReadInt32("version", version))
        m_StateVersion = version;
    else if (!stream.IsPartial())
        m_StateVersion = 1;

    bool bypassed = m_pProcessor->IsBypassed();
    const bool hasBypassed = stream.ReadBool("bypassed", bypassed);
    if (hasBypassed)
        m_pProcessor->SetBypass(bypassed);

    std::int32_t type = 0;
    std::int32_t subType = 0;
    std::int32_t manufacturer = 0;
    const bool hasType = stream.ReadInt32("auId.type", type);
    const bool hasSubType = stream.ReadInt32("auId.subType", subType);
    const bool hasManufacturer = stream.ReadInt32("auId.manufacturer", manufacturer);
    const bool hasID = hasType && hasSubType && hasManufacturer;
    // Compared only when all three parts were read. They were stored as signed numbers, so they
    // are cast back; a code with its top bit set would otherwise be a negative number.
    if (hasID && (static_cast<std::uint32_t>(type) != m_ID.type || static_cast<std::uint32_t>(subType) != m_ID.subType ||
                  static_cast<std::uint32_t>(manufacturer) != m_ID.manufacturer))
        return false;
    const bool complete = hasID && hasBypassed;

    void* data = nullptr;
    std::uint64_t size = 0;
    const bool hasChunk = stream.ReadData64("chunk", data, size);
    if (hasChunk)
        ApplyClassInfoBytes(m_Instance, data, size);
    // ReadData64 hands over an array the caller has to delete. Starting from null makes this
    // harmless when nothing was read, and ApplyClassInfoBytes is done with the bytes by now.
    delete[] static_cast<char*>(data);

    // A full stream needs the bypass state, all three id parts and the chunk. A partial one may
    // lack any of them.
    if (hasChunk && complete)
        return true;
    return stream.IsPartial();
}

// The caller owns the adapter returned and deletes it; null means that no usable unit could be
// made.
CAUPluginAdapter* CreateAUPluginAdapter(const CAUComponentID& id)
{
    // Zero fields act as wildcards in a component search, so a zero id would match whichever
    // component comes first.
    if (id.IsZero())
        return nullptr;
    const AudioComponentDescription description = id.ToDescription();
    AudioComponent component = AudioComponentFindNext(nullptr, &description);
    if (component == nullptr)
        return nullptr;

    Core::CCharString name;
    Core::CCharString maker;
    AudioComponentDescription found{};
    CFStringRef componentName = nullptr;
    // A component whose description or name cannot be read is still opened, just without the
    // texts.
    if (AudioComponentGetDescription(component, &found) == noErr &&
        AudioComponentCopyName(component, &componentName) == noErr)
        SplitAUComponentName(ToUTF8String(componentName).GetString(), name, maker);
    if (componentName != nullptr)
        CFRelease(componentName);

    AudioComponentInstance instance = nullptr;
    if (AudioComponentInstanceNew(component, &instance) != noErr)
    {
        if (instance != nullptr)
            AudioComponentInstanceDispose(instance);
        return nullptr;
    }
    if (instance == nullptr)
        return nullptr;

    CAUPluginAdapter* adapter = nullptr;
    // The nothrow form covers only the allocation of the adapter; an exception from its
    // constructor still gets out and is caught here. In both cases the instance was not taken over
    // and is disposed below.
    try
    {
        adapter = new (std::nothrow) CAUPluginAdapter(instance, name.GetString(), maker.GetString(), id);
    }
    catch (const std::bad_alloc&)
    {
        // Only the members made before the adapter takes the instance over can throw.
        adapter = nullptr;
    }
    if (adapter == nullptr)
    {
        AudioComponentInstanceDispose(instance);
        return nullptr;
    }
    // The constructor has already disposed the instance in this case, so only the adapter is
    // deleted; disposing here as well would do it twice.
    if (adapter->GetAUAudioProcessor() == nullptr)
    {
        delete adapter;
        return nullptr;
    }
    return adapter;
}

} // namespace Corvel::Audio::AUHost
