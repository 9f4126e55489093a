/*
 * Implements the common behaviour of an audio unit: lifecycle, properties, parameters, rendering,
 * saved state and presets, with defaults that a derived unit can override. Host calls enter
 * through the Do and Dispatch methods, which check arguments or state where needed and then call
 * the overridable counterpart. Global, input and output elements live in m_Scopes, indexed by
 * scope number, and are created in PostConstructor. DoInitialize allocates the bus buffers and
 * sets the flag DoRender requires; while it is set, the defaults refuse changes to formats, bus
 * counts and slice size. Notifications only try their locks, so rendering does not wait for a host
 * thread.
 */
#include "Platform/AudioUnit/AUBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Platform/AudioUnit/AUChannelLayout.h"
#include "Platform/AudioUnit/AUStateWords.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/CoreFoundation/CFData.h"
#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/CoreFoundation/CFNumber.h"

namespace
{

// These values also index m_Scopes, and SaveState writes the scopes in this order.
constexpr AudioUnitScope kScopes[3] = {kAudioUnitScope_Global, kAudioUnitScope_Input, kAudioUnitScope_Output};

bool IsKnownScope(AudioUnitScope scope)
{
    // Scopes are numbered 0 to 2 for global, input and output, so one comparison tells whether a
    // number from the host may index m_Scopes.
    return scope <= kAudioUnitScope_Output;
}

// Copies a value the host handed in, so that a short buffer is never read past its end.
template <class T>
bool ReadValue(const void* data, UInt32 size, T& value)
{
    // A longer buffer is accepted, and only its first sizeof(T) bytes count. On a failure value
    // keeps what it held.
    if (data == nullptr || size < sizeof(T))
        return false;
    std::memcpy(&value, data, sizeof(T));
    return true;
}

template <class T>
void WriteValue(void* data, const T& value)
{
    // There is no size here to check: the buffer must already be known to hold sizeof(T) bytes,
    // which DispatchGetProperty establishes through GetPropertyInfo. Copying bytes makes the
    // alignment of the host's buffer irrelevant.
    std::memcpy(data, &value, sizeof(T));
}

// The caller owns the returned reference and has to release it, as SetNumber does.
CFNumberRef MakeNumber(SInt32 value)
{
    return CFNumberCreate(nullptr, kCFNumberSInt32Type, &value);
}

void SetNumber(CFMutableDictionaryRef dictionary, const char* key, SInt32 value)
{
    CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFNumberRef number = MakeNumber(value);
    CFDictionarySetValue(dictionary, name, number);
    // SaveState's dictionary uses the CFType callbacks and holds references of its own, so both
    // local ones are given up here. Without these releases each saved number would leak two
    // objects.
    CFRelease(number);
    CFRelease(name);
}

bool GetNumber(CFDictionaryRef dictionary, const char* key, SInt64& value)
{
    CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFTypeRef found = CFDictionaryGetValue(dictionary, name);
    // The key is needed for the lookup only. What the lookup returned is borrowed from the
    // dictionary and must not be released here.
    CFRelease(name);
    // An entry of another type is refused, and value stays as the caller set it.
    if (CFGetTypeID(found) != kCFNumberTypeID)
        return false;
    return CFNumberGetValue(static_cast<CFNumberRef>(found), kCFNumberSInt64Type, &value) != 0;
}

// The result is a borrowed reference, valid only while the dictionary holds it; a caller that
// wants to keep it has to retain it.
CFTypeRef GetValue(CFDictionaryRef dictionary, const char* key)
{
    CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFTypeRef found = CFDictionaryGetValue(dictionary, name);
    CFRelease(name);
    return found;
}

using AUStateWords::AppendBigEndian;
using AUStateWords::ReadBigEndian;

} // namespace

AUBase::AUBase(AudioComponentInstance instance, UInt32 numberInputElements, UInt32 numberOutputElements)
    : ComponentBase(instance), m_InitialInputs(numberInputElements), m_InitialOutputs(numberOutputElements)
{
    // The scopes start without elements. PostConstructor adds them once the derived unit is
    // complete, because a virtual call such as CreateElement made from this constructor would run
    // AUBase's version.
    for (const AudioUnitScope scope : kScopes)
        m_Scopes[scope].Initialize(this, scope, 0);
    ResetRenderTime();
}

AUBase::~AUBase()
{
    // Gives up the reference that SetCurrentPreset took.
    if (m_CurrentPresetName != nullptr)
        CFRelease(m_CurrentPresetName);
}

void AUBase::PostConstructor()
{
    CreateElements();
}

void AUBase::PreDestructor()
{
    // Cleanup has to run here and not in ~AUBase: by then the derived part is destroyed and its
    // override can no longer be reached.
    DoCleanup();
}

void AUBase::CreateElements()
{
    // Keeps a second call from setting the bus counts back to the initial ones after the host has
    // changed them.
    if (m_ElementsCreated)
        return;
    m_Scopes[kAudioUnitScope_Global].SetNumberOfElements(1);
    m_Scopes[kAudioUnitScope_Input].SetNumberOfElements(m_InitialInputs);
    m_Scopes[kAudioUnitScope_Output].SetNumberOfElements(m_InitialOutputs);
    m_ElementsCreated = true;
}

void AUBase::ResetRenderTime()
{
    m_CurrentRenderTime = AudioTimeStamp{};
    // NaN compares unequal to every number, itself included, so NeedsToRender lets the next render
    // through whatever its sample time is, even 0 or a repeat of the last one.
    m_CurrentRenderTime.mSampleTime = std::numeric_limits<Float64>::quiet_NaN();
}

// ---- Selector entries -------------------------------------------------------------------------

OSStatus AUBase::DoInitialize()
{
    // Initializing an initialized unit succeeds without running Initialize again.
    if (IsInitialized())
        return noErr;
    // The unit's own Initialize comes before the buffers and the flag, so a unit that refuses
    // stays uninitialized and the host can try again, for example with another format.
    const OSStatus status = Initialize();
    if (status != noErr)
        return status;
    ReallocateBuffers();
    ResetRenderTime();
    // Release order publishes the buffers and the cleared render time before the flag, for a
    // render thread that reads the flag with acquire order. Setting it earlier would let DoRender
    // in before the buffers are allocated.
    m_Initialized.store(true, std::memory_order_release);
    return noErr;
}

void AUBase::DoCleanup()
{
    if (!IsInitialized())
        return;
    // IsInitialized still answers true while Cleanup runs; the flag drops only afterwards. A
    // second call stops at the test above, so Cleanup runs once per successful initialization.
    Cleanup();
    m_Initialized.store(false, std::memory_order_release);
}

OSStatus AUBase::DoReset(AudioUnitScope scope, AudioUnitElement element)
{
    const OSStatus status = Reset(scope, element);
    // Forgetting the last time makes the unit render again even if the host repeats a sample time.
    // This happens whatever status Reset returned, while a reset of the input or output scope
    // leaves the time alone.
    if (scope == kAudioUnitScope_Global)
        ResetRenderTime();
    return status;
}

OSStatus AUBase::DispatchGetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                         UInt32* outDataSize, Boolean* outWritable)
{
    // Locals take the results first, so the host's variables stay untouched on an error. Either
    // out pointer may be null when the host wants only the other answer.
    UInt32 size = 0;
    bool writable = false;
    const OSStatus status = GetPropertyInfo(id, scope, element, size, writable);
    if (status != noErr)
        return status;
    if (outDataSize != nullptr)
        *outDataSize = size;
    if (outWritable != nullptr)
        *outWritable = writable ? 1 : 0;
    return noErr;
}

