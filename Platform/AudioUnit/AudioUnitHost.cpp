/*
 * Plays the host side of audio components: it registers them, by hand or from bundles on disk,
 * opens instances of them and forwards unit calls and change events. A registry search gives a
 * component, whose factory supplies the plug-in interface that an instance record wraps; a unit
 * call looks up its routine there by selector and runs it. Change events pass through the listener
 * hub, either straight to a listener's proc or into its ring, which one dispatcher thread asks the
 * listener's run loop to empty. Registry, live instances, hub and dispatcher are process-wide,
 * each with its own lock.
 */
#include "Platform/AudioUnit/AudioUnitHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Platform/CoreFoundation/CFBundle.h"
#include "Platform/CoreFoundation/CFData.h"
#include "Platform/CoreFoundation/CFNumber.h"
#include "Platform/CoreFoundation/CFPropertyList.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace
{

// Each kind of handle carries its own tag, so a null pointer or a handle of another kind is
// refused before its other fields are used.
constexpr UInt32 kComponentMagic = 0x41556370;      // 'AUcp'
constexpr UInt32 kInstanceMagic = 0x41556970;       // 'AUip'
constexpr UInt32 kListenerMagic = 0x41556c73;       // 'AUls'

// Declared early because AudioComponentInstanceNew stores its address in every record, well before
// the listener types it works on are defined.
OSStatus LocalNotify(AUEventListenerRef sender, void* senderObject, const AudioUnitEvent* event);

} // namespace

// Owned by the registry through a unique_ptr and not removed again, so the address stays valid as
// a handle even when the vector holding it grows.
struct OpaqueAudioComponent
{
    UInt32 magic = kComponentMagic;
    AudioComponentDescription description{};
    // Holds its own reference, taken at registration; null when the component was registered
    // without a name.
    CFStringRef name = nullptr;
    UInt32 version = 0;
    AudioComponentFactoryFunction factory = nullptr;
};

// The same layout in a host and in every component built from this file: a component
// reads its own description here, and its events go to the host's listeners through
// the notify routine of the host that made the record.
struct ComponentInstanceRecord
{
    UInt32 magic = kInstanceMagic;
    AudioComponentDescription description{};
    AudioComponent component = nullptr;
    AudioComponentPlugInInterface* plugin = nullptr;
    // Atomic so that a thread which loads the pointer also sees the object that was built before
    // the pointer was stored.
    std::atomic<void*> storage{nullptr};
    OSStatus (*notify)(AUEventListenerRef, void*, const AudioUnitEvent*) = nullptr;
};

namespace
{

// The lock guards both lists. It is not recursive, so code holding it must not call
// AudioComponentRegister or the search functions.
struct Registry
{
    std::mutex lock;
    std::vector<std::unique_ptr<OpaqueAudioComponent>> components;
    // Canonical paths of the bundles that gave at least one component; a path found here is not
    // loaded a second time.
    std::vector<std::string> bundles;
};

Registry& GetRegistry()
{
    static Registry* registry = new Registry(); // lives until the process ends, as loaded bundles do
    return *registry;
}

// Instances made by this host: a late event never reads a unit that is gone.
struct LiveInstances
{
    std::mutex lock;
    std::vector<ComponentInstanceRecord*> records;
};

// Allocated once and not freed, so threads still delivering events while the process exits can go
// on using it.
LiveInstances& GetLiveInstances()
{
    static LiveInstances* live = new LiveInstances();
    return *live;
}

// Reads the tag through the pointer, so a non-null argument must point to readable memory.
bool IsComponent(AudioComponent component)
{
    return component != nullptr && component->magic == kComponentMagic;
}

bool IsInstance(AudioComponentInstance instance)
{
    return instance != nullptr && instance->magic == kInstanceMagic;
}

// Zero in the wanted type, subtype or manufacturer matches anything, and so does a null
// description. Flags are compared only in the bits of the mask: with flags 0x1 here and 0x3
// wanted, the XOR is 0x2, which fails under mask 0x3 but passes under mask 0x1.
bool Matches(const AudioComponentDescription& have, const AudioComponentDescription* want)
{
    if (want == nullptr)
        return true;
    return (want->componentType == 0 || want->componentType == have.componentType) &&
           (want->componentSubType == 0 || want->componentSubType == have.componentSubType) &&
           (want->componentManufacturer == 0 || want->componentManufacturer == have.componentManufacturer) &&
           ((have.componentFlags ^ want->componentFlags) & want->componentFlagsMask) == 0;
}

// The unit's routine for the selector, cast to its exact type; null when not answered.
template <class Proc>
Proc Method(AudioUnit unit, SInt16 selector)
{
    if (!IsInstance(unit) || unit->plugin == nullptr || unit->plugin->Lookup == nullptr)
        return nullptr;
    // The cast is unchecked: Proc has to be the signature that belongs to this selector, or the
    // call made through it is undefined.
    return reinterpret_cast<Proc>(unit->plugin->Lookup(selector));
}

// Runs one routine of the unit and hands back its status. A bad handle gives badComponentInstance
// and a selector the plug-in does not answer gives badComponentSelector, so callers can tell the
// two apart.
template <class Proc, class... Args>
OSStatus Call(AudioUnit unit, SInt16 selector, Args... args)
{
    if (!IsInstance(unit) || unit->plugin == nullptr)
        return badComponentInstance;
    Proc proc = Method<Proc>(unit, selector);
    if (proc == nullptr)
        return badComponentSelector;
    // The interface pointer goes first because the plug-in's routine finds its own object through
    // it.
    return proc(unit->plugin, args...);
}

// Packs the first four bytes of a string into a code, first byte highest: "aufx" becomes
// 0x61756678. A value that is not a string gives 0, and bytes after the fourth are ignored.
OSType CodeFromString(CFTypeRef value)
{
    if (CFGetTypeID(value) != kCFStringTypeID)
        return 0;
    const char* text = CFStringGetCStringPtr(static_cast<CFStringRef>(value), kCFStringEncodingUTF8);
    if (text == nullptr)
        return 0;
    OSType code = 0;
    for (int i = 0; i < 4; ++i)
    {
        // The pointer stops at the terminator, so a short string is filled up with zero bytes:
        // "ab" gives 0x61620000.
        const unsigned char c = text[0] != 0 ? static_cast<unsigned char>(*text++) : 0;
        code |= static_cast<OSType>(c) << (24 - 8 * i);
    }
    return code;
}

} // namespace

