// The properties the unit answers itself (global scope only; everything else goes to the
// base), and the MIDI output callback the render thread reads.

#include <cstring>
#include <new>

#include "CorvelExt/AUPlugin/AUCocoaViewFactory.h"
#include "CorvelExt/AUPlugin/CAUPlug.h"
#include "System/AudioWorkgroupHelpers.h"
#include "System/CWorkerThreadsPool.h"

namespace CorvelExt::AUPlugin
{

namespace
{

// The render-context observer the host keeps: on each context with a workgroup, the
// process's worker pool joins the calling thread's workgroup.
void OnRenderContextChanged(void*, const AudioUnitRenderContext* context)
{
    if (context == nullptr)
        return;
    // The workgroup obtained here is released below, once the pool has been given it; an early
    // return between the two calls would leak the reference.
    Corvel::System::AudioWorkgroup* workgroup = Corvel::System::GetCurrentAudioWorkgroup();
    Corvel::System::CWorkerThreadsPool::GetSharedInstance().SetWorkgroup(workgroup);
    Corvel::Platform::ReleaseAudioWorkgroup(workgroup);
}

// Frees what GetProperty allocated with new. The observer carries this function with it, so the
// host can dispose of it without knowing the allocator.
void ReleaseRenderContextObserver(AURenderContextObserver* observer)
{
    delete observer;
}

bool IsParameterTextProperty(AudioUnitPropertyID id)
{
    return id == kAudioUnitProperty_ParameterStringFromValue || id == kAudioUnitProperty_ParameterValueFromString;
}

} // namespace

OSStatus CAUPlug::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                  UInt32& outDataSize, bool& outWritable)
{
    if (scope == kAudioUnitScope_Global)
    {
        // For the two text properties the element is a parameter id, inputs and outputs counted
        // together. With 3 inputs and 2 outputs, elements 0 to 4 pass and 5 is refused before a
        // size is given.
        const auto parameters = static_cast<AudioUnitElement>(GetInputParamCount() + GetOutputParamCount());
        if (IsParameterTextProperty(id) && element >= parameters)
            return kAudioUnitErr_InvalidElement;
        switch (id)
        {
        case kAudioUnitProperty_CocoaUI:
            outDataSize = sizeof(AudioUnitCocoaViewInfo);
            outWritable = false;
            return noErr;
        case kAudioUnitProperty_ParameterStringFromValue:
            outDataSize = sizeof(AudioUnitParameterStringFromValue);
            outWritable = false;
            return noErr;
        case kAudioUnitProperty_ParameterValueFromString:
            outDataSize = sizeof(AudioUnitParameterValueFromString);
            outWritable = false;
            return noErr;
        case kAudioUnitProperty_OfflineRender:
            outDataSize = sizeof(UInt32);
            outWritable = true;
            return noErr;
        // The size is that of the array reference, not of the array's contents; GetProperty writes
        // one CFArrayRef into it.
        case kAudioUnitProperty_MIDIOutputCallbackInfo:
            outDataSize = sizeof(CFArrayRef);
            outWritable = false;
            return noErr;
        case kAudioUnitProperty_MIDIOutputCallback:
            outDataSize = sizeof(AUMIDIOutputCallbackStruct);
            outWritable = true;
            return noErr;
        case kAudioUnitProperty_RenderContextObserver:
            outDataSize = sizeof(AURenderContextObserver*);
            outWritable = false;
            return noErr;
        // Only the size and access are answered here; GetProperty has no case for this id, so the
        // value itself comes from the base.
        case kMusicDeviceProperty_InstrumentCount:
            outDataSize = sizeof(UInt32);
            outWritable = false;
            return noErr;
        case kCorvelEditorProperty:
            outDataSize = sizeof(void*);
            outWritable = false;
            return noErr;
        default:
            break;
        }
    }
    return AUMIDIEffectBase::GetPropertyInfo(id, scope, element, outDataSize, outWritable);
}

