#pragma once

// The base of every unit: scopes and elements, stream formats, parameters, properties
// and their listeners, rendering with pulled inputs, class-info state and presets. The
// selector routines (AUPlugInDispatch.h) call the Dispatch... and Do... operations; a
// unit overrides the virtual operations below and calls the base for what it does not
// answer itself.
//
// Threads: the host's main thread opens, configures, initialises and closes; the render
// thread renders, and may set parameters and report property changes. What the render
// thread touches is either fixed while initialised (formats, element counts, buffers)
// or atomic; listener lists are only tried there (see PropertyChanged).

#include <atomic>
#include <mutex>
#include <vector>

#include "Platform/AudioUnit/AUInputElement.h"
#include "Platform/AudioUnit/AUOutputElement.h"
#include "Platform/AudioUnit/AUScope.h"
#include "Platform/AudioUnit/ComponentBase.h"
#include "Platform/CoreFoundation/CFPropertyList.h"

class AUMIDIBase;

class AUBase : public ComponentBase
{
public:
    // Frames per render call until the host sets property 14.
    static constexpr UInt32 kDefaultMaxFramesPerSlice = 4096;
    // Formats before the host sets its own: 44100 Hz, 32-bit float, 2 channels, not interleaved.
    static constexpr Float64 kDefaultSampleRate = 44100.0;

    AUBase(AudioComponentInstance instance, UInt32 numberInputElements, UInt32 numberOutputElements);
    ~AUBase() override;

    // Makes the elements (CreateElements).
    void PostConstructor() override;
    void PreDestructor() override;