OSStatus AUBase::DispatchGetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     void* outData, UInt32* ioDataSize)
{
    if (ioDataSize == nullptr)
        return kAudio_ParamError;
    UInt32 size = 0;
    bool writable = false;
    // Asking for the size first also checks scope, element and support. Several GetProperty cases,
    // such as latency and slice size, rely on this and do not check the scope again.
    OSStatus status = GetPropertyInfo(id, scope, element, size, writable);
    if (status != noErr)
        return status;
    // A null buffer asks for the size alone, and the property itself is not read.
    if (outData == nullptr)
    {
        *ioDataSize = size;
        return noErr;
    }
    // A short buffer is refused before GetProperty could write past it. With a longer one the host
    // learns the real size: 16 bytes offered for a latency come back as 8.
    if (*ioDataSize < size)
        return kAudio_ParamError;
    status = GetProperty(id, scope, element, outData);
    if (status == noErr)
        *ioDataSize = size;
    return status;
}

OSStatus AUBase::DispatchSetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     const void* inData, UInt32 inDataSize)
{
    return SetProperty(id, scope, element, inData, inDataSize);
}

OSStatus AUBase::DispatchGetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                      AudioUnitParameterValue* outValue) // audio thread
{
    if (outValue == nullptr)
        return kAudio_ParamError;
    return GetParameter(id, scope, element, *outValue);
}

OSStatus AUBase::DispatchSetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                      AudioUnitParameterValue value, UInt32 bufferOffset) // audio thread
{
    return SetParameter(id, scope, element, value, bufferOffset);
}

OSStatus AUBase::DispatchScheduleParameters(const AudioUnitParameterEvent* events, UInt32 count) // audio thread
{
    // A null pointer is fine for an empty list, because ScheduleParameter then reads no event.
    if (events == nullptr && count != 0)
        return kAudio_ParamError;
    return ScheduleParameter(events, count);
}

OSStatus AUBase::DoRender(AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
                          UInt32 inBusNumber, UInt32 inNumberFrames, AudioBufferList* ioData) // audio thread
{
    if (ioActionFlags == nullptr || inTimeStamp == nullptr || ioData == nullptr)
        return kAudio_ParamError;
    if (!IsInitialized())
        return kAudioUnitErr_Uninitialized;
    // Buffers are allocated for the largest slice, so a request for exactly that many frames still
    // passes and one more does not.
    if (inNumberFrames > GetMaxFramesPerSlice())
        return kAudioUnitErr_TooManyFramesToProcess;
    AUOutputElement* output = GetOutput(inBusNumber);
    if (output == nullptr)
        return kAudioUnitErr_InvalidElement;
    // The first buffer decides for the whole list. If it has memory, the host's list is handed to
    // the output; if not, the output prepares memory of its own for this many frames.
    const bool hostMemory = ioData->mNumberBuffers > 0 && ioData->mBuffers[0].mData != nullptr;
    if (hostMemory)
    {
        const OSStatus status = output->SetBufferList(*ioData);
        if (status != noErr)
            return status;
    }
    else if (output->PrepareBuffer(inNumberFrames) == nullptr)
    {
        return kAudioUnitErr_CannotDoInCurrentContext;
    }

    // Pre-render notifiers run after the checks and the buffer setup, so a call refused above
    // notifies nobody.
    NotifyRender(*ioActionFlags | kAudioUnitRenderAction_PreRender, *inTimeStamp, inBusNumber, inNumberFrames,
                 ioData);
    // The unit works on a copy of the flags. They go back to the host below even when rendering
    // failed, and the post-render notifiers see what the unit set.
    AudioUnitRenderActionFlags flags = *ioActionFlags;
    const OSStatus status = RenderBus(flags, *inTimeStamp, inBusNumber, inNumberFrames);
    if (status == noErr)
    {
        // The unit may have rendered into other memory (its own, or its input's in place).
        if (hostMemory)
            output->CopyBufferContentsTo(*ioData);
        else
            output->CopyBufferListTo(*ioData);
    }
    *ioActionFlags = flags;
    // Sent after a failed render too, with the error flag added. The output has not been copied to
    // ioData in that case.
    NotifyRender(flags | kAudioUnitRenderAction_PostRender |
                     (status != noErr ? kAudioUnitRenderAction_PostRenderError : 0u),
                 *inTimeStamp, inBusNumber, inNumberFrames, ioData);
    return status;
}

void AUBase::NotifyRender(AudioUnitRenderActionFlags flags, const AudioTimeStamp& timeStamp, UInt32 bus,
                          UInt32 nFrames, AudioBufferList* ioData) // audio thread
{
    // The audio thread must not wait for a host thread that is editing the list, so a lock held
    // elsewhere means this notice is dropped. The mutex is recursive, which lets a notifier add or
    // remove entries from inside its own call.
    std::unique_lock<std::recursive_mutex> lock(m_RenderNotifyLock, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    for (std::size_t i = 0; i < m_RenderNotifiers.size(); ++i)
    {
        // The entry is copied and the loop goes by index because such an edit can reallocate the
        // vector, which would leave a reference or an iterator dangling.
        const RenderNotifier notifier = m_RenderNotifiers[i];
        // Each notifier gets its own copy of the flags, so what it changes there reaches neither
        // the next notifier nor the render.
        AudioUnitRenderActionFlags notifierFlags = flags;
        notifier.proc(notifier.userData, &notifierFlags, &timeStamp, bus, nFrames, ioData);
    }
}

OSStatus AUBase::AddPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* userData)
{
    if (proc == nullptr)
        return kAudio_ParamError;
    std::lock_guard<std::recursive_mutex> lock(m_ListenerLock);
    // Duplicates are kept: a listener added twice is called twice for each change, until a removal
    // takes out both.
    m_PropertyListeners.push_back({id, proc, userData});
    return noErr;
}

OSStatus AUBase::RemovePropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* userData,
                                        bool matchUserData)
{
    // Waits for a PropertyChanged running on another thread, so once this returns that round can
    // no longer call the removed listener. Removing something that was not registered also
    // succeeds.
    std::lock_guard<std::recursive_mutex> lock(m_ListenerLock);
    m_PropertyListeners.erase(std::remove_if(m_PropertyListeners.begin(), m_PropertyListeners.end(),
                                             [&](const PropertyListener& listener)
                                             {
                                                 // Without matchUserData, entries with this id and
                                                 // proc go whatever user data they were added with.
                                                 return listener.id == id && listener.proc == proc &&
                                                        (!matchUserData || listener.userData == userData);
                                             }),
                              m_PropertyListeners.end());
    return noErr;
}

OSStatus AUBase::AddRenderNotify(AURenderCallback proc, void* userData)
{
    if (proc == nullptr)
        return kAudio_ParamError;
    std::lock_guard<std::recursive_mutex> lock(m_RenderNotifyLock);
    // One proc may be registered several times with different user data. An exact repeat is
    // ignored but still reported as success, so it is called once per notice.
    const bool known = std::any_of(m_RenderNotifiers.begin(), m_RenderNotifiers.end(),
                                   [&](const RenderNotifier& n) { return n.proc == proc && n.userData == userData; });
    if (!known)
        m_RenderNotifiers.push_back({proc, userData});
    return noErr;
}

OSStatus AUBase::RemoveRenderNotify(AURenderCallback proc, void* userData)
{
    // NotifyRender holds this lock during its callbacks, so a removal from another thread waits
    // until the running round is over. After that the host may free the user data.
    std::lock_guard<std::recursive_mutex> lock(m_RenderNotifyLock);
    m_RenderNotifiers.erase(std::remove_if(m_RenderNotifiers.begin(), m_RenderNotifiers.end(),
                                           [&](const RenderNotifier& n)
                                           { return n.proc == proc && n.userData == userData; }),
                            m_RenderNotifiers.end());
    return noErr;
}