OSStatus CAUPlug::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* outData)
{
    // A null outData skips the whole switch and is left to the base, so the cases below can write
    // without testing it.
    if (scope == kAudioUnitScope_Global && outData != nullptr)
    {
        const auto parameters = static_cast<AudioUnitParameterID>(GetInputParamCount() + GetOutputParamCount());
        switch (id)
        {
        case kAudioUnitProperty_CocoaUI:
            return GetCocoaViewInfo(*static_cast<AudioUnitCocoaViewInfo*>(outData));
        case kAudioUnitProperty_ParameterStringFromValue:
        {
            // The struct is both request and answer: the host fills in the id and the value
            // pointer, and the text comes back in the same struct. outString is cleared before the
            // id is checked, so a refused id leaves null there and not an old pointer.
            auto& request = *static_cast<AudioUnitParameterStringFromValue*>(outData);
            request.outString = nullptr;
            if (request.inParamID >= parameters)
                return kAudioUnitErr_InvalidElement;
            return ParameterStringFromValue(request.inParamID, request.inValue, request.outString);
        }
        case kAudioUnitProperty_ParameterValueFromString:
        {
            auto& request = *static_cast<AudioUnitParameterValueFromString*>(outData);
            if (request.inParamID >= parameters)
                return kAudioUnitErr_InvalidElement;
            // inString may be null; ParameterValueFromString refuses it with an invalid value
            // error.
            return ParameterValueFromString(request.inParamID, request.inString, request.outValue);
        }
        case kAudioUnitProperty_OfflineRender:
            *static_cast<UInt32*>(outData) = IsOffline() ? 1u : 0u;
            return noErr;
        case kAudioUnitProperty_MIDIOutputCallbackInfo:
        {
            CFStringRef name = CFStringCreateWithCString(nullptr, "MIDI Out", kCFStringEncodingUTF8);
            if (name == nullptr)
                return memFullErr;
            // The array has one entry, so the host sees one MIDI output. kCFTypeArrayCallBacks
            // makes the array retain the name, which is why the local reference is released at
            // once, even if the array could not be made. The array's own reference goes to the
            // caller.
            const void* names[1] = {name};
            CFArrayRef array = CFArrayCreate(nullptr, names, 1, &kCFTypeArrayCallBacks);
            CFRelease(name);
            if (array == nullptr)
                return memFullErr;
            *static_cast<CFArrayRef*>(outData) = array;
            return noErr;
        }
        case kAudioUnitProperty_RenderContextObserver:
        {
            // Each query allocates a new observer and gives it to the host, which ends it through
            // ReleaseRenderContextObserver. nothrow turns a failed allocation into memFullErr, so
            // no exception crosses into the host.
            auto* observer = new (std::nothrow)
                AURenderContextObserver{&OnRenderContextChanged, nullptr, &ReleaseRenderContextObserver};
            if (observer == nullptr)
                return memFullErr;
            *static_cast<AURenderContextObserver**>(outData) = observer;
            return noErr;
        }
        case kCorvelEditorProperty:
        {
            // Copies the pointer, not the editor: the core still owns the object, so the caller
            // must not delete it or use it after the unit is gone. Without a core the answer is
            // null and still noErr.
            void* editor = m_pInternals ? static_cast<void*>(m_pInternals->GetEditor()) : nullptr;
            std::memcpy(outData, &editor, sizeof(editor));
            return noErr;
        }
        default:
            break;
        }
    }
    return AUMIDIEffectBase::GetProperty(id, scope, element, outData);
}

OSStatus CAUPlug::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                              const void* inData, UInt32 inDataSize)
{
    if (scope == kAudioUnitScope_Global)
    {
        switch (id)
        {
        case kAudioUnitProperty_OfflineRender:
            // Without a whole value there is nothing to take; the host still succeeds.
            if (inData != nullptr && inDataSize >= sizeof(UInt32))
                m_Offline.store(*static_cast<const UInt32*>(inData) != 0, std::memory_order_release);
            return noErr;
        case kAudioUnitProperty_MIDIOutputCallback:
        {
            // The size must match exactly, since both members are taken together. To remove its
            // callback the host passes a whole struct with a null function, not null data.
            if (inData == nullptr || inDataSize != sizeof(AUMIDIOutputCallbackStruct))
                return kAudioUnitErr_InvalidParameter;
            AUMIDIOutputCallbackStruct callback{};
            std::memcpy(&callback, inData, sizeof(callback));
            // Two writers at once could both read count 4 and both store 5; the first to finish
            // would store 6 while the other was still writing, and a reader would take a mixed
            // pair. The lock rules this out without involving the reader.
            std::lock_guard<std::mutex> writers(m_MIDIOutputWriteLock);
            const UInt32 sequence = m_MIDIOutputSequence.load(std::memory_order_relaxed);
            // Going from 4 to 5 marks the pair as being written. The release fence keeps the two
            // stores below from becoming visible ahead of the odd count, so a reader that picks up
            // either new member also finds the count changed.
            m_MIDIOutputSequence.store(sequence + 1, std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_release);
            m_MIDIOutputProc.store(callback.midiOutputCallback, std::memory_order_relaxed);
            m_MIDIOutputUserData.store(callback.userData, std::memory_order_relaxed);
            // Even again, 6 in the example. The release order publishes both members to a reader
            // that loads this count with acquire.
            m_MIDIOutputSequence.store(sequence + 2, std::memory_order_release);
            return noErr;
        }
        default:
            break;
        }
    }
    return AUMIDIEffectBase::SetProperty(id, scope, element, inData, inDataSize);
}

bool CAUPlug::LoadMIDIOutputCallback(AUMIDIOutputCallbackStruct& out) const // audio thread
{
    // A pair being written (odd count) or rewritten while read is read again; writes are
    // rare and short.
    for (;;)
    {
        // Pairs with the writer's last store: a reader that sees count 6 also sees the members
        // written before it.
        const UInt32 before = m_MIDIOutputSequence.load(std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue;
        out.midiOutputCallback = m_MIDIOutputProc.load(std::memory_order_relaxed);
        out.userData = m_MIDIOutputUserData.load(std::memory_order_relaxed);
        // Keeps the two member loads ahead of the second look at the count. Without the fence the
        // count could be read early and miss a write that began in between. A reader that started
        // at 4 and now finds 5 or 6 drops what it read and tries again.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_MIDIOutputSequence.load(std::memory_order_relaxed) == before)
            break;
    }
    return out.midiOutputCallback != nullptr;
}

UInt32 CAUPlug::GetNumCustomUIComponents()
{
    // No view components are offered; the unit's view is announced through
    // kAudioUnitProperty_CocoaUI instead. The function below therefore has no descriptions to fill
    // in, and the two must change together.
    return 0;
}

void CAUPlug::GetUIComponentDescs(AudioComponentDescription*)
{
}

} // namespace CorvelExt::AUPlugin