// ---- Registry ------------------------------------------------------------------------------

AudioComponent AudioComponentRegister(const AudioComponentDescription* description, CFStringRef name,
                                      UInt32 version, AudioComponentFactoryFunction factory)
{
    // The description is copied and the name retained, so the caller may release both afterwards.
    // Registering the same description twice makes two components, and the returned handle stays
    // the registry's property.
    if (description == nullptr || factory == nullptr)
        return nullptr;
    try
    {
        auto component = std::make_unique<OpaqueAudioComponent>();
        component->description = *description;
        component->name = name != nullptr ? static_cast<CFStringRef>(CFRetain(name)) : nullptr;
        component->version = version;
        component->factory = factory;
        Registry& registry = GetRegistry();
        // Taken once the component is filled in, so a search on another thread cannot find one
        // that is half set up.
        std::lock_guard<std::mutex> lock(registry.lock);
        registry.components.push_back(std::move(component));
        return registry.components.back().get();
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

// Loads a bundle's library and registers the entries of its AudioComponents list, returning how
// many were accepted. Zero covers a bad path, a bundle already registered and a library that does
// not load.
UInt32 AudioComponentRegisterBundle(const char* bundlePath)
{
    if (bundlePath == nullptr)
        return 0;
    try
    {
        namespace fs = std::filesystem;
        std::error_code error;
        // Gives one spelling to paths that reach the same folder through links or dot segments,
        // which the comparison with the remembered bundles relies on.
        const fs::path bundle = fs::weakly_canonical(fs::path(bundlePath), error);
        if (error || !fs::is_directory(bundle, error))
            return 0;
        {
            // The lock is dropped at the end of this block, since AudioComponentRegister takes the
            // same non-recursive mutex further down and would deadlock.
            Registry& registry = GetRegistry();
            std::lock_guard<std::mutex> lock(registry.lock);
            if (std::find(registry.bundles.begin(), registry.bundles.end(), bundle.string()) != registry.bundles.end())
                return 0;
        }
        const std::string folder = bundle.string();
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(folder.data()), static_cast<CFIndex>(folder.size()), true);
        CFBundleRef bundleRef = url != nullptr ? CFBundleCreate(nullptr, url) : nullptr;
        if (url != nullptr)
            CFRelease(url);
        if (bundleRef == nullptr)
            return 0;
        UInt32 registered = 0;
        CFTypeRef components = CFBundleGetValueForInfoDictionaryKey(bundleRef, CFSTR("AudioComponents"));
        // The fallback is the folder name without its extension, so Reverb.component looks for
        // Reverb.so unless the property list names another executable.
        std::string executable = bundle.stem().string();
        {
            CFTypeRef named = CFBundleGetValueForInfoDictionaryKey(bundleRef, CFSTR("CFBundleExecutable"));
            if (CFGetTypeID(named) == kCFStringTypeID)
            {
                const char* text = CFStringGetCStringPtr(static_cast<CFStringRef>(named), kCFStringEncodingUTF8);
                // An empty name or one with a slash is ignored, which keeps the library path
                // inside the bundle's own binary folder.
                if (text != nullptr && *text != 0 && std::string(text).find('/') == std::string::npos)
                    executable = text;
            }
        }
        void* library = nullptr;
        if (CFGetTypeID(components) == kCFArrayTypeID)
        {
            const fs::path libraryPath = bundle / "Contents" / "x86_64-linux" / (executable + ".so");
            // RTLD_NOW makes a library with unresolved functions fail here instead of at a later
            // call, and RTLD_LOCAL keeps its symbols from satisfying references in libraries
            // loaded afterwards.
            library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (library != nullptr)
        {
            auto array = static_cast<CFArrayRef>(components);
            for (CFIndex i = 0; i < CFArrayGetCount(array); ++i)
            {
                CFTypeRef entry = CFArrayGetValueAtIndex(array, i);
                // A malformed entry is passed over by itself; the others in the list can still
                // register.
                if (CFGetTypeID(entry) != kCFDictionaryTypeID)
                    continue;
                auto dictionary = static_cast<CFDictionaryRef>(entry);
                AudioComponentDescription description{};
                description.componentType = CodeFromString(CFDictionaryGetValue(dictionary, CFSTR("type")));
                description.componentSubType = CodeFromString(CFDictionaryGetValue(dictionary, CFSTR("subtype")));
                description.componentManufacturer =
                    CodeFromString(CFDictionaryGetValue(dictionary, CFSTR("manufacturer")));
                CFTypeRef factoryName = CFDictionaryGetValue(dictionary, CFSTR("factoryFunction"));
                // A type that is missing or unreadable comes out as 0, the value that means "any"
                // in a search, so the entry is refused. Subtype and manufacturer may be 0.
                if (CFGetTypeID(factoryName) != kCFStringTypeID || description.componentType == 0)
                    continue;
                const char* symbol =
                    CFStringGetCStringPtr(static_cast<CFStringRef>(factoryName), kCFStringEncodingUTF8);
                // The symbol is looked up by its plain exported name, so a factory has to be
                // exported with C linkage or be listed under its mangled name.
                void* factory = symbol != nullptr ? dlsym(library, symbol) : nullptr;
                if (factory == nullptr)
                    continue;
                UInt32 version = 0;
                CFTypeRef number = CFDictionaryGetValue(dictionary, CFSTR("version"));
                if (CFGetTypeID(number) == kCFNumberTypeID)
                {
                    SInt64 value = 0;
                    CFNumberGetValue(static_cast<CFNumberRef>(number), kCFNumberSInt64Type, &value);
                    // Keeps the low 32 bits: 65536 in the property list becomes 0x00010000.
                    // Without a number the version stays 0.
                    version = static_cast<UInt32>(value);
                }
                CFTypeRef name = CFDictionaryGetValue(dictionary, CFSTR("name"));
                if (AudioComponentRegister(&description,
                                           CFGetTypeID(name) == kCFStringTypeID ? static_cast<CFStringRef>(name)
                                                                                : nullptr,
                                           version, reinterpret_cast<AudioComponentFactoryFunction>(factory)) !=
                    nullptr)
                    ++registered;
            }
            // A library without components is not kept.
            if (registered == 0)
                dlclose(library);
        }
        // Released only after the loop, because the array and the strings read from it belong to
        // the bundle's dictionary. Registered names survive through the reference
        // AudioComponentRegister took.
        CFRelease(bundleRef);
        // A bundle that gave nothing is not remembered, so a later call may try it again. For one
        // that did, the library stays loaded, since the registry now holds pointers into its code.
        if (registered != 0)
        {
            Registry& registry = GetRegistry();
            std::lock_guard<std::mutex> lock(registry.lock);
            registry.bundles.push_back(bundle.string());
        }
        return registered;
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

// Registers the .component folders directly inside folderPath, without descending further, and
// returns the sum of components they gave.
UInt32 AudioComponentRegisterBundlesInFolder(const char* folderPath)
{
    if (folderPath == nullptr)
        return 0;
    try
    {
        namespace fs = std::filesystem;
        std::error_code error;
        std::vector<fs::path> bundles;
        // The error_code forms keep a missing or unreadable folder from throwing: the loop ends at
        // once and the result is 0.
        for (fs::directory_iterator it(folderPath, error), end; !error && it != end; it.increment(error))
        {
            if (it->path().extension() == ".component" && it->is_directory(error))
                bundles.push_back(it->path());
        }
        // Directory order is unspecified. Sorting fixes the order of registration, and with it the
        // order in which AudioComponentFindNext returns the components.
        std::sort(bundles.begin(), bundles.end());
        UInt32 registered = 0;
        for (const fs::path& bundle : bundles)
            registered += AudioComponentRegisterBundle(bundle.c_str());
        return registered;
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

// Walks the registry in order of registration: null starts at the beginning, and passing the
// previous result goes on from there until null is returned.
AudioComponent AudioComponentFindNext(AudioComponent inComponent, const AudioComponentDescription* inDesc)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    std::size_t start = 0;
    if (inComponent != nullptr)
    {
        // Compares addresses without reading through inComponent, so a handle the registry does
        // not know simply ends the search.
        const auto found = std::find_if(registry.components.begin(), registry.components.end(),
                                        [inComponent](const auto& c) { return c.get() == inComponent; });
        if (found == registry.components.end())
            return nullptr;
        // Begins one past the given component: for the one at index 2 the search goes on at index
        // 3.
        start = static_cast<std::size_t>(found - registry.components.begin()) + 1;
    }
    for (std::size_t i = start; i < registry.components.size(); ++i)
    {
        if (Matches(registry.components[i]->description, inDesc))
            return registry.components[i].get();
    }
    return nullptr;
}

UInt32 AudioComponentCount(const AudioComponentDescription* inDesc)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    // Uses the same test as AudioComponentFindNext, so the count equals the number of steps a full
    // walk takes if nothing is registered in between.
    return static_cast<UInt32>(std::count_if(registry.components.begin(), registry.components.end(),
                                             [inDesc](const auto& c) { return Matches(c->description, inDesc); }));
}

OSStatus AudioComponentCopyName(AudioComponent inComponent, CFStringRef* outName)
{
    // On success the caller owns a reference and has to release it, whether the component has a
    // name or the string was made here.
    if (!IsComponent(inComponent) || outName == nullptr)
        return kAudio_ParamError;
    *outName = inComponent->name != nullptr ? static_cast<CFStringRef>(CFRetain(inComponent->name))
                                            : CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
    return noErr;
}

OSStatus AudioComponentGetDescription(AudioComponent inComponent, AudioComponentDescription* outDesc)
{
    if (!IsComponent(inComponent) || outDesc == nullptr)
        return kAudio_ParamError;
    *outDesc = inComponent->description;
    return noErr;
}

OSStatus AudioComponentGetVersion(AudioComponent inComponent, UInt32* outVersion)
{
    if (!IsComponent(inComponent) || outVersion == nullptr)
        return kAudio_ParamError;
    *outVersion = inComponent->version;
    return noErr;
}

// ---- Instances -----------------------------------------------------------------------------

OSStatus AudioComponentInstanceNew(AudioComponent inComponent, AudioComponentInstance* outInstance)
{
    if (outInstance == nullptr)
        return kAudio_ParamError;
    *outInstance = nullptr;
    // outInstance has already been set to null, so the caller finds null there after any of the
    // failures from here on.
    if (!IsComponent(inComponent))
        return kAudio_ParamError;
    ComponentInstanceRecord* record = new (std::nothrow) ComponentInstanceRecord();
    if (record == nullptr)
        return memFullErr;
    // Description, component and notify are in place before Open, because the plug-in is handed
    // the record there and may use it at once.
    record->description = inComponent->description;
    record->component = inComponent;
    record->notify = &LocalNotify;
    record->plugin = inComponent->factory(&inComponent->description);
    if (record->plugin == nullptr || record->plugin->Open == nullptr)
    {
        delete record;
        return kAudioUnitErr_FailedInitialization;
    }
    // The record itself is the instance handle: the plug-in passes it back to functions such as
    // SetComponentInstanceStorage.
    const OSStatus status = record->plugin->Open(record->plugin, record);
    if (status != noErr)
    {
        // A failed Open has freed the plug-in's own record.
        record->magic = 0;
        delete record;
        return status;
    }
    {
        // Listed only after Open has succeeded, so a delivery cannot ask for a value of a unit
        // that is still being built.
        LiveInstances& live = GetLiveInstances();
        std::lock_guard<std::mutex> lock(live.lock);
        try
        {
            live.records.push_back(record);
        }
        catch (const std::bad_alloc&)
        {
            // Still usable; only its queued value changes go unreported.
        }
    }
    *outInstance = record;
    return noErr;
}

// Takes the instance off the live list, closes the plug-in and frees the record, in that order.
// The handle is gone even when Close reports an error, whose status is still returned.
OSStatus AudioComponentInstanceDispose(AudioComponentInstance inInstance)
{
    if (!IsInstance(inInstance))
        return badComponentInstance;
    {
        // Waits for a delivery reading one of its values.
        LiveInstances& live = GetLiveInstances();
        std::lock_guard<std::mutex> lock(live.lock);
        // From here on ReadLiveParameter answers false for this unit, so value changes still
        // queued for it are skipped. The lock is released before Close, which may run any amount
        // of plug-in code.
        std::erase(live.records, inInstance);
    }
    OSStatus status = noErr;
    if (inInstance->plugin != nullptr && inInstance->plugin->Close != nullptr)
        status = inInstance->plugin->Close(inInstance->plugin);
    inInstance->magic = 0;
    delete inInstance;
    return status;
}

AudioComponent AudioComponentInstanceGetComponent(AudioComponentInstance inInstance)
{
    return IsInstance(inInstance) ? inInstance->component : nullptr;
}

Boolean AudioComponentInstanceCanDo(AudioComponentInstance inInstance, SInt16 inSelectorID)
{
    // Only looks the selector up and runs nothing; an invalid instance counts as unable.
    return Method<AudioComponentMethod>(inInstance, inSelectorID) != nullptr ? 1 : 0;
}

Boolean AudioComponentInstanceGetDescription(AudioComponentInstance inInstance, AudioComponentDescription* outDesc)
{
    if (!IsInstance(inInstance) || outDesc == nullptr)
        return 0;
    *outDesc = inInstance->description;
    return 1;
}

void SetComponentInstanceStorage(ComponentInstance inInstance, void* storage)
{
    // The release store pairs with the acquire load in GetComponentInstanceStorage: whoever sees
    // the pointer also sees the finished object behind it. An invalid instance is ignored.
    if (IsInstance(inInstance))
        inInstance->storage.store(storage, std::memory_order_release);
}

void* GetComponentInstanceStorage(ComponentInstance inInstance)
{
    return IsInstance(inInstance) ? inInstance->storage.load(std::memory_order_acquire) : nullptr;
}

// ---- Unit calls ----------------------------------------------------------------------------

OSStatus AudioUnitInitialize(AudioUnit inUnit)
{
    // This and the calls that follow differ only in selector and routine type. The two must be
    // changed together, because Method casts to the type without a check.
    return Call<AudioUnitInitializeProc>(inUnit, kAudioUnitInitializeSelect);
}

OSStatus AudioUnitUninitialize(AudioUnit inUnit)
{
    return Call<AudioUnitUninitializeProc>(inUnit, kAudioUnitUninitializeSelect);
}

OSStatus AudioUnitGetPropertyInfo(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                  AudioUnitElement inElement, UInt32* outDataSize, Boolean* outWritable)
{
    return Call<AudioUnitGetPropertyInfoProc>(inUnit, kAudioUnitGetPropertyInfoSelect, inID, inScope, inElement,
                                              outDataSize, outWritable);
}

OSStatus AudioUnitGetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, void* outData, UInt32* ioDataSize)
{
    return Call<AudioUnitGetPropertyProc>(inUnit, kAudioUnitGetPropertySelect, inID, inScope, inElement, outData,
                                          ioDataSize);
}

OSStatus AudioUnitSetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, const void* inData, UInt32 inDataSize)
{
    return Call<AudioUnitSetPropertyProc>(inUnit, kAudioUnitSetPropertySelect, inID, inScope, inElement, inData,
                                          inDataSize);
}

OSStatus AudioUnitAddPropertyListener(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc,
                                      void* inProcUserData)
{
    return Call<AudioUnitAddPropertyListenerProc>(inUnit, kAudioUnitAddPropertyListenerSelect, inID, inProc,
                                                  inProcUserData);
}

OSStatus AudioUnitRemovePropertyListenerWithUserData(AudioUnit inUnit, AudioUnitPropertyID inID,
                                                     AudioUnitPropertyListenerProc inProc, void* inProcUserData)
{
    return Call<AudioUnitRemovePropertyListenerWithUserDataProc>(
        inUnit, kAudioUnitRemovePropertyListenerWithUserDataSelect, inID, inProc, inProcUserData);
}

OSStatus AudioUnitAddRenderNotify(AudioUnit inUnit, AURenderCallback inProc, void* inProcUserData)
{
    return Call<AudioUnitAddRenderNotifyProc>(inUnit, kAudioUnitAddRenderNotifySelect, inProc, inProcUserData);
}

OSStatus AudioUnitRemoveRenderNotify(AudioUnit inUnit, AURenderCallback inProc, void* inProcUserData)
{
    return Call<AudioUnitRemoveRenderNotifyProc>(inUnit, kAudioUnitRemoveRenderNotifySelect, inProc,
                                                 inProcUserData);
}

OSStatus AudioUnitGetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue* outValue)
{
    return Call<AudioUnitGetParameterProc>(inUnit, kAudioUnitGetParameterSelect, inID, inScope, inElement, outValue);
}

OSStatus AudioUnitSetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue inValue,
                               UInt32 inBufferOffsetInFrames)
{
    return Call<AudioUnitSetParameterProc>(inUnit, kAudioUnitSetParameterSelect, inID, inScope, inElement, inValue,
                                           inBufferOffsetInFrames);
}

