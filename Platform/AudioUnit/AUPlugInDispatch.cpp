#include "Platform/AudioUnit/AUPlugInDispatch.h"

#include <bit>

#include "Platform/AudioUnit/AUMIDIBase.h"

namespace
{

AUBase* Unit(void* self)
{
    return static_cast<AUBase*>(ComponentBase::FromPlugInInstance(self));
}

template <class Call>
OSStatus Guarded(void* self, Call&& call)
{
    if (self == nullptr)
        return badComponentInstance;
    return ComponentBase::GuardedCall(std::forward<Call>(call));
}

OSStatus InitializeRoutine(void* self)
{
    return Guarded(self, [&] { return Unit(self)->DoInitialize(); });
}

OSStatus UninitializeRoutine(void* self)
{
    return Guarded(self,
                   [&]
                   {
                       Unit(self)->DoCleanup();
                       return OSStatus(noErr);
                   });
}

OSStatus GetPropertyInfoRoutine(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                UInt32* outDataSize, Boolean* outWritable)
{
    return Guarded(self,
                   [&] { return Unit(self)->DispatchGetPropertyInfo(id, scope, element, outDataSize, outWritable); });
}

OSStatus GetPropertyRoutine(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                            void* outData, UInt32* ioDataSize)
{
    return Guarded(self, [&] { return Unit(self)->DispatchGetProperty(id, scope, element, outData, ioDataSize); });
}

OSStatus SetPropertyRoutine(void* self, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                            const void* inData, UInt32 inDataSize)
{
    return Guarded(self, [&] { return Unit(self)->DispatchSetProperty(id, scope, element, inData, inDataSize); });
}

OSStatus GetParameterRoutine(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                             AudioUnitParameterValue* outValue) // audio thread
{
    return Guarded(self, [&] { return Unit(self)->DispatchGetParameter(id, scope, element, outValue); });
}

OSStatus SetParameterRoutine(void* self, AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                             AudioUnitParameterValue value, UInt32 bufferOffset) // audio thread
{
    return Guarded(self, [&] { return Unit(self)->DispatchSetParameter(id, scope, element, value, bufferOffset); });
}

OSStatus ResetRoutine(void* self, AudioUnitScope scope, AudioUnitElement element)
{
    return Guarded(self, [&] { return Unit(self)->DoReset(scope, element); });
}

OSStatus AddPropertyListenerRoutine(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc,
                                    void* userData)
{
    return Guarded(self, [&] { return Unit(self)->AddPropertyListener(id, proc, userData); });
}

OSStatus RemovePropertyListenerRoutine(void* self, AudioUnitPropertyID id, AudioUnitPropertyListenerProc proc)
{
    return Guarded(self, [&] { return Unit(self)->RemovePropertyListener(id, proc, nullptr, false); });
}

OSStatus RemovePropertyListenerWithUserDataRoutine(void* self, AudioUnitPropertyID id,
                                                   AudioUnitPropertyListenerProc proc, void* userData)
{
    return Guarded(self, [&] { return Unit(self)->RemovePropertyListener(id, proc, userData, true); });
}

OSStatus RenderRoutine(void* self, AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
                       UInt32 bus, UInt32 frames, AudioBufferList* ioData) // audio thread
{
    return Guarded(self, [&] { return Unit(self)->DoRender(ioActionFlags, inTimeStamp, bus, frames, ioData); });
}

OSStatus AddRenderNotifyRoutine(void* self, AURenderCallback proc, void* userData)
{
    return Guarded(self, [&] { return Unit(self)->AddRenderNotify(proc, userData); });
}

OSStatus RemoveRenderNotifyRoutine(void* self, AURenderCallback proc, void* userData)
{
    return Guarded(self, [&] { return Unit(self)->RemoveRenderNotify(proc, userData); });
}

OSStatus ScheduleParametersRoutine(void* self, const AudioUnitParameterEvent* events, UInt32 count) // audio thread
{
    return Guarded(self, [&] { return Unit(self)->DispatchScheduleParameters(events, count); });
}

// MIDI routines: a unit without a MIDI side does not answer them.
template <class Call>
OSStatus WithMIDI(void* self, Call&& call)
{
    return Guarded(self,
                   [&]() -> OSStatus
                   {
                       AUMIDIBase* midi = Unit(self)->GetMIDIBase();
                       return midi != nullptr ? call(*midi) : badComponentSelector;
                   });
}

OSStatus MIDIEventRoutine(void* self, UInt32 status, UInt32 data1, UInt32 data2, UInt32 offset) // audio thread
{
    return WithMIDI(self, [&](AUMIDIBase& midi) { return midi.MIDIEvent(status, data1, data2, offset); });
}

OSStatus SysExRoutine(void* self, const UInt8* data, UInt32 length)
{
    return WithMIDI(self, [&](AUMIDIBase& midi) { return midi.SysEx(data, length); });
}

OSStatus PrepareInstrumentRoutine(void* self, MusicDeviceInstrumentID instrument)
{
    return WithMIDI(self, [&](AUMIDIBase& midi) { return midi.PrepareInstrument(instrument); });
}

OSStatus ReleaseInstrumentRoutine(void* self, MusicDeviceInstrumentID instrument)
{
    return WithMIDI(self, [&](AUMIDIBase& midi) { return midi.ReleaseInstrument(instrument); });
}

OSStatus StartNoteRoutine(void* self, MusicDeviceInstrumentID instrument, MusicDeviceGroupID group,
                          NoteInstanceID* outNote, UInt32 offset, const MusicDeviceNoteParams* params)
{
    if (params == nullptr)
        return kAudio_ParamError;
    return WithMIDI(self, [&](AUMIDIBase& midi) { return midi.StartNote(instrument, group, outNote, offset, *params); });
}

OSStatus StopNoteRoutine(void* self, MusicDeviceGroupID group, NoteInstanceID note, UInt32 offset)
{
    return WithMIDI(self, [&](AUMIDIBase& midi) { return midi.StopNote(group, note, offset); });
}

template <class Routine>
AudioComponentMethod AsMethod(Routine routine)
{
    return reinterpret_cast<AudioComponentMethod>(routine);
}

} // namespace