void AUBase::PropertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element) // audio thread
{
    // Changes can be announced from the audio thread, so a lock held by another thread drops the
    // notice instead of waiting for it. On the same thread the recursive mutex lets a listener
    // edit the list or cause a further change.
    std::unique_lock<std::recursive_mutex> lock(m_ListenerLock, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    for (std::size_t i = 0; i < m_PropertyListeners.size(); ++i)
    {
        // Copied for the same reason as in NotifyRender: the listener may change the vector while
        // it is being called.
        const PropertyListener listener = m_PropertyListeners[i];
        if (listener.id == id)
            listener.proc(listener.userData, GetComponentInstance(), id, scope, element);
    }
}

// ---- Overridable defaults -------------------------------------------------------------------

OSStatus AUBase::Initialize()
{
    return noErr;
}

void AUBase::Cleanup()
{
}

OSStatus AUBase::Reset(AudioUnitScope /*scope*/, AudioUnitElement /*element*/)
{
    return noErr;
}

OSStatus AUBase::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 UInt32& outDataSize, bool& outWritable)
{
    // Read-only unless a case below says otherwise. outDataSize has a meaning only together with
    // noErr.
    outWritable = false;
    switch (id)
    {
    case kAudioUnitProperty_ClassInfo:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        // The host exchanges a reference, so this is the size of a pointer and does not depend on
        // how large the saved state is.
        outDataSize = sizeof(CFPropertyListRef);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_MakeConnection:
    case kAudioUnitProperty_SetRenderCallback:
        if (scope != kAudioUnitScope_Input)
            return kAudioUnitErr_InvalidScope;
        if (GetInput(element) == nullptr)
            return kAudioUnitErr_InvalidElement;
        outDataSize = id == kAudioUnitProperty_MakeConnection ? sizeof(AudioUnitConnection)
                                                              : sizeof(AURenderCallbackStruct);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_SampleRate:
    case kAudioUnitProperty_StreamFormat:
    case kAudioUnitProperty_ShouldAllocateBuffer:
        if (scope != kAudioUnitScope_Input && scope != kAudioUnitScope_Output)
            return kAudioUnitErr_InvalidScope;
        if (GetIOElement(scope, element) == nullptr)
            return kAudioUnitErr_InvalidElement;
        outDataSize = id == kAudioUnitProperty_SampleRate     ? sizeof(Float64)
                      : id == kAudioUnitProperty_StreamFormat ? sizeof(AudioStreamBasicDescription)
                                                              : sizeof(UInt32);
        // Only the stream format asks the unit whether it may be written; a unit can override
        // StreamFormatWritable to answer per bus.
        outWritable = id == kAudioUnitProperty_StreamFormat ? StreamFormatWritable(scope, element) : true;
        return noErr;
    case kAudioUnitProperty_ParameterList:
    {
        if (!IsKnownScope(scope))
            return kAudioUnitErr_InvalidScope;
        // The global scope has a single element, so the number is ignored there. A missing bus
        // reports an empty list rather than an error; an element with three parameters gives 3 * 4
        // = 12 bytes.
        AUElement* target = GetElement(scope, scope == kAudioUnitScope_Global ? 0 : element);
        outDataSize = target != nullptr ? target->GetNumberOfParameters() * sizeof(AudioUnitParameterID) : 0;
        return noErr;
    }
    case kAudioUnitProperty_ParameterInfo:
        // For this property and for the value strings the element argument carries a parameter ID,
        // so no element is looked up.
        if (!IsKnownScope(scope))
            return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(AudioUnitParameterInfo);
        return noErr;
    case kAudioUnitProperty_ElementCount:
        if (!IsKnownScope(scope))
            return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(UInt32);
        outWritable = BusCountWritable(scope);
        return noErr;
    case kAudioUnitProperty_Latency:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(Float64);
        return noErr;
    case kAudioUnitProperty_TailTime:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        // A unit without a tail answers as if the property did not exist, which a host can tell
        // from a supported tail of 0 seconds.
        if (!SupportsTail())
            return kAudioUnitErr_InvalidProperty;
        outDataSize = sizeof(Float64);
        return noErr;
    case kAudioUnitProperty_SupportedNumChannels:
    {
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        // The null pointer asks for the count alone, so an override has to accept it. A count of
        // 0, the default, hides the property; two entries give twice the size of AUChannelInfo.
        const UInt32 count = SupportedNumChannels(nullptr);
        if (count == 0)
            return kAudioUnitErr_InvalidProperty;
        outDataSize = count * sizeof(AUChannelInfo);
        return noErr;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
    case kAudioUnitProperty_HostCallbacks:
    case kAudioUnitProperty_PresentPreset:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        outDataSize = id == kAudioUnitProperty_MaximumFramesPerSlice ? sizeof(UInt32)
                      : id == kAudioUnitProperty_HostCallbacks       ? sizeof(HostCallbackInfo)
                                                                     : sizeof(AUPreset);
        // The slice size is fixed once buffers have been allocated for it. Host callbacks and the
        // current preset stay writable at all times.
        outWritable = id != kAudioUnitProperty_MaximumFramesPerSlice || !IsInitialized();
        return noErr;
    case kAudioUnitProperty_ParameterValueStrings:
    {
        if (!IsKnownScope(scope))
            return kAudioUnitErr_InvalidScope;
        // A null out pointer asks whether this parameter has strings. An override must handle it
        // without writing a result, and its error goes to the host unchanged.
        const OSStatus status = GetParameterValueStrings(scope, element, nullptr);
        if (status != noErr)
            return status;
        outDataSize = sizeof(CFArrayRef);
        return noErr;
    }
    case kAudioUnitProperty_AudioChannelLayout:
    {
        AUIOElement* io = GetIOElement(scope, element);
        // A null element has two possible causes, sorted out here: a bus that does not exist gives
        // InvalidElement, the global or an unknown scope gives InvalidScope.
        if (io == nullptr)
            return IsKnownScope(scope) && scope != kAudioUnitScope_Global ? kAudioUnitErr_InvalidElement
                                                                          : kAudioUnitErr_InvalidScope;
        // Called with null for the size and again with the host's buffer to fill it, so both
        // answers come from one place. The call also sets outWritable.
        const UInt32 size = io->GetAudioChannelLayout(nullptr, outWritable);
        if (size == 0)
            return kAudioUnitErr_InvalidProperty;
        outDataSize = size;
        return noErr;
    }
    case kAudioUnitProperty_SupportedChannelLayoutTags:
    {
        AUIOElement* io = GetIOElement(scope, element);
        if (io == nullptr)
            return IsKnownScope(scope) && scope != kAudioUnitScope_Global ? kAudioUnitErr_InvalidElement
                                                                          : kAudioUnitErr_InvalidScope;
        // The same count-first pattern: null asks how many tags there are, and none hides the
        // property.
        const UInt32 count = io->GetChannelLayoutTags(nullptr);
        if (count == 0)
            return kAudioUnitErr_InvalidProperty;
        outDataSize = count * sizeof(AudioChannelLayoutTag);
        return noErr;
    }
    case kAudioUnitProperty_FactoryPresets:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        // Called with null to learn whether the unit has presets at all, so an override has to
        // accept null here.
        if (GetPresets(nullptr) != noErr)
            return kAudioUnitErr_InvalidProperty;
        outDataSize = sizeof(CFArrayRef);
        return noErr;
    case kAudioUnitProperty_ElementName:
        if (!IsKnownScope(scope))
            return kAudioUnitErr_InvalidScope;
        if (GetElement(scope, element) == nullptr)
            return kAudioUnitErr_InvalidElement;
        outDataSize = sizeof(CFStringRef);
        outWritable = true;
        return noErr;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

OSStatus AUBase::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* outData)
{
    if (outData == nullptr)
        return kAudio_ParamError;
    switch (id)
    {
    case kAudioUnitProperty_ClassInfo:
        // The host receives a newly created dictionary and has to release it.
        return SaveState(static_cast<CFPropertyListRef*>(outData));
    case kAudioUnitProperty_SampleRate:
    {
        const AudioStreamBasicDescription* format = GetStreamFormat(scope, element);
        if (format == nullptr)
            return kAudioUnitErr_InvalidElement;
        WriteValue(outData, format->mSampleRate);
        return noErr;
    }
    case kAudioUnitProperty_StreamFormat:
    {
        const AudioStreamBasicDescription* format = GetStreamFormat(scope, element);
        if (format == nullptr)
            return kAudioUnitErr_InvalidElement;
        WriteValue(outData, *format);
        return noErr;
    }
    case kAudioUnitProperty_ShouldAllocateBuffer:
    {
        AUIOElement* io = GetIOElement(scope, element);
        if (io == nullptr)
            return kAudioUnitErr_InvalidElement;
        WriteValue<UInt32>(outData, io->WillAllocateBuffer() ? 1 : 0);
        return noErr;
    }
    case kAudioUnitProperty_ParameterList:
    {
        AUElement* target = GetElement(scope, scope == kAudioUnitScope_Global ? 0 : element);
        // Agrees with the size of 0 that GetPropertyInfo gives for a missing element: nothing is
        // written and the call succeeds.
        if (target != nullptr)
            target->GetParameterList(static_cast<AudioUnitParameterID*>(outData));
        return noErr;
    }
    case kAudioUnitProperty_ParameterInfo:
    {
        // Starts zeroed, so a field that an override does not fill reaches the host as 0. On an
        // error nothing is written.
        AudioUnitParameterInfo info{};
        const OSStatus status = GetParameterInfo(scope, element, info);
        if (status == noErr)
            WriteValue(outData, info);
        return status;
    }
    case kAudioUnitProperty_ElementCount:
    {
        // The answer is the current count, which may differ from the constructor's numbers once
        // the host has set it.
        AUScope* target = GetScope(scope);
        if (target == nullptr)
            return kAudioUnitErr_InvalidScope;
        WriteValue<UInt32>(outData, target->GetNumberOfElements());
        return noErr;
    }
    case kAudioUnitProperty_Latency:
        WriteValue<Float64>(outData, GetLatency());
        return noErr;
    case kAudioUnitProperty_TailTime:
        WriteValue<Float64>(outData, GetTailTime());
        return noErr;
    case kAudioUnitProperty_SupportedNumChannels:
    {
        const AUChannelInfo* table = nullptr;
        const UInt32 count = SupportedNumChannels(&table);
        // The table is asked for a second time, and the copy is as long as this answer. An
        // override must therefore return the same count as it did for the size check.
        if (count != 0 && table != nullptr)
            std::memcpy(outData, table, count * sizeof(AUChannelInfo));
        return noErr;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
        WriteValue<UInt32>(outData, GetMaxFramesPerSlice());
        return noErr;
    case kAudioUnitProperty_HostCallbacks:
        WriteValue(outData, GetHostCallbackInfo());
        return noErr;
    case kAudioUnitProperty_PresentPreset:
        // CopyCurrentPreset retains the name in the record, so the host has to release it.
        WriteValue(outData, CopyCurrentPreset());
        return noErr;
    case kAudioUnitProperty_ParameterValueStrings:
        return GetParameterValueStrings(scope, element, static_cast<CFArrayRef*>(outData));
    case kAudioUnitProperty_AudioChannelLayout:
    {
        AUIOElement* io = GetIOElement(scope, element);
        if (io == nullptr)
            return kAudioUnitErr_InvalidElement;
        // Needed for the call but not used here; GetPropertyInfo is where the host learns whether
        // the layout can be set.
        bool writable = false;
        return io->GetAudioChannelLayout(static_cast<AudioChannelLayout*>(outData), writable) != 0
                   ? noErr
                   : kAudioUnitErr_InvalidProperty;
    }
    case kAudioUnitProperty_SupportedChannelLayoutTags:
    {
        AUIOElement* io = GetIOElement(scope, element);
        if (io == nullptr)
            return kAudioUnitErr_InvalidElement;
        io->GetChannelLayoutTags(static_cast<AudioChannelLayoutTag*>(outData));
        return noErr;
    }
    case kAudioUnitProperty_FactoryPresets:
        return GetPresets(static_cast<CFArrayRef*>(outData));
    case kAudioUnitProperty_ElementName:
    {
        AUElement* target = GetElement(scope, element);
        if (target == nullptr)
            return kAudioUnitErr_InvalidElement;
        CFStringRef name = target->GetName();
        // An element without a name is still a valid element, so this gets an error of its own
        // instead of InvalidElement.
        if (name == nullptr)
            return kAudioUnitErr_PropertyNotInUse;
        // Gives the host a reference of its own, so the string stays alive when the element is
        // renamed later.
        CFRetain(name);
        WriteValue(outData, name);
        return noErr;
    }
    default:
        // Write-only properties (connections, callbacks) and those the unit does not have.
        return kAudioUnitErr_InvalidProperty;
    }
}

OSStatus AUBase::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             const void* inData, UInt32 inDataSize)
{
    // The cases test scope, element, value and, where it applies, writability before they change
    // anything. A PropertyChanged, where one is sent, follows a successful change, so listeners
    // that read the property back see the new value.
    switch (id)
    {
    case kAudioUnitProperty_ClassInfo:
    {
        CFPropertyListRef plist = nullptr;
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        // What is copied is the reference, not the property list; the list stays the host's.
        if (!ReadValue(inData, inDataSize, plist))
            return kAudioUnitErr_InvalidPropertyValue;
        return RestoreState(plist);
    }
    case kAudioUnitProperty_MakeConnection:
    {
        AudioUnitConnection connection{};
        if (scope != kAudioUnitScope_Input)
            return kAudioUnitErr_InvalidScope;
        AUInputElement* input = GetInput(element);
        if (input == nullptr)
            return kAudioUnitErr_InvalidElement;
        if (!ReadValue(inData, inDataSize, connection))
            return kAudioUnitErr_InvalidPropertyValue;
        input->SetConnection(connection);
        PropertyChanged(id, scope, element);
        return noErr;
    }
    case kAudioUnitProperty_SetRenderCallback:
    {
        AURenderCallbackStruct callback{};
        if (scope != kAudioUnitScope_Input)
            return kAudioUnitErr_InvalidScope;
        AUInputElement* input = GetInput(element);
        if (input == nullptr)
            return kAudioUnitErr_InvalidElement;
        if (!ReadValue(inData, inDataSize, callback))
            return kAudioUnitErr_InvalidPropertyValue;
        input->SetInputCallback(callback.inputProc, callback.inputProcRefCon);
        PropertyChanged(id, scope, element);
        return noErr;
    }
    case kAudioUnitProperty_SampleRate:
    case kAudioUnitProperty_StreamFormat:
    {
        if (scope != kAudioUnitScope_Input && scope != kAudioUnitScope_Output)
            return kAudioUnitErr_InvalidScope;
        const AudioStreamBasicDescription* current = GetStreamFormat(scope, element);
        if (current == nullptr)
            return kAudioUnitErr_InvalidElement;
        // Starting from the current format lets the sample rate case replace one field and share
        // the rest of the path, so a new rate is validated as part of a whole format.
        AudioStreamBasicDescription format = *current;
        if (id == kAudioUnitProperty_SampleRate)
        {
            if (!ReadValue(inData, inDataSize, format.mSampleRate))
                return kAudioUnitErr_InvalidPropertyValue;
        }
        else if (!ReadValue(inData, inDataSize, format))
        {
            return kAudioUnitErr_InvalidPropertyValue;
        }
        // Setting the present format again succeeds even while the format is locked, which is why
        // this comes before the writable test. The comparison goes by bytes, and an equal format
        // notifies nobody.
        if (std::memcmp(&format, current, sizeof(format)) == 0)
            return noErr;
        if (!StreamFormatWritable(scope, element))
            return kAudioUnitErr_PropertyNotWritable;
        if (!ValidFormat(scope, element, format))
            return kAudioUnitErr_FormatNotSupported;
        // current points into the element that is about to change, so the old format has to be
        // copied before ChangeStreamFormat runs.
        const AudioStreamBasicDescription previous = *current;
        const OSStatus status = ChangeStreamFormat(scope, element, previous, format);
        // A new sample rate is announced as a stream format change too, so a listener registered
        // for the sample rate ID alone does not hear of it.
        if (status == noErr)
            PropertyChanged(kAudioUnitProperty_StreamFormat, scope, element);
        return status;
    }
    case kAudioUnitProperty_ShouldAllocateBuffer:
    {
        UInt32 value = 0;
        AUIOElement* io = GetIOElement(scope, element);
        if (io == nullptr)
            return kAudioUnitErr_InvalidElement;
        if (!ReadValue(inData, inDataSize, value))
            return kAudioUnitErr_InvalidPropertyValue;
        // DoInitialize allocates the bus buffers, so the choice of whether to allocate is closed
        // from then on, even for a repeat of the present value.
        if (IsInitialized())
            return kAudioUnitErr_Initialized;
        io->SetWillAllocateBuffer(value != 0);
        return noErr;
    }
    case kAudioUnitProperty_ElementCount:
    {
        UInt32 count = 0;
        if (!IsKnownScope(scope))
            return kAudioUnitErr_InvalidScope;
        if (!BusCountWritable(scope))
            return kAudioUnitErr_PropertyNotWritable;
        if (!ReadValue(inData, inDataSize, count))
            return kAudioUnitErr_InvalidPropertyValue;
        const OSStatus status = SetBusCount(scope, count);
        if (status == noErr)
            PropertyChanged(id, scope, element);
        return status;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
    {
        UInt32 frames = 0;
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        if (!ReadValue(inData, inDataSize, frames) || frames == 0)
            return kAudioUnitErr_InvalidPropertyValue;
        // What a unit sized at Initialize (its own scratch memory too) stays as it is
        // while the host may render.
        if (IsInitialized())
            return frames == GetMaxFramesPerSlice() ? noErr : kAudioUnitErr_Initialized;
        // The unit is not initialized at this point, so this only stores the number; DoInitialize
        // allocates for it later.
        SetMaxFramesPerSlice(frames);
        PropertyChanged(id, scope, element);
        return noErr;
    }
    case kAudioUnitProperty_HostCallbacks:
    {
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        // Null with a size of 0 is allowed. It copies nothing, leaves the record zeroed and so
        // removes the callbacks. A record longer than the struct is cut at its size.
        if (inData == nullptr && inDataSize != 0)
            return kAudioUnitErr_InvalidPropertyValue;
        // An older host may hand a shorter record: the missing callbacks stay null.
        HostCallbackInfo info{};
        std::memcpy(&info, inData == nullptr ? &info : inData, std::min<std::size_t>(inDataSize, sizeof(info)));
        // Kept as five separate atomics, in the order GetHostCallbackInfo expects, so that the
        // audio thread can read them without a lock.
        void* const fields[5] = {info.hostUserData, reinterpret_cast<void*>(info.beatAndTempoProc),
                                 reinterpret_cast<void*>(info.musicalTimeLocationProc),
                                 reinterpret_cast<void*>(info.transportStateProc),
                                 reinterpret_cast<void*>(info.transportStateProc2)};
        // The sequence is odd while the fields change and even when they are whole: from 4 it goes
        // to 5 here and to 6 below. Setters must not overlap, since a second one would bring it
        // back to an even number in the middle of a write.
        m_HostCallbackSequence.fetch_add(1, std::memory_order_acq_rel);
        for (int i = 0; i < 5; ++i)
            m_HostCallbackFields[i].store(fields[i], std::memory_order_relaxed);
        // Release order makes the stored fields visible to a reader that sees the new even number.
        m_HostCallbackSequence.fetch_add(1, std::memory_order_release);
        return noErr;
    }
    case kAudioUnitProperty_PresentPreset:
    {
        AUPreset preset{};
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        if (!ReadValue(inData, inDataSize, preset))
            return kAudioUnitErr_InvalidPropertyValue;
        // Numbers from 0 up name a factory preset, negative ones a user's own. The default refuses
        // factory presets, so a unit that offers them has to override NewFactoryPresetSet as well
        // as GetPresets.
        const OSStatus status = preset.presetNumber >= 0 ? NewFactoryPresetSet(preset) : NewCustomPresetSet(preset);
        if (status == noErr)
            PropertyChanged(id, scope, element);
        return status;
    }
    case kAudioUnitProperty_AudioChannelLayout:
    {
        AUIOElement* io = GetIOElement(scope, element);
        if (io == nullptr)
            return kAudioUnitErr_InvalidElement;
        // The fixed part must be there before the number of descriptions can be read from it.
        if (inData == nullptr || inDataSize < offsetof(AudioChannelLayout, mChannelDescriptions))
            return kAudioUnitErr_InvalidPropertyValue;
        AudioChannelLayout header{};
        std::memcpy(&header, inData, offsetof(AudioChannelLayout, mChannelDescriptions));
        // A layout without descriptions needs only the fixed part, although the struct declares
        // room for one; otherwise the count in the header decides the size.
        const std::size_t needed = header.mNumberChannelDescriptions == 0
                                       ? offsetof(AudioChannelLayout, mChannelDescriptions)
                                       : AUChannelLayout::SizeOf(header);
        // Tested before the copy, so a description count that promises more than the host handed
        // in is refused.
        if (inDataSize < needed)
            return kAudioUnitErr_InvalidPropertyValue;
        // A copy with room for the full record, however short the host's was.
        std::vector<std::uint64_t> copy((std::max(needed, sizeof(AudioChannelLayout)) + 7) / 8, 0);
        // The vector holds 64-bit words to align the storage for the cast below. A need of 52
        // bytes takes (52 + 7) / 8 = 7 words, and bytes not copied stay 0.
        std::memcpy(copy.data(), inData, needed);
        const OSStatus status = io->SetAudioChannelLayout(*reinterpret_cast<const AudioChannelLayout*>(copy.data()));
        if (status == noErr)
            PropertyChanged(id, scope, element);
        return status;
    }
    case kAudioUnitProperty_ElementName:
    {
        CFStringRef name = nullptr;
        AUElement* target = GetElement(scope, element);
        if (target == nullptr)
            return IsKnownScope(scope) ? kAudioUnitErr_InvalidElement : kAudioUnitErr_InvalidScope;
        // A null name is let through to SetName. An object that is not a string is refused,
        // because SaveState stores names in a property list and RestoreState takes only strings
        // back.
        if (!ReadValue(inData, inDataSize, name) || (name != nullptr && CFGetTypeID(name) != kCFStringTypeID))
            return kAudioUnitErr_InvalidPropertyValue;
        target->SetName(name);
        PropertyChanged(id, scope, element);
        return noErr;
    }
    // These exist but can only be read, and the error tells a host so; an ID not listed gets
    // InvalidProperty instead.
    case kAudioUnitProperty_ParameterList:
    case kAudioUnitProperty_ParameterInfo:
    case kAudioUnitProperty_Latency:
    case kAudioUnitProperty_TailTime:
    case kAudioUnitProperty_SupportedNumChannels:
    case kAudioUnitProperty_ParameterValueStrings:
    case kAudioUnitProperty_SupportedChannelLayoutTags:
    case kAudioUnitProperty_FactoryPresets:
        return kAudioUnitErr_PropertyNotWritable;
    default:
        return kAudioUnitErr_InvalidProperty;
    }
}

OSStatus AUBase::GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                              AudioUnitParameterValue& outValue) // audio thread
{
    if (!IsKnownScope(scope))
        return kAudioUnitErr_InvalidScope;
    AUElement* target = GetElement(scope, element);
    if (target == nullptr)
        return kAudioUnitErr_InvalidElement;
    return target->GetParameter(id, outValue);
}

// This default applies the value at once and ignores the offset. A unit that wants changes in the
// middle of a slice has to override it.
OSStatus AUBase::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                              AudioUnitParameterValue value, UInt32 /*bufferOffsetInFrames*/) // audio thread
{
    if (!IsKnownScope(scope))
        return kAudioUnitErr_InvalidScope;
    AUElement* target = GetElement(scope, element);
    if (target == nullptr)
        return kAudioUnitErr_InvalidElement;
    return target->SetParameter(id, value);
}

OSStatus AUBase::ScheduleParameter(const AudioUnitParameterEvent* events, UInt32 count) // audio thread
{
    for (UInt32 i = 0; i < count; ++i)
    {
        const AudioUnitParameterEvent& event = events[i];
        const bool immediate = event.eventType == kParameterEvent_Immediate;
        // A ramp is reduced to a jump: its end value is set at its start, and the start value is
        // not used.
        const AudioUnitParameterValue value =
            immediate ? event.eventValues.immediate.value : event.eventValues.ramp.endValue;
        // A ramp that began in an earlier slice has a negative start; it is raised to 0 before the
        // cast, since -64 as an unsigned number would become a huge offset.
        const UInt32 offset = immediate ? event.eventValues.immediate.bufferOffset
                                        : static_cast<UInt32>(std::max<SInt32>(0, event.eventValues.ramp.startBufferOffset));
        const OSStatus status = SetParameter(event.parameter, event.scope, event.element, value, offset);
        // Events before the failing one stay applied, and those after it are not looked at.
        if (status != noErr)
            return status;
    }
    return noErr;
}

OSStatus AUBase::Render(AudioUnitRenderActionFlags& /*ioActionFlags*/, const AudioTimeStamp& /*inTimeStamp*/,
                        UInt32 /*nFrames*/) // audio thread
{
    return noErr;
}

OSStatus AUBase::RenderBus(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                           UInt32 inBusNumber, UInt32 nFrames) // audio thread
{
    // Only bus 0 leads to Render, and only when the sample time differs from the last one. A
    // repeated pull and a pull of another bus succeed without rendering, so a unit that renders
    // its other buses has to override this. The bus is tested first, so pulling bus 1 does not use
    // up the time for bus 0.
    if (inBusNumber == 0 && NeedsToRender(inTimeStamp))
        return Render(ioActionFlags, inTimeStamp, nFrames);
    return noErr;
}

bool AUBase::BusCountWritable(AudioUnitScope scope)
{
    // The global scope keeps its single element at all times, since Globals and the saved state
    // count on element 0.
    return (scope == kAudioUnitScope_Input || scope == kAudioUnitScope_Output) && !IsInitialized();
}

OSStatus AUBase::SetBusCount(AudioUnitScope scope, UInt32 count)
{
    if (scope != kAudioUnitScope_Input && scope != kAudioUnitScope_Output)
        return kAudioUnitErr_InvalidScope;
    const OSStatus status = m_Scopes[scope].SetNumberOfElements(count);
    // With the default BusCountWritable, SetProperty does not get here once the unit is
    // initialized. For a unit that allows it, or another caller, new buses need their buffers at
    // once, as DoInitialize will not run again.
    if (status == noErr && IsInitialized())
        ReallocateBuffers();
    return status;
}

OSStatus AUBase::GetParameterInfo(AudioUnitScope /*scope*/, AudioUnitParameterID /*id*/,
                                  AudioUnitParameterInfo& /*outInfo*/)
{
    return kAudioUnitErr_InvalidParameter;
}

OSStatus AUBase::GetParameterValueStrings(AudioUnitScope /*scope*/, AudioUnitParameterID /*id*/,
                                          CFArrayRef* /*outStrings*/)
{
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::SaveState(CFPropertyListRef* outData)
{
    if (outData == nullptr)
        return kAudio_ParamError;
    // Builds the component's identity, the element values as one binary block, the element names
    // and the preset name. RestoreState reads the same keys and the same layout, so the two have
    // to change together.
    CFMutableDictionaryRef dictionary =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    const AudioComponentDescription& description = GetComponentDescription();
    SetNumber(dictionary, "version", 0);
    // Stored as signed 32-bit numbers: a code with its top bit set becomes negative, and
    // RestoreState's cast to UInt32 brings the same bits back. 0xFFFFFFFF, for example, is saved
    // as -1.
    SetNumber(dictionary, "type", static_cast<SInt32>(description.componentType));
    SetNumber(dictionary, "subtype", static_cast<SInt32>(description.componentSubType));
    SetNumber(dictionary, "manufacturer", static_cast<SInt32>(description.componentManufacturer));

    CFMutableDataRef data = CFDataCreateMutable(nullptr, 0);
    CFMutableDictionaryRef names =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    for (const AudioUnitScope scope : kScopes)
    {
        const AUScope& each = m_Scopes[scope];
        // For each scope the block holds its number, its element count and then, per element, the
        // index followed by what the element's SaveState appends. With one input and one output
        // that is three scopes of one element each.
        AppendBigEndian(data, scope);
        AppendBigEndian(data, each.GetNumberOfElements());
        CFMutableDictionaryRef scopeNames =
            CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
        for (UInt32 i = 0; i < each.GetNumberOfElements(); ++i)
        {
            AUElement* element = each.GetElement(i);
            // Written although the elements come in order, because RestoreState finds an element
            // by this index and not by its place in the block.
            AppendBigEndian(data, i);
            element->SaveState(data);
            if (CFStringRef name = element->GetName())
            {
                // Property list dictionaries need string keys, so element 0 is stored under the
                // text 0. The scope numbers below are turned into text in the same way.
                CFStringRef key = CFStringCreateWithCString(nullptr, std::to_string(i).c_str(), kCFStringEncodingUTF8);
                CFDictionarySetValue(scopeNames, key, name);
                CFRelease(key);
            }
        }
        // A scope without named elements is left out, and the whole entry is dropped further down
        // when no scope has any.
        if (CFDictionaryGetCount(scopeNames) != 0)
        {
            CFStringRef key = CFStringCreateWithCString(nullptr, std::to_string(scope).c_str(), kCFStringEncodingUTF8);
            CFDictionarySetValue(names, key, scopeNames);
            CFRelease(key);
        }
        // Released in either case: if the scope was stored, names holds a reference of its own,
        // and if not, this frees the empty dictionary.
        CFRelease(scopeNames);
    }
    CFDictionarySetValue(dictionary, CFSTR("data"), data);
    CFRelease(data);
    if (CFDictionaryGetCount(names) != 0)
        CFDictionarySetValue(dictionary, CFSTR("element-name"), names);
    CFRelease(names);

    // The name arrives retained, so it is released once the dictionary has taken its own
    // reference.
    const AUPreset preset = CopyCurrentPreset();
    if (preset.presetName != nullptr)
    {
        CFDictionarySetValue(dictionary, CFSTR("name"), preset.presetName);
        CFRelease(preset.presetName);
    }
    else
    {
        // A restore cannot tell this from a name the user chose: the unit then has a current
        // preset called Untitled.
        CFDictionarySetValue(dictionary, CFSTR("name"), CFSTR("Untitled"));
    }
    *outData = dictionary;
    // The dictionary is not released here, since the reference from its creation passes to the
    // caller.
    return noErr;
}

OSStatus AUBase::RestoreState(CFPropertyListRef plist)
{
    // The type and identity tests come before anything is applied, so the state of another
    // component changes nothing. After them each part stands alone: an entry of the wrong type is
    // passed over, and a damaged value block still ends in noErr, with the values read up to that
    // point kept.
    if (CFGetTypeID(plist) != kCFDictionaryTypeID)
        return kAudioUnitErr_InvalidPropertyValue;
    auto dictionary = static_cast<CFDictionaryRef>(plist);
    SInt64 version = -1;
    SInt64 type = 0;
    SInt64 subtype = 0;
    SInt64 manufacturer = 0;
    const AudioComponentDescription& description = GetComponentDescription();
    // Numbers are compared as 32-bit codes: a reader may have widened them either way.
    if (!GetNumber(dictionary, "version", version) || version != 0 || !GetNumber(dictionary, "type", type) ||
        !GetNumber(dictionary, "subtype", subtype) || !GetNumber(dictionary, "manufacturer", manufacturer) ||
        static_cast<UInt32>(type) != description.componentType ||
        static_cast<UInt32>(subtype) != description.componentSubType ||
        static_cast<UInt32>(manufacturer) != description.componentManufacturer)
        return kAudioUnitErr_InvalidPropertyValue;

    CFTypeRef data = GetValue(dictionary, "data");
    if (CFGetTypeID(data) == kCFDataTypeID)
    {
        const UInt8* bytes = CFDataGetBytePtr(static_cast<CFDataRef>(data));
        // One past the last byte; the reads below compare against it, and bytes moves towards it
        // as values are taken.
        const UInt8* end = bytes + CFDataGetLength(static_cast<CFDataRef>(data));
        // Each scope: its number, its element count, then each element's index and values.
        // Reading stops at the first thing that does not fit.
        UInt32 scope = 0;
        UInt32 count = 0;
        while (ReadBigEndian(bytes, end, scope) && ReadBigEndian(bytes, end, count))
        {
            // A scope number the unit does not know still has its elements walked, so that bytes
            // arrives at the header of the next scope.
            AUScope* target = IsKnownScope(scope) ? &m_Scopes[scope] : nullptr;
            bool ok = true;
            for (UInt32 i = 0; i < count && ok; ++i)
            {
                UInt32 index = 0;
                ok = ReadBigEndian(bytes, end, index);
                // Matched by index: state saved with four inputs and restored into a unit with two
                // fills inputs 0 and 1 and skips the rest.
                AUElement* element = ok && target != nullptr ? target->GetElement(index) : nullptr;
                if (element != nullptr)
                {
                    // The element moves the position past its own values; a null result ends the
                    // reading below.
                    bytes = element->RestoreState(bytes, end, scope);
                }
                else if (ok)
                {
                    // Values of an element this unit does not have are skipped.
                    UInt32 values = 0;
                    // Each stored value takes 8 bytes. Dividing what is left avoids a product that
                    // could overflow: 3 values need 24 bytes, and with 20 left 20 / 8 = 2 is too
                    // few.
                    ok = ReadBigEndian(bytes, end, values) && static_cast<std::size_t>(end - bytes) / 8 >= values;
                    if (ok)
                        bytes += static_cast<std::size_t>(values) * 8;
                }
                ok = ok && bytes != nullptr;
            }
            // After a misfit the position can no longer be relied on as the start of a scope, so
            // the remaining scopes are given up too.
            if (!ok)
                break;
        }
    }

    CFTypeRef names = GetValue(dictionary, "element-name");
    if (CFGetTypeID(names) == kCFDictionaryTypeID)
    {
        for (const AudioUnitScope scope : kScopes)
        {
            CFStringRef scopeKey =
                CFStringCreateWithCString(nullptr, std::to_string(scope).c_str(), kCFStringEncodingUTF8);
            CFTypeRef scopeNames = CFDictionaryGetValue(static_cast<CFDictionaryRef>(names), scopeKey);
            CFRelease(scopeKey);
            if (CFGetTypeID(scopeNames) != kCFDictionaryTypeID)
                continue;
            // Looks up the elements the unit has now, with the decimal keys SaveState writes.
            // Names saved for other elements are ignored.
            for (UInt32 i = 0; i < m_Scopes[scope].GetNumberOfElements(); ++i)
            {
                CFStringRef key = CFStringCreateWithCString(nullptr, std::to_string(i).c_str(), kCFStringEncodingUTF8);
                CFTypeRef name = CFDictionaryGetValue(static_cast<CFDictionaryRef>(scopeNames), key);
                CFRelease(key);
                if (CFGetTypeID(name) == kCFStringTypeID)
                    m_Scopes[scope].GetElement(i)->SetName(static_cast<CFStringRef>(name));
            }
        }
    }

    CFTypeRef name = GetValue(dictionary, "name");
    // Only the preset's name is in the saved state, so it comes back as user preset -1 even if a
    // factory preset was current when it was saved.
    if (CFGetTypeID(name) == kCFStringTypeID)
        SetCurrentPreset(-1, static_cast<CFStringRef>(name));
    return noErr;
}

OSStatus AUBase::GetPresets(CFArrayRef* /*outData*/) const
{
    // This refusal is also what makes GetPropertyInfo report the factory presets as not available.
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::NewFactoryPresetSet(const AUPreset& /*newFactoryPreset*/)
{
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::NewCustomPresetSet(const AUPreset& newCustomPreset)
{
    if (newCustomPreset.presetName != nullptr && CFGetTypeID(newCustomPreset.presetName) != kCFStringTypeID)
        return kAudioUnitErr_InvalidPropertyValue;
    // SetCurrentPreset retains the name, so the host may release its own reference afterwards. A
    // null name is allowed and leaves the preset unnamed.
    SetCurrentPreset(newCustomPreset.presetNumber, newCustomPreset.presetName);
    return noErr;
}

UInt32 AUBase::GetNumCustomUIComponents()
{
    return 0;
}

void AUBase::GetUIComponentDescs(AudioComponentDescription* /*inDescArray*/)
{
}

Float64 AUBase::GetLatency()
{
    return 0.0;
}

Float64 AUBase::GetTailTime()
{
    return 0.0;
}

bool AUBase::SupportsTail()
{
    // While this is false the value of GetTailTime does not reach the host through
    // DispatchGetProperty, so a unit with a tail has to override both.
    return false;
}

bool AUBase::StreamFormatWritable(AudioUnitScope /*scope*/, AudioUnitElement /*element*/)
{
    return !IsInitialized();
}

UInt32 AUBase::SupportedNumChannels(const AUChannelInfo** /*outInfo*/)
{
    return 0;
}

bool AUBase::ValidFormat(AudioUnitScope /*scope*/, AudioUnitElement /*element*/,
                         const AudioStreamBasicDescription& format)
{
    // Accepts 32-bit float linear PCM with one frame per packet. The frame size depends on the
    // layout: stereo needs 8 bytes when interleaved and 4 when each channel has its own buffer.
    // The finite test is needed for infinity, which would pass as greater than 0.
    return format.mFormatID == kAudioFormatLinearPCM && (format.mFormatFlags & kAudioFormatFlagIsFloat) != 0 &&
           format.mBitsPerChannel == 32 && format.mChannelsPerFrame >= 1 && format.mFramesPerPacket == 1 &&
           std::isfinite(format.mSampleRate) && format.mSampleRate > 0.0 &&
           format.mBytesPerFrame == ((format.mFormatFlags & kAudioFormatFlagIsNonInterleaved) != 0
                                         ? 4u
                                         : 4u * format.mChannelsPerFrame);
}

OSStatus AUBase::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                    const AudioStreamBasicDescription& /*prevFormat*/,
                                    const AudioStreamBasicDescription& newFormat)
{
    // The old format is not used by this default; it is there for an override that wants to
    // compare the two or go back.
    AUIOElement* io = GetIOElement(scope, element);
    if (io == nullptr)
        return kAudioUnitErr_InvalidElement;
    return io->SetStreamFormat(newFormat);
}

AUElement* AUBase::CreateElement(AudioUnitScope scope, AudioUnitElement /*element*/)
{
    // GetInput and GetOutput cast to these types without a check. An override therefore has to
    // return classes derived from AUInputElement and AUOutputElement for the two stream scopes.
    switch (scope)
    {
    case kAudioUnitScope_Input:
        return new AUInputElement(*this);
    case kAudioUnitScope_Output:
        return new AUOutputElement(*this);
    default:
        return new AUElement(*this);
    }
}

// ---- Helpers -------------------------------------------------------------------------------

AUScope* AUBase::GetScope(AudioUnitScope scope)
{
    return IsKnownScope(scope) ? &m_Scopes[scope] : nullptr;
}

AUElement* AUBase::Globals()
{
    return m_Scopes[kAudioUnitScope_Global].GetElement(0);
}

AUElement* AUBase::GetElement(AudioUnitScope scope, AudioUnitElement element)
{
    return IsKnownScope(scope) ? m_Scopes[scope].GetElement(element) : nullptr;
}

AUIOElement* AUBase::GetIOElement(AudioUnitScope scope, AudioUnitElement element)
{
    // Narrower than IsKnownScope, because a global element is a plain AUElement without a stream
    // format or buffers.
    if (scope != kAudioUnitScope_Input && scope != kAudioUnitScope_Output)
        return nullptr;
    return m_Scopes[scope].GetIOElement(element);
}

AUInputElement* AUBase::GetInput(AudioUnitElement element)
{
    return static_cast<AUInputElement*>(m_Scopes[kAudioUnitScope_Input].GetIOElement(element));
}

AUOutputElement* AUBase::GetOutput(AudioUnitElement element)
{
    return static_cast<AUOutputElement*>(m_Scopes[kAudioUnitScope_Output].GetIOElement(element));
}

const AudioStreamBasicDescription* AUBase::GetStreamFormat(AudioUnitScope scope, AudioUnitElement element)
{
    AUIOElement* io = GetIOElement(scope, element);
    // Points at the element's own format rather than a copy, so it follows later changes and must
    // not be kept once the element is gone.
    return io != nullptr ? &io->GetStreamFormat() : nullptr;
}

Float64 AUBase::GetOutputSampleRate()
{
    const AudioStreamBasicDescription* format = GetStreamFormat(kAudioUnitScope_Output, 0);
    // 0.0 stands for a missing output bus, so a caller has to test for it before dividing by the
    // rate.
    return format != nullptr ? format->mSampleRate : 0.0;
}

OSStatus AUBase::RemoveAudioChannelLayout(AudioUnitScope scope, AudioUnitElement element)
{
    if (scope != kAudioUnitScope_Input && scope != kAudioUnitScope_Output)
        return kAudioUnitErr_InvalidScope;
    return m_Scopes[scope].RemoveAudioChannelLayout(element);
}

void AUBase::SetMaxFramesPerSlice(UInt32 frames)
{
    m_MaxFramesPerSlice.store(frames, std::memory_order_release);
    // SetProperty refuses a new size once the unit is initialized, but another caller may set one
    // then, and the buffers have to follow before the next render checks against it.
    if (IsInitialized())
        ReallocateBuffers();
}

void AUBase::ReallocateBuffers()
{
    const UInt32 frames = GetMaxFramesPerSlice();
    // Every input and output bus is sized for the largest slice, so that smaller slices fit
    // without allocating while rendering. The global scope is left out because its elements have
    // no buffers.
    for (const AudioUnitScope scope : {kAudioUnitScope_Input, kAudioUnitScope_Output})
    {
        for (UInt32 i = 0; i < m_Scopes[scope].GetNumberOfElements(); ++i)
            m_Scopes[scope].GetIOElement(i)->AllocateBuffer(frames);
    }
}

bool AUBase::NeedsToRender(const AudioTimeStamp& timeStamp) // audio thread
{
    // Written as a negated equality so that the starting NaN never compares equal.
    if (!(timeStamp.mSampleTime == m_CurrentRenderTime.mSampleTime))
    {
        // The time is stored before rendering starts, so a render that then fails is not tried
        // again for the same sample time unless ResetRenderTime has run.
        m_CurrentRenderTime = timeStamp;
        return true;
    }
    return false;
}

OSStatus AUBase::PullInput(UInt32 bus, AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& timeStamp,
                           UInt32 nFrames) // audio thread
{
    AUInputElement* input = GetInput(bus);
    if (input == nullptr)
        return kAudioUnitErr_InvalidElement;
    // The input also receives its own bus number, since an input element is reached here by index.
    return input->PullInput(ioActionFlags, timeStamp, bus, nFrames);
}

HostCallbackInfo AUBase::GetHostCallbackInfo() const // audio thread
{
    // Collects the fields without a lock and starts over whenever SetProperty was writing
    // meanwhile. The user data is thus not paired with callbacks from another set.
    void* fields[5] = {};
    for (;;)
    {
        const UInt32 before = m_HostCallbackSequence.load(std::memory_order_acquire);
        // The writer is between its two increments, so the fields may be half old and half new;
        // this spins until it is done.
        if ((before & 1u) != 0)
            continue;
        for (int i = 0; i < 5; ++i)
            fields[i] = m_HostCallbackFields[i].load(std::memory_order_relaxed);
        // The fence keeps the field loads ahead of the second look at the sequence. If it was 4
        // before and is 6 now, a whole update went by in between and the fields are read again.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_HostCallbackSequence.load(std::memory_order_relaxed) == before)
            break;
    }
    HostCallbackInfo info{};
    info.hostUserData = fields[0];
    info.beatAndTempoProc = reinterpret_cast<HostCallback_GetBeatAndTempo>(fields[1]);
    info.musicalTimeLocationProc = reinterpret_cast<HostCallback_GetMusicalTimeLocation>(fields[2]);
    info.transportStateProc = reinterpret_cast<HostCallback_GetTransportState>(fields[3]);
    info.transportStateProc2 = reinterpret_cast<HostCallback_GetTransportState2>(fields[4]);
    return info;
}

void AUBase::SetCurrentPreset(SInt32 number, CFStringRef name)
{
    // Taken before the old name is released, because both may be the same string and the reference
    // held here may be its last.
    if (name != nullptr)
        CFRetain(name);
    CFStringRef previous = nullptr;
    {
        // Name and number change under one lock, so CopyCurrentPreset cannot pair the name of one
        // preset with the number of another.
        std::lock_guard<std::mutex> lock(m_PresetLock);
        previous = m_CurrentPresetName;
        m_CurrentPresetName = name;
        m_CurrentPresetNumber = number;
    }
    // Released after the lock is gone, which keeps the locked part down to the swap itself.
    if (previous != nullptr)
        CFRelease(previous);
}

OSStatus AUBase::SetAFactoryPresetAsCurrent(const AUPreset& preset)
{
    // Only the type of the name is checked; the number is stored as given, so matching it to a
    // factory preset is up to the caller.
    if (preset.presetName != nullptr && CFGetTypeID(preset.presetName) != kCFStringTypeID)
        return kAudioUnitErr_InvalidPropertyValue;
    SetCurrentPreset(preset.presetNumber, preset.presetName);
    return noErr;
}

AUPreset AUBase::CopyCurrentPreset() const
{
    std::lock_guard<std::mutex> lock(m_PresetLock);
    AUPreset preset{m_CurrentPresetNumber, m_CurrentPresetName};
    // Retained while the lock is held: after unlocking, SetCurrentPreset on another thread could
    // release the last reference first. The caller owns this reference and has to release it, as
    // SaveState does.
    if (preset.presetName != nullptr)
        CFRetain(preset.presetName);
    return preset;
}