OSStatus AudioUnitScheduleParameters(AudioUnit inUnit, const AudioUnitParameterEvent* inParameterEvent,
                                     UInt32 inNumParamEvents)
{
    return Call<AudioUnitScheduleParametersProc>(inUnit, kAudioUnitScheduleParametersSelect, inParameterEvent,
                                                 inNumParamEvents);
}

OSStatus AudioUnitRender(AudioUnit inUnit, AudioUnitRenderActionFlags* ioActionFlags,
                         const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber, UInt32 inNumberFrames,
                         AudioBufferList* ioData)
{
    return Call<AudioUnitRenderProc>(inUnit, kAudioUnitRenderSelect, ioActionFlags, inTimeStamp, inOutputBusNumber,
                                     inNumberFrames, ioData);
}

OSStatus AudioUnitReset(AudioUnit inUnit, AudioUnitScope inScope, AudioUnitElement inElement)
{
    return Call<AudioUnitResetProc>(inUnit, kAudioUnitResetSelect, inScope, inElement);
}

OSStatus MusicDeviceMIDIEvent(AudioUnit inUnit, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                              UInt32 inOffsetSampleFrame)
{
    // Answered only by units whose lookup includes the MIDI selectors; one using AUBaseLookup
    // gives badComponentSelector here.
    return Call<MusicDeviceMIDIEventProc>(inUnit, kMusicDeviceMIDIEventSelect, inStatus, inData1, inData2,
                                          inOffsetSampleFrame);
}