AudioComponentMethod AUBaseLookup::Lookup(SInt16 selector)
{
    switch (selector)
    {
    case kAudioUnitInitializeSelect:
        return AsMethod(&InitializeRoutine);
    case kAudioUnitUninitializeSelect:
        return AsMethod(&UninitializeRoutine);
    case kAudioUnitGetPropertyInfoSelect:
        return AsMethod(&GetPropertyInfoRoutine);
    case kAudioUnitGetPropertySelect:
        return AsMethod(&GetPropertyRoutine);
    case kAudioUnitSetPropertySelect:
        return AsMethod(&SetPropertyRoutine);
    case kAudioUnitGetParameterSelect:
        return AsMethod(&GetParameterRoutine);
    case kAudioUnitSetParameterSelect:
        return AsMethod(&SetParameterRoutine);
    case kAudioUnitResetSelect:
        return AsMethod(&ResetRoutine);
    case kAudioUnitAddPropertyListenerSelect:
        return AsMethod(&AddPropertyListenerRoutine);
    case kAudioUnitRemovePropertyListenerSelect:
        return AsMethod(&RemovePropertyListenerRoutine);
    case kAudioUnitRenderSelect:
        return AsMethod(&RenderRoutine);
    case kAudioUnitAddRenderNotifySelect:
        return AsMethod(&AddRenderNotifyRoutine);
    case kAudioUnitRemoveRenderNotifySelect:
        return AsMethod(&RemoveRenderNotifyRoutine);
    case kAudioUnitScheduleParametersSelect:
        return AsMethod(&ScheduleParametersRoutine);
    case kAudioUnitRemovePropertyListenerWithUserDataSelect:
        return AsMethod(&RemovePropertyListenerWithUserDataRoutine);
    default:
        return nullptr;
    }
}

AudioComponentMethod AUMIDILookup::Lookup(SInt16 selector)
{
    switch (selector)
    {
    case kMusicDeviceMIDIEventSelect:
        return AsMethod(&MIDIEventRoutine);
    case kMusicDeviceSysExSelect:
        return AsMethod(&SysExRoutine);
    default:
        return AUBaseLookup::Lookup(selector);
    }
}

AudioComponentMethod AUMusicLookup::Lookup(SInt16 selector)
{
    switch (selector)
    {
    case kMusicDevicePrepareInstrumentSelect:
        return AsMethod(&PrepareInstrumentRoutine);
    case kMusicDeviceReleaseInstrumentSelect:
        return AsMethod(&ReleaseInstrumentRoutine);
    case kMusicDeviceStartNoteSelect:
        return AsMethod(&StartNoteRoutine);
    case kMusicDeviceStopNoteSelect:
        return AsMethod(&StopNoteRoutine);
    default:
        return AUMIDILookup::Lookup(selector);
    }
}

