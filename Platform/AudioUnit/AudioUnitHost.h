#pragma once

// The host's side of the Audio Unit interface: the component registry, instances, and
// every unit call, each dispatched through the instance's plug-in interface (Lookup of
// the selector, then the routine) as a host reaches a component it loaded.
//
// A component registers in-process (AudioComponentRegister) or from a bundle
// <Name>.component/Contents/Info.plist + Contents/x86_64-linux/<Name>.so
// (AudioComponentRegisterBundle). Calls on a null or foreign handle give
// badComponentInstance; a selector the instance's lookup does not answer gives
// badComponentSelector.

#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "Platform/CoreFoundation/CFRunLoop.h"

// ---- Registry ------------------------------------------------------------------------------

// Registers a component; null for a null description or factory. Components stay
// registered (and their bundles loaded) until the process ends.
AudioComponent AudioComponentRegister(const AudioComponentDescription* description, CFStringRef name,
                                      UInt32 version, AudioComponentFactoryFunction factory);

// Registers every entry of the bundle's "AudioComponents" array (type, subtype and
// manufacturer: four-character strings; name; version: number; factoryFunction: the
// exported symbol). Returns the number registered; 0 when the bundle, its Info.plist
// or its library cannot be read. A bundle already registered is not loaded twice.
UInt32 AudioComponentRegisterBundle(const char* bundlePath);
// Every "*.component" folder directly inside the folder, in name order.
UInt32 AudioComponentRegisterBundlesInFolder(const char* folderPath);

// The next registered component after inComponent (null: from the first) whose
// description matches: zero type, subtype or manufacturer match anything; flags are
// compared under componentFlagsMask. A null description matches every component.
AudioComponent AudioComponentFindNext(AudioComponent inComponent, const AudioComponentDescription* inDesc);
UInt32 AudioComponentCount(const AudioComponentDescription* inDesc);
// A new string (the caller releases it).
OSStatus AudioComponentCopyName(AudioComponent inComponent, CFStringRef* outName);
OSStatus AudioComponentGetDescription(AudioComponent inComponent, AudioComponentDescription* outDesc);
OSStatus AudioComponentGetVersion(AudioComponent inComponent, UInt32* outVersion);

// ---- Instances -----------------------------------------------------------------------------

// Calls the component's factory and opens the plug-in interface for a new instance;
// on failure *outInstance is null and the status is Open's (kAudioUnitErr_FailedInitialization
// when the factory gives nothing).
OSStatus AudioComponentInstanceNew(AudioComponent inComponent, AudioComponentInstance* outInstance);
// Closes the plug-in interface and forgets the instance.
OSStatus AudioComponentInstanceDispose(AudioComponentInstance inInstance);
AudioComponent AudioComponentInstanceGetComponent(AudioComponentInstance inInstance);
// True when the instance's lookup answers the selector.
Boolean AudioComponentInstanceCanDo(AudioComponentInstance inInstance, SInt16 inSelectorID);

// The instance's description as its host made it; false for a null or foreign handle.
// Works from either side of the interface (a component asks for its own type).
Boolean AudioComponentInstanceGetDescription(AudioComponentInstance inInstance, AudioComponentDescription* outDesc);

// Storage of the older Component Manager entry: the object its open selector made.
void SetComponentInstanceStorage(ComponentInstance inInstance, void* storage);
void* GetComponentInstanceStorage(ComponentInstance inInstance);

// ---- Unit calls ----------------------------------------------------------------------------
OSStatus AudioUnitInitialize(AudioUnit inUnit);
OSStatus AudioUnitUninitialize(AudioUnit inUnit);
OSStatus AudioUnitGetPropertyInfo(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                                  AudioUnitElement inElement, UInt32* outDataSize, Boolean* outWritable);
OSStatus AudioUnitGetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, void* outData, UInt32* ioDataSize);
OSStatus AudioUnitSetProperty(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitScope inScope,
                              AudioUnitElement inElement, const void* inData, UInt32 inDataSize);
OSStatus AudioUnitAddPropertyListener(AudioUnit inUnit, AudioUnitPropertyID inID, AudioUnitPropertyListenerProc inProc,
                                      void* inProcUserData);
OSStatus AudioUnitRemovePropertyListenerWithUserData(AudioUnit inUnit, AudioUnitPropertyID inID,
                                                     AudioUnitPropertyListenerProc inProc, void* inProcUserData);