OSStatus MusicDeviceSysEx(AudioUnit inUnit, const UInt8* inData, UInt32 inLength)
{
    return Call<MusicDeviceSysExProc>(inUnit, kMusicDeviceSysExSelect, inData, inLength);
}

OSStatus MusicDevicePrepareInstrument(AudioUnit inUnit, MusicDeviceInstrumentID inInstrument)
{
    // The instrument and note selectors belong to AUMusicLookup. A unit that uses AUMIDILookup
    // takes MIDI events but answers these four calls with badComponentSelector.
    return Call<MusicDevicePrepareInstrumentProc>(inUnit, kMusicDevicePrepareInstrumentSelect, inInstrument);
}

OSStatus MusicDeviceReleaseInstrument(AudioUnit inUnit, MusicDeviceInstrumentID inInstrument)
{
    return Call<MusicDeviceReleaseInstrumentProc>(inUnit, kMusicDeviceReleaseInstrumentSelect, inInstrument);
}

OSStatus MusicDeviceStartNote(AudioUnit inUnit, MusicDeviceInstrumentID inInstrument, MusicDeviceGroupID inGroupID,
                              NoteInstanceID* outNoteInstanceID, UInt32 inOffsetSampleFrame,
                              const MusicDeviceNoteParams* inParams)
{
    // The note is identified afterwards by the value returned in outNoteInstanceID, which is what
    // MusicDeviceStopNote expects.
    return Call<MusicDeviceStartNoteProc>(inUnit, kMusicDeviceStartNoteSelect, inInstrument, inGroupID,
                                          outNoteInstanceID, inOffsetSampleFrame, inParams);
}