OSStatus AUBase::ComponentEntryDispatch(ComponentParameters* params, AUBase* unit)
{
    if (params == nullptr)
        return kAudio_ParamError;
    if (unit == nullptr)
        return badComponentInstance;
    const std::uintptr_t* p = params->params;
    auto u32 = [p](int i) { return static_cast<UInt32>(p[i]); };
    auto ptr = [p](int i) { return reinterpret_cast<void*>(p[i]); };
    return ComponentBase::GuardedCall(
        [&]() -> OSStatus
        {
            switch (params->what)
            {
            case kComponentVersionSelect:
                return static_cast<OSStatus>(unit->Version());
            case kComponentCanDoSelect:
            {
                const auto selector = static_cast<SInt16>(p[0]);
                if (selector >= kComponentVersionSelect && selector <= kComponentOpenSelect)
                    return 1;
                const AudioComponentMethod method = unit->GetMIDIBase() != nullptr
                                                        ? AUMIDILookup::Lookup(selector)
                                                        : AUBaseLookup::Lookup(selector);
                return method != nullptr ? 1 : 0;
            }
            case kAudioUnitInitializeSelect:
                return unit->DoInitialize();
            case kAudioUnitUninitializeSelect:
                unit->DoCleanup();
                return noErr;
            case kAudioUnitGetPropertyInfoSelect:
                return unit->DispatchGetPropertyInfo(u32(0), u32(1), u32(2), static_cast<UInt32*>(ptr(3)),
                                                     static_cast<Boolean*>(ptr(4)));
            case kAudioUnitGetPropertySelect:
                return unit->DispatchGetProperty(u32(0), u32(1), u32(2), ptr(3), static_cast<UInt32*>(ptr(4)));
            case kAudioUnitSetPropertySelect:
                return unit->DispatchSetProperty(u32(0), u32(1), u32(2), ptr(3), u32(4));
            case kAudioUnitGetParameterSelect:
                return unit->DispatchGetParameter(u32(0), u32(1), u32(2),
                                                  static_cast<AudioUnitParameterValue*>(ptr(3)));
            case kAudioUnitSetParameterSelect:
                return unit->DispatchSetParameter(u32(0), u32(1), u32(2), std::bit_cast<Float32>(u32(3)), u32(4));
            case kAudioUnitResetSelect:
                return unit->DoReset(u32(0), u32(1));
            case kAudioUnitAddPropertyListenerSelect:
                return unit->AddPropertyListener(u32(0), reinterpret_cast<AudioUnitPropertyListenerProc>(p[1]),
                                                 ptr(2));
            case kAudioUnitRemovePropertyListenerSelect:
                return unit->RemovePropertyListener(u32(0), reinterpret_cast<AudioUnitPropertyListenerProc>(p[1]),
                                                    nullptr, false);
            case kAudioUnitRemovePropertyListenerWithUserDataSelect:
                return unit->RemovePropertyListener(u32(0), reinterpret_cast<AudioUnitPropertyListenerProc>(p[1]),
                                                    ptr(2), true);
            case kAudioUnitRenderSelect:
                return unit->DoRender(static_cast<AudioUnitRenderActionFlags*>(ptr(0)),
                                      static_cast<const AudioTimeStamp*>(ptr(1)), u32(2), u32(3),
                                      static_cast<AudioBufferList*>(ptr(4)));
            case kAudioUnitAddRenderNotifySelect:
                return unit->AddRenderNotify(reinterpret_cast<AURenderCallback>(p[0]), ptr(1));
            case kAudioUnitRemoveRenderNotifySelect:
                return unit->RemoveRenderNotify(reinterpret_cast<AURenderCallback>(p[0]), ptr(1));
            case kAudioUnitScheduleParametersSelect:
                return unit->DispatchScheduleParameters(static_cast<const AudioUnitParameterEvent*>(ptr(0)), u32(1));
            case kMusicDeviceMIDIEventSelect:
                if (AUMIDIBase* midi = unit->GetMIDIBase())
                    return midi->MIDIEvent(u32(0), u32(1), u32(2), u32(3));
                return badComponentSelector;
            case kMusicDeviceSysExSelect:
                if (AUMIDIBase* midi = unit->GetMIDIBase())
                    return midi->SysEx(static_cast<const UInt8*>(ptr(0)), u32(1));
                return badComponentSelector;
            default:
                return badComponentSelector;
            }
        });
}