    // ---- What the selector routines call ----------------------------------------------------
    // Initialize when not initialised yet; then the elements' buffers are allocated.
    OSStatus DoInitialize();
    void DoCleanup();
    OSStatus DoReset(AudioUnitScope scope, AudioUnitElement element);
    OSStatus DispatchGetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     UInt32* outDataSize, Boolean* outWritable);
    // A null outData asks for the size only; a buffer smaller than the property: -50.
    OSStatus DispatchGetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 void* outData, UInt32* ioDataSize);
    OSStatus DispatchSetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 const void* inData, UInt32 inDataSize);
    OSStatus DispatchGetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue* outValue); // audio thread
    OSStatus DispatchSetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue value, UInt32 bufferOffset); // audio thread
    OSStatus DispatchScheduleParameters(const AudioUnitParameterEvent* events, UInt32 count); // audio thread
    // The host's render call: checks, pre-render notifications, the output element's
    // buffers (the host's, or the element's own when the host gives null data), RenderBus,
    // the pointers back to the host, post-render notifications.
    OSStatus DoRender(AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
                      UInt32 inBusNumber, UInt32 inNumberFrames, AudioBufferList* ioData); // audio thread
    OSStatus AddPropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* userData);
    // Without matchUserData every listener with that proc goes.
    OSStatus RemovePropertyListener(AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc, void* userData,
                                    bool matchUserData);
    OSStatus AddRenderNotify(AURenderCallback proc, void* userData);
    OSStatus RemoveRenderNotify(AURenderCallback proc, void* userData);

    // The older entry's calls (ComponentParameters: arguments in call order).
    static OSStatus ComponentEntryDispatch(ComponentParameters* params, AUBase* unit);

    // ---- Overridable operations ------------------------------------------------------------
    virtual OSStatus Initialize();
    virtual void Cleanup();
    virtual OSStatus Reset(AudioUnitScope scope, AudioUnitElement element);
    // The base answers the standard properties; others: kAudioUnitErr_InvalidProperty.
    virtual OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     UInt32& outDataSize, bool& outWritable);
    // outData has room for the size GetPropertyInfo gave.
    virtual OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 void* outData);
    virtual OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 const void* inData, UInt32 inDataSize);
    virtual OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue& outValue); // audio thread
    // Stores the value in the element.
    virtual OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue value, UInt32 bufferOffsetInFrames); // audio thread
    // Immediate events set at once; ramped ones set their end value.
    virtual OSStatus ScheduleParameter(const AudioUnitParameterEvent* events, UInt32 count); // audio thread
    // The default RenderBus renders bus 0 once per time stamp through Render.
    virtual OSStatus Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                            UInt32 nFrames); // audio thread
    virtual OSStatus RenderBus(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                               UInt32 inBusNumber, UInt32 nFrames); // audio thread
    // Whether the host may set the scope's element count (input and output: true).
    virtual bool BusCountWritable(AudioUnitScope scope);
    virtual OSStatus SetBusCount(AudioUnitScope scope, UInt32 count);
    // kAudioUnitErr_InvalidParameter unless overridden.
    virtual OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& outInfo);
    virtual OSStatus GetParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id, CFArrayRef* outStrings);
    // The class-info dictionary (see README); the caller releases it.
    virtual OSStatus SaveState(CFPropertyListRef* outData);
    // kAudioUnitErr_InvalidPropertyValue for a value that is not such a dictionary or was
    // saved by another component.
    virtual OSStatus RestoreState(CFPropertyListRef plist);
    // A null destination asks whether the unit has factory presets; the default has none
    // (kAudioUnitErr_InvalidProperty).
    virtual OSStatus GetPresets(CFArrayRef* outData) const;
    virtual OSStatus NewFactoryPresetSet(const AUPreset& newFactoryPreset);
    // A preset number below 0: the host names the current state.
    virtual OSStatus NewCustomPresetSet(const AUPreset& newCustomPreset);
    virtual UInt32 GetNumCustomUIComponents();
    virtual void GetUIComponentDescs(AudioComponentDescription* inDescArray);
    virtual Float64 GetLatency();
    virtual Float64 GetTailTime();
    virtual bool SupportsTail();
    // True while not initialised.
    virtual bool StreamFormatWritable(AudioUnitScope scope, AudioUnitElement element);
    // Entries of the channel table (0: none); with outInfo the table itself.
    virtual UInt32 SupportedNumChannels(const AUChannelInfo** outInfo);
    // Linear PCM, 32-bit float, packed, at least one channel, a positive rate.
    virtual bool ValidFormat(AudioUnitScope scope, AudioUnitElement element, const AudioStreamBasicDescription& format);
    // Sets the element's format.
    virtual OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                        const AudioStreamBasicDescription& prevFormat,
                                        const AudioStreamBasicDescription& newFormat);
    // A new element for the scope (owned by the scope from then on): AUInputElement,
    // AUOutputElement, or AUElement for the global scope.
    virtual AUElement* CreateElement(AudioUnitScope scope, AudioUnitElement element);
    // The MIDI side of a unit that takes MIDI; null for others.
    virtual AUMIDIBase* GetMIDIBase() { return nullptr; }

    // ---- Helpers ---------------------------------------------------------------------------
    // Makes the scopes' elements once (global 1, inputs and outputs as constructed).
    void CreateElements();
    bool IsInitialized() const { return m_Initialized.load(std::memory_order_acquire); }

    // Null for a scope the unit does not have.
    AUScope* GetScope(AudioUnitScope scope);
    AUScope& GlobalScope() { return m_Scopes[kAudioUnitScope_Global]; }
    AUScope& Inputs() { return m_Scopes[kAudioUnitScope_Input]; }
    AUScope& Outputs() { return m_Scopes[kAudioUnitScope_Output]; }
    // The global element 0 (after CreateElements).
    AUElement* Globals();
    // Null when the element does not exist.
    AUElement* GetElement(AudioUnitScope scope, AudioUnitElement element);
    AUIOElement* GetIOElement(AudioUnitScope scope, AudioUnitElement element);
    AUInputElement* GetInput(AudioUnitElement element);
    AUOutputElement* GetOutput(AudioUnitElement element);
    // Null when the element does not exist.
    const AudioStreamBasicDescription* GetStreamFormat(AudioUnitScope scope, AudioUnitElement element);
    // Output element 0's sample rate (0 without one).
    Float64 GetOutputSampleRate();
    // The scope's RemoveAudioChannelLayout.
    OSStatus RemoveAudioChannelLayout(AudioUnitScope scope, AudioUnitElement element);

    UInt32 GetMaxFramesPerSlice() const { return m_MaxFramesPerSlice.load(std::memory_order_acquire); }
    // Reallocates the elements' buffers when initialised. The host's property 14 only
    // changes it while the unit is not initialised (kAudioUnitErr_Initialized otherwise).
    void SetMaxFramesPerSlice(UInt32 frames);

    // The time stamp being rendered. It starts (and returns after Initialize and Reset) as a
    // sample time no host time stamp equals, so the first block always renders.
    const AudioTimeStamp& CurrentRenderTime() const { return m_CurrentRenderTime; }
    void SetCurrentRenderTime(const AudioTimeStamp& timeStamp) { m_CurrentRenderTime = timeStamp; } // audio thread
    // True (and the time stamp stored) when its sample time differs from the current one.
    bool NeedsToRender(const AudioTimeStamp& timeStamp); // audio thread
    // Pulls input element bus; kAudioUnitErr_InvalidElement when it does not exist.
    OSStatus PullInput(UInt32 bus, AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& timeStamp,
                       UInt32 nFrames); // audio thread

    // Tells the property's listeners. Safe on the render thread: only tries the listener
    // lock and allocates nothing (a change meeting a listener being added or removed at
    // that instant is not told).
    void PropertyChanged(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element); // audio thread

    // The host's callbacks (property 27), read without a lock on the render thread.
    HostCallbackInfo GetHostCallbackInfo() const; // audio thread

    // The current preset: the unit keeps its own reference to the name.
    OSStatus SetAFactoryPresetAsCurrent(const AUPreset& preset);
    // Number and name (retained for the caller) of the current preset; the name may be null.
    AUPreset CopyCurrentPreset() const;

private:
    struct PropertyListener
    {
        AudioUnitPropertyID id;
        AudioUnitPropertyListenerProc proc;
        void* userData;
    };
    struct RenderNotifier
    {
        AURenderCallback proc;
        void* userData;
    };

    void ReallocateBuffers();
    void ResetRenderTime();
    void NotifyRender(AudioUnitRenderActionFlags flags, const AudioTimeStamp& timeStamp, UInt32 bus, UInt32 nFrames,
                      AudioBufferList* ioData); // audio thread
    void SetCurrentPreset(SInt32 number, CFStringRef name);

    AUScope m_Scopes[3];
    UInt32 m_InitialInputs;
    UInt32 m_InitialOutputs;
    bool m_ElementsCreated = false;
    std::atomic<bool> m_Initialized{false};
    std::atomic<UInt32> m_MaxFramesPerSlice{kDefaultMaxFramesPerSlice};
    AudioTimeStamp m_CurrentRenderTime{};

    std::recursive_mutex m_ListenerLock;
    std::vector<PropertyListener> m_PropertyListeners;
    std::recursive_mutex m_RenderNotifyLock;
    std::vector<RenderNotifier> m_RenderNotifiers;

    // The callbacks behind a sequence count (odd while written).
    mutable std::atomic<UInt32> m_HostCallbackSequence{0};
    std::atomic<void*> m_HostCallbackFields[5]{};

    mutable std::mutex m_PresetLock;
    SInt32 m_CurrentPresetNumber = -1;
    CFStringRef m_CurrentPresetName = nullptr;
};