OSStatus MusicDeviceStopNote(AudioUnit inUnit, MusicDeviceGroupID inGroupID, NoteInstanceID inNoteInstanceID,
                             UInt32 inOffsetSampleFrame)
{
    return Call<MusicDeviceStopNoteProc>(inUnit, kMusicDeviceStopNoteSelect, inGroupID, inNoteInstanceID,
                                         inOffsetSampleFrame);
}

UInt64 AudioGetCurrentHostTime()
{
    // Nanoseconds of the monotonic clock, so changes to the wall clock do not move it. Its origin
    // is arbitrary, which makes only differences between two such times meaningful.
    return static_cast<UInt64>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// ---- Parameter and property events ----------------------------------------------------------

using DeliveryClock = std::chrono::steady_clock;

// Events waiting for a listener's run loop. Filled by the notifying threads (one at a
// time: they notify under the hub lock) and emptied by whoever holds deliverLock, so the
// ring has one producer and one consumer: neither side allocates or waits on the other.
// Held by OpaqueAUEventListener, so it shares its linkage.
struct QueuedDelivery
{
    // Carries no parameter value: that is read at delivery, so one entry can stand for several
    // changes.
    struct Entry
    {
        void* object;
        AudioUnitEvent event;
        UInt64 hostTime;
    };

    // Copies of the listener's own proc and user data, so a delivery does not need the listener
    // object.
    AUEventListenerProc proc = nullptr;
    void* userData = nullptr;
    CFRunLoopRef loop = nullptr;
    DeliveryClock::duration interval{};

    // Allocated once with kQueuedEventCapacity slots; a position is turned into a slot by its
    // remainder.
    std::unique_ptr<Entry[]> ring;
    // Head and tail only count upward and are not wrapped to the ring size. With head 62 and tail
    // 66 four events wait, in slots 62, 63, 0 and 1; equal counters mean an empty ring.
    std::atomic<std::size_t> head{0}; // advanced by the consumer
    std::atomic<std::size_t> tail{0}; // advanced by the producer
    std::atomic<std::size_t> dropped{0};
    // A delivery request waits on the loop.
    std::atomic<bool> posted{false};

    // Recursive: a proc may dispose its own listener.
    std::recursive_mutex deliverLock;
    // Read and written under deliverLock. Once set, no further event reaches the proc, even if a
    // request is still waiting on the loop.
    bool disposed = false;

    // Dispatcher's own, under its lock.
    DeliveryClock::time_point nextDue{};
};

namespace
{

// Events a run-loop listener can hold before further ones are dropped.
constexpr std::size_t kQueuedEventCapacity = 64;

} // namespace

struct OpaqueAUEventListener
{
    struct Registration
    {
        // Passed back to the proc and compared on removal, but not dereferenced here.
        void* object;
        AudioUnitEvent event;
    };

    UInt32 magic = kListenerMagic;
    AUEventListenerProc proc = nullptr;
    void* userData = nullptr;
    // Guarded by the hub lock. Equal registrations are kept side by side.
    std::vector<Registration> registrations;
    // Null: events are delivered at once on the notifying thread.
    std::shared_ptr<QueuedDelivery> queued;
};

namespace
{

struct ListenerHub
{
    // Recursive: a listener's proc may notify or register again on the same thread.
    std::recursive_mutex lock;
    // Plain pointers: a listener belongs to the client that created it and leaves this list in
    // AUListenerDispose, before it is deleted.
    std::vector<OpaqueAUEventListener*> listeners;
};

ListenerHub& GetHub()
{
    static ListenerHub* hub = new ListenerHub(); // outlives listeners disposed at exit
    return *hub;
}

// One thread for the whole process wakes at the listeners' intervals and hands a
// delivery request to the run loop of each listener with events waiting. It runs while
// run-loop listeners exist.
struct Dispatcher
{
    // Guards the list, the running flag and the nextDue time of every queue in the list.
    std::mutex lock;
    std::condition_variable wake;
    // Ownership is shared with the listener and with requests waiting on a run loop, so a queue
    // can outlive its listener.
    std::vector<std::shared_ptr<QueuedDelivery>> queued;
    // Cleared by the thread itself, under the lock, just before it ends; the next run-loop
    // listener then starts a new one.
    bool running = false;
};

Dispatcher& GetDispatcher()
{
    static Dispatcher* dispatcher = new Dispatcher(); // the thread may outlive static destruction
    return *dispatcher;
}

// Ignores the kind of parameter event, so a gesture and a value change of one parameter match.
// Property changes match nothing here.
bool SameParameter(const AudioUnitEvent& a, const AudioUnitEvent& b)
{
    return a.mEventType != kAudioUnitEvent_PropertyChange && b.mEventType != kAudioUnitEvent_PropertyChange &&
           a.mArgument.mParameter.mAudioUnit == b.mArgument.mParameter.mAudioUnit &&
           a.mArgument.mParameter.mParameterID == b.mArgument.mParameter.mParameterID &&
           a.mArgument.mParameter.mScope == b.mArgument.mParameter.mScope &&
           a.mArgument.mParameter.mElement == b.mArgument.mParameter.mElement;
}

// Requires the same kind of event as well: a gesture start and a value change of the same
// parameter have different targets, though SameParameter is true for them.
bool SameTarget(const AudioUnitEvent& a, const AudioUnitEvent& b)
{
    if (a.mEventType != b.mEventType)
        return false;
    if (a.mEventType == kAudioUnitEvent_PropertyChange)
        return a.mArgument.mProperty.mAudioUnit == b.mArgument.mProperty.mAudioUnit &&
               a.mArgument.mProperty.mPropertyID == b.mArgument.mProperty.mPropertyID &&
               a.mArgument.mProperty.mScope == b.mArgument.mProperty.mScope &&
               a.mArgument.mProperty.mElement == b.mArgument.mProperty.mElement;
    return SameParameter(a, b);
}

bool IsListener(AUEventListenerRef listener)
{
    return listener != nullptr && listener->magic == kListenerMagic;
}

// Under the hub lock (the only producer). A value or property change already waiting
// for the same target, with no gesture of that parameter queued after it, stands for
// this one: its value is read when it is delivered.
void Enqueue(QueuedDelivery& queue, void* object, const AudioUnitEvent& event, UInt64 hostTime) // audio thread
{
    // Relaxed is enough because only the producer changes tail, and the hub lock already orders
    // one producer after another.
    const std::size_t tail = queue.tail.load(std::memory_order_relaxed);
    if (event.mEventType == kAudioUnitEvent_ParameterValueChange ||
        event.mEventType == kAudioUnitEvent_PropertyChange)
    {
        // Pairs with the consumer's fence: either it sees the entry still waiting and
        // reads the value after ours was set, or we see it taken and queue anew.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        const std::size_t head = queue.head.load(std::memory_order_acquire);
        // Searches from the newest entry back. With a value of P and then one of Q waiting, a new
        // value of P is absorbed by the first entry; with a value of P and then the end of its
        // gesture waiting, the search stops at the gesture and the new value is queued behind it.
        for (std::size_t i = tail; i > head; --i)
        {
            const QueuedDelivery::Entry& waiting = queue.ring[(i - 1) % kQueuedEventCapacity];
            // The waiting entry keeps its place and its earlier host time.
            if (waiting.object == object && SameTarget(waiting.event, event))
                return;
            if (SameParameter(waiting.event, event))
                break;
        }
    }
    // Reads head again, as the consumer may have freed slots since. The acquire makes sure a slot
    // has been copied out before it is overwritten: at tail 70 and head 6 the ring is full, while
    // at head 7 slot 6 is free for reuse. When it is full, the new event is the one lost.
    if (tail - queue.head.load(std::memory_order_acquire) >= kQueuedEventCapacity)
    {
        queue.dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    queue.ring[tail % kQueuedEventCapacity] = QueuedDelivery::Entry{object, event, hostTime};
    // Published after the entry is written; the release order keeps the consumer from seeing the
    // new tail with an old slot.
    queue.tail.store(tail + 1, std::memory_order_release);
}

OSStatus LocalNotify(AUEventListenerRef sender, void* senderObject, const AudioUnitEvent* event) // audio thread
{
    ListenerHub& hub = GetHub();
    // Does not wait for the lock when another thread has it. A proc that notifies again on this
    // thread gets through, since the mutex is recursive.
    std::unique_lock<std::recursive_mutex> lock(hub.lock, std::try_to_lock);
    if (!lock.owns_lock())
        return noErr;
    const UInt64 now = AudioGetCurrentHostTime();
    AudioUnitParameterValue value = 0.0f;
    bool valueRead = false;
    // By index: a proc may register more listeners or events while we walk.
    for (std::size_t l = 0; l < hub.listeners.size(); ++l)
    {
        OpaqueAUEventListener* listener = hub.listeners[l];
        for (std::size_t r = 0; r < listener->registrations.size(); ++r)
        {
            // A copy, because the proc may add or remove registrations and so move the vector's
            // contents while the event is still in use.
            const OpaqueAUEventListener::Registration registration = listener->registrations[r];
            if (!SameTarget(registration.event, *event))
                continue;
            // Spares the sender its own change. A null senderObject silences all of the sender's
            // registrations; otherwise only those for that object are passed over, and its other
            // objects still hear of the change.
            if (listener == sender && (senderObject == nullptr || registration.object == senderObject))
                continue;
            if (listener->queued != nullptr)
            {
                Enqueue(*listener->queued, registration.object, *event, now);
                continue;
            }
            // The value is read at most once per event, and not at all when only queued listeners
            // match. Gestures and property changes are delivered with 0.
            if (event->mEventType == kAudioUnitEvent_ParameterValueChange && !valueRead)
            {
                const AudioUnitParameter& parameter = event->mArgument.mParameter;
                AudioUnitGetParameter(parameter.mAudioUnit, parameter.mParameterID, parameter.mScope,
                                      parameter.mElement, &value);
                valueRead = true;
            }
            listener->proc(listener->userData, registration.object, event, now, value);
        }
    }
    return noErr;
}

// The parameter's value now; false when its unit has been disposed.
bool ReadLiveParameter(const AudioUnitParameter& parameter, AudioUnitParameterValue& value)
{
    // The lock is held across the read, which makes AudioComponentInstanceDispose wait before it
    // closes and frees the unit.
    LiveInstances& live = GetLiveInstances();
    std::lock_guard<std::mutex> lock(live.lock);
    if (std::find(live.records.begin(), live.records.end(), parameter.mAudioUnit) == live.records.end())
        return false;
    AudioUnitGetParameter(parameter.mAudioUnit, parameter.mParameterID, parameter.mScope, parameter.mElement,
                          &value);
    return true;
}

// On the loop's thread: the waiting events, oldest first.
void Deliver(QueuedDelivery& queue)
{
    // Held for the whole batch, so AUListenerDispose on another thread returns only after the
    // procs have finished.
    std::lock_guard<std::recursive_mutex> lock(queue.deliverLock);
    if (queue.disposed)
        return;
    // The events are copied out first, so the ring has room again while the procs run and changes
    // they cause can be queued.
    std::vector<QueuedDelivery::Entry> batch;
    try
    {
        // Room for a full ring is reserved here, so the copying below cannot run out of memory
        // halfway.
        batch.reserve(kQueuedEventCapacity);
    }
    catch (const std::bad_alloc&)
    {
        // The events stay in the ring; with the flag cleared the dispatcher can post another
        // request at a later interval.
        queue.posted.store(false, std::memory_order_release);
        return;
    }
    // Pairs with the release store in Enqueue, so every entry below this tail is completely
    // written. Later arrivals wait for the next request.
    const std::size_t tail = queue.tail.load(std::memory_order_acquire);
    for (std::size_t i = queue.head.load(std::memory_order_relaxed); i != tail; ++i)
        batch.push_back(queue.ring[i % kQueuedEventCapacity]);
    // Gives the slots back only after they have been copied; the producer may overwrite them from
    // this moment.
    queue.head.store(tail, std::memory_order_release);
    // Has to stand between giving up the entries and reading values. Otherwise a change could be
    // merged into an entry whose value had already been read, and its new value would not be
    // reported.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Cleared before the procs run, so events they queue can get a request of their own.
    queue.posted.store(false, std::memory_order_release);
    for (const QueuedDelivery::Entry& entry : batch)
    {
        // Checked before each event, since the previous proc may have disposed the listener on
        // this very thread.
        if (queue.disposed)
            return;
        AudioUnitParameterValue value = 0.0f;
        // Only value changes need the unit; other events are delivered even after it is gone, with
        // the value 0.
        if (entry.event.mEventType == kAudioUnitEvent_ParameterValueChange &&
            !ReadLiveParameter(entry.event.mArgument.mParameter, value))
            continue;
        // The host time is that of the notification, while the value is the current one. The
        // live-instance lock is free again by now, so the proc may dispose a unit.
        queue.proc(queue.userData, entry.object, &entry.event, entry.hostTime, value);
    }
}

// Its share of the queue keeps the ring and locks in existence until the loop gets to the request,
// even if the listener has been disposed; Deliver then returns at once.
class CDeliveryRequest final : public Corvel::Platform::IRunLoopRequest
{
public:
    explicit CDeliveryRequest(std::shared_ptr<QueuedDelivery> queue) : m_Queue(std::move(queue)) {}
    void Perform() override { Deliver(*m_Queue); }

private:
    const std::shared_ptr<QueuedDelivery> m_Queue;
};

// Body of the dispatcher thread. It holds the dispatcher's lock except while waiting, so listeners
// are added and removed only between two passes.
void DispatcherMain()
{
    Dispatcher& dispatcher = GetDispatcher();
    std::unique_lock<std::mutex> lock(dispatcher.lock);
    for (;;)
    {
        // The check and the flag change happen under one lock, so a listener being created either
        // is found here or sees that a new thread is needed.
        if (dispatcher.queued.empty())
        {
            dispatcher.running = false;
            return;
        }
        const DeliveryClock::time_point now = DeliveryClock::now();
        // The pause is the shortest interval in use, at most one second: intervals of 0.05 and 2
        // seconds give 0.05, and 2 seconds alone gives 1. The limit also bounds how long the
        // thread stays after the last listener has gone.
        DeliveryClock::duration wait = std::chrono::seconds(1);
        for (const std::shared_ptr<QueuedDelivery>& queue : dispatcher.queued)
        {
            wait = std::min(wait, queue->interval);
            // A second request is not posted while one is outstanding, and an empty ring needs
            // none.
            if (queue->posted.load(std::memory_order_acquire) ||
                queue->tail.load(std::memory_order_acquire) == queue->head.load(std::memory_order_acquire))
                continue;
            if (now < queue->nextDue)
            {
                // Wakes in time for the due moment: with an interval of 0.5 seconds and 0.1 left,
                // the pause shrinks to 0.1.
                wait = std::min(wait, queue->nextDue - now);
                continue;
            }
            queue->nextDue = now + queue->interval;
            // Set before the request is handed over. If it were set afterwards, the loop could run
            // Deliver first and clear the flag too early; it would then stay true and the listener
            // would get no more requests.
            queue->posted.store(true, std::memory_order_release);
            auto* request = new (std::nothrow) CDeliveryRequest(queue);
            // A loop whose thread has ended takes nothing: its events stay undelivered.
            if (request == nullptr || !CFRunLoopPerformRequest(queue->loop, request))
                queue->posted.store(false, std::memory_order_release);
        }
        // Gives up the lock while waiting. An early or spurious wake does no harm, as the pass
        // checks every queue's due time again.
        dispatcher.wake.wait_for(lock, wait);
    }
}

// Starts the dispatcher thread when it is not running; under the dispatcher's lock.
bool StartDispatcher(Dispatcher& dispatcher)
{
    if (dispatcher.running)
        return true;
    try
    {
        // The new thread first waits for the lock the caller holds. By the time it gets it, the
        // caller has added its queue; with an empty list the thread would end at once.
        std::thread(&DispatcherMain).detach();
        dispatcher.running = true;
        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}

} // namespace

// With a run loop, events are queued and delivered there at the given interval; with null, they
// reach the proc on the notifying thread. The run loop mode and the value granularity have no
// effect.
OSStatus AUEventListenerCreate(AUEventListenerProc inProc, void* inUserData, CFRunLoopRef inRunLoop,
                               CFStringRef /*inRunLoopMode*/, Float32 inNotificationInterval,
                               Float32 /*inValueChangeGranularity*/, AUEventListenerRef* outListener)
{
    if (inProc == nullptr || outListener == nullptr)
        return kAudio_ParamError;
    try
    {
        auto listener = std::make_unique<OpaqueAUEventListener>();
        listener->proc = inProc;
        listener->userData = inUserData;
        if (inRunLoop != nullptr)
        {
            auto queue = std::make_shared<QueuedDelivery>();
            queue->proc = inProc;
            queue->userData = inUserData;
            queue->loop = inRunLoop;
            // Limits the interval to between 1 ms and 10 s: 0 becomes 0.001 and 60 becomes 10. NaN
            // and infinity are caught first and give 10, since clamping NaN would leave it NaN.
            const double seconds = std::isfinite(inNotificationInterval)
                                       ? std::clamp(static_cast<double>(inNotificationInterval), 0.001, 10.0)
                                       : 10.0;
            queue->interval =
                std::chrono::duration_cast<DeliveryClock::duration>(std::chrono::duration<double>(seconds));
            queue->ring = std::make_unique<QueuedDelivery::Entry[]>(kQueuedEventCapacity);
            Dispatcher& dispatcher = GetDispatcher();
            std::lock_guard<std::mutex> lock(dispatcher.lock);
            if (!StartDispatcher(dispatcher))
                return kAudio_ParamError;
            dispatcher.queued.push_back(queue);
            listener->queued = std::move(queue);
            // Ends the current pause, which was chosen without this listener and may be longer
            // than its interval.
            dispatcher.wake.notify_one();
        }
        ListenerHub& hub = GetHub();
        std::lock_guard<std::recursive_mutex> lock(hub.lock);
        // Added while the unique_ptr still owns the listener, so it is freed if the list cannot
        // grow; ownership passes to the caller only after that.
        hub.listeners.push_back(listener.get());
        *outListener = listener.release();
        return noErr;
    }
    catch (const std::bad_alloc&)
    {
        return memFullErr;
    }
}

OSStatus AUEventListenerAddEventType(AUEventListenerRef inListener, void* inObject, const AudioUnitEvent* inEvent)
{
    if (!IsListener(inListener) || inEvent == nullptr)
        return kAudio_ParamError;
    try
    {
        ListenerHub& hub = GetHub();
        std::lock_guard<std::recursive_mutex> lock(hub.lock);
        // The event is copied and serves as a pattern, of which only its kind and target are
        // compared. Adding the same pair twice leads to two calls for each event.
        inListener->registrations.push_back({inObject, *inEvent});
        return noErr;
    }
    catch (const std::bad_alloc&)
    {
        return memFullErr;
    }
}

OSStatus AUEventListenerRemoveEventType(AUEventListenerRef inListener, void* inObject, const AudioUnitEvent* inEvent)
{
    if (!IsListener(inListener) || inEvent == nullptr)
        return kAudio_ParamError;
    ListenerHub& hub = GetHub();
    std::lock_guard<std::recursive_mutex> lock(hub.lock);
    auto& registrations = inListener->registrations;
    // Removes every registration with this object and target, duplicates included; finding none is
    // no error. Events already in the ring are still delivered, as Deliver does not look at
    // registrations.
    registrations.erase(std::remove_if(registrations.begin(), registrations.end(),
                                       [&](const OpaqueAUEventListener::Registration& registration)
                                       { return registration.object == inObject && SameTarget(registration.event, *inEvent); }),
                        registrations.end());
    return noErr;
}

// Detaches the listener in three steps, each under one lock: from the hub, so nothing new is
// queued; from the dispatcher, so no new request is posted; and from delivery, by marking the
// queue.
OSStatus AUListenerDispose(AUEventListenerRef inListener)
{
    if (!IsListener(inListener))
        return kAudio_ParamError;
    std::shared_ptr<QueuedDelivery> queue;
    {
        ListenerHub& hub = GetHub();
        std::lock_guard<std::recursive_mutex> lock(hub.lock);
        hub.listeners.erase(std::remove(hub.listeners.begin(), hub.listeners.end(), inListener), hub.listeners.end());
        inListener->magic = 0;
        // Moved into a local share, which keeps the queue and its mutex in existence until the
        // lock taken on it below has been released.
        queue = std::move(inListener->queued);
    }
    if (queue != nullptr)
    {
        {
            Dispatcher& dispatcher = GetDispatcher();
            std::lock_guard<std::mutex> lock(dispatcher.lock);
            std::erase(dispatcher.queued, queue);
        }
        // Taken alone (no other lock held): waits for a delivery running on another
        // thread; on the loop's own thread, inside a delivery, it stops the batch.
        std::lock_guard<std::recursive_mutex> lock(queue->deliverLock);
        // A request still waiting on the run loop finds this set and calls no proc, so the
        // client's user data is no longer touched once this function returns outside a delivery.
        queue->disposed = true;
    }
    delete inListener;
    return noErr;
}

OSStatus AUEventListenerNotify(AUEventListenerRef inSendingListener, void* inSendingObject,
                               const AudioUnitEvent* inEvent) // audio thread
{
    if (inEvent == nullptr)
        return kAudio_ParamError;
    // The two argument forms share storage, so the event type decides which one holds the unit.
    AudioUnit unit = inEvent->mEventType == kAudioUnitEvent_PropertyChange ? inEvent->mArgument.mProperty.mAudioUnit
                                                                           : inEvent->mArgument.mParameter.mAudioUnit;
    // The listeners live with the host that opened the unit.
    if (IsInstance(unit) && unit->notify != nullptr && unit->notify != &LocalNotify)
        return unit->notify(inSendingListener, inSendingObject, inEvent);
    // Also takes events whose unit is null or has no notify routine.
    return LocalNotify(inSendingListener, inSendingObject, inEvent);
}