OSStatus AudioUnitAddRenderNotify(AudioUnit inUnit, AURenderCallback inProc, void* inProcUserData);
OSStatus AudioUnitRemoveRenderNotify(AudioUnit inUnit, AURenderCallback inProc, void* inProcUserData);
OSStatus AudioUnitGetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue* outValue);
OSStatus AudioUnitSetParameter(AudioUnit inUnit, AudioUnitParameterID inID, AudioUnitScope inScope,
                               AudioUnitElement inElement, AudioUnitParameterValue inValue,
                               UInt32 inBufferOffsetInFrames);
OSStatus AudioUnitScheduleParameters(AudioUnit inUnit, const AudioUnitParameterEvent* inParameterEvent,
                                     UInt32 inNumParamEvents);
OSStatus AudioUnitRender(AudioUnit inUnit, AudioUnitRenderActionFlags* ioActionFlags,
                         const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber, UInt32 inNumberFrames,
                         AudioBufferList* ioData);
OSStatus AudioUnitReset(AudioUnit inUnit, AudioUnitScope inScope, AudioUnitElement inElement);

OSStatus MusicDeviceMIDIEvent(AudioUnit inUnit, UInt32 inStatus, UInt32 inData1, UInt32 inData2,
                              UInt32 inOffsetSampleFrame);
OSStatus MusicDeviceSysEx(AudioUnit inUnit, const UInt8* inData, UInt32 inLength);
OSStatus MusicDevicePrepareInstrument(AudioUnit inUnit, MusicDeviceInstrumentID inInstrument);
OSStatus MusicDeviceReleaseInstrument(AudioUnit inUnit, MusicDeviceInstrumentID inInstrument);
OSStatus MusicDeviceStartNote(AudioUnit inUnit, MusicDeviceInstrumentID inInstrument, MusicDeviceGroupID inGroupID,
                              NoteInstanceID* outNoteInstanceID, UInt32 inOffsetSampleFrame,
                              const MusicDeviceNoteParams* inParams);
OSStatus MusicDeviceStopNote(AudioUnit inUnit, MusicDeviceGroupID inGroupID, NoteInstanceID inNoteInstanceID,
                             UInt32 inOffsetSampleFrame);

// Nanoseconds of a monotonic clock.
UInt64 AudioGetCurrentHostTime();

// ---- Parameter and property events ----------------------------------------------------------
struct OpaqueAUEventListener;
using AUEventListenerRef = OpaqueAUEventListener*;

// inParameterValue is the parameter's value when the event is delivered (value-change
// events only; 0 otherwise).
using AUEventListenerProc = void (*)(void* inCallbackRefCon, void* inObject, const AudioUnitEvent* inEvent,
                                     UInt64 inEventHostTime, AudioUnitParameterValue inParameterValue);

// With a run loop, events are delivered on that loop's thread, in batches at most every
// inNotificationInterval seconds (clamped to 0.001..10): a process-wide dispatcher thread
// hands the loop a delivery request when events wait. Up to 64 events wait per listener;
// further ones are dropped. A value or property change waiting for the same target (and
// not followed by a gesture of that parameter) stands for a new one, so changes within
// one interval coalesce to the latest value; gestures keep their order. The granularity
// and the mode are accepted and not used. A pending value change of a unit disposed
// meanwhile is not delivered.
// With a null run loop, events are delivered at once on the thread that notifies them.
// A listener is never called after AUListenerDispose returned: disposing on another
// thread waits for a call in progress; inside a delivery on the loop's thread it stops
// the rest of the batch.
OSStatus AUEventListenerCreate(AUEventListenerProc inProc, void* inUserData, CFRunLoopRef inRunLoop,
                               CFStringRef inRunLoopMode, Float32 inNotificationInterval,
                               Float32 inValueChangeGranularity, AUEventListenerRef* outListener);
// The listener hears events of that type for that parameter (or property) of that
// unit; inObject is handed back to its proc.
OSStatus AUEventListenerAddEventType(AUEventListenerRef inListener, void* inObject, const AudioUnitEvent* inEvent);
OSStatus AUEventListenerRemoveEventType(AUEventListenerRef inListener, void* inObject, const AudioUnitEvent* inEvent);
OSStatus AUListenerDispose(AUEventListenerRef inListener);
// Tells every listener of the event except the sending listener with the sending object.
// Safe on a render thread: it allocates nothing and only tries the registry's lock (an
// event meeting a listener being added or removed at that instant is dropped). Events of
// a unit reach the listeners of the host that opened it, also when a component calls this.
OSStatus AUEventListenerNotify(AUEventListenerRef inSendingListener, void* inSendingObject,
                               const AudioUnitEvent* inEvent);
